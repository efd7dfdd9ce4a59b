// The circle manoeuvre.
#include "lib/tactical/ai/aicircle.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aimanoeuvre.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "platform/os/osassert.h"

// The turning radius in own radii.
#define CIRCLE_TURN_RADII 2.0
// Shares of the weapons' ranges that make the orbit radius.
#define CIRCLE_CLOSE_RANGE_SHARE 0.75
#define CIRCLE_FAR_RANGE_SHARE 0.95
// The orbit about a starbase lies in a plane pitched by 68 degrees.
#define CIRCLE_STARBASE_PITCH 1.18682389

// The buffer must hold at least one way-point, since a count of zero would index before its start.
// The callers see to that with AiutilPathReset.
static TCWayPoint_t *_CircleLast(void)
{
    return &GSpline->wayPoints[GSpline->numWayPoints - 1];
}

// cos(angle) a + sin(angle) b: the unit vector a turned by angle toward the
// unit vector b at right angles to it.
static TcVector_t _CircleTurn(const TcVector_t *a, const TcVector_t *b, double angle)
{
    double c = DetCos(angle);
    double s = DetSin(angle);
    return TcVector_t{c * a->x + s * b->x, c * a->y + s * b->y, c * a->z + s * b->z};
}

// Records the buffer as a chunk of the ship's way-point line, stamped with
// its last way-point's time.
static void _CircleRecordChunk(TcEntity_t *ship)
{
    // The event names the ship by its index, so ship must point into GTcEntity.
    TcEventArgs_t args = {(int32_t)(ship - GTcEntity), 0, 0, nullptr};
    TcEventRecordAt(ManoeuvreTickOf(_CircleLast()->time), TC_EVENT_LINE, &args);
    ship->eventTick = -1;
}

// A range of zero counts as lacking the weapon. With a beam of 400, a torpedo of 600 and a radius
// of 10, the close orbit is 310 and the far one 580; without the torpedo the far orbit falls back
// to the beam and is 390. With neither weapon the assault distance stands in.
double CircleOrbitRadius(const TcEntity_t *ship, int32_t close)
{
    const double beam = ship->ship.beamBank0.range;
    const double torpedo = ship->ship.launcher.range;
    double radius;
    if (close)
        radius = beam > 0.0 ? beam * CIRCLE_CLOSE_RANGE_SHARE : AiutilAssaultDistance(1);
    else if (torpedo > 0.0)
        radius = torpedo * CIRCLE_FAR_RANGE_SHARE;
    else
        radius = beam > 0.0 ? beam * CIRCLE_FAR_RANGE_SHARE : AiutilAssaultDistance(0);
    return radius + ship->radius;
}

// The direction must have unit length, because step is both the factor applied to it and the arc
// length stored.
void CircleAddStep(TcEntity_t *ship, const TcVector_t *direction, double step, double speed)
{
    if (GSpline->numWayPoints == 0)
        AiutilPathReset(ship);
    // The last way-point is recorded and also kept as the first of the next chunk, so the chunks
    // join without a gap. It must be copied before the count is cut to 1, as _CircleLast goes by
    // the count.
    if (GSpline->numWayPoints >= MAX_WAYPOINTS) {
        _CircleRecordChunk(ship);
        GSpline->wayPoints[0] = *_CircleLast();
        GSpline->numWayPoints = 1;
    }
    // Taken after a possible new chunk, which moves the last way-point to slot 0.
    const TCWayPoint_t *previous = _CircleLast();
    TCWayPoint_t *next = &GSpline->wayPoints[GSpline->numWayPoints];
    // After a chunk has been recorded the slot still holds one of its way-points.
    std::memset(next, 0, sizeof(*next));
    next->state.position = ManoeuvreAddScaled(&previous->state.position, step, direction);
    VectorAnglesFromDirection(direction, &next->state);
    next->state.angles.roll = 0.0;
    next->state.speed = speed;
    next->state.cloaked = 0;
    next->arcLength = step;
    // Distance over the mean of the two speeds, as under steady acceleration. From 10 to 12 over a
    // step of 1.2 it takes 2.4 / 22, or 0.109 seconds; from rest it takes 0.2. The two speeds must
    // not both be zero.
    next->time = previous->time + 2.0 * step / (previous->state.speed + speed);
    GSpline->numWayPoints++;
}

// The centre of the orbit and the orientation of its plane.
static void _CircleCentre(TcEntity_t *ship, double *radius, TcVector_t *centre, TcAngles_t *plane)
{
    // The target counts as a base only if it is an entity, its index is valid and its type is a
    // starbase. The index is checked before GTcEntity is read with it.
    const Ship_t *record = &ship->ship.shipData;
    const TcEntity_t *base = nullptr;
    if ((record->flags & TC_SHIP_TARGET_IS_ENTITY) && TcEntityIndexIsValid(record->target) &&
        GTcEntity[record->target].type == TC_ENTITY_STARBASE)
        base = &GTcEntity[record->target];
    *plane = TcAngles_t{0.0, 0.0, 0.0};
    if (base != nullptr) {
        // The centre is pushed from the starbase toward the battle centre by the base's radius
        // plus one unit distance. The orbit radius stays as it was here, whereas the other branch
        // widens it.
        TcVector_t out = ManoeuvreSub(&GTcBattleCentre, &GTcStarbasePosition);
        VectorNormalize(&out);
        *centre = ManoeuvreAddScaled(&GTcStarbasePosition, base->radius + GTcUnitDistance, &out);
        plane->pitch = CIRCLE_STARBASE_PITCH;
    } else {
        *centre = GTcBattleCentre;
        *radius += GTcHalfUnitDistance;
    }
    // Added in both cases, so ships with different formation offsets circle different centres.
    const TcVector_t *offset = &ship->ship.formationOffset;
    centre->x += offset->x;
    centre->y += offset->y;
    centre->z += offset->z;
}

// The point the step steers for: tangent to the orbit from outside, a little
// ahead on it from inside. 0 when the ship lies on the orbit's axis.
static int32_t _CircleAim(const TCWayPoint_t *last, const TcVector_t *centre, const TcVector_t axes[3],
                          double radius, double turn, double maxTurn, TcVector_t *aim, double *height)
{
    TcVector_t f;
    VectorFromAngles(&last->state.angles, &f);
    TcVector_t d = ManoeuvreSub(centre, &last->state.position);
    // A ship right at the centre has no direction to it, so its heading stands in.
    if (VectorLength(&d) < TC_EPSILON)
        d = f;
    // The way to the centre is split into p and q within the orbit's plane and the height along
    // its normal. A positive height means that the centre lies on the normal's side of the ship.
    const double p = VectorDot(&d, &axes[0]);
    const double q = VectorDot(&d, &axes[1]);
    *height = VectorDot(&d, &axes[2]);
    const double rho = DetSqrt(p * p + q * q);
    // Outside the orbit, the tangent leaves the line to the centre by asin(radius / length). At a
    // distance of 500 from an orbit of 300 that is asin(0.6), about 36.9 degrees.
    if (rho - radius > TC_EPSILON) {
        TcVector_t alongX = ManoeuvreScale(&axes[0], p);
        TcVector_t r = ManoeuvreAddScaled(&alongX, q, &axes[1]);
        double length = VectorLength(&r);
        if (!GASSERT_MSG(REAL_GT_ZERO(length), "REAL_GT_ZERO(radial)"))
            return 0;
        TcVector_t side;
        VectorCross(&d, &axes[2], &side);
        VectorNormalize(&side);
        TcVector_t unit = ManoeuvreScale(&r, 1.0 / length);
        TcVector_t towards = _CircleTurn(&unit, &side, DetAsin(radius / length));
        double reach = length * length - turn * turn;
        *aim = ManoeuvreScale(&towards, reach > 0.0 ? RealSqrt(reach) : 0.0);
        return 1;
    }
    TcVector_t alongX = ManoeuvreScale(&axes[0], -p);
    TcVector_t r = ManoeuvreAddScaled(&alongX, -q, &axes[1]);
    double length = VectorLength(&r);
    // This fails when the ship is straight above or below the centre, where no bearing on the
    // orbit exists. The planner then stops adding steps and keeps those already made.
    if (!GASSERT_MSG(REAL_GT_ZERO(length), "REAL_GT_ZERO(radial)"))
        return 0;
    TcVector_t e = ManoeuvreScale(&r, 1.0 / length);
    TcVector_t side;
    VectorCross(&e, &axes[2], &side);
    // The aim is the orbit point one step's turn past the ship's own bearing from the centre. With
    // maxTurn 0.25 and an orbit of 300 it lies 75 farther along the circle.
    TcVector_t ahead = _CircleTurn(&e, &side, maxTurn);
    TcVector_t point = ManoeuvreAddScaled(centre, radius, &ahead);
    *aim = ManoeuvreSub(&point, &last->state.position);
    return 1;
}

// The direction of the next step: turned toward the aim while the turning
// circle cannot reach it, then leaned toward the orbit's plane.
static TcVector_t _CircleSteer(const TCWayPoint_t *last, const TcVector_t *aim, const TcVector_t *normal,
                               double turn, double maxTurn, double step, double height)
{
    TcVector_t f;
    VectorFromAngles(&last->state.angles, &f);
    TcVector_t direction = f;
    // The aim is relative to the ship, while AiutilChordDistance is given a position.
    TcVector_t point = ManoeuvreAddScaled(&last->state.position, 1.0, aim);
    // A chord distance other than zero skips the turn, and the step keeps the last heading.
    if (!REAL_NE_ZERO(AiutilChordDistance(&last->state, &point, turn))) {
        double length = VectorLength(aim);
        if (GASSERT_MSG(REAL_GT_ZERO(length), "REAL_GT_ZERO(gvl)")) {
            TcVector_t unit = ManoeuvreScale(aim, 1.0 / length);
            // Comparing cosines tells whether the aim lies within the allowed turn. If so the step
            // takes its direction exactly, which avoids swinging past it; otherwise it turns by
            // maxTurn and no more.
            if (VectorDot(&f, &unit) >= DetCos(maxTurn)) {
                direction = unit;
            } else {
                TcVector_t across;
                VectorPerpendicular(&f, &unit, &across);
                VectorNormalize(&across);
                direction = _CircleTurn(&f, &across, maxTurn);
            }
        }
    }
    if (REAL_ABS(height) >= TC_EPSILON) {
        // The lean that would cancel the height within one step, held to the allowed turn. For a
        // step of 5 and maxTurn 0.25, a height of 1 gives 0.197 and is used, while a height of 2
        // gives 0.381 and is cut to 0.25. It comes on top of the turn made above.
        double lean = DetAtan2(height, step);
        if (lean > maxTurn)
            lean = maxTurn;
        if (lean < -maxTurn)
            lean = -maxTurn;
        TcVector_t side, up;
        // The two cross products leave the part of the normal at right angles to the direction, so
        // a positive lean turns toward the normal.
        VectorCross(&direction, normal, &side);
        VectorCross(&side, &direction, &up);
        // A step along the plane's normal has no way to lean.
        if (VectorLength(&up) >= TC_EPSILON) {
            VectorNormalize(&up);
            direction = _CircleTurn(&direction, &up, lean);
        }
    }
    return direction;
}

int32_t CirclePlanPath(TcEntity_t *ship, double budget, int32_t close)
{
    if (!GASSERT_MSG(ship->type == TC_ENTITY_SHIP, "entity->type == TC_ENTITY_SHIP"))
        return 1;
    if (!GASSERT_MSG(TcShipIsValid(ship), "TcShipIsValid( entity)"))
        return 1;
    // Counted from the turn's start, not from now, so a plan made during the turn fills just what
    // is left of it.
    const double planEnd = GTcTurnStart + budget;
    double radius = CircleOrbitRadius(ship, close);
    TcVector_t centre;
    TcAngles_t plane;
    _CircleCentre(ship, &radius, &centre, &plane);
    TcVector_t axes[3];
    VectorAxesFromAngles(&plane, axes);
    // The ship is brought to the present before AiutilPathReset, so that the path starts from its
    // pose at this moment.
    AigenMoveEntityTo(ship, ManoeuvreNow());
    std::memset(GSpline->wayPoints, 0, sizeof(GSpline->wayPoints));
    AiutilPathReset(ship);
    const double turn = CIRCLE_TURN_RADII * ship->radius;
    const double gain = ship->maxSpeed / TC_ACCEL_TIME * CIRCLE_STEP_TIME;
    // A body without speed makes no step.
    while (ship->maxSpeed > 0.0 && REAL_LT(_CircleLast()->time, planEnd)) {
        // Good until CircleAddStep runs, which may record the buffer and refill it from slot 0.
        const TCWayPoint_t *last = _CircleLast();
        double speed = last->state.speed + gain;
        if (speed > ship->maxSpeed)
            speed = ship->maxSpeed;
        // The step is measured at its end speed, so it lasts longer than 0.1 second while the ship
        // speeds up. That is why the loop goes by the way-point's time and doesn't count steps.
        const double step = CIRCLE_STEP_TIME * speed;
        // Arc over radius. A ship of radius 10 has a turning radius of 20; at speed 50 it steps 5
        // and may turn 0.25 radians, about 14 degrees.
        const double maxTurn = step / turn;
        TcVector_t aim;
        double height = 0.0;
        if (!_CircleAim(last, &centre, axes, radius, turn, maxTurn, &aim, &height))
            break;
        TcVector_t direction = _CircleSteer(last, &aim, &axes[2], turn, maxTurn, step, height);
        CircleAddStep(ship, &direction, step, speed);
    }
    // A lone starting way-point is no line, so a plan without a step records nothing.
    // CircleAddStep records a full buffer only when another step comes, which leaves the last
    // chunk to this call.
    if (GSpline->numWayPoints >= 2)
        _CircleRecordChunk(ship);
    ship->flags &= (uint16_t)~TC_FLAG_REPOSITION;
    return 1;
}
