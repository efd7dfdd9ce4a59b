// The empire economy on the evaluation world: the production focus table,
// development plans and shipyard sites, the walks over a ship set and the
// reconciling of build-ship tasks, trade routes, and the upkeep cuts with
// their role orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/ai/aibuild.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempecon.h"
#include "source/ai/aiempire.h"
#include "source/ai/aisysdev.h"
#include "source/game/alien.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/military/mission.h"
#include "source/game/tech/techresult.h"
#include "source/game/trade.h"
#include "tests/source/ai/evalworld.h"

namespace {

// Class n: role n % 10 and an upkeep of n / 10 credits.
std::vector<uint8_t> UpkeepClasses()
{
    // Integer division puts classes in price bands of ten: 10 to 19 cost 1 credit, 50 to 59 cost
    // 5. A test picks role and upkeep by the class number alone, so class 52 is role 2 at 5
    // credits.
    std::vector<uint8_t> file = EvalShipClasses();
    // The offset comes from the class field table, so the patch lands on the upkeep field that the
    // loader reads; the other fields keep the values of the evaluation world's file.
    for (int32_t n = 0; n < SHIP_CLASS_COUNT; n++)
        LeWrite16(file.data() + (size_t)n * SHIP_CLASS_RECORD_SIZE + FieldTableFind(&GShipClassTable, "upkeep")->fileOffset,
                  (uint16_t)(n / 10));
    return file;
}

// Builds a ship set from a list of roles. Entries past the list carry the end marker, and the
// default loopStart of -1 equals no index, so no entry is then flagged as the place where later
// passes resume.
AIShipSet_t MakeSet(const std::vector<int16_t> &roles, int32_t loopStart = -1)
{
    AIShipSet_t set;
    for (int32_t i = 0; i < AI_SHIP_SET_ENTRIES; i++) {
        set.entries[i].role = i < (int32_t)roles.size() ? roles[(size_t)i] : (int16_t)AI_SHIP_SET_END;
        set.entries[i].reserved = 0;
        set.entries[i].loopStart = i == loopStart;
    }
    return set;
}

// Fixture with an evaluation world whose ship classes have predictable upkeep. The helpers give
// empire 0 ships, task forces, systems and projected finances, and read back which build tasks and
// given-up ships resulted.
class AIEmpEcon : public EvalWorld {
protected:
    void SetUp() override
    {
        EvalWorld::SetUp();
        // The class list and the open archive must go before empecon.res takes their place. The
        // buildable-ship lists are made last, once the new classes are loaded.
        ShipClassFreeList();
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("empecon.res", {TestArchiveMember_t("shiplist.sst", UpkeepClasses())}), "");
        ASSERT_EQ(ShipClassLoadList("shiplist.sst"), 1);
        TechResultBuildShipLists();
    }

    void TearDown() override
    {
        // Undoes the last step of SetUp first, while the world below it still exists. Some tests
        // call TearDown and SetUp in a loop, so the two must stay balanced.
        TechResultFreeShipLists();
        EvalWorld::TearDown();
    }

    // The classes become buildable for empire 0.
    static void Buildable(const std::vector<int16_t> &classes)
    {
        // Appends to the list empire 0 already has and clears nothing. A test that wants a
        // different selection must call TechResultBuildShipLists first.
        GdlList_t *list = TechResultBuildableShips(0);
        ASSERT_NE(list, nullptr);
        for (int16_t classId : classes) {
            ShipTechRecord_t *entry = (ShipTechRecord_t *)GdlListAllocItem(list, sizeof(ShipTechRecord_t));
            ASSERT_NE(entry, nullptr);
            std::memset(entry, 0, sizeof(*entry));
            entry->classId = classId;
            // Class 0 is a real class number, so the zeroed record would claim to replace it; -1
            // names no class.
            entry->replaces = -1;
            GdlListAppend(list, entry);
        }
    }

    // A ship of the class with its unit, belonging to the agent.
    void Unit(int16_t shipId, int16_t classId)
    {
        // The order matters: the ship has to exist before its unit is made, and the unit before
        // the agent can take it. A ship made with Ship() alone is not counted as the agent's.
        Ship(shipId, classId, 0);
        ASSERT_NE(AIUnitCreateShipUnit(shipId), nullptr);
        AIAgentAddShipUnit(agent->id, shipId);
    }

    // A working task force of empire 0 holding the ships.
    static TaskForce_t *Working(int16_t id, SectorPos_t at, const std::vector<int16_t> &ships)
    {
        // The local record is a template that is copied into the GWTForce heap. Callers get the
        // pointer looked up afterwards, so changes made by the code under test show through it.
        TaskForce_t tf;
        ShipTaskForceInit(&tf);
        tf.taskForceId = id;
        tf.owner = 0;
        tf.sectorPos = at;
        tf.mission = TF_MISSION_STANDBY;
        tf.shipCount = (int32_t)ships.size();
        for (size_t i = 0; i < ships.size(); i++) {
            tf.ships[i] = ships[i];
            // The link is kept on both sides: the force lists the ship and the ship names the
            // force. Setting one without the other would leave the two disagreeing when a ship is
            // detached.
            ShipGet(ships[i])->taskForce = id;
        }
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns a pointer.
        EXPECT_EQ(GHeapInsert(GWTForce, &tf), GHEAP_SUCCESS);
        return ShipTaskForceFind(id, 1);
    }

    // An owned, inhabited system with its unit.
    AISystemUnit_t *Province(int16_t systemId, uint32_t population)
    {
        // Ownership and population are set before the unit is made and handed to the agent. The
        // unit is returned so that a test can change its marks directly.
        Own(0, systemId);
        GalaxyGetSystem(systemId)->inhabitants = 0;
        GalaxyGetSystem(systemId)->population = population;
        AISystemUnit_t *unit = AIUnitCreateSystemUnit(systemId);
        AIAgentAddSystemUnit(agent->id, systemId);
        return unit;
    }

    void SetAgenda(int32_t agenda) { AIEmpireGetData(agent)->agenda = agenda; }

    void Projected(int32_t credits, int32_t income, int32_t expenses)
    {
        // Writes the first tally entry of empire 0, from which the upkeep cut takes its figures.
        // The expenses go into the upkeep field, and negative credits stand for debt.
        GEmpires[0].tally[0].credits = credits;
        GEmpires[0].tally[0].income = income;
        GEmpires[0].tally[0].upkeep = expenses;
    }

    std::vector<int16_t> ShipTasks(int32_t role) const
    {
        // The ids come out in the order of the task table, not sorted and not by creation. The
        // drop test relies on this, since builds are dropped in that same order.
        std::vector<int16_t> out;
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->tasks); id != nullptr;
             id = (const int16_t *)HashTableGetNext(agent->tasks, id))
            if (AIBuildShipGetRole(*id) == role)
                out.push_back(*id);
        return out;
    }

    std::vector<int16_t> GivenUp() const
    {
        std::vector<int16_t> out;
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->shipUnits); id != nullptr;
             id = (const int16_t *)HashTableGetNext(agent->shipUnits, id))
            if (AIUnitGetShipUnit(*id)->givenUp)
                out.push_back(*id);
        // Sorted because the order of a hash table walk is no part of what the tests check;
        // expected lists can then be written in ascending ship id.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// ---------------------------------------------------------------------------
// Production focus

TEST_F(AIEmpEcon, ProductionFocusTable)
{
    struct Case {
        int32_t empire, agenda, behind, outmatched, focus;
    };
    // Columns are empire, agenda, behind, outmatched and expected focus: 0 is balanced, 3
    // research, 4 intelligence. For example {1, 0, 0, 0, 3} and {1, 0, 0, 1, 0} differ in
    // outmatched alone, which turns empire 1 from research to balanced.
    const Case cases[] = {
        // Expansion and the two consolidations: research for 1 and 2 unless outmatched.
        {0, 0, 0, 0, 0}, {1, 0, 0, 0, 3}, {1, 0, 0, 1, 0}, {2, 2, 1, 0, 3}, {2, 3, 0, 1, 0},
        {3, 3, 0, 0, 0}, {4, 2, 0, 0, 0},
        // Unopposed expansion: research for all.
        {0, 1, 1, 1, 3}, {3, 1, 0, 0, 3}, {4, 1, 0, 1, 3},
        // Offensive consolidation and the wars: balanced.
        {1, 4, 0, 0, 0}, {2, 6, 0, 0, 0}, {4, 7, 1, 1, 0},
        // Cold war: intelligence for 0 and 4 unless behind.
        {0, 5, 0, 0, 4}, {0, 5, 1, 0, 0}, {4, 5, 0, 1, 4}, {4, 5, 1, 1, 0}, {1, 5, 0, 0, 0}, {3, 5, 0, 0, 0},
        // Jihad: intelligence for all.
        {0, 8, 1, 1, 4}, {2, 8, 0, 0, 4},
        // Outside the table.
        {5, 1, 0, 0, 0}, {0, 9, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIEmpireFocusFor(c.empire, c.agenda, c.behind, c.outmatched), c.focus)
            << "empire " << c.empire << " agenda " << c.agenda << " behind " << c.behind << " outmatched "
            << c.outmatched;
}

TEST_F(AIEmpEcon, ChosenFocusIsKeptInTheKindData)
{
    // Agendas 1 and 8 give the same focus to all empires in the table whatever the behind and
    // outmatched flags are, so the result does not depend on the state of the world. The second
    // choice must overwrite the first.
    SetAgenda(1);
    AIEmpireChooseProductionFocus(agent);
    EXPECT_EQ(AIEmpireGetProductionFocus(agent), AI_FOCUS_RESEARCH);
    EXPECT_EQ(AIEmpireGetData(agent)->productionFocus, AI_FOCUS_RESEARCH);
    SetAgenda(8);
    AIEmpireChooseProductionFocus(agent);
    EXPECT_EQ(AIEmpireGetProductionFocus(agent), AI_FOCUS_INTEL);
}

// ---------------------------------------------------------------------------
// Development plans and shipyard sites

TEST_F(AIEmpEcon, EverySystemGetsOneDevelopmentTask)
{
    Province(0, 100);
    Province(1, 50);
    AIEmpireAssignDevPlans(agent);
    for (int16_t s : {0, 1}) {
        // The unit's ownerTaskId is the link from a system to its development task; -1 means that
        // no task holds it.
        const AISystemUnit_t *unit = AIUnitGetSystemUnit(s);
        ASSERT_NE(unit->ownerTaskId, -1) << s;
        EXPECT_EQ(AITaskGetType(unit->ownerTaskId), AI_TASK_SYSTEM_DEVELOPMENT) << s;
    }
    // A second run has to find the existing tasks through the units. Comparing the id shows that
    // the task was not replaced, and comparing the table size shows that no extra one was added
    // beside it.
    const int16_t first = AIUnitGetSystemUnit(0)->ownerTaskId;
    const int32_t tasks = HashTableGetSize(agent->tasks);
    AIEmpireAssignDevPlans(agent);
    EXPECT_EQ(AIUnitGetSystemUnit(0)->ownerTaskId, first);
    EXPECT_EQ(HashTableGetSize(agent->tasks), tasks);
}

TEST_F(AIEmpEcon, HomeBuildsShipsAndVirelliumLimitsTheOtherShipbuildingSystems)
{
    // The home system is the least populous and has no shipyard; three
    // shipyard systems compete for two units of Virellium by population.
    Province(0, 10);
    Province(1, 300);
    Province(2, 200);
    Province(3, 400);
    Province(4, 500);
    GAliens[0].homeSystem = 0;
    Shipyard(1);
    Shipyard(2);
    Shipyard(3);
    // The home system does not use up any of the two units. They go to systems 3 and 1, with
    // populations 400 and 300, which leaves system 2 with 200 out. System 4 has the most people
    // but no shipyard, so it does not compete.
    agent->treasury.virellium = 2;
    AIEmpireAssignDevPlans(agent);
    // Looks the plan up through the unit on each call, so the same lambda shows the new plans
    // after another assignment.
    auto plan = [](int16_t s) { return AISysDevTaskGetPlan(AIUnitGetSystemUnit(s)->ownerTaskId); };
    EXPECT_EQ(plan(0), AI_SYSDEV_PLAN_SHIPBUILDING);
    EXPECT_EQ(plan(3), AI_SYSDEV_PLAN_SHIPBUILDING);
    EXPECT_EQ(plan(1), AI_SYSDEV_PLAN_SHIPBUILDING);
    EXPECT_EQ(plan(2), AI_SYSDEV_PLAN_CIVIL);
    EXPECT_EQ(plan(4), AI_SYSDEV_PLAN_CIVIL);  // no shipyard and may build none

    // Without Virellium only the home system builds ships.
    agent->treasury.virellium = 0;
    AIEmpireAssignDevPlans(agent);
    EXPECT_EQ(plan(0), AI_SYSDEV_PLAN_SHIPBUILDING);
    for (int16_t s : {1, 2, 3, 4})
        EXPECT_EQ(plan(s), AI_SYSDEV_PLAN_CIVIL) << s;

    // The Virellium count is taken as 16 bits: 0x10001 is one.
    agent->treasury.virellium = 0x10001;
    AIEmpireAssignDevPlans(agent);
    // 0x10001 is 65537, whose low 16 bits are 1. One unit reaches the most populous shipyard
    // system, number 3, and system 1 falls back to the civil plan it had with none.
    EXPECT_EQ(plan(3), AI_SYSDEV_PLAN_SHIPBUILDING);
    EXPECT_EQ(plan(1), AI_SYSDEV_PLAN_CIVIL);
}

TEST_F(AIEmpEcon, ShipyardSites)
{
    // Systems on row 9 at columns 0, 2, 4, 6, 8 and 10; the range grid is
    // short everywhere, so every zone reaches every sector.
    for (int16_t s = 0; s < 6; s++)
        Province(s, 100);
    GAliens[0].homeSystem = 0;
    AIEmpireAssignDevPlans(agent);  // home plan 0, the others civil (no Virellium)
    Shipyard(5);
    // Set by hand before the marking runs, to show that an existing mark survives it.
    AIUnitGetSystemUnit(3)->shipyardWanted = 1;
    AIEmpireMarkShipyardSites(agent);
    EXPECT_EQ(AIUnitGetSystemUnit(0)->shipyardWanted, 1);  // shipbuilding without a shipyard
    EXPECT_EQ(AIUnitGetSystemUnit(1)->shipyardWanted, 0);  // 2 sectors from the home system
    EXPECT_EQ(AIUnitGetSystemUnit(2)->shipyardWanted, 1);  // 4 sectors away, nothing covers it
    EXPECT_EQ(AIUnitGetSystemUnit(3)->shipyardWanted, 1);  // already marked
    // System 4 at column 8 lies two sectors from the shipyard of system 5 and from the marked
    // system 3, and is marked all the same. System 1, just as close to a neighbour, was left out
    // because that neighbour has the shipbuilding plan.
    EXPECT_EQ(AIUnitGetSystemUnit(4)->shipyardWanted, 1);
    EXPECT_EQ(AIUnitGetSystemUnit(5)->shipyardWanted, 0);  // has a shipyard

    // With the same argument of -3, the home system's shipbuilding plan counts for system 1, two
    // sectors away, and no longer for system 2, four sectors away.
    EXPECT_EQ(AIEmpireShipyardPlanNear(agent, 1, -3), 1);
    EXPECT_EQ(AIEmpireShipyardPlanNear(agent, 2, -3), 0);
    EXPECT_EQ(AIEmpireShipyardPlanNear(agent, 0, -3), 0);  // the system itself does not count
    // Outside the medium zone the near shipbuilding system does not count.
    GridMapFill(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG);
    EXPECT_EQ(AIEmpireShipyardPlanNear(agent, 1, -3), 0);
    EXPECT_EQ(AIEmpireShipyardSiteCovers(agent, 1, -2), 0);
}

// ---------------------------------------------------------------------------
// Ship builds

TEST_F(AIEmpEcon, ClassForRoleFallsBack)
{
    struct Case {
        std::vector<int16_t> buildable;
        int32_t role, classId;
    };
    const Case cases[] = {
        {{}, 0, -1},
        {{10}, 0, 10},
        {{10}, 1, 10},
        {{10}, 2, 10},
        {{10}, 3, 10},
        {{10}, 4, 10},
        {{10}, 5, -1},
        {{10}, 9, -1},
        {{10}, 6, -1},
        {{11, 12}, 4, 12},
        {{11, 12}, 3, 12},
        {{11}, 3, 11},
        {{13, 15, 19}, 3, 13},
        {{13, 15, 19}, 5, 15},
        {{13, 15, 19}, 9, 19},
        {{13}, 2, -1},
    };
    for (const Case &c : cases) {
        // Rebuilding the lists drops the classes added for the previous row; otherwise class 10
        // would still be there to answer the later rows that expect -1.
        TechResultBuildShipLists();
        Buildable(c.buildable);
        EXPECT_EQ(AIEmpireShipClassForRole(agent, c.role), c.classId) << "role " << c.role;
    }
}

TEST_F(AIEmpEcon, TwoFreeShipyardsWithAScoutWantAColonyShipAndATransport)
{
    Buildable({10, 15, 19});
    // The owned scout in counts satisfies the first entry, so nothing is wanted for it. The next
    // two entries, 5 and 9, fill the two shipyards, and the walk stops before it reaches the 2s.
    // That is one pass.
    const AIShipSet_t set = MakeSet({0, 5, 9, 2, 2});
    int32_t counts[AI_ROLES] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t want[AI_ROLES] = {0};
    EXPECT_EQ(AIEmpireWalkShipSet(agent, &set, 2, counts, want), 1);
    const int32_t expected[AI_ROLES] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int32_t r = 0; r < AI_ROLES; r++)
        EXPECT_EQ(want[r], expected[r]) << r;
    // The walk uses up counts as it matches owned ships to entries, so a caller has to pass a
    // fresh array for another walk.
    EXPECT_EQ(counts[0], 0);
}

TEST_F(AIEmpEcon, TheStepMakesTheBuildsOfItsOwnSet)
{
    // Empire 0's sets begin 0, 5, 9; two free shipyards and an owned scout.
    Province(0, 100);
    Province(1, 100);
    Shipyard(0);
    Shipyard(1);
    // More Virellium than the two shipyards can use, so the shipyards set the number of builds.
    agent->treasury.virellium = 4;
    SetAgenda(0);
    Buildable({10, 11, 12, 15, 19});
    // Class 10 has role 0, so this ship covers the first entry of the set and the two builds fall
    // to roles 5 and 9.
    Unit(100, 10);
    const AIShipSet_t *set = AIEconEvalGetShipSet(agent);
    // These checks pin the set data that the expectations rest on. If the shipped sets change, the
    // test stops here instead of failing further down for an unclear reason.
    ASSERT_EQ(set, AIShipSetOf(0, 0));
    ASSERT_EQ(AIShipSetGetEntry(set, 0).role, 0);
    ASSERT_EQ(AIShipSetGetEntry(set, 1).role, 5);
    ASSERT_EQ(AIShipSetGetEntry(set, 2).role, 9);
    AIBuildShipCreateTask(agent, 2);  // not in the first entries: dropped
    AIBuildShipCreateTask(agent, 5);  // kept: wanted
    // The existing role 5 task counts towards the wanted builds and stays, the role 2 task goes,
    // and one role 9 task is added.
    AIEmpireUpdateShipBuilds(agent);
    for (int32_t role = 0; role < AI_ROLES; role++)
        EXPECT_EQ(ShipTasks(role).size(), role == 5 || role == 9 ? 1u : 0u) << role;
    // Run again it keeps the same tasks.
    const std::vector<int16_t> colony = ShipTasks(5);
    AIEmpireUpdateShipBuilds(agent);
    EXPECT_EQ(ShipTasks(5), colony);
    EXPECT_EQ(ShipTasks(9).size(), 1u);
}

TEST_F(AIEmpEcon, LaterPassesResumeAtTheLoopStart)
{
    Buildable({10, 12});
    // Pass 1: 0, 2, 2; later passes from entry 1: 2, 2.
    const AIShipSet_t set = MakeSet({0, 2, 2}, 1);
    int32_t counts[AI_ROLES] = {0};
    int32_t want[AI_ROLES] = {0};
    // The passes add 3, 2 and 2 builds: 0, 2, 2 first and then 2, 2 twice, which makes 7. Role 0
    // is therefore wanted once and role 2 six times. The return value is the number of passes.
    EXPECT_EQ(AIEmpireWalkShipSet(agent, &set, 7, counts, want), 3);
    EXPECT_EQ(want[0], 1);
    EXPECT_EQ(want[2], 6);

    // Without a loop-start entry later passes begin at entry 0; the last
    // pass stops as soon as enough are wanted.
    const AIShipSet_t plain = MakeSet({0, 2, 2});
    int32_t none[AI_ROLES] = {0};
    int32_t again[AI_ROLES] = {0};
    // Two full passes give 6 builds, and the third stops after its first entry, a 0. That makes
    // three of role 0 and four of role 2.
    EXPECT_EQ(AIEmpireWalkShipSet(agent, &plain, 7, none, again), 3);
    EXPECT_EQ(again[0], 3);
    EXPECT_EQ(again[2], 4);
}

TEST_F(AIEmpEcon, SetWithoutBuildableClassEndsAfterTheMostPasses)
{
    Buildable({15});  // only colony ships; the set asks for transports and scouts
    // Class 15 can stand in for neither role 9 nor role 0, so a pass adds nothing and the wanted
    // number is never reached. The pass limit is what ends the walk.
    const AIShipSet_t set = MakeSet({9, 0, 9});
    int32_t counts[AI_ROLES] = {0};
    int32_t want[AI_ROLES] = {0};
    EXPECT_EQ(AIEmpireWalkShipSet(agent, &set, 3, counts, want), AI_MAX_BUILD_LIST_ITERATIONS);
    EXPECT_EQ(AI_MAX_BUILD_LIST_ITERATIONS, 1000);
    for (int32_t r = 0; r < AI_ROLES; r++)
        EXPECT_EQ(want[r], 0) << r;
}

TEST_F(AIEmpEcon, WalkWantingNothingMakesNoPass)
{
    Buildable({10});
    const AIShipSet_t set = MakeSet({0});
    int32_t counts[AI_ROLES] = {0};
    int32_t want[AI_ROLES] = {0};
    // The wanted number is compared before a pass begins, so zero returns at once and leaves want
    // untouched.
    EXPECT_EQ(AIEmpireWalkShipSet(agent, &set, 0, counts, want), 0);
    EXPECT_EQ(want[0], 0);
}

TEST_F(AIEmpEcon, CountsShipsByTheirClassRole)
{
    // The role is read from the class, so different classes add up: 10 and 20 are both role 0, 15
    // and 25 both role 5.
    Unit(100, 10);
    Unit(101, 20);
    Unit(102, 15);
    Unit(103, 25);
    Unit(104, 19);
    Ship(105, 30, 0);  // no unit: not the agent's
    EXPECT_EQ(AIEmpireCountShipsOfRole(agent, 0), 2);
    EXPECT_EQ(AIEmpireCountShipsOfRole(agent, 5), 2);
    EXPECT_EQ(AIEmpireCountShipsOfRole(agent, 9), 1);
    EXPECT_EQ(AIEmpireCountShipsOfRole(agent, 2), 0);
}

TEST_F(AIEmpEcon, FreeShipyards)
{
    Province(0, 100);
    Province(1, 100);
    Province(2, 100);
    Shipyard(0);
    Shipyard(1);
    // The result is bounded by both the shipyards and the Virellium: five units with two shipyards
    // give 2.
    agent->treasury.virellium = 5;
    EXPECT_EQ(AIEmpireFreeShipyards(agent), 2);
    // A build task that holds a system takes its shipyard.
    AITask_t *building = AIBuildShipCreateTask(agent, 0);
    ASSERT_NE(building, nullptr);
    AITask_t *waiting = AIBuildShipCreateTask(agent, 0);
    ASSERT_NE(waiting, nullptr);
    // Only the first task gets a system. The waiting one holds none and takes up no shipyard, so 2
    // falls to 1 and not to 0.
    ASSERT_EQ(AITaskDefaultAssignSystem(building, 0), 1);
    EXPECT_EQ(AIEmpireFreeShipyards(agent), 1);
    agent->treasury.virellium = 0;
    EXPECT_EQ(AIEmpireFreeShipyards(agent), 0);
    agent->treasury.virellium = 0x10000;  // 0 as 16 bits
    EXPECT_EQ(AIEmpireFreeShipyards(agent), 0);
}

TEST_F(AIEmpEcon, NoShipyardOrNoVirelliumDropsTheBuildsThatHoldNoSystem)
{
    Province(0, 100);
    Buildable({10});
    // The order of the rounds matters. The first has Virellium but no shipyard; the second adds a
    // shipyard that stays in the world, so the other way round the case without one would not be
    // tested.
    for (int32_t virellium : {3, 0}) {
        SCOPED_TRACE(virellium);
        if (virellium == 0)
            Shipyard(0);  // a shipyard but no Virellium
        agent->treasury.virellium = virellium;
        AITask_t *holding = AIBuildShipCreateTask(agent, 2);
        ASSERT_NE(holding, nullptr);
        // The id is copied out because the task is looked up and destroyed by it after the update,
        // without relying on the pointer.
        const int16_t holdingId = holding->id;
        ASSERT_EQ(AITaskDefaultAssignSystem(holding, 0), 1);
        AIBuildShipCreateTask(agent, 2);
        AIBuildShipCreateTask(agent, 5);
        AIBuildShipCreateTask(agent, 5);
        AIEmpireUpdateShipBuilds(agent);
        EXPECT_EQ(ShipTasks(2), std::vector<int16_t>{holdingId});
        EXPECT_TRUE(ShipTasks(5).empty());
        // Removes the task that survived, so the next round starts without builds and can again
        // expect exactly one of role 2.
        AITaskDestroy(holdingId);
    }
}

TEST_F(AIEmpEcon, DropsOnlyUpToTheCountInTaskOrder)
{
    std::vector<int16_t> made;
    for (int32_t i = 0; i < 4; i++)
        made.push_back(AIBuildShipCreateTask(agent, 3)->id);
    AIBuildShipCreateTask(agent, 1);
    // Taken before the drop, since the table order decides which tasks go. Of four role 3 tasks
    // the first three are removed and the last stays; the role 1 task must not count towards the
    // three.
    std::vector<int16_t> before = ShipTasks(3);
    AIEmpireDropShipBuilds(agent, 3, 3);
    EXPECT_EQ(ShipTasks(3), std::vector<int16_t>{before.back()});
    EXPECT_EQ(ShipTasks(1).size(), 1u);
}

// ---------------------------------------------------------------------------
// Trade routes

class AIEmpEconTrade : public AIEmpEcon {
protected:
    void SetUp() override
    {
        AIEmpEcon::SetUp();
        EconomyRegisterOrderTypes();  // pending route orders count as the game counts them
        Province(0, 100);
        // Empire 1's systems 3 and 4, met, that empire 0 may trade with.
        for (int16_t s : {3, 4}) {
            Own(1, s);
            GalaxyGetSystem(s)->inhabitants = 1;
        }
        GalaxyGetSystem(3)->population = 400;
        GalaxyGetSystem(4)->population = 200;
        // Contact and permission are both needed before empire 0 may send a route there. Taking
        // away either one closes empire 1 as a destination.
        Meet(0, 1);
        GEmpires[0].tradePermission[1] = 1;
    }

    // Empire 0's routes from system 0, in route-table order.
    static std::vector<const TradeRoute_t *> Routes(int32_t count)
    {
        // A destination of -1 makes the route free. All routes are created before pointers are
        // collected, and the result follows the table, so routes[0] is the first one the
        // assignment meets.
        for (int32_t i = 0; i < count; i++)
            EmpireCreateTradeRoute(0, 0, -1);
        std::vector<const TradeRoute_t *> out;
        HashTable_t *table = GEmpires[0].tradeRoutes;
        for (const TradeRoute_t *r = (const TradeRoute_t *)HashTableGetFirst(table); r != nullptr;
             r = (const TradeRoute_t *)HashTableGetNext(table, r))
            out.push_back(r);
        return out;
    }
};

TEST_F(AIEmpEconTrade, FreeRoutesTakeTheMostPopulousSystemsFirst)
{
    const std::vector<const TradeRoute_t *> routes = Routes(3);
    // Assigning submits an order and no turn is run here. The destinations read next already
    // include pending orders, which is why the fixture registers the economy order types.
    AIEmpireAssignTradeRoutes(agent);
    EXPECT_EQ(TradeGetRouteDestination(routes[0]), 3);
    EXPECT_EQ(TradeGetRouteDestination(routes[1]), 4);
    EXPECT_EQ(TradeGetRouteDestination(routes[2]), -1);  // the list is used up
}

TEST_F(AIEmpEconTrade, RefusingFirstCandidateLeavesTheRouteFreeForTheNextRoute)
{
    const std::vector<const TradeRoute_t *> routes = Routes(3);
    // System 3 already receives the second route, so the first route may
    // not go there while the second may.
    SolarAddInRoute(3, TRADE_ROUTE_KEY(0, routes[1]->routeId));
    // The first route tries system 3, is refused and does not go on to system 4; it simply stays
    // free. System 3 remains on offer for the second route, and the third then gets system 4.
    AIEmpireAssignTradeRoutes(agent);
    EXPECT_EQ(TradeGetRouteDestination(routes[0]), -1);
    EXPECT_EQ(TradeGetRouteDestination(routes[1]), 3);
    EXPECT_EQ(TradeGetRouteDestination(routes[2]), 4);
}

TEST_F(AIEmpEconTrade, AssignedRoutesAndUnmetOrClosedEmpiresAreLeftAlone)
{
    const std::vector<const TradeRoute_t *> routes = Routes(2);
    // System 3 is more populous, yet this route has to keep system 4: a route with a destination
    // is not moved, even when trade with its owner is closed.
    ASSERT_EQ(EmpireAssignTradeRoute(0, TRADE_ROUTE_KEY(0, routes[0]->routeId), 4), 1);
    GEmpires[0].tradePermission[1] = 0;
    AIEmpireAssignTradeRoutes(agent);
    EXPECT_EQ(TradeGetRouteDestination(routes[0]), 4);
    EXPECT_EQ(TradeGetRouteDestination(routes[1]), -1);
    GEmpires[0].tradePermission[1] = 1;
    // Permission is back but contact is gone, so this part shows that contact alone is enough to
    // rule the empire out.
    RaceSetRemove(&GEmpires[0].racesMet, 1);
    AIEmpireAssignTradeRoutes(agent);
    EXPECT_EQ(TradeGetRouteDestination(routes[1]), -1);
}

TEST_F(AIEmpEconTrade, FriendlyMinorHomesComeBeforeEmpires)
{
    const int32_t minor = 7;
    ASSERT_NE(AlienGetLive(minor), nullptr);
    RaceSetAdd(&GCurrentGame.racesInGame, minor);
    GAliens[minor].present = 1;
    GAliens[minor].homeSystem = 5;
    GAliens[minor].treatyState[0] = ALIEN_TREATY_FRIENDSHIP;
    GalaxyGetSystem(5)->owner = SOLAR_OWNER_NONE;
    GalaxyGetSystem(5)->inhabitants = minor;
    // Ten inhabitants against 400 and 200: the minor race's home can come first only because
    // friendly minors are ranked ahead of empires, not by population.
    GalaxyGetSystem(5)->population = 10;
    Meet(0, minor);
    const std::vector<const TradeRoute_t *> routes = Routes(2);
    AIEmpireAssignTradeRoutes(agent);
    EXPECT_EQ(TradeGetRouteDestination(routes[0]), 5);
    EXPECT_EQ(TradeGetRouteDestination(routes[1]), 3);
}

TEST_F(AIEmpEconTrade, TheSubmittedOrderNamesTheRouteAndTheSystem)
{
    const std::vector<const TradeRoute_t *> routes = Routes(1);
    AIEmpireAssignTradeRoutes(agent);
    Order_t query;
    std::memset(&query, 0, sizeof(query));
    EconOrder_t payload;
    EconomyOrderInit(&payload);
    // The query is narrowed by the empire, the order type and, through the payload, the kind of
    // economy order, so exactly one match is expected for the single route.
    payload.typeId = ECON_TRADE_ROUTE;
    query.empire = 0;
    query.typeId = ORDER_ECONOMY;
    query.data = &payload;
    query.size = sizeof(payload);
    GdlList_t *found = OrdersQuery(&query);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(GdlListGetCount(found), 1);
    const EconOrder_t *order = (const EconOrder_t *)((const Order_t *)GdlListGetFirst(found))->data;
    EXPECT_EQ(order->systemId, 3);
    // The route key is kept in the order as little-endian bytes, so it has to be decoded before it
    // can be compared.
    EXPECT_EQ((int32_t)LeRead32(order->routeKey), TRADE_ROUTE_KEY(0, routes[0]->routeId));
    // The order pointer leads into the query result, so the result is released after the last
    // check that reads it.
    OrdersFreeQuery(found);
}

// ---------------------------------------------------------------------------
// Upkeep cuts

TEST_F(AIEmpEcon, DebtOf95WithIncome100AndExpenses95GivesUp4CreditsOfUpkeep)
{
    // need = 95 / 10 = 9, less the margin 100 - 95 = 5: 4. Ships are given
    // up until their upkeep exceeds 4.
    struct Case {
        int16_t classId;  // role 0, upkeep classId / 10
        int32_t ships, givenUp;
    };
    // At 1 credit each, four ships reach 4 but do not exceed it, so a fifth goes. At 4 credits the
    // second ship brings the total to 8, and at 5 the first is enough. In the last row three ships
    // yield just 3, so the cut ends when the ships run out.
    const Case cases[] = {{10, 8, 5}, {40, 4, 2}, {50, 3, 1}, {10, 3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classId);
        // Each row needs a new world, since ship ids are reused and given-up ships stay marked.
        // Tearing down first releases the world gtest had set up, and gtest later tears down the
        // last one.
        TearDown();
        SetUp();
        for (int32_t i = 0; i < c.ships; i++)
            Unit((int16_t)(100 + i), c.classId);
        Projected(-95, 100, 95);
        AIEmpireCutUpkeep(agent);
        EXPECT_EQ((int32_t)GivenUp().size(), c.givenUp);
    }
}

TEST_F(AIEmpEcon, NoCutWithoutDebtOrWithEnoughMargin)
{
    struct Case {
        int32_t credits, income, expenses, givenUp;
    };
    // A tenth of the debt is rounded down, so 9 gives 0. The rows with need 5 and margin 5, and
    // with need 0 and no margin, both leave 0 to save, but with different results: a positive
    // margin that covers the need prevents the cut, while without a margin one ship still goes.
    const Case cases[] = {
        {0, 10, 50, 0},     // no debt
        {-50, 100, 90, 0},  // need 5, margin 10
        {-50, 100, 95, 0},  // need 5, margin 5
        {-50, 100, 96, 1},  // need 5, margin 4: 1 more
        {-9, 50, 50, 1},    // need 0, no margin: the first ship exceeds 0
        {-50, 90, 100, 4},  // need 5 + 10: 20 is the first total above 15
    };
    for (const Case &c : cases) {
        // Packs two columns into one number that tells the rows apart: credits -50 with expenses
        // 95 shows as -49905.
        SCOPED_TRACE(c.credits * 1000 + c.expenses);
        TearDown();
        SetUp();
        for (int16_t i = 0; i < 6; i++)
            Unit((int16_t)(100 + i), 50);  // upkeep 5 each
        Projected(c.credits, c.income, c.expenses);
        AIEmpireCutUpkeep(agent);
        EXPECT_EQ((int32_t)GivenUp().size(), c.givenUp);
    }
}

TEST_F(AIEmpEcon, RoleOrders)
{
    // Both orders hold nine roles; role 8 is in neither. Role 5 goes first in war and last in
    // peace, and role 9 moves up to second place in war.
    const int32_t war[] = {5, 9, 0, 1, 3, 2, 4, 6, 7};
    const int32_t peace[] = {0, 1, 3, 9, 2, 4, 6, 7, 5};
    EXPECT_TRUE(std::equal(peace, peace + 9, GAIEconCutOrderAtPeace));
    EXPECT_TRUE(std::equal(war, war + 9, GAIEconCutOrderAtWar));
    EXPECT_EQ(AIEmpireCutOrder(agent), GAIEconCutOrderAtPeace);
    Meet(0, 1);
    Relation(0, 1, EMPIRE_RELATION_WAR);
    EXPECT_EQ(AIEmpireCutOrder(agent), GAIEconCutOrderAtWar);
    // The relation is cleared first, so the last check depends on the agent's own war stance
    // alone. Either of the two selects the war order.
    Relation(0, 1, EMPIRE_RELATION_NONE);
    AIAgentSetStance(agent, 1, AI_STANCE_WAR);
    EXPECT_EQ(AIEmpireCutOrder(agent), GAIEconCutOrderAtWar);
}

TEST_F(AIEmpEcon, AtWarColonyShipsGoFirstAtPeaceScouts)
{
    for (int32_t atWar : {0, 1}) {
        SCOPED_TRACE(atWar);
        TearDown();
        SetUp();
        // Classes 50 to 59 all cost 5 credits, so which ships go depends on the order of roles and
        // not on price.
        Unit(100, 50);  // scout
        Unit(101, 51);  // raider
        Unit(102, 55);  // colony ship
        Unit(103, 59);  // transport
        if (atWar) {
            Meet(0, 1);
            Relation(0, 1, EMPIRE_RELATION_WAR);
        }
        Projected(-60, 0, 0);  // need 6: the first ship gives 5, the next role's first 5 more
        AIEmpireCutUpkeep(agent);
        // One ship saves 5, which is not above 6, so the next role in the order has to give one
        // too. In peace that means roles 0 and 1, in war roles 5 and 9.
        const std::vector<int16_t> expected = atWar ? std::vector<int16_t>{102, 103} : std::vector<int16_t>{100, 101};
        EXPECT_EQ(GivenUp(), expected);
    }
}

TEST_F(AIEmpEcon, BaseRolesGiveUpNothing)
{
    Unit(100, 16);
    Unit(101, 17);
    // With a limit of 0 the first ship of another role would be given up at once, so a result of 0
    // shows that these two roles are passed over, although they stand in both cut orders.
    EXPECT_EQ(AIEmpireRetireShipsOfRole(agent, 6, 0), 0);
    EXPECT_EQ(AIEmpireRetireShipsOfRole(agent, 7, 0), 0);
    EXPECT_TRUE(GivenUp().empty());
}

TEST_F(AIEmpEcon, AGivenUpShipLeavesItsTaskForceWithMission12)
{
    Unit(100, 50);
    Unit(101, 52);
    Unit(102, 53);
    Working(9, At(9, 0), {100, 101, 102});
    Unit(103, 50);
    // The two role 0 ships are placed differently, one in a force of three and one alone. Which of
    // them is given up first depends on the table walk, so the checks below allow for both.
    TaskForce_t *alone = Working(10, At(9, 2), {103});
    ASSERT_NE(alone, nullptr);
    AITask_t *task = AITaskCreate(agent, AI_TASK_PATROL, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(AITaskDefaultAssignShip(task, 100), 1);
    ASSERT_EQ(AITaskDefaultAssignShip(task, 103), 1);

    // The first ship of upkeep 5 exceeds 4 whichever it is.
    EXPECT_EQ(AIEmpireRetireShipsOfRole(agent, 0, 4), 5);
    const std::vector<int16_t> gone = GivenUp();
    ASSERT_EQ(gone.size(), 1u);
    const int16_t ship = gone[0];
    // The ship must leave its task on both sides: the unit forgets the task, and the task's ship
    // table no longer holds the ship.
    EXPECT_EQ(AIUnitGetShipUnit(ship)->taskId, -1);
    EXPECT_EQ(HashTableFind(task->ships, &ship), nullptr);
    const TaskForce_t *force = AIUnitShipTaskForce(ship);
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->mission, MISSION_SCRAP);
    EXPECT_EQ(force->shipCount, 1);
    // A ship that shares a force is moved to a new one, so the two others keep force 9 and its
    // standby mission. A ship that is alone needs no split, and its own force 10 takes the scrap
    // mission.
    if (ship == 100) {
        EXPECT_NE(force->taskForceId, 9);
        const TaskForce_t *old = ShipTaskForceFind(9, 1);
        EXPECT_EQ(old->shipCount, 2);
        EXPECT_EQ(old->mission, TF_MISSION_STANDBY);
    } else {
        EXPECT_EQ(force->taskForceId, 10);
    }
    // Given-up ships are not given up again.
    EXPECT_EQ(AIEmpireRetireShipsOfRole(agent, 0, 4), 5);
    EXPECT_EQ(GivenUp(), (std::vector<int16_t>{100, 103}));
    // No role 0 ship is left that has not been given up, so the total is 0 although the limit was
    // not exceeded.
    EXPECT_EQ(AIEmpireRetireShipsOfRole(agent, 0, 4), 0);
}

TEST_F(AIEmpEcon, StrandedShipsAreGivenUp)
{
    Unit(100, 20);
    Unit(101, 21);
    Working(9, At(9, 0), {100});
    Working(10, At(5, 5), {101});
    // Puts the sector of force 10 out of range, while force 9 at the other position stays within
    // reach.
    GridMapSet(PathFindGetRangeGrid(0), PATHFIND_CELL_OUT, 5, 5);
    AITask_t *task = AITaskCreate(agent, AI_TASK_PATROL, AI_TASK_EXPENDITURE_MILITARY, nullptr, nullptr);
    ASSERT_EQ(AITaskDefaultAssignShip(task, 101), 1);
    // Credits are positive and there are no expenses, so no cut for debt applies. Ship 101 is
    // given up solely because it is stranded.
    Projected(100, 10, 0);
    AIEmpireCutUpkeep(agent);
    EXPECT_EQ(GivenUp(), std::vector<int16_t>{101});
    EXPECT_EQ(ShipTaskForceFind(10, 1)->mission, MISSION_SCRAP);
    EXPECT_EQ(ShipTaskForceFind(9, 1)->mission, TF_MISSION_STANDBY);
    EXPECT_EQ(AIUnitGetShipUnit(101)->taskId, -1);
}

// ---------------------------------------------------------------------------
// The step

TEST_F(AIEmpEcon, EmptyStepReturnsItsAgent)
{
    // The step hands back its argument as it is, including a null agent, so it must not read from
    // it.
    EXPECT_EQ(AIEmpireEconEmptyStep(agent), agent);
    EXPECT_EQ(AIEmpireEconEmptyStep(nullptr), nullptr);
}

TEST_F(AIEmpEcon, WonderWaitsWhileOneIsBuilding)
{
    ASSERT_NE(AIBuildWonderCreateTask(agent, 0, 1), nullptr);
    const int32_t tasks = HashTableGetSize(agent->tasks);
    AIEmpireChooseWonder(agent);
    // With a wonder task already present the choice adds no second one and records no turn, so the
    // last wonder turn keeps its starting value of 0.
    EXPECT_EQ(HashTableGetSize(agent->tasks), tasks);
    EXPECT_EQ(AIEmpireGetLastWonderTurn(agent), 0);
    EXPECT_EQ(AIEmpireBestWonderSystem(agent, 1), -1);
}

}  // namespace
