/*
 * Times random draws, a CRC-16 pass and Poisson draws, one call per iteration, with DoNotOptimize
 * keeping each otherwise unused result from being optimised away.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lib/archive/crc16.h"
#include "source/util/dist.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"

static void BM_RandomInt(benchmark::State &state)
{
    // The generator's state is global, so it is reset and seeded before timing, whatever ran
    // earlier.
    RandomReset();
    RandomSeedGame(1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(RANDOM_INT());
}
BENCHMARK(BM_RandomInt);

static void BM_RandomReal(benchmark::State &state)
{
    RandomReset();
    RandomSeedGame(1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(RANDOM_REAL());
}
BENCHMARK(BM_RandomReal);

static void BM_Crc16Block4K(benchmark::State &state)
{
    std::vector<uint8_t> block(4096);
    uint32_t x = 1;
    for (uint8_t &b : block) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of this generator repeat after short
        // periods.
        b = (uint8_t)(x >> 16);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16(block.data(), (int32_t)block.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)block.size());
}
BENCHMARK(BM_Crc16Block4K);

static void BM_DistPoisson(benchmark::State &state)
{
    RandomReset();
    RandomSeedGame(1, 1);
    // Benchmark arguments are integers, so the mean comes in tenths: 35 gives 3.5, 1000 gives 100.
    const float mean = (float)state.range(0) / 10.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(DistPoisson(mean));
}
// A small mean (product of reals) and two means of the rejection method.
BENCHMARK(BM_DistPoisson)->Arg(35)->Arg(120)->Arg(1000);
