/*
 * Carries out the folder and name operations with POSIX calls, turning each failed call's errno
 * into a SysResult through ErrnoResult. Inspection and removal use lstat and unlink on names
 * stripped of trailing slashes, so a link is handled as itself unless the caller asks to follow
 * it. RemoveTree builds on ListFolder and RemoveFile, while copying and probing go through
 * NativeFile. A ReplaceFile is atomic by itself, but its new name is durable only after
 * FlushFolder on the containing folder.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/native_file.h"
#include "platform/posix/errno_result.h"

namespace {

PathType TypeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return PathType::kRegular;
    if (S_ISDIR(mode)) return PathType::kFolder;
    if (S_ISLNK(mode)) return PathType::kLink;
    return PathType::kOther;
}

// Without its trailing '/', a link to a folder names the link itself.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A lone "/" is kept, because an empty string would no longer name the root.
    return path;
}

// Owns the directory stream, so that every return path of ListFolder closes it; copying is deleted
// because two owners would close it twice.
class DirHandle {
  public:
    explicit DirHandle(DIR* dir) : m_dir(dir) {}
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;
    ~DirHandle() {
        if (m_dir) ::closedir(m_dir);
    }
    DIR* get() const { return m_dir; }

  private:
    DIR* m_dir;
};

// Removes depth first, since rmdir takes only an empty folder. The first failure stops the walk,
// and whatever was removed before it stays removed.
SysResult RemoveTreeAt(const std::string& path, int depth) {
    struct stat st {};
    // lstat keeps a link to a folder out of the recursion: it is not S_ISDIR here, so only the
    // link is unlinked.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? SysResult::Ok() : ErrnoResult(errno);
    if (!S_ISDIR(st.st_mode)) return RemoveFile(path);
    // Deep enough for any real tree; a deeper one is someone's trap.
    if (depth > 64) return SysResult::Fail(SysError::kOther, "文件夹层次太深");
    std::vector<FolderEntry> entries;
    // The whole listing is read and its stream closed before going deeper, so nesting holds no
    // descriptors open and no folder is changed while it is being read.
    SysResult listed = ListFolder(path, entries);
    if (!listed.ok()) return listed;
    for (const FolderEntry& entry : entries) {
        SysResult removed = RemoveTreeAt(path + "/" + entry.strName, depth + 1);
        if (!removed.ok()) return removed;
    }
    // ENOENT means someone else removed the folder first, which is the result wanted anyway.
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) return ErrnoResult(errno);
    return SysResult::Ok();
}

}  // namespace

SysResult QueryPath(const std::string& path, PathInfo& info, bool followLinks) {
    info = PathInfo();
    struct stat st {};
    std::string name = WithoutTrailingSlash(path);
    int rc = followLinks ? ::stat(name.c_str(), &st) : ::lstat(name.c_str(), &st);
    if (rc != 0) {
        if (errno == ENOENT) return SysResult::Ok();
        return ErrnoResult(errno);
    }
    info.type = TypeOfMode(st.st_mode);
    if (info.type == PathType::kRegular) info.nSize = std::uint64_t(st.st_size);
    return SysResult::Ok();
}

SysResult ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir.get()) return ErrnoResult(errno);
    std::string base = WithoutTrailingSlash(folder) + "/";
    for (;;) {
        // readdir returns null both at the end and on failure, and leaves errno alone at the end;
        // clearing it first is what tells the two apart.
        errno = 0;
        dirent* item = ::readdir(dir.get());
        if (!item) {
            if (errno != 0) return ErrnoResult(errno);
            break;
        }
        std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry;
        entry.strName = name;
        struct stat st {};
        // An entry that vanishes or cannot be examined stays in the list as kOther instead of
        // failing the whole listing.
        if (::lstat((base + name).c_str(), &st) == 0) entry.type = TypeOfMode(st.st_mode);
        entries.push_back(std::move(entry));
    }
    return SysResult::Ok();
}

SysResult RemoveFile(const std::string& path) {
    if (::unlink(WithoutTrailingSlash(path).c_str()) != 0 && errno != ENOENT)
        return ErrnoResult(errno);
    return SysResult::Ok();
}

SysResult MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return SysResult::Ok();
    // Saved because the stat below may overwrite errno.
    int error = errno;
    struct stat st {};
    // stat follows links, so a link leading to a folder also counts as an existing folder.
    if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return SysResult::Ok();
    if (error == EEXIST) return SysResult::Fail(SysError::kExists, "已存在，但不是文件夹");
    return ErrnoResult(error);
}

SysResult RemoveTree(const std::string& path) {
    // With "link/" the system would resolve to the folder behind the link, so the slash has to go
    // before the first lstat.
    return RemoveTreeAt(WithoutTrailingSlash(path), 0);
}

SysResult CopyFileTo(const std::string& from, const std::string& to, bool failIfExists) {
    NativeFile source;
    SysResult r = NativeFile::Open(from, OpenMode::kRead, source);
    if (!r.ok()) return r;
    std::uint64_t size = 0;
    r = source.Size(size);
    if (!r.ok()) return r;
    if (failIfExists) {
        // Checked before the open below, which would empty an existing file. QueryPath does not
        // follow links, so even a dangling link counts as existing.
        PathInfo info;
        r = QueryPath(to, info);
        if (!r.ok()) return r;
        if (info.type != PathType::kMissing)
            return SysResult::Fail(SysError::kExists, "目标文件已存在");
    }
    NativeFile target;
    r = NativeFile::Open(to, OpenMode::kCreateOrTruncate, target);
    if (!r.ok()) return r;
    // At most 1 MiB is held at once: a file of 2.5 MiB goes in chunks of 1, 1 and 0.5 MiB. An
    // empty file gets an empty buffer and skips the loop, but the target has been created.
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(size, 1 << 20)));
    for (std::uint64_t at = 0; at < size;) {
        std::size_t n = std::size_t(std::min<std::uint64_t>(size - at, buffer.size()));
        std::span<std::uint8_t> chunk(buffer.data(), n);
        r = source.ReadAt(at, chunk);
        if (r.ok()) r = target.WriteAt(at, chunk);
        if (!r.ok()) return r;
        at += n;
    }
    // Returned rather than left to the destructor, so a write error reported only at close still
    // fails the copy.
    return target.Close();
}

SysResult ReplaceFile(const std::string& from, const std::string& to) {
    // rename works only within one file system, so `from` has to be on the same one as `to`.
    if (::rename(from.c_str(), to.c_str()) != 0) return ErrnoResult(errno);
    return SysResult::Ok();
}

SysResult FlushFolder(const std::string& folder) {
    // A new, renamed or removed name lives in the folder's own data, which
    // fsync on the file does not cover.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoResult(errno);
    int rc = ::fsync(fd);
    // Kept before close, which may change errno.
    int error = errno;
    ::close(fd);
    if (rc != 0) return ErrnoResult(error);
    return SysResult::Ok();
}

SysResult FreeSpace(const std::string& folder, std::uint64_t& bytes) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return ErrnoResult(errno);
    // f_bavail leaves out blocks reserved for root, and it counts in units of f_frsize: 1000
    // blocks of 4096 give 4096000 bytes.
    bytes = std::uint64_t(st.f_bavail) * st.f_frsize;
    return SysResult::Ok();
}

SysResult ProbeWritable(const std::string& path) {
    // POSIX has no sharing modes: a running program cannot keep us out, so
    // only permission can say no here.
    NativeFile file;
    SysResult r = NativeFile::Open(path, OpenMode::kReadWrite, file);
    if (!r.ok()) return r;
    return file.Close();
}

SysResult MakeTemporaryFolder(const std::string& prefix, std::string& made) {
    made.clear();
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's in place, so the
    // pattern becomes the path of the new folder.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return ErrnoResult(errno);
    made = pattern;
    return SysResult::Ok();
}

SysResult CopyOwnerAndMode(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return ErrnoResult(errno);
    // Only the owner of the original (or root) may hand the copy over;
    // an ordinary user's copy stays theirs, with the original's mode.
    if (::chown(to.c_str(), st.st_uid, st.st_gid) != 0 && errno != EPERM) return ErrnoResult(errno);
    // The mode comes after the owner because chown can clear the set-user-ID and set-group-ID
    // bits, which 07777 includes.
    if (::chmod(to.c_str(), st.st_mode & 07777) != 0) return ErrnoResult(errno);
    return SysResult::Ok();
}
