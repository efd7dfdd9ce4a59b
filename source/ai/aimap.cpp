// The AI map record and the driver's range and influence maps.
#include "source/ai/aimap.h"

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aimileval.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// Releases only the kind data word. AIMapFree reaches it through freeData and afterwards frees the
// grid and the record itself.
static void _AIMapFreeWord(AIMap_t *map)
{
    if (map->data != NULL)
        MemoryFree(map->data);
    map->data = NULL;
}

AIMap_t *AIMapCreateKind(int32_t kind, AIAgent_t *owner, int32_t word, AIMapFunc_t compute)
{
    AIMap_t *map = (AIMap_t *)MemoryAllocAI(sizeof(AIMap_t));
    if (!GASSERT(map != NULL))
        return NULL;
    map->kind = kind;
    map->owner = owner;
    map->data = (int32_t *)MemoryAllocAI(2 * sizeof(int32_t));
    if (GASSERT(map->data != NULL)) {
        map->data[0] = word;
        map->data[1] = 0;
    }
    map->freeData = _AIMapFreeWord;
    map->compute = compute;
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    // Without a galaxy the counts may be 0; the grid still gets at least one row and one column.
    map->grid = GridMapCreate(rows > 0 ? rows : 1, cols > 0 ? cols : 1);
    map->dirty = 1;
    return map;
}

int32_t AIMapGetRace(const AIMap_t *map) { return map != NULL && map->data != NULL ? map->data[0] : -1; }

// The grid stays the map's own, so callers must not destroy it. A clean map is handed out as it
// is, however much the galaxy has changed since; fresh values need AIMapRecompute first.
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
    // Cleared even when there was nothing to compute, so a map without a compute function keeps
    // its grid contents and is not tried again at each read.
    map->dirty = 0;
}

void AIMapFree(AIMap_t *map)
{
    if (map == NULL)
        return;
    // Must run while the record still exists, because the free function reads map->data.
    if (map->freeData != NULL)
        map->freeData(map);
    GridMapDestroy(map->grid);
    MemoryFree(map);
}

// ---------------------------------------------------------------------------
// Range

static void _AIMapComputeRange(AIMap_t *map)
{
    // Finds no bases itself: it only marks which cells are worth a search, and
    // AIMapGetNearestBasePos fills those in one by one as they are asked for. Recomputing the map
    // therefore also drops every cached answer.
    const int32_t race = AIMapGetRace(map);
    GridMap_t *grid = map->grid;
    for (int32_t row = 0; row < grid->numRow; row++)
        for (int32_t col = 0; col < grid->numCol; col++) {
            const SectorPos_t pos = {row, col};
            const int32_t zone = PathFindGetRangeZone(race, pos);
            GridMapSetClipped(grid, zone == 0 || zone == 1 ? AI_MAP_RANGE_UNSEARCHED : AI_MAP_RANGE_FAR, row, col);
        }
}

AIMap_t *AIMapCreateRange(int32_t empireId) { return AIMapCreateKind(AI_MAP_RANGE, NULL, empireId, _AIMapComputeRange); }

// A race friendly to the searching race (itself included).
static int32_t _AIMapFriendly(int32_t otherRace, int32_t race)
{
    return otherRace == race || AIDipEvalIsFriendly(otherRace, race);
}

// A sector that may serve the race as a base.
static int32_t _AIMapBaseQualifies(AIAgent_t *agent, int32_t race, const Sector_t *sector)
{
    // A sector with a system is judged by that system alone; the starbase is looked at only where
    // there is no system. The inhabitants count only while the system has no owner.
    if (sector->systemId >= 0) {
        const SolarSystem_t *system = GalaxyGetSystem(sector->systemId);
        if (system == NULL)
            return 0;
        if (system->owner == SOLAR_OWNER_NONE) {
            if (system->inhabitants == SOLAR_INHABITANTS_NONE)
                return 0;
            if (_AIMapFriendly(system->inhabitants, race))
                return 1;
        } else if (_AIMapFriendly(system->owner, race))
            return 1;
        // Reached when the owner, or the inhabitants of an unowned system, are not friendly. Such
        // a system still serves if the agent could strike it; without an agent it never does.
        return agent != NULL && AIMilEvalCanStrikeSystem(agent, sector->systemId);
    }
    const StarBase_t *base = sector->starBaseId >= 0 ? ShipStarbaseGet(sector->starBaseId) : NULL;
    return base != NULL && _AIMapFriendly(base->owner, race);
}

// A path from the candidate to the target; a stored one is removed again.
static int32_t _AIMapBaseReaches(AIAgent_t *agent, int32_t race, SectorPos_t from, SectorPos_t target,
                                 int32_t zoneLimit)
{
    if (agent == NULL)
        return PathFindPathExists(from, target, zoneLimit, race, 0);
    // Unlike the plain existence test above, this yields a path id in the race's path list. Only
    // the yes or no is wanted, so the path is removed at once; otherwise each candidate tested
    // would leave one behind.
    const int32_t path = AIMilEvalFindPath(agent, from, target, zoneLimit, 0, 0);
    if (path == 0)
        return 0;
    PathListRemove(race, path);
    return 1;
}

SectorPos_t AIMapBaseSearch(int32_t raceId, SectorPos_t target, int32_t zoneLimit)
{
    SectorPos_t none = {-1, -1};
    // For these races the answer is the home sector, whatever the target and the zone limit are.
    if (raceId >= MAX_EMPIRES && raceId <= RACE_NONE) {
        // The RACE_MAX test comes first so that the dead check and the home table are not given an
        // id beyond the races.
        if (raceId >= RACE_MAX || RACE_DEAD(raceId))
            return none;
        const int16_t home = GRaceHomeSystem[raceId];
        if (home == GALAXY_NO_HOME || AISystemGet(home) == NULL)
            return none;
        SectorPos_t at;
        SectorPosOfSystem(home, &at);
        return at;
    }
    // A negative race also arrives here from AIMapGetRace when a map has no data word.
    if (raceId < 0 || zoneLimit < PATHFIND_ZONE_SHORT || zoneLimit > PATHFIND_ZONE_LONG)
        return none;
    AIAgent_t *agent = AIAgentGetByRace(raceId);
    int32_t radius = AI_MAP_BASE_RADIUS;
    if (agent != NULL) {
        PathFindRadii_t radii;
        PathFindGetRangeRadii(raceId, &radii);
        radius = zoneLimit == PATHFIND_ZONE_SHORT    ? radii.shortRange
                 : zoneLimit == PATHFIND_ZONE_MEDIUM ? radii.mediumRange
                                                     : radii.longRange;
    }
    // The collected positions are read back through AIPosHeap, so nothing called in the loop below
    // may refill that heap before the loop ends.
    AIMilEvalCollectSquare(target, radius);
    GHeap_t *heap = AIPosHeap();
    if (heap == NULL)
        return none;
    SectorPos_t best = none;
    double bestScore = 0.0;
    for (const SectorPos_t *at = (const SectorPos_t *)GHeapGetFirst(heap); at != NULL;
         at = (const SectorPos_t *)GHeapGetNext(heap, at)) {
        const SectorPos_t candidate = *at;
        const Sector_t *sector = GalaxyGetSector(candidate);
        if (sector == NULL || !_AIMapBaseQualifies(agent, raceId, sector))
            continue;
        // The target sector itself needs neither a zone nor a path, only to qualify as a base.
        if (!GalaxySectorPosEqual(candidate, target)) {
            const int32_t zone = PathFindGetRangeZone(raceId, candidate);
            if (zone == PATHFIND_ZONE_NONE || zone > zoneLimit ||
                !_AIMapBaseReaches(agent, raceId, candidate, target, zoneLimit))
                continue;
        }
        const double distance = PathFindOctileDistance(candidate, target);
        // The factors can outweigh distance: a yard at distance 4 scores 0.25 x 1.25 = 0.3125 and
        // loses to a plain base at 3 (0.333) but beats one at 3.5 (0.286). A hostile presence at
        // distance 1 gives 0.5, the same as a quiet base at 2.
        double score = 1.0 / (distance > 0.0 ? distance : 1.0);
        if (sector->starBaseId >= 0 || (sector->systemId >= 0 && SolarHasShipyard(sector->systemId)))
            score *= AI_MAP_BASE_YARD_FACTOR;
        if (agent != NULL && AIMilEvalHostilePresenceAt(agent, candidate))
            score *= AI_MAP_BASE_HOSTILE_FACTOR;
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

SectorPos_t AIMapGetNearestBasePos(AIMap_t *rangeMap, int32_t row, int32_t col)
{
    SectorPos_t none = {-1, -1};
    GridMap_t *grid = AIMapGetGrid(rangeMap);
    if (grid == NULL || row < 0 || col < 0 || row >= grid->numRow || col >= grid->numCol)
        return none;
    // A cell holds one of three things: -100 for not searched, -1 for no base, or the sector index
    // of the base found. The -100 test has to come before the sign test, since both marks are
    // negative.
    const double cell = GridMapGetClipped(grid, row, col);
    if (cell != AI_MAP_RANGE_UNSEARCHED) {
        if (cell < 0.0)
            return none;
        SectorPos_t at;
        SectorPosOfIndex((int16_t)cell, &at);
        return at;
    }
    const SectorPos_t target = {row, col};
    // The limit 1 matches the zones 0 and 1 that _AIMapComputeRange leaves open for a search.
    const SectorPos_t found = AIMapBaseSearch(AIMapGetRace(rangeMap), target, 1);
    // A failed search is stored too, as -1, so it is not repeated. Either answer stands until the
    // map is recomputed, even if the base changes hands meanwhile.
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
    // For empire 2 the bit is 4: a mask of 5 (empires 0 and 2) lets the value in, a mask of 3
    // (empires 0 and 1) keeps it out, and 0 is nobody's territory.
    if (sector != NULL && sector->territoryMask != 0 && !(sector->territoryMask & (1u << spread->empire)))
        return;
    const double share = GridMapLinearShare(dc, dr, AI_INFLUENCE_RADIUS, spread->value);
    // Taking the larger value rather than the sum means overlapping systems do not add up, and the
    // order of the province list makes no difference.
    if (share > GridMapGetClipped(grid, row, col))
        GridMapSetClipped(grid, share, row, col);
}

static void _AIMapComputeInfluence(AIMap_t *map)
{
    const int32_t empire = AIMapGetRace(map);
    // The visitor only ever raises a cell, so values from an earlier computation would survive
    // without this. For a race that is no empire the map stays all zero.
    GridMapFill(map->grid, 0.0);
    if (empire < 0 || empire >= MAX_EMPIRES || GEmpires[empire].provinceList == NULL)
        return;
    const int16_t home = GRaceHomeSystem[empire];
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(GEmpires[empire].provinceList); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        if (AISystemGet(*id) == NULL)
            continue;
        SectorPos_t at;
        SectorPosOfSystem(*id, &at);
        _AIInfluenceSpread_t spread = {empire, *id == home ? AI_INFLUENCE_HOME : AI_INFLUENCE_SYSTEM};
        // This call takes the column before the row, the reverse of GridMapSetClipped. The spread
        // lives on the stack and is valid only during the call.
        GridMapForShape(map->grid, at.col, at.row, AI_INFLUENCE_RADIUS, _AIInfluenceVisit, &spread);
    }
}

AIMap_t *AIMapCreateInfluence(int32_t empireId)
{
    return AIMapCreateKind(AI_MAP_INFLUENCE, NULL, empireId, _AIMapComputeInfluence);
}
