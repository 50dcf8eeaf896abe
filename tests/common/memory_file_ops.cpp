/*
 * Models a disk as two maps from names to shared file objects: the names as the program sees them,
 * and the names as last flushed. A file object in turn holds its current and its flushed bytes.
 * Writes touch the current side; SyncFile carries a file's bytes over and SyncFolder a folder's
 * names, and a new file needs both to survive a power loss. AfterCrash builds a new disk from the
 * side that the chosen loss leaves. FaultyFileOps::Change decides, for each changing call, whether
 * it reaches the disk behind it.
 */
#include "common/memory_file_ops.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/file_io.h"
#include "support/sys_status.h"

namespace {

// Folder names end in '/', which has to come off first, or FolderOf would see the folder itself
// and not its parent.
std::string ParentOfFolder(const std::string& folder) {
    return FolderOf(folder.substr(0, folder.size() - 1));
}

Status Missing(const std::string& path) {
    return Status::Fail("找不到文件 " + path);
}

// In the words and kind the system's own refusal gives.
Status ThroughLink(const std::string& what, const std::string& path) {
    return StatusOf(SysResult::Fail(SysError::kLink, "link"), what, path);
}

}  // namespace

// True lets the call through. With m_nFailAt 3, kDiskFull fails call 3 and lets call 4 pass, while
// kDiskFullForGood fails both. With 0 nothing fails, since counting starts at 1, so such a run
// just counts the calls.
bool FaultyFileOps::Change() {
    // Calls after the crash aren't counted, so ChangingCalls stays at the call that crashed.
    if (m_bCrashed) return false;
    ++m_nCalls;
    if (m_mode == Mode::kDiskFullForGood && m_nFailAt > 0 && m_nCalls >= m_nFailAt) return false;
    if (m_nCalls != m_nFailAt) return true;
    switch (m_mode) {
        case Mode::kDiskFull:
            return false;
        case Mode::kCrash:
            m_bCrashed = true;
            return false;
        // _exit ends the process at once, with no destructors or exit handlers run, so nothing
        // gets tidied up as in a normal exit. The exit status is 0.
        case Mode::kExitProcess:
            ::_exit(0);
        default:
            return true;
    }
}

void MemoryFileOps::LoadFolder(const std::string& folder) {
    m_folders.insert(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Subfolders and their contents are not loaded.
        if (!entry.is_regular_file()) continue;
        Bytes data;
        if (!ReadWholeFile(entry.path(), data).ok()) std::abort();  // the fixture is unusable
        PutFile(folder + entry.path().filename().string(), data);
    }
}

// Sets up both sides at once, so the file survives any CrashLoss. It also creates the folder and
// ignores m_nCapacity, so a test can overfill the disk.
void MemoryFileOps::PutFile(const std::string& path, ByteSpan data) {
    auto file = std::make_shared<File>();
    file->current.assign(data.begin(), data.end());
    file->flushed = file->current;
    m_names[path] = file;
    m_flushedNames[path] = file;
    m_folders.insert(FolderOf(path));
    m_links.erase(path);
}

// The flushed name goes too, so the old file doesn't come back after a crash.
void MemoryFileOps::PlantLink(const std::string& path) {
    m_names.erase(path);
    m_flushedNames.erase(path);
    m_links.insert(path);
}

std::map<std::string, Bytes> MemoryFileOps::Files() const {
    std::map<std::string, Bytes> out;
    for (const auto& [name, file] : m_names) out[name] = file->current;
    return out;
}

// The result is built with PutFile, so what survived counts as flushed on the new disk.
// m_busyFiles and m_denied are not carried over: they start empty.
MemoryFileOps MemoryFileOps::AfterCrash(CrashLoss loss) const {
    MemoryFileOps out;
    out.m_folders = m_folders;
    out.m_nFreeSpace = m_nFreeSpace;
    out.m_readOnly = m_readOnly;
    out.m_nCapacity = m_nCapacity;
    // Only kUnflushed goes back to the old names. kUnflushedDataOfRenames pairs the current names
    // with flushed bytes, so a file renamed into place without SyncFile comes out empty if it was
    // never flushed.
    const Names& names = loss == CrashLoss::kUnflushed ? m_flushedNames : m_names;
    for (const auto& [name, file] : names) {
        // PutFile would bring the removed folder back.
        if (!m_folders.count(FolderOf(name))) continue;  // its folder is gone
        out.PutFile(name, loss == CrashLoss::kNothing ? file->current : file->flushed);
    }
    for (const std::string& link : m_links)
        if (m_folders.count(FolderOf(link))) out.m_links.insert(link);
    return out;
}

// Planted links are not in m_names, so reads through one end as a missing file.
std::shared_ptr<MemoryFileOps::File> MemoryFileOps::Find(const std::string& path) const {
    auto it = m_names.find(path);
    return it == m_names.end() ? nullptr : it->second;
}

Status MemoryFileOps::ReadFile(const std::string& path, Bytes& out) {
    auto file = Find(path);
    if (!file) return Missing(path);
    out = file->current;
    return Status::Success();
}

Status MemoryFileOps::ReadAt(const std::string& path, std::uint64_t offset,
                             std::span<std::uint8_t> out) {
    auto file = Find(path);
    if (!file) return Missing(path);
    // Must come before the copy, which has no bounds check of its own. A read reaching past the
    // end fails whole rather than giving fewer bytes.
    if (!RangeInside(offset, out.size(), file->current.size()))
        return Status::Fail("读取超出文件末尾");
    std::copy_n(file->current.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
    return Status::Success();
}

Status MemoryFileOps::FileSize(const std::string& path, std::uint64_t& size) {
    auto file = Find(path);
    if (!file) return Missing(path);
    size = file->current.size();
    return Status::Success();
}

// Folders are stored with a trailing '/', so both spellings of a folder are tried.
bool MemoryFileOps::Exists(const std::string& path) {
    return Find(path) != nullptr || m_links.count(path) > 0 || m_folders.count(path + "/") > 0 ||
           m_folders.count(path) > 0;
}

Status MemoryFileOps::ListFolder(const std::string& folder, std::vector<FolderItem>& items) {
    items.clear();
    if (!m_folders.count(folder)) return Status::Fail("找不到文件夹 " + folder);
    for (const auto& [name, file] : m_names)
        if (FolderOf(name) == folder) items.push_back({name.substr(folder.size()), true, false});
    for (const std::string& link : m_links)
        if (FolderOf(link) == folder) items.push_back({link.substr(folder.size()), false, false});
    // Only direct subfolders are listed, without the trailing '/'. For "game/backup/" in "game/"
    // the length is 12 - 5 - 1 = 6, which gives "backup".
    for (const std::string& sub : m_folders)
        if (sub != folder && ParentOfFolder(sub) == folder)
            items.push_back(
                {sub.substr(folder.size(), sub.size() - folder.size() - 1), false, true});
    return Status::Success();
}

Status MemoryFileOps::FreeSpace(const std::string&, std::uint64_t& bytes) {
    // The min keeps the unsigned subtraction from wrapping when PutFile has filled the disk past
    // its capacity.
    bytes = m_nCapacity ? m_nCapacity - std::min(m_nCapacity, Used()) : m_nFreeSpace;
    return Status::Success();
}

std::uint64_t MemoryFileOps::Used() const {
    std::uint64_t used = 0;
    for (const auto& [name, file] : m_names) used += file->current.size();
    return used;
}

// Only growth can fail. With capacity 100 and 90 used, a file may grow from 20 to 30 bytes but not
// to 31. Shrinking works even on an overfull disk.
bool MemoryFileOps::Fits(std::uint64_t oldSize, std::uint64_t newSize) const {
    return m_nCapacity == 0 || newSize <= oldSize || Used() + (newSize - oldSize) <= m_nCapacity;
}

namespace {
Status DiskFull() {
    return Status::Fail(ErrorKind::kNoSpace, "磁盘已满（模拟）");
}
}  // namespace

// Owners and modes aren't modelled, so this only checks that both files are there.
Status MemoryFileOps::CopyOwnerAndMode(const std::string& from, const std::string& to) {
    if (!Find(from)) return Missing(from);
    if (!Find(to)) return Missing(to);
    return Status::Success();
}

// The folder must exist already; unlike PutFile, this doesn't create it. Nothing is flushed: until
// SyncFile the new file's flushed bytes are empty.
Status MemoryFileOps::WriteFile(const std::string& path, ByteSpan data) {
    if (!m_folders.count(FolderOf(path))) return Status::Fail("找不到文件夹 " + FolderOf(path));
    auto old = Find(path);
    if (!Fits(old ? old->current.size() : 0, data.size())) return DiskFull();
    // A new file under the name, as the real one makes: the old one's
    // flushed name, if any, still leads to the old data until its folder is synced.
    auto file = std::make_shared<File>();
    file->current.assign(data.begin(), data.end());
    m_names[path] = file;
    m_links.erase(path);  // the link itself goes first; what it leads to stays
    return Status::Success();
}

// Changes the file object in place, so its flushed bytes keep the old content until SyncFile.
Status MemoryFileOps::WriteAt(const std::string& path, std::uint64_t offset, ByteSpan data) {
    if (m_links.count(path)) return ThroughLink("无法打开文件", path);
    auto file = Find(path);
    if (!file) return Missing(path);
    if (m_readOnly.count(path)) return Status::Fail(ErrorKind::kIo, "只读文件 " + path);
    if (!Fits(file->current.size(),
              std::max<std::uint64_t>(file->current.size(), offset + data.size())))
        return DiskFull();
    // Writing past the end fills the gap with zeros: 4 bytes at offset 12 of a 10-byte file make
    // it 16 long, with bytes 10 and 11 zero.
    if (file->current.size() < offset + data.size()) file->current.resize(offset + data.size(), 0);
    std::copy(data.begin(), data.end(), file->current.begin() + std::ptrdiff_t(offset));
    return Status::Success();
}

// Can lengthen a file too; the added bytes are zero and count against the capacity.
Status MemoryFileOps::Truncate(const std::string& path, std::uint64_t length) {
    if (m_links.count(path)) return ThroughLink("无法设置文件长度", path);
    auto file = Find(path);
    if (!file) return Missing(path);
    if (m_readOnly.count(path)) return Status::Fail(ErrorKind::kIo, "只读文件 " + path);
    if (!Fits(file->current.size(), length)) return DiskFull();
    file->current.resize(length, 0);
    return Status::Success();
}

Status MemoryFileOps::SyncFile(const std::string& path) {
    if (m_links.count(path)) return ThroughLink("无法将文件写入磁盘", path);
    // Flushing opens the file for writing, as the system's does (Windows
    // flushes only through a handle that may write).
    if (m_readOnly.count(path)) return Status::Fail(ErrorKind::kIo, "只读文件 " + path);
    auto file = Find(path);
    if (!file) return Missing(path);
    // Both name maps share the file object, so this also updates what a flushed name leads to. A
    // new name itself still needs SyncFolder.
    file->flushed = file->current;
    return Status::Success();
}

Status MemoryFileOps::Rename(const std::string& from, const std::string& to) {
    // A link is renamed itself, as rename does; the name it replaces goes.
    if (m_links.count(from)) {
        m_links.erase(from);
        m_names.erase(to);
        m_links.insert(to);
        return Status::Success();
    }
    // Only the current names change. Until the folder is synced, a power loss brings back the old
    // name and whatever `to` led to before.
    auto file = Find(from);
    if (!file) return Missing(from);
    m_names.erase(from);
    m_names[to] = file;
    m_links.erase(to);
    return Status::Success();
}

// Succeeds when there is nothing to remove. The flushed name stays, so a power loss before
// SyncFolder brings the file back.
Status MemoryFileOps::Remove(const std::string& path) {
    m_names.erase(path);
    m_links.erase(path);
    return Status::Success();
}

Status MemoryFileOps::MakeFolder(const std::string& path) {
    std::string folder = path.back() == '/' ? path : path + "/";
    m_folders.insert(folder);
    return Status::Success();
}

// A folder that still holds something is left alone and the call still succeeds. The trailing '/'
// keeps the prefix tests exact: "game/back/" doesn't match "game/backup/x".
Status MemoryFileOps::RemoveEmptyFolder(const std::string& path) {
    std::string folder = path.back() == '/' ? path : path + "/";
    for (const auto& [name, file] : m_names)
        if (name.rfind(folder, 0) == 0) return Status::Success();  // kept with what it holds
    for (const std::string& link : m_links)
        if (link.rfind(folder, 0) == 0) return Status::Success();
    for (const std::string& sub : m_folders)
        if (sub != folder && sub.rfind(folder, 0) == 0) return Status::Success();
    m_folders.erase(folder);
    return Status::Success();
}

// Drops the folder's flushed names before adding the current ones, so that removals and renames
// become durable too. File bytes are not flushed here, and subfolders are not touched.
Status MemoryFileOps::SyncFolder(const std::string& folder) {
    for (auto it = m_flushedNames.begin(); it != m_flushedNames.end();)
        it = FolderOf(it->first) == folder ? m_flushedNames.erase(it) : std::next(it);
    for (const auto& [name, file] : m_names)
        if (FolderOf(name) == folder) m_flushedNames[name] = file;
    return Status::Success();
}

// The order decides which refusal is given when a file is in several sets: in use comes first,
// then denied, then read-only.
Status MemoryFileOps::CheckNotInUse(const std::string& path) {
    if (!Find(path)) return Missing(path);
    // In the words and kinds the system's own check gives.
    if (m_busyFiles.count(path))
        return StatusOf(SysResult::Fail(SysError::kInUse, "sharing violation"), "无法写入文件",
                        path);
    if (m_denied.count(path))
        return Status::Fail(ErrorKind::kDenied, "无法写入文件 " + path + "（没有权限）");
    if (m_readOnly.count(path)) return Status::Fail(ErrorKind::kRefused, "只读文件 " + path);
    return Status::Success();
}
