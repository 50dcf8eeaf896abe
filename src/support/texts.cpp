/*
 * Turns messages written in simplified characters into traditional ones by table lookup, and holds
 * the process-wide language that decides whether this happens. The table's texts are cut into
 * pieces once, at the first traditional conversion; each message is then walked from left to
 * right, known pieces being replaced and marked values and paths copied. SystemTextLanguage only
 * reports the system's language, so a front end must hand its result to SetTextLanguage before
 * Localize follows it.
 */
#include "support/texts.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/ui_language.h"
#include "support/path_text.h"
#include "support/text_table.h"
#include "support/utf8.h"
#include "support/value_marks.h"

namespace {

std::atomic<TextLanguage> g_language{TextLanguage::kSimplified};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: UTF-8 bytes can be negative as char, and tolower is undefined for negative
    // values other than EOF.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Pieces of a text between printf conversions and control characters: a
// composed message holds the same pieces with values in between.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    // Ends the current piece at `end` and resumes at `next`. Empty pieces are dropped, so adjacent
    // conversions add nothing to the list.
    auto cut = [&](std::size_t end, std::size_t next) {
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = i = next;
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '%') {
            std::size_t j = i + 1;
            // Skips flags, width, precision and length, so j stops on the conversion letter:
            // "共%5.1f个" gives "共" and "个". The test for '\0' is needed because strchr also finds
            // the terminator of its own string.
            while (j < text.size() && std::strchr("-+ #0123456789.*hljztL", text[j]) != nullptr &&
                   text[j] != '\0')
                ++j;
            // The min covers a text that ends within a conversion, where j + 1 would lie past the
            // end.
            cut(i, std::min(j + 1, text.size()));
        } else if (static_cast<unsigned char>(c) < 0x20) {
            cut(i, i + 1);
        } else {
            ++i;
        }
    }
    cut(text.size(), text.size());
    return pieces;
}

// The pieces of every text, keyed by their first character, longest first.
class PieceIndex {
  public:
    PieceIndex() {
        for (const TextPair& pair : TraditionalTextTable()) {
            std::vector<std::string_view> from = Pieces(pair.simplified);
            std::vector<std::string_view> to = Pieces(pair.traditional);
            // Pieces are paired by position, which only works when both forms were cut into the
            // same number.
            if (from.size() != to.size()) continue;  // the table test names it
            for (std::size_t i = 0; i < from.size(); ++i) {
                // The entries are views into the table's strings, so those must live as long as
                // the index.
                std::string_view key = WithoutAsciiEnds(from[i]);
                if (key.empty()) continue;  // ASCII only: nothing to convert
                m_byFirst[FirstCharacter(key)].push_back({key, WithoutAsciiEnds(to[i])});
            }
        }
        for (auto& [first, bucket] : m_byFirst) {
            // Convert takes the first entry that fits, so the longer piece must come first: "文件夹"
            // has to be tried before "文件". The byte order only settles equal lengths.
            std::sort(bucket.begin(), bucket.end(), [](const Entry& a, const Entry& b) {
                return a.from.size() > b.from.size() ||
                       (a.from.size() == b.from.size() && a.from < b.from);
            });
        }
    }

    std::string Convert(std::string_view text) const {
        std::vector<bool> inPath = PathBytes(text);
        std::string out;
        out.reserve(text.size() + text.size() / 4);
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == VALUE_BEGINS) {
                std::size_t end = text.find(VALUE_ENDS, i);
                // A value whose end mark is absent runs to the end of the text, and is copied
                // unconverted.
                end = end == std::string_view::npos ? text.size() : end + 1;
                out += text.substr(i, end - i);
                i = end;
                continue;
            }
            std::size_t length =
                std::min(Utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
            const Entry* match = nullptr;
            // Every key starts with a non-ASCII character, so single bytes need no lookup.
            if (length > 1 && !inPath[i]) {
                auto bucket = m_byFirst.find(std::string(text.substr(i, length)));
                if (bucket != m_byFirst.end()) {
                    for (const Entry& entry : bucket->second) {
                        if (text.substr(i, entry.from.size()) == entry.from) {
                            match = &entry;
                            break;
                        }
                    }
                }
            }
            if (match != nullptr) {
                out += match->to;
                // Stepping over the whole piece keeps its replacement from being converted again.
                i += match->from.size();
            } else {
                out += text.substr(i, length);
                i += length;
            }
        }
        return out;
    }

  private:
    // A folder or file name inside a path is the player's, not a text of
    // ours: "/home/玩家/文件/" must not come out as ".../檔案/".
    static std::vector<bool> PathBytes(std::string_view text) {
        std::vector<bool> inPath(text.size(), false);
        for (const auto& [begin, end] : PathRuns(text))
            std::fill(inPath.begin() + std::ptrdiff_t(begin), inPath.begin() + std::ptrdiff_t(end),
                      true);
        return inPath;
    }
    struct Entry {
        std::string_view from;
        std::string_view to;
    };
    // ASCII around a piece is the same in both scripts and may touch a
    // value ("文件 " + path), so only the part from the first to the last
    // other character is matched.
    static std::string_view WithoutAsciiEnds(std::string_view s) {
        std::size_t begin = 0;
        while (begin < s.size() && static_cast<unsigned char>(s[begin]) < 0x80) ++begin;
        std::size_t end = s.size();
        while (end > begin && static_cast<unsigned char>(s[end - 1]) < 0x80) --end;
        // ASCII between other characters stays: "a文b件c" becomes "文b件". A text of ASCII alone
        // becomes empty.
        return s.substr(begin, end - begin);
    }
    static std::string FirstCharacter(std::string_view s) {
        // `s` must not be empty; the constructor skips empty keys before calling this.
        return std::string(s.substr(0, Utf8SequenceLength(static_cast<unsigned char>(s[0]))));
    }
    std::unordered_map<std::string, std::vector<Entry>> m_byFirst;
};

}  // namespace

TextLanguage LanguageForLocaleName(std::string_view localeName) {
    std::string name = Lower(localeName);
    for (char& c : name)
        if (c == '-') c = '_';
    // An empty name or another language, such as "en_US", ends here as traditional.
    if (name.rfind("zh", 0) != 0) return TextLanguage::kTraditional;
    // The script tags are tested before the regions, so "zh-Hans-HK" is simplified although its
    // region is not in the list below.
    if (name.find("hant") != std::string::npos) return TextLanguage::kTraditional;
    if (name.find("hans") != std::string::npos) return TextLanguage::kSimplified;
    // "zh_CN.UTF-8" arrives here as "zh_cn.utf-8" and matches "_cn"; a bare "zh" matches none and
    // falls through to traditional.
    for (const char* region : {"_cn", "_sg", "_my"}) {
        if (name.find(region) != std::string::npos) return TextLanguage::kSimplified;
    }
    return TextLanguage::kTraditional;
}

std::string SystemLocaleName() {
    return UserUiLanguageName();
}

TextLanguage SystemTextLanguage() {
    return LanguageForLocaleName(SystemLocaleName());
}

void SetTextLanguage(TextLanguage language) {
    // Relaxed order is enough, since no other data is published together with the language.
    g_language.store(language, std::memory_order_relaxed);
}

TextLanguage CurrentTextLanguage() {
    return g_language.load(std::memory_order_relaxed);
}

std::string LocalizeTo(TextLanguage language, std::string_view text) {
    if (language == TextLanguage::kSimplified) return std::string(text);
    // Built on the first call that needs it, which C++ makes safe between threads, and only read
    // afterwards.
    static const PieceIndex index;
    return index.Convert(text);
}

std::string Localize(std::string_view text) {
    return LocalizeTo(CurrentTextLanguage(), text);
}
