// Whether a glyph that loaded and rendered is fit to stand for its
// character: a damaged face can give a glyph that draws nothing for a
// character that has ink in every face. Such a glyph counts as failed, and
// the rasteriser draws the character with the next face that has it.
#pragma once

#include "font/drawing/glyph_blit.h"
#include "font/typeface/glyph_source.h"

// The characters a face may rightly draw as nothing: controls, spaces,
// format characters and the fillers of Hangul and Braille. Every other
// character of a list must show ink.
bool MayBeBlank(char32_t c);

// False for a glyph that shows no ink at `levels` (every pixel rounds to
// clear) where its character must have ink.
bool GlyphDrawnSanely(const GlyphImage& glyph, const CoverageLevels& levels, char32_t c);
