// The military strength evaluation: the table of 125 x 125 ship-class
// matchups ("combat.bin", read at start-up) and the estimates of fleets and
// troops against a star system that the AI and the battles use.
//
// For now the table file is held whole when the resource archive has it;
// the estimates come later. While the archive has no such member nothing is
// loaded.
//
// Main thread only.
#pragma once

#include <cstdint>

#define MILEVAL_FILE "combat.bin"

// Loads "combat.bin" (once; a second call keeps the first). Returns 10.
int32_t MilEvalLoad(void);
// Releases the table; nothing when it is not loaded.
void MilEvalFree(void);
// 1 while the table is held.
int32_t MilEvalIsLoaded(void);
