/*
 * Stands in for the user at the window's message boxes: each box is recorded in aShown and
 * answered from fields the test sets beforehand. It also makes a folder the window can start in
 * and runs Qt's events for tests that wait on a condition.
 */
#include "app_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>

void CScriptedBoxes::Show(QWidget* owner, const WindowMessage& message) {
    aShown.push_back({message.strText, message.strCaption, owner != nullptr, false, message.kind});
}

bool CScriptedBoxes::AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) {
    aShown.push_back({text, caption, owner != nullptr, true});
    // The box is recorded first, so the callback can already find it in aShown, and it may still
    // change the answer, which is read afterwards.
    if (onQuestion) onQuestion();
    return bAnswerYes;
}

QuestionAnswer CScriptedBoxes::Ask(QWidget* owner, const QuestionBox& question) {
    aShown.push_back({question.strText, question.strCaption, owner != nullptr, true});
    eLastDefault = question.eDefault;
    if (onQuestion) onQuestion();
    return answer.value_or(question.eDefault);
}

GameFolder::GameFolder() {
    std::ofstream(m_dir / "DATA0.TRW").put('\0');
}

WindowSettings GameFolder::Settings() const {
    WindowSettings settings;
    settings.strGameFolder = folder();
    settings.bGameFolderGiven = true;
    settings.strForumUrl = "https://forum.example.org/test";
    return settings;
}

bool RunEventsUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before the clock, so one that already holds succeeds even with a
    // limit of 0.
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
