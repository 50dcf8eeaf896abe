// The recipe of a game folder's last successful save: made by the font job
// after its commit from what it drew with, kept as RECIPE_FILE beside the
// backup (durably: the old recipe or the new one, never a part of either),
// and read back by the `recipe` command, `generate --recipe` and the window.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "font/drawing/glyph_render_options.h"
#include "job/recipe.h"
#include "support/bytes.h"
#include "support/status.h"

// The recipe of a save drawn with `glyphs` (the fitting as drawn, auto-fit
// resolved) by the face `used` (the chosen face of the coverage report),
// from the character list `charList`, over the original font entry
// `original`, writing `written` (both stored bytes). The face file, when
// there is one, is read for its size and hash.
Status MakeRecipe(const GlyphRenderOptions& glyphs, const FaceLocation& used, bool simplified,
                  ByteSpan charList, ByteSpan original, ByteSpan written, Recipe& out);

// Writes `recipe` as the game folder's RECIPE_FILE, durably, through `ops`.
Status WriteGameRecipe(const std::string& gameFolder, const Recipe& recipe, FileOps& ops);
// kNotFound (with the system's words for "no recipe") when the folder has
// none, or only the recipe of an earlier save (a stop came between the last
// save's commit and its recipe); kCorrupt with the reason for one that does
// not read.
Status ReadGameRecipe(const std::string& gameFolder, Recipe& recipe, FileOps& ops);
// Removes the folder's recipe (a save that drew nothing has none), durably.
Status RemoveGameRecipe(const std::string& gameFolder, FileOps& ops);

// A recipe file anywhere (`generate --recipe`, the window's import).
Status ReadRecipeFile(const std::string& path, Recipe& recipe);

// Said when a game folder has no recipe.
constexpr const char* NO_RECIPE_MESSAGE =
    "这个游戏文件夹里没有配方：还没有用 Typekiln 成功保存过字体";
constexpr const char* STALE_RECIPE_MESSAGE =
    "这个游戏文件夹里的配方不是最近一次保存的：那次保存在写配方之前中断了。"
    "请再保存一次字体";
