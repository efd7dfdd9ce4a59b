// The patrol, attack, repair and train tasks: guarding a threatened sector,
// attacking a hostile starbase, going home for repair and training at a
// training structure.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/universe/galaxy.h"

struct AIAgent_t;
struct AITask_t;

struct AITask_t *AIPatrolTaskCreate(struct AIAgent_t *agent, SectorPos_t sector);
struct AITask_t *AIAttackTaskCreate(struct AIAgent_t *agent, SectorPos_t sector);
struct AITask_t *AIRepairTaskCreate(struct AIAgent_t *agent, SectorPos_t sector);
struct AITask_t *AITrainTaskCreate(struct AIAgent_t *agent, int16_t systemId);
// 1 when the patrol has an intruder in its area.
int32_t AIPatrolIsEngaged(struct AITask_t *task);
// The types' methods and after-load steps (AITaskInstallTypes).
void AIPatrolInstallTypes(void);
