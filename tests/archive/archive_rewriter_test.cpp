#include <gtest/gtest.h>

#include <filesystem>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "common/archive_fixture.h"
#include "common/memory_file_ops.h"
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
    std::string Replacements() const {
        fs::create_directories(dir.path() / "TEMPFONT");
        return dir.folder() + "TEMPFONT/";
    }
    void Replace(std::uint32_t entry, ByteSpan data) const {
        WriteFileBytes(EntryBinPath(Replacements(), entry), data);
    }
    Status Rewrite(CGameArchive& archive) const {
        Status opened = archive.OpenIndex(Folder() + "DATA0.TRW");
        EXPECT_TRUE(opened.ok()) << opened.message();
        return archive.RewriteArchive(Replacements());
    }
    std::uint64_t PackageLength(int p) const {
        return fs::file_size(PackagePathFor(Folder() + "DATA0.TRW", p));
    }
    Bytes Package(int p) const { return ReadFileBytes(PackagePathFor(Folder() + "DATA0.TRW", p)); }
    // Nothing of the rewrite may stay behind in the game folder.
    void ExpectNoLeftovers() const {
        EXPECT_FALSE(fs::exists(dir.path() / JOURNAL_FILE_NAME));
        EXPECT_FALSE(fs::exists(dir.path() / (std::string("DATA0.TRW") + INDEX_TEMP_SUFFIX)));
        EXPECT_FALSE(fs::exists(dir.path() / STAGING_FOLDER_NAME));
    }
};

const ArchiveEntry& Entry(const CGameArchive& a, std::uint32_t n) {
    return a.m_aEntries[ALL_ENTRIES_SLOT][n];
}

// Package 0: entry 0 at 0 (0x1000 bytes), entry 1 at 0x1000 (0x234 bytes, ending at 0x1234).
std::vector<RawPackage> PackageEndingAt0x1234() {
    return {RawPackage{{{0, PatternBytes(0x1000, 1)}, {0x1000, PatternBytes(0x234, 2)}}, 0}};
}

}  // namespace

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
    EXPECT_TRUE(std::equal(indexAfter.begin() + 56, indexAfter.end(), indexBefore.begin() + 56));
    EXPECT_TRUE(std::equal(indexAfter.begin(), indexAfter.begin() + 32, indexBefore.begin()));
    game.ExpectNoLeftovers();

    // The same call again finds the same layout.
    CGameArchive again;
    ASSERT_TRUE(game.Rewrite(again).ok());
    EXPECT_EQ(game.PackageLength(0), 0x12B0u);
    EXPECT_EQ(ReadFileBytes(game.Folder() + "DATA0.TRW"), indexAfter);
}

TEST(RewriteArchive, TheLastEntryMovesOnEveryCall) {
    for (std::size_t length : {100u, 96u}) {
        SCOPED_TRACE(length);
        Game game;
        WriteRawArchive(PackageEndingAt0x1234(), game.Folder());
        game.Replace(1, PatternBytes(length, 4));
        std::uint64_t step = length % 16 ? (length + 15) / 16 * 16 : length + 16;
        std::uint64_t previous = game.PackageLength(0);
        for (int call = 0; call < 3; ++call) {
            CGameArchive archive;
            ASSERT_TRUE(game.Rewrite(archive).ok());
            std::uint64_t now = game.PackageLength(0);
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
    game.Replace(0, PatternBytes(100, 7));
    CGameArchive archive;
    ASSERT_TRUE(game.Rewrite(archive).ok());
    std::vector<Bytes> entries = ReadAllEntries(game.Folder());
    EXPECT_EQ(entries[0], PatternBytes(100, 7));
    EXPECT_EQ(entries[1], PatternBytes(0x18, 2));
    EXPECT_EQ(entries[2], PatternBytes(0x80, 3));
    EXPECT_EQ(Entry(archive, 0).m_nOffset, 0x190u);
    EXPECT_EQ(Entry(archive, 1).m_nOffset, 0x200u);
    EXPECT_EQ(game.PackageLength(0), 0x220u);  // cut back: the junk up to 0x400 is gone
    game.ExpectNoLeftovers();
}

TEST(RewriteArchive, SizesOfContainersEmptyReplacementsAndBigEndianRecords) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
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
        EXPECT_EQ(archive.m_bBigEndian, big);
        EXPECT_EQ(Entry(archive, 0).m_nOffset, 0x90u);
        EXPECT_EQ(Entry(archive, 0).m_nSize, 5000u);
        EXPECT_EQ(Entry(archive, 0).m_nStoredSize, container.size());
        std::uint64_t cursor = 0x90 + container.size();  // a container is a multiple of 128
        EXPECT_EQ(Entry(archive, 1).m_nOffset, cursor);
        EXPECT_EQ(Entry(archive, 1).m_nStoredSize, 0u);
        EXPECT_EQ(Entry(archive, 2).m_nOffset, cursor);  // the 0-byte entry took no room
        Bytes index = ReadFileBytes(game.Folder() + "DATA0.TRW");
        Bytes sizeField(index.begin() + 32 + 64 + 8, index.begin() + 32 + 64 + 16);
        EXPECT_EQ(sizeField,
                  big ? (Bytes{0, 0, 0, 0, 0, 0, 0, 0x64}) : (Bytes{0x64, 0, 0, 0, 0, 0, 0, 0}));
    }
}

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
    const Case cases[] = {
        {"first entry of package 2", [](Game& g) { g.Replace(1000, PatternBytes(10, 1)); },
         "第一项"},
        {"missing package file",
         [](Game& g) {
             g.Replace(1050, PatternBytes(10, 1));
             fs::remove(g.dir.path() / "DATA3.TRW");
         },
         "无法找到文件"},
        {"replacement file is a folder named like one",
         [](Game& g) {
             fs::create_directories(g.Replacements() + "00001050.bin/x");
             g.Replace(1000, {});
         },
         "第一项"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        WriteFixtureArchive(SimpleArchive({1000, 60, 30}), game.Folder());
        Game& g = game;
        c.setUp(g);
        std::map<std::string, Bytes> before;
        for (const auto& f : fs::directory_iterator(game.dir.path()))
            if (f.is_regular_file()) before[f.path().filename().string()] = ReadFileBytes(f.path());
        CGameArchive archive;
        ASSERT_TRUE(archive.OpenIndex(game.Folder() + "DATA0.TRW").ok());
        Status s = archive.RewriteArchive(game.Replacements());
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
    disk.m_nFreeSpace = 50000;
    auto before = disk.Files();
    CGameArchive archive;
    Bytes image;
    ASSERT_TRUE(disk.ReadFile(dir.folder() + "DATA0.TRW", image).ok());
    ASSERT_TRUE(archive.LoadIndexImage(dir.folder() + "DATA0.TRW", image).ok());
    Status s = archive.RewriteArchive(dir.folder() + "TEMPFONT/", disk);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("磁盘空间不足"), std::string::npos) << s.message();
    EXPECT_EQ(disk.Files(), before);
}

// The running game holds one of the files: the rewrite says so before it
// stages, journals or writes anything.
TEST(RewriteArchive, AFileHeldByTheGameStopsItBeforeAnythingChanges) {
    TempDir dir;
    WriteFixtureArchive(SimpleArchive({1100}), dir.folder());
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
        ASSERT_TRUE(disk.ReadFile(dir.folder() + "DATA0.TRW", image).ok());
        ASSERT_TRUE(archive.LoadIndexImage(dir.folder() + "DATA0.TRW", image).ok());
        Status s = archive.RewriteArchive(dir.folder() + "TEMPFONT/", disk);
        EXPECT_EQ(s.kind(), ErrorKind::kBusy) << held << ": " << s.message();
        EXPECT_EQ(disk.Files(), before) << held;
        EXPECT_FALSE(disk.HasFolder(dir.folder() + STAGING_FOLDER_NAME + "/")) << held;
    }
}

TEST(RewriteArchive, AnIndexWithoutRecordsIsWrittenBackUnchanged) {
    Game game;
    WriteFileBytes(game.Folder() + "DATA0.TRW", Bytes(32, 0x33));
    CGameArchive archive;
    ASSERT_TRUE(game.Rewrite(archive).ok());
    EXPECT_EQ(ReadFileBytes(game.Folder() + "DATA0.TRW"), Bytes(32, 0x33));
    EXPECT_FALSE(fs::exists(game.dir.path() / "DATA1.TRW"));
}
