// The saved game's galaxy blocks and structure block, and the generic list
// and hash-table blocks other modules keep their state in.
//
// Galaxy blocks, written and read in this order (the reader takes "RToSInfo"
// right after "stellInfo"):
//   "galInfo"       the 48-byte galaxy record, its array words 0;
//   "systInfo"      per system in id order: the 808-byte record (pointer
//                   words and the projection-mode sums and outputs 0), its
//                   planets (76 bytes each), one word per planet, its 64-byte
//                   extra entries, its incoming and outgoing trade-route keys
//                   and, for a system of controller kind 2 with a queue, its
//                   108-byte production queue;
//   "stellInfo"     the stellar objects, 88 bytes each;
//   "sector.lst"    the sectors, 104 bytes each, list words 0;
//   "monster.lst"   a list block of the 2-byte monster ids;
//   "starBaseInfo"  the starbases, 92 bytes each;
//   "RToSInfo"      the home system of each race 0-34, 35 int16 values.
// "strcInfo": per system with a structure table, in id order, int16 id,
// int16 entry count n and the n 8-byte entries in the table's walking order.
//
// The readers take blocks that the load's check (loadcheck.h) has passed;
// they still refuse what does not fit (0) rather than read past a block.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "source/game/economy/prodqueue.h"

#define GAL_INFO_BLOCK "galInfo"
#define GAL_SYSTEM_BLOCK "systInfo"
#define GAL_STELLAR_BLOCK "stellInfo"
#define GAL_SECTOR_BLOCK "sector.lst"
#define GAL_MONSTER_BLOCK "monster.lst"
#define GAL_STARBASE_BLOCK "starBaseInfo"
#define GAL_HOME_BLOCK "RToSInfo"
#define STRUCT_BLOCK "strcInfo"

// The bytes of one system's part of "systInfo" past its record.
#define GAL_SYSTEM_QUEUE_SIZE PRODUCTION_QUEUE_FILE_SIZE

// Writes the galaxy blocks: 1, or 0 when one could not be written.
int32_t GalLoadSaveWrite(void);
// Reads them into the galaxy (which must be empty: GalaxyFree): 1, or 0.
int32_t GalLoadSaveRead(void);
// Writes and reads "strcInfo"; the reader rebuilds every bucket of every
// system's table in its saved order.
int32_t StructLoadSaveWrite(void);
int32_t StructLoadSaveRead(void);

// The list block: uint32 item count, then the items of itemSize bytes each,
// made by copy (item, destination, user value; returns the bytes written).
// A NULL or empty list writes the 4 bytes 0. 1, or 0 on a failed write.
typedef int32_t (*GdlLoadSaveCopy_t)(const void *item, uint8_t *destination, void *userValue);
int32_t GdlLoadSaveWrite(const GdlListHead_t *list, const char *name, GdlLoadSaveCopy_t copy, int32_t itemSize,
                         void *userValue);
// Reads a list block: missing or empty leaves the list as it is (1);
// otherwise read (list, next unread byte, bytes left, user data) is called
// until the block is used up and returns the bytes it took, which must be
// above 0 and within what is left (else 0: damaged).
typedef int32_t (*GdlLoadSaveRead_t)(GdlList_t *list, const uint8_t *at, int32_t left, void *userData);
int32_t GdlLoadSaveRead(GdlList_t *list, const char *name, GdlLoadSaveRead_t read, void *userData);

// The hash blocks: "<name>.cnt" holds the uint32 item count, "<name>" the
// items of itemSize bytes in the table's walking order. 1, or 0.
int32_t HashLoadSaveWrite(const HashTable_t *table, const char *name, int32_t itemSize);
// Reads them into the table, every bucket in its saved order; fixUp (item,
// table), when given, runs on each item before it is linked. A missing count
// block or an item block of another size than count x itemSize: 0, and the
// table is left as it was.
typedef void (*HashLoadSaveFixUp_t)(void *item, HashTable_t *table);
int32_t HashLoadSaveRead(HashTable_t *table, const char *name, int32_t itemSize, HashLoadSaveFixUp_t fixUp);
