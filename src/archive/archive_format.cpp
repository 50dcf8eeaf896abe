/*
 * Derives the archive's file paths from the index path and converts records between raw bytes and
 * ArchiveEntry. Path lookups build the expected name first, then let ExistingPathIgnoringCase
 * settle the case found on disk.
 */
#include "archive/archive_format.h"

#include "support/path_case.h"

std::string PackageNameFor(const std::string& indexPath, int package) {
    // Dropping five characters removes the digit and the extension: "DATA0.TRW" leaves "DATA", so
    // package 0 gives "DATA1.TRW". A shorter path leaves an empty base.
    std::string base = indexPath.size() >= 5 ? indexPath.substr(0, indexPath.size() - 5) : "";
    // The packages are named like the index (data0.trw: data1.trw).
    std::string extension = indexPath.size() >= 4 ? indexPath.substr(indexPath.size() - 4) : "";
    if (!SameIgnoringAsciiCase(extension, ".TRW")) extension = ".TRW";
    return base + std::to_string(package + 1) + extension;
}

std::string PackagePathFor(const std::string& indexPath, int package) {
    // Found whatever the case of their own names.
    return ExistingPathIgnoringCase(PackageNameFor(indexPath, package));
}

std::string IndexPathOf(const std::string& gameFolder) {
    return ExistingPathIgnoringCase(gameFolder + INDEX_FILE_NAME);
}

ArchiveEntry DecodeIndexRecord(const std::uint8_t* record, ArchiveByteOrder order) {
    ArchiveEntry e;
    e.m_nOffset = order.Read64(record + 0);
    e.m_nSize = order.Read64(record + 8);
    e.m_nStoredSize = order.Read64(record + 16);
    e.m_nOpaque = order.Read64(record + 24);
    return e;
}

void EncodeIndexRecord(const ArchiveEntry& e, ArchiveByteOrder order, std::uint8_t* record) {
    // Field positions must match DecodeIndexRecord, or records would not survive a round trip.
    order.Write64(record + 0, e.m_nOffset);
    order.Write64(record + 8, e.m_nSize);
    order.Write64(record + 16, e.m_nStoredSize);
    order.Write64(record + 24, e.m_nOpaque);
}
