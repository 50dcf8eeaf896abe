// Where a game run under Wine or Proton is installed on Linux: in hidden
// folders of the home folder (~/.wine/drive_c/…, Steam's steamapps/common/
// and its compatdata/*/pfx/drive_c/…) that a folder chooser does not show.
// The chooser offers the game folders found there as shortcuts.
//
// The search is meant to be quick at every start of the chooser: it looks
// only in the usual places, a few levels down, stops after a bounded number
// of folder entries and finds, and never follows a link (a prefix links
// the player's own folders and the whole disk into itself: following them
// would search the home folder and beyond).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A folder to search, and how many levels below it a game may lie.
struct GameSearchRoot {
    std::string strFolder;  // ending in '/'
    int nDepth = 0;         // 0: the folder itself only
};

struct GameSearchLimits {
    std::size_t nEntries = 20000;  // folder entries looked at, all roots together
    std::size_t nFound = 12;
};

// The usual places under `home` (ending in '/' or not), those that exist as
// real folders, no part of them below `home` a link. A Proton prefix per
// game (compatdata/<id>/pfx/drive_c/) is a root of its own.
std::vector<GameSearchRoot> UsualGameSearchRoots(const std::string& home);

// The folders under `roots` for which `isGameFolder` holds, each ending in
// '/', in the order found (nearest first within a root, names in order).
// A game folder is not searched further; links and the Windows system
// folder of a prefix are never entered.
std::vector<std::string> FindGameFolders(
    const std::vector<GameSearchRoot>& roots,
    const std::function<bool(const std::string& folder)>& isGameFolder,
    const GameSearchLimits& limits = {});

// The game folders found in the usual places of this user's home folder
// (and of $WINEPREFIX); nothing on Windows, where the chooser shows
// every folder.
std::vector<std::string> FindInstalledGameFolders();
