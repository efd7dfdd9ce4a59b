#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "source/system/tmr.h"

namespace {

struct Firing {
    int32_t id;
    uint32_t clock;   // GTmrClockMs when it fired
    int tag;
};

std::vector<Firing> gFirings;

// User data of the test callbacks.
struct Probe {
    int tag = 0;
    int stopAfter = 0;        // calls TmrStopRepeating on this firing (1-based), 0: never
    int32_t cancelId = 0;     // cancels this timer when it fires
    int addZero = 0;          // adds a period-0 timer (tag 99) on the first firing
    int fired = 0;
};

Probe gZeroProbe;

void Record(int32_t id, void *userData)
{
    Probe *probe = (Probe *)userData;
    probe->fired++;
    gFirings.push_back({id, GTmrClockMs, probe->tag});
    if (probe->stopAfter != 0 && probe->fired == probe->stopAfter)
        TmrStopRepeating();
    if (probe->cancelId != 0)
        TmrCancelTimer(probe->cancelId);
    if (probe->addZero && probe->fired == 1)
        TmrAddTimer(0, 0, Record, &gZeroProbe);
}

class TmrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFirings.clear();
        gZeroProbe = Probe();
        gZeroProbe.tag = 99;
        OsClockSetManual(1);
        OsClockSet(5000);
        TmrInit(nullptr, 10);
    }
    void TearDown() override
    {
        TmrShutdown();
        OsClockSetManual(0);
    }

    // Lets ms pass on the counter, then runs one service pass.
    static void Pass(uint32_t ms)
    {
        OsClockAdvance(ms);
        TmrServiceTimers();
    }

    static std::vector<int> Tags()
    {
        std::vector<int> tags;
        for (const Firing &f : gFirings)
            tags.push_back(f.tag);
        return tags;
    }
};

TEST_F(TmrTest, IdleTimerFiresEveryTwoMinutes)
{
    Probe probe;
    int32_t id = TmrAddTimer(12000, 1, Record, &probe);
    ASSERT_NE(id, 0);
    Pass(119999);
    EXPECT_TRUE(gFirings.empty());
    Pass(1);
    ASSERT_EQ(gFirings.size(), 1u);
    EXPECT_EQ(gFirings[0].id, id);
    EXPECT_EQ(gFirings[0].clock, 120000u);

    // Ten more minutes in one-second passes: five more firings, two minutes apart.
    for (int i = 0; i < 600; i++)
        Pass(1000);
    ASSERT_EQ(gFirings.size(), 6u);
    for (size_t i = 0; i < gFirings.size(); i++) {
        EXPECT_EQ(gFirings[i].id, id);
        EXPECT_EQ(gFirings[i].clock, 120000u * (i + 1));
    }
}

TEST_F(TmrTest, UnitScalesThePeriod)
{
    struct Case {
        uint32_t unit;
        int32_t period;
        uint32_t dueMs;
    } cases[] = {{1, 50, 50}, {10, 3, 30}, {100, 3, 300}, {10, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        TmrInit(nullptr, c.unit);
        gFirings.clear();
        Probe probe;
        TmrAddTimer(c.period, 0, Record, &probe);
        if (c.dueMs > 0) {
            Pass(c.dueMs - 1);
            EXPECT_TRUE(gFirings.empty());
        }
        Pass(1);
        ASSERT_EQ(gFirings.size(), 1u);
        EXPECT_EQ(gFirings[0].clock, c.dueMs > 0 ? c.dueMs : 1u);
    }
}

TEST_F(TmrTest, PausedTimeIsNotCounted)
{
    Probe probe;
    TmrAddTimer(100, 0, Record, &probe);   // one second
    Pass(400);
    EXPECT_EQ(GTmrClockMs, 400u);

    TmrPause();
    Pass(5000);                             // nothing runs while paused
    EXPECT_EQ(GTmrClockMs, 400u);
    EXPECT_TRUE(gFirings.empty());
    TmrResume();
    TmrResume();                            // a second resume changes nothing
    TmrServiceTimers();
    EXPECT_EQ(GTmrClockMs, 400u);
    EXPECT_TRUE(gFirings.empty());

    Pass(599);
    EXPECT_TRUE(gFirings.empty());
    Pass(1);
    ASSERT_EQ(gFirings.size(), 1u);
    EXPECT_EQ(gFirings[0].clock, 1000u);
}

TEST_F(TmrTest, StopRepeatingEndsARepeatingTimer)
{
    Probe once;
    once.tag = 1;
    once.stopAfter = 1;
    Probe twice;
    twice.tag = 2;
    twice.stopAfter = 2;
    Probe always;
    always.tag = 3;
    TmrAddTimer(10, 1, Record, &once);
    TmrAddTimer(10, 1, Record, &twice);
    TmrAddTimer(10, 1, Record, &always);
    for (int i = 0; i < 10; i++)
        Pass(100);
    EXPECT_EQ(once.fired, 1);
    EXPECT_EQ(twice.fired, 2);
    EXPECT_EQ(always.fired, 10);
}

TEST_F(TmrTest, PeriodZeroNeverRepeats)
{
    Probe probe;
    TmrAddTimer(0, 1, Record, &probe);
    // Due at once, outside a callback: the next pass runs it, even with no
    // time gone by.
    TmrServiceTimers();
    EXPECT_EQ(probe.fired, 1);
    for (int i = 0; i < 5; i++)
        Pass(10);
    EXPECT_EQ(probe.fired, 1);
}

TEST_F(TmrTest, CancelRemovesOnlyTheNamedTimer)
{
    Probe a;
    a.tag = 1;
    Probe b;
    b.tag = 2;
    int32_t idA = TmrAddTimer(5, 0, Record, &a);
    int32_t idB = TmrAddTimer(5, 0, Record, &b);
    EXPECT_EQ(idB, idA + 1);
    TmrCancelTimer(0);
    TmrCancelTimer(idB + 1000);
    TmrCancelTimer(idA);
    TmrCancelTimer(idA);   // already gone
    Pass(50);
    EXPECT_EQ(Tags(), std::vector<int>({2}));
}

TEST_F(TmrTest, TimersWithTheSamePeriodFireInOnePass)
{
    Probe a;
    a.tag = 1;
    Probe b;
    b.tag = 2;
    TmrAddTimer(20, 0, Record, &a);
    TmrAddTimer(20, 0, Record, &b);
    Pass(199);
    EXPECT_TRUE(gFirings.empty());
    Pass(1);
    ASSERT_EQ(gFirings.size(), 2u);
    EXPECT_EQ(gFirings[0].clock, gFirings[1].clock);
    EXPECT_EQ(a.fired, 1);
    EXPECT_EQ(b.fired, 1);
}

TEST_F(TmrTest, DueTimersFireEarliestFirst)
{
    Probe probes[5];
    const int32_t periods[5] = {30, 10, 50, 20, 40};
    for (int i = 0; i < 5; i++) {
        probes[i].tag = periods[i];
        TmrAddTimer(periods[i], 0, Record, &probes[i]);
    }
    Pass(1000);
    EXPECT_EQ(Tags(), std::vector<int>({10, 20, 30, 40, 50}));
    // All callbacks of one pass see the same clock.
    for (const Firing &f : gFirings)
        EXPECT_EQ(f.clock, 1000u);
}

TEST_F(TmrTest, ZeroPeriodTimerAddedInACallbackFiresInTheSamePass)
{
    Probe adder;
    adder.tag = 1;
    adder.addZero = 1;
    Probe later;
    later.tag = 2;
    TmrAddTimer(10, 0, Record, &adder);
    TmrAddTimer(20, 0, Record, &later);
    Pass(1000);
    // The new timer is due at the pass's clock (after the later one's due
    // time) and still runs in this pass.
    EXPECT_EQ(Tags(), std::vector<int>({1, 2, 99}));
    EXPECT_EQ(gFirings.back().clock, 1000u);
    EXPECT_EQ(gZeroProbe.fired, 1);
}

TEST_F(TmrTest, ALatePassDoesNotCatchUp)
{
    Probe probe;
    TmrAddTimer(100, 1, Record, &probe);   // every second
    Pass(3500);
    ASSERT_EQ(probe.fired, 1);             // once, however late
    Pass(999);
    EXPECT_EQ(probe.fired, 1);             // re-queued from 3.5 s, not from 1 s
    Pass(1);
    EXPECT_EQ(probe.fired, 2);
    EXPECT_EQ(gFirings[1].clock, 4500u);
}

TEST_F(TmrTest, CallbackMayCancelAnotherTimerButNotItsOwn)
{
    Probe victim;
    victim.tag = 2;
    int32_t victimId = TmrAddTimer(20, 1, Record, &victim);
    Probe killer;
    killer.tag = 1;
    killer.cancelId = victimId;
    TmrAddTimer(10, 0, Record, &killer);
    Pass(1000);
    EXPECT_EQ(Tags(), std::vector<int>({1}));

    // Cancelling itself finds nothing: it is out of the queue while it runs.
    gFirings.clear();
    Probe self;
    self.tag = 3;
    int32_t selfId = TmrAddTimer(10, 1, Record, &self);
    self.cancelId = selfId;
    Pass(100);
    Pass(100);
    EXPECT_EQ(self.fired, 2);
}

TEST_F(TmrTest, TimerWithoutCallbackStillRuns)
{
    int32_t silent = TmrAddTimer(10, 1, nullptr, nullptr);
    Probe probe;
    TmrAddTimer(25, 0, Record, &probe);
    Pass(100);
    Pass(100);
    Pass(100);
    EXPECT_EQ(probe.fired, 1);
    TmrCancelTimer(silent);
}

TEST_F(TmrTest, QueueGrowsPastItsFirstCapacity)
{
    const int count = TMR_QUEUE_CAPACITY * 3 + 7;
    std::vector<Probe> probes(count);
    for (int i = 0; i < count; i++) {
        int32_t period = count - i;   // added latest-first
        probes[i].tag = period;
        ASSERT_NE(TmrAddTimer(period, 0, Record, &probes[i]), 0);
    }
    Pass(10 * (uint32_t)count);
    ASSERT_EQ((int)gFirings.size(), count);
    for (int i = 0; i < count; i++)
        EXPECT_EQ(gFirings[i].tag, i + 1);
}

TEST_F(TmrTest, CounterWrapCountsTheRightDifference)
{
    OsClockSet(0xFFFFFF00u);
    TmrInit(nullptr, 10);
    Probe probe;
    TmrAddTimer(50, 0, Record, &probe);
    Pass(0x100);   // the counter wraps to 0
    EXPECT_EQ(GTmrClockMs, 0x100u);
    EXPECT_EQ(probe.fired, 0);
    Pass(0x100);
    EXPECT_EQ(GTmrClockMs, 0x200u);
    EXPECT_EQ(probe.fired, 1);
}

TEST_F(TmrTest, InitStartsTheClocksAgainWithAnEmptyQueue)
{
    Probe probe;
    TmrAddTimer(10, 0, Record, &probe);
    Pass(50);
    TmrPause();
    TmrInit(nullptr, 10);
    EXPECT_EQ(GTmrClockMs, 0u);
    Pass(500);
    EXPECT_EQ(GTmrClockMs, 500u);
    EXPECT_EQ(probe.fired, 0);
}

TEST_F(TmrTest, NothingIsQueuedWithoutAQueue)
{
    TmrShutdown();
    Probe probe;
    EXPECT_EQ(TmrAddTimer(1, 0, Record, &probe), 0);
    TmrCancelTimer(5);
    Pass(1000);
    EXPECT_EQ(probe.fired, 0);
    TmrShutdown();
}

// The wait the main loop may take before its next pass: the earliest due
// time on the running clock, counted down by time not yet serviced, and
// nothing to wait for while paused or with an empty queue.
TEST_F(TmrTest, NextDueCountsDownToTheEarliestTimer)
{
    EXPECT_EQ(TmrGetNextDueMs(), -1);                // empty queue
    Probe later, sooner;
    TmrAddTimer(50, 1, Record, &later);             // 500 ms, repeating
    EXPECT_EQ(TmrGetNextDueMs(), 500);
    int32_t soonerId = TmrAddTimer(12, 0, Record, &sooner);
    EXPECT_EQ(TmrGetNextDueMs(), 120);
    OsClockAdvance(100);                            // not serviced yet
    EXPECT_EQ(TmrGetNextDueMs(), 20);
    OsClockAdvance(30);                             // overdue
    EXPECT_EQ(TmrGetNextDueMs(), 0);
    TmrServiceTimers();
    EXPECT_EQ(sooner.fired, 1);
    EXPECT_EQ(TmrGetNextDueMs(), 370);
    TmrCancelTimer(soonerId);                       // gone already: nothing changes
    EXPECT_EQ(TmrGetNextDueMs(), 370);

    TmrPause();
    EXPECT_EQ(TmrGetNextDueMs(), -1);
    OsClockAdvance(10000);                          // paused time does not count
    TmrResume();
    EXPECT_EQ(TmrGetNextDueMs(), 370);
    Pass(370);
    EXPECT_EQ(later.fired, 1);
    EXPECT_EQ(TmrGetNextDueMs(), 500);              // queued again from the pass

    TmrShutdown();
    EXPECT_EQ(TmrGetNextDueMs(), -1);               // no queue
}

void ShutDownFromCallback(int32_t id, void *userData)
{
    (void)id;
    (*(int *)userData)++;
    TmrShutdown();
}

TEST_F(TmrTest, CallbackThatEndsTheTimersEndsThePass)
{
    int calls = 0;
    TmrAddTimer(10, 1, ShutDownFromCallback, &calls);
    TmrAddTimer(10, 1, ShutDownFromCallback, &calls);
    Pass(1000);
    EXPECT_EQ(calls, 1);
}

std::vector<std::string> gAssertTexts;

int RecordAssert(const char *file, int line, const char *text)
{
    (void)file;
    (void)line;
    gAssertTexts.push_back(text);
    return 0;
}

TEST_F(TmrTest, QueueThatCannotBeMadeFailsItsAssertion)
{
    // A handler that returns stands for the exit path running already: the
    // failures are reported and start-up goes on without a queue.
    gAssertTexts.clear();
    OsAssertSetHandler(RecordAssert);
    HeapSetBlockLimit(64);
    TmrInit(nullptr, 10);
    HeapSetBlockLimit(0);
    OsAssertSetHandler(nullptr);
    ASSERT_FALSE(gAssertTexts.empty());
    EXPECT_EQ(gAssertTexts.back(), "_TmrTimerQueue != NULL");
    Probe probe;
    EXPECT_EQ(TmrAddTimer(1, 0, Record, &probe), 0);
}

}  // namespace
