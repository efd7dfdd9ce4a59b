// The raid and harass tasks: ships sent against a target race's weakly
// guarded sectors.
//
// Main thread only.
#pragma once

#include <cstdint>

struct AIAgent_t;
struct AITask_t;

struct AITask_t *AIRaidTaskCreate(struct AIAgent_t *agent, int32_t targetRace);
struct AITask_t *AIHarassTaskCreate(struct AIAgent_t *agent, int32_t targetRace);
// The types' methods and after-load steps (AITaskInstallTypes).
void AIRaidInstallTypes(void);
