/*
 * Pins the encoder's byte counts, its refusal of sizes that are not whole blocks, and the picture
 * that comes back. Encoded blocks are decoded by libsquish rather than by project code, so a
 * mistake shared by encoder and decoder cannot hide. Source pixels are BGRA and decoded ones RGBA,
 * which the comparisons allow for.
 */
#include "font/dxt_encoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/glyph_sheet_fixture.h"
#include "font/dxt_alpha.h"
#include "font/dxt_test_support.h"

namespace {

const Bytes& GlyphSheet() {
    static const Bytes sheet = GlyphSheetRenderer().Render(U'\u4E00');
    return sheet;
}

constexpr std::uint32_t kSheetWidth = 2048, kSheetHeight = 256;

TEST(DxtDataSizeTest, FollowsTheLevelSizeRule) {
    struct Case {
        std::uint32_t width, height, extraLevels;
        int variant;
        // Each further level adds a quarter of the bytes before it, even below one block: 16 x 4
        // in DXT5 gives 64, then 16, then 4.
        std::size_t expected;
    } cases[] = {
        {2048, 256, 0, 1, 262144},
        {2048, 256, 0, 3, 524288},
        {2048, 256, 0, 5, 524288},
        {2048, 256, 0, 8, 524288},           // other variants mean DXT5
        {2048, 256, 1, 1, 262144 + 65536},
        {8, 8, 5, 5, 64 + 16},               // stops once a level is under 4 wide
        {16, 4, 2, 5, 64 + 16 + 4},          // levels under 4 high still count
        {2048, 256, 0xFFFFFFFFu, 5, 524288 + 131072 + 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DxtDataSize(c.width, c.height, c.extraLevels, c.variant), c.expected)
            << c.width << "x" << c.height << " +" << c.extraLevels << " DXT" << c.variant;
    }
}

TEST(ConvertSheetToDxtTest, RefusesSizesThatAreNotWholeBlocks) {
    const Bytes pixels(16 * 16 * 4, 0);
    // Zero divides by 4 without remainder, so the two sizes with a zero side test a separate
    // condition.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{0, 4}, {4, 0}, {6, 4}, {4, 6}, {2, 2}};
    for (auto [width, height] : sizes) {
        Bytes dest{1, 2, 3};
        Status status = ConvertSheetToDxt(dest, pixels.data(), width, height, 0, 5);
        EXPECT_FALSE(status.ok()) << width << "x" << height;
        EXPECT_EQ(status.message(), "纹理的宽和高必须是 4 的正整数倍");
    }
}

TEST(ConvertSheetToDxtTest, EmptyBlocksDecodeToTransparentBlack) {
    const Bytes pixels(8 * 8 * 4, 0);
    for (int variant : {1, 3, 5}) {
        Bytes dest;
        ASSERT_TRUE(ConvertSheetToDxt(dest, pixels.data(), 8, 8, 0, variant, 1).ok());
        // Comparing without swapping channels works here because the source is zero throughout.
        EXPECT_EQ(DecodeDxtLevel(dest.data(), 8, 8, variant), pixels) << "DXT" << variant;
    }
}

// Glyph sheets: alpha close to the source, and the colour white wherever the
// decoded texel is visible at all.
TEST(ConvertSheetToDxtTest, GlyphSheetKeepsCoverageAndWhiteInk) {
    const Bytes& sheet = GlyphSheet();
    struct Case {
        int variant;
        // The floors follow what each format can store for alpha: one bit, four bits, or
        // interpolated endpoints. 50 dB is a mean squared error of about 0.65.
        double minAlphaPsnr;
    } cases[] = {{1, 15.0}, {3, 36.0}, {5, 50.0}};
    for (const Case& c : cases) {
        Bytes dest;
        ASSERT_TRUE(ConvertSheetToDxt(dest, sheet.data(), kSheetWidth, kSheetHeight, 0, c.variant).ok());
        ASSERT_EQ(dest.size(), DxtDataSize(kSheetWidth, kSheetHeight, 0, c.variant));
        const Bytes rgba = DecodeDxtLevel(dest.data(), kSheetWidth, kSheetHeight, c.variant);
        const double psnr = AlphaPsnr(sheet, rgba);
        EXPECT_GE(psnr, c.minAlphaPsnr) << "DXT" << c.variant;
        std::size_t darkInk = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // DXT1 turns faint texels fully transparent, and those decode to black, so its decoded
            // alpha decides; the other formats go by the source alpha.
            const bool visible = c.variant == 1 ? rgba[i + 3] > 0 : sheet[i + 3] > 0;
            if (visible && (rgba[i] < 250 || rgba[i + 1] < 250 || rgba[i + 2] < 250)) ++darkInk;
            if (c.variant == 1) {
                // DXT1 alpha is cut at 128: 127 must come out as 0 and 128 as 255.
                EXPECT_EQ(rgba[i + 3] == 255, sheet[i + 3] >= 128) << "texel " << i / 4;
            }
        }
        EXPECT_EQ(darkInk, 0u) << "DXT" << c.variant;
        RecordProperty("alpha_psnr_dxt" + std::to_string(c.variant), std::to_string(psnr));
    }
}

}  // namespace
