/*
 * Runs callbacks at set times from a heap ordered by due time. TmrAddTimer stamps a timer with a
 * due time on the queue clock, and TmrServiceTimers advances that clock and pops what has come
 * due. The queue pointer doubles as the sign that timers exist, so the functions that use the
 * queue test it first. Pausing works by leaving the last-read time alone and taking it afresh on
 * resume.
 */
#include "source/system/tmr.h"

#include <cstddef>
#include <cstdint>

#include "lib/containers/gheap.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"

uint32_t GTmrClockMs;

static GHeap_t *_TmrTimerQueue;
static uint32_t _tmrUnitMs = TMR_DEFAULT_UNIT_MS;
// Moves in step with GTmrClockMs but is private, so due times do not depend on what other code
// does with the public clock.
static uint32_t _tmrQueueClock;
static uint32_t _tmrLastTime;
static int32_t _tmrPaused;
// Incremented before use, so the first timer gets id 2. TmrInit does not reset it, which keeps ids
// of an earlier queue from being given out again soon.
static int32_t _tmrLastId = 1;
static int32_t _tmrStopRepeat;

// Earliest due time first; due times compare as unsigned.
static int _tmrCompareDue(const void *a, const void *b)
{
    // Compared rather than subtracted: a difference of two unsigned 32-bit times may not fit the
    // int result and could come out with the wrong sign.
    uint32_t dueA = ((const TmrTimer_t *)a)->due;
    uint32_t dueB = ((const TmrTimer_t *)b)->due;
    if (dueA < dueB)
        return -1;
    if (dueA > dueB)
        return 1;
    return 0;
}

// 0 when both timers carry the same id, else 1.
static int _tmrCompareId(const void *a, const void *b)
{
    return ((const TmrTimer_t *)a)->id == ((const TmrTimer_t *)b)->id ? 0 : 1;
}

void TmrInit(void *window, uint32_t unitMs)
{
    (void)window;
    _tmrUnitMs = unitMs;
    _tmrQueueClock = 0;
    GTmrClockMs = 0;
    _tmrPaused = 0;
    _tmrLastTime = OsClockMs();
    if (_TmrTimerQueue != NULL)
        GHeapDestroy(_TmrTimerQueue);
    // The timers live from start-up to the end of the exit path, outside
    // every pool: the general allocator holds them.
    _TmrTimerQueue = GHeapCreate(_tmrCompareDue, NULL, NULL, NULL, sizeof(TmrTimer_t),
                                 TMR_QUEUE_CAPACITY, GHEAP_GROWABLE);
    GASSERT(_TmrTimerQueue != NULL);
}

void TmrShutdown(void)
{
    if (_TmrTimerQueue != NULL) {
        GHeapDestroy(_TmrTimerQueue);
        _TmrTimerQueue = NULL;
    }
}

int32_t TmrAddTimer(int32_t period, int32_t repeat, TmrCallback_t callback, void *userData)
{
    if (_TmrTimerQueue == NULL)
        return 0;
    TmrTimer_t timer;
    timer.id = ++_tmrLastId;
    timer.period = period;
    // A repeating timer of period 0 would be due again at the same clock value, and the service
    // loop would never end.
    timer.repeat = (period == 0) ? 0 : repeat;
    // With a unit of 100 ms, a period of 5 added at queue clock 1200 is due at 1700.
    timer.due = _tmrQueueClock + (uint32_t)period * _tmrUnitMs;
    timer.callback = callback;
    timer.userData = userData;
    if (!GHeapInsert(_TmrTimerQueue, &timer))
        return 0;
    return timer.id;
}

void TmrCancelTimer(int32_t id)
{
    if (id == 0 || _TmrTimerQueue == NULL)
        return;
    // Just the id is filled in, because _tmrCompareId reads nothing else. The heap's own order is
    // by due time and cannot find an id.
    TmrTimer_t key;
    key.id = id;
    void *found = GHeapFind(_TmrTimerQueue, _tmrCompareId, &key);
    if (found != NULL)
        GHeapRemove(_TmrTimerQueue, found);
}

void TmrStopRepeating(void)
{
    _tmrStopRepeat = 1;
}

void TmrPause(void)
{
    _tmrPaused = 1;
}

void TmrResume(void)
{
    // Without the test, a resume while running would drop the time since the last service pass.
    if (_tmrPaused) {
        _tmrLastTime = OsClockMs();
        _tmrPaused = 0;
    }
}

int32_t TmrGetNextDueMs(void)
{
    if (_tmrPaused || _TmrTimerQueue == NULL || GHeapGetSize(_TmrTimerQueue) == 0)
        return -1;
    const TmrTimer_t *first = (const TmrTimer_t *)GHeapGetFirst(_TmrTimerQueue);
    // Works out the present clock without storing it. With the queue clock at 1200, 150 ms since
    // the last pass and a timer due at 1700, the wait is 350.
    uint32_t clock = _tmrQueueClock + (OsClockMs() - _tmrLastTime);
    if (first->due <= clock)
        return 0;
    uint32_t wait = first->due - clock;
    // Capped, since a larger wait would turn negative and could be taken for the -1 that means no
    // timer.
    return wait > (uint32_t)INT32_MAX ? INT32_MAX : (int32_t)wait;
}

void TmrServiceTimers(void)
{
    if (_tmrPaused)
        return;

    uint32_t now = OsClockMs();
    // Unsigned subtraction stays right when the system clock wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    uint32_t elapsed = now - _tmrLastTime;
    _tmrQueueClock += elapsed;
    GTmrClockMs += elapsed;
    _tmrLastTime = now;

    // A callback may end the timers altogether (the exit path): the loop
    // looks for the queue again after each one.
    while (_TmrTimerQueue != NULL && GHeapGetSize(_TmrTimerQueue) > 0) {
        // Cleared before each callback, so a stop request made outside a callback has no effect on
        // later timers.
        _tmrStopRepeat = 0;
        const TmrTimer_t *first = (const TmrTimer_t *)GHeapGetFirst(_TmrTimerQueue);
        if (first->due > _tmrQueueClock)
            break;
        // The timer is copied out and removed before its callback runs, so the callback can add or
        // cancel timers without disturbing the one in hand.
        TmrTimer_t timer;
        GHeapPop(_TmrTimerQueue, &timer);
        if (timer.callback != NULL)
            timer.callback(timer.id, timer.userData);
        if (timer.repeat && !_tmrStopRepeat && _TmrTimerQueue != NULL) {
            // Counted from the clock of this pass, not from the old due time: a 500 ms timer due
            // at 1700 but served at 1950 is next due at 2450.
            timer.due = _tmrQueueClock + (uint32_t)timer.period * _tmrUnitMs;
            GHeapInsert(_TmrTimerQueue, &timer);
        }
    }
}
