// The shared tools of the manoeuvre planners: the path buffer, the spline
// fit and the speed profile, and the planners' geometric queries.
#include "lib/tactical/ai/aiutil.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/tcmath/bspline.h"
#include "lib/tactical/tcmath/vector.h"
#include "platform/os/osassert.h"

// A fit whose segment lengths all lie within these ratios of the plan needs
// no correction; at most this many fits are made.
#define AIUTIL_FIT_LOW 0.9
#define AIUTIL_FIT_HIGH 1.1
#define AIUTIL_MAX_FITS 4
// No planned segment is shorter.
#define AIUTIL_MIN_SEGMENT 1.0
// A turn in place never turns faster (radians per second).
#define AIUTIL_MAX_TURN_RATE TC_PI
// Only ships closer than this cosine to one's own heading keep out of the way.
#define AIUTIL_SAME_WAY 0.5
// Bodies farther ahead than this many radii do not block.
#define AIUTIL_BLOCK_REACH 3.0
// Stand-offs from the weapons lie between GTcUnitDistance and this.
#define AIUTIL_MAX_STANDOFF 200.0

static double _AiutilNow(void)
{
    return GTcTick / TC_TICKS_PER_SECOND;
}

// The entity must be an element of GTcEntity, because the index is just the pointer's offset from
// the start of that array.
static int32_t _AiutilIndexOf(const TcEntity_t *entity)
{
    return (int32_t)(entity - GTcEntity);
}

// Needs at least one way-point: with an empty buffer the index would fall outside the array, so
// the path builders reset an empty buffer first. The pointer names a slot, so after an append it
// still refers to the older way-point.
static TCWayPoint_t *_AiutilLast(void)
{
    return &GSpline->wayPoints[GSpline->numWayPoints - 1];
}

// a + s b.
static TcVector_t _AiutilAddScaled(const TcVector_t *a, double s, const TcVector_t *b)
{
    return TcVector_t{a->x + s * b->x, a->y + s * b->y, a->z + s * b->z};
}

static TcVector_t _AiutilSub(const TcVector_t *a, const TcVector_t *b)
{
    return TcVector_t{a->x - b->x, a->y - b->y, a->z - b->z};
}

static TcVector_t _AiutilScale(const TcVector_t *a, double s)
{
    return TcVector_t{a->x * s, a->y * s, a->z * s};
}

// The part of b perpendicular to a, normalised.
static TcVector_t _AiutilPerpendicularUnit(const TcVector_t *a, const TcVector_t *b)
{
    TcVector_t out;
    VectorPerpendicular(a, b, &out);
    VectorNormalize(&out);
    return out;
}

// d brought into -pi .. pi by one turn either way.
static double _AiutilWrapAngle(double d)
{
    // Headings 3.0 and -3.0 differ by 6.0, which becomes -0.283: the short way round. One
    // correction is enough because two angles within -pi .. pi differ by at most a full turn.
    if (d > TC_PI)
        return d - TC_TWO_PI;
    if (d < -TC_PI)
        return d + TC_TWO_PI;
    return d;
}

// Rounding can push a cosine computed from dot products slightly past 1, where the arc cosine has
// no value.
static double _AiutilClampCosine(double c)
{
    if (c > 1.0)
        return 1.0;
    if (c < -1.0)
        return -1.0;
    return c;
}

// ---------------------------------------------------------------------------
// Path buffer

void AiutilPathReset(TcEntity_t *entity)
{
    if (!GASSERT(GSpline != nullptr))
        return;
    TCWayPoint_t *first = &GSpline->wayPoints[0];
    // The slot may still hold the path of the entity planned before, so all of it is cleared,
    // tangentLength included.
    std::memset(first, 0, sizeof(*first));
    first->state = entity->pfs;
    first->arcLength = 0.0;
    // AiutilBuildPath adds each segment's duration to the time of the way-point before it, so
    // every later time rests on this one.
    first->time = _AiutilNow();
    GSpline->numWayPoints = 1;
}

void AiutilResetForTurn(TcEntity_t *entity)
{
    AiutilPathReset(entity);
    if (entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_MONSTER)
        entity->pathKind = TC_PATH_NONE;
}

// Starts an empty buffer from the entity; the next free way-point, or null
// when the buffer is full.
static TCWayPoint_t *_AiutilAppend(TcEntity_t *entity)
{
    if (!GASSERT(GSpline != nullptr))
        return nullptr;
    if (GSpline->numWayPoints == 0)
        AiutilPathReset(entity);
    if (!GASSERT_MSG(GSpline->numWayPoints <= MAX_WAYPOINTS, "GSpline->numWayPoints <= MAX_WAYPOINTS"))
        return nullptr;
    if (GSpline->numWayPoints == MAX_WAYPOINTS)
        return nullptr;
    // The slot is cleared but not yet counted. Callers raise numWayPoints only after filling it,
    // so that _AiutilLast still gives the preceding way-point while the new one is worked out from
    // it.
    TCWayPoint_t *next = &GSpline->wayPoints[GSpline->numWayPoints];
    std::memset(next, 0, sizeof(*next));
    return next;
}

void AiutilPathAddStraight(TcEntity_t *entity, double length, double endSpeed)
{
    TCWayPoint_t *next = _AiutilAppend(entity);
    if (next == nullptr)
        return;
    const TCWayPoint_t *last = _AiutilLast();
    TcVector_t direction;
    VectorFromAngles(&last->state.angles, &direction);
    next->state.position = _AiutilAddScaled(&last->state.position, length, &direction);
    next->state.angles = last->state.angles;
    next->state.speed = endSpeed;
    next->state.cloaked = 0;
    // This is the planned length. AiutilBuildPath takes the tangent length from it, checks the fit
    // against it and finally overwrites it with the fitted length; the way-point's time also stays
    // 0 until then.
    next->arcLength = length;
    GSpline->numWayPoints++;
}

// One piece of an arc of at most a quarter turn.
static void _AiutilAddArcPiece(TcEntity_t *entity, double radius, const TcVector_t *centre, double angle,
                               double speed)
{
    TCWayPoint_t *next = _AiutilAppend(entity);
    if (next == nullptr)
        return;
    const TCWayPoint_t *last = _AiutilLast();
    TcVector_t forward;
    VectorFromAngles(&last->state.angles, &forward);
    // The new point is found in the plane of out (centre to last position) and forward, which must
    // be perpendicular for it to land on the circle. With centre 0, radius 10, out (1,0,0) and
    // forward (0,1,0), a quarter turn gives position (0,10,0) and direction (-1,0,0), the tangent
    // there. The centre must therefore lie square to the last heading.
    TcVector_t out = _AiutilSub(&last->state.position, centre);
    VectorNormalize(&out);
    double c = DetCos(angle);
    double s = DetSin(angle);
    TcVector_t offset = {radius * (c * out.x + s * forward.x), radius * (c * out.y + s * forward.y),
                         radius * (c * out.z + s * forward.z)};
    TcVector_t direction = {c * forward.x - s * out.x, c * forward.y - s * out.y, c * forward.z - s * out.z};
    next->state.position = TcVector_t{centre->x + offset.x, centre->y + offset.y, centre->z + offset.z};
    VectorAnglesFromDirection(&direction, &next->state);
    next->state.angles.roll = 0.0;
    next->state.speed = speed;
    next->state.cloaked = 0;
    next->arcLength = REAL_ABS(angle) * radius;
    GSpline->numWayPoints++;
}

void AiutilPathAddArc(TcEntity_t *entity, double radius, const TcVector_t *centre, double angle, double speed)
{
    if (REAL_ABS(angle) < TC_EPSILON)
        return;
    // Each piece starts where the previous one ended, so 2.5 radians becomes a piece of 1.571 and
    // one of 0.929. The tolerance keeps an exact quarter turn in one piece and makes sure the
    // remainder is never a sliver near zero.
    while (angle - TC_HALF_PI > TC_EPSILON) {
        _AiutilAddArcPiece(entity, radius, centre, TC_HALF_PI, speed);
        angle -= TC_HALF_PI;
    }
    while (-TC_HALF_PI - angle > TC_EPSILON) {
        _AiutilAddArcPiece(entity, radius, centre, -TC_HALF_PI, speed);
        angle += TC_HALF_PI;
    }
    _AiutilAddArcPiece(entity, radius, centre, angle, speed);
}

// An arc of abs(d) around last position + radius x axis (turned by the last
// angles), the axis negated for a negative d.
static void _AiutilTurnAbout(TcEntity_t *entity, const TcVector_t *axis, double d, double radius, double speed)
{
    const TCWayPoint_t *last = _AiutilLast();
    TcVector_t turned;
    VectorRotateByAngles(axis, &last->state.angles, &turned);
    // The side on which the centre lies carries the sign of the turn. The arc itself always gets a
    // positive angle, so the body moves forward along its heading in both cases.
    if (d < -TC_EPSILON)
        turned = _AiutilScale(&turned, -1.0);
    TcVector_t centre = _AiutilAddScaled(&last->state.position, radius, &turned);
    AiutilPathAddArc(entity, radius, &centre, REAL_ABS(d), speed);
}

void AiutilPathTurnTo(TcEntity_t *entity, double radius, double heading, double pitch, double speed)
{
    if (!GASSERT(GSpline != nullptr))
        return;
    if (GSpline->numWayPoints == 0)
        AiutilPathReset(entity);
    static const TcVector_t up = {0.0, 0.0, 1.0};
    static const TcVector_t side = {0.0, 1.0, 0.0};
    double d = _AiutilWrapAngle(pitch - _AiutilLast()->state.angles.pitch);
    if (REAL_ABS(d) >= TC_EPSILON)
        _AiutilTurnAbout(entity, &up, d, radius, speed);
    // Read again because the pitch arc may have added way-points; the heading difference must be
    // measured from where that arc ended.
    const TCWayPoint_t *last = _AiutilLast();
    d = _AiutilWrapAngle(heading - last->state.angles.heading);
    if (REAL_ABS(d) < TC_EPSILON)
        return;
    TcVector_t direction;
    VectorFromAngles(&last->state.angles, &direction);
    // Pointing straight up or down, the body has no horizontal direction for a heading to act on,
    // so the turn ends with the pitch arc.
    if (REAL_ABS(direction.x) < TC_EPSILON && REAL_ABS(direction.y) < TC_EPSILON)
        return;
    _AiutilTurnAbout(entity, &side, d, radius, speed);
}

// Joins a circle of startRadius touching the start heading to a circle of endRadius touching the
// target heading by a straight tangent run. If the start heading does not allow this directly, an
// arc turning away is added and the loop solves the problem afresh from the new last way-point.
int32_t AiutilPathToPose(TcEntity_t *entity, double speed, double startRadius, double endRadius,
                         const TCPfs_t *target)
{
    if (!GASSERT(GSpline != nullptr))
        return 0;
    if (GSpline->numWayPoints == 0)
        AiutilPathReset(entity);
    const double a = startRadius;
    const double b = endRadius;
    const TcVector_t q = target->position;
    TcVector_t g;
    VectorFromAngles(&target->angles, &g);
    for (;;) {
        const TCWayPoint_t *last = _AiutilLast();
        const TcVector_t p = last->state.position;
        TcVector_t f;
        VectorFromAngles(&last->state.angles, &f);
        TcVector_t d = _AiutilSub(&p, &q);
        if (VectorLength(&d) < TC_EPSILON)
            return 0;
        // n points from the target toward the side the start lies on, square to the target's
        // heading, so the end circle sits on the near side. k does the same for the start circle,
        // toward the target.
        TcVector_t n = _AiutilPerpendicularUnit(&g, &d);
        TcVector_t c2 = _AiutilAddScaled(&q, b, &n);
        TcVector_t toTarget = _AiutilSub(&q, &p);
        TcVector_t k = _AiutilPerpendicularUnit(&f, &toTarget);
        int32_t turnAway = 0;
        if (REAL_EQ(VectorDot(&f, &toTarget), VectorLength(&toTarget)) && REAL_EQ(VectorDot(&f, &g), -1.0)) {
            turnAway = 1;
        } else {
            TcVector_t e = _AiutilSub(&c2, &p);
            double el = VectorLength(&e);
            // A start inside the end circle: the two circles overlap.
            if (el * el - b * b < -TC_EPSILON)
                return 0;
            // u is the length of the tangent from the start to the end circle. The heading points
            // into that circle when its dot product with e exceeds u: with b = 30 and a centre 50
            // away, u is 40, so any heading within about 37 degrees of the centre does. The start
            // then turns to the other side first.
            double u = RealSqrt(el * el - b * b);
            if (VectorDot(&f, &e) > u) {
                k = _AiutilScale(&k, -1.0);
                turnAway = 1;
            }
        }
        TcVector_t c1 = _AiutilAddScaled(&p, a, &k);
        TcVector_t between = _AiutilSub(&c2, &c1);
        double span = VectorLength(&between);
        // The runs below need separate circles: with both radii 20 the centres must be more than
        // 40 apart. This also keeps the arguments of the arc sines below 1.
        if (span - (a + b) <= TC_EPSILON)
            return 0;
        if (turnAway) {
            // Turn-away arcs use up way-points, and a full buffer is what stops repeated passes.
            if (GSpline->numWayPoints >= MAX_WAYPOINTS)
                return 0;
            // The arc grows with the apparent size of the end circle: b = 20 and span = 100 give 3
            // x 0.201 = 0.604 radians.
            AiutilPathAddArc(entity, a, &c1, 3.0 * DetAsin(b / span), speed);
            continue;
        }
        // By the vector identity for two cross products, this compares the rotation axes of the
        // two circles. It is positive when they turn in opposite senses and the run must cross the
        // line between the centres; otherwise the run stays on one side of it.
        double s = VectorDot(&n, &f) * VectorDot(&g, &k) - VectorDot(&n, &k) * VectorDot(&g, &f);
        // The turn that would bring the heading parallel to the line of centres. With equal radii
        // and the same sense of turning this is already the answer, and the run is as long as
        // span.
        double theta = DetAcos(_AiutilClampCosine(VectorDot(&f, &between) / span));
        double run = span;
        if (s <= 0.0) {
            if (REAL_ABS(a - b) >= TC_EPSILON) {
                double w = REAL_ABS(a - b);
                if (b < a)
                    theta += DetAsin(w / span);
                else
                    theta -= DetAsin(w / span);
                run = DetSqrt(span * span + w * w);
            }
        } else {
            // The run crosses the line of centres at distance y from the first centre and z from
            // the second, splitting span in the ratio of the radii. With a = b = 30 and span = 100
            // both are 50, the extra turn is asin(0.6) = 0.644 and the run is 40 + 40 = 80.
            double y = a * span / (a + b);
            theta += DetAsin(a / y);
            double z = b * span / (a + b);
            run = RealSqrt(y * y - a * a) + RealSqrt(z * z - b * b);
        }
        AiutilPathAddArc(entity, a, &c1, theta, speed);
        AiutilPathAddStraight(entity, run, speed);
        // AiutilFinalArc leaves the centre alone when the angle is 0, and AiutilPathAddArc drops
        // such an arc, so this placeholder is never used as a real centre.
        TcVector_t centre = {0.0, 0.0, 0.0};
        double angle = 0.0;
        AiutilFinalArc(&_AiutilLast()->state, &q, b, &centre, &angle);
        AiutilPathAddArc(entity, b, &centre, angle, speed);
        return 1;
    }
}

// The fitted length of segment i (from way-point i to i + 1).
static double _AiutilSegmentLength(uint32_t segment)
{
    double length = 0.0;
    for (int32_t piece = 0; piece < TC_ARC_PIECES; piece++)
        length += GSpline->arcLengths[segment][piece];
    return length;
}

void AiutilFitSpline(TcEntity_t *entity)
{
    if (!GASSERT(GSpline != nullptr))
        return;
    const uint32_t n = GSpline->numWayPoints;
    if (!GASSERT_MSG(n > 1, "GSpline->numWayPoints > 1"))
        return;
    if (!GASSERT_MSG(n <= MAX_WAYPOINTS, "GSpline->numWayPoints <= MAX_WAYPOINTS"))
        return;
    // These arrays have MAX_WAYPOINTS entries, so the check on n above also protects the stack.
    TcVector_t points[MAX_WAYPOINTS];
    TcVector_t startTangents[MAX_WAYPOINTS];
    TcVector_t endTangents[MAX_WAYPOINTS];
    std::memset(startTangents, 0, sizeof(startTangents));
    std::memset(endTangents, 0, sizeof(endTangents));
    TcVector_t directions[MAX_WAYPOINTS];
    for (uint32_t i = 0; i < n; i++) {
        points[i] = GSpline->wayPoints[i].state.position;
        VectorFromAngles(&GSpline->wayPoints[i].state.angles, &directions[i]);
    }
    // A segment's length scales the tangents at both its ends, and it is stored in the way-point
    // that ends the segment. An inner way-point thus has one direction but two tangent lengths,
    // one for arriving and one for leaving. The first arriving and the last leaving tangent stay
    // zero.
    for (uint32_t i = 0; i + 1 < n; i++) {
        double length = GSpline->wayPoints[i + 1].tangentLength;
        startTangents[i] = _AiutilScale(&directions[i], length);
        endTangents[i + 1] = _AiutilScale(&directions[i + 1], length);
    }
    BsplineBuildControlPoints(points, endTangents, startTangents, n, GSpline->p0, GSpline->c1, GSpline->c2);
    GSpline->numControlPoints = n;
    double total = 0.0;
    for (uint32_t i = 0; i + 1 < n; i++) {
        double k[BSPLINE_COEFFICIENTS];
        BsplineSpeedPolynomial(&GSpline->p0[i], &GSpline->p0[i + 1], &GSpline->c1[i], &GSpline->c2[i], k);
        // Piece 3 covers the spline parameter from 0.3 to 0.4. The step is fixed at a tenth, so
        // TC_ARC_PIECES and this divisor have to change together.
        for (int32_t piece = 0; piece < TC_ARC_PIECES; piece++) {
            double length = BsplineArcLength(k, piece / 10.0, (piece + 1) / 10.0);
            GSpline->arcLengths[i][piece] = length;
            total += length;
        }
    }
    GSpline->totalLength = total;
    entity->pathParameter = 0.0;
    entity->pathKind = TC_PATH_SPLINE;
    // Taken from GTcTick at the moment of the fit; AiutilBuildPath counts the end time from here.
    entity->pathStartTime = _AiutilNow();
}

// 1 when a segment's fitted length lay outside its plan and its tangents
// were corrected for another fit.
static int32_t _AiutilCorrectTangents(void)
{
    int32_t corrected = 0;
    for (uint32_t j = 1; j < GSpline->numWayPoints; j++) {
        TCWayPoint_t *wp = &GSpline->wayPoints[j];
        if (!GASSERT_MSG(REAL_NE_ZERO(wp->arcLength), "REAL_NE_ZERO(wp->arcLength)"))
            return 0;
        double ratio = _AiutilSegmentLength(j - 1) / wp->arcLength;
        if (ratio >= AIUTIL_FIT_LOW && ratio <= AIUTIL_FIT_HIGH)
            continue;
        if (!GASSERT_MSG(REAL_NE_ZERO(ratio), "REAL_NE_ZERO(ratio)"))
            return 0;
        // Longer tangents make a longer curve, so dividing by the ratio pulls the length toward
        // the plan: planned 100 and fitted 125 give a ratio of 1.25, and a tangent of 100 becomes
        // 80. The planned arcLength stays untouched as the yardstick for the next fit.
        wp->tangentLength /= ratio;
        corrected = 1;
    }
    return corrected;
}

void AiutilBuildPath(TcEntity_t *entity, int32_t singleFit)
{
    if (!GASSERT(GSpline != nullptr))
        return;
    const uint32_t n = GSpline->numWayPoints;
    if (!GASSERT_MSG(n <= MAX_WAYPOINTS, "GSpline->numWayPoints <= MAX_WAYPOINTS"))
        return;
    if (n > 0) {
        TCWayPoint_t *first = &GSpline->wayPoints[0];
        first->state.cloaked = 0;
        first->arcLength = 0.0;
        first->tangentLength = 0.0;
    }
    for (uint32_t j = 1; j < n; j++) {
        TCWayPoint_t *wp = &GSpline->wayPoints[j];
        wp->state.cloaked = 0;
        // Raised before it becomes the tangent length, so that a zero-length segment neither loses
        // its tangents nor causes a division by zero in the correction.
        if (wp->arcLength < AIUTIL_MIN_SEGMENT)
            wp->arcLength = AIUTIL_MIN_SEGMENT;
        wp->tangentLength = wp->arcLength;
    }
    if (n > 0) {
        // Correcting one segment changes only its own tangent length, so all segments can be
        // adjusted in the same pass. The fourth fit is kept even if a segment still lies outside
        // the ratios.
        for (int32_t fit = 0; fit < AIUTIL_MAX_FITS; fit++) {
            AiutilFitSpline(entity);
            if (singleFit || !_AiutilCorrectTangents())
                break;
        }
    }
    entity->pathEndTime = entity->pathStartTime;
    if (n == 0)
        return;
    // The speed reached at the end of one segment is the start speed of the next. It can fall
    // short of the planned speed on a short segment, so it is carried in this local rather than
    // read back from the way-point.
    double speed = GSpline->wayPoints[0].state.speed;
    for (uint32_t j = 1; j < n; j++) {
        TCWayPoint_t *wp = &GSpline->wayPoints[j];
        double length = _AiutilSegmentLength(j - 1);
        // From here on arcLength holds the fitted length instead of the planned one, so this must
        // come after the last correction.
        wp->arcLength = length;
        double endSpeed = wp->state.speed;
        double duration = AiutilSegmentDuration(entity, length, speed, &endSpeed);
        entity->pathEndTime += duration;
        wp->time = GSpline->wayPoints[j - 1].time + duration;
        speed = endSpeed;
    }
}

// ---------------------------------------------------------------------------
// Speed profile

// The signed acceleration toward the end speed and the time the change
// takes (0 without one).
static void _AiutilChange(const TcEntity_t *entity, double startSpeed, double endSpeed, double *accel,
                          double *changeTime)
{
    double diff = endSpeed - startSpeed;
    // A top speed of 30 gives 10 per second; going from 10 to 30 then takes 2 seconds. Braking
    // makes both the difference and the acceleration negative, so the time is still positive. A
    // top speed of 0 gives no acceleration and a change time of 0.
    double a = RealSign(diff) * (entity->maxSpeed / TC_ACCEL_TIME);
    *accel = a;
    *changeTime = REAL_ABS(a) >= TC_EPSILON ? diff / a : 0.0;
}

double AiutilSegmentDuration(const TcEntity_t *entity, double length, double startSpeed, double *endSpeed)
{
    double a, tc;
    _AiutilChange(entity, startSpeed, *endSpeed, &a, &tc);
    double diff = *endSpeed - startSpeed;
    // The distance used up by the speed change alone; what remains of the length is flown at
    // constant speed.
    double dc = startSpeed * tc + a * tc * tc / 2.0;
    double rem = length - dc;
    // Speeding up comes first and the rest is flown at the end speed. With acceleration 10, from
    // 10 to 30 over 100: the change covers 40 in 2 seconds, the other 60 take 2 more, 4 in all.
    if (rem > TC_EPSILON && diff > TC_EPSILON)
        return tc + rem / *endSpeed;
    // Slowing down comes last: the rest is flown at the start speed and braking ends exactly at
    // the segment's end. From 30 to 10 over 100 this is again 60 / 30 + 2 = 4 seconds. Equal
    // speeds also come here, with a change time of 0.
    if (rem > TC_EPSILON) {
        if (!GASSERT_MSG(REAL_NE_ZERO(startSpeed), "REAL_NE_ZERO(startSpeed)"))
            return 0.0;
        return rem / startSpeed + tc;
    }
    if (REAL_ABS(a) >= TC_EPSILON) {
        // The segment is too short for the whole change, so the speed at its end follows from v
        // squared = start squared + 2 a length. From 10 toward 30 over 15 with a = 10 this gives q
        // = 400, a reached speed of 20 and 1 second. The floor at 0 catches rounding when braking
        // to rest.
        double q = 2.0 * a * length + startSpeed * startSpeed;
        double root = q > TC_EPSILON ? DetSqrt(q) : 0.0;
        double t = (root - startSpeed) / a;
        *endSpeed = startSpeed + a * t;
        return t;
    }
    // Reached only without a speed change and with a length no greater than TC_EPSILON.
    if (!GASSERT_MSG(REAL_NE_ZERO(startSpeed), "REAL_NE_ZERO(startSpeed)"))
        return 0.0;
    return length / startSpeed;
}

double AiutilSegmentDistance(const TcEntity_t *entity, double time, double startSpeed, double *endSpeed)
{
    double a, tc;
    _AiutilChange(entity, startSpeed, *endSpeed, &a, &tc);
    // Mirrors AiutilSegmentDuration: speeding up happens first, so the time left over is flown at
    // the end speed.
    if (time > tc) {
        if (*endSpeed - startSpeed > TC_EPSILON)
            return a * tc * tc / 2.0 + startSpeed * tc + *endSpeed * (time - tc);
        // Braking is placed at the end of the given time, after cruising at the start speed. From
        // 30 to 10 in 4 seconds with a = -10 this gives 120 - 20 = 100, matching the duration
        // example.
        return startSpeed * time + a * tc * tc / 2.0;
    }
    *endSpeed = startSpeed + a * time;
    return startSpeed * time + a * time * time / 2.0;
}

// ---------------------------------------------------------------------------
// Turning in place and straight flight

double AiutilPivotTowards(TcEntity_t *entity, const TcVector_t *point, double minimumDuration)
{
    if (!GASSERT(GSpline != nullptr))
        return 0.0;
    TCWayPoint_t *first = &GSpline->wayPoints[0];
    TCWayPoint_t *second = &GSpline->wayPoints[1];
    // The first two way-points are overwritten before the angle is tested, so a path being built
    // in the buffer does not survive this call, even when it returns 0.
    std::memset(first, 0, 2 * sizeof(*first));
    first->state = entity->pfs;
    first->state.speed = 0.0;
    first->state.cloaked = 0;
    TcVector_t direction;
    VectorFromAngles(&entity->pfs.angles, &direction);
    TcVector_t toPoint = _AiutilSub(point, &entity->pfs.position);
    double angle = VectorAngleBetween(&direction, &toPoint);
    if (angle < TC_EPSILON)
        return 0.0;
    TcAngles_t towards;
    VectorAnglesTo(&entity->pfs.position, point, &towards);
    second->state = first->state;
    second->state.angles.heading = towards.heading;
    second->state.angles.pitch = towards.pitch;
    double rate = entity->maxSpeed / entity->radius;
    // Written as a negated comparison so that a rate that is not a number, from 0 / 0, is capped
    // too. A top speed of 30 and radius 5 would give 6 radians per second; capped at pi, a quarter
    // turn takes half a second.
    if (!(rate <= AIUTIL_MAX_TURN_RATE))
        rate = AIUTIL_MAX_TURN_RATE;
    double duration = angle / rate;
    if (duration < minimumDuration)
        duration = minimumDuration;
    entity->pathEndTime = _AiutilNow() + duration;
    GSpline->numWayPoints = 2;
    second->time = entity->pathEndTime;
    TcEventArgs_t args = {_AiutilIndexOf(entity), 0, 0, nullptr};
    TcEventRecord(TC_EVENT_PIVOT, &args);
    entity->eventTick = -1;
    return duration;
}

void AiutilFlyStraight(TcEntity_t *entity, double speed)
{
    if (!GASSERT(GSpline != nullptr))
        return;
    // The clock is moved ahead for a while because the helpers below take their start time from
    // GTcTick. Any return added before it is restored would leave the whole battle a second ahead.
    const uint32_t saved = GTcTick;
    GTcTick = saved + (uint32_t)TC_TICKS_PER_SECOND;
    // Brings the entity to its state at the shifted time first, since the current speed and the
    // first way-point are then read from its pfs.
    AigenMoveEntityTo(entity, _AiutilNow());
    if (REAL_ABS(speed) < TC_EPSILON)
        speed = entity->pfs.speed;
    // A body at rest has nowhere to fly: it keeps the way-point its turn was
    // reset to.
    if (REAL_ABS(speed) >= TC_EPSILON) {
        // Emptying the buffer makes AiutilPathAddStraight start it again from the moved entity.
        // Recording has to wait until the path has been fitted and timed.
        GSpline->numWayPoints = 0;
        AiutilPathAddStraight(entity, (GTcTurnEnd - _AiutilNow()) * speed, speed);
        entity->flags |= TC_FLAG_PATH_PLANNED;
        AiutilBuildPath(entity, 0);
        AigenRecordPath(entity);
    }
    GTcTick = saved;
}

// ---------------------------------------------------------------------------
// Geometry

// 1 for the ship, starbase and monster entities.
static int32_t _AiutilIsBody(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE || entity->type == TC_ENTITY_MONSTER;
}

// 1 when a ship inside the cone ahead blocks: one that evades cloaked or
// follows no manoeuvre order, or one flying a different way.
static int32_t _AiutilShipBlocks(const TcEntity_t *other, const TcVector_t *direction)
{
    int32_t order = other->ship.shipData.order;
    // This is a range test, so it depends on the numeric order of the TACTIC_ values: a new
    // manoeuvre order must lie between these two to count as one.
    if (order == TACTIC_EVADE_CLOAKED || order < TACTIC_CLOSE_ASSAULT || order > TACTIC_DRIFT)
        return 1;
    TcVector_t otherDirection;
    VectorFromAngles(&other->pfs.angles, &otherDirection);
    // Both directions have unit length, so a cosine of 0.5 means 60 degrees: a ship heading within
    // that angle of one's own does not block.
    return VectorDot(direction, &otherDirection) < AIUTIL_SAME_WAY;
}

int32_t AiutilPathBlocked(const TcEntity_t *entity)
{
    if (!GASSERT_MSG(entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER,
                     "entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER"))
        return 0;
    TcVector_t direction;
    VectorFromAngles(&entity->pfs.angles, &direction);
    const double reach = AIUTIL_BLOCK_REACH * entity->radius;
    const int32_t side = TcEntitySide(entity);
    for (int32_t index = 0; index < GTcEntityCount; index++) {
        const TcEntity_t *other = &GTcEntity[index];
        if (other == entity || !_AiutilIsBody(other))
            continue;
        // Only ships of one's own side are passed over; a starbase or monster is tested whatever
        // its side.
        if (other->type == TC_ENTITY_SHIP && TcEntitySide(other) == side)
            continue;
        TcVector_t d = _AiutilSub(&other->pfs.position, &entity->pfs.position);
        double distance = VectorLength(&d);
        if (distance >= other->radius + reach)
            continue;
        // Bodies at the same spot have no bearing, and the divisions below need a distance.
        if (distance < TC_EPSILON)
            return 1;
        double bearing = DetAcos(_AiutilClampCosine(VectorDot(&direction, &d) / distance));
        // The cone widens as the other body gets nearer: with radii 4 and 6 it is atan(10 / 10) =
        // 45 degrees at distance 10, but only about 32 degrees at distance 16.
        if (bearing >= DetAtan((other->radius + entity->radius) / distance))
            continue;
        if (other->type != TC_ENTITY_SHIP || _AiutilShipBlocks(other, &direction))
            return 1;
    }
    return 0;
}

// The circle touches point at its farthest sideways reach: its centre lies level with point along
// the heading, one radius back toward the line of flight. half is half the chord this line cuts
// from it. With radius 50 and point 20 to the side, the line passes 30 from the centre and half is
// 40.
double AiutilChordDistance(const TCPfs_t *state, const TcVector_t *point, double radius)
{
    TcVector_t d = _AiutilSub(point, &state->position);
    if (VectorLength(&d) < TC_EPSILON)
        return 0.0;
    TcVector_t f;
    VectorFromAngles(&state->angles, &f);
    TcVector_t s = _AiutilPerpendicularUnit(&f, &d);
    double along = VectorDot(&f, &d);
    double lateral = VectorDot(&s, &d);
    double half = 0.0;
    if (REAL_EQ(lateral, radius)) {
        half = radius;
    } else if (lateral < radius) {
        double gap = radius - lateral;
        half = DetSqrt(radius * radius - gap * gap);
    } else if (2.0 * radius - lateral > TC_EPSILON) {
        double gap = lateral - radius;
        half = DetSqrt(radius * radius - gap * gap);
    }
    // There is a result only while the state lies between the two crossings. With half = 40, a
    // point 10 ahead gives 50 and one 25 behind gives 15, but one 100 ahead gives 0.
    return REAL_ABS(along) <= half ? along + half : 0.0;
}

void AiutilFinalArc(const TCPfs_t *state, const TcVector_t *point, double radius, TcVector_t *outCentre,
                    double *outAngle)
{
    TcVector_t d = _AiutilSub(point, &state->position);
    double length = VectorLength(&d);
    TcVector_t f;
    VectorFromAngles(&state->angles, &f);
    // The length test comes first because the second condition divides by it.
    if (length < TC_EPSILON || REAL_EQ(VectorDot(&f, &d) / length, 1.0)) {
        *outAngle = 0.0;
        return;
    }
    // Without a radius the arc is a turn on the spot, by the full angle to the point.
    if (REAL_ABS(radius) < TC_EPSILON) {
        *outCentre = state->position;
        *outAngle = VectorAngleBetween(&f, &d);
        return;
    }
    TcVector_t s = _AiutilPerpendicularUnit(&f, &d);
    TcVector_t centre = _AiutilAddScaled(&state->position, radius, &s);
    *outCentre = centre;
    TcVector_t d2 = _AiutilSub(point, &centre);
    double m = VectorLength(&d2);
    double o = radius / m;
    // A point inside the circle would give a ratio above 1; it is treated as lying on the circle.
    if (1.0 - o <= TC_EPSILON)
        o = 1.0;
    // The arc ends where its tangent leads straight to the point, or at the point itself when that
    // lies on the circle. For radius 10, with the centre 10 to the side, a point 10 ahead of the
    // centre gives pi - pi/2, a quarter turn; one 20 ahead gives 2 pi/3 - pi/2, or 30 degrees.
    double p = DetAsin(o) + TC_HALF_PI;
    TcVector_t rs = _AiutilScale(&s, radius);
    double w = VectorDot(&d2, &rs) / (radius * m);
    if (1.0 - w <= TC_EPSILON)
        w = 1.0;
    if (w + 1.0 <= TC_EPSILON)
        w = -1.0;
    // The arc cosine cannot tell a point ahead of the centre from one behind it, so the sign comes
    // from the heading: behind, the arc has to go farther round.
    if (VectorDot(&f, &d2) > TC_EPSILON)
        *outAngle = p - DetAcos(w);
    else
        *outAngle = p + DetAcos(w);
}

double AiutilWeaponStandoff(const TcEntity_t *entity, const TcEntity_t *other)
{
    double standoff;
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        standoff = entity->ship.beamBank0.range / 2.0;
        // A range of exactly 0 passes the choice on to the next weapon, ending with the launcher.
        if (standoff == 0.0)
            standoff = entity->ship.beamBank1.range / 2.0;
        if (standoff == 0.0)
            standoff = entity->ship.launcher.launchDistance;
        break;
    case TC_ENTITY_MONSTER:
        standoff = entity->monster.beam.range / 2.0;
        if (standoff == 0.0)
            standoff = entity->monster.launcher.launchDistance;
        break;
    default:
        GASSERT_MSG(0, "0");
        return 0.0;
    }
    // This also covers a body whose weapons all give 0. A range of 100 gives 50, and one of 500
    // gives 250, cut to 200; the other's radius is added after the limits, so the result can
    // exceed 200.
    if (standoff < GTcUnitDistance)
        standoff = GTcUnitDistance;
    if (standoff > AIUTIL_MAX_STANDOFF)
        standoff = AIUTIL_MAX_STANDOFF;
    return standoff + other->radius;
}

// The spread of n ships about a point.
static double _AiutilGroupRadius(int32_t n)
{
    // The cube root lets the volume grow in step with the number of ships: 8 ships spread over 4
    // unit distances, twice as far as one.
    return 2.0 * GTcUnitDistance * DetPow((double)n, 1.0 / 3.0);
}

// The centre starts as the battle centre and moves to the target's group or starbase when there is
// one. The outputs are written step by step, so after a failed check they may keep the caller's
// values.
void AiutilEvadeCentre(TcEntity_t *ship, TcVector_t *outPoint, double *outRadius)
{
    const Ship_t *record = TcEntityShipRecord(ship);
    if (!GASSERT(record != nullptr && ship->group >= 0 && ship->group < GTcGroupCount))
        return;
    int32_t n = GTcGroup[ship->group].numberOfShips;
    *outPoint = GTcBattleCentre;
    const int32_t target = record->target;
    if (target == -1) {
        *outRadius = _AiutilGroupRadius(n);
        return;
    }
    // The flag decides what target indexes: GTcEntity when set, GTcGroup otherwise.
    if (record->flags & TC_SHIP_TARGET_IS_ENTITY) {
        if (!GASSERT_MSG(TcEntityIndexIsValid(target), "entity < GTcEntityCount"))
            return;
        const TcEntity_t *other = &GTcEntity[target];
        if (other->type == TC_ENTITY_SHIP) {
            if (!GASSERT(other->group >= 0 && other->group < GTcGroupCount))
                return;
            const TcGroup_t *group = &GTcGroup[other->group];
            *outPoint = group->centre;
            // The radius makes room for both groups: 4 evading ships and 4 in the target's group
            // count as 8.
            n += group->numberOfShips;
            *outRadius = _AiutilGroupRadius(n);
        } else if (other->type == TC_ENTITY_STARBASE) {
            *outPoint = GTcStarbasePosition;
            *outRadius = AiutilWeaponStandoff(ship, other);
        }
        return;
    }
    if (!GASSERT_MSG(target >= 0 && target < GTcGroupCount, "index < GTcGroupCount"))
        return;
    const TcGroup_t *group = &GTcGroup[target];
    *outPoint = group->centre;
    n += group->numberOfShips;
    *outRadius = _AiutilGroupRadius(n);
}

double AiutilAssaultDistance(int32_t close)
{
    return (close ? AIUTIL_CLOSE_ASSAULT_BASE : AIUTIL_STANDOFF_ASSAULT_BASE) + GTcUnitDistance;
}
