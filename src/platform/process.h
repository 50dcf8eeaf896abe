// Running another program directly (never through a shell).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/sys_result.h"

// Runs `argv` (argv[0] is the program's path; UTF-8) in `workFolder` ("" for
// ours) with its standard output discarded, waiting at most `timeout`. A
// program still running then is stopped together with every process it
// started, and kTimeout returned. Whatever it started and left running is
// stopped when it ends, too. `exitCode` receives the exit status of a
// program that ended by itself; one that crashed gives kAbnormalExit.
SysResult RunProcess(const std::vector<std::string>& argv, const std::string& workFolder,
                     std::chrono::milliseconds timeout, int& exitCode);
