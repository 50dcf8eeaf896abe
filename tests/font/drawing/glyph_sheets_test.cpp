// The glyph rasteriser on real faces: list reading, sheet files, cell
// geometry, coverage levels, the switch to square sheets, fallback faces and
// parallel drawing.
#include "font/drawing/glyph_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/glyph_blit.h"
#include "font/drawing/sheet_bitmap.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

// One sheet file is 54 header bytes, 2048 * 256 * 4 = 2097152 pixel bytes and 2 trailing bytes,
// 2097208 in all.
constexpr std::uint32_t kSheetBytes2048 = 2097208;
constexpr char16_t kFullwidthMacron = 0xFFE3;  // missing from AR PL UKai, present in WenQuanYi

// Builds a list in the one form the reader accepts: the bytes FF FE, then each UTF-16 unit with
// its low byte first, so u'中' (0x4E2D) becomes 2D 4E. An empty string gives a list of the mark
// alone.
Bytes ListOf(const std::u16string& units) {
    Bytes list = {0xFF, 0xFE};
    for (char16_t u : units) {
        list.push_back(std::uint8_t(u));
        list.push_back(std::uint8_t(u >> 8));
    }
    return list;
}

// Options with only the face name set. Tests that need a lacking character rely on this face,
// since it has no kFullwidthMacron.
GlyphRenderOptions Kai() {
    GlyphRenderOptions options;
    options.strFaceName = "AR PL UKai TW";
    return options;
}

// Draws a list into the directory with the game's own geometry, changing only the outline format.
// The status comes back unchecked because many callers expect a refusal, and an earlier report can
// be passed in again.
Status Render(const GlyphRenderOptions& options, ByteSpan list, const TempDir& dir,
              GlyphCoverageReport& report, std::int32_t format = GGO_GRAY2_BITMAP) {
    SheetGeometry geometry = GAME_SHEET_GEOMETRY;
    geometry.nOutlineFormat = format;
    return RenderGlyphSheetsFromList(options, list, geometry, dir.path(), report);
}

// A sheet file read back: its size from the header and its pixels.
struct Sheet {
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    // Holds the whole file, header included, which is why pixel offsets start at
    // SHEET_BMP_HEADER_SIZE.
    Bytes file;

    // Rows are stored top to bottom with four bytes per pixel and no padding between rows, so y
    // counts down from the top edge. Nothing checks the range: x and y must lie inside the sheet.
    const std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) const {
        return file.data() + SHEET_BMP_HEADER_SIZE + (std::size_t(y) * nWidth + x) * 4;
    }
    std::uint8_t Alpha(std::uint32_t x, std::uint32_t y) const { return Pixel(x, y)[3]; }
    // Any non-zero byte counts, not just alpha. A clear pixel inside a glyph's box is written as
    // white with alpha 0 and is therefore touched, so boxes measured with this cover the glyph's
    // whole black box and not only its ink.
    bool Touched(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = Pixel(x, y);
        return p[0] | p[1] | p[2] | p[3];
    }
};

// Sheet numbers start at 1, as in the file names. The size check at the end records a failure but
// does not stop the test, so the sheet is returned even when its file has the wrong length.
Sheet ReadSheet(const TempDir& dir, std::uint32_t number) {
    Sheet sheet;
    sheet.file = ReadFileBytes(dir.path() / SheetFileName(number));
    if (sheet.file.size() >= SHEET_BMP_HEADER_SIZE) {
        sheet.nWidth = LoadLE32(sheet.file.data() + 18);
        // The header stores the height as a negative number to mark rows running top to bottom.
        // The bytes are read as signed and negated, so 0xFFFFFF00 is -256 and gives 256.
        sheet.nHeight = std::uint32_t(-std::int32_t(LoadLE32(sheet.file.data() + 22)));
    }
    EXPECT_EQ(sheet.file.size(), SheetBitmapFileSize(sheet.nWidth, sheet.nHeight));
    return sheet;
}

// Counts every entry in the directory, whatever its name, so a refused run that leaves any file
// behind is noticed.
std::size_t FileCount(const TempDir& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++count;
    return count;
}

// The bounding box of every written pixel inside a region of a sheet.
struct Box {
    // Half-open box: x1 and y1 lie one past the last touched pixel, so x1 - x0 is the width. The
    // lower corner starts at UINT32_MAX so that the first touched pixel replaces it through
    // std::min, which also makes x0 alone enough to tell an empty box.
    std::uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;
    bool empty() const { return x0 == UINT32_MAX; }
};

// Scans the region up to but not including right and bottom. The result is in sheet coordinates,
// not relative to the region: a single pixel at x = 35 in the cell from 32 to 64 gives x0 = 35 and
// x1 = 36.
Box TouchedBox(const Sheet& sheet, std::uint32_t left, std::uint32_t top, std::uint32_t right,
               std::uint32_t bottom) {
    Box box;
    for (std::uint32_t y = top; y < bottom; ++y)
        for (std::uint32_t x = left; x < right; ++x) {
            if (!sheet.Touched(x, y)) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    return box;
}

TEST(SheetBitmap, HeaderOfAJobSheet) {
    TempDir dir;
    Bytes pixels(2048 * 256 * 4, 0);
    ASSERT_TRUE(WriteSheetBitmap(pixels, 2048, 256, dir / "s.bmp").ok());
    Bytes file = ReadFileBytes(dir / "s.bmp");
    ASSERT_EQ(file.size(), kSheetBytes2048);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    struct Field {
        std::size_t nOffset;
        std::size_t nSize;
        std::uint32_t nValue;
    };
    // Offset, size and expected value of each field. The height is negative for rows running
    // downwards, and the image size at offset 34 counts the two trailing bytes as well: 2097152 +
    // 2 = 2097154.
    const Field fields[] = {
        {2, 4, kSheetBytes2048},
        {6, 4, 0},
        {10, 4, 54},
        {14, 4, 40},
        {18, 4, 2048},
        {22, 4, std::uint32_t(-256)},
        {26, 2, 1},
        {28, 2, 32},
        {30, 4, 0},
        {34, 4, 2097154},
        {38, 4, 2834},
        {42, 4, 2834},
        {46, 4, 0},
        {50, 4, 0},
    };
    for (const Field& f : fields) {
        std::uint32_t value =
            f.nSize == 4 ? LoadLE32(&file[f.nOffset]) : LoadLE16(&file[f.nOffset]);
        EXPECT_EQ(value, f.nValue) << "offset " << f.nOffset;
    }
    // These two bytes follow the last pixel. They are part of the file size, so they must be
    // written even though they hold only zeros.
    EXPECT_EQ(file[file.size() - 2], 0);
    EXPECT_EQ(file[file.size() - 1], 0);
}

TEST(SheetBitmap, RefusesTooFewPixels) {
    TempDir dir;
    // A 2 x 2 sheet needs 2 * 2 * 4 = 16 bytes, so 15 is one byte short.
    Bytes pixels(15, 0);
    EXPECT_FALSE(WriteSheetBitmap(pixels, 2, 2, dir / "s.bmp").ok());
}

// The test is not skipped when the test faces are absent. On such a host the expected messages
// appear only if the list is judged before the face is looked up.
TEST(CharacterList, RefusedLists) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // One unit over the limit. The exact limit is accepted, as ReadsUnitsAndIgnoresAHalfUnit
    // checks, so the two tests together fix the boundary.
    Bytes tooLong = ListOf(std::u16string(MAX_LIST_UNITS + 1, u'A'));
    const Case cases[] = {
        {"big-endian mark", {0xFE, 0xFF, 0x00, 0x41}, "字库txt不是Unicode格式！"},
        {"no mark", {0x41, 0x00, 0x42, 0x00}, "字库txt不是Unicode格式！"},
        {"empty file", {}, "字库txt不是Unicode格式！"},
        {"one byte", {0xFF}, "字库txt不是Unicode格式！"},
        {"over 32768 units", tooLong, "字库txt超过32768个字符！"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        GlyphCoverageReport report;
        Status s = Render(Kai(), c.bytes, dir, report);
        EXPECT_EQ(s.message(), c.message) << c.name;
        EXPECT_EQ(FileCount(dir), 0u) << c.name;
    }
}

TEST(CharacterList, ReadsUnitsAndIgnoresAHalfUnit) {
    std::vector<char16_t> units;
    // The last byte, 0x42, has no partner and is dropped without an error.
    ASSERT_TRUE(ReadCharacterList(Bytes{0xFF, 0xFE, 0x41, 0x00, 0x2D, 0x4E, 0x42}, units).ok());
    EXPECT_EQ(units, (std::vector<char16_t>{u'A', u'中'}));
    // The same vector still holds two units from the first call. A size of exactly MAX_LIST_UNITS
    // afterwards shows that reading replaces the contents and does not append.
    ASSERT_TRUE(ReadCharacterList(ListOf(std::u16string(MAX_LIST_UNITS, u' ')), units).ok());
    EXPECT_EQ(units.size(), MAX_LIST_UNITS);
}

// A list with no units is not an error: it still yields sheet 1 at full size, with every pixel
// byte zero.
TEST(Rasteriser, OnlyTheMarkWritesOneEmptySheet) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    GlyphCoverageReport report;
    ASSERT_TRUE(Render(Kai(), ListOf(u""), dir, report).ok());
    EXPECT_EQ(FileCount(dir), 1u);
    Sheet sheet = ReadSheet(dir, 1);
    EXPECT_EQ(sheet.nWidth, 2048u);
    EXPECT_EQ(sheet.nHeight, 256u);
    // Must stop the test on a wrong size, because the scan below starts SHEET_BMP_HEADER_SIZE
    // bytes into the file and would run outside a shorter one.
    ASSERT_EQ(sheet.file.size(), kSheetBytes2048);
    EXPECT_TRUE(std::all_of(sheet.file.begin() + SHEET_BMP_HEADER_SIZE, sheet.file.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

// An unsupported format has to be refused before any sheet is created. As this test also runs
// without the test faces, the format must be checked before the face is needed.
TEST(Rasteriser, UnknownOutlineFormatWritesNothing) {
    for (std::int32_t format : {0, 2, 5, 6}) {
        TempDir dir;
        GlyphCoverageReport report;
        Status s = Render(Kai(), ListOf(u"中"), dir, report, format);
        EXPECT_EQ(s.message(), "未知的格式！") << format;
        EXPECT_EQ(FileCount(dir), 0u);
    }
}

TEST(Rasteriser, RefusesGeometryWithoutAColumn) {
    TempDir dir;
    GlyphCoverageReport report;
    Bytes list = ListOf(u"中");
    // Each entry leaves no room for a cell: a width of 31 holds 31 / 32 = 0 columns, a cell size
    // of 0 cannot divide the sheet at all, and a height of 0 has no rows.
    const SheetGeometry refused[] = {
        {31, 256, 0, 32, GGO_GRAY2_BITMAP},
        {2048, 256, 0, 0, GGO_GRAY2_BITMAP},
        {2048, 0, 0, 32, GGO_GRAY2_BITMAP},
    };
    for (const SheetGeometry& geometry : refused)
        EXPECT_EQ(RenderGlyphSheetsFromList(Kai(), list, geometry, dir.path(), report).kind(),
                  ErrorKind::kRefused);
    EXPECT_EQ(FileCount(dir), 0u);
}

TEST(Rasteriser, Position65LiesInItsCell) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    GlyphCoverageReport report;
    // A 2048-pixel row holds 64 cells of 32 pixels, so position 65 is row 1, column 1, covering 32
    // to 64 both ways. The spaces before it write nothing, so the box of the whole sheet is the
    // box of this one glyph.
    std::u16string units(65, u' ');
    units += u'國';
    ASSERT_TRUE(Render(Kai(), ListOf(units), dir, report).ok());
    Sheet sheet = ReadSheet(dir, 1);
    Box all = TouchedBox(sheet, 0, 0, 2048, 256);
    ASSERT_FALSE(all.empty());
    EXPECT_GE(all.x0, 32u);
    EXPECT_GE(all.y0, 32u);
    EXPECT_LE(all.x1, 64u);
    EXPECT_LE(all.y1, 64u);
    EXPECT_GT(all.x1 - all.x0, 16u);             // a whole character, not a speck
    EXPECT_EQ(report.aFaces[0].nPositions, 1u);  // spaces are not drawn and not lacking
    EXPECT_EQ(report.nChosenLacks, 0u);
}

TEST(Rasteriser, BaselineOffsetMovesGlyphsDown) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // The leading space puts the glyph in cell 1, whose pixels start at x = 32.
    std::u16string units = u" 國";
    TempDir plain, lowered;
    GlyphCoverageReport report;
    GlyphRenderOptions options = Kai();
    ASSERT_TRUE(Render(options, ListOf(units), plain, report).ok());
    options.fit.nBaselineOffset = 3;
    ASSERT_TRUE(Render(options, ListOf(units), lowered, report).ok());
    // The region is two cells high so that a glyph pushed past its cell's lower edge is still
    // measured. With only two units in the list, the second row has no glyph of its own.
    Box a = TouchedBox(ReadSheet(plain, 1), 32, 0, 64, 64);
    Box b = TouchedBox(ReadSheet(lowered, 1), 32, 0, 64, 64);
    EXPECT_EQ(b.y0, a.y0 + 3);
    EXPECT_EQ(b.x0, a.x0);
}

TEST(Rasteriser, CoverageLevelsOfEachFormat) {
    TK_SKIP_WITHOUT_TEST_FACES();
    struct Case {
        std::int32_t format;
        std::set<std::uint8_t> allowed;
        std::uint8_t full;
    };
    // The gray format has five levels in steps of 63, so full coverage is 4 * 63 = 252 and never
    // 255. The one-bit format knows only 0 and 255.
    const Case cases[] = {
        {GGO_GRAY2_BITMAP, {0, 63, 126, 189, 252}, 252},
        {GGO_BITMAP, {0, 255}, 255},
    };
    std::u16string units = u"永國麵體鬱龍書畫中文字型ABCxyz";
    for (const Case& c : cases) {
        TempDir dir;
        GlyphCoverageReport report;
        ASSERT_TRUE(Render(Kai(), ListOf(units), dir, report, c.format).ok());
        Sheet sheet = ReadSheet(dir, 1);
        std::set<std::uint8_t> seen;
        bool clearBoxPixel = false;
        // The 18 characters fill 18 * 32 = 576 pixels of the first row of cells, so scanning 32
        // rows sees all of them.
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 32 * units.size(); ++x) {
                const std::uint8_t* p = sheet.Pixel(x, y);
                // A pixel is either untouched or white with the coverage as alpha.
                bool untouched = !(p[0] | p[1] | p[2] | p[3]);
                EXPECT_TRUE(untouched || (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF));
                clearBoxPixel |= p[0] == 0xFF && p[3] == 0;
                seen.insert(p[3]);
            }
        EXPECT_TRUE(std::includes(c.allowed.begin(), c.allowed.end(), seen.begin(), seen.end()))
            << "format " << c.format;
        EXPECT_TRUE(seen.count(c.full)) << "format " << c.format;
        if (c.format == GGO_GRAY2_BITMAP) {
            // At least four of the five levels must occur; a glyph drawn in black and white only
            // would pass the subset check above but fail here.
            EXPECT_GE(seen.size(), 4u);
        }
        // The whole black box is written: clear pixels inside it become white with alpha 0.
        EXPECT_TRUE(clearBoxPixel) << "format " << c.format;
    }
}

TEST(Rasteriser, SquareSheetsFromIndex29) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::uint32_t first = FIRST_SQUARE_SHEET_INDEX * GLYPHS_PER_SHEET;  // 14848
    ASSERT_EQ(first, 14848u);
    // 14848 is 29 * 512. Every sheet takes 512 positions, but a square one of 512 x 512 pixels
    // shows just 16 * 16 = 256 cells. The 257 extra units reach position 256 of sheet 30, the
    // first whose row (256 / 16 = 16, y = 512) falls off the sheet.
    std::u16string units(first + 257, u' ');
    units[first - 1] = u'國';    // last cell of sheet 29: row 7, column 63 of 2048 x 256
    units[first] = u'國';        // sheet 30, cell (0, 0)
    units[first + 16] = u'國';   // 16 columns: second row
    units[first + 256] = u'國';  // row 16 lies below the 512-pixel sheet
    TempDir dir;
    GlyphCoverageReport report;
    ASSERT_TRUE(Render(Kai(), ListOf(units), dir, report).ok());
    EXPECT_EQ(report.nSheets, 30u);
    Sheet last2048 = ReadSheet(dir, 29);
    EXPECT_EQ(last2048.nWidth, 2048u);
    EXPECT_FALSE(TouchedBox(last2048, 63 * 32, 7 * 32, 2048, 256).empty());
    Sheet square = ReadSheet(dir, 30);
    ASSERT_EQ(square.nWidth, 512u);
    ASSERT_EQ(square.nHeight, 512u);
    Box all = TouchedBox(square, 0, 0, 512, 512);
    Box first0 = TouchedBox(square, 0, 0, 32, 32);
    Box second = TouchedBox(square, 0, 32, 32, 64);
    EXPECT_FALSE(first0.empty());
    EXPECT_FALSE(second.empty());
    // Both visible glyphs are the same character in column 0, so they end at the same x. A wider
    // box would mean the sheet was still laid out with 64 columns, which would put position 16
    // beside position 0.
    EXPECT_EQ(all.x1, first0.x1);  // nothing in column 1 or beyond
    EXPECT_LE(all.y1, 64u);        // nothing from the cell below the bottom edge
}

TEST(Rasteriser, FallbackDrawsWhatTheFaceLacks) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::u16string units = {u'國', kFullwidthMacron};
    struct Case {
        const char* name;
        bool fallback;
        const char* family;
        std::size_t faces;
        std::uint32_t empty;
    };
    const Case cases[] = {
        {"fontconfig's choice", true, "", 2, 0},
        {"named family", true, "WenQuanYi Zen Hei", 2, 0},
        {"no fallback", false, "", 1, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        GlyphCoverageReport report;
        GlyphRenderOptions options = Kai();
        options.bFallback = c.fallback;
        options.strFallbackFamily = c.family;
        ASSERT_TRUE(Render(options, ListOf(units), dir, report).ok()) << c.name;
        EXPECT_EQ(report.nChosenLacks, 1u) << c.name;
        EXPECT_EQ(report.nEmpty, c.empty) << c.name;
        // Must stop the test on a mismatch, since aFaces[0] and aFaces[1] are read below.
        ASSERT_EQ(report.aFaces.size(), c.faces) << c.name;
        EXPECT_EQ(report.aFaces[0].nPositions, 1u) << c.name;
        if (c.faces == 2) {
            EXPECT_EQ(report.aFaces[1].nPositions, 1u) << c.name;
        }
        if (*c.family) {
            EXPECT_EQ(report.aFaces[1].face.strFamily, c.family);
        }
        if (c.empty) {
            EXPECT_EQ(report.aEmptyUnits, std::vector<char16_t>{kFullwidthMacron});
        }
        Box cell = TouchedBox(ReadSheet(dir, 1), 32, 0, 64, 32);
        EXPECT_EQ(cell.empty(), c.empty == 1) << c.name;
    }
}

TEST(Rasteriser, UnknownFaceIsRefused) {
    TempDir dir;
    GlyphCoverageReport report;
    GlyphRenderOptions options;
    options.strFaceName = "No Such Face Anywhere";
    Status s = Render(options, ListOf(u"國"), dir, report);
    // The name is a value of the message, kept apart from its words.
    EXPECT_EQ(s.message(), "找不到字体：" + KeptValue("No Such Face Anywhere"));
    EXPECT_EQ(FileCount(dir), 0u);
    // A named fallback family must exist as well.
    options.strFaceName = "AR PL UKai TW";
    options.strFallbackFamily = "No Such Face Anywhere";
    EXPECT_FALSE(Render(options, ListOf({u'國', kFullwidthMacron}), dir, report).ok());
}

TEST(Rasteriser, ParallelOutputEqualsOneThread) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    ASSERT_TRUE(list.has_value());
    // Sheets 2 to 5 of the job's list: Han characters and symbols.
    std::size_t units = 5 * GLYPHS_PER_SHEET;
    // Takes the mark and the first 5 * 512 = 2560 units, 2 + 5120 = 5122 bytes, which fills
    // exactly five sheets. The embedded list must be at least that long.
    Bytes part(list->begin(), list->begin() + 2 + 2 * units);
    TempDir one, many;
    GlyphCoverageReport reportOne, reportMany;
    GlyphRenderOptions options = Kai();
    options.nThreads = 1;
    ASSERT_TRUE(Render(options, part, one, reportOne).ok());
    options.nThreads = 4;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> progress;
    // Appends to a plain vector without a lock, so with four threads this depends on progress
    // calls not overlapping. The checks at the end also need them in order, (1, 5) to (5, 5),
    // whichever thread finishes first.
    options.onProgress = [&](std::uint32_t done, std::uint32_t total) {
        progress.emplace_back(done, total);
    };
    ASSERT_TRUE(Render(options, part, many, reportMany).ok());
    for (std::uint32_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(ReadFileBytes(one.path() / SheetFileName(n)),
                  ReadFileBytes(many.path() / SheetFileName(n)))
            << "sheet " << n;
    }
    EXPECT_EQ(reportOne.aFaces[0].nPositions, reportMany.aFaces[0].nPositions);
    ASSERT_EQ(progress.size(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(progress[i], std::make_pair(i + 1, 5u));
}

TEST(Rasteriser, FontFileWithFaceIndex) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    GlyphCoverageReport report;
    GlyphRenderOptions options;
    // The file of a collection, and a face in it other than its first.
    FaceLocation kai;
#ifdef _WIN32
    // GDI finds installed faces by family alone: the file is the host's
    // (Wine gives the host's root as Z:), registered by the glyph source.
    kai.strFile = "Z:\\usr\\share\\fonts\\truetype\\arphic\\ukai.ttc";
    kai.nIndex = 2;
    std::error_code ec;
    if (!std::filesystem::exists(kai.strFile, ec))
        GTEST_SKIP() << "the host has no " << kai.strFile;
#else
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, kai));
#endif
    // With index 0 the test could not tell a respected index from an ignored one.
    ASSERT_GT(kai.nIndex, 0);
    // No family name is set here: the file and index alone must select the face, and the report's
    // family name proves which one was drawn.
    options.strFontFile = kai.strFile;
    options.nFaceIndex = kai.nIndex;
    ASSERT_TRUE(Render(options, ListOf(u"國"), dir, report).ok());
    EXPECT_EQ(report.aFaces[0].face.strFamily, kFaceUKaiTW);
    // An index past the faces of the collection must fail, not fall back to another face.
    options.nFaceIndex = 9;
    EXPECT_FALSE(Render(options, ListOf(u"國"), dir, report).ok());
    options.strFontFile = (dir.path() / "missing.ttf").string();
    EXPECT_FALSE(Render(options, ListOf(u"國"), dir, report).ok());
}

// Glyph placement with made-up images: overlapping boxes and sheet edges.
struct FakeGlyph {
    // Owns the bytes that image.pTopRow points into. A copied FakeGlyph would still point at the
    // original's buffer, so the tests use each one in place.
    std::vector<std::uint8_t> aBytes;
    GlyphImage image;

    // Makes a box of uniform coverage, one byte per pixel, with the pitch equal to the width. The
    // top value counts rows from the baseline up to the first row: with the baseline at 2 and a
    // top of 2, drawing starts in row 0.
    FakeGlyph(std::uint32_t width, std::uint32_t height, std::uint8_t coverage, int left, int top) {
        aBytes.assign(std::size_t(width) * height, coverage);
        image.pTopRow = aBytes.data();
        image.nPitch = width;
        image.nWidth = width;
        image.nHeight = height;
        image.nLeft = left;
        image.nTop = top;
    }
};

TEST(GlyphBlit, LaterBoxReplacesEarlierIncludingClearPixels) {
    std::vector<std::uint8_t> pixels(8 * 4 * 4, 0);
    CoverageLevels levels = LevelsFor(GGO_GRAY2_BITMAP);
    // On row 0 the ink covers x 0 to 3 and the clear box x 2 to 5. Drawn second, the clear box
    // wipes the alpha at 2 and 3 because pixels are replaced, not blended, leaving 252 only at 0
    // and 1.
    FakeGlyph ink(4, 2, 255, 0, 2), clear(4, 2, 0, 2, 2);
    BlitGlyph(ink.image, levels, pixels.data(), 8, 4, 0, 2);
    BlitGlyph(clear.image, levels, pixels.data(), 8, 4, 0, 2);
    const std::uint8_t expectedAlpha[8] = {252, 252, 0, 0, 0, 0, 0, 0};
    for (std::uint32_t x = 0; x < 8; ++x) {
        const std::uint8_t* p = &pixels[x * 4];
        EXPECT_EQ(p[3], expectedAlpha[x]) << x;
        EXPECT_EQ(p[0], x < 6 ? 0xFF : 0x00) << x;  // clear box pixels are white, not untouched
    }
}

TEST(GlyphBlit, EdgesDropOnlyWhatLiesOffTheSheet) {
    CoverageLevels levels = LevelsFor(GGO_GRAY2_BITMAP);
    struct Case {
        const char* name;
        int left, top;
        std::int64_t penX, baselineY;
        std::size_t touched;
    };
    // A 2 x 2 glyph on a 4 x 4 sheet, with the number of pixels that survive. The first row is
    // baselineY - top: 2 - 3 = -1 loses one row, while 0 - (-1) = 1 keeps both. At pen x 3 only
    // column 3 remains, so 2 of 4 pixels are drawn.
    const Case cases[] = {
        {"inside", 0, 2, 0, 2, 4},
        {"above the top edge", 0, 3, 0, 2, 2},   // one of two rows above row 0
        {"below the baseline", 0, -1, 0, 0, 4},  // origin y negative: drawn in full
        {"left of the sheet", -1, 2, 0, 2, 2},
        {"right of the sheet", 0, 2, 3, 2, 2},
        {"wholly off", 0, 2, 9, 2, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels(4 * 4 * 4, 0);
        FakeGlyph glyph(2, 2, 128, c.left, c.top);
        BlitGlyph(glyph.image, levels, pixels.data(), 4, 4, c.penX, c.baselineY);
        std::size_t touched = 0;
        // Counts by the first colour byte, which is 0xFF for every written pixel whatever its
        // alpha.
        for (std::size_t i = 0; i < pixels.size(); i += 4) touched += pixels[i] == 0xFF;
        EXPECT_EQ(touched, c.touched) << c.name;
    }
}

TEST(GlyphBlit, FiveLevelsByNearestCoverage) {
    CoverageLevels levels = LevelsFor(GGO_GRAY2_BITMAP);
    // Pairs on either side of each switch. Levels change at 32, 96, 160 and 224, halfway between
    // multiples of 64, so 95 still gives 63 and 96 gives 126.
    const std::pair<int, int> cases[] = {{0, 0},     {31, 0},    {32, 63},   {95, 63},
                                         {96, 126},  {159, 126}, {160, 189}, {223, 189},
                                         {224, 252}, {255, 252}};
    for (auto [coverage, alpha] : cases) EXPECT_EQ(levels.aGray[coverage], alpha) << coverage;
    // A set bit of a one-bit image counts as full coverage, so it takes the top level of the
    // requested format: 252 for gray, 255 for one-bit.
    EXPECT_EQ(levels.nMonoOn, 252);
    EXPECT_EQ(LevelsFor(GGO_BITMAP).nMonoOn, 255);
}

TEST(GlyphBlit, OneBitImagesMostSignificantBitFirst) {
    // 0xA0 is 1010 0000 and 0x40 is 0100 0000. The width of 3 uses just the top three bits of each
    // byte; the rest is padding, and the pitch of 1 moves to the next row's byte.
    std::uint8_t rows[2] = {0xA0, 0x40};  // 1 0 1 / 0 1 0
    GlyphImage image;
    image.pTopRow = rows;
    image.nPitch = 1;
    image.nWidth = 3;
    image.nHeight = 2;
    image.nTop = 2;
    image.bMono = true;
    std::vector<std::uint8_t> pixels(3 * 2 * 4, 0);
    BlitGlyph(image, LevelsFor(GGO_BITMAP), pixels.data(), 3, 2, 0, 2);
    const std::uint8_t expected[6] = {255, 0, 255, 0, 255, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i * 4 + 3], expected[i]) << i;
}

}  // namespace
