// The player's own sample text: laid out in the sample's lines and cut where
// it leaves the sample's room; the characters the game's list lacks named.
#include "app/model/sample_text.h"

#include <gtest/gtest.h>

TEST(SampleText, LaidOutInTheSamplesLinesAndCutWhereItLeavesTheirRoom) {
    struct Case {
        const char* typed;
        const char* lines;
        bool cut;
    } cases[] = {
        {"", "", false},
        {"永和九年", "永和九年", false},
        // Fourteen cells a line, then the next line.
        {"一二三四五六七八九十一二三四", "一二三四五六七八九十一二三四", false},
        {"一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四\r\n五", false},
        // Every kind of break starts a line; a blank line stays, breaks at the end draw nothing.
        {"甲\n乙\r\n丙", "甲\r\n乙\r\n丙", false},
        {"甲\r乙", "甲\r\n乙", false},
        {"甲\n\n乙\n\n", "甲\r\n\r\n乙", false},
        {"甲\n乙\n丙\n丁", "甲\r\n乙\r\n丙", true},
        // Invalid UTF-8 (a stray byte, a cut sequence, an overlong form, a
        // surrogate) ends the text where it starts.
        {"甲乙\xFF丙", "甲乙", false},
        {"甲\xE4\xB8", "甲", false},
        {"甲\xC0\xAF乙", "甲", false},
        {"甲\xED\xA0\x80乙", "甲", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const SampleTextLines laid = LayOutSampleText(c.typed);
        EXPECT_EQ(laid.strLines, c.lines);
        EXPECT_EQ(laid.strDrawn, c.lines);
        EXPECT_EQ(laid.bCut, c.cut);
    }
    // A character beyond the Basic Multilingual Plane takes one cell, drawn
    // blank: no list of the game's holds one.
    const SampleTextLines wide = LayOutSampleText("一二三四五六七八九十一二三\xF0\x9F\x98\x80四");
    EXPECT_EQ(wide.strLines, "一二三四五六七八九十一二三\xF0\x9F\x98\x80\r\n四");
    EXPECT_EQ(wide.strDrawn, "一二三四五六七八九十一二三\xE3\x80\x80\r\n四");
    // Forty-three characters: three whole lines, the rest cut.
    std::string long43;
    for (int i = 0; i < 43; ++i) long43 += "永";
    const SampleTextLines laid = LayOutSampleText(long43);
    EXPECT_TRUE(laid.bCut);
    EXPECT_EQ(laid.strLines.size(), 42 * 3 + 2 * 2);
}

TEST(SampleText, TheCharactersTheListLacksAreNamedOnceInTheirOrder) {
    const std::vector<char16_t> list = {u'永', u'和', u'九', u'年', u' '};
    EXPECT_TRUE(CharactersNotInList("永和 九年", list).empty());
    // Spaces of any width and line breaks are blank whatever the list holds.
    EXPECT_TRUE(CharactersNotInList("永\r\n和\t\xE3\x80\x80", list).empty());
    EXPECT_EQ(CharactersNotInList("岁在癸丑岁A", list),
              (std::vector<std::string>{"岁", "在", "癸", "丑", "A"}));
    EXPECT_EQ(CharactersNotInList("永\xF0\x9F\x98\x80", list),
              std::vector<std::string>{"\xF0\x9F\x98\x80"});

    EXPECT_EQ(SampleTextNote({}, false), "");
    EXPECT_EQ(SampleTextNote({"岁", "A"}, false), "字表里没有这些字，画成空格：岁 A");
    EXPECT_EQ(SampleTextNote({}, true), "只画出前三行（每行 14 个字）。");
    EXPECT_EQ(SampleTextNote({"岁"}, true),
              "字表里没有这些字，画成空格：岁\n只画出前三行（每行 14 个字）。");
}
