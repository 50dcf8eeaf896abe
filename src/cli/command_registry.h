// Every command of typekiln-cli lives in its own file and registers itself
// here with a static CommandRegistration, so adding a command touches no
// other file.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

// Runs a parsed command; returns the process exit code.
using CommandRun = std::function<int()>;

// Adds the command's subcommand and options to `app`; returns what runs it.
using CommandAdder = CommandRun (*)(CLI::App& app);

struct CommandRegistration {
    CommandRegistration(const char* name, CommandAdder adder);
};

struct RegisteredCommand {
    std::string strName;
    CommandAdder adder;
};

std::vector<RegisteredCommand>& RegisteredCommands();
