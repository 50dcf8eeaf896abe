// What the forum button opens. The forum address is one setting
// (WindowSettings::strForumUrl: --forum, TYPEKILN_FORUM_URL, else
// DEFAULT_FORUM_URL); while it is still the placeholder, which leads
// nowhere, the button opens the players' guide that ships with the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/texts.h"

// The guide's files, one per script, and where they lie from the program's
// folder: beside it in the Windows zip and in a build, under the
// documentation folder when installed from the .deb (/usr/bin/typekiln,
// /usr/share/doc/typekiln/guide/).
constexpr const char* PLAYER_GUIDE_TRADITIONAL = "players-guide.zh-TW.md";
constexpr const char* PLAYER_GUIDE_SIMPLIFIED = "players-guide.zh-CN.md";
constexpr const char* PLAYER_GUIDE_FOLDERS[] = {"guide/", "../share/doc/typekiln/guide/"};

struct ForumTarget {
    bool bLocalFile = false;  // strTarget is a file's path, else an address
    std::string strTarget;
};

// The address while it is not the placeholder; else the guide in the
// player's script (the other script's when only that one is there); else,
// with no guide found, the address after all. `exists` tells whether a file
// is there (the tests give their own).
ForumTarget ForumButtonTarget(const std::string& forumUrl, const std::string& programFolder,
                              TextLanguage language,
                              const std::function<bool(const std::string& path)>& exists);

// The guide files tried, in order, for `programFolder` (ending in '/').
std::vector<std::string> PlayerGuideCandidates(const std::string& programFolder,
                                               TextLanguage language);
