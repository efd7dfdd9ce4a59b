// Turn timers: when they fire, in which order, and what ends them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turntimer.h"
#include "tests/support/gamefixture.h"

namespace {

// One callback call as the tests compare it: the turn it ran in, the id it was handed, and the
// user pointer read back as a number.
struct Firing {
    int32_t turn;
    int32_t id;
    intptr_t tag;
};

// Global because the callback is a plain function that can only reach shared state; SetUp empties
// it before each test.
std::vector<Firing> gFired;

void RecordFiring(int32_t id, void *userData)
{
    // The turn is read when the callback runs, so a late update records the turn of the update and
    // not the turn the timer was due.
    gFired.push_back({GCurrentGame.turn, id, (intptr_t)userData});
}

class TurnTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameFixtureReset();
        gFired.clear();
        TurnTimerCreateQueue();
    }
    void TearDown() override { GameFixtureReset(); }
    // Runs the timer step of every turn from the current one up to lastTurn.
    static void PlayTurnsThrough(int32_t lastTurn)
    {
        // The current turn gets an update too, which is how a timer with delay 0 is found.
        // Afterwards the turn stands at lastTurn + 1.
        for (; GCurrentGame.turn <= lastTurn; GCurrentGame.turn++)
            TurnTimerUpdate();
    }
    static std::vector<int32_t> FiredTurns()
    {
        std::vector<int32_t> turns;
        for (const Firing &f : gFired)
            turns.push_back(f.turn);
        return turns;
    }
};

TEST_F(TurnTimerTest, OneShotFiresOnceAfterItsDelay)
{
    struct Case {
        int32_t startTurn;
        int32_t delay;
    } cases[] = {{0, 1}, {0, 2}, {3, 5}, {7, 0}};
    // The cases share one queue, so a timer left over from one case would fire in the next; the
    // final count of 0 rules that out. The 20 extra turns give a wrongly repeated timer time to
    // show up.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.startTurn << " delay " << c.delay);
        gFired.clear();
        GCurrentGame.turn = c.startTurn;
        TurnTimerAdd(c.delay, 0, RecordFiring, NULL);
        PlayTurnsThrough(c.startTurn + c.delay + 20);
        // Braces build a list with one element; parentheses would build that many zeros. Start 3
        // with delay 5 gives {8}.
        EXPECT_EQ(FiredTurns(), std::vector<int32_t>{c.startTurn + c.delay});
        EXPECT_EQ(TurnTimerCount(), 0);
    }
}

TEST_F(TurnTimerTest, RepeatingWithDelayZeroFiresOnlyOnce)
{
    // Adding the delay of 0 again would make the timer due in turn 4 once more, without end, so it
    // has to leave the queue after its first firing.
    GCurrentGame.turn = 4;
    TurnTimerAdd(0, 1, RecordFiring, NULL);
    PlayTurnsThrough(30);
    EXPECT_EQ(FiredTurns(), std::vector<int32_t>{4});
}

TEST_F(TurnTimerTest, RepeatingTimerFiresEveryDelayTurns)
{
    GCurrentGame.turn = 10;
    // The user pointer carries the number 77 and is never dereferenced.
    int32_t id = TurnTimerAdd(100, 1, RecordFiring, (void *)(intptr_t)77);
    PlayTurnsThrough(330);
    EXPECT_EQ(FiredTurns(), (std::vector<int32_t>{110, 210, 310}));
    for (const Firing &f : gFired) {
        EXPECT_EQ(f.id, id);
        EXPECT_EQ(f.tag, 77);
    }
    EXPECT_EQ(TurnTimerCount(), 1);  // still waiting for turn 410
}

TEST_F(TurnTimerTest, DueTimersFireEarliestFirstAndTogether)
{
    GCurrentGame.turn = 0;
    // Added out of order; two are due in turn 3.
    const int32_t delays[] = {5, 3, 1, 3};
    // Each tag is the index into delays: tag 2 is due in turn 1, tags 1 and 3 in turn 3, tag 0 in
    // turn 5.
    for (int i = 0; i < 4; i++)
        TurnTimerAdd(delays[i], 0, RecordFiring, (void *)(intptr_t)i);
    // A late update finds all four due and fires them in turn order.
    GCurrentGame.turn = 6;
    TurnTimerUpdate();
    ASSERT_EQ(gFired.size(), 4u);
    EXPECT_EQ(gFired[0].tag, 2);
    // Timers due in the same turn have no promised order, so both orders pass.
    EXPECT_TRUE((gFired[1].tag == 1 && gFired[2].tag == 3) || (gFired[1].tag == 3 && gFired[2].tag == 1));
    EXPECT_EQ(gFired[3].tag, 0);

    gFired.clear();
    GCurrentGame.turn = 10;
    TurnTimerAdd(2, 0, RecordFiring, (void *)(intptr_t)10);
    TurnTimerAdd(2, 0, RecordFiring, (void *)(intptr_t)11);
    GCurrentGame.turn = 11;
    TurnTimerUpdate();
    EXPECT_TRUE(gFired.empty());
    GCurrentGame.turn = 12;
    TurnTimerUpdate();
    EXPECT_EQ(gFired.size(), 2u);
}

TEST_F(TurnTimerTest, IdsAreConsecutiveAndReachTheCallback)
{
    int32_t first = TurnTimerAdd(1, 0, RecordFiring, NULL);
    int32_t second = TurnTimerAdd(1, 0, RecordFiring, NULL);
    EXPECT_GE(first, 2);
    EXPECT_EQ(second, first + 1);
    GCurrentGame.turn = 1;
    TurnTimerUpdate();
    ASSERT_EQ(gFired.size(), 2u);
    // Both timers are due in turn 1 and may fire in either order, so the ids are compared by sum
    // and difference, not by position.
    EXPECT_EQ(gFired[0].id + gFired[1].id, first + second);
    EXPECT_NE(gFired[0].id, gFired[1].id);
}

TEST_F(TurnTimerTest, TimerWithoutATurnNeverFiresNorBlocksOthers)
{
    GCurrentGame.turn = 0;
    TurnTimerAdd(-1, 0, RecordFiring, (void *)(intptr_t)1);  // fireTurn -1
    TurnTimerAdd(2, 0, RecordFiring, (void *)(intptr_t)2);
    PlayTurnsThrough(50);
    ASSERT_EQ(gFired.size(), 1u);
    EXPECT_EQ(gFired[0].tag, 2);
    EXPECT_EQ(gFired[0].turn, 2);
    // The timer with fire turn -1 stays in the queue and is still counted.
    EXPECT_EQ(TurnTimerCount(), 1);

    TurnTimer_t timer;
    // Initialising alone works out no fire turn: the game stands at turn 51 here, yet fireTurn is
    // -1.
    TurnTimerInit(&timer, 3, 0, RecordFiring, NULL);
    EXPECT_EQ(timer.fireTurn, -1);
    EXPECT_EQ(timer.callbackId, 0);
}

TEST_F(TurnTimerTest, RepeatingTimerWithNegativeDelayDoesNotLoop)
{
    GCurrentGame.turn = 5;
    // 5 - 2 gives turn 3, already past. Stepping on by -2 would stay in the past and keep one
    // update busy forever, so it may fire only once.
    TurnTimerAdd(-2, 1, RecordFiring, NULL);  // due at once
    TurnTimerUpdate();
    TurnTimerUpdate();
    EXPECT_EQ(gFired.size(), 1u);
}

// Tag 1 adds a follower for the same turn, tag 3 one for the next turn. The followers use
// RecordFiring, so the chain ends there.
void AddFollower(int32_t id, void *userData)
{
    RecordFiring(id, userData);
    if ((intptr_t)userData == 1)
        TurnTimerAdd(0, 0, RecordFiring, (void *)(intptr_t)2);
    else if ((intptr_t)userData == 3)
        TurnTimerAdd(1, 0, RecordFiring, (void *)(intptr_t)4);
}

TEST_F(TurnTimerTest, CallbackMayAddTimers)
{
    GCurrentGame.turn = 0;
    // Which of the two parents fires first is left open; the delay-0 follower must come third
    // either way.
    TurnTimerAdd(1, 0, AddFollower, (void *)(intptr_t)1);
    TurnTimerAdd(1, 0, AddFollower, (void *)(intptr_t)3);
    GCurrentGame.turn = 1;
    TurnTimerUpdate();
    // The delay-0 follower fires within the same update, the other next turn.
    ASSERT_EQ(gFired.size(), 3u);
    EXPECT_EQ(gFired[2].tag, 2);
    GCurrentGame.turn = 2;
    TurnTimerUpdate();
    ASSERT_EQ(gFired.size(), 4u);
    EXPECT_EQ(gFired[3].tag, 4);
}

TEST_F(TurnTimerTest, DestroyingTheQueueCancelsEveryTimer)
{
    TurnTimerAdd(1, 0, RecordFiring, NULL);
    TurnTimerAdd(3, 1, RecordFiring, NULL);
    EXPECT_EQ(TurnTimerCount(), 2);
    TurnTimerDestroyQueue();
    EXPECT_EQ(TurnTimerQueueExists(), 0);
    EXPECT_EQ(TurnTimerCount(), 0);
    TurnTimerUpdate();  // no queue: nothing to do
    TurnTimerCreateQueue();
    EXPECT_EQ(TurnTimerCount(), 0);
    // These turns pass the due turns of both destroyed timers, so a new queue that had inherited
    // them would fire here.
    PlayTurnsThrough(20);
    EXPECT_TRUE(gFired.empty());

    // Creating twice keeps the queue and its timers.
    TurnTimerAdd(1, 0, RecordFiring, NULL);
    TurnTimerCreateQueue();
    EXPECT_EQ(TurnTimerCount(), 1);
}

// EXPECT_EXIT runs its block in a child process, so the handler change and the exit with 255 don't
// touch the other tests. The last argument is a pattern searched for in the child's stderr.
TEST_F(TurnTimerTest, MisuseEndsTheProgram)
{
    // The plain report on stderr, whatever handler the program installed.
    EXPECT_EXIT(
        {
            OsAssertSetHandler(NULL);
            TurnTimerAdd(1, 0, NULL, NULL);
        },
        testing::ExitedWithCode(255), "timer->callbackId != TURN_TIMER_INVALID_CALLBACK_ID");
    TurnTimerDestroyQueue();
    EXPECT_EXIT(
        {
            OsAssertSetHandler(NULL);
            TurnTimerAdd(1, 0, RecordFiring, NULL);
        },
        testing::ExitedWithCode(255), "_TurnTimerQueue != NULL");
}

}  // namespace
