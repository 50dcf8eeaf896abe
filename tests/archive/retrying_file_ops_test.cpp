// A file of the tool's own that someone holds for a moment is waited for,
// within about two seconds; the game's archive files never are.
#include "archive/retrying_file_ops.h"

#include <gtest/gtest.h>

#include <set>

#include "common/memory_file_ops.h"
#include "support/sys_status.h"

namespace {

using std::chrono::milliseconds;

// Time passes only when the code under test sleeps.
class FakeClock final : public RetryClock {
  public:
    milliseconds Now() override { return m_now; }
    // The pause is added in full, so from a start at zero m_now is the sum of the pauses taken.
    void Sleep(milliseconds pause) override { m_now += pause; }
    milliseconds m_now{0};
};

// Every call on `m_strHeld` fails as a scanner's open would make it fail
// until the clock reaches `m_busyUntil`.
class HeldFileOps final : public FileOps {
  public:
    // Keeps references, so the inner operations and the clock must outlive this object.
    HeldFileOps(FileOps& inner, RetryClock& clock) : m_inner(inner), m_clock(clock) {}

    std::string m_strHeld;
    milliseconds m_busyUntil{0};
    ErrorKind m_kind = ErrorKind::kInUse;
    // Counts questions to Held, whether the path is held or not. Calls that pass straight through,
    // such as Exists, are not counted, and one Rename can count twice.
    int m_nCalls = 0;

    Status ReadFile(const std::string& p, Bytes& out) override {
        return Held(p) ? Busy(p) : m_inner.ReadFile(p, out);
    }
    Status ReadAt(const std::string& p, std::uint64_t o, std::span<std::uint8_t> out) override {
        return Held(p) ? Busy(p) : m_inner.ReadAt(p, o, out);
    }
    Status FileSize(const std::string& p, std::uint64_t& s) override {
        return Held(p) ? Busy(p) : m_inner.FileSize(p, s);
    }
    bool Exists(const std::string& p) override { return m_inner.Exists(p); }
    Status ListFolder(const std::string& f, std::vector<FolderItem>& i) override {
        return m_inner.ListFolder(f, i);
    }
    Status FreeSpace(const std::string& f, std::uint64_t& b) override {
        return m_inner.FreeSpace(f, b);
    }
    bool IsLink(const std::string& p) override { return m_inner.IsLink(p); }
    Status CopyOwnerAndMode(const std::string& f, const std::string& t) override {
        return m_inner.CopyOwnerAndMode(f, t);
    }
    Status WriteFile(const std::string& p, ByteSpan d) override {
        return Held(p) ? Busy(p) : m_inner.WriteFile(p, d);
    }
    Status WriteAt(const std::string& p, std::uint64_t o, ByteSpan d) override {
        return Held(p) ? Busy(p) : m_inner.WriteAt(p, o, d);
    }
    Status Truncate(const std::string& p, std::uint64_t l) override {
        return Held(p) ? Busy(p) : m_inner.Truncate(p, l);
    }
    Status SyncFile(const std::string& p) override {
        return Held(p) ? Busy(p) : m_inner.SyncFile(p);
    }
    Status Rename(const std::string& f, const std::string& t) override {
        // Either name being held fails the rename, but the failure names the source even when the
        // target is the one held.
        return Held(f) || Held(t) ? Busy(f) : m_inner.Rename(f, t);
    }
    Status Remove(const std::string& p) override { return Held(p) ? Busy(p) : m_inner.Remove(p); }
    Status MakeFolder(const std::string& p) override { return m_inner.MakeFolder(p); }
    Status RemoveEmptyFolder(const std::string& p) override {
        return Held(p) ? Busy(p) : m_inner.RemoveEmptyFolder(p);
    }
    Status SyncFolder(const std::string& f) override { return m_inner.SyncFolder(f); }

  private:
    bool Held(const std::string& p) {
        ++m_nCalls;
        // The path must match exactly, and the hold ends at m_busyUntil itself: held until 200, a
        // call at 200 goes through.
        return p == m_strHeld && m_clock.Now() < m_busyUntil;
    }
    Status Busy(const std::string& p) const {
        // The failure is built from a system error through StatusOf rather than from m_kind
        // directly, and the tests check that the same kind comes out.
        SysError error = m_kind == ErrorKind::kInUse ? SysError::kInUse : SysError::kDenied;
        return StatusOf(SysResult::Fail(error, "held"), "无法删除文件", p);
    }
    FileOps& m_inner;
    RetryClock& m_clock;
};

const std::string kGame = "/游戏 文件夹/";

// One hold, counted from clock zero when the first try is made, and what Remove should make of it.
// nRetries leaves out that first try.
struct Case {
    const char* name;
    std::string strPath;  // the file held
    ErrorKind kind;       // how its holder makes calls fail
    milliseconds busyFor;
    bool bSucceeds;
    int nRetries;
};

}  // namespace

TEST(RetryingFileOps, WaitsOutABriefHolderOfItsOwnFilesButNotOfTheArchive) {
    const std::string backup = kGame + "TypekilnBackup/00001050.bin";
    const std::string temp = kGame + "TEMPFONT/00001050.bin";
    const std::string journal = kGame + "typekiln-journal.bin";
    const std::string package = kGame + "DATA2.TRW";
    // Lower case, so the archive rule has to hold whatever the case of the name.
    const std::string index = kGame + "data0.trw";
    // Pauses of 50, 100, 200, 400 and 800 ms: tried at 0, 50, 150, 350, 750
    // and 1550 ms; a pause of 1600 ms more would end past the two seconds.
    const Case cases[] = {
        {"own file busy 0.2 s", backup, ErrorKind::kInUse, milliseconds(200), true, 3},
        {"own file denied 0.2 s", temp, ErrorKind::kDenied, milliseconds(200), true, 3},
        {"journal busy 1.5 s", journal, ErrorKind::kInUse, milliseconds(1500), true, 5},
        {"own file busy 5 s", backup, ErrorKind::kInUse, milliseconds(5000), false, 5},
        {"own file denied for good", temp, ErrorKind::kDenied, milliseconds(1000000), false, 5},
        {"package busy 0.2 s", package, ErrorKind::kInUse, milliseconds(200), false, 0},
        {"index denied 0.2 s", index, ErrorKind::kDenied, milliseconds(200), false, 0},
    };
    // A hold of 200 ms fails the tries at 0, 50 and 150 and lets the one at 350 through, which is
    // three retries. One of 1500 ms is outlasted by the last try at 1550, the fifth retry. One of
    // 5000 ms uses up all five and fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Disk, clock and wrappers are new for each case, since time, retries and call counts add
        // up over their lifetime.
        MemoryFileOps disk;
        disk.PutFile(c.strPath, Bytes(10, 7));
        FakeClock clock;
        HeldFileOps held(disk, clock);
        held.m_strHeld = c.strPath;
        held.m_busyUntil = c.busyFor;
        held.m_kind = c.kind;
        RetryingFileOps ops(held, clock);

        // Remove asks Held once a try, so the calls counted below are the retries plus the first
        // try.
        Status removed = ops.Remove(c.strPath);
        EXPECT_EQ(removed.ok(), c.bSucceeds) << removed.message();
        EXPECT_EQ(ops.Retries(), c.nRetries);
        EXPECT_EQ(held.m_nCalls, c.nRetries + 1);
        EXPECT_LE(clock.m_now, RETRY_BOUND) << "the pauses stay within the bound";
        EXPECT_EQ(disk.Exists(c.strPath), !c.bSucceeds) << "nothing else happened to it";
        if (!removed.ok()) {
            // The last failure as it was, naming the file as the caller gave it.
            EXPECT_EQ(removed.kind(), c.kind);
            EXPECT_NE(removed.message().find(c.strPath), std::string::npos) << removed.message();
        }
    }
}

TEST(RetryingFileOps, ARenameOntoTheIndexIsTheArchivesAndOtherFailuresAreToldAtOnce) {
    MemoryFileOps disk;
    const std::string temp = kGame + "DATA0.TRW.typekiln-new";
    disk.PutFile(temp, Bytes(4, 1));
    FakeClock clock;
    HeldFileOps held(disk, clock);
    held.m_strHeld = kGame + "DATA0.TRW";
    // Waiting would have worked here: tries at 0 and 50 would fail and the one at 150 succeed.
    // That no time passes shows the target name is enough to rule out retries, although the source
    // is the tool's own file.
    held.m_busyUntil = milliseconds(100);
    RetryingFileOps ops(held, clock);
    EXPECT_EQ(ops.Rename(temp, kGame + "DATA0.TRW").kind(), ErrorKind::kInUse);
    EXPECT_EQ(ops.Retries(), 0);
    EXPECT_EQ(clock.m_now, milliseconds(0));

    // A missing file or a full disk does not pass with time.
    Bytes out;
    // This path is not the held one, so the failure comes from the disk itself.
    EXPECT_FALSE(ops.ReadFile(kGame + "TEMPFONT/missing.bin", out).ok());
    EXPECT_EQ(ops.Retries(), 0);
    EXPECT_EQ(clock.m_now, milliseconds(0));
}

TEST(RetryingFileOps, KnowsTheArchiveFilesByName) {
    // Upper or lower case, either separator and more than one digit are accepted.
    for (const char* name : {"DATA0.TRW", "g/data7.trw", "C:\\Game\\Data12.Trw"})
        EXPECT_TRUE(IsGameArchiveFile(name)) << name;
    // Near misses: something after .TRW, another name, no digit, and a letter in its place.
    for (const char* name :
         {"DATA0.TRW.typekiln-new", "TypekilnBackup/archive.restore", "DATA.TRW", "g/DATAX.TRW"})
        EXPECT_FALSE(IsGameArchiveFile(name)) << name;
}
