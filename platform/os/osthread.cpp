/*
 * Runs worker functions on std::thread and keeps a heap record for each, with its argument,
 * result, priority level and pause state. OsThreadCreate fills the record before the thread
 * starts, and _osThreadEntry puts its address in a thread-local, where OsThreadCheckPause finds it
 * without a parameter. OsThreadJoin frees the record, so each successful create needs one join.
 * Kernel ids decide which thread is the main one.
 */
#include "platform/os/osthread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/os/osassert.h"
#include "platform/os/ossync.h"

// paused is the request made by other threads, parked the worker's own answer that it has stopped.
struct OsThread_t {
    std::thread thread;
    OsThreadFunc_t fn = nullptr;
    void *arg = nullptr;
    int result = 0;
    std::atomic<int> priority{OS_THREAD_PRIORITY_NORMAL};
    std::mutex pauseMutex;
    std::condition_variable pauseCond;
    bool paused = false;   // under pauseMutex
    bool parked = false;   // under pauseMutex
    char name[16] = {};
};

// The record of the calling thread; NULL on threads not made here.
static thread_local OsThread_t *_osThreadSelf = nullptr;
// The calling thread's kernel id, read once.
static thread_local pid_t _osThreadTid = 0;
// The kernel id of the thread marked as main; 0 until OsThreadMarkMain.
static std::atomic<pid_t> _osThreadMainTid{0};

// A forked child (a death test) has new kernel ids: its one thread reads its
// id afresh and keeps being the main thread when it was.
static void _osThreadAfterFork(void)
{
    // If the marked thread 500 forks and the child's thread is 620, both the cached id and the
    // main id become 620. An old id of 0 was never read, so that thread cannot be the marked one.
    pid_t old = _osThreadTid;
    _osThreadTid = gettid();
    if (old != 0 && _osThreadMainTid.load() == old)
        _osThreadMainTid.store(_osThreadTid);
}

[[maybe_unused]] static const int _osThreadForkHook = pthread_atfork(nullptr, nullptr, _osThreadAfterFork);

static pid_t _osThreadCurrentTid(void)
{
    if (_osThreadTid == 0)
        _osThreadTid = gettid();
    return _osThreadTid;
}

static void _osThreadEntry(OsThread_t *thread)
{
    _osThreadSelf = thread;
    if (thread->name[0] != '\0')
        pthread_setname_np(pthread_self(), thread->name);
    thread->result = thread->fn(thread->arg);
}

OsThread_t *OsThreadCreate(OsThreadFunc_t fn, void *arg, const char *name)
{
    if (!GASSERT(fn != NULL))
        return nullptr;
    OsThread_t *thread = new OsThread_t;
    thread->fn = fn;
    thread->arg = arg;
    if (name != nullptr) {
        // On Linux pthread_setname_np refuses a name longer than 15 characters instead of cutting
        // it, so the cut is made here.
        std::strncpy(thread->name, name, sizeof(thread->name) - 1);
        thread->name[sizeof(thread->name) - 1] = '\0';
    }
    try {
        // The new thread may run before this assignment is finished, so _osThreadEntry must not
        // touch thread->thread; it uses pthread_self() instead.
        thread->thread = std::thread(_osThreadEntry, thread);
    } catch (const std::system_error &) {
        delete thread;
        return nullptr;
    }
    return thread;
}

int OsThreadJoin(OsThread_t *thread)
{
    if (!GASSERT(thread != NULL))
        return 0;
    if (!GASSERT(thread != _osThreadSelf))
        return 0;
    OsThreadResume(thread);
    thread->thread.join();
    // After the join the result is final and needs no lock; it is copied out because the record
    // goes next.
    int result = thread->result;
    delete thread;
    return result;
}

void OsThreadSetPriority(OsThread_t *thread, int level)
{
    if (!GASSERT(thread != NULL))
        return;
    thread->priority.store(level);
}

int OsThreadGetPriority(const OsThread_t *thread)
{
    if (!GASSERT(thread != NULL))
        return OS_THREAD_PRIORITY_NORMAL;
    return thread->priority.load();
}

void OsThreadPause(OsThread_t *thread)
{
    if (!GASSERT(thread != NULL))
        return;
    std::lock_guard<std::mutex> hold(thread->pauseMutex);
    thread->paused = true;
}

void OsThreadResume(OsThread_t *thread)
{
    if (!GASSERT(thread != NULL))
        return;
    {
        std::lock_guard<std::mutex> hold(thread->pauseMutex);
        thread->paused = false;
    }
    thread->pauseCond.notify_all();
}

int OsThreadIsParked(OsThread_t *thread)
{
    if (!GASSERT(thread != NULL))
        return 0;
    std::lock_guard<std::mutex> hold(thread->pauseMutex);
    return thread->parked ? 1 : 0;
}

void OsThreadCheckPause(void)
{
    OsThread_t *self = _osThreadSelf;
    if (self == nullptr)
        return;
    GASSERT_MSG(OsCriticalSectionHeldCount() == 0, "thread paused while holding a critical section");
    std::unique_lock<std::mutex> hold(self->pauseMutex);
    if (!self->paused)
        return;
    self->parked = true;
    // The wait releases pauseMutex, so pausing, resuming and OsThreadIsParked still work
    // meanwhile. A resume followed by a new pause before the worker wakes leaves it parked.
    self->pauseCond.wait(hold, [self] { return !self->paused; });
    self->parked = false;
}

void OsThreadMarkMain(void)
{
    _osThreadMainTid.store(_osThreadCurrentTid());
}

int OsThreadCurrentIsMain(void)
{
    pid_t main = _osThreadMainTid.load();
    // On Linux the initial thread's kernel id equals the process id, so getpid answers until a
    // thread is marked.
    if (main == 0)
        main = getpid();
    return _osThreadCurrentTid() == main ? 1 : 0;
}

void OsThreadYield(void)
{
    std::this_thread::yield();
}
