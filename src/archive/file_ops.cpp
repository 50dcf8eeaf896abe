#include "archive/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/file_io.h"
#include "support/folders.h"
#include "support/posix_io.h"

namespace {

std::string Reason() {
    return std::strerror(errno);
}

Status Failed(const char* what, const std::string& path) {
    return Status::Fail(std::string(what) + " " + path + "（" + Reason() + "）");
}

class PosixFileOps final : public FileOps {
  public:
    Status ReadFile(const std::string& path, Bytes& out) override {
        return ReadWholeFile(path, out);
    }

    Status ReadAt(const std::string& path, std::uint64_t offset,
                  std::span<std::uint8_t> out) override {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return Failed("无法打开文件", path);
        switch (ReadFullyAt(fd.get(), offset, out)) {
            case TransferResult::kDone:
                return Status::Success();
            case TransferResult::kShort:
                return Status::Fail("文件 " + path + " 比索引记录的短");
            default:
                return Failed("无法读取文件", path);
        }
    }

    Status FileSize(const std::string& path, std::uint64_t& size) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return Failed("找不到文件", path);
        if (!S_ISREG(st.st_mode)) return Status::Fail(path + " 不是普通文件");
        size = std::uint64_t(st.st_size);
        return Status::Success();
    }

    bool Exists(const std::string& path) override {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }

    Status ListFolder(const std::string& folder, std::vector<FolderItem>& items) override {
        items.clear();
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        if (ec) return Status::Fail("无法读取文件夹 " + folder + "（" + ec.message() + "）");
        for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (ec) return Status::Fail("无法读取文件夹 " + folder + "（" + ec.message() + "）");
            FolderItem item;
            item.strName = it->path().filename().string();
            std::error_code typeEc;
            auto status = it->symlink_status(typeEc);
            item.bRegularFile = std::filesystem::is_regular_file(status);
            item.bFolder = std::filesystem::is_directory(status);
            items.push_back(std::move(item));
        }
        return Status::Success();
    }

    Status FreeSpace(const std::string& folder, std::uint64_t& bytes) override {
        struct statvfs st {};
        if (::statvfs(folder.c_str(), &st) != 0) return Failed("无法查询磁盘空间", folder);
        bytes = std::uint64_t(st.f_bavail) * st.f_frsize;
        return Status::Success();
    }

    Status WriteFile(const std::string& path, ByteSpan data) override {
        return WriteWholeFile(path, data);
    }

    Status WriteAt(const std::string& path, std::uint64_t offset, ByteSpan data) override {
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        if (fd.get() < 0) return Failed("无法打开文件", path);
        if (WriteFullyAt(fd.get(), offset, data) != TransferResult::kDone || !fd.Close())
            return Failed("无法写入文件", path);
        return Status::Success();
    }

    Status Truncate(const std::string& path, std::uint64_t length) override {
        if (::truncate(path.c_str(), off_t(length)) != 0) return Failed("无法设置文件长度", path);
        return Status::Success();
    }

    Status SyncFile(const std::string& path) override {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0 || ::fsync(fd.get()) != 0) return Failed("无法将文件写入磁盘", path);
        return Status::Success();
    }

    Status Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return Failed("无法重命名文件", from);
        return Status::Success();
    }

    Status Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Failed("无法删除文件", path);
        return Status::Success();
    }

    Status MakeFolder(const std::string& path) override {
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            return Failed("无法创建文件夹", path);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Status::Fail(path + " 已存在，但不是文件夹");
        return Status::Success();
    }

    Status RemoveFolderTree(const std::string& path) override { return DeleteFolderTree(path); }

    Status SyncFolder(const std::string& folder) override {
        UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0 || ::fsync(fd.get()) != 0) return Failed("无法将文件夹写入磁盘", folder);
        return Status::Success();
    }
};

}  // namespace

FileOps& SystemFileOps() {
    static PosixFileOps ops;
    return ops;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}
