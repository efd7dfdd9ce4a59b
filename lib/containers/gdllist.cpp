/*
 * Keeps doubly linked lists whose links sit in a node header allocated in one block with each
 * item, so callers hold item pointers and GDLLIST_NODE and GDLLIST_ITEM convert between the two.
 * An item is allocated here first, then linked by one of the insertions, later removed, and only
 * then freed. The head holds the first node and the count but no tail, so reaching the end means a
 * walk. The insertions, the sort and the removal must keep links and count in step, which
 * GdlListValidate checks. Nothing here locks.
 */
#include "lib/containers/gdllist.h"

#include <cstring>

#include "platform/os/osassert.h"

// Links node before next (which is in the list); node becomes first when next
// was first.
static void _GdlListLinkBefore(GdlListHead_t *gdlList, GdlListNode_t *next, GdlListNode_t *node)
{
    node->next = next;
    // Read next->prev before it is overwritten below; it is the only way to the node in front.
    node->prev = next->prev;
    if (next->prev != NULL)
        next->prev->next = node;
    else
        gdlList->first = node;
    next->prev = node;
}

// Needs no list head, since a node placed after another never becomes first. As with
// _GdlListLinkBefore, the count is left to the caller.
static void _GdlListLinkAfter(GdlListNode_t *prev, GdlListNode_t *node)
{
    node->prev = prev;
    node->next = prev->next;
    if (prev->next != NULL)
        prev->next->prev = node;
    prev->next = node;
}

// The sorted insertion on a list that exists; the count is raised first.
static void _GdlListLinkSorted(GdlListHead_t *gdlList, GdlListNode_t *node,
                               GdlListCompareFunc_t cmpFunc)
{
    void *item = GDLLIST_ITEM(node);

    gdlList->count++;
    GdlListNode_t *at = gdlList->first;
    if (at == NULL) {
        node->next = NULL;
        node->prev = NULL;
        gdlList->first = node;
        return;
    }
    // Only a result of exactly -1 moves the walk on; 0 and every other value stop it, so a new
    // item lands in front of its equals. With 1, 3, 5 and a new 3, the walk passes 1, stops at the
    // old 3 and links before it.
    while (at->next != NULL && cmpFunc(GDLLIST_ITEM(at), item) == -1)
        at = at->next;
    if (at->next != NULL) {
        _GdlListLinkBefore(gdlList, at, node);
        return;
    }
    // The last node, not compared by the walk.
    if (cmpFunc(GDLLIST_ITEM(at), item) == -1)
        _GdlListLinkAfter(at, node);
    else
        _GdlListLinkBefore(gdlList, at, node);
}

// Each NULL function is replaced on its own, so a caller with its own allocator must pass the
// matching free function too, or the blocks go to HeapGeneralFree.
GdlList_t *GdlListCreate(HeapAllocFunc_t allocFunc, HeapFreeFunc_t freeFunc)
{
    if (allocFunc == NULL)
        allocFunc = HeapGeneralAlloc;
    if (freeFunc == NULL)
        freeFunc = HeapGeneralFree;
    GdlList_t *gdlList = (GdlList_t *)allocFunc(sizeof(GdlList_t));
    if (!GASSERT(gdlList != NULL))
        return NULL;
    gdlList->first = NULL;
    gdlList->count = 0;
    gdlList->allocFunc = allocFunc;
    gdlList->freeFunc = freeFunc;
    return gdlList;
}

void GdlListDestroy(GdlList_t *gdlList)
{
    if (gdlList == NULL)
        return;
    GdlListClear(gdlList);
    // The head came from allocFunc of the same list, so it goes back through the paired freeFunc,
    // after the items that need that pointer are gone.
    gdlList->freeFunc(gdlList);
}

// Prepares a head that the caller owns and that carries no heap functions. It does not release
// nodes: a head still in use would lose its items.
void GdlListInitHead(GdlListHead_t *gdlList)
{
    if (!GASSERT(gdlList != NULL))
        return;
    gdlList->first = NULL;
    gdlList->count = 0;
}

int GdlListClear(GdlList_t *gdlList)
{
    if (gdlList == NULL)
        return 0;
    GdlListNode_t *node = gdlList->first;
    while (node != NULL) {
        // Fetched first, because the removal clears the links and the free releases the node.
        GdlListNode_t *next = node->next;
        void *item = GDLLIST_ITEM(node);
        GdlListRemove(gdlList, item);
        GdlListFreeItem(gdlList, item);
        node = next;
    }
    return 0;
}

void *GdlListAllocItemWith(HeapAllocFunc_t allocFunc, size_t size)
{
    if (allocFunc == NULL)
        allocFunc = HeapGeneralAlloc;
    GdlListNode_t *node = NULL;
    // A size that would wrap when the header is added leaves node NULL and so ends like a failed
    // allocation.
    if (size <= SIZE_MAX - sizeof(GdlListNode_t))
        node = (GdlListNode_t *)allocFunc(size + sizeof(GdlListNode_t));
    void *item = node != NULL ? GDLLIST_ITEM(node) : NULL;
    if (!GASSERT(item != NULL))
        return NULL;
    node->next = NULL;
    node->prev = NULL;
    return item;
}

void *GdlListAllocItem(GdlList_t *gdlList, size_t size)
{
    if (!GASSERT(gdlList != NULL))
        return NULL;
    return GdlListAllocItemWith(gdlList->allocFunc, size);
}

// With size 0 the source is not read and may be NULL.
void *GdlListAllocItemCopy(GdlList_t *gdlList, const void *source, size_t size)
{
    void *item = GdlListAllocItem(gdlList, size);
    if (item != NULL && size > 0)
        memcpy(item, source, size);
    return item;
}

void GdlListFreeItemWith(HeapFreeFunc_t freeFunc, void *item)
{
    if (!GASSERT(item != NULL))
        return;
    if (freeFunc == NULL)
        freeFunc = HeapGeneralFree;
    // The block starts at the node, not at the item. Neighbours are not relinked here, so a linked
    // item must go through GdlListRemove first.
    freeFunc(GDLLIST_NODE(item));
}

void GdlListFreeItem(GdlList_t *gdlList, void *item)
{
    if (!GASSERT(gdlList != NULL))
        return;
    GdlListFreeItemWith(gdlList->freeFunc, item);
}

void *GdlListPrepend(GdlListHead_t *gdlList, void *item)
{
    if (!GASSERT(item != NULL))
        return NULL;
    GdlListNode_t *node = GDLLIST_NODE(item);
    if (gdlList == NULL) {
        // The only item of a list nobody could reach: leave it unlinked.
        node->next = NULL;
        node->prev = NULL;
        return item;
    }
    node->prev = NULL;
    node->next = gdlList->first;
    if (gdlList->first != NULL)
        gdlList->first->prev = node;
    gdlList->first = node;
    gdlList->count++;
    return item;
}

// Creates the list when given NULL, so the caller must keep the returned pointer. Each call walks
// to the last node; the cost grows with the list.
GdlList_t *GdlListAppend(GdlList_t *gdlList, void *item)
{
    if (gdlList == NULL)
        gdlList = GdlListCreate(NULL, NULL);
    if (!GASSERT(item != NULL) || gdlList == NULL)
        return gdlList;
    GdlListNode_t *node = GDLLIST_NODE(item);
    node->next = NULL;
    node->prev = NULL;
    GdlListNode_t *last = gdlList->first;
    if (last == NULL) {
        gdlList->first = node;
    } else {
        while (last->next != NULL)
            last = last->next;
        _GdlListLinkAfter(last, node);
    }
    gdlList->count++;
    return gdlList;
}

// Returns the list, a new one when gdlList was NULL; a NULL item gives NULL and leaves the list
// untouched.
GdlList_t *GdlListInsertSorted(GdlList_t *gdlList, void *item, GdlListCompareFunc_t cmpFunc)
{
    if (item == NULL)
        return NULL;
    if (!GASSERT(cmpFunc != NULL))
        return gdlList;
    if (gdlList == NULL)
        gdlList = GdlListCreate(NULL, NULL);
    if (gdlList == NULL)
        return NULL;
    _GdlListLinkSorted(gdlList, GDLLIST_NODE(item), cmpFunc);
    return gdlList;
}

// An item equal to one met on the walk is not linked and stays the caller's to free. The result is
// the list either way; only the count tells: adding 3 to 1, 3, 5 leaves it at 3, adding 4 makes it
// 4.
GdlList_t *GdlListInsertSortedUnique(GdlList_t *gdlList, void *item,
                                     GdlListCompareFunc_t cmpFunc)
{
    if (item == NULL)
        return NULL;
    if (!GASSERT(cmpFunc != NULL))
        return gdlList;
    if (gdlList == NULL)
        gdlList = GdlListCreate(NULL, NULL);
    if (gdlList == NULL)
        return NULL;
    GdlListNode_t *node = GDLLIST_NODE(item);
    GdlListNode_t *at = gdlList->first;
    if (at == NULL) {
        node->next = NULL;
        node->prev = NULL;
        gdlList->first = node;
        gdlList->count++;
        return gdlList;
    }
    while (at->next != NULL) {
        int result = cmpFunc(GDLLIST_ITEM(at), item);
        if (result == 0)
            return gdlList;
        if (result != -1) {
            _GdlListLinkBefore(gdlList, at, node);
            gdlList->count++;
            return gdlList;
        }
        at = at->next;
    }
    // The loop ends on the last node without comparing it; in a list of one node this is the only
    // comparison.
    int result = cmpFunc(GDLLIST_ITEM(at), item);
    if (result == 0)
        return gdlList;
    if (result < 0)
        _GdlListLinkAfter(at, node);
    else
        _GdlListLinkBefore(gdlList, at, node);
    gdlList->count++;
    return gdlList;
}

// An insertion sort that empties the head and links the same nodes again, allocating nothing.
// Equal items come out in reverse order, as each goes in front of its equals: 2a, 2b becomes 2b,
// 2a.
void GdlListSort(GdlListHead_t *gdlList, GdlListCompareFunc_t cmpFunc)
{
    if (!GASSERT(gdlList != NULL))
        return;
    if (!GASSERT(cmpFunc != NULL))
        return;
    GdlListNode_t *node = gdlList->first;
    gdlList->first = NULL;
    gdlList->count = 0;
    while (node != NULL) {
        GdlListNode_t *next = node->next;
        node->next = NULL;
        node->prev = NULL;
        _GdlListLinkSorted(gdlList, node, cmpFunc);
        node = next;
    }
}

// Unlinks without freeing. The item must be in this very list, because its neighbours are relinked
// through the node while first and count come from the head passed in.
int GdlListRemove(GdlListHead_t *gdlList, void *item)
{
    if (!GASSERT(gdlList != NULL))
        return 0;
    if (item == NULL)
        return 0;
    GdlListNode_t *dead = GDLLIST_NODE(item);
    // A node with no neighbours can only be linked as the sole item, so it is accepted only when
    // the count is 1.
    if (!GASSERT(!((dead->next == NULL) && (dead->prev == NULL)) || (gdlList->count == 1)))
        return 0;
    if (!GASSERT(gdlList->count > 0))
        return 0;
    int relinked = 0;
    if (gdlList->first == dead) {
        gdlList->first = dead->next;
        relinked = 1;
    }
    if (dead->prev != NULL) {
        dead->prev->next = dead->next;
        relinked = 1;
    }
    if (dead->next != NULL) {
        dead->next->prev = dead->prev;
        relinked = 1;
    }
    // A node that was neither first nor had a neighbour was not linked, and the count stays.
    if (relinked)
        gdlList->count--;
    // Cleared links let the item be inserted again and let a second removal be recognised.
    dead->next = NULL;
    dead->prev = NULL;
    return 1;
}

void *GdlListFind(const GdlListHead_t *gdlList, const void *key, GdlListCompareFunc_t cmpFunc)
{
    if (!GASSERT(gdlList != NULL))
        return NULL;
    if (!GASSERT(cmpFunc != NULL))
        return NULL;
    for (GdlListNode_t *node = gdlList->first; node != NULL; node = node->next) {
        // The key goes first and the list's item second, the reverse of the insertions, where the
        // list's item comes first. The key is only handed to cmpFunc, so it need not be a list
        // item.
        if (cmpFunc(key, GDLLIST_ITEM(node)) == 0)
            return GDLLIST_ITEM(node);
    }
    return NULL;
}

int GdlListForEach(GdlListHead_t *gdlList, GdlListForEachFunc_t func, void *userData)
{
    if (!GASSERT(gdlList != NULL))
        return 0;
    if (!GASSERT(func != NULL))
        return 0;
    GdlListNode_t *node = gdlList->first;
    while (node != NULL) {
        // Taken before the call, so func may remove or free its own item, but not the following
        // one. A non-zero result ends the walk and is returned.
        GdlListNode_t *next = node->next;
        int result = func(GDLLIST_ITEM(node), userData);
        if (result != 0)
            return result;
        node = next;
    }
    return 0;
}

int32_t GdlListGetCount(const GdlListHead_t *gdlList)
{
    if (gdlList == NULL)
        return -1;
    return gdlList->count;
}

void *GdlListGetFirst(const GdlListHead_t *gdlList)
{
    if (gdlList == NULL || gdlList->first == NULL)
        return NULL;
    return GDLLIST_ITEM(gdlList->first);
}

void *GdlListGetLast(const GdlListHead_t *gdlList)
{
    if (gdlList == NULL || gdlList->first == NULL)
        return NULL;
    GdlListNode_t *node = gdlList->first;
    while (node->next != NULL)
        node = node->next;
    return GDLLIST_ITEM(node);
}

void *GdlListGetNext(const void *item)
{
    if (!GASSERT(item != NULL))
        return NULL;
    GdlListNode_t *node = GDLLIST_NODE(item);
    return node->next != NULL ? GDLLIST_ITEM(node->next) : NULL;
}

void *GdlListGetPrev(const void *item)
{
    if (!GASSERT(item != NULL))
        return NULL;
    GdlListNode_t *node = GDLLIST_NODE(item);
    return node->prev != NULL ? GDLLIST_ITEM(node->prev) : NULL;
}

// Counts from 1, while GdlListGetIndex counts from 0: in A, B, C, B is number 2 here and index 1
// there.
void *GdlListGetNth(const GdlListHead_t *gdlList, int32_t n)
{
    if (!GASSERT(gdlList != NULL))
        return NULL;
    if (!GASSERT(n > 0))
        return NULL;
    if (n > gdlList->count)
        return NULL;
    GdlListNode_t *node = gdlList->first;
    for (int32_t i = 1; i < n && node != NULL; i++)
        node = node->next;
    return node != NULL ? GDLLIST_ITEM(node) : NULL;
}

int32_t GdlListGetIndex(const GdlListHead_t *gdlList, const void *item)
{
    if (!GASSERT(gdlList != NULL))
        return -2;
    if (!GASSERT(item != NULL))
        return -2;
    int32_t index = 0;
    for (GdlListNode_t *node = gdlList->first; node != NULL; node = node->next, index++) {
        if (GDLLIST_ITEM(node) == item)
            return index;
    }
    return -2;
}

// Returns 0 for a sound list, else a negative code for the first check that failed.
int GdlListValidate(const GdlListHead_t *gdlList, const char *file, int line)
{
    if (gdlList == NULL)
        return -1;
    int32_t count = gdlList->count;
    if (count < 0)
        return -2;
    if (count == 0 && gdlList->first != NULL)
        return -3;

    // Forward, stopping once the walk passes the count.
    int32_t seen = 0;
    GdlListNode_t *last = NULL;
    // The bound also ends a walk over a circular chain: with a count of 3 it stops at seen 4,
    // which gives -4.
    for (GdlListNode_t *node = gdlList->first; node != NULL && seen <= count; node = node->next) {
        last = node;
        seen++;
    }
    if (seen != count)
        return -4;

    // Backward from the last node: exactly count nodes, the last of them the
    // first node (whose prev is NULL).
    seen = 0;
    GdlListNode_t *reached = NULL;
    for (GdlListNode_t *node = last; node != NULL && seen <= count; node = node->prev) {
        reached = node;
        seen++;
    }
    // For an empty list both walks see nothing, and reached and first are both NULL, so it passes.
    if (seen != count || reached != gdlList->first)
        return -5;
    return 0;
}
