// The platform layer's results as Status values with the system's words.
#pragma once

#include <string>

#include "platform/sys_result.h"
#include "support/status.h"

ErrorKind KindOfSysError(SysError error);

// The reason for a failed call: the common ones (missing, no permission,
// disk full, ...) in plain Chinese, any other as the system's own text.
std::string ReasonText(const SysResult& result);

// "<what> <path>（<reason>）" with the kind of the failure. A file that another
// program holds gets the request to close the game instead of the system's text.
Status StatusOf(const SysResult& result, const std::string& what, const std::string& path);

// What the player can do when a file or folder cannot be created in the game
// folder for this reason (no permission, a read-only disk, a missing folder,
// a full disk); empty for other reasons.
std::string RemedyForCreating(SysError error);

// StatusOf followed by that remedy, for the files and folders the tool
// creates in the game folder (the lock file, the working folders).
Status CreationStatusOf(const SysResult& result, const std::string& what, const std::string& path);
