/*
 * Keeps fixed-size records in one contiguous array that serves either as a binary min-heap or as a
 * sorted, searchable table. Insert, pop and remove edit the array at its end and then sift one
 * element up or down to restore the parent/child order. A flag bit records that the whole array is
 * ascending; sorting sets it, content changes through insert, pop, remove and set-size clear it,
 * and lookups use it to choose between binary search and a scan. One spare element behind the
 * header carries data during swaps and insertions, so two operations on the same heap must not
 * overlap. Element pointers handed out point into the array, so growth or reordering can make them
 * stale.
 */
#include "lib/containers/gheap.h"

#include <cstring>

#include "lib/containers/gsort.h"
#include "platform/os/osassert.h"

// Positions below are 1-based: position p is array index p - 1.

static uint8_t *_GHeapAt(const GHeap_t *gHeap, size_t p)
{
    return gHeap->elements + (p - 1) * (size_t)gHeap->elementSize;
}

// The heap's compare, or its reverse (the in-place sort builds a max-heap).
static int _GHeapCompare(GHeapCompareFunc_t compare, int reverse, const void *a, const void *b)
{
    int result = compare(a, b);
    if (!reverse)
        return result;
    // The sign is mapped rather than negated because a compare may return INT_MIN, whose negation
    // overflows an int.
    return result < 0 ? 1 : (result > 0 ? -1 : 0);
}

// Positions p and q must differ, since memcpy may not copy an element onto itself. The callers
// ensure this: a parent is p / 2, a child is at least 2 * p, and the sort swaps position 1 with
// positions from 2 up. Whatever was in the scratch element is lost.
static void _GHeapSwap(GHeap_t *gHeap, size_t p, size_t q)
{
    size_t size = gHeap->elementSize;
    memcpy(gHeap->scratch, _GHeapAt(gHeap, p), size);
    memcpy(_GHeapAt(gHeap, p), _GHeapAt(gHeap, q), size);
    memcpy(_GHeapAt(gHeap, q), gHeap->scratch, size);
}

// A new element rises above parents that compare equal to it.
static void _GHeapSiftUp(GHeap_t *gHeap, size_t p, GHeapCompareFunc_t compare, int reverse)
{
    // Halving walks the parent chain, for instance 10, 5, 2, 1, so the number of swaps is at most
    // the depth of the tree. The elements above p must already be in heap order.
    while (p != 1) {
        size_t q = p / 2;
        if (_GHeapCompare(compare, reverse, _GHeapAt(gHeap, q), _GHeapAt(gHeap, p)) < 0)
            return;
        _GHeapSwap(gHeap, p, q);
        p = q;
    }
}

// The right child is taken only when strictly smaller than the left one.
static void _GHeapSiftDown(GHeap_t *gHeap, size_t p, size_t n, GHeapCompareFunc_t compare,
                           int reverse)
{
    // Once 2 * p exceeds n the position is a leaf. n is passed separately from curSize so that the
    // sort can shrink the heap while the sorted tail stays in the same array.
    while (2 * p <= n) {
        size_t c = 2 * p;
        // The last parent may have a left child only: with n = 4 and p = 2, c is 4 and position 5
        // must not be read.
        if (c + 1 <= n &&
            _GHeapCompare(compare, reverse, _GHeapAt(gHeap, c + 1), _GHeapAt(gHeap, c)) < 0)
            c = c + 1;
        // Only a strictly smaller element stops here, so one equal to its child still moves down.
        if (_GHeapCompare(compare, reverse, _GHeapAt(gHeap, p), _GHeapAt(gHeap, c)) < 0)
            return;
        _GHeapSwap(gHeap, p, c);
        p = c;
    }
}

// The index of the element at address node, or -1 when it is no element
// boundary inside the used part of the array.
static int64_t _GHeapIndexOf(const GHeap_t *gHeap, const void *node)
{
    if (gHeap->elements == NULL || gHeap->curSize <= 0)
        return -1;
    uintptr_t begin = (uintptr_t)gHeap->elements;
    uintptr_t at = (uintptr_t)node;
    uintptr_t end = begin + (uintptr_t)gHeap->curSize * gHeap->elementSize;
    if (at < begin || at >= end)
        return -1;
    // With 12-byte elements, an address 24 bytes into the array is index 2, while one 30 bytes in
    // lies inside an element and is refused.
    if ((at - begin) % gHeap->elementSize != 0)
        return -1;
    return (int64_t)((at - begin) / gHeap->elementSize);
}

// Returns 1 when the array was enlarged. The heap's fields change only after the allocation
// succeeded, so a failure leaves the old array and capacity in force.
static int _GHeapGrow(GHeap_t *gHeap)
{
    // Computed in 64 bits so that capacity * 3 cannot wrap. Starting from 4 the capacities run 4,
    // 6, 9, 13.
    uint64_t capacity = gHeap->capacity;
    uint64_t newCapacity = capacity < 2 ? GHEAP_MIN_GROWTH : capacity * 3 / 2;
    if (newCapacity > INT32_MAX)
        newCapacity = INT32_MAX;
    // Holds only when the capacity is already INT32_MAX or more, as curSize is a signed 32-bit
    // count.
    if (newCapacity <= capacity)
        return 0;
    size_t bytes = (size_t)newCapacity * gHeap->elementSize;
    // A heap created with capacity 0 has no array yet, so its first growth allocates instead of
    // reallocating.
    void *elements = gHeap->elements == NULL ? gHeap->allocFunc(bytes)
                                             : gHeap->reallocFunc(gHeap->elements, bytes);
    if (elements == NULL)
        return 0;
    // New slots start zeroed, as the ones made at creation do.
    memset((uint8_t *)elements + capacity * gHeap->elementSize, 0, (size_t)(newCapacity - capacity) * gHeap->elementSize);
    gHeap->elements = (uint8_t *)elements;
    gHeap->capacity = (uint32_t)newCapacity;
    return 1;
}

GHeap_t *GHeapCreate(GHeapCompareFunc_t compare, HeapAllocFunc_t allocFunc,
                     HeapReallocFunc_t reallocFunc, HeapFreeFunc_t freeFunc,
                     uint32_t elementSize, uint32_t capacity, uint8_t flags)
{
    if (!GASSERT(elementSize > 0))
        return NULL;
    if (allocFunc == NULL)
        allocFunc = HeapGeneralAlloc;
    if (reallocFunc == NULL)
        reallocFunc = HeapGeneralRealloc;
    if (freeFunc == NULL)
        freeFunc = HeapGeneralFree;

    // The header and the scratch element share one block, so freeing the header releases both.
    GHeap_t *gHeap = (GHeap_t *)allocFunc(sizeof(GHeap_t) + elementSize);
    if (gHeap != NULL) {
        memset(gHeap, 0, sizeof(GHeap_t) + elementSize);
        gHeap->compare = compare;
        gHeap->allocFunc = allocFunc;
        gHeap->reallocFunc = reallocFunc;
        gHeap->freeFunc = freeFunc;
        gHeap->elementSize = elementSize;
        gHeap->capacity = capacity;
        gHeap->curSize = 0;
        gHeap->flags = (uint8_t)(flags & ~GHEAP_SORTED);
        gHeap->scratch = (uint8_t *)(gHeap + 1);
        if (capacity > 0) {
            gHeap->elements = (uint8_t *)allocFunc((size_t)capacity * elementSize);
            if (gHeap->elements == NULL) {
                freeFunc(gHeap);
                gHeap = NULL;
            } else {
                memset(gHeap->elements, 0, (size_t)capacity * elementSize);
            }
        }
    }
    if (!GASSERT(gHeap != NULL))
        return NULL;
    return gHeap;
}

void GHeapDestroy(GHeap_t *gHeap)
{
    if (!GASSERT(gHeap != NULL))
        return;
    // The array goes first because its pointer and the free function are both read from the
    // header. Anything the elements themselves point to is left to the owner.
    if (gHeap->elements != NULL)
        gHeap->freeFunc(gHeap->elements);
    gHeap->freeFunc(gHeap);
}

int GHeapInsert(GHeap_t *gHeap, const void *node)
{
    if (!GASSERT(gHeap != NULL))
        return 0;
    if (!GASSERT(node != NULL))
        return 0;
    if (!GASSERT(gHeap->compare != NULL))
        return 0;
    // One more element would overflow the signed count.
    if (gHeap->curSize == INT32_MAX)
        return 0;
    // Through the scratch element, so an element of this very array stays
    // valid across a reallocation.
    memmove(gHeap->scratch, node, gHeap->elementSize);
    if ((uint32_t)gHeap->curSize >= gHeap->capacity) {
        if (!(gHeap->flags & GHEAP_GROWABLE))
            return 0;
        if (!_GHeapGrow(gHeap))
            return 0;
    }
    gHeap->curSize++;
    size_t p = (size_t)gHeap->curSize;
    // The element must leave the scratch space before the sift, whose swaps overwrite it.
    memcpy(_GHeapAt(gHeap, p), gHeap->scratch, gHeap->elementSize);
    gHeap->flags &= (uint8_t)~GHEAP_SORTED;
    _GHeapSiftUp(gHeap, p, gHeap->compare, 0);
    return GHEAP_SUCCESS;
}

int GHeapPop(GHeap_t *gHeap, void *node)
{
    if (!GASSERT(gHeap != NULL))
        return 0;
    if (!GASSERT(node != NULL))
        return 0;
    if (gHeap->curSize <= 0)
        return 0;
    if (!GASSERT(gHeap->compare != NULL))
        return 0;
    size_t n = (size_t)gHeap->curSize;
    // The top is copied out before the last element overwrites it. With a single element there is
    // nothing to move, and the count just drops to 0.
    memmove(node, _GHeapAt(gHeap, 1), gHeap->elementSize);
    if (n > 1)
        memcpy(_GHeapAt(gHeap, 1), _GHeapAt(gHeap, n), gHeap->elementSize);
    gHeap->curSize--;
    gHeap->flags &= (uint8_t)~GHEAP_SORTED;
    if (gHeap->curSize > 0)
        _GHeapSiftDown(gHeap, 1, (size_t)gHeap->curSize, gHeap->compare, 0);
    return 1;
}

// The node must point into the array itself; a copy of an element is not found. After a removal,
// that address holds another element or lies past the used part.
int GHeapRemove(GHeap_t *gHeap, void *node)
{
    if (!GASSERT(gHeap != NULL))
        return 0;
    if (!GASSERT(node != NULL))
        return 0;
    int64_t index = _GHeapIndexOf(gHeap, node);
    if (index < 0)
        return 0;
    if (!GASSERT(gHeap->compare != NULL))
        return 0;
    size_t p = (size_t)index + 1;
    size_t n = (size_t)gHeap->curSize;
    if (p != n)
        memcpy(_GHeapAt(gHeap, p), _GHeapAt(gHeap, n), gHeap->elementSize);
    gHeap->curSize--;
    n--;
    gHeap->flags &= (uint8_t)~GHEAP_SORTED;
    // The removed element was the last one, so no other element moved and the order still holds.
    if (p > n)
        return 1;
    // The replacement rises when it goes before its new parent, else sinks.
    if (p > 1 && gHeap->compare(_GHeapAt(gHeap, p), _GHeapAt(gHeap, p / 2)) < 0)
        _GHeapSiftUp(gHeap, p, gHeap->compare, 0);
    else
        _GHeapSiftDown(gHeap, p, n, gHeap->compare, 0);
    return 1;
}

// Binary search (lowest equal element) in a sorted array, or a scan.
static void *_GHeapFind(GHeap_t *gHeap, GHeapCompareFunc_t compare, const void *key)
{
    size_t n = gHeap->curSize > 0 ? (size_t)gHeap->curSize : 0;
    // The sorted bit speaks only for the heap's own compare, so a caller's compare forces the
    // scan.
    if (compare == NULL && (gHeap->flags & GHEAP_SORTED)) {
        size_t lo = 0, hi = n;
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            // Equality moves hi down, which leads to the first of several equal elements. For key
            // 20 in 10, 20, 20, 30 the middle indexes are 2, 1 and 0, ending at lo = 1.
            if (gHeap->compare(key, _GHeapAt(gHeap, mid + 1)) > 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < n && gHeap->compare(key, _GHeapAt(gHeap, lo + 1)) == 0)
            return _GHeapAt(gHeap, lo + 1);
        return NULL;
    }
    if (compare == NULL)
        compare = gHeap->compare;
    for (size_t p = 1; p <= n; p++) {
        if (compare(key, _GHeapAt(gHeap, p)) == 0)
            return _GHeapAt(gHeap, p);
    }
    return NULL;
}

int GHeapInsertUnique(GHeap_t *gHeap, const void *node)
{
    if (!GASSERT(gHeap != NULL))
        return 0;
    if (!GASSERT(node != NULL))
        return 0;
    if (!GASSERT(gHeap->compare != NULL))
        return 0;
    if (_GHeapFind(gHeap, NULL, node) != NULL)
        return 0;
    // An ascending array is also a valid min-heap, so sorting gives the sift-up the order it
    // relies on. The insertion then clears the sorted bit, so the next call scans and sorts again.
    if (!(gHeap->flags & GHEAP_SORTED))
        GHeapSort(gHeap, NULL);
    return GHeapInsert(gHeap, node);
}

void *GHeapFind(GHeap_t *gHeap, GHeapCompareFunc_t compare, const void *key)
{
    if (!GASSERT(gHeap != NULL))
        return NULL;
    if (!GASSERT(key != NULL))
        return NULL;
    if (compare == NULL && !GASSERT(gHeap->compare != NULL))
        return NULL;
    return _GHeapFind(gHeap, compare, key);
}

void *GHeapFindHinted(GHeap_t *gHeap, const void *key, int32_t *hint)
{
    if (!GASSERT(gHeap != NULL) || !GASSERT(key != NULL) || !GASSERT(hint != NULL) ||
        !GASSERT(gHeap->compare != NULL))
        return NULL;
    // The hint is checked against the current count and its element compared with the key, so a
    // stale index merely leads to the full search.
    if (*hint >= 0 && *hint < gHeap->curSize && gHeap->compare(key, _GHeapAt(gHeap, (size_t)*hint + 1)) == 0)
        return _GHeapAt(gHeap, (size_t)*hint + 1);
    uint8_t *found = (uint8_t *)_GHeapFind(gHeap, NULL, key);
    *hint = found != NULL ? (int32_t)((size_t)(found - gHeap->elements) / gHeap->elementSize) : -1;
    return found;
}

void GHeapSort(GHeap_t *gHeap, GHeapCompareFunc_t compare)
{
    if (!GASSERT(gHeap != NULL))
        return;
    size_t n = gHeap->curSize > 0 ? (size_t)gHeap->curSize : 0;
    if (compare != NULL) {
        // The compare is stored so that later binary searches and sifts follow the same order as
        // the array.
        gHeap->compare = compare;
        GSort(gHeap->elements, n, gHeap->elementSize, compare);
    } else {
        if (!GASSERT(gHeap->compare != NULL))
            return;
        // A max-heap by sift-up with the reversed compare, then the top goes
        // behind the unsorted part, repeatedly.
        for (size_t p = 2; p <= n; p++)
            _GHeapSiftUp(gHeap, p, gHeap->compare, 1);
        // For 3, 1, 2 the max-heap is already in place; swapping ends gives 2, 1, 3, and the next
        // round gives 1, 2, 3.
        for (size_t end = n; end >= 2; end--) {
            _GHeapSwap(gHeap, 1, end);
            _GHeapSiftDown(gHeap, 1, end - 1, gHeap->compare, 1);
        }
    }
    gHeap->flags |= GHEAP_SORTED;
}

int GHeapForEach(GHeap_t *gHeap, GHeapForEachFunc_t func, void *userData)
{
    if (!GASSERT(gHeap != NULL))
        return 0;
    if (!GASSERT(func != NULL))
        return 0;
    // The count and the array are read again for every element, so func may
    // change the heap without sending the walk out of the array.
    for (int32_t i = 0; i < gHeap->curSize; i++) {
        // If func removes the current element, the one moved into its slot can be passed over,
        // because i still advances.
        int result = func(_GHeapAt(gHeap, (size_t)i + 1), userData);
        if (result != 0)
            return result;
    }
    return 1;
}

void *GHeapGetFirst(GHeap_t *gHeap)
{
    if (!GASSERT(gHeap != NULL))
        return NULL;
    if (gHeap->curSize <= 0)
        return NULL;
    return gHeap->elements;
}

void *GHeapGetNext(GHeap_t *gHeap, const void *node)
{
    if (!GASSERT(gHeap != NULL))
        return NULL;
    if (!GASSERT(node != NULL))
        return NULL;
    if (gHeap->elements == NULL || gHeap->curSize <= 0)
        return NULL;
    uintptr_t begin = (uintptr_t)gHeap->elements;
    uintptr_t at = (uintptr_t)node;
    if (at < begin)
        return NULL;
    // The division rounds down, so an address inside an element counts as that element. The index
    // is 0-based and positions are 1-based, hence index + 2 for the successor.
    uintptr_t index = (at - begin) / gHeap->elementSize;
    if (index + 1 >= (uintptr_t)gHeap->curSize)
        return NULL;
    return _GHeapAt(gHeap, (size_t)index + 2);
}

void *GHeapGetElement(GHeap_t *gHeap, int32_t n)
{
    if (!GASSERT(gHeap != NULL))
        return NULL;
    if (!GASSERT(n >= 0))
        return NULL;
    if (!GASSERT(n < gHeap->curSize))
        return NULL;
    return _GHeapAt(gHeap, (size_t)n + 1);
}

int32_t GHeapGetSize(const GHeap_t *gHeap)
{
    if (!GASSERT(gHeap != NULL))
        return 0;
    return gHeap->curSize;
}

void GHeapSetSize(GHeap_t *gHeap, int32_t size)
{
    if (!GASSERT(gHeap != NULL))
        return;
    if (!GASSERT(size >= 0))
        return;
    if (!GASSERT((uint32_t)size <= gHeap->capacity))
        return;
    // Nothing is sifted here, so contents that are not in heap order need GHeapSort before the
    // next insert or pop.
    gHeap->curSize = size;
    gHeap->flags &= (uint8_t)~GHEAP_SORTED;
}

void GHeapClear(GHeap_t *gHeap)
{
    if (!GASSERT(gHeap != NULL))
        return;
    // The array, its capacity and the old bytes stay, so refilling needs no new allocation up to
    // that capacity.
    gHeap->curSize = 0;
}

uint32_t GHeapGetCapacity(const GHeap_t *gHeap)
{
    return gHeap != NULL ? gHeap->capacity : 0;
}

int GHeapNotEmpty(const GHeap_t *gHeap)
{
    return gHeap != NULL && gHeap->curSize != 0 ? 1 : 0;
}

uint32_t GHeapGetElementSize(const GHeap_t *gHeap)
{
    return gHeap != NULL ? gHeap->elementSize : 0;
}

uint32_t GHeapGetHeaderSize(void)
{
    return GHEAP_HEADER_SIZE;
}

// Shifts fix the byte order whatever the machine uses: 0x01020304 is written as 04 03 02 01.
static void _GHeapPut32(uint8_t *out, uint32_t value)
{
    out[0] = (uint8_t)value;
    out[1] = (uint8_t)(value >> 8);
    out[2] = (uint8_t)(value >> 16);
    out[3] = (uint8_t)(value >> 24);
}

void GHeapEncodeHeader(const GHeap_t *gHeap, uint32_t fileElementSize, uint8_t out[GHEAP_HEADER_SIZE])
{
    // Clearing first gives the pointer slots and padding their zeros, and leaves a fully zeroed
    // header when the heap is NULL.
    memset(out, 0, GHEAP_HEADER_SIZE);
    if (!GASSERT(gHeap != NULL))
        return;
    // Offsets 0, 4, 8, 12 (functions), 32 and 36 (arrays) stay 0.
    _GHeapPut32(out + 16, fileElementSize);
    _GHeapPut32(out + 20, gHeap->capacity);
    _GHeapPut32(out + 24, (uint32_t)gHeap->curSize);
    out[28] = gHeap->flags;
}
