// The window's message boxes behind one interface, so that tests can answer
// them without a person. Called on the window's thread only; each call
// returns once the box has been closed.
#pragma once

#include <string>

#include "app/model/save_questions.h"
#include "app/model/window_texts.h"

class QWidget;

class CMessageBoxes {
  public:
    virtual ~CMessageBoxes() = default;
    // A message with an OK button. `owner` may be null (a box of its own).
    virtual void Show(QWidget* owner, const WindowMessage& message) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) = 0;
    // A question with Yes, No and Cancel; Enter presses `question.eDefault`,
    // and closing the box or Esc answers kCancel.
    virtual QuestionAnswer Ask(QWidget* owner, const QuestionBox& question) = 0;
};

// The real boxes (QMessageBox).
CMessageBoxes& SystemMessageBoxes();
