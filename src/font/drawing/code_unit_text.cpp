/*
 * Converts a single UTF-16 code unit to UTF-8 text.
 */
#include "font/drawing/code_unit_text.h"

#include "support/utf8.h"

std::string CodeUnitText(char16_t unit) {
    std::string out;
    AppendUtf8(out, unit);
    return out;
}
