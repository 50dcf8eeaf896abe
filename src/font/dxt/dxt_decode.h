// Decoding of single DXT1/3/5 blocks, exactly as a Direct3D-era decoder
// expands them: 5:6:5 endpoints widened by repeating their top bits, the
// in-between entries by integer thirds (or halves in DXT1's three-colour mode).
#pragma once

#include <cstdint>

// Writes the 16 pixels of `block` (8 bytes for variant 1, else 16) as blue,
// green, red, alpha into `bgra`. variant: 1, 3, anything else 5.
void DecodeDxtBlock(const std::uint8_t* block, int variant, std::uint8_t bgra[64]);
