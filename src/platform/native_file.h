// One open file with positioned transfers at 64-bit offsets. Move-only; the
// file is closed when the object goes, or earlier by Close(), which reports
// the errors some file systems only give at close.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/sys_result.h"

enum class OpenMode {
    kRead,              // an existing file, read only
    kReadWrite,         // an existing file, read and write
    kCreateOrTruncate,  // write only; created when missing, emptied when present
    kCreateOrOpen,      // read and write; created when missing, kept as it is when present
    kCreateNew,         // write only; a new file, failing when anything (a link too) has the name
};
// kReadWrite and kCreateOrOpen change a file that is already there: a link at
// the name (a symbolic link, a junction) fails them with SysError::kLink
// rather than leading the change to whatever it points to, which may lie
// outside the folder the caller checked. kRead follows links, and so does
// kCreateOrTruncate, which makes the outputs the player names.

class NativeFile {
  public:
    NativeFile() = default;
    NativeFile(NativeFile&& other) noexcept : m_handle(other.m_handle) { other.m_handle = kClosed; }
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    ~NativeFile();

    // Opens `path` (UTF-8). Other programs may go on reading and writing the
    // file while it is open; on Windows, a program that holds it without
    // sharing makes this fail with kInUse.
    static SysResult Open(const std::string& path, OpenMode mode, NativeFile& out);

    bool IsOpen() const { return m_handle != kClosed; }

    // Exactly out.size() bytes at `offset`; kShort when the file ends first.
    SysResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);
    // All of `data` at `offset`; a gap before it reads as zeros.
    SysResult WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    // Sends what was written to the disk itself, past the system's caches.
    SysResult Flush();
    // Cuts or lengthens (with zeros) the file to `length`.
    SysResult SetLength(std::uint64_t length);
    SysResult Size(std::uint64_t& size);
    SysResult Close();

  private:
    static constexpr std::intptr_t kClosed = -1;
    // A descriptor on POSIX, a HANDLE on Windows.
    std::intptr_t m_handle = kClosed;
};
