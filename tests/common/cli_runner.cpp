/*
 * Runs the command-line program on POSIX systems with its input from /dev/null and its two output
 * streams sent to files, which are read once it has ended. RunCliAt goes through the shell and
 * blocks until the program exits. RunningCli forks and executes directly, so the caller has the
 * program's own process id to signal. Its Wait reaps the child and keeps the result, and the
 * destructor relies on that before deleting the capture directory.
 */
#include "common/cli_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/temp_dir.h"

namespace {

// One shell word: single quotes, with each single quote closed, escaped and reopened.
// Built by appending only: GCC 12's -Wrestrict misreads "literal" + temporary at -O3.
std::string ShellQuote(const std::string& text) {
    // Within single quotes the shell expands nothing, so only the quote itself needs care: a'b
    // becomes 'a'\''b'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out.append("'\\''");
        else
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

// A file that is missing or cannot be opened reads as an empty string, the same as an empty one.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

CliResult RunCliAt(const std::string& cliPath, const std::vector<std::string>& args,
                   const std::string& locale) {
    TempDir capture;
    // LC_ALL and LC_MESSAGES are removed because either would take precedence over LANG.
    std::string command = "env -u LC_ALL -u LC_MESSAGES LANG=";
    command.append(ShellQuote(locale)).append(" ").append(ShellQuote(cliPath));
    for (const std::string& arg : args) command.append(" ").append(ShellQuote(arg));
    command.append(" >").append(ShellQuote(capture / "out"));
    command.append(" 2>").append(ShellQuote(capture / "err"));
    command.append(" </dev/null");
    int status = std::system(command.c_str());
    CliResult result;
    // The default of -1 stays when system() fails or the shell did not exit normally.
    if (status != -1 && WIFEXITED(status)) result.nExitCode = WEXITSTATUS(status);
    result.strOut = ReadText(capture / "out");
    result.strErr = ReadText(capture / "err");
    return result;
}

RunningCli::RunningCli(const std::string& cliPath, const std::vector<std::string>& args) {
    char pattern[] = "/tmp/typekiln-cli-XXXXXX";
    // mkdtemp replaces the X characters in `pattern` itself, hence the writable array.
    if (::mkdtemp(pattern)) m_strCapture = pattern;
    std::string out = m_strCapture + "/out";
    std::string err = m_strCapture + "/err";
    std::vector<std::string> words = {cliPath};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of `words`, which must not be changed or resized
    // before execve. The same holds for `envp` and `environment`.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The same fixed locale as RunCliAt, so that messages compare with the
    // simplified texts whatever the test runner's own locale is.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string entry = *variable;
        // The '=' limits each match to the whole variable name, so LANGUAGE=... is passed on.
        // Dropping the old LANG leaves just the one added below.
        if (entry.rfind("LC_ALL=", 0) == 0 || entry.rfind("LC_MESSAGES=", 0) == 0 ||
            entry.rfind("LANG=", 0) == 0)
            continue;
        environment.push_back(entry);
    }
    environment.push_back(std::string("LANG=") + TEST_LOCALE);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Everything that allocates is done before the fork, since in a threaded runner the child
    // could find the heap lock held. If fork fails, m_nPid is -1, Signal does nothing and Wait
    // returns the default result.
    m_nPid = ::fork();
    if (m_nPid == 0) {
        // The child gets the default signal handling whatever the test runner set.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // An ignored signal stays ignored across execve, so a runner that ignores SIGINT would
        // otherwise make the program deaf to it.
        for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and stdio buffers copied from the test runner, which exit
        // would run and flush a second time.
        if (in < 0 || o < 0 || e < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

// Blocks until the child ends, so a program that waits for a signal must be sent one first. The
// error_code form of remove_all keeps the destructor from throwing.
RunningCli::~RunningCli() {
    (void)Wait();
    std::error_code ec;
    if (!m_strCapture.empty()) std::filesystem::remove_all(m_strCapture, ec);
}

void RunningCli::Signal(int signo) {
    // Once reaped, the process id may belong to another process, and kill with -1 would reach
    // every process the user may signal.
    if (m_nPid > 0 && !m_bWaited) ::kill(m_nPid, signo);
}

CliResult RunningCli::Wait() {
    // Later calls return the stored result, as a child can be reaped only once.
    if (m_bWaited || m_nPid <= 0) return m_result;
    int status = 0;
    // A signal arriving in the test runner can interrupt the wait, which is then simply resumed.
    while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR) {
    }
    m_bWaited = true;
    // A child ended by a signal keeps the exit code -1, but its output so far is still read.
    if (WIFEXITED(status)) m_result.nExitCode = WEXITSTATUS(status);
    m_result.strOut = ReadText(m_strCapture + "/out");
    m_result.strErr = ReadText(m_strCapture + "/err");
    return m_result;
}
