// A window port without a toolkit: posted calls wait in a queue the test
// runs on its own thread, boxes and questions are answered from a script and
// recorded, and a face and a folder are picked as the test says.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/model/game_folder_question.h"
#include "app/model/window_port.h"

struct AskedQuestion {
    std::string strText, strCaption;
};

class CFakeWindowPort final : public WindowPort {
  public:
    void Post(std::function<void()> call) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(std::move(call));
        m_changed.notify_all();
    }
    void ShowMessage(const WindowMessage& message) override {
        shown.push_back(message);
        if (onShow) onShow(message);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        asked.push_back({text, caption});
        if (onAsk) onAsk();
        if (answers.empty()) return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QuestionAnswer Ask(const QuestionBox& question) override {
        questions.push_back(question);
        if (onAsk) onAsk();
        // Unscripted, the player presses Enter.
        if (questionAnswers.empty()) return question.eDefault;
        QuestionAnswer answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    }
    void Repaint() override { ++nRepaints; }
    void StartTicker(int intervalMs) override { nTickerInterval = intervalMs; }
    void StopTicker() override { nTickerInterval = 0; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string& start) override {
        folderStarts.push_back(start);
        if (folderAnswers.empty()) return std::nullopt;
        std::optional<std::string> answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> ChooseFontPack(const std::string& title) override {
        packTitles.push_back(title);
        return packAnswer;
    }
    std::optional<FaceChoice> ChooseFace(CFacePicker& picker) override {
        pickerRows = picker.Rows().size();
        pickerStartPoints = picker.StartPoints();
        pickerStartBold = picker.StartBold();
        return face;
    }
    void OpenAddress(const std::string& url) override { opened.push_back(url); }
    void OpenFile(const std::string& path) override { openedFiles.push_back(path); }
    std::optional<std::string> ChooseRecipeFile(bool save, const std::string&) override {
        recipeChoosers.push_back(save);
        if (recipeFileAnswers.empty()) return std::nullopt;
        std::optional<std::string> answer = recipeFileAnswers.front();
        recipeFileAnswers.pop_front();
        return answer;
    }
    CSettingsStore& Store() override { return store; }
    // The test's view; the folder given is the one the controller passes.
    StartFolderView FolderView(const std::optional<std::string>& givenFolder) override {
        StartFolderView folders = view;
        if (givenFolder) folders.givenFolder = WithFinalSlash(*givenFolder);
        if (!folders.isGameFolder) folders.isGameFolder = &IsGameFolder;
        return folders;
    }
    bool CanRestartElevated() override { return bCanRestartElevated; }
    ElevatedRestartOutcome RestartElevated(const std::vector<std::string>& arguments) override {
        restartArguments.push_back(arguments);
        return restartOutcome;
    }
    void EndWindow(int exitCode) override { nEndedWith = exitCode; }

    // Runs what was posted, on the test's thread as the window's, until
    // `done` or until `limitMs` has passed.
    bool RunUntil(const std::function<bool()>& done, int limitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (!m_changed.wait_until(lock, end, [this] { return !m_posted.empty(); }))
                    return done();
                call = std::move(m_posted.front());
                m_posted.pop_front();
            }
            call();
        }
        return true;
    }

    std::vector<WindowMessage> shown;
    std::function<void(const WindowMessage&)> onShow;
    std::vector<AskedQuestion> asked;
    std::deque<bool> answers;  // "no" once they run out
    std::function<void()> onAsk;
    int nRepaints = 0;
    int nTickerInterval = 0;  // 0 while stopped
    std::deque<std::optional<std::string>> folderAnswers;
    std::vector<std::string> folderStarts;
    std::optional<FaceChoice> face;
    std::optional<std::string> packAnswer;  // the pack file chosen; nothing: cancelled
    std::vector<std::string> packTitles;
    std::size_t pickerRows = 0;
    int pickerStartPoints = 0;
    bool pickerStartBold = false;
    std::vector<std::string> opened;
    std::vector<std::string> openedFiles;
    std::deque<std::optional<std::string>> recipeFileAnswers;  // a cancel once they run out
    std::vector<bool> recipeChoosers;                          // true: to save
    std::vector<QuestionBox> questions;
    std::deque<QuestionAnswer> questionAnswers;  // the box's default once they run out
    CMemorySettingsStore store;
    StartFolderView view;
    bool bCanRestartElevated = false;
    ElevatedRestartOutcome restartOutcome;
    std::vector<std::vector<std::string>> restartArguments;
    int nEndedWith = -1;  // -1 while the window is open

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_posted;
};
