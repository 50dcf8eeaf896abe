// typekiln.exe's command line: --game, --forum and --face, as the Linux
// window takes them.
#pragma once

#include <string>
#include <vector>

#include "app/model/window_settings.h"

enum class ArgumentsOutcome { kRun, kHelp, kInvalid };

// `arguments` without the program's name. `moduleDir` is the game folder
// when --game is not given.
ArgumentsOutcome ParseWin32Arguments(const std::vector<std::string>& arguments,
                                     const std::string& moduleDir, WindowSettings& settings);

// The help text, in the player's script.
std::string Win32UsageText();
