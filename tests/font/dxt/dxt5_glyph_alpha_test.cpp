/*
 * Checks that a precomputed table for DXT5 alpha blocks made of five fixed levels gives the same
 * bytes as the endpoint search. The first test walks every way to spread 16 texels over the levels
 * and compares rank, endpoints, codes and final bytes with a fresh search. The second sends sheet
 * and seeded random blocks through the general encoder, and probes the table directly to count the
 * blocks it accepts. In both, SearchedBytes supplies the reference.
 */
#include "font/dxt/internal/dxt5_glyph_alpha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/glyph_sheet_fixture.h"
#include "common/test_faces.h"
#include "font/dxt/dxt_alpha_memo.h"
#include "font/dxt/internal/dxt_alpha.h"

namespace {

using AlphaBlock = std::array<std::uint8_t, 16>;

// What the encoder wrote before the table: the search, then the writer.
AlphaBlock SearchedBytes(const AlphaBlock& alpha, DxtAlphaMemo* memo = nullptr) {
    // Zeroed so that bytes the writer leaves alone still match when whole 16-byte arrays are
    // compared.
    AlphaBlock out{};
    WriteDxt5AlphaBlock(alpha.data(), FindDxt5AlphaEndpoints(alpha.data(), memo), out.data());
    return out;
}

// Recomputes every entry with the search (a fraction of a second in Release)
// and checks that the rank places each multiset in an entry of its own.
TEST(Dxt5GlyphAlphaTest, TableHoldsTheSearchResultForEveryMultisetOfLevels) {
    std::vector<bool> seen(kGlyphAlphaSets);
    std::mt19937 random(14);
    int counts[kGlyphAlphaLevels];
    // Four loops pick the first four counts and the fifth is what remains of 16, so each multiset
    // comes up exactly once: C(20, 4) = 4845 of them.
    for (counts[0] = 0; counts[0] <= 16; ++counts[0]) {
        for (counts[1] = 0; counts[0] + counts[1] <= 16; ++counts[1]) {
            for (counts[2] = 0; counts[0] + counts[1] + counts[2] <= 16; ++counts[2]) {
                for (counts[3] = 0; counts[0] + counts[1] + counts[2] + counts[3] <= 16;
                     ++counts[3]) {
                    counts[4] = 16 - counts[0] - counts[1] - counts[2] - counts[3];
                    const int rank = Dxt5GlyphAlphaRank(counts);
                    // The range is asserted before the rank is used as an index into `seen`.
                    ASSERT_GE(rank, 0);
                    ASSERT_LT(rank, kGlyphAlphaSets);
                    ASSERT_FALSE(seen[rank]) << "rank " << rank << " twice";
                    seen[rank] = true;

                    AlphaBlock alpha{};
                    for (int k = 0, i = 0; k < kGlyphAlphaLevels; ++k)
                        for (int n = 0; n < counts[k]; ++n) alpha[i++] = kGlyphAlphaLevel[k];
                    // The table is keyed by counts alone, so a random order shows that texel
                    // position does not affect the endpoints.
                    std::shuffle(alpha.begin(), alpha.end(), random);
                    const Dxt5AlphaEndpoints best = FindDxt5AlphaEndpoints(alpha.data());
                    const Dxt5GlyphAlphaEntry& entry = Dxt5GlyphAlphaTableEntry(rank);
                    ASSERT_EQ(entry.a0, best.a0) << "rank " << rank;
                    ASSERT_EQ(entry.a1, best.a1) << "rank " << rank;

                    // Every level's code, present in this multiset or not.
                    AlphaBlock levels{};
                    std::copy(kGlyphAlphaLevel, kGlyphAlphaLevel + kGlyphAlphaLevels,
                              levels.begin());
                    AlphaBlock written{};
                    WriteDxt5AlphaBlock(levels.data(), best, written.data());
                    // The first five texels hold the levels in order, and DXT5 packs 3-bit codes
                    // from byte 2 upwards, so level k has its code at bit 3k. The mask drops bit
                    // 15, which belongs to the sixth texel.
                    ASSERT_EQ(entry.codes, (written[2] | written[3] << 8) & 0x7FFF)
                        << "rank " << rank;

                    AlphaBlock fast{};
                    ASSERT_TRUE(EncodeDxt5GlyphAlphaBlock(alpha.data(), fast.data()));
                    ASSERT_EQ(fast, SearchedBytes(alpha)) << "rank " << rank;
                }
            }
        }
    }
    // No rank came up twice, so reaching the full count proves that no entry is left without a
    // multiset.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kGlyphAlphaSets);
}

std::vector<AlphaBlock> SheetBlocks(const Bytes& bgra, std::uint32_t width, std::uint32_t height) {
    std::vector<AlphaBlock> blocks;
    for (std::uint32_t by = 0; by < height / 4; ++by) {
        for (std::uint32_t bx = 0; bx < width / 4; ++bx) {
            AlphaBlock alpha;
            // Texel i is row i / 4, column i % 4 of the block. With width 2048, by = 1, bx = 2 and
            // i = 6 that is row 5, column 10, alpha byte (5 * 2048 + 10) * 4 + 3 = 41003.
            for (int i = 0; i < 16; ++i)
                alpha[i] = bgra[((by * 4 + i / 4) * width + bx * 4 + i % 4) * 4 + 3];
            blocks.push_back(alpha);
        }
    }
    return blocks;
}

// Alpha of the sheet halved by 2 x 2 averages, as its mip levels have it:
// values between the levels.
Bytes HalvedAlpha(const Bytes& bgra, std::uint32_t width, std::uint32_t height) {
    Bytes out(std::size_t(width / 2) * (height / 2) * 4, 0);
    for (std::uint32_t y = 0; y < height / 2; ++y) {
        for (std::uint32_t x = 0; x < width / 2; ++x) {
            int sum = 0;
            for (std::uint32_t d = 0; d < 4; ++d)
                sum += bgra[((2 * y + d / 2) * width + 2 * x + d % 2) * 4 + 3];
            // Adding 2 rounds halves up: a sum of 510 gives 128. The largest sum, 1020, gives 255
            // and still fits.
            out[(std::size_t(y) * (width / 2) + x) * 4 + 3] = std::uint8_t((sum + 2) / 4);
        }
    }
    return out;
}

// Random blocks whose values come from `pick`, each block with a few values.
std::vector<AlphaBlock> RandomBlocks(const std::function<std::uint8_t(std::mt19937&)>& pick,
                                     std::size_t count = 3000) {
    // The seed restarts on each call, so the cases built on AnyLevel start from the same blocks.
    std::mt19937 random(2026);
    std::vector<AlphaBlock> blocks(count);
    for (AlphaBlock& alpha : blocks) {
        std::uint8_t values[4];
        for (std::uint8_t& v : values) v = pick(random);
        for (std::uint8_t& a : alpha) a = values[random() % 4];
    }
    return blocks;
}

std::uint8_t AnyLevel(std::mt19937& random) {
    return kGlyphAlphaLevel[random() % kGlyphAlphaLevels];
}

// The encoder, memo and all, writes what the search wrote, whether a block
// takes the table or not; `tabled` says which blocks must take it.
TEST(Dxt5GlyphAlphaTest, EncoderWritesTheSearchedBytes) {
    enum Tabled { kAll, kSome, kNone };
    struct Case {
        std::string name;
        // A function, so that blocks are built only when the case runs, after the check for faces.
        std::function<std::vector<AlphaBlock>()> blocks;
        Tabled tabled;
        bool needsFaces;
    };
    // Static storage lets the lambdas below use the sheet without capturing it.
    static const Bytes sheet = GlyphSheetRenderer().Render(U'\u4E00');
    const Case cases[] = {
        {"glyph sheet", [] { return SheetBlocks(sheet, 2048, 256); }, kAll, true},
        {"the first mip level of its top two rows of glyphs",
         [] { return SheetBlocks(HalvedAlpha(sheet, 2048, 64), 1024, 32); }, kSome, true},
        {"random levels", [] { return RandomBlocks(AnyLevel); }, kAll, false},
        {"levels and full coverage",
         [] {
             auto blocks = RandomBlocks(AnyLevel);
             for (AlphaBlock& alpha : blocks) alpha[alpha[0] % 16] = 255;
             return blocks;
         },
         kNone, false},
        {"levels and one value off by one",
         [] {
             auto blocks = RandomBlocks(AnyLevel);
             for (AlphaBlock& alpha : blocks) {
                 std::uint8_t& a = alpha[alpha[1] % 16];
                 // Zero can only go up, since stepping down would wrap to 255. Other values move
                 // up or down by the parity of the third texel.
                 a = a == 0 ? 1 : std::uint8_t(a + (alpha[2] % 2 ? 1 : -1));
             }
             return blocks;
         },
         kNone, false},
        {"random values",
         [] { return RandomBlocks([](std::mt19937& r) { return std::uint8_t(r()); }, 300); }, kNone,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsFaces && !TestFacesInstalled()) continue;
        const std::vector<AlphaBlock> blocks = c.blocks();
        // Both memos live through the whole case, so repeated blocks can meet earlier results.
        // They are separate so that the encoder's memo never feeds the reference.
        DxtAlphaMemo memo, searchMemo;
        std::size_t tabled = 0;
        for (const AlphaBlock& alpha : blocks) {
            AlphaBlock out{}, probe{};
            EncodeDxt5AlphaBlock(alpha.data(), out.data(), &memo);
            ASSERT_EQ(out, SearchedBytes(alpha, &searchMemo)) << "block " << &alpha - blocks.data();
            // The return value tells whether the table took the block; the probe's bytes are not
            // compared.
            if (EncodeDxt5GlyphAlphaBlock(alpha.data(), probe.data())) ++tabled;
        }
        switch (c.tabled) {
            case kAll:
                EXPECT_EQ(tabled, blocks.size());
                break;
            case kSome:
                EXPECT_GT(tabled, 0u);
                EXPECT_LT(tabled, blocks.size());
                break;
            case kNone:
                EXPECT_EQ(tabled, 0u);
                break;
        }
    }
}

}  // namespace
