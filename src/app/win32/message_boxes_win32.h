// The window's message boxes: the system's own, which Windows shows with
// buttons in the player's language.
#pragma once

#include <string>

#include "app/model/save_questions.h"
#include "app/model/window_texts.h"
#include "app/win32/win32_api.h"

// Shows a message with an OK button; a failure looks like one.
void ShowWindowMessage(HWND owner, const WindowMessage& message);
// A question with Yes and No; true for Yes. Without an owner the box still
// keeps the window's thread from taking input until it is answered.
bool AskWindowYesNo(HWND owner, const std::string& text, const std::string& caption);
// A question with Yes, No and Cancel; Enter presses `question.eDefault`,
// and closing the box or Esc answers kCancel.
QuestionAnswer AskWindowQuestion(HWND owner, const QuestionBox& question);
