// AI maps: a value per sector of the galaxy's grid that the AI reads when it
// chooses where to expand, where to put bases and whom to fear. Every map
// has a kind, an owner, a small kind-data record (one 32-bit word: the
// race), a compute function and a free function, and is recomputed lazily:
// created dirty and computed the first time its grid is read. An explicit
// recompute gives the state of the moment.
//
// Kinds built so far: the driver's per-empire range map (kind 11) and
// influence map (kind 5).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/map/gridmap.h"
#include "source/universe/galaxy.h"

struct AIAgent_t;

#define AI_MAP_RANGE 11
#define AI_MAP_INFLUENCE 5
#define AI_MAP_DENSITY 3

// A range-map cell not searched yet.
#define AI_MAP_RANGE_UNSEARCHED (-100.0)
#define AI_MAP_RANGE_FAR (-1.0)
#define AI_INFLUENCE_HOME 30.0
#define AI_INFLUENCE_SYSTEM 15.0
#define AI_INFLUENCE_RADIUS 3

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
// The density map of an agent's race (kind 3, aimapkinds.cpp). Its
// computation comes with the other kinds of map; until then every cell
// reads 0.
AIMap_t *AIMapCreateDensity(struct AIAgent_t *agent);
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
// The search behind it: a minor race answers its living home system's
// sector; the search of the empires' bases comes with the military
// evaluation and answers {-1,-1} until then.
SectorPos_t AIMapBaseSearch(int32_t raceId, SectorPos_t target, int32_t zoneLimit);
