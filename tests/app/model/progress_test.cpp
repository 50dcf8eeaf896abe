// The progress line, the step line and the quips.
#include <gtest/gtest.h>

#include <set>

#include "app/model/progress_display.h"
#include "job/font_job.h"

namespace {

// Boxes that merely touch do not intersect: one ending at 10 and one starting at 10 share no
// pixel.
struct Box {
    int left, top, width, height;
    bool Intersects(const Box& o) const {
        return left < o.left + o.width && o.left < left + width && top < o.top + o.height &&
               o.top < top + height;
    }
};

}  // namespace

// Text and colour both repeat every six ticks. The text changes every second tick, as tick / 2
// modulo 3: ticks 2 and 3 give two dots, 6 starts again at one. The colour climbs to its brightest
// at tick 3 and returns by the same steps. The largest 32-bit tick leaves 3 modulo 6, so it must
// look like tick 3.
TEST(ProgressLine, TextAndColourFollowTheTick) {
    const std::string one = "请等待字体生成程序完成工作.   \r\n";
    const std::string two = "请等待字体生成程序完成工作..  \r\n";
    const std::string three = "请等待字体生成程序完成工作... \r\n";
    struct Case {
        std::uint32_t tick;
        const std::string& text;
        Rgb colour;
    } cases[] = {
        {1, one, Rgb{250, 36, 10}},           {2, two, Rgb{251, 72, 9}},
        {3, two, Rgb{254, 147, 9}},           {4, three, Rgb{251, 72, 9}},
        {5, three, Rgb{250, 36, 10}},         {6, one, Rgb{249, 13, 12}},
        {7, one, Rgb{250, 36, 10}},           {12, one, Rgb{249, 13, 12}},
        {4294967295u, two, Rgb{254, 147, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressText(c.tick), c.text) << c.tick;
        EXPECT_EQ(ProgressColour(c.tick), c.colour) << c.tick;
    }
}

// Steps outside the range, -1 and kCount, give an empty line. The sheet numbers appear only when
// there is a total, so a drawing step with 0 of 0 gets the plain wording.
TEST(ProgressLine, StepLineNamesTheStepAndTheSheets) {
    EXPECT_EQ(JobStepLine(-1, 0, 0), "");
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kCount), 0, 0), "");
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kRewrite), 0, 0), "正在写入游戏数据……");
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kRender), 0, 0), "正在绘制字形……");
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kRender), 12, 27),
              "正在绘制字形（第 12 / 27 张）……");
}

TEST(Quips, ComeAtIntervalsAndStayClearOfTheTextAndButtons) {
    QuipSlots slots{};
    const Box sampleText{SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP, TEXT_RIGHT_EDGE - SAMPLE_TEXT_LEFT,
                         200};
    const Box progressLines{PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP, 600, 70};
    std::set<int> told;
    std::uint32_t fed = 0;
    for (std::uint32_t tick = 1; tick <= 2000; ++tick) {
        // True is returned only on a tick that brings a new quip, so positions are checked at
        // those moments, for all slots still showing.
        if (!AdvanceQuipSlots(slots, tick)) continue;
        ++fed;
        if (fed == 1) {
            EXPECT_GE(tick, 10u) << "not in the first seconds";
        }
        for (const QuipSlot& slot : slots) {
            // A count of zero marks a slot that shows nothing; its position does not matter.
            if (slot.m_nCount == 0) continue;
            // One line at most 40 pixels high, right edge at 666.
            Box line{slot.m_nX, slot.m_nY, TEXT_RIGHT_EDGE - slot.m_nX, 40};
            EXPECT_FALSE(line.Intersects(sampleText));
            EXPECT_FALSE(line.Intersects(progressLines));
            EXPECT_LT(slot.m_nCount, 30u) << "short-lived";
            told.insert(slot.m_nQuip);
        }
    }
    EXPECT_GT(fed, 10u);
    EXPECT_EQ(told.count(8), 0u);   // no font path to set here
    EXPECT_EQ(told.count(13), 0u);  // fonts are not made bold
    EXPECT_EQ(told.size(), 18u);
}

// The first value of each slot is its remaining count: 2 goes to 1, then 0, and stays there, while
// 1 ends at once. These early ticks bring no new quip, yet they still count down.
TEST(Quips, EachTickShortensTheShownOnes) {
    QuipSlots slots{};
    slots[0] = {2, 30, 110, 5};
    slots[3] = {1, 30, 218, 6};
    EXPECT_FALSE(AdvanceQuipSlots(slots, 1));
    EXPECT_EQ(slots[0].m_nCount, 1u);
    EXPECT_EQ(slots[3].m_nCount, 0u);
    EXPECT_FALSE(AdvanceQuipSlots(slots, 2));
    EXPECT_EQ(slots[0].m_nCount, 0u);
    EXPECT_FALSE(AdvanceQuipSlots(slots, 3));
    EXPECT_EQ(slots[0].m_nCount, 0u) << "never below zero";
}
