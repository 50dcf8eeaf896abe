// Running the font job from the command line, for `generate` and `import`
// alike: the terminal front end, Ctrl-C, the exit codes, and what is told
// afterwards (prose, or one JSON document with --json).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "job/font_job.h"

// The options both commands take, with the same meaning.
struct JobCommandOptions {
    bool bKeepWork = false;
    bool bQuiet = false;
    bool bTimings = false;
    bool bJson = false;
    bool bDryRun = false;
};

// --keep-work, --quiet, --timings, --json and --dry-run, in that order.
void AddJobCommandFlags(CLI::App* sub, JobCommandOptions& options);

// Runs the job with `settings` (its game folder set; the clean-up and the dry
// run taken from `options`) through `ops` and returns the process exit code.
// `reportPath` (--report, drawn sheets only): where the characters behind
// the counts are written; empty for none.
int RunJobCommand(JobSettings& settings, const JobCommandOptions& options,
                  const std::string& reportPath, FileOps& ops);

// Every file the rewrite changes (or would change), the backup's included:
// the index, the packages that change, and in BACKUP_FOLDER the restore
// record and, when a backup is made, the original font and its record.
std::vector<std::string> FilesChanged(const std::string& gameFolder, const JobReport& report,
                                      bool backup);
