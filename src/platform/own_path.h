// The running program's own file.
#pragma once

#include <string>

// Full path (UTF-8) of the running executable, or "" when the system does not say.
// On Windows the separators are '\'.
std::string OwnExecutablePath();
