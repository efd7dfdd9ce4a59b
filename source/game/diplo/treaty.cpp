// The treaty store. The per-type handlers are not built yet.
#include "source/game/diplo/treaty.h"

#include <cstdio>
#include <cstring>

#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

typedef void (*TreatyHandler_t)(int32_t treatyId);

#define TREATY_SLOT_PROPOSED 0
#define TREATY_SLOT_ENACT 1
#define TREATY_SLOT_END 2
#define TREATY_SLOT_TURN 3
#define TREATY_SLOTS 4

// One row of four handler slots per treaty type; a NULL slot does nothing.
static const TreatyHandler_t _treatyHandlers[TREATY_TYPE_COUNT][TREATY_SLOTS] = {};

static HashTable_t *_treatyHash;
static int32_t _treatyNextId;

static uint32_t _TreatyHash(const void *item)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", (int)((const Treaty_t *)item)->id);
    return HashStringElf2(text);
}

static int _TreatyCompare(const void *key, const void *item)
{
    return ((const Treaty_t *)key)->id == ((const Treaty_t *)item)->id ? 0 : 1;
}

void TreatyInit(Treaty_t *treaty)
{
    std::memset(treaty, 0, sizeof(*treaty));
    treaty->text[0] = 0;
    treaty->status = 1;
    treaty->id = -1;
    treaty->type = TREATY_NONE;
    treaty->partyA = -1;
    treaty->partyB = -1;
    treaty->targetRace = -1;
}

void TreatyCopy(const Treaty_t *source, Treaty_t *destination) { std::memcpy(destination, source, sizeof(Treaty_t)); }

void DiploInit(void)
{
    if (_treatyHash != NULL)
        DiploShutdown();
    _treatyHash = HashTableCreate(TREATY_HASH_BUCKETS, _TreatyHash, _TreatyCompare, MemoryAllocStrategic, MemoryFree);
    _treatyNextId = 0;
}

void DiploShutdown(void)
{
    if (_treatyHash != NULL) {
        Treaty_t *treaty = (Treaty_t *)HashTableGetFirst(_treatyHash);
        while (treaty != NULL) {
            Treaty_t *next = (Treaty_t *)HashTableGetNext(_treatyHash, treaty);
            HashTableRemove(_treatyHash, treaty);
            HashTableFreeItem(_treatyHash, treaty);
            treaty = next;
        }
        HashTableDestroy(_treatyHash);
    }
    _treatyHash = NULL;
    _treatyNextId = 0;
}

int32_t TreatyCreate(const Treaty_t *treaty)
{
    if (_treatyHash == NULL)
        DiploInit();
    Treaty_t *newTreaty = (Treaty_t *)HashTableAllocItem(_treatyHash, sizeof(Treaty_t));
    if (!GASSERT(newTreaty != NULL))
        return -1;
    TreatyCopy(treaty, newTreaty);
    newTreaty->id = _treatyNextId++;
    HashTableInsert(_treatyHash, newTreaty);
    return newTreaty->id;
}

Treaty_t *TreatyGet(int32_t id)
{
    if (_treatyHash == NULL)
        return NULL;
    Treaty_t key;
    key.id = id;
    return (Treaty_t *)HashTableFind(_treatyHash, &key);
}

int32_t TreatyIsStanding(int32_t type)
{
    return type == TREATY_PEACE || type == TREATY_ALLIANCE || type == TREATY_MINOR_FRIENDSHIP ||
           type == TREATY_MINOR_AFFILIATION || type == TREATY_MEMBERSHIP;
}

int32_t TreatyFindBetween(int32_t race1, int32_t race2)
{
    if (_treatyHash == NULL)
        return INVALID_TREATY_ID;
    for (const Treaty_t *treaty = (const Treaty_t *)HashTableGetFirst(_treatyHash); treaty != NULL;
         treaty = (const Treaty_t *)HashTableGetNext(_treatyHash, treaty)) {
        if (!TreatyIsStanding(treaty->type))
            continue;
        if ((treaty->partyA == race1 && treaty->partyB == race2) ||
            (treaty->partyA == race2 && treaty->partyB == race1))
            return treaty->id;
    }
    return INVALID_TREATY_ID;
}

static void _TreatyRunSlot(int32_t type, int32_t slot, int32_t id)
{
    if (type < 0 || type >= TREATY_TYPE_COUNT)
        return;
    TreatyHandler_t handler = _treatyHandlers[type][slot];
    if (handler != NULL)
        handler(id);
}

void TreatyNotifyProposed(const Treaty_t *treaty)
{
    if (treaty != NULL)
        _TreatyRunSlot(treaty->type, TREATY_SLOT_PROPOSED, treaty->id);
}

void TreatyEnact(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (treaty != NULL)
        _TreatyRunSlot(treaty->type, TREATY_SLOT_ENACT, id);
}

void TreatyEnd(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (!GASSERT(treaty != NULL))
        return;
    _TreatyRunSlot(treaty->type, TREATY_SLOT_END, id);
}

void TreatyTurnUpdate(int32_t id)
{
    const Treaty_t *treaty = TreatyGet(id);
    if (treaty != NULL)
        _TreatyRunSlot(treaty->type, TREATY_SLOT_TURN, id);
}

int32_t TreatyGetCount(void) { return _treatyHash != NULL ? HashTableGetSize(_treatyHash) : 0; }
