/*
 * Makes a font pack from the font now in a game's archive. MakeFontPack extracts the font entry
 * and uses the restore record to establish that the entry is Typekiln's and which face drew it.
 * The face's licence must then permit packing before any texture is taken. After that the pack is
 * filled with the original entry's identity, the sheet textures, the last save's recipe and the
 * face's notices. The first step that fails ends the work with its status.
 */
#include "job/font_pack_maker.h"

#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_geometry.h"
#include "font/font_file/font_pieces.h"
#include "font/typeface/face_lookup.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "job/original_font.h"
#include "job/recipe_file.h"
#include "job/restore_record.h"
#include "support/resources.h"
#include "support/utf8.h"

namespace {

Status Refused(const std::string& why) {
    return Status::Fail(ErrorKind::kRefused, why);
}

// The face of the last save, as the job finds it by name.
Status FaceOfTheLastSave(const RestoreRecord& record, FaceLocation& face) {
    if (record.strFace.empty()) return Refused(PACK_NEEDS_TYPEKILN_FONT);
    // This value is a fixed label, not a face, so it has to be caught before the lookup by name.
    if (record.strFace == IMPORTED_SHEETS_FACE)
        return Refused("这个字库是由导入的字形表做的，不知道是哪个字体画的，不能做成字体包");
    return FindFaceByName(record.strFace, face);
}

Status ReadRecipe(const std::string& gameFolder, FileOps& ops, FontPack& pack) {
    const std::string path = gameFolder + RECIPE_FILE;
    if (!ops.Exists(path)) return Status::Success();
    // Only the last save's own recipe describes the textures packed; one left
    // from an earlier save (a stop came before the last save wrote its own)
    // goes in as none, and one that does not read refuses the pack.
    Recipe last;
    // The parsed recipe only decides whether the file belongs in the pack; what goes in is the
    // file's own bytes, read again below.
    const Status readable = ReadGameRecipe(gameFolder, last, ops);
    if (readable.kind() == ErrorKind::kNotFound) return Status::Success();
    TK_RETURN_IF_ERROR(readable);
    std::uint64_t size = 0;
    TK_RETURN_IF_ERROR(ops.FileSize(path, size).WithContext("无法读取配方 " + path));
    if (size > MAX_PACK_RECIPE_BYTES)
        return Refused("配方 " + path + " 太大（" + std::to_string(size) + " 字节），不像是配方");
    Bytes bytes;
    TK_RETURN_IF_ERROR(ops.ReadFile(path, bytes).WithContext("无法读取配方 " + path));
    std::string text(bytes.begin(), bytes.end());
    // The length is tested again on what was really read, because the file may have grown since
    // its size was asked.
    if (text.size() > MAX_PACK_RECIPE_BYTES || !IsValidUtf8(text))
        return Refused("配方 " + path + " 不是 UTF-8 文字");
    pack.recipe = std::move(text);
    return Status::Success();
}

// Textures 1 to the list's sheet count, as the job replaces them.
Status TakeTextures(ByteSpan entry, ArchiveByteOrder order, FontPack& pack) {
    ByteSpan list;
    TK_RETURN_IF_ERROR(BuiltInListBytes(false, list));
    std::vector<char16_t> units;
    if (!ReadCharacterList(list, units).ok()) return Status::Fail("程序缺少内置字表");
    // The built-in list is used only for its length, which tells how many sheets the font's
    // characters fill.
    const std::uint32_t sheets = SheetLayout::SheetCount(std::uint32_t(units.size()));
    UnpackedEntry unpacked;
    TK_RETURN_IF_ERROR(SplitFontEntry(entry, order, unpacked));
    if (unpacked.kind != ENTRY_KIND_CONTAINER)
        return Status::Fail("游戏字库不是单个压缩包的形式，找不到字形纹理");
    PieceTextures piece;
    piece.m_order = order;
    // The piece is moved out, so `unpacked` must not be used for its data after this.
    piece.m_pData = std::move(unpacked.pieces.front().data);
    TK_RETURN_IF_ERROR(ListPieceTextures(piece));
    // Numbers start at 1 and offsets at 0, so texture 1 is at index 0. Both bounds are needed: a
    // piece with fewer textures than sheets ends the loop early.
    for (std::uint32_t n = 1; n <= sheets && n <= piece.m_nTextureCount; ++n) {
        TextureRecord record;
        TK_RETURN_IF_ERROR(
            GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n - 1], order, record));
        const std::uint64_t end = record.DataOffset() + TextureDataSize(record);
        PackTexture texture{n, Bytes(piece.m_pData.begin() + std::ptrdiff_t(record.nOffset),
                                     piece.m_pData.begin() + std::ptrdiff_t(end))};
        // A texture of another size takes no sheet, so it is the game's own.
        if (!SheetRecordProblem(texture.record, order).empty()) continue;
        // Each texture keeps its own number even after a skip: if 2 is passed over, the pack holds
        // 1 and 3.
        pack.textures.push_back(std::move(texture));
    }
    if (pack.textures.empty()) return Status::Fail("字库里没有找到字形纹理");
    return Status::Success();
}

}  // namespace

Status MakeFontPack(const std::string& gameFolder, FileOps& ops, FontPack& pack,
                    FaceLicence* licence) {
    pack = FontPack();
    if (licence) *licence = FaceLicence();
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.OpenIndex(IndexPathOf(gameFolder), ops));
    TK_RETURN_IF_ERROR(archive.CheckAgainstPackages(ops));
    Bytes entry;
    TK_RETURN_IF_ERROR(archive.ExtractFontEntry(entry, ops));
    RestoreRecord record;
    Status read = ReadRecordTheNextStartKeeps(gameFolder, record, ops);
    // No record means no save to pack, which is a refusal; other read errors are passed on as they
    // are.
    if (read.kind() == ErrorKind::kNotFound) return Refused(PACK_NEEDS_TYPEKILN_FONT);
    TK_RETURN_IF_ERROR(read);
    // A record alone is not enough, since the entry in the archive may have changed after it was
    // written.
    if (FontEntryOriginOf(gameFolder, entry, archive.ByteOrder(), record, ops) !=
        FontEntryOrigin::kTypekilns)
        return Refused(PACK_NEEDS_TYPEKILN_FONT);

    FaceLocation face;
    TK_RETURN_IF_ERROR(FaceOfTheLastSave(record, face));
    FaceLicence found;
    TK_RETURN_IF_ERROR(ReadFaceLicenceOf(face, found));
    // Copied out before the permission test, so a caller can show the licence even when packing is
    // refused.
    if (licence) *licence = found;
    if (!LicencePermitsPacking(found)) return Refused(PackingRefusalReason(found, record.strFace));

    pack.order = archive.ByteOrder();
    // This is the identity of the original font, not of `entry`, which is already Typekiln's; a
    // pack is later matched against the original.
    TK_RETURN_IF_ERROR(OriginalFontIdentity(gameFolder, archive, entry, ops, pack.original));
    TK_RETURN_IF_ERROR(TakeTextures(entry, archive.ByteOrder(), pack));
    TK_RETURN_IF_ERROR(ReadRecipe(gameFolder, ops, pack));
    pack.strFace = record.strFace;
    pack.strCopyright = found.strCopyright;
    pack.strLicence = found.strLicence;
    pack.strLicenceUrl = found.strLicenceUrl;
    return Status::Success();
}
