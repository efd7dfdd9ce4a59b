// The empires' saved-game blocks: the records, the province lists and the
// trade-route tables.
#include "source/game/empire.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/empirepriv.h"
#include "source/game/trade.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/fieldtab.h"

// Saves and loads the five empires as one block of fixed-size records plus, for each empire, a
// province block, a route count block and a route block. Saving writes the records, then all
// provinces, then all routes, and stops at the first failure. Loading reads every block into
// temporary buffers and checks sizes, counts and system ids before it frees the live lists,
// decodes the records and rebuilds lists and tables. The galaxy's systems, with their owners, must
// be in place before a load, as the province check looks them up.
#define EMPIRE_PROVINCE_BLOCK "provInfo"
#define EMPIRE_ROUTE_BLOCK "trdeInfo"
#define EMPIRE_INFO_BLOCK "empsInfo"
// Room for an 8-letter stem, up to five digits of an unsigned short and the terminator: 14 bytes
// at most.
#define EMPIRE_BLOCK_NAME_SIZE 16

// ---------------------------------------------------------------------------
// Saved game

static void _EmpireBlockName(char *name, const char *stem, int32_t empireId)
{
    // Empire 3 with the province stem gives "provInfo3". Writer and reader both build names here,
    // so they stay in step.
    std::snprintf(name, EMPIRE_BLOCK_NAME_SIZE, "%s%hu", stem, (unsigned short)empireId);
}

static int32_t _EmpireWriteProvinces(int32_t empireId)
{
    const GdlList_t *list = GEmpires[empireId].provinceList;
    // An empire without provinces must still have a list, if an empty one; a NULL list fails the
    // whole save.
    if (!GASSERT_MSG(list != NULL, "GEmpires[id].provinceList != NULL"))
        return 0;
    const int32_t count = GdlListGetCount(list);
    // A 4-byte count and 2 bytes per system id: three provinces make 10 bytes. The reader demands
    // exactly this size.
    const int32_t size = 4 + count * 2;
    uint8_t *block = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(block != NULL))
        return 0;
    LeWrite32(block, (uint32_t)count);
    int32_t at = 4;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != NULL;
         item = (const int16_t *)GdlListGetNext(item), at += 2)
        LeWrite16(block + at, (uint16_t)*item);
    char name[EMPIRE_BLOCK_NAME_SIZE];
    _EmpireBlockName(name, EMPIRE_PROVINCE_BLOCK, empireId);
    const int32_t ok = ArcWriteBlock(block, name, size) >= 0;
    _EmpireFree(block);
    return ok;
}

static int32_t _EmpireWriteRoutes(int32_t empireId)
{
    char name[EMPIRE_BLOCK_NAME_SIZE];
    char countName[EMPIRE_BLOCK_NAME_SIZE + 4];
    _EmpireBlockName(name, EMPIRE_ROUTE_BLOCK, empireId);
    // The count gets a block of its own, such as "trdeInfo3.cnt"; the 4 extra bytes of the buffer
    // hold the suffix.
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    const HashTable_t *table = GEmpires[empireId].tradeRoutes;
    const int32_t count = table != NULL ? HashTableGetSize(table) : 0;
    uint8_t countBytes[4];
    LeWrite32(countBytes, (uint32_t)count);
    // Written even for a missing or empty table, with count 0, because the reader refuses a save
    // whose count block is absent or not 4 bytes long.
    if (ArcWriteBlock(countBytes, countName, 4) < 0)
        return 0;
    uint8_t *items = NULL;
    if (count > 0) {
        items = (uint8_t *)MemoryAllocStrategic((size_t)count * TRADE_ROUTE_SIZE);
        if (!GASSERT(items != NULL))
            return 0;
        int32_t k = 0;
        // Routes go out in the table's own walking order, which the loader relies on to rebuild
        // the buckets.
        for (const TradeRoute_t *route = (const TradeRoute_t *)HashTableGetFirst(table); route != NULL;
             route = (const TradeRoute_t *)HashTableGetNext(table, route), k++)
            FieldTableEncode(&GTradeRouteTable, route, items + (size_t)k * TRADE_ROUTE_SIZE);
    }
    const int32_t ok = ArcWriteBlock(items, name, count * TRADE_ROUTE_SIZE) >= 0;
    _EmpireFree(items);
    return ok;
}

int32_t EmpLoadSaveWrite(void)
{
    uint8_t records[MAX_EMPIRES * EMPIRE_INFO_SIZE];
    FieldTableEncodeArray(&GEmpireInfoTable, GEmpires, MAX_EMPIRES, records);
    // The records go first, and ok in each loop condition keeps later blocks from being written
    // after a failure.
    int32_t ok = ArcWriteBlock(records, EMPIRE_INFO_BLOCK, (int32_t)sizeof(records)) >= 0;
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _EmpireWriteProvinces(e);
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _EmpireWriteRoutes(e);
    return ok;
}

// Reads a whole block into a new buffer; NULL (and *size 0) when missing.
static uint8_t *_EmpireReadBlock(const char *name, int32_t *size)
{
    *size = ArcGetBlockSize(name);
    if (*size <= 0)
        return NULL;
    uint8_t *buffer = (uint8_t *)MemoryAllocStrategic((size_t)*size);
    if (!GASSERT(buffer != NULL))
        return NULL;
    if (ArcReadBlock(buffer, name) < 0) {
        _EmpireFree(buffer);
        *size = 0;
        return NULL;
    }
    // The caller owns the buffer and has to free it.
    return buffer;
}

// The blocks of the empires, read whole and checked before any of them is
// taken: a refused block changes nothing.
typedef struct EmpireSavedBlocks_t {
    uint8_t *provinces[MAX_EMPIRES];      // "provInfo<id>"; NULL when missing (no provinces)
    uint32_t provinceCount[MAX_EMPIRES];
    uint8_t *routes[MAX_EMPIRES];         // "trdeInfo<id>"; NULL when it holds no route
    uint32_t routeCount[MAX_EMPIRES];
} EmpireSavedBlocks_t;

// Serves both a refused load and the end of a successful one, so it walks all five empires
// whichever of them were read.
static void _EmpireFreeSavedBlocks(EmpireSavedBlocks_t *blocks)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        _EmpireFree(blocks->provinces[e]);
        _EmpireFree(blocks->routes[e]);
        blocks->provinces[e] = NULL;
        blocks->routes[e] = NULL;
    }
}

// An empire's province block: a count, then as many system ids, each a
// system of the galaxy that an empire 0-4 owns (the turn tallies every
// province by its owner). A missing block is a list left empty.
static int32_t _EmpireCheckProvinces(int32_t empireId, EmpireSavedBlocks_t *blocks)
{
    char name[EMPIRE_BLOCK_NAME_SIZE];
    _EmpireBlockName(name, EMPIRE_PROVINCE_BLOCK, empireId);
    int32_t size = 0;
    uint8_t *block = _EmpireReadBlock(name, &size);
    // Stored before any check, so that a refusal further down still leaves the buffer where the
    // caller's cleanup finds it. The count stays 0 until the whole block has passed.
    blocks->provinces[empireId] = block;
    blocks->provinceCount[empireId] = 0;
    if (block == NULL)
        return 1;
    if (size < 4)
        return 0;
    const uint32_t count = LeRead32(block);
    // Compared in 64 bits because the count comes from the file: 0x80000000 ids times 2 would wrap
    // to 0 in 32 bits, and a 4-byte block would then pass as full.
    if ((uint64_t)size != 4 + (uint64_t)count * 2)
        return 0;
    for (uint32_t k = 0; k < count; k++) {
        const int16_t systemId = (int16_t)LeRead16(block + 4 + k * 2);
        // The id is tested first, since GalaxyGetSystem is dereferenced straight after for the
        // owner.
        if (!_EmpireSystemIsValid(systemId) || GalaxyGetSystem(systemId)->owner >= MAX_EMPIRES)
            return 0;
    }
    blocks->provinceCount[empireId] = count;
    return 1;
}

// An empire's route table: its count block and as many 20-byte routes.
static int32_t _EmpireCheckRoutes(int32_t empireId, EmpireSavedBlocks_t *blocks)
{
    char name[EMPIRE_BLOCK_NAME_SIZE];
    char countName[EMPIRE_BLOCK_NAME_SIZE + 4];
    _EmpireBlockName(name, EMPIRE_ROUTE_BLOCK, empireId);
    std::snprintf(countName, sizeof(countName), "%s.cnt", name);
    uint8_t countBytes[4];
    // Unlike a province block, the count block may not be missing.
    if (ArcGetBlockSize(countName) != 4 || ArcReadBlock(countBytes, countName) < 0)
        return 0;
    const uint32_t count = LeRead32(countBytes);
    int32_t size = 0;
    blocks->routes[empireId] = _EmpireReadBlock(name, &size);
    blocks->routeCount[empireId] = count;
    // Exact match again, in 64 bits: a count of 3 needs 60 bytes, and a count of 0 needs a size of
    // 0.
    return (uint64_t)size == (uint64_t)count * TRADE_ROUTE_SIZE;
}

int32_t EmpLoadSaveRead(void)
{
    uint8_t records[MAX_EMPIRES * EMPIRE_INFO_SIZE];
    const int32_t n = ArcGetBlockSize(EMPIRE_INFO_BLOCK);
    // The exact size is required, since ArcReadBlock is given no buffer length and the stack array
    // holds just five records.
    if (n != (int32_t)sizeof(records))
        return 0;
    if (!GASSERT(ArcReadBlock(records, EMPIRE_INFO_BLOCK) >= 0))
        return 0;
    EmpireSavedBlocks_t blocks;
    // The checks stop at the first bad block, so later entries may stay unvisited; zeroing makes
    // them NULL for the cleanup, which goes through all five.
    std::memset(&blocks, 0, sizeof(blocks));
    int32_t ok = 1;
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _EmpireCheckProvinces(e, &blocks);
    for (int32_t e = 0; ok && e < MAX_EMPIRES; e++)
        ok = _EmpireCheckRoutes(e, &blocks);
    if (!ok) {
        _EmpireFreeSavedBlocks(&blocks);
        return 0;
    }

    // Live state changes from here on, after every block has been accepted. The old lists are
    // released while GEmpires still holds the old records.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EmpireFreeLists(e);
    FieldTableDecodeArray(&GEmpireInfoTable, records, MAX_EMPIRES, GEmpires);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // The list must exist before EmpireAddSystem fills it; ids are added in saved order.
        GEmpires[e].provinceList = _EmpireCreateProvinceList();
        for (uint32_t k = 0; k < blocks.provinceCount[e]; k++)
            EmpireAddSystem(e, (int16_t)LeRead16(blocks.provinces[e] + 4 + k * 2));
    }
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        GEmpires[e].tradeRoutes = _EmpireCreateRouteTable();
        HashTable_t *table = GEmpires[e].tradeRoutes;
        // Linked last to first at the heads of their buckets: each bucket
        // walks as it did when saved.
        for (uint32_t k = blocks.routeCount[e]; k-- > 0;) {
            // The index counts down from the last route: a count of 3 visits 2, 1, 0, and a count
            // of 0 never enters the loop, so a NULL route buffer is not read.
            TradeRoute_t *route = (TradeRoute_t *)HashTableAllocItem(table, sizeof(TradeRoute_t));
            if (!GASSERT(route != NULL)) {
                ok = 0;
                break;
            }
            // Gives any field that the decode does not set a defined value of zero.
            std::memset(route, 0, sizeof(*route));
            FieldTableDecode(&GTradeRouteTable, blocks.routes[e] + (size_t)k * TRADE_ROUTE_SIZE, route);
            // Routes saved as A, B, C in one bucket are inserted C, B, A, each at the head, so the
            // bucket walks A, B, C again and the next save keeps that order.
            HashTableInsert(table, route);
        }
    }
    // Ids and routes have been decoded out of the buffers by now, so nothing live points into
    // them.
    _EmpireFreeSavedBlocks(&blocks);
    return ok;
}
