#include "platform/console.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32/wide.h"

void PrepareConsoleForUtf8() {
    // Output reaches a console through WriteConsoleText, in UTF-16, so the
    // console's output code page (which outlives the program, for the next
    // program in that console) is left as the player had it. Answers typed
    // at the console are read as UTF-8.
    SetConsoleCP(CP_UTF8);
}

void WriteConsoleText(StdStream stream, std::string_view text) {
    std::FILE* file = stream == StdStream::kErr ? stderr : stdout;
    HANDLE handle = GetStdHandle(stream == StdStream::kErr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), file);
        return;
    }
    std::fflush(file);
    std::wstring wide = Widen(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        // Bounded pieces (old consoles refuse large writes), never between
        // the two halves of a surrogate pair.
        std::size_t piece = std::min<std::size_t>(wide.size() - done, 8192);
        if (done + piece < wide.size() && wide[done + piece - 1] >= 0xD800 &&
            wide[done + piece - 1] <= 0xDBFF)
            --piece;
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data() + done, DWORD(piece), &written, nullptr) ||
            written == 0)
            return;
        done += written;
    }
}

void ClearRestOfLine(StdStream stream) {
    std::fflush(stream == StdStream::kErr ? stderr : stdout);
    HANDLE handle = GetStdHandle(stream == StdStream::kErr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !GetConsoleScreenBufferInfo(handle, &info))
        return;
    const COORD at = info.dwCursorPosition;
    if (at.X >= info.dwSize.X) return;
    const DWORD count = DWORD(info.dwSize.X - at.X);
    DWORD written = 0;
    FillConsoleOutputCharacterW(handle, L' ', count, at, &written);
    FillConsoleOutputAttribute(handle, info.wAttributes, count, at, &written);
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
