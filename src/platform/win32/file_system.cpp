#include "platform/file_system.h"

#include "platform/native_file.h"
#include "platform/win32/wide.h"

// windows.h names a function of its own ReplaceFile (a macro for ReplaceFileW).
#undef ReplaceFile

namespace {

PathType TypeOfAttributes(DWORD attributes) {
    // Any reparse point counts as a link: junctions and mount points lead
    // elsewhere just as symbolic links do, and are never to be followed.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathType::kLink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathType::kFolder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return PathType::kOther;
    return PathType::kRegular;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') &&
           !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    return path;
}

bool IsMissing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

SysResult RemoveTreeAt(const std::string& path, int depth) {
    std::wstring name = WidePath(path);
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        return IsMissing(code) ? SysResult::Ok() : Win32Result(code);
    }
    if (TypeOfAttributes(attributes) != PathType::kFolder) return RemoveFile(path);
    if (depth > 64) return SysResult::Fail(SysError::kOther, "文件夹层次太深");
    std::vector<FolderEntry> entries;
    SysResult listed = ListFolder(path, entries);
    if (!listed.ok()) return listed;
    for (const FolderEntry& entry : entries) {
        SysResult removed = RemoveTreeAt(path + "/" + entry.strName, depth + 1);
        if (!removed.ok()) return removed;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(name.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!RemoveDirectoryW(name.c_str()) && !IsMissing(GetLastError()))
        return Win32Result(GetLastError());
    return SysResult::Ok();
}

}  // namespace

SysResult QueryPath(const std::string& path, PathInfo& info, bool followLinks) {
    info = PathInfo();
    std::wstring name = WidePath(WithoutTrailingSlash(path));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
        DWORD code = GetLastError();
        if (IsMissing(code)) return SysResult::Ok();
        return Win32Result(code);
    }
    if (followLinks && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        UniqueHandle target(
            CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!target.valid()) {
            DWORD code = GetLastError();
            if (IsMissing(code)) return SysResult::Ok();  // a link to nothing
            return Win32Result(code);
        }
        BY_HANDLE_FILE_INFORMATION details{};
        if (!GetFileInformationByHandle(target.get(), &details)) return Win32Result(GetLastError());
        data.dwFileAttributes = details.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_REPARSE_POINT);
        data.nFileSizeHigh = details.nFileSizeHigh;
        data.nFileSizeLow = details.nFileSizeLow;
    }
    info.type = TypeOfAttributes(data.dwFileAttributes);
    if (info.type == PathType::kRegular)
        info.nSize = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return SysResult::Ok();
}

SysResult ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    std::wstring pattern = WidePath(WithoutTrailingSlash(folder) + "/*");
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return SysResult::Ok();  // an empty drive root
        if (code == ERROR_DIRECTORY || code == ERROR_INVALID_NAME)
            return SysResult::Fail(SysError::kWrongType, "不是文件夹");
        return Win32Result(code);
    }
    do {
        std::wstring_view name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        FolderEntry entry;
        entry.strName = Narrow(name);
        entry.type = TypeOfAttributes(found.dwFileAttributes);
        entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &found));
    DWORD code = GetLastError();
    FindClose(find);
    if (code != ERROR_NO_MORE_FILES) return Win32Result(code);
    return SysResult::Ok();
}

SysResult RemoveFile(const std::string& path) {
    std::wstring name = WidePath(WithoutTrailingSlash(path));
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        return IsMissing(code) ? SysResult::Ok() : Win32Result(code);
    }
    // POSIX removes a read-only file's name without a word; so do we.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(name.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    // A link or junction to a folder is itself a folder entry: removing it
    // takes the link away and leaves what it leads to alone.
    bool folderLink = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    BOOL removed = folderLink ? RemoveDirectoryW(name.c_str()) : DeleteFileW(name.c_str());
    if (!removed) {
        DWORD code = GetLastError();
        if (!IsMissing(code)) return Win32Result(code);
    }
    return SysResult::Ok();
}

SysResult MakeFolder(const std::string& path) {
    std::wstring name = WidePath(path);
    if (CreateDirectoryW(name.c_str(), nullptr)) return SysResult::Ok();
    DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS) {
        DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return SysResult::Ok();
        return SysResult::Fail(SysError::kExists, "已存在，但不是文件夹");
    }
    return Win32Result(code);
}

SysResult RemoveTree(const std::string& path) {
    return RemoveTreeAt(WithoutTrailingSlash(path), 0);
}

SysResult CopyFileTo(const std::string& from, const std::string& to, bool failIfExists) {
    if (!CopyFileW(WidePath(from).c_str(), WidePath(to).c_str(), failIfExists ? TRUE : FALSE)) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS) return SysResult::Fail(SysError::kExists, "目标文件已存在");
        return Win32Result(code);
    }
    return SysResult::Ok();
}

SysResult ReplaceFile(const std::string& from, const std::string& to) {
    // One rename in the file system's log, as rename() is on POSIX; with
    // write-through the call returns only once the new name is on the disk,
    // which is what the folder flush does on POSIX.
    if (!MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Win32Result(GetLastError());
    return SysResult::Ok();
}

SysResult FlushFolder(const std::string& folder) {
    // Nothing to do, and nothing Windows offers: NTFS keeps names in its own
    // metadata, which it logs in order, and flushing a file or a
    // write-through rename forces that log out together with every earlier
    // change of names. A file's new name is therefore durable once the file
    // is flushed, and a replacement once MoveFileExW returns.
    (void)folder;
    return SysResult::Ok();
}

SysResult FreeSpace(const std::string& folder, std::uint64_t& bytes) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(WidePath(folder).c_str(), &available, nullptr, nullptr))
        return Win32Result(GetLastError());
    bytes = available.QuadPart;
    return SysResult::Ok();
}

SysResult ProbeWritable(const std::string& path) {
    // The access a rewrite needs: writing, and DELETE for the replacement of
    // the index by rename; and no sharing at all, so that any other program
    // that has the file open gives a sharing violation here, before anything
    // has changed. A running game that shares everything would otherwise
    // read the file while it is written under it.
    UniqueHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        DWORD code = GetLastError();
        // A file marked read-only refuses everyone alike: more rights would not help.
        DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
        if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_READONLY))
            return SysResult::Fail(SysError::kReadOnly, "文件是只读的");
        return Win32Result(code);
    }
    return SysResult::Ok();
}

SysResult MakeTemporaryFolder(const std::string& prefix, std::string& made) {
    made.clear();
    wchar_t base[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, base);
    if (n == 0 || n > MAX_PATH) return Win32Result(GetLastError());
    std::string folder = Narrow(std::wstring_view(base, n));
    // A new name each try; CreateDirectoryW fails rather than reuse one.
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    std::uint64_t seed =
        std::uint64_t(counter.QuadPart) ^ (std::uint64_t(GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::string candidate = folder + prefix + std::to_string(seed >> 40);
        if (CreateDirectoryW(WidePath(candidate).c_str(), nullptr)) {
            made = candidate;
            return SysResult::Ok();
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return Win32Result(GetLastError());
    }
    return Win32Result(ERROR_ALREADY_EXISTS);
}

SysResult CopyOwnerAndMode(const std::string& from, const std::string& to) {
    // A new file in the folder inherits the folder's access rules, as the
    // original did; only the read-only mark would differ, and a replacement
    // must stay writable for the next rewrite.
    (void)from;
    (void)to;
    return SysResult::Ok();
}
