// The main window and the idle pass, headless: the global keys (Esc, F1 to
// F5, Pause, Shift and Control, F6), which messages count as input, the
// state flag message, the idle timer's screen saver rules, activation with
// its paused clock and the full redraw after it, the redraw requests, the
// idle pass's timers, after-movie action and animation frames, the modal
// pumps and MainWait, the player's tooltip style and the first screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lib/gui/display.h"
#include "lib/gui/tip.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osclock.h"
#include "platform/os/osmsg.h"
#include "platform/os/osthread.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/main/main.h"
#include "source/main/mainexit.h"
#include "source/main/mainhooks.h"
#include "source/main/mainpriv.h"
#include "source/main/mainwin.h"
#include "source/main/mainwintest.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/tmr.h"
#include "source/ui/screens.h"
#include "source/ui/screenstest.h"
#include "source/ui/scrnsave/scrnsave.h"
#include "tests/support/gamefixture.h"
#include "tests/support/guifixture.h"

namespace {

// The screens the tests switch between: each records its activations.
struct Activation {
    int32_t screen;
    // The argument of the switch, kept as a plain integer because its meaning differs by caller:
    // Pause passes the address of a flag, the idle timer passes 0.
    intptr_t param;
    int32_t afterMovieAction;  // the shell's pending action at that moment
};
// A global, since the handlers are plain functions without a context argument. It outlives each
// fixture object, so SetUp and Show empty it and a test counts only the switches it caused itself.
std::vector<Activation> gActivations;

void TestLoad(const char *)
{
}
void TestVoid()
{
}
// Each screen shows a window of its own while it is current, as a built
// screen does (the shell ends the program when a screen it shows builds
// nothing); the screens that build nothing show none.
DduiWidget_t *gShown[NUM_UI_SCREENS];
// Makes a screen's activation add no widget, as with a description that cannot be read.
// InstallScreen sets it back to false for the next test.
bool gBuildsNothing[NUM_UI_SCREENS];
// The handler is not told which screen it serves, so the number is compiled in and every screen
// gets a function of its own.
template <int Id>
void TestActivate(DduiWidget_t *parent, intptr_t param)
{
    // Recorded before the early return, so a screen that builds nothing still counts as activated.
    // The pending action is read here because a later look could not tell whether it was cleared
    // before or after the switch.
    gActivations.push_back({Id, param, MainGetAfterMovieAction()});
    if (parent == nullptr || gBuildsNothing[Id])
        return;
    gShown[Id] = dduiWidgetCreate(nullptr, nullptr, nullptr);
    dduiWidgetAddChild(parent, gShown[Id]);
}
template <int Id>
void TestDeactivate()
{
    // Nothing is shown after an activation without a parent or with gBuildsNothing set, so there
    // may be nothing to destroy.
    if (gShown[Id] != nullptr)
        dduiWidgetDestroy(gShown[Id]);
    // Without this a second deactivation would destroy the same widget twice.
    gShown[Id] = nullptr;
}

template <int Id>
void InstallScreen()
{
    ScreenDesc_t handlers;
    // Handlers not named below must be null, not whatever was on the stack.
    std::memset(&handlers, 0, sizeof(handlers));
    handlers.loadHandler = TestLoad;
    handlers.unloadHandler = TestVoid;
    handlers.activateHandler = TestActivate<Id>;
    handlers.deactivateHandler = TestDeactivate<Id>;
    ScreensSetHandlers(Id, &handlers);
    ScreensSetVolatile(Id, 1);
    // The arrays outlive a test, so what an earlier one left is wiped. The pointer is only
    // forgotten here, not destroyed; that is the work of TestDeactivate.
    gShown[Id] = nullptr;
    gBuildsNothing[Id] = false;
}

// Scenes drawn through the 3D draw callback since SetUp. Redraws that draw no scene raise the
// capture's frame count but not this one, which is how the tests tell the two apart.
int gScenes;
void *CountScene(void *frame)
{
    gScenes++;
    return frame;
}

// The fixture's timers run in the shell's units.
static_assert(MAIN_TIMER_UNIT_MS == 10, "GuiTestStartServices starts the timers in 10 ms units");

// Runs the program's real window procedure and idle pass against a captured display and a clock
// the tests move by hand. Messages go in directly through Send, or through the queue and the pump;
// the results are read from gActivations, gScenes and the capture's frame count.
class Shell : public testing::Test {
protected:
    // Frames are drawn by the program's own frame function. It is a member because TearDown must
    // stop the same display that SetUp started.
    GuiTestDisplay_t display = {.redraw = _mainRendererFrame, .start3D = 1};

    void SetUp() override
    {
        OsThreadMarkMain();
        GuiTestStartServices();
        OsMsgReset();
        // A failure here leaves SetUp at once; googletest then skips the test body but still runs
        // TearDown.
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        Display3DSetDrawCallback(CountScene);
        gScenes = 0;
        GameFixtureReset();
        MainWindowTestReset();
        MainResetCommandLine();
        MainClearAnimationMode();
        MainClearAfterMovieAction();
        // Start-up counts as not complete. The tooltip test sets the complete state and does not
        // put it back, so it is reset here.
        _mainInitState = 0;
        ScreensTestReset();
        MainInstallHooks();
        MainRegisterWheelMessage();
        // Only queued messages need this: the pump hands them to the installed procedure, while
        // Send calls MainWindowProc itself.
        OsSetWindowProc(MainWindowProc);
        // An inactive program draws nothing in its idle pass and its pump blocks on an empty
        // queue, so a 0 left by an earlier test could hang the next one.
        GAppActive = 1;
        ScreensStartup();
        // Each screen a test switches to needs its handlers here. The multiplayer set-up is not in
        // the list because it is only returned as a choice, never shown.
        InstallScreen<SCREEN_MAINGAL>();
        InstallScreen<SCREEN_SOLARSYS>();
        InstallScreen<SCREEN_DIPLOMACY>();
        InstallScreen<SCREEN_INTEL>();
        InstallScreen<SCREEN_GAMESETUP>();
        InstallScreen<SCREEN_EMPPICK>();
        InstallScreen<SCREEN_OPENING>();
        InstallScreen<SCREEN_TECH>();
        InstallScreen<SCREEN_MOVIE>();
        InstallScreen<SCREEN_SCRNSAVE>();
        gActivations.clear();
    }
    // Goes back through the set-up: the screens first, while the display still runs, then the
    // display, and the services it was started on after it.
    void TearDown() override
    {
        ScreensTestReset();
        GuiTestStopDisplay(&display);
        GameFixtureReset();
        GuiTestStopServices();
        OsMsgReset();
        MainWindowTestReset();
    }

    // Goes to a screen and forgets that activation.
    void Show(int32_t screen)
    {
        // The assertion below leaves only this helper, so a test goes on after a failed Show. The
        // switch also clears the remembered Shift key.
        ScreensSwitchTo(screen, 0);
        ASSERT_EQ(ScreensGetCurrentScreen(), screen);
        gActivations.clear();
    }
    // Bypasses the queue: the message has taken full effect on return, and the procedure's answer
    // can be checked.
    static intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        return MainWindowProc(GMainWindow, message, wParam, lParam);
    }
    // The timer clock moves on by ms.
    static void Advance(uint32_t ms)
    {
        // Two steps, because GTmrClockMs follows the system clock only when the timers are
        // serviced. That also fires the timers now due. While the program is inactive GTmrClockMs
        // stands still whatever ms is.
        OsClockAdvance(ms);
        TmrServiceTimers();
    }
};

TEST_F(Shell, EscapeGoesBackOneLevel)
{
    const struct {
        int32_t from;
        int32_t to;  // SCREEN_NONE: nothing happens
    } cases[] = {
        {SCREEN_MAINGAL, SCREEN_OPENING},  {SCREEN_SOLARSYS, SCREEN_MAINGAL}, {SCREEN_TECH, SCREEN_MAINGAL},
        {SCREEN_DIPLOMACY, SCREEN_MAINGAL}, {SCREEN_MOVIE, SCREEN_OPENING},  {SCREEN_GAMESETUP, SCREEN_OPENING},
        {SCREEN_OPENING, SCREEN_NONE},
    };
    // One press goes up one level only: from the solar system to the galaxy, and from there a
    // further press would lead to the opening menu.
    for (const auto &c : cases) {
        SCOPED_TRACE("from screen " + std::to_string(c.from));
        Show(c.from);
        Send(WM_KEYDOWN, MAIN_VK_ESCAPE, 1);
        if (c.to == SCREEN_NONE) {
            EXPECT_TRUE(gActivations.empty());
            EXPECT_EQ(ScreensGetCurrentScreen(), c.from);
        } else {
            // Fatal, because the next line reads the first entry.
            ASSERT_EQ(gActivations.size(), 1u);
            EXPECT_EQ(gActivations[0].screen, c.to);
        }
    }
}

TEST_F(Shell, FunctionKeysOpenTheGameScreensOnlyWhileAGameIsUnderWay)
{
    // In key order: index 3 is sent as MAIN_VK_F1 + 3, which is F4, and must open the research
    // screen.
    const int32_t targets[5] = {SCREEN_MAINGAL, SCREEN_SOLARSYS, SCREEN_INTEL, SCREEN_TECH, SCREEN_DIPLOMACY};
    const struct {
        int32_t inProgress;
        int32_t turnState;
        bool acts;
    } states[] = {{1, 0, true}, {1, TURN_PROCESS, false}, {1, TURN_WAITING, false}, {0, 0, false}};
    for (const auto &s : states) {
        for (int32_t i = 0; i < 5; i++) {
            SCOPED_TRACE("F" + std::to_string(i + 1) + " in progress " + std::to_string(s.inProgress) +
                         " turn state " + std::to_string(s.turnState));
            // The menu is reached with no game under way, and only then is the state of this round
            // set, so the key is the first thing to meet it.
            GCurrentGame.gameInProgress = 0;
            Show(SCREEN_OPENING);
            GCurrentGame.gameInProgress = s.inProgress;
            GCurrentGame.turnState = s.turnState;
            Send(WM_KEYDOWN, MAIN_VK_F1 + (uintptr_t)i, 1);
            if (s.acts) {
                ASSERT_EQ(gActivations.size(), 1u);
                EXPECT_EQ(gActivations[0].screen, targets[i]);
            } else {
                EXPECT_TRUE(gActivations.empty());
            }
        }
    }
}

TEST_F(Shell, PauseStartsTheScreenSaverWithTheControlFlag)
{
    Show(SCREEN_OPENING);
    Send(WM_KEYDOWN, MAIN_VK_PAUSE, 1);
    ASSERT_EQ(gActivations.size(), 1u);
    EXPECT_EQ(gActivations[0].screen, SCREEN_SCRNSAVE);
    // Fatal, since the address is read through next.
    ASSERT_NE(gActivations[0].param, 0);
    // The screen saver reads the Control key's flag through the address.
    EXPECT_EQ(*(const int32_t *)gActivations[0].param, 0);
    // Control goes down after the saver has started, and the change shows through the address
    // handed over earlier. The flag must therefore live longer than the call that passed it, and
    // must not be a copy.
    Send(WM_KEYDOWN, MAIN_VK_CONTROL, 1);
    EXPECT_EQ(*(const int32_t *)gActivations[0].param, 1);

    // Pause does nothing on the research screen or on the saver itself, and below, during a
    // battle, not on the menu either.
    for (int32_t screen : {SCREEN_TECH, SCREEN_SCRNSAVE}) {
        Show(screen);
        Send(WM_KEYDOWN, MAIN_VK_PAUSE, 1);
        EXPECT_TRUE(gActivations.empty()) << "on screen " << screen;
    }
    Show(SCREEN_OPENING);
    GCurrentGame.battleInProgress = 1;
    Send(WM_KEYDOWN, MAIN_VK_PAUSE, 1);
    EXPECT_TRUE(gActivations.empty());
}

TEST_F(Shell, ShiftIsRememberedUntilReleasedControlForever)
{
    Send(WM_KEYDOWN, MAIN_VK_SHIFT, 1);
    Send(WM_KEYDOWN, MAIN_VK_CONTROL, 1);
    EXPECT_EQ(MainGetShiftState(), 1);
    EXPECT_EQ(MainGetCtrlState(), 1);
    Send(WM_KEYUP, MAIN_VK_SHIFT, 1);
    Send(WM_KEYUP, MAIN_VK_CONTROL, 1);
    EXPECT_EQ(MainGetShiftState(), 0);
    // The release of Control is ignored, unlike that of Shift.
    EXPECT_EQ(MainGetCtrlState(), 1);
    // Every screen switch forgets Shift.
    Send(WM_SYSKEYDOWN, MAIN_VK_SHIFT, 1);
    EXPECT_EQ(MainGetShiftState(), 1);
    ScreensSwitchTo(SCREEN_OPENING, 0);
    EXPECT_EQ(MainGetShiftState(), 0);
}

TEST_F(Shell, F6AsksForARandomEventDuringAGame)
{
    // No game is under way yet, so the key must leave the flags alone.
    Send(WM_KEYDOWN, MAIN_VK_F6, 1);
    EXPECT_EQ(GCurrentGame.debugFlags, 0);
    GCurrentGame.gameInProgress = 1;
    GCurrentGame.debugFlags = GAME_DEBUG_REVEAL_MAP;
    Send(WM_KEYDOWN, MAIN_VK_F6, 1);
    // The event bit is added to the flags already set; an assignment would lose the revealed map.
    EXPECT_EQ(GCurrentGame.debugFlags, GAME_DEBUG_REVEAL_MAP | GAME_DEBUG_FORCE_EVENT);
}

TEST_F(Shell, WhatCountsAsInput)
{
    const struct {
        uint32_t message;
        uintptr_t wParam;
        bool input;
    } cases[] = {
        {WM_MOUSEMOVE, 0, true},       {WM_KEYDOWN, 'A', true},      {WM_KEYUP, 'A', true},
        {WM_SYSKEYUP, 'A', true},      {WM_LBUTTONDOWN, 1, true},    {WM_LBUTTONDBLCLK, 1, true},
        {WM_RBUTTONUP, 0, true},       {WM_USER, 0, true},           {WM_USER + 2, 0, true},
        {WM_TIMER, 1, false},          {WM_CHAR, 'a', false},        {WM_MOUSEWHEEL, 0, false},
        {WM_MBUTTONDOWN, 0, false},    {WM_USER + 1, 3, false},      {WM_PAINT, 0, false},
        {MainGetWheelMessage(), 0, false},
    };
    // Follows the timer clock, which SetUp leaves at 0.
    uint32_t now = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE("message " + std::to_string(c.message));
        // With the stamp at 0 and the clock moved on, the two outcomes cannot be confused. In the
        // third case the clock is at 1500 and a key release must set the stamp to 1500; in the
        // tenth it is at 5000 and WM_TIMER must leave it at 0.
        MainSetLastInputMs(0);
        Advance(500);
        now += 500;
        ASSERT_EQ(GTmrClockMs, now);
        Send(c.message, c.wParam, 0);
        EXPECT_EQ(MainGetLastInputMs(), c.input ? now : 0u);
    }
}

TEST_F(Shell, StateFlagMessageClearsTheMark)
{
    ScreensSetStateFlag(SCREEN_DIPLOMACY, 1);
    // wParam carries the screen number. The message only touches that screen's mark and switches
    // to nothing.
    EXPECT_EQ(Send(WM_USER + 1, SCREEN_DIPLOMACY, 0), 1);
    EXPECT_EQ(ScreensSetStateFlag(SCREEN_DIPLOMACY, 0), 0);
    EXPECT_TRUE(gActivations.empty());
    // By the window system's convention a non-zero answer says the background is dealt with, so it
    // is not erased again.
    EXPECT_EQ(Send(WM_ERASEBKGND), 1);
}

TEST_F(Shell, IdleTimerStartsTheScreenSaver)
{
    const struct {
        const char *name;
        int32_t screen;
        // The limit is 20 * 60 * 1000 = 1200000 ms and must be exceeded: 1200001 starts the saver,
        // 1200000 does not.
        uint32_t idleMs;
        int32_t inProgress, turnLimit, turnState, battle;
        bool saver;
    } cases[] = {
        {"menu, 20 minutes and 1 ms", SCREEN_OPENING, 1200001, 0, 0, 0, 0, true},
        {"menu, exactly 20 minutes", SCREEN_OPENING, 1200000, 0, 0, 0, 0, false},
        {"galaxy during a game", SCREEN_MAINGAL, 1300000, 1, 0, 0, 0, true},
        {"game with a turn time limit", SCREEN_MAINGAL, 1300000, 1, 5, 0, 0, false},
        {"turn being processed", SCREEN_MAINGAL, 1300000, 1, 0, TURN_PROCESS, 0, false},
        {"waiting for the others", SCREEN_MAINGAL, 1300000, 1, 0, TURN_WAITING, 0, false},
        {"battle", SCREEN_MAINGAL, 1300000, 1, 0, 0, 1, false},
        {"game set-up", SCREEN_GAMESETUP, 1300000, 0, 0, 0, 0, false},
        {"empire choice", SCREEN_EMPPICK, 1300000, 0, 0, 0, 0, false},
        {"research", SCREEN_TECH, 1300000, 1, 0, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before Show, so that a battle or turn state of the previous case cannot affect
        // this one.
        std::memset(&GCurrentGame, 0, sizeof(GCurrentGame));
        Show(c.screen);
        GCurrentGame.gameInProgress = c.inProgress;
        GCurrentGame.turnTimeLimit = c.turnLimit;
        GCurrentGame.turnState = c.turnState;
        GCurrentGame.battleInProgress = c.battle;
        // Stamped after the switch, so the idle time the callback sees is exactly idleMs.
        MainSetLastInputMs(GTmrClockMs);
        Advance(c.idleMs);
        // Called directly, so the result does not depend on when the timer itself would come
        // round.
        MainIdleTimerCallback(1, nullptr);
        if (c.saver) {
            ASSERT_EQ(gActivations.size(), 1u);
            EXPECT_EQ(gActivations[0].screen, SCREEN_SCRNSAVE);
            // Unlike Pause, the timer hands over no address of the Control flag.
            EXPECT_EQ(gActivations[0].param, 0);
        } else {
            EXPECT_TRUE(gActivations.empty());
        }
    }
}

TEST_F(Shell, OnTheScreenSaverTheIdleTimerShowsTheNextModel)
{
    Show(SCREEN_SCRNSAVE);
    int32_t model = ScreenSaverGetModel();
    MainSetLastInputMs(GTmrClockMs);
    // The limit on the saver is two minutes, again to be exceeded: at 120000 ms the model stays,
    // at 120001 it changes.
    Advance(120000);
    MainIdleTimerCallback(1, nullptr);
    EXPECT_EQ(ScreenSaverGetModel(), model);
    Advance(1);
    MainIdleTimerCallback(1, nullptr);
    EXPECT_NE(ScreenSaverGetModel(), model);
    // The model changes in place; the saver is not activated again.
    EXPECT_TRUE(gActivations.empty());
}

TEST_F(Shell, TimeWhileInactiveDoesNotCount)
{
    Show(SCREEN_OPENING);
    MainSetLastInputMs(GTmrClockMs);
    // A wParam of 0 means the program loses the focus, which stops the timer clock.
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(GAppActive, 0);
    uint32_t paused = GTmrClockMs;
    // Fifty minutes, well over the limit if they counted.
    Advance(3000000);
    EXPECT_EQ(GTmrClockMs, paused);
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(GAppActive, 1);
    // Only active time adds up: 1000 ms here, then 1201000 ms after the next step, which passes
    // the limit of 1200000. The inactive time would have started the saver already at this check.
    Advance(1000);
    MainIdleTimerCallback(1, nullptr);
    EXPECT_TRUE(gActivations.empty());
    Advance(1200000);
    MainIdleTimerCallback(1, nullptr);
    ASSERT_EQ(gActivations.size(), 1u);
    EXPECT_EQ(gActivations[0].screen, SCREEN_SCRNSAVE);
}

TEST_F(Shell, ReturningToTheApplicationRedrawsEverything)
{
    // Serves whatever redraw the set-up left pending, so the count taken next is a steady base.
    MainIdle();
    uint32_t frames = KRXCaptureGetFrameCount();
    Send(WM_ACTIVATEAPP, 0);
    MainIdle();
    EXPECT_EQ(KRXCaptureGetFrameCount(), frames) << "no redraw while inactive";
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(DisplayIsRedrawPending(), 1);
    OsClockAdvance(20);
    MainIdle();
    EXPECT_EQ(DisplayIsRedrawPending(), 0);
    EXPECT_GT(KRXCaptureGetFrameCount(), frames);
    // A second activation message changes nothing.
    frames = KRXCaptureGetFrameCount();
    // The program is already active, so no redraw is requested and the count stays.
    Send(WM_ACTIVATEAPP, 1);
    MainIdle();
    EXPECT_EQ(KRXCaptureGetFrameCount(), frames);
}

TEST_F(Shell, RedrawRequestsAreServedByTheNextIdlePassUnlessAnimating)
{
    MainIdle();
    uint32_t frames = KRXCaptureGetFrameCount();
    // Only marks the display; the frame count must not move until the idle pass.
    DisplayInvalidateAll();
    EXPECT_EQ(KRXCaptureGetFrameCount(), frames);
    MainIdle();
    EXPECT_GT(KRXCaptureGetFrameCount(), frames);
    EXPECT_EQ(DisplayIsRedrawPending(), 0);

    // In animation mode the idle pass draws every frame itself, once.
    MainSetAnimationMode();
    DisplayInvalidateAll();
    frames = KRXCaptureGetFrameCount();
    MainIdle();
    // Exactly one more: the pending request is served by the animation frame and not drawn in
    // addition to it.
    EXPECT_EQ(KRXCaptureGetFrameCount(), frames + 1);
    // The count runs from SetUp, so this also shows that the earlier redraws outside animation
    // mode drew no scene.
    EXPECT_EQ(gScenes, 1);
}

TEST_F(Shell, IdlePassServicesTheTimers)
{
    // Static so that the lambdas can reach it without a capture, as one with a capture would not
    // convert to the plain function pointer a timer takes. It keeps its value between runs, hence
    // the reset.
    static int fired;
    fired = 0;
    TmrAddTimer(0, 0, [](int32_t, void *) { fired++; }, nullptr);
    // Five units of 10 ms are 50 ms: nothing at 49, due at 50. It adds 10 where the other timer
    // adds 1, so the total of 11 shows that each fired once.
    TmrAddTimer(5, 0, [](int32_t, void *) { fired += 10; }, nullptr);
    MainIdle();
    EXPECT_EQ(fired, 1);
    OsClockAdvance(49);
    MainIdle();
    EXPECT_EQ(fired, 1);
    OsClockAdvance(1);
    MainIdle();
    EXPECT_EQ(fired, 11);
}

TEST_F(Shell, AnimationModeDrawsAFramePerIdlePass)
{
    uint32_t frames = KRXCaptureGetFrameCount();
    MainIdle();
    EXPECT_EQ(gScenes, 0);
    MainSetAnimationMode();
    EXPECT_EQ(MainGetAnimationMode(), 1);
    for (int32_t screen : {SCREEN_OPENING, SCREEN_TECH, SCREEN_SCRNSAVE}) {
        Show(screen);
        MainIdle();
    }
    EXPECT_EQ(gScenes, 3);
    // The base was taken before the first idle pass, so that pass, outside animation mode,
    // presented no frame either.
    EXPECT_EQ(KRXCaptureGetFrameCount(), frames + 3);
    MainClearAnimationMode();
    MainIdle();
    EXPECT_EQ(gScenes, 3);
}

TEST_F(Shell, AfterTheMovieTheMenuComesWithTheActionCleared)
{
    Show(SCREEN_MOVIE);
    MainSetAfterMovieAction(MAIN_AFTER_MOVIE_MENU);
    MainIdle();
    EXPECT_EQ(MainGetAfterMovieAction(), MAIN_AFTER_MOVIE_NONE);
    ASSERT_EQ(gActivations.size(), 1u);
    EXPECT_EQ(gActivations[0].screen, SCREEN_OPENING);
    // The action was already cleared when the menu was activated. Left set during the switch, it
    // could still be acted on by a later idle pass.
    EXPECT_EQ(gActivations[0].afterMovieAction, MAIN_AFTER_MOVIE_NONE);
    // Cleared, it does nothing more.
    MainIdle();
    EXPECT_EQ(gActivations.size(), 1u);
    // Any value but 1 means the menu.
    MainSetAfterMovieAction(7);
    MainIdle();
    ASSERT_EQ(gActivations.size(), 2u);
    EXPECT_EQ(gActivations[1].screen, SCREEN_OPENING);
}

// The menu after the movie that cannot be built (its description missing or
// damaged) ends the program through the exit path with the file and the
// reason, not with a black screen.
TEST_F(Shell, AMenuAfterTheMovieThatBuildsNothingEndsTheProgramWithItsFile)
{
    Show(SCREEN_MOVIE);
    // Set only after the movie screen is up, and before the idle pass that switches to the menu.
    gBuildsNothing[SCREEN_OPENING] = true;
    MainSetAfterMovieAction(MAIN_AFTER_MOVIE_MENU);
    // The exit happens in a child process, so this one and its fixture live on. The text is a
    // regular expression matched against the child's standard error, hence the escaped dot.
    EXPECT_EXIT(MainIdle(), testing::ExitedWithCode(255),
                "screen 10 cannot be shown: opening\\.wdf: the screen could not be built from it");
}

TEST_F(Shell, PumpDispatchesEverythingQueued)
{
    ScreensSetStateFlag(SCREEN_MAINGAL, 1);
    ScreensSetStateFlag(SCREEN_INTEL, 1);
    OsPostMessage(GMainWindow, WM_USER + 1, SCREEN_MAINGAL, 0);
    OsPostMessage(GMainWindow, WM_USER + 1, SCREEN_INTEL, 0);
    // 1 means the program goes on, 0 that WM_QUIT was met.
    EXPECT_EQ(MainPumpMessages(), 1);
    // Peeks without removing, so the check itself leaves the queue as it is.
    EXPECT_EQ(OsPeekMessage(nullptr, OS_PM_NOREMOVE), 0);
    EXPECT_EQ(ScreensSetStateFlag(SCREEN_MAINGAL, 0), 0);
    EXPECT_EQ(ScreensSetStateFlag(SCREEN_INTEL, 0), 0);

    // WM_QUIT ends the pump; what follows it stays queued.
    OsPostQuitMessage(0);
    OsPostMessage(GMainWindow, WM_USER + 1, SCREEN_MAINGAL, 0);
    // The quit message keeps its place in the queue: it is met before the message posted after it,
    // which is then still there to peek at.
    EXPECT_EQ(MainPumpMessages(), 0);
    EXPECT_EQ(OsPeekMessage(nullptr, OS_PM_NOREMOVE), 1);
}

TEST_F(Shell, AnInactivePumpWaitsForTheNextMessage)
{
    GAppActive = 0;
    // The queue is empty when the pump starts, so it has to sleep until this thread posts. The
    // join below is needed before the thread object goes out of scope.
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        OsPostQuitMessage(0);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MainPumpMessages(), 0);
    poster.join();
    // Only a lower bound, as a busy machine may wake late. It is 25 and not 30 because the thread
    // may have begun its sleep before the start time was taken.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

TEST_F(Shell, WaitOfFiveMillisecondsIsOneIdlePass)
{
    MainSetAnimationMode();  // each idle pass draws one scene
    // 5 ms is less than one 10 ms timer unit, yet the wait still makes a full idle pass instead of
    // returning at once.
    MainWait(5);
    EXPECT_EQ(gScenes, 1);
}

TEST_F(Shell, WaitEndsAtQuitAndCancelsItsTimer)
{
    MainSetAnimationMode();
    OsPostQuitMessage(0);
    MainWait(1000);
    // The quit was queued before the wait began, so the wait ends without a single idle pass.
    EXPECT_EQ(gScenes, 0);
    // The wait has taken the quit message out of the queue and has not put it back.
    EXPECT_EQ(OsPeekMessage(nullptr, OS_PM_NOREMOVE), 0);
}

TEST_F(Shell, PlayerFontIsTheEmpiresTooltipStyle)
{
    for (int32_t complete : {0, 1}) {
        SCOPED_TRACE(complete ? "after start-up" : "during start-up");
        _mainInitState = complete ? MAIN_INIT_COMPLETE : 0;
        GCurrentGame.playerEmpire = 3;
        // Until start-up is complete the style is that of empire 1, whatever playerEmpire says.
        int32_t empire = complete ? 3 : 1;
        MainSetPlayerFont();
        const DduiTip_t *tip = DisplayGetTip();
        ASSERT_NE(tip, nullptr);
        char fontName[EMPIRE_FONT_FILE_NAME_SIZE];
        EmpireGetFontFileName(empire, fontName, MAIN_TIP_POINT_SIZE);
        // The tooltip holds at most the first 12 characters of the file name, so the expected name
        // is cut to match.
        EXPECT_EQ(std::string(tip->textDef.fontName), std::string(fontName).substr(0, 12));
        EXPECT_EQ((uint32_t)tip->textDef.colour, EmpireGetPaletteColor6(empire));
        EXPECT_EQ(tip->textDef.flags, MAIN_TIP_SIZE_FIELD);
        EXPECT_EQ(dduiTipGetFrameColor(), EmpireGetPaletteColor6(empire));
    }
    EXPECT_NE(EmpireGetPaletteColor6(1), EmpireGetPaletteColor6(3)) << "the case above tells the empires apart";
}

TEST_F(Shell, FirstScreenByTheSwitchesAndThePreferences)
{
    const struct {
        const char *commandLine;
        // The host and join switches win over the opening movie: both -h and -c are tried with
        // movies on.
        int32_t movieOn;
        uint8_t language;
        int32_t screen;
        const char *movie;  // NULL: no movie parameter
    } cases[] = {
        {"", 0, 0, SCREEN_OPENING, nullptr},
        {"-h", 1, 0, SCREEN_MPSETUP, nullptr},
        {"-c", 1, 0, SCREEN_MPSETUP, nullptr},
        {"", 1, 0, SCREEN_MOVIE, "D:\\English\\open.avi"},
        {"", 1, 1, SCREEN_MOVIE, "D:\\German\\open.avi"},
        {"", 1, 2, SCREEN_MOVIE, "D:\\German\\open.avi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) + " movies " + std::to_string(c.movieOn) + " language " +
                     std::to_string(c.language));
        MainResetCommandLine();
        MainParseCommandLine(c.commandLine);
        std::strcpy(GPreferences.cdPath, "D:\\");
        std::strcpy(GPreferences.hdPath, "C:\\Game\\");
        GPreferences.movieOn = (uint8_t)c.movieOn;
        GPreferences.language = c.language;
        // Neither 0 nor a likely address, so a parameter left unset fails the checks below.
        intptr_t param = -1;
        MainMovieParam_t movie = {nullptr, nullptr};
        char moviePath[64], soundPath[64];
        EXPECT_EQ(MainChooseFirstScreen(&param, &movie, moviePath, soundPath, 64), c.screen);
        if (c.movie != nullptr) {
            // The parameter is the address of the caller's own structure, which must therefore
            // outlive the screen's use of it.
            ASSERT_EQ(param, (intptr_t)&movie);
            EXPECT_STREQ(movie.moviePath, c.movie);
            EXPECT_STREQ(movie.soundPath, "C:\\Game\\intro.wav");
        } else if (c.screen == SCREEN_MPSETUP && MainGetJoinSwitch()) {
            // With the join switch the set-up screen is given the host address; without it the
            // parameter is 0.
            EXPECT_EQ(param, (intptr_t)MainGetHostAddress());
        } else {
            EXPECT_EQ(param, 0);
        }
    }
    // Without the movie screen the menu comes first.
    ScreensSetHandlers(SCREEN_MOVIE, nullptr);
    // The last case left movies on and no switches, so the missing movie screen alone accounts for
    // the menu being chosen.
    intptr_t param = -1;
    MainMovieParam_t movie;
    char moviePath[64], soundPath[64];
    EXPECT_EQ(MainChooseFirstScreen(&param, &movie, moviePath, soundPath, 64), SCREEN_OPENING);
    EXPECT_EQ(param, 0);
    MainResetCommandLine();
}

}  // namespace
