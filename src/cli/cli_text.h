// Printing our texts in the player's script. Formats are written in
// simplified characters, as every text of ours is; the traditional form of a
// format has the same conversions (the text table's test sees to it).
#pragma once

#include <cstdio>
#include <string>

// Prints `format`, localized, filled in like printf.
void PrintText(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Width of `text` in terminal columns: East Asian wide characters take two.
std::size_t DisplayWidth(const std::string& text);

// `text` followed by spaces up to `width` columns.
std::string PadToWidth(const std::string& text, std::size_t width);
