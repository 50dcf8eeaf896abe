// The main window: a fixed picture with the sample text, three buttons, and
// while a job runs the blinking progress line. Its handlers are spread over
// files by their job: start-up and keys (typekiln_dlg.cpp), painting and the
// ticker (dlg_paint.cpp), font choice (dlg_font_choice.cpp), save and the job
// (dlg_save_job.cpp).
#pragma once

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/window/window_settings.h"
#include "support/status.h"

class CMessageBoxes;
class CWindowJob;
class QPushButton;

// The window's private message that gives the three buttons back; posted to
// the window as an event of this type.
constexpr int WM_ENABLEBUTTONS = 0x1818;
constexpr QEvent::Type ENABLE_BUTTONS_EVENT =
    static_cast<QEvent::Type>(QEvent::User + WM_ENABLEBUTTONS);

// Runs the font dialog: the font it opens at and its owner; nothing when the
// player cancels.
using FontPicker = std::function<std::optional<QFont>(const QFont& initial, QWidget* owner)>;
// The platform's font dialog, scalable fonts only.
std::optional<QFont> PickFontWithDialog(const QFont& initial, QWidget* owner);

class CTypekilnDlg : public QDialog {
  public:
    CTypekilnDlg(const WindowSettings& settings, CMessageBoxes& boxes, QWidget* parent = nullptr);
    ~CTypekilnDlg() override;

    // Start-up of the window. False when the program is to end at once (the
    // game's index is not in the game folder; the player has been told).
    bool OnInitDialog();

    // The button commands.
    void OnChooseFont();
    void OnSaveFont();
    void OnOpenForum();
    // Enables the three buttons; both parameters are ignored.
    long OnEnableButtons(std::uintptr_t wParam, std::intptr_t lParam);

    // Takes `chosen` as if the font dialog had returned it.
    void ApplyFontChoice(const QFont& chosen);
    void SetFontPicker(FontPicker picker) { m_fontPicker = std::move(picker); }

    QPushButton* Button(int id) const;
    bool JobRunning() const { return m_pJob != nullptr; }
    // What the program's exit status is once the window has ended.
    int ExitCode() const { return m_nExitCode; }
    // The note under the sample text about the chosen face's coverage.
    const std::string& CoverageText() const { return m_strCoverageNote; }

    // Called on the window's thread when the job's thread has returned.
    void OnJobFinished(const Status& status);
    // Progress cleared and the window repainted at once (the job's end).
    void StopProgress();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void OnProgressTick();
    void StartProgressTicker();

    WindowSettings m_settings;
    CMessageBoxes& m_boxes;
    FontPicker m_fontPicker;
    QPixmap m_background;
    QIcon m_hIcon;
    std::array<QPushButton*, 3> m_aButtons{};
    QTimer m_ticker;
    std::unique_ptr<CWindowJob> m_pJob;
    std::string m_strCoverageNote;
    bool m_bCloseRequested = false;
    int m_nExitCode = 0;
};
