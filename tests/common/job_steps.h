// The file part of each writing command, as the crash sweeps drive it:
// generate once its font is made, restore, restore --font-only, and the
// start that every writing command begins with. Each goes through `ops`
// only, so a sweep can stop it at any changing call.
#pragma once

#include <cstdint>
#include <string>

#include "archive/file_ops.h"
#include "job/font_restore.h"
#include "support/bytes.h"
#include "support/status.h"

// A font entry of `size` pattern bytes in a container (the same bytes for
// the same size and seed on every platform).
Bytes SweepFont(std::size_t size, std::uint32_t seed);

// The start, the archive read, the backup and the rewrite with its record.
Status GenerateFileSteps(const std::string& game, FileOps& ops, const Bytes& font,
                         const std::string& face);
Status RestoreSteps(const std::string& game, FileOps& ops, RestoreMode mode);
// The next command's start: recovery and the record settled, nothing else.
Status NextStart(const std::string& game, FileOps& ops);
