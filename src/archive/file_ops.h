// Every file operation the archive rewrite and its recovery perform goes
// through this interface, so that tests can fail or stop the process at any
// one of them, and can model a machine that loses what was not yet flushed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/status.h"

struct FolderItem {
    std::string strName;
    bool bRegularFile = false;
    bool bFolder = false;
};

class FileOps {
  public:
    virtual ~FileOps() = default;

    // Reading; these never change anything on disk.
    virtual Status ReadFile(const std::string& path, Bytes& out) = 0;
    virtual Status ReadAt(const std::string& path, std::uint64_t offset,
                          std::span<std::uint8_t> out) = 0;
    // Fails unless `path` is a regular file.
    virtual Status FileSize(const std::string& path, std::uint64_t& size) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual Status ListFolder(const std::string& folder, std::vector<FolderItem>& items) = 0;
    virtual Status FreeSpace(const std::string& folder, std::uint64_t& bytes) = 0;
    // Whether `path` itself is a symbolic link.
    virtual bool IsLink(const std::string& path) = 0;

    // Changing; nothing is durable until the matching Sync call.
    // Creates `path` anew, for the tool's own files: whatever had that name
    // goes first (a link itself, never what it leads to), and the file is
    // created new and exclusive, so a link planted at the name can never
    // take the write elsewhere.
    virtual Status WriteFile(const std::string& path, ByteSpan data) = 0;
    virtual Status WriteAt(const std::string& path, std::uint64_t offset, ByteSpan data) = 0;
    virtual Status Truncate(const std::string& path, std::uint64_t length) = 0;
    virtual Status SyncFile(const std::string& path) = 0;
    virtual Status Rename(const std::string& from, const std::string& to) = 0;  // replaces `to`
    // Gives `to` the mode of `from`, and its owner where the system lets us.
    virtual Status CopyOwnerAndMode(const std::string& from, const std::string& to) = 0;
    virtual Status Remove(const std::string& path) = 0;      // a missing file is success
    virtual Status MakeFolder(const std::string& path) = 0;  // an existing folder is success
    // Removes the folder only when it is empty: what someone else keeps in a
    // folder of the tool's is never removed with it. A folder that still
    // holds anything, or a missing one, is success, and so is a link or a
    // file of that name, which stays.
    virtual Status RemoveEmptyFolder(const std::string& path) = 0;
    // Makes creations, renames and removals of names inside `folder` durable.
    virtual Status SyncFolder(const std::string& folder) = 0;

    // Fails with ErrorKind::kBusy when another program (the running game)
    // holds `path` in a way that would make writing or replacing it fail
    // half-way, and with ErrorKind::kRefused when it is not a regular file
    // that can be opened for writing (read-only, immutable, append-only, on
    // read-only media); checked for every file a rewrite touches before
    // anything changes. Opens it for a moment and changes nothing.
    virtual Status CheckNotInUse(const std::string& path) {
        (void)path;
        return Status::Success();
    }
};

// The real file system; a file of the tool's own that is busy for a moment
// is waited for (see retrying_file_ops.h).
FileOps& SystemFileOps();

// The folder part of a path, with its final separator ("./" for a bare name).
std::string FolderOf(const std::string& path);

// Removes the files directly inside `folder` whose names `isOwn` accepts
// (the tool's own; a link of such a name is removed itself), makes that
// durable, and then removes the folder when nothing else is left in it.
// A missing folder is success.
Status RemoveOwnFiles(const std::string& folder,
                      const std::function<bool(const std::string&)>& isOwn, FileOps& ops);

// Where a streamed file's bytes go, piece after piece.
using ByteSink = std::function<Status(ByteSpan)>;

// Writes `path` whole or not at all: `produce` streams the content into
// `tempPath`, which is flushed and renamed over `path`, and the rename is made
// durable before this returns. A crash leaves either the old file or the new
// one under `path`, never a part of one; a failure before the rename
// removes `tempPath` again.
Status ReplaceFileDurably(const std::string& path, const std::string& tempPath,
                          const std::function<Status(const ByteSink&)>& produce, FileOps& ops);
