// The fleet heaps.
#include "source/game/military/milheap.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/crc16.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/gameinfo.h"
#include "source/game/ship.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"

// Keeps the ship and task-force records in growable heaps, hands out their ids, and carries four
// of the heaps and both counters to and from the saved game. All seven heaps are made together and
// destroyed together, so the ship heap's pointer tells whether they exist. Ids come from a counter
// until it passes the last id; after that each candidate is looked up in the heaps first. A load
// reads every block into local images, and only when all are sound does it rebuild the heaps, set
// the counters and sort. The engaged, interceptor and attack sets are scratch data: a load leaves
// them empty.
GHeap_t *GShipList;
GHeap_t *GTForceList;
GHeap_t *GWTForce;
GHeap_t *GTFStasis;
int32_t ShipCntr;
int32_t TForceCntr;

static GHeap_t *_engagedSectors;
static GHeap_t *_interceptors;
static GHeap_t *_attackSectors;
// A peak of -1 means that no id has been handed out.
static int32_t _peakShipId = -1;
static int32_t _peakTaskForceId = -1;
// 1 once a counter has run past the last id and started again from 0 (after
// a load: while a record holds an id at or above the counter).
static int32_t _shipIdsWrapped;
static int32_t _taskForceIdsWrapped;

// The capacity is only the starting size, since the heap is created growable. Element storage
// comes from the strategic memory allocator.
static GHeap_t *_MilitaryCreateHeap(GHeapCompareFunc_t compare, uint32_t elementSize, uint32_t capacity)
{
    return GHeapCreate(compare, MemoryAllocStrategic, MemoryRealloc, MemoryFree, elementSize, capacity,
                       GHEAP_GROWABLE);
}

// Takes the address of the heap pointer so that it can be cleared after the heap is destroyed.
// With the null check this can run before the first creation, or twice in a row.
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
    // A new game or a load may find heaps from the game before, and they are released first or
    // they would leak. Pointers to their records are invalid from here on.
    _MilitaryDestroyAll();
    // The element sizes are those of the structs in memory, not the file image sizes the saved
    // blocks use.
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
    // With every heap empty no id is held, so counting can start at 0 with the wrap flags cleared.
    ShipCntr = 0;
    TForceCntr = 0;
    _peakShipId = -1;
    _peakTaskForceId = -1;
    _shipIdsWrapped = 0;
    _taskForceIdsWrapped = 0;
}

void MilitaryFreeHeaps(void)
{
    // The sectors' lists go first, while the task-force heaps still exist.
    ShipSectorTaskForceListsFree();
    _MilitaryDestroyAll();
}

void MilitarySortHeaps(void)
{
    // The working, stasis, interceptor and attack heaps are not sorted here and keep their present
    // order.
    if (GTForceList != NULL)
        GHeapSort(GTForceList, NULL);
    if (_engagedSectors != NULL)
        GHeapSort(_engagedSectors, NULL);
    if (GShipList != NULL)
        GHeapSort(GShipList, NULL);
}

int32_t MilitaryHeapsExist(void) { return GShipList != NULL; }

// ---------------------------------------------------------------------------
// Ids

// The 16-bit id of a record of the heap.
static int32_t _MilitaryIdAt(const GHeap_t *heap, int32_t index, size_t idOffset)
{
    int16_t id;
    // The id is copied out by byte offset, so one routine serves both record types. It is read as
    // signed 16-bit: a planned task force's negative id stays negative and never falls in a range
    // that starts at 0 or above.
    std::memcpy(&id, heap->elements + (size_t)index * heap->elementSize + idOffset, sizeof(id));
    return id;
}

// 1 when a record of the heap holds an id of first to last.
static int32_t _MilitaryHeapHolds(const GHeap_t *heap, int32_t first, int32_t last, size_t idOffset)
{
    // A plain scan, so the answer does not depend on the heap being sorted. A null heap holds
    // nothing, and neither does a range whose first id is above its last.
    for (int32_t i = 0; heap != NULL && i < heap->curSize; i++) {
        const int32_t id = _MilitaryIdAt(heap, i, idOffset);
        if (id >= first && id <= last)
            return 1;
    }
    return 0;
}

static int32_t _MilitaryShipIdsHeld(int32_t first, int32_t last)
{
    return _MilitaryHeapHolds(GShipList, first, last, offsetof(Ship_t, shipId));
}

// Real task forces, working copies and task forces in stasis.
static int32_t _MilitaryTaskForceIdsHeld(int32_t first, int32_t last)
{
    const size_t at = offsetof(TaskForce_t, taskForceId);
    return _MilitaryHeapHolds(GTForceList, first, last, at) || _MilitaryHeapHolds(GWTForce, first, last, at) ||
           _MilitaryHeapHolds(GTFStasis, first, last, at);
}

// The counter's id, the counter moving on. Past the last id the counter
// starts again from 0, and from then on every id is looked up and passed
// over while a record holds it, so the oldest ids come back first and no
// two records ever share one.
static int32_t _MilitaryTakeId(int32_t *counter, int32_t *peak, int32_t *wrapped,
                               int32_t (*held)(int32_t, int32_t), const char *exhausted)
{
    // The 32769 tries are one more than the 32768 ids from 0 to 32767, so every id has been
    // offered before the search gives up.
    for (int32_t tries = 0; tries <= MILITARY_MAX_ID + 1; tries++) {
        // After id 32767 the counter stands at 32768. The next call comes through here, sets it to
        // 0 and marks the wrap; id 0 is then offered, and if a record holds it, id 1, and so on.
        if (*counter < 0 || *counter > MILITARY_MAX_ID) {
            *counter = 0;
            *wrapped = 1;
        }
        const int32_t id = (*counter)++;
        // Before the first wrap the counter has not yet offered this id, so the scan of the heaps
        // is skipped. Afterwards each try costs a scan.
        if (*wrapped && held(id, id))
            continue;
        // Ids given out after a wrap are usually below the peak and leave it alone.
        if (id > *peak)
            *peak = id;
        return id;
    }
    GASSERT_MSG(0, exhausted);
    return -1;
}

int32_t MilitaryTakeShipId(void)
{
    return _MilitaryTakeId(&ShipCntr, &_peakShipId, &_shipIdsWrapped, _MilitaryShipIdsHeld,
                           "ship id counter exhausted");
}

int32_t MilitaryTakeTaskForceId(void)
{
    return _MilitaryTakeId(&TForceCntr, &_peakTaskForceId, &_taskForceIdsWrapped, _MilitaryTaskForceIdsHeld,
                           "task force id counter exhausted");
}

int32_t MilitaryPeakShipId(void) { return _peakShipId; }
int32_t MilitaryPeakTaskForceId(void) { return _peakTaskForceId; }

// ---------------------------------------------------------------------------
// Saved blocks

// The storage as it is used, element by element in its file image, the
// slots beyond the count as zeros.
static int32_t _MilitaryWriteNodes(const GHeap_t *heap, const FieldTable_t *table, const char *name)
{
    // The encoder steps through memory by the table's struct size, so it has to equal the heap's
    // element size.
    if (!GASSERT(heap != NULL && heap->elementSize == table->memSize))
        return 0;
    if (heap->curSize == 0)
        return ArcWriteBlock(NULL, name, 0) >= 0;
    // The block covers the capacity, not the count: with capacity 32 and 5 ships it holds 32
    // images, the last 27 all zeros. The header block tells how many are real.
    std::vector<uint8_t> image((size_t)heap->capacity * table->fileSize, 0);
    FieldTableEncodeArray(table, heap->elements, (size_t)heap->curSize, image.data());
    return ArcWriteBlock(image.data(), name, (int32_t)image.size()) >= 0;
}

static int32_t _MilitaryWriteHead(const GHeap_t *heap, const FieldTable_t *table, const char *name)
{
    if (!GASSERT(heap != NULL))
        return 0;
    uint8_t header[GHEAP_HEADER_SIZE];
    // The header is given the file image's size in place of the memory size, and _MilitaryReadHeap
    // checks for exactly that.
    GHeapEncodeHeader(heap, table->fileSize, header);
    return ArcWriteBlock(header, name, GHEAP_HEADER_SIZE) >= 0;
}

static int32_t _MilitaryWriteCounter(int32_t value, const char *name)
{
    uint8_t bytes[4];
    LeWrite32(bytes, (uint32_t)value);
    return ArcWriteBlock(bytes, name, 4) >= 0;
}

int32_t MilitarySave(void)
{
    // The first block that fails stops the chain. Blocks written before it stay in the archive, so
    // the caller has to heed a 0.
    int32_t ok = _MilitaryWriteNodes(GShipList, &GShipTable, MILITARY_SHIP_NODES);
    ok = ok && _MilitaryWriteNodes(GTForceList, &GTaskForceTable, MILITARY_TFORCE_NODES);
    ok = ok && _MilitaryWriteNodes(GWTForce, &GTaskForceTable, MILITARY_WORKING_NODES);
    ok = ok && _MilitaryWriteNodes(GTFStasis, &GTaskForceTable, MILITARY_STASIS_NODES);
    ok = ok && _MilitaryWriteHead(GShipList, &GShipTable, MILITARY_SHIP_HEAD);
    ok = ok && _MilitaryWriteHead(GTForceList, &GTaskForceTable, MILITARY_TFORCE_HEAD);
    ok = ok && _MilitaryWriteHead(GWTForce, &GTaskForceTable, MILITARY_WORKING_HEAD);
    ok = ok && _MilitaryWriteHead(GTFStasis, &GTaskForceTable, MILITARY_STASIS_HEAD);
    ok = ok && _MilitaryWriteCounter(ShipCntr, MILITARY_SHIP_COUNTER);
    ok = ok && _MilitaryWriteCounter(TForceCntr, MILITARY_TFORCE_COUNTER);
    return ok;
}

// One heap as its two blocks hold it, checked.
typedef struct _MilitaryHeapImage_t {
    std::vector<uint8_t> nodes;   // the node block
    int32_t nodeCount;            // nodes in the block
    int32_t count;                // the header's element count
} _MilitaryHeapImage_t;

// Reads the node and header blocks of one heap: 0 when either is damaged.
static int32_t _MilitaryReadHeap(const char *nodesName, const char *headName, uint32_t nodeSize,
                                 _MilitaryHeapImage_t *out)
{
    const int32_t size = ArcGetBlockSize(nodesName);
    // A size of 0 passes: it is what an empty heap writes, and gives no nodes.
    if (size < 0 || size % (int32_t)nodeSize != 0)
        return 0;
    out->nodeCount = size / (int32_t)nodeSize;
    out->nodes.assign((size_t)size, 0);
    if (size > 0 && ArcReadBlock(out->nodes.data(), nodesName) < 0)
        return 0;
    uint8_t header[GHEAP_HEADER_SIZE];
    // The size is compared before the read because the buffer has room for exactly one header.
    if (ArcGetBlockSize(headName) != GHEAP_HEADER_SIZE || ArcReadBlock(header, headName) < 0)
        return 0;
    // The count lies at byte 24 of the header and the element size at byte 16. Holding the count
    // to the nodes present keeps the decoding in _MilitaryFill inside the block.
    out->count = LeReadI32(header + 24);
    return LeRead32(header + 16) == nodeSize && out->count >= 0 && out->count <= out->nodeCount;
}

static int32_t _MilitaryReadCounter(const char *name, int32_t *out)
{
    uint8_t bytes[4];
    if (ArcGetBlockSize(name) != 4 || ArcReadBlock(bytes, name) < 0)
        return 0;
    *out = LeReadI32(bytes);
    // 32768 is allowed as well: it is the counter's value after the last id was handed out and
    // before the wrap.
    return *out >= 0 && *out <= MILITARY_MAX_ID + 1;
}

static uint32_t _MilitaryCapacity(const _MilitaryHeapImage_t *image)
{
    // 5 nodes give capacity 32, and 50 nodes give 50. The capacity is thus never below the count,
    // and _MilitaryFill can write straight into the storage.
    return image->nodeCount > MILITARY_HEAP_CAPACITY ? (uint32_t)image->nodeCount : MILITARY_HEAP_CAPACITY;
}

static void _MilitaryFill(GHeap_t *heap, const FieldTable_t *table, const _MilitaryHeapImage_t *image)
{
    if (image->count > 0) {
        // Cleared first so that anything in the struct that the file table does not cover starts
        // as zero.
        std::memset(heap->elements, 0, (size_t)image->count * heap->elementSize);
        FieldTableDecodeArray(table, image->nodes.data(), (size_t)image->count, heap->elements);
    }
    // The records are placed without any comparing, so they stand in file order until a sort.
    GHeapSetSize(heap, image->count);
}

int32_t MilitaryLoad(void)
{
    // The game settings must already be loaded, since this flag decides where the working heap
    // comes from.
    const int32_t multiPlayer = GCurrentGame.multiPlayer != 0;
    _MilitaryHeapImage_t ships, taskForces, working, stasis;
    int32_t shipCounter = 0, taskForceCounter = 0;
    int32_t ok = _MilitaryReadHeap(MILITARY_SHIP_NODES, MILITARY_SHIP_HEAD, SHIP_FILE_SIZE, &ships);
    ok = ok && _MilitaryReadHeap(MILITARY_TFORCE_NODES, MILITARY_TFORCE_HEAD, TASKFORCE_FILE_SIZE, &taskForces);
    ok = ok && _MilitaryReadHeap(MILITARY_STASIS_NODES, MILITARY_STASIS_HEAD, TASKFORCE_FILE_SIZE, &stasis);
    // In a multiplayer game the comma expression copies the real task forces' image and yields 1.
    // The working blocks are then not read at all.
    ok = ok && (multiPlayer ? (working = taskForces, 1)
                            : _MilitaryReadHeap(MILITARY_WORKING_NODES, MILITARY_WORKING_HEAD, TASKFORCE_FILE_SIZE,
                                                &working));
    ok = ok && _MilitaryReadCounter(MILITARY_SHIP_COUNTER, &shipCounter);
    ok = ok && _MilitaryReadCounter(MILITARY_TFORCE_COUNTER, &taskForceCounter);
    if (!ok)
        return 0;

    // The old heaps are destroyed here, so every check that can refuse the load has to come before
    // this line.
    MilitaryCreateHeaps(_MilitaryCapacity(&ships), _MilitaryCapacity(&taskForces), _MilitaryCapacity(&working),
                        _MilitaryCapacity(&stasis));
    _MilitaryFill(GShipList, &GShipTable, &ships);
    _MilitaryFill(GTForceList, &GTaskForceTable, &taskForces);
    _MilitaryFill(GTFStasis, &GTaskForceTable, &stasis);
    _MilitaryFill(GWTForce, &GTaskForceTable, &working);
    if (multiPlayer) {
        // Every ship of a real task force belongs to it.
        for (int32_t i = 0; i < GTForceList->curSize; i++) {
            const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetElement(GTForceList, i);
            // Bounded by the array as well as by the count, because the count comes from the file
            // unchecked.
            for (int32_t slot = 0; slot < taskForce->shipCount && slot < MAX_SHIPS_PER_TASKFORCE; slot++) {
                Ship_t *ship = ShipGet(taskForce->ships[slot]);
                if (ship != NULL)
                    ship->taskForce = taskForce->taskForceId;
            }
        }
    }
    ShipCntr = shipCounter;
    TForceCntr = taskForceCounter;
    // A counter of 120 gives peak 119, and a counter of 0 gives -1.
    _peakShipId = shipCounter - 1;
    _peakTaskForceId = taskForceCounter - 1;
    // The wrap flag is not saved but worked out from the filled heaps. With the counter at 40 and
    // a ship holding id 900, the counter must have wrapped, and ids are looked up from now on. A
    // counter of 32768 gives an empty range and flag 0; the next take then wraps and sets it.
    _shipIdsWrapped = _MilitaryShipIdsHeld(shipCounter, MILITARY_MAX_ID);
    _taskForceIdsWrapped = _MilitaryTaskForceIdsHeld(taskForceCounter, MILITARY_MAX_ID);
    MilitarySortHeaps();
    return 1;
}

// ---------------------------------------------------------------------------
// Engaged sectors

GHeap_t *MilitaryEngagedSectors(void) { return _engagedSectors; }

GHeap_t *MilitaryInterceptors(void) { return _interceptors; }

GHeap_t *MilitaryAttackSectors(void) { return _attackSectors; }

// The sum depends on the order of the array, so two machines agree only when their sets hold the
// same sectors in the same order.
uint32_t MilitaryEngagedSectorsCrc(void)
{
    const int32_t count = _engagedSectors != NULL ? _engagedSectors->curSize : 0;
    std::vector<uint8_t> bytes((size_t)count * 8);
    for (int32_t i = 0; i < count; i++) {
        const SectorPos_t *position = (const SectorPos_t *)GHeapGetElement(_engagedSectors, i);
        // Each number is written out as little-endian bytes, so the machine's own byte order does
        // not affect the sum. Sector 2 fills bytes 16 to 23.
        LeWrite32(&bytes[(size_t)i * 8], (uint32_t)position->row);
        LeWrite32(&bytes[(size_t)i * 8 + 4], (uint32_t)position->col);
    }
    return Crc16(bytes.data(), (int32_t)bytes.size());
}
