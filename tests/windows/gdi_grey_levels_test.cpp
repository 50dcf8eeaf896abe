// Grey levels as GDI draws them: GRAY2, GRAY4 and GRAY8 bitmaps (5, 17 and
// 65 levels) through every texture format, against GDI's own GRAY8 coverage
// of the same glyphs (GDI has nothing finer), and the DXT1 texture the same
// whatever the count.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "common/grey_level_checks.h"
#include "common/test_faces.h"
#include "support/resources.h"

namespace {

GlyphRenderOptions Options(int levels) {
    GlyphRenderOptions options;
    options.strFaceName = kFaceUKaiTW;
    options.bFallback = false;
    options.fit.nGreyLevels = levels;
    return options;
}

TEST(GdiGreyLevels, EdgeErrorFallsWithMoreLevelsAndDxt1StaysAsItWas) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    ASSERT_TRUE(list && ReadCharacterList(*list, units).ok());
    units.resize(2 * GLYPHS_PER_SHEET);
    ASSERT_TRUE(KeepUnitsTheFaceHas(Options(65), units).ok());
    const std::uint32_t width = GAME_SHEET_GEOMETRY.nSheetWidth,
                        height = GAME_SHEET_GEOMETRY.nSheetHeight;
    std::vector<Bytes> reference;
    ASSERT_TRUE(DrawSheetsOfChosenFace(Options(65), units, UnroundedLevels(), reference).ok());
    std::map<int, std::map<int, double>> error;
    std::map<int, std::vector<Bytes>> dxt1;
    for (int n : {5, 17, 65}) {
        for (int format : kTextureFormats) {
            GlyphRenderOptions options = Options(n);
            if (format == 1) options.isOneBitSheet = [](std::uint32_t) { return true; };
            std::vector<Bytes> sheets;
            ASSERT_TRUE(DrawSheetsWithRasteriser(options, units, sheets).ok());
            EdgeError e;
            for (std::size_t k = 0; k < sheets.size(); ++k) {
                Bytes shown;
                ASSERT_TRUE(SheetAsTextured(sheets[k], width, height, format, shown).ok());
                e.Add(reference[k], shown);
                if (format == 1) dxt1[n].push_back(shown);
            }
            ASSERT_GT(e.nPixels, 10000u);
            error[format][n] = e.Mean();
        }
    }
    ExpectEdgeErrorFallsWithMoreLevels(error, dxt1, "GDI against GRAY8: ");
}

}  // namespace
