// Layout of the archive index (DATA0.TRW) and its package files.
//
// Index: a 32-byte header that is never interpreted, then 32-byte records,
// count = (length - 32) / 32. A record is four unsigned 64-bit integers in
// archive byte order: offset, unpacked size, stored size, opaque.
// Records are grouped into packages in index order: record 0 begins package
// 0; a later record with offset 0 and a non-zero size begins the next one.
// Package k lives in the index path less its last five characters + (k+1) + ".TRW".
#pragma once

#include <cstdint>
#include <string>

#include "archive/byte_order.h"

// The index's file name in the game's root folder; it names the game folder too.
constexpr const char* INDEX_FILE_NAME = "DATA0.TRW";
constexpr std::uint32_t FONT_ENTRY_INDEX = 1050;
constexpr std::uint32_t INDEX_HEADER_SIZE = 32;
constexpr std::uint32_t INDEX_RECORD_SIZE = 32;
constexpr int MAX_PACKAGES = 7;

struct ArchiveEntry {
    std::uint64_t m_nOffset = 0;
    std::uint64_t m_nSize = 0;
    std::uint64_t m_nStoredSize = 0;
    std::uint64_t m_nOpaque = 0;
    std::int32_t m_nIndex = 0;
    std::int32_t m_nIndexInPackage = 0;
};

// Number of whole records in an index of `length` bytes.
inline std::uint64_t IndexRecordCount(std::uint64_t length) {
    return length < INDEX_HEADER_SIZE ? 0 : (length - INDEX_HEADER_SIZE) / INDEX_RECORD_SIZE;
}

inline std::uint64_t IndexRecordPosition(std::uint64_t n) {
    return INDEX_HEADER_SIZE + INDEX_RECORD_SIZE * n;
}

// Whether an index of `length` bytes is the header followed by whole records.
inline bool IndexHoldsWholeRecords(std::uint64_t length) {
    return length >= INDEX_HEADER_SIZE && (length - INDEX_HEADER_SIZE) % INDEX_RECORD_SIZE == 0;
}

// The record's four fields (offset, sizes, opaque) from its INDEX_RECORD_SIZE
// bytes, and back; m_nIndex and m_nIndexInPackage are left as they are.
ArchiveEntry DecodeIndexRecord(const std::uint8_t* record, ArchiveByteOrder order);
void EncodeIndexRecord(const ArchiveEntry& e, ArchiveByteOrder order, std::uint8_t* record);

// Whether record n (with these fields) begins a new package.
inline bool RecordBeginsPackage(std::uint64_t n, const ArchiveEntry& e) {
    return n > 0 && e.m_nOffset == 0 && e.m_nSize != 0;
}

// The index path of a game folder ("DATA0.TRW" in it, whatever the case of
// its name).
std::string IndexPathOf(const std::string& gameFolder);

// Path of package p (0..6) for the index at `indexPath` by the naming rule
// alone ("%s%d.TRW", with the index's own extension), the files left unlooked-at.
std::string PackageNameFor(const std::string& indexPath, int package);

// Path of package p (0..6) for the index at `indexPath` ("%s%d.TRW"), with
// the index's own extension ("data0.trw" gives "data1.trw"); an existing
// file whose name differs only in case is taken as it is named.
std::string PackagePathFor(const std::string& indexPath, int package);
