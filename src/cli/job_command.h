// Running the font job from the command line, for `generate` and `import`
// alike: the terminal front end, Ctrl-C, the exit codes, and what is told
// afterwards (prose, or one JSON document with --json).
#pragma once

#include <string>
#include <vector>

#include "job/font_job.h"

struct JobCommandOutput {
    bool bQuiet = false;
    bool bTimings = false;
    bool bJson = false;
    // --report: the characters behind the counts, written here (drawn sheets only).
    std::string strReport;
};

// Runs the job with `settings` and returns the process exit code.
int RunJobCommand(JobSettings& settings, const JobCommandOutput& output);

// Every file the rewrite changes (or would change), the backup's included:
// the index, the packages that change, and in BACKUP_FOLDER the restore
// record and, when a backup is made, the original font and its record.
std::vector<std::string> FilesChanged(const std::string& gameFolder, const JobReport& report,
                                      bool backup);
