// The game folder when the program does not stand in one: the player picks
// it in a folder chooser (which opens at the folder picked last time)
// instead of being sent off to move the program. The rule without any
// toolkit: the window supplies the chooser and shows the messages.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/model/window_settings.h"
#include "app/model/window_texts.h"

struct GameFolderQuestion {
    // Asks for a folder, opening at `start`; nothing when the player cancels.
    std::function<std::optional<std::string>(const std::string& start)> choose;
    // The folder picked last time ("" when none), and keeping a new one.
    std::function<std::string()> recall;
    std::function<void(const std::string&)> remember;
};

// The chooser's title.
constexpr const char* CHOOSE_GAME_FOLDER_TITLE = "选择游戏文件夹（里面有 DATA0.TRW）";

// A folder holding the game's index, or the journal of a rewrite cut short
// (recovery comes first there, not a question).
bool IsGameFolder(const std::string& folder);

// Settles the game folder before the window opens. A folder given with
// --game, or a game folder, stays as it is. Otherwise the player is asked,
// and asked again (after `show` has said which folder lacks the index) until
// the folder holds it. False when the player cancels: the missing-index
// message for the program's folder has then been shown and the program is
// to end.
bool SettleGameFolderByQuestion(WindowSettings& settings, const GameFolderQuestion& question,
                                const std::function<void(const WindowMessage&)>& show);
