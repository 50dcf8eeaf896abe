#include "cli/terminal_front_end.h"

#include <iostream>

#include "platform/console.h"

namespace {

constexpr int kBarWidth = 30;

}  // namespace

std::string TerminalText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

TerminalFrontEnd::TerminalFrontEnd(bool quiet)
    : m_bQuiet(quiet), m_bTerminal(IsTerminal(StdStream::kErr)) {}

bool TerminalFrontEnd::AskYesNo(const std::string& text, const std::string& caption) {
    EndBar();
    std::fprintf(stderr, "%s：%s（是/否，y/n）", caption.c_str(), TerminalText(text).c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "是";
}

void TerminalFrontEnd::ShowMessage(const std::string& text, const std::string& caption) {
    EndBar();
    if (!m_bQuiet) std::printf("%s：%s\n", caption.c_str(), TerminalText(text).c_str());
}

void TerminalFrontEnd::OnStep(JobStep step) {
    m_step = step;
    if (m_bQuiet) return;
    if (m_bTerminal) {
        DrawBar();
    } else {
        std::fprintf(stderr, "[%d/%d] %s\n", int(step) + 1, int(JobStep::kCount),
                     JobStepName(step));
    }
}

void TerminalFrontEnd::OnSheets(std::uint32_t done, std::uint32_t total) {
    m_nSheetsDone = done;
    m_nSheetsTotal = total;
    if (m_bQuiet) return;
    if (m_bTerminal) {
        DrawBar();
    } else if (done == total) {
        std::fprintf(stderr, "      字形表 %u/%u\n", done, total);
    }
}

void TerminalFrontEnd::DrawBar() {
    int steps = int(JobStep::kCount);
    double fraction = double(int(m_step)) / steps;
    if (m_step == JobStep::kRender && m_nSheetsTotal > 0)
        fraction += double(m_nSheetsDone) / m_nSheetsTotal / steps;
    int filled = int(fraction * kBarWidth + 0.5);
    std::string bar(std::size_t(filled), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r[%s] %d/%d %s", bar.c_str(), int(m_step) + 1, steps,
                 JobStepName(m_step));
    if (m_step == JobStep::kRender && m_nSheetsTotal > 0)
        std::fprintf(stderr, " %u/%u", m_nSheetsDone, m_nSheetsTotal);
    std::fprintf(stderr, "\033[K");
    std::fflush(stderr);
    m_bBarShown = true;
}

void TerminalFrontEnd::EndBar() {
    if (!m_bBarShown) return;
    std::fprintf(stderr, "\n");
    m_bBarShown = false;
}
