// The general doubly linked list.
//
// Items are allocated through the list: every item is one block made of a
// hidden header (GdlListNode_t) followed at once by the item data. Callers
// hold and pass item data pointers only; the header is found by stepping back
// sizeof(GdlListNode_t) bytes from the item. A list is created with the
// allocation and free functions of the pool it belongs to, so the head and
// its items live in that pool.
//
// A list head embedded in another record (the buckets of the hash table) is a
// GdlListHead_t: first node and count only. Every operation that needs no
// allocation takes a GdlListHead_t, so it accepts a GdlList_t as well.
//
// Compare functions take two item pointers (the existing item first in the
// insertions, the key first in GdlListFind) and return exactly -1 (less),
// 0 (equal) or 1 (greater). Walk functions return 0 to go on.
//
// A list has no lock; its users keep it to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/heap/heap.h"

// The header in front of every item. An item in no list has next and prev
// NULL.
typedef struct GdlListNode_t {
    struct GdlListNode_t *next;   // next header, NULL at the tail
    struct GdlListNode_t *prev;   // previous header, NULL at the head
} GdlListNode_t;

// Item data starts right after the header and must keep the alignment the
// allocator gives (16 bytes on this platform).
static_assert(sizeof(GdlListNode_t) % alignof(std::max_align_t) == 0,
              "the list header keeps item data aligned");

// An embedded head: first node and count.
typedef struct GdlListHead_t {
    GdlListNode_t *first;         // first item's header, NULL when empty
    int32_t count;
} GdlListHead_t;

// A list head of its own, allocated through its own allocation function.
typedef struct GdlList_t : GdlListHead_t {
    HeapAllocFunc_t allocFunc;
    HeapFreeFunc_t freeFunc;
} GdlList_t;

typedef int (*GdlListCompareFunc_t)(const void *a, const void *b);
typedef int (*GdlListForEachFunc_t)(void *item, void *userData);

// Header of an item, and item of a header.
#define GDLLIST_NODE(item) ((GdlListNode_t *)((char *)(item) - sizeof(GdlListNode_t)))
#define GDLLIST_ITEM(node) ((void *)((char *)(node) + sizeof(GdlListNode_t)))

// A new empty list; NULL functions mean the general allocator and free.
GdlList_t *GdlListCreate(HeapAllocFunc_t allocFunc, HeapFreeFunc_t freeFunc);
// Unlinks and frees every item, then the head. NULL is ignored.
void GdlListDestroy(GdlList_t *gdlList);
void GdlListInitHead(GdlListHead_t *gdlList);
// Unlinks and frees every item; returns 0. NULL is ignored.
int GdlListClear(GdlList_t *gdlList);

// A new unlinked item of size bytes (next and prev NULL).
void *GdlListAllocItem(GdlList_t *gdlList, size_t size);
void *GdlListAllocItemWith(HeapAllocFunc_t allocFunc, size_t size);
void *GdlListAllocItemCopy(GdlList_t *gdlList, const void *source, size_t size);
// Frees an unlinked item with its header.
void GdlListFreeItem(GdlList_t *gdlList, void *item);
void GdlListFreeItemWith(HeapFreeFunc_t freeFunc, void *item);

// Links the item at the head; returns the item. A NULL list leaves the item
// unlinked (as the only item of no list) and returns it.
void *GdlListPrepend(GdlListHead_t *gdlList, void *item);
// Links the item at the tail; returns the list (created when NULL).
GdlList_t *GdlListAppend(GdlList_t *gdlList, void *item);
// Links the item before the first item that is not less than it (equal items:
// newest first); returns the list (created when NULL), NULL for a NULL item.
GdlList_t *GdlListInsertSorted(GdlList_t *gdlList, void *item, GdlListCompareFunc_t cmpFunc);
// The same, but an item equal to one present is not linked (it stays the
// caller's, who sees the count unchanged).
GdlList_t *GdlListInsertSortedUnique(GdlList_t *gdlList, void *item,
                                     GdlListCompareFunc_t cmpFunc);
// Re-links every item by sorted insertion in the old order: equal items come
// out in reverse of their previous order.
void GdlListSort(GdlListHead_t *gdlList, GdlListCompareFunc_t cmpFunc);
// Unlinks the item without freeing it; 1, or 0 for a NULL item.
int GdlListRemove(GdlListHead_t *gdlList, void *item);
// The first item for which cmpFunc(key, item) is 0, else NULL.
void *GdlListFind(const GdlListHead_t *gdlList, const void *key, GdlListCompareFunc_t cmpFunc);
// Calls func(item, userData) from the head; the next item is read before each
// call, so func may unlink and free its item. The first non-zero result, or 0.
int GdlListForEach(GdlListHead_t *gdlList, GdlListForEachFunc_t func, void *userData);

// The count; -1 for NULL.
int32_t GdlListGetCount(const GdlListHead_t *gdlList);
void *GdlListGetFirst(const GdlListHead_t *gdlList);
void *GdlListGetLast(const GdlListHead_t *gdlList);
void *GdlListGetNext(const void *item);
void *GdlListGetPrev(const void *item);
// The n-th item counted from 1; NULL when n is above the count.
void *GdlListGetNth(const GdlListHead_t *gdlList, int32_t n);
// The position counted from 0; -2 when the item is not in the list.
int32_t GdlListGetIndex(const GdlListHead_t *gdlList, const void *item);

// Consistency check; 0 when consistent, else the first failed check:
// -1 NULL list, -2 negative count, -3 count 0 with a first node, -4 the
// forward walk does not count count nodes, -5 the walk back from the last
// node over prev links does not meet exactly count nodes ending at the first.
// file and line name the caller.
int GdlListValidate(const GdlListHead_t *gdlList, const char *file, int line);
