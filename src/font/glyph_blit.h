// Putting one glyph image onto a sheet: coverage to alpha, and the rule that
// a glyph's whole black box is written.
#pragma once

#include <cstdint>

#include "font/glyph_source.h"

// Glyph bitmap requests, in the platform's numbering.
constexpr std::int32_t GGO_BITMAP = 1;        // one bit per pixel: alpha 0 or 255
constexpr std::int32_t GGO_GRAY2_BITMAP = 4;  // five coverage levels: alpha 0, 63, ..., 252

// Alpha for each source value of a glyph image.
struct CoverageLevels {
    std::uint8_t aGray[256];  // by 256-level coverage
    std::uint8_t nMonoOn;     // for a set bit of a one-bit image
};

// The alpha values of an outline format (GGO_GRAY2_BITMAP or GGO_BITMAP).
CoverageLevels LevelsFor(std::int32_t outlineFormat);

// Writes every pixel of the glyph's black box that lies on the width x height
// sheet (4 bytes per pixel, rows top to bottom) as 0xFF, 0xFF, 0xFF, alpha,
// clear pixels included, so a later glyph's box replaces what an earlier one
// left there. The box's left edge is nLeft right of penX, its top edge nTop
// above baselineY; what falls off the sheet is dropped, nothing is clipped
// to a cell.
void BlitGlyph(const GlyphImage& glyph, const CoverageLevels& levels, std::uint8_t* pixels,
               std::uint32_t width, std::uint32_t height, std::int64_t penX,
               std::int64_t baselineY);
