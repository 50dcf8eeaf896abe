// The commands of typekiln-cli. Each lives in its own file and adds its
// subcommand and options to the parser; main() lists them in help order.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

// Runs a parsed command; returns the process exit code.
using CommandRun = std::function<int()>;

CommandRun AddGenerate(CLI::App& app);
CommandRun AddRestore(CLI::App& app);
CommandRun AddPreview(CLI::App& app);
CommandRun AddInspect(CLI::App& app);
CommandRun AddExtract(CLI::App& app);
CommandRun AddRender(CLI::App& app);
CommandRun AddFonts(CLI::App& app);
CommandRun AddDemo(CLI::App& app);
CommandRun AddImport(CLI::App& app);
CommandRun AddPack(CLI::App& app);
CommandRun AddApply(CLI::App& app);
CommandRun AddRecipe(CLI::App& app);
