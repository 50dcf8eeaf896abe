// An in-memory file system that remembers what has been flushed, so a test
// can ask what a crash at any moment would leave on disk: everything written
// (the process stopped), or only what was flushed (the machine lost power).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "archive/file_ops.h"

// What a crash loses: nothing (the process stopped), what was not flushed
// (the machine lost power), or the data of files not flushed while every
// creation, rename and removal of a name is kept (file systems that make a
// rename durable before the renamed file's data: the file under its final
// name is then empty or short).
enum class CrashLoss { kNothing, kUnflushed, kUnflushedDataOfRenames };

class MemoryFileOps final : public FileOps {
  public:
    // Takes every file directly inside `folder` (ending in '/') as flushed.
    void LoadFolder(const std::string& folder);
    void PutFile(const std::string& path, ByteSpan data);  // a flushed file
    // Puts a symbolic link at `path` in place of whatever had the name, as
    // someone swapping one in while a job runs would. It leads out of this
    // disk: reading it finds nothing, and changing the file it names fails
    // as the system's refusal to write through a link does.
    void PlantLink(const std::string& path);
    // Current contents of every file, by path.
    std::map<std::string, Bytes> Files() const;
    bool HasFolder(const std::string& folder) const { return m_folders.count(folder) > 0; }
    // What a crash now leaves: all that was written, or only what was flushed.
    MemoryFileOps AfterCrash(CrashLoss loss) const;
    MemoryFileOps AfterCrash(bool loseUnflushed) const {
        return AfterCrash(loseUnflushed ? CrashLoss::kUnflushed : CrashLoss::kNothing);
    }

    std::uint64_t m_nFreeSpace = std::uint64_t(1) << 40;
    // Files another program holds without sharing them (the running game on Windows).
    std::set<std::string> m_busyFiles;
    // Files that can be read but not opened for writing (read-only, immutable).
    std::set<std::string> m_readOnly;
    // Files this user may not write (a protected folder such as Program Files).
    std::set<std::string> m_denied;
    // When not 0, the disk holds this many bytes of file contents in all:
    // a change that would need more fails as a full disk does, and FreeSpace
    // reports what is left.
    std::uint64_t m_nCapacity = 0;
    std::uint64_t Used() const;

    Status ReadFile(const std::string& path, Bytes& out) override;
    Status ReadAt(const std::string& path, std::uint64_t offset,
                  std::span<std::uint8_t> out) override;
    Status FileSize(const std::string& path, std::uint64_t& size) override;
    bool Exists(const std::string& path) override;
    Status ListFolder(const std::string& folder, std::vector<FolderItem>& items) override;
    Status FreeSpace(const std::string& folder, std::uint64_t& bytes) override;
    bool IsLink(const std::string& path) override { return m_links.count(path) > 0; }
    Status CopyOwnerAndMode(const std::string& from, const std::string& to) override;
    Status WriteFile(const std::string& path, ByteSpan data) override;
    Status WriteAt(const std::string& path, std::uint64_t offset, ByteSpan data) override;
    Status Truncate(const std::string& path, std::uint64_t length) override;
    Status SyncFile(const std::string& path) override;
    Status Rename(const std::string& from, const std::string& to) override;
    Status Remove(const std::string& path) override;
    Status MakeFolder(const std::string& path) override;
    Status RemoveEmptyFolder(const std::string& path) override;
    Status SyncFolder(const std::string& folder) override;
    Status CheckNotInUse(const std::string& path) override;

  private:
    struct File {
        Bytes current;
        Bytes flushed;  // content as of the last SyncFile; empty when never flushed
    };
    using Names = std::map<std::string, std::shared_ptr<File>>;
    std::shared_ptr<File> Find(const std::string& path) const;
    bool Fits(std::uint64_t oldSize, std::uint64_t newSize) const;

    Names m_names;                    // the names as the running program sees them
    Names m_flushedNames;             // the names as of each folder's last SyncFolder
    std::set<std::string> m_folders;  // folder creation and removal count as flushed at once
    std::set<std::string> m_links;    // planted links; kept by a crash as they are
};

// Counts the calls that change files and, at call k (from 1), fails it as a
// full disk would (that call only, or it and every later one), or stops the
// process there. With kAfterCall every call is carried out, and after each
// one that succeeded m_afterCall is told its number, which operation it was
// ("WriteFile", "WriteAt", ...) and the name it changed, so a test can
// change the disk between that call and the next one.
class FaultyFileOps final : public FileOps {
  public:
    enum class Mode { kNone, kDiskFull, kDiskFullForGood, kCrash, kExitProcess, kAfterCall };
    FaultyFileOps(FileOps& inner, Mode mode, int failAt)
        : m_inner(inner), m_mode(mode), m_nFailAt(failAt) {}

    int ChangingCalls() const { return m_nCalls; }
    bool Crashed() const { return m_bCrashed; }
    std::function<void(int call, const std::string& operation, const std::string& path)>
        m_afterCall;

    Status ReadFile(const std::string& p, Bytes& out) override {
        return Read() ? m_inner.ReadFile(p, out) : Dead();
    }
    Status ReadAt(const std::string& p, std::uint64_t o, std::span<std::uint8_t> out) override {
        return Read() ? m_inner.ReadAt(p, o, out) : Dead();
    }
    Status FileSize(const std::string& p, std::uint64_t& s) override {
        return Read() ? m_inner.FileSize(p, s) : Dead();
    }
    bool Exists(const std::string& p) override { return m_inner.Exists(p); }
    Status ListFolder(const std::string& f, std::vector<FolderItem>& i) override {
        return Read() ? m_inner.ListFolder(f, i) : Dead();
    }
    Status FreeSpace(const std::string& f, std::uint64_t& b) override {
        return Read() ? m_inner.FreeSpace(f, b) : Dead();
    }
    Status CheckNotInUse(const std::string& p) override {
        return Read() ? m_inner.CheckNotInUse(p) : Dead();
    }
    bool IsLink(const std::string& p) override { return m_inner.IsLink(p); }
    Status CopyOwnerAndMode(const std::string& f, const std::string& t) override {
        return Change() ? After("CopyOwnerAndMode", f, m_inner.CopyOwnerAndMode(f, t)) : Refused();
    }
    Status WriteFile(const std::string& p, ByteSpan d) override {
        return Change() ? After("WriteFile", p, m_inner.WriteFile(p, d)) : Refused();
    }
    Status WriteAt(const std::string& p, std::uint64_t o, ByteSpan d) override {
        return Change() ? After("WriteAt", p, m_inner.WriteAt(p, o, d)) : Refused();
    }
    Status Truncate(const std::string& p, std::uint64_t l) override {
        return Change() ? After("Truncate", p, m_inner.Truncate(p, l)) : Refused();
    }
    Status SyncFile(const std::string& p) override {
        return Change() ? After("SyncFile", p, m_inner.SyncFile(p)) : Refused();
    }
    Status Rename(const std::string& f, const std::string& t) override {
        return Change() ? After("Rename", f, m_inner.Rename(f, t)) : Refused();
    }
    Status Remove(const std::string& p) override {
        return Change() ? After("Remove", p, m_inner.Remove(p)) : Refused();
    }
    Status MakeFolder(const std::string& p) override {
        return Change() ? After("MakeFolder", p, m_inner.MakeFolder(p)) : Refused();
    }
    Status RemoveEmptyFolder(const std::string& p) override {
        return Change() ? After("RemoveEmptyFolder", p, m_inner.RemoveEmptyFolder(p)) : Refused();
    }
    Status SyncFolder(const std::string& f) override {
        return Change() ? After("SyncFolder", f, m_inner.SyncFolder(f)) : Refused();
    }

  private:
    bool Read() const { return !m_bCrashed; }
    bool Change();
    Status After(const char* operation, const std::string& path, Status done) {
        if (m_mode == Mode::kAfterCall && done.ok() && m_afterCall)
            m_afterCall(m_nCalls, operation, path);
        return done;
    }
    Status Dead() const { return Status::Fail("进程已停止（模拟）"); }
    Status Refused() const { return m_bCrashed ? Dead() : Status::Fail("磁盘已满（模拟）"); }

    FileOps& m_inner;
    Mode m_mode;
    int m_nFailAt;
    int m_nCalls = 0;
    bool m_bCrashed = false;
};
