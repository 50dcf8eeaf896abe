// The command-line parser in the player's language: our own help layout,
// --version, Chinese checks of option values, and a plain message with a
// usage exit code for every argument the parser cannot use.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

// Arguments the program cannot use (an unknown command or option, a missing
// or malformed value): the conventional exit code of a usage error.
constexpr int EXIT_USAGE = 2;

// Sets the help layout, the help and version flags and lets unknown
// arguments through to ParseCommandLine. Call before adding subcommands,
// which take these settings over.
void PrepareParser(CLI::App& app, const std::string& version);

// Parses the command line. Returns -1 when a command is to run; otherwise
// the exit code after the help or the version was printed (0) or a usage
// error was told on stderr (EXIT_USAGE).
int ParseCommandLine(CLI::App& app, int argc, char** argv);

// Value checks that explain themselves in Chinese.
// OneOf takes a choice in any ASCII case, in a common other spelling
// ("center") or by its Chinese name ("繁體"), and gives the choice itself:
// use it with transform(), which lets it change the value.
CLI::Validator OneOf(std::vector<std::string> choices);
CLI::Validator ExistingFileValue();

// The reason of the last usage error the parser reported (ReportUsage), as
// written in the sources; "" when there was none.
const std::string& LastUsageMessage();
CLI::Validator IntegerBetween(long long lowest, long long highest);
CLI::Validator NonNegativeInteger();

// The message for a parse error of `command` (the subcommand being parsed,
// or the program itself), in simplified characters like every text of ours.
std::string UsageErrorText(const CLI::App& command, const CLI::ParseError& error);
