// Start-up of the main window, its messages, and what it does for the
// controller: boxes, choosers, the ticker and the hand-over to its thread.
#include "app/win32/typekiln_win32_dlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "app/model/access_keys.h"
#include "app/model/dialog_template.h"
#include "app/model/failure_offer.h"
#include "app/model/fit_layout.h"
#include "app/model/recipe_choice.h"
#include "app/model/window_placement.h"
#include "app/win32/elevation_win32.h"
#include "app/win32/face_picker_win32.h"
#include "app/win32/font_pack_chooser_win32.h"
#include "app/win32/game_folder_chooser_win32.h"
#include "app/win32/message_boxes_win32.h"
#include "app/win32/resource_ids.h"
#include "app/win32/settings_store_win32.h"
#include "app/win32/ui_face.h"
#include "archive/file_ops.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

// The buttons' text in design pixels.
constexpr int kInterfacePixels = 14;
constexpr UINT_PTR kTickerTimer = 1;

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

// The window's push buttons, which Enter presses when they have the focus.
bool IsWindowButton(int id) {
    for (const ButtonTemplate& button : MAIN_BUTTONS)
        if (button.nId == id) return true;
    return id == IDC_SHOWLACKING;
}

// A fitting control or the sample's line telling that it got the focus
// (1) or lost it (-1); 0 for any other notification.
int FocusCode(int id, int code) {
    if (id == IDC_FACESIZE || id == IDC_BASELINEOFFSET || id == IDC_SAMPLETEXT)
        return code == EN_SETFOCUS ? 1 : code == EN_KILLFOCUS ? -1 : 0;
    if (IsFitDropDown(id)) return code == CBN_SETFOCUS ? 1 : code == CBN_KILLFOCUS ? -1 : 0;
    if (IsFitCheckBox(id)) return code == BN_SETFOCUS ? 1 : code == BN_KILLFOCUS ? -1 : 0;
    return 0;
}

}  // namespace

CTypekilnDlg::CTypekilnDlg(const WindowSettings& settings)
    : m_controller(settings, *this, SystemFileOps()) {}

CTypekilnDlg::~CTypekilnDlg() {
    // Ended without a close (the process is going away during a job): the
    // job ends before the window's state goes, and its end is told.
    m_controller.Shutdown();
    m_queue.SetWindow(nullptr);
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
                EndWindow(0);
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
                m_controller.OnFocus(0);
            } else if (IsFitDropDown(id) && code == CBN_SELCHANGE) {
                OnFitControl(id);
            } else if (id == IDC_SAMPLETEXT && code == EN_CHANGE) {
                // Typed or pasted: the sample follows each change.
                OnFitControl(id);
            } else if (id == IDOK) {
                // Enter: in a number box it takes the number; on a button it
                // presses that button, whether or not the dialog made it the
                // default (it does not for the first focus, nor after a box).
                const int focused = GetDlgCtrlID(GetFocus());
                if (focused == IDC_FACESIZE || focused == IDC_BASELINEOFFSET) {
                    OnFitControl(focused);
                } else if (IsWindowButton(focused)) {
                    OnCommand(focused);
                }
            } else if (FocusCode(id, code) != 0) {
                m_controller.OnFocus(FocusCode(id, code) > 0 ? id : 0);
            } else if (IsFitCheckBox(id) && code == BN_CLICKED) {
                OnFitControl(id);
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
            if (m_controller.OnClose()) EndWindow(m_controller.ExitCode());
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
        case WM_LBUTTONUP:
            OnClick(lParam);
            return TRUE;
        case WM_TIMER:
            m_controller.OnTick();
            return TRUE;
        case WM_RUNQUEUED:
            m_queue.RunQueued();
            return TRUE;
        case WM_ENABLEBUTTONS:
            m_controller.OnEnableButtons();
            SetResult(m_hWnd, 0);
            return TRUE;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(m_hIcon);
        case WM_DPICHANGED:
            // Moved to a monitor of another resolution: the same proportions at its scale.
            LayOut(ScaleForMonitor(HIWORD(wParam)));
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
        SetDlgItemTextW(
            m_hWnd, button.nId,
            Widen(WithAccessKey(Localize(button.pszCaption), AccessKeyOf(button.nId))).c_str());
    // The focus and the access keys shown from the start, not only once a key is pressed.
    SendMessageW(m_hWnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);

    CellFont defaults = DefaultTextFont();
    m_defaultFont.Reset(CreateFontW(defaults.nCellHeight, 0, 0, 0, defaults.nWeight, FALSE, FALSE,
                                    FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                    InstalledFaceFor(defaults.strFamily).c_str()));
    LayOut(ScaleForMonitor(WindowDpi(m_hWnd)));
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    m_queue.SetWindow(m_hWnd);
    if (!m_controller.Start()) return false;
    SyncControls();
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
        return ScaleToFit(scale, SceneSize{MainWindowPixelWidth(), MainWindowPixelHeight()},
                          SceneSize{int(area.right - area.left - (frame.right - frame.left)),
                                    int(area.bottom - area.top - (frame.bottom - frame.top))});
    }
    return ScaleToFit(scale, SceneSize{}, SceneSize{});
}

void CTypekilnDlg::LayOut(double scale) {
    // The design's pixels (682 x 353 dialog units at the classic shell font's
    // base units), not the units of whatever face the system maps the shell
    // font to: the picture and the controls keep their proportions.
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
        const RECT& area = monitor.rcWork;
        const SceneRect placed = CentredInArea(
            SceneSize{width, height},
            SceneRect{area.left, area.top, area.right - area.left, area.bottom - area.top});
        left = placed.nLeft;
        top = placed.nTop;
    }
    SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    MakeInterfaceFont();
    PlaceControls();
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
    m_noteFont.Reset(CreateFontW(-SCENE_NOTE_PIXELS, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
}

void CTypekilnDlg::OnCommand(int id) {
    switch (id) {
        case IDC_CHOOSEFONT:
            m_controller.OnChooseFont();
            break;
        case IDC_SAVEFONT:
            m_controller.OnSaveFont();
            break;
        case IDC_FORUM:
            m_controller.OnOpenForum();
            break;
        case IDC_RESTOREFONT:
            m_controller.OnFourthButton();
            break;
        case IDC_SHOWLACKING:
            m_controller.OnShowLacking();
            break;
        case IDC_APPLYPACK:
            m_controller.OnApplyPack();
            break;
        case IDC_GAME_FOLDER_LINE:
            // Its access key (the line itself takes a click, OnClick).
            if (!m_controller.JobRunning()) m_controller.OnPickGameFolder();
            break;
        case IDC_EXPORTRECIPE:
            m_controller.OnExportRecipe();
            break;
        case IDC_IMPORTRECIPE:
            m_controller.OnImportRecipe();
            break;
        default:
            if (IsFitCheckBox(id - ACCESS_KEY_BUTTON_OFFSET)) {
                // A check box's access key: the focus on the box, and the box ticked.
                HWND box = GetDlgItem(m_hWnd, id - ACCESS_KEY_BUTTON_OFFSET);
                if (box != nullptr && IsWindowEnabled(box)) {
                    SetFocus(box);
                    SendMessageW(box, BM_CLICK, 0, 0);
                }
            }
            break;
    }
}

void CTypekilnDlg::OnDestroy() {
    KillTimer(m_hWnd, kTickerTimer);
    m_controller.Shutdown();
    m_queue.SetWindow(nullptr);
    if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
    if (m_hSmallIcon != nullptr) DestroyIcon(m_hSmallIcon);
    m_hIcon = m_hSmallIcon = nullptr;
}

void CTypekilnDlg::Post(std::function<void()> call) {
    // Dropped once the window has gone.
    m_queue.Post(std::move(call));
}

void CTypekilnDlg::ShowMessage(const WindowMessage& message) {
    ShowWindowMessage(m_bEnded ? nullptr : m_hWnd, message);
}

bool CTypekilnDlg::AskYesNo(const std::string& text, const std::string& caption) {
    return AskWindowYesNo(m_hWnd, text, caption);
}

QuestionAnswer CTypekilnDlg::Ask(const QuestionBox& question) {
    return AskWindowQuestion(m_hWnd, question);
}

void CTypekilnDlg::Repaint() {
    if (m_hWnd == nullptr || m_bEnded) return;
    SyncControls();
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void CTypekilnDlg::StartTicker(int intervalMs) {
    SetTimer(m_hWnd, kTickerTimer, UINT(intervalMs), nullptr);
}

void CTypekilnDlg::StopTicker() {
    if (m_hWnd != nullptr) KillTimer(m_hWnd, kTickerTimer);
}

std::optional<std::string> CTypekilnDlg::ChooseFolder(const std::string& title,
                                                      const std::string& start) {
    return ChooseFolderWin32(m_hWnd, title, start);
}

std::optional<std::string> CTypekilnDlg::ChooseFontPack(const std::string& title) {
    return ChooseFontPackWin32(m_hWnd, title);
}

std::optional<std::string> CTypekilnDlg::ChooseRecipeFile(bool save,
                                                          const std::string& suggestedName) {
    std::wstring path = Widen(suggestedName);
    path.resize(4096, L'\0');
    // "name (patterns)", then the patterns, each ended by a null, and a null to end the list.
    std::wstring filter = Widen(Localize(RECIPE_FILE_FILTER));
    static const wchar_t kPatterns[] = L" (*.json)\0*.json\0";
    filter.append(kPatterns, std::size(kPatterns));
    const std::wstring title =
        Widen(Localize(save ? EXPORT_RECIPE_CAPTION : IMPORT_RECIPE_CAPTION));
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = m_hWnd;
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = path.data();
    request.nMaxFile = DWORD(path.size());
    request.lpstrTitle = title.c_str();
    request.lpstrDefExt = L"json";
    request.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                    (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&request) : GetOpenFileNameW(&request);
    if (!chosen) return std::nullopt;
    path.resize(std::wcslen(path.c_str()));
    return Narrow(path);
}

std::optional<FaceChoice> CTypekilnDlg::ChooseFace(CFacePicker& picker) {
    return PickFaceWin32(m_hWnd, picker);
}

void CTypekilnDlg::OpenAddress(const std::string& url) {
    // Nothing is shown when no browser takes the address.
    ShellExecuteW(m_hWnd, L"open", Widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CTypekilnDlg::OpenFile(const std::string& path) {
    // The system's own program for the file; nothing is shown when there is none.
    ShellExecuteW(m_hWnd, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

CSettingsStore& CTypekilnDlg::Store() {
    return SystemSettingsStore();
}

StartFolderView CTypekilnDlg::FolderView(const std::optional<std::string>& givenFolder) {
    return SystemStartFolderView(givenFolder);
}

bool CTypekilnDlg::CanRestartElevated() {
    // Elevated already, the same failure would come again.
    return !ProcessIsElevated();
}

ElevatedRestartOutcome CTypekilnDlg::RestartElevated(const std::vector<std::string>& arguments) {
    ElevationOutcome started = RestartAsAdministrator(m_hWnd, arguments);
    ElevatedRestartOutcome outcome;
    outcome.strReason = started.strReason;
    switch (started.result) {
        case ElevationResult::kStarted:
            outcome.result = ElevatedRestart::kStarted;
            break;
        case ElevationResult::kRefused:
            outcome.result = ElevatedRestart::kRefused;
            break;
        case ElevationResult::kFailed:
            outcome.result = ElevatedRestart::kFailed;
            break;
    }
    return outcome;
}

void CTypekilnDlg::OnClick(LPARAM position) {
    // The scene is laid out in design pixels, painted at the window's scale.
    const double x = short(LOWORD(position)) / m_dScale;
    const double y = short(HIWORD(position)) / m_dScale;
    HDC dc = GetDC(m_hWnd);
    if (dc == nullptr) return;
    WindowScene scene = Scene(dc);
    ReleaseDC(m_hWnd, dc);
    if (OnGameFolderLine(scene, x, y)) m_controller.OnPickGameFolder();
}

void CTypekilnDlg::EndWindow(int exitCode) {
    m_bEnded = true;
    EndDialog(m_hWnd, exitCode);
}
