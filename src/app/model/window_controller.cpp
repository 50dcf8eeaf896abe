#include "app/model/window_controller.h"

#include <filesystem>
#include <system_error>

#include "app/model/game_folder_question.h"
#include "job/font_restore.h"
#include "job/game_folder_access.h"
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

CWindowController::CWindowController(WindowSettings settings, WindowPort& port)
    : m_model(std::move(settings)),
      m_port(port),
      m_pAlive(std::make_shared<CWindowController*>(this)),
      m_fitScheduler(GuardedPost(), [this](const FitResult& result) {
          m_model.OnFitMeasured(result);
          Refresh();
      }) {}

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

bool CWindowController::SettleGameFolder() {
    WindowSettings settings = m_model.Settings();
    GameFolderQuestion question;
    question.choose = [this](const std::string& start) {
        return m_port.ChooseFolder(CHOOSE_GAME_FOLDER_TITLE, start);
    };
    question.recall = [this] { return m_port.Recall(LAST_GAME_FOLDER_KEY); };
    question.remember = [this](const std::string& folder) {
        m_port.Remember(LAST_GAME_FOLDER_KEY, folder);
    };
    if (!SettleGameFolderByQuestion(settings, question,
                                    [this](const WindowMessage& message) { Show(message); }))
        return false;
    m_model = CWindowModel(settings);
    return true;
}

bool CWindowController::Start() {
    if (!SettleGameFolder()) return false;
    // Before anything else: a rewrite cut short leaves the archive half
    // written, and nothing may read or write it until it is put back.
    RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
    Status recovered = RecoverGameFolderAtStart(m_model.Settings().strGameFolder, outcome);
    if (!recovered.ok()) {
        // A job on an archive that could not be put back would build on a
        // broken one; the recovery runs again at the next start.
        Show(WindowMessage{recovered.message(), ERROR_CAPTION, MessageKind::kError});
        return false;
    }
    std::string note = RecoveryMessage(outcome);
    if (!note.empty()) Show(WindowMessage{note, NOTICE_CAPTION, MessageKind::kNotice});
    if (std::optional<WindowMessage> failure = m_model.Start()) {
        Show(failure);
        return false;
    }
    Refresh();
    const std::string& face = m_model.Settings().strFaceName;
    if (!face.empty()) {
        FaceChoice choice;
        choice.font.strFamily = face;
        choice.font.nSizeTenths = DIALOG_START_POINTS * 10;
        choice.font.nWeight = 400;
        TakeFontChoice(choice);
    }
    return true;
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
    m_model.ChooseFont(choice.font, choice.file);
    StartFitMeasurement();
    Refresh();
}

void CWindowController::OnOpenForum() {
    m_port.OpenAddress(m_model.Settings().strForumUrl);
}

std::optional<bool> CWindowController::AskCharacterSet() {
    return m_port.AskYesNo(CHARSET_QUESTION, CHARSET_CAPTION);
}

void CWindowController::OnSaveFont() {
    CWindowModel::SaveStart start = m_model.RequestSave();
    if (start.refusal) {
        Show(start.refusal);
        return;
    }
    // The buttons are disabled before the question; the job starts with its answer.
    Refresh();
    std::optional<bool> simplified = AskCharacterSet();
    start.settings.bSimplified = simplified.value_or(false);
    StartJob(
        [settings = std::move(start.settings)](JobFrontEnd& progress, CancelToken& cancel) mutable {
            settings.pCancel = &cancel;
            return RunFontJob(settings, progress).status;
        });
}

void CWindowController::OnRestoreFont() {
    CWindowModel::RestoreStart start = m_model.RequestRestore();
    if (start.refusal) {
        Show(start.refusal);
        return;
    }
    if (!m_port.AskYesNo(start.strQuestion, start.strCaption)) return;
    m_model.BeginRestore();
    Refresh();
    std::string folder = m_model.Settings().strGameFolder;
    RestoreMode mode = m_model.RestoreModeToUse();
    // The restore goes through the same rewrite as a save.
    StartJob([folder, mode](JobFrontEnd& progress, CancelToken& cancel) {
        progress.OnStep(JobStep::kRewrite);
        RestoreReport report;
        return RestoreGame(folder, mode, report, &cancel);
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
    (void)m_pJob->cancel.RequestCancel();
    Refresh();
    return false;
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

void CWindowController::OnShowLacking() {
    const std::vector<LackingCharacter>& lacking = m_model.LackingCharacters();
    if (lacking.empty()) return;
    // A byte order mark, so that every viewer reads the Chinese as UTF-8.
    const std::string text = "\xEF\xBB\xBF" + m_model.FaceName() + Localize(" 缺少的字：\n") +
                             LackingCharactersText(lacking);
    const std::string path = m_model.TempFontDir() + LACKING_LIST_FILE;
    std::error_code ec;
    std::filesystem::create_directories(PathFromText(m_model.TempFontDir()), ec);
    Status written =
        WriteWholeFile(PathFromText(path),
                       ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written.ok()) {
        Show(WindowMessage{written.message(), ERROR_CAPTION, MessageKind::kError});
        return;
    }
    m_port.OpenAddress(LocalFileAddress(path));
}

void CWindowController::StartFitMeasurement() {
    if (std::optional<FitRequest> request = m_model.TakeFitRequest())
        m_fitScheduler.Request(std::move(*request));
}

ControlsState CWindowController::Controls() const {
    ControlsState state;
    state.bButtonsEnabled = m_model.ButtonsEnabled();
    state.strFourthCaption = Localize(m_model.FourthButtonCaption());
    state.bFourthEnabled = m_model.FourthButtonEnabled();
    state.bFitEnabled = m_model.ButtonsEnabled() && !m_model.JobRunning();
    state.fit = m_model.Fit();
    state.bAutoFit = m_model.AutoFit();
    state.bShowLacking = !m_model.LackingCharacters().empty();
    return state;
}

void CWindowController::Shutdown() {
    if (m_bShutDown) return;
    m_bShutDown = true;
    m_port.StopTicker();
    m_fitScheduler.Stop();
    if (m_pJob) {
        // Torn down during a job: it stops at its next step, or finishes or
        // rolls back a rewrite under way, before the window goes; how it
        // ended is still told.
        (void)m_pJob->cancel.RequestCancel();
        m_pJob->pThread->Join();
        Status result = m_pJob->pThread->Result();
        m_pJob.reset();
        JobEnd end = m_model.OnJobFinished(result);
        Show(end.message);
    }
    // Nothing posted from now on reaches the controller.
    m_pAlive.reset();
}
