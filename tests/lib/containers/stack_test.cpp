/*
 * Checks a fixed-capacity stack that stores its items by value in one array. The tests push and
 * pop through the public calls and also read the record's count, top and freeFn directly.
 * Allocation is observed through counters shared by the tests, so a test that relies on them
 * resets them first. Misuse and failed allocation are expected to end the process with code 255,
 * which is checked in child processes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lib/containers/stack.h"

namespace {

int _allocs;
int _frees;
void *CountingAlloc(size_t size)
{
    _allocs++;
    return std::malloc(size);
}
void CountingFree(void *block)
{
    _frees++;
    std::free(block);
}

// Copies the bytes out, so that the untyped slot needs no cast to int16_t and no assumption about
// its alignment.
int16_t ValueAt(void *p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

TEST(Stack, CapacityTwoPushesPopsInReverse)
{
    Stack_t *stack = StackCreate(sizeof(int16_t), nullptr, nullptr, 2);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(StackIsEmpty(stack), 1);
    EXPECT_EQ(StackTop(stack), nullptr);
    EXPECT_EQ(StackPop(stack), nullptr);

    int16_t a = 11, b = -22, c = 33;
    EXPECT_EQ(StackPush(stack, &a), STACK_SUCCESS);
    EXPECT_EQ(StackPush(stack, &b), STACK_SUCCESS);
    EXPECT_EQ(StackPush(stack, &c), 0);   // full: refused, nothing changes
    EXPECT_EQ(stack->count, 2);
    // top is the index of the next free slot, so it equals the capacity of 2 when the stack is
    // full and returns to 0 when it is empty.
    EXPECT_EQ(stack->top, 2);
    EXPECT_EQ(ValueAt(StackTop(stack)), -22);
    EXPECT_EQ(stack->count, 2);           // top does not pop

    EXPECT_EQ(ValueAt(StackPop(stack)), -22);
    EXPECT_EQ(StackIsEmpty(stack), 0);
    EXPECT_EQ(ValueAt(StackPop(stack)), 11);
    EXPECT_EQ(StackIsEmpty(stack), 1);
    EXPECT_EQ(StackPop(stack), nullptr);
    EXPECT_EQ(stack->top, 0);
    StackDestroy(stack);
}

TEST(Stack, PoppedSlotStaysUntilNextPush)
{
    Stack_t *stack = StackCreate(sizeof(int16_t), nullptr, nullptr, 4);
    int16_t a = 5, b = 6, c = 7;
    StackPush(stack, &a);
    StackPush(stack, &b);
    // The returned pointer leads into the stack's own array, so a caller must use or copy the item
    // before the next push.
    void *popped = StackPop(stack);
    EXPECT_EQ(ValueAt(popped), 6);
    EXPECT_EQ(ValueAt(StackTop(stack)), 5);
    EXPECT_EQ(ValueAt(popped), 6);        // still readable
    StackPush(stack, &c);                 // the same slot is reused
    EXPECT_EQ(StackTop(stack), popped);
    EXPECT_EQ(ValueAt(popped), 7);
    StackDestroy(stack);
}

TEST(Stack, ItemsAreCopiedByValue)
{
    struct Item {
        int32_t id;
        char name[12];
    };
    Stack_t *stack = StackCreate(sizeof(Item), nullptr, nullptr, 6);
    Item item = {1, "first"};
    StackPush(stack, &item);
    // The same variable is changed after each push; a stack that kept pointers would return 99 and
    // "changed" both times.
    item.id = 2;
    std::strcpy(item.name, "second");
    StackPush(stack, &item);
    item.id = 99;
    std::strcpy(item.name, "changed");

    Item *top = (Item *)StackPop(stack);
    EXPECT_EQ(top->id, 2);
    EXPECT_STREQ(top->name, "second");
    top = (Item *)StackPop(stack);
    EXPECT_EQ(top->id, 1);
    EXPECT_STREQ(top->name, "first");
    StackDestroy(stack);
}

TEST(Stack, CreatorsFunctionsAllocateAndFreeRecordAndArray)
{
    _allocs = _frees = 0;
    Stack_t *stack = StackCreate(sizeof(void *), CountingAlloc, CountingFree, 6);
    EXPECT_EQ(_allocs, 2);                // the record, then the array
    // The free function is kept in the record, because StackDestroy takes no allocator argument.
    EXPECT_EQ(stack->freeFn, &CountingFree);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(StackPush(stack, &stack), STACK_SUCCESS);
    EXPECT_EQ(StackPush(stack, &stack), 0);
    EXPECT_EQ(_allocs, 2);                // nothing allocated after creation
    StackDestroy(stack);
    EXPECT_EQ(_frees, 2);
}

struct StackDeathCase {
    const char *name;
    uint32_t itemSize;
    int32_t maxSize;
    // Matched against the child's stderr. Each case zeroes one size and keeps the other valid, so
    // the message must name the right one.
    const char *text;
};

class StackCreateDeath : public testing::TestWithParam<StackDeathCase> {};

TEST_P(StackCreateDeath, RefusesZeroSizes)
{
    const StackDeathCase &c = GetParam();
    EXPECT_EXIT(StackCreate(c.itemSize, nullptr, nullptr, c.maxSize), testing::ExitedWithCode(255), c.text);
}

INSTANTIATE_TEST_SUITE_P(Stack, StackCreateDeath,
                         testing::Values(StackDeathCase{"ItemSize", 0, 4, "itemSize"},
                                         StackDeathCase{"MaxSize", 2, 0, "maxSize"}),
                         [](const testing::TestParamInfo<StackDeathCase> &info) { return info.param.name; });

// Lets the first request through, for the record, and refuses the next, for the array. It works
// only if _allocs is 0 beforehand.
void *FailSecondAlloc(size_t size)
{
    return _allocs++ == 0 ? std::malloc(size) : nullptr;
}

TEST(StackDeath, NullStackAndMissingMemory)
{
    // The item address is valid, so only the check on the stack can fire.
    EXPECT_EXIT(StackPush(nullptr, &_allocs), testing::ExitedWithCode(255), "stack != NULL");
    EXPECT_EXIT(StackPop(nullptr), testing::ExitedWithCode(255), "stack != NULL");
    EXPECT_EXIT(StackIsEmpty(nullptr), testing::ExitedWithCode(255), "stack != NULL");
    EXPECT_EXIT(StackDestroy(nullptr), testing::ExitedWithCode(255), "stack != NULL");
    // Set in the parent just before the child starts; the child's own increments do not come back.
    _allocs = 0;
    EXPECT_EXIT(StackCreate(4, FailSecondAlloc, nullptr, 4), testing::ExitedWithCode(255),
                "stack->bottom != NULL");
}

}  // namespace
