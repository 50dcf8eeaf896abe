// The characters of a list that a face has no glyph for, by name: their list
// positions and code points. The command line's `fonts --missing` prints
// them; the window's coverage note offers the same list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/drawing/code_unit_text.h"
#include "font/drawing/glyph_equivalents.h"
#include "font/drawing/glyph_render_options.h"
#include "font/typeface/face_lookup.h"
#include "support/status.h"
#include "support/texts.h"

struct FaceGap {
    std::uint32_t nPosition = 0;  // list position, from 0
    char16_t nUnit = 0;           // its code unit (the game's lists hold no surrogates)
    // Set when the face draws it all the same, from this equivalent code point.
    const GlyphEquivalent* pEquivalent = nullptr;
};

// Every position of `units` (code units above 0x20; lower ones are never
// drawn) that `face` lacks as the rasteriser's plan finds it (no glyph, or
// one that cannot be read: face_plan.h), in list order: the positions a job
// counts as missing before any is drawn. Those the face draws from an
// equivalent code point carry it.
Status ListLackingCharacters(const FaceLocation& face, const std::vector<char16_t>& units,
                             std::vector<FaceGap>& lacking);

// The characters at `positions` of `units` (a report's lists of positions),
// in the order given; positions past the list are left out.
std::vector<FaceGap> CharactersAt(const std::vector<std::uint32_t>& positions,
                                  const std::vector<char16_t>& units);

// The characters of `equivalents` (a report's), each with its equivalent.
std::vector<FaceGap> EquivalentCharacters(const std::vector<EquivalentDrawn>& equivalents);

// One line per character, "<position>\tU+<hex>\t<character>", for a plain
// list; one drawn from an equivalent adds "\t" and EquivalentText. Only our
// own words are put in `language`: the characters stay as the list has them.
std::vector<std::string> LackingCharacterLines(const std::vector<FaceGap>& lacking,
                                               TextLanguage language = TextLanguage::kSimplified);

// "→ U+00AF ¯（<the reason in the player's words>）".
std::string EquivalentText(const GlyphEquivalent& equivalent,
                           TextLanguage language = TextLanguage::kSimplified);
