// The main window in Qt: a fixed picture with the scene the controller
// composes, four buttons and the fitting controls. It draws the scene
// (scene_painter.cpp), creates its controls and forwards their events
// (fit_controls.cpp), and does for the controller what needs Qt: boxes,
// choosers, the ticker and the thread hand-over (this file).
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

#include "app/model/window_controller.h"
#include "app/model/window_port.h"

class CMessageBoxes;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Runs the face picker over `picker`'s list; nothing when the player cancels.
using FacePickerRun = std::function<std::optional<FaceChoice>(CFacePicker& picker, QWidget* owner)>;

class CTypekilnDlg : public QDialog, private WindowPort {
  public:
    CTypekilnDlg(const WindowSettings& settings, CMessageBoxes& boxes, QWidget* parent = nullptr);
    // A job still running is stopped and waited for; how it ended is told.
    ~CTypekilnDlg() override;

    // Shows the window and starts it up. False when the program is to end
    // at once (the player has been told why).
    bool OnInitDialog();

    void SetFacePicker(FacePickerRun picker) { m_facePicker = std::move(picker); }

    // Sizes the window to fit `available` (the screen's free area) and puts
    // it inside it: laid out as designed when it fits, else scaled as a whole.
    void FitToScreen(const QRect& available);
    double Scale() const { return m_dScale; }

    QPushButton* Button(int id) const;
    // The fitting controls and the sample text's line by id (IDC_FACESIZE
    // ...), null for another id.
    QWidget* FitControl(int id) const;
    CWindowController& Controller() { return m_controller; }
    const CWindowModel& Model() const { return m_controller.Model(); }
    bool JobRunning() const { return m_controller.JobRunning(); }
    bool FitMeasuring() const { return m_controller.FitMeasuring(); }
    int ExitCode() const { return m_controller.ExitCode(); }
    // The scene as it is drawn now, measured with the window's fonts.
    WindowScene Scene() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A click on the game folder's line picks another folder.
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // WindowPort.
    void Post(std::function<void()> call) override;
    void ShowMessage(const WindowMessage& message) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    QuestionAnswer Ask(const QuestionBox& question) override;
    void Repaint() override;
    void StartTicker(int intervalMs) override;
    void StopTicker() override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;
    std::optional<std::string> ChooseFontPack(const std::string& title) override;
    std::optional<FaceChoice> ChooseFace(CFacePicker& picker) override;
    std::optional<std::string> ChooseRecipeFile(bool save,
                                                const std::string& suggestedName) override;
    void OpenAddress(const std::string& url) override;
    void OpenFile(const std::string& path) override;
    CSettingsStore& Store() override;
    StartFolderView FolderView(const std::optional<std::string>& givenFolder) override;
    bool CanRestartElevated() override;
    ElevatedRestartOutcome RestartElevated(const std::vector<std::string>& arguments) override;
    void EndWindow(int exitCode) override;

    // The fitting controls: made once, shown as the controller has them,
    // scaled with the window.
    void CreateFitControls();
    void SyncControls();
    void ScaleFitControls();
    // The font of a scene's role.
    const QFont& SceneQFont(SceneFont font) const;

    CMessageBoxes& m_boxes;
    FacePickerRun m_facePicker;
    QPixmap m_background;
    QIcon m_hIcon;
    QFont m_defaultFont;
    QFont m_noteFont;
    mutable QFont m_sampleFont;
    mutable CellFont m_sampleCell;
    std::array<QPushButton*, 4> m_aButtons{};
    QTimer m_ticker;
    double m_dScale = 1.0;
    bool m_bEnding = false;
    QSpinBox* m_pFaceSize = nullptr;
    QSpinBox* m_pBaselineOffset = nullptr;
    QComboBox* m_pPlacement = nullptr;
    QCheckBox* m_pAutoFit = nullptr;
    QCheckBox* m_pBold = nullptr;
    QComboBox* m_pGreyLevels = nullptr;
    QComboBox* m_pHinting = nullptr;
    QComboBox* m_pStandIn = nullptr;
    std::vector<StandInEntry> m_aStandIns;  // as m_pStandIn lists them
    QCheckBox* m_pPunctuation = nullptr;
    QLineEdit* m_pSampleText = nullptr;
    QPushButton* m_pShowLacking = nullptr;
    QPushButton* m_pApplyPack = nullptr;
    QPushButton* m_pExportRecipe = nullptr;
    QPushButton* m_pImportRecipe = nullptr;
    // Last, so that it goes first: its shutdown still uses the window.
    CWindowController m_controller;
};
