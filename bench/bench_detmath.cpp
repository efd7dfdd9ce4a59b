// detmath's functions against the C library's, over the same 1024 arguments
// of each function's range.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "lib/detmath/detmath.h"

namespace {

// Runs each Det function and its C library counterpart over identical arguments, so the two
// timings can be compared directly. BENCH_PAIR generates and registers both benchmarks of a pair,
// and each passes its expression as a lambda to RunOne, which gets the inputs from Arguments.
const double kPi = 3.14159265358979323846;

std::vector<double> Arguments(double lo, double hi)
{
    std::vector<double> args(1024);
    // Takes the midpoint of each of 1024 equal steps, so the ends are never hit: for 0 to 1 the
    // first argument is 0.5 / 1024.
    for (size_t i = 0; i < args.size(); i++)
        args[i] = lo + (hi - lo) * ((double)i + 0.5) / (double)args.size();
    return args;
}

template <typename F>
void RunOne(benchmark::State &state, double lo, double hi, F f)
{
    std::vector<double> args = Arguments(lo, hi);
    for (auto _ : state)
        for (double x : args)
            benchmark::DoNotOptimize(f(x));
    state.SetItemsProcessed(state.iterations() * (int64_t)args.size());
}

// The expressions must name their argument x, the lambda's parameter. The closing semicolon comes
// from the place of use.
#define BENCH_PAIR(name, lo, hi, ours, theirs)                                                     \
    void BM_Det##name(benchmark::State &state) { RunOne(state, lo, hi, [](double x) { return ours; }); } \
    BENCHMARK(BM_Det##name);                                                                       \
    void BM_Libc##name(benchmark::State &state) { RunOne(state, lo, hi, [](double x) { return theirs; }); } \
    BENCHMARK(BM_Libc##name)

BENCH_PAIR(Sin, -4.0 * kPi, 4.0 * kPi, DetSin(x), std::sin(x));
BENCH_PAIR(Cos, -4.0 * kPi, 4.0 * kPi, DetCos(x), std::cos(x));
BENCH_PAIR(Tan, -1.5, 1.5, DetTan(x), std::tan(x));
BENCH_PAIR(Atan, 0.0, 50.0, DetAtan(x), std::atan(x));
// The second argument runs from about 6.5 down to -3.5, so both arguments change sign.
BENCH_PAIR(Atan2, -5.0, 5.0, DetAtan2(x, 1.5 - x), std::atan2(x, 1.5 - x));
BENCH_PAIR(Asin, 0.0, 1.0, DetAsin(x), std::asin(x));
BENCH_PAIR(Acos, -1.0, 1.0, DetAcos(x), std::acos(x));
BENCH_PAIR(Exp, -30.0, 30.0, DetExp(x), std::exp(x));
BENCH_PAIR(Log, 0.001, 1000.0, DetLog(x), std::log(x));
BENCH_PAIR(CubeRoot, 1.0, 1000.0, DetPow(x, 1.0 / 3.0), std::pow(x, 1.0 / 3.0));

} // namespace
