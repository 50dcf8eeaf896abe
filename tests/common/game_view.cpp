/*
 * Reads an archive through its index and packages, either collecting the stored bytes of its
 * entries or checking them against known states. Both functions open the index anew and stop at
 * the first failure.
 */
#include "common/game_view.h"

#include "archive/container.h"
#include "archive/game_archive.h"

bool ReadGameEntries(const std::string& game, FileOps& ops, std::vector<Bytes>& out) {
    out.clear();
    CGameArchive archive;
    if (!archive.OpenIndex(IndexPathOf(game), ops).ok()) return false;
    out.resize(archive.ReadEntryCount());
    // A failure part way leaves `out` at full length with later entries still empty, so use it
    // only after true.
    for (std::uint32_t n = 0; n < archive.ReadEntryCount(); ++n)
        if (!archive.ExtractEntry(n, out[n], ops).ok()) return false;
    return true;
}

std::string GameViewFault(const std::string& game, FileOps& ops,
                          const std::vector<std::vector<Bytes>>& known) {
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathOf(game), ops);
    if (!opened.ok()) return "the index cannot be read: " + opened.message();
    for (std::uint32_t n = 0; n < archive.ReadEntryCount(); ++n) {
        const ArchiveEntry e = archive.Entry(n);
        // Empty records pass uncompared, even where every known state has bytes.
        if (e.m_nStoredSize == 0) continue;
        Bytes stored;
        Status read = archive.ExtractEntry(n, stored, ops);
        if (!read.ok()) return "entry " + std::to_string(n) + " cannot be read: " + read.message();
        std::uint32_t size = 0;
        if (ClassifyEntryData(stored, archive.ByteOrder(), size) == ENTRY_KIND_CONTAINER) {
            Bytes unpacked;
            Status inflated = UnpackContainer(stored, archive.ByteOrder(), unpacked, 1);
            if (!inflated.ok())
                return "entry " + std::to_string(n) + " does not unpack: " + inflated.message();
            if (unpacked.size() != e.m_nSize)
                return "entry " + std::to_string(n) + " unpacks to " +
                       std::to_string(unpacked.size()) + " bytes, its record says " +
                       std::to_string(e.m_nSize);
        }
        // Each entry is matched on its own: entry 3 may come from one state and entry 4 from
        // another, as midway through a job. A state too short to hold entry n cannot match it.
        bool isKnown = false;
        for (const std::vector<Bytes>& state : known)
            isKnown = isKnown || (n < state.size() && state[n] == stored);
        if (!isKnown) return "entry " + std::to_string(n) + " holds bytes of no known state";
    }
    return std::string();
}
