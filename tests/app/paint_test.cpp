// Painting from the model: the progress line and a quip while a job runs.
#include <gtest/gtest.h>

#include <QImage>

#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"

namespace {

// Whether some pixel inside `area` matches `wanted`.
template <typename Wanted>
bool AnyPixel(const QImage& image, const QRect& area, Wanted wanted) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (wanted(image.pixelColor(x, y))) return true;
        }
    }
    return false;
}

}  // namespace

TEST(Painting, ProgressLineAndQuipWhileAJobWaits) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.Controller().TakeFontChoice(TestFaceChoice());

    QImage before = dialog.grab().toImage();
    QImage during;
    ProgressView shown;
    // While the job runs (its end waits in the event queue until events run
    // again) the progress state runs; ticked until the first quip shows (3 s
    // in), the window is painted then.
    dialog.Controller().OnSaveFont();
    ASSERT_TRUE(dialog.JobRunning());
    for (int tick = 0; tick < 40 && dialog.Model().Progress().quips.empty(); ++tick)
        dialog.Controller().OnTick();
    shown = dialog.Model().Progress();
    during = dialog.grab().toImage();
    ASSERT_TRUE(RunEventsUntil([&] { return !dialog.JobRunning(); }, 300000));

    ASSERT_TRUE(shown.bShown);
    ASSERT_EQ(shown.quips.size(), 1u);
    auto reddish = [](const QColor& c) {
        return c.red() > 200 && c.green() < 160 && c.blue() < 80;
    };
    const QRect progressRow(30, 30, 370, 30);
    EXPECT_FALSE(AnyPixel(before, progressRow, reddish));
    EXPECT_TRUE(AnyPixel(during, progressRow, reddish));
    // The quip's light grey is drawn where the model puts it.
    auto grey = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    const QRect quipRow(shown.quips[0].nX, shown.quips[0].nY, 300, 24);
    EXPECT_FALSE(AnyPixel(before, quipRow, grey));
    EXPECT_TRUE(AnyPixel(during, quipRow, grey));
    // Painting twice changes nothing in the model.
    dialog.grab();
    EXPECT_EQ(dialog.Model().Tick(), 0u) << "the job has ended";
}
