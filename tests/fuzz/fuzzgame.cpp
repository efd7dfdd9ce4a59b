/*
 * Builds a small repeatable game in the process's globals and moves groups of its saved blocks
 * between those globals and archive files. The order targets' setup builds on the plain game
 * start, writes the orders to a file and reads them back through the same save and read routines
 * that other callers use. The archive calls take no handle, so the open archive is shared state:
 * each routine that opens it closes it again before returning. Restoring the orders needs the file
 * that the setup wrote.
 */
#include "tests/fuzz/fuzzgame.h"

#include <cstdio>
#include <cstdlib>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "platform/os/ospath.h"
#include "source/ai/ai.h"
#include "source/archive/loadsave.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/economy.h"
#include "source/game/military/milorder.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/orderslots.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/util/random.h"
#include "tests/fuzz/fuzzsupport.h"

// The small game every target starts from.
#define FUZZ_GAME_SEED 7
#define FUZZ_GAME_TURNS 3
#define FUZZ_RESULTS_BLOCK "result.lst"
// The orders the order targets restore after each input.
#define FUZZ_PRISTINE_ORDERS "pristine.sav"

void FuzzStartGame(void)
{
    MemoryInit();
    PrefSetDefaults();
    // These follow PrefSetDefaults, which would otherwise put its own values back over them.
    GPreferences.autoSave = 0;
    GPreferences.turnStatus = 0;
    AIInstallHooks();
    TurnModuleInit();
    EconomyRegisterOrderTypes();
    MilitaryRegisterOrderTypes();
    const char *archive = HV_TEST_INSTALL_DIR "/HVVKR.RES";
    if (UnzipOpenArchiveChecked(archive) != 0) {
        std::fprintf(stderr, "no resource archive %s (build hv_resources)\n", archive);
        std::exit(1);
    }
    GameLoadDatabases();

    // The clear comes before the settings below, so that they stand when GameNew reads them.
    GameClearInfo();
    GCurrentGame.multiPlayer = 0;
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.galaxyShape = 0;
    GCurrentGame.galaxySize = 0;
    GCurrentGame.minorRaces = 2;
    GCurrentGame.difficulty = 3;
    GCurrentGame.randomEvents = 1;
    for (int32_t empire = 0; empire < PREF_CIV_LEVELS; empire++)
        GCurrentGame.civLevel[empire] = 1;
    GCurrentGame.tacticalMode = 2;
    GCurrentGame.victory = GAME_VICTORY_KILLALL;
    GameSetAllComputer(1);
    // The seed is fixed and put to use directly before GameNew, so that each run draws the same
    // random numbers and an input can be replayed against the same game.
    RandomSetStartingSeed(FUZZ_GAME_SEED);
    RandomUseStartingSeed();
    if (!GameNew()) {
        std::fprintf(stderr, "no game could be started\n");
        std::exit(1);
    }
    GCurrentGame.gameInProgress = 1;
    for (int32_t turn = 0; turn < FUZZ_GAME_TURNS; turn++)
        TurnProcess();
}

// No known fault of the order targets: every assertion is a finding.
static const FuzzTolerated_t _fuzzOrdersKnownFaults[] = {
    {"", FUZZ_TEXT_EXACT, ""},
};

void FuzzStartOrdersGame(void)
{
    // The game's start installs its own handler: this one goes after it.
    FuzzStartGame();
    FuzzInstallAssertHandler(_fuzzOrdersKnownFaults,
                             (int)(sizeof(_fuzzOrdersKnownFaults) / sizeof(_fuzzOrdersKnownFaults[0])));
    GCurrentGame.multiPlayer = 1;
    // One bit for each empire: with five empires, 1 << 5 is 32, and less 1 gives 31, the five low
    // bits set. It is set only now because the turns above were played with computer players.
    GCurrentGame.humanMask = (1u << MAX_EMPIRES) - 1;
    GCurrentGame.playerEmpire = 0;
    FuzzCheck(FuzzSaveGroup(FUZZ_PRISTINE_ORDERS, FUZZ_GROUP_ORDERS) == 1, "the game's orders are written");
    FuzzRestoreOrders();
}

void FuzzRestoreOrders(void)
{
    OrdersReceiveSlotsClear();
    OrdersSetSent(0);
    // Compared with 1 and not tested for truth, since a file that does not open gives -1, which
    // would pass as true.
    FuzzCheck(FuzzReadGroup(FUZZ_PRISTINE_ORDERS, FUZZ_GROUP_ORDERS) == 1, "the game's own orders read back");
}

// The position in the list decides which chunk fills which block, so a changed order gives
// existing inputs another meaning. An unknown group gives an empty list.
std::vector<std::string> FuzzGroupBlocks(int32_t group)
{
    char name[32];
    std::vector<std::string> names;
    switch (group) {
    case FUZZ_GROUP_GAME_INFO:
        names = {"version", "gameInfo"};
        break;
    case FUZZ_GROUP_ORDERS:
        names = {"ordInfo"};
        break;
    case FUZZ_GROUP_RESULTS:
        names = {FUZZ_RESULTS_BLOCK};
        break;
    case FUZZ_GROUP_EMPIRES:
        names.push_back("empsInfo");
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            std::snprintf(name, sizeof(name), "provInfo%d", (int)e);
            names.push_back(name);
        }
        // Each count block comes directly before its data block. With five empires, index 0 is
        // "empsInfo", 1 to 5 are the "provInfo" blocks, 6 is "trdeInfo0.cnt", 7 is "trdeInfo0" and
        // 8 is "trdeInfo1.cnt".
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            std::snprintf(name, sizeof(name), "trdeInfo%d.cnt", (int)e);
            names.push_back(name);
            std::snprintf(name, sizeof(name), "trdeInfo%d", (int)e);
            names.push_back(name);
        }
        break;
    case FUZZ_GROUP_ALIENS:
        names.push_back(ALIEN_INFO_BLOCK);
        for (int32_t race = 0; race < ALIEN_RECORD_COUNT; race++) {
            std::snprintf(name, sizeof(name), "%s%d", ALIEN_TF_BLOCK, (int)race);
            names.push_back(name);
        }
        break;
    case FUZZ_GROUP_TREATIES:
        names = {TREATY_BLOCK};
        break;
    default:
        break;
    }
    return names;
}

int32_t FuzzWriteGroup(const char *fileName, int32_t group, const std::vector<std::vector<uint8_t>> &chunks)
{
    // Removed first, so that a failed open cannot leave an earlier input's file to be read as this
    // one.
    OsRemoveFile(fileName);
    if (ArcOpen(fileName, "wb") != 1)
        return 0;
    int32_t ok = 1;
    if (group == FUZZ_GROUP_RESULTS) {
        // Every chunk goes under the same block name, so their number has no limit here. After a
        // failed write, ok stays 0 and the remaining parts are skipped.
        for (const std::vector<uint8_t> &part : chunks)
            ok = ok && ArcWriteBlockPart(part.data(), FUZZ_RESULTS_BLOCK, (int32_t)part.size()) >= 0;
    } else {
        std::vector<std::string> names = FuzzGroupBlocks(group);
        // Stops at the shorter list: three chunks for the orders group write only chunk 0, as
        // "ordInfo".
        for (size_t i = 0; i < chunks.size() && i < names.size(); i++)
            ok = ok && ArcWriteBlock(chunks[i].data(), names[i].c_str(), (int32_t)chunks[i].size()) >= 0;
    }
    // ArcClose stands first in the condition so that the archive is closed even when a write
    // failed.
    return ArcClose(fileName) == 1 && ok;
}

// An unknown group still creates and closes an archive, but returns 0. A result of 0 therefore
// does not mean that no file exists.
int32_t FuzzSaveGroup(const char *fileName, int32_t group)
{
    OsRemoveFile(fileName);
    if (ArcOpen(fileName, "wb") != 1)
        return 0;
    int32_t ok = 0;
    switch (group) {
    case FUZZ_GROUP_GAME_INFO:
        // GameWriteInfo reports success by a value of 0 or more, so it is compared, not tested for
        // truth; it is not called when the version block fails.
        ok = LoadSaveWriteVersion() && GameWriteInfo() >= 0;
        break;
    case FUZZ_GROUP_ORDERS:
        ok = OrdersSave();
        break;
    case FUZZ_GROUP_RESULTS:
        ok = ResultsSave();
        break;
    case FUZZ_GROUP_EMPIRES:
        ok = EmpLoadSaveWrite();
        break;
    case FUZZ_GROUP_ALIENS:
        ok = AlienLoadSaveWrite();
        break;
    case FUZZ_GROUP_TREATIES:
        ok = DiploSave();
        break;
    default:
        break;
    }
    return ArcClose(fileName) == 1 && ok;
}

int32_t FuzzReadGroup(const char *fileName, int32_t group)
{
    if (ArcOpen(fileName, "rb") != 1)
        return -1;
    int32_t ok = 0;
    switch (group) {
    case FUZZ_GROUP_GAME_INFO:
        ok = LoadSaveCheckVersion() && GameReadInfo();
        break;
    case FUZZ_GROUP_ORDERS:
        // Cleared before loading, so that orders already held cannot pass for ones read from the
        // file. The results below are treated alike.
        OrdersClear();
        ok = OrdersLoad();
        break;
    case FUZZ_GROUP_RESULTS:
        ResultsClear();
        ok = ResultsLoad() == RESULTS_LOAD_OK;
        break;
    case FUZZ_GROUP_EMPIRES:
        ok = EmpLoadSaveRead();
        break;
    case FUZZ_GROUP_ALIENS:
        ok = AlienLoadSaveRead();
        break;
    case FUZZ_GROUP_TREATIES:
        ok = DiploLoad();
        break;
    default:
        break;
    }
    // Reached after a refusal too, so that the next ArcOpen does not find this archive still open.
    ArcClose(fileName);
    return ok;
}
