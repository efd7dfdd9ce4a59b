// Evade and retreat: half-circle loops at full speed until the turn's end
// or a full buffer, loops bent back toward a far evade point, the way to a
// point 450 from it first when repositioning, order 8 out of the fight with
// its shields down, and the retreat's speed by role and its orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lib/tactical/ai/aievade.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/tcmath/vector.h"
#include "source/util/random.h"
#include "tests/lib/tactical/aifixture.h"
#include "tests/lib/tactical/battlefixture.h"

namespace {

class TacticalEvade : public AiWorld {
protected:
    void SetUp() override
    {
        AiWorld::SetUp();
        RandomSeedCombat(4242, 1);
    }
};

TEST_F(TacticalEvade, LoopsAreHalfCirclesAtFullSpeedUntilTheTurnEnds)
{
    // Radius 20: loops of radius 80, each 80 pi long; four cover 6 s at 150.
    TcEntity_t *ship = AddShip(0, 0, {100, 0, 0}, AiFixtureHeading(90), 150.0, TACTIC_EVADE, -1);
    ship->radius = 20.0;
    StartTurn();
    EXPECT_EQ(EvadePlanPath(ship, 6.0), 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    ASSERT_EQ(spline.numWayPoints, 9u);
    EXPECT_GE((double)ship->pathEndTime, 6.0);
    for (uint32_t j = 1; j < spline.numWayPoints; j++)
        EXPECT_DOUBLE_EQ(spline.wayPoints[j].state.speed, 150.0) << j;
    for (uint32_t j = 0; j + 2 < spline.numWayPoints; j += 2) {
        // Each loop ends a diameter away, flying back the way it came.
        EXPECT_NEAR(VectorDistance(&spline.wayPoints[j].state.position, &spline.wayPoints[j + 2].state.position),
                    160.0, 1e-6)
            << j;
        TcVector_t a, b;
        VectorFromAngles(&spline.wayPoints[j].state.angles, &a);
        VectorFromAngles(&spline.wayPoints[j + 2].state.angles, &b);
        EXPECT_NEAR(VectorDot(&a, &b), -1.0, 1e-9) << j;
    }
}

TEST_F(TacticalEvade, LoopsFillTheBufferWhenTheyAreShort)
{
    // Radius 5: loops 20 pi long; 7.5 fit in sixteen way-points.
    TcEntity_t *ship = AddShip(0, 0, {100, 0, 0}, AiFixtureHeading(90), 150.0, TACTIC_EVADE, -1);
    ship->radius = 5.0;
    StartTurn();
    EvadePlanPath(ship, 6.0);
    EXPECT_EQ(spline.numWayPoints, (uint32_t)MAX_WAYPOINTS);
    EXPECT_LT((double)ship->pathEndTime, 6.0);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
}

TEST_F(TacticalEvade, LoopsFarFromTheEvadePointTurnTowardIt)
{
    // 2000 from the centre every random loop centre lies beyond 450, so
    // every loop bends toward the centre.
    TcEntity_t *ship = AddShip(0, 0, {2000, 0, 0}, AiFixtureHeading(90), 150.0, TACTIC_EVADE, -1);
    StartTurn();
    EvadePlanPath(ship, 6.0);
    ASSERT_GE(spline.numWayPoints, 5u);
    for (uint32_t j = 0; j + 2 < spline.numWayPoints; j += 2) {
        const TCPfs_t &start = spline.wayPoints[j].state;
        const TCPfs_t &end = spline.wayPoints[j + 2].state;
        TcVector_t centre = {(start.position.x + end.position.x) / 2, (start.position.y + end.position.y) / 2,
                             (start.position.z + end.position.z) / 2};
        EXPECT_NEAR(VectorLength(&centre), VectorLength(&start.position) - 40.0, 1.0) << j;
    }
}

TEST_F(TacticalEvade, ARepositioningShipFirstFliesToAPointFourHundredFiftyOut)
{
    TcEntity_t *ship = AddShip(0, 0, {0, -1500, 0}, 0.0, 150.0, TACTIC_EVADE, -1);
    ship->flags |= TC_FLAG_REPOSITION;
    StartTurn();
    EvadePlanPath(ship, 6.0);
    EXPECT_FALSE(ship->flags & TC_FLAG_REPOSITION);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    // Arc, run and arc to the point, facing the centre, then loops.
    ASSERT_GE(spline.numWayPoints, 4u);
    int32_t reached = -1;
    for (uint32_t j = 1; j < spline.numWayPoints && reached < 0; j++)
        if (std::fabs(VectorLength(&spline.wayPoints[j].state.position) - EVADE_DISTANCE) < 1.0)
            reached = (int32_t)j;
    EXPECT_GE(reached, 2);
}

TEST_F(TacticalEvade, OrderEightLeavesTheFightWithShieldsDown)
{
    struct {
        int32_t order;
        int32_t out;
    } cases[] = {{TACTIC_EVADE, 0}, {TACTIC_EVADE_CLOAKED, 1}};
    for (const auto &c : cases) {
        SetUp();
        TcEntity_t *ship = AddShip(0, 0, {100, 0, 0}, 0.0, 150.0, c.order, -1);
        StartTurn();
        AigenPlanManoeuvre(ship, 6.0);
        EXPECT_EQ((ship->ship.shipData.flags & TC_SHIP_OUT_OF_FIGHT) != 0, c.out != 0) << c.order;
        EXPECT_EQ((ship->ship.hull.hullFlags & TC_HULL_SHIELDS_DOWN) != 0, c.out != 0) << c.order;
        EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1) << c.order;
    }
}

class TacticalRetreat : public TacticalEvade {
protected:
    void SetUp() override
    {
        TacticalEvade::SetUp();
        std::vector<ShipClassRecord_t> classes = BattleClasses();
        classes[5].role = 5;
        BattleOpenClasses(classes);
    }
    void TearDown() override
    {
        ShipClassFreeList();
        UnzipCloseArchive();
        TacticalEvade::TearDown();
    }
};

TEST_F(TacticalRetreat, ShipsRunAtTheSpeedOfTheirRole)
{
    // Roles 1 and 5 at maxSpeed 100 run at 100 and 20; a monster at full.
    struct {
        int16_t classId;
        double speed;
    } cases[] = {{kWarshipClass, 100.0}, {5, 20.0}};
    for (const auto &c : cases) {
        AiWorld::SetUp();
        groups[0].bearing = AiFixtureHeading(45);
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_RETREAT, -1);
        ship->ship.shipData.classId = c.classId;
        ship->maxSpeed = 100.0;
        StartTurn();
        EXPECT_DOUBLE_EQ(RetreatSpeed(ship), c.speed);
        EXPECT_EQ(RetreatPlanPath(ship, 6.0), 1);
        EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
        ASSERT_GE(spline.numWayPoints, 3u);
        for (uint32_t j = 1; j < spline.numWayPoints; j++)
            EXPECT_DOUBLE_EQ(spline.wayPoints[j].state.speed, c.speed) << j;
        // The turn, and a run when the turn is shorter, cover at least the
        // budget at that speed.
        double length = 0.0;
        for (uint32_t j = 1; j < spline.numWayPoints; j++)
            length += spline.wayPoints[j].arcLength;
        EXPECT_GE(length, 0.95 * 6.0 * c.speed);
        EXPECT_TRUE(ship->ship.shipData.flags & TC_SHIP_OUT_OF_FIGHT);
    }
    AiWorld::SetUp();
    TcEntity_t *monster = AddMonster(0, 40, {0, 0, 0}, 0.0, TACTIC_RETREAT, -1);
    EXPECT_DOUBLE_EQ(RetreatSpeed(monster), TC_MONSTER_SPEED);
}

TEST_F(TacticalRetreat, TheDeviationsStayInTheirRangesOverManyDraws)
{
    // Repositioning, the entity turns in place to the way out exactly and
    // runs along it.
    int32_t up = 0, down = 0;
    for (int32_t seed = 1; seed <= 40; seed++) {
        AiWorld::SetUp();
        RandomSeedCombat(seed, 1);
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_RETREAT, -1);
        ship->flags |= TC_FLAG_REPOSITION;
        StartTurn();
        RetreatPlanPath(ship, 6.0);
        const TCPfs_t &last = spline.wayPoints[spline.numWayPoints - 1].state;
        double pitch = AiFixtureAngleGap(last.angles.pitch, 0.0);
        (pitch > 0 ? up : down)++;
        EXPECT_NEAR(std::fabs(pitch), TC_PI / 3.0, 1e-6) << seed;
        TcVector_t direction, bearing = {1.0, 0.0, 0.0};
        VectorFromAngles(&last.angles, &direction);
        direction.z = 0.0;
        EXPECT_LE(VectorAngleBetween(&direction, &bearing), 30.0 * TC_PI / 180.0 + 1e-6) << seed;
    }
    EXPECT_GT(up, 5);
    EXPECT_GT(down, 5);
}

TEST_F(TacticalRetreat, ARepositioningEntityTurnsInPlaceThenRuns)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, AiFixtureHeading(180), 0.0, TACTIC_RETREAT, -1);
    ship->flags |= TC_FLAG_REPOSITION;
    StartTurn();
    RetreatPlanPath(ship, 6.0);
    uint32_t splineTick = 0;
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT), 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE, &splineTick), 1);
    // The turn lasts at least 0.75 of the budget; the run starts after it.
    EXPECT_GE(splineTick, (uint32_t)(4.5 * 65536) - 1);
    EXPECT_EQ(GTcTick, 0u);
    EXPECT_FALSE(ship->flags & TC_FLAG_REPOSITION);
    ASSERT_EQ(spline.numWayPoints, 2u);
    EXPECT_DOUBLE_EQ(spline.wayPoints[0].state.speed, 0.0);
    EXPECT_DOUBLE_EQ(spline.wayPoints[1].state.speed, 150.0);
}

TEST_F(TacticalRetreat, EveryOrderReachesItsPlannerThroughTheTurn)
{
    // The driver's table: each order records the path of its planner.
    struct {
        int32_t order;
        uint32_t code;
    } cases[] = {
        {TACTIC_CLOSE_ORBIT, TC_EVENT_LINE},   {TACTIC_FAR_ORBIT, TC_EVENT_LINE},
        {TACTIC_CLOSE_FLYBY, TC_EVENT_SPLINE}, {TACTIC_WIDE_FLYBY, TC_EVENT_SPLINE},
        {TACTIC_EVADE, TC_EVENT_SPLINE},       {TACTIC_EVADE_CLOAKED, TC_EVENT_SPLINE},
        {TACTIC_RAM, TC_EVENT_SPLINE},         {TACTIC_RETREAT, TC_EVENT_SPLINE},
        {TACTIC_HAIL, TC_EVENT_NILPATH},       {TACTIC_HOLD, TC_EVENT_NILPATH},
    };
    for (const auto &c : cases) {
        AiWorld::SetUp();
        TcEntity_t *ship = AddShip(0, 0, {3, 4, 0}, 0.0, 80.0, c.order, 1);
        AddShip(1, 1, {300, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
        StartTurn();
        AigenPlanTurn(GTcTurnLength);
        EXPECT_GE(CountEvents(c.code), 1) << c.order;
        EXPECT_TRUE(ship->flags & TC_FLAG_PATH_PLANNED) << c.order;
    }
}

}  // namespace
