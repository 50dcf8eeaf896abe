// The face licence reader over small sfnt files built here: what the OS/2
// table's fsType permits, which name records give the notices, and that
// tables and records reaching past their bytes are refused.
#include "font/typeface/face_licence.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/test_faces.h"

namespace {

void PutBE16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}
void PutBE32(Bytes& out, std::uint32_t v) {
    PutBE16(out, std::uint16_t(v >> 16));
    PutBE16(out, std::uint16_t(v));
}

Bytes Utf16BE(const std::u16string& text) {
    Bytes out;
    for (char16_t c : text) PutBE16(out, c);
    return out;
}

struct NameRecord {
    std::uint16_t platform, encoding, language, id;
    Bytes text;
};

Bytes NameTable(const std::vector<NameRecord>& records) {
    Bytes table, strings;
    PutBE16(table, 0);
    PutBE16(table, std::uint16_t(records.size()));
    PutBE16(table, std::uint16_t(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        for (std::uint16_t v : {r.platform, r.encoding, r.language, r.id,
                                std::uint16_t(r.text.size()), std::uint16_t(strings.size())})
            PutBE16(table, v);
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

Bytes Os2Table(std::uint16_t fsType) {
    Bytes table(78, 0);  // a version 0 table
    table[8] = std::uint8_t(fsType >> 8);
    table[9] = std::uint8_t(fsType);
    return table;
}

// One face: a table directory and the tables after it, offsets from `base`
// (the face's position in a collection).
Bytes Sfnt(const std::map<std::string, Bytes>& tables, std::uint32_t base = 0) {
    Bytes out;
    PutBE32(out, 0x00010000);
    PutBE16(out, std::uint16_t(tables.size()));
    PutBE16(out, 0);
    PutBE16(out, 0);
    PutBE16(out, 0);
    std::uint32_t at = base + 12 + 16 * std::uint32_t(tables.size());
    for (const auto& [tag, bytes] : tables) {
        for (char c : tag) out.push_back(std::uint8_t(c));
        PutBE32(out, 0);
        PutBE32(out, at);
        PutBE32(out, std::uint32_t(bytes.size()));
        at += std::uint32_t(bytes.size());
    }
    for (const auto& [tag, bytes] : tables) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::map<std::string, Bytes> FaceTablesWith(std::optional<std::uint16_t> fsType) {
    std::map<std::string, Bytes> tables;
    if (fsType) tables["OS/2"] = Os2Table(*fsType);
    tables["name"] = NameTable({{3, 1, 0x0409, 0, Utf16BE(u"(c) The Authors")},
                                {3, 1, 0x0409, 13, Utf16BE(u"Free to share")},
                                {3, 1, 0x0409, 14, Utf16BE(u"https://example.org/licence")}});
    return tables;
}

Status LicenceOf(ByteSpan file, int index, FaceLicence& out) {
    FaceTables tables;
    TK_RETURN_IF_ERROR(FindFaceTables(file, index, tables));
    return ReadFaceLicence(tables, out);
}

}  // namespace

TEST(FaceLicence, FsTypeDecidesWhetherAFaceMayBePacked) {
    struct Case {
        std::optional<std::uint16_t> fsType;
        bool bPermits;
    };
    const Case cases[] = {
        {0x0000, true},         // installable
        {0x0002, false},        // restricted licence
        {0x0004, true},         // preview and print
        {0x0008, true},         // editable
        {0x0202, false},        // restricted, with bitmap embedding only: still restricted
        {std::nullopt, false},  // no OS/2 table to say
    };
    for (const Case& c : cases) {
        const Bytes file = Sfnt(FaceTablesWith(c.fsType));
        FaceLicence licence;
        ASSERT_TRUE(LicenceOf(file, 0, licence).ok());
        EXPECT_EQ(licence.bHasOs2, c.fsType.has_value());
        EXPECT_EQ(LicencePermitsPacking(licence), c.bPermits) << c.fsType.value_or(0xFFFF);
        EXPECT_EQ(PackingRefusalReason(licence, "F").empty(), c.bPermits);
        EXPECT_EQ(licence.strCopyright, "(c) The Authors");
        EXPECT_EQ(licence.strLicence, "Free to share");
        EXPECT_EQ(licence.strLicenceUrl, "https://example.org/licence");
    }
}

TEST(FaceLicence, TheEnglishWindowsRecordWinsOverTheOthers) {
    std::map<std::string, Bytes> tables;
    tables["OS/2"] = Os2Table(0);
    const Bytes mac = {'M', 'a', 'c'};
    const Bytes macHigh = {'M', 0xA9};  // Mac Roman beyond ASCII: not read
    tables["name"] =
        NameTable({{1, 0, 0, 0, mac},
                   {3, 1, 0x0404, 0, Utf16BE(u"版權所有")},
                   {3, 1, 0x0409, 0, Utf16BE(u"English \xD83D\xDE00")},  // a pair: one emoji
                   {0, 3, 0, 13, Utf16BE(u"Unicode")},
                   {3, 1, 0x0404, 13, Utf16BE(u"授權")},
                   {1, 0, 0, 14, macHigh},
                   {3, 1, 0x0409, 7, Utf16BE(u"a trademark, not kept")},
                   {3, 1, 0x0409, 14, Utf16BE(u"\xD800 lone")}});
    const Bytes file = Sfnt(tables);
    FaceLicence licence;
    ASSERT_TRUE(LicenceOf(file, 0, licence).ok());
    EXPECT_EQ(licence.strCopyright, "English \xF0\x9F\x98\x80");
    EXPECT_EQ(licence.strLicence,
              "授權");  // Windows in another language before the Unicode platform
    EXPECT_EQ(licence.strLicenceUrl, "\xEF\xBF\xBD lone");
}

TEST(FaceLicence, AFaceOfACollectionIsFoundByItsIndex) {
    const Bytes first = Sfnt(FaceTablesWith(0x0000), 20);
    const Bytes second = Sfnt(FaceTablesWith(0x0002), 20 + std::uint32_t(first.size()));
    Bytes file = {'t', 't', 'c', 'f', 0, 1, 0, 0};
    PutBE32(file, 2);
    PutBE32(file, 20);
    PutBE32(file, 20 + std::uint32_t(first.size()));
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    FaceLicence licence;
    ASSERT_TRUE(LicenceOf(file, 0, licence).ok());
    EXPECT_TRUE(LicencePermitsPacking(licence));
    ASSERT_TRUE(LicenceOf(file, 1, licence).ok());
    EXPECT_FALSE(LicencePermitsPacking(licence));
    EXPECT_EQ(LicenceOf(file, 2, licence).kind(), ErrorKind::kNotFound);
}

TEST(FaceLicence, EveryPrefixOfAFaceIsRefusedWithinItsBytes) {
    const Bytes file = Sfnt(FaceTablesWith(0x0008));
    for (std::size_t n = 0; n < file.size(); ++n) {
        // A copy of its own length, so that the sanitizers see a read past it.
        const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
        FaceLicence licence;
        // The last table ends where the file ends: every prefix cuts a table or the directory.
        EXPECT_EQ(LicenceOf(prefix, 0, licence).kind(), ErrorKind::kCorrupt) << n;
    }
    // Records that point past the name table's end.
    std::map<std::string, Bytes> tables = FaceTablesWith(0);
    tables["name"][5] = 0xFF;  // the strings' offset
    FaceLicence licence;
    EXPECT_EQ(LicenceOf(Sfnt(tables), 0, licence).kind(), ErrorKind::kCorrupt);
    tables["OS/2"].resize(9);  // too short for fsType
    EXPECT_EQ(LicenceOf(Sfnt(tables), 0, licence).kind(), ErrorKind::kCorrupt);
}

TEST(FaceLicence, TheKaiTestFacePermitsPackingAndCarriesItsLicence) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation face;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, face));
    FaceLicence licence;
    ASSERT_TRUE(ReadFaceLicenceOf(face, licence).ok());
    EXPECT_TRUE(licence.bHasOs2);
    EXPECT_TRUE(LicencePermitsPacking(licence));
    EXPECT_EQ(licence.strLicence.rfind("ARPHIC PUBLIC LICENSE", 0), 0u) << licence.strLicence;
    EXPECT_NE(licence.strCopyright.find("Arphic"), std::string::npos);
}
