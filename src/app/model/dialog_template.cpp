/*
 * Maps dialog units to pixels, rounding each edge of a rectangle on its own and taking sizes as
 * differences.
 */
#include "app/model/dialog_template.h"

namespace {

// a * b / c rounded half away from zero, for the non-negative values here.
int MulDiv(int a, int b, int c) {
    return (a * b * 2 + c) / (c * 2);
}

}  // namespace

int DialogUnitsToPixelsX(int dlu) {
    return MulDiv(dlu, 6, 4);
}

int DialogUnitsToPixelsY(int dlu) {
    return MulDiv(dlu, 13, 8);
}

DialogPixelRect DialogRectToPixels(int left, int top, int width, int height) {
    int x0 = DialogUnitsToPixelsX(left);
    int y0 = DialogUnitsToPixelsY(top);
    // The button at top 148, height 30 runs from 241 to 289, so 48 pixels, where 30 units alone
    // give 49.
    int x1 = DialogUnitsToPixelsX(left + width);
    int y1 = DialogUnitsToPixelsY(top + height);
    return DialogPixelRect{x0, y0, x1 - x0, y1 - y0};
}

int MainWindowPixelWidth() {
    return DialogUnitsToPixelsX(MAIN_WIDTH_DLU);
}

int MainWindowPixelHeight() {
    return DialogUnitsToPixelsY(MAIN_HEIGHT_DLU);
}
