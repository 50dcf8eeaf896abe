// Puts a whole archive back to an earlier state, byte for byte, with the
// same safety as a rewrite: the state it replaces goes into the rollback
// journal first, so that a failure or a crash at any point leaves the
// archive either as it was or as the earlier state (after a stop just past
// the commit, with zeros past some packages' ends: see below).
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/rewrite_journal.h"
#include "support/status.h"

// `target` describes the earlier state the way a rollback journal does: the
// index image (held, or in `targetBytesFile` at its nIndexDataAt) and, for each package, its length
// and its bytes from nTailOffset to that length (the extents' bytes lie in `targetBytesFile` at
// their nDataAt; every other byte there is zero; every byte before nTailOffset must be as it is
// now). Refuses (kRefused, nothing changed) a package shorter than its nTailOffset, since the bytes
// in between are not known.
Status RewriteArchiveTo(const std::string& gameFolder, const RewriteJournal& target,
                        const std::string& targetBytesFile, FileOps& ops);

// Like a rewrite, a restore never makes a package shorter before its
// commit (a rollback must never need room on the disk): it writes zeros over
// what lies past the earlier end, commits, and only then cuts. After a stop
// between the commit and the cut, this finishes the cut: when the index is
// the target's, every package longer than the target's length loses its
// extra bytes, provided they are all zero. Changes nothing otherwise.
// `targetBytesFile` as for RewriteArchiveTo.
Status CutZeroTailsAfterRestore(const std::string& gameFolder, const RewriteJournal& target,
                                const std::string& targetBytesFile, FileOps& ops);
