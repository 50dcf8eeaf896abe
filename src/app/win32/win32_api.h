// <windows.h> for the window's code. The core names a few glyph formats as
// the platform does (GGO_BITMAP, GGO_GRAY2_BITMAP) as constants of its own:
// they are declared before the system's macros of the same names and value
// take over.
#pragma once

// clang-format off
#include "font/drawing/sheet_geometry.h"
#include <windows.h>
// clang-format on

// The window model's CWindowModel::ChooseFont is a method, not the system's
// A/W macro; the window calls ChooseFontW by its own name.
#undef ChooseFont
