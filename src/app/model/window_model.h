// The main window's state and rules, owned by the window and free of any
// toolkit: start-up in the game folder, the font choice with its preview and
// coverage note, the buttons, the save command, the job's progress with the
// ticker and the quips, the close rule while a job runs, and the job's end.
// Every call comes from the window's thread; the job's progress arrives by
// value (the toolkit copies it over from the job's thread). A window draws
// what the model says and forwards its events; painting changes nothing here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/drawing_choices.h"
#include "app/model/face_coverage.h"
#include "app/model/fit_preview.h"
#include "app/model/font_choice.h"
#include "app/model/game_font_alpha.h"
#include "app/model/progress_display.h"
#include "app/model/window_settings.h"
#include "app/model/window_texts.h"
#include "job/font_job.h"
#include "job/font_restore.h"
#include "support/status.h"

// What the progress area shows at one moment.
struct ProgressView {
    bool bShown = false;  // the progress line is drawn (a tick has passed)
    std::string strLine;  // the blinking line, CR LF at its end
    Rgb colour;
    std::string strStep;      // the job's step, "" when there is none to show
    std::string strWaitNote;  // while a close waits for the job
    struct Quip {
        std::int32_t nX = 0, nY = 0;
        std::string strText;
    };
    std::vector<Quip> quips;
};

// What the window does when its job has ended.
struct JobEnd {
    std::optional<WindowMessage> message;  // shown after the progress has gone
    bool bEndWindow = false;               // the program's work is done
    bool bCloseWindow = false;             // a close asked for during the job
};

class CWindowModel {
  public:
    // The game folder is looked at through `ops`, which outlives the model.
    CWindowModel(WindowSettings settings, FileOps& ops);

    const WindowSettings& Settings() const { return m_settings; }

    // Start-up: the index check, the marker file, the working folders. A
    // message means the program is to end once it has been shown.
    std::optional<WindowMessage> Start();
    const std::string& IndexPath() const { return m_strIndexPath; }
    bool CleanUp() const { return m_bCleanUp; }

    // The font choice. The chooser opens at ChooserStart(); a choice sets the
    // face for the job, the preview and the coverage note.
    FontDescription ChooserStart() const { return ChooserStartFont(m_lastChoice); }
    // `file`: the chosen face is one of a font file, not an installed family.
    void ChooseFont(const FontDescription& chosen, std::optional<FontFileFace> file = std::nullopt);
    bool FontChosen() const { return m_bFontChosen; }
    const std::string& FaceName() const { return m_strFaceName; }
    // The sample text's font: the preview once a face is chosen, else the default.
    CellFont SampleFont() const;
    const std::string& CoverageNote() const { return m_strCoverageNote; }
    // The chosen face by name, drawn bold or not, with the faces that fill
    // its gaps; "" before a choice.
    std::string FaceLine() const;
    // The positions and characters of either list the chosen face lacks.
    const std::vector<LackingCharacter>& LackingCharacters() const { return m_aLacking; }

    // How the face is fitted into the game's cells, with the command line's
    // defaults and ranges. A value out of range is refused (kRefused) and
    // the setting stays as it was. Setting the size or the offset by hand
    // ends the automatic fit.
    const GlyphFit& Fit() const { return m_fit; }
    Status SetFaceSize(int size);
    Status SetBaselineOffset(int offset);
    void SetPlacement(GlyphPlacement placement);
    // Bold: the face's own bold style, else its outlines emboldened.
    void SetBold(bool bold);
    // The grey levels of the drawn coverage: 5, 17 or 65 (another count is
    // refused, kRefused, and the setting stays as it was).
    Status SetGreyLevels(int levels);
    // Full-width punctuation as the face draws it, or centred in its cell.
    void SetPunctuation(PunctuationPlacement placement);
    // How outlines are fitted to the pixel grid.
    void SetHinting(HintingMode mode);
    HintingMode Hinting() const { return m_eHinting; }
    // The face that draws what the chosen one lacks; the coverage note and
    // the face line follow it.
    void SetStandIn(const StandInFace& standIn);
    const StandInFace& StandIn() const { return m_standIn; }
    // The player's own text for the sample ("" for the built-in sentence).
    void SetSampleText(const std::string& text);
    const std::string& SampleText() const { return m_strSampleText; }
    // What the sample's note says about the player's text: characters the
    // game's list lacks, a text too long for the sample; "" otherwise.
    const std::string& SampleNote() const { return m_strSampleNote; }
    // Where the game's font keeps one bit of alpha (DXT1): that the grey
    // levels change nothing there; "" otherwise.
    std::string GreyLevelsNote() const { return ::GreyLevelsNote(m_gameFontAlpha); }
    // On: size and offset matched to the game's own font, once a face is
    // chosen (a measurement, see TakeFitRequest); a failed match turns it
    // off again and the fit note says why.
    void SetAutoFit(bool on);
    bool AutoFit() const { return m_bAutoFit; }
    // The sample sentence as the game will show it at the chosen face and
    // fitting (empty before a face is chosen or when it cannot be drawn).
    const LinePicture& SamplePicture() const { return m_samplePicture; }
    // The fit report's one line; "" until measured.
    const std::string& FitNote() const { return m_strFitNote; }
    // A measurement the window is to run off its thread with MeasureFit,
    // handing the result to OnFitMeasured; nothing when none is due. Each
    // change of face or fitting asks for a new one.
    std::optional<FitRequest> TakeFitRequest();
    void OnFitMeasured(const FitResult& result);
    // The automatic fit has been asked for and has not answered yet.
    bool AutoFitPending() const { return m_bAutoFit && m_nFitAnswered != m_nFitGeneration; }

    // The buttons are enabled or disabled together.
    bool ButtonsEnabled() const { return m_bButtonsEnabled; }
    // Gives the buttons back in any state; a job goes on.
    void EnableButtons() { m_bButtonsEnabled = true; }

    // The save command: a refusal to show, or the job's settings (its own
    // copy: a later choice cannot change it midway) with the buttons
    // disabled and the ticker running.
    struct SaveStart {
        std::optional<WindowMessage> refusal;
        JobSettings settings;
    };
    SaveStart RequestSave();
    // A font pack's apply: the save's start without a face of its own (the
    // pack brings its textures), refused only while a job runs.
    SaveStart RequestPackApply();
    // Why a save cannot start now; nothing when it can.
    std::optional<WindowMessage> SaveRefusal() const;
    bool JobRunning() const { return m_bJobRunning; }

    // The job's progress, copied from its thread.
    void OnJobStep(JobStep step);
    void OnJobSheets(std::uint32_t done, std::uint32_t total);
    // The job has returned: what to tell, and whether the window ends. A
    // save's success is told with the backup's place; the program's work is
    // then done.
    JobEnd OnJobFinished(const Status& status);

    // The ticker: whether it is to run, and one tick (the line blinks, quips
    // come and go). A tick returns false when the ticker is to stop.
    bool TickerRunning() const { return m_bTickerRunning; }
    bool OnTick();
    std::uint32_t Tick() const { return m_nTick; }
    // The job's step as last reported (-1 before the first).
    std::int32_t JobStepNumber() const { return m_nJobStep; }
    const QuipSlots& Quips() const { return m_aQuipSlots; }
    ProgressView Progress() const;

    // A close of the window: true when it may close now; during a job the
    // close waits for the job's end (the caller asks the job to stop).
    bool RequestClose();
    // Whether the job took the stop a close asked for (it then stops before
    // the game folder changes) or is already writing the game's data (that
    // write then lands or is put back first): the waiting note says which.
    void OnCloseStopAnswer(bool stopsBeforeChange) { m_bCloseStopsJob = stopsBeforeChange; }
    bool CloseRequested() const { return m_bCloseRequested; }

    // What the game folder holds, as a line for the window (looked at at
    // start-up and after each job): the game's own font, a font made by
    // Typekiln (face, date) with its backup, or an archive changed since.
    const std::string& FolderStateLine() const { return m_strFolderState; }
    // The game's own update brought a font entry of its own since Typekiln
    // last wrote (the folder state line says so).
    bool GameUpdatedFont() const { return m_bGameUpdatedFont; }

    // The restore command: a refusal to show, or the confirmation to ask.
    // Once confirmed, the restore runs as a job as the save does.
    struct RestoreStart {
        std::optional<WindowMessage> refusal;
        std::string strQuestion, strCaption;
    };
    RestoreStart RequestRestore() const;
    void BeginRestore();
    // Byte for byte when the backup allows it, else the saved font entry.
    RestoreMode RestoreModeToUse() const {
        return m_bExactRestore ? RestoreMode::kExact : RestoreMode::kFontOnly;
    }

    // During a job the fourth button cancels it. The job takes a cancel only
    // before it starts writing the archive; `accepted` says whether it did,
    // and the note to show comes back when it did not.
    const char* FourthButtonCaption() const;
    bool FourthButtonEnabled() const;
    std::optional<WindowMessage> OnCancelAnswer(bool accepted);

    // The program's exit status once the window has ended.
    int ExitCode() const { return m_nExitCode; }

    // The control with the keyboard focus (0 for none of ours): the scene
    // frames the row of a fitting control that has it.
    void SetFocusedControl(int id) { m_nFocusedControl = id; }
    int FocusedControl() const { return m_nFocusedControl; }

  private:
    void StopProgress();
    void LookAtGameFolder();
    GlyphRenderOptions FaceRenderOptions() const;
    // The chosen face's coverage of the lists, with the stand-in in force.
    void MeasureCoverage();
    // The face or its fitting changed: a new sample and a new measurement.
    void OnFitChanged();
    Status SetFitByHand(const GlyphFit& fit);
    void DrawSample();
    // The list the sample is drawn from: the player's script's.
    static int SampleListId();

    WindowSettings m_settings;
    FileOps* m_pOps;  // a pointer, so that a model can be assigned anew
    std::string m_strIndexPath;
    bool m_bCleanUp = true;

    std::optional<FontDescription> m_lastChoice;
    std::optional<FontFileFace> m_fileFace;
    bool m_bFontChosen = false;
    std::string m_strFaceName;
    std::string m_strCoverageNote;
    std::vector<std::string> m_aFillers;
    std::vector<LackingCharacter> m_aLacking;

    GlyphFit m_fit;
    bool m_bAutoFit = false;
    HintingMode m_eHinting = DEFAULT_HINTING;
    StandInFace m_standIn;
    std::string m_strSampleText;
    std::string m_strSampleNote;
    GameFontAlpha m_gameFontAlpha;
    LinePicture m_samplePicture;
    std::string m_strFitNote;
    std::uint64_t m_nFitGeneration = 0;
    std::uint64_t m_nFitAnswered = 0;
    bool m_bFitRequestDue = false;
    std::optional<FitReport> m_originalFont;

    bool m_bButtonsEnabled = true;
    bool m_bJobRunning = false;
    bool m_bRestoreJob = false;
    bool m_bBackup = false;
    bool m_bExactRestore = false;
    bool m_bGameUpdatedFont = false;
    std::string m_strFolderState;
    bool m_bCancelRequested = false;
    bool m_bCloseRequested = false;
    bool m_bCloseStopsJob = true;
    int m_nExitCode = 0;
    int m_nFocusedControl = 0;

    bool m_bTickerRunning = false;
    std::uint32_t m_nTick = 0;
    std::int32_t m_nJobStep = -1;
    std::uint32_t m_nSheetsDone = 0;
    std::uint32_t m_nSheetsTotal = 0;
    QuipSlots m_aQuipSlots{};
};
