// Alpha halves (8 bytes) of DXT3 and DXT5 blocks. Internal to the codec (the
// decoder reads DXT5 alpha through the same codes the encoder fits against);
// exposed for its tests and benchmark.
#pragma once

#include <cstdint>

#include "font/dxt/dxt_alpha_endpoints.h"
#include "font/dxt/dxt_alpha_memo.h"

// The eight alpha values a standard decoder derives from two DXT5 endpoints
// (integer interpolation truncated towards zero, as libsquish decodes): the
// one palette both our decoder and our encoder use.
void Dxt5AlphaCodes(int a0, int a1, int codes[8]);

// Endpoints with the least sum of squared errors over the 16 alpha values of
// a block, over both endpoint orders: the optimum for any 16 values. Busy
// blocks (many distinct values) cost far more than glyph blocks of five
// levels. Searches are looked up in and added to `memo` when one is given.
Dxt5AlphaEndpoints FindDxt5AlphaEndpoints(const std::uint8_t alpha[16],
                                          DxtAlphaMemo* memo = nullptr);

// Sum of squared errors of the 16 values when each takes its nearest code.
int Dxt5AlphaError(const std::uint8_t alpha[16], Dxt5AlphaEndpoints endpoints);

// Writes the block for given endpoints, each pixel on its nearest code.
void WriteDxt5AlphaBlock(const std::uint8_t alpha[16], Dxt5AlphaEndpoints endpoints,
                         std::uint8_t out[8]);

// Blocks of glyph coverage levels only come from a table of the search's
// results (font/dxt/internal/dxt5_glyph_alpha.h), with the same bytes.
void EncodeDxt5AlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8],
                          DxtAlphaMemo* memo = nullptr);

// 4 bits per pixel, each the nearest of the 16 levels v * 17.
void EncodeDxt3AlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8]);
