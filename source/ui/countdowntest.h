// For tests only: the countdowns' private state put back as at program
// start. The game itself never calls it.
#pragma once

// Both countdowns off (timers cancelled, text boxes forgotten, every field
// zero) and the default game.
void TimeLimitTestReset(void);
