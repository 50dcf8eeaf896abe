/*
 * Builds an indented JSON document as one string and prints it. Values pass through BeforeValue,
 * which decides on commas and line breaks from the stack of open levels and the flag that Key
 * sets. Callers must pair the Begin and End calls and put a Key before each value in an object,
 * since nothing here checks it. Text goes through JsonQuoted, so malformed bytes cannot make the
 * output invalid UTF-8.
 */
#include "cli/json_writer.h"

#include "platform/console.h"
#include "support/path_text.h"
#include "support/texts.h"

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    // 0x80 to 0xBF can only continue a sequence, and 0xC0 and 0xC1 could only start overlong
    // forms, so these leads end in the last branch with 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would encode a
        // surrogate, as ED A0 80 does for U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 with a second byte below 90 would be overlong, and F4 90 80 80 would be U+110000,
        // just past the last code point.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, or a sequence cut off at the end would be
    // read past the text.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t length = Utf8SequenceLength(text, i);
            // Only the one byte is replaced, and scanning resumes at the next: the bytes 41 E4 42
            // give A, U+FFFD and B, so the B is not lost.
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no character
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static const char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
    return out;
}

// Two spaces for each level open at this moment, so the End functions pop their level first to
// line the bracket up with its parent.
void JsonWriter::Indent() {
    m_strText += '\n';
    m_strText.append(m_aLevels.size() * 2, ' ');
}

// After a key nothing is added, because Key has already placed the comma and the line break. A
// value outside any level is the document itself and gets neither. Otherwise the second and later
// members are preceded by a comma.
void JsonWriter::BeforeValue() {
    if (m_bAfterKey) {
        m_bAfterKey = false;
        return;
    }
    if (m_aLevels.empty()) return;
    Level& level = m_aLevels.back();
    if (level.bHasMembers) m_strText += ',';
    level.bHasMembers = true;
    Indent();
}

// The flag is set last: BeforeValue above would otherwise take the key itself for a value and skip
// its comma.
JsonWriter& JsonWriter::Key(const std::string& name) {
    BeforeValue();
    m_strText += JsonQuoted(name);
    m_strText += ": ";
    m_bAfterKey = true;
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    m_strText += '{';
    m_aLevels.push_back({true, false});
    return *this;
}

// The flag is read before the level is popped. An empty object stays on one line as {}, without a
// line break.
JsonWriter& JsonWriter::EndObject() {
    const bool members = !m_aLevels.empty() && m_aLevels.back().bHasMembers;
    if (!m_aLevels.empty()) m_aLevels.pop_back();
    if (members) Indent();
    m_strText += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    m_strText += '[';
    m_aLevels.push_back({false, false});
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    const bool members = !m_aLevels.empty() && m_aLevels.back().bHasMembers;
    if (!m_aLevels.empty()) m_aLevels.pop_back();
    if (members) Indent();
    m_strText += ']';
    return *this;
}

JsonWriter& JsonWriter::Path(const std::string& path) {
    return String(PathInSystemSpelling(path));
}

// Localize comes first, so that it sees the message before its spelling is changed.
JsonWriter& JsonWriter::Message(const std::string& message) {
    return String(InSystemSpelling(Localize(message)));
}

// Value marks are removed here, after Message has localized the text, so they do not show in the
// document.
JsonWriter& JsonWriter::String(const std::string& text) {
    BeforeValue();
    m_strText += JsonQuoted(WithoutValueMarks(text));
    return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) {
    BeforeValue();
    m_strText += std::to_string(value);
    return *this;
}

// Separate from Number because a value above the signed 64-bit maximum would not fit there.
JsonWriter& JsonWriter::Unsigned(std::uint64_t value) {
    BeforeValue();
    m_strText += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    m_strText += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    m_strText += "null";
    return *this;
}

// Fixed names for scripts; a kind without a case of its own becomes "failed".
const char* JsonErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::kNotFound:
            return "not_found";
        case ErrorKind::kCorrupt:
            return "corrupt";
        case ErrorKind::kNoSpace:
            return "no_space";
        case ErrorKind::kBusy:
            return "busy";
        case ErrorKind::kCancelled:
            return "cancelled";
        case ErrorKind::kRefused:
            return "refused";
        case ErrorKind::kIo:
            return "io";
        default:
            return "failed";
    }
}

// Only prints: `exitCode` is put in the document, and the caller still has to return it.
void PrintJsonError(const char* kind, const std::string& message, int exitCode) {
    JsonWriter json;
    json.BeginObject().Key("error").BeginObject();
    json.Field("kind", kind).Key("message").Message(message).Field("exit_code", exitCode);
    json.EndObject().EndObject();
    PrintJsonDocument(json);
}

// Not through WriteText: its backslash paths would break the document's
// escapes. A console still shows the Chinese of it.
void PrintJsonDocument(const JsonWriter& json) {
    WriteConsoleText(StdStream::kOut, json.Text() + "\n");
}
