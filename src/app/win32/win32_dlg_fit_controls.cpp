// The window's controls as the controller has them: the buttons' state, the
// fitting controls (face size, baseline offset, placement, grey levels,
// hinting, stand-in face, bold, punctuation, automatic fit) and the line of
// the player's own sample text, placed where the scene puts them. A
// committed change goes to the controller.
#include "app/win32/typekiln_win32_dlg.h"
// After <windows.h>, which the window's header brings.
#include <commctrl.h>

#include <cmath>
#include <cstdlib>

#include "app/model/access_keys.h"
#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/model/recipe_choice.h"
#include "app/model/sample_text.h"
#include "app/model/window_placement.h"
#include "app/model/window_scene.h"
#include "app/model/window_texts.h"
#include "font/drawing/sheet_geometry.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

// The arrows beside a number box share its row.
constexpr int kArrowsIdOffset = 100;
// The captions of no size that carry the access keys of the controls after them.
constexpr int IDC_STATIC_KEY = 0xFFFF;

bool IsNumberBox(int id) {
    return id == IDC_FACESIZE || id == IDC_BASELINEOFFSET;
}

void AddEntry(HWND list, const std::string& caption) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(Localize(caption)).c_str()));
}

// The fixed entries of a drop-down, in the order every window lists them.
void AddEntries(HWND list, int id) {
    if (id == IDC_PLACEMENT) {
        for (const PlacementEntry& entry : PLACEMENT_ENTRIES) AddEntry(list, entry.pszCaption);
    } else if (id == IDC_GREYLEVELS) {
        for (const GreyLevelsEntry& entry : GREY_LEVELS_ENTRIES) AddEntry(list, entry.pszCaption);
    } else if (id == IDC_HINTING) {
        for (const HintingEntry& entry : HINTING_ENTRIES) AddEntry(list, entry.pszCaption);
    }
}

// The text of a control, as UTF-8.
std::string ControlText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(std::size_t(length) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(control, text.data(), length + 1)));
    return Narrow(text);
}

}  // namespace

void CTypekilnDlg::CreateFitControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The access keys of the controls whose labels the scene draws: the
    // dialog takes Alt and the letter from a caption, so each such control
    // follows a caption of its own that takes no room, the dialog moving the
    // focus on to the control. A check box's, and the folder line's, is a
    // button of no size, whose click ticks the box (as Alt does for a box
    // with a caption of its own) or picks another folder.
    auto accessKey = [&](int id, bool button, int buttonId) {
        const std::wstring caption = Widen(std::string("&") + AccessKeyOf(id));
        // A button takes a click on a pixel of its own: one, outside the window.
        const int side = button ? 1 : 0;
        CreateWindowExW(
            0, button ? L"BUTTON" : L"STATIC", caption.c_str(),
            WS_CHILD | WS_VISIBLE | (button ? BS_PUSHBUTTON : SS_LEFT), -2, -2, side, side, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(button ? buttonId : IDC_STATIC_KEY)),
            instance, nullptr);
    };
    accessKey(IDC_GAME_FOLDER_LINE, true, IDC_GAME_FOLDER_LINE);
    // Made after the buttons, so that they follow them in the tab order.
    for (const FitControlTemplate& control : FIT_CONTROLS) {
        accessKey(control.nId, IsFitCheckBox(control.nId), ACCESS_KEY_BUTTON_OFFSET + control.nId);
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
            NumberRange range = FitNumberRange(control.nId);
            SendMessageW(arrows, UDM_SETRANGE32, WPARAM(range.nLow), LPARAM(range.nHigh));
        } else if (IsFitDropDown(control.nId)) {
            made =
                CreateWindowExW(0, L"COMBOBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                0, 0, 0, 0, m_hWnd, id, instance, nullptr);
            // The stand-in face's entries come with the controller's state (SyncControls).
            AddEntries(made, control.nId);
        } else {
            // A box alone: its label is the scene's, light on the dark foreground.
            // BS_NOTIFY: it tells when it gets the focus, which the scene frames.
            made = CreateWindowExW(0, L"BUTTON", L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY,
                                   0, 0, 0, 0, m_hWnd, id, instance, nullptr);
        }
        (void)made;
    }
    // The player's own sample text, with its hint (and key) while it is empty.
    accessKey(IDC_SAMPLETEXT, false, 0);
    HWND sample = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0, 0, 0, 0, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SAMPLETEXT)), instance, nullptr);
    SendMessageW(
        sample, EM_SETCUEBANNER, TRUE,
        reinterpret_cast<LPARAM>(
            Widen(WithShownKey(Localize(SAMPLE_TEXT_HINT), AccessKeyOf(IDC_SAMPLETEXT))).c_str()));
    // The recipe's two commands, at the top right.
    for (const auto& [id, caption] : {std::pair{IDC_EXPORTRECIPE, EXPORT_RECIPE_CAPTION},
                                      std::pair{IDC_IMPORTRECIPE, IMPORT_RECIPE_CAPTION}})
        CreateWindowExW(0, L"BUTTON",
                        Widen(WithAccessKey(Localize(caption), AccessKeyOf(id))).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // Shown only while the chosen face lacks characters.
    CreateWindowExW(
        0, L"BUTTON",
        Widen(WithAccessKey(Localize(SHOW_LACKING_CAPTION), AccessKeyOf(IDC_SHOWLACKING))).c_str(),
        WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SHOWLACKING)), instance, nullptr);
    CreateWindowExW(
        0, L"BUTTON",
        Widen(WithAccessKey(Localize(APPLY_PACK_CAPTION), AccessKeyOf(IDC_APPLYPACK))).c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_APPLYPACK)), instance, nullptr);
}

void CTypekilnDlg::PlaceControls() {
    auto scaled = [this](int pixels) { return int(std::lround(pixels * m_dScale)); };
    MemoryDc measuring;
    const WindowScene scene = Scene(measuring.get());
    for (const SceneItem& item : scene.items) {
        if (item.kind != SceneItem::Kind::kControl) continue;
        const SceneRect& r = item.rect;
        HWND control = GetDlgItem(m_hWnd, item.nControlId);
        // A drop-down's height includes its open list; the families' list is long.
        const int height = item.nControlId == IDC_STANDIN   ? r.nHeight * 12
                           : IsFitDropDown(item.nControlId) ? r.nHeight * 5
                                                            : r.nHeight;
        MoveWindow(control, scaled(r.nLeft), scaled(r.nTop), scaled(r.nWidth), scaled(height),
                   TRUE);
        if (IsNumberBox(item.nControlId)) {
            // The arrows sit at the box's right edge again.
            HWND arrows = GetDlgItem(m_hWnd, item.nControlId + kArrowsIdOffset);
            SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_interfaceFont.get()), TRUE);
    }
}

void CTypekilnDlg::SyncControls() {
    m_bSyncing = true;
    const ControlsState state = m_controller.Controls();
    for (const ButtonTemplate& button : MAIN_BUTTONS)
        EnableWindow(GetDlgItem(m_hWnd, button.nId), state.bButtonsEnabled);
    EnableWindow(GetDlgItem(m_hWnd, IDC_APPLYPACK), state.bButtonsEnabled);
    for (int id : {IDC_EXPORTRECIPE, IDC_IMPORTRECIPE})
        EnableWindow(GetDlgItem(m_hWnd, id), state.bButtonsEnabled);
    // Restore, or cancel while a job runs.
    SetDlgItemTextW(m_hWnd, IDC_RESTOREFONT, Widen(state.strFourthCaption).c_str());
    EnableWindow(GetDlgItem(m_hWnd, IDC_RESTOREFONT), state.bFourthEnabled);
    SendDlgItemMessageW(m_hWnd, IDC_FACESIZE + kArrowsIdOffset, UDM_SETPOS32, 0,
                        state.fit.nFaceSize);
    SendDlgItemMessageW(m_hWnd, IDC_BASELINEOFFSET + kArrowsIdOffset, UDM_SETPOS32, 0,
                        state.fit.nBaselineOffset);
    SendDlgItemMessageW(m_hWnd, IDC_PLACEMENT, CB_SETCURSEL,
                        PlacementEntryIndex(state.fit.ePlacement), 0);
    SendDlgItemMessageW(m_hWnd, IDC_GREYLEVELS, CB_SETCURSEL,
                        GreyLevelsEntryIndex(state.fit.nGreyLevels), 0);
    SendDlgItemMessageW(m_hWnd, IDC_HINTING, CB_SETCURSEL, HintingEntryIndex(state.eHinting), 0);
    bool sameEntries = state.aStandIns.size() == m_aStandIns.size();
    for (std::size_t k = 0; sameEntries && k < m_aStandIns.size(); ++k)
        sameEntries = state.aStandIns[k].face == m_aStandIns[k].face;
    HWND standIn = GetDlgItem(m_hWnd, IDC_STANDIN);
    if (!sameEntries) {
        m_aStandIns = state.aStandIns;
        SendMessageW(standIn, CB_RESETCONTENT, 0, 0);
        for (const StandInEntry& entry : m_aStandIns) AddEntry(standIn, entry.strCaption);
    }
    SendMessageW(standIn, CB_SETCURSEL, state.nStandIn, 0);
    CheckDlgButton(m_hWnd, IDC_AUTOFIT, state.bAutoFit ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_BOLD, state.fit.bBold ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(
        m_hWnd, IDC_PUNCTUATION,
        state.fit.ePunctuation == PunctuationPlacement::Centred ? BST_CHECKED : BST_UNCHECKED);
    // The player's typing is the text: only a text from elsewhere is put in.
    HWND sample = GetDlgItem(m_hWnd, IDC_SAMPLETEXT);
    if (ControlText(sample) != state.strSampleText)
        SetWindowTextW(sample, Widen(state.strSampleText).c_str());
    for (const FitControlTemplate& control : FIT_CONTROLS) {
        EnableWindow(GetDlgItem(m_hWnd, control.nId), state.bFitEnabled);
        if (IsNumberBox(control.nId))
            EnableWindow(GetDlgItem(m_hWnd, control.nId + kArrowsIdOffset), state.bFitEnabled);
    }
    EnableWindow(GetDlgItem(m_hWnd, IDC_HINTING), state.bHintingEnabled);
    HWND showLacking = GetDlgItem(m_hWnd, IDC_SHOWLACKING);
    if (state.bShowLacking) {
        // It follows the coverage note, whose length depends on the face;
        // moved only when it must, for this runs at every tick of a job.
        MemoryDc measuring;
        for (const SceneItem& item : Scene(measuring.get()).items) {
            if (item.kind != SceneItem::Kind::kControl || item.nControlId != IDC_SHOWLACKING)
                continue;
            auto scaled = [this](int pixels) { return int(std::lround(pixels * m_dScale)); };
            RECT now{};
            GetWindowRect(showLacking, &now);
            MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
            const RECT wanted{scaled(item.rect.nLeft), scaled(item.rect.nTop),
                              scaled(item.rect.Right()), scaled(item.rect.Bottom())};
            if (!EqualRect(&now, &wanted)) {
                MoveWindow(showLacking, wanted.left, wanted.top, wanted.right - wanted.left,
                           wanted.bottom - wanted.top, TRUE);
                SendMessageW(showLacking, WM_SETFONT,
                             reinterpret_cast<WPARAM>(m_interfaceFont.get()), TRUE);
            }
        }
    }
    ShowWindow(showLacking, state.bShowLacking ? SW_SHOWNA : SW_HIDE);
    m_bSyncing = false;
}

void CTypekilnDlg::OnFitControl(int id) {
    if (m_bSyncing) return;
    const ControlsState state = m_controller.Controls();
    if (IsNumberBox(id)) {
        wchar_t text[32] = {};
        GetDlgItemTextW(m_hWnd, id, text, 32);
        wchar_t* end = nullptr;
        long value = std::wcstol(text, &end, 10);
        // Anything but a number only puts the box back to the value in force.
        if (end != text && *end == L'\0' && value >= INT32_MIN && value <= INT32_MAX) {
            const int number = int(value);
            if (id == IDC_FACESIZE && number != state.fit.nFaceSize) {
                m_controller.OnFaceSize(number);
            } else if (id == IDC_BASELINEOFFSET && number != state.fit.nBaselineOffset) {
                m_controller.OnBaselineOffset(number);
            }
        }
    } else if (id == IDC_PLACEMENT) {
        LRESULT chosen = SendDlgItemMessageW(m_hWnd, IDC_PLACEMENT, CB_GETCURSEL, 0, 0);
        if (chosen >= 0 && std::size_t(chosen) < PLACEMENT_ENTRIES.size())
            m_controller.OnPlacement(PLACEMENT_ENTRIES[std::size_t(chosen)].ePlacement);
    } else if (id == IDC_GREYLEVELS) {
        LRESULT chosen = SendDlgItemMessageW(m_hWnd, id, CB_GETCURSEL, 0, 0);
        if (chosen >= 0 && std::size_t(chosen) < GREY_LEVELS_ENTRIES.size())
            m_controller.OnGreyLevels(GREY_LEVELS_ENTRIES[std::size_t(chosen)].nLevels);
    } else if (id == IDC_HINTING) {
        LRESULT chosen = SendDlgItemMessageW(m_hWnd, id, CB_GETCURSEL, 0, 0);
        if (chosen >= 0 && std::size_t(chosen) < HINTING_ENTRIES.size())
            m_controller.OnHinting(HINTING_ENTRIES[std::size_t(chosen)].eMode);
    } else if (id == IDC_STANDIN) {
        LRESULT chosen = SendDlgItemMessageW(m_hWnd, id, CB_GETCURSEL, 0, 0);
        if (chosen >= 0 && std::size_t(chosen) < m_aStandIns.size())
            m_controller.OnStandIn(m_aStandIns[std::size_t(chosen)].face);
    } else if (id == IDC_PUNCTUATION) {
        m_controller.OnPunctuation(IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED
                                       ? PunctuationPlacement::Centred
                                       : PunctuationPlacement::AsDrawn);
    } else if (id == IDC_SAMPLETEXT) {
        m_controller.OnSampleText(ControlText(GetDlgItem(m_hWnd, id)));
    } else if (id == IDC_AUTOFIT) {
        m_controller.OnAutoFit(IsDlgButtonChecked(m_hWnd, IDC_AUTOFIT) == BST_CHECKED);
    } else if (id == IDC_BOLD) {
        m_controller.OnBold(IsDlgButtonChecked(m_hWnd, IDC_BOLD) == BST_CHECKED);
    }
    SyncControls();
}
