// Characters of the game's lists that a face may lack but can still draw
// from another of its own code points: the same character under another
// code (a compatibility ideograph's canonical form, the code point another
// Big5 mapping gives the same Big5 code, the same mark in another width),
// or, where nothing else serves, a look-alike of the same Big5 row. Drawing
// them from the chosen face keeps a line in one style; only what none of
// them serves goes to a stand-in face. The table is generated from Unicode's
// data and the lists by tools/make_glyph_tables.py.
#pragma once

#include <cstdint>
#include <span>

enum class EquivalentReason {
    Canonical,         // its canonical decomposition (U+FA0C -> U+5140)
    OtherBig5Mapping,  // another Big5 mapping's code point (A145: U+2027 -> U+2022)
    Compatibility,     // the same mark in another width (U+FFE3 -> U+00AF)
    LookAlike,         // a look-alike of the same Big5 row (U+02CD -> U+FF3F)
};

struct GlyphEquivalent {
    std::uint16_t nBig5 = 0;  // the Big5 code of the character's list position
    char16_t cListed = 0;     // the list's character
    char16_t cStandIn = 0;    // the code point drawn in its place, from the same face
    EquivalentReason eReason = EquivalentReason::Canonical;
    // The character is full-width and its stand-in is not: the glyph is
    // centred in the cell as the full-width mark would be, whatever the
    // horizontal placement.
    bool bFullWidth = false;
};

// The rows for `unit`, in the order they are to be tried (empty: none).
std::span<const GlyphEquivalent> GlyphEquivalentsOf(char16_t unit);

// The whole table, by list character.
std::span<const GlyphEquivalent> GlyphEquivalentTable();

// "canonical", "other-big5-mapping", "compatibility", "look-alike".
const char* EquivalentReasonName(EquivalentReason reason);
// The reason in the player's words.
const char* EquivalentReasonText(EquivalentReason reason);

// The Big5 code of a list position: the game's glyph order is the Big5 table
// (lead bytes A1..F9, trail bytes 40..7F and A0..FF, without the
// user-defined block C6A0..C8FF). 0 past the last code.
std::uint16_t Big5CodeOfPosition(std::uint32_t position);
