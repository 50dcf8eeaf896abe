// What the window shows besides its buttons: the sample text, the blinking
// progress line, the job's step, and the quips, with the rules that pick
// them. No toolkit here; the model and the paint routines use these.
#pragma once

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

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The progress line for a tick (one to three dots, padded, then CR LF) and
// its colour; the cycle is six ticks long.
const char* ProgressText(std::uint32_t tick);
Rgb ProgressColour(std::uint32_t tick);

// The line under the progress text: which step the job is at, with the glyph
// sheets so far while drawing; "" before the first step.
std::string JobStepLine(std::int32_t step, std::uint32_t sheetsDone, std::uint32_t sheetsTotal);

// Quips: short remarks that come and go beside the progress line.
struct QuipSlot {
    std::uint32_t m_nCount = 0;  // ticks left
    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::int32_t m_nQuip = 0;  // number in QUIP_TEXTS
};
constexpr std::size_t QUIP_SLOT_COUNT = 5;
constexpr std::size_t QUIP_COUNT = 20;
using QuipSlots = std::array<QuipSlot, QUIP_SLOT_COUNT>;
extern const std::array<const char*, QUIP_COUNT> QUIP_TEXTS;
constexpr Rgb QUIP_COLOUR{220, 220, 220};

// One tick of the quips: each shown quip's count goes down by one, and on the
// ticks where a quip is due a slot is filled: the first a few seconds into
// the job, then one every few seconds, each for a few ticks, in the left part
// of the window below the progress line where neither the sample text nor
// the buttons are. Returns whether a slot was filled.
bool AdvanceQuipSlots(QuipSlots& slots, std::uint32_t tick);
