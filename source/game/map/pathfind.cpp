// Path finding, range zones and the object mask.
#include "source/game/map/pathfind.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "lib/containers/gheap.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/universe/sysquery.h"

#define PATHFIND_OTHER_GRID (PATHFIND_RANGE_GRIDS - 1)
#define PATHFIND_DISTANCE_SPAN 11   // the sector distance table: |drow|, |dcol| up to 10
#define PATHFIND_PROPULSION_FIELD 4
#define PATHFIND_STARBASE_ROLE_OUTPOST 6
#define PATHFIND_STARBASE_ROLE_MAIN 7
#define PATHFIND_PEACE_AFFILIATION 2   // peaceLevel of a peace treaty that shares zones

// A node of the flood: ordered by cost.
typedef struct PathFindNode_t {
    double cost;
    int32_t row;
    int32_t col;
} PathFindNode_t;

static GridMap_t *_pathFindRangeGrid[PATHFIND_RANGE_GRIDS];
static GridMap_t *_pathFindScratchGrid[MAX_EMPIRES];
static GridMap_t *_pathFindWorkGrid;
static GridMap_t *_pathFindObjectMask;
// The flood's node heap: a binary min-heap by cost, positions 1 to
// _pathFindNodeCount (slot 0 unused), one slot per sector (a flood inserts
// each sector once at most). It keeps the generic heap's order exactly: a
// new node rises above parents of equal cost, and a sinking node takes the
// right child only when it is strictly cheaper than the left one and goes
// below a child of equal cost, so equal costs leave in the same order.
static PathFindNode_t *_pathFindNodes;
static int32_t _pathFindNodeCount;
static int32_t _pathFindNodeCapacity;
// The mask and exception of the last object-mask build.
static uint32_t _pathFindMaskCache;
static SectorPos_t _pathFindMaskException = {-1, -1};
// The breadth-first queue of PathFindSectorsInZone: one slot per sector.
static SectorPos_t *_pathFindQueue;
// The bits of the object mask, one word per sector (the object-mask grid
// gives their shape; its cells stay 0).
static uint32_t *_pathFindMaskBits;

// The flood cache. A flood's costs depend on nothing but its start, its
// class limit, the working grid it starts from (the owner's range grid) and
// the object mask, so a flood asked again with the same four gives the same
// grid and is copied from here instead of being run. The object mask is
// known by a version: 0 while it is clear (every bit 0), a new number each
// time a build leaves it with other bits than the build before. The
// starting grids are kept once each in a small table and known by their
// slot. Both are compared by content, so whatever changed a range grid or
// the objects behind a mask, a changed input never matches an old entry.
#define PATHFIND_CACHE_FLOODS 256
#define PATHFIND_CACHE_GRIDS 16
typedef struct PathFindCachedFlood_t {
    int32_t used;
    int32_t row;
    int32_t col;
    int32_t grid;          // slot of the starting grid
    uint32_t maskVersion;
    double limit;
    double *cells;         // the flooded working grid
} PathFindCachedFlood_t;
static PathFindCachedFlood_t _pathFindCache[PATHFIND_CACHE_FLOODS];
static int32_t _pathFindCacheNext;
static double *_pathFindCacheGrids[PATHFIND_CACHE_GRIDS];
static int32_t _pathFindCacheGridCount;
static uint32_t _pathFindMaskVersion;
static uint32_t _pathFindMaskVersions;
// The mask bits of the last build, to tell whether a build changed them.
static uint32_t *_pathFindMaskBefore;
// 1 while every mask bit is 0.
static int32_t _pathFindMaskClear = 1;

// ---------------------------------------------------------------------------
// Radii

static const PathFindRadii_t _pathFindBaseRadii[MAX_EMPIRES] = {
    {1, 2, 3}, {1, 2, 4}, {1, 2, 4}, {1, 2, 3}, {1, 2, 3},
};
static const PathFindRadii_t _pathFindEmpireBonus[PATHFIND_LEVELS] = {
    {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 1, 2}, {1, 2, 2},
    {2, 2, 2}, {2, 2, 3}, {2, 3, 3}, {3, 3, 3}, {3, 3, 3},
};
// Empire 0's eighth row.
static const int32_t _pathFindEmpire0Row = 7;
static const PathFindRadii_t _pathFindEmpire0Bonus = {1, 2, 3};
static const PathFindRadii_t _pathFindOtherBonus[PATHFIND_LEVELS] = {
    {1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}, {2, 3, 5}, {2, 4, 5},
    {3, 4, 5}, {3, 4, 6}, {3, 5, 6}, {4, 5, 6}, {4, 5, 7},
};

static int32_t _pathFindIsEmpire(int32_t owner) { return owner >= 0 && owner < MAX_EMPIRES; }

// Base radii plus the bonus row (0 to PATHFIND_LEVELS - 1).
static void _pathFindRadiiOfRow(int32_t owner, int32_t row, PathFindRadii_t *out)
{
    if (owner > RACE_NONE) {
        *out = _pathFindOtherBonus[PATHFIND_LEVELS - 1];
        return;
    }
    if (!_pathFindIsEmpire(owner)) {
        *out = _pathFindOtherBonus[row];
        return;
    }
    const PathFindRadii_t &bonus =
        owner == 0 && row == _pathFindEmpire0Row ? _pathFindEmpire0Bonus : _pathFindEmpireBonus[row];
    const PathFindRadii_t &base = _pathFindBaseRadii[owner];
    out->shortRange = base.shortRange + bonus.shortRange;
    out->mediumRange = base.mediumRange + bonus.mediumRange;
    out->longRange = base.longRange + bonus.longRange;
}

void PathFindGetRangeRadii(int32_t owner, PathFindRadii_t *out)
{
    // Levels 1 to 11 take their own row, any other level the last.
    const int32_t level = EmpireGetResearchLevel(owner, PATHFIND_PROPULSION_FIELD);
    const int32_t row = level >= 1 && level <= PATHFIND_LEVELS ? level - 1 : PATHFIND_LEVELS - 1;
    _pathFindRadiiOfRow(owner, row, out);
}

void PathFindRangeRadiiAtLevel(int32_t owner, int32_t level, PathFindRadii_t *out)
{
    int32_t row = level < PATHFIND_LEVELS - 1 ? level : PATHFIND_LEVELS - 1;
    if (row < 0)
        row = 0;
    _pathFindRadiiOfRow(owner, row, out);
}

// ---------------------------------------------------------------------------
// Grids

static void _pathFindDestroyGrid(GridMap_t **grid)
{
    GridMapDestroy(*grid);
    *grid = NULL;
}

// Forgets every cached flood and starting grid (their memory is kept).
static void _pathFindCacheClear(void)
{
    for (int32_t i = 0; i < PATHFIND_CACHE_FLOODS; i++)
        _pathFindCache[i].used = 0;
    _pathFindCacheNext = 0;
    _pathFindCacheGridCount = 0;
}

void PathFindFree(void)
{
    for (int32_t i = 0; i < PATHFIND_RANGE_GRIDS; i++)
        _pathFindDestroyGrid(&_pathFindRangeGrid[i]);
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        _pathFindDestroyGrid(&_pathFindScratchGrid[i]);
    _pathFindDestroyGrid(&_pathFindWorkGrid);
    _pathFindDestroyGrid(&_pathFindObjectMask);
    if (_pathFindNodes != NULL)
        MemoryFree(_pathFindNodes);
    _pathFindNodes = NULL;
    _pathFindNodeCount = 0;
    _pathFindNodeCapacity = 0;
    if (_pathFindQueue != NULL)
        MemoryFree(_pathFindQueue);
    _pathFindQueue = NULL;
    if (_pathFindMaskBits != NULL)
        MemoryFree(_pathFindMaskBits);
    _pathFindMaskBits = NULL;
    _pathFindCacheClear();
    for (int32_t i = 0; i < PATHFIND_CACHE_FLOODS; i++) {
        if (_pathFindCache[i].cells != NULL)
            MemoryFree(_pathFindCache[i].cells);
        _pathFindCache[i].cells = NULL;
    }
    for (int32_t i = 0; i < PATHFIND_CACHE_GRIDS; i++) {
        if (_pathFindCacheGrids[i] != NULL)
            MemoryFree(_pathFindCacheGrids[i]);
        _pathFindCacheGrids[i] = NULL;
    }
    if (_pathFindMaskBefore != NULL)
        MemoryFree(_pathFindMaskBefore);
    _pathFindMaskBefore = NULL;
    _pathFindMaskVersion = 0;
    _pathFindMaskVersions = 0;
    _pathFindMaskClear = 1;
    _pathFindMaskCache = 0;
    _pathFindMaskException.row = -1;
    _pathFindMaskException.col = -1;
}

static void _pathFindSwapNodes(int32_t p, int32_t q)
{
    const PathFindNode_t t = _pathFindNodes[p];
    _pathFindNodes[p] = _pathFindNodes[q];
    _pathFindNodes[q] = t;
}

// 1, or 0 when the heap is full.
static int32_t _pathFindPushNode(const PathFindNode_t *node)
{
    if (_pathFindNodeCount >= _pathFindNodeCapacity)
        return 0;
    int32_t p = ++_pathFindNodeCount;
    _pathFindNodes[p] = *node;
    while (p != 1) {
        const int32_t q = p / 2;
        if (_pathFindNodes[q].cost < _pathFindNodes[p].cost)
            return 1;
        _pathFindSwapNodes(p, q);
        p = q;
    }
    return 1;
}

// The cheapest node into *out: 1, or 0 when the heap is empty.
static int32_t _pathFindPopNode(PathFindNode_t *out)
{
    const int32_t n = _pathFindNodeCount;
    if (n <= 0)
        return 0;
    *out = _pathFindNodes[1];
    if (n > 1)
        _pathFindNodes[1] = _pathFindNodes[n];
    const int32_t size = --_pathFindNodeCount;
    int32_t p = 1;
    while (2 * p <= size) {
        int32_t c = 2 * p;
        if (c + 1 <= size && _pathFindNodes[c + 1].cost < _pathFindNodes[c].cost)
            c = c + 1;
        if (_pathFindNodes[p].cost < _pathFindNodes[c].cost)
            break;
        _pathFindSwapNodes(p, c);
        p = c;
    }
    return 1;
}

static GridMap_t *_pathFindNewGrid(double value)
{
    GridMap_t *grid = GridMapCreate(GalaxyGetNumRows(), GalaxyGetNumCols());
    if (GASSERT(grid != NULL))
        GridMapFill(grid, value);
    return grid;
}

void PathFindInit(void)
{
    PathFindFree();
    for (int32_t i = 0; i < PATHFIND_RANGE_GRIDS; i++)
        _pathFindRangeGrid[i] = _pathFindNewGrid(PATHFIND_CELL_OUT);
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        _pathFindScratchGrid[i] = _pathFindNewGrid(PATHFIND_CELL_OUT);
    _pathFindWorkGrid = _pathFindNewGrid(PATHFIND_CELL_OUT);
    _pathFindObjectMask = _pathFindNewGrid(0.0);
    const size_t sectors = (size_t)GalaxyGetNumRows() * (size_t)GalaxyGetNumCols();
    _pathFindNodes = (PathFindNode_t *)MemoryAllocStrategicZeroed((sectors + 1) * sizeof(PathFindNode_t));
    _pathFindNodeCapacity = _pathFindNodes != NULL ? (int32_t)sectors : 0;
    GASSERT(_pathFindNodes != NULL);
    _pathFindQueue = (SectorPos_t *)MemoryAllocStrategicZeroed(sectors * sizeof(SectorPos_t));
    _pathFindMaskBits = (uint32_t *)MemoryAllocStrategicZeroed(sectors * sizeof(uint32_t));
    _pathFindMaskBefore = (uint32_t *)MemoryAllocStrategicZeroed(sectors * sizeof(uint32_t));
    GASSERT(_pathFindQueue != NULL && _pathFindMaskBits != NULL && _pathFindMaskBefore != NULL);
}

int32_t PathFindGridsExist(void) { return _pathFindWorkGrid != NULL; }

// The sector distance: the longer offset plus half the shorter.
static int32_t _pathFindSectorDistance(int32_t a, int32_t b)
{
    static int32_t table[PATHFIND_DISTANCE_SPAN][PATHFIND_DISTANCE_SPAN];
    static int32_t filled;
    if (a >= PATHFIND_DISTANCE_SPAN || b >= PATHFIND_DISTANCE_SPAN)
        return (a > b ? a : b) + (a < b ? a : b) / 2;
    if (!filled) {
        for (int32_t i = 0; i < PATHFIND_DISTANCE_SPAN; i++)
            for (int32_t j = 0; j < PATHFIND_DISTANCE_SPAN; j++)
                table[i][j] = (i > j ? i : j) + (i < j ? i : j) / 2;
        filled = 1;
    }
    return table[a][b];
}

// Raises the cells around the sector to the owner's zones: short, medium
// and long range by sector distance, a cell keeping a better zone it has.
static void _pathFindAddZones(int32_t owner, SectorPos_t sector)
{
    PathFindRadii_t radii;
    PathFindGetRangeRadii(owner, &radii);
    GridMap_t *grid = _pathFindRangeGrid[_pathFindIsEmpire(owner) ? owner : PATHFIND_OTHER_GRID];
    if (grid == NULL)
        return;
    const int32_t r = radii.longRange;
    const int32_t firstRow = sector.row - r > 0 ? sector.row - r : 0;
    const int32_t lastRow = sector.row + r < grid->numRow - 1 ? sector.row + r : grid->numRow - 1;
    const int32_t firstCol = sector.col - r > 0 ? sector.col - r : 0;
    const int32_t lastCol = sector.col + r < grid->numCol - 1 ? sector.col + r : grid->numCol - 1;
    for (int32_t row = firstRow; row <= lastRow; row++) {
        for (int32_t col = firstCol; col <= lastCol; col++) {
            const int32_t t = _pathFindSectorDistance(row > sector.row ? row - sector.row : sector.row - row,
                                                      col > sector.col ? col - sector.col : sector.col - col);
            const double cell = GridMapGet(grid, row, col);
            if (t <= radii.shortRange && cell < PATHFIND_CELL_SHORT)
                GridMapSet(grid, PATHFIND_CELL_SHORT, row, col);
            else if (t <= radii.mediumRange && cell < PATHFIND_CELL_MEDIUM)
                GridMapSet(grid, PATHFIND_CELL_MEDIUM, row, col);
            else if (t <= radii.longRange && cell < PATHFIND_CELL_LONG)
                GridMapSet(grid, PATHFIND_CELL_LONG, row, col);
        }
    }
}

static int32_t _pathFindValidSystem(int32_t systemId) { return systemId >= 0 && systemId < GGalaxy.systemCount; }

// A system that supplies ships: a shipyard that draws energy.
static int32_t _pathFindSupplies(int16_t systemId)
{
    const SolarStructure_t *yard = SolarFindShipyard(systemId);
    return yard != NULL && SolarGetStructureEnergyUse(systemId, yard) != 0;
}

static void _pathFindEmpireZones(int32_t empire)
{
    GridMapFill(_pathFindRangeGrid[empire], PATHFIND_CELL_OUT);
    GdlList_t *provinces = GEmpires[empire].provinceList;
    for (int16_t *id = provinces != NULL ? (int16_t *)GdlListGetFirst(provinces) : NULL; id != NULL;
         id = (int16_t *)GdlListGetNext(id)) {
        if (!_pathFindValidSystem(*id) || !_pathFindSupplies(*id))
            continue;
        SectorPos_t position;
        SectorPosOfSystem(*id, &position);
        _pathFindAddZones(empire, position);
    }
    const int32_t count = ShipStarbaseCount();
    for (int32_t i = 0; i < count; i++) {
        const StarBase_t *starbase = ShipStarbaseAt(i);
        if (starbase->owner != empire)
            continue;
        if (starbase->role == PATHFIND_STARBASE_ROLE_MAIN ||
            (starbase->role == PATHFIND_STARBASE_ROLE_OUTPOST && ShipStarbaseIsComplete(starbase)))
            _pathFindAddZones(empire, starbase->sectorPos);
    }
}

// Allies, and empires at peace whose peace treaty is an affiliation, share
// their zones.
static int32_t _pathFindSharesZones(int32_t i, int32_t k)
{
    const int32_t relation = GEmpires[i].relation[k];
    if (relation == EMPIRE_RELATION_ALLIANCE)
        return 1;
    if (relation != EMPIRE_RELATION_PEACE)
        return 0;
    const Treaty_t *treaty = TreatyGet(TreatyFindBetween(i, k));
    return treaty != NULL && treaty->type == TREATY_PEACE && treaty->peaceLevel == PATHFIND_PEACE_AFFILIATION;
}

static void _pathFindMergeAlliances(void)
{
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        GridMapCopy(_pathFindRangeGrid[i], _pathFindScratchGrid[i]);
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        for (int32_t k = i + 1; k < MAX_EMPIRES; k++) {
            if (!_pathFindSharesZones(i, k))
                continue;
            double *a = _pathFindScratchGrid[i]->cells;
            double *b = _pathFindScratchGrid[k]->cells;
            const int32_t cells = _pathFindScratchGrid[i]->numRow * _pathFindScratchGrid[i]->numCol;
            for (int32_t c = 0; c < cells; c++) {
                if (a[c] == b[c])
                    continue;
                const double best = a[c] > b[c] ? a[c] : b[c];
                if (best != PATHFIND_CELL_MARKED)
                    a[c] = b[c] = best;
            }
        }
    }
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        GridMapCopy(_pathFindScratchGrid[i], _pathFindRangeGrid[i]);
}

// The position of a minor race's home system: 1, or 0 when it has none.
static int32_t _pathFindMinorHome(const AlienInfo_t *alien, SectorPos_t *out)
{
    if (!alien->present || !_pathFindValidSystem(alien->homeSystem))
        return 0;
    SectorPosOfSystem(alien->homeSystem, out);
    return 1;
}

static void _pathFindMinorRaceZones(void)
{
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++) {
        // A race eliminated from the game keeps its bit in racesInGame but
        // has no live record any more.
        if (!RaceSetHas(&GCurrentGame.racesInGame, race) || RACE_DEAD(race))
            continue;
        const AlienInfo_t *alien = AlienGetLive(race);
        if (!GASSERT_MSG(alien != NULL, "Alien shouldn't be NULL\n"))
            continue;
        SectorPos_t home;
        if (!_pathFindMinorHome(alien, &home) || !SolarHasShipyard(alien->homeSystem))
            continue;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            if (alien->treatyState[e] == ALIEN_TREATY_AFFILIATION)
                _pathFindAddZones(e, home);
    }
}

static void _pathFindBarClosedSectors(void)
{
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        const Sector_t *sector = &GGalaxy.sectors[index];
        const SectorPos_t p = sector->sectorPos;
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            GridMap_t *grid = _pathFindRangeGrid[e];
            if (sector->passage[e] != 0 || !GridMapInside(grid, p.row, p.col))
                continue;
            const double cell = GridMapGet(grid, p.row, p.col);
            if (cell != PATHFIND_CELL_OUT)
                GridMapSet(grid, cell - PATHFIND_BARRED, p.row, p.col);
        }
    }
}

void PathFindGridMapTurnUpdate(void)
{
    if (!PathFindGridsExist() || GGalaxy.sectors == NULL)
        return;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        _pathFindEmpireZones(e);
    _pathFindMergeAlliances();
    _pathFindMinorRaceZones();
    _pathFindBarClosedSectors();
    PathFindBuildObjectMask(0, SectorPos_t{-1, -1});
}

// The sixth grid made for an owner 5-34: the grid of the first empire it is
// affiliated with or a member of, else the zones around its home shipyard.
// 0 when the owner has no grid.
static int32_t _pathFindPrepareOtherGrid(int32_t owner)
{
    const AlienInfo_t *alien = AlienGetLive(owner);
    GridMap_t *grid = _pathFindRangeGrid[PATHFIND_OTHER_GRID];
    if (alien == NULL || grid == NULL)
        return 0;
    for (int32_t i = 0; i < MAX_EMPIRES; i++) {
        const int32_t state = alien->treatyState[i];
        if (state == ALIEN_TREATY_AFFILIATION || state == ALIEN_TREATY_MEMBERSHIP) {
            GridMapCopy(_pathFindRangeGrid[i], grid);
            return 1;
        }
    }
    SectorPos_t home;
    if (!_pathFindMinorHome(alien, &home) || !SolarHasShipyard(alien->homeSystem))
        return 0;
    GridMapFill(grid, PATHFIND_CELL_OUT);
    _pathFindAddZones(owner, home);
    return 1;
}

GridMap_t *PathFindGetRangeGrid(int32_t owner)
{
    if (!PathFindGridsExist() || owner < 0 || owner >= RACE_NONE)
        return NULL;
    if (_pathFindIsEmpire(owner))
        return _pathFindRangeGrid[owner];
    return _pathFindPrepareOtherGrid(owner) ? _pathFindRangeGrid[PATHFIND_OTHER_GRID] : NULL;
}

// The owner's grid value of a sector into *out: 1, or 0 when the owner has
// no grid or the sector lies outside it.
static int32_t _pathFindRangeValue(int32_t owner, SectorPos_t position, double *out)
{
    if (owner >= RACE_NONE) {
        *out = PATHFIND_CELL_SHORT;
        return PathFindGridsExist() && GridMapInside(_pathFindWorkGrid, position.row, position.col);
    }
    const GridMap_t *grid = PathFindGetRangeGrid(owner);
    if (grid == NULL || !GridMapInside(grid, position.row, position.col))
        return 0;
    *out = GridMapGet(grid, position.row, position.col);
    return 1;
}

static int32_t _pathFindZoneOfValue(double value)
{
    if (value == PATHFIND_CELL_SHORT)
        return PATHFIND_ZONE_SHORT;
    if (value == PATHFIND_CELL_MEDIUM)
        return PATHFIND_ZONE_MEDIUM;
    if (value == PATHFIND_CELL_LONG)
        return PATHFIND_ZONE_LONG;
    return PATHFIND_ZONE_NONE;
}

int32_t PathFindGetRangeZone(int32_t owner, SectorPos_t position)
{
    double value;
    if (!_pathFindRangeValue(owner, position, &value))
        return PATHFIND_ZONE_NONE;
    if (value < PATHFIND_CELL_OUT)
        value += PATHFIND_BARRED;
    return _pathFindZoneOfValue(value);
}

int32_t PathFindGetOpenRangeZone(int32_t owner, SectorPos_t position)
{
    double value;
    if (!_pathFindRangeValue(owner, position, &value))
        return PATHFIND_ZONE_NONE;
    return _pathFindZoneOfValue(value);
}

int32_t PathFindInTaskForceRange(const TaskForce_t *taskForce, SectorPos_t position)
{
    const int32_t zone = PathFindGetRangeZone(taskForce->owner, position);
    return zone != PATHFIND_ZONE_NONE && zone <= DetDoubleToInt32Trunc(taskForce->range);
}

double PathFindOctileDistance(SectorPos_t a, SectorPos_t b)
{
    const int32_t dRow = a.row > b.row ? a.row - b.row : b.row - a.row;
    const int32_t dCol = a.col > b.col ? a.col - b.col : b.col - a.col;
    const int32_t shorter = dRow < dCol ? dRow : dCol;
    const int32_t rest = dRow > dCol ? dRow - dCol : dCol - dRow;
    return 1.5 * (double)shorter + (double)rest;
}

// ---------------------------------------------------------------------------
// Object mask

static int32_t _pathFindSameSector(SectorPos_t a, SectorPos_t b) { return a.row == b.row && a.col == b.col; }

static uint32_t _pathFindSectorBits(const Sector_t *sector, uint32_t mask)
{
    uint32_t bits = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const uint32_t bit = PATHFIND_MASK_BIT(PATHFIND_MASK_TERRITORY, e);
        if ((sector->territoryMask & (1u << e)) && (mask & bit)) {
            bits |= bit;
            break;
        }
    }
    const StarBase_t *starbase = sector->starBaseId != SECTOR_NONE ? ShipStarbaseGet(sector->starBaseId) : NULL;
    if (starbase != NULL)
        bits |= mask & PATHFIND_MASK_BIT(PATHFIND_MASK_STARBASE, starbase->owner);
    if (_pathFindValidSystem(sector->systemId))
        bits |= mask & PATHFIND_MASK_BIT(PATHFIND_MASK_SYSTEM, GalaxyGetSystem(sector->systemId)->owner);
    if (sector->stellarIndex >= 0 && sector->stellarIndex < GGalaxy.stellarCount) {
        const uint32_t kind = GalaxyGetStellarObject(sector->stellarIndex)->kind;
        if (kind == STELLAR_KIND_SECTOR_CENTRE || kind == STELLAR_KIND_DARK)
            bits |= mask & (1u << PATHFIND_MASK_STELLAR);
    }
    return bits;
}

// The mask version after a build: 0 for a clear mask, the last version
// when the bits are those of the build before, else a new one.
static void _pathFindNoteMaskBuilt(int32_t cells, uint32_t anyBits)
{
    _pathFindMaskClear = anyBits == 0;
    if (_pathFindMaskClear) {
        _pathFindMaskVersion = 0;
        return;
    }
    const size_t bytes = (size_t)cells * sizeof(uint32_t);
    if (_pathFindMaskVersion == 0 || std::memcmp(_pathFindMaskBits, _pathFindMaskBefore, bytes) != 0) {
        if (++_pathFindMaskVersions == 0) {
            // The numbers ran out: old entries could meet a number again.
            _pathFindCacheClear();
            _pathFindMaskVersions = 1;
        }
        _pathFindMaskVersion = _pathFindMaskVersions;
    }
    std::memcpy(_pathFindMaskBefore, _pathFindMaskBits, bytes);
}

void PathFindBuildObjectMask(uint32_t mask, SectorPos_t exception)
{
    GridMap_t *grid = _pathFindObjectMask;
    if (grid == NULL)
        return;
    const int32_t cells = grid->numRow * grid->numCol;
    if (mask != 0 && mask == _pathFindMaskCache && _pathFindSameSector(exception, _pathFindMaskException))
        return;
    // Bits already all 0 need no clearing (a mask of 0 is asked before
    // most floods).
    if (!_pathFindMaskClear)
        for (int32_t i = 0; i < cells; i++)
            _pathFindMaskBits[i] = 0;
    uint32_t anyBits = 0;
    if (mask == 0) {
        _pathFindMaskCache = 0;
        _pathFindMaskException.row = -1;
        _pathFindMaskException.col = -1;
    } else {
        for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
            const Sector_t *sector = &GGalaxy.sectors[index];
            const SectorPos_t p = sector->sectorPos;
            if (!_pathFindSameSector(p, exception) && GridMapInside(grid, p.row, p.col)) {
                const uint32_t bits = _pathFindSectorBits(sector, mask);
                _pathFindMaskBits[p.row * grid->numCol + p.col] = bits;
                anyBits |= bits;
            }
        }
        if (GTForceList != NULL) {
            // The task forces in the heap's element order, as its walk gives
            // them, read straight from the array.
            const uint8_t *first = (const uint8_t *)GHeapGetFirst(GTForceList);
            const int32_t forces = first != NULL ? GHeapGetSize(GTForceList) : 0;
            for (int32_t i = 0; i < forces; i++) {
                const TaskForce_t *tf = (const TaskForce_t *)(first + (size_t)i * GTForceList->elementSize);
                const SectorPos_t p = tf->sectorPos;
                if (!_pathFindSameSector(p, exception) && GridMapInside(grid, p.row, p.col)) {
                    const uint32_t bits = mask & PATHFIND_MASK_BIT(PATHFIND_MASK_TASKFORCE, tf->owner);
                    _pathFindMaskBits[p.row * grid->numCol + p.col] |= bits;
                    anyBits |= bits;
                }
            }
        }
        _pathFindMaskCache = mask;
        _pathFindMaskException = exception;
    }
    _pathFindNoteMaskBuilt(cells, anyBits);
}

uint32_t PathFindGetObjectMask(SectorPos_t position)
{
    if (_pathFindObjectMask == NULL || !GridMapInside(_pathFindObjectMask, position.row, position.col))
        return 0;
    return _pathFindMaskBits[position.row * _pathFindObjectMask->numCol + position.col];
}

// ---------------------------------------------------------------------------
// Flood and read-back

// The working grid becomes the owner's range grid: 1, or 0 when it has none.
static int32_t _pathFindLoadWorkGrid(int32_t owner)
{
    if (!PathFindGridsExist())
        return 0;
    if (owner >= RACE_NONE) {
        GridMapFill(_pathFindWorkGrid, PATHFIND_CELL_SHORT);
        return 1;
    }
    const GridMap_t *grid = PathFindGetRangeGrid(owner);
    if (grid == NULL)
        return 0;
    GridMapCopy(grid, _pathFindWorkGrid);
    return 1;
}

// The lowest grid value a range class may enter.
static double _pathFindClassLimit(int32_t rangeClass)
{
    switch (rangeClass) {
    case 0: return PATHFIND_CELL_SHORT;
    case 1: return PATHFIND_CELL_MEDIUM;
    case 2: return PATHFIND_CELL_LONG;
    default: return 0.0;
    }
}

static uint64_t _pathFindFloods;

// The slot of the starting grid now in the working grid, kept in the table
// when it is new; -1 when there is no memory for it.
static int32_t _pathFindCacheGridSlot(void)
{
    const size_t bytes = (size_t)_pathFindWorkGrid->numRow * (size_t)_pathFindWorkGrid->numCol * sizeof(double);
    for (int32_t i = _pathFindCacheGridCount - 1; i >= 0; i--)
        if (std::memcmp(_pathFindCacheGrids[i], _pathFindWorkGrid->cells, bytes) == 0)
            return i;
    if (_pathFindCacheGridCount == PATHFIND_CACHE_GRIDS)
        _pathFindCacheClear();
    const int32_t slot = _pathFindCacheGridCount;
    if (_pathFindCacheGrids[slot] == NULL)
        _pathFindCacheGrids[slot] = (double *)MemoryAllocStrategic(bytes);
    if (_pathFindCacheGrids[slot] == NULL)
        return -1;
    std::memcpy(_pathFindCacheGrids[slot], _pathFindWorkGrid->cells, bytes);
    _pathFindCacheGridCount++;
    return slot;
}

// The cached flood of the start and limit from the working grid as loaded
// and the object mask as built (used set), else a fresh entry for it (used
// 0, filled when the flood completes); NULL when there is no memory.
static PathFindCachedFlood_t *_pathFindCacheFind(SectorPos_t start, double limit)
{
    const int32_t grid = _pathFindCacheGridSlot();
    if (grid < 0)
        return NULL;
    for (int32_t i = 0; i < PATHFIND_CACHE_FLOODS; i++) {
        PathFindCachedFlood_t *entry = &_pathFindCache[i];
        if (entry->used && entry->row == start.row && entry->col == start.col && entry->grid == grid &&
            entry->maskVersion == _pathFindMaskVersion && entry->limit == limit)
            return entry;
    }
    PathFindCachedFlood_t *entry = &_pathFindCache[_pathFindCacheNext];
    if (entry->cells == NULL)
        entry->cells = (double *)MemoryAllocStrategic((size_t)_pathFindWorkGrid->numRow *
                                                      (size_t)_pathFindWorkGrid->numCol * sizeof(double));
    if (entry->cells == NULL)
        return NULL;
    _pathFindCacheNext = (_pathFindCacheNext + 1) % PATHFIND_CACHE_FLOODS;
    entry->used = 0;
    entry->row = start.row;
    entry->col = start.col;
    entry->grid = grid;
    entry->maskVersion = _pathFindMaskVersion;
    entry->limit = limit;
    return entry;
}

uint64_t PathFindFloodCount(void) { return _pathFindFloods; }

int32_t PathFindFlood(SectorPos_t start, int32_t rangeClass, int32_t owner)
{
    _pathFindFloods++;
    const double limit = _pathFindClassLimit(rangeClass);
    if (!_pathFindLoadWorkGrid(owner))
        return 0;
    GridMap_t *work = _pathFindWorkGrid;
    if (!GridMapInside(work, start.row, start.col))
        return 0;
    const int32_t numRow = work->numRow, numCol = work->numCol;
    double *cells = work->cells;
    PathFindCachedFlood_t *cached = _pathFindCacheFind(start, limit);
    if (cached != NULL && cached->used) {
        std::memcpy(cells, cached->cells, (size_t)numRow * (size_t)numCol * sizeof(double));
        return 1;
    }
    const uint32_t *mask = _pathFindMaskBits;
    cells[start.row * numCol + start.col] = 0.0;
    _pathFindNodeCount = 0;
    PathFindNode_t node = {0.0, start.row, start.col};
    _pathFindPushNode(&node);
    while (_pathFindPopNode(&node)) {
        // The 3 x 3 block row by row, clipped to the grid.
        const int32_t firstRow = node.row > 0 ? node.row - 1 : 0;
        const int32_t lastRow = node.row < numRow - 1 ? node.row + 1 : numRow - 1;
        const int32_t firstCol = node.col > 0 ? node.col - 1 : 0;
        const int32_t lastCol = node.col < numCol - 1 ? node.col + 1 : numCol - 1;
        for (int32_t row = firstRow; row <= lastRow; row++) {
            for (int32_t col = firstCol; col <= lastCol; col++) {
                const int32_t at = row * numCol + col;
                const double value = cells[at];
                // Not yet costed, within the class, and left open by the mask.
                if (value >= PATHFIND_CELL_MARKED || value < limit || mask[at] != 0)
                    continue;
                PathFindNode_t next = {node.cost + (row == node.row || col == node.col ? 1.0 : 1.5), row, col};
                cells[at] = next.cost;
                if (!GASSERT(_pathFindPushNode(&next)))
                    return 1;
            }
        }
    }
    if (cached != NULL) {
        std::memcpy(cached->cells, cells, (size_t)numRow * (size_t)numCol * sizeof(double));
        cached->used = 1;
    }
    return 1;
}

int32_t PathFindFloodTaskForce(const TaskForce_t *taskForce)
{
    return PathFindFlood(taskForce->sectorPos, DetDoubleToInt32Trunc(taskForce->range), taskForce->owner);
}

static int32_t _pathFindAppend(GdlList_t *path, int32_t row, int32_t col)
{
    SectorPos_t *item = (SectorPos_t *)GdlListAllocItem(path, sizeof(SectorPos_t));
    if (!GASSERT(item != NULL))
        return 0;
    item->row = row;
    item->col = col;
    GdlListAppend(path, item);
    return 1;
}

int32_t PathFindStoreLastPath(int32_t owner, SectorPos_t goal)
{
    const GridMap_t *work = _pathFindWorkGrid;
    if (work == NULL || !GridMapInside(work, goal.row, goal.col) || GridMapGet(work, goal.row, goal.col) <= 0.0)
        return 0;
    GdlList_t *path = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GASSERT(path != NULL) || !_pathFindAppend(path, goal.row, goal.col)) {
        GdlListDestroy(path);
        return 0;
    }
    int32_t row = goal.row, col = goal.col;
    double cost = GridMapGet(work, row, col);
    while (cost > 0.0) {
        // The cheapest costed neighbour below the current cost, the first
        // in row order on a tie.
        int32_t bestRow = -1, bestCol = -1;
        double best = cost;
        for (int32_t r = row - 1; r <= row + 1; r++) {
            for (int32_t c = col - 1; c <= col + 1; c++) {
                if (!GridMapInside(work, r, c))
                    continue;
                const double value = GridMapGet(work, r, c);
                if (value >= 0.0 && value < best) {
                    best = value;
                    bestRow = r;
                    bestCol = c;
                }
            }
        }
        if (!GASSERT(bestRow >= 0))
            break;
        row = bestRow;
        col = bestCol;
        cost = best;
        if (cost > 0.0 && !_pathFindAppend(path, row, col))
            break;
    }
    return PathListAdd(owner, path);
}

int32_t PathFindFindPath(SectorPos_t start, SectorPos_t goal, int32_t rangeClass, int32_t owner, uint32_t mask)
{
    PathFindBuildObjectMask(mask, goal);
    if (!PathFindFlood(start, rangeClass, owner))
        return 0;
    return PathFindStoreLastPath(owner, goal);
}

int32_t PathFindPathExists(SectorPos_t start, SectorPos_t goal, int32_t rangeClass, int32_t owner, uint32_t mask)
{
    const int32_t pathId = PathFindFindPath(start, goal, rangeClass, owner, mask);
    if (pathId == 0)
        return 0;
    PathListRemove(owner, pathId);
    return 1;
}

int32_t PathFindWorkingPathExists(int32_t workingTaskForceId, SectorPos_t goal, uint32_t mask)
{
    const TaskForce_t *taskForce = ShipTaskForceGet(workingTaskForceId, 1);
    if (taskForce == NULL)
        return 0;
    return PathFindPathExists(taskForce->sectorPos, goal, DetDoubleToInt32Trunc(taskForce->range),
                              taskForce->owner, mask);
}

int32_t PathFindWorkingPathExistsUnmasked(int32_t workingTaskForceId, SectorPos_t goal)
{
    return PathFindWorkingPathExists(workingTaskForceId, goal, 0);
}

int32_t PathFindWorkingPath(int32_t workingTaskForceId, SectorPos_t goal)
{
    const TaskForce_t *taskForce = ShipTaskForceGet(workingTaskForceId, 1);
    if (taskForce == NULL)
        return 0;
    return PathFindFindPath(taskForce->sectorPos, goal, DetDoubleToInt32Trunc(taskForce->range),
                            taskForce->owner, 0);
}

const GridMap_t *PathFindGetWorkGrid(void) { return _pathFindWorkGrid; }

// ---------------------------------------------------------------------------
// Sectors in a zone

GdlList_t *PathFindSectorsInZone(int32_t owner, SectorPos_t start, int32_t zone)
{
    if (zone < (int32_t)PATHFIND_CELL_LONG || zone > (int32_t)PATHFIND_CELL_SHORT)
        return NULL;
    if (!_pathFindLoadWorkGrid(owner))
        return NULL;
    GridMap_t *work = _pathFindWorkGrid;
    if (!GridMapInside(work, start.row, start.col))
        return NULL;
    const double least = (double)zone;
    GdlList_t *result = NULL;
    int32_t head = 0, tail = 0;
    SectorPos_t at = start;
    for (;;) {
        for (int32_t r = at.row - 1; r <= at.row + 1; r++) {
            for (int32_t c = at.col - 1; c <= at.col + 1; c++) {
                if (!GridMapInside(work, r, c))
                    continue;
                const double value = GridMapGet(work, r, c);
                if (value < least || value == PATHFIND_CELL_MARKED)
                    continue;
                GridMapSet(work, PATHFIND_CELL_MARKED, r, c);
                _pathFindQueue[tail].row = r;
                _pathFindQueue[tail].col = c;
                tail++;
            }
        }
        if (head == tail)
            break;
        at = _pathFindQueue[head++];
        if (result == NULL)
            result = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        if (!GASSERT(result != NULL && _pathFindAppend(result, at.row, at.col)))
            break;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Turns

int32_t PathFindTurnsForPath(int32_t pathId, int32_t owner, double speed)
{
    const GdlList_t *path = PathListGet(owner, pathId);
    if (path == NULL)
        return 0;
    return DetDoubleToInt32Trunc(std::ceil((double)GdlListGetCount(path) / speed));
}

int32_t PathFindTurnsForTaskForce(const TaskForce_t *taskForce)
{
    if (taskForce->path == 0)
        return 0;
    return PathFindTurnsForPath(taskForce->path, taskForce->owner, taskForce->speed);
}
