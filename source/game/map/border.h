// Territory borders: every empire spreads influence from its systems and
// its finished starbases over a grid map of the sector grid, and each sector
// is then claimed by the owner of the system or starbase in it, or by the
// empires whose influence there is above the threshold. The result goes into
// the sector records (territoryMask, claim, minorRaceId, passage), where
// movement, scanning, diplomacy and the galaxy map read it.
//
// Six grid maps, one double per sector: map e for empire e (0-4) and a
// sixth, shared one for every other race. The maps and the sector fields are
// derived state, recomputed by every borderCalculate.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/map/gridmap.h"
#include "source/universe/galaxy.h"

#define BORDER_GRID_MAPS 6
#define BORDER_THRESHOLD 10.0          // influence above it claims a sector
#define BORDER_SYSTEM_INFLUENCE 10.0   // to the 3 x 3 block around a system
#define BORDER_OWN_SECTOR 11.0         // the cell of a system or finished starbase
#define BORDER_FAR_INFLUENCE 1.0       // two sectors away along the row and column
#define BORDER_STARBASE_MAIN_ROLE 7    // the starbase role that spreads the full influence
#define BORDER_STARBASE_INFLUENCE 10.0
#define BORDER_OUTPOST_INFLUENCE 1.0   // a starbase of any other role
#define BORDER_OWNER_NONE 0xFFFF       // borderGetSectorOwner: nobody
#define BORDER_OWNER_CONTESTED 254     // borderGetSectorOwner: two or more empires

// Creates the six maps of the galaxy's sector grid, zero-filled (new game,
// load; maps from before are freed first), and frees them (game end; nothing
// when there are none).
void borderCreateGridMaps(void);
void borderFreeGridMaps(void);
// 1 while the maps exist.
int32_t borderGridMapsExist(void);
// The empire's map for ids 0-4, the sixth map for any other id; NULL while
// the maps do not exist.
GridMap_t *borderGetGridMap(int32_t race);

// The turn step "borderCalculate": borderClearClaims, the influence of every
// empire's systems (in id order) and finished starbases (in array order),
// then borderAssignClaims. Nothing without the maps or the sectors.
void borderCalculate(void);
// In every sector: each claim entry that names its own empire becomes -1,
// every passage entry 1, territoryMask 0 and minorRaceId -1; every map is
// filled with 0.
void borderClearClaims(void);
// A system's influence on the empire's map: 10.0 to the 3 x 3 block around
// the sector (clipped), the sector's own cell then 11.0, and 1.0 to each of
// the four cells two sectors away along the row and the column that lie
// inside the grid.
void borderSpreadSystemInfluence(int32_t empire, SectorPos_t position);
// Every sector in index order, by the first rule that applies: an inhabited
// system (an empire's: held by it and closed to the empires it refuses
// passage; a native race's: held by nobody, minorRaceId names the race), a
// finished starbase of an empire (as the empire's system), else every empire
// that has not claimed it and whose influence there is above the threshold.
void borderAssignClaims(void);

// The owner the galaxy map shows for a sector: the owner of its inhabited
// system (35 for a native race), else the owner of its starbase when the
// construction is past its cost, else the one empire that holds it by
// influence; BORDER_OWNER_NONE when nobody, BORDER_OWNER_CONTESTED for two
// or more.
int32_t borderGetSectorOwner(SectorPos_t position);
