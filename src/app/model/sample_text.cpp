/*
 * Splits UTF-8 text into whole characters and works on those, so that a cell or a comparison is a
 * character and not a byte. The layout and the search for characters the list lacks go through the
 * same strict decoder, which stops at the first invalid byte, so both see the same part of a text.
 * The note is then put together from their two results.
 */
#include "app/model/sample_text.h"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence starting with `lead`, 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up would pass U+10FFFF; they get
    // 0, as the continuation bytes 0x80 to 0xBF do.
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF5) return 4;
    return 0;
}

constexpr const char* kIdeographicSpace = "\xE3\x80\x80";

// Needs one complete, non-empty sequence, as Characters cuts them. For E3 80 80 the lead gives 3,
// then 0xC0, then 0x3000.
char32_t CodePoint(const std::string& c) {
    const unsigned char lead = static_cast<unsigned char>(c[0]);
    char32_t point = c.size() == 1   ? lead
                     : c.size() == 2 ? lead & 0x1F
                     : c.size() == 3 ? lead & 0x0F
                                     : lead & 0x07;
    for (std::size_t k = 1; k < c.size(); ++k)
        point = (point << 6) | (static_cast<unsigned char>(c[k]) & 0x3F);
    return point;
}

// The whole characters of `text`, each as its UTF-8 bytes, up to the first
// invalid byte.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        // A sequence cut off by the end of the text is dropped; what came before it is kept.
        if (length == 0 || i + length > text.size()) break;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return characters;
        std::string c = text.substr(i, length);
        // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        const char32_t point = CodePoint(c);
        if (point < kSmallest[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return characters;
        characters.push_back(std::move(c));
        i += length;
    }
    return characters;
}

}  // namespace

SampleTextLines LayOutSampleText(const std::string& typed) {
    SampleTextLines laid;
    std::vector<std::string> lines(1), drawn(1);
    std::size_t cells = 0;
    const std::vector<std::string> characters = Characters(typed);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string& c = characters[i];
        if (c == "\r" || c == "\n") {
            // CR LF is one break.
            if (c == "\r" && i + 1 < characters.size() && characters[i + 1] == "\n") ++i;
            lines.emplace_back();
            drawn.emplace_back();
            cells = 0;
            continue;
        }
        // The line is broken when a fifteenth character arrives, not after the fourteenth, so a
        // typed break right after 14 characters does not leave a blank line.
        if (cells == SAMPLE_TEXT_LINE_CELLS) {
            lines.emplace_back();
            drawn.emplace_back();
            cells = 0;
        }
        lines.back() += c;
        // Four bytes mean a point past U+FFFF. Both texts get one character here, so their lines
        // and cells stay in step.
        drawn.back() += c.size() == 4 ? kIdeographicSpace : c;
        ++cells;
    }
    // Breaks at the very end draw nothing more.
    while (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();
        drawn.pop_back();
    }
    // Counted after the empty lines at the end are gone, so that final line breaks alone do not
    // report a cut.
    if (lines.size() > SAMPLE_TEXT_LINES) {
        laid.bCut = true;
        lines.resize(SAMPLE_TEXT_LINES);
        drawn.resize(SAMPLE_TEXT_LINES);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        laid.strLines += (i ? "\r\n" : "") + lines[i];
        laid.strDrawn += (i ? "\r\n" : "") + drawn[i];
    }
    return laid;
}

std::vector<std::string> CharactersNotInList(const std::string& text,
                                             const std::vector<char16_t>& list) {
    std::vector<char16_t> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> missing;
    for (const std::string& c : Characters(text)) {
        const char32_t point = CodePoint(c);
        if (point <= 0x20 || point == 0x7F || point == 0x3000) continue;
        // The list holds single code units: a character beyond them is never in it.
        if (point < 0x10000 && std::binary_search(sorted.begin(), sorted.end(), char16_t(point)))
            continue;
        // The linear search keeps the order of first appearance and lists a repeated character
        // once.
        if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
    }
    return missing;
}

std::string SampleTextNote(const std::vector<std::string>& notInList, bool cut) {
    std::string note;
    if (!notInList.empty()) {
        note = SAMPLE_NOT_IN_LIST;
        for (std::size_t i = 0; i < notInList.size(); ++i) note += (i ? " " : "") + notInList[i];
    }
    if (cut) note += (note.empty() ? "" : "\n") + std::string(SAMPLE_TEXT_CUT);
    return note;
}
