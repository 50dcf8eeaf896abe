// The window's message boxes behind one interface, so that tests can answer
// them without a person. Called on the window's thread only; each call
// returns once the box has been closed.
#pragma once

#include <string>

class QWidget;

class CMessageBoxes {
  public:
    virtual ~CMessageBoxes() = default;
    // A message with an OK button. `owner` may be null (a box of its own).
    virtual void Show(QWidget* owner, const std::string& text, const std::string& caption) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) = 0;
};

// The real boxes (QMessageBox).
CMessageBoxes& SystemMessageBoxes();

constexpr const char* NOTICE_CAPTION = "提示";
constexpr const char* CHOOSE_FONT_FIRST = "请先选择字体！";
constexpr const char* MISSING_INDEX_FORMAT = "找不到%s，请将我移动到游戏根目录！";
// The missing-index message with the index's full path in it.
std::string MissingIndexMessage(const std::string& indexPath);
// A second job while one runs would write the same archive twice at once.
constexpr const char* JOB_ALREADY_RUNNING = "字体正在生成，请等它完成后再保存。";
