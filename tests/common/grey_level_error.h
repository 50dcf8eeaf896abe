// How far the game's glyphs are from the face's true coverage, for the
// grey-level tests and benchmark: the rasteriser's sheets at 5, 17 or 65
// levels, the same glyphs drawn with FreeType's unrounded 256-level coverage
// (placed and clipped as the rasteriser places them), each texture format's
// decoded alpha, and the mean error on edge pixels. Header-only so that the
// benchmark can use it without the test support library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "font/drawing/glyph_blit.h"
#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_geometry.h"
#include "font/dxt/dxt_decode.h"
#include "font/dxt/dxt_encoder.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"
#include "support/bytes.h"
#include "support/status.h"

// The list's first `sheets` sheets as the rasteriser draws them (the game's
// geometry), in sheet order.
inline Status DrawSheetsWithRasteriser(const GlyphRenderOptions& options,
                                       const std::vector<char16_t>& units,
                                       std::vector<Bytes>& out) {
    Bytes list{0xFF, 0xFE};
    for (char16_t u : units) {
        list.push_back(std::uint8_t(u & 0xFF));
        list.push_back(std::uint8_t(u >> 8));
    }
    out.assign(SheetLayout::SheetCount(std::uint32_t(units.size())), Bytes());
    GlyphCoverageReport report;
    return DrawGlyphSheets(
        options, list, GAME_SHEET_GEOMETRY,
        [&](const DrawnSheet& sheet) {
            out[sheet.nIndex].assign(sheet.pixels.begin(), sheet.pixels.end());
            return Status::Success();
        },
        report);
}

// The same glyphs of the chosen face alone (options.strFaceName; no stand-in
// face) with `levels` as the alpha of each coverage value: LevelsFor(...) for
// a count of grey levels, UnroundedLevels() for the coverage itself.
inline CoverageLevels UnroundedLevels() {
    CoverageLevels levels{};
    for (int c = 0; c < 256; ++c) levels.aGray[c] = std::uint8_t(c);
    levels.nMonoOn = 255;
    return levels;
}

// A source holding only the chosen face, as the options ask for it.
inline Status OpenChosenFaceOnly(const GlyphRenderOptions& options, CGlyphSource& source) {
    TK_RETURN_IF_ERROR(source.Open(options.fit.nFaceSize, options.eHinting, false,
                                   options.fit.bBold, options.fit.nGreyLevels));
    FaceLocation face;
    TK_RETURN_IF_ERROR(FindFaceByName(options.strFaceName, face, options.fit.bBold));
    return source.AddFace(face);
}

// The list with every position the chosen face has no glyph for made a
// space: the rasteriser draws those from equivalents or stand-in faces,
// which DrawSheetsOfChosenFace does not, so only the face's own glyphs are
// compared.
inline Status KeepUnitsTheFaceHas(const GlyphRenderOptions& options, std::vector<char16_t>& units) {
    CGlyphSource source;
    TK_RETURN_IF_ERROR(OpenChosenFaceOnly(options, source));
    for (char16_t& unit : units)
        if (source.GlyphIndex(0, unit) == 0) unit = u' ';
    return Status::Success();
}

inline Status DrawSheetsOfChosenFace(const GlyphRenderOptions& options,
                                     const std::vector<char16_t>& units,
                                     const CoverageLevels& levels, std::vector<Bytes>& out) {
    const SheetLayout layout = SheetLayout::For(GAME_SHEET_GEOMETRY);
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    CGlyphSource source;
    TK_RETURN_IF_ERROR(OpenChosenFaceOnly(options, source));
    const int ascent = source.Ascent(0);
    const std::uint32_t sheets = SheetLayout::SheetCount(std::uint32_t(units.size()));
    out.assign(sheets, Bytes());
    for (std::uint32_t s = 0; s < sheets; ++s)
        out[s].assign(std::size_t(layout.Width(s)) * layout.Height(s) * 4, 0);
    for (std::uint32_t p = 0; p < units.size(); ++p) {
        const std::uint32_t index = source.GlyphIndex(0, units[p]);
        GlyphImage glyph;
        if (index == 0 || !source.Render(0, index, glyph)) continue;
        const std::uint32_t s = p / GLYPHS_PER_SHEET;
        std::uint64_t x0 = 0, y0 = 0;
        layout.CellOrigin(p, x0, y0);
        const CellPen pen = PlaceGlyph(options.fit, cell, ascent, glyph.nAdvance);
        const PixelRect clip{std::int64_t(x0), std::int64_t(y0), std::int64_t(x0) + cell,
                             std::int64_t(y0) + cell};
        BlitGlyph(glyph, levels, out[s].data(), layout.Width(s), layout.Height(s),
                  std::int64_t(x0) + pen.nPenX, std::int64_t(y0) + pen.nBaselineY, clip);
    }
    return Status::Success();
}

// Texture formats as the game's textures hold them: 0 for raw RGBA, else
// the DXT variant.
inline constexpr int kTextureFormats[] = {1, 3, 5, 0};
inline const char* TextureFormatName(int format) {
    return format == 1 ? "DXT1" : format == 3 ? "DXT3" : format == 5 ? "DXT5" : "raw";
}

// A sheet as the game shows it from a texture of `format`: encoded by the
// built-in encoder (top level) and decoded again; raw textures hold the
// sheet's bytes.
inline Status SheetAsTextured(const Bytes& sheet, std::uint32_t width, std::uint32_t height,
                              int format, Bytes& shown) {
    if (format == 0) {
        shown = sheet;
        return Status::Success();
    }
    Bytes dxt;
    TK_RETURN_IF_ERROR(ConvertSheetToDxt(dxt, sheet.data(), width, height, 0, format));
    shown.assign(sheet.size(), 0);
    const std::size_t blockBytes = format == 1 ? 8 : 16;
    std::uint8_t bgra[64];
    for (std::uint32_t by = 0; by < height / 4; ++by) {
        for (std::uint32_t bx = 0; bx < width / 4; ++bx) {
            DecodeDxtBlock(dxt.data() + (std::size_t(by) * (width / 4) + bx) * blockBytes, format,
                           bgra);
            for (int i = 0; i < 16; ++i) {
                const std::size_t at = ((std::size_t(by) * 4 + i / 4) * width + bx * 4 + i % 4) * 4;
                std::copy(bgra + 4 * i, bgra + 4 * i + 4, shown.begin() + std::ptrdiff_t(at));
            }
        }
    }
    return Status::Success();
}

// Mean absolute alpha error over edge pixels: those whose unrounded coverage
// lies strictly between 0 and 255.
struct EdgeError {
    double dSum = 0;
    std::uint64_t nPixels = 0;
    double Mean() const { return nPixels == 0 ? 0.0 : dSum / double(nPixels); }
    void Add(const Bytes& unrounded, const Bytes& shown) {
        for (std::size_t i = 3; i < unrounded.size() && i < shown.size(); i += 4) {
            if (unrounded[i] == 0 || unrounded[i] == 255) continue;
            dSum += std::abs(int(shown[i]) - int(unrounded[i]));
            ++nPixels;
        }
    }
};
