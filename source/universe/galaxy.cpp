// The galaxy record, its arrays and the queries over its grid.
#include "source/universe/galaxy.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "platform/os/osassert.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galgen.h"
#include "source/universe/placement.h"
#include "source/universe/planets.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"

// Owns the single galaxy record GGalaxy and builds, resizes, frees and queries it. GalMakeGalaxy
// runs the generator steps in a fixed order over a shape bitmap and a stellar object table, both
// of which it frees before it returns. The steps share GGalaxy and the parameter record that
// GalaxySetParameters fills from size and shape. The grid queries work from GGalaxy.size alone, so
// they are valid once GalaxyInit has stored it. Positions come in two forms: map points with x and
// y, and sector positions with row and col.
GalaxyInfo_t GGalaxy;
int16_t GRaceHomeSystem[GALAXY_RACE_HOME_COUNT];

static GalaxyParameters_t _galaxyParameters;

// The last number of each entry is its offset in the file record, not in memory. Pointers take
// four bytes there (24, 28, 32 and so on) whatever their size in the running program, so changing
// an offset changes the file layout.
static const FieldDesc_t _galaxyInfoFields[] = {
    FT_INT(GalaxyInfo_t, seed, 0),
    FT_INT(GalaxyInfo_t, shape, 4),
    FT_INT(GalaxyInfo_t, size, 8),
    FT_INT(GalaxyInfo_t, systemCount, 12),
    FT_INT(GalaxyInfo_t, stellarCount, 14),
    FT_INT(GalaxyInfo_t, starBaseCount, 16),
    FT_INT(GalaxyInfo_t, reserved18, 18),
    FT_INT(GalaxyInfo_t, sectorCount, 20),
    FT_INT(GalaxyInfo_t, pad22, 22),
    FT_POINTER("systems", 24, 0),
    FT_POINTER("stellarObjects", 28, 0),
    FT_POINTER("starBases", 32, 0),
    FT_POINTER("monsters", 36, 0),
    FT_POINTER("sectors", 40, 0),
    FT_INT(GalaxyInfo_t, reserved44, 44),
};
const FieldTable_t GGalaxyInfoTable = FT_TABLE(GalaxyInfo_t, "GalaxyInfo_t", GALAXY_INFO_FILE_SIZE, _galaxyInfoFields);

static const FieldDesc_t _sectorPosFields[] = {
    FT_INT(SectorPos_t, row, 0),
    FT_INT(SectorPos_t, col, 4),
};
const FieldTable_t GSectorPosTable = FT_TABLE(SectorPos_t, "SectorPos_t", SECTOR_POS_FILE_SIZE, _sectorPosFields);

// Dictionary word of each star type.
static const uint16_t _galaxyStarTypeWord[GALAXY_STAR_TYPE_COUNT] = {
    WORD_STAR_TYPE_0, WORD_STRUCT_RESOURCE_14, WORD_STAR_TYPE_2, WORD_STAR_TYPE_3,
    WORD_STAR_TYPE_4, WORD_STAR_TYPE_5,        WORD_STAR_TYPE_6, WORD_STAR_TYPE_7,
    WORD_STAR_TYPE_8, WORD_STAR_TYPE_9,        WORD_STRUCT_RESOURCE_12, WORD_STRUCT_RESOURCE_13,
};

// Both ends of each range are allowed. The test relies on the shape and size constants being
// numbered in order.
int32_t GalaxySettingsValid(int32_t shape, int32_t size, int32_t minorRaceSetting)
{
    return shape >= GALAXY_SHAPE_IRREGULAR && shape <= GALAXY_SHAPE_SPIRAL && size >= GALAXY_SIZE_SMALL &&
           size <= GALAXY_SIZE_LARGE && minorRaceSetting >= GALAXY_RACENUM_MIN &&
           minorRaceSetting <= GALAXY_RACENUM_MAX;
}

int32_t GalMakeGalaxy(int32_t seed, int32_t shape, int32_t size, int32_t minorRaceSetting)
{
    // Refused settings return before GalaxyInit, so this path does not reset the galaxy record. A
    // shape dump also ends here with the message and 0, since it makes no galaxy, but it does
    // overwrite the shared parameters.
    if (!GalaxySettingsValid(shape, size, minorRaceSetting)) {
        if (shape == GALAXY_SHAPE_DUMP && size >= GALAXY_SIZE_SMALL && size <= GALAXY_SIZE_LARGE &&
            GalShapeDumpEnabled()) {
            // The development dump: the four shapes as text pictures, no galaxy.
            GalaxySetParameters(size, shape);
            uint8_t *bitmap = GenNew();
            if (bitmap != NULL)
                GalShapeBuild(bitmap, shape);
            GenFree(bitmap);
        }
        fprintf(stderr, "galaxy: no galaxy of shape %d, size %d and minor-race setting %d can be made\n",
                (int)shape, (int)size, (int)minorRaceSetting);
        return 0;
    }

    // 1-2. The record, the parameters and the shape bitmap.
    GalaxyInit(seed, shape, size);
    // Points at the shared parameter record, so another GalaxySetParameters call before the homes
    // are placed would change the spacing used below.
    const GalaxyParameters_t *parameters = GalaxySetParameters(size, shape);
    uint8_t *bitmap = GenNew();
    if (!GASSERT(bitmap != NULL))
        return 0;
    GalShapeBuild(bitmap, shape);

    // 3-4. The object table, the star systems and stellar objects.
    int32_t kindCount = 0;
    StellarKind_t *table = StellarLoadTable(STELLAR_TABLE_FILE_NAME, &kindCount);
    // Without the table the function returns 0 with the record already initialised: seed, shape
    // and size are set, but this function has placed no systems yet.
    if (table == NULL) {
        GenFree(bitmap);
        return 0;
    }
    GalFillObjects(bitmap, table, kindCount);

    // 5-10. The empires, their provinces, the neighbours nudged apart, the
    // minor races, their records, the starting populations and the minor
    // races' home worths.
    PlaceEmpireHomes(bitmap, shape, table, kindCount, parameters->homeSpacingMin, parameters->homeSpacingMax);
    PlaceStartingProvinces(table, kindCount);
    StarsSeparateNeighbours();
    PlaceMinorRaces(minorRaceSetting);
    RaceLoadGameRaces();
    PlaceSetStartingPopulations();
    PlaceSetHomeWorths();

    // 11-16. Planets, the sectors' occupants spread, wormholes, resources,
    // names and the sector grid.
    PlanetsCreateAll();
    SectorSpreadObjects();
    StarsPairWormholes();
    GalResourcesCreate();
    StarsNameAll();
    SectorTablesCreate();

    // 17.
    StellarFreeTable(table);
    GenFree(bitmap);
    return 1;
}

// Overwrites the record without freeing what it points to, so a galaxy still held must go through
// GalaxyFree first.
void GalaxyInit(int32_t seed, int32_t shape, int32_t size)
{
    memset(&GGalaxy, 0, sizeof(GGalaxy));
    GGalaxy.seed = seed;
    GGalaxy.shape = shape;
    GGalaxy.size = size;
    GGalaxy.monsters = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    // System ids start at 0, so a cleared entry would name a real system; the marker says that no
    // home is set.
    for (int32_t i = 0; i < GALAXY_RACE_HOME_COUNT; i++)
        GRaceHomeSystem[i] = GALAXY_NO_HOME;
}

void GalaxyFree(void)
{
    // Runs before the systems array is released, because SolarFree finds its system by id.
    for (int32_t id = 0; id < GGalaxy.systemCount && GGalaxy.systems != NULL; id++)
        SolarFree((int16_t)id);
    if (GGalaxy.systems != NULL)
        MemoryFree(GGalaxy.systems);
    if (GGalaxy.stellarObjects != NULL)
        MemoryFree(GGalaxy.stellarObjects);
    if (GGalaxy.starBases != NULL)
        MemoryFree(GGalaxy.starBases);
    GdlListDestroy(GGalaxy.monsters);
    SectorTablesFree();
    // Clears the counts and pointers so that nothing refers to freed memory. GRaceHomeSystem keeps
    // its old values until the next GalaxyInit.
    memset(&GGalaxy, 0, sizeof(GGalaxy));
}

// Resizes an array of records.
static int32_t _galaxyResize(void **records, size_t recordSize, uint16_t oldCount, uint16_t count)
{
    if (count == 0) {
        if (*records != NULL)
            MemoryFree(*records);
        *records = NULL;
        return 1;
    }
    // Growing from 3 to 5 records copies 3 and leaves 2 zeroed; shrinking from 5 to 3 copies the
    // first 3 and drops the rest.
    uint16_t keep = oldCount < count ? oldCount : count;
    if (*records == NULL)
        keep = 0;
    // The new block is allocated before the old one is freed, so a failure leaves the old array
    // and its count in use.
    void *newRecords = MemoryAllocStrategicZeroed(recordSize * count);
    if (newRecords == NULL)
        return 0;
    if (keep > 0)
        memcpy(newRecords, *records, recordSize * keep);
    if (*records != NULL)
        MemoryFree(*records);
    *records = newRecords;
    return 1;
}

// Even an unchanged count moves the array, so pointers from GalaxyGetSystem must be fetched again
// after a successful call. The count is stored only once the resize has succeeded, which keeps it
// in step with the array.
int32_t GalaxySetSystemCount(uint16_t count)
{
    void *records = GGalaxy.systems;
    if (!_galaxyResize(&records, sizeof(SolarSystem_t), GGalaxy.systemCount, count))
        return 0;
    GGalaxy.systems = (SolarSystem_t *)records;
    GGalaxy.systemCount = count;
    return 1;
}

int32_t GalaxySetStellarCount(uint16_t count)
{
    void *records = GGalaxy.stellarObjects;
    if (!_galaxyResize(&records, sizeof(StellarObject_t), GGalaxy.stellarCount, count))
        return 0;
    GGalaxy.stellarObjects = (StellarObject_t *)records;
    GGalaxy.stellarCount = count;
    return 1;
}

// The id is not checked: it must lie from 0 to systemCount - 1.
SolarSystem_t *GalaxyGetSystem(int32_t systemId)
{
    return &GGalaxy.systems[systemId];
}

StellarObject_t *GalaxyGetStellarObject(int32_t index)
{
    return &GGalaxy.stellarObjects[index];
}

// Refills one static record and returns it, so earlier returned pointers see the new values. Any
// size other than medium or large gets the small set, and shape matters only there. The third and
// fourth values of each set equal GalaxyGetNumCols and GalaxyGetNumRows for that size (16 and 12
// for medium) and must be changed together with them.
const GalaxyParameters_t *GalaxySetParameters(int32_t size, int32_t shape)
{
    GalaxyParameters_t *p = &_galaxyParameters;
    memset(p, 0, sizeof(*p));
    if (size == GALAXY_SIZE_MEDIUM) {
        *p = {80, 60, 16, 12, 70, 4, 16, 0.75, 33, 25, 5, 12, 6, 13, 10};
    } else if (size == GALAXY_SIZE_LARGE) {
        *p = {125, 90, 25, 18, 90, 6, 25, 0.75, 68, 60, 6, 15, 7, 14, 14};
    } else {
        *p = {65, 50, 13, 10, 48, 4, 13, 0.6, 28, 20, 4, 9, 5, 13, 10};
        // The small galaxy packs elliptical and spiral homes closer.
        if (shape == GALAXY_SHAPE_ELLIPTICAL || shape == GALAXY_SHAPE_SPIRAL)
            p->homeSpacingMin = 3;
    }
    return p;
}

const GalaxyParameters_t *GalaxyGetParameters(void)
{
    return &_galaxyParameters;
}

int32_t GalaxyGetNumRows(void)
{
    switch (GGalaxy.size) {
    case GALAXY_SIZE_MEDIUM: return 12;
    case GALAXY_SIZE_LARGE: return 18;
    default: return 10;
    }
}

int32_t GalaxyGetNumCols(void)
{
    switch (GGalaxy.size) {
    case GALAXY_SIZE_MEDIUM: return 16;
    case GALAXY_SIZE_LARGE: return 25;
    default: return 13;
    }
}

// Sectors lie row by row: in a medium galaxy row 2, column 3 is index 2 * 16 + 3 = 35. The
// position is not checked, and a column past the end would land in the next row.
Sector_t *GalaxyGetSector(SectorPos_t position)
{
    return &GGalaxy.sectors[position.row * GalaxyGetNumCols() + position.col];
}

int32_t GalaxySectorPosEqual(SectorPos_t a, SectorPos_t b)
{
    return a.row == b.row && a.col == b.col;
}

// Note the crossing: y gives the row and x the column.
void GalaxyMapToSectorPos(SectorPos_t *out, GalaxyPoint_t point)
{
    out->row = (int32_t)(point.y / SECTOR_CELLS);
    out->col = (int32_t)(point.x / SECTOR_CELLS);
}

// The corners are not sorted, so p must hold the smaller x and y; otherwise the result is an
// inverted rectangle, which contains no point.
void GalaxyMapRectToSectorRect(GalaxyRect_t *out, GalaxyPoint_t p, GalaxyPoint_t q)
{
    out->x0 = p.x / SECTOR_CELLS;
    out->y0 = p.y / SECTOR_CELLS;
    out->x1 = q.x / SECTOR_CELLS;
    out->y1 = q.y / SECTOR_CELLS;
}

// Rows and columns must not be negative, since the cast would turn -1 into a huge coordinate.
void GalaxySetRect(GalaxyRect_t *out, SectorPos_t p, SectorPos_t q)
{
    out->x0 = (uint32_t)p.col;
    out->y0 = (uint32_t)p.row;
    out->x1 = (uint32_t)q.col;
    out->y1 = (uint32_t)q.row;
}

// Intersects the two rectangles and checks that something is left. Edges are inclusive: x ranges
// 0-4 and 4-8 share column 4 and overlap, while 0-4 and 5-8 give x0 = 5 above x1 = 4 and do not.
int32_t GalaxyRectsOverlap(GalaxyRect_t a, GalaxyRect_t b)
{
    uint32_t x0 = a.x0 > b.x0 ? a.x0 : b.x0;
    uint32_t x1 = a.x1 < b.x1 ? a.x1 : b.x1;
    uint32_t y0 = a.y0 > b.y0 ? a.y0 : b.y0;
    uint32_t y1 = a.y1 < b.y1 ? a.y1 : b.y1;
    return x0 <= x1 && y0 <= y1;
}

int32_t GalaxyPointInRect(GalaxyPoint_t point, GalaxyRect_t rect)
{
    return rect.x0 <= point.x && point.x <= rect.x1 && rect.y0 <= point.y && point.y <= rect.y1;
}

const char *GalaxyGetStarTypeName(int32_t starType)
{
    // An unknown type asserts and yields an empty string rather than NULL, and the check keeps the
    // index inside the word table.
    if (starType < 0 || starType >= GALAXY_STAR_TYPE_COUNT) {
        GASSERT_MSG(0, "Unknown StarType!\n");
        return "";
    }
    return LexiconGetWord(_galaxyStarTypeWord[starType]);
}
