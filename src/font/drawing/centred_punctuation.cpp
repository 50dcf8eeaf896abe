/*
 * Answers membership in a fixed table of marks by binary search, which needs the table sorted in
 * code point order.
 */
#include "font/drawing/centred_punctuation.h"

#include <algorithm>

namespace {

constexpr char16_t kMarks[] = {
#include "font/drawing/internal/centred_punctuation_table.inc"
};

}  // namespace

bool IsCentredPunctuation(char32_t unit) {
    return unit <= 0xFFFF && std::binary_search(std::begin(kMarks), std::end(kMarks), unit);
}

std::span<const char16_t> CentredPunctuationMarks() {
    return kMarks;
}
