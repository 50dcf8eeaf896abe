/*
 * Maps error numbers to short Chinese reasons; the error_code form passes its number to the errno
 * form when the category allows it.
 */
#include "support/system_error_text.h"

#include <cerrno>
#include <cstring>

std::string SystemErrorText(int errnum) {
    switch (errnum) {
        case ENOENT:
            return "文件或文件夹不存在";
        case EACCES:
        case EPERM:
            return "没有权限";
        case ENOSPC:
            return "磁盘空间不足";
#ifdef EDQUOT
        // This constant and ETXTBSY are not defined on every platform, so their cases are compiled
        // in only where they exist.
        case EDQUOT:
            return "超出磁盘配额";
#endif
        case EROFS:
            return "磁盘是只读的";
        case EISDIR:
            return "这是文件夹，不是文件";
        case ENOTDIR:
            return "路径中有一项不是文件夹";
        case EEXIST:
            return "已经存在";
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return "正被其他程序使用";
        case EMFILE:
        case ENFILE:
            return "打开的文件太多";
        case EIO:
            return "磁盘读写出错";
        case ENAMETOOLONG:
            return "路径太长";
        case ENOTEMPTY:
            return "文件夹不是空的";
        default:
            // The number is kept beside the system's text, so the error can be identified in any
            // system language.
            return "系统错误 " + std::to_string(errnum) + "：" + std::strerror(errnum);
    }
}

std::string SystemErrorText(const std::error_code& error) {
    // Another category may give the same number a different meaning, so its own message is used
    // instead.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return SystemErrorText(error.value());
    return error.message();
}
