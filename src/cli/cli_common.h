// Small pieces shared by the commands.
#pragma once

#include <string>

#include "support/status.h"

// Prints "错误：<message>" on stderr and returns the failure exit code.
int ReportFailure(const Status& status);

// Path of the index file in a game folder ("" means the current directory).
std::string IndexPathIn(const std::string& gameDir);

// The game folder as given, with a '/' at its end ("" becomes "./").
std::string GameFolder(const std::string& gameDir);

constexpr int EXIT_FAILED = 1;
