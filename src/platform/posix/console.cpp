#include "platform/console.h"

#include <unistd.h>

void PrepareConsoleForUtf8() {
    // Terminals here take the bytes as they are; the locale says how to show them.
}

bool IsTerminal(StdStream stream) {
    int fd = stream == StdStream::kIn    ? STDIN_FILENO
             : stream == StdStream::kOut ? STDOUT_FILENO
                                         : STDERR_FILENO;
    return ::isatty(fd) != 0;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
