// Galaxy generation: a whole new galaxy of each size (and each shape) from
// the databases of the build's resource archive.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/util/dist.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"

namespace {

// Opens the archive and loads what generation reads, once per process.
bool LoadDatabases()
{
    // -1 means not tried yet, 0 failed and 1 ready.
    static int loaded = -1;
    if (loaded >= 0)
        return loaded == 1;
    // Marked as failed before the work starts, so the early return below is remembered and later
    // benchmarks skip at once without initialising memory again.
    loaded = 0;
    MemoryInit();
    if (UnzipOpenArchiveChecked(HV_BENCH_INSTALL_DIR "/HVVKR.RES") != 0)
        return false;
    // The loads come after the archive is open, as they take their members from it by name.
    LexiconLoad();
    PlanetLoadCatalogue("planet.pst");
    HabitLoad("habit.bin");
    PlanetBonusLoad("planboni.bin");
    PlanetSpaceLoad("planspac.bin");
    PopGrowthLoad("ppgrowth.bin");
    RaceDescriptionLoad("racedesc.rst");
    MathInitLogFactorials();
    memset(&GCurrentGame, 0, sizeof(GCurrentGame));
    loaded = 1;
    return true;
}

// One galaxy per iteration, each from its own seed.
void MakeGalaxies(benchmark::State &state, int32_t shape, int32_t size)
{
    // Loading happens before the state loop, so it is not part of any galaxy's time.
    if (!LoadDatabases()) {
        state.SkipWithError("no resource archive in the build's install folder");
        return;
    }
    // Restarts at 1 for each run, so equal iteration counts go through the same seeds.
    int32_t seed = 1;
    int64_t systems = 0;
    for (auto _ : state) {
        // Frees the galaxy of the previous iteration; the last one is freed after the loop. This
        // and the reseeding are inside the measured time.
        GalaxyFree();
        RandomReset();
        RandomSeedGame(seed++, 1);
        GCurrentGame.galaxyShape = shape;
        GCurrentGame.galaxySize = size;
        if (!GalMakeGalaxy(seed, shape, size, 2)) {
            state.SkipWithError("the galaxy was refused");
            return;
        }
        systems += GGalaxy.systemCount;
    }
    GalaxyFree();
    RaceFree();
    // kAvgIterations divides the sum by the iterations: 300 systems over 3 galaxies are reported
    // as 100.
    state.counters["systems"] = benchmark::Counter((double)systems, benchmark::Counter::kAvgIterations);
}

void BM_GalMakeGalaxyBySize(benchmark::State &state)
{
    MakeGalaxies(state, GALAXY_SHAPE_SPIRAL, (int32_t)state.range(0));
}
// DenseRange steps by 1 and includes both ends, so the size constants have to be consecutive.
BENCHMARK(BM_GalMakeGalaxyBySize)->ArgName("size")->DenseRange(GALAXY_SIZE_SMALL, GALAXY_SIZE_LARGE)
    ->Unit(benchmark::kMillisecond);

void BM_GalMakeGalaxyByShape(benchmark::State &state)
{
    MakeGalaxies(state, (int32_t)state.range(0), GALAXY_SIZE_LARGE);
}
BENCHMARK(BM_GalMakeGalaxyByShape)->ArgName("shape")->DenseRange(GALAXY_SHAPE_IRREGULAR, GALAXY_SHAPE_SPIRAL)
    ->Unit(benchmark::kMillisecond);

}  // namespace
