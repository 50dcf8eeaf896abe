// Puts the archive back after a rewrite that was interrupted (a crash, a
// power cut, a killed process). Runs at every start of the tool, before any job.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "support/status.h"

enum class RecoveryOutcome {
    kNothingToDo,
    kRolledBack,        // an interrupted rewrite was undone
    kDiscardedJournal,  // a half-written journal from before any change was dropped
};

// Looks for a journal in `gameFolder` (ending in '/'). A complete one is
// rolled back and then deleted; an incomplete one is deleted. Leftovers of a
// rewrite (the temporary index, the staging folder) are removed. Safe to run
// again after a crash during recovery itself.
Status RecoverInterruptedRewrite(const std::string& gameFolder, FileOps& ops,
                                 RecoveryOutcome& outcome);

// What to tell the player about an outcome ("" for nothing).
std::string RecoveryMessage(RecoveryOutcome outcome);
