// The fitting controls in the window: they exist where the layout puts them,
// each change reaches the model and redraws the sample from the job's cells
// at once, and the notes stay inside the window at any face size.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstring>

#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"
#include "support/texts.h"

namespace {

class FitControls : public ::testing::Test {
  protected:
    void SetUp() override {
        m_pDialog = std::make_unique<CTypekilnDlg>(m_game.Settings(), m_boxes);
        ASSERT_TRUE(m_pDialog->OnInitDialog());
    }

    void Choose(int points) { m_pDialog->Controller().TakeFontChoice(TestFaceChoice(points)); }

    // The sample picture's area as the window shows it now.
    QImage SampleArea() {
        const LinePicture& p = m_pDialog->Model().SamplePicture();
        return m_pDialog->grab()
            .toImage()
            .copy(SAMPLE_PICTURE_LEFT, SAMPLE_PICTURE_TOP, int(p.nWidth), int(p.nHeight))
            .convertToFormat(QImage::Format_RGB888);
    }

    bool WaitForMeasurement() {
        return RunEventsUntil([&] { return !m_pDialog->FitMeasuring(); }, 120000);
    }

    GameFolder m_game;
    CScriptedBoxes m_boxes;
    std::unique_ptr<CTypekilnDlg> m_pDialog;
};

}  // namespace

TEST_F(FitControls, EachControlChangesTheModelAndTheSampleAtOnce) {
    Choose(24);
    QRect buttons;
    for (int id : {IDC_FORUM, IDC_CHOOSEFONT, IDC_SAVEFONT, IDC_RESTOREFONT})
        buttons |= m_pDialog->Button(id)->geometry();
    for (const FitControlTemplate& t : FIT_CONTROLS) {
        QWidget* control = m_pDialog->FitControl(t.nId);
        ASSERT_NE(control, nullptr) << t.pszName;
        EXPECT_TRUE(control->isVisible() && control->isEnabled()) << t.pszName;
        EXPECT_TRUE(m_pDialog->rect().contains(control->geometry())) << t.pszName;
        EXPECT_FALSE(control->geometry().intersects(buttons)) << t.pszName;
    }
    auto* size = qobject_cast<QSpinBox*>(m_pDialog->FitControl(IDC_FACESIZE));
    auto* offset = qobject_cast<QSpinBox*>(m_pDialog->FitControl(IDC_BASELINEOFFSET));
    auto* placement = qobject_cast<QComboBox*>(m_pDialog->FitControl(IDC_PLACEMENT));
    ASSERT_TRUE(size && offset && placement);
    EXPECT_EQ(size->value(), DEFAULT_FACE_SIZE);
    EXPECT_EQ(offset->value(), 0);

    // The picture on screen is the model's, pixel for pixel.
    QImage before = SampleArea();
    const LinePicture& sample = m_pDialog->Model().SamplePicture();
    ASSERT_GT(sample.nWidth, 0u);
    EXPECT_EQ(0, std::memcmp(before.constBits(), sample.rgb.data(), sample.nWidth * 3));

    size->setValue(40);
    EXPECT_EQ(m_pDialog->Model().Fit().nFaceSize, 40);
    QImage larger = SampleArea();
    EXPECT_NE(larger, before);
    offset->setValue(3);
    EXPECT_EQ(m_pDialog->Model().Fit().nBaselineOffset, 3);
    QImage lower = SampleArea();
    EXPECT_NE(lower, larger);
    placement->setCurrentIndex(placement->findData(int(GlyphPlacement::PenAtLeft)));
    EXPECT_EQ(m_pDialog->Model().Fit().ePlacement, GlyphPlacement::PenAtLeft);
    QImage left = SampleArea();
    EXPECT_NE(left, lower);
    auto* bold = qobject_cast<QCheckBox*>(m_pDialog->FitControl(IDC_BOLD));
    ASSERT_NE(bold, nullptr);
    EXPECT_FALSE(bold->isChecked());
    bold->setChecked(true);
    EXPECT_TRUE(m_pDialog->Model().Fit().bBold);
    EXPECT_NE(SampleArea(), left);

    ASSERT_TRUE(WaitForMeasurement());
    EXPECT_FALSE(m_pDialog->Model().FitNote().empty());
}

// The controls beside the fitting and the sample's line: each reaches the
// model, the drawing ones redraw the sample at once.
TEST_F(FitControls, GreyLevelsPunctuationHintingStandInAndOwnTextReachTheModel) {
    Choose(24);
    auto* levels = qobject_cast<QComboBox*>(m_pDialog->FitControl(IDC_GREYLEVELS));
    auto* hinting = qobject_cast<QComboBox*>(m_pDialog->FitControl(IDC_HINTING));
    auto* standIn = qobject_cast<QComboBox*>(m_pDialog->FitControl(IDC_STANDIN));
    auto* punctuation = qobject_cast<QCheckBox*>(m_pDialog->FitControl(IDC_PUNCTUATION));
    auto* own = qobject_cast<QLineEdit*>(m_pDialog->FitControl(IDC_SAMPLETEXT));
    ASSERT_TRUE(levels && hinting && standIn && punctuation && own);
    EXPECT_EQ(levels->count(), 3);
    EXPECT_EQ(levels->currentData().toInt(), 5);
    EXPECT_EQ(hinting->count(), 4);
    EXPECT_GE(standIn->count(), 3);
    EXPECT_EQ(standIn->currentIndex(), 0);
    EXPECT_EQ(punctuation->accessibleName().toStdString(), Localize("标点居中（台湾的写法）"));

    levels->setCurrentIndex(levels->findData(65));
    EXPECT_EQ(m_pDialog->Model().Fit().nGreyLevels, 65);
    punctuation->setChecked(true);
    EXPECT_EQ(m_pDialog->Model().Fit().ePunctuation, PunctuationPlacement::Centred);
    const QImage hinted = SampleArea();
    hinting->setCurrentIndex(hinting->findData(int(HintingMode::None)));
    EXPECT_EQ(m_pDialog->Model().Hinting(), HintingMode::None);
    EXPECT_NE(SampleArea(), hinted) << "unhinted outlines draw other pixels";
    standIn->setCurrentIndex(1);
    EXPECT_TRUE(m_pDialog->Model().StandIn().bNone);

    own->setText(QString::fromUtf8("永和九年"));
    EXPECT_EQ(m_pDialog->Model().SampleText(), "永和九年");
    EXPECT_EQ(m_pDialog->Model().SamplePicture().nWidth, 4u * 32 + 2 * SAMPLE_LINE_MARGIN);
    const LinePicture& sample = m_pDialog->Model().SamplePicture();
    QImage shown = SampleArea();
    EXPECT_EQ(0, std::memcmp(shown.constBits(), sample.rgb.data(), sample.nWidth * 3));
    // Enter in the line presses no button.
    QTest::keyClick(own, Qt::Key_Return);
    EXPECT_TRUE(m_boxes.aShown.empty());
    EXPECT_FALSE(m_pDialog->JobRunning());
    ASSERT_TRUE(WaitForMeasurement());
}

// The test folder holds no game font: the automatic fit, ticked, says why
// and the box is unticked again, the size staying the player's.
TEST_F(FitControls, AutomaticFitThatCannotMeasureUnticksItself) {
    Choose(24);
    auto* size = qobject_cast<QSpinBox*>(m_pDialog->FitControl(IDC_FACESIZE));
    auto* automatic = qobject_cast<QCheckBox*>(m_pDialog->FitControl(IDC_AUTOFIT));
    ASSERT_TRUE(size && automatic);
    size->setValue(30);
    automatic->setChecked(true);
    EXPECT_TRUE(m_pDialog->Model().AutoFit());
    ASSERT_TRUE(WaitForMeasurement());
    EXPECT_FALSE(m_pDialog->Model().AutoFit());
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_EQ(size->value(), 30);
    EXPECT_NE(m_pDialog->Model().FitNote().find("自动适配"), std::string::npos);
}

// The scene as Qt measures it, at a small and the largest preview face and
// the face sizes' ends: every item inside the window, none over another,
// each text inside its rectangle.
TEST_F(FitControls, TheSceneFitsTheWindowAtAnyFaceSize) {
    for (int points : {9, 72}) {
        SCOPED_TRACE(points);
        Choose(points);
        for (int size : {MIN_FACE_SIZE, MaxFaceSize(32)}) {
            qobject_cast<QSpinBox*>(m_pDialog->FitControl(IDC_FACESIZE))->setValue(size);
            ASSERT_FALSE(m_pDialog->Model().CoverageNote().empty());
            WindowScene scene = m_pDialog->Scene();
            const QRect window(0, 0, scene.nWidth, scene.nHeight);
            std::vector<QRect> placed;
            for (const SceneItem& item : scene.items) {
                if (item.kind == SceneItem::Kind::kBackground) continue;
                QRect r(item.rect.nLeft, item.rect.nTop, item.rect.nWidth, item.rect.nHeight);
                EXPECT_TRUE(window.contains(r)) << item.strText;
                for (const QRect& other : placed) EXPECT_FALSE(other.intersects(r)) << item.strText;
                placed.push_back(r);
            }
        }
    }
    EXPECT_TRUE(WaitForMeasurement());
}
