// The assault manoeuvre.
#include "lib/tactical/ai/aiassault.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "platform/os/osassert.h"
#include "source/game/monsterkind.h"

// The turning radius in own radii.
#define ASSAULT_TURN_RADII 2.0
// A close target is followed when both it lies and it flies within these
// cosines of one's own heading.
#define ASSAULT_FOLLOW_COSINE 0.5
// While holding, the entity re-aims when its target lies off this cosine,
// in this many steps over the time left.
#define ASSAULT_AIM_COSINE 0.866
#define ASSAULT_HOLD_STEPS 4
// No braking run is planned for less.
#define ASSAULT_MIN_BRAKING 1.0
// The search for the curved run's cut gives up after this many steps.
#define ASSAULT_MAX_CUT_STEPS 64

static double _AssaultNow(void)
{
    return GTcTick / TC_TICKS_PER_SECOND;
}

// Rounds to the nearest tick and gives 0 for negative times. At 10 ticks a second, 1.26 s would
// become tick 13, which _AssaultNow reads back as 1.3 s.
static uint32_t _AssaultTickOf(double t)
{
    int32_t tick = DetDoubleToInt32Floor(t * TC_TICKS_PER_SECOND + 0.5);
    return tick > 0 ? (uint32_t)tick : 0;
}

static TcVector_t _AssaultSub(const TcVector_t *a, const TcVector_t *b)
{
    return TcVector_t{a->x - b->x, a->y - b->y, a->z - b->z};
}

static void _AssaultDirection(const TcEntity_t *entity, TcVector_t *out)
{
    VectorFromAngles(&entity->pfs.angles, out);
}

// The angle between the entity's heading and the way to point.
static double _AssaultBearing(const TcEntity_t *entity, const TcVector_t *point)
{
    TcVector_t f;
    _AssaultDirection(entity, &f);
    TcVector_t d = _AssaultSub(point, &entity->pfs.position);
    return VectorAngleBetween(&f, &d);
}

static const TcVector_t *_AssaultFormationOffset(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_MONSTER ? &entity->monster.formationOffset : &entity->ship.formationOffset;
}

// The seconds to stop from the current speed and the distance they take.
static double _AssaultBrakingDistance(const TcEntity_t *entity)
{
    // The deceleration is maxSpeed / TC_ACCEL_TIME, so a stop from half the maximum speed takes
    // half of TC_ACCEL_TIME.
    double time = entity->pfs.speed / (entity->maxSpeed / TC_ACCEL_TIME);
    double endSpeed = 0.0;
    return AiutilSegmentDistance(entity, time, entity->pfs.speed, &endSpeed);
}

// After a trial plan: the tick back, the entity's events replayed anew and
// the entity back at now.
static void _AssaultRestore(TcEntity_t *entity, uint32_t tick)
{
    GTcTick = tick;
    entity->eventTick = -1;
    AigenMoveEntityTo(entity, _AssaultNow());
}

// Decides what the entity does about its recorded target over the next budget seconds. The result
// is 1 on every way out, failed checks included, so it does not tell whether a path was planned.
int32_t AssaultPlanPath(TcEntity_t *entity, double budget, int32_t close)
{
    if (!GASSERT_MSG(TcShipIsValid(entity), "TcShipIsValid( entity)"))
        return 1;
    const Ship_t *record = entity->type == TC_ENTITY_SHIP ? &entity->ship.shipData : &entity->monster.monsterData;
    // No target flies straight on, whatever the entity flag says: a group
    // target that found no ship to resolve to leaves the ship with -1 and
    // the flag clear.
    const int32_t target = record->target;
    if (target == -1) {
        AiutilFlyStraight(entity, entity->pfs.speed);
        return 1;
    }
    if (!GASSERT_MSG(record->flags & TC_SHIP_TARGET_IS_ENTITY, entity->type == TC_ENTITY_SHIP
                                                                     ? "entity->ship.shipData.targetIsEntity"
                                                                     : "entity->monster.monsterData.targetIsEntity"))
        return 1;
    if (!GASSERT_MSG(TcEntityIndexIsValid(target), "entity < GTcEntityCount"))
        return 1;
    TcEntity_t *other = &GTcEntity[target];
    // The target's stored state may belong to another time, so it is brought to now before its
    // flags and position are read.
    AigenMoveEntityTo(other, _AssaultNow());
    if ((other->flags & TC_FLAG_ACTIVE) == 0 || other->pfs.cloaked || (other->flags & TC_FLAG_CLOAKED_THIS_TURN)) {
        AiutilFlyStraight(entity, entity->pfs.speed);
        return 1;
    }
    AssaultPlanAttack(entity, other, AiutilAssaultDistance(close), budget);
    return 1;
}

// The aim point of a run at target and the stand-off grown by the target's
// kind and size, then by the entity's own place and size.
static void _AssaultAim(TcEntity_t *entity, TcEntity_t *target, TcVector_t *aim, double *standoff)
{
    // A starbase is met at its fixed position. Whatever is not a ship with a planned path is
    // expected at the battle centre, with half a unit distance added to the stand-off.
    if (target->type == TC_ENTITY_STARBASE) {
        *aim = GTcStarbasePosition;
        *standoff += target->radius;
    } else if (target->type != TC_ENTITY_SHIP || (target->flags & TC_FLAG_PATH_PLANNED) == 0) {
        *aim = GTcBattleCentre;
        *standoff += GTcHalfUnitDistance;
    } else {
        // The aim is where the ship will be at the end of the turn. target->pfs is left at that
        // time, so a caller that needs another moment must move the target again.
        AigenMoveEntityTo(target, GTcTurnEnd);
        *aim = target->pfs.position;
        if (VectorDistance(aim, &GTcBattleCentre) < GTcHalfUnitDistance)
            *standoff += GTcHalfUnitDistance;
        *standoff += target->radius;
    }
    // The offset shifts the aim itself, so entities with different offsets head for different
    // points. For a stand-off of 100, a ship of radius 20 away from the battle centre and an own
    // radius of 5, the run ends 125 short of the aim.
    const TcVector_t *offset = _AssaultFormationOffset(entity);
    aim->x += offset->x;
    aim->y += offset->y;
    aim->z += offset->z;
    *standoff += entity->radius;
}

// The run toward the target while it is still far, and a turn toward it
// for what is left of the budget.
static void _AssaultApproach(TcEntity_t *entity, TcEntity_t *target, double standoff, double budgetEnd)
{
    const uint32_t tick = GTcTick;
    TcVector_t aim;
    _AssaultAim(entity, target, &aim, &standoff);
    double end;
    if (AiutilPathBlocked(entity)) {
        end = AssaultPlanDirectRun(entity, &aim, standoff, budgetEnd, 1);
    } else {
        const double radius = ASSAULT_TURN_RADII * entity->radius;
        // Both runs are tried without recording, the entity is restored after each, and the one
        // that ends earlier is planned again. On a tie the direct run is taken.
        double curved = AssaultPlanCurvedRun(entity, &aim, radius, standoff);
        _AssaultRestore(entity, tick);
        double direct = AssaultPlanDirectRun(entity, &aim, standoff, budgetEnd, 0);
        _AssaultRestore(entity, tick);
        if (curved < direct) {
            // The trials share GSpline and the direct one has overwritten the curve, so it is
            // planned anew. AssaultPlanCurvedRun does not record its path, which is why that
            // follows here.
            end = AssaultPlanCurvedRun(entity, &aim, radius, standoff);
            AiutilBuildPath(entity, 0);
            AigenRecordPath(entity);
        } else {
            end = AssaultPlanDirectRun(entity, &aim, standoff, budgetEnd, 1);
        }
    }
    if (end > budgetEnd)
        end = budgetEnd;
    GTcTick = _AssaultTickOf(end);
    // Time is left over, so the entity turns toward the place the target will have when the budget
    // ends.
    if (entity->pathEndTime < budgetEnd) {
        AigenMoveEntityTo(target, budgetEnd);
        AigenMoveEntityTo(entity, entity->pathEndTime);
        AiutilPivotTowards(entity, &target->pfs.position, budgetEnd - entity->pathEndTime);
        entity->flags |= TC_FLAG_REPOSITION;
    }
    GTcTick = tick;
}

// 1 when a close target flies the same way as the entity: it is followed.
static int32_t _AssaultFollows(const TcEntity_t *entity, const TcEntity_t *target, const TcVector_t *d)
{
    if (!(target->type == TC_ENTITY_SHIP ||
          (target->type == TC_ENTITY_MONSTER &&
           MonsterKindDoes(target->monster.monsterData.owner, MONSTER_KIND_LEADS_ASSAULT))))
        return 0;
    double distance = VectorLength(d);
    if (!(distance > TC_EPSILON))
        return 0;
    TcVector_t f, g;
    _AssaultDirection(entity, &f);
    _AssaultDirection(target, &g);
    // The products serve as cosines, and 0.5 allows up to 60 degrees: the target must lie ahead
    // and also fly roughly the same way.
    return VectorDot(&f, d) / distance >= ASSAULT_FOLLOW_COSINE && VectorDot(&f, &g) >= ASSAULT_FOLLOW_COSINE;
}

// Fits and records the buffer when it holds a path.
static void _AssaultRecordBuffer(TcEntity_t *entity)
{
    if (GSpline->numWayPoints < 2)
        return;
    AiutilBuildPath(entity, 0);
    AigenRecordPath(entity);
}

// Stops, then keeps facing the target over the rest of the budget.
static void _AssaultHold(TcEntity_t *entity, TcEntity_t *target, double budgetEnd)
{
    const uint32_t tick = GTcTick;
    AiutilPathReset(entity);
    double q = _AssaultNow();
    double braking = _AssaultBrakingDistance(entity);
    // A shorter stop is not planned and q stays at now; otherwise the aiming begins where the
    // braking path ends.
    if (braking > ASSAULT_MIN_BRAKING) {
        AiutilPathAddStraight(entity, braking, 0.0);
        AiutilBuildPath(entity, 0);
        AigenRecordPath(entity);
        q = entity->pathEndTime;
    }
    // With 8 seconds left a step is 2 seconds, and the aim is checked at q, q + 2, q + 4, q + 6
    // and q + 8: five checks for four steps.
    const double step = (budgetEnd - q) / ASSAULT_HOLD_STEPS;
    for (int32_t i = 0; i <= ASSAULT_HOLD_STEPS; i++) {
        double time = i == ASSAULT_HOLD_STEPS ? budgetEnd : q + i * step;
        GTcTick = _AssaultTickOf(time);
        AigenMoveEntityTo(entity, time);
        AigenMoveEntityTo(target, time);
        TcVector_t d = _AssaultSub(&target->pfs.position, &entity->pfs.position);
        double distance = VectorLength(&d);
        // Too near for a usable direction; this also keeps the division below away from zero.
        if (distance < 1.0)
            continue;
        TcVector_t f;
        _AssaultDirection(entity, &f);
        // 0.866 is the cosine of about 30 degrees; within that the heading is left alone.
        if (VectorDot(&f, &d) / distance < ASSAULT_AIM_COSINE)
            AiutilPivotTowards(entity, &target->pfs.position, step);
    }
    GTcTick = tick;
}

// Picks one of three plans from the gap between the two hulls: approach when it is at least
// standoff, otherwise follow or hold. Centres 300 apart with radii 10 and 40 leave a gap of 250,
// so a stand-off of 200 means an approach. Both entities must already stand at now.
void AssaultPlanAttack(TcEntity_t *entity, TcEntity_t *target, double standoff, double budget)
{
    const double budgetEnd = _AssaultNow() + budget;
    TcVector_t d = _AssaultSub(&target->pfs.position, &entity->pfs.position);
    if (VectorLength(&d) - entity->radius - target->radius >= standoff) {
        _AssaultApproach(entity, target, standoff, budgetEnd);
        return;
    }
    if (_AssaultFollows(entity, target, &d)) {
        // The slower of the two maximum speeds is one that both can fly, so the follower does not
        // outrun its target.
        double speed = entity->maxSpeed < target->maxSpeed ? entity->maxSpeed : target->maxSpeed;
        AiutilPathReset(entity);
        AiutilPathTurnTo(entity, ASSAULT_TURN_RADII * entity->radius, target->pfs.angles.heading,
                         target->pfs.angles.pitch, speed);
        _AssaultRecordBuffer(entity);
        return;
    }
    _AssaultHold(entity, target, budgetEnd);
}

// Plans up to three stages: brake to rest if the heading is off, turn on the spot, then fly
// straight and stop standoff short of aim. With record 0 it estimates the end time and records
// nothing, but GTcTick and GSpline still change and the caller must restore the clock. With record
// set, a finished stage is recorded and the entity moved to its end before the next is planned.
double AssaultPlanDirectRun(TcEntity_t *entity, const TcVector_t *aim, double standoff, double budgetEnd,
                            int32_t record)
{
    AiutilPathReset(entity);
    const uint32_t tick = GTcTick;
    double tau = _AssaultNow();
    const double bearing = _AssaultBearing(entity, aim);
    // An entity at rest or already pointing at aim needs no stop before its run.
    if (REAL_ABS(entity->pfs.speed) >= TC_EPSILON && bearing > TC_EPSILON) {
        double braking = _AssaultBrakingDistance(entity);
        if (braking > ASSAULT_MIN_BRAKING) {
            AiutilPathAddStraight(entity, braking, 0.0);
            AiutilBuildPath(entity, 0);
            tau = entity->pathEndTime;
            GTcTick = _AssaultTickOf(tau);
            if (record) {
                // The braking path is recorded from the tick it starts at. Then the clock and the
                // entity go to its end, and the buffer is reset so that the next stage starts from
                // there.
                GTcTick = tick;
                AigenRecordPath(entity);
                GTcTick = _AssaultTickOf(tau);
                AigenMoveEntityTo(entity, tau);
                AiutilPathReset(entity);
            }
        }
    }
    TcVector_t towards = _AssaultSub(aim, &entity->pfs.position);
    const double length = VectorLength(&towards) - standoff;
    // A run no longer than the entity's own radius is not flown, nor is a blocked one; then only
    // the turn remains.
    const int32_t clear = length > entity->radius && !AiutilPathBlocked(entity);
    const double alpha = _AssaultBearing(entity, aim);
    if (alpha > TC_EPSILON && record) {
        AiutilPivotTowards(entity, aim, clear ? -1.0 : budgetEnd - tau);
        tau = entity->pathEndTime;
        GTcTick = _AssaultTickOf(tau);
        AigenMoveEntityTo(entity, tau);
        AiutilPathReset(entity);
    } else if (clear) {
        // The estimate counts one second for a half turn, so a quarter turn, alpha = TC_PI / 2,
        // adds 0.5 s.
        tau += alpha / TC_PI;
        if (alpha > TC_EPSILON) {
            // The estimate runs from rest after the turn in place.
            GTcTick = _AssaultTickOf(tau);
            AiutilPathReset(entity);
            GSpline->wayPoints[0].state.speed = 0.0;
        }
    } else if (budgetEnd > tau) {
        tau = budgetEnd;
    }
    if (!clear)
        return tau;
    double full = entity->maxSpeed;
    const double reach = AiutilSegmentDistance(entity, TC_ACCEL_TIME, 0.0, &full);
    // Too short to reach full speed and stop again: one half speeds up and the other brakes. With
    // a reach of 50, a length of 80 gives two legs of 40, while 300 gives a leg of 250 ending at
    // full speed and 50 to stop.
    if (2.0 * reach >= length) {
        double reached = entity->maxSpeed;
        // Called for reached alone, the speed attained over half the length; the returned duration
        // is not used.
        AiutilSegmentDuration(entity, length / 2.0, 0.0, &reached);
        AiutilPathAddStraight(entity, length / 2.0, reached);
        AiutilPathAddStraight(entity, length / 2.0, 0.0);
    } else {
        AiutilPathAddStraight(entity, length - reach, entity->maxSpeed);
        AiutilPathAddStraight(entity, reach, 0.0);
    }
    AiutilBuildPath(entity, 0);
    if (record)
        AigenRecordPath(entity);
    return entity->pathEndTime;
}

// The first way-point reached after t takes the state at t and becomes the
// last; 0 when the cut would leave no segment.
static int32_t _AssaultCutAt(TcEntity_t *entity, double t, const TcOrientedPfs_t *state)
{
    // With way-points at 0, 4 and 9 and t = 6, the third becomes the end at 6; with t = 3 the
    // second does and the third is dropped. A t at or past the last time leaves the path uncut and
    // counts as success.
    uint32_t j = 0;
    while (j < GSpline->numWayPoints && !(GSpline->wayPoints[j].time > t))
        j++;
    if (j == GSpline->numWayPoints)
        return 1;
    if (j == 0)
        return 0;
    TCWayPoint_t *cut = &GSpline->wayPoints[j];
    cut->state = state->pfs;
    cut->state.speed = entity->maxSpeed;
    cut->time = t;
    GSpline->numWayPoints = j + 1;
    return 1;
}

// The peak speed of a run of length from vs that must end at rest, and the
// distance its braking takes.
static void _AssaultPeak(const TcEntity_t *entity, double length, double vs, double *peak, double *braking)
{
    const double a = entity->maxSpeed / TC_ACCEL_TIME;
    const double tc = (entity->maxSpeed - vs) / a;
    // The left side is the way from vs to full speed plus 4.5 * a for the stop. If that exceeds
    // length, full speed is out of reach and a lower peak is worked out.
    if (a * tc * tc / 2.0 + vs * tc + 4.5 * a > length) {
        // Solves for x, the seconds of acceleration, so that speeding up for x and braking from a
        // * x + vs together fill length. With a = 10, vs = 0 and length = 40: q = 1600, root = 40,
        // x = 2, the peak is 20 and the braking takes 20.
        double q = 2.0 * vs * vs + 4.0 * a * length;
        double root = q > TC_EPSILON ? DetSqrt(q) : 0.0;
        double x = (root - 2.0 * vs) / (2.0 * a);
        // Here length is shorter than a stop from vs, so the peak is vs itself and the braking
        // takes all of length.
        if (x < 0.0)
            x = 0.0;
        *peak = a * x + vs;
        *braking = length - x * vs - a * x * x / 2.0;
    } else {
        *peak = entity->maxSpeed;
        *braking = 4.5 * a;
    }
}

// Times the buffer's way-points for a dash to the peak speed and a stop at
// the end. Returns the first braking way-point (-1: none) and, when the
// peak was never reached at a way-point, the time the braking starts.
static int32_t _AssaultSchedule(TcEntity_t *entity, double peak, double braking, int32_t *peakReached,
                                double *brakeStart)
{
    const double a = entity->maxSpeed / TC_ACCEL_TIME;
    const uint32_t n = GSpline->numWayPoints;
    double time = GSpline->wayPoints[0].time;
    double speed = GSpline->wayPoints[0].state.speed;
    double left = GSpline->totalLength;
    int32_t firstDec = -1;
    *peakReached = 0;
    *brakeStart = time;
    for (uint32_t j = 1; j < n; j++) {
        TCWayPoint_t *wp = &GSpline->wayPoints[j];
        double rest = wp->arcLength;
        double endSpeed;
        double duration;
        // left - rest is the way remaining after this segment; if it still holds the braking
        // distance, the segment may speed up to the peak. With segments of 30 and 60 and a braking
        // distance of 45, the first leaves 60 and speeds up, the second leaves 0 and brakes.
        if (firstDec < 0 && braking - (left - rest) <= TC_EPSILON) {
            endSpeed = peak;
            duration = AiutilSegmentDuration(entity, rest, speed, &endSpeed);
            if (REAL_EQ(endSpeed, peak))
                *peakReached = 1;
        } else {
            double extra = 0.0;
            if (firstDec < 0) {
                firstDec = (int32_t)j;
                // No way-point was reached at peak speed, so this segment does both: it speeds up
                // for extra seconds over move, then brakes over what is left. brakeStart marks the
                // moment between the two.
                if (!*peakReached) {
                    extra = (peak - speed) / a;
                    double reached = peak;
                    double move = AiutilSegmentDistance(entity, extra, speed, &reached);
                    GASSERT_MSG(REAL_LT(move, rest), "REAL_LT(move,distance)");
                    *brakeStart = time + extra;
                    rest -= move;
                    left -= move;
                    speed = peak;
                }
            }
            endSpeed = 0.0;
            // Braking goes on past this way-point, so just a part of it falls here. With left 100,
            // rest 60 and braking 50, 40 lies beyond and 10 is braked in this segment; the call
            // below is made for the speed after those 10.
            if (j + 1 < n && (int32_t)j == firstDec) {
                double move = braking - (left - rest);
                GASSERT_MSG(REAL_GT_ZERO(move), "REAL_GT_ZERO(move)");
                AiutilSegmentDuration(entity, move, speed, &endSpeed);
            }
            duration = AiutilSegmentDuration(entity, rest, speed, &endSpeed) + extra;
        }
        wp->time = time + duration;
        wp->state.speed = endSpeed;
        time = wp->time;
        speed = endSpeed;
        left -= rest;
    }
    return firstDec;
}

// Lays out a straight leg, an arc and a last leg to aim at full speed, cuts the path standoff
// short, then sets the speeds so that it ends at rest. The path stays in GSpline for the caller to
// record. ASSAULT_IMPOSSIBLE_TIME means that no run was found, and the buffer must not be used
// then.
double AssaultPlanCurvedRun(TcEntity_t *entity, const TcVector_t *aim, double radius, double standoff)
{
    AiutilPathReset(entity);
    double chord = AiutilChordDistance(&entity->pfs, aim, radius);
    if (chord > TC_EPSILON)
        AiutilPathAddStraight(entity, chord, entity->maxSpeed);
    TcVector_t centre = {0.0, 0.0, 0.0};
    double angle = 0.0;
    AiutilFinalArc(&GSpline->wayPoints[GSpline->numWayPoints - 1].state, aim, radius, &centre, &angle);
    AiutilPathAddArc(entity, radius, &centre, angle, entity->maxSpeed);
    double remaining = VectorDistance(&GSpline->wayPoints[GSpline->numWayPoints - 1].state.position, aim);
    if (remaining > entity->radius)
        AiutilPathAddStraight(entity, remaining, entity->maxSpeed);
    if (GSpline->numWayPoints < 2)
        return ASSAULT_IMPOSSIBLE_TIME;
    AiutilBuildPath(entity, 0);

    // The cut: the time at which the run is standoff short of its end.
    const TCPfs_t last = GSpline->wayPoints[GSpline->numWayPoints - 1].state;
    // The search starts at the end and corrects by the distance error over the speed. At speed 50
    // with a stand-off of 100 and a long enough last leg, the first step finds u = 0 and goes back
    // 2 seconds, and the second finds u = 100. An error below the entity's radius is accepted.
    double cutTime = entity->pathEndTime;
    double delta = 0.0;
    TcOrientedPfs_t state;
    int32_t found = 0;
    for (int32_t step = 0; step < ASSAULT_MAX_CUT_STEPS; step++) {
        std::memset(&state, 0, sizeof(state));
        AigenBufferStateAt(entity, cutTime, &state);
        double u = VectorDistance(&state.pfs.position, &last.position);
        if (REAL_ABS(u - standoff) < entity->radius) {
            found = 1;
            break;
        }
        delta += (u - standoff) / state.pfs.speed;
        cutTime = entity->pathEndTime + delta;
        if (!(cutTime > TC_EPSILON))
            return ASSAULT_IMPOSSIBLE_TIME;
    }
    if (!found || !_AssaultCutAt(entity, cutTime, &state))
        return ASSAULT_IMPOSSIBLE_TIME;
    // The cut moved the last way-point, so totalLength and the arc lengths must be renewed before
    // the peak and the schedule are worked out from them.
    AssaultRetimePath(entity);
    AiutilBuildPath(entity, 1);

    double peak, braking;
    _AssaultPeak(entity, GSpline->totalLength, GSpline->wayPoints[0].state.speed, &peak, &braking);
    int32_t peakReached = 0;
    double brakeStart = 0.0;
    int32_t firstDec = _AssaultSchedule(entity, peak, braking, &peakReached, &brakeStart);
    if (!GASSERT_MSG(firstDec >= 0, "firstDec >= 0"))
        return ASSAULT_IMPOSSIBLE_TIME;
    // A segment that speeds up and then brakes gets a way-point where the two meet, provided the
    // array has room and the braking does not start at the very beginning.
    if (!peakReached && GSpline->numWayPoints < MAX_WAYPOINTS &&
        REAL_ABS(brakeStart - GSpline->wayPoints[0].time) >= TC_EPSILON) {
        TCWayPoint_t *first = &GSpline->wayPoints[firstDec];
        const double kept = first->state.speed;
        // Up to brakeStart the segment speeds up, so the peak stands in as its end speed while the
        // state is sampled, and the scheduled speed is put back after.
        first->state.speed = peak;
        TcOrientedPfs_t at;
        std::memset(&at, 0, sizeof(at));
        AigenBufferStateAt(entity, brakeStart, &at);
        first->state.speed = kept;
        // With 4 way-points and firstDec 2, the last two move up to 3 and 4, the new one takes 2
        // and the count becomes 5.
        std::memmove(first + 1, first, (GSpline->numWayPoints - (uint32_t)firstDec) * sizeof(*first));
        std::memset(first, 0, sizeof(*first));
        first->state = at.pfs;
        first->state.speed = peak;
        first->time = brakeStart;
        GSpline->numWayPoints++;
    }
    AssaultRetimePath(entity);
    AiutilBuildPath(entity, 1);
    return entity->pathEndTime;
}

// Derives arcLength and totalLength from the times and speeds of the way-points and leaves the
// times as they are. It has to run after those change and before the lengths are read.
void AssaultRetimePath(TcEntity_t *entity)
{
    double total = 0.0;
    for (uint32_t j = 1; j < GSpline->numWayPoints; j++) {
        TCWayPoint_t *wp = &GSpline->wayPoints[j];
        const TCWayPoint_t *previous = &GSpline->wayPoints[j - 1];
        double endSpeed = wp->state.speed;
        double length = AiutilSegmentDistance(entity, wp->time - previous->time, previous->state.speed, &endSpeed);
        // Keeps a segment from having no length; totalLength counts the raised value too.
        if (length < 1.0)
            length = 1.0;
        wp->arcLength = length;
        total += length;
    }
    GSpline->totalLength = total;
}
