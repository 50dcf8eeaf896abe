/*
 * Finds a path's folder, clears a folder of the files a predicate claims, and replaces a file by
 * way of a temporary one. Disk access goes through the caller's FileOps, and the first failing
 * step decides the returned status. Syncs follow the changes they make durable.
 */
#include "archive/file_ops.h"

#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/native_file.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/path_text.h"
#include "support/sys_status.h"

std::string FolderOf(const std::string& path) {
    std::size_t slash = LastSeparator(path);
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

Status RemoveOwnFiles(const std::string& folder,
                      const std::function<bool(const std::string&)>& isOwn, FileOps& ops) {
    std::string bare = WithoutFinalSeparators(folder);
    // A link is left alone, so nothing in the folder it leads to is listed or removed.
    if (!ops.Exists(bare) || ops.IsLink(bare)) return Status::Success();
    std::vector<FolderItem> items;
    TK_RETURN_IF_ERROR(ops.ListFolder(bare + "/", items));
    bool removed = false;
    bool othersLeft = false;
    for (const FolderItem& item : items) {
        if (item.bFolder || !isOwn(item.strName)) {
            othersLeft = true;
            continue;
        }
        TK_RETURN_IF_ERROR(ops.Remove(bare + "/" + item.strName));
        removed = true;
    }
    if (removed) TK_RETURN_IF_ERROR(ops.SyncFolder(bare + "/"));
    if (othersLeft) return Status::Success();
    return ops.RemoveEmptyFolder(bare);
}

Status ReplaceFileDurably(const std::string& path, const std::string& tempPath,
                          const std::function<Status(const ByteSink&)>& produce, FileOps& ops) {
    // A failure before the rename leaves no temporary file behind: the
    // folder is as it was.
    auto failed = [&](Status status) {
        (void)ops.Remove(tempPath);
        return status;
    };
    Status created = ops.WriteFile(tempPath, ByteSpan());
    if (!created.ok()) return failed(created);
    // Running offset shared with the sink: pieces of 10 and 5 bytes land at 0 and 10.
    std::uint64_t at = 0;
    ByteSink sink = [&](ByteSpan data) {
        Status s = ops.WriteAt(tempPath, at, data);
        at += data.size();
        return s;
    };
    Status produced = produce(sink);
    if (!produced.ok()) return failed(produced);
    // Flushed before the rename, or a crash could leave the final name on incomplete content.
    Status synced = ops.SyncFile(tempPath);
    if (!synced.ok()) return failed(synced);
    Status renamed = ops.Rename(tempPath, path);
    if (!renamed.ok()) return failed(renamed);
    // The new file already stands under its name here, so a failed sync is returned without any
    // cleanup.
    return ops.SyncFolder(FolderOf(path));
}
