#include "platform/console.h"

#include "platform/win32/wide.h"

void PrepareConsoleForUtf8() {
    // The program writes UTF-8; a console left at the ANSI code page would
    // show it as mojibake.
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

bool IsTerminal(StdStream stream) {
    DWORD which = stream == StdStream::kIn    ? STD_INPUT_HANDLE
                  : stream == StdStream::kOut ? STD_OUTPUT_HANDLE
                                              : STD_ERROR_HANDLE;
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

int TerminalWidth(StdStream stream) {
    DWORD which = stream == StdStream::kIn    ? STD_INPUT_HANDLE
                  : stream == StdStream::kOut ? STD_OUTPUT_HANDLE
                                              : STD_ERROR_HANDLE;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(which), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}
