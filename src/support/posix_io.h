// Small pieces of POSIX file access shared by the whole-file helpers, the
// positioned file windows and the rewrite's file operations.
#pragma once

#include <cstdint>
#include <span>

// Closes a descriptor on every way out of a function.
class UniqueFd {
  public:
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();
    int get() const { return m_fd; }
    // Closes now; false when close reports an error (a late write error on some file systems).
    bool Close();

  private:
    int m_fd;
};

enum class TransferResult { kDone, kShort, kError };

// Reads exactly out.size() bytes at `offset`; kShort when the file ends first.
TransferResult ReadFullyAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out);

// Writes all of `data` at `offset`.
TransferResult WriteFullyAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> data);
