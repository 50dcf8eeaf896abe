// Painting of the main window from its model into a picture of the client
// area first (so that nothing flickers), and the progress ticker that
// drives it. Painting only reads the model.
#include <cmath>

#include "app/model/dialog_template.h"
#include "app/win32/typekiln_win32_dlg.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

constexpr int kBackgroundWidth = 1024;
constexpr int kBackgroundHeight = 576;
// No text is clipped: a rectangle's bottom plays no part.
constexpr int kUnboundedHeight = 4096;
constexpr int kNoteGap = 6;
constexpr UINT_PTR kTickerTimer = 1;
constexpr COLORREF kNoteColour = RGB(220, 220, 220);
constexpr COLORREF kWaitColour = RGB(255, 224, 128);

RECT TextRect(int left, int top, int right = TEXT_RIGHT_EDGE) {
    return RECT{left, top, right, top + kUnboundedHeight};
}

COLORREF ToColorRef(Rgb colour) {
    return RGB(colour.r, colour.g, colour.b);
}

// Draws `text` in the player's script; returns the bottom of what was drawn.
int DrawWindowText(HDC dc, const std::string& text, RECT rect, UINT format) {
    std::wstring wide = Widen(Localize(text));
    RECT measured = rect;
    DrawTextW(dc, wide.c_str(), -1, &measured, format | DT_CALCRECT);
    DrawTextW(dc, wide.c_str(), -1, &rect, format);
    return measured.bottom;
}

}  // namespace

void CTypekilnDlg::OnPaint() {
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(m_hWnd, &paint);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    MemoryDc buffer(screen);
    UniqueBitmap picture(CreateCompatibleBitmap(screen, client.right, client.bottom));
    if (buffer.get() != nullptr && picture) {
        {
            SelectedObject target(buffer.get(), picture.get());
            PaintScene(buffer.get());
            BitBlt(screen, 0, 0, client.right, client.bottom, buffer.get(), 0, 0, SRCCOPY);
        }
    }
    EndPaint(m_hWnd, &paint);
}

void CTypekilnDlg::PaintScene(HDC dc) {
    const double scale = Scale();
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (m_background) {
        MemoryDc source(dc);
        SelectedObject picture(source.get(), m_background.get());
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, int(std::lround(kBackgroundWidth * scale)),
                   int(std::lround(kBackgroundHeight * scale)), source.get(), 0, 0,
                   kBackgroundWidth, kBackgroundHeight, SRCCOPY);
    }

    // Everything else is laid out in design pixels; a scaled window gets it
    // scaled as one.
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM transform{float(scale), 0.0f, 0.0f, float(scale), 0.0f, 0.0f};
    SetWorldTransform(dc, &transform);
    {
        // The picture's outline, in the default one-pixel black pen.
        SelectedObject pen(dc, GetStockObject(BLACK_PEN));
        SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 0, 0, kBackgroundWidth, kBackgroundHeight);
    }
    SetBkMode(dc, TRANSPARENT);

    int sampleBottom = 0;
    {
        HFONT sample =
            m_model.FontChosen() && m_sampleFont ? m_sampleFont.get() : m_defaultFont.get();
        SelectedObject font(dc, sample);
        SetTextColor(dc, RGB(255, 255, 255));
        sampleBottom = DrawWindowText(dc, SAMPLE_TEXT, TextRect(SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP),
                                      DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOCLIP);
    }
    {
        SelectedObject font(dc, m_noteFont.get());
        SetTextColor(dc, kNoteColour);
        const std::string& coverage = m_model.CoverageNote();
        if (!coverage.empty()) {
            DrawWindowText(dc, coverage, TextRect(SAMPLE_TEXT_LEFT, sampleBottom + kNoteGap),
                           DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOCLIP);
        }
        // What the game folder holds, under the button column.
        DrawWindowText(dc, m_model.FolderStateLine(),
                       TextRect(STATE_LINE_LEFT, STATE_LINE_TOP, STATE_LINE_RIGHT),
                       DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOCLIP);
    }

    ProgressView progress = m_model.Progress();
    SelectedObject font(dc, m_defaultFont.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int lineHeight = metrics.tmHeight;
    if (progress.bShown) {
        SetTextColor(dc, ToColorRef(progress.colour));
        DrawWindowText(dc, progress.strLine, TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP),
                       DT_LEFT | DT_TOP | DT_NOCLIP);
        if (!progress.strStep.empty()) {
            SetTextColor(dc, kNoteColour);
            DrawWindowText(dc, progress.strStep,
                           TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight),
                           DT_LEFT | DT_TOP | DT_NOCLIP);
        }
        SetTextColor(dc, ToColorRef(QUIP_COLOUR));
        for (const ProgressView::Quip& quip : progress.quips)
            DrawWindowText(dc, quip.strText, TextRect(quip.nX, quip.nY),
                           DT_LEFT | DT_TOP | DT_NOCLIP);
    }
    if (!progress.strWaitNote.empty()) {
        SetTextColor(dc, kWaitColour);
        DrawWindowText(dc, progress.strWaitNote,
                       TextRect(PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight),
                       DT_LEFT | DT_TOP | DT_NOCLIP);
    }
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
}

void CTypekilnDlg::RepaintNow() {
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void CTypekilnDlg::StartProgressTicker() {
    // The run flag is looked at before the first pause: a ticker started
    // without it never ticks.
    if (!m_model.TickerRunning()) return;
    SetTimer(m_hWnd, kTickerTimer, TICK_INTERVAL_MS, nullptr);
}

void CTypekilnDlg::OnProgressTick() {
    if (!m_model.OnTick()) {
        KillTimer(m_hWnd, kTickerTimer);
        return;
    }
    RepaintNow();
}
