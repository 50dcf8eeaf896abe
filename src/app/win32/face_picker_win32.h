// The face picker (the controller's CFacePicker) as a Win32 dialog of its
// own: the rows in an owner-drawn list, each face writing a line of Chinese
// in itself, the faces set apart greyed with the reason; a size, a bold
// switch, a preview drawn by the window's preview rules, and a button that
// takes a font file.
#pragma once

#include <optional>

#include "app/model/face_picker.h"
#include "app/win32/win32_api.h"

// The picker's list, for whoever drives the dialog from outside.
constexpr int IDC_FACELIST = 1101;

// Runs the picker owned by `owner`; nothing when the player cancels.
std::optional<FaceChoice> PickFaceWin32(HWND owner, CFacePicker& picker);
