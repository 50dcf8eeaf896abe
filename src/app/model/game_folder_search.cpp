#include "app/model/game_folder_search.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/model/game_folder_question.h"
#include "app/model/window_settings.h"
#include "support/file_io.h"

namespace fs = std::filesystem;

namespace {

// A real folder: not a link, whatever it leads to.
bool IsRealFolder(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::is_directory(status);
}

// `home` + `relative`, when every part of it below `home` is a real folder.
bool RealFolderBelow(const fs::path& home, const fs::path& relative, fs::path& out) {
    fs::path at = home;
    for (const fs::path& part : relative) {
        at /= part;
        if (!IsRealFolder(at)) return false;
    }
    out = at;
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Folders no game is installed in, and large enough to cost the search
// its bound: a prefix's own copy of Windows.
bool NeverSearched(const std::string& name) {
    return Lower(name) == "windows";
}

// The real subfolders of `folder`, names in order; counts every entry
// looked at against `entriesLeft`.
std::vector<fs::path> RealSubfolders(const fs::path& folder, std::size_t& entriesLeft) {
    std::vector<fs::path> folders;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (entriesLeft == 0) break;
        --entriesLeft;
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        if (statusError || !fs::is_directory(status)) continue;
        folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

std::vector<GameSearchRoot> UsualGameSearchRoots(const std::string& home) {
    std::vector<GameSearchRoot> roots;
    if (home.empty()) return roots;
    const fs::path base = PathFromText(home);
    if (!IsRealFolder(base)) return roots;
    auto add = [&](const fs::path& folder, int depth) {
        roots.push_back(GameSearchRoot{WithFinalSlash(PathText(folder)), depth});
    };
    // Games under Wine: the default prefix, and Lutris' folder of prefixes.
    fs::path found;
    if (RealFolderBelow(base, ".wine/drive_c", found)) add(found, 4);
    if (RealFolderBelow(base, "Games", found)) add(found, 5);
    // Steam: its own folder, Debian's installation and the Flatpak's.
    const fs::path steams[] = {".local/share/Steam", ".steam/debian-installation",
                               ".var/app/com.valvesoftware.Steam/.local/share/Steam"};
    for (const fs::path& steam : steams) {
        if (!RealFolderBelow(base, steam / "steamapps", found)) continue;
        fs::path common;
        if (RealFolderBelow(found, "common", common)) add(common, 2);
        fs::path compatdata;
        if (!RealFolderBelow(found, "compatdata", compatdata)) continue;
        std::size_t entries = 2000;
        for (const fs::path& prefix : RealSubfolders(compatdata, entries)) {
            fs::path driveC;
            if (RealFolderBelow(prefix, "pfx/drive_c", driveC)) add(driveC, 4);
        }
    }
    return roots;
}

std::vector<std::string> FindGameFolders(
    const std::vector<GameSearchRoot>& roots,
    const std::function<bool(const std::string& folder)>& isGameFolder,
    const GameSearchLimits& limits) {
    std::vector<std::string> found;
    if (!isGameFolder) return found;
    std::size_t entriesLeft = limits.nEntries;
    for (const GameSearchRoot& root : roots) {
        // Nearest first: a game folder is more likely a few levels down than many.
        std::deque<std::pair<fs::path, int>> queue;
        const fs::path start = PathFromText(root.strFolder);
        if (IsRealFolder(start)) queue.emplace_back(start, 0);
        while (!queue.empty() && found.size() < limits.nFound) {
            auto [folder, depth] = queue.front();
            queue.pop_front();
            const std::string text = WithFinalSlash(PathText(folder));
            if (isGameFolder(text)) {
                if (std::find(found.begin(), found.end(), text) == found.end())
                    found.push_back(text);
                continue;
            }
            if (depth >= root.nDepth || entriesLeft == 0) continue;
            for (const fs::path& sub : RealSubfolders(folder, entriesLeft))
                if (!NeverSearched(PathText(sub.filename()))) queue.emplace_back(sub, depth + 1);
        }
        if (found.size() >= limits.nFound || entriesLeft == 0) break;
    }
    return found;
}

std::vector<std::string> FindInstalledGameFolders() {
#ifdef _WIN32
    return {};
#else
    const char* home = std::getenv("HOME");
    std::vector<GameSearchRoot> roots = UsualGameSearchRoots(home != nullptr ? home : "");
    // A prefix of the player's own choosing, when it is a real folder.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix == '/') {
        const fs::path driveC = fs::path(prefix) / "drive_c";
        if (IsRealFolder(fs::path(prefix)) && IsRealFolder(driveC))
            roots.insert(roots.begin(), GameSearchRoot{WithFinalSlash(PathText(driveC)), 4});
    }
    return FindGameFolders(roots, &IsGameFolder);
#endif
}
