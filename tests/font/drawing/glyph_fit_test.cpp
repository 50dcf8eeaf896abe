// Fitting faces into the game's fixed cells: the grid never follows the
// face size, no glyph reaches out of its own cell whatever the settings,
// centring, range checks and the fit report.
#include "font/drawing/glyph_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_bitmap.h"

namespace {

// Renders short character lists into sheet files in a temporary directory, reads the files back
// and measures the pixels, so the tests judge the sheets as written rather than values inside the
// renderer. ListOf builds the list bytes, Face the options, SheetFile parses the bitmap and InkOf
// finds the box of the ink in a square of it. Read has to succeed before the pixel accessors are
// used. The range, pen placement and tally tests call their functions directly and compare with
// numbers worked out by hand.
constexpr const char* kFaces[] = {"AR PL UKai TW", "AR PL UMing TW", "WenQuanYi Zen Hei"};

// Encodes the units as UTF-16 little-endian behind a byte order mark: 國, U+570B, becomes 0B 57
// after FF FE. An empty string still gives the two mark bytes.
Bytes ListOf(const std::u16string& units) {
    Bytes list = {0xFF, 0xFE};
    for (char16_t u : units) {
        list.push_back(std::uint8_t(u));
        list.push_back(std::uint8_t(u >> 8));
    }
    return list;
}

// Options for one face by name, drawn on a single thread. Only four members of the fit are given,
// so the rest, such as ePunctuation, keep their defaults until a test sets them afterwards.
GlyphRenderOptions Face(const char* name, int size = DEFAULT_FACE_SIZE, int offset = 0,
                        GlyphPlacement placement = DEFAULT_PLACEMENT, bool bold = false) {
    GlyphRenderOptions options;
    options.strFaceName = name;
    options.fit = GlyphFit{size, offset, placement, bold};
    options.nThreads = 1;
    return options;
}

struct SheetFile {
    std::uint32_t nWidth = 0, nHeight = 0;
    Bytes file;
    // Loads a sheet and checks that its length is exactly what its own width and height call for.
    // The length test against the header size comes first because the two loads below read at
    // fixed offsets inside it.
    bool Read(const std::filesystem::path& path) {
        file = ReadFileBytes(path);
        if (file.size() < SHEET_BMP_HEADER_SIZE) return false;
        nWidth = LoadLE32(file.data() + 18);
        // The height is stored negative, which in a bitmap means the top row comes first: -256
        // reads as 256. That is why Touched and Alpha can index by y without flipping it. Rows
        // need no padding, since 4-byte pixels already end on a 4-byte boundary.
        nHeight = std::uint32_t(-std::int32_t(LoadLE32(file.data() + 22)));
        return file.size() == SheetBitmapFileSize(nWidth, nHeight);
    }
    // Any byte written: white box pixels with alpha 0 count too.
    bool Touched(std::uint32_t x, std::uint32_t y) const {
        // There is no bounds check: x and y must lie inside a sheet that Read accepted.
        const std::uint8_t* p =
            file.data() + SHEET_BMP_HEADER_SIZE + (std::size_t(y) * nWidth + x) * 4;
        return p[0] | p[1] | p[2] | p[3];
    }
    std::uint8_t Alpha(std::uint32_t x, std::uint32_t y) const {
        // Alpha is the last of a pixel's four bytes. At a width of 2048, pixel (1, 1) starts (2048
        // + 1) * 4 = 8196 bytes after the header and its alpha is at 8199.
        return file[SHEET_BMP_HEADER_SIZE + (std::size_t(y) * nWidth + x) * 4 + 3];
    }
};

// Ink (alpha above 0) of a region: box and centre.
struct Ink {
    // The box starts inside out, so the first inked pixel sets all four edges through min and max.
    // x1 and y1 are exclusive: ink in columns 2 to 29 gives x0 = 2, x1 = 30 and a centre of 16.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    bool empty() const { return x0 == INT32_MAX; }
    // Has a meaning only once empty() is false; on the starting values it would give -0.5.
    double CentreX() const { return (x0 + x1) / 2.0; }
};

// Scans a size by size square, which must lie within the sheet. The box is in sheet coordinates,
// so callers subtract the cell's origin to get a place inside the cell. Ink outside the square is
// not seen, so the box never passes the square's edges.
Ink InkOf(const SheetFile& sheet, int left, int top, int size) {
    Ink ink;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) {
            if (sheet.Alpha(std::uint32_t(x), std::uint32_t(y)) == 0) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x + 1);
            ink.y1 = std::max(ink.y1, y + 1);
        }
    return ink;
}

// A sheet is 2048 / 32 = 64 columns by 256 / 32 = 8 rows, or 512 cells.
TEST(SheetGeometry, GameValues) {
    SheetLayout layout = SheetLayout::For(GAME_SHEET_GEOMETRY);
    EXPECT_EQ(layout.Width(0), 2048u);
    EXPECT_EQ(layout.Height(0), 256u);
    EXPECT_EQ(layout.Columns(0), 64u);
    EXPECT_EQ(layout.nPitch, 32u);
    std::uint64_t x0 = 0, y0 = 0;
    // 65 = 64 + 1, so column 1 of row 1. The origin is counted within the cell's own sheet:
    // position 1023 below gives the last cell of the second sheet, with no trace of the first in
    // its y.
    layout.CellOrigin(65, x0, y0);
    EXPECT_EQ(x0, 32u);
    EXPECT_EQ(y0, 32u);
    layout.CellOrigin(512 + 64 * 7 + 63, x0, y0);  // last cell of sheet 2
    EXPECT_EQ(x0, 63u * 32);
    EXPECT_EQ(y0, 7u * 32);
    // 13824 / 512 is exactly 27, so a full last sheet must not bring an empty one after it.
    EXPECT_EQ(SheetLayout::SheetCount(13824), 27u);
}

// The grid is the game's at every face size: same sheets, same cells, the
// same character in the same place.
TEST(GlyphFit, GridUnchangedAtEveryFaceSize) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // Long enough to reach position 512 + 130, which makes a second sheet. 130 = 2 * 64 + 2 puts
    // the character at column 2, row 2 there.
    std::u16string units(512 + 131, u' ');
    units[65] = u'國';         // sheet 1, column 1, row 1
    units[512 + 130] = u'國';  // sheet 2, column 2, row 2
    for (int size : {24, 32, 40}) {
        TempDir dir;
        GlyphCoverageReport report;
        ASSERT_TRUE(RenderGlyphSheetsFromList(Face("AR PL UKai TW", size), ListOf(units),
                                              GAME_SHEET_GEOMETRY, dir.path(), report)
                        .ok())
            << size;
        EXPECT_EQ(report.nSheets, 2u) << size;
        for (std::uint32_t n : {1u, 2u}) {
            SheetFile sheet;
            ASSERT_TRUE(sheet.Read(dir.path() / SheetFileName(n))) << size;
            EXPECT_EQ(sheet.nWidth, 2048u) << size;
            EXPECT_EQ(sheet.nHeight, 256u) << size;
            // Column and row are the same number on both sheets, so one value gives both
            // coordinates of the cell.
            const int cell = n == 1 ? 1 : 2;
            Ink all = InkOf(sheet, 0, 0, 256);
            Ink inCell = InkOf(sheet, cell * 32, cell * 32, 32);
            ASSERT_FALSE(inCell.empty()) << size;
            // Nothing anywhere else on the sheet's first 256 columns.
            EXPECT_EQ(all.x0, inCell.x0) << size;
            EXPECT_EQ(all.y1, inCell.y1) << size;
            // A bigger face draws a bigger character in the same cell.
            if (size == 24) {
                EXPECT_LT(inCell.y1 - inCell.y0, 24);
            }
            if (size == 40) {
                EXPECT_GE(inCell.y1 - inCell.y0, 30);
            }
        }
    }
}

// Row 1 holds glyphs in every other cell, rows 0 and 2 stay blank: any
// pixel in a blank cell is a glyph that reached out of its own.
TEST(GlyphFit, NoPixelOutsideItsCell) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::u16string sample = u"晉給快情心理忍永龍鬱gjÅ|_，。！";
    std::u16string units(64 * 3, u' ');
    // Fills the odd columns of row 1: the first character goes to position 65, the next to 67.
    // Each glyph then has a blank cell on either side as well as above and below. A row takes at
    // most 32 characters this way.
    for (std::size_t i = 0; i < sample.size(); ++i) units[64 + 2 * i + 1] = sample[i];
    for (const char* face : kFaces)
        for (int size : {24, 32, 48, 64})
            for (int offset : {-16, 0, 16})
                for (GlyphPlacement placement :
                     {GlyphPlacement::PenAtLeft, GlyphPlacement::Centred})
                    for (bool bold : {false, true}) {
                        // Centred punctuation with bold, as drawn without.
                        const PunctuationPlacement punctuation =
                            bold ? PunctuationPlacement::Centred : PunctuationPlacement::AsDrawn;
                        std::string name = std::string(face) + " size " + std::to_string(size) +
                                           " offset " + std::to_string(offset) + " " +
                                           GlyphPlacementName(placement) + (bold ? " bold" : "") +
                                           " " + PunctuationPlacementName(punctuation);
                        TempDir dir;
                        GlyphCoverageReport report;
                        GlyphRenderOptions options = Face(face, size, offset, placement, bold);
                        options.fit.ePunctuation = punctuation;
                        ASSERT_TRUE(RenderGlyphSheetsFromList(options, ListOf(units),
                                                              GAME_SHEET_GEOMETRY, dir.path(),
                                                              report)
                                        .ok())
                            << name;
                        SheetFile sheet;
                        ASSERT_TRUE(sheet.Read(dir.path() / SheetFileName(1))) << name;
                        std::size_t stray = 0, inked = 0;
                        // 96 pixels are the three rows of 32 that the list fills.
                        for (std::uint32_t y = 0; y < 96; ++y)
                            for (std::uint32_t x = 0; x < 2048; ++x) {
                                if (!sheet.Touched(x, y)) continue;
                                // Turns a pixel back into its list position: (40, 33) is in row 1,
                                // column 1, so position 65.
                                std::uint32_t position = (y / 32) * 64 + x / 32;
                                if (units[position] == u' ') ++stray;
                                inked += sheet.Alpha(x, y) != 0;
                            }
                        EXPECT_EQ(stray, 0u) << name;
                        // Without this, a sheet left wholly blank would pass the stray check.
                        EXPECT_GT(inked, 0u) << name;
                        // The report owns up to what the cells cut off.
                        if (size == 64) {
                            EXPECT_GT(report.fit.nClipped, 0u) << name;
                        }
                        EXPECT_LE(report.fit.nClipped, report.fit.nGlyphs) << name;
                    }
}

// Bold on faces that have no bold style of their own: every glyph is drawn
// with more ink than the regular one, and stays inside its cell.
TEST(GlyphFit, BoldDrawsMoreInkInsideTheCell) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::u16string sample = u"國永龍鬱心理一";
    // Every other cell, so that ink out of a cell would land on a blank one.
    std::u16string units(64 * 3, u' ');
    for (std::size_t i = 0; i < sample.size(); ++i) units[64 + 2 * i + 1] = sample[i];
    for (const char* face : kFaces)
        for (int size : {24, 32, 40, 48}) {
            // Indexed by the bold flag: 0 is regular, 1 is bold.
            std::uint64_t ink[2] = {0, 0};
            std::vector<std::uint64_t> glyphInk[2];
            for (bool bold : {false, true}) {
                std::string name = std::string(face) + " size " + std::to_string(size) +
                                   (bold ? " bold" : " regular");
                TempDir dir;
                GlyphCoverageReport report;
                ASSERT_TRUE(RenderGlyphSheetsFromList(Face(face, size, 0, DEFAULT_PLACEMENT, bold),
                                                      ListOf(units), GAME_SHEET_GEOMETRY,
                                                      dir.path(), report)
                                .ok())
                    << name;
                SheetFile sheet;
                ASSERT_TRUE(sheet.Read(dir.path() / SheetFileName(1))) << name;
                for (std::size_t i = 0; i < sample.size(); ++i) {
                    // Evaluated from the left: for i = 3, 71 % 64 = 7, and 7 * 32 = 224 is the
                    // left edge of that cell.
                    const int left = int(64 + 2 * i + 1) % 64 * 32;
                    std::uint64_t sum = 0;
                    for (int y = 32; y < 64; ++y)
                        for (int x = left; x < left + 32; ++x)
                            sum += sheet.Alpha(std::uint32_t(x), std::uint32_t(y));
                    // Both passes push in sample order, so index i means the same character in the
                    // two vectors compared below. The sum is of alpha values, so a partly covered
                    // edge pixel counts by its share.
                    glyphInk[bold].push_back(sum);
                    ink[bold] += sum;
                }
                std::size_t stray = 0;
                for (std::uint32_t y = 0; y < 96; ++y)
                    for (std::uint32_t x = 0; x < 2048; ++x)
                        if (sheet.Touched(x, y) && units[(y / 32) * 64 + x / 32] == u' ') ++stray;
                EXPECT_EQ(stray, 0u) << name;
            }
            std::string name = std::string(face) + " size " + std::to_string(size);
            for (std::size_t i = 0; i < sample.size(); ++i)
                EXPECT_GT(glyphInk[1][i], glyphInk[0][i]) << name << " glyph " << i;
            // A pixel wider in every stroke: clearly more ink over the sample.
            EXPECT_GT(double(ink[1]), 1.1 * double(ink[0])) << name;
        }
}

// Issue case: 64 晉 over a row of ideographic spaces, baseline pushed down.
TEST(GlyphFit, LoweredBaselineLeavesTheRowBelowBlank) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::u16string units(64, u'晉');
    // The first 64 units fill row 0, so these spaces are exactly row 1, whose cells start at y =
    // 32.
    units += std::u16string(64, u'\u3000');
    for (int offset : {4, -4, 16}) {
        TempDir dir;
        GlyphCoverageReport report;
        ASSERT_TRUE(RenderGlyphSheetsFromList(Face("AR PL UKai TW", 32, offset), ListOf(units),
                                              GAME_SHEET_GEOMETRY, dir.path(), report)
                        .ok());
        SheetFile sheet;
        ASSERT_TRUE(sheet.Read(dir.path() / SheetFileName(1)));
        for (int x = 0; x < 2048; x += 32) EXPECT_TRUE(InkOf(sheet, x, 32, 32).empty()) << offset;
        // Half a cell down, the character can no longer fit, and the report must say that ink was
        // cut off.
        if (offset == 16) {
            EXPECT_GT(report.fit.nClipped, 0u);
        }
    }
}

// Face is called without a placement, so this test also relies on DEFAULT_PLACEMENT being the
// centred one.
TEST(GlyphFit, CentringPutsAnIdeographInTheMiddle) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::u16string ideographs = u"國田口中十";
    for (const char* face : kFaces) {
        for (int size : {28, 32}) {
            TempDir dir;
            GlyphCoverageReport report;
            ASSERT_TRUE(RenderGlyphSheetsFromList(Face(face, size), ListOf(ideographs),
                                                  GAME_SHEET_GEOMETRY, dir.path(), report)
                            .ok());
            SheetFile sheet;
            ASSERT_TRUE(sheet.Read(dir.path() / SheetFileName(1)));
            for (std::size_t i = 0; i < ideographs.size(); ++i) {
                Ink ink = InkOf(sheet, int(i) * 32, 0, 32);
                ASSERT_FALSE(ink.empty());
                // Taking off the cell's left edge leaves the centre within the cell: ink from 66
                // to 94 at position 2 has its centre at 80, and 80 - 64 = 16. One pixel either way
                // is allowed.
                EXPECT_NEAR(ink.CentreX() - double(i) * 32, 16.0, 1.0)
                    << face << " size " << size << " position " << i;
            }
        }
    }
}

TEST(GlyphFit, SettingsOutOfRangeAreRefused) {
    // Each entry breaks one limit for a 32-pixel cell: a size outside 8 to 64, an offset beyond 16
    // either way, or a placement that is no enumerator.
    const GlyphFit refused[] = {
        {7, 0, GlyphPlacement::Centred},    {65, 0, GlyphPlacement::Centred},
        {0, 0, GlyphPlacement::Centred},    {32, 17, GlyphPlacement::Centred},
        {32, -17, GlyphPlacement::Centred}, {32, 0, GlyphPlacement(7)},
    };
    for (const GlyphFit& fit : refused) {
        EXPECT_EQ(CheckGlyphFit(fit, 32).kind(), ErrorKind::kRefused) << fit.nFaceSize;
        TempDir dir;
        GlyphCoverageReport report;
        GlyphRenderOptions options = Face("AR PL UKai TW");
        options.fit = fit;
        EXPECT_FALSE(RenderGlyphSheetsFromList(options, ListOf(u"國"), GAME_SHEET_GEOMETRY,
                                               dir.path(), report)
                         .ok());
        // A refused setting must leave nothing behind, not even a first sheet.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    // The outermost values still accepted, at both ends of size and offset.
    EXPECT_TRUE(CheckGlyphFit(GlyphFit{8, -16, GlyphPlacement::PenAtLeft}, 32).ok());
    EXPECT_TRUE(CheckGlyphFit(GlyphFit{64, 16, GlyphPlacement::Centred}, 32).ok());
}

TEST(GlyphFit, PlacementOfThePenAndBaseline) {
    struct Case {
        GlyphFit fit;
        int ascent, advance;
        int penX, baselineY;
    };
    // When centred, the pen is at half of 32 minus the advance, rounded up: advance 25 gives 3.5,
    // so 4, and advance 33 gives -0.5, so 0. The baseline is the ascent plus half of 32 minus the
    // face size, rounded down, plus the offset: size 33 with ascent 29 gives 29 - 1 = 28, and size
    // 24 with ascent 21 and offset -2 gives 21 + 4 - 2 = 23.
    const Case cases[] = {
        {{32, 0, GlyphPlacement::PenAtLeft}, 28, 26, 0, 28},
        {{32, 0, GlyphPlacement::Centred}, 28, 26, 3, 28},
        {{32, 3, GlyphPlacement::Centred}, 28, 32, 0, 31},
        {{40, 0, GlyphPlacement::Centred}, 35, 40, -4, 31},  // the face's cell centred on ours
        {{24, -2, GlyphPlacement::Centred}, 21, 24, 4, 23},
        {{33, 0, GlyphPlacement::Centred}, 29, 33, 0, 28},  // the odd pixel goes left
        {{32, 0, GlyphPlacement::Centred}, 24, 25, 4, 24},
        {{31, 0, GlyphPlacement::Centred}, 27, 31, 1, 27},
    };
    for (const Case& c : cases) {
        CellPen pen = PlaceGlyph(c.fit, 32, c.ascent, c.advance);
        EXPECT_EQ(pen.nPenX, c.penX) << c.fit.nFaceSize;
        EXPECT_EQ(pen.nBaselineY, c.baselineY) << c.fit.nFaceSize;
    }
}

TEST(FitTally, MediansEdgesAndClipping) {
    FitTally tally(32);
    // Edges are relative to the cell, with right and bottom exclusive. In a 32-pixel cell a
    // negative left or a right above 32 is ink out of the cell.
    auto ink = [](int l, int t, int r, int b) {
        GlyphInCell g;
        g.bInk = true;
        g.nLeft = l, g.nTop = t, g.nRight = r, g.nBottom = b;
        return g;
    };
    // Positions are added out of order, and one comes from a merged tally, so the order of
    // aClippedUnits at the end has to come from the positions and not from the calls.
    tally.Add(3, u'國', ink(2, 2, 30, 30));   // 28 x 28
    tally.Add(1, u'中', ink(-2, 4, 26, 28));  // 28 x 24, 2 px out on the left
    tally.Add(2, u'A', ink(8, 6, 20, 32));    // 12 x 26, touches the bottom
    tally.Add(0, u'g', GlyphInCell());        // no ink: not counted
    FitTally other(32);
    other.Add(4, u'永', ink(0, 0, 35, 31));  // 35 x 31, 3 px out on the right
    tally.Merge(other);
    FitReport r = tally.Finish();
    EXPECT_EQ(r.nGlyphs, 4u);
    EXPECT_EQ(r.nIdeographs, 3u);
    // With an even count the upper of the two middle values is taken: 28 here, not the mean 27.
    EXPECT_EQ(r.nMedianInkHeight, 28u);  // of 24, 26, 28, 31
    EXPECT_EQ(r.nMedianInkWidth, 28u);   // of 12, 28, 28, 35
    EXPECT_EQ(r.nMedianIdeographHeight, 28u);
    // Ink that runs past an edge counts as touching it too: 中 at -2 and 永 at 0 make two on the
    // left.
    EXPECT_EQ(r.nTouchLeft, 2u);
    EXPECT_EQ(r.nTouchTop, 1u);
    EXPECT_EQ(r.nTouchRight, 1u);
    EXPECT_EQ(r.nTouchBottom, 1u);
    EXPECT_EQ(r.nClipped, 2u);
    EXPECT_EQ(r.nMaxClip, 3u);
    EXPECT_EQ(r.nMaxIdeographClip, 3u);
    EXPECT_EQ(r.aClippedUnits, (std::vector<char16_t>{u'中', u'永'}));  // in list order
}

// The report of a real render agrees with the sheets it describes.
TEST(FitTally, ReportOfARenderMatchesItsSheets) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::u16string units = u"國中永快情 gA";
    TempDir dir;
    GlyphCoverageReport report;
    GlyphRenderOptions options = Face("WenQuanYi Zen Hei", 40, 0, GlyphPlacement::PenAtLeft);
    ASSERT_TRUE(
        RenderGlyphSheetsFromList(options, ListOf(units), GAME_SHEET_GEOMETRY, dir.path(), report)
            .ok());
    GlyphCoverageReport measured;
    std::vector<char16_t> list(units.begin(), units.end());
    ASSERT_TRUE(MeasureGlyphFit(options, list, GAME_SHEET_GEOMETRY, measured).ok());
    // Eight units, but the space draws no ink and is not counted.
    EXPECT_EQ(measured.fit.nGlyphs, 7u);
    EXPECT_EQ(report.fit.nGlyphs, measured.fit.nGlyphs);
    EXPECT_EQ(report.fit.nClipped, measured.fit.nClipped);
    EXPECT_EQ(report.fit.nMedianInkHeight, measured.fit.nMedianInkHeight);
    SheetFile sheet;
    ASSERT_TRUE(sheet.Read(dir.path() / SheetFileName(1)));
    // Ink touching the cell's bottom edge is what the report counts there.
    std::uint32_t bottom = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        Ink ink = InkOf(sheet, int(i) * 32, 0, 32);
        // The list sits in row 0, so sheet y equals cell y. Ink cut off at the bottom also ends at
        // 32 here, which matches a report that counts it as touching.
        bottom += !ink.empty() && ink.y1 == 32;
    }
    EXPECT_EQ(report.fit.nTouchBottom, bottom);
    EXPECT_GT(report.fit.nClipped, 0u);  // 40-pixel ideographs in 32-pixel cells
}

}  // namespace
