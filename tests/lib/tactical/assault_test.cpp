// The assault: the direct run's dash and stop, the curved run, the choice
// between them, a blocked entity turning for the whole budget, the closing
// pivot, following and holding near the target, and the targets that make
// an entity fly straight on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "lib/tactical/ai/aiassault.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "tests/lib/tactical/aifixture.h"

namespace {

// These tests place a few entities by hand, call the assault planner and check three results: the
// events it recorded, the way points left in the shared spline, and where the entity stands after
// being moved to a given time. The order matters: entities are added first, StartTurn opens the
// turn, then a plan is made, and only then is the entity moved. The spline holds one path at a
// time, so it is read before anything else is planned. The expected figures follow from an
// acceleration of 50, a top speed of 150 and a turn rate of pi per second, with 65536 ticks to the
// second.
class TacticalAssault : public AiWorld {
protected:
    // The latest event's code.
    uint32_t LastCode(void)
    {
        TcEvent_t event = {0, 0, 0};
        // GEventIndex is one past the latest event, so at zero there is nothing to read and the
        // zeroed type above is returned.
        if (GEventIndex > 0)
            TcEventGet(GEventIndex - 1, &event, nullptr);
        return event.type;
    }
};

TEST_F(TacticalAssault, TheDirectRunDashesThenBrakesToAStop)
{
    // At rest facing an aim 1000 away, stand-off 70, top speed 150: full
    // speed takes 225, so 705 are flown at 150 and 225 brake to 0.
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
    StartTurn();
    TcVector_t aim = {1000, 0, 0};
    // The arguments after the aim are the stand-off, the time budget and whether to record events.
    // The budget does not cut this run short: it ends at 9.2 s although 6 is passed.
    double end = AssaultPlanDirectRun(ship, &aim, 70.0, 6.0, 1);
    // Asserted rather than expected, because way points 1 and 2 read below belong to this plan
    // only if it has three.
    ASSERT_EQ(spline.numWayPoints, 3u);
    EXPECT_NEAR(spline.wayPoints[1].arcLength, 705.0, 1e-4);
    EXPECT_DOUBLE_EQ(spline.wayPoints[1].state.speed, 150.0);
    EXPECT_NEAR(spline.wayPoints[2].arcLength, 225.0, 1e-4);
    EXPECT_DOUBLE_EQ(spline.wayPoints[2].state.speed, 0.0);
    // Speeding up takes 3 s and covers 225 of the 705, which leaves 480 at full speed, or 3.2 s.
    // Braking adds the last 3 s.
    EXPECT_NEAR(spline.wayPoints[1].time, 3.0 + 480.0 / 150.0, 1e-5);
    EXPECT_NEAR(end, 3.0 + 480.0 / 150.0 + 3.0, 1e-5);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT), 0);
    AigenMoveEntityTo(ship, end);
    // 705 + 225 = 930, which is the aim's 1000 less the stand-off of 70.
    EXPECT_NEAR(ship->pfs.position.x, 930.0, 1e-3);
}

TEST_F(TacticalAssault, AShortRunNeverReachesTopSpeed)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
    StartTurn();
    // Only 270 - 70 = 200 is left to fly, less than the 450 needed to reach 150 and brake again,
    // so the run splits into two halves of 100.
    TcVector_t aim = {270, 0, 0};
    double end = AssaultPlanDirectRun(ship, &aim, 70.0, 6.0, 1);
    ASSERT_EQ(spline.numWayPoints, 3u);
    // 100 out from rest reaches 100 in 2 s; 100 back to 0 takes 2 s more.
    EXPECT_NEAR(spline.wayPoints[1].state.speed, 100.0, 1e-9);
    EXPECT_NEAR(spline.wayPoints[1].time, 2.0, 1e-5);
    EXPECT_NEAR(end, 4.0, 1e-5);
}

TEST_F(TacticalAssault, ADirectRunTurnsInPlaceFirst)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, AiFixtureHeading(90), 0.0, TACTIC_CLOSE_ASSAULT, -1);
    StartTurn();
    TcVector_t aim = {1000, 0, 0};
    double end = AssaultPlanDirectRun(ship, &aim, 70.0, 6.0, 1);
    uint32_t tick = 0;
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT), 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE, &tick), 1);
    EXPECT_EQ(tick, 32768u);  // a quarter turn at pi per second
    // Half a second of turning, then the same 9.2 s run as from a standing start facing the aim.
    EXPECT_NEAR(end, 0.5 + 9.2, 1e-5);
    // Without recording the same run is only timed.
    SetUp();
    // SetUp has started the world afresh, so the entity is added again and the old pointer is
    // replaced.
    ship = AddShip(0, 0, {0, 0, 0}, AiFixtureHeading(90), 0.0, TACTIC_CLOSE_ASSAULT, -1);
    StartTurn();
    EXPECT_NEAR(AssaultPlanDirectRun(ship, &aim, 70.0, 6.0, 0), 0.5 + 9.2, 1e-5);
    EXPECT_EQ(GEventIndex, 0u);
}

TEST_F(TacticalAssault, AMovingEntityBrakesBeforeItTurns)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, AiFixtureHeading(90), 150.0, TACTIC_CLOSE_ASSAULT, -1);
    StartTurn();
    // Braking from 150 carries the entity from the origin to (0, 225), so an aim at y = 225 then
    // lies exactly along +x and calls for a plain quarter turn.
    TcVector_t aim = {1000, 225, 0};
    AssaultPlanDirectRun(ship, &aim, 70.0, 6.0, 1);
    // A stop of 3 s over 225 along +y, then the turn toward the aim.
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 2);
    uint32_t tick = 0;
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT, &tick), 1);
    EXPECT_EQ(tick, 3u * 65536u);
    AigenMoveEntityTo(ship, 3.0);
    EXPECT_NEAR(ship->pfs.position.y, 225.0, 1e-3);
}

TEST_F(TacticalAssault, AnUnreachableOrHiddenTargetMakesTheEntityFlyStraightOn)
{
    struct {
        const char *what;
        int32_t target;
        uint16_t targetFlags;
        int32_t cloaked;
        bool entityFlag = true;  // the ship's target names an entity
    } cases[] = {
        {"no target", -1, TC_FLAG_ACTIVE, 0},
        {"no target, its group target unresolved", -1, TC_FLAG_ACTIVE, 0, false},
        {"an inactive target", 1, 0, 0},
        {"a cloaked target", 1, TC_FLAG_ACTIVE, 1},
        {"a target cloaked this turn", 1, TC_FLAG_ACTIVE | TC_FLAG_CLOAKED_THIS_TURN, 0},
    };
    for (const auto &c : cases) {
        // The loop starts each case from a fresh world, so that events and entities of the case
        // before do not enter the counts.
        SetUp();
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 90.0, TACTIC_CLOSE_ASSAULT, c.target);
        TcEntity_t *target = AddShip(1, 1, {600, 300, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
        target->pfs.cloaked = c.cloaked;
        target->planState.cloaked = c.cloaked;
        if (!c.entityFlag)
            ship->ship.shipData.flags &= ~TC_SHIP_TARGET_IS_ENTITY;
        StartTurn();
        // Set after StartTurn, so the planner sees exactly these flags whatever the start of the
        // turn does with them.
        target->flags = c.targetFlags;
        EXPECT_EQ(AssaultPlanPath(ship, 6.0, 1), 1);
        uint32_t tick = 0;
        EXPECT_EQ(CountEvents(TC_EVENT_SPLINE, &tick), 1) << c.what;
        // The spline is stamped one second in. Its end lies 450 out, which is 90 for the five
        // seconds left of the budget of six.
        EXPECT_EQ(tick, 65536u) << c.what;
        ASSERT_EQ(spline.numWayPoints, 2u) << c.what;
        EXPECT_NEAR(spline.wayPoints[1].state.position.x, 450.0, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(spline.wayPoints[1].state.speed, 90.0) << c.what;
    }
}

TEST_F(TacticalAssault, ABlockedEntityTurnsForTheWholeBudget)
{
    TcEntity_t *ship = AddShip(0, 0, {500, 0, 0}, AiFixtureHeading(90), 0.0, TACTIC_CLOSE_ASSAULT, 2);
    // The blocker stands 25 straight ahead on the entity's heading of 90 degrees; the target is
    // the third entity, off along -x.
    AddShip(1, 1, {500, 25, 0}, AiFixtureHeading(270), 0.0, TACTIC_CLOSE_ASSAULT, -1);
    AddShip(2, 1, {-1000, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    // Checks the premise first: without a blocked path the expectations below would be testing an
    // ordinary run.
    ASSERT_EQ(AiutilPathBlocked(ship), 1);
    AssaultPlanPath(ship, 6.0, 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 0);
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT), 1);
    // The quarter turn needs only half a second at full rate, yet the path is held to the end of
    // the budget.
    EXPECT_NEAR(ship->pathEndTime, 6.0, 1e-12);
    EXPECT_FALSE(ship->flags & TC_FLAG_REPOSITION);
    AigenMoveEntityTo(ship, 3.0);
    EXPECT_DOUBLE_EQ(ship->pfs.position.x, 500.0);
    AigenMoveEntityTo(ship, 6.0);
    EXPECT_NEAR(AiFixtureAngleGap(ship->pfs.angles.heading, TC_PI), 0.0, 1e-9);
}

TEST_F(TacticalAssault, ARunEndingEarlyClosesWithAPivotTowardTheTarget)
{
    // The aim is the battle centre (the target has no plan yet), 300 away;
    // the stand-off is 70 + 10 + 10, so the run ends well before 6 s and
    // the entity turns toward the target, off to one side.
    TcEntity_t *ship = AddShip(0, 0, {300, 0, 0}, AiFixtureHeading(180), 0.0, TACTIC_CLOSE_ASSAULT, 1);
    AddShip(1, 1, {0, -600, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    AssaultPlanPath(ship, 6.0, 1);
    EXPECT_TRUE(ship->flags & TC_FLAG_REPOSITION);
    EXPECT_EQ(LastCode(), (uint32_t)TC_EVENT_PIVOT);
    uint32_t pivotTick = 0;
    CountEvents(TC_EVENT_PIVOT, &pivotTick);
    // The run covers 300 - 90 = 210 from rest. Flown straight, that is 105 up to a speed of about
    // 102 and 105 back to 0, some 4.1 s in all.
    EXPECT_LT(pivotTick, 5u * 65536u);
    EXPECT_NEAR(ship->pathEndTime, 6.0, 1e-4);
    // Planning must leave the clock at the start of the turn, although the plan itself reaches to
    // 6 s.
    EXPECT_EQ(GTcTick, 0u);
    AigenMoveEntityTo(ship, pivotTick / 65536.0);
    EXPECT_NEAR(VectorDistance(&ship->pfs.position, &GTcBattleCentre), 90.0, ship->radius);
    AigenMoveEntityTo(ship, 6.0);
    // Measured from where the entity stopped, not from where it began; the target is at rest, so
    // its starting position still holds.
    TcVector_t toTarget = {0.0 - ship->pfs.position.x, -600.0 - ship->pfs.position.y, 0.0};
    TcVector_t direction;
    VectorFromAngles(&ship->pfs.angles, &direction);
    EXPECT_NEAR(VectorAngleBetween(&direction, &toTarget), 0.0, 1e-6);
}

TEST_F(TacticalAssault, AStarbaseIsAssaultedFromItsStandOffPlusTheFormation)
{
    // Order 2 at a starbase 500 away: 270 + its radius 10 + the entity's 10.
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_STANDOFF_ASSAULT, 1);
    ship->ship.formationOffset = TcVector_t{0, 40, 0};
    AddStarbase(1, 1, {500, 0, 0});
    StartTurn();
    AssaultPlanPath(ship, 6.0, 0);
    TcVector_t aim = {500, 40, 0};
    uint32_t pivotTick = 0;
    int32_t pivots = CountEvents(TC_EVENT_PIVOT, &pivotTick);
    // A closing pivot marks the end of the run; with none, the run is taken to fill the whole
    // budget.
    double runEnd = pivots > 0 ? pivotTick / 65536.0 : 6.0;
    AigenMoveEntityTo(ship, runEnd);
    EXPECT_NEAR(VectorDistance(&ship->pfs.position, &aim), 290.0, ship->radius);
    // A spline is recorded even though 0 was passed to AssaultPlanPath, so that argument is not
    // the recording switch that AssaultPlanDirectRun takes last.
    EXPECT_GE(CountEvents(TC_EVENT_SPLINE), 1);
}

TEST_F(TacticalAssault, TheFasterOfTheTwoRunsIsTaken)
{
    // Flying fast across the aim: the direct run must brake and turn first,
    // the curved run turns on the move and wins.
    TcEntity_t *ship = AddShip(0, 0, {0, -600, 0}, 0.0, 150.0, TACTIC_CLOSE_ASSAULT, -1);
    StartTurn();
    TcVector_t aim = {0, 0, 0};
    const uint32_t tick = GTcTick;
    double curved = AssaultPlanCurvedRun(ship, &aim, 20.0, 90.0);
    // Clock, event tick and entity are all put back to the start, so that the direct run is timed
    // from the same state as the curved one.
    GTcTick = tick;
    ship->eventTick = -1;
    AigenMoveEntityTo(ship, 0.0);
    double direct = AssaultPlanDirectRun(ship, &aim, 90.0, 6.0, 0);
    EXPECT_LT(curved, direct);
    EXPECT_LT(curved, ASSAULT_IMPOSSIBLE_TIME);
    EXPECT_EQ(GEventIndex, 0u);
    // The curved plan ends at rest about the stand-off short of the aim.
    AssaultPlanCurvedRun(ship, &aim, 20.0, 90.0);
    const TCWayPoint_t &last = spline.wayPoints[spline.numWayPoints - 1];
    EXPECT_NEAR(last.state.speed, 0.0, 1e-6);
    EXPECT_NEAR(VectorDistance(&last.state.position, &aim), 90.0, ship->radius + 1.0);
    for (uint32_t j = 1; j < spline.numWayPoints; j++) {
        // The casts hand over copies: EXPECT_GT and EXPECT_LE bind references, which must not
        // point at an unaligned field of a packed record.
        EXPECT_GT((double)spline.wayPoints[j].time, (double)spline.wayPoints[j - 1].time) << j;
        EXPECT_LE((double)spline.wayPoints[j].state.speed, 150.0 + 1e-9) << j;
    }
}

TEST_F(TacticalAssault, ACloseTargetFlyingTheSameWayIsFollowed)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_CLOSE_ASSAULT, 1);
    TcEntity_t *target = AddShip(1, 1, {50, 0, 0}, 0.3, 100.0, TACTIC_DRIFT, -1);
    // The target can go no faster than 100, below the follower's 150, and the path must end at
    // that speed.
    target->maxSpeed = 100.0;
    StartTurn();
    AssaultPlanPath(ship, 6.0, 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT), 0);
    ASSERT_EQ(spline.numWayPoints, 2u);
    EXPECT_NEAR(spline.wayPoints[1].state.angles.heading, 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(spline.wayPoints[1].state.speed, 100.0);
    // An arc of 0.3 radians on a radius of 20 is 6 long.
    EXPECT_NEAR(spline.wayPoints[1].arcLength, 0.3 * 20.0, 1e-2);
}

TEST_F(TacticalAssault, ACloseTargetElsewhereIsFacedWhileHolding)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, 1);
    AddShip(1, 1, {0, 50, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    AssaultPlanPath(ship, 6.0, 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 0);
    // Starts at 1 so that the 0 expected below has to come from CountEvents and not from the
    // initial value.
    uint32_t tick = 1;
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT, &tick), 1);
    EXPECT_EQ(tick, 0u);
    EXPECT_NEAR(ship->pathEndTime, 1.5, 1e-12);  // the first of four steps
    EXPECT_EQ(GTcTick, 0u);
    AigenMoveEntityTo(ship, 6.0);
    // The quarter turn fits within the first step, and the target does not move, so one pivot is
    // enough and the heading still holds at 6 s.
    EXPECT_NEAR(AiFixtureAngleGap(ship->pfs.angles.heading, TC_HALF_PI), 0.0, 1e-9);
}

TEST_F(TacticalAssault, AMovingEntityHoldingBrakesFirst)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 60.0, TACTIC_CLOSE_ASSAULT, 1);
    AddShip(1, 1, {0, 50, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    AssaultPlanPath(ship, 6.0, 1);
    // 60 brakes to 0 in 1.2 s over 36; then four steps of 1.2 s.
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    uint32_t tick = 0;
    EXPECT_GE(CountEvents(TC_EVENT_PIVOT, &tick), 1);
    AigenMoveEntityTo(ship, 1.2);
    EXPECT_NEAR(ship->pfs.position.x, 36.0, 1e-3);
    EXPECT_NEAR(ship->pfs.speed, 0.0, 1e-6);
}

TEST_F(TacticalAssault, RetimingMeasuresEachSegmentFromItsTimesAndSpeeds)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
    AiutilPathReset(ship);
    // The lengths of 1 are only fillers: retiming replaces them from the times set below.
    AiutilPathAddStraight(ship, 1.0, 150.0);
    AiutilPathAddStraight(ship, 1.0, 0.0);
    AiutilPathAddStraight(ship, 1.0, 0.0);
    spline.wayPoints[0].time = 0.0;
    spline.wayPoints[1].time = 3.0;
    spline.wayPoints[2].time = 6.0;
    spline.wayPoints[3].time = 7.0;
    AssaultRetimePath(ship);
    // The length is the mean of the two end speeds times the duration: (0 + 150) / 2 * 3 = 225,
    // and the same again while braking. The last segment has speed 0 at both ends and would come
    // out as 0.
    EXPECT_DOUBLE_EQ(spline.wayPoints[1].arcLength, 225.0);
    EXPECT_DOUBLE_EQ(spline.wayPoints[2].arcLength, 225.0);
    EXPECT_DOUBLE_EQ(spline.wayPoints[3].arcLength, 1.0);  // raised to 1
    EXPECT_DOUBLE_EQ(spline.totalLength, 451.0);
}

}  // namespace
