// The galaxy record and the small queries over its grid.
//
// GGalaxy is the one galaxy of the running game, with its arrays: the star
// systems, the stellar objects, the starbases, the monster list and the
// sectors. It is saved as the saved game's "galInfo" block, a 48-byte image
// that GGalaxyInfoTable describes (the five array words are written as 0).
//
// The galaxy map is a grid of cells (65 x 50, 80 x 60 or 125 x 90 by the
// galaxy size); a sector is a block of 5 x 5 cells. Sectors lie row after
// row: the sector at (row, col) is element row x columns + col.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/empireids.h"
#include "source/universe/sectorpos.h"
#include "source/util/fieldtab.h"

// Galaxy sizes (GalaxyInfo_t.size).
#define GALAXY_SIZE_SMALL 0
#define GALAXY_SIZE_MEDIUM 1
#define GALAXY_SIZE_LARGE 2

// Galaxy shapes (GalaxyInfo_t.shape).
#define GALAXY_SHAPE_IRREGULAR 0
#define GALAXY_SHAPE_ELLIPTICAL 1
#define GALAXY_SHAPE_RING 2
#define GALAXY_SHAPE_SPIRAL 3
#define GALAXY_SHAPE_DUMP 100   // development dump of the four shapes

// The minor-race setting ("RACENUM"): 1 few, 2 some, 3 many.
#define GALAXY_RACENUM_MIN 1
#define GALAXY_RACENUM_MAX 3

#define SECTOR_CELLS 5          // a sector is SECTOR_CELLS x SECTOR_CELLS map cells
#define GALAXY_MAX_SECTOR_ROWS 18
#define GALAXY_MAX_SECTOR_COLS 25
#define GALAXY_RACE_HOME_COUNT RACE_MAX   // GRaceHomeSystem entries: race ids 0-34
#define GALAXY_NO_HOME 255          // GRaceHomeSystem entry of a race without a home
#define GALAXY_STAR_TYPE_COUNT 12

struct SolarSystem_t;
struct StellarObject_t;
struct StarBase_t;
struct Sector_t;

// The galaxy record. Every array comes from the Strategic pool.
typedef struct GalaxyInfo_t {
    int32_t seed;             // seed given to generation
    int32_t shape;            // GALAXY_SHAPE_...
    int32_t size;             // GALAXY_SIZE_...
    uint16_t systemCount;
    uint16_t stellarCount;
    uint16_t starBaseCount;
    uint16_t reserved18;      // zero
    uint16_t sectorCount;
    uint16_t pad22;           // zero
    SolarSystem_t *systems;          // systemCount records, index = system id
    StellarObject_t *stellarObjects; // stellarCount records
    StarBase_t *starBases;           // starBaseCount records (NULL when none)
    GdlList_t *monsters;             // int16 monster ids
    Sector_t *sectors;               // sectorCount records, index = sector id
    int32_t reserved44;       // zero
} GalaxyInfo_t;

#define GALAXY_INFO_FILE_SIZE 48
#define SECTOR_POS_FILE_SIZE 8
extern const FieldTable_t GGalaxyInfoTable;
extern const FieldTable_t GSectorPosTable;

// A map rectangle: corners (x0, y0) and (x1, y1), bounds inclusive. Used in
// cells or in sectors (then x is the column and y the row).
typedef struct GalaxyRect_t {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
} GalaxyRect_t;

// A map point in cells (x = column of cells, y = row of cells).
typedef struct GalaxyPoint_t {
    uint32_t x;
    uint32_t y;
} GalaxyPoint_t;

extern GalaxyInfo_t GGalaxy;
// Home system id of each race id 0-34, GALAXY_NO_HOME for none.
extern int16_t GRaceHomeSystem[GALAXY_RACE_HOME_COUNT];

// Lifecycle.

// 1 when a galaxy can be made of these settings: shape 0-3, size 0-2 and
// minor-race setting 1-3.
int32_t GalaxySettingsValid(int32_t shape, int32_t size, int32_t minorRaceSetting);
// Builds a new galaxy for a new game from the shape, size and minor-race
// setting ("RACENUM": 1, 2 or 3) out of the game generator, which the caller
// has seeded (seed is kept in the record for reference): the shape bitmap,
// the star systems and stellar objects, the empires' homes and provinces,
// the minor races, the planets, resources and names, and last the sector
// grid. The resource archive must hold the galaxy's databases. Returns 1.
// Settings that GalaxySettingsValid refuses (they may come from a saved game
// or another machine) make no galaxy: a message goes to the standard error,
// the galaxy is left as it was and the result is 0. Shape 100 is refused
// too, after writing the development dump of the four shapes when
// GEN_DUMP_ENV (galgen.h) is switched on.
int32_t GalMakeGalaxy(int32_t seed, int32_t shape, int32_t size, int32_t minorRaceSetting);
// Stores seed, shape and size, zeroes the counts and the reserved fields,
// clears the arrays, creates the empty monster list and marks every race
// without a home. A galaxy already there is not freed: call GalaxyFree first.
void GalaxyInit(int32_t seed, int32_t shape, int32_t size);
// Frees every star system and the system array, the stellar objects, the
// starbases, the monster list and the sectors, and zeroes the record. Safe on
// an empty galaxy.
void GalaxyFree(void);

// Array helpers for generation and loading: resize the system array or the stellar-object array to count records, keeping the
// records below the new count and zero-filling the new ones; the record's
// count follows. Records dropped by a smaller count are not freed (free or
// move their systems first). A count of 0 frees the arrays. 1 on success, 0
// when memory runs out (nothing changes then).
int32_t GalaxySetSystemCount(uint16_t count);
int32_t GalaxySetStellarCount(uint16_t count);

// The record of a system or stellar object by id / index (no bounds check).
SolarSystem_t *GalaxyGetSystem(int32_t systemId);
StellarObject_t *GalaxyGetStellarObject(int32_t index);

// Generation parameters of the size and shape of the galaxy being made.
typedef struct GalaxyParameters_t {
    int32_t mapCols;            // map cells
    int32_t mapRows;
    int32_t sectorCols;
    int32_t sectorRows;
    int32_t objectTarget;
    int32_t homeSpacingMin;     // sectors
    int32_t homeSpacingMax;
    double irregularKeep;       // irregular: keep probability
    double ellipseA;            // elliptical: semi-axes (cells)
    double ellipseB;
    double ringWidth;           // ring: half-width, core radius
    double ringCore;
    double spiralArmWidth;      // spiral: arm half-width, core semi-axes
    double spiralCoreA;
    double spiralCoreB;
} GalaxyParameters_t;

// Sets the parameters from size and shape (any size other than 1 and 2 is
// small) and returns them.
const GalaxyParameters_t *GalaxySetParameters(int32_t size, int32_t shape);
const GalaxyParameters_t *GalaxyGetParameters(void);

// Queries.

// Sector rows and columns of the galaxy's size: 10 x 13 small (and any size
// other than 1 and 2), 12 x 16 medium, 18 x 25 large.
int32_t GalaxyGetNumRows(void);
int32_t GalaxyGetNumCols(void);
// The sector at a position inside the grid (no bounds check).
Sector_t *GalaxyGetSector(SectorPos_t position);
int32_t GalaxySectorPosEqual(SectorPos_t a, SectorPos_t b);
// row = y / 5, col = x / 5.
void GalaxyMapToSectorPos(SectorPos_t *out, GalaxyPoint_t point);
// {p.x / 5, p.y / 5, q.x / 5, q.y / 5}.
void GalaxyMapRectToSectorRect(GalaxyRect_t *out, GalaxyPoint_t p, GalaxyPoint_t q);
// {p.col, p.row, q.col, q.row}.
void GalaxySetRect(GalaxyRect_t *out, SectorPos_t p, SectorPos_t q);
// 1 when the rectangles share at least one cell (touching edges count).
int32_t GalaxyRectsOverlap(GalaxyRect_t a, GalaxyRect_t b);
int32_t GalaxyPointInRect(GalaxyPoint_t point, GalaxyRect_t rect);
// Display text of star type 0-11 (dictionary); any other type is an
// internal error.
const char *GalaxyGetStarTypeName(int32_t starType);
