// The game record and the game's lifecycle.
#include "source/game/game.h"

#include <cstdio>
#include <cstring>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "source/archive/loadsave.h"
#include "source/comms/conninit.h"
#include "source/comms/heartbeat.h"
#include "source/comms/multiplayer.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/gamestat.h"
#include "source/game/incident.h"
#include "source/game/intelapi/intel.h"
#include "source/game/map/border.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/scan.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipname.h"
#include "source/game/monster.h"
#include "source/game/race.h"
#include "source/game/setup/civ.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turntimer.h"
#include "source/game/view.h"
#include "source/system/pref.h"
#include "source/system/tmr.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"

GameInfo_t GCurrentGame;

static const FieldDesc_t _playerInfoFields[] = {
    FT_BYTES(PlayerInfo_t, name, 0),
    FT_INT(PlayerInfo_t, playerId, 40),
    FT_INT(PlayerInfo_t, empire, 44),
    FT_PAD("pad45", 45, 3),
    FT_PAD("reserved", 48, 4),
};
const FieldTable_t GPlayerInfoTable = FT_TABLE(PlayerInfo_t, "PlayerInfo_t", 52, _playerInfoFields);

static const FieldDesc_t _gameInfoFields[] = {
    FT_BYTES(GameInfo_t, saveFileName, 0),
    FT_BYTES(GameInfo_t, saveTitle, 13),
    FT_INT(GameInfo_t, turn, 64),
    FT_INT(GameInfo_t, turnState, 68),
    FT_INT(GameInfo_t, gameInProgress, 72),
    FT_INT(GameInfo_t, multiPlayer, 76),
    FT_BYTES(GameInfo_t, gameName, 80),
    FT_BYTES(GameInfo_t, playerName, 120),
    FT_PAD("password", 160, GAME_PASSWORD_SIZE),
    FT_INT(GameInfo_t, isHost, 184),
    FT_INT(GameInfo_t, newPlayersPending, 188),
    FT_INT(GameInfo_t, newcomerEmpireMask, 192),
    FT_INT(GameInfo_t, freeEmpireMask, 193),
    FT_PAD("pad194", 194, 2),
    FT_INT(GameInfo_t, connectionType, 196),
    FT_BYTES(GameInfo_t, networkAddress, 200),
    FT_BYTES(GameInfo_t, phoneNumber, 240),
    FT_INT(GameInfo_t, serialSpeed, 280),
    FT_INT(GameInfo_t, serialPort, 284),
    FT_PAD("pad285", 285, 3),
    FT_RECORD(GameInfo_t, pInfo, 288, GPlayerInfoTable),
    FT_INT(GameInfo_t, newPlayers.waiting, 548),
    FT_INT(GameInfo_t, newPlayers.entryGranted, 552),
    FT_INT(GameInfo_t, newPlayers.entryTurn, 556),
    FT_INTS(GameInfo_t, newPlayers.ready, 560),
    FT_INTS(GameInfo_t, newPlayers.playerId, 572),
    FT_INTS(GameInfo_t, teams, 584),
    FT_PAD("pad589", 589, 3),
    FT_INT(GameInfo_t, humanMask, 592),
    FT_INT(GameInfo_t, lostMask, 593),
    FT_INT(GameInfo_t, playerEmpire, 594),
    FT_INT(GameInfo_t, minorTechLevel, 595),
    FT_INTS(GameInfo_t, civLevel, 596),
    FT_PAD("pad601", 601, 3),
    FT_INT(GameInfo_t, seed, 604),
    FT_INT(GameInfo_t, galaxyShape, 608),
    FT_INT(GameInfo_t, galaxySize, 612),
    FT_INT(GameInfo_t, minorRaces, 616),
    FT_INT(GameInfo_t, difficulty, 620),
    FT_INT(GameInfo_t, randomEvents, 622),
    FT_PAD("pad623", 623, 1),
    FT_INTS(GameInfo_t, racesInGame.words, 624),
    FT_INTS(GameInfo_t, deadRaces.words, 632),
    FT_INTS(GameInfo_t, racesStarted.words, 640),
    FT_POINTER("prevTurnResults", 648, 0),
    FT_POINTER("reserved", 652, 0),
    FT_INT(GameInfo_t, tacticalMode, 656),
    FT_INT(GameInfo_t, debugFlags, 660),
    FT_INT(GameInfo_t, incidentFlags, 664),
    FT_INT(GameInfo_t, battleInProgress, 668),
    FT_INT(GameInfo_t, monstersSpawned, 672),
    FT_INT(GameInfo_t, turnTimeLimit, 676),
    FT_INT(GameInfo_t, tacticalTimeLimit, 680),
    FT_INT(GameInfo_t, stats.scoreWritePos, 684),
    FT_INTS(GameInfo_t, stats.lastScoreGain, 686),
    FT_INTS(GameInfo_t, stats.scoreHistory, 696),
    FT_INT(GameInfo_t, stats.historyHalvings, 3196),
    FT_PAD("pad3198", 3198, 2),
    FT_INT(GameInfo_t, stats.lastSampleTurn, 3200),
    FT_INTS(GameInfo_t, stats.startScore, 3204),
    FT_INTS(GameInfo_t, stats.gainRank, 3214),
    FT_INTS(GameInfo_t, stats.power1, 3224),
    FT_INTS(GameInfo_t, stats.power1History, 3234),
    FT_INTS(GameInfo_t, stats.power1Companion, 3334),
    FT_INTS(GameInfo_t, stats.power2, 3344),
    FT_INTS(GameInfo_t, stats.power2Companion, 3354),
    FT_INTS(GameInfo_t, stats.power2History, 3364),
    FT_INTS(GameInfo_t, stats.power3, 3464),
    FT_INTS(GameInfo_t, stats.power3Companion, 3474),
    FT_INTS(GameInfo_t, stats.minorSystemsHeld, 3484),
    FT_INTS(GameInfo_t, stats.systemsOwned, 3494),
    FT_INTS(GameInfo_t, stats.systemsStatusBit3, 3504),
    FT_PAD("pad3514", 3514, 2),
    FT_INT(GameInfo_t, victory, 3516),
};
const FieldTable_t GGameInfoTable = FT_TABLE(GameInfo_t, "GameInfo_t", GAME_INFO_SIZE, _gameInfoFields);

static int32_t _screensSuspended = 0;       // the last game ended through ScreensSuspend
static char _sessionPassword[GAME_PASSWORD_SIZE];
static char _loadPictureName[16];           // the loading screen's picture, kept for its activation
static int32_t _allComputer = 0;            // no human plays: GameResetInfo adds no player bit

// ---------------------------------------------------------------------------
// Record

void GameClearInfo(void)
{
    memset(&GCurrentGame, 0, sizeof(GCurrentGame));
    memset(_sessionPassword, 0, sizeof(_sessionPassword));
    _allComputer = 0;
}

void GameResetInfo(void)
{
    GCurrentGame.saveFileName[0] = '\0';
    GCurrentGame.saveTitle[0] = '\0';
    GCurrentGame.turn = 0;
    GCurrentGame.turnState = 0;
    GCurrentGame.debugFlags = 0;
    GCurrentGame.incidentFlags = 0;
    GCurrentGame.monstersSpawned = 0;
    RaceSetClear(&GCurrentGame.deadRaces);
    RaceSetClear(&GCurrentGame.racesStarted);
    if (GCurrentGame.multiPlayer == 0 && !_allComputer && GCurrentGame.playerEmpire < MAX_EMPIRES)
        GCurrentGame.humanMask |= (uint8_t)(1u << GCurrentGame.playerEmpire);
}

void GameSeedAndWritePrefs(void)
{
    int32_t seed;
    if (GCurrentGame.multiPlayer != 0 && !GameIsHost()) {
        // The host's seed even on a machine started with the fixed-seed
        // switch, whose stored starting seed would win otherwise.
        RandomSetStartingSeed(GCurrentGame.seed);
        seed = RandomSeedGame(GCurrentGame.seed, 1);
    } else
        seed = RandomSeedGame(GPreferences.startingSeed, 0);
    GCurrentGame.seed = seed;
    GPreferences.startingSeed = seed;
    PrefWrite(PREF_FILE_NAME);
}

void GameSetAllComputer(int32_t on)
{
    _allComputer = on != 0 ? 1 : 0;
}

int32_t GameGetAllComputer(void)
{
    return _allComputer;
}

int32_t GameIsHost(void)
{
    return GCurrentGame.isHost;
}

void GameSetSessionPassword(const char *password)
{
    memset(_sessionPassword, 0, sizeof(_sessionPassword));
    if (password != NULL)
        strncpy(_sessionPassword, password, sizeof(_sessionPassword) - 1);
}

const char *GameGetSessionPassword(void)
{
    return _sessionPassword;
}

int32_t GameGetScreensSuspended(void)
{
    return _screensSuspended;
}

void GameSetScreensSuspended(int32_t suspended)
{
    _screensSuspended = suspended != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Team alliances

int32_t GameListTeamPairs(int32_t *firsts, int32_t *seconds, int32_t maxPairs)
{
    int32_t count = 0;
    for (int32_t t = 0; t < GAME_TEAM_COUNT; t++) {
        uint8_t team = GCurrentGame.teams[t];
        if (team == 0)
            continue;
        for (int32_t j = 0; j < MAX_EMPIRES; j++) {
            if (!(team & (1u << j)))
                continue;
            for (int32_t k = j + 1; k < MAX_EMPIRES; k++) {
                if (!(team & (1u << k)))
                    continue;
                if (count < maxPairs) {
                    firsts[count] = j;
                    seconds[count] = k;
                }
                count++;
            }
        }
    }
    return count < maxPairs ? count : maxPairs;
}

void GameFormTeamAlliances(void)
{
    int32_t firsts[GAME_MAX_TEAM_PAIRS];
    int32_t seconds[GAME_MAX_TEAM_PAIRS];
    int32_t count = GameListTeamPairs(firsts, seconds, GAME_MAX_TEAM_PAIRS);
    for (int32_t i = 0; i < count; i++)
        GameAllyTeamMembers(firsts[i], seconds[i]);
}

// Every system of the empire's province list becomes explored by the ally,
// and its sector explored and scanned by it.
static void _GameRevealProvinces(int32_t empire, int32_t ally)
{
    GdlList_t *provinces = GEmpires[empire].provinceList;
    if (provinces == NULL)
        return;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        GalaxyGetSystem(*item)->exploredBy |= (uint8_t)(1u << ally);
        Sector_t *sector = SectorOfSystem(*item);
        if (sector != NULL) {
            RaceSetAdd(&sector->explored, ally);
            RaceSetAdd(&sector->scanned, ally);
        }
    }
}

// The galaxy map's name labels of a team game: every system of every
// empire, once for each ally of that empire.
static void _GameAddTeamLabels(void)
{
    for (int32_t a = 0; a < MAX_EMPIRES; a++) {
        GdlList_t *provinces = GEmpires[a].provinceList;
        if (provinces == NULL)
            continue;
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(provinces); item != NULL;
             item = (const int16_t *)GdlListGetNext(item))
            for (int32_t j = 0; j < MAX_EMPIRES; j++)
                if (j != a && GEmpires[a].relation[j] == EMPIRE_RELATION_ALLIANCE)
                    ViewMainGalAddNameLabel(*item, MAINGAL_LABEL_SYSTEM);
    }
}

void GameAllyTeamMembers(int32_t a, int32_t b)
{
    Treaty_t treaty;
    TreatyInit(&treaty);
    treaty.partyA = (int16_t)a;
    treaty.partyB = (int16_t)b;
    treaty.status = 1;
    treaty.type = TREATY_ALLIANCE;
    treaty.duration = TREATY_DURATION_UNLIMITED;
    int32_t id = TreatyCreate(&treaty);
    TreatyEnact(id);
    // Each learns the other and everything the other has explored of its own.
    RaceSetAdd(&GEmpires[a].racesMet, b);
    RaceSetAdd(&GEmpires[b].racesMet, a);
    _GameRevealProvinces(a, b);
    _GameRevealProvinces(b, a);
}

// ---------------------------------------------------------------------------
// Lifecycle

void GameStart(void)
{
    if (GCurrentGame.multiPlayer != 0) {
        if (ViewChatWindowIsOpen())
            ViewChatWindowClose();
        MultiPlayerCloseSession();
        HeartBeatClear();
    }
    snprintf(_loadPictureName, sizeof(_loadPictureName), GAME_LOAD_PICTURE_FORMAT,
             EmpireGetLetter(GCurrentGame.playerEmpire));
    ViewScreensSwitchTo(SCREEN_WINLOSE, (intptr_t)_loadPictureName);
    TmrAddTimer(GAME_START_DELAY, 0, GameStartTimerCallback, NULL);
    if (GCurrentGame.multiPlayer != 0 && GPreferences.lobby != 0)
        ConnInitReportStart();
}

void GameStartTimerCallback(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    ViewGCursorSet(GC_EMPIRE_WAIT);
    if (!GameNew()) {
        // Settings no galaxy can be made of: back to the opening menu.
        ViewGCursorSet(GC_GENERIC);
        ViewScreensSwitchTo(SCREEN_OPENING, 0);
        return;
    }
    if (_screensSuspended) {
        ViewScreensResume(GCurrentGame.playerEmpire);
        _screensSuspended = 0;
    } else {
        ViewScreensInitialize(GCurrentGame.playerEmpire);
    }
    if (GCurrentGame.victory == GAME_VICTORY_BUDDYKILL)
        _GameAddTeamLabels();
    GCurrentGame.gameInProgress = 1;
    ViewGCursorSet(GC_EMPIRE);
    ViewScreensSwitchTo(SCREEN_MAINGAL, 0);
}

int32_t GameNew(void)
{
    // 1. Seed, record, turn timers.
    GameSeedAndWritePrefs();
    GameResetInfo();
    TurnTimerCreateQueue();

    // 2. The host hands its record to the clients and starts them.
    if (GCurrentGame.multiPlayer != 0 && GameIsHost()) {
        GCurrentGame.newPlayers.waiting = 0;
        ConnInitSendGame();
        ConnInitSendStart();
    }

    // 3. The galaxy.
    if (!GalMakeGalaxy(GCurrentGame.seed, GCurrentGame.galaxyShape, GCurrentGame.galaxySize,
                       GCurrentGame.minorRaces))
        return 0;

    // 4. The player's previous-turn result log, empty.
    ResultLogFree(ResultLogGetPlayerLog());
    ResultLogSetPlayerLog(ResultLogCreate());

    // 5. The game-wide tables.
    ShipNameReset();
    GameSetMinorTechLevel();
    ResearchInit();
    DiploInit();
    MilitaryInitHeaps();
    IntelInit();
    GameStatResetVictory(GCurrentGame.victory);
    borderCreateGridMaps();

    // 6. Races, empires, monsters and anomalies.
    GameSetupRaces();

    // 7. The alliances of a team game.
    if (GCurrentGame.victory == GAME_VICTORY_BUDDYKILL)
        GameFormTeamAlliances();

    // 8. Paths, scanning, statistics, monsters, the computer players' home.
    PathFindInit();
    PathListInit();
    PathFindGridMapTurnUpdate();
    ScanCoverageTurnUpdate();
    GameUpdateStatistics();
    MonsterIndexCreate();
    GameAIInit();

    // 9. An agent for every computer empire, then for every minor race in play.
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
        if (!(GCurrentGame.humanMask & (1u << empire)))
            GameAIGetOrCreateRaceAgent(empire);
    for (int32_t race = MAX_EMPIRES; race < RACE_MAX; race++)
        if (RaceSetHas(&GCurrentGame.racesInGame, race))
            GameAIGetOrCreateRaceAgent(race);

    // 10. Random events.
    IncidentInit();

    // 11. Both tallies of every empire.
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        EmpireTabulateResources(empire, 1);
        EmpireTabulateResources(empire, 0);
    }

    // 12. The strategic countdown.
    if (GCurrentGame.turnTimeLimit != 0)
        ViewTimeLimitStrategicStart(GCurrentGame.turnTimeLimit);

    // 13. The turn-0 heartbeat and a fresh battle exchange.
    if (GCurrentGame.multiPlayer != 0) {
        HeartBeatSendAndCheck();
        BattleResetMultiplayerState();
    }
    return 1;
}

void GameEnd(void)
{
    // 1. The strategic countdown.
    ViewTimeLimitStrategicPause();
    ViewTimeLimitStrategicStop();

    // 2. The session.
    if (GCurrentGame.multiPlayer != 0) {
        if (GPreferences.lobby != 0)
            ConnInitReportResults();
        MultiPlayerShutdown();
    }

    // 3. The model's state, freed and zeroed.
    GameResetState();
}

void GameResetState(void)
{
    // 1. The computer players.
    GameAIShutdown();

    // 2. Fleets, treaties, the galaxy, borders, paths, buildable lists.
    MilitaryFreeHeaps();
    DiploShutdown();
    GalaxyFree();
    borderFreeGridMaps();
    PathListFree();
    PathFindFree();
    TechResultFreeShipLists();

    // 3. Results and orders.
    ResultsClear();
    OrdersClear();

    // 4. The races' task-force lists, the empires' lists.
    AlienFreeAllTaskForceLists();
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
        EmpireFreeLists(empire);

    // 5. Monsters, the pending events and the previous-turn result log.
    MonsterIndexFree();
    IncidentFree();
    ResultLog_t *log = ResultLogGetPlayerLog();
    ResultLogClear(log);
    ResultLogFree(log);
    ResultLogSetPlayerLog(NULL);

    // 6. The record; the session is gone with its password.
    memset(&GCurrentGame, 0, sizeof(GCurrentGame));
    memset(_sessionPassword, 0, sizeof(_sessionPassword));
    _allComputer = 0;

    // 7. The turn timers, last.
    TurnTimerDestroyQueue();
}

void GameEndIfRunning(void)
{
    if (GCurrentGame.gameInProgress != 1)
        return;
    ViewScreensSuspend();
    _screensSuspended = 1;
    GameEnd();
}

void GameEndAndClearAutoSave(void)
{
    GameEndIfRunning();
    LoadSaveCreateEmptyFile(GAME_AUTOSAVE_SLOT);
}

// ---------------------------------------------------------------------------
// Saved game

int32_t GameWriteInfo(void)
{
    uint8_t image[GAME_INFO_SIZE];
    FieldTableEncode(&GGameInfoTable, &GCurrentGame, image);
    return ArcWriteBlock(image, GAME_INFO_BLOCK_NAME, GAME_INFO_SIZE);
}

int32_t GameReadInfo(void)
{
    // A block of another size is damaged data: refused before anything changes.
    if (ArcGetBlockSize(GAME_INFO_BLOCK_NAME) != GAME_INFO_SIZE)
        return 0;
    uint8_t bytes[GAME_INFO_SIZE];
    if (ArcReadBlock(bytes, GAME_INFO_BLOCK_NAME) < 0)
        return 0;
    GameInfo_t image{};
    FieldTableDecode(&GGameInfoTable, bytes, &image);

    // 1. The previous turn's results of the game being replaced.
    if (GCurrentGame.gameInProgress == 1)
        ResultLogClear(ResultLogGetPlayerLog());
    // 2. The turn timers.
    TurnTimerCreateQueue();
    // 3. The record, keeping this machine's empire aside.
    uint8_t localEmpire = GCurrentGame.playerEmpire;
    GCurrentGame = image;
    // 4. A game saved before it started gets an empty log; otherwise the
    // result blocks read later rebuild it.
    if (GCurrentGame.gameInProgress == 0) {
        ResultLogFree(ResultLogGetPlayerLog());
        ResultLogSetPlayerLog(ResultLogCreate());
    }
    // 5. The race records of the races in play.
    int32_t raceCount = 0;
    RaceLoad(&GCurrentGame.racesInGame, &raceCount);
    // 6. Every machine of a multiplayer game keeps its own empire.
    if (GCurrentGame.multiPlayer != 0)
        GCurrentGame.playerEmpire = localEmpire;
    // 7. Victory check, monster index (empty until the monster step), idle.
    GameStatResetVictory(GCurrentGame.victory);
    MonsterIndexCreate();
    GCurrentGame.turnState = 0;
    return 1;
}
