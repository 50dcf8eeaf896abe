#include "common/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/temp_dir.h"

namespace {

// One shell word: single quotes, with each single quote closed, escaped and reopened.
// Built by appending only: GCC 12's -Wrestrict misreads "literal" + temporary at -O3.
std::string ShellQuote(const std::string& text) {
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

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

CliResult RunCliAt(const std::string& cliPath, const std::vector<std::string>& args) {
    TempDir capture;
    std::string command = ShellQuote(cliPath);
    for (const std::string& arg : args) command.append(" ").append(ShellQuote(arg));
    command.append(" >").append(ShellQuote(capture / "out"));
    command.append(" 2>").append(ShellQuote(capture / "err"));
    command.append(" </dev/null");
    int status = std::system(command.c_str());
    CliResult result;
    if (status != -1 && WIFEXITED(status)) result.nExitCode = WEXITSTATUS(status);
    result.strOut = ReadText(capture / "out");
    result.strErr = ReadText(capture / "err");
    return result;
}
