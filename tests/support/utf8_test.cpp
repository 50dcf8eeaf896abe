#include "support/utf8.h"

#include <gtest/gtest.h>

// Each length of UTF-8 at its edges, and what no text may hold replaced.
TEST(Utf8, EachCodePointAsItsBytes) {
    const struct {
        char32_t c;
        const char* bytes;
    } cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {U'字', "\xE5\xAD\x97"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},  // a lone surrogate
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},  // past the last code point
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendUtf8(out, c.c);
        EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << std::uint32_t(c.c);
    }
}

TEST(Utf8, OnlyWellFormedTextIsValid) {
    struct Case {
        const char* text;
        std::size_t size;
        bool valid;
    };
    const Case cases[] = {
        {"", 0, true},
        {"plain ASCII", 11, true},
        {"\xC2\xA9 \xE5\xAD\x97 \xF0\x9F\x98\x80", 11, true},  // ©, 字, an emoji
        {"\xF4\x8F\xBF\xBF", 4, true},                         // U+10FFFF
        {"\xC0\xAF", 2, false},                                // an overlong '/'
        {"\xE0\x80\xAF", 3, false},                            // another
        {"\xED\xA0\x80", 3, false},                            // a surrogate
        {"\xF4\x90\x80\x80", 4, false},                        // past U+10FFFF
        {"\xE5\xAD", 2, false},                                // cut short
        {"\x80", 1, false},                                    // a lone continuation byte
        {"\xE5\x41\x97", 3, false},                            // a continuation that is none
        {"a\0b", 3, true},                                     // NUL is a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(std::string_view(c.text, c.size)), c.valid) << c.text;
}
