// The main window's template, shared by every toolkit that draws the window:
// its ids, size, title and buttons in dialog units, and their mapping to
// pixels at the classic shell font's base units (x * 6 / 4, y * 13 / 8,
// rounded to nearest as the platform's MulDiv does).
#pragma once

#include <array>

constexpr int IDD_MAIN = 102;
constexpr int IDI_MAIN = 128;
constexpr int IDC_CHOOSEFONT = 1000;
constexpr int IDC_SAVEFONT = 1001;
constexpr int IDC_FORUM = 1002;
constexpr int IDC_RESTOREFONT = 1003;

constexpr int MAIN_WIDTH_DLU = 682;
constexpr int MAIN_HEIGHT_DLU = 353;

constexpr const char* MAIN_WINDOW_TITLE =
    "Tarrow繁体中文版 Wrenfold字体生成工具 v1.0         注意：仅对繁中版本有效";

struct ButtonTemplate {
    int nId;
    const char* pszName;
    const char* pszCaption;
    int nLeft, nTop, nWidth, nHeight;  // dialog units
};

// In the template's order, which is also the tab order. The restore button
// continues the column below the save button at the same spacing.
constexpr std::array<ButtonTemplate, 4> MAIN_BUTTONS = {{
    {IDC_CHOOSEFONT, "IDC_CHOOSEFONT", "选择字体", 563, 85, 100, 30},
    {IDC_SAVEFONT, "IDC_SAVEFONT", "保存字体", 563, 148, 100, 30},
    {IDC_FORUM, "IDC_FORUM", "WrenfoldTarrow讨论专区", 563, 20, 100, 30},
    {IDC_RESTOREFONT, "IDC_RESTOREFONT", "还原字体", 563, 211, 100, 30},
}};

// The line that says what the game folder holds: under the button column,
// clear of the sample text (in window pixels).
constexpr int STATE_LINE_LEFT = 700;
constexpr int STATE_LINE_TOP = 400;
constexpr int STATE_LINE_RIGHT = 1010;

struct DialogPixelRect {
    int nLeft, nTop, nWidth, nHeight;
    bool operator==(const DialogPixelRect&) const = default;
};

int DialogUnitsToPixelsX(int dlu);
int DialogUnitsToPixelsY(int dlu);
// A rectangle in dialog units mapped edge by edge, as the platform maps a template.
DialogPixelRect DialogRectToPixels(int left, int top, int width, int height);
// The client area's size in pixels.
int MainWindowPixelWidth();
int MainWindowPixelHeight();
