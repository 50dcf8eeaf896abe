/*
 * Works out the window's changing texts from a tick count: the progress line with its colour, the
 * job's step, and the quips. The caller keeps the tick and the slots. AdvanceQuipSlots counts the
 * slots down in place, so it needs one call for each tick; a skipped tick shows quips too long or
 * loses one that was due.
 */
#include "app/model/progress_display.h"

#include "job/font_job.h"

const std::array<const char*, QUIP_COUNT> QUIP_TEXTS = {
    "马上就能用到新字体了，有点期待哦",
    "怎么这么慢啊~~",
    "现在的字体终于看上去很清楚了",
    "vorlan是谁啊",
    "-,- 我只不过是一个GUI",
    "这工具怎么这么神奇，居然能自己吐嘈……",
    "终于能自己定义字体了",
    "这工具挺好玩的，以后常来Wrenfold看看",
    "如果不能自动读取字体路径，记得自己设置一下哦",
    "回了个贴，我的金元又涨了",
    "这次PK版电脑好生猛啊！",
    "汉化补丁怎么更新得这么快啊",
    "谁有好看的字体",
    "为什么工具生成的字体全部是加粗的啊~",
    "汉化组辛苦了！",
    "马上就快完成了，我预感...",
    "等等等...等得好辛苦",
    "Tarrow实在太好玩了！",
    "Wrenfold万岁~",
    "Obrun你敢出Vessary6么",
};

namespace {

struct ProgressFrame {
    const char* pszText;
    Rgb colour;
};

// The colour climbs to the fourth frame and falls back the same way, so the step from the last
// frame to the first is a small one.
const std::array<ProgressFrame, 6> kFrames = {{
    {"请等待字体生成程序完成工作.   \r\n", Rgb{249, 13, 12}},
    {"请等待字体生成程序完成工作.   \r\n", Rgb{250, 36, 10}},
    {"请等待字体生成程序完成工作..  \r\n", Rgb{251, 72, 9}},
    {"请等待字体生成程序完成工作..  \r\n", Rgb{254, 147, 9}},
    {"请等待字体生成程序完成工作... \r\n", Rgb{251, 72, 9}},
    {"请等待字体生成程序完成工作... \r\n", Rgb{250, 36, 10}},
}};

// The order quips are told in. Two are left out because they would mislead a
// player: this tool has no font path to set (8), and its fonts are drawn in
// the face's own weight, not bold (13).
constexpr std::array<std::int32_t, 18> kQuipOrder = {0,  6, 1, 14, 2,  16, 5,  12, 3,
                                                     15, 7, 4, 11, 17, 9,  18, 10, 19};
constexpr std::uint32_t kFirstQuipTick = 15;   // 3 s into the job
constexpr std::uint32_t kQuipEveryTicks = 25;  // then one every 5 s
// Shorter than the gap between quips: one set at tick 15 reaches 0 at tick 29, well before the
// next at tick 40.
constexpr std::uint32_t kQuipTicks = 14;       // shown for about 3 s
constexpr std::int32_t kQuipTop = 100;
constexpr std::int32_t kQuipLineStep = 34;

}  // namespace

const char* ProgressText(std::uint32_t tick) {
    return kFrames[tick % kFrames.size()].pszText;
}

Rgb ProgressColour(std::uint32_t tick) {
    return kFrames[tick % kFrames.size()].colour;
}

std::string JobStepLine(std::int32_t step, std::uint32_t sheetsDone, std::uint32_t sheetsTotal) {
    // Checked before the cast, so a negative step, or one past the last, gives an empty line.
    if (step < 0 || step >= static_cast<std::int32_t>(JobStep::kCount)) return std::string();
    std::string line = std::string("正在") + JobStepName(static_cast<JobStep>(step));
    if (static_cast<JobStep>(step) == JobStep::kRender && sheetsTotal > 0) {
        line +=
            "（第 " + std::to_string(sheetsDone) + " / " + std::to_string(sheetsTotal) + " 张）";
    }
    return line + "……";
}

bool AdvanceQuipSlots(QuipSlots& slots, std::uint32_t tick) {
    // Counting down comes before filling, so a quip set on this tick starts with its full count.
    for (QuipSlot& slot : slots) {
        if (slot.m_nCount != 0) --slot.m_nCount;
    }
    // The first test also keeps the unsigned subtraction below from wrapping on early ticks.
    if (tick < kFirstQuipTick || (tick - kFirstQuipTick) % kQuipEveryTicks != 0) return false;
    // Number of the quip, from 0. Tick 40 gives n = 1: slot 1, x = 30 + 24 = 54, y = 100 + 34 =
    // 134, and quip 6. After 18 quips the order starts again.
    std::uint32_t n = (tick - kFirstQuipTick) / kQuipEveryTicks;
    QuipSlot& slot = slots[n % QUIP_SLOT_COUNT];
    slot.m_nCount = kQuipTicks;
    slot.m_nX = PROGRESS_TEXT_LEFT + std::int32_t(n % 3) * 24;
    slot.m_nY = kQuipTop + std::int32_t(n % QUIP_SLOT_COUNT) * kQuipLineStep;
    slot.m_nQuip = kQuipOrder[n % kQuipOrder.size()];
    return true;
}
