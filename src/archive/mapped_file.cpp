#include "archive/mapped_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Transfers in slices, so a huge count never meets a platform's limit on one call.
constexpr std::uint32_t kSlice = 0x1000000;

}  // namespace

void CMappedFile::SetFile(const std::string& path) {
    m_strPath = path;
    m_nPosition = 0;
}

bool CMappedFile::Read(void* dest, std::uint32_t n) {
    if (n == 0) return false;
    int fd = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    auto* out = static_cast<unsigned char*>(dest);
    std::uint32_t done = 0;
    bool ok = true;
    while (done < n) {
        std::uint32_t want = n - done < kSlice ? n - done : kSlice;
        ssize_t got = ::pread(fd, out + done, want, off_t(m_nPosition + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = false;
            break;
        }
        done += std::uint32_t(got);
    }
    ::close(fd);
    if (ok) m_nPosition += n;
    return ok;
}

bool CMappedFile::Write(const void* src, std::uint32_t n) {
    if (n == 0) return false;
    int fd = ::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto* in = static_cast<const unsigned char*>(src);
    std::uint32_t done = 0;
    bool ok = true;
    while (done < n) {
        std::uint32_t want = n - done < kSlice ? n - done : kSlice;
        ssize_t put = ::pwrite(fd, in + done, want, off_t(m_nPosition + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        done += std::uint32_t(put);
    }
    if (::close(fd) != 0) ok = false;
    if (ok) m_nPosition += n;
    return ok;
}
