// Memory pools: every subsystem allocates its long-lived memory from a pool of
// its own, so that one area's memory is kept together, can be accounted for
// and is released whole at exit.
#pragma once

#include <cstddef>

#include "platform/heap/heap.h"

// Flags every pool is created with.
#define MEMORY_POOL_FLAGS 0x8002u

extern HeapPool_t *MemStrategicPool;
extern HeapPool_t *MemDBPool;
extern HeapPool_t *MemUIPool;
extern HeapPool_t *MemAIPool;
extern HeapPool_t *MemSoundPool;
extern HeapPool_t *MemTacticalPool;
extern HeapPool_t *MemNetworkPool;

// Starts the memory manager and creates the seven pools; every failure ends
// the program through the assertion path.
void MemoryInit(void);
// Frees the pools with every block still in them and stops the manager.
void MemoryShutdown(void);

// A block of size bytes from that pool, uninitialised; NULL when the memory
// manager cannot supply it.
void *MemoryAllocStrategic(size_t size);
void *MemoryAllocStrategicZeroed(size_t size);
void *MemoryAllocDB(size_t size);
void *MemoryAllocUI(size_t size);
void *MemoryAllocAI(size_t size);
void *MemoryAllocSound(size_t size);
void *MemoryAllocTactical(size_t size);
void *MemoryAllocNetwork(size_t size);

// Resizes a block of any pool, keeping its pool; NULL on failure.
void *MemoryRealloc(void *block, size_t size);
// Returns a block of any pool; a NULL block is an assertion failure.
void MemoryFree(void *ptr);
