// The commands that write a file the player names (preview, extract,
// render) must never write it over the game's data: the archive files, the
// rewrite journal or what Typekiln keeps in its backup folder. Those files
// are written in place, so any name that leads to one of them (spelled with
// "./" or "..", through a link, or as a second hard link) would overwrite it.
// Nor may it take a name the tool writes for itself beside them (the new
// index, the lock, the journal's), even through a link that leads nowhere yet.
#pragma once

#include <string>

#include "support/status.h"

// Fails (kRefused) when writing `outPath` would overwrite one of the game's
// data files: a file of that name in a game folder (a folder that holds
// DATA0.TRW) or in its backup folder, or a name the tool keeps for itself there, or, when
// `gameFolder` is given, the same file as one of that game's data files by any name.
Status RefuseGameDataAsOutput(const std::string& outPath, const std::string& gameFolder = {});

// The same for a folder that a command fills with files of its own names:
// a game's backup folder is refused.
Status RefuseBackupFolderAsOutput(const std::string& outFolder);
