// Star systems and stellar objects on the galaxy map.
//
// Stellar objects are the nebulae, wormholes and other features of the map
// that are not star systems. The galaxy holds them in one array (GGalaxy);
// the record is saved whole in the saved game's "stellInfo" block.
//
// The object table "objstruc.smt" lists the twelve kinds of star and object
// with the weight each is drawn with. Ids 4 to 9 are the stars of star
// systems (6 the yellow star); 0, 1, 2, 3, 10 and 11 are stellar objects
// (10 the wormhole). A kind's id is its index in the table.
//
// Generation (galaxy.h GalMakeGalaxy) calls, in its order: GalFillObjects,
// StarsSeparateNeighbours, StarsPairWormholes and StarsNameAll. Every random
// draw goes through the game generator, so the same seed gives the same map.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/util/fieldtab.h"

// Stellar-object kinds.
#define STELLAR_KIND_SECTOR_CENTRE 0   // placed at its sector's centre cell
#define STELLAR_KIND_FLARE 1
#define STELLAR_KIND_SPREAD 2          // spans a rectangle of sectors
#define STELLAR_KIND_DARK 3
#define STELLAR_KIND_WORMHOLE 10
#define STELLAR_KIND_PULSAR 11

// Star kinds of star systems.
#define STELLAR_KIND_STAR_FIRST 4
#define STELLAR_KIND_STAR_LAST 9
#define STELLAR_KIND_YELLOW_STAR 6

#define STELLAR_KIND_COUNT 12          // kinds the game's rules know
#define STELLAR_KIND_NAME_SIZE 16
#define STELLAR_OBJECT_NAME_SIZE 40
#define STELLAR_TABLE_FILE_NAME "objstruc.smt"

#define STELLAR_MAX_FILL_SYSTEMS 230   // GalFillObjects draws no more systems
#define STELLAR_NO_LINK (-1)
#define STELLAR_WORMHOLE_FLAG_DRAW 0.8 // a wormhole's flag is set by a draw at least this

#pragma pack(push, 4)

// One record of the object table: 24 bytes in the file and in memory.
typedef struct StellarKind_t {
    int16_t id;               // equals the record's index
    uint16_t pad2;
    float weight;             // share of the draws
    char name[STELLAR_KIND_NAME_SIZE];   // zero-terminated kind name
} StellarKind_t;

#pragma pack(pop)

typedef struct StellarObject_t {
    uint32_t kind;
    char name[STELLAR_OBJECT_NAME_SIZE];   // display name
    char kindName[STELLAR_KIND_NAME_SIZE]; // kind name from the object table
    int32_t wormholeFlag;
    int16_t link;           // wormholes: index of the other end, -1 none
    uint16_t pad66;
    int32_t x1;             // first corner: map cell column, row
    int32_t y1;
    int32_t x2;             // second corner
    int32_t y2;
    uint32_t visitedBy;     // bit per race that has entered the wormhole
} StellarObject_t;

#define STELLAR_OBJECT_FILE_SIZE 88
extern const FieldTable_t GStellarObjectTable;

static_assert(sizeof(StellarKind_t) == 24, "StellarKind_t is 24 bytes");
static_assert(offsetof(StellarKind_t, weight) == 4);
static_assert(offsetof(StellarKind_t, name) == 8);

// The object table.

// Checks a table file image: a uint16 count of at least the 12 kinds the
// rules know, then count records of 24 bytes, each id equal to its index,
// each name terminated inside its 16 bytes, each weight a finite number not
// below 0, and the star kinds and the object kinds each with a share of the
// draws that a draw can hit (the weights summed as DrawKind sums them,
// within [0, 1)). 1 when sound, else 0 with a message in *message (at most
// messageSize bytes).
int32_t StellarCheckTable(const uint8_t *image, int32_t size, char *message, int32_t messageSize);
// Loads the table from the resource archive: a new array (database pool) of
// *count records, freed by StellarFreeTable. A missing or damaged file fails
// the assertion "Cannot retrieve the stellar object table\n" with the
// member's name and the reason, and gives NULL with *count 0.
StellarKind_t *StellarLoadTable(const char *fileName, int32_t *count);
void StellarFreeTable(StellarKind_t *table);
// The record of a kind id, NULL when the table has none.
const StellarKind_t *StellarFindKind(const StellarKind_t *table, int32_t count, int32_t kind);

// One kind drawn by weight: the first i with c[i] <= u < c[i+1] over the
// cumulative weights (32-bit floats), count when u lies beyond them.
int32_t DrawKind(const StellarKind_t *table, int32_t count);

// Star systems and stellar objects.

// Appends a new star system of the kind at map cell (x, y): initialised,
// unnamed, altName the kind's name, owned by no empire and uninhabited.
// Returns its id, -1 when memory runs out.
int32_t SolarCreateSystem(int32_t kind, int32_t y, int32_t x, const StellarKind_t *table, int32_t count);
// Appends a stellar object of the kind with both corners at (x, y) and no
// link; a wormhole draws its flag. Returns its index, -1 when memory runs out.
int32_t StellarCreate(int32_t kind, int32_t y, int32_t x, const StellarKind_t *table, int32_t count);
// Removes a star system: the later ones move down one place and take their
// new index as id, the race home entries above it follow (an entry naming
// the removed system itself becomes "no home").
void SolarRemoveSystem(int32_t index);
// Removes a stellar object: the later ones move down one place, and links
// to them follow (a link to the removed object becomes -1).
void StellarRemove(int32_t index);

// Generation steps.

// Draws the star systems and stellar objects of a new galaxy: at most one
// per 5 x 5 sector that holds a 1 cell of the shape bitmap (GalaxyGetParameters
// mapRows x mapCols bytes, row after row), at most 230 systems. The systems
// are created in the order drawn, then the objects.
void GalFillObjects(const uint8_t *bitmap, const StellarKind_t *table, int32_t count);
// A cell of the inner 2 x 2 block of a sector (offsets 2 or 3): x and y.
void CellInSector(int32_t row, int32_t col, int32_t *x, int32_t *y);
// Moves apart every two occupants of the map at Chebyshev distance 1.
void StarsSeparateNeighbours(void);
// Nudges one of two cells 2 cells away inside its sector (see stellar.cpp).
void Nudge(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);
// Links the wormholes in pairs that lie far enough apart; one still alone
// turns a far stellar object into its partner while others remain alone.
void StarsPairWormholes(void);
// Names every star system, its planets and every stellar object.
void StarsNameAll(void);
// Feature bit of the first stellar object covering the system's sector: 14
// for kind 1, 12 for a wormhole, 13 for kind 11, else 0.
int32_t StarsFeatureOfSector(int32_t systemId);
