// The patrol task's answers the allocation asks for.
//
// Main thread only.
#pragma once

#include <cstdint>

struct AITask_t;

// 1 when the patrol has an intruder in its area. The patrol task comes with
// the military tasks; until then no patrol has one.
int32_t AIPatrolIsEngaged(struct AITask_t *task);
