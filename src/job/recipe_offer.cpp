#include "job/recipe_offer.h"

#include "archive/game_archive.h"
#include "job/font_restore.h"
#include "support/sha256.h"

RecipeAfterUpdate FontAfterGameUpdate(const std::string& gameFolder, const Recipe& recipe,
                                      FileOps& ops) {
    CGameArchive archive;
    Bytes entry;
    if (!archive.OpenIndex(IndexPathOf(gameFolder), ops).ok() ||
        !archive.ExtractFontEntry(entry, ops).ok())
        return RecipeAfterUpdate::kNone;
    const std::string now = Sha256HexOf(entry);
    if (now == recipe.strFontEntrySha256) return RecipeAfterUpdate::kNone;
    GameFolderState state;
    if (!DescribeGameFolder(gameFolder, state, ops).ok()) return RecipeAfterUpdate::kNone;
    if (state.state == GameFontState::kGameUpdatedFont) return RecipeAfterUpdate::kNewOriginal;
    // The original back under a backup that is still there, written by
    // someone else (Typekiln's own restore of the font alone is Typekiln's
    // last write, and a whole restore removes the backup).
    if (now == recipe.strOriginalFontSha256 && state.bFontBackup &&
        (state.state == GameFontState::kChangedElsewhere ||
         state.state == GameFontState::kOriginal))
        return RecipeAfterUpdate::kOriginalAgain;
    return RecipeAfterUpdate::kNone;
}
