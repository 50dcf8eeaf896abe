/*
 * Sorts errno values into the few kinds callers branch on and keeps the system's text for the
 * exact cause; a value not listed becomes kOther.
 */
#include "platform/posix/errno_result.h"

#include <cerrno>
#include <cstring>

SysError ErrorOfErrno(int error) {
    switch (error) {
        case ENOENT:
        // A parent that is not a folder means nothing can exist at that path.
        case ENOTDIR:
            return SysError::kNotFound;
        case EEXIST:
        case ENOTEMPTY:
            return SysError::kExists;
        case ETXTBSY:
        case EBUSY:
            return SysError::kInUse;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return SysError::kNoSpace;
        case EACCES:
        case EPERM:
            return SysError::kDenied;
        case EROFS:
            return SysError::kReadOnly;
        case EISDIR:
            return SysError::kWrongType;
        default:
            return SysError::kOther;
    }
}

SysResult ErrnoResult(int error) {
    return SysResult::Fail(ErrorOfErrno(error), std::strerror(error));
}
