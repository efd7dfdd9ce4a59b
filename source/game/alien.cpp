// The race records.
#include "source/game/alien.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sysquery.h"
#include "source/util/fieldtab.h"

// Keeps one record per race, the empires first and the minor races after them, and for each race
// taking part a separately allocated list of its task-force ids. AlienInit fills a record from the
// game's race sets, adding and removing task forces edits the list, and AlienEliminate takes the
// race apart and enters it in deadRaces. These paths go through AlienGetLive, so
// GCurrentGame.deadRaces must belong to the current game before they run. A save writes all
// records as one block and then one id block per present race; a load rebuilds the lists through
// AlienAddTaskForce.
AlienInfo_t GAliens[ALIEN_RECORD_COUNT];

// The offsets are those of the saved image, not of the struct in memory. The list pointer has only
// a 4-byte slot there, at 28; the ids themselves travel in the blocks written by
// _alienWriteTaskForceBlock.
static const FieldDesc_t _alienInfoFields[] = {
    FT_INT(AlienInfo_t, present, 0),
    FT_PAD("reserved", 4, 20),
    FT_INT(AlienInfo_t, homeSystem, 24),
    FT_PAD("pad26", 26, 2),
    FT_POINTER("taskForceIdList", 28, 0),
    FT_BYTES(AlienInfo_t, racesMet, 32),
    FT_INTS(AlienInfo_t, treatyState, 40),
    FT_INT(AlienInfo_t, diplomacyStatus, 60),
};
const FieldTable_t GAlienInfoTable = FT_TABLE(AlienInfo_t, "AlienInfo_t", ALIEN_INFO_SIZE, _alienInfoFields);

#define ALIEN_TF_BLOCK_NAME_SIZE 16
#define ALIEN_TF_ITEM_SIZE 2
#define ALIEN_ALL_EMPIRES_MASK 0x1F

static int32_t _alienIsEmpire(int32_t raceId)
{
    return raceId >= 0 && raceId < MAX_EMPIRES;
}

static int32_t _alienIsMinor(int32_t raceId)
{
    return raceId >= MAX_EMPIRES && raceId < ALIEN_RECORD_COUNT;
}

AlienInfo_t *AlienGetLive(int32_t raceId)
{
    // Live means only not in deadRaces: a race that takes no part in the game also gets its record
    // back, with present 0.
    if (raceId < 0 || raceId >= ALIEN_RECORD_COUNT || RACE_DEAD(raceId))
        return NULL;
    return &GAliens[raceId];
}

GdlList_t *AlienGetTaskForceList(int32_t raceId)
{
    // Unlike AlienGetLive this does not test for dead races; an eliminated race gives NULL because
    // its list pointer was cleared.
    if (raceId < 0 || raceId >= ALIEN_RECORD_COUNT)
        return NULL;
    return GAliens[raceId].taskForceIdList;
}

// Item comparison of the task-force lists: int16 ids.
static int _alienCompareTaskForceIds(const void *a, const void *b)
{
    int16_t x = *(const int16_t *)a, y = *(const int16_t *)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

static GdlList_t *_alienNewList(void)
{
    GdlList_t *list = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    GASSERT(list != NULL);
    return list;
}

void AlienInit(int32_t raceId)
{
    AlienInfo_t *alien = AlienGetLive(raceId);
    if (!GASSERT(alien!=NULL))
        return;
    // A list left from an earlier game is not this game's.
    if (alien->taskForceIdList != NULL)
        GdlListDestroy(alien->taskForceIdList);
    // Clears the old list pointer too, so the list has to be destroyed before this line or it
    // would leak.
    memset(alien, 0, sizeof(*alien));
    // A race outside this game keeps the zeroed record: present 0 and no list, which makes
    // AlienAddTaskForce ignore it.
    if (!RaceSetHas(&GCurrentGame.racesInGame, raceId))
        return;
    alien->present = 1;
    alien->homeSystem = GRaceHomeSystem[raceId];
    alien->taskForceIdList = _alienNewList();
}

void AlienAddTaskForce(int32_t raceId, int16_t taskForceId)
{
    if (!GASSERT_MSG(AlienGetLive(raceId) != NULL, "Live Race returned NULL!"))
        return;
    GdlList_t *list = GAliens[raceId].taskForceIdList;
    if (list == NULL) {
        // A present race always has its list (one that lost it gets a new
        // one); a race that takes no part has none to add to.
        if (GAliens[raceId].present != 1)
            return;
        list = _alienNewList();
        if (list == NULL)
            return;
        GAliens[raceId].taskForceIdList = list;
    }
    // Each id is kept once; adding it again changes nothing.
    if (GdlListFind(list, &taskForceId, _alienCompareTaskForceIds) != NULL)
        return;
    // The item comes from the list's own allocator, as AlienRemoveTaskForce gives it back with
    // GdlListFreeItem.
    int16_t *item = (int16_t *)GdlListAllocItem(list, sizeof(int16_t));
    if (!GASSERT(item != NULL))
        return;
    *item = taskForceId;
    GdlListAppend(list, item);
}

int32_t AlienRemoveTaskForce(int32_t raceId, int16_t taskForceId)
{
    AlienInfo_t *alien = AlienGetLive(raceId);
    if (!GASSERT(alien!=NULL))
        return 0;
    GdlList_t *list = GAliens[raceId].taskForceIdList;
    if (list == NULL)
        return 0;
    int16_t *item = (int16_t *)GdlListFind(list, &taskForceId, _alienCompareTaskForceIds);
    if (item == NULL)
        return 0;
    // Unlinked first and freed second; the other way round the list would still lead to freed
    // memory.
    GdlListRemove(list, item);
    GdlListFreeItem(list, item);
    return 1;
}

void AlienFreeTaskForceList(int32_t raceId)
{
    AlienInfo_t *alien = AlienGetLive(raceId);
    if (!GASSERT(alien!=NULL))
        return;
    GdlListDestroy(GAliens[raceId].taskForceIdList);
    GAliens[raceId].taskForceIdList = NULL;
}

void AlienFreeAllTaskForceLists(void)
{
    // Walks the array directly instead of using AlienGetLive, so that lists of dead races are
    // freed as well.
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
        if (GAliens[race].taskForceIdList != NULL)
            GdlListDestroy(GAliens[race].taskForceIdList);
        GAliens[race].taskForceIdList = NULL;
    }
}

// Kills the race's pending ship-update orders one at a time.
static void _alienKillShipUpdateOrders(int32_t raceId)
{
    Order_t templateOrder;
    memset(&templateOrder, 0, sizeof(templateOrder));
    templateOrder.empire = (uint16_t)raceId;
    templateOrder.typeId = ORDER_MP_SHIP_UPDATE;
    // The query serves only to count the matching orders. The count bounds the loop below, which
    // also ends early once OrdersKill finds nothing more to kill.
    GdlList_t *pending = OrdersQuery(&templateOrder);
    int32_t count = GdlListGetCount(pending);
    OrdersFreeQuery(pending);
    for (int32_t n = 0; n < count; n++)
        if (!OrdersKill(&templateOrder, 0))
            break;
}

// Deletes every task force of the race's list. The ids are taken first:
// deleting a task force takes its id out of the list.
static void _alienDeleteTaskForces(int32_t raceId)
{
    GdlList_t *list = GAliens[raceId].taskForceIdList;
    int32_t count = list != NULL ? list->count : 0;
    if (count <= 0)
        return;
    // Sized by the list's count; the copy loop checks n against the same count and so cannot run
    // past the array.
    int16_t *ids = (int16_t *)MemoryAllocStrategic(sizeof(int16_t) * (size_t)count);
    if (!GASSERT(ids != NULL))
        return;
    int32_t n = 0;
    for (int16_t *item = (int16_t *)GdlListGetFirst(list); item != NULL && n < count;
         item = (int16_t *)GdlListGetNext(item))
        ids[n++] = *item;
    for (int32_t i = 0; i < n; i++)
        ShipTaskForceDelete(ids[i]);
    MemoryFree(ids);
}

// Tells every empire that the race is gone.
static void _alienPostEliminated(int32_t raceId)
{
    Result_t *result = ResultsNew(RESULT_ECONOMY, NULL);
    if (!GASSERT(result != NULL))
        return;
    result->race = (uint16_t)raceId;
    // 0x1F sets bits 0 to 4, one for each of the five empires.
    result->visibleMask = ALIEN_ALL_EMPIRES_MASK;
    ResultsSetFlags(result, ALIEN_RESULT_ELIMINATED_FLAGS);
    ResultsSetDetail(result, (uint32_t)ALIEN_RESULT_ELIMINATED << RESULT_DETAIL_SHIFT);
    // The payload's value word (offset 4) names the race.
    int32_t value = raceId;
    memcpy((uint8_t *)result->data + 4, &value, sizeof(value));
    ResultsAdd(result);
}

void AlienEliminate(int32_t raceId)
{
    AlienInfo_t *alien = AlienGetLive(raceId);
    if (!GASSERT(alien!=NULL))
        return;
    // Only minor races have ships and an agent cleaned up here; for an empire the steps after this
    // block are all that happens.
    if (_alienIsMinor(raceId)) {
        // Without race records loaded nothing says that the race has ships.
        const RaceDef_t *def = RaceRecordsLoaded() ? RaceRecord(raceId) : NULL;
        if (def != NULL && def->hasShips != 0) {
            _alienKillShipUpdateOrders(raceId);
            _alienDeleteTaskForces(raceId);
        }
        GameAIDestroyRaceAgent(raceId);
    }
    _alienPostEliminated(raceId);
    // Must come before the race enters deadRaces: AlienFreeTaskForceList asks AlienGetLive, which
    // gives NULL for a dead race, and the list would then stay allocated. For the same reason a
    // second call for this race ends at the assertion above.
    AlienFreeTaskForceList(raceId);
    RaceSetAdd(&GCurrentGame.deadRaces, raceId);
    // With present 0 the next save writes no id block for the race, which no longer has a list to
    // write.
    alien->present = 0;
}

int32_t AlienHasTreaty(int32_t raceA, int32_t raceB)
{
    if (_alienIsEmpire(raceA) && _alienIsEmpire(raceB)) {
        // Between two empires only raceA's side of the relation is read.
        int32_t relation = GEmpires[raceA].relation[raceB];
        return relation == EMPIRE_RELATION_ALLIANCE || relation == EMPIRE_RELATION_PEACE;
    }
    int32_t empire, minor;
    if (_alienIsEmpire(raceA) && _alienIsMinor(raceB)) {
        empire = raceA;
        minor = raceB;
    } else if (_alienIsMinor(raceA) && _alienIsEmpire(raceB)) {
        empire = raceB;
        minor = raceA;
    } else {
        GASSERT(0);
        return 0;
    }
    // The treaty with an empire is kept in the minor race's record, indexed by the empire, so both
    // argument orders end at the same entry. Two minor races, or an id out of range, have been
    // turned away above.
    int32_t state = GAliens[minor].treatyState[empire];
    // A range test: it relies on the treaty constants from friendship to membership being
    // consecutive, with every state between them counting as a treaty.
    return state >= ALIEN_TREATY_FRIENDSHIP && state <= ALIEN_TREATY_MEMBERSHIP;
}

int32_t AlienGetRacesMet(int32_t raceId, RaceSet *out)
{
    RaceSetClear(out);
    if (_alienIsEmpire(raceId))
        *out = GEmpires[raceId].racesMet;
    else if (_alienIsMinor(raceId))
        *out = GAliens[raceId].racesMet;
    else
        return 0;
    // Dead races and the race itself are taken out of the caller's copy only; the stored racesMet
    // keeps them.
    out->words[0] &= ~GCurrentGame.deadRaces.words[0];
    out->words[1] &= ~GCurrentGame.deadRaces.words[1];
    RaceSetRemove(out, raceId);
    int32_t count = 0;
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++)
        count += RaceSetHas(out, race);
    return count;
}

int32_t AlienCountShipyardSystems(int32_t raceId)
{
    if (_alienIsEmpire(raceId)) {
        GdlList_t *provinces = GEmpires[raceId].provinceList;
        int32_t count = 0;
        for (int16_t *id = (int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (int16_t *)GdlListGetNext(id))
            count += SolarHasShipyard(*id) ? 1 : 0;
        return count;
    }
    // A minor race has at most its home system to count, so the result is 0 or 1.
    if (!_alienIsMinor(raceId) || !GAliens[raceId].present)
        return 0;
    int16_t home = GAliens[raceId].homeSystem;
    if (home < 0 || home >= GGalaxy.systemCount)
        return 0;
    return SolarHasShipyard(home) ? 1 : 0;
}

// Saved game.

static void _alienTaskForceBlockName(char *name, int32_t raceId)
{
    // Writing and reading both build the name here, so a saved list is found again under the same
    // race id.
    snprintf(name, ALIEN_TF_BLOCK_NAME_SIZE, "%s%hu", ALIEN_TF_BLOCK, (unsigned short)raceId);
}

// A list block: the item count (u32) and the 2-byte ids back to back.
static int32_t _alienWriteTaskForceBlock(int32_t raceId)
{
    GdlList_t *list = GAliens[raceId].taskForceIdList;
    if (!GASSERT(GAliens[raceId].taskForceIdList != NULL))
        return 0;
    uint32_t count = (uint32_t)list->count;
    // Three task forces give 4 + 2 * 3 = 10 bytes; an empty list still gives a block of 4 bytes
    // holding the count 0.
    int32_t size = 4 + ALIEN_TF_ITEM_SIZE * (int32_t)count;
    uint8_t *block = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(block != NULL))
        return 0;
    memcpy(block, &count, 4);
    int32_t at = 4;
    for (int16_t *item = (int16_t *)GdlListGetFirst(list); item != NULL;
         item = (int16_t *)GdlListGetNext(item)) {
        memcpy(block + at, item, ALIEN_TF_ITEM_SIZE);
        at += ALIEN_TF_ITEM_SIZE;
    }
    char name[ALIEN_TF_BLOCK_NAME_SIZE];
    _alienTaskForceBlockName(name, raceId);
    int32_t n = ArcWriteBlock(block, name, size);
    // Freed before the result is tested, so a failed write releases the buffer too.
    MemoryFree(block);
    return n >= 0;
}

int32_t AlienLoadSaveWrite(void)
{
    uint8_t image[ALIEN_RECORD_COUNT * ALIEN_INFO_SIZE];
    FieldTableEncodeArray(&GAlienInfoTable, GAliens, ALIEN_RECORD_COUNT, image);
    int32_t n = ArcWriteBlock(image, ALIEN_INFO_BLOCK, (int32_t)sizeof(image));
    if (!GASSERT(n >= 0))
        return 0;
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
        // Stops at the first failed list; the record block and earlier lists are in the archive by
        // then, so the caller has to treat the whole save as failed.
        if (GAliens[race].present == 1 && !_alienWriteTaskForceBlock(race))
            return 0;
    }
    return 1;
}

// Fills the race's new list from its block; a missing block leaves it
// empty. 0 for a damaged block.
static int32_t _alienReadTaskForceBlock(int32_t raceId)
{
    char name[ALIEN_TF_BLOCK_NAME_SIZE];
    _alienTaskForceBlockName(name, raceId);
    int32_t size = ArcGetBlockSize(name);
    if (size <= 0)
        return 1;
    uint8_t *block = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(block != NULL))
        return 0;
    int32_t ok = ArcReadBlock(block, name) >= 0 && size >= 4;
    uint32_t count = 0;
    if (ok) {
        memcpy(&count, block, 4);
        // The size must match the count exactly: 3 ids need 10 bytes. The sum is done in 64 bits
        // because a count of 0x80000000 would wrap in 32 bits to 0 + 4 and pass for a 4-byte
        // block.
        ok = (uint64_t)count * ALIEN_TF_ITEM_SIZE + 4 == (uint64_t)size;
    }
    for (uint32_t i = 0; ok && i < count; i++) {
        int16_t id;
        memcpy(&id, block + 4 + ALIEN_TF_ITEM_SIZE * i, ALIEN_TF_ITEM_SIZE);
        // Repeated ids in the block collapse to one, so the list can end up shorter than the
        // stored count.
        AlienAddTaskForce(raceId, id);
    }
    MemoryFree(block);
    return ok;
}

int32_t AlienLoadSaveRead(void)
{
    uint8_t image[ALIEN_RECORD_COUNT * ALIEN_INFO_SIZE];
    // The read below gets no buffer size, so only a block of exactly the image's size may go into
    // the stack array.
    if (ArcGetBlockSize(ALIEN_INFO_BLOCK) != (int32_t)sizeof(image))
        return 0;
    int32_t n = ArcReadBlock(image, ALIEN_INFO_BLOCK);
    if (!GASSERT(n >= 0))
        return 0;
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
        // The old lists go only after the block has been read, so a failure up to here leaves the
        // records alone, and before decoding overwrites the records that point to them.
        if (GAliens[race].taskForceIdList != NULL)
            GdlListDestroy(GAliens[race].taskForceIdList);
        GAliens[race].taskForceIdList = NULL;
    }
    FieldTableDecodeArray(&GAlienInfoTable, image, ALIEN_RECORD_COUNT, GAliens);
    int32_t ok = 1;
    for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
        if (GAliens[race].present != 1)
            continue;
        GAliens[race].taskForceIdList = _alienNewList();
        // AlienAddTaskForce refuses dead races, so a dead one that is marked present keeps an
        // empty list. The loaded game's deadRaces must therefore be in GCurrentGame already.
        if (RACE_DEAD(race))
            continue;
        // A damaged list makes the result 0, but the loop goes on so that the races after it still
        // get their lists.
        if (!_alienReadTaskForceBlock(race))
            ok = 0;
    }
    return ok;
}
