#include "support/sys_status.h"

ErrorKind KindOfSysError(SysError error) {
    switch (error) {
        case SysError::kNone:
            return ErrorKind::kNone;
        case SysError::kNotFound:
            return ErrorKind::kNotFound;
        case SysError::kInUse:
            return ErrorKind::kBusy;
        case SysError::kNoSpace:
            return ErrorKind::kNoSpace;
        case SysError::kShort:
            return ErrorKind::kCorrupt;
        case SysError::kTimeout:
        case SysError::kAbnormalExit:
            return ErrorKind::kFailed;
        default:
            return ErrorKind::kIo;
    }
}

Status StatusOf(const SysResult& result, const std::string& what, const std::string& path) {
    if (result.ok()) return Status::Success();
    if (result.error() == SysError::kInUse)
        return Status::Fail(ErrorKind::kBusy, "文件 " + path +
                                                  " 正被其他程序占用（游戏可能正在运行）。"
                                                  "请先关闭游戏，再重新运行本工具");
    return Status::Fail(KindOfSysError(result.error()),
                        what + " " + path + "（" + result.reason() + "）");
}
