// Values put into our texts, marked: a name the player typed or a face
// carries, or anything else that is not our words. A message is its
// template, in our words, with values put in; the value is marked where it
// is put in, so that localisation converts the template around it and never
// the value itself (a face named "文件简体宋" stays so in a traditional
// message), and a path's spelling leaves it alone. The marks are invisible
// control characters that the places which show a text take out
// (InSystemSpelling, WithoutValueMarks).
#pragma once

#include <string>
#include <string_view>

// Shift out and shift in: never part of a text of ours, a name or a path.
constexpr char VALUE_BEGINS = '\x0E';
constexpr char VALUE_ENDS = '\x0F';

// `value` marked as a value.
std::string KeptValue(std::string_view value);

// `text` without the marks of KeptValue.
std::string WithoutValueMarks(std::string_view text);
