/*
 * Wraps the heap library so that callers pick a pool by function instead of by handle. MemoryInit
 * must run before the allocators, since the handles are null until it fills them, and
 * MemoryShutdown leaves every block pointer from these pools dangling. Resizing and freeing take
 * just the block, whichever pool it came from.
 */
#include "source/system/memory.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/system/sysassert.h"

HeapPool_t *MemStrategicPool;
HeapPool_t *MemDBPool;
HeapPool_t *MemUIPool;
HeapPool_t *MemAIPool;
HeapPool_t *MemSoundPool;
HeapPool_t *MemTacticalPool;
HeapPool_t *MemNetworkPool;

// The size of the block allocated once at start-up to prove the machine has
// room enough to run the game.
#define MEMORY_PROBE_SIZE 0xA00000u

// A failing operation simply returns NULL to its caller; nothing is retried.
static int _memoryErrorHandler(int error, const char *what)
{
    (void)error;
    (void)what;
    return 0;
}

void MemoryInit(void)
{
    SysAssertInstall();

    // The call is the macro's argument, so GASSERT_MSG has to evaluate it in every build, or the
    // heap would not be started.
    GASSERT_MSG(HeapStartup(), "Memory manager: initializing memory");

    // Takes 0xA00000 bytes (10 MB) and returns them at once, so nothing stays reserved.
    // _memoryErrorHandler is not installed yet and plays no part if this fails.
    void *ptr = HeapGeneralAlloc(MEMORY_PROBE_SIZE);
    GASSERT(ptr != NULL);
    HeapGeneralFree(ptr);

    HeapSetErrorHandler(_memoryErrorHandler);
    HeapDefaultPool();

    MemStrategicPool = HeapPoolCreate("Strategic", MEMORY_POOL_FLAGS);
    GASSERT(MemStrategicPool != NULL);
    MemDBPool = HeapPoolCreate("DB", MEMORY_POOL_FLAGS);
    GASSERT(MemDBPool != NULL);
    MemUIPool = HeapPoolCreate("UI", MEMORY_POOL_FLAGS);
    GASSERT(MemUIPool != NULL);
    MemAIPool = HeapPoolCreate("AI", MEMORY_POOL_FLAGS);
    GASSERT(MemAIPool != NULL);
    MemSoundPool = HeapPoolCreate("Sound", MEMORY_POOL_FLAGS);
    GASSERT(MemSoundPool != NULL);
    MemTacticalPool = HeapPoolCreate("Tactical", MEMORY_POOL_FLAGS);
    GASSERT(MemTacticalPool != NULL);
    MemNetworkPool = HeapPoolCreate("Network", MEMORY_POOL_FLAGS);
    GASSERT(MemNetworkPool != NULL);
}

// Frees one pool and forgets its handle; a refusal is reported with text.
static void _memoryFreePool(HeapPool_t **pool, const char *text)
{
    GASSERT_MSG(HeapPoolFree(*pool), text);
    *pool = nullptr;
}

void MemoryShutdown(void)
{
    _memoryFreePool(&MemAIPool, "Error Freeing AI Pool");
    _memoryFreePool(&MemDBPool, "Freeing DB Pool");
    _memoryFreePool(&MemUIPool, "Freeing UI Pool");
    _memoryFreePool(&MemStrategicPool, "Freeing Strategic Pool");
    _memoryFreePool(&MemTacticalPool, "Freeing Tactical Pool");
    _memoryFreePool(&MemNetworkPool, "Freeing Network Pool");
    _memoryFreePool(&MemSoundPool, "Freeing Sound Pool");
    // The manager stops last, because the pools above are freed through it.
    GASSERT_MSG(HeapShutdown(), "Memory manager: shutting down memory");
}

void *MemoryAllocStrategic(size_t size)
{
    return HeapAlloc(MemStrategicPool, size, 0);
}

void *MemoryAllocStrategicZeroed(size_t size)
{
    void *block = HeapAlloc(MemStrategicPool, size, 0);
    // memset on a null pointer is undefined, so a failed allocation skips the fill and its NULL is
    // passed on.
    if (block != nullptr)
        std::memset(block, 0, size);
    return block;
}

void *MemoryAllocDB(size_t size)
{
    return HeapAlloc(MemDBPool, size, 0);
}

void *MemoryAllocUI(size_t size)
{
    return HeapAlloc(MemUIPool, size, 0);
}

void *MemoryAllocAI(size_t size)
{
    return HeapAlloc(MemAIPool, size, 0);
}

void *MemoryAllocSound(size_t size)
{
    return HeapAlloc(MemSoundPool, size, 0);
}

void *MemoryAllocTactical(size_t size)
{
    return HeapAlloc(MemTacticalPool, size, 0);
}

void *MemoryAllocNetwork(size_t size)
{
    return HeapAlloc(MemNetworkPool, size, 0);
}

void *MemoryRealloc(void *block, size_t size)
{
    // The block may move, so callers must go on with the returned pointer. Storing it over their
    // one copy of the old address loses that address when NULL comes back.
    return HeapRealloc(block, size, 0);
}

void MemoryFree(void *ptr)
{
    if (!GASSERT(ptr != 0))
        return;
    HeapFree(ptr);
}
