// The font job's questions, messages and progress at a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "job/font_job.h"

class TerminalFrontEnd final : public JobFrontEnd {
  public:
    // `quiet`: only errors. Progress is a bar that redraws itself when stderr
    // is a terminal, and one line per step otherwise.
    explicit TerminalFrontEnd(bool quiet);
    ~TerminalFrontEnd() override;

    // Ends the progress line, so that what follows starts on a line of its own.
    void Finish();

    // Where the job's messages go (stdout unless told otherwise: a JSON
    // document keeps stdout to itself).
    void SendMessagesTo(std::FILE* out) { m_pMessages = out; }

    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void OnStep(JobStep step) override;
    void OnSheets(std::uint32_t done, std::uint32_t total) override;

  private:
    void DrawBar();
    void EndBar();

    bool m_bQuiet;
    bool m_bTerminal;
    bool m_bBarShown = false;
    JobStep m_step = JobStep::kCharacterSet;
    std::uint32_t m_nSheetsDone = 0;
    std::uint32_t m_nSheetsTotal = 0;
    std::FILE* m_pMessages = stdout;
};

// Text for a terminal: the design's "\r\n" line breaks become "\n".
std::string TerminalText(const std::string& text);

// Columns of the terminal on stderr (COLUMNS, else 80, when it cannot be asked).
int TerminalColumns();

// The progress line for `columns` columns: a bar as wide as fits before
// `label`, or the label alone (cut to fit) in a narrow terminal. Never as
// wide as the terminal, so that it never wraps.
std::string ProgressLine(double fraction, const std::string& label, int columns);
