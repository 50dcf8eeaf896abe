// One argument vector as the single command line a Windows program is started
// with (CreateProcessW takes one string, and each program splits it itself).
#pragma once

#include <string>
#include <vector>

// Quotes each argument so that the C runtime's parser (and CommandLineToArgvW)
// gives back exactly the same vector: spaces, tabs and quotes inside an
// argument, and backslashes before a quote or at the end, survive.
std::wstring QuoteCommandLine(const std::vector<std::wstring>& arguments);
