/*
 * Checks the two embedded character lists against the layout their reader depends on: the bytes FF
 * FE, then one little-endian 16-bit unit for each glyph position. The first two tests take both
 * lists from one table, which also holds the quotes in which they differ, and assert the size
 * before reading any position. The remaining tests compare one character across the lists and look
 * up ids that have no resource.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/temp_dir.h"
#include "support/resources.h"

namespace {

constexpr std::size_t kPositions = 13824;
// 2 + 2 * 13824 = 27650 bytes, with no terminator after the last unit.
constexpr std::size_t kListBytes = 2 + 2 * kPositions;

// A missing resource is recorded as a failure but does not stop the test; the caller gets an empty
// span, which the size assertions then catch.
ByteSpan EmbeddedList(int id) {
    std::optional<ByteSpan> list = FindEmbeddedResource(id);
    EXPECT_TRUE(list.has_value()) << "resource " << id;
    return list.value_or(ByteSpan());
}

// Position 53 is read from byte 2 + 106 = 108. Nothing here checks bounds, so the list must be
// full size and the position below kPositions.
std::uint16_t CodeUnitAt(ByteSpan list, std::size_t position) {
    return LoadLE16(list.data() + 2 + 2 * position);
}

struct ListCase {
    const char* name;
    int nId;
    std::uint16_t nOpenQuote;   // position 53
    std::uint16_t nCloseQuote;  // position 54
};

const ListCase kLists[] = {
    {"traditional", IDR_CHARS_TRADITIONAL, 0x300C, 0x300D},
    {"simplified", IDR_CHARS_SIMPLIFIED, 0x201C, 0x201D},
};

}  // namespace

TEST(CharLists, HaveTheFormTheRasteriserReads) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        ByteSpan list = EmbeddedList(c.nId);
        ASSERT_EQ(list.size(), kListBytes);
        EXPECT_EQ(list[0], 0xFF);
        EXPECT_EQ(list[1], 0xFE);
        // One unit must be one character. A surrogate pair would take two positions and push every
        // later glyph one place along.
        for (std::size_t i = 0; i < kPositions; ++i) {
            std::uint16_t unit = CodeUnitAt(list, i);
            ASSERT_NE(unit, 0x000A) << "line feed at position " << i;
            ASSERT_NE(unit, 0x000D) << "carriage return at position " << i;
            ASSERT_NE(unit, 0x0000) << "terminator at position " << i;
            ASSERT_FALSE(unit >= 0xD800 && unit <= 0xDFFF) << "surrogate at position " << i;
        }
    }
}

TEST(CharLists, HoldTheGameGlyphOrder) {
    struct Expected {
        std::size_t nPosition;
        std::uint16_t nUnit;
    };
    // Shared by both lists: the first punctuation, the first Han character
    // (Big5 A440) and the two Han characters at the very end.
    const Expected common[] = {
        {0, 0x3000},
        {1, 0xFF0C},
        {2, 0x3001},
        {3, 0x3002},
        {480, 0x4E00},
        {kPositions - 2, 0x5803},
        {kPositions - 1, 0x5586},
    };
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        ByteSpan list = EmbeddedList(c.nId);
        ASSERT_EQ(list.size(), kListBytes);
        for (const Expected& e : common)
            EXPECT_EQ(CodeUnitAt(list, e.nPosition), e.nUnit) << "position " << e.nPosition;
        EXPECT_EQ(CodeUnitAt(list, 53), c.nOpenQuote);
        EXPECT_EQ(CodeUnitAt(list, 54), c.nCloseQuote);
        // The row after the symbols is empty in the game's font.
        for (std::size_t i = 416; i < 480; ++i)
            EXPECT_EQ(CodeUnitAt(list, i), 0x3000) << "position " << i;
    }
}

// Both lists keep a character at the same position and differ only in its form, so a position
// means the same glyph slot in either.
TEST(CharLists, SimplifiedHoldsSimplifiedForms) {
    // Position 570 is Big5 A4BA: 內 traditional, 内 simplified.
    EXPECT_EQ(CodeUnitAt(EmbeddedList(IDR_CHARS_TRADITIONAL), 570), 0x5167);
    EXPECT_EQ(CodeUnitAt(EmbeddedList(IDR_CHARS_SIMPLIFIED), 570), 0x5185);
}

TEST(FindEmbeddedResource, AnUnknownIdFindsNothing) {
    for (int id : {0, 133, 999}) EXPECT_FALSE(FindEmbeddedResource(id).has_value()) << id;
}
