#include "platform/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/errno_result.h"

namespace {

// Transfers in slices, so a huge count never meets a platform's limit on one call.
constexpr std::size_t kSlice = 0x1000000;

int Flags(OpenMode mode) {
    switch (mode) {
        case OpenMode::kRead:
            return O_RDONLY;
        case OpenMode::kReadWrite:
            return O_RDWR | O_NOFOLLOW;
        case OpenMode::kCreateOrTruncate:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case OpenMode::kCreateOrOpen:
            return O_RDWR | O_CREAT | O_NOFOLLOW;
        case OpenMode::kCreateNew:
            return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    }
    return O_RDONLY;
}

}  // namespace

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        (void)Close();
        m_handle = other.m_handle;
        other.m_handle = kClosed;
    }
    return *this;
}

NativeFile::~NativeFile() {
    if (m_handle != kClosed) ::close(int(m_handle));
}

SysResult NativeFile::Open(const std::string& path, OpenMode mode, NativeFile& out) {
    (void)out.Close();
    // A FIFO or device named like a data file must be refused, not waited
    // on: open without blocking and keep only regular files. Output files
    // (created or emptied) may still be a device the user named on purpose.
    bool dataFile = mode != OpenMode::kCreateOrTruncate && mode != OpenMode::kCreateNew;
    int flags = Flags(mode) | O_CLOEXEC | (dataFile ? O_NONBLOCK : 0);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int reason = errno;
        // O_NOFOLLOW's answer when the name itself is a link; a loop among
        // the folders on the way gives it too, so the name is looked at.
        if (reason == ELOOP && (Flags(mode) & O_NOFOLLOW)) {
            struct stat named {};
            if (::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode))
                return SysResult::Fail(SysError::kLink, "是一个链接，不会通过它写入");
        }
        return ErrnoResult(reason);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int reason = errno;
        ::close(fd);
        return ErrnoResult(reason);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return SysResult::Fail(SysError::kWrongType, "是文件夹，不是文件");
    }
    if (dataFile && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SysResult::Fail(SysError::kWrongType, "不是普通文件");
    }
    // Regular files ignore the flag, but later transfers should not have to care.
    if (dataFile) {
        int current = ::fcntl(fd, F_GETFL);
        if (current >= 0) (void)::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
    }
    out.m_handle = fd;
    return SysResult::Ok();
}

SysResult NativeFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        std::size_t want = std::min(out.size() - done, kSlice);
        ssize_t n = ::pread(int(m_handle), out.data() + done, want, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrnoResult(errno);
        if (n == 0) return SysResult::Fail(SysError::kShort, "文件比预期的短");
        done += std::size_t(n);
    }
    return SysResult::Ok();
}

SysResult NativeFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        std::size_t want = std::min(data.size() - done, kSlice);
        ssize_t n = ::pwrite(int(m_handle), data.data() + done, want, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrnoResult(errno);
        if (n == 0) return ErrnoResult(ENOSPC);
        done += std::size_t(n);
    }
    return SysResult::Ok();
}

SysResult NativeFile::Flush() {
    if (::fsync(int(m_handle)) != 0) return ErrnoResult(errno);
    return SysResult::Ok();
}

SysResult NativeFile::SetLength(std::uint64_t length) {
    int rc;
    do {
        rc = ::ftruncate(int(m_handle), off_t(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return ErrnoResult(errno);
    return SysResult::Ok();
}

SysResult NativeFile::Size(std::uint64_t& size) {
    struct stat st {};
    if (::fstat(int(m_handle), &st) != 0) return ErrnoResult(errno);
    size = std::uint64_t(st.st_size);
    return SysResult::Ok();
}

SysResult NativeFile::Close() {
    if (m_handle == kClosed) return SysResult::Ok();
    int fd = int(m_handle);
    m_handle = kClosed;
    // Never retried on EINTR: the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR) return ErrnoResult(errno);
    return SysResult::Ok();
}
