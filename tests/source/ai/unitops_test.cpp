// The task-force operations of the ship-using task types: merging and
// splitting working task forces, moves and their orders, rally points,
// reachability, routes, the usable location, minimum range, the fallback
// role and the strengths.
#include <cstring>
#include <map>
#include <vector>

#include "lib/containers/gdllist.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/milorder.h"
#include "source/game/starbase.h"
#include "source/universe/sector.h"
#include "tests/source/ai/aiworld.h"

namespace {

// Classes 40-59 can cloak; class n has role n % 10, base combat value n
// (its beams), range class n % 3 and movement 1 + n % 4.
std::vector<uint8_t> UnitOpsShipClasses()
{
    std::vector<uint8_t> file = AIWorldShipClasses();
    for (int32_t n = 0; n < SHIP_CLASS_COUNT; n++) {
        uint8_t *record = file.data() + (size_t)n * SHIP_CLASS_RECORD_SIZE;
        if (n >= 40 && n < 60)
            record[FieldTableFind(&GShipClassTable, "abilityFlags")->fileOffset] = SHIP_CLASS_ABILITY_CLOAK;
        LeWrite32(record + FieldTableFind(&GShipClassTable, "beamBase")->fileOffset, (uint32_t)n);
        const double range = (double)(n % 3);
        const double move = (double)(1 + n % 4);
        std::memcpy(record + FieldTableFind(&GShipClassTable, "rangeClass")->fileOffset, &range, sizeof(range));
        std::memcpy(record + FieldTableFind(&GShipClassTable, "move")->fileOffset, &move, sizeof(move));
    }
    return file;
}

class AIUnitOps : public AIEmpireWorld {
protected:
    AITask_t *task = nullptr;

    void SetUp() override
    {
        AIEmpireWorld::SetUp();
        ShipClassFreeList();
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("aiunitops.res", {TestArchiveMember_t("shiplist.sst", UnitOpsShipClasses())}), "");
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
        task = AITaskCreate(agent, AI_TASK_ATTACK, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
        ASSERT_NE(task, nullptr);
    }

    // A working task force of the owner at the sector holding the ships
    // (made in the ship heap with the class), its id.
    int32_t AddForce(int32_t id, SectorPos_t at, const std::vector<std::pair<int16_t, int16_t>> &ships,
                     int16_t owner = 0)
    {
        TaskForce_t force;
        ShipTaskForceInit(&force);
        force.taskForceId = (int16_t)id;
        force.owner = (uint16_t)owner;
        force.sectorPos = at;
        for (const auto &[shipId, classId] : ships) {
            AddShip(shipId, classId, owner);
            ShipGet(shipId)->taskForce = (int16_t)id;
            force.ships[force.shipCount++] = shipId;
        }
        ShipTaskForceRecalculate(&force);
        ShipWorkingTaskForceAdd(&force);
        return id;
    }

    // Ships of the task, each with its unit, assigned.
    void Assign(const std::vector<int16_t> &ships)
    {
        for (int16_t shipId : ships) {
            ASSERT_NE(AIUnitCreateShipUnit(shipId), nullptr);
            AIAgentAddShipUnit(agent->id, shipId);
            ASSERT_EQ(AITaskAssignShip(task, shipId), 1);
        }
    }

    // The working task forces holding the task's ships: id -> ship ids.
    std::map<int32_t, std::vector<int32_t>> Forces()
    {
        std::map<int32_t, std::vector<int32_t>> out;
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(task->ships); id != nullptr;
             id = (const int16_t *)HashTableGetNext(task->ships, id)) {
            const TaskForce_t *force = AIUnitShipTaskForce(*id);
            EXPECT_NE(force, nullptr) << *id;
            if (force == nullptr)
                continue;
            std::vector<int32_t> ids(force->ships, force->ships + force->shipCount);
            out[force->taskForceId] = ids;
            for (int32_t s : ids)
                EXPECT_EQ(ShipGet(s)->taskForce, force->taskForceId) << s;
        }
        return out;
    }

    int32_t MoveOrders(int32_t taskForceId)
    {
        Order_t *templ = OrdersNew(ORDER_MILITARY, 0);
        MilitaryOrderGetData(templ)->typeId = MILITARY_ORDER_MOVE;
        MilitaryOrderGetData(templ)->taskForceId = (int16_t)taskForceId;
        GdlList_t *found = OrdersQuery(templ);
        const int32_t count = GdlListGetCount(found);
        OrdersFreeQuery(found);
        OrdersFree(templ);
        return count;
    }
};

const SectorPos_t kHere = {2, 3};
const SectorPos_t kThere = {2, 6};

TEST_F(AIUnitOps, MergeGroupsCloakingShipsThenTheOthersInNines)
{
    // 12 cloaking and 3 other ships, in four task forces of one sector.
    std::vector<std::pair<int16_t, int16_t>> a, b, c, d;
    for (int16_t s = 1; s <= 5; s++)
        a.push_back({s, 42});
    for (int16_t s = 6; s <= 12; s++)
        b.push_back({s, 42});
    c = {{13, 12}, {14, 12}};
    d = {{15, 12}};
    AddForce(-100, kHere, a);
    AddForce(-101, kHere, b);
    AddForce(-102, kHere, c);
    AddForce(-103, kHere, d);
    std::vector<int16_t> all;
    for (int16_t s = 1; s <= 15; s++)
        all.push_back(s);
    Assign(all);
    task->state = AI_TASK_STATE_ASSEMBLED;
    AITaskMergeTaskForces(task);

    std::map<size_t, int32_t> sizes;   // ships per task force -> how many
    int32_t cloakingForces = 0;
    for (const auto &[id, ships] : Forces()) {
        sizes[ships.size()]++;
        ShipClassRecord_t record;
        int32_t cloaking = 0;
        for (int32_t s : ships) {
            ASSERT_EQ(ShipClassGet(ShipGet(s)->classId, &record), 1);
            cloaking += (record.abilityFlags & SHIP_CLASS_ABILITY_CLOAK) != 0;
        }
        EXPECT_TRUE(cloaking == 0 || cloaking == (int32_t)ships.size()) << id;
        cloakingForces += cloaking > 0;
    }
    EXPECT_EQ(sizes[9], 1);
    EXPECT_EQ(sizes[3], 2);
    EXPECT_EQ(cloakingForces, 2);
    // Every ship stands in exactly one working task force.
    std::map<int32_t, int32_t> listed;
    for (const TaskForce_t *force = (const TaskForce_t *)GHeapGetFirst(GWTForce); force != nullptr;
         force = (const TaskForce_t *)GHeapGetNext(GWTForce, force))
        for (int32_t i = 0; i < force->shipCount; i++)
            listed[force->ships[i]]++;
    EXPECT_EQ(listed.size(), 15u);
    for (const auto &[ship, times] : listed)
        EXPECT_EQ(times, 1) << ship;
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(AIUnitOps, MergeRunsOnlyWhenAssembled)
{
    AddForce(-100, kHere, {{1, 12}});
    AddForce(-101, kHere, {{2, 12}});
    Assign({1, 2});
    for (int32_t state : {AI_TASK_STATE_NOT_READY, AI_TASK_STATE_GATHERING}) {
        task->state = state;
        AITaskMergeTaskForces(task);
        EXPECT_EQ(Forces().size(), 2u) << state;
    }
    task->state = AI_TASK_STATE_ASSEMBLED;
    AITaskMergeTaskForces(task);
    EXPECT_EQ(Forces().size(), 1u);
}

TEST_F(AIUnitOps, MergeAcrossSectorsIsRefused)
{
    AddForce(-100, kHere, {{1, 12}});
    AddForce(-101, kThere, {{2, 12}});
    Assign({1, 2});
    task->state = AI_TASK_STATE_ASSEMBLED;
    AITaskMergeTaskForces(task);
    EXPECT_TRUE(Asserted("Can't merge task forces in different sectors!\n"));
    EXPECT_EQ(Forces().size(), 2u);
}

TEST_F(AIUnitOps, SplitGivesEveryShipItsOwnTaskForceKeepingTheValues)
{
    AddForce(-100, kHere, {{1, 12}, {2, 12}, {3, 22}});
    ShipTaskForceFind(-100, 1)->mission = 9;
    Assign({1, 2, 3});
    task->location = kHere;
    AITaskSplitAndMove(task, kHere);
    const auto forces = Forces();
    ASSERT_EQ(forces.size(), 3u);
    for (const auto &[id, ships] : forces) {
        EXPECT_EQ(ships.size(), 1u);
        const TaskForce_t *force = ShipTaskForceFind(id, 1);
        EXPECT_EQ(force->mission, 9);
        EXPECT_TRUE(GalaxySectorPosEqual(force->sectorPos, kHere));
        EXPECT_TRUE(ShipWorkingTaskForceIdInRange(0, id) || id == -100) << id;
    }
    // Nobody was away: no moves.
    for (const auto &[id, ships] : forces)
        EXPECT_EQ(MoveOrders(id), 0);
}

TEST_F(AIUnitOps, MoveKeepsAnOrderToTheSameSectorAndReplacesAnother)
{
    AddForce(-100, kHere, {{1, 12}});
    Assign({1});
    // A move this turn to kThere.
    Order_t *order = OrdersNew(ORDER_MILITARY, 0);
    MilitaryOrderSetMove(order, -100, kThere.row, kThere.col, kHere.row, kHere.col, 1, 0, 0);
    OrdersSubmit(order);
    OrdersFree(order);
    ASSERT_EQ(MoveOrders(-100), 1);

    AITaskMoveTaskForce(task, -100, kThere, 0, -1, 19, 4);
    EXPECT_EQ(MoveOrders(-100), 1);
    EXPECT_EQ(ShipTaskForceFind(-100, 1)->mission, 0);

    // Another target: the old order goes; without a path (the evaluation
    // finds none yet) no new order comes and the task force stays as it was.
    const TaskForce_t before = *ShipTaskForceFind(-100, 1);
    const SectorPos_t other = {1, 1};
    AITaskMoveTaskForce(task, -100, other, 1, 3, 19, 4);
    EXPECT_EQ(MoveOrders(-100), 0);
    EXPECT_EQ(std::memcmp(&before, ShipTaskForceFind(-100, 1), sizeof(before)), 0);
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(AIUnitOps, SplitAndMoveSendsOnlyTheTaskForcesAway)
{
    // A move order of this turn to `ordered`; the task's location is kThere.
    struct Case {
        SectorPos_t ordered;
        SectorPos_t position;
        int32_t ordersLeft;
    } cases[] = {
        {kThere, kThere, 1},   // away, ordered to the location already: kept
        {{1, 1}, kThere, 0},   // away, ordered elsewhere: replaced (no path yet, so none)
        {{1, 1}, kHere, 1},    // at the position: untouched
    };
    int16_t ship = 1;
    int32_t id = -100;
    for (const Case &c : cases) {
        AddForce(id, kHere, {{ship, 12}, {(int16_t)(ship + 1), 12}});
        Assign({ship, (int16_t)(ship + 1)});
        Order_t *order = OrdersNew(ORDER_MILITARY, 0);
        MilitaryOrderSetMove(order, id, c.ordered.row, c.ordered.col, kHere.row, kHere.col, 1, 0, 0);
        OrdersSubmit(order);
        OrdersFree(order);
        task->location = kThere;
        AITaskSplitAndMove(task, c.position);
        EXPECT_EQ(MoveOrders(id), c.ordersLeft) << id;
        EXPECT_NE(ShipGet(ship)->taskForce, ShipGet(ship + 1)->taskForce) << id;
        AITaskReleaseAllShips(task->id);
        ship = (int16_t)(ship + 2);
        id--;
    }
    EXPECT_TRUE(AIWorldAsserts().empty());
}

TEST_F(AIUnitOps, TargetThreatened)
{
    const SectorPos_t none = {-1, -1};
    struct Case {
        const char *what;
        bool withShip;
        SectorPos_t location;
        int32_t expected;
    } cases[] = {
        {"no ships and no location", false, none, 0},
        {"no ships, at the target", false, kThere, 0},
        {"no ships, no path from the location", false, kHere, 1},
        {"a ship at the target", true, none, 0},
    };
    AddForce(-100, kThere, {{1, 12}});
    for (const Case &c : cases) {
        if (c.withShip)
            Assign({1});
        task->location = c.location;
        EXPECT_EQ(AITaskTargetThreatened(task, AI_ROLE_WAR, kThere), c.expected) << c.what;
    }
}

TEST_F(AIUnitOps, RallyPointIsTheTargetWhileAShipIsElsewhere)
{
    AddForce(-100, kHere, {{1, 12}});
    AddForce(-101, kThere, {{2, 12}});
    Assign({1, 2});
    const SectorPos_t none = {-1, -1};
    EXPECT_TRUE(GalaxySectorPosEqual(AITaskChooseRallyPoint(task, kThere, 1), kThere));
    AITaskReleaseShip(task, 1);
    // Every ship at the target: the staging position (none known yet).
    EXPECT_TRUE(GalaxySectorPosEqual(AITaskChooseRallyPoint(task, kThere, 1), none));
    AITaskReleaseShip(task, 2);
    EXPECT_TRUE(GalaxySectorPosEqual(AITaskChooseRallyPoint(task, kThere, 1), none));
}

class AIUnitOpsPaths : public AIUnitOps {
protected:
    void SetUp() override
    {
        AIUnitOps::SetUp();
        if (!PathListExists()) {
            PathListInit();
            ownStore = true;
        }
        PathFindInit();
        // Empire 0 reaches everything at short range but column 5.
        GridMap_t *grid = PathFindGetRangeGrid(0);
        ASSERT_NE(grid, nullptr);
        GridMapFill(grid, PATHFIND_CELL_SHORT);
        for (int32_t row = 0; row < GalaxyGetNumRows(); row++)
            GridMapSet(grid, PATHFIND_CELL_OUT, row, 5);
    }

    void TearDown() override
    {
        PathFindFree();
        if (ownStore)
            PathListFree();
        AIUnitOps::TearDown();
    }

    bool ownStore = false;
};

TEST_F(AIUnitOpsPaths, ShipsCanReach)
{
    const SectorPos_t near = {2, 1};
    AddForce(-100, kHere, {{1, 10}});
    AddForce(-101, near, {{2, 10}});
    Assign({1, 2});
    struct Case {
        SectorPos_t target;
        int32_t expected;
    } cases[] = {
        {{0, 0}, 1},   // within the zone
        {kThere, 0},   // behind the wall of column 5
        {kHere, 1},    // a ship already there
    };
    for (const Case &c : cases)
        EXPECT_EQ(AITaskShipsCanReach(task, c.target, 0), c.expected) << c.target.row << "," << c.target.col;
    // Every ship removes its trial path again.
    EXPECT_EQ(PathListGetCount(0), 0);
}

TEST_F(AIUnitOpsPaths, CheckRouteAtTheLocation)
{
    // Class 10: range class 1; class 12: range class 0.
    AddForce(-100, kHere, {{1, 10}, {2, 12}});
    Assign({1, 2});
    task->location = kHere;
    struct Case {
        int16_t ship;
        SectorPos_t destination;
        int32_t expected;
    } cases[] = {
        {1, kHere, 1},        // at the destination
        {1, {0, 0}, 1},       // short range
        {1, {2, 5}, 0},       // out of range
        {2, {0, 0}, 1},
    };
    for (const Case &c : cases) {
        task->destination = c.destination;
        int32_t turns = -1;
        EXPECT_EQ(AITaskCheckRoute(task, c.ship, &turns), c.expected) << c.ship;
        EXPECT_EQ(turns, 0);
    }
    // Away from the location with no path found: 0.
    task->location = kThere;
    int32_t turns = -1;
    EXPECT_EQ(AITaskCheckRoute(task, 1, &turns), 0);
    EXPECT_EQ(turns, 0);
}

TEST_F(AIUnitOps, LocationUsable)
{
    Sector_t *there = GalaxyGetSector(kThere);
    ASSERT_NE(there, nullptr);
    StarBase_t base;
    ShipStarbaseInit(&base);
    base.sectorPos = kThere;
    base.classId = 17;
    base.cost = 100.0;
    struct Case {
        const char *what;
        int32_t owner;     // -1: no starbase
        double built;
        int32_t expected;
    } cases[] = {
        {"no starbase", -1, 0.0, 1},
        {"own complete base", 0, 100.0, 1},
        {"foreign base under construction", 1, 99.0, 1},
        {"foreign complete base", 1, 100.0, 0},
    };
    task->location = kThere;
    for (const Case &c : cases) {
        there->starBaseId = -1;
        while (ShipStarbaseCount() > 0)
            ShipStarbaseRemove(ShipStarbaseAt(0)->starBaseId);
        if (c.owner >= 0) {
            base.owner = (uint16_t)c.owner;
            base.built = c.built;
            there->starBaseId = (int16_t)ShipStarbaseAdd(&base);
        }
        EXPECT_EQ(AITaskLocationUsable(task), c.expected) << c.what;
    }
    task->location.row = -1;
    task->location.col = -1;
    EXPECT_EQ(AITaskLocationUsable(task), 0);
}

TEST_F(AIUnitOps, MinimumRange)
{
    EXPECT_EQ(AITaskMinShipRange(task), -1.0);
    AddForce(-100, kHere, {{1, 11}, {2, 13}});   // range classes 2 and 1
    Assign({1, 2});
    EXPECT_EQ(AITaskMinShipRange(task), 1.0);
    AddForce(-101, kHere, {{3, 15}});            // range class 0
    Assign({3});
    EXPECT_EQ(AITaskMinShipRange(task), 0.0);
}

TEST_F(AIUnitOps, FallbackRoleWithoutBuildableClasses)
{
    const int32_t cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 5}, {6, 0}, {7, 0}, {8, 0}, {9, 9}, {12, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(AITaskFallbackRole(task, c[0]), c[1]) << c[0];
}

TEST_F(AIUnitOps, StrengthsSumTheClassesWithTheExperienceRounding)
{
    // A fixture class's strength is its id; both classes are armed.
    AddForce(-100, kHere, {{1, 12}, {2, 22}});
    Assign({1, 2});
    AITaskComputeOwnStrength(task);
    EXPECT_EQ(task->ownStrength, 34.0);
    EXPECT_EQ(task->ownAverage, 17.0);

    GHeap_t *hostile = GHeapCreate(ShipIdCompare, nullptr, nullptr, nullptr, sizeof(int16_t), 4, 0);
    ASSERT_NE(hostile, nullptr);
    AddShip(30, 12, 1);
    const int16_t id = 30;
    GHeapInsert(hostile, &id);
    // A complete starbase counts with its class's strength.
    StarBase_t base;
    ShipStarbaseInit(&base);
    base.owner = 1;
    base.sectorPos = kThere;
    base.classId = 17;
    base.cost = 10.0;
    base.built = 10.0;
    const int32_t baseId = ShipStarbaseAdd(&base);
    AITaskComputeEnemyStrength(task, hostile, baseId);
    EXPECT_EQ(task->enemyStrength, 29.0);
    EXPECT_EQ(task->enemyAverage, 14.5);
    // An incomplete one does not count, nor make a unit.
    ShipStarbaseGet(baseId)->built = 9.0;
    AITaskComputeEnemyStrength(task, hostile, baseId);
    EXPECT_EQ(task->enemyStrength, 12.0);
    EXPECT_EQ(task->enemyAverage, 12.0);
    // A crew at level 4 adds a fifth of the running sum, cut to a whole
    // number: 12 + 0.2 x 12 = 14.4 gives 14.
    ShipGet(30)->experienceLevel = 4;
    AITaskComputeEnemyStrength(task, hostile, -1);
    EXPECT_EQ(task->enemyStrength, 14.0);
    AITaskComputeEnemyStrength(task, nullptr, -1);
    EXPECT_EQ(task->enemyAverage, 0.0);
    GHeapDestroy(hostile);
}

}  // namespace
