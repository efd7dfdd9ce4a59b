// The combat engine's cubic paths: a list of way-points with tangents
// becomes a chain of cubic Bezier segments (segment i runs from p0[i]
// through c1[i] and c2[i] to p0[i + 1]), whose speed polynomial and arc
// length are known, and which is evaluated at a path parameter s (segment
// int(s), local parameter s - floor(s)). Pure computation on the caller's
// arrays; nothing allocates.
#pragma once

#include <cstdint>

#include "lib/tactical/tctypes.h"

// Coefficients of |B'(t)|^2, highest power first.
#define BSPLINE_K4 0
#define BSPLINE_K3 1
#define BSPLINE_K2 2
#define BSPLINE_K1 3
#define BSPLINE_K0 4
#define BSPLINE_COEFFICIENTS 5
// Simpson intervals of one arc-length integration.
#define BSPLINE_SIMPSON_INTERVALS 50

// For every segment i = 0 .. n - 2, BsplineFitSegment(points[i],
// points[i + 1], startTangents[i], endTangents[i + 1]) into p0, c1 and c2.
void BsplineBuildControlPoints(const TcVector_t *points, const TcVector_t *endTangents,
                               const TcVector_t *startTangents, uint32_t n, TcVector_t *p0, TcVector_t *c1,
                               TcVector_t *c2);
// The Bezier segment from p0 to p3 that passes through the Hermite curve of
// (p0, p3, t0, t1) at 1/4 and 3/4: p0 and p3 are copied to their slots and
// the inner control points computed.
void BsplineFitSegment(const TcVector_t *p0, const TcVector_t *p3, const TcVector_t *t0, const TcVector_t *t1,
                       TcVector_t *outP0, TcVector_t *outC1, TcVector_t *outC2, TcVector_t *outP3);
// The coefficients (BSPLINE_K4 .. BSPLINE_K0) of the squared speed of the
// segment p0, c1, c2, p3.
void BsplineSpeedPolynomial(const TcVector_t *p0, const TcVector_t *p3, const TcVector_t *c1,
                            const TcVector_t *c2, double k[BSPLINE_COEFFICIENTS]);
// The arc length between the local parameters t0 and t1 (composite Simpson
// rule of 50 intervals over the square root of the speed polynomial).
double BsplineArcLength(const double k[BSPLINE_COEFFICIENTS], double t0, double t1);
// Position and tangent (the derivative divided by 3) at path parameter s;
// the caller keeps s below the number of points minus one.
void BsplineEvaluate(TcVector_t *position, TcVector_t *tangent, const TcVector_t *p0, const TcVector_t *c1,
                     const TcVector_t *c2, double s);
// The derivative of one segment at t, divided by 3 (de Casteljau's second
// level: the difference of its two points).
void BsplineTangent(TcVector_t *out, const TcVector_t *p0, const TcVector_t *c1, const TcVector_t *c2,
                    const TcVector_t *p3, double t);
// The square root of a value above minus the tolerance (asserted); 0 within
// the tolerance of 0.
double BsplineSqrt(double v);
