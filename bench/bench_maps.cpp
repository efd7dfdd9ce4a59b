// Path finding on the largest sector grid (18 x 25): the flood of an open
// grid from a corner (every sector reached, the worst case), the flood and
// read-back of an empire inside its range zones (the typical move), and the
// turn's rebuild of the five empires' range zones.
//
// The zones come from starbases of the main role, spread over the map, so
// the benchmark needs no database; a supplying system adds its zones the
// same way.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/starbase.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/milheap.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"

namespace {

constexpr int32_t kMonster = 36;
constexpr int32_t kBasesPerEmpire = 6;

void PutStarbase(int32_t owner, SectorPos_t at)
{
    StarBase_t record;
    ShipStarbaseInit(&record);
    record.owner = (uint16_t)owner;
    record.role = 7;
    record.sectorPos = at;
    record.cost = record.built = 100.0;
    GalaxyGetSector(at)->starBaseId = (int16_t)ShipStarbaseAdd(&record);
}

// A large galaxy's sector grid with the path-finding state; each empire
// holds a few starbases in its own band of columns, empires 0 and 1 are
// allied, and every seventh sector is closed to empire 2.
void SetUpWorld()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MemoryInit();
    memset(&GCurrentGame, 0, sizeof(GCurrentGame));
    GalaxyInit(1, GALAXY_SHAPE_SPIRAL, GALAXY_SIZE_LARGE);
    SectorTablesCreate();
    MilitaryInitHeaps();
    const int32_t rows = GalaxyGetNumRows(), cols = GalaxyGetNumCols();
    for (int32_t i = 0; i < GGalaxy.sectorCount; i++)
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GGalaxy.sectors[i].passage[e] = (e == 2 && i % 7 == 0) ? 0 : 1;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        for (int32_t k = 0; k < kBasesPerEmpire; k++) {
            const SectorPos_t at = {(k * 3 + e) % rows, (e * 5 + (k % 2) * 2) % cols};
            PutStarbase(e, at);
        }
    GEmpires[0].relation[1] = GEmpires[1].relation[0] = EMPIRE_RELATION_ALLIANCE;
    PathFindInit();
    PathListInit();
    PathFindGridMapTurnUpdate();
}

void BM_PathFindFloodOpenGrid(benchmark::State &state)
{
    SetUpWorld();
    const SectorPos_t corner = {0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(PathFindFlood(corner, 0, kMonster));
    state.counters["sectors"] = (double)GGalaxy.sectorCount;
}
BENCHMARK(BM_PathFindFloodOpenGrid)->Unit(benchmark::kMicrosecond);

void BM_PathFindFloodInZones(benchmark::State &state)
{
    SetUpWorld();
    const SectorPos_t home = {3, 2};
    int64_t reached = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(PathFindFlood(home, 1, 0));
    const GridMap_t *work = PathFindGetWorkGrid();
    for (int32_t i = 0; i < work->numRow * work->numCol; i++)
        reached += work->cells[i] >= 0.0;
    state.counters["reached"] = (double)reached;
}
BENCHMARK(BM_PathFindFloodInZones)->Unit(benchmark::kMicrosecond);

// A typical move: flood, read back and store, then drop the path again.
void BM_PathFindFindPathTypical(benchmark::State &state)
{
    SetUpWorld();
    const SectorPos_t from = {3, 2}, to = {14, 8};
    for (auto _ : state) {
        const int32_t id = PathFindFindPath(from, to, 1, 0, 0);
        if (id == 0) {
            state.SkipWithError("no path");
            return;
        }
        PathListRemove(0, id);
    }
}
BENCHMARK(BM_PathFindFindPathTypical)->Unit(benchmark::kMicrosecond);

// The worst read-back: corner to corner on the open grid.
void BM_PathFindFindPathCornerToCorner(benchmark::State &state)
{
    SetUpWorld();
    const SectorPos_t from = {0, 0}, to = {GalaxyGetNumRows() - 1, GalaxyGetNumCols() - 1};
    for (auto _ : state) {
        const int32_t id = PathFindFindPath(from, to, 0, kMonster, 0);
        PathListRemove(kMonster, id);
    }
}
BENCHMARK(BM_PathFindFindPathCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_PathFindGridMapTurnUpdate(benchmark::State &state)
{
    SetUpWorld();
    for (auto _ : state)
        PathFindGridMapTurnUpdate();
    state.counters["starbases"] = (double)GGalaxy.starBaseCount;
}
BENCHMARK(BM_PathFindGridMapTurnUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
