// The main window on Windows: the dialog of template IDD_MAIN, painted with
// GDI from its model (CWindowModel) and forwarding its events to it. Its
// handlers are spread over files by their job: start-up, commands and
// closing (typekiln_win32_dlg.cpp), painting and the ticker
// (win32_dlg_paint.cpp), the font choice (win32_dlg_font_choice.cpp).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/model/fit_scheduler.h"
#include "app/model/window_model.h"
#include "app/win32/gdi_object.h"
#include "app/win32/win32_api.h"
#include "app/win32/win32_job.h"
#include "app/win32/window_thread_queue.h"

// The design's message that gives the three buttons back to the player.
constexpr UINT WM_ENABLEBUTTONS = 0x1818;

class CTypekilnDlg {
  public:
    explicit CTypekilnDlg(const WindowSettings& settings);
    ~CTypekilnDlg();
    CTypekilnDlg(const CTypekilnDlg&) = delete;
    CTypekilnDlg& operator=(const CTypekilnDlg&) = delete;

    // Runs the window as a modal dialog until it ends; the program's exit status.
    int DoModal(HINSTANCE instance);

  private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // False when the program is to end at once (the player has been told why).
    bool OnInitDialog();
    void OnCommand(int id);
    void OnClose();
    void OnDestroy();
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    void OnChooseFont();
    // Takes `family` at the chooser's start size as if the chooser had returned it.
    void ApplyFontChoice(const std::string& family);
    void TakeChoice(const FontDescription& chosen);
    void OnSaveFont();
    void OnOpenForum();
    void OnFourthButton();
    void OnRestoreFont();
    void OnEnableButtons();

    // The fitting controls (win32_dlg_fit_controls.cpp): made once, placed
    // with the buttons, shown as the model has them.
    void CreateFitControls();
    void PlaceFitControls();
    void SyncFitControls();
    // A control's value committed (arrow, focus leaving, Enter, a choice).
    void OnFitControl(int id);
    // Hands the model's next fit measurement, if one is due, to the scheduler.
    void StartFitMeasurement();
    void OnFitMeasured(const FitResult& result);

    Win32JobTarget JobTarget();
    void StartJob(CWin32Job::Work work);
    void OnJobFinished(const Status& status);

    void OnPaint();
    void PaintScene(HDC dc);
    void StartProgressTicker();
    void OnProgressTick();
    void RepaintNow();

    // The buttons as the model has them.
    void SyncButtons();
    // Sizes the window and places its buttons at `scale` times the design's
    // pixels (the monitor's resolution, or less where the screen is smaller)
    // and centres it in the free area of its monitor.
    void LayOut(double scale);
    double ScaleForMonitor(UINT dpi) const;
    // The controls' face at the window's scale.
    void MakeInterfaceFont();
    void MakeSampleFont();
    double Scale() const { return m_dScale; }

    CWindowModel m_model;
    HWND m_hWnd = nullptr;
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    UniqueBitmap m_background;
    std::wstring m_strInterfaceFace;
    UniqueFont m_interfaceFont;  // the controls' face at the monitor's resolution
    UniqueFont m_defaultFont;    // the default text font, in design pixels
    UniqueFont m_sampleFont;     // the preview, in design pixels
    UniqueFont m_noteFont;       // notes and the state line, in design pixels
    LOGFONTW m_logFont{};        // kept between choices: the chooser opens at the last style
    double m_dScale = 1.0;
    CWindowThreadQueue m_queue;
    std::unique_ptr<CWin32Job> m_pJob;
    CFitScheduler m_fitScheduler;
    // Set while the controls are being shown as the model has them, so that
    // the showing is not taken for a change.
    bool m_bSyncingFit = false;
};
