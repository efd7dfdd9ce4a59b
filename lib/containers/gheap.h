// Binary heap and growable array of fixed-size elements.
//
// Elements are copied in and out by value. Ordered by its compare function
// the array is a binary min-heap (the smallest element at index 0): for every
// element at 1-based position i > 1, compare(element at i / 2, element at i)
// is not positive. The same record serves as a growable, sortable and
// searchable array of records; their owners save the elements one by one.
//
// Growth: a full growable heap grows its array to capacity * 3 / 2 elements;
// a capacity of 0 or 1 (which that rule would not enlarge) grows to
// GHEAP_MIN_GROWTH elements. A failed reallocation leaves the heap as it was
// and the insertion returns 0.
//
// No lock: each heap is used by one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/heap/heap.h"

#define GHEAP_SUCCESS 1

// Flags.
#define GHEAP_GROWABLE 0x01
#define GHEAP_SORTED 0x80

// Bytes of the saved header record.
#define GHEAP_HEADER_SIZE 40
// Capacity a growable heap of capacity 0 or 1 grows to.
#define GHEAP_MIN_GROWTH 4

// compare(a, b): negative when a goes before b, 0 equal, positive after.
typedef int (*GHeapCompareFunc_t)(const void *a, const void *b);
typedef int (*GHeapForEachFunc_t)(void *element, void *userData);

// The header, in memory (native pointers); GHeapEncodeHeader writes the
// saved 40-byte layout.
typedef struct GHeap_t {
    GHeapCompareFunc_t compare;
    HeapAllocFunc_t allocFunc;      // the header and the element array
    HeapReallocFunc_t reallocFunc;  // grows the element array
    HeapFreeFunc_t freeFunc;
    uint32_t elementSize;
    uint32_t capacity;
    int32_t curSize;
    uint8_t flags;                  // GHEAP_GROWABLE, GHEAP_SORTED
    uint8_t pad[3];
    uint8_t *elements;              // capacity * elementSize bytes (NULL while 0)
    uint8_t *scratch;               // one element, right after the header
} GHeap_t;

// A new empty heap; NULL functions mean the general allocator, reallocation
// and free. The sorted bit of flags is cleared.
GHeap_t *GHeapCreate(GHeapCompareFunc_t compare, HeapAllocFunc_t allocFunc,
                     HeapReallocFunc_t reallocFunc, HeapFreeFunc_t freeFunc,
                     uint32_t elementSize, uint32_t capacity, uint8_t flags);
void GHeapDestroy(GHeap_t *gHeap);

// Copies the element in and sifts it up; GHEAP_SUCCESS, or 0 when full and
// not growable (or when growing fails).
int GHeapInsert(GHeap_t *gHeap, const void *node);
// Copies the top out to node and restores the order; 1, or 0 when empty.
int GHeapPop(GHeap_t *gHeap, void *node);
// Removes the element at that address (an element boundary in the used part
// of the array); 1, or 0 when empty or the address is no element.
int GHeapRemove(GHeap_t *gHeap, void *node);
// 0 when an element equal to node is present; else sorts the array when it
// is not sorted, then inserts (the result of the insertion).
int GHeapInsertUnique(GHeap_t *gHeap, const void *node);
// The first element for which compare(key, element) is 0, else NULL. With
// no compare function and the sorted bit set: a binary search with the heap's
// compare; otherwise a scan in array order with the given or the heap's.
void *GHeapFind(GHeap_t *gHeap, GHeapCompareFunc_t compare, const void *key);
// GHeapFind with the heap's compare, first trying the position *hint holds
// (an element index from an earlier find; any value is safe): the element
// found is the same, and *hint is set to its index (-1 when none). For heaps
// of unique keys that are looked up far more often than they change.
void *GHeapFindHinted(GHeap_t *gHeap, const void *key, int32_t *hint);
// Sorts ascending and sets the sorted bit. With a compare function: it
// becomes the heap's and the project's stable sort is used (equal elements
// keep their order); without: an in-place heap sort with the heap's compare.
void GHeapSort(GHeap_t *gHeap, GHeapCompareFunc_t compare);
// Calls func(element, userData) in array order: the first non-zero result,
// 1 when all were visited.
int GHeapForEach(GHeap_t *gHeap, GHeapForEachFunc_t func, void *userData);

void *GHeapGetFirst(GHeap_t *gHeap);
// The element after node; NULL after the last, or for an address before the
// array or beyond its used part.
void *GHeapGetNext(GHeap_t *gHeap, const void *node);
void *GHeapGetElement(GHeap_t *gHeap, int32_t n);

int32_t GHeapGetSize(const GHeap_t *gHeap);
// Sets the count after the array was filled in place (at most the capacity);
// clears the sorted bit, since the contents are new.
void GHeapSetSize(GHeap_t *gHeap, int32_t size);
void GHeapClear(GHeap_t *gHeap);
// No assertion: 0 for a NULL heap.
uint32_t GHeapGetCapacity(const GHeap_t *gHeap);
int GHeapNotEmpty(const GHeap_t *gHeap);
uint32_t GHeapGetElementSize(const GHeap_t *gHeap);

// GHEAP_HEADER_SIZE.
uint32_t GHeapGetHeaderSize(void);
// Writes the saved header: little-endian, pointer slots (offsets 0, 4, 8, 12,
// 32, 36) 0, element size at 16, capacity at 20, count at 24, flags at 28
// followed by three zero bytes. The element size is that of the elements'
// file image, which the saver writes element by element (a native element
// may be larger than its image).
void GHeapEncodeHeader(const GHeap_t *gHeap, uint32_t fileElementSize, uint8_t out[GHEAP_HEADER_SIZE]);
