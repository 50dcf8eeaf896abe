// A package no run changed (one moved to another disk and linked back, or
// one the player cannot write) is only read by a restore, never opened for
// writing nor flushed: the restore brings everything back all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/job_steps.h"
#include "common/memory_file_ops.h"
#include "common/temp_dir.h"
#include "job/font_backup.h"
#include "job/font_restore.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, Bytes>;

// Entry 1050 lies in DATA2.TRW; DATA1.TRW and DATA3.TRW are never written.
FixtureArchive ThreePackages(const Bytes& font) {
    return SimpleArchive({1000, 60, 30}, &font);
}

Files ArchiveOnDisk(const fs::path& folder) {
    Files files;
    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW"})
        files[name] = ReadFileBytes(folder / name);
    return files;
}

Files ArchiveIn(MemoryFileOps& disk, const std::string& g) {
    Files files;
    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW"})
        EXPECT_TRUE(disk.ReadFile(g + name, files[name]).ok()) << name;
    return files;
}

}  // namespace

TEST(UnchangedPackage, ALinkedPackageIsOnlyReadByTheRestore) {
    TempDir game, elsewhere;
    WriteFixtureArchive(ThreePackages(SweepFont(300000, 77)), game.folder());
    // Moved to another disk, linked back in its place.
    fs::rename(game.path() / "DATA3.TRW", elsewhere.path() / "DATA3.TRW");
    std::error_code ec;
    fs::create_symlink(elsewhere.path() / "DATA3.TRW", game.path() / "DATA3.TRW", ec);
    if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
    const Files before = ArchiveOnDisk(game.path());
    for (RestoreMode mode : {RestoreMode::kExact, RestoreMode::kFontOnly}) {
        SCOPED_TRACE(mode == RestoreMode::kExact ? "restore" : "restore --font-only");
        Status s = GenerateFileSteps(game.folder(), SystemFileOps(), SweepFont(200000, 1), "A");
        ASSERT_TRUE(s.ok()) << s.message();
        s = RestoreSteps(game.folder(), SystemFileOps(), mode);
        ASSERT_TRUE(s.ok()) << s.message();
        if (mode == RestoreMode::kExact) {
            EXPECT_EQ(ArchiveOnDisk(game.path()), before);
        }
        EXPECT_TRUE(fs::is_symlink(game.path() / "DATA3.TRW"));
    }
}

// Read-only as the in-memory disk models it: writing, cutting and flushing
// all open the file for writing, and all fail.
TEST(UnchangedPackage, AReadOnlyPackageIsOnlyReadByTheRestore) {
    TempDir dir;
    const std::string g = dir.folder();
    WriteFixtureArchive(ThreePackages(SweepFont(300000, 77)), g);
    for (const char* name : {"DATA1.TRW", "DATA3.TRW"}) {
        for (RestoreMode mode : {RestoreMode::kExact, RestoreMode::kFontOnly}) {
            SCOPED_TRACE(std::string(name) +
                         (mode == RestoreMode::kExact ? ", restore" : ", restore --font-only"));
            MemoryFileOps disk;
            disk.LoadFolder(g);
            disk.m_readOnly.insert(g + name);
            const Files before = ArchiveIn(disk, g);
            Status s = GenerateFileSteps(g, disk, SweepFont(200000, 1), "A");
            ASSERT_TRUE(s.ok()) << s.message();
            s = GenerateFileSteps(g, disk, SweepFont(9000, 2), "B");
            ASSERT_TRUE(s.ok()) << s.message();
            s = RestoreSteps(g, disk, mode);
            ASSERT_TRUE(s.ok()) << s.message();
            if (mode == RestoreMode::kExact) {
                EXPECT_EQ(ArchiveIn(disk, g), before);
                EXPECT_FALSE(BackupExists(g, disk));
            }
        }
    }
}

// The same on the real disk, where the system refuses: only a user who is
// not the superuser is refused a write to a file without write permission.
TEST(UnchangedPackage, AReadOnlyPackageOnTheRealDisk) {
#if !defined(_WIN32)
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes read-only files";
#endif
    TempDir game;
    WriteFixtureArchive(ThreePackages(SweepFont(300000, 77)), game.folder());
    const Files before = ArchiveOnDisk(game.path());
    fs::permissions(game.path() / "DATA3.TRW",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Status s = GenerateFileSteps(game.folder(), SystemFileOps(), SweepFont(200000, 1), "A");
    ASSERT_TRUE(s.ok()) << s.message();
    s = RestoreSteps(game.folder(), SystemFileOps(), RestoreMode::kExact);
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(ArchiveOnDisk(game.path()), before);
    fs::permissions(game.path() / "DATA3.TRW", fs::perms::owner_write, fs::perm_options::add);
}
