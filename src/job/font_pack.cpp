/*
 * Reads a pack file from disk and supplies the small checks and names that keep a pack's parts
 * well formed. A file passes a size bound first, then is loaded whole and handed to
 * DecodeFontPack, whose verdict gets the path added. The record and name checks look only at their
 * arguments and keep no state.
 */
#include "job/font_pack.h"

#include "font/drawing/sheet_geometry.h"
#include "font/font_file/texture_bundle.h"
#include "job/internal/font_pack_layout.h"
#include "support/utf8.h"

Status ReadFontPackFile(const std::string& path, FontPack& pack, FileOps& ops) {
    // Emptied before anything can fail, so an early return never leaves a previous pack in it.
    pack = FontPack();
    std::uint64_t size = 0;
    TK_RETURN_IF_ERROR(ops.FileSize(path, size).WithContext("无法读取字体包 " + path));
    // The members' bytes are at most all they unpack to and zlib's worst
    // overhead (well under a thousandth, and a few bytes a stream).
    const std::uint64_t largest =
        PACK_HEADER_SIZE + PACK_TRAILER_SIZE +
        MAX_PACK_MEMBERS * (PACK_MEMBER_HEADER_SIZE + MAX_PACK_NAME + 64) +
        MAX_PACK_UNPACKED_BYTES + MAX_PACK_UNPACKED_BYTES / 256;
    if (size > largest)
        return Status::Fail(ErrorKind::kCorrupt,
                            "字体包 " + path + " 太大，不是 Typekiln 的字体包");
    Bytes bytes;
    TK_RETURN_IF_ERROR(ops.ReadFile(path, bytes).WithContext("无法读取字体包 " + path));
    return DecodeFontPack(bytes, pack).WithContext(path);
}

std::string SheetRecordProblem(ByteSpan record, ArchiveByteOrder order) {
    TextureRecord layout;
    if (!GetTextureLayout(record, 0, order, layout).ok()) return "纹理头不完整";
    if (layout.nWidth != GAME_SHEET_GEOMETRY.nSheetWidth ||
        layout.nHeight != GAME_SHEET_GEOMETRY.nSheetHeight)
        return "纹理尺寸 " + std::to_string(layout.nWidth) + "×" + std::to_string(layout.nHeight) +
               " 不是字形表的尺寸";
    const std::uint64_t data = TextureDataSize(layout);
    // Zero is refused by itself, since a record of a header alone would otherwise satisfy the
    // equality. Trailing bytes fail as well as missing ones.
    if (data == 0 || layout.nHeaderLength + data != record.size())
        return "纹理长度 " + std::to_string(record.size()) + " 与它的格式不符";
    return {};
}

bool PlainFaceName(const std::string& name) {
    if (name.size() > MAX_PACK_FACE_NAME_BYTES || !IsValidUtf8(name)) return false;
    // The bytes must be unsigned: as signed values, those from 0x80 up would be below 0x20 and
    // refuse Chinese names.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The number matters only for textures: 12 gives "texture_12.bin". A kind outside the enum gives
// an empty name.
std::string PackMemberName(FontPackMember kind, std::uint32_t textureNumber) {
    switch (kind) {
        case FontPackMember::kTexture:
            return "texture_" + std::to_string(textureNumber) + ".bin";
        case FontPackMember::kRecipe:
            return PACK_RECIPE_FILE;
        case FontPackMember::kCopyright:
            return "copyright.txt";
        case FontPackMember::kLicence:
            return "licence.txt";
        case FontPackMember::kLicenceUrl:
            return "licence-url.txt";
        case FontPackMember::kFaceName:
            return "face.txt";
    }
    return {};
}
