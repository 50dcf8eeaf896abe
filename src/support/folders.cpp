#include "support/folders.h"

#include <chrono>
#include <thread>
#include <system_error>

#include "support/file_io.h"

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

}  // namespace

bool HasExtensionIgnoringCase(const std::string& name, const std::string& extension) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    return EqualIgnoringCase(name.substr(dot + 1), extension);
}

Status CopyFilesByExtension(const fs::path& sourceDir, const fs::path& targetDir,
                            const std::string& extension, bool failIfExists) {
    std::error_code ec;
    fs::directory_iterator it(sourceDir, ec);
    if (ec) return Status::Fail("无法读取文件夹 " + PathText(sourceDir) + "（" + ec.message() + "）");
    Status first;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc)) continue;
        std::string name = entry.path().filename().string();
        if (!HasExtensionIgnoringCase(name, extension)) continue;
        auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
        std::error_code copyEc;
        fs::copy_file(entry.path(), targetDir / name, options, copyEc);
        if (copyEc && first.ok())
            first = Status::Fail("无法复制文件 " + name + "（" + copyEc.message() + "）");
    }
    return first;
}

Status DeleteFolderTree(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec) return Status::Ok();
    std::this_thread::sleep_for(std::chrono::milliseconds(CLEANUP_SETTLE_MS));
    ec.clear();
    fs::remove_all(path, ec);
    if (ec) return Status::Fail("无法删除文件夹 " + PathText(path) + "（" + ec.message() + "）");
    return Status::Ok();
}
