// flock() belongs to the open file, not to the process, and the kernel
// drops it when the last descriptor closes.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/errno_result.h"

namespace {

int FlockOperation(FileLockMode mode) {
    return (mode == FileLockMode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
}

int FlockRetryingSignals(int fd, int operation) {
    int result;
    do result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// The file at `path` is still the one `fd` has open: a holder that removed
// it on its way out may have left us locking a file nobody else can find.
bool StillNamedBy(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

SysResult Busy() {
    return SysResult::Fail(SysError::kInUse, "locked by another holder");
}

}  // namespace

SysResult LockFileNoWait(const std::string& path, FileLockMode mode, LockHandle& handle) {
    // A few rounds at most: each one lost only to a holder that was just leaving.
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
            const int refused = errno;
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            // No lock file to share: why it could not be made is the answer.
            if (fd < 0 && errno == ENOENT) errno = refused;
        }
        if (fd < 0) return ErrnoResult(errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return SysResult::Fail(SysError::kWrongType, "not a regular file");
        }
        if (FlockRetryingSignals(fd, FlockOperation(mode)) != 0) {
            int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Busy() : ErrnoResult(error);
        }
        if (StillNamedBy(fd, path)) {
            handle = fd;
            return SysResult::Ok();
        }
        ::close(fd);
    }
    return Busy();
}

SysResult RelockFileNoWait(LockHandle handle, FileLockMode mode) {
    if (FlockRetryingSignals(int(handle), FlockOperation(mode)) != 0)
        return errno == EWOULDBLOCK ? Busy() : ErrnoResult(errno);
    return SysResult::Ok();
}

void UnlockFile(LockHandle handle, const std::string& path) {
    int fd = int(handle);
    // Only the last holder removes the file, and only while it is still the
    // file of that name; whoever opened it meanwhile sees the name gone and
    // starts over with a new file.
    if (FlockRetryingSignals(fd, LOCK_EX | LOCK_NB) == 0 && StillNamedBy(fd, path))
        (void)::unlink(path.c_str());
    ::close(fd);
}
