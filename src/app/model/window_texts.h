// The window's own texts: captions and messages its commands show. The job's
// texts (its question, its success message) are the job's and live with it.
#pragma once

#include <string>

constexpr const char* NOTICE_CAPTION = "提示";
constexpr const char* CHOOSE_FONT_FIRST = "请先选择字体！";
constexpr const char* MISSING_INDEX_FORMAT = "找不到%s，请将我移动到游戏根目录！";
// A second job while one runs would write the same archive twice at once.
constexpr const char* JOB_ALREADY_RUNNING = "字体正在生成，请等它完成后再保存。";
// Shown under the progress line while a close of the window waits for the job.
constexpr const char* CLOSE_WAITS_TEXT = "正在等待字体生成完成，完成后窗口会自动关闭……";

// The missing-index message with the index's full path in it.
std::string MissingIndexMessage(const std::string& indexPath);

// What a box is: the toolkit picks its look (a failure looks like one) from
// this, never from the words.
enum class MessageKind { kNotice, kError, kSuccess };

struct WindowMessage {
    std::string strText;
    std::string strCaption;
    MessageKind kind = MessageKind::kNotice;
};

// CR LF as the line break toolkits draw ("\n").
std::string DisplayText(const std::string& text);
