// A small JSON writer for the command line's machine-readable output: one
// document built up by nesting objects and arrays, with strings escaped as
// RFC 8259 asks (quotes, backslashes and control characters; bytes that are
// not UTF-8 become U+FFFD, so the document is always valid UTF-8).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/status.h"

class JsonWriter {
  public:
    // Containers. Inside an object every value is preceded by Key().
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(const std::string& name);

    JsonWriter& String(const std::string& text);
    // A path, as the system spells it (PathInSystemSpelling): every path of
    // a document in one spelling.
    JsonWriter& Path(const std::string& path);
    JsonWriter& PathField(const std::string& name, const std::string& path) {
        Key(name);
        return Path(path);
    }
    // A message of ours, localised, its paths as the system spells them.
    JsonWriter& Message(const std::string& message);
    JsonWriter& Number(std::int64_t value);
    JsonWriter& Unsigned(std::uint64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Key and value in one.
    template <typename Value>
    JsonWriter& Field(const std::string& name, const Value& value) {
        Key(name);
        return Write(value);
    }

    // The document so far; whole once every container is closed.
    const std::string& Text() const { return m_strText; }

  private:
    JsonWriter& Write(const std::string& v) { return String(v); }
    JsonWriter& Write(const char* v) { return String(v); }
    JsonWriter& Write(bool v) { return Bool(v); }
    JsonWriter& Write(int v) { return Number(v); }
    JsonWriter& Write(long v) { return Number(v); }
    JsonWriter& Write(long long v) { return Number(v); }
    JsonWriter& Write(unsigned v) { return Unsigned(v); }
    JsonWriter& Write(unsigned long v) { return Unsigned(v); }
    JsonWriter& Write(unsigned long long v) { return Unsigned(v); }

    void BeforeValue();
    void Indent();

    std::string m_strText;
    // One entry per open container: whether it is an object, and whether it has members yet.
    struct Level {
        bool bObject;
        bool bHasMembers;
    };
    std::vector<Level> m_aLevels;
    bool m_bAfterKey = false;
};

// `text` as a JSON string, quotes included.
std::string JsonQuoted(const std::string& text);

// The kind of a failure as the error object names it: "failed", "not_found",
// "corrupt", "no_space", "busy", "cancelled", "refused", "io", or "usage".
const char* JsonErrorKindName(ErrorKind kind);

// Prints {"error": {"kind": ..., "message": ..., "exit_code": ...}} on stdout,
// the message localized as it was shown on stderr.
void PrintJsonError(const char* kind, const std::string& message, int exitCode);

// Prints the document and a line break on stdout.
void PrintJsonDocument(const JsonWriter& json);
