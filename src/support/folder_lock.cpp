/*
 * Maps the platform's file lock onto one lock file per folder and turns its errors into Status
 * values. `m_handle` decides whether a lock is held; path and mode are set with it once the lock
 * is taken. TryLock and ChangeMode both leave nothing held when they fail, so a caller never keeps
 * an older lock by accident.
 */
#include "support/folder_lock.h"

#include <utility>

// Taking the handle out of `other` leaves its destructor nothing to unlock.
FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)),
      m_strPath(std::move(other.m_strPath)),
      m_mode(other.m_mode) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Unlock();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_strPath = std::move(other.m_strPath);
        m_mode = other.m_mode;
    }
    return *this;
}

namespace {

Status Busy() {
    return Status::Fail(ErrorKind::kBusy, FOLDER_BUSY_MESSAGE);
}

}  // namespace

Status FolderLock::TryLock(const std::string& folder, FolderLockMode mode) {
    Unlock();
    // Plain joining: "game/" gives "game/typekiln.lock", while "game" would name a file beside the
    // folder.
    std::string path = folder + LOCK_FILE_NAME;
    LockHandle handle = kNoHandle;
    SysResult locked = LockFileNoWait(path, mode, handle);
    if (!locked.ok()) {
        switch (locked.error()) {
            case SysError::kInUse:
                return Busy();
            case SysError::kNotFound:
            case SysError::kDenied:
            case SysError::kReadOnly:
                // Nobody can write there either: a reader needs no lock.
                if (mode == FolderLockMode::kShared) return Status::Success();
                // Denied (not read-only) is what more rights can cure: its kind says so.
                return Status::Fail(
                    locked.error() == SysError::kDenied ? ErrorKind::kDenied : ErrorKind::kIo,
                    "无法创建锁文件 " + path + "（" + locked.reason() + "）");
            case SysError::kWrongType:
                return Status::Fail(ErrorKind::kRefused, path + " 不是普通文件，无法用作锁文件");
            default:
                return Status::Fail(ErrorKind::kIo,
                                    "无法锁定游戏文件夹（" + path + "：" + locked.reason() + "）");
        }
    }
    m_handle = handle;
    m_strPath = std::move(path);
    m_mode = mode;
    return Status::Success();
}

Status FolderLock::ChangeMode(FolderLockMode mode) {
    // With nothing held this is success too, and still no lock is taken.
    if (!Held() || mode == m_mode) return Status::Success();
    SysResult changed = RelockFileNoWait(m_handle, mode);
    if (!changed.ok()) {
        // The old lock cannot be counted on after a failed change, so it is dropped whatever the
        // reason.
        Unlock();
        if (changed.error() == SysError::kInUse) return Busy();
        return Status::Fail(ErrorKind::kIo, "无法锁定游戏文件夹（" + changed.reason() + "）");
    }
    m_mode = mode;
    return Status::Success();
}

void FolderLock::Unlock() {
    if (!Held()) return;
    // The handle is cleared as it is passed on, and the path is still needed by this call, so it
    // is emptied only afterwards.
    UnlockFile(std::exchange(m_handle, kNoHandle), m_strPath);
    m_strPath.clear();
}
