#include "app/model/window_controller.h"

#include <filesystem>
#include <system_error>

#include "app/model/access_keys.h"
#include "app/model/face_advice.h"
#include "app/model/failure_offer.h"
#include "app/model/forum_target.h"
#include "app/model/game_folder_question.h"
#include "app/model/lacking_list_file.h"
#include "app/model/save_questions.h"
#include "app/model/start_folder.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"
#include "job/font_restore.h"
#include "job/game_folder_access.h"
#include "job/recipe_file.h"
#include "platform/utf8_path.h"
#include "support/file_io.h"
#include "support/texts.h"

namespace {

// A local file as an address the system's opener takes: the path itself on
// Windows, a file URL elsewhere.
std::string LocalFileAddress(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    return "file://" + path;
#endif
}

}  // namespace

// The job's progress, handed to the window's thread by value.
class CWindowController::CJobProgress final : public JobFrontEnd {
  public:
    CJobProgress(CJobThread::Post post, CWindowController& controller)
        : m_post(std::move(post)), m_controller(controller) {}

    void OnStep(JobStep step) override {
        CWindowController* controller = &m_controller;
        m_post([controller, step] {
            controller->m_model.OnJobStep(step);
            controller->Refresh();
        });
    }
    // Shown at the next tick; the ticker repaints often enough.
    void OnSheets(std::uint32_t done, std::uint32_t total) override {
        CWindowController* controller = &m_controller;
        m_post([controller, done, total] { controller->m_model.OnJobSheets(done, total); });
    }

  private:
    CJobThread::Post m_post;
    CWindowController& m_controller;
};

struct CWindowController::Job {
    Job(CJobThread::Post post, CWindowController& controller)
        : progress(std::move(post), controller) {}
    CancelToken cancel;
    CJobProgress progress;
    std::unique_ptr<CJobThread> pThread;
};

CWindowController::CWindowController(WindowSettings settings, WindowPort& port, FileOps& ops)
    : m_ops(ops),
      m_model(std::move(settings), ops),
      m_port(port),
      m_pAlive(std::make_shared<CWindowController*>(this)),
      m_saveWork([&ops, warning = m_pSaveWarning](JobSettings& settings, JobFrontEnd& progress) {
          JobResult result = RunFontJob(settings, progress, ops);
          *warning = result.report.strRecipeWarning;
          return result.status;
      }),
      m_fitMeasure([&ops](const FitRequest& request) { return MeasureFit(request, ops); }),
      m_fitScheduler(
          GuardedPost(),
          [this](const FitResult& result) {
              m_model.OnFitMeasured(result);
              Refresh();
          },
          [this](const FitRequest& request) { return m_fitMeasure(request); }) {}

CWindowController::~CWindowController() {
    Shutdown();
}

CJobThread::Post CWindowController::GuardedPost() {
    std::weak_ptr<CWindowController*> alive = m_pAlive;
    WindowPort* port = &m_port;
    return [alive, port](std::function<void()> call) {
        port->Post([alive, call = std::move(call)] {
            if (alive.lock()) call();
        });
    };
}

void CWindowController::Show(const std::optional<WindowMessage>& message) {
    if (message) m_port.ShowMessage(*message);
}

void CWindowController::Refresh() {
    m_port.Repaint();
}

namespace {

bool FileThere(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathFromText(path), ec);
}

}  // namespace

CWindowController::AfterFailure CWindowController::PresentFailure(const Status& failure,
                                                                  const WindowSettings& settings) {
    FailureOffer offer = OfferAfterFailure(failure, m_port.CanRestartElevated());
    if (offer.kind == FailureOfferKind::kNone) {
        offer.message.strText = WithInstallAdvice(failure, FrontEnd::kWindow);
        Show(offer.message);
        return AfterFailure::kNothing;
    }
    if (!m_port.AskYesNo(offer.message.strText, offer.message.strCaption))
        return AfterFailure::kNothing;
    if (offer.kind == FailureOfferKind::kTryAgain) return AfterFailure::kTryAgain;
    // A face of a font file is not named on a command line; the new window
    // opens without it.
    std::string face;
    if (m_lastFaceChoice && !m_lastFaceChoice->file) face = m_lastFaceChoice->font.strFamily;
    ElevatedRestartOutcome restart = m_port.RestartElevated(RelaunchArguments(settings, face));
    switch (restart.result) {
        case ElevatedRestart::kStarted:
            return AfterFailure::kEnded;
        case ElevatedRestart::kRefused:
            Show(ElevationRefusedMessage());
            break;
        case ElevatedRestart::kFailed:
            Show(ElevationFailedMessage(restart.strReason));
            break;
    }
    return AfterFailure::kNothing;
}

bool CWindowController::OpenGameFolder(CWindowModel& model, bool& ended) {
    ended = false;
    // Before anything else: a rewrite cut short leaves the archive half
    // written, and nothing may read or write it until it is put back. A
    // job on an archive that could not be put back would build on a broken
    // one; the recovery runs again at the next start.
    RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
    for (;;) {
        Status recovered = RecoverGameFolderAtStart(model.Settings().strGameFolder, outcome, m_ops);
        if (recovered.ok()) break;
        if (outcome == RecoveryOutcome::kJournalSetAside)
            recovered = Status::Fail(
                recovered.kind(), recovered.message() + SetAsideJournalAdvice(FrontEnd::kWindow));
        AfterFailure after = PresentFailure(recovered, model.Settings());
        if (after == AfterFailure::kTryAgain) continue;
        ended = after == AfterFailure::kEnded;
        return false;
    }
    std::string note = RecoveryMessage(outcome);
    if (outcome == RecoveryOutcome::kJournalSetAside)
        note += SetAsideJournalAdvice(FrontEnd::kWindow);
    if (!note.empty()) Show(WindowMessage{note, NOTICE_CAPTION, MessageKind::kNotice});
    if (std::optional<WindowMessage> failure = model.Start()) {
        Show(failure);
        return false;
    }
    // The folder's recipe, when the game's update took its font away: the
    // offer to make it again says what the update did.
    m_recipeAgain.reset();
    m_eRecipeAgain = RecipeAfterUpdate::kNone;
    Recipe recipe;
    if (ReadGameRecipe(model.Settings().strGameFolder, recipe, m_ops).ok()) {
        m_eRecipeAgain = FontAfterGameUpdate(model.Settings().strGameFolder, recipe, m_ops);
        if (m_eRecipeAgain != RecipeAfterUpdate::kNone) m_recipeAgain = std::move(recipe);
    }
    // Said at once, as the command line's inspect says it: the next save
    // first keeps the game's new font as the original.
    if (model.GameUpdatedFont() && !m_recipeAgain)
        Show(WindowMessage{model.FolderStateLine(), NOTICE_CAPTION, MessageKind::kNotice});
    return true;
}

bool CWindowController::Start() {
    WindowSettings settings = m_model.Settings();
    std::optional<std::string> given;
    if (settings.bGameFolderGiven) given = settings.strGameFolder;
    StartFolderOutcome settled = SettleStartFolder(
        m_port.FolderView(given), m_port.Store(),
        [this](const std::string& start) {
            return m_port.ChooseFolder(CHOOSE_GAME_FOLDER_TITLE, start);
        },
        [this](const WindowMessage& message) { Show(message); });
    if (!settled.folder) {
        // A cancelled chooser ends quietly, but for the one "move me" case.
        Show(settled.endMessage);
        return false;
    }
    settings.strGameFolder = *settled.folder;
    m_model = CWindowModel(settings, m_ops);
    m_aStandInFamilies.clear();
    for (const FaceLocation& face : InstalledScalableFamilies())
        m_aStandInFamilies.push_back(face.strFamily);
    bool ended = false;
    if (!OpenGameFolder(m_model, ended)) return false;
    Refresh();
    const std::string& face = m_model.Settings().strFaceName;
    if (!face.empty()) {
        FaceChoice choice;
        choice.font.strFamily = face;
        choice.font.nSizeTenths = DIALOG_START_POINTS * 10;
        choice.font.nWeight = 400;
        TakeFontChoice(choice);
    } else {
        OfferLastSave();
    }
    OfferRecipeAgain();
    return true;
}

void CWindowController::OfferLastSave() {
    std::optional<RememberedFace> remembered =
        RecallLastSave(m_port.Store(), m_model.Settings().strGameFolder);
    if (!remembered) return;
    FaceChoice choice;
    choice.font.nSizeTenths = DIALOG_START_POINTS * 10;
    choice.font.nWeight = 400;
    if (remembered->strFontFile.empty()) {
        choice.font.strFamily = remembered->strFaceName;
    } else {
        // A font file moved or deleted since is not offered.
        if (!FileThere(remembered->strFontFile)) return;
        choice.file = FontFileFace{remembered->strFontFile, remembered->nFaceIndex};
        // The face's own family, as the picker names it (on Windows the name
        // GDI draws the window's sample with); the file's name if it has none.
        choice.font.strFamily = Utf8FromPath(PathFromText(remembered->strFontFile).stem());
        std::vector<FaceLocation> faces;
        if (OutlineFacesInFile(remembered->strFontFile, faces).ok()) {
            for (const FaceLocation& face : faces)
                if (face.nIndex == remembered->nFaceIndex) choice.font.strFamily = face.strFamily;
        }
    }
    ApplyFace(choice, remembered);
}

void CWindowController::ApplyFace(const FaceChoice& choice,
                                  const std::optional<RememberedFace>& fitting) {
    m_lastFaceChoice = choice;
    m_model.ChooseFont(choice.font, choice.file);
    if (fitting) {
        // By hand first (which ends an automatic fit), then the automatic fit.
        (void)m_model.SetFaceSize(fitting->fit.nFaceSize);
        (void)m_model.SetBaselineOffset(fitting->fit.nBaselineOffset);
        m_model.SetPlacement(fitting->fit.ePlacement);
        m_model.SetBold(fitting->fit.bBold);
        (void)m_model.SetGreyLevels(fitting->fit.nGreyLevels);
        m_model.SetPunctuation(fitting->fit.ePunctuation);
        m_model.SetHinting(fitting->eHinting);
        m_model.SetStandIn(StandInFace{!fitting->bFallback, fitting->strFallbackFamily});
        m_model.SetAutoFit(fitting->bAutoFit);
    }
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnPickGameFolder() {
    if (m_pJob || !m_model.ButtonsEnabled()) return;
    std::optional<std::string> picked = PickGameFolder(
        m_port.FolderView(std::nullopt), m_port.Store(),
        [this](const std::string& start) {
            return m_port.ChooseFolder(CHOOSE_GAME_FOLDER_TITLE, start);
        },
        [this](const WindowMessage& message) { Show(message); });
    if (!picked) return;
    WindowSettings settings = m_model.Settings();
    settings.strGameFolder = *picked;
    settings.bGameFolderGiven = false;
    CWindowModel model(settings, m_ops);
    bool ended = false;
    if (!OpenGameFolder(model, ended)) {
        if (ended) m_port.EndWindow(m_model.ExitCode());
        return;
    }
    // The face goes with the player to the new folder, unless a save there
    // kept one of its own.
    RememberedFace carried;
    carried.fit = m_model.Fit();
    carried.bAutoFit = m_model.AutoFit();
    carried.eHinting = m_model.Hinting();
    carried.bFallback = !m_model.StandIn().bNone;
    carried.strFallbackFamily = m_model.StandIn().strFamily;
    const std::string sampleText = m_model.SampleText();
    m_model = std::move(model);
    // The player's own sample text is not the folder's: it stays.
    m_model.SetSampleText(sampleText);
    if (RecallLastSave(m_port.Store(), settings.strGameFolder)) {
        OfferLastSave();
    } else if (m_lastFaceChoice) {
        ApplyFace(*m_lastFaceChoice, carried);
    }
    Refresh();
    OfferRecipeAgain();
}

void CWindowController::OnChooseFont() {
    // Opens at the default face every time, at the fitting's face size and
    // bold, which its size and bold set.
    FontDescription start = m_model.ChooserStart();
    start.nSizeTenths = m_model.Fit().nFaceSize * 10;
    start.nWeight = m_model.Fit().bBold ? FACE_PICKER_BOLD_WEIGHT : 400;
    CFacePicker picker(ListPickableFaces(), start);
    std::optional<FaceChoice> choice = m_port.ChooseFace(picker);
    if (!choice) return;
    TakeFontChoice(*choice);
}

void CWindowController::TakeFontChoice(const FaceChoice& choice) {
    // The fitting first, so that the sample is drawn once, at the settings chosen.
    if (choice.bBold) m_model.SetBold(*choice.bBold);
    if (choice.nFaceSize && *choice.nFaceSize != m_model.Fit().nFaceSize)
        (void)m_model.SetFaceSize(*choice.nFaceSize);
    ApplyFace(choice, std::nullopt);
}

void CWindowController::OnOpenForum() {
    ForumTarget target = ForumButtonTarget(
        m_model.Settings().strForumUrl, m_port.FolderView(std::nullopt).strProgramFolder,
        CurrentTextLanguage(), [](const std::string& path) { return FileThere(path); });
    if (target.bLocalFile) {
        m_port.OpenFile(target.strTarget);
    } else {
        m_port.OpenAddress(target.strTarget);
    }
}

std::optional<bool> CWindowController::AskCharacterSet() {
    QuestionBox question = CharsetQuestionBox();
    if (m_importedSimplified)
        question.eDefault = *m_importedSimplified ? QuestionAnswer::kYes : QuestionAnswer::kNo;
    return SimplifiedForAnswer(m_port.Ask(question));
}

void CWindowController::OnSaveFont() {
    // Asked before anything starts: a cancel leaves the window as it was.
    if (std::optional<WindowMessage> refusal = m_model.SaveRefusal()) {
        Show(refusal);
        return;
    }
    std::optional<bool> simplified = AskCharacterSet();
    if (!simplified) return;
    StartSave(*simplified);
}

void CWindowController::StartSave(bool simplified) {
    m_pSaveWarning->clear();
    CWindowModel::SaveStart start = m_model.RequestSave();
    if (start.refusal) {
        Show(start.refusal);
        return;
    }
    m_eLastJob = JobKind::kSave;
    m_bLastSimplified = simplified;
    m_lastSaveGlyphs = start.settings.glyphs;
    m_bLastSaveAutoFit = m_model.AutoFit();
    start.settings.bSimplified = simplified;
    Refresh();
    StartJob([work = m_saveWork, settings = std::move(start.settings)](
                 JobFrontEnd& progress, CancelToken& cancel) mutable {
        settings.pCancel = &cancel;
        return work(settings, progress);
    });
}

void CWindowController::OnApplyPack() {
    if (m_pJob) {
        Show(WindowMessage{JOB_RUNNING_NO_PACK, NOTICE_CAPTION, MessageKind::kNotice});
        return;
    }
    std::optional<std::string> path = m_port.ChooseFontPack(CHOOSE_PACK_TITLE);
    if (!path) return;
    // A damaged pack is refused before anything starts.
    auto pack = std::make_shared<FontPack>();
    Status read = ReadFontPackFile(*path, *pack, m_ops);
    if (!read.ok()) {
        Show(WindowMessage{read.message(), ERROR_CAPTION, MessageKind::kError});
        return;
    }
    StartPackApply(std::move(pack));
}

void CWindowController::StartPackApply(std::shared_ptr<const FontPack> pack) {
    CWindowModel::SaveStart start = m_model.RequestPackApply();
    if (start.refusal) {
        Show(start.refusal);
        return;
    }
    m_eLastJob = JobKind::kPack;
    m_pLastPack = pack;
    start.settings.pPack = std::move(pack);
    Refresh();
    StartJob([work = m_saveWork, settings = std::move(start.settings)](
                 JobFrontEnd& progress, CancelToken& cancel) mutable {
        settings.pCancel = &cancel;
        return work(settings, progress);
    });
}

void CWindowController::OnRestoreFont() {
    CWindowModel::RestoreStart start = m_model.RequestRestore();
    if (start.refusal) {
        Show(start.refusal);
        return;
    }
    if (!m_port.AskYesNo(start.strQuestion, start.strCaption)) return;
    StartRestore();
}

void CWindowController::StartRestore() {
    m_eLastJob = JobKind::kRestore;
    m_model.BeginRestore();
    Refresh();
    std::string folder = m_model.Settings().strGameFolder;
    RestoreMode mode = m_model.RestoreModeToUse();
    // The restore goes through the same rewrite as a save.
    FileOps& ops = m_ops;
    StartJob([folder, mode, &ops](JobFrontEnd& progress, CancelToken& cancel) {
        progress.OnStep(JobStep::kRewrite);
        RestoreReport report;
        return RestoreGame(folder, mode, report, &cancel, ops);
    });
}

void CWindowController::StartJob(JobWork work) {
    auto job = std::make_unique<Job>(GuardedPost(), *this);
    Job* running = job.get();
    job->pThread = std::make_unique<CJobThread>(
        [running, work = std::move(work)] { return work(running->progress, running->cancel); },
        GuardedPost(), [this](const Status& status) { OnJobFinished(status); });
    m_pJob = std::move(job);
    StartTickerIfRunning();
}

void CWindowController::StartTickerIfRunning() {
    // The run flag is looked at before the first pause: a ticker started
    // without it never ticks.
    if (m_model.TickerRunning()) m_port.StartTicker(TICK_INTERVAL_MS);
}

void CWindowController::OnJobFinished(const Status& status) {
    // The thread posted this as its last act; waiting for it is short.
    m_pJob.reset();
    JobEnd end = m_model.OnJobFinished(status);
    m_port.StopTicker();
    // The progress has gone before the end is told.
    Refresh();
    if (status.ok() && m_eLastJob == JobKind::kSave)
        RememberLastSave(m_port.Store(), m_model.Settings().strGameFolder,
                         RememberedFaceOf(m_lastSaveGlyphs, m_bLastSaveAutoFit));
    if (!status.ok() && status.kind() != ErrorKind::kCancelled && !end.bCloseWindow) {
        // Every failure has left the game folder as it was.
        AfterFailure after = PresentFailure(status, m_model.Settings());
        Refresh();
        if (after == AfterFailure::kEnded) {
            m_port.EndWindow(m_model.ExitCode());
        } else if (after == AfterFailure::kTryAgain) {
            if (m_eLastJob == JobKind::kSave) {
                StartSave(m_bLastSimplified);
            } else if (m_eLastJob == JobKind::kPack) {
                StartPackApply(m_pLastPack);
            } else {
                StartRestore();
            }
        }
        return;
    }
    // The save stands; only its recipe could not be kept.
    if (status.ok() && m_eLastJob == JobKind::kSave && end.message && !m_pSaveWarning->empty())
        end.message->strText += "\r\n\r\n" + *m_pSaveWarning;
    Show(end.message);
    Refresh();
    if (end.bEndWindow || end.bCloseWindow) m_port.EndWindow(m_model.ExitCode());
}

void CWindowController::OnFourthButton() {
    if (!m_pJob) {
        OnRestoreFont();
        return;
    }
    Show(m_model.OnCancelAnswer(m_pJob->cancel.RequestCancel()));
    Refresh();
}

void CWindowController::OnEnableButtons() {
    m_model.EnableButtons();
    Refresh();
}

bool CWindowController::OnClose() {
    if (m_model.RequestClose()) return true;
    // Closing now would leave the job's work half done: it is asked to stop
    // (before the game folder changes, or, once the archive is being
    // written, after that write has landed or been rolled back), and the
    // window ends when its end has been told. Meanwhile the window says so.
    m_model.OnCloseStopAnswer(m_pJob->cancel.RequestCancel());
    Refresh();
    return false;
}

void CWindowController::OnFocus(int id) {
    if (m_model.FocusedControl() == id) return;
    m_model.SetFocusedControl(id);
    Refresh();
}

void CWindowController::OnTick() {
    if (!m_model.OnTick()) {
        m_port.StopTicker();
        return;
    }
    Refresh();
}

void CWindowController::OnFaceSize(int size) {
    (void)m_model.SetFaceSize(size);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnBaselineOffset(int offset) {
    (void)m_model.SetBaselineOffset(offset);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnPlacement(GlyphPlacement placement) {
    m_model.SetPlacement(placement);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnAutoFit(bool on) {
    m_model.SetAutoFit(on);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnBold(bool bold) {
    m_model.SetBold(bold);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnGreyLevels(int levels) {
    (void)m_model.SetGreyLevels(levels);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnPunctuation(PunctuationPlacement placement) {
    m_model.SetPunctuation(placement);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnHinting(HintingMode mode) {
    m_model.SetHinting(mode);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnStandIn(const StandInFace& standIn) {
    m_model.SetStandIn(standIn);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnSampleText(const std::string& text) {
    m_model.SetSampleText(text);
    Refresh();
}

void CWindowController::OnShowLacking() {
    const std::vector<LackingCharacter>& lacking = m_model.LackingCharacters();
    if (lacking.empty()) return;
    // A byte order mark, so that every viewer reads the Chinese as UTF-8.
    const std::string text = "\xEF\xBB\xBF" + m_model.FaceName() + Localize(" 缺少的字：\n") +
                             LackingCharactersText(lacking);
    Status written =
        WriteLackingList(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         m_ops, m_strLackingList);
    if (!written.ok()) {
        Show(WindowMessage{written.message(), ERROR_CAPTION, MessageKind::kError});
        return;
    }
    m_port.OpenAddress(LocalFileAddress(m_strLackingList));
}

void CWindowController::StartFitMeasurement() {
    if (std::optional<FitRequest> request = m_model.TakeFitRequest())
        m_fitScheduler.Request(std::move(*request));
}

ControlsState CWindowController::Controls() const {
    ControlsState state;
    state.bButtonsEnabled = m_model.ButtonsEnabled();
    // The fourth button answers R as restore and C as cancel.
    state.strFourthCaption =
        WithAccessKey(Localize(m_model.FourthButtonCaption()), m_model.JobRunning() ? 'C' : 'R');
    state.bFourthEnabled = m_model.FourthButtonEnabled();
    state.bFitEnabled = m_model.ButtonsEnabled() && !m_model.JobRunning();
    state.fit = m_model.Fit();
    state.bAutoFit = m_model.AutoFit();
    state.eHinting = m_model.Hinting();
    state.bHintingEnabled = state.bFitEnabled && HINTING_TAKES_EFFECT;
    state.aStandIns = StandInEntries(m_aStandInFamilies, m_model.StandIn());
    state.nStandIn = StandInEntryIndex(state.aStandIns, m_model.StandIn());
    state.strSampleText = m_model.SampleText();
    state.bShowLacking = !m_model.LackingCharacters().empty();
    return state;
}

void CWindowController::Shutdown() {
    if (m_bShutDown) return;
    m_bShutDown = true;
    m_port.StopTicker();
    // Torn down during a job: it stops at its next step, or finishes or
    // rolls back a rewrite under way, before the window goes; how it ended
    // is still told. It is asked first: a measurement cannot be cut short,
    // and a job left running while the window waits for one may pass the
    // point where it can still stop.
    if (m_pJob) (void)m_pJob->cancel.RequestCancel();
    m_fitScheduler.Stop();
    if (m_pJob) {
        m_pJob->pThread->Join();
        Status result = m_pJob->pThread->Result();
        m_pJob.reset();
        JobEnd end = m_model.OnJobFinished(result);
        Show(end.message);
    }
    // Nothing posted from now on reaches the controller.
    m_pAlive.reset();
}
