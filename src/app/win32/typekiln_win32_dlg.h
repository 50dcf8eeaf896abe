// The main window on Windows: the dialog of template IDD_MAIN. It draws the
// scene the controller composes with GDI (win32_dlg_paint.cpp), creates its
// controls and forwards their events (win32_dlg_fit_controls.cpp), and does
// for the controller what needs Win32: boxes, choosers, the ticker and the
// hand-over to its thread (this file's .cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/window_controller.h"
#include "app/model/window_port.h"
#include "app/win32/gdi_object.h"
#include "app/win32/win32_api.h"
#include "app/win32/window_thread_queue.h"

// The design's message that gives the three buttons back to the player.
constexpr UINT WM_ENABLEBUTTONS = 0x1818;
// The buttons of no size that carry a check box's access key: this plus the box's id.
constexpr int ACCESS_KEY_BUTTON_OFFSET = 300;

class CTypekilnDlg final : private WindowPort {
  public:
    explicit CTypekilnDlg(const WindowSettings& settings);
    ~CTypekilnDlg() override;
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
    void OnDestroy();
    // A click in the window outside the controls: on the game folder's
    // line, the player picks another folder.
    void OnClick(LPARAM position);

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

    // The fitting controls (win32_dlg_fit_controls.cpp): made once, placed
    // where the scene puts them, shown as the controller has them.
    void CreateFitControls();
    void PlaceControls();
    void SyncControls();
    // A control's value committed (arrow, focus leaving, Enter, a choice).
    void OnFitControl(int id);

    // Painting (win32_dlg_paint.cpp).
    void OnPaint();
    WindowScene Scene(HDC dc);
    void PaintScene(HDC dc, const WindowScene& scene);
    HFONT SceneFontHandle(SceneFont font);
    void MakeSampleFont(const CellFont& font);

    // Sizes the window and places its controls at `scale` times the design's
    // pixels (the monitor's resolution, or less where the screen is smaller)
    // and centres it in the free area of its monitor.
    void LayOut(double scale);
    double ScaleForMonitor(UINT dpi) const;
    // The controls' face at the window's scale.
    void MakeInterfaceFont();

    HWND m_hWnd = nullptr;
    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    UniqueBitmap m_background;
    std::wstring m_strInterfaceFace;
    UniqueFont m_interfaceFont;  // the controls' face at the monitor's resolution
    UniqueFont m_defaultFont;    // the default text font, in design pixels
    UniqueFont m_sampleFont;     // the preview, in design pixels
    CellFont m_sampleCell;
    UniqueFont m_noteFont;  // notes and labels, in design pixels
    double m_dScale = 1.0;
    bool m_bEnded = false;
    CWindowThreadQueue m_queue;
    // Set while the controls are being shown as the controller has them, so
    // that the showing is not taken for a change.
    bool m_bSyncing = false;
    std::vector<StandInEntry> m_aStandIns;  // as the stand-in face's box lists them
    // Last, so that it goes first: its shutdown still uses the window.
    CWindowController m_controller;
};
