// Star system queries: planets and space, defences, scanners, ground forces,
// sectors and distances, the worker families, the empire lookups and the
// build information.
#include "source/universe/sysquery.h"

#include "source/game/economy/prodqueue.h"
#include "source/game/military/milturn.h"
#include "source/game/tech/research.h"
#include "tests/support/aliensfixture.h"

namespace {

// Runs the star system queries on small galaxies set up by hand and compares the answers with
// worked values or with values read from the game's own tables. The tests write into the shared
// system and empire records, directly or through the fixture's helpers: Build takes system,
// structure, count and powered count, while Own takes the empire first and the system second. Many
// queries only read that state; others, such as the terraforming step and the power grid damage,
// change it and are judged by what they leave. Within a test, what one case writes stays until a
// later line overwrites or removes it.
class SystemQueries : public AliensTest {};

// The key pair index of (bonusA, bonusB) in the value tables.
int32_t Pair(int32_t a, int32_t b)
{
    // The keys passed here are 0, 310 and 620, so each division gives 0, 1 or 2 and the index runs
    // from 0 to 8: (310, 620) gives 1 * 3 + 2 = 5.
    return (a / 310) * 3 + b / 310;
}

TEST_F(SystemQueries, PlanetSpaceCountsHabitablePlanetsOnly)
{
    // Climate 1 size 0 pair (0,0): 100; climate 2 size 2 pair (310,620): 225.
    Planets(0, {{1, 0, 0, 0}, {2, 2, 0, 0, 310, 620}, {4, 1, 30, 5}});
    // The third planet still has 25 of its terraforming to do and adds nothing, so with the values
    // above the space is 10 * (100 + 225) = 3250 and the population limit 325.
    uint32_t space = 10 * (AliensSpaceValue(1, 0, 0) + AliensSpaceValue(2, 2, Pair(310, 620)));
    EXPECT_EQ(SolarGetPlanetSpace(0), space);
    EXPECT_EQ(SolarGetMaxPopulation(0), space / 10);
    Planets(1, {});
    EXPECT_EQ(SolarGetPlanetSpace(1), 0u);
    EXPECT_EQ(SolarGetMaxPopulation(1), 0u);
}

TEST_F(SystemQueries, HabitableCapacityTakesPlanetsWhoseTerraformingIsDone)
{
    GalaxyGetSystem(0)->inhabitants = ALIENS_MINOR_A;
    // Done (0 of 0), finished (40 of 40), beyond (50 of 40), under way (10 of 40).
    Planets(0, {{1, 0, 0, 0}, {2, 1, 40, 40}, {5, 2, 40, 50}, {6, 2, 40, 10}});
    double expected = 0.0;
    // The sum takes the first three planets and leaves out the fourth, whose progress is short of
    // its cost. Progress past the cost counts the same as reaching it.
    for (int i = 0; i < 3; i++) {
        const Planet_t &p = GalaxyGetSystem(0)->planets[i];
        expected += HabitPlanetValue(ALIENS_MINOR_A, p.atmosphere, p.climate, p.sizeClass,
                                     PlanetSpaceMaxPopulation(p.climate, p.sizeClass, p.bonusA, p.bonusB));
    }
    // Guards the comparison below: if every planet were worth 0, a query that returned 0 would
    // pass unnoticed.
    EXPECT_GT(expected, 0.0);
    EXPECT_DOUBLE_EQ(SolarCalcHabitableCapacity(0), expected);
}

TEST_F(SystemQueries, PlanetBonusAndItsKind)
{
    Planets(0, {{0, 1, 0, 0, 620, 620}, {4, 0, 0, 0, 310, 0}, {5, 1, 0, 0}, {6, 2, 0, 0, 0, 620},
                {7, 1, 0, 0, 620, 310}, {3, 2, 0, 0, 620, 620}});
    // The value is five times the pair index, and the kind is 1 for climates 4, 5 and 6: keys
    // (620, 310) on climate 7 give 5 * 7 = 35 with kind 0. Climates 0 and 3 report 0 even with
    // both keys at 620.
    const struct {
        int32_t value, kind;
    } expected[] = {{0, 0}, {5 * Pair(310, 0), 1}, {0, 1}, {5 * Pair(0, 620), 1}, {5 * Pair(620, 310), 0}, {0, 0}};
    for (int32_t i = 0; i < 6; i++) {
        // No expected answer is -1, so an output that the query leaves unwritten shows up.
        int32_t value = -1, kind = -1;
        SolarGetPlanetBonus(0, i, &value, &kind);
        EXPECT_EQ(value, expected[i].value) << i;
        EXPECT_EQ(kind, expected[i].kind) << i;
    }
    // The planets are numbered 0 to 5, so index 6 equals their count; the caller's value must come
    // back as it went in.
    int32_t value = -7, kind = -7;
    SolarGetPlanetBonus(0, 6, &value, &kind);   // no such planet
    EXPECT_EQ(value, -7);
    EXPECT_EQ(SolarHasPlanetBonus(0), 1);
    // Neither planet yields a bonus: climate 0 ignores its keys and climate 5 has both at 0. The
    // system's specialBonus is then enough by itself to turn the answer to 1.
    Planets(1, {{0, 1, 0, 0, 620, 620}, {5, 0, 0, 0}});
    EXPECT_EQ(SolarHasPlanetBonus(1), 0);
    GalaxyGetSystem(1)->specialBonus = 2;
    EXPECT_EQ(SolarHasPlanetBonus(1), 1);
}

TEST_F(SystemQueries, HabitableTerraformableAndColonizable)
{
    // A planet counts as habitable once its terraforming cost is 0, so a gas giant (climate 3) is
    // found too, but alone it does not make the system colonizable. Inhabitants rule colonizing
    // out as well. A system is terraformable and colonizable at once when one planet is done and
    // another is not.
    struct Case {
        std::vector<TestPlanet> planets;
        uint16_t inhabitants;
        int32_t habitable;   // index, -1 none
        int32_t terraformable, colonizable;
    } cases[] = {
        {{}, SOLAR_INHABITANTS_NONE, -1, 0, 0},
        {{{3, 2, 0, 0}}, SOLAR_INHABITANTS_NONE, 0, 0, 0},                    // a gas giant only
        {{{3, 2, 0, 0}, {1, 0, 0, 0}}, SOLAR_INHABITANTS_NONE, 0, 0, 1},
        {{{1, 0, 0, 0}}, ALIENS_MINOR_A, 0, 0, 0},                            // inhabited
        {{{1, 0, 20, 0}, {2, 1, 0, 0}}, SOLAR_INHABITANTS_NONE, 1, 1, 1},
        {{{1, 0, 20, 0}, {2, 1, 20, 4}}, SOLAR_INHABITANTS_NONE, -1, 1, 0},
    };
    for (size_t n = 0; n < sizeof(cases) / sizeof(cases[0]); n++) {
        SCOPED_TRACE(n);
        const Case &c = cases[n];
        Planets(2, c.planets);
        GalaxyGetSystem(2)->inhabitants = c.inhabitants;
        Planet_t *found = SolarFindHabitablePlanet(2);
        // The query returns a pointer into the system's own planet array, so addresses are
        // compared, not the contents of the planets.
        EXPECT_EQ(found, c.habitable < 0 ? nullptr : &GalaxyGetSystem(2)->planets[c.habitable]);
        EXPECT_EQ(SolarHasTerraformablePlanet(2), c.terraformable);
        EXPECT_EQ(SolarIsColonizable(2), c.colonizable);
        // The loop runs one index past the last planet, where the answer must be 0.
        for (size_t p = 0; p <= c.planets.size(); p++)
            EXPECT_EQ(SolarPlanetNeedsTerraform(2, (int32_t)p), p < c.planets.size() && c.planets[p].cost != 0);
    }
    // A negative index ends the process with code 255, unlike an index past the end. EXPECT_EXIT
    // runs the call in a child process, so the test program itself goes on.
    EXPECT_EXIT(SolarPlanetNeedsTerraform(2, -1), testing::ExitedWithCode(255), "planetId >= 0");
}

TEST_F(SystemQueries, TerraformingSteps)
{
    Planets(0, {{1, 1, 50, 10}});
    Planet_t *p = &GalaxyGetSystem(0)->planets[0];
    SolarAdvanceTerraform(0, 0, 39);   // 49: still below
    EXPECT_EQ(p->terraformCost, 50);
    EXPECT_EQ(p->terraformProgress, 49);
    // Cost and progress are cleared together, so a finished planet reads 0 of 0 and not 50 of 50.
    SolarAdvanceTerraform(0, 0, 1);   // exactly reaches: habitable
    EXPECT_EQ(p->terraformCost, 0);
    EXPECT_EQ(p->terraformProgress, 0);
    // Going past the requirement completes the planet too; an empire's
    // system then has the space of its planets less its structures.
    Planets(1, {{1, 1, 50, 10}, {2, 0, 0, 0}});
    Build(1, 5, 2);   // 10 space each
    Own(2, 1);
    // Zero is a wrong figure on purpose of the check below: the test passes only if completion
    // recomputes the free space, counting the newly finished planet and taking off 2 * 10 for the
    // structures.
    GalaxyGetSystem(1)->freeSpace = 0;
    SolarAdvanceTerraform(1, 0, 400);
    EXPECT_EQ(GalaxyGetSystem(1)->planets[0].terraformCost, 0);
    EXPECT_EQ(GalaxyGetSystem(1)->freeSpace, SolarGetPlanetSpace(1) - 20);
    // A system no empire holds keeps its free space.
    Planets(3, {{1, 1, 50, 10}});
    // 10 + 40 completes this planet too, so the 7 stays because no empire owns the system, not
    // because work is left.
    GalaxyGetSystem(3)->freeSpace = 7;
    SolarAdvanceTerraform(3, 0, 40);
    EXPECT_EQ(GalaxyGetSystem(3)->freeSpace, 7);
}

TEST_F(SystemQueries, ClimateChangeMovesTheSecondBonusKey)
{
    // The key that moves is bonusA, up when raise is 1 and down when it is 0, held between 0 and
    // 620. Climates 0, 1, 2 and 4 to 7 move it by 310 whatever amount is passed: 620 with an
    // amount of 99 falls to 310. Climates 8 and 9 use the caller's amount, so 310 + 100 = 410, and
    // 310 - 500 stops at 0.
    struct Case {
        int32_t climate, raise, amount;
        const char *format;
        uint8_t size;
        int16_t keyBefore, keyAfter;
        // The size class supplies the letter in the name: 0 gives s, 1 gives m and 2 gives l, so
        // "zz%c.ani" with size 1 becomes "zzm.ani".
        const char *animation;
    } cases[] = {
        {2, 1, 0, nullptr, 0, 310, 620, "dtos.ani"},
        {2, 1, 0, nullptr, 1, 620, 620, "dtom.ani"},
        {7, 0, 0, nullptr, 2, 0, 0, "vtol.ani"},
        {1, 0, 99, "x%c.ani", 1, 620, 310, "bnom.ani"},     // a climate of its own: 310, its own name
        {0, 1, 0, nullptr, 0, 0, 310, "atos.ani"},
        {4, 0, 0, nullptr, 2, 620, 310, "jrol.ani"},
        {5, 1, 0, nullptr, 1, 0, 310, "orom.ani"},
        {6, 1, 0, nullptr, 0, 310, 620, "tros.ani"},
        {8, 1, 100, "zz%c.ani", 1, 310, 410, "zzm.ani"},   // the caller's amount and name
        {9, 0, 500, "q%c.ani", 0, 310, 0, "qs.ani"},
        {3, 1, 50, nullptr, 2, 600, 620, "keep.ani"},      // no name given: kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.animation);
        Planet_t planet;
        memset(&planet, 0, sizeof(planet));
        // A name set beforehand lets the climate 3 case show that the old one is kept.
        snprintf(planet.animation, sizeof(planet.animation), "keep.ani");
        planet.sizeClass = c.size;
        planet.bonusA = c.keyBefore;
        // 123 is not one of the usual key values, so a change to bonusB could not pass for a
        // normal step.
        planet.bonusB = 123;
        SolarChangePlanetClimate(&planet, c.climate, c.raise, c.amount, c.format);
        EXPECT_EQ(planet.climate, c.climate);
        EXPECT_EQ(planet.bonusA, c.keyAfter);
        EXPECT_EQ(planet.bonusB, 123);
        EXPECT_STREQ(planet.animation, c.animation);
    }
}

TEST_F(SystemQueries, ShipyardAndItsEnergy)
{
    EXPECT_EQ(SolarHasShipyard(0), 0);
    EXPECT_EQ(SolarFindShipyard(0), nullptr);
    Build(0, 21, 2, 1);   // upkeep 3
    Own(0, 0);
    EXPECT_EQ(SolarHasShipyard(0), 1);
    ASSERT_NE(SolarFindShipyard(0), nullptr);
    EXPECT_EQ(SolarFindShipyard(0)->structureId, 21);
    // The yard has power, but until a ship is the current build it draws no energy.
    EXPECT_EQ(SolarIsBuildingShip(0), 0);
    EXPECT_EQ(SolarGetShipyardEnergyUse(0), 0);
    GalaxyGetSystem(0)->currentBuild.type = SOLAR_BUILD_SHIP;
    EXPECT_EQ(SolarIsBuildingShip(0), 1);
    EXPECT_EQ(SolarGetShipyardEnergyUse(0), 3);
    // With one of the two yards powered the figure was 3, so the powered count is what multiplies
    // the upkeep: 2 * 3 = 6.
    SolarFindShipyard(0)->powered = 2;
    EXPECT_EQ(SolarGetShipyardEnergyUse(0), 6);
}

TEST_F(SystemQueries, ScannerRange)
{
    StructureDef_t sensor;
    ASSERT_EQ(EdificeGet(12, &sensor), 1);
    // The unpowered case below means something only if the sensor needs energy at all.
    ASSERT_GT(sensor.energyCost, 0);
    Own(1, 0);
    EXPECT_EQ(SolarGetScannerRange(0), 0);   // none
    Build(0, 12, 1, 0);
    EXPECT_EQ(SolarGetScannerRange(0), 0);   // not powered
    SolarFindStructure(0, 12)->powered = 1;
    // The range is the sensor's ownerValue entry for the owning empire, here empire 1.
    EXPECT_EQ(SolarGetScannerRange(0), sensor.ownerValue[1]);
    // No empire owner: no range.
    Build(1, 12, 1, 1);
    EXPECT_EQ(SolarGetScannerRange(1), 0);
}

TEST_F(SystemQueries, DefenceRatings)
{
    StructureDef_t battery, shield;
    ASSERT_EQ(EdificeGet(5, &battery), 1);
    ASSERT_EQ(EdificeGet(20, &shield), 1);
    EXPECT_EQ(SolarGetGroundDefenseRating(0), 0);
    EXPECT_EQ(SolarCountGroundDefenseStructures(0), 0);
    EXPECT_EQ(SolarGetPoweredDefenseCount(0), 0);
    EXPECT_EQ(SolarGetOrbitalDefenseRating(0), 0);
    Build(0, 5, 3, 2);
    Build(0, 20, 1, 1);
    Own(4, 0);
    // The rating is a single ownerValue entry chosen by the owner. It is not multiplied by the
    // three batteries built or the two powered; those numbers appear only in the two counts.
    EXPECT_EQ(SolarGetGroundDefenseRating(0), battery.ownerValue[4]);
    EXPECT_EQ(SolarCountGroundDefenseStructures(0), 3);
    EXPECT_EQ(SolarGetPoweredDefenseCount(0), 2);
    EXPECT_EQ(SolarGetOrbitalDefenseRating(0), shield.ownerValue[4] * ResearchFieldLevel(4, 3));
    // A native system uses the sixth value; its batteries all count as powered.
    Build(1, 5, 2, 0);
    // With no empire as owner the entry after the five empires' is used, index 5, and both
    // batteries count although they were built with 0 powered.
    GalaxyGetSystem(1)->inhabitants = ALIENS_MINOR_A;
    EXPECT_EQ(SolarGetGroundDefenseRating(1), battery.ownerValue[5]);
    EXPECT_EQ(SolarGetPoweredDefenseCount(1), 2);
}

TEST_F(SystemQueries, GroundForceStrength)
{
    // Each bonus counts in whole hundreds and the two factors multiply: 250 and 100 give (1 + 2) *
    // (1 + 1) = 6, while 99 adds nothing. For the native system only the slot bonus applies, so
    // 100 gives 2. Without an owner, an empire's race id among the inhabitants, such as 3, still
    // means no forces.
    struct Case {
        int32_t owner;             // 35: none
        uint16_t inhabitants;
        int32_t slot148, bonusWord;
        int32_t multiplier;        // of population x factor; -1: no forces
    } cases[] = {
        {0, 0, 0, 0, 1},     {0, 0, 99, 0, 1},    {0, 0, 100, 0, 2},   {0, 0, 0, 99, 1},
        {0, 0, 0, 150, 2},   {0, 0, 250, 100, 6}, {35, ALIENS_MINOR_C, 100, 500, 2},
        {35, SOLAR_INHABITANTS_NONE, 0, 0, -1},   {35, 3, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << " " << c.slot148 << " " << c.bonusWord);
        SolarSystem_t *s = GalaxyGetSystem(0);
        s->owner = (uint8_t)c.owner;
        s->inhabitants = c.inhabitants;
        s->population = 333;
        s->benefits[1].slot[148 / 4] = c.slot148;
        // Owner 35 is no index into the empires, so the word is written only for owners below 5.
        // The native cases run with whatever the earlier cases left there.
        if (c.owner < 5)
            GEmpires[c.owner].bonusWords[1][12] = (int16_t)c.bonusWord;
        int32_t race = c.owner < 5 ? c.owner : c.inhabitants;
        // The whole product is formed before the cast, because the query drops the fraction only
        // once, at the end.
        int32_t expected = c.multiplier < 0 ? -1
                                            : (int32_t)(333.0 * c.multiplier * MilitaryRaceStrengthFactor(race));
        EXPECT_EQ(SolarGetGroundForceStrength(0), expected);
    }
    EXPECT_DOUBLE_EQ(MilitaryRaceStrengthFactor(ALIENS_MINOR_C), (double)AliensCombatFactor(ALIENS_MINOR_C));
}

// A game seed whose first draw mod 47 is the wanted value.
int32_t SeedForDraw(int32_t wanted)
{
    // Repeats the generator's step in 64 bits so that the product cannot overflow. For seeds up to
    // 47 the large modulus changes nothing, and 16807 mod 47 is 28, which shares no factor with
    // 47, so every value from 0 to 46 turns up within 47 tries: 46 gives seed 5. A wanted value
    // outside that range would never match.
    for (int64_t seed = 1;; seed++) {
        int64_t next = seed * 16807 % 2147483647;
        if (next % 47 == wanted)
            return (int32_t)seed;
    }
}

TEST_F(SystemQueries, PowerGridDamage)
{
    // A plant entry loses its count times the percentage, cut to a whole number and held to one:
    // ten plants at 66% would come to 6 but lose 1. Structure 25 loses one even where 20% of 2 is
    // less than 1.
    struct Case {
        int32_t draw;                 // percentage - 20
        int32_t plantA, plantB, extra;
        int32_t leftA, leftB, removed;
    } cases[] = {
        {0, 4, 5, 2, 4, 4, 2},   // 20%: 4 loses none, 5 loses one, the collectors one
        {46, 1, 2, 0, 1, 1, 1},  // 66%: 1 loses none, 2 loses one (at most one per entry)
        {46, 1, 10, 1, 1, 9, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.draw << " " << c.plantA << " " << c.plantB);
        // Survivors of the previous case are still in the system, so they are cleared before the
        // new counts are built; 99 is more than any case leaves.
        for (StructureId id : {116, 117, 25})
            SolarRemoveStructures(0, id, 99);
        Build(0, 116, c.plantA);
        Build(0, 117, c.plantB);
        if (c.extra > 0)
            Build(0, 25, c.extra);
        // Structure 5 takes no part in the damage and serves as a control: its count must stay at
        // 2.
        Build(0, 5, 2);
        // Seeding comes right before the call, so that the percentage is the first draw and equals
        // the case's draw + 20.
        RandomSeedGame(SeedForDraw(c.draw), 1);
        EXPECT_EQ(SolarDamageEnergyStructures(0), c.removed);
        EXPECT_EQ(SolarGetStructureCount(0, 116), c.leftA);
        EXPECT_EQ(SolarGetStructureCount(0, 117), c.leftB);
        EXPECT_EQ(SolarGetStructureCount(0, 25), c.extra > 0 ? c.extra - 1 : 0);
        EXPECT_EQ(SolarGetStructureCount(0, 5), 2);
        SolarRemoveStructures(0, 5, 99);
    }
}

TEST_F(SystemQueries, WorkerFamiliesByRace)
{
    // The queries share one signature, so a case can hold its query as a pointer. The native race
    // receives farm 98, the same as race 0.
    struct Case {
        int32_t (*query)(int32_t, StructureDef_t *);
        int32_t race;
        int32_t id;
    } cases[] = {
        {SolarGetRaceFarmStructure, 0, 98},     {SolarGetRaceFarmStructure, 1, 144},
        {SolarGetRaceFarmStructure, 4, 282},    {SolarGetRaceFarmStructure, ALIENS_MINOR_A, 98},
        {SolarGetRaceFactoryStructure, 2, 180}, {SolarGetRaceIntelStructure, 3, 245},
        {SolarGetRacePowerStructure, 1, 162},   {SolarGetRaceResearchStructure, 4, 309},
        {SolarGetRaceStructure12, 3, 12},
    };
    for (const Case &c : cases) {
        StructureDef_t def;
        memset(&def, 0, sizeof(def));
        ASSERT_EQ(c.query(c.race, &def), 1) << c.race << " " << c.id;
        EXPECT_EQ(def.id, c.id) << c.race;
        // For an empire's race, its bit in excludedEmpires must be clear. For a native race the
        // mask is 0, so the check passes without looking at any bit.
        EXPECT_EQ((def.excludedEmpires >> (c.race < 8 ? c.race : 0)) & (c.race < 8), 0) << c.id;
    }
}

TEST_F(SystemQueries, SectorPositionsAndDistances)
{
    SolarSystem_t *s = GalaxyGetSystem(0);
    s->mapX = 14;
    s->mapY = 5;
    // A sector is 5 map units on a side, with mapY giving the row and mapX the column: x 14, y 5
    // is row 1, column 2, and y 49 still falls in row 9.
    SectorPos_t pos = {-1, -1};
    SolarGetSectorPos(0, &pos);
    EXPECT_EQ(pos.row, 1);
    EXPECT_EQ(pos.col, 2);
    s->mapX = 4;
    s->mapY = 49;
    SolarGetSectorPos(0, &pos);
    EXPECT_EQ(pos.row, 9);
    EXPECT_EQ(pos.col, 0);
    // The distances fit the larger difference plus half the smaller, rounded down, and not a
    // straight line: 9 and 12 give 12 + 4 = 16, where the straight line would be 15. Swapping the
    // two ends changes nothing.
    struct Case {
        int32_t r1, c1, r2, c2, distance;
    } cases[] = {
        {0, 0, 3, 1, 3}, {3, 1, 0, 0, 3}, {0, 0, 0, 0, 0}, {2, 2, 4, 4, 3},
        {5, 5, 5, 0, 5}, {0, 7, 4, 4, 5}, {9, 12, 0, 0, 16}, {1, 1, 2, 2, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SolarSectorDistance(c.r1, c.c1, c.r2, c.c2), c.distance)
            << c.r1 << "," << c.c1 << " " << c.r2 << "," << c.c2;
}

TEST_F(SystemQueries, EmpireSystemsAndHome)
{
    EXPECT_EQ(SolarFirstSystemOfEmpire(2), -1);
    EXPECT_EQ(SolarRandomSystemOfEmpire(2), -1);
    EXPECT_EQ(SolarReassignHomeSystem(2, 2), 2);   // nothing to move to
    Own(2, 4);
    Own(2, 1);
    Own(2, 3);
    // The first system is the one taken first, not the lowest id: 4 was owned before 1 and 3.
    EXPECT_EQ(SolarFirstSystemOfEmpire(2), 4);
    RandomSeedLocal(99, 1);
    for (int i = 0; i < 20; i++) {
        // Only membership is checked, not how evenly the draws fall.
        int16_t id = SolarRandomSystemOfEmpire(2);
        EXPECT_TRUE(id == 4 || id == 1 || id == 3) << id;
    }
    EXPECT_EQ(SolarReassignHomeSystem(2, 3), 2);   // not the home: unchanged
    // Passing the present home, system 2, moves it to the empire's first system; the new id is
    // both returned and stored in GRaceHomeSystem.
    EXPECT_EQ(SolarReassignHomeSystem(2, 2), 4);
    EXPECT_EQ(GRaceHomeSystem[2], 4);
}

TEST_F(SystemQueries, UpgradeTexts)
{
    // The expected word is the second one in the name. A space is looked for before a hyphen, so
    // "Deep-Core Mine" gives Mine, while "Deep-Core" without a space gives Core. A name with
    // nothing after its separator, or with none, has no such word.
    struct Case {
        const char *name;
        uint8_t buildType;
        std::string expected;
    } cases[] = {
        {"Kelvaari Terrace Farm", 0, "Terrace"},
        {"Deep-Core Mine", 6, "Mine"},
        {"Deep-Core", 6, "Core"},
        {"Long-Range Sensor", 30, ""},
        {"Orbital Yard-Works", 6, "Yard"},
        {"Monolith", 6, ""},
        {"Trailing ", 6, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StructureDef_t def;
        memset(&def, 0, sizeof(def));
        snprintf(def.name, sizeof(def.name), "%s", c.name);
        def.buildType = c.buildType;
        char text[80];
        SolarFormatUpgradeText(&def, text, sizeof(text));
        // Build type 30 gets a fixed word whatever the name holds, and a name without a second
        // word falls back to another fixed one.
        if (c.buildType == 30) {
            EXPECT_STREQ(text, LexiconGetWord(1404));
        } else if (c.expected.empty()) {
            EXPECT_STREQ(text, LexiconGetWord(797));
        } else {
            EXPECT_NE(std::string(text).find(c.expected), std::string::npos) << text;
            EXPECT_EQ(std::string(text).find(c.name), std::string::npos) << text;
        }
    }
}

TEST_F(SystemQueries, CurrentBuildTurnsAndStates)
{
    StructureDef_t battery, shield;
    ASSERT_EQ(EdificeGet(5, &battery), 1);
    ASSERT_EQ(EdificeGet(20, &shield), 1);
    SolarSystem_t *s = GalaxyGetSystem(0);
    char name[64];
    // A structure: (cost - progress) / rate + 1, the rate at least 5.
    s->currentBuild.type = 1;
    s->currentBuild.structureId = 5;
    s->currentBuild.progress = 10;
    // An industry of 3 is lifted to the least rate of 5, but an industry of 0, tried further down,
    // is not: it answers -2.
    s->output[0].industry = 3;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), (battery.buildCost - 10) / 5 + 1);
    EXPECT_STREQ(name, battery.name);
    s->output[0].industry = 20;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), (battery.buildCost - 10) / 20 + 1);
    // Progress beyond the cost would make the count negative or 0, so the answer is held at 1.
    s->currentBuild.progress = 1000;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), 1);
    s->output[0].industry = 0;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -2);
    // An upgrade of every old structure: the cost difference times their number.
    Build(0, 5, 3);
    s->currentBuild.type = 2;
    s->currentBuild.structureId = 5;
    s->currentBuild.upgradeTo = 20;
    s->currentBuild.progress = 30;
    s->output[0].industry = 40;
    // An upgrade to a cheaper structure counts as costing 0, not less; the turns are then (0 - 30)
    // / 40 + 1 = 1.
    int32_t step = shield.buildCost > battery.buildCost ? shield.buildCost - battery.buildCost : 0;
    int32_t turns = (step * 3 - 30) / 40 + 1;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), turns < 1 ? 1 : turns);
    char text[64];
    SolarFormatUpgradeText(&shield, text, sizeof(text));
    EXPECT_STREQ(name, text);
    // A credits build.
    s->currentBuild.type = 5;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), 0);
    // Ships: no yard, unpowered yard, yard slots taken.
    s->currentBuild.type = 3;
    s->currentBuild.shipClass = 1;
    s->currentBuild.progress = 0;
    Own(1, 0);
    // Below 1 the answers are states, not turns: -5 means no yard at all, and -3 a yard without
    // power.
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -5);
    Build(0, 21, 1, 0);
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -3);
    SolarFindStructure(0, 21)->powered = 1;
    EXPECT_GE(SolarGetCurrentBuildInfo(0, name, sizeof(name)), 1);
    GEmpires[1].tally[0].shipyardSlots = 1;
    // Two builds on one slot are over the limit. This is decided before the yard's power, so -4
    // remains even when the power is taken away below.
    GEmpires[1].tally[0].shipBuilds = 2;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -4);
    SolarFindStructure(0, 21)->powered = 0;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -4);
    // One build on one slot is within the limit, so the missing power shows again as -3.
    GEmpires[1].tally[0].shipBuilds = 1;
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -3);
    // A player-run system whose queue is flagged.
    s->controlKind = SOLAR_CONTROL_HUMAN;
    GalaxyGetSystem(0)->productionQueue = ProductionQueueCreate();
    ASSERT_NE(GalaxyGetSystem(0)->productionQueue, nullptr);
    // The flag outranks the state of the yard: -1 replaces -3 while it is set, and -3 returns once
    // it is cleared.
    ProductionQueueSetFlag(0, 1);
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -1);
    ProductionQueueSetFlag(0, 0);
    EXPECT_EQ(SolarGetCurrentBuildInfo(0, name, sizeof(name)), -3);
}

}  // namespace
