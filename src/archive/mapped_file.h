// Positioned transfers between memory and a file at 64-bit positions.
//
// Each transfer opens the file, moves the bytes and closes it again, so that
// nothing stays open between transfers. Reads never go past the end of the
// file: a read that would is a failure, not a buffer of zeros.
#pragma once

#include <cstdint>
#include <string>

class CMappedFile {
  public:
    // Next transfer's position; callers set it directly, each transfer advances it.
    std::uint64_t m_nPosition = 0;

    // Remembers the path and rewinds to 0. Opens nothing.
    void SetFile(const std::string& path);
    const std::string& Path() const { return m_strPath; }

    // Copies n bytes of the file at m_nPosition into dest and advances. Fails
    // (position unchanged) for n = 0, a missing file or a range past its end.
    bool Read(void* dest, std::uint32_t n);

    // Copies n bytes from src into the file at m_nPosition (created when
    // missing; a gap before the position reads as zeros) and advances. Fails
    // (position unchanged) for n = 0 or when the file cannot be written.
    bool Write(const void* src, std::uint32_t n);

  private:
    std::string m_strPath;
};
