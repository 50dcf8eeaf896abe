/*
 * Turns in-memory descriptions of an archive into an index file plus numbered package files, and
 * reads such a folder back through CGameArchive. Entry data comes from the byte helpers at the
 * top, which produce repeatable plain data, single containers or tables of containers. The two
 * writers share one index layout, a header followed by fixed-size records in index order. One
 * computes each entry's offset as it lays out the package, while the other takes offsets from the
 * caller. Both write the index after the packages it describes.
 */
#include "common/archive_fixture.h"

#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/game_archive.h"
#include "common/temp_dir.h"

// The bytes depend on the seed alone, so equal seeds give equal data on every run, and a longer
// result starts with the shorter one. The arithmetic is unsigned and wraps by design.
Bytes PatternBytes(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    std::uint32_t x = seed * 2654435761u + 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of this kind of generator repeat after very
        // short periods.
        b = std::uint8_t(x >> 16);
    }
    return out;
}

Bytes ContainerOf(ByteSpan data, ArchiveByteOrder order) {
    Bytes out;
    Status s = PackContainer(data, order, out);
    // EXPECT does not stop the caller: a failed packing is reported, and whatever is in `out` is
    // still returned.
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

Bytes PieceTableOf(const std::vector<Bytes>& pieces, ArchiveByteOrder order) {
    std::uint32_t n = std::uint32_t(pieces.size());
    // The table is a count word followed by an offset and a size word per piece. With two pieces
    // it takes 4 + 8 * 2 = 20 bytes, so the first container starts at offset 20.
    Bytes out(4 + 8 * std::size_t(n), 0);
    order.Write32(out.data(), n);
    for (std::uint32_t k = 0; k < n; ++k) {
        Bytes packed = pieces[k].empty() ? Bytes() : ContainerOf(pieces[k], order);
        // The offset must be taken before the container is appended. An empty piece gets the
        // current end as its offset and a size of 0.
        order.Write32(out.data() + 4 + 8 * k, std::uint32_t(out.size()));
        order.Write32(out.data() + 8 + 8 * k, std::uint32_t(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

FixtureArchive SimpleArchive(const std::vector<int>& counts, const Bytes* font) {
    FixtureArchive archive;
    std::uint32_t n = 0;
    for (int count : counts) {
        FixturePackage package;
        // `n` runs on across packages, so counts {2, 3} number the entries 0, 1 and then 2, 3, 4.
        // Entry 3 is 19 bytes made from seed 3. `font` is used only if the numbering reaches
        // FONT_ENTRY_INDEX.
        for (int i = 0; i < count; ++i, ++n) {
            FixtureEntry e;
            e.data = (font && n == FONT_ENTRY_INDEX) ? *font : PatternBytes(16 + n % 50, n);
            e.nOpaque = 0x0A0B0C0D00000000ull + n;
            package.entries.push_back(std::move(e));
        }
        archive.packages.push_back(std::move(package));
    }
    return archive;
}

void WriteFixtureArchive(const FixtureArchive& archive, const std::string& folder) {
    const ArchiveByteOrder order(archive.bBigEndian);
    Bytes index = archive.header;
    // A header of another length is cut or padded with zeros, since the records must start at
    // INDEX_HEADER_SIZE.
    index.resize(INDEX_HEADER_SIZE, 0);
    for (std::size_t p = 0; p < archive.packages.size(); ++p) {
        const FixturePackage& package = archive.packages[p];
        std::vector<std::size_t> placement;  // index-order positions in file order
        // Position 0 is placed unconditionally, so a package needs at least one entry. Four
        // entries with bReversed are stored in the order 0, 3, 2, 1.
        placement.push_back(0);
        for (std::size_t i = 1; i < package.entries.size(); ++i)
            placement.push_back(package.bReversed ? package.entries.size() - i : i);

        std::vector<std::uint64_t> offsets(package.entries.size(), 0);
        Bytes file;
        for (std::size_t k = 0; k < placement.size(); ++k) {
            const FixtureEntry& e = package.entries[placement[k]];
            if (e.bEmpty) continue;
            if (k > 0) file.insert(file.end(), package.nGap, 0xEE);
            // The offset is taken after the gap. With sizes 16, 17, 18, a gap of 4 and reversed
            // storage, entry 2 lands at 20 and entry 1 at 20 + 18 + 4 = 42.
            offsets[placement[k]] = file.size();
            file.insert(file.end(), e.data.begin(), e.data.end());
        }
        file.insert(file.end(), package.trailer.begin(), package.trailer.end());
        WriteFileBytes(PackagePathFor(IndexPathOf(folder), int(p)), file);

        // Records follow index order whatever the placement was, which is why the offsets were
        // collected first. An empty record still carries its nOpaque.
        for (std::size_t i = 0; i < package.entries.size(); ++i) {
            const FixtureEntry& e = package.entries[i];
            std::uint8_t record[INDEX_RECORD_SIZE] = {};
            std::uint32_t size = 0;
            if (!e.bEmpty) ClassifyEntryData(e.data, order, size);
            order.Write64(record + 0, e.bEmpty ? 0 : offsets[i]);
            order.Write64(record + 8, e.bEmpty ? 0 : size);
            order.Write64(record + 16, e.bEmpty ? 0 : e.data.size());
            order.Write64(record + 24, e.nOpaque);
            index.insert(index.end(), record, record + sizeof record);
        }
    }
    WriteFileBytes(IndexPathOf(folder), index);
}

void WriteRawArchive(const std::vector<RawPackage>& packages, const std::string& folder,
                     ArchiveByteOrder order) {
    Bytes index(INDEX_HEADER_SIZE, 0x48);
    for (std::size_t p = 0; p < packages.size(); ++p) {
        Bytes file(packages[p].nLength, 0);
        for (const RawEntry& e : packages[p].entries) {
            std::uint8_t record[INDEX_RECORD_SIZE] = {};
            if (!e.bEmpty) {
                // The file grows to fit an entry that ends past nLength: length 10 with 4 bytes at
                // offset 8 becomes 12. Entries may overlap, in which case the later one overwrites
                // the shared bytes.
                if (file.size() < e.nOffset + e.data.size())
                    file.resize(e.nOffset + e.data.size(), 0);
                std::copy(e.data.begin(), e.data.end(), file.begin() + std::ptrdiff_t(e.nOffset));
                std::uint32_t size = 0;
                ClassifyEntryData(e.data, order, size);
                order.Write64(record + 0, e.nOffset);
                order.Write64(record + 8, size);
                order.Write64(record + 16, e.data.size());
            }
            order.Write64(record + 24, 0x1122334455667788ull);
            index.insert(index.end(), record, record + sizeof record);
        }
        WriteFileBytes(PackagePathFor(IndexPathOf(folder), int(p)), file);
    }
    WriteFileBytes(IndexPathOf(folder), index);
}

std::vector<Bytes> ReadAllEntries(const std::string& folder) {
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathOf(folder));
    EXPECT_TRUE(opened.ok()) << opened.message();
    std::vector<Bytes> out(archive.ReadEntryCount());
    for (std::uint32_t n = 0; n < out.size(); ++n) {
        // A failed entry is reported with its number and the loop goes on, so one run shows every
        // entry that fails.
        Status s = archive.ExtractEntry(n, out[n]);
        EXPECT_TRUE(s.ok()) << n << ": " << s.message();
    }
    return out;
}
