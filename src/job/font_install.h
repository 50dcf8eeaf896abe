// The part of a font job that changes the game folder: the original font
// entry kept the first time, then the archive rewritten with the new entries
// and the restore record kept in step. Everything goes through `ops`.
#pragma once

#include <functional>
#include <string>

#include "archive/file_ops.h"
#include "archive/game_archive.h"
#include "job/job_step.h"
#include "support/bytes.h"
#include "support/status.h"

// `archive` is the game folder's archive as read at the job's start and
// `currentEntry` its font entry as stored now. On failure the game folder is
// as it was: a backup this call made is taken away again. `backupMade`
// tells whether this call made the backup. `newOriginal`, when given, tells
// whether the font entry came with the game's own update (neither Typekiln's
// nor the backed-up original) and was kept as the new original.
// `carriedOut`, when given, takes the plan the rewrite went by.
Status InstallFontEntries(const std::string& gameFolder, CGameArchive& archive,
                          ByteSpan currentEntry, const ReplacementEntries& replacements,
                          const std::string& face, FileOps& ops, bool& backupMade,
                          const RunJobStep& step = {}, bool* newOriginal = nullptr,
                          RewritePlan* carriedOut = nullptr);
