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
};

// Text for a terminal: the design's "\r\n" line breaks become "\n".
std::string TerminalText(const std::string& text);
