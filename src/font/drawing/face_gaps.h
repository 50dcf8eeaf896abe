// The characters of a list that a face has no glyph for, by name: their list
// positions and code points. The command line's `fonts --missing` prints
// them; the window's coverage note can offer the same list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/typeface/face_lookup.h"
#include "support/status.h"

struct FaceGap {
    std::uint32_t nPosition = 0;  // list position, from 0
    char16_t nUnit = 0;           // its code unit (the game's lists hold no surrogates)
};

// Every position of `units` (code units above 0x20; lower ones are never
// drawn) that `face` has no glyph for, in list order.
Status ListLackingCharacters(const FaceLocation& face, const std::vector<char16_t>& units,
                             std::vector<FaceGap>& lacking);

// One line per character, "<position>\tU+<hex>\t<character>", for a plain list.
std::vector<std::string> LackingCharacterLines(const std::vector<FaceGap>& lacking);

// The character of a code unit as UTF-8 (a lone surrogate becomes U+FFFD).
std::string CodeUnitText(char16_t unit);
