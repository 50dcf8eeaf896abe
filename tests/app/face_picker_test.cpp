// The face picker as a Qt dialog: each row as the controller's list has it,
// each offered face drawing its own line, the faces set apart greyed and not
// chosen, and the run returning the choice or nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/window/face_picker_dialog.h"
#include "app_test_support.h"

namespace {

QPushButton* OkButton(const CFacePickerDlg& dialog) {
    return dialog.OkButton();
}

// The second figure of a face is weighed against the 13824 passed last: 13359 is about 97 % of it,
// which puts DejaVu Sans among the greyed faces, while 1 and 2 leave the others on offer.
PickableFaces SampleFaces() {
    return ArrangePickableFaces(
        {{"DejaVu Sans", 13359}, {"AR PL UMing TW", 1}, {"WenQuanYi Zen Hei", 2}, {TEST_FACE, 1}},
        13824);
}

}  // namespace

TEST(FacePickerDialog, ShowsTheRowsEachFaceInItselfAndTheOthersGreyed) {
    CFacePicker faces(SampleFaces(), FontDescription{TEST_FACE, 240, 400, false});
    CFacePickerDlg picker(faces, nullptr);
    QListWidget* list = picker.FaceList();
    // Four faces give five rows, because a row that cannot be chosen (row 3) stands before the
    // face set apart (row 4).
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(1)->font().family().toStdString(), "AR PL UMing TW");
    EXPECT_NE(list->item(1)->text().toStdString().find(FACE_PICKER_SAMPLE), std::string::npos);
    EXPECT_FALSE(list->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(list->item(4)->flags() & Qt::ItemIsEnabled);
    EXPECT_NE(list->item(4)->text().toStdString().find("游戏里大半的字画不出"), std::string::npos);
    // Setting the row from code reaches a disabled item that a click could not select, so the OK
    // button has to refuse it as well.
    list->setCurrentRow(4);
    EXPECT_FALSE(OkButton(picker)->isEnabled());
    list->setCurrentRow(0);
    picker.SizeBox()->setValue(30);
    picker.BoldBox()->setChecked(true);
    QFontMetricsF metrics(picker.PreviewFont());
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 30, 1.0);
    // The bold box gives the preview weight 550, not Qt's usual 700.
    EXPECT_EQ(picker.PreviewFont().weight(), 550);
}

TEST(FacePickerDialog, TheRunReturnsTheChoiceOrNothing) {
    for (bool accept : {true, false}) {
        // Queued before the dialog opens, because PickFaceWithOurDialog does not return until the
        // dialog is closed; the timer fires inside the dialog's own event loop and finds it as the
        // active modal widget.
        QTimer::singleShot(0, [accept] {
            auto* picker = dynamic_cast<CFacePickerDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->SizeBox()->setValue(30);
            if (accept)
                OkButton(*picker)->click();
            else
                picker->reject();
        });
        CFacePicker faces(SampleFaces(), FontDescription{TEST_FACE, 240, 400, false});
        std::optional<FaceChoice> chosen = PickFaceWithOurDialog(faces, nullptr);
        ASSERT_EQ(chosen.has_value(), accept);
        if (accept) {
            EXPECT_EQ(chosen->font.strFamily, TEST_FACE);
            // The size is kept in tenths, so the 30 set in the box comes back as 300.
            EXPECT_EQ(chosen->font.nSizeTenths, 300);
        }
    }
}

// On a 1280 x 800 screen at 150 % and 200 % (Qt's pixels: the free area
// two thirds and half of the screen's) the picker fits the free area with
// every control inside it, the list scrolling.
TEST(FacePickerDialog, FitsTheFreeAreaOfAScaledScreen) {
    CFacePicker faces(SampleFaces(), FontDescription{TEST_FACE, 240, 400, false});
    for (int percent : {100, 150, 200}) {
        SCOPED_TRACE(percent);
        CFacePickerDlg picker(faces, nullptr);
        const double s = percent / 100.0;
        const QRect area(0, 0, int(1280 / s), int((800 - 40 * s) / s));
        const QSize frame(int(8 / s), int(30 / s));
        picker.FitToScreen(area, frame);
        EXPECT_LE(picker.width() + frame.width(), area.width());
        EXPECT_LE(picker.height() + frame.height(), area.height());
        EXPECT_TRUE(area.contains(picker.pos()));
        for (QWidget* child : picker.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow()) continue;
            EXPECT_TRUE(picker.rect().contains(child->geometry()))
                << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
        EXPECT_GT(picker.FaceList()->height(), picker.FaceList()->sizeHintForRow(0));
    }
}
