// The planners' tools: the speed profile, the way-point appends with their
// capacity, the spline fit and its timing, the turn in place, the straight
// flight, and the geometric queries (blocked way, chord, final arc,
// stand-offs, evade centre).
#include <gtest/gtest.h>

#include <cmath>

#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "tests/lib/tactical/aifixture.h"

namespace {

class TacticalAiutil : public AiWorld {};

// One speed profile, used in both directions: the duration test goes from length to time, and the
// distance test goes back from that time to the length.
struct SegmentCase {
    const char *what;
    double length;
    double startSpeed;
    // The speed wanted at the end, which a short segment may not allow.
    double endSpeed;
    double seconds;
    // The speed really attained, handed back through the same argument that carried the wanted
    // one.
    double reached;
};

// Top speed 150: the acceleration is 50 per second.
const SegmentCase kSegments[] = {
    {"from rest toward 150 over 100 never reaches top speed", 100.0, 0.0, 150.0, 2.0, 100.0},
    {"braking 150 to 0 over 300 cruises 75 first", 300.0, 150.0, 0.0, 3.5, 0.0},
    {"braking 150 to 0 over exactly its 225", 225.0, 150.0, 0.0, 3.0, 0.0},
    {"from rest to 150 over 525 cruises the last 300", 525.0, 0.0, 150.0, 5.0, 150.0},
    {"constant speed", 300.0, 100.0, 100.0, 3.0, 100.0},
    {"too short to stop", 100.0, 150.0, 0.0, (std::sqrt(12500.0) - 150.0) / -50.0, std::sqrt(12500.0)},
    {"speeding up from 50 to 150 over 200 reaches it exactly", 200.0, 50.0, 150.0, 2.0, 150.0},
};

// The distance needed for a change of speed is the difference of the squares over 100. Braking
// from 150 to 0 needs 225 and 3 s, so over 300 the ship first cruises 75 in 0.5 s. Over 100 it
// cannot stop: 22500 - 10000 leaves a speed of sqrt(12500), about 111.8, after 0.76 s.
TEST_F(TacticalAiutil, SegmentDurationFollowsTheSpeedProfile)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    for (const SegmentCase &c : kSegments) {
        // A fresh copy for each case, because the call overwrites the wanted speed with the
        // attained one.
        double end = c.endSpeed;
        EXPECT_NEAR(AiutilSegmentDuration(ship, c.length, c.startSpeed, &end), c.seconds, 1e-9) << c.what;
        EXPECT_NEAR(end, c.reached, 1e-9) << c.what;
    }
}

TEST_F(TacticalAiutil, SegmentDistanceCoversWhatTheDurationTakes)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    for (const SegmentCase &c : kSegments) {
        double end = c.endSpeed;
        double seconds = AiutilSegmentDuration(ship, c.length, c.startSpeed, &end);
        // The distance is asked with the speed that the duration call attained, so the two
        // functions must be inverses of each other and leave that speed unchanged.
        double reached = end;
        EXPECT_NEAR(AiutilSegmentDistance(ship, seconds, c.startSpeed, &reached), c.length, 1e-9) << c.what;
        EXPECT_NEAR(reached, c.reached, 1e-9) << c.what;
    }
}

// Here the time is the limit. Speeding up comes first and cruising after it, while braking is put
// off to the end: 4 s from 150 to 0 are 1 s of cruise, 150, and 3 s of braking, 225, together 375.
TEST_F(TacticalAiutil, SegmentDistanceStopsTheChangeWhereTheTimeEnds)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    struct {
        double time, start, end, distance, reached;
    } cases[] = {
        {3.0, 0.0, 150.0, 225.0, 150.0},  // full speed from standstill: 1.5 x top speed
        {1.0, 0.0, 150.0, 25.0, 50.0},
        {1.0, 150.0, 0.0, 125.0, 100.0},
        {4.0, 150.0, 0.0, 375.0, 0.0},  // the stop done by 3 s, counted as cruise first
    };
    for (const auto &c : cases) {
        double reached = c.end;
        EXPECT_NEAR(AiutilSegmentDistance(ship, c.time, c.start, &reached), c.distance, 1e-9);
        EXPECT_NEAR(reached, c.reached, 1e-9);
    }
}

TEST_F(TacticalAiutil, AStraightRunStartsAnEmptyBufferAndTheSeventeenthIsDropped)
{
    TcEntity_t *ship = AddShip(0, 0, {5, 6, 7}, AiFixtureHeading(90), 40.0, TACTIC_DRIFT, -1);
    GTcTick = 2 * 65536;
    // With an empty buffer and no reset, the first append has to put in the ship's own state as
    // way-point 0, at the current time of 2 s, before it adds its segment.
    spline.numWayPoints = 0;
    for (int i = 0; i < 20; i++)
        AiutilPathAddStraight(ship, 10.0, 100.0);
    ASSERT_EQ(spline.numWayPoints, (uint32_t)MAX_WAYPOINTS);
    EXPECT_DOUBLE_EQ(spline.wayPoints[0].state.position.y, 6.0);
    EXPECT_DOUBLE_EQ(spline.wayPoints[0].state.speed, 40.0);
    EXPECT_DOUBLE_EQ(spline.wayPoints[0].time, 2.0);
    EXPECT_DOUBLE_EQ(spline.wayPoints[0].arcLength, 0.0);
    const TCWayPoint_t &last = spline.wayPoints[MAX_WAYPOINTS - 1];
    EXPECT_NEAR(last.state.position.x, 5.0, 1e-9);
    // Way-point 0 takes one of the sixteen places, so fifteen runs of 10 fit and the other five
    // are dropped without changing the last way-point.
    EXPECT_NEAR(last.state.position.y, 6.0 + 150.0, 1e-9);
    EXPECT_DOUBLE_EQ(last.state.position.z, 7.0);
    EXPECT_DOUBLE_EQ(last.state.speed, 100.0);
    EXPECT_DOUBLE_EQ(last.arcLength, 10.0);
}

// An arc is cut into quarter turns from its start, and the remainder comes last: 200 degrees
// become 90, 90 and 20. An exact multiple such as 270 gives three full quarters and no empty
// piece.
TEST_F(TacticalAiutil, ArcsAreSplitIntoQuarterTurns)
{
    struct {
        double degrees;
        uint32_t pieces;
        double lastDegrees;
    } cases[] = {{200.0, 3, 20.0}, {-200.0, 3, -20.0}, {90.0, 1, 90.0}, {45.0, 1, 45.0}, {270.0, 3, 90.0}};
    for (const auto &c : cases) {
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
        AiutilPathReset(ship);
        const double radius = 20.0;
        TcVector_t centre = {0.0, radius, 0.0};
        AiutilPathAddArc(ship, radius, &centre, c.degrees * TC_PI / 180.0, 100.0);
        ASSERT_EQ(spline.numWayPoints, 1 + c.pieces) << c.degrees;
        // Starts at 1 because way-point 0 is the ship's own state, and stops before the last
        // piece, which may be shorter than a quarter.
        for (uint32_t i = 1; i < c.pieces; i++)
            EXPECT_NEAR(spline.wayPoints[i].arcLength, TC_HALF_PI * radius, 1e-9) << c.degrees;
        const TCWayPoint_t &last = spline.wayPoints[c.pieces];
        // Lengths stay positive when the turn is negative; the sign affects the direction alone.
        EXPECT_NEAR(last.arcLength, std::fabs(c.lastDegrees) * TC_PI / 180.0 * radius, 1e-9) << c.degrees;
        // Every way-point lies on the circle.
        for (uint32_t i = 1; i <= c.pieces; i++)
            EXPECT_NEAR(VectorDistance(&spline.wayPoints[i].state.position, &centre), radius, 1e-9) << c.degrees;
        // The next pass adds entity 0 again, so its group has to be empty.
        groups[0] = TcGroup_t{};
        groups[0].leader = -1;
        groups[0].firstEntity = -1;
    }
}

TEST_F(TacticalAiutil, ATwoHundredDegreeArcEndsWhereTheTurnSays)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    AiutilPathReset(ship);
    TcVector_t centre = {0.0, 20.0, 0.0};
    AiutilPathAddArc(ship, 20.0, &centre, 200.0 * TC_PI / 180.0, 100.0);
    // Turning left about (0, 20) from the origin heading +x: after 200
    // degrees the heading is 200 degrees and the position on the circle.
    const TCWayPoint_t &last = spline.wayPoints[3];
    // The end lies at (20 sin 200, 20 - 20 cos 200), about (-6.84, 38.79). The heading is compared
    // as a gap, so it may be stored a whole turn apart.
    double a = 200.0 * TC_PI / 180.0;
    EXPECT_NEAR(last.state.position.x, 20.0 * std::sin(a), 1e-9);
    EXPECT_NEAR(last.state.position.y, 20.0 - 20.0 * std::cos(a), 1e-9);
    EXPECT_NEAR(AiFixtureAngleGap(last.state.angles.heading, a), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(last.state.speed, 100.0);
}

// Pitch and heading are turned in separate arcs, and an angle that already fits adds no way-point.
// That is why the first turn gives one arc and the second two.
TEST_F(TacticalAiutil, TurnToTurnsPitchThenHeading)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    AiutilPathReset(ship);
    AiutilPathTurnTo(ship, 20.0, AiFixtureHeading(-90), 0.0, 80.0);
    ASSERT_EQ(spline.numWayPoints, 2u);
    EXPECT_NEAR(AiFixtureAngleGap(spline.wayPoints[1].state.angles.heading, AiFixtureHeading(-90)), 0.0, 1e-9);
    EXPECT_NEAR(spline.wayPoints[1].state.position.x, 20.0, 1e-9);
    // A right turn of radius 20 about (0, -20) ends at (20, -20).
    EXPECT_NEAR(spline.wayPoints[1].state.position.y, -20.0, 1e-9);
    AiutilPathReset(ship);
    AiutilPathTurnTo(ship, 20.0, AiFixtureHeading(90), TC_PI / 4.0, 80.0);
    ASSERT_EQ(spline.numWayPoints, 3u);
    EXPECT_NEAR(spline.wayPoints[1].state.angles.pitch, TC_PI / 4.0, 1e-9);
    // The pitch arc leaves the heading as it was; the second arc then turns it.
    EXPECT_NEAR(spline.wayPoints[1].state.angles.heading, 0.0, 1e-9);
    EXPECT_NEAR(AiFixtureAngleGap(spline.wayPoints[2].state.angles.heading, AiFixtureHeading(90)), 0.0, 1e-9);
    // Already there: nothing is appended.
    AiutilPathReset(ship);
    AiutilPathTurnTo(ship, 20.0, 0.0, 0.0, 80.0);
    EXPECT_EQ(spline.numWayPoints, 1u);
}

// The build gives each way-point an absolute time, while arcLength belongs to the single segment
// that ends there. Starting at 1.0, the first 300 take 2 s at 150; the second take 0.5 s of cruise
// and 3 s of braking, which ends the path at 6.5.
TEST_F(TacticalAiutil, AStraightPathIsFittedAndTimed)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_DRIFT, -1);
    GTcTick = 65536;
    AiutilPathReset(ship);
    AiutilPathAddStraight(ship, 300.0, 150.0);
    AiutilPathAddStraight(ship, 300.0, 0.0);
    AiutilBuildPath(ship, 0);
    EXPECT_EQ(ship->pathKind, TC_PATH_SPLINE);
    EXPECT_DOUBLE_EQ(ship->pathStartTime, 1.0);
    EXPECT_EQ(spline.numControlPoints, 3u);
    EXPECT_NEAR(spline.wayPoints[1].arcLength, 300.0, 1e-6);
    EXPECT_NEAR(spline.totalLength, 600.0, 1e-6);
    EXPECT_NEAR(spline.wayPoints[1].time, 1.0 + 2.0, 1e-6);
    EXPECT_NEAR(spline.wayPoints[2].time, 3.0 + 3.5, 1e-6);
    EXPECT_NEAR(ship->pathEndTime, 6.5, 1e-6);
    // The planned length serves as the tangent's length, and a straight run whose fit already
    // agrees with the plan needs no scaling.
    EXPECT_DOUBLE_EQ(spline.wayPoints[2].tangentLength, 300.0);
}

TEST_F(TacticalAiutil, APlanThatCannotBeFittedKeepsTheFourthFit)
{
    // A segment planned far shorter than its ends lie apart stays outside
    // 0.9 .. 1.1 however its tangents are scaled; the fourth fit stands and
    // its length becomes the segment's.
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_DRIFT, -1);
    AiutilPathReset(ship);
    AiutilPathAddStraight(ship, 500.0, 150.0);
    // The ends stay 500 apart while the plan now claims 50, so the fit is about ten times too long
    // and no shortening of the tangents can bring the two together.
    spline.wayPoints[1].arcLength = 50.0;
    AiutilBuildPath(ship, 0);
    double fitted = 0.0;
    // The length of a fitted segment is kept in pieces, and their sum is the segment's length.
    for (int p = 0; p < TC_ARC_PIECES; p++)
        fitted += spline.arcLengths[0][p];
    EXPECT_GT(fitted, 450.0);
    // The way-point has to take the fitted length in place of the planned 50, since a segment
    // timed over 50 would not match the curve that is flown.
    EXPECT_DOUBLE_EQ(spline.wayPoints[1].arcLength, fitted);
    // The tangents were shortened in the attempts, so they end below the planned 50.
    EXPECT_LT((double)spline.wayPoints[1].tangentLength, 50.0);
}

// The turn rate is top speed over radius, limited to pi per second. A quarter turn at 150 / 10 =
// 15 is held to pi and takes 0.5 s, at 10 / 10 = 1 it takes about 1.57 s, and a minimum duration
// longer than the turn replaces it.
TEST_F(TacticalAiutil, APivotTurnsAtTopSpeedOverRadiusAtMostPi)
{
    struct {
        double maxSpeed, radius, minimum, seconds;
    } cases[] = {
        {150.0, 10.0, -1.0, 0.5},   // 15 rad/s becomes pi: a quarter turn in 0.5 s
        {10.0, 10.0, -1.0, TC_HALF_PI},  // 1 rad/s
        {150.0, 10.0, 2.0, 2.0},    // the minimum duration
    };
    for (const auto &c : cases) {
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
        ship->maxSpeed = c.maxSpeed;
        ship->radius = c.radius;
        // Clears the event list too, so that the count of one pivot holds in each pass.
        StartTurn();
        GTcTick = 65536;
        TcVector_t point = {0.0, 100.0, 0.0};
        EXPECT_NEAR(AiutilPivotTowards(ship, &point, c.minimum), c.seconds, 1e-12);
        EXPECT_EQ(spline.numWayPoints, 2u);
        EXPECT_NEAR(spline.wayPoints[1].state.angles.heading, TC_HALF_PI, 1e-12);
        EXPECT_DOUBLE_EQ(spline.wayPoints[1].state.speed, 0.0);
        EXPECT_NEAR(ship->pathEndTime, 1.0 + c.seconds, 1e-12);
        // The second way-point and the entity carry the same end time, counted from the current
        // tick at 1 s.
        EXPECT_DOUBLE_EQ(spline.wayPoints[1].time, ship->pathEndTime);
        uint32_t tick = 0;
        EXPECT_EQ(CountEvents(TC_EVENT_PIVOT, &tick), 1);
        EXPECT_EQ(tick, 65536u);
        EXPECT_EQ(ship->eventTick, -1);
        groups[0] = TcGroup_t{};
        groups[0].leader = -1;
        groups[0].firstEntity = -1;
    }
}

TEST_F(TacticalAiutil, APivotTowardWhatIsAheadDoesNothing)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    TcVector_t ahead = {100.0, 0.0, 0.0};
    // The minimum duration of 3 s applies to a real turn; with no angle to turn the result is 0
    // and no event is recorded.
    EXPECT_DOUBLE_EQ(AiutilPivotTowards(ship, &ahead, 3.0), 0.0);
    EXPECT_EQ(CountEvents(TC_EVENT_PIVOT), 0);
}

// The run lasts from 1 s to 6 s, so at a speed of 100 it is 500 long. The tick is moved forward
// for the recording and put back afterwards, so whoever plans next still starts from 0.
TEST_F(TacticalAiutil, FlyingStraightStartsAfterOneSecond)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 100.0, TACTIC_DRIFT, -1);
    StartTurn();
    AiutilFlyStraight(ship, 0.0);
    EXPECT_EQ(GTcTick, 0u);
    uint32_t tick = 0;
    ASSERT_EQ(CountEvents(TC_EVENT_SPLINE, &tick), 1);
    EXPECT_EQ(tick, 65536u);
    ASSERT_EQ(spline.numWayPoints, 2u);
    EXPECT_NEAR(spline.wayPoints[1].arcLength, 500.0, 1e-6);
    EXPECT_NEAR(ship->pathEndTime, 6.0, 1e-6);
    EXPECT_TRUE(ship->flags & TC_FLAG_PATH_PLANNED);
    AigenMoveEntityTo(ship, 3.5);
    // At 3.5 s the ship has been on its path for 2.5 s, which is 250.
    EXPECT_NEAR(ship->pfs.position.x, 250.0, 1e-4);
    // A body at rest records nothing and stays.
    TcEntity_t *still = AddShip(1, 1, {0, 50, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    AiutilPathReset(still);
    AiutilFlyStraight(still, 0.0);
    // Still one event, the first ship's. The buffer likewise holds just the way-point from the
    // reset.
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    EXPECT_EQ(spline.numWayPoints, 1u);
}

// What blocks depends on kind, side and order as well as place. A ship of the own side does not
// block but a starbase of that side does, and an enemy flying the same way is let through unless
// its order is one such as evading cloaked or hailing. The body at (20, 20) is about 28 away,
// nearer than the 45 that is out of reach, so it is the angle that excludes it. A body at distance
// 0 has no direction and counts as blocking.
TEST_F(TacticalAiutil, TheWayAheadIsBlockedByBodiesInTheCone)
{
    struct {
        const char *what;
        int32_t type;       // of the other body
        int32_t sameSide;
        TcVector_t position;
        double heading;     // degrees
        int32_t order;
        int32_t blocked;
    } cases[] = {
        {"an enemy ship ahead flying at us", TC_ENTITY_SHIP, 0, {25, 0, 0}, 180, TACTIC_CLOSE_ASSAULT, 1},
        {"an enemy ship ahead flying our way", TC_ENTITY_SHIP, 0, {25, 0, 0}, 0, TACTIC_CLOSE_ASSAULT, 0},
        {"an enemy ship ahead evading cloaked", TC_ENTITY_SHIP, 0, {25, 0, 0}, 0, TACTIC_EVADE_CLOAKED, 1},
        {"an enemy ship ahead on no order", TC_ENTITY_SHIP, 0, {25, 0, 0}, 0, TACTIC_HAIL, 1},
        {"a ship of our side ahead", TC_ENTITY_SHIP, 1, {25, 0, 0}, 180, TACTIC_CLOSE_ASSAULT, 0},
        {"a starbase of our side ahead", TC_ENTITY_STARBASE, 1, {25, 0, 0}, 0, 0, 1},
        {"a monster ahead", TC_ENTITY_MONSTER, 0, {25, 0, 0}, 0, TACTIC_CLOSE_ASSAULT, 1},
        {"a missile ahead", TC_ENTITY_MISSILE, 0, {25, 0, 0}, 0, 0, 0},
        {"an enemy ship behind", TC_ENTITY_SHIP, 0, {-25, 0, 0}, 180, TACTIC_CLOSE_ASSAULT, 0},
        {"an enemy ship out of reach", TC_ENTITY_SHIP, 0, {45, 0, 0}, 180, TACTIC_CLOSE_ASSAULT, 0},
        {"an enemy ship beside the cone", TC_ENTITY_SHIP, 0, {20, 20, 0}, 180, TACTIC_CLOSE_ASSAULT, 0},
        {"an enemy ship on top of us", TC_ENTITY_SHIP, 0, {0, 0, 0}, 0, TACTIC_CLOSE_ASSAULT, 1},
    };
    for (const auto &c : cases) {
        // Builds the battle anew, so the body of the previous case cannot block this one.
        SetUp();
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_CLOSE_ASSAULT, -1);
        // For a ship this number is used as the group, for a starbase as the side. Monsters and
        // missiles do not use it.
        int32_t side = c.sameSide ? 0 : 1;
        TcEntity_t *other;
        switch (c.type) {
        case TC_ENTITY_SHIP:
            other = AddShip(1, side, c.position, AiFixtureHeading(c.heading), 0.0, c.order, -1);
            break;
        case TC_ENTITY_STARBASE:
            other = AddStarbase(1, side, c.position);
            break;
        case TC_ENTITY_MONSTER:
            other = AddMonster(1, 40, c.position, 0.0, c.order, -1);
            break;
        default:
            other = &entities[1];
            other->pfs.position = c.position;
            other->flags = TC_FLAG_ACTIVE;
            break;
        }
        (void)other;
        EXPECT_EQ(AiutilPathBlocked(ship), c.blocked) << c.what;
    }
}

// The circle passes through the point, and its centre lies one radius from it, across the heading
// line. For (5, 5) and radius 10 the centre is (5, -5), 5 off the line, so the half chord is
// sqrt(75) and the far crossing lies at 5 + 8.66 = 13.66. For (50, 10) the centre is on the line
// at 50, and the chord begins at 40, ahead of the start, which gives 0.
TEST_F(TacticalAiutil, TheChordDistanceReachesTheFarCrossing)
{
    // A state of zeros stands at the origin and heads along +x.
    TCPfs_t state = {};
    struct {
        TcVector_t point;
        double radius, distance;
    } cases[] = {
        {{5, 5, 0}, 10.0, 5.0 + std::sqrt(75.0)},
        {{0, 15, 0}, 10.0, std::sqrt(75.0)},  // centre (0, 5): crossings at +-8.66
        {{0, 25, 0}, 10.0, 0.0},              // the circle misses the heading line
        {{50, 10, 0}, 10.0, 0.0},             // the crossing lies behind the half chord
        {{0, 0, 0}, 10.0, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(AiutilChordDistance(&state, &c.point, c.radius), c.distance, 1e-9)
            << c.point.x << "," << c.point.y;
}

// The circle touches the heading at the start, on the side where the point lies. The angle is a
// size without a sign: points at y = 20 and y = -20 both give pi, and the centre tells which way
// to turn. For (100, 10) the centre (0, 10) is 100 from the point, so the ship leaves the circle
// after asin(10 / 100), on a tangent that leads to the point.
TEST_F(TacticalAiutil, TheFinalArcTurnsTowardThePoint)
{
    TCPfs_t state = {};
    struct {
        TcVector_t point;
        double radius, angle;
        TcVector_t centre;
    } cases[] = {
        {{0, 20, 0}, 10.0, TC_PI, {0, 10, 0}},               // a half turn ends on the point
        {{100, 10, 0}, 10.0, std::asin(0.1), {0, 10, 0}},    // a tangent run follows
        {{0, -20, 0}, 10.0, TC_PI, {0, -10, 0}},
        {{100, 0, 0}, 10.0, 0.0, {7, 7, 7}},                 // straight ahead: untouched
        {{0, 30, 0}, 0.0, TC_HALF_PI, {0, 0, 0}},            // no radius: the angle to it
    };
    for (const auto &c : cases) {
        // A centre that no other case gives, to show that a point straight ahead leaves the
        // caller's value alone.
        TcVector_t centre = {7, 7, 7};
        double angle = -1.0;
        AiutilFinalArc(&state, &c.point, c.radius, &centre, &angle);
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(VectorDistance(&centre, &c.centre), 0.0, 1e-9) << c.point.x << "," << c.point.y;
    }
}

// The targets cover turns to both sides and one point behind the start, so the path has to combine
// different arcs. On success the last way-point is the target pose itself, at the speed asked for.
TEST_F(TacticalAiutil, PathToPoseReachesThePoseOrRefuses)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    struct {
        TcVector_t position;
        double heading;  // degrees
    } targets[] = {{{300, 200, 0}, 90}, {{300, -200, 0}, 0}, {{400, 300, 0}, 180}, {{-300, 100, 0}, 270}};
    for (const auto &t : targets) {
        AiutilPathReset(ship);
        TCPfs_t target = {};
        target.position = t.position;
        target.angles.heading = AiFixtureHeading(t.heading);
        ASSERT_EQ(AiutilPathToPose(ship, 100.0, 20.0, 20.0, &target), 1) << t.heading;
        const TCWayPoint_t &last = spline.wayPoints[spline.numWayPoints - 1];
        EXPECT_NEAR(VectorDistance(&last.state.position, &t.position), 0.0, 1e-6) << t.heading;
        EXPECT_NEAR(AiFixtureAngleGap(last.state.angles.heading, target.angles.heading), 0.0, 1e-6) << t.heading;
        EXPECT_DOUBLE_EQ(last.state.speed, 100.0);
    }
    // The start on the target, and circles that overlap.
    AiutilPathReset(ship);
    TCPfs_t onTop = {};
    EXPECT_EQ(AiutilPathToPose(ship, 100.0, 20.0, 20.0, &onTop), 0);
    TCPfs_t near = {};
    near.position = TcVector_t{0, 30, 0};
    near.angles.heading = AiFixtureHeading(180);
    // The turning circles of radius 20 are centred at (0, 20) for the start and (0, 10) for the
    // target. Their centres are 10 apart, less than the two radii together, so no straight run
    // fits between them.
    EXPECT_EQ(AiutilPathToPose(ship, 100.0, 20.0, 20.0, &near), 0);
    // A refusal appends nothing. Neither refused call was followed by a reset, so the one
    // way-point is from the reset before them and a caller can go on with another plan.
    EXPECT_EQ(spline.numWayPoints, 1u);
}

// A beam gives half its range, at most 200, and bank 0 is asked first even when bank 1 reaches
// further: 100 and 300 give 50. Without a beam the launch distance counts, at least 20 for a ship.
// The other body's radius is added last.
TEST_F(TacticalAiutil, StandOffsComeFromTheWeapons)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    TcEntity_t *other = AddShip(1, 1, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    // Differs from the ship's own radius of 10, so the sums show whose radius is added.
    other->radius = 15.0;
    struct {
        double bank0, bank1, launch, standoff;
    } cases[] = {
        {0.0, 0.0, 5.0, 20.0 + 15.0},      // no beams: the launch distance, raised to 20
        {700.0, 0.0, 5.0, 200.0 + 15.0},   // 350 becomes 200
        {100.0, 300.0, 5.0, 50.0 + 15.0},  // the main bank first
        {0.0, 80.0, 5.0, 40.0 + 15.0},
        {0.0, 0.0, 60.0, 60.0 + 15.0},
    };
    for (const auto &c : cases) {
        ship->ship.beamBank0.range = c.bank0;
        ship->ship.beamBank1.range = c.bank1;
        ship->ship.launcher.launchDistance = c.launch;
        EXPECT_DOUBLE_EQ(AiutilWeaponStandoff(ship, other), c.standoff);
    }
    // A monster has its own weapon records, but the rule is the same: the launch distance of 90
    // counts while it has no beam, and half the beam's range of 100 once it has one.
    TcEntity_t *monster = AddMonster(2, 40, {0, 0, 0}, 0.0, TACTIC_CLOSE_ASSAULT, -1);
    monster->monster.beam.range = 0.0;
    monster->monster.launcher.launchDistance = 90.0;
    EXPECT_DOUBLE_EQ(AiutilWeaponStandoff(monster, other), 90.0 + 15.0);
    monster->monster.beam.range = 100.0;
    EXPECT_DOUBLE_EQ(AiutilWeaponStandoff(monster, other), 50.0 + 15.0);
    EXPECT_DOUBLE_EQ(AiutilAssaultDistance(1), 70.0);
    EXPECT_DOUBLE_EQ(AiutilAssaultDistance(0), 270.0);
}

// The radius grows with the cube root of the number of ships, 40 times that root. Eight ships give
// 80; with the target's group of 19 there are 27, which gives 120.
TEST_F(TacticalAiutil, TheEvadeCentreIsTheTargetGroupOrTheBattleCentre)
{
    for (int32_t i = 0; i < 8; i++)
        AddShip(i, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_EVADE, -1);
    AddShip(8, 1, {0, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    // The count is set by hand, with one ship really in the group, because 8 + 19 = 27 has a whole
    // cube root. The centre is also given directly, not worked out from the ships.
    groups[1].numberOfShips = 19;
    groups[1].centre = TcVector_t{100, 200, 300};
    TcEntity_t *base = AddStarbase(9, 2, {-50, 0, 0});
    base->radius = 30.0;
    TcEntity_t *ship = &entities[0];
    TcVector_t point;
    double radius = -1.0;
    AiutilEvadeCentre(ship, &point, &radius);
    EXPECT_NEAR(radius, 2.0 * 20.0 * 2.0, 1e-9);  // 8 ships
    EXPECT_DOUBLE_EQ(point.x, 0.0);
    ship->ship.shipData.target = 8;
    AiutilEvadeCentre(ship, &point, &radius);
    EXPECT_NEAR(radius, 2.0 * 20.0 * 3.0, 1e-9);  // 8 + 19 ships
    EXPECT_DOUBLE_EQ(point.z, 300.0);
    ship->ship.shipData.target = 9;
    AiutilEvadeCentre(ship, &point, &radius);
    EXPECT_DOUBLE_EQ(point.x, -50.0);
    // A starbase target is handled as a single body: the point is its position and its radius of
    // 30 is added, with no count of ships.
    EXPECT_DOUBLE_EQ(radius, 20.0 + 30.0);
    // With the flags cleared the target number means a group. Read as an entity, 1 would be a ship
    // of the evader's own group; read as a group it gives the centre set above and again 27 ships.
    ship->ship.shipData.flags = 0;  // a group target
    ship->ship.shipData.target = 1;
    radius = -1.0;
    AiutilEvadeCentre(ship, &point, &radius);
    EXPECT_NEAR(radius, 120.0, 1e-9);
    EXPECT_DOUBLE_EQ(point.y, 200.0);
}

}  // namespace
