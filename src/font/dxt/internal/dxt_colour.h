// Colour half (8 bytes) of DXT1/3/5 blocks. Internal to the encoder.
#pragma once

#include <cstdint>

// bgra: the 16 pixels of a block, 4 bytes each (blue, green, red, alpha).
// DXT1: pixels with alpha below 128 become transparent (three-colour mode).
void EncodeDxt1ColourBlock(const std::uint8_t bgra[64], std::uint8_t out[8]);

// DXT3/5 (four-colour mode): only pixels with alpha above 0 shape the colour,
// weighted by their alpha; transparent ones take whatever is cheapest.
void EncodeDxt5ColourBlock(const std::uint8_t bgra[64], std::uint8_t out[8]);
