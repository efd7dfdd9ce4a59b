/*
 * Checks two string hash functions and a chained hash table, using items keyed by a number or by a
 * name. The table calls back into the hash and compare functions defined here, and the Add helpers
 * allocate an item through the table, fill it in and insert it. Fixture tests pass a counting
 * allocator pair, so a block left over or freed twice shows up as a nonzero count at teardown.
 * Items that a test removes must be freed by that test, while those still linked go with the
 * table. The death tests run outside the fixture, with no counting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/containers/hashtab.h"
#include "platform/heap/heap.h"

namespace {

struct Named {
    // The longest name used, "system-49999", takes 13 bytes with its terminator; snprintf would
    // cut a longer one, and cut names could become equal.
    char name[24];
    int value;
};

// The table passes a whole item here, so a lookup key must also be a complete Named, with only its
// name filled in.
uint32_t HashNamed(const void *item)
{
    return HashStringElf(((const Named *)item)->name);
}

int CompareNamed(const void *key, const void *item)
{
    return strcmp(((const Named *)key)->name, ((const Named *)item)->name);
}

struct Keyed {
    uint32_t key;
    int tag;
};

// The key is its own hash, so a test can choose the bucket: with 7 buckets, key 17 lands in bucket
// 17 % 7 = 3.
uint32_t HashKey(const void *item)
{
    return ((const Keyed *)item)->key;
}

// Zero means a match. The 1 gives no ordering, so this function can serve lookup but not sorting.
int CompareKey(const void *key, const void *item)
{
    return ((const Keyed *)key)->key == ((const Keyed *)item)->key ? 0 : 1;
}

// Blocks allocated and not yet freed through the counting pair. SetUp clears it, because it is
// shared by the whole fixture.
int _liveBlocks;

void *CountingAlloc(size_t size)
{
    _liveBlocks++;
    return HeapGeneralAlloc(size);
}

void CountingFree(void *block)
{
    _liveBlocks--;
    HeapGeneralFree(block);
}

void *FailingAlloc(size_t size)
{
    return nullptr;
}

// Hands back what the insert returns, which the tests compare with later lookups and pass to
// remove and free.
Named *AddNamed(HashTable_t *htab, const char *name, int value)
{
    Named *n = (Named *)HashTableAllocItem(htab, sizeof(Named));
    snprintf(n->name, sizeof n->name, "%s", name);
    n->value = value;
    return (Named *)HashTableInsert(htab, n);
}

Keyed *AddKeyed(HashTable_t *htab, uint32_t key, int tag = 0)
{
    Keyed *k = (Keyed *)HashTableAllocItem(htab, sizeof(Keyed));
    k->key = key;
    k->tag = tag;
    return (Keyed *)HashTableInsert(htab, k);
}

// Collects keys in the order of GetFirst and GetNext, so the result shows both the bucket order
// and the order within a bucket.
std::vector<uint32_t> IterationKeys(const HashTable_t *htab)
{
    std::vector<uint32_t> keys;
    for (Keyed *k = (Keyed *)HashTableGetFirst(htab); k != nullptr;
         k = (Keyed *)HashTableGetNext(htab, k))
        keys.push_back(k->key);
    return keys;
}

TEST(HashString, ElfHashValues)
{
    // Each byte is added after a shift by four bits: "abc" goes 0x61, 0x610 + 0x62 = 0x672, 0x6720
    // + 0x63 = 0x6783.
    struct Case {
        const char *text;
        uint32_t hash;
    } cases[] = {
        {"", 0u},
        {"a", 0x61u},
        {"abc", 0x6783u},
        {"abcdefgh", 0x89ABAA8u},      // the top nibble folds back once
        {"\xFF\xFF", 0x10EFu},          // bytes count as unsigned
        {"HVVKR.RES", 0xB057B13u},
        {"the quick brown fox", 0x3BA7E38u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HashStringElf(c.text), c.hash);
        EXPECT_EQ(HashStringElf2(c.text), c.hash);
    }
}

TEST(HashString, BothHashesAgreeAndStayBelowTwoToThe28)
{
    std::string text;
    for (int i = 0; i < 2000; i++) {
        // The added byte runs from 0x20 to 0xFF and is never zero, so c_str() always covers the
        // full text. Values from 0x80 up would expose a hash that sign-extends char.
        text += (char)(0x20 + (i * 37) % 224);
        uint32_t h = HashStringElf(text.c_str());
        ASSERT_EQ(h, HashStringElf2(text.c_str())) << i;
        ASSERT_LT(h, 1u << 28) << i;
    }
}

// A test that stores its table in htab leaves the destruction to TearDown, which then demands a
// block count of zero. A table kept in a local variable must be destroyed by the test itself.
class HashTableTest : public ::testing::Test {
protected:
    void SetUp() override { _liveBlocks = 0; }
    void TearDown() override
    {
        if (htab != nullptr) {
            // Destroying a table prints its item count; the capture keeps that line out of the
            // test output.
            testing::internal::CaptureStdout();
            HashTableDestroy(htab);
            testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(_liveBlocks, 0);
    }
    HashTable_t *htab = nullptr;
};

TEST_F(HashTableTest, BucketCountZeroMeans101)
{
    htab = HashTableCreate(0, HashKey, CompareKey, CountingAlloc, CountingFree);
    ASSERT_NE(htab, nullptr);
    EXPECT_EQ(htab->bucketCount, 101);
    EXPECT_EQ(_liveBlocks, 1) << "the table and its buckets are one block";
    // Keys 0..204 fill bucket b with b, b + 101, b + 202.
    for (uint32_t k = 0; k <= 204; k++)
        AddKeyed(htab, k);
    // The inner loop counts down because the newest key comes first in a bucket. Bucket 2 gives
    // 204, 103, 2, and bucket 3 gives 104, 3.
    std::vector<uint32_t> expected;
    for (uint32_t b = 0; b < 101; b++)
        for (int k = 204; k >= 0; k--)
            if ((uint32_t)k % 101 == b)
                expected.push_back((uint32_t)k);
    EXPECT_EQ(IterationKeys(htab), expected);
    EXPECT_EQ(HashTableGetSize(htab), 205);
}

TEST_F(HashTableTest, IterationRunsBucketByBucketNewestFirst)
{
    htab = HashTableCreate(7, HashKey, CompareKey, CountingAlloc, CountingFree);
    for (uint32_t k : {3u, 10u, 0u, 17u, 6u, 7u})
        AddKeyed(htab, k);
    // Buckets: 0 {7, 0}, 3 {17, 10, 3}, 6 {6}.
    EXPECT_EQ(IterationKeys(htab), (std::vector<uint32_t>{7, 0, 17, 10, 3, 6}));

    std::vector<uint32_t> visited;
    // Returning 0 lets the walk go on. The lambda captures nothing, so that it converts to a plain
    // function pointer, and the vector travels through userData.
    auto collect = [](void *item, void *userData) -> int {
        ((std::vector<uint32_t> *)userData)->push_back(((Keyed *)item)->key);
        return 0;
    };
    EXPECT_EQ(HashTableForEach(htab, collect, &visited), 0);
    EXPECT_EQ(visited, IterationKeys(htab));

    // Keys 3 and 6 come after 10 and would yield 0, so a result of 42 shows that the nonzero value
    // was kept and not overwritten by a later call.
    auto stopAt10 = [](void *item, void *userData) -> int {
        return ((Keyed *)item)->key == 10 ? 42 : 0;
    };
    EXPECT_EQ(HashTableForEach(htab, stopAt10, nullptr), 42);
}

TEST_F(HashTableTest, GetNextEndsAfterTheLastNonEmptyBucket)
{
    htab = HashTableCreate(11, HashKey, CompareKey, CountingAlloc, CountingFree);
    EXPECT_EQ(HashTableGetFirst(htab), nullptr);
    EXPECT_EQ(HashTableGetFirst(nullptr), nullptr);
    // Keys 2 and 5 leave empty buckets before, between and after them, so the walk has to skip
    // gaps and still end with null.
    Keyed *low = AddKeyed(htab, 2);
    Keyed *high = AddKeyed(htab, 5);
    EXPECT_EQ(HashTableGetFirst(htab), low);
    EXPECT_EQ(HashTableGetNext(htab, low), high);
    EXPECT_EQ(HashTableGetNext(htab, high), nullptr);
    EXPECT_EQ(HashTableGetNext(nullptr, low), nullptr);
    EXPECT_EQ(HashTableGetNext(htab, nullptr), nullptr);
}

TEST_F(HashTableTest, EqualKeysAreBothKeptAndFindReturnsTheLater)
{
    htab = HashTableCreate(0, HashNamed, CompareNamed, CountingAlloc, CountingFree);
    Named *first = AddNamed(htab, "Sol", 1);
    AddNamed(htab, "Vega", 2);
    Named *second = AddNamed(htab, "Sol", 3);
    EXPECT_EQ(HashTableGetSize(htab), 3);

    Named key{};
    snprintf(key.name, sizeof key.name, "Sol");
    EXPECT_EQ(HashTableFind(htab, &key), second);
    // Remove only unlinks the item. Its memory stays valid until HashTableFreeItem, which
    // therefore comes second.
    EXPECT_EQ(HashTableRemove(htab, second), 1);
    HashTableFreeItem(htab, second);
    EXPECT_EQ(HashTableFind(htab, &key), first);
    EXPECT_EQ(HashTableGetSize(htab), 2);

    snprintf(key.name, sizeof key.name, "Rigel");
    EXPECT_EQ(HashTableFind(htab, &key), nullptr);
    EXPECT_EQ(HashTableFind(nullptr, &key), nullptr);
}

TEST_F(HashTableTest, RemoveOfAnItemNotInTheTableChangesNothing)
{
    htab = HashTableCreate(5, HashKey, CompareKey, CountingAlloc, CountingFree);
    Keyed *in = AddKeyed(htab, 1);
    Keyed *loose = (Keyed *)HashTableAllocItem(htab, sizeof(Keyed));
    loose->key = 1;     // same bucket, one item there
    // The keys are equal, yet nothing is removed: Remove goes by the item's address, not by
    // CompareKey.
    EXPECT_EQ(HashTableRemove(htab, loose), 0);
    EXPECT_EQ(HashTableGetSize(htab), 1);
    EXPECT_EQ(HashTableFind(htab, loose), in);
    // This item was never inserted, so destroying the table would not free it and the count in
    // TearDown would end at 1.
    HashTableFreeItem(htab, loose);
    EXPECT_EQ(HashTableRemove(htab, in), 1);
    EXPECT_EQ(HashTableRemove(htab, in), 0) << "a second removal finds nothing";
    EXPECT_EQ(HashTableGetSize(htab), 0);
    HashTableFreeItem(htab, in);
}

TEST_F(HashTableTest, DestroyReportsTheCountAndFreesEveryItem)
{
    // Held in a local, not in htab, so that TearDown does not destroy it a second time. The 11
    // live blocks are ten items plus the table.
    HashTable_t *table = HashTableCreate(3, HashKey, CompareKey, CountingAlloc, CountingFree);
    for (uint32_t k = 0; k < 10; k++)
        AddKeyed(table, k);
    EXPECT_EQ(_liveBlocks, 11);
    testing::internal::CaptureStdout();
    HashTableDestroy(table);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hashtab has 10 items\n");
    EXPECT_EQ(_liveBlocks, 0);
}

TEST_F(HashTableTest, ManyItemsStayFindableThroughRemovals)
{
    const int count = 50000;
    // 50000 items over 1009 buckets make chains of about 50, so removals happen inside long lists
    // and not just at their ends.
    htab = HashTableCreate(1009, HashNamed, CompareNamed, CountingAlloc, CountingFree);
    for (int i = 0; i < count; i++) {
        char name[24];
        snprintf(name, sizeof name, "system-%d", i);
        AddNamed(htab, name, i);
    }
    EXPECT_EQ(HashTableGetSize(htab), count);
    Named key{};
    for (int i = 0; i < count; i += 2) {
        snprintf(key.name, sizeof key.name, "system-%d", i);
        Named *found = (Named *)HashTableFind(htab, &key);
        ASSERT_NE(found, nullptr) << i;
        ASSERT_EQ(found->value, i);
        ASSERT_EQ(HashTableRemove(htab, found), 1);
        HashTableFreeItem(htab, found);
    }
    EXPECT_EQ(HashTableGetSize(htab), count / 2);
    int seen = 0;
    long long sum = 0;
    for (Named *n = (Named *)HashTableGetFirst(htab); n != nullptr;
         n = (Named *)HashTableGetNext(htab, n)) {
        ASSERT_EQ(n->value % 2, 1);
        seen++;
        sum += n->value;
    }
    EXPECT_EQ(seen, count / 2);
    EXPECT_EQ(sum, (long long)(count / 2) * (count / 2));    // 1 + 3 + ... + (count - 1)
    // Walking forward would not reveal every broken link, so each bucket's list is validated as
    // well after the removals.
    for (int b = 0; b < htab->bucketCount; b++)
        ASSERT_EQ(GdlListValidate(&htab->buckets[b], __FILE__, __LINE__), 0) << b;
}

TEST_F(HashTableTest, ForEachMayRemoveAndFreeItsItem)
{
    htab = HashTableCreate(4, HashKey, CompareKey, CountingAlloc, CountingFree);
    for (uint32_t k = 0; k < 12; k++)
        AddKeyed(htab, k);
    // The callback frees the item it was given, so the walk must not read that item afterwards.
    // With 4 buckets, the dropped keys sit at the head (9), in the middle (6) and at the tail (0
    // and 3) of their chains.
    auto drop = [](void *item, void *userData) -> int {
        HashTable_t *table = (HashTable_t *)userData;
        if (((Keyed *)item)->key % 3 == 0) {
            HashTableRemove(table, item);
            HashTableFreeItem(table, item);
        }
        return 0;
    };
    EXPECT_EQ(HashTableForEach(htab, drop, htab), 0);
    EXPECT_EQ(HashTableGetSize(htab), 8);
    for (uint32_t k : IterationKeys(htab))
        EXPECT_NE(k % 3, 0u);
}

TEST(HashTableDeath, Assertions)
{
    // EXPECT_EXIT runs the call in a child process and matches the text against its stderr, so the
    // exit does not end the test run.
    EXPECT_EXIT(HashTableCreate(0, HashKey, CompareKey, FailingAlloc, nullptr),
                testing::ExitedWithCode(255), "htab != NULL");
    EXPECT_EXIT(HashTableDestroy(nullptr), testing::ExitedWithCode(255), "htab != NULL");
    EXPECT_EXIT(HashTableGetSize(nullptr), testing::ExitedWithCode(255), "htab != NULL");
    // The expected text contains the parameter's name, which is hash here and htab above; renaming
    // a parameter in the table code breaks these checks.
    EXPECT_EXIT(HashTableAllocItem(nullptr, 4), testing::ExitedWithCode(255), "hash != NULL");
    EXPECT_EXIT(HashTableFreeItem(nullptr, nullptr), testing::ExitedWithCode(255), "hash != NULL");
    HashTable_t *htab = HashTableCreate(0, HashKey, CompareKey, nullptr, nullptr);
    EXPECT_EXIT(HashTableRemove(htab, nullptr), testing::ExitedWithCode(255), "userData != NULL");
    HashTable_t *starved = HashTableCreate(0, HashKey, CompareKey, nullptr, nullptr);
    // Swapped in after creation, so the table itself exists and only the item allocation fails.
    starved->allocFunc = FailingAlloc;
    EXPECT_EXIT(HashTableAllocItem(starved, 4), testing::ExitedWithCode(255), "item != NULL");
    starved->allocFunc = HeapGeneralAlloc;
    testing::internal::CaptureStdout();
    HashTableDestroy(htab);
    HashTableDestroy(starved);
    testing::internal::GetCapturedStdout();
}

}  // namespace
