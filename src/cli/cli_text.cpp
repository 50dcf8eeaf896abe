/*
 * Localizes and formats messages, sends them to the console or a stream, and lays text out by
 * terminal columns instead of bytes. PrintText builds the finished string and hands it to
 * WriteText, which alone chooses the route out. WrapText cuts a paragraph into units, glues
 * together those that punctuation binds, and fills lines greedily; both it and PadToWidth measure
 * with DisplayWidth. Text is taken to be UTF-8, and no state is kept between calls.
 */
#include "cli/cli_text.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "platform/console.h"
#include "support/path_text.h"
#include "support/texts.h"

// Only the format is localized here; arguments go in as given, so a caller localizes a word it
// passes for %s itself.
void PrintText(std::FILE* out, const char* format, ...) {
    std::string localized = Localize(format);
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The measuring pass uses up `args`, so the writing pass needs a list of its own.
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int length = std::vsnprintf(nullptr, 0, localized.c_str(), args);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    // The extra byte is for the terminator, which lands on the string's own closing zero. A format
    // that fails or comes out empty leaves `text` empty.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, localized.c_str(), again);
#pragma GCC diagnostic pop
    va_end(again);
    va_end(args);
    WriteText(out, text);
}

void WriteText(std::FILE* out, const std::string& text) {
    if (out != stdout && out != stderr) {
        const std::string shown = WithoutValueMarks(text);
        std::fwrite(shown.data(), 1, shown.size(), out);
        return;
    }
    WriteConsoleText(out == stderr ? StdStream::kErr : StdStream::kOut, InSystemSpelling(text));
}

namespace {

// Ranges include both ends. The fullwidth comma U+FF0C counts two columns; halfwidth katakana,
// from U+FF61 on, and the curly quote U+201C fall outside and count one.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        // Keeps the payload bits of the lead byte; the loop below adds six from each following
        // byte. For 中 (E4 B8 AD): 0x4, then 0x138, then 0x4E2D, which is wide.
        char32_t c = lead < 0x80   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        // The second bound keeps a sequence cut off at the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // Control characters below 0x20 take no column.
        if (lead >= 0x20 && (lead < 0x80 || lead >= 0xC0)) width += IsWide(c) ? 2 : 1;
        i += length;
    }
    return width;
}

namespace {

std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
}

// Characters no line may begin with, and characters no line may end with.
bool ClosesPhrase(const std::string& c) {
    static const char* const kClosing[] = {"，", "。", "、", "：", "；", "！", "？", "）",
                                           "」", "』", "”",  "’",  "…",  "》", "〉", "】"};
    for (const char* k : kClosing)
        if (c == k) return true;
    // ASCII punctuation is a unit of its own when it follows a Chinese character, as in "字,";
    // after a Latin word it is already part of the word's unit.
    return c.size() == 1 && std::string(",.:;!?)]}").find(c[0]) != std::string::npos;
}

bool OpensPhrase(const std::string& c) {
    static const char* const kOpening[] = {"（", "「", "『", "“", "‘", "《", "〈", "【"};
    for (const char* k : kOpening)
        if (c == k) return true;
    return c.size() == 1 && std::string("([{").find(c[0]) != std::string::npos;
}

// Pieces of one paragraph that may not be split: a run of non-space ASCII
// (a word, an option name, a path), one other character, or one space.
std::vector<std::string> WrapUnits(const std::string& text) {
    std::vector<std::string> units;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead == ' ') {
            units.emplace_back(" ");
            ++i;
        } else if (lead < 0x80) {
            std::size_t j = i;
            // The run also ends at the first non-ASCII byte: "用--font指定" gives 用, --font, 指 and 定.
            while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80 && text[j] != ' ')
                ++j;
            units.push_back(text.substr(i, j - i));
            i = j;
        } else {
            std::size_t length = std::min(Utf8Length(lead), text.size() - i);
            units.push_back(text.substr(i, length));
            i += length;
        }
    }
    return units;
}

}  // namespace

std::string WrapText(const std::string& text, std::size_t columns, std::size_t firstIndent,
                     std::size_t nextIndent) {
    std::string out;
    std::size_t paragraphStart = 0;
    bool first = true;
    // With <=, an empty text still gives one line, and a text ending in a line break gives an
    // empty last one.
    while (paragraphStart <= text.size()) {
        std::size_t end = text.find('\n', paragraphStart);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> units =
            WrapUnits(text.substr(paragraphStart, end - paragraphStart));
        // Glue the units into groups that stay together: a break may fall
        // only between two groups.
        std::vector<std::string> groups;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const std::string& u = units[i];
            // A space is a group of its own and is never glued, so a break stays possible there. A
            // non-empty `groups` means i is at least 1, which makes units[i - 1] valid. "（字）。"
            // becomes one group.
            bool join = !groups.empty() && u != " " && groups.back() != " " &&
                        (ClosesPhrase(u) || OpensPhrase(units[i - 1]));
            if (join) {
                groups.back() += u;
            } else {
                groups.push_back(u);
            }
        }
        std::string line(first ? firstIndent : nextIndent, ' ');
        std::size_t indent = line.size();
        bool lineEmpty = true;
        // Ends the current line and starts the next. Trailing spaces go, but the indent is kept.
        auto flush = [&] {
            while (line.size() > indent && line.back() == ' ') line.pop_back();
            out += line + "\n";
            line.assign(nextIndent, ' ');
            indent = nextIndent;
            lineEmpty = true;
        };
        for (const std::string& g : groups) {
            if (g == " ") {
                // Spaces at the start of a line are dropped, so a break at a space does not shift
                // the next line.
                if (!lineEmpty) line += g;
                continue;
            }
            // The indent counts towards `columns`. An empty line takes the group however wide it
            // is; otherwise a too wide group would flush empty lines. At 6 columns without indent,
            // "字库文件" breaks before 件, since 6 + 2 > 6.
            if (!lineEmpty && DisplayWidth(line) + DisplayWidth(g) > columns) flush();
            line += g;
            lineEmpty = false;
        }
        flush();
        first = false;
        if (end == text.size()) break;
        paragraphStart = end + 1;
    }
    return out;
}

// Text already at or over `width` comes back whole, never cut. "字体" padded to 6 gets two spaces.
std::string PadToWidth(const std::string& text, std::size_t width) {
    std::size_t used = DisplayWidth(text);
    return used >= width ? text : text + std::string(width - used, ' ');
}
