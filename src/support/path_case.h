// Finding a file whatever the case of its name: the game was made for a
// system whose file names ignore case, and copies of it on other systems
// carry its files as DATA0.TRW, data0.trw or Data0.Trw alike.
#pragma once

#include <string>

// `path` itself when something exists there; otherwise the entry of its
// folder whose name equals its last component but for ASCII case (the first
// in name order when several do); otherwise `path` unchanged.
std::string ExistingPathIgnoringCase(const std::string& path);
