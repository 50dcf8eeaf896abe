#include "support/file_io.h"

#include <algorithm>

#include "platform/native_file.h"
#include "platform/utf8_path.h"
#include "support/sys_status.h"

std::string PathText(const std::filesystem::path& path) {
    return Utf8FromPath(path);
}

std::filesystem::path PathFromText(const std::string& text) {
#ifdef _WIN32
    // In a verbatim path (\\?\C:\...) a '/' is part of a name, and the
    // program joins names with '/': they become Windows' own separators.
    if (text.rfind("\\\\?\\", 0) == 0) {
        std::string native = text;
        std::replace(native.begin(), native.end(), '/', '\\');
        return PathFromUtf8(native);
    }
#endif
    return PathFromUtf8(text);
}

Status ReadWholeFile(const std::filesystem::path& path, Bytes& out) {
    out.clear();
    std::string name = PathText(path);
    NativeFile file;
    SysResult r = NativeFile::Open(name, OpenMode::kRead, file);
    if (r.error() == SysError::kWrongType)
        return Status::Fail(ErrorKind::kRefused, name + " " + r.reason());
    if (!r.ok()) return StatusOf(r, "无法打开文件", name);
    std::uint64_t size = 0;
    r = file.Size(size);
    if (!r.ok()) return StatusOf(r, "无法读取文件", name);
    if (size > SIZE_MAX / 2) return Status::Fail(ErrorKind::kRefused, "文件太大：" + name);
    out.resize(std::size_t(size));
    // A file that shrinks while we read it is an error, not a short buffer.
    r = file.ReadAt(0, out);
    if (!r.ok()) return StatusOf(r, "无法读取文件", name);
    return Status::Success();
}

Status WriteWholeFile(const std::filesystem::path& path, ByteSpan data) {
    std::string name = PathText(path);
    NativeFile file;
    SysResult r = NativeFile::Open(name, OpenMode::kCreateOrTruncate, file);
    if (r.ok()) r = file.WriteAt(0, data);
    if (r.ok()) r = file.Close();
    if (!r.ok()) return StatusOf(r, "无法写入文件", name);
    return Status::Success();
}
