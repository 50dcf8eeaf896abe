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
