/*
 * Maps a regular file read-only and unmaps it when its owner goes. Open empties the object first
 * and fills it only once the mmap has succeeded, so a failed Open leaves it empty. A null m_pData
 * stands for no mapping, and moves hand the pointer over so that one object alone unmaps it.
 */
#include "platform/read_only_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/errno_result.h"

ReadOnlyMapping::ReadOnlyMapping(ReadOnlyMapping&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)) {}

ReadOnlyMapping& ReadOnlyMapping::operator=(ReadOnlyMapping&& other) noexcept {
    // Moving onto itself would otherwise unmap the very view being kept.
    if (this != &other) {
        Release();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
    }
    return *this;
}

ReadOnlyMapping::~ReadOnlyMapping() {
    Release();
}

void ReadOnlyMapping::Release() {
    if (m_pData != nullptr) ::munmap(const_cast<std::uint8_t*>(m_pData), std::size_t(m_nSize));
    m_pData = nullptr;
    m_nSize = 0;
}

SysResult ReadOnlyMapping::Open(const std::string& path, ReadOnlyMapping& out) {
    out.Release();
    int fd;
    do {
        // O_NONBLOCK lets the open of a FIFO without a writer return, so that S_ISREG can refuse
        // it.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrnoResult(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int reason = errno;
        ::close(fd);
        return ErrnoResult(reason);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return SysResult::Fail(SysError::kWrongType, "不是普通文件");
    }
    const std::uint64_t size = std::uint64_t(info.st_size);
    if (size > SIZE_MAX) {
        ::close(fd);
        return SysResult::Fail(SysError::kOther, "文件过大，无法映射");
    }
    // mmap rejects a zero length; out, released above, already is the empty mapping.
    if (size == 0) {
        ::close(fd);
        return SysResult::Ok();
    }
    void* view = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    // Saved before close, which may overwrite errno.
    const int reason = errno;
    ::close(fd);  // the mapping keeps the file
    if (view == MAP_FAILED) return ErrnoResult(reason);
    out.m_pData = static_cast<const std::uint8_t*>(view);
    out.m_nSize = size;
    return SysResult::Ok();
}
