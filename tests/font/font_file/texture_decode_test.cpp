/*
 * Checks that DecodeTexture turns a record's top level into BGRA pixels in row order. SolidBlock()
 * and To565() build compressed blocks whose decoded values are known exactly, and RecordOf() puts
 * the data behind an 8-byte header with a matching TextureRecord. Other tests cut the data short,
 * make the data offset overflow, and decode what the project's own DXT encoder produced.
 */
#include "font/font_file/texture_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/archive_fixture.h"
#include "common/font_fixture.h"
#include "font/dxt/dxt_encoder.h"

namespace {

struct Colour {
    std::uint8_t r, g, b, a;
};

// 565 values whose channels are all or nothing, so that they decode exactly.
std::uint16_t To565(const Colour& c) {
    // Red takes the top five bits, green the middle six and blue the low five, so {255, 0, 255}
    // becomes 0xF81F. A partial channel would count as full, so callers must pass 0 or 255 to get
    // their colour back.
    return std::uint16_t((c.r ? 0xF800 : 0) | (c.g ? 0x07E0 : 0) | (c.b ? 0x001F : 0));
}

// A block of one colour: both endpoints that colour, every index 0.
Bytes SolidBlock(TextureKind kind, const Colour& c) {
    // DXT1 adds nothing before the colour part and stays at 8 bytes; the alpha of the other two
    // kinds comes first and makes the block 16.
    Bytes block;
    if (kind == TEXTURE_KIND_DXT3) {
        // 4-bit explicit alpha for each of the 16 texels.
        const std::uint8_t nibble = std::uint8_t(c.a >> 4);
        // Both halves of each byte get the same nibble, so alpha 0x88 gives eight bytes of 0x88.
        // Four-bit alpha n expands to n * 17, so alphas made of two equal hex digits come back
        // exactly.
        block.assign(8, std::uint8_t(nibble << 4 | nibble));
    } else if (kind == TEXTURE_KIND_DXT5) {
        // The first alpha endpoint is the wanted value and the zeroed indices all point at it, so
        // no interpolated alpha comes into play.
        block = {c.a, 0, 0, 0, 0, 0, 0, 0};
    }
    const std::uint16_t colour = To565(c);
    for (int i = 0; i < 2; ++i) {
        // DXT stores its 565 endpoints low byte first. Equal endpoints put DXT1 in its
        // three-colour mode, but index 0 still means the first endpoint there.
        block.push_back(std::uint8_t(colour));
        block.push_back(std::uint8_t(colour >> 8));
    }
    block.insert(block.end(), 4, 0);
    return block;
}

// A piece holding one record: an 8-byte header, then `data`.
struct OneRecord {
    Bytes piece;
    TextureRecord record;
};

// The layout is filled in by hand instead of being parsed from the header bytes, which stay zero.
// The caller must therefore give dimensions and a kind that fit the data.
OneRecord RecordOf(TextureKind kind, std::uint8_t formatCode, std::uint32_t width,
                   std::uint32_t height, const Bytes& data) {
    OneRecord r;
    r.piece.assign(8, 0);
    r.piece.insert(r.piece.end(), data.begin(), data.end());
    r.record.nOffset = 0;
    r.record.nHeaderLength = 8;
    r.record.nWidth = width;
    r.record.nHeight = height;
    r.record.nLevels = 1;
    r.record.nFormatCode = formatCode;
    r.record.kind = kind;
    return r;
}

struct KindCase {
    const char* name;
    TextureKind kind;
    std::uint8_t formatCode;
    bool hasAlpha;
};

const std::vector<KindCase> kDxtKinds = {
    {"DXT1", TEXTURE_KIND_DXT1, 0x59, false},
    {"DXT3", TEXTURE_KIND_DXT3, 7, true},
    {"DXT5", TEXTURE_KIND_DXT5, 8, true},
};

TEST(TextureDecode, BlocksLandInRowOrderWithBlueFirst) {
    // 8 x 8: blocks red, green (top row), blue, white (bottom row).
    const std::array<Colour, 4> colours = {
        {{255, 0, 0, 255}, {0, 255, 0, 0x88}, {0, 0, 255, 0x44}, {255, 255, 255, 0x11}}};
    for (const KindCase& k : kDxtKinds) {
        SCOPED_TRACE(k.name);
        Bytes data;
        for (const Colour& c : colours) {
            Bytes block = SolidBlock(k.kind, c);
            data.insert(data.end(), block.begin(), block.end());
        }
        OneRecord r = RecordOf(k.kind, k.formatCode, 8, 8, data);
        Bytes bgra;
        Status s = DecodeTexture(r.piece, r.record, bgra);
        ASSERT_TRUE(s.ok()) << s.message();
        ASSERT_EQ(bgra.size(), 8u * 8 * 4);
        for (std::uint32_t y = 0; y < 8; ++y) {
            for (std::uint32_t x = 0; x < 8; ++x) {
                // Four-pixel steps select the block: pixel (5, 2) gives 0 * 2 + 1 = 1, the green
                // one, and pixel (1, 6) gives 1 * 2 + 0 = 2, the blue one.
                const Colour& c = colours[(y / 4) * 2 + x / 4];
                const std::uint8_t* p = bgra.data() + (y * 8 + x) * 4;
                ASSERT_EQ(p[0], c.b) << x << "," << y;
                ASSERT_EQ(p[1], c.g) << x << "," << y;
                ASSERT_EQ(p[2], c.r) << x << "," << y;
                // DXT1 blocks carry no alpha here, so opaque is expected even for colours that
                // name another alpha.
                ASSERT_EQ(p[3], k.hasAlpha ? c.a : 255) << x << "," << y;
            }
        }
    }
}

TEST(TextureDecode, Rgba32IsTakenAsItIs) {
    Bytes data = PatternBytes(4 * 2 * 4, 9);
    OneRecord r = RecordOf(TEXTURE_KIND_RGBA32, 0, 4, 2, data);
    Bytes bgra;
    ASSERT_TRUE(DecodeTexture(r.piece, r.record, bgra).ok());
    EXPECT_EQ(bgra, data);
}

// One whole 16-byte block backs four pixels. The output must hold 2 x 2 x 4 = 16 bytes, not the 64
// of the full decoded block.
TEST(TextureDecode, TextureSmallerThanABlockKeepsItsOwnPixels) {
    OneRecord r =
        RecordOf(TEXTURE_KIND_DXT5, 8, 2, 2, SolidBlock(TEXTURE_KIND_DXT5, {0, 255, 0, 200}));
    Bytes bgra;
    ASSERT_TRUE(DecodeTexture(r.piece, r.record, bgra).ok());
    EXPECT_EQ(bgra, (Bytes{0, 255, 0, 200, 0, 255, 0, 200, 0, 255, 0, 200, 0, 255, 0, 200}));
}

TEST(TextureDecode, RefusesDataReachingPastThePiece) {
    struct Case {
        const char* name;
        TextureKind kind;
        std::uint8_t formatCode;
        // 16 x 8 pixels make 4 x 2 = 8 blocks, at 8 bytes each for DXT1 and 16 for DXT3 and DXT5.
        std::uint32_t topLevelBytes;  // for 16 x 8
    };
    const std::vector<Case> cases = {
        {"RGBA32", TEXTURE_KIND_RGBA32, 1, 16 * 8 * 4},
        {"DXT1", TEXTURE_KIND_DXT1, 6, 8 * 8},
        {"DXT3", TEXTURE_KIND_DXT3, 7, 8 * 16},
        {"DXT5", TEXTURE_KIND_DXT5, 0x40, 8 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneRecord whole = RecordOf(c.kind, c.formatCode, 16, 8, PatternBytes(c.topLevelBytes, 3));
        EXPECT_EQ(TopLevelDataSize(whole.record), c.topLevelBytes);
        Bytes bgra;
        EXPECT_TRUE(DecodeTexture(whole.piece, whole.record, bgra).ok());

        OneRecord cut = RecordOf(c.kind, c.formatCode, 16, 8, PatternBytes(c.topLevelBytes - 1, 3));
        // Starts with stale content, because a failed decode must clear the output rather than
        // leave old pixels behind.
        bgra.assign(5, 1);
        EXPECT_FALSE(DecodeTexture(cut.piece, cut.record, bgra).ok());
        EXPECT_TRUE(bgra.empty());

        OneRecord moved = whole;
        // Adding the 8-byte header to 2^64 - 5 wraps to 3. From there the data would seem to fit
        // in the piece, so the overflow itself has to be noticed.
        moved.record.nOffset = ~std::uint64_t(0) - 4;  // the data offset wraps around
        EXPECT_FALSE(DecodeTexture(moved.piece, moved.record, bgra).ok());
    }
}

TEST(TextureDecode, ReadsBackWhatTheEncoderWrote) {
    const std::uint32_t width = 64, height = 32;
    Bytes sheet = SheetPixels(width, height, 4);
    Bytes dxt;
    ASSERT_TRUE(ConvertSheetToDxt(dxt, sheet.data(), width, height, 0, 5).ok());
    OneRecord r = RecordOf(TEXTURE_KIND_DXT5, 8, width, height, dxt);
    Bytes bgra;
    ASSERT_TRUE(DecodeTexture(r.piece, r.record, bgra, 2).ok());
    ASSERT_EQ(bgra.size(), sheet.size());
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        // The fixture's alpha is constant in each block, so DXT5 keeps it
        // almost exactly; white stays white.
        ASSERT_LE(std::abs(int(bgra[i]) - int(sheet[i])), 1) << i;
    }
}

}  // namespace
