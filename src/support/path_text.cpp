/*
 * Splits paths at their separators and finds the paths inside message text so that their slashes
 * can be respelled. PathRuns marks stretches that may be paths, and WithBackslashPaths then
 * decides word by word where a path really starts in each stretch. On Windows, InSystemSpelling
 * applies this to the text between marked values and copies the values as they are; elsewhere it
 * only takes the marks out. The functions share no state, and positions are byte offsets into the
 * text passed in.
 */
#include "support/path_text.h"

#include <algorithm>
#include <cctype>

#include "support/utf8.h"
#include "support/value_marks.h"

namespace {

// White space, or Chinese punctuation: CJK and fullwidth punctuation, curly
// quotes and the ellipsis. ASCII dots, colons and brackets belong to paths.
bool IsWordBreak(std::string_view c) {
    if (c.size() == 1) return std::isspace(static_cast<unsigned char>(c[0])) != 0;
    if (c.size() != 3) return false;
    // Joins the payload bits of a three-byte UTF-8 sequence: E3 80 82 gives 0x3000 + 0x000 + 0x02
    // = U+3002, the full stop "。", which falls in the first range below.
    char32_t code = char32_t(static_cast<unsigned char>(c[0]) & 0x0F) << 12 |
                    char32_t(static_cast<unsigned char>(c[1]) & 0x3F) << 6 |
                    char32_t(static_cast<unsigned char>(c[2]) & 0x3F);
    return (code >= 0x3000 && code <= 0x303F) || (code >= 0xFF01 && code <= 0xFF0F) ||
           (code >= 0xFF1A && code <= 0xFF20) || (code >= 0x2018 && code <= 0x201F) ||
           code == 0x2026;
}

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A word that can be nothing but (the start of) a path.
bool PlainlyAPath(std::string_view word) {
    // A lone slash stands between numbers or words ("3 / 27"), not for a root.
    if (word.empty() || word == "/" || word.find("://") != std::string_view::npos) return false;
    // A drive needs the slash after its colon, so "C:" alone or "C:name" does not pass here.
    if (word.size() >= 3 && IsAsciiLetter(word[0]) && word[1] == ':' && IsSlash(word[2]))
        return true;
    if (word.find('\\') != std::string_view::npos) return true;
    if (word.find('/') == std::string_view::npos) return false;
    if (word[0] == '/' || StartsWith(word, "./") || StartsWith(word, "../")) return true;
    if (word.back() == '/') return true;
    std::string_view name = word.substr(word.rfind('/') + 1);
    // The extension must hold a letter: "fonts/a.ttf" passes, while "1.5/2.5" fails because only
    // "5" follows the last dot, and "TrueType/OpenType" fails for want of a dot.
    std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos &&
           std::any_of(name.begin() + std::ptrdiff_t(dot) + 1, name.end(), IsAsciiLetter);
}

// The words of `text` between `begin` and `end`, split at white space.
std::vector<std::pair<std::size_t, std::size_t>> Words(std::string_view text, std::size_t begin,
                                                       std::size_t end) {
    std::vector<std::pair<std::size_t, std::size_t>> words;
    std::size_t i = begin;
    while (i < end) {
        while (i < end && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
        std::size_t start = i;
        while (i < end && std::isspace(static_cast<unsigned char>(text[i])) == 0) ++i;
        if (i > start) words.emplace_back(start, i);
    }
    return words;
}

}  // namespace

bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

std::size_t LastSeparator(std::string_view path) {
    // Counts down with i one past the byte looked at, since an unsigned index could not go below
    // zero to end the loop; an empty path skips it.
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

std::string WithoutFinalSeparators(std::string path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
    return path;
}

std::string WithFinalSeparator(std::string folder) {
    if (folder.empty()) return "./";
    if (!IsPathSeparator(folder.back())) folder += '/';
    return folder;
}

// Example: in "D:\a b\c d" the words "D:\a" and "b\c" hold slashes, so the run is [0, 8); the
// final "d" is left out because no later word with a slash follows it.
std::vector<std::pair<std::size_t, std::size_t>> PathRuns(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t wordStart = 0;
    bool slash = false;
    bool runOpen = false;
    std::size_t runStart = 0, runEnd = 0;
    // A word without a slash leaves runEnd where it was. It joins the run only if a later word
    // with a slash moves runEnd past it.
    auto endWord = [&](std::size_t end) {
        if (slash) {
            if (!runOpen) runStart = wordStart;
            runOpen = true;
            runEnd = end;
        }
        slash = false;
    };
    auto endRun = [&] {
        if (runOpen) runs.emplace_back(runStart, runEnd);
        runOpen = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The clamp keeps a sequence cut off by the end of the text from reaching past it.
        std::size_t length = std::min(Utf8SequenceLength(lead), text.size() - i);
        if (IsWordBreak(text.substr(i, length))) {
            endWord(i);
            // A plain space ends only the word, so a path with spaces stays in one run; a line end
            // or a multi-byte break closes the run as well.
            if (length > 1 || lead == '\n' || lead == '\r') endRun();
            wordStart = i + length;
        } else if (IsSlash(char(lead))) {
            slash = true;
        }
        i += length;
    }
    // The text may end inside a word, so the last word and then its run are closed here, in that
    // order: endRun records only what endWord has already added.
    endWord(text.size());
    endRun();
    return runs;
}

std::string WithBackslashPaths(std::string_view text) {
    std::string out(text);
    for (const auto& [begin, end] : PathRuns(text)) {
        // Once one word is plainly a path, the rest of the run counts as its continuation, even
        // words that would not pass alone. It starts afresh for each run.
        bool inPath = false;
        for (const auto& [wordBegin, wordEnd] : Words(text, begin, end)) {
            std::string_view word = text.substr(wordBegin, wordEnd - wordBegin);
            inPath = inPath || PlainlyAPath(word);
            if (!inPath || word.find("://") != std::string_view::npos) continue;
            // One byte replaces one byte, so offsets found in `text` stay valid in `out`.
            std::replace(out.begin() + std::ptrdiff_t(wordBegin),
                         out.begin() + std::ptrdiff_t(wordEnd), '/', '\\');
        }
    }
    return out;
}

std::string PathInSystemSpelling(std::string_view path) {
    std::string out(path);
#ifdef _WIN32
    std::replace(out.begin(), out.end(), '/', '\\');
#endif
    return out;
}

std::string InSystemSpelling(std::string_view text) {
#ifdef _WIN32
    // A value put into the text is shown as it is, whatever it holds.
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t begins = text.find(VALUE_BEGINS, i);
        if (begins == std::string_view::npos) begins = text.size();
        out += WithBackslashPaths(text.substr(i, begins - i));
        if (begins == text.size()) break;
        std::size_t ends = text.find(VALUE_ENDS, begins);
        // A value with no closing mark runs to the end of the text and is copied unchanged.
        if (ends == std::string_view::npos) ends = text.size();
        out += text.substr(begins, ends - begins);
        // The closing mark is left at the head of the next stretch; WithoutValueMarks removes it
        // with the others at the end.
        i = ends;
    }
    return WithoutValueMarks(out);
#else
    return WithoutValueMarks(text);
#endif
}
