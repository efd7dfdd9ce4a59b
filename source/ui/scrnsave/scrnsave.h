// The screen saver: the game's ship models shown one after another in the
// 3D model view.
//
// For now the screen is not built: the model index steps through the list
// of 71 models, and nothing is shown.
//
// Main thread only.
#pragma once

#include <cstdint>

#define SCREENSAVER_MODEL_COUNT 71

// Shows another model: direction 1 steps to the previous model of the list,
// any other value to the next (both wrap around).
void ScreenSaverNextModel(int32_t direction);
// The index of the model shown (0 to SCREENSAVER_MODEL_COUNT - 1).
int32_t ScreenSaverGetModel(void);
