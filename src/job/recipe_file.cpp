/*
 * Builds the recipe of a save, keeps it in the game folder, and reads recipes back from there or
 * from any path. MakeRecipe gathers settings and hashes, and WriteGameRecipe replaces the stored
 * file with their JSON text. Both readers check the size before loading and parse through
 * FromText, but only ReadGameRecipe goes on to hold the recipe against the restore record and the
 * archive's font entry, so that one left by an earlier save is reported as not found.
 */
#include "job/recipe_file.h"

#include "archive/game_archive.h"
#include "job/game_folder_layout.h"
#include "job/restore_record.h"
#include "support/file_io.h"
#include "support/sha256.h"

namespace {

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Status FromText(const Bytes& bytes, const std::string& path, Recipe& recipe) {
    return RecipeFromJson(
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), recipe)
        .WithContext(path);
}

// A stop between a save's commit and its recipe leaves the recipe of the
// save before: the archive then holds what Typekiln last wrote, and that is
// neither the recipe's font nor its original (a restore of the font alone
// writes the original back).
bool IsOlderThanTheLastSave(const std::string& gameFolder, const Recipe& recipe, FileOps& ops) {
    RestoreRecord record;
    // Without a readable record that knows its font there is no proof of a later save, so the
    // recipe counts as current.
    if (!ReadRecordTheNextStartKeeps(gameFolder, record, ops).ok() || !record.lastFont.bKnown)
        return false;
    CGameArchive archive;
    Bytes entry;
    // The entry must still be the one the record names. If something else has replaced it since,
    // the mismatch with the recipe says nothing about an interrupted save.
    if (!archive.OpenIndex(IndexPathOf(gameFolder), ops).ok() ||
        !archive.ExtractFontEntry(entry, ops).ok() || !(IdentityOf(entry) == record.lastFont))
        return false;
    const std::string now = Sha256HexOf(entry);
    // Say one save wrote A over the original O, and the next wrote B but stopped before its
    // recipe. The entry is then B while the recipe knows only A and O, so it is stale; after a
    // restore the entry is O and the recipe stands.
    return now != recipe.strFontEntrySha256 && now != recipe.strOriginalFontSha256;
}

}  // namespace

Status MakeRecipe(const GlyphRenderOptions& glyphs, const FaceLocation& used, bool simplified,
                  ByteSpan charList, ByteSpan original, ByteSpan written, Recipe& out) {
    // Filled aside and moved out at the end, so a face file that cannot be hashed leaves `out`
    // untouched.
    Recipe recipe;
    recipe.strToolVersion = RecipeToolVersion();
    RecipeFace& face = recipe.face;
    face.bChosenAsFile = !glyphs.strFontFile.empty();
    const std::string file = face.bChosenAsFile ? glyphs.strFontFile : used.strFile;
    face.nIndex = face.bChosenAsFile ? glyphs.nFaceIndex : used.nIndex;
    face.strFamily = used.strFamily.empty() ? glyphs.strFaceName : used.strFamily;
    // Last resort when neither the face used nor the options name a family: the file's own name
    // stands in.
    if (face.strFamily.empty()) face.strFamily = FileNameOf(file);
    // With no file the name, size and hash keep their empty and zero defaults, which is what
    // HasFile() reports on.
    if (!file.empty()) {
        Sha256Digest digest;
        TK_RETURN_IF_ERROR(Sha256OfFile(file, digest, face.nFileSize));
        face.strFileName = FileNameOf(file);
        face.strFileSha256 = Sha256Hex(digest);
    }
    recipe.fit = glyphs.fit;
    recipe.eHinting = glyphs.eHinting;
    recipe.bFallback = glyphs.bFallback;
    recipe.strFallbackFamily = glyphs.bFallback ? glyphs.strFallbackFamily : std::string();
    recipe.bSimplified = simplified;
    recipe.strCharListSha256 = Sha256HexOf(charList);
    recipe.strOriginalFontSha256 = Sha256HexOf(original);
    recipe.strFontEntrySha256 = Sha256HexOf(written);
    out = std::move(recipe);
    return Status::Success();
}

Status WriteGameRecipe(const std::string& gameFolder, const Recipe& recipe, FileOps& ops) {
    const std::string path = gameFolder + RECIPE_FILE;
    const std::string text = RecipeToJson(recipe);
    return ReplaceFileDurably(
        path, path + ".tmp",
        [&](const ByteSink& sink) {
            return sink(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        },
        ops);
}

Status ReadGameRecipe(const std::string& gameFolder, Recipe& recipe, FileOps& ops) {
    const std::string path = gameFolder + RECIPE_FILE;
    std::uint64_t size = 0;
    if (ops.IsLink(path) || !ops.FileSize(path, size).ok()) {
        // Tells a missing recipe from something at that path that cannot be taken as one. A link
        // is refused rather than followed.
        if (!ops.Exists(path) && !ops.IsLink(path))
            return Status::Fail(ErrorKind::kNotFound, NO_RECIPE_MESSAGE);
        return Status::Fail(ErrorKind::kRefused, "配方 " + path + " 不是普通文件");
    }
    // Checked before reading, so an oversized file is never loaded; exactly 65536 bytes still
    // passes.
    if (size > RECIPE_MAX_BYTES)
        return Status::Fail(ErrorKind::kCorrupt, path + "：配方文件太大，不是 Typekiln 的配方");
    Bytes bytes;
    TK_RETURN_IF_ERROR(ops.ReadFile(path, bytes));
    Recipe read;
    TK_RETURN_IF_ERROR(FromText(bytes, path, read));
    // Judged on the local copy: the caller's recipe changes only once the text has parsed and is
    // not stale.
    if (IsOlderThanTheLastSave(gameFolder, read, ops))
        return Status::Fail(ErrorKind::kNotFound, STALE_RECIPE_MESSAGE);
    recipe = std::move(read);
    return Status::Success();
}

Status RemoveGameRecipe(const std::string& gameFolder, FileOps& ops) {
    const std::string path = gameFolder + RECIPE_FILE;
    // Nothing to remove is a success, so the call can be repeated.
    if (!ops.Exists(path) && !ops.IsLink(path)) return Status::Success();
    TK_RETURN_IF_ERROR(ops.Remove(path));
    // Syncing the folder makes the removal itself durable; otherwise the old recipe could reappear
    // after a power loss.
    return ops.SyncFolder(gameFolder + BACKUP_FOLDER);
}

Status ReadRecipeFile(const std::string& path, Recipe& recipe) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(PathFromText(path), ec);
    if (ec) {
        // The size query fails for more than one reason, so a second query separates a missing
        // file from one that is there but has no size to give.
        if (!std::filesystem::exists(PathFromText(path), ec))
            return Status::Fail(ErrorKind::kNotFound, "找不到配方文件 " + path);
        return Status::Fail(ErrorKind::kRefused, "配方 " + path + " 不是普通文件");
    }
    if (size > RECIPE_MAX_BYTES)
        return Status::Fail(ErrorKind::kCorrupt, path + "：配方文件太大，不是 Typekiln 的配方");
    Bytes bytes;
    TK_RETURN_IF_ERROR(ReadWholeFile(path, bytes));
    return FromText(bytes, path, recipe);
}
