// The explore task: one scout sent towards the nearest unexplored system or
// stellar object it can reach, wandering between known systems when none is
// in range. Every empire agent keeps one, and so does a minor race of the
// explorer habit.
//
// Main thread only.
#pragma once

#include <cstdint>

struct AIAgent_t;
struct AITask_t;

struct AITask_t *AIExploreTaskCreate(struct AIAgent_t *agent);
// The ship role a task resource index stands for: 1-6 roles 0-5, 7 role 9,
// else -1.
int32_t AIResourceTypeToRole(int32_t resourceIndex);
// The type's methods and after-load step (AITaskInstallTypes).
void AIExploreInstallType(void);
