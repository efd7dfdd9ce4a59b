// The movement evaluation and the manoeuvre driver.
#include "lib/tactical/ai/aigen.h"

#include <cstring>
#include <limits>
#include <vector>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aiassault.h"
#include "lib/tactical/ai/aicircle.h"
#include "lib/tactical/ai/aievade.h"
#include "lib/tactical/ai/aiflyby.h"
#include "lib/tactical/ai/airam.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/bspline.h"
#include "lib/tactical/tcmath/vector.h"
#include "platform/os/osassert.h"
#include "source/game/monsterkind.h"
#include "source/util/random.h"

// Evaluates where an entity is at a given time along its recorded path, and drives the planning of
// a turn. For the first, the path's way-points, and a spline's control points, are copied out of
// the event block and handed to the evaluator for the path kind; a plan still in GSpline goes
// straight to the spline evaluator. For the second, AigenPlanTurn draws initiatives, sorts the
// entities by initiative plus order delay, resets them all and then lets each order's planner run
// in that sequence. The stages share GTcEntity and GTcGroup, so their order matters.
const int32_t TC_ORDER_DELAY[AIGEN_ORDER_CODES] = {0, 300, 300, 200, 200, 200, 200, 500, 500, 600, 100, 100, 100, 100};

// The races whose group initiative is not their leader's.
#define AIGEN_RACE_BEST_IN_BATTLE 1
#define AIGEN_RACE_WORST_IN_GROUP 2
#define AIGEN_RACE_BEST_IN_GROUP 3
// An initiative is 8 x crew level plus a draw of 0 .. 7.
#define AIGEN_INITIATIVE_PER_LEVEL 8
// The product with a draw is shifted right by 32 bits, so a draw below 2^31 times 16 stays below
// 2^35 and leaves 0 .. 7, not 0 .. 15.
#define AIGEN_INITIATIVE_DRAWS 16

// A recorded path copied out of the event block.
typedef struct _AigenPath_t {
    TCWayPoint_t wayPoints[MAX_WAYPOINTS];
    TcVector_t p0[MAX_WAYPOINTS];
    TcVector_t c1[MAX_WAYPOINTS];
    TcVector_t c2[MAX_WAYPOINTS];
    // n control points bound n - 1 segments, hence one segment fewer than the way-point limit.
    double arcLengths[(MAX_WAYPOINTS - 1) * TC_ARC_PIECES];
    // list and spline point into the arrays of this same struct once it is read. A copy of the
    // struct would still refer to the arrays of the first one.
    AigenWayPointList_t list;
    AigenSplineInfo_t spline;
} _AigenPath_t;

// The way-points of the entity's path event; 0 when there are more than the
// buffer holds.
static int32_t _AigenReadWayPoints(const TcEntity_t *entity, _AigenPath_t *path)
{
    TcWayPointInfo_t info;
    TcEventGetWayPoints(entity->pathWayPoints, &info);
    // The count comes from the event, so it is checked before anything is read into the fixed
    // array. A count of 0 passes here and is left to the evaluators, which refuse it themselves.
    if (!GASSERT_MSG(info.numWayPoints <= MAX_WAYPOINTS, "numWayPoints <= MAX_WAYPOINTS"))
        return 0;
    if (info.numWayPoints > 0)
        TcEventReadData(path->wayPoints, info.wayPoints, info.numWayPoints * (uint32_t)sizeof(TCWayPoint_t));
    path->list.numWayPoints = info.numWayPoints;
    path->list.wayPoints = path->wayPoints;
    return 1;
}

// The control points and arc pieces of the entity's spline event.
static int32_t _AigenReadSpline(const TcEntity_t *entity, _AigenPath_t *path)
{
    TcControlInfo_t info;
    TcEventGetControlData(entity->pathControlData, &info);
    // The three point arrays share this one count. It need not equal the number of way-points;
    // AigenSplineStateAt turns down a spline that has fewer control points than way-points.
    const uint32_t n = info.numControlPoints;
    if (!GASSERT_MSG(n <= MAX_WAYPOINTS, "numControlPoints <= MAX_WAYPOINTS"))
        return 0;
    TcEventReadData(path->p0, info.p0, n * (uint32_t)sizeof(TcVector_t));
    TcEventReadData(path->c1, info.c1, n * (uint32_t)sizeof(TcVector_t));
    TcEventReadData(path->c2, info.c2, n * (uint32_t)sizeof(TcVector_t));
    // n is unsigned: with no control points n - 1 would wrap round to a huge size.
    if (n > 1)
        TcEventReadData(path->arcLengths, info.arcLengths, (n - 1) * TC_ARC_PIECES * (uint32_t)sizeof(double));
    path->spline.numControlPoints = n;
    path->spline.p0 = path->p0;
    path->spline.c1 = path->c1;
    path->spline.c2 = path->c2;
    path->spline.arcLengths = path->arcLengths;
    return 1;
}

// The three angles reduced to 0 .. 2pi with their sines and cosines.
static void _AigenSetAngles(TcOrientedPfs_t *out, const TcAngles_t *angles)
{
    out->pfs.angles.heading = VectorNormalizeAngle(angles->heading, &out->headingTrig);
    out->pfs.angles.pitch = VectorNormalizeAngle(angles->pitch, &out->pitchTrig);
    out->pfs.angles.roll = VectorNormalizeAngle(angles->roll, &out->rollTrig);
}

// Clears the tiny remainders that rounding leaves around zero; a value of TC_EPSILON or more in
// size passes unchanged.
static double _AigenSnap(double value)
{
    return REAL_ABS(value) < TC_EPSILON ? 0.0 : value;
}

static void _AigenSnapPosition(TcVector_t *position)
{
    position->x = _AigenSnap(position->x);
    position->y = _AigenSnap(position->y);
    position->z = _AigenSnap(position->z);
}

// A turn in place: the position of the first way-point, the direction
// turned from the first toward the second by the share of the time gone.
static int32_t _AigenPivotStateAt(const TcEntity_t *entity, const AigenWayPointList_t *list, double t,
                                  TcOrientedPfs_t *out)
{
    if (!GASSERT_MSG(list->numWayPoints == 2, "winfo.numWayPoints == 2"))
        return 0;
    const TCWayPoint_t *from = &list->wayPoints[0];
    const TCWayPoint_t *to = &list->wayPoints[1];
    out->pfs.position = from->state.position;
    int32_t finished = 0;
    // Within TC_EPSILON of the second way-point's time the turn counts as done, and its exact
    // angles are taken instead of an interpolated direction.
    if (to->time - t > TC_EPSILON) {
        double f = 1.0;
        if (t - entity->pathStartTime >= -TC_EPSILON) {
            // The divisor is above zero here: t lies more than TC_EPSILON before the end and at
            // most TC_EPSILON before the start. A turn from 10 to 14 seconds seen at 11 gives f =
            // 0.25.
            f = (t - entity->pathStartTime) / (to->time - entity->pathStartTime);
            // A t just short of the start gives a slightly negative share, which is raised to 0.
            if (!(f >= 0.0))
                f = 0.0;
            if (f > 1.0)
                f = 1.0;
        }
        TcVector_t d0, d1, d;
        VectorFromAngles(&from->state.angles, &d0);
        VectorFromAngles(&to->state.angles, &d1);
        VectorInterpolate(&d0, &d1, f, &d);
        VectorSetOrientation(&d, out);
    } else {
        _AigenSetAngles(out, &to->state.angles);
        finished = 1;
    }
    // A turn in place covers no ground, so the speed is zero both during it and at its end.
    out->pfs.speed = 0.0;
    return finished;
}

// Returns 1 once the path is finished at t, and 0 while it is still running, when there is no path
// or when it cannot be read. For a spline it also stores the path parameter reached in the entity.
int32_t AigenStateAt(TcEntity_t *entity, double t, TcOrientedPfs_t *out)
{
    // What an evaluator leaves untouched (the cloak word, a line's speed and
    // sines, everything when a path cannot be read) is the entity's own, as
    // when out is the entity's head: a state taken into a buffer of the
    // caller's never carries the buffer's old bytes into an event.
    if (out != TcEntityOrientedState(entity))
        *out = *TcEntityOrientedState(entity);
    _AigenPath_t path;
    switch (entity->pathKind) {
    case TC_PATH_NONE:
        return 0;
    case TC_PATH_SPLINE:
        if (!_AigenReadWayPoints(entity, &path) || !_AigenReadSpline(entity, &path))
            return 0;
    {
        // The entity is a packed record: its parameter is not a double's address.
        double parameter = entity->pathParameter;
        // On an early return the evaluator leaves parameter alone, so the entity then gets its old
        // value back.
        int32_t finished = AigenSplineStateAt(entity, &path.list, &path.spline, t, out, &parameter);
        entity->pathParameter = parameter;
        return finished;
    }
    case TC_PATH_LINE:
        if (!_AigenReadWayPoints(entity, &path))
            return 0;
        return AigenLineStateAt(t, out, &path.list);
    case TC_PATH_PIVOT:
        if (!_AigenReadWayPoints(entity, &path))
            return 0;
        return _AigenPivotStateAt(entity, &path.list, t, out);
    default:
        GASSERT_MSG(0, "0");
        return 0;
    }
}

// The path parameter of a distance x into segment j: whole pieces first,
// then the share of the piece it ends in.
static double _AigenWalkPieces(const AigenSplineInfo_t *spline, uint32_t segment, double x, double s)
{
    // The limit is that of the whole path, not of this segment, so a distance slightly longer than
    // the segment's own pieces runs on into the next segment's.
    const uint32_t limit = (spline->numControlPoints - 1) * TC_ARC_PIECES;
    uint32_t piece = segment * TC_ARC_PIECES;
    if (!GASSERT_MSG(piece < limit, "j < limit"))
        return s;
    // A distance beyond the last piece (a path whose segment lengths and
    // pieces disagree) ends on the last piece.
    while (x - spline->arcLengths[piece] > TC_EPSILON && piece + 1 < limit) {
        // Each piece is worth 0.1 of the parameter. With s = 2, pieces 3 long and x = 7, two
        // pieces are walked, leaving x = 1 and s = 2.2, and the last share adds 0.1 * 1 / 3 for
        // about 2.233.
        x -= spline->arcLengths[piece];
        s += 0.1;
        piece++;
    }
    // A piece without length has no share to take and would divide by zero.
    if (spline->arcLengths[piece] > 0.0)
        s += 0.1 * x / spline->arcLengths[piece];
    return s;
}

// The duration of a recorded segment. One that starts at rest and does not
// speed up (only a damaged turn file holds one) is never left, or passed at
// once when it has no length.
static double _AigenSegmentDuration(const TcEntity_t *entity, double length, double startSpeed, double *endSpeed)
{
    if (REAL_ABS(startSpeed) < TC_EPSILON && !(*endSpeed - startSpeed > TC_EPSILON))
        return length > TC_EPSILON ? std::numeric_limits<double>::infinity() : 0.0;
    return AiutilSegmentDuration(entity, length, startSpeed, endSpeed);
}

// Finds the segment that t falls in by taking segment durations off the elapsed time, turns what
// is left into a distance, and the distance into a curve parameter through the arc pieces. Returns
// 1 when the path is finished, with the state of the last way-point, and 0 otherwise. The
// parameter counts way-points: 1.5 is halfway through the second segment's parameter range.
int32_t AigenSplineStateAt(const TcEntity_t *entity, const AigenWayPointList_t *wayPoints,
                           const AigenSplineInfo_t *spline, double t, TcOrientedPfs_t *out, double *pathParameter)
{
    const uint32_t n = wayPoints->numWayPoints;
    if (!GASSERT_MSG(n <= MAX_WAYPOINTS, "numWayPoints <= MAX_WAYPOINTS"))
        return 0;
    // A spline without its control points (a damaged turn file) leaves the
    // state as it is.
    if (n == 0 || spline->numControlPoints < n)
        return 0;
    const TCWayPoint_t *w = wayPoints->wayPoints;
    // The elapsed time is held between 0 and the recorded length of the path, so a late t does not
    // carry the entity on beyond it.
    double total = w[n - 1].time - w[0].time;
    double dt = t - w[0].time;
    if (dt > total)
        dt = total;
    // Before its first way-point a path holds its start.
    if (dt < 0.0)
        dt = 0.0;
    double s = 0.0;
    double speed = w[0].state.speed;
    // At or after the last way-point's time the path is finished, whatever
    // the rounding of the segment durations.
    const uint32_t segments = t >= w[n - 1].time ? 0 : n;
    // With segments at 0 the loop below is skipped. dt = 0 then leaves no time to run on from the
    // last way-point, and s is its parameter.
    if (segments == 0) {
        dt = 0.0;
        s = (double)(n - 1);
    }
    // For segments of 4 and 6 seconds and dt = 7, the first is passed, leaving dt = 3 and s = 1,
    // and the second contains the moment because 3 < 6.
    for (uint32_t j = 1; j < segments; j++) {
        // endSpeed goes in as the way-point's speed and is read back after the call. The next
        // segment starts from that value, not from the recorded one.
        double endSpeed = w[j].state.speed;
        double duration = _AigenSegmentDuration(entity, w[j].arcLength, speed, &endSpeed);
        if (dt < duration) {
            // The same endSpeed variable now receives the speed at dt, which becomes the speed of
            // the state further down.
            double x = AiutilSegmentDistance(entity, dt, speed, &endSpeed);
            s = _AigenWalkPieces(spline, j - 1, x, s);
            const double limit = (double)(spline->numControlPoints - 1);
            if (s > limit)
                s = limit;
            // Keeps the parameter just short of the last control point, where no further segment
            // begins. With three control points, s = 2 becomes 2 - TC_EPSILON and stays in the
            // second segment.
            if (limit - s <= TC_EPSILON)
                s = limit - TC_EPSILON;
            TcVector_t position, tangent;
            BsplineEvaluate(&position, &tangent, spline->p0, spline->c1, spline->c2, s);
            // While under way the entity faces along the curve's tangent; the angles of the
            // way-points are not used until the path is finished.
            VectorSetOrientation(&tangent, out);
            _AigenSnapPosition(&position);
            out->pfs.position = position;
            out->pfs.angles.heading = _AigenSnap(out->pfs.angles.heading);
            out->pfs.angles.pitch = _AigenSnap(out->pfs.angles.pitch);
            out->pfs.angles.roll = _AigenSnap(out->pfs.angles.roll);
            out->pfs.speed = endSpeed;
            *pathParameter = s;
            return 0;
        }
        speed = endSpeed;
        dt -= duration;
        s += 1.0;
    }
    // Reached at the end of the path, or when the summed durations fall a little short of the
    // recorded times. In the second case the leftover dt is flown straight on from the last
    // way-point, along its heading.
    double endSpeed = w[n - 1].state.speed;
    double x = AiutilSegmentDistance(entity, dt, speed, &endSpeed);
    out->pfs = w[n - 1].state;
    _AigenSetAngles(out, &w[n - 1].state.angles);
    TcVector_t direction;
    VectorFromAngles(&out->pfs.angles, &direction);
    out->pfs.position.x += x * direction.x;
    out->pfs.position.y += x * direction.y;
    out->pfs.position.z += x * direction.z;
    _AigenSnapPosition(&out->pfs.position);
    *pathParameter = s;
    return 1;
}

// Moves between two way-points at constant acceleration and keeps the angles of the first. Only
// the position and angles of out are written. Returns 1 once t is more than TC_EPSILON past the
// segment's duration.
int32_t AigenLineStateAt(double t, TcOrientedPfs_t *out, const AigenWayPointList_t *wayPoints)
{
    const uint32_t n = wayPoints->numWayPoints;
    if (!GASSERT_MSG(n >= 2, "winfo->numWayPoints >= 2"))
        return 0;
    const TCWayPoint_t *w = wayPoints->wayPoints;
    // Picks the first way-point later than t as the end of the segment, or the last one if none is
    // later. For times 0, 5 and 9, t = 5 already belongs to the segment from 5 to 9.
    uint32_t p = 1;
    while (p < n - 1 && !(w[p].time > t))
        p++;
    const TCWayPoint_t *end = &w[p];
    const TCWayPoint_t *start = &w[p - 1];
    double v0 = start->state.speed;
    double v1 = end->state.speed;
    // Length over mean speed. A segment of 30 from speed 10 to 20 lasts 2 seconds with an
    // acceleration of 5; after 1 second it has covered 2.5 + 10 = 12.5, a fraction of about 0.42.
    double duration = 2.0 * end->arcLength / (v0 + v1);
    double a = (v1 - v0) / duration;
    double u = t - start->time;
    // A segment without length puts the entity at its end point, avoiding a division by zero.
    double fraction = end->arcLength > 0.0 ? (a * u * u / 2.0 + v0 * u) / end->arcLength : 1.0;
    out->pfs.position.x = start->state.position.x + fraction * (end->state.position.x - start->state.position.x);
    out->pfs.position.y = start->state.position.y + fraction * (end->state.position.y - start->state.position.y);
    out->pfs.position.z = start->state.position.z + fraction * (end->state.position.z - start->state.position.z);
    out->pfs.angles = start->state.angles;
    return u - duration > TC_EPSILON;
}

// Evaluates the plan in GSpline before it is recorded, and returns the path parameter at t. The
// entity itself is not changed. An empty buffer leaves out as the caller had it and returns 0, so
// out needs valid contents beforehand.
double AigenBufferStateAt(const TcEntity_t *entity, double t, TcOrientedPfs_t *out)
{
    if (!GASSERT(GSpline != nullptr))
        return 0.0;
    // The buffer is a packed record: its arc pieces are copied out whole.
    double arcLengths[(MAX_WAYPOINTS - 1) * TC_ARC_PIECES];
    std::memcpy(arcLengths, GSpline->arcLengths, sizeof(arcLengths));
    AigenWayPointList_t list = {GSpline->numWayPoints, GSpline->wayPoints};
    AigenSplineInfo_t spline = {GSpline->numControlPoints, GSpline->p0, GSpline->c1, GSpline->c2, arcLengths};
    double parameter = 0.0;
    AigenSplineStateAt(entity, &list, &spline, t, out, &parameter);
    return parameter;
}

// Rounds to the nearest tick, a half going up: 12.4 ticks give 12 and 12.5 give 13. A time that
// falls before tick 0 gives 0.
static uint32_t _AigenTickOf(double t)
{
    int32_t tick = DetDoubleToInt32Floor(t * TC_TICKS_PER_SECOND + 0.5);
    return tick > 0 ? (uint32_t)tick : 0;
}

// Holds only for a pointer into the GTcEntity array; a copy of an entity has no index.
static int32_t _AigenIndexOf(const TcEntity_t *entity)
{
    return (int32_t)(entity - GTcEntity);
}

// The replay comes first because AigenStateAt reads the entity's path kind and path events, which
// must be those in force at t. The result is written into the entity's own state and stamped with
// t.
void AigenMoveEntityTo(TcEntity_t *entity, double t)
{
    TcEventListReplayEntity(_AigenIndexOf(entity), _AigenTickOf(t));
    AigenStateAt(entity, t, TcEntityOrientedState(entity));
    entity->stateTime = t;
}

// Takes over a state and brings its angles into range together with their sines and cosines. The
// state may be the entity's own, which just refreshes those derived values.
void AigenSetState(const TCPfs_t *state, TcEntity_t *entity)
{
    if (state != &entity->pfs)
        entity->pfs = *state;
    TcOrientedPfs_t *out = TcEntityOrientedState(entity);
    const TcAngles_t angles = entity->pfs.angles;
    _AigenSetAngles(out, &angles);
}

// The event is given just the entity's index; the path is not among its arguments. eventTick goes
// back to -1 afterwards, while a replayed move stores a real tick there.
void AigenRecordPath(TcEntity_t *entity)
{
    TcEventArgs_t args = {_AigenIndexOf(entity), 0, 0, nullptr};
    TcEventRecord(TC_EVENT_SPLINE, &args);
    entity->eventTick = -1;
}

void AigenReplayMoveEntityTo(int32_t entity, double time, uint32_t tick)
{
    if (!GASSERT_MSG(TcEntityIndexIsValid(entity), "entity < GTcEntityCount"))
        return;
    TcEntity_t *moved = &GTcEntity[entity];
    // Set before the move, so that the tick is already in place while the entity's events are
    // replayed.
    moved->eventTick = (int32_t)tick;
    AigenMoveEntityTo(moved, time);
    // A line path copies its angles without their sines and cosines, so these are worked out anew
    // from the state just reached.
    AigenSetState(&moved->pfs, moved);
}

// ---------------------------------------------------------------------------
// Initiative

// 8 x crew level plus one draw of 0 .. 7.
static int32_t _AigenDrawInitiative(int32_t level, int line)
{
    int32_t draw = RandomCombatInt("aigen", line);
    // Widened to 64 bits because the product does not fit in 32. A draw of 2^30 gives 4, so level
    // 3 yields 28. With draws of 0 .. 7 a higher level always wins: level 3 starts at 24, level 2
    // ends at 23.
    return AIGEN_INITIATIVE_PER_LEVEL * level + (int32_t)(((int64_t)draw * AIGEN_INITIATIVE_DRAWS) >> 32);
}

void AigenShipInitiative(TcEntity_t *ship)
{
    if (!GASSERT_MSG(ship->type == TC_ENTITY_SHIP, "entity->type == TC_ENTITY_SHIP"))
        return;
    const int32_t level = ship->ship.shipData.experienceLevel;
    // A stored value replaces the first draw altogether, so such a ship uses up one random number
    // instead of two. The planning value is drawn in either case, and always second.
    if (ship->initiative[TC_INITIATIVE_FLAGS] & TC_INITIATIVE_USE_STORED)
        ship->initiative[TC_INITIATIVE_SECOND] = ship->initiative[TC_INITIATIVE_STORED];
    else
        ship->initiative[TC_INITIATIVE_SECOND] = _AigenDrawInitiative(level, 62);
    ship->initiative[TC_INITIATIVE_PLANNING] = _AigenDrawInitiative(level, 63);
}

// The next member of a group ring; -1 at a broken ring.
static int32_t _AigenNextInRing(int32_t index)
{
    int32_t next = GTcEntity[index].next;
    return TcEntityIndexIsValid(next) ? next : -1;
}

// Draws for every ship in the group's ring, then sets the group's initiative from its leader,
// adjusted for some races. A group without a leader is passed over quietly; an invalid leader
// index raises the assertion.
void AigenGroupInitiative(int32_t index)
{
    if (!GASSERT_MSG(index >= 0 && index < GTcGroupCount, "index < GTcGroupCount"))
        return;
    TcGroup_t *group = &GTcGroup[index];
    if (group->leader < 0 || !GASSERT_MSG(TcEntityIndexIsValid(group->leader), "entity < GTcEntityCount"))
        return;
    const int32_t leader = group->leader;
    int32_t member = leader;
    // The test comes last because the walk starts on the leader, which is also where it ends. A
    // group of one is handled once, and a broken ring stops the walk with -1.
    do {
        if (GTcEntity[member].type == TC_ENTITY_SHIP)
            AigenShipInitiative(&GTcEntity[member]);
        member = _AigenNextInRing(member);
    } while (member >= 0 && member != leader);
    const TcEntity_t *head = &GTcEntity[leader];
    // Copied only after the walk, since the leader's own values are drawn in it.
    std::memcpy(group->leaderInitiative, head->initiative, sizeof(group->leaderInitiative));
    if (head->type != TC_ENTITY_SHIP)
        return;
    // Points into the group's copy, so the changes below leave the leader's own initiative, and
    // with it its planning key, as drawn.
    int32_t *initiative = &group->leaderInitiative[TC_INITIATIVE_PLANNING];
    switch (head->ship.shipData.owner) {
    case AIGEN_RACE_BEST_IN_BATTLE:
        // Looks through the whole entity table rather than the ring, so ships of this race in
        // other groups count too.
        for (int32_t i = 0; i < GTcEntityCount; i++) {
            const TcEntity_t *ship = &GTcEntity[i];
            if (ship->type == TC_ENTITY_SHIP && ship->ship.shipData.owner == AIGEN_RACE_BEST_IN_BATTLE &&
                ship->initiative[TC_INITIATIVE_PLANNING] > *initiative)
                *initiative = ship->initiative[TC_INITIATIVE_PLANNING];
        }
        break;
    case AIGEN_RACE_WORST_IN_GROUP:
    case AIGEN_RACE_BEST_IN_GROUP: {
        // One walk serves both races, with only the comparison turned round. For ships at 23 (the
        // leader), 20 and 27 the best gives 27 and the worst 20.
        const int32_t best = head->ship.shipData.owner == AIGEN_RACE_BEST_IN_GROUP;
        member = leader;
        do {
            const TcEntity_t *ship = &GTcEntity[member];
            if (ship->type == TC_ENTITY_SHIP) {
                int32_t value = ship->initiative[TC_INITIATIVE_PLANNING];
                if (best ? value > *initiative : value < *initiative)
                    *initiative = value;
            }
            member = _AigenNextInRing(member);
        } while (member >= 0 && member != leader);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Planning

// The order code of a ship or monster; 0 for any other entity.
static int32_t _AigenOrderOf(TcEntity_t *entity)
{
    const Ship_t *record = TcEntityShipRecord(entity);
    return record != nullptr ? record->order : 0;
}

// The planning key: initiative plus the delay of the order.
static int32_t _AigenPlanningKey(TcEntity_t *entity)
{
    int32_t order = _AigenOrderOf(entity);
    // Entities with a smaller key plan earlier. The delays lie at least 100 apart, so initiative
    // decides between different delays only if it differs by that much: 30 with a delay of 100
    // goes before 10 with a delay of 200. An order outside the table adds nothing.
    int32_t delay = order >= 0 && order < AIGEN_ORDER_CODES ? TC_ORDER_DELAY[order] : 0;
    return entity->initiative[TC_INITIATIVE_PLANNING] + delay;
}

// Builds the list by insertion and returns its length. The caller provides room for GTcEntityCount
// indices. Inactive entities are left out, as is anything that is neither a ship nor a monster of
// a kind that plans first or last.
int32_t AigenPlanningOrder(int32_t *list)
{
    int32_t count = 0;
    for (int32_t index = 0; index < GTcEntityCount; index++) {
        TcEntity_t *entity = &GTcEntity[index];
        if ((entity->flags & TC_FLAG_ACTIVE) == 0)
            continue;
        int32_t at;
        if (entity->type == TC_ENTITY_SHIP) {
            const int32_t key = _AigenPlanningKey(entity);
            at = 0;
            // Passing over equal keys keeps ships with the same key in the order of their indices.
            while (at < count && _AigenPlanningKey(&GTcEntity[list[at]]) <= key)
                at++;
        } else if (entity->type == TC_ENTITY_MONSTER) {
            const int32_t race = entity->monster.monsterData.owner;
            const int32_t last = MonsterKindDoes(race, MONSTER_KIND_PLANNED_LAST);
            if (!last && !MonsterKindDoes(race, MONSTER_KIND_PLANNED_FIRST))
                continue;
            // The position is relative to the list as built so far. Of two monsters that plan
            // first, the one with the higher index is put in front of the other.
            at = last ? count : 0;
        } else {
            continue;
        }
        // Opens a gap at the insertion point. The ranges overlap, which memmove allows and memcpy
        // does not; at the end of the list it moves nothing.
        std::memmove(&list[at + 1], &list[at], (size_t)(count - at) * sizeof(list[0]));
        list[at] = index;
        count++;
    }
    return count;
}

// Hands the entity to the planner of its order; where one planner serves two orders, the last
// argument is 1 for the close variant. Results are left in the entity and its events, and the
// planners' return values are not used. The entity must have been reset for the turn.
void AigenPlanManoeuvre(TcEntity_t *entity, double budget)
{
    switch (_AigenOrderOf(entity)) {
    case TACTIC_CLOSE_ASSAULT:
        AssaultPlanPath(entity, budget, 1);
        break;
    case TACTIC_STANDOFF_ASSAULT:
        AssaultPlanPath(entity, budget, 0);
        break;
    case TACTIC_CLOSE_ORBIT:
        CirclePlanPath(entity, budget, 1);
        break;
    case TACTIC_FAR_ORBIT:
        CirclePlanPath(entity, budget, 0);
        break;
    case TACTIC_CLOSE_FLYBY:
        FlybyPlanPath(entity, budget, 1);
        break;
    case TACTIC_WIDE_FLYBY:
        FlybyPlanPath(entity, budget, 0);
        break;
    case TACTIC_EVADE:
        EvadePlanPath(entity, budget);
        break;
    case TACTIC_EVADE_CLOAKED:
        EvadeCloakedPlanPath(entity, budget);
        break;
    case TACTIC_RAM:
        RamPlanPath(entity, budget);
        break;
    case TACTIC_RETREAT:
        RetreatPlanPath(entity, budget);
        break;
    case TACTIC_HAIL:
        HailPlanPath(entity, budget);
        break;
    case TACTIC_HOLD:
        HoldPlanPath(entity, budget);
        break;
    default:
        // Order 11 plans nothing: the entity keeps its reset way-point.
        break;
    }
}

// Plans the whole turn for budget seconds. Initiatives must come first, since the sort reads them,
// and monster groups draw none.
void AigenPlanTurn(double budget)
{
    for (int32_t group = 0; group < GTcGroupCount; group++)
        if (GTcGroup[group].leader >= 0 && GTcGroup[group].kind != TC_GROUP_KIND_MONSTER)
            AigenGroupInitiative(group);
    // The extra element keeps the list from being empty, so data() gives a usable pointer even
    // without entities.
    std::vector<int32_t> list((size_t)(GTcEntityCount > 0 ? GTcEntityCount : 0) + 1, 0);
    const int32_t count = AigenPlanningOrder(list.data());
    // A separate loop, so that all listed entities are reset before any of them plans. Planners
    // read other entities, as a fly-by does its target, and would otherwise meet some still
    // unreset.
    for (int32_t i = 0; i < count; i++) {
        TcEntity_t *entity = &GTcEntity[list[(size_t)i]];
        AiutilResetForTurn(entity);
        entity->flags |= TC_FLAG_PATH_RESET;
    }
    for (int32_t i = 0; i < count; i++) {
        TcEntity_t *entity = &GTcEntity[list[(size_t)i]];
        AigenPlanManoeuvre(entity, budget);
        // Set one by one as planning proceeds: while an entity plans, those earlier in the list
        // already carry this flag from this loop.
        entity->flags |= TC_FLAG_PATH_PLANNED;
    }
}
