// One job at a time per game folder: an advisory lock on a file inside the
// folder, held for a command's whole run. The operating system lets go of it
// when the process ends, however it ends, so a crash never leaves a stale lock.
//
// Writers (generate, restore, recovery) hold it exclusively; readers
// (inspect, preview, extract) hold it shared, so that no writer can start
// under them and no reader sees a rewrite half done. Nothing ever waits: a
// lock held by someone else is a kBusy failure at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_lock.h"
#include "support/status.h"

constexpr const char* LOCK_FILE_NAME = "typekiln.lock";
constexpr const char* FOLDER_BUSY_MESSAGE = "另一个 Typekiln 正在修改这个游戏文件夹，请等它完成。";

using FolderLockMode = FileLockMode;

class FolderLock {
  public:
    FolderLock() = default;
    ~FolderLock() { Unlock(); }
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `folder` (ending in '/') without waiting; kBusy with
    // FOLDER_BUSY_MESSAGE when another holder's lock conflicts. A shared lock
    // on a folder where no lock file can be made (a read-only medium) is
    // success without a lock: nobody can write there either.
    Status TryLock(const std::string& folder, FolderLockMode mode);

    // Changes the mode of a held lock without waiting (the change is not
    // atomic: kBusy when another process took the folder in between, and
    // the lock is then gone).
    Status ChangeMode(FolderLockMode mode);

    // Lets go; the lock file is removed when no one else holds it.
    void Unlock();

    bool Held() const { return m_handle != kNoHandle; }
    FolderLockMode Mode() const { return m_mode; }

  private:
    static constexpr LockHandle kNoHandle = NO_LOCK_HANDLE;
    LockHandle m_handle = kNoHandle;
    std::string m_strPath;
    FolderLockMode m_mode = FolderLockMode::kShared;
};
