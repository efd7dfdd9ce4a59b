/*
 * Checks the DetMath functions in three ways: against known constants with a tolerance of one unit
 * in the last place, against results that must match exactly, and against a table of conversions
 * to int32_t. The functions under test run while the first table is built, and the loop after it
 * only compares.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lib/detmath/detmath.h"

namespace {

const double kPi = 3.14159265358979323846;

// Distance in units in the last place between two finite doubles.
int64_t UlpDistance(double a, double b)
{
    int64_t ia = std::bit_cast<int64_t>(a);
    int64_t ib = std::bit_cast<int64_t>(b);
    // The bits of a negative double count upwards as the value goes down, so they are mirrored to
    // make the integers follow the order of the doubles. -0.0 has the bits INT64_MIN and becomes
    // 0, the same as +0.0.
    if (ia < 0)
        ia = INT64_MIN - ia;
    if (ib < 0)
        ib = INT64_MIN - ib;
    return ia > ib ? ia - ib : ib - ia;
}

struct KnownValue {
    const char *what;
    double got;
    double expected;
};

TEST(DetMath, TranscendentalsMatchKnownConstants)
{
    // The sine of pi/6 and the tangent of pi/4 are expected just short of 0.5 and 1, because the
    // rounded arguments lie slightly below the true angles.
    const KnownValue cases[] = {
        {"exp(1)", DetExp(1.0), 2.718281828459045},
        {"exp(-2)", DetExp(-2.0), 0.1353352832366127},
        {"log(2)", DetLog(2.0), 0.6931471805599453},
        {"log(10)", DetLog(10.0), 2.302585092994046},
        {"sin(pi/6)", DetSin(kPi / 6.0), 0.49999999999999994},
        {"sin(1)", DetSin(1.0), 0.8414709848078965},
        {"cos(1)", DetCos(1.0), 0.5403023058681398},
        {"tan(1)", DetTan(1.0), 1.5574077246549023},
        {"tan(pi/4)", DetTan(kPi / 4.0), 0.9999999999999999},
        {"atan2(1,1)", DetAtan2(1.0, 1.0), kPi / 4.0},
        {"atan2(1,-1)", DetAtan2(1.0, -1.0), 3.0 * kPi / 4.0},
        {"atan2(-1,-1)", DetAtan2(-1.0, -1.0), -3.0 * kPi / 4.0},
        {"acos(-1)", DetAcos(-1.0), kPi},
        {"acos(0.5)", DetAcos(0.5), 1.0471975511965979},
        {"pow(2,0.5)", DetPow(2.0, 0.5), 1.4142135623730951},
        {"pow(10,-3)", DetPow(10.0, -3.0), 0.001},
    };
    for (const KnownValue &c : cases)
        EXPECT_LE(UlpDistance(c.got, c.expected), 1) << c.what << " = " << c.got;
}

TEST(DetMath, ExactResults)
{
    EXPECT_EQ(DetExp(0.0), 1.0);
    EXPECT_EQ(DetLog(1.0), 0.0);
    EXPECT_EQ(DetCos(0.0), 1.0);
    EXPECT_EQ(DetSin(0.0), 0.0);
    EXPECT_EQ(DetPow(2.0, 10.0), 1024.0);
    EXPECT_EQ(DetPow(3.0, 0.0), 1.0);
    EXPECT_EQ(DetAtan2(0.0, 1.0), 0.0);
    // Square root is exactly rounded.
    EXPECT_EQ(std::bit_cast<uint64_t>(DetSqrt(2.0)), 0x3FF6A09E667F3BCDull);
    EXPECT_EQ(DetSqrt(144.0), 12.0);
    EXPECT_TRUE(std::isnan(DetSqrt(-1.0)));
    EXPECT_TRUE(std::isnan(DetLog(-1.0)));
}

struct Conversion {
    double x;
    int32_t trunc;
    int32_t floor;
};

TEST(DetMath, ConversionsToInt32)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Truncation goes towards zero and floor goes down, so -1.9 gives -1 and -2. Values beyond the
    // range stop at its ends, and NaN gives 0. For -2147483647.5 only the floor reaches INT32_MIN.
    const Conversion cases[] = {
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {1.9, 1, 1},
        {-1.9, -1, -2},
        {-1.0, -1, -1},
        {0.5, 0, 0},
        {-0.5, 0, -1},
        {2147483646.5, 2147483646, 2147483646},
        {2147483647.0, INT32_MAX, INT32_MAX},
        {2147483647.9, INT32_MAX, INT32_MAX},
        {2147483648.0, INT32_MAX, INT32_MAX},
        {1e300, INT32_MAX, INT32_MAX},
        {inf, INT32_MAX, INT32_MAX},
        {-2147483648.0, INT32_MIN, INT32_MIN},
        {-2147483648.9, INT32_MIN, INT32_MIN},
        {-2147483647.5, -2147483647, INT32_MIN},
        {-2147483649.0, INT32_MIN, INT32_MIN},
        {-1e300, INT32_MIN, INT32_MIN},
        {-inf, INT32_MIN, INT32_MIN},
        {nan, 0, 0},
        {-nan, 0, 0},
    };
    for (const Conversion &c : cases) {
        EXPECT_EQ(DetDoubleToInt32Trunc(c.x), c.trunc) << "trunc " << c.x;
        EXPECT_EQ(DetDoubleToInt32Floor(c.x), c.floor) << "floor " << c.x;
    }
}

}  // namespace
