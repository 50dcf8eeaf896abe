// The window in the player's script: our texts from the text table, Qt's own
// (the buttons of its standard boxes) from Qt's translations, both chosen by
// the same language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "app/window/dialog_layout.h"
#include "app/window/message_boxes.h"
#include "app/window/qt_translations.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"

namespace {

// What an open standard box showed, read while it is open.
struct SeenBox {
    std::string strTitle;
    std::string strText;
    std::vector<std::string> buttons;
};

// Reads the next modal box once it is open, then presses its last button
// (No for a question, the only one for a notice).
void ReadAndCloseNextBox(SeenBox& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ReadAndCloseNextBox(seen);  // not open yet
            return;
        }
        seen.strTitle = box->windowTitle().toStdString();
        seen.strText = box->text().toStdString();
        QList<QAbstractButton*> buttons = box->buttons();
        for (QAbstractButton* button : buttons)
            seen.buttons.push_back(button->text().toStdString());
        QAbstractButton* last = box->button(QMessageBox::No);
        if (last == nullptr) last = box->button(QMessageBox::Ok);
        if (last != nullptr) last->click();
    });
}

bool HasAsciiLetter(const std::string& text) {
    // A mnemonic such as "(&Y)" may follow the Chinese word; a word may not.
    std::string word = text.substr(0, text.find('('));
    for (char c : word)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

class WindowLanguage : public ::testing::TestWithParam<TextLanguage> {
  protected:
    void SetUp() override {
        SetTextLanguage(GetParam());
        m_pQtTexts.reset(InstallQtTranslations(GetParam()));
    }
    void TearDown() override {
        m_pQtTexts.reset();
        SetTextLanguage(TextLanguage::kSimplified);
    }
    bool Traditional() const { return GetParam() == TextLanguage::kTraditional; }

    std::unique_ptr<QTranslator> m_pQtTexts;
};

TEST_P(WindowLanguage, TitleAndButtonsAreInTheScript) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.Button(IDC_CHOOSEFONT)->text().toStdString(),
              Traditional() ? "選擇字型(&F)" : "选择字体(&F)");
    EXPECT_EQ(dialog.Button(IDC_SAVEFONT)->text().toStdString(),
              Traditional() ? "儲存字型(&S)" : "保存字体(&S)");
    EXPECT_EQ(dialog.Button(IDC_RESTOREFONT)->text().toStdString(),
              Traditional() ? "還原字型(&R)" : "还原字体(&R)");
    dialog.Controller()
        .OnEnableButtons();  // the fourth button's caption is set anew from the model
    EXPECT_EQ(dialog.Button(IDC_RESTOREFONT)->text().toStdString(),
              Traditional() ? "還原字型(&R)" : "还原字体(&R)");
    std::string title = dialog.windowTitle().toStdString();
    EXPECT_NE(title.find(Traditional() ? "繁體中文版" : "繁体中文版"), std::string::npos) << title;
}

TEST_P(WindowLanguage, QuestionHasChineseYesAndNo) {
    ASSERT_NE(m_pQtTexts, nullptr) << "Qt's Chinese translations are not installed";
    SeenBox seen;
    ReadAndCloseNextBox(seen);
    bool yes = SystemMessageBoxes().AskYesNo(
        nullptr, "要把游戏的字体还原成第一次生成新字体之前的原字体吗？", "还原字体");
    EXPECT_FALSE(yes);
    EXPECT_EQ(seen.strTitle, Traditional() ? "還原字型" : "还原字体");
    EXPECT_EQ(seen.strText, Traditional() ? "要把遊戲的字型還原成第一次生成新字型之前的原字型嗎？"
                                          : "要把游戏的字体还原成第一次生成新字体之前的原字体吗？");
    ASSERT_EQ(seen.buttons.size(), 2u);
    for (const std::string& button : seen.buttons) EXPECT_FALSE(HasAsciiLetter(button)) << button;
}

TEST_P(WindowLanguage, NoticeHasAChineseOkButton) {
    ASSERT_NE(m_pQtTexts, nullptr) << "Qt's Chinese translations are not installed";
    SeenBox seen;
    ReadAndCloseNextBox(seen);
    SystemMessageBoxes().Show(nullptr,
                              WindowMessage{"原字体已还原！", "还原字体", MessageKind::kSuccess});
    EXPECT_EQ(seen.strText, Traditional() ? "原字型已還原！" : "原字体已还原！");
    ASSERT_EQ(seen.buttons.size(), 1u);
    EXPECT_FALSE(HasAsciiLetter(seen.buttons[0])) << seen.buttons[0];
    EXPECT_NE(seen.buttons[0].find(Traditional() ? "確定" : "确定"), std::string::npos)
        << seen.buttons[0];
}

INSTANTIATE_TEST_SUITE_P(BothScripts, WindowLanguage,
                         ::testing::Values(TextLanguage::kTraditional, TextLanguage::kSimplified),
                         [](const ::testing::TestParamInfo<TextLanguage>& info) {
                             return info.param == TextLanguage::kTraditional ? "Traditional"
                                                                             : "Simplified";
                         });

}  // namespace
