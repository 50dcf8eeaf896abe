// What the window is told at start: the game folder, the forum address, and
// for trying the window out, a face to choose at once.
#pragma once

#include <string>

// The maker group's forum; a placeholder address until the group names its own.
constexpr const char* DEFAULT_FORUM_URL = "https://wrenfold.example.org/forum/tarrow";
// Overrides the forum address (the --forum option overrides both).
constexpr const char* FORUM_URL_ENVIRONMENT = "TYPEKILN_FORUM_URL";

struct WindowSettings {
    std::string strGameFolder;      // ends in '/'
    bool bGameFolderGiven = false;  // with --game: never asked for another
    std::string strForumUrl = DEFAULT_FORUM_URL;
    std::string strFaceName;  // chosen at start when not empty
};

// The folder as given, ending in a separator (WithFinalSeparator).
std::string WithFinalSlash(std::string folder);
