// The main window's behaviour, written once for every toolkit: start-up
// (the game folder, the rollback of a rewrite cut short, the index check),
// the font choice, the fitting controls, save, restore, cancel, a close
// while a job runs and the job's end. It owns the window's model, the job's
// thread and the fit measurements; it asks the toolkit for the few things
// that need one through a WindowPort, and tells it what to draw as a scene.
// Every call comes from the window's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/drawing_choices.h"
#include "app/model/fit_scheduler.h"
#include "app/model/job_thread.h"
#include "app/model/settings_store.h"
#include "app/model/window_model.h"
#include "app/model/window_port.h"
#include "app/model/window_scene.h"
#include "job/font_job.h"
#include "job/recipe.h"
#include "job/recipe_offer.h"
#include "support/cancel_token.h"

// The controls as the toolkit shows them.
struct ControlsState {
    bool bButtonsEnabled = true;
    std::string strFourthCaption;  // restore, or cancel during a job (in the player's script)
    bool bFourthEnabled = true;
    bool bFitEnabled = true;  // a job draws with the settings it started with
    GlyphFit fit;             // with its grey levels and punctuation
    bool bAutoFit = false;
    HintingMode eHinting = DEFAULT_HINTING;
    // The hinting box takes effect: the platform's glyph source follows it.
    bool bHintingEnabled = true;
    // The stand-in face's entries and the one in force.
    std::vector<StandInEntry> aStandIns;
    std::size_t nStandIn = 0;
    std::string strSampleText;
    bool bShowLacking = false;  // the button that lists the characters the face lacks
};

class CWindowController {
  public:
    // `port` outlives the controller; Shutdown() before either goes. Every
    // file the window reads or writes goes through `ops` (the window that
    // starts gives the system's), which outlives it too.
    CWindowController(WindowSettings settings, WindowPort& port, FileOps& ops);
    // Shuts down (see Shutdown()).
    ~CWindowController();
    CWindowController(const CWindowController&) = delete;
    CWindowController& operator=(const CWindowController&) = delete;

    // Start-up, with the window on screen: the game folder settled
    // (SettleStartFolder), a rewrite cut short rolled back, the index
    // checked, the working folders made, and a face chosen: the one given on
    // the command line, else the face and fitting of the last save in this
    // folder. False when the program is to end at once (the player has been
    // told why, or cancelled the folder chooser).
    bool Start();

    // The player asks to work on another game folder: picked in the
    // chooser, then the same start steps as at start-up. The folder in use
    // stays when the player cancels or the new one cannot be opened.
    void OnPickGameFolder();

    // The buttons.
    void OnChooseFont();
    void OnSaveFont();
    void OnOpenForum();
    // Restore, or cancel while a job runs.
    void OnFourthButton();
    // "套用字体包…": a pack chosen, read and checked, then written into the
    // game by the save's own job (its backup, record, lock and undo).
    void OnApplyPack();
    // Gives the buttons back, in any state; a job goes on.
    void OnEnableButtons();
    // The close box: true when the window may close now. During a job the
    // job is asked to stop and the window ends once its end has been told.
    bool OnClose();
    // One tick of the ticker.
    void OnTick();
    // The keyboard focus moved to control `id` (0: to none of the window's).
    void OnFocus(int id);

    // The fitting controls; a value out of range only shows the one in force.
    void OnFaceSize(int size);
    void OnBaselineOffset(int offset);
    void OnPlacement(GlyphPlacement placement);
    void OnAutoFit(bool on);
    void OnBold(bool bold);
    void OnGreyLevels(int levels);
    void OnPunctuation(PunctuationPlacement placement);
    void OnHinting(HintingMode mode);
    void OnStandIn(const StandInFace& standIn);
    // The player's own sample text, as typed or pasted ("" for the sentence).
    void OnSampleText(const std::string& text);
    // Writes the list of the characters the chosen face lacks and opens it.
    void OnShowLacking();

    // "导出设置…": the recipe of the last save in this game folder, written
    // to a file the player chooses. "导入设置…": a recipe file's face and
    // settings put into the controls, for the next save.
    void OnExportRecipe();
    void OnImportRecipe();

    // The save's work, RunFontJob unless replaced (the tests' failures).
    using SaveWork = std::function<Status(JobSettings& settings, JobFrontEnd& progress)>;
    void ReplaceSaveWork(SaveWork work) { m_saveWork = std::move(work); }
    // The fit measurement, MeasureFit unless replaced (the tests' slow
    // ones); before Start(), while nothing is measured.
    void ReplaceFitMeasure(CFitScheduler::Measure measure) { m_fitMeasure = std::move(measure); }

    // Takes `choice` as if the face picker had returned it, with the size
    // and bold it carries as the fitting's.
    void TakeFontChoice(const FaceChoice& choice);

    // The window is going away: a job still running is asked to stop and
    // waited for, and how it ended is told; nothing is posted afterwards.
    void Shutdown();

    WindowScene Scene(const MeasureText& measure) const { return ComposeScene(m_model, measure); }
    ControlsState Controls() const;
    const CWindowModel& Model() const { return m_model; }
    bool JobRunning() const { return m_pJob != nullptr; }
    bool FitMeasuring() const { return m_fitScheduler.Measuring(); }
    int ExitCode() const { return m_model.ExitCode(); }
    // The list of the characters the chosen face lacks, once written (see
    // lacking_list_file.h); empty before.
    const std::string& LackingListPath() const { return m_strLackingList; }

  private:
    class CJobProgress;
    struct Job;
    using JobWork = std::function<Status(JobFrontEnd& progress, CancelToken& cancel)>;

    enum class JobKind { kSave, kRestore, kPack };
    // What the player made of a failure's offer.
    enum class AfterFailure { kNothing, kTryAgain, kEnded };

    // Which characters the job draws: simplified (true) or traditional;
    // nothing when the player does not want to go on.
    std::optional<bool> AskCharacterSet();
    void StartSave(bool simplified);
    void StartRestore();
    void StartPackApply(std::shared_ptr<const FontPack> pack);
    // Starts `work` as the job; its end reaches OnJobFinished.
    void StartJob(JobWork work);
    void OnRestoreFont();
    // The start steps on `model`'s game folder: the recovery of a rewrite
    // cut short (offered again or elevated when it fails), then the index
    // check. False when the folder cannot be worked on (the player has been
    // told), or when an elevated copy has taken over (`ended`).
    bool OpenGameFolder(CWindowModel& model, bool& ended);
    // Shows `failure` with what can be done about it and carries out a
    // restart as administrator the player asks for (on `settings`' folder).
    AfterFailure PresentFailure(const Status& failure, const WindowSettings& settings);
    // Chooses `choice` and, when given, sets the fitting it was saved with.
    void ApplyFace(const FaceChoice& choice, const std::optional<RememberedFace>& fitting);
    void OfferLastSave();
    // After the game's own update took the last save's font away: offers to
    // make it again from the folder's recipe, and does at a yes.
    void OfferRecipeAgain();
    // Puts `recipe` into the controls; false when its face is not there
    // (the player has been told).
    bool TakeRecipe(const Recipe& recipe, bool& simplified);
    void OnJobFinished(const Status& status);
    void StartFitMeasurement();
    void Show(const std::optional<WindowMessage>& message);
    void Refresh();
    void StartTickerIfRunning();
    // What is posted reaches the controller only while it is there.
    CJobThread::Post GuardedPost();

    FileOps& m_ops;
    CWindowModel m_model;
    WindowPort& m_port;
    std::shared_ptr<CWindowController*> m_pAlive;
    std::unique_ptr<Job> m_pJob;
    // The last job, to run again when the player asks after a failure, and
    // the face and fitting of a save, kept once it has succeeded.
    JobKind m_eLastJob = JobKind::kSave;
    bool m_bLastSimplified = false;
    GlyphRenderOptions m_lastSaveGlyphs;
    bool m_bLastSaveAutoFit = false;
    std::optional<FaceChoice> m_lastFaceChoice;
    std::shared_ptr<const FontPack> m_pLastPack;
    // What the last save's report says beyond its status (a recipe that
    // could not be kept): written by the job's thread, read once it has ended.
    std::shared_ptr<std::string> m_pSaveWarning = std::make_shared<std::string>();
    SaveWork m_saveWork;
    CFitScheduler::Measure m_fitMeasure;
    // The installed families the stand-in box offers, listed at start.
    std::vector<std::string> m_aStandInFamilies;
    CFitScheduler m_fitScheduler;
    bool m_bShutDown = false;
    std::string m_strLackingList;
    // What the start found: the folder's recipe, whose font a game update took away.
    std::optional<Recipe> m_recipeAgain;
    // The list of the recipe last imported: the save's question offers it first.
    std::optional<bool> m_importedSimplified;
    RecipeAfterUpdate m_eRecipeAgain = RecipeAfterUpdate::kNone;
};
