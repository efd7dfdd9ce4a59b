/*
 * Checks the Poisson generator, the log-gamma function and some rounding and prime helpers against
 * independent calculations. The Poisson tests draw from the shared game generator, so their
 * fixture resets and seeds it before each test and clears it afterwards. One test reads the draw
 * log to see which branch ran, another compares sample statistics with the formula, and two rewind
 * the generator state to replay the same draws. The remaining tests use no generator and need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "lib/detmath/detmath.h"
#include "source/util/dist.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"

namespace {

// Turn 1 of a running game with turn state 1, which lets game draws through, and with the turn
// status log switched on; the letter D makes the log randomD.txt.
RandomContext_t gLogContext = {1, 1, 1, 1, 'D'};

void LoggingContext(RandomContext_t *out)
{
    *out = gLogContext;
}

std::string ReadFile(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class Dist : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Generator state is global to the process, so the seed has to be set after the reset.
        RandomReset();
        RandomSetContextProvider(nullptr);
        RandomSeedGame(19, 1);
    }
    void TearDown() override
    {
        RandomSetContextProvider(nullptr);
        RandomReset();
    }
};

TEST_F(Dist, PoissonOfZeroIsZero)
{
    // With mean 0 the limit exp(-mean) is 1 and the first draw, being below 1, already ends the
    // product with count 0. A negative mean puts the limit above 1, with the same result.
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(DistPoisson(0.0f), 0) << i;
    EXPECT_EQ(DistPoisson(-3.0f), 0);
}

// Which branch a mean takes shows in the draw log: the small-mean product
// names line 299, the rejection method lines 316 (tangent) and 333 (accept).
TEST_F(Dist, BranchesNameTheirSourceLines)
{
    RandomSetContextProvider(LoggingContext);
    const char *log = "randomD.txt";
    const struct {
        float mean;
        bool rejection;
    } cases[] = {{0.0f, false}, {3.0f, false}, {11.99f, false}, {12.0f, true}, {40.0f, true}};
    for (const auto &c : cases) {
        RandomSeedGame(5, 1);   // also empties the log
        for (int i = 0; i < 20; i++)
            DistPoisson(c.mean);
        std::string text = ReadFile(log);
        const std::string file = "File = ..\\..\\source\\util\\dist; Line = ";
        int small = CountOf(text, file + "299\n");
        int tangent = CountOf(text, file + "316\n");
        int accept = CountOf(text, file + "333\n");
        EXPECT_EQ(CountOf(text, "\n"), small + tangent + accept) << c.mean;
        if (c.rejection) {
            EXPECT_EQ(small, 0) << c.mean;
            EXPECT_GE(accept, 20) << c.mean;
            // A tangent draw comes before each accept draw and is repeated when the candidate is
            // negative, so it can't be the rarer one.
            EXPECT_GE(tangent, accept) << c.mean;
        } else {
            EXPECT_GE(small, 20) << c.mean;
            EXPECT_EQ(tangent + accept, 0) << c.mean;
        }
    }
}

double PoissonPmf(double mean, int k)
{
    // Logarithms keep mean^k and k! from overflowing: at mean 250 the caller goes up to k = 282,
    // whose factorial is far beyond a double. The mean must be above 0.
    return std::exp(k * std::log(mean) - mean - std::lgamma(k + 1.0));
}

TEST_F(Dist, PoissonMatchesTheDistribution)
{
    const int n = 20000;
    for (float mean : {0.5f, 3.0f, 11.9f, 12.0f, 30.0f, 250.0f}) {
        std::vector<int> counts;
        double sum = 0.0;
        double sumSq = 0.0;
        for (int i = 0; i < n; i++) {
            int32_t k = DistPoisson(mean);
            ASSERT_GE(k, 0) << mean;
            sum += k;
            sumSq += (double)k * k;
            if (k >= (int)counts.size())
                counts.resize(k + 1, 0);
            counts[k]++;
        }
        double m = sum / n;
        double var = sumSq / n - m * m;
        // The standard error of the sample mean is sqrt(mean / n); five of them allow about 0.56
        // at mean 250.
        EXPECT_NEAR(m, mean, 5.0 * std::sqrt(mean / n)) << mean;
        EXPECT_NEAR(var / mean, 1.0, 0.1) << mean;
        // Frequencies of the values around the mean.
        int lo = (int)std::floor(mean - 2.0 * std::sqrt(mean));
        int hi = (int)std::ceil(mean + 2.0 * std::sqrt(mean));
        for (int k = std::max(lo, 0); k <= hi; k++) {
            double p = PoissonPmf(mean, k);
            double f = k < (int)counts.size() ? (double)counts[k] / n : 0.0;
            EXPECT_NEAR(f, p, 5.0 * std::sqrt(p / n) + 1e-3) << "mean " << mean << " k " << k;
        }
    }
}

// The Poisson method written out from its description, without a cache,
// drawing from the same game generator.
int32_t ReferencePoisson(float mean)
{
    if (mean < 12.0f) {
        const float g = (float)DetExp(-(double)mean);
        float t = 1.0f;
        int32_t count = 0;
        for (;;) {
            // The product is rounded to float after each factor, and these casts decide the last
            // bit; dropping one could change a result or the number of draws.
            t = (float)((double)t * (double)RandomReal("ref", 1));
            // The result is the number of draws less one. For mean 3 the limit is about 0.0498, so
            // draws of 0.5, 0.2 and 0.4 give products 0.5, 0.1 and 0.04 and the count 2.
            if (!(t > g))
                return count;
            count++;
        }
    }
    const float sq = (float)DetSqrt(2.0 * (double)mean);
    const float alxm = (float)DetLog((double)mean);
    const float g = (float)((double)(float)(mean * alxm) - DistLogGamma((double)mean + 1.0));
    for (;;) {
        float y;
        float em;
        for (;;) {
            // The tangent spreads a uniform draw widely around the mean. For mean 12, sq is about
            // 4.899, so a draw of 0.25 gives y = 1, em = 16.899 and the candidate 16.
            y = (float)DetTan(3.141592653589793 * (double)RandomReal("ref", 2));
            em = (float)((float)(sq * y) + mean);
            // Negative candidates are dropped before the floor, so em is at least 0 and the
            // log-gamma argument at least 1.
            if (!(em < 0.0f))
                break;
        }
        em = std::floor(em);
        // This is the log of the probability at em relative to that at the mean; only the
        // difference is exponentiated, which avoids huge intermediate values.
        const double e = (double)(float)(em * alxm) - DistLogGamma((double)em + 1.0) - (double)g;
        const float t = (float)(0.9 * (1.0 + (double)(float)(y * y)) * DetExp(e));
        if (!(RandomReal("ref", 3) > t))
            return (int32_t)em;
    }
}

TEST_F(Dist, PoissonFollowsTheMethodExactly)
{
    std::vector<float> means;
    for (int i = 0; i < 400; i++) {
        // 37 and 400 share no factor, so each tenth from 0 to 39.9 comes up once, in an order that
        // hops between both methods: 0, 3.7, 7.4, 11.1, 14.8.
        means.push_back((float)((i * 37) % 400) / 10.0f);   // 0 to 39.9
        if (i % 3 == 0)
            means.push_back(means.back());   // a repeat uses the cached values
    }
    for (float m : {12.0f, 11.999f, 100.0f, 1000.0f, 5000.5f, 12.0f, 0.001f})
        means.push_back(m);

    SeedInfo_t start;
    RandomCopyState(&start);
    std::vector<int32_t> got;
    for (float m : means)
        got.push_back(DistPoisson(m));
    SeedInfo_t end;
    RandomCopyState(&end);

    // Rewinding puts the reference on the draws DistPoisson used; a different number of draws in
    // one call would offset the calls after it.
    ASSERT_EQ(RandomRestoreState(&start), 1);
    for (size_t i = 0; i < means.size(); i++)
        ASSERT_EQ(got[i], ReferencePoisson(means[i])) << "call " << i << " mean " << means[i];
    // Both consumed the same draws.
    EXPECT_EQ(RandomGetSeed(), end.seed);
}

// The values derived from the mean are cached: a call must give the same
// result whether the cache held its mean or another one.
TEST_F(Dist, CacheDoesNotChangeResults)
{
    const float means[] = {20.0f, 5.0f, 12.0f, 0.7f, 33.0f};
    for (float mean : means) {
        for (float other : means) {
            if (other == mean)
                continue;
            DistPoisson(other);   // cache holds another mean
            SeedInfo_t s;
            RandomCopyState(&s);
            // Only the first of these ten calls starts on the other mean's values, while the
            // replay starts on its own, so equal results show that the cache is refreshed in full.
            int32_t fresh[10];
            for (int i = 0; i < 10; i++)
                fresh[i] = DistPoisson(mean);
            // Now the cache holds this mean.
            ASSERT_EQ(RandomRestoreState(&s), 1);
            for (int i = 0; i < 10; i++)
                EXPECT_EQ(DistPoisson(mean), fresh[i]) << mean << " after " << other;
        }
    }
}

TEST(DistLogGamma, KnownValues)
{
    const struct {
        double x;
        double value;
    } cases[] = {
        {1.0, 0.0},
        {2.0, 0.0},
        {0.5, 0.5723649429247001},        // ln sqrt(pi)
        {3.0, 0.6931471805599453},        // ln 2
        {10.0, 12.801827480081469},       // ln 9!
        {12.5, 18.73434751193645},
        {101.0, 363.73937555556347},      // ln 100!
        {1000.0, 5905.220423209181},
    };
    // The tolerance is relative above 1 and absolute below, since ln gamma is 0 at 1 and 2.
    for (const auto &c : cases)
        EXPECT_NEAR(DistLogGamma(c.x), c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.x;
}

TEST(MathLogFactorials, TableHoldsLnFactorial)
{
    MathInitLogFactorials();
    double lnFact = 0.0;
    for (int n = 0; n < MATH_LOG_FACTORIAL_COUNT; n++) {
        if (n > 0)
            lnFact += std::log((double)n);
        EXPECT_NEAR(MathGetLogFactorial(n), lnFact, 1e-6 * std::max(1.0, lnFact)) << n;
        EXPECT_EQ(MathGetLogFactorial(n), (float)DistLogGamma(n + 1.0)) << n;
    }
}

TEST(MathRoundFloat, RoundsHalfUpAndTruncatesTheRest)
{
    // A fraction of one half or more goes up only for positive values; negative ones drop their
    // fraction, so -1.7 gives -1. 0.49999997 and 16777215 are inputs where adding 0.5 in float
    // would itself round up to the next whole number. Values out of range saturate, and NaN gives
    // 0.
    const struct {
        float x;
        int32_t r;
    } cases[] = {
        {2.5f, 3},         {-2.5f, -2},       {-1.7f, -1},    {0.4f, 0},     {0.5f, 1},
        {0.49999997f, 0},  {1.5f, 2},         {1.49f, 1},     {-0.5f, 0},    {-0.6f, 0},
        {0.0f, 0},         {99.5f, 100},      {16777215.0f, 16777215},       {-3.0f, -3},
        {3.0e9f, INT32_MAX}, {-3.0e9f, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MathRoundFloat(c.x), c.r) << c.x;
}

bool IsOddPrime(int n)
{
    if (n < 3 || n % 2 == 0)
        return false;
    for (int d = 3; d * d <= n; d += 2)
        if (n % d == 0)
            return false;
    return true;
}

TEST(MathLargestPrime, KnownValues)
{
    // The search is capped at 997, so larger inputs give 997, and anything below 3 gives -1,
    // including 2.
    const struct {
        int32_t n;
        int32_t p;
    } cases[] = {{100, 97}, {2, -1}, {5000, 997}, {3, 3}, {4, 3}, {101, 101}, {996, 991},
                 {997, 997}, {998, 997}, {0, -1}, {-40, -1}, {INT32_MAX, 997}, {INT32_MIN, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(MathLargestPrime(c.n), c.p) << c.n;
}

TEST(MathLargestPrime, AgreesWithTrialDivision)
{
    int32_t best = -1;
    for (int n = 0; n <= 1100; n++) {
        if (n <= 997 && IsOddPrime(n))
            best = n;
        ASSERT_EQ(MathLargestPrime(n), best) << n;
    }
}

}  // namespace
