#include "job/font_job.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>

#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "archive/rewrite_recovery.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/face_plan.h"
#include "font/drawing/sheet_bitmap.h"
#include "font/font_file/font_piece_pipeline.h"
#include "font/font_file/font_piece_unpack.h"
#include "font/font_file/font_pieces.h"
#include "font/font_file/piece_sheet_import.h"
#include "font/font_file/texture_replace.h"
#include "font/typeface/face_lookup.h"
#include "job/font_backup.h"
#include "job/font_install.h"
#include "job/game_folder_access.h"
#include "job/original_font.h"
#include "job/recipe_file.h"
#include "job/restore_record.h"
#include "job/working_files_record.h"
#include "platform/memory_advice.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/path_text.h"
#include "support/resources.h"
#include "support/system_error_text.h"

namespace {

class StepClock {
  public:
    StepClock(JobStep step, JobFrontEnd& frontEnd, JobReport& report)
        : m_step(step), m_report(report), m_start(std::chrono::steady_clock::now()) {
        frontEnd.OnStep(step);
    }
    ~StepClock() {
        m_report.timings.emplace_back(m_step, std::chrono::steady_clock::now() - m_start);
    }

  private:
    JobStep m_step;
    JobReport& m_report;
    std::chrono::steady_clock::time_point m_start;
};

// A working folder of the job's own, one level inside the game folder
// (which is never made): a real folder, never a link that would take the
// job's files (and what it reads back from them) elsewhere.
Status MakeFolder(FileOps& ops, const std::string& folder) {
    std::string bare = folder.substr(0, folder.size() - 1);
    if (ops.IsLink(bare))
        return Status::Fail(ErrorKind::kRefused, "工作文件夹 " + folder + " 是一个链接，拒绝使用");
    return ops.MakeFolder(bare);
}

// The index check at start-up, repeated: the folder may have changed since.
// The index's mode is left alone: the rewrite replaces the file by a new one
// with the same owner and mode, so a read-only index stays read-only.
Status CheckIndexPresent(FileOps& ops, const std::string& indexPath) {
    std::uint64_t size = 0;
    Status present = ops.FileSize(indexPath, size);
    if (present.ok()) return present;
    // Only a missing index means the program is in the wrong folder; one that
    // is there but no plain file (a FIFO, a device) is said as inspect says it.
    if (present.kind() == ErrorKind::kNotFound)
        return Status::Fail(ErrorKind::kNotFound,
                            "找不到" + indexPath + "，请将我移动到游戏根目录！");
    return present.WithContext("无法读取索引文件");
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

// The job's start clears its working folders: a font file kept in one of
// them (by any spelling or link) is refused before anything is removed.
Status CheckFontFileOutsideWorkingFolders(const std::string& fontFile,
                                          const std::string& gameFolder) {
    std::error_code ec;
    const std::filesystem::path font =
        std::filesystem::weakly_canonical(PathFromText(fontFile), ec);
    if (ec) return Status::Success();  // reading it says what is wrong
    for (const std::string& name :
         {std::string(TEMP_FONT_FOLDER), std::string(PLUGIN_FOLDER),
          std::string(STAGING_FOLDER_NAME) + "/", std::string(BACKUP_FOLDER)}) {
        const std::string folder = gameFolder + name.substr(0, name.size() - 1);
        std::filesystem::path canonical =
            std::filesystem::weakly_canonical(PathFromText(folder), ec);
        if (!ec && IsInside(font, canonical))
            return Status::Fail(ErrorKind::kRefused,
                                "字体文件 " + fontFile + " 在 Typekiln 的工作文件夹 " + folder +
                                    " 里，Typekiln 会清理这个文件夹。请把字体文件移到别处后再试，"
                                    "游戏数据未改动");
    }
    return Status::Success();
}

class FontJob {
  public:
    FontJob(const JobSettings& settings, JobFrontEnd& frontEnd, JobReport& report, FileOps& ops)
        : m_settings(settings),
          m_ops(ops),
          m_frontEnd(frontEnd),
          m_report(report),
          m_strTempFontDir(settings.strGameFolder + TEMP_FONT_FOLDER),
          m_strPluginDir(settings.strGameFolder + PLUGIN_FOLDER),
          m_strIndexPath(IndexPathOf(settings.strGameFolder)),
          m_strFontFile(EntryBinPath(m_strTempFontDir, FONT_ENTRY_INDEX)) {}

    Status Run() {
        // A face that is not installed is refused before anything is written
        // (imported sheets need none).
        if (Drawing()) TK_RETURN_IF_ERROR(CheckFace());
        if (Packed() && !m_settings.pPack)
            return Status::Fail(ErrorKind::kRefused, "没有给出字体包");
        FolderLock lock;
        TK_RETURN_IF_ERROR(OpenGameFolderForWriting(m_settings.strGameFolder, lock,
                                                    m_report.recovery, FolderWrite::kNewFont, m_ops,
                                                    nullptr, InputFiles()));
        Status status = RunStepsWithinMemory();
        // A cancelled job or a dry run leaves nothing behind, whatever the
        // marker file says; otherwise the working files stay only for whoever
        // asked to keep them, and a job that keeps none wrote none.
        if (status.kind() == ErrorKind::kCancelled || m_settings.bDryRun) RemoveKeptWork();
        return status;
    }

  private:
    Status CheckFace() const {
        if (!m_settings.glyphs.strFontFile.empty()) {
            // So is a font file that is none (a FIFO, a folder, no font
            // inside), or one in a folder whose files the tool may remove.
            TK_RETURN_IF_ERROR(CheckFontFile(m_settings.glyphs));
            return CheckFontFileOutsideWorkingFolders(m_settings.glyphs.strFontFile,
                                                      m_settings.strGameFolder);
        }
        FaceLocation face;
        return FindFaceByName(m_settings.glyphs.strFaceName, face, m_settings.glyphs.fit.bBold,
                              Script());
    }

    // The list drawn: a family with regional faces gives that list's region.
    ListScript Script() const {
        return m_settings.bSimplified ? ListScript::kSimplified : ListScript::kTraditional;
    }

    // Running out of memory stops the job like any failure: its working
    // files go, the lock is let go, and the player is told why.
    Status RunStepsWithinMemory() {
        try {
            return RunSteps();
        } catch (const std::bad_alloc&) {
            return Status::Fail(ErrorKind::kFailed, OUT_OF_MEMORY_MESSAGE);
        }
    }

    // Each step either succeeds or says why, prefixed with its name.
    Status RunSteps() {
        TK_RETURN_IF_ERROR(Step(JobStep::kCharacterSet, [&] { return WriteCharacterList(); }));
        TK_RETURN_IF_ERROR(Step(JobStep::kOpenIndex, [&] { return OpenIndex(); }));
        TK_RETURN_IF_ERROR(Step(JobStep::kExtract, [&] { return Extract(); }));
        // A pack for another version of the game is refused in its own words.
        if (Packed()) TK_RETURN_IF_ERROR(CheckPackIsForThisGame());
        TK_RETURN_IF_ERROR(Step(JobStep::kSplit, [&] { return Split(); }));
        if (Importing())
            TK_RETURN_IF_ERROR(Step(JobStep::kImportSheets, [&] { return PutImportedSheets(); }));
        else if (Packed())
            TK_RETURN_IF_ERROR(Step(JobStep::kPackTextures, [&] { return PutPackTextures(); }));
        else
            TK_RETURN_IF_ERROR(Step(JobStep::kRender, [&] { return Render(); }));
        // The dry run stops here, having asked every check of the rewrite.
        // An incomplete backup folder is refused as the real run's backup
        // step refuses it, in the same words.
        if (m_settings.bDryRun) {
            TK_RETURN_IF_ERROR(Step(JobStep::kBackup, [&] {
                return CheckBackupCanBeKept(m_settings.strGameFolder, m_archive, m_ops);
            }));
            return Step(JobStep::kRewrite, [&] { return PlanOnly(); });
        }
        // From here on the game folder changes; a cancel is refused and the
        // write lands whole or is rolled back.
        if (m_settings.pCancel && !m_settings.pCancel->BeginPointOfNoReturn())
            return Status::Fail(ErrorKind::kCancelled, JOB_CANCELLED_MESSAGE);
        // The backup is made only once everything before the rewrite worked,
        // and taken away again if the rewrite fails: a failed job leaves the
        // game folder exactly as it was. The report takes the plan the
        // rewrite carried out.
        TK_RETURN_IF_ERROR(InstallFontEntries(
            m_settings.strGameFolder, m_archive, m_entry, m_replacements, FaceName(), m_ops,
            m_report.bBackupMade,
            [this](JobStep step, const std::function<Status()>& work) { return Step(step, work); },
            &m_report.bNewOriginalKept, &m_report.plan));
        KeepRecipe();
        return Status::Success();
    }

    // After the commit the save stands whatever becomes of its recipe: a
    // recipe that cannot be kept is a warning, and the one kept before stays
    // whole or goes (it never describes a font the game no longer has: a
    // save of imported sheets has no recipe).
    void KeepRecipe() {
        const std::string& folder = m_settings.strGameFolder;
        Status kept;
        if (Importing() || m_report.coverage.aFaces.empty()) {
            kept = RemoveGameRecipe(folder, m_ops);
        } else {
            Bytes original;
            Recipe recipe;
            kept = m_ops.ReadFile(folder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, original);
            if (kept.ok())
                kept = MakeRecipe(m_settings.glyphs, m_report.coverage.aFaces[0].face,
                                  m_settings.bSimplified, m_list, original,
                                  m_replacements[FONT_ENTRY_INDEX], recipe);
            if (kept.ok()) kept = WriteGameRecipe(folder, recipe, m_ops);
            // Half a recipe is worse than none: the next `generate --recipe`
            // would re-make another font.
            if (!kept.ok()) (void)RemoveGameRecipe(folder, m_ops);
        }
        if (!kept.ok())
            m_report.strRecipeWarning =
                "字体已保存，但配方没能保存（" + kept.message() + "），以后不能用配方重做这个字体";
    }

    template <typename Work>
    Status Step(JobStep step, Work work) {
        if (m_settings.pCancel && m_settings.pCancel->CancelRequested())
            return Status::Fail(ErrorKind::kCancelled, JOB_CANCELLED_MESSAGE);
        StepClock clock(step, m_frontEnd, m_report);
        Status status = work();
        if (status.ok()) return status;
        return Status::Fail(status.kind(),
                            std::string(JobStepName(step)) + "失败：" + status.message());
    }

    Status WriteCharacterList() {
        if (!m_ops.Exists(m_settings.strGameFolder))
            return Status::Fail(ErrorKind::kNotFound,
                                "找不到游戏文件夹 " + m_settings.strGameFolder);
        // Imported sheets need no list of their own: the traditional one
        // stands in for the sheet count.
        TK_RETURN_IF_ERROR(BuiltInListBytes(m_settings.bSimplified && Drawing(), m_list));
        // The steps hand their results on in memory; the working folders and
        // files are made only for whoever keeps them to look at them.
        if (!KeepWork()) return Status::Success();
        // What the start's clean-up left under the job's names is not the
        // tool's: refused rather than written over.
        std::vector<std::string> names = {"chars.txt", EntryNumberText(FONT_ENTRY_INDEX) + ".bin",
                                          EntryNumberText(FONT_ENTRY_INDEX) + ".data"};
        if (!Importing())
            for (std::uint32_t n = 1; n <= SheetsOfTheJob().nCount; ++n)
                names.push_back(SheetFileName(n));
        TK_RETURN_IF_ERROR(WorkingFilesInTheWay(m_strTempFontDir, names, m_ops));
        TK_RETURN_IF_ERROR(MakeFolder(m_ops, m_strTempFontDir));
        TK_RETURN_IF_ERROR(MakeFolder(m_ops, m_strPluginDir));
        return WriteWork(m_strTempFontDir + "chars.txt", m_list);
    }

    // Each working file is recorded, with the mark of its bytes, before it
    // is written: a later clean-up then tells the job's files, even those of
    // a job killed on the way, from a modder's.
    Status RecordAhead(const std::string& name, const WorkingFileMark& mark) {
        std::lock_guard<std::mutex> turn(m_recordTurn);
        m_recordedWork[name] = mark;
        return WriteWorkingFilesRecord(m_strTempFontDir, m_recordedWork, m_ops);
    }

    // Written under a name of the tool's own first, so that a stop part-way
    // leaves no cut-short file under a name a modder uses too.
    Status WriteWork(const std::string& path, ByteSpan data) {
        TK_RETURN_IF_ERROR(RecordAhead(path.substr(LastSeparator(path) + 1), MarkOf(data)));
        const std::string part = path + WORKING_FILE_PART_SUFFIX;
        TK_RETURN_IF_ERROR(m_ops.WriteFile(part, data));
        return m_ops.Rename(part, path);
    }

    bool KeepWork() const { return !m_settings.bCleanUp; }
    bool Importing() const { return m_settings.eSheetSource == JobSheetSource::kImport; }
    bool Packed() const { return m_settings.eSheetSource == JobSheetSource::kPack; }
    bool Drawing() const { return m_settings.eSheetSource == JobSheetSource::kDraw; }

    // What the backup and the rewrite would do, found out by their own
    // checks (the backup folder's own were made at the start).
    Status PlanOnly() {
        // A game update's new font is kept as the original first, as a first backup is.
        RestoreRecord record;
        m_report.bBackupWanted =
            !BackupExists(m_settings.strGameFolder, m_ops) ||
            (ReadRestoreRecord(m_settings.strGameFolder, record, m_ops).ok() &&
             FontEntryOriginOf(m_settings.strGameFolder, m_entry, m_archive.ByteOrder(), record,
                               m_ops) == FontEntryOrigin::kNewOriginal);
        if (m_report.bBackupWanted) m_report.nBackupBytes = m_entry.size() + INDEX_RECORD_SIZE;
        return m_archive.PlanRewrite(m_replacements, m_report.plan, m_ops);
    }
    unsigned Threads() const { return m_settings.glyphs.nThreads; }

    std::string FaceName() const {
        if (Importing()) return IMPORTED_SHEETS_FACE;
        if (Packed())
            return m_settings.pPack->strFace.empty() ? UNNAMED_PACK_FACE
                                                     : m_settings.pPack->strFace;
        const GlyphCoverageReport& coverage = m_report.coverage;
        if (!coverage.aFaces.empty() && !coverage.aFaces[0].face.strFamily.empty())
            return coverage.aFaces[0].face.strFamily;
        return m_settings.glyphs.strFaceName;
    }

    Status OpenIndex() {
        TK_RETURN_IF_ERROR(CheckIndexPresent(m_ops, m_strIndexPath));
        TK_RETURN_IF_ERROR(m_archive.OpenIndex(m_strIndexPath, m_ops));
        // A damaged archive is refused before anything, the backup above all, is made from it.
        return m_archive.CheckAgainstPackages(m_ops);
    }

    Status Extract() {
        TK_RETURN_IF_ERROR(m_archive.ExtractFontEntry(m_entry, m_ops));
        if (KeepWork()) return WriteWork(m_strFontFile, m_entry);
        return Status::Success();
    }

    Status Split() {
        const std::string piecePath = EntryDataPath(m_strTempFontDir, FONT_ENTRY_INDEX);
        m_piece.m_strPath = piecePath;
        m_piece.m_strName = PathText(PathFromText(piecePath).filename());
        std::uint32_t declared = 0;
        const EntryKind kind = ClassifyEntryData(m_entry, m_archive.ByteOrder(), declared);
        // What the sheets will overwrite need not be inflated, unless the
        // piece is kept to be looked at or a converter of unknown output
        // writes the textures.
        // Imported sheets may leave textures as they are: all is unpacked.
        if (kind == ENTRY_KIND_CONTAINER && !KeepWork() && m_settings.strConverterPath.empty() &&
            Drawing()) {
            Status listed;
            TK_RETURN_IF_ERROR(UnpackPieceForSheets(m_entry, m_archive.ByteOrder(),
                                                    SheetsOfTheJob(), Threads(), m_piece, listed));
            return listed.WithContext(m_piece.m_strName);
        }
        UnpackedEntry unpacked;
        TK_RETURN_IF_ERROR(SplitFontEntry(m_entry, m_archive.ByteOrder(), unpacked, Threads()));
        // Only a font stored as one container has pieces named as the sheets are.
        if (unpacked.kind != ENTRY_KIND_CONTAINER)
            return Status::Fail(
                "游戏字库不是单个压缩包的形式，找不到可替换的字形纹理，游戏数据未改动");
        m_piece.m_order = m_archive.ByteOrder();
        m_piece.m_pData = std::move(unpacked.pieces.front().data);
        if (KeepWork()) {
            // The piece file as unpacked, in place of the extracted entry.
            TK_RETURN_IF_ERROR(WriteWork(piecePath, m_piece.m_pData));
            (void)m_ops.Remove(m_strFontFile);
        }
        return ListPieceTextures(m_piece).WithContext(m_piece.m_strName);
    }

    SheetsToReplace SheetsOfTheJob() const {
        SheetsToReplace sheets;
        std::vector<char16_t> units;
        if (!ReadCharacterList(m_list, units).ok()) return sheets;  // drawing will say why
        sheets.nCount = SheetLayout::SheetCount(std::uint32_t(units.size()));
        sheets.nWidth = GAME_SHEET_GEOMETRY.nSheetWidth;
        sheets.nHeight = GAME_SHEET_GEOMETRY.nSheetHeight;
        return sheets;
    }

    // Draws the sheets straight into the piece's textures and packs the
    // piece meanwhile; a failure says which of the three it met.
    Status Render() {
        PiecePipelineOptions options;
        options.glyphs = m_settings.glyphs;
        options.glyphs.eListScript = Script();
        options.glyphs.onProgress = [this](std::uint32_t done, std::uint32_t total) {
            m_frontEnd.OnSheets(done, total);
        };
        options.textures.strConverterPath = m_settings.strConverterPath;
        options.textures.strWorkFolder = m_settings.strGameFolder;
        if (KeepWork()) {
            options.strSheetFolder = m_strTempFontDir;
            options.beforeSheetFile = [this](std::uint32_t number, ByteSpan pixels,
                                             std::uint32_t width, std::uint32_t height) {
                return RecordAhead(SheetFileName(number), SheetFileMark(pixels, width, height));
            };
        }
        PiecePipelineResult result;
        Status status = RunPiecePipeline(options, m_list, GAME_SHEET_GEOMETRY, &m_piece,
                                         m_archive.ByteOrder(), result);
        m_report.coverage = std::move(result.coverage);
        m_report.nTexturesReplaced = result.textures.nReplaced;
        m_report.nOneBitAlphaTextures = result.textures.nOneBitAlpha;
        return TakePackedPiece(status, result);
    }

    // Sheets that are not the piece's, or not its size, fail with their
    // name; nothing is drawn.
    Status PutImportedSheets() {
        PiecePipelineResult result;
        Status status = PutSheetsIntoPiece(m_settings.importedSheets, m_piece,
                                           m_archive.ByteOrder(), Threads(), result);
        m_report.nTexturesReplaced = result.textures.nReplaced;
        return TakePackedPiece(status, result);
    }

    Status CheckPackIsForThisGame() {
        FontEntryIdentity original;
        TK_RETURN_IF_ERROR(
            OriginalFontIdentity(m_settings.strGameFolder, m_archive, m_entry, m_ops, original));
        if (original != m_settings.pPack->original ||
            m_settings.pPack->order != m_archive.ByteOrder())
            return Status::Fail(ErrorKind::kRefused, PACK_FOR_ANOTHER_VERSION_MESSAGE);
        return Status::Success();
    }

    // Each pack texture's pixel data over those of the texture of its
    // number, whose record must be the same texture (header and length);
    // checked for all before any changes. Then packed as the drawing packs.
    Status PutPackTextures() {
        const FontPack& pack = *m_settings.pPack;
        std::vector<TextureRecord> targets;
        for (const PackTexture& texture : pack.textures) {
            TextureRecord record;
            if (texture.nNumber == 0 || texture.nNumber > m_piece.m_nTextureCount ||
                !GetTextureLayout(m_piece.m_pData, m_piece.m_anTextureOffsets[texture.nNumber - 1],
                                  m_archive.ByteOrder(), record)
                     .ok() ||
                record.nHeaderLength + TextureDataSize(record) != texture.record.size() ||
                !std::equal(texture.record.begin(), texture.record.begin() + record.nHeaderLength,
                            m_piece.m_pData.begin() + std::ptrdiff_t(record.nOffset)))
                return Status::Fail(ErrorKind::kRefused,
                                    "字体包的纹理 " + std::to_string(texture.nNumber) +
                                        " 与游戏字库的纹理不符，游戏数据未改动");
            targets.push_back(record);
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const Bytes& bytes = pack.textures[i].record;
            std::copy(bytes.begin() + targets[i].nHeaderLength, bytes.end(),
                      m_piece.m_pData.begin() + std::ptrdiff_t(targets[i].DataOffset()));
        }
        m_report.nTexturesReplaced = std::uint32_t(targets.size());
        PiecePipelineResult result;
        Status packed =
            PackContainer(m_piece.m_pData, m_archive.ByteOrder(), result.container, Threads());
        if (!packed.ok()) result.failedStage = PipelineStage::kPack;
        return TakePackedPiece(packed, result);
    }

    // The edited piece, packed, becomes the replacement entry the rewrite
    // takes (and, for whoever keeps the work, the piece and entry files).
    Status TakePackedPiece(const Status& status, PiecePipelineResult& result) {
        if (!status.ok()) {
            if (result.failedStage == PipelineStage::kTextures)
                return status.WithContext("替换纹理");
            if (result.failedStage == PipelineStage::kPack)
                return status.WithContext("打包字库").WithContext(m_piece.m_strPath);
            return status;
        }
        // A font whose textures took no sheet would come out unchanged: say so
        // rather than report a new font.
        if (m_report.nTexturesReplaced == 0)
            return Status::Fail("字库里没有找到可替换的字形纹理，游戏数据未改动");
        if (KeepWork()) {
            TK_RETURN_IF_ERROR(WriteWork(m_piece.m_strPath, m_piece.m_pData));
            TK_RETURN_IF_ERROR(WriteWork(m_strFontFile, result.container));
        }
        m_replacements[FONT_ENTRY_INDEX] = std::move(result.container);
        m_piece = PieceTextures();
        return Status::Success();
    }

    // Only a job that kept its working files wrote any.
    void RemoveKeptWork() {
        if (KeepWork()) (void)RemoveWorkingFolders(m_settings.strGameFolder, m_ops, InputFiles());
    }

    // The files the job reads: never removed, wherever they are kept.
    std::vector<std::string> InputFiles() const {
        std::vector<std::string> files;
        for (const ImportedSheet& sheet : m_settings.importedSheets)
            if (!sheet.strPath.empty()) files.push_back(sheet.strPath);
        return files;
    }

    const JobSettings& m_settings;
    FileOps& m_ops;
    JobFrontEnd& m_frontEnd;
    JobReport& m_report;
    std::string m_strTempFontDir;
    // What the job has written into TEMPFONT/, or is about to.
    std::map<std::string, WorkingFileMark> m_recordedWork;
    std::mutex m_recordTurn;
    std::string m_strPluginDir;
    std::string m_strIndexPath;
    std::string m_strFontFile;
    ByteSpan m_list;  // the character list, embedded in the program
    CGameArchive m_archive;
    Bytes m_entry;
    PieceTextures m_piece;              // the font's one piece, edited in memory
    ReplacementEntries m_replacements;  // what the rewrite writes into the archive
};

}  // namespace

std::string OneBitAlphaNote(const JobSettings& settings, const JobReport& report) {
    const int levels = settings.glyphs.fit.nGreyLevels;
    if (settings.eSheetSource != JobSheetSource::kDraw || levels == DEFAULT_GREY_LEVELS ||
        report.nOneBitAlphaTextures == 0)
        return {};
    return "DXT1 纹理只有一位透明度：" + std::to_string(report.nOneBitAlphaTextures) +
           " 个 DXT1 纹理不受灰度级数（" + std::to_string(levels) + "）影响";
}

bool MarkerFilePresent(const std::string& gameFolder, FileOps& ops) {
    return ops.Exists(gameFolder + MARKER_FILE_NAME);
}

JobResult RunFontJob(const JobSettings& settings, JobFrontEnd& frontEnd, FileOps& ops) {
    KeepLargeBuffersReturnable();
    JobResult result;
    FontJob job(settings, frontEnd, result.report, ops);
    result.status = job.Run();
    return result;
}
