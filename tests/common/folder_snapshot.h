// Everything below a folder, to compare before and after: each file with its
// bytes, each folder (its name ending in '/') and each link (its name
// followed by " ->", with the path it points to), by names relative to the
// folder in '/' form. Folders count: a folder left behind, even an empty
// one, is a change.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/bytes.h"

using FolderSnapshot = std::map<std::string, Bytes>;

FolderSnapshot Snapshot(const std::filesystem::path& folder);
