// The fleet heaps.
#include "source/game/military/milheap.h"

#include "source/game/ship.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"

GHeap_t *GShipList;
GHeap_t *GTForceList;
GHeap_t *GWTForce;
GHeap_t *GTFStasis;
int32_t ShipCntr;
int32_t TForceCntr;

static GHeap_t *_engagedSectors;
static GHeap_t *_interceptors;
static GHeap_t *_attackSectors;

static GHeap_t *_MilitaryCreateHeap(GHeapCompareFunc_t compare, uint32_t elementSize, uint32_t capacity)
{
    return GHeapCreate(compare, MemoryAllocStrategic, MemoryRealloc, MemoryFree, elementSize, capacity,
                       GHEAP_GROWABLE);
}

static void _MilitaryDestroyHeap(GHeap_t **heap)
{
    if (*heap != NULL)
        GHeapDestroy(*heap);
    *heap = NULL;
}

static void _MilitaryDestroyAll(void)
{
    _MilitaryDestroyHeap(&GShipList);
    _MilitaryDestroyHeap(&GTForceList);
    _MilitaryDestroyHeap(&GWTForce);
    _MilitaryDestroyHeap(&GTFStasis);
    _MilitaryDestroyHeap(&_engagedSectors);
    _MilitaryDestroyHeap(&_interceptors);
    _MilitaryDestroyHeap(&_attackSectors);
}

void MilitaryCreateHeaps(uint32_t shipCapacity, uint32_t taskForceCapacity, uint32_t workingCapacity,
                         uint32_t stasisCapacity)
{
    _MilitaryDestroyAll();
    GShipList = _MilitaryCreateHeap(ShipIdCompare, sizeof(Ship_t), shipCapacity);
    GTForceList = _MilitaryCreateHeap(ShipTaskForceIdCompare, sizeof(TaskForce_t), taskForceCapacity);
    GWTForce = _MilitaryCreateHeap(ShipTaskForceIdCompare, sizeof(TaskForce_t), workingCapacity);
    GTFStasis = _MilitaryCreateHeap(ShipTaskForceIdCompare, sizeof(TaskForce_t), stasisCapacity);
    _engagedSectors = _MilitaryCreateHeap(SectorPosCompare, sizeof(SectorPos_t), MILITARY_HEAP_CAPACITY);
    _interceptors = _MilitaryCreateHeap(ShipTaskForceIdCompare, sizeof(TaskForce_t), MILITARY_HEAP_CAPACITY);
    _attackSectors = _MilitaryCreateHeap(SectorPosCompare, sizeof(SectorPos_t), MILITARY_HEAP_CAPACITY);
}

void MilitaryInitHeaps(void)
{
    MilitaryCreateHeaps(MILITARY_HEAP_CAPACITY, MILITARY_HEAP_CAPACITY, MILITARY_HEAP_CAPACITY,
                        MILITARY_HEAP_CAPACITY);
    ShipCntr = 0;
    TForceCntr = 0;
}

void MilitaryFreeHeaps(void)
{
    ShipSectorTaskForceListsFree();
    _MilitaryDestroyAll();
}

void MilitarySortHeaps(void)
{
    if (GTForceList != NULL)
        GHeapSort(GTForceList, NULL);
    if (_engagedSectors != NULL)
        GHeapSort(_engagedSectors, NULL);
    if (GShipList != NULL)
        GHeapSort(GShipList, NULL);
}

int32_t MilitaryHeapsExist(void) { return GShipList != NULL; }
