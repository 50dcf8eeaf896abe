#include "support/sys_status.h"

ErrorKind KindOfSysError(SysError error) {
    switch (error) {
        case SysError::kNone:
            return ErrorKind::kNone;
        case SysError::kNotFound:
            return ErrorKind::kNotFound;
        case SysError::kInUse:
            return ErrorKind::kInUse;
        case SysError::kDenied:
            return ErrorKind::kDenied;
        case SysError::kNoSpace:
            return ErrorKind::kNoSpace;
        case SysError::kShort:
            return ErrorKind::kCorrupt;
        case SysError::kLink:
            // Not a failure of the system: more rights or space would not help.
            return ErrorKind::kRefused;
        case SysError::kTimeout:
        case SysError::kAbnormalExit:
            return ErrorKind::kFailed;
        default:
            return ErrorKind::kIo;
    }
}

// The common reasons in plain Chinese; any other as the system's own text,
// kept as a detail for the player to pass on.
std::string ReasonText(const SysResult& result) {
    switch (result.error()) {
        case SysError::kNotFound:
            return "文件或文件夹不存在";
        case SysError::kDenied:
            return "没有权限";
        case SysError::kReadOnly:
            return "文件或磁盘是只读的";
        case SysError::kNoSpace:
            return "磁盘空间不足";
        case SysError::kExists:
            return "已经存在";
        case SysError::kWrongType:
            // The platform's own words say which (a folder, a FIFO or device).
            return result.reason().empty() ? std::string("文件和文件夹弄反了") : result.reason();
        case SysError::kShort:
            return "文件比应有的短";
        case SysError::kLink:
            // Swapped in after the tool made or checked the file: it stays as
            // it is, and so does what it leads to.
            return "是一个链接，Typekiln 不会通过链接写入它指向的文件";
        default:
            return result.reason().empty() ? std::string("系统错误")
                                           : "系统错误：" + result.reason();
    }
}

Status StatusOf(const SysResult& result, const std::string& what, const std::string& path) {
    if (result.ok()) return Status::Success();
    // Taken before the general form because ReasonText has no case for this error and would give
    // the system's text.
    if (result.error() == SysError::kInUse)
        return Status::Fail(ErrorKind::kInUse, "文件 " + path +
                                                   " 正被其他程序占用（游戏可能正在运行）。"
                                                   "请先关闭游戏，再重新运行本工具");
    return Status::Fail(KindOfSysError(result.error()),
                        what + " " + path + "（" + ReasonText(result) + "）");
}

std::string RemedyForCreating(SysError error) {
    switch (error) {
        case SysError::kDenied:
            return "当前用户不能在游戏文件夹里写入。请用能写入它的用户运行，"
                   "或把游戏文件夹复制到你能写入的地方再试";
        case SysError::kReadOnly:
            return "游戏文件夹所在的磁盘是只读的（光盘、写保护的存储卡或只读挂载）。"
                   "请把游戏复制到可写的磁盘上再试";
        case SysError::kNotFound:
            return "游戏文件夹不存在或已被移走。请确认文件夹的位置再试";
        case SysError::kNoSpace:
            return "磁盘已满。请先腾出空间再试";
        // Empty tells CreationStatusOf to leave the message alone; kInUse lands here, and its
        // message already says what to do.
        default:
            return "";
    }
}

Status CreationStatusOf(const SysResult& result, const std::string& what, const std::string& path) {
    Status status = StatusOf(result, what, path);
    std::string remedy = RemedyForCreating(result.error());
    // A success passes through untouched, and so does a failure without a remedy.
    if (status.ok() || remedy.empty()) return status;
    return Status::Fail(status.kind(), status.message() + "。" + remedy);
}
