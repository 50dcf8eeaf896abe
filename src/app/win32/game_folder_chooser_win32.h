// The system's folder chooser for the game folder, and the folder picked
// last time kept in the user's part of the registry.
#pragma once

#include "app/model/game_folder_question.h"

GameFolderQuestion SystemGameFolderQuestion();
