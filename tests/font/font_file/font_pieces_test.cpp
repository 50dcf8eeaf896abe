/*
 * Checks how an extracted font entry is taken apart: splitting it into pieces, finding texture
 * bundles in a piece, listing their records and reading one record's layout. Inputs are built in
 * memory, and the error tests then overwrite chosen fields or bytes at known offsets and expect a
 * matching message. ListPieceTextures works on a PieceTextures whose byte order and data are
 * already set, and fills in the count and offsets that the tests compare with the fixture's.
 * Suites based on PieceByteOrders run once per byte order.
 */
#include "font/font_file/font_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "archive/byte_order.h"
#include "common/archive_fixture.h"
#include "common/font_fixture.h"
#include "font/font_file/texture_bundle.h"

namespace {

// Tests that do not run in both byte orders read and write little-endian
// archives; the suites below that do have their own `order`.
constexpr ArchiveByteOrder order = ArchiveByteOrder::Little();

// A small texture keeps the fixtures small: 4 x 4 DXT1, 8 bytes of data.
FixtureTexture Tiny(std::uint8_t formatCode = 0x59, bool longHeader = false) {
    FixtureTexture t;
    t.nFormatCode = formatCode;
    t.nWidthLog2 = 2;
    t.nHeightLog2 = 2;
    t.bLongHeader = longHeader;
    return t;
}

PieceTextures PieceOf(Bytes bytes, ArchiveByteOrder pieceOrder) {
    PieceTextures piece;
    piece.m_order = pieceOrder;
    piece.m_pData = std::move(bytes);
    return piece;
}

// The member order hides the namespace constant of the same name. Without it the suites would
// still compile, but both parameter values would test little-endian.
class PieceByteOrders : public ::testing::TestWithParam<bool> {
  protected:
    const ArchiveByteOrder order{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(FontPieces, PieceByteOrders, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "BigEndian" : "LittleEndian";
                         });

// ---- Splitting the extracted entry ----

TEST_P(PieceByteOrders, SingleContainerGivesOnePiece) {
    Bytes data = PatternBytes(300000, 1);  // two blocks
    UnpackedEntry result;
    Status s = SplitFontEntry(ContainerOf(data, order), order, result);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(result.kind, ENTRY_KIND_CONTAINER);
    ASSERT_EQ(result.pieces.size(), 1u);
    EXPECT_EQ(result.pieces[0].data, data);
}

TEST_P(PieceByteOrders, PieceTableSkipsEmptyPiecesAndKeepsTheirNumbers) {
    // The empty piece is dropped, yet the one after it keeps number 2, its place in the table. An
    // index into result.pieces is therefore not a piece number.
    Bytes first = PatternBytes(10, 2), last = PatternBytes(20, 3);
    UnpackedEntry result;
    ASSERT_TRUE(SplitFontEntry(PieceTableOf({first, Bytes(), last}, order), order, result).ok());
    EXPECT_EQ(result.kind, ENTRY_KIND_PIECES);
    ASSERT_EQ(result.pieces.size(), 2u);
    EXPECT_EQ(result.pieces[0].nNumber, 0u);
    EXPECT_EQ(result.pieces[0].data, first);
    EXPECT_EQ(result.pieces[1].nNumber, 2u);
    EXPECT_EQ(result.pieces[1].data, last);
}

TEST(SplitFontEntry, PlainDataGivesNoPiece) {
    UnpackedEntry result;
    // Data that are neither a container nor a piece table are no error; the kind tells the caller
    // that nothing was split.
    ASSERT_TRUE(SplitFontEntry(PatternBytes(5000, 4), order, result).ok());
    EXPECT_EQ(result.kind, ENTRY_KIND_PLAIN);
    EXPECT_TRUE(result.pieces.empty());
}

TEST(SplitFontEntry, ADamagedEntryFailsAndSaysWhy) {
    Bytes good(3000);  // compressible, so its block is a zlib stream that can break
    for (std::size_t i = 0; i < good.size(); ++i) good[i] = std::uint8_t(i % 7);
    Bytes brokenStream = ContainerOf(good, order);
    // The block's first four bytes stay as they are and the next 36 all change, since XOR with a
    // nonzero value alters each byte it touches.
    for (std::size_t i = CONTAINER_DATA_START + 4; i < CONTAINER_DATA_START + 40; ++i)
        brokenStream[i] ^= 0x5A;
    Bytes tooShort = ContainerOf(good, order);
    tooShort.resize(CONTAINER_DATA_START - 1);
    // Piece 1 broken after a good piece 0.
    Bytes tableBadPiece = PieceTableOf({good, good}, order);
    // The word at 12 is piece 1's offset in the entry. Piece 0 stays whole, so the split has to
    // fail even after a piece that unpacks.
    tableBadPiece[order.Read32(tableBadPiece.data() + 12) + CONTAINER_DATA_START + 10] ^= 0xFF;
    Bytes tableOutside = PieceTableOf({good, good}, order);
    order.Write32(tableOutside.data() + 16, 0x7FFFFFFF);  // piece 1's stored size

    struct Case {
        const char* name;
        Bytes entry;
    } cases[] = {{"broken stream", brokenStream},
                 {"container cut short", tooShort},
                 {"piece 1 broken", tableBadPiece},
                 {"piece outside the entry", tableOutside}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnpackedEntry result;
        Status s = SplitFontEntry(c.entry, order, result);
        EXPECT_FALSE(s.ok());
        // With position 0, rfind can match only at the start, so the message must begin with the
        // common prefix; the rest may differ by case.
        EXPECT_EQ(s.message().rfind(FONT_UNPACK_FAILED, 0), 0u) << s.message();
    }
}

// ---- Finding bundles ----

TEST_P(PieceByteOrders, MagicIsFoundOnlyOnFourByteSteps) {
    // The rest is zero, so a hit can come only from the word written here. It is found at 0, 4 and
    // 8; at 2, 6 and 13 it lies wholly inside the 24 bytes and still gives -1.
    for (std::size_t at : {0u, 2u, 4u, 6u, 8u, 13u}) {
        SCOPED_TRACE(at);
        Bytes data(24, 0);
        order.Write32(data.data() + at, TEXTURE_BUNDLE_MAGIC);
        EXPECT_EQ(FindBundleMagic(data, order), at % 4 == 0 ? std::int64_t(at) : -1);
    }
    Bytes magic(4);
    order.Write32(magic.data(), TEXTURE_BUNDLE_MAGIC);
    EXPECT_EQ(FindBundleMagic(ByteSpan(magic).first(3), order), -1);
    EXPECT_EQ(FindBundleMagic(ByteSpan(), order), -1);
}

TEST(FindBundleMagic, ReadsTheMagicInArchiveOrder) {
    // Bytes 47 54 31 47 read little-endian make 0x47315447, the same word as 47 31 54 47 read
    // big-endian. The outer letters are equal, so the spellings differ only in the middle pair.
    Bytes gt1g = {'G', 'T', '1', 'G'};
    EXPECT_EQ(FindBundleMagic(gt1g, ArchiveByteOrder::Little()), 0);
    EXPECT_EQ(FindBundleMagic(gt1g, ArchiveByteOrder::Big()), -1);
    Bytes reversed = {'G', '1', 'T', 'G'};
    EXPECT_EQ(FindBundleMagic(reversed, ArchiveByteOrder::Big()), 0);
}

// ---- Listing textures ----

TEST_P(PieceByteOrders, TwoBundlesListTheirTexturesInFileOrder) {
    FixturePiece fixture =
        BuildFontPiece({UniformBundle(3, Tiny()), UniformBundle(2, Tiny(7, true))}, 16, order);
    PieceTextures piece = PieceOf(fixture.bytes, order);
    Status s = ListPieceTextures(piece);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_TRUE(piece.m_bBundleFound);
    EXPECT_EQ(piece.m_nTextureCount, 5u);
    EXPECT_EQ(piece.m_anTextureOffsets, fixture.recordOffsets);
    EXPECT_EQ(piece.m_nLength, fixture.bytes.size());
}

TEST_P(PieceByteOrders, MisalignedBundleAndNoBundleListNothing) {
    // 18 filler bytes put the magic 2 bytes off a 4-byte step.
    for (std::uint32_t gap : {18u, 0u}) {
        // A gap of 0 selects pattern bytes with no bundle at all, not a bundle without filler.
        // Both inputs list successfully and stay unchanged.
        Bytes bytes = gap ? BuildFontPiece({UniformBundle(2, Tiny())}, gap, order).bytes
                          : PatternBytes(64, 7);
        PieceTextures piece = PieceOf(bytes, order);
        ASSERT_TRUE(ListPieceTextures(piece).ok());
        EXPECT_FALSE(piece.m_bBundleFound);
        EXPECT_EQ(piece.m_nTextureCount, 0u);
        EXPECT_EQ(piece.m_pData, bytes);
    }
}

TEST_P(PieceByteOrders, BundleSizeZeroEndsTheScan) {
    FixturePiece fixture =
        BuildFontPiece({UniformBundle(3, Tiny()), UniformBundle(2, Tiny())}, 16, order);
    // The size at offset 8 leads to the next bundle. A size of 0 gives no step forward, so the
    // scan must stop with the first bundle's 3 textures instead of reading it for ever.
    order.Write32(fixture.bytes.data() + fixture.bundleOffsets[0] + 8, 0);
    PieceTextures piece = PieceOf(fixture.bytes, order);
    ASSERT_TRUE(ListPieceTextures(piece).ok());
    EXPECT_EQ(piece.m_nTextureCount, 3u);
}

TEST_P(PieceByteOrders, BundleSizeReachingTheEndEndsTheScan) {
    FixturePiece fixture =
        BuildFontPiece({UniformBundle(3, Tiny()), UniformBundle(2, Tiny())}, 16, order);
    // Behind 16 filler bytes, start plus size is 0x10 + 0xFFFFFFF0 = 0x100000000. A 32-bit sum
    // would wrap to 0 and send the scan back to the beginning; it has to count as past the end.
    order.Write32(fixture.bytes.data() + fixture.bundleOffsets[0] + 8, 0xFFFFFFF0u);
    PieceTextures piece = PieceOf(fixture.bytes, order);
    ASSERT_TRUE(ListPieceTextures(piece).ok());
    EXPECT_EQ(piece.m_nTextureCount, 3u);
}

TEST_P(PieceByteOrders, OutOfRangeStructuresAreErrors) {
    FixturePiece base = BuildFontPiece({UniformBundle(3, Tiny())}, 16, order);
    std::uint32_t bundle = base.bundleOffsets[0];
    // The offset table follows the 28-byte header and one word per texture. Its entries count from
    // the table's own start, not from the bundle's or the piece's.
    std::uint32_t table = bundle + 28 + 4 * 3;

    Bytes recordOffsetOutside = base.bytes;
    order.Write32(recordOffsetOutside.data() + table + 4, std::uint32_t(base.bytes.size()));
    Bytes recordHeaderOutside = base.bytes;  // 20-byte header announced 8 bytes before the end
    // The record starts 12 bytes before the end, so its word at 8 is the last one in the piece.
    // The 12 there announces a 20-byte header, 8 bytes more than remain.
    order.Write32(recordHeaderOutside.data() + recordHeaderOutside.size() - 4, 12);
    order.Write32(recordHeaderOutside.data() + table + 8,
                  std::uint32_t(recordHeaderOutside.size() - 12 - table));
    Bytes offsetTableOutside = base.bytes;
    // Offset 16 holds the texture count, and this one would need a 1 GiB offset table. The
    // expected message names the table, not the limit, so the range is judged first; tooMany has
    // room for both tables and thus reaches the limit.
    order.Write32(offsetTableOutside.data() + bundle + 16, 0x10000000);
    Bytes headerOutside(40, 0xEE);  // a magic with too few bytes after it for a header
    order.Write32(headerOutside.data() + 24, TEXTURE_BUNDLE_MAGIC);
    Bytes tooMany(28 + 8 * std::size_t(MAX_PIECE_TEXTURES + 1), 0);
    order.Write32(tooMany.data(), TEXTURE_BUNDLE_MAGIC);
    order.Write32(tooMany.data() + 16, MAX_PIECE_TEXTURES + 1);

    struct Case {
        const char* name;
        const Bytes& bytes;
        const char* words;  // a part of the message
    } cases[] = {{"record offset outside", recordOffsetOutside, "纹理记录"},
                 {"record header outside", recordHeaderOutside, "纹理记录"},
                 {"offset table outside", offsetTableOutside, "纹理偏移表"},
                 {"bundle header outside", headerOutside, "纹理包头部"},
                 {"too many textures", tooMany, "8192"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceTextures piece = PieceOf(c.bytes, order);
        Status s = ListPieceTextures(piece);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find(c.words), std::string::npos) << s.message();
    }
}

// Replacing a texture writes its pixel data and dimension byte: a record
// that shares a byte with another, or whose declared data reach past its
// bundle, could change bytes that are not its own, so the listing refuses it.
TEST_P(PieceByteOrders, RecordsThatAreNotTheirOwnAreRefused) {
    FixturePiece base = BuildFontPiece({UniformBundle(3, Tiny())}, 16, order);
    const std::uint32_t bundle = base.bundleOffsets[0];
    const std::uint32_t table = bundle + 28 + 4 * 3;
    auto withEntry = [&](std::uint32_t i, std::uint32_t recordOffset) {
        Bytes bytes = base.bytes;
        order.Write32(bytes.data() + table + 4 * i, recordOffset - table);
        return bytes;
    };
    // 15 levels of 4 x 4 DXT1 declare (16 + 4 + 1) / 2 = 10 bytes, the data hold 8.
    Bytes levelsIntoNext = base.bytes;
    // Pixel counts quarter with each level, 16, 4, 1 and then 0, so the later levels add nothing.
    // The 10 declared bytes take 2 from the next record.
    levelsIntoNext[base.recordOffsets[0]] = order.Nibbles(0xF5);
    Bytes levelsPastBundle = base.bytes;
    levelsPastBundle[base.recordOffsets[2]] = order.Nibbles(0xF5);
    // Ends the bundle 16 bytes after the record's start, enough for its 8-byte header and 8 bytes
    // of data, so 10 declared bytes run 2 past it. With the old size they would fall into the
    // trailing bytes, which is allowed.
    order.Write32(levelsPastBundle.data() + bundle + 8, base.recordOffsets[2] + 16 - bundle);
    // Record 1's header moved to 4 bytes into record 0.
    Bytes intoTheOneBefore = withEntry(1, base.recordOffsets[0] + 4);
    // The copied header is valid in itself, so only the overlap can cause the refusal: record 0
    // covers 16 bytes and this one starts 4 bytes in.
    std::copy_n(base.bytes.begin() + base.recordOffsets[1], 8,
                intoTheOneBefore.begin() + base.recordOffsets[0] + 4);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* words;
    } cases[] = {
        {"levels whose data reach into the next record", levelsIntoNext, "15层，10字节）与"},
        {"levels whose data reach past the bundle", levelsPastBundle, "超出纹理包范围"},
        {"two textures, one record", withEntry(1, base.recordOffsets[0]), "重叠"},
        {"record inside the one before", intoTheOneBefore, "重叠"},
        {"record over the offset table", withEntry(2, table), "重叠"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceTextures piece = PieceOf(c.bytes, order);
        Status s = ListPieceTextures(piece);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.kind(), ErrorKind::kCorrupt);
        EXPECT_NE(s.message().find(c.words), std::string::npos) << s.message();
        // A refused piece lists nothing, not even the records before the bad one.
        EXPECT_EQ(piece.m_nTextureCount, 0u);
    }
    // The last record's levels may take the bundle's trailing bytes: they are
    // inside the bundle and no other record's.
    Bytes levelsIntoTrailer = base.bytes;
    levelsIntoTrailer[base.recordOffsets[2]] = order.Nibbles(0xF5);
    PieceTextures piece = PieceOf(levelsIntoTrailer, order);
    EXPECT_TRUE(ListPieceTextures(piece).ok());
}

TEST_P(PieceByteOrders, EveryPrefixOfAPieceIsReadSafely) {
    FixturePiece fixture =
        BuildFontPiece({UniformBundle(2, Tiny()), UniformBundle(1, Tiny(7, true))}, 4, order);
    for (std::size_t len = 0; len <= fixture.bytes.size(); ++len) {
        PieceTextures piece =
            PieceOf(Bytes(fixture.bytes.begin(), fixture.bytes.begin() + len), order);
        Status s = ListPieceTextures(piece);
        // Success is allowed, since a prefix that stops before the magic simply has no bundle. But
        // each offset handed out must have at least the short 8-byte header inside the prefix.
        if (s.ok()) {
            for (std::uint32_t offset : piece.m_anTextureOffsets) EXPECT_LE(offset + 8, len);
        }
    }
}

// Each prefix lives in a buffer of exactly its own size, so a read past it
// is a read past the buffer (the sanitizer build stops there) rather than a
// look at the real bytes that follow in the whole piece.
TEST_P(PieceByteOrders, EveryPrefixShorterThanABundlesTablesIsRefused) {
    FixturePiece fixture = BuildFontPiece({UniformBundle(3, Tiny())}, 8, order);
    const std::uint64_t start = fixture.bundleOffsets.at(0);
    // The header, then two tables of a word per texture: words not
    // interpreted, then the record offsets.
    const std::uint64_t tablesEnd = start + TEXTURE_BUNDLE_HEADER_SIZE + 2 * 4 * 3;
    // The bundle starts at 8, its header ends at 36 and its tables at 60. Lengths 0 to 35 must
    // name the header, even those below start, where an unsigned len - start would wrap; 36 to 59
    // must name the offset table.
    for (std::size_t len = 0; len < tablesEnd; ++len) {
        auto exact = std::make_unique<std::uint8_t[]>(len);
        std::copy_n(fixture.bytes.begin(), len, exact.get());
        TextureBundle bundle;
        Status s = ReadTextureBundle(ByteSpan(exact.get(), len), start, order, bundle);
        ASSERT_FALSE(s.ok()) << len;
        EXPECT_EQ(s.message(), len < start + TEXTURE_BUNDLE_HEADER_SIZE
                                   ? "字体文件损坏：纹理包头部超出分块范围"
                                   : "字体文件损坏：纹理偏移表超出分块范围")
            << len;
    }
    TextureBundle bundle;
    // Holds the tables but not a byte of the records, and is accepted: ReadTextureBundle does not
    // check the records that the offsets point to.
    EXPECT_TRUE(
        ReadTextureBundle(ByteSpan(fixture.bytes.data(), tablesEnd), start, order, bundle).ok());
    EXPECT_EQ(bundle.nTextureCount, 3u);
}

// ---- Record layout ----

TEST_P(PieceByteOrders, HeaderIsTwentyBytesWhenTheWordAtEightIsTwelve) {
    FixturePiece fixture =
        BuildFontPiece({FixtureBundle{{Tiny(0x59, false), Tiny(0x59, true)}}}, 16, order);
    TextureRecord shortRecord, longRecord;
    ASSERT_TRUE(GetTextureLayout(fixture.bytes, fixture.recordOffsets[0], order, shortRecord).ok());
    ASSERT_TRUE(GetTextureLayout(fixture.bytes, fixture.recordOffsets[1], order, longRecord).ok());
    EXPECT_EQ(shortRecord.nHeaderLength, 8u);
    EXPECT_EQ(longRecord.nHeaderLength, 20u);
    EXPECT_EQ(longRecord.DataOffset(), fixture.recordOffsets[1] + 20u);
}

// In little-endian 0x8B the low half is the width, 2^11 = 2048, and the high half the height, 2^8
// = 256; big-endian swaps them to 0xB8. The level count is the high half of byte 0 in
// little-endian, so 0x15 gives 1, and the low half in big-endian.
TEST(GetTextureLayout, DimensionAndLevelNibblesFollowTheByteOrder) {
    struct Case {
        bool bigEndian;
        std::uint8_t byte0, byte2;
        std::uint32_t levels, width, height;
    } cases[] = {
        {false, 0x15, 0x8B, 1, 2048, 256}, {true, 0x51, 0xB8, 1, 2048, 256},
        {false, 0x30, 0x99, 3, 512, 512},  {true, 0x03, 0x9A, 3, 512, 1024},
        {true, 0x50, 0x00, 0, 1, 1},       {false, 0x00, 0x00, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.byte2) << (c.bigEndian ? " BE" : " LE"));
        const ArchiveByteOrder order(c.bigEndian);
        // The header and a zero word at 8, which keeps the header short. The call succeeds with no
        // pixel data behind it, so a good layout does not mean that the data fit.
        Bytes record = {c.byte0, 0x59, c.byte2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        TextureRecord layout;
        ASSERT_TRUE(GetTextureLayout(record, 0, order, layout).ok());
        EXPECT_EQ(layout.nLevels, c.levels);
        EXPECT_EQ(layout.nWidth, c.width);
        EXPECT_EQ(layout.nHeight, c.height);
        EXPECT_EQ(EncodeDimensionByte(c.width, c.height, order), c.byte2);
    }
}

TEST(GetTextureLayout, FormatCodeGivesTheKind) {
    struct Case {
        std::uint8_t code;
        TextureKind kind;
    } cases[] = {{0, TEXTURE_KIND_RGBA32},  {1, TEXTURE_KIND_RGBA32}, {6, TEXTURE_KIND_DXT1},
                 {0x59, TEXTURE_KIND_DXT1}, {7, TEXTURE_KIND_DXT3},   {8, TEXTURE_KIND_DXT5},
                 {2, TEXTURE_KIND_DXT5},    {0xFF, TEXTURE_KIND_DXT5}};
    // Codes 2 and 0xFF come out as DXT5 just like 8, so an unusual code yields a kind rather than
    // an error.
    for (const Case& c : cases) EXPECT_EQ(TextureKindFromFormat(c.code), c.kind) << int(c.code);
}

// The result has to fit half a byte, hence the ceiling of 15. 257 goes up to 9, that is 512, and 0
// counts as 1.
TEST(DimensionLog2, RoundsUpToAPowerOfTwoWithinFifteen) {
    struct Case {
        std::uint32_t v;
        std::uint8_t log2;
    } cases[] = {{0, 0},   {1, 0},   {2, 1},         {3, 2},           {255, 8},
                 {256, 8}, {257, 9}, {1u << 15, 15}, {0xFFFFFFFFu, 15}};
    for (const Case& c : cases) EXPECT_EQ(DimensionLog2(c.v), c.log2) << c.v;
}

TEST(TextureDataSize, FollowsKindAndLevels) {
    TextureRecord r;
    // 2048 x 256 is 524288 pixels, at half a byte each in DXT1 and one byte in DXT5. The second
    // level, 1024 x 128, adds 131072.
    r.nWidth = 2048;
    r.nHeight = 256;
    r.nLevels = 1;
    r.kind = TEXTURE_KIND_DXT1;
    EXPECT_EQ(TextureDataSize(r), 262144u);
    r.kind = TEXTURE_KIND_DXT5;
    EXPECT_EQ(TextureDataSize(r), 524288u);
    r.nLevels = 0;  // the top level counts even with no levels stated
    EXPECT_EQ(TextureDataSize(r), 524288u);
    r.nLevels = 2;
    EXPECT_EQ(TextureDataSize(r), 524288u + 131072u);
    // nLevels is still 2, yet the size is that of the top level alone: unlike DXT5, RGBA32 adds
    // nothing for the second level.
    r.kind = TEXTURE_KIND_RGBA32;
    EXPECT_EQ(TextureDataSize(r), 2048u * 256 * 4);
}

}  // namespace
