// Start-up of the main window, its commands, its keys and its close rule.
#include "app/win32/typekiln_win32_dlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>

#include "app/model/dialog_template.h"
#include "app/model/failure_offer.h"
#include "app/model/fit_layout.h"
#include "app/win32/elevation_win32.h"
#include "app/win32/message_boxes_win32.h"
#include "app/win32/resource_ids.h"
#include "app/win32/ui_face.h"
#include "job/font_restore.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

// The buttons' text, and the notes' and the state line's, in design pixels.
constexpr int kInterfacePixels = 14;
constexpr int kNotePixels = 15;

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Per monitor where the system tells it (Windows 10 and later), else the screen's.
UINT WindowDpi(HWND window) {
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi != nullptr && window != nullptr) {
        if (UINT dpi = getDpi(window)) return dpi;
    }
    HDC screen = GetDC(nullptr);
    UINT dpi = UINT(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void SetResult(HWND window, LRESULT result) {
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
}

}  // namespace

CTypekilnDlg::CTypekilnDlg(const WindowSettings& settings)
    : m_model(settings),
      // Answers posted once the window has gone are dropped with the queue.
      m_fitScheduler([this](std::function<void()> call) { m_queue.Post(std::move(call)); },
                     [this](const FitResult& result) { OnFitMeasured(result); }) {}

CTypekilnDlg::~CTypekilnDlg() {
    // Ended without a close (the process is going away during a job): the
    // job stops at its next step, or finishes or rolls back a rewrite under
    // way, before the window's state goes.
    m_queue.SetWindow(nullptr);
    m_pJob.reset();
    m_fitScheduler.Stop();
}

int CTypekilnDlg::DoModal(HINSTANCE instance) {
    INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, &DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    return result < 0 ? 1 : int(result);
}

INT_PTR CALLBACK CTypekilnDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CTypekilnDlg*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
        dialog->m_hWnd = window;
    }
    auto* dialog = reinterpret_cast<CTypekilnDlg*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dialog == nullptr) return FALSE;
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR CTypekilnDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            if (!OnInitDialog()) {
                EndDialog(m_hWnd, 0);
                return FALSE;
            }
            SetFocus(GetDlgItem(m_hWnd, IDC_CHOOSEFONT));
            return FALSE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            const bool numberBox = id == IDC_FACESIZE || id == IDC_BASELINEOFFSET;
            if (numberBox && code == EN_KILLFOCUS) {
                OnFitControl(id);
            } else if (id == IDC_PLACEMENT && code == CBN_SELCHANGE) {
                OnFitControl(id);
            } else if (id == IDOK) {
                // Enter in a number box takes the number.
                int focused = GetDlgCtrlID(GetFocus());
                if (focused == IDC_FACESIZE || focused == IDC_BASELINEOFFSET) OnFitControl(focused);
            } else if (code == BN_CLICKED) {
                // Esc (IDCANCEL) never closes the window; the close box does (WM_CLOSE).
                OnCommand(id);
            }
            return TRUE;
        }
        case WM_VSCROLL:
            // The arrows beside a number box have changed its number.
            if (LOWORD(wParam) == SB_THUMBPOSITION && lParam != 0) {
                HWND buddy = reinterpret_cast<HWND>(
                    SendMessageW(reinterpret_cast<HWND>(lParam), UDM_GETBUDDY, 0, 0));
                if (buddy != nullptr) OnFitControl(GetDlgCtrlID(buddy));
            }
            return TRUE;
        case WM_CLOSE:
            OnClose();
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            return FALSE;
        case WM_ERASEBKGND:
            // The picture covers the whole window; erasing first would flicker.
            SetResult(m_hWnd, 1);
            return TRUE;
        case WM_PAINT:
            OnPaint();
            return TRUE;
        case WM_TIMER:
            OnProgressTick();
            return TRUE;
        case WM_RUNQUEUED:
            m_queue.RunQueued();
            return TRUE;
        case WM_ENABLEBUTTONS:
            OnEnableButtons();
            SetResult(m_hWnd, 0);
            return TRUE;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(m_hIcon);
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        default:
            return FALSE;
    }
}

bool CTypekilnDlg::OnInitDialog() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    m_hIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    m_hSmallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
    m_background.Reset(static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(IDB_BACKGROUND),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));

    // The controls in a face that has the window's Chinese characters.
    m_strInterfaceFace =
        PickInterfaceFace(WindowTextsToCover(CurrentTextLanguage()), CurrentTextLanguage());
    CreateFitControls();
    SetWindowTextW(m_hWnd, Widen(Localize(MAIN_WINDOW_TITLE)).c_str());
    for (const ButtonTemplate& button : MAIN_BUTTONS)
        SetDlgItemTextW(m_hWnd, button.nId, Widen(Localize(button.pszCaption)).c_str());

    LayOut(ScaleForMonitor(WindowDpi(m_hWnd)));
    ShowWindow(m_hWnd, SW_SHOWNORMAL);

    CellFont defaults = DefaultTextFont();
    m_defaultFont.Reset(CreateFontW(defaults.nCellHeight, 0, 0, 0, defaults.nWeight, FALSE, FALSE,
                                    FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                    InstalledFaceFor(defaults.strFamily).c_str()));
    MakeSampleFont();

    if (std::optional<WindowMessage> failure = m_model.Start()) {
        ShowWindowMessage(m_hWnd, *failure);
        return false;
    }
    m_queue.SetWindow(m_hWnd);
    SyncButtons();

    const std::string& face = m_model.Settings().strFaceName;
    if (!face.empty()) ApplyFontChoice(face);
    return true;
}

double CTypekilnDlg::ScaleForMonitor(UINT dpi) const {
    double scale = double(dpi) / USER_DEFAULT_SCREEN_DPI;
    // A screen whose free area is smaller than the window gets it smaller as
    // a whole, its proportions kept.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(m_hWnd, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)));
        const RECT& area = monitor.rcWork;
        double wide =
            double(area.right - area.left - (frame.right - frame.left)) / MainWindowPixelWidth();
        double high =
            double(area.bottom - area.top - (frame.bottom - frame.top)) / MainWindowPixelHeight();
        scale = std::min({scale, wide, high});
    }
    // A screen too small for any sensible size still gets a window, however small.
    return std::max(scale, 0.1);
}

void CTypekilnDlg::LayOut(double scale) {
    // The design's pixels (682 x 353 dialog units at the classic shell font's
    // base units), not the units of whatever face the system maps the shell
    // font to: the picture and the buttons keep their proportions.
    m_dScale = scale;
    auto scaled = [scale](int pixels) { return int(std::lround(pixels * scale)); };
    RECT outer{0, 0, scaled(MainWindowPixelWidth()), scaled(MainWindowPixelHeight())};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongPtrW(m_hWnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)));
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int left = 0, top = 0;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        // Centred, and never with its title bar above or left of the free area.
        const RECT& area = monitor.rcWork;
        left = std::max(area.left, area.left + (area.right - area.left - width) / 2);
        top = std::max(area.top, area.top + (area.bottom - area.top - height) / 2);
    }
    SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const ButtonTemplate& button : MAIN_BUTTONS) {
        DialogPixelRect rect =
            DialogRectToPixels(button.nLeft, button.nTop, button.nWidth, button.nHeight);
        MoveWindow(GetDlgItem(m_hWnd, button.nId), scaled(rect.nLeft), scaled(rect.nTop),
                   scaled(rect.nWidth), scaled(rect.nHeight), TRUE);
    }
    MakeInterfaceFont();
    PlaceFitControls();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CTypekilnDlg::MakeInterfaceFont() {
    const wchar_t* face =
        m_strInterfaceFace.empty() ? L"MS Shell Dlg 2" : m_strInterfaceFace.c_str();
    m_interfaceFont.Reset(CreateFontW(-int(std::lround(kInterfacePixels * m_dScale)), 0, 0, 0,
                                      FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, face));
    // Drawn in design pixels, scaled with the rest of the painting.
    m_noteFont.Reset(CreateFontW(-kNotePixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
    for (const ButtonTemplate& button : MAIN_BUTTONS)
        SendDlgItemMessageW(m_hWnd, button.nId, WM_SETFONT,
                            reinterpret_cast<WPARAM>(m_interfaceFont.get()), TRUE);
}

void CTypekilnDlg::OnDpiChanged(UINT dpi, const RECT&) {
    // Moved to a monitor of another resolution: the same proportions at its scale.
    LayOut(ScaleForMonitor(dpi));
}

void CTypekilnDlg::SyncButtons() {
    for (const ButtonTemplate& button : MAIN_BUTTONS)
        EnableWindow(GetDlgItem(m_hWnd, button.nId), m_model.ButtonsEnabled());
    // Restore, or cancel while a job runs.
    SetDlgItemTextW(m_hWnd, IDC_RESTOREFONT,
                    Widen(Localize(m_model.FourthButtonCaption())).c_str());
    EnableWindow(GetDlgItem(m_hWnd, IDC_RESTOREFONT), m_model.FourthButtonEnabled());
    SyncFitControls();
}

void CTypekilnDlg::OnCommand(int id) {
    switch (id) {
        case IDC_CHOOSEFONT:
            OnChooseFont();
            break;
        case IDC_SAVEFONT:
            OnSaveFont();
            break;
        case IDC_FORUM:
            OnOpenForum();
            break;
        case IDC_RESTOREFONT:
            OnFourthButton();
            break;
        default:
            break;
    }
}

void CTypekilnDlg::OnClose() {
    if (!m_model.RequestClose()) {
        // The window closes itself when the job has ended; meanwhile it says so.
        RepaintNow();
        return;
    }
    EndDialog(m_hWnd, m_model.ExitCode());
}

void CTypekilnDlg::OnDestroy() {
    KillTimer(m_hWnd, 1);
    m_queue.SetWindow(nullptr);
    m_pJob.reset();
    m_fitScheduler.Stop();
    if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
    if (m_hSmallIcon != nullptr) DestroyIcon(m_hSmallIcon);
    m_hIcon = m_hSmallIcon = nullptr;
}

void CTypekilnDlg::OnEnableButtons() {
    m_model.EnableButtons();
    SyncButtons();
}

void CTypekilnDlg::OnOpenForum() {
    // Nothing is shown when no browser takes the address.
    ShellExecuteW(m_hWnd, L"open", Widen(m_model.Settings().strForumUrl).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

Win32JobTarget CTypekilnDlg::JobTarget() {
    Win32JobTarget target;
    target.hOwner = m_hWnd;
    target.onMessage = [this](const std::string& text, const std::string& caption) {
        WindowMessage message = m_model.OnJobMessage(text, caption);
        if (!m_model.TickerRunning()) KillTimer(m_hWnd, 1);
        RepaintNow();
        return message;
    };
    target.onStep = [this](JobStep step) {
        m_model.OnJobStep(step);
        InvalidateRect(m_hWnd, nullptr, FALSE);
    };
    // Shown at the next tick; the ticker repaints often enough.
    target.onSheets = [this](std::uint32_t done, std::uint32_t total) {
        m_model.OnJobSheets(done, total);
    };
    target.onFinished = [this](const Status& status) { OnJobFinished(status); };
    return target;
}

void CTypekilnDlg::StartJob(CWin32Job::Work work) {
    m_pJob = std::make_unique<CWin32Job>(m_queue, JobTarget(), std::move(work));
    StartProgressTicker();
}

void CTypekilnDlg::OnSaveFont() {
    CWindowModel::SaveStart start = m_model.RequestSave();
    if (start.refusal) {
        ShowWindowMessage(m_hWnd, *start.refusal);
        return;
    }
    SyncButtons();
    StartJob(CWin32Job::FontJob(std::move(start.settings)));
}

void CTypekilnDlg::OnJobFinished(const Status& status) {
    m_pJob.reset();
    const bool restore = m_model.RestoreRunning();
    JobEnd end = m_model.OnJobFinished(status);
    KillTimer(m_hWnd, 1);
    RepaintNow();
    OfferAnswer answer = OfferAnswer::kNothing;
    if (end.message && !status.ok() && status.kind() != ErrorKind::kCancelled) {
        answer = PresentFailureOffer(m_hWnd, OfferAfterFailure(status, !ProcessIsElevated()),
                                     RelaunchArguments(m_model.Settings()));
    } else if (end.message) {
        ShowWindowMessage(m_hWnd, *end.message);
    }
    SyncButtons();
    if (end.bEndWindow || answer == OfferAnswer::kEndProgram) {
        EndDialog(m_hWnd, m_model.ExitCode());
    } else if (end.bCloseWindow) {
        OnClose();
    } else if (answer == OfferAnswer::kTryAgain) {
        if (restore)
            OnRestoreFont();
        else
            OnSaveFont();
    }
}

void CTypekilnDlg::OnRestoreFont() {
    CWindowModel::RestoreStart start = m_model.RequestRestore();
    if (start.refusal) {
        ShowWindowMessage(m_hWnd, *start.refusal);
        return;
    }
    if (!AskWindowYesNo(m_hWnd, start.strQuestion, start.strCaption)) return;
    m_model.BeginRestore();
    SyncButtons();
    std::string folder = m_model.Settings().strGameFolder;
    RestoreMode mode = m_model.RestoreModeToUse();
    // The restore goes through the same rewrite as a save; it asks nothing
    // and tells its end through the window.
    StartJob([folder, mode](JobFrontEnd& frontEnd, CancelToken& cancel) {
        frontEnd.OnStep(JobStep::kRewrite);
        RestoreReport report;
        return RestoreGame(folder, mode, report, &cancel);
    });
}

void CTypekilnDlg::OnFourthButton() {
    if (!m_pJob) {
        OnRestoreFont();
        return;
    }
    if (std::optional<WindowMessage> note = m_model.OnCancelAnswer(m_pJob->Cancel()))
        ShowWindowMessage(m_hWnd, *note);
    SyncButtons();
}
