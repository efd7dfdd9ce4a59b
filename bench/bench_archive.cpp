#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/lzss.h"

namespace {

// Saved-game-like content: records of small numbers with some text.
std::vector<uint8_t> SaveLikeBytes(size_t size)
{
    std::mt19937 rng(1);
    std::vector<uint8_t> out;
    static const char *const words[] = {"colony", "fleet", "star", "empire", "trade"};
    while (out.size() < size) {
        for (int i = 0; i < 16 && out.size() < size; i++)
            out.push_back(rng() % 4 == 0 ? (uint8_t)(rng() % 8) : 0);
        for (const char *c = words[rng() % 5]; *c && out.size() < size; c++)
            out.push_back((uint8_t)*c);
    }
    return out;
}

void BM_LzssEncode(benchmark::State &state)
{
    std::vector<uint8_t> in = SaveLikeBytes((size_t)state.range(0));
    std::vector<uint8_t> out(in.size() * 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(LzssEncode(in.data(), out.data(), (int32_t)in.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size());
}
BENCHMARK(BM_LzssEncode)->Arg(4096)->Arg(256 * 1024);

void BM_LzssDecode(benchmark::State &state)
{
    std::vector<uint8_t> in = SaveLikeBytes((size_t)state.range(0));
    std::vector<uint8_t> packed(in.size() * 2), out(in.size());
    int32_t n = LzssEncode(in.data(), packed.data(), (int32_t)in.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(LzssDecode(packed.data(), n, out.data(), (int32_t)out.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)in.size());
}
BENCHMARK(BM_LzssDecode)->Arg(4096)->Arg(256 * 1024);

// A saved game: 200 blocks of 1 to 20 KB written, then read back.
void BM_ArchiveWriteAndRead(benchmark::State &state)
{
    std::vector<uint8_t> data = SaveLikeBytes(20 * 1024);
    std::vector<uint8_t> out(data.size());
    int64_t bytes = 0;
    for (auto _ : state) {
        ArcOpen("bench.sav", "wb");
        for (int i = 0; i < 200; i++) {
            std::string name = "block" + std::to_string(i);
            int32_t size = 1024 + (i * 97) % (19 * 1024);
            ArcWriteBlock(data.data(), name.c_str(), size);
            bytes += size;
        }
        ArcClose("bench.sav");
        ArcOpen("bench.sav", "rb");
        for (int i = 0; i < 200; i++) {
            std::string name = "block" + std::to_string(i);
            benchmark::DoNotOptimize(ArcReadBlock(out.data(), name.c_str()));
        }
        ArcClose("bench.sav");
    }
    std::remove("bench.sav");
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ArchiveWriteAndRead)->Unit(benchmark::kMillisecond);

}  // namespace
