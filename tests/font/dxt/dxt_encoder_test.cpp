/*
 * Checks the DXT encoder's output size and layout, how much alpha and colour survive a round trip,
 * and how near its alpha search comes to the least possible error. Glyph sheets, noise images and
 * made-up blocks are encoded, decoded again and compared with their source. Sources are BGRA and
 * decoded pixels RGBA, so colour indices swap between them while alpha stays at offset 3. The
 * alpha search is also measured against libsquish and against an exhaustive search over endpoint
 * pairs. Tests on glyphs share one cached sheet and must run the skip check before they touch it.
 */
#include "font/dxt/dxt_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "common/glyph_sheet_fixture.h"
#include "common/test_faces.h"
#include "font/dxt/dxt_alpha_memo.h"
#include "font/dxt/dxt_test_support.h"
#include "font/dxt/internal/dxt_alpha.h"

namespace {

// Rendered on the first call and kept for the rest of the run, so tests share one copy and must
// not change it. Callers run TK_SKIP_WITHOUT_TEST_FACES first, so nothing is rendered before that
// check.
const Bytes& GlyphSheet() {
    static const Bytes sheet = GlyphSheetRenderer().Render(U'\u4E00');
    return sheet;
}

// These must match the size Render gives when called without one, since every index into
// GlyphSheet() is worked out from them.
constexpr std::uint32_t kSheetWidth = 2048, kSheetHeight = 256;

// A block is 4 x 4 pixels, 8 bytes in DXT1 and 16 otherwise: 2048 x 256 is 512 * 64 = 32768
// blocks, so 262144 or 524288 bytes. Each further level takes a quarter of the one before, even
// below one pixel of height. The huge count therefore ends after ten levels, when the width has
// gone from 2048 to 4, and its last level is just 2 bytes.
TEST(DxtDataSizeTest, FollowsTheLevelSizeRule) {
    struct Case {
        std::uint32_t width, height, extraLevels;
        int variant;
        std::size_t expected;
    } cases[] = {
        {2048, 256, 0, 1, 262144},
        {2048, 256, 0, 3, 524288},
        {2048, 256, 0, 5, 524288},
        {2048, 256, 0, 8, 524288},  // other variants mean DXT5
        {2048, 256, 1, 1, 262144 + 65536},
        {8, 8, 5, 5, 64 + 16},       // stops once a level is under 4 wide
        {16, 4, 2, 5, 64 + 16 + 4},  // levels under 4 high still count
        {2048, 256, 0xFFFFFFFFu, 5, 524288 + 131072 + 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DxtDataSize(c.width, c.height, c.extraLevels, c.variant), c.expected)
            << c.width << "x" << c.height << " +" << c.extraLevels << " DXT" << c.variant;
    }
}

TEST(ConvertSheetToDxtTest, RefusesSizesThatAreNotWholeBlocks) {
    // Large enough for every size in the list, so an encoder that failed to refuse one would fail
    // the expectations rather than read past the end.
    const Bytes pixels(16 * 16 * 4, 0);
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {0, 4}, {4, 0}, {6, 4}, {4, 6}, {2, 2}};
    for (auto [width, height] : sizes) {
        Bytes dest{1, 2, 3};
        Status status = ConvertSheetToDxt(dest, pixels.data(), width, height, 0, 5);
        EXPECT_FALSE(status.ok()) << width << "x" << height;
        // The text says that width and height must be positive multiples of 4. It is compared
        // whole, so rewording the message means changing this line too.
        EXPECT_EQ(status.message(), "纹理的宽和高必须是 4 的正整数倍");
    }
}

// Written in place, the chain is the same bytes, every one of them written;
// a place of another length is refused untouched.
TEST(ConvertSheetToDxtTest, InPlaceGivesTheSameChain) {
    Bytes pixels(64 * 32 * 4);
    // A pattern that wraps through the byte range without repeating from pixel to pixel: i = 100
    // gives 3700 / 11 = 336, stored as 80. Misplaced blocks or levels would then show up as
    // different bytes.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 37 / 11);
    for (int variant : {1, 3, 5}) {
        SCOPED_TRACE(variant);
        Bytes chain;
        ASSERT_TRUE(ConvertSheetToDxt(chain, pixels.data(), 64, 32, 3, variant, 2).ok());
        // One guard byte on either side of the destination. The 0xA5 filling also exposes bytes
        // the encoder leaves unwritten, as they would differ from the chain.
        Bytes place(chain.size() + 2, 0xA5);
        // The chain above was made with two threads and this one with one, so the comparison
        // covers both the destination and the thread count.
        ASSERT_TRUE(ConvertSheetToDxtInto({place.data() + 1, chain.size()}, pixels.data(), 64, 32,
                                          3, variant, 1)
                        .ok());
        EXPECT_TRUE(Bytes(place.begin() + 1, place.end() - 1) == chain);
        EXPECT_EQ(place.front(), 0xA5);
        EXPECT_EQ(place.back(), 0xA5);

        // One byte too short. The filling must survive, which shows that the length is checked
        // before anything is written.
        Bytes wrong(chain.size() - 1, 0xA5);
        Status s = ConvertSheetToDxtInto(wrong, pixels.data(), 64, 32, 3, variant);
        EXPECT_EQ(s.kind(), ErrorKind::kRefused);
        EXPECT_EQ(wrong, Bytes(chain.size() - 1, 0xA5));
    }
}

TEST(ConvertSheetToDxtTest, EmptyBlocksDecodeToTransparentBlack) {
    const Bytes pixels(8 * 8 * 4, 0);
    for (int variant : {1, 3, 5}) {
        Bytes dest;
        ASSERT_TRUE(ConvertSheetToDxt(dest, pixels.data(), 8, 8, 0, variant, 1).ok());
        // Comparing RGBA with BGRA directly works here because all four channels are zero. For
        // DXT1 it also means the blocks must use the mode that has a transparent code.
        EXPECT_EQ(DecodeDxtLevel(dest.data(), 8, 8, variant), pixels) << "DXT" << variant;
    }
}

// Glyph sheets: alpha close to the source, and the colour white wherever the
// decoded texel is visible at all.
TEST(ConvertSheetToDxtTest, GlyphSheetKeepsCoverageAndWhiteInk) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const Bytes& sheet = GlyphSheet();
    struct Case {
        int variant;
        // The floor rises with what the format can hold: one bit of alpha in DXT1, 16 levels in
        // DXT3, and codes interpolated between two endpoints per block in DXT5.
        double minAlphaPsnr;
    } cases[] = {{1, 15.0}, {3, 36.0}, {5, 50.0}};
    for (const Case& c : cases) {
        Bytes dest;
        ASSERT_TRUE(
            ConvertSheetToDxt(dest, sheet.data(), kSheetWidth, kSheetHeight, 0, c.variant).ok());
        ASSERT_EQ(dest.size(), DxtDataSize(kSheetWidth, kSheetHeight, 0, c.variant));
        const Bytes rgba = DecodeDxtLevel(dest.data(), kSheetWidth, kSheetHeight, c.variant);
        const double psnr = AlphaPsnr(sheet, rgba);
        EXPECT_GE(psnr, c.minAlphaPsnr) << "DXT" << c.variant;
        std::size_t darkInk = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // DXT1 turns faint pixels fully transparent and black, so there the decoded alpha
            // decides what is visible. The other formats go by the source, which also catches ink
            // whose alpha was lost.
            const bool visible = c.variant == 1 ? rgba[i + 3] > 0 : sheet[i + 3] > 0;
            // The margin of 5 below 255 leaves room for rounding. All three channels get the same
            // test, so their order does not matter.
            if (visible && (rgba[i] < 250 || rgba[i + 1] < 250 || rgba[i + 2] < 250)) ++darkInk;
            if (c.variant == 1) {
                // The cut is at half: a source alpha of 127 must decode to 0 and 128 to 255.
                EXPECT_EQ(rgba[i + 3] == 255, sheet[i + 3] >= 128) << "texel " << i / 4;
            }
        }
        EXPECT_EQ(darkInk, 0u) << "DXT" << c.variant;
        RecordProperty("alpha_psnr_dxt" + std::to_string(c.variant), std::to_string(psnr));
    }
}

// Arbitrary images: every variant keeps colour and honours its alpha rule.
TEST(ConvertSheetToDxtTest, GradientImageKeepsColourAndAlphaRules) {
    const Bytes image = GradientNoiseImage(128, 64, 3);
    for (int variant : {1, 3, 5}) {
        Bytes dest;
        ASSERT_TRUE(ConvertSheetToDxt(dest, image.data(), 128, 64, 0, variant).ok());
        const Bytes rgba = DecodeDxtLevel(dest.data(), 128, 64, variant);
        int alphaMismatches = 0;
        for (std::size_t i = 3; i < image.size(); i += 4) {
            const int source = image[i], decoded = rgba[i];
            if (variant == 1 && decoded != (source >= 128 ? 255 : 0)) ++alphaMismatches;
            // DXT3 levels lie 17 apart, so the nearest is at most 8 away: 8 goes to 0 and 9 goes
            // to 17, both off by 8. A larger gap means the wrong level was chosen.
            if (variant == 3 && std::abs(source - decoded) > 8) ++alphaMismatches;
        }
        EXPECT_EQ(alphaMismatches, 0) << "DXT" << variant;
        // DXT1 drops the colour of pixels under half alpha and keeps one bit of alpha, so these
        // floors are for the other two formats.
        if (variant != 1) {
            EXPECT_GE(ColourPsnr(image, rgba), 26.0) << "DXT" << variant;
            EXPECT_GE(AlphaPsnr(image, rgba), variant == 5 ? 38.0 : 34.0) << "DXT" << variant;
        }
    }
}

TEST(ConvertSheetToDxtTest, OutputDoesNotDependOnThreadCount) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const Bytes image = GradientNoiseImage(256, 64, 5);
    const Bytes sheet = GlyphSheetRenderer().Render(U'\u5000', 512, 128);
    for (int variant : {1, 3, 5}) {
        for (const Bytes* source : {&image, &sheet}) {
            const std::uint32_t width = source == &image ? 256 : 512;
            const std::uint32_t height = source == &image ? 64 : 128;
            Bytes one, two, all, shared;
            // The single-threaded result is the reference for the others. Three extra levels are
            // included so that the smaller levels are compared as well.
            ASSERT_TRUE(ConvertSheetToDxt(one, source->data(), width, height, 3, variant, 1).ok());
            ASSERT_TRUE(ConvertSheetToDxt(two, source->data(), width, height, 3, variant, 2).ok());
            ASSERT_TRUE(ConvertSheetToDxt(all, source->data(), width, height, 3, variant, 0).ok());
            EXPECT_EQ(one, two) << "DXT" << variant << " " << width << "x" << height;
            EXPECT_EQ(one, all) << "DXT" << variant << " " << width << "x" << height;
            // A memo filled by another sheet gives the same bytes as a fresh one.
            DxtAlphaMemo memo;
            const Bytes& other = source == &image ? sheet : image;
            // This result is thrown away: the call is here to fill the memo from different pixels,
            // and the next call overwrites it. A stale or wrongly keyed entry would then change
            // the second result.
            ASSERT_TRUE(ConvertSheetToDxt(shared, other.data(), source == &image ? 512 : 256,
                                          source == &image ? 128 : 64, 3, variant, 0, &memo)
                            .ok());
            ASSERT_TRUE(
                ConvertSheetToDxt(shared, source->data(), width, height, 3, variant, 0, &memo)
                    .ok());
            EXPECT_EQ(one, shared) << "DXT" << variant << " " << width << "x" << height;
        }
    }
}

// Reference 2x2 box filter for opaque images.
Bytes HalveOpaque(const Bytes& bgra, std::uint32_t width, std::uint32_t height) {
    // Sizes are expected to be even; an odd last row or column would be left out.
    Bytes out(std::size_t(width / 2) * (height / 2) * 4);
    for (std::uint32_t y = 0; y < height / 2; ++y) {
        for (std::uint32_t x = 0; x < width / 2; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                // k walks the 2 x 2 square, k / 2 choosing the row and k % 2 the column. Channels
                // are averaged without regard to alpha, which is right only when all pixels are
                // opaque.
                for (int k = 0; k < 4; ++k)
                    sum += bgra[((2 * y + k / 2) * width + 2 * x + k % 2) * 4 + c];
                // Adding 2 rounds to the nearest value with halves going up: a sum of 5 gives 1
                // and a sum of 6 gives 2.
                out[(y * (width / 2) + x) * 4 + c] = std::uint8_t((sum + 2) / 4);
            }
        }
    }
    return out;
}

// Levels follow each other as in a DDS file, each the box-filtered previous.
TEST(ConvertSheetToDxtTest, MipLevelsFollowTheTopLevel) {
    Bytes level0 = GradientNoiseImage(16, 16, 9);
    // Full alpha everywhere makes the plain average a valid reference; with mixed alpha, hidden
    // pixels would pull on its colours.
    for (std::size_t i = 3; i < level0.size(); i += 4) level0[i] = 255;
    const Bytes level1 = HalveOpaque(level0, 16, 16);
    // Made from the rounded level 1 rather than straight from level 0, since rounding twice can
    // give a different byte than rounding once.
    const Bytes level2 = HalveOpaque(level1, 8, 8);
    for (int variant : {1, 5}) {
        Bytes chain, expected, part;
        ASSERT_TRUE(ConvertSheetToDxt(chain, level0.data(), 16, 16, 2, variant).ok());
        const std::pair<const Bytes*, std::uint32_t> levels[] = {
            {&level0, 16}, {&level1, 8}, {&level2, 4}};
        for (auto [level, size] : levels) {
            // Each level is encoded alone and appended, so the chain must hold no header or
            // padding between levels. For DXT5 that is 256 + 64 + 16 = 336 bytes.
            ASSERT_TRUE(ConvertSheetToDxt(part, level->data(), size, size, 0, variant).ok());
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_EQ(chain, expected) << "DXT" << variant;
    }
}

// Levels under 4 pixels high fill their blocks by repeating their last row,
// and the chain is cut where the size rule ends.
TEST(ConvertSheetToDxtTest, ShortLevelsRepeatTheirLastRow) {
    Bytes image(8 * 4 * 4, 0);
    for (std::uint32_t i = 0; i < 32; ++i) {
        // Runs from 0 to 248 in steps of 8, so each pixel has its own alpha and a row or column
        // taken from the wrong place would show.
        image[i * 4 + 3] = std::uint8_t(i * 8);  // alpha grows along the rows
    }
    Bytes dest;
    ASSERT_TRUE(ConvertSheetToDxt(dest, image.data(), 8, 4, 1, 5).ok());
    ASSERT_EQ(dest.size(), 32u + 8u);  // the 4 x 2 level keeps its alpha half only
    // Only the first 8 bytes, the alpha half, are filled from the chain. The colour half stays
    // zero to give libsquish a whole block, and its colours are not looked at.
    std::uint8_t block[16] = {};
    std::copy(dest.begin() + 32, dest.end(), block);
    std::uint8_t rgba[64];
    squish::Decompress(rgba, block, squish::kDxt5);
    // Pixels 8 to 15 are rows 2 and 3, which lie below the 4 x 2 level. Each must equal the pixel
    // of its column in row 1: pixel 9 is compared with pixel 5.
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(rgba[4 * i + 3], rgba[4 * (4 + i % 4) + 3]) << "pixel " << i;
    // Level 1 alpha: the mean of each 2 x 2 square of the top level.
    for (int x = 0; x < 4; ++x) {
        // For x = 0 the square is pixels 0, 1, 8 and 9: (0 + 8 + 64 + 72 + 2) / 4 = 36.
        const int expected = (image[(2 * x) * 4 + 3] + image[(2 * x + 1) * 4 + 3] +
                              image[(8 + 2 * x) * 4 + 3] + image[(9 + 2 * x) * 4 + 3] + 2) /
                             4;
        // Level 1 spans 36 to 212, and 176 divided into 7 steps is about 25 per step, so a value
        // can be nearly 13 from its closest code.
        EXPECT_NEAR(rgba[4 * x + 3], expected, 13) << "pixel " << x;  // half a step of 7
    }
}

// Smaller levels of a glyph sheet stay white wherever they show anything:
// transparent black does not darken the edges of strokes.
TEST(ConvertSheetToDxtTest, GlyphMipLevelsKeepWhiteInk) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const Bytes& sheet = GlyphSheet();
    Bytes dest;
    ASSERT_TRUE(ConvertSheetToDxt(dest, sheet.data(), kSheetWidth, kSheetHeight, 3, 5).ok());
    // Starts just past the top level, so that each smaller level can be decoded on its own.
    std::size_t offset = DxtDataSize(kSheetWidth, kSheetHeight, 0, 5);
    for (std::uint32_t k = 1; k <= 3; ++k) {
        const std::uint32_t width = kSheetWidth >> k, height = kSheetHeight >> k;
        const Bytes rgba = DecodeDxtLevel(dest.data() + offset, width, height, 5);
        std::size_t dark = 0, visible = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i + 3] == 0) continue;
            // Counted so that a level which came out wholly transparent fails instead of passing
            // for having no dark pixels.
            ++visible;
            if (rgba[i] < 250 || rgba[i + 1] < 250 || rgba[i + 2] < 250) ++dark;
        }
        EXPECT_GT(visible, 0u) << "level " << k;
        EXPECT_EQ(dark, 0u) << "level " << k;
        // DXT5 takes 16 bytes per 16 pixels, so a level has as many bytes as pixels: level 1 is
        // 1024 x 128, or 131072.
        offset += std::size_t(width) * height;
    }
}

// What the encoder optimises must be what decoders show.
TEST(Dxt5AlphaTest, CodesMatchLibsquishDecoder) {
    const auto& decoded = DecoderAlphaCodes();
    // The high byte of pair is the first endpoint and the low byte the second. Going through all
    // of them covers both orders, and with them the eight-code mode and the six-code mode with
    // fixed 0 and 255.
    for (int pair = 0; pair < 65536; ++pair) {
        int codes[8];
        Dxt5AlphaCodes(pair >> 8, pair & 255, codes);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(codes[k], decoded[pair][k]) << "pair " << pair << " code " << k;
    }
}

// Distinct alpha blocks of the glyph sheet (by their sorted values), every
// `stride`-th of them, with at least three values so the search has work.
std::vector<std::array<std::uint8_t, 16>> SampleGlyphAlphaBlocks(std::size_t stride) {
    const Bytes& sheet = GlyphSheet();
    std::set<std::array<std::uint8_t, 16>> seen;
    std::vector<std::array<std::uint8_t, 16>> blocks;
    for (std::uint32_t by = 0; by < kSheetHeight / 4; ++by) {
        for (std::uint32_t bx = 0; bx < kSheetWidth / 4; ++bx) {
            std::array<std::uint8_t, 16> alpha;
            for (int i = 0; i < 16; ++i) {
                alpha[i] = sheet[((by * 4 + i / 4) * kSheetWidth + bx * 4 + i % 4) * 4 + 3];
            }
            // The least error of a block depends on which values it holds, not on where they sit,
            // so blocks that differ only in arrangement count as one.
            std::array<std::uint8_t, 16> key = alpha;
            std::sort(key.begin(), key.end());
            // One or two values can be stored exactly as the endpoints, which leaves the search
            // nothing to lose.
            if (std::set<std::uint8_t>(key.begin(), key.end()).size() < 3) continue;
            // Only a new key moves the count, so a stride of 8 keeps the 8th, 16th and 24th
            // distinct block. The stride must not be zero. The block is stored in its original
            // pixel order.
            if (seen.insert(key).second && seen.size() % stride == 0) blocks.push_back(alpha);
        }
    }
    return blocks;
}

TEST(Dxt5AlphaTest, GlyphBlocksReachTheExhaustiveOptimum) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const auto blocks = SampleGlyphAlphaBlocks(8);
    ASSERT_GE(blocks.size(), 100u);
    long ours = 0, optimum = 0;
    int worse = 0;
    for (const auto& alpha : blocks) {
        const int best = ExhaustiveDxt5AlphaError(alpha.data());
        const int found = Dxt5AlphaError(alpha.data(), FindDxt5AlphaEndpoints(alpha.data()));
        // No pair can beat the exhaustive search, so a smaller error here would mean that the two
        // measure error differently.
        EXPECT_GE(found, best);
        ours += found;
        optimum += best;
        if (found > best) ++worse;
    }
    // The loss is taken over the summed errors, not block by block: 0.3 dB allows a total about 7%
    // above the optimum, as 1071 against 1000 gives 0.298.
    const double lossDb = 10.0 * std::log10(double(ours) / double(optimum));
    EXPECT_LE(lossDb, 0.3) << worse << " of " << blocks.size() << " blocks above the optimum";
    std::printf("glyph blocks: %zu, above optimum: %d, loss %.3f dB\n", blocks.size(), worse,
                lossDb);
}

// Busy blocks (up to 16 values): never worse than libsquish's own fit.
TEST(Dxt5AlphaTest, BusyBlocksBeatLibsquish) {
    const Bytes image = GradientNoiseImage(64, 64, 7);
    long ours = 0, squishError = 0, sampleOurs = 0, sampleOptimum = 0;
    for (std::uint32_t by = 0; by < 16; ++by) {
        for (std::uint32_t bx = 0; bx < 16; ++bx) {
            std::uint8_t rgba[64], alpha[16], block[16], decoded[64];
            for (int i = 0; i < 16; ++i) {
                const std::uint8_t* p = image.data() + ((by * 4 + i / 4) * 64 + bx * 4 + i % 4) * 4;
                // libsquish takes RGBA, so blue and red change places; alpha is also kept apart
                // for our own search.
                rgba[4 * i] = p[2];
                rgba[4 * i + 1] = p[1];
                rgba[4 * i + 2] = p[0];
                rgba[4 * i + 3] = alpha[i] = p[3];
            }
            squish::Compress(rgba, block, squish::kDxt5);
            squish::Decompress(decoded, block, squish::kDxt5);
            for (int i = 0; i < 16; ++i)
                squishError += (alpha[i] - decoded[4 * i + 3]) * (alpha[i] - decoded[4 * i + 3]);
            const int found = Dxt5AlphaError(alpha, FindDxt5AlphaEndpoints(alpha));
            ours += found;
            // The exhaustive search tries 65536 pairs per block, so it is run on the first 16 of
            // the 256 blocks only.
            if (by == 0) {
                sampleOurs += found;
                sampleOptimum += ExhaustiveDxt5AlphaError(alpha);
            }
        }
    }
    // Compares totals over the image; a single block may still come out worse than libsquish's.
    EXPECT_LT(ours, squishError);
    EXPECT_GE(sampleOurs, sampleOptimum);
    std::printf("busy blocks: ours %ld, libsquish %ld; first row ours %ld, optimum %ld\n", ours,
                squishError, sampleOurs, sampleOptimum);
}

}  // namespace

namespace {

// Squared alpha error of an encoded DXT3/5 block against its 16 values, as
// libsquish decodes it.
int DecodedAlphaError(const std::uint8_t alpha[16], const std::uint8_t block[16], int variant) {
    // The whole 16-byte block is decoded but only alpha is compared, so the colour half may hold
    // anything. Any variant other than 3 is read as DXT5. The largest sum, 16 * 255 * 255 =
    // 1040400, fits an int.
    std::uint8_t rgba[64];
    squish::Decompress(rgba, block, variant == 3 ? squish::kDxt3 : squish::kDxt5);
    int error = 0;
    for (int i = 0; i < 16; ++i)
        error += (alpha[i] - rgba[4 * i + 3]) * (alpha[i] - rgba[4 * i + 3]);
    return error;
}

// Blocks of every kind of 8-bit alpha: k distinct values for k = 1..16,
// spread over the whole range, bunched in a narrow band, at the ends, or
// with 0 and 255 among them; and
// glyph edges of 17 and 65 levels (smooth ramps rounded to those levels).
std::vector<std::array<std::uint8_t, 16>> ArbitraryAlphaBlocks() {
    // The fixed seed gives the same blocks on every run, so a failure can be repeated.
    std::mt19937 random(33);
    std::vector<std::array<std::uint8_t, 16>> blocks;
    for (int k = 1; k <= 16; ++k) {
        for (int kind = 0; kind < 4; ++kind) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                // The narrow band starts at 0 to 199 and spans 16 to 55, so its highest value is
                // 254.
                const int low = kind == 1 ? int(random() % 200) : 0;
                const int span = kind == 1 ? 16 + int(random() % 40) : 255;
                std::vector<int> values;
                // Draws may repeat, so k is the most distinct values a block can have, not a
                // promised count.
                for (int j = 0; j < k; ++j) {
                    int v = low + int(random() % unsigned(span + 1));
                    if (kind == 2) v = j % 2 ? 255 - int(random() % 40) : int(random() % 40);
                    // Edge blocks: empty and full pixels (the six-code mode's
                    // fixed codes) around a few in between.
                    if (kind == 3 && j < 2) v = j == 0 ? 0 : 255;
                    values.push_back(std::min(v, 255));
                }
                std::array<std::uint8_t, 16> alpha;
                // Cycling through the list uses every value at least once: with k = 5 the first
                // lands on four pixels and the others on three each. The shuffle then breaks up
                // the regular pattern.
                for (int i = 0; i < 16; ++i) alpha[i] = std::uint8_t(values[std::size_t(i % k)]);
                std::shuffle(alpha.begin(), alpha.end(), random);
                blocks.push_back(alpha);
            }
        }
    }
    for (int levels : {17, 65}) {
        const int steps = levels - 1;
        for (int repeat = 0; repeat < 12; ++repeat) {
            // The angle covers a full turn in hundredths of a radian, and the offset moves the
            // edge so that some blocks are cut off at 0 or 255.
            const double angle = double(random() % 628) / 100.0, offset = double(random() % 400);
            std::array<std::uint8_t, 16> alpha;
            for (int i = 0; i < 16; ++i) {
                const double ramp = std::cos(angle) * (i % 4) * 70 + std::sin(angle) * (i / 4) * 70;
                const int c = std::clamp(int(ramp + offset) - 100, 0, 255);
                // Rounds coverage to a level and then back to a byte. With 17 levels, c = 100
                // gives (1600 + 127) / 255 = 6 and then (1530 + 8) / 16 = 96; with 65 levels it
                // gives 25 and then 100.
                const int v = (steps * c + 127) / 255;
                alpha[i] = std::uint8_t((255 * v + steps / 2) / steps);
            }
            blocks.push_back(alpha);
        }
    }
    return blocks;
}

}  // namespace

// For any 16 alpha values the DXT5 encoder's block has the least error any
// endpoint pair can reach (all 65536 tried), and the DXT3 block the least any
// 4-bit codes can (each pixel on its nearest of the 16 levels).
TEST(DxtAlphaOptimum, AnyBlockReachesTheExhaustiveOptimum) {
    const auto blocks = ArbitraryAlphaBlocks();
    for (const auto& alpha : blocks) {
        std::uint8_t block[16] = {};
        EncodeDxt5AlphaBlock(alpha.data(), block);
        const int best = ExhaustiveDxt5AlphaError(alpha.data());
        // The error is taken from the finished block as libsquish reads it, so the endpoints, the
        // code chosen for each pixel and the bit packing must all be right.
        ASSERT_EQ(DecodedAlphaError(alpha.data(), block, 5), best)
            << "values " << std::set<int>(alpha.begin(), alpha.end()).size();
        // Measures the endpoint search apart from the packing: if this holds while the assertion
        // above fails, the fault lies in how the block is written.
        EXPECT_EQ(Dxt5AlphaError(alpha.data(), FindDxt5AlphaEndpoints(alpha.data())), best);

        // Clears the DXT5 block so that nothing of it can remain in the DXT3 one.
        std::fill(block, block + 16, 0);
        EncodeDxt3AlphaBlock(alpha.data(), block);
        int nearest = 0;
        for (std::uint8_t a : alpha) {
            int e = INT_MAX;
            // A 4-bit code v decodes to 17 * v. For a = 100 the nearest is v = 6, or 102, with a
            // squared error of 4; v = 5 gives 85 and 225.
            for (int v = 0; v < 16; ++v) e = std::min(e, (a - 17 * v) * (a - 17 * v));
            nearest += e;
        }
        EXPECT_EQ(DecodedAlphaError(alpha.data(), block, 3), nearest);
    }
}

// The same through the whole encoder and the memo: a sheet of 65-level
// glyph edges (FreeType's coverage, rounded) keeps each block's optimum.
TEST(DxtAlphaOptimum, SixtyFiveLevelSheetBlocksReachTheOptimum) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation face;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, face));
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face ft = nullptr;
    ASSERT_EQ(FT_New_Face(library, face.strFile.c_str(), face.nIndex, &ft), 0);
    FT_Set_Pixel_Sizes(ft, 0, 28);
    // 64 x 32 pixels: two glyphs side by side.
    constexpr std::uint32_t width = 64, height = 32;
    Bytes sheet(width * height * 4, 0);
    for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(FT_Load_Char(ft, g == 0 ? U'\u9F8D' : U'\u8B70', FT_LOAD_RENDER), 0);
        const FT_Bitmap& bitmap = ft->glyph->bitmap;
        // Clipping to 32 x 32 keeps each glyph in its own half of the sheet and inside the buffer.
        // The bitmap is placed at the corner without its bearings, as position does not matter
        // here.
        for (unsigned y = 0; y < std::min(bitmap.rows, height); ++y) {
            for (unsigned x = 0; x < std::min(bitmap.width, 32u); ++x) {
                // Rows are pitch bytes apart, which can be more than the bitmap's width.
                const int c = bitmap.buffer[y * unsigned(bitmap.pitch) + x];
                std::uint8_t* p = sheet.data() + (y * width + g * 32 + x) * 4;
                p[0] = p[1] = p[2] = 0xFF;
                // The same rounding with 64 steps: c = 2 becomes level 1 and then (255 + 32) / 64
                // = 4, while 255 stays 255.
                p[3] = std::uint8_t((255 * ((64 * c + 127) / 255) + 32) / 64);
            }
        }
    }
    // The bitmap belongs to the face, so this must wait until both glyphs have been copied into
    // the sheet. The face goes before the library that made it.
    FT_Done_Face(ft);
    FT_Done_FreeType(library);
    Bytes dxt;
    DxtAlphaMemo memo;
    ASSERT_TRUE(ConvertSheetToDxt(dxt, sheet.data(), width, height, 0, 5, 1, &memo).ok());
    int busy = 0;
    for (std::uint32_t by = 0; by < height / 4; ++by) {
        for (std::uint32_t bx = 0; bx < width / 4; ++bx) {
            std::uint8_t alpha[16];
            for (int i = 0; i < 16; ++i)
                alpha[i] = sheet[((by * 4 + i / 4) * width + bx * 4 + i % 4) * 4 + 3];
            // Counts blocks with more than six distinct values, so that the final check can tell
            // that the sheet held enough hard blocks and not mostly flat ones.
            if (std::set<int>(alpha, alpha + 16).size() > 6) ++busy;
            // Blocks are stored row by row, 16 bytes each and 16 to a row: bx = 3, by = 2 starts
            // at (2 * 16 + 3) * 16 = 560.
            const std::uint8_t* block = dxt.data() + (by * (width / 4) + bx) * 16;
            EXPECT_EQ(DecodedAlphaError(alpha, block, 5), ExhaustiveDxt5AlphaError(alpha))
                << "block " << bx << ", " << by;
        }
    }
    EXPECT_GT(busy, 10);
}
