/*
 * Builds events from a mutex, a condition variable and a flag, and critical sections from a
 * recursive mutex with an owner and a depth beside it. A setter changes the flag under the event's
 * mutex and then notifies; a waiter tests it under the same mutex, so a set that comes before the
 * wait is not lost. Entering and leaving a section keep its owner, its depth and a per-thread
 * count in step.
 */
#include "platform/os/ossync.h"

#include <chrono>
#include <condition_variable>
#include <new>

#include "platform/os/osassert.h"

struct OsEvent_t {
    std::mutex mutex;
    std::condition_variable cond;
    bool manualReset = false;
    bool signaled = false;   // under mutex
};

// Entries into critical sections held by the calling thread.
static thread_local int _osSyncHeldCount = 0;

OsEvent_t *OsEventCreate(int manualReset, int initialState)
{
    OsEvent_t *event = new (std::nothrow) OsEvent_t;
    if (event == nullptr)
        return nullptr;
    event->manualReset = manualReset != 0;
    event->signaled = initialState != 0;
    return event;
}

void OsEventSet(OsEvent_t *event)
{
    if (!GASSERT(event != NULL))
        return;
    {
        std::lock_guard<std::mutex> hold(event->mutex);
        event->signaled = true;
    }
    // Waking one waiter is enough for automatic reset: the first to return from OsEventWait clears
    // the flag, and a second would find it false and sleep again.
    if (event->manualReset)
        event->cond.notify_all();
    else
        event->cond.notify_one();
}

void OsEventReset(OsEvent_t *event)
{
    if (!GASSERT(event != NULL))
        return;
    std::lock_guard<std::mutex> hold(event->mutex);
    event->signaled = false;
}

uint32_t OsEventWait(OsEvent_t *event, uint32_t timeoutMs)
{
    if (!GASSERT(event != NULL))
        return OS_WAIT_TIMEOUT;
    std::unique_lock<std::mutex> hold(event->mutex);
    auto isSet = [event] { return event->signaled; };
    if (timeoutMs == OS_WAIT_INFINITE) {
        event->cond.wait(hold, isSet);
    } else {
        // The deadline is fixed once, so early wake-ups do not lengthen the wait: of 50 ms, a
        // wake-up after 30 leaves 20.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!event->cond.wait_until(hold, deadline, isSet))
            return OS_WAIT_TIMEOUT;
    }
    // The mutex is still held here, so no second waiter can see the flag between its test and this
    // clearing.
    if (!event->manualReset)
        event->signaled = false;
    return OS_WAIT_SIGNALED;
}

void OsEventDestroy(OsEvent_t *event)
{
    delete event;
}

void OsCriticalSectionInit(OsCriticalSection_t *section)
{
    if (!GASSERT(section != NULL))
        return;
    GASSERT_MSG(section->depth.load() == 0, "critical section initialised while held");
}

void OsCriticalSectionEnter(OsCriticalSection_t *section)
{
    if (!GASSERT(section != NULL))
        return;
    section->mutex.lock();
    section->owner.store(std::this_thread::get_id());
    section->depth.fetch_add(1);
    _osSyncHeldCount++;
}

int OsCriticalSectionTryEnter(OsCriticalSection_t *section)
{
    if (!GASSERT(section != NULL))
        return 0;
    if (!section->mutex.try_lock())
        return 0;
    section->owner.store(std::this_thread::get_id());
    section->depth.fetch_add(1);
    _osSyncHeldCount++;
    return 1;
}

void OsCriticalSectionLeave(OsCriticalSection_t *section)
{
    if (!GASSERT(section != NULL))
        return;
    if (!GASSERT_MSG(section->owner.load() == std::this_thread::get_id(),
                     "critical section left by a thread that does not hold it"))
        return;
    // fetch_sub returns the old depth: after two entries the first leave sees 2 and keeps the
    // owner, the second sees 1 and clears it. This must precede the unlock, or it could wipe the
    // id stored by the next holder.
    if (section->depth.fetch_sub(1) == 1)
        section->owner.store(std::thread::id());
    _osSyncHeldCount--;
    section->mutex.unlock();
}

void OsCriticalSectionDelete(OsCriticalSection_t *section)
{
    if (!GASSERT(section != NULL))
        return;
    GASSERT_MSG(section->depth.load() == 0, "critical section deleted while held");
}

int OsCriticalSectionIsHeld(OsCriticalSection_t *section)
{
    if (!GASSERT(section != NULL))
        return 0;
    // Needs no lock: a thread's id is stored as owner by that thread alone, so others entering or
    // leaving cannot change this answer.
    return section->owner.load() == std::this_thread::get_id() ? 1 : 0;
}

int OsCriticalSectionHeldCount(void)
{
    return _osSyncHeldCount;
}
