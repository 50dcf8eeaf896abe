// The settings store on Windows: string values under
// HKEY_CURRENT_USER\Software\Typekiln\Typekiln, where earlier versions kept
// the game folder.
#pragma once

#include "app/model/settings_store.h"

CSettingsStore& SystemSettingsStore();
