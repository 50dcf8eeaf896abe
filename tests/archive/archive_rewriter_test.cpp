/*
 * Checks RewriteFromFolder, which puts replacement entries into the packages of a game archive and
 * updates its index. A test lays out a small archive in a temporary folder, adds one replacement
 * file per entry number, opens the index into a CGameArchive and runs the rewrite, then reads
 * records and bytes back. Full disks, busy files and counted calls are arranged on a MemoryFileOps
 * copy of such a folder. A refused or rolled-back rewrite must leave the files as they were; a
 * successful one must keep the bytes of entries that were not replaced.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <map>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "common/archive_fixture.h"
#include "common/memory_file_ops.h"
#include "common/replacement_folder.h"
#include "common/temp_dir.h"

namespace {
// Little-endian archives, unless a test names its own order.
constexpr ArchiveByteOrder order = ArchiveByteOrder::Little();
}  // namespace

namespace fs = std::filesystem;

namespace {

// A game folder with a replacement folder inside it.
struct Game {
    TempDir dir;
    std::string Folder() const { return dir.folder(); }
    // Creates the folder on each call, which does nothing when it already exists. A test that
    // writes no replacement, such as the one with an empty index, therefore still hands the
    // rewrite a folder that is there.
    std::string Replacements() const {
        fs::create_directories(dir.path() / "TEMPFONT");
        return dir.folder() + "TEMPFONT/";
    }
    void Replace(std::uint32_t entry, ByteSpan data) const {
        WriteFileBytes(EntryBinPath(Replacements(), entry), data);
    }
    // Works on the caller's archive object, so the test can look at the new records afterwards. A
    // failed open is recorded without ending the call; the rewrite still runs and its status is
    // the one returned.
    Status Rewrite(CGameArchive& archive) const {
        Status opened = archive.OpenIndex(Folder() + "DATA0.TRW");
        EXPECT_TRUE(opened.ok()) << opened.message();
        return RewriteFromFolder(archive, Replacements());
    }
    // Packages count from 0 here while their files count from 1: package 0 is DATA1.TRW and
    // package 1 is DATA2.TRW.
    std::uint64_t PackageLength(int p) const {
        return fs::file_size(PackagePathFor(Folder() + "DATA0.TRW", p));
    }
    Bytes Package(int p) const { return ReadFileBytes(PackagePathFor(Folder() + "DATA0.TRW", p)); }
    // Nothing of the rewrite may stay behind in the game folder.
    void ExpectNoLeftovers() const {
        // Used after refusals as well as successes: a refused rewrite must not have left the
        // journal, the temporary index or the staging folder, and a finished one must have removed
        // them.
        EXPECT_FALSE(fs::exists(dir.path() / JOURNAL_FILE_NAME));
        EXPECT_FALSE(fs::exists(dir.path() / (std::string("DATA0.TRW") + INDEX_TEMP_SUFFIX)));
        EXPECT_FALSE(fs::exists(dir.path() / STAGING_FOLDER_NAME));
    }
};

ArchiveEntry Entry(const CGameArchive& a, std::uint32_t n) {
    return a.Entry(n);
}

// Package 0: entry 0 at 0 (0x1000 bytes), entry 1 at 0x1000 (0x234 bytes, ending at 0x1234).
std::vector<RawPackage> PackageEndingAt0x1234() {
    // Entry 1 is last in index order and ends off a 16-byte boundary, so its end has to be rounded
    // to give the insertion point.
    return {RawPackage{{{0, PatternBytes(0x1000, 1)}, {0x1000, PatternBytes(0x234, 2)}}, 0}};
}

}  // namespace

// The insertion point follows from the end of the package's last entry in index order, as (end &
// ~15) + 16. Entry 1 ends at 0x1234, which gives 0x1230 + 0x10 = 0x1240. The 100 new bytes (0x64)
// then end at 0x12A4, and zero padding brings the package to 0x12B0.
TEST(RewriteArchive, PlacesAReplacementAtTheAlignedInsertionPoint) {
    Game game;
    WriteRawArchive(PackageEndingAt0x1234(), game.Folder());
    Bytes replacement = PatternBytes(100, 9);
    game.Replace(0, replacement);
    Bytes indexBefore = ReadFileBytes(game.Folder() + "DATA0.TRW");
    CGameArchive archive;
    ASSERT_TRUE(game.Rewrite(archive).ok());

    EXPECT_EQ(Entry(archive, 0).m_nOffset, 0x1240u);
    EXPECT_EQ(Entry(archive, 0).m_nStoredSize, 100u);
    EXPECT_EQ(Entry(archive, 0).m_nSize, 100u);
    EXPECT_EQ(Entry(archive, 0).m_nOpaque, 0x1122334455667788ull);
    ASSERT_EQ(game.PackageLength(0), 0x12B0u);
    Bytes package = game.Package(0);
    for (std::size_t i = 0x12A4; i < 0x12B0; ++i) EXPECT_EQ(package[i], 0) << i;
    EXPECT_EQ(ReadAllEntries(game.Folder())[0], replacement);
    // Only record 0 changed; the header and every other record stay as they were.
    Bytes indexAfter = ReadFileBytes(game.Folder() + "DATA0.TRW");
    ASSERT_EQ(indexAfter.size(), indexBefore.size());
    // Records are 32 bytes and follow a 32-byte header, so record 0 covers bytes 32 to 63. The
    // comparison starts at 56 because its last eight bytes must survive as well; only the offset
    // and the two sizes in the 24 bytes before them may change.
    EXPECT_TRUE(std::equal(indexAfter.begin() + 56, indexAfter.end(), indexBefore.begin() + 56));
    EXPECT_TRUE(std::equal(indexAfter.begin(), indexAfter.begin() + 32, indexBefore.begin()));
    game.ExpectNoLeftovers();

    // The same call again finds the same layout.
    CGameArchive again;
    // Entry 1 was not replaced and still fixes the insertion point at 0x1240, so entry 0 lands on
    // its own former place and the package does not grow.
    ASSERT_TRUE(game.Rewrite(again).ok());
    EXPECT_EQ(game.PackageLength(0), 0x12B0u);
    EXPECT_EQ(ReadFileBytes(game.Folder() + "DATA0.TRW"), indexAfter);
}

// A replaced entry that is itself the last one sets the next insertion point by its own end, so
// each call places it behind its previous copy.
TEST(RewriteArchive, TheLastEntryMovesOnEveryCall) {
    for (std::size_t length : {100u, 96u}) {
        SCOPED_TRACE(length);
        Game game;
        WriteRawArchive(PackageEndingAt0x1234(), game.Folder());
        game.Replace(1, PatternBytes(length, 4));
        // Growth per call. For 100 bytes it is 115 / 16 * 16 = 112. 96 bytes end on a boundary
        // already, yet the insertion point still moves on by a full 16, so the growth is 96 + 16 =
        // 112 as well.
        std::uint64_t step = length % 16 ? (length + 15) / 16 * 16 : length + 16;
        std::uint64_t previous = game.PackageLength(0);
        for (int call = 0; call < 3; ++call) {
            CGameArchive archive;
            ASSERT_TRUE(game.Rewrite(archive).ok());
            std::uint64_t now = game.PackageLength(0);
            // The first call starts from a package that ends unpadded at 0x1234, so its growth
            // differs: with 100 bytes the length becomes 0x12B0, which is 124 more.
            if (call > 0) {
                EXPECT_EQ(now - previous, step);
            }
            previous = now;
            EXPECT_EQ(ReadAllEntries(game.Folder())[1], PatternBytes(length, 4));
        }
    }
}

TEST(RewriteArchive, StagesEntriesInTheWayIncludingOnesThatStraddleTheInsertionPoint) {
    Game game;
    // Index order e0, e1, e2; in the file e2 lies before e1, and e1 starts
    // before the insertion point (0x190, from e2's end at 0x180) but reaches past it.
    std::vector<RawPackage> layout = {RawPackage{{{0, PatternBytes(0x100, 1)},
                                                  {0x188, PatternBytes(0x18, 2)},
                                                  {0x100, PatternBytes(0x80, 3)}},
                                                 0x400}};
    WriteRawArchive(layout, game.Folder());
    // The new entry 0 will cover 0x190 to 0x1F4 while e1 occupies 0x188 to 0x1A0. The bytes of e1
    // have to be set aside before that write, or its tail would be lost.
    game.Replace(0, PatternBytes(100, 7));
    CGameArchive archive;
    ASSERT_TRUE(game.Rewrite(archive).ok());
    std::vector<Bytes> entries = ReadAllEntries(game.Folder());
    EXPECT_EQ(entries[0], PatternBytes(100, 7));
    EXPECT_EQ(entries[1], PatternBytes(0x18, 2));
    EXPECT_EQ(entries[2], PatternBytes(0x80, 3));
    // Entry 0 ends at 0x190 + 0x64 = 0x1F4, which rounds up to 0x200 for e1. The 0x18 bytes of e1
    // end at 0x218, and rounding again gives the package length 0x220.
    EXPECT_EQ(Entry(archive, 0).m_nOffset, 0x190u);
    EXPECT_EQ(Entry(archive, 1).m_nOffset, 0x200u);
    EXPECT_EQ(game.PackageLength(0), 0x220u);  // cut back: the junk up to 0x400 is gone
    game.ExpectNoLeftovers();
}

TEST(RewriteArchive, SizesOfContainersEmptyReplacementsAndBigEndianRecords) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        // Hides the file's constant of the same name, so the fixture, the container and the
        // expected record bytes all use the order of this round.
        const ArchiveByteOrder order(big);
        Game game;
        WriteRawArchive({RawPackage{{{0, PatternBytes(0x40, 1)},
                                     {0x40, PatternBytes(0x30, 2)},
                                     {0x70, PatternBytes(0x10, 3)}},
                                    0}},
                        game.Folder(), order);
        Bytes container = ContainerOf(Bytes(5000, 7), order);
        game.Replace(0, container);
        game.Replace(1, Bytes());
        game.Replace(2, PatternBytes(100, 5));
        CGameArchive archive;
        ASSERT_TRUE(game.Rewrite(archive).ok());
        EXPECT_EQ(archive.ByteOrder().IsBigEndian(), big);
        // Entry 2 ends at 0x80, itself a 16-byte boundary, and the insertion point is still one
        // step further, at 0x90.
        EXPECT_EQ(Entry(archive, 0).m_nOffset, 0x90u);
        // For a container the size is the unpacked length and the stored size is the length it
        // takes in the package. For plain data, as in the first test, both are the same.
        EXPECT_EQ(Entry(archive, 0).m_nSize, 5000u);
        EXPECT_EQ(Entry(archive, 0).m_nStoredSize, container.size());
        std::uint64_t cursor = 0x90 + container.size();  // a container is a multiple of 128
        EXPECT_EQ(Entry(archive, 1).m_nOffset, cursor);
        EXPECT_EQ(Entry(archive, 1).m_nStoredSize, 0u);
        EXPECT_EQ(Entry(archive, 2).m_nOffset, cursor);  // the 0-byte entry took no room
        Bytes index = ReadFileBytes(game.Folder() + "DATA0.TRW");
        // Record 2 starts at 32 + 2 * 32 = 96, and the field eight bytes into it is one of its two
        // sizes, here 100 = 0x64. Raw bytes are compared because a swap missing in both writing
        // and reading would cancel out when read through the archive.
        Bytes sizeField(index.begin() + 32 + 64 + 8, index.begin() + 32 + 64 + 16);
        EXPECT_EQ(sizeField,
                  big ? (Bytes{0, 0, 0, 0, 0, 0, 0, 0x64}) : (Bytes{0x64, 0, 0, 0, 0, 0, 0, 0}));
    }
}

// Entry counts of 1000, 60 and 30 give the index ranges 0 to 999, 1000 to 1059 and 1060 to 1089.
// Entries 5 and 1050 thus lie in different packages, and the third package has no replacement.
TEST(RewriteArchive, PackagesAreHandledEachWithItsOwnInsertionPoint) {
    Game game;
    FixtureArchive fixture = SimpleArchive({1000, 60, 30});
    WriteFixtureArchive(fixture, game.Folder());
    std::vector<Bytes> before = ReadAllEntries(game.Folder());
    game.Replace(1050, PatternBytes(4000, 11));
    game.Replace(5, PatternBytes(33, 12));
    CGameArchive archive;
    ASSERT_TRUE(game.Rewrite(archive).ok());
    std::vector<Bytes> after = ReadAllEntries(game.Folder());
    for (std::uint32_t n = 0; n < before.size(); ++n) {
        Bytes expected = n == 1050 ? PatternBytes(4000, 11)
                         : n == 5  ? PatternBytes(33, 12)
                                   : before[n];
        EXPECT_EQ(after[n], expected) << n;
    }
    // A second run with a different font stages nothing but the moved entries.
    game.Replace(1050, PatternBytes(2000, 13));
    CGameArchive second;
    // The file for entry 5 is still in the replacement folder, so it goes through this rewrite
    // too, along with the new data for entry 1050.
    ASSERT_TRUE(game.Rewrite(second).ok());
    EXPECT_EQ(ReadAllEntries(game.Folder())[1050], PatternBytes(2000, 13));
    game.ExpectNoLeftovers();
}

TEST(RewriteArchive, RefusalsLeaveTheGameFolderAsItWas) {
    struct Case {
        const char* name;
        std::function<void(Game&)> setUp;
        const char* message;
    };
    // The setup of a case runs before the snapshot below, so a file it removes or adds belongs to
    // the starting state. The message is a fragment that must occur in the status, which shows
    // that the refusal came for the expected reason.
    const Case cases[] = {
        {"first entry of package 2", [](Game& g) { g.Replace(1000, PatternBytes(10, 1)); },
         "第一项"},
        {"missing package file",
         [](Game& g) {
             // The replacement concerns DATA2.TRW only, yet the absence of DATA3.TRW must stop the
             // whole job.
             g.Replace(1050, PatternBytes(10, 1));
             fs::remove(g.dir.path() / "DATA3.TRW");
         },
         "无法找到文件"},
        // Leaving it out would make a failed job look like a success.
        {"replacement for an entry the index does not have",
         [](Game& g) {
             // Entry 5 alone could be placed. The archive has 1090 records, so 99999 has none, and
             // the job is refused as a whole instead of writing entry 5 and dropping the other.
             g.Replace(5, PatternBytes(10, 1));
             g.Replace(99999, PatternBytes(10, 2));
         },
         "索引中没有的第99999项"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        WriteFixtureArchive(SimpleArchive({1000, 60, 30}), game.Folder());
        Game& g = game;
        c.setUp(g);
        std::map<std::string, Bytes> before;
        // Takes only the files directly in the game folder; the replacements lie in a subfolder
        // and are not part of the comparison.
        for (const auto& f : fs::directory_iterator(game.dir.path()))
            if (f.is_regular_file()) before[f.path().filename().string()] = ReadFileBytes(f.path());
        CGameArchive archive;
        // The index opens in all of these cases, even with a package file gone, so the refusal has
        // to come from the rewrite itself.
        ASSERT_TRUE(archive.OpenIndex(game.Folder() + "DATA0.TRW").ok());
        Status s = RewriteFromFolder(archive, game.Replacements());
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(ReadFileBytes(game.dir.path() / name), bytes) << name;
        game.ExpectNoLeftovers();
    }
}

TEST(RewriteArchive, RefusesWhenTheDiskIsTooFull) {
    TempDir dir;
    WriteFixtureArchive(SimpleArchive({1100}), dir.folder());
    MemoryFileOps disk;
    disk.LoadFolder(dir.folder());
    ASSERT_TRUE(disk.MakeFolder(dir.folder() + "TEMPFONT/").ok());
    ASSERT_TRUE(
        disk.WriteFile(EntryBinPath(dir.folder() + "TEMPFONT/", 1050), PatternBytes(100000, 3))
            .ok());
    // 100000 bytes have to be placed and 50000 are free, so the space is too small for the
    // replacement alone, whatever else the rewrite needs.
    disk.m_nFreeSpace = 50000;
    auto before = disk.Files();
    CGameArchive archive;
    Bytes image;
    ASSERT_TRUE(disk.ReadFile(dir.folder() + "DATA0.TRW", image).ok());
    // The rewrite runs on the in-memory disk, so the index is parsed from that disk's bytes. The
    // path goes with them because the package paths are derived from the index path.
    ASSERT_TRUE(archive.LoadIndexImage(dir.folder() + "DATA0.TRW", image).ok());
    Status s = RewriteFromFolder(archive, dir.folder() + "TEMPFONT/", disk);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("磁盘空间不足"), std::string::npos) << s.message();
    EXPECT_EQ(disk.Files(), before);
}

// The running game holds one of the files: the rewrite says so before it
// stages, journals or writes anything.
TEST(RewriteArchive, AFileHeldByTheGameStopsItBeforeAnythingChanges) {
    TempDir dir;
    WriteFixtureArchive(SimpleArchive({1100}), dir.folder());
    // The index and the package to be changed are held in turn. The disk is built anew in each
    // round, so a file held in one round is free in the next.
    for (std::string held : {std::string("DATA0.TRW"), std::string("DATA1.TRW")}) {
        MemoryFileOps disk;
        disk.LoadFolder(dir.folder());
        ASSERT_TRUE(disk.MakeFolder(dir.folder() + "TEMPFONT/").ok());
        ASSERT_TRUE(
            disk.WriteFile(EntryBinPath(dir.folder() + "TEMPFONT/", 1050), PatternBytes(5000, 3))
                .ok());
        disk.m_busyFiles.insert(dir.folder() + held);
        auto before = disk.Files();
        CGameArchive archive;
        Bytes image;
        // Reading a held file still succeeds, so the archive loads in both rounds and it is the
        // rewrite that has to notice the hold.
        ASSERT_TRUE(disk.ReadFile(dir.folder() + "DATA0.TRW", image).ok());
        ASSERT_TRUE(archive.LoadIndexImage(dir.folder() + "DATA0.TRW", image).ok());
        Status s = RewriteFromFolder(archive, dir.folder() + "TEMPFONT/", disk);
        EXPECT_EQ(s.kind(), ErrorKind::kInUse) << held << ": " << s.message();
        EXPECT_EQ(disk.Files(), before) << held;
        // An empty staging folder would hold no file to compare, so it is asked for by name.
        EXPECT_FALSE(disk.HasFolder(dir.folder() + STAGING_FOLDER_NAME + "/")) << held;
    }
}

TEST(RewriteArchive, AnIndexWithoutRecordsIsWrittenBackUnchanged) {
    Game game;
    // 32 bytes are just the header. With no record there is no package to work on, and no package
    // file may be demanded or created.
    WriteFileBytes(game.Folder() + "DATA0.TRW", Bytes(32, 0x33));
    CGameArchive archive;
    ASSERT_TRUE(game.Rewrite(archive).ok());
    EXPECT_EQ(ReadFileBytes(game.Folder() + "DATA0.TRW"), Bytes(32, 0x33));
    EXPECT_FALSE(fs::exists(game.dir.path() / "DATA1.TRW"));
}

namespace {

// Maps the relative path of each regular file, subfolders included, to its bytes. Two such maps
// are equal only when no file was added, removed or changed. Empty folders do not show up in them,
// so ExpectNoLeftovers is still needed for the staging folder.
std::map<std::string, Bytes> FolderFiles(const fs::path& folder) {
    std::map<std::string, Bytes> out;
    for (const auto& f : fs::recursive_directory_iterator(folder))
        if (f.is_regular_file())
            out[fs::relative(f.path(), folder).string()] = ReadFileBytes(f.path());
    return out;
}

}  // namespace

// The empty records follow the filled ones, so the packages hold records 0 to 1002, 1003 to 1065
// and 1066 to 1098. An empty record that is last in index order must not decide the insertion
// point; the last entry with bytes does.
TEST(RewriteArchive, EmptyRecordsAtTheEndOfEveryPackageHaveNoPlace) {
    Game game;
    FixtureArchive fixture = SimpleArchive({1000, 60, 30});
    for (FixturePackage& package : fixture.packages)
        for (int k = 0; k < 3; ++k) {
            FixtureEntry empty;
            empty.bEmpty = true;
            package.entries.push_back(empty);
        }
    WriteFixtureArchive(fixture, game.Folder());
    std::vector<Bytes> before = ReadAllEntries(game.Folder());
    std::vector<std::uint64_t> lengths = {game.PackageLength(0), game.PackageLength(1),
                                          game.PackageLength(2)};
    // Entry 1050 is in the second package; 1064 is its last record with bytes.
    game.Replace(1050, PatternBytes(5000, 21));
    CGameArchive archive;
    Status s = game.Rewrite(archive);
    ASSERT_TRUE(s.ok()) << s.message();
    std::vector<Bytes> after = ReadAllEntries(game.Folder());
    for (std::uint32_t n = 0; n < before.size(); ++n)
        EXPECT_EQ(after[n], n == 1050 ? PatternBytes(5000, 21) : before[n]) << n;
    // The old package length serves as the end of the last filled entry, and the usual rounding is
    // applied to it.
    EXPECT_EQ(Entry(archive, 1050).m_nOffset, (lengths[1] & ~std::uint64_t(15)) + 16);
    EXPECT_EQ(game.PackageLength(0), lengths[0]);  // untouched packages stay as they were
    EXPECT_EQ(game.PackageLength(2), lengths[2]);
    // These are the three empty records closing each package; in the second one they start at 1003
    // + 60 = 1063. Their stored size has to stay 0 whatever moves around them.
    for (std::uint32_t n : {1000u, 1001u, 1002u, 1063u, 1064u, 1065u, 1096u, 1097u, 1098u})
        EXPECT_EQ(Entry(archive, n).m_nStoredSize, 0u) << n;
    game.ExpectNoLeftovers();
}

// Damage found before anything changes: refused as such, the folder as it was.
TEST(RewriteArchive, RefusesADamagedArchiveAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(Game&)> damage;
    };
    const Case cases[] = {
        {"index length not whole records",
         [](Game& g) {
             Bytes index = ReadFileBytes(g.Folder() + "DATA0.TRW");
             // Leaves 27 bytes of the last 32-byte record.
             index.resize(index.size() - 5);
             WriteFileBytes(g.Folder() + "DATA0.TRW", index);
         }},
        {"index with trailing bytes",
         [](Game& g) {
             Bytes index = ReadFileBytes(g.Folder() + "DATA0.TRW");
             // 17 bytes are less than one record, so the length is again not a header plus whole
             // records, even though the added bytes are zero.
             index.resize(index.size() + 17, 0);
             WriteFileBytes(g.Folder() + "DATA0.TRW", index);
         }},
        {"package cut short",
         [](Game& g) { fs::resize_file(g.dir.path() / "DATA2.TRW", g.PackageLength(1) - 7); }},
        {"record past the end of its package",
         [](Game& g) {
             // Record 1020 belongs to the second package. Its new offset, 0x7FFF0000, lies far
             // behind the end of that small file.
             Bytes index = ReadFileBytes(g.Folder() + "DATA0.TRW");
             ArchiveByteOrder::Little().Write64(index.data() + IndexRecordPosition(1020),
                                                0x7FFF0000);
             WriteFileBytes(g.Folder() + "DATA0.TRW", index);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        WriteFixtureArchive(SimpleArchive({1000, 60, 30}), game.Folder());
        game.Replace(1050, PatternBytes(3000, 2));
        c.damage(game);
        auto before = FolderFiles(game.dir.path());
        // The result of opening is dropped on purpose: damage may show up there or only in the
        // rewrite, and in both cases the rewrite must report it as corrupt.
        CGameArchive archive;
        (void)archive.OpenIndex(game.Folder() + "DATA0.TRW");
        Status s = RewriteFromFolder(archive, game.Replacements());
        EXPECT_EQ(s.kind(), ErrorKind::kCorrupt) << s.message();
        EXPECT_NE(s.message().find("请先用游戏的校验功能修复"), std::string::npos) << s.message();
        EXPECT_TRUE(FolderFiles(game.dir.path()) == before);
        game.ExpectNoLeftovers();
    }
}

// Records may share bytes in a real archive; what was not replaced reads back as it was.
TEST(RewriteArchive, SharedAndOverlappingRecordsReadBackByteForByte) {
    Game game;
    // The blob fills the package from 0x100 to 0x400, so blob byte k lies at file offset 0x100 +
    // k. Each slice starts at its record's offset minus 0x100, which makes overlapping records
    // agree on the bytes they share.
    Bytes blob = PatternBytes(0x300, 5);
    auto slice = [&](std::size_t from, std::size_t n) {
        return Bytes(blob.begin() + std::ptrdiff_t(from), blob.begin() + std::ptrdiff_t(from + n));
    };
    // e1 and e2 are the same bytes; e3 overlaps both; e4, last in index order,
    // lies inside e1, so e1..e3 reach past the insertion point and are moved.
    WriteRawArchive({RawPackage{{{0, PatternBytes(0x100, 1)},
                                 {0x100, slice(0, 0x200)},
                                 {0x100, slice(0, 0x200)},
                                 {0x180, slice(0x80, 0x280)},
                                 {0x110, slice(0x10, 0x20)}},
                                0}},
                    game.Folder());
    std::vector<Bytes> before = ReadAllEntries(game.Folder());
    // Entry e4 ends at 0x130, so the insertion point is 0x140 and the 77 new bytes cover 0x140 to
    // 0x18D. That range lies inside e1 and e2 and reaches into e3, which starts at 0x180.
    game.Replace(0, PatternBytes(77, 3));
    CGameArchive archive;
    ASSERT_TRUE(game.Rewrite(archive).ok());
    std::vector<Bytes> after = ReadAllEntries(game.Folder());
    EXPECT_EQ(after[0], PatternBytes(77, 3));
    for (std::uint32_t n = 1; n < before.size(); ++n) EXPECT_EQ(after[n], before[n]) << n;
}

// An index cut to fewer whole records no longer lists the entries after the
// cut; their bytes must survive the rewrite all the same.
TEST(RewriteArchive, NeverCutsAwayBytesThatAreNeitherZeroNorListed) {
    Game game;
    WriteFixtureArchive(SimpleArchive({1100}), game.Folder());
    Bytes package = game.Package(0);
    Bytes index = ReadFileBytes(game.Folder() + "DATA0.TRW");
    // Keeps records 0 to 1050 and drops 1051 to 1099. Entry 1050 is now the last one listed, and a
    // point worked out from its end alone would fall on bytes of the dropped entries.
    index.resize(IndexRecordPosition(1051));
    WriteFileBytes(game.Folder() + "DATA0.TRW", index);
    game.Replace(1050, PatternBytes(999, 4));
    CGameArchive archive;
    Status s = game.Rewrite(archive);
    ASSERT_TRUE(s.ok()) << s.message();
    Bytes now = game.Package(0);
    ASSERT_GE(now.size(), package.size());
    // The whole old package must still be the start of the new one, so the replacement can only
    // have gone behind it.
    EXPECT_TRUE(std::equal(package.begin(), package.end(), now.begin()));
    EXPECT_GE(Entry(archive, 1050).m_nOffset, package.size());
    EXPECT_EQ(ReadAllEntries(game.Folder())[1050], PatternBytes(999, 4));
}

TEST(RewriteArchive, ReadOnlyPackageIsFoundBeforeTheJournal) {
    TempDir dir;
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}), dir.folder());
    MemoryFileOps disk;
    disk.LoadFolder(dir.folder());
    ASSERT_TRUE(disk.MakeFolder(dir.folder() + "TEMPFONT/").ok());
    ASSERT_TRUE(
        disk.WriteFile(EntryBinPath(dir.folder() + "TEMPFONT/", 1050), PatternBytes(900, 3)).ok());
    disk.m_readOnly.insert(dir.folder() + "DATA2.TRW");
    auto before = disk.Files();
    // Wraps the disk with no fault set, just to count the calls that change something. Comparing
    // files alone would miss a journal that was written and removed again.
    FaultyFileOps counter(disk, FaultyFileOps::Mode::kNone, 0);
    CGameArchive archive;
    // Read from the real folder, whose bytes the in-memory disk was loaded with; the rewrites
    // below work on the in-memory copy.
    ASSERT_TRUE(archive.OpenIndex(dir.folder() + "DATA0.TRW").ok());
    Status s = RewriteFromFolder(archive, dir.folder() + "TEMPFONT/", counter);
    EXPECT_EQ(s.kind(), ErrorKind::kRefused) << s.message();
    EXPECT_EQ(counter.ChangingCalls(), 0);  // not even a journal
    EXPECT_TRUE(disk.Files() == before);
    // A package the rewrite does not change may stay read-only.
    disk.m_readOnly = {dir.folder() + "DATA1.TRW", dir.folder() + "DATA3.TRW"};
    Status ok = RewriteFromFolder(archive, dir.folder() + "TEMPFONT/", disk);
    EXPECT_TRUE(ok.ok()) << ok.message();
}

#ifndef _WIN32  // POSIX permissions
TEST(RewriteArchive, ReadOnlyPackageOnDisk) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    Game game;
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}), game.Folder());
    game.Replace(1050, PatternBytes(900, 3));
    fs::permissions(game.dir.path() / "DATA2.TRW",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto before = FolderFiles(game.dir.path());
    CGameArchive archive;
    Status s = game.Rewrite(archive);
    EXPECT_EQ(s.kind(), ErrorKind::kRefused) << s.message();
    EXPECT_TRUE(FolderFiles(game.dir.path()) == before);
    game.ExpectNoLeftovers();
}
#endif

// Whatever fills the disk, a rewrite whose space check passed either
// finishes or is rolled back completely: the check counts all it needs and
// the rollback needs nothing new.
TEST(RewriteArchive, TightDisksEndBeforeOrAfterNeverBetween) {
    TempDir dir;
    Bytes font = ContainerOf(PatternBytes(300000, 77));
    FixtureArchive fixture = SimpleArchive({1000, 60, 30}, &font);
    fixture.packages[1].trailer = Bytes(40000, 0);  // zero padding to cut
    WriteFixtureArchive(fixture, dir.folder());
    MemoryFileOps base;
    base.LoadFolder(dir.folder());
    ASSERT_TRUE(base.MakeFolder(dir.folder() + "TEMPFONT/").ok());
    // Entry 1049 lies in the second package, the one with the zero trailer, so these runs also
    // include the cutting of that padding.
    ASSERT_TRUE(
        base.WriteFile(EntryBinPath(dir.folder() + "TEMPFONT/", 1049), PatternBytes(700000, 8))
            .ok());
    auto before = base.Files();
    // Reads the index from the disk directly and sends only the rewrite through ops, so loading
    // neither counts as a call nor meets the injected fault.
    auto run = [&](MemoryFileOps& disk, FileOps& ops, bool* committed = nullptr) {
        CGameArchive archive;
        Bytes image;
        EXPECT_TRUE(disk.ReadFile(dir.folder() + "DATA0.TRW", image).ok());
        EXPECT_TRUE(archive.LoadIndexImage(dir.folder() + "DATA0.TRW", image).ok());
        return RewriteFromFolder(archive, dir.folder() + "TEMPFONT/", ops, {}, committed);
    };
    std::uint64_t used = base.Used();
    int passed = 0;
    // Tries capacities from the space already used up to 12 MiB more, in steps of 256 KiB. It ends
    // at the first one that passes the space check, which is the tightest room tried in which a
    // rewrite is allowed to start.
    for (std::uint64_t extra = 0; extra <= (std::uint64_t(12) << 20); extra += 256 << 10) {
        MemoryFileOps disk = base.AfterCrash(false);
        disk.m_nCapacity = used + extra;
        Status s = run(disk, disk);
        if (!s.ok()) {
            EXPECT_EQ(s.kind(), ErrorKind::kNoSpace) << extra << ": " << s.message();
            EXPECT_TRUE(disk.Files() == before) << extra;
            continue;
        }
        ++passed;
        // The same room, with the disk filling up at each step instead.
        MemoryFileOps again = base.AfterCrash(false);
        again.m_nCapacity = used + extra;
        // A complete run without faults gives the number of changing calls. The loop below then
        // lets each of them in turn, from the first to the last, meet a full disk.
        FaultyFileOps count(again, FaultyFileOps::Mode::kNone, 0);
        ASSERT_TRUE(run(again, count).ok());
        for (int k = 1; k <= count.ChangingCalls(); ++k) {
            MemoryFileOps tight = base.AfterCrash(false);
            tight.m_nCapacity = used + extra;
            FaultyFileOps faulty(tight, FaultyFileOps::Mode::kDiskFull, k);
            bool committed = false;
            Status r = run(tight, faulty, &committed);
            // Past the commit the archive is the new one, whatever fails after.
            if (!r.ok() && !committed) {
                // Rolled back means that each old file has its old bytes and that the number of
                // files agrees, so nothing extra remains either.
                auto now = tight.Files();
                for (const auto& [path, bytes] : before)
                    EXPECT_TRUE(now.count(path) && now[path] == bytes)
                        << "call " << k << ": " << path << ": " << r.message();
                EXPECT_EQ(now.size(), before.size()) << "call " << k << ": " << r.message();
            }
        }
        break;
    }
    // The loop stops after the first capacity that passes, so 1 means that one was found. 0 would
    // mean that even 12 MiB of room was refused and the runs with faults never took place.
    EXPECT_EQ(passed, 1);
}

// Package bytes move in bounded chunks: a package with a tail of gigabytes
// (sparse, so the test costs no disk) is rewritten in a process that may not
// map more than a fraction of it.
#ifndef _WIN32  // measured in a child process under an address-space limit
TEST(RewriteArchive, MemoryStaysBoundedWithAHugeSparseTail) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
#endif
    Game game;
    WriteFixtureArchive(SimpleArchive({1100}), game.Folder());
    // 3 GiB, six times the 512 MiB of address space the child gets, so reading or mapping the
    // package in one piece would fail.
    std::uint64_t tail = std::uint64_t(3) << 30;
    std::uint64_t length = game.PackageLength(0);
    fs::resize_file(game.dir.path() / "DATA1.TRW", length + tail);
    // A few non-zero bytes no record lists, far out: they stay where they are.
    {
        FILE* f = std::fopen((game.Folder() + "DATA1.TRW").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(::fseeko(f, off_t(length + (std::uint64_t(1) << 30)), SEEK_SET), 0);
        ASSERT_EQ(std::fwrite("TAIL", 1, 4, f), 4u);
        std::fclose(f);
    }
    game.Replace(1050, PatternBytes(3 << 20, 6));
    std::string replacements = game.Replacements();
    // An unprivileged process cannot raise a hard limit again once it is lowered, so the limit is
    // set in a child and the test process keeps its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(512) << 20;
        // The exit codes tell which step failed: 5 for the limit, 4 for opening the index, 3 for
        // the rewrite. _exit skips the exit handlers and buffers inherited from the test process.
        if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(5);
        CGameArchive archive;
        if (!archive.OpenIndex(game.Folder() + "DATA0.TRW").ok()) _exit(4);
        _exit(RewriteFromFolder(archive, replacements).ok() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, so that is ruled out before the code is looked
    // at.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAllEntries(game.Folder())[1050], PatternBytes(3 << 20, 6));
    Bytes marker(4);
    // Reads at the offset used before the rewrite: the marker must be neither cut away nor moved.
    ASSERT_TRUE(SystemFileOps()
                    .ReadAt(game.Folder() + "DATA1.TRW", length + (std::uint64_t(1) << 30), marker)
                    .ok());
    EXPECT_EQ(marker, (Bytes{'T', 'A', 'I', 'L'}));
    game.ExpectNoLeftovers();
}
#endif
