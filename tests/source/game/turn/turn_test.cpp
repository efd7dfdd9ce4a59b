// The turn driver with no screen: the labelled steps in their order, the
// turn-status log, the turn states, the multiplayer wait and the player's
// previous-turn log.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/detmath/detmath.h"
#include "platform/os/osbytes.h"
#include "source/game/gameinfo.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turn.h"
#include "source/game/turn/turntimer.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "tests/support/gamefixture.h"

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const char *name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the last line without its newline. For "a\nb\n" the end moves to 3, the newline at 1 is
// found, and the result is "b". Text with no newline comes back whole.
std::string LastLine(const std::string &text)
{
    size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n')
        end--;
    // The search starts before the end, so the final newline is not found again. The test for 0
    // keeps the unsigned subtraction from wrapping on empty text.
    size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end - start);
}

// Copies the labels of the last turn's steps into a vector, so that a whole turn is compared at
// once and a wrong, extra or misplaced step shows up.
std::vector<std::string> LoggedSteps()
{
    std::vector<std::string> steps;
    for (int32_t i = 0; i < TurnGetLoggedStepCount(); i++)
        steps.push_back(TurnGetLoggedStep(i));
    return steps;
}

// The labels of a single-player turn without random events.
const std::vector<std::string> kPlainSteps = {
    "AIProcessTurn", "ResultsClear", "TurnTimerUpdate", "MilitaryPreProcessTransferOrders",
    "LaborProcessTurn", "EnergyProcessTurn", "_turnResolveDiplomacyPhase1", "_turnResolveEconomyPhase1",
    "_turnResolveMilitary", "MonsterProcessTurn", "_turnResolveEconomyPhase2", "EmpireTabulateResources",
    "ResearchTechProcessTurn", "borderCalculate", "PathFindGridMapTurnUpdate", "_turnResolveDiplomacyPhase2",
    "EmpireTurnExpose", "EmpireWorkingTaskForceHeapUpdate", "IntelProcessTurn", "GameUpdateStatistics",
    "TurnGeneratePlayerLog", "ScreensUpdate", "victoryCheck", "GameSave", "ScreensEnable",
    "IncidentReportTurn",
};

// Sets up a single-player game at turn 1 in which empire 1 is the only human one. A test changes
// the few fields it needs and then starts a turn with TurnProcess, TurnEnd or
// TurnRunWhenOrdersComplete.
class TurnTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MemoryInit(); }
    void SetUp() override
    {
        GameFixtureReset();
        GCurrentGame.gameInProgress = 1;
        GCurrentGame.playerEmpire = 1;
        // One bit for each human empire: bit 1 is empire 1. The turn waits for the orders of
        // exactly these empires in multiplayer.
        GCurrentGame.humanMask = 0x02;
        GCurrentGame.turn = 1;
        // The seed, the galaxy shape and the galaxy size are given distinct values because the
        // head of the status file prints them.
        GCurrentGame.seed = 4711;
        GCurrentGame.galaxyShape = 2;
        GCurrentGame.galaxySize = 1;
        // The defaults must come first, or they would overwrite the two options set after them.
        PrefSetDefaults();
        GPreferences.autoSave = 0;
        GPreferences.turnStatus = 1;
        GameFixtureStartTurnModule();
        OrdersClear();
        ResultsClear();
        TurnTimerCreateQueue();
        // A status file left by an earlier test would make the test for its absence fail.
        std::remove(TURN_STATUS_FILE);
    }
    void TearDown() override
    {
        // Received order packets are dropped, so they cannot count towards the next test's round.
        OrdersReceiveSlotsClear();
        GameFixtureReset();
    }
};

TEST_F(TurnTest, SinglePlayerTurnRunsTheStepsInOrder)
{
    TurnProcess();
    EXPECT_EQ(LoggedSteps(), kPlainSteps);
    EXPECT_EQ(GCurrentGame.turn, 2);
    // The state and the progress are back at 0 once the turn is over; the values they have during
    // a turn are seen by the timer test below.
    EXPECT_EQ(GCurrentGame.turnState, 0);
    EXPECT_EQ(GTurnProgress, 0);

    std::string log = ReadFile(TURN_STATUS_FILE);
    EXPECT_EQ(LastLine(log), "Turn status: IncidentReportTurn");
    // The state and turn number stand in the file only while a turn runs. The timer test finds
    // them in mid-turn, so the finished file without them shows that the head is written anew and
    // not just added to.
    EXPECT_EQ(log.find("Turn State"), std::string::npos);
    EXPECT_NE(log.find("\n-------------------------------------\nHV:VKR "), std::string::npos);
    EXPECT_NE(log.find("Version Under Test: 53\n"), std::string::npos);
    EXPECT_NE(log.find("Player Empire: 1\tStarting Seed: 4711\n"), std::string::npos);
    EXPECT_NE(log.find("Galaxy shape: 2\tGalaxy Size: 1\n"), std::string::npos);
}

TEST_F(TurnTest, ATurnStartsUnderTheStandardFloatingPointState)
{
    // Rounding upward stands for any state that other code may leave behind. The next check makes
    // sure that the change took effect, since otherwise the test would prove nothing.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    ASSERT_FALSE(DetFloatStateIsStandard());
    TurnProcess();
    // This must be checked before the rounding mode is restored by hand, which could itself bring
    // the state back to standard.
    EXPECT_TRUE(DetFloatStateIsStandard());
    std::fesetround(FE_TONEAREST); // the x87 unit's mode, which the SSE state leaves alone
    EXPECT_EQ(LoggedSteps(), kPlainSteps);
    EXPECT_EQ(GCurrentGame.turn, 2);
}

TEST_F(TurnTest, OptionalStepsAppearOnlyWhenTheyRun)
{
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.randomEvents = 1;
    TurnProcess();
    std::vector<std::string> expected = kPlainSteps;
    // The positions count the steps already inserted. The kills go in at 1, right after
    // "AIProcessTurn", which moves the rest up by one; 5 then lies between
    // "MilitaryPreProcessTransferOrders" and "LaborProcessTurn".
    expected.insert(expected.begin() + 1, "OrdersProcessMPKills");
    expected.insert(expected.begin() + 5, "IncidentProcessTurn");
    EXPECT_EQ(LoggedSteps(), expected);
}

TEST_F(TurnTest, NoStatusFileWhenTheOptionIsOff)
{
    GPreferences.turnStatus = 0;
    TurnProcess();
    // The list of steps is kept in memory whether or not the status file is written.
    EXPECT_EQ(LoggedSteps(), kPlainSteps);
    // Opening for reading does not create the file, so NULL here means that the turn wrote none.
    FILE *file = std::fopen(TURN_STATUS_FILE, "r");
    EXPECT_EQ(file, nullptr);
    if (file != NULL)
        std::fclose(file);
}

// What a turn timer sees when it fires in its step.
struct TimerView {
    int32_t fired = 0;
    // The -1 values differ from what the timer is expected to record, so a timer that did not fire
    // cannot pass for one that did.
    int32_t progress = -1;
    int32_t turnState = -1;
    int32_t results = -1;
    std::string log;
};

// The checks are left to the test; the callback only copies the state, because all of it has
// changed again by the time TurnProcess returns.
void RecordTimer(int32_t, void *userData)
{
    TimerView *view = (TimerView *)userData;
    view->fired++;
    view->progress = GTurnProgress;
    view->turnState = GCurrentGame.turnState;
    view->results = GdlListGetCount(ResultsGetList());
    view->log = ReadFile(TURN_STATUS_FILE);
}

TEST_F(TurnTest, TimersRunAfterTheResultsAreCleared)
{
    GCurrentGame.turn = 9;
    // This result belongs to the turn before. It must be gone when the timer fires, so that
    // results added by timers are not cleared with the old ones.
    Result_t *stale = ResultsNew(RESULT_ECONOMY, NULL);
    ResultsAdd(stale);
    TimerView view;
    // The view is passed by address and filled in during TurnProcess, so it has to stay alive
    // until that call returns.
    TurnTimerAdd(0, 0, RecordTimer, &view);
    TurnProcess();
    EXPECT_EQ(view.fired, 1);
    EXPECT_EQ(view.progress, TURN_PROGRESS_RESULTS_CLEARED);
    EXPECT_EQ(view.turnState, TURN_PROCESS);
    EXPECT_EQ(view.results, 0);
    // Inside the turn the log names the progress and the turn.
    EXPECT_NE(view.log.find("Galaxy Size: 1\nTurn State: 20\nTurn Number: 9\nTurn status: TurnTimerUpdate\n"),
              std::string::npos)
        << view.log;
}

TEST_F(TurnTest, EndingTheTurnInSinglePlayerProcessesIt)
{
    // Nobody else has to send orders in single player, so the whole turn has run when TurnEnd
    // returns.
    TurnEnd();
    EXPECT_EQ(GCurrentGame.turn, 2);
    EXPECT_EQ(GCurrentGame.turnState, 0);
    EXPECT_EQ(LoggedSteps(), kPlainSteps);
}

TEST_F(TurnTest, MultiplayerWaitsForEveryHumanEmpire)
{
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.humanMask = 0x0A;  // empires 1 and 3
    TurnEnd();  // sends, then waits for empire 3
    EXPECT_EQ(GCurrentGame.turn, 1);
    EXPECT_EQ(GCurrentGame.turnState, TURN_WAITING);
    // Only bit 1 is set: TurnEnd has entered the player's own orders. Bit 3 is still open, so the
    // turn number stays at 1.
    EXPECT_EQ(OrdersReceivedMask(), 0x02);

    // Empire 3's (empty) packet completes the mask; its arrival runs the turn.
    uint8_t packet[ORDERS_PACKET_HEAD] = {3, 0, 0, 0, 0};
    // The first byte is the sending empire. The packet adds 0x08 to 0x02, which gives the human
    // mask 0x0A.
    ASSERT_EQ(OrdersParsePacket(packet, sizeof(packet), 3), 1);
    // The turn is started by this check and not by parsing the packet, so the check has to follow
    // each arrival.
    TurnRunWhenOrdersComplete(0);
    EXPECT_EQ(GCurrentGame.turn, 2);
    EXPECT_EQ(GCurrentGame.turnState, 0);
    EXPECT_EQ(OrdersReceivedMask(), 0);  // the merge starts the next round
}

TEST_F(TurnTest, DeadPlayerNeverProcessesAgain)
{
    GCurrentGame.multiPlayer = 1;
    // The orders count as sent, so that only the dead empire can hold the turn back.
    OrdersSetSent(1);
    RaceSetAdd(&GCurrentGame.deadRaces, 1);
    TurnRunWhenOrdersComplete(1);
    EXPECT_EQ(GCurrentGame.turn, 1);
    EXPECT_EQ(GCurrentGame.turnState, 0);
    // The same machine with its empire alive runs the turn.
    RaceSetRemove(&GCurrentGame.deadRaces, 1);
    // Nothing but the set of dead races has changed since the first call, so that set alone
    // decided whether the turn ran.
    TurnRunWhenOrdersComplete(1);
    EXPECT_EQ(GCurrentGame.turn, 2);
}

// ---------------------------------------------------------------------------
// What the turn shows, through the view services

std::vector<std::string> gViewCalls;
// What markerIsShown answers. It is a global because the services are plain function pointers and
// cannot carry state. The recorded markerHide does not reset it, so a test that sets it to 1 sees
// the marker hidden once for each time the turn asks.
int32_t gMarkerShown = 0;

void ViewCall(const std::string &call)
{
    gViewCalls.push_back(call);
}

// A view that records what it is asked; the screen manager is up, the music
// mood of empire e in situation s is 100 + 10 e + s.
ViewServices_t RecordingView()
{
    ViewServices_t view;
    // Services not filled in below stay NULL, which the view layer has to put up with.
    std::memset(&view, 0, sizeof(view));
    view.screensSwitchTo = [](int32_t id, intptr_t param) {
        ViewCall("screensSwitchTo " + std::to_string(id) + " " + std::to_string(param));
    };
    view.screensDisable = [] { ViewCall("screensDisable"); };
    view.screensEnable = [] { ViewCall("screensEnable"); };
    view.screensUpdate = [] { ViewCall("screensUpdate"); };
    // Services that only answer a question, like this one, markerIsShown and musicGetMood, are not
    // recorded. The expected lists thus hold the visible actions and do not depend on how often
    // the state is asked for.
    view.screensGetState = []() -> int32_t { return SCREENS_RUNNING; };
    view.dialogCloseAll = [] { ViewCall("dialogCloseAll"); };
    view.turnOpenProcessingDialog = [] { ViewCall("turnOpenProcessingDialog"); };
    view.turnCloseProcessingDialog = [] { ViewCall("turnCloseProcessingDialog"); };
    view.turnSetCursor = [](int32_t id) { ViewCall("turnSetCursor " + std::to_string(id)); };
    // The idle calls are recorded although they show nothing, because their place between hiding
    // the marker and switching the screen is part of the order checked.
    view.mainModalIdle = []() -> int32_t {
        ViewCall("idle");
        return 1;
    };
    view.mainGalAddNameLabel = [](int32_t index, int32_t kind) {
        ViewCall("mainGalAddNameLabel " + std::to_string(index) + " " + std::to_string(kind));
    };
    view.sysMapHideForTurn = [] { ViewCall("sysMapHideForTurn"); };
    view.sysMapShowAfterTurn = [] { ViewCall("sysMapShowAfterTurn"); };
    view.markerIsShown = []() -> int32_t { return gMarkerShown; };
    view.markerHide = [] { ViewCall("markerHide"); };
    view.markerBlock = [] { ViewCall("markerBlock"); };
    view.markerUnblock = [] { ViewCall("markerUnblock"); };
    view.timeLimitStrategicReset = [](int32_t minutes) {
        ViewCall("timeLimitStrategicReset " + std::to_string(minutes));
    };
    view.timeLimitStrategicResume = [] { ViewCall("timeLimitStrategicResume"); };
    view.timeLimitStrategicSetDone = [] { ViewCall("timeLimitStrategicSetDone"); };
    view.soundStopVoice = [] { ViewCall("soundStopVoice"); };
    view.soundPlayEffect = [](int32_t effect) -> int32_t {
        ViewCall("soundPlayEffect " + std::to_string(effect));
        return 1;
    };
    // Made so that the mood set at the end shows both arguments: 111 is 100 + 10 * 1 + 1, so
    // empire 1 in situation 1.
    view.musicGetMood = [](int32_t empire, int32_t situation) -> int32_t { return 100 + 10 * empire + situation; };
    view.musicSetMood = [](int32_t mood) { ViewCall("musicSetMood " + std::to_string(mood)); };
    view.displayInvalidateAll = [] { ViewCall("displayInvalidateAll"); };
    return view;
}

// Adds the recording view to the game of TurnTest, so the same turn can be checked by what it asks
// of the screen, the sound and the music.
class TurnViewTest : public TurnTest {
protected:
    void SetUp() override
    {
        TurnTest::SetUp();
        // The record is global and outlives a test. It is emptied after the base set-up and before
        // the view is installed, so it starts with the first call the test causes.
        gViewCalls.clear();
        gMarkerShown = 0;
        ViewServices_t view = RecordingView();
        ViewSetServices(&view);
    }
    void TearDown() override
    {
        // The view is taken out before the game is reset, so the reset is not recorded and later
        // tests run without a view again.
        ViewSetServices(NULL);
        TurnTest::TearDown();
    }
};

// What a single-player turn shows, from the End Turn button on.
const std::vector<std::string> kSinglePlayerView = {
    "screensDisable", "timeLimitStrategicSetDone",
    // the turn begins
    "markerBlock", "soundStopVoice", "turnSetCursor 8", "dialogCloseAll", "turnOpenProcessingDialog",
    "sysMapHideForTurn",
    // the turn's steps ran
    "sysMapShowAfterTurn", "screensUpdate", "turnCloseProcessingDialog", "musicSetMood 111",
    "displayInvalidateAll", "turnSetCursor 7", "markerUnblock", "screensEnable",
};

TEST_F(TurnViewTest, SinglePlayerTurnShowsItselfInOrder)
{
    TurnEnd();
    EXPECT_EQ(GCurrentGame.turn, 2);
    EXPECT_EQ(LoggedSteps(), kPlainSteps);
    EXPECT_EQ(gViewCalls, kSinglePlayerView);
}

TEST_F(TurnViewTest, MultiplayerTurnHidesTheMarkerAndShowsTheGalaxyFirst)
{
    GCurrentGame.multiPlayer = 1;
    // The limit comes back as the last call, "timeLimitStrategicReset 3", when the next turn's
    // clock starts.
    GCurrentGame.turnTimeLimit = 3;
    gMarkerShown = 1;
    TurnEnd();  // the only human empire's orders are in: the turn runs
    EXPECT_EQ(GCurrentGame.turn, 2);
    const std::vector<std::string> expected = {
        "screensDisable", "timeLimitStrategicSetDone",
        // every human empire's orders are in
        "markerHide", "idle", "idle", "screensSwitchTo 0 0", "idle", "idle",
        // the turn begins
        "markerHide", "markerBlock", "soundStopVoice", "soundPlayEffect 146", "turnSetCursor 8", "dialogCloseAll",
        "turnOpenProcessingDialog", "sysMapHideForTurn",
        // the turn's steps ran
        "sysMapShowAfterTurn", "screensUpdate", "turnCloseProcessingDialog", "musicSetMood 111",
        "displayInvalidateAll", "turnSetCursor 7", "markerUnblock", "screensEnable", "timeLimitStrategicResume",
        "timeLimitStrategicReset 3",
    };
    EXPECT_EQ(gViewCalls, expected);
}

TEST_F(TurnViewTest, ScreensThatAreNotUpAreLeftAlone)
{
    ViewServices_t view = RecordingView();
    view.screensGetState = NULL;  // answers SCREENS_NOT_INITIALIZED
    ViewSetServices(&view);
    TurnEnd();
    std::vector<std::string> expected = kSinglePlayerView;
    // Only the first and the last call depend on the screen state. The calls between them,
    // "screensUpdate" included, are made all the same.
    expected.erase(expected.begin());  // no screensDisable
    expected.pop_back();               // no screensEnable
    EXPECT_EQ(gViewCalls, expected);
}

// ---------------------------------------------------------------------------
// The player's previous-turn log

uint32_t AddMilitary(int32_t race, int32_t subKind, uint8_t mask, int32_t row, int32_t col)
{
    Result_t *r = ResultsNew(RESULT_MILITARY, NULL);
    r->race = (uint16_t)race;
    r->visibleMask = mask;
    ResultsSetDetail(r, (uint32_t)subKind << RESULT_DETAIL_SHIFT);
    // The log reads the place of a military result from its payload, the row at byte 48 and the
    // column at byte 52, to find the losses that belong to a battle.
    LeWrite32((uint8_t *)r->data + 48, (uint32_t)row);
    LeWrite32((uint8_t *)r->data + 52, (uint32_t)col);
    ResultsAdd(r);
    return r->id;
}

// Sets no detail and no payload, since for these classes the log test varies just the class, the
// race and the mask.
uint32_t AddOther(uint32_t cls, int32_t race, uint8_t mask)
{
    Result_t *r = ResultsNew(cls, NULL);
    r->race = (uint16_t)race;
    r->visibleMask = mask;
    ResultsAdd(r);
    return r->id;
}

std::vector<uint32_t> LogIds(ResultLog_t *log)
{
    std::vector<uint32_t> ids;
    // The log counts from 1, so the loop includes the count itself.
    for (int32_t n = 1; n <= ResultLogGetCount(log); n++)
        ids.push_back(ResultLogGetNth(log, n)->id);
    return ids;
}

TEST_F(TurnTest, PlayerLogKeysInTheirOrder)
{
    // The player is empire 1 (mask 0x02).
    uint32_t battle = AddMilitary(3, 7, 0x02, 5, 6);
    uint32_t shipLost = AddMilitary(3, 4, 0x02, 5, 6);
    AddMilitary(3, 4, 0x02, 1, 1);            // elsewhere
    AddMilitary(3, 4, 0x04, 5, 6);            // not the player's to see
    uint32_t fleetLost = AddMilitary(3, 20, 0x02, 5, 6);
    uint32_t seen18 = AddMilitary(0, 18, 0x02, 0, 0);
    AddMilitary(0, 18, 0x01, 0, 0);
    // Sub-kind 39 goes by race alone: empire 1's result is logged with mask 0, and empire 2's is
    // not.
    uint32_t own39 = AddMilitary(1, 39, 0x00, 0, 0);
    uint32_t other39 = AddMilitary(2, 39, 0x00, 0, 0);
    // Sub-kind 20 needs both the player's race and the player's bit, so the next result, with mask
    // 0x04, is left out.
    uint32_t own20 = AddMilitary(1, 20, 0x02, 0, 0);
    AddMilitary(1, 20, 0x04, 0, 0);
    // Economy and technology go by race: mask 0 does not hide the player's own result, and bit 1
    // does not bring in empire 2's. Diplomacy goes by the mask instead, so empire 4's result is
    // logged.
    uint32_t econ = AddOther(RESULT_ECONOMY, 1, 0);
    uint32_t otherEcon = AddOther(RESULT_ECONOMY, 2, 0x02);
    uint32_t tech = AddOther(RESULT_TECH, 1, 0);
    uint32_t diplo = AddOther(RESULT_DIPLOMACY, 4, 0x02);
    AddOther(RESULT_DIPLOMACY, 4, 0x01);

    ResultLog_t *log = ResultLogCreate();
    ResultLogSetPlayerLog(log);
    TurnGeneratePlayerLog();
    EXPECT_EQ(LogIds(log), (std::vector<uint32_t>{battle, shipLost, fleetLost, seen18, own39, own20, econ, tech,
                                                   diplo}));

    // With every race's results shown, key 3 and key 6 take the other races'
    // as well; a result found by two keys stands twice.
    ResultLogClear(log);
    // This lifts the race condition but not the mask. The fleet loss of race 3 now also answers
    // the key for sub-kind 20 and comes after the player's own, while the results with masks 0x04
    // and 0x01 remain hidden.
    GCurrentGame.debugFlags = 1;
    TurnGeneratePlayerLog();
    EXPECT_EQ(LogIds(log), (std::vector<uint32_t>{battle, shipLost, fleetLost, seen18, own39, other39, own20,
                                                   fleetLost, econ, otherEcon, tech,
                                                   diplo}));
}

}  // namespace
