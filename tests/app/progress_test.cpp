// The progress line, the step line, the quips and the ticker's start rule.
#include <gtest/gtest.h>

#include <QRect>
#include <set>

#include "app/window/dialog_layout.h"
#include "app/window/main_state.h"
#include "app/window/progress_display.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"
#include "job/font_job.h"

// The table fixes a cycle of six ticks. The dots follow (tick / 2) % 3 and so change every second
// tick, while the colour steps up to tick 3 and back down to tick 6. The largest 32-bit tick
// leaves 3 when divided by 6, so it must look like tick 3: two dots and (254, 147, 9).
TEST(ProgressLine, TextAndColourFollowTheTick) {
    const std::string one = "请等待字体生成程序完成工作.   \r\n";
    const std::string two = "请等待字体生成程序完成工作..  \r\n";
    const std::string three = "请等待字体生成程序完成工作... \r\n";
    struct Case {
        std::uint32_t tick;
        const std::string& text;
        QColor colour;
    } cases[] = {
        {1, one, QColor(250, 36, 10)},           {2, two, QColor(251, 72, 9)},
        {3, two, QColor(254, 147, 9)},           {4, three, QColor(251, 72, 9)},
        {5, three, QColor(250, 36, 10)},         {6, one, QColor(249, 13, 12)},
        {7, one, QColor(250, 36, 10)},           {12, one, QColor(249, 13, 12)},
        {4294967295u, two, QColor(254, 147, 9)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressText(c.tick), c.text) << c.tick;
        EXPECT_EQ(ProgressColour(c.tick), c.colour) << c.tick;
    }
}

TEST(ProgressLine, StepLineNamesTheStepAndTheSheets) {
    // Neither -1 nor kCount is a step, and both must give an empty line.
    EXPECT_EQ(JobStepLine(-1, 0, 0), "");
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kCount), 0, 0), "");
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kRewrite), 0, 0), "正在写入存档……");
    // A sheet total of 0 leaves the counter out; sheet 12 of 27 below puts it in brackets.
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kRender), 0, 0), "正在绘制字形……");
    EXPECT_EQ(JobStepLine(static_cast<int>(JobStep::kRender), 12, 27),
              "正在绘制字形（第 12 / 27 张）……");
}

TEST(Quips, ComeAtIntervalsAndStayClearOfTheTextAndButtons) {
    // The slots are globals, so quips left in them by another test would be counted here.
    ClearProgress();
    const QRect sampleText(SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP, TEXT_RIGHT_EDGE - SAMPLE_TEXT_LEFT,
                           200);
    const QRect progressLines(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP, 600, 70);
    std::set<int> told;
    std::uint32_t fed = 0;
    for (std::uint32_t tick = 1; tick <= 2000; ++tick) {
        if (!FeedQuipSlots(tick)) continue;
        ++fed;
        if (fed == 1) {
            EXPECT_GE(tick, 10u) << "not in the first seconds";
        }
        for (const QuipSlot& slot : g_aQuipSlots) {
            if (slot.m_nCount == 0) continue;
            // One line at most 40 pixels high, right edge at 666.
            QRect line(slot.m_nX, slot.m_nY, TEXT_RIGHT_EDGE - slot.m_nX, 40);
            EXPECT_FALSE(line.intersects(sampleText));
            EXPECT_FALSE(line.intersects(progressLines));
            EXPECT_LT(slot.m_nCount, 30u) << "short-lived";
            told.insert(slot.m_nQuip);
        }
    }
    // The checks in the loop run only on ticks that feed a quip, so without this count a feeder
    // that never fed would pass them.
    EXPECT_GT(fed, 10u);
    EXPECT_EQ(told.count(8), 0u);   // no font path to set here
    EXPECT_EQ(told.count(13), 0u);  // fonts are not made bold
    // The 2000 ticks must be enough for 18 different quips to turn up.
    EXPECT_EQ(told.size(), 18u);
    ClearProgress();
    for (const QuipSlot& slot : g_aQuipSlots) EXPECT_EQ(slot.m_nCount, 0u);
}

TEST(Ticker, PaintsWithProgressAndDoesNotTickWithoutTheFlag) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Painting the progress line, the step and a quip uses every slot rule.
    g_nTick = 7;
    g_nJobStep = static_cast<int>(JobStep::kRender);
    g_nSheetsTotal = 27;
    g_aQuipSlots[0] = {2, 30, 110, 5};
    QImage image = dialog.grab().toImage();
    // Painting itself changes the slot, so the value 1 holds after exactly one grab.
    EXPECT_EQ(g_aQuipSlots[0].m_nCount, 1u);
    // Some pixel of the progress line's row has its colour's red-heavy look.
    bool red = false;
    for (int x = 30; x < 400 && !red; ++x) {
        for (int y = 30; y < 60 && !red; ++y) {
            QColor c = image.pixelColor(x, y);
            // Tick 7 paints in (250, 36, 10), which passes; at tick 3 the green of 147 would be
            // over the limit.
            red = c.red() > 200 && c.green() < 120 && c.blue() < 80;
        }
    }
    EXPECT_TRUE(red);
    ClearProgress();
    // With the flag down, nothing ticks.
    RunEventsUntil([] { return false; }, 3 * TICK_INTERVAL_MS);
    // The condition above never holds, so events ran for three whole tick intervals.
    EXPECT_EQ(g_nTick, 0u);
}
