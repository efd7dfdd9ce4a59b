// AI maps: a value per sector of the galaxy's grid that the AI reads when it
// chooses where to expand, where to put bases and whom to fear. Every map
// has a kind, an owner, a small kind-data record (one 32-bit word: the
// race), a compute function and a free function, and is recomputed lazily:
// created dirty and computed the first time its grid is read. An explicit
// recompute gives the state of the moment.
//
// The kinds: the driver's per-empire range map (kind 11) and influence map
// (kind 5) here; the agents' threat and expansion maps (kind 8), colony
// value and base sites (kind 6), raid (kind 10), density (kind 3) and
// neighbour sites (kind 7) in aimapkinds.cpp. Grids are made zeroed.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/map/gridmap.h"
#include "source/universe/galaxy.h"

struct AIAgent_t;
struct AIWeightTable_t;

#define AI_MAP_RANGE 11
#define AI_MAP_INFLUENCE 5
#define AI_MAP_THREAT 8
#define AI_MAP_EXPANSION 8
#define AI_MAP_COLONY_VALUE 6
#define AI_MAP_BASE_SITES 6
#define AI_MAP_RAID 10
#define AI_MAP_DENSITY 3
#define AI_MAP_NEIGHBOUR_SITES 7

// A range-map cell not searched yet.
#define AI_MAP_RANGE_UNSEARCHED (-100.0)
#define AI_MAP_RANGE_FAR (-1.0)
#define AI_INFLUENCE_HOME 30.0
#define AI_INFLUENCE_SYSTEM 15.0
#define AI_INFLUENCE_RADIUS 3
// The base search: its radius for a race without an agent, the factor of a
// starbase or shipyard and that of a hostile presence.
#define AI_MAP_BASE_RADIUS 5
#define AI_MAP_BASE_YARD_FACTOR 1.25
#define AI_MAP_BASE_HOSTILE_FACTOR 0.5

typedef struct AIMap_t AIMap_t;
typedef void (*AIMapFunc_t)(AIMap_t *map);

struct AIMap_t {
    int32_t kind;
    struct AIAgent_t *owner;  // NULL for the driver's maps
    int32_t *data;            // the kind data word
    AIMapFunc_t freeData;
    AIMapFunc_t compute;
    GridMap_t *grid;
    int32_t dirty;
};

AIMap_t *AIMapCreateRange(int32_t empireId);
AIMap_t *AIMapCreateInfluence(int32_t empireId);
// A map record of any kind: the kind data word, the owner, the computation;
// a new zeroed grid of the galaxy's size, dirty. NULL when memory runs out.
AIMap_t *AIMapCreateKind(int32_t kind, struct AIAgent_t *owner, int32_t word, AIMapFunc_t compute);

// The agents' maps (aimapkinds.cpp); the kind data word is the agent's race
// except for the raid map.
// Threat: where the agent's race reaches (short or medium range, territory
// free or its own), the worst of every other live empire it has met and
// does not trust: 30/20/10 for that empire's short/medium/long range there,
// + 10 less the distance to its staging position (at most 10, 10 without
// one), + 10 at war.
AIMap_t *AIMapCreateThreat(struct AIAgent_t *agent);
// Expansion: where the race reaches, off the stellar objects: the density
// rescaled from 0-40 to 0-4 with the rivals' pressure, more for its own
// systems (100, 110 with a shipyard) and free uninhabited ones (10).
AIMap_t *AIMapCreateExpansion(struct AIAgent_t *agent);
// Colony value: every uninhabited system's colony-site value for the agent
// with the "Default" row of its empire's table "<letter>colval.wtf", spread
// halving over radius 3. Without the table or the row the cells keep what
// they hold. The second form reads the given table (not owned; it must
// outlive the map).
AIMap_t *AIMapCreateColonyValue(struct AIAgent_t *agent);
AIMap_t *AIMapCreateColonyValueFrom(struct AIAgent_t *agent, const struct AIWeightTable_t *table);
// Base sites: the expansion map's values with the pressure starting at 1 and
// the race's own systems counted at any range.
AIMap_t *AIMapCreateBaseSites(struct AIAgent_t *agent);
// Raid on the empires of the 5-bit mask: a cell near their systems, in
// their territory and nobody else's, without a foreign starbase or a
// stellar object of kind 0: the population of the block's target systems
// weakened by their defence (a rating of 50 or more resets it to 0).
AIMap_t *AIMapCreateRaid(struct AIAgent_t *agent, uint32_t targetMask);
// Density: 10 spread linearly over radius 3 around every system the race
// does not own and every stellar object.
AIMap_t *AIMapCreateDensity(struct AIAgent_t *agent);
// Neighbour sites: 1.0 at the best cell next to each system of the race.
AIMap_t *AIMapCreateNeighbourSites(struct AIAgent_t *agent);
// The grid, computed first when dirty.
GridMap_t *AIMapGetGrid(AIMap_t *map);
void AIMapRecompute(AIMap_t *map);
// NULL is ignored.
void AIMapFree(AIMap_t *map);
// The kind data word (the race); -1 for NULL.
int32_t AIMapGetRace(const AIMap_t *map);

// The nearest base position of the range map's empire towards a sector,
// cached in the map's cell: {-1,-1} when none.
SectorPos_t AIMapGetNearestBasePos(AIMap_t *rangeMap, int32_t row, int32_t col);
// The search behind it: a minor race (5-35) answers its living home
// system's sector. Any other race searches the square of its range radius
// for the zone limit (0-2; 5 without an agent) around the target for the
// best of its friendly systems and starbases (or, with an agent, systems it
// can strike) within its zones up to the limit with a path to the target:
// score 1 / octile distance (0 counts as 1), x 1.25 with a starbase or
// shipyard, x 0.5 at a hostile presence; the first of equal scores.
SectorPos_t AIMapBaseSearch(int32_t raceId, SectorPos_t target, int32_t zoneLimit);
