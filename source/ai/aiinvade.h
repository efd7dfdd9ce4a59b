// The invade task: a fleet with troop transports sent to take a system, and
// how much a task cares about a battle its ships are in.
//
// Main thread only.
#pragma once

#include <cstdint>

struct AIAgent_t;
struct AITask_t;

struct AITask_t *AIInvadeTaskCreate(struct AIAgent_t *agent, int16_t systemId);
// The type's methods and after-load step (AITaskInstallTypes).
void AIInvadeInstallType(void);
