// The scene drawn with GDI into a picture of the client area first (so that
// nothing flickers): texts measured with the window's fonts, then drawn item
// by item. Painting only reads.
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/win32/typekiln_win32_dlg.h"
#include "app/win32/ui_face.h"
#include "platform/win32/wide.h"

namespace {

// DT_NOPREFIX keeps an ampersand in a text as a plain character instead of an underline mark.
// DT_NOCLIP lets a text run past its rectangle, so only the left and top of that rectangle matter
// when drawing.
constexpr UINT kOneLine = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_NOCLIP;
constexpr UINT kWrapped = kOneLine | DT_WORDBREAK;

RECT ToRect(const SceneRect& r) {
    return RECT{r.nLeft, r.nTop, r.Right(), r.Bottom()};
}

// The picture's pixels as a bottom-up-free DIB wants them: BGR rows padded to four bytes.
void DrawPicture(HDC dc, const LinePicture& picture, const SceneRect& at, double scale) {
    // Rounds the row up to a multiple of four bytes, as GDI reads it: a picture 5 pixels wide
    // needs 15 bytes, and (15 + 3) / 4 * 4 gives 16. The source rows in picture.rgb have no such
    // padding, so the two offsets below are computed differently.
    const std::size_t stride = (std::size_t(picture.nWidth) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bgr(stride * picture.nHeight);
    for (std::uint32_t y = 0; y < picture.nHeight; ++y) {
        for (std::uint32_t x = 0; x < picture.nWidth; ++x) {
            const std::uint8_t* from = &picture.rgb[(std::size_t(y) * picture.nWidth + x) * 3];
            std::uint8_t* to = &bgr[y * stride + x * 3];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = LONG(picture.nWidth);
    info.bmiHeader.biHeight = -LONG(picture.nHeight);  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // HALFTONE averages source pixels, which keeps thin strokes visible when the cells are shrunk.
    // At exactly 1.0 nothing needs blending, and COLORONCOLOR leaves the colours as they are.
    SetStretchBltMode(dc, scale == 1.0 ? COLORONCOLOR : HALFTONE);
    // The game's own cells, pixel for pixel at the designed size.
    StretchDIBits(dc, int(std::lround(at.nLeft * scale)), int(std::lround(at.nTop * scale)),
                  int(std::lround(at.nWidth * scale)), int(std::lround(at.nHeight * scale)), 0, 0,
                  int(picture.nWidth), int(picture.nHeight), bgr.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

}  // namespace

void CTypekilnDlg::MakeSampleFont(const CellFont& font) {
    // Scene() calls this for each paint, so the font is created again only when the description
    // differs or no font is held, for example after a failed creation.
    if (font == m_sampleCell && m_sampleFont) return;
    m_sampleCell = font;
    // A positive height asks GDI for the height of the whole cell. A negative one would mean the
    // character height without internal leading and give larger letters.
    m_sampleFont.Reset(CreateFontW(font.nCellHeight, 0, 0, 0, font.nWeight, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                   InstalledFaceFor(font.strFamily).c_str()));
}

// The handles stay owned by the members. A sample font that could not be created falls back to the
// default font, so the sample is still measured and drawn.
HFONT CTypekilnDlg::SceneFontHandle(SceneFont font) {
    switch (font) {
        case SceneFont::kSample:
            return m_sampleFont ? m_sampleFont.get() : m_defaultFont.get();
        case SceneFont::kNote:
            return m_noteFont.get();
        default:
            return m_defaultFont.get();
    }
}

WindowScene CTypekilnDlg::Scene(HDC dc) {
    // Must come before the scene is built, because the measuring callback below picks its font
    // through SceneFontHandle().
    MakeSampleFont(m_controller.Model().SampleFont());
    return m_controller.Scene([this, dc](SceneFont font, const std::string& text, int wrapWidth) {
        SelectedObject selected(dc, SceneFontHandle(font));
        std::wstring wide = Widen(text);
        // DT_CALCRECT draws nothing and fits the rectangle to the text. A wrapWidth of zero or
        // less means no wrapping; the width then starts at 1 << 14 = 16384 and is reduced to that
        // of the text.
        RECT measured{0, 0, wrapWidth > 0 ? wrapWidth : 1 << 14, 0};
        DrawTextW(dc, wide.c_str(), int(wide.size()), &measured,
                  (wrapWidth > 0 ? kWrapped : kOneLine) | DT_CALCRECT);
        return SceneSize{int(measured.right - measured.left), int(measured.bottom - measured.top)};
    });
}

void CTypekilnDlg::OnPaint() {
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(m_hWnd, &paint);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    MemoryDc buffer(screen);
    // Made compatible with the screen and not with the buffer: a new memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap matching that would lose the colours.
    UniqueBitmap picture(CreateCompatibleBitmap(screen, client.right, client.bottom));
    // If either could not be created, nothing is drawn, but EndPaint below must still run to match
    // BeginPaint.
    if (buffer.get() != nullptr && picture) {
        SelectedObject target(buffer.get(), picture.get());
        FillRect(buffer.get(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The scene is measured before PaintScene() sets its transform, so text sizes come out in
        // design pixels whatever the scale.
        PaintScene(buffer.get(), Scene(buffer.get()));
        BitBlt(screen, 0, 0, client.right, client.bottom, buffer.get(), 0, 0, SRCCOPY);
    }
    EndPaint(m_hWnd, &paint);
}

void CTypekilnDlg::PaintScene(HDC dc, const WindowScene& scene) {
    const double scale = m_dScale;
    // The pictures first, scaled by stretching; everything else is laid out
    // in design pixels and scaled as one by the world transform.
    for (const SceneItem& item : scene.items) {
        if (item.kind == SceneItem::Kind::kBackground && m_background) {
            MemoryDc source(dc);
            SelectedObject bitmap(source.get(), m_background.get());
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchBlt(dc, 0, 0, int(std::lround(item.rect.nWidth * scale)),
                       int(std::lround(item.rect.nHeight * scale)), source.get(), 0, 0,
                       item.rect.nWidth, item.rect.nHeight, SRCCOPY);
        } else if (item.kind == SceneItem::Kind::kPicture) {
            DrawPicture(dc, scene.picture, item.rect, scale);
        }
    }
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM transform{float(scale), 0.0f, 0.0f, float(scale), 0.0f, 0.0f};
    SetWorldTransform(dc, &transform);
    SetBkMode(dc, TRANSPARENT);
    for (const SceneItem& item : scene.items) {
        if (item.kind == SceneItem::Kind::kBackground) {
            // The picture's outline, in the default one-pixel black pen.
            SelectedObject pen(dc, GetStockObject(BLACK_PEN));
            SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, item.rect.nLeft, item.rect.nTop, item.rect.Right(), item.rect.Bottom());
        } else if (item.kind == SceneItem::Kind::kFocus) {
            UniquePen pen(CreatePen(PS_SOLID, 1, RGB(item.colour.r, item.colour.g, item.colour.b)));
            SelectedObject selectedPen(dc, pen.get());
            SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, item.rect.nLeft, item.rect.nTop, item.rect.Right(), item.rect.Bottom());
        } else if (item.kind == SceneItem::Kind::kText) {
            SelectedObject font(dc, SceneFontHandle(item.font));
            SetTextColor(dc, RGB(item.colour.r, item.colour.g, item.colour.b));
            std::wstring text = Widen(item.strText);
            RECT rect = ToRect(item.rect);
            DrawTextW(dc, text.c_str(), int(text.size()), &rect, kOneLine);
        }
    }
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
}
