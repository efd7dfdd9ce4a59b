// The cubic paths: fitting segments to Hermite data, the speed polynomial,
// the arc length and evaluation at and between the knots.
#include <gtest/gtest.h>

#include <cmath>

#include "lib/tactical/tcmath/bspline.h"
#include "lib/tactical/tcmath/vector.h"

namespace {

void ExpectVector(const TcVector_t &v, double x, double y, double z, double tolerance = 1e-12)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The Hermite curve of (p0, p3, t0, t1) at u, written out independently.
TcVector_t Hermite(const TcVector_t &p0, const TcVector_t &p3, const TcVector_t &t0, const TcVector_t &t1, double u)
{
    double h00 = (1 + 2 * u) * (1 - u) * (1 - u);
    double h01 = u * u * (3 - 2 * u);
    double h10 = u * (1 - u) * (1 - u);
    double h11 = u * u * (u - 1);
    return {h00 * p0.x + h01 * p3.x + h10 * t0.x + h11 * t1.x, h00 * p0.y + h01 * p3.y + h10 * t0.y + h11 * t1.y,
            h00 * p0.z + h01 * p3.z + h10 * t0.z + h11 * t1.z};
}

TcVector_t Bezier(const TcVector_t &p0, const TcVector_t &c1, const TcVector_t &c2, const TcVector_t &p3, double t)
{
    double e = 1 - t;
    double w0 = e * e * e, w1 = 3 * e * e * t, w2 = 3 * e * t * t, w3 = t * t * t;
    return {w0 * p0.x + w1 * c1.x + w2 * c2.x + w3 * p3.x, w0 * p0.y + w1 * c1.y + w2 * c2.y + w3 * p3.y,
            w0 * p0.z + w1 * c1.z + w2 * c2.z + w3 * p3.z};
}

TEST(TacticalBspline, StraightSegment)
{
    TcVector_t p0 = {0, 0, 0}, p3 = {10, 0, 0}, t = {10, 0, 0};
    TcVector_t outP0, c1, c2, outP3;
    BsplineFitSegment(&p0, &p3, &t, &t, &outP0, &c1, &c2, &outP3);
    ExpectVector(outP0, 0, 0, 0, 0.0);
    ExpectVector(outP3, 10, 0, 0, 0.0);
    ExpectVector(c1, 10.0 / 3, 0, 0);
    ExpectVector(c2, 20.0 / 3, 0, 0);
    double k[BSPLINE_COEFFICIENTS];
    BsplineSpeedPolynomial(&outP0, &outP3, &c1, &c2, k);
    EXPECT_NEAR(BsplineArcLength(k, 0.0, 1.0), 10.0, 1e-6);
    EXPECT_NEAR(BsplineArcLength(k, 0.0, 0.5), 5.0, 1e-6);
}

// A bent segment passes through the Hermite curve at 1/4 and 3/4.
TEST(TacticalBspline, FitMatchesHermiteAtQuarters)
{
    TcVector_t p0 = {1, 2, 3}, p3 = {7, -4, 5}, t0 = {0, 9, 1}, t1 = {8, 0, -2};
    TcVector_t outP0, c1, c2, outP3;
    BsplineFitSegment(&p0, &p3, &t0, &t1, &outP0, &c1, &c2, &outP3);
    for (double u : {0.25, 0.75}) {
        TcVector_t want = Hermite(p0, p3, t0, t1, u);
        TcVector_t got = Bezier(outP0, c1, c2, outP3, u);
        ExpectVector(got, want.x, want.y, want.z, 1e-12);
    }
}

// The coefficients are those of |B'(t)|^2, checked against a numerical
// derivative at several t.
TEST(TacticalBspline, SpeedPolynomial)
{
    TcVector_t p0 = {0, 0, 0}, c1 = {1, 3, 0}, c2 = {4, -1, 2}, p3 = {6, 2, 1};
    double k[BSPLINE_COEFFICIENTS];
    BsplineSpeedPolynomial(&p0, &p3, &c1, &c2, k);
    for (double t : {0.0, 0.3, 0.5, 0.9, 1.0}) {
        double e = 1 - t;
        TcVector_t d = {3 * (e * e * (c1.x - p0.x) + 2 * e * t * (c2.x - c1.x) + t * t * (p3.x - c2.x)),
                        3 * (e * e * (c1.y - p0.y) + 2 * e * t * (c2.y - c1.y) + t * t * (p3.y - c2.y)),
                        3 * (e * e * (c1.z - p0.z) + 2 * e * t * (c2.z - c1.z) + t * t * (p3.z - c2.z))};
        double want = VectorDot(&d, &d);
        double got = (((k[BSPLINE_K4] * t + k[BSPLINE_K3]) * t + k[BSPLINE_K2]) * t + k[BSPLINE_K1]) * t + k[BSPLINE_K0];
        EXPECT_NEAR(got, want, 1e-9) << t;
    }
}

// The arc length of a quarter circle drawn as a cubic: close to the true
// length of the cubic (a fine sum of chords), and additive over pieces.
TEST(TacticalBspline, ArcLengthOfACurve)
{
    const double kappa = 0.5522847498;
    TcVector_t p0 = {10, 0, 0}, c1 = {10, 10 * kappa, 0}, c2 = {10 * kappa, 10, 0}, p3 = {0, 10, 0};
    double k[BSPLINE_COEFFICIENTS];
    BsplineSpeedPolynomial(&p0, &p3, &c1, &c2, k);
    double chords = 0;
    TcVector_t last = p0;
    for (int i = 1; i <= 100000; i++) {
        TcVector_t at = Bezier(p0, c1, c2, p3, i / 100000.0);
        chords += VectorDistance(&at, &last);
        last = at;
    }
    double whole = BsplineArcLength(k, 0.0, 1.0);
    EXPECT_NEAR(whole, chords, 1e-6);
    EXPECT_NEAR(whole, 0.5 * TC_PI * 10, 0.01);
    double pieces = 0;
    for (int i = 0; i < 10; i++)
        pieces += BsplineArcLength(k, i / 10.0, (i + 1) / 10.0);
    EXPECT_NEAR(pieces, whole, 1e-6);
}

// Three way-points make two segments; the path meets every way-point at
// the knots and runs along its tangents there.
TEST(TacticalBspline, EvaluateAtKnots)
{
    TcVector_t points[3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 5}};
    TcVector_t tangents[3] = {{10, 0, 0}, {10, 5, 0}, {0, 10, 0}};
    TcVector_t p0[3], c1[2], c2[2];
    BsplineBuildControlPoints(points, tangents, tangents, 3, p0, c1, c2);
    for (int i = 0; i < 3; i++)
        ExpectVector(p0[i], points[i].x, points[i].y, points[i].z, 0.0);

    TcVector_t position, tangent;
    BsplineEvaluate(&position, &tangent, p0, c1, c2, 0.0);
    ExpectVector(position, 0, 0, 0);
    // s = 1.0 is segment 1 at d = 0: the second way-point.
    BsplineEvaluate(&position, &tangent, p0, c1, c2, 1.0);
    ExpectVector(position, 10, 0, 0);
    ExpectVector(tangent, c1[1].x - p0[1].x, c1[1].y - p0[1].y, c1[1].z - p0[1].z);
    // Just before the end: the last way-point.
    BsplineEvaluate(&position, &tangent, p0, c1, c2, 2.0 - 1e-9);
    ExpectVector(position, 10, 10, 5, 1e-6);
    ExpectVector(tangent, p0[2].x - c2[1].x, p0[2].y - c2[1].y, p0[2].z - c2[1].z, 1e-6);
    // Between the knots: the Bezier of that segment.
    BsplineEvaluate(&position, &tangent, p0, c1, c2, 1.3);
    TcVector_t want = Bezier(p0[1], c1[1], c2[1], p0[2], 0.3);
    ExpectVector(position, want.x, want.y, want.z);
    // The tangent is the derivative divided by 3.
    TcVector_t ahead = Bezier(p0[1], c1[1], c2[1], p0[2], 0.3 + 1e-6);
    TcVector_t behind = Bezier(p0[1], c1[1], c2[1], p0[2], 0.3 - 1e-6);
    ExpectVector(tangent, (ahead.x - behind.x) / 2e-6 / 3, (ahead.y - behind.y) / 2e-6 / 3,
                 (ahead.z - behind.z) / 2e-6 / 3, 1e-6);
}

TEST(TacticalBspline, BuildUsesStartAndEndTangents)
{
    TcVector_t points[2] = {{0, 0, 0}, {10, 0, 0}};
    TcVector_t start[2] = {{0, 10, 0}, {99, 99, 99}};
    TcVector_t end[2] = {{99, 99, 99}, {0, -10, 0}};
    TcVector_t p0[2], c1[1], c2[1], outP0, wantC1, wantC2, outP3;
    BsplineBuildControlPoints(points, end, start, 2, p0, c1, c2);
    BsplineFitSegment(&points[0], &points[1], &start[0], &end[1], &outP0, &wantC1, &wantC2, &outP3);
    ExpectVector(c1[0], wantC1.x, wantC1.y, wantC1.z, 0.0);
    ExpectVector(c2[0], wantC2.x, wantC2.y, wantC2.z, 0.0);
}

TEST(TacticalBspline, Sqrt)
{
    EXPECT_EQ(BsplineSqrt(16.0), 4.0);
    EXPECT_EQ(BsplineSqrt(0.9e-5), 0.0);
    EXPECT_EQ(BsplineSqrt(-0.9e-5), 0.0);
    EXPECT_EXIT(BsplineSqrt(-1e-5), testing::ExitedWithCode(255), "v > -1.0e-5");
}

}  // namespace
