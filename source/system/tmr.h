// Software timers: all delayed and periodic work of the program.
//
// One queue of timers, ordered by due time, is serviced by every idle pass of
// the main loop (TmrServiceTimers), so callbacks always run on the main
// thread between window messages. Periods are counted in time units of
// TmrInit's unit (milliseconds per unit). The timers keep their own clock,
// which runs only while not paused (the application is inactive, the program
// is exiting); GTmrClockMs is that clock, and the program's clock for input
// time-outs, battles and animations.
//
// Timers exist between TmrInit and TmrShutdown. Outside that span there is no
// queue: TmrAddTimer then queues nothing and returns 0, which names no timer.
//
// Main thread only. Callbacks may add, cancel and stop timers.
#pragma once

#include <cstdint>

// Timers the queue holds before it first grows.
#define TMR_QUEUE_CAPACITY 60
// Milliseconds per time unit until TmrInit sets the unit.
#define TMR_DEFAULT_UNIT_MS 100

typedef void (*TmrCallback_t)(int32_t id, void *userData);

// One queued timer, copied by value into the queue.
struct TmrTimer_t {
    int32_t id;               // returned by TmrAddTimer; 0 never names a timer
    uint32_t due;             // queue clock (ms) at which it fires
    int32_t period;           // delay in time units
    int32_t repeat;           // non-zero: queued again after each firing
    TmrCallback_t callback;   // may be NULL
    void *userData;           // handed to the callback
};

// The program's clock in milliseconds: 0 at TmrInit, advanced by each service
// pass while the timers are not paused.
extern uint32_t GTmrClockMs;

// Sets the unit (ms per time unit), starts both clocks running from 0 and
// creates the empty queue (a queue of an earlier TmrInit is destroyed
// first). The window is not used.
void TmrInit(void *window, uint32_t unitMs);
// Destroys the queue with every timer still in it.
void TmrShutdown(void);

// Queues a timer due period units from now and returns its id (0 without a
// queue). A period of 0 cannot repeat: it is stored as a one-shot timer.
int32_t TmrAddTimer(int32_t period, int32_t repeat, TmrCallback_t callback, void *userData);
// Removes the queued timer of that id; nothing for 0, an unknown id or no
// queue. A callback cannot cancel its own timer this way (it is out of the
// queue while it runs): it calls TmrStopRepeating.
void TmrCancelTimer(int32_t id);
// From inside a callback: the repeating timer being serviced is not queued
// again.
void TmrStopRepeating(void);

// Stops both clocks; TmrResume starts them again without counting the time in
// between.
void TmrPause(void);
void TmrResume(void);

// The milliseconds until the earliest queued timer is due, counted on the
// timers' clock as it stands now (0 when one is due already); -1 when no
// timer is queued, there is no queue or the timers are paused. What the
// main loop may sleep before its next service pass.
int32_t TmrGetNextDueMs(void);

// Advances the clocks by the time since the last pass and fires every timer
// that is due, earliest first. A repeating timer is queued again from the
// current clock (no catch-up after a late pass); a timer added with period 0
// inside a callback fires in the same pass.
void TmrServiceTimers(void);
