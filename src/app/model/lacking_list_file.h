// The file the window writes the characters a face lacks into, for the
// system's viewer of plain text: never in the game folder (which holds only
// what the job makes), and under a name of the user's own, so that no one
// else on the machine can take the name first and block the button.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "support/bytes.h"
#include "support/status.h"

// The start of the file's name; a random part and ".txt" follow.
constexpr const char* LACKING_LIST_NAME = "Typekiln 缺少的字";

// The user's runtime folder where the system gives one (XDG_RUNTIME_DIR,
// the user's alone), else the temporary folder; no final separator.
std::string LackingListFolder();

// Writes `text` into `path` when it names the file an earlier call wrote
// (the caller's own), else into a new file of LackingListFolder() with a
// random part in its name, created new and exclusive, and sets `path` to it.
Status WriteLackingList(ByteSpan text, FileOps& ops, std::string& path);
