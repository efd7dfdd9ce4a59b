// The combat engine's cubic paths.
#include "lib/tactical/tcmath/bspline.h"

#include <cmath>

#include "lib/detmath/detmath.h"
#include "lib/tactical/tcmath/vector.h"
#include "platform/os/osassert.h"

// The Bernstein weights at 1/4 (mirrored at 3/4) and the determinant of the
// fitting system.
#define BSPLINE_W_NEAR (27.0 / 64.0)
// The weights come from the cubic Bernstein terms at 1/4: (3/4)^3 and 3 (3/4)^2 (1/4) are both
// 27/64, so one constant serves the near end point and the near inner point; 3 (3/4) (1/4)^2 is
// 9/64 and (1/4)^3 is 1/64.
#define BSPLINE_W_FAR (9.0 / 64.0)
#define BSPLINE_W_END (1.0 / 64.0)
// (27 x 27 - 9 x 9) / 4096 = 648 / 4096, about 0.158: a constant away from 0, so _BsplineSolve
// divides by it without a check.
#define BSPLINE_DET (BSPLINE_W_NEAR * BSPLINE_W_NEAR - BSPLINE_W_FAR * BSPLINE_W_FAR)

// The Hermite curve of (p0, p3, t0, t1) at u.
static void _BsplineHermite(const TcVector_t *p0, const TcVector_t *p3, const TcVector_t *t0, const TcVector_t *t1,
                            double u, TcVector_t *out)
{
    double u2 = u * u;
    double u3 = u2 * u;
    // h00 and h01 weigh the end points and add up to 1 at every u; h10 and h11 weigh the tangents
    // and vanish at both ends. At u = 0.25 the four are 0.84375, 0.15625, 0.140625 and -0.046875.
    double h00 = 2.0 * u3 - 3.0 * u2 + 1.0;
    double h01 = -2.0 * u3 + 3.0 * u2;
    double h10 = u3 - 2.0 * u2 + u;
    double h11 = u3 - u2;
    out->x = h00 * p0->x + h01 * p3->x + h10 * t0->x + h11 * t1->x;
    out->y = h00 * p0->y + h01 * p3->y + h10 * t0->y + h11 * t1->y;
    out->z = h00 * p0->z + h01 * p3->z + h10 * t0->z + h11 * t1->z;
}

// One coordinate of the inner control points from the Hermite points q1 and
// q2 and the end points: the first (second 0) or the second (second 1).
static double _BsplineSolve(double p0, double p3, double q1, double q2, int second)
{
    // Taking out the end points' shares leaves 27/64 c1 + 9/64 c2 = r1 and 9/64 c1 + 27/64 c2 =
    // r2, solved by determinants. For p0 = 0, p3 = 1, q1 = 0.25, q2 = 0.75: r1 = 15/64, r2 =
    // 21/64, so c1 = (27 x 15 - 9 x 21) / 648 = 1/3 and c2 = 2/3.
    double r1 = q1 - BSPLINE_W_NEAR * p0 - BSPLINE_W_END * p3;
    double r2 = q2 - BSPLINE_W_END * p0 - BSPLINE_W_NEAR * p3;
    if (second)
        return (BSPLINE_W_NEAR * r2 - BSPLINE_W_FAR * r1) / BSPLINE_DET;
    return (BSPLINE_W_NEAR * r1 - BSPLINE_W_FAR * r2) / BSPLINE_DET;
}

// Two cubics that agree at four parameters (0, 1/4, 3/4 and 1) are the same cubic, so the result
// is the Hermite curve itself in Bezier form: up to rounding, c1 = p0 + t0 / 3 and c2 = p3 - t1 /
// 3.
void BsplineFitSegment(const TcVector_t *p0, const TcVector_t *p3, const TcVector_t *t0, const TcVector_t *t1,
                       TcVector_t *outP0, TcVector_t *outC1, TcVector_t *outC2, TcVector_t *outP3)
{
    TcVector_t q1, q2;
    _BsplineHermite(p0, p3, t0, t1, 0.25, &q1);
    _BsplineHermite(p0, p3, t0, t1, 0.75, &q2);
    // The end points are copied and q1 and q2 computed before the first output is written, so an
    // output slot may overlap an input.
    TcVector_t start = *p0;
    TcVector_t end = *p3;
    *outC1 = TcVector_t{_BsplineSolve(start.x, end.x, q1.x, q2.x, 0), _BsplineSolve(start.y, end.y, q1.y, q2.y, 0),
                        _BsplineSolve(start.z, end.z, q1.z, q2.z, 0)};
    *outC2 = TcVector_t{_BsplineSolve(start.x, end.x, q1.x, q2.x, 1), _BsplineSolve(start.y, end.y, q1.y, q2.y, 1),
                        _BsplineSolve(start.z, end.z, q1.z, q2.z, 1)};
    *outP0 = start;
    *outP3 = end;
}

// p0 needs n slots, c1 and c2 n - 1. Each way-point has one tangent for arriving and one for
// leaving; where they differ, the path has a corner there.
void BsplineBuildControlPoints(const TcVector_t *points, const TcVector_t *endTangents,
                               const TcVector_t *startTangents, uint32_t n, TcVector_t *p0, TcVector_t *c1,
                               TcVector_t *c2)
{
    // Written as i + 1 < n because n - 1 would wrap for n = 0; with n of 0 or 1 nothing is
    // written. Segment i also fills p0[i + 1], which segment i + 1 writes again with the same
    // point.
    for (uint32_t i = 0; i + 1 < n; i++)
        BsplineFitSegment(&points[i], &points[i + 1], &startTangents[i], &endTangents[i + 1], &p0[i], &c1[i],
                          &c2[i], &p0[i + 1]);
}

// The order of the points here is p0, p3, c1, c2, unlike BsplineTangent and BsplineEvaluate.
void BsplineSpeedPolynomial(const TcVector_t *p0, const TcVector_t *p3, const TcVector_t *c1,
                            const TcVector_t *c2, double k[BSPLINE_COEFFICIENTS])
{
    // The segment in powers of t is a t^3 + b t^2 + kv t + p0.
    TcVector_t a = {p3->x - p0->x + 3.0 * c1->x - 3.0 * c2->x, p3->y - p0->y + 3.0 * c1->y - 3.0 * c2->y,
                    p3->z - p0->z + 3.0 * c1->z - 3.0 * c2->z};
    TcVector_t b = {3.0 * p0->x - 6.0 * c1->x + 3.0 * c2->x, 3.0 * p0->y - 6.0 * c1->y + 3.0 * c2->y,
                    3.0 * p0->z - 6.0 * c1->z + 3.0 * c2->z};
    TcVector_t kv = {-3.0 * p0->x + 3.0 * c1->x, -3.0 * p0->y + 3.0 * c1->y, -3.0 * p0->z + 3.0 * c1->z};
    // B' = 3a t^2 + 2b t + kv; its dot product with itself gives these five terms. This is the
    // true derivative, three times what BsplineTangent returns.
    k[BSPLINE_K4] = 9.0 * VectorDot(&a, &a);
    k[BSPLINE_K3] = 12.0 * VectorDot(&a, &b);
    k[BSPLINE_K2] = 4.0 * VectorDot(&b, &b) + 6.0 * VectorDot(&a, &kv);
    k[BSPLINE_K1] = 4.0 * VectorDot(&b, &kv);
    k[BSPLINE_K0] = VectorDot(&kv, &kv);
}

// The speed at t: the square root of the polynomial in Horner form.
static double _BsplineSpeed(const double k[BSPLINE_COEFFICIENTS], double t)
{
    double v = (((k[BSPLINE_K4] * t + k[BSPLINE_K3]) * t + k[BSPLINE_K2]) * t + k[BSPLINE_K1]) * t + k[BSPLINE_K0];
    return BsplineSqrt(v);
}

double BsplineArcLength(const double k[BSPLINE_COEFFICIENTS], double t0, double t1)
{
    double h = (t1 - t0) * (1.0 / BSPLINE_SIMPSON_INTERVALS);
    double sum = 0.0;
    // The inner samples weigh 4 (odd) and 2 (even), the two ends 1, which needs an even number of
    // intervals. The weights add up to 25 x 4 + 24 x 2 + 2 = 150, so a constant speed v yields 150
    // v h / 3 = v (t1 - t0).
    for (int j = 1; j < BSPLINE_SIMPSON_INTERVALS; j++)
        sum += ((j & 1) ? 4.0 : 2.0) * _BsplineSpeed(k, t0 + j * h);
    return (_BsplineSpeed(k, t0) + _BsplineSpeed(k, t1) + sum) * h / 3.0;
}

// (1 - t) a + t b.
static void _BsplineLerp(const TcVector_t *a, const TcVector_t *b, double t, TcVector_t *out)
{
    double e = 1.0 - t;
    out->x = e * a->x + t * b->x;
    out->y = e * a->y + t * b->y;
    out->z = e * a->z + t * b->z;
}

void BsplineTangent(TcVector_t *out, const TcVector_t *p0, const TcVector_t *c1, const TcVector_t *c2,
                    const TcVector_t *p3, double t)
{
    TcVector_t q0, q1, q2, r0, r1;
    _BsplineLerp(p0, c1, t, &q0);
    _BsplineLerp(c1, c2, t, &q1);
    _BsplineLerp(c2, p3, t, &q2);
    _BsplineLerp(&q0, &q1, t, &r0);
    _BsplineLerp(&q1, &q2, t, &r1);
    // r0 and r1 are the last pair of de Casteljau points; the point on the curve lies between
    // them, and their difference is a third of the derivative.
    out->x = r1.x - r0.x;
    out->y = r1.y - r0.y;
    out->z = r1.z - r0.z;
}

void BsplineEvaluate(TcVector_t *position, TcVector_t *tangent, const TcVector_t *p0, const TcVector_t *c1,
                     const TcVector_t *c2, double s)
{
    // s = 2.25 selects segment 2 at d = 0.25. s must not be negative: truncation and floor then
    // disagree, and i and d would belong to different segments.
    int32_t i = DetDoubleToInt32Trunc(s);
    double d = s - std::floor(s);
    double e = 1.0 - d;
    double w0 = e * e * e;
    double w1 = 3.0 * e * e * d;
    double w2 = 3.0 * e * d * d;
    double w3 = d * d * d;
    position->x = w0 * p0[i].x + w1 * c1[i].x + w2 * c2[i].x + w3 * p0[i + 1].x;
    position->y = w0 * p0[i].y + w1 * c1[i].y + w2 * c2[i].y + w3 * p0[i + 1].y;
    position->z = w0 * p0[i].z + w1 * c1[i].z + w2 * c2[i].z + w3 * p0[i + 1].z;
    BsplineTangent(tangent, &p0[i], &c1[i], &c2[i], &p0[i + 1], d);
}

double BsplineSqrt(double v)
{
    GASSERT_MSG(v > -1.0e-5, "v > -1.0e-5");
    // Rounding can push a sum of squares that is really 0 slightly below it; such values give 0
    // and do not reach the square root. A speed below about 0.0032 therefore counts as standing
    // still.
    if (REAL_ABS(v) < TC_EPSILON)
        return 0.0;
    return DetSqrt(v);
}
