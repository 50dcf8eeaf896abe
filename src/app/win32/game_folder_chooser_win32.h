// The system's folder chooser.
#pragma once

#include <optional>
#include <string>

#include "app/win32/win32_api.h"

// Titled `title` (localized here), opening at `start`; nothing on cancel.
std::optional<std::string> ChooseFolderWin32(HWND owner, const std::string& title,
                                             const std::string& start);
