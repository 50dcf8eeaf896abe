/*
 * Accepts a blank glyph only for characters allowed to be blank, measuring ink for the rest.
 */
#include "font/drawing/glyph_sanity.h"

#include "font/drawing/glyph_fit.h"

bool MayBeBlank(char32_t c) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD) return true;  // controls, spaces
    if (c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
        (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF)
        return true;  // the other spaces, joiners, direction and format marks
    // Hangul fillers, the last of them half-width, then the Braille pattern without dots.
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800) return true;
    return c >= 0xFFF9 && c <= 0xFFFB;  // interlinear annotation marks
}

bool GlyphDrawnSanely(const GlyphImage& glyph, const CoverageLevels& levels, char32_t c) {
    // Any pen will do here: moving it shifts the ink box, never whether ink exists.
    return MayBeBlank(c) || MeasureGlyphInCell(glyph, levels, CellPen()).bInk;
}
