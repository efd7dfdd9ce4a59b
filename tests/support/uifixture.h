// What the suites of the game's own screens share beyond the headless
// display (guifixture.h): the screen manager, the dialogs, the countdowns
// and the sound module put back as at program start.
#pragma once

#include "tests/support/guifixture.h"

// The screen manager (ScreensTestReset: table, state, services, accessors,
// the dialog stack and the tooltip database), the dialogs (stack, services,
// idle pass), both countdowns (TimeLimitTestReset) and the sound module,
// in that order. Call it at a test's set-up and teardown.
void UiTestResetModules(void);

// The sound module alone, through its own functions: music off, mood 0, no
// effect and no fade asked for, the battle loops not paused.
void UiTestResetSound(void);
