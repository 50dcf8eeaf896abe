// What the game folder's chooser is titled and what it takes: the rule of
// where the window opens is start_folder.h.
#pragma once

#include <string>

#include "app/model/window_settings.h"
#include "app/model/window_texts.h"

// The chooser's title.
constexpr const char* CHOOSE_GAME_FOLDER_TITLE = "选择游戏文件夹（里面有 DATA0.TRW）";

// A folder holding the game's index, or the journal of a rewrite cut short
// (recovery comes first there, not a question).
bool IsGameFolder(const std::string& folder);
