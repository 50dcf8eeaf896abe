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

namespace {

bool StartsWith(const std::wstring& text, std::wstring_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The full form of `path` as the system would resolve it ('.' and '..'
// taken out, a relative path joined to the current folder); "" on failure.
std::wstring FullPath(const std::wstring& path) {
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return std::wstring();
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return std::wstring();
    full.resize(n);
    return full;
}

}  // namespace

std::wstring WidePath(std::string_view utf8) {
    std::wstring path = Widen(utf8);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    // Already verbatim ("\\?\...") or a device: the system takes it as it is.
    if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
    // Short paths go as they are: the prefix turns off the system's own
    // clean-up of the name, which they may need. A relative path is short
    // only when it is so together with the current folder.
    const bool absolute =
        StartsWith(path, L"\\\\") || (path.size() >= 3 && path[1] == L':' && path[2] == L'\\');
    if (absolute && path.size() < MAX_PATH - 12) return path;
    // A long one is cleaned up here instead, and then taken verbatim, so that
    // MAX_PATH does not cut it off: a drive path as \\?\C:\..., a share
    // (\\server\share\...) as \\?\UNC\server\share\....
    std::wstring full = FullPath(path);
    if (full.size() < MAX_PATH - 12) return path;
    std::wstring clean;
    clean.reserve(full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        bool doubled = full[i] == L'\\' && !clean.empty() && clean.back() == L'\\' && i > 1;
        if (!doubled) clean.push_back(full[i]);
    }
    if (StartsWith(clean, L"\\\\")) return L"\\\\?\\UNC\\" + clean.substr(2);
    if (clean.size() >= 3 && clean[1] == L':' && clean[2] == L'\\') return L"\\\\?\\" + clean;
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
        case ERROR_PRIVILEGE_NOT_HELD:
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
