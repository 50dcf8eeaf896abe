#include "support/folders.h"

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "support/file_io.h"
#include "support/sys_status.h"

namespace fs = std::filesystem;

namespace {

// Only A to Z change. The bytes of a multi-byte UTF-8 character are all 0x80 or above, so Chinese
// names pass through untouched, whatever the locale.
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
    // Only the last dot counts: "a.b.TTF" matches "ttf" but not "b.ttf". A name without a dot
    // matches nothing, not even an empty extension.
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    return EqualIgnoringCase(name.substr(dot + 1), extension);
}

Status DeleteFolderTree(const fs::path& path) {
    std::string text = PathText(path);
    // Without its trailing '/', a link to a folder names the link itself, so
    // that only the link goes and never what it points to.
    fs::path folder = path;
    while (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();
    // "a/b/" has become "a/b" by now. An empty path or a bare root such as "/" has no relative
    // part, and is stopped here before anything is looked up or removed.
    if (!folder.has_relative_path())
        return Status::Fail(ErrorKind::kRefused,
                            "拒绝删除文件夹 " + text + "（路径为空或是根目录）");
    std::string name = PathText(folder);
    PathInfo info;
    SysResult r = QueryPath(name, info);
    if (!r.ok()) return StatusOf(r, "无法删除文件夹", text);
    if (info.type == PathType::kMissing) return Status::Success();
    if (info.type != PathType::kFolder && info.type != PathType::kLink)
        return Status::Fail(ErrorKind::kRefused,
                            "无法删除文件夹 " + text + "（这是文件，不是文件夹）");
    r = RemoveTree(name);
    if (r.ok()) return Status::Success();
    // The second try works on whatever the first one left behind, and only its result is reported.
    std::this_thread::sleep_for(std::chrono::milliseconds(CLEANUP_SETTLE_MS));
    r = RemoveTree(name);
    return StatusOf(r, "无法删除文件夹", text);
}
