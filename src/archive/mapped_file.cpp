/*
 * Moves bytes between memory and one remembered path through a handle that lives for a single
 * call, so just the path and the position carry over.
 */
#include "archive/mapped_file.h"

#include "platform/native_file.h"

void CMappedFile::SetFile(const std::string& path) {
    m_strPath = path;
    m_nPosition = 0;
}

bool CMappedFile::Read(void* dest, std::uint32_t n) {
    if (n == 0) return false;
    NativeFile file;
    if (!NativeFile::Open(m_strPath, OpenMode::kRead, file).ok()) return false;
    std::span<std::uint8_t> out(static_cast<std::uint8_t*>(dest), n);
    if (!file.ReadAt(m_nPosition, out).ok()) return false;
    m_nPosition += n;
    return true;
}

bool CMappedFile::Write(const void* src, std::uint32_t n) {
    if (n == 0) return false;
    NativeFile file;
    if (!NativeFile::Open(m_strPath, OpenMode::kCreateOrOpen, file).ok()) return false;
    std::span<const std::uint8_t> data(static_cast<const std::uint8_t*>(src), n);
    // The result of Close counts too: a write that fails only on closing leaves the position
    // unchanged, though bytes may already be in the file.
    if (!file.WriteAt(m_nPosition, data).ok() || !file.Close().ok()) return false;
    m_nPosition += n;
    return true;
}
