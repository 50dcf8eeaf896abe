// Helpers for the window's tests: message boxes answered by the test, a game
// folder, and running the window's event loop until something happens.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model/face_picker.h"
#include "app/model/window_settings.h"
#include "app/window/message_boxes.h"
#include "common/temp_dir.h"

struct ShownBox {
    std::string strText;
    std::string strCaption;
    bool bOwned = false;  // shown with an owner window
    bool bQuestion = false;
    MessageKind kind = MessageKind::kNotice;
};

class CScriptedBoxes : public CMessageBoxes {
  public:
    void Show(QWidget* owner, const WindowMessage& message) override;
    bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) override;
    // Answers with `answer`, or with the question's default when unset.
    QuestionAnswer Ask(QWidget* owner, const QuestionBox& question) override;

    std::vector<ShownBox> aShown;
    bool bAnswerYes = false;
    std::optional<QuestionAnswer> answer;
    QuestionAnswer eLastDefault = QuestionAnswer::kCancel;  // of the last question asked
    // Runs while a question is open, on the window's thread, with the job
    // waiting for the answer.
    std::function<void()> onQuestion;
};

// A folder with an (empty) index file in it: enough for the window to start.
class GameFolder {
  public:
    GameFolder();
    std::string folder() const { return m_dir.folder(); }
    WindowSettings Settings() const;
    const TempDir& dir() const { return m_dir; }

  private:
    TempDir m_dir;
};

// Processes the window's events until `done` or until `limitMs` has passed.
bool RunEventsUntil(const std::function<bool()>& done, int limitMs);

// The family the tests choose: a traditional Kai face the test machine has.
constexpr const char* TEST_FACE = "AR PL UKai TW";

// The test face as the face picker returns it, at `points`.
inline FaceChoice TestFaceChoice(int points = 24) {
    FaceChoice choice;
    choice.font = FontDescription{TEST_FACE, points * 10, 400, false};
    return choice;
}
