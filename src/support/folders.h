// Folder helpers the job and the rewriter lean on.
#pragma once

#include <filesystem>
#include <string>

#include "support/file_io.h"
#include "support/status.h"

// Pause before the one retry of a folder removal that failed (files still
// held open by a virus scanner or an indexer are usually let go by then).
constexpr int CLEANUP_SETTLE_MS = 500;

// Copies every regular file directly inside `sourceDir` whose extension is
// `extension` (no dot, matched ignoring case) into `targetDir`. Sub-folders
// are skipped. An existing target is replaced unless `failIfExists`, in which
// case that copy fails and the target keeps its bytes. Copies that fail do
// not stop the others; the first failure is returned.
Status CopyFilesByExtension(const std::filesystem::path& sourceDir,
                            const std::filesystem::path& targetDir, const std::string& extension,
                            bool failIfExists);

// Deletes the folder `path` (with or without a trailing '/') with everything
// in it. A missing folder is success. A link to a folder is removed itself,
// never followed. A file, an empty path and the root are refused and left
// alone. When the removal fails it waits CLEANUP_SETTLE_MS once and tries again.
Status DeleteFolderTree(const std::filesystem::path& path);
inline Status DeleteFolderTree(const std::string& path) {
    return DeleteFolderTree(PathFromText(path));
}
inline Status DeleteFolderTree(const char* path) {
    return DeleteFolderTree(std::string(path));
}
inline Status CopyFilesByExtension(const std::string& sourceDir, const std::string& targetDir,
                                   const std::string& extension, bool failIfExists) {
    return CopyFilesByExtension(PathFromText(sourceDir), PathFromText(targetDir), extension,
                                failIfExists);
}

// True when `name`'s extension (after the last dot) equals `extension`, ignoring ASCII case.
bool HasExtensionIgnoringCase(const std::string& name, const std::string& extension);
