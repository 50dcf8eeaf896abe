#include "support/module_dir.h"

#include <filesystem>
#include <system_error>

std::string FolderOfPath(const std::string& executablePath) {
    std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos) return std::string();
    return executablePath.substr(0, slash + 1);
}

std::string GetModuleDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::string();
    return FolderOfPath(exe.string());
}

std::string GetModuleDirBare() {
    std::string dir = GetModuleDir();
    if (!dir.empty()) dir.pop_back();
    return dir;
}
