// The settings store on Linux: QSettings under "Typekiln/Typekiln"
// (~/.config/Typekiln/Typekiln.conf), where earlier versions kept the game
// folder.
#pragma once

#include "app/model/settings_store.h"

CSettingsStore& SystemSettingsStore();
