// Where a window goes on its screen, and how large it may be there: the
// rules both toolkits follow for the main window and the face picker.
// Rectangles are in the toolkit's pixels.
#pragma once

#include "app/model/window_scene.h"

// A window of `outer` (frame included) centred in the free area `area`,
// never with its title bar above or left of it.
SceneRect CentredInArea(SceneSize outer, const SceneRect& area);

// The scale at which a window whose client area is `designed` at scale 1
// fits `room` (the free area less the frame): `wanted` (the display's scale
// for a toolkit that scales nothing itself, else 1) when it fits, less when
// it does not; a screen too small for any sensible size still gets a
// window, at a tenth.
double ScaleToFit(double wanted, SceneSize designed, SceneSize room);

// The range of a fitting control's number (the face size, the baseline
// offset) for the game's cells, as the command line takes it.
struct NumberRange {
    int nLow = 0, nHigh = 0;
};
NumberRange FitNumberRange(int controlId);
