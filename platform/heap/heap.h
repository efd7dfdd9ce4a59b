// The memory manager: named pools of blocks over malloc.
//
// Every block carries a small header naming its pool, so a block of any pool
// can be freed or resized by address alone, and a pool can be freed whole with
// every block still in it. All operations are safe from several threads.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct HeapPool_t HeapPool_t;

// The allocation functions that containers and pools take.
typedef void *(*HeapAllocFunc_t)(size_t size);
typedef void *(*HeapReallocFunc_t)(void *block, size_t size);
typedef void (*HeapFreeFunc_t)(void *block);

// Called when an operation fails (error code below); its result is ignored:
// the failing operation returns NULL (or 0) to its caller either way.
typedef int (*HeapErrorHandler_t)(int error, const char *what);

enum {
    HEAP_ERR_NO_MEMORY = 1,   // malloc could not supply the block
    HEAP_ERR_BAD_BLOCK = 2,   // an address that is no live block of any pool
    HEAP_ERR_BAD_POOL = 3,    // a pool handle that is not live
};

// Start-up and shut-down of the manager (1 on success). Shut-down frees every
// pool that is still live. The default pool exists before start-up too, so
// the general functions below work in tools and tests that never start it.
int HeapStartup(void);
int HeapShutdown(void);
void HeapSetErrorHandler(HeapErrorHandler_t handler);

// The default pool, made on first use.
HeapPool_t *HeapDefaultPool(void);

HeapPool_t *HeapPoolCreate(const char *name, uint32_t flags);
// Frees the pool with every block still in it; 0 for a pool that is not live.
int HeapPoolFree(HeapPool_t *pool);
const char *HeapPoolName(const HeapPool_t *pool);
// Live blocks and the bytes they hold (as asked for), for accounting.
uint32_t HeapPoolBlockCount(HeapPool_t *pool);
uint64_t HeapPoolByteCount(HeapPool_t *pool);

// A block of size bytes (uninitialised) from the pool; NULL on failure.
void *HeapAlloc(HeapPool_t *pool, size_t size, uint32_t flags);
// Resizes a block of any pool, keeping its pool; NULL on failure (the old
// block then stays valid). A NULL block allocates from the default pool.
void *HeapRealloc(void *block, size_t size, uint32_t flags);
// Returns a block to its pool; 0 when the address is no live block.
int HeapFree(void *block);
// The pool a live block belongs to; NULL when it is no live block.
HeapPool_t *HeapBlockPool(const void *block);

// The general allocation functions of the program: the default pool.
void *HeapGeneralAlloc(size_t size);
void *HeapGeneralRealloc(void *block, size_t size);
void HeapGeneralFree(void *block);
