/*
 * Checks a stable sort over raw records of many sizes, with honest, random and contradictory
 * compare functions. Each record carries its key, its input position and filler derived from that
 * position, so the tests can prove stability and spot lost, doubled or torn records. CompareRandom
 * depends on _seed, _recordCount and _recordSize, which a test must set before sorting. Since it
 * draws one number per call, the same seed gives the same result only if the sort makes the same
 * compares in the same order. Two tests rely on this to pin the algorithm itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/containers/gsort.h"
#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"

namespace {

uint32_t _seed;
uint32_t NextRandom()
{
    _seed = _seed * 1103515245u + 12345u;
    return _seed >> 8;
}

// Records of a chosen size: key, then the input position, then filler.
void Put(std::vector<uint8_t> &buf, size_t size, size_t i, uint32_t key, uint32_t pos)
{
    // A record needs at least 8 bytes. The filler byte at offset b is the low byte of pos + b, so
    // position 3 has 11 at offset 8, and a record mixed from two others no longer fits its own
    // position.
    uint8_t *p = buf.data() + i * size;
    memcpy(p, &key, 4);
    memcpy(p + 4, &pos, 4);
    for (size_t b = 8; b < size; b++)
        p[b] = (uint8_t)(pos + b);
}

uint32_t KeyOf(const void *p)
{
    uint32_t k;
    // Copying avoids reading a uint32_t straight out of a byte buffer, which would depend on
    // alignment.
    memcpy(&k, p, 4);
    return k;
}

uint32_t PosOf(const void *p)
{
    uint32_t k;
    memcpy(&k, (const uint8_t *)p + 4, 4);
    return k;
}

int CompareKey(const void *a, const void *b)
{
    uint32_t x = KeyOf(a), y = KeyOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A comparator that answers at random; it also checks that what it is shown
// is a record of the input (a read out of bounds would show garbage).
uint32_t _recordCount;
// Tells CompareRandom where the filler ends; with 8-byte records there is none to check.
size_t _recordSize;
long _calls;

int CompareRandom(const void *a, const void *b)
{
    _calls++;
    // A failed EXPECT is recorded but does not stop the sort, so the run goes on to the caller's
    // permutation check.
    EXPECT_LT(PosOf(a), _recordCount);
    EXPECT_LT(PosOf(b), _recordCount);
    for (size_t i = 8; i < _recordSize; i++) {
        if (((const uint8_t *)a)[i] != (uint8_t)(PosOf(a) + i))
            ADD_FAILURE() << "a damaged record";
    }
    // The remainder 0, 1 or 2 becomes -1, 0 or 1, whatever the records contain.
    return (int)(NextRandom() % 3) - 1;
}

// Every position exactly once.
bool IsPermutation(const std::vector<uint8_t> &buf, size_t size, size_t count)
{
    std::vector<int> seen(count, 0);
    for (size_t i = 0; i < count; i++) {
        uint32_t pos = PosOf(buf.data() + i * size);
        // The increment yields the old count, so a second sight of a position fails. With count
        // slots, no repeats and no position out of range, each position must occur exactly once.
        if (pos >= count || seen[pos]++)
            return false;
        for (size_t b = 8; b < size; b++)
            if (buf[i * size + b] != (uint8_t)(pos + b))
                return false;
    }
    return true;
}

const size_t kSizes[] = {8, 12, 16, 40, 100};
// Several counts lie just below, at or above a power of two, where halving and run lengths change.
const size_t kCounts[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 100, 257, 1000, 4099};

TEST(GSort, StableAscendingForEveryCountAndSize)
{
    _seed = 1;
    for (size_t size : kSizes) {
        for (size_t count : kCounts) {
            SCOPED_TRACE(testing::Message() << "size " << size << " count " << count);
            // The extra byte keeps the vector non-empty when count is 0, so data() still points at
            // storage.
            std::vector<uint8_t> buf(count * size + 1);
            // Keys come from count / 4 + 1 values, about four records per key: 100 records share
            // 26 keys. Counts below 4 have a single key, which makes them pure stability checks.
            for (size_t i = 0; i < count; i++)
                Put(buf, size, i, NextRandom() % (count / 4 + 1), (uint32_t)i);
            GSort(buf.data(), count, size, CompareKey);
            ASSERT_TRUE(IsPermutation(buf, size, count));
            for (size_t i = 1; i < count; i++) {
                const uint8_t *a = buf.data() + (i - 1) * size, *b = a + size;
                ASSERT_LE(KeyOf(a), KeyOf(b)) << i;
                if (KeyOf(a) == KeyOf(b)) {
                    ASSERT_LT(PosOf(a), PosOf(b)) << "equal keys keep their input order";
                }
            }
        }
    }
}

TEST(GSort, OrderedReversedAndConstantInputs)
{
    const size_t size = 8, count = 777;
    for (int shape = 0; shape < 3; shape++) {
        SCOPED_TRACE(shape);
        std::vector<uint8_t> buf(count * size);
        for (size_t i = 0; i < count; i++) {
            uint32_t key = shape == 0 ? (uint32_t)i : shape == 1 ? (uint32_t)(count - i) : 5u;
            Put(buf, size, i, key, (uint32_t)i);
        }
        GSort(buf.data(), count, size, CompareKey);
        for (size_t i = 0; i < count; i++) {
            const uint8_t *p = buf.data() + i * size;
            // In the reversed shape the last record has the smallest key, so slot 0 expects
            // position 776. Ordered input stays put, and so does constant input because the sort
            // is stable.
            uint32_t expectedPos = shape == 1 ? (uint32_t)(count - 1 - i) : (uint32_t)i;
            ASSERT_EQ(PosOf(p), expectedPos) << i;
        }
    }
}

TEST(GSort, RandomComparatorsStayInBoundsAndPermute)
{
    for (size_t size : kSizes) {
        for (size_t count : kCounts) {
            for (uint32_t seed : {7u, 99u}) {
                SCOPED_TRACE(testing::Message() << "size " << size << " count " << count);
                _seed = seed;
                _recordCount = (uint32_t)count;
                _recordSize = size;
                std::vector<uint8_t> buf(count * size);
                for (size_t i = 0; i < count; i++)
                    Put(buf, size, i, 0, (uint32_t)i);
                GSort(buf.data(), count, size, CompareRandom);
                ASSERT_TRUE(IsPermutation(buf, size, count));
            }
        }
    }
}

// Four-byte elements: key in the high half, input position in the low half.
int CompareHigh(const void *a, const void *b)
{
    // Only the key half takes part, so elements that differ just in position count as equal.
    uint32_t x = *(const uint32_t *)a >> 16, y = *(const uint32_t *)b >> 16;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareRandomSmall(const void *a, const void *b)
{
    EXPECT_LT(*(const uint32_t *)a & 0xFFFF, _recordCount);
    EXPECT_LT(*(const uint32_t *)b & 0xFFFF, _recordCount);
    return (int)(NextRandom() % 3) - 1;
}

TEST(GSort, FourByteElements)
{
    for (size_t count : kCounts) {
        SCOPED_TRACE(count);
        _seed = 3;
        _recordCount = (uint32_t)count;
        std::vector<uint32_t> values(count), shuffled(count);
        for (size_t i = 0; i < count; i++)
            values[i] = (NextRandom() % 64) << 16 | (uint32_t)i;
        // For key 3 at position 5 the value is 3 * 65536 + 5 = 196613. A stable sort by the high
        // half therefore leaves the whole values strictly ascending, and one plain compare checks
        // both key and position.
        GSort(values.data(), count, 4, CompareHigh);
        for (size_t i = 1; i < count; i++)
            ASSERT_LT(values[i - 1], values[i]) << "by key, then by input position";
        // Here the high half is zero, so each value is its own input position and doubles as an
        // index into seen.
        for (size_t i = 0; i < count; i++)
            shuffled[i] = (uint32_t)i;
        GSort(shuffled.data(), count, 4, CompareRandomSmall);
        std::vector<int> seen(count, 0);
        for (uint32_t v : shuffled) {
            ASSERT_LT(v, count);
            ASSERT_EQ(seen[v]++, 0);
        }
    }
}

int AlwaysAfter(const void *, const void *)
{
    // The answer is the same when the arguments are swapped, so each of two records claims to
    // belong after the other.
    return 1;
}

int AlwaysBefore(const void *, const void *)
{
    return -1;
}

// Not transitive: rock, paper, scissors.
int Cyclic(const void *a, const void *b)
{
    uint32_t x = KeyOf(a) % 3, y = KeyOf(b) % 3;
    if (x == y)
        return 0;
    // 0 goes before 1, 1 before 2, and 2 before 0, so no order of the three satisfies every pair.
    return (x + 1) % 3 == y ? -1 : 1;
}

TEST(GSort, InconsistentComparatorsTerminateWithAPermutation)
{
    GSortCompareFunc_t compares[] = {AlwaysAfter, AlwaysBefore, Cyclic};
    for (GSortCompareFunc_t compare : compares) {
        for (size_t count : kCounts) {
            std::vector<uint8_t> buf(count * 12);
            // Multiplying by 7 leaves the remainder by 3 unchanged, so successive records run
            // through all three classes of Cyclic.
            for (size_t i = 0; i < count; i++)
                Put(buf, 12, i, (uint32_t)(i * 7), (uint32_t)i);
            GSort(buf.data(), count, 12, compare);
            ASSERT_TRUE(IsPermutation(buf, 12, count)) << count;
        }
    }
}

// With no memory for the merge buffer the sort merges in place; it must ask
// the same questions and so give the same result, even for random answers.
TEST(GSort, TheInPlaceMergeGivesTheSameResult)
{
    const size_t size = 16;
    for (size_t count : {600u, 3000u}) {
        SCOPED_TRACE(count);
        _recordCount = (uint32_t)count;
        _recordSize = size;
        std::vector<uint8_t> input(count * size);
        // At most 97 different keys for 600 or more records guarantee ties, so stability matters
        // in the second half of the test.
        for (size_t i = 0; i < count; i++)
            Put(input, size, i, (uint32_t)(i * 2654435761u) % 97, (uint32_t)i);

        std::vector<uint8_t> withBuffer = input, inPlace = input;
        _seed = 5;
        _calls = 0;
        GSort(withBuffer.data(), count, size, CompareRandom);
        long callsWithBuffer = _calls;

        // The limit is in force only around the sort and goes back to 0 right after it, because
        // the later sort with a buffer must not run under it.
        HeapSetBlockLimit(64);
        // Both sorts must start from the same seed, or the random answers would differ from the
        // first compare on.
        _seed = 5;
        _calls = 0;
        GSort(inPlace.data(), count, size, CompareRandom);
        HeapSetBlockLimit(0);
        // One compare more or less would shift every later answer, so equal counts support the
        // byte comparison that follows.
        EXPECT_EQ(_calls, callsWithBuffer);
        EXPECT_EQ(inPlace, withBuffer);
        EXPECT_TRUE(IsPermutation(inPlace, size, count));

        // And with a true order both are the stable sort.
        withBuffer = input;
        inPlace = input;
        GSort(withBuffer.data(), count, size, CompareKey);
        HeapSetBlockLimit(64);
        GSort(inPlace.data(), count, size, CompareKey);
        HeapSetBlockLimit(0);
        EXPECT_EQ(inPlace, withBuffer);
        for (size_t i = 1; i < count; i++) {
            const uint8_t *a = inPlace.data() + (i - 1) * size, *b = a + size;
            ASSERT_TRUE(KeyOf(a) < KeyOf(b) || (KeyOf(a) == KeyOf(b) && PosOf(a) < PosOf(b)));
        }
    }
}

// The exact result of a fixed random comparator pins the algorithm: every
// build on every machine must give this order.
TEST(GSort, TheOrderIsFixed)
{
    const size_t count = 20;
    _recordCount = count;
    _recordSize = 8;
    std::vector<uint8_t> buf(count * 8);
    for (size_t i = 0; i < count; i++)
        Put(buf, 8, i, 0, (uint32_t)i);
    _seed = 2024;
    GSort(buf.data(), count, 8, CompareRandom);
    std::vector<uint32_t> order;
    for (size_t i = 0; i < count; i++)
        order.push_back(PosOf(buf.data() + i * 8));
    // The list has no meaning as an order; it records which questions the sort asked. Any change
    // in the number or sequence of compares is likely to alter it.
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 2, 1, 16, 18, 3, 17, 19, 5, 7, 4, 6, 9, 8, 10, 12,
                                             11, 13, 14, 15}));
}

struct Direction {
    int sign;
    int calls;
};

int CompareWithCtx(const void *a, const void *b, void *ctx)
{
    Direction *d = (Direction *)ctx;
    d->calls++;
    // Multiplying by -1 reverses the order but leaves 0 as 0, so equal keys still count as ties
    // and keep their input order.
    return d->sign * CompareKey(a, b);
}

TEST(GSort, TheContextReachesTheCompare)
{
    const size_t count = 50;
    std::vector<uint8_t> buf(count * 8);
    for (size_t i = 0; i < count; i++)
        Put(buf, 8, i, (uint32_t)(i % 10), (uint32_t)i);
    // The counter proves that the context was passed through, and the descending result proves
    // that its sign was used.
    Direction down{-1, 0};
    GSortCtx(buf.data(), count, 8, CompareWithCtx, &down);
    EXPECT_GT(down.calls, 0);
    for (size_t i = 1; i < count; i++) {
        const uint8_t *a = buf.data() + (i - 1) * 8, *b = a + 8;
        ASSERT_GE(KeyOf(a), KeyOf(b));
        if (KeyOf(a) == KeyOf(b)) {
            // Each key occurs five times, so key 9 must come out as positions 9, 19, 29, 39 and
            // 49.
            ASSERT_LT(PosOf(a), PosOf(b));
        }
    }
}

TEST(GSort, NothingToSort)
{
    uint8_t one[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GSort(nullptr, 0, 8, CompareKey);
    GSort(one, 1, 8, CompareKey);
    // Eight elements of zero bytes hold nothing to move, so the array must come back untouched.
    GSort(one, 8, 0, CompareKey);
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(one[7], 8);
    // The assertion needs a count that really calls for sorting, here two elements of 4 bytes. The
    // exit happens in a child process.
    EXPECT_EXIT(GSort(one, 2, 4, nullptr), testing::ExitedWithCode(255), "compare != NULL");
}

}  // namespace
