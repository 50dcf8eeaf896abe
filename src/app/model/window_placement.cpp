/*
 * Plain arithmetic for placing and scaling a window and bounding its number boxes; the functions
 * keep no state.
 */
#include "app/model/window_placement.h"

#include <algorithm>

#include "app/model/fit_layout.h"
#include "font/drawing/glyph_fit.h"
#include "font/drawing/sheet_geometry.h"

SceneRect CentredInArea(SceneSize outer, const SceneRect& area) {
    // An outer size of 900 in an area of 800 gives -50, raised to 0, so the overhang falls right
    // or below.
    return SceneRect{area.nLeft + std::max(0, (area.nWidth - outer.nWidth) / 2),
                     area.nTop + std::max(0, (area.nHeight - outer.nHeight) / 2), outer.nWidth,
                     outer.nHeight};
}

double ScaleToFit(double wanted, SceneSize designed, SceneSize room) {
    double scale = wanted;
    // A designed side of 0 sets no limit and is never divided by.
    if (designed.nWidth > 0) scale = std::min(scale, double(room.nWidth) / designed.nWidth);
    if (designed.nHeight > 0) scale = std::min(scale, double(room.nHeight) / designed.nHeight);
    return std::max(scale, 0.1);
}

NumberRange FitNumberRange(int controlId) {
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    if (controlId == IDC_FACESIZE) return {MIN_FACE_SIZE, MaxFaceSize(cell)};
    if (controlId == IDC_BASELINEOFFSET) return {-MaxBaselineOffset(cell), MaxBaselineOffset(cell)};
    // Other controls get the default range, 0 to 0.
    return {};
}
