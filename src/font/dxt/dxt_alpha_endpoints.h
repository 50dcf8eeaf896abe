// What the DXT5 alpha search and its memo share: a block's alpha values in
// ascending order (all the search's result depends on, so the memo's key)
// and the two endpoints it finds (the memo's entry).
#pragma once

#include <array>
#include <cstdint>

using SortedAlpha = std::array<std::uint8_t, 16>;

struct Dxt5AlphaEndpoints {
    std::uint8_t a0 = 0;
    std::uint8_t a1 = 0;
};
