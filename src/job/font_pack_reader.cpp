/*
 * Decodes a font pack from bytes in memory, treating each field as untrusted until it is checked.
 * DecodeFontPack clears the result, lets ReadPack fill it, and clears it again on failure, so a
 * caller sees a whole pack or an empty one. ReadPack settles length, magic, version and checksum
 * first, then walks the members with a PackCursor. Each member's kind, name, number and sizes are
 * checked before Inflate allocates for it.
 */
#include <zlib.h>

#include <cstring>

#include "archive/rewrite_journal.h"
#include "job/font_pack.h"
#include "job/internal/font_pack_layout.h"
#include "support/utf8.h"

namespace {

constexpr const char* DAMAGED_PACK = "字体包已损坏或不是 Typekiln 的字体包";

Status Damaged(const std::string& why) {
    return Status::Fail(ErrorKind::kCorrupt, std::string(DAMAGED_PACK) + "：" + why);
}

// A cursor over the pack's bytes that never reads past their end.
class PackCursor {
  public:
    explicit PackCursor(ByteSpan bytes) : m_bytes(bytes) {}
    // m_at never passes the size, because Take is the only thing that moves it, so this
    // subtraction cannot wrap.
    std::size_t Left() const { return m_bytes.size() - m_at; }
    // Compares with what is left instead of adding to m_at, so a huge count cannot overflow. With
    // 10 bytes and m_at 6, Take(5) returns false and leaves the cursor at 6. `out` is a view into
    // the pack's bytes, not a copy.
    bool Take(std::size_t count, ByteSpan& out) {
        if (Left() < count) return false;
        out = m_bytes.subspan(m_at, count);
        m_at += count;
        return true;
    }

  private:
    ByteSpan m_bytes;
    std::size_t m_at = 0;
};

// Letters, digits, '.', '_' and '-', not starting with '.': no path
// separator, no "..", no NUL, no drive, nothing a file system reads as more
// than one name.
bool SafeMemberName(ByteSpan name) {
    if (name.empty() || name.size() > MAX_PACK_NAME || name[0] == '.') return false;
    for (std::uint8_t c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// The limit on one member's unpacked size, by kind; the notices and the face name share the
// default.
std::uint64_t MaxUnpacked(FontPackMember kind) {
    switch (kind) {
        case FontPackMember::kTexture:
            return MAX_PACK_TEXTURE_BYTES;
        case FontPackMember::kRecipe:
            return MAX_PACK_RECIPE_BYTES;
        default:
            return MAX_PACK_NOTICE_BYTES;
    }
}

// A range test, so it holds only while kTexture is the lowest kind and kFaceName the highest.
bool KnownKind(std::uint8_t kind) {
    return kind >= std::uint8_t(FontPackMember::kTexture) &&
           kind <= std::uint8_t(FontPackMember::kFaceName);
}

// The stream must give exactly `length` bytes and end where its bytes end.
Status Inflate(ByteSpan stored, std::uint32_t length, Bytes& out) {
    // The whole output is allocated up front from a length the pack states, so the caller must
    // have checked that length against its limits.
    out.assign(length, 0);
    z_stream stream{};
    // A failed init says nothing about the pack's bytes, so it is not reported as damage.
    if (inflateInit(&stream) != Z_OK) return Status::Fail("无法解压字体包的内容");
    stream.next_in = const_cast<Bytef*>(stored.data());
    stream.avail_in = uInt(stored.size());
    // A spare byte past the end catches a stream that would give more.
    Bytef spare = 0;
    stream.next_out = length ? out.data() : &spare;
    stream.avail_out = length ? uInt(length) : 1;
    int result = inflate(&stream, Z_FINISH);
    // The output is full but the stream has not ended: one more call either reaches the end or
    // spills into the spare byte. For length 3 and a stream of 4 bytes, the second call brings
    // total_out to 4 and the member is refused below.
    if ((result == Z_BUF_ERROR || result == Z_OK) && length && stream.avail_out == 0) {
        stream.next_out = &spare;
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
    }
    // Each condition catches a different fault: a stream cut short, bytes left over after its end,
    // and a size other than the one stated.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.total_out == length;
    inflateEnd(&stream);
    if (!whole) return Damaged("内容解压后不对");
    return Status::Success();
}

std::string TextOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Status ReadPack(ByteSpan bytes, FontPack& pack) {
    // Makes the fixed offsets below readable and keeps the subtraction of the trailer size from
    // wrapping.
    if (bytes.size() < PACK_HEADER_SIZE + PACK_TRAILER_SIZE) return Damaged("文件太短");
    if (std::memcmp(bytes.data(), PACK_MAGIC, sizeof PACK_MAGIC) != 0)
        return Damaged("开头不是字体包的标记");
    // Tested before the checksum, so a pack of another format version is told apart from a damaged
    // one.
    const std::uint16_t version = LoadLE16(bytes.data() + 8);
    if (version != FONT_PACK_VERSION)
        return Status::Fail(ErrorKind::kCorrupt, "字体包的格式版本 " + std::to_string(version) +
                                                     " 不是这个程序能读的（" +
                                                     std::to_string(FONT_PACK_VERSION) + "）");
    // The checksum covers everything before the trailer, header included.
    const ByteSpan body = bytes.first(bytes.size() - PACK_TRAILER_SIZE);
    if (Crc32(0, body) != LoadLE32(bytes.data() + body.size())) return Damaged("校验和不符");
    if (bytes[10] > 1 || bytes[11] != 0) return Damaged("文件头不对");
    // Needed before the members are read: the texture records are checked in this byte order.
    pack.order = ArchiveByteOrder(bytes[10] == 1);
    pack.original =
        FontEntryIdentity{true, LoadLE64(bytes.data() + 12), LoadLE32(bytes.data() + 20)};
    const std::uint32_t count = LoadLE32(bytes.data() + 24);
    PackCursor cursor(body.subspan(PACK_HEADER_SIZE));
    // Every member takes at least its header and a name: a count that
    // cannot fit in what remains is refused before anything is read.
    if (count == 0 || count > MAX_PACK_MEMBERS ||
        std::uint64_t(count) * (PACK_MEMBER_HEADER_SIZE + 1) > cursor.Left())
        return Damaged("内容数目 " + std::to_string(count) + " 与文件大小不符");

    // Indexed by the kind byte, so a kind of 8 or more would need a larger array.
    bool seen[8] = {};
    // 64 bits wide, so adding 32-bit sizes cannot wrap past the limit on the total.
    std::uint64_t unpackedTotal = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        ByteSpan header;
        if (!cursor.Take(PACK_MEMBER_HEADER_SIZE, header)) return Damaged("内容被截断");
        const std::uint8_t kindByte = header[0];
        const std::uint16_t nameLength = LoadLE16(header.data() + 2);
        const std::uint32_t number = LoadLE32(header.data() + 4);
        const std::uint32_t unpacked = LoadLE32(header.data() + 8);
        const std::uint32_t stored = LoadLE32(header.data() + 12);
        if (!KnownKind(kindByte) || header[1] != 0) return Damaged("未知的内容种类");
        const FontPackMember kind = FontPackMember(kindByte);
        ByteSpan name;
        if (nameLength > MAX_PACK_NAME || !cursor.Take(nameLength, name))
            return Damaged("内容的名字长度不对");
        if (!SafeMemberName(name)) return Damaged("内容的名字含有路径或不允许的字符");
        const bool texture = kind == FontPackMember::kTexture;
        // Textures are numbered from 1; the other kinds must carry 0.
        if (texture ? (number == 0 || number > MAX_PIECE_TEXTURES) : number != 0)
            return Damaged("纹理编号不对");
        // The name adds no information of its own: it must be exactly what the kind and number
        // give.
        if (std::string(name.begin(), name.end()) != PackMemberName(kind, number))
            return Damaged("内容的名字与种类不符");
        // Both the member's own limit and the running total are checked before Inflate allocates
        // anything.
        if (unpacked > MaxUnpacked(kind)) return Damaged("内容太大");
        unpackedTotal += unpacked;
        if (unpackedTotal > MAX_PACK_UNPACKED_BYTES) return Damaged("内容合计太大");
        ByteSpan data;
        if (!cursor.Take(stored, data)) return Damaged("内容被截断");
        if (texture) {
            // Strictly rising numbers rule out duplicates by comparing with the last texture
            // alone: after 1 and 3, another 3 or a 2 is refused. Members of other kinds may stand
            // in between.
            if (!pack.textures.empty() && number <= pack.textures.back().nNumber)
                return Damaged("纹理编号重复或顺序不对");
        } else {
            if (seen[kindByte]) return Damaged("同一种内容出现了两次");
            seen[kindByte] = true;
        }
        Bytes content;
        TK_RETURN_IF_ERROR(Inflate(data, unpacked, content));
        if (texture) {
            // An empty string means the record is sound.
            if (std::string problem = SheetRecordProblem(content, pack.order); !problem.empty())
                return Damaged("纹理 " + std::to_string(number) + "：" + problem);
            pack.textures.push_back(PackTexture{number, std::move(content)});
            continue;
        }
        std::string text = TextOf(content);
        if (!IsValidUtf8(text)) return Damaged("文字内容不是 UTF-8");
        switch (kind) {
            case FontPackMember::kRecipe:
                pack.recipe = std::move(text);
                break;
            case FontPackMember::kCopyright:
                pack.strCopyright = std::move(text);
                break;
            case FontPackMember::kLicence:
                pack.strLicence = std::move(text);
                break;
            case FontPackMember::kLicenceUrl:
                pack.strLicenceUrl = std::move(text);
                break;
            case FontPackMember::kFaceName:
                if (!PlainFaceName(text)) return Damaged("字体名太长或含有控制字符");
                pack.strFace = std::move(text);
                break;
            // Not reached: textures took the `continue` above.
            case FontPackMember::kTexture:
                break;
        }
    }
    // Bytes that no member accounts for are refused, even though the checksum matched.
    if (cursor.Left() != 0) return Damaged("最后一项之后还有多余的数据");
    if (pack.textures.empty()) return Damaged("没有纹理");
    return Status::Success();
}

}  // namespace

Status DecodeFontPack(ByteSpan bytes, FontPack& pack) {
    pack = FontPack();
    Status status = ReadPack(bytes, pack);
    // A failure midway may have left some textures or texts in the pack.
    if (!status.ok()) pack = FontPack();
    return status;
}
