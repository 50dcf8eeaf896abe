// UTF-8: one encoder for every place that turns a character (a list
// position, a name record, a JSON escape) into text, and the length of a
// sequence for the places that step through a text by character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends c as UTF-8. A surrogate or a value past U+10FFFF is written as
// U+FFFD, so the text is always valid UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Whether `text` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing past U+10FFFF (text from a file, before it is shown or kept).
bool IsValidUtf8(std::string_view text);
// The length of the well-formed sequence at `at` (1 to 4), checked as
// IsValidUtf8 checks; 0 when none begins there.
std::size_t ValidUtf8SequenceLength(std::string_view text, std::size_t at);
// How many bytes the sequence that `lead` begins takes (1 to 4); 1 for a
// byte that begins none (a continuation byte, or 0xF8 and above).
std::size_t Utf8SequenceLength(unsigned char lead);
