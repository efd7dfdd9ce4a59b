// Colonize and terraform tasks in a game among computer players from the
// build's resource archive: the test gives empire 0 a colony ship at home
// and a task, and the turns carry the ship to the target, where the colony
// is founded or the planet in progress is terraformed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aicolonize.h"
#include "source/ai/aiempire.h"
#include "source/ai/aiempmil.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/economy/econbuild.h"
#include "source/game/map/gridmap.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/turn.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/assertlog.h"
#include "tests/support/gamefixture.h"

namespace {

#define GAME_EMPIRE 0
#define GAME_TURNS_AT_MOST 40

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

class ColonizeGameTest : public ::testing::Test {
protected:
    int16_t home = -1;
    AIAgent_t *agent = nullptr;

    void SetUp() override
    {
        Asserts().clear();
        OsAssertSetHandler(RecordAssert);
        RandomReset();
        GameFixtureReset();
        AIGameFixtureSetUpGame(7, GALAXY_SIZE_SMALL);
        ASSERT_EQ(GameNew(), 1);
        GCurrentGame.gameInProgress = 1;
        home = GRaceHomeSystem[GAME_EMPIRE];
        ASSERT_NE(AISystemGet(home), nullptr);
        agent = AIGetOrCreateRaceAgent(GAME_EMPIRE);
        ASSERT_NE(agent, nullptr);
    }

    void TearDown() override
    {
        GameEnd();
        RandomReset();
        OsAssertSetHandler(nullptr);
    }

    // The free, uninhabited system with planets nearest to the home system
    // (the first of equal distance).
    int16_t NearestFreeSystem() const
    {
        SectorPos_t from;
        SolarGetSectorPos(home, &from);
        int16_t best = -1;
        int32_t bestDistance = 0;
        for (int16_t s = 0; s < (int16_t)GGalaxy.systemCount; s++) {
            const SolarSystem_t *system = GalaxyGetSystem(s);
            if (system->owner != SOLAR_OWNER_NONE || system->inhabitants != SOLAR_INHABITANTS_NONE ||
                system->planetCount < 2 || GalaxyGetSystem(s)->planets == nullptr)
                continue;
            SectorPos_t at;
            SolarGetSectorPos(s, &at);
            const int32_t distance = SolarSectorDistance(from.row, from.col, at.row, at.col);
            if (best < 0 || distance < bestDistance) {
                best = s;
                bestDistance = distance;
            }
        }
        return best;
    }

    // A colony ship of the empire's class built at home, known to the AI.
    int16_t ColonyShipAtHome()
    {
        const int32_t classId = TechResultShipOfRole(GAME_EMPIRE, SHIP_ROLE_COLONY);
        EXPECT_GE(classId, 0);
        const int32_t shipId = SolarBuildShip(home, classId);
        EXPECT_GE(shipId, 0);
        EmpireWorkingTaskForceHeapUpdate();
        if (AIUnitGetShipUnit((int16_t)shipId) == nullptr) {
            EXPECT_NE(AIUnitCreateShipUnit((int16_t)shipId), nullptr);
            AIAgentAddShipUnit(agent->id, (int16_t)shipId);
        }
        return (int16_t)shipId;
    }

    // Turns until the condition holds (at most GAME_TURNS_AT_MOST): the turns played.
    template <class Done>
    int32_t PlayUntil(Done done)
    {
        int32_t turns = 0;
        while (!done() && turns < GAME_TURNS_AT_MOST && GCurrentGame.turnState == 0) {
            TurnProcess();
            turns++;
        }
        return turns;
    }
};

TEST_F(ColonizeGameTest, AColonyShipSettlesTheTargetSystem)
{
    const int16_t target = NearestFreeSystem();
    ASSERT_GE(target, 0);
    const int16_t shipId = ColonyShipAtHome();
    AITask_t *task = AIColonizeTaskCreate(agent, target);
    ASSERT_NE(task, nullptr);
    const int16_t taskId = task->id;
    SectorPos_t destination;
    SolarGetSectorPos(target, &destination);
    // The empire's planning keeps colonize tasks for its best colony
    // targets only: it values the target above every other system.
    AIMap_t *values = AIMapCreateKind(0, agent, 0, nullptr);
    ASSERT_NE(values, nullptr);
    GridMapSetClipped(AIMapGetGrid(values), 100.0, destination.row, destination.col);
    const AIEmpMilMaps_t maps = {AIEmpireGetThreatMap(agent), AIEmpireGetExpansionMap(agent), values};
    AIEmpMilSetMaps(agent, &maps);

    bool arrived = false;
    EXPECT_EQ(GalaxyGetSystem(target)->owner, SOLAR_OWNER_NONE);
    const int32_t turns = PlayUntil([&] {
        const TaskForce_t *force = AIUnitShipTaskForce(shipId);
        arrived = arrived || (force != nullptr && GalaxySectorPosEqual(force->sectorPos, destination));
        return GalaxyGetSystem(target)->owner == GAME_EMPIRE;
    });
    std::printf("settled after %d turns\n", (int)turns);
    const SolarSystem_t *system = GalaxyGetSystem(target);
    EXPECT_EQ(system->owner, GAME_EMPIRE) << "after " << turns << " turns";
    EXPECT_EQ(system->inhabitants, GAME_EMPIRE);
    EXPECT_GT(system->population, 0u);
    EXPECT_TRUE(arrived);
    // The colony ship is used up.
    EXPECT_EQ(ShipGet(shipId), nullptr);
    // The task ends with its target taken.
    if (AITaskGet(taskId) != nullptr) {
        EXPECT_EQ(AITaskIsFinished(AITaskGet(taskId)), 1);
    }
    TurnProcess();
    EXPECT_EQ(AITaskGet(taskId), nullptr);
    // Its unit went as the empire's turn dropped the units of lost ships.
    EXPECT_EQ(AIUnitGetShipUnit(shipId), nullptr);
    AIEmpMilSetMaps(agent, nullptr);
    AIMapFree(values);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

TEST_F(ColonizeGameTest, AColonyShipTerraformsThePlanetInProgress)
{
    const int16_t target = NearestFreeSystem();
    ASSERT_GE(target, 0);
    // Every planet still needs terraforming; the second is under way.
    Planet_t *planets = GalaxyGetSystem(target)->planets;
    const int32_t count = GalaxyGetSystem(target)->planetCount;
    for (int32_t p = 0; p < count; p++) {
        planets[p].terraformCost = 60000;
        planets[p].terraformProgress = 0;
    }
    planets[1].terraformProgress = 10;
    const int16_t shipId = ColonyShipAtHome();
    AITask_t *task = AITerraformTaskCreate(agent, target, 0);
    ASSERT_NE(task, nullptr);
    const int16_t taskId = task->id;
    ASSERT_EQ(AITerraformChoosePlanet(task), 1);

    const int32_t turns = PlayUntil([&] { return planets[1].terraformProgress > 10; });
    std::printf("terraforming under way after %d turns: %d points\n", (int)turns, (int)planets[1].terraformProgress);
    EXPECT_GT(planets[1].terraformProgress, 10) << "after " << turns << " turns";
    for (int32_t p = 0; p < count; p++) {
        if (p != 1) {
            EXPECT_EQ(planets[p].terraformProgress, 0) << p;
        }
    }
    // Another turn goes on with the same planet.
    const uint16_t progress = planets[1].terraformProgress;
    TurnProcess();
    EXPECT_GT(planets[1].terraformProgress, progress);
    ASSERT_NE(AITaskGet(taskId), nullptr);
    EXPECT_EQ(AITaskIsFinished(AITaskGet(taskId)), 0);
    const TaskForce_t *force = AIUnitShipTaskForce(shipId);
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->missionData, 1);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

}  // namespace
