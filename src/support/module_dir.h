// The folder of the running executable, which is the game's root folder.
#pragma once

#include <string>

// The executable's folder ending in '/', or "" when it cannot be found.
std::string GetModuleDir();

// The folder part of an executable path, ending in '/' ("" without any '/').
std::string FolderOfPath(const std::string& executablePath);
