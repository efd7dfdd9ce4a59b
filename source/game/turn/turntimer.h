// Turn timers: a function called after a number of game turns, once or
// every that many turns.
//
// The timers wait in one queue ordered by the turn at which they fire. The
// queue is checked once per processed turn (TurnTimerUpdate, in the turn
// sequence's timer step), so timers fire while a turn is processed and in the
// same order on every machine of a multiplayer game. The queue exists from a
// new game or a load until the game ends; it is not saved, so a loaded game
// starts with an empty queue and the modules that need timers put them back.
// There is no cancelling a single timer: ending the game drops them all.
//
// Main thread only.
#pragma once

#include <cstdint>

#define TURN_TIMER_INVALID_CALLBACK_ID (-1)
#define TURN_TIMER_QUEUE_CAPACITY 10
#define TURN_TIMER_NOT_SCHEDULED (-1)

typedef void (*TurnTimerCallback_t)(int32_t id, void *userData);

// One timer, copied by value into and out of the queue (never saved).
struct TurnTimer_t {
    int32_t id;                    // unique; the first timer of the program is 2
    int32_t fireTurn;              // turn at which it fires; -1 until scheduled
    int32_t delay;                 // turns between scheduling and firing
    int32_t repeat;                // 1: scheduled again after firing
    TurnTimerCallback_t callback;
    int32_t callbackId;            // 0 with a callback, TURN_TIMER_INVALID_CALLBACK_ID without
    int32_t spare;
    void *userData;                // handed to the callback
};

// Makes a timer and schedules it delay turns from the current turn; returns
// its id. Delay 0 fires at the next timer step (this turn's when the timer is
// added before it) and never repeats.
int32_t TurnTimerAdd(int32_t delay, int32_t repeat, TurnTimerCallback_t callback, void *userData);
// Fills timer (unscheduled, the next id); nothing without a queue. A timer
// without a callback is a programming error. A delay below 1 cannot repeat.
void TurnTimerInit(TurnTimer_t *timer, int32_t delay, int32_t repeat, TurnTimerCallback_t callback,
                   void *userData);
// Sets fireTurn to the current turn plus the delay and queues a copy.
void TurnTimerSchedule(TurnTimer_t *timer);
// The turn sequence's timer step: fires every timer whose turn has come,
// earliest first, and queues the repeating ones again.
void TurnTimerUpdate(void);
// Creates the empty queue unless it exists (new game, load).
void TurnTimerCreateQueue(void);
// Destroys the queue with every timer in it (game end).
void TurnTimerDestroyQueue(void);

// 1 while the queue exists; the number of timers waiting (0 without a queue).
int32_t TurnTimerQueueExists(void);
int32_t TurnTimerCount(void);
