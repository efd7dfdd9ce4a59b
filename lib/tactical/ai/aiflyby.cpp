// The fly-by, hail and hold manoeuvres.
#include "lib/tactical/ai/aiflyby.h"

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aimanoeuvre.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "platform/os/osassert.h"

// A starbase is passed at this share of full speed, turning on this many
// own radii, this many stand-offs to its side.
#define FLYBY_STARBASE_SPEED (2.0 / 3.0)
#define FLYBY_STARBASE_TURN_RADII 2.0
#define FLYBY_STARBASE_SIDE 3.0
// Passes turn on this many own radii; the wide passes lie this many times
// farther from the centre.
#define FLYBY_PASS_TURN_RADII 4.0
#define FLYBY_WIDE_FACTOR 4.0
// A gate this close to the heading is flown at directly; an offset point
// this close is passed on the way.
#define FLYBY_GATE_COSINE 0.98
#define FLYBY_OFFSET_COSINE 0.866
// The way to a gate passes near the centre within this clearance.
#define FLYBY_CENTRE_CLEARANCE 10.0

static const TcVector_t *_FlybyFormationOffset(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_MONSTER ? &entity->monster.formationOffset : &entity->ship.formationOffset;
}

static const TCPfs_t *_FlybyLastState(const TcEntity_t *entity)
{
    return GSpline->numWayPoints > 0 ? &GSpline->wayPoints[GSpline->numWayPoints - 1].state : &entity->pfs;
}

// A straight run from the last way-point to point when it lies farther
// than the tolerance.
static void _FlybyRunTo(TcEntity_t *entity, const TcVector_t *point, double speed)
{
    double remaining = VectorDistance(&_FlybyLastState(entity)->position, point);
    if (remaining > TC_EPSILON)
        AiutilPathAddStraight(entity, remaining, speed);
}

// The arc from the state that turns toward point, appended from the last
// way-point.
static void _FlybyArcToward(TcEntity_t *entity, const TCPfs_t *from, const TcVector_t *point, double radius,
                            double speed)
{
    TcVector_t centre = {0.0, 0.0, 0.0};
    double angle = 0.0;
    AiutilFinalArc(from, point, radius, &centre, &angle);
    AiutilPathAddArc(entity, radius, &centre, angle, speed);
}

// The way to point: a chord run then the arc toward it, or the arc first
// and a run onto it.
static void _FlybyApproach(TcEntity_t *entity, const TcVector_t *point, double radius, double speed)
{
    const TCPfs_t from = *_FlybyLastState(entity);
    double chord = AiutilChordDistance(&from, point, radius);
    if (chord > TC_EPSILON) {
        AiutilPathAddStraight(entity, chord, speed);
        const TCPfs_t after = *_FlybyLastState(entity);
        _FlybyArcToward(entity, &after, point, radius, speed);
    } else {
        _FlybyArcToward(entity, &from, point, radius, speed);
        _FlybyRunTo(entity, point, speed);
    }
}

int32_t FlybyPlanPath(TcEntity_t *entity, double budget, int32_t close)
{
    if (!GASSERT_MSG(TcShipIsValid(entity), "TcShipIsValid( entity)"))
        return 1;
    const Ship_t *record = TcEntityShipRecord(entity);
    if (record->target == -1) {
        AiutilFlyStraight(entity, entity->maxSpeed);
        return 1;
    }
    const int32_t index = ManoeuvreTargetIndex(record);
    if (index < 0)
        return 1;
    const TcEntity_t *other = &GTcEntity[index];
    const uint32_t tick = GTcTick;
    if (other->type == TC_ENTITY_STARBASE)
        FlybyPlanStarbasePass(entity, other, budget, close);
    else
        FlybyPlanPasses(entity, other, budget, close);
    ManoeuvreRecordBuffer(entity);
    GTcTick = tick;
    return 1;
}

void FlybyPlanStarbasePass(TcEntity_t *entity, const TcEntity_t *starbase, double budget, int32_t close)
{
    const double speed = entity->maxSpeed * FLYBY_STARBASE_SPEED;
    const double turn = FLYBY_STARBASE_TURN_RADII * entity->radius;
    double standoff = close ? starbase->radius + GTcUnitDistance : AiutilWeaponStandoff(entity, starbase);
    standoff += entity->radius;
    TcVector_t out = ManoeuvreSub(&GTcBattleCentre, &starbase->pfs.position);
    VectorNormalize(&out);
    const TcVector_t near = ManoeuvreAddScaled(&starbase->pfs.position, standoff, &out);
    const TcVector_t across = {-out.y, out.x, out.z};
    const TcVector_t one = ManoeuvreAddScaled(&near, FLYBY_STARBASE_SIDE * standoff, &across);
    const TcVector_t two = ManoeuvreAddScaled(&near, -FLYBY_STARBASE_SIDE * standoff, &across);
    const TcVector_t pass = VectorDistance(&one, &entity->pfs.position) >= VectorDistance(&two, &entity->pfs.position)
                                ? one
                                : two;
    TcAngles_t towards;
    VectorAnglesTo(&entity->pfs.position, &pass, &towards);
    TcVector_t lateral;
    VectorLateralFromAngles(&towards, 0.0, &lateral);
    const TcVector_t aim = ManoeuvreAddScaled(&pass, turn, &lateral);

    GSpline->numWayPoints = 0;
    double chord = AiutilChordDistance(&entity->pfs, &aim, turn);
    if (chord > TC_EPSILON)
        AiutilPathAddStraight(entity, chord, speed);
    // The arc is the one from the entity's own state.
    _FlybyArcToward(entity, &entity->pfs, &aim, turn, speed);
    double rest = speed * budget - ManoeuvrePlannedLength();
    if (rest > 0.0)
        AiutilPathAddStraight(entity, rest, speed);
    double endSpeed = speed;
    entity->pathEndTime =
        AiutilSegmentDuration(entity, ManoeuvrePlannedLength(), GSpline->wayPoints[0].state.speed, &endSpeed) +
        GTcTurnStart;
}

// The next gate of a pass from the last way-point and whether the pass goes
// by the far side of the centre.
static const TcVector_t *_FlybyNextGate(const TcEntity_t *entity, const TCPfs_t *last, const TcVector_t *gateA,
                                        const TcVector_t *gateB, double speed, int32_t *farSide)
{
    TcVector_t f;
    VectorFromAngles(&last->angles, &f);
    const TcVector_t a = ManoeuvreSub(gateA, &last->position);
    const TcVector_t g = ManoeuvreSub(gateB, &last->position);
    const double la = VectorLength(&a);
    const double lb = VectorLength(&g);
    const double da = VectorDot(&f, &a);
    const double db = VectorDot(&f, &g);
    const double ca = la > 0.0 ? da / la : 0.0;
    const double cb = lb > 0.0 ? db / lb : 0.0;
    const int32_t atA = la < entity->radius;
    const int32_t atB = lb < entity->radius;
    *farSide = 1;
    if (atB)
        return gateA;
    if (atA) {
        *farSide = 0;
        return gateB;
    }
    if ((da > 0.0 && db > 0.0) || (da < 0.0 && db < 0.0)) {
        if (!(ca > FLYBY_GATE_COSINE && cb > FLYBY_GATE_COSINE)) {
            if (la > speed && ca > FLYBY_GATE_COSINE)
                return gateA;
            if (lb > speed && cb > FLYBY_GATE_COSINE)
                return gateB;
        }
        if (la >= lb)
            return gateA;
        *farSide = 0;
        return gateB;
    }
    if (la >= TC_EPSILON && ca >= cb)
        return gateA;
    *farSide = 0;
    return gateB;
}

// 1 when the way from the last way-point to the gate passes within the
// clearance of the battle centre.
static int32_t _FlybyPassesCentre(const TCPfs_t *last, const TcVector_t *gate)
{
    const TcVector_t toCentre = ManoeuvreSub(&GTcBattleCentre, &last->position);
    const double distance = VectorLength(&toCentre);
    if (distance < FLYBY_CENTRE_CLEARANCE)
        return 0;
    if (!GASSERT_MSG(distance > 1.0, "d2 > 1.0"))
        return 0;
    const TcVector_t toGate = ManoeuvreSub(gate, &last->position);
    const double ratio = FLYBY_CENTRE_CLEARANCE / distance;
    return DetSqrt(1.0 - ratio * ratio) <= DetCos(VectorAngleBetween(&toCentre, &toGate));
}

// One pass: by the offset point when the way passes near the centre or the
// point lies ahead, then to the gate.
static void _FlybyAddPass(TcEntity_t *entity, const TcVector_t *gateA, const TcVector_t *gateB,
                          const TcVector_t *sideOffset, double turn, double speed)
{
    const TCPfs_t last = *_FlybyLastState(entity);
    int32_t farSide = 1;
    const TcVector_t *gate = _FlybyNextGate(entity, &last, gateA, gateB, speed, &farSide);
    const TcVector_t *offset = _FlybyFormationOffset(entity);
    const double sign = farSide ? -1.0 : 1.0;
    TcVector_t point = ManoeuvreAddScaled(&GTcBattleCentre, sign, sideOffset);
    point = ManoeuvreAddScaled(&point, 1.0, offset);
    TcVector_t f;
    VectorFromAngles(&last.angles, &f);
    const TcVector_t toPoint = ManoeuvreSub(&point, &last.position);
    const double pointDistance = VectorLength(&toPoint);
    const int32_t ahead = pointDistance > 0.0 && VectorDot(&f, &toPoint) >= FLYBY_OFFSET_COSINE * pointDistance;
    if ((_FlybyPassesCentre(&last, gate) || ahead) && !REAL_NE_ZERO(AiutilChordDistance(&last, &point, turn))) {
        _FlybyArcToward(entity, &last, &point, turn, speed);
        _FlybyRunTo(entity, &point, speed);
    }
    _FlybyApproach(entity, gate, turn, speed);
}

void FlybyPlanPasses(TcEntity_t *entity, const TcEntity_t *target, double budget, int32_t close)
{
    const double speed = entity->maxSpeed;
    const double turn = FLYBY_PASS_TURN_RADII * entity->radius;
    double side = GTcHalfUnitDistance + target->radius + entity->radius;
    if (!close)
        side *= FLYBY_WIDE_FACTOR;
    const TcGroup_t *group = GROUP(entity);
    const TcAngles_t orientation = {group->bearing, group->pitch, group->roll};
    TcVector_t axes[3];
    VectorAxesFromAngles(&orientation, axes);
    const TcVector_t *offset = _FlybyFormationOffset(entity);
    const double reach = GTcHalfUnitDistance + FLYBY_GATE_DISTANCE;
    TcVector_t gateA = ManoeuvreAddScaled(&GTcBattleCentre, reach, &axes[0]);
    gateA = ManoeuvreAddScaled(&gateA, 1.0, offset);
    TcVector_t gateB = ManoeuvreAddScaled(&GTcBattleCentre, -reach, &axes[0]);
    gateB = ManoeuvreAddScaled(&gateB, 1.0, offset);
    const TcVector_t across = {side * axes[1].x, side * axes[1].y, side * axes[1].z};
    const TcVector_t sideOffset = ManoeuvreAddScaled(&across, side, &axes[2]);
    AiutilPathReset(entity);
    do {
        const uint32_t count = GSpline->numWayPoints;
        _FlybyAddPass(entity, &gateA, &gateB, &sideOffset, turn, speed);
        double endSpeed = speed;
        entity->pathEndTime =
            AiutilSegmentDuration(entity, ManoeuvrePlannedLength(), GSpline->wayPoints[0].state.speed, &endSpeed);
        // A full buffer takes no more passes: the plan stands as it is.
        if (GSpline->numWayPoints == count)
            break;
    } while (entity->pathEndTime < budget);
    entity->pathEndTime += GTcTurnStart;
}

// Places the entity at now and records its stop there.
static void _FlybyStop(TcEntity_t *entity)
{
    AigenMoveEntityTo(entity, ManoeuvreNow());
    TcEventArgs_t args = {(int32_t)(entity - GTcEntity), 0, 0, nullptr};
    TcEventRecord(TC_EVENT_NILPATH, &args);
    entity->eventTick = -1;
}

int32_t HailPlanPath(TcEntity_t *entity, double budget)
{
    (void)budget;
    _FlybyStop(entity);
    Ship_t *record = TcEntityShipRecord(entity);
    if (record != nullptr)
        record->flags |= TC_SHIP_OUT_OF_FIGHT;
    return 1;
}

int32_t HoldPlanPath(TcEntity_t *entity, double budget)
{
    (void)budget;
    _FlybyStop(entity);
    return 1;
}
