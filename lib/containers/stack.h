// A last-in, first-out stack of fixed-size items with a fixed capacity.
//
// The items are stored by value in one array allocated at creation; pushes
// and pops copy one item and move an index, and nothing is allocated after
// creation. The creator chooses the allocation and free functions.
//
// Failures (a null stack, an item size or capacity of 0, memory that cannot
// be had) go through the assertion path. A full stack is no failure: the push
// returns 0 and changes nothing.
#pragma once

#include <cstdint>

#include "platform/heap/heap.h"

#define STACK_SUCCESS 1

typedef struct Stack_t {
    uint32_t itemSize;        // bytes per item, never 0
    int32_t maxSize;          // capacity in items, never 0
    int32_t count;            // items held
    void *bottom;             // maxSize * itemSize bytes; item 0 is the oldest
    int32_t top;              // index of the next free slot (always count)
    HeapFreeFunc_t freeFn;    // frees the array and the record
} Stack_t;

// A new empty stack. allocFn allocates the record, then the array (the
// general allocator when NULL); freeFn is used at destruction (the general
// free when NULL). The array is not cleared.
Stack_t *StackCreate(uint32_t itemSize, HeapAllocFunc_t allocFn, HeapFreeFunc_t freeFn, int32_t maxSize);
// Copies itemSize bytes from item onto the top: STACK_SUCCESS, or 0 when the
// stack is full (nothing copied).
int32_t StackPush(Stack_t *stack, const void *item);
// Removes the top item and returns a pointer to it in the array, valid and
// unchanged until the next push; NULL when empty.
void *StackPop(Stack_t *stack);
// The top item, NULL when empty; the stack is unchanged.
void *StackTop(Stack_t *stack);
// 1 when no item is held, else 0.
int32_t StackIsEmpty(Stack_t *stack);
// Frees the array and then the record with the stack's free function.
void StackDestroy(Stack_t *stack);
