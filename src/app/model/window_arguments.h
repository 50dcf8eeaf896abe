// The window's command line, the same on every platform: --game, --forum
// and --face.
#pragma once

#include <string>
#include <vector>

#include "app/model/window_settings.h"

enum class ArgumentsOutcome { kRun, kHelp, kInvalid };

// `arguments` without the program's name. Without --game the game folder is
// left empty: the start rule (start_folder.h) settles it, and until then the
// window names no folder.
ArgumentsOutcome ParseWindowArguments(const std::vector<std::string>& arguments,
                                      WindowSettings& settings);

// What a command line the window cannot use gets told.
constexpr const char* ARGUMENTS_INVALID = "错误：命令行参数无效。用“typekiln --help”查看用法。";

// The help text, in the player's script.
std::string WindowUsageText();
