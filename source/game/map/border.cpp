// Territory borders.
#include "source/game/map/border.h"

#include <cstddef>

#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/raceset.h"
#include "source/game/starbase.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

// Works out which empires hold each sector of the galaxy. Systems owned by empires and their
// complete starbases add influence to the owner's grid; a pass over the sectors then turns direct
// possession and the grids into claims, territory bits and passage flags in the sector records.
// borderCalculate runs these steps in order and does nothing until borderCreateGridMaps has made
// the grids. borderGetSectorOwner reads claims and grids together, so for open space its answer is
// as fresh as the last calculation.
static GridMap_t *_borderGridMap[BORDER_GRID_MAPS];

static int32_t _borderIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

void borderFreeGridMaps(void)
{
    for (int32_t i = 0; i < BORDER_GRID_MAPS; i++) {
        GridMapDestroy(_borderGridMap[i]);
        // borderGridMapsExist judges by these pointers, so a destroyed map must not stay in the
        // table.
        _borderGridMap[i] = NULL;
    }
}

void borderCreateGridMaps(void)
{
    borderFreeGridMaps();
    for (int32_t i = 0; i < BORDER_GRID_MAPS; i++) {
        _borderGridMap[i] = GridMapCreate(GalaxyGetNumRows(), GalaxyGetNumCols());
        if (!GASSERT(_borderGridMap[i] != NULL))
            return;
        GridMapFill(_borderGridMap[i], 0.0);
    }
}

int32_t borderGridMapsExist(void) { return _borderGridMap[0] != NULL; }

GridMap_t *borderGetGridMap(int32_t race)
{
    // Races that are not empires all share the last map.
    return _borderGridMap[_borderIsEmpire(race) ? race : BORDER_GRID_MAPS - 1];
}

void borderClearClaims(void)
{
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        Sector_t *sector = &GGalaxy.sectors[index];
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            // Only an empire's own mark is taken back. Any other value stays, and unless it is -1
            // it keeps borderAssignClaims from giving that empire the sector by influence.
            if (sector->claim[e] == e)
                sector->claim[e] = -1;
            sector->passage[e] = 1;
        }
        sector->territoryMask = 0;
        sector->minorRaceId = SECTOR_NONE;
    }
    for (int32_t i = 0; i < BORDER_GRID_MAPS; i++)
        if (_borderGridMap[i] != NULL)
            GridMapFill(_borderGridMap[i], 0.0);
}

// The influence around a system or starbase: the 3 x 3 block, then the
// sector's own cell.
static void _borderSpreadBlock(GridMap_t *map, SectorPos_t position, double value)
{
    GridMapAddDiamond(map, position.col, position.row, 1, value);
    // The source's own cell is set, not added to, replacing what the diamond and earlier sources
    // put there. The argument order changes between calls: the diamond takes column then row, the
    // others row then column.
    if (GridMapInside(map, position.row, position.col))
        GridMapSet(map, BORDER_OWN_SECTOR, position.row, position.col);
}

void borderSpreadSystemInfluence(int32_t empire, SectorPos_t position)
{
    GridMap_t *map = borderGetGridMap(empire);
    if (map == NULL)
        return;
    _borderSpreadBlock(map, position, BORDER_SYSTEM_INFLUENCE);
    // Two cells away in the four straight directions: a system at row 5, column 5 also reaches
    // (3,5), (7,5), (5,3) and (5,7). Starbases do not reach this far.
    static const int32_t far[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
    for (const auto &step : far) {
        const int32_t row = position.row + step[0];
        const int32_t col = position.col + step[1];
        if (GridMapInside(map, row, col))
            GridMapSet(map, GridMapGet(map, row, col) + BORDER_FAR_INFLUENCE, row, col);
    }
}

// The sector becomes the empire's and is closed to every other empire that
// the empire refuses passage.
static void _borderHoldFor(Sector_t *sector, int32_t empire)
{
    // Bits are added, so several empires can hold one sector: empires 0 and 2 give 1 | 4 = 5.
    sector->territoryMask = (uint8_t)(sector->territoryMask | (1u << empire));
    sector->claim[empire] = empire;
    for (int32_t j = 0; j < MAX_EMPIRES; j++)
        if (j != empire && GEmpires[empire].passage[j] == 0)
            sector->passage[j] = 0;
}

// The inhabited system of the sector, NULL when none.
static const SolarSystem_t *_borderInhabitedSystem(const Sector_t *sector)
{
    if (sector->systemId < 0 || sector->systemId >= GGalaxy.systemCount)
        return NULL;
    const SolarSystem_t *system = GalaxyGetSystem(sector->systemId);
    return system->inhabitants != SOLAR_INHABITANTS_NONE ? system : NULL;
}

// The sector's starbase when it has one: 1 and the record, else 0.
static const StarBase_t *_borderSectorStarbase(const Sector_t *sector)
{
    return sector->starBaseId != SECTOR_NONE ? ShipStarbaseGet(sector->starBaseId) : NULL;
}

void borderAssignClaims(void)
{
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        Sector_t *sector = &GGalaxy.sectors[index];
        const SolarSystem_t *system = _borderInhabitedSystem(sector);
        if (system != NULL) {
            if (_borderIsEmpire(system->owner)) {
                _borderHoldFor(sector, system->owner);
            } else {
                // A system of a minor race keeps the sector out of every empire's territory,
                // however strong the influence around it, because the loop moves on before the
                // grids are read.
                sector->territoryMask = 0;
                sector->minorRaceId = system->inhabitants;
            }
            continue;
        }
        const StarBase_t *starbase = _borderSectorStarbase(sector);
        if (starbase != NULL && ShipStarbaseIsComplete(starbase) && _borderIsEmpire(starbase->owner)) {
            _borderHoldFor(sector, starbase->owner);
            continue;
        }
        const SectorPos_t position = sector->sectorPos;
        for (int32_t j = 0; j < MAX_EMPIRES; j++) {
            // Claims other than -1 are left as they are; only open ones can be won by influence.
            if (sector->claim[j] != -1)
                continue;
            const GridMap_t *map = _borderGridMap[j];
            // Each empire is tested by itself, so one sector may go to several of them.
            if (GridMapInside(map, position.row, position.col) &&
                GridMapGet(map, position.row, position.col) > BORDER_THRESHOLD)
                _borderHoldFor(sector, j);
        }
    }
}

void borderCalculate(void)
{
    if (!borderGridMapsExist() || GGalaxy.sectors == NULL)
        return;
    // Must come before the spreading, as influence is added to what the grids hold and would
    // otherwise pile up with every calculation.
    borderClearClaims();
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        if (!_borderIsEmpire(system->owner))
            continue;
        SectorPos_t position;
        SectorPosOfSystem((int16_t)id, &position);
        borderSpreadSystemInfluence(system->owner, position);
    }
    const int32_t count = ShipStarbaseCount();
    for (int32_t i = 0; i < count; i++) {
        const StarBase_t *starbase = ShipStarbaseAt(i);
        // A starbase still being built spreads no influence.
        if (!ShipStarbaseIsComplete(starbase) || !_borderIsEmpire(starbase->owner))
            continue;
        _borderSpreadBlock(_borderGridMap[starbase->owner], starbase->sectorPos,
                           starbase->role == BORDER_STARBASE_MAIN_ROLE ? BORDER_STARBASE_INFLUENCE
                                                                       : BORDER_OUTPOST_INFLUENCE);
    }
    borderAssignClaims();
}

int32_t borderGetSectorOwner(SectorPos_t position)
{
    const Sector_t *sector = GalaxyGetSector(position);
    const SolarSystem_t *system = _borderInhabitedSystem(sector);
    if (system != NULL)
        return system->owner;
    const StarBase_t *starbase = _borderSectorStarbase(sector);
    if (starbase != NULL && starbase->built > starbase->cost)
        return starbase->owner;
    int32_t holder = BORDER_OWNER_NONE;
    int32_t holders = 0;
    for (int32_t j = 0; j < MAX_EMPIRES; j++) {
        const GridMap_t *map = _borderGridMap[j];
        // Both tests are needed: the claim shows the empire may hold the sector, the grid that its
        // influence here is above the threshold.
        if (sector->claim[j] == j && map != NULL && GridMapInside(map, position.row, position.col) &&
            GridMapGet(map, position.row, position.col) > BORDER_THRESHOLD) {
            holder = j;
            holders++;
        }
    }
    // With two or more such holders no single one is named; with none, BORDER_OWNER_NONE remains.
    return holders >= 2 ? BORDER_OWNER_CONTESTED : holder;
}
