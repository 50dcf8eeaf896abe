// A strict JSON reader for tests: parses a whole document (RFC 8259) into a
// tree, so that a test can tell a valid document from an almost-valid one
// and look its fields up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
    Type type = Type::kNull;
    bool bValue = false;
    double number = 0;
    std::string text;  // strings, as UTF-8
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member `key` of an object; null when there is none.
    const JsonValue* Find(const std::string& key) const;
    // The member, which the test requires (a failed lookup gives a null value).
    const JsonValue& operator[](const std::string& key) const;
    std::uint64_t Unsigned() const { return std::uint64_t(number); }
};

// Parses `text` whole (whitespace around the value only). On failure returns
// false with `error` saying where.
bool ParseJson(const std::string& text, JsonValue& out, std::string& error);
