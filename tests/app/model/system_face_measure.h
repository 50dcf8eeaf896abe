// The measure of a toolkit that writes the window's texts in the face a
// Taiwanese or a mainland system gives its dialogs: a Ming face for zh_TW
// (as 新細明體), a Hei face for zh_CN (as 黑体 and its successors), both real
// faces of the test machine, measured glyph by glyph with their own
// advances. Drawn at `scale`, each width is the one the scaled face gives,
// brought back to design pixels and rounded up, as a toolkit's hinting grows
// a line a little at another size; heights are the designed size's.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/model/font_choice.h"
#include "app/model/window_scene.h"
#include "common/test_faces.h"
#include "font/typeface/glyph_source.h"

struct SystemFace {
    const char* pszLocale;
    const char* pszFamily;
};
inline constexpr SystemFace SYSTEM_FACES[] = {{"zh_TW", kFaceUMingTW}, {"zh_CN", kFaceWenQuanYi}};

class CSystemFaceMeasure {
  public:
    CSystemFaceMeasure(const std::string& family, double scale) : m_dScale(scale) {
        m_bFound = FindTestFace(family, m_face);
    }
    bool Found() const { return m_bFound; }

    // `text` (one line per "\n", wrapped at `wrapWidth` design pixels when
    // above 0) in the face at `emPixels` per em, in design pixels.
    SceneSize Measure(int emPixels, const std::string& text, int wrapWidth) {
        Sized& sized = SizedAt(int(std::lround(emPixels * m_dScale)));
        const double wrap = wrapWidth > 0 ? wrapWidth * m_dScale : 0;
        int lines = 0;
        double widest = 0;
        double x = 0;
        bool lineOpen = false;
        auto endLine = [&] {
            widest = std::max(widest, x);
            x = 0;
            ++lines;
        };
        for (std::size_t i = 0; i < text.size();) {
            const char32_t c = Decode(text, i);
            if (c == '\n') {
                endLine();
                lineOpen = false;
                continue;
            }
            const int w = Advance(sized, c);
            if (wrap > 0 && x > 0 && x + w > wrap) endLine();
            x += w;
            lineOpen = true;
        }
        if (lineOpen || lines == 0 || x > 0) endLine();
        // Lines are as far apart as the face gives them at the designed size:
        // the toolkits scale the whole drawing, and a line's height rounded
        // at another size moves by less than a pixel.
        return SceneSize{int(std::ceil(widest / m_dScale)), lines * SizedAt(emPixels).nLineHeight};
    }

    // As the scene's measure: the note face at SCENE_NOTE_PIXELS, the
    // default and sample fonts by their cell heights.
    MeasureText ForScene() {
        return [this](SceneFont font, const std::string& text, int wrapWidth) {
            const int em =
                font == SceneFont::kNote ? SCENE_NOTE_PIXELS : DEFAULT_TEXT_HEIGHT * 5 / 6;
            return Measure(em, text, wrapWidth);
        };
    }

  private:
    struct Sized {
        std::unique_ptr<CGlyphSource> source;
        int nLineHeight = 0;
        int nEm = 0;
        std::map<char32_t, int> advances;
    };

    static char32_t Decode(const std::string& text, std::size_t& i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? c : c & (0xFF >> (length + 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += std::size_t(length);
        return point;
    }

    // The face opened at the cell height whose ideographs are `em` wide:
    // its line height is that cell's, as a toolkit's is ascent plus descent.
    Sized& SizedAt(int em) {
        auto found = m_sized.find(em);
        if (found != m_sized.end()) return found->second;
        Sized& sized = m_sized[em];
        sized.nEm = em;
        sized.nLineHeight = em * 6 / 5;
        for (int cell = em; cell <= em * 2; ++cell) {
            auto source = std::make_unique<CGlyphSource>();
            if (!source->Open(cell, DEFAULT_HINTING, false).ok() || !source->AddFace(m_face).ok())
                break;
            GlyphImage image;
            const std::uint32_t glyph = source->GlyphIndex(0, U'\u5B57');
            if (glyph == 0 || !source->Render(0, glyph, image)) break;
            sized.source = std::move(source);
            sized.nLineHeight = cell;
            if (image.nAdvance >= em) break;
        }
        return sized;
    }

    int Advance(Sized& sized, char32_t c) {
        auto known = sized.advances.find(c);
        if (known != sized.advances.end()) return known->second;
        // A character the face lacks is drawn by the toolkit's fallback: an
        // ideograph's width, half of it for Latin.
        int advance = c < 0x2E80 ? sized.nEm / 2 : sized.nEm;
        if (sized.source) {
            GlyphImage image;
            const std::uint32_t glyph = sized.source->GlyphIndex(0, c);
            if (glyph != 0 && sized.source->Render(0, glyph, image)) advance = image.nAdvance;
        }
        sized.advances[c] = advance;
        return advance;
    }

    double m_dScale;
    bool m_bFound = false;
    FaceLocation m_face;
    std::map<int, Sized> m_sized;
};
