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

// Puts back an archive whose rewrite was interrupted, telling the player on
// stderr. Every command that reads or writes a game folder calls it first.
// Returns 0, or the failure exit code after printing why.
int PrepareGameFolder(const std::string& gameDir);
