// detmath against MPFR: every function within one unit in the last place of
// the correctly rounded value, on a million arguments over the range game
// logic uses and at the edges of each range.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lib/detmath/detmath.h"

namespace {

// The double nearest to pi, slightly below the true value. Multiplying or dividing it by 2 or 4 is
// exact, so kPi / 2.0 is also the double nearest to pi/2.
const double kPi = 3.14159265358979323846;
const int kSamples = 1000000;

// Counts the representable doubles between a and b. The bit patterns of positive doubles already
// rise with their value, so only negative ones need remapping before the subtraction.
int64_t UlpDistance(double a, double b)
{
    int64_t ia = std::bit_cast<int64_t>(a);
    int64_t ib = std::bit_cast<int64_t>(b);
    // Negative doubles have the sign bit set and their patterns run backwards. Subtracting from
    // INT64_MIN mirrors them: -0.0 becomes 0, the same as +0.0, and the smallest negative
    // subnormal becomes -1. The sign of a zero is therefore not seen here; the special-value test
    // compares bits for that.
    if (ia < 0)
        ia = INT64_MIN - ia;
    if (ib < 0)
        ib = INT64_MIN - ib;
    return ia > ib ? ia - ib : ib - ia;
}

// A fixed stream of arguments: splitmix64 mapped onto [0, 1).
struct Stream {
    uint64_t state;
    double Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53
        // and never 1.
        return (double)(z >> 11) * 0x1p-53;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Next(); }
    // Spread over magnitudes: 2^e for e uniform in [lo, hi], with a random fraction.
    double LogUniform(double lo, double hi) { return std::exp2(Uniform(lo, hi)); }
};

enum class Mpfr1 { kSin, kCos, kAtan, kAsin, kAcos, kExp, kLog };

// The correctly rounded value by MPFR at 72 bits.
struct Reference {
    // Two operands and a result, allocated once and reused by every call, so an object serves one
    // thread at a time. It is passed by reference, because a copy would share the same storage and
    // clear it twice.
    mpfr_t a, b, r;
    Reference()
    {
        // The variable argument list ends at a null pointer; the cast is needed because a plain 0
        // would be passed as an int.
        mpfr_inits2(72, a, b, r, (mpfr_ptr)0);
    }
    ~Reference()
    {
        mpfr_clears(a, b, r, (mpfr_ptr)0);
    }
    // A 72-bit operand holds any double exactly, so setting it loses nothing. The function is
    // evaluated with 19 bits more than a double has, and the final conversion rounds to 53.
    double One(Mpfr1 f, double x)
    {
        mpfr_set_d(a, x, MPFR_RNDN);
        switch (f) {
        case Mpfr1::kSin: mpfr_sin(r, a, MPFR_RNDN); break;
        case Mpfr1::kCos: mpfr_cos(r, a, MPFR_RNDN); break;
        case Mpfr1::kAtan: mpfr_atan(r, a, MPFR_RNDN); break;
        case Mpfr1::kAsin: mpfr_asin(r, a, MPFR_RNDN); break;
        case Mpfr1::kAcos: mpfr_acos(r, a, MPFR_RNDN); break;
        case Mpfr1::kExp: mpfr_exp(r, a, MPFR_RNDN); break;
        case Mpfr1::kLog: mpfr_log(r, a, MPFR_RNDN); break;
        }
        return mpfr_get_d(r, MPFR_RNDN);
    }
    // Takes y before x, as the C function does, and the atan2 sweep keeps that order throughout.
    double Atan2(double y, double x)
    {
        mpfr_set_d(a, y, MPFR_RNDN);
        mpfr_set_d(b, x, MPFR_RNDN);
        mpfr_atan2(r, a, b, MPFR_RNDN);
        return mpfr_get_d(r, MPFR_RNDN);
    }
    double Pow(double x, double y)
    {
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_set_d(b, y, MPFR_RNDN);
        mpfr_pow(r, a, b, MPFR_RNDN);
        return mpfr_get_d(r, MPFR_RNDN);
    }
};

// One function under test. The pair filled in by draw goes unchanged to both ours and exact, so
// the two results belong to the same arguments.
struct Sweep {
    const char *name;
    // Draws an argument pair (second unused by one-argument functions).
    std::function<void(Stream &, double &, double &)> draw;
    std::function<double(double, double)> ours;
    std::function<double(Reference &, double, double)> exact;
};

// failures counts the samples off by more than one unit, while the other fields keep the first
// sample with the largest distance, for the message.
struct Worst {
    int64_t ulps = 0;
    double x = 0.0, y = 0.0;
    int failures = 0;
};

// The ranges keep results finite: exp overflows a little above 709, so 700 stays below that, and
// log's arguments from 2^-1000 to 2^1000 are all normal doubles.
std::vector<Sweep> Sweeps()
{
    // The inner lambda copies f, because it is stored in the table and called long after this call
    // has returned.
    auto one = [](Mpfr1 f) {
        return [f](Reference &m, double x, double) { return m.One(f, x); };
    };
    return {
        {"sin", [](Stream &s, double &x, double &) { x = s.Uniform(-4.0 * kPi, 4.0 * kPi); },
         [](double x, double) { return DetSin(x); }, one(Mpfr1::kSin)},
        {"cos", [](Stream &s, double &x, double &) { x = s.Uniform(-4.0 * kPi, 4.0 * kPi); },
         [](double x, double) { return DetCos(x); }, one(Mpfr1::kCos)},
        {"atan", [](Stream &s, double &x, double &) { x = s.LogUniform(-40.0, 40.0); },
         [](double x, double) { return DetAtan(x); }, one(Mpfr1::kAtan)},
        {"atan2",
         [](Stream &s, double &y, double &x) {
             // The uniform factor supplies the sign and the other the magnitude, so the pairs
             // reach all four quadrants with ratios from tiny to huge.
             y = s.Uniform(-1.0, 1.0) * s.LogUniform(-20.0, 20.0);
             x = s.Uniform(-1.0, 1.0) * s.LogUniform(-20.0, 20.0);
         },
         [](double y, double x) { return DetAtan2(y, x); },
         [](Reference &m, double y, double x) { return m.Atan2(y, x); }},
        {"asin", [](Stream &s, double &x, double &) { x = s.Next(); },
         [](double x, double) { return DetAsin(x); }, one(Mpfr1::kAsin)},
        {"acos", [](Stream &s, double &x, double &) { x = s.Uniform(-1.0, 1.0); },
         [](double x, double) { return DetAcos(x); }, one(Mpfr1::kAcos)},
        {"exp", [](Stream &s, double &x, double &) { x = s.Uniform(-700.0, 700.0); },
         [](double x, double) { return DetExp(x); }, one(Mpfr1::kExp)},
        {"log", [](Stream &s, double &x, double &) { x = s.LogUniform(-1000.0, 1000.0); },
         [](double x, double) { return DetLog(x); }, one(Mpfr1::kLog)},
        {"pow",
         [](Stream &s, double &x, double &y) {
             // The base is always positive, since a negative one with a fractional exponent has no
             // real result. The result stays within 2^-240 and 2^240, as 30 * 8 = 240.
             x = s.LogUniform(-30.0, 30.0);
             y = s.Uniform(-8.0, 8.0);
         },
         [](double x, double y) { return DetPow(x, y); },
         [](Reference &m, double x, double y) { return m.Pow(x, y); }},
    };
}

TEST(DetMathMpfr, AMillionArgumentsPerFunctionWithinOneUlp)
{
    std::vector<Sweep> sweeps = Sweeps();
    // Sized before any thread starts and never resized. Each thread writes only its own element,
    // so no lock is needed.
    std::vector<Worst> worst(sweeps.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < sweeps.size(); i++) {
        // The index is captured by value, because the loop changes it while threads are running;
        // the vectors are captured by reference and outlive the joins.
        threads.emplace_back([&sweeps, &worst, i] {
            Reference m;
            // A seed per function makes the arguments independent of how the threads are
            // scheduled.
            Stream s{0x5EED0000ull + i};
            Worst &w = worst[i];
            for (int n = 0; n < kSamples; n++) {
                double x = 0.0, y = 0.0;
                sweeps[i].draw(s, x, y);
                int64_t d = UlpDistance(sweeps[i].ours(x, y), sweeps[i].exact(m, x, y));
                // Misses are counted instead of reported here, so a bad function gives one message
                // after the joins and not up to a million.
                if (d > 1)
                    w.failures++;
                if (d > w.ulps) {
                    w.ulps = d;
                    w.x = x;
                    w.y = y;
                }
            }
            // MPFR may keep cached constants per thread, and they have to be released by the
            // thread that owns them before it ends.
            mpfr_free_cache();
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (size_t i = 0; i < sweeps.size(); i++)
        EXPECT_EQ(worst[i].failures, 0) << sweeps[i].name << ": worst " << worst[i].ulps << " ulps at ("
                                        << std::hexfloat << worst[i].x << ", " << worst[i].y << ")";
}

double Below(double x)
{
    return std::nextafter(x, -INFINITY);
}

// The next double toward positive infinity: for a negative argument that is the neighbour nearer
// to zero, and Above(0.0) is the smallest subnormal, 2^-1074.
double Above(double x)
{
    return std::nextafter(x, INFINITY);
}

TEST(DetMathMpfr, EdgesWithinOneUlp)
{
    Reference m;
    std::vector<double> angles;
    // Close to a multiple of pi the sine nearly vanishes: sin(kPi) is about 1.2e-16. A small error
    // in reducing the angle would then be many units of the result.
    for (double a : {0.0, kPi / 2.0, kPi, 2.0 * kPi, kPi / 8.0, 3.0 * kPi, 4.0 * kPi - 1e-9}) {
        for (double v : {a, Below(a), Above(a)}) {
            angles.push_back(v);
            angles.push_back(-v);
        }
    }
    for (int k = 0; k <= 720; k++)
        angles.push_back(k * kPi / 360.0); // class arcs
    for (double a : angles) {
        EXPECT_LE(UlpDistance(DetSin(a), m.One(Mpfr1::kSin, a)), 1) << "sin " << std::hexfloat << a;
        EXPECT_LE(UlpDistance(DetCos(a), m.One(Mpfr1::kCos, a)), 1) << "cos " << std::hexfloat << a;
    }
    // The asin sweep draws from [0, 1) only, so the negative arguments here cover its other half.
    for (double x : {-1.0, Above(-1.0), -0.5, Below(-0.5), Above(-0.5), -0.0, 0.0, 0x1p-60, 0.5, Below(0.5),
                     Above(0.5), 0.975, Below(1.0), 1.0 - 0x1p-53, 1.0}) {
        EXPECT_LE(UlpDistance(DetAcos(x), m.One(Mpfr1::kAcos, x)), 1) << "acos " << std::hexfloat << x;
        EXPECT_LE(UlpDistance(DetAsin(x), m.One(Mpfr1::kAsin, x)), 1) << "asin " << std::hexfloat << x;
    }
    for (double x : {0x1p-40, 0.4375, Below(0.4375), 0.6875, 1.0, 1.1875, 2.4375, 1e10, 0x1p66, 1e300}) {
        EXPECT_LE(UlpDistance(DetAtan(x), m.One(Mpfr1::kAtan, x)), 1) << "atan " << std::hexfloat << x;
    }
    // Every quadrant and the axes, near-axis ratios included.
    const double parts[] = {1.0, 0.5, 3.0, 1e-30, 1e30, 0x1p-1074};
    for (double y : parts)
        for (double x : parts)
            for (double sy : {1.0, -1.0})
                for (double sx : {1.0, -1.0}) {
                    // The extreme pairs make y / x leave the range of a double: 1e30 over 2^-1074
                    // overflows and the reverse underflows, yet the angle must still come out near
                    // pi/2, or near 0 or pi.
                    double yy = sy * y, xx = sx * x;
                    EXPECT_LE(UlpDistance(DetAtan2(yy, xx), m.Atan2(yy, xx)), 1)
                        << "atan2 " << std::hexfloat << yy << ", " << xx;
                }
}

TEST(DetMathMpfr, CubeRootsOfWholeNumbersAndExpOfMinusThree)
{
    Reference m;
    // This double is slightly less than one third, so the reference is the power with this same
    // exponent and not the true cube root. For n = 1000 the correctly rounded result is just below
    // 10.
    const double third = 1.0 / 3.0;
    for (int n = 1; n <= 1000; n++)
        EXPECT_LE(UlpDistance(DetPow(n, third), m.Pow(n, third)), 1) << n << "^(1/3)";
    // Stricter than the rest: this one value must equal the reference exactly, not merely lie
    // within one unit.
    EXPECT_EQ(DetExp(-3.0), m.One(Mpfr1::kExp, -3.0));
}

struct Special {
    const char *what;
    double got;
    double expected; // compared bit for bit; NaN matches any NaN
};

TEST(DetMathMpfr, SpecialValuesOfTheCStandard)
{
    const double inf = INFINITY;
    const double nan = NAN;
    // The calls run while the table is being built, before the first comparison.
    const Special cases[] = {
        {"sin(-0)", DetSin(-0.0), -0.0},
        {"sin(inf)", DetSin(inf), nan},
        {"sin(nan)", DetSin(nan), nan},
        {"cos(-0)", DetCos(-0.0), 1.0},
        {"cos(-inf)", DetCos(-inf), nan},
        {"tan(-0)", DetTan(-0.0), -0.0},
        {"tan(inf)", DetTan(inf), nan},
        {"atan(-0)", DetAtan(-0.0), -0.0},
        {"atan(inf)", DetAtan(inf), kPi / 2.0},
        {"atan(-inf)", DetAtan(-inf), -kPi / 2.0},
        {"atan2(+0,+0)", DetAtan2(0.0, 0.0), 0.0},
        {"atan2(-0,+0)", DetAtan2(-0.0, 0.0), -0.0},
        {"atan2(+0,-0)", DetAtan2(0.0, -0.0), kPi},
        {"atan2(-0,-0)", DetAtan2(-0.0, -0.0), -kPi},
        {"atan2(+0,-1)", DetAtan2(0.0, -1.0), kPi},
        {"atan2(-0,-1)", DetAtan2(-0.0, -1.0), -kPi},
        {"atan2(-0,1)", DetAtan2(-0.0, 1.0), -0.0},
        {"atan2(1,0)", DetAtan2(1.0, 0.0), kPi / 2.0},
        {"atan2(-1,-0)", DetAtan2(-1.0, -0.0), -kPi / 2.0},
        {"atan2(inf,inf)", DetAtan2(inf, inf), kPi / 4.0},
        {"atan2(-inf,-inf)", DetAtan2(-inf, -inf), -3.0 * kPi / 4.0},
        {"atan2(1,-inf)", DetAtan2(1.0, -inf), kPi},
        {"atan2(-1,inf)", DetAtan2(-1.0, inf), -0.0},
        {"atan2(nan,1)", DetAtan2(nan, 1.0), nan},
        {"asin(-0)", DetAsin(-0.0), -0.0},
        {"asin(1)", DetAsin(1.0), kPi / 2.0},
        {"asin(2)", DetAsin(2.0), nan},
        {"acos(1)", DetAcos(1.0), 0.0},
        {"acos(-1)", DetAcos(-1.0), kPi},
        {"acos(-1.5)", DetAcos(-1.5), nan},
        {"exp(0)", DetExp(-0.0), 1.0},
        {"exp(-inf)", DetExp(-inf), 0.0},
        {"exp(inf)", DetExp(inf), inf},
        {"exp(1000)", DetExp(1000.0), inf},
        {"exp(-1000)", DetExp(-1000.0), 0.0},
        {"log(1)", DetLog(1.0), 0.0},
        {"log(0)", DetLog(0.0), -inf},
        {"log(-0)", DetLog(-0.0), -inf},
        {"log(-1)", DetLog(-1.0), nan},
        {"log(inf)", DetLog(inf), inf},
        {"pow(x,0)", DetPow(5.0, 0.0), 1.0},
        {"pow(1,nan)", DetPow(1.0, nan), 1.0},
        {"pow(nan,0)", DetPow(nan, -0.0), 1.0},
        {"pow(x,1)", DetPow(7.25, 1.0), 7.25},
        {"pow(+0,-1.5)", DetPow(0.0, -1.5), inf},
        {"pow(+0,2.5)", DetPow(0.0, 2.5), 0.0},
        {"pow(inf,-2)", DetPow(inf, -2.0), 0.0},
        {"pow(0.5,inf)", DetPow(0.5, inf), 0.0},
        {"pow(2,-inf)", DetPow(2.0, -inf), 0.0},
        {"pow(2,inf)", DetPow(2.0, inf), inf},
        {"pow(2,1024)", DetPow(2.0, 1024.0), inf},
        {"pow(2,-1074)", DetPow(2.0, -1074.0), 0x1p-1074},
        {"pow(-2,0.5)", DetPow(-2.0, 0.5), nan},
    };
    for (const Special &c : cases) {
        // NaN is unequal to itself and its bits may vary, so it is tested by kind. The other
        // results are compared as bits, because == would accept 0.0 where -0.0 is expected.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        else
            EXPECT_EQ(std::bit_cast<uint64_t>(c.got), std::bit_cast<uint64_t>(c.expected))
                << c.what << " = " << std::hexfloat << c.got;
    }
}

} // namespace
