// The explore task on the evaluation suites' world (six systems on the
// bottom row, at columns 0, 2, ... 10): its home, the nearest reachable
// unexplored sector, wandering when nothing is left to explore, the ships it
// takes, its moves, and its data through a load.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "source/ai/aiexplore.h"
#include "source/ai/aimileval.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/universe/sector.h"
#include "source/universe/sysquery.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/source/ai/aitaskforce.h"
#include "tests/source/ai/evalworld.h"

namespace {

#define EXP_CLASS_SCOUT 10   // role 0, unarmed

class ExploreTest : public EvalWorld {
protected:
    void SetUp() override
    {
        EvalWorld::SetUp();
        // Move orders match as in the game, so that a move this turn is found again.
        MilitaryRegisterOrderTypes();
        Own(0, 0);
    }

    void TearDown() override
    {
        OrdersSetPayloadFuncs(ORDER_MILITARY, nullptr);
        EvalWorld::TearDown();
    }

    // Every system's sector explored by the race but those of the listed
    // systems.
    static void ExploredBut(int32_t race, const std::vector<int16_t> &unexplored)
    {
        for (int16_t s = 0; s < (int16_t)GGalaxy.systemCount; s++) {
            SectorPos_t at;
            SolarGetSectorPos(s, &at);
            RaceSet *set = &GalaxyGetSector(at)->explored;
            if (std::find(unexplored.begin(), unexplored.end(), s) == unexplored.end())
                RaceSetAdd(set, race);
            else
                RaceSetRemove(set, race);
        }
    }

    static std::vector<std::pair<int32_t, int32_t>> Cells(const std::vector<SectorPos_t> *list)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const SectorPos_t &p : *list)
            out.push_back({p.row, p.col});
        return out;
    }

    static AIExploreData_t *Data(AITask_t *task) { return (AIExploreData_t *)AITaskGetData(task); }
};

TEST_F(ExploreTest, TheTaskIsMadeExploringWithEmptyLists)
{
    AITask_t *task = AIExploreTaskCreate(agent);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->type, AI_TASK_EXPLORE);
    EXPECT_EQ(task->expenditure, AI_TASK_EXPENDITURE_MILITARY);
    EXPECT_EQ(Data(task)->task, task->id);
    EXPECT_EQ(Data(task)->mode, AI_EXPLORE_MODE_EXPLORING);
    ASSERT_NE(AIExploreTargets(task), nullptr);
    EXPECT_TRUE(AIExploreTargets(task)->empty());
    EXPECT_TRUE(AIExploreWanderList(task)->empty());
    char text[AI_EXPLORE_DESCRIBE_SIZE];
    AITaskDescribe(task, text);
    EXPECT_STREQ(text, "Explore");
    EXPECT_EQ(AITaskIsFinished(task), 0);
    EXPECT_EQ(AITaskIsReady(task), 0);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(ExploreTest, ResourceIndexesGiveTheirRoles)
{
    const int32_t roles[] = {-1, 0, 1, 2, 3, 4, 5, 9, -1, -1, -1, -1};
    for (int32_t index = 0; index < 12; index++)
        EXPECT_EQ(AIResourceTypeToRole(index), roles[index]) << index;
    EXPECT_EQ(AIResourceTypeToRole(-1), -1);
}

// The home: the home system while the empire holds it, else its first
// province; a minor race's home system.
TEST_F(ExploreTest, TheHomeIsTheHomeSystemOrTheFirstProvince)
{
    AITask_t *task = AIExploreTaskCreate(agent);
    AIExploreSetHome(task);
    EXPECT_TRUE(GalaxySectorPosEqual(task->location, At(9, 0)));

    GalaxyGetSystem(0)->owner = SOLAR_OWNER_NONE;
    GdlListClear(GEmpires[0].provinceList);
    Own(0, 3);
    Own(0, 2);
    AIExploreSetHome(task);
    EXPECT_TRUE(GalaxySectorPosEqual(task->location, At(9, 6)));

    AIAgent_t *minor = AIGetOrCreateRaceAgent(7);
    ASSERT_NE(minor, nullptr);
    AITask_t *minorTask = AIExploreTaskCreate(minor);
    AIExploreSetHome(minorTask);
    EXPECT_TRUE(GalaxySectorPosEqual(minorTask->location, At(9, 10)));
    EXPECT_TRUE(EvalAsserts().empty());
}

// Without ships the targets are measured from the home at long range; the
// nearest sector that a path reaches wins and leaves the target list.
TEST_F(ExploreTest, TheNearestReachableUnexploredSectorIsTheTarget)
{
    ExploredBut(0, {2, 4, 5});
    // System 2's sector (9, 4), the nearest, lies outside every range.
    GridMapSet(PathFindGetRangeGrid(0), PATHFIND_CELL_OUT, 9, 4);
    AITask_t *task = AIExploreTaskCreate(agent);
    AITaskPlan(task);
    EXPECT_TRUE(GalaxySectorPosEqual(task->location, At(9, 0)));
    EXPECT_EQ(Data(task)->mode, AI_EXPLORE_MODE_EXPLORING);
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 8)));
    EXPECT_EQ(Cells(AIExploreTargets(task)), (std::vector<std::pair<int32_t, int32_t>>{{9, 4}, {9, 10}}));
    EXPECT_EQ(task->roleMask & 1u, 1u);
    EXPECT_EQ(task->resources[1].numWanted, 1);
    EXPECT_EQ(PathListGetCount(0), 0) << "the trial paths are removed";

    // Once explored, the next plan takes the sector after it.
    RaceSetAdd(&GalaxyGetSector(At(9, 8))->explored, 0);
    AITaskPlan(task);
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 10)));

    // The first of two at the same distance wins.
    ExploredBut(0, {1, 3});
    GridMapSet(PathFindGetRangeGrid(0), PATHFIND_CELL_SHORT, 9, 4);
    task->location = At(9, 4);
    AITaskPlan(task);
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 2)));
    EXPECT_TRUE(EvalAsserts().empty());
}

// With nothing left to explore the task wanders to the nearest system
// sector without a starbase that a path reaches; one without any path
// (here the task's own sector) leaves the list for good.
TEST_F(ExploreTest, WithNothingToExploreTheTaskWanders)
{
    ExploredBut(0, {});
    Starbases({{1, 1, At(9, 2), 10.0, 10.0}});
    AITask_t *task = AIExploreTaskCreate(agent);
    AITaskPlan(task);
    EXPECT_EQ(Data(task)->mode, AI_EXPLORE_MODE_WANDERING);
    EXPECT_TRUE(AIExploreTargets(task)->empty());
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 4)));
    EXPECT_EQ(Cells(AIExploreWanderList(task)), (std::vector<std::pair<int32_t, int32_t>>{{9, 6}, {9, 8}, {9, 10}}));
    EXPECT_EQ(PathListGetCount(0), 0);

    // The next plans go on through the list without refilling it.
    AITaskPlan(task);
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 6)));
    EXPECT_EQ(AIExploreWanderList(task)->size(), 2u);

    // An unexplored sector in range ends the wandering.
    RaceSetRemove(&GalaxyGetSector(At(9, 10))->explored, 0);
    AITaskPlan(task);
    EXPECT_EQ(Data(task)->mode, AI_EXPLORE_MODE_EXPLORING);
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 10)));
    EXPECT_TRUE(EvalAsserts().empty());
}

// An empire sends no ships to wander; a minor race does.
TEST_F(ExploreTest, AWanderingEmpireTaskWantsNoShipsAMinorRacesDoes)
{
    ExploredBut(0, {});
    ExploredBut(7, {});
    AIAgent_t *minor = AIGetOrCreateRaceAgent(7);
    ASSERT_NE(minor, nullptr);
    TaskForceForAgent(agent, 1, At(9, 0), {EXP_CLASS_SCOUT}, 1);
    TaskForceForAgent(minor, 2, At(9, 10), {EXP_CLASS_SCOUT}, 2);
    AITask_t *empireTask = AIExploreTaskCreate(agent);
    AITask_t *minorTask = AIExploreTaskCreate(minor);
    AITaskPlan(empireTask);
    AITaskPlan(minorTask);
    ASSERT_EQ(Data(empireTask)->mode, AI_EXPLORE_MODE_WANDERING);
    ASSERT_EQ(Data(minorTask)->mode, AI_EXPLORE_MODE_WANDERING);
    // Both routes pass (the destination is the location), so only the
    // wandering rule tells the two apart.
    empireTask->destination = empireTask->location;
    minorTask->destination = minorTask->location;
    EXPECT_EQ(AITaskEvaluateShip(empireTask, 1), -1.0);
    EXPECT_GE(AITaskEvaluateShip(minorTask, 2), 0.0);

    // Exploring, the empire's task wants the scout too.
    RaceSetRemove(&GalaxyGetSector(At(9, 4))->explored, 0);
    AITaskPlan(empireTask);
    ASSERT_EQ(Data(empireTask)->mode, AI_EXPLORE_MODE_EXPLORING);
    EXPECT_GE(AITaskEvaluateShip(empireTask, 1), 0.0);
    EXPECT_TRUE(EvalAsserts().empty());
}

// With its scout the task heads for the target; the scout's path is the
// move order's, and nothing else is stored.
TEST_F(ExploreTest, TheScoutMovesToTheTargetAndItsPathIsTheMoveOrders)
{
    ExploredBut(0, {3});
    TaskForceForAgent(agent, 1, At(9, 0), {EXP_CLASS_SCOUT}, 1);
    AITask_t *task = AIExploreTaskCreate(agent);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    EXPECT_EQ(AITaskIsReady(task), 1);
    AITaskPlan(task);
    ASSERT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 6)));
    AITaskExecute(task);
    EXPECT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    const TaskForce_t *force = AIUnitShipTaskForce(1);
    ASSERT_NE(force, nullptr);
    EXPECT_NE(force->path, 0);
    EXPECT_EQ(force->missionData, SectorIndex(9, 6));
    ExpectPathsAreMoveOrders(0);

    // A second turn keeps the one order and its path.
    AITaskPlan(task);
    AITaskExecute(task);
    ExpectPathsAreMoveOrders(0);

    // A new ship sends an assembled task back to gathering.
    TaskForceForAgent(agent, 2, At(9, 2), {EXP_CLASS_SCOUT}, 2);
    ASSERT_EQ(AITaskAssignShip(task, 2), 1);
    EXPECT_EQ(task->state, AI_TASK_STATE_GATHERING);
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(ExploreTest, SavedDataIsCheckedAndTheListsStartEmptyAfterALoad)
{
    struct Case {
        const char *name;
        uint32_t size;
        uint32_t mode;
        int32_t accepted;
    };
    const Case cases[] = {
        {"exploring", AI_EXPLORE_DATA_SIZE, 1, 1},
        {"wandering", AI_EXPLORE_DATA_SIZE, 0, 1},
        {"mode 2", AI_EXPLORE_DATA_SIZE, 2, 0},
        {"mode -1", AI_EXPLORE_DATA_SIZE, 0xFFFFFFFFu, 0},
        {"short", AI_EXPLORE_DATA_SIZE - 4, 1, 0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> data(AI_EXPLORE_DATA_SIZE, 0);
        LeWrite32(data.data() + offsetof(AIExploreData_t, mode), c.mode);
        EXPECT_EQ(AITaskCheckTypeData(AI_TASK_EXPLORE, data.data(), c.size), c.accepted) << c.name;
    }

    ExploredBut(0, {3, 4});
    AITask_t *task = AIExploreTaskCreate(agent);
    AITaskPlan(task);
    ASSERT_FALSE(AIExploreTargets(task)->empty());
    const int16_t id = task->id;
    const std::string path = "explore_ai.sav";  // in the test's own work folder
    ASSERT_EQ(AISaveFileWrite(path.c_str()), 1);
    ASSERT_EQ(AISaveFileRead(path.c_str()), 1);
    std::remove(path.c_str());
    task = AITaskGet(id);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Data(task)->task, id);
    EXPECT_EQ(Data(task)->mode, AI_EXPLORE_MODE_EXPLORING);
    ASSERT_NE(AIExploreTargets(task), nullptr);
    EXPECT_TRUE(AIExploreTargets(task)->empty());
    AITaskPlan(task);
    EXPECT_EQ(Cells(AIExploreTargets(task)), (std::vector<std::pair<int32_t, int32_t>>{{9, 8}}));
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 6)));
}

}  // namespace
