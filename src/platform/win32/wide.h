// UTF-8 inside the program, UTF-16 at every Windows call.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/sys_result.h"

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A path for the wide file calls: '/' becomes '\', and a path that is long
// (with the current folder, when relative) is made full and verbatim
// (\\?\C:\... or \\?\UNC\server\share\...) so that MAX_PATH does not cut it off.
std::wstring WidePath(std::string_view utf8);

SysError ErrorOfWin32(DWORD code);

// The result for a Win32 error code, with the system's text.
SysResult Win32Result(DWORD code);

// Closes a HANDLE on every way out.
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle = nullptr) {
        if (valid()) CloseHandle(m_handle);
        m_handle = handle;
    }

  private:
    HANDLE m_handle = nullptr;
};
