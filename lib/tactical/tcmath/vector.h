// The combat engine's vector maths: operations on three doubles, direction
// vectors and heading/pitch/roll angles, rotations, a spherical blend of two
// directions, and the tolerance every geometric comparison of the engine
// uses. Pure computation on the caller's memory: nothing allocates and
// nothing keeps state. Sines, cosines, arc tangents and arc cosines come
// from lib/detmath, so that every machine computes the same bits.
//
// Outputs may not alias inputs unless a function says so.
#pragma once

#include <cstdint>

#include "lib/tactical/tctypes.h"

#define TC_EPSILON 1.0e-5
#define TC_PI 3.14159265358979323846
#define TC_TWO_PI (2.0 * TC_PI)
#define TC_HALF_PI (0.5 * TC_PI)

// The engine's tolerance comparisons (their names appear in its assertion
// texts).
#define REAL_ABS(x) ((x) < 0.0 ? -(x) : (x))
#define REAL_EQ(a, b) (REAL_ABS((a) - (b)) < TC_EPSILON)
#define REAL_NE_ZERO(x) (REAL_ABS(x) >= TC_EPSILON)
#define REAL_GT_ZERO(x) ((x) > TC_EPSILON)
#define REAL_GE_ZERO(x) ((x) >= -TC_EPSILON)
#define REAL_LE(a, b) ((a) - (b) <= TC_EPSILON)
#define REAL_LT(a, b) ((b) - (a) > TC_EPSILON)

// sqrt(x^2 + y^2 + z^2).
double VectorLength(const TcVector_t *v);
// The length of a - b.
double VectorDistance(const TcVector_t *a, const TcVector_t *b);
double VectorDot(const TcVector_t *a, const TcVector_t *b);
// out = a x b.
void VectorCross(const TcVector_t *a, const TcVector_t *b, TcVector_t *out);
// Scales v to length 1; a vector shorter than the tolerance stays as it is.
void VectorNormalize(TcVector_t *v);
// out = (a x b) x a: the part of b perpendicular to a, scaled by a.a; not
// normalised.
void VectorPerpendicular(const TcVector_t *a, const TcVector_t *b, TcVector_t *out);
// The angle between a and b (0 to pi); pi when either is shorter than the
// tolerance. The cosine is clamped to [-1, 1] before the arc cosine, so a
// ratio rounded past 1 gives 0 or pi, never NaN.
double VectorAngleBetween(const TcVector_t *a, const TcVector_t *b);
// The unit direction (cos p cos h, cos p sin h, sin p); the roll is ignored.
void VectorFromAngles(const TcAngles_t *angles, TcVector_t *out);
// The heading and pitch of the direction from one point to another, roll 0.
// Straight up or down (horizontal distance below the tolerance): heading 0
// and pitch +pi/2 or -pi/2, or 0 when the points coincide.
void VectorAnglesTo(const TcVector_t *from, const TcVector_t *to, TcAngles_t *out);
// Sets the speed of state to the length of d and its heading and pitch to
// d's; a zero direction gives heading and pitch 0, a vertical one keeps the
// heading. The roll becomes 0.
void VectorAnglesFromDirection(const TcVector_t *d, TCPfs_t *state);
// VectorAnglesFromDirection, then every angle reduced to 0..2pi with its sine
// and cosine stored (VectorNormalizeAngle).
void VectorSetOrientation(const TcVector_t *d, TcOrientedPfs_t *state);
// The angle reduced by fmod to (-2pi, 2pi) and lifted by 2pi when below the
// tolerance under 0; its sine and cosine go to trig (may be null). Returns
// the reduced angle.
double VectorNormalizeAngle(double angle, TcTrig_t *trig);
// v turned by the heading in the x-y plane, then by the pitch in the x-z
// plane, then by the roll in the y-z plane; a turn whose angle is within the
// tolerance of 0 is skipped. out may be v.
void VectorRotateByAngles(const TcVector_t *v, const TcAngles_t *angles, TcVector_t *out);
// The unit axes x, y and z, each turned by VectorRotateByAngles.
void VectorAxesFromAngles(const TcAngles_t *angles, TcVector_t out[3]);
// (0, 1, 0) turned by the heading, the pitch and the roll plus extra, every
// turn applied.
void VectorLateralFromAngles(const TcAngles_t *angles, double extra, TcVector_t *out);
// With a = v.r and b = v.t: out = (a cos - b sin) r + (a sin + b cos) t; the
// part of v outside the plane of the unit axes r and t is dropped. Asserts
// that both axes have length 1.
void VectorRotateInPlane(const TcVector_t *v, const TcVector_t *rAxis, const TcVector_t *tAxis, double angle,
                         TcVector_t *out);
// The blend of a and b at amount (0 to 1, asserted): the direction turned
// from a towards b by amount times their angle, with the length blended
// linearly. The arc cosine takes its argument clamped to [-1, 1].
void VectorInterpolate(const TcVector_t *a, const TcVector_t *b, double amount, TcVector_t *out);

// 1 above the tolerance, -1 below minus the tolerance, else 0.
int32_t RealSign(double x);
// The square root of a value not below minus the tolerance (asserted); 0
// for a value within the tolerance of 0.
double RealSqrt(double value);
