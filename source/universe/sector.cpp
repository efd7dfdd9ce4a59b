// The sector grid: creation, filling, queries, task-force lists and the
// spreading of a sector's objects during generation.
#include "source/universe/sector.h"

#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/system/memory.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"

// The last number of an entry is its offset in the file image, not in the struct: the two list
// pointers take one 4-byte word each there, at 56 and 60, whatever a pointer's size in memory. The
// last field, passage, starts at 84 and its five 4-byte values end at 104, which is
// SECTOR_FILE_SIZE. A new or resized field therefore changes the saved layout.
static const FieldDesc_t _sectorFields[] = {
    FT_RECORD(Sector_t, sectorPos, 0, GSectorPosTable),
    FT_INT(Sector_t, starBaseId, 8),
    FT_INT(Sector_t, stellarIndex, 10),
    FT_INT(Sector_t, systemId, 12),
    FT_INT(Sector_t, territoryMask, 14),
    FT_INT(Sector_t, pad15, 15),
    FT_INTS(Sector_t, claim, 16),
    FT_INT(Sector_t, minorRaceId, 36),
    FT_BYTES(Sector_t, explored, 40),
    FT_BYTES(Sector_t, scanned, 48),
    FT_POINTER("taskForces", 56, 0),
    FT_POINTER("workingTaskForces", 60, 0),
    FT_INTS(Sector_t, scanStrength, 64),
    FT_INTS(Sector_t, passage, 84),
};
const FieldTable_t GSectorTable = FT_TABLE(Sector_t, "Sector_t", SECTOR_FILE_SIZE, _sectorFields);

int32_t SectorTablesCreate(void)
{
    // Must run before sectorCount changes below, because the old count bounds the walk over the
    // old grid's lists.
    SectorTablesFree();
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    int32_t count = rows * cols;
    GGalaxy.sectors = (Sector_t *)MemoryAllocStrategicZeroed(sizeof(Sector_t) * (size_t)count);
    if (!GASSERT(GGalaxy.sectors != NULL))
        return 0;
    // Set before the fill, which takes its record count from here and not from rows and columns.
    GGalaxy.sectorCount = (uint16_t)count;
    SectorTablesFill();
    return GGalaxy.stellarCount;
}

// The sector index of a map cell, -1 outside the grid.
static int32_t _sectorIndexOfCell(int32_t x, int32_t y)
{
    // Tested before dividing, since division truncates towards zero: x = -3 would give column 0
    // and pass as a cell of the grid. With 10 columns, cell x = 7, y = 12 is column 1, row 2,
    // index 21.
    if (x < 0 || y < 0)
        return -1;
    int32_t row = y / SECTOR_CELLS;
    int32_t col = x / SECTOR_CELLS;
    if (row >= GalaxyGetNumRows() || col >= GalaxyGetNumCols())
        return -1;
    return row * GalaxyGetNumCols() + col;
}

void SectorTablesFill(void)
{
    int32_t totalNumRows = GalaxyGetNumRows();
    int32_t totalNumCols = GalaxyGetNumCols();
    // Rounded up, so a partly filled last row counts as whole: 23 records in 10 columns span (23 +
    // 9) / 10 = 3 rows. The assertion below then checks that the array's rows fit the galaxy's
    // size.
    int32_t count = GGalaxy.sectorCount;
    // Rows the array spans, by full columns.
    int32_t i = (count + totalNumCols - 1) / totalNumCols;
    int32_t j = totalNumCols;
    if (!GASSERT((i*j)<=(totalNumCols*totalNumRows)))
        return;
    for (int32_t index = 0; index < count; index++) {
        Sector_t *sector = &GGalaxy.sectors[index];
        // This also sets both task-force list pointers to NULL without destroying the lists, so
        // the records must not own any at this point; SectorTablesCreate meets this with a fresh
        // array. The -1 markers have to follow, because 0 is a valid index or id.
        memset(sector, 0, sizeof(*sector));
        sector->starBaseId = SECTOR_NONE;
        sector->stellarIndex = SECTOR_NONE;
        sector->systemId = INVALID_SOLAR_SYSTEM_ID;
        for (int32_t e = 0; e < 5; e++)
            sector->claim[e] = -1;
        sector->minorRaceId = SECTOR_NONE;
        sector->sectorPos.row = index / totalNumCols;
        sector->sectorPos.col = index % totalNumCols;
    }
    // A sector stores one system id. When two systems share a sector the later one overwrites the
    // earlier, so the higher id stays.
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = &GGalaxy.systems[id];
        int32_t index = _sectorIndexOfCell(system->mapX, system->mapY);
        if (index >= 0 && index < count)
            GGalaxy.sectors[index].systemId = (int16_t)id;
    }
    for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
        const StellarObject_t *object = &GGalaxy.stellarObjects[k];
        // The object marks each sector its box touches, both ends included: x1 = 3 and x2 = 11
        // give columns 0 to 2. Boxes reaching past the grid are clipped by the loops, and where
        // objects overlap the higher index stays.
        int32_t row0 = object->y1 / SECTOR_CELLS, col0 = object->x1 / SECTOR_CELLS;
        int32_t row1 = object->y2 / SECTOR_CELLS, col1 = object->x2 / SECTOR_CELLS;
        for (int32_t row = row0 < 0 ? 0 : row0; row <= row1 && row < totalNumRows; row++) {
            for (int32_t col = col0 < 0 ? 0 : col0; col <= col1 && col < totalNumCols; col++) {
                int32_t index = row * totalNumCols + col;
                if (index < count)
                    GGalaxy.sectors[index].stellarIndex = (int16_t)k;
            }
        }
    }
}

void SectorTablesFree(void)
{
    if (GGalaxy.sectors != NULL) {
        // The lists are reachable only through the records, so they go before the array does.
        for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
            GdlListDestroy(GGalaxy.sectors[index].taskForces);
            GdlListDestroy(GGalaxy.sectors[index].workingTaskForces);
        }
        MemoryFree(GGalaxy.sectors);
    }
    // The NULL turns a second call into a no-op and lets SectorTablesCreate call this when no grid
    // exists.
    GGalaxy.sectors = NULL;
}

// No range check: row and col must lie inside the grid. A column equal to the column count would
// silently name the first sector of the next row.
int32_t SectorIndex(int32_t row, int32_t col)
{
    return row * GalaxyGetNumCols() + col;
}

void SectorPosOfIndex(int16_t index, SectorPos_t *out)
{
    *out = GGalaxy.sectors[index].sectorPos;
}

// Worked out from the map cell, so it needs no sector grid, unlike SectorPosOfIndex. y gives the
// row and x the column: mapX = 13, mapY = 6 is row 1, column 2.
void SectorPosOfSystem(int16_t systemId, SectorPos_t *out)
{
    const SolarSystem_t *system = &GGalaxy.systems[systemId];
    out->row = system->mapY / SECTOR_CELLS;
    out->col = system->mapX / SECTOR_CELLS;
}

int32_t SectorIndexOfSystem(int16_t systemId)
{
    SectorPos_t pos;
    SectorPosOfSystem(systemId, &pos);
    return SectorIndex(pos.row, pos.col);
}

// The pointer leads into the grid array and is valid only until SectorTablesFree or
// SectorTablesCreate runs.
Sector_t *SectorOfSystem(int16_t systemId)
{
    return &GGalaxy.sectors[SectorIndexOfSystem(systemId)];
}

int16_t SectorSystem(int16_t index)
{
    return GGalaxy.sectors[index].systemId;
}

void SectorName(int32_t row, int32_t col, char *text)
{
    snprintf(text, SECTOR_NAME_SIZE, "%c%d", (char)('a' + col), (int)(row + 1));
}

// For positions inside the grid this is the same order as that of the sector indices.
int SectorPosCompare(const void *a, const void *b)
{
    const SectorPos_t *p = (const SectorPos_t *)a;
    const SectorPos_t *q = (const SectorPos_t *)b;
    if (p->row != q->row)
        return p->row < q->row ? -1 : 1;
    if (p->col != q->col)
        return p->col < q->col ? -1 : 1;
    return 0;
}

// Each word is read before the same word is written, so out may be a or b itself.
void SectorMaskAnd(RaceSet *out, const RaceSet *a, const RaceSet *b)
{
    out->words[0] = a->words[0] & b->words[0];
    out->words[1] = a->words[1] & b->words[1];
}

void SectorShareExplored(int32_t empireA, int32_t raceB)
{
    // territoryMask has eight bits, so other numbers have no bit to test, and the shift below
    // needs a small non-negative count.
    if (empireA < 0 || empireA > 7)
        return;
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        Sector_t *sector = &GGalaxy.sectors[index];
        // The test is on territory held at the time of the call. Sectors that empireA has merely
        // explored are not passed on, nor are those it gains later.
        if (sector->territoryMask & (1u << empireA))
            RaceSetAdd(&sector->explored, raceB);
    }
}

static int _sectorIdCompare(const void *a, const void *b)
{
    int16_t x = *(const int16_t *)a, y = *(const int16_t *)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Takes the address of the record's list pointer so that a list created here is stored in the
// record. Duplicates are not looked for: an id added twice is in the list twice, and one removal
// takes out one entry.
static void _sectorAppendId(GdlList_t **list, int16_t taskForceId)
{
    if (*list == NULL)
        *list = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    int16_t *item = (int16_t *)GdlListAllocItem(*list, sizeof(int16_t));
    if (!GASSERT(item != NULL))
        return;
    *item = taskForceId;
    GdlListAppend(*list, item);
}

void SectorAddTaskForceId(int32_t index, int16_t taskForceId)
{
    _sectorAppendId(&GGalaxy.sectors[index].taskForces, taskForceId);
}

void SectorAddWorkingTaskForceId(int32_t index, int16_t taskForceId)
{
    _sectorAppendId(&GGalaxy.sectors[index].workingTaskForces, taskForceId);
}

// Searches only the sector given, so a task force that moves must be taken out while sectorPos
// still names the sector its id was added to. The owner serves only the failure message.
void SectorRemoveTaskForceId(int16_t taskForceId, int32_t owner, SectorPos_t sectorPos)
{
    Sector_t *sector = &GGalaxy.sectors[SectorIndex(sectorPos.row, sectorPos.col)];
    int16_t key = taskForceId;
    // A sector without a list is handled like a list that lacks the id.
    void *taskForceIdinSector =
        sector->taskForces != NULL ? GdlListFind(sector->taskForces, &key, _sectorIdCompare) : NULL;
    if (taskForceIdinSector == NULL) {
        char text[160];
        snprintf(text, sizeof(text),
                 "taskForceIdinSector != NULL\nTaskForce: %d Owner: %d sectorPos: %d %d\n",
                 (int)taskForceId, (int)owner, (int)sectorPos.row, (int)sectorPos.col);
        OsAssertFailed(__FILE_NAME__, __LINE__, text);
        return;
    }
    // Unlinking and freeing are separate steps, and both need the list, so they come before it may
    // be destroyed below.
    GdlListRemove(sector->taskForces, taskForceIdinSector);
    GdlListFreeItem(sector->taskForces, taskForceIdinSector);
    if (GdlListGetCount(sector->taskForces) == 0) {
        GdlListDestroy(sector->taskForces);
        sector->taskForces = NULL;
    }
    // Unlike in the real list, a missing id is normal here and is passed over silently.
    if (sector->workingTaskForces != NULL) {
        void *working = GdlListFind(sector->workingTaskForces, &key, _sectorIdCompare);
        if (working != NULL) {
            GdlListRemove(sector->workingTaskForces, working);
            GdlListFreeItem(sector->workingTaskForces, working);
        }
    }
}

void SectorRemoveTaskForce(const TaskForce_t *taskForce)
{
    SectorRemoveTaskForceId(taskForce->taskForceId, taskForce->owner, taskForce->sectorPos);
}

int32_t SectorOwnerShipCount(SectorPos_t position, int32_t owner)
{
    const GdlList_t *list = GGalaxy.sectors[SectorIndex(position.row, position.col)].taskForces;
    int32_t ships = 0;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(list); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        const TaskForce_t *taskForce = ShipTaskForceGet(*id, 0);
        // Ids for which no task force is returned add nothing to the sum.
        if (taskForce != NULL && taskForce->owner == owner)
            ships += taskForce->shipCount;
    }
    return ships;
}

// Generation: the occupants of a sector.

static int32_t _sectorOnEdge(int32_t x, int32_t y, int32_t x0, int32_t y0)
{
    // x0, y0 is the sector's first cell, so offsets run from 0 to 4 and the inner cells are 1 to
    // 3. With x0 = 10, x = 14 has offset 4 and lies on the edge.
    int32_t dx = x - x0, dy = y - y0;
    return dx == 0 || dx == 4 || dy == 0 || dy == 4;
}

// The position of occupant id: a system below systemCount, else a stellar
// object's first corner.
static void _sectorOccupantPos(int32_t id, int32_t *x, int32_t *y)
{
    // Systems and stellar objects share one number range: with 20 systems, id 19 is the last
    // system and id 23 is stellar object 3. _sectorOccupantMove splits ids the same way.
    if (id < GGalaxy.systemCount) {
        *x = GGalaxy.systems[id].mapX;
        *y = GGalaxy.systems[id].mapY;
    } else {
        *x = GGalaxy.stellarObjects[id - GGalaxy.systemCount].x1;
        *y = GGalaxy.stellarObjects[id - GGalaxy.systemCount].y1;
    }
}

static void _sectorOccupantMove(int32_t id, int32_t x, int32_t y)
{
    if (id < GGalaxy.systemCount) {
        GGalaxy.systems[id].mapX = x;
        GGalaxy.systems[id].mapY = y;
    } else {
        GGalaxy.stellarObjects[id - GGalaxy.systemCount].x1 = x;
        GGalaxy.stellarObjects[id - GGalaxy.systemCount].y1 = y;
    }
}

// First notes up to two occupants per sector, then moves them. Targets have offsets 1 to 3 within
// the same 5 x 5 block, so no occupant changes sector. Draws are made only for sectors that need a
// move, in index order; altering that order or those conditions alters the galaxy a seed gives.
void SectorSpreadObjects(void)
{
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    int32_t count = rows * cols;
    int32_t first[GALAXY_MAX_SECTOR_ROWS * GALAXY_MAX_SECTOR_COLS];
    int32_t second[GALAXY_MAX_SECTOR_ROWS * GALAXY_MAX_SECTOR_COLS];
    for (int32_t index = 0; index < count; index++)
        first[index] = second[index] = -1;

    // Systems are entered before stellar objects, so they take the first slots, and a third system
    // ends the function before anything has moved.
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        int32_t index = _sectorIndexOfCell(GGalaxy.systems[id].mapX, GGalaxy.systems[id].mapY);
        if (index < 0)
            continue;
        if (first[index] == -1) {
            first[index] = id;
        } else if (second[index] == -1) {
            second[index] = id;
        } else {
            GASSERT_MSG(0, "More than two stars in one sector");
            return;
        }
    }
    for (int32_t k = 0; k < GGalaxy.stellarCount; k++) {
        const StellarObject_t *object = &GGalaxy.stellarObjects[k];
        if (object->kind == STELLAR_KIND_SPREAD)
            continue;
        int32_t index = _sectorIndexOfCell(object->x1, object->y1);
        if (index < 0)
            continue;
        // With both slots taken, the object is left out and keeps its position; unlike a third
        // star, this raises no assertion.
        if (first[index] == -1)
            first[index] = k + GGalaxy.systemCount;
        else if (second[index] == -1)
            second[index] = k + GGalaxy.systemCount;
    }

    for (int32_t row = 0; row < rows; row++) {
        for (int32_t col = 0; col < cols; col++) {
            int32_t index = row * cols + col;
            int32_t x0 = col * SECTOR_CELLS, y0 = row * SECTOR_CELLS;
            if (first[index] == -1) {
                if (second[index] != -1) {
                    GASSERT_MSG(0, "Can't understand this");
                    return;
                }
                continue;
            }
            int32_t x, y;
            _sectorOccupantPos(first[index], &x, &y);
            if (second[index] == -1) {
                if (_sectorOnEdge(x, y, x0, y0)) {
                    int32_t a = RandomInt("sector", 305);
                    int32_t b = RandomInt("sector", 306);
                    // The remainder plus 1 gives an offset from 1 to 3: a = 7 gives 7 % 3 + 1 = 2,
                    // so with x0 = 20 the new x is 22.
                    _sectorOccupantMove(first[index], x0 + a % 3 + 1, y0 + b % 3 + 1);
                }
                continue;
            }
            int32_t x2, y2;
            _sectorOccupantPos(second[index], &x2, &y2);
            // A pair stays put only when both are off the edge. If one is on it, both move, since
            // the diagonal placement sets the two positions together.
            if (!_sectorOnEdge(x, y, x0, y0) && !_sectorOnEdge(x2, y2, x0, y0))
                continue;
            int32_t colOffset, rowOffset;
            // Decides only which axis gets the earlier of the two following draws; either way each
            // offset is 1 or 3.
            int32_t c = RandomInt("sector", 218);
            if (c % 2 == 0) {
                int32_t d = RandomInt("sector", 221);
                int32_t e = RandomInt("sector", 231);
                colOffset = d % 2 ? 3 : 1;
                rowOffset = e % 2 ? 3 : 1;
            } else {
                int32_t d = RandomInt("sector", 241);
                int32_t e = RandomInt("sector", 251);
                rowOffset = d % 2 ? 3 : 1;
                colOffset = e % 2 ? 3 : 1;
            }
            // The second occupant is mirrored through the centre cell: offsets 3, 1 for the first
            // give 1, 3 for the second. As an offset is never 2, the two cannot land on the same
            // cell.
            _sectorOccupantMove(first[index], x0 + colOffset, y0 + rowOffset);
            _sectorOccupantMove(second[index], x0 + 4 - colOffset, y0 + 4 - rowOffset);
        }
    }
}

// Needs GRaceHomeSystem filled in, and the set complete before RaceLoad reads it. The result
// counts the races with a home, not the records RaceLoad reports in loaded.
int32_t RaceLoadGameRaces(void)
{
    RaceSetClear(&GCurrentGame.racesInGame);
    int32_t races = 0;
    for (int32_t race = 0; race < GALAXY_RACE_HOME_COUNT; race++) {
        if (GRaceHomeSystem[race] != GALAXY_NO_HOME) {
            RaceSetAdd(&GCurrentGame.racesInGame, race);
            races++;
        }
    }
    int32_t loaded = 0;
    RaceLoad(&GCurrentGame.racesInGame, &loaded);
    return races;
}
