/*
 * Fetches the font entry's bytes from the archive or the backup, decodes its textures to BGRA, and
 * tallies how the original font's ink fills its cells. ReadGameFontSheets opens the index, picks
 * where the bytes come from, lists the textures and decodes them in turn; MeasureOriginalFont
 * calls it for the original font and passes the sheets of the expected size to a tally. The index
 * is opened on both routes, since parsing the entry needs its byte order.
 */
#include "job/game_font_sheets.h"

#include <filesystem>
#include <optional>

#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "font/drawing/auto_fit.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "font/font_file/font_entry_textures.h"
#include "font/font_file/texture_decode.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "support/file_io.h"
#include "support/resources.h"

namespace {

// An empty folder is the current one.
std::string GameFolderOf(const std::string& gameDir) {
    return WithTrailingSlash(gameDir.empty() ? std::string(".") : gameDir);
}

}  // namespace

Status ReadGameFontSheets(const std::string& gameDir, GameFontVersion version, unsigned threads,
                          FileOps& ops, std::vector<DecodedSheet>& sheets,
                          std::uint32_t onlyTexture) {
    // Cleared first, so a failure before the resize below leaves the list empty; a texture that
    // fails to decode leaves it partly filled.
    sheets.clear();
    std::error_code ec;
    if (!gameDir.empty() && !std::filesystem::is_directory(PathFromText(gameDir), ec))
        return Status::Fail(ErrorKind::kNotFound, "找不到游戏文件夹：" + gameDir);
    // The index tells the archive's byte order, also for the backup's bytes.
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathOf(GameFolderOf(gameDir)), ops);
    // A failed open ends the read only when the entry count does not reach past the font entry's
    // index; with enough entries read, the work goes on despite the error.
    if (!opened.ok() && archive.ReadEntryCount() <= FONT_ENTRY_INDEX) return opened;
    Bytes entry;
    const std::string folder = GameFolderOf(gameDir);
    if (version == GameFontVersion::Original && BackupExists(folder, ops)) {
        TK_RETURN_IF_ERROR(ops.ReadFile(folder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, entry)
                               .WithContext("读取原字库备份"));
    } else {
        TK_RETURN_IF_ERROR(archive.ExtractFontEntry(entry, ops));
    }
    FontEntryTextures font;
    TK_RETURN_IF_ERROR(ListFontEntryTextures(entry, archive.ByteOrder(), font, threads));
    const std::vector<FontEntryTexture>& textures = font.textures;
    if (textures.empty()) return Status::Fail(ErrorKind::kCorrupt, "字库里没有纹理");
    if (onlyTexture > textures.size())
        return Status::Fail(ErrorKind::kRefused, "没有第" + std::to_string(onlyTexture) +
                                                     "张纹理，字库共有" +
                                                     std::to_string(textures.size()) + "张");
    sheets.resize(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        sheets[i].record = textures[i].record;
        // With onlyTexture 3 only i = 2 is decoded; the others keep their record and an empty
        // bgra, so positions still match texture numbers.
        if (onlyTexture != 0 && i + 1 != onlyTexture) continue;
        TK_RETURN_IF_ERROR(DecodeTexture(font.pieces[textures[i].nPiece].m_pData,
                                         textures[i].record, sheets[i].bgra, threads));
    }
    return Status::Success();
}

Status MeasureOriginalFont(const std::string& gameDir, unsigned threads, FileOps& ops,
                           FitReport& original) {
    std::vector<DecodedSheet> sheets;
    TK_RETURN_IF_ERROR(
        ReadGameFontSheets(gameDir, GameFontVersion::Original, threads, ops, sheets));
    // The game's own font holds the game's own (traditional) list.
    std::vector<char16_t> gameList;
    TK_RETURN_IF_ERROR(BuiltInListUnits(false, gameList));
    const SheetLayout layout = SheetLayout::For(GAME_SHEET_GEOMETRY);
    FitTally tally(GAME_SHEET_GEOMETRY.nFontHeight);
    for (std::uint32_t s = 0; s < sheets.size(); ++s) {
        const TextureRecord& r = sheets[s].record;
        // The tally finds cells by this layout, so a sheet of another size is passed over; s still
        // counts it, which keeps later sheets at their own place in the list.
        if (r.nWidth != layout.Width(s) || r.nHeight != layout.Height(s)) continue;
        TallySheetInk(sheets[s].bgra.data(), r.nWidth, r.nHeight, s, layout, gameList, tally);
    }
    original = tally.Finish();
    return Status::Success();
}
