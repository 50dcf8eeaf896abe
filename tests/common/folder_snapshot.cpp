/*
 * Walks a folder recursively into a sorted map whose keys also mark the kind of item, so a file
 * replaced by a folder shows as a change.
 */
#include "common/folder_snapshot.h"

#include "common/temp_dir.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

FolderSnapshot Snapshot(const fs::path& folder) {
    FolderSnapshot out;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
        std::string name = Utf8FromPath(fs::relative(item.path(), folder));
#ifdef _WIN32
        for (char& c : name)
            if (c == '\\') c = '/';
#endif
        // Tested first because is_directory() and is_regular_file() follow links: a link to a file
        // would be recorded as that file.
        if (item.is_symlink()) {
            const std::string target = Utf8FromPath(fs::read_symlink(item.path()));
            out[name + " ->"] = Bytes(target.begin(), target.end());
        } else if (item.is_directory()) {
            out[name + "/"] = Bytes();
        } else if (item.is_regular_file()) {
            out[name] = ReadFileBytes(item.path());
        } else {
            out[name + " (special)"] = Bytes();
        }
    }
    return out;
}
