// The window's own texts: captions and messages its commands show, the
// question asked before a job and the words a job's end is told with.
#pragma once

#include <string>

constexpr const char* ERROR_CAPTION = "出错啦！";
// Asked when the save is clicked, before the job starts.
constexpr const char* CHARSET_QUESTION = "选择\"是\"生成简体字。选择\"否\"生成繁体字";
constexpr const char* CHARSET_CAPTION = "繁体简体转换";
constexpr const char* SUCCESS_MESSAGE = "新字体制作成功！\r\n赶快进游戏体验一下吧！";
constexpr const char* SUCCESS_CAPTION = "恭喜";
constexpr const char* NOTICE_CAPTION = "提示";
constexpr const char* CHOOSE_FONT_FIRST = "请先选择字体！";
constexpr const char* MISSING_INDEX_FORMAT = "找不到%s，请将我移动到游戏根目录！";
// A second job while one runs would write the same archive twice at once.
constexpr const char* JOB_ALREADY_RUNNING = "字体正在生成，请等它完成后再保存。";
// The automatic fit is still measuring when the save is asked for.
constexpr const char* AUTO_FIT_NOT_READY = "正在自动适配字体大小，请等它完成后再保存。";
// The fit report's line until it has been measured.
constexpr const char* FIT_MEASURING = "正在量字形在字格里的大小……";
constexpr const char* AUTO_FIT_MEASURING = "正在按游戏原字库自动适配字体大小……";
// Shown under the progress line while a close of the window waits for the
// job: it stops at its next step, before the game folder changes; or, once
// it writes the game's data, that write lands whole or is put back first.
constexpr const char* CLOSE_STOPS_TEXT = "正在停下，游戏文件夹不会改动，之后窗口自动关闭……";
constexpr const char* CLOSE_AFTER_WRITE_TEXT = "正在写入游戏数据，写完或完整退回后窗口自动关闭……";

// The restore command: its confirmation, refusals and result.
constexpr const char* RESTORE_QUESTION = "要把游戏的字体还原成第一次生成新字体之前的原字体吗？";
constexpr const char* RESTORE_CAPTION = "还原字体";
constexpr const char* NO_BACKUP_TO_RESTORE = "这个游戏文件夹里没有原字体的备份，无需还原。";
constexpr const char* JOB_RUNNING_NO_RESTORE = "字体正在生成，请等它完成后再还原。";

// Applying a font pack another player made: the button, its file chooser
// and the refusal while a job runs.
constexpr const char* APPLY_PACK_CAPTION = "套用字体包…";
constexpr const char* CHOOSE_PACK_TITLE = "选择字体包";
constexpr const char* JOB_RUNNING_NO_PACK = "字体正在生成，请等它完成后再套用字体包。";
constexpr const char* RESTORE_DONE = "原字体已还原！";

// What the game folder holds, for the line under the buttons, when the
// folder could not be looked at more closely (another job holds it).
constexpr const char* STATE_ORIGINAL = "游戏文件夹里是游戏原来的字体。";
constexpr const char* STATE_MADE_BY_US =
    "游戏文件夹里是 Typekiln 生成的字体，原字体已备份，可以还原。";

// The fourth button during a job, and its answers.
constexpr const char* CANCEL_BUTTON_CAPTION = "取消";
constexpr const char* CANCEL_TOO_LATE =
    "已经开始写入游戏数据，不能取消了。写入会完整完成或完整退回，请稍候。";

// Where the backup is and how to put the font back, after the success message
// (which closes the window).
std::string BackupNote(const std::string& backupFolder, const std::string& gameFolder);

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
