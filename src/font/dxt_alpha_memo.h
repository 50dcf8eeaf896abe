// Process-wide memo of best DXT5 alpha endpoints, keyed by a block's sorted
// alpha values. A font's 27 glyph sheets hold about 400,000 blocks with ink
// but only a few thousand distinct sorted value sets, and the best endpoints
// depend on nothing else; remembering them across sheets and threads turns
// the exact search into a lookup. Entries are pure results, so whichever
// thread stores one first, every reader gets the same bytes.
#pragma once

#include <array>
#include <cstdint>

#include "font/dxt_alpha.h"

using SortedAlpha = std::array<std::uint8_t, 16>;

// True and the endpoints when the value set was seen before.
bool FindMemoisedEndpoints(const SortedAlpha& key, Dxt5AlphaEndpoints& endpoints);

// Remembers a result; once the memo is full (busy photographs rather than
// glyphs) further results are simply not kept.
void MemoiseEndpoints(const SortedAlpha& key, Dxt5AlphaEndpoints endpoints);

// Forgets everything (benchmarks measure a cold start with it).
void ClearEndpointMemo();
