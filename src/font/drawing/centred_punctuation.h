// The full-width punctuation marks that Taiwan writes in the middle of the
// character's square (，。、；：！？), as Unicode's properties pick them out
// of the built-in lists (tools/make_glyph_tables.py). Faces made for the
// mainland put several of them low at the left or in a corner; with
// PunctuationPlacement::Centred their ink is centred in the cell instead.
#pragma once

#include <span>

// Whether `unit` is one of the marks centred under PunctuationPlacement::Centred.
bool IsCentredPunctuation(char32_t unit);

// Every such mark, in code point order.
std::span<const char16_t> CentredPunctuationMarks();
