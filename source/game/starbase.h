// Starbases: fixed installations, at most one per sector, kept in the
// galaxy's starbase array (GGalaxy.starBases, GGalaxy.starBaseCount) in
// the order they were added. A starbase's id is the index of its sector and
// never changes: removing one moves the later records down without
// renumbering them. The records are saved as the 92-byte images
// GStarBaseTable describes.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/universe/sectorpos.h"
#include "source/util/fieldtab.h"

#define STARBASE_NAME_SIZE 40
#define STARBASE_NO_OWNER 0xFFFF

typedef struct StarBase_t {
    char name[STARBASE_NAME_SIZE];   // empty when made
    uint16_t owner;                  // race id; 0xFFFF fresh
    int16_t starBaseId;              // index of its sector; -1 fresh
    int16_t role;                    // role of its class (6 or 7)
    int16_t classId;                 // -1 fresh
    SectorPos_t sectorPos;           // -1, -1 fresh
    double cost;                     // the class's build cost
    double built;                    // complete when at least cost
    int32_t scanRange;
    int32_t hull;
    uint8_t reserved80[12];
} StarBase_t;

#define STARBASE_FILE_SIZE 92
extern const FieldTable_t GStarBaseTable;

// A fresh record: all 0, owner 0xFFFF, id and class -1, position -1, -1.
void ShipStarbaseInit(StarBase_t *starBase);
// 1 when its construction is complete (built at least cost).
int32_t ShipStarbaseIsComplete(const StarBase_t *starBase);
// Role, class, cost, scanner range and hull from the class; built stays.
void ShipStarbaseSetClass(StarBase_t *starBase, int32_t classId);
// Appends a copy with the id of the sector at its position; returns the id.
// The caller enters the id in the sector. -1 when the array cannot grow.
int32_t ShipStarbaseAdd(const StarBase_t *starBase);
// The record with that id, NULL when none.
StarBase_t *ShipStarbaseGet(int32_t starBaseId);
// Its sector's starBaseId becomes -1 and the later records move down;
// nothing when no record has the id.
void ShipStarbaseRemove(int32_t starBaseId);
// Every starbase of the owner and old class is refitted to the new class
// and complete at once.
void ShipStarbaseChangeClass(int32_t owner, int32_t oldClass, int32_t newClass);
// Number of the owner's starbases whose class has the role.
int32_t ShipStarbaseCountOfRole(int32_t owner, int32_t role);
// One of them chosen with the game generator (one draw); -1 without a draw
// when there is none.
int32_t ShipStarbaseRandomOfRole(int32_t owner, int32_t role);
// The number of starbases and the one at an array position (no check).
int32_t ShipStarbaseCount(void);
StarBase_t *ShipStarbaseAt(int32_t index);
// Every starbase of the owner is removed, its sector cleared; the sector
// must name it ("sector->starBaseId == starBase->starBaseId").
void ShipStarbaseRemoveOwner(int32_t owner);
