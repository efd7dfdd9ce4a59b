// The fixed-capacity stack.
#include "lib/containers/stack.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/osassert.h"

static void *_StackDefaultAlloc(size_t size)
{
    return std::malloc(size);
}

static void _StackDefaultFree(void *block)
{
    std::free(block);
}

Stack_t *StackCreate(uint32_t itemSize, HeapAllocFunc_t allocFn, HeapFreeFunc_t freeFn, int32_t maxSize)
{
    if (!GASSERT(itemSize))
        return nullptr;
    if (!GASSERT(maxSize))
        return nullptr;
    if (allocFn == nullptr)
        allocFn = _StackDefaultAlloc;
    if (freeFn == nullptr)
        freeFn = _StackDefaultFree;
    Stack_t *stack = (Stack_t *)allocFn(sizeof(Stack_t));
    if (!GASSERT(stack != NULL))
        return nullptr;
    stack->itemSize = itemSize;
    stack->maxSize = maxSize;
    stack->count = 0;
    stack->top = 0;
    stack->freeFn = freeFn;
    // The product is formed in size_t, so on a 64-bit build a large capacity times a large item
    // size does not wrap at 32 bits.
    stack->bottom = allocFn((size_t)maxSize * itemSize);
    if (!GASSERT(stack->bottom != NULL)) {
        // The record already exists when the array cannot be had, so it is released here before
        // failing.
        freeFn(stack);
        return nullptr;
    }
    return stack;
}

int32_t StackPush(Stack_t *stack, const void *item)
{
    if (!GASSERT(stack != NULL))
        return 0;
    if (stack->count >= stack->maxSize)
        return 0;
    // The old top is the slot to fill: with 8-byte items and top 3, the copy starts at byte 24.
    std::memcpy((char *)stack->bottom + (size_t)stack->top * stack->itemSize, item, stack->itemSize);
    stack->top++;
    stack->count++;
    return STACK_SUCCESS;
}

void *StackPop(Stack_t *stack)
{
    if (!GASSERT(stack != NULL))
        return nullptr;
    if (stack->count == 0)
        return nullptr;
    stack->top--;
    stack->count--;
    // After the decrement top names the slot just vacated, whose bytes are still in place.
    return (char *)stack->bottom + (size_t)stack->top * stack->itemSize;
}

void *StackTop(Stack_t *stack)
{
    if (!GASSERT(stack != NULL))
        return nullptr;
    if (stack->count == 0)
        return nullptr;
    return (char *)stack->bottom + (size_t)(stack->top - 1) * stack->itemSize;
}

int32_t StackIsEmpty(Stack_t *stack)
{
    if (!GASSERT(stack != NULL))
        return 1;
    // A null stack counts as empty, so a loop that drains until empty ends.
    return stack->count == 0 ? 1 : 0;
}

void StackDestroy(Stack_t *stack)
{
    if (!GASSERT(stack != NULL))
        return;
    // The function pointer is copied out because it lives in the record that the second call
    // releases.
    HeapFreeFunc_t freeFn = stack->freeFn;
    freeFn(stack->bottom);
    freeFn(stack);
}
