/*
 * Turns the game's font entry into decoded BGRA sheets. ReadGameFontSheets takes the entry's bytes
 * from the archive or from the backup, UnpackFontPieces splits and unpacks them into byte buffers,
 * ListTextures finds the textures in those buffers, and DecodeTexture fills in the pixels.
 * Textures refer to their buffer by index, so the buffers must stay in place and in order until
 * decoding ends. The archive index has to be opened before any of this, even when the bytes come
 * from the backup.
 */
#include "cli/game_font_sheets.h"

#include <filesystem>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/game_archive.h"
#include "cli/cli_common.h"
#include "font/font_pieces.h"
#include "font/texture_decode.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "support/file_io.h"

namespace {

struct PieceTexture {
    // Index into the unpacked buffers, not the slot in the piece table: empty slots get no buffer,
    // so the two drift apart after the first empty slot.
    std::size_t nPiece = 0;
    TextureRecord record;
};

// The font file's pieces, unpacked: one per container of a piece table
// (empty pieces skipped), the container's data, or the plain bytes as they are.
Status UnpackFontPieces(ByteSpan entry, unsigned threads, std::vector<Bytes>& pieces) {
    pieces.clear();
    std::uint32_t size = 0;
    switch (ClassifyEntryData(entry, size)) {
        case ENTRY_KIND_CONTAINER: {
            pieces.emplace_back();
            return UnpackContainer(entry, pieces.back(), threads);
        }
        case ENTRY_KIND_PIECES: {
            const std::uint32_t count = ReadArchive32(entry.data());
            for (std::uint32_t k = 0; k < count; ++k) {
                // The table is a 4-byte count followed by 8-byte rows of offset and length, so row
                // 2 starts at 4 + 8 * 2 = 20. The sum is done in 64 bits so that a huge count
                // cannot wrap round and pass the range check.
                const std::uint64_t at = 4 + 8 * std::uint64_t(k);
                if (!RangeInside(at, 8, entry.size())) return Status::Fail("分块表超出数据范围");
                const std::uint32_t offset = ReadArchive32(entry.data() + at);
                const std::uint32_t length = ReadArchive32(entry.data() + at + 4);
                if (length == 0) continue;
                // The offset counts from the start of the entry, table included. Checking it here
                // keeps the subspan below inside the entry.
                if (!RangeInside(offset, length, entry.size()))
                    return Status::Fail("第" + std::to_string(k) + "块超出数据范围");
                pieces.emplace_back();
                TK_RETURN_IF_ERROR(
                    UnpackContainer(entry.subspan(offset, length), pieces.back(), threads)
                        .WithContext("第" + std::to_string(k) + "块"));
            }
            return Status::Success();
        }
        default:
            pieces.emplace_back(entry.begin(), entry.end());
            return Status::Success();
    }
}

// Every texture of every piece, numbered on across the pieces from 1.
Status ListTextures(std::vector<Bytes>& pieces, std::vector<PieceTexture>& textures) {
    textures.clear();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        PieceTextures listed;
        // The buffer is lent to `listed` by moving, which avoids a copy, and is handed back before
        // the status is looked at. GetTextureLayout below and the later decoding both read it from
        // `pieces`.
        listed.m_pData = std::move(pieces[k]);
        Status status = ListPieceTextures(listed);
        pieces[k] = std::move(listed.m_pData);
        TK_RETURN_IF_ERROR(status);
        for (std::uint32_t offset : listed.m_anTextureOffsets) {
            PieceTexture t;
            t.nPiece = k;
            TK_RETURN_IF_ERROR(GetTextureLayout(pieces[k], offset, t.record));
            textures.push_back(t);
        }
    }
    return Status::Success();
}

}  // namespace

Status ReadGameFontSheets(const std::string& gameDir, GameFontVersion version, unsigned threads,
                          std::vector<DecodedSheet>& sheets, std::uint32_t onlyTexture) {
    sheets.clear();
    std::error_code ec;
    if (!gameDir.empty() && !std::filesystem::is_directory(gameDir, ec))
        return Status::Fail(ErrorKind::kNotFound, "找不到游戏文件夹：" + gameDir);
    // The index tells the archive's byte order, also for the backup's bytes.
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathIn(gameDir));
    // An index that opens with a complaint is still good enough if it was read far enough to
    // include the font entry.
    if (!opened.ok() && archive.ReadEntryCount() <= FONT_ENTRY_INDEX) return opened;
    Bytes entry;
    const std::string folder = GameFolder(gameDir);
    // Without a backup, a request for the original reads the entry now in the archive.
    if (version == GameFontVersion::Original && BackupExists(folder)) {
        TK_RETURN_IF_ERROR(ReadWholeFile(folder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, entry)
                               .WithContext("读取原字库备份"));
    } else {
        TK_RETURN_IF_ERROR(archive.ExtractFontEntry(entry));
    }
    std::vector<Bytes> pieces;
    TK_RETURN_IF_ERROR(UnpackFontPieces(entry, threads, pieces).WithContext("解压字库"));
    std::vector<PieceTexture> textures;
    TK_RETURN_IF_ERROR(ListTextures(pieces, textures));
    if (textures.empty()) return Status::Fail(ErrorKind::kCorrupt, "字库里没有纹理");
    if (onlyTexture > textures.size())
        return Status::Fail(ErrorKind::kRefused, "没有第" + std::to_string(onlyTexture) +
                                                     "张纹理，字库共有" +
                                                     std::to_string(textures.size()) + "张");
    // The result has one element per texture even when a single one is asked for, so sheet n is at
    // index n - 1. With onlyTexture 3, index 2 gets pixels and the others just their record; 0
    // decodes them all.
    sheets.resize(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        sheets[i].record = textures[i].record;
        if (onlyTexture != 0 && i + 1 != onlyTexture) continue;
        TK_RETURN_IF_ERROR(
            DecodeTexture(pieces[textures[i].nPiece], textures[i].record, sheets[i].bgra, threads));
    }
    return Status::Success();
}
