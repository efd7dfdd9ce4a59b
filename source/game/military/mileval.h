// The military strength evaluation: the table of 125 x 125 ship-class
// matchups ("combat.bin", read at start-up) and the estimates of fleets and
// troops against a star system that the AI and the battles use.
//
// The raid and interception values of a task force, which its missions
// start from, are built. For now the table file is held whole when the
// resource archive has it; the estimates come later. While the archive has
// no such member nothing is loaded.
//
// Main thread only.
#pragma once

#include <cstdint>

struct TaskForce_t;

#define MILEVAL_FILE "combat.bin"

// Loads "combat.bin" (once; a second call keeps the first). Returns 10.
int32_t MilEvalLoad(void);
// Releases the table; nothing when it is not loaded.
void MilEvalFree(void);
// 1 while the table is held.
int32_t MilEvalIsLoaded(void);

// The interception value: 20, plus per ship (its experience level + 1) x 5,
// 20, 3, 2 or 1 for a class of role 0, 1, 2, 3 or 4 (other roles add nothing).
int32_t MilitaryInterceptValue(const TaskForce_t *taskForce);
// The raid chance in per cent: 40 for an owner that is not an empire 0-4;
// else 5 x the ship count + the empire's raid base (10, 5, 30, 20, 15 for
// empires 0 to 4) + 10 x the experience level of every ship of role 1.
int32_t MilitaryRaidValue(const TaskForce_t *taskForce);
