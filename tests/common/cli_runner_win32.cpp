// Windows: the program started with CreateProcessW on a command line quoted
// by the Windows rules, its output and errors captured in files. RunningCli,
// which sends POSIX signals, has no Windows form.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "platform/command_line.h"
#include "platform/utf8_path.h"
#include "platform/win32/wide.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

HANDLE InheritableFile(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(WidePath(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the program; the process handle, or null when it could not start
// (`why` then says which step failed, with the system's error code).
HANDLE Start(const std::string& cliPath, const std::vector<std::string>& args,
             const std::string& out, const std::string& err, std::string& why) {
    std::vector<std::wstring> words = {Widen(cliPath)};
    for (const std::string& a : args) words.push_back(Widen(a));
    std::wstring line = QuoteCommandLine(words);
    UniqueHandle input(InheritableFile("NUL", false));
    UniqueHandle output(InheritableFile(out, true));
    UniqueHandle errors(InheritableFile(err, true));
    if (!input.valid() || !output.valid() || !errors.valid()) {
        why = "the test could not open the program's standard files (error " +
              std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = errors.get();
    PROCESS_INFORMATION process{};
    std::wstring program = WidePath(cliPath);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        why = "CreateProcessW failed (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

int WaitForExit(HANDLE process) {
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) return -1;
    return int(code);
}

}  // namespace

// Windows picks the program's language from the user's display language,
// not from an environment variable: `locale` has no part here.
CliResult RunCliAt(const std::string& cliPath, const std::vector<std::string>& args,
                   const std::string& /*locale*/) {
    TempDir capture;
    CliResult result;
    HANDLE process = Start(cliPath, args, capture / "out", capture / "err", result.strErr);
    if (process == nullptr) return result;
    result.nExitCode = WaitForExit(process);
    CloseHandle(process);
    result.strOut = ReadText(capture / "out");
    result.strErr = ReadText(capture / "err");
    return result;
}
