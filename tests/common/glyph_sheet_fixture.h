// Glyph-like sheets for tests and benchmarks: real CJK glyphs drawn with
// FreeType into 32 x 32 cells, white with five coverage levels in alpha
// (0, 63, 126, 189, 252) and transparent black elsewhere, as the glyph
// rasteriser makes them. Header-only so benchmarks can use it without the
// test support library.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>

#include "support/bytes.h"
#include "test_faces.h"

inline constexpr const char* kGlyphSheetFace = kFaceUKaiTW;
inline constexpr std::uint32_t kGlyphCell = 32;

class GlyphSheetRenderer {
  public:
    GlyphSheetRenderer() {
        FaceLocation face;
        if (!FindTestFace(kGlyphSheetFace, face)) return;
        if (FT_Init_FreeType(&m_library) != 0) return;
        if (FT_New_Face(m_library, face.strFile.c_str(), face.nIndex, &m_face) != 0) {
            m_face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(m_face, 0, 28);
        m_nBaseline = int(m_face->size->metrics.ascender >> 6);
    }
    ~GlyphSheetRenderer() {
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    GlyphSheetRenderer(const GlyphSheetRenderer&) = delete;
    GlyphSheetRenderer& operator=(const GlyphSheetRenderer&) = delete;

    bool ok() const { return m_face != nullptr; }

    // A width x height sheet (multiples of 32) whose cells, row by row, hold
    // the code points from `first` on. Bytes: blue, green, red, alpha.
    Bytes Render(char32_t first, std::uint32_t width = 2048, std::uint32_t height = 256) const {
        Bytes pixels(std::size_t(width) * height * 4, 0);
        if (!ok()) return pixels;
        const std::uint32_t columns = width / kGlyphCell, rows = height / kGlyphCell;
        for (std::uint32_t cell = 0; cell < columns * rows; ++cell) {
            if (FT_Load_Char(m_face, first + cell, FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& bitmap = m_face->glyph->bitmap;
            const int left =
                int((cell % columns) * kGlyphCell) + std::max(0, m_face->glyph->bitmap_left);
            const int top =
                int((cell / columns) * kGlyphCell) + m_nBaseline - m_face->glyph->bitmap_top;
            const int cellRight = int((cell % columns + 1) * kGlyphCell);
            const int cellTop = int((cell / columns) * kGlyphCell),
                      cellBottom = cellTop + int(kGlyphCell);
            for (unsigned y = 0; y < bitmap.rows; ++y) {
                const int py = top + int(y);
                if (py < cellTop || py >= cellBottom) continue;
                for (unsigned x = 0; x < bitmap.width; ++x) {
                    const int px = left + int(x);
                    if (px >= cellRight) break;
                    const int v = bitmap.buffer[y * bitmap.pitch + x];
                    const int level = (v * 4 + 127) / 255;  // five levels, as GRAY2 gives
                    if (level == 0) continue;
                    std::uint8_t* p = pixels.data() + (std::size_t(py) * width + px) * 4;
                    p[0] = p[1] = p[2] = 255;
                    p[3] = std::uint8_t(63 * level);
                }
            }
        }
        return pixels;
    }

  private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    int m_nBaseline = 0;
};
