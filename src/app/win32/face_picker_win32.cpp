/*
 * Runs the modal dialog in which the player picks a face, a size and bold, and returns that choice
 * or nothing. The rows, the placing and the making of a choice come from the CFacePicker and the
 * layout function; this code feeds them the resolution, measured texts and control states, and
 * draws the results. Opening the dialog sets up fonts, places and start values and then fills the
 * list. From then on, changes of row, size or bold meet in one method that refreshes the OK button
 * and the preview. The choice is stored just before the dialog ends with OK and read once it has
 * closed.
 */
#include "app/win32/face_picker_win32.h"

// After <windows.h>, which win32_api.h brings.
#include <commctrl.h>
#include <commdlg.h>

#include <string>
#include <utility>

#include "app/model/face_picker_layout.h"
#include "app/win32/gdi_object.h"
#include "app/win32/resource_ids.h"
#include "app/win32/ui_face.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

// A row: the face's line of Chinese in itself, its note under it.
constexpr int kSamplePixels = 22;
// Like the sample's size, this is in pixels at 96 dpi and goes through Scaled before use.
constexpr int kNotePixels = 14;
constexpr int kRowPadding = 6;

// The controls of each part of the picker's layout.
constexpr std::pair<PickerPart, int> kPartControls[] = {
    {PickerPart::kHeading, IDC_PICKERHEADING},
    {PickerPart::kList, IDC_FACELIST},
    {PickerPart::kSizeLabel, IDC_PICKERSIZELABEL},
    {PickerPart::kSizeBox, IDC_PICKERSIZE},
    {PickerPart::kBold, IDC_PICKERBOLD},
    {PickerPart::kPreview, IDC_PICKERPREVIEW},
    {PickerPart::kFileButton, IDC_PICKERFILE},
    {PickerPart::kOk, IDOK},
    {PickerPart::kCancel, IDCANCEL},
};

// For texts that still need turning into the player's script; strings that go straight to Widen
// skip that step.
std::wstring Text(const std::string& text) {
    return Widen(Localize(text));
}

// One object serves one run of the dialog. The window holds its bare address, so the object must
// stay in place until the dialog has closed.
class CFacePickerWin32 {
  public:
    explicit CFacePickerWin32(CFacePicker& picker) : m_picker(picker) {}

    // WM_INITDIALOG brings the object's address in lParam, and it is kept in the window's user
    // data for later messages. Messages that arrive earlier, such as WM_SETFONT, find null there
    // and are left to the default handling.
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
        auto* self = reinterpret_cast<CFacePickerWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self == nullptr) return FALSE;
        return self->Handle(window, message, wParam, lParam);
    }

    // Stays empty unless OK was pressed with a row that gives a choice.
    std::optional<FaceChoice> m_chosen;

  private:
    INT_PTR Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_INITDIALOG:
                m_hWnd = window;
                OnInit();
                return TRUE;
            case WM_MEASUREITEM: {
                auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                // At 96 dpi a plain row is 22 + 14 + 2 * 6 = 48 pixels high, and a row with a file
                // gets 14 more, 62, for a second line of note. DrawRow's offsets and the row
                // height in LayOut rest on the same constants, so change them together.
                item->itemHeight = UINT(Scaled(kSamplePixels + kNotePixels + 2 * kRowPadding) +
                                        (RowHasFile(item->itemID) ? Scaled(kNotePixels) : 0));
                return TRUE;
            }
            case WM_DRAWITEM:
                DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            case WM_COMMAND:
                OnCommand(LOWORD(wParam), HIWORD(wParam));
                return TRUE;
            case WM_CLOSE:
                // A modal dialog has to end through EndDialog; destroying the window itself would
                // leave DialogBoxParamW's loop without its result.
                EndDialog(m_hWnd, IDCANCEL);
                return TRUE;
            default:
                return FALSE;
        }
    }

    // MulDiv rounds to the nearest pixel: at 144 dpi, 22 becomes 33 and 14 becomes 21.
    int Scaled(int pixels) const { return MulDiv(pixels, int(m_nDpi), USER_DEFAULT_SCREEN_DPI); }

    bool RowHasFile(UINT row) const {
        return row < m_picker.Rows().size() && m_picker.Rows()[row].file.has_value();
    }

    // The order matters: the resolution comes first because Scaled needs it for the note font, and
    // that font must exist before LayOut measures captions in it.
    void OnInit() {
        HDC screen = GetDC(m_hWnd);
        m_nDpi = UINT(GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(m_hWnd, screen);
        const std::wstring face =
            PickInterfaceFace(WindowTextsToCover(CurrentTextLanguage()), CurrentTextLanguage());
        // The minus sign asks for a character height instead of a cell height. WM_SETFONT does not
        // hand over the font, so the member keeps it alive while the controls use it.
        m_noteFont.Reset(CreateFontW(-Scaled(kNotePixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                     face.empty() ? L"MS Shell Dlg 2" : face.c_str()));
        // Every caption in the player's script, in a face that has it, with its access key.
        SetWindowTextW(m_hWnd, Text(FACE_PICKER_TITLE).c_str());
        for (const auto& [part, id] : kPartControls) {
            const std::string caption = FacePickerCaption(part);
            // A part with an empty caption keeps the text it already has, but still gets the note
            // font.
            if (!caption.empty()) SetDlgItemTextW(m_hWnd, id, Widen(caption).c_str());
            SendDlgItemMessageW(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_noteFont.get()),
                                TRUE);
        }
        // The focus and the access keys shown from the start, not only once a key is pressed.
        SendMessageW(m_hWnd, WM_CHANGEUISTATE,
                     MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        LayOut();
        // The range goes in before the position, because the arrows control limits a position to
        // the range it has at that moment.
        SendDlgItemMessageW(m_hWnd, IDC_PICKERSIZEARROWS, UDM_SETRANGE32, FACE_PICKER_MIN_POINTS,
                            FACE_PICKER_MAX_POINTS);
        SendDlgItemMessageW(m_hWnd, IDC_PICKERSIZEARROWS, UDM_SETPOS32, 0, m_picker.StartPoints());
        CheckDlgButton(m_hWnd, IDC_PICKERBOLD, m_picker.StartBold() ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemTextW(m_hWnd, IDC_PICKERPREVIEW, Text(FACE_PICKER_SAMPLE).c_str());
        // Last, because it ends in OnSelection, which reads the size and the bold box set above.
        FillList();
    }

    // The size of `text` in the note face, as a static control draws it.
    SceneSize Measured(const std::string& text) const {
        HDC dc = GetDC(m_hWnd);
        SelectedObject font(dc, m_noteFont.get());
        std::wstring wide = Widen(text);
        // DT_CALCRECT draws nothing and only adjusts the rectangle. As it starts at 0, 0, its
        // right and bottom are the width and height; without DT_WORDBREAK, lines end only at the
        // text's own breaks.
        RECT rect{0, 0, 1 << 14, 0};
        DrawTextW(dc, wide.c_str(), int(wide.size()), &rect, DT_LEFT | DT_TOP | DT_CALCRECT);
        ReleaseDC(m_hWnd, dc);
        return SceneSize{int(rect.right), int(rect.bottom)};
    }

    // Sized for the free area of the owner's monitor at its resolution.
    void LayOut() {
        FacePickerMeasures measures;
        measures.dScale = double(m_nDpi) / USER_DEFAULT_SCREEN_DPI;
        measures.nLineHeight = Measured("\xE5\xAD\x97").nHeight;
        measures.heading = Measured(FacePickerCaption(PickerPart::kHeading));
        measures.sizeLabel = Measured(FacePickerCaption(PickerPart::kSizeLabel));
        measures.boldCaption = Measured(FacePickerCaption(PickerPart::kBold));
        measures.fileCaption = Measured(FacePickerCaption(PickerPart::kFileButton));
        measures.okCaption = Measured(FacePickerCaption(PickerPart::kOk));
        measures.cancelCaption = Measured(FacePickerCaption(PickerPart::kCancel));
        // The height of the tallest kind of row, one with a file. The two parts are scaled apart,
        // as in WM_MEASUREITEM, so that rounding gives the same number.
        measures.nListRowHeight =
            Scaled(kSamplePixels + kNotePixels + 2 * kRowPadding) + Scaled(kNotePixels);
        FacePickerScreen screen;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        HWND owner = GetParent(m_hWnd);
        // If the monitor can't be queried, the dialog keeps the size and places it was created
        // with.
        if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTOPRIMARY),
                             &monitor))
            return;
        const RECT& area = monitor.rcWork;
        screen.workArea =
            SceneRect{area.left, area.top, area.right - area.left, area.bottom - area.top};
        // Growing an empty client area leaves just the frame: with a left of -8 and a right of 8,
        // the borders take 16 pixels of width.
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(m_hWnd, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)));
        screen.frame = SceneSize{frame.right - frame.left, frame.bottom - frame.top};
        const FacePickerLayout layout = LayOutFacePicker(measures, screen);
        SetWindowPos(m_hWnd, nullptr, layout.window.nLeft, layout.window.nTop, layout.window.nWidth,
                     layout.window.nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        for (const auto& [part, id] : kPartControls) {
            // Parts are relative to the dialog's client area, while the window's own rectangle
            // above is in screen coordinates.
            const SceneRect& r = layout.Part(part);
            MoveWindow(GetDlgItem(m_hWnd, id), r.nLeft, r.nTop, r.nWidth, r.nHeight, TRUE);
        }
        // The arrows at the number's right edge again.
        SendDlgItemMessageW(m_hWnd, IDC_PICKERSIZEARROWS, UDM_SETBUDDY,
                            reinterpret_cast<WPARAM>(GetDlgItem(m_hWnd, IDC_PICKERSIZE)), 0);
    }

    // Adds one entry per picker row in the same order, because SelectedRow, RowHasFile and DrawRow
    // use the list's index as an index into Rows(). A sorted list would break that.
    void FillList() {
        HWND list = GetDlgItem(m_hWnd, IDC_FACELIST);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const FacePickerRow& row : m_picker.Rows()) {
            SendMessageW(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(Widen(row.strFamily).c_str()));
        }
        if (std::optional<std::size_t> start = m_picker.StartRow())
            SendMessageW(list, LB_SETCURSEL, WPARAM(*start), 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the OK button and preview are refreshed by hand,
        // also when no row was selected.
        OnSelection();
    }

    std::optional<std::size_t> SelectedRow() const {
        LRESULT row = SendDlgItemMessageW(m_hWnd, IDC_FACELIST, LB_GETCURSEL, 0, 0);
        if (row == LB_ERR) return std::nullopt;
        return std::size_t(row);
    }

    int Points() const {
        BOOL ok = FALSE;
        UINT points = GetDlgItemInt(m_hWnd, IDC_PICKERSIZE, &ok, FALSE);
        // An empty box, or text that is no number, counts as the start size, so the preview keeps
        // working while the player retypes it.
        return ok ? int(points) : m_picker.StartPoints();
    }

    std::optional<FaceChoice> Choice() const {
        std::optional<std::size_t> row = SelectedRow();
        if (!row) return std::nullopt;
        return m_picker.Choose(*row, Points(),
                               IsDlgButtonChecked(m_hWnd, IDC_PICKERBOLD) == BST_CHECKED);
    }

    void OnSelection() {
        std::optional<FaceChoice> choice = Choice();
        // OK can be pressed only while there is a choice; without one, the preview keeps its last
        // font.
        EnableWindow(GetDlgItem(m_hWnd, IDOK), choice.has_value());
        // The preview as the window will draw its sample with this choice.
        if (choice) {
            CellFont preview = PreviewFontOf(choice->font);
            // The height is passed without a minus sign, so a positive value means a cell height,
            // unlike the other fonts here. A value of 32 becomes 48 at 144 dpi.
            m_previewFont.Reset(CreateFontW(MulDiv(preview.nCellHeight, int(m_nDpi), 96), 0, 0, 0,
                                            preview.nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                            DEFAULT_PITCH | FF_DONTCARE,
                                            InstalledFaceFor(preview.strFamily).c_str()));
            SendDlgItemMessageW(m_hWnd, IDC_PICKERPREVIEW, WM_SETFONT,
                                reinterpret_cast<WPARAM>(m_previewFont.get()), TRUE);
        }
    }

    void OnCommand(int id, int code) {
        if (id == IDC_FACELIST && code == LBN_SELCHANGE) {
            OnSelection();
        } else if (id == IDC_FACELIST && code == LBN_DBLCLK) {
            // Goes through the OK branch, so a double click accepts under the same conditions as
            // the button.
            if (Choice()) OnCommand(IDOK, BN_CLICKED);
        } else if ((id == IDC_PICKERSIZE && code == EN_CHANGE) ||
                   (id == IDC_PICKERBOLD && code == BN_CLICKED)) {
            OnSelection();
        } else if (id == IDC_PICKERFILE && code == BN_CLICKED) {
            OnUseFontFile();
        } else if (id == IDOK && code == BN_CLICKED && FocusedButton() != 0) {
            // Enter on a focused button presses that button, whichever the default is.
            OnCommand(FocusedButton(), BN_CLICKED);
        } else if (id == IDOK && code == BN_CLICKED) {
            // Read afresh from the controls at this moment; without a choice the dialog stays
            // open.
            m_chosen = Choice();
            if (m_chosen) EndDialog(m_hWnd, IDOK);
        } else if (id == IDCANCEL) {
            // Esc arrives here too, as the dialog manager turns it into IDCANCEL.
            EndDialog(m_hWnd, IDCANCEL);
        }
    }

    // The push button other than OK that has the focus; 0 for none.
    int FocusedButton() const {
        HWND focus = GetFocus();
        if (focus == nullptr || GetParent(focus) != m_hWnd) return 0;
        const int id = GetDlgCtrlID(focus);
        // OK itself gives 0, so when OnCommand passes the press on to the focused button, it can't
        // come back to that same branch.
        return id == IDC_PICKERFILE || id == IDCANCEL ? id : 0;
    }

    void OnUseFontFile() {
        // Zeroed because the file dialog reads this buffer as the name to start with.
        wchar_t path[4096] = {};
        std::wstring filter = Text(FACE_PICKER_FILE_FILTER);
        // "name (patterns)", then the patterns, each ended by a null, and a null to end the list.
        static const wchar_t kPatterns[] = L" (*.ttf;*.otf;*.ttc)\0*.ttf;*.otf;*.ttc\0";
        // The count takes in the nulls inside the literal and its closing one; appending by
        // pointer alone would stop at the first null and lose the patterns.
        filter.append(kPatterns, std::size(kPatterns));
        OPENFILENAMEW request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = m_hWnd;
        request.lpstrFilter = filter.c_str();
        request.lpstrFile = path;
        request.nMaxFile = DWORD(std::size(path));
        std::wstring title = Text(FACE_PICKER_FILE_TITLE);
        request.lpstrTitle = title.c_str();
        request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        if (!GetOpenFileNameW(&request)) return;
        Status added = m_picker.AddFontFile(Narrow(path));
        if (!added.ok()) {
            MessageBoxW(m_hWnd, Text(added.message()).c_str(), Text(FACE_PICKER_TITLE).c_str(),
                        MB_OK | MB_ICONWARNING);
            return;
        }
        // The rows are read again and the selection is set from the picker's StartRow, not from
        // the row selected before.
        FillList();
    }

    void DrawRow(const DRAWITEMSTRUCT& item) {
        // An empty list that gets the focus asks for item -1, which as an unsigned number lies
        // beyond the last row.
        if (item.itemID >= m_picker.Rows().size()) return;
        const FacePickerRow& row = m_picker.Rows()[item.itemID];
        HDC dc = item.hDC;
        // A row that can't be chosen never shows the highlight, even when the list has it
        // selected.
        const bool selected = (item.itemState & ODS_SELECTED) && row.bSelectable;
        FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetBkMode(dc, TRANSPARENT);
        const COLORREF text = !row.bSelectable ? GetSysColor(COLOR_GRAYTEXT)
                              : selected       ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                               : GetSysColor(COLOR_WINDOWTEXT);
        SetTextColor(dc, text);
        RECT rect = item.rcItem;
        rect.left += Scaled(kRowPadding);
        rect.top += Scaled(kRowPadding) / 2;
        if (row.bHeading) {
            SelectedObject font(dc, m_noteFont.get());
            std::wstring heading = Text(row.strNote);
            DrawTextW(dc, heading.c_str(), int(heading.size()), &rect,
                      DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
            return;
        }
        // The family, then the sample drawn in the face itself (greyed when set apart).
        std::wstring family = Widen(row.strFamily);
        // Made for each drawing and freed on return. A row that can't be chosen uses the dialog
        // face instead of its own.
        UniqueFont sample(CreateFontW(
            -Scaled(kSamplePixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
            row.bSelectable ? family.c_str() : L"MS Shell Dlg 2"));
        std::wstring line = Widen(FacePickerRowLine(row));
        {
            SelectedObject font(dc, sample.get());
            DrawTextW(dc, line.c_str(), int(line.size()), &rect,
                      DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
        // At 96 dpi the sample starts 3 pixels down and the note 22 + 3 below that, at 28. One
        // line of note ends near 42 of 48, a second near 56 of 62.
        rect.top += Scaled(kSamplePixels + kRowPadding / 2);
        std::wstring note = Widen(FacePickerRowNote(row));
        // Without DT_SINGLELINE, a line break in the note is drawn as one.
        SelectedObject font(dc, m_noteFont.get());
        DrawTextW(dc, note.c_str(), int(note.size()), &rect,
                  DT_LEFT | DT_TOP | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    // Belongs to the caller and is changed here when a font file is added.
    CFacePicker& m_picker;
    HWND m_hWnd = nullptr;
    UINT m_nDpi = USER_DEFAULT_SCREEN_DPI;
    UniqueFont m_noteFont;
    UniqueFont m_previewFont;
};

}  // namespace

// DialogBoxParamW returns only after the dialog has ended, so the object can live on the stack. A
// dialog that could not be created gives nothing, like a cancel. Font files added before a cancel
// were still handed to the caller's picker.
std::optional<FaceChoice> PickFaceWin32(HWND owner, CFacePicker& picker) {
    CFacePickerWin32 dialog(picker);
    INT_PTR result =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FACEPICKER), owner,
                        &CFacePickerWin32::Proc, reinterpret_cast<LPARAM>(&dialog));
    if (result != IDOK) return std::nullopt;
    return dialog.m_chosen;
}
