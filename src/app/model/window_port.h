// What a toolkit does for the window's controller: the few things that need
// a toolkit. Every call but Post comes from the window's thread and returns
// once done (a box once closed, a chooser once answered).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/model/face_picker.h"
#include "app/model/window_texts.h"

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

    // The scene or the controls' state has changed: draw again, and show the
    // controls as the controller has them (ControlsState).
    virtual void Repaint() = 0;
    // A tick every `intervalMs` calls the controller's OnTick until stopped.
    virtual void StartTicker(int intervalMs) = 0;
    virtual void StopTicker() = 0;

    // A folder chooser titled `title`, opening at `start`; nothing on cancel.
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& start) = 0;
    // The face picker over `picker`'s list; it returns the picked face,
    // nothing on cancel.
    virtual std::optional<FaceChoice> ChooseFace(CFacePicker& picker) = 0;
    // Opens a web address in the system's browser; nothing is said when none does.
    virtual void OpenAddress(const std::string& url) = 0;

    // A value kept for the player between runs ("" when none).
    virtual std::string Recall(const std::string& key) = 0;
    virtual void Remember(const std::string& key, const std::string& value) = 0;

    // The window ends with `exitCode` as the program's exit status.
    virtual void EndWindow(int exitCode) = 0;
};
