// The movement evaluation of the four path kinds at chosen times, clamped
// at the ends; moving an entity by its recorded events and the replay
// placing every entity; the initiative draws; the planning order by
// initiative and order delay; the driver's planners by order code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "source/util/random.h"
#include "tests/lib/tactical/aifixture.h"

namespace {

// The tests share one path buffer, spline, which holds a single plan at a time. A plan is appended
// to the buffer, built, and then recorded as an event, from which AigenMoveEntityTo places the
// entity. StartTurn comes before recording because an entity is placed from its turn-start state
// and the events in the list. The evaluators take seconds while the event list takes ticks, 65536
// to the second.
class TacticalAigen : public AiWorld {
protected:
    // Records the buffer for the entity at the current tick, as a planner
    // does.
    void Record(TcEntity_t *entity)
    {
        // Building has to come before recording: it fits the curve and sets the way-point times
        // and the path's start and end, which the evaluation of the recorded path relies on.
        AiutilBuildPath(entity, 0);
        AigenRecordPath(entity);
    }
};

// At 150 per second the two segments take 2 s and 1 s. After 2.5 s the ship has flown 375, which
// from x = 10 gives 385.
TEST_F(TacticalAigen, ASplineAtConstantSpeedIsEvaluatedAlongItsLength)
{
    TcEntity_t *ship = AddShip(0, 0, {10, 20, 0}, 0.0, 150.0, TACTIC_DRIFT, -1);
    StartTurn();
    AiutilPathReset(ship);
    AiutilPathAddStraight(ship, 300.0, 150.0);
    AiutilPathAddStraight(ship, 150.0, 150.0);
    Record(ship);
    struct {
        // The parameter counts way-points, with the fraction giving the share of the current
        // segment. At x = 385 the ship is 75 into the second segment of 150, hence 1.5.
        double time, x, parameter;
        int32_t finished;
    } cases[] = {
        {0.0, 10.0, 0.0, 0},
        {1.0, 160.0, 0.5, 0},
        {2.5, 385.0, 1.5, 0},
        {3.0, 460.0, 2.0, 1},   // the end: the last way-point, parameter 2
        {5.0, 460.0, 2.0, 1},   // clamped
    };
    for (const auto &c : cases) {
        AigenMoveEntityTo(ship, c.time);
        EXPECT_EQ(ship->pathKind, TC_PATH_SPLINE);
        EXPECT_NEAR(ship->pfs.position.x, c.x, 1e-4) << c.time;
        EXPECT_NEAR(ship->pfs.position.y, 20.0, 1e-9) << c.time;
        EXPECT_NEAR(ship->pathParameter, c.parameter, 1e-4) << c.time;
        EXPECT_NEAR(ship->pfs.speed, 150.0, 1e-9) << c.time;
        EXPECT_DOUBLE_EQ(ship->stateTime, c.time);
        TcOrientedPfs_t out;
        std::memset(&out, 0, sizeof(out));
        // The finished flag is compared for the rows at 3.0 and 5.0 s, at the end of the path and
        // past it.
        if (c.time > 2.9) {
            EXPECT_EQ(AigenStateAt(ship, c.time, &out), c.finished) << c.time;
        }
    }
}

// The top speed of 150 gives an acceleration of 50 per second, so speeding up covers 25 t squared:
// 25, 100 and 225 after 1, 2 and 3 s. One second into the braking adds 150 - 25 = 125, which makes
// 350. At 7 s the path has ended and the ship stays at 450.
TEST_F(TacticalAigen, ASplineFromRestAcceleratesAndBrakes)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, AiFixtureHeading(90), 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    AiutilPathReset(ship);
    AiutilPathAddStraight(ship, 225.0, 150.0);  // 3 s up to top speed
    AiutilPathAddStraight(ship, 225.0, 0.0);    // 3 s to a stop
    Record(ship);
    struct {
        double time, y, speed;
    } cases[] = {{1.0, 25.0, 50.0}, {2.0, 100.0, 100.0}, {3.0, 225.0, 150.0}, {4.0, 350.0, 100.0},
                 {6.0, 450.0, 0.0}, {7.0, 450.0, 0.0}};
    for (const auto &c : cases) {
        AigenMoveEntityTo(ship, c.time);
        EXPECT_NEAR(ship->pfs.position.y, c.y, 1e-3) << c.time;
        EXPECT_NEAR(ship->pfs.position.x, 0.0, 1e-9) << c.time;
        EXPECT_NEAR(ship->pfs.speed, c.speed, 1e-6) << c.time;
        EXPECT_NEAR(AiFixtureAngleGap(ship->pfs.angles.heading, TC_HALF_PI), 0.0, 1e-9) << c.time;
    }
}

TEST_F(TacticalAigen, ABufferPlanIsEvaluatedBeforeItIsRecorded)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 100.0, TACTIC_DRIFT, -1);
    // One second in ticks, so the plan starts at 1.0 and the times asked of the buffer below are
    // absolute, not counted from the start of the path.
    GTcTick = 65536;
    AiutilPathReset(ship);
    TcVector_t centre = {0.0, 50.0, 0.0};
    AiutilPathAddArc(ship, 50.0, &centre, TC_HALF_PI, 100.0);
    AiutilBuildPath(ship, 0);
    TcOrientedPfs_t out;
    std::memset(&out, 0, sizeof(out));
    // The return value is the path parameter, 0 at the first way-point.
    EXPECT_DOUBLE_EQ(AigenBufferStateAt(ship, 1.0, &out), 0.0);
    EXPECT_NEAR(out.pfs.position.x, 0.0, 1e-9);
    double end = ship->pathEndTime;
    // A quarter circle of radius 50 is 25 pi long, about 78.5, and takes 0.785 s at speed 100. The
    // tolerance is wide because the time comes from the length of the fitted curve, which differs
    // slightly from the true arc.
    EXPECT_NEAR(end, 1.0 + 25.0 * TC_PI / 100.0, 1e-2);
    AigenBufferStateAt(ship, end + 1.0, &out);
    EXPECT_NEAR(out.pfs.position.x, 50.0, 1e-6);
    EXPECT_NEAR(out.pfs.position.y, 50.0, 1e-6);
    EXPECT_NEAR(AiFixtureAngleGap(out.pfs.angles.heading, TC_HALF_PI), 0.0, 1e-9);
    // Halfway in time the state lies near the middle of the quarter circle.
    AigenBufferStateAt(ship, 1.0 + (end - 1.0) / 2.0, &out);
    EXPECT_NEAR(VectorDistance(&out.pfs.position, &centre), 50.0, 1.0);  // a cubic, not a circle
    EXPECT_NEAR(out.pfs.angles.heading, TC_PI / 4.0, 0.02);
    // The entity itself has not moved: nothing was recorded.
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 0);
    // Evaluating the buffer writes to the caller's state and leaves the entity alone, so a planner
    // can look ahead along a plan before committing to it.
    EXPECT_DOUBLE_EQ(ship->pfs.position.x, 0.0);
}

TEST_F(TacticalAigen, APivotTurnsHalfwayInHalfTheTime)
{
    TcEntity_t *ship = AddShip(0, 0, {30, 40, 5}, 0.0, 0.0, TACTIC_DRIFT, -1);
    // The turn rate is top speed over radius, here 10 / 10, so the quarter turn takes pi / 2
    // seconds.
    ship->maxSpeed = 10.0;  // 1 rad/s
    StartTurn();
    TcVector_t point = {30, 140, 5};
    // The negative minimum leaves the duration to the turn rate alone.
    double seconds = AiutilPivotTowards(ship, &point, -1.0);
    ASSERT_NEAR(seconds, TC_HALF_PI, 1e-12);
    struct {
        double time, heading;
        int32_t finished;
    } cases[] = {{0.0, 0.0, 0}, {TC_HALF_PI / 2.0, TC_PI / 4.0, 0}, {TC_HALF_PI, TC_HALF_PI, 1}, {4.0, TC_HALF_PI, 1}};
    for (const auto &c : cases) {
        AigenMoveEntityTo(ship, c.time);
        EXPECT_EQ(ship->pathKind, TC_PATH_PIVOT);
        EXPECT_NEAR(AiFixtureAngleGap(ship->pfs.angles.heading, c.heading), 0.0, 1e-9) << c.time;
        EXPECT_NEAR(ship->headingTrig.sine, std::sin(c.heading), 1e-9) << c.time;
        EXPECT_DOUBLE_EQ(ship->pfs.speed, 0.0);
        EXPECT_DOUBLE_EQ(ship->pfs.position.x, 30.0);
        EXPECT_DOUBLE_EQ(ship->pfs.position.y, 40.0);
        EXPECT_DOUBLE_EQ(ship->pfs.position.z, 5.0);
        TcOrientedPfs_t out;
        std::memset(&out, 0, sizeof(out));
        EXPECT_EQ(AigenStateAt(ship, c.time, &out), c.finished) << c.time;
    }
}

// The line evaluation takes its way-points from a list passed in, so no entity, event or path
// buffer is involved. Position follows the speeds and times of the segment's two ends, while the
// heading is that of the way-point the segment starts from.
TEST_F(TacticalAigen, ALineMovesWithConstantAcceleration)
{
    TCWayPoint_t points[3];
    std::memset(points, 0, sizeof(points));
    points[0].state.speed = 100.0;
    points[1].state.position = TcVector_t{200, 0, 0};
    points[1].state.speed = 100.0;
    points[1].arcLength = 200.0;
    points[1].time = 2.0;
    points[2].state.position = TcVector_t{200, 100, 0};
    points[2].state.angles.heading = TC_HALF_PI;
    points[2].state.speed = 0.0;
    points[2].arcLength = 100.0;
    points[2].time = 4.0;
    // The heading changes at the corner without blending: at 1.0 s, halfway along the first
    // segment, it is still 0, and at 3.0 s it is the quarter turn stored here.
    points[1].state.angles.heading = TC_HALF_PI;
    AigenWayPointList_t list = {3, points};
    struct {
        double time, x, y, heading;
        int32_t beyond;
    } cases[] = {
        {0.5, 50.0, 0.0, 0.0, 0},
        {1.0, 100.0, 0.0, 0.0, 0},
        {3.0, 200.0, 75.0, TC_HALF_PI, 0},  // braking from 100 to 0 over 2 s: 1 s covers 75
        {4.0, 200.0, 100.0, TC_HALF_PI, 0},
        {4.5, 200.0, 100.0 + 0.0, TC_HALF_PI, 1},
    };
    for (const auto &c : cases) {
        TcOrientedPfs_t out;
        std::memset(&out, 0, sizeof(out));
        // A speed that no way-point has, so that a write to it would show.
        out.pfs.speed = -7.0;
        int32_t beyond = AigenLineStateAt(c.time, &out, &list);
        EXPECT_EQ(beyond, c.beyond) << c.time;
        EXPECT_NEAR(out.pfs.position.x, c.x, 1e-9) << c.time;
        // Past the last way-point the return value, x and heading are compared, but y is not.
        if (!c.beyond) {
            EXPECT_NEAR(out.pfs.position.y, c.y, 1e-9) << c.time;
        }
        EXPECT_DOUBLE_EQ(out.pfs.angles.heading, c.heading) << c.time;
        EXPECT_DOUBLE_EQ(out.pfs.speed, -7.0) << c.time;  // untouched
    }
}

TEST_F(TacticalAigen, ARecordedSplineThatCannotBeFlownHoldsItsStart)
{
    // As a damaged turn file may hold: a segment from rest to rest, and a
    // spline without control points.
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    TcEntity_t *other = AddShip(1, 1, {0, 70, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    AiutilPathReset(ship);
    AiutilPathAddStraight(ship, 300.0, 150.0);
    AiutilBuildPath(ship, 0);
    // The buffer is altered between building and recording, so the damage goes into the event.
    // With a speed of 0 at both ends and a positive length no finite time covers the segment, and
    // the ship has to stay at its start instead of getting an undefined position.
    spline.wayPoints[1].state.speed = 0.0;
    for (int p = 0; p < TC_ARC_PIECES; p++)
        spline.arcLengths[0][p] = 1000.0;
    AigenRecordPath(ship);
    AiutilPathReset(other);
    AiutilPathAddStraight(other, 300.0, 150.0);
    // The second plan fails in another way: the way-points are there, but the curve has no control
    // points to evaluate. The ship at y = 70 shows that it keeps its own start and not the origin.
    spline.numControlPoints = 0;
    AigenRecordPath(other);
    AigenMoveEntityTo(ship, 3.0);
    AigenMoveEntityTo(other, 3.0);
    EXPECT_EQ(ship->pathKind, TC_PATH_SPLINE);
    EXPECT_NEAR(ship->pfs.position.x, 0.0, 1e-9);
    EXPECT_EQ(other->pathKind, TC_PATH_SPLINE);
    EXPECT_DOUBLE_EQ(other->pfs.position.y, 70.0);
}

TEST_F(TacticalAigen, SetStateReducesTheAnglesWithTheirSines)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    TCPfs_t state = {};
    state.position = TcVector_t{1, 2, 3};
    // Heading and pitch lie outside 0 .. 2pi on purpose: -pi/2 becomes 3pi/2 and 5pi becomes pi.
    // The roll of 0.25 is already in range. The stored sines and cosines have to match the reduced
    // angles, because they are kept beside them as separate values.
    state.angles = TcAngles_t{-TC_HALF_PI, 5.0 * TC_PI, 0.25};
    state.speed = 12.0;
    state.cloaked = 1;
    AigenSetState(&state, ship);
    EXPECT_NEAR(ship->pfs.angles.heading, 1.5 * TC_PI, 1e-12);
    EXPECT_NEAR(ship->pfs.angles.pitch, TC_PI, 1e-12);
    EXPECT_NEAR(ship->headingTrig.sine, -1.0, 1e-12);
    EXPECT_NEAR(ship->pitchTrig.cosine, -1.0, 1e-12);
    EXPECT_NEAR(ship->rollTrig.sine, std::sin(0.25), 1e-12);
    EXPECT_DOUBLE_EQ(ship->pfs.speed, 12.0);
    EXPECT_EQ(ship->pfs.cloaked, 1);
}

// A move starts again from the turn-start state and applies the entity's own events up to the time
// asked for, which is why it can also go back in time.
TEST_F(TacticalAigen, MovingAnEntityAppliesOnlyItsEventsUpToTheTime)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    TcEntity_t *other = AddShip(1, 1, {500, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    // The event carries a whole state, so it starts as a copy of the ship's own and differs in the
    // position alone.
    TCPfs_t moved = ship->pfs;
    moved.position = TcVector_t{0, 0, 77};
    TcEventArgs_t args = {0, 0, 0, &moved};
    TcEventRecordAt(2 * 65536, TC_EVENT_PFS, &args);
    TCPfs_t elsewhere = other->pfs;
    elsewhere.position.z = -5;
    TcEventArgs_t otherArgs = {1, 0, 0, &elsewhere};
    TcEventRecordAt(65536, TC_EVENT_PFS, &otherArgs);
    AigenMoveEntityTo(ship, 1.0);
    EXPECT_DOUBLE_EQ(ship->pfs.position.z, 0.0);
    // An event exactly at the time asked for is applied. The other ship's event at 1 s has also
    // passed by now, yet that ship stays at z = 0 because it is not the one being moved.
    AigenMoveEntityTo(ship, 2.0);
    EXPECT_DOUBLE_EQ(ship->pfs.position.z, 77.0);
    EXPECT_EQ(ship->eventTick, 2 * 65536);
    EXPECT_DOUBLE_EQ(other->pfs.position.z, 0.0);
    // Going back before the event undoes it.
    AigenMoveEntityTo(ship, 1.5);
    EXPECT_DOUBLE_EQ(ship->pfs.position.z, 0.0);
}

TEST_F(TacticalAigen, TheReplayPlacesEveryActiveEntityOnItsPath)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 100.0, TACTIC_DRIFT, -1);
    TcEntity_t *other = AddShip(1, 1, {0, 100, 0}, AiFixtureHeading(180), 50.0, TACTIC_DRIFT, -1);
    StartTurn();
    AiutilPathReset(ship);
    AiutilPathAddStraight(ship, 600.0, 100.0);
    Record(ship);
    // This overwrites the buffer that held the first ship's plan. The first ship is still found on
    // its own path below, so a recorded path must not depend on what the buffer holds later.
    AiutilPathReset(other);
    AiutilPathAddStraight(other, 300.0, 50.0);
    Record(other);
    // Both paths last 6 s, 600 at 100 and 300 at 50, so they run out together at this event, after
    // both times played below.
    TcEventRecordAt(6 * 65536, TC_EVENT_END_OF_TURN, nullptr);
    ASSERT_EQ(TcEventListPlayTo(2.0, nullptr, nullptr), 1);
    EXPECT_NEAR(ship->pfs.position.x, 200.0, 1e-4);
    EXPECT_NEAR(other->pfs.position.x, -100.0, 1e-4);
    EXPECT_EQ(ship->eventTick, 2 * 65536);
    EXPECT_NEAR(other->headingTrig.cosine, -1.0, 1e-9);
    // Playing to an earlier time than before has to give the same places as playing there
    // directly: half a second at 100 and at 50 is 50 and 25.
    ASSERT_EQ(TcEventListPlayTo(0.5, nullptr, nullptr), 1);
    EXPECT_NEAR(ship->pfs.position.x, 50.0, 1e-4);
    EXPECT_NEAR(other->pfs.position.x, -25.0, 1e-4);
}

// The draws of the combat generator from a seed, scaled as an initiative.
int32_t ExpectedInitiative(int32_t level, int32_t draw)
{
    // A draw from 0 to 2^31 - 1 becomes 0 to 7, so neighbouring levels do not overlap. A draw of
    // 2^30 times 16 is 2^34, which shifted down by 32 bits gives 4, and level 3 then yields 28.
    // The product needs 64 bits.
    return 8 * level + (int32_t)(((int64_t)draw * 16) >> 32);
}

TEST_F(TacticalAigen, InitiativeTakesTwoCombatDrawsOrOneWithTheStoredValue)
{
    const int32_t seeds[] = {1, 12345, 2147483000};
    for (int32_t seed : seeds) {
        // The two draws are read first, then the generator is seeded alike again, so
        // AigenShipInitiative meets the same numbers. The order matters: the second initiative
        // takes the first draw and the planning initiative the next one.
        RandomSeedCombat(seed, 1);
        int32_t first = RandomCombatInt("test", 1);
        int32_t second = RandomCombatInt("test", 2);
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
        ship->ship.shipData.experienceLevel = 3;
        RandomSeedCombat(seed, 1);
        AigenShipInitiative(ship);
        EXPECT_EQ(ship->initiative[TC_INITIATIVE_SECOND], ExpectedInitiative(3, first));
        EXPECT_EQ(ship->initiative[TC_INITIATIVE_PLANNING], ExpectedInitiative(3, second));
        EXPECT_GE(ship->initiative[TC_INITIATIVE_PLANNING], 24);
        EXPECT_LE(ship->initiative[TC_INITIATIVE_PLANNING], 31);
        ship->initiative[TC_INITIATIVE_STORED] = 99;
        // With the stored value in use no draw is spent on the second initiative, so the planning
        // initiative moves up to the first draw.
        ship->initiative[TC_INITIATIVE_FLAGS] = TC_INITIATIVE_USE_STORED;
        RandomSeedCombat(seed, 1);
        AigenShipInitiative(ship);
        EXPECT_EQ(ship->initiative[TC_INITIATIVE_SECOND], 99);
        EXPECT_EQ(ship->initiative[TC_INITIATIVE_PLANNING], ExpectedInitiative(3, first));
        // Empties the group, since the next seed adds entity 0 to it again.
        groups[0] = TcGroup_t{};
        groups[0].leader = -1;
        groups[0].firstEntity = -1;
    }
}

TEST_F(TacticalAigen, AGroupTakesItsLeadersInitiativeAdjustedByRace)
{
    struct {
        int16_t race;
        const char *rule;
    } cases[] = {{0, "leader"}, {1, "battle"}, {2, "smallest"}, {3, "largest"}, {4, "leader"}};
    for (const auto &c : cases) {
        SetUp();
        for (int32_t i = 0; i < 4; i++) {
            TcEntity_t *ship = AddShip(i, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
            ship->ship.shipData.owner = c.race;
            // Levels 0 to 3 give the separate ranges 0-7, 8-15, 16-23 and 24-31. The smallest
            // value is therefore ship 0's, the largest ship 3's, and the leader, ship 1, has
            // neither, so the rules cannot give the same result by chance.
            ship->ship.shipData.experienceLevel = i;
        }
        // A race-1 ship of another group with the best initiative there is.
        TcEntity_t *far = AddShip(5, 1, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
        far->ship.shipData.owner = 1;
        far->initiative[TC_INITIATIVE_PLANNING] = 500;
        groups[0].leader = 1;
        RandomSeedCombat(777, 1);
        AigenGroupInitiative(0);
        int32_t low = 1000, high = -1;
        for (int32_t i = 0; i < 4; i++) {
            int32_t v = entities[i].initiative[TC_INITIATIVE_PLANNING];
            EXPECT_GE(v, 8 * i) << c.rule;
            EXPECT_LE(v, 8 * i + 7) << c.rule;
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        // The race rules touch the planning initiative alone; the second one is the leader's for
        // each race tried.
        EXPECT_EQ(groups[0].leaderInitiative[TC_INITIATIVE_SECOND], entities[1].initiative[TC_INITIATIVE_SECOND]);
        int32_t expected = entities[1].initiative[TC_INITIATIVE_PLANNING];
        if (c.race == 1)
            expected = 500;
        if (c.race == 2)
            expected = low;
        if (c.race == 3)
            expected = high;
        EXPECT_EQ(groups[0].leaderInitiative[TC_INITIATIVE_PLANNING], expected) << c.rule;
        EXPECT_EQ(far->initiative[TC_INITIATIVE_PLANNING], 500) << c.rule;  // drew nothing
    }
}

// The order puts a base under the initiative, 100 for a retreat and 300 for a close assault. At
// level 2 the draws give 16 to 23, so the keys are at most 123 and at least 316, and no draw can
// swap the two.
TEST_F(TacticalAigen, RetreatIsPlannedBeforeAssaultWhateverTheDraws)
{
    for (int32_t seed = 1; seed <= 40; seed++) {
        SetUp();
        TcEntity_t *assault = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
        TcEntity_t *retreat = AddShip(1, 1, {0, 0, 0}, 0.0, 0.0, TACTIC_RETREAT, -1);
        assault->ship.shipData.experienceLevel = 2;
        retreat->ship.shipData.experienceLevel = 2;
        RandomSeedCombat(seed, 1);
        AigenGroupInitiative(0);
        AigenGroupInitiative(1);
        int32_t list[AI_FIXTURE_ENTITIES];
        ASSERT_EQ(AigenPlanningOrder(list), 2);
        EXPECT_EQ(list[0], 1) << seed;
        EXPECT_EQ(list[1], 0) << seed;
    }
}

// The list grows by insertion in index order. Entities 0 to 3 give 3, 0, 1, 2; monster 4 goes to
// the front; ship 5 with key 310 passes the equal key of ship 0 and the monster's 300 but stops
// before 505, which leaves 4, 3, 0, 1, 5, 2.
TEST_F(TacticalAigen, ThePlanningOrderSortsByKeyAndPlacesTheMonsters)
{
    struct {
        int32_t type, order, initiative, race;
    } kinds[] = {
        {TC_ENTITY_SHIP, TACTIC_CLOSE_ASSAULT, 10, 0},  // key 310
        {TC_ENTITY_MONSTER, TACTIC_CLOSE_ASSAULT, 0, 43},  // appended; later ships compare with key 300
        {TC_ENTITY_SHIP, TACTIC_EVADE, 5, 0},           // key 505
        {TC_ENTITY_SHIP, TACTIC_RETREAT, 20, 0},        // key 120
        {TC_ENTITY_MONSTER, TACTIC_CLOSE_ASSAULT, 0, 40},  // first
        {TC_ENTITY_SHIP, TACTIC_CLOSE_ORBIT, 110, 0},   // key 310: after the equal key and the monster
        {TC_ENTITY_MONSTER, TACTIC_CLOSE_ASSAULT, 0, 30},  // not planned
        {TC_ENTITY_STARBASE, 0, 0, 0},                  // not planned
        {TC_ENTITY_SHIP, TACTIC_CLOSE_ASSAULT, 0, 0},   // inactive
    };
    int32_t index = 0;
    for (const auto &k : kinds) {
        TcEntity_t *e;
        if (k.type == TC_ENTITY_SHIP)
            e = AddShip(index, index % 3, {0, 0, 0}, 0.0, 0.0, k.order, -1);
        else if (k.type == TC_ENTITY_MONSTER)
            e = AddMonster(index, k.race, {0, 0, 0}, 0.0, k.order, -1);
        else
            e = AddStarbase(index, 0, {0, 0, 0});
        e->initiative[TC_INITIATIVE_PLANNING] = k.initiative;
        index++;
    }
    // Without the active flag this ship is left out, although its key of 300 would place it in the
    // list.
    entities[8].flags = 0;
    int32_t list[AI_FIXTURE_ENTITIES];
    const int32_t expected[] = {4, 3, 0, 1, 5, 2};
    ASSERT_EQ(AigenPlanningOrder(list), 6);
    for (int32_t i = 0; i < 6; i++)
        EXPECT_EQ(list[i], expected[i]) << i;
}

TEST_F(TacticalAigen, OrdersWithoutAPlannerKeepTheirResetWayPoint)
{
    const int32_t orders[] = {TACTIC_DRIFT};
    for (int32_t order : orders) {
        SetUp();
        TcEntity_t *ship = AddShip(0, 0, {3, 4, 0}, 0.0, 80.0, order, -1);
        AddShip(1, 1, {300, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
        StartTurn();
        GTcTick = 1000;
        RandomSeedCombat(5, 1);
        AigenPlanTurn(GTcTurnLength);
        EXPECT_EQ(GEventIndex, 0u) << order;
        EXPECT_EQ(spline.numWayPoints, 1u) << order;
        EXPECT_DOUBLE_EQ(spline.wayPoints[0].time, 1000 / 65536.0) << order;
        // An entity counts as planned even when its order recorded nothing. Comparing the whole
        // word also catches any other flag that the driver might leave set.
        EXPECT_EQ(ship->flags, TC_FLAG_ACTIVE | TC_FLAG_PATH_RESET | TC_FLAG_PATH_PLANNED) << order;
    }
}

TEST_F(TacticalAigen, AnAssaultOrderIsPlannedAndRecorded)
{
    TcEntity_t *ship = AddShip(0, 0, {1000, 0, 0}, AiFixtureHeading(180), 0.0, TACTIC_STANDOFF_ASSAULT, 1);
    TcEntity_t *target = AddShip(1, 1, {-1000, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    RandomSeedCombat(5, 1);
    AigenPlanTurn(GTcTurnLength);
    EXPECT_GE(CountEvents(TC_EVENT_SPLINE), 1);
    EXPECT_TRUE(ship->flags & TC_FLAG_PATH_PLANNED);
    EXPECT_TRUE(target->flags & TC_FLAG_PATH_PLANNED);
    AigenMoveEntityTo(ship, GTcTurnEnd);
    // The check asks for an approach of more than 100 and not for a particular path, so it holds
    // whatever details the planner chooses.
    EXPECT_LT((double)ship->pfs.position.x, 1000.0 - 100.0);
}

}  // namespace
