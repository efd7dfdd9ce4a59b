// For tests only: a save interrupted at one of its steps (LOADSAVE_STEP_...).
// The game itself never calls it.
#pragma once

#include <cstdint>

// Every later save stops, as if the program ended, just before
// the step (0: never).
void LoadSaveStopWriteAt(int32_t step);
