// The fly-by, hail and hold: straight on without a target, the passes'
// offset points by order, alternating gates and sides, passes that fill the
// buffer, the starbase pass, and stopping for a hail or a hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/tactical/ai/aiflyby.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/tcmath/vector.h"
#include "tests/lib/tactical/aifixture.h"

namespace {

class TacticalFlyby : public AiWorld {
protected:
    // The index of the first way-point within tolerance of point, -1 none.
    int32_t WayPointAt(const TcVector_t &point, double tolerance)
    {
        for (uint32_t j = 0; j < spline.numWayPoints; j++)
            if (VectorDistance(&spline.wayPoints[j].state.position, &point) < tolerance)
                return (int32_t)j;
        return -1;
    }
};

TEST_F(TacticalFlyby, WithoutATargetTheShipFliesStraightOnAtFullSpeed)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 50.0, TACTIC_CLOSE_FLYBY, -1);
    StartTurn();
    EXPECT_EQ(FlybyPlanPath(ship, 6.0, 1), 1);
    uint32_t tick = 0;
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE, &tick), 1);
    EXPECT_EQ(tick, 65536u);
    ASSERT_EQ(spline.numWayPoints, 2u);
    EXPECT_DOUBLE_EQ(spline.wayPoints[1].state.speed, 150.0);
}

TEST_F(TacticalFlyby, TheWidePassesLieFourTimesAsFarFromTheCentre)
{
    // From gate B the first pass goes to gate A by the far side: the offset
    // point is the centre less e (y + z), e = 10 + both radii, four times
    // that for order 6. A group target is passed by way of its leader, whose
    // radius enters e.
    struct {
        int32_t close;
        double leaderRadius;
        double e;
    } cases[] = {
        {1, 10.0, 30.0},
        {0, 10.0, 120.0},
        {1, 30.0, 50.0},
        {0, 30.0, 200.0},
    };
    for (const auto &c : cases) {
        SetUp();
        TcEntity_t *ship = AddShip(0, 0, {-410, 0, 0}, 0.0, 150.0, c.close ? TACTIC_CLOSE_FLYBY : TACTIC_WIDE_FLYBY, 1);
        ship->ship.shipData.flags = 0;  // the target is group 1
        AddShip(1, 1, {800, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1)->radius = c.leaderRadius;
        StartTurn();
        FlybyPlanPath(ship, 6.0, c.close);
        EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
        EXPECT_GE(WayPointAt(TcVector_t{0.0, -c.e, -c.e}, 1e-3), 1) << c.e;
        EXPECT_LT(WayPointAt(TcVector_t{0.0, c.e / 4.0, c.e / 4.0}, 1.0), 0) << c.e;
    }
}

TEST_F(TacticalFlyby, PassesAlternateBetweenTheGatesAndTheSides)
{
    TcEntity_t *ship = AddShip(0, 0, {-410, 0, 0}, 0.0, 150.0, TACTIC_CLOSE_FLYBY, 1);
    AddShip(1, 1, {800, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    FlybyPlanPath(ship, 30.0, 1);
    const TcVector_t gateA = {410, 0, 0}, gateB = {-410, 0, 0};
    const TcVector_t farSide = {0, -30, -30}, nearSide = {0, 30, 30};
    // The marks the path passes, in order: 'F' far offset, 'N' near, 'A', 'B'.
    std::string marks;
    for (uint32_t j = 1; j < spline.numWayPoints; j++) {
        const TcVector_t &p = spline.wayPoints[j].state.position;
        if (VectorDistance(&p, &gateA) < 1e-3)
            marks += 'A';
        else if (VectorDistance(&p, &gateB) < 1e-3)
            marks += 'B';
        else if (VectorDistance(&p, &farSide) < 1e-3)
            marks += 'F';
        else if (VectorDistance(&p, &nearSide) < 1e-3)
            marks += 'N';
    }
    ASSERT_GE(marks.size(), 4u) << marks;
    EXPECT_EQ(marks.substr(0, 4), "FANB") << marks;
    for (size_t k = 4; k < marks.size(); k++)
        EXPECT_EQ(marks[k], "FANB"[k % 4]) << marks;
}

TEST_F(TacticalFlyby, PassesThatFillTheBufferEndThePlanAsItStands)
{
    // A budget no pass sequence can use up: the buffer fills, the pass that
    // appends nothing ends the passes and the sixteen way-points are fitted
    // and recorded.
    TcEntity_t *ship = AddShip(0, 0, {-410, 0, 0}, 0.0, 150.0, TACTIC_WIDE_FLYBY, 1);
    AddShip(1, 1, {800, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    FlybyPlanPath(ship, 600.0, 0);
    EXPECT_EQ(spline.numWayPoints, (uint32_t)MAX_WAYPOINTS);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    EXPECT_GT((double)ship->pathEndTime, 6.0);
    EXPECT_LT((double)ship->pathEndTime, 600.0);
    EXPECT_EQ(GTcTick, 0u);
    for (uint32_t j = 1; j < spline.numWayPoints; j++)
        EXPECT_GT((double)spline.wayPoints[j].time, (double)spline.wayPoints[j - 1].time) << j;
}

TEST_F(TacticalFlyby, AStarbaseIsPassedOnceBesideItAndTheRunLengthened)
{
    // Order 5 at a starbase 600 off: stand-off d = 10 + 20 + 10 = 40 toward
    // the centre, pass points 3d to either side; two thirds of full speed.
    TcEntity_t *ship = AddShip(0, 0, {0, -100, 0}, 0.0, 100.0, TACTIC_CLOSE_FLYBY, 1);
    AddStarbase(1, 1, {600, 0, 0});
    StartTurn();
    FlybyPlanPath(ship, 6.0, 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    ASSERT_GE(spline.numWayPoints, 3u);
    for (uint32_t j = 1; j < spline.numWayPoints; j++)
        EXPECT_DOUBLE_EQ(spline.wayPoints[j].state.speed, 100.0) << j;
    // Planned as 100 x 6 in all; the last run points along the pass.
    double planned = 0.0;
    for (uint32_t j = 1; j < spline.numWayPoints; j++)
        planned += spline.wayPoints[j].arcLength;
    EXPECT_NEAR(planned, 600.0, 30.0);
    // At 100 all the way the pass takes the whole turn.
    EXPECT_NEAR(ship->pathEndTime, 6.0, 0.3);
}

TEST_F(TacticalFlyby, HailAndHoldStopTheEntityAndOnlyTheHailLeavesTheFight)
{
    struct {
        int32_t order;
        int32_t outOfFight;
    } cases[] = {{TACTIC_HAIL, 1}, {TACTIC_HOLD, 0}};
    for (const auto &c : cases) {
        SetUp();
        TcEntity_t *ship = AddShip(0, 0, {50, 60, 0}, 0.0, 100.0, c.order, -1);
        StartTurn();
        AigenPlanManoeuvre(ship, 6.0);
        uint32_t tick = 1;
        EXPECT_EQ(CountEvents(TC_EVENT_NILPATH, &tick), 1) << c.order;
        EXPECT_EQ(tick, 0u);
        EXPECT_EQ(GEventIndex, 1u);
        EXPECT_EQ((ship->ship.shipData.flags & TC_SHIP_OUT_OF_FIGHT) != 0, c.outOfFight != 0) << c.order;
        AigenMoveEntityTo(ship, 6.0);
        EXPECT_DOUBLE_EQ(ship->pfs.position.x, 50.0) << c.order;
        EXPECT_DOUBLE_EQ(ship->pfs.position.y, 60.0) << c.order;
        EXPECT_EQ(ship->pathKind, TC_PATH_NONE);
    }
}

}  // namespace
