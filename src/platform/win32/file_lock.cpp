// A byte-range lock over the whole of the lock file, held through one handle.
// Windows ties such a lock to the handle (two handles of one process
// conflict, as two processes do) and removes it when the handle closes,
// which the system does for every handle of a process that ends, however
// it ends.
#include "platform/file_lock.h"

#include "platform/win32/wide.h"

namespace {

HANDLE AsHandle(LockHandle value) {
    return reinterpret_cast<HANDLE>(value);
}

SysResult Busy() {
    return SysResult::Fail(SysError::kInUse, "locked by another holder");
}

// The whole file, and every length it may ever grow to.
bool LockWhole(HANDLE handle, FileLockMode mode) {
    OVERLAPPED at{};
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
    if (mode == FileLockMode::kExclusive) flags |= LOCKFILE_EXCLUSIVE_LOCK;
    return LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

void UnlockWhole(HANDLE handle) {
    OVERLAPPED at{};
    (void)UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &at);
}

// A lock refused because another handle holds a conflicting one.
bool IsConflict(DWORD code) {
    return code == ERROR_LOCK_VIOLATION || code == ERROR_SHARING_VIOLATION ||
           code == ERROR_IO_PENDING;
}

// A holder that removed the file on its way out leaves it pending deletion
// while anyone still has it open: such a file can no longer be found by
// name, so locking it would shut nobody out.
bool DeletePending(HANDLE handle) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

// Opens the lock file itself, never what a link or junction in its place
// points to: with FILE_FLAG_OPEN_REPARSE_POINT the link is what opens, and
// it is then refused as not a regular file. `pending` tells a file that is
// there but refuses even to be read: one pending deletion, most likely.
HANDLE OpenLockFile(const std::wstring& name, bool& pending) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    pending = false;
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, share, nullptr,
                                OPEN_ALWAYS, flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    DWORD code = GetLastError();
    if (code != ERROR_ACCESS_DENIED && code != ERROR_WRITE_PROTECT) return handle;
    // A medium we cannot write: a lock file someone made there still counts.
    handle = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    pending = GetLastError() == ERROR_ACCESS_DENIED;
    SetLastError(code);
    return handle;
}

// Every Typekiln opens the lock file sharing everything, so a sharing
// violation is another program (a virus scanner, the search indexer) that
// has it open for a moment: waited for with growing pauses, about two
// seconds in all, as other files of ours are.
HANDLE OpenLockFileWaiting(const std::wstring& name, bool& pending) {
    DWORD waited = 0;
    for (DWORD pause = 50;; pause *= 2) {
        HANDLE handle = OpenLockFile(name, pending);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            waited + pause > 2000)
            return handle;
        Sleep(pause);
        waited += pause;
    }
}

}  // namespace

SysResult LockFileNoWait(const std::string& path, FileLockMode mode, LockHandle& handle) {
    const std::wstring name = WidePath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return SysResult::Fail(SysError::kWrongType, "not a regular file");
    // A few rounds at most: each one lost only to a holder that was just
    // leaving (its file pending deletion refuses to open or to count).
    for (int attempt = 0; attempt < 16; ++attempt) {
        bool pending = false;
        HANDLE file = OpenLockFileWaiting(name, pending);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            // Held that long, it is still no other job's lock.
            if (code == ERROR_SHARING_VIOLATION)
                return SysResult::Fail(SysError::kOther, Win32Result(code).reason());
            if (!pending || attempt == 15) return Win32Result(code);
            Sleep(10);
            continue;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            GetFileType(file) != FILE_TYPE_DISK) {
            CloseHandle(file);
            return SysResult::Fail(SysError::kWrongType, "not a regular file");
        }
        if (!LockWhole(file, mode)) {
            DWORD code = GetLastError();
            CloseHandle(file);
            return IsConflict(code) ? Busy() : Win32Result(code);
        }
        if (DeletePending(file)) {
            CloseHandle(file);
            Sleep(1);
            continue;
        }
        handle = reinterpret_cast<LockHandle>(file);
        return SysResult::Ok();
    }
    return Busy();
}

SysResult RelockFileNoWait(LockHandle handle, FileLockMode mode) {
    UnlockWhole(AsHandle(handle));
    if (!LockWhole(AsHandle(handle), mode)) {
        DWORD code = GetLastError();
        return IsConflict(code) ? Busy() : Win32Result(code);
    }
    return SysResult::Ok();
}

void UnlockFile(LockHandle handle, const std::string& path) {
    (void)path;  // the handle names the file; its path may name another by now
    HANDLE file = AsHandle(handle);
    UnlockWhole(file);
    // Only the last holder removes the file: an exclusive lock succeeds only
    // when no one else holds one. Whoever opened it meanwhile finds it
    // pending deletion and starts over with a new file.
    if (LockWhole(file, FileLockMode::kExclusive)) {
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        (void)SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
        UnlockWhole(file);
    }
    CloseHandle(file);
}
