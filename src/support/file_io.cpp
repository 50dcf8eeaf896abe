#include "support/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes a descriptor on every way out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    int m_fd;
};

std::string Reason() {
    return std::strerror(errno);
}

}  // namespace

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

Status ReadWholeFile(const std::filesystem::path& path, Bytes& out) {
    out.clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Status::Fail("无法打开文件 " + PathText(path) + "（" + Reason() + "）");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Status::Fail("无法读取文件 " + PathText(path) + "（" + Reason() + "）");
    if (S_ISDIR(st.st_mode)) return Status::Fail(PathText(path) + " 是文件夹，不是文件");
    if (!S_ISREG(st.st_mode)) return Status::Fail(PathText(path) + " 不是普通文件");
    out.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Status::Fail("无法读取文件 " + PathText(path) + "（" + Reason() + "）");
        if (n == 0) break;  // the file shrank while we read it
        done += std::size_t(n);
    }
    out.resize(done);
    return Status::Ok();
}

Status WriteWholeFile(const std::filesystem::path& path, ByteSpan data) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return Status::Fail("无法写入文件 " + PathText(path) + "（" + Reason() + "）");
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Status::Fail("无法写入文件 " + PathText(path) + "（" + Reason() + "）");
        done += std::size_t(n);
    }
    if (::close(fd.release()) != 0)
        return Status::Fail("无法写入文件 " + PathText(path) + "（" + Reason() + "）");
    return Status::Ok();
}
