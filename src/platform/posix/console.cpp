/*
 * Text goes through stdio, so it keeps its order with whatever else the program prints to the same
 * stream, while terminal questions go to the descriptor.
 */
#include "platform/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

void PrepareConsoleForUtf8() {
    // Terminals here take the bytes as they are; the locale says how to show them.
}

void WriteConsoleText(StdStream stream, std::string_view text) {
    std::FILE* file = stream == StdStream::kErr ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), file);
}

void ClearRestOfLine(StdStream stream) {
    // Without this check the escape bytes would end up in a redirected file or pipe.
    if (!IsTerminal(stream)) return;
    WriteConsoleText(stream, "\033[K");
}

bool IsTerminal(StdStream stream) {
    int fd = stream == StdStream::kIn    ? STDIN_FILENO
             : stream == StdStream::kOut ? STDOUT_FILENO
                                         : STDERR_FILENO;
    return ::isatty(fd) != 0;
}

int TerminalWidth(StdStream stream) {
    int fd = stream == StdStream::kIn    ? STDIN_FILENO
             : stream == StdStream::kOut ? STDOUT_FILENO
                                         : STDERR_FILENO;
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // The range stops before argv[argc], a null pointer no std::string can be made from.
    return std::vector<std::string>(argv, argv + argc);
}
