// Undoing a rewrite from its journal: the packages and the index put back as
// they were before the rewrite, in an order that keeps whatever index is on
// disk reading bytes that are there. Kept apart from the journal's format
// because it reads the original index as an archive does.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/rewrite_journal.h"
#include "support/status.h"

// Puts packages and index back as the journal describes them and flushes
// them. It only truncates and overwrites (nothing grows beyond what it was
// before the rewrite), skips every step that would change nothing, so it
// works on a file the rewrite never touched even when that file cannot be
// written. Running it again gives the same result, so a crash part-way
// through is mended by the next run. `bChanged` says whether anything had to
// be put back.
Status RollBackFromJournal(const std::string& gameFolder, const RewriteJournal& journal,
                           const std::string& journalPath, FileOps& ops, bool& bChanged);
