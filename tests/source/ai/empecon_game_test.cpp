// The empire economy on new games from the build's resource archive: every
// system gets its development task and plan, the build-ship tasks follow the
// empire's own ship set, the step run again keeps what it made, and a
// projected debt gives up ships in the role order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/ai/aiagent.h"
#include "source/ai/aibuild.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempecon.h"
#include "source/ai/aisysdev.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/raceset.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/assertlog.h"
#include "tests/support/gamefixture.h"

namespace {

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

// A new game among computer players of the seed, with the empire agent of
// empire 0 holding a unit for each of its systems and ships (as its turn
// makes them) and the Virellium supply given.
class AIEmpEconGame : public ::testing::TestWithParam<int32_t> {
protected:
    AIAgent_t *agent = nullptr;

    void SetUp() override
    {
        Asserts().clear();
        OsAssertSetHandler(RecordAssert);
        RandomReset();
        GameFixtureReset();
        AIGameFixtureSetUpGame(GetParam(), GALAXY_SIZE_SMALL);
        ASSERT_EQ(GameNew(), 1);
        GCurrentGame.gameInProgress = 1;
        agent = AIAgentGetByRace(0);
        ASSERT_NE(agent, nullptr);
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(GEmpires[0].provinceList); id != nullptr;
             id = (const int16_t *)GdlListGetNext(id))
            if (AIUnitGetSystemUnit(*id) == nullptr && AIUnitCreateSystemUnit(*id) != nullptr)
                AIAgentAddSystemUnit(agent->id, *id);
        for (const Ship_t *ship = (const Ship_t *)GHeapGetFirst(GShipList); ship != nullptr;
             ship = (const Ship_t *)GHeapGetNext(GShipList, ship))
            if (ship->owner == 0 && AIUnitGetShipUnit(ship->shipId) == nullptr &&
                AIUnitCreateShipUnit(ship->shipId) != nullptr)
                AIAgentAddShipUnit(agent->id, ship->shipId);
        agent->treasury.virellium = 3;
    }

    void TearDown() override
    {
        GameEnd();
        RandomReset();
        OsAssertSetHandler(nullptr);
    }

    std::vector<int16_t> TasksOfType(int32_t type) const
    {
        std::vector<int16_t> out;
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->tasks); id != nullptr;
             id = (const int16_t *)HashTableGetNext(agent->tasks, id))
            if (AITaskGetType(*id) == type)
                out.push_back(*id);
        return out;
    }
};

TEST_P(AIEmpEconGame, EverySystemIsDevelopedAndTheBuildsFollowTheShipSet)
{
    const int32_t provinces = GdlListGetCount(GEmpires[0].provinceList);
    ASSERT_GT(provinces, 0);
    const int32_t yards = AIEmpireFreeShipyards(agent);
    const AIShipSet_t *set = AIEconEvalGetShipSet(agent);
    ASSERT_NE(set, nullptr);
    std::set<int32_t> setRoles;
    for (int32_t i = 0; i < AIShipSetCount(set); i++)
        setRoles.insert(AIShipSetGetEntry(set, i).role);

    AIEmpireEconomyTurn(agent);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();

    // One development task per system, the home system building ships.
    EXPECT_EQ((int32_t)TasksOfType(AI_TASK_SYSTEM_DEVELOPMENT).size(), provinces);
    const int16_t home = GAliens[0].homeSystem;
    ASSERT_NE(AIUnitGetSystemUnit(home), nullptr);
    EXPECT_EQ(AISysDevTaskGetPlan(AIUnitGetSystemUnit(home)->ownerTaskId), AI_SYSDEV_PLAN_SHIPBUILDING);
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->systemUnits); id != nullptr;
         id = (const int16_t *)HashTableGetNext(agent->systemUnits, id)) {
        const AISystemUnit_t *unit = AIUnitGetSystemUnit(*id);
        EXPECT_EQ(AITaskGetType(unit->ownerTaskId), AI_TASK_SYSTEM_DEVELOPMENT) << *id;
        if (AISysDevTaskGetPlan(unit->ownerTaskId) == AI_SYSDEV_PLAN_SHIPBUILDING && !SolarHasShipyard(*id)) {
            EXPECT_EQ(unit->shipyardWanted, 1) << *id;
        }
    }

    // At most one new ship per free shipyard, each of a role of the set
    // that the empire can build.
    const std::vector<int16_t> builds = TasksOfType(AI_TASK_BUILD_SHIP);
    EXPECT_LE((int32_t)builds.size(), yards);
    EXPECT_GT(yards, 0) << "the home system has a shipyard";
    EXPECT_GT(builds.size(), 0u);
    for (const int16_t id : builds) {
        const int32_t role = AIBuildShipGetRole(id);
        EXPECT_EQ(setRoles.count(role), 1u) << role;
        EXPECT_NE(AIEmpireShipClassForRole(agent, role), -1) << role;
    }

    // A wonder started names a one-per-empire structure its system may build.
    for (const int16_t id : TasksOfType(AI_TASK_BUILD_WONDER)) {
        const AIBuildWonderData_t *data = (const AIBuildWonderData_t *)AITaskGetData(AITaskGet(id));
        StructureDef_t def;
        ASSERT_EQ(EdificeGet((uint16_t)data->structureId, &def), 1);
        EXPECT_EQ(def.limitKind, STRUCTURE_LIMIT_EMPIRE);
        EXPECT_EQ(AIEconEvalCanBuild(agent, data->systemId, data->structureId), 1);
        EXPECT_EQ(AIEmpireGetLastWonderTurn(agent), GCurrentGame.turn);
    }
    EXPECT_LE(TasksOfType(AI_TASK_BUILD_WONDER).size(), 1u);

    // Run again, the step keeps what it made.
    const int32_t tasks = HashTableGetSize(agent->tasks);
    AIEmpireEconomyTurn(agent);
    EXPECT_EQ(HashTableGetSize(agent->tasks), tasks);
    EXPECT_EQ(TasksOfType(AI_TASK_BUILD_SHIP), builds);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

TEST_P(AIEmpEconGame, ADebtGivesUpShipsInTheRoleOrder)
{
    // The ships of the new empire and their upkeep by role.
    std::vector<int32_t> upkeep(AI_ROLES, 0);
    for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->shipUnits); id != nullptr;
         id = (const int16_t *)HashTableGetNext(agent->shipUnits, id)) {
        ShipClassRecord_t record;
        ASSERT_EQ(ShipClassGet(ShipGet(*id)->classId, &record), 1);
        upkeep[(size_t)record.role] += record.upkeep;
    }
    ASSERT_GT(upkeep[AI_ROLE_SCOUT], 0) << "a new empire has a scout";

    struct Case {
        int32_t credits, income, expenses, need;
    };
    const Case cases[] = {
        {-95, 100, 95, 4},  // 9 less the margin of 5
        {-95, 100, 92, 1},  // 9 less 8
        {-95, 100, 90, 0},  // the margin of 10 covers the 9
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expenses);
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->shipUnits); id != nullptr;
             id = (const int16_t *)HashTableGetNext(agent->shipUnits, id))
            AIUnitGetShipUnit(*id)->givenUp = 0;
        GEmpires[0].tally[0].credits = c.credits;
        GEmpires[0].tally[0].income = c.income;
        GEmpires[0].tally[0].upkeep = c.expenses;
        AIEmpireCutUpkeep(agent);
        EXPECT_TRUE(Asserts().empty()) << Asserts().front();

        // At peace the roles go 0, 1, 3, 9, 2, 4 and last 5; the cut stops
        // in the first role whose ships' upkeep reaches what is still needed.
        std::vector<int32_t> reached(AI_ROLES, 0);
        int32_t need = c.need;
        int32_t fleet = 0;
        for (int32_t i = 0; i < AI_EMPECON_CUT_ROLES && need > 0; i++) {
            const int32_t role = GAIEconCutOrderAtPeace[i];
            reached[(size_t)role] = 1;
            need -= upkeep[(size_t)role];
            fleet += upkeep[(size_t)role];
        }
        std::vector<int32_t> given(AI_ROLES, 0);
        int32_t total = 0;
        for (const int16_t *id = (const int16_t *)HashTableGetFirst(agent->shipUnits); id != nullptr;
             id = (const int16_t *)HashTableGetNext(agent->shipUnits, id)) {
            if (!AIUnitGetShipUnit(*id)->givenUp)
                continue;
            ShipClassRecord_t record;
            ASSERT_EQ(ShipClassGet(ShipGet(*id)->classId, &record), 1);
            given[(size_t)record.role] += record.upkeep;
            total += record.upkeep;
        }
        for (int32_t role = 0; role < AI_ROLES; role++) {
            if (!reached[(size_t)role]) {
                EXPECT_EQ(given[(size_t)role], 0) << "role " << role << " is not reached";
            }
        }
        EXPECT_GE(total, c.need < fleet ? c.need : fleet);
        if (c.need == 0) {
            EXPECT_EQ(total, 0);
        }
    }
}

// The one-per-empire structures the race may use and that are no unrest
// measure or other excluded kind, in id order.
std::vector<int32_t> WonderKinds(int32_t race)
{
    std::vector<int32_t> out;
    for (int32_t id = 0; id <= MAX_STRUCTURE_ID; id++) {
        StructureDef_t def;
        if (EdificeGet((uint16_t)id, &def) && def.limitKind == STRUCTURE_LIMIT_EMPIRE && def.membership != 0 &&
            RaceSetHas(&def.races, race) && def.benefitType != 20 && def.benefitType != 36 && def.benefitType != 40)
            out.push_back(id);
    }
    return out;
}

TEST_P(AIEmpEconGame, TheFirstAvailableWonderStartsInItsBestSystem)
{
    // Every wonder the race may use becomes available; those its systems
    // may build are the candidates.
    uint32_t *available = ResearchStructureSet(0);
    ASSERT_NE(available, nullptr);
    std::vector<int32_t> buildable;
    for (int32_t id : WonderKinds(0)) {
        RaceTechSetBit(available, id);
        if (AIEmpireBestWonderSystem(agent, id) != -1)
            buildable.push_back(id);
    }
    ASSERT_FALSE(buildable.empty()) << "the empire's wonders";
    // Those the empire holds already do not start.
    for (int32_t id : buildable)
        EmpireAddUniqueStructure(0, id);
    AIEmpireChooseWonder(agent);
    EXPECT_TRUE(TasksOfType(AI_TASK_BUILD_WONDER).empty());
    EXPECT_EQ(AIEmpireGetLastWonderTurn(agent), 0);

    EmpireRemoveUniqueStructure(0, buildable[0]);
    GCurrentGame.turn = 12;
    AIEmpireChooseWonder(agent);
    const std::vector<int16_t> wonders = TasksOfType(AI_TASK_BUILD_WONDER);
    ASSERT_EQ(wonders.size(), 1u);
    const AIBuildWonderData_t *data = (const AIBuildWonderData_t *)AITaskGetData(AITaskGet(wonders[0]));
    EXPECT_EQ(data->structureId, buildable[0]);
    EXPECT_EQ(data->systemId, AIEmpireBestWonderSystem(agent, buildable[0]));
    EXPECT_EQ(AIEmpireGetLastWonderTurn(agent), 12);
    // While it builds no other wonder starts.
    if (buildable.size() > 1)
        EmpireRemoveUniqueStructure(0, buildable[1]);
    GCurrentGame.turn = 13;
    AIEmpireChooseWonder(agent);
    EXPECT_EQ(TasksOfType(AI_TASK_BUILD_WONDER).size(), 1u);
    EXPECT_EQ(AIEmpireGetLastWonderTurn(agent), 12);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, AIEmpEconGame, ::testing::Values(1, 7, 4242));

}  // namespace
