// The main window: a fixed picture with the sample text, three buttons, and
// while a job runs the blinking progress line. It draws its model
// (CWindowModel) and forwards its events to it; its handlers are spread over
// files by their job: start-up, keys and closing (typekiln_dlg.cpp), painting
// and the ticker (dlg_paint.cpp), font choice (dlg_font_choice.cpp), save
// and the job (dlg_save_job.cpp).
#pragma once

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/model/fit_scheduler.h"
#include "app/model/window_model.h"
#include "support/status.h"

class CMessageBoxes;
class CWindowJob;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

// Runs the font chooser: the font it opens at and its owner; nothing when the
// player cancels.
using FontPicker = std::function<std::optional<QFont>(const QFont& initial, QWidget* owner)>;

class CTypekilnDlg : public QDialog {
  public:
    CTypekilnDlg(const WindowSettings& settings, CMessageBoxes& boxes, QWidget* parent = nullptr);
    // A job still running is abandoned: it is asked to stop and waited for.
    ~CTypekilnDlg() override;

    // Start-up of the window. False when the program is to end at once (the
    // game's index is not in the game folder; the player has been told).
    bool OnInitDialog();

    // The button commands.
    void OnChooseFont();
    void OnSaveFont();
    void OnOpenForum();
    // Asks, then puts the original font back as a job.
    void OnRestoreFont();
    // Restores, or cancels the job while one runs.
    void OnFourthButton();
    // Gives the buttons back, in any state; a job goes on.
    void OnEnableButtons();

    // Takes `chosen` as if the font dialog had returned it.
    void ApplyFontChoice(const QFont& chosen);
    void SetFontPicker(FontPicker picker) { m_fontPicker = std::move(picker); }

    // The job's progress and end, on the window's thread.
    void OnJobStep(JobStep step);
    void OnJobSheets(std::uint32_t done, std::uint32_t total);
    WindowMessage OnJobMessage(const std::string& text, const std::string& caption);
    void OnJobFinished(const Status& status);

    // Sizes the window to fit `available` (the screen's free area) and puts
    // it inside it: laid out as designed when it fits, else scaled as a whole.
    void FitToScreen(const QRect& available);
    double Scale() const { return m_dScale; }

    QPushButton* Button(int id) const;
    const CWindowModel& Model() const { return m_model; }
    bool JobRunning() const { return m_model.JobRunning(); }
    // What the program's exit status is once the window has ended.
    int ExitCode() const { return m_model.ExitCode(); }
    // The note under the sample text about the chosen face's coverage.
    const std::string& CoverageText() const { return m_model.CoverageNote(); }
    // The fitting controls by id (IDC_FACESIZE ...), null for another id.
    QWidget* FitControl(int id) const;
    // Where the coverage note is drawn, in window pixels at the designed
    // size: wrapped, and shortened when it would leave its rectangle.
    QRect CoverageNoteBounds() const;
    // A measurement of the fit is running off the window's thread.
    bool FitMeasuring() const { return m_fitScheduler.Measuring(); }
    // The fonts the window draws its texts with.
    const QFont& SampleFont() const { return m_sampleFont; }
    const QFont& DefaultFont() const { return m_defaultFont; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnProgressTick();
    void StartProgressTicker();
    // The buttons as the model has them.
    void SyncButtons();
    // The fitting controls: made once, shown as the model has them, scaled
    // with the window, and what a change of them does.
    void CreateFitControls();
    void SyncFitControls();
    void ScaleFitControls();
    void OnFitControlChanged(const Status& status);
    // Hands the model's next fit measurement, if one is due, to the scheduler.
    void StartFitMeasurement();
    void OnFitMeasured(const FitResult& result);

    CWindowModel m_model;
    CMessageBoxes& m_boxes;
    FontPicker m_fontPicker;
    QPixmap m_background;
    QIcon m_hIcon;
    // Made when the model's fonts change, never while painting.
    QFont m_defaultFont;
    QFont m_sampleFont;
    std::array<QPushButton*, 4> m_aButtons{};
    QTimer m_ticker;
    double m_dScale = 1.0;
    std::unique_ptr<CWindowJob> m_pJob;

    QSpinBox* m_pFaceSize = nullptr;
    QSpinBox* m_pBaselineOffset = nullptr;
    QComboBox* m_pPlacement = nullptr;
    QCheckBox* m_pAutoFit = nullptr;
    CFitScheduler m_fitScheduler;
};
