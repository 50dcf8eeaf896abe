// Small pieces shared by the commands.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/rewrite_recovery.h"
#include "support/folder_lock.h"
#include "support/status.h"

// Prints "错误：<message>" on stderr and returns the failure exit code; under
// --json also the error object on stdout.
int ReportFailure(const Status& status);

// Whether the running command writes its results as JSON (--json): every
// failure then prints the JSON error object too.
void SetJsonOutput(bool json);

// A usage error already told on stderr: under --json, its error object.
void ReportJsonUsageError(const std::string& message);

// Path of the index file in a game folder ("" means the current directory),
// whatever the case of its name.
std::string IndexPathIn(const std::string& gameDir);

// The game folder as given, with a '/' at its end ("" becomes "./").
std::string GameFolder(const std::string& gameDir);

constexpr int EXIT_FAILED = 1;

// The last step of every command: what it printed on standard output made
// sure to have gone out (a full disk, a device that takes nothing). When it
// has not, a command that only reads fails (EXIT_FAILED) and says so; a
// job (`changesGame`), whose result stands whatever became of its
// document, keeps its exit code and says on stderr that the output is lost.
int FinishStandardOutput(int exitCode, bool changesGame);

// Checks that the game folder (given with --game, or the current folder when
// `gameDir` is empty) holds DATA0.TRW, naming the folder that was searched.
// Returns 0, or the failure exit code after printing why.
int CheckGameFolder(const std::string& gameDir);

// For the commands that only read a game folder: a shared hold on the
// folder for as long as `lock` lives, and an interrupted rewrite put back
// when no one else is at work there (told on stderr). Returns 0, or the
// failure exit code after printing why. The folder is read through `ops`.
int OpenGameFolderToRead(const std::string& gameDir, FolderLock& lock, FileOps& ops);

// Tells the player on stderr what the start of a command put back, if anything.
void PrintRecoveryNote(RecoveryOutcome outcome);
