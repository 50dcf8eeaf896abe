// Where the windows go and how large they are: centred in the free area,
// never above or left of it, scaled down as a whole only where the screen
// is too small; the fitting numbers' ranges as the command line's.
#include "app/model/window_placement.h"

#include <gtest/gtest.h>

#include "app/model/fit_layout.h"

TEST(WindowPlacement, CentredInTheFreeAreaNeverAboveOrLeftOfIt) {
    const SceneRect area{0, 30, 1280, 730};
    EXPECT_EQ(CentredInArea(SceneSize{1040, 610}, area), (SceneRect{120, 90, 1040, 610}));
    // Larger than the area: at its top left, not off it.
    EXPECT_EQ(CentredInArea(SceneSize{1400, 900}, area), (SceneRect{0, 30, 1400, 900}));
    // A second monitor to the right.
    EXPECT_EQ(CentredInArea(SceneSize{100, 100}, SceneRect{1920, 0, 1920, 1040}).nLeft, 2830);
}

TEST(WindowPlacement, ScaledDownOnlyWhereTheScreenIsTooSmall) {
    const SceneSize design{1023, 574};
    struct Case {
        double wanted;
        SceneSize room;
        double scale;
    } cases[] = {
        {1.0, {1920, 1040}, 1.0},           // room enough: as designed
        {1.5, {1920, 1000}, 1.5},           // the display's scale where it fits
        {2.0, {1400, 721}, 721.0 / 574},    // a wide screen at 200 %: the height decides
        {2.0, {1280, 760}, 1280.0 / 1023},  // 1280 x 800 at 200 %: the width decides
        {1.0, {853, 480}, 853.0 / 1023},    // Qt at 150 %: two thirds of the screen
        {1.0, {50, 20}, 0.1},               // never smaller than a tenth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_DOUBLE_EQ(ScaleToFit(c.wanted, design, c.room), c.scale);
    }
}

TEST(WindowPlacement, FitNumbersHaveTheCommandLinesRanges) {
    EXPECT_EQ(FitNumberRange(IDC_FACESIZE).nLow, 8);
    EXPECT_EQ(FitNumberRange(IDC_FACESIZE).nHigh, 64);
    EXPECT_EQ(FitNumberRange(IDC_BASELINEOFFSET).nLow, -16);
    EXPECT_EQ(FitNumberRange(IDC_BASELINEOFFSET).nHigh, 16);
}
