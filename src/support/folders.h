// Folder helpers the job and the rewriter lean on.
#pragma once

#include <filesystem>
#include <string>

#include "support/file_io.h"
#include "support/status.h"

// Pause before the one retry of a folder removal that failed (files still
// held open by a virus scanner or an indexer are usually let go by then).
constexpr int CLEANUP_SETTLE_MS = 500;

Status DeleteFolderTree(const std::filesystem::path& path);
inline Status DeleteFolderTree(const std::string& path) {
    return DeleteFolderTree(PathFromText(path));
}
inline Status DeleteFolderTree(const char* path) {
    return DeleteFolderTree(std::string(path));
}
// True when `name`'s extension (after the last dot) equals `extension`, ignoring ASCII case.
bool HasExtensionIgnoringCase(const std::string& name, const std::string& extension);
