// Taking the backup away: after a failed first rewrite (the archive still
// holds the original), and once a restore has made the archive the game's
// own again.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "support/status.h"

// Removes the backup's files (nothing else a player keeps there) and then the
// folder when it is empty, durably: the font file first, so that a stop
// half-way leaves either a backup the next start settles or none.
Status RemoveBackup(const std::string& gameFolder, FileOps& ops);
