#include "support/json_node.h"

#include <cstdio>

#include "support/utf8.h"

namespace {

class JsonParser {
  public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    Status Document(JsonNode& out) {
        SkipSpace();
        TK_RETURN_IF_ERROR(Value(out, 0));
        SkipSpace();
        if (m_at != m_text.size()) return Fault("值的后面还有多余的内容");
        return Status::Success();
    }

  private:
    Status Fault(const std::string& what) const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < m_at && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return Status::Fail(ErrorKind::kCorrupt, "JSON 格式错误（第 " + std::to_string(line) +
                                                     " 行第 " + std::to_string(column) + " 列）：" +
                                                     what);
    }

    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++m_at;
        }
    }

    bool Literal(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word) return false;
        m_at += word.size();
        return true;
    }

    Status Value(JsonNode& out, int depth) {
        if (depth >= JSON_MAX_DEPTH) return Fault("嵌套太深");
        out = JsonNode();
        switch (Peek()) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"':
                out.eType = JsonNode::Type::kString;
                return String(out.strValue);
            case 't':
                if (!Literal("true")) return Fault("无法识别的值");
                out.eType = JsonNode::Type::kBool;
                out.bValue = true;
                return Status::Success();
            case 'f':
                if (!Literal("false")) return Fault("无法识别的值");
                out.eType = JsonNode::Type::kBool;
                return Status::Success();
            case 'n':
                if (!Literal("null")) return Fault("无法识别的值");
                return Status::Success();
            default:
                if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return Number(out);
                return AtEnd() ? Fault("内容不完整") : Fault("无法识别的值");
        }
    }

    Status Object(JsonNode& out, int depth) {
        out.eType = JsonNode::Type::kObject;
        ++m_at;
        SkipSpace();
        if (Peek() == '}') {
            ++m_at;
            return Status::Success();
        }
        for (;;) {
            SkipSpace();
            if (Peek() != '"') return AtEnd() ? Fault("内容不完整") : Fault("这里应是名称");
            std::string name;
            TK_RETURN_IF_ERROR(String(name));
            if (out.Find(name)) return Fault("名称 \"" + name + "\" 重复");
            SkipSpace();
            if (Peek() != ':') return Fault("名称后应是冒号");
            ++m_at;
            SkipSpace();
            JsonNode value;
            TK_RETURN_IF_ERROR(Value(value, depth + 1));
            out.names.push_back(std::move(name));
            out.values.push_back(std::move(value));
            SkipSpace();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() == '}') {
                ++m_at;
                return Status::Success();
            }
            return AtEnd() ? Fault("内容不完整") : Fault("这里应是逗号或右花括号");
        }
    }

    Status Array(JsonNode& out, int depth) {
        out.eType = JsonNode::Type::kArray;
        ++m_at;
        SkipSpace();
        if (Peek() == ']') {
            ++m_at;
            return Status::Success();
        }
        for (;;) {
            SkipSpace();
            JsonNode value;
            TK_RETURN_IF_ERROR(Value(value, depth + 1));
            out.items.push_back(std::move(value));
            SkipSpace();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() == ']') {
                ++m_at;
                return Status::Success();
            }
            return AtEnd() ? Fault("内容不完整") : Fault("这里应是逗号或右方括号");
        }
    }

    Status Number(JsonNode& out) {
        const std::size_t start = m_at;
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++m_at;
        }
        if (!(Peek() >= '0' && Peek() <= '9')) return Fault("数字不完整");
        // No leading zeros: "01" is not JSON.
        if (Peek() == '0' && m_at + 1 < m_text.size() && m_text[m_at + 1] >= '0' &&
            m_text[m_at + 1] <= '9')
            return Fault("数字不能以 0 开头");
        bool whole = true, fits = true;
        std::uint64_t magnitude = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            const unsigned digit = unsigned(Peek() - '0');
            if (magnitude > (UINT64_MAX - digit) / 10) fits = false;
            if (fits) magnitude = magnitude * 10 + digit;
            ++m_at;
        }
        if (Peek() == '.') {
            whole = false;
            ++m_at;
            if (!(Peek() >= '0' && Peek() <= '9')) return Fault("数字不完整");
            while (Peek() >= '0' && Peek() <= '9') ++m_at;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            whole = false;
            ++m_at;
            if (Peek() == '+' || Peek() == '-') ++m_at;
            if (!(Peek() >= '0' && Peek() <= '9')) return Fault("数字不完整");
            while (Peek() >= '0' && Peek() <= '9') ++m_at;
        }
        const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : INT64_MAX;
        if (whole && fits && magnitude <= limit) {
            out.eType = JsonNode::Type::kInteger;
            out.nValue = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
        } else {
            out.eType = JsonNode::Type::kNumber;
        }
        (void)start;
        return Status::Success();
    }

    Status Hex4(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = std::uint32_t(c - 'A' + 10);
            else
                return Fault("\\u 后应是四位十六进制数");
            value = value * 16 + digit;
            ++m_at;
        }
        return Status::Success();
    }

    Status Utf8Sequence(std::string& out) {
        const std::size_t length = ValidUtf8SequenceLength(m_text, m_at);
        if (length == 0) return Fault("字符串不是有效的 UTF-8");
        out.append(m_text.substr(m_at, length));
        m_at += length;
        return Status::Success();
    }

    Status String(std::string& out) {
        out.clear();
        ++m_at;  // the opening quote
        for (;;) {
            if (AtEnd()) return Fault("字符串没有结束");
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return Status::Success();
            }
            if (std::uint8_t(c) < 0x20) return Fault("字符串里有控制字符");
            if (c != '\\') {
                TK_RETURN_IF_ERROR(Utf8Sequence(out));
                continue;
            }
            ++m_at;
            const char escape = Peek();
            ++m_at;
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(escape);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    std::uint32_t unit;
                    TK_RETURN_IF_ERROR(Hex4(unit));
                    if (unit >= 0xDC00 && unit <= 0xDFFF) return Fault("\\u 转义的代理项不成对");
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        if (!Literal("\\u")) return Fault("\\u 转义的代理项不成对");
                        std::uint32_t low;
                        TK_RETURN_IF_ERROR(Hex4(low));
                        if (low < 0xDC00 || low > 0xDFFF) return Fault("\\u 转义的代理项不成对");
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, char32_t(unit));
                    break;
                }
                default:
                    --m_at;
                    return AtEnd() ? Fault("字符串没有结束") : Fault("无效的转义");
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

}  // namespace

const JsonNode* JsonNode::Find(std::string_view name) const {
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (names[i] == name) return &values[i];
    return nullptr;
}

Status ParseJsonNode(std::string_view text, JsonNode& out) {
    out = JsonNode();
    JsonParser parser(text);
    JsonNode parsed;
    TK_RETURN_IF_ERROR(parser.Document(parsed));
    out = std::move(parsed);
    return Status::Success();
}

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // What is not UTF-8 (a file name in another encoding) becomes
            // U+FFFD, so that the document always reads back.
            const std::size_t length = ValidUtf8SequenceLength(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(text.substr(i, length));
                i += length - 1;
            }
            continue;
        }
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

const char* JsonTypeName(JsonNode::Type type) {
    switch (type) {
        case JsonNode::Type::kNull:
            return "null";
        case JsonNode::Type::kBool:
            return "true 或 false";
        case JsonNode::Type::kInteger:
            return "整数";
        case JsonNode::Type::kNumber:
            return "数字";
        case JsonNode::Type::kString:
            return "字符串";
        case JsonNode::Type::kArray:
            return "数组";
        case JsonNode::Type::kObject:
            return "对象";
    }
    return "";
}
