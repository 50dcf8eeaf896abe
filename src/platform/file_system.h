// Names in folders: what a path is, listing, removal, atomic replacement,
// durability of a folder's names, free space. Paths are UTF-8 and may use
// '/' as the separator on every system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys_result.h"

enum class PathType {
    kMissing,
    kRegular,
    kFolder,
    kLink,  // a symbolic link, or on Windows any reparse point (junctions too)
    kOther,
};

struct PathInfo {
    PathType type = PathType::kMissing;
    std::uint64_t nSize = 0;  // regular files only
};

// What `path` itself is (a link is reported as a link), or with
// `followLinks` what it leads to. A missing path is success with type kMissing.
SysResult QueryPath(const std::string& path, PathInfo& info, bool followLinks = false);

struct FolderEntry {
    std::string strName;
    PathType type = PathType::kOther;  // as QueryPath sees it: links are not followed
};

// The names directly inside `folder`, without "." and "..", in no set order.
SysResult ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// Removes a file or a link (never what it points to). A missing path is success.
SysResult RemoveFile(const std::string& path);

// Creates one folder; an existing folder is success, anything else of that name is kExists.
SysResult MakeFolder(const std::string& path);

// Removes `path` and, for a folder, everything in it. Links and junctions met
// on the way are removed themselves and never followed. Missing is success.
SysResult RemoveTree(const std::string& path);

// Copies a regular file; with `failIfExists` an existing `to` is kept and kExists returned.
SysResult CopyFileTo(const std::string& from, const std::string& to, bool failIfExists);

// Gives `from`'s file the name `to` in one step, replacing any file there:
// at every moment `to` is either the old file or the new one. On Windows the
// call returns only once the new name is on the disk.
SysResult ReplaceFile(const std::string& from, const std::string& to);

// Makes creations, renames and removals inside `folder` durable.
SysResult FlushFolder(const std::string& folder);

// Bytes the current user may still write on the disk that holds `folder`.
SysResult FreeSpace(const std::string& folder, std::uint64_t& bytes);

// Opens an existing file for reading, writing and renaming and closes it
// again: kInUse when another program (the game, usually) holds it in a way
// that would make a rewrite fail half-way (on Windows: holds it open at all,
// however much it shares), kDenied when this user may not
// write it, kReadOnly when the file or its medium is read-only.
SysResult ProbeWritable(const std::string& path);

// Creates a new folder of its own under the system's temporary folder, named
// `prefix` and something unique, and gives its path (UTF-8, no final '/').
SysResult MakeTemporaryFolder(const std::string& prefix, std::string& made);

// Gives `to` the permissions of `from`, and its owner where the system lets
// us, so a replacement file is reached by whoever reached the original.
SysResult CopyOwnerAndMode(const std::string& from, const std::string& to);
