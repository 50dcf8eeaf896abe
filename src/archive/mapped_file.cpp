#include "archive/mapped_file.h"

#include <fcntl.h>

#include "support/posix_io.h"

void CMappedFile::SetFile(const std::string& path) {
    m_strPath = path;
    m_nPosition = 0;
}

bool CMappedFile::Read(void* dest, std::uint32_t n) {
    if (n == 0) return false;
    UniqueFd fd(::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    std::span<std::uint8_t> out(static_cast<std::uint8_t*>(dest), n);
    if (ReadFullyAt(fd.get(), m_nPosition, out) != TransferResult::kDone) return false;
    m_nPosition += n;
    return true;
}

bool CMappedFile::Write(const void* src, std::uint32_t n) {
    if (n == 0) return false;
    UniqueFd fd(::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) return false;
    std::span<const std::uint8_t> data(static_cast<const std::uint8_t*>(src), n);
    if (WriteFullyAt(fd.get(), m_nPosition, data) != TransferResult::kDone || !fd.Close())
        return false;
    m_nPosition += n;
    return true;
}
