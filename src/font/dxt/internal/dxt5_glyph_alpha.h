// DXT5 alpha of glyph blocks by table. Glyph sheets hold five coverage levels
// only, so a block's alpha is one of C(20, 4) = 4,845 multisets of those
// levels, and the exact endpoint search (the encoder's costliest step) can be
// done once for all of them ahead of time. Internal to the encoder; exposed
// for its tests and for the tool that writes the table.
#pragma once

#include <cstdint>

// The coverage levels glyph drawing produces (font/drawing/glyph_blit.cpp).
inline constexpr int kGlyphAlphaLevels = 5;
inline constexpr std::uint8_t kGlyphAlphaLevel[kGlyphAlphaLevels] = {0, 63, 126, 189, 252};
inline constexpr int kGlyphAlphaSets = 4845;

struct Dxt5GlyphAlphaEntry {
    std::uint8_t a0;
    std::uint8_t a1;
    // Per level, 3 bits each from level 0 up: the code the level is written with.
    std::uint16_t codes;
};

// The entry for blocks holding counts[k] values of level k (counts sum to 16).
int Dxt5GlyphAlphaRank(const int counts[kGlyphAlphaLevels]);
const Dxt5GlyphAlphaEntry& Dxt5GlyphAlphaTableEntry(int rank);

// Writes the block from the table when all 16 values are levels, with the
// bytes the search would give; false, and nothing written, otherwise.
bool EncodeDxt5GlyphAlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8]);
