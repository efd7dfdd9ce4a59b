// The turn driver: the end of a turn, its labelled steps, the turn-status log
// and the player's previous-turn result log. What it shows on the way (the
// processing dialog, cursors, screens, sounds) goes through the view
// services.
#include "source/game/turn/turn.h"

#include <cstdio>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/archive/loadsave.h"
#include "source/comms/conninit.h"
#include "source/comms/heartbeat.h"
#include "source/game/diplo/diplo.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/gamestat.h"
#include "source/game/incident.h"
#include "source/game/intelapi/intel.h"
#include "source/game/map/border.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/scan.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/military/milturn.h"
#include "source/game/monster.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turntimer.h"
#include "source/game/view.h"
#include "source/system/pref.h"
#include "source/system/sysassert.h"

// Runs the end of a turn, from the player's request to the next turn's start. TurnEnd goes
// straight to TurnProcess in a single-player game; in multiplayer it sends the orders and lets
// TurnRunWhenOrdersComplete hold back until every human's orders are in. TurnProcess then calls
// the game's subsystems in a fixed sequence, with labels recorded on the way through
// _turnLogStatus. The results of the last turn are cleared early in that sequence, and near its
// end TurnGeneratePlayerLog turns the new ones into the player's log.
#define TURN_STEP_LABEL_MAX (TURN_STEP_COUNT + 4)
// The sector of a military result: row and column at these payload offsets.
#define TURN_MILITARY_ROW_OFFSET 48
// The last payload field the sector test reads, so a payload needs at least 52 + 4 = 56 bytes for
// it.
#define TURN_MILITARY_COL_OFFSET 52

// Marks how far TurnProcess has come. While it is not zero, the status file also gets the turn
// state and turn number.
int32_t GTurnProgress = 0;

// Holds the label pointers themselves, not copies of the text, so labels must stay valid after the
// call, as string literals do.
static const char *_turnSteps[TURN_STEP_LABEL_MAX];
static int32_t _turnStepCount = 0;

// ---------------------------------------------------------------------------
// What the turn asks of the screens, which may not be there

static int32_t _TurnScreensUp(void)
{
    return ViewScreensGetState() != SCREENS_NOT_INITIALIZED;
}

static void _TurnScreensDisable(void)
{
    if (_TurnScreensUp())
        ViewScreensDisable();
}

static void _TurnScreensEnable(void)
{
    if (_TurnScreensUp())
        ViewScreensEnable();
}

static void _TurnHideMarker(void)
{
    if (ViewMarkerIsShown())
        ViewMarkerHide();
}

// ---------------------------------------------------------------------------
// Set-up

void TurnModuleInit(void)
{
    OrdersInit();
    ResultsInit();
}

// Runs at most count idle passes. The work is done by the call in the loop condition, and a zero
// return from it ends the loop early.
void TurnRunIdlePasses(int32_t count)
{
    for (int32_t i = 0; i < count && ViewMainModalIdle(); i++) {
    }
}

// ---------------------------------------------------------------------------
// The turn-status log

void _turnLogStatus(const char *label)
{
    // When the array is full a label is left out of the list but still goes to the status file.
    if (_turnStepCount < TURN_STEP_LABEL_MAX)
        _turnSteps[_turnStepCount++] = label;
    if (!GPreferences.turnStatus)
        return;
    // Opening with "w" replaces the file at every step, and it is closed before the step runs. If
    // a step never returns, the file on disk still names the last label logged.
    FILE *file = std::fopen(TURN_STATUS_FILE, "w");
    if (file == NULL)
        return;
    SysLogWriteBanner(file);
    std::fprintf(file, "Version Under Test: %d\n", SYS_BUILD_NUMBER);
    std::fprintf(file, "Player Empire: %d\tStarting Seed: %ld\n", GCurrentGame.playerEmpire,
                 (long)GCurrentGame.seed);
    std::fprintf(file, "Galaxy shape: %d\tGalaxy Size: %d\n", GCurrentGame.galaxyShape, GCurrentGame.galaxySize);
    if (GTurnProgress != 0) {
        std::fprintf(file, "Turn State: %d\n", GTurnProgress);
        std::fprintf(file, "Turn Number: %d\n", GCurrentGame.turn);
    }
    std::fprintf(file, "Turn status: %s\n", label);
    std::fclose(file);
}

int32_t TurnGetLoggedStepCount(void)
{
    return _turnStepCount;
}

const char *TurnGetLoggedStep(int32_t index)
{
    return index >= 0 && index < _turnStepCount ? _turnSteps[index] : NULL;
}

// ---------------------------------------------------------------------------
// Ending a turn

void TurnEnd(void)
{
    // The screens stay disabled while the turn is worked out; TurnProcess enables them again on
    // both of its ways out.
    _TurnScreensDisable();
    ViewTimeLimitStrategicSetDone();
    MilitaryPreProcessTransferOrders(0);
    if (GCurrentGame.multiPlayer == 0) {
        TurnProcess();
        return;
    }
    // Nothing is sent when every human's orders are already here.
    if (OrdersReceivedMask() != GCurrentGame.humanMask) {
        OrdersSetSent(1);
        OrdersSendPacket();
        ProductionQueueSendPacket();
    }
    TurnRunWhenOrdersComplete(1);
}

// Starts the turn once all orders have arrived, and otherwise returns without processing. Only a
// call with waiting 1 changes the state to TURN_WAITING, so other callers can test for completion
// without touching it.
void TurnRunWhenOrdersComplete(int32_t waiting)
{
    if (RACE_DEAD(GCurrentGame.playerEmpire))
        return;
    uint8_t mask = OrdersReceivedMask();
    if (waiting == 1)
        GCurrentGame.turnState = TURN_WAITING;
    // The masks must be equal: with humans 0, 1 and 2 the human mask is 7, and a received mask of
    // 5 still waits for empire 1.
    if (mask != GCurrentGame.humanMask)
        return;
    if (ViewMarkerIsShown()) {
        ViewMarkerHide();
        TurnRunIdlePasses(2);
    }
    ViewScreensSwitchTo(SCREEN_MAINGAL, 0);
    TurnRunIdlePasses(2);
    GCurrentGame.turnState = TURN_PROCESS;
    // Orders are merged before TurnProcess because its steps look them up by type.
    OrdersMergeMultiplayer();
    HeartBeatClear();
    TurnProcess();
    BattleResetMultiplayerState();
    HeartBeatSendAndCheck();
    // Pending players are handled only after the turn is complete, so they do not enter halfway
    // through its steps.
    if (GCurrentGame.newPlayersPending != 0)
        ConnNewPlayerAfterTurn();
}

// ---------------------------------------------------------------------------
// The steps that resolve one kind of order: each works on copies of every
// order of its type and removes what it consumes from the list itself.

static GdlList_t *_TurnQueryType(int32_t typeId)
{
    Order_t *templateOrder = OrdersNew(typeId, ORDER_EMPIRE_ANY);
    GdlList_t *orders = OrdersQuery(templateOrder);
    if (templateOrder != NULL)
        OrdersFree(templateOrder);
    return orders;
}

static void _turnResolveDiplomacyPhase1(void)
{
    GdlList_t *orders = _TurnQueryType(ORDER_DIPLOMACY);
    DiploResolvePhase1();
    OrdersFreeQuery(orders);
}

static void _turnResolveEconomyPhase1(void)
{
    GdlList_t *orders = _TurnQueryType(ORDER_ECONOMY);
    EconomyResolvePhase1();
    OrdersFreeQuery(orders);
}

static void _turnResolveMilitary(void)
{
    GdlList_t *orders = _TurnQueryType(ORDER_MILITARY);
    // Military processing works from the queried list, so the list is freed only after it returns.
    MilitaryProcessTurn(orders);
    OrdersFreeQuery(orders);
}

static void _turnResolveEconomyPhase2(void)
{
    GdlList_t *orders = _TurnQueryType(ORDER_ECONOMY);
    EconomyResolvePhase2();
    OrdersFreeQuery(orders);
}

static void _turnResolveDiplomacyPhase2(void)
{
    GdlList_t *orders = _TurnQueryType(ORDER_DIPLOMACY);
    DiploResolvePhase2();
    OrdersFreeQuery(orders);
}

// ---------------------------------------------------------------------------
// The turn

void TurnProcess(void)
{
    // The floating-point state is set before any step calculates.
    DetSetFloatState();
    // The step list covers one turn, so it starts again here and can still be read after the turn
    // ends.
    _turnStepCount = 0;
    GCurrentGame.turnState = TURN_PROCESS;
    _TurnHideMarker();
    ViewMarkerBlock();
    ViewSoundStopVoice();
    if (GCurrentGame.multiPlayer)
        ViewSoundPlayEffect(TURN_MP_EFFECT);

    GTurnProgress = 0;
    ViewTurnSetCursor(GC_EMPIRE_WAIT);
    ViewDialogCloseAll();
    ViewTurnOpenProcessingDialog();
    ViewSysMapHideForTurn();

    // The debug reveal is taken back for the length of the turn. It is applied again only after
    // the autosave, so both the steps and the saved game work with the restored exploration.
    if (GCurrentGame.debugFlags & GAME_DEBUG_REVEAL_ALL)
        EmpireDebugRestoreExploration();

    // The computer players move while the previous turn's results are still stored. Moving
    // ResultsClear above this step would leave their queries empty.
    _turnLogStatus("AIProcessTurn");
    GameAIProcessTurn();
    ShipCheckMonsterTaskForces();

    if (GCurrentGame.multiPlayer) {
        _turnLogStatus("OrdersProcessMPKills");
        OrdersProcessMPKills();
    }

    _turnLogStatus("ResultsClear");
    ResultsClear();
    // The player's log describes the same results, so it is emptied together with them.
    ResultLogClear(ResultLogGetPlayerLog());
    GTurnProgress = TURN_PROGRESS_RESULTS_CLEARED;

    _turnLogStatus("TurnTimerUpdate");
    TurnTimerUpdate();

    _turnLogStatus("MilitaryPreProcessTransferOrders");
    MilitaryPreProcessTransferOrders(1);

    if (GCurrentGame.randomEvents == 1) {
        _turnLogStatus("IncidentProcessTurn");
        IncidentProcessTurn();
    }

    _turnLogStatus("LaborProcessTurn");
    LaborProcessTurn();

    _turnLogStatus("EnergyProcessTurn");
    EnergyProcessTurn();
    // Transfers are applied after energy and before the first order phases. This call has no label
    // of its own, so the status file shows EnergyProcessTurn while it runs.
    MilitaryApplyTransfers(0);

    _turnLogStatus("_turnResolveDiplomacyPhase1");
    _turnResolveDiplomacyPhase1();

    _turnLogStatus("_turnResolveEconomyPhase1");
    _turnResolveEconomyPhase1();

    // Military orders fall between the two economy phases: phase 1 runs before the fighting, and
    // phase 2 works on what it leaves.
    _turnLogStatus("_turnResolveMilitary");
    _turnResolveMilitary();

    _turnLogStatus("MonsterProcessTurn");
    MonsterProcessTurn();

    _turnLogStatus("_turnResolveEconomyPhase2");
    _turnResolveEconomyPhase2();

    _turnLogStatus("EmpireTabulateResources");
    // Runs for every empire slot, after the second economy phase and before research.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EmpireTabulateResources(e, 1);

    _turnLogStatus("ResearchTechProcessTurn");
    ResearchTechProcessTurn();

    _turnLogStatus("borderCalculate");
    borderCalculate();

    _turnLogStatus("PathFindGridMapTurnUpdate");
    PathFindGridMapTurnUpdate();
    // Runs under the path-finding label as well.
    ScanCoverageTurnUpdate();

    _turnLogStatus("_turnResolveDiplomacyPhase2");
    _turnResolveDiplomacyPhase2();

    _turnLogStatus("EmpireTurnExpose");
    EmpireTurnExpose();

    _turnLogStatus("EmpireWorkingTaskForceHeapUpdate");
    EmpireWorkingTaskForceHeapUpdate();

    _turnLogStatus("IntelProcessTurn");
    IntelProcessTurn();
    // The heaps were already updated before IntelProcessTurn; they are updated again after it and
    // then sorted.
    EmpireWorkingTaskForceHeapUpdate();
    MilitarySortHeaps();

    _turnLogStatus("GameUpdateStatistics");
    GameUpdateStatistics();

    _turnLogStatus("TurnGeneratePlayerLog");
    // The log has to come after all the steps above, because it reads the results they stored.
    TurnGeneratePlayerLog();
    // The number goes up before the victory check and the autosave, so the autosave carries the
    // number of the turn about to be played.
    GCurrentGame.turn += 1;
    ViewSysMapShowAfterTurn();
    ViewScreensUpdate();

    _turnLogStatus("ScreensUpdate");
    ViewTurnCloseProcessingDialog();
    ViewMusicSetMood(ViewMusicGetMood(GCurrentGame.playerEmpire, 1));

    _turnLogStatus("victoryCheck");
    // A mask with one bit per winning empire; 0 means the game goes on.
    uint8_t winners = victoryCheck();
    if (winners != 0) {
        // If the player is empire 2 the bit is 4: winners 3 marks the player as lost, winners 6
        // does not. GAME_VICTORY_KILL5 leaves lostMask as it is.
        uint32_t playerBit = GCurrentGame.playerEmpire < 8 ? 1u << GCurrentGame.playerEmpire : 0;
        if ((winners & playerBit) == 0 && GCurrentGame.victory != GAME_VICTORY_KILL5)
            GCurrentGame.lostMask = (uint8_t)(GCurrentGame.lostMask | playerBit);
        ViewTurnSetCursor(GC_EMPIRE);
        _TurnScreensEnable();
        GameStatShowEndScreen(winners);
        ViewMarkerUnblock();
        // The end screen takes over; the turn stays in processing.
        return;
    }

    ShipWorkingTaskForceIdsReset();
    _turnLogStatus("GameSave");
    ViewDisplayInvalidateAll();
    // Set whether or not the autosave preference is on, and cleared right after the save.
    GTurnProgress = TURN_PROGRESS_AUTOSAVE;
    if (GPreferences.autoSave)
        LoadSaveWriteGame(TURN_AUTOSAVE_SLOT);
    GTurnProgress = 0;
    ViewTurnSetCursor(GC_EMPIRE);
    if (GCurrentGame.debugFlags & GAME_DEBUG_REVEAL_ALL)
        EmpireDebugRevealAll();
    EconomyUpdateProjection(GCurrentGame.playerEmpire);

    _turnLogStatus("ScreensEnable");
    ViewMarkerUnblock();
    _TurnScreensEnable();
    // The incident report comes after the screens are enabled again.
    IncidentReportTurn();

    _turnLogStatus("IncidentReportTurn");
    // A limit of 0 means turns are not timed, and the clock is then left alone. Otherwise it
    // restarts with the full limit for the new turn.
    if (GCurrentGame.turnTimeLimit != 0) {
        ViewTimeLimitStrategicResume();
        ViewTimeLimitStrategicReset(GCurrentGame.turnTimeLimit);
    }

    // Cleared last, so the state reads TURN_PROCESS throughout the steps above.
    GCurrentGame.turnState = 0;
}

// ---------------------------------------------------------------------------
// The player's previous-turn log

typedef struct TurnLogKey_t {
    int32_t anyRace;     // 1: any race, 0: the log's race R
    int32_t subKind;     // RESULT_SUBKIND_ANY for any
    uint32_t resultClass;
    int32_t visible;     // 1: visible to the player, 0: any mask
} TurnLogKey_t;

// The order of the rows is the order of the log. For player 2, row {0, 21, RESULT_MILITARY, 0}
// asks for race 2 with mask 0, which is any visibility; row {1, 7, RESULT_MILITARY, 1} asks for
// race 255, any race, with mask 4.
static const TurnLogKey_t _turnLogKeys[] = {
    {1, 7, RESULT_MILITARY, 1},
    {1, 18, RESULT_MILITARY, 1},
    {0, 39, RESULT_MILITARY, 0},
    {0, 21, RESULT_MILITARY, 0},
    {0, 19, RESULT_MILITARY, 0},
    {0, 20, RESULT_MILITARY, 1},
    {0, 31, RESULT_MILITARY, 1},
    {0, 77, RESULT_MILITARY, 0},
    {0, 67, RESULT_MILITARY, 0},
    {0, 68, RESULT_MILITARY, 0},
    {1, 78, RESULT_MILITARY, 1},
    {0, RESULT_SUBKIND_ANY, RESULT_ECONOMY, 0},
    {0, RESULT_SUBKIND_ANY, RESULT_TECH, 0},
    {0, RESULT_SUBKIND_ANY, RESULT_INTEL, 0},
    {1, RESULT_SUBKIND_ANY, RESULT_DIPLOMACY, 1},
};

// The battle key: with each battle also the ships destroyed (4) and the
// task forces lost (20) of its race in its sector.
#define TURN_LOG_BATTLE_SUBKIND 7
static const int32_t _turnLogBattleExtras[] = {4, 20};

// Compares row and column straight from the payload bytes. A result with no payload, or one
// shorter than 56 bytes, matches nothing, which keeps the reads inside the buffer.
static int32_t _TurnSameSector(const Result_t *a, const Result_t *b)
{
    if (a->data == NULL || b->data == NULL || a->size < TURN_MILITARY_COL_OFFSET + 4 ||
        b->size < TURN_MILITARY_COL_OFFSET + 4)
        return 0;
    const uint8_t *pa = (const uint8_t *)a->data, *pb = (const uint8_t *)b->data;
    return LeReadI32(pa + TURN_MILITARY_ROW_OFFSET) == LeReadI32(pb + TURN_MILITARY_ROW_OFFSET) &&
           LeReadI32(pa + TURN_MILITARY_COL_OFFSET) == LeReadI32(pb + TURN_MILITARY_COL_OFFSET);
}

// Fills the player's log by running the key table against the stored results. Each battle is
// followed at once by its related losses, so they stand together in the log. Without a player log
// it does nothing.
void TurnGeneratePlayerLog(void)
{
    ResultLog_t *log = ResultLogGetPlayerLog();
    if (log == NULL)
        return;
    int32_t player = GCurrentGame.playerEmpire;
    uint8_t playerMask = player >= 0 && player < 8 ? (uint8_t)(1u << player) : 0;
    // With the map revealed, rows meant for the player's own race take every race. The visibility
    // part of a row is not changed by this.
    int32_t race = (GCurrentGame.debugFlags & GAME_DEBUG_REVEAL_MAP) ? RESULT_RACE_ANY : player;
    for (const TurnLogKey_t &key : _turnLogKeys) {
        uint32_t k = RESULTS_KEY(key.anyRace ? RESULT_RACE_ANY : race, key.subKind, key.resultClass,
                                 key.visible ? playerMask : 0);
        GdlList_t *found = ResultsQuery(k);
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(found); r != NULL;
             r = (const Result_t *)GdlListGetNext(r)) {
            ResultLogAppend(log, r);
            if (key.subKind != TURN_LOG_BATTLE_SUBKIND || key.resultClass != RESULT_MILITARY)
                continue;
            for (int32_t extra : _turnLogBattleExtras) {
                // The extras are asked for by the battle's race, not the player's, and only those
                // the player may see are taken. A key has no field for the sector, so that is
                // tested on each result found.
                GdlList_t *more = ResultsQuery(RESULTS_KEY(r->race, extra, RESULT_MILITARY, playerMask));
                for (const Result_t *m = (const Result_t *)GdlListGetFirst(more); m != NULL;
                     m = (const Result_t *)GdlListGetNext(m)) {
                    if (_TurnSameSector(r, m))
                        ResultLogAppend(log, m);
                }
                // Each inner list is freed before the next extra is queried; r belongs to the
                // outer list, which must stay alive until its loop ends.
                ResultsFreeQuery(more);
            }
        }
        ResultsFreeQuery(found);
    }
}
