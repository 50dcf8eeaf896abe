// Printing our texts in the player's script. Formats are written in
// simplified characters, as every text of ours is; the traditional form of a
// format has the same conversions (the text table's test sees to it).
#pragma once

#include <cstdio>
#include <string>

// Prints `format`, localized, filled in like printf.
// MinGW's own "printf" checks the system's C runtime formats, which lack
// %zu and %ju; the C++ runtime prints through its standard-conforming one.
#if defined(__MINGW32__)
#define TK_PRINTF_LIKE(formatArg, firstArg) __attribute__((format(gnu_printf, formatArg, firstArg)))
#else
#define TK_PRINTF_LIKE(formatArg, firstArg) __attribute__((format(printf, formatArg, firstArg)))
#endif

void PrintText(std::FILE* out, const char* format, ...) TK_PRINTF_LIKE(2, 3);

// Width of `text` in terminal columns: East Asian wide characters take two.
std::size_t DisplayWidth(const std::string& text);

// `text` followed by spaces up to `width` columns.
std::string PadToWidth(const std::string& text, std::size_t width);
