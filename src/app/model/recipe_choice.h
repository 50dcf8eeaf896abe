// A recipe as the window's choices: the face to choose and the fitting to
// set, so that "导入设置…" and the offer after a game update put the recipe
// into the controls the way a remembered save comes back.
#pragma once

#include <optional>
#include <string>

#include "app/model/face_picker.h"
#include "app/model/settings_store.h"
#include "job/recipe.h"
#include "support/status.h"

struct RecipeChoice {
    FaceChoice face;
    RememberedFace fitting;  // never an automatic fit: the recipe's size and offset are the fit
    bool bSimplified = false;
    std::string
        strWarning;  // why the font may come out otherwise (simplified); "" when it will not
};

// Refuses (with the family and file to look for) a recipe whose face is not installed.
Status RecipeToChoice(const Recipe& recipe, RecipeChoice& out);

// Texts of the two commands and of the offer after a game update.
constexpr const char* EXPORT_RECIPE_CAPTION = "导出设置…";
constexpr const char* IMPORT_RECIPE_CAPTION = "导入设置…";
// The chooser's kind of file; the toolkit adds its pattern (*.json).
constexpr const char* RECIPE_FILE_FILTER = "Typekiln 配方";
constexpr const char* RECIPE_SUGGESTED_NAME = "typekiln-recipe.json";
constexpr const char* RECIPE_EXPORTED_FORMAT = "设置已导出到 %s";
constexpr const char* RECIPE_IMPORTED = "设置已导入，按“保存字体”即可用它制作字体。";
constexpr const char* RECIPE_AGAIN_CAPTION = "游戏更新了字库";
// %s: the recipe's face.
constexpr const char* RECIPE_AGAIN_ORIGINAL_FORMAT =
    "游戏更新了字库：现在又是游戏原来的字库了。\n要按上次保存的设置（字体：%s）再制作一次吗？";
constexpr const char* RECIPE_AGAIN_NEW_FORMAT =
    "游戏更新了字库：现在的字库是这个版本原来的字库。\n"
    "要按上次保存的设置（字体：%s）在这个版本的字库上再制作一次吗？";

// `format` with its one %s replaced by `value`.
std::string WithValue(const char* format, const std::string& value);
