// One demo game (WriteDemoGame, little-endian) for the whole test program,
// made the first time it is asked for, and copied for each test that
// changes a game folder.
#pragma once

#include "common/temp_dir.h"

const TempDir& SampleGame();

// A copy of SampleGame() in `to`, over what is there.
void CopySample(const TempDir& to);
