// The AI's answers to the battle AI through the game's entry points.
#include <gtest/gtest.h>

#include "source/ai/aibattle.h"
#include "source/game/gameai.h"
#include "source/universe/sector.h"
#include "tests/source/ai/aiworld.h"

namespace {

class AIBattleTest : public AIWorld {};

// Empires 0-4 computer-played, the minor race 7.
void SetBattleRaces()
{
    RaceSetClear(&GCurrentGame.racesInGame);
    for (int32_t race : {0, 1, 2, 3, 4, 7})
        RaceSetAdd(&GCurrentGame.racesInGame, race);
    GCurrentGame.humanMask = 0;
}

TEST_F(AIBattleTest, TheBattleAIsQuestionsReachTheAgentsAndUnits)
{
    SetBattleRaces();
    AIInstallHooks();
    AIAgent_t *agent = AIGetOrCreateRaceAgent(0);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(GameAIAgentGetByRace(0), agent);
    EXPECT_EQ(GameAIAgentGetId(agent), agent->id);
    EXPECT_EQ(GameAIAgentGetAttitudeLevel(agent->id, 1), AIAgentGetAttitudeLevel(agent->id, 1));

    AIAgentSetStance(agent, 1, AI_STANCE_WAR);
    EXPECT_EQ(GameAIAgentGetStance(agent, 1), GAMEAI_STANCE_WAR);
    AIAgentSetStance(agent, 1, AI_STANCE_JIHAD);
    EXPECT_EQ(GameAIAgentGetStance(agent, 1), GAMEAI_STANCE_JIHAD);
    // No relation record, no agent: Peace.
    EXPECT_EQ(GameAIAgentGetStance(agent, 30), GAMEAI_STANCE_PEACE);
    EXPECT_EQ(GameAIAgentGetStance(nullptr, 1), GAMEAI_STANCE_PEACE);

    // A ship without a unit, a unit without a task, a unit with a task and
    // a unit whose task has gone.
    EXPECT_EQ(GameAIShipGetTask(3), -1);
    AIShipUnit_t *unit = AddShipUnit(agent, 3, AI_ROLE_WAR);
    ASSERT_NE(unit, nullptr);
    unit->taskId = -1;
    EXPECT_EQ(GameAIShipGetTask(3), -1);
    AITask_t *task = AITaskCreate(agent, AI_TASK_PATROL, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    ASSERT_NE(task, nullptr);
    unit->taskId = task->id;
    EXPECT_EQ(GameAIShipGetTask(3), task->id);
    unit->taskId = (int16_t)(task->id + 100);
    EXPECT_EQ(GameAIShipGetTask(3), -1);

    // The task's interest reaches the battle AI: a patrol task cares little
    // away from the race's territory, more over an empty sector of its own.
    Sector_t sector{};
    sector.systemId = SECTOR_NONE;
    EXPECT_EQ(GameAIBattleEvaluateTask(0, task->id, &sector), 1);
    sector.territoryMask = 1u;
    EXPECT_EQ(GameAIBattleEvaluateTask(0, task->id, &sector), 2);
    // A task id naming nothing counts as a ship without a task.
    EXPECT_EQ(GameAIBattleEvaluateTask(0, (int16_t)(task->id + 100), &sector), GAMEAI_BATTLE_INTEREST_NONE);
    GameAISetHooks(nullptr);
}

}  // namespace
