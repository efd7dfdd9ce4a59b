// Production queues.
#include "source/game/economy/prodqueue.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"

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
    SolarSystemExt_t *ext = SolarGetExt(systemId);
    if (!GASSERT_MSG(ext->productionQueue != NULL, "system->productionQueue!=NULL"))
        return;
    MemoryFree(ext->productionQueue);
    ext->productionQueue = NULL;
}

ProductionQueue_t *ProductionQueueGet(int16_t systemId) { return SolarGetExt(systemId)->productionQueue; }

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
        if (ProductionQueueBuildEqual(build, &last->build)) {
            if (build->type == BUILD_CREDITS)
                return 0;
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
    for (int32_t i = n; i < PRODUCTION_QUEUE_MAXSIZE - 1; i++)
        queue->items[i] = queue->items[i + 1];
    std::memset(&queue->items[PRODUCTION_QUEUE_MAXSIZE - 1], 0, sizeof(ProductionQueueItem_t));
    queue->distinctTotal--;
}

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
    if (queue->items[0].count > 1) {
        queue->items[0].count--;
    } else {
        queue->bought = 0;
        _ProductionQueueDropItem(queue, 0);
    }
    queue->changed = 1;
}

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
        if (queue->items[n].build.type == BUILD_SHIP)
            _ProductionQueueDropItem(queue, n);
        else
            n++;
    }
}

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

void ProductionQueueSendPacket(void) {}

void ProductionQueueReceivePacket(int32_t messageId, uint32_t sender)
{
    (void)messageId;
    (void)sender;
}
