/*
 * Encodes a font pack into the byte layout that DecodeFontPack reads. EncodeFontPack checks the
 * pack's contents first, so a refusal leaves the output empty, then appends the header, the
 * members and a checksum. AppendMember compresses each member behind its own small header. Numbers
 * are stored low byte first, whatever the machine's own order.
 */
#include <zlib.h>

#include "archive/rewrite_journal.h"
#include "job/font_pack.h"
#include "job/internal/font_pack_layout.h"
#include "support/utf8.h"

namespace {

void Append16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Append32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// The low half goes first, which keeps all eight bytes in little-endian order.
void Append64(Bytes& out, std::uint64_t v) {
    Append32(out, std::uint32_t(v));
    Append32(out, std::uint32_t(v >> 32));
}

Status AppendMember(Bytes& out, FontPackMember kind, std::uint32_t number, ByteSpan data) {
    // compressBound gives the worst case, so the buffer is large enough even for data that does
    // not shrink. compress2 then replaces `stored` with the real size, and the resize below drops
    // the rest.
    uLongf stored = compressBound(uLong(data.size()));
    Bytes packed(stored);
    if (compress2(packed.data(), &stored, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK)
        return Status::Fail("无法压缩字体包的内容");
    packed.resize(stored);
    const std::string name = PackMemberName(kind, number);
    // The order and widths here must match the offsets the reader uses: kind at 0, a zero at 1,
    // name length at 2, number at 4, unpacked size at 8, stored size at 12.
    out.push_back(std::uint8_t(kind));
    out.push_back(0);
    Append16(out, std::uint16_t(name.size()));
    Append32(out, number);
    Append32(out, std::uint32_t(data.size()));
    Append32(out, std::uint32_t(packed.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), packed.begin(), packed.end());
    return Status::Success();
}

// Only a view: the string must outlive the span.
ByteSpan SpanOf(const std::string& text) {
    return ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

Status Refused(const std::string& why) {
    return Status::Fail(ErrorKind::kRefused, "无法写出字体包：" + why);
}

}  // namespace

Status EncodeFontPack(const FontPack& pack, Bytes& out) {
    out.clear();
    if (pack.textures.empty()) return Refused("没有纹理");
    // The header has no way to say "unknown", and the reader marks the fingerprint as known.
    if (!pack.original.bKnown) return Refused("不知道原字库是哪一个");
    // Starting at 0 makes one comparison refuse a number 0, a duplicate and a wrong order: 1, 2, 2
    // fails at the third.
    std::uint32_t previous = 0;
    for (const PackTexture& texture : pack.textures) {
        if (texture.nNumber <= previous || texture.nNumber > MAX_PIECE_TEXTURES)
            return Refused("纹理编号不对");
        previous = texture.nNumber;
        if (std::string problem = SheetRecordProblem(texture.record, pack.order); !problem.empty())
            return Refused("纹理 " + std::to_string(texture.nNumber) + "：" + problem);
    }
    if (pack.recipe && (pack.recipe->size() > MAX_PACK_RECIPE_BYTES || !IsValidUtf8(*pack.recipe)))
        return Refused("配方不是 UTF-8 文字，或太大");
    for (const std::string* text :
         {&pack.strFace, &pack.strCopyright, &pack.strLicence, &pack.strLicenceUrl})
        if (text->size() > MAX_PACK_NOTICE_BYTES || !IsValidUtf8(*text))
            return Refused("字体的版权与许可文字不是 UTF-8，或太长");
    if (!PlainFaceName(pack.strFace)) return Refused("字体名太长或含有控制字符");
    // The 4 are the face name and three notices, written even when empty; only the recipe may be
    // absent. Three textures with a recipe make 8 members.
    const std::size_t members = pack.textures.size() + (pack.recipe ? 1 : 0) + 4;
    if (members > MAX_PACK_MEMBERS) return Refused("纹理太多");

    // From here the appends must follow the header offsets the reader expects: version at 8, byte
    // order at 10, a zero at 11, length at 12, checksum of the original at 20, member count at 24.
    out.assign(std::begin(PACK_MAGIC), std::end(PACK_MAGIC));
    Append16(out, FONT_PACK_VERSION);
    out.push_back(pack.order.IsBigEndian() ? 1 : 0);
    out.push_back(0);
    Append64(out, pack.original.nLength);
    Append32(out, pack.original.nCrc);
    Append32(out, std::uint32_t(members));
    for (const PackTexture& texture : pack.textures)
        TK_RETURN_IF_ERROR(
            AppendMember(out, FontPackMember::kTexture, texture.nNumber, texture.record));
    if (pack.recipe)
        TK_RETURN_IF_ERROR(AppendMember(out, FontPackMember::kRecipe, 0, SpanOf(*pack.recipe)));
    TK_RETURN_IF_ERROR(AppendMember(out, FontPackMember::kFaceName, 0, SpanOf(pack.strFace)));
    TK_RETURN_IF_ERROR(AppendMember(out, FontPackMember::kCopyright, 0, SpanOf(pack.strCopyright)));
    TK_RETURN_IF_ERROR(AppendMember(out, FontPackMember::kLicence, 0, SpanOf(pack.strLicence)));
    TK_RETURN_IF_ERROR(
        AppendMember(out, FontPackMember::kLicenceUrl, 0, SpanOf(pack.strLicenceUrl)));
    // The checksum is computed before its own four bytes are appended, so it covers exactly what
    // the reader checks.
    Append32(out, Crc32(0, out));
    return Status::Success();
}
