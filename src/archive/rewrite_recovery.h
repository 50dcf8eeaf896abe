// Puts the archive back after a rewrite that was interrupted (a crash, a
// power cut, a killed process). Runs at every start of the tool and before
// every command that opens the game folder, before any job.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "support/status.h"

enum class RecoveryOutcome {
    kNothingToDo,
    kRolledBack,        // an interrupted rewrite was undone
    kDiscardedJournal,  // a journal whose rewrite had changed nothing yet was removed
    kJournalSetAside,   // a journal that does not fit this folder was kept aside (see below)
    // A rewrite with a bridge that had written its new index was finished:
    // the archive is the new one, as the interrupted run had told.
    kFinished,
};

// Looks for a journal in `gameFolder` (ending in '/'). A sound journal that
// belongs to this folder's archive, as it was before or during the rewrite,
// is rolled back and then deleted (a rewrite with a bridge whose new index
// is on disk is finished instead: see RewriteJournal::bBridge). Any other journal (damaged, from
// another archive, naming other files) is never applied and never deleted: it is renamed to
// JOURNAL_SET_ASIDE_NAME, and this and every later call fail with kCorrupt and a message that tells
// the player the game data may be damaged and how to repair it, until the player removes that file.
// Leftovers of a rewrite (the temporary index, the staging folder, a
// half-written journal) are removed when they are there. Safe to run again
// after a crash during recovery itself.
Status RecoverInterruptedRewrite(const std::string& gameFolder, FileOps& ops,
                                 RecoveryOutcome& outcome);

// What to tell the player about an outcome ("" for nothing).
std::string RecoveryMessage(RecoveryOutcome outcome);
