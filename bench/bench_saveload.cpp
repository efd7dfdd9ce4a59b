// The saved game: a large galaxy played by the computer for every empire (as
// autoplay plays it) up to turn 200, then that game saved to a file again and
// again, and loaded from it again and again (the check of the whole file, the
// end of the running game and the whole load with its rebuilt state). The
// save includes syncing the file to its disk, so its time depends on the
// folder's file system: the benchmark works in the system's temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "bench/benchgame.h"
#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/archive/loadsave.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/util/random.h"

namespace {

#define BENCH_SAVE_TURN 200
#define BENCH_SAVE_FILE "bench.sav"

// The game of the process at turn 200 (or where it was decided), saved once
// to the benchmark's file. 0 when it could not be made.
int32_t MakeGame(void)
{
    static int32_t made = -1;
    if (made >= 0)
        return made;
    made = 0;
    if (!BenchStartGameServices("bench_saveload"))
        return 0;
    GameClearInfo();
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.galaxyShape = GALAXY_SHAPE_SPIRAL;
    GCurrentGame.galaxySize = GALAXY_SIZE_LARGE;
    GCurrentGame.minorRaces = 2;
    GCurrentGame.difficulty = 3;
    GCurrentGame.tacticalMode = 2;
    GCurrentGame.victory = GAME_VICTORY_KILLALL;
    GameSetAllComputer(1);
    RandomSetStartingSeed(1);
    RandomUseStartingSeed();
    if (!GameNew())
        return 0;
    GCurrentGame.gameInProgress = 1;
    for (int32_t n = 0; n < BENCH_SAVE_TURN && GCurrentGame.turnState == 0; n++)
        TurnProcess();
    made = LoadSaveWriteGameToFile(BENCH_SAVE_FILE, 0);
    return made;
}

void BM_SaveGame(benchmark::State &state)
{
    if (!MakeGame()) {
        state.SkipWithError("the game could not be made");
        return;
    }
    for (auto _ : state) {
        if (!LoadSaveWriteGameToFile(BENCH_SAVE_FILE, 0)) {
            state.SkipWithError("the game could not be saved");
            return;
        }
    }
    std::error_code error;
    state.counters["bytes"] = (double)std::filesystem::file_size(BENCH_SAVE_FILE, error);
    state.counters["turn"] = (double)GCurrentGame.turn;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State &state)
{
    if (!MakeGame()) {
        state.SkipWithError("the game could not be made");
        return;
    }
    for (auto _ : state) {
        if (!LoadSaveReadGameFromFile(BENCH_SAVE_FILE)) {
            state.SkipWithError("the game could not be loaded");
            return;
        }
    }
    state.counters["turn"] = (double)GCurrentGame.turn;
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
