#include "font/font_file/font_piece_unpack.h"

#include <gtest/gtest.h>

#include "archive/container.h"
#include "common/font_fixture.h"
#include "font/font_file/texture_bundle.h"
#include "font/font_file/texture_replace.h"

namespace {

FixtureTexture LongHeader(FixtureTexture t) {
    t.bLongHeader = true;
    return t;
}

// Pixel data in runs, as glyph textures have them, so that the blocks are
// compressed and unpacking part of one means inflating part of a stream.
void MakePixelDataCompressible(FixturePiece& fixture, ArchiveByteOrder order) {
    for (std::uint32_t offset : fixture.recordOffsets) {
        TextureRecord record;
        ASSERT_TRUE(GetTextureLayout(fixture.bytes, offset, order, record).ok());
        const std::uint64_t size = TextureDataSize(record);
        for (std::uint64_t i = 0; i < size; ++i)
            fixture.bytes[record.DataOffset() + i] = std::uint8_t((i / 509 + offset) & 0xFF);
    }
}

// Two bundles over several container blocks: 2048 x 256 sheets fit textures
// 1 (DXT5), 2 (DXT1 of another shape, same pixel count), 4 (DXT3, long
// header) and 6 (RGBA); 3 and 5 would refuse them.
FixturePiece Piece(ArchiveByteOrder order) {
    FixturePiece fixture =
        BuildFontPiece({FixtureBundle{{MakeTexture(8, 11, 8), MakeTexture(0x59, 10, 9)}, 12},
                        FixtureBundle{{MakeTexture(0, 9, 9), LongHeader(MakeTexture(7, 11, 8)),
                                       MakeTexture(8, 8, 8), MakeTexture(0, 10, 9)},
                                      8}},
                       16, order);
    MakePixelDataCompressible(fixture, order);
    return fixture;
}

// Replaces textures 1 .. count of the listed piece with distinct sheets.
void ReplaceAll(PieceTextures& piece, std::uint32_t count) {
    TextureReplaceOptions options;
    options.nThreads = 1;
    for (std::uint32_t n = 1; n <= std::min(count, piece.m_nTextureCount); ++n) {
        TextureOutcome outcome;
        ASSERT_TRUE(ReplaceTextureFromPixels(piece, n, 2048, 256, SheetPixels(2048, 256, n),
                                             options, outcome)
                        .ok());
    }
}

}  // namespace

// Whatever is left packed, the piece lists as the whole piece does, and once
// the sheets are in, it holds the bytes of the whole piece with the same
// sheets put in.
TEST(UnpackPieceForSheets, ReplacedPieceEqualsTheWholeOne) {
    struct Case {
        const char* name;
        std::uint32_t nSheets;
        bool bLeavesSomePacked;
    };
    const Case cases[] = {
        {"every texture has a sheet", 27, true},
        {"only the first two", 2, true},
        {"no sheet", 0, false},
    };
    for (bool big : {false, true}) {
        const ArchiveByteOrder order(big);
        const FixturePiece fixture = Piece(order);
        ASSERT_GT(fixture.bytes.size(), 3 * CONTAINER_BLOCK_SIZE);
        Bytes container;
        ASSERT_TRUE(PackContainer(fixture.bytes, order, container).ok());
        ASSERT_LT(container.size(), fixture.bytes.size() / 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (big ? ", big-endian" : ", little-endian"));
            PieceTextures whole;
            whole.m_order = order;
            whole.m_pData = fixture.bytes;
            ASSERT_TRUE(ListPieceTextures(whole).ok());

            PieceTextures piece;
            Status listed;
            Status s =
                UnpackPieceForSheets(container, order, {c.nSheets, 2048, 256}, 2, piece, listed);
            ASSERT_TRUE(s.ok()) << s.message();
            ASSERT_TRUE(listed.ok()) << listed.message();
            EXPECT_EQ(piece.m_anTextureOffsets, whole.m_anTextureOffsets);
            EXPECT_EQ(piece.m_nLength, whole.m_nLength);
            EXPECT_EQ(!piece.m_anTexturesLeftPacked.empty(), c.bLeavesSomePacked);
            if (c.bLeavesSomePacked) {
                EXPECT_FALSE(piece.m_pData == fixture.bytes);
            }

            ReplaceAll(whole, c.nSheets);
            ReplaceAll(piece, c.nSheets);
            EXPECT_TRUE(piece.m_pData == whole.m_pData);
        }
    }
}

// A damaged stream where the listing must read fails as unpacking does; a
// piece that cannot be listed is unpacked whole and says why, as the
// listing of the whole piece does.
TEST(UnpackPieceForSheets, FailsAsTheWholeUnpackAndListingDo) {
    const ArchiveByteOrder order = ArchiveByteOrder::Little();
    const FixturePiece fixture = Piece(order);
    Bytes container;
    ASSERT_TRUE(PackContainer(fixture.bytes, order, container).ok());

    Bytes broken = container;
    std::fill(broken.begin() + 2048 + 4, broken.begin() + 2048 + 64, 0xFF);
    PieceTextures piece;
    Status listed;
    Status s = UnpackPieceForSheets(broken, order, {27, 2048, 256}, 1, piece, listed);
    EXPECT_EQ(s.kind(), ErrorKind::kCorrupt);
    EXPECT_EQ(s.message(), "无法解开字体文件：压缩块无法解压");

    // The first bundle's size reaching past the piece's second record.
    Bytes overlapping = fixture.bytes;
    order.Write32(overlapping.data() + fixture.bundleOffsets[0] + 8, 40);
    PieceTextures whole;
    whole.m_order = order;
    whole.m_pData = overlapping;
    const Status wholeListed = ListPieceTextures(whole);
    ASSERT_FALSE(wholeListed.ok());
    ASSERT_TRUE(PackContainer(overlapping, order, container).ok());
    ASSERT_TRUE(UnpackPieceForSheets(container, order, {27, 2048, 256}, 1, piece, listed).ok());
    EXPECT_EQ(listed.message(), wholeListed.message());
    EXPECT_TRUE(piece.m_pData == overlapping);
    EXPECT_TRUE(piece.m_anTexturesLeftPacked.empty());
}
