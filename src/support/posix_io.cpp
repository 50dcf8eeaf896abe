/*
 * Moves whole byte ranges at explicit offsets, repeating pread and pwrite until nothing is left.
 * The descriptor's own file position is not moved.
 */
#include "support/posix_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Transfers in slices, so a huge count never meets a platform's limit on one call.
constexpr std::size_t kSlice = 0x1000000;

}  // namespace

UniqueFd::~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
}

bool UniqueFd::Close() {
    int fd = m_fd;
    // Forgotten before the close, so the destructor cannot close the same number again; a second
    // call does nothing and returns true.
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
}

TransferResult ReadFullyAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        std::size_t want = std::min(out.size() - done, kSlice);
        ssize_t n = ::pread(fd, out.data() + done, want, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return TransferResult::kError;
        // End of file; the bytes read so far remain at the front of `out`.
        if (n == 0) return TransferResult::kShort;
        done += std::size_t(n);
    }
    return TransferResult::kDone;
}

TransferResult WriteFullyAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        std::size_t want = std::min(data.size() - done, kSlice);
        ssize_t n = ::pwrite(fd, data.data() + done, want, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as an error too, since repeating a write without progress could loop
        // forever.
        if (n <= 0) return TransferResult::kError;
        done += std::size_t(n);
    }
    return TransferResult::kDone;
}
