// The font job's progress at a terminal, and the one question the command
// line asks before the job starts.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>

#include "job/font_job.h"

class TerminalFrontEnd final : public JobFrontEnd {
  public:
    // `quiet`: only errors. Progress is a bar that redraws itself when stderr
    // is a terminal, and one line per step otherwise.
    // `dryRun`: the job only plans its write, and the progress says so.
    TerminalFrontEnd(bool quiet, bool dryRun);
    ~TerminalFrontEnd() override;

    // Ends the progress line, so that what follows starts on a line of its
    // own; `workDone` draws it full first.
    void Finish(bool workDone = false);

    void OnStep(JobStep step) override;
    void OnSheets(std::uint32_t done, std::uint32_t total) override;

  private:
    void DrawBar();
    void EndBar();
    std::string StepName(JobStep step) const;

    bool m_bQuiet;
    bool m_bDryRun;
    bool m_bTerminal;
    bool m_bBarShown = false;
    bool m_bWorkDone = false;
    JobStep m_step = JobStep::kCharacterSet;
    std::uint32_t m_nSheetsDone = 0;
    std::uint32_t m_nSheetsTotal = 0;
};

// The write step of a dry run, which writes nothing, and its end.
constexpr const char* DRY_RUN_WRITE_STEP = "检查写入（试运行，游戏数据不会改动）";
constexpr const char* DRY_RUN_DONE = "试运行完成，游戏数据没有改动";

// The character-list question, asked before the job, and the words the
// command line tells a finished job with.
constexpr const char* CHARSET_QUESTION = "选择\"是\"生成简体字。选择\"否\"生成繁体字";
constexpr const char* CHARSET_CAPTION = "繁体简体转换";
constexpr const char* SUCCESS_MESSAGE = "新字体制作成功！\r\n赶快进游戏体验一下吧！";
constexpr const char* SUCCESS_CAPTION = "恭喜";

// A yes/no question on `out`, answered on `in`, with its default answer
// shown: an empty answer or the end of the input gives the default, and an
// answer that is neither yes nor no asks again.
bool AskYesNo(std::istream& in, std::FILE* out, const std::string& text, const std::string& caption,
              bool defaultAnswer);

// AskYesNo on stdin and stderr.
bool AskYesNoAtTerminal(const std::string& text, const std::string& caption, bool defaultAnswer);

// Text for a terminal: the design's "\r\n" line breaks become "\n".
std::string TerminalText(const std::string& text);

// Columns of the terminal on stderr (COLUMNS, else 80, when it cannot be asked).
int TerminalColumns();

// The progress line for `columns` columns: a bar as wide as fits before
// `label`, or the label alone (cut to fit) in a narrow terminal. Never as
// wide as the terminal, so that it never wraps.
std::string ProgressLine(double fraction, const std::string& label, int columns);
