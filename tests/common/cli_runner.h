// Runs typekiln-cli as a separate process, the way a player or a script
// does, and captures what it printed.
#pragma once

#include <string>
#include <vector>

struct CliResult {
    int nExitCode = -1;  // the process's exit status; -1 when it did not exit normally
    std::string strOut;
    std::string strErr;
};

// Runs the program at `cliPath` with `args` (each passed as one argument,
// no shell expansion) and waits for it.
CliResult RunCliAt(const std::string& cliPath, const std::vector<std::string>& args);

#ifdef TYPEKILN_CLI_PATH
// The typekiln-cli of this build (test programs get its path from CMake).
inline CliResult RunCli(const std::vector<std::string>& args) {
    return RunCliAt(TYPEKILN_CLI_PATH, args);
}
#endif
