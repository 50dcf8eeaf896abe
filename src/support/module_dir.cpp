/*
 * Takes the platform's path of the running executable, turns its backslashes into '/', and cuts it
 * just after the last separator, so a file name can be appended directly; an empty path stays
 * empty.
 */
#include "support/module_dir.h"

#include "platform/own_path.h"
#include "support/path_text.h"

namespace {

// The running executable's full path with '/' separators, or "".
std::string ExecutablePath() {
    std::string path = OwnExecutablePath();
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

std::string FolderOfPath(const std::string& executablePath) {
    std::size_t slash = LastSeparator(executablePath);
    if (slash == std::string::npos) return std::string();
    return executablePath.substr(0, slash + 1);
}

std::string GetModuleDir() {
    return FolderOfPath(ExecutablePath());
}
