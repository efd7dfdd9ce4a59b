// The saved game's slots and block order.
#include "source/archive/loadsave.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/arc.h"
#include "platform/os/ospath.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/map/border.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/milturn.h"
#include "source/game/ship.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turn.h"
#include "source/game/turn/turntimer.h"
#include "source/game/view.h"
#include "source/system/tmr.h"
#include "source/util/random.h"

#define LOADSAVE_GAMEINFO_BLOCK "gameInfo"
#define LOADSAVE_VERSION_BLOCK "version"
#define LOADSAVE_MUSIC_CUE_DELAY 250  // time units

void LoadSaveGetSlotFileName(int32_t slot, char *buffer)
{
    std::memset(buffer, 0, LOADSAVE_FILE_NAME_SIZE);
    if (slot == LOADSAVE_AUTOSAVE_SLOT)
        std::snprintf(buffer, LOADSAVE_FILE_NAME_SIZE, "%s", LOADSAVE_AUTOSAVE_FILE);
    else if (slot >= 0 && slot < LOADSAVE_SLOT_COUNT)
        std::snprintf(buffer, LOADSAVE_FILE_NAME_SIZE, "game%d.sav", (int)slot);
}

static int32_t _LoadSaveFileExists(const char *fileName)
{
    return fileName[0] != 0 && ArcFileExists(fileName) && !ArcFileIsEmpty(fileName);
}

int32_t LoadSaveSlotExists(int32_t slot)
{
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    return _LoadSaveFileExists(fileName);
}

int32_t LoadSaveAutoSaveExists(void) { return LoadSaveSlotExists(LOADSAVE_AUTOSAVE_SLOT); }

void LoadSaveCreateEmptyFile(int32_t slot)
{
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    if (fileName[0] == 0)
        return;
    FILE *file = OsFileOpen(fileName, "wb");
    if (file != NULL)
        std::fclose(file);
}

void LoadSaveGetSlotTitles(char table[LOADSAVE_SLOT_COUNT][LOADSAVE_FILE_NAME_SIZE])
{
    for (int32_t slot = 0; slot < LOADSAVE_SLOT_COUNT; slot++) {
        LoadSaveGetSlotFileName(slot, table[slot]);
        if (!_LoadSaveFileExists(table[slot]))
            std::memset(table[slot], 0, LOADSAVE_FILE_NAME_SIZE);
    }
}

int32_t LoadSaveWriteVersion(void)
{
    const uint8_t version = LOADSAVE_VERSION;
    return ArcWriteBlock(&version, LOADSAVE_VERSION_BLOCK, 1) >= 0;
}

int32_t LoadSaveCheckVersion(void)
{
    uint8_t version = 0;
    if (ArcGetBlockSize(LOADSAVE_VERSION_BLOCK) != 1 || ArcReadBlock(&version, LOADSAVE_VERSION_BLOCK) < 0 ||
        version != LOADSAVE_VERSION) {
        std::fputs("Saved game format is old\n", stderr);
        return 0;
    }
    return 1;
}

int32_t LoadSaveReadGameInfoFromFile(const char *fileName, GameInfo_t *record)
{
    if (ArcOpen(fileName, "rb") < 0)
        return 0;
    int32_t ok = ArcGetBlockSize(LOADSAVE_GAMEINFO_BLOCK) == (int32_t)sizeof(GameInfo_t) &&
                 ArcReadBlock(record, LOADSAVE_GAMEINFO_BLOCK) >= 0;
    ArcClose(fileName);
    return ok;
}

int32_t LoadSaveReadSlotGameInfo(int32_t slot, GameInfo_t *record)
{
    if (!LoadSaveSlotExists(slot))
        return 0;
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    return LoadSaveReadGameInfoFromFile(fileName, record);
}

int32_t LoadSaveWriteGameInfo(int32_t slot, const GameInfo_t *record)
{
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    if (fileName[0] == 0)
        return 0;
    LoadSaveCreateEmptyFile(slot);
    if (ArcOpen(fileName, "wb") < 0)
        return 0;
    int32_t ok = ArcWriteBlock(record, LOADSAVE_GAMEINFO_BLOCK, (int32_t)sizeof(GameInfo_t)) >= 0;
    return ArcClose(fileName) >= 0 && ok;
}

int32_t LoadSaveWriteGame(int32_t slot)
{
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    if (fileName[0] == 0)
        return 0;
    if (slot == LOADSAVE_AUTOSAVE_SLOT) {
        OsRemoveFile(LOADSAVE_LAST_AUTOSAVE_FILE);
        OsRenameFile(LOADSAVE_AUTOSAVE_FILE, LOADSAVE_LAST_AUTOSAVE_FILE);
    }
    LoadSaveCreateEmptyFile(slot);
    std::memcpy(GCurrentGame.saveFileName, fileName, sizeof(GCurrentGame.saveFileName));
    if (ArcOpen(fileName, "wb") < 0)
        return 0;
    // The blocks in their fixed order; the modules not built yet have none.
    int32_t ok = LoadSaveWriteVersion();
    ok = ok && GameWriteInfo() >= 0;
    ok = ok && OrdersSave();
    ok = ok && ResultsSave();
    ok = ok && GameAISave();
    return ArcClose(fileName) >= 0 && ok;
}

// The music of the player's empire for strategic play, faded in, a moment
// after a load.
static void _LoadSaveMusicCue(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    ViewMusicSetMood(ViewMusicGetMood(GCurrentGame.playerEmpire, 1));
    ViewSoundThreadStartFade(2, 100, 3000);
}

// A file refused after its game record was read: what was read is dropped
// again, so no half-loaded game stays behind.
static int32_t _LoadSaveRefuse(const char *fileName)
{
    ArcClose(fileName);
    ResultsClear();
    OrdersClear();
    TurnTimerDestroyQueue();
    GameClearInfo();
    return 0;
}

int32_t LoadSaveReadGame(int32_t slot)
{
    if (!LoadSaveSlotExists(slot))
        return 0;
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    if (GCurrentGame.gameInProgress == 1)
        GameEnd();
    if (ArcOpen(fileName, "rb") < 0)
        return 0;
    if (!LoadSaveCheckVersion()) {
        ArcClose(fileName);
        return 0;
    }
    if (!GameReadInfo())
        return _LoadSaveRefuse(fileName);

    const int32_t player = GCurrentGame.playerEmpire;
    ViewGCursorLoadEmpireCursors(player);
    ViewGCursorSet(GC_EMPIRE_WAIT);
    RandomSetStartingSeed(GCurrentGame.seed);

    ViewSoundThreadStartFade(1, 100, 2500);
    TmrAddTimer(LOADSAVE_MUSIC_CUE_DELAY, 0, _LoadSaveMusicCue, NULL);

    // The remaining blocks in their order; a damaged one refuses the file.
    int32_t ok = OrdersLoad();
    ok = ok && ResultsLoad() == RESULTS_LOAD_OK;
    if (!ok)
        return _LoadSaveRefuse(fileName);
    // The previous-turn log starts empty; the player's log of the turn fills
    // it again below.
    ResultLogFree(ResultLogGetPlayerLog());
    ResultLogSetPlayerLog(ResultLogCreate());
    IncidentInit();
    GameAILoad();

    // The derived state.
    TurnGeneratePlayerLog();
    ShipSectorTaskForceListsRestore();
    PathFindInit();
    PathListInit();
    PathFindGridMapTurnUpdate();

    ArcClose(fileName);
    GCurrentGame.gameInProgress = 1;

    static const int32_t fontSizes[2] = {15, 20};
    for (int32_t i = 0; i < 2; i++) {
        char fontName[EMPIRE_FONT_FILE_NAME_SIZE];
        EmpireGetFontFileName(player, fontName, fontSizes[i]);
        ViewDduiFontMgrSetColor(fontName, (int32_t)EmpireGetPaletteColor0(player));
    }

    borderCreateGridMaps();
    if (GCurrentGame.multiPlayer)
        BattleResetMultiplayerState();
    if (GCurrentGame.debugFlags & GAME_DEBUG_REVEAL_ALL)
        EmpireDebugAllocRevealBuffers();

    EconomyUpdateProjection(player);
    EmpireTabulateResources(player, 0);
    borderCalculate();
    MilitaryRecomputeMovePaths();
    return 1;
}
