// The font choice: the system's font chooser, outline faces only, opening at
// the default face (through the alias table) and 24 points with the last
// choice's style.
#include "app/win32/typekiln_win32_dlg.h"
// After <windows.h>, which the window's header brings.
#include <commdlg.h>

#include <algorithm>

#include "app/win32/ui_face.h"
#include "platform/win32/wide.h"

namespace {

// Clears the whole field first so that no tail of a longer earlier name remains, then copies at
// most 31 characters to keep the terminator.
void SetFaceName(LOGFONTW& font, const std::wstring& face) {
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
}

}  // namespace

void CTypekilnDlg::OnChooseFont() {
    FontDescription start = m_model.ChooserStart();
    SetFaceName(m_logFont, InstalledFaceFor(start.strFamily));
    {
        MemoryDc screen;
        // A negative height asks for the character height without internal leading: 24 points at
        // 96 dots per inch give -32.
        m_logFont.lfHeight =
            -MulDiv(start.nSizeTenths / 10, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    }
    CHOOSEFONTW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = m_hWnd;
    request.lpLogFont = &m_logFont;
    request.Flags =
        CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY | CF_NOSCRIPTSEL | CF_NOVERTFONTS;
    // Cancelling, or a chooser that fails, leaves the model's choice as it was.
    if (ChooseFontW(&request) != TRUE) return;
    // iPointSize is already in tenths of a point, the unit FontDescription uses.
    TakeChoice(FontDescription{Narrow(m_logFont.lfFaceName), request.iPointSize,
                               int(m_logFont.lfWeight), m_logFont.lfItalic != 0});
}

// Takes a family without showing the chooser, at the starting size and normal weight, and then
// follows the same path as a chosen font.
void CTypekilnDlg::ApplyFontChoice(const std::string& family) {
    FontDescription chosen;
    chosen.strFamily = Narrow(InstalledFaceFor(family));
    chosen.nSizeTenths = DIALOG_START_POINTS * 10;
    chosen.nWeight = FW_NORMAL;
    TakeChoice(chosen);
}

// The model must take the choice first, because the sample font is made from what the model then
// reports. The wait cursor covers only that call.
void CTypekilnDlg::TakeChoice(const FontDescription& chosen) {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    m_model.ChooseFont(chosen);
    SetCursor(previous);
    MakeSampleFont();
    SyncFitControls();
    StartFitMeasurement();
    RepaintNow();
}

// Asks the model for the preview's cell and resolves its family through the alias lookup again, so
// GDI gets an installed name where one is found.
void CTypekilnDlg::MakeSampleFont() {
    CellFont preview = m_model.SampleFont();
    m_sampleFont.Reset(CreateFontW(preview.nCellHeight, 0, 0, 0, preview.nWeight, FALSE, FALSE,
                                   FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                   InstalledFaceFor(preview.strFamily).c_str()));
}
