/*
 * Builds bundles from hand-described textures and reads them back, with every test run in both
 * byte orders. A description made by Texture(), alone or gathered by MixedLayout(), goes through
 * BuildTextureBundle into raw bytes. Those bytes are placed in a piece, listed by
 * ListPieceTextures and parsed record by record with GetTextureLayout, so the writer is judged by
 * what the reader finds. Two tests also check writer behaviour directly: the exact nibble order of
 * stored bytes, and refusals that must leave the output untouched.
 */
#include "font/font_file/texture_bundle_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/byte_order.h"
#include "common/archive_fixture.h"
#include "common/font_fixture.h"
#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_bundle.h"

namespace {

// Dimensions come in as exponents, so a texture made here starts with power-of-two sides: 6 and 4
// give 64 x 16. The seed goes into the low nibble, one header byte, the last extension byte, the
// table word and the data, so textures with different seeds can be told apart after a round trip.
BundleTexture Texture(std::uint8_t formatCode, std::uint8_t widthLog2, std::uint8_t heightLog2,
                      std::uint8_t levels, bool longHeader, std::uint32_t seed) {
    BundleTexture t;
    t.nFormatCode = formatCode;
    t.nWidth = 1u << widthLog2;
    t.nHeight = 1u << heightLog2;
    t.nLevels = levels;
    t.bLongHeader = longHeader;
    // This field has room for four bits, so larger seeds are masked: seed 10 gives 0xA, while seed
    // 17 would give 1.
    t.nLowNibble = std::uint8_t(seed & 0x0F);
    t.aHeaderBytes = {0x11, 0x22, std::uint8_t(seed), 0x44, 0x55};
    t.aExtension = {1, 2, 3, 4, 5, 6, 7, std::uint8_t(seed)};
    t.nTableWord = 0xA0000000u + seed;
    // The size is worked out by the fixture, apart from the code under test.
    FixtureTexture f;
    f.nFormatCode = formatCode;
    f.nWidthLog2 = widthLog2;
    f.nHeightLog2 = heightLog2;
    f.nLevels = levels;
    t.data = PatternBytes(FixtureDataSize(f), seed);
    // In a short header the first data word must not read as the long-header
    // mark, in either byte order.
    if (!longHeader && t.data.size() >= 4 &&
        (LoadLE32(t.data.data()) == 12 || ArchiveByteOrder::Big().Read32(t.data.data()) == 12))
        t.data[0] ^= 0xFF;
    return t;
}

// One texture of every kind, levels and both header lengths among them.
BundleLayout MixedLayout() {
    BundleLayout layout;
    layout.nWord4 = 0x01020304;
    layout.nWord12 = 0x05060708;
    layout.nWord20 = 0x090A0B0C;
    layout.nWord24 = 0x0D0E0F10;
    layout.textures.push_back(Texture(8, 6, 4, 1, false, 1));     // DXT5 64 x 16
    layout.textures.push_back(Texture(0x59, 5, 3, 2, true, 2));   // DXT1 32 x 8, two levels
    layout.textures.push_back(Texture(7, 4, 4, 1, false, 3));     // DXT3 16 x 16
    layout.textures.push_back(Texture(0, 2, 1, 1, true, 4));      // RGBA32 4 x 2
    layout.textures.push_back(Texture(0x23, 3, 2, 0, false, 5));  // DXT5, level count 0
    // The round-trip test compares the size read back with the whole built length, so the reader
    // has to account for whatever the writer appends for these bytes.
    layout.trailer = Bytes{0x77, 0x77, 0x77};
    return layout;
}

class BundleWriterByteOrders : public ::testing::TestWithParam<bool> {
  protected:
    // A parameter of true selects big-endian, which is what the suite's name generator and the
    // literal bytes in the dimension test rely on.
    const ArchiveByteOrder order{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(BundleWriter, BundleWriterByteOrders, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST_P(BundleWriterByteOrders, RoundTripsThroughTheReader) {
    const BundleLayout layout = MixedLayout();
    Bytes bundle;
    std::vector<std::uint64_t> offsets;
    Status built = BuildTextureBundle(layout, order, bundle, &offsets);
    ASSERT_TRUE(built.ok()) << built.message();
    ASSERT_EQ(offsets.size(), layout.textures.size());

    // Other bytes of the font file before and after the bundle.
    const std::uint64_t start = 24;
    PieceTextures piece;
    piece.m_order = order;
    piece.m_pData.assign(start, 0xEE);
    piece.m_pData.insert(piece.m_pData.end(), bundle.begin(), bundle.end());
    // With bytes behind the bundle, its size cannot be taken from the end of the piece; it has to
    // come from the bundle itself.
    piece.m_pData.insert(piece.m_pData.end(), 10, 0xEE);

    TextureBundle read;
    ASSERT_TRUE(ReadTextureBundle(piece.m_pData, start, order, read).ok());
    EXPECT_EQ(read.nSize, bundle.size());
    EXPECT_EQ(read.nTextureCount, layout.textures.size());
    // Taken after the last insert into the piece, because growing the vector could move its
    // storage and leave this pointer dangling.
    const std::uint8_t* b = piece.m_pData.data() + start;
    EXPECT_EQ(order.Read32(b + 4), layout.nWord4);
    EXPECT_EQ(order.Read32(b + 12), layout.nWord12);
    EXPECT_EQ(order.Read32(b + 20), layout.nWord20);
    EXPECT_EQ(order.Read32(b + 24), layout.nWord24);

    Status listed = ListPieceTextures(piece);
    ASSERT_TRUE(listed.ok()) << listed.message();
    ASSERT_EQ(piece.m_nTextureCount, layout.textures.size());
    for (std::size_t i = 0; i < layout.textures.size(); ++i) {
        SCOPED_TRACE(i);
        const BundleTexture& t = layout.textures[i];
        EXPECT_EQ(piece.m_anTextureOffsets[i], start + offsets[i]);
        // The table starts after 28 header bytes and holds one 4-byte word per texture, so the
        // word of texture 2 lies at 28 + 8 = 36.
        EXPECT_EQ(order.Read32(b + 28 + 4 * i), t.nTableWord);
        TextureRecord record;
        ASSERT_TRUE(
            GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[i], order, record).ok());
        EXPECT_EQ(record.nWidth, t.nWidth);
        EXPECT_EQ(record.nHeight, t.nHeight);
        EXPECT_EQ(record.nLevels, t.nLevels);
        EXPECT_EQ(record.nFormatCode, t.nFormatCode);
        EXPECT_EQ(record.kind, TextureKindFromFormat(t.nFormatCode));
        EXPECT_EQ(record.nHeaderLength, t.bLongHeader ? 20u : 8u);
        ASSERT_EQ(TextureDataSize(record), t.data.size());
        const std::uint8_t* r = piece.m_pData.data() + record.nOffset;
        // Nibbles() brings the stored byte into one form for both byte orders, so the same mask
        // finds the low nibble whichever half it was stored in.
        EXPECT_EQ(order.Nibbles(r[0]) & 0x0F, t.nLowNibble);
        EXPECT_TRUE(std::equal(t.aHeaderBytes.begin(), t.aHeaderBytes.end(), r + 3));
        if (t.bLongHeader) {
            // The extension fills bytes 12 to 19, between the mark word at byte 8 and the data at
            // byte 20. A short header has its data at byte 8 instead, which is why data beginning
            // with the mark would be misread there.
            EXPECT_TRUE(std::equal(t.aExtension.begin(), t.aExtension.end(), r + 12));
        }
        EXPECT_TRUE(std::equal(t.data.begin(), t.data.end(),
                               piece.m_pData.begin() + std::ptrdiff_t(record.DataOffset())));
    }
}

// Numbering must run on across bundles: textures 0 to 2 belong to the first and 3 to 4 to the
// second. The middle texture of the first bundle has a long header, so its records are not all the
// same length.
TEST_P(BundleWriterByteOrders, TwoBundlesInAPieceNumberOnFromOneToFive) {
    BundleLayout first;
    for (std::uint32_t i = 0; i < 3; ++i)
        first.textures.push_back(Texture(0x59, 3, 2, 1, i == 1, i));
    BundleLayout second;
    for (std::uint32_t i = 0; i < 2; ++i)
        second.textures.push_back(Texture(8, 2, 3, 1, false, 10 + i));
    Bytes a, b;
    ASSERT_TRUE(BuildTextureBundle(first, order, a).ok());
    ASSERT_TRUE(BuildTextureBundle(second, order, b).ok());
    PieceTextures piece;
    piece.m_order = order;
    piece.m_pData = a;
    piece.m_pData.insert(piece.m_pData.end(), b.begin(), b.end());

    ASSERT_TRUE(ListPieceTextures(piece).ok());
    ASSERT_EQ(piece.m_nTextureCount, 5u);
    for (std::uint32_t n = 0; n < 5; ++n) {
        TextureRecord record;
        ASSERT_TRUE(
            GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n], order, record).ok());
        EXPECT_EQ(record.nFormatCode, n < 3 ? 0x59 : 8) << n;
        // The first bundle fills the piece from byte 0 to a.size(), so an offset at or past that
        // length has to belong to texture 3 or 4, and a smaller one to textures 0 to 2.
        EXPECT_EQ(piece.m_anTextureOffsets[n] >= a.size(), n >= 3) << n;
    }
}

TEST_P(BundleWriterByteOrders, DimensionByteOfAGlyphSheetTexture) {
    BundleLayout layout;
    layout.textures.push_back(Texture(8, 11, 8, 1, false, 1));
    // Replaces the 1 that the seed put there, so that the two halves of byte 0 differ and a
    // swapped order shows up in the check below.
    layout.textures[0].nLowNibble = 0x5;
    Bytes bundle;
    std::vector<std::uint64_t> offsets;
    ASSERT_TRUE(BuildTextureBundle(layout, order, bundle, &offsets).ok());
    // The exponents 11 and 8 (2048 x 256) share one byte. Big-endian keeps the width in the high
    // half, 0xB8, and little-endian in the low half, 0x8B.
    EXPECT_EQ(bundle[offsets[0] + 2], GetParam() ? 0xB8 : 0x8B);
    // Byte 0 reads as level count 1, low nibble 5.
    EXPECT_EQ(bundle[offsets[0]], GetParam() ? 0x51 : 0x15);
}

struct RefusedCase {
    const char* name;
    // Has to be a std::function rather than a plain function pointer, since the mark case captures
    // the fixture to write in the tested byte order.
    std::function<void(BundleTexture&)> change;
};

TEST_P(BundleWriterByteOrders, RefusesTexturesItCannotWriteAndLeavesTheOutputAlone) {
    // Exponents and level counts are stored in a nibble, which ends at 15. A width of 65536 is 2
    // to the 16th and so is one step too far, as are 16 levels.
    const std::vector<RefusedCase> cases = {
        {"width not a power of two", [](BundleTexture& t) { t.nWidth = 48; }},
        {"height 0", [](BundleTexture& t) { t.nHeight = 0; }},
        {"width beyond a nibble", [](BundleTexture& t) { t.nWidth = 65536; }},
        {"16 levels", [](BundleTexture& t) { t.nLevels = 16; }},
        {"data one byte short", [](BundleTexture& t) { t.data.pop_back(); }},
        {"data one byte long", [](BundleTexture& t) { t.data.push_back(0); }},
        {"short header, data starting with the mark",
         [this](BundleTexture& t) { order.Write32(t.data.data(), 12); }},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        BundleLayout layout = MixedLayout();
        // Texture 0 of the mixed layout has a short header, which the mark case depends on: with a
        // long header the same data would be accepted.
        c.change(layout.textures[0]);
        // Recognisable contents make any write visible: a refusal must neither clear the output
        // nor leave part of a bundle in it.
        Bytes out = {1, 2, 3};
        Status built = BuildTextureBundle(layout, order, out);
        EXPECT_FALSE(built.ok());
        EXPECT_FALSE(built.message().empty());
        EXPECT_EQ(out, (Bytes{1, 2, 3}));
    }
}

// Counterpart of the refused mark case. Here the header's own mark stands in front of the data, so
// a data word of 12 is no longer ambiguous and must come back as data behind a 20-byte header.
TEST_P(BundleWriterByteOrders, DataStartingWithTheMarkIsWrittenWithALongHeader) {
    BundleLayout layout;
    layout.textures.push_back(Texture(8, 3, 3, 1, true, 1));
    order.Write32(layout.textures[0].data.data(), 12);
    PieceTextures piece;
    piece.m_order = order;
    ASSERT_TRUE(BuildTextureBundle(layout, order, piece.m_pData).ok());
    ASSERT_TRUE(ListPieceTextures(piece).ok());
    TextureRecord record;
    ASSERT_TRUE(GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[0], order, record).ok());
    EXPECT_EQ(record.nHeaderLength, 20u);
    EXPECT_EQ(order.Read32(piece.m_pData.data() + record.DataOffset()), 12u);
}

}  // namespace
