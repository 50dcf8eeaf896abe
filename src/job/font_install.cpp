#include "job/font_install.h"

#include "job/font_backup.h"
#include "job/restore_record.h"

Status InstallFontEntries(const std::string& gameFolder, CGameArchive& archive,
                          ByteSpan currentEntry, const ReplacementEntries& replacements,
                          const std::string& face, FileOps& ops, bool& backupMade,
                          const RunJobStep& step, bool* newOriginal, RewritePlan* carriedOut) {
    auto run = [&](JobStep which, const std::function<Status()>& work) {
        return step ? step(which, work) : work();
    };
    backupMade = false;
    if (newOriginal) *newOriginal = false;
    // A font entry that is neither the one Typekiln wrote nor the backed-up
    // original came with the game's own update: it is the original now, and
    // is kept before anything is written, the older version's aside.
    RestoreRecord record;
    if (ReadRestoreRecord(gameFolder, record, ops).ok() &&
        FontEntryOriginOf(gameFolder, currentEntry, archive.ByteOrder(), record, ops) ==
            FontEntryOrigin::kNewOriginal) {
        TK_RETURN_IF_ERROR(run(JobStep::kBackup, [&] {
            return KeepNewOriginal(gameFolder, archive, currentEntry, ops);
        }));
        // As good as made by this job: a failed rewrite takes it away again,
        // and the archive still holds the font it keeps.
        backupMade = true;
        if (newOriginal) *newOriginal = true;
    }
    // Only before the first rewrite is the archive as the game made it.
    bool firstRewrite = ArchiveUnchangedSinceBackup(gameFolder, archive, ops);
    if (!backupMade)
        TK_RETURN_IF_ERROR(run(JobStep::kBackup, [&] {
            return MakeBackupIfMissing(gameFolder, archive, currentEntry, backupMade, ops);
        }));
    firstRewrite = firstRewrite || backupMade;
    // The record that puts the whole archive back grows with each run
    // and knows the state each run leaves.
    bool committed = false;
    Status rewritten = run(JobStep::kRewrite, [&] {
        return RewriteKeepingRecord(gameFolder, archive, replacements, firstRewrite, face, ops,
                                    &committed, carriedOut);
    });
    // Past the commit the archive holds the new font, and the backup is the
    // only copy of the original.
    if (!rewritten.ok() && backupMade && !committed) {
        (void)RemoveBackup(gameFolder, ops);
        backupMade = false;
    }
    return rewritten;
}
