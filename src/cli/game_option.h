// The --game option, as every command that reads a game folder takes it.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

// The game folder the command works on (default: the current folder).
void AddGameOption(CLI::App* sub, std::string& game);

// The same for a command that reads the game only to measure its font for
// --fit auto.
void AddFitGameOption(CLI::App* sub, std::string& game);
