#include "app/model/lacking_list_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/utf8_path.h"
#include "support/file_io.h"

namespace {

// Names tried before giving up: each is taken only when nothing has it.
constexpr int kNameTries = 16;

std::string RandomPart() {
    std::random_device random;
    char part[16];
    std::snprintf(part, sizeof part, "%08x", unsigned(random()));
    return part;
}

}  // namespace

std::string LackingListFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
#ifndef _WIN32
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        fs::path folder = PathFromText(runtime);
        if (folder.is_absolute() && fs::is_directory(folder, ec)) return Utf8FromPath(folder);
    }
#endif
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) folder = fs::current_path(ec);
    return Utf8FromPath(folder.lexically_normal());
}

Status WriteLackingList(ByteSpan text, FileOps& ops, std::string& path) {
    // The file written last time is ours: written anew in its place.
    if (!path.empty() && ops.WriteFile(path, text).ok()) return Status::Success();
    const std::filesystem::path folder = PathFromText(LackingListFolder());
    Status written = Status::Fail(ErrorKind::kIo, "无法写入文件 " + Utf8FromPath(folder));
    for (int n = 0; n < kNameTries; ++n) {
        const std::string candidate = Utf8FromPath(
            folder / PathFromText(std::string(LACKING_LIST_NAME) + " " + RandomPart() + ".txt"));
        // Someone else's file (or link) under this name stays theirs.
        if (ops.Exists(candidate) || ops.IsLink(candidate)) continue;
        written = ops.WriteFile(candidate, text);
        if (written.ok()) {
            path = candidate;
            return written;
        }
    }
    return written;
}
