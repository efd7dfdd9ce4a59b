// The minor-race agent and the monster agent in new games among computer
// players from the build's resource archive: a minor race's first attitudes,
// personality and explorer word from "aiminor.wtf", its units made and kept
// current; monsters made only for a monster race in play, their lost ships
// dropped, a wanderer's retries in a corner, seekers never bound for one
// sector, a settler staying in an inhabited system, the avoidance of both
// kinds, and both kinds' data through a save and a load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aikind.h"
#include "source/ai/aimileval.h"
#include "source/ai/aiminor.h"
#include "source/ai/aimonster.h"
#include "source/ai/aiunit.h"
#include "source/ai/aiweight.h"
#include "source/game/alien.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/military/milresult.h"
#include "source/game/monster.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/gamefixture.h"

namespace {

// Sets minor-race and monster agents to work in a fresh small galaxy and compares their unit
// lists, orders and kind data with the global game state. The AgentGame fixture starts and ends
// that game, and its static helpers read the galaxy, ship heap and order list as they stand at the
// call, so a result has to be fetched again after a change. Monsters enter through Monster(), and
// their moves come back through MonsterMoves(), where orders pile up until ForgetMonsterMoves().
// The environment is registered during static initialisation, before any test runs, and gtest owns
// and deletes it.
const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameArchiveEnvironment);

// gtest's comparison macros find operators by argument-dependent lookup, which does not look into
// this unnamed namespace. Positions are therefore compared as EXPECT_TRUE(a == b), not with
// EXPECT_EQ.
bool operator==(SectorPos_t a, SectorPos_t b) { return a.row == b.row && a.col == b.col; }

// A monster's move order of this turn.
struct MonsterMove {
    int32_t race;
    int16_t taskForceId;
    SectorPos_t to;
};

class AgentGame : public ::testing::Test {
protected:
    // When the game cannot be made, the fatal failure here makes gtest skip the test body, but
    // TearDown still runs.
    void SetUp() override { ASSERT_EQ(AIGameFixtureNewGame(7, GALAXY_SIZE_SMALL), 1); }

    // The game, the random state and the assert handler are global to the process and would
    // otherwise reach the next test. The handler is cleared last, so the one in place still serves
    // while GameEnd runs.
    void TearDown() override
    {
        GameEnd();
        RandomReset();
        OsAssertSetHandler(nullptr);
    }

    // Matches part of a recorded assertion's text. The record grows over a test, so a test that
    // expects an assertion in each of several cases clears it before each one.
    static bool Asserted(const std::string &text)
    {
        for (const std::string &a : AIGameFixtureAsserts())
            if (a.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The first minor race in play with its agent.
    static int32_t FirstMinor()
    {
        // The search starts above the empires' numbers, so callers check the result against
        // MAX_EMPIRES, which also catches the -1 for none found.
        for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++)
            if (RaceSetHas(&GCurrentGame.racesInGame, race) && AIAgentGetByRace(race) != nullptr)
                return race;
        return -1;
    }

    // Copies the ids into a set before the snapshot is freed. Comparing sets ignores the order of
    // the table, so a list can be held against one gathered from the galaxy or the ship heap.
    static std::set<int16_t> Ids(const HashTable_t *table)
    {
        AIIdSnapshot_t snapshot = AIIdListSnapshot(table);
        std::set<int16_t> ids(snapshot.ids, snapshot.ids + snapshot.count);
        AIIdSnapshotFree(&snapshot);
        return ids;
    }

    // Walks the whole ship heap and goes by the owner field alone, without asking any agent, which
    // makes it the independent expectation for an agent's ship list.
    static std::set<int16_t> ShipsOf(int32_t race)
    {
        std::set<int16_t> ids;
        for (const Ship_t *s = (const Ship_t *)GHeapGetFirst(GShipList); s != nullptr;
             s = (const Ship_t *)GHeapGetNext(GShipList, s))
            if (s->owner == race)
                ids.insert(s->shipId);
        return ids;
    }

    // The systems no empire holds that the race inhabits.
    static std::set<int16_t> SystemsOf(int32_t race)
    {
        std::set<int16_t> ids;
        // Both conditions count: a system whose owner becomes empire 1 leaves this set even while
        // its inhabitants are still the minor race.
        for (int16_t id = 0; id < (int16_t)GGalaxy.systemCount; id++)
            if (GalaxyGetSystem(id)->owner == SOLAR_OWNER_NONE && GalaxyGetSystem(id)->inhabitants == race)
                ids.insert(id);
        return ids;
    }

    // The first sector without a system, a starbase or a task force.
    static SectorPos_t EmptySector()
    {
        for (int32_t row = 0; row < GalaxyGetNumRows(); row++)
            for (int32_t col = 0; col < GalaxyGetNumCols(); col++) {
                const SectorPos_t at = {row, col};
                const Sector_t *sector = GalaxyGetSector(at);
                // A negative id stands for no system or no starbase. The scan goes row by row from
                // (0, 0), so the answer depends on what has been placed so far; with nothing free
                // it is (-1, -1).
                if (sector->systemId < 0 && sector->starBaseId < 0 &&
                    GGalaxy.sectors[SectorIndex(row, col)].taskForces == nullptr)
                    return at;
            }
        return SectorPos_t{-1, -1};
    }

    static SectorPos_t HomeSector(int32_t empire)
    {
        SectorPos_t at;
        SectorPosOfSystem(GRaceHomeSystem[empire], &at);
        return at;
    }

    // A monster of the race in the sector, on the galaxy's monster list,
    // with its race's agent holding a unit for it: its ship.
    static int16_t Monster(int32_t race, SectorPos_t at)
    {
        // The new force is looked up again by its id to reach its ships. If that fails the result
        // is -1, which no ship id of a made monster equals, so tests check for at least 0.
        const int32_t taskForceId = MonsterCreate(at.row, at.col, race);
        const TaskForce_t *force = ShipTaskForceFind(taskForceId, 0);
        if (force == nullptr)
            return -1;
        // The list item holds the task force id, not the ship id. AIMonsterRunTurn gives moves
        // only to monsters entered here, as the settler test shows by clearing the list.
        int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
        *item = (int16_t)taskForceId;
        GdlListAppend(GGalaxy.monsters, item);
        // This must follow the ship's creation, because a monster agent is refused for a race that
        // has no ship. If the race already has an agent, that one is used and takes in the new
        // ship.
        AIMonsterAddNewShips(AIGetOrCreateRaceAgent(race));
        return force->ships[0];
    }

    static std::vector<MonsterMove> MonsterMoves()
    {
        std::vector<MonsterMove> moves;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o)) {
            // The type is tested first, so the military data is read from military orders only.
            // Orders of races numbered up to RACE_NONE are passed over, which leaves those of the
            // monster races.
            if (o->typeId != ORDER_MILITARY || o->empire <= RACE_NONE)
                continue;
            const MilitaryOrder_t *move = MilitaryOrderGetData(o);
            if (move->typeId == MILITARY_ORDER_MOVE)
                moves.push_back({o->empire, move->taskForceId, move->sectorPos});
        }
        return moves;
    }

    // Both ends of the race range are included. Without this call between rounds, MonsterMoves()
    // would count the orders of earlier rounds again.
    static void ForgetMonsterMoves()
    {
        for (int32_t race = RACE_MONSTER_FIRST; race <= RACE_MONSTER_LAST; race++)
            OrdersRemoveEmpire(race);
    }

    // The goal stays on the unit from one run to the next and influences whether a seeker gets an
    // order, so repeated runs clear it to start alike. The ship must have a unit, since the result
    // is used unchecked.
    static void ForgetGoal(int16_t shipId) { AIUnitGetShipUnit(shipId)->goal = SectorPos_t{-1, -1}; }
};

// ---------------------------------------------------------------------------
// The minor-race agent

// The row a case names the race by: its own, one holding a hostility of 2,
// one the table lacks.
struct RowCase {
    const char *what;
    // Returns the row's name. The last argument is written only by the function that looks for a
    // hostility of 2; otherwise the caller's -1 stays and the check for that level is skipped.
    std::string (*row)(const AIWeightTable_t *table, int32_t race, int32_t *levelTwoEmpire);
};

std::string OwnRow(const AIWeightTable_t *, int32_t race, int32_t *) { return RaceName(race); }

std::string RowWithLevelTwo(const AIWeightTable_t *table, int32_t, int32_t *levelTwoEmpire)
{
    // Takes the first match in row order, then empire order. The table's value is a double and the
    // cast truncates it, just as the test does when it works out the expected level. With no match
    // the empty name stops the test.
    for (int32_t r = 0; r < table->numRows; r++)
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            if ((int32_t)AIWeightTableGetValue(table, table->rowNames[r], GAIMinorHostilityColumns[e]) == 2) {
                *levelTwoEmpire = e;
                return table->rowNames[r];
            }
    return "";
}

std::string MissingRow(const AIWeightTable_t *, int32_t, int32_t *) { return "Nobody Of This Table"; }

TEST_F(AgentGame, AMinorRaceTakesItsPersonalityAndFirstAttitudesFromItsRow)
{
    const int32_t race = FirstMinor();
    ASSERT_GE(race, MAX_EMPIRES);
    AIWeightTable_t *table = AIWeightTableOpen(AI_WEIGHT_MINOR_FILE);
    ASSERT_NE(table, nullptr);
    RaceDef_t *record = RaceRecord(race);
    ASSERT_NE(record, nullptr);
    const std::string ownName = record->name;
    const RowCase cases[] = {
        {"its own row", OwnRow},
        {"a row with a hostility of 2", RowWithLevelTwo},
        {"a row the table lacks", MissingRow},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t levelTwoEmpire = -1;
        const std::string row = c.row(table, race, &levelTwoEmpire);
        ASSERT_FALSE(row.empty());
        // The race's record is renamed for just as long as the agent is being made, so the agent
        // looks up the chosen row. The old agent has to be destroyed first, or the existing one
        // would be handed back unchanged. The true name returns before the first assertion, so a
        // failure cannot leave the record renamed.
        std::snprintf(record->name, sizeof(record->name), "%s", row.c_str());
        AIDestroyRaceAgent(race);
        AIAgent_t *agent = AIGetOrCreateRaceAgent(race);
        std::snprintf(record->name, sizeof(record->name), "%s", ownName.c_str());
        ASSERT_NE(agent, nullptr);
        ASSERT_EQ(agent->dataSize, (uint32_t)AI_MINOR_DATA_SIZE);
        EXPECT_EQ(((const uint8_t *)agent->data)[0], 255);
        const int32_t personality = (int32_t)AIWeightTableGetValue(table, row.c_str(), AI_MINOR_PERSONALITY);
        EXPECT_EQ(AIMinorGetPersonality(agent), personality);
        // The right side is a bool, so the explorer word has to come out as exactly 0 or 1,
        // whatever non-zero value the table holds.
        EXPECT_EQ(AIMinorIsExplorer(agent), AIWeightTableGetValue(table, row.c_str(), AI_MINOR_EXPLORER) != 0.0);
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            const AIRelation_t *r = AIAgentGetRelation(agent, e);
            ASSERT_NE(r, nullptr) << e;
            const int32_t level = (int32_t)AIWeightTableGetValue(table, row.c_str(), GAIMinorHostilityColumns[e]);
            EXPECT_EQ(r->attitude, AIAgentAttitudeMidpoint(level)) << e;
            EXPECT_EQ(r->targetAttitude, r->attitude) << e;
            if (c.row == MissingRow) {
                EXPECT_EQ(r->attitude, 100) << e;
            }
        }
        if (levelTwoEmpire >= 0) {
            // The loop's expected attitudes come from AIAgentAttitudeMidpoint and would follow a
            // change in it. The literal 300 for level 2, like the 100 for the missing row, does
            // not.
            EXPECT_EQ(AIAgentGetRelation(agent, levelTwoEmpire)->attitude, 300);
        }
        if (c.row == MissingRow) {
            EXPECT_EQ(AIMinorGetPersonality(agent), 0);
            EXPECT_EQ(AIMinorIsExplorer(agent), 0);
        }
    }
    AIWeightTableClose(table);
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

TEST_F(AgentGame, AMinorRaceHoldsAUnitForEachOfItsSystemsAndShipsAndKeepsThemCurrent)
{
    const int32_t race = FirstMinor();
    ASSERT_GE(race, MAX_EMPIRES);
    AIAgent_t *agent = AIAgentGetByRace(race);
    EXPECT_EQ(Ids(agent->systemUnits), SystemsOf(race));
    EXPECT_EQ(Ids(agent->systemUnits).count(GRaceHomeSystem[race]), 1u) << "the home system";
    EXPECT_EQ(Ids(agent->shipUnits), ShipsOf(race));

    // A system the race settles and a ship it gains.
    int16_t settled = -1;
    // Takes the first system with neither inhabitants nor owner. The owner stays unset when the
    // race moves in, because SystemsOf() counts only systems that no empire holds.
    for (int16_t id = 0; id < (int16_t)GGalaxy.systemCount && settled < 0; id++)
        if (GalaxyGetSystem(id)->inhabitants == SOLAR_INHABITANTS_NONE && GalaxyGetSystem(id)->owner == SOLAR_OWNER_NONE)
            settled = id;
    ASSERT_GE(settled, 0);
    GalaxyGetSystem(settled)->inhabitants = (uint16_t)race;
    // Any ship serves, as only its class is borrowed to fill in a valid new one.
    const Ship_t *any = (const Ship_t *)GHeapGetFirst(GShipList);
    ASSERT_NE(any, nullptr);
    Ship_t ship;
    ShipInit(&ship);
    ShipInitFromClass(&ship, any->classId);
    ship.owner = (int16_t)race;
    const int32_t gained = ShipCreate(&ship);
    ASSERT_GE(gained, 0);
    // Nothing has told the agent of the new system or ship; its turn has to find both by itself.
    AIMinorRunTurn(agent);
    EXPECT_EQ(Ids(agent->systemUnits), SystemsOf(race));
    EXPECT_EQ(Ids(agent->systemUnits).count(settled), 1u);
    EXPECT_EQ(Ids(agent->shipUnits), ShipsOf(race));
    EXPECT_EQ(Ids(agent->shipUnits).count((int16_t)gained), 1u);

    // The ship lost.
    ShipDestroy(gained);
    AIMinorRunTurn(agent);
    EXPECT_EQ(Ids(agent->shipUnits).count((int16_t)gained), 0u);
    // The unit must be gone from the global lookup as well as from the agent's list; either one
    // left behind would disagree with the other.
    EXPECT_EQ(AIUnitGetShipUnit((int16_t)gained), nullptr);
    EXPECT_EQ(Ids(agent->shipUnits), ShipsOf(race));

    // The system taken by an empire: its unit goes, for the empire's agent
    // to make its own.
    GalaxyGetSystem(settled)->owner = 1;
    AIMinorRunTurn(agent);
    EXPECT_EQ(AIUnitGetSystemUnit(settled), nullptr);
    EXPECT_EQ(Ids(agent->systemUnits), SystemsOf(race));
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

// A minor race's ship that fought beside an empire is lost: the result goes
// to the empire's race, whose agent drops the unit; the minor race's agent
// no longer lists the ship (a listed ship without a unit would make the
// saved game look damaged).
TEST_F(AgentGame, AShipLostBesideAnEmpireLeavesItsOwnAgentsList)
{
    const int32_t race = FirstMinor();
    ASSERT_GE(race, MAX_EMPIRES);
    AIAgent_t *minor = AIAgentGetByRace(race);
    AIAgent_t *empire = AIAgentGetByRace(1);
    ASSERT_NE(empire, nullptr);
    Ship_t ship;
    ShipInit(&ship);
    ShipInitFromClass(&ship, ((const Ship_t *)GHeapGetFirst(GShipList))->classId);
    ship.owner = (int16_t)race;
    const int32_t lost = ShipCreate(&ship);
    ASSERT_GE(lost, 0);
    // The turn gives the new ship its unit. Without it the later checks would pass on a ship that
    // was never listed.
    AIMinorRunTurn(minor);
    ASSERT_EQ(Ids(minor->shipUnits).count((int16_t)lost), 1u);
    MilitaryResult_t *data = MilitaryPostResult(1, 1u << 1, MIL_RESULT_SHIP_LOST, 0);
    ASSERT_NE(data, nullptr);
    data->shipId = (int16_t)lost;
    // The ship is gone from the heap before the units are dropped, and the minor race's turn is
    // not run again, so the empire's call alone has to clear both the unit and the other agent's
    // list.
    ShipDestroy(lost);
    AIUnitDropLostShips(empire, 1, MIL_RESULT_SHIP_LOST, -1);
    EXPECT_EQ(AIUnitGetShipUnit((int16_t)lost), nullptr);
    EXPECT_EQ(Ids(minor->shipUnits).count((int16_t)lost), 0u);
    EXPECT_EQ(Ids(minor->shipUnits), ShipsOf(race));
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

// ---------------------------------------------------------------------------
// The monster agent

TEST(MonsterAgent, BehaviourClassesAndWanderBands)
{
    // Pairs of race and behaviour class. Races 36 to 44 have a class from 0 to 4; 35 and 45, just
    // outside, and the minor race 7 give -1.
    const int32_t classes[][2] = {{35, -1}, {36, 3}, {37, 1}, {38, 2}, {39, 2}, {40, 1},
                                  {41, 2},  {42, 0}, {43, 0}, {44, 4}, {45, -1}, {7, -1}};
    for (const auto &c : classes)
        EXPECT_EQ(AIMonsterClassOfRace(c[0]), c[1]) << c[0];
    // A band includes its upper end: 1.0 is still band 0 while 1.01 is band 1, and 7.0 is band 6
    // while 7.5 is band 7.
    const struct {
        double draw;
        int32_t band;
    } bands[] = {{0.0001, 0}, {1.0, 0}, {1.01, 1}, {2.0, 1}, {2.5, 2}, {3.99, 3}, {4.0, 3},
                 {4.5, 4},    {5.5, 5}, {6.0, 5},  {6.5, 6}, {7.0, 6}, {7.5, 7},  {7.99999, 7}};
    for (const auto &b : bands)
        EXPECT_EQ(AIMonsterWanderBand(b.draw), b.band) << b.draw;
}

TEST_F(AgentGame, AMonsterAgentNeedsAShipOfAMonsterRace)
{
    Ship_t ship;
    ShipInit(&ship);
    ShipInitFromClass(&ship, ((const Ship_t *)GHeapGetFirst(GShipList))->classId);
    // A ship owned by RACE_NONE exists, so that case is refused for its race number and not for
    // want of a ship. Race 41 is a valid monster race and is refused because it has no ship.
    ship.owner = RACE_NONE;
    ASSERT_GE(ShipCreate(&ship), 0);
    const struct {
        int32_t race;
        const char *assertion;
    } cases[] = {{41, "monsterShip != NULL"}, {RACE_NONE, "Invalid monster race id"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.race);
        AIGameFixtureAsserts().clear();
        EXPECT_EQ(AIMonsterCreateAgent(c.race), nullptr);
        EXPECT_TRUE(Asserted(c.assertion));
        EXPECT_EQ(AIAgentGetByRace(c.race), nullptr);
    }
}

TEST_F(AgentGame, AMonsterDropsTheUnitOfAShipItsDestroyedResultNamesOrThatLeftIt)
{
    const struct {
        const char *what;
        int32_t detail;   // the result posted, 0 none
        uint8_t actor;
        int32_t owner;    // the ship's owner afterwards
        bool dropped;
    } cases[] = {
        {"another race's destroyed monster", MIL_RESULT_MONSTER_DESTROYED, 39, 38, false},
        {"a lost ship", MIL_RESULT_SHIP_LOST, 38, 38, false},
        {"its destroyed monster", MIL_RESULT_MONSTER_DESTROYED, 38, 38, true},
        {"a ship handed to an empire", 0, 0, 2, true},
    };
    SectorPos_t at = EmptySector();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t shipId = Monster(38, at);
        // The next case's monster goes two columns further on, wrapping at the edge of the grid.
        // Each case has its own ship, so results posted for earlier cases name other ships.
        at.col = (at.col + 2) % GalaxyGetNumCols();
        AIAgent_t *agent = AIAgentGetByRace(38);
        ASSERT_NE(AIUnitGetShipUnit(shipId), nullptr);
        if (c.detail != 0) {
            MilitaryResult_t *data = MilitaryPostResult(0, 1, c.detail, 0);
            ASSERT_NE(data, nullptr);
            data->actor = c.actor;
            data->shipId = shipId;
        }
        // Only the last case really changes the owner; there the ship still exists and no result
        // is posted, so the change of owner alone must drop the unit.
        ShipGet(shipId)->owner = (int16_t)c.owner;
        AIMonsterDropLostShips(agent);
        EXPECT_EQ(AIUnitGetShipUnit(shipId) == nullptr, c.dropped);
        EXPECT_EQ(Ids(agent->shipUnits).count(shipId) == 0, c.dropped);
        ShipGet(shipId)->owner = 38;
    }
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

TEST_F(AgentGame, AWandererInACornerRetriesUntilADirectionStaysOnTheGrid)
{
    const int32_t rows = GalaxyGetNumRows(), cols = GalaxyGetNumCols();
    // The neighbour of each eighth of the draw: above, above left, above
    // right, below, below left, below right, left, right.
    const int32_t steps[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1}};
    const SectorPos_t corners[] = {{0, 0}, {0, cols - 1}, {rows - 1, 0}, {rows - 1, cols - 1}};
    int32_t moved = 0, retried = 0, still = 0;
    for (const SectorPos_t corner : corners) {
        SCOPED_TRACE(std::to_string(corner.row) + "," + std::to_string(corner.col));
        const int16_t shipId = Monster(37, corner);
        ASSERT_GE(shipId, 0);
        AIAgent_t *agent = AIAgentGetByRace(37);
        for (int32_t trial = 0; trial < 100; trial++) {
            ForgetMonsterMoves();
            // The random state is saved, the expected draws are made, and the state is restored
            // before the agent draws. It then sees the same numbers, so its exact move can be
            // predicted.
            SeedInfo_t before;
            RandomCopyState(&before);
            // What the draws ask for.
            SectorPos_t expected = {-1, -1};
            int32_t tries = 0;
            // One draw decides whether the monster moves at all, then up to 20 pick a direction.
            // In corner (0, 0), a draw of 2.5 gives band ceil(2.5) - 1 = 2, above right, which is
            // row -1 and off the grid, so another draw follows. Only bands 3, 5 and 7 stay on the
            // grid there.
            if ((double)RANDOM_REAL() <= 0.2)
                while (tries < 20 && expected.row < 0) {
                    tries++;
                    const double d = (double)RANDOM_REAL() * 8.0;
                    const int32_t band = d <= 1.0 ? 0 : (int32_t)std::ceil(d) - 1;
                    const SectorPos_t to = {corner.row + steps[band][0], corner.col + steps[band][1]};
                    if (to.row >= 0 && to.row < rows && to.col >= 0 && to.col < cols)
                        expected = to;
                }
            const int32_t seedAfter = RandomGetSeed();
            ASSERT_EQ(RandomRestoreState(&before), 1);
            AIMonsterWander(agent, shipId);
            // Equal seeds show that the agent made as many draws as predicted, which a matching
            // move alone would not prove.
            EXPECT_EQ(RandomGetSeed(), seedAfter) << "the same draws, at most 1 + 20";
            const std::vector<MonsterMove> moves = MonsterMoves();
            // No move is expected either when the first draw is above 0.2 or when all 20 tries
            // leave the grid.
            if (expected.row < 0) {
                EXPECT_TRUE(moves.empty());
                still++;
                continue;
            }
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_TRUE(moves[0].to == expected);
            EXPECT_EQ(moves[0].race, 37);
            moved++;
            retried += tries > 1;
        }
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(retried, 0) << "some draw first leaves the grid";
    EXPECT_GT(still, moved) << "a wanderer moves at one draw in five";
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

TEST_F(AgentGame, TwoSeekingMonstersNeverGetMovesToOneSector)
{
    const SectorPos_t at = EmptySector();
    ASSERT_GE(at.row, 0);
    // Both start from the same sector but belong to different races, so two separate agents have
    // to keep out of each other's way.
    const int16_t first = Monster(38, at), second = Monster(39, at);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    AIAgent_t *a = AIAgentGetByRace(38), *b = AIAgentGetByRace(39);
    for (int32_t trial = 0; trial < 30; trial++) {
        SCOPED_TRACE(trial);
        ForgetMonsterMoves();
        // Both goals are cleared before either seeks. The second monster must then take account
        // only of the goal the first has just been given, not of one from the previous trial.
        ForgetGoal(first);
        ForgetGoal(second);
        AIMonsterSeek(a, first);
        AIMonsterSeek(b, second);
        const std::vector<MonsterMove> moves = MonsterMoves();
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_FALSE(moves[0].to == moves[1].to);
        for (const MonsterMove &m : moves)
            EXPECT_GE(GalaxyGetSector(m.to)->systemId, 0) << "bound for a star system";
    }
    // A seeker already bound for the sector the other was just sent to
    // gets no order.
    ForgetMonsterMoves();
    ForgetGoal(first);
    AIMonsterSeek(a, first);
    // Plants the clash by hand: the second monster's goal becomes the sector the first is now
    // bound for. The one order left must be that of race 38.
    AIUnitGetShipUnit(second)->goal = AIUnitGetShipUnit(first)->goal;
    AIMonsterSeek(b, second);
    const std::vector<MonsterMove> moves = MonsterMoves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].race, 38);
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

TEST_F(AgentGame, ASettlerInAnInhabitedSystemNeverMoves)
{
    const int32_t runs = 40;
    // The bounds are for the total over 40 runs. The settler must move in none of them at an
    // inhabited system and in all 40 elsewhere, while class 2 must both move and stay at least
    // once, hence 1 to 39. The sectors are worked out while the table is built, before any monster
    // is placed.
    const struct {
        const char *what;
        int32_t race;
        SectorPos_t at;
        int32_t fewest;
        int32_t most;
    } cases[] = {
        {"class 3 in an inhabited system", 36, HomeSector(0), 0, 0},
        {"class 3 elsewhere", 36, EmptySector(), runs, runs},
        {"class 2 in an inhabited system", 38, HomeSector(1), 1, runs - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t shipId = Monster(c.race, c.at);
        ASSERT_GE(shipId, 0);
        // Moves are counted for this task force only, so another monster's order cannot raise the
        // total.
        const int16_t taskForceId = ShipGet(shipId)->taskForce;
        int32_t moved = 0;
        for (int32_t run = 0; run < runs; run++) {
            ForgetMonsterMoves();
            ForgetGoal(shipId);
            AIMonsterRunTurn(AIAgentGetByRace(c.race));
            for (const MonsterMove &m : MonsterMoves())
                moved += m.taskForceId == taskForceId;
        }
        EXPECT_GE(moved, c.fewest);
        // Clearing the list also takes this case's monster out of play for the next one, whose
        // call to Monster() enters a new item.
        EXPECT_LE(moved, c.most);
        // Off the galaxy's monster list nothing moves.
        GdlListClear(GGalaxy.monsters);
        ForgetMonsterMoves();
        ForgetGoal(shipId);
        AIMonsterRunTurn(AIAgentGetByRace(c.race));
        EXPECT_TRUE(MonsterMoves().empty());
    }
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

TEST_F(AgentGame, MinorRacesAndMonstersAvoidOnlyHazards)
{
    Monster(36, EmptySector());
    const int32_t minor = FirstMinor();
    ASSERT_GE(minor, MAX_EMPIRES);
    for (int32_t race : {minor, 36}) {
        AIAgent_t *agent = AIAgentGetByRace(race);
        ASSERT_NE(agent, nullptr) << race;
        // Four of the five kinds of avoidance. Asked for all five, both agents must answer with
        // the single bit 1u << 21, and asked for these four they must answer 0.
        const uint32_t every = AI_AVOID_TERRITORY | AI_AVOID_TASKFORCES | AI_AVOID_STARBASES | AI_AVOID_SYSTEMS;
        EXPECT_EQ(AIMilEvalAvoidMask(agent, every | AI_AVOID_HAZARDS), 1u << 21) << race;
        EXPECT_EQ(AIMilEvalAvoidMask(agent, every), 0u) << race;
    }
}

TEST_F(AgentGame, SavedAndLoadedMinorAndMonsterAgentsKeepTheirKindData)
{
    Monster(36, EmptySector());
    const int32_t minor = FirstMinor();
    ASSERT_GE(minor, MAX_EMPIRES);
    // A minor race's data as its turn may leave it, not only as made.
    ((uint8_t *)AIAgentGetByRace(minor)->data)[8] = 1;
    // The bytes are copied, and the agents are looked up by race again after the load, so nothing
    // here relies on a pointer taken before it.
    std::vector<std::vector<uint8_t>> before;
    for (int32_t race : {minor, 36}) {
        const AIAgent_t *agent = AIAgentGetByRace(race);
        before.emplace_back((const uint8_t *)agent->data, (const uint8_t *)agent->data + agent->dataSize);
    }
    ASSERT_EQ(AISaveFileWrite("minoragent.sav"), 1);
    ASSERT_EQ(AISaveFileRead("minoragent.sav"), 1);
    size_t i = 0;
    for (int32_t race : {minor, 36}) {
        SCOPED_TRACE(race);
        const AIAgent_t *agent = AIAgentGetByRace(race);
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->kind, AIAgentKindOfRace(race));
        // The copies are matched by position, so both loops must go through the races in the same
        // order.
        EXPECT_EQ(std::vector<uint8_t>((const uint8_t *)agent->data, (const uint8_t *)agent->data + agent->dataSize),
                  before[i++]);
    }
    EXPECT_EQ(AIMonsterGetClass(AIAgentGetByRace(36)), MONSTER_MOVES_SETTLE);
    // This follows from the byte set to 1 at offset 8 before the save, which the agent reads back
    // as its explorer word.
    EXPECT_EQ(AIMinorIsExplorer(AIAgentGetByRace(minor)), 1);
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

// Kind data a game cannot be played with (a personality outside 0-4, a
// behaviour class not the monster race's) makes the saved AI damaged: the
// load refuses it and no assertion is reached.
TEST_F(AgentGame, SavedKindDataOutsideItsRangeIsRefused)
{
    Monster(36, EmptySector());
    const int32_t minor = FirstMinor();
    ASSERT_GE(minor, MAX_EMPIRES);
    // One value to damage in an agent's data. Offset 4 holds a minor race's personality, tried at
    // 5 and -1, just past either end of 0 to 4. Offset 0 holds a monster's class, where race 36
    // settles and the wanderer's class does not fit it.
    struct Case {
        int32_t race;
        uint32_t offset;
        int32_t value;
    };
    for (const Case &c : {Case{minor, 4, 5}, Case{minor, 4, -1}, Case{36, 0, MONSTER_MOVES_WANDER}}) {
        SCOPED_TRACE(c.race);
        AIAgent_t *agent = AIAgentGetByRace(c.race);
        ASSERT_NE(agent, nullptr);
        int32_t kept;
        std::memcpy(&kept, (uint8_t *)agent->data + c.offset, sizeof(kept));
        std::memcpy((uint8_t *)agent->data + c.offset, &c.value, sizeof(c.value));
        ASSERT_EQ(AISaveFileWrite("minoragent.sav"), 1);
        // The good value goes back after the file is written and before it is read. Only the file
        // carries the wrong value, and the next case starts from sound data, so each refusal comes
        // from its own change.
        std::memcpy((uint8_t *)agent->data + c.offset, &kept, sizeof(kept));
        EXPECT_EQ(AISaveFileRead("minoragent.sav"), 0);
    }
    EXPECT_TRUE(AIGameFixtureAsserts().empty());
}

}  // namespace
