#include "font/dxt/internal/dxt5_glyph_alpha.h"

#include <array>

namespace {

constexpr Dxt5GlyphAlphaEntry kTable[kGlyphAlphaSets] = {
#include "font/dxt/internal/dxt5_glyph_alpha_table.inc"
};

// The level of each alpha value; kNoLevel for values that are none.
constexpr std::uint8_t kNoLevel = 0x80;
constexpr std::array<std::uint8_t, 256> kLevelOf = [] {
    std::array<std::uint8_t, 256> levelOf{};
    levelOf.fill(kNoLevel);
    for (int k = 0; k < kGlyphAlphaLevels; ++k) levelOf[kGlyphAlphaLevel[k]] = std::uint8_t(k);
    return levelOf;
}();

// C(n, k) for the ranks below: n < 20, k <= 4.
constexpr std::array<std::array<int, 5>, 20> kChoose = [] {
    std::array<std::array<int, 5>, 20> choose{};
    for (int n = 0; n < 20; ++n) {
        choose[n][0] = 1;
        for (int k = 1; k < 5; ++k)
            choose[n][k] = n == 0 ? 0 : choose[n - 1][k - 1] + choose[n - 1][k];
    }
    return choose;
}();

}  // namespace

// Counts summing to 16 are 16 stars and 4 bars; the bars' places, 4 of 20,
// are ranked in the combinatorial number system, which numbers them densely.
int Dxt5GlyphAlphaRank(const int counts[kGlyphAlphaLevels]) {
    int rank = 0, place = 0;
    for (int k = 0; k < kGlyphAlphaLevels - 1; ++k) {
        place += counts[k];
        rank += kChoose[place + k][k + 1];
    }
    return rank;
}

const Dxt5GlyphAlphaEntry& Dxt5GlyphAlphaTableEntry(int rank) {
    return kTable[rank];
}

// Runs once per block with ink, so it keeps to registers: counts are bytes of
// one word and levels 3-bit fields of another, with no branch per pixel.
bool EncodeDxt5GlyphAlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8]) {
    std::uint64_t levels = 0, counted = 0;
    unsigned seen = 0;
    for (int i = 0; i < 16; ++i) {
        const unsigned l = kLevelOf[alpha[i]];
        seen |= l;
        levels |= std::uint64_t(l & 7) << (3 * i);
        counted += std::uint64_t(1) << (8 * (l & 7));
    }
    if (seen & kNoLevel) return false;
    int counts[kGlyphAlphaLevels];
    for (int k = 0; k < kGlyphAlphaLevels; ++k) counts[k] = int(counted >> (8 * k) & 0xFF);
    const Dxt5GlyphAlphaEntry& entry = kTable[Dxt5GlyphAlphaRank(counts)];
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= std::uint64_t(entry.codes >> (3 * (levels >> (3 * i) & 7)) & 7) << (3 * i);
    out[0] = entry.a0;
    out[1] = entry.a1;
    for (int b = 0; b < 6; ++b) out[2 + b] = std::uint8_t(bits >> (8 * b));
    return true;
}
