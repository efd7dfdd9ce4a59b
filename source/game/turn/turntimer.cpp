// Turn timers.
#include "source/game/turn/turntimer.h"

#include <cstring>

#include "lib/containers/gheap.h"
#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"

static GHeap_t *_TurnTimerQueue = NULL;
static int32_t _turnTimerNextId = 1;  // incremented before each use, never reset

// Earliest fireTurn first. The turns are compared as unsigned numbers, as the
// update's due test does, so a timer that never got a turn (-1) sorts last
// and cannot hold back the timers behind it.
static int _turnTimerCompare(const void *a, const void *b)
{
    uint32_t fa = (uint32_t)((const TurnTimer_t *)a)->fireTurn;
    uint32_t fb = (uint32_t)((const TurnTimer_t *)b)->fireTurn;
    if (fa < fb)
        return -1;
    if (fa > fb)
        return 1;
    return 0;
}

void TurnTimerInit(TurnTimer_t *timer, int32_t delay, int32_t repeat, TurnTimerCallback_t callback,
                   void *userData)
{
    if (_TurnTimerQueue == NULL)
        return;
    timer->fireTurn = TURN_TIMER_NOT_SCHEDULED;
    timer->delay = delay;
    // A repeating timer due again in the same turn would fire without end.
    timer->repeat = delay > 0 ? repeat : 0;
    timer->callback = callback;
    timer->id = ++_turnTimerNextId;
    timer->userData = userData;
    timer->spare = 0;
    timer->callbackId = callback != NULL ? 0 : TURN_TIMER_INVALID_CALLBACK_ID;
    GASSERT(timer->callbackId != TURN_TIMER_INVALID_CALLBACK_ID);
}

void TurnTimerSchedule(TurnTimer_t *timer)
{
    timer->fireTurn = GCurrentGame.turn + timer->delay;
    if (!GASSERT(_TurnTimerQueue != NULL))
        return;
    GHeapInsert(_TurnTimerQueue, timer);
}

int32_t TurnTimerAdd(int32_t delay, int32_t repeat, TurnTimerCallback_t callback, void *userData)
{
    TurnTimer_t timer;
    memset(&timer, 0, sizeof(timer));
    timer.fireTurn = TURN_TIMER_NOT_SCHEDULED;
    if (delay == 0 && repeat == 1)
        repeat = 0;
    TurnTimerInit(&timer, delay, repeat, callback, userData);
    TurnTimerSchedule(&timer);
    return timer.id;
}

void TurnTimerUpdate(void)
{
    if (!GHeapNotEmpty(_TurnTimerQueue))
        return;
    for (;;) {
        // A callback may add timers, or even end the game; look again each time.
        const TurnTimer_t *top = (const TurnTimer_t *)GHeapGetFirst(_TurnTimerQueue);
        if (top == NULL || (uint32_t)top->fireTurn > (uint32_t)GCurrentGame.turn)
            break;
        TurnTimer_t timer;
        GHeapPop(_TurnTimerQueue, &timer);
        if (timer.callback != NULL)
            timer.callback(timer.id, timer.userData);
        if (timer.repeat == 1 && _TurnTimerQueue != NULL)
            TurnTimerSchedule(&timer);
        if (!GHeapNotEmpty(_TurnTimerQueue))
            break;
    }
}

void TurnTimerCreateQueue(void)
{
    if (_TurnTimerQueue != NULL)
        return;
    _TurnTimerQueue = GHeapCreate(_turnTimerCompare, NULL, NULL, NULL, (uint32_t)sizeof(TurnTimer_t),
                                  TURN_TIMER_QUEUE_CAPACITY, GHEAP_GROWABLE);
    GASSERT(_TurnTimerQueue != NULL);
}

void TurnTimerDestroyQueue(void)
{
    if (_TurnTimerQueue == NULL)
        return;
    GHeapDestroy(_TurnTimerQueue);
    _TurnTimerQueue = NULL;
}

int32_t TurnTimerQueueExists(void)
{
    return _TurnTimerQueue != NULL ? 1 : 0;
}

int32_t TurnTimerCount(void)
{
    return _TurnTimerQueue != NULL ? GHeapGetSize(_TurnTimerQueue) : 0;
}
