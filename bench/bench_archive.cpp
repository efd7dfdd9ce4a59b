// The block archive and its coder (a saved game written and read back), and
// the resource archive reader: members of each method and size loaded whole,
// the whole built archive loaded member by member, and the CRC-32 alone on
// the same bytes for comparison.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/lzss.h"
#include "lib/archive/unzip.h"
#include "tools/resbuild/zipwrite.h"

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

// Content like the archive's tables and texts: words and small numbers.
std::vector<uint8_t> TableLikeBytes(size_t size)
{
    std::mt19937 rng(2);
    std::vector<uint8_t> out;
    static const char *const words[] = {"planet ", "farm ", "factory ", "energy ", "research ", "\n"};
    while (out.size() < size) {
        for (const char *c = words[rng() % 6]; *c && out.size() < size; c++)
            out.push_back((uint8_t)*c);
        for (int i = 0; i < 6 && out.size() < size; i++)
            out.push_back((uint8_t)(rng() % 16));
    }
    return out;
}

#define BENCH_ZIP_PATH "bench.res"

// Writes an archive of one stored ("s.bin") and one deflated ("d.bin")
// member of size bytes each and opens it; false when that fails.
bool OpenMemberArchive(size_t size)
{
    UnzipCloseArchive();
    std::vector<uint8_t> data = TableLikeBytes(size);
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen(BENCH_ZIP_PATH, &error);
    if (zip == nullptr)
        return false;
    int ok = ZipWriterAdd(zip, "s.bin", data.data(), data.size(), 0, &error);
    ok = ZipWriterAdd(zip, "d.bin", data.data(), data.size(), 1, &error) && ok;
    ok = ZipWriterClose(zip, &error) && ok;
    return ok && UnzipOpenArchiveChecked(BENCH_ZIP_PATH) == 0;
}

void LoadMember(benchmark::State &state, const char *name)
{
    if (!OpenMemberArchive((size_t)state.range(0))) {
        state.SkipWithError("cannot write or open the archive");
        return;
    }
    for (auto _ : state) {
        void *buffer = nullptr;
        int32_t size = 0;
        if (UnzipLoadFile(name, &buffer, &size) != UNZIP_OK) {
            state.SkipWithError("the member does not load");
            break;
        }
        benchmark::DoNotOptimize(buffer);
        UnzipFreeFile(buffer);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
    UnzipCloseArchive();
    std::remove(BENCH_ZIP_PATH);
}

// One member loaded whole, from a file the page cache holds: 16 KB fits one
// pool buffer, 300 KB takes four, 2 MB comes from the heap.
void BM_UnzipLoadStored(benchmark::State &state)
{
    LoadMember(state, "s.bin");
}
BENCHMARK(BM_UnzipLoadStored)->Arg(16 * 1024)->Arg(300 * 1024)->Arg(2 * 1024 * 1024);

void BM_UnzipLoadDeflated(benchmark::State &state)
{
    LoadMember(state, "d.bin");
}
BENCHMARK(BM_UnzipLoadDeflated)->Arg(16 * 1024)->Arg(300 * 1024)->Arg(2 * 1024 * 1024);

// The check alone on the same bytes: what it adds to a load at most.
void BM_UnzipCrc32(benchmark::State &state)
{
    std::vector<uint8_t> data = TableLikeBytes((size_t)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(crc32(0L, Z_NULL, 0), data.data(), (uInt)data.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
BENCHMARK(BM_UnzipCrc32)->Arg(16 * 1024)->Arg(300 * 1024)->Arg(2 * 1024 * 1024);

// Every member of the build's resource archive loaded once, as a start-up
// and the screens between them load them.
void BM_UnzipLoadResourceArchive(benchmark::State &state)
{
    UnzipCloseArchive();
    if (UnzipOpenArchiveChecked(HV_BENCH_INSTALL_DIR "/HVVKR.RES") != 0) {
        state.SkipWithError("no resource archive in the build's install folder");
        return;
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < UnzipGetMemberCount(); i++) {
            void *buffer = nullptr;
            int32_t size = 0;
            if (UnzipLoadFile(UnzipGetMemberName(i), &buffer, &size) != UNZIP_OK) {
                state.SkipWithError(UnzipGetMemberName(i));
                UnzipCloseArchive();
                return;
            }
            bytes += size;
            UnzipFreeFile(buffer);
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["members"] = UnzipGetMemberCount();
    UnzipCloseArchive();
}
BENCHMARK(BM_UnzipLoadResourceArchive)->Unit(benchmark::kMillisecond);

}  // namespace
