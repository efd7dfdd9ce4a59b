// Events and recursive critical sections.
//
// An event is a flag threads wait on. An automatic-reset event, once set,
// releases exactly one waiter and clears itself (it stays set until someone
// waits when nobody is waiting); a manual-reset event releases every waiter
// and stays set until OsEventReset. Timeouts are real milliseconds (the
// monotonic clock), whatever the test mode of the program's clock.
//
// A critical section is a recursive lock: the thread that holds it may enter
// it again, and must leave it as often as it entered. OsCriticalSection_t can
// be a static or a member; it is usable from its construction, and
// OsCriticalSectionInit / OsCriticalSectionDelete bracket its use as the
// game's start-up and shut-down code expect.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#define OS_WAIT_SIGNALED 0u
#define OS_WAIT_TIMEOUT 1u
#define OS_WAIT_INFINITE 0xFFFFFFFFu

typedef struct OsEvent_t OsEvent_t;

// A new event; NULL when none can be made.
OsEvent_t *OsEventCreate(int manualReset, int initialState);
void OsEventSet(OsEvent_t *event);
void OsEventReset(OsEvent_t *event);
// Waits until the event is set (OS_WAIT_SIGNALED; an automatic-reset event is
// cleared by the release) or timeoutMs milliseconds have passed
// (OS_WAIT_TIMEOUT). 0 only polls; OS_WAIT_INFINITE waits for ever.
uint32_t OsEventWait(OsEvent_t *event, uint32_t timeoutMs);
// Frees the event; nobody may be waiting on it. NULL is ignored.
void OsEventDestroy(OsEvent_t *event);

typedef struct OsCriticalSection_t {
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{};   // the holder; a default id when free
    std::atomic<int> depth{0};              // how often the holder entered it
} OsCriticalSection_t;

void OsCriticalSectionInit(OsCriticalSection_t *section);
void OsCriticalSectionEnter(OsCriticalSection_t *section);
// Enters when the section is free or already held by the caller (1), else
// returns 0 at once.
int OsCriticalSectionTryEnter(OsCriticalSection_t *section);
// Leaves once; leaving a section the caller does not hold is an assertion.
void OsCriticalSectionLeave(OsCriticalSection_t *section);
// Ends the use of the section; it must not be held (asserted).
void OsCriticalSectionDelete(OsCriticalSection_t *section);
// 1 when the calling thread holds the section.
int OsCriticalSectionIsHeld(OsCriticalSection_t *section);
// How many entries into critical sections the calling thread holds (nested
// entries count each).
int OsCriticalSectionHeldCount(void);
