#include "support/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/posix_io.h"

namespace {

std::string Reason() {
    return std::strerror(errno);
}

}  // namespace

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

Status ReadWholeFile(const std::filesystem::path& path, Bytes& out) {
    out.clear();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Status::Fail("无法打开文件 " + PathText(path) + "（" + Reason() + "）");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Status::Fail("无法读取文件 " + PathText(path) + "（" + Reason() + "）");
    if (S_ISDIR(st.st_mode)) return Status::Fail(PathText(path) + " 是文件夹，不是文件");
    if (!S_ISREG(st.st_mode)) return Status::Fail(PathText(path) + " 不是普通文件");
    out.resize(std::size_t(st.st_size));
    // A file that shrinks while we read it is an error, not a short buffer.
    if (ReadFullyAt(fd.get(), 0, out) != TransferResult::kDone)
        return Status::Fail("无法读取文件 " + PathText(path) + "（" + Reason() + "）");
    return Status::Success();
}

Status WriteWholeFile(const std::filesystem::path& path, ByteSpan data) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return Status::Fail("无法写入文件 " + PathText(path) + "（" + Reason() + "）");
    if (WriteFullyAt(fd.get(), 0, data) != TransferResult::kDone || !fd.Close())
        return Status::Fail("无法写入文件 " + PathText(path) + "（" + Reason() + "）");
    return Status::Success();
}
