// The saved game's slots and block order.
#include "source/archive/loadsave.h"
#include "source/archive/loadsavetest.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/ospath.h"
#include "source/archive/galsave.h"
#include "source/archive/loadcheck.h"
#include "source/archive/seedtail.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/game.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/map/border.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipname.h"
#include "source/game/monster.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/milturn.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turn.h"
#include "source/game/turn/turntimer.h"
#include "source/game/view.h"
#include "source/system/tmr.h"
#include "source/util/random.h"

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
    uint8_t bytes[GAME_INFO_SIZE];
    int32_t ok = ArcGetBlockSize(GAME_INFO_BLOCK_NAME) == GAME_INFO_SIZE &&
                 ArcReadBlock(bytes, GAME_INFO_BLOCK_NAME) >= 0;
    ArcClose(fileName);
    if (ok) {
        *record = GameInfo_t{};
        FieldTableDecode(&GGameInfoTable, bytes, record);
    }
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
    uint8_t image[GAME_INFO_SIZE];
    FieldTableEncode(&GGameInfoTable, record, image);
    if (ArcOpenNew(fileName) < 0)
        return 0;
    if (ArcWriteBlock(image, GAME_INFO_BLOCK_NAME, GAME_INFO_SIZE) < 0) {
        ArcClose(NULL);
        return 0;
    }
    return ArcClose(fileName) >= 0;
}

// Where a save stops early, for the tests of an interrupted save.
static int32_t _loadSaveStopStep = 0;

void LoadSaveStopWriteAt(int32_t step) { _loadSaveStopStep = step; }

// 1 when the save is to stop (as if the program ended) before step.
static int32_t _LoadSaveStopsAt(int32_t step) { return _loadSaveStopStep != 0 && _loadSaveStopStep == step; }

int32_t LoadSaveWriteBlocks(void)
{
    for (const LoadSaveBlock_t &group : GLoadSaveBlocks) {
        if (!group.write())
            return 0;
    }
    return 1;
}

// The name of the file beside path: the folder part of path, then name.
static std::string _LoadSaveBeside(const char *path, const char *name)
{
    const char *slash = std::strrchr(path, '/');
    const char *back = std::strrchr(path, '\\');
    if (back != NULL && (slash == NULL || back > slash))
        slash = back;
    return slash == NULL ? std::string(name) : std::string(path, (size_t)(slash - path + 1)) + name;
}

int32_t LoadSaveWriteGameToFile(const char *path, int32_t autosave)
{
    // 1. The new file is built whole in "archive.tmp"; the files of earlier
    // saves stay as they are.
    if (_LoadSaveStopsAt(LOADSAVE_STEP_OPEN) || ArcOpenNew(path) < 0)
        return 0;
    // 2. Every block.
    if (_LoadSaveStopsAt(LOADSAVE_STEP_BLOCKS) || !LoadSaveWriteBlocks()) {
        ArcClose(NULL);
        return 0;
    }
    // 3. The autosave before it becomes the previous autosave, in one step.
    if (_LoadSaveStopsAt(LOADSAVE_STEP_KEEP_LAST)) {
        ArcClose(NULL);
        return 0;
    }
    if (autosave) {
        const std::string last = _LoadSaveBeside(path, LOADSAVE_LAST_AUTOSAVE_FILE);
        if (_LoadSaveFileExists(path))
            OsRenameFile(path, last.c_str());
    }
    // 4. The finished file, on the disk, takes the target's name in one step.
    if (_LoadSaveStopsAt(LOADSAVE_STEP_REPLACE)) {
        ArcClose(NULL);
        return 0;
    }
    return ArcClose(path) >= 0;
}

int32_t LoadSaveWriteGame(int32_t slot)
{
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    if (fileName[0] == 0)
        return 0;
    std::memcpy(GCurrentGame.saveFileName, fileName, sizeof(GCurrentGame.saveFileName));
    const int32_t ok = LoadSaveWriteGameToFile(fileName, slot == LOADSAVE_AUTOSAVE_SLOT);
    if (!ok)
        std::fprintf(stderr, "The game could not be saved to %s\n", fileName);
    return ok;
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

// A file that failed while it was being taken, after its check passed: what
// was read is dropped again, so no half-loaded game stays behind.
static int32_t _LoadSaveAbandon(const char *path)
{
    std::fprintf(stderr, "Saved game %s could not be loaded\n", path);
    ArcClose(path);
    GameResetState();
    return 0;
}

// Refuses the file before anything has changed.
static int32_t _LoadSaveRefuse(const char *path, const char *reason)
{
    std::fprintf(stderr, "Saved game %s is damaged (%s); it is not loaded\n", path, reason);
    ArcClose(path);
    return 0;
}

// Every group of stored paths counts on above the path ids of a heap's task
// forces.
static void _LoadSaveRaisePathIds(GHeap_t *heap)
{
    for (int32_t i = 0; heap != NULL && i < GHeapGetSize(heap); i++) {
        const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetElement(heap, i);
        PathListRaiseNextId(taskForce->owner, taskForce->path);
    }
}

// The move orders' paths found again after a load. The turn left every
// working task force a copy of its real one, path word and all; a copy that
// shares its real task force's path takes the real one's new path with it,
// so that the computer players' next comparison of the two sees what it saw
// before the save.
static void _LoadSaveRecomputeMovePaths(void)
{
    std::vector<int16_t> sharing;
    for (int32_t i = 0; GWTForce != NULL && i < GHeapGetSize(GWTForce); i++) {
        const TaskForce_t *working = (const TaskForce_t *)GHeapGetElement(GWTForce, i);
        const TaskForce_t *real = ShipTaskForceFind(working->taskForceId, 0);
        if (real != NULL && working->path != 0 && working->path == real->path)
            sharing.push_back(working->taskForceId);
    }
    MilitaryRecomputeMovePaths();
    for (int16_t id : sharing) {
        const TaskForce_t *real = ShipTaskForceFind(id, 0);
        TaskForce_t *working = ShipTaskForceFind(id, 1);
        if (GASSERT(real != NULL && working != NULL))
            working->path = real->path;
    }
}

// The path finding and the stored paths start anew.
static void _LoadSaveRestartPaths(void)
{
    PathFindInit();
    PathListInit();
    // A path id kept by a loaded task force or order must never name a path
    // found after the load: every group counts on above its ids.
    _LoadSaveRaisePathIds(GTForceList);
    _LoadSaveRaisePathIds(GWTForce);
    _LoadSaveRaisePathIds(GTFStasis);
    PathFindGridMapTurnUpdate();
}

// The state that steers the draws after a load, read with the generator and
// given back once the game is whole.
static SeedTail_t _loadSaveTail;

static int32_t _LoadSaveReadSeeds(void) { return SeedInfoRead(&_loadSaveTail); }

static int32_t _LoadSaveWriteRecord(void) { return GameWriteInfo() >= 0; }

// The player's cursors, and the game's seed, as soon as the record is in.
static void _LoadSaveTakeRecord(void)
{
    ViewGCursorLoadEmpireCursors(GCurrentGame.playerEmpire);
    ViewGCursorSet(GC_EMPIRE_WAIT);
    RandomSetStartingSeed(GCurrentGame.seed);
}

// Once the galaxy, the races and the empires are in: the music fades out and
// comes back a moment later (_LoadSaveMusicCue).
static void _LoadSaveFadeMusic(void)
{
    ViewSoundThreadStartFade(1, 100, 2500);
    TmrAddTimer(LOADSAVE_MUSIC_CUE_DELAY, 0, _LoadSaveMusicCue, NULL);
}

static int32_t _LoadSaveReadResults(void) { return ResultsLoad() == RESULTS_LOAD_OK; }

// The previous-turn log starts empty; the player's log of the turn fills it
// again once the game is whole.
static void _LoadSaveEmptyPlayerLog(void)
{
    ResultLogFree(ResultLogGetPlayerLog());
    ResultLogSetPlayerLog(ResultLogCreate());
}

// The event list starts anew for the saved events; the monster kinds already
// sent stay sent.
static void _LoadSaveResetIncidents(void)
{
    const int32_t spawned = GCurrentGame.monstersSpawned;
    IncidentInit();
    GCurrentGame.monstersSpawned = spawned;
}

const LoadSaveBlock_t GLoadSaveBlocks[] = {
    // name, write, check, before read, read, after read
    {LOADSAVE_VERSION_BLOCK, LoadSaveWriteVersion, NULL, NULL, NULL, NULL},
    {RANDOM_STATE_BLOCK, SeedInfoWrite, LoadCheckRecord, NULL, _LoadSaveReadSeeds, NULL},
    {GAME_INFO_BLOCK_NAME, _LoadSaveWriteRecord, NULL, NULL, GameReadInfo, _LoadSaveTakeRecord},
    {GAL_INFO_BLOCK, GalLoadSaveWrite, LoadCheckGalaxy, NULL, GalLoadSaveRead, NULL},
    {ALIEN_INFO_BLOCK, AlienLoadSaveWrite, LoadCheckEmpires, NULL, AlienLoadSaveRead, NULL},
    {"empsInfo", EmpLoadSaveWrite, NULL, NULL, EmpLoadSaveRead, _LoadSaveFadeMusic},
    {STRUCT_BLOCK, StructLoadSaveWrite, LoadCheckStructures, NULL, StructLoadSaveRead, NULL},
    {"ordInfo", OrdersSave, LoadCheckOrders, NULL, OrdersLoad, NULL},
    {"result.lst", ResultsSave, LoadCheckResults, NULL, _LoadSaveReadResults, _LoadSaveEmptyPlayerLog},
    {RESEARCH_BLOCK, TechSaveBlock, LoadCheckResearch, NULL, TechLoadBlock, NULL},
    {INCIDENT_BLOCK, IncidentLoadSaveWrite, LoadCheckIncidents, _LoadSaveResetIncidents, IncidentLoadSaveRead, NULL},
    {TREATY_BLOCK, DiploSave, LoadCheckTreaties, NULL, DiploLoad, NULL},
    {MILITARY_SHIP_NODES, MilitarySave, LoadCheckFleets, NULL, MilitaryLoad, NULL},
    {SHIP_NAME_BLOCK, ShipNameSaveBlock, LoadCheckShipNames, NULL, ShipNameLoadBlock, NULL},
    {INTEL_BLOCK, IntelSave, LoadCheckIntel, NULL, IntelLoad, NULL},
    {"AINumAgents", GameAISave, LoadCheckAI, NULL, GameAILoad, NULL},
};

// Every block in its order from the archive open for reading, whose check
// has passed, into the game, which has been ended: 1, or 0 when one could not
// be taken (what was taken stays, for the caller to drop).
static int32_t _LoadSaveReadBlocks(void)
{
    for (const LoadSaveBlock_t &group : GLoadSaveBlocks) {
        if (group.beforeRead != NULL)
            group.beforeRead();
        if (group.read != NULL && !group.read())
            return 0;
        if (group.afterRead != NULL)
            group.afterRead();
    }
    return 1;
}

int32_t LoadSaveReadGameFromFile(const char *path)
{
    if (!_LoadSaveFileExists(path))
        return 0;
    if (ArcOpen(path, "rb") < 0) {
        std::fprintf(stderr, "Saved game %s is damaged (no block archive); it is not loaded\n", path);
        return 0;
    }
    if (!LoadSaveCheckVersion()) {
        ArcClose(path);
        return 0;
    }
    // Every block is checked before the running game is touched.
    char reason[LOADCHECK_REASON_SIZE];
    if (!LoadCheckFile(path, reason, sizeof(reason)))
        return _LoadSaveRefuse(path, reason);

    if (GCurrentGame.gameInProgress == 1)
        GameEnd();
    if (!_LoadSaveReadBlocks())
        return _LoadSaveAbandon(path);

    // The derived state.
    TurnGeneratePlayerLog();
    ShipSectorTaskForceListsRestore();
    _LoadSaveRestartPaths();
    MonsterIndexCreate();
    // The state that steers the draws, as it was saved.
    SeedTailApply(&_loadSaveTail);

    ArcClose(path);
    GCurrentGame.gameInProgress = 1;

    const int32_t player = GCurrentGame.playerEmpire;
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
    _LoadSaveRecomputeMovePaths();
    return 1;
}

int32_t LoadSaveReadGame(int32_t slot)
{
    if (!LoadSaveSlotExists(slot))
        return 0;
    char fileName[LOADSAVE_FILE_NAME_SIZE];
    LoadSaveGetSlotFileName(slot, fileName);
    return LoadSaveReadGameFromFile(fileName);
}
