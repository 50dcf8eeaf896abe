/*
 * Counts how many of the game font's textures are DXT1 and words that count as a note for the
 * window.
 */
#include "app/model/game_font_alpha.h"

#include "archive/archive_format.h"
#include "archive/game_archive.h"
#include "font/font_file/font_entry_textures.h"

Status ReadGameFontAlpha(const std::string& gameFolder, FileOps& ops, GameFontAlpha& alpha) {
    // Cleared first, so a failure in any step below leaves zeros, for which GreyLevelsNote returns
    // an empty text.
    alpha = GameFontAlpha();
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.OpenIndex(IndexPathOf(gameFolder), ops));
    Bytes entry;
    TK_RETURN_IF_ERROR(archive.ExtractFontEntry(entry, ops));
    FontEntryTextures font;
    TK_RETURN_IF_ERROR(ListFontEntryTextures(entry, archive.ByteOrder(), font));
    alpha.nTextures = std::uint32_t(font.textures.size());
    for (const FontEntryTexture& texture : font.textures)
        alpha.nOneBit += texture.record.kind == TEXTURE_KIND_DXT1;
    return Status::Success();
}

std::string GreyLevelsNote(const GameFontAlpha& alpha) {
    // Tested before the equality: with no textures both counts are 0 and would otherwise pass for
    // all DXT1.
    if (alpha.nOneBit == 0) return "";
    if (alpha.nOneBit == alpha.nTextures)
        return "游戏的字库是 DXT1 格式，透明度只有一位：灰度级数在游戏里不起作用。";
    return "游戏字库的 " + std::to_string(alpha.nTextures) + " 张纹理里有 " +
           std::to_string(alpha.nOneBit) +
           " 张是 DXT1 格式，透明度只有一位：灰度级数在这些纹理上不起作用。";
}
