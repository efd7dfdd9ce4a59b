/*
 * Puts a header in front of every malloc block and keeps it on its pool's doubly linked list, so
 * an address alone leads back to the pool that owns it. Allocation checks the pool against a
 * registry, mallocs outside the pool's lock, then links the block in and counts it. Resizing and
 * freeing step back from the user address to the header, check its magic and its pool, and unlink
 * the block before the memory goes to realloc or free. The registry lock guards the set of live
 * pools, while each pool's own lock guards its list and counters.
 */
#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>

// Every block is [BlockHeader_t][user bytes]; the header is 32 bytes so the
// user bytes keep malloc's 16-byte alignment.
namespace {

const uint32_t BLOCK_MAGIC = 0x4B4C4248u;     // live block
const uint32_t BLOCK_DEAD = 0x44454144u;      // freed block
const uint32_t POOL_MAGIC = 0x4C4F4F50u;

struct BlockHeader_t {
    HeapPool_t *pool;
    BlockHeader_t *prev;
    BlockHeader_t *next;
    uint32_t size;            // low 32 bits of the size, for accounting only
    uint32_t magic;
};
// With 8-byte pointers this is 3 x 8 + 4 + 4 = 32; a new field or another pointer size stops the
// build here.
static_assert(sizeof(BlockHeader_t) == 32, "block header keeps 16-byte alignment");

}  // namespace

struct HeapPool_t {
    uint32_t magic;
    uint32_t flags;
    char name[32];
    // Guards blocks, blockCount and byteCount; nextPool belongs to the registry lock instead.
    std::mutex lock;
    BlockHeader_t *blocks;    // live blocks, newest first
    uint32_t blockCount;
    uint64_t byteCount;
    HeapPool_t *nextPool;     // registry of live pools
};

static std::mutex _heapRegistryLock;
static HeapPool_t *_heapPools;         // every live pool but the default one
static HeapPool_t *_heapDefault;
static HeapErrorHandler_t _heapErrorHandler;
static std::atomic<uint64_t> _heapBlockLimit{0};

void HeapSetBlockLimit(uint64_t maxBytes)
{
    _heapBlockLimit.store(maxBytes);
}

// The first test keeps header plus size from wrapping round to a tiny malloc. The limit applies to
// a single block, not to a pool's total: with a limit of 100, a size of 100 passes and 101 is
// refused.
static int _heapSizeRefused(size_t size)
{
    uint64_t limit = _heapBlockLimit.load();
    return size > SIZE_MAX - sizeof(BlockHeader_t) || (limit != 0 && size > limit);
}

static void _heapError(int error, const char *what)
{
    // The local copy makes the null test and the call use the same pointer.
    HeapErrorHandler_t handler = _heapErrorHandler;
    if (handler != nullptr)
        handler(error, what);
}

static HeapPool_t *_heapPoolMake(const char *name, uint32_t flags)
{
    HeapPool_t *pool = new (std::nothrow) HeapPool_t;
    if (pool == nullptr)
        return nullptr;
    pool->magic = POOL_MAGIC;
    pool->flags = flags;
    // Zeroing first and copying at most 31 characters leaves a terminator even when a longer name
    // is cut.
    std::memset(pool->name, 0, sizeof(pool->name));
    if (name != nullptr)
        std::strncpy(pool->name, name, sizeof(pool->name) - 1);
    pool->blocks = nullptr;
    pool->blockCount = 0;
    pool->byteCount = 0;
    pool->nextPool = nullptr;
    return pool;
}

// Frees the blocks but not the pool itself: the guard must unlock the mutex before the caller
// deletes the pool that contains it.
static void _heapPoolRelease(HeapPool_t *pool)
{
    std::lock_guard<std::mutex> guard(pool->lock);
    BlockHeader_t *block = pool->blocks;
    while (block != nullptr) {
        // Read before the free, since the link lives inside the block being freed.
        BlockHeader_t *next = block->next;
        block->magic = BLOCK_DEAD;
        std::free(block);
        block = next;
    }
    pool->blocks = nullptr;
    pool->blockCount = 0;
    pool->byteCount = 0;
}

static int _heapPoolIsLive(const HeapPool_t *pool)
{
    // Without this test, NULL would match _heapDefault while the default pool is not yet made.
    if (pool == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(_heapRegistryLock);
    if (pool == _heapDefault)
        return 1;
    // Only addresses are compared, so the handle itself is never dereferenced. The walk is linear
    // in the number of pools, and each free or resize of a block pays for it.
    for (HeapPool_t *p = _heapPools; p != nullptr; p = p->nextPool)
        if (p == pool)
            return 1;
    return 0;
}

static BlockHeader_t *_heapHeaderOf(const void *block)
{
    if (block == nullptr)
        return nullptr;
    BlockHeader_t *header = (BlockHeader_t *)((const char *)block - sizeof(BlockHeader_t));
    if (header->magic != BLOCK_MAGIC || !_heapPoolIsLive(header->pool))
        return nullptr;
    return header;
}

// The caller holds the pool's lock, and the header must not be on a list at this point.
static void _heapLink(HeapPool_t *pool, BlockHeader_t *header, size_t size)
{
    header->pool = pool;
    header->prev = nullptr;
    header->next = pool->blocks;
    header->size = (uint32_t)size;
    header->magic = BLOCK_MAGIC;
    if (pool->blocks != nullptr)
        pool->blocks->prev = header;
    pool->blocks = header;
    pool->blockCount++;
    pool->byteCount += size;
}

// The caller holds the pool's lock. Size and magic stay as they were, which lets HeapRealloc link
// the same header again after a failure.
static void _heapUnlink(HeapPool_t *pool, BlockHeader_t *header)
{
    if (header->prev != nullptr)
        header->prev->next = header->next;
    else
        pool->blocks = header->next;
    if (header->next != nullptr)
        header->next->prev = header->prev;
    pool->blockCount--;
    pool->byteCount -= header->size;
    header->prev = header->next = nullptr;
}

int HeapStartup(void)
{
    return HeapDefaultPool() != nullptr;
}

int HeapShutdown(void)
{
    HeapPool_t *pools;
    {
        // Emptying the registry first means that _heapPoolIsLive no longer finds these pools while
        // they are being freed below.
        std::lock_guard<std::mutex> guard(_heapRegistryLock);
        pools = _heapPools;
        _heapPools = nullptr;
    }
    while (pools != nullptr) {
        HeapPool_t *next = pools->nextPool;
        _heapPoolRelease(pools);
        pools->magic = 0;
        delete pools;
        pools = next;
    }
    // The default pool stays: tools and the exit path may still allocate.
    return 1;
}

void HeapSetErrorHandler(HeapErrorHandler_t handler)
{
    _heapErrorHandler = handler;
}

HeapPool_t *HeapDefaultPool(void)
{
    // Held across both test and creation, so that two first callers get the same pool. If creation
    // fails, the pointer stays NULL and the next call tries again.
    std::lock_guard<std::mutex> guard(_heapRegistryLock);
    if (_heapDefault == nullptr)
        _heapDefault = _heapPoolMake("default", 0);
    return _heapDefault;
}

HeapPool_t *HeapPoolCreate(const char *name, uint32_t flags)
{
    HeapPool_t *pool = _heapPoolMake(name, flags);
    if (pool == nullptr) {
        _heapError(HEAP_ERR_NO_MEMORY, "pool create");
        return nullptr;
    }
    // The pool is completely filled in before it becomes visible to other threads through the
    // registry.
    std::lock_guard<std::mutex> guard(_heapRegistryLock);
    pool->nextPool = _heapPools;
    _heapPools = pool;
    return pool;
}

int HeapPoolFree(HeapPool_t *pool)
{
    {
        std::lock_guard<std::mutex> guard(_heapRegistryLock);
        // Pointing at the link rather than the pool lets the head and later entries be removed the
        // same way. The default pool is not on this list, so trying to free it ends in
        // HEAP_ERR_BAD_POOL.
        HeapPool_t **link = &_heapPools;
        while (*link != nullptr && *link != pool)
            link = &(*link)->nextPool;
        if (pool == nullptr || *link == nullptr) {
            _heapError(HEAP_ERR_BAD_POOL, "pool free");
            return 0;
        }
        *link = pool->nextPool;
    }
    _heapPoolRelease(pool);
    pool->magic = 0;
    delete pool;
    return 1;
}

const char *HeapPoolName(const HeapPool_t *pool)
{
    // The result points into the pool's own record and lasts only as long as the pool.
    return pool != nullptr ? pool->name : "";
}

uint32_t HeapPoolBlockCount(HeapPool_t *pool)
{
    // A pool that is not live gives 0, the same answer as an empty one.
    if (!_heapPoolIsLive(pool))
        return 0;
    std::lock_guard<std::mutex> guard(pool->lock);
    return pool->blockCount;
}

uint64_t HeapPoolByteCount(HeapPool_t *pool)
{
    if (!_heapPoolIsLive(pool))
        return 0;
    std::lock_guard<std::mutex> guard(pool->lock);
    return pool->byteCount;
}

void *HeapAlloc(HeapPool_t *pool, size_t size, uint32_t flags)
{
    (void)flags;
    if (!_heapPoolIsLive(pool)) {
        _heapError(HEAP_ERR_BAD_POOL, "alloc");
        return nullptr;
    }
    if (_heapSizeRefused(size)) {
        _heapError(HEAP_ERR_NO_MEMORY, "alloc");
        return nullptr;
    }
    BlockHeader_t *header = (BlockHeader_t *)std::malloc(sizeof(BlockHeader_t) + size);
    if (header == nullptr) {
        _heapError(HEAP_ERR_NO_MEMORY, "alloc");
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(pool->lock);
    _heapLink(pool, header, size);
    // One header further on is the user's address. A size of 0 still yields a counted, non-NULL
    // block.
    return header + 1;
}

void *HeapRealloc(void *block, size_t size, uint32_t flags)
{
    if (block == nullptr)
        return HeapAlloc(HeapDefaultPool(), size, flags);
    BlockHeader_t *header = _heapHeaderOf(block);
    if (header == nullptr) {
        _heapError(HEAP_ERR_BAD_BLOCK, "realloc");
        return nullptr;
    }
    if (_heapSizeRefused(size)) {
        _heapError(HEAP_ERR_NO_MEMORY, "realloc");
        return nullptr;
    }
    HeapPool_t *pool = header->pool;
    std::lock_guard<std::mutex> guard(pool->lock);
    // Unlinking comes first because realloc may move the header, which would leave the neighbours
    // pointing at its old place.
    _heapUnlink(pool, header);
    BlockHeader_t *moved = (BlockHeader_t *)std::realloc(header, sizeof(BlockHeader_t) + size);
    if (moved == nullptr) {
        // The old block is still intact after a failed realloc, so it goes back on the list, now
        // as the newest.
        _heapLink(pool, header, header->size);
        _heapError(HEAP_ERR_NO_MEMORY, "realloc");
        return nullptr;
    }
    // Unlinking and linking together correct the totals: growing from 100 to 250 bytes takes off
    // 100 and adds 250, with the block count unchanged.
    _heapLink(pool, moved, size);
    return moved + 1;
}

int HeapFree(void *block)
{
    BlockHeader_t *header = _heapHeaderOf(block);
    if (header == nullptr) {
        _heapError(HEAP_ERR_BAD_BLOCK, "free");
        return 0;
    }
    HeapPool_t *pool = header->pool;
    {
        std::lock_guard<std::mutex> guard(pool->lock);
        _heapUnlink(pool, header);
        header->magic = BLOCK_DEAD;
    }
    std::free(header);
    return 1;
}

HeapPool_t *HeapBlockPool(const void *block)
{
    BlockHeader_t *header = _heapHeaderOf(block);
    return header != nullptr ? header->pool : nullptr;
}

void *HeapGeneralAlloc(size_t size)
{
    return HeapAlloc(HeapDefaultPool(), size, 0);
}

void *HeapGeneralRealloc(void *block, size_t size)
{
    return HeapRealloc(block, size, 0);
}

void HeapGeneralFree(void *block)
{
    // NULL is ignored here, whereas HeapFree reports it as a bad block.
    if (block != nullptr)
        HeapFree(block);
}
