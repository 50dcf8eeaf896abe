/*
 * Reserves a named output before the job runs and fills it once the job has succeeded. Prepare
 * records the path and whether it made the file; after that, Write replaces the contents or
 * Discard removes a file that Prepare made. The file is closed between the calls.
 */
#include "cli/named_output_file.h"

#include "platform/file_system.h"
#include "platform/native_file.h"
#include "support/sys_status.h"

Status CNamedOutputFile::Prepare(const std::string& path) {
    m_strPath = path;
    m_bCreated = false;
    NativeFile file;
    SysResult r = NativeFile::Open(path, OpenMode::kCreateNew, file);
    if (r.ok()) {
        // Set before the close, so that Discard still removes the new file when closing it fails.
        m_bCreated = true;
    } else if (r.error() == SysError::kExists) {
        r = NativeFile::Open(path, OpenMode::kCreateOrTruncate, file);
    }
    if (r.ok()) r = file.Close();
    if (!r.ok()) return StatusOf(r, "无法写入文件", path);
    return Status::Success();
}

void CNamedOutputFile::Discard() {
    if (m_bCreated) (void)RemoveFile(m_strPath);
    m_bCreated = false;
}

Status CNamedOutputFile::Write(const std::string& text, bool gameChanged) {
    NativeFile file;
    SysResult r = NativeFile::Open(m_strPath, OpenMode::kCreateOrTruncate, file);
    if (r.ok())
        r = file.WriteAt(0, std::span<const std::uint8_t>(
                                reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (r.ok()) r = file.Close();
    if (!r.ok())
        return StatusOf(r, gameChanged ? OUTPUT_AFTER_COMMIT_FAILED : "无法写入文件", m_strPath);
    return Status::Success();
}
