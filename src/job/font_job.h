// The font job: the whole pipeline, from the game's archive to a game that
// shows the chosen typeface, run once in a fixed order. Both front ends (the
// window and typekiln-cli) ask what is to be asked before it starts, call
// RunFontJob, show its progress their own way and tell its end in their own
// words; the job itself asks and tells nothing.
//
// Failure means nothing changed: the archive is written only by the last
// step, atomically, and every earlier failure leaves it byte for byte as it
// was. A failed step is named in the returned message. The steps hand their
// results on in memory; only a job told to keep its work (the marker file)
// writes the list, the entry, its piece and the sheets into TEMPFONT/.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/file_ops.h"
#include "archive/game_archive.h"
#include "archive/rewrite_recovery.h"
#include "font/drawing/glyph_sheets.h"
#include "font/font_file/imported_sheet.h"
#include "job/font_pack.h"
#include "job/game_folder_layout.h"
#include "job/job_step.h"
#include "support/cancel_token.h"
#include "support/status.h"

// Where the job's progress goes. Calls come from the job's own thread.
class JobFrontEnd {
  public:
    virtual ~JobFrontEnd() = default;
    // A step begins.
    virtual void OnStep(JobStep step) = 0;
    // Glyph sheets drawn so far during kRender.
    virtual void OnSheets(std::uint32_t done, std::uint32_t total) = 0;
};

// An allocation that failed (a huge index, a machine short of memory).
constexpr const char* OUT_OF_MEMORY_MESSAGE =
    "内存不足，任务已停止，工作文件已删除。请关闭其他程序后再试";
// Told once a game update's new font entry has been kept as the original.
constexpr const char* NEW_ORIGINAL_KEPT_MESSAGE = "游戏更新了字库，已把新的原字库备份";
// The face the restore record names for a font made from imported sheets.
constexpr const char* IMPORTED_SHEETS_FACE = "导入的字形表";

// Where the job's sheets come from.
enum class JobSheetSource {
    kDraw,    // drawn with the settings' face and fitting
    kImport,  // ready-made (JobSettings::importedSheets); nothing is drawn
    kPack,    // a font pack's textures (JobSettings::pPack); nothing is drawn or encoded
};

struct JobSettings {
    std::string strGameFolder;  // ends in '/'; holds the index (INDEX_FILE_NAME)
    // The face (by name, or by file and index) and how it is fitted into
    // the game's cells, which stay as the game has them. Its nThreads
    // counts the threads of every step (0: all cores); the game's data come
    // out the same whatever it is.
    GlyphRenderOptions glyphs;
    // The character list to draw, asked by the front end before the start.
    bool bSimplified = false;
    // Working folders stay when false (the marker file was there at start-up).
    bool bCleanUp = true;
    std::string strConverterPath;  // external DXT converter; empty: built in
    // kImport: each of `importedSheets` goes into the texture of its number
    // and every other texture keeps the game's current glyphs; the face, the
    // fitting and the character set play no part.
    JobSheetSource eSheetSource = JobSheetSource::kDraw;
    std::vector<ImportedSheet> importedSheets;
    // kPack: the pack, read and checked. It is applied only to the game
    // whose original font entry it was made for (else kRefused with
    // PACK_FOR_ANOTHER_VERSION_MESSAGE, nothing changed); each of its
    // textures takes the place of the texture of its number, whose header
    // must be the pack's, and the rest of the font stays as it is.
    std::shared_ptr<const FontPack> pPack;
    // Runs every step and check up to the archive's rewrite, reports what
    // the rewrite would change (JobReport::plan) and stops there: no backup,
    // no record, no journal, and no working folder is left.
    bool bDryRun = false;
    // Looked at between steps; a cancel stops the job there, with the
    // working folders removed and the game folder unchanged. May be null.
    CancelToken* pCancel = nullptr;
};

struct JobReport {
    GlyphCoverageReport coverage;
    std::uint32_t nTexturesReplaced = 0;
    // Of those, the DXT1 textures, which keep one bit of alpha whatever the
    // grey levels.
    std::uint32_t nOneBitAlphaTextures = 0;
    bool bBackupMade = false;
    // The game's own update had brought a new font entry: it was kept as the
    // original (the older version's backup aside) before anything was written.
    bool bNewOriginalKept = false;
    // The recipe of this save could not be kept (RECIPE_FILE): why, in
    // simplified characters; the save itself stands. Empty when it was.
    std::string strRecipeWarning;
    // What the start found: an interrupted rewrite rolled back, or nothing.
    RecoveryOutcome recovery = RecoveryOutcome::kNothingToDo;
    // What the rewrite changed, or in a dry run would change.
    RewritePlan plan;
    // In a dry run: whether the real run would first keep the original font
    // (BACKUP_FOLDER), and how many bytes that takes.
    bool bBackupWanted = false;
    std::uint64_t nBackupBytes = 0;
    // Wall time of each step that ran, in the order they ran.
    std::vector<std::pair<JobStep, std::chrono::nanoseconds>> timings;
};

struct JobResult {
    Status status;
    JobReport report;  // as far as the job came
};

// Runs the job. It holds the game folder's lock for its whole run (kBusy at
// once when another job has it) and starts by rolling back an interrupted
// rewrite and clearing working folders left by an earlier run. On failure
// the status names the failed step and why, the working folders are cleaned
// as on success, and the archive is as it was. A cancel ends it with
// kCancelled and JOB_CANCELLED_MESSAGE. Every file of the game folder is
// read and written through `ops`, which the front end chooses.
JobResult RunFontJob(const JobSettings& settings, JobFrontEnd& frontEnd, FileOps& ops);

// For a job that drew finer grey levels than five into DXT1 textures: the
// line saying that those textures keep one bit of alpha all the same, in
// simplified characters (Localize for the player). Empty otherwise.
std::string OneBitAlphaNote(const JobSettings& settings, const JobReport& report);

// Whether the marker file that keeps the working folders is in `gameFolder`.
bool MarkerFilePresent(const std::string& gameFolder, FileOps& ops);
