// The system's file chooser for a font pack.
#pragma once

#include <optional>
#include <string>

#include "app/win32/win32_api.h"

// Titled `title` (localized here), showing font packs; nothing on cancel.
std::optional<std::string> ChooseFontPackWin32(HWND owner, const std::string& title);
