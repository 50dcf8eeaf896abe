// Our own DXT colour encoder and block decoder against libsquish, the
// reference kept on Linux: the decoder must expand every block exactly as
// libsquish does, and on glyph sheets the encoder must lose no more colour
// than libsquish's cluster fit.
#include "font/dxt/internal/dxt_colour.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "common/glyph_sheet_fixture.h"
#include "common/test_faces.h"
#include "font/dxt/dxt_decode.h"
#include "font/dxt/dxt_encoder.h"
#include "font/dxt/dxt_test_support.h"

namespace {

constexpr std::uint32_t kSheetWidth = 2048, kSheetHeight = 256;

int SquishFlags(int variant) {
    return variant == 1 ? squish::kDxt1 : variant == 3 ? squish::kDxt3 : squish::kDxt5;
}

// Random bytes, and then the endpoints forced equal or into either order so
// that both of DXT1's modes and the degenerate pair all come up.
TEST(DxtDecodeTest, EveryBlockDecodesAsLibsquishDecodesIt) {
    std::mt19937 random(7);
    for (int variant : {1, 3, 5}) {
        const int colourAt = variant == 1 ? 0 : 8;
        for (int n = 0; n < 20000; ++n) {
            std::uint8_t block[16];
            for (std::uint8_t& b : block) b = std::uint8_t(random());
            if (n % 4 == 1) {
                block[colourAt + 2] = block[colourAt];
                block[colourAt + 3] = block[colourAt + 1];
            }
            if (variant == 5 && n % 8 == 3) block[1] = block[0];
            std::uint8_t ours[64], squishRgba[64];
            DecodeDxtBlock(block, variant, ours);
            squish::Decompress(squishRgba, block, SquishFlags(variant));
            for (int i = 0; i < 16; ++i) {
                const std::uint8_t* o = ours + 4 * i;
                const std::uint8_t* s = squishRgba + 4 * i;
                ASSERT_TRUE(o[0] == s[2] && o[1] == s[1] && o[2] == s[0] && o[3] == s[3])
                    << "DXT" << variant << " block " << n << " pixel " << i;
            }
        }
    }
}

// Squared colour error of a decoded level (RGBA) against its source (BGRA),
// over the pixels a player sees, weighted by how much of them shows.
double VisibleColourError(const Bytes& bgra, const Bytes& rgba) {
    double sum = 0;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        if (rgba[i + 3] == 0) continue;
        for (int c = 0; c < 3; ++c) {
            const double d = double(bgra[i + 2 - c]) - rgba[i + c];
            sum += double(bgra[i + 3]) / 255.0 * d * d;
        }
    }
    return sum;
}

Bytes SquishLevel(const Bytes& bgra, std::uint32_t width, std::uint32_t height, int variant) {
    const std::size_t blockBytes = variant == 1 ? 8 : 16;
    Bytes blocks(std::size_t(width / 4) * (height / 4) * blockBytes);
    std::uint8_t rgba[64];
    for (std::uint32_t by = 0; by < height / 4; ++by) {
        for (std::uint32_t bx = 0; bx < width / 4; ++bx) {
            for (int i = 0; i < 16; ++i) {
                const std::uint8_t* p =
                    bgra.data() + ((std::size_t(by) * 4 + i / 4) * width + bx * 4 + i % 4) * 4;
                rgba[4 * i] = p[2];
                rgba[4 * i + 1] = p[1];
                rgba[4 * i + 2] = p[0];
                rgba[4 * i + 3] = p[3];
            }
            squish::Compress(rgba,
                             blocks.data() + (std::size_t(by) * (width / 4) + bx) * blockBytes,
                             SquishFlags(variant) | squish::kColourClusterFit);
        }
    }
    return blocks;
}

// White ink over transparency, and the same glyphs tinted with a colour that
// 5:6:5 cannot hold exactly (the flat-block path then does not apply).
TEST(DxtColourTest, GlyphSheetsLoseNoMoreColourThanLibsquish) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const Bytes white = GlyphSheetRenderer().Render(U'\u4E00');
    Bytes tinted = white;
    for (std::size_t i = 0; i < tinted.size(); i += 4) {
        tinted[i] = 0x35;
        tinted[i + 1] = 0xB2;
        tinted[i + 2] = 0xE9;
    }
    for (const Bytes* sheet : {&white, static_cast<const Bytes*>(&tinted)}) {
        for (int variant : {1, 3, 5}) {
            Bytes ours;
            ASSERT_TRUE(
                ConvertSheetToDxt(ours, sheet->data(), kSheetWidth, kSheetHeight, 0, variant).ok());
            const Bytes reference = SquishLevel(*sheet, kSheetWidth, kSheetHeight, variant);
            const double ourError = VisibleColourError(
                *sheet, DecodeDxtLevel(ours.data(), kSheetWidth, kSheetHeight, variant));
            const double squishError = VisibleColourError(
                *sheet, DecodeDxtLevel(reference.data(), kSheetWidth, kSheetHeight, variant));
            const std::string what = std::string(sheet == &white ? "white" : "tinted") + " DXT" +
                                     std::to_string(variant);
            EXPECT_LE(ourError, squishError) << what;
            RecordProperty("colour_error_" + std::string(sheet == &white ? "white" : "tinted") +
                               "_dxt" + std::to_string(variant),
                           std::to_string(ourError) + " vs " + std::to_string(squishError));
        }
    }
}

// Random blocks, opaque and not: DXT1 blocks are transparent exactly where
// alpha is under half, and the colour error of both variants stays near
// libsquish's (the benchmark reports the ratio itself).
TEST(DxtColourTest, RandomBlocksKeepTheirModeAndStayNearLibsquish) {
    std::mt19937 random(11);
    double ours[2] = {0, 0}, reference[2] = {0, 0};
    for (int n = 0; n < 4000; ++n) {
        std::uint8_t bgra[64], rgba[64];
        for (std::uint8_t& b : bgra) b = std::uint8_t(random());
        if (n % 2 == 0) {
            for (int i = 0; i < 16; ++i) bgra[4 * i + 3] = 255;
        }
        for (int i = 0; i < 16; ++i) {
            rgba[4 * i] = bgra[4 * i + 2];
            rgba[4 * i + 1] = bgra[4 * i + 1];
            rgba[4 * i + 2] = bgra[4 * i];
            rgba[4 * i + 3] = bgra[4 * i + 3];
        }
        for (int v = 0; v < 2; ++v) {
            const int variant = v == 0 ? 1 : 5;
            std::uint8_t block[16] = {255, 255, 0, 0, 0, 0, 0, 0};
            std::uint8_t* colour = variant == 1 ? block : block + 8;
            if (variant == 1) {
                EncodeDxt1ColourBlock(bgra, colour);
            } else {
                EncodeDxt5ColourBlock(bgra, colour);
            }
            std::uint8_t decoded[64], squishBlock[16], squishDecoded[64];
            DecodeDxtBlock(block, variant, decoded);
            squish::Compress(rgba, squishBlock, SquishFlags(variant) | squish::kColourClusterFit);
            squish::Decompress(squishDecoded, squishBlock, SquishFlags(variant));
            for (int i = 0; i < 16; ++i) {
                if (variant == 1) {
                    ASSERT_EQ(decoded[4 * i + 3] == 255, bgra[4 * i + 3] >= 128)
                        << "block " << n << " pixel " << i;
                }
                const bool counts = variant == 1 ? bgra[4 * i + 3] >= 128 : bgra[4 * i + 3] > 0;
                if (!counts) continue;
                for (int c = 0; c < 3; ++c) {
                    const double d = double(decoded[4 * i + c]) - bgra[4 * i + c];
                    const double e = double(squishDecoded[4 * i + 2 - c]) - bgra[4 * i + c];
                    ours[v] += d * d;
                    reference[v] += e * e;
                }
            }
        }
    }
    EXPECT_LE(ours[0], 1.1 * reference[0]) << "DXT1";
    EXPECT_LE(ours[1], 1.1 * reference[1]) << "DXT5";
    RecordProperty("random_dxt1_vs_squish", std::to_string(ours[0] / reference[0]));
    RecordProperty("random_dxt5_vs_squish", std::to_string(ours[1] / reference[1]));
    std::printf("random blocks, colour error ours / libsquish: DXT1 %.4f, DXT5 %.4f\n",
                ours[0] / reference[0], ours[1] / reference[1]);
}

}  // namespace
