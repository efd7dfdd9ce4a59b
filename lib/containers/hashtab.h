// Chained hash table of caller-defined items.
//
// The buckets are embedded list heads (lib/containers/gdllist.h) and the
// items are list items with the hidden list header, allocated and freed
// through the table. The key is part of the item: a lookup key is a record
// with the item's layout at least up to the key fields, and the hash function
// is applied to it as if it were an item. An item lives in bucket
// hash(item) % bucketCount (unsigned).
//
// Iteration (HashTableGetFirst, then HashTableGetNext) runs bucket by bucket
// and, within a bucket, from the most recently inserted item; the order
// depends on the bucket count and the insertion order only. Fetch the next
// item before removing the current one.
//
// No lock: each table is used by one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "platform/heap/heap.h"

// Bucket count used when 0 is asked for.
#define HASHTABLE_DEFAULT_BUCKETS 101

typedef uint32_t (*HashTableHashFunc_t)(const void *item);
// compare(key item, item): 0 when equal.
typedef int (*HashTableCompareFunc_t)(const void *key, const void *item);
typedef int (*HashTableForEachFunc_t)(void *item, void *userData);

typedef struct HashTable_t {
    int32_t itemCount;
    int32_t bucketCount;
    HashTableHashFunc_t hashFunc;
    HashTableCompareFunc_t cmpFunc;
    HeapAllocFunc_t allocFunc;
    HeapFreeFunc_t freeFunc;
    GdlListHead_t *buckets;      // bucketCount heads, in the same allocation
} HashTable_t;

// A new empty table (bucket count 0: 101; NULL functions: the general
// allocator and free).
HashTable_t *HashTableCreate(int32_t bucketCount, HashTableHashFunc_t hashFunc,
                             HashTableCompareFunc_t cmpFunc, HeapAllocFunc_t allocFunc,
                             HeapFreeFunc_t freeFunc);
// Prints the item count, frees every item and the table.
void HashTableDestroy(HashTable_t *htab);

void *HashTableAllocItem(HashTable_t *hash, size_t size);
void HashTableFreeItem(HashTable_t *hash, void *item);

// Links the item at the head of its bucket (no check for an equal item);
// returns the item.
void *HashTableInsert(HashTable_t *htab, void *item);
// Unlinks the item without freeing it: 1, or 0 when it is not in the table.
int HashTableRemove(HashTable_t *htab, void *userData);
// The first item of the key's bucket equal to the key (the newest of equal
// items), else NULL; NULL for a NULL table.
void *HashTableFind(const HashTable_t *htab, const void *key);
int32_t HashTableGetSize(const HashTable_t *htab);
void *HashTableGetFirst(const HashTable_t *htab);
void *HashTableGetNext(const HashTable_t *htab, const void *item);
// Walks every bucket in order; the first non-zero result of func, else 0.
int HashTableForEach(HashTable_t *htab, HashTableForEachFunc_t func, void *userData);

// The ELF hash of a NUL-terminated text (below 2^28; "abc" is 0x6783).
uint32_t HashStringElf(const char *text);
// The same value, kept for the tables that use it.
uint32_t HashStringElf2(const char *text);
