// The sample game folder. Its archive is laid out as the game lays out its
// own: packages in index order, every entry on a 16-byte boundary, the three
// entry forms mixed with empty records, opaque fields filled in. The index
// header begins with kDemoIndexMark so that a later run can tell its own
// sample from a real game, which it must never overwrite. Integers are
// written in the byte order the caller asks for, throughout.
#include "job/demo_game.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "archive/archive_format.h"
#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/piece_table.h"
#include "archive/rewrite_journal.h"
#include "job/demo_font.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/parallel.h"
#include "support/system_error_text.h"

namespace fs = std::filesystem;

namespace {

// Records per package: entry 1050 falls into package 1 (600 <= 1050 < 1100).
constexpr std::array<std::uint32_t, 3> kPackageRecords = {600, 500, 150};
constexpr std::uint64_t kEntryAlign = 16;
// Containers of more than one block, one in each of the first two packages.
constexpr std::array<std::uint32_t, 2> kLargeEntries = {300, 1075};
constexpr char kDemoIndexMark[] = "TYPEKILN-DEMO";  // the index header's first bytes
constexpr std::uint32_t kDemoIndexVersion = 1;

constexpr const char* kMsgNotASample =
    "文件夹里已有游戏数据文件，示例游戏不会覆盖它，请换一个空文件夹：";

// splitmix64: a small, fixed generator, so that the sample is the same on every machine.
class DemoRandom {
  public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint32_t Below(std::uint32_t n) { return std::uint32_t(Next() % n); }

  private:
    std::uint64_t m_state;
};

// Game-script-like text: compresses about as well as the game's own data.
Bytes TextBytes(std::size_t size, DemoRandom& rng) {
    static const char* const kWords[] = {"npc_", "quest ", "map=", "0x1F ", "dialog:", "item ",
                                         "= ",   "\r\n",   "hp ",  "mp ",   "skill_",  "100 "};
    Bytes out;
    out.reserve(size + 16);
    while (out.size() < size) {
        const char* w = kWords[rng.Below(std::uint32_t(std::size(kWords)))];
        while (*w) out.push_back(std::uint8_t(*w++));
        if (rng.Below(4) == 0) out.push_back(std::uint8_t('0' + rng.Below(10)));
    }
    out.resize(size);
    return out;
}

Bytes NoiseBytes(std::size_t size, DemoRandom& rng) {
    Bytes out(size);
    for (auto& b : out) b = std::uint8_t(rng.Next() >> 24);
    return out;
}

// Plain data that cannot be taken for a container or a piece table.
Bytes PlainEntry(DemoRandom& rng, ArchiveByteOrder order) {
    std::size_t size = 16 + rng.Below(3000);
    Bytes data = rng.Below(2) == 0 ? TextBytes(size, rng) : NoiseBytes(size, rng);
    std::uint32_t ignored = 0;
    while (ClassifyEntryData(data, order, ignored) != ENTRY_KIND_PLAIN) data[0] ^= 0x80;
    return data;
}

Status ContainerEntry(DemoRandom& rng, bool large, ArchiveByteOrder order, Bytes& out) {
    std::size_t size =
        large ? CONTAINER_BLOCK_SIZE + 40000 + rng.Below(20000) : 500 + rng.Below(12000);
    return PackContainer(TextBytes(size, rng), order, out, 1);
}

// A piece table of 2 to 4 containers; piece 2, when there is one, is
// sometimes empty, as the format allows for any piece after the first.
Status PieceTableEntry(DemoRandom& rng, ArchiveByteOrder order, Bytes& out) {
    std::uint32_t n = 2 + rng.Below(3);
    std::vector<Bytes> pieces(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        if (!(k == 2 && rng.Below(2) == 0))
            TK_RETURN_IF_ERROR(
                PackContainer(TextBytes(200 + rng.Below(8000), rng), order, pieces[k], 1));
    }
    return BuildPieceTable(pieces, order, out);
}

// A made-up file name's FNV-1a hash, as an archive might keep to find entries by name.
std::uint64_t OpaqueFor(std::uint32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "data/%05u.dat", n);
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char* p = name; *p; ++p) h = (h ^ std::uint8_t(*p)) * 0x100000001B3ull;
    return h;
}

struct DemoRecord {
    Bytes stored;
    bool bEmpty = false;
};

bool IsEmptySlot(std::uint32_t n, std::uint32_t first, std::uint32_t last) {
    return n != first && n != last && n != FONT_ENTRY_INDEX && (n * 7919u) % 41u == 5u;
}

// Entry n depends on n alone, so the entries are made in parallel and come
// out the same on every run and thread count.
Status MakeRecord(std::uint32_t n, std::uint32_t first, std::uint32_t last, ArchiveByteOrder order,
                  DemoRecord& record) {
    DemoRandom rng(0x7E4B11A5ull * (n + 1));
    if (n == FONT_ENTRY_INDEX) return Status::Success();  // filled in by the caller
    if (IsEmptySlot(n, first, last)) {
        record.bEmpty = true;
        return Status::Success();
    }
    const std::uint32_t form = rng.Below(10);
    const bool large = n == kLargeEntries[0] || n == kLargeEntries[1];
    if (form < 3 || large) return ContainerEntry(rng, large, order, record.stored);
    if (form == 3) return PieceTableEntry(rng, order, record.stored);
    record.stored = PlainEntry(rng, order);
    return Status::Success();
}

Status BuildRecords(ArchiveByteOrder order, unsigned threads,
                    std::vector<std::vector<DemoRecord>>& packages) {
    packages.assign(kPackageRecords.size(), {});
    std::vector<DemoRecord*> slots;
    std::vector<std::array<std::uint32_t, 2>> bounds;  // first and last record of the package
    std::uint32_t n = 0;
    for (std::size_t p = 0; p < kPackageRecords.size(); ++p) {
        packages[p].resize(kPackageRecords[p]);
        for (DemoRecord& record : packages[p]) {
            slots.push_back(&record);
            bounds.push_back({n, n + kPackageRecords[p] - 1});
        }
        n += kPackageRecords[p];
    }
    std::vector<Status> results(slots.size());
    ParallelFor(
        slots.size(),
        [&](std::size_t i) {
            results[i] = MakeRecord(std::uint32_t(i), bounds[i][0], bounds[i][1], order, *slots[i]);
        },
        threads);
    for (const Status& status : results) TK_RETURN_IF_ERROR(status);
    return Status::Success();
}

void AppendRecord(Bytes& index, ArchiveByteOrder order, std::uint64_t offset, std::uint64_t size,
                  std::uint64_t stored, std::uint64_t opaque) {
    std::uint8_t record[INDEX_RECORD_SIZE];
    ArchiveEntry e;
    e.m_nOffset = offset;
    e.m_nSize = size;
    e.m_nStoredSize = stored;
    e.m_nOpaque = opaque;
    EncodeIndexRecord(e, order, record);
    index.insert(index.end(), record, record + sizeof record);
}

Bytes IndexHeader(ArchiveByteOrder order) {
    Bytes header(INDEX_HEADER_SIZE, 0);
    std::copy(std::begin(kDemoIndexMark), std::end(kDemoIndexMark) - 1, header.begin());
    std::uint32_t records = 0;
    for (std::uint32_t c : kPackageRecords) records += c;
    order.Write32(header.data() + 16, kDemoIndexVersion);
    order.Write32(header.data() + 20, records);
    order.Write32(header.data() + 24, std::uint32_t(kPackageRecords.size()));
    return header;
}

bool HoldsDemoMark(const std::string& indexPath) {
    std::ifstream in(PathFromText(indexPath), std::ios::binary);
    char head[sizeof kDemoIndexMark - 1] = {};
    in.read(head, sizeof head);
    return in.gcount() == std::streamsize(sizeof head) &&
           std::equal(head, head + sizeof head, kDemoIndexMark);
}

// A real game's archive is never overwritten: only an empty folder, one
// without an archive, or one holding an earlier sample is written into.
Status CheckTarget(const std::string& folder, bool& earlierSample) {
    earlierSample = false;
    const std::string index = IndexPathOf(folder);
    std::error_code ec;
    if (fs::exists(PathFromText(index), ec)) {
        if (!HoldsDemoMark(index)) return Status::Fail(kMsgNotASample + index);
        earlierSample = true;
        return Status::Success();
    }
    for (int p = 0; p < MAX_PACKAGES; ++p) {
        std::string package = PackagePathFor(index, p);
        if (fs::exists(PathFromText(package), ec)) return Status::Fail(kMsgNotASample + package);
    }
    return Status::Success();
}

// What a job left beside an earlier sample describes that sample's files:
// an interrupted rewrite's journal would roll the new archive back into the
// old one, and the backup would restore the old font entry.
Status RemoveEarlierSampleLeftovers(const std::string& folder) {
    std::error_code ec;
    for (std::string file : {folder + JOURNAL_FILE_NAME, IndexPathOf(folder) + INDEX_TEMP_SUFFIX}) {
        fs::remove(PathFromText(file), ec);
        if (ec) return Status::Fail("无法删除文件 " + file + "（" + SystemErrorText(ec) + "）");
    }
    TK_RETURN_IF_ERROR(DeleteFolderTree(folder + STAGING_FOLDER_NAME));
    return DeleteFolderTree(folder + BACKUP_FOLDER);
}

}  // namespace

Status WriteDemoGame(const std::string& folderIn, ArchiveByteOrder order, unsigned threads) {
    const std::string folder = WithTrailingSlash(folderIn);
    std::error_code ec;
    fs::create_directories(PathFromText(folder), ec);
    if (ec || !fs::is_directory(PathFromText(folder), ec))
        return Status::Fail("无法创建文件夹 " + folder + "（" + SystemErrorText(ec) + "）");
    bool earlierSample = false;
    TK_RETURN_IF_ERROR(CheckTarget(folder, earlierSample));

    std::vector<std::vector<DemoRecord>> packages;
    TK_RETURN_IF_ERROR(BuildRecords(order, threads, packages));
    Bytes font;
    TK_RETURN_IF_ERROR(BuildDemoFontFile(font, order, threads));
    DemoRecord& fontRecord = packages[1][FONT_ENTRY_INDEX - kPackageRecords[0]];
    TK_RETURN_IF_ERROR(
        PackContainer(font, order, fontRecord.stored, threads).WithContext("压缩示例字库"));

    if (earlierSample) TK_RETURN_IF_ERROR(RemoveEarlierSampleLeftovers(folder));

    // The index goes first: it carries the mark, so a run that is cut short
    // leaves a folder that the next run recognises as its own and rewrites.
    const std::string indexPath = IndexPathOf(folder);
    Bytes index = IndexHeader(order);
    std::vector<Bytes> files(packages.size());
    std::uint32_t n = 0;
    for (std::size_t p = 0; p < packages.size(); ++p) {
        Bytes& file = files[p];
        for (const DemoRecord& record : packages[p]) {
            if (record.bEmpty) {
                AppendRecord(index, order, 0, 0, 0, OpaqueFor(n++));
                continue;
            }
            file.resize(RoundUp(file.size(), kEntryAlign), 0);
            std::uint32_t size = 0;
            ClassifyEntryData(record.stored, order, size);
            AppendRecord(index, order, file.size(), size, record.stored.size(), OpaqueFor(n++));
            file.insert(file.end(), record.stored.begin(), record.stored.end());
        }
        file.resize(RoundUp(file.size(), kEntryAlign), 0);
    }
    TK_RETURN_IF_ERROR(WriteWholeFile(indexPath, index));
    for (std::size_t p = 0; p < files.size(); ++p)
        TK_RETURN_IF_ERROR(WriteWholeFile(PackagePathFor(indexPath, int(p)), files[p]));
    return Status::Success();
}
