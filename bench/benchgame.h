// What the game benchmarks share: the headless services of a game played
// from the build's resource archive, started once per process in a scratch
// folder of the benchmark's own under the temporary folder.
#pragma once

#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/util/random.h"

inline void BenchProvideRandomContext(RandomContext_t *out)
{
    out->gameInProgress = GCurrentGame.gameInProgress;
    out->turn = GCurrentGame.turn;
    out->turnState = GCurrentGame.turnState;
    out->turnStatusLog = GPreferences.turnStatus;
    out->empireLetter = EmpireGetLetter(GCurrentGame.playerEmpire);
}

// Memory, preferences (no autosave, no status log), the AI's hooks, the turn
// module and the economy's orders, the archive and the game databases; 0
// when the folder or the archive cannot be had.
inline int BenchStartGameServices(const char *folder)
{
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(error) / folder;
    std::filesystem::create_directories(dir, error);
    if (chdir(dir.c_str()) != 0)
        return 0;
    MemoryInit();
    PrefSetDefaults();
    GPreferences.autoSave = 0;
    GPreferences.turnStatus = 0;
    RandomSetContextProvider(BenchProvideRandomContext);
    AIInstallHooks();
    TurnModuleInit();
    EconomyRegisterOrderTypes();
    if (UnzipOpenArchiveChecked(HV_BENCH_INSTALL_DIR "/HVVKR.RES") != 0)
        return 0;
    GameLoadDatabases();
    return 1;
}
