#include "support/folders.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "support/file_io.h"

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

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
    if (ec)
        return Status::Fail("无法读取文件夹 " + PathText(sourceDir) + "（" + ec.message() + "）");
    auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    Status first;
    // increment(ec) rather than ++: a folder that changes under us must not throw.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::string name = it->path().filename().string();
        if (!HasExtensionIgnoringCase(name, extension)) continue;
        std::error_code copyEc;
        fs::copy_file(it->path(), targetDir / name, options, copyEc);
        if (copyEc && first.ok())
            first = Status::Fail("无法复制文件 " + name + "（" + copyEc.message() + "）");
    }
    if (ec && first.ok())
        first = Status::Fail("无法读取文件夹 " + PathText(sourceDir) + "（" + ec.message() + "）");
    return first;
}

Status DeleteFolderTree(const fs::path& path) {
    // Without its trailing '/', a link to a folder names the link itself, so
    // that only the link goes and never what it points to.
    fs::path folder = path;
    while (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();
    if (!folder.has_relative_path())
        return Status::Fail("拒绝删除文件夹 " + PathText(path) + "（路径为空或是根目录）");
    std::error_code ec;
    fs::file_status status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::not_found) return Status::Success();
    if (ec) return Status::Fail("无法删除文件夹 " + PathText(path) + "（" + ec.message() + "）");
    if (status.type() != fs::file_type::directory && status.type() != fs::file_type::symlink)
        return Status::Fail("无法删除文件夹 " + PathText(path) + "（这是文件，不是文件夹）");
    fs::remove_all(folder, ec);
    if (!ec) return Status::Success();
    std::this_thread::sleep_for(std::chrono::milliseconds(CLEANUP_SETTLE_MS));
    ec.clear();
    fs::remove_all(folder, ec);
    if (ec) return Status::Fail("无法删除文件夹 " + PathText(path) + "（" + ec.message() + "）");
    return Status::Success();
}
