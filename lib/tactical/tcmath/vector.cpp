// The combat engine's vector maths.
#include "lib/tactical/tcmath/vector.h"

#include <cmath>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"

double VectorLength(const TcVector_t *v)
{
    return DetSqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

double VectorDistance(const TcVector_t *a, const TcVector_t *b)
{
    TcVector_t d = {a->x - b->x, a->y - b->y, a->z - b->z};
    return VectorLength(&d);
}

double VectorDot(const TcVector_t *a, const TcVector_t *b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

void VectorCross(const TcVector_t *a, const TcVector_t *b, TcVector_t *out)
{
    // out is written while a and b are still being read, so it must be neither of them.
    out->x = a->y * b->z - a->z * b->y;
    out->y = a->z * b->x - a->x * b->z;
    out->z = a->x * b->y - a->y * b->x;
}

void VectorNormalize(TcVector_t *v)
{
    double length = VectorLength(v);
    // Avoids a division by nearly 0. A caller that needs a unit vector must rule this case out,
    // since v then comes back unscaled.
    if (length < TC_EPSILON)
        return;
    v->x /= length;
    v->y /= length;
    v->z /= length;
}

// Equals b (a.a) - a (a.b). For a = (2, 0, 0) and b = (1, 1, 0) the cross product is (0, 0, 2) and
// the result (0, 4, 0). Parallel inputs give the zero vector.
void VectorPerpendicular(const TcVector_t *a, const TcVector_t *b, TcVector_t *out)
{
    TcVector_t cross;
    VectorCross(a, b, &cross);
    VectorCross(&cross, a, out);
}

// The arc cosine of a ratio that rounding may have carried just past +-1.
static double _VectorAcosClamped(double ratio)
{
    if (ratio > 1.0)
        ratio = 1.0;
    else if (ratio < -1.0)
        ratio = -1.0;
    return DetAcos(ratio);
}

double VectorAngleBetween(const TcVector_t *a, const TcVector_t *b)
{
    double la = VectorLength(a);
    double lb = VectorLength(b);
    // Guards the division below; pi is the widest angle, so a missing direction does not pass for
    // an aligned one.
    if (la < TC_EPSILON || lb < TC_EPSILON)
        return TC_PI;
    return _VectorAcosClamped(VectorDot(a, b) / (la * lb));
}

void VectorFromAngles(const TcAngles_t *angles, TcVector_t *out)
{
    double cosPitch = DetCos(angles->pitch);
    out->x = cosPitch * DetCos(angles->heading);
    out->y = cosPitch * DetSin(angles->heading);
    out->z = DetSin(angles->pitch);
}

// The pitch of a vertical direction: up, down or none.
static double _VectorVerticalPitch(double dz)
{
    if (dz > TC_EPSILON)
        return TC_HALF_PI;
    if (dz < -TC_EPSILON)
        return -TC_HALF_PI;
    return 0.0;
}

void VectorAnglesTo(const TcVector_t *from, const TcVector_t *to, TcAngles_t *out)
{
    double dx = to->x - from->x;
    double dy = to->y - from->y;
    double dz = to->z - from->z;
    double horizontal = DetSqrt(dx * dx + dy * dy);
    if (horizontal < TC_EPSILON) {
        out->heading = 0.0;
        out->pitch = _VectorVerticalPitch(dz);
    } else {
        // horizontal is positive here, so the pitch stays between -pi/2 and pi/2. A step of (1, 1,
        // 0) gives heading pi/4 and pitch 0.
        out->heading = DetAtan2(dy, dx);
        out->pitch = DetAtan2(dz, horizontal);
    }
    out->roll = 0.0;
}

void VectorAnglesFromDirection(const TcVector_t *d, TCPfs_t *state)
{
    // d is treated as a velocity: its length becomes the speed and its direction the angles.
    state->speed = VectorLength(d);
    if (state->speed < TC_EPSILON) {
        state->angles.heading = 0.0;
        state->angles.pitch = 0.0;
    } else {
        double horizontal = DetSqrt(d->x * d->x + d->y * d->y);
        if (horizontal >= TC_EPSILON) {
            state->angles.heading = DetAtan2(d->y, d->x);
            state->angles.pitch = DetAtan2(d->z, horizontal);
        } else {
            // A vertical direction has no heading of its own, so the one already in state stays;
            // state must therefore hold a valid heading on entry.
            state->angles.pitch = _VectorVerticalPitch(d->z);
        }
    }
    state->angles.roll = 0.0;
}

void VectorSetOrientation(const TcVector_t *d, TcOrientedPfs_t *state)
{
    VectorAnglesFromDirection(d, &state->pfs);
    // The arc tangent gives signed angles; from here on they are stored unsigned, so a pitch of
    // -pi/4 is kept as 7pi/4 and its sign must be read from the sine.
    state->pfs.angles.heading = VectorNormalizeAngle(state->pfs.angles.heading, &state->headingTrig);
    state->pfs.angles.pitch = VectorNormalizeAngle(state->pfs.angles.pitch, &state->pitchTrig);
    state->pfs.angles.roll = VectorNormalizeAngle(state->pfs.angles.roll, &state->rollTrig);
}

double VectorNormalizeAngle(double angle, TcTrig_t *trig)
{
    // fmod keeps the sign of its argument: -5pi/2 becomes -pi/2 and is then lifted to 3pi/2. An
    // angle less than the tolerance below 0 stays slightly negative instead of jumping to almost
    // 2pi.
    angle = std::fmod(angle, TC_TWO_PI);
    if (angle < -TC_EPSILON)
        angle += TC_TWO_PI;
    if (trig != nullptr) {
        trig->sine = DetSin(angle);
        trig->cosine = DetCos(angle);
    }
    return angle;
}

// Turns the coordinates (u, w) by angle: u' = u cos - w sin, w' = u sin + w cos.
static void _VectorTurn(double *u, double *w, double angle)
{
    double c = DetCos(angle);
    double s = DetSin(angle);
    // Both results need the old u and w, so neither is stored until both are computed.
    double nu = *u * c - *w * s;
    double nw = *u * s + *w * c;
    *u = nu;
    *w = nw;
}

void VectorRotateByAngles(const TcVector_t *v, const TcAngles_t *angles, TcVector_t *out)
{
    // The coordinates as plain doubles: the packed vector may sit at any
    // multiple of 4.
    double x = v->x, y = v->y, z = v->z;
    // The order of the turns matters, as each works on the coordinates the last one left. (1, 0,
    // 0) with heading pi/2 becomes (0, 1, 0), and a pitch turn then finds x and z at 0 and changes
    // nothing. Skipping a turn near 0 leaves the coordinates exact.
    if (REAL_NE_ZERO(angles->heading))
        _VectorTurn(&x, &y, angles->heading);
    if (REAL_NE_ZERO(angles->pitch))
        _VectorTurn(&x, &z, angles->pitch);
    if (REAL_NE_ZERO(angles->roll))
        _VectorTurn(&y, &z, angles->roll);
    *out = TcVector_t{x, y, z};
}

void VectorAxesFromAngles(const TcAngles_t *angles, TcVector_t out[3])
{
    static const TcVector_t axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int i = 0; i < 3; i++)
        VectorRotateByAngles(&axes[i], angles, &out[i]);
}

void VectorLateralFromAngles(const TcAngles_t *angles, double extra, TcVector_t *out)
{
    double x = 0.0, y = 1.0, z = 0.0;
    _VectorTurn(&x, &y, angles->heading);
    _VectorTurn(&x, &z, angles->pitch);
    // With all angles 0 and extra = pi/2, (0, 1, 0) becomes (0, 0, 1).
    _VectorTurn(&y, &z, angles->roll + extra);
    *out = TcVector_t{x, y, z};
}

void VectorRotateInPlane(const TcVector_t *v, const TcVector_t *rAxis, const TcVector_t *tAxis, double angle,
                         TcVector_t *out)
{
    GASSERT_MSG(REAL_EQ(VectorLength(rAxis), 1.0), "REAL_EQ( VectorLength( rAxis),1.0)");
    GASSERT_MSG(REAL_EQ(VectorLength(tAxis), 1.0), "REAL_EQ( VectorLength( tAxis),1.0)");
    // a and b are the coordinates of v in the plane; the turn runs from rAxis towards tAxis. With
    // v = rAxis, a = 1 and b = 0, the result is cos rAxis + sin tAxis, which is how
    // VectorInterpolate uses it. The axes should also be perpendicular, which is not asserted.
    double a = VectorDot(v, rAxis);
    double b = VectorDot(v, tAxis);
    double c = DetCos(angle);
    double s = DetSin(angle);
    double alongR = a * c - b * s;
    double alongT = a * s + b * c;
    out->x = alongR * rAxis->x + alongT * tAxis->x;
    out->y = alongR * rAxis->y + alongT * tAxis->y;
    out->z = alongR * rAxis->z + alongT * tAxis->z;
}

static void _VectorScale(const TcVector_t *v, double k, TcVector_t *out)
{
    // Each component depends on itself alone, so out may be v; VectorInterpolate ends with such a
    // call.
    out->x = v->x * k;
    out->y = v->y * k;
    out->z = v->z * k;
}

// Works on the unit direction of a, turns it in the plane of a and b, then applies the blended
// length. For a = (2, 0, 0), b = (0, 4, 0) and amount 0.5 the angle is pi/2, the turned direction
// about (0.707, 0.707, 0), the length 3 and the result about (2.12, 2.12, 0).
void VectorInterpolate(const TcVector_t *a, const TcVector_t *b, double amount, TcVector_t *out)
{
    GASSERT_MSG(REAL_GE_ZERO(amount) && REAL_LE(amount, 1.0), "REAL_GE_ZERO(amount) && REAL_LE(amount,1.0)");
    if (REAL_ABS(amount) < TC_EPSILON) {
        *out = *a;
        return;
    }
    if (REAL_ABS(amount - 1.0) < TC_EPSILON) {
        *out = *b;
        return;
    }
    double la = VectorLength(a);
    double lb = VectorLength(b);
    // A zero vector has no direction to turn from or to, so the other vector keeps its direction
    // and its length grows or shrinks linearly.
    if (la < TC_EPSILON) {
        if (lb < TC_EPSILON)
            *out = TcVector_t{0.0, 0.0, 0.0};
        else
            _VectorScale(b, amount, out);
        return;
    }
    if (lb < TC_EPSILON) {
        _VectorScale(a, 1.0 - amount, out);
        return;
    }
    double theta = _VectorAcosClamped(VectorDot(a, b) / (la * lb));
    // The directions coincide, so no perpendicular exists to turn towards; the direction of a is
    // used.
    if (REAL_ABS(theta) < TC_EPSILON) {
        _VectorScale(a, 1.0 / la, out);
    } else {
        TcVector_t u;
        _VectorScale(a, 1.0 / la, &u);
        TcVector_t t;
        // At an angle of pi the cross product vanishes as well, and VectorRotateInPlane needs a
        // tAxis of length 1, so one has to be chosen here.
        if (REAL_ABS(theta - TC_PI) < TC_EPSILON) {
            // Opposite directions: any axis across a will do; take the
            // horizontal one, or x when a is vertical.
            t = TcVector_t{u.y, -u.x, 0.0};
            if (VectorLength(&t) < TC_EPSILON)
                t = TcVector_t{1.0, 0.0, 0.0};
            else
                VectorNormalize(&t);
        } else {
            VectorPerpendicular(a, b, &t);
            VectorNormalize(&t);
        }
        VectorRotateInPlane(&u, &u, &t, amount * theta, out);
    }
    // Each branch above leaves a unit direction in out, so the scale factor is the final length.
    _VectorScale(out, la + (lb - la) * amount, out);
}

int32_t RealSign(double x)
{
    if (x > TC_EPSILON)
        return 1;
    // Both borders of the tolerance band count as 0: 0.000005 and -0.000005 give 0, 0.00002 gives
    // 1.
    if (x >= -TC_EPSILON)
        return 0;
    return -1;
}

double RealSqrt(double value)
{
    GASSERT_MSG(REAL_GE_ZERO(value), "REAL_GE_ZERO(value)");
    if (REAL_ABS(value) < TC_EPSILON)
        return 0.0;
    return DetSqrt(value);
}
