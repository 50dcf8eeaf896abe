// Finding a file whatever the case of its name: the game was made for a
// system whose file names ignore case, and copies of it on other systems
// carry its files as DATA0.TRW, data0.trw or Data0.Trw alike.
#pragma once

#include <string>

// Whether two names are equal but for the case of ASCII letters.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b);

// `path` itself when something exists there; otherwise the entry of its
// folder whose name equals its last component but for ASCII case (the first
// in name order when several do); otherwise `path` unchanged.
std::string ExistingPathIgnoringCase(const std::string& path);
