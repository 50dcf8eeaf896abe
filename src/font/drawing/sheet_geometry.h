// Where the game looks for each list position: the sheets' sizes and the
// grid of cells on them. The game keeps no metrics, so position k is shown
// from cell k and nothing else; the grid is fixed by the textures and never
// follows the face or its size.
#pragma once

#include <cstdint>

#include "support/status.h"

constexpr std::uint32_t GLYPHS_PER_SHEET = 512;
// From this sheet index on every sheet is LARGE_SHEET_SIDE pixels square.
constexpr std::uint32_t FIRST_SQUARE_SHEET_INDEX = 29;
constexpr std::uint32_t LARGE_SHEET_SIDE = 512;

// Glyph bitmap requests, in the platform's numbering.
constexpr std::int32_t GGO_BITMAP = 1;        // one bit per pixel: alpha 0 or 255
constexpr std::int32_t GGO_GRAY2_BITMAP = 4;  // five coverage levels: alpha 0, 63, ..., 252

struct SheetGeometry {
    std::uint32_t nSheetWidth = 0;
    std::uint32_t nSheetHeight = 0;
    std::uint32_t nCellSpacing = 0;   // added to the pitch and to each cell's origin
    std::int32_t nFontHeight = 0;     // the cell's side: pitch = font height + spacing
    std::int32_t nOutlineFormat = 0;  // GGO_GRAY2_BITMAP or GGO_BITMAP
};

// The game's font: 2048 x 256 sheets of 64 x 8 cells of 32 pixels, five
// coverage levels. Every front end and the sample game use these values.
constexpr SheetGeometry GAME_SHEET_GEOMETRY{2048, 256, 0, 32, GGO_GRAY2_BITMAP};

// Refuses geometry that would give no whole cell per row, sheets too large
// to hold in memory, or an unknown outline format ("未知的格式！"), for a
// list of `count` positions.
Status CheckSheetGeometry(const SheetGeometry& geometry, std::uint32_t count);

// Where sheets and cells lie for a geometry.
struct SheetLayout {
    std::uint32_t nSheetWidth = 0;
    std::uint32_t nSheetHeight = 0;
    std::uint32_t nPitch = 0;  // font height + cell spacing
    std::uint32_t nSpacing = 0;
    std::uint32_t nCell = 0;  // a cell's side: the font height

    static SheetLayout For(const SheetGeometry& geometry);

    std::uint32_t Width(std::uint32_t sheetIndex) const;
    std::uint32_t Height(std::uint32_t sheetIndex) const;
    std::uint32_t Columns(std::uint32_t sheetIndex) const;
    // Sheets needed for `count` positions (1 for an empty list).
    static std::uint32_t SheetCount(std::uint32_t count);
    // Top-left corner of list position p's cell on its sheet (index p / 512).
    // It may lie outside the sheet (rows below the bottom edge).
    void CellOrigin(std::uint32_t position, std::uint64_t& x0, std::uint64_t& y0) const;
};
