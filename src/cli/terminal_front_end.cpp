/*
 * Reports a job's progress on stderr and asks yes/no questions in text. Each notice stores its
 * step or sheet counts first and then, unless quiet, either redraws one bar in place or prints a
 * plain line, depending on whether stderr was a terminal at construction. A drawn bar leaves the
 * cursor on its own line, so Finish, or else the destructor, has to end it before other text
 * follows. Widths are counted in display columns, not bytes, since the labels hold Chinese text.
 */
#include "cli/terminal_front_end.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iostream>

#include "cli/cli_text.h"
#include "platform/console.h"
#include "support/texts.h"

namespace {

constexpr int kLongestBar = 30;
constexpr int kShortestBar = 8;

// The first characters of `text` that fit in `columns` columns.
std::string CutToWidth(const std::string& text, std::size_t columns) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how long the UTF-8 character is, so none is split: 是 (E6 98 AF) has
        // the top bits 1110 and is taken as 3 bytes.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        std::string next = text.substr(i, length);
        // A two-column character that would pass the limit is dropped whole, so the result may end
        // one column short.
        if (DisplayWidth(out + next) > columns) break;
        out += next;
        i += length;
    }
    return out;
}

}  // namespace

std::string TerminalText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '\r' directly before '\n' is dropped; a lone one is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

int TerminalColumns() {
    int width = TerminalWidth(StdStream::kErr);
    if (width > 0) return width;
    const char* columns = std::getenv("COLUMNS");
    // atoi gives 0 for text that is not a number, so such a COLUMNS ends at 80 just as an unset
    // one does.
    int value = columns != nullptr ? std::atoi(columns) : 0;
    return value > 0 ? value : 80;
}

std::string ProgressLine(double fraction, const std::string& label, int columns) {
    // The last column stays free: some terminals wrap as soon as it is written.
    std::size_t room = columns > 1 ? std::size_t(columns - 1) : 0;
    std::size_t labelWidth = DisplayWidth(label);
    // The 3 columns are the two brackets and the space after them. At 80 columns `room` is 79: a
    // label 20 wide leaves 56, capped to a bar of 30, while one wider than 68 is shown without a
    // bar.
    if (labelWidth + 3 + kShortestBar > room) return CutToWidth(label, room);
    int barWidth = std::min<int>(kLongestBar, int(room - labelWidth - 3));
    // Rounds to the nearest mark (0.25 of 30 gives 8), and the clamp keeps a fraction outside 0 to
    // 1 from overrunning the bar.
    int filled = std::clamp(int(fraction * barWidth + 0.5), 0, barWidth);
    std::string bar(std::size_t(filled), '#');
    bar.resize(std::size_t(barWidth), '.');
    std::string line = "[";
    line.append(bar).append("] ").append(label);
    return line;
}

TerminalFrontEnd::TerminalFrontEnd(bool quiet, bool dryRun)
    : m_bQuiet(quiet), m_bDryRun(dryRun), m_bTerminal(IsTerminal(StdStream::kErr)) {}

std::string TerminalFrontEnd::StepName(JobStep step) const {
    if (m_bDryRun && step == JobStep::kRewrite) return Localize(DRY_RUN_WRITE_STEP);
    return Localize(JobStepName(step));
}

// Ends the bar on paths that never called Finish; after a Finish this does nothing, as the bar is
// no longer marked as shown.
TerminalFrontEnd::~TerminalFrontEnd() {
    Finish();
}

void TerminalFrontEnd::Finish(bool workDone) {
    // A job that succeeded has done all its work: the bar ends full, whatever
    // share its last step was given.
    if (workDone && m_bBarShown) {
        // Set before the redraw because DrawBar reads it. It is not cleared again, so later bars
        // of this object would be full too.
        m_bWorkDone = true;
        DrawBar();
    }
    EndBar();
}

namespace {

std::string Trimmed(const std::string& text) {
    // '\r' is trimmed as well, since getline removes only the '\n' of a "\r\n" ending.
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end + 1 - begin);
}

bool OneOfWords(const std::string& answer, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (answer == w) return true;
    return false;
}

}  // namespace

bool AskYesNo(std::istream& in, std::FILE* out, const std::string& text, const std::string& caption,
              bool defaultAnswer) {
    PrintText(out, "%s：%s（是/否，y/n；直接按 Enter 为“%s”）", Localize(caption).c_str(),
              Localize(TerminalText(text)).c_str(), Localize(defaultAnswer ? "是" : "否").c_str());
    // The prompt ends without a newline, so it is flushed lest it stay in a buffer while the read
    // waits.
    std::fflush(out);
    std::string line;
    while (std::getline(in, line)) {
        const std::string answer = Trimmed(line);
        if (answer.empty()) return defaultAnswer;
        if (OneOfWords(answer, {"y", "Y", "yes", "Yes", "YES", "是"})) return true;
        if (OneOfWords(answer, {"n", "N", "no", "No", "NO", "否"})) return false;
        PrintText(out, "请回答“是”或“否”（y/n）：");
        std::fflush(out);
    }
    return defaultAnswer;
}

bool AskYesNoAtTerminal(const std::string& text, const std::string& caption, bool defaultAnswer) {
    return AskYesNo(std::cin, stderr, text, caption, defaultAnswer);
}

void TerminalFrontEnd::OnStep(JobStep step) {
    m_step = step;
    if (m_bQuiet) return;
    if (m_bTerminal) {
        DrawBar();
    } else {
        PrintText(stderr, "[%d/%d] %s\n", JobStepOrdinal(step), JOB_STEPS_PER_RUN,
                  StepName(step).c_str());
    }
}

void TerminalFrontEnd::OnSheets(std::uint32_t done, std::uint32_t total) {
    m_nSheetsDone = done;
    m_nSheetsTotal = total;
    if (m_bQuiet) return;
    if (m_bTerminal) {
        // Without a terminal only the last sheet prints a line, which spares a log one line per
        // sheet.
        DrawBar();
    } else if (done == total) {
        PrintText(stderr, "      字形表 %u/%u\n", done, total);
    }
}

void TerminalFrontEnd::DrawBar() {
    const int steps = JOB_STEPS_PER_RUN;
    // Every step has an equal share, and a step just begun counts as not done. Sheets fill the
    // render step's share: were it the third of 5 steps, 10 of 20 sheets would give 2/5 + 0.5/5 =
    // 0.5.
    double fraction = double(JobStepOrdinal(m_step) - 1) / steps;
    if (m_step == JobStep::kRender && m_nSheetsTotal > 0)
        fraction += double(m_nSheetsDone) / m_nSheetsTotal / steps;
    if (m_bWorkDone) fraction = 1.0;
    char counts[64];
    std::snprintf(counts, sizeof counts, "%d/%d ", JobStepOrdinal(m_step), steps);
    std::string label = counts;
    label += StepName(m_step);
    if (m_step == JobStep::kRender && m_nSheetsTotal > 0) {
        std::snprintf(counts, sizeof counts, " %u/%u", m_nSheetsDone, m_nSheetsTotal);
        label += counts;
    }
    std::string line = "\r";
    // A dry run's full bar tells that nothing was written.
    if (m_bWorkDone && m_bDryRun) label = Localize(DRY_RUN_DONE);
    line += ProgressLine(fraction, label, TerminalColumns());
    WriteText(stderr, line);
    // '\r' only moves back to the line's start, so the tail of a longer earlier line has to be
    // erased.
    ClearRestOfLine(StdStream::kErr);
    std::fflush(stderr);
    m_bBarShown = true;
}

void TerminalFrontEnd::EndBar() {
    if (!m_bBarShown) return;
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    m_bBarShown = false;
}
