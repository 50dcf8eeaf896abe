#include "support/module_dir.h"

#include <filesystem>
#include <system_error>

namespace {

// The running executable's full path, or "" when the system does not say.
std::string ExecutablePath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

}  // namespace

std::string FolderOfPath(const std::string& executablePath) {
    std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos) return std::string();
    return executablePath.substr(0, slash + 1);
}

std::string BareFolderOfPath(const std::string& executablePath) {
    std::string folder = FolderOfPath(executablePath);
    if (!folder.empty()) folder.pop_back();
    return folder;
}

std::string GetModuleDir() {
    return FolderOfPath(ExecutablePath());
}

std::string GetModuleDirBare() {
    return BareFolderOfPath(ExecutablePath());
}
