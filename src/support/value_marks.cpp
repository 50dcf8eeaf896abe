/*
 * Puts the marks around a value, and takes them out of a finished text.
 */
#include "support/value_marks.h"

std::string KeptValue(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += VALUE_BEGINS;
    // Marks already inside the value are dropped, as an inner end mark would close it early.
    for (char c : value)
        if (c != VALUE_BEGINS && c != VALUE_ENDS) out += c;
    out += VALUE_ENDS;
    return out;
}

std::string WithoutValueMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != VALUE_BEGINS && c != VALUE_ENDS) out += c;
    return out;
}
