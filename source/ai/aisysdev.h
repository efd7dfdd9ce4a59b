// The system-development task's answers the allocation asks for.
//
// Main thread only.
#pragma once

#include <cstdint>

struct AITask_t;

// 1 when the system's own development task still has a build planned for
// it. The development task comes with the economy planning; until then none
// has.
int32_t AISysDevHasPlannedBuild(struct AITask_t *task, int16_t systemId);
