// Starting civilisations over the build's databases: the levels of an
// empire, the minor races' home worlds, workers, the computer empires'
// bonus, team games, the fitting of a population, and whole games played
// among computer players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/tech/techresult.h"
#include "source/game/race.h"
#include "source/game/setup/civ.h"
#include "source/game/tech/research.h"
#include "source/game/turn/turn.h"
#include "source/game/turn/turntimer.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/fieldtab.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/gamefixture.h"
#include "tests/support/recordimage.h"

namespace {

// Initialising this variable registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so it must not be deleted here.
const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameEnvironment);

// Each test starts from default preferences, a reset random generator and a reset game. GameEnd in
// TearDown also runs after tests that have already ended their last game, so it has to cope with
// being called twice.
class CivTest : public AIGameSuiteTest {
protected:
    void SetUp() override
    {
        PrefSetDefaults();
        // These two come after PrefSetDefaults, which would otherwise overwrite them.
        GPreferences.autoSave = 0;
        GPreferences.turnStatus = 0;
        RandomReset();
        GameFixtureReset();
        GameSetScreensSuspended(0);
    }
    void TearDown() override
    {
        // The services go before the game ends, because the table installed by the team test is a
        // local variable of that test and no longer exists here.
        ViewSetServices(nullptr);
        GameEnd();
        GameFixtureReset();
        RandomReset();
    }

    // A single-player set-up (the player empire 0) at one civilisation level
    // for every empire.
    static void FillSetUp(int32_t level, int16_t difficulty = 3, int32_t size = 1, int32_t seed = 777)
    {
        // Clearing comes first, since it would wipe the fields set below. For the same reason a
        // test changes further fields, such as the shape or the teams, only after calling
        // FillSetUp.
        GameClearInfo();
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.difficulty = difficulty;
        GCurrentGame.galaxySize = size;
        GCurrentGame.galaxyShape = 1;
        GCurrentGame.minorRaces = 2;
        for (int32_t e = 0; e < 5; e++)
            GCurrentGame.civLevel[e] = (uint8_t)level;
        // Storing the seed and starting the generator from it are two steps, and both have to
        // precede GameNew so that equal arguments give an equal galaxy.
        RandomSetStartingSeed(seed);
        RandomUseStartingSeed();
    }

    // The systems are visited by index, so the result is in ascending order; the level test
    // compares it with a sorted list without sorting it again.
    static std::vector<int16_t> SystemsOwnedBy(int32_t empire)
    {
        std::vector<int16_t> out;
        for (int32_t s = 0; s < GGalaxy.systemCount; s++)
            if (GalaxyGetSystem(s)->owner == empire)
                out.push_back((int16_t)s);
        return out;
    }

    // The ids come in the order of the list, unsorted. They are copied out, so the result stays
    // usable when the list changes later.
    static std::vector<int16_t> Provinces(int32_t empire)
    {
        std::vector<int16_t> out;
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(GEmpires[empire].provinceList);
             item != nullptr; item = (const int16_t *)GdlListGetNext(item))
            out.push_back(*item);
        return out;
    }
};

TEST_F(CivTest, EachLevelGivesTheEmpireItsSystemsTreasuryAndPopulation)
{
    struct Case {
        int32_t level;
        int32_t systems;   // the home and the provinces it keeps
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 4}};
    // Both tables are read as [empire][level]: population[2][4] is 310, the home population of
    // empire 2 at level 4. They cover the home system only, not the other provinces.
    static const int32_t population[5][5] = {{200, 300, 400, 400, 400},
                                             {210, 310, 335, 335, 335},
                                             {160, 230, 310, 310, 310},
                                             {190, 280, 370, 370, 370},
                                             {180, 270, 355, 355, 355}};
    static const int32_t treasury[5][5] = {{400, 800, 2000, 10000, 20000},
                                           {1000, 2000, 5000, 17500, 35000},
                                           {800, 1600, 4000, 20000, 40000},
                                           {500, 1000, 2500, 12500, 25000},
                                           {600, 1200, 3000, 15000, 30000}};
    // One complete game is set up and ended for each level, so nothing of one level carries over
    // into the next.
    for (const Case &c : cases) {
        FillSetUp(c.level);
        ASSERT_EQ(GameNew(), 1);
        for (int32_t e = 0; e < 5; e++) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << " empire " << e);
            const int16_t home = GRaceHomeSystem[e];
            const std::vector<int16_t> owned = SystemsOwnedBy(e);
            // A wrong count ends the test at once, as the checks below would only repeat the
            // failure.
            ASSERT_EQ((int32_t)owned.size(), c.systems);
            EXPECT_NE(std::find(owned.begin(), owned.end(), home), owned.end());
            // Every system it holds is on its province list, and nothing else.
            std::vector<int16_t> provinces = Provinces(e);
            std::sort(provinces.begin(), provinces.end());
            EXPECT_EQ(provinces, owned);
            EXPECT_EQ(GalaxyGetSystem(home)->population, (uint32_t)population[e][c.level]);
            // The table's treasury; a computer empire's first tabulation adds
            // the difficulty-3 bonus of 100 to it.
            EXPECT_EQ(GEmpires[e].tally[1].credits, treasury[e][c.level] + (e == 0 ? 0 : 100));
            // Control kind 2 marks the home of the player's empire 0, and 1 a system run by the
            // computer, as also for the minor races further down.
            EXPECT_EQ(GalaxyGetSystem(home)->controlKind, e == 0 ? 2 : 1);
            // The provinces are inhabited by the empire and fit their planets.
            for (int16_t s : owned) {
                EXPECT_EQ(GalaxyGetSystem(s)->inhabitants, e);
                EXPECT_LE(GalaxyGetSystem(s)->population, SolarGetMaxPopulation(s));
                // exploredBy is a bit mask with one bit for each empire, so empire 3 is tested
                // with the value 8.
                EXPECT_TRUE(GalaxyGetSystem(s)->exploredBy & (1u << e));
            }
            // The tally counts every system's people.
            uint32_t sum = 0;
            for (int16_t s : owned)
                sum += GalaxyGetSystem(s)->population;
            EXPECT_EQ(GEmpires[e].tally[1].population, (int32_t)sum);
            EXPECT_TRUE(RaceSetHas(&GCurrentGame.racesStarted, e));
        }
        // No empire's people are left in an emptied province.
        for (int32_t s = 0; s < GGalaxy.systemCount; s++) {
            const SolarSystem_t *system = GalaxyGetSystem(s);
            // An emptied province has to lose its owner, its inhabitants and its explored bits
            // together; a leftover bit would mean that some empire still knew the system.
            if (system->status == SOLAR_STATUS_EMPTIED) {
                EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
                EXPECT_EQ(system->inhabitants, SOLAR_INHABITANTS_NONE);
                EXPECT_EQ(system->exploredBy, 0) << "system " << s;
            }
        }
        GameEnd();
    }
}

TEST_F(CivTest, EveryLevelStartsInEveryGalaxy)
{
    // Three seeds, four shapes, three sizes and five levels make 180 games, so only the conditions
    // that hold in each of them are checked here.
    for (int32_t seed : {1, 7, 4242})
        for (int32_t shape = 0; shape < 4; shape++)
            for (int32_t size = 0; size < 3; size++)
                for (int32_t level = 0; level < 5; level++) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << " shape " << shape << " size " << size
                                                    << " level " << level);
                    // The difficulty varies with the other values and stays within 1 to 5: seed
                    // 4242, shape 3, size 2 and level 4 add up to 4251, which leaves 1 after
                    // division by 5 and gives difficulty 2.
                    FillSetUp(level, (int16_t)(1 + (seed + shape + size + level) % 5), size, seed);
                    // This has to follow FillSetUp, which sets the shape to 1.
                    GCurrentGame.galaxyShape = shape;
                    ASSERT_EQ(GameNew(), 1);
                    for (int32_t e = 0; e < 5; e++) {
                        const int16_t home = GRaceHomeSystem[e];
                        const SolarStructure_t *yard =
                            SolarFindStructure(home, (StructureId)EmpireGetShipyardStructureId(e));
                        // The pointer is used on the next line, so a missing shipyard must stop
                        // the test here.
                        ASSERT_NE(yard, nullptr) << "empire " << e;
                        EXPECT_EQ(yard->powered, 1) << "empire " << e;
                        EXPECT_TRUE(SolarHasStructure(home, 6)) << "empire " << e;
                    }
                    GameEnd();
                }
}

// The classes of the race's ships, sorted.
std::vector<int32_t> ShipClassesOf(int32_t race)
{
    // The way leads from the race's list of task force ids to each task force, then to its ships
    // and their classes. Ids that lead to no task force or ship are skipped. A class appears once
    // for each ship, so callers can count ships and compare complete fleets.
    std::vector<int32_t> out;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(AlienGetTaskForceList(race)); id != nullptr;
         id = (const int16_t *)GdlListGetNext(id)) {
        const TaskForce_t *tf = ShipTaskForceGet(*id, 0);
        if (tf == nullptr)
            continue;
        for (int32_t i = 0; i < tf->shipCount; i++)
            if (const Ship_t *ship = ShipGet(tf->ships[i]))
                out.push_back(ship->classId);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(CivTest, TheHomeLaunchesAScoutAndAColonyShipAndAtLevelFourAWarship)
{
    for (int32_t level = 0; level < 5; level++) {
        FillSetUp(level);
        ASSERT_EQ(GameNew(), 1);
        for (int32_t e = 0; e < 5; e++) {
            SCOPED_TRACE(testing::Message() << "level " << level << " empire " << e);
            std::vector<int32_t> expected;
            // The classes are looked up by role for each empire instead of being written down as
            // numbers. A role without a class stops the test, because the expected list would then
            // be meaningless.
            for (int32_t role : {SHIP_ROLE_SCOUT, SHIP_ROLE_COLONY}) {
                const int32_t shipClass = TechResultShipOfRole(e, role);
                ASSERT_NE(shipClass, TECH_SHIP_NO_CLASS) << "role " << role;
                expected.push_back(shipClass);
            }
            if (level == 4) {
                const int32_t warship = TechResultShipOfRole(e, SHIP_ROLE_WARSHIP);
                ASSERT_NE(warship, TECH_SHIP_NO_CLASS);
                expected.push_back(warship);
            }
            std::sort(expected.begin(), expected.end());
            // Both lists are sorted and keep duplicates, so a second scout or any extra ship fails
            // as surely as a missing one.
            EXPECT_EQ(ShipClassesOf(e), expected);
            // They stand in the home's sector.
            SectorPos_t home;
            SectorPosOfSystem(GRaceHomeSystem[e], &home);
            for (const int16_t *id = (const int16_t *)GdlListGetFirst(AlienGetTaskForceList(e)); id != nullptr;
                 id = (const int16_t *)GdlListGetNext(id))
                EXPECT_TRUE(GalaxySectorPosEqual(ShipTaskForceGet(*id, 0)->sectorPos, home));
        }
        GameEnd();
    }
}

TEST_F(CivTest, MinorRacesWithShipsLaunchEveryClassTheyCanBuild)
{
    // Level 1, difficulty 3, size 2 and seed 7; the outcome depends on which minor races this seed
    // brings into the game.
    FillSetUp(1, 3, 2, 7);
    ASSERT_EQ(GameNew(), 1);
    int32_t fleets = 0;
    // Ids 5 to 34 are the minor races; those that are not in this game are passed over.
    for (int32_t race = 5; race < 35; race++) {
        if (!RaceSetHas(&GCurrentGame.racesInGame, race))
            continue;
        SCOPED_TRACE(testing::Message() << "race " << race);
        const std::vector<int32_t> ships = ShipClassesOf(race);
        std::vector<int32_t> buildable;
        for (const ShipTechRecord_t *e = (const ShipTechRecord_t *)GdlListGetFirst(TechResultBuildableShips(race));
             e != nullptr; e = (const ShipTechRecord_t *)GdlListGetNext(e))
            buildable.push_back(e->classId);
        // A race without ships must have launched none, whatever its list of buildable classes
        // holds.
        if (RaceRecord(race)->hasShips != 1) {
            EXPECT_TRUE(ships.empty());
            continue;
        }
        // One to four of every class it can build, and nothing else.
        for (int32_t shipClass : buildable) {
            const auto n = std::count(ships.begin(), ships.end(), shipClass);
            EXPECT_GE(n, 1) << "class " << shipClass;
            EXPECT_LE(n, 4) << "class " << shipClass;
        }
        // The loop above finds classes that were not launched; this one, going the other way,
        // finds ships of a class the race cannot build.
        for (int32_t shipClass : ships)
            EXPECT_NE(std::find(buildable.begin(), buildable.end(), shipClass), buildable.end());
        fleets += ships.empty() ? 0 : 1;
    }
    // Without this the test would pass without checking a single ship if no minor race in this
    // galaxy had any.
    EXPECT_GT(fleets, 0);
}

TEST_F(CivTest, TheHomeGetsItsBuildSetAndShipyard)
{
    FillSetUp(1);
    ASSERT_EQ(GameNew(), 1);
    for (int32_t e = 0; e < 5; e++) {
        SCOPED_TRACE(testing::Message() << "empire " << e);
        const int16_t home = GRaceHomeSystem[e];
        EXPECT_TRUE(SolarHasStructure(home, (StructureId)EmpireGetShipyardStructureId(e)));
        const SolarStructure_t *yard = SolarFindStructure(home, (StructureId)EmpireGetShipyardStructureId(e));
        // HasStructure has already reported a missing yard, but it does not stop the test; this
        // does, before the pointer is read.
        ASSERT_NE(yard, nullptr);
        EXPECT_EQ(yard->powered, 1);
        EXPECT_TRUE(SolarHasStructure(home, 6));
        EXPECT_TRUE(SolarHasStructureBenefit(home, 0)) << "a farm";
        EXPECT_TRUE(SolarHasStructureBenefit(home, 2)) << "a power plant";
        // Workers stand in their structures.
        const LaborOrder_t &labor = GalaxyGetSystem(home)->labor;
        EXPECT_GT(labor.food, 0);
        EXPECT_GT(labor.industry, 0);
        // Workers alone are not enough: the home must already have turned them into industry
        // output when the set-up is over.
        EXPECT_GT(GalaxyGetSystem(home)->output[1].industry, 0);
    }
}

TEST_F(CivTest, AHumanAtLevelThreeHasTwentyEnergyWorkers)
{
    for (int32_t level = 0; level < 5; level++) {
        FillSetUp(level);
        ASSERT_EQ(GameNew(), 1);
        const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[0]);
        LaborOrder_t counts;
        SolarCountLaborStructures(GRaceHomeSystem[0], &counts);
        // A structure takes ten workers. Levels 0 and 1 staff every energy structure, level 2 all
        // but one, and levels 3 and 4 have a fixed number. With six energy structures the row
        // reads 60, 60, 50, 20, 10.
        const int32_t expected[5] = {10 * counts.energy, 10 * counts.energy, 10 * (counts.energy - 1), 20, 10};
        EXPECT_EQ(home->labor.energy, expected[level]) << "level " << level;
        // Whatever is not energy goes to the other jobs, in units of ten.
        const int32_t w = ((int32_t)home->population - home->labor.energy) / 10;
        EXPECT_EQ(home->labor.food + home->labor.industry + home->labor.research + home->labor.intel, 10 * w)
            << "level " << level;
        GameEnd();
    }
}

TEST_F(CivTest, MinorRacesGetTheirHomeWorldAtEveryDifficulty)
{
    // Five difficulties and three sizes make fifteen games, all at level 1 and with the same seed.
    for (int16_t difficulty = 1; difficulty <= 5; difficulty++) {
        for (int32_t size = 0; size < 3; size++) {
            FillSetUp(1, difficulty, size, 4242);
            ASSERT_EQ(GameNew(), 1) << "difficulty " << difficulty << " size " << size;
            int32_t minors = 0;
            for (int32_t race = 5; race < 35; race++) {
                if (!RaceSetHas(&GCurrentGame.racesInGame, race))
                    continue;
                minors++;
                SCOPED_TRACE(testing::Message() << "difficulty " << difficulty << " race " << race);
                const int16_t home = GRaceHomeSystem[race];
                // The home is used as a system index from here on, so a race without one has to
                // stop the test.
                ASSERT_NE(home, GALAXY_NO_HOME);
                const SolarSystem_t *system = GalaxyGetSystem(home);
                EXPECT_EQ(system->baseMorale, 110);
                EXPECT_EQ(system->controlKind, 1);
                EXPECT_LE(system->population, SolarGetMaxPopulation(home));
                // Two limits hold at once: what the planets can carry and the starting population
                // in the race's record. The smaller one decides.
                EXPECT_LE(system->population, RaceRecord(race)->startPopulation);
                // Its best farm, at least four of them.
                const StructureDef_t *farm = EdificeBestOfType(5, ResearchFieldLevel(race, 0), race);
                ASSERT_NE(farm, nullptr);
                const int32_t farms = (int32_t)system->population / 10;
                // One farm for each ten people, with a minimum of four: 100 people give 10 farms,
                // 35 people give 3 and so get 4.
                EXPECT_EQ(SolarGetStructureCount(home, farm->id), farms > 4 ? farms : 4);
                // One for each full fifty people, without a minimum: 100 give 2, and 49 give none.
                EXPECT_EQ(SolarGetStructureCount(home, 5), (int32_t)system->population / 50);
                // A race with ships has its shipyard, powered.
                if (RaceRecord(race)->hasShips == 1) {
                    EXPECT_TRUE(RaceSetHas(&GCurrentGame.racesStarted, race));
                    // Minor races use structure 15 as their shipyard, while the empires' yards are
                    // looked up with EmpireGetShipyardStructureId.
                    const SolarStructure_t *yard = SolarFindStructure(home, 15);
                    ASSERT_NE(yard, nullptr);
                    // The number powered equals the number standing, so no yard is left without
                    // power.
                    EXPECT_EQ(yard->powered, (int32_t)yard->count);
                    EXPECT_TRUE(system->flags & SOLAR_FLAG_SPECIAL);
                } else {
                    EXPECT_FALSE(RaceSetHas(&GCurrentGame.racesStarted, race));
                }
                EXPECT_TRUE(RaceSetHas(&SectorOfSystem(home)->explored, race));
            }
            // This guards against a galaxy without minor races, where the loop would have checked
            // nothing.
            EXPECT_GT(minors, 0);
            GameEnd();
        }
    }
}

TEST_F(CivTest, HighDifficultiesRaiseTheComputersTreasury)
{
    struct Case {
        // The factor applies to the table's treasury and the tabulation bonus is added afterwards.
        // Empire 3 has 2500 at level 2, so it ends with 2600 at difficulty 3, 3750 + 125 = 3875 at
        // 4 and 5000 + 175 = 5175 at 5.
        int16_t difficulty;
        int32_t numerator;
        int32_t denominator;
        int32_t timers;
        int32_t tabulated;  // the first tabulation's difficulty bonus
    } cases[] = {{3, 1, 1, 0, 100}, {4, 3, 2, 4, 125}, {5, 2, 1, 4, 175}};
    for (const Case &c : cases) {
        FillSetUp(2, c.difficulty);
        ASSERT_EQ(GameNew(), 1);
        // From difficulty 4 on there is one timer for each computer empire: four here, where only
        // empire 0 is the player's, and three in the next test, which has two human empires.
        EXPECT_EQ(TurnTimerCount(), c.timers) << "difficulty " << c.difficulty;
        EXPECT_EQ(GEmpires[0].tally[1].credits, 400 * 5) << "the player's is the table's";
        // Multiplying before dividing keeps the factor 3/2 exact in integers; 3 / 2 on its own
        // would be 1.
        EXPECT_EQ(GEmpires[3].tally[1].credits, 2500 * c.numerator / c.denominator + c.tabulated)
            << "difficulty " << c.difficulty;
        GameEnd();
    }
}

TEST_F(CivTest, AtDifficultyFiveEachComputerEmpireIsPaidThreeTimesIn60Turns)
{
    FillSetUp(1, 5);
    // These fields replace the single-player set-up, and they have to be in place before GameNew,
    // which creates the timers.
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.isHost = 1;
    GCurrentGame.humanMask = 0x03;  // empires 2, 3 and 4 are the computer's
    ASSERT_EQ(GameNew(), 1);
    ASSERT_EQ(TurnTimerCount(), 3);
    const int32_t income[5] = {500, 500, 0, 80, 120};
    int32_t before[5];
    for (int32_t e = 0; e < 5; e++) {
        // The incomes are set by hand after the set-up, so that the payments below can be worked
        // out exactly.
        GEmpires[e].tally[1].income = income[e];
        before[e] = GEmpires[e].tally[1].credits;
    }
    for (int32_t turn = 1; turn <= 60; turn++) {
        // The turn is moved on by hand and only the timers run, not a whole turn, so no other
        // income or expense disturbs the credits.
        GCurrentGame.turn = turn;
        TurnTimerUpdate();
        if (turn == 59) {
            for (int32_t e = 2; e < 5; e++)
                EXPECT_EQ(GEmpires[e].tally[1].credits, before[e]) << "nothing before turn 60";
        }
    }
    // Each payment is twenty times the income, 80 giving 1600 and 120 giving 2400, while empire 2
    // gets 1000 although its income is 0. Empires 0 and 1 are human and get nothing in spite of
    // their income of 500.
    const int32_t paid[5] = {0, 0, 3 * 1000, 3 * 1600, 3 * 2400};
    for (int32_t e = 0; e < 5; e++)
        EXPECT_EQ(GEmpires[e].tally[1].credits - before[e], paid[e]) << "empire " << e;
    // A dead computer empire is paid nothing more.
    RaceSetAdd(&GCurrentGame.deadRaces, 3);
    // The credits are noted again, so that the second sixty turns are measured on their own.
    // Empire 2 is paid again in them, which shows that the timers repeat and that only the dead
    // empire has dropped out.
    for (int32_t e = 0; e < 5; e++)
        before[e] = GEmpires[e].tally[1].credits;
    for (int32_t turn = 61; turn <= 120; turn++) {
        GCurrentGame.turn = turn;
        TurnTimerUpdate();
    }
    EXPECT_EQ(GEmpires[3].tally[1].credits, before[3]);
    EXPECT_EQ(GEmpires[2].tally[1].credits - before[2], 3 * 1000);
    RaceSetRemove(&GCurrentGame.deadRaces, 3);
}

TEST_F(CivTest, MoraleOfDifficultyFive)
{
    for (int16_t difficulty : {3, 5}) {
        FillSetUp(1, difficulty);
        ASSERT_EQ(GameNew(), 1);
        for (int32_t e = 0; e < 5; e++) {
            // The starting point is the race's morale figure for its own kind, the entry of its
            // row at its own index.
            const int32_t own = RaceRecord(e)->moraleAdjust[e];
            // Only difficulty 5 shifts it, down by 20 for the player's empire 0 and up by 10 for
            // the others: a figure of 100 would become 80 or 110.
            const int32_t shift = difficulty == 5 ? (e == 0 ? -20 : 10) : 0;
            EXPECT_EQ(GalaxyGetSystem(GRaceHomeSystem[e])->baseMorale, own + shift)
                << "difficulty " << difficulty << " empire " << e;
        }
        GameEnd();
    }
}

TEST_F(CivTest, SpecialSystemsHoldArtifactsOnlyWhenEmpty)
{
    // The total runs over all four galaxies, so that one without any artifacts does not fail the
    // test, while four such galaxies would.
    int32_t withArtifacts = 0;
    for (int32_t seed : {1, 7, 4242, 9001}) {
        FillSetUp(1, 3, 2, seed);
        ASSERT_EQ(GameNew(), 1);
        int32_t count = 0;
        for (int32_t s = 0; s < GGalaxy.systemCount; s++) {
            const SolarSystem_t *system = GalaxyGetSystem(s);
            if (system->artifacts == 0)
                continue;
            count++;
            EXPECT_LT(system->artifacts, 500);
            EXPECT_TRUE(system->inhabitants == SOLAR_INHABITANTS_NONE) << "system " << s;
        }
        EXPECT_LE(count, 7) << "six and the guarded one at most";
        withArtifacts += count;
        GameEnd();
    }
    EXPECT_GT(withArtifacts, 0);
}

TEST_F(CivTest, FittingAPopulationEndsAtTheMaximum)
{
    FillSetUp(1);
    ASSERT_EQ(GameNew(), 1);
    // An empty system: however its planets turn out, the people fit.
    int16_t chosen = -1;
    // The condition on chosen ends the search at the first match. Systems without planets are
    // passed over, because the test needs planets to fit people onto.
    for (int32_t s = 0; s < GGalaxy.systemCount && chosen < 0; s++)
        if (GalaxyGetSystem(s)->inhabitants == SOLAR_INHABITANTS_NONE && GalaxyGetSystem(s)->planetCount > 0)
            chosen = (int16_t)s;
    ASSERT_GE(chosen, 0);
    SolarSystem_t *system = GalaxyGetSystem(chosen);
    // A figure far above what planets hold forces the fitting to work, and it has to stop exactly
    // at the maximum, not somewhere below it.
    system->population = 1000000;
    CivStartFitPopulation(chosen);
    EXPECT_EQ(system->population, SolarGetMaxPopulation(chosen));
    // A population that fits stays.
    system->population = SolarGetMaxPopulation(chosen) / 2;
    // The value is kept before the call, since the call works on the same system in place.
    const uint32_t half = system->population;
    CivStartFitPopulation(chosen);
    EXPECT_EQ(system->population, half);
}

TEST_F(CivTest, AMinorUpgradeRebuildsTheHomeWorld)
{
    FillSetUp(1, 3, 1, 7);
    ASSERT_EQ(GameNew(), 1);
    int32_t race = -1;
    // This takes the lowest id among the minor races in the game; the condition on race ends the
    // search.
    for (int32_t r = 5; r < 35 && race < 0; r++)
        if (RaceSetHas(&GCurrentGame.racesInGame, r))
            race = r;
    ASSERT_GE(race, 0);
    const int16_t home = GRaceHomeSystem[race];
    // No turns are played: the turn is set by hand, and the upgrade is then called directly for
    // turn 30.
    GCurrentGame.turn = 30;
    CivMinorUpgrade(race);
    const SolarSystem_t *system = GalaxyGetSystem(home);
    EXPECT_LE(system->population, SolarGetMaxPopulation(home));
    EXPECT_GE(SolarGetStructureCount(home, 5), 1);
    // A food structure stands there: the family's or the fallback farms.
    EXPECT_TRUE(SolarHasStructureBenefit(home, 0));
    // The structure is only required above this population, and likewise the one above 200.
    // Nothing is claimed about a smaller world, which may or may not have them.
    if (system->population > 70) {
        EXPECT_TRUE(SolarHasStructure(home, 2));
    }
    if (system->population > 200) {
        EXPECT_TRUE(SolarHasStructure(home, 20));
    }

    // An empire's system is left alone.
    SolarSystem_t *taken = GalaxyGetSystem(home);
    // Setting the owner by hand turns the same world into a system of empire 1, and the second
    // upgrade must then leave its population as it is.
    taken->owner = 1;
    const uint32_t population = taken->population;
    CivMinorUpgrade(race);
    EXPECT_EQ(taken->population, population);
    // The owner is put back so that the game ends in the state in which the set-up left this
    // system.
    taken->owner = SOLAR_OWNER_NONE;
}

TEST_F(CivTest, ReplacingABenefitTypeLeavesOnlyTheNewStructure)
{
    FillSetUp(1, 3, 1, 7);
    ASSERT_EQ(GameNew(), 1);
    int32_t race = -1;
    for (int32_t r = 5; r < 35 && race < 0; r++)
        if (RaceSetHas(&GCurrentGame.racesInGame, r))
            race = r;
    ASSERT_GE(race, 0);
    const int16_t home = GRaceHomeSystem[race];
    SolarSystem_t *system = GalaxyGetSystem(home);
    // There must be a farm to replace, otherwise finding a single kind afterwards would prove
    // little.
    ASSERT_TRUE(SolarHasStructureBenefit(home, 0));
    CivMinorReplace(home, 0, 144, 2);
    // One for each full fifteen people plus the extra given as the last argument: 100 people give
    // 6 + 2 = 8.
    EXPECT_EQ(SolarGetStructureCount(home, 144), (int32_t)system->population / 15 + 2);
    SolarStructure_t found;
    // The loop counts table entries, not buildings: eight structures with the id 144 are one
    // entry, so a second kind means that an old farm was left standing.
    int32_t kinds = 0;
    HashTable_t *table = GalaxyGetSystem(home)->structures;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != nullptr;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        ASSERT_EQ(EdificeGet(entry->structureId, &def), 1);
        if (def.benefitType == 0)
            kinds++;
    }
    EXPECT_EQ(kinds, 1) << "only the new farm";
    EXPECT_EQ(SolarFindStructureByBenefit(home, 0, &found), 1);
    EXPECT_EQ(found.structureId, 144);
    // Nothing changes at an empire's system.
    const int16_t empireHome = GRaceHomeSystem[1];
    const int32_t farms = SolarGetStructureCount(empireHome, 144);
    CivMinorReplace(empireHome, 0, 98, 5);
    EXPECT_EQ(SolarGetStructureCount(empireHome, 144), farms);
    EXPECT_EQ(SolarGetStructureCount(empireHome, 98), 0);
}

// The galaxy map's labels, counted.
std::vector<int32_t> gLabels;
// The view takes a plain function, which cannot carry state of its own, so the labels are
// collected in a global vector that the test has to clear before each start.
void RecordLabel(int32_t index, int32_t kind)
{
    EXPECT_EQ(kind, 1);
    gLabels.push_back(index);
}

TEST_F(CivTest, TeamMembersMeetAndKnowEachOthersSystems)
{
    FillSetUp(3);
    GCurrentGame.victory = GAME_VICTORY_BUDDYKILL;
    // Each bit stands for one empire: 0x03 is 1 + 2 and 0x1C is 4 + 8 + 16. The table teamOf below
    // has to agree with these masks.
    GCurrentGame.teams[0] = 0x03;  // empires 0 and 1
    GCurrentGame.teams[1] = 0x1C;  // empires 2, 3 and 4
    ViewServices_t services;
    // Zeroing leaves every service other than the label function null.
    std::memset(&services, 0, sizeof(services));
    services.mainGalAddNameLabel = RecordLabel;
    ViewSetServices(&services);
    gLabels.clear();
    // The game is started through the timer callback instead of GameNew, and by the time it
    // returns the game must be in progress.
    GameStartTimerCallback(0, nullptr);
    ASSERT_EQ(GCurrentGame.gameInProgress, 1);

    const int32_t teamOf[5] = {0, 0, 1, 1, 1};
    size_t expectedLabels = 0;
    for (int32_t a = 0; a < 5; a++)
        for (int32_t b = 0; b < 5; b++) {
            if (a == b)
                continue;
            const bool allied = teamOf[a] == teamOf[b];
            // This holds in both directions: allies have met, and empires of different teams have
            // not.
            EXPECT_EQ(RaceSetHas(&GEmpires[a].racesMet, b) != 0, allied) << a << " met " << b;
            for (int16_t s : Provinces(b)) {
                if (!allied)
                    continue;
                EXPECT_TRUE(GalaxyGetSystem(s)->exploredBy & (1u << a)) << a << " knows " << s;
                EXPECT_TRUE(RaceSetHas(&SectorOfSystem(s)->explored, a));
                EXPECT_TRUE(RaceSetHas(&SectorOfSystem(s)->scanned, a));
            }
            // Each ordered pair of allies counts the provinces of its first member. Team one has 2
            // such pairs and team two 6, so with two provinces each this comes to 16, the most
            // labels there can be.
            if (allied)
                expectedLabels += Provinces(a).size();
        }
    // The allies' labels go up once their alliance is in force (relation 2);
    // none is before.
    size_t inForce = 0;
    for (int32_t a = 0; a < 5; a++)
        for (int32_t b = 0; b < 5; b++)
            if (a != b && GEmpires[a].relation[b] == EMPIRE_RELATION_ALLIANCE)
                inForce += Provinces(a).size();
    EXPECT_EQ(gLabels.size(), inForce);
    EXPECT_LE(inForce, expectedLabels);
    // Without a team game there are no labels.
    GameEnd();
    // FillSetUp clears the victory mode and the teams, but the label service stays installed, so a
    // label set now would be recorded.
    FillSetUp(3);
    gLabels.clear();
    GameStartTimerCallback(0, nullptr);
    EXPECT_TRUE(gLabels.empty());
}

// A checksum of what the set-up and the turns change.
uint32_t StateHash(void)
{
    // This is the 32-bit FNV-1a hash: each byte is mixed in by exclusive or, then the value is
    // multiplied by a fixed prime. The result depends on the order of the bytes, so the parts
    // below must always be mixed in the same order. Overflow simply wraps, as the type is
    // unsigned.
    uint32_t h = 2166136261u;
    auto mix = [&h](const void *p, size_t n) {
        const uint8_t *b = (const uint8_t *)p;
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 16777619u;
    };
    // The hash stops before the pointers, because addresses may differ between two equal games.
    mix(&GCurrentGame, sizeof(GCurrentGame) - 3520 + 648);  // up to the pointer words
    uint8_t empires[MAX_EMPIRES * EMPIRE_INFO_SIZE];
    // Empires and systems go in as encoded records instead of raw structures, which hold pointers
    // such as the province list and the structure table.
    FieldTableEncodeArray(&GEmpireInfoTable, GEmpires, MAX_EMPIRES, empires);
    mix(empires, sizeof(empires));
    const std::vector<uint8_t> systems = RecordImage(&GSolarSystemTable, GGalaxy.systems, GGalaxy.systemCount);
    mix(systems.data(), systems.size());
    for (int32_t race = 0; race < 35; race++)
        if (ResearchIndexTable()[race] != RESEARCH_NO_SLOT)
            mix(ResearchGetRecord(race), sizeof(ResearchRecord_t));
    return h;
}

// Returns one hash for the finished set-up and one after each turn, so a complete run yields turns
// + 1 values. A failed GameNew gives an empty vector, which callers detect by its size; the two
// level lists then stay untouched.
std::vector<uint32_t> PlayComputerGame(int32_t seed, int32_t turns, std::vector<int32_t> *startLevels,
                                       std::vector<int32_t> *endLevels)
{
    GameClearInfo();
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.galaxyShape = 2;
    GCurrentGame.galaxySize = 1;
    GCurrentGame.minorRaces = 2;
    GCurrentGame.difficulty = 3;
    for (int32_t e = 0; e < 5; e++)
        GCurrentGame.civLevel[e] = 1;
    GCurrentGame.tacticalMode = 2;
    // The switch stays on after this function returns, so the callers turn it off again.
    GameSetAllComputer(1);
    RandomSetStartingSeed(seed);
    RandomUseStartingSeed();
    std::vector<uint32_t> hashes;
    if (!GameNew())
        return hashes;
    // GameNew is called directly here, so the flag is set by hand before the turns are processed.
    GCurrentGame.gameInProgress = 1;
    for (int32_t e = 0; e < 5; e++) {
        int32_t sum = 0;
        for (int32_t f = 0; f < 6; f++)
            sum += ResearchFieldLevel(e, f);
        startLevels->push_back(sum);
    }
    hashes.push_back(StateHash());
    // The game may end before the last turn, when turnState leaves 0; the vector is then shorter
    // than turns + 1.
    for (int32_t n = 0; n < turns && GCurrentGame.turnState == 0; n++) {
        TurnProcess();
        hashes.push_back(StateHash());
    }
    for (int32_t e = 0; e < 5; e++) {
        int32_t sum = 0;
        for (int32_t f = 0; f < 6; f++)
            sum += ResearchFieldLevel(e, f);
        endLevels->push_back(sum);
    }
    return hashes;
}

TEST_F(CivTest, AComputerGamePlaysTheSameTwiceAndEveryEmpireResearches)
{
    std::vector<int32_t> start, end, start2, end2;
    GameClearInfo();
    GCurrentGame.playerEmpire = 0;
    const std::vector<uint32_t> first = PlayComputerGame(7, 100, &start, &end);
    // One hash for the set-up and 100 for the turns; fewer would mean that the game stopped early.
    ASSERT_EQ(first.size(), 101u);
    // Every empire started with its home, its workers and something to do.
    GameEnd();
    // The computer switch and the fixture are reset between the runs, because anything left over
    // from the first game could make the second one differ.
    GameSetAllComputer(0);
    GameFixtureReset();
    const std::vector<uint32_t> second = PlayComputerGame(7, 100, &start2, &end2);
    // The whole sequence is compared, so if the games part, the first differing index is the turn
    // after which they did.
    EXPECT_EQ(first, second);
    for (int32_t e = 0; e < 5; e++)
        EXPECT_GT(end[e], start[e]) << "empire " << e << " researched nothing in 100 turns";
    GameSetAllComputer(0);
}

TEST_F(CivTest, EveryEmpireStartsWithItsHomeAndWorkers)
{
    std::vector<int32_t> start, end;
    // With zero turns only the set-up is run, so the checks below see the empires as they start.
    const std::vector<uint32_t> hashes = PlayComputerGame(4242, 0, &start, &end);
    ASSERT_EQ(hashes.size(), 1u);
    for (int32_t e = 0; e < 5; e++) {
        const SolarSystem_t *home = GalaxyGetSystem(GRaceHomeSystem[e]);
        EXPECT_EQ(home->owner, e);
        EXPECT_EQ(home->status, SOLAR_STATUS_HOME);
        const LaborOrder_t &l = home->labor;
        EXPECT_GT(l.food + l.industry + l.energy + l.research + l.intel, 0) << "empire " << e;
        // A computer-run system staffs every worker structure it received.
        LaborOrder_t structures;
        SolarCountLaborStructures(GRaceHomeSystem[e], &structures);
        // Empire 0 is run by the computer here, so it follows this rule like the others, unlike
        // the human player at levels 2 to 4.
        EXPECT_EQ(l.food, 10 * structures.food) << "empire " << e;
        EXPECT_EQ(l.industry, 10 * structures.industry) << "empire " << e;
        EXPECT_EQ(l.energy, 10 * structures.energy) << "empire " << e;
        EXPECT_EQ(l.research, 10 * structures.research) << "empire " << e;
        EXPECT_EQ(l.intel, 10 * structures.intel) << "empire " << e;
        EXPECT_GT(home->output[1].research, 0) << "empire " << e;
        EXPECT_GE(ShipClassesOf(e).size(), 2u) << "empire " << e << ": a scout and a colony ship";
    }
    GameSetAllComputer(0);
}

}  // namespace
