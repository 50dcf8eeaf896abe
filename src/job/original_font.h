// Which original font entry a game folder's font goes back to: the one a
// pack is made for, and the one it may be applied to.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/game_archive.h"
#include "job/restore_record.h"
#include "support/bytes.h"
#include "support/status.h"

// The identity of the game's original font entry: the backed-up one, once
// Typekiln has changed the folder; the one the archive holds (`currentEntry`)
// before that, or when the game's own update brought it.
Status OriginalFontIdentity(const std::string& gameFolder, const CGameArchive& archive,
                            ByteSpan currentEntry, FileOps& ops, FontEntryIdentity& out);
