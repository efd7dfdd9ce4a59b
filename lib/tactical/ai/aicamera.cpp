// The placement of the battle screen's camera.
#include "lib/tactical/ai/aicamera.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aimanoeuvre.h"
#include "lib/tactical/tcmath/vector.h"
#include "lib/tactical/tcutil/tcutil.h"

// Mode 1: the camera lags this many seconds behind (a torpedo less), and
// stands this far back and off in radii, the distance scaled from 1.3 at
// the turn's start to 0.7 at its end.
#define CAMERA_BEHIND_LAG 0.5
#define CAMERA_MISSILE_LAG 0.25
#define CAMERA_BEHIND_BACK 2.0
#define CAMERA_BEHIND_OFF 0.25
#define CAMERA_SCALE_END 0.7
#define CAMERA_SCALE_SPAN 0.6
// Least radius mode 1 works with, so that a body of tiny or zero radius still gets an eye point
// apart from its own position.
#define CAMERA_MIN_WIDTH 0.1
// Mode 2 looks 20 degrees past the body.
#define CAMERA_BESIDE_TURN 0.34906585039886556
// Mode 3: the eye's elevation and bearing.
#define CAMERA_ORBIT_ELEVATION 1.178097245096171
#define CAMERA_ORBIT_BEARING 1.308996938995746
// Mode 4: the eye in radii back, across and up; the look point ahead.
#define CAMERA_HULL_BACK 2.0
#define CAMERA_HULL_ACROSS 1.0
#define CAMERA_HULL_UP 3.0
#define CAMERA_HULL_AHEAD 100.0

// The heading, pitch and roll of a direction.
static TcAngles_t _CameraAnglesOf(const TcVector_t *direction)
{
    // Zeroed first, so that an angle VectorAnglesFromDirection leaves unwritten comes back as zero
    // and not as stack contents.
    TCPfs_t state;
    std::memset(&state, 0, sizeof(state));
    VectorAnglesFromDirection(direction, &state);
    return state.angles;
}

// Moves the entity itself to the delayed time, reads the eye, angles and look from that pose, then
// moves it back. The outputs therefore all belong to one earlier moment, not to t.
void TcCameraBehind(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles)
{
    double at;
    double scale;
    if (entity->type == TC_ENTITY_MISSILE) {
        at = t - CAMERA_MISSILE_LAG;
        // Before its launch a missile has no movement to follow, so the camera waits at the launch
        // pose. Launched at 3.0 and viewed at 3.1, the lag gives 2.85, which is raised to 3.0.
        if (at < entity->missile.launchTime)
            at = entity->missile.launchTime;
        scale = 1.0;
    } else {
        at = t - CAMERA_BEHIND_LAG;
        // The same floor for other bodies: during the first half second of the turn the camera
        // stays with the pose at the turn's start.
        if (at < GTcTurnStart)
            at = GTcTurnStart;
        scale = CAMERA_SCALE_END +
                CAMERA_SCALE_SPAN * (GTcTurnEnd - (at - GTcTurnStart)) / (GTcTurnEnd - GTcTurnStart);
    }
    // AigenMoveEntityTo changes the entity in place, so the time it stood at is kept for the move
    // back.
    const double remembered = entity->stateTime;
    AigenMoveEntityTo(entity, at);
    TcVector_t axes[3];
    VectorAxesFromAngles(&entity->pfs.angles, axes);
    const double width = entity->radius < CAMERA_MIN_WIDTH ? CAMERA_MIN_WIDTH : entity->radius;
    // With a radius of 10 and a scale of 1.0 the eye ends 20 behind, 2.5 across and 2.5 up. The
    // scale shrinks the distance back but not the two offsets.
    TcVector_t point = ManoeuvreAddScaled(&entity->pfs.position, -CAMERA_BEHIND_BACK * width * scale, &axes[0]);
    point = ManoeuvreAddScaled(&point, CAMERA_BEHIND_OFF * width, &axes[1]);
    point = ManoeuvreAddScaled(&point, CAMERA_BEHIND_OFF * width, &axes[2]);
    *eye = point;
    *angles = entity->pfs.angles;
    // The look output is a direction here, as long as the eye is far from the delayed position:
    // about 20.3 in the example above.
    TcVector_t direction;
    VectorFromAngles(angles, &direction);
    *look = ManoeuvreScale(&direction, VectorDistance(&point, &entity->pfs.position));
    // The move back has to follow the last read of entity->pfs; any earlier and the distance would
    // be measured to the wrong pose.
    AigenMoveEntityTo(entity, remembered);
}

// The first and third recorded way-points of the entity's path; 0 when it
// holds fewer.
static int32_t _CameraRecordedWayPoints(const TcEntity_t *entity, uint32_t needed, TCWayPoint_t *first,
                                        TCWayPoint_t *third)
{
    TcWayPointInfo_t info;
    TcEventGetWayPoints(entity->pathWayPoints, &info);
    // A count above MAX_WAYPOINTS is refused too, and on refusal neither output is written.
    if (info.numWayPoints < needed || info.numWayPoints > MAX_WAYPOINTS)
        return 0;
    TcEventReadData(first, info.wayPoints, sizeof(*first));
    // The way-points lie back to back, so the third starts two records after the first. A caller
    // that passes third must ask for at least 3, or the read could run past the recorded points.
    if (third != nullptr)
        TcEventReadData(third, info.wayPoints + 2 * sizeof(*third), sizeof(*third));
    return 1;
}

// The eye hangs on the first way-point of the recorded path where one can be used, so the camera
// stands still while the body passes. Without one it goes by the entity's present pose, which must
// already be that of time t.
void TcCameraBeside(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles)
{
    (void)t;
    // At 5.7588 radii a sphere's half angle is asin(1 / 5.7588), or 10 degrees. A radius of 10
    // gives a distance of 57.6.
    const double distance = entity->radius * TC_CAMERA_VIEW_RADII;
    TCWayPoint_t first, third;
    std::memset(&first, 0, sizeof(first));
    std::memset(&third, 0, sizeof(third));
    TcVector_t q = {0.0, 0.0, 0.0};
    int32_t placed = 0;
    if (entity->pathKind == TC_PATH_SPLINE && _CameraRecordedWayPoints(entity, 3, &first, &third)) {
        TcVector_t f;
        VectorFromAngles(&first.state.angles, &f);
        // The chord from the first to the third way-point leans to the side the path curves to;
        // its part square to the starting heading gives the inside of the bend.
        TcVector_t bend = {third.state.position.x - first.state.position.x,
                           third.state.position.y - first.state.position.y,
                           third.state.position.z - first.state.position.z};
        TcVector_t inside;
        VectorPerpendicular(&f, &bend, &inside);
        VectorNormalize(&inside);
        // A path without a bend is viewed from the side as a still body.
        if (REAL_EQ(VectorLength(&inside), 1.0)) {
            *eye = ManoeuvreAddScaled(&first.state.position, distance, &inside);
            // From the eye the path lies in the direction opposite to inside. The view is turned
            // from there in the plane it shares with the heading, so the body starts off-centre.
            const TcVector_t away = ManoeuvreScale(&inside, -1.0);
            VectorRotateInPlane(&away, &away, &f, CAMERA_BESIDE_TURN, &q);
            placed = 1;
        }
    }
    if (!placed) {
        // A line or pivot replaces this by its first way-point, which fixes the camera in place. A
        // spline that has no usable bend keeps the present pose.
        TCPfs_t reference = entity->pfs;
        if ((entity->pathKind == TC_PATH_LINE || entity->pathKind == TC_PATH_PIVOT) &&
            _CameraRecordedWayPoints(entity, 1, &first, nullptr))
            reference = first.state;
        TcVector_t f, s;
        VectorFromAngles(&reference.angles, &f);
        VectorLateralFromAngles(&reference.angles, 0.0, &s);
        // Here the eye is shifted and the view stays square to the heading, which leaves the same
        // 20 degrees between view and body. With a radius of 10 the eye stands 54.1 to the side
        // and 19.7 ahead.
        TcVector_t offset = ManoeuvreScale(&f, DetSin(CAMERA_BESIDE_TURN));
        offset = ManoeuvreAddScaled(&offset, DetCos(CAMERA_BESIDE_TURN), &s);
        *eye = ManoeuvreAddScaled(&reference.position, distance, &offset);
        q = ManoeuvreScale(&s, -1.0);
    }
    *angles = _CameraAnglesOf(&q);
    *look = ManoeuvreAddScaled(eye, distance, &q);
}

void TcCameraOrbit(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles)
{
    (void)t;
    const double distance = entity->radius * TC_CAMERA_VIEW_RADII;
    const double level = DetCos(CAMERA_ORBIT_ELEVATION);
    // A unit vector in world axes, so the entity's own heading and roll don't move the eye. At
    // 67.5 degrees of elevation a distance of 57.6 splits into 53.2 along z and 22.0 level.
    const TcVector_t offset = {level * DetCos(CAMERA_ORBIT_BEARING), level * DetSin(CAMERA_ORBIT_BEARING),
                               DetSin(CAMERA_ORBIT_ELEVATION)};
    *eye = ManoeuvreAddScaled(&entity->pfs.position, distance, &offset);
    *look = entity->pfs.position;
    VectorAnglesTo(eye, &entity->pfs.position, angles);
}

// The eye is built on the entity's own axes, so the view pitches and rolls with the hull. A radius
// of 10 puts it 20 back, 10 across and 30 up, while the look point is a fixed 100 ahead whatever
// the radius.
void TcCameraOnHull(TcEntity_t *entity, double t, TcVector_t *eye, TcVector_t *look, TcAngles_t *angles)
{
    (void)t;
    TcVector_t axes[3];
    VectorAxesFromAngles(&entity->pfs.angles, axes);
    const double r = entity->radius;
    TcVector_t point = ManoeuvreAddScaled(&entity->pfs.position, -CAMERA_HULL_BACK * r, &axes[0]);
    point = ManoeuvreAddScaled(&point, CAMERA_HULL_ACROSS * r, &axes[1]);
    point = ManoeuvreAddScaled(&point, CAMERA_HULL_UP * r, &axes[2]);
    *eye = point;
    *look = ManoeuvreAddScaled(&point, CAMERA_HULL_AHEAD, &axes[0]);
    *angles = entity->pfs.angles;
}

void TcCameraPlace(TcEntity_t *entity, int32_t mode, double t, TcVector_t *eye, TcVector_t *look,
                   TcAngles_t *angles)
{
    if (mode < 0 || mode >= TC_CAMERA_MODES)
        return;
    // Mode 1 is handled before the state is set, because it picks its own time and restores the
    // entity afterwards.
    if (mode == TC_CAMERA_BEHIND) {
        TcCameraBehind(entity, t, eye, look, angles);
        return;
    }
    // The placements below read entity->pfs and ignore t, so the state has to be brought to t
    // first. Unlike mode 1, nothing here puts the earlier state back.
    AigenStateAt(entity, t, TcEntityOrientedState(entity));
    switch (mode) {
    case TC_CAMERA_ON_BOARD:
        *eye = entity->pfs.position;
        *angles = entity->pfs.angles;
        VectorFromAngles(angles, look);
        break;
    case TC_CAMERA_BESIDE:
        TcCameraBeside(entity, t, eye, look, angles);
        break;
    case TC_CAMERA_ORBIT:
        TcCameraOrbit(entity, t, eye, look, angles);
        break;
    // Just TC_CAMERA_ON_HULL arrives here: the range check has dropped other numbers and mode 1
    // has returned.
    default:
        TcCameraOnHull(entity, t, eye, look, angles);
        break;
    }
}
