// A strict JSON reader for the small documents the tool reads back (a
// recipe): the whole text must be one value, with nothing after it;
// duplicate names in an object, invalid UTF-8, unpaired surrogate escapes,
// control characters in strings and nesting deeper than JSON_MAX_DEPTH are
// refused. Numbers are kept as integers when they are whole and fit in 64
// bits; any other number is read as "not an integer". Safe on any input: it
// reads only inside `text`, and its depth is bounded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

constexpr int JSON_MAX_DEPTH = 32;

struct JsonNode {
    enum class Type { kNull, kBool, kInteger, kNumber, kString, kArray, kObject };
    Type eType = Type::kNull;
    bool bValue = false;
    std::int64_t nValue = 0;  // kInteger
    std::string strValue;     // kString (UTF-8)
    std::vector<JsonNode> items;
    // An object's members in the text's order: names[i] names values[i]
    // (two lists, since a pair cannot hold a type not yet complete).
    std::vector<std::string> names;
    std::vector<JsonNode> values;

    // The member `name` of an object, or null when there is none.
    const JsonNode* Find(std::string_view name) const;
};

// kCorrupt with the line and column of the first fault otherwise.
Status ParseJsonNode(std::string_view text, JsonNode& out);

// `text` as a JSON string, quotes included; UTF-8 is kept as it is, control
// characters escaped, and each byte that is not part of valid UTF-8 written
// as U+FFFD.
std::string JsonQuote(std::string_view text);

// The type's name in the system's words ("字符串", "整数", ...), for messages.
const char* JsonTypeName(JsonNode::Type type);
