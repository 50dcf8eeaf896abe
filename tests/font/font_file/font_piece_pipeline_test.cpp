/*
 * Compares RunPiecePipeline, which takes a piece from glyph list to packed container in one call,
 * with the same work done in separate steps through files. Each test builds a five-texture piece
 * in memory, and ListPieceTextures must find its records before the pipeline edits the data in
 * place. The tests cover equal bytes for both byte orders and several thread counts, the stage
 * reported on failure, and the effect of finer grey levels on each texture format.
 */
#include "font/font_file/font_piece_pipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "archive/container.h"
#include "common/font_fixture.h"
#include "common/piece_files.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/sheet_bitmap.h"
#include "support/resources.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPiece = "00001050.data";

// The first three sheets' worth of the game's list.
Bytes ThreeSheetList() {
    // The list is 2 bytes followed by 512 two-byte entries per sheet, so three sheets take 2 + 3 *
    // 512 * 2 = 3074 bytes. A missing or shorter resource gives empty Bytes, which the tests turn
    // into a failure.
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    if (!list || list->size() < 2 + 3 * 512 * 2) return Bytes();
    return Bytes(list->begin(), list->begin() + 2 + 3 * 512 * 2);
}

// Textures 1 to 3 have a sheet (the second takes it in other dimensions of
// the same pixel count, the third is refused); 4 and 5 have none. The
// textures span several container blocks, some blocks shared by two.
FixturePiece Piece(ArchiveByteOrder order) {
    // The numbers are the format code and the log2 of width and height. 2^11 x 2^8 and 2^10 x 2^9
    // are both 524288 pixels, while 2^9 x 2^9 is 262144 and cannot take the sheet. The counts the
    // tests expect, and the texture numbers they use, rest on this order.
    FixtureTexture dxt5 = MakeTexture(8, 11, 8);
    FixtureTexture dxt1 = MakeTexture(0x59, 10, 9);
    FixtureTexture refused = MakeTexture(0, 9, 9);
    FixtureTexture dxt3 = MakeTexture(7, 11, 8);
    dxt3.bLongHeader = true;
    FixtureTexture small = MakeTexture(8, 8, 8);
    return BuildFontPiece(
        {FixtureBundle{{dxt5, dxt1}, 12}, FixtureBundle{{refused, dxt3, small}, 8}}, 16, order);
}

GlyphRenderOptions Glyphs(unsigned threads) {
    GlyphRenderOptions glyphs;
    glyphs.strFaceName = "AR PL UKai TW";
    glyphs.nThreads = threads;
    return glyphs;
}

void WriteScript(const fs::path& path, const std::string& body) {
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing before it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

// The pipeline's piece and container are those of the steps through files:
// the sheets written, the textures replaced from them, the piece packed.
TEST(FontPiecePipeline, GivesTheBytesOfTheStepsThroughFilesOnAnyThreadCount) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const Bytes list = ThreeSheetList();
    ASSERT_FALSE(list.empty());
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const ArchiveByteOrder order(big);
        const FixturePiece fixture = Piece(order);

        TempDir dir;
        GlyphCoverageReport coverage;
        ASSERT_TRUE(
            RenderGlyphSheetsFromList(Glyphs(0), list, GAME_SHEET_GEOMETRY, dir.path(), coverage)
                .ok());
        WriteFileBytes(dir / kPiece, fixture.bytes);
        TextureReplaceReport stepReport;
        ASSERT_TRUE(
            ReplaceTexturesInPieceFiles(dir.folder(), dir.folder(), order, {}, &stepReport).ok());
        const Bytes edited = ReadFileBytes(dir / kPiece);
        Bytes container;
        ASSERT_TRUE(PackContainer(edited, order, container).ok());
        // Without these counts the comparison could pass emptily: had the steps replaced nothing,
        // a pipeline that changed nothing would match too.
        ASSERT_EQ(stepReport.nReplaced, 2u);
        ASSERT_EQ(stepReport.nRefused, 1u);
        ASSERT_EQ(stepReport.nWithoutSheet, 2u);
        ASSERT_GT(container.size(), 2048u + 4 * 128);

        for (unsigned threads : {1u, 2u, 3u}) {
            SCOPED_TRACE(threads);
            // A fresh piece for each thread count, because the run writes into m_pData. Order and
            // data must be set before the listing, which reads both.
            PieceTextures piece;
            piece.m_order = order;
            piece.m_strName = kPiece;
            piece.m_pData = fixture.bytes;
            ASSERT_TRUE(ListPieceTextures(piece).ok());
            PiecePipelineOptions options;
            options.glyphs = Glyphs(threads);
            PiecePipelineResult result;
            Status s = RunPiecePipeline(options, list, GAME_SHEET_GEOMETRY, &piece, order, result);
            ASSERT_TRUE(s.ok()) << s.message();
            EXPECT_TRUE(piece.m_pData == edited);
            EXPECT_TRUE(result.container == container);
            EXPECT_EQ(result.textures.nReplaced, 2u);
            EXPECT_EQ(result.textures.nRefused, 1u);
            EXPECT_EQ(result.textures.nWithoutSheet, 2u);
            EXPECT_EQ(result.coverage.nSheets, 3u);
        }
    }
}

TEST(FontPiecePipeline, FailuresSayWhichPartOfTheWorkMetThem) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const Bytes list = ThreeSheetList();
    ASSERT_FALSE(list.empty());
    const ArchiveByteOrder order = ArchiveByteOrder::Little();
    const FixturePiece fixture = Piece(order);
    TempDir work;
    WriteScript(work / "fail.sh", "exit 1");
    // A regular file where a folder is wanted: work/file/sheets/ cannot be created below it, so
    // that case fails while drawing.
    WriteFileBytes(work / "file", Bytes(3, 1));

    struct Case {
        const char* name;
        bool bPiece;
        std::string strConverter;
        std::string strSheetFolder;
        bool bOk;
        PipelineStage stage;
        // Numbers start at 1, and the offending texture must come last because the expected
        // message is built from back(). In {1, 3} texture 1 gets its sheet and may stay packed;
        // texture 3 is the one named.
        std::vector<std::uint32_t> leftPacked;  // textures whose pixel data were not unpacked
    };
    const Case cases[] = {
        {"sheets only", false, "", "", true, PipelineStage::kDraw, {}},
        {"converter fails", true, work / "fail.sh", "", false, PipelineStage::kTextures, {}},
        {"sheet folder inside a file",
         true,
         "",
         work / "file/sheets/",
         false,
         PipelineStage::kDraw,
         {}},
        // The third texture refuses its sheet and the fourth has none: their
        // packed bytes would go into the container unread.
        {"refused texture left packed", true, "", "", false, PipelineStage::kTextures, {1, 3}},
        {"texture without sheet left packed", true, "", "", false, PipelineStage::kTextures, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceTextures piece;
        piece.m_order = order;
        piece.m_strName = kPiece;
        piece.m_pData = fixture.bytes;
        ASSERT_TRUE(ListPieceTextures(piece).ok());
        // Only the mark is set by hand; the fixture's pixel data are all present. The pipeline
        // goes by this list, so that is enough to make it refuse.
        piece.m_anTexturesLeftPacked = c.leftPacked;
        PiecePipelineOptions options;
        options.glyphs = Glyphs(2);
        options.textures.strConverterPath = c.strConverter;
        options.textures.strWorkFolder = work.folder();
        options.strSheetFolder = c.strSheetFolder;
        PiecePipelineResult result;
        Status s = RunPiecePipeline(options, list, GAME_SHEET_GEOMETRY, c.bPiece ? &piece : nullptr,
                                    order, result);
        EXPECT_EQ(s.ok(), c.bOk) << s.message();
        // Holds for success too: without a piece there is nothing to pack, and a failed run must
        // not hand out a container.
        EXPECT_TRUE(result.container.empty());
        if (!c.bOk) {
            EXPECT_EQ(result.failedStage, c.stage);
            if (!c.leftPacked.empty()) {
                EXPECT_EQ(s.message(), std::string(kPiece) + "：第" +
                                           std::to_string(c.leftPacked.back()) +
                                           "个纹理没有换上字形表，它的原数据没有解开");
            }
        } else {
            EXPECT_EQ(result.coverage.nSheets, 3u);
            EXPECT_TRUE(piece.m_pData == fixture.bytes);
        }
    }
}

namespace {

// The pixel data of texture n of a listed piece.
Bytes TextureBytes(const PieceTextures& piece, std::uint32_t n) {
    // n starts at 1 and must not exceed the listed count, since the offset is looked up unchecked.
    // A record whose layout cannot be read gives empty Bytes.
    TextureRecord record;
    if (!GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n - 1], piece.m_order, record)
             .ok())
        return Bytes();
    const auto begin = piece.m_pData.begin() + std::ptrdiff_t(record.DataOffset());
    return Bytes(begin, begin + std::ptrdiff_t(TextureDataSize(record)));
}

}  // namespace

// Finer grey levels reach the DXT5 texture; the DXT1 texture keeps one bit
// of alpha and comes out byte for byte as with five levels, and the report
// counts it.
TEST(FontPiecePipeline, GreyLevelsChangeNothingInDxt1Textures) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const Bytes list = ThreeSheetList();
    ASSERT_FALSE(list.empty());
    const ArchiveByteOrder order(false);
    const FixturePiece fixture = Piece(order);
    // Keeps every result until the last loop compares it with the one for 5 levels. References
    // into a std::map stay valid while entries are added, so piece may refer into it.
    std::map<int, PieceTextures> pieces;
    for (int levels : {5, 17, 65}) {
        SCOPED_TRACE(levels);
        PieceTextures& piece = pieces[levels];
        piece.m_order = order;
        piece.m_strName = kPiece;
        piece.m_pData = fixture.bytes;
        ASSERT_TRUE(ListPieceTextures(piece).ok());
        ASSERT_TRUE(TextureIsDxt1(piece, 2));
        ASSERT_FALSE(TextureIsDxt1(piece, 1));
        PiecePipelineOptions options;
        options.glyphs = Glyphs(2);
        options.glyphs.fit.nGreyLevels = levels;
        PiecePipelineResult result;
        Status s = RunPiecePipeline(options, list, GAME_SHEET_GEOMETRY, &piece, order, result);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(result.textures.nReplaced, 2u);
        EXPECT_EQ(result.textures.nOneBitAlpha, 1u);
    }
    for (int levels : {17, 65}) {
        SCOPED_TRACE(levels);
        EXPECT_TRUE(TextureBytes(pieces[levels], 2) == TextureBytes(pieces[5], 2));
        // Shows that the setting took effect: if the grey levels were ignored, the equality for
        // texture 2 would hold just as well.
        EXPECT_FALSE(TextureBytes(pieces[levels], 1) == TextureBytes(pieces[5], 1));
    }
}
