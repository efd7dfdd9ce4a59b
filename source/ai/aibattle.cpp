// The strategic AI's answers to the battle AI.
#include "source/ai/aibattle.h"

#include "source/ai/aiagent.h"
#include "source/ai/aiinvade.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"

// Answers the battle code's questions about agents, stances and ship tasks by filling a hook table
// with functions over the agent, unit and task stores. The asserts matter because
// AIBattleAgentStance hands its stance value on without converting it.
static_assert(GAMEAI_STANCE_PEACE == AI_STANCE_PEACE);
static_assert(GAMEAI_STANCE_COLDWAR == AI_STANCE_COLDWAR);
static_assert(GAMEAI_STANCE_WAR == AI_STANCE_WAR);
static_assert(GAMEAI_STANCE_JIHAD == AI_STANCE_JIHAD);

int32_t AIBattleAgentStance(const AIAgent_t *agent, int32_t raceId)
{
    if (agent == NULL)
        return AI_STANCE_PEACE;
    const AIRelation_t *relation = AIAgentGetRelation(agent, raceId);
    return relation != NULL ? relation->stance : AI_STANCE_PEACE;
}

int16_t AIBattleShipTask(int16_t shipId)
{
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (unit == NULL || unit->taskId < 0)
        return -1;
    // The task is looked up again, so a unit that still carries the id of a vanished task reads as
    // having none.
    return AITaskGet(unit->taskId) != NULL ? unit->taskId : (int16_t)-1;
}

void AIBattleFillHooks(GameAIHooks_t *hooks)
{
    hooks->aiAgentGetByRace = AIAgentGetByRace;
    hooks->aiAgentGetId = AIAgentGetId;
    hooks->aiAgentGetAttitudeLevel = AIAgentGetAttitudeLevel;
    hooks->aiAgentGetStance = AIBattleAgentStance;
    hooks->aiShipGetTask = AIBattleShipTask;
    hooks->aiBattleEvaluateTask = AIBattleEvaluateTask;
}
