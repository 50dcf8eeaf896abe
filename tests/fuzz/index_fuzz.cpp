// Fuzzes the archive reader: the input is written as DATA0.TRW into a folder
// made once per process, beside small package files DATA1.TRW to DATA7.TRW
// (DATA5.TRW left out, so that a missing package is met too). Then the index
// is opened and the font entry taken out.
//
// Checked: nothing reads or writes out of bounds (the sanitizers); every slot
// count equals the lengths of both its lists; the package counts add up to
// the records read; each package's sorted list is its records ordered by
// offset; every record holds the index's bytes in the detected byte order;
// the font entry, when its package file has its bytes, comes out exactly.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/byte_order.h"
#include "archive/game_archive.h"
#include "support/file_io.h"

namespace {

constexpr std::size_t kPackageBytes = 4096;
constexpr int kMissingPackage = 4;  // DATA5.TRW

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "index_fuzz: %s\n", what);
    std::abort();
}

std::uint8_t PackageByte(int package, std::size_t i) {
    return std::uint8_t(package * 31 + i * 7 + (i >> 8));
}

// The fixed folder of this process, with its package files; removed at exit.
struct GameFolder {
    std::filesystem::path dir;
    std::string indexPath;

    GameFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "typekiln-index-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr, "cannot make the game folder");
        dir = pattern;
        indexPath = (dir / "DATA0.TRW").string();
        for (int p = 0; p < MAX_PACKAGES; ++p) {
            if (p == kMissingPackage) continue;
            Bytes bytes(kPackageBytes);
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = PackageByte(p, i);
            Check(WriteWholeFile(dir / ("DATA" + std::to_string(p + 1) + ".TRW"), bytes).ok(),
                  "cannot write a package file");
        }
    }

    ~GameFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

GameFolder& Folder() {
    static GameFolder folder;
    return folder;
}

bool SameEntry(const ArchiveEntry& a, const ArchiveEntry& b) {
    return a.m_nOffset == b.m_nOffset && a.m_nSize == b.m_nSize &&
           a.m_nStoredSize == b.m_nStoredSize && a.m_nOpaque == b.m_nOpaque &&
           a.m_nIndex == b.m_nIndex && a.m_nIndexInPackage == b.m_nIndexInPackage;
}

void CheckLists(const CGameArchive& archive, ByteSpan index, bool eighthPackage) {
    std::uint64_t records = IndexRecordCount(index.size());
    Check(archive.EntryCount() == records, "entry count is not the file's");

    // Every record read, decoded from the index bytes.
    const std::uint32_t read = archive.ReadEntryCount();
    const ArchiveByteOrder order = archive.ByteOrder();
    for (std::uint32_t n = 0; n < read; ++n) {
        const std::uint8_t* record = index.data() + IndexRecordPosition(n);
        const ArchiveEntry e = archive.Entry(n);
        Check(e.m_nIndex == std::int32_t(n), "record number wrong");
        Check(e.m_nOffset == order.Read64(record) && e.m_nSize == order.Read64(record + 8) &&
                  e.m_nStoredSize == order.Read64(record + 16) &&
                  e.m_nOpaque == order.Read64(record + 24),
              "record fields differ from the index");
    }

    std::uint64_t inPackages = 0;
    for (int p = 0; p < MAX_PACKAGES; ++p) {
        const std::uint32_t first = archive.FirstEntryOf(p);
        const std::uint32_t count = archive.EntriesInPackage(p);
        Check(first == inPackages, "packages do not follow each other in index order");
        inPackages += count;
        if (p >= archive.PackageCount()) Check(count == 0, "records in a package past the count");
        for (std::uint32_t i = 0; i < count; ++i) {
            const ArchiveEntry e = archive.Entry(first + i);
            Check(e.m_nIndexInPackage == std::int32_t(i), "position in package wrong");
            Check(archive.PackageOfEntry(first + i) == p, "package of an entry wrong");
            if (i > 0) Check(!RecordBeginsPackage(first + i, e), "record should begin a package");
        }
        if (p > 0 && count > 0)
            Check(RecordBeginsPackage(first, archive.Entry(first)), "package begins wrongly");
    }
    if (eighthPackage) {
        Check(archive.PackageCount() == MAX_PACKAGES + 1, "eighth package not counted");
        Check(inPackages + 1 == read, "the record of the eighth package");
    } else {
        Check(archive.PackageCount() >= 1 && archive.PackageCount() <= MAX_PACKAGES,
              "package count");
        Check(inPackages == records && read == records, "packages do not add up to the records");
    }
}

void CheckFontEntry(const CGameArchive& archive) {
    Bytes out;
    Status s = archive.ExtractFontEntry(out);
    int p = archive.PackageOfEntry(FONT_ENTRY_INDEX);
    bool exists = FONT_ENTRY_INDEX < archive.ReadEntryCount() && p >= 0;
    if (!exists) {
        Check(!s.ok() && out.empty(), "took out an entry the index does not have");
        return;
    }
    const ArchiveEntry e = archive.Entry(FONT_ENTRY_INDEX);
    bool readable =
        p != kMissingPackage && RangeInside(e.m_nOffset, e.m_nStoredSize, kPackageBytes);
    Check(s.ok() == readable,
          readable ? "a readable font entry failed" : "read a font entry that is not there");
    if (!s.ok()) {
        Check(out.empty(), "failed extraction handed out bytes");
        return;
    }
    Check(out.size() == e.m_nStoredSize, "font entry has the wrong size");
    for (std::size_t i = 0; i < out.size(); ++i)
        Check(out[i] == PackageByte(p, std::size_t(e.m_nOffset) + i), "font entry bytes differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    GameFolder& folder = Folder();
    ByteSpan index(bytes, size);
    Check(WriteWholeFile(folder.indexPath, index).ok(), "cannot write the index");

    CGameArchive archive;
    Status s = archive.OpenIndex(folder.indexPath);
    // The only failure an index the fuzzer wrote can meet.
    bool eighthPackage = !s.ok();
    Check(s.ok() || s.message() == "超出最大分包数了！", "unexpected failure opening the index");
    Check(archive.ByteOrder().IsBigEndian() ==
              (size >= 48 && LoadLE64(bytes + 40) > (std::uint64_t(1) << 32)),
          "byte order detected wrongly");
    CheckLists(archive, index, eighthPackage);
    CheckFontEntry(archive);

    // Opening the same index again starts afresh and gives the same lists.
    CGameArchive again = archive;
    Check(again.OpenIndex(folder.indexPath).ok() == s.ok(), "second opening differs");
    Check(again.ReadEntryCount() == archive.ReadEntryCount(), "second opening differs");
    for (std::uint32_t n = 0; n < again.ReadEntryCount(); ++n)
        Check(SameEntry(again.Entry(n), archive.Entry(n)), "second opening differs");
    return 0;
}
