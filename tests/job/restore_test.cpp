// Restoring a game folder: byte for byte as before the first run, whatever
// the runs in between did, or refused with nothing changed when someone
// else has changed the archive since.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "archive/byte_order.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/folder_snapshot.h"
#include "common/job_steps.h"
#include "common/temp_dir.h"
#include "job/font_backup.h"
#include "job/font_install.h"
#include "job/font_job.h"
#include "job/font_restore.h"
#include "job/restore_record.h"
#include "support/folders.h"

namespace fs = std::filesystem;

namespace {

// One run as the font job writes the archive: the font backed up the first
// time, then the rewrite with the record kept in step.
void RunOnce(const TempDir& game, const Bytes& newFont, const std::string& face) {
    // The ASSERT macros return from the function they stand in, so this helper has to stay void.
    CGameArchive archive;
    ASSERT_TRUE(archive.OpenIndex(game.folder() + "DATA0.TRW").ok());
    // Holds whatever font the archive has now: on a second run that is the font of the first run,
    // not the original one.
    Bytes entry;
    ASSERT_TRUE(archive.ExtractFontEntry(entry).ok());
    bool made = false;
    Status s = InstallFontEntries(game.folder(), archive, entry, {{FONT_ENTRY_INDEX, newFont}},
                                  face, SystemFileOps(), made);
    ASSERT_TRUE(s.ok()) << s.message();
}

// Size and seed of the pattern one run installs as its font.
struct FontSpec {
    std::size_t nSize;
    std::uint32_t nSeed;
};

// The size counts the pattern bytes before they are wrapped. The container's byte order has to
// match that of the archive it goes into.
Bytes Font(std::size_t size, std::uint32_t seed, bool big = false) {
    return ContainerOf(PatternBytes(size, seed),
                       big ? ArchiveByteOrder::Big() : ArchiveByteOrder::Little());
}

// One starting archive and the runs made on it, in order. The byte order applies to the original
// font, the fixture and every font installed later.
struct RestoreCase {
    const char* name;
    bool bBigEndian;
    std::function<FixtureArchive(const Bytes& font)> archive;
    std::vector<FontSpec> runs;
};

FixtureArchive Plain(const Bytes& font) {
    return SimpleArchive({1000, 60, 30}, &font);
}

// Entries stored in reverse index order with gaps and bytes no record points
// to: the insertion point falls early in the package and runs move many
// entries along.
FixtureArchive Shuffled(const Bytes& font) {
    FixtureArchive a = SimpleArchive({700, 400, 30}, &font);
    // Each package gets the reversed order, the gaps and the trailer, not only the one that holds
    // the font.
    for (FixturePackage& p : a.packages) {
        p.bReversed = true;
        p.nGap = 24;
        p.trailer = PatternBytes(37, 9);
    }
    return a;
}

}  // namespace

TEST(ExactRestore, EveryFileAsBeforeTheFirstRunAndTheBackupGone) {
    const RestoreCase cases[] = {
        {"one run", false, Plain, {{200000, 1}}},
        {"two runs with different faces", false, Plain, {{200000, 1}, {250000, 2}}},
        {"a run that grew the entry", false, Plain, {{900000, 3}}},
        {"a run that shrank the entry", false, Plain, {{1000, 4}}},
        {"big-endian, two runs", true, Plain, {{400000, 5}, {3000, 6}}},
        {"shuffled layout, three runs", false, Shuffled, {{500000, 7}, {100, 8}, {700000, 9}}},
        {"shuffled big-endian", true, Shuffled, {{64, 10}, {64, 11}}},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game;
        FixtureArchive fixture = c.archive(Font(300000, 77, c.bBigEndian));
        fixture.bBigEndian = c.bBigEndian;
        WriteFixtureArchive(fixture, game.folder());
        std::map<std::string, Bytes> before = Snapshot(game.path());
        for (std::size_t i = 0; i < c.runs.size(); ++i)
            RunOnce(game, Font(c.runs[i].nSize, c.runs[i].nSeed, c.bBigEndian),
                    "face " + std::to_string(i));
        ASSERT_NE(Snapshot(game.path()), before);
        // Read from disk, the record leaves the original index in its file;
        // a later run copied it from there into its own record.
        RestoreRecord record;
        ASSERT_TRUE(ReadRestoreRecord(game.folder(), record, SystemFileOps()).ok());
        EXPECT_TRUE(record.original.bIndexInFile);
        Bytes original(record.original.IndexLength());
        ASSERT_TRUE(
            ReadJournalIndex(record.original, record.strBytesFile, SystemFileOps(), 0, original)
                .ok());
        EXPECT_EQ(original, before.at("DATA0.TRW"));

        GameFolderState state;
        ASSERT_TRUE(DescribeGameFolder(game.folder(), state, SystemFileOps()).ok());
        EXPECT_EQ(state.state, GameFontState::kMadeByTypekiln);
        EXPECT_EQ(state.strFace, "face " + std::to_string(c.runs.size() - 1));
        EXPECT_TRUE(state.bExactRestore);
        EXPECT_GT(state.nWrittenAt, 0);

        RestoreReport report;
        Status s =
            RestoreGame(game.folder(), RestoreMode::kExact, report, nullptr, SystemFileOps());
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(Snapshot(game.path()), before);  // the backup and the lock file gone too
        ASSERT_TRUE(DescribeGameFolder(game.folder(), state, SystemFileOps()).ok());
        EXPECT_EQ(state.state, GameFontState::kOriginal);
        EXPECT_FALSE(state.bFontBackup);
    }
}

// A font-only restore must leave the backup and the record usable: after it and one more run, the
// exact restore still has to reach the bytes of the very first snapshot.
TEST(ExactRestore, AfterAFontOnlyRestoreAndAnotherRun) {
    TempDir game;
    WriteFixtureArchive(Plain(Font(300000, 77)), game.folder());
    std::map<std::string, Bytes> before = Snapshot(game.path());
    // Entry contents, kept apart from the file snapshot: the font-only restore is held to these,
    // the exact one to the files themselves.
    std::vector<Bytes> entriesBefore = ReadAllEntries(game.folder());
    RunOnce(game, Font(500000, 1), "A");
    RestoreReport report;
    ASSERT_TRUE(
        RestoreGame(game.folder(), RestoreMode::kFontOnly, report, nullptr, SystemFileOps()).ok());
    EXPECT_EQ(ReadAllEntries(game.folder()), entriesBefore);
    GameFolderState state;
    ASSERT_TRUE(DescribeGameFolder(game.folder(), state, SystemFileOps()).ok());
    EXPECT_EQ(state.state, GameFontState::kMadeByTypekiln);
    EXPECT_EQ(state.strFace, "");  // the game's own entry, written back
    EXPECT_TRUE(state.bFontBackup);
    EXPECT_TRUE(state.bExactRestore);
    RunOnce(game, Font(20000, 2), "B");
    ASSERT_TRUE(
        RestoreGame(game.folder(), RestoreMode::kExact, report, nullptr, SystemFileOps()).ok());
    EXPECT_EQ(Snapshot(game.path()), before);
}

// Each change is made after a run. The exact restore must then refuse and leave the changed files
// as they are, while the font-only restore still goes through.
TEST(ExactRestore, AnArchiveChangedSinceIsRefusedWithNothingChanged) {
    struct Change {
        const char* name;
        std::function<void(const TempDir&)> change;
    };
    const Change changes[] = {
        {"a package grew",
         [](const TempDir& g) {
             Bytes b = ReadFileBytes(g.path() / "DATA2.TRW");
             // Only the length changes; the bytes already there stay the same.
             b.push_back(1);
             WriteFileBytes(g.path() / "DATA2.TRW", b);
         }},
        {"a byte of the written font changed",
         [](const TempDir& g) {
             Bytes b = ReadFileBytes(g.path() / "DATA2.TRW");
             // Here the length stays the same, so only a check of the contents can notice. XOR
             // with 0xFF alters the byte whatever its value was.
             b[b.size() - 100] ^= 0xFF;
             WriteFileBytes(g.path() / "DATA2.TRW", b);
         }},
        {"an index record changed",
         [](const TempDir& g) {
             Bytes b = ReadFileBytes(g.path() / "DATA0.TRW");
             // 32 + 32 * 7 + 24 = 280: past the 32 bytes ahead of the records, past seven records
             // of 32 bytes, then 24 bytes into the next.
             b[32 + 32 * 7 + 24] ^= 1;  // the opaque word of entry 7
             WriteFileBytes(g.path() / "DATA0.TRW", b);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        TempDir game;
        WriteFixtureArchive(Plain(Font(300000, 77)), game.folder());
        RunOnce(game, Font(500000, 1), "A");
        c.change(game);
        // Taken after the change, since a refusal has to keep the other party's bytes and not
        // bring back ours.
        std::map<std::string, Bytes> changed = Snapshot(game.path());

        GameFolderState state;
        ASSERT_TRUE(DescribeGameFolder(game.folder(), state, SystemFileOps()).ok());
        EXPECT_EQ(state.state, GameFontState::kChangedElsewhere);
        RestoreReport report;
        Status s =
            RestoreGame(game.folder(), RestoreMode::kExact, report, nullptr, SystemFileOps());
        EXPECT_EQ(s.kind(), ErrorKind::kRefused);
        EXPECT_EQ(s.message(), RESTORE_CHANGED_MESSAGE);
        EXPECT_EQ(Snapshot(game.path()), changed);

        // The font-only restore still works, and keeps the backup.
        ASSERT_TRUE(
            RestoreGame(game.folder(), RestoreMode::kFontOnly, report, nullptr, SystemFileOps())
                .ok());
        // Unlike a successful exact restore, which takes the backup away.
        EXPECT_TRUE(BackupExists(game.folder(), SystemFileOps()));
        // A later run does not make the changed archive count as ours again.
        RunOnce(game, Font(1000, 2), "B");
        ASSERT_TRUE(DescribeGameFolder(game.folder(), state, SystemFileOps()).ok());
        EXPECT_EQ(state.state, GameFontState::kMadeByTypekiln);
        // The new run makes the font ours again, but the way back to the original bytes stays
        // lost. The exact restore therefore now reports a missing record instead of a changed
        // archive.
        EXPECT_FALSE(state.bExactRestore);
        EXPECT_EQ(RestoreGame(game.folder(), RestoreMode::kExact, report, nullptr, SystemFileOps())
                      .message(),
                  RESTORE_NO_RECORD_MESSAGE);
    }
}

TEST(ExactRestore, WithoutABackupNothingToDo) {
    TempDir game;
    WriteFixtureArchive(Plain(Font(3000, 77)), game.folder());
    // One snapshot serves both modes, as neither may leave anything behind in the folder.
    std::map<std::string, Bytes> before = Snapshot(game.path());
    for (RestoreMode mode : {RestoreMode::kExact, RestoreMode::kFontOnly}) {
        RestoreReport report;
        Status s = RestoreGame(game.folder(), mode, report, nullptr, SystemFileOps());
        EXPECT_EQ(s.kind(), ErrorKind::kNotFound);
        EXPECT_EQ(Snapshot(game.path()), before);
    }
}

TEST(RestoreRecord, EncodingRoundTripsAndDamageIsCaught) {
    RestoreRecord record;
    record.bExact = true;
    record.strFace = "楷体";
    record.nWrittenAt = 1234567;
    record.original.strIndexFile = "DATA0.TRW";
    record.original.indexImage = PatternBytes(96, 1);
    record.original.nNewIndexLength = 96;
    JournalPackage package;
    package.nPackage = 0;
    package.strFile = "DATA1.TRW";
    package.nOriginalLength = 100;
    package.nTailOffset = 80;
    package.nFinalLength = 100;
    package.extents = {{82, 10, 0}};
    record.original.packages.push_back(package);
    record.last.nIndexLength = 96;
    record.last.nIndexCrc = 7;
    record.last.packages.push_back({120, 9});
    const Bytes tail = PatternBytes(10, 2);
    Bytes bytes;
    ASSERT_TRUE(EncodeRestoreRecord(
                    record,
                    [&](const JournalPackage&, std::uint64_t offset, std::span<std::uint8_t> out) {
                        std::copy_n(tail.begin() + std::ptrdiff_t(offset - 82), out.size(),
                                    out.begin());
                        return Status::Success();
                    },
                    [&](ByteSpan data) {
                        bytes.insert(bytes.end(), data.begin(), data.end());
                        return Status::Success();
                    })
                    .ok());
    RestoreRecord back;
    ASSERT_TRUE(DecodeRestoreRecord(bytes, back).ok());
    EXPECT_EQ(back.strFace, record.strFace);
    EXPECT_EQ(back.nWrittenAt, record.nWrittenAt);
    EXPECT_EQ(back.last, record.last);
    ASSERT_EQ(back.original.packages.size(), 1u);
    const JournalExtent& extent = back.original.packages[0].extents.at(0);
    EXPECT_EQ(Bytes(bytes.begin() + std::ptrdiff_t(extent.nDataAt),
                    bytes.begin() + std::ptrdiff_t(extent.nDataAt + extent.nLength)),
              tail);
    for (std::size_t i = 0; i < bytes.size(); i += 7) {
        Bytes damaged = bytes;
        damaged[i] ^= 0x10;
        const Status s = DecodeRestoreRecord(damaged, back);
        EXPECT_EQ(s.kind(), ErrorKind::kCorrupt) << i;
        // The record, not a rewrite's journal, is named as damaged.
        EXPECT_EQ(s.message(), "备份里的恢复记录 archive.restore 已损坏") << i;
    }
    for (std::size_t cut = 0; cut < bytes.size(); cut += 11)
        EXPECT_FALSE(DecodeRestoreRecord(ByteSpan(bytes.data(), cut), back).ok()) << cut;
}

// A stop between a rewrite's commit and its record's rename: the archive is
// the new one, its record still pending beside the one of the state before.
// Inspect sees what the next writing start will see (the pending record
// taken), and restore agrees.
TEST(ExactRestore, InspectAfterAStopBetweenTheCommitAndTheRecordsRename) {
    TempDir game;
    WriteFixtureArchive(Plain(Font(300000, 77)), game.folder());
    std::map<std::string, Bytes> before = Snapshot(game.path());
    RunOnce(game, Font(500000, 1), "A");
    const fs::path record = game.path() / BACKUP_FOLDER / RESTORE_RECORD_FILE;
    const Bytes first = ReadFileBytes(record);
    RunOnce(game, Font(20000, 2), "B");
    fs::rename(record, fs::path(record.string() + PENDING_RECORD_SUFFIX));
    WriteFileBytes(record, first);
    const std::map<std::string, Bytes> stopped = Snapshot(game.path());

    GameFolderState state;
    ASSERT_TRUE(DescribeGameFolder(game.folder(), state, SystemFileOps()).ok());
    EXPECT_EQ(state.state, GameFontState::kMadeByTypekiln);
    EXPECT_EQ(state.strFace, "B");
    EXPECT_TRUE(state.bExactRestore);
    EXPECT_EQ(Snapshot(game.path()), stopped);  // inspect settles nothing

    RestoreReport report;
    Status s = RestoreGame(game.folder(), RestoreMode::kExact, report, nullptr, SystemFileOps());
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(Snapshot(game.path()), before);
}

// What a player or another program may leave in the backup folder, and what
// a stop or a lost file may take from it: no restore takes anything but the
// tool's own complete backup for the original, and none removes a file of
// the player's.
TEST(BackupFolder, ALinkInPlaceOfABackupFileIsNoBackup) {
    for (const char* name : {BACKUP_ENTRY_FILE, BACKUP_RECORD_FILE}) {
        SCOPED_TRACE(name);
        TempDir game, elsewhere;
        WriteFixtureArchive(Plain(Font(300000, 77)), game.folder());
        RunOnce(game, Font(500000, 1), "A");
        const fs::path file = game.path() / BACKUP_FOLDER / name;
        // The same bytes, reached through a link: still not a file of the game folder.
        fs::rename(file, elsewhere.path() / name);
        std::error_code ec;
        fs::create_symlink(elsewhere.path() / name, file, ec);
        if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
        const std::map<std::string, Bytes> linked = Snapshot(game.path());
        EXPECT_FALSE(BackupExists(game.folder(), SystemFileOps()));
        for (RestoreMode mode : {RestoreMode::kFontOnly, RestoreMode::kExact}) {
            RestoreReport report;
            Status s = RestoreGame(game.folder(), mode, report, nullptr, SystemFileOps());
            EXPECT_EQ(s.kind(), ErrorKind::kRefused) << s.message();
            EXPECT_EQ(Snapshot(game.path()), linked);
        }
    }
}

TEST(BackupFolder, ARestoreRemovesOnlyTheToolsOwnFiles) {
    TempDir game;
    WriteFixtureArchive(Plain(Font(300000, 77)), game.folder());
    RunOnce(game, Font(500000, 1), "A");
    const fs::path backup = game.path() / BACKUP_FOLDER;
    // Names that begin or end like the tool's own.
    const char* players[] = {"00001050.bin.bak", "00001050.record.old", "archive.restore.mine",
                             "old-00001050.bin"};
    for (const char* name : players) WriteFileBytes(backup / name, PatternBytes(100, 5));
    for (RestoreMode mode : {RestoreMode::kFontOnly, RestoreMode::kExact}) {
        RestoreReport report;
        ASSERT_TRUE(RestoreGame(game.folder(), mode, report, nullptr, SystemFileOps()).ok());
        for (const char* name : players) EXPECT_TRUE(fs::exists(backup / name)) << name;
    }
    EXPECT_FALSE(fs::exists(backup / BACKUP_ENTRY_FILE));
}

// The record lost after a run: a later run cannot know the original
// archive any more, so its record may never promise the exact restore, or
// that restore would put the first run's font back as "the original" and
// remove the backup.
TEST(BackupFolder, ARecordLostAfterARunIsNotMadeAgainAsExact) {
    TempDir game;
    WriteFixtureArchive(Plain(Font(300000, 77)), game.folder());
    const Bytes original = Font(300000, 77);
    RunOnce(game, Font(500000, 1), "A");
    fs::remove(game.path() / BACKUP_FOLDER / RESTORE_RECORD_FILE);
    RunOnce(game, Font(20000, 2), "B");
    GameFolderState state;
    ASSERT_TRUE(DescribeGameFolder(game.folder(), state, SystemFileOps()).ok());
    EXPECT_FALSE(state.bExactRestore);
    RestoreReport report;
    EXPECT_EQ(
        RestoreGame(game.folder(), RestoreMode::kExact, report, nullptr, SystemFileOps()).message(),
        RESTORE_NO_RECORD_MESSAGE);
    ASSERT_TRUE(BackupExists(game.folder(), SystemFileOps()));
    ASSERT_TRUE(
        RestoreGame(game.folder(), RestoreMode::kFontOnly, report, nullptr, SystemFileOps()).ok());
    CGameArchive archive;
    Bytes entry;
    ASSERT_TRUE(archive.OpenIndex(game.folder() + "DATA0.TRW").ok());
    ASSERT_TRUE(archive.ExtractFontEntry(entry).ok());
    EXPECT_EQ(entry, original);
}

// Losing the backup's font file and the record after a run leaves the index
// record of the original alone: not what a first backup cut short leaves
// (that one's index record is the archive's), so no run takes the font the
// archive holds now (Typekiln's) for the original.
TEST(BackupFolder, ALoneIndexRecordOfAnEarlierArchiveIsNoFirstBackupCutShort) {
    TempDir game;
    WriteFixtureArchive(Plain(Font(300000, 77)), game.folder());
    RunOnce(game, Font(500000, 1), "A");
    fs::remove(game.path() / BACKUP_FOLDER / BACKUP_ENTRY_FILE);
    fs::remove(game.path() / BACKUP_FOLDER / RESTORE_RECORD_FILE);
    const std::map<std::string, Bytes> lost = Snapshot(game.path());
    ASSERT_TRUE(NextStart(game.folder(), SystemFileOps()).ok());
    EXPECT_EQ(Snapshot(game.path()), lost);
    CGameArchive archive;
    ASSERT_TRUE(archive.OpenIndex(game.folder() + "DATA0.TRW").ok());
    Bytes entry;
    ASSERT_TRUE(archive.ExtractFontEntry(entry).ok());
    bool made = false;
    Status s = InstallFontEntries(game.folder(), archive, entry,
                                  {{FONT_ENTRY_INDEX, Font(20000, 2)}}, "B", SystemFileOps(), made);
    EXPECT_EQ(s.kind(), ErrorKind::kRefused) << s.message();
    EXPECT_EQ(Snapshot(game.path()), lost);
}
