// The game folder's chooser on Linux: Qt's own folder dialog, showing
// hidden folders (where Wine and Steam keep games) and offering the game
// folders found in the usual places as shortcuts beside the folders.
#pragma once

#include <QFileDialog>
#include <optional>
#include <string>
#include <vector>

// Makes `chooser` a game folder chooser with `shortcuts` (folders ending in
// '/') after the dialog's own places.
void PrepareGameFolderChooser(QFileDialog& chooser, const std::vector<std::string>& shortcuts);

// The chooser, titled `title` (our words), opening at `start`, with the game
// folders FindInstalledGameFolders finds; nothing when cancelled.
std::optional<std::string> ChooseGameFolder(QWidget* parent, const std::string& title,
                                            const std::string& start);
