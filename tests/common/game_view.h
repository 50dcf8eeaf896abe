// The archive as the game sees it, with no start of the tool in between:
// the index as it lies on disk, and every entry it names read from its
// package. The game has no journal to fall back on, so at every moment of a
// job each named entry must be readable and whole.
#pragma once

#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "support/bytes.h"

// Each entry's stored bytes, by entry number, of the archive in `game`
// (ending in '/'); false when it cannot be read.
bool ReadGameEntries(const std::string& game, FileOps& ops, std::vector<Bytes>& out);

// "" when every entry the index in `game` names lies inside its package, a
// container among them unpacks to the size its record gives, and its bytes
// are that entry's bytes in one of `known` (the states the command goes
// between); otherwise what the game would meet.
std::string GameViewFault(const std::string& game, FileOps& ops,
                          const std::vector<std::vector<Bytes>>& known);
