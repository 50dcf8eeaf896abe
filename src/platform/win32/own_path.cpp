#include "platform/own_path.h"

#include <vector>

#include "platform/win32/wide.h"

std::string OwnExecutablePath() {
    // The buffer grows until the whole path fits: a path past MAX_PATH is cut
    // off silently otherwise.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int tries = 0; tries < 6; ++tries) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
    return std::string();
}
