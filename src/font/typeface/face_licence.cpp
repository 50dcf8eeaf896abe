/*
 * Extracts a face's embedding permission and three notices from its sfnt tables, and turns the
 * permission into a yes or no with a reason. ReadFaceLicenceOf chooses the source: a face with a
 * file goes through FindFaceTables, one without through ReadFamilyTables, and both paths end in
 * ReadFaceLicence. FaceTables only borrows bytes, so the buffer behind it must live until
 * ReadFaceLicence has copied the texts out. The big-endian loaders check no bounds; their callers
 * test each range first.
 */
#include "font/typeface/face_licence.h"

#include "font/typeface/internal/family_tables.h"
#include "support/file_io.h"
#include "support/utf8.h"

namespace {

constexpr const char* NOT_A_FONT_FILE = "不是 TrueType/OpenType 字体文件";
constexpr std::uint32_t TAG_TTCF = 0x74746366;  // 'ttcf'
constexpr std::uint32_t TAG_OS2 = 0x4F532F32;   // 'OS/2'
constexpr std::uint32_t TAG_NAME = 0x6E616D65;  // 'name'
constexpr std::size_t FS_TYPE_OFFSET = 8;

// Built byte by byte, so neither alignment nor the host's byte order matters: 04 09 gives 0x0409.
std::uint16_t LoadBE16(const std::uint8_t* p) {
    return std::uint16_t(p[0] << 8 | p[1]);
}
std::uint32_t LoadBE32(const std::uint8_t* p) {
    // Each byte is widened to unsigned first; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

bool KnownSfntVersion(std::uint32_t version) {
    // 'ttcf' is not among these, so a collection's entry must lead to a single font and not to
    // another collection.
    return version == 0x00010000 || version == 0x4F54544F /* OTTO */ ||
           version == 0x74727565 /* true */;
}

Status Corrupt(const std::string& what) {
    return Status::Fail(ErrorKind::kCorrupt, std::string(NOT_A_FONT_FILE) + "：" + what);
}

// The UTF-16BE text of a name record; unpaired surrogates become U+FFFD.
std::string FromUtf16BE(ByteSpan bytes) {
    std::string out;
    // The condition needs two bytes, so an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = LoadBE16(bytes.data() + i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = LoadBE16(bytes.data() + i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // Steps over the low surrogate; the loop's own step passes the high one.
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, unit);  // a lone surrogate comes out as U+FFFD
    }
    return out;
}

bool AllAscii(ByteSpan bytes) {
    for (std::uint8_t b : bytes)
        if (b >= 0x80) return false;
    return true;
}

// How good a record is for our texts: lower is better, -1 not read here.
int RecordRank(std::uint16_t platform, std::uint16_t encoding, std::uint16_t language,
               ByteSpan text) {
    // Ranks 0 to 2 mark UTF-16BE text and 3 marks single bytes; ReadFaceLicence picks the
    // conversion by this number, so the two must change together.
    if (platform == 3 && (encoding == 1 || encoding == 10)) return language == 0x0409 ? 0 : 1;
    if (platform == 0) return 2;
    if (platform == 1 && encoding == 0 && language == 0 && AllAscii(text)) return 3;
    return -1;
}

}  // namespace

bool LicencePermitsPacking(const FaceLicence& licence) {
    // A missing OS/2 table counts as a refusal, since nothing then states a permission.
    return licence.bHasOs2 && (licence.nFsType & FS_TYPE_RESTRICTED) == 0;
}

std::string PackingRefusalReason(const FaceLicence& licence, const std::string& family) {
    // Tests the same two conditions as LicencePermitsPacking, so the reason is empty exactly when
    // that returns true.
    if (!licence.bHasOs2)
        return "字体 " + family + " 没有 OS/2 表，无法知道它的许可是否允许嵌入，不能做成字体包";
    if (licence.nFsType & FS_TYPE_RESTRICTED)
        return "字体 " + family + " 的许可禁止嵌入（OS/2 表 fsType 为受限），不能做成字体包";
    return {};
}

Status FindFaceTables(ByteSpan file, int faceIndex, FaceTables& out) {
    out = FaceTables();
    // Twelve bytes cover the start of a collection header as well as a single font's header, so
    // the tag and the count at byte 8 can be read without another check.
    if (file.size() < 12) return Corrupt("文件太短");
    std::uint64_t directory = 0;
    if (LoadBE32(file.data()) == TAG_TTCF) {
        const std::uint32_t count = LoadBE32(file.data() + 8);
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (faceIndex < 0 || std::uint32_t(faceIndex) >= count)
            return Status::Fail(ErrorKind::kNotFound,
                                "字体集里没有第 " + std::to_string(faceIndex) + " 个字体");
        // Directory offsets follow the 12-byte header, four bytes each: face 2 has its offset at
        // byte 20.
        const std::uint64_t at = 12 + 4 * std::uint64_t(faceIndex);
        if (!RangeInside(at, 4, file.size())) return Corrupt("字体集的目录超出文件");
        directory = LoadBE32(file.data() + at);
    } else if (faceIndex != 0) {
        return Status::Fail(ErrorKind::kNotFound,
                            "字体文件里没有第 " + std::to_string(faceIndex) + " 个字体");
    }
    if (!RangeInside(directory, 12, file.size())) return Corrupt("表目录超出文件");
    if (!KnownSfntVersion(LoadBE32(file.data() + directory))) return Corrupt("版本号不对");
    const std::uint16_t tables = LoadBE16(file.data() + directory + 4);
    if (!RangeInside(directory + 12, 16 * std::uint64_t(tables), file.size()))
        return Corrupt("表目录超出文件");
    // A face lacking either table still succeeds, with that span unset. If a tag is listed twice,
    // the later entry wins.
    for (std::uint16_t i = 0; i < tables; ++i) {
        const std::uint8_t* entry = file.data() + directory + 12 + 16 * std::uint64_t(i);
        const std::uint32_t tag = LoadBE32(entry);
        if (tag != TAG_OS2 && tag != TAG_NAME) continue;
        const std::uint32_t offset = LoadBE32(entry + 8);
        const std::uint32_t length = LoadBE32(entry + 12);
        // Offsets count from the start of the file, even in a collection. Only the two wanted
        // tables are checked, so a bad range in another table does not matter here.
        if (!RangeInside(offset, length, file.size())) return Corrupt("表超出文件");
        (tag == TAG_OS2 ? out.os2 : out.name) = file.subspan(offset, length);
    }
    return Status::Success();
}

Status ReadFaceLicence(const FaceTables& tables, FaceLicence& out) {
    // Cleared first, then filled step by step: after a failure it may hold part of the result, so
    // use it only on success.
    out = FaceLicence();
    if (tables.os2) {
        // fsType ends at byte 10, which is all that is required of this table.
        if (tables.os2->size() < FS_TYPE_OFFSET + 2) return Corrupt("OS/2 表太短");
        out.bHasOs2 = true;
        out.nFsType = LoadBE16(tables.os2->data() + FS_TYPE_OFFSET);
    }
    // No name table is no error; the notices stay empty.
    if (!tables.name) return Status::Success();
    const ByteSpan name = *tables.name;
    if (name.size() < 6) return Corrupt("name 表太短");
    const std::uint16_t count = LoadBE16(name.data() + 2);
    const std::uint16_t storage = LoadBE16(name.data() + 4);
    // With 3 records the table must hold at least 6 + 36 = 42 bytes.
    if (!RangeInside(6, 12 * std::uint64_t(count), name.size()))
        return Corrupt("name 表的记录超出表");
    // Ties each wanted id to its output string and the rank of the text now in it, -1 while none
    // is taken.
    struct Best {
        std::uint16_t nId;
        std::string* pText;
        int nRank = -1;
    } best[] = {{NAME_ID_COPYRIGHT, &out.strCopyright},
                {NAME_ID_LICENCE, &out.strLicence},
                {NAME_ID_LICENCE_URL, &out.strLicenceUrl}};
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* record = name.data() + 6 + 12 * std::size_t(i);
        const std::uint16_t id = LoadBE16(record + 6);
        Best* wanted = nullptr;
        for (Best& b : best)
            if (b.nId == id) wanted = &b;
        if (!wanted) continue;
        // A text's offset counts from the storage area, not from the table: storage 42 and offset
        // 10 put it at byte 52.
        const std::uint64_t at = std::uint64_t(storage) + LoadBE16(record + 10);
        const std::uint16_t length = LoadBE16(record + 8);
        // Checked before ranking, so a wanted id with a bad range fails the call even if its
        // encoding would be passed over.
        if (!RangeInside(at, length, name.size())) return Corrupt("name 表的文字超出表");
        const ByteSpan text = name.subspan(at, length);
        const int rank =
            RecordRank(LoadBE16(record), LoadBE16(record + 2), LoadBE16(record + 4), text);
        // Only a strictly better rank replaces a text; among equals the first record stays.
        if (rank < 0 || (wanted->nRank >= 0 && rank >= wanted->nRank)) continue;
        // Rank 3 text is pure ASCII and therefore already UTF-8, so it is copied unchanged.
        wanted->nRank = rank;
        *wanted->pText = rank == 3 ? std::string(text.begin(), text.end()) : FromUtf16BE(text);
    }
    return Status::Success();
}

Status ReadFaceLicenceOf(const FaceLocation& face, FaceLicence& out) {
    out = FaceLicence();
    if (face.strFile.empty()) {
        // Owns the table bytes that the spans below point into, so it must stay in scope until
        // ReadFaceLicence returns.
        FamilyTables family;
        TK_RETURN_IF_ERROR(ReadFamilyTables(face.strFamily, family));
        FaceTables tables;
        // An absent table stays unset rather than becoming an empty span, which ReadFaceLicence
        // would reject as too short.
        if (family.bHasOs2) tables.os2 = ByteSpan(family.os2);
        if (family.bHasName) tables.name = ByteSpan(family.name);
        return ReadFaceLicence(tables, out).WithContext(face.strFamily);
    }
    Bytes file;
    TK_RETURN_IF_ERROR(ReadWholeFile(face.strFile, file).WithContext("无法读取字体文件"));
    FaceTables tables;
    TK_RETURN_IF_ERROR(FindFaceTables(file, face.nIndex, tables).WithContext(face.strFile));
    return ReadFaceLicence(tables, out).WithContext(face.strFile);
}
