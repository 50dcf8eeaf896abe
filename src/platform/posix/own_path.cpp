/*
 * Asks /proc for the running program's path.
 */
#include "platform/own_path.h"

#include <unistd.h>

#include <vector>

std::string OwnExecutablePath() {
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink truncates silently, so a completely full buffer counts as failure.
    if (n <= 0 || std::size_t(n) >= buffer.size()) return std::string();
    return std::string(buffer.data(), std::size_t(n));
}
