// The window's command line: --game DIR, --forum URL, --face NAME.
#pragma once

#include <QStringList>
#include <string>

#include "app/model/window_settings.h"

// From the command line (the program's name first). Without --game the game
// folder is the executable's own. False with `error` set for an unusable
// command line.
bool ParseWindowSettings(const QStringList& arguments, WindowSettings& settings,
                         std::string& error);
