// Grey levels: coverage rounded to 5, 17 or 65 levels, the five as they have
// always been, the finer ones the same drawing less rounded, and what each
// texture format keeps of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "common/grey_level_checks.h"
#include "common/test_faces.h"
#include "support/resources.h"

namespace {

constexpr int kLevelCounts[] = {5, 17, 65};

GlyphRenderOptions Options(int levels) {
    GlyphRenderOptions options;
    options.strFaceName = kFaceUKaiTW;
    options.bFallback = false;
    options.fit.nGreyLevels = levels;
    return options;
}

// The first sheet of the traditional list, as far as the face draws it.
std::vector<char16_t> FirstSheetUnits() {
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    if (!list || !ReadCharacterList(*list, units).ok()) return {};
    units.resize(GLYPHS_PER_SHEET);
    if (!KeepUnitsTheFaceHas(Options(5), units).ok()) return {};
    return units;
}

// The five levels as the platform's GRAY2 bitmaps give them, written out
// here rather than taken from the drawing code.
CoverageLevels TodaysFiveLevels() {
    CoverageLevels levels{};
    for (int c = 0; c < 256; ++c) levels.aGray[c] = std::uint8_t(63 * ((4 * c + 127) / 255));
    levels.nMonoOn = 252;
    return levels;
}

TEST(GreyLevels, EachCountRoundsCoverageToItsNearestLevel) {
    for (int n : kLevelCounts) {
        SCOPED_TRACE(n);
        const CoverageLevels levels = LevelsFor(GGO_GRAY2_BITMAP, n);
        std::map<int, int> seen;
        for (int c = 0; c < 256; ++c) {
            ++seen[levels.aGray[c]];
            if (c > 0) {
                EXPECT_GE(levels.aGray[c], levels.aGray[c - 1]);
            }
            // The nearest level: no other level's alpha is closer to c.
            const int v = (c * (n - 1) * 2 + 255) / 510;
            EXPECT_EQ(levels.aGray[c], GreyLevelAlpha(v, n)) << c;
            for (int w = 0; w < n; ++w)
                EXPECT_LE(std::abs(255 * v - (n - 1) * c), std::abs(255 * w - (n - 1) * c));
        }
        EXPECT_EQ(int(seen.size()), n);
        EXPECT_EQ(levels.aGray[0], 0);
        EXPECT_EQ(levels.aGray[255], n == 5 ? 252 : 255);
    }
    const CoverageLevels five = LevelsFor(GGO_GRAY2_BITMAP, 5), today = TodaysFiveLevels();
    EXPECT_TRUE(std::equal(five.aGray, five.aGray + 256, today.aGray));
    EXPECT_EQ(five.nMonoOn, today.nMonoOn);
}

// The five-level sheet is today's, byte for byte; 17 and 65 levels are the
// same drawing less rounded: the rasteriser's sheets are FreeType's coverage
// through the level table, and brought back to five levels they are
// within one level of the five-level sheet everywhere.
TEST(GreyLevels, FinerLevelsAreTheFiveLevelDrawingLessRounded) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::vector<char16_t> units = FirstSheetUnits();
    ASSERT_EQ(units.size(), GLYPHS_PER_SHEET);
    std::vector<Bytes> five, todays;
    ASSERT_TRUE(DrawSheetsWithRasteriser(Options(5), units, five).ok());
    ASSERT_TRUE(DrawSheetsOfChosenFace(Options(5), units, TodaysFiveLevels(), todays).ok());
    ASSERT_EQ(five.size(), 1u);
    EXPECT_TRUE(five[0] == todays[0]);
    GlyphRenderOptions defaults = Options(5);
    defaults.fit = GlyphFit();
    std::vector<Bytes> byDefault;
    ASSERT_TRUE(DrawSheetsWithRasteriser(defaults, units, byDefault).ok());
    EXPECT_TRUE(byDefault[0] == five[0]);

    for (int n : {17, 65}) {
        SCOPED_TRACE(n);
        std::vector<Bytes> finer, expected;
        ASSERT_TRUE(DrawSheetsWithRasteriser(Options(n), units, finer).ok());
        ASSERT_TRUE(
            DrawSheetsOfChosenFace(Options(n), units, LevelsFor(GGO_GRAY2_BITMAP, n), expected)
                .ok());
        EXPECT_TRUE(finer[0] == expected[0]);
        int farthest = 0, differing = 0;
        for (std::size_t i = 3; i < finer[0].size(); i += 4) {
            const int back = 63 * ((4 * finer[0][i] + 127) / 255);
            farthest = std::max(farthest, std::abs(back - five[0][i]));
            if (finer[0][i] != five[0][i]) ++differing;
        }
        EXPECT_LE(farthest, 63);
        EXPECT_GT(differing, 0);
    }
}

// Levels x texture formats: the mean error on edge pixels against the
// unrounded coverage falls with every finer count where the format keeps
// more than a bit; DXT1's sheets are drawn in five levels (as the job draws
// them for a DXT1 texture), so its texture is the same whatever the count.
TEST(GreyLevels, EdgeErrorFallsWithMoreLevelsAndDxt1StaysAsItWas) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::vector<char16_t> units = FirstSheetUnits();
    ASSERT_EQ(units.size(), GLYPHS_PER_SHEET);
    const std::uint32_t width = GAME_SHEET_GEOMETRY.nSheetWidth,
                        height = GAME_SHEET_GEOMETRY.nSheetHeight;
    std::vector<Bytes> unrounded;
    ASSERT_TRUE(DrawSheetsOfChosenFace(Options(65), units, UnroundedLevels(), unrounded).ok());
    std::map<int, std::map<int, double>> error;  // by format, then count
    std::map<int, Bytes> dxt1Shown;
    for (int n : kLevelCounts) {
        for (int format : kTextureFormats) {
            GlyphRenderOptions options = Options(n);
            if (format == 1) options.isOneBitSheet = [](std::uint32_t) { return true; };
            std::vector<Bytes> sheets;
            ASSERT_TRUE(DrawSheetsWithRasteriser(options, units, sheets).ok());
            Bytes shown;
            ASSERT_TRUE(SheetAsTextured(sheets[0], width, height, format, shown).ok());
            EdgeError e;
            e.Add(unrounded[0], shown);
            ASSERT_GT(e.nPixels, 10000u);
            error[format][n] = e.Mean();
            if (format == 1) dxt1Shown[n] = shown;
        }
    }
    ExpectEdgeErrorFallsWithMoreLevels(error, dxt1Shown, "");
}

}  // namespace
