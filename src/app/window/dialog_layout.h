// The main window's template: its size, title and three buttons, in dialog
// units, and their mapping to pixels at the classic shell font's base units
// (x * 6 / 4, y * 13 / 8, rounded to nearest as the platform's MulDiv does).
#pragma once

#include <QRect>
#include <array>

class QDialog;
class QPushButton;

constexpr int IDD_MAIN = 102;
constexpr int IDI_MAIN = 128;
constexpr int IDC_CHOOSEFONT = 1000;
constexpr int IDC_SAVEFONT = 1001;
constexpr int IDC_FORUM = 1002;

constexpr int MAIN_WIDTH_DLU = 682;
constexpr int MAIN_HEIGHT_DLU = 353;

constexpr const char* MAIN_WINDOW_TITLE =
    "Tarrow繁体中文版 Wrenfold字体生成工具 v1.0         注意：仅对繁中版本有效";

// Where the background picture and the icon are embedded.
constexpr const char* BACKGROUND_RESOURCE = ":/typekiln/background.png";
constexpr const char* ICON_RESOURCE = ":/typekiln/icon.png";

// The property that carries a control's numeric id (its object name is the
// id's symbol, "IDC_...").
constexpr const char* CONTROL_ID_PROPERTY = "controlId";

struct ButtonTemplate {
    int nId;
    const char* pszName;
    const char* pszCaption;
    int nLeft, nTop, nWidth, nHeight;  // dialog units
};

// In the template's order, which is also the tab order.
constexpr std::array<ButtonTemplate, 3> MAIN_BUTTONS = {{
    {IDC_CHOOSEFONT, "IDC_CHOOSEFONT", "选择字体", 563, 85, 100, 30},
    {IDC_SAVEFONT, "IDC_SAVEFONT", "保存字体", 563, 148, 100, 30},
    {IDC_FORUM, "IDC_FORUM", "WrenfoldTarrow讨论专区", 563, 20, 100, 30},
}};

int DialogUnitsToPixelsX(int dlu);
int DialogUnitsToPixelsY(int dlu);
// A rectangle in dialog units mapped edge by edge, as the platform maps a template.
QRect DialogRectToPixels(int left, int top, int width, int height);
QSize MainWindowPixelSize();

// Gives `dialog` its fixed size, title and buttons (ids as properties, tab
// order as in the template); the buttons are returned in template order.
std::array<QPushButton*, 3> LayOutMainWindow(QDialog& dialog);
