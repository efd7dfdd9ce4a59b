/*
 * Keeps caller-defined items in chained lists, choosing the list by hashing the item and leaving
 * key equality to a caller's compare function. Insertion, removal, lookup and the step to the next
 * item all hash through the same function, so the fields it reads must stay unchanged while an
 * item is linked. The item count follows successful links and unlinks and lets iteration stop
 * early on an empty table. Two text hashes for building such hash functions close the code.
 */
#include "lib/containers/hashtab.h"

#include <cstdio>

#include "platform/os/osassert.h"

// The unsigned modulo keeps the index in range even when the top bit of the hash is set. With 101
// buckets a hash of 205 selects bucket 3.
static GdlListHead_t *_HashTableBucketOf(const HashTable_t *htab, const void *item)
{
    uint32_t hash = htab->hashFunc(item);
    return &htab->buckets[hash % (uint32_t)htab->bucketCount];
}

HashTable_t *HashTableCreate(int32_t bucketCount, HashTableHashFunc_t hashFunc,
                             HashTableCompareFunc_t cmpFunc, HeapAllocFunc_t allocFunc,
                             HeapFreeFunc_t freeFunc)
{
    if (!GASSERT(bucketCount >= 0))
        return NULL;
    if (!GASSERT(hashFunc != NULL) || !GASSERT(cmpFunc != NULL))
        return NULL;
    if (bucketCount == 0)
        bucketCount = HASHTABLE_DEFAULT_BUCKETS;
    if (allocFunc == NULL)
        allocFunc = HeapGeneralAlloc;
    if (freeFunc == NULL)
        freeFunc = HeapGeneralFree;

    // The record and its bucket heads share one block, so a single free releases both and the
    // heads never move.
    size_t size = sizeof(HashTable_t) + (size_t)bucketCount * sizeof(GdlListHead_t);
    HashTable_t *htab = (HashTable_t *)allocFunc(size);
    if (!GASSERT(htab != NULL))
        return NULL;
    htab->itemCount = 0;
    htab->bucketCount = bucketCount;
    htab->hashFunc = hashFunc;
    htab->cmpFunc = cmpFunc;
    htab->allocFunc = allocFunc;
    htab->freeFunc = freeFunc;
    htab->buckets = (GdlListHead_t *)(htab + 1);
    for (int32_t i = 0; i < bucketCount; i++)
        GdlListInitHead(&htab->buckets[i]);
    return htab;
}

void HashTableDestroy(HashTable_t *htab)
{
    if (!GASSERT(htab != NULL))
        return;
    printf("hashtab has %d items\n", htab->itemCount);
    for (int32_t i = 0; i < htab->bucketCount; i++) {
        GdlListHead_t *bucket = &htab->buckets[i];
        void *item = GdlListGetFirst(bucket);
        while (item != NULL) {
            // The successor is fetched first because the current item is about to be unlinked and
            // freed.
            void *next = GdlListGetNext(item);
            GdlListRemove(bucket, item);
            GdlListFreeItemWith(htab->freeFunc, item);
            item = next;
        }
    }
    htab->freeFunc(htab);
}

// The new item is not linked yet. It comes from the table's own allocator because HashTableDestroy
// releases linked items with the table's free function.
void *HashTableAllocItem(HashTable_t *hash, size_t size)
{
    if (!GASSERT(hash != NULL))
        return NULL;
    return GdlListAllocItemWith(hash->allocFunc, size);
}

void HashTableFreeItem(HashTable_t *hash, void *item)
{
    if (!GASSERT(hash != NULL))
        return;
    GdlListFreeItemWith(hash->freeFunc, item);
}

void *HashTableInsert(HashTable_t *htab, void *item)
{
    if (!GASSERT(htab != NULL))
        return NULL;
    if (!GASSERT(item != NULL))
        return NULL;
    GdlListPrepend(_HashTableBucketOf(htab, item), item);
    htab->itemCount++;
    return item;
}

int HashTableRemove(HashTable_t *htab, void *userData)
{
    if (!GASSERT(htab != NULL))
        return 0;
    if (!GASSERT(userData != NULL))
        return 0;
    // Only an item that is in its bucket is unlinked, so an item of no table
    // (or of another one) never changes the counts.
    GdlListHead_t *bucket = _HashTableBucketOf(htab, userData);
    // The bucket is found by hashing the item again, so an item whose key fields changed after
    // insertion is looked for in the wrong list and reported as absent.
    if (GdlListGetIndex(bucket, userData) < 0)
        return 0;
    if (!GdlListRemove(bucket, userData))
        return 0;
    htab->itemCount--;
    return 1;
}

void *HashTableFind(const HashTable_t *htab, const void *key)
{
    if (htab == NULL)
        return NULL;
    const GdlListHead_t *bucket = _HashTableBucketOf(htab, key);
    for (void *item = GdlListGetFirst(bucket); item != NULL; item = GdlListGetNext(item)) {
        // The key is passed first and the stored item second, so a compare function may treat its
        // two arguments differently.
        if (htab->cmpFunc(key, item) == 0)
            return item;
    }
    return NULL;
}

int32_t HashTableGetSize(const HashTable_t *htab)
{
    if (!GASSERT(htab != NULL))
        return 0;
    return htab->itemCount;
}

// The first item of the first non-empty bucket from bucket index on.
static void *_HashTableFirstFrom(const HashTable_t *htab, uint32_t index)
{
    // Starting at bucketCount is allowed: the loop body is skipped and the result is NULL, which
    // ends an iteration after the last bucket.
    for (; index < (uint32_t)htab->bucketCount; index++) {
        void *item = GdlListGetFirst(&htab->buckets[index]);
        if (item != NULL)
            return item;
    }
    return NULL;
}

void *HashTableGetFirst(const HashTable_t *htab)
{
    if (htab == NULL || htab->itemCount == 0)
        return NULL;
    return _HashTableFirstFrom(htab, 0);
}

void *HashTableGetNext(const HashTable_t *htab, const void *item)
{
    if (htab == NULL || htab->itemCount == 0 || item == NULL)
        return NULL;
    void *next = GdlListGetNext(item);
    if (next != NULL)
        return next;
    // The item was the last of its list, so its bucket is worked out from its hash and the search
    // resumes one bucket later. The item must therefore still be readable and linked with its key
    // intact.
    uint32_t index = htab->hashFunc(item) % (uint32_t)htab->bucketCount;
    return _HashTableFirstFrom(htab, index + 1);
}

int HashTableForEach(HashTable_t *htab, HashTableForEachFunc_t func, void *userData)
{
    if (!GASSERT(htab != NULL))
        return 0;
    for (int32_t i = 0; i < htab->bucketCount; i++) {
        int result = GdlListForEach(&htab->buckets[i], func, userData);
        if (result != 0)
            return result;
    }
    return 0;
}

uint32_t HashStringElf(const char *text)
{
    if (!GASSERT(text != NULL))
        return 0;
    uint32_t h = 0;
    // Reading unsigned bytes makes characters above 127 add the same positive value whether or not
    // plain char is signed.
    for (const unsigned char *p = (const unsigned char *)text; *p != 0; p++) {
        h = (h << 4) + *p;
        uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            // The top four bits are folded into bits 4 to 7 and then cleared, so the next shift by
            // four loses nothing. For "abc" h runs 0x61, 0x672, 0x6783 and never reaches the fold.
            h ^= g >> 24;
            h &= ~g;
        }
    }
    return h;
}

uint32_t HashStringElf2(const char *text)
{
    if (!GASSERT(text != NULL))
        return 0;
    // The same hash written the other common way: clearing the top nibble
    // unconditionally changes nothing when it is already clear.
    uint32_t h = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p != 0; p++) {
        h = (h << 4) + *p;
        uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= ~g;
    }
    return h;
}
