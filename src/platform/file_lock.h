// Advisory locks on a file, shared or exclusive, taken without waiting and
// dropped by the system when the holder ends, however it ends. Two holders
// in one process exclude each other as two processes do.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sys_result.h"

enum class FileLockMode { kShared, kExclusive };

using LockHandle = std::intptr_t;
constexpr LockHandle NO_LOCK_HANDLE = -1;

// Opens `path` (made when missing, never through a link) and locks it.
// kInUse: another holder's lock conflicts. kNotFound, kDenied or kReadOnly: the file is
// not there and cannot be made. kWrongType: not a regular file.
SysResult LockFileNoWait(const std::string& path, FileLockMode mode, LockHandle& handle);

// Changes the mode of a held lock (not atomically: kInUse when another
// holder got in between, and the lock is then gone).
SysResult RelockFileNoWait(LockHandle handle, FileLockMode mode);

// Removes the file if no one else holds a lock on it, then lets go.
void UnlockFile(LockHandle handle, const std::string& path);
