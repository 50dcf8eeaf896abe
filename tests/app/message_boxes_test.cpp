// The system's question box: Enter presses the question's default button,
// Esc and the close box cancel.
#include "app/window/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Asks `question` and, once the box is open, does `act` to it.
QuestionAnswer AskAndAct(const QuestionBox& question,
                         const std::function<void(QMessageBox&)>& act) {
    bool acted = false;
    std::function<void()> poll;
    poll = [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            acted = true;
            act(*box);
            return;
        }
        QTimer::singleShot(10, poll);
    };
    QTimer::singleShot(0, poll);
    QuestionAnswer answer = SystemMessageBoxes().Ask(nullptr, question);
    EXPECT_TRUE(acted);
    return answer;
}

}  // namespace

TEST(MessageBoxes, QuestionDefaultAndCancel) {
    const QuestionBox charset = CharsetQuestionBox();
    // Enter: the default, 否 (traditional).
    EXPECT_EQ(AskAndAct(charset,
                        [](QMessageBox& box) {
                            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
                            QTest::keyClick(&box, Qt::Key_Return);
                        }),
              QuestionAnswer::kNo);
    // Esc and the close box: cancel.
    EXPECT_EQ(AskAndAct(charset, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }),
              QuestionAnswer::kCancel);
    EXPECT_EQ(AskAndAct(charset, [](QMessageBox& box) { box.close(); }), QuestionAnswer::kCancel);
    // A click on 是.
    EXPECT_EQ(AskAndAct(charset, [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }),
              QuestionAnswer::kYes);
    // Another default is honoured too.
    QuestionBox yesFirst = charset;
    yesFirst.eDefault = QuestionAnswer::kYes;
    EXPECT_EQ(AskAndAct(yesFirst, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }),
              QuestionAnswer::kYes);
}
