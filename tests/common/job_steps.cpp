/*
 * Replays the file work of the writing commands against a given `ops` and turns what a sweep finds
 * into test failures. Each step returns at its first failing status, so a stop injected through
 * `ops` comes straight back to the sweep.
 */
#include "common/job_steps.h"

#include <gtest/gtest.h>

#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "job/font_install.h"
#include "job/game_folder_access.h"

Bytes SweepFont(std::size_t size, std::uint32_t seed) {
    return ContainerOf(PatternBytes(size, seed));
}

// `game` must end in '/', because the index name is appended to it directly. `made` only satisfies
// the call and is dropped.
Status GenerateFileSteps(const std::string& game, FileOps& ops, const Bytes& font,
                         const std::string& face, bool* newOriginal) {
    // Declared before the archive, so it is destroyed after it and spans the whole rewrite.
    FolderLock lock;
    RecoveryOutcome recovery;
    TK_RETURN_IF_ERROR(OpenGameFolderForWriting(game, lock, recovery, FolderWrite::kNewFont, ops));
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.OpenIndex(game + "DATA0.TRW", ops));
    TK_RETURN_IF_ERROR(archive.CheckAgainstPackages(ops));
    Bytes entry;
    TK_RETURN_IF_ERROR(archive.ExtractFontEntry(entry, ops));
    bool made = false;
    return InstallFontEntries(game, archive, entry, {{FONT_ENTRY_INDEX, font}}, face, ops, made, {},
                              newOriginal);
}

Status RestoreSteps(const std::string& game, FileOps& ops, RestoreMode mode) {
    RestoreReport report;
    return RestoreGame(game, mode, report, nullptr, ops);
}

Status NextStart(const std::string& game, FileOps& ops) {
    FolderLock lock;
    RecoveryOutcome recovery;
    return OpenGameFolderForWriting(game, lock, recovery, FolderWrite::kRepair, ops);
}

void CheckOriginalBack(bool originalBack, const Status& restored,
                       std::vector<std::string>& faults) {
    // Judged by the original itself, not by `restored`, so a restore that wrongly claims success
    // is still caught.
    if (!originalBack)
        faults.push_back("a following restore did not bring back the original (" +
                         (restored.ok() ? std::string("it said it did") : restored.message()) +
                         ")");
}

// ADD_FAILURE doesn't end the test, so a sweep goes on to its next stop. Faults "a" and "b" at
// "call 3" read "call 3; a; b" and count once.
void ReportFaults(const std::string& at, const std::vector<std::string>& faults, int& failures) {
    if (faults.empty()) return;
    ++failures;
    std::string all;
    for (const std::string& f : faults) all += "; " + f;
    ADD_FAILURE() << at << all;
}
