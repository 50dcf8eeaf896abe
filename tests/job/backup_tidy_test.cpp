// What a stop can leave in the backup folder, beside a backup or in place
// of one, and what the next start and a restore make of it: the tool's own
// leftovers go, the player's files and anything that may hold the original
// stay.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive/archive_format.h"
#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/job_steps.h"
#include "common/memory_file_ops.h"
#include "common/temp_dir.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "job/restore_record.h"

namespace {

struct Game {
    TempDir dir;  // the lock lives here; the game's bytes on `disk`
    std::string g = dir.folder();
    std::string backup = g + BACKUP_FOLDER;
    MemoryFileOps disk;
    Bytes font = SweepFont(300000, 77);

    Game() {
        WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &font), g);
        disk.LoadFolder(g);
    }
    Bytes IndexRecord() {
        CGameArchive archive;
        EXPECT_TRUE(archive.OpenIndex(IndexPathOf(g), disk).ok());
        ByteSpan record = archive.RecordBytes(FONT_ENTRY_INDEX);
        return Bytes(record.begin(), record.end());
    }
    Bytes StoredFont() {
        CGameArchive archive;
        Bytes entry;
        EXPECT_TRUE(archive.OpenIndex(IndexPathOf(g), disk).ok());
        EXPECT_TRUE(archive.ExtractFontEntry(entry, disk).ok());
        return entry;
    }
    void Put(const std::string& name, ByteSpan bytes) {
        ASSERT_TRUE(disk.MakeFolder(backup).ok());
        ASSERT_TRUE(disk.WriteFile(backup + name, bytes).ok());
    }
};

const Bytes kJunk = PatternBytes(700, 3);
const std::string kPending = std::string(RESTORE_RECORD_FILE) + PENDING_RECORD_SUFFIX;

}  // namespace

TEST(BackupTidy, TheNextStartRemovesOnlyTheToolsLeftovers) {
    struct Row {
        const char* what;
        bool bGenerateFirst;
        std::function<void(Game&)> leave;
        std::vector<std::string> gone;  // names in the backup folder ("" the folder itself)
        std::vector<std::string> kept;
    };
    const Row rows[] = {
        {"an empty backup folder",
         false,
         [](Game& game) {
             game.Put("x", {});
             (void)game.disk.Remove(game.backup + "x");
         },
         {""},
         {}},
        {"a first backup's index record alone, the archive's own",
         false,
         [](Game& game) { game.Put(BACKUP_RECORD_FILE, game.IndexRecord()); },
         {BACKUP_RECORD_FILE, ""},
         {}},
        {"an index record alone that the archive no longer has",
         false,
         [](Game& game) { game.Put(BACKUP_RECORD_FILE, kJunk); },
         {},
         {BACKUP_RECORD_FILE}},
        {"temporary files beside a backup",
         true,
         [](Game& game) {
             for (const std::string& name :
                  {std::string(BACKUP_ENTRY_FILE), std::string(BACKUP_RECORD_FILE),
                   std::string(RESTORE_RECORD_FILE), kPending})
                 game.Put(name + ".tmp", kJunk);
         },
         {std::string(BACKUP_ENTRY_FILE) + ".tmp", std::string(BACKUP_RECORD_FILE) + ".tmp",
          std::string(RESTORE_RECORD_FILE) + ".tmp", kPending + ".tmp"},
         {BACKUP_ENTRY_FILE, BACKUP_RECORD_FILE, RESTORE_RECORD_FILE}},
        {"a player's file in the backup folder",
         false,
         [](Game& game) { game.Put("notes.txt", kJunk); },
         {},
         {"notes.txt"}},
        {"a backup that lost its font file",
         true,
         [](Game& game) { ASSERT_TRUE(game.disk.Remove(game.backup + BACKUP_ENTRY_FILE).ok()); },
         {},
         {BACKUP_RECORD_FILE, RESTORE_RECORD_FILE}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Game game;
        if (row.bGenerateFirst) {
            ASSERT_TRUE(GenerateFileSteps(game.g, game.disk, SweepFont(600000, 5), "A").ok());
        }
        row.leave(game);
        const auto archiveBefore = game.disk.Files();
        Status started = NextStart(game.g, game.disk);
        ASSERT_TRUE(started.ok()) << started.message();
        for (const std::string& name : row.gone) {
            if (name.empty())
                EXPECT_FALSE(game.disk.Exists(game.backup.substr(0, game.backup.size() - 1)));
            else
                EXPECT_FALSE(game.disk.Exists(game.backup + name)) << name;
        }
        for (const std::string& name : row.kept)
            EXPECT_TRUE(game.disk.Exists(game.backup + name)) << name;
        for (const auto& [path, bytes] : archiveBefore)
            if (path.find(BACKUP_FOLDER) == std::string::npos) {
                Bytes now;
                ASSERT_TRUE(game.disk.ReadFile(path, now).ok()) << path;
                EXPECT_EQ(now, bytes) << path;
            }
    }
}

// A first run stopped between its backup and its record had not changed the
// archive: restore finds the archive's font is the one kept, and only the
// backup is left to remove. A kept font that differs is never taken for that.
TEST(BackupTidy, ARestoreOfABackupWithoutItsRecordChecksTheArchivesFont) {
    for (bool sameFont : {true, false}) {
        SCOPED_TRACE(sameFont ? "the archive's own font kept" : "another font kept");
        Game game;
        game.Put(BACKUP_RECORD_FILE, game.IndexRecord());
        game.Put(BACKUP_ENTRY_FILE, sameFont ? game.StoredFont() : kJunk);
        const auto before = game.disk.Files();
        Status restored = RestoreSteps(game.g, game.disk, RestoreMode::kExact);
        if (sameFont) {
            EXPECT_TRUE(restored.ok()) << restored.message();
            EXPECT_FALSE(game.disk.Exists(game.backup.substr(0, game.backup.size() - 1)));
        } else {
            EXPECT_FALSE(restored.ok());
            EXPECT_EQ(game.disk.Files(), before);
        }
    }
}

// A restore whose archive is back but whose backup could not be wholly
// removed (the disk full at its last flush) says the data are back and that
// the next start finishes; that start leaves nothing of the backup.
TEST(BackupTidy, ARestoreCutShortWhileRemovingItsBackupSaysTheDataAreBack) {
    Game game;
    const auto original = game.disk.Files();
    ASSERT_TRUE(GenerateFileSteps(game.g, game.disk, SweepFont(600000, 5), "A").ok());
    MemoryFileOps counted = game.disk.AfterCrash(CrashLoss::kNothing);
    FaultyFileOps counter(counted, FaultyFileOps::Mode::kNone, 0);
    ASSERT_TRUE(RestoreSteps(game.g, counter, RestoreMode::kExact).ok());
    for (int fromEnd = 0; fromEnd < 3; ++fromEnd) {
        SCOPED_TRACE(fromEnd);
        MemoryFileOps disk = game.disk.AfterCrash(CrashLoss::kNothing);
        FaultyFileOps full(disk, FaultyFileOps::Mode::kDiskFull, counter.ChangingCalls() - fromEnd);
        Status restored = RestoreSteps(game.g, full, RestoreMode::kExact);
        ASSERT_FALSE(restored.ok());
        EXPECT_NE(restored.message().find("下次启动本工具时会自动完成"), std::string::npos)
            << restored.message();
        ASSERT_TRUE(NextStart(game.g, disk).ok());
        EXPECT_EQ(disk.Files(), original);
    }
}
