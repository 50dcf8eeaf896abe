// The player's own sample text, as the window shows it in the game's cells:
// broken into the sample's lines, cut where it would leave the sample's room,
// and the characters of it that the game's list lacks (the game has no cell
// for them; they are drawn as spaces, as on the command line's preview).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The sample's room: the built-in sentence's three lines of at most 14
// cells each.
constexpr std::size_t SAMPLE_TEXT_LINE_CELLS = 14;
constexpr std::size_t SAMPLE_TEXT_LINES = 3;
// The sample line's hint while it is empty.
constexpr const char* SAMPLE_TEXT_HINT = "在这里输入或粘贴要试看的文字";
// Characters the game's list lacks, and a text longer than the sample's room.
constexpr const char* SAMPLE_NOT_IN_LIST = "字表里没有这些字，画成空格：";
constexpr const char* SAMPLE_TEXT_CUT = "只画出前三行（每行 14 个字）。";

struct SampleTextLines {
    std::string strLines;  // UTF-8, lines joined by CR LF
    // The same to draw: a character beyond the Basic Multilingual Plane,
    // which no list of the game's holds and the drawing refuses, as an
    // ideographic space (blank, as the game would show it).
    std::string strDrawn;
    bool bCut = false;  // some of the text did not fit
};

// `typed` (UTF-8; a line break of any kind starts a new line, a blank line
// is kept) in lines of at most SAMPLE_TEXT_LINE_CELLS cells, one a
// character, at most SAMPLE_TEXT_LINES of them. Invalid UTF-8 is taken as
// far as it is valid.
SampleTextLines LayOutSampleText(const std::string& typed);

// The distinct characters of `text` (UTF-8) that `list` lacks, each as
// UTF-8, in their order; spaces and control characters are left out, since
// their cells are blank whatever the list holds.
std::vector<std::string> CharactersNotInList(const std::string& text,
                                             const std::vector<char16_t>& list);

// The sample's note: the characters not in the list, and a cut; "" when
// there is nothing to say.
std::string SampleTextNote(const std::vector<std::string>& notInList, bool cut);
