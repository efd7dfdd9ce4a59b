/*
 * Checks events and re-entrant critical sections with real threads. The event tests cover
 * automatic and manual reset with polling, timed and unlimited waits; Waiters supplies blocked
 * threads, and Eventually lets the test thread watch how many a set has released. The critical
 * section tests cover nesting on one thread, exclusion between threads, and misuse that ends the
 * process. An event is destroyed only after the threads using it have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/os/ossync.h"

namespace {

// Waits (generously) until cond holds; false when it never did.
template <typename Cond>
bool Eventually(Cond cond)
{
    // The steady clock is not affected by changes to the system time. The condition is tested
    // before the deadline, so it is evaluated at least once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Threads that each wait once on an event without a time limit.
struct Waiters {
    std::vector<std::thread> threads;
    // Counts the waits that ended signaled; it is atomic because the waiters add to it while the
    // test thread reads it.
    std::atomic<int> released{0};

    // The threads start in the constructor body, when both members are already initialized. They
    // keep a pointer to this object, so it must stay in place until they are joined.
    Waiters(OsEvent_t *event, int count)
    {
        for (int i = 0; i < count; i++)
            threads.emplace_back([this, event] {
                if (OsEventWait(event, OS_WAIT_INFINITE) == OS_WAIT_SIGNALED)
                    released++;
            });
    }
    // The join has no time limit, so the event must have been set often enough to release every
    // waiter before the scope ends.
    ~Waiters()
    {
        for (auto &thread : threads)
            thread.join();
    }
};

TEST(Event, InitialStateAndPolling)
{
    struct Case {
        int manualReset, initialState;
        uint32_t first, second;
    } cases[] = {
        {0, 0, OS_WAIT_TIMEOUT, OS_WAIT_TIMEOUT},
        {0, 1, OS_WAIT_SIGNALED, OS_WAIT_TIMEOUT},   // the first wait consumes it
        {1, 0, OS_WAIT_TIMEOUT, OS_WAIT_TIMEOUT},
        {1, 1, OS_WAIT_SIGNALED, OS_WAIT_SIGNALED},  // stays set
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
        OsEvent_t *event = OsEventCreate(c.manualReset, c.initialState);
        ASSERT_NE(event, nullptr);
        // A timeout of 0 polls the state without blocking.
        EXPECT_EQ(OsEventWait(event, 0), c.first);
        EXPECT_EQ(OsEventWait(event, 0), c.second);
        OsEventDestroy(event);
    }
}

TEST(Event, AutomaticResetReleasesExactlyOneWaiterPerSet)
{
    OsEvent_t *event = OsEventCreate(0, 0);
    {
        // The inner scope joins the waiters before the event is polled and destroyed below.
        Waiters waiters(event, 3);
        // Each set waits for the previous release to be seen. Sets do not add up, so three in
        // quick succession could merge and leave waiters blocked.
        for (int round = 1; round <= 3; round++) {
            OsEventSet(event);
            ASSERT_TRUE(Eventually([&] { return waiters.released.load() == round; })) << round;
            // Give any wrongly released waiter time to show up.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(waiters.released.load(), round);
        }
    }
    // Every set was consumed by its waiter.
    EXPECT_EQ(OsEventWait(event, 0), OS_WAIT_TIMEOUT);
    OsEventDestroy(event);
}

TEST(Event, ManualResetReleasesAllWaitersAndStaysSet)
{
    OsEvent_t *event = OsEventCreate(1, 0);
    {
        Waiters waiters(event, 4);
        // The pause gives the threads time to start waiting, so that the count of 0 means
        // something. A thread that starts late is still released, because the event stays set.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(waiters.released.load(), 0);
        OsEventSet(event);
        EXPECT_TRUE(Eventually([&] { return waiters.released.load() == 4; }));
    }
    EXPECT_EQ(OsEventWait(event, 0), OS_WAIT_SIGNALED);
    EXPECT_EQ(OsEventWait(event, 10), OS_WAIT_SIGNALED);
    OsEventReset(event);
    EXPECT_EQ(OsEventWait(event, 0), OS_WAIT_TIMEOUT);
    OsEventDestroy(event);
}

TEST(Event, AutomaticResetSetTwiceWithoutWaitersReleasesOnce)
{
    OsEvent_t *event = OsEventCreate(0, 0);
    OsEventSet(event);
    // An event holds a flag and not a count: the second set changes nothing, so the first wait
    // takes the signal and the next one times out.
    OsEventSet(event);
    EXPECT_EQ(OsEventWait(event, 0), OS_WAIT_SIGNALED);
    EXPECT_EQ(OsEventWait(event, 0), OS_WAIT_TIMEOUT);
    OsEventSet(event);
    // A reset discards a set that no wait has consumed yet.
    OsEventReset(event);
    EXPECT_EQ(OsEventWait(event, 0), OS_WAIT_TIMEOUT);
    OsEventDestroy(event);
}

TEST(Event, TimedWaitTimesOutOrIsReleasedBySet)
{
    OsEvent_t *event = OsEventCreate(0, 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsEventWait(event, 30), OS_WAIT_TIMEOUT);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(30));
    EXPECT_LT(waited, std::chrono::seconds(5));

    std::thread setter([event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        OsEventSet(event);
    });
    // The set may come before or after this wait begins; either way the event keeps it until it is
    // consumed. The long limit only stops a failure from hanging the test.
    EXPECT_EQ(OsEventWait(event, 10000), OS_WAIT_SIGNALED);
    setter.join();
    OsEventDestroy(event);
}

OsCriticalSection_t _staticSection;

TEST(CriticalSection, ReentersOnItsThreadAndExcludesOthers)
{
    OsCriticalSection_t section;
    OsCriticalSectionInit(&section);
    // Tries the section from a new thread, since the owning thread would simply enter again. A
    // successful try is undone at once, so the probe leaves the section as it was. The join makes
    // the plain int readable here without a lock.
    auto otherCanEnter = [&section] {
        int entered = 0;
        std::thread other([&] {
            entered = OsCriticalSectionTryEnter(&section);
            if (entered)
                OsCriticalSectionLeave(&section);
        });
        other.join();
        return entered;
    };

    OsCriticalSectionEnter(&section);
    OsCriticalSectionEnter(&section);
    EXPECT_EQ(OsCriticalSectionTryEnter(&section), 1);
    EXPECT_EQ(OsCriticalSectionIsHeld(&section), 1);
    // The count covers entries and not sections: two enters and one successful try on the same
    // section give 3.
    EXPECT_EQ(OsCriticalSectionHeldCount(), 3);
    EXPECT_EQ(otherCanEnter(), 0);
    OsCriticalSectionLeave(&section);
    OsCriticalSectionLeave(&section);
    EXPECT_EQ(OsCriticalSectionIsHeld(&section), 1);
    EXPECT_EQ(otherCanEnter(), 0);   // still held once
    OsCriticalSectionLeave(&section);
    EXPECT_EQ(OsCriticalSectionIsHeld(&section), 0);
    EXPECT_EQ(OsCriticalSectionHeldCount(), 0);
    EXPECT_EQ(otherCanEnter(), 1);
    OsCriticalSectionDelete(&section);
}

TEST(CriticalSection, NestedEntriesKeepThreadsMutuallyExclusive)
{
    OsCriticalSectionInit(&_staticSection);
    int counter = 0;                // guarded by the section only
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; i++) {
                OsCriticalSectionEnter(&_staticSection);
                // fetch_add returns the previous value, so anything but 0 means another thread is
                // inside at the same time.
                if (inside.fetch_add(1) != 0)
                    overlaps++;
                OsCriticalSectionEnter(&_staticSection);
                counter++;
                // This leave must only undo the inner enter. If it freed the section, another
                // thread could get in before inside is lowered and be counted as an overlap.
                OsCriticalSectionLeave(&_staticSection);
                inside.fetch_sub(1);
                OsCriticalSectionLeave(&_staticSection);
            }
        });
    for (auto &thread : threads)
        thread.join();
    // Lost updates of the plain int would leave the total below 20000.
    EXPECT_EQ(counter, 4 * 5000);
    EXPECT_EQ(overlaps.load(), 0);
    OsCriticalSectionDelete(&_staticSection);
}

TEST(CriticalSectionDeath, LeavingASectionNotHeldFails)
{
    // The block runs in a child process, so its exit does not end the test run; the text is
    // matched against what the child writes to stderr.
    EXPECT_EXIT(
        {
            OsCriticalSection_t section;
            OsCriticalSectionInit(&section);
            OsCriticalSectionLeave(&section);
        },
        testing::ExitedWithCode(255), "critical section left by a thread that does not hold it");
}

TEST(CriticalSectionDeath, LeavingASectionHeldByAnotherThreadFails)
{
    // The join makes sure the section is already held when the leave is tried. The check therefore
    // has to look at which thread owns the section, not merely whether it is held.
    EXPECT_EXIT(
        {
            OsCriticalSection_t section;
            OsCriticalSectionInit(&section);
            std::thread holder([&] { OsCriticalSectionEnter(&section); });
            holder.join();
            OsCriticalSectionLeave(&section);
        },
        testing::ExitedWithCode(255), "critical section left by a thread that does not hold it");
}

TEST(CriticalSectionDeath, DeletingAHeldSectionFails)
{
    // Even the owning thread may not delete the section while an entry of its own is open.
    EXPECT_EXIT(
        {
            OsCriticalSection_t section;
            OsCriticalSectionInit(&section);
            OsCriticalSectionEnter(&section);
            OsCriticalSectionDelete(&section);
        },
        testing::ExitedWithCode(255), "critical section deleted while held");
}

}   // namespace
