// The AI's map kinds that the agents make for their own valuations: threat,
// expansion, colony value, base sites, raid, density and neighbour sites.
#include "source/ai/aimap.h"

#include "platform/os/osassert.h"
#include "source/ai/aiagent.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aieconeval.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/ai/aiweight.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/mileval.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/universe/sysquery.h"

// Threat: the weight of the rival's zone, the reach of its staging position.
#define _AI_THREAT_SHORT 30.0
#define _AI_THREAT_MEDIUM 20.0
#define _AI_THREAT_LONG 10.0
// The closeness bonus is this reach minus the distance to the rival's staging position: 10 points
// on the position itself, 3 at seven sectors, none from ten sectors outward.
#define _AI_THREAT_STAGING_REACH 10
#define _AI_THREAT_WAR 10.0
// Expansion and base sites.
#define _AI_EXPAND_DENSITY_CAP 40.0
#define _AI_EXPAND_DENSITY_SCALE 4.0
// An owned system with a shipyard ranks ten points above one without, before pressure and density
// are added.
#define _AI_EXPAND_OWN_YARD 110.0
#define _AI_EXPAND_OWN 100.0
#define _AI_EXPAND_FREE 10.0
#define _AI_PRESSURE_SHORT 15.0
#define _AI_PRESSURE_MEDIUM 10.0
#define _AI_PRESSURE_LONG 5.0
// The two factors below multiply the whole running pressure, not just the share of the rival they
// belong to.
#define _AI_PRESSURE_WAR 3.0
#define _AI_PRESSURE_COLDWAR 2.0
// Colony value, density.
#define _AI_COLONY_RADIUS 3
#define _AI_DENSITY_VALUE 10.0
#define _AI_DENSITY_RADIUS 3
// A stellar object's sector: its map cell over this.
#define _AI_STELLAR_CELLS 5
// Raid.
#define _AI_RAID_DEFENCE_LIMIT 50
// Each rating point takes two hundredths off the value: a rating of 25 halves it, and 49, the last
// below the limit, leaves 0.02 of it.
#define _AI_RAID_DEFENCE_FACTOR (2.0 * 0.01)
// Neighbour sites.
#define _AI_NEIGHBOUR_OWN 3.0
// A sector touching a single owned system counts 2, which is also the score a candidate has to
// beat.
#define _AI_NEIGHBOUR_NEXT 2.0
#define _AI_NEIGHBOUR_MARK 1.0
// The stellar-object kind that no raid and no neighbour site touches.
#define _AI_STELLAR_KIND_BARRED 0
// Keeps only the empire bits of a territory or target mask, so bits above MAX_EMPIRES cannot
// decide a test.
#define _AI_EMPIRE_MASK ((1u << MAX_EMPIRES) - 1u)

static int32_t _AIMapsIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

// A race that is no empire gives 0, so a negative id is never used as a shift and the mask matches
// no territory.
static uint32_t _AIMapsRaceBit(int32_t race) { return _AIMapsIsEmpire(race) ? 1u << race : 0u; }

// An empire the race has met that is still in the game.
static int32_t _AIMapsMetLive(int32_t race, int32_t empire)
{
    return empire != race && AlienGetLive(empire) != NULL && AIDipEvalHasMet(race, empire);
}

static int32_t _AIMapsAtWar(int32_t race, int32_t empire)
{
    // The relation is read from the race's own entry. The race is checked before it indexes
    // GEmpires, while the callers keep the other empire inside 0 to MAX_EMPIRES - 1.
    return _AIMapsIsEmpire(race) && GEmpires[race].relation[empire] == EMPIRE_RELATION_WAR;
}

// Where the race has short or medium range.
static int32_t _AIMapsNear(int32_t race, SectorPos_t at)
{
    const int32_t zone = PathFindGetRangeZone(race, at);
    return zone == PATHFIND_ZONE_SHORT || zone == PATHFIND_ZONE_MEDIUM;
}

static int32_t _AIMapsBarredStellar(const Sector_t *sector)
{
    // A negative index means that the sector holds no stellar object. Such a sector, or one whose
    // object cannot be found, is not barred.
    const StellarObject_t *object = sector->stellarIndex >= 0 ? GalaxyGetStellarObject(sector->stellarIndex) : NULL;
    return object != NULL && object->kind == _AI_STELLAR_KIND_BARRED;
}

// The sector, NULL outside the galaxy.
static const Sector_t *_AIMapsSector(SectorPos_t at)
{
    // The raid and neighbour walks step one sector past the edge of the galaxy on purpose and rely
    // on this test to turn those cells into NULL.
    if (GGalaxy.sectors == NULL || at.row < 0 || at.col < 0 || at.row >= GalaxyGetNumRows() ||
        at.col >= GalaxyGetNumCols())
        return NULL;
    return GalaxyGetSector(at);
}

// The systems the maps walk: those a filter keeps for the race.
typedef int32_t (*_AIMapsSystemFilter_t)(const SolarSystem_t *system, int32_t race);

static int32_t _AIMapsOwnedBy(const SolarSystem_t *system, int32_t race) { return system->owner == race; }
static int32_t _AIMapsNotOwnedBy(const SolarSystem_t *system, int32_t race) { return system->owner != race; }
static int32_t _AIMapsUninhabited(const SolarSystem_t *system, int32_t race)
{
    (void)race;
    return system->inhabitants == SOLAR_INHABITANTS_NONE;
}

// 1 with the system's sector in at when system s passes the filter.
static int32_t _AIMapsSystemAt(int32_t s, _AIMapsSystemFilter_t filter, int32_t race, SectorPos_t *at)
{
    // When the result is 0 the position is left untouched, so a caller may read it only after a 1.
    const SolarSystem_t *system = GalaxyGetSystem((int16_t)s);
    if (system == NULL || !filter(system, race))
        return 0;
    SectorPosOfSystem((int16_t)s, at);
    return 1;
}

// Stores the agent's race as the word that AIMapGetRace hands back to the compute function. The
// raid map does not come through here because it keeps a target mask in that word.
static AIMap_t *_AIMapsCreate(int32_t kind, AIAgent_t *agent, AIMapFunc_t compute)
{
    if (!GASSERT(agent != NULL))
        return NULL;
    return AIMapCreateKind(kind, agent, (int32_t)agent->raceId, compute);
}

// ---------------------------------------------------------------------------
// Threat

static double _AIThreatOf(int32_t race, int32_t empire, SectorPos_t at)
{
    // Zone, closeness and war add up: in the medium zone, three sectors from the staging position
    // and at war, the threat is 20 + 7 + 10 = 37. Outside the rival's range it is 0, even in war.
    const int32_t zone = PathFindGetRangeZone(empire, at);
    if (zone == PATHFIND_ZONE_NONE)
        return 0.0;
    double value = zone == PATHFIND_ZONE_SHORT    ? _AI_THREAT_SHORT
                   : zone == PATHFIND_ZONE_MEDIUM ? _AI_THREAT_MEDIUM
                                                  : _AI_THREAT_LONG;
    const SectorPos_t staging = AIMilEvalStagingPos(empire, at);
    // Starting at the full reach gives no bonus when the rival has no staging position, and the
    // cap below keeps the bonus from going negative for a distant one.
    int32_t distance = _AI_THREAT_STAGING_REACH;
    if (staging.row >= 0) {
        const int32_t d = SolarSectorDistance(at.row, at.col, staging.row, staging.col);
        distance = d < distance ? d : distance;
    }
    value += (double)(_AI_THREAT_STAGING_REACH - distance);
    if (_AIMapsAtWar(race, empire))
        value += _AI_THREAT_WAR;
    return value;
}

// The rivals are gathered once, since they are the same for every cell, and each cell then takes
// the strongest single threat. Cells that fail a test keep the 0 of the fill.
static void _AIMapComputeThreat(AIMap_t *map)
{
    AIAgent_t *agent = map->owner;
    const int32_t race = AIMapGetRace(map);
    GridMap_t *grid = map->grid;
    GridMapFill(grid, 0.0);
    int32_t rivals[MAX_EMPIRES];
    int32_t rivalCount = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_AIMapsMetLive(race, e) && !AIDipEvalIsTrustedPartner(agent, e))
            rivals[rivalCount++] = e;
    if (rivalCount == 0)
        return;
    for (int32_t row = 0; row < grid->numRow; row++)
        for (int32_t col = 0; col < grid->numCol; col++) {
            const SectorPos_t at = {row, col};
            const Sector_t *sector = _AIMapsSector(at);
            if (sector == NULL || !_AIMapsNear(race, at))
                continue;
            // Skips a sector that only others claim. Unclaimed space counts, and so does a sector
            // the race shares with someone else.
            if (sector->territoryMask != 0 && !(sector->territoryMask & _AIMapsRaceBit(race)))
                continue;
            // The threats are not summed: rivals worth 25 and 37 give the cell 37.
            double best = 0.0;
            for (int32_t i = 0; i < rivalCount; i++) {
                const double value = _AIThreatOf(race, rivals[i], at);
                if (value > best)
                    best = value;
            }
            GridMapSet(grid, best, row, col);
        }
}

AIMap_t *AIMapCreateThreat(AIAgent_t *agent) { return _AIMapsCreate(AI_MAP_THREAT, agent, _AIMapComputeThreat); }

// ---------------------------------------------------------------------------
// Expansion and base sites

// The rivals' pressure on a cell, from the start value.
static double _AIMapsRivalPressure(AIAgent_t *agent, int32_t race, SectorPos_t at, double start)
{
    // These are the race's own radii, not the rival's: a rival system presses on the cell when it
    // lies closer than the medium range of the race that makes the map.
    PathFindRadii_t radii;
    PathFindGetRangeRadii(race, &radii);
    // Each rival adds first and multiplies afterwards, so the order of the empires matters. From
    // 1, a war enemy in its short zone with two near systems gives (1 + 15 + 2) * 3 = 54; a
    // cold-war rival in its long zone after it gives (54 + 5) * 2 = 118. The other way round the
    // result is 87.
    double pressure = start;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // Rivals without a relation record are passed over entirely, which also lets the stance be
        // read below without another check.
        const AIRelation_t *relation = AIAgentGetRelation(agent, e);
        if (relation == NULL || !_AIMapsMetLive(race, e))
            continue;
        const int32_t zone = PathFindGetRangeZone(e, at);
        if (zone == PATHFIND_ZONE_SHORT)
            pressure += _AI_PRESSURE_SHORT;
        else if (zone == PATHFIND_ZONE_MEDIUM)
            pressure += _AI_PRESSURE_MEDIUM;
        else if (zone == PATHFIND_ZONE_LONG)
            pressure += _AI_PRESSURE_LONG;
        const GdlList_t *provinces = GEmpires[e].provinceList;
        if (provinces != NULL)
            for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
                 id = (const int16_t *)GdlListGetNext(id)) {
                SectorPos_t pos;
                SectorPosOfSystem(*id, &pos);
                if (SolarSectorDistance(at.row, at.col, pos.row, pos.col) < radii.mediumRange)
                    pressure += 1.0;
            }
        // War takes precedence, so a rival never applies both factors.
        if (_AIMapsAtWar(race, e))
            pressure *= _AI_PRESSURE_WAR;
        else if (relation->stance == AI_STANCE_COLDWAR)
            pressure *= _AI_PRESSURE_COLDWAR;
    }
    return pressure;
}

// The two maps' differences: the pressure's start where the race holds no
// system, and whether its own systems count at any range.
typedef struct _AISiteRules_t {
    // The factors multiply this start too: with 1, a war enemy that has neither range nor systems
    // near the cell still yields 3, while with 0 it yields nothing.
    double freeStart;
    int32_t ownAnyRange;
} _AISiteRules_t;

// Scores each sector by who holds it, using a density map made for this one pass and freed at the
// end. Sectors held by others, inhabited systems without an owner and cells out of range stay at
// 0.
static void _AIMapComputeSites(AIMap_t *map, const _AISiteRules_t *rules)
{
    AIAgent_t *agent = map->owner;
    const int32_t race = AIMapGetRace(map);
    AIMap_t *densityMap = AIMapCreateDensity(agent);
    const GridMap_t *density = AIMapGetGrid(densityMap);
    GridMap_t *grid = map->grid;
    GridMapFill(grid, 0.0);
    // Without a density grid the loop does not run, and the map stays at the zeros of the fill.
    for (int32_t row = 0; row < grid->numRow && density != NULL; row++)
        for (int32_t col = 0; col < grid->numCol; col++) {
            const SectorPos_t at = {row, col};
            const Sector_t *sector = _AIMapsSector(at);
            // A sector with a stellar object is no site and keeps its 0.
            if (sector == NULL || sector->stellarIndex >= 0)
                continue;
            const int32_t near = _AIMapsNear(race, at);
            double crowd = GridMapGet(density, row, col);
            // Caps the crowding at the top of the scale that the rescaling below is given; a
            // density of 55 counts as 40.
            crowd = crowd < _AI_EXPAND_DENSITY_CAP ? crowd : _AI_EXPAND_DENSITY_CAP;
            const double d = AIEconEvalRescale(crowd, _AI_EXPAND_DENSITY_CAP, _AI_EXPAND_DENSITY_SCALE);
            const SolarSystem_t *system = sector->systemId >= 0 ? GalaxyGetSystem(sector->systemId) : NULL;
            double value = 0.0;
            if (system == NULL) {
                if (near)
                    value = _AIMapsRivalPressure(agent, race, at, rules->freeStart) + d;
            } else if (system->owner == race) {
                // An owned system starts its pressure at 1 under both rule sets; the rules only
                // decide whether it must also lie in short or medium range.
                if (near || rules->ownAnyRange)
                    value = d + _AIMapsRivalPressure(agent, race, at, 1.0) +
                            (SolarHasShipyard(sector->systemId) ? _AI_EXPAND_OWN_YARD : _AI_EXPAND_OWN);
            } else if (system->owner == SOLAR_OWNER_NONE && system->inhabitants == SOLAR_INHABITANTS_NONE) {
                if (near)
                    value = _AIMapsRivalPressure(agent, race, at, rules->freeStart) + d + _AI_EXPAND_FREE;
            }
            GridMapSet(grid, value, row, col);
        }
    AIMapFree(densityMap);
}

static void _AIMapComputeExpansion(AIMap_t *map)
{
    // Empty space starts without pressure, and owned systems count only in short or medium range.
    const _AISiteRules_t rules = {0.0, 0};
    _AIMapComputeSites(map, &rules);
}

static void _AIMapComputeBaseSites(AIMap_t *map)
{
    // A start of 1 lets war and cold war raise even a cell no rival is near, and owned systems
    // count however far out they lie.
    const _AISiteRules_t rules = {1.0, 1};
    _AIMapComputeSites(map, &rules);
}

AIMap_t *AIMapCreateExpansion(AIAgent_t *agent)
{
    return _AIMapsCreate(AI_MAP_EXPANSION, agent, _AIMapComputeExpansion);
}

AIMap_t *AIMapCreateBaseSites(AIAgent_t *agent)
{
    return _AIMapsCreate(AI_MAP_BASE_SITES, agent, _AIMapComputeBaseSites);
}

// ---------------------------------------------------------------------------
// Colony value

// The kind data of a colony-value map: the word first, then the table it
// reads (NULL: the one the owner's empire kind data holds).
typedef struct _AIColonyData_t {
    int32_t race;
    int32_t spare;
    // The table is borrowed, not copied: it must live until the map has been computed, because the
    // compute function reads it through this pointer.
    const AIWeightTable_t *table;
} _AIColonyData_t;

static void _AIColonySpread(AIMap_t *map, const AIWeightTable_t *table)
{
    // Fetched once and used for every system. It belongs to this function and is freed after the
    // loop; without it the grid is left as it was.
    AIWeightRow_t *row = AIWeightTableGetRow(table, AI_WEIGHT_COLVAL_ROW);
    if (row == NULL)
        return;
    GridMapFill(map->grid, 0.0);
    SectorPos_t at;
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++) {
        if (!_AIMapsSystemAt(s, _AIMapsUninhabited, AIMapGetRace(map), &at))
            continue;
        // The spread takes the column before the row, the reverse of GridMapSet and GridMapGet.
        GridMapSpreadHalving(map->grid, at.col, at.row, _AI_COLONY_RADIUS,
                             AIColonySiteValue(map->owner, (int16_t)s, row));
    }
    AIWeightRowFree(row);
}

static void _AIMapComputeColonyValue(AIMap_t *map)
{
    const _AIColonyData_t *data = (const _AIColonyData_t *)map->data;
    if (data == NULL)
        return;
    // The fallback is looked up when the map is computed, not when it is created, so it is the
    // table the empire holds at that moment.
    const AIWeightTable_t *table = data->table != NULL ? data->table : AIEmpireGetWeightTable(map->owner);
    if (table == NULL)
        return;
    _AIColonySpread(map, table);
}

AIMap_t *AIMapCreateColonyValueFrom(AIAgent_t *agent, const AIWeightTable_t *table)
{
    AIMap_t *map = _AIMapsCreate(AI_MAP_COLONY_VALUE, agent, _AIMapComputeColonyValue);
    if (map == NULL)
        return NULL;
    _AIColonyData_t *data = (_AIColonyData_t *)MemoryAllocAI(sizeof(_AIColonyData_t));
    // Gives the map back rather than returning one without its colony data.
    if (!GASSERT(data != NULL)) {
        AIMapFree(map);
        return NULL;
    }
    // The race is read while the map still has its old data block, which is freed a few lines
    // below.
    data->race = AIMapGetRace(map);
    data->spare = 0;
    data->table = table;
    if (map->data != NULL)
        MemoryFree(map->data);
    // The map takes over the block. The race is its first member, so code that reads the data as
    // plain words finds the race in word 0.
    map->data = (int32_t *)data;
    return map;
}

AIMap_t *AIMapCreateColonyValue(AIAgent_t *agent) { return AIMapCreateColonyValueFrom(agent, NULL); }

// ---------------------------------------------------------------------------
// Density

static void _AIMapComputeDensity(AIMap_t *map)
{
    const int32_t race = AIMapGetRace(map);
    GridMap_t *grid = map->grid;
    GridMapFill(grid, 0.0);
    SectorPos_t at;
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++) {
        // Free systems crowd a sector as much as those of other races, and the race's own systems
        // add nothing.
        if (!_AIMapsSystemAt(s, _AIMapsNotOwnedBy, race, &at))
            continue;
        GridMapSpreadLinear(grid, at.col, at.row, _AI_DENSITY_RADIUS, _AI_DENSITY_VALUE);
    }
    for (int32_t i = 0; i < (int32_t)GGalaxy.stellarCount; i++) {
        const StellarObject_t *object = GalaxyGetStellarObject(i);
        if (object == NULL)
            continue;
        // Turns map cells into sectors by whole division, x into the column and y into the row: x1
        // = 12 falls in column 2.
        GridMapSpreadLinear(grid, object->x1 / _AI_STELLAR_CELLS, object->y1 / _AI_STELLAR_CELLS, _AI_DENSITY_RADIUS,
                            _AI_DENSITY_VALUE);
    }
}

AIMap_t *AIMapCreateDensity(AIAgent_t *agent) { return _AIMapsCreate(AI_MAP_DENSITY, agent, _AIMapComputeDensity); }

// ---------------------------------------------------------------------------
// Raid

// The block's target systems, row then column: their population weakened by
// their defence; a rating at the limit resets the running value.
static double _AIRaidBlockValue(uint32_t targets, int32_t row, int32_t col)
{
    // The order of the walk shapes the result, because each defence weakens all that was gathered
    // before it. Population 100 at rating 10 gives 80; population 50 at rating 25 after it gives
    // (80 + 50) * 0.5 = 65. Systems after a reset still add theirs.
    double value = 0.0;
    for (int32_t r = row - 1; r <= row + 1; r++)
        for (int32_t c = col - 1; c <= col + 1; c++) {
            const SectorPos_t at = {r, c};
            const Sector_t *sector = _AIMapsSector(at);
            if (sector == NULL || sector->systemId < 0)
                continue;
            const SolarSystem_t *system = GalaxyGetSystem(sector->systemId);
            // The owner is checked before the shift, so an unowned system is passed over and never
            // becomes a bad shift count.
            if (system == NULL || !_AIMapsIsEmpire(system->owner) || !(targets & (1u << system->owner)))
                continue;
            const int32_t rating = MilitarySystemDefence(sector->systemId);
            if (rating >= _AI_RAID_DEFENCE_LIMIT)
                value = 0.0;
            else
                value = (value + (double)system->population) * (1.0 - (double)rating * _AI_RAID_DEFENCE_FACTOR);
        }
    return value;
}

static void _AIMapComputeRaid(AIMap_t *map)
{
    // In a raid map the race word holds the set of target empires, so the raiding race has to come
    // from the owner agent.
    const uint32_t targets = (uint32_t)AIMapGetRace(map) & _AI_EMPIRE_MASK;
    const int32_t race = map->owner != NULL ? (int32_t)map->owner->raceId : -1;
    const uint32_t allowed = targets | _AIMapsRaceBit(race);
    GridMap_t *grid = map->grid;
    for (int32_t row = 0; row < grid->numRow; row++)
        for (int32_t col = 0; col < grid->numCol; col++) {
            const SectorPos_t at = {row, col};
            const Sector_t *sector = _AIMapsSector(at);
            double value = 0.0;
            // At least one target must claim the sector, and no empire other than the targets and
            // the raider may claim it as well. Unclaimed space is therefore never a raid site.
            if (sector != NULL && !_AIMapsBarredStellar(sector) && (sector->territoryMask & targets) &&
                !(sector->territoryMask & _AI_EMPIRE_MASK & ~allowed)) {
                // Somebody else's starbase rules the sector out, even when it belongs to a target;
                // the raider's own does not.
                const StarBase_t *base = sector->starBaseId >= 0 ? ShipStarbaseGet(sector->starBaseId) : NULL;
                if (base == NULL || (int32_t)base->owner == race)
                    value = _AIRaidBlockValue(targets, row, col);
            }
            // Every cell is written, including the zeros, so this map needs no fill beforehand.
            GridMapSet(grid, value, row, col);
        }
}

AIMap_t *AIMapCreateRaid(AIAgent_t *agent, uint32_t targetMask)
{
    if (!GASSERT(agent != NULL))
        return NULL;
    return AIMapCreateKind(AI_MAP_RAID, agent, (int32_t)(targetMask & _AI_EMPIRE_MASK), _AIMapComputeRaid);
}

// ---------------------------------------------------------------------------
// Neighbour sites

static void _AIMapComputeNeighbourSites(AIMap_t *map)
{
    const int32_t race = AIMapGetRace(map);
    GridMap_t *grid = map->grid;
    GridMapFill(grid, 0.0);
    // The choice needs complete counts, so one pass over the owned systems fills this grid and a
    // second pass reads it.
    GridMap_t *count = GridMapCreate(grid->numRow, grid->numCol);
    if (!GASSERT(count != NULL))
        return;
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++) {
        SectorPos_t at;
        if (!_AIMapsSystemAt(s, _AIMapsOwnedBy, race, &at))
            continue;
        // With owned systems two columns apart in a row, the sector between them gets 2 + 2 = 4
        // and beats the 3 of either system's own sector.
        for (int32_t r = at.row - 1; r <= at.row + 1; r++)
            for (int32_t c = at.col - 1; c <= at.col + 1; c++)
                if (GridMapInside(count, r, c))
                    GridMapSet(count,
                               GridMapGet(count, r, c) +
                                   (r == at.row && c == at.col ? _AI_NEIGHBOUR_OWN : _AI_NEIGHBOUR_NEXT),
                               r, c);
    }
    // Territory that a war enemy also claims remains open as a site; a claim by any other empire
    // closes it.
    uint32_t atWar = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_AIMapsAtWar(race, e))
            atWar |= 1u << e;
    const uint32_t own = _AIMapsRaceBit(race);
    for (int32_t s = 0; s < (int32_t)GGalaxy.systemCount; s++) {
        SectorPos_t at;
        if (!_AIMapsSystemAt(s, _AIMapsOwnedBy, race, &at))
            continue;
        // The score must be above 2, so touching one owned system is not enough. A lone system can
        // still pick its own sector, which has 3.
        double best = _AI_NEIGHBOUR_NEXT;
        SectorPos_t chosen = {-1, -1};
        for (int32_t r = at.row - 1; r <= at.row + 1; r++)
            for (int32_t c = at.col - 1; c <= at.col + 1; c++) {
                const SectorPos_t cell = {r, c};
                const Sector_t *sector = _AIMapsSector(cell);
                if (sector == NULL || !GridMapInside(count, r, c) || !(sector->territoryMask & own) ||
                    (sector->territoryMask & _AI_EMPIRE_MASK & ~(own | atWar)) || _AIMapsBarredStellar(sector))
                    continue;
                // Only a higher count replaces the choice, so between equals the first in row and
                // column order stays.
                if (GridMapGet(count, r, c) > best) {
                    best = GridMapGet(count, r, c);
                    chosen = cell;
                }
            }
        // Sets the mark instead of adding it: two systems that choose the same sector still leave
        // 1 there.
        if (chosen.row >= 0)
            GridMapSet(grid, _AI_NEIGHBOUR_MARK, chosen.row, chosen.col);
    }
    GridMapDestroy(count);
}

AIMap_t *AIMapCreateNeighbourSites(AIAgent_t *agent)
{
    return _AIMapsCreate(AI_MAP_NEIGHBOUR_SITES, agent, _AIMapComputeNeighbourSites);
}
