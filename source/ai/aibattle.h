// The strategic AI's answers to the battle AI: agents, attitude levels,
// stances and the tasks of ship units, put into the game's AI entry points
// (source/game/gameai.h) next to the AI's other hooks.
//
// Main thread only.
#pragma once

#include "source/game/gameai.h"

// Fills the battle AI's members of the table; a task's interest in a battle
// is AIBattleEvaluateTask (aiinvade.h).
void AIBattleFillHooks(GameAIHooks_t *hooks);
// The agent's stance towards the race; Peace without a relation record.
int32_t AIBattleAgentStance(const AIAgent_t *agent, int32_t raceId);
// The task id of the ship's AI ship unit; -1 without a unit, without a task
// or when the task is gone.
int16_t AIBattleShipTask(int16_t shipId);
