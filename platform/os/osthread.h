// Threads: creation, joining, priorities, the cooperative pause, and the
// question "is this the main thread?".
//
// Workers (mouse cursor, sound, movies, network receive) are started here.
// A worker is never stopped from outside: OsThreadPause raises a flag and the
// worker itself stops in OsThreadCheckPause, which it calls at the top of each
// pass, where it holds no lock. OsThreadResume lets it go on. So a paused
// worker can never hold a lock that the pausing thread then waits for.
#pragma once

#include <cstdint>

typedef struct OsThread_t OsThread_t;

// The thread's entry: its argument in, its result out (OsThreadJoin).
typedef int (*OsThreadFunc_t)(void *arg);

// Priority levels, in the game's own numbering.
#define OS_THREAD_PRIORITY_IDLE (-15)
#define OS_THREAD_PRIORITY_LOWEST (-2)
#define OS_THREAD_PRIORITY_BELOW_NORMAL (-1)
#define OS_THREAD_PRIORITY_NORMAL 0
#define OS_THREAD_PRIORITY_ABOVE_NORMAL 1
#define OS_THREAD_PRIORITY_HIGHEST 2
#define OS_THREAD_PRIORITY_TIME_CRITICAL 15

// Starts fn(arg) on a new thread at normal priority. name (may be NULL) is
// shown by debuggers, cut to 15 characters. NULL when no thread can be made.
OsThread_t *OsThreadCreate(OsThreadFunc_t fn, void *arg, const char *name);

// Waits for the thread to end, frees its record and returns fn's result.
// A paused thread is resumed first so that it can reach its end; the caller
// must have told it to stop by its own means. thread is invalid afterwards.
int OsThreadJoin(OsThread_t *thread);

// Records a priority level (OS_THREAD_PRIORITY_...). On Linux an ordinary
// process cannot raise a thread above the normal time-sharing priority, so
// the level is kept for OsThreadGetPriority but does not change scheduling.
void OsThreadSetPriority(OsThread_t *thread, int level);
int OsThreadGetPriority(const OsThread_t *thread);

// Raises or clears the thread's pause flag and returns at once: a pass that
// is under way is finished, the next OsThreadCheckPause of the worker blocks
// until OsThreadResume. The flag does not count: one resume undoes any number
// of pauses, and resuming a running thread does nothing.
void OsThreadPause(OsThread_t *thread);
void OsThreadResume(OsThread_t *thread);
// 1 while the thread is blocked in OsThreadCheckPause, else 0.
int OsThreadIsParked(OsThread_t *thread);

// Called by a worker at the top of each pass, holding no critical section
// (asserted): blocks while the calling thread's pause flag is raised. Does
// nothing on a thread that was not started by OsThreadCreate.
void OsThreadCheckPause(void);

// Called once by the main thread at start-up. OsThreadCurrentIsMain is 1 on
// the marked thread; before any thread is marked, on the process's initial
// thread (the one that runs main).
void OsThreadMarkMain(void);
int OsThreadCurrentIsMain(void);

// Gives the processor to another ready thread.
void OsThreadYield(void);
