// The AI map record and the driver's range and influence maps.
#include "source/ai/aimap.h"

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathfind.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"

static void _AIMapFreeWord(AIMap_t *map)
{
    if (map->data != NULL)
        MemoryFree(map->data);
    map->data = NULL;
}

static AIMap_t *_AIMapCreate(int32_t kind, int32_t word, AIMapFunc_t compute)
{
    AIMap_t *map = (AIMap_t *)MemoryAllocAI(sizeof(AIMap_t));
    if (!GASSERT(map != NULL))
        return NULL;
    map->kind = kind;
    map->owner = NULL;
    map->data = (int32_t *)MemoryAllocAI(2 * sizeof(int32_t));
    if (GASSERT(map->data != NULL)) {
        map->data[0] = word;
        map->data[1] = 0;
    }
    map->freeData = _AIMapFreeWord;
    map->compute = compute;
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    map->grid = GridMapCreate(rows > 0 ? rows : 1, cols > 0 ? cols : 1);
    map->dirty = 1;
    return map;
}

int32_t AIMapGetRace(const AIMap_t *map) { return map != NULL && map->data != NULL ? map->data[0] : -1; }

GridMap_t *AIMapGetGrid(AIMap_t *map)
{
    if (map == NULL)
        return NULL;
    if (map->dirty)
        AIMapRecompute(map);
    return map->grid;
}

void AIMapRecompute(AIMap_t *map)
{
    if (map == NULL)
        return;
    if (map->compute != NULL && map->grid != NULL)
        map->compute(map);
    map->dirty = 0;
}

void AIMapFree(AIMap_t *map)
{
    if (map == NULL)
        return;
    if (map->freeData != NULL)
        map->freeData(map);
    GridMapDestroy(map->grid);
    MemoryFree(map);
}

// ---------------------------------------------------------------------------
// Range

static void _AIMapComputeRange(AIMap_t *map)
{
    const int32_t race = AIMapGetRace(map);
    GridMap_t *grid = map->grid;
    for (int32_t row = 0; row < grid->numRow; row++)
        for (int32_t col = 0; col < grid->numCol; col++) {
            const SectorPos_t pos = {row, col};
            const int32_t zone = PathFindGetRangeZone(race, pos);
            GridMapSetClipped(grid, zone == 0 || zone == 1 ? AI_MAP_RANGE_UNSEARCHED : AI_MAP_RANGE_FAR, row, col);
        }
}

AIMap_t *AIMapCreateRange(int32_t empireId) { return _AIMapCreate(AI_MAP_RANGE, empireId, _AIMapComputeRange); }

SectorPos_t AIMapBaseSearch(int32_t raceId, SectorPos_t target, int32_t zoneLimit)
{
    (void)target;
    (void)zoneLimit;
    SectorPos_t none = {-1, -1};
    if (raceId >= MAX_EMPIRES && raceId <= RACE_NONE) {
        if (raceId >= RACE_MAX || RACE_DEAD(raceId))
            return none;
        const int16_t home = GRaceHomeSystem[raceId];
        if (home == GALAXY_NO_HOME || AISystemGet(home) == NULL)
            return none;
        SectorPos_t at;
        SectorPosOfSystem(home, &at);
        return at;
    }
    return none;
}

SectorPos_t AIMapGetNearestBasePos(AIMap_t *rangeMap, int32_t row, int32_t col)
{
    SectorPos_t none = {-1, -1};
    GridMap_t *grid = AIMapGetGrid(rangeMap);
    if (grid == NULL || row < 0 || col < 0 || row >= grid->numRow || col >= grid->numCol)
        return none;
    const double cell = GridMapGetClipped(grid, row, col);
    if (cell != AI_MAP_RANGE_UNSEARCHED) {
        if (cell < 0.0)
            return none;
        SectorPos_t at;
        SectorPosOfIndex((int16_t)cell, &at);
        return at;
    }
    const SectorPos_t target = {row, col};
    const SectorPos_t found = AIMapBaseSearch(AIMapGetRace(rangeMap), target, 1);
    GridMapSetClipped(grid, found.row < 0 ? -1.0 : (double)SectorIndex(found.row, found.col), row, col);
    return found;
}

// ---------------------------------------------------------------------------
// Influence

typedef struct _AIInfluenceSpread_t {
    int32_t empire;
    double value;
} _AIInfluenceSpread_t;

// A cell keeps the larger of its value and the spread value, where the
// sector belongs to nobody or to the empire.
static void _AIInfluenceVisit(GridMap_t *grid, int32_t row, int32_t col, int32_t dc, int32_t dr, void *user)
{
    const _AIInfluenceSpread_t *spread = (const _AIInfluenceSpread_t *)user;
    const SectorPos_t pos = {row, col};
    const Sector_t *sector = GalaxyGetSector(pos);
    if (sector != NULL && sector->territoryMask != 0 && !(sector->territoryMask & (1u << spread->empire)))
        return;
    const double share = GridMapLinearShare(dc, dr, AI_INFLUENCE_RADIUS, spread->value);
    if (share > GridMapGetClipped(grid, row, col))
        GridMapSetClipped(grid, share, row, col);
}

static void _AIMapComputeInfluence(AIMap_t *map)
{
    const int32_t empire = AIMapGetRace(map);
    GridMapFill(map->grid, 0.0);
    if (empire < 0 || empire >= MAX_EMPIRES || GEmpiresExt[empire].provinceList == NULL)
        return;
    const int16_t home = GRaceHomeSystem[empire];
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(GEmpiresExt[empire].provinceList); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        if (AISystemGet(*id) == NULL)
            continue;
        SectorPos_t at;
        SectorPosOfSystem(*id, &at);
        _AIInfluenceSpread_t spread = {empire, *id == home ? AI_INFLUENCE_HOME : AI_INFLUENCE_SYSTEM};
        GridMapForShape(map->grid, at.col, at.row, AI_INFLUENCE_RADIUS, _AIInfluenceVisit, &spread);
    }
}

AIMap_t *AIMapCreateInfluence(int32_t empireId)
{
    return _AIMapCreate(AI_MAP_INFLUENCE, empireId, _AIMapComputeInfluence);
}
