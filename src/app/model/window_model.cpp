/*
 * Keeps the window's state as flags, counters and finished texts, and answers each event with what
 * the caller has to show or do. A change of face or fitting by the player passes through
 * OnFitChanged, which raises a generation number and marks a measurement as due; the caller
 * fetches it with TakeFitRequest and brings the answer to OnFitMeasured. A job begins in
 * RequestSave, RequestPackApply or BeginRestore, which set the running flag and the ticker, and
 * ends in OnJobFinished, which clears both and looks at the folder again. The job's thread is the
 * caller's affair: here only its steps, its sheet counts and its final status arrive.
 */
#include "app/model/window_model.h"

#include <filesystem>
#include <system_error>

#include "app/model/dialog_template.h"
#include "app/model/sample_text.h"
#include "app/model/save_questions.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_geometry.h"
#include "font/typeface/face_lookup.h"
#include "job/font_backup.h"
#include "support/file_io.h"
#include "support/resources.h"
#include "support/texts.h"

namespace fs = std::filesystem;

CWindowModel::CWindowModel(WindowSettings settings, FileOps& ops)
    : m_settings(std::move(settings)), m_pOps(&ops) {}

std::optional<WindowMessage> CWindowModel::Start() {
    const std::string& folder = m_settings.strGameFolder;
    m_strIndexPath = IndexPathOf(folder);
    // A marker file in the folder turns the clean-up off. The answer is taken once here and copied
    // into the settings of each later save or pack job.
    m_bCleanUp = !MarkerFilePresent(folder, *m_pOps);

    // With an error code given, exists() does not throw: a path that cannot be looked up counts as
    // missing and ends the start with the same message.
    std::error_code ec;
    if (!fs::exists(PathFromText(m_strIndexPath), ec)) {
        return WindowMessage{MissingIndexMessage(m_strIndexPath), ERROR_CAPTION,
                             MessageKind::kError};
    }
    m_aQuipSlots.fill(QuipSlot());
    LookAtGameFolder();
    return std::nullopt;
}

void CWindowModel::LookAtGameFolder() {
    m_bBackup = BackupExists(m_settings.strGameFolder, *m_pOps);
    GameFolderState state;
    std::string line;
    // An empty line is the sign that the folder could not be described. Both flags below then stay
    // false, so a restore falls back to the font entry alone, and the text shown depends only on
    // whether a backup exists.
    if (DescribeGameFolder(m_settings.strGameFolder, state, *m_pOps).ok())
        line = GameFolderStateText(state);
    m_bExactRestore = !line.empty() && state.bExactRestore;
    m_bGameUpdatedFont = !line.empty() && state.state == GameFontState::kGameUpdatedFont;
    if (line.empty()) line = m_bBackup ? STATE_MADE_BY_US : STATE_ORIGINAL;
    m_strFolderState = line;
    // A folder whose font cannot be read says nothing about its alpha; the
    // job tells what is wrong with it.
    if (!ReadGameFontAlpha(m_settings.strGameFolder, *m_pOps, m_gameFontAlpha).ok())
        m_gameFontAlpha = GameFontAlpha();
}

// The face, its file and its name must be in place before MeasureCoverage, which reads them, and
// the chosen flag before OnFitChanged, which would otherwise blank the sample and ask for no
// measurement. A choice without a file also drops the file of the face before it.
void CWindowModel::ChooseFont(const FontDescription& chosen, std::optional<FontFileFace> file) {
    m_lastChoice = chosen;
    m_fileFace = std::move(file);
    m_strFaceName = FaceNameOf(chosen.strFamily);
    m_bFontChosen = true;
    MeasureCoverage();
    OnFitChanged();
}

void CWindowModel::MeasureCoverage() {
    const GlyphRenderOptions standIn = FaceRenderOptions();
    const FaceCoverageSummary summary =
        m_fileFace
            ? MeasureFaceCoverage(
                  FaceLocation{m_fileFace->strFile, m_fileFace->nIndex, m_strFaceName}, standIn)
            : MeasureFaceCoverage(m_strFaceName, standIn);
    // The leading :: reaches the free function; the member of the same name would hide it.
    m_strCoverageNote = ::CoverageNote(summary);
    m_aFillers.clear();
    for (const FaceCoverageSummary::Filler& filler : summary.aFillers)
        m_aFillers.push_back(filler.strFamily);
    m_aLacking = summary.aLacking;
    // A stand-in face kept from an earlier save and removed since: nothing
    // can be drawn with it, and the save would fail on it.
    FaceLocation named;
    // Only the note is replaced: the fillers and the lacking characters stay as measured.
    if (!m_standIn.bNone && !m_standIn.strFamily.empty() &&
        !FindFaceByName(m_standIn.strFamily, named).ok())
        m_strCoverageNote = "找不到后备字体：" + m_standIn.strFamily + "，请换一个后备字体。";
}

std::string CWindowModel::FaceLine() const {
    if (!m_bFontChosen) return "";
    return ::FaceLine(m_strFaceName, m_fit.bBold, m_aFillers);
}

// The one place where the settings become drawing options. Coverage, sample, measurement and save
// all take them from here, so what the player sees and what the job draws cannot drift apart.
GlyphRenderOptions CWindowModel::FaceRenderOptions() const {
    GlyphRenderOptions options;
    options.strFaceName = m_strFaceName;
    if (m_fileFace) {
        options.strFontFile = m_fileFace->strFile;
        options.nFaceIndex = m_fileFace->nIndex;
    }
    options.fit = m_fit;
    options.eHinting = m_eHinting;
    options.bFallback = !m_standIn.bNone;
    options.strFallbackFamily = m_standIn.bNone ? std::string() : m_standIn.strFamily;
    return options;
}

Status CWindowModel::SetFaceSize(int size) {
    GlyphFit fit = m_fit;
    fit.nFaceSize = size;
    return SetFitByHand(fit);
}

Status CWindowModel::SetBaselineOffset(int offset) {
    GlyphFit fit = m_fit;
    fit.nBaselineOffset = offset;
    return SetFitByHand(fit);
}

// A size or offset the player sets is theirs: the automatic fit stops.
Status CWindowModel::SetFitByHand(const GlyphFit& fit) {
    // A refused fit leaves the function here, before the fitting, the automatic fit or the
    // generation has been touched.
    TK_RETURN_IF_ERROR(CheckGlyphFit(fit, GAME_SHEET_GEOMETRY.nFontHeight));
    m_fit = fit;
    // Switched off before OnFitChanged, which would otherwise hold the sample back, and the next
    // answer would overwrite the player's value.
    m_bAutoFit = false;
    OnFitChanged();
    return Status::Success();
}

void CWindowModel::SetPlacement(GlyphPlacement placement) {
    m_fit.ePlacement = placement;
    OnFitChanged();
}

void CWindowModel::SetBold(bool bold) {
    // An unchanged value must stop here: going on would clear the fit note and, with the automatic
    // fit on, refuse saves until a new answer came.
    if (bold == m_fit.bBold) return;
    m_fit.bBold = bold;
    OnFitChanged();
}

Status CWindowModel::SetGreyLevels(int levels) {
    if (!IsGreyLevelCount(levels))
        return Status::Fail(ErrorKind::kRefused, "灰度级数只能是 5、17 或 65");
    if (levels == m_fit.nGreyLevels) return Status::Success();
    m_fit.nGreyLevels = levels;
    OnFitChanged();
    return Status::Success();
}

void CWindowModel::SetPunctuation(PunctuationPlacement placement) {
    if (placement == m_fit.ePunctuation) return;
    m_fit.ePunctuation = placement;
    OnFitChanged();
}

void CWindowModel::SetHinting(HintingMode mode) {
    if (mode == m_eHinting) return;
    m_eHinting = mode;
    OnFitChanged();
}

void CWindowModel::SetStandIn(const StandInFace& standIn) {
    StandInFace wanted = standIn;
    // A family name left beside "none" is dropped before the comparison, so it is neither stored
    // nor taken for a change.
    if (wanted.bNone) wanted.strFamily.clear();
    if (wanted == m_standIn) return;
    m_standIn = wanted;
    if (m_bFontChosen) MeasureCoverage();
    OnFitChanged();
}

// The generation stays as it is, so a measurement under way remains valid. While the automatic fit
// is pending the drawing is left to OnFitMeasured, which picks up the new text.
void CWindowModel::SetSampleText(const std::string& text) {
    if (text == m_strSampleText) return;
    m_strSampleText = text;
    // The note tells about the text even before a face is chosen.
    m_strSampleNote.clear();
    if (!text.empty()) {
        const SampleTextLines laid = LayOutSampleText(text);
        std::vector<char16_t> units;
        if (BuiltInListUnits(SampleListId() == IDR_CHARS_SIMPLIFIED, units).ok())
            m_strSampleNote = SampleTextNote(CharactersNotInList(laid.strLines, units), laid.bCut);
    }
    // Only the sample changes: nothing to measure again.
    if (m_bFontChosen && !AutoFitPending()) DrawSample();
}

void CWindowModel::SetAutoFit(bool on) {
    if (on == m_bAutoFit) return;
    m_bAutoFit = on;
    OnFitChanged();
}

void CWindowModel::OnFitChanged() {
    // Makes earlier answers outdated. If generation 3 is being measured and the player changes the
    // size, the number becomes 4; the answer carrying 3 is then passed over and AutoFitPending
    // holds until the one carrying 4 arrives.
    ++m_nFitGeneration;
    m_strFitNote.clear();
    if (!m_bFontChosen) {
        m_samplePicture = LinePicture();
        return;
    }
    // A flag and not a queue: several changes before the next TakeFitRequest give one request,
    // with the latest settings. It is set before the return below because the automatic fit needs
    // the measurement most.
    m_bFitRequestDue = true;
    // A manual fit's sample shows at once; the automatic fit's waits for its
    // size, the sample as it was staying meanwhile.
    if (m_bAutoFit) return;
    DrawSample();
}

int CWindowModel::SampleListId() {
    return CurrentTextLanguage() == TextLanguage::kTraditional ? IDR_CHARS_TRADITIONAL
                                                               : IDR_CHARS_SIMPLIFIED;
}

void CWindowModel::DrawSample() {
    // The sentence, or the player's own text, from the list of the player's script.
    const TextLanguage language = CurrentTextLanguage();
    const int list = SampleListId();
    const std::string text = m_strSampleText.empty() ? LocalizeTo(language, SAMPLE_TEXT)
                                                     : LayOutSampleText(m_strSampleText).strDrawn;
    // A failed drawing leaves an empty picture, not one of earlier settings.
    if (!DrawSamplePicture(FaceRenderOptions(), text, list, m_samplePicture).ok())
        m_samplePicture = LinePicture();
}

std::optional<FitRequest> CWindowModel::TakeFitRequest() {
    if (!m_bFitRequestDue) return std::nullopt;
    // Cleared on the way out, so each due measurement is handed over once.
    m_bFitRequestDue = false;
    FitRequest request;
    request.nGeneration = m_nFitGeneration;
    request.options = FaceRenderOptions();
    request.bAuto = m_bAutoFit;
    request.strGameFolder = m_settings.strGameFolder;
    request.original = m_originalFont;
    return request;
}

void CWindowModel::OnFitMeasured(const FitResult& result) {
    // Taken before the generation check, so even an outdated answer supplies the report that the
    // next request carries along.
    if (result.original) m_originalFont = result.original;
    if (result.nGeneration != m_nFitGeneration) return;
    // A failure counts as an answer too; the automatic fit is no longer pending and cannot block a
    // save for good.
    m_nFitAnswered = result.nGeneration;
    if (!result.status.ok()) {
        m_strFitNote = result.status.message();
        // Switched off directly, not through OnFitChanged, which would wipe the note just set and
        // ask for another measurement.
        if (m_bAutoFit) {
            // The sample at the settings as they were, which the job would use.
            m_bAutoFit = false;
            DrawSample();
        }
        return;
    }
    m_strFitNote = result.strSummary;
    if (m_bAutoFit) {
        // Written straight into the fitting for the same reason: OnFitChanged would raise the
        // generation, and each answer would call for the next without end. With a manual fit only
        // the note changes.
        m_fit.nFaceSize = result.fit.nFaceSize;
        m_fit.nBaselineOffset = result.fit.nBaselineOffset;
        DrawSample();
    }
}

CellFont CWindowModel::SampleFont() const {
    if (m_bFontChosen && m_lastChoice) {
        CellFont preview = PreviewFontOf(*m_lastChoice);
        preview.strFamily = m_strFaceName;
        return preview;
    }
    return DefaultTextFont();
}

// The face is asked for first because the automatic fit can be pending without one: switched on at
// the start, it makes the generation 1 with 0 answered, and no measurement is due until a face is
// chosen.
std::optional<WindowMessage> CWindowModel::SaveRefusal() const {
    if (!m_bFontChosen)
        return WindowMessage{CHOOSE_FONT_FIRST, NOTICE_CAPTION, MessageKind::kNotice};
    // Buttons given back during a job must not start a second one on the
    // same archive.
    if (m_bJobRunning)
        return WindowMessage{JOB_ALREADY_RUNNING, NOTICE_CAPTION, MessageKind::kNotice};
    // The job draws at the fit the player sees, never at one still being picked.
    if (AutoFitPending())
        return WindowMessage{AUTO_FIT_NOT_READY, NOTICE_CAPTION, MessageKind::kNotice};
    return std::nullopt;
}

CWindowModel::SaveStart CWindowModel::RequestSave() {
    SaveStart start;
    start.refusal = SaveRefusal();
    if (start.refusal) return start;
    m_bButtonsEnabled = false;
    m_bJobRunning = true;
    m_bRestoreJob = false;
    start.settings.strGameFolder = m_settings.strGameFolder;
    start.settings.glyphs = FaceRenderOptions();
    start.settings.bCleanUp = m_bCleanUp;
    // StopProgress also stops the ticker, so the ticker is started after it. The call clears the
    // steps and quips of the job before.
    StopProgress();
    m_bTickerRunning = true;
    return start;
}

CWindowModel::SaveStart CWindowModel::RequestPackApply() {
    SaveStart start;
    if (m_bJobRunning) {
        start.refusal = WindowMessage{JOB_RUNNING_NO_PACK, NOTICE_CAPTION, MessageKind::kNotice};
        return start;
    }
    m_bButtonsEnabled = false;
    m_bJobRunning = true;
    // A pack's end is treated as a save's: success ends the window.
    m_bRestoreJob = false;
    start.settings.strGameFolder = m_settings.strGameFolder;
    start.settings.bCleanUp = m_bCleanUp;
    start.settings.eSheetSource = JobSheetSource::kPack;
    StopProgress();
    m_bTickerRunning = true;
    return start;
}

void CWindowModel::OnJobStep(JobStep step) {
    m_nJobStep = static_cast<std::int32_t>(step);
}

void CWindowModel::OnJobSheets(std::uint32_t done, std::uint32_t total) {
    m_nSheetsDone = done;
    m_nSheetsTotal = total;
}

JobEnd CWindowModel::OnJobFinished(const Status& status) {
    JobEnd end;
    m_bJobRunning = false;
    m_bCancelRequested = false;
    // Looked at before the message is put together: a first save may just have made the backup
    // that the success text names.
    LookAtGameFolder();
    StopProgress();
    // Tested before the kind of job, so a cancelled save and a cancelled restore end alike, with a
    // notice and the buttons back.
    if (status.kind() == ErrorKind::kCancelled) {
        m_bRestoreJob = false;
        m_bButtonsEnabled = true;
        end.bCloseWindow = m_bCloseRequested;
        end.message = WindowMessage{status.message(), NOTICE_CAPTION, MessageKind::kNotice};
        return end;
    }
    if (m_bRestoreJob) {
        m_bRestoreJob = false;
        m_bButtonsEnabled = true;
        end.bCloseWindow = m_bCloseRequested;
        if (status.ok()) {
            end.message = WindowMessage{RESTORE_DONE, NOTICE_CAPTION, MessageKind::kSuccess};
        } else {
            end.message = WindowMessage{status.message(), ERROR_CAPTION, MessageKind::kError};
        }
        return end;
    }
    if (status.ok()) {
        // The program's work is done: it ends with 0 once the player has read this.
        std::string text = SUCCESS_MESSAGE;
        if (m_bBackup)
            text += "\r\n\r\n" +
                    BackupNote(m_settings.strGameFolder + BACKUP_FOLDER, m_settings.strGameFolder);
        end.message = WindowMessage{text, SUCCESS_CAPTION, MessageKind::kSuccess};
        m_nExitCode = 0;
        // The buttons stay disabled on this path, since the window is about to end; the other ends
        // give them back.
        end.bEndWindow = true;
        return end;
    }
    end.message = WindowMessage{status.message(), ERROR_CAPTION, MessageKind::kError};
    m_bButtonsEnabled = true;
    end.bCloseWindow = m_bCloseRequested;
    return end;
}

bool CWindowModel::OnTick() {
    if (!m_bTickerRunning) return false;
    // The first tick makes the count 1, and Progress shows its line from then on; 0 means nothing
    // to show.
    ++m_nTick;
    AdvanceQuipSlots(m_aQuipSlots, m_nTick);
    return true;
}

ProgressView CWindowModel::Progress() const {
    ProgressView view;
    bool waiting = m_bCloseRequested && m_bJobRunning;
    // Set before the tick is looked at, so a close is explained even when no tick has passed yet.
    if (waiting) view.strWaitNote = m_bCloseStopsJob ? CLOSE_STOPS_TEXT : CLOSE_AFTER_WRITE_TEXT;
    if (m_nTick == 0) return view;
    view.bShown = true;
    view.strLine = ProgressText(m_nTick);
    view.colour = ProgressColour(m_nTick);
    // The waiting note takes the step's place.
    if (!waiting) view.strStep = JobStepLine(m_nJobStep, m_nSheetsDone, m_nSheetsTotal);
    for (const QuipSlot& slot : m_aQuipSlots) {
        // A count of 0 marks an empty slot.
        if (slot.m_nCount == 0) continue;
        view.quips.push_back({slot.m_nX, slot.m_nY, QUIP_TEXTS[slot.m_nQuip]});
    }
    return view;
}

bool CWindowModel::RequestClose() {
    if (!m_bJobRunning) return true;
    // Closing now would leave the archive rewrite half done; the window
    // closes itself when the job has ended.
    m_bCloseRequested = true;
    return false;
}

void CWindowModel::StopProgress() {
    m_bTickerRunning = false;
    m_nTick = 0;
    m_nJobStep = -1;
    m_nSheetsDone = 0;
    m_nSheetsTotal = 0;
    m_aQuipSlots.fill(QuipSlot());
}

CWindowModel::RestoreStart CWindowModel::RequestRestore() const {
    RestoreStart start;
    if (m_bJobRunning) {
        start.refusal = WindowMessage{JOB_RUNNING_NO_RESTORE, NOTICE_CAPTION, MessageKind::kNotice};
    } else if (!m_bBackup) {
        start.refusal = WindowMessage{NO_BACKUP_TO_RESTORE, NOTICE_CAPTION, MessageKind::kNotice};
    } else {
        start.strQuestion = RESTORE_QUESTION;
        start.strCaption = RESTORE_CAPTION;
    }
    return start;
}

// Makes no checks of its own: to be called only after RequestRestore gave a question and the
// player agreed to it.
void CWindowModel::BeginRestore() {
    m_bButtonsEnabled = false;
    m_bJobRunning = true;
    m_bRestoreJob = true;
    StopProgress();
    m_bTickerRunning = true;
}

const char* CWindowModel::FourthButtonCaption() const {
    return m_bJobRunning ? CANCEL_BUTTON_CAPTION : MAIN_BUTTONS[3].pszCaption;
}

bool CWindowModel::FourthButtonEnabled() const {
    if (m_bJobRunning) return !m_bCancelRequested;
    // Restoring is offered only where there is a backup to restore from.
    return RestoreCommandEnabled(m_bButtonsEnabled, m_bJobRunning, m_bBackup);
}

std::optional<WindowMessage> CWindowModel::OnCancelAnswer(bool accepted) {
    // The job can end while the player is still being asked; the late answer is then dropped
    // without a note.
    if (!m_bJobRunning) return std::nullopt;
    // The flag greys the fourth button until OnJobFinished clears it.
    if (accepted) {
        // One cancel is enough; the job ends at its next step.
        m_bCancelRequested = true;
        return std::nullopt;
    }
    return WindowMessage{CANCEL_TOO_LATE, NOTICE_CAPTION, MessageKind::kNotice};
}
