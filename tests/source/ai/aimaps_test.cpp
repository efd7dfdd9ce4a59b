// The agents' AI maps on built scenarios: threat, expansion and base sites,
// colony value, raid, density and neighbour sites at chosen sectors; their
// lazy computation; the base search of the empires and the range map's
// cache of it.
#include "source/ai/aimap.h"

#include <cstring>
#include <string>
#include <vector>

#include "source/ai/aiweight.h"
#include "source/game/alien.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/mileval.h"
#include "source/universe/sysquery.h"
#include "tests/source/ai/evalworld.h"
#include "tools/resbuild/aicompile.h"

namespace {

// The map tests' galaxy with empire 0's agent; every system but the ones a
// test places keeps to the bottom row, owned and inhabited by nobody.
class AIMapsTest : public EvalWorld {
protected:
    // Every sector's territory mask.
    static void Territory(uint8_t mask)
    {
        for (int32_t i = 0; i < GGalaxy.sectorCount; i++)
            GGalaxy.sectors[i].territoryMask = mask;
    }

    static double Cell(AIMap_t *map, int32_t row, int32_t col)
    {
        return GridMapGetClipped(AIMapGetGrid(map), row, col);
    }

    // Every system other than these is inhabited by race 10, so that only
    // these stay uninhabited.
    static void OnlyUninhabited(std::initializer_list<int16_t> keep)
    {
        for (int16_t id = 0; id < ALIENS_SYSTEMS; id++) {
            bool kept = false;
            for (int16_t k : keep)
                kept = kept || k == id;
            if (!kept)
                GalaxyGetSystem(id)->inhabitants = 10;
        }
    }
};

TEST_F(AIMapsTest, EveryKindIsComputedWhenFirstReadAndOnce)
{
    struct Case {
        const char *name;
        AIMap_t *(*create)(AIAgent_t *agent);
        int32_t kind;
        double computed;  // the value of (0, 0): an empty sector in the agent's short range
    };
    const Case cases[] = {
        {"threat", AIMapCreateThreat, AI_MAP_THREAT, 0.0},
        {"expansion", AIMapCreateExpansion, AI_MAP_EXPANSION, 0.0},
        {"base sites", AIMapCreateBaseSites, AI_MAP_BASE_SITES, 1.0},  // the pressure's start
        {"density", AIMapCreateDensity, AI_MAP_DENSITY, 0.0},
        {"neighbour sites", AIMapCreateNeighbourSites, AI_MAP_NEIGHBOUR_SITES, 0.0},
        {"raid", [](AIAgent_t *a) { return AIMapCreateRaid(a, 1u << 1); }, AI_MAP_RAID, 0.0},
    };
    for (const Case &c : cases) {
        AIMap_t *map = c.create(agent);
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_EQ(map->kind, c.kind) << c.name;
        EXPECT_EQ(map->owner, agent) << c.name;
        EXPECT_EQ(map->dirty, 1) << c.name;
        EXPECT_DOUBLE_EQ(GridMapGetClipped(map->grid, 0, 0), 0.0) << c.name << ": made zeroed";
        GridMapSetClipped(map->grid, 7.0, 0, 0);
        GridMap_t *grid = AIMapGetGrid(map);
        EXPECT_EQ(map->dirty, 0) << c.name;
        EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 0), c.computed) << c.name << ": the first read computes";
        GridMapSetClipped(grid, 7.0, 0, 0);
        AIMapGetGrid(map);
        EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 0), 7.0) << c.name << ": the second read does not";
        AIMapRecompute(map);
        EXPECT_DOUBLE_EQ(GridMapGetClipped(grid, 0, 0), c.computed) << c.name << ": a recompute does";
        AIMapFree(map);
    }
    // The raid map's word is the mask of the five empires.
    AIMap_t *raid = AIMapCreateRaid(agent, 0xFFu);
    EXPECT_EQ(AIMapGetRace(raid), 0x1F);
    AIMapFree(raid);
}

TEST_F(AIMapsTest, TheDensityOfOtherSystems)
{
    // Systems on the bottom row at columns 0, 2, ... 10; empire 0 owns the
    // one at column 0, which adds nothing.
    Own(0, 0);
    AIMap_t *map = AIMapCreateDensity(agent);
    struct Case {
        int32_t row, col;
        double value;
    };
    const Case cases[] = {
        {9, 0, 10.0 * 2 / 6},                  // column 2, two columns away
        {9, 2, 10.0 + 10.0 * 2 / 6},           // its own 10 and column 4's
        {8, 1, 10.0 * 3 / 6 + 10.0 * 1 / 6},   // one and one away from column 2, three and one from 4
        {5, 2, 0.0},                           // four rows up: outside every spread
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Cell(map, c.row, c.col), c.value, 1e-9) << c.row << "," << c.col;
    AIMapFree(map);
}

TEST_F(AIMapsTest, ExpansionAndBaseSites)
{
    Own(0, 0);  // at (9, 0), no shipyard
    // Densities as worked in TheDensityOfOtherSystems: (9,0) 3.333, (9,2)
    // 13.333, (8,1) 6.667; d is a tenth of it. Nobody is met: the pressure
    // is its start value.
    struct Case {
        int32_t row, col;
        double expansion, baseSites;
    };
    const Case cases[] = {
        {9, 0, 1.0 + 100.0 + 1.0 / 3, 1.0 + 100.0 + 1.0 / 3},  // own system
        {9, 2, 10.0 + 4.0 / 3, 1.0 + 10.0 + 4.0 / 3},          // free uninhabited system
        {8, 1, 2.0 / 3, 1.0 + 2.0 / 3},                        // no system
    };
    AIMap_t *expansion = AIMapCreateExpansion(agent);
    AIMap_t *sites = AIMapCreateBaseSites(agent);
    for (const Case &c : cases) {
        EXPECT_NEAR(Cell(expansion, c.row, c.col), c.expansion, 1e-9) << c.row << "," << c.col;
        EXPECT_NEAR(Cell(sites, c.row, c.col), c.baseSites, 1e-9) << c.row << "," << c.col;
    }
    // An inhabited system of nobody's is worth nothing.
    GalaxyGetSystem(1)->inhabitants = 10;
    AIMapRecompute(expansion);
    AIMapRecompute(sites);
    EXPECT_DOUBLE_EQ(Cell(expansion, 9, 2), 0.0);
    EXPECT_DOUBLE_EQ(Cell(sites, 9, 2), 0.0);
    // Out of short and medium range only the base sites keep the own system.
    GridMapSetClipped(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 9, 0);
    GridMapSetClipped(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 8, 1);
    AIMapRecompute(expansion);
    AIMapRecompute(sites);
    EXPECT_DOUBLE_EQ(Cell(expansion, 9, 0), 0.0);
    EXPECT_NEAR(Cell(sites, 9, 0), 101.0 + 1.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(Cell(expansion, 8, 1), 0.0);
    EXPECT_DOUBLE_EQ(Cell(sites, 8, 1), 0.0);
    AIMapFree(expansion);
    AIMapFree(sites);
}

TEST_F(AIMapsTest, TheRivalsPressure)
{
    // Empire 1 is met, holds no system and has short range everywhere: 15.
    Own(0, 0);
    Meet(0, 1);
    struct Case {
        const char *name;
        int32_t state;
        int32_t stance;
        bool dead;
        double pressure;
    };
    const Case cases[] = {
        {"none", EMPIRE_RELATION_NONE, AI_STANCE_PEACE, false, 15.0},
        {"war", EMPIRE_RELATION_WAR, AI_STANCE_PEACE, false, 45.0},
        {"cold war", EMPIRE_RELATION_NONE, AI_STANCE_COLDWAR, false, 30.0},
        {"dead", EMPIRE_RELATION_WAR, AI_STANCE_PEACE, true, 0.0},
    };
    for (const Case &c : cases) {
        Relation(0, 1, c.state);
        Rel(agent, 1)->stance = c.stance;
        if (c.dead)
            Kill(1);
        AIMap_t *expansion = AIMapCreateExpansion(agent);
        EXPECT_NEAR(Cell(expansion, 8, 1), c.pressure + 2.0 / 3, 1e-9) << c.name;
        AIMapFree(expansion);
    }
}

TEST_F(AIMapsTest, TheThreatOfTheRivals)
{
    // Empire 1 at (9, 4); the agent's race reaches everywhere.
    Colony(1, 2, 9, 4);
    Meet(0, 1);
    const int32_t d = SolarSectorDistance(9, 7, 9, 4);
    ASSERT_LT(d, 10);
    struct Case {
        const char *name;
        int32_t state;
        bool dead;
        bool met;
        double threat;
    };
    const Case cases[] = {
        {"short range, staging near", EMPIRE_RELATION_NONE, false, true, 30.0 + (10 - d)},
        {"at war", EMPIRE_RELATION_WAR, false, true, 40.0 + (10 - d)},
        {"not met", EMPIRE_RELATION_WAR, false, false, 0.0},
        {"dead", EMPIRE_RELATION_WAR, true, true, 0.0},
    };
    for (const Case &c : cases) {
        Relation(0, 1, c.state);
        if (!c.met)
            RaceSetRemove(&GEmpires[0].racesMet, 1);
        if (c.dead)
            Kill(1);
        AIProcessTurn();  // empties the range maps' caches
        AIMap_t *threat = AIMapCreateThreat(agent);
        EXPECT_NEAR(Cell(threat, 9, 7), c.threat, 1e-9) << c.name;
        AIMapFree(threat);
    }
}

TEST_F(AIMapsTest, ThreatZonesStagingAndTerritory)
{
    Colony(1, 2, 9, 4);
    Meet(0, 1);
    AIProcessTurn();
    // Medium and long range of empire 1; far from any staging position.
    GridMapSetClipped(PathFindGetRangeGrid(1), PATHFIND_CELL_MEDIUM, 0, 12);
    GridMapSetClipped(PathFindGetRangeGrid(1), PATHFIND_CELL_LONG, 1, 12);
    GridMapSetClipped(PathFindGetRangeGrid(1), PATHFIND_CELL_OUT, 2, 12);
    // Empire 3's territory, and a sector out of the agent's own reach.
    GalaxyGetSector(At(3, 12))->territoryMask = 1u << 3;
    GridMapSetClipped(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 4, 12);
    AIMap_t *threat = AIMapCreateThreat(agent);
    EXPECT_DOUBLE_EQ(Cell(threat, 0, 12), 20.0);
    EXPECT_DOUBLE_EQ(Cell(threat, 1, 12), 10.0);
    EXPECT_DOUBLE_EQ(Cell(threat, 2, 12), 0.0);
    EXPECT_DOUBLE_EQ(Cell(threat, 3, 12), 0.0);
    EXPECT_DOUBLE_EQ(Cell(threat, 4, 12), 0.0);
    EXPECT_DOUBLE_EQ(Cell(threat, 5, 12), 30.0);
    AIMapFree(threat);
}

TEST_F(AIMapsTest, TheColonyValueOfTheDefaultRow)
{
    OnlyUninhabited({3});  // at (9, 6)
    const std::vector<uint8_t> image =
        AiBuildWeightTable({AI_COLVAL_DISTANCE, AI_COLVAL_DENSITY}, {AI_WEIGHT_COLVAL_ROW}, {1.0, 0.5});
    const std::vector<uint8_t> noDefault = AiBuildWeightTable({AI_COLVAL_DISTANCE}, {"Other"}, {1.0});
    testing::internal::CaptureStderr();
    AIWeightTable_t *table = AIWeightTableOpenImage("Acolval.wtf", image.data(), (int32_t)image.size());
    AIWeightTable_t *other = AIWeightTableOpenImage("Bcolval.wtf", noDefault.data(), (int32_t)noDefault.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(other, nullptr);

    AIWeightRow_t *row = AIWeightTableGetRow(table, AI_WEIGHT_COLVAL_ROW);
    const double value = AIColonySiteValue(agent, 3, row);
    AIWeightRowFree(row);
    ASSERT_GT(value, 0.0);
    AIMap_t *map = AIMapCreateColonyValueFrom(agent, table);
    EXPECT_DOUBLE_EQ(Cell(map, 9, 6), value / 2);
    EXPECT_DOUBLE_EQ(Cell(map, 9, 7), value / 8);
    EXPECT_DOUBLE_EQ(Cell(map, 9, 8), value / 32 > 1.0 ? value / 32 : 1.0);  // every share at least 1
    EXPECT_DOUBLE_EQ(Cell(map, 9, 10), 0.0);
    AIMapFree(map);

    // Without its row nothing is computed: a new map reads 0, an old one
    // keeps its cells.
    map = AIMapCreateColonyValueFrom(agent, other);
    EXPECT_DOUBLE_EQ(Cell(map, 9, 6), 0.0);
    GridMapSetClipped(map->grid, 5.0, 9, 6);
    AIMapRecompute(map);
    EXPECT_DOUBLE_EQ(Cell(map, 9, 6), 5.0);
    AIMapFree(map);

    // Without its table (none in this archive) the same.
    testing::internal::CaptureStderr();
    map = AIMapCreateColonyValue(agent);
    EXPECT_DOUBLE_EQ(Cell(map, 9, 6), 0.0);
    testing::internal::GetCapturedStderr();
    AIMapFree(map);
    AIWeightTableClose(table);
    AIWeightTableClose(other);
}

TEST_F(AIMapsTest, RaidCellsAndTheDefenceReset)
{
    // Targets: empire 1. Two of its systems in the block around (5, 5).
    Territory(1u << 1);
    struct Case {
        const char *name;
        int32_t firstBatteries;   // system 2 at (4, 4), population 100; -1: not placed
        int32_t secondBatteries;  // system 3 at (5, 5), population 100
        double value;
    };
    const Case cases[] = {
        {"one system of rating 10", -1, 10, 80.0},
        {"two of rating 10", 10, 10, (80.0 + 100.0) * 0.8},
        {"rating 50 first: reset, then added again", 50, 10, 80.0},
        {"rating 50 last: reset", 10, 50, 0.0},
    };
    for (const Case &c : cases) {
        for (int16_t id = 2; id <= 3; id++)
            if (const SolarStructure_t *s = SolarFindStructure(id, SOLAR_DEFENSE_BATTERY_ID))
                SolarRemoveStructures(id, SOLAR_DEFENSE_BATTERY_ID, s->count);
        Place(2, 9, 4);
        if (c.firstBatteries >= 0) {
            Colony(1, 2, 4, 4);
            GalaxyGetSystem(2)->population = 100;
            Build(2, SOLAR_DEFENSE_BATTERY_ID, c.firstBatteries, c.firstBatteries);
        }
        Colony(1, 3, 5, 5);
        GalaxyGetSystem(3)->population = 100;
        Build(3, SOLAR_DEFENSE_BATTERY_ID, c.secondBatteries, c.secondBatteries);
        Territory(1u << 1);
        ASSERT_EQ(MilitarySystemDefence(3), c.secondBatteries) << c.name;
        AIMap_t *raid = AIMapCreateRaid(agent, 1u << 1);
        EXPECT_NEAR(Cell(raid, 5, 5), c.value, 1e-9) << c.name;
        AIMapFree(raid);
    }
}

TEST_F(AIMapsTest, RaidCellsThatAreNoTarget)
{
    Colony(1, 3, 5, 5);
    GalaxyGetSystem(3)->population = 100;
    struct Case {
        const char *name;
        uint8_t territory;
        int32_t baseOwner;  // -1 none
        uint32_t targets;
        double value;
    };
    const Case cases[] = {
        {"target territory", 1u << 1, -1, 1u << 1, 100.0},
        {"shared with the raider", 1u << 1 | 1u << 0, -1, 1u << 1, 100.0},
        {"nobody's", 0, -1, 1u << 1, 0.0},
        {"shared with a third empire", 1u << 1 | 1u << 2, -1, 1u << 1, 0.0},
        {"a third empire among the targets", 1u << 1 | 1u << 2, -1, 1u << 1 | 1u << 2, 100.0},
        {"a foreign starbase", 1u << 1, 1, 1u << 1, 0.0},
        {"the raider's own starbase", 1u << 1, 0, 1u << 1, 100.0 * (1.0 - 20 * 0.02)},
        {"another target", 1u << 1, -1, 1u << 2, 0.0},
    };
    for (const Case &c : cases) {
        Starbases({});
        if (c.baseOwner >= 0)
            Starbases({{c.baseOwner, 7, At(5, 5), 10.0, 10.0}});
        Territory(c.territory);
        AIMap_t *raid = AIMapCreateRaid(agent, c.targets);
        EXPECT_NEAR(Cell(raid, 5, 5), c.value, 1e-9) << c.name;
        AIMapFree(raid);
    }
}

TEST_F(AIMapsTest, NeighbourSitesMarkTheBestCellNextToEachSystem)
{
    // Two systems of empire 0 two columns apart: the cells between count
    // 2 + 2, the first of them in row order is (4, 6).
    Colony(0, 2, 5, 5);
    Colony(0, 3, 5, 7);
    struct Case {
        const char *name;
        uint8_t at46;  // territory of (4, 6)
        int32_t warWith2;
        int32_t row, col;
    };
    const Case cases[] = {
        {"own territory", 1u << 0, 0, 4, 6},
        {"shared with an empire at war", 1u << 0 | 1u << 2, 1, 4, 6},
        {"shared with an empire at peace", 1u << 0 | 1u << 2, 0, 5, 6},
        {"not its territory", 0, 0, 5, 6},
    };
    for (const Case &c : cases) {
        Territory(1u << 0);
        GalaxyGetSector(At(4, 6))->territoryMask = c.at46;
        Relation(0, 2, c.warWith2 ? EMPIRE_RELATION_WAR : EMPIRE_RELATION_NONE);
        AIMap_t *map = AIMapCreateNeighbourSites(agent);
        GridMap_t *grid = AIMapGetGrid(map);
        int32_t marked = 0;
        for (int32_t r = 0; r < grid->numRow; r++)
            for (int32_t col = 0; col < grid->numCol; col++)
                if (GridMapGet(grid, r, col) != 0.0) {
                    marked++;
                    EXPECT_EQ(r, c.row) << c.name;
                    EXPECT_EQ(col, c.col) << c.name;
                    EXPECT_DOUBLE_EQ(GridMapGet(grid, r, col), 1.0) << c.name;
                }
        EXPECT_EQ(marked, 1) << c.name;
        AIMapFree(map);
    }
}

TEST_F(AIMapsTest, TheBaseSearchOfAnEmpire)
{
    // Target (5, 5); empire 0's systems around it.
    struct Case {
        const char *name;
        int32_t nearCol;   // own system 2 at (5, nearCol)
        bool farYard;      // a shipyard at system 3, (5, 2)
        bool hostileNear;  // empire 1's task force at system 2
        int32_t col;       // the answer's column on row 5
    };
    const Case cases[] = {
        {"the nearer", 7, false, false, 7},
        {"the nearer beats a farther shipyard", 7, true, false, 7},
        {"a shipyard wins at equal distance", 8, true, false, 2},
        {"the first of equal scores", 8, false, false, 2},
        {"a hostile presence halves the score", 7, false, true, 2},
    };
    for (const Case &c : cases) {
        GHeapClear(GTForceList);
        Colony(0, 2, 5, c.nearCol);
        Colony(0, 3, 5, 2);
        if (const SolarStructure_t *yard = SolarFindStructure(3, MAP_SHIPYARD))
            SolarRemoveStructures(3, MAP_SHIPYARD, yard->count);
        if (c.farYard)
            Shipyard(3);
        if (c.hostileNear) {
            Meet(0, 1);
            Relation(0, 1, EMPIRE_RELATION_WAR);
            Force(40, 1, At(5, c.nearCol), {22}, 400);
        }
        const SectorPos_t found = AIMapBaseSearch(0, At(5, 5), 1);
        EXPECT_EQ(found.row, 5) << c.name;
        EXPECT_EQ(found.col, c.col) << c.name;
        EXPECT_EQ(PathListGetCount(0), 0) << c.name << ": the measured paths are removed";
    }
}

TEST_F(AIMapsTest, WhatNeverServesAsABase)
{
    // An uninhabited system of nobody's, a foreign system, another
    // empire's starbase: no base. A friendly empire's starbase is one.
    Colony(2, 3, 5, 7);
    Starbases({{1, 7, At(5, 3), 10.0, 10.0}});
    EXPECT_EQ(AIMapBaseSearch(0, At(5, 5), 1).row, -1);
    Meet(0, 1);
    Meet(1, 0);
    Relation(0, 1, EMPIRE_RELATION_ALLIANCE);
    const SectorPos_t found = AIMapBaseSearch(0, At(5, 5), 1);
    EXPECT_EQ(found.row, 5);
    EXPECT_EQ(found.col, 3);
    // Race 35 and the monsters are no race with bases.
    EXPECT_EQ(AIMapBaseSearch(RACE_NONE, At(5, 5), 1).row, -1);
    EXPECT_EQ(AIMapBaseSearch(MAP_MONSTER, At(5, 5), 1).row, -1);
    // Beyond the zone limit: out of range of empire 0.
    Relation(0, 1, EMPIRE_RELATION_NONE);
    Colony(0, 2, 5, 8);
    GridMapSetClipped(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 5, 8);
    EXPECT_EQ(AIMapBaseSearch(0, At(5, 5), 1).row, -1);
    EXPECT_EQ(AIMapBaseSearch(0, At(5, 5), 2).col, 8);
}

TEST_F(AIMapsTest, TheRangeMapCachesTheSearch)
{
    Colony(0, 2, 5, 7);
    GridMapSetClipped(PathFindGetRangeGrid(0), PATHFIND_CELL_LONG, 0, 0);
    AIProcessTurn();
    // The turn starts the map afresh; the agent's own planning may search
    // from cells of its range (their answer is the colony's sector).
    GridMap_t *grid = AIMapGetGrid(AIRangeMap(0));
    for (int32_t r = 0; r < grid->numRow; r++)
        for (int32_t c = 0; c < grid->numCol; c++) {
            const double cell = GridMapGet(grid, r, c);
            if (r == 0 && c == 0) {
                ASSERT_DOUBLE_EQ(cell, AI_MAP_RANGE_FAR);
            } else if (cell != AI_MAP_RANGE_UNSEARCHED) {
                ASSERT_DOUBLE_EQ(cell, (double)SectorIndex(5, 7)) << r << "," << c;
            }
        }
    const SectorPos_t found = AIMapGetNearestBasePos(AIRangeMap(0), 5, 5);
    EXPECT_EQ(found.row, 5);
    EXPECT_EQ(found.col, 7);
    EXPECT_DOUBLE_EQ(GridMapGet(grid, 5, 5), (double)SectorIndex(5, 7));
    // The cached answer stands though the system is gone.
    GalaxyGetSystem(2)->owner = SOLAR_OWNER_NONE;
    GalaxyGetSystem(2)->inhabitants = SOLAR_INHABITANTS_NONE;
    EXPECT_EQ(AIMapGetNearestBasePos(AIRangeMap(0), 5, 5).col, 7);
    // A search without an answer is cached as -1.
    EXPECT_EQ(AIMapGetNearestBasePos(AIRangeMap(0), 0, 12).row, -1);
    EXPECT_DOUBLE_EQ(GridMapGet(grid, 0, 12), -1.0);
    // Outside short and medium range there is never a base position.
    EXPECT_EQ(AIMapGetNearestBasePos(AIRangeMap(0), 0, 0).row, -1);
    AIProcessTurn();
    EXPECT_DOUBLE_EQ(GridMapGet(grid, 5, 5), AI_MAP_RANGE_UNSEARCHED);
}

}  // namespace
