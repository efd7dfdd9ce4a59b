// The camera placements of the five modes, and a mode outside them writing
// nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "lib/tactical/ai/aicamera.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "tests/lib/tactical/aifixture.h"

namespace {

class TacticalCamera : public AiWorld {
protected:
    TcVector_t eye = {-1, -1, -1}, look = {-1, -1, -1};
    TcAngles_t angles = {-1, -1, -1};

    void Place(TcEntity_t *entity, int32_t mode, double t) { TcCameraPlace(entity, mode, t, &eye, &look, &angles); }
    // A recorded straight path at speed along the entity's heading, applied
    // to the entity as the replay does.
    void Fly(TcEntity_t *entity, double speed)
    {
        AiutilPathReset(entity);
        AiutilPathAddStraight(entity, speed * GTcTurnLength, speed);
        Record(entity);
    }
    void Record(TcEntity_t *entity)
    {
        AiutilBuildPath(entity, 0);
        AigenRecordPath(entity);
        AigenMoveEntityTo(entity, 0.0);
    }
};

TEST_F(TacticalCamera, ModeZeroLooksAlongTheHeadingFromTheEntity)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 100.0, TACTIC_DRIFT, -1);
    StartTurn();
    Fly(ship, 100.0);
    Place(ship, TC_CAMERA_ON_BOARD, 2.0);
    EXPECT_NEAR(eye.x, 200.0, 1e-6);
    EXPECT_NEAR(look.x, 1.0, 1e-12);
    EXPECT_NEAR(angles.heading, 0.0, 1e-12);
    EXPECT_NEAR(ship->pfs.position.x, 200.0, 1e-6);
}

TEST_F(TacticalCamera, ModeOneFollowsBehindTheEarlierPosition)
{
    // Early in the turn the lagged time is the turn's start: k = 1.3, so
    // the eye stands 2 x 10 x 1.3 behind the start, 2.5 across and up.
    struct {
        double radius;
        double t;
        double backAt;   // where the entity was
        double k;
    } cases[] = {
        {10.0, 0.3, 0.0, 1.3},
        {10.0, 3.5, 300.0, 0.7 + 0.6 * 3.0 / 6.0},
        {0.0, 0.3, 0.0, 1.3},   // a body of radius 0 counts 0.1
    };
    for (const auto &c : cases) {
        SetUp();
        TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 100.0, TACTIC_DRIFT, -1);
        ship->radius = c.radius;
        StartTurn();
        Fly(ship, 100.0);
        AigenMoveEntityTo(ship, c.t);
        Place(ship, TC_CAMERA_BEHIND, c.t);
        const double w = c.radius < 0.1 ? 0.1 : c.radius;
        EXPECT_NEAR(eye.x, c.backAt - 2.0 * w * c.k, 1e-6) << c.t;
        EXPECT_NEAR(eye.y, 0.25 * w, 1e-9) << c.t;
        EXPECT_NEAR(eye.z, 0.25 * w, 1e-9) << c.t;
        const double distance = std::sqrt(4.0 * w * w * c.k * c.k + 2.0 * 0.0625 * w * w);
        EXPECT_NEAR(look.x, distance, 1e-6) << c.t;
        // The entity is back at its own time.
        EXPECT_NEAR(ship->pfs.position.x, 100.0 * c.t, 1e-6) << c.t;
        EXPECT_DOUBLE_EQ(ship->stateTime, c.t);
    }
}

TEST_F(TacticalCamera, ModeTwoStandsBesideAStillBody)
{
    TcEntity_t *ship = AddShip(0, 0, {100, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    Place(ship, TC_CAMERA_BESIDE, 1.0);
    const double e = 10.0 * TC_CAMERA_VIEW_RADII;
    EXPECT_NEAR(eye.x, 100.0 + e * std::sin(20.0 * TC_PI / 180.0), 1e-9);
    EXPECT_NEAR(eye.y, e * std::cos(20.0 * TC_PI / 180.0), 1e-9);
    EXPECT_NEAR(look.x, eye.x, 1e-9);
    EXPECT_NEAR(look.y, eye.y - e, 1e-9);
    EXPECT_NEAR(AiFixtureAngleGap(angles.heading, 1.5 * TC_PI), 0.0, 1e-9);
}

TEST_F(TacticalCamera, ModeTwoStandsInsideTheBendOfAPath)
{
    // A quarter turn to the left in two arcs: the inside is +y.
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 100.0, TACTIC_DRIFT, -1);
    StartTurn();
    AiutilPathReset(ship);
    TcVector_t centre = {0, 200, 0};
    AiutilPathAddArc(ship, 200.0, &centre, TC_PI / 4, 100.0);
    AiutilPathAddArc(ship, 200.0, &centre, TC_PI / 4, 100.0);
    Record(ship);
    Place(ship, TC_CAMERA_BESIDE, 1.0);
    const double e = 10.0 * TC_CAMERA_VIEW_RADII;
    EXPECT_NEAR(eye.x, 0.0, 1e-9);
    EXPECT_NEAR(eye.y, e, 1e-9);
    // Looking back out of the bend, turned 20 degrees forward.
    const double a = 20.0 * TC_PI / 180.0;
    EXPECT_NEAR(look.x, e * std::sin(a), 1e-9);
    EXPECT_NEAR(look.y, e - e * std::cos(a), 1e-9);
}

TEST_F(TacticalCamera, ModeThreeLooksDownAtTheBodyFromAboveAndAround)
{
    TcEntity_t *ship = AddShip(0, 0, {40, -20, 5}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    Place(ship, TC_CAMERA_ORBIT, 2.0);
    EXPECT_NEAR(VectorDistance(&eye, &ship->pfs.position), 57.59, 0.005);
    EXPECT_NEAR(eye.z - 5.0, 53.2, 0.01);
    EXPECT_DOUBLE_EQ(look.x, 40.0);
    EXPECT_DOUBLE_EQ(look.y, -20.0);
    EXPECT_DOUBLE_EQ(look.z, 5.0);
    EXPECT_NEAR(AiFixtureAngleGap(angles.pitch, -67.5 * TC_PI / 180.0), 0.0, 1e-9);
    EXPECT_NEAR(AiFixtureAngleGap(angles.heading, (75.0 + 180.0) * TC_PI / 180.0), 0.0, 1e-9);
}

TEST_F(TacticalCamera, ModeFourSitsOnTheHullLookingAhead)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, AiFixtureHeading(90), 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    Place(ship, TC_CAMERA_ON_HULL, 0.0);
    // Heading +y: back is -y, across is -x.
    EXPECT_NEAR(eye.x, -10.0, 1e-9);
    EXPECT_NEAR(eye.y, -20.0, 1e-9);
    EXPECT_NEAR(eye.z, 30.0, 1e-9);
    EXPECT_NEAR(look.y, 80.0, 1e-9);
    EXPECT_NEAR(angles.heading, TC_HALF_PI, 1e-12);
}

TEST_F(TacticalCamera, AModeOutsideZeroToFourWritesNothing)
{
    TcEntity_t *ship = AddShip(0, 0, {10, 20, 30}, 0.0, 0.0, TACTIC_DRIFT, -1);
    StartTurn();
    for (int32_t mode : {-1, 5, 99}) {
        Place(ship, mode, 1.0);
        EXPECT_EQ(eye.x, -1.0) << mode;
        EXPECT_EQ(look.z, -1.0) << mode;
        EXPECT_EQ(angles.roll, -1.0) << mode;
    }
}

}  // namespace
