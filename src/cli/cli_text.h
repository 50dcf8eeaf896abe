// Printing our texts in the player's script. Formats are written in
// simplified characters, as every text of ours is; the traditional form of a
// format has the same conversions (the text table's test sees to it).
#pragma once

#include <cstdio>
#include <string>

#include "support/path_text.h"  // WithBackslashPaths, InSystemSpelling

// Prints `format`, localized, filled in like printf.
// MinGW's own "printf" checks the system's C runtime formats, which lack
// %zu and %ju; the C++ runtime prints through its standard-conforming one.
#if defined(__MINGW32__)
#define TK_PRINTF_LIKE(formatArg, firstArg) __attribute__((format(gnu_printf, formatArg, firstArg)))
#else
#define TK_PRINTF_LIKE(formatArg, firstArg) __attribute__((format(printf, formatArg, firstArg)))
#endif

void PrintText(std::FILE* out, const char* format, ...) TK_PRINTF_LIKE(2, 3);

// Writes finished text to stdout or stderr (any other stream gets the bytes
// as they are): with its paths as the system spells them (InSystemSpelling), and on a console
// through the console's own interface (platform/console.h).
void WriteText(std::FILE* out, const std::string& text);

// Width of `text` in terminal columns: East Asian wide characters take two.
std::size_t DisplayWidth(const std::string& text);

// `text` broken into lines of at most `columns` columns, each ending in a
// line break: the first indented by `firstIndent` spaces, the rest by
// `nextIndent`. Lines break at spaces and beside Chinese characters (not
// before closing punctuation nor after opening punctuation), never inside
// a word of Latin letters, an option name or a path; only a word wider than
// the whole line can make a line wider. Line breaks in `text` are kept.
std::string WrapText(const std::string& text, std::size_t columns, std::size_t firstIndent,
                     std::size_t nextIndent);

// `text` followed by spaces up to `width` columns.
std::string PadToWidth(const std::string& text, std::size_t width);
