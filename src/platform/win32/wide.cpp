#include "platform/win32/wide.h"

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

std::wstring WidePath(std::string_view utf8) {
    std::wstring path = Widen(utf8);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    // Only a full drive path may take the prefix: it turns off the system's
    // own clean-up of the name, which relative paths need.
    bool drivePath = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
    if (drivePath && path.size() >= MAX_PATH - 12) {
        std::wstring clean;
        clean.reserve(path.size());
        for (wchar_t c : path)
            if (!(c == L'\\' && !clean.empty() && clean.back() == L'\\')) clean.push_back(c);
        path = L"\\\\?\\" + clean;
    }
    return path;
}

SysError ErrorOfWin32(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return SysError::kNotFound;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
        case ERROR_DIR_NOT_EMPTY:
            return SysError::kExists;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return SysError::kInUse;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return SysError::kNoSpace;
        case ERROR_ACCESS_DENIED:
            return SysError::kDenied;
        case ERROR_WRITE_PROTECT:
            return SysError::kReadOnly;
        case ERROR_DIRECTORY:
            return SysError::kWrongType;
        default:
            return SysError::kOther;
    }
}

SysResult Win32Result(DWORD code) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (n > 0 && text) {
        std::wstring_view view(text, n);
        while (!view.empty() && (view.back() == L'\n' || view.back() == L'\r' ||
                                 view.back() == L' ' || view.back() == L'.'))
            view.remove_suffix(1);
        reason = Narrow(view);
    }
    if (text) LocalFree(text);
    if (reason.empty()) reason = "错误代码 " + std::to_string(code);
    return SysResult::Fail(ErrorOfWin32(code), reason);
}
