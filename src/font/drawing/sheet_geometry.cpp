/*
 * Validates a sheet geometry and computes sheet sizes and cell corners from it. CheckSheetGeometry
 * belongs before SheetLayout::For, which converts the signed font height without testing it. Sheet
 * indexes count from 0, and those from FIRST_SQUARE_SHEET_INDEX on ignore the configured size.
 */
#include "font/drawing/sheet_geometry.h"

#include <algorithm>

namespace {

constexpr std::uint64_t MAX_SHEET_PIXELS = 16u << 20;  // 64 MiB per sheet buffer
constexpr std::int32_t MAX_FONT_HEIGHT = 1024;

}  // namespace

Status CheckSheetGeometry(const SheetGeometry& g, std::uint32_t count) {
    if (g.nOutlineFormat != GGO_GRAY2_BITMAP && g.nOutlineFormat != GGO_BITMAP)
        return Status::Fail(ErrorKind::kRefused, "未知的格式！");
    if (g.nFontHeight <= 0 || g.nFontHeight > MAX_FONT_HEIGHT)
        return Status::Fail(ErrorKind::kRefused, "字体高度无效");
    // Summed in 64 bits so that a huge spacing cannot wrap round and pass the width test.
    std::uint64_t pitch = std::uint64_t(g.nFontHeight) + g.nCellSpacing;
    if (g.nSheetWidth == 0 || g.nSheetHeight == 0 ||
        std::uint64_t(g.nSheetWidth) * g.nSheetHeight > MAX_SHEET_PIXELS || pitch > g.nSheetWidth)
        return Status::Fail(ErrorKind::kRefused, "字形表尺寸无效");
    // 29 x 512 = 14848 positions fill the sheets before the square ones; one more needs a square
    // sheet, whose width must then hold a cell too.
    bool squareSheets = count > FIRST_SQUARE_SHEET_INDEX * GLYPHS_PER_SHEET;
    if (squareSheets && pitch > LARGE_SHEET_SIDE)
        return Status::Fail(ErrorKind::kRefused, "字形表尺寸无效");
    return Status::Success();
}

SheetLayout SheetLayout::For(const SheetGeometry& g) {
    return SheetLayout{g.nSheetWidth, g.nSheetHeight, std::uint32_t(g.nFontHeight) + g.nCellSpacing,
                       g.nCellSpacing, std::uint32_t(g.nFontHeight)};
}

std::uint32_t SheetLayout::Width(std::uint32_t sheetIndex) const {
    return sheetIndex >= FIRST_SQUARE_SHEET_INDEX ? LARGE_SHEET_SIDE : nSheetWidth;
}

std::uint32_t SheetLayout::Height(std::uint32_t sheetIndex) const {
    return sheetIndex >= FIRST_SQUARE_SHEET_INDEX ? LARGE_SHEET_SIDE : nSheetHeight;
}

std::uint32_t SheetLayout::Columns(std::uint32_t sheetIndex) const {
    return nPitch == 0 ? 0 : Width(sheetIndex) / nPitch;
}

std::uint32_t SheetLayout::SheetCount(std::uint32_t count) {
    // Gives 1 for 512 positions and 2 for 513; subtracting first avoids overflow near the top of
    // the range.
    return count == 0 ? 1 : (count - 1) / GLYPHS_PER_SHEET + 1;
}

void SheetLayout::CellOrigin(std::uint32_t position, std::uint64_t& x0, std::uint64_t& y0) const {
    std::uint32_t sheet = position / GLYPHS_PER_SHEET;
    std::uint32_t local = position % GLYPHS_PER_SHEET;
    // At least one column, so a zero pitch cannot cause a division by zero.
    std::uint32_t columns = std::max<std::uint32_t>(1, Columns(sheet));
    // With 2048 x 256 sheets and pitch 32, position 600 is local 88 on sheet 1: column 24, row 1,
    // so x0 = 768 and y0 = 32.
    x0 = std::uint64_t(local % columns) * nPitch + nSpacing;
    y0 = std::uint64_t(local / columns) * nPitch + nSpacing;
}
