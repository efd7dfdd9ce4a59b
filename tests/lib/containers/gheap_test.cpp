/*
 * Checks a binary min-heap kept in one array, using small Timer records that compare by due alone.
 * Tests build a heap, insert records and compare the raw array, the popped sequence or a separate
 * tally with what must be there. HeapOrdered and PopAll serve the general checks, while
 * hand-computed arrays pin exact positions. The call counter in CompareDue tells a binary search
 * from a scan, so it must be zeroed just before the measured call. The random generator is shared
 * and not reset between tests, so the numbers a test draws depend on which tests ran before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "lib/containers/gheap.h"
#include "platform/heap/heap.h"

namespace {

// Two timers with the same due are equal to the heap; id plays no part in the order and only tells
// such timers apart in the checks.
struct Timer {
    uint32_t due;
    int32_t id;
};

// Counts calls of CompareDue, including those made through CompareDueDescending. CompareId does
// not touch it.
int _compareCalls;

int CompareDue(const void *a, const void *b)
{
    _compareCalls++;
    // The values are compared rather than subtracted because an unsigned difference wraps: 0 -
    // 3000000000 gives 1294967296, which as an int would place due 0 after due 3000000000.
    uint32_t x = ((const Timer *)a)->due, y = ((const Timer *)b)->due;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareId(const void *a, const void *b)
{
    return ((const Timer *)a)->id == ((const Timer *)b)->id ? 0 : 1;
}

// A small deterministic generator for the test data.
uint32_t _seed = 12345;
uint32_t NextRandom()
{
    // The product wraps modulo 2^32, which is well defined for unsigned values. The low bits of
    // such a sequence repeat quickly, so the return drops eight of them and leaves a number below
    // 2^24.
    _seed = _seed * 1103515245u + 12345u;
    return _seed >> 8;
}

Timer *At(GHeap_t *h, int32_t i)
{
    // The index must lie below the current size, as GHeapGetElement asserts on it; unused slots
    // cannot be reached this way.
    return (Timer *)GHeapGetElement(h, i);
}

// The heap order: no parent compares after its child.
bool HeapOrdered(GHeap_t *h)
{
    // The parent of index i is (i + 1) / 2 - 1, so 1 and 2 lead to 0, and 5 leads to 2. Sizes 0
    // and 1 have no pair to check and pass. The test reads due directly, so it suits only heaps
    // ordered by CompareDue.
    for (int32_t i = 1; i < GHeapGetSize(h); i++)
        if (At(h, (i + 1) / 2 - 1)->due > At(h, i)->due)
            return false;
    return true;
}

std::vector<Timer> PopAll(GHeap_t *h)
{
    std::vector<Timer> out;
    Timer t;
    // GHeapPop returns 1 for each element and 0 once nothing is left, so the heap is empty
    // afterwards. The caller still has to destroy it.
    while (GHeapPop(h, &t) == 1)
        out.push_back(t);
    return out;
}

// Null is how a reallocation reports failure, so a growth that goes through here fails while the
// old block stays valid.
void *FailingRealloc(void *block, size_t size)
{
    return nullptr;
}

// Allocation that hands out blocks full of garbage, so a slot the heap does
// not clear shows.
std::map<void *, size_t> _dirtySizes;
void *DirtyAlloc(size_t size)
{
    void *block = HeapGeneralAlloc(size);
    if (block != nullptr) {
        std::memset(block, 0xAB, size);
        // The size is remembered because DirtyRealloc must know where the old contents end.
        // Assigning also replaces an entry left by a freed block at the same address.
        _dirtySizes[block] = size;
    }
    return block;
}
void *DirtyRealloc(void *block, size_t size)
{
    // Read the old size before the entry is erased; the block may move, and then its old address
    // no longer identifies it.
    const size_t old = _dirtySizes[block];
    _dirtySizes.erase(block);
    void *grown = HeapGeneralRealloc(block, size);
    if (grown != nullptr) {
        // Only the tail beyond the old size is filled, since the bytes before it are the heap's
        // live elements. Growing from 32 to 48 bytes dirties bytes 32 to 47.
        if (size > old)
            std::memset((uint8_t *)grown + old, 0xAB, size - old);
        _dirtySizes[grown] = size;
    }
    return grown;
}

// Passing 0 as flags gives a heap of fixed capacity. The three nulls take the places of the alloc,
// realloc and free functions that other tests supply.
GHeap_t *NewTimerHeap(uint32_t capacity, uint8_t flags = GHEAP_GROWABLE)
{
    return GHeapCreate(CompareDue, nullptr, nullptr, nullptr, sizeof(Timer), capacity, flags);
}

TEST(GHeap, SmallCapacitiesStillGrow)
{
    struct Case {
        uint32_t capacity;
        // Each step adds half the capacity, rounded down: 2, 3, 4, 6, 9. For 0 and 1 that half is
        // nothing, so the expected step goes straight to 4.
        std::vector<uint32_t> capacities;   // after each of the first inserts
    } cases[] = {
        {0, {4, 4, 4, 4, 6, 6, 9}},
        {1, {1, 4, 4, 4, 6, 6, 9}},
        {2, {2, 2, 3, 4, 6, 6, 9}},
        {10, {10, 10, 10, 10, 10, 10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        GHeap_t *h = NewTimerHeap(c.capacity);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GHeapGetCapacity(h), c.capacity);
        for (size_t i = 0; i < c.capacities.size(); i++) {
            // The dues fall from 100 to 94, so each new timer has to rise to the top while the
            // array is also being reallocated.
            Timer t{(uint32_t)(100 - i), (int32_t)i};
            ASSERT_EQ(GHeapInsert(h, &t), GHEAP_SUCCESS);
            EXPECT_EQ(GHeapGetCapacity(h), c.capacities[i]) << i;
        }
        for (int i = 0; i < 500; i++) {
            Timer t{NextRandom() % 1000, i};
            ASSERT_EQ(GHeapInsert(h, &t), GHEAP_SUCCESS);
        }
        EXPECT_EQ(GHeapGetSize(h), (int32_t)c.capacities.size() + 500);
        EXPECT_TRUE(HeapOrdered(h));
        GHeapDestroy(h);
    }
}

TEST(GHeap, EverySlotStartsZeroedAtCreationAndGrowth)
{
    GHeap_t *h = GHeapCreate(CompareDue, DirtyAlloc, DirtyRealloc, HeapGeneralFree, sizeof(Timer), 4, GHEAP_GROWABLE);
    ASSERT_NE(h, nullptr);
    // Looks at the raw bytes between the used part and the capacity. It asks for element 0 to get
    // the array's start, so the heap must hold at least one element when it is called.
    auto unusedAreZero = [&]() {
        const uint8_t *bytes = (const uint8_t *)GHeapGetElement(h, 0);
        for (size_t i = (size_t)GHeapGetSize(h) * sizeof(Timer); i < GHeapGetCapacity(h) * sizeof(Timer); i++)
            if (bytes[i] != 0)
                return false;
        return true;
    };
    Timer first = {0, 0};
    ASSERT_EQ(GHeapInsert(h, &first), 1);
    EXPECT_TRUE(unusedAreZero());
    // Four more timers make five in a heap of capacity 4, which forces one growth through
    // DirtyRealloc.
    for (int32_t i = 1; i < 5; i++) {
        Timer t = {(uint32_t)i, i};
        ASSERT_EQ(GHeapInsert(h, &t), 1);
    }
    // A capacity above 5 means at least one unused slot exists; without it the zero check below
    // would pass with nothing to look at.
    EXPECT_GT(GHeapGetCapacity(h), 5u);
    EXPECT_TRUE(unusedAreZero());
    GHeapDestroy(h);
}

TEST(GHeap, AFullFixedHeapRefusesAndKeepsItsContents)
{
    GHeap_t *h = NewTimerHeap(3, 0);
    for (uint32_t d : {5u, 3u, 9u}) {
        Timer t{d, 0};
        ASSERT_EQ(GHeapInsert(h, &t), GHEAP_SUCCESS);
    }
    // A byte copy of all three slots catches a change that size and capacity would not show, such
    // as the refused timer being written over an element or two elements trading places.
    std::vector<uint8_t> before(h->elements, h->elements + 3 * sizeof(Timer));
    Timer extra{1, 7};
    EXPECT_EQ(GHeapInsert(h, &extra), 0);
    EXPECT_EQ(GHeapGetSize(h), 3);
    EXPECT_EQ(GHeapGetCapacity(h), 3u);
    EXPECT_EQ(std::vector<uint8_t>(h->elements, h->elements + 3 * sizeof(Timer)), before);
    GHeapDestroy(h);

    // With no slot and no right to grow, even the first insertion is refused.
    GHeap_t *zero = NewTimerHeap(0, 0);
    EXPECT_EQ(GHeapInsert(zero, &extra), 0);
    EXPECT_EQ(GHeapGetSize(zero), 0);
    GHeapDestroy(zero);
}

TEST(GHeap, AFailedGrowthLeavesTheHeapAsItWas)
{
    GHeap_t *h = GHeapCreate(CompareDue, nullptr, FailingRealloc, nullptr, sizeof(Timer), 2,
                             GHEAP_GROWABLE);
    // b rises above a, so id 1 is on top before the failure. c has the smallest due and would take
    // the top if any part of its insertion went through.
    Timer a{2, 0}, b{1, 1}, c{0, 2};
    GHeapInsert(h, &a);
    GHeapInsert(h, &b);
    EXPECT_EQ(GHeapInsert(h, &c), 0);
    EXPECT_EQ(GHeapGetSize(h), 2);
    EXPECT_EQ(GHeapGetCapacity(h), 2u);
    EXPECT_EQ(At(h, 0)->id, 1);
    GHeapDestroy(h);
}

TEST(GHeap, InsertingAnElementOfTheSameArrayWhileItGrows)
{
    GHeap_t *h = NewTimerHeap(2);
    // Index 1 holds due 8 and its copy lands at index 2, below due 4, so it does not rise. Reading
    // the source after the old array is released would put other bytes there.
    Timer a{4, 1}, b{8, 2};
    GHeapInsert(h, &a);
    GHeapInsert(h, &b);
    // The array moves during this insertion; the element must be copied first.
    ASSERT_EQ(GHeapInsert(h, GHeapGetElement(h, 1)), GHEAP_SUCCESS);
    EXPECT_EQ(GHeapGetCapacity(h), 3u);
    EXPECT_EQ(At(h, 2)->due, 8u);
    EXPECT_EQ(At(h, 2)->id, 2);
    GHeapDestroy(h);
}

TEST(GHeap, TimersPopInDueOrder)
{
    GHeap_t *h = NewTimerHeap(16);
    // A tally per due value: up on insertion, down on each pop. If every entry ends at 0, no timer
    // was lost, doubled or given another due.
    std::vector<int> perDue(200, 0);
    for (int i = 0; i < 3000; i++) {
        Timer t{NextRandom() % 200, i};
        perDue[t.due]++;
        ASSERT_EQ(GHeapInsert(h, &t), GHEAP_SUCCESS);
        // Pops mixed into the insertions make the heap shrink and grow in turn; at i = 0 the pop
        // empties it at once.
        if (i % 7 == 0) {
            Timer popped;
            ASSERT_EQ(GHeapPop(h, &popped), 1);
            perDue[popped.due]--;
        }
        ASSERT_TRUE(HeapOrdered(h)) << i;
    }
    std::vector<Timer> out = PopAll(h);
    for (size_t i = 1; i < out.size(); i++)
        ASSERT_LE(out[i - 1].due, out[i].due) << i;
    for (const Timer &t : out)
        perDue[t.due]--;
    for (int n : perDue)
        EXPECT_EQ(n, 0);
    Timer none;
    EXPECT_EQ(GHeapPop(h, &none), 0);
    EXPECT_EQ(GHeapNotEmpty(h), 0);
    GHeapDestroy(h);
}

TEST(GHeap, EqualElementsRiseOnInsertAndTheLeftChildWinsTies)
{
    GHeap_t *h = NewTimerHeap(8);
    Timer a{5, 1}, b{5, 2};
    GHeapInsert(h, &a);
    GHeapInsert(h, &b);
    EXPECT_EQ(At(h, 0)->id, 2) << "a new element rises above an equal parent";
    GHeapClear(h);

    // [1, 2a, 2b, 3]: popping moves 3 to the top, which sinks towards the
    // left child of the two equal ones.
    for (Timer t : {Timer{1, 0}, Timer{2, 1}, Timer{2, 2}, Timer{3, 3}})
        GHeapInsert(h, &t);
    // These two ids fix the starting layout, so that the id on top after the pop can only be
    // explained by the choice between equal children.
    ASSERT_EQ(At(h, 1)->id, 1);
    ASSERT_EQ(At(h, 2)->id, 2);
    Timer top;
    GHeapPop(h, &top);
    EXPECT_EQ(top.id, 0);
    EXPECT_EQ(At(h, 0)->id, 1);
    GHeapDestroy(h);
}

TEST(GHeap, RemoveRestoresTheOrderFromTheReplacedPosition)
{
    struct Case {
        const char *name;
        // The last element, 4, fills the hole. In place of 11 its parent is 10, so it rises; in
        // place of 2 its child is 3, so it sinks; in place of 10 it lies between 1 and 11 and
        // stays.
        uint32_t removed;
        std::vector<uint32_t> after;
    } cases[] = {
        // Built from 1, 10, 2, 11, 12, 3, 4: [1, 10, 2, 11, 12, 3, 4].
        {"replacement rises", 11, {1, 4, 2, 10, 12, 3}},
        {"replacement sinks", 2, {1, 10, 3, 11, 12, 4}},
        {"replacement stays", 10, {1, 4, 2, 11, 12, 3}},
        {"the top", 1, {2, 10, 3, 11, 12, 4}},
        {"the last", 4, {1, 10, 2, 11, 12, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GHeap_t *h = NewTimerHeap(8);
        for (uint32_t d : {1u, 10u, 2u, 11u, 12u, 3u, 4u}) {
            Timer t{d, 0};
            GHeapInsert(h, &t);
        }
        Timer key{c.removed, 0};
        // The dues are all different, so the key matches exactly one element. The null compare
        // means the heap's own CompareDue.
        void *where = GHeapFind(h, nullptr, &key);
        ASSERT_NE(where, nullptr);
        EXPECT_EQ(GHeapRemove(h, where), 1);
        std::vector<uint32_t> after;
        for (int32_t i = 0; i < GHeapGetSize(h); i++)
            after.push_back(At(h, i)->due);
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(HeapOrdered(h));
        GHeapDestroy(h);
    }
}

TEST(GHeap, RemoveRefusesAddressesThatAreNoElement)
{
    GHeap_t *h = NewTimerHeap(8);
    Timer t{1, 0};
    EXPECT_EQ(GHeapRemove(h, &t), 0) << "empty";
    GHeapInsert(h, &t);
    GHeapInsert(h, &t);
    uint8_t *base = h->elements;
    EXPECT_EQ(GHeapRemove(h, base - sizeof(Timer)), 0);
    // This slot is inside the allocated capacity of 8, but only two elements are in use, so the
    // limit has to be the size and not the capacity.
    EXPECT_EQ(GHeapRemove(h, base + 2 * sizeof(Timer)), 0) << "beyond the used part";
    EXPECT_EQ(GHeapRemove(h, base + 1), 0) << "inside an element";
    EXPECT_EQ(GHeapRemove(h, &t), 0);
    EXPECT_EQ(GHeapGetSize(h), 2);
    EXPECT_EQ(GHeapRemove(h, base + sizeof(Timer)), 1);
    EXPECT_EQ(GHeapGetSize(h), 1);
    GHeapDestroy(h);
}

TEST(GHeap, RandomRemovalsKeepTheHeapAndItsContents)
{
    GHeap_t *h = NewTimerHeap(1);
    // Indexed by timer id: 1 while that timer is in the heap, 0 before its insertion and after its
    // removal. Ids are unique, so timers with equal dues are still followed one by one.
    std::vector<int> live(5000, 0);
    for (int i = 0; i < 5000; i++) {
        Timer t{NextRandom() % 500, i};
        GHeapInsert(h, &t);
        live[i] = 1;
        if (i % 3 == 2) {
            int32_t at = (int32_t)(NextRandom() % (uint32_t)GHeapGetSize(h));
            // The id must be read before the removal, because another element is moved into this
            // position.
            live[At(h, at)->id] = 0;
            ASSERT_EQ(GHeapRemove(h, GHeapGetElement(h, at)), 1);
            ASSERT_TRUE(HeapOrdered(h)) << i;
        }
    }
    std::vector<Timer> out = PopAll(h);
    for (size_t i = 1; i < out.size(); i++)
        ASSERT_LE(out[i - 1].due, out[i].due);
    for (const Timer &t : out) {
        ASSERT_EQ(live[t.id], 1) << t.id;
        live[t.id] = 0;
    }
    for (int v : live)
        ASSERT_EQ(v, 0);
    GHeapDestroy(h);
}

TEST(GHeap, InsertUnique)
{
    GHeap_t *h = NewTimerHeap(4);
    for (uint32_t d : {7u, 3u, 5u}) {
        Timer t{d, 0};
        EXPECT_EQ(GHeapInsertUnique(h, &t), 1);
    }
    // Its id differs from the stored timer's, yet it is refused, since equality is decided by the
    // heap's compare and that sees only due 5.
    Timer dup{5, 9};
    EXPECT_EQ(GHeapInsertUnique(h, &dup), 0);
    EXPECT_EQ(GHeapGetSize(h), 3);
    Timer fresh{1, 0};
    EXPECT_EQ(GHeapInsertUnique(h, &fresh), 1);
    EXPECT_EQ(GHeapGetSize(h), 4);
    EXPECT_EQ(h->flags & GHEAP_SORTED, 0) << "the insertion clears the sorted bit";
    EXPECT_TRUE(HeapOrdered(h));
    // The array was sorted before the insertion: [3, 5, 7], then 1 rises.
    std::vector<uint32_t> dues;
    // 1 is appended at index 3, passes 5 at index 1 and then 3 at index 0, which gives [1, 3, 7,
    // 5].
    for (int32_t i = 0; i < 4; i++)
        dues.push_back(At(h, i)->due);
    EXPECT_EQ(dues, (std::vector<uint32_t>{1, 3, 7, 5}));
    GHeapDestroy(h);
}

TEST(GHeap, ForEachWalksTheArrayAndAnEmptyHeapGivesOne)
{
    GHeap_t *h = NewTimerHeap(4);
    // A nonzero return ends the walk and becomes the result of GHeapForEach; 77 is chosen to
    // differ from the 1 that an empty heap gives.
    auto count = [](void *element, void *userData) -> int {
        ++*(int *)userData;
        return ((Timer *)element)->id == 3 ? 77 : 0;
    };
    int visits = 0;
    EXPECT_EQ(GHeapForEach(h, count, &visits), 1);
    EXPECT_EQ(visits, 0);
    for (int i = 0; i < 5; i++) {
        Timer t{(uint32_t)i, i};
        GHeapInsert(h, &t);
    }
    visits = 0;
    EXPECT_EQ(GHeapForEach(h, count, &visits), 77);
    // The dues go in ascending, so array order equals id order and the walk stops at id 3 after
    // visiting 0, 1, 2 and 3.
    EXPECT_EQ(visits, 4);
    GHeapDestroy(h);
}

TEST(GHeap, FindSearchesBinaryWhenSortedAndLinearlyAfterAnInsert)
{
    GHeap_t *h = NewTimerHeap(1024);
    for (int i = 0; i < 1000; i++) {
        Timer t{(uint32_t)(i * 2), i};
        GHeapInsert(h, &t);
    }
    GHeapSort(h, nullptr);
    ASSERT_NE(h->flags & GHEAP_SORTED, 0);
    Timer key{1500, 0};
    _compareCalls = 0;
    Timer *found = (Timer *)GHeapFind(h, nullptr, &key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 750);
    // 1000 elements need about ten halvings, as 2^10 is 1024; the limit of 12 leaves room for a
    // final check but none for a scan.
    EXPECT_LE(_compareCalls, 12) << "a binary search";
    Timer missing{1501, 0};
    EXPECT_EQ(GHeapFind(h, nullptr, &missing), nullptr);

    // 5000 is the largest due, so it stays at the end and the array is still ascending. Only the
    // cleared sorted bit makes the next find scan.
    Timer extra{5000, 1000};
    GHeapInsert(h, &extra);
    EXPECT_EQ(h->flags & GHEAP_SORTED, 0);
    _compareCalls = 0;
    found = (Timer *)GHeapFind(h, nullptr, &key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 750);
    // Due 1500 is at index 750, so a scan from index 0 needs 751 compares.
    EXPECT_EQ(_compareCalls, 751) << "a scan in array order";

    // A compare of its own always scans, whatever the sorted bit says.
    GHeapSort(h, nullptr);
    // CompareId answers only equal or different and gives no direction, so a binary search could
    // not use it. Id 321 was inserted with due 642.
    Timer byId{0, 321};
    found = (Timer *)GHeapFind(h, CompareId, &byId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->due, 642u);
    GHeapDestroy(h);
}

TEST(GHeap, AHintedFindTriesTheHintFirstAndFindsTheSameElementWhateverTheHint)
{
    GHeap_t *h = NewTimerHeap(256);
    for (int i = 0; i < 200; i++) {
        // 37 and 200 share no factor, so the 200 timers take every due from 0 to 199 exactly once
        // and each find has a single right answer.
        Timer t{(uint32_t)((i * 37) % 200), i};
        GHeapInsert(h, &t);
    }
    Timer key{123, 0};
    Timer *expected = (Timer *)GHeapFind(h, nullptr, &key);
    ASSERT_NE(expected, nullptr);
    // Stale, negative and far-off hints all end at the element a find gives.
    for (int32_t start : {-7, 0, 50, 199, 200, 1 << 20}) {
        int32_t hint = start;
        EXPECT_EQ(GHeapFindHinted(h, &key, &hint), expected) << start;
        // The call also writes the index of the element it found back into hint, ready for the
        // next lookup.
        EXPECT_EQ(At(h, hint), expected) << start;
    }
    // A right hint costs one compare.
    int32_t hint = (int32_t)(expected - At(h, 0));
    _compareCalls = 0;
    EXPECT_EQ(GHeapFindHinted(h, &key, &hint), expected);
    EXPECT_EQ(_compareCalls, 1);
    // After the heap moves its elements the hint is checked, not trusted.
    Timer top{0, 999};
    GHeapInsert(h, &top);
    Timer popped;
    ASSERT_EQ(GHeapPop(h, &popped), 1);
    Timer *now = (Timer *)GHeapFind(h, nullptr, &key);
    EXPECT_EQ(GHeapFindHinted(h, &key, &hint), now);
    // 777 is above every due in the heap. A failed search leaves -1 in the hint, a value that the
    // loop above shows to be acceptable as a starting hint.
    Timer missing{777, 0};
    EXPECT_EQ(GHeapFindHinted(h, &missing, &hint), nullptr);
    EXPECT_EQ(hint, -1);
    GHeapDestroy(h);
}

TEST(GHeap, BinarySearchFindsTheFirstOfEqualElements)
{
    GHeap_t *h = NewTimerHeap(64);
    for (int i = 0; i < 40; i++) {
        // Each due from 0 to 4 occurs eight times, so after sorting the run for due 3 starts at
        // index 24. A search that stops at any equal element could land in the middle of the run.
        Timer t{(uint32_t)(i / 8), i};
        GHeapInsert(h, &t);
    }
    GHeapSort(h, CompareDue);
    for (uint32_t due = 0; due < 5; due++) {
        Timer key{due, 0};
        Timer *found = (Timer *)GHeapFind(h, nullptr, &key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, At(h, (int32_t)due * 8));
    }
    GHeapDestroy(h);
}

TEST(GHeap, SortOrdersAscendingEitherWay)
{
    for (int n : {0, 1, 2, 3, 5, 8, 17, 64, 333}) {
        SCOPED_TRACE(n);
        for (bool withCompare : {false, true}) {
            // The capacity is exactly n, because the array is filled directly and GHeapSetSize
            // asserts that the new size fits.
            GHeap_t *h = NewTimerHeap((uint32_t)n);
            // Filled in place with ids in array order.
            for (int i = 0; i < n; i++)
                ((Timer *)h->elements)[i] = Timer{NextRandom() % 50, i};
            GHeapSetSize(h, n);
            GHeapSort(h, withCompare ? CompareDue : nullptr);
            EXPECT_NE(h->flags & GHEAP_SORTED, 0);
            EXPECT_EQ(GHeapGetSize(h), n);
            std::vector<int> ids(n, 0);
            for (int32_t i = 0; i < n; i++) {
                if (i > 0) {
                    ASSERT_LE(At(h, i - 1)->due, At(h, i)->due);
                }
                // The order of ties is checked only when a compare is passed; the sort without one
                // is held to ascending dues alone.
                if (withCompare && i > 0 && At(h, i - 1)->due == At(h, i)->due) {
                    ASSERT_LT(At(h, i - 1)->id, At(h, i)->id) << "the stable sort keeps ties";
                }
                ids[At(h, i)->id]++;
            }
            for (int c : ids)
                ASSERT_EQ(c, 1);
            EXPECT_TRUE(HeapOrdered(h)) << "an ascending array is a heap";
            GHeapDestroy(h);
        }
    }
}

int CompareDueDescending(const void *a, const void *b)
{
    // Negation is exact because CompareDue returns only -1, 0 or 1.
    return -CompareDue(a, b);
}

TEST(GHeap, SortWithACompareMakesItTheHeapsCompare)
{
    GHeap_t *h = NewTimerHeap(8);
    for (int i = 0; i < 6; i++) {
        Timer t{(uint32_t)i, i};
        GHeapInsert(h, &t);
    }
    GHeapSort(h, CompareDueDescending);
    EXPECT_EQ(h->compare, CompareDueDescending);
    EXPECT_EQ(At(h, 0)->due, 5u);
    Timer t{9, 9};
    // The descending array is already a valid heap for the new compare, so the insertion works at
    // once and 9 rises past 5.
    GHeapInsert(h, &t);
    EXPECT_EQ(At(h, 0)->due, 9u) << "the heap now keeps the largest on top";
    GHeapDestroy(h);
}

TEST(GHeap, WalkingTheArray)
{
    GHeap_t *h = NewTimerHeap(8);
    EXPECT_EQ(GHeapGetFirst(h), nullptr);
    for (int i = 0; i < 4; i++) {
        Timer t{(uint32_t)i, i};
        GHeapInsert(h, &t);
    }
    int seen = 0;
    for (void *e = GHeapGetFirst(h); e != nullptr; e = GHeapGetNext(h, e)) {
        EXPECT_EQ(e, GHeapGetElement(h, seen));
        seen++;
    }
    EXPECT_EQ(seen, 4);
    uint8_t *base = h->elements;
    EXPECT_EQ(GHeapGetNext(h, base - 1), nullptr);
    EXPECT_EQ(GHeapGetNext(h, base + 3 * sizeof(Timer)), nullptr);
    // Slot 7 is within the capacity of 8, but only four slots are used, so the walk has no
    // successor to give.
    EXPECT_EQ(GHeapGetNext(h, base + 7 * sizeof(Timer)), nullptr) << "beyond the used part";
    GHeapDestroy(h);
}

TEST(GHeap, CountsAndSizes)
{
    GHeap_t *h = NewTimerHeap(5, GHEAP_GROWABLE | GHEAP_SORTED);
    EXPECT_EQ(h->flags, GHEAP_GROWABLE) << "the sorted bit is cleared on creation";
    EXPECT_EQ(GHeapGetElementSize(h), (uint32_t)sizeof(Timer));
    EXPECT_EQ(GHeapGetHeaderSize(), 40u);
    EXPECT_EQ(GHeapNotEmpty(h), 0);
    // Filled in place, as a loader does.
    for (int i = 0; i < 5; i++)
        ((Timer *)h->elements)[i] = Timer{(uint32_t)i, i};
    GHeapSetSize(h, 5);
    EXPECT_EQ(GHeapGetSize(h), 5);
    EXPECT_EQ(GHeapNotEmpty(h), 1);
    EXPECT_EQ(At(h, 4)->id, 4);
    GHeapClear(h);
    EXPECT_EQ(GHeapGetSize(h), 0);
    // These three getters accept a null heap and answer 0, unlike GHeapGetSize, which asserts.
    EXPECT_EQ(GHeapGetCapacity(nullptr), 0u);
    EXPECT_EQ(GHeapNotEmpty(nullptr), 0);
    EXPECT_EQ(GHeapGetElementSize(nullptr), 0u);
    GHeapDestroy(h);
}

TEST(GHeap, EncodedHeaderHasTheSavedLayout)
{
    GHeap_t *h = GHeapCreate(CompareDue, nullptr, nullptr, nullptr, sizeof(Timer), 0, GHEAP_GROWABLE);
    // Values only, to see every byte land; restored before the heap goes.
    h->capacity = 0x0A0B0C0Du;
    h->curSize = 0x11223344;
    h->flags = GHEAP_GROWABLE | GHEAP_SORTED;
    uint8_t out[GHEAP_HEADER_SIZE];
    // The filler differs from every expected byte, so a byte that the encoder leaves unwritten
    // makes the comparison fail.
    memset(out, 0xEE, sizeof out);
    // The element size comes from the argument, not from the heap. Numbers are stored lowest byte
    // first, and the pointer fields are written as four zero bytes each even though compare is
    // set.
    GHeapEncodeHeader(h, 0x01020304u, out);
    uint8_t expected[GHEAP_HEADER_SIZE] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // compare, alloc, realloc, free
        0x04, 0x03, 0x02, 0x01,                            // element size
        0x0D, 0x0C, 0x0B, 0x0A,                            // capacity
        0x44, 0x33, 0x22, 0x11,                            // count
        0x81, 0, 0, 0,                                     // flags and padding
        0, 0, 0, 0, 0, 0, 0, 0,                            // elements, scratch
    };
    EXPECT_EQ(memcmp(out, expected, sizeof out), 0);
    // The made-up capacity and count do not describe the real array, so they are reset before
    // GHeapDestroy sees the heap.
    h->capacity = 0;
    h->curSize = 0;
    GHeapDestroy(h);
}

TEST(GHeapDeath, Assertions)
{
    GHeap_t *h = NewTimerHeap(4);
    Timer t{1, 1};
    GHeapInsert(h, &t);
    // EXPECT_EXIT runs the call in a child process and matches its error output, so the heap in
    // this process survives for the next check.
    EXPECT_EXIT(GHeapInsert(nullptr, &t), testing::ExitedWithCode(255), "gHeap != NULL");
    EXPECT_EXIT(GHeapGetSize(nullptr), testing::ExitedWithCode(255), "gHeap != NULL");
    EXPECT_EXIT(GHeapInsert(h, nullptr), testing::ExitedWithCode(255), "node != NULL");
    EXPECT_EXIT(GHeapPop(h, nullptr), testing::ExitedWithCode(255), "node != NULL");
    EXPECT_EXIT(GHeapFind(h, nullptr, nullptr), testing::ExitedWithCode(255), "key != NULL");
    EXPECT_EXIT(GHeapGetElement(h, -1), testing::ExitedWithCode(255), "n >= 0");
    EXPECT_EXIT(GHeapGetElement(h, 1), testing::ExitedWithCode(255), "n < gHeap->curSize");
    EXPECT_EXIT(GHeapSetSize(h, 5), testing::ExitedWithCode(255), "capacity");
    GHeapDestroy(h);
}

}  // namespace
