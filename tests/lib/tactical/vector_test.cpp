// The combat engine's vector maths: lengths and near-zero rules, angles from
// and to directions, rotations, the clamped arc cosine and the spherical
// blend of directions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/tactical/tcmath/vector.h"

namespace {

// Absolute tolerance for results that pass through a square root or a trigonometric function;
// tests of exact copies pass 0.0 instead.
const double kTight = 1e-12;

// Compares the three components one by one. A tolerance of 0.0 accepts equal values only, which is
// how the tests show that a vector was copied or left alone rather than recomputed.
void ExpectVector(const TcVector_t &v, double x, double y, double z, double tolerance = kTight)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The tolerance is 1e-5, and the value exactly on it depends on the macro: 1e-5 counts as
// different from zero, yet not as greater than zero, while -1e-5 still passes as greater than or
// equal to zero.
TEST(TacticalVector, ToleranceMacros)
{
    EXPECT_TRUE(REAL_EQ(1.0, 1.0 + 0.9e-5));
    EXPECT_FALSE(REAL_EQ(1.0, 1.0 + 1.1e-5));
    EXPECT_TRUE(REAL_NE_ZERO(1e-5));
    EXPECT_FALSE(REAL_NE_ZERO(-0.9e-5));
    EXPECT_TRUE(REAL_GT_ZERO(1.1e-5));
    EXPECT_FALSE(REAL_GT_ZERO(1e-5));
    EXPECT_TRUE(REAL_GE_ZERO(-1e-5));
    EXPECT_FALSE(REAL_GE_ZERO(-1.1e-5));
    EXPECT_TRUE(REAL_LE(1.0 + 1e-6, 1.0));
    EXPECT_FALSE(REAL_LE(1.0 + 2e-5, 1.0));
    EXPECT_TRUE(REAL_LT(1.0, 1.0 + 2e-5));
    EXPECT_FALSE(REAL_LT(1.0, 1.0 + 1e-6));
}

TEST(TacticalVector, LengthDotCrossPerpendicular)
{
    TcVector_t a = {3, 4, 12};
    TcVector_t b = {1, 0, 0};
    EXPECT_DOUBLE_EQ(VectorLength(&a), 13.0);
    // The differences are 2, 4 and 12, hence the squares 4, 16 and 144.
    EXPECT_DOUBLE_EQ(VectorDistance(&a, &b), std::sqrt(4.0 + 16 + 144));
    EXPECT_DOUBLE_EQ(VectorDot(&a, &b), 3.0);
    TcVector_t x = {1, 0, 0}, y = {0, 1, 0}, out;
    VectorCross(&x, &y, &out);
    ExpectVector(out, 0, 0, 1);
    VectorCross(&y, &x, &out);
    ExpectVector(out, 0, 0, -1);
    // The part of b across a, scaled by a.a = 4.
    TcVector_t a2 = {2, 0, 0}, b2 = {5, 3, 0};
    // The result matches b x (a.a) - a x (a.b): (5, 3, 0) x 4 - (2, 0, 0) x 10 = (0, 12, 0). It is
    // not divided by a.a, so callers get a direction and not the true length.
    VectorPerpendicular(&a2, &b2, &out);
    ExpectVector(out, 0, 12, 0);
}

TEST(TacticalVector, NormalizeKeepsTinyVectors)
{
    // A length of 1e-6 is below the 1e-5 tolerance, so the vector must come back unchanged, not
    // scaled up to length 1.
    TcVector_t tiny = {1e-6, 0, 0};
    VectorNormalize(&tiny);
    ExpectVector(tiny, 1e-6, 0, 0, 0.0);
    TcVector_t v = {3, 4, 0};
    VectorNormalize(&v);
    ExpectVector(v, 0.6, 0.8, 0);
}

TEST(TacticalVector, AngleBetween)
{
    TcVector_t zero = {0, 0, 0}, x = {1, 0, 0}, y = {0, 2, 0}, minusX = {-3, 0, 0};
    // A zero vector has no direction; the rule is an angle of pi, whichever argument is the empty
    // one, and not 0 or NaN.
    EXPECT_DOUBLE_EQ(VectorAngleBetween(&zero, &x), TC_PI);
    EXPECT_DOUBLE_EQ(VectorAngleBetween(&x, &zero), TC_PI);
    EXPECT_DOUBLE_EQ(VectorAngleBetween(&x, &x), 0.0);
    EXPECT_NEAR(VectorAngleBetween(&x, &y), TC_HALF_PI, kTight);
    EXPECT_NEAR(VectorAngleBetween(&x, &minusX), TC_PI, kTight);
}

// Vectors whose cosine ratio rounds past 1 or -1: the clamp gives 0 or pi,
// where an unclamped arc cosine gives NaN.
TEST(TacticalVector, AngleBetweenAtTheClamp)
{
    struct Case {
        TcVector_t a, b;
        double expected;
    } cases[] = {
        {{1.1, 0.3, 0.3}, {1.1 * 10, 0.3 * 10, 0.3 * 10}, 0.0},
        {{1.1, 0.3, 0.3}, {-1.1 * 10, -0.3 * 10, -0.3 * 10}, TC_PI},
        {{0.1, 0.7, 7.0 / 3}, {0.1 * 2, 0.7 * 2, 7.0 / 3 * 2}, 0.0},
        {{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}, 0.0},
    };
    int rounded = 0;
    for (const Case &c : cases) {
        // Computed here separately from the function under test, to prove that these inputs do
        // round past 1; otherwise the clamp could go untested without notice.
        double ratio = VectorDot(&c.a, &c.b) / (VectorLength(&c.a) * VectorLength(&c.b));
        if (std::fabs(ratio) > 1.0)
            rounded++;
        double angle = VectorAngleBetween(&c.a, &c.b);
        EXPECT_FALSE(std::isnan(angle));
        // Looser than kTight because the arc cosine is very steep near 1 and -1: an error of 1e-16
        // in the ratio already moves the angle by about 1.4e-8.
        EXPECT_NEAR(angle, c.expected, 1e-7);
    }
    // The first three really go past 1 in magnitude, so the clamp is used.
    EXPECT_GE(rounded, 3);
}

TEST(TacticalVector, FromAnglesAndAnglesTo)
{
    TcAngles_t angles = {TC_HALF_PI, 0, 0};
    TcVector_t out;
    VectorFromAngles(&angles, &out);
    ExpectVector(out, 0, 1, 0);
    // With heading and pitch both at 45 degrees, x and y are cos x cos = 0.5 and z is the sine of
    // the pitch. The roll of 1.0 must have no effect on the direction.
    angles = {0.25 * TC_PI, 0.25 * TC_PI, 1.0};
    VectorFromAngles(&angles, &out);
    ExpectVector(out, 0.5, 0.5, std::sqrt(0.5));

    TcVector_t origin = {0, 0, 0}, up = {0, 0, 5}, down = {0, 0, -5}, side = {1, 1, std::sqrt(2.0)};
    TcAngles_t got;
    VectorAnglesTo(&origin, &up, &got);
    // The unary plus gives EXPECT_EQ a temporary value, so no reference is bound to the struct's
    // member.
    EXPECT_EQ(+got.heading, 0.0);
    EXPECT_DOUBLE_EQ(got.pitch, TC_HALF_PI);
    EXPECT_EQ(+got.roll, 0.0);
    VectorAnglesTo(&origin, &down, &got);
    EXPECT_DOUBLE_EQ(got.pitch, -TC_HALF_PI);
    // From a point to itself there is no direction, and all three angles become 0.
    VectorAnglesTo(&origin, &origin, &got);
    EXPECT_EQ(+got.heading, 0.0);
    EXPECT_EQ(+got.pitch, 0.0);
    EXPECT_EQ(+got.roll, 0.0);
    VectorAnglesTo(&origin, &side, &got);
    EXPECT_NEAR(got.heading, 0.25 * TC_PI, kTight);
    EXPECT_NEAR(got.pitch, 0.25 * TC_PI, kTight);
}

TEST(TacticalVector, AnglesFromDirection)
{
    TCPfs_t state = {};
    // Non-zero starting angles show which of them the call overwrites and which it keeps.
    state.angles = {1.0, 0.5, 0.3};
    TcVector_t vertical = {0, 0, -2};
    // Straight down leaves the heading undefined, so the old one stays, while speed, pitch and
    // roll are set. VectorAnglesTo differs here: it gives a heading of 0 for a vertical direction.
    VectorAnglesFromDirection(&vertical, &state);
    EXPECT_DOUBLE_EQ(state.speed, 2.0);
    EXPECT_EQ(+state.angles.heading, 1.0);  // kept
    EXPECT_DOUBLE_EQ(state.angles.pitch, -TC_HALF_PI);
    EXPECT_EQ(+state.angles.roll, 0.0);

    // Below the tolerance the direction counts as none, and then the heading is cleared as well,
    // unlike the vertical case above.
    TcVector_t none = {1e-6, 0, 0};
    state.angles = {1.0, 0.5, 0.3};
    VectorAnglesFromDirection(&none, &state);
    EXPECT_EQ(+state.angles.heading, 0.0);
    EXPECT_EQ(+state.angles.pitch, 0.0);
    EXPECT_EQ(+state.angles.roll, 0.0);

    TcVector_t back = {-4, 0, 3};
    VectorAnglesFromDirection(&back, &state);
    EXPECT_DOUBLE_EQ(state.speed, 5.0);
    EXPECT_NEAR(state.angles.heading, TC_PI, kTight);
    EXPECT_NEAR(state.angles.pitch, std::atan2(3.0, 4.0), kTight);
}

TEST(TacticalVector, SetOrientationReducesAndStoresTrig)
{
    TcOrientedPfs_t state = {};
    // The arc tangent of this direction is -pi/2; the stored heading is that plus a full turn, 1.5
    // pi. The sine and cosine are stored beside the angles and must agree with them.
    TcVector_t d = {0, -1, 0};
    VectorSetOrientation(&d, &state);
    EXPECT_NEAR(state.pfs.angles.heading, 1.5 * TC_PI, kTight);
    EXPECT_NEAR(state.headingTrig.sine, -1.0, kTight);
    EXPECT_NEAR(state.headingTrig.cosine, 0.0, kTight);
    EXPECT_EQ(+state.pfs.angles.roll, 0.0);
    EXPECT_EQ(+state.rollTrig.sine, 0.0);
    EXPECT_EQ(+state.rollTrig.cosine, 1.0);
    EXPECT_EQ(+state.pitchTrig.cosine, 1.0);
}

TEST(TacticalVector, NormalizeAngle)
{
    // Angles are brought into one turn, but a negative one within the tolerance of 0 stays as it
    // is: -1e-6 does not jump to nearly 2 pi. For -3 pi two full turns are added, giving pi.
    struct Case {
        double in, out;
    } cases[] = {
        {-TC_HALF_PI, 1.5 * TC_PI},
        {-1e-6, -1e-6},
        {5 * TC_PI, std::fmod(5 * TC_PI, TC_TWO_PI)},
        {-3 * TC_PI, -3 * TC_PI + 2 * TC_TWO_PI},
        {0.5, 0.5},
    };
    for (const Case &c : cases) {
        TcTrig_t trig;
        double got = VectorNormalizeAngle(c.in, &trig);
        EXPECT_NEAR(got, c.out, 1e-12) << c.in;
        EXPECT_NEAR(trig.sine, std::sin(c.out), 1e-15) << c.in;
        EXPECT_NEAR(trig.cosine, std::cos(c.out), 1e-15) << c.in;
    }
    // The trig output is optional: with a null pointer only the reduced angle is returned.
    EXPECT_NEAR(VectorNormalizeAngle(7.0, nullptr), 7.0 - TC_TWO_PI, 1e-15);
}

TEST(TacticalVector, RotateByAnglesTurnsInOrder)
{
    TcVector_t x = {1, 0, 0}, out;
    TcAngles_t heading = {TC_HALF_PI, 0, 0};
    VectorRotateByAngles(&x, &heading, &out);
    ExpectVector(out, 0, 1, 0);
    // The heading first, then the pitch in the x-z plane: the y part stays.
    TcAngles_t both = {TC_HALF_PI, TC_HALF_PI, 0};
    VectorRotateByAngles(&x, &both, &out);
    ExpectVector(out, 0, 1, 0);
    TcAngles_t pitch = {0, TC_HALF_PI, 0};
    VectorRotateByAngles(&x, &pitch, &out);
    ExpectVector(out, 0, 0, 1);
    TcVector_t y = {0, 1, 0};
    TcAngles_t roll = {0, 0, TC_HALF_PI};
    VectorRotateByAngles(&y, &roll, &out);
    ExpectVector(out, 0, 0, 1);
    // An angle within the tolerance of 0 is not applied at all.
    TcAngles_t small = {0.9e-5, 0, 0};
    // If applied, this angle would give a y of about 9e-6; the zero tolerance below would catch
    // it.
    VectorRotateByAngles(&x, &small, &out);
    ExpectVector(out, 1, 0, 0, 0.0);
    // The output may be the input.
    TcVector_t v = {1, 0, 0};
    VectorRotateByAngles(&v, &heading, &v);
    ExpectVector(v, 0, 1, 0);
}

TEST(TacticalVector, AxesAndLateral)
{
    TcAngles_t heading = {TC_HALF_PI, 0, 0};
    TcVector_t axes[3];
    // The axes are the turned x, y and z axes in that order: forward, left and up for an entity.
    VectorAxesFromAngles(&heading, axes);
    ExpectVector(axes[0], 0, 1, 0);
    ExpectVector(axes[1], -1, 0, 0);
    ExpectVector(axes[2], 0, 0, 1);
    TcVector_t lateral;
    VectorLateralFromAngles(&heading, 0.0, &lateral);
    ExpectVector(lateral, -1, 0, 0);
    // The extra angle turns on top of the roll, and is applied even when small.
    TcAngles_t level = {0, 0, 0.25 * TC_PI};
    VectorLateralFromAngles(&level, 0.25 * TC_PI, &lateral);
    ExpectVector(lateral, 0, 0, 1);
    TcAngles_t none = {0, 0, 0};
    // 0.5e-5 is under the tolerance at which VectorRotateByAngles skips an angle, yet here it must
    // still lift the lateral slightly.
    VectorLateralFromAngles(&none, 0.5e-5, &lateral);
    EXPECT_GT(+lateral.z, 0.0);
}

TEST(TacticalVector, RotateInPlaneDropsTheRest)
{
    // Only the parts along r and t are turned; the 7 along z lies outside their plane and is lost.
    TcVector_t v = {1, 0, 7}, r = {1, 0, 0}, t = {0, 1, 0}, out;
    VectorRotateInPlane(&v, &r, &t, TC_HALF_PI, &out);
    ExpectVector(out, 0, 1, 0);
    TcVector_t longAxis = {2, 0, 0};
    // Both axes must have unit length. The failed check ends the process, so the call runs in a
    // child process and its error output is matched against the pattern.
    EXPECT_EXIT(VectorRotateInPlane(&v, &longAxis, &t, 1.0, &out), testing::ExitedWithCode(255),
                "REAL_EQ\\( VectorLength\\( rAxis\\),1.0\\)");
    EXPECT_EXIT(VectorRotateInPlane(&v, &r, &longAxis, 1.0, &out), testing::ExitedWithCode(255),
                "REAL_EQ\\( VectorLength\\( tAxis\\),1.0\\)");
}

TEST(TacticalVector, Interpolate)
{
    TcVector_t x = {1, 0, 0}, y2 = {0, 2, 0}, minusX = {-1, 0, 0}, zero = {0, 0, 0}, out;
    // The direction turns at an even rate while the length blends linearly: half of a quarter turn
    // is 45 degrees, and the length is halfway between 1 and 2, 1.5.
    VectorInterpolate(&x, &y2, 0.5, &out);
    ExpectVector(out, 1.5 * std::sqrt(0.5), 1.5 * std::sqrt(0.5), 0);
    // Opposite vectors turn about the horizontal axis (0, -1, 0).
    VectorInterpolate(&x, &minusX, 0.5, &out);
    ExpectVector(out, 0, -1, 0);
    // The ends are copies.
    VectorInterpolate(&x, &y2, 0.0, &out);
    ExpectVector(out, 1, 0, 0, 0.0);
    VectorInterpolate(&x, &y2, 1.0, &out);
    ExpectVector(out, 0, 2, 0, 0.0);
    // A zero end scales the other.
    VectorInterpolate(&zero, &y2, 0.25, &out);
    ExpectVector(out, 0, 0.5, 0);
    VectorInterpolate(&y2, &zero, 0.25, &out);
    ExpectVector(out, 0, 1.5, 0);
    VectorInterpolate(&zero, &zero, 0.25, &out);
    ExpectVector(out, 0, 0, 0, 0.0);
    // Parallel vectors: the unit direction scaled by the blended length.
    TcVector_t x3 = {3, 0, 0};
    VectorInterpolate(&x, &x3, 0.5, &out);
    ExpectVector(out, 2, 0, 0);
    // Vertical opposites: the horizontal axis is empty, x is taken.
    TcVector_t up = {0, 0, 1}, down = {0, 0, -1};
    VectorInterpolate(&up, &down, 0.5, &out);
    ExpectVector(out, 1, 0, 0);
    // The amount may overstep 0 to 1 by the tolerance only; 1.1 is far beyond it and ends the
    // process.
    EXPECT_EXIT(VectorInterpolate(&x, &y2, 1.1, &out), testing::ExitedWithCode(255),
                "REAL_GE_ZERO\\(amount\\) && REAL_LE\\(amount,1.0\\)");
}

// Equal directions whose ratio rounds past 1: no NaN reaches the result.
TEST(TacticalVector, InterpolateAtTheClamp)
{
    TcVector_t a = {1.1, 0.3, 0.3}, b = {1.1 * 10, 0.3 * 10, 0.3 * 10}, out;
    // An ASSERT, since the checks below would prove nothing about the clamp if the ratio did not
    // exceed 1.
    ASSERT_GT(VectorDot(&a, &b) / (VectorLength(&a) * VectorLength(&b)), 1.0);
    VectorInterpolate(&a, &b, 0.5, &out);
    EXPECT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z));
    // b is ten times a, so the blended length is (1 + 10) / 2 = 5.5 times that of a: 1.1 x 5.5 =
    // 6.05 and 0.3 x 5.5 = 1.65.
    ExpectVector(out, 6.05, 1.65, 1.65, 1e-12);
    TcVector_t minusB = {-b.x, -b.y, -b.z};
    VectorInterpolate(&a, &minusB, 0.5, &out);
    EXPECT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z));
    // Half-way round from a to its opposite: across a, of the blended length.
    EXPECT_NEAR(VectorDot(&out, &a), 0.0, 1e-9);
    EXPECT_NEAR(VectorLength(&out), 5.5 * VectorLength(&a), 1e-12);
}

TEST(TacticalVector, SignAndSqrt)
{
    EXPECT_EQ(RealSign(2e-5), 1);
    // The tolerance itself still has sign 0; a value must lie beyond it to count as positive or
    // negative.
    EXPECT_EQ(RealSign(1e-5), 0);
    EXPECT_EQ(RealSign(-1e-5), 0);
    EXPECT_EQ(RealSign(-2e-5), -1);
    EXPECT_EQ(RealSqrt(9.0), 3.0);
    // Values within the tolerance of 0 give exactly 0, though the true root of 0.5e-5 is about
    // 0.0022. Slightly negative values do the same instead of giving NaN, and only those beyond
    // the tolerance end the process.
    EXPECT_EQ(RealSqrt(0.5e-5), 0.0);
    EXPECT_EQ(RealSqrt(-0.5e-5), 0.0);
    EXPECT_EXIT(RealSqrt(-1.0), testing::ExitedWithCode(255), "REAL_GE_ZERO\\(value\\)");
}

}  // namespace
