// One hash of detmath's outputs over a fixed table of arguments, pinned: any
// compiler, optimisation level or machine that computes a different bit of
// any result fails here. CI builds this suite alone under several compilers
// and levels (.ci/detmath-builds) and compares the printed hashes as well.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "lib/detmath/detmath.h"

namespace {

struct Hash {
    uint64_t value = 0xCBF29CE484222325ull; // FNV-1a, over the bytes of each result
    void Add(double x)
    {
        uint64_t bits = std::bit_cast<uint64_t>(x);
        for (int i = 0; i < 8; i++) {
            value ^= (bits >> (8 * i)) & 0xFF;
            value *= 0x100000001B3ull;
        }
    }
};

// The arguments are built from integers by one division each, so the table is
// the same everywhere.
double Arg(int32_t i, int32_t n, double lo, double hi)
{
    return lo + (hi - lo) * ((double)i / (double)n);
}

uint64_t DetMathHash()
{
    const double pi = 3.14159265358979323846;
    const int32_t n = 4096;
    Hash h;
    for (int32_t i = 0; i <= n; i++) {
        double a = Arg(i, n, -4.0 * pi, 4.0 * pi);
        h.Add(DetSin(a));
        h.Add(DetCos(a));
        h.Add(DetTan(Arg(i, n, -1.5, 1.5)));
        h.Add(DetAtan(Arg(i, n, 0.0, 64.0)));
        h.Add(DetAtan2(Arg(i, n, -3.0, 5.0), Arg(n - i, n, -7.0, 2.0)));
        h.Add(DetAsin(Arg(i, n, 0.0, 1.0)));
        h.Add(DetAcos(Arg(i, n, -1.0, 1.0)));
        h.Add(DetExp(Arg(i, n, -30.0, 30.0)));
        h.Add(DetLog(Arg(i + 1, n, 0.0, 1000.0)));
        h.Add(DetPow(Arg(i + 1, n, 0.0, 1000.0), 1.0 / 3.0));
        h.Add(DetPow(Arg(i + 1, n, 0.0, 8.0), Arg(i, n, -5.0, 5.0)));
    }
    for (int32_t k = 0; k <= 720; k++) {
        h.Add(DetSin(k * pi / 360.0));
        h.Add(DetCos(k * pi / 360.0));
    }
    return h.value;
}

TEST(DetMathHash, OutputsOverTheFixedTableArePinned)
{
    uint64_t hash = DetMathHash();
    std::printf("detmath hash %016" PRIx64 "\n", hash);
    EXPECT_EQ(hash, 0x9D8275458F46F4C2ull);
}

// Whatever rounding mode a caller left behind (here upward), setting the standard state gives back the same
// bits.
TEST(DetMathHash, TheStandardStateUndoesAnyRoundingModeLeftBehind)
{
    const uint64_t pinned = DetMathHash();
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    EXPECT_FALSE(DetFloatStateIsStandard());
    uint64_t skewed = DetMathHash();
    DetSetFloatState();
    EXPECT_TRUE(DetFloatStateIsStandard());
    EXPECT_EQ(DetMathHash(), pinned);
    // The upward mode really changed results: the check above can fail.
    EXPECT_NE(skewed, pinned);
    std::fesetround(FE_TONEAREST); // the x87 unit's mode, which the SSE state leaves alone
}

} // namespace
