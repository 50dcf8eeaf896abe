/*
 * Walks the big-endian structure of a font file from its header to a face's table directory, then
 * to the name table and its records. Both public functions go through FaceDirectory to turn a face
 * index into an offset, so a face that is counted is also one whose directory can be found for its
 * names. Header and record fields are read with Read16 and Read32, which fail outside the buffer,
 * and positions are summed in 64 bits so that they cannot wrap before that check.
 */
#include "font/typeface/font_file_names.h"

#include <algorithm>

#include "support/utf8.h"

namespace {

constexpr std::uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr std::uint32_t kNameTag = 0x6E616D65;        // "name"
constexpr std::uint16_t kFamilyNameId = 1;

// The most faces a collection is taken to hold: far beyond any real one,
// and it keeps a hostile count from costing anything.
constexpr std::uint32_t kMostFaces = 4096;

bool Read16(ByteSpan b, std::uint64_t at, std::uint16_t& out) {
    if (!RangeInside(at, 2, b.size())) return false;
    out = std::uint16_t(b[at] << 8 | b[at + 1]);
    return true;
}

bool Read32(ByteSpan b, std::uint64_t at, std::uint32_t& out) {
    if (!RangeInside(at, 4, b.size())) return false;
    // Widened to unsigned first: a byte of 0x80 or more shifted by 24 as an int would reach the
    // sign bit.
    out = std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
          std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
    return true;
}

bool IsFaceVersion(std::uint32_t version) {
    return version == 0x00010000 || version == 0x4F54544F /* OTTO */ ||
           version == 0x74727565 /* true */;
}

// The offset of face `index`'s table directory, or false.
bool FaceDirectory(ByteSpan file, std::uint32_t index, std::uint32_t& at) {
    std::uint32_t tag = 0;
    if (!Read32(file, 0, tag)) return false;
    // Without the collection tag the file is one face, its directory at byte 0, so only index 0
    // exists.
    if (tag != kCollectionTag) {
        at = 0;
        return index == 0 && IsFaceVersion(tag);
    }
    std::uint32_t count = 0;
    if (!Read32(file, 8, count) || index >= count || index >= kMostFaces) return false;
    std::uint32_t version = 0;
    // The offsets follow the 12-byte header, four bytes each: face 2's is at 12 + 4 * 2 = 20. The
    // version check confirms that the offset leads to a directory.
    return Read32(file, 12 + 4ull * index, at) && Read32(file, at, version) &&
           IsFaceVersion(version);
}

// UTF-16 big-endian, as Unicode and Windows name records are; a lone
// surrogate becomes U+FFFD.
std::string FromUtf16BigEndian(ByteSpan text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        char32_t unit = char32_t(text[i] << 8 | text[i + 1]);
        // A pair makes one character: D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B = U+2000B. The
        // extra step of 2 skips the low half.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < text.size()) {
            char32_t low = char32_t(text[i + 2] << 8 | text[i + 3]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    return out;
}

}  // namespace

std::uint32_t FaceCountInFontFile(ByteSpan file) {
    std::uint32_t tag = 0;
    if (!Read32(file, 0, tag)) return 0;
    if (tag != kCollectionTag) return IsFaceVersion(tag) ? 1 : 0;
    std::uint32_t count = 0;
    if (!Read32(file, 8, count)) return 0;
    count = std::min(count, kMostFaces);
    // Only as many faces as the header has room to point at.
    std::uint32_t at = 0;
    // Stops at the first unusable face, so every index below the result has a directory.
    for (std::uint32_t i = 0; i < count; ++i)
        if (!FaceDirectory(file, i, at)) return i;
    return count;
}

std::vector<std::string> FamilyNamesInFontFile(ByteSpan file, std::uint32_t index) {
    std::vector<std::string> names;
    std::uint32_t directory = 0;
    std::uint16_t tables = 0;
    if (!FaceDirectory(file, index, directory) || !Read16(file, directory + 4ull, tables))
        return names;
    std::uint32_t nameAt = 0, nameLength = 0;
    bool found = false;
    for (std::uint16_t t = 0; t < tables && !found; ++t) {
        // Table records are 16 bytes after a 12-byte header, with the table's offset at +8 and its
        // length at +12.
        const std::uint64_t record = directory + 12ull + 16ull * t;
        std::uint32_t tag = 0;
        if (!Read32(file, record, tag)) return names;
        found = tag == kNameTag && Read32(file, record + 8, nameAt) &&
                Read32(file, record + 12, nameLength);
    }
    // `nameAt` counts from the start of the file, in a collection too, so the directory's offset
    // is not added.
    if (!found || !RangeInside(nameAt, nameLength, file.size())) return names;
    const ByteSpan table = file.subspan(nameAt, nameLength);
    std::uint16_t count = 0, stringsAt = 0;
    if (!Read16(table, 2, count) || !Read16(table, 4, stringsAt)) return names;
    for (std::uint16_t r = 0; r < count; ++r) {
        const std::uint64_t at = 6ull + 12ull * r;
        std::uint16_t platform = 0, encoding = 0, language = 0, id = 0, length = 0, offset = 0;
        // A cut-off record ends the walk, but names already gathered are kept.
        if (!Read16(table, at, platform) || !Read16(table, at + 2, encoding) ||
            !Read16(table, at + 4, language) || !Read16(table, at + 6, id) ||
            !Read16(table, at + 8, length) || !Read16(table, at + 10, offset))
            break;
        (void)language;
        // These records hold UTF-16; others, such as Macintosh ones, would decode to wrong text.
        const bool utf16 = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (id != kFamilyNameId || !utf16) continue;
        // String offsets count from the string storage, which itself starts `stringsAt` bytes into
        // the name table.
        const std::uint64_t begin = std::uint64_t(stringsAt) + offset;
        if (!RangeInside(begin, length, table.size())) continue;
        std::string name = FromUtf16BigEndian(table.subspan(begin, length));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}
