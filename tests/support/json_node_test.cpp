/*
 * Parses literal JSON texts into a JsonNode and checks the resulting tree, the refusal of
 * malformed input, the nesting limit and the round trip through JsonQuote. ParseJsonNode reports
 * through a Status, and what it read is then looked up in the node with Find, items and the value
 * fields. The tests share no state, so each can run alone.
 */
#include "support/json_node.h"

#include <gtest/gtest.h>

#include <string>

TEST(JsonNode, ReadsEveryKindOfValue) {
    JsonNode doc;
    ASSERT_TRUE(ParseJsonNode(
                    R"( {"a": [1, -2, 9223372036854775807, -9223372036854775808, 1.5, 1e3],
                        "b": {"t": true, "f": false, "n": null},
                        "s": "\u5b57\ud83d\ude00\n\"\\/" } )",
                    doc)
                    .ok());
    const JsonNode* a = doc.Find("a");
    ASSERT_TRUE(a && a->items.size() == 6);
    EXPECT_EQ(a->items[0].nValue, 1);
    EXPECT_EQ(a->items[1].nValue, -2);
    // Both ends of int64_t must come back exactly: a detour through double would round
    // 9223372036854775807 up to 2^63.
    EXPECT_EQ(a->items[2].nValue, INT64_MAX);
    EXPECT_EQ(a->items[3].nValue, INT64_MIN);
    // For a fraction or an exponent only the type is pinned down, not what nValue holds.
    EXPECT_EQ(a->items[4].eType, JsonNode::Type::kNumber);
    EXPECT_EQ(a->items[5].eType, JsonNode::Type::kNumber);
    EXPECT_TRUE(doc.Find("b")->Find("t")->bValue);
    EXPECT_EQ(doc.Find("b")->Find("n")->eType, JsonNode::Type::kNull);
    EXPECT_EQ(doc.Find("s")->strValue, "字\xF0\x9F\x98\x80\n\"\\/");
}

// One line per fault: each refused, whatever comes before it.
TEST(JsonNode, RefusesWhatIsNotJson) {
    const char* cases[] = {
        "",
        "   ",
        "{",
        "{\"a\":1,}",
        "[1,]",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1}{}",
        "{\"a\":1,\"a\":2}",
        "01",
        "-",
        "1.",
        "1e",
        "+1",
        "tru",
        "nul",
        "\"abc",
        "\"a\tb\"",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"\xC0\xAF\"",          // overlong
        "\"\xED\xA0\x80\"",      // a surrogate in UTF-8
        "\"\xF4\x90\x80\x80\"",  // past U+10FFFF
        "\"\xE5\xAD\"",          // cut short
        "\"\xFF\"",
        "NaN",
    };
    for (const char* text : cases) {
        JsonNode doc;
        Status status = ParseJsonNode(text, doc);
        EXPECT_EQ(status.kind(), ErrorKind::kCorrupt) << text;
    }
}

TEST(JsonNode, DepthIsBounded) {
    // The brackets balance, so depth is the only possible reason for refusal.
    std::string deep(JSON_MAX_DEPTH + 1, '[');
    deep += std::string(JSON_MAX_DEPTH + 1, ']');
    JsonNode doc;
    EXPECT_EQ(ParseJsonNode(deep, doc).kind(), ErrorKind::kCorrupt);
    std::string fits(JSON_MAX_DEPTH, '[');
    fits += std::string(JSON_MAX_DEPTH, ']');
    EXPECT_TRUE(ParseJsonNode(fits, doc).ok());
}

TEST(JsonNode, QuotedTextReadsBack) {
    // The control characters must be escaped by JsonQuote, since the parser refuses a raw tab
    // inside a string.
    const std::string text = std::string("a\"b\\c\n\t\x01") + "字";
    JsonNode doc;
    ASSERT_TRUE(ParseJsonNode(JsonQuote(text), doc).ok());
    EXPECT_EQ(doc.strValue, text);
}

// A name in another encoding still makes a document that reads back.
TEST(JsonNode, QuotedTextIsAlwaysValidUtf8) {
    JsonNode doc;
    // The literal is split because "\xA1b" would be read as one longer hex escape. Each bad byte
    // becomes its own U+FFFD, so the cut-off E5 AD gives two, not one.
    ASSERT_TRUE(ParseJsonNode(JsonQuote("a\xB0\xA1"
                                        "b\xE5\xAD"),
                              doc)
                    .ok());
    EXPECT_EQ(doc.strValue,
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
}
