#include "platform/native_file.h"

#include <algorithm>

#include "platform/win32/wide.h"

namespace {

// ReadFile and WriteFile take a 32-bit count; slices stay well below it.
constexpr std::size_t kSlice = 0x1000000;

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// Splits the offset into the two 32-bit halves Windows wants: 0x123456789 becomes Offset
// 0x23456789 and OffsetHigh 1. The handles are opened without FILE_FLAG_OVERLAPPED, so a call
// given this structure still blocks until it is done.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(offset >> 32);
    return at;
}

// The file's identity: the same volume and index is the same file, whatever
// name led to it.
bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

HANDLE OpenShared(const std::wstring& name, DWORD access, DWORD disposition, DWORD flags) {
    // We share everything, as POSIX does; a program that shares less than
    // we ask for (the game holding its archive) makes this fail with a
    // sharing violation, which is the point.
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// For the modes that change a file already there: the handle opened with
// FILE_FLAG_OPEN_REPARSE_POINT is the name's own file. A symbolic link or a
// junction (a name surrogate, which leads to another name) is refused. Any
// other reparse point is a real file a filter serves (a cloud placeholder, a
// deduplicated file) and is opened again the ordinary way, so the filter
// does its part; that second handle counts only when it is the same file,
// so a link swapped in between the two opens is not followed either.
SysResult RefuseLinks(const std::wstring& name, DWORD access, DWORD disposition, HANDLE& handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
        DWORD code = GetLastError();
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        return Win32Result(code);
    }
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return SysResult::Ok();
    if (IsReparseTagNameSurrogate(tag.ReparseTag)) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        return SysResult::Fail(SysError::kLink, "是一个链接，不会通过它写入");
    }
    HANDLE served =
        OpenShared(name, access, disposition == OPEN_ALWAYS ? OPEN_EXISTING : disposition, 0);
    if (served == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        return Win32Result(code);
    }
    bool same = SameFile(handle, served);
    CloseHandle(handle);
    if (!same) {
        CloseHandle(served);
        handle = INVALID_HANDLE_VALUE;
        return SysResult::Fail(SysError::kLink, "是一个链接，不会通过它写入");
    }
    handle = served;
    return SysResult::Ok();
}

}  // namespace

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    // Without this test, moving a file onto itself would close the handle it is meant to keep.
    if (this != &other) {
        (void)Close();
        m_handle = other.m_handle;
        other.m_handle = kClosed;
    }
    return *this;
}

NativeFile::~NativeFile() {
    if (m_handle != kClosed) CloseHandle(AsHandle(m_handle));
}

SysResult NativeFile::Open(const std::string& path, OpenMode mode, NativeFile& out) {
    (void)out.Close();
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
        case OpenMode::kRead:
            break;
        case OpenMode::kReadWrite:
            access = GENERIC_READ | GENERIC_WRITE;
            break;
        case OpenMode::kCreateOrTruncate:
            access = GENERIC_WRITE;
            disposition = CREATE_ALWAYS;
            break;
        case OpenMode::kCreateOrOpen:
            access = GENERIC_READ | GENERIC_WRITE;
            disposition = OPEN_ALWAYS;
            break;
        case OpenMode::kCreateNew:
            // CREATE_NEW fails on any existing name, a link included.
            access = GENERIC_WRITE;
            disposition = CREATE_NEW;
            break;
    }
    std::wstring name = WidePath(path);
    const bool changesExisting = mode == OpenMode::kReadWrite || mode == OpenMode::kCreateOrOpen;
    HANDLE handle =
        OpenShared(name, access, disposition, changesExisting ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        DWORD attributes = GetFileAttributesW(name.c_str());
        if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return SysResult::Fail(SysError::kWrongType, "是文件夹，不是文件");
        return Win32Result(code);
    }
    if (changesExisting) {
        SysResult r = RefuseLinks(name, access, disposition, handle);
        if (!r.ok()) return r;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return SysResult::Fail(SysError::kWrongType, "不是普通文件");
    }
    out.m_handle = reinterpret_cast<std::intptr_t>(handle);
    return SysResult::Ok();
}

// Fills the whole span or fails; an empty span succeeds without touching the file. A span of
// 0x2800000 bytes is read as 0x1000000, 0x1000000 and 0x800000. After a failure the front of `out`
// may already be overwritten.
SysResult NativeFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // The minimum is taken in size_t, before the cast, so a remainder above 4 GB is not cut to
        // its low 32 bits.
        DWORD want = DWORD(std::min(out.size() - done, kSlice));
        OVERLAPPED at = At(offset + done);
        DWORD got = 0;
        if (!::ReadFile(AsHandle(m_handle), out.data() + done, want, &got, &at)) {
            DWORD code = GetLastError();
            // A read that starts at or past the end fails with this code when it carries an
            // offset, rather than succeeding with zero bytes. Both forms are reported as kShort.
            if (code == ERROR_HANDLE_EOF)
                return SysResult::Fail(SysError::kShort, "文件比预期的短");
            return Win32Result(code);
        }
        if (got == 0) return SysResult::Fail(SysError::kShort, "文件比预期的短");
        done += got;
    }
    return SysResult::Ok();
}

SysResult NativeFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD want = DWORD(std::min(data.size() - done, kSlice));
        OVERLAPPED at = At(offset + done);
        DWORD put = 0;
        if (!::WriteFile(AsHandle(m_handle), data.data() + done, want, &put, &at))
            return Win32Result(GetLastError());
        // A write that succeeds with nothing written would repeat this loop forever, so it is
        // reported as a full disk.
        if (put == 0) return Win32Result(ERROR_DISK_FULL);
        done += put;
    }
    return SysResult::Ok();
}

SysResult NativeFile::Flush() {
    if (!FlushFileBuffers(AsHandle(m_handle))) return Win32Result(GetLastError());
    return SysResult::Ok();
}

SysResult NativeFile::SetLength(std::uint64_t length) {
    // NTFS reads a lengthened part as zeros: what lies past the valid data
    // length is never handed out.
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = LONGLONG(length);
    if (!SetFileInformationByHandle(AsHandle(m_handle), FileEndOfFileInfo, &info, sizeof info))
        return Win32Result(GetLastError());
    return SysResult::Ok();
}

SysResult NativeFile::Size(std::uint64_t& size) {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(AsHandle(m_handle), &value)) return Win32Result(GetLastError());
    size = std::uint64_t(value.QuadPart);
    return SysResult::Ok();
}

SysResult NativeFile::Close() {
    if (m_handle == kClosed) return SysResult::Ok();
    HANDLE handle = AsHandle(m_handle);
    // Cleared before the close, so that even after a failed close the destructor does not close
    // the same handle value again.
    m_handle = kClosed;
    if (!CloseHandle(handle)) return Win32Result(GetLastError());
    return SysResult::Ok();
}
