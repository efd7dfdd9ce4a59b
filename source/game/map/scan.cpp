// Scan coverage.
#include "source/game/map/scan.h"

#include <cstddef>

#include "lib/containers/gheap.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/universe/sysquery.h"

// The reach of a kind-1 object by (row + turn + col) & 3.
static const int32_t _scanFlareReach[4] = {0, 1, 2, 1};

// What a kind-11 object takes away, by ring and step along its cone.
static const int32_t _scanCone[SCAN_CONE_RINGS][SCAN_CONE_STEPS] = {
    {-32, -16, -8, -4, -2},
    {0, -16, -8, -4, -2},
    {0, 0, -4, -2, 0},
    {0, 0, 0, -2, 0},
};

static int32_t _scanIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

static int32_t _scanInside(int32_t row, int32_t col)
{
    return row >= 0 && row < GalaxyGetNumRows() && col >= 0 && col < GalaxyGetNumCols();
}

// The falloff distance of a sector |drow|, |dcol| away: the longer offset
// plus half the shorter, worked out for any distance.
static int64_t _scanFalloffDistance(int64_t a, int64_t b) { return (a > b ? a : b) + (a < b ? a : b) / 2; }

// The index is used without a test, so callers clip to the grid or ask _scanInside first.
static Sector_t *_scanSector(int32_t row, int32_t col) { return &GGalaxy.sectors[SectorIndex(row, col)]; }

// Strengths add as 32-bit words that wrap, as the sector record keeps them.
static void _scanAdd(int32_t *strength, int64_t amount)
{
    *strength = (int32_t)((uint32_t)*strength + (uint32_t)amount);
}

static void _scanAddAll(Sector_t *sector, int64_t amount)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        _scanAdd(&sector->scanStrength[e], amount);
}

// A sector row or column from a map cell, rounding down so that a cell left
// of or above the map lies outside the grid.
static int32_t _scanSectorOfCell(int32_t cell)
{
    // Plain division would round cell -1 to sector 0, inside the grid. Here cells -1 to
    // -SECTOR_CELLS give sector -1 and the next one down gives -2. The 64-bit step lets even the
    // lowest 32-bit value be negated.
    return cell >= 0 ? cell / SECTOR_CELLS : (int32_t)-((-(int64_t)cell + SECTOR_CELLS - 1) / SECTOR_CELLS);
}

// Walks the clipped square and weighs each sector by its falloff distance. With range 2 and
// strength 5 the centre gets 15, a sector at offset (1,1) has distance 1 and gets 10, (2,1) has
// distance 2 and gets 5, and (2,2) has distance 3 and gets nothing.
void ScanApply(int32_t race, int32_t range, int32_t strength, int32_t row, int32_t col)
{
    // The race check also guards the index into scanStrength further down.
    if (GGalaxy.sectors == NULL || range < 0 || !(_scanIsEmpire(race) || race == SCAN_ALL_EMPIRES))
        return;
    // The bounds are 64-bit so that row or column plus or minus a large range cannot overflow. A
    // square wholly off the grid leaves a first bound above its last, and the loops do not run.
    const int64_t rows = GalaxyGetNumRows(), cols = GalaxyGetNumCols();
    const int64_t firstRow = (int64_t)row - range > 0 ? (int64_t)row - range : 0;
    const int64_t lastRow = (int64_t)row + range < rows - 1 ? (int64_t)row + range : rows - 1;
    const int64_t firstCol = (int64_t)col - range > 0 ? (int64_t)col - range : 0;
    const int64_t lastCol = (int64_t)col + range < cols - 1 ? (int64_t)col + range : cols - 1;
    for (int64_t r = firstRow; r <= lastRow; r++) {
        for (int64_t c = firstCol; c <= lastCol; c++) {
            const int64_t dr = r > row ? r - row : row - r;
            const int64_t dc = c > col ? c - col : col - c;
            const int64_t t = _scanFalloffDistance(dr, dc);
            if (t > range)
                continue;
            Sector_t *sector = _scanSector((int32_t)r, (int32_t)c);
            // The mark does not depend on the sign of the amount, so a source that lowers the
            // strengths sets its race bit as well.
            RaceSetAdd(&sector->scanned, race);
            const int64_t amount = (int64_t)strength * ((int64_t)range - t + 1);
            if (race == SCAN_ALL_EMPIRES)
                _scanAddAll(sector, amount);
            else
                _scanAdd(&sector->scanStrength[race], amount);
        }
    }
}

// The owner's source and the same for every empire allied with it, in
// empire order.
static void _scanApplyWithAllies(int32_t owner, int32_t range, int32_t strength, SectorPos_t at)
{
    // The owner is tested apart, so its own coverage does not rest on its relation entry towards
    // itself. The relation is read from the owner's side, and each ally goes through ScanApply
    // under its own number, which marks its own bit.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e == owner || GEmpires[owner].relation[e] == EMPIRE_RELATION_ALLIANCE)
            ScanApply(e, range, strength, at.row, at.col);
}

// Ships add up one by one: three ships of scanner range 1 in one task force give 3 x 5 x 2 = 30 in
// their sector and 15 in each sector around it.
static void _scanTaskForces(void)
{
    if (GTForceList == NULL)
        return;
    const int32_t count = GHeapGetSize(GTForceList);
    for (int32_t i = 0; i < count; i++) {
        const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetElement(GTForceList, i);
        if (!_scanIsEmpire(taskForce->owner))
            continue;
        // Keeps the walk within the ships array if the count is larger than the array.
        const int32_t ships =
            taskForce->shipCount < MAX_SHIPS_PER_TASKFORCE ? taskForce->shipCount : MAX_SHIPS_PER_TASKFORCE;
        for (int32_t k = 0; k < ships; k++) {
            const Ship_t *ship = taskForce->ships[k] >= 0 ? ShipGet(taskForce->ships[k]) : NULL;
            if (ship == NULL)
                continue;
            const int32_t range = ShipClassGetMaxValue(ship->classId);
            // Range 0 with strength 1 adds exactly 1 to the ship's own sector, so even a ship
            // without a scanner sees where it stands.
            if (range > 0)
                _scanApplyWithAllies(taskForce->owner, range, SCAN_STRENGTH_SHIP, taskForce->sectorPos);
            else
                _scanApplyWithAllies(taskForce->owner, 0, SCAN_STRENGTH_NO_SCANNER, taskForce->sectorPos);
        }
    }
}

static void _scanSystems(void)
{
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const int32_t owner = GalaxyGetSystem(id)->owner;
        if (!_scanIsEmpire(owner))
            continue;
        const int32_t range = SolarGetScannerRange((int16_t)id);
        SectorPos_t at;
        SectorPosOfSystem((int16_t)id, &at);
        // A range of 0 or below is raised to 0 because ScanApply ignores negative ranges; the
        // system then still covers its own sector with 15.
        ScanApply(owner, range > 0 ? range : 0, SCAN_STRENGTH_SYSTEM, at.row, at.col);
    }
}

static void _scanStarbases(void)
{
    const int32_t count = ShipStarbaseCount();
    for (int32_t i = 0; i < count; i++) {
        const StarBase_t *starbase = ShipStarbaseAt(i);
        // A starbase under construction adds nothing, whatever its scanRange says.
        if (_scanIsEmpire(starbase->owner) && ShipStarbaseIsComplete(starbase))
            _scanApplyWithAllies(starbase->owner, starbase->scanRange, SCAN_STRENGTH_STARBASE, starbase->sectorPos);
    }
}

// Every sector of the rectangle between the two sectors (in either order),
// clipped to the grid, loses the amount for all five empires.
static void _scanLowerRectangle(int32_t row0, int32_t col0, int32_t row1, int32_t col1, int32_t amount)
{
    const int32_t top = row0 < row1 ? row0 : row1;
    const int32_t bottom = row0 < row1 ? row1 : row0;
    const int32_t left = col0 < col1 ? col0 : col1;
    const int32_t right = col0 < col1 ? col1 : col0;
    // A rectangle wholly outside the grid ends with its first row or column above its last, so
    // nothing is lowered.
    const int32_t firstRow = top > 0 ? top : 0;
    const int32_t lastRow = bottom < GalaxyGetNumRows() - 1 ? bottom : GalaxyGetNumRows() - 1;
    const int32_t firstCol = left > 0 ? left : 0;
    const int32_t lastCol = right < GalaxyGetNumCols() - 1 ? right : GalaxyGetNumCols() - 1;
    for (int32_t r = firstRow; r <= lastRow; r++)
        for (int32_t c = firstCol; c <= lastCol; c++)
            _scanAddAll(_scanSector(r, c), amount);
}

// The cone of a kind-11 object: one of eight directions by the turn, ring
// e across and step i along it.
static void _scanLowerCone(int32_t row, int32_t col, int32_t turn)
{
    // The sum is unsigned, so a negative row or column still gives a direction from 0 to 7. Row 2,
    // column 3 and turn 4 make 9, which is direction 1; the next turn gives direction 2, so the
    // cone comes round every eight turns.
    const int32_t direction = (int32_t)(((uint32_t)turn + (uint32_t)col + (uint32_t)row) & 7u);
    for (int32_t e = 0; e < SCAN_CONE_RINGS; e++) {
        for (int32_t i = 0; i < SCAN_CONE_STEPS; i++) {
            int32_t dr = 0, dc = 0;
            // Step i runs along one of the four grid axes and ring e moves sideways from it, so
            // each axis serves two directions that differ only in the side. Direction 0 runs
            // towards higher columns and spreads to higher rows, direction 1 runs the same way and
            // spreads to lower rows. The table is zero where i is less than e, which gives the
            // wedge its shape.
            switch (direction) {
            case 0: dr = e;  dc = i;  break;
            case 1: dr = -e; dc = i;  break;
            case 2: dr = -i; dc = e;  break;
            case 3: dr = -i; dc = -e; break;
            case 4: dr = -e; dc = -i; break;
            case 5: dr = e;  dc = -i; break;
            case 6: dr = i;  dc = -e; break;
            default: dr = i; dc = e;  break;
            }
            // Each sector is tested by itself, so a cone at the map's edge keeps the part that
            // lies inside.
            if (_scanInside(row + dr, col + dc))
                _scanAddAll(_scanSector(row + dr, col + dc), _scanCone[e][i]);
        }
    }
}

static void _scanStellarObjects(void)
{
    const int32_t turn = GCurrentGame.turn;
    for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
        const StellarObject_t *object = GalaxyGetStellarObject(k);
        // The y coordinate gives the row and x the column, both in map cells. Either may lie off
        // the grid; the cases below clip or test it.
        const int32_t row = _scanSectorOfCell(object->y1);
        const int32_t col = _scanSectorOfCell(object->x1);
        switch (object->kind) {
        case STELLAR_KIND_SECTOR_CENTRE:
            // The strength is negative and falls off like any other: the object's sector loses 64
            // and all eight neighbours lose 32, the diagonal ones being at distance 1 too.
            ScanApply(SCAN_ALL_EMPIRES, 1, SCAN_STRENGTH_SECTOR_CENTRE, row, col);
            break;
        case STELLAR_KIND_FLARE: {
            // Row 1, turn 2 and column 3 make 6, index 2, so the reach is 2 and the sector itself
            // loses 48. Over four turns the reach goes through 0, 1, 2 and 1.
            const int32_t reach = _scanFlareReach[((uint32_t)row + (uint32_t)turn + (uint32_t)col) & 3u];
            ScanApply(SCAN_ALL_EMPIRES, reach, SCAN_STRENGTH_FLARE, row, col);
            break;
        }
        case STELLAR_KIND_SPREAD:
            _scanLowerRectangle(row, col, _scanSectorOfCell(object->y2), _scanSectorOfCell(object->x2),
                                SCAN_STRENGTH_SPREAD);
            break;
        case STELLAR_KIND_DARK:
            if (_scanInside(row, col))
                _scanAddAll(_scanSector(row, col), SCAN_STRENGTH_DARK);
            break;
        case STELLAR_KIND_PULSAR:
            _scanLowerCone(row, col, turn);
            break;
        default:
            break;
        }
    }
}

// A team game: in empire order, each empire and its allies all take the
// best strength among them, sector by sector.
static void _scanShareWithTeams(void)
{
    // The strengths are changed in place, so a later empire works with values an earlier one has
    // raised. If 0 is allied with 1 and 1 with 2, strengths 8, 3, 5 become 8, 8, 5 at empire 0 and
    // 8, 8, 8 at empire 1.
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        int32_t *strength = GGalaxy.sectors[index].scanStrength;
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            int32_t best = strength[e];
            for (int32_t k = 0; k < MAX_EMPIRES; k++)
                if (k != e && GEmpires[e].relation[k] == EMPIRE_RELATION_ALLIANCE && strength[k] > best)
                    best = strength[k];
            for (int32_t k = 0; k < MAX_EMPIRES; k++)
                if (k == e || GEmpires[e].relation[k] == EMPIRE_RELATION_ALLIANCE)
                    strength[k] = best;
        }
    }
}

void ScanCoverageTurnUpdate(void)
{
    if (GGalaxy.sectors == NULL)
        return;
    // The sources add to what is there, so without this clearing the sums would pile up from turn
    // to turn, as they do while the map is revealed. The test is for equality: another flag set
    // beside that one brings the clearing back.
    if (GCurrentGame.debugFlags != GAME_DEBUG_REVEAL_MAP)
        for (int32_t index = 0; index < GGalaxy.sectorCount; index++)
            for (int32_t e = 0; e < MAX_EMPIRES; e++)
                GGalaxy.sectors[index].scanStrength[e] = 0;
    _scanTaskForces();
    _scanSystems();
    _scanStarbases();
    _scanStellarObjects();
    // Sharing comes last because it takes the maximum of finished sums. The four passes before it
    // only add, so their order among themselves does not change the totals.
    if (GCurrentGame.victory == GAME_VICTORY_BUDDYKILL)
        _scanShareWithTeams();
}
