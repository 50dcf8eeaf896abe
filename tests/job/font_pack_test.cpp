// The font pack's reader and writer: a pack reads back as it was written,
// every prefix of a good pack is refused cleanly, and hostile packs (lengths
// and counts that do not fit, names with paths, textures of the wrong size)
// are refused each with its own reason.
#include "job/font_pack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/rewrite_journal.h"

namespace {

// A DXT1 sheet's record in a little-endian file: one level, 2048 x 256.
Bytes SheetRecord(std::uint8_t fill, std::uint8_t dims = 0x8B, std::size_t dataSize = 262144) {
    // Eight header bytes, then the data. DXT1 takes half a byte a pixel, so 2048 x 256 pixels are
    // the 262144 bytes of the default. A caller that changes dims has to change dataSize with it
    // to keep the record consistent.
    Bytes record(8 + dataSize, fill);
    record[0] = 0x10;
    record[1] = 6;
    record[2] = dims;
    for (int i = 3; i < 12 && i < int(record.size()); ++i) record[std::size_t(i)] = 0;
    return record;
}

// A pack that is valid in every part. Each texture has its own fill, so swapped records would
// show, and the number 27 after 2 leaves a gap, so the reader cannot number the textures by
// position.
FontPack SamplePack() {
    FontPack pack;
    pack.original = FontEntryIdentity{true, 123456, 0xCAFEF00D};
    pack.textures.push_back({1, SheetRecord(0x11)});
    pack.textures.push_back({2, SheetRecord(0x22)});
    pack.textures.push_back({27, SheetRecord(0x33)});
    pack.recipe = std::string("{\"face\": \"楷體\"}");
    pack.strFace = "AR PL UKai TW";
    pack.strCopyright = "(c) The Authors";
    pack.strLicence = "Free to share";
    pack.strLicenceUrl = "https://example.org/licence";
    return pack;
}

// Low byte first, whatever the machine's order: 0x1234 goes out as 34 12.
void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, std::uint16_t(v));
    Put16(out, std::uint16_t(v >> 16));
}

Bytes Deflate(ByteSpan data) {
    // compressBound gives the largest size the stream can have; compress2 then puts the real
    // length into size, and the rest is cut off.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    out.resize(size);
    return out;
}

// A member as a hostile writer may set it: every field its own.
struct RawMember {
    // The defaults make up one valid texture member, so a case sets only the field it wants to
    // break.
    std::uint8_t nKind = 1;
    std::string strName = "texture_1.bin";
    std::uint32_t nNumber = 1;
    Bytes data = SheetRecord(0x44);
    std::optional<std::uint32_t> declared;  // the unpacked length written; data's own by default
    std::optional<Bytes> stored;            // the stored bytes; data deflated by default
};

RawMember TextMember(std::uint8_t kind, const std::string& name, const std::string& text) {
    RawMember m;
    m.nKind = kind;
    m.strName = name;
    m.nNumber = 0;
    m.data.assign(text.begin(), text.end());
    return m;
}

// A pack of these members, sealed with its checksum; `count` overrides the member count.
Bytes RawPack(const std::vector<RawMember>& members, std::optional<std::uint32_t> count = {}) {
    // The header takes 28 bytes: 8 of magic, the version at 8, the byte order at 10, and the
    // member count at 24. The first member starts at 28. The cases below change bytes by these
    // offsets.
    Bytes out = {'T', 'K', 'P', 'A', 'C', 'K', '\r', '\n'};
    Put16(out, FONT_PACK_VERSION);
    out.push_back(0);
    out.push_back(0);
    Put32(out, 123456);
    Put32(out, 0);
    Put32(out, 0xCAFEF00D);
    Put32(out, count.value_or(std::uint32_t(members.size())));
    for (const RawMember& m : members) {
        const Bytes stored = m.stored.value_or(Deflate(m.data));
        // A member is 16 bytes of fixed fields, then the name, then the stored bytes, with no
        // terminator or padding. The stored length is at 12 inside it, so at 40 for the first
        // member.
        out.push_back(m.nKind);
        out.push_back(0);
        Put16(out, std::uint16_t(m.strName.size()));
        Put32(out, m.nNumber);
        Put32(out, m.declared.value_or(std::uint32_t(m.data.size())));
        Put32(out, std::uint32_t(stored.size()));
        out.insert(out.end(), m.strName.begin(), m.strName.end());
        out.insert(out.end(), stored.begin(), stored.end());
    }
    // The checksum covers everything written before it, the magic too, and so has to come last.
    Put32(out, Crc32(0, out));
    return out;
}

// The checksum made anew over everything but the last four bytes.
Bytes Resealed(Bytes bytes) {
    // The pack needs at least four bytes, or size - 4 wraps around. Exactly four leaves nothing to
    // sum and is allowed.
    const std::uint32_t crc = Crc32(0, ByteSpan(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
    return bytes;
}

void ExpectRefused(ByteSpan bytes, const std::string& reason, const std::string& label) {
    // The pack starts filled, so the last check shows that a refused read clears what was in it
    // instead of leaving old or half-read contents.
    FontPack pack = SamplePack();
    Status s = DecodeFontPack(bytes, pack);
    EXPECT_EQ(s.kind(), ErrorKind::kCorrupt) << label;
    EXPECT_NE(s.message().find(reason), std::string::npos) << label << ": " << s.message();
    EXPECT_TRUE(pack.textures.empty() && !pack.recipe && pack.strLicence.empty()) << label;
}

}  // namespace

TEST(FontPack, APackReadsBackAsItWasWritten) {
    const FontPack pack = SamplePack();
    Bytes bytes;
    ASSERT_TRUE(EncodeFontPack(pack, bytes).ok());
    FontPack read;
    ASSERT_TRUE(DecodeFontPack(bytes, read).ok());
    EXPECT_EQ(read.original, pack.original);
    EXPECT_EQ(read.order, pack.order);
    ASSERT_EQ(read.textures.size(), pack.textures.size());
    for (std::size_t i = 0; i < pack.textures.size(); ++i) {
        EXPECT_EQ(read.textures[i].nNumber, pack.textures[i].nNumber);
        EXPECT_EQ(read.textures[i].record, pack.textures[i].record);
    }
    EXPECT_EQ(read.recipe, pack.recipe);
    EXPECT_EQ(read.strFace, pack.strFace);
    EXPECT_EQ(read.strCopyright, pack.strCopyright);
    EXPECT_EQ(read.strLicence, pack.strLicence);
    EXPECT_EQ(read.strLicenceUrl, pack.strLicenceUrl);

    // Without a recipe the pack carries none.
    FontPack bare = SamplePack();
    // read still holds the recipe of the first pack, so this also shows that decoding does not
    // keep what an earlier read left.
    bare.recipe.reset();
    ASSERT_TRUE(EncodeFontPack(bare, bytes).ok());
    ASSERT_TRUE(DecodeFontPack(bytes, read).ok());
    EXPECT_FALSE(read.recipe.has_value());
}

TEST(FontPack, EveryPrefixOfAGoodPackIsRefused) {
    Bytes bytes;
    ASSERT_TRUE(EncodeFontPack(SamplePack(), bytes).ok());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A copy of its own length, so that the sanitizers see any read past it.
        const Bytes prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        FontPack pack;
        ASSERT_EQ(DecodeFontPack(prefix, pack).kind(), ErrorKind::kCorrupt) << n;
        EXPECT_TRUE(pack.textures.empty());
        // With its checksum made good, the lengths alone must refuse it.
        if (n >= 4) {
            // Resealing overwrites the last four bytes of the prefix, so it holds n - 4 bytes of
            // content. The longest prefix then lacks just one byte of the last member.
            FontPack sealed;
            ASSERT_EQ(DecodeFontPack(Resealed(prefix), sealed).kind(), ErrorKind::kCorrupt) << n;
            EXPECT_TRUE(sealed.textures.empty());
        }
    }
}

TEST(FontPack, HostilePacksAreRefusedWithTheirReason) {
    const std::string badUtf8 = "\xC0\xAF";  // an overlong '/'
    // One byte more than the 262152 that the member declares, in a stream that is itself good
    // zlib.
    Bytes moreThanDeclared = SheetRecord(0x44);
    moreThanDeclared.push_back(0);
    struct Case {
        const char* label;
        std::function<Bytes()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a name that climbs",
         [] {
             RawMember m;
             m.strName = "../texture_1.bin";
             return RawPack({m});
         },
         "路径"},
        {"a name with a folder",
         [] {
             RawMember m;
             m.strName = "a/texture_1.bin";
             return RawPack({m});
         },
         "路径"},
        {"a name with a backslash",
         [] {
             RawMember m;
             m.strName = "a\\b";
             return RawPack({m});
         },
         "路径"},
        {"a name with NUL",
         [] {
             RawMember m;
             // The length is given because the plain constructor would stop at the NUL: 13
             // characters and the NUL make 14.
             m.strName = std::string("texture_1.bin\0", 14);
             return RawPack({m});
         },
         "路径"},
        {"an empty name",
         [] {
             RawMember m;
             m.strName = "";
             return RawPack({m});
         },
         "路径"},
        {"another kind's name",
         [] {
             RawMember m;
             m.strName = "recipe.json";
             return RawPack({m});
         },
         "种类不符"},
        {"texture number 0",
         [] {
             RawMember m;
             m.nNumber = 0;
             // The name is changed along with the number, so the number 0 is the only thing wrong.
             m.strName = "texture_0.bin";
             return RawPack({m});
         },
         "编号"},
        {"a half-size texture",
         [] {
             RawMember m;
             // Dims and data shrink together, 131072 being half of 262144, so the record is well
             // formed and only its size is refused.
             m.data = SheetRecord(1, 0x8A, 131072);
             return RawPack({m});
         },
         "尺寸"},
        {"a texture cut short",
         [] {
             RawMember m;
             m.data = SheetRecord(1, 0x8B, 262143);
             return RawPack({m});
         },
         "格式不符"},
        {"a texture header cut short",
         [] {
             RawMember m;
             m.data = Bytes{0x10, 6, 0x8B};
             return RawPack({m});
         },
         "纹理头"},
        {"a stream shorter than declared",
         [] {
             RawMember m;
             m.declared = 262145;
             return RawPack({m});
         },
         "解压后不对"},
        {"a stream longer than declared",
         [&] {
             RawMember m;
             m.stored = Deflate(moreThanDeclared);
             return RawPack({m});
         },
         "解压后不对"},
        {"a stream that is none",
         [] {
             RawMember m;
             m.stored = Bytes(40, 0xAB);
             return RawPack({m});
         },
         "解压后不对"},
        {"a huge declared length",
         [] {
             RawMember m;
             // The expected reason is the length itself and not a failed unpacking, so the reader
             // has no cause to set 4 GiB aside first.
             m.declared = 0xFFFFFFFF;
             return RawPack({m});
         },
         "太大"},
        {"a stored length past the end",
         [] {
             Bytes b = RawPack({RawMember{}});
             // The stored length of the only member, at 28 + 12.
             b[28 + 12] = 0xFF;
             // Three bytes are set, so the length is at least 0xFFFFFF, or 16777215, and reaches
             // far past the end; the new checksum lets the reader get as far as this field.
             b[28 + 13] = 0xFF;
             b[28 + 14] = 0xFF;
             return Resealed(b);
         },
         "截断"},
        {"a count that does not fit", [] { return RawPack({RawMember{}}, 0x7FFFFFFF); },
         "内容数目"},
        {"a count of one more", [] { return RawPack({RawMember{}}, 2); }, "截断"},
        {"no members", [] { return RawPack({}); }, "内容数目"},
        {"a texture twice",
         [] {
             return RawPack({RawMember{}, RawMember{}});
         },
         "重复"},
        {"a recipe twice",
         [] {
             // The texture in front keeps the refusal for a missing texture out of the way.
             return RawPack({RawMember{}, TextMember(2, "recipe.json", "{}"),
                             TextMember(2, "recipe.json", "{}")});
         },
         "两次"},
        {"a recipe that is no UTF-8",
         [&] {
             return RawPack({RawMember{}, TextMember(2, "recipe.json", badUtf8)});
         },
         "UTF-8"},
        {"a licence that is no UTF-8",
         [&] {
             return RawPack({RawMember{}, TextMember(4, "licence.txt", badUtf8)});
         },
         "UTF-8"},
        {"a face name of two lines",
         [] {
             return RawPack({RawMember{}, TextMember(6, "face.txt", "Kai\nTW")});
         },
         "控制字符"},
        {"an unknown kind",
         [] {
             return RawPack({RawMember{}, TextMember(9, "x.txt", "")});
         },
         "未知"},
        {"no texture at all", [] { return RawPack({TextMember(3, "copyright.txt", "(c)")}); },
         "没有纹理"},
        {"a byte after the last member",
         [] {
             Bytes b = RawPack({RawMember{}});
             // The extra byte goes in front of the four checksum bytes, and resealing covers it,
             // so only its place behind the last member is wrong.
             b.insert(b.end() - 4, 0);
             return Resealed(b);
         },
         "多余"},
        {"a damaged byte",
         [] {
             Bytes b = RawPack({RawMember{}});
             // Byte 40 is part of the stored length, but the old checksum stays, so the checksum
             // has to be tested before the lengths for this reason to come out.
             b[40] ^= 1;
             return b;
         },
         "校验和"},
        {"another magic",
         [] {
             Bytes b = RawPack({RawMember{}});
             b[0] = 'X';
             return Resealed(b);
         },
         "标记"},
        {"a later format",
         [] {
             Bytes b = RawPack({RawMember{}});
             b[8] = 2;
             return Resealed(b);
         },
         "格式版本"},
        {"an unknown byte order",
         [] {
             Bytes b = RawPack({RawMember{}});
             b[10] = 2;
             return Resealed(b);
         },
         "文件头"},
    };
    // The raw writer itself writes packs that read.
    FontPack good;
    // If RawPack itself wrote a bad pack, the cases below could be refused for that and still look
    // right.
    ASSERT_TRUE(
        DecodeFontPack(RawPack({RawMember{}, TextMember(2, "recipe.json", "{}")}), good).ok());
    EXPECT_EQ(good.recipe, "{}");
    for (const Case& c : cases) ExpectRefused(c.make(), c.reason, c.label);
}

TEST(FontPack, TheWriterRefusesWhatTheReaderWould) {
    FontPack pack = SamplePack();
    pack.textures[1].nNumber = 1;  // twice
    Bytes bytes;
    // Bad input to the writer is kRefused, while a fault found in a pack being read is kCorrupt.
    EXPECT_EQ(EncodeFontPack(pack, bytes).kind(), ErrorKind::kRefused);
    pack = SamplePack();
    pack.textures[0].record.pop_back();
    EXPECT_EQ(EncodeFontPack(pack, bytes).kind(), ErrorKind::kRefused);
    pack = SamplePack();
    pack.recipe = std::string("\xFF");
    EXPECT_EQ(EncodeFontPack(pack, bytes).kind(), ErrorKind::kRefused);
    pack = SamplePack();
    pack.textures.clear();
    EXPECT_EQ(EncodeFontPack(pack, bytes).kind(), ErrorKind::kRefused);
    // None of the four refused calls may have left bytes in the output.
    EXPECT_TRUE(bytes.empty());
}
