// The fitting controls: face size, baseline offset, placement and the
// automatic fit. Each committed change goes to the model, which redraws the
// sample from the job's cells at once; the fit report's line is measured on
// a thread of its own and arrives a moment later.
#include "app/win32/typekiln_win32_dlg.h"
// After <windows.h>, which the window's header brings.
#include <commctrl.h>

#include <cmath>
#include <cstdlib>

#include "app/model/fit_layout.h"
#include "font/drawing/sheet_geometry.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

// The arrows beside a number box share its row.
constexpr int kArrowsIdOffset = 100;
// The number boxes leave room after them for the unit, painted by the window.
constexpr int kNumberWidth = 70;
constexpr int kCheckBoxSide = 18;

struct NumberRange {
    int nLow, nHigh;
};

NumberRange RangeOf(int id) {
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    if (id == IDC_FACESIZE) return {MIN_FACE_SIZE, MaxFaceSize(cell)};
    return {-MaxBaselineOffset(cell), MaxBaselineOffset(cell)};
}

bool IsNumberBox(int id) {
    return id == IDC_FACESIZE || id == IDC_BASELINEOFFSET;
}

}  // namespace

void CTypekilnDlg::CreateFitControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Made after the buttons, so that they follow them in the tab order.
    for (const FitControlTemplate& control : FIT_CONTROLS) {
        HWND made = nullptr;
        const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.nId));
        if (IsNumberBox(control.nId)) {
            made = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0,
                                   0, 0, 0, m_hWnd, id, instance, nullptr);
            HWND arrows = CreateWindowExW(
                0, UPDOWN_CLASSW, L"",
                WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                    UDS_NOTHOUSANDS,
                0, 0, 0, 0, m_hWnd,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.nId + kArrowsIdOffset)),
                instance, nullptr);
            SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(made), 0);
            NumberRange range = RangeOf(control.nId);
            SendMessageW(arrows, UDM_SETRANGE32, WPARAM(range.nLow), LPARAM(range.nHigh));
        } else if (control.nId == IDC_PLACEMENT) {
            made =
                CreateWindowExW(0, L"COMBOBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                0, 0, 0, 0, m_hWnd, id, instance, nullptr);
            // In the order of GlyphPlacement's values' meaning: centred first, as Linux lists them.
            SendMessageW(
                made, CB_ADDSTRING, 0,
                reinterpret_cast<LPARAM>(Widen(Localize(PLACEMENT_CENTRED_CAPTION)).c_str()));
            SendMessageW(made, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(Widen(Localize(PLACEMENT_LEFT_CAPTION)).c_str()));
        } else {
            // The box alone: its label is painted beside it, light on the dark foreground.
            made = CreateWindowExW(0, L"BUTTON", Widen(Localize(control.pszLabel)).c_str(),
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0,
                                   m_hWnd, id, instance, nullptr);
        }
        (void)made;
    }
}

void CTypekilnDlg::PlaceFitControls() {
    auto scaled = [this](int pixels) { return int(std::lround(pixels * m_dScale)); };
    for (std::size_t row = 0; row < FIT_CONTROLS.size(); ++row) {
        const int id = FIT_CONTROLS[row].nId;
        const int top = FIT_ROW_TOP + int(row) * FIT_ROW_PITCH;
        HWND control = GetDlgItem(m_hWnd, id);
        if (IsNumberBox(id)) {
            MoveWindow(control, scaled(FIT_CONTROL_LEFT), scaled(top), scaled(kNumberWidth),
                       scaled(FIT_ROW_HEIGHT), TRUE);
            // The arrows sit at the box's right edge again.
            HWND arrows = GetDlgItem(m_hWnd, id + kArrowsIdOffset);
            SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
        } else if (id == IDC_PLACEMENT) {
            // A drop-down's height includes its open list.
            MoveWindow(control, scaled(FIT_CONTROL_LEFT), scaled(top), scaled(FIT_CONTROL_WIDTH),
                       scaled(FIT_ROW_HEIGHT * 4), TRUE);
        } else {
            MoveWindow(control, scaled(FIT_LABEL_LEFT),
                       scaled(top + (FIT_ROW_HEIGHT - kCheckBoxSide) / 2), scaled(kCheckBoxSide),
                       scaled(kCheckBoxSide), TRUE);
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_interfaceFont.get()), TRUE);
    }
}

void CTypekilnDlg::SyncFitControls() {
    m_bSyncingFit = true;
    const GlyphFit& fit = m_model.Fit();
    SendDlgItemMessageW(m_hWnd, IDC_FACESIZE + kArrowsIdOffset, UDM_SETPOS32, 0, fit.nFaceSize);
    SendDlgItemMessageW(m_hWnd, IDC_BASELINEOFFSET + kArrowsIdOffset, UDM_SETPOS32, 0,
                        fit.nBaselineOffset);
    SendDlgItemMessageW(m_hWnd, IDC_PLACEMENT, CB_SETCURSEL,
                        fit.ePlacement == GlyphPlacement::Centred ? 0 : 1, 0);
    CheckDlgButton(m_hWnd, IDC_AUTOFIT, m_model.AutoFit() ? BST_CHECKED : BST_UNCHECKED);
    // A job draws with the settings it started with; they stay put meanwhile.
    const bool enabled = m_model.ButtonsEnabled() && !m_model.JobRunning();
    for (const FitControlTemplate& control : FIT_CONTROLS) {
        EnableWindow(GetDlgItem(m_hWnd, control.nId), enabled);
        if (IsNumberBox(control.nId))
            EnableWindow(GetDlgItem(m_hWnd, control.nId + kArrowsIdOffset), enabled);
    }
    m_bSyncingFit = false;
}

void CTypekilnDlg::OnFitControl(int id) {
    if (m_bSyncingFit) return;
    if (IsNumberBox(id)) {
        wchar_t text[32] = {};
        GetDlgItemTextW(m_hWnd, id, text, 32);
        wchar_t* end = nullptr;
        long value = std::wcstol(text, &end, 10);
        // Anything but a number in range only puts the box back to the value in force.
        if (end != text && *end == L'\0' && value >= INT32_MIN && value <= INT32_MAX) {
            int number = int(value);
            if (id == IDC_FACESIZE && number != m_model.Fit().nFaceSize) {
                (void)m_model.SetFaceSize(number);
            } else if (id == IDC_BASELINEOFFSET && number != m_model.Fit().nBaselineOffset) {
                (void)m_model.SetBaselineOffset(number);
            }
        }
    } else if (id == IDC_PLACEMENT) {
        LRESULT chosen = SendDlgItemMessageW(m_hWnd, IDC_PLACEMENT, CB_GETCURSEL, 0, 0);
        m_model.SetPlacement(chosen == 0 ? GlyphPlacement::Centred : GlyphPlacement::PenAtLeft);
    } else if (id == IDC_AUTOFIT) {
        m_model.SetAutoFit(IsDlgButtonChecked(m_hWnd, IDC_AUTOFIT) == BST_CHECKED);
    }
    SyncFitControls();
    StartFitMeasurement();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CTypekilnDlg::StartFitMeasurement() {
    if (std::optional<FitRequest> request = m_model.TakeFitRequest())
        m_fitScheduler.Request(std::move(*request));
}

void CTypekilnDlg::OnFitMeasured(const FitResult& result) {
    m_model.OnFitMeasured(result);
    SyncFitControls();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}
