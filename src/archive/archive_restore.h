// Puts a whole archive back to an earlier state, byte for byte, with the
// same safety as a rewrite: the state it replaces goes into the rollback
// journal first, so that a failure or a crash at any point leaves the
// archive either as it was or exactly as the earlier state.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/rewrite_journal.h"
#include "support/status.h"

// `target` describes the earlier state the way a rollback journal does: the
// index image and, for each package, its length and its bytes from
// nTailOffset to that length (every byte before nTailOffset must be as it
// is now). Refuses (kRefused, nothing changed) a package shorter than its
// nTailOffset, since the bytes in between are not known.
Status RewriteArchiveTo(const std::string& gameFolder, const RewriteJournal& target, FileOps& ops);
