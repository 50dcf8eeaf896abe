// The window's template in pixels.
#include "app/model/dialog_template.h"

#include <gtest/gtest.h>

TEST(DialogUnits, MapToPixelsRoundingToNearest) {
    struct Case {
        int dlu, x, y;
    } cases[] = {
        {0, 0, 0},       {20, 30, 33},    {85, 128, 138},  {100, 150, 163},
        {148, 222, 241}, {353, 530, 574}, {563, 845, 915}, {682, 1023, 1108},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixelsX(c.dlu), c.x) << c.dlu;
        EXPECT_EQ(DialogUnitsToPixelsY(c.dlu), c.y) << c.dlu;
    }
    EXPECT_EQ(MainWindowPixelWidth(), 1023);
    EXPECT_EQ(MainWindowPixelHeight(), 574);
    // Edge by edge: a button's height depends on where it starts.
    EXPECT_EQ(DialogRectToPixels(563, 85, 100, 30), (DialogPixelRect{845, 138, 150, 49}));
    EXPECT_EQ(DialogRectToPixels(563, 148, 100, 30), (DialogPixelRect{845, 241, 150, 48}));
}
