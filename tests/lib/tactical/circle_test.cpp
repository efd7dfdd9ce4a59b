// The circle: the simulated orbit's speed-up, its chunks, the orbit radius
// of each order, holding the orbit about the battle centre and climbing
// toward the tilted plane about a starbase.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lib/tactical/ai/aicircle.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/tcmath/vector.h"
#include "tests/lib/tactical/aifixture.h"

namespace {

class TacticalCircle : public AiWorld {
protected:
    // Every way-point of the recorded chunks in order, each chunk's first
    // (the previous chunk's last) taken once; the chunks' ticks to ticks.
    std::vector<TCWayPoint_t> Steps(std::vector<uint32_t> *ticks = nullptr)
    {
        std::vector<TCWayPoint_t> steps;
        for (uint32_t i = 0; i < GEventIndex; i++) {
            TcEvent_t event;
            TcEventGet(i, &event, nullptr);
            if (event.type != TC_EVENT_LINE)
                continue;
            if (ticks != nullptr)
                ticks->push_back(event.time);
            TcWayPointInfo_t info;
            TcEventGetWayPoints(event.data + 4, &info);
            for (uint32_t j = steps.empty() ? 0 : 1; j < info.numWayPoints; j++) {
                TCWayPoint_t wp;
                TcEventReadData(&wp, info.wayPoints + j * sizeof(wp), sizeof(wp));
                steps.push_back(wp);
            }
        }
        return steps;
    }
    // A six-second orbit of the ship from the turn's start, as its steps.
    std::vector<TCWayPoint_t> Orbit(TcEntity_t *ship, int32_t close)
    {
        StartTurn();
        CirclePlanPath(ship, 6.0, close);
        return Steps();
    }
};

TEST_F(TacticalCircle, AShipAtRestReachesFullSpeedAfterThirtySteps)
{
    TcEntity_t *ship = AddShip(0, 0, {400, 0, 0}, AiFixtureHeading(90), 0.0, TACTIC_FAR_ORBIT, -1);
    StartTurn();
    EXPECT_EQ(CirclePlanPath(ship, 6.0, 0), 1);
    std::vector<TCWayPoint_t> steps = Steps();
    ASSERT_GT(steps.size(), 31u);
    for (size_t k = 1; k <= 30; k++)
        EXPECT_NEAR(steps[k].state.speed, 5.0 * (double)k, 1e-9) << k;
    for (size_t k = 31; k < steps.size(); k++)
        EXPECT_DOUBLE_EQ(steps[k].state.speed, 150.0) << k;
    // Each step is a tenth of its speed long, timed at its mean speed.
    EXPECT_NEAR(steps[1].time, 0.2, 1e-12);
    EXPECT_NEAR(steps[1].arcLength, 0.5, 1e-12);
    double time = 0.0;
    for (size_t k = 1; k <= 31; k++) {
        time += 2.0 * steps[k].arcLength / (steps[k - 1].state.speed + steps[k].state.speed);
        EXPECT_NEAR(steps[k].arcLength, 0.1 * steps[k].state.speed, 1e-12) << k;
        EXPECT_NEAR(steps[k].time, time, 1e-9) << k;
    }
}

TEST_F(TacticalCircle, ASixSecondOrbitAtFullSpeedIsFourChunksOfFifteenSteps)
{
    TcEntity_t *ship = AddShip(0, 0, {300, 0, 0}, AiFixtureHeading(90), 150.0, TACTIC_FAR_ORBIT, -1);
    ship->flags |= TC_FLAG_REPOSITION;
    StartTurn();
    CirclePlanPath(ship, 6.0, 0);
    std::vector<uint32_t> ticks;
    std::vector<TCWayPoint_t> steps = Steps(&ticks);
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], 98304u);   // 1.5 s: the buffer filled
    EXPECT_EQ(ticks[1], 196608u);
    EXPECT_EQ(ticks[2], 294912u);
    EXPECT_EQ(ticks[3], 393216u);  // the end of the turn
    EXPECT_EQ(steps.size(), 61u);
    EXPECT_NEAR(steps.back().time, 6.0, 1e-9);
    EXPECT_FALSE(ship->flags & TC_FLAG_REPOSITION);
    EXPECT_EQ(ship->eventTick, -1);
    // Between the chunks the ship follows the way-point line.
    AigenMoveEntityTo(ship, 6.0);
    EXPECT_NEAR(VectorDistance(&ship->pfs.position, &steps.back().state.position), 0.0, 1e-6);
}

TEST_F(TacticalCircle, TheOrbitRadiusFollowsTheOrderAndTheWeapons)
{
    struct {
        const char *what;
        int32_t close;
        double beam;
        double torpedo;
        double radius;
        double expected;
    } cases[] = {
        {"close, beams", 1, 200.0, 400.0, 10.0, 150.0 + 10.0},
        {"close, no beams", 1, 0.0, 400.0, 10.0, 70.0 + 10.0},
        {"far, torpedoes", 0, 200.0, 400.0, 10.0, 380.0 + 10.0},
        {"far, beams only", 0, 200.0, 0.0, 10.0, 190.0 + 10.0},
        {"far, unarmed", 0, 0.0, 0.0, 20.0, 270.0 + 20.0},
    };
    for (const auto &c : cases) {
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 0.0, TACTIC_FAR_ORBIT, -1);
        ship->ship.beamBank0.range = c.beam;
        ship->ship.launcher.range = c.torpedo;
        ship->radius = c.radius;
        EXPECT_DOUBLE_EQ(CircleOrbitRadius(ship, c.close), c.expected) << c.what;
        SetUp();
    }
}

TEST_F(TacticalCircle, AnUnarmedShipOrbitsTheBattleCentreAtThreeHundred)
{
    // Order 4 without weapons at radius 20: 270 + 20, plus the centre's 10.
    // The orbit runs clockwise seen from above.
    TcEntity_t *ship = AddShip(0, 0, {300, 0, 0}, AiFixtureHeading(270), 150.0, TACTIC_FAR_ORBIT, -1);
    ship->radius = 20.0;
    std::vector<TCWayPoint_t> steps = Orbit(ship, 0);
    ASSERT_EQ(steps.size(), 61u);
    double least = 1e9, most = 0.0;
    for (const TCWayPoint_t &wp : steps) {
        double distance = VectorLength(&wp.state.position);
        least = std::fmin(least, distance);
        most = std::fmax(most, distance);
        EXPECT_NEAR(wp.state.position.z, 0.0, 1e-9);
    }
    // Each step aims at a point a little ahead on the circle, so the ship
    // flies chords just inside it.
    EXPECT_DOUBLE_EQ(most, 300.0);
    EXPECT_GT(least, 275.0);
    // 900 flown along the orbit: about three radians round.
    double turned = std::atan2(steps.back().state.position.y, steps.back().state.position.x);
    EXPECT_NEAR(AiFixtureAngleGap(turned, -900.0 / 300.0), 0.0, 0.2);
}

TEST_F(TacticalCircle, AShipAimedAtTheCentreKeepsItsHeadingUntilItMustTurn)
{
    // Far outside the orbit and flying at the centre: the aim is tangent to
    // the orbit, which the turning circle reaches at first; the heading
    // holds until the chord test fails, then the ship turns.
    TcEntity_t *ship = AddShip(0, 0, {2000, 0, 0}, AiFixtureHeading(180), 150.0, TACTIC_FAR_ORBIT, -1);
    std::vector<TCWayPoint_t> steps = Orbit(ship, 0);
    ASSERT_EQ(steps.size(), 61u);
    size_t turnedAt = 0;
    for (size_t k = 1; k < steps.size() && turnedAt == 0; k++)
        if (REAL_NE_ZERO(AiFixtureAngleGap(steps[k].state.angles.heading, TC_PI)))
            turnedAt = k;
    EXPECT_GT(turnedAt, 0u);
    for (size_t k = 1; k < turnedAt; k++)
        EXPECT_NEAR(steps[k].state.position.y, 0.0, 1e-9) << k;
    // Each turn is at most the step over the turning radius.
    for (size_t k = 1; k < steps.size(); k++) {
        TcVector_t a, b;
        VectorFromAngles(&steps[k - 1].state.angles, &a);
        VectorFromAngles(&steps[k].state.angles, &b);
        EXPECT_LE(VectorAngleBetween(&a, &b), 15.0 / 20.0 + 1e-9) << k;
    }
}

TEST_F(TacticalCircle, AnOrbitAboutAStarbaseClimbsTowardItsTiltedPlane)
{
    TcEntity_t *ship = AddShip(0, 0, {-300, 0, 0}, AiFixtureHeading(90), 150.0, TACTIC_CLOSE_ORBIT, 1);
    AddStarbase(1, 1, {500, 0, 0});
    std::vector<TCWayPoint_t> steps = Orbit(ship, 1);
    ASSERT_EQ(steps.size(), 61u);
    // The centre lies beside the starbase toward the battle centre; the
    // plane is pitched by 68 degrees, so its normal is (-sin, 0, cos).
    const TcVector_t centre = {500.0 - 30.0, 0.0, 0.0};
    const double pitch = 1.18682389;
    const TcVector_t normal = {-std::sin(pitch), 0.0, std::cos(pitch)};
    auto height = [&](const TCWayPoint_t &wp) {
        TcVector_t d = {wp.state.position.x - centre.x, wp.state.position.y - centre.y,
                        wp.state.position.z - centre.z};
        return std::fabs(VectorDot(&d, &normal));
    };
    EXPECT_GT(height(steps.front()), 700.0);
    EXPECT_LT(height(steps.back()), height(steps.front()) - 100.0);
    EXPECT_GT(steps.back().state.position.z, 1.0);
}

TEST_F(TacticalCircle, AShipOnTheCentreSteersAsIfTheCentreLayAhead)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, AiFixtureHeading(30), 150.0, TACTIC_FAR_ORBIT, -1);
    std::vector<TCWayPoint_t> steps = Orbit(ship, 0);
    ASSERT_EQ(steps.size(), 61u);
    // Inside the orbit it heads out and comes round onto it.
    EXPECT_GT(VectorLength(&steps.back().state.position), 200.0);
    EXPECT_LT(VectorLength(&steps.back().state.position), 300.0 + 1e-6);
}

}  // namespace
