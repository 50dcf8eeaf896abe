/*
 * Turns the answers to the save question, and the state of the window, into plain values, keeping
 * no state of its own.
 */
#include "app/model/save_questions.h"

#include "app/model/window_texts.h"
#include "job/font_job.h"

QuestionBox CharsetQuestionBox() {
    return QuestionBox{CHARSET_QUESTION, CHARSET_CAPTION, QuestionAnswer::kNo};
}

std::optional<bool> SimplifiedForAnswer(QuestionAnswer answer) {
    switch (answer) {
        case QuestionAnswer::kYes:
            return true;
        case QuestionAnswer::kNo:
            return false;
        case QuestionAnswer::kCancel:
            break;
    }
    // A cancel must stay apart from false, which would start a traditional save.
    return std::nullopt;
}

bool RestoreCommandEnabled(bool buttonsEnabled, bool jobRunning, bool folderHoldsBackup) {
    return buttonsEnabled && !jobRunning && folderHoldsBackup;
}
