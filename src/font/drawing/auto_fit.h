// The automatic fit: the face size and baseline offset that make the
// face's typical ideograph fill its cell as the game's original font does,
// without any ideograph losing more than a pixel to its cell's edges.
#pragma once

#include <cstdint>
#include <vector>

#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_render_options.h"
#include "font/drawing/sheet_geometry.h"
#include "support/status.h"

// Alpha at or below which a decoded texture's pixel counts as background:
// block compression leaves faint noise around strokes.
constexpr std::uint8_t SHEET_INK_ALPHA = 32;

// Adds the ink of every cell of sheet `sheetIndex` (BGRA pixels, rows top to
// bottom, width x height) to `tally`, as the list position of the cell:
// how a font already in the game fills its cells.
void TallySheetInk(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t height,
                   std::uint32_t sheetIndex, const SheetLayout& layout,
                   const std::vector<char16_t>& units, FitTally& tally);

// Ideographs the most any of them may lose to its cell's edges.
constexpr std::uint32_t AUTO_FIT_MAX_CLIP = 1;

// Picks `fit` (face size and baseline offset; the placement is kept from
// options.fit) for the face of `options` so that its median ideograph ink
// height is as close as it can be to `original`'s and its ink sits at the
// same height in the cell, with no ideograph of `units` clipped by more
// than AUTO_FIT_MAX_CLIP pixels. `report` is the fit of the whole list at
// the chosen settings. Fails (kRefused) when `original` has no ideographs.
Status AutoFitGlyphs(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                     const SheetGeometry& geometry, const FitReport& original, GlyphFit& fit,
                     GlyphCoverageReport& report);
