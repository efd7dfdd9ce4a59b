// The stored paths.
#include "source/game/map/pathlist.h"

#include <cstddef>

#include "lib/containers/gheap.h"
#include "platform/os/osassert.h"
#include "source/game/empireids.h"
#include "source/system/memory.h"

// Keeps one growable heap of id and path pairs per owner group, with a counter beside each heap
// that supplies the group's next id. PathListInit has to run before PathListAdd, which asserts
// that the group's heap exists, whereas the lookups and the count treat a missing heap as an empty
// one. The functions that take an owner turn it into a heap index through PathListGroup. Stored
// lists belong to the store, so PathListRemove and PathListFree destroy them.
#define PATHLIST_CAPACITY 16

static GHeap_t *_PathListHeap[PATHLIST_GROUPS];
static int32_t _pathListNextId[PATHLIST_GROUPS];

// Compares instead of subtracting, so ids far apart cannot overflow the result.
static int _pathListCompareIds(const void *a, const void *b)
{
    const int32_t x = ((const PathListEntry_t *)a)->pathId;
    const int32_t y = ((const PathListEntry_t *)b)->pathId;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t PathListGroup(int32_t owner)
{
    // An owner of -1 lands in the last group, so the result is a valid array index for any value.
    return owner >= 0 && owner < MAX_EMPIRES ? owner : PATHLIST_GROUPS - 1;
}

void PathListInit(void)
{
    for (int32_t i = 0; i < PATHLIST_GROUPS; i++) {
        if (!GASSERT(_PathListHeap[i] == NULL))
            return;
        _PathListHeap[i] = GHeapCreate(_pathListCompareIds, MemoryAllocStrategic, MemoryRealloc, MemoryFree,
                                       (uint32_t)sizeof(PathListEntry_t), PATHLIST_CAPACITY, GHEAP_GROWABLE);
        _pathListNextId[i] = PATHLIST_FIRST_ID;
    }
}

void PathListRaiseNextId(int32_t owner, int32_t pathId)
{
    const int32_t group = PathListGroup(owner);
    // INT32_MAX is left out because the addition would overflow. With a next id of 4, a pathId of
    // 9 makes it 10, while a pathId of 2 leaves it at 4.
    if (pathId > 0 && pathId < INT32_MAX && _pathListNextId[group] <= pathId)
        _pathListNextId[group] = pathId + 1;
}

void PathListFree(void)
{
    for (int32_t i = 0; i < PATHLIST_GROUPS; i++) {
        GHeap_t *heap = _PathListHeap[i];
        if (heap != NULL) {
            // The entries hold only pointers to the lists, so the lists go before the heap that
            // leads to them.
            for (PathListEntry_t *entry = (PathListEntry_t *)GHeapGetFirst(heap); entry != NULL;
                 entry = (PathListEntry_t *)GHeapGetNext(heap, entry))
                GdlListDestroy(entry->path);
            GHeapDestroy(heap);
        }
        _PathListHeap[i] = NULL;
        _pathListNextId[i] = PATHLIST_FIRST_ID;
    }
}

int32_t PathListExists(void) { return _PathListHeap[0] != NULL; }

int32_t PathListAdd(int32_t owner, GdlList_t *path)
{
    if (!GASSERT_MSG(path != NULL, "pathList != NULL"))
        return 0;
    const int32_t group = PathListGroup(owner);
    GHeap_t *heap = _PathListHeap[group];
    if (!GASSERT(heap != NULL))
        return 0;
    PathListEntry_t entry;
    entry.pathId = _pathListNextId[group];
    entry.path = path;
    if (!GASSERT(GHeapInsert(heap, &entry) == GHEAP_SUCCESS))
        return 0;
    // The counter moves only after a successful insert, so a failed one uses up no id; the list is
    // then still the caller's.
    _pathListNextId[group]++;
    return entry.pathId;
}

// The entry of the id. Ids of a group are handed out rising and only by
// PathListAdd, so at most one entry holds an id; the search runs from the
// array's end, where a new id sits (nothing in the heap is above it), as a
// path tried and removed again is looked up at once.
static PathListEntry_t *_pathListFind(int32_t owner, int32_t pathId)
{
    GHeap_t *heap = _PathListHeap[PathListGroup(owner)];
    if (heap == NULL)
        return NULL;
    PathListEntry_t *first = (PathListEntry_t *)GHeapGetFirst(heap);
    for (int32_t i = first != NULL ? GHeapGetSize(heap) - 1 : -1; i >= 0; i--)
        if (first[i].pathId == pathId)
            return &first[i];
    return NULL;
}

GdlList_t *PathListGet(int32_t owner, int32_t pathId)
{
    PathListEntry_t *entry = _pathListFind(owner, pathId);
    return entry != NULL ? entry->path : NULL;
}

int32_t PathListRemove(int32_t owner, int32_t pathId)
{
    PathListEntry_t *entry = _pathListFind(owner, pathId);
    if (entry == NULL)
        return 0;
    // The list goes first, while the entry pointer into the heap's array is still good.
    GdlListDestroy(entry->path);
    return GHeapRemove(_PathListHeap[PathListGroup(owner)], entry);
}

int32_t PathListGetCount(int32_t owner)
{
    GHeap_t *heap = _PathListHeap[PathListGroup(owner)];
    return heap != NULL ? GHeapGetSize(heap) : 0;
}
