// The raid and harass tasks on the evaluation suites' world (six systems on
// the bottom row, at columns 0, 2, ... 10): empire 0 raids empire 1, whose
// colonies stand at (9, 4) and (9, 8). The rally point, the unguarded
// target, the raid mission on arrival, the harass readiness and missions,
// two tasks against one empire, and the data through a load.
#include <cstring>
#include <string>
#include <vector>

#include "source/ai/airaid.h"
#include "source/game/empire.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/ai/aimileval.h"
#include "source/game/military/mileval.h"
#include "source/game/military/mission.h"
#include "source/universe/sector.h"
#include "source/universe/sysquery.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/source/ai/aitaskforce.h"
#include "tests/source/ai/evalworld.h"

namespace {

#define RAID_CLASS_RAIDER 21    // role 1, armed
#define RAID_CLASS_WARSHIP 22   // role 2, armed
#define RAID_CLASS_TRANSPORT 19 // role 9 (troops), unarmed
#define RAID_POPULATION 100u

const SectorPos_t kNowhere = {-1, -1};

class RaidTest : public EvalWorld {
protected:
    void SetUp() override
    {
        EvalWorld::SetUp();
        // Move orders match as in the game, so that a move this turn is found again.
        MilitaryRegisterOrderTypes();
        Own(0, 0);
        Shipyard(0);
        Meet(0, 1);
        Meet(1, 0);
        Relation(0, 1, EMPIRE_RELATION_WAR);
        TargetColony(2);
        TargetColony(4);
    }

    void TearDown() override
    {
        OrdersSetPayloadFuncs(ORDER_MILITARY, nullptr);
        EvalWorld::TearDown();
    }

    // A populated colony of empire 1 in its own sector on the bottom row,
    // that sector alone its territory.
    static void TargetColony(int16_t id)
    {
        SectorPos_t at;
        SolarGetSectorPos(id, &at);
        Colony(1, id, at.row, at.col);
        GalaxyGetSystem(id)->population = RAID_POPULATION;
        for (int16_t s = 0; s < (int16_t)GGalaxy.systemCount; s++) {
            SolarGetSectorPos(s, &at);
            if (GalaxyGetSystem(s)->owner == 1)
                GalaxyGetSector(at)->territoryMask |= 1u << 1;
        }
    }

    static AIRaidData_t *Raid(AITask_t *task) { return (AIRaidData_t *)AITaskGetData(task); }
    static AIHarassData_t *Harass(AITask_t *task) { return (AIHarassData_t *)AITaskGetData(task); }
};

TEST_F(RaidTest, TheTasksAreMadeAgainstTheirTarget)
{
    AITask_t *raid = AIRaidTaskCreate(agent, 1);
    AITask_t *harass = AIHarassTaskCreate(agent, 1);
    ASSERT_NE(raid, nullptr);
    ASSERT_NE(harass, nullptr);
    EXPECT_EQ(raid->type, AI_TASK_RAID);
    EXPECT_EQ(harass->type, AI_TASK_HARASS);
    EXPECT_EQ(raid->expenditure, AI_TASK_EXPENDITURE_MILITARY);
    EXPECT_EQ(Raid(raid)->task, raid->id);
    EXPECT_EQ(Raid(raid)->strengthsStale, 0);
    EXPECT_EQ(Harass(harass)->task, harass->id);
    // The data is packed: the double is read by value, never bound unaligned.
    EXPECT_EQ(double{Harass(harass)->fleetStrength}, 0.0);
    EXPECT_EQ(Harass(harass)->reserved28, -1);
    EXPECT_EQ(AIRaidGetTarget(raid), 1);
    EXPECT_EQ(AIHarassGetTarget(harass), 1);
    EXPECT_EQ(AIRaidGetTarget(harass), 0xFF);
    EXPECT_NE(AIRaidGetMap(raid), nullptr);
    EXPECT_EQ(AIRaidGetMap(harass), nullptr);
    ASSERT_NE(AIRaidOwnShips(harass), nullptr);
    EXPECT_NE(AIRaidOwnShips(raid), AIRaidHostileShips(raid));

    char text[AI_RAID_DESCRIBE_SIZE];
    std::string name = EmpireGetRaceName(1);
    AITaskDescribe(raid, text);
    EXPECT_EQ(std::string(text), "Raid: target=" + name);
    AITaskDescribe(harass, text);
    EXPECT_EQ(std::string(text), "Harass: target=" + name);
    EXPECT_TRUE(EvalAsserts().empty());

    EXPECT_EQ(AIRaidTaskCreate(agent, 5), nullptr);
    EXPECT_TRUE(Asserted("targetRace < MAX_EMPIRES"));
}

// The rally point: the base or shipyard system nearest to the target's
// systems in range; none without one, and then the tasks are finished; a
// minor race rallies at home.
TEST_F(RaidTest, TheRallyPointIsTheBaseNearestTheTarget)
{
    AITask_t *raid = AIRaidTaskCreate(agent, 1);
    EXPECT_TRUE(GalaxySectorPosEqual(AIRaidChooseRally(raid), At(9, 0)));
    EXPECT_EQ(AITaskIsFinished(raid), 0);

    // A nearer system with a starbase wins; one with neither never counts.
    Own(0, 3);
    Own(0, 5);
    Starbases({{0, 1, At(9, 6), 10.0, 10.0}});
    EXPECT_TRUE(GalaxySectorPosEqual(AIRaidChooseRally(raid), At(9, 6)));
    // Targets outside the short and medium range do not count.
    GridMapSet(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 9, 4);
    GridMapSet(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 9, 8);
    EXPECT_TRUE(GalaxySectorPosEqual(AIRaidChooseRally(raid), kNowhere));
    AITask_t *harass = AIHarassTaskCreate(agent, 1);
    EXPECT_EQ(AITaskIsFinished(raid), 1);
    EXPECT_EQ(AITaskIsFinished(harass), 1);

    AIAgent_t *minor = AIGetOrCreateRaceAgent(7);
    ASSERT_NE(minor, nullptr);
    EXPECT_TRUE(GalaxySectorPosEqual(AIRaidChooseRally(AIRaidTaskCreate(minor, 1)), At(9, 10)));
    EXPECT_TRUE(EvalAsserts().empty());
}

// The raid target: a sector of the target's territory with a raid value,
// no hostile task force and no starbase, in range; the nearer wins (the
// travel reduction of 4 sectors outweighs any random addition).
TEST_F(RaidTest, TheRaidGoesForTheUnguardedSector)
{
    struct Case {
        const char *name;
        int32_t guardNear;
        int32_t guardFar;
        int32_t baseNear;
        int32_t nearOutOfRange;
        SectorPos_t expected;
    };
    const Case cases[] = {
        {"both open", 0, 0, 0, 0, {9, 4}},
        {"the near one guarded", 1, 0, 0, 0, {9, 8}},
        {"a starbase at the near one", 0, 0, 1, 0, {9, 8}},
        {"the near one out of range", 0, 0, 0, 1, {9, 8}},
        {"both guarded", 1, 1, 0, 0, {-1, -1}},
    };
    for (const Case &c : cases) {
        GHeapClear(GTForceList);
        Starbases({});
        GridMapFill(PathFindGetRangeGrid(0), PATHFIND_CELL_SHORT);
        if (c.guardNear)
            Force(1, 1, At(9, 4), {RAID_CLASS_WARSHIP}, 50);
        if (c.guardFar)
            Force(2, 1, At(9, 8), {RAID_CLASS_WARSHIP}, 60);
        if (c.baseNear)
            Starbases({{1, 1, At(9, 4), 10.0, 10.0}});
        if (c.nearOutOfRange)
            GridMapSet(PathFindGetRangeGrid(0), PATHFIND_CELL_OUT, 9, 4);
        AITask_t *task = AIRaidTaskCreate(agent, 1);
        AITaskPlan(task);
        EXPECT_TRUE(GalaxySectorPosEqual(task->location, At(9, 0))) << c.name;
        EXPECT_TRUE(GalaxySectorPosEqual(task->destination, c.expected))
            << c.name << ": " << task->destination.row << "," << task->destination.col;
        EXPECT_EQ(task->roleMask & 0x1Fu, 0x02u) << c.name;
        EXPECT_EQ(PathListGetCount(0), 0) << c.name << ": the trial paths are removed";
        AITaskDestroy(task->id);
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// Before it assembles, an empire's harass task looks only at the target's
// systems, by population less the travel (4 sectors to the nearer, 8 to
// the farther: the random addition of at most 49 cannot reverse them); a
// complete starbase or the agent's own territory rules a sector out.
TEST_F(RaidTest, AHarassTaskGoesForTheTargetsPeopledSystems)
{
    struct Case {
        const char *name;
        int32_t baseNear;
        double baseBuilt;
        int32_t nearIsOwnTerritory;
        SectorPos_t expected;
    };
    const Case cases[] = {
        {"the nearer, bigger system", 0, 0.0, 0, {9, 4}},
        {"a complete starbase at the nearer", 1, 10.0, 0, {9, 8}},
        {"a starbase still being built there", 1, 5.0, 0, {9, 4}},
        {"the nearer also the agent's territory", 0, 0.0, 1, {9, 8}},
    };
    GalaxyGetSystem(2)->population = 3 * RAID_POPULATION;
    for (const Case &c : cases) {
        Starbases({});
        if (c.baseNear)
            Starbases({{1, 1, At(9, 4), 10.0, c.baseBuilt}});
        uint8_t *mask = &GalaxyGetSector(At(9, 4))->territoryMask;
        *mask = (uint8_t)(c.nearIsOwnTerritory ? (*mask | 1u) : (*mask & ~1u));
        AITask_t *task = AIHarassTaskCreate(agent, 1);
        AITaskPlan(task);
        EXPECT_TRUE(GalaxySectorPosEqual(task->location, At(9, 0))) << c.name;
        EXPECT_TRUE(GalaxySectorPosEqual(task->destination, c.expected))
            << c.name << ": " << task->destination.row << "," << task->destination.col;
        EXPECT_EQ(task->roleMask & 0x1Fu, 0x1Cu) << c.name;
        EXPECT_EQ(PathListGetCount(0), 0) << c.name;
        AITaskDestroy(task->id);
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// Ready with a raider and no stronger enemy, the group assembles, moves to
// the destination and on arrival takes the raid mission; the stored paths
// are those of the move orders.
TEST_F(RaidTest, AtTheTargetTheRaidersTakeTheRaidMission)
{
    TaskForceForAgent(agent, 1, At(9, 0), {RAID_CLASS_RAIDER}, 1);
    AITask_t *task = AIRaidTaskCreate(agent, 1);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    EXPECT_EQ(Raid(task)->strengthsStale, 1);
    EXPECT_EQ(AITaskIsReady(task), 0) << "no location yet";
    AITaskPlan(task);
    ASSERT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 4)));
    EXPECT_EQ(AITaskIsReady(task), 1);
    AITaskExecute(task);
    ASSERT_EQ(task->state, AI_TASK_STATE_ASSEMBLED);
    TaskForce_t *force = AIUnitShipTaskForce(1);
    ASSERT_NE(force, nullptr);
    EXPECT_NE(force->path, 0);
    EXPECT_NE(force->mission, TF_MISSION_RAID);
    ExpectPathsAreMoveOrders(0);

    // Arrived: the raid mission, no more moves.
    force->sectorPos = At(9, 4);
    AITaskExecute(task);
    EXPECT_EQ(AIUnitShipTaskForce(1)->mission, TF_MISSION_RAID);

    // Standing at the target, the plan keeps it: no travel to reduce it.
    AITaskPlan(task);
    EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 4)));
    EXPECT_TRUE(EvalAsserts().empty());
}

// The hostile ships of the target race that reach the destination in a
// turn are measured against the raiders: stronger ones keep the task from
// setting out.
TEST_F(RaidTest, AStrongerEnemyAtTheDestinationKeepsTheRaidHome)
{
    TaskForceForAgent(agent, 1, At(9, 0), {RAID_CLASS_RAIDER}, 1);
    AITask_t *task = AIRaidTaskCreate(agent, 1);
    ASSERT_EQ(AITaskAssignShip(task, 1), 1);
    AITaskPlan(task);
    ASSERT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 4)));
    EXPECT_EQ(GHeapGetSize(AIRaidHostileShips(task)), 0);
    EXPECT_EQ(task->enemyStrength, 0.0);
    EXPECT_EQ(AITaskIsReady(task), 1);

    // Three warships of the target next to the destination.
    Force(1, 1, At(9, 5), {RAID_CLASS_WARSHIP, RAID_CLASS_WARSHIP, RAID_CLASS_WARSHIP}, 50);
    AITaskPlan(task);
    ASSERT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 4)));
    EXPECT_EQ(GHeapGetSize(AIRaidHostileShips(task)), 3);
    EXPECT_GT(task->enemyStrength * 1.25, task->effectiveStrength);
    EXPECT_EQ(AITaskIsReady(task), 0);
    EXPECT_TRUE(EvalAsserts().empty());
}

// A fourth raider is refused while three are in; a ship the task held
// before is worth more than another.
TEST_F(RaidTest, ARaidTakesAtMostThreeRaiders)
{
    TaskForceForAgent(agent, 1, At(9, 0), {RAID_CLASS_RAIDER, RAID_CLASS_RAIDER, RAID_CLASS_RAIDER}, 1);
    TaskForceForAgent(agent, 2, At(9, 0), {RAID_CLASS_RAIDER}, 4);
    AITask_t *task = AIRaidTaskCreate(agent, 1);
    AITaskPlan(task);
    const double fresh = AITaskEvaluateShip(task, 1);
    EXPECT_GE(fresh, 0.0);
    for (int16_t s = 1; s <= 3; s++)
        ASSERT_EQ(AITaskAssignShip(task, s), 1);
    EXPECT_EQ(AITaskEvaluateShip(task, 4), -1.0);
    EXPECT_EQ(AITaskEvaluateShip(task, 1), fresh + 10.0);
    EXPECT_TRUE(EvalAsserts().empty());
}

// A harass group of an empire (or a monster) needs three ships; a minor
// race's sets out with fewer.
TEST_F(RaidTest, HarassReadinessWantsThreeShipsOfAnEmpireButNotOfAMinorRace)
{
    AIAgent_t *minor = AIGetOrCreateRaceAgent(7);
    ASSERT_NE(minor, nullptr);
    struct Case {
        const char *name;
        int32_t minorRace;
        int32_t ships;
        int32_t ready;
    };
    const Case cases[] = {
        {"an empire's two ships", 0, 2, 0},
        {"an empire's three ships", 0, 3, 1},
        {"a minor race's two ships", 1, 2, 1},
        {"a minor race's one ship", 1, 1, 1},
        {"no ships", 1, 0, 0},
    };
    int16_t force = 1;
    int16_t ship = 1;
    for (const Case &c : cases) {
        AIAgent_t *owner = c.minorRace ? minor : agent;
        AITask_t *task = AIHarassTaskCreate(owner, 1);
        task->location = c.minorRace ? At(9, 10) : At(9, 0);
        // A destination without a system of the target: nothing to measure
        // the fleet against.
        task->destination = At(5, 5);
        for (int32_t i = 0; i < c.ships; i++, ship++) {
            TaskForceForAgent(owner, force++, task->location, {RAID_CLASS_WARSHIP}, ship);
            ASSERT_EQ(AITaskAssignShip(task, ship), 1) << c.name;
        }
        EXPECT_EQ(AITaskIsReady(task), c.ready) << c.name;
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// At the destination a harass group attacks a system it is strong enough
// against while at war, else raids; ships that cannot fight engage.
TEST_F(RaidTest, AtTheTargetTheHarassMissionFollowsStrengthAndWar)
{
    struct Case {
        const char *name;
        int32_t war;
        int16_t shipClass;
        int32_t mission;
    };
    const Case cases[] = {
        {"at war, armed", 1, RAID_CLASS_WARSHIP, MISSION_ATTACK},
        {"at peace, armed", 0, RAID_CLASS_WARSHIP, TF_MISSION_RAID},
        {"at war, unarmed transports", 1, RAID_CLASS_TRANSPORT, TF_MISSION_ENGAGE},
        {"at peace, unarmed transports", 0, RAID_CLASS_TRANSPORT, TF_MISSION_ENGAGE},
    };
    int16_t id = 1;
    for (const Case &c : cases) {
        Relation(0, 1, c.war ? EMPIRE_RELATION_WAR : EMPIRE_RELATION_NONE);
        AITask_t *task = AIHarassTaskCreate(agent, 1);
        task->location = At(9, 4);
        task->destination = At(9, 4);
        task->roleMask |= 1u << ShipClassGetRole(c.shipClass);  // the transports join too
        for (int32_t i = 0; i < 3; i++, id++) {
            TaskForceForAgent(agent, id, At(9, 4), {c.shipClass}, id);
            ASSERT_EQ(AITaskAssignShip(task, id), 1) << c.name;
        }
        GHeap_t *own = AIRaidOwnShips(task);
        AITaskCopyShipsToHeap(task, own);
        const double strength = MilEvalFleetAgainstSystem(own, 2);
        task->state = AI_TASK_STATE_ASSEMBLED;
        Harass(task)->fleetStrength = 100.0;
        AITaskExecute(task);
        ASSERT_EQ(task->state, AI_TASK_STATE_ASSEMBLED) << c.name;
        ASSERT_GE(strength, 0.8) << c.name << ": no defenders at the target";
        for (int16_t s = (int16_t)(id - 3); s < id; s++)
            EXPECT_EQ(AIUnitShipTaskForce(s)->mission, c.mission) << c.name;
        AITaskDestroy(task->id);
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

// Two raid tasks against one empire keep their own heaps and maps: each
// plans, takes its own raider and moves it, and the paths stored are
// exactly the move orders'; ending one leaves the other whole.
TEST_F(RaidTest, TwoRaidTasksAgainstOneHostileEmpire)
{
    TaskForceForAgent(agent, 1, At(9, 0), {RAID_CLASS_RAIDER}, 1);
    TaskForceForAgent(agent, 2, At(9, 0), {RAID_CLASS_RAIDER}, 2);
    AITask_t *first = AIRaidTaskCreate(agent, 1);
    AITask_t *second = AIRaidTaskCreate(agent, 1);
    EXPECT_NE(AIRaidGetMap(first), AIRaidGetMap(second));
    EXPECT_NE(AIRaidOwnShips(first), AIRaidOwnShips(second));
    ASSERT_EQ(AITaskAssignShip(first, 1), 1);
    ASSERT_EQ(AITaskAssignShip(second, 2), 1);
    for (AITask_t *task : {first, second}) {
        AITaskPlan(task);
        EXPECT_TRUE(GalaxySectorPosEqual(task->destination, At(9, 4)));
        ASSERT_EQ(AITaskIsReady(task), 1);
        AITaskExecute(task);
        EXPECT_EQ(GHeapGetSize(AIRaidOwnShips(task)), 1);
    }
    EXPECT_NE(AIUnitShipTaskForce(1)->path, 0);
    EXPECT_NE(AIUnitShipTaskForce(2)->path, 0);
    EXPECT_NE(AIUnitShipTaskForce(1)->taskForceId, AIUnitShipTaskForce(2)->taskForceId);
    ExpectPathsAreMoveOrders(0);

    AITaskDestroy(first->id);
    EXPECT_NE(AIRaidGetMap(second), nullptr);
    EXPECT_EQ(GHeapGetSize(AIRaidOwnShips(second)), 1);
    AITaskPlan(second);
    EXPECT_TRUE(GalaxySectorPosEqual(second->destination, At(9, 4)));
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(RaidTest, SavedDataIsCheckedAndTheHeapsMadeAnewAtLoad)
{
    struct Case {
        const char *name;
        int32_t type;
        uint32_t size;
        uint32_t target;
        uint32_t stale;
        int32_t accepted;
    };
    const Case cases[] = {
        {"raid", AI_TASK_RAID, AI_RAID_DATA_SIZE, 1, 0, 1},
        {"raid, target 4, stale", AI_TASK_RAID, AI_RAID_DATA_SIZE, 4, 1, 1},
        {"raid, target 5", AI_TASK_RAID, AI_RAID_DATA_SIZE, 5, 0, 0},
        {"raid, target -1", AI_TASK_RAID, AI_RAID_DATA_SIZE, 0xFFFFFFFFu, 0, 0},
        {"raid, flag 2", AI_TASK_RAID, AI_RAID_DATA_SIZE, 1, 2, 0},
        {"raid, short", AI_TASK_RAID, AI_RAID_DATA_SIZE - 4, 1, 0, 0},
        {"harass", AI_TASK_HARASS, AI_HARASS_DATA_SIZE, 0, 1, 1},
        {"harass, target 35", AI_TASK_HARASS, AI_HARASS_DATA_SIZE, 35, 0, 0},
        {"harass, flag -1", AI_TASK_HARASS, AI_HARASS_DATA_SIZE, 2, 0xFFFFFFFFu, 0},
        {"harass, a raid's size", AI_TASK_HARASS, AI_RAID_DATA_SIZE, 2, 0, 0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> data(AI_HARASS_DATA_SIZE, 0);
        const size_t targetAt =
            c.type == AI_TASK_RAID ? offsetof(AIRaidData_t, targetRace) : offsetof(AIHarassData_t, targetRace);
        const size_t staleAt = c.type == AI_TASK_RAID ? offsetof(AIRaidData_t, strengthsStale)
                                                      : offsetof(AIHarassData_t, strengthsStale);
        LeWrite32(data.data() + targetAt, c.target);
        LeWrite32(data.data() + staleAt, c.stale);
        EXPECT_EQ(AITaskCheckTypeData(c.type, data.data(), c.size), c.accepted) << c.name;
    }

    AITask_t *raid = AIRaidTaskCreate(agent, 1);
    AITask_t *harass = AIHarassTaskCreate(agent, 1);
    const int16_t raidId = raid->id;
    const int16_t harassId = harass->id;
    Harass(harass)->fleetStrength = 0.5;
    const int16_t hostile = 40;
    ASSERT_EQ(GHeapInsert(AIRaidHostileShips(raid), &hostile), GHEAP_SUCCESS);
    const std::string path = "raid_ai.sav";  // in the test's own work folder
    ASSERT_EQ(AISaveFileWrite(path.c_str()), 1);
    ASSERT_EQ(AISaveFileRead(path.c_str()), 1);
    std::remove(path.c_str());
    raid = AITaskGet(raidId);
    harass = AITaskGet(harassId);
    ASSERT_NE(raid, nullptr);
    ASSERT_NE(harass, nullptr);
    EXPECT_EQ(Raid(raid)->task, raidId);
    EXPECT_EQ(AIRaidGetTarget(raid), 1);
    EXPECT_EQ(AIHarassGetTarget(harass), 1);
    EXPECT_EQ(double{Harass(harass)->fleetStrength}, 0.5);
    EXPECT_EQ(Harass(harass)->reserved28, -1);
    EXPECT_NE(AIRaidGetMap(raid), nullptr);
    ASSERT_NE(AIRaidHostileShips(raid), nullptr);
    EXPECT_EQ(GHeapGetSize(AIRaidHostileShips(raid)), 0);
    EXPECT_NE(AIRaidOwnShips(harass), nullptr);
}

}  // namespace
