// The screen manager: the table of 22 rows, switching with load, activate,
// deactivate and the deferred unload of volatile screens, refused switches
// to screens that are not there, the empire letter in front of file names,
// the set-up, suspension and exit of a game's screens with their pop-ups,
// the turn passes, the state flag and the tooltips from "teachtip.tdb".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/widget.h"
#include "platform/heap/heap.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/tmr.h"
#include "source/ui/screens.h"
#include "source/ui/screenstest.h"
#include "tests/support/guifixture.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/tdbcompile.h"

namespace {

// Everything the test screens and the recorded services did, in order.
std::vector<std::string> gLog;

// The tests look at widgets and at the log, not at pixels, so the display's redraw callback does
// nothing.
void NoRedraw(int32_t)
{
}

void Log(const std::string &line)
{
    gLog.push_back(line);
}

// ---------------------------------------------------------------------------
// Test screens: each builds one full-screen widget by hand in its load
// handler and shows it under the root in its activate handler.

struct TestScreen {
    // Non-null from the first load until the unload. The handlers below use it to tell whether the
    // manager called them in a valid order.
    DduiWidget_t *widget = nullptr;
    std::string loadedFrom;
    intptr_t lastParam = -1;
    int loads = 0;
    int unloads = 0;
};

// Indexed by screen id, so a test can look up what the handlers of a given row have done.
TestScreen gScreens[NUM_UI_SCREENS];

// The load handler receives a file name but no screen id, so the id is a template parameter and
// each row gets a function of its own. A second load without an unload between them is counted and
// logged but keeps the existing widget.
template <int Id>
void TestLoad(const char *fileName)
{
    TestScreen &s = gScreens[Id];
    Log("load " + std::to_string(Id) + " " + fileName);
    s.loadedFrom = fileName;
    s.loads++;
    if (s.widget == nullptr) {
        s.widget = dduiWidgetCreate(nullptr, nullptr, nullptr);
        dduiWidgetSetSize(s.widget, 800, 600);
    }
}

template <int Id>
void TestUnload()
{
    TestScreen &s = gScreens[Id];
    Log("unload " + std::to_string(Id));
    s.unloads++;
    // The pointer is cleared after the destroy, so a later activate or deactivate is reported as a
    // failure and TearDown does not destroy the widget a second time.
    dduiWidgetDestroy(s.widget);
    s.widget = nullptr;
}

template <int Id>
void TestActivate(DduiWidget_t *root, intptr_t param)
{
    TestScreen &s = gScreens[Id];
    Log("activate " + std::to_string(Id) + " " + std::to_string(param));
    s.lastParam = param;
    // Fails the test if the manager activates a screen before its load or after its unload. The
    // check below still keeps a null widget from being added to the root.
    EXPECT_NE(s.widget, nullptr) << "screen " << Id << " activated without being loaded";
    if (root != nullptr && s.widget != nullptr)
        dduiWidgetAddChild(root, s.widget);
}

template <int Id>
void TestDeactivate()
{
    TestScreen &s = gScreens[Id];
    Log("deactivate " + std::to_string(Id));
    EXPECT_NE(s.widget, nullptr) << "screen " << Id << " deactivated after its unload";
    // Detaches the widget without destroying it. A screen that has been left therefore still has
    // its widget until the unload handler runs.
    if (s.widget != nullptr && s.widget->parent != nullptr)
        dduiWidgetRemoveChild(s.widget->parent, s.widget);
}

template <int Id>
void TestTurnBegin()
{
    Log("turn begin " + std::to_string(Id));
}

template <int Id>
void TestTurnEnd()
{
    Log("turn end " + std::to_string(Id));
}

template <int Id>
void TestTooltips(int32_t on)
{
    Log("tooltips " + std::to_string(Id) + " " + std::to_string(on));
}

// Sets the four handlers a row needs to count as available. The turn and tooltip handlers stay
// null unless asked for, so a test can also show that a row without them is passed over.
template <int Id>
void Install(bool turnHooks = false, bool tooltips = false)
{
    ScreenDesc_t h = {};
    h.loadHandler = TestLoad<Id>;
    h.unloadHandler = TestUnload<Id>;
    h.activateHandler = TestActivate<Id>;
    h.deactivateHandler = TestDeactivate<Id>;
    if (turnHooks) {
        h.turnBeginHandler = TestTurnBegin<Id>;
        h.turnEndHandler = TestTurnEnd<Id>;
    }
    if (tooltips)
        h.tooltipsHandler = TestTooltips<Id>;
    ScreensSetHandlers(Id, &h);
}

// ---------------------------------------------------------------------------
// Recorded services

int32_t gInProgress = 0;
int32_t gMultiplayer = 0;
int32_t gChatOpen = 0;

void SvSound(int32_t ms)
{
    Log("sound " + std::to_string(ms));
}
// Reads the variable on every call, so a test can start or end a game between two calls of the
// manager by assigning gInProgress.
int32_t SvInProgress()
{
    return gInProgress;
}
int32_t SvMultiplayer()
{
    return gMultiplayer;
}
void SvCloseAll()
{
    Log("DialogCloseAll");
}
void SvShift()
{
    Log("MainClearShiftState");
}
void SvFont()
{
    Log("MainSetPlayerFont");
}
// The name is logged as the manager passes it, with the empire letter already in front, for
// example "Pmarker.wdf" for empire 2.
void SvMarkerCreate(const char *n)
{
    Log(std::string("MarkerCreate ") + n);
}
void SvMarkerDestroy()
{
    Log("MarkerDestroy");
}
void SvSummaryCreate(const char *n)
{
    Log(std::string("SummaryCreate ") + n);
}
void SvSummaryDestroy()
{
    Log("SummaryDestroy");
}
void SvSummaryRefresh()
{
    Log("SummaryRefresh");
}
void SvMeetCreate(const char *n)
{
    Log(std::string("MeetRaceCreate ") + n);
}
void SvMeetDestroy()
{
    Log("MeetRaceDestroy");
}
void SvBlameCreate(const char *n)
{
    Log(std::string("BlameCreate ") + n);
}
void SvBlameDestroy()
{
    Log("BlameDestroy");
}
void SvChatCreate(const char *n, int32_t flags)
{
    Log(std::string("ChatWindowCreate ") + n + " " + std::to_string(flags));
}
void SvChatDestroy()
{
    Log("ChatWindowDestroy");
}
// Answers from gChatOpen, which SvChatClose leaves alone. After a logged close the window still
// counts as open until the test changes the variable.
int32_t SvChatIsOpen()
{
    return gChatOpen;
}
void SvChatClose()
{
    Log("ChatWindowClose");
}
void SvSolarRefresh()
{
    Log("SolarSysRefresh");
}
void SvGalRefresh()
{
    Log("MainGalRefresh");
}
void SvDiplRefresh()
{
    Log("DiplomatRefresh");
}
void SvTechBegin()
{
    Log("TechScreenTurnBegin");
}
void SvTechEnd()
{
    Log("TechScreenTurnEnd");
}
void SvIntelBegin()
{
    Log("IntelScreenTurnBegin");
}
void SvIntelEnd()
{
    Log("IntelScreenTurnEnd");
}

// Constant and shared by the tests. A test that needs a different entry changes a copy and
// installs that, as the one for the chat window's letter does.
const ScreensServices_t kServices = {
    .soundThreadSetPeriod = SvSound,
    .gameInProgress = SvInProgress,
    .gameIsMultiplayer = SvMultiplayer,
    .empireGetLetter = nullptr,  // the manager's own "KVPDS"
    .dialogCloseAll = SvCloseAll,
    .mainClearShiftState = SvShift,
    .mainSetPlayerFont = SvFont,
    .markerCreate = SvMarkerCreate,
    .markerDestroy = SvMarkerDestroy,
    .summaryCreate = SvSummaryCreate,
    .summaryDestroy = SvSummaryDestroy,
    .summaryRefresh = SvSummaryRefresh,
    .meetRaceCreate = SvMeetCreate,
    .meetRaceDestroy = SvMeetDestroy,
    .blameCreate = SvBlameCreate,
    .blameDestroy = SvBlameDestroy,
    .chatWindowCreate = SvChatCreate,
    .chatWindowDestroy = SvChatDestroy,
    .chatWindowIsOpen = SvChatIsOpen,
    .chatWindowClose = SvChatClose,
    .solarSysRefresh = SvSolarRefresh,
    .mainGalRefresh = SvGalRefresh,
    .diplomatRefresh = SvDiplRefresh,
    .techScreenTurnBegin = SvTechBegin,
    .techScreenTurnEnd = SvTechEnd,
    .intelScreenTurnBegin = SvIntelBegin,
    .intelScreenTurnEnd = SvIntelEnd,
};

// Every test runs with the headless display at 800 x 600, the timers, the
// recorded services and a fresh table.
class Screens : public testing::Test {
protected:
    GuiTestDisplay_t display = {.redraw = NoRedraw};

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        // The reset comes before the services are installed, the same order the empire letter test
        // uses when it starts the manager afresh in its loop.
        ScreensTestReset();
        ScreensSetServices(&kServices);
        // GPreferences is global and outlives a test. The turn pass test sets screenVolatile to 0,
        // so it has to be put back here before the next one.
        GPreferences.screenVolatile = 1;
        GPreferences.toolTips = 1;
        // Cleared after the reset, so lines logged while the manager was being reset do not show
        // up in the test's first Take.
        gLog.clear();
        for (TestScreen &s : gScreens)
            s = TestScreen();
        gInProgress = 0;
        gMultiplayer = 0;
        gChatOpen = 0;
    }
    void TearDown() override
    {
        // The manager is reset first, then the widgets still held by the test screens are
        // destroyed, and the timers are serviced while the display still exists.
        ScreensTestReset();
        for (TestScreen &s : gScreens)
            dduiWidgetDestroy(s.widget);
        TmrServiceTimers();
        GuiTestStopDisplay(&display);
        GuiTestStopServices();
    }

    // The log so far, then cleared.
    static std::vector<std::string> Take()
    {
        // Copying and clearing in one step means each expectation covers just the lines since the
        // previous Take.
        std::vector<std::string> out = gLog;
        gLog.clear();
        return out;
    }
    // The log without the sound-period and Shift lines.
    static std::vector<std::string> TakeScreenLines()
    {
        std::vector<std::string> out;
        for (const std::string &l : gLog)
            if (l.rfind("sound ", 0) != 0 && l != "MainClearShiftState")
                out.push_back(l);
        gLog.clear();
        return out;
    }
};

typedef std::vector<std::string> Lines;

TEST_F(Screens, TableHoldsEveryRowWithItsFileAndFlags)
{
    struct Row {
        const char *file;
        int32_t isVolatile;
        int32_t isPrefixed;
    };
    // The position in this list is the screen id. Rows 15 and 16 share "loadsave.wdf", and rows 19
    // and 20 share "winlose.wdf", so a file name does not identify a screen. Rows 0, 2 and 3 are
    // the resident ones; rows 0 to 4 and 12 carry the empire letter.
    const Row rows[NUM_UI_SCREENS] = {
        {"maingal.wdf", 0, 1}, {"tactscn.wdf", 1, 1},  {"solars.wdf", 0, 1},   {"diplomt.wdf", 0, 1},
        {"intel.wdf", 1, 1},   {"options.wdf", 1, 0},  {"gmesetup.wdf", 1, 0}, {"emppick.wdf", 1, 0},
        {"mpsetup.wdf", 1, 0}, {"mplobby.wdf", 1, 0},  {"opening.wdf", 1, 0},  {"civconf.wdf", 1, 0},
        {"tech.wdf", 1, 1},    {"movie.wdf", 1, 0},    {"fame.wdf", 1, 0},     {"loadsave.wdf", 1, 0},
        {"loadsave.wdf", 1, 0}, {"scrnsave.wdf", 1, 0}, {"credits.wdf", 1, 0}, {"winlose.wdf", 1, 0},
        {"winlose.wdf", 1, 0}, {"power.wdf", 1, 0},
    };
    for (int32_t id = 0; id < NUM_UI_SCREENS; id++) {
        const ScreenDesc_t *d = ScreensGetDesc(id);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->wdfFileName, rows[id].file) << id;
        EXPECT_EQ(d->isVolatile, rows[id].isVolatile) << id;
        EXPECT_EQ(d->isPrefixed, rows[id].isPrefixed) << id;
        EXPECT_EQ(ScreensIsEmpirePrefixed(id), rows[id].isPrefixed) << id;
        EXPECT_EQ(d->state, 0) << id;
        // A fresh table has file names and flags but no handlers, so no row is available until a
        // test installs some.
        EXPECT_EQ(ScreensIsAvailable(id), 0) << id;
    }
    // An id just outside either end gives null here, whereas ScreensSwitchTo, ScreensSetVolatile
    // and ScreensSetStateFlag assert on such an id.
    EXPECT_EQ(ScreensGetDesc(-1), nullptr);
    EXPECT_EQ(ScreensGetDesc(NUM_UI_SCREENS), nullptr);
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_NONE);
    EXPECT_EQ(ScreensGetPreviousScreen(), SCREEN_NONE);
    EXPECT_EQ(ScreensGetState(), SCREENS_NOT_INITIALIZED);
}

TEST_F(Screens, SwitchToRowWithoutHandlersIsRefusedWithALine)
{
    // A valid current screen with parameter 4 comes first, so the refusals below can be seen to
    // change neither the screen nor its parameter.
    Install<SCREEN_GAMESETUP>();
    ScreensSwitchTo(SCREEN_GAMESETUP, 4);
    gLog.clear();

    testing::internal::CaptureStdout();
    ScreensSwitchTo(SCREEN_OPTIONS, 9);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Screens: screen 5 (options.wdf) is not available"), std::string::npos) << out;
    EXPECT_EQ(Take(), Lines{}) << "a refused switch touches nothing";
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_GAMESETUP);
    EXPECT_EQ(ScreensGetCurrentParam(), 4);

    // A row that has only some of its four handlers is refused too.
    ScreenDesc_t partial = {};
    // Load and activate without unload and deactivate: such a screen could be entered but not
    // left, so the row has to stay unavailable.
    partial.loadHandler = TestLoad<SCREEN_OPTIONS>;
    partial.activateHandler = TestActivate<SCREEN_OPTIONS>;
    ScreensSetHandlers(SCREEN_OPTIONS, &partial);
    testing::internal::CaptureStdout();
    ScreensSwitchTo(SCREEN_OPTIONS, 9);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("is not available"), std::string::npos) << out;
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_GAMESETUP);

    // Removing a screen's handlers makes its row refuse again.
    Install<SCREEN_OPTIONS>();
    EXPECT_EQ(ScreensIsAvailable(SCREEN_OPTIONS), 1);
    // A null description clears the row's handlers.
    ScreensSetHandlers(SCREEN_OPTIONS, nullptr);
    EXPECT_EQ(ScreensIsAvailable(SCREEN_OPTIONS), 0);
}

TEST_F(Screens, VolatileScreensLoadOnSwitchAndUnloadAfterTheTimers)
{
    Install<SCREEN_GAMESETUP>();
    Install<SCREEN_EMPPICK>();

    ScreensSwitchTo(SCREEN_GAMESETUP, 11);
    // The sound period drops to 30 for the switch and returns to 50 once the screen is active.
    // Nothing is deactivated, since no screen was current. The extra parentheses around Lines keep
    // the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(Take(), (Lines{"sound 30", "load 6 gmesetup.wdf", "activate 6 11", "sound 50", "MainClearShiftState"}));
    EXPECT_EQ(ScreensGetDesc(SCREEN_GAMESETUP)->state, SCREEN_STATE_LOADED);
    EXPECT_EQ(gScreens[SCREEN_GAMESETUP].widget->parent, GDisplayRootWidget);

    ScreensSwitchTo(SCREEN_EMPPICK, 22);
    // The old screen is deactivated before the new one is loaded. There is no "unload 6" yet; that
    // waits for the timers.
    EXPECT_EQ(TakeScreenLines(), (Lines{"deactivate 6", "load 7 emppick.wdf", "activate 7 22"}));
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_EMPPICK);
    EXPECT_EQ(ScreensGetCurrentParam(), 22);
    EXPECT_EQ(ScreensGetPreviousScreen(), SCREEN_GAMESETUP);
    EXPECT_EQ(ScreensGetPreviousParam(), 11);
    // The screen left stays alive until the timers run.
    EXPECT_EQ(ScreensGetDesc(SCREEN_GAMESETUP)->state, SCREEN_STATE_LOADED | SCREEN_STATE_UNLOAD_PENDING);
    EXPECT_NE(gScreens[SCREEN_GAMESETUP].widget, nullptr);
    // Deactivating took the widget off the root, so the screen is no longer shown although it is
    // still in memory.
    EXPECT_EQ(gScreens[SCREEN_GAMESETUP].widget->parent, nullptr);

    TmrServiceTimers();
    EXPECT_EQ(Take(), Lines{"unload 6"});
    // The timer clears the loaded and the pending bit together, which leaves the row as it was
    // before its first load.
    EXPECT_EQ(ScreensGetDesc(SCREEN_GAMESETUP)->state, 0);
    EXPECT_EQ(ScreensGetDesc(SCREEN_EMPPICK)->state, SCREEN_STATE_LOADED);
    TmrServiceTimers();
    EXPECT_EQ(Take(), Lines{}) << "the unload timer fires once";
}

TEST_F(Screens, SwitchingBackBeforeTheTimersDropsThePendingUnload)
{
    Install<SCREEN_GAMESETUP>();
    Install<SCREEN_EMPPICK>();
    ScreensSwitchTo(SCREEN_GAMESETUP, 1);
    ScreensSwitchTo(SCREEN_EMPPICK, 2);
    // Screen 6 is loaded with its unload pending at this point. The switch clears the pending bit
    // and calls the load handler again, while screen 7 becomes the one waiting for the timer. If
    // the bit stayed set, the timer would destroy the screen being shown.
    ScreensSwitchTo(SCREEN_GAMESETUP, 3);
    gLog.clear();
    EXPECT_EQ(ScreensGetDesc(SCREEN_GAMESETUP)->state, SCREEN_STATE_LOADED);
    EXPECT_EQ(gScreens[SCREEN_GAMESETUP].loads, 2) << "loaded again by the switch";

    TmrServiceTimers();
    EXPECT_EQ(Take(), Lines{"unload 7"});
    EXPECT_EQ(gScreens[SCREEN_GAMESETUP].unloads, 0);
    EXPECT_EQ(gScreens[SCREEN_GAMESETUP].widget->parent, GDisplayRootWidget);
}

TEST_F(Screens, SwitchToTheCurrentScreenDeactivatesLoadsAndActivatesIt)
{
    Install<SCREEN_GAMESETUP>();
    ScreensSwitchTo(SCREEN_GAMESETUP, 1);
    gLog.clear();
    // Switching to the current screen is not a shortcut: it is left and entered again with the new
    // parameter 5, and it becomes its own previous screen with the old parameter 1.
    ScreensSwitchTo(SCREEN_GAMESETUP, 5);
    EXPECT_EQ(TakeScreenLines(), (Lines{"deactivate 6", "load 6 gmesetup.wdf", "activate 6 5"}));
    EXPECT_EQ(ScreensGetPreviousScreen(), SCREEN_GAMESETUP);
    EXPECT_EQ(ScreensGetPreviousParam(), 1);
    TmrServiceTimers();
    // Leaving the screen for itself must not leave an unload pending, or this timer pass would
    // take away the screen on display.
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(ScreensGetDesc(SCREEN_GAMESETUP)->state, SCREEN_STATE_LOADED);
}

TEST_F(Screens, TwoScreensLeftInQuickSuccessionGoInOneTimerPassInIdOrder)
{
    Install<SCREEN_OPTIONS>();
    Install<SCREEN_GAMESETUP>();
    Install<SCREEN_EMPPICK>();
    // Screen 7 is left first and screen 6 second, yet the unloads come as 6 and then 7. The timer
    // goes through the table by id, not in the order of leaving.
    ScreensSwitchTo(SCREEN_EMPPICK, 0);
    ScreensSwitchTo(SCREEN_GAMESETUP, 0);
    ScreensSwitchTo(SCREEN_OPTIONS, 0);
    gLog.clear();
    TmrServiceTimers();
    EXPECT_EQ(Take(), (Lines{"unload 6", "unload 7"}));
    EXPECT_EQ(ScreensGetDesc(SCREEN_OPTIONS)->state, SCREEN_STATE_LOADED);
}

TEST_F(Screens, SwitchFindsTheWidgetUnderThePointerAndClosesDialogsInAGame)
{
    Install<SCREEN_GAMESETUP>();
    // The point (10, 20) lies inside the 800 x 600 widget that TestLoad creates. No mouse message
    // is sent, so the widget under the pointer must come from the switch itself.
    GDisplayPointerX = 10;
    GDisplayPointerY = 20;
    ScreensSwitchTo(SCREEN_GAMESETUP, 0);
    EXPECT_EQ(DisplayGetPointerWidget(), gScreens[SCREEN_GAMESETUP].widget);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "DialogCloseAll"), 0) << "no game in progress";

    // With a game in progress the dialogs are closed after the sound period changes and before the
    // old screen is deactivated.
    gInProgress = 1;
    gLog.clear();
    ScreensSwitchTo(SCREEN_GAMESETUP, 0);
    EXPECT_EQ(Take(), (Lines{"sound 30", "DialogCloseAll", "deactivate 6", "load 6 gmesetup.wdf", "activate 6 0",
                             "sound 50", "MainClearShiftState"}));
}

TEST_F(Screens, TheSlideshowKeepsTheSoundThreadAt30)
{
    Install<SCREEN_SLIDESHOW>();
    ScreensSwitchTo(SCREEN_SLIDESHOW, 0);
    Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "sound 30"), 1);
    // Other screens go back to 50 at the end of a switch; for this one the period set at the start
    // stays in force.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "sound 50"), 0);
}

TEST_F(Screens, PrefixedNamesCarryThePlayersEmpireLetter)
{
    Install<SCREEN_TACTICAL>();
    // The switch works although ScreensInitialize has not been called. The letter is then the one
    // for empire 0.
    ScreensSwitchTo(SCREEN_TACTICAL, 0);
    EXPECT_EQ(gScreens[SCREEN_TACTICAL].loadedFrom, "Ktactscn.wdf") << "empire 0 before any game";

    const char letters[MAX_EMPIRES] = {'K', 'V', 'P', 'D', 'S'};
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        EXPECT_EQ(ScreensGetEmpireLetter(empire), letters[empire]);
        ScreensSuspend();
        // The reset drops the handlers and services, so both are installed again before
        // ScreensInitialize takes the next empire. A second ScreensInitialize without leaving the
        // running state would be ignored and keep the old letter.
        ScreensTestReset();
        ScreensSetServices(&kServices);
        Install<SCREEN_TACTICAL>();
        Install<SCREEN_OPTIONS>();
        ScreensInitialize(empire);
        ScreensSwitchTo(SCREEN_TACTICAL, 0);
        EXPECT_EQ(gScreens[SCREEN_TACTICAL].loadedFrom, std::string(1, letters[empire]) + "tactscn.wdf");
        ScreensSwitchTo(SCREEN_OPTIONS, 0);
        EXPECT_EQ(gScreens[SCREEN_OPTIONS].loadedFrom, "options.wdf") << "not prefixed";
        // Runs the pending unload of the tactical screen before the next pass resets the manager.
        TmrServiceTimers();
    }
}

TEST_F(Screens, InitializeLoadsResidentScreensAndCreatesThePopups)
{
    Install<SCREEN_MAINGAL>(true, true);
    Install<SCREEN_SOLARSYS>();
    gInProgress = 1;
    ScreensInitialize(2);
    // Empire 2 gives the letter P. The marker comes first, then the resident screens in id order,
    // then the other pop-ups, the refreshes, the font and the tooltips. No screen is activated,
    // and there is no chat window because gMultiplayer is 0. The solar system row was installed
    // without a tooltip handler, so one tooltip line appears.
    EXPECT_EQ(Take(), (Lines{"sound 30", "MarkerCreate Pmarker.wdf", "load 0 Pmaingal.wdf", "load 2 Psolars.wdf",
                             "SummaryCreate Psummary.wdf", "MeetRaceCreate Pmrwin.wdf", "BlameCreate Pblame.wdf",
                             "SolarSysRefresh", "MainGalRefresh", "DiplomatRefresh", "SummaryRefresh",
                             "MainSetPlayerFont", "tooltips 0 1", "sound 50"}));
    EXPECT_EQ(ScreensGetState(), SCREENS_RUNNING);
    EXPECT_EQ(ScreensGetDesc(SCREEN_MAINGAL)->state, SCREEN_STATE_LOADED);
    EXPECT_EQ(ScreensGetDesc(SCREEN_DIPLOMACY)->state, 0) << "a resident row without its module stays unloaded";

    // A second set-up while running is ignored.
    ScreensInitialize(3);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(Screens, TheChatWindowComesOnlyWithMultiplayerFromInitializeButAlwaysFromResume)
{
    // Empire 1 gives V, 4 gives S and 3 gives D, so each chat line below shows which call it came
    // from.
    ScreensInitialize(1);
    Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ChatWindowCreate V_chat.wdf 0"), 0);
    ScreensSuspend();
    gLog.clear();

    gMultiplayer = 1;
    ScreensInitialize(4);
    lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ChatWindowCreate S_chat.wdf 0"), 1);
    ScreensSuspend();

    gMultiplayer = 0;
    gChatOpen = 1;
    gLog.clear();
    ScreensResume(3);
    // The open chat window is closed, destroyed and created again even though gMultiplayer is 0.
    // The order also differs from ScreensInitialize: here the font is set before the four
    // refreshes, not after them.
    EXPECT_EQ(Take(), (Lines{"sound 30", "MarkerCreate Dmarker.wdf", "SummaryCreate Dsummary.wdf",
                             "MeetRaceCreate Dmrwin.wdf", "ChatWindowClose", "ChatWindowDestroy",
                             "ChatWindowCreate D_chat.wdf 0", "BlameCreate Dblame.wdf", "MainSetPlayerFont",
                             "SolarSysRefresh", "MainGalRefresh", "DiplomatRefresh", "SummaryRefresh", "sound 50"}));
}

TEST_F(Screens, TheChatWindowTakesTheGameRecordsLetterWhenOneIsInstalled)
{
    ScreensCreateChatWindow(2);
    // The old window is destroyed before the new one is created, even when none was created
    // before. Without a letter service the manager's own table gives P for empire 2.
    EXPECT_EQ(Take(), (Lines{"ChatWindowDestroy", "ChatWindowCreate P_chat.wdf 0"}));
    ScreensServices_t services = kServices;
    // Returns small letters, which the manager's own table does not contain: 'a' + 2 is 'c', so
    // the name below proves that the service was asked.
    services.empireGetLetter = [](int32_t empireId) -> char { return (char)('a' + empireId); };
    ScreensSetServices(&services);
    ScreensCreateChatWindow(2);
    EXPECT_EQ(Take(), (Lines{"ChatWindowDestroy", "ChatWindowCreate c_chat.wdf 0"}));
}

TEST_F(Screens, SuspendKeepsTheCurrentResidentScreenIntoTheNextGame)
{
    Install<SCREEN_MAINGAL>();
    Install<SCREEN_SOLARSYS>();
    Install<SCREEN_GAMESETUP>();
    ScreensInitialize(0);
    ScreensSwitchTo(SCREEN_MAINGAL, 7);
    gLog.clear();

    ScreensSuspend();
    // The pop-ups go first, then the resident screens. Screen 0 is current and therefore stays
    // loaded, while screen 2 is unloaded at once without waiting for the timers.
    EXPECT_EQ(Take(), (Lines{"MarkerDestroy", "SummaryDestroy", "MeetRaceDestroy", "ChatWindowDestroy",
                             "BlameDestroy", "unload 2"}));
    EXPECT_EQ(ScreensGetState(), SCREENS_SUSPENDED);
    EXPECT_EQ(ScreensGetDesc(SCREEN_MAINGAL)->state, SCREEN_STATE_LOADED);

    // Between games resident screens are not shown; volatile ones are.
    ScreensSwitchTo(SCREEN_SOLARSYS, 0);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_MAINGAL);
    ScreensSwitchTo(SCREEN_GAMESETUP, 0);
    EXPECT_EQ(TakeScreenLines(), (Lines{"deactivate 0", "load 6 gmesetup.wdf", "activate 6 0"}));
    // Refused although the galaxy screen is still loaded: the state decides here, not whether the
    // row has its widget.
    ScreensSwitchTo(SCREEN_MAINGAL, 8);
    EXPECT_EQ(Take(), Lines{});

    // Resume loads the resident screens that were unloaded; the galaxy,
    // current when the game ended, is still loaded and not built twice.
    ScreensResume(0);
    Lines lines = TakeScreenLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "load 0 Kmaingal.wdf"), 0);
    EXPECT_EQ(ScreensGetDesc(SCREEN_MAINGAL)->state, SCREEN_STATE_LOADED);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "load 2 Ksolars.wdf"), 1);
    EXPECT_EQ(ScreensGetState(), SCREENS_RUNNING);
}

TEST_F(Screens, UpdateAndResumeReenterTheCurrentResidentScreen)
{
    Install<SCREEN_MAINGAL>();
    ScreensInitialize(0);
    ScreensSwitchTo(SCREEN_MAINGAL, 7);
    gLog.clear();
    ScreensUpdate();
    // The four refreshes run first, then the current screen is deactivated and activated with the
    // parameter it already had, 7. There is no load line, so the existing widget is used again.
    EXPECT_EQ(TakeScreenLines(), (Lines{"SolarSysRefresh", "MainGalRefresh", "DiplomatRefresh", "SummaryRefresh",
                                        "deactivate 0", "activate 0 7"}));

    ScreensSuspend();
    gLog.clear();
    // Empire 1 would load "Vmaingal.wdf", but the screen kept by the suspension is entered again
    // as it is, with its old parameter.
    ScreensResume(1);
    Lines lines = TakeScreenLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "load 0 Vmaingal.wdf"), 0) << "still loaded";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "activate 0 7"), 1);
}

TEST_F(Screens, TurnPassesReachResidentScreensAndTheResearchAndIntelligenceHooks)
{
    Install<SCREEN_MAINGAL>(true);
    Install<SCREEN_SOLARSYS>(true);
    Install<SCREEN_INTEL>(true);
    Install<SCREEN_TECH>(true);
    ScreensInitialize(0);
    gLog.clear();

    ScreensDisable();
    // ScreensDisable runs the turn end pass and ScreensEnable the turn begin pass. Rows 4 and 12
    // have turn handlers installed too, but as volatile screens they are reached only through the
    // two services.
    EXPECT_EQ(Take(), (Lines{"turn end 0", "turn end 2", "TechScreenTurnEnd", "IntelScreenTurnEnd"}));
    ScreensEnable();
    EXPECT_EQ(Take(), (Lines{"turn begin 0", "turn begin 2", "TechScreenTurnBegin", "IntelScreenTurnBegin"}));

    // With SCREENVOLATILE off the two screens are resident and told through
    // their rows as well.
    ScreensSuspend();
    GPreferences.screenVolatile = 0;
    ScreensInitialize(0);
    EXPECT_EQ(ScreensGetDesc(SCREEN_INTEL)->isVolatile, 0);
    EXPECT_EQ(ScreensGetDesc(SCREEN_TECH)->isVolatile, 0);
    gLog.clear();
    ScreensEnable();
    // The rows are told in id order, 0, 2, 4 and 12, and the services for screens 12 and 4 follow
    // in addition.
    EXPECT_EQ(Take(), (Lines{"turn begin 0", "turn begin 2", "turn begin 4", "turn begin 12", "TechScreenTurnBegin",
                             "IntelScreenTurnBegin"}));
}

TEST_F(Screens, StateFlagAndVolatileFlagReturnTheirPreviousValues)
{
    Install<SCREEN_GAMESETUP>();
    ScreensSwitchTo(SCREEN_GAMESETUP, 0);
    EXPECT_EQ(ScreensSetStateFlag(SCREEN_GAMESETUP, 1), 0);
    EXPECT_EQ(ScreensGetDesc(SCREEN_GAMESETUP)->state, SCREEN_STATE_LOADED | SCREEN_STATE_MARK);
    // Any value other than 0 counts as set: after the 5 the next call returns 1, not 5. The mark
    // is a bit of its own, so clearing it leaves the loaded bit alone.
    EXPECT_EQ(ScreensSetStateFlag(SCREEN_GAMESETUP, 5), 1);
    EXPECT_EQ(ScreensSetStateFlag(SCREEN_GAMESETUP, 0), 1);
    EXPECT_EQ(ScreensGetDesc(SCREEN_GAMESETUP)->state, SCREEN_STATE_LOADED);
    EXPECT_EQ(ScreensSetStateFlag(SCREEN_GAMESETUP, 0), 0);

    // The table starts this row as volatile, so the first call returns 1 and the second returns
    // the 0 just stored.
    EXPECT_EQ(ScreensSetVolatile(SCREEN_TACTICAL, 0), 1);
    EXPECT_EQ(ScreensGetDesc(SCREEN_TACTICAL)->isVolatile, 0);
    EXPECT_EQ(ScreensSetVolatile(SCREEN_TACTICAL, 1), 0);
}

TEST_F(Screens, StartupMakesTheDialogStackAndShutdownUnloadsEverything)
{
    Stack_t *stack = ScreensStartup();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(ScreensGetDialogStack(), stack);
    EXPECT_EQ(stack->maxSize, SCREENS_DIALOG_STACK_SIZE);
    // The stack holds pointers to dialogs, not the dialogs themselves.
    EXPECT_EQ(stack->itemSize, sizeof(void *));
    EXPECT_EQ(StackIsEmpty(stack), 1);

    Install<SCREEN_MAINGAL>();
    Install<SCREEN_SOLARSYS>();
    Install<SCREEN_GAMESETUP>();
    Install<SCREEN_EMPPICK>();
    ScreensInitialize(0);
    // Screen 7 is left with its unload pending and screen 6 is current, so the shutdown has one
    // screen of each kind to deal with besides the two resident ones.
    ScreensSwitchTo(SCREEN_EMPPICK, 0);
    ScreensSwitchTo(SCREEN_GAMESETUP, 0);
    gLog.clear();

    ScreensShutdown();
    // Unlike a suspension, the shutdown also unloads the current screen and does not wait for the
    // timer of the pending one. Screen 6 is unloaded without a deactivate line before it.
    EXPECT_EQ(Take(), (Lines{"MarkerDestroy", "SummaryDestroy", "MeetRaceDestroy", "ChatWindowDestroy",
                             "BlameDestroy", "unload 0", "unload 2", "unload 6", "unload 7"}));
    EXPECT_EQ(ScreensGetDialogStack(), nullptr);
    EXPECT_EQ(ScreensGetState(), SCREENS_NOT_INITIALIZED);
    for (int32_t id = 0; id < NUM_UI_SCREENS; id++)
        EXPECT_EQ(ScreensGetDesc(id)->state, 0) << id;
    TmrServiceTimers();
    EXPECT_EQ(Take(), Lines{}) << "nothing is unloaded twice";
}

TEST_F(Screens, SetTooltipsNeedsAGameInProgress)
{
    Install<SCREEN_MAINGAL>(false, true);
    Install<SCREEN_INTEL>(false, true);
    ScreensInitialize(0);
    gLog.clear();
    // The manager is running here, but gInProgress is still 0, so no handler is called.
    ScreensSetTooltips(1);
    EXPECT_EQ(Take(), Lines{});
    gInProgress = 1;
    ScreensSetTooltips(0);
    EXPECT_EQ(Take(), Lines{"tooltips 0 0"}) << "only resident screens";
    ScreensSuspend();
    gLog.clear();
    // gInProgress is still 1, so it is the suspended state that blocks the call this time. Both
    // conditions have to hold.
    ScreensSetTooltips(1);
    EXPECT_EQ(Take(), Lines{}) << "not between games";
}

// ---------------------------------------------------------------------------
// Tooltips from "teachtip.tdb"

struct TestControl {
    DduiWidget_t *widget;
};

// The manager holds controls as untyped pointers and gets their widget through an accessor
// registered for each control type. One function can serve several types here because the test's
// controls share one layout.
DduiWidget_t *TestControlWidget(void *control)
{
    return ((TestControl *)control)->widget;
}

// Holds pointers to controls, like a screen's record of bound controls. The bindings find each
// field by its byte offset, so a field may be null when its control is not bound.
struct TestRecord {
    TestControl *button;
    TestControl *box;
    TestControl *list;
};

class ScreensTips : public Screens {
protected:
    std::string archive;

    void SetUp() override
    {
        // The base set-up goes first, because it resets the manager and starts the services used
        // below.
        Screens::SetUp();
        // Ids 102 and 104 are left out on purpose, so the test has both a bound control and a
        // direct query without a text.
        std::vector<TdbEntryDef_t> entries = {{101, "Ends the turn", "tips", 1}, {103, "Your colonies", "tips", 2}};
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        ASSERT_EQ(TdbBuildDatabase("teachtip", &entries, &image, &errors), 1);
        archive = TestArchiveOpen("screens_tips.res", {{SCREENS_TEACHTIP_DB, image}});
        ASSERT_NE(archive, "");
    }
    void TearDown() override
    {
        // The manager is reset while the archive is still open. The file can be removed once the
        // archive is closed, and the base teardown comes last because it stops the services.
        ScreensTestReset();
        UnzipCloseArchive();
        remove(archive.c_str());
        Screens::TearDown();
    }
};

TEST_F(ScreensTips, AttachSetsTextAndDelayWhereTheDatabaseHasOne)
{
    ScreensSetWidgetAccessor(WDF_TYPE_PUSH_BUTTON, TestControlWidget);
    ScreensSetWidgetAccessor(WDF_TYPE_LIST_BOX, TestControlWidget);
    TestControl button = {dduiWidgetCreate(nullptr, nullptr, nullptr)};
    TestControl list = {dduiWidgetCreate(nullptr, nullptr, nullptr)};
    // A delay other than the manager's own shows that a control without a text keeps what it had.
    dduiWidgetSetHoverDelay(list.widget, 20);
    TestRecord record = {&button, nullptr, &list};
    const WdfBinding_t bindings[] = {
        {WDF_TYPE_PUSH_BUTTON, 101, (int32_t)offsetof(TestRecord, button)},
        {WDF_TYPE_PICTURE_BOX, 103, (int32_t)offsetof(TestRecord, box)},  // not bound: skipped
        {WDF_TYPE_LIST_BOX, 102, (int32_t)offsetof(TestRecord, list)},    // no text under 102
    };

    // The 3 is the number of bindings, and the last argument turns the tips on. Id 103 has a text
    // but its field is null, so that entry is passed over without needing an accessor for its
    // type.
    ScreensAttachTooltips(bindings, &record, 3, 1);
    EXPECT_STREQ(dduiWidgetGetTip(button.widget), "Ends the turn");
    EXPECT_EQ(dduiWidgetGetHoverDelay(button.widget), SCREENS_TIP_HOVER_DELAY);
    EXPECT_EQ(dduiWidgetGetTip(list.widget), nullptr);
    EXPECT_EQ(dduiWidgetGetHoverDelay(list.widget), 20) << "unchanged without a text";
    // The second argument is 0 rather than the button's id 101, and the widget is still found: the
    // type selects the accessor and the offset selects the field.
    EXPECT_EQ(ScreensGetBoundWidget(WDF_TYPE_PUSH_BUTTON, 0, (int32_t)offsetof(TestRecord, button), &record),
              button.widget);

    ScreensAttachTooltips(bindings, &record, 3, 0);
    EXPECT_EQ(dduiWidgetGetTip(button.widget), nullptr);

    EXPECT_STREQ(ScreensGetTeachTip(103), "Your colonies");
    EXPECT_EQ(ScreensGetTeachTip(104), nullptr);
    // These widgets are not in gScreens, so the fixture's teardown would not destroy them.
    dduiWidgetDestroy(button.widget);
    dduiWidgetDestroy(list.widget);
}

// ---------------------------------------------------------------------------
// Assertions

TEST(ScreensDeath, IdRangeTypeIdAndStateAreAsserted)
{
    struct Case {
        void (*call)();
        const char *text;
    };
    // The ids used are the first ones outside the range at either end, NUM_UI_SCREENS and -1.
    // ScreensDisable and ScreensEnable need no bad argument, since the reset before the call
    // leaves the manager in the state they reject.
    const Case cases[] = {
        {[] { ScreensSetVolatile(NUM_UI_SCREENS, 1); }, "screenId >= 0 && screenId < NUM_UI_SCREENS"},
        {[] { ScreensSetStateFlag(-1, 0); }, "screenId >= 0 && screenId < NUM_UI_SCREENS"},
        {[] { ScreensSwitchTo(NUM_UI_SCREENS, 0); }, "screenId >= 0 && screenId < NUM_UI_SCREENS"},
        {[] { ScreensDisable(); }, "_screensState != SCREENS_NOT_INITIALIZED"},
        {[] { ScreensEnable(); }, "_screensState != SCREENS_NOT_INITIALIZED"},
        {[] {
             // A single null slot serves as the record, so offset 0 refers to valid memory and the
             // assertion is about the control type.
             void *record = nullptr;
             ScreensGetBoundWidget(3, 0, 0, &record);
         },
         "Garbled wdfObject passed"},
    };
    for (const Case &c : cases) {
        // Each case runs in a child process of its own, so one assertion does not stop the others
        // and the parent's manager is untouched. The reset inside the child gives every call the
        // same starting state. The text is matched as a regular expression against the child's
        // error output.
        EXPECT_EXIT(
            {
                OsAssertSetHandler(nullptr);
                ScreensTestReset();
                c.call();
            },
            testing::ExitedWithCode(255), c.text);
    }
}

}  // namespace
