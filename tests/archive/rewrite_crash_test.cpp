// A rewrite interrupted anywhere must leave, after the next start's recovery,
// every entry reading back either all as before or all as after, with nothing
// of the rewrite left behind. Each changing file operation k of a rewrite is
// made to fail as a full disk, to stop the process, or to stop it and lose
// everything not yet flushed; recovery itself is interrupted the same ways.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <iostream>
#include <map>

#include "archive/archive_restore.h"
#include "archive/byte_order.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "archive/rewrite_recovery.h"
#include "common/archive_fixture.h"
#include "common/memory_file_ops.h"
#include "common/replacement_folder.h"
#include "common/temp_dir.h"

namespace {
// Little-endian archives, unless a test names its own order.
constexpr ArchiveByteOrder order = ArchiveByteOrder::Little();
}  // namespace

namespace {

// Both folders end in a slash because file names are joined to them by plain concatenation. The
// work folder lies inside the game folder, so a copy of the disk brings the replacements with it.
constexpr const char* kGame = "/game/";
constexpr const char* kWork = "/game/TEMPFONT/";

// Loads the index from the disk under test and reads each entry's stored bytes through it. Failure
// at any step gives an empty list, which cannot equal the entries of a readable archive, so
// callers count an unreadable disk as corrupt.
std::vector<Bytes> EntriesOn(FileOps& ops) {
    Bytes image;
    if (!ops.ReadFile(std::string(kGame) + "DATA0.TRW", image).ok()) return {};
    CGameArchive archive;
    if (!archive.LoadIndexImage(std::string(kGame) + "DATA0.TRW", image).ok()) return {};
    // The list takes its length from the index on disk, so a comparison also notices a changed
    // number of entries.
    std::vector<Bytes> out(archive.ReadEntryCount());
    for (std::uint32_t n = 0; n < out.size(); ++n) {
        const ArchiveEntry e = archive.Entry(n);
        // ReadAt takes its length from the buffer, so the buffer must have the entry's size first.
        out[n].resize(e.m_nStoredSize);
        if (!ops.ReadAt(archive.GetPackagePath(archive.PackageOfEntry(n)), e.m_nOffset, out[n])
                 .ok())
            return {};
    }
    return out;
}

// Loads the index afresh from the given disk on each call, so no archive state passes from one run
// to the next. The empty argument stands where RewriteRecordingOriginal passes its callback. When
// committed is given, it tells whether the change had taken hold, which the status alone cannot: a
// rewrite may fail after its commit.
Status RunRewrite(FileOps& ops, bool* committed = nullptr) {
    Bytes image;
    TK_RETURN_IF_ERROR(ops.ReadFile(std::string(kGame) + "DATA0.TRW", image));
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.LoadIndexImage(std::string(kGame) + "DATA0.TRW", image));
    return RewriteFromFolder(archive, kWork, ops, {}, committed);
}

// Drops the outcome, because the sweeps judge recovery by what is on the disk and not by which way
// it went.
Status Recover(FileOps& ops) {
    RecoveryOutcome outcome;
    return RecoverInterruptedRewrite(kGame, ops, outcome);
}

// Each stop is tried with all three. The first shows a wrong order of calls; the other two show a
// step that relies on data not yet flushed.
constexpr CrashLoss kCrashLosses[] = {CrashLoss::kNothing, CrashLoss::kUnflushed,
                                      CrashLoss::kUnflushedDataOfRenames};

std::string CrashLossName(CrashLoss loss) {
    switch (loss) {
        case CrashLoss::kNothing:
            return ", stopped";
        case CrashLoss::kUnflushed:
            return ", stopped losing unflushed writes";
        case CrashLoss::kUnflushedDataOfRenames:
            return ", stopped with renames durable before their data";
    }
    // Reached only by a value outside the cases above. Without a default label a compiler can warn
    // when a new enumerator has no case.
    return "";
}

// Looks for the journal, the temporary index and the staging folder. The work folder is not asked
// about, since it was there before the rewrite began.
bool NothingLeftBehind(MemoryFileOps& disk) {
    return !disk.Exists(std::string(kGame) + JOURNAL_FILE_NAME) &&
           !disk.Exists(std::string(kGame) + "DATA0.TRW" + INDEX_TEMP_SUFFIX) &&
           !disk.HasFolder(std::string(kGame) + STAGING_FOLDER_NAME + "/");
}

// The disk here is a starting point only: each attempt runs on a copy from AfterCrash(false), so
// one failure cannot colour the next.
struct Scenario {
    const char* name;
    MemoryFileOps disk;  // the game folder before the interrupted rewrite
};

// Base archive: three packages; the font entry is a container.
MemoryFileOps BaseDisk() {
    // The fixture writer works on a real folder, so the archive is made there first and then
    // carried into memory.
    TempDir dir;
    Bytes font = ContainerOf(PatternBytes(300000, 77), order);
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &font), dir.folder());
    MemoryFileOps disk;
    // The lambda returns the map by value, so the loop holds its own copy after the loaded disk is
    // gone. Each path trades the temporary folder for the game folder: with the folder "/tmp/x/",
    // "/tmp/x/DATA0.TRW" becomes "/game/DATA0.TRW".
    for (const auto& [path, bytes] : [&] {
             MemoryFileOps loaded;
             loaded.LoadFolder(dir.folder());
             return loaded.Files();
         }())
        disk.PutFile(kGame + path.substr(dir.folder().size()), bytes);
    // The loop above brings over files only, so the work folder has to be made.
    EXPECT_TRUE(disk.MakeFolder(kWork).ok());
    return disk;
}

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> out;
    MemoryFileOps grow = BaseDisk();
    // The payload doubles from 300000 to 600000 bytes before it is wrapped as a container.
    grow.PutFile(EntryBinPath(kWork, 1050), ContainerOf(PatternBytes(600000, 5), order));
    out.push_back({"replacement that grows the entry", grow});

    MemoryFileOps shrink = BaseDisk();
    // Here the payload falls from 300000 to 1000 bytes, so the new entry needs far less room than
    // the old one.
    shrink.PutFile(EntryBinPath(kWork, 1050), ContainerOf(PatternBytes(1000, 6), order));
    out.push_back({"replacement that shrinks the entry", shrink});

    // An earlier run put the font after its package; now an entry before it
    // changes, so the font is staged and moved along.
    MemoryFileOps moved = BaseDisk();
    moved.PutFile(EntryBinPath(kWork, 1050), ContainerOf(PatternBytes(200000, 7), order));
    EXPECT_TRUE(RunRewrite(moved).ok());
    // The first run's replacement has to go, or the second rewrite would take the font from it
    // again instead of moving along what the first run wrote.
    EXPECT_TRUE(moved.Remove(EntryBinPath(kWork, 1050)).ok());
    moved.PutFile(EntryBinPath(kWork, 1049), PatternBytes(3000, 8));
    out.push_back({"replacement after an earlier run moved entries", moved.AfterCrash(false)});
    return out;
}

// Counts over the whole sweep. Check adds one scenario per call, while a disk-full attempt can add
// to the corrupt count twice: once for what the rewrite left and once after recovery.
struct Tally {
    int nScenarios = 0;
    int nCorrupt = 0;
};

// Runs recovery on the given disk, which changes it, and then reads the entries back. A caller
// that still needs the interrupted state must copy it first. A failure is recorded without ending
// the test, so the sweep goes on and its totals are complete.
void Check(MemoryFileOps& disk, const std::vector<Bytes>& before, const std::vector<Bytes>& after,
           const std::string& what, Tally& tally) {
    ++tally.nScenarios;
    Status recovered = Recover(disk);
    std::vector<Bytes> now = EntriesOn(disk);
    // A success reported by recovery is not enough: the entries must match one side as a whole,
    // and the rewrite's own files must be gone.
    bool intact = recovered.ok() && (now == before || now == after) && NothingLeftBehind(disk);
    if (!intact) {
        ++tally.nCorrupt;
        ADD_FAILURE() << what << (recovered.ok() ? "" : ": " + recovered.message());
    }
}

}  // namespace

// An undisturbed run gives the expected result and the number of changing calls. The rewrite is
// then repeated from the same start once for each call and each kind of fault, so call k is the
// same operation every time.
TEST(RewriteCrashSweep, EveryInterruptionLeavesBeforeOrAfter) {
    Tally tally;
    for (Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        std::vector<Bytes> before = EntriesOn(scenario.disk);
        MemoryFileOps clean = scenario.disk.AfterCrash(false);
        // In mode kNone no call is made to fail; the wrapper only counts.
        FaultyFileOps counter(clean, FaultyFileOps::Mode::kNone, 0);
        ASSERT_TRUE(RunRewrite(counter).ok());
        std::vector<Bytes> after = EntriesOn(clean);
        // If both sides were equal, no mixed state could be told from a whole one and the sweep
        // would prove nothing.
        ASSERT_NE(before, after);
        int calls = counter.ChangingCalls();

        // Calls are numbered from one, and the last is included because the closing steps can be
        // interrupted too.
        for (int k = 1; k <= calls; ++k) {
            std::string at = std::string(scenario.name) + ", call " + std::to_string(k);
            {
                MemoryFileOps disk = scenario.disk.AfterCrash(false);
                FaultyFileOps faulty(disk, FaultyFileOps::Mode::kDiskFull, k);
                bool committed = false;
                Status s = RunRewrite(faulty, &committed);
                // Read before recovery runs, to see what the rewrite itself left after its error.
                std::vector<Bytes> now = EntriesOn(disk);
                // A failure before the commit is rolled back at once; success,
                // or a failure told after the commit, means the change is whole.
                if (committed ? now != after : now != before || s.ok()) {
                    // Reached in two cases: the rewrite committed but the entries are not the new
                    // ones, or it did not commit and either the entries changed or it still
                    // reported success.
                    ++tally.nCorrupt;
                    ADD_FAILURE() << at << ": disk full left a mixed state ("
                                  << (s.ok() ? "reported success" : s.message()) << ")";
                }
                // A failed rewrite must also leave a folder that the next start can deal with.
                Check(disk, before, after, at + ", disk full", tally);
            }
            for (CrashLoss lose : kCrashLosses) {
                MemoryFileOps disk = scenario.disk.AfterCrash(false);
                FaultyFileOps faulty(disk, FaultyFileOps::Mode::kCrash, k);
                (void)RunRewrite(faulty);  // stopped part-way on purpose
                // Turns the stopped disk into what a restart would find. The loss is applied here
                // and not in the faulty wrapper, so the same stop can be tried with each kind.
                MemoryFileOps crashed = disk.AfterCrash(lose);
                std::string how = CrashLossName(lose);
                // Recovery interrupted too, at each of its own changing calls.
                MemoryFileOps probe = crashed.AfterCrash(false);
                FaultyFileOps recoveryCounter(probe, FaultyFileOps::Mode::kNone, 0);
                (void)Recover(recoveryCounter);  // only counts its changing calls
                // When recovery has nothing to change the count is zero and this loop is skipped;
                // the plain check below still runs.
                for (int j = 1; j <= recoveryCounter.ChangingCalls(); ++j) {
                    MemoryFileOps again = crashed.AfterCrash(false);
                    FaultyFileOps faultyRecovery(again, FaultyFileOps::Mode::kCrash, j);
                    (void)Recover(faultyRecovery);  // stopped part-way on purpose
                    // The second stop loses data in the same way as the first, and Check then runs
                    // recovery once more, this time to its end.
                    MemoryFileOps afterSecondCrash = again.AfterCrash(lose);
                    Check(afterSecondCrash, before, after,
                          at + how + ", recovery stopped at " + std::to_string(j), tally);
                }
                // This must come after the loop, because Check recovers the disk in place and the
                // loop copies its unrecovered state.
                Check(crashed, before, after, at + how, tally);
            }
        }
    }
    std::cout << "crash sweep: " << tally.nScenarios << " scenarios, " << tally.nCorrupt
              << " corrupt states\n";
    RecordProperty("scenarios", tally.nScenarios);
    EXPECT_EQ(tally.nCorrupt, 0);
    // Guards against a sweep that hardly ran: with no calls counted there would be no corrupt
    // states either, and the test would pass.
    EXPECT_GT(tally.nScenarios, 100);
}

// The same stops as real process exits on the real file system.
// Needs fork(); the in-memory sweep above covers every call on Windows too.
#ifndef _WIN32
TEST(RewriteCrashSweep, ProcessStoppedAtEachCallOnDisk) {
    TempDir base;
    Bytes font = ContainerOf(PatternBytes(300000, 77), order);
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &font), base.folder());
    std::filesystem::create_directory(base.path() / "TEMPFONT");
    WriteFileBytes(EntryBinPath(base.folder() + "TEMPFONT/", 1050),
                   ContainerOf(PatternBytes(600000, 5), order));
    std::vector<Bytes> before = ReadAllEntries(base.folder());

    // Copies the work folder along with the archive, so every run has its own replacements and the
    // base stays untouched.
    auto copyGame = [&](const TempDir& to) {
        std::filesystem::copy(base.path(), to.path(), std::filesystem::copy_options::recursive);
    };
    TempDir finished;
    copyGame(finished);
    CGameArchive archive;
    ASSERT_TRUE(archive.OpenIndex(finished.folder() + "DATA0.TRW").ok());
    FaultyFileOps counter(SystemFileOps(), FaultyFileOps::Mode::kNone, 0);
    ASSERT_TRUE(RewriteFromFolder(archive, finished.folder() + "TEMPFONT/", counter).ok());
    std::vector<Bytes> after = ReadAllEntries(finished.folder());

    int corrupt = 0;
    for (int k = 1; k <= counter.ChangingCalls(); ++k) {
        TempDir game;
        copyGame(game);
        // The child has its own copy of memory but shares the file system, so the parent sees only
        // what the child wrote to disk.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child may leave only through an exit that skips destructors. Returning would carry
        // on with the tests in a second process and run the TempDir destructors there as well.
        if (child == 0) {
            CGameArchive a;
            // Codes 4 and 3 mark a child that never got to its stop. The parent accepts only 0, so
            // neither passes for a real one.
            if (!a.OpenIndex(game.folder() + "DATA0.TRW").ok()) _exit(4);
            FaultyFileOps stopper(SystemFileOps(), FaultyFileOps::Mode::kExitProcess, k);
            (void)RewriteFromFolder(a, game.folder() + "TEMPFONT/", stopper);
            _exit(3);  // never reached: the stop comes first
        }
        int status = 0;
        // The child must be gone before recovery starts, or two processes would work on the same
        // folder.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k;
        RecoveryOutcome outcome;
        ASSERT_TRUE(RecoverInterruptedRewrite(game.folder(), SystemFileOps(), outcome).ok()) << k;
        std::vector<Bytes> now = ReadAllEntries(game.folder());
        if (now != before && now != after) {
            ++corrupt;
            ADD_FAILURE() << "stopped at call " << k;
        }
        EXPECT_FALSE(std::filesystem::exists(game.path() / JOURNAL_FILE_NAME)) << k;
        EXPECT_FALSE(std::filesystem::exists(game.path() / STAGING_FOLDER_NAME)) << k;
    }
    std::cout << "process stops on disk: " << counter.ChangingCalls() << " scenarios, " << corrupt
              << " corrupt states\n";
}
#endif

namespace {

// The archive's own files, byte for byte: what a byte-exact restore promises.
std::map<std::string, Bytes> ArchiveFiles(const MemoryFileOps& disk) {
    // Keeps paths that begin with "/game/DATA", have no further slash and are 15 characters long:
    // 6 for the folder and 9 for a name such as "DATA0.TRW". A temporary index with its suffix is
    // too long and stays out.
    std::map<std::string, Bytes> out;
    for (const auto& [path, bytes] : disk.Files())
        if (path.rfind(std::string(kGame) + "DATA", 0) == 0 &&
            path.find('/', std::string(kGame).size()) == std::string::npos &&
            path.size() == std::string(kGame).size() + 9)
            out[path] = bytes;
    return out;
}

constexpr const char* kRecordFile = "/game/TypekilnBackup/original";

// Runs a rewrite and takes, before it changes anything, what puts the
// archive back as it was (the way the restore record keeps it), kept in
// kRecordFile on the same disk.
RewriteJournal RewriteRecordingOriginal(MemoryFileOps& disk) {
    RewriteJournal original;
    original.strIndexFile = "DATA0.TRW";
    Bytes image;
    EXPECT_TRUE(disk.ReadFile(std::string(kGame) + "DATA0.TRW", image).ok());
    CGameArchive archive;
    EXPECT_TRUE(archive.LoadIndexImage(std::string(kGame) + "DATA0.TRW", image).ok());
    Bytes encoded;
    Status s = RewriteFromFolder(
        archive, kWork, disk, [&](ByteSpan index, const std::vector<PackageChange>& changes) {
            // The span does not own its bytes, so they are copied for use after the callback
            // returns.
            original.indexImage = Bytes(index.begin(), index.end());
            // The restore ends with the index it started from, so old and new length are the same.
            original.nNewIndexLength = index.size();
            for (const PackageChange& c : changes) {
                JournalPackage p;
                p.nPackage = c.nPackage;
                p.strFile = c.strPath.substr(std::string(kGame).size());
                p.nOriginalLength = c.nLength;
                p.nTailOffset = c.nFirstChanged;
                p.nFinalLength = c.nLength;
                p.extents = c.nonZero;
                original.packages.push_back(std::move(p));
            }
            // Encoding has to happen inside the callback, while the packages still hold their old
            // bytes. After the rewrite the same reads would return the new ones.
            encoded = EncodeJournalToBytes(
                original,
                [&](const JournalPackage& p, std::uint64_t offset, std::span<std::uint8_t> out) {
                    return disk.ReadAt(std::string(kGame) + p.strFile, offset, out);
                });
            // Encoding reports failure by an empty result, which is turned into a status here for
            // the rewrite to see.
            return encoded.empty() ? Status::Fail("encoding failed") : Status::Success();
        });
    EXPECT_TRUE(s.ok()) << s.message();
    disk.PutFile(kRecordFile, encoded);
    // Read back from the file, so the caller works with what was stored and not with the struct
    // filled in by hand.
    EXPECT_TRUE(DecodeJournalFile(kRecordFile, disk, original).ok());
    return original;
}

}  // namespace

// The byte-exact restore goes through the same journal: stopped anywhere,
// the next start leaves the archive files exactly as before the restore or
// exactly as the original.
TEST(RewriteCrashSweep, TheRestoreRewriteLeavesBeforeOrAfterByteForByte) {
    int scenarios = 0;
    int corrupt = 0;
    for (bool grow : {true, false}) {
        MemoryFileOps original = BaseDisk();
        original.PutFile(EntryBinPath(kWork, 1050),
                         ContainerOf(PatternBytes(grow ? 600000 : 1000, 5)));
        MemoryFileOps written = original.AfterCrash(false);
        RewriteJournal record = RewriteRecordingOriginal(written);
        // The names follow the restore and not the rewrite: before is the rewritten archive, and
        // after is the archive as it first was.
        std::map<std::string, Bytes> before = ArchiveFiles(written);
        std::map<std::string, Bytes> after = ArchiveFiles(original);
        ASSERT_NE(before, after);
        {
            MemoryFileOps disk = written.AfterCrash(false);
            // An uninterrupted restore has to be byte-exact first; otherwise after would be a
            // state that no stopped run could reach.
            ASSERT_TRUE(RewriteArchiveTo(kGame, record, kRecordFile, disk).ok());
            ASSERT_EQ(ArchiveFiles(disk), after);
        }
        MemoryFileOps probe = written.AfterCrash(false);
        FaultyFileOps counter(probe, FaultyFileOps::Mode::kNone, 0);
        ASSERT_TRUE(RewriteArchiveTo(kGame, record, kRecordFile, counter).ok());
        for (int k = 1; k <= counter.ChangingCalls(); ++k) {
            // Recovers, cuts, and compares whole files where the first sweep compared entries, so
            // a wrong length or stray bytes between entries count too.
            auto check = [&](MemoryFileOps& disk, const std::string& how) {
                ++scenarios;
                Status recovered = Recover(disk);
                // What the next restore does first.
                if (recovered.ok())
                    recovered = CutZeroTailsAfterRestore(kGame, record, kRecordFile, disk);
                std::map<std::string, Bytes> now = ArchiveFiles(disk);
                if (!recovered.ok() || (now != before && now != after) ||
                    !NothingLeftBehind(disk)) {
                    ++corrupt;
                    ADD_FAILURE() << (grow ? "grown" : "shrunk") << ", call " << k << how;
                }
            };
            {
                MemoryFileOps disk = written.AfterCrash(false);
                FaultyFileOps faulty(disk, FaultyFileOps::Mode::kDiskFull, k);
                Status s = RewriteArchiveTo(kGame, record, kRecordFile, faulty);
                bool whole = ArchiveFiles(disk) == (s.ok() ? after : before);
                // A failed restore that does not match the old files may have passed its commit.
                // The cut is tried on a copy, so the disk given to check below is still as the
                // failure left it.
                if (!whole && !s.ok()) {
                    // Failed past the commit, in the cut: the next restore cuts.
                    MemoryFileOps next = disk.AfterCrash(false);
                    whole = CutZeroTailsAfterRestore(kGame, record, kRecordFile, next).ok() &&
                            ArchiveFiles(next) == after;
                }
                if (!whole) {
                    ++corrupt;
                    ADD_FAILURE() << "disk full at call " << k << " left a mixed state";
                }
                check(disk, ", disk full");
            }
            for (CrashLoss lose : kCrashLosses) {
                MemoryFileOps disk = written.AfterCrash(false);
                FaultyFileOps faulty(disk, FaultyFileOps::Mode::kCrash, k);
                (void)RewriteArchiveTo(kGame, record, kRecordFile,
                                       faulty);  // stopped part-way on purpose
                MemoryFileOps crashed = disk.AfterCrash(lose);
                check(crashed, CrashLossName(lose));
            }
        }
    }
    std::cout << "restore crash sweep: " << scenarios << " scenarios, " << corrupt
              << " corrupt states\n";
    EXPECT_EQ(corrupt, 0);
    // As in the first sweep, too few scenarios would mean that the calls were not really covered.
    EXPECT_GT(scenarios, 20);
}
