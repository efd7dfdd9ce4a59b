#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/heap/heap.h"

namespace {

struct Rec {
    int key;
    int tag;
};

int CompareKeys(const void *a, const void *b)
{
    int x = ((const Rec *)a)->key, y = ((const Rec *)b)->key;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Blocks handed out by the counting allocator and not yet given back.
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

std::string Escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

class GdlListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _liveBlocks = 0;
        list = GdlListCreate(CountingAlloc, CountingFree);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        GdlListDestroy(list);
        EXPECT_EQ(_liveBlocks, 0) << "every item and the head go back to the pool";
    }

    Rec *Add(int key, int tag = 0)
    {
        Rec r{key, tag};
        return (Rec *)GdlListAllocItemCopy(list, &r, sizeof r);
    }
    Rec *Append(int key, int tag = 0)
    {
        Rec *r = Add(key, tag);
        EXPECT_EQ(GdlListAppend(list, r), list);
        return r;
    }
    // Keys and tags from the head, checked against the links both ways.
    std::vector<std::pair<int, int>> Contents()
    {
        EXPECT_EQ(GdlListValidate(list, __FILE__, __LINE__), 0);
        std::vector<std::pair<int, int>> out;
        for (Rec *r = (Rec *)GdlListGetFirst(list); r != nullptr; r = (Rec *)GdlListGetNext(r))
            out.emplace_back(r->key, r->tag);
        std::vector<std::pair<int, int>> back;
        for (Rec *r = (Rec *)GdlListGetLast(list); r != nullptr; r = (Rec *)GdlListGetPrev(r))
            back.insert(back.begin(), {r->key, r->tag});
        EXPECT_EQ(out, back);
        return out;
    }

    GdlList_t *list = nullptr;
};

TEST_F(GdlListTest, ItemsCarryTheirHeaderInOneAlignedBlock)
{
    Rec source{7, 9};
    Rec *item = (Rec *)GdlListAllocItemCopy(list, &source, sizeof source);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(_liveBlocks, 2) << "head and item, header included";
    GdlListNode_t *node = GDLLIST_NODE(item);
    EXPECT_EQ((char *)item - (char *)node, (ptrdiff_t)sizeof(GdlListNode_t));
    EXPECT_EQ((uintptr_t)item % alignof(std::max_align_t), 0u);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(node->prev, nullptr);
    EXPECT_EQ(item->key, 7);
    EXPECT_EQ(item->tag, 9);
    EXPECT_EQ(GdlListGetCount(list), 0) << "allocating does not link";
    GdlListFreeItem(list, item);
    EXPECT_EQ(_liveBlocks, 1);
}

TEST_F(GdlListTest, DefaultFunctionsAreTheGeneralAllocator)
{
    GdlList_t *general = GdlListCreate(nullptr, nullptr);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(HeapBlockPool(general), HeapDefaultPool());
    void *item = GdlListAllocItem(general, 4);
    EXPECT_EQ(HeapBlockPool(GDLLIST_NODE(item)), HeapDefaultPool());
    void *other = GdlListAllocItemWith(nullptr, 4);
    EXPECT_EQ(HeapBlockPool(GDLLIST_NODE(other)), HeapDefaultPool());
    GdlListFreeItemWith(nullptr, other);
    GdlListPrepend(general, item);
    GdlListDestroy(general);
    GdlListDestroy(nullptr);
}

TEST_F(GdlListTest, PrependAndAppendLinkAtTheEnds)
{
    Append(2);
    Append(3);
    Rec *head = Add(1);
    EXPECT_EQ(GdlListPrepend(list, head), head);
    Append(4);
    EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(GdlListGetCount(list), 4);
}

TEST_F(GdlListTest, NullListsOnAppendAndPrepend)
{
    Rec *item = (Rec *)GdlListAllocItemWith(CountingAlloc, sizeof(Rec));
    item->key = 5;
    GdlList_t *made = GdlListAppend(nullptr, item);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GdlListGetCount(made), 1);
    EXPECT_EQ(GdlListGetFirst(made), item);
    GdlListRemove(made, item);
    GdlListDestroy(made);

    // Prepending to no list leaves the item alone, as the only item of
    // nothing, and allocates no head that nobody could free.
    HeapPool_t *pool = HeapDefaultPool();
    uint32_t blocks = HeapPoolBlockCount(pool);
    EXPECT_EQ(GdlListPrepend(nullptr, item), item);
    EXPECT_EQ(HeapPoolBlockCount(pool), blocks);
    EXPECT_EQ(GdlListGetNext(item), nullptr);
    EXPECT_EQ(GdlListGetPrev(item), nullptr);
    GdlListFreeItemWith(CountingFree, item);
}

TEST_F(GdlListTest, GetNthCountsFromOne)
{
    for (int k = 1; k <= 3; k++)
        Append(k * 10);
    EXPECT_EQ(((Rec *)GdlListGetNth(list, 1))->key, 10);
    EXPECT_EQ(((Rec *)GdlListGetNth(list, 3))->key, 30);
    EXPECT_EQ(GdlListGetNth(list, 4), nullptr);
    EXPECT_EXIT(GdlListGetNth(list, 0), testing::ExitedWithCode(255), "n > 0");
    EXPECT_EXIT(GdlListGetNth(list, -1), testing::ExitedWithCode(255), "n > 0");
}

TEST_F(GdlListTest, InsertSortedPutsEqualItemsNewestFirst)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> inserts;   // key, tag in insertion order
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {"equal keys in the middle", {{1, 0}, {2, 0}, {2, 1}, {3, 0}}, {{1, 0}, {2, 1}, {2, 0}, {3, 0}}},
        {"descending input", {{3, 0}, {2, 0}, {1, 0}}, {{1, 0}, {2, 0}, {3, 0}}},
        {"equal to the last", {{1, 0}, {5, 0}, {5, 1}}, {{1, 0}, {5, 1}, {5, 0}}},
        {"equal to the first", {{1, 0}, {5, 0}, {1, 1}}, {{1, 1}, {1, 0}, {5, 0}}},
        {"new tail", {{1, 0}, {2, 0}, {9, 0}}, {{1, 0}, {2, 0}, {9, 0}}},
        {"all equal", {{4, 0}, {4, 1}, {4, 2}}, {{4, 2}, {4, 1}, {4, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GdlListClear(list);
        for (auto [key, tag] : c.inserts)
            EXPECT_EQ(GdlListInsertSorted(list, Add(key, tag), CompareKeys), list);
        EXPECT_EQ(Contents(), c.expected);
        EXPECT_EQ(GdlListGetCount(list), (int32_t)c.expected.size());
    }
}

TEST_F(GdlListTest, InsertSortedCreatesAMissingListAndIgnoresANullItem)
{
    EXPECT_EQ(GdlListInsertSorted(list, nullptr, CompareKeys), nullptr);
    EXPECT_EQ(GdlListInsertSortedUnique(list, nullptr, CompareKeys), nullptr);
    EXPECT_EQ(GdlListGetCount(list), 0);
    void *item = GdlListAllocItemWith(nullptr, sizeof(Rec));
    ((Rec *)item)->key = 1;
    GdlList_t *made = GdlListInsertSorted(nullptr, item, CompareKeys);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GdlListGetFirst(made), item);
    GdlListDestroy(made);
}

TEST_F(GdlListTest, InsertSortedUniqueRefusesADuplicateAnywhere)
{
    for (int dup : {1, 3, 5, 7}) {
        SCOPED_TRACE(dup);
        GdlListClear(list);
        for (int k : {1, 3, 5, 7})
            GdlListInsertSortedUnique(list, Add(k), CompareKeys);
        ASSERT_EQ(GdlListGetCount(list), 4);
        Rec *twin = Add(dup, 1);
        EXPECT_EQ(GdlListInsertSortedUnique(list, twin, CompareKeys), list);
        EXPECT_EQ(GdlListGetCount(list), 4);
        EXPECT_EQ(GdlListGetIndex(list, twin), -2) << "the duplicate is not linked";
        EXPECT_EQ(GDLLIST_NODE(twin)->next, nullptr);
        GdlListFreeItem(list, twin);
        EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}, {5, 0}, {7, 0}}));
    }
    for (int fresh : {0, 4, 8}) {
        GdlListInsertSortedUnique(list, Add(fresh), CompareKeys);
    }
    EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{
                              {0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {7, 0}, {8, 0}}));
}

TEST_F(GdlListTest, SortOrdersByKeyAndReversesEqualItems)
{
    int keys[] = {5, 2, 9, 2, 7, 5, 1, 2};
    for (int i = 0; i < 8; i++)
        Append(keys[i], i);
    GdlListSort(list, CompareKeys);
    EXPECT_EQ(Contents(), (std::vector<std::pair<int, int>>{
                              {1, 6}, {2, 7}, {2, 3}, {2, 1}, {5, 5}, {5, 0}, {7, 4}, {9, 2}}));
    EXPECT_EQ(GdlListGetCount(list), 8);
    EXPECT_EXIT(GdlListSort(list, nullptr), testing::ExitedWithCode(255), "cmpFunc != NULL");
}

TEST_F(GdlListTest, RemoveUnlinksFromAnyPosition)
{
    struct Case {
        int removed;      // 1-based position in a list of four
        std::vector<std::pair<int, int>> left;
    } cases[] = {
        {1, {{2, 0}, {3, 0}, {4, 0}}},
        {2, {{1, 0}, {3, 0}, {4, 0}}},
        {4, {{1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.removed);
        GdlListClear(list);
        for (int k = 1; k <= 4; k++)
            Append(k);
        Rec *dead = (Rec *)GdlListGetNth(list, c.removed);
        EXPECT_EQ(GdlListRemove(list, dead), 1);
        EXPECT_EQ(GDLLIST_NODE(dead)->next, nullptr);
        EXPECT_EQ(GDLLIST_NODE(dead)->prev, nullptr);
        EXPECT_EQ(GdlListGetCount(list), 3);
        EXPECT_EQ(Contents(), c.left);
        GdlListFreeItem(list, dead);
    }
    GdlListClear(list);
    Rec *only = Append(1);
    EXPECT_EQ(GdlListRemove(list, only), 1);
    EXPECT_EQ(GdlListGetCount(list), 0);
    EXPECT_EQ(GdlListGetFirst(list), nullptr);
    EXPECT_EQ(GdlListRemove(list, nullptr), 0);
    GdlListFreeItem(list, only);

    // An item of no list, removed from a list of one: nothing is relinked,
    // so nothing changes.
    Rec *kept = Append(1);
    Rec *loose = Add(2);
    EXPECT_EQ(GdlListRemove(list, loose), 1);
    EXPECT_EQ(GdlListGetCount(list), 1);
    EXPECT_EQ(GdlListGetFirst(list), kept);
    GdlListFreeItem(list, loose);
}

TEST_F(GdlListTest, RemoveOfAnItemInNoListDies)
{
    Append(1);
    Append(2);
    Rec *loose = Add(3);
    EXPECT_EXIT(GdlListRemove(list, loose), testing::ExitedWithCode(255),
                Escaped("!((dead->next == NULL) && (dead->prev == NULL)) || (gdlList->count == 1)"));
    GdlListFreeItem(list, loose);

    // An item that has neighbours, removed through an empty list.
    GdlListHead_t empty;
    GdlListInitHead(&empty);
    Rec *linked = (Rec *)GdlListGetFirst(list);
    EXPECT_EXIT(GdlListRemove(&empty, linked), testing::ExitedWithCode(255),
                Escaped("gdlList->count > 0"));
}

int RemoveAndFree(void *item, void *userData)
{
    GdlList_t *list = (GdlList_t *)userData;
    GdlListRemove(list, item);
    GdlListFreeItem(list, item);
    return 0;
}

struct Visit {
    std::vector<int> keys;
    int stopAt;
};

int Record(void *item, void *userData)
{
    Visit *v = (Visit *)userData;
    int key = ((Rec *)item)->key;
    v->keys.push_back(key);
    return key == v->stopAt ? 100 + key : 0;
}

TEST_F(GdlListTest, ForEachVisitsInOrderAndStopsAtTheFirstNonZero)
{
    for (int k = 1; k <= 5; k++)
        Append(k);
    Visit all{{}, -1};
    EXPECT_EQ(GdlListForEach(list, Record, &all), 0);
    EXPECT_EQ(all.keys, (std::vector<int>{1, 2, 3, 4, 5}));
    Visit part{{}, 3};
    EXPECT_EQ(GdlListForEach(list, Record, &part), 103);
    EXPECT_EQ(part.keys, (std::vector<int>{1, 2, 3}));
}

TEST_F(GdlListTest, ForEachMayRemoveAndFreeItsItem)
{
    for (int k = 1; k <= 5; k++)
        Append(k);
    EXPECT_EQ(GdlListForEach(list, RemoveAndFree, list), 0);
    EXPECT_EQ(GdlListGetCount(list), 0);
    EXPECT_EQ(GdlListGetFirst(list), nullptr);
    EXPECT_EQ(_liveBlocks, 1) << "every item was visited once and freed";
}

TEST_F(GdlListTest, FindComparesTheKeyFirst)
{
    for (int k = 1; k <= 3; k++)
        Append(k, k * 100);
    Append(2, 999);
    Rec key{2, 0};
    Rec *found = (Rec *)GdlListFind(list, &key, CompareKeys);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag, 200) << "the first equal item from the head";
    Rec none{4, 0};
    EXPECT_EQ(GdlListFind(list, &none, CompareKeys), nullptr);
    // The key goes first: a compare that only accepts the key on the left.
    auto keyLeft = [](const void *a, const void *b) -> int {
        return ((const Rec *)a)->tag == -1 && ((const Rec *)b)->key == 3 ? 0 : 1;
    };
    Rec probe{0, -1};
    Rec *three = (Rec *)GdlListFind(list, &probe, keyLeft);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->key, 3);
}

TEST_F(GdlListTest, GetIndexAndCountAnswerForForeignAndMissingLists)
{
    Rec *a = Append(1);
    Rec *b = Append(2);
    EXPECT_EQ(GdlListGetIndex(list, a), 0);
    EXPECT_EQ(GdlListGetIndex(list, b), 1);
    GdlList_t *other = GdlListCreate(CountingAlloc, CountingFree);
    Rec r{3, 0};
    void *foreign = GdlListAllocItemCopy(other, &r, sizeof r);
    GdlListAppend(other, foreign);
    EXPECT_EQ(GdlListGetIndex(list, foreign), -2);
    GdlListDestroy(other);

    EXPECT_EQ(GdlListGetCount(nullptr), -1);
    EXPECT_EQ(GdlListGetFirst(nullptr), nullptr);
    EXPECT_EQ(GdlListGetLast(nullptr), nullptr);
    GdlListClear(list);
    EXPECT_EQ(GdlListGetCount(list), 0);
    EXPECT_EQ(GdlListGetFirst(list), nullptr);
    EXPECT_EQ(GdlListGetLast(list), nullptr);
    EXPECT_EQ(GdlListClear(nullptr), 0);
}

TEST_F(GdlListTest, ValidateNamesTheFirstBrokenInvariant)
{
    Rec *items[3];
    for (int k = 0; k < 3; k++)
        items[k] = Append(k);
    GdlListNode_t *n0 = GDLLIST_NODE(items[0]);
    GdlListNode_t *n1 = GDLLIST_NODE(items[1]);
    GdlListNode_t *n2 = GDLLIST_NODE(items[2]);

    struct Case {
        const char *name;
        void (*damage)(GdlList_t *, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *);
        int expected;
    } cases[] = {
        {"intact", [](GdlList_t *, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *) {}, 0},
        {"negative count", [](GdlList_t *l, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *) { l->count = -1; }, -2},
        {"count 0 with nodes", [](GdlList_t *l, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *) { l->count = 0; }, -3},
        {"count too high", [](GdlList_t *l, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *) { l->count = 4; }, -4},
        {"count too low", [](GdlList_t *l, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *) { l->count = 2; }, -4},
        {"forward cycle", [](GdlList_t *, GdlListNode_t *a, GdlListNode_t *, GdlListNode_t *c) { c->next = a; }, -4},
        {"broken prev link", [](GdlList_t *, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *c) { c->prev = nullptr; }, -5},
        {"prev skips a node", [](GdlList_t *, GdlListNode_t *a, GdlListNode_t *, GdlListNode_t *c) { c->prev = a; }, -5},
        {"first has a prev", [](GdlList_t *, GdlListNode_t *a, GdlListNode_t *, GdlListNode_t *c) { a->prev = c; }, -5},
        {"head emptied consistently", [](GdlList_t *l, GdlListNode_t *, GdlListNode_t *, GdlListNode_t *) { l->count = 0; l->first = nullptr; }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(list, n0, n1, n2);
        EXPECT_EQ(GdlListValidate(list, __FILE__, __LINE__), c.expected);
        // Repair.
        list->first = n0;
        list->count = 3;
        n0->prev = nullptr;
        n0->next = n1;
        n1->prev = n0;
        n1->next = n2;
        n2->prev = n1;
        n2->next = nullptr;
    }
    EXPECT_EQ(GdlListValidate(nullptr, __FILE__, __LINE__), -1);
    GdlListHead_t head;
    GdlListInitHead(&head);
    EXPECT_EQ(GdlListValidate(&head, __FILE__, __LINE__), 0);
}

TEST(GdlListDeath, AssertionsOnMissingListsItemsAndMemory)
{
    EXPECT_EXIT(GdlListCreate(FailingAlloc, nullptr), testing::ExitedWithCode(255), "gdlList != NULL");
    EXPECT_EXIT(GdlListAllocItemWith(FailingAlloc, 8), testing::ExitedWithCode(255), "item != NULL");
    EXPECT_EXIT(GdlListAllocItem(nullptr, 8), testing::ExitedWithCode(255), "gdlList != NULL");
    EXPECT_EXIT(GdlListAppend(GdlListCreate(nullptr, nullptr), nullptr), testing::ExitedWithCode(255),
                "item != NULL");
    EXPECT_EXIT(GdlListGetNth(nullptr, 1), testing::ExitedWithCode(255), "gdlList != NULL");
    EXPECT_EXIT(GdlListRemove(nullptr, nullptr), testing::ExitedWithCode(255), "gdlList != NULL");
    EXPECT_EXIT(GdlListGetNext(nullptr), testing::ExitedWithCode(255), "item != NULL");
    EXPECT_EXIT(GdlListFreeItemWith(nullptr, nullptr), testing::ExitedWithCode(255), "item != NULL");
}

}  // namespace
