// A whole file mapped into memory for reading, shared by every thread that
// holds it. The face files the glyph sources draw from are read this way:
// one mapping serves all drawing threads, so memory does not grow with the
// threads and no read goes through a system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sys_result.h"

class ReadOnlyMapping {
  public:
    ReadOnlyMapping() = default;
    ReadOnlyMapping(ReadOnlyMapping&& other) noexcept;
    ReadOnlyMapping& operator=(ReadOnlyMapping&& other) noexcept;
    ReadOnlyMapping(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;
    ~ReadOnlyMapping();

    // Maps the file at `path` (UTF-8) whole. As NativeFile's data files, a
    // FIFO or a device is refused at once (kWrongType) rather than waited
    // on, and so is a folder. An empty file gives an empty mapping.
    static SysResult Open(const std::string& path, ReadOnlyMapping& out);

    const std::uint8_t* Data() const { return m_pData; }
    std::uint64_t Size() const { return m_nSize; }

  private:
    void Release();

    const std::uint8_t* m_pData = nullptr;
    std::uint64_t m_nSize = 0;
};
