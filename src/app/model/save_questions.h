// The questions the save and restore commands ask, and which of the window's
// commands can be used, as rules without any toolkit. The controller asks
// with its port's message box and hands the answer back here.
#pragma once

#include <optional>
#include <string>

#include "archive/file_ops.h"

// What a question box returns. Closing the box, or Esc, is kCancel.
enum class QuestionAnswer { kYes, kNo, kCancel };

// A question with Yes, No and Cancel, and the button Enter presses.
struct QuestionBox {
    std::string strText;
    std::string strCaption;
    QuestionAnswer eDefault = QuestionAnswer::kNo;
};

// The character-set question, asked when the save is clicked and before
// anything starts. Its default is 否 (traditional): the game's edition is
// traditional, and the command line draws traditional when nobody answers.
QuestionBox CharsetQuestionBox();

// The job's character set for an answer: true for simplified (是), false
// for traditional (否); nothing for a cancel, when the save does not start.
std::optional<bool> SimplifiedForAnswer(QuestionAnswer answer);

// 还原字体 is usable only when the game folder holds a backup to restore
// from, and, as every button, not while a job runs or the buttons are
// taken away.
bool RestoreCommandEnabled(bool buttonsEnabled, bool jobRunning, bool folderHoldsBackup);
