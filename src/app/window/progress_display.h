// What the window shows besides its buttons: the sample text, the blinking
// progress line, the job's step, and the quips, with the rules that pick
// them. No widgets here; the paint routine and the ticker use these.
#pragma once

#include <QColor>
#include <array>
#include <cstdint>
#include <string>

// The pause before each tick of the progress line.
constexpr int TICK_INTERVAL_MS = 200;

// Three lines, drawn in the chosen face as its preview.
constexpr const char* SAMPLE_TEXT =
    "两雄也就是甄岳和骆川……\r\n这二人能动摇天下的激烈冲突，\r\n到底会带给中原什么呢？";

// Where the window's texts go, in window pixels; every text's right edge is
// TEXT_RIGHT_EDGE.
constexpr int TEXT_RIGHT_EDGE = 666;
constexpr int SAMPLE_TEXT_LEFT = 321;
constexpr int SAMPLE_TEXT_TOP = 454;
constexpr int PROGRESS_TEXT_LEFT = 30;
constexpr int PROGRESS_TEXT_TOP = 30;

// The progress line for a tick (one to three dots, padded, then CR LF) and
// its colour; the cycle is six ticks long.
const char* ProgressText(std::uint32_t tick);
QColor ProgressColour(std::uint32_t tick);

// The line under the progress text: which step the job is at, with the glyph
// sheets so far while drawing; "" before the first step.
std::string JobStepLine(std::int32_t step, std::uint32_t sheetsDone, std::uint32_t sheetsTotal);

// Shown under the progress line while a close of the window waits for the job.
constexpr const char* CLOSE_WAITS_TEXT = "正在等待字体生成完成，完成后窗口会自动关闭……";

// Quips: short remarks that come and go beside the progress line.
struct QuipSlot {
    std::uint32_t m_nCount = 0;  // paints left
    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::int32_t m_nQuip = 0;  // number in g_astrQuips
};
constexpr std::size_t QUIP_SLOT_COUNT = 5;
constexpr std::size_t QUIP_COUNT = 20;
extern std::array<QuipSlot, QUIP_SLOT_COUNT> g_aQuipSlots;
extern const std::array<const char*, QUIP_COUNT> g_astrQuips;
constexpr QColor QUIP_COLOUR{220, 220, 220};

// Fills a slot on the ticks where a quip is due: the first a few seconds into
// the job, then one every few seconds, each for a few paints, in the left part
// of the window below the progress line where neither the sample text nor
// the buttons are. Returns whether a slot was filled.
bool FeedQuipSlots(std::uint32_t tick);

// Ticks, slots and job progress back to nothing.
void ClearProgress();

// CR LF as the line break Qt draws ("\n").
std::string DisplayText(const std::string& text);
