// Tests keep their replacement entries as "%.8d.bin" files in a folder, the
// way a player keeps the job's working files; this reads them back into the
// entries a rewrite takes.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/game_archive.h"

// Every regular file of `folder` (ending in '/') named "%.8d.bin", by entry number.
ReplacementEntries ReplacementsInFolder(const std::string& folder, FileOps& ops = SystemFileOps());

// Reads the folder's replacements through `ops` and rewrites `archive` with
// them; `committed`, when given, tells whether the rewrite got past its commit.
Status RewriteFromFolder(CGameArchive& archive, const std::string& folder,
                         FileOps& ops = SystemFileOps(), const BeforeArchiveChange& before = {},
                         bool* committed = nullptr);
