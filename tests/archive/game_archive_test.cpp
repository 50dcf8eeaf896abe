/*
 * Checks how CGameArchive splits a flat index into packages and reads entries back, using archives
 * built in temporary folders. The fixture builder supplies whole archives with known entry data,
 * and WriteRawIndex supplies odd index layouts record by record, with a package file only where a
 * test needs one. A test opens the index first, because grouping and extraction both rest on it,
 * then compares the result with what was written. ExpectConsistent holds the shared rule that
 * packages cover the index in order without gaps.
 */
#include "archive/game_archive.h"

#include <gtest/gtest.h>

#include "archive/byte_order.h"
#include "archive/mapped_file.h"
#include "common/archive_fixture.h"
#include "common/temp_dir.h"

namespace {

struct RawRecord {
    std::uint64_t nOffset, nSize, nStored, nOpaque;
};

// An index written record by record, for layouts the fixture builder does not make.
void WriteRawIndex(const std::string& path, const std::vector<RawRecord>& records,
                   std::size_t trailing = 0) {
    // Records start at byte 32, so record i lies at 32 + 32 * i; with no records these zeros are
    // the whole index.
    Bytes index(32, 0);
    for (const RawRecord& r : records) {
        std::uint8_t rec[32];
        ArchiveByteOrder::Little().Write64(rec, r.nOffset);
        ArchiveByteOrder::Little().Write64(rec + 8, r.nSize);
        ArchiveByteOrder::Little().Write64(rec + 16, r.nStored);
        ArchiveByteOrder::Little().Write64(rec + 24, r.nOpaque);
        index.insert(index.end(), rec, rec + 32);
    }
    index.insert(index.end(), trailing, 0xAB);
    WriteFileBytes(path, index);
}

std::vector<ArchiveEntry> PackageEntries(const CGameArchive& a, int p) {
    std::vector<ArchiveEntry> out;
    for (std::uint32_t i = 0; i < a.EntriesInPackage(p); ++i)
        out.push_back(a.Entry(a.FirstEntryOf(p) + i));
    return out;
}

std::vector<std::uint64_t> Offsets(const std::vector<ArchiveEntry>& list) {
    std::vector<std::uint64_t> out;
    for (const ArchiveEntry& e : list) out.push_back(e.m_nOffset);
    return out;
}

// Packages follow each other in index order, each entry knowing its place.
// `unplaced`: records read but in no package (the one that would begin an eighth).
void ExpectConsistent(const CGameArchive& a, std::uint32_t unplaced = 0) {
    // Index number at which the next package has to begin. For packages of 1000, 40 and 500
    // entries the starts are 0, 1000 and 1040, and the unused packages after them start at 1540
    // with no entries.
    std::uint32_t next = 0;
    for (int p = 0; p < MAX_PACKAGES; ++p) {
        EXPECT_EQ(a.FirstEntryOf(p), next);
        for (std::uint32_t i = 0; i < a.EntriesInPackage(p); ++i) {
            const ArchiveEntry e = a.Entry(next + i);
            EXPECT_EQ(e.m_nIndex, std::int32_t(next + i));
            EXPECT_EQ(e.m_nIndexInPackage, std::int32_t(i));
            EXPECT_EQ(a.PackageOfEntry(next + i), p);
        }
        next += a.EntriesInPackage(p);
    }
    EXPECT_EQ(next + unplaced, a.ReadEntryCount());
}

}  // namespace

TEST(GameArchive, FindsEveryEntryInItsPackageInBothByteOrders) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        TempDir dir;
        FixtureArchive fixture = SimpleArchive({1000, 40, 500});
        fixture.bBigEndian = big;
        // These settings vary the layout, not the rule for the expected bytes: extraction below
        // must still give back the fixture's data, except for the entry marked empty, which must
        // read as nothing.
        fixture.packages[0].entries[3].bEmpty = true;
        fixture.packages[1].bReversed = true;
        fixture.packages[1].nGap = 13;
        fixture.packages[2].trailer = Bytes(77, 0x55);
        fixture.packages[2].entries[1].data =
            PieceTableOf({Bytes(300, 1), {}, Bytes(20, 2)}, ArchiveByteOrder(big));
        WriteFixtureArchive(fixture, dir.folder());

        CGameArchive archive;
        ASSERT_TRUE(archive.OpenIndex(dir / "DATA0.TRW").ok());
        EXPECT_EQ(archive.ByteOrder().IsBigEndian(), big);
        EXPECT_EQ(archive.EntryCount(), 1540u);
        EXPECT_EQ(archive.PackageCount(), 3);
        EXPECT_EQ(archive.PackageOfEntry(1050), 2);  // running sums 1000, 1040, 1540
        // DATA0.TRW is the index, which puts package files one number ahead: package 2 is
        // DATA3.TRW.
        EXPECT_EQ(archive.GetPackagePath(2), dir / "DATA3.TRW");
        ExpectConsistent(archive);

        std::uint32_t n = 0;
        for (const FixturePackage& package : fixture.packages) {
            for (const FixtureEntry& e : package.entries) {
                Bytes got;
                ASSERT_TRUE(archive.ExtractEntry(n, got).ok()) << n;
                ASSERT_EQ(got, e.bEmpty ? Bytes() : e.data) << n;
                EXPECT_EQ(archive.Entry(n).m_nOpaque, e.nOpaque);
                ++n;
            }
        }
        Bytes font;
        ASSERT_TRUE(archive.ExtractFontEntry(font).ok());
        // The font is entry 1050, and package 2 starts at 1040, which leaves place 10.
        EXPECT_EQ(font, fixture.packages[2].entries[10].data);

        CGameArchive again;  // opening twice gives the same lists
        ASSERT_TRUE(again.OpenIndex(dir / "DATA0.TRW").ok());
        ASSERT_TRUE(again.OpenIndex(dir / "DATA0.TRW").ok());
        for (int p = 0; p < MAX_PACKAGES; ++p)
            EXPECT_EQ(Offsets(PackageEntries(again, p)), Offsets(PackageEntries(archive, p)));
    }
}

// A record opens a new package when its offset is zero and its size is not. Records 1 and 5 have
// offset 0 but size 0, so they stay where they are; record 4, with offset 0 and size 5, starts
// package 1. A falling offset, 4096 then 1024, starts nothing.
TEST(GameArchive, GroupsLikeTheGame) {
    TempDir dir;
    // Package 0: offsets 512, 0 (empty), 4096, 1024 in index order; package 1 starts at 0.
    WriteRawIndex(dir / "DATA0.TRW",
                  {{512, 8, 8, 0},
                   {0, 0, 0, 0},
                   {4096, 8, 8, 0},
                   {1024, 8, 8, 0},
                   {0, 5, 5, 0},
                   {0, 0, 0, 0},
                   {16, 5, 5, 0}},
                  17);
    CGameArchive a;
    ASSERT_TRUE(a.OpenIndex(dir / "DATA0.TRW").ok());
    EXPECT_EQ(a.EntryCount(), 7u);  // the 17 trailing bytes are no record
    EXPECT_EQ(a.PackageCount(), 2);
    EXPECT_EQ(Offsets(PackageEntries(a, 0)), (std::vector<std::uint64_t>{512, 0, 4096, 1024}));
    EXPECT_EQ(Offsets(PackageEntries(a, 1)), (std::vector<std::uint64_t>{0, 0, 16}));
    EXPECT_EQ(a.Entry(6).m_nIndex, 6);
    EXPECT_EQ(a.Entry(6).m_nIndexInPackage, 2);
    ExpectConsistent(a);

    // The same object is opened again, so its seven old entries have to go. An index without
    // records still counts one package.
    WriteRawIndex(dir / "DATA0.TRW", {});
    ASSERT_TRUE(a.OpenIndex(dir / "DATA0.TRW").ok());
    EXPECT_EQ(a.EntryCount(), 0u);
    EXPECT_EQ(a.PackageCount(), 1);
}

TEST(GameArchive, AnEighthPackageIsAnError) {
    TempDir dir;
    std::vector<RawRecord> records;
    for (int p = 0; p < 8; ++p) {
        records.push_back({0, 4, 4, 0});
        records.push_back({16, 4, 4, 0});
    }
    WriteRawIndex(dir / "DATA0.TRW", records);
    CGameArchive a;
    Status s = a.OpenIndex(dir / "DATA0.TRW");
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.message(), "超出最大分包数了！");
    // Two records a package put the eighth start at record 14, so reading stops after 15 of the
    // 16. The package count includes the one that was refused.
    EXPECT_EQ(a.PackageCount(), 8);
    EXPECT_EQ(a.EntryCount(), 16u);
    EXPECT_EQ(a.ReadEntryCount(), 15u);  // the record that would begin it is read, nothing after
    for (int p = 0; p < 7; ++p) EXPECT_EQ(a.EntriesInPackage(p), 2u);
    ExpectConsistent(a, 1);
}

TEST(GameArchive, ExtractionFailsCleanly) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"index has no entry 1050",
         [](const TempDir& d) { WriteFixtureArchive(SimpleArchive({1050}), d.folder()); },
         "没有第1050项"},
        {"package file missing", [](const TempDir& d) { std::filesystem::remove(d / "DATA2.TRW"); },
         "数据文件逻辑错误，无法找到文件！"},
        {"range outside the package file",
         [](const TempDir& d) { std::filesystem::resize_file(d / "DATA2.TRW", 100); },
         "超出数据文件范围"},
        {"package is a folder",
         [](const TempDir& d) {
             std::filesystem::remove(d / "DATA2.TRW");
             std::filesystem::create_directory(d / "DATA2.TRW");
         },
         "数据文件逻辑错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // With 1000 entries in the first package, entry 1050 is number 50 of the second, whose
        // file is the DATA2.TRW that three of the cases damage.
        WriteFixtureArchive(SimpleArchive({1000, 60}), dir.folder());
        c.damage(dir);
        CGameArchive a;
        // Damage to a package file does not show on opening, so the failure has to come from
        // extraction.
        ASSERT_TRUE(a.OpenIndex(dir / "DATA0.TRW").ok());
        // Starts non-empty so that the last check proves a failed extraction clears it.
        Bytes out{1};
        Status s = a.ExtractFontEntry(out);
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
        EXPECT_TRUE(out.empty());
    }
    CGameArchive missing;
    EXPECT_FALSE(missing.OpenIndex("/nonexistent/DATA0.TRW").ok());
}

TEST(GameArchive, ReadsEntriesBeyondFourGiB) {
    TempDir dir;
    // Cut to 32 bits this offset would be 0x123, which lies in the unwritten gap and reads as
    // zeros.
    const std::uint64_t far = (4ull << 30) + 0x123;
    // Only record 0 has offset zero, so the 1051 records form one package and entry 1050 is read
    // from DATA1.TRW.
    std::vector<RawRecord> records(1051, RawRecord{16, 4, 4, 0});
    records[0] = {0, 4, 4, 0};
    records[1050] = {far, 6, 6, 0};
    WriteRawIndex(dir / "DATA0.TRW", records);
    CMappedFile package;
    package.SetFile(dir / "DATA1.TRW");
    package.m_nPosition = far;
    const std::uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(package.Write(data, 6));
    CGameArchive a;
    ASSERT_TRUE(a.OpenIndex(dir / "DATA0.TRW").ok());
    Bytes font;
    ASSERT_TRUE(a.ExtractFontEntry(font).ok());
    EXPECT_EQ(font, Bytes(data, data + 6));
}
