// A list position's character as the reports and the lists of lacking
// characters print it.
#pragma once

#include <string>

// The character of a code unit as UTF-8 (a lone surrogate becomes U+FFFD).
std::string CodeUnitText(char16_t unit);
