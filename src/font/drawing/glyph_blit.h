// Putting one glyph image onto a sheet: coverage to alpha, and the rule that
// a glyph's black box is written inside its own cell only.
#pragma once

#include <cstdint>

#include "font/drawing/sheet_geometry.h"
#include "font/typeface/glyph_source.h"

// Alpha for each source value of a glyph image.
struct CoverageLevels {
    std::uint8_t aGray[256];  // by 256-level coverage
    std::uint8_t nMonoOn;     // for a set bit of a one-bit image
};

// The alpha values of an outline format (GGO_GRAY2_BITMAP or GGO_BITMAP);
// for GGO_GRAY2_BITMAP, coverage rounded to `greyLevels` levels (5, 17 or
// 65, as the platform's GRAY2, GRAY4 and GRAY8 bitmaps have them).
CoverageLevels LevelsFor(std::int32_t outlineFormat, int greyLevels = 5);

// The alpha of grey level v (0 .. greyLevels - 1).
std::uint8_t GreyLevelAlpha(int v, int greyLevels);

// A rectangle of sheet pixels: left and top inclusive, right and bottom exclusive.
struct PixelRect {
    std::int64_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};

// Writes every pixel of the glyph's black box that lies inside `clip` and on
// the width x height sheet (4 bytes per pixel, rows top to bottom) as 0xFF,
// 0xFF, 0xFF, alpha, clear pixels included. The box's left edge is nLeft
// right of penX, its top edge nTop above baselineY; the rest is dropped.
// The rasteriser clips to the glyph's cell, so no glyph can reach into a
// neighbour's cell: the game shows cell k for position k and nothing else.
void BlitGlyph(const GlyphImage& glyph, const CoverageLevels& levels, std::uint8_t* pixels,
               std::uint32_t width, std::uint32_t height, std::int64_t penX, std::int64_t baselineY,
               const PixelRect& clip);

// The same, clipped to the sheet's edges only.
void BlitGlyph(const GlyphImage& glyph, const CoverageLevels& levels, std::uint8_t* pixels,
               std::uint32_t width, std::uint32_t height, std::int64_t penX,
               std::int64_t baselineY);
