// A game folder over the game's life after Typekiln wrote its font: the
// game's own file check puts the original files back, an update changes
// other entries, an update brings a new font entry (another game's archive
// copied over), an update changes the font entry only. After each, every
// writing and reading command says what it sees, and no version's font is
// lost: each is in the archive, in the backup or in the older version's
// backup kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/folder_snapshot.h"
#include "common/job_steps.h"
#include "common/memory_file_ops.h"
#include "common/temp_dir.h"
#include "job/font_backup.h"
#include "job/font_install.h"
#include "job/font_job.h"
#include "job/font_restore.h"
#include "job/restore_record.h"
#include "support/folders.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, Bytes>;

// The archive's files only (DATA*.TRW), as the game sees its data.
Files ArchiveFiles(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("DATA", 0) == 0)
            files[name] = ReadFileBytes(entry);
    }
    return files;
}

void PutArchiveFiles(const fs::path& folder, const Files& files) {
    for (const auto& [name, bytes] : files) WriteFileBytes(folder / name, bytes);
}

Bytes FontEntryOf(const std::string& game) {
    CGameArchive archive;
    Bytes entry;
    EXPECT_TRUE(archive.OpenIndex(IndexPathOf(game)).ok());
    EXPECT_TRUE(archive.ExtractFontEntry(entry).ok());
    return entry;
}

// Two independent games: their own entries, layout and font.
const Bytes kFontA = SweepFont(300000, 77);
const Bytes kFontB = SweepFont(320000, 88);
const Bytes kFontA2 = SweepFont(310000, 99);  // version 2 of game A's font
const Bytes kTypekiln1 = SweepFont(200000, 1);
const Bytes kTypekiln2 = SweepFont(250000, 2);

FixtureArchive GameB() {
    FixtureArchive b = SimpleArchive({1100, 45, 20}, &kFontB);
    for (FixturePackage& p : b.packages) p.trailer = PatternBytes(53, 4);
    return b;
}

enum class Event { kFileCheck, kOtherEntries, kNewFontEntry, kFontEntryOnly };

struct Life {
    const char* name;
    Event event;
    // The game's own font after the event, and whether the backup still holds it.
    const Bytes* gameFont;
    bool bSameVersion;
};

const Life kLives[] = {
    {"the file check put the originals back", Event::kFileCheck, &kFontA, true},
    {"an update changed other entries", Event::kOtherEntries, &kFontA, true},
    {"an update brought a new font entry", Event::kNewFontEntry, &kFontB, false},
    {"an update changed the font entry only", Event::kFontEntryOnly, &kFontA2, false},
};

// Game A, a Typekiln font written, then the event.
struct Folder {
    TempDir dir;
    std::string g = dir.folder();
    Files original;     // game A as shipped
    Files afterUpdate;  // the archive's files once the event is over

    explicit Folder(Event event) {
        WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &kFontA), g);
        original = ArchiveFiles(dir.path());
        EXPECT_TRUE(GenerateFileSteps(g, SystemFileOps(), kTypekiln1, "T1").ok());
        switch (event) {
            case Event::kFileCheck:
                PutArchiveFiles(dir.path(), original);
                break;
            case Event::kOtherEntries: {
                Bytes b = ReadFileBytes(dir.path() / "DATA2.TRW");
                b.insert(b.end(), 4096, 0x5A);
                WriteFileBytes(dir.path() / "DATA2.TRW", b);
                Bytes index = ReadFileBytes(dir.path() / "DATA0.TRW");
                index[32 + 32 * 7 + 24] ^= 1;  // the opaque word of entry 7
                WriteFileBytes(dir.path() / "DATA0.TRW", index);
                break;
            }
            case Event::kNewFontEntry: {
                TempDir b;
                WriteFixtureArchive(GameB(), b.folder());
                PutArchiveFiles(dir.path(), ArchiveFiles(b.path()));
                break;
            }
            case Event::kFontEntryOnly: {
                // The game's patcher rewrites the entry, knowing nothing of Typekiln.
                CGameArchive archive;
                EXPECT_TRUE(archive.OpenIndex(IndexPathOf(g)).ok());
                EXPECT_TRUE(archive.RewriteArchive({{FONT_ENTRY_INDEX, kFontA2}}).ok());
                break;
            }
        }
        afterUpdate = ArchiveFiles(dir.path());
    }

    Bytes Backup() const { return ReadFileBytes(dir.path() / BACKUP_FOLDER / BACKUP_ENTRY_FILE); }
    fs::path Aside(const Bytes& font) const {
        return dir.path() / BACKUP_FOLDER / (OlderBackupStem(font) + ".bin");
    }
    GameFolderState State() const {
        GameFolderState state;
        EXPECT_TRUE(DescribeGameFolder(g, state, SystemFileOps()).ok());
        return state;
    }
};

}  // namespace

TEST(GameUpdate, InspectSaysWhatItSees) {
    const GameFontState expected[] = {GameFontState::kOriginal, GameFontState::kChangedElsewhere,
                                      GameFontState::kGameUpdatedFont,
                                      GameFontState::kGameUpdatedFont};
    for (std::size_t i = 0; i < std::size(kLives); ++i) {
        SCOPED_TRACE(kLives[i].name);
        Folder folder(kLives[i].event);
        Files before = Snapshot(folder.dir.path());
        GameFolderState state = folder.State();
        EXPECT_EQ(state.state, expected[i]);
        EXPECT_TRUE(state.bFontBackup);
        // Only the file check's archive is the one the record can put back.
        EXPECT_EQ(state.bExactRestore, kLives[i].event == Event::kFileCheck);
        const std::string text = GameFolderStateText(state);
        if (kLives[i].event == Event::kFileCheck) {
            EXPECT_NE(text.find("原样"), std::string::npos) << text;
        }
        if (!kLives[i].bSameVersion) {
            EXPECT_EQ(text.rfind("游戏更新了字库", 0), 0u) << text;
        }
        EXPECT_EQ(Snapshot(folder.dir.path()), before);
    }
}

TEST(GameUpdate, GenerateKeepsANewOriginalBeforeWritingAndRestoreGivesThisVersionBack) {
    for (const Life& life : kLives) {
        SCOPED_TRACE(life.name);
        Folder folder(life.event);
        bool newOriginal = false;
        Status s = GenerateFileSteps(folder.g, SystemFileOps(), kTypekiln2, "T2", &newOriginal);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(newOriginal, !life.bSameVersion);
        EXPECT_EQ(FontEntryOf(folder.g), kTypekiln2);
        // The backup is this version's font; an older version's stays aside.
        EXPECT_EQ(folder.Backup(), *life.gameFont);
        EXPECT_EQ(fs::exists(folder.Aside(kFontA)), !life.bSameVersion);
        if (!life.bSameVersion) {
            EXPECT_EQ(ReadFileBytes(folder.Aside(kFontA)), kFontA);
        }

        GameFolderState state = folder.State();
        EXPECT_EQ(state.state, GameFontState::kMadeByTypekiln);
        EXPECT_EQ(state.strFace, "T2");
        RestoreReport report;
        s = RestoreGame(folder.g, RestoreMode::kExact, report, nullptr, SystemFileOps());
        if (life.event == Event::kOtherEntries) {
            // The record no longer knows the bytes the update left: only the font comes back.
            EXPECT_EQ(s.message(), RESTORE_NO_RECORD_MESSAGE);
            s = RestoreGame(folder.g, RestoreMode::kFontOnly, report, nullptr, SystemFileOps());
            ASSERT_TRUE(s.ok()) << s.message();
            EXPECT_EQ(FontEntryOf(folder.g), kFontA);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message();
        // Byte for byte the archive this version of the game had.
        EXPECT_EQ(ArchiveFiles(folder.dir.path()), folder.afterUpdate);
        EXPECT_FALSE(BackupExists(folder.g, SystemFileOps()));
        if (!life.bSameVersion) {
            EXPECT_EQ(ReadFileBytes(folder.Aside(kFontA)), kFontA);
        }
    }
}

TEST(GameUpdate, RestoreNeverWritesAnotherVersionsFont) {
    for (const Life& life : kLives) {
        for (RestoreMode mode : {RestoreMode::kExact, RestoreMode::kFontOnly}) {
            SCOPED_TRACE(std::string(life.name) +
                         (mode == RestoreMode::kExact ? ", restore" : ", restore --font-only"));
            Folder folder(life.event);
            Files before = Snapshot(folder.dir.path());
            RestoreReport report;
            Status s = RestoreGame(folder.g, mode, report, nullptr, SystemFileOps());
            if (!life.bSameVersion) {
                EXPECT_EQ(s.kind(), ErrorKind::kRefused);
                EXPECT_EQ(s.message(), RESTORE_OTHER_VERSION_MESSAGE);
                EXPECT_EQ(Snapshot(folder.dir.path()), before);
                continue;
            }
            if (life.event == Event::kOtherEntries && mode == RestoreMode::kExact) {
                EXPECT_EQ(s.message(), RESTORE_CHANGED_MESSAGE);
                EXPECT_EQ(Snapshot(folder.dir.path()), before);
                continue;
            }
            ASSERT_TRUE(s.ok()) << s.message();
            EXPECT_EQ(FontEntryOf(folder.g), kFontA);
            if (life.event == Event::kFileCheck) {
                EXPECT_EQ(ArchiveFiles(folder.dir.path()), folder.original);
                // The start finds the originals back and only removes the backup.
                EXPECT_TRUE(report.bWasAlreadyOriginal);
                EXPECT_FALSE(BackupExists(folder.g, SystemFileOps()));
            }
        }
    }
}

// After a new original was kept, the game's later updates and runs go on
// from there: a second update keeps the second older version aside too.
TEST(GameUpdate, EachVersionsFontIsKeptOverTwoUpdates) {
    Folder folder(Event::kFontEntryOnly);
    ASSERT_TRUE(GenerateFileSteps(folder.g, SystemFileOps(), kTypekiln2, "T2").ok());
    TempDir b;
    WriteFixtureArchive(GameB(), b.folder());
    PutArchiveFiles(folder.dir.path(), ArchiveFiles(b.path()));
    EXPECT_EQ(folder.State().state, GameFontState::kGameUpdatedFont);
    ASSERT_TRUE(GenerateFileSteps(folder.g, SystemFileOps(), kTypekiln1, "T1").ok());
    EXPECT_EQ(folder.Backup(), kFontB);
    EXPECT_EQ(ReadFileBytes(folder.Aside(kFontA)), kFontA);
    EXPECT_EQ(ReadFileBytes(folder.Aside(kFontA2)), kFontA2);
    RestoreReport report;
    ASSERT_TRUE(RestoreGame(folder.g, RestoreMode::kExact, report, nullptr, SystemFileOps()).ok());
    EXPECT_EQ(ArchiveFiles(folder.dir.path()), ArchiveFiles(b.path()));
    // The older versions' backups are the player's to keep: the restore leaves them.
    EXPECT_TRUE(fs::exists(folder.Aside(kFontA)));
    EXPECT_TRUE(fs::exists(folder.Aside(kFontA2)));
}

// The generate that keeps a new original, stopped at each of its changing
// calls (the process killed, or the machine losing what was not flushed):
// after the next start no version's font is lost, and no restore writes the
// older version's font into the updated game.
TEST(GameUpdate, AStopAnywhereInKeepingTheNewOriginalLosesNoVersion) {
    Folder folder(Event::kNewFontEntry);
    const std::string g = folder.g;
    MemoryFileOps updated;
    updated.LoadFolder(g);
    updated.LoadFolder(g + BACKUP_FOLDER);
    auto run = [&](FileOps& ops) { return GenerateFileSteps(g, ops, kTypekiln2, "T2"); };
    MemoryFileOps clean = updated.AfterCrash(false);
    FaultyFileOps counter(clean, FaultyFileOps::Mode::kNone, 0);
    ASSERT_TRUE(run(counter).ok());
    auto fontOf = [&](MemoryFileOps& disk) {
        CGameArchive archive;
        Bytes entry;
        EXPECT_TRUE(archive.OpenIndex(IndexPathOf(g), disk).ok());
        EXPECT_TRUE(archive.ExtractFontEntry(entry, disk).ok());
        return entry;
    };
    auto kept = [&](MemoryFileOps& disk, const Bytes& font) {
        Bytes bytes;
        for (const std::string& path : {g + BACKUP_FOLDER + BACKUP_ENTRY_FILE,
                                        g + BACKUP_FOLDER + OlderBackupStem(font) + ".bin"})
            if (disk.ReadFile(path, bytes).ok() && bytes == font) return true;
        return fontOf(disk) == font;
    };
    int failures = 0;
    for (int k = 1; k <= counter.ChangingCalls(); ++k) {
        for (CrashLoss loss : {CrashLoss::kNothing, CrashLoss::kUnflushed}) {
            SCOPED_TRACE("call " + std::to_string(k) +
                         (loss == CrashLoss::kNothing ? ", stopped" : ", power lost"));
            MemoryFileOps disk = updated.AfterCrash(false);
            FaultyFileOps faulty(disk, FaultyFileOps::Mode::kCrash, k);
            (void)run(faulty);
            MemoryFileOps next = disk.AfterCrash(loss);
            ASSERT_TRUE(NextStart(g, next).ok());
            const Bytes now = fontOf(next);
            EXPECT_TRUE(now == kFontB || now == kTypekiln2);
            EXPECT_TRUE(kept(next, kFontA)) << "game A's font lost";
            EXPECT_TRUE(kept(next, kFontB)) << "game B's font lost";
            for (RestoreMode mode : {RestoreMode::kFontOnly, RestoreMode::kExact}) {
                MemoryFileOps after = next.AfterCrash(CrashLoss::kNothing);
                (void)RestoreSteps(g, after, mode);
                EXPECT_NE(fontOf(after), kFontA) << "the older version's font written into B";
            }
            failures += ::testing::Test::HasFailure() ? 1 : 0;
            if (failures > 3) return;
        }
    }
}
