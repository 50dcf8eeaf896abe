/*
 * Finds the actual spelling of a file name by listing its folder when the path as given does not
 * exist. The folders before the last component are taken as spelled.
 */
#include "support/path_case.h"

#include <filesystem>

#include "support/file_io.h"

namespace fs = std::filesystem;

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ExistingPathIgnoringCase(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing.
    if (fs::exists(fs::symlink_status(PathFromText(path), ec))) return path;
    fs::path wanted = PathFromText(path);
    std::string name = PathText(wanted.filename());
    if (name.empty()) return path;
    fs::path folder = wanted.parent_path();
    std::string best;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string candidate = PathText(it->path().filename());
        // Directory order is unspecified, so the smallest name wins: DATA0.TRW before Data0.Trw,
        // since 'A' sorts before 'a'.
        if (SameIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    if (best.empty()) return path;
    return PathText(folder / PathFromText(best));
}
