// Runs typekiln-cli as a separate process, the way a player or a script
// does, and captures what it printed.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct CliResult {
    int nExitCode = -1;  // the process's exit status; -1 when it did not exit normally
    std::string strOut;
    std::string strErr;
};

// The locale tests run the program in unless they ask for another: the
// texts then come out as the sources have them, in simplified characters.
constexpr const char* TEST_LOCALE = "zh_CN.UTF-8";

// Runs the program at `cliPath` with `args` (each passed as one argument,
// no shell expansion) and waits for it. The program sees LANG=`locale` and
// neither LC_ALL nor LC_MESSAGES, whatever the test's own environment holds.
CliResult RunCliAt(const std::string& cliPath, const std::vector<std::string>& args,
                   const std::string& locale = TEST_LOCALE);

// A run started and not yet waited for, so that a test can run several at
// once or send one a signal.
class RunningCli {
  public:
    RunningCli(const std::string& cliPath, const std::vector<std::string>& args);
    ~RunningCli();  // waits, if Wait() was not called
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;
    int Pid() const { return m_nPid; }
    void Signal(int signo);
    CliResult Wait();

  private:
    std::string m_strCapture;
    int m_nPid = -1;
    bool m_bWaited = false;
    CliResult m_result;
};

#ifdef TYPEKILN_CLI_PATH
// The typekiln-cli of this build (test programs get its path from CMake).
inline CliResult RunCli(const std::vector<std::string>& args,
                        const std::string& locale = TEST_LOCALE) {
    return RunCliAt(TYPEKILN_CLI_PATH, args, locale);
}
inline std::unique_ptr<RunningCli> StartCli(const std::vector<std::string>& args) {
    return std::make_unique<RunningCli>(TYPEKILN_CLI_PATH, args);
}
#endif
