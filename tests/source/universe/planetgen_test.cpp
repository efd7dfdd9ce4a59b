// Planets and resources of galaxy generation: the climate draws, the planets
// of one system at their edges, the whole step over a small hand-made
// galaxy and its repeatability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "source/game/gameinfo.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"
#include "tests/support/planetsfixture.h"
#include "tests/support/recordimage.h"

namespace {

#define GEN_ARCHIVE "planetgen_test.res"

// Space values by size class for every climate: small, medium, large.
std::vector<uint8_t> SpaceBySize(int32_t small, int32_t medium, int32_t large)
{
    // All values of a row are equal, so a planet's bonuses cannot change its result: maximum
    // population follows from the size class alone. A value of 450 reads back as 4500 and a value
    // of 1 as 10.
    std::vector<PlanetsValueRow_t> rows;
    const int32_t bySize[PLANET_SIZE_COUNT] = {small, medium, large};
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
        for (int s = 0; s < PLANET_SIZE_COUNT; s++) {
            PlanetsValueRow_t row = {c, s, {}};
            for (int32_t &v : row.values)
                v = bySize[s];
            rows.push_back(row);
        }
    return PlanetsValueImage(rows);
}

// One planet of the size in every climate.
std::vector<Planet_t> OnePerClimate(int size, const char *stem)
{
    // Entry c is the planet of climate c. LostTerranSlotMovesToTheLastKeptSlot relies on this
    // order when it erases an entry by its climate number.
    std::vector<Planet_t> planets;
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s %d", stem, c);
        planets.push_back(PlanetsMake(name, c, size, PLANET_ATMOSPHERE_THIN));
    }
    return planets;
}

// Eight times 0.125 is exactly 1 in binary floating point, so the table builder's limit on the sum
// is not touched by rounding.
const float kEven[PLANET_CLIMATE_COUNT] = {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f};

// Base fixture that starts each test with fresh memory, no assert handler and a fixed seed. A test
// calls Open before it draws planets, then gets its climate table from LoadEnviron or builds one
// from its own probabilities.
class PlanetGen : public testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        // The fixed seed makes the draws of a test the same in every run, so checks that depend on
        // chance do not flicker.
        RandomSeedGame(4242, 1);
    }
    void TearDown() override
    {
        // Galaxy and planet data are released while the memory system is still up; MemoryShutdown
        // has to stay behind both calls.
        GalaxyFree();
        PlanetsReleaseAll();
        MemoryShutdown();
        RandomReset();
    }
    // Opens the real members with the catalogue and space table replaced
    // (null: the real ones) and loads what generation needs.
    void Open(const std::vector<uint8_t> *catalogue, const std::vector<uint8_t> *space)
    {
        // The ASSERT macros return from this helper only. A failure here is recorded, but the
        // calling test body goes on to its next statement.
        if (catalogue == nullptr && space == nullptr)
            ASSERT_TRUE(PlanetsOpenArchive(GEN_ARCHIVE, PlanetsRealMembers()));
        else if (catalogue == nullptr)
            ASSERT_TRUE(PlanetsOpenArchive(GEN_ARCHIVE, PlanetsMembersWith({{PLANET_SPACE_FILE, space}})));
        else if (space == nullptr)
            ASSERT_TRUE(PlanetsOpenArchive(GEN_ARCHIVE, PlanetsMembersWith({{PLANET_CATALOGUE_FILE, catalogue}})));
        else
            ASSERT_TRUE(PlanetsOpenArchive(
                GEN_ARCHIVE, PlanetsMembersWith({{PLANET_CATALOGUE_FILE, catalogue}, {PLANET_SPACE_FILE, space}})));
        // Both loads read from the archive opened above, so they have to follow it. The climate
        // file is not loaded here: a test on this fixture loads it separately, with or without
        // taking its probabilities.
        ASSERT_EQ(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), 1);
        ASSERT_EQ(PlanetSpaceLoad(PLANET_SPACE_FILE), 1);
    }
    void LoadEnviron(PlanetClimateTable_t *table)
    {
        // The array is only a stop between the file and the table: EnvironLoad fills it and
        // PlanetClimateTableBuild turns it into the running bounds that DrawClimate uses.
        float probabilities[PLANET_CLIMATE_COUNT];
        ASSERT_EQ(EnvironLoad(PLANET_ENVIRON_FILE, nullptr, probabilities), 1);
        PlanetClimateTableBuild(probabilities, table);
    }
};

// Looks the planet up in the space table loaded last, so the result is meaningful only after Open
// and changes with the table a test supplies.
int32_t Space(const Planet_t &p) { return PlanetSpaceMaxPopulation(p.climate, p.sizeClass, p.bonusA, p.bonusB); }

TEST(PlanetClimates, TableLeavesTheGasGiantNoInterval)
{
    // The gas giant is entry 3. The bounds add up the others: 0.1, 0.3, 0.4, then 0.4 again for
    // the gas giant, 0.5, 0.55, 0.65 and 0.75. The range above 0.75 belongs to no climate.
    const float p[PLANET_CLIMATE_COUNT] = {0.1f, 0.2f, 0.1f, 0.25f, 0.1f, 0.05f, 0.1f, 0.1f};
    PlanetClimateTable_t table;
    PlanetClimateTableBuild(p, &table);
    EXPECT_FLOAT_EQ(table.gasGiant, 0.25f);
    EXPECT_FLOAT_EQ(table.bound[0], 0.1f);
    EXPECT_FLOAT_EQ(table.bound[2], 0.4f);
    EXPECT_FLOAT_EQ(table.bound[3], table.bound[2]);
    EXPECT_FLOAT_EQ(table.bound[7], 0.75f);
    // This test has no fixture, so it clears the assert handler itself. The exit check below needs
    // the assert to end the process with code 255 and not to reach a handler left by another test.
    OsAssertSetHandler(nullptr);
    // These add up to 1.1. The failing call runs in a child process, so the table of this process
    // is not changed by it.
    const float over[PLANET_CLIMATE_COUNT] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.0f, 0.0f};
    EXPECT_EXIT(PlanetClimateTableBuild(over, &table), testing::ExitedWithCode(255),
                "Climate probabilities add up to greater than 1!!!");
    // Up to 1.01 is tolerated.
    const float near[PLANET_CLIMATE_COUNT] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.005f, 0.0f, 0.0f};
    // The sum is 1.005, above 1 but inside the tolerance, so the call returns and fills the table.
    PlanetClimateTableBuild(near, &table);
    EXPECT_FLOAT_EQ(table.gasGiant, 0.2f);
}

TEST(PlanetClimates, DrawsFollowTheProbabilities)
{
    // Without the fixture the generator has to be seeded here and reset at the end, or state would
    // leak between this test and others.
    RandomReset();
    RandomSeedGame(99, 1);
    const float p[PLANET_CLIMATE_COUNT] = {0.1f, 0.2f, 0.1f, 0.25f, 0.1f, 0.05f, 0.1f, 0.1f};
    PlanetClimateTable_t table;
    PlanetClimateTableBuild(p, &table);
    // At a probability of 0.25 the standard deviation of the measured share is about 0.002 for
    // 40000 draws, so the tolerance of 0.01 is wide enough for chance and still catches a wrong
    // formula.
    const int draws = 40000;
    // The index is shifted by one so that slot 0 can count PLANET_CLIMATE_ANY, the result of a
    // draw beyond the table.
    int seen[PLANET_CLIMATE_COUNT + 1] = {};
    for (int i = 0; i < draws; i++) {
        int32_t c = DrawClimate(&table);
        ASSERT_GE(c, PLANET_CLIMATE_ANY);
        ASSERT_LT(c, PLANET_CLIMATE_COUNT);
        seen[c + 1]++;
    }
    // The gas giant comes from the first draw; the second reaches beyond
    // the table with its probability again.
    const double g = 0.25;
    // With g = 0.25 the gas giant gets 0.25 of the draws, no particular climate gets 0.75 * 0.25 =
    // 0.1875, and a climate of probability 0.2 gets 0.75 * 0.2 = 0.15. All shares together make 1.
    EXPECT_NEAR(seen[PLANET_CLIMATE_GAS_GIANT + 1] / (double)draws, g, 0.01);
    EXPECT_NEAR(seen[0] / (double)draws, (1 - g) * g, 0.01);
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
        if (c != PLANET_CLIMATE_GAS_GIANT) {
            EXPECT_NEAR(seen[c + 1] / (double)draws, (1 - g) * p[c], 0.01) << c;
        }
    RandomReset();
}

TEST_F(PlanetGen, DrawPlanetOfAnEmptyClimateDrawsNothing)
{
    // With a single desert planet, every other climate is empty and each successful draw has a
    // known result.
    std::vector<uint8_t> catalogue = PlanetsCatalogueImage({PlanetsMake("Only", PLANET_CLIMATE_DESERT, 1, 9)});
    Open(&catalogue, nullptr);
    PlanetClimateTable_t table;
    LoadEnviron(&table);
    Planet_t p = PlanetsMake("Untouched", PLANET_CLIMATE_TUNDRA, 2, 12);
    // The seed is kept to show that a failed draw consumes no random number. One extra number
    // would shift everything generated after it.
    int32_t seed = RandomGetSeed();
    EXPECT_EQ(DrawPlanet(PLANET_CLIMATE_ARCTIC, &p), 0);
    EXPECT_EQ(RandomGetSeed(), seed);
    EXPECT_STREQ(p.name, "Untouched");
    ASSERT_EQ(DrawPlanet(PLANET_CLIMATE_ANY, &p), 1);
    EXPECT_STREQ(p.name, "Only");
    // Even a choice from one candidate advances the generator, so the number of draws does not
    // depend on how many planets match.
    EXPECT_NE(RandomGetSeed(), seed);
    ASSERT_EQ(DrawPlanet(PLANET_CLIMATE_DESERT, &p), 1);
    EXPECT_EQ(p.climate, PLANET_CLIMATE_DESERT);
}

TEST_F(PlanetGen, OneHugePlanetStandsAlone)
{
    std::vector<uint8_t> catalogue = PlanetsCatalogueImage(OnePerClimate(PLANET_SIZE_LARGE, "Giant"));
    // A large planet holds 4500, more than the 4000 at which a list is cut, so the first planet
    // drawn ends the list.
    std::vector<uint8_t> space = SpaceBySize(1, 1, 450);
    Open(&catalogue, &space);
    PlanetClimateTable_t table;
    LoadEnviron(&table);
    for (int count = 1; count <= PLANET_MAX_PER_SYSTEM; count++) {
        Planet_t planets[PLANET_MAX_PER_SYSTEM] = {};
        // The requested count runs over every legal value, and the result has to be one planet
        // each time.
        EXPECT_EQ(PlanetsRandom(&table, planets, count, 0, -1, 0, PLANET_FLOOR_UNINHABITED), 1) << count;
        EXPECT_EQ(Space(planets[0]), 4500);
    }
}

TEST_F(PlanetGen, CutAtTheLastSlotKeepsTheList)
{
    // Three planets of 1500: the total passes 4000 only at the third.
    std::vector<uint8_t> catalogue = PlanetsCatalogueImage(OnePerClimate(PLANET_SIZE_LARGE, "Big"));
    std::vector<uint8_t> space = SpaceBySize(1, 1, 150);
    Open(&catalogue, &space);
    PlanetClimateTable_t table;
    LoadEnviron(&table);
    Planet_t planets[PLANET_MAX_PER_SYSTEM] = {};
    // The totals run 1500, 3000, 4500. The planet that passes the limit stays in the list, and as
    // it sits in the last requested slot there is nothing behind it to drop.
    EXPECT_EQ(PlanetsRandom(&table, planets, 3, 0, -1, 0, PLANET_FLOOR_UNINHABITED), 3);
    Planet_t more[PLANET_MAX_PER_SYSTEM] = {};
    // With five requested the cut falls at the same planet, and slots 3 and 4 are lost.
    EXPECT_EQ(PlanetsRandom(&table, more, 5, 0, -1, 0, PLANET_FLOOR_UNINHABITED), 3);
}

TEST_F(PlanetGen, LostTerranSlotMovesToTheLastKeptSlot)
{
    // The large terran planet is erased again below, which leaves the small one, with maximum
    // population 50, as the only terran candidate.
    std::vector<Planet_t> planets = OnePerClimate(PLANET_SIZE_LARGE, "Huge");
    planets.push_back(PlanetsMake("Small Terran", PLANET_CLIMATE_TERRAN, PLANET_SIZE_SMALL, 10));
    // The only terran planet is small; the drawn planets of other climates
    // are huge, so the list is cut after slot 0 when it is not terran.
    planets.erase(planets.begin() + PLANET_CLIMATE_TERRAN);
    std::vector<uint8_t> catalogue = PlanetsCatalogueImage(planets);
    std::vector<uint8_t> space = SpaceBySize(5, 5, 450);
    Open(&catalogue, &space);
    PlanetClimateTable_t table;
    // The gas giant has probability 0 here too, and the remaining entries add up to 1, so random
    // climates come from the huge planets.
    const float noTerran[PLANET_CLIMATE_COUNT] = {0.2f, 0.2f, 0.2f, 0.0f, 0.2f, 0.2f, 0.0f, 0.0f};
    // The climate file is loaded without taking its probabilities, because the table is built from
    // the array above.
    ASSERT_EQ(EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr), 1);
    PlanetClimateTableBuild(noTerran, &table);
    Planet_t list[PLANET_MAX_PER_SYSTEM] = {};
    // The terran planet is asked for in slot 2 of four. The huge planet in slot 0 cuts the list to
    // one, so slot 2 is gone and the terran planet has to replace the huge one in slot 0.
    ASSERT_EQ(PlanetsRandom(&table, list, 4, 0, 2, 1, PLANET_FLOOR_INHABITED), 1);
    EXPECT_EQ(list[0].climate, PLANET_CLIMATE_TERRAN);
    EXPECT_STREQ(list[0].name, "Small Terran");
    // Without a terran slot the huge planet stays.
    Planet_t plain[PLANET_MAX_PER_SYSTEM] = {};
    // Catalogue, table and count are the same as before; -1 as terran slot leaves the cut list as
    // it was drawn.
    ASSERT_EQ(PlanetsRandom(&table, plain, 4, 0, -1, 0, PLANET_FLOOR_INHABITED), 1);
    EXPECT_NE(plain[0].climate, PLANET_CLIMATE_TERRAN);
}

TEST_F(PlanetGen, SystemBelowItsFloorKeepsWhatItHas)
{
    // Every planet has maximum population 10: nothing can improve.
    std::vector<uint8_t> catalogue = PlanetsCatalogueImage(OnePerClimate(PLANET_SIZE_SMALL, "Pebble"));
    std::vector<uint8_t> space = SpaceBySize(1, 1, 1);
    Open(&catalogue, &space);
    PlanetClimateTable_t table;
    PlanetClimateTableBuild(kEven, &table);
    ASSERT_EQ(EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr), 1);
    Planet_t planets[PLANET_MAX_PER_SYSTEM] = {};
    // Two planets are requested and seven come back: planets are appended while the total is below
    // the floor, until the system is full. Full at 7 * 10 = 70, it is returned as it is and not
    // treated as an error.
    ASSERT_EQ(PlanetsRandom(&table, planets, 2, 0, -1, 0, PLANET_FLOOR_UNINHABITED), PLANET_MAX_PER_SYSTEM);
    for (const Planet_t &p : planets)
        EXPECT_EQ(Space(p), 10);
    // An improvement that finds no better candidate changes nothing.
    Planet_t p = planets[0];
    // The total matches the seven planets of 10. PlanetImprove receives it by pointer, so a failed
    // attempt must leave both the total and the planet record alone.
    int32_t total = 70;
    EXPECT_EQ(PlanetImprove(&table, &p, &total), 0);
    EXPECT_EQ(total, 70);
    EXPECT_EQ(std::memcmp(&p, &planets[0], sizeof(p)), 0);
}

TEST_F(PlanetGen, ImprovementReachesTheFloorAndSparesKeptSlots)
{
    // Each climate offers a planet of 10 and one of 300, so a small planet that was drawn can
    // always be exchanged for a better one.
    std::vector<Planet_t> planets = OnePerClimate(PLANET_SIZE_SMALL, "Pebble");
    std::vector<Planet_t> big = OnePerClimate(PLANET_SIZE_LARGE, "Boulder");
    planets.insert(planets.end(), big.begin(), big.end());
    std::vector<uint8_t> catalogue = PlanetsCatalogueImage(planets);
    std::vector<uint8_t> space = SpaceBySize(1, 1, 30);
    Open(&catalogue, &space);
    PlanetClimateTable_t table;
    PlanetClimateTableBuild(kEven, &table);
    ASSERT_EQ(EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr), 1);
    // Seven planets that pass the floor even without the last one got
    // there by improvement (appending stops at the floor).
    int improved = 0;
    // Whether a trial needs improvement is a matter of chance, so several are run. The generator
    // is not reseeded between them, and each trial continues the sequence of the one before.
    for (int trial = 0; trial < 20; trial++) {
        Planet_t list[PLANET_MAX_PER_SYSTEM] = {};
        // The fourth argument of the call below keeps this one slot. Its 10 plus six large planets
        // make 1810, the most this setup can reach, so the floor has to stay at or below that for
        // the total check to hold.
        list[0] = PlanetsMake("Kept", PLANET_CLIMATE_ARCTIC, PLANET_SIZE_SMALL, 9);
        int32_t count = PlanetsRandom(&table, list, 1, 1, -1, 1, PLANET_FLOOR_INHABITED);
        int32_t total = 0;
        for (int i = 0; i < count; i++)
            total += Space(list[i]);
        EXPECT_GE(total, PLANET_FLOOR_INHABITED);
        // If the first six planets alone reach the floor, appending would have stopped before the
        // seventh. One of them must therefore have grown after the list was full.
        improved += count == PLANET_MAX_PER_SYSTEM && total - Space(list[count - 1]) >= PLANET_FLOOR_INHABITED;
        EXPECT_STREQ(list[0].name, "Kept");
    }
    EXPECT_GT(improved, 0);
}

TEST(PlanetOrder, VolcanicFirstArcticAndGasGiantsLast)
{
    const int in[] = {PLANET_CLIMATE_ARCTIC, PLANET_CLIMATE_TERRAN, PLANET_CLIMATE_VOLCANIC, PLANET_CLIMATE_GAS_GIANT,
                      PLANET_CLIMATE_BARREN, PLANET_CLIMATE_VOLCANIC, PLANET_CLIMATE_DESERT};
    const int out[] = {PLANET_CLIMATE_VOLCANIC, PLANET_CLIMATE_VOLCANIC, PLANET_CLIMATE_TERRAN, PLANET_CLIMATE_BARREN,
                       PLANET_CLIMATE_DESERT, PLANET_CLIMATE_ARCTIC, PLANET_CLIMATE_GAS_GIANT};
    // Input index of each planet in the sorted list. Planets of the same group keep their input
    // order: 2 and 5 are the volcanic ones, 1, 4 and 6 the middle group.
    const int from[] = {2, 5, 1, 4, 6, 0, 3};
    Planet_t planets[7];
    for (int i = 0; i < 7; i++) {
        char name[8];
        std::snprintf(name, sizeof(name), "P%d", i);
        planets[i] = PlanetsMake(name, in[i], 0, 8);
        // Starting values far from 0 to 6 show that the sort renumbers both fields and does not
        // just carry them along.
        planets[i].position = 100 + i;
        planets[i].raceLink = (int16_t)(100 + i);
    }
    PlanetsOrder(planets, 7);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(planets[i].climate, out[i]) << i;
        EXPECT_EQ(planets[i].position, i);
        EXPECT_EQ(planets[i].raceLink, i);
        // The digit in the name tells where the planet came from, which the climate alone cannot
        // do for the two volcanic planets.
        EXPECT_EQ(planets[i].name[1] - '0', from[i]) << i;
    }
}

// A hand-made galaxy: system 0 empire 0's home, 1 minor race 7's home, 2 a
// province of empire 0, the rest empty; one pulsar in system 5's sector.
class GalaxyPlanets : public PlanetGen {
protected:
    static const int kSystems = 40;
    void SetUp() override
    {
        PlanetGen::SetUp();
        Open(nullptr, nullptr);
        PlanetsLoadAllRaces();
        // Game globals are reset before MakeGalaxy writes the home systems into GRaceHomeSystem,
        // so the reset cannot undo those entries.
        GameFixtureReset();
        MakeGalaxy();
    }
    void TearDown() override
    {
        GameFixtureReset();
        PlanetGen::TearDown();
    }
    void MakeGalaxy()
    {
        // Dropping the old galaxy first lets a test call this again in mid-run, as
        // SameSeedSamePlanets does.
        GalaxyFree();
        GalaxyInit(1, GALAXY_SHAPE_IRREGULAR, GALAXY_SIZE_SMALL);
        ASSERT_EQ(GalaxySetSystemCount(kSystems), 1);
        for (int id = 0; id < kSystems; id++) {
            SolarInit((int16_t)id);
            SolarSystem_t *s = GalaxyGetSystem(id);
            s->inhabitants = SOLAR_INHABITANTS_NONE;
            s->owner = SOLAR_OWNER_NONE;
            // Eight systems to a row, 7 apart across and 9 apart down, so no two share a position.
            // System 5 lies at (35, 0) and system 39 at (49, 36).
            s->mapX = (id % 8) * 7;
            s->mapY = (id / 8) * 9;
        }
        GalaxyGetSystem(0)->inhabitants = 0;
        GRaceHomeSystem[0] = 0;
        GalaxyGetSystem(1)->inhabitants = 7;
        GRaceHomeSystem[7] = 1;
        // Inhabited by race 0, whose home system stays 0: that difference is what makes this
        // system a province and not a home.
        GalaxyGetSystem(2)->inhabitants = 0;
        ASSERT_EQ(GalaxySetStellarCount(1), 1);
        StellarObject_t *pulsar = GalaxyGetStellarObject(0);
        pulsar->kind = STELLAR_KIND_PULSAR;
        // Both corners are the same point, so the pulsar covers the position of system 5 and of no
        // other system.
        pulsar->x1 = pulsar->x2 = GalaxyGetSystem(5)->mapX;
        pulsar->y1 = pulsar->y2 = GalaxyGetSystem(5)->mapY;
    }
    // Every system's planets, as bytes.
    std::vector<uint8_t> Snapshot()
    {
        // Systems are appended in id order, each record followed by its planets, so a difference
        // in any imaged field or in a planet count makes two snapshots unequal.
        std::vector<uint8_t> all;
        for (int id = 0; id < kSystems; id++) {
            const SolarSystem_t *s = GalaxyGetSystem(id);
            const std::vector<uint8_t> record = RecordImage(&GSolarSystemTable, s);
            const std::vector<uint8_t> planets = RecordImage(&GPlanetTable, s->planets, s->planetCount);
            all.insert(all.end(), record.begin(), record.end());
            all.insert(all.end(), planets.begin(), planets.end());
        }
        return all;
    }
};

TEST_F(GalaxyPlanets, EveryKindOfSystemGetsItsPlanets)
{
    GCurrentGame.civLevel[0] = 0;
    PlanetsCreateAll();
    // The step unloads its climate and home files when done, which is why the test loads the home
    // file again further down.
    EXPECT_EQ(EnvironLoaded(), 0);
    EXPECT_EQ(MajorPlanetsLoaded(), 0);
    for (int id = 0; id < kSystems; id++) {
        const SolarSystem_t *s = GalaxyGetSystem(id);
        const SolarSystem_t *ext = GalaxyGetSystem((int16_t)id);
        ASSERT_GE(s->planetCount, 1) << id;
        ASSERT_LE(s->planetCount, PLANET_MAX_PER_SYSTEM) << id;
        ASSERT_NE(ext->planets, nullptr);
        ASSERT_NE(ext->planetWords, nullptr);
        // Groups are 0 for volcanic, 1 for the middle and 2 for arctic and gas giants. The number
        // may stay or rise along the list but not fall, the same order PlanetsOrder gives.
        int group = 0;
        for (int p = 0; p < s->planetCount; p++) {
            const Planet_t &planet = ext->planets[p];
            EXPECT_EQ(planet.position, p);
            EXPECT_EQ(planet.raceLink, p);
            EXPECT_EQ(planet.terraformProgress, 0);
            EXPECT_EQ(ext->planetWords[p], 0u);
            int g = planet.climate == PLANET_CLIMATE_VOLCANIC ? 0
                    : (planet.climate == PLANET_CLIMATE_ARCTIC || planet.climate == PLANET_CLIMATE_GAS_GIANT) ? 2
                                                                                                               : 1;
            EXPECT_GE(g, group) << "system " << id << " planet " << p;
            group = g;
        }
    }
    // Empire 0's home: its planets of the home file, by name; at level 0
    // only the home planet and the gas giant begin terraformed.
    const SolarSystem_t *home = GalaxyGetSystem(0);
    ASSERT_EQ(MajorPlanetsLoad(PLANET_MAJOR_FILE), 1);
    ASSERT_EQ(home->planetCount, MajorPlanetCount(0));
    MajorPlanetRecord_t records[PLANET_MAX_PER_SYSTEM];
    ASSERT_EQ(MajorPlanetsCopy(0, records), 1);
    for (int r = 0; r < home->planetCount; r++) {
        // The planets were sorted after being copied from the home file, so a record is matched by
        // name and not by index.
        const Planet_t *found = nullptr;
        for (int p = 0; p < home->planetCount; p++)
            if (std::strcmp(GalaxyGetSystem(0)->planets[p].name, records[r].name) == 0)
                found = &GalaxyGetSystem(0)->planets[p];
        ASSERT_NE(found, nullptr) << records[r].name;
        // A record level above the empire's starting level, here 0, means the planet still needs
        // terraforming. MAJOR_LEVEL_ALWAYS and gas giants are the exceptions, with no cost at any
        // starting level.
        bool needs = records[r].level > 0 && records[r].level < MAJOR_LEVEL_ALWAYS &&
                     found->climate != PLANET_CLIMATE_GAS_GIANT;
        EXPECT_EQ(found->terraformCost != 0, needs) << found->name;
    }
    // An empire's home leaves the mask empty, while the minor race's home below carries the bit of
    // its home planet's climate.
    EXPECT_EQ(home->homeClimateMask, 0u);
    // Race 7's home: its home planet, habitable, and its climate's bit.
    Planet_t racePlanet;
    ASSERT_EQ(PlanetOfRace(7, &racePlanet), 1);
    const SolarSystem_t *minor = GalaxyGetSystem(1);
    bool hasHome = false;
    for (int p = 0; p < minor->planetCount; p++) {
        const Planet_t &planet = GalaxyGetSystem(1)->planets[p];
        if (std::strcmp(planet.name, racePlanet.name) == 0) {
            hasHome = true;
            EXPECT_EQ(planet.terraformCost, 0);
        }
    }
    EXPECT_TRUE(hasHome);
    EXPECT_EQ(minor->homeClimateMask, 1u << racePlanet.climate);
    // The province has a terran planet.
    bool terran = false;
    for (int p = 0; p < GalaxyGetSystem(2)->planetCount; p++)
        terran = terran || GalaxyGetSystem(2)->planets[p].climate == PLANET_CLIMATE_TERRAN;
    EXPECT_TRUE(terran);
}

TEST_F(GalaxyPlanets, HigherStartingLevelBeginsMorePlanetsTerraformed)
{
    GCurrentGame.civLevel[0] = 4;
    PlanetsCreateAll();
    ASSERT_EQ(MajorPlanetsLoad(PLANET_MAJOR_FILE), 1);
    MajorPlanetRecord_t records[PLANET_MAX_PER_SYSTEM];
    ASSERT_EQ(MajorPlanetsCopy(0, records), 1);
    for (int p = 0; p < GalaxyGetSystem(0)->planetCount; p++) {
        const Planet_t &planet = GalaxyGetSystem(0)->planets[p];
        for (int r = 0; r < MajorPlanetCount(0); r++)
            if (std::strcmp(records[r].name, planet.name) == 0) {
                // Same rule as at level 0 with the limit moved to 4: a record of level 3 begins
                // terraformed here, one of level 5 still has a cost.
                EXPECT_EQ(planet.terraformCost != 0, records[r].level > 4 && records[r].level < MAJOR_LEVEL_ALWAYS &&
                                                         planet.climate != PLANET_CLIMATE_GAS_GIANT)
                    << planet.name;
            }
    }
}

TEST_F(GalaxyPlanets, SameSeedSamePlanets)
{
    RandomSeedGame(777, 1);
    PlanetsCreateAll();
    GalResourcesCreate();
    std::vector<uint8_t> first = Snapshot();
    // An equal seed at the end shows that both runs consumed the same random numbers, which equal
    // planets alone would not prove.
    int32_t seedAfter = RandomGetSeed();
    // The galaxy is rebuilt before the seed is set again, so the sequence starts at the same point
    // for PlanetsCreateAll in each run.
    MakeGalaxy();
    RandomSeedGame(777, 1);
    PlanetsCreateAll();
    GalResourcesCreate();
    EXPECT_EQ(Snapshot(), first);
    EXPECT_EQ(RandomGetSeed(), seedAfter);
    MakeGalaxy();
    // A neighbouring seed has to give another galaxy; otherwise the equality above could come from
    // a snapshot that never changes.
    RandomSeedGame(778, 1);
    PlanetsCreateAll();
    GalResourcesCreate();
    EXPECT_NE(Snapshot(), first);
}

TEST_F(GalaxyPlanets, ResourcesFlagsAndFreeSpace)
{
    PlanetsCreateAll();
    // Flags are cleared between the two steps, so the exact comparison below sees only the bits
    // set by GalResourcesCreate.
    for (int id = 0; id < kSystems; id++)
        GalaxyGetSystem(id)->flags = 0;
    GalResourcesCreate();
    EXPECT_EQ(GalaxyGetSystem(0)->specialBonus, PLANET_EMPIRE_HOME_BONUS);
    for (int id = 0; id < kSystems; id++) {
        const SolarSystem_t *s = GalaxyGetSystem(id);
        const Planet_t *planets = GalaxyGetSystem((int16_t)id)->planets;
        uint32_t expected = 0;
        uint32_t space = 0;
        for (int p = 0; p < s->planetCount; p++) {
            // One bit for each climate present, however many planets share it: climates 0, 4 and 4
            // give 1 + 16 = 17.
            expected |= 1u << planets[p].climate;
            // Only planets that need no terraforming count as free space, and gas giants are left
            // out even though their cost is 0.
            if (planets[p].terraformCost == 0 && planets[p].climate != PLANET_CLIMATE_GAS_GIANT)
                space += (uint32_t)Space(planets[p]);
        }
        if (s->specialBonus != 0)
            expected |= PLANET_FLAG_SPECIAL;
        // Bit 13 marks the system in the pulsar's sector, and the exact comparison also proves
        // that no other system gets it.
        if (id == 5)
            expected |= 1u << 13;
        EXPECT_EQ(s->flags, expected) << id;
        EXPECT_EQ(s->freeSpace, space) << id;
        const int16_t amounts[] = {0, 1, 2, 3, 4, 5, 10};
        EXPECT_NE(std::find(std::begin(amounts), std::end(amounts), s->specialBonus), std::end(amounts));
    }
}

TEST_F(GalaxyPlanets, ManyPlanetsMakeHighAmountsRarer)
{
    // Only the planet counts matter to the draws: no planets are made.
    int high[2] = {};
    int some[2] = {};
    const int kRounds = 300;
    for (int round = 0; round < kRounds; round++) {
        for (int id = 0; id < kSystems; id++) {
            SolarSystem_t *s = GalaxyGetSystem(id);
            // Even systems get one planet and odd ones seven. Only the count is set and no planet
            // records stand behind it, so nothing here may read the planets.
            s->planetCount = (uint16_t)(id % 2 == 0 ? 1 : PLANET_MAX_PER_SYSTEM);
            s->specialBonus = 0;
        }
        GalResourcesCreate();
        // Systems 0 to 2 are inhabited and left out. That leaves 18 even ids, 4 to 38, and 19 odd
        // ids, 3 to 39, the factors used in the shares below.
        for (int id = 3; id < kSystems; id++) {
            const SolarSystem_t *s = GalaxyGetSystem(id);
            some[id % 2] += s->specialBonus != 0;
            high[id % 2] += s->specialBonus >= 5;
            if (id % 2 == 1) {
                // With seven planets the highest amount is out of reach altogether, not just
                // rarer.
                EXPECT_LT(s->specialBonus, PLANET_SPECIAL_BONUS_MAX);
            }
        }
    }
    // The counts go back to 0 before teardown, so they no longer promise planets that were never
    // made.
    for (int id = 0; id < kSystems; id++)
        GalaxyGetSystem(id)->planetCount = 0;
    // About one system in ten has an amount, whatever its planets...
    EXPECT_NEAR(some[0] / (kRounds * 18.0), 0.1, 0.03);
    EXPECT_NEAR(some[1] / (kRounds * 19.0), 0.1, 0.03);
    // ...but 5 or more: 0.18 of them with one planet, 0.06 with seven.
    EXPECT_GT(high[0], 2 * high[1]);
}

}  // namespace
