// Production queues.
#include "source/game/economy/prodqueue.h"

#include <cstring>

#include <cstdio>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/comms/multiplayer.h"
#include "source/game/building/edifformat.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/turn/mporders.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"

// Keeps a short list of builds for each star system, stored on the system itself, where
// neighbouring equal builds share one entry with a count. Entry 0 mirrors the system's
// currentBuild: the update takes currentBuild from the orders, has one issued or chosen for the
// local player if needed, and restarts the queue when its front disagrees. Edits set changed. In
// multiplayer the local empire's queues are packed into one message; received messages are checked
// whole, held per empire, and written over the live queues only when the merge applies them.
static const FieldDesc_t _queueItemFields[] = {
    FT_RECORD(ProductionQueueItem_t, build, 0, GBuildTable),
    FT_INT(ProductionQueueItem_t, count, 20),
};
const FieldTable_t GProductionQueueItemTable =
    FT_TABLE(ProductionQueueItem_t, "ProductionQueueItem_t", PRODUCTION_QUEUE_ITEM_FILE_SIZE, _queueItemFields);

// The offsets follow from the item record: a build of 20 bytes plus a 4-byte count makes 24, and
// four items fill bytes 0-95, so distinctTotal starts at 96. A change to the item or to the number
// of places moves the later fields.
static const FieldDesc_t _queueFields[] = {
    FT_RECORD(ProductionQueue_t, items, 0, GProductionQueueItemTable),
    FT_INT(ProductionQueue_t, distinctTotal, 96),
    FT_INT(ProductionQueue_t, changed, 100),
    FT_INT(ProductionQueue_t, bought, 104),
};
const FieldTable_t GProductionQueueTable =
    FT_TABLE(ProductionQueue_t, "ProductionQueue_t", PRODUCTION_QUEUE_FILE_SIZE, _queueFields);

// The memory is zeroed, so a new queue has no items, distinctTotal 0 and bought 0; only changed
// starts at 1. The caller owns the result and gets NULL when the allocation fails.
ProductionQueue_t *ProductionQueueCreate(void)
{
    ProductionQueue_t *queue = (ProductionQueue_t *)MemoryAllocStrategicZeroed(sizeof(ProductionQueue_t));
    if (!GASSERT(queue != NULL))
        return NULL;
    queue->changed = 1;
    return queue;
}

void ProductionQueueFree(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (!GASSERT(system!=NULL))
        return;
    if (!GASSERT_MSG(system->productionQueue != NULL, "system->productionQueue!=NULL"))
        return;
    MemoryFree(system->productionQueue);
    // With the pointer cleared, the other functions see a system without a queue, and the next
    // ProductionQueueUpdate creates a fresh one.
    system->productionQueue = NULL;
}

// The system is dereferenced without a test, so systemId must name an existing system. The result
// is NULL while the system has no queue, which callers have to handle.
ProductionQueue_t *ProductionQueueGet(int16_t systemId) { return GalaxyGetSystem(systemId)->productionQueue; }

// Counts entries, not units: five equal ships in a row are 1. A missing queue gives -2, which
// keeps it apart from an empty one at 0.
int32_t ProductionQueueGetCount(int16_t systemId)
{
    const ProductionQueue_t *queue = ProductionQueueGet(systemId);
    return queue != NULL ? queue->distinctTotal : -2;
}

int32_t ProductionQueueIsEmpty(int16_t systemId)
{
    const ProductionQueue_t *queue = ProductionQueueGet(systemId);
    return queue == NULL || queue->distinctTotal == 0;
}

// Compares only what identifies a build, so progress and turnsSpent do not matter. Two upgrades
// are equal when they lead to the same structure, whatever they start from. Two builds of type
// BUILD_NONE are not equal, because they fall to the default case.
int32_t ProductionQueueBuildEqual(const Build_t *build, const Build_t *item)
{
    if (build->type != item->type)
        return 0;
    switch (build->type) {
    case BUILD_STRUCTURE: return build->structureId == item->structureId;
    case BUILD_UPGRADE: return build->upgradeTo == item->upgradeTo;
    case BUILD_SHIP: return build->shipClass == item->shipClass;
    case BUILD_CREDITS:
    case BUILD_UNREST: return 1;
    default: return 0;
    }
}

// A queue with every place taken still has room for a build equal to its last item, since that
// only raises the count. A missing queue is reported as not full.
int32_t ProductionQueueIsFullFor(int16_t systemId, const Build_t *build)
{
    const ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue == NULL || queue->distinctTotal != PRODUCTION_QUEUE_MAXSIZE)
        return 0;
    return !ProductionQueueBuildEqual(build, &queue->items[PRODUCTION_QUEUE_MAXSIZE - 1].build);
}

int32_t ProductionQueueAdd(int16_t systemId, const Build_t *build)
{
    ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (!GASSERT(queue != NULL))
        return 0;
    if (queue->distinctTotal == 0) {
        queue->items[0].build = *build;
        queue->items[0].count = 1;
        queue->distinctTotal = 1;
    } else {
        ProductionQueueItem_t *last = &queue->items[queue->distinctTotal - 1];
        // Only the last item is compared, which keeps the build order: adding A, B, A gives three
        // entries, while A, A, B gives two with counts 2 and 1.
        if (ProductionQueueBuildEqual(build, &last->build)) {
            // Credits never stack: a second one straight after the first is refused and the queue
            // stays unchanged.
            if (build->type == BUILD_CREDITS)
                return 0;
            // At the limit the count stays where it is, but the call still returns 1.
            if (last->count < PRODUCTION_QUEUE_MAX_COUNT)
                last->count++;
        } else {
            if (queue->distinctTotal >= PRODUCTION_QUEUE_MAXSIZE)
                return 0;
            ProductionQueueItem_t *item = &queue->items[queue->distinctTotal];
            item->build = *build;
            item->count = 1;
            queue->distinctTotal++;
        }
    }
    queue->changed = 1;
    return 1;
}

// Item n leaves: the later items move up, the last place is cleared.
static void _ProductionQueueDropItem(ProductionQueue_t *queue, int32_t n)
{
    // Example with three items and n = 0: items 1-3 move to places 0-2, place 3 is zeroed and
    // distinctTotal becomes 2. Places from distinctTotal on thus stay empty, as the check of
    // received queues demands. The caller makes sure that n is a used place.
    for (int32_t i = n; i < PRODUCTION_QUEUE_MAXSIZE - 1; i++)
        queue->items[i] = queue->items[i + 1];
    std::memset(&queue->items[PRODUCTION_QUEUE_MAXSIZE - 1], 0, sizeof(ProductionQueueItem_t));
    queue->distinctTotal--;
}

// Takes amount units off item n, and the whole item once amount reaches its count: of 5 units,
// removing 2 leaves 3, while removing 5 or 9 drops the entry and moves the later ones up. An empty
// queue is left alone without an assertion.
void ProductionQueueRemove(int16_t systemId, int32_t n, int32_t amount)
{
    if (!GASSERT(n >= 0) || !GASSERT(n < PRODUCTION_QUEUE_MAXSIZE))
        return;
    ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (!GASSERT(queue != NULL))
        return;
    if (queue->distinctTotal == 0)
        return;
    if (!GASSERT(n < queue->distinctTotal))
        return;
    if (amount < queue->items[n].count)
        queue->items[n].count -= amount;
    else
        _ProductionQueueDropItem(queue, n);
    queue->changed = 1;
}

void ProductionQueueCompleteOne(int16_t systemId)
{
    ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue == NULL || queue->distinctTotal == 0)
        return;
    // Only the front item is ever completed. With count 3 it drops to 2 and bought keeps its
    // value; bought is reset only when the last unit goes and another item moves to the front.
    if (queue->items[0].count > 1) {
        queue->items[0].count--;
    } else {
        queue->bought = 0;
        _ProductionQueueDropItem(queue, 0);
    }
    queue->changed = 1;
}

// Resets currentBuild along with the items, since the two must agree at the front. The build is
// reset even when the system has no queue.
void ProductionQueueClear(int16_t systemId)
{
    ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue != NULL) {
        std::memset(queue->items, 0, sizeof(queue->items));
        queue->distinctTotal = 0;
        queue->changed = 1;
    }
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    system->currentBuild.type = BUILD_NONE;
    system->currentBuild.progress = 0;
    system->currentBuild.turnsSpent = 0;
}

void ProductionQueueDropShips(int16_t systemId)
{
    ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue == NULL)
        return;
    queue->changed = 1;
    int32_t n = 0;
    while (n < queue->distinctTotal) {
        // After a drop the next item sits at the same n, so n advances only past items that stay.
        // Otherwise the second of two neighbouring ship items would be skipped.
        if (queue->items[n].build.type == BUILD_SHIP)
            _ProductionQueueDropItem(queue, n);
        else
            n++;
    }
}

// Looks for the structure being upgraded, not the one it turns into. The result is the place plus
// one, so 0 can mean not found: a match in items[0] gives 1.
int32_t ProductionQueueFindUpgrade(int16_t systemId, int32_t structureId)
{
    const ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue == NULL)
        return 0;
    for (int32_t n = 0; n < queue->distinctTotal; n++) {
        const Build_t *build = &queue->items[n].build;
        if (build->type == BUILD_UPGRADE && build->structureId == structureId)
            return n + 1;
    }
    return 0;
}

void ProductionQueueSetFlag(int16_t systemId, int32_t value)
{
    ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (GASSERT(queue != NULL))
        queue->bought = value;
}

int32_t ProductionQueueGetFlag(int16_t systemId)
{
    const ProductionQueue_t *queue = ProductionQueueGet(systemId);
    return queue != NULL ? queue->bought : 0;
}

// With upgrade set, only upgrades that lead to structureId count. Without it, plain structures
// count, and credits and unrest items answer for fixed structure ids.
int32_t ProductionQueueHasStructure(int16_t systemId, int32_t structureId, int32_t upgrade)
{
    const ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue == NULL)
        return 0;
    for (int32_t n = 0; n < queue->distinctTotal; n++) {
        const Build_t *build = &queue->items[n].build;
        if (upgrade) {
            if (build->type == BUILD_UPGRADE && build->upgradeTo == structureId)
                return 1;
            continue;
        }
        if (build->type == BUILD_STRUCTURE && build->structureId == structureId)
            return 1;
        if (build->type == BUILD_CREDITS && structureId == 18)
            return 1;
        // The item's own structureId is not looked at here: an unrest item matches all five of
        // these ids.
        if (build->type == BUILD_UNREST && (structureId == 27 || structureId == 33 || structureId == 39 ||
                                            structureId == 44 || structureId == 51))
            return 1;
    }
    return 0;
}

// Rewrites the class in place, so counts and order stay. Neighbours that become equal this way
// remain separate entries.
void ProductionQueueReplaceShipClass(int16_t systemId, int32_t oldClass, int32_t newClass)
{
    ProductionQueue_t *queue = ProductionQueueGet(systemId);
    if (queue == NULL)
        return;
    for (int32_t n = 0; n < queue->distinctTotal; n++) {
        Build_t *build = &queue->items[n].build;
        if (build->type == BUILD_SHIP && build->shipClass == oldClass) {
            build->shipClass = (int16_t)newClass;
            queue->changed = 1;
        }
    }
}

// Copies the build orders that the system's owner has given for it into currentBuild, and returns
// how many were found. Each match overwrites the one before, so the last in the list decides.
// ProductionQueueUpdate reads 0 as no build ordered.
int32_t ProductionQueueSyncCurrentBuild(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    int32_t n = 0;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        // The size is compared before the cast below, so data is read as an EconOrder_t only when
        // it has exactly that length.
        if (order->typeId != ORDER_ECONOMY || order->empire != system->owner || order->data == NULL ||
            order->size != sizeof(EconOrder_t))
            continue;
        const EconOrder_t *data = (const EconOrder_t *)order->data;
        if (data->systemId != systemId || (data->typeId != ECON_BUILD && data->typeId != ECON_UPGRADE))
            continue;
        Build_t *current = &system->currentBuild;
        switch (data->buildType) {
        case BUILD_STRUCTURE:
        case BUILD_UNREST:
            current->type = data->buildType;
            current->structureId = (int16_t)data->structureId;
            break;
        case BUILD_UPGRADE:
            current->type = BUILD_UPGRADE;
            current->structureId = (int16_t)data->structureId;
            current->upgradeTo = (int16_t)data->upgradeId;
            break;
        case BUILD_SHIP:
            current->type = BUILD_SHIP;
            current->shipClass = data->shipClass;
            break;
        // Credits start without progress; the other build types leave progress and turnsSpent as
        // they were.
        case BUILD_CREDITS:
            current->type = BUILD_CREDITS;
            current->progress = 0;
            current->turnsSpent = 0;
            break;
        default:
            break;
        }
        n++;
    }
    return n;
}

void ProductionQueueUpdate(int16_t systemId)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    SolarSystem_t *ext = GalaxyGetSystem(systemId);
    if (ext->productionQueue == NULL)
        ext->productionQueue = ProductionQueueCreate();
    if (!GASSERT_MSG(ext->productionQueue != NULL, "system->productionQueue!=NULL"))
        return;
    ProductionQueue_t *queue = ext->productionQueue;
    const int32_t synced = ProductionQueueSyncCurrentBuild(systemId);
    // Only the local player's systems get a build issued or chosen here. For other owners,
    // currentBuild stays as the orders left it.
    if ((system->currentBuild.type == BUILD_NONE || synced == 0) && system->owner == GCurrentGame.playerEmpire) {
        if (queue->distinctTotal > 0)
            EconomyIssueQueuedBuild(systemId);
        else
            EconomyChooseBuild(systemId);
    }
    // currentBuild wins over the queue. If it is a ship and the queue holds a structure followed
    // by that ship, both entries go and the queue restarts with the ship alone, count 1. A
    // matching front keeps the whole queue with its counts.
    if (queue->distinctTotal == 0 || !ProductionQueueBuildEqual(&system->currentBuild, &queue->items[0].build)) {
        std::memset(queue->items, 0, sizeof(queue->items));
        queue->distinctTotal = 0;
        queue->changed = 1;
        // With nothing being built, the queue simply stays empty.
        if (system->currentBuild.type != BUILD_NONE)
            ProductionQueueAdd(systemId, &system->currentBuild);
    }
    if (system->currentBuild.type != BUILD_NONE)
        GASSERT_MSG(system->currentBuild.type == queue->items[0].build.type,
                    "system->currentBuild.type==system->productionQueue->items[0].build.type");
}

// ---------------------------------------------------------------------------
// The multiplayer exchange (message 116)

// The last queues received from each empire, applied at the next merge.
static uint8_t *_queueReceived[MAX_EMPIRES];
// Length in bytes of the buffer kept for the same empire; 0 whenever that pointer is NULL.
static int32_t _queueReceivedSize[MAX_EMPIRES];

// Writes one entry per system of the empire: the system id in two little-endian bytes, then the
// queue record. Returns the bytes written, 0 for an invalid empire or one without a province list,
// and -1 when the next entry would not fit.
int32_t ProductionQueueEncodeMessage(int32_t empire, uint8_t *out, int32_t capacity)
{
    if (empire < 0 || empire >= MAX_EMPIRES || GEmpires[empire].provinceList == NULL)
        return 0;
    int32_t size = 0;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(GEmpires[empire].provinceList); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        if (size + PRODUCTION_QUEUE_ENTRY_SIZE > capacity)
            return -1;
        LeWrite16(out + size, (uint16_t)*item);
        const ProductionQueue_t *queue = ProductionQueueGet(*item);
        // A system without a queue still takes a full entry, filled with zeros, so that entries
        // keep one fixed size and the receiver can step through them.
        if (queue != NULL)
            FieldTableEncode(&GProductionQueueTable, queue, out + size + 2);
        else
            std::memset(out + size + 2, 0, PRODUCTION_QUEUE_FILE_SIZE);
        size += PRODUCTION_QUEUE_ENTRY_SIZE;
    }
    return size;
}

// Why an item of a received queue is bad, NULL when it is good.
static const char *_ProductionQueueItemRefusal(const ProductionQueueItem_t *item, int32_t used)
{
    const int32_t type = item->build.type;
    const int32_t count = item->count;
    // A place at or beyond distinctTotal has to be empty, so leftovers behind the end of a queue
    // are refused too.
    if (!used)
        return type == BUILD_NONE && count == 0 ? NULL : "a free item is not empty";
    if (count < 1 || count > PRODUCTION_QUEUE_MAX_COUNT)
        return "an item's count is not 1-99";
    const int32_t structureId = item->build.structureId;
    const int32_t upgradeTo = item->build.upgradeTo;
    const int32_t shipClass = item->build.shipClass;
    switch (type) {
    // These types carry no id that would need a range check.
    case BUILD_NONE:
    case BUILD_CREDITS:
        return NULL;
    case BUILD_STRUCTURE:
    case BUILD_UNREST:
        return structureId >= 0 && structureId <= MAX_STRUCTURE_ID ? NULL : "an item names no structure";
    case BUILD_UPGRADE:
        return structureId >= 0 && structureId <= MAX_STRUCTURE_ID && upgradeTo >= 0 && upgradeTo <= MAX_STRUCTURE_ID
                   ? NULL
                   : "an item names no structure";
    case BUILD_SHIP:
        return shipClass >= 0 && shipClass < SHIP_CLASS_COUNT ? NULL : "an item names no ship class";
    default:
        return "an item is of no build type";
    }
}

// Returns NULL for a good message, otherwise the reason for the first fault found. An empty
// message is good. System ids and ownership are not looked at here; ProductionQueueApplyReceived
// tests them at the merge.
const char *ProductionQueueCheckMessage(const uint8_t *bytes, int32_t size)
{
    if (size < 0 || size % PRODUCTION_QUEUE_ENTRY_SIZE != 0)
        return "its length is not a whole number of entries";
    for (int32_t at = 0; at < size; at += PRODUCTION_QUEUE_ENTRY_SIZE) {
        ProductionQueue_t queue;
        FieldTableDecode(&GProductionQueueTable, bytes + at + 2, &queue);
        const int32_t distinct = queue.distinctTotal;
        if (distinct < 0 || distinct > PRODUCTION_QUEUE_MAXSIZE)
            return "a queue's distinctTotal is not 0-4";
        for (int32_t n = 0; n < PRODUCTION_QUEUE_MAXSIZE; n++) {
            // With distinctTotal 2, items 0 and 1 are checked as used and items 2 and 3 must be
            // empty.
            const char *reason = _ProductionQueueItemRefusal(&queue.items[n], n < distinct);
            if (reason != NULL)
                return reason;
        }
    }
    return NULL;
}

int32_t ProductionQueueKeepMessage(int32_t empire, const uint8_t *bytes, int32_t size)
{
    if (empire < 0 || empire >= MAX_EMPIRES)
        return 0;
    // The check comes before the old buffer is freed, so a refused message leaves the empire's
    // earlier one waiting.
    const char *reason = ProductionQueueCheckMessage(bytes, size);
    if (reason != NULL) {
        std::fprintf(stderr, "production queues: the message of empire %d is dropped: %s\n", (int)empire, reason);
        return 0;
    }
    if (_queueReceived[empire] != NULL)
        MemoryFree(_queueReceived[empire]);
    _queueReceived[empire] = NULL;
    _queueReceivedSize[empire] = 0;
    // An empty message counts as received: it discards the earlier one and keeps nothing.
    if (size == 0)
        return 1;
    _queueReceived[empire] = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(_queueReceived[empire] != NULL))
        return 0;
    // The bytes are copied, so the caller still owns its buffer and may free it at once.
    std::memcpy(_queueReceived[empire], bytes, (size_t)size);
    _queueReceivedSize[empire] = size;
    return 1;
}

void ProductionQueueApplyReceived(void)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const uint8_t *bytes = _queueReceived[e];
        for (int32_t at = 0; bytes != NULL && at < _queueReceivedSize[e]; at += PRODUCTION_QUEUE_ENTRY_SIZE) {
            // The cast restores the sign, so bytes FF FF read as -1 and the range test skips that
            // entry instead of indexing a system.
            const int32_t systemId = (int16_t)LeRead16(bytes + at);
            if (systemId < 0 || systemId >= (int32_t)GGalaxy.systemCount)
                continue;
            ProductionQueue_t *queue = ProductionQueueGet((int16_t)systemId);
            // Ownership is tested at the merge, not on arrival: an entry for a system the sending
            // empire does not own by then is skipped, and the rest still apply.
            if (queue == NULL || GalaxyGetSystem((int16_t)systemId)->owner != e)
                continue;
            FieldTableDecode(&GProductionQueueTable, bytes + at + 2, queue);
        }
        // The buffer is released after one use, so a second call without new messages changes
        // nothing.
        if (_queueReceived[e] != NULL)
            MemoryFree(_queueReceived[e]);
        _queueReceived[e] = NULL;
        _queueReceivedSize[e] = 0;
    }
}

void ProductionQueueSendPacket(void)
{
    const int32_t empire = GCurrentGame.playerEmpire;
    if (!GCurrentGame.multiPlayer || empire >= MAX_EMPIRES || GEmpires[empire].provinceList == NULL)
        return;
    // Room for exactly one entry per system in the list, which is why the encoded size is expected
    // to equal it.
    const int32_t capacity = GdlListGetCount(GEmpires[empire].provinceList) * PRODUCTION_QUEUE_ENTRY_SIZE;
    if (capacity == 0)
        return;
    uint8_t *output = (uint8_t *)MemoryAllocStrategic((size_t)capacity);
    if (!GASSERT(output!=NULL))
        return;
    const int32_t size = ProductionQueueEncodeMessage(empire, output, capacity);
    GASSERT_MSG(size == capacity, "numBytes==0");
    MultiPlayerSendToAll(PRODUCTION_QUEUE_MESSAGE, output, size);
    MemoryFree(output);
}

void ProductionQueueReceivePacket(int32_t messageId, uint32_t sender)
{
    const int32_t size = MultiPlayerReceiveGetMessageSize(messageId, sender);
    if (size <= 0)
        return;
    uint8_t *input = (uint8_t *)MemoryAllocStrategic((size_t)size);
    if (!GASSERT(input!=NULL))
        return;
    // The queues are filed under the empire that the sender plays; ProductionQueueKeepMessage
    // turns down an id outside the empire range.
    if (MultiPlayerReceiveGetMessage(messageId, input, sender) > 0)
        ProductionQueueKeepMessage(OrdersEmpireOfPlayer(sender), input, size);
    MemoryFree(input);
}
