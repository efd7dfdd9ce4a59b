// The evade and retreat manoeuvres.
#include "lib/tactical/ai/aievade.h"

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aimanoeuvre.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "platform/os/osassert.h"
#include "source/game/military/shipclass.h"
#include "source/util/random.h"

// An evade loop's radius in own radii.
#define EVADE_LOOP_RADII 4.0
// The retreat's turning radius in own radii, and its least value.
#define RETREAT_TURN_RADII 2.0
// A body of radius 30 would turn at 60 and is raised to 100; one of radius 80 keeps its 160.
#define RETREAT_MIN_TURN 100.0
// The retreat heading deviates by up to this many degrees either way; its
// pitch by a sixth of a turn up or down.
#define RETREAT_HEADING_SPREAD 30.0
#define RETREAT_PITCH (TC_PI / 3.0)
#define RETREAT_PITCH_COIN 0x8000
// A repositioning retreat turns in place for at least this share of the
// budget.
#define RETREAT_PIVOT_SHARE 0.75
// A draw of the combat generator as a share of 2^31.
#define EVADE_DRAW_SCALE (1.0 / 2147483648.0)

// One combat draw as an angle of 0 .. 2pi.
static double _EvadeDrawAngle(int32_t draw)
{
    // Expects a draw from 0 to 2^31 - 1, so the result stays below a full turn; a draw of 2^30
    // gives half a turn.
    return draw * EVADE_DRAW_SCALE * TC_TWO_PI;
}

int32_t EvadeCloakedPlanPath(TcEntity_t *ship, double budget)
{
    // Both flags are set before the path is planned and stay set afterwards. A ship lacking its
    // record or hull gets neither flags nor a path.
    Ship_t *record = TcEntityShipRecord(ship);
    TcHull_t *hull = TcEntityHull(ship);
    if (!GASSERT(record != nullptr && hull != nullptr))
        return 1;
    record->flags |= TC_SHIP_OUT_OF_FIGHT;
    hull->hullFlags |= TC_HULL_SHIELDS_DOWN;
    return EvadePlanPath(ship, budget);
}

void EvadeAddLoop(TcEntity_t *ship, const TcVector_t *point, double distance, double radius)
{
    if (GSpline->numWayPoints == 0)
        AiutilPathReset(ship);
    // A copy, since adding the arc changes the buffer.
    const TCPfs_t last = GSpline->wayPoints[GSpline->numWayPoints - 1].state;
    TcVector_t side;
    // The draw is made even when the side is replaced below, so each loop takes one number from
    // the combat generator whichever way it turns.
    VectorLateralFromAngles(&last.angles, _EvadeDrawAngle(RANDOM_COMBAT_INT()), &side);
    TcVector_t centre = ManoeuvreAddScaled(&last.position, radius, &side);
    // The test is on the loop's centre, not on its far side: with a loop radius of 40 and a
    // distance of 450 the ship may get 490 away from the point.
    if (VectorDistance(&centre, point) > distance) {
        TcVector_t f;
        VectorFromAngles(&last.angles, &f);
        TcVector_t towards = {point->x - last.position.x, point->y - last.position.y, point->z - last.position.z};
        // Taking the part of the way to the point that is square to the heading lets the arc start
        // along the present heading, without a kink.
        VectorPerpendicular(&f, &towards, &side);
        VectorNormalize(&side);
        centre = ManoeuvreAddScaled(&last.position, radius, &side);
    }
    // Half a circle leaves the ship two radii to the side and heading back the way it came.
    AiutilPathAddArc(ship, radius, &centre, TC_PI, ship->maxSpeed);
    // The fit is made after each loop because the planner checks pathEndTime before it adds
    // another.
    AiutilBuildPath(ship, 1);
}

int32_t EvadePlanPath(TcEntity_t *ship, double budget)
{
    const double now = ManoeuvreNow();
    const double planEnd = now + budget;
    // The loop below compares this with planEnd, so an end time left from an earlier plan could
    // stop it too early.
    ship->pathEndTime = now;
    AiutilPathReset(ship);
    TcVector_t point = GTcBattleCentre;
    double groupRadius = 0.0;
    AiutilEvadeCentre(ship, &point, &groupRadius);
    const double radius = EVADE_LOOP_RADII * ship->radius;
    // A repositioning ship first flies to a place EVADE_DISTANCE to a random side of the evade
    // point, square to its line of approach, and makes its loops from there.
    if (ship->flags & TC_FLAG_REPOSITION) {
        TCPfs_t pose = ship->pfs;
        VectorAnglesTo(&ship->pfs.position, &point, &pose.angles);
        TcVector_t lateral;
        VectorLateralFromAngles(&pose.angles, _EvadeDrawAngle(RANDOM_COMBAT_INT()), &lateral);
        pose.position = ManoeuvreAddScaled(&point, EVADE_DISTANCE, &lateral);
        AiutilPathToPose(ship, ship->maxSpeed, radius, radius, &pose);
        ship->flags &= (uint16_t)~TC_FLAG_REPOSITION;
    }
    // A full buffer also ends the planning, so the path can be shorter than the budget.
    while (ship->pathEndTime < planEnd && GSpline->numWayPoints < MAX_WAYPOINTS) {
        const uint32_t count = GSpline->numWayPoints;
        EvadeAddLoop(ship, &point, EVADE_DISTANCE, radius);
        // Without this, a loop that adds no way-point and no time would repeat forever.
        if (GSpline->numWayPoints == count)
            break;
    }
    ManoeuvreRecordBuffer(ship);
    return 1;
}

double RetreatSpeed(const TcEntity_t *entity)
{
    // The type is tested before the class is read, as a monster has no ship class.
    if (entity->type != TC_ENTITY_SHIP)
        return entity->maxSpeed;
    const int32_t role = ShipClassGetRole(entity->ship.shipData.classId & 0xFF);
    switch (role) {
    case 2:
    case 4:
        return 0.3 * entity->maxSpeed;
    case 3:
        return 0.25 * entity->maxSpeed;
    case 5:
    case 9:
        return 0.2 * entity->maxSpeed;
    default:
        // Roles 0 and 1 run at full speed; the base roles never make a ship
        // entity.
        return entity->maxSpeed;
    }
}

int32_t RetreatPlanPath(TcEntity_t *entity, double budget)
{
    if (!GASSERT_MSG(TcShipIsValid(entity), "TcShipIsValid( entity)"))
        return 1;
    // Kept because the repositioning branch moves GTcTick forward.
    const uint32_t tick = GTcTick;
    const double now = ManoeuvreNow();
    const double speed = RetreatSpeed(entity);
    double turn = RETREAT_TURN_RADII * entity->radius;
    if (turn < RETREAT_MIN_TURN)
        turn = RETREAT_MIN_TURN;
    AigenMoveEntityTo(entity, now);
    const TcGroup_t *group = GROUP(entity);
    TcAngles_t away = {group->bearing, group->pitch, group->roll};
    // Maps the draw evenly onto the spread: 0 gives -30 degrees, 2^30 gives 0 and the largest draw
    // just under +30.
    away.heading += (RANDOM_COMBAT_INT() * EVADE_DRAW_SCALE * 2.0 * RETREAT_HEADING_SPREAD - RETREAT_HEADING_SPREAD) *
                    TC_PI / 180.0;
    // A second draw, of which one bit picks up or down.
    away.pitch += (RANDOM_COMBAT_INT() & RETREAT_PITCH_COIN) ? RETREAT_PITCH : -RETREAT_PITCH;
    double endSpeed = speed;
    const double reach = AiutilSegmentDistance(entity, budget, speed, &endSpeed);
    if (entity->flags & TC_FLAG_REPOSITION) {
        TcVector_t direction;
        VectorFromAngles(&away, &direction);
        // The point serves to give the pivot a direction; the run's length is worked out again
        // once the pivot's end is known.
        const TcVector_t point = ManoeuvreAddScaled(&entity->pfs.position, reach, &direction);
        // Already facing the way out, the run starts at once.
        if (AiutilPivotTowards(entity, &point, RETREAT_PIVOT_SHARE * budget) <= 0.0)
            entity->pathEndTime = now;
        // The clock and the entity are moved to the pivot's end, so that the run is planned from
        // there and not from now.
        GTcTick = ManoeuvreTickOf(entity->pathEndTime);
        AigenMoveEntityTo(entity, entity->pathEndTime);
        AiutilPathReset(entity);
        // Set again because the first AiutilSegmentDistance call was given its address and may
        // have changed it.
        endSpeed = speed;
        // The run gets just the time the pivot leaves, and starts from rest: of a budget of 10
        // seconds, a pivot of 7.5 leaves 2.5.
        const double run =
            AiutilSegmentDistance(entity, now + budget - entity->pathEndTime, 0.0, &endSpeed);
        AiutilPathAddStraight(entity, run, speed);
    } else {
        AiutilPathReset(entity);
        AiutilPathTurnTo(entity, turn, away.heading, away.pitch, speed);
        // The turn uses up part of the reach. With a reach of 1000 and a turn of 300 long, the
        // straight is 700; a turn that takes it all gets no straight.
        const double rest = reach - ManoeuvrePlannedLength();
        if (rest > TC_EPSILON)
            AiutilPathAddStraight(entity, rest, speed);
    }
    ManoeuvreRecordBuffer(entity);
    // The tick is shared, so leaving it at the pivot's end would shift the time for whatever is
    // planned next.
    GTcTick = tick;
    Ship_t *record = TcEntityShipRecord(entity);
    record->flags |= TC_SHIP_OUT_OF_FIGHT;
    entity->flags &= (uint16_t)~TC_FLAG_REPOSITION;
    return 1;
}
