// The window's template: size, title, buttons with captions, ids, places and
// tab order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "app/model/access_keys.h"
#include "app/model/fit_layout.h"
#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"

class WindowLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        m_pDialog = std::make_unique<CTypekilnDlg>(m_game.Settings(), m_boxes);
        ASSERT_TRUE(m_pDialog->OnInitDialog());
    }

    GameFolder m_game;
    CScriptedBoxes m_boxes;
    std::unique_ptr<CTypekilnDlg> m_pDialog;
};

TEST_F(WindowLayout, FixedSizeAndTitle) {
    EXPECT_EQ(m_pDialog->size(), QSize(1023, 574));
    EXPECT_EQ(m_pDialog->minimumSize(), m_pDialog->maximumSize());
    EXPECT_EQ(m_pDialog->windowTitle().toStdString(),
              "Tarrow繁体中文版 Wrenfold字体生成工具 v1.0         注意：仅对繁中版本有效");
    EXPECT_FALSE(m_pDialog->windowIcon().isNull());
}

TEST_F(WindowLayout, ButtonsHaveTheirCaptionsIdsAndPlaces) {
    struct Expected {
        int id;
        const char* name;
        const char* caption;
        QRect rect;  // 100 x 30 dialog units at (left, top), in pixels
    } expected[] = {
        {1002, "IDC_FORUM", "&WrenfoldTarrow讨论专区", QRect(845, 33, 150, 48)},
        {1000, "IDC_CHOOSEFONT", "选择字体(&F)", QRect(845, 138, 150, 49)},
        {1001, "IDC_SAVEFONT", "保存字体(&S)", QRect(845, 241, 150, 48)},
        {1003, "IDC_RESTOREFONT", "还原字体(&R)", QRect(845, 343, 150, 49)},
    };
    for (const Expected& e : expected) {
        QPushButton* button = m_pDialog->findChild<QPushButton*>(e.name);
        ASSERT_NE(button, nullptr) << e.name;
        EXPECT_EQ(button->property(CONTROL_ID_PROPERTY).toInt(), e.id);
        EXPECT_EQ(m_pDialog->Button(e.id), button);
        EXPECT_EQ(button->text().toStdString(), e.caption);
        EXPECT_EQ(button->geometry(), e.rect) << e.name;
        // Nothing to restore in a folder without a backup.
        EXPECT_EQ(button->isEnabled(), e.id != 1003) << e.name;
    }
    // And the list of lacking characters, shown only while a chosen face lacks some.
    QPushButton* list = m_pDialog->findChild<QPushButton*>("IDC_SHOWLACKING");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());
    // And the font pack's, right of the game folder's line.
    QPushButton* pack = m_pDialog->findChild<QPushButton*>("IDC_APPLYPACK");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->text().toStdString(), "套用字体包(&K)…");
    EXPECT_TRUE(pack->isEnabled());
    // And the recipe's two commands.
    for (const char* name : {"IDC_EXPORTRECIPE", "IDC_IMPORTRECIPE"}) {
        QPushButton* button = m_pDialog->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
    }
    EXPECT_EQ(m_pDialog->findChildren<QPushButton*>().size(), 8);
}

// The buttons in the template's order, then the fitting controls from the
// top down (a spin box's own editor belongs to it and carries no id), the
// sample text's line, the list of lacking characters, then the font pack's
// and the recipe's two commands.
TEST_F(WindowLayout, TabOrderIsChooseSaveForumThenTheFittingControls) {
    QWidget* first = m_pDialog->Button(IDC_CHOOSEFONT);
    EXPECT_EQ(m_pDialog->focusWidget(), first);
    std::vector<int> order;
    QWidget* w = first;
    for (int i = 0; i < 18; ++i) {
        order.push_back(w->property(CONTROL_ID_PROPERTY).toInt());
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->property(CONTROL_ID_PROPERTY).isValid())
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1011, 1012, 1013,
                                       1008, 1014, 1007, 1015, 1009, 1016, 1017, 1018}));
    EXPECT_EQ(w, first);
}

// Alt and a letter reach each control: a button's caption carries its key
// (Qt presses the button), the controls whose labels the window draws get
// the focus (a box is ticked too), and the focused row is framed.
TEST_F(WindowLayout, AccessKeysReachTheControlsAndTheFocusShows) {
    QApplication::setActiveWindow(m_pDialog.get());
    m_pDialog->activateWindow();
    for (const FitControlTemplate& control : FIT_CONTROLS) {
        SCOPED_TRACE(control.pszName);
        QWidget* widget = m_pDialog->FitControl(control.nId);
        ASSERT_NE(widget, nullptr);
        const bool wasChecked =
            IsFitCheckBox(control.nId) && static_cast<QCheckBox*>(widget)->isChecked();
        QTest::keyClick(m_pDialog.get(), Qt::Key(AccessKeyOf(control.nId)), Qt::AltModifier);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == widget || widget->isAncestorOf(focus));
        if (IsFitCheckBox(control.nId)) {
            EXPECT_NE(static_cast<QCheckBox*>(widget)->isChecked(), wasChecked) << "ticked";
            QTest::keyClick(m_pDialog.get(), Qt::Key(AccessKeyOf(control.nId)), Qt::AltModifier);
        }
        bool framed = false;
        for (const SceneItem& item : m_pDialog->Scene().items)
            framed =
                framed || (item.kind == SceneItem::Kind::kFocus && item.nControlId == control.nId);
        EXPECT_TRUE(framed);
    }
    // A button by its caption's key: Alt+S asks the save, which refuses
    // without a face.
    QTest::keyClick(m_pDialog.get(), Qt::Key_S, Qt::AltModifier);
    // Qt presses a button by its key as a click drawn out a moment.
    ASSERT_TRUE(RunEventsUntil([&] { return !m_boxes.aShown.empty(); }, 10000));
    ASSERT_EQ(m_boxes.aShown.size(), 1u);
    EXPECT_EQ(m_boxes.aShown[0].strText, CHOOSE_FONT_FIRST);
}
