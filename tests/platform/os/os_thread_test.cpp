/*
 * Runs real threads through the OsThread calls and checks results, main-thread marking, priority
 * and pausing. Thread bodies get a pointer to a struct on the test's stack, which the join before
 * the test's end keeps valid for them. A pause takes hold only where a body calls
 * OsThreadCheckPause, so the tests poll for the parked state with Eventually.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/osclock.h"
#include "platform/os/ossync.h"
#include "platform/os/osthread.h"

namespace {

// Tests the condition before the deadline, so one that already holds returns true without
// sleeping; otherwise it retries about every millisecond for ten seconds.
template <typename Cond>
bool Eventually(Cond cond)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Probe {
    int input;
    // -1 is neither answer of OsThreadCurrentIsMain, so reading 0 later proves that the thread
    // stored it.
    std::atomic<int> sawMain{-1};
};

int ProbeThread(void *arg)
{
    Probe *probe = (Probe *)arg;
    probe->sawMain = OsThreadCurrentIsMain();
    OsThreadCheckPause();   // not paused: returns at once
    return probe->input * 2 + 1;
}

TEST(Thread, RunsItsFunctionAndJoinReturnsTheResult)
{
    Probe probe;
    probe.input = 20;
    OsThread_t *thread = OsThreadCreate(ProbeThread, &probe, "probe thread with a long name");
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(OsThreadJoin(thread), 41);
    EXPECT_EQ(probe.sawMain.load(), 0);
}

TEST(Thread, MainThreadIsTheInitialOneUntilMarked)
{
    // The tests run on the process's initial thread.
    EXPECT_EQ(OsThreadCurrentIsMain(), 1);
    int seen = -1;
    std::thread([&] {
        seen = OsThreadCurrentIsMain();
        OsThreadMarkMain();
    }).join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(OsThreadCurrentIsMain(), 0);   // another thread is marked now
    // The mark is shared by all threads, so it is put back for the tests that follow.
    OsThreadMarkMain();
    EXPECT_EQ(OsThreadCurrentIsMain(), 1);
}

TEST(Thread, PriorityIsRecorded)
{
    Probe probe;
    probe.input = 0;
    OsThread_t *thread = OsThreadCreate(ProbeThread, &probe, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(OsThreadGetPriority(thread), OS_THREAD_PRIORITY_NORMAL);
    OsThreadSetPriority(thread, OS_THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(OsThreadGetPriority(thread), OS_THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(OsThreadJoin(thread), 1);
}

struct Worker {
    std::atomic<int> run{1};
    std::atomic<int> passes{0};
};

int WorkerThread(void *arg)
{
    Worker *worker = (Worker *)arg;
    while (worker->run.load()) {
        OsThreadCheckPause();
        worker->passes++;
        OsSleepMs(1);
    }
    return 7;
}

TEST(Thread, PausedWorkerStopsAtItsCheckUntilResumed)
{
    Worker worker;
    OsThread_t *thread = OsThreadCreate(WorkerThread, &worker, "worker");
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(Eventually([&] { return worker.passes.load() > 0; }));
    EXPECT_EQ(OsThreadIsParked(thread), 0);

    OsThreadPause(thread);
    OsThreadPause(thread);   // the flag does not count
    ASSERT_TRUE(Eventually([&] { return OsThreadIsParked(thread) == 1; }));
    // Parked means stopped before the increment, so the count must hold still until the resume.
    int parkedAt = worker.passes.load();
    OsSleepMs(30);
    EXPECT_EQ(worker.passes.load(), parkedAt);

    OsThreadResume(thread);
    // More than two further passes show the loop running again, not just the end of the pass it
    // was parked in.
    EXPECT_TRUE(Eventually([&] { return worker.passes.load() > parkedAt + 2; }));
    EXPECT_EQ(OsThreadIsParked(thread), 0);

    worker.run = 0;
    EXPECT_EQ(OsThreadJoin(thread), 7);
}

TEST(Thread, JoiningAPausedWorkerLetsItFinish)
{
    Worker worker;
    OsThread_t *thread = OsThreadCreate(WorkerThread, &worker, "worker");
    ASSERT_NE(thread, nullptr);
    OsThreadPause(thread);
    ASSERT_TRUE(Eventually([&] { return OsThreadIsParked(thread) == 1; }));
    // There is no resume here: the join has to release the parked thread, which then ends its
    // pass, sees run at 0 and returns 7.
    worker.run = 0;
    EXPECT_EQ(OsThreadJoin(thread), 7);
}

int HoldingThread(void *arg)
{
    OsCriticalSection_t *section = (OsCriticalSection_t *)arg;
    OsCriticalSectionEnter(section);
    OsThreadCheckPause();
    OsCriticalSectionLeave(section);
    return 0;
}

TEST(ThreadDeath, PauseCheckWhileHoldingALockFails)
{
    // The statement runs in a child process, whose exit code and stderr text are checked here.
    EXPECT_EXIT(
        {
            OsCriticalSection_t section;
            OsCriticalSectionInit(&section);
            OsThread_t *thread = OsThreadCreate(HoldingThread, &section, "holder");
            OsThreadJoin(thread);
        },
        testing::ExitedWithCode(255), "thread paused while holding a critical section");
}

}   // namespace
