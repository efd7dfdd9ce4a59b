// Ships and task forces: records and lookups.
#include "source/game/ship.h"

#include <cstring>

#include "lib/containers/gheap.h"
#include "platform/os/osassert.h"
#include "source/game/military/milheap.h"
#include "source/universe/sector.h"

void ShipInit(Ship_t *ship)
{
    std::memset(ship, 0, sizeof(*ship));
    ship->owner = -1;
    ship->shipId = -1;
    ship->taskForce = -1;
    ship->classId = -1;
}

void ShipTaskForceInit(TaskForce_t *taskForce)
{
    std::memset(taskForce, 0, sizeof(*taskForce));
    taskForce->taskForceId = INVALID_TASKFORCE_ID;
    for (int32_t i = 0; i < MAX_SHIPS_PER_TASKFORCE; i++)
        taskForce->ships[i] = -1;
    taskForce->missionData = -1;
    taskForce->sectorPos.row = -1;
    taskForce->sectorPos.col = -1;
    taskForce->capacityShip = -1;
    taskForce->reserved72 = -1;
    taskForce->ownerKind = TASKFORCE_OWNER_EMPIRE;
    taskForce->range = 10.0;
    taskForce->speed = 5.0;
}

static int _ShipCompareIds(int16_t a, int16_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int ShipIdCompare(const void *a, const void *b)
{
    return _ShipCompareIds(((const Ship_t *)a)->shipId, ((const Ship_t *)b)->shipId);
}

int ShipTaskForceIdCompare(const void *a, const void *b)
{
    return _ShipCompareIds(((const TaskForce_t *)a)->taskForceId, ((const TaskForce_t *)b)->taskForceId);
}

Ship_t *ShipGet(int32_t shipId)
{
    if (GShipList == NULL)
        return NULL;
    Ship_t key;
    key.shipId = (int16_t)shipId;
    return (Ship_t *)GHeapFind(GShipList, ShipIdCompare, &key);
}

TaskForce_t *ShipTaskForceGet(int32_t taskForceId, int32_t working)
{
    GHeap_t *heap = working ? GWTForce : GTForceList;
    TaskForce_t *taskForce = NULL;
    if (heap != NULL) {
        TaskForce_t key;
        key.taskForceId = (int16_t)taskForceId;
        taskForce = (TaskForce_t *)GHeapFind(heap, ShipTaskForceIdCompare, &key);
    }
    GASSERT(taskForce != NULL);
    return taskForce;
}

void ShipCheckMonsterTaskForces(void) {}

void EmpireWorkingTaskForceHeapUpdate(void) {}

void ShipWorkingTaskForceIdsReset(void) {}

void ShipSectorTaskForceListsRestore(void) {}

void ShipSectorTaskForceListsFree(void)
{
    if (GGalaxyExt.sectorExt == NULL)
        return;
    for (int32_t i = 0; i < GGalaxy.sectorCount; i++) {
        SectorExt_t *ext = SectorGetExt(i);
        GdlListDestroy(ext->taskForces);
        GdlListDestroy(ext->workingTaskForces);
        ext->taskForces = NULL;
        ext->workingTaskForces = NULL;
    }
}

void ShipTaskForceDelete(int32_t taskForceId) { (void)taskForceId; }
