// What a toolkit does for the window's controller: the few things that need
// a toolkit. Every call but Post comes from the window's thread and returns
// once done (a box once closed, a chooser once answered).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model/face_picker.h"
#include "app/model/save_questions.h"
#include "app/model/settings_store.h"
#include "app/model/start_folder.h"
#include "app/model/window_texts.h"

// How a start of the program with administrator rights went.
enum class ElevatedRestart {
    kStarted,  // the elevated copy runs and takes over; this window ends
    kRefused,  // the player said no to the system's prompt
    kFailed,   // it could not be started (strReason says why)
};
struct ElevatedRestartOutcome {
    ElevatedRestart result = ElevatedRestart::kFailed;
    std::string strReason;
};

class WindowPort {
  public:
    virtual ~WindowPort() = default;

    // Any thread: runs `call` on the window's thread, after what was posted
    // before. Calls posted once the window has gone may be dropped.
    virtual void Post(std::function<void()> call) = 0;

    // A message with an OK button, owned by the window.
    virtual void ShowMessage(const WindowMessage& message) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // A question with Yes, No and Cancel; Enter presses `question.eDefault`,
    // and closing the box or Esc answers kCancel.
    virtual QuestionAnswer Ask(const QuestionBox& question) = 0;

    // The scene or the controls' state has changed: draw again, and show the
    // controls as the controller has them (ControlsState).
    virtual void Repaint() = 0;
    // A tick every `intervalMs` calls the controller's OnTick until stopped.
    virtual void StartTicker(int intervalMs) = 0;
    virtual void StopTicker() = 0;

    // A folder chooser titled `title`, opening at `start`; nothing on cancel.
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& start) = 0;
    // A font pack file (FONT_PACK_EXTENSION) chosen in the toolkit's file
    // chooser titled `title`; nothing on cancel.
    virtual std::optional<std::string> ChooseFontPack(const std::string& title) = 0;
    // The face picker over `picker`'s list; it returns the picked face,
    // nothing on cancel.
    virtual std::optional<FaceChoice> ChooseFace(CFacePicker& picker) = 0;
    // Opens a web address in the system's browser, or a local file (its
    // path) with the program the system has for it; nothing is said when
    // nothing opens it.
    virtual void OpenAddress(const std::string& url) = 0;
    virtual void OpenFile(const std::string& path) = 0;

    // A chooser for a recipe file (RECIPE_FILE_FILTER): where to save one,
    // offering `suggestedName` (the toolkit asks before replacing a file), or
    // one to open; nothing on cancel.
    virtual std::optional<std::string> ChooseRecipeFile(bool save,
                                                        const std::string& suggestedName) = 0;

    // What is kept for the player between runs.
    virtual CSettingsStore& Store() = 0;
    // Where this process stands, for settling the game folder; `givenFolder`
    // is the folder given with --game.
    virtual StartFolderView FolderView(const std::optional<std::string>& givenFolder) = 0;

    // Whether the program can be started again with more rights (Windows,
    // when it does not run with them already).
    virtual bool CanRestartElevated() = 0;
    // Starts the program again with administrator rights and `arguments`
    // (RelaunchArguments); returns once the system's prompt is answered.
    virtual ElevatedRestartOutcome RestartElevated(const std::vector<std::string>& arguments) = 0;

    // The window ends with `exitCode` as the program's exit status.
    virtual void EndWindow(int exitCode) = 0;
};
