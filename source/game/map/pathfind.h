// Path finding: the range zones of every owner, the flood of the sector
// grid from a start sector within a task force's allowed zone, and the
// paths read back from the flood into the path store (pathlist.h).
//
// Ships travel only inside the range zones of their owner: short, medium
// and long range around its supplying systems (a powered shipyard) and its
// starbases, widened by propulsion technology and shared with allies. The
// turn rebuilds the zones of the five empires (PathFindGridMapTurnUpdate);
// every other owner's grid is made when it is asked for: a minor race uses
// the grid of the empire it is affiliated with or a member of, else the
// zones around its own home shipyard; monsters (35 and above) move
// everywhere at short range.
//
// Grid values: PATHFIND_CELL_SHORT, _MEDIUM, _LONG, _OUT (larger is better);
// a sector barred to an empire (its passage word 0) holds its value minus
// PATHFIND_BARRED. Zone numbers: 0 short, 1 medium, 2 long, -1 none.
//
// Floods, read-backs and masks walk the grid in fixed orders (the 3 x 3
// block row by row, the cheapest node first, ties by the node heap), so
// every machine finds the same paths. One working grid, one node heap and
// one cached object mask serve every query.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathlist.h"
#include "source/universe/galaxy.h"

struct TaskForce_t;

#define PATHFIND_CELL_SHORT (-2.0)
#define PATHFIND_CELL_MEDIUM (-3.0)
#define PATHFIND_CELL_LONG (-4.0)
#define PATHFIND_CELL_OUT (-5.0)
#define PATHFIND_CELL_MARKED (-1.0)   // PathFindSectorsInZone: visited
#define PATHFIND_BARRED 64.0

#define PATHFIND_ZONE_NONE (-1)
#define PATHFIND_ZONE_SHORT 0
#define PATHFIND_ZONE_MEDIUM 1
#define PATHFIND_ZONE_LONG 2

#define PATHFIND_RANGE_GRIDS 6        // empires 0-4, then every other owner
#define PATHFIND_LEVELS 11            // rows of the propulsion bonus table

// Object-mask bits (PathFindBuildObjectMask). The owner bits of task
// forces, starbases and systems are base + owner taken modulo 32, so an
// owner above 4 lands on the bits of an empire (35, no empire, on
// empire 3's).
#define PATHFIND_MASK_TERRITORY 0     // + empire: a sector held by the empire
#define PATHFIND_MASK_TASKFORCE 5     // + owner: a task force
#define PATHFIND_MASK_STARBASE 10     // + owner: a starbase
#define PATHFIND_MASK_SYSTEM 15       // + owner: a star system
#define PATHFIND_MASK_STELLAR 21      // a stellar object of kind 0 or 3
#define PATHFIND_MASK_BIT(base, owner) (1u << (((uint32_t)(base) + (uint32_t)(owner)) & 31u))

typedef struct PathFindRadii_t {
    int32_t shortRange;
    int32_t mediumRange;
    int32_t longRange;
} PathFindRadii_t;

// Creates the range and scratch grids (all PATHFIND_CELL_OUT), the working
// grid (the same) and the object mask (0) of the galaxy's sector grid, and
// the node heap (new game, load; grids from before are freed first); frees
// them (game end; nothing when there are none).
void PathFindInit(void);
void PathFindFree(void);
// 1 while the grids exist.
int32_t PathFindGridsExist(void);

// The turn step: the five empires' zones from their powered shipyards and
// their starbases (role 7, or role 6 complete), merged between allies and
// between empires at peace whose peace treaty is an affiliation, widened
// around the homes of shipbuilding minor races affiliated with them, then
// barred where the sector's passage is closed; the object-mask cache is
// cleared.
void PathFindGridMapTurnUpdate(void);

// Short, medium and long radius of an owner: its base radii plus the bonus
// of its propulsion level (research field 4); owners above 35 4, 5, 7.
void PathFindGetRangeRadii(int32_t owner, PathFindRadii_t *out);
// The same at a given level (the bonus row min(level, 10) counted from 0).
void PathFindRangeRadiiAtLevel(int32_t owner, int32_t level, PathFindRadii_t *out);
// The range grid of an owner: the empire's for 0-4; for another owner the
// sixth grid, made for it now; NULL when the owner has none (a minor race
// with neither a treaty empire nor a home shipyard) and for owners from 35
// on, whose grid is short range everywhere. For the computer players and
// the screens.
GridMap_t *PathFindGetRangeGrid(int32_t owner);

// The zone of a sector for the owner (0 short, 1 medium, 2 long, -1 none);
// a barred sector reports the zone beneath. The open form gives -1 for a
// barred sector.
int32_t PathFindGetRangeZone(int32_t owner, SectorPos_t position);
int32_t PathFindGetOpenRangeZone(int32_t owner, SectorPos_t position);
// 1 when the sector's zone (barred ones read through) lies within the task
// force's range class.
int32_t PathFindInTaskForceRange(const TaskForce_t *taskForce, SectorPos_t position);
// 1.5 x min(|drow|, |dcol|) + ||drow| - |dcol||.
double PathFindOctileDistance(SectorPos_t a, SectorPos_t b);

// Floods the working grid from the start: each sector within the range
// class (0 short, 1 medium, 2 long) that the object mask leaves open gets
// its cost (0 at the start, + 1 straight, + 1.5 diagonal). 1, or 0 when the
// owner has no grid or the start lies outside the grid. A flood asked again
// from the same start and class, over the same range grid and object mask
// (compared by content), is copied from the last floods kept.
int32_t PathFindFlood(SectorPos_t start, int32_t rangeClass, int32_t owner);
// The floods run since the program started: every path search is one (the
// benchmarks count the searches of a step by it).
uint64_t PathFindFloodCount(void);
int32_t PathFindFloodTaskForce(const TaskForce_t *taskForce);
// Reads the last flood back from the goal and stores the path for the
// owner: its id, 0 when the goal was not reached or is the start.
int32_t PathFindStoreLastPath(int32_t owner, SectorPos_t goal);
// Builds the object mask (mask, goal), floods and stores: the path id, 0
// when the goal cannot be reached.
int32_t PathFindFindPath(SectorPos_t start, SectorPos_t goal, int32_t rangeClass, int32_t owner, uint32_t mask);
// 1 when a path exists (it is stored and removed again).
int32_t PathFindPathExists(SectorPos_t start, SectorPos_t goal, int32_t rangeClass, int32_t owner, uint32_t mask);
// The same for a planned (working) task force: its sector, range class and
// owner.
int32_t PathFindWorkingPathExists(int32_t workingTaskForceId, SectorPos_t goal, uint32_t mask);
int32_t PathFindWorkingPathExistsUnmasked(int32_t workingTaskForceId, SectorPos_t goal);
// Stores the working task force's path (no mask): its id or 0.
int32_t PathFindWorkingPath(int32_t workingTaskForceId, SectorPos_t goal);
// The working grid of the last flood: costs 0 and up where it reached.
const GridMap_t *PathFindGetWorkGrid(void);

// The object mask: 0 in every sector but those holding something the mask
// asks for (bits above), except the exception's sector. Rebuilt only when
// the mask or the exception differ from the last build; a mask of 0 clears
// the grid and the cache.
void PathFindBuildObjectMask(uint32_t mask, SectorPos_t exception);
// The object-mask value of a sector (its bits).
uint32_t PathFindGetObjectMask(SectorPos_t position);

// Every sector reachable from the start through sectors of at least the
// zone value (PATHFIND_CELL_LONG to PATHFIND_CELL_SHORT), breadth first: a
// new list of SectorPos_t (Strategic pool) that the caller frees; NULL when
// none or for a zone value outside that span.
GdlList_t *PathFindSectorsInZone(int32_t owner, SectorPos_t start, int32_t zone);

// Turns to follow a stored path at a speed: ceil(sectors / speed); 0 when
// the path is missing.
int32_t PathFindTurnsForPath(int32_t pathId, int32_t owner, double speed);
// The same with the task force's path and speed; 0 without a path.
int32_t PathFindTurnsForTaskForce(const TaskForce_t *taskForce);
