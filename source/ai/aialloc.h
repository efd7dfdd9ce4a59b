// The allocation: the step of an empire agent's turn that hands its ships,
// star systems, credits, per-turn credits and Virellium to its tasks in the
// order of their priorities, then spends the credit allotments on buying
// builds and funding diplomatic tasks.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"

#define AI_ALLOC_MAX_SWEEPS 129
#define AI_ALLOC_PASS_SHIPS 1
#define AI_ALLOC_PASS_FUNDING 2

// The whole step: plan, fund, ships, spending.
void AIAllocate(AIAgent_t *agent);
// The priority list of a pass: every root task's active task with the
// root's priority, where the root's type takes part in the pass.
void AIAllocBuildPriorityList(AIAgent_t *agent, int32_t pass);
// 1 when a root of the type takes part in the pass.
int32_t AIAllocTypeInPass(const struct AITask_t *root, int32_t pass);
void AIAllocFundTask(AIAgent_t *agent, const AIPriorityEntry_t *entry);
void AIAllocReclaimPerTurnCredits(AIAgent_t *agent, const AIPriorityEntry_t *entry);
void AIAllocCollectCandidateSystems(AIAgent_t *agent, const AIPriorityEntry_t *entry);
// The ship sweeps; the number of sweeps made.
int32_t AIAllocShips(AIAgent_t *agent);
void AIAllocCollectFreeShips(AIAgent_t *agent);
// The best task of the priority list for a free ship, -1 when none wants it.
int16_t AIAllocBestTaskForShip(AIAgent_t *agent, int16_t shipId);
void AIAllocFreeLowerTasks(AIAgent_t *agent, const struct AITask_t *task);
void AIAllocSpendAllotments(AIAgent_t *agent);
void AIAllocBuyShips(AIAgent_t *agent);
void AIAllocBuyStructures(AIAgent_t *agent);
void AIAllocFundTasks(AIAgent_t *agent);
// The empire's three categories, first to third (empires 0-4); the crisis
// order for any other id.
const int32_t *AIAllocExpenditureOrder(int32_t empireId);
// The order of a crisis: 3, 1, 4.
const int32_t *AIAllocCrisisOrder(void);
