// The window on screens with a display scale: at 125 %, 150 % and 200 % a
// 1280 x 800 screen leaves less free area (in the toolkit's pixels) than the
// window's designed size; the window then shrinks as a whole, keeps its
// proportions and opens inside the free area, with every control inside it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <cmath>

#include "app/model/fit_layout.h"
#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"

namespace {

// The free area of a 1280 x 800 screen with a 40-pixel panel, at `percent`.
QRect FreeAreaAt(int percent) {
    double s = percent / 100.0;
    return QRect(0, 0, int(1280 / s), int((800 - 40) / s));
}

// How far two pictures of the same size differ, on average, per channel.
double MeanDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

}  // namespace

TEST(WindowScale, FitsTheFreeAreaAtEachScaleKeepingItsProportions) {
    const QSize design = MainWindowPixelSize();
    for (int percent : {100, 125, 150, 200}) {
        SCOPED_TRACE(percent);
        GameFolder game;
        CScriptedBoxes boxes;
        CTypekilnDlg dialog(game.Settings(), boxes);
        ASSERT_TRUE(dialog.OnInitDialog());
        QRect area = FreeAreaAt(percent);
        dialog.FitToScreen(area);
        EXPECT_TRUE(area.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
        double scale = dialog.Scale();
        if (percent == 100) {
            EXPECT_EQ(scale, 1.0);
            EXPECT_EQ(dialog.size(), design);
        } else {
            EXPECT_LT(scale, 1.0);
            // It uses the room there is: one side meets the free area's edge.
            EXPECT_TRUE(dialog.frameGeometry().width() >= area.width() - 2 ||
                        dialog.frameGeometry().height() >= area.height() - 2);
        }
        EXPECT_NEAR(double(dialog.width()) / dialog.height(),
                    double(design.width()) / design.height(), 0.01);
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        // Each button where the layout puts it, scaled by the same factor.
        for (int id : {IDC_FORUM, IDC_CHOOSEFONT, IDC_SAVEFONT, IDC_RESTOREFONT}) {
            QPushButton* button = dialog.Button(id);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(dialog.rect().contains(button->geometry())) << id;
        }
        // Every fitting control and the sample's line inside the window,
        // none over another.
        std::vector<int> ids;
        for (const FitControlTemplate& control : FIT_CONTROLS) ids.push_back(control.nId);
        ids.push_back(IDC_SAMPLETEXT);
        std::vector<QRect> placed;
        for (int id : ids) {
            QWidget* control = dialog.FitControl(id);
            ASSERT_NE(control, nullptr) << id;
            const QRect r = control->geometry();
            EXPECT_TRUE(dialog.rect().contains(r)) << id;
            for (const QRect& other : placed) EXPECT_FALSE(other.intersects(r)) << id;
            placed.push_back(r);
        }
        QRect choose = dialog.Button(IDC_CHOOSEFONT)->geometry();
        EXPECT_NEAR(choose.left(), 845 * scale, 1.0);
        EXPECT_NEAR(choose.top(), 138 * scale, 1.0);
        EXPECT_NEAR(choose.width(), 150 * scale, 1.0);
        EXPECT_NEAR(choose.height(), 49 * scale, 1.0);
    }
}

// The picture and the texts shrink with the window: the small window, drawn
// back up to the designed size, looks like the window at 100 %.
TEST(WindowScale, PictureAndTextsScaleWithTheWindow) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg full(game.Settings(), boxes);
    ASSERT_TRUE(full.OnInitDialog());
    QImage designed = full.grab().toImage().convertToFormat(QImage::Format_RGB32);

    CTypekilnDlg small(game.Settings(), boxes);
    ASSERT_TRUE(small.OnInitDialog());
    small.FitToScreen(FreeAreaAt(150));
    ASSERT_LT(small.Scale(), 0.9);
    QImage shrunk = small.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shrunk.size(), small.size());
    QImage back = shrunk.scaled(designed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(back, designed), 12.0);
}
