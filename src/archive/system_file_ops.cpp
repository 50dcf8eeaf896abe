// The real file system behind the FileOps seam (file_ops.h), waited on
// through RetryingFileOps when a file of the tool's own is busy for a moment.
#include <filesystem>
#include <system_error>

#include "archive/file_ops.h"
#include "archive/retrying_file_ops.h"
#include "platform/file_system.h"
#include "platform/native_file.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/path_text.h"
#include "support/sys_status.h"

namespace {

// Keeps no state between calls: each one takes a path and, where it needs a handle, opens its own,
// so the order of writes, flushes and renames is the caller's to keep. StatusOf turns the
// platform's results into Status; where the kind matters to a caller, a method picks it itself.
class SystemFiles final : public FileOps {
  public:
    Status ReadFile(const std::string& path, Bytes& out) override {
        return ReadWholeFile(PathFromText(path), out);
    }

    Status ReadAt(const std::string& path, std::uint64_t offset,
                  std::span<std::uint8_t> out) override {
        NativeFile file;
        SysResult r = NativeFile::Open(path, OpenMode::kRead, file);
        if (!r.ok()) return StatusOf(r, "无法打开文件", path);
        r = file.ReadAt(offset, out);
        // The file ends inside the wanted range, say 16 bytes asked for at offset 90 of a 100-byte
        // file. That is damaged data rather than a failing disk, hence kCorrupt instead of what
        // StatusOf would give.
        if (r.error() == SysError::kShort)
            return Status::Fail(ErrorKind::kCorrupt, "文件 " + path + " 比索引记录的短");
        return StatusOf(r, "无法读取文件", path);
    }

    Status FileSize(const std::string& path, std::uint64_t& size) override {
        PathInfo info;
        SysResult r = QueryPath(path, info, true);
        if (!r.ok()) return StatusOf(r, "找不到文件", path);
        if (info.type == PathType::kMissing)
            return Status::Fail(ErrorKind::kNotFound, "找不到文件 " + path);
        if (info.type != PathType::kRegular)
            return Status::Fail(ErrorKind::kRefused, path + " 不是普通文件");
        size = info.nSize;
        return Status::Success();
    }

    // False covers a query that failed as well as a missing path. A link counts as present in its
    // own right, since QueryPath reports it as kLink here.
    bool Exists(const std::string& path) override {
        PathInfo info;
        return QueryPath(path, info).ok() && info.type != PathType::kMissing;
    }

    Status ListFolder(const std::string& folder, std::vector<FolderItem>& items) override {
        items.clear();
        std::vector<FolderEntry> entries;
        // The `::` is needed: inside the class the plain name finds this method, not the platform
        // function. FreeSpace, CopyOwnerAndMode and MakeFolder do the same.
        SysResult r = ::ListFolder(folder, entries);
        if (!r.ok()) return StatusOf(r, "无法读取文件夹", folder);
        for (FolderEntry& entry : entries) {
            FolderItem item;
            item.strName = std::move(entry.strName);
            // An entry of another type, a link included, leaves both flags false, so a caller
            // takes it for neither a file nor a folder.
            item.bRegularFile = entry.type == PathType::kRegular;
            item.bFolder = entry.type == PathType::kFolder;
            items.push_back(std::move(item));
        }
        return Status::Success();
    }

    Status FreeSpace(const std::string& folder, std::uint64_t& bytes) override {
        return StatusOf(::FreeSpace(folder, bytes), "无法查询磁盘空间", folder);
    }

    bool IsLink(const std::string& path) override {
        PathInfo info;
        return QueryPath(path, info).ok() && info.type == PathType::kLink;
    }

    Status CopyOwnerAndMode(const std::string& from, const std::string& to) override {
        return StatusOf(::CopyOwnerAndMode(from, to), "无法设置文件属主和权限", to);
    }

    // Replaces the file instead of overwriting it, so the old owner and mode are not kept, and a
    // failure midway leaves the name missing or its content partial. Callers that need a whole
    // file at all times write to a temporary name, then SyncFile and Rename.
    Status WriteFile(const std::string& path, ByteSpan data) override {
        // unlink takes the name itself: a link there goes, its target stays.
        SysResult r = RemoveFile(path);
        if (!r.ok()) return StatusOf(r, "无法删除文件", path);
        NativeFile file;
        r = NativeFile::Open(path, OpenMode::kCreateNew, file);
        if (r.ok()) r = file.WriteAt(0, data);
        // Some file systems report a failed write only on closing, so the result of Close counts
        // too. Each step runs only if the last succeeded, which leaves the first error in `r`.
        if (r.ok()) r = file.Close();
        return StatusOf(r, "无法写入文件", path);
    }

    Status WriteAt(const std::string& path, std::uint64_t offset, ByteSpan data) override {
        NativeFile file;
        SysResult r = NativeFile::Open(path, OpenMode::kReadWrite, file);
        if (!r.ok()) return StatusOf(r, "无法打开文件", path);
        r = file.WriteAt(offset, data);
        if (r.ok()) r = file.Close();
        return StatusOf(r, "无法写入文件", path);
    }

    // The present length is not compared with `length`, so a caller that means only to shorten the
    // file must know its size first.
    Status Truncate(const std::string& path, std::uint64_t length) override {
        NativeFile file;
        SysResult r = NativeFile::Open(path, OpenMode::kReadWrite, file);
        if (r.ok()) r = file.SetLength(length);
        if (r.ok()) r = file.Close();
        return StatusOf(r, "无法设置文件长度", path);
    }

    Status SyncFile(const std::string& path) override {
        // Read-write: Windows flushes only through a handle that may write.
        NativeFile file;
        // A fresh handle is enough: the flush covers the file's data, including what WriteAt or
        // WriteFile wrote through handles since closed. Nothing is written through this one, so
        // its closing needs no check.
        SysResult r = NativeFile::Open(path, OpenMode::kReadWrite, file);
        if (r.ok()) r = file.Flush();
        return StatusOf(r, "无法将文件写入磁盘", path);
    }

    // Takes the place of a file already named `to`; recovery therefore looks for a free name
    // before it sets a journal aside. The new name is sure to survive a power cut only after
    // SyncFolder.
    Status Rename(const std::string& from, const std::string& to) override {
        return StatusOf(ReplaceFile(from, to), "无法重命名文件", from);
    }

    Status Remove(const std::string& path) override {
        return StatusOf(RemoveFile(path), "无法删除文件", path);
    }

    Status MakeFolder(const std::string& path) override {
        SysResult r = ::MakeFolder(path);
        // Read as the name being taken by something that is not a folder.
        if (r.error() == SysError::kExists)
            return Status::Fail(ErrorKind::kRefused, path + " 已存在，但不是文件夹");
        return StatusOf(r, "无法创建文件夹", path);
    }

    Status RemoveEmptyFolder(const std::string& path) override {
        // With a final slash, POSIX resolves a link to its target, and the type check below would
        // see a folder. The bare name shows the link itself, which is then left alone.
        std::string bare = WithoutFinalSeparators(path);
        PathInfo info;
        SysResult r = QueryPath(bare, info);
        if (!r.ok()) return StatusOf(r, "无法删除文件夹", bare);
        if (info.type != PathType::kFolder) return Status::Success();
        std::error_code ec;
        // Takes one empty folder and never its contents. POSIX lets a system report a folder that
        // is not empty with either of the two codes below, and both count as success, so success
        // does not mean that the folder is gone.
        std::filesystem::remove(PathFromText(bare), ec);
        if (!ec || ec == std::errc::directory_not_empty || ec == std::errc::file_exists)
            return Status::Success();
        return Status::Fail(ErrorKind::kIo, "无法删除文件夹 " + bare + "（" + ec.message() + "）");
    }

    Status SyncFolder(const std::string& folder) override {
        return StatusOf(FlushFolder(folder), "无法将文件夹写入磁盘", folder);
    }

    // The answer holds only for the moment of the probe; a later write can still fail.
    Status CheckNotInUse(const std::string& path) override {
        SysResult r = ProbeWritable(path);
        if (r.error() == SysError::kDenied)
            return Status::Fail(ErrorKind::kDenied,
                                "无法写入文件 " + path + "（" + ReasonText(r) + "）");
        if (r.error() == SysError::kReadOnly || r.error() == SysError::kWrongType)
            return Status::Fail(ErrorKind::kRefused,
                                "无法写入文件 " + path + "（" + r.reason() +
                                    "）。请确认它不是只读的，也没有被别的程序占用");
        return StatusOf(r, "无法写入文件", path);
    }
};

}  // namespace

FileOps& SystemFileOps() {
    // A file of ours that a scanner holds for a moment is waited for.
    static SystemFiles files;
    // Refers to `files`, so it must be declared after it: statics are destroyed in reverse order.
    static RetryingFileOps ops(files);
    return ops;
}
