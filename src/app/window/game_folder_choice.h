// The game folder when the program does not stand in one, asked with Qt's
// folder dialog; the rule itself is the window model's (game_folder_question.h).
#pragma once

#include "app/model/game_folder_question.h"
#include "app/model/window_settings.h"

class CMessageBoxes;

struct GameFolderChooser : GameFolderQuestion {};

// The real one: the platform's folder dialog, the last folder kept in the
// user's settings.
GameFolderChooser SystemGameFolderChooser();

// SettleGameFolderByQuestion with its messages shown in message boxes.
bool SettleGameFolder(WindowSettings& settings, CMessageBoxes& boxes,
                      const GameFolderChooser& chooser);
