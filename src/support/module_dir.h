// The folder of the running executable, which is the game's root folder.
#pragma once

#include <string>

// The executable's folder ending in '/', or "" when it cannot be found.
std::string GetModuleDir();

// The same folder without its final '/'.
std::string GetModuleDirBare();

// The folder part of an executable path, ending in '/' ("" without any '/').
std::string FolderOfPath(const std::string& executablePath);

// The same without its final '/' ("" without any '/', and for a file in the root).
std::string BareFolderOfPath(const std::string& executablePath);
