// An invade task in a game among computer players from the build's resource
// archive: the test puts empire 0 at war with the people of the nearest
// inhabited system (and at peace with the other empires), gives it warships
// and troop transports at home and an invade task, and the turns carry the
// fleet there until the system is the empire's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aiinvade.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/alien.h"
#include "source/game/economy/econbuild.h"
#include "source/game/empire.h"
#include "source/game/diplo/treaty.h"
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
#include "tests/support/gamefixture.h"

namespace {

#define GAME_EMPIRE 0
#define GAME_TURNS_AT_MOST 60
// Enough warships to beat the system's defences and the race's ships in reach
// (the race builds ground defences and ships of its own).
#define GAME_WARSHIPS 150
// The empire's own planning chooses its invasions (it may drop the task the
// test gives it for its own) and shares the transports among up to three
// targets, each landing spending some: enough for every one of them.
#define GAME_TRANSPORTS 24
#define GAME_TARGET_PEOPLE 10
#define GAME_TREASURY 1000000

std::vector<std::string> &Asserts()
{
    static std::vector<std::string> asserts;
    return asserts;
}

int RecordAssert(const char *file, int line, const char *text)
{
    Asserts().push_back(std::string(file != nullptr ? file : "") + ":" + std::to_string(line) + ": " +
                        (text != nullptr ? text : ""));
    return 0;
}

const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

class InvadeGameTest : public ::testing::Test {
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

    // The inhabited system of a minor race, no empire's, nearest to the home
    // system (the first of equal distance).
    int16_t NearestMinorSystem() const
    {
        SectorPos_t from;
        SolarGetSectorPos(home, &from);
        int16_t best = -1;
        int32_t bestDistance = 0;
        for (int16_t s = 0; s < (int16_t)GGalaxy.systemCount; s++) {
            const SolarSystem_t *system = GalaxyGetSystem(s);
            if (system->owner != SOLAR_OWNER_NONE || system->inhabitants == SOLAR_INHABITANTS_NONE ||
                system->inhabitants < MAX_EMPIRES || system->inhabitants >= RACE_MAX || system->population == 0)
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

    // A non-aggression treaty between the empire and every other empire,
    // begun this turn, and their relations peace.
    static void HoldPeace()
    {
        for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
            if (empire == GAME_EMPIRE)
                continue;
            const int32_t id = TreatyFindBetween(GAME_EMPIRE, empire);
            Treaty_t *treaty = id >= 0 ? TreatyGet(id) : nullptr;
            if (treaty == nullptr) {
                Treaty_t peace;
                TreatyInit(&peace);
                peace.type = TREATY_PEACE;
                peace.peaceLevel = TREATY_PEACE_NON_AGGRESSION;
                peace.partyA = GAME_EMPIRE;
                peace.partyB = (int16_t)empire;
                peace.duration = TREATY_DURATION_UNLIMITED;
                treaty = TreatyGet(TreatyCreate(&peace));
            }
            ASSERT_NE(treaty, nullptr);
            treaty->turnStarted = GCurrentGame.turn;
            GEmpires[GAME_EMPIRE].relation[empire] = EMPIRE_RELATION_PEACE;
            GEmpires[empire].relation[GAME_EMPIRE] = EMPIRE_RELATION_PEACE;
        }
    }

    // A ship of the empire's class of the role built at home, known to the AI.
    int16_t ShipAtHome(int32_t role)
    {
        const int32_t classId = TechResultShipOfRole(GAME_EMPIRE, role);
        EXPECT_GE(classId, 0) << "role " << role;
        if (classId < 0)
            return -1;
        const int32_t shipId = SolarBuildShip(home, classId);
        EXPECT_GE(shipId, 0);
        EmpireWorkingTaskForceHeapUpdate();
        if (AIUnitGetShipUnit((int16_t)shipId) == nullptr) {
            EXPECT_NE(AIUnitCreateShipUnit((int16_t)shipId), nullptr);
            AIAgentAddShipUnit(agent->id, (int16_t)shipId);
        }
        return (int16_t)shipId;
    }
};

TEST_F(InvadeGameTest, TheTransportsReachTheSystemAndItChangesOwner)
{
    const int16_t target = NearestMinorSystem();
    ASSERT_GE(target, 0);
    const int32_t people = GalaxyGetSystem(target)->inhabitants;
    // The test sets the war: the race stands at war with the empire.
    AlienInfo_t *alien = AlienGetLive(people);
    ASSERT_NE(alien, nullptr);
    alien->treatyState[GAME_EMPIRE] = ALIEN_TREATY_WAR;
    // A small colony of the race, which a few troops can take.
    GalaxyGetSystem(target)->population = GAME_TARGET_PEOPLE;

    // A fleet far beyond what a new empire supports: the test pays its
    // upkeep, so that no ship is given up for credits.
    GEmpires[GAME_EMPIRE].tally[SOLAR_MODE_ACTUAL].credits = GAME_TREASURY;
    std::vector<int16_t> ships;
    for (int32_t i = 0; i < GAME_WARSHIPS; i++)
        ships.push_back(ShipAtHome(SHIP_ROLE_WARSHIP));
    for (int32_t i = 0; i < GAME_TRANSPORTS; i++)
        ships.push_back(ShipAtHome(SHIP_ROLE_TROOPS));
    AITask_t *task = AIInvadeTaskCreate(agent, target);
    ASSERT_NE(task, nullptr);
    const int16_t taskId = task->id;
    AITaskSetPriority(taskId, 10);
    SectorPos_t destination;
    SolarGetSectorPos(target, &destination);

    bool arrived = false;
    int32_t turns = 0;
    while (GalaxyGetSystem(target)->owner != GAME_EMPIRE && turns < GAME_TURNS_AT_MOST &&
           GCurrentGame.turnState == 0) {
        // The test holds the target as it set it: no new build (ground
        // defences or guards) and the small colony, whose people the turn
        // would count again from its planets.
        SolarClearCurrentBuild(target);
        GalaxyGetSystem(target)->population = GAME_TARGET_PEOPLE;
        // And the empire at peace with the other empires under treaties of
        // this turn, which it keeps: with a fleet this size its diplomacy
        // would take any of them for a conquest worth a war instead.
        HoldPeace();
        TurnProcess();
        turns++;
        for (int16_t shipId : ships) {
            const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
            const TaskForce_t *force = AIUnitShipTaskForce(shipId);
            arrived = arrived || (unit != nullptr && unit->role == AI_ROLE_TRANSPORT && force != nullptr &&
                                  GalaxySectorPosEqual(force->sectorPos, destination));
        }
    }
    std::printf("the system changed hands after %d turns\n", (int)turns);
    EXPECT_TRUE(arrived) << "after " << turns << " turns";
    EXPECT_EQ(GalaxyGetSystem(target)->owner, GAME_EMPIRE) << "after " << turns << " turns";
    // A transport was spent on the landing.
    int32_t transportsLeft = 0;
    for (int16_t shipId : ships) {
        const Ship_t *ship = ShipGet(shipId);
        transportsLeft += ship != nullptr && ShipClassGetRole(ship->classId) == SHIP_ROLE_TROOPS;
    }
    EXPECT_LT(transportsLeft, GAME_TRANSPORTS);
    // The task ends with its target taken.
    if (AITaskGet(taskId) != nullptr) {
        EXPECT_EQ(AITaskIsFinished(AITaskGet(taskId)), 1);
    }
    TurnProcess();
    EXPECT_EQ(AITaskGet(taskId), nullptr);
    // The units of lost ships went as the empire's turn dropped them.
    for (int16_t shipId : ships) {
        if (ShipGet(shipId) == nullptr) {
            EXPECT_EQ(AIUnitGetShipUnit(shipId), nullptr) << shipId;
        }
    }
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();
}

}  // namespace
