// Stellar objects: the nebulae, wormholes and other features of the map that
// are not star systems. The galaxy holds them in one array (GGalaxyExt); the
// record is saved whole in the saved game's "stellInfo" block.
#pragma once

#include <cstddef>
#include <cstdint>

// Stellar-object kinds.
#define STELLAR_KIND_SECTOR_CENTRE 0   // placed at its sector's centre cell
#define STELLAR_KIND_SPREAD 2          // spans a rectangle of sectors
#define STELLAR_KIND_WORMHOLE 10

#pragma pack(push, 4)
typedef struct StellarObject_t {
    uint32_t kind;
    char name[40];          // display name
    char kindName[16];      // kind name from the object table
    int32_t wormholeFlag;
    int16_t link;           // wormholes: index of the other end, -1 none
    uint16_t pad66;
    int32_t x1;             // first corner: map cell column, row
    int32_t y1;
    int32_t x2;             // second corner
    int32_t y2;
    uint32_t visitedBy;     // bit per race that has entered the wormhole
} StellarObject_t;
#pragma pack(pop)

static_assert(sizeof(StellarObject_t) == 88, "StellarObject_t is 88 bytes");
static_assert(offsetof(StellarObject_t, name) == 4);
static_assert(offsetof(StellarObject_t, kindName) == 44);
static_assert(offsetof(StellarObject_t, wormholeFlag) == 60);
static_assert(offsetof(StellarObject_t, link) == 64);
static_assert(offsetof(StellarObject_t, x1) == 68);
static_assert(offsetof(StellarObject_t, y1) == 72);
static_assert(offsetof(StellarObject_t, x2) == 76);
static_assert(offsetof(StellarObject_t, y2) == 80);
static_assert(offsetof(StellarObject_t, visitedBy) == 84);
