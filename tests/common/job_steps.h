// The file part of each writing command, as the crash sweeps drive it:
// generate once its font is made, restore, restore --font-only, and the
// start that every writing command begins with. Each goes through `ops`
// only, so a sweep can stop it at any changing call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "job/font_restore.h"
#include "support/bytes.h"
#include "support/status.h"

// A font entry of `size` pattern bytes in a container (the same bytes for
// the same size and seed on every platform).
Bytes SweepFont(std::size_t size, std::uint32_t seed);

// The start, the archive read, the backup and the rewrite with its record.
// `newOriginal`, when given, tells whether the font entry was a game
// update's and was kept as the new original.
Status GenerateFileSteps(const std::string& game, FileOps& ops, const Bytes& font,
                         const std::string& face, bool* newOriginal = nullptr);
Status RestoreSteps(const std::string& game, FileOps& ops, RestoreMode mode);
// The next command's start: recovery and the record settled, nothing else.
Status NextStart(const std::string& game, FileOps& ops);

// The check that ends every stop of a sweep: the restore after the next
// start (which said `restored`) brought back the original, or it is a fault.
void CheckOriginalBack(bool originalBack, const Status& restored, std::vector<std::string>& faults);
// One test failure naming the stop and every fault found there, counted in
// `failures`; nothing when there were none.
void ReportFaults(const std::string& at, const std::vector<std::string>& faults, int& failures);
