// Painting of the main window from its model into a picture of the client
// area first (so that nothing flickers), and the progress ticker that
// drives it. Painting only reads the model.
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/win32/typekiln_win32_dlg.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

constexpr int kBackgroundWidth = 1024;
constexpr int kBackgroundHeight = 576;
// No text is clipped: a rectangle's bottom plays no part.
constexpr int kUnboundedHeight = 4096;
constexpr int kNoteGap = 6;
// As the fitting controls are placed (win32_dlg_fit_controls.cpp).
constexpr int kNumberBoxWidth = 70;
constexpr int kCheckBoxSide = 18;
constexpr UINT_PTR kTickerTimer = 1;
constexpr COLORREF kNoteColour = RGB(220, 220, 220);
constexpr COLORREF kWaitColour = RGB(255, 224, 128);

RECT TextRect(int left, int top, int right = TEXT_RIGHT_EDGE) {
    return RECT{left, top, right, top + kUnboundedHeight};
}

COLORREF ToColorRef(Rgb colour) {
    return RGB(colour.r, colour.g, colour.b);
}

constexpr UINT kNoteFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

// `text` wrapped within `rect`, cut short with an ellipsis as little as
// needed for it to stay inside.
std::wstring FitIntoRect(HDC dc, const RECT& rect, const std::wstring& text) {
    auto fits = [&](const std::wstring& t) {
        RECT measured = rect;
        DrawTextW(dc, t.c_str(), int(t.size()), &measured, kNoteFormat | DT_CALCRECT);
        return measured.bottom <= rect.bottom && measured.right <= rect.right;
    };
    if (fits(text)) return text;
    std::size_t good = 0, tooLong = text.size();
    while (tooLong - good > 1) {
        std::size_t middle = (good + tooLong) / 2;
        if (fits(text.substr(0, middle) + L"\u2026")) {
            good = middle;
        } else {
            tooLong = middle;
        }
    }
    return text.substr(0, good) + L"\u2026";
}

// A note in its own rectangle, in the player's script.
void DrawNote(HDC dc, const std::string& text, RECT rect) {
    std::wstring shown = FitIntoRect(dc, rect, Widen(Localize(text)));
    DrawTextW(dc, shown.c_str(), int(shown.size()), &rect, kNoteFormat);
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

    const LinePicture& sample = m_model.SamplePicture();
    const std::size_t stride = (std::size_t(sample.nWidth) * 3 + 3) / 4 * 4;
    if (sample.nWidth > 0 && sample.rgb.size() >= std::size_t(sample.nWidth) * sample.nHeight * 3) {
        // The game's own cells, pixel for pixel at the designed size.
        std::vector<std::uint8_t> bgr(stride * sample.nHeight);
        for (std::uint32_t y = 0; y < sample.nHeight; ++y) {
            for (std::uint32_t x = 0; x < sample.nWidth; ++x) {
                const std::uint8_t* from = &sample.rgb[(std::size_t(y) * sample.nWidth + x) * 3];
                std::uint8_t* to = &bgr[y * stride + x * 3];
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = LONG(sample.nWidth);
        info.bmiHeader.biHeight = -LONG(sample.nHeight);  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        SetStretchBltMode(dc, scale == 1.0 ? COLORONCOLOR : HALFTONE);
        StretchDIBits(dc, int(std::lround(SAMPLE_PICTURE_LEFT * scale)),
                      int(std::lround(SAMPLE_PICTURE_TOP * scale)),
                      int(std::lround(sample.nWidth * scale)),
                      int(std::lround(sample.nHeight * scale)), 0, 0, int(sample.nWidth),
                      int(sample.nHeight), bgr.data(), &info, DIB_RGB_COLORS, SRCCOPY);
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

    {
        HFONT sampleFont =
            m_model.FontChosen() && m_sampleFont ? m_sampleFont.get() : m_defaultFont.get();
        SelectedObject font(dc, sampleFont);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawWindowText(dc, SAMPLE_TEXT, TextRect(SAMPLE_TEXT_LEFT, SAMPLE_TEXT_TOP),
                       DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOCLIP);
    }
    {
        SelectedObject font(dc, m_noteFont.get());
        SetTextColor(dc, kNoteColour);
        // The fitting controls' labels, and the numbers' unit after their boxes.
        for (std::size_t row = 0; row < FIT_CONTROLS.size(); ++row) {
            const int top = FIT_ROW_TOP + int(row) * FIT_ROW_PITCH;
            const int id = FIT_CONTROLS[row].nId;
            RECT label{
                id == IDC_AUTOFIT ? FIT_LABEL_LEFT + kCheckBoxSide + kNoteGap : FIT_LABEL_LEFT, top,
                FIT_CONTROL_LEFT + FIT_CONTROL_WIDTH, top + FIT_ROW_HEIGHT};
            DrawWindowText(dc, FIT_CONTROLS[row].pszLabel, label,
                           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
            if (id == IDC_FACESIZE || id == IDC_BASELINEOFFSET) {
                RECT unit{FIT_CONTROL_LEFT + kNumberBoxWidth, top,
                          FIT_CONTROL_LEFT + FIT_CONTROL_WIDTH + kNoteGap, top + FIT_ROW_HEIGHT};
                DrawWindowText(dc, FIT_PIXELS_SUFFIX, unit,
                               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
            }
        }
        if (m_model.FontChosen()) {
            const std::string& note = m_model.AutoFitPending()    ? AUTO_FIT_MEASURING
                                      : m_model.FitNote().empty() ? FIT_MEASURING
                                                                  : m_model.FitNote();
            DrawNote(dc, note,
                     RECT{NOTES_LEFT, FIT_NOTE_TOP, NOTES_RIGHT, FIT_NOTE_TOP + FIT_NOTE_HEIGHT});
        }
        const std::string& coverage = m_model.CoverageNote();
        if (!coverage.empty()) {
            DrawNote(dc, coverage,
                     RECT{NOTES_LEFT, COVERAGE_NOTE_TOP, NOTES_RIGHT, COVERAGE_NOTE_BOTTOM});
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
