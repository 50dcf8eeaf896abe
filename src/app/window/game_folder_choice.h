// The game folder when the program does not stand in one: the player picks
// it in a folder chooser (which opens at the folder picked last time)
// instead of being sent off to move the program.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/model/window_settings.h"

class CMessageBoxes;

struct GameFolderChooser {
    // Asks for a folder, opening at `start`; nothing when the player cancels.
    std::function<std::optional<std::string>(const std::string& start)> choose;
    // The folder picked last time ("" when none), and keeping a new one.
    std::function<std::string()> recall;
    std::function<void(const std::string&)> remember;
};

// The real one: the platform's folder dialog, the last folder kept in the
// user's settings.
GameFolderChooser SystemGameFolderChooser();

// Settles the game folder before the window opens. A folder given with
// --game, or one holding the game's index, stays as it is. Otherwise the
// player is asked for the folder, and asked again (after saying which folder
// lacks the index) until the folder holds it. False when the player cancels:
// the design's missing-index message for the program's folder has then been
// shown and the program is to end.
bool SettleGameFolder(WindowSettings& settings, CMessageBoxes& boxes,
                      const GameFolderChooser& chooser);
