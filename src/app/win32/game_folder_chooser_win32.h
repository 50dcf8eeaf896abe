// The system's folder chooser, and values kept for the player between runs
// in the user's part of the registry.
#pragma once

#include <optional>
#include <string>

#include "app/win32/win32_api.h"

// Titled `title` (localized here), opening at `start`; nothing on cancel.
std::optional<std::string> ChooseFolderWin32(HWND owner, const std::string& title,
                                             const std::string& start);

std::string RecallSettingWin32(const std::string& key);
void RememberSettingWin32(const std::string& key, const std::string& value);
