/*
 * Reads JSON by recursive descent over a single cursor and builds the tree as it goes. ParseJson
 * clears the result and runs a Parser on it; Value looks at one character and hands over to the
 * method for that kind, and Array and Object call Value again for what they hold. A method starts
 * at the cursor and, on success, leaves it just past what it read. A false result is passed
 * straight up, so the first error ends the parse.
 */
#include "common/json_value.h"

#include <cstdlib>
#include <cstring>

#include "support/utf8.h"

namespace {

// Keeps a reference to the text, not a copy, so the text must outlive the parser.
class Parser {
  public:
    explicit Parser(const std::string& text) : m_text(text) {}

    bool Document(JsonValue& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return m_at == m_text.size() || Fail("text after the document");
    }

    std::string m_error;

  private:
    // Returns false so that callers can write `return Fail(...)`. The first message wins: when
    // Hex4 fails inside a surrogate pair, its "bad hex digit" stays and the caller's "bad
    // surrogate" is dropped.
    bool Fail(const char* what) {
        if (m_error.empty()) m_error = std::string(what) + " at byte " + std::to_string(m_at);
        return false;
    }

    void SkipSpace() {
        while (m_at < m_text.size() && std::strchr(" \t\r\n", m_text[m_at]) != nullptr) ++m_at;
    }

    // compare stops at the end of the text, so a cut-off "tru" is simply unequal. Letters after
    // the word, as in "nullx", are left for the caller to refuse.
    bool Literal(const char* word) {
        std::size_t n = std::strlen(word);
        if (m_text.compare(m_at, n, word) != 0) return Fail("unknown literal");
        m_at += n;
        return true;
    }

    // The document is at depth 0 and each array or object adds one, which bounds the recursion and
    // so the stack. 65 nested empty arrays pass, the innermost being at depth 64; a value inside
    // that one is refused.
    bool Value(JsonValue& out, int depth) {
        if (depth > 64) return Fail("nesting too deep");
        if (m_at >= m_text.size()) return Fail("value expected");
        char c = m_text[m_at];
        if (c == '{') return Object(out, depth);
        if (c == '[') return Array(out, depth);
        if (c == '"') {
            out.type = JsonValue::Type::kString;
            return String(out.text);
        }
        if (c == 't' || c == 'f') {
            out.type = JsonValue::Type::kBool;
            out.bValue = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        // Leaves `type` alone, so `out` must come in as a fresh value, which is null already.
        if (c == 'n') return Literal("null");
        // Whatever starts no other kind ends here too, so a stray letter is reported as "number
        // expected".
        return Number(out);
    }

    // Checks the grammar by hand before converting, because strtod alone would also take forms
    // JSON forbids, such as "+1", "0x10", ".5" and "inf".
    bool Number(JsonValue& out) {
        std::size_t start = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
        auto digits = [&] {
            std::size_t from = m_at;
            while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
            return m_at - from;
        };
        // Taken after the sign, so that "-01" is refused like "01". In "0.5" the integer part is
        // one digit long and passes.
        std::size_t intStart = m_at;
        std::size_t n = digits();
        if (n == 0) return Fail("number expected");
        if (n > 1 && m_text[intStart] == '0') return Fail("leading zero");
        if (m_at < m_text.size() && m_text[m_at] == '.') {
            ++m_at;
            if (digits() == 0) return Fail("digits after the point expected");
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
            if (digits() == 0) return Fail("exponent expected");
        }
        out.type = JsonValue::Type::kNumber;
        // The copy ends where the checked digits end, so strtod can't read on into the text that
        // follows.
        out.number = std::strtod(m_text.substr(start, m_at - start).c_str(), nullptr);
        return true;
    }

    bool Hex4(std::uint32_t& value) {
        if (m_at + 4 > m_text.size()) return Fail("short \\u escape");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            char h = m_text[m_at++];
            int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
            if (d < 0) return Fail("bad hex digit");
            value = value * 16 + std::uint32_t(d);
        }
        return true;
    }

    // The cursor must be on the opening quote; both callers have checked that.
    bool String(std::string& out) {
        ++m_at;  // the opening quote
        out.clear();
        while (true) {
            if (m_at >= m_text.size()) return Fail("unterminated string");
            // Unsigned, because where char is signed the bytes of a multi-byte UTF-8 character
            // would be negative and fail the control character test below.
            unsigned char c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                out += char(c);
                ++m_at;
                continue;
            }
            if (++m_at >= m_text.size()) return Fail("unterminated escape");
            char e = m_text[m_at++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t c1 = 0;
                    if (!Hex4(c1)) return false;
                    if (c1 >= 0xD800 && c1 <= 0xDBFF) {
                        std::uint32_t c2 = 0;
                        if (m_text.compare(m_at, 2, "\\u") != 0) return Fail("lone surrogate");
                        m_at += 2;
                        if (!Hex4(c2) || c2 < 0xDC00 || c2 > 0xDFFF) return Fail("bad surrogate");
                        c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
                    } else if (c1 >= 0xDC00 && c1 <= 0xDFFF) {
                        return Fail("lone surrogate");
                    }
                    AppendUtf8(out, c1);
                    break;
                }
                default:
                    return Fail("unknown escape");
            }
        }
    }

    bool Array(JsonValue& out, int depth) {
        out.type = JsonValue::Type::kArray;
        ++m_at;
        SkipSpace();
        // The empty array is settled here only, so the loop can demand a value after each comma
        // and "[1,]" fails.
        if (m_at < m_text.size() && m_text[m_at] == ']') {
            ++m_at;
            return true;
        }
        while (true) {
            JsonValue item;
            SkipSpace();
            if (!Value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            SkipSpace();
            if (m_at >= m_text.size()) return Fail("unterminated array");
            if (m_text[m_at] == ']') {
                ++m_at;
                return true;
            }
            if (m_text[m_at++] != ',') return Fail("comma expected in an array");
        }
    }

    bool Object(JsonValue& out, int depth) {
        out.type = JsonValue::Type::kObject;
        ++m_at;
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == '}') {
            ++m_at;
            return true;
        }
        while (true) {
            SkipSpace();
            if (m_at >= m_text.size() || m_text[m_at] != '"') return Fail("key expected");
            std::string key;
            if (!String(key)) return false;
            for (const auto& member : out.members)
                if (member.first == key) return Fail("duplicate key");
            SkipSpace();
            if (m_at >= m_text.size() || m_text[m_at++] != ':') return Fail("colon expected");
            SkipSpace();
            JsonValue value;
            if (!Value(value, depth + 1)) return false;
            out.members.emplace_back(std::move(key), std::move(value));
            SkipSpace();
            if (m_at >= m_text.size()) return Fail("unterminated object");
            if (m_text[m_at] == '}') {
                ++m_at;
                return true;
            }
            if (m_text[m_at++] != ',') return Fail("comma expected in an object");
        }
    }

    const std::string& m_text;
    std::size_t m_at = 0;
};

}  // namespace

// A value that is not an object has no members and gives null. The pointer leads into `members`
// and is good only while that vector is unchanged.
const JsonValue* JsonValue::Find(const std::string& key) const {
    for (const auto& member : members)
        if (member.first == key) return &member.second;
    return nullptr;
}

// One shared null value stands for whatever is absent, so lookups can be chained: v["a"]["b"]
// gives null even when "a" is absent.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue none;
    const JsonValue* found = Find(key);
    return found != nullptr ? *found : none;
}

// After a failure `out` may hold the part read so far, so go by the result. `error` is empty on
// success.
bool ParseJson(const std::string& text, JsonValue& out, std::string& error) {
    out = JsonValue();
    Parser parser(text);
    bool ok = parser.Document(out);
    error = parser.m_error;
    return ok;
}
