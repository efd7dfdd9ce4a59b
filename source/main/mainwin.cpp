// The main window: its window procedure, the global keys, activation, the
// redraw timers, the idle timer and the player's tooltip style.
#include "source/main/mainwin.h"
#include "source/main/mainwintest.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/mouse.h"
#include "lib/gui/textdef.h"
#include "lib/gui/tip.h"
#include "lib/gui/winmsg.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/ospath.h"
#include "platform/os/window/oswindow.h"
#include "source/comms/comms.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/main/main.h"
#include "source/main/mainexit.h"
#include "source/main/mainpriv.h"
#include "source/system/tmr.h"
#include "source/ui/dialog.h"
#include "source/ui/marker/marker.h"
#include "source/ui/multplay/chatwin.h"
#include "source/ui/multplay/searchwin.h"
#include "source/ui/screens.h"
#include "source/ui/scrnsave/scrnsave.h"
#include "source/ui/summary/summary.h"

// Null, or the address of _mainWindowTag; the value serves as an identity and there is no window
// record behind it.
OsWindow_t GMainWindow;
// 1 or 0, changed by MainOnActivateApp only when the state really turns over.
int32_t GAppActive;
// A reading of GTmrClockMs, so it may only be compared with that clock. The idle timer measures
// from it.
uint32_t _mainLastInputMs;

static uint32_t _mainWheelMsg;
// Set by the key going down and cleared by its release or by MainClearShiftState; F11 chooses its
// action by it.
static int32_t _mainShiftDown;
static int32_t _mainCtrlDown;
// What GMainWindow points at: the window has no record of its own here.
static char _mainWindowTag[sizeof(MAIN_WINDOW_CLASS)] = MAIN_WINDOW_CLASS;

// ---------------------------------------------------------------------------
// Small services

static void _MainRecordInput(void)
{
    _mainLastInputMs = GTmrClockMs;
}

// Does nothing for any message. Handlers that end by returning its value therefore return 0, which
// in MainOnKeyDown is the opposite of the 1 for a key the GUI took.
static intptr_t _MainDefaultProc(OsWindow_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
}

// A game is under way: in progress and no turn being processed or awaited.
static int _MainGameUnderWay(void)
{
    return GCurrentGame.gameInProgress != 0 && GCurrentGame.turnState == 0;
}

// Pointer positions arrive in window coordinates; the GUI works in those of
// the 800 x 600 frame.
static intptr_t _MainPointerToFrame(intptr_t lParam)
{
    // Besides converting the point this moves the GUI's own pointer, so it has to run for every
    // mouse message. As an argument of DisplayHandleInput it is evaluated first, and the GUI
    // already has the new position when it handles the message.
    int32_t x = WinMsgPointX(lParam);
    int32_t y = WinMsgPointY(lParam);
    KRXPresentWindowToFrame(&x, &y);
    dduiMouseSetSystemPos(x, y);
    return WinMsgMakePoint(x, y);
}

uint32_t MainRegisterWheelMessage(void)
{
    // The number is given out at run time, so MainWindowProc cannot have a case for it and
    // compares it after the switch. It is 0 until this call.
    _mainWheelMsg = OsRegisterWindowMessage(OS_WHEEL_MSG_NAME);
    return _mainWheelMsg;
}

uint32_t MainGetWheelMessage(void)
{
    return _mainWheelMsg;
}

uint32_t MainGetLastInputMs(void)
{
    return _mainLastInputMs;
}

void MainSetLastInputMs(uint32_t ms)
{
    _mainLastInputMs = ms;
}

int32_t MainGetShiftState(void)
{
    return _mainShiftDown;
}

void MainClearShiftState(void)
{
    _mainShiftDown = 0;
}

int32_t MainGetCtrlState(void)
{
    return _mainCtrlDown;
}

void MainPostClose(void)
{
    // Posted, not called: the way out starts later from the message handling and not in the middle
    // of the caller's work.
    OsPostMessage(GMainWindow, WM_CLOSE, 0, 0);
}

void MainWindowTestReset(void)
{
    // Resets the variables only; the window procedure and the instance lock are
    // MainDestroyWindow's business.
    GMainWindow = nullptr;
    GAppActive = 0;
    _mainLastInputMs = 0;
    _mainWheelMsg = 0;
    _mainShiftDown = 0;
    _mainCtrlDown = 0;
}

// ---------------------------------------------------------------------------
// Window

int32_t MainCreateWindow(void *instance, int32_t showCommand)
{
    (void)instance;
    (void)showCommand;
    // One instance per install folder: a second start stops here, quietly.
    // A lock that cannot be taken at all says why before the start ends: the
    // game writes its preferences, saved games and logs in this folder.
    char folder[1024];
    // The folder is needed first because the lock is taken on it. Each return of 0 in this
    // function comes before GMainWindow and the window procedure are set, so a refused start
    // leaves neither behind.
    if (!OsGetCurrentDirectory(folder, sizeof(folder))) {
        MainLogStartFailure("HV:VKR: the game cannot start: its install folder cannot be named\n");
        return 0;
    }
    const int lock = OsInstanceLock(folder);
    if (lock == OS_INSTANCE_HELD)
        return 0;
    if (lock != OS_INSTANCE_LOCKED) {
        MainLogStartFailure("HV:VKR: the game cannot start in %s: its lock file %s (the game writes its "
                            "preferences, saved games and logs in its install folder)\n",
                            folder, OsInstanceLockGetError());
        return 0;
    }
    // From here on the instance lock is held, and MainDestroyWindow is what gives it up.
    GMainWindow = _mainWindowTag;
    OsSetWindowProc(MainWindowProc);
    // The system pointer stays hidden over the window; the GUI draws its own.
    OsShowCursor(0);
    // Showing the window and giving it the focus activates the application.
    MainOnActivateApp(GMainWindow, 1, 0);
    return 1;
}

void MainDestroyWindow(void)
{
    // The procedure is taken away before the window is forgotten, so no message is delivered to
    // MainWindowProc in between. The lock goes last, when another start may have the folder.
    OsSetWindowProc(nullptr);
    GMainWindow = nullptr;
    OsInstanceUnlock();
}

// ---------------------------------------------------------------------------
// Tooltip style

void MainSetPlayerFont(void)
{
    // Until start-up is complete the game record is not asked for a player, and empire 1 supplies
    // the style.
    int32_t empire = (_mainInitState & MAIN_INIT_COMPLETE) ? GCurrentGame.playerEmpire : 1;
    uint32_t colour = EmpireGetPaletteColor6(empire);
    char fontName[EMPIRE_FONT_FILE_NAME_SIZE];
    EmpireGetFontFileName(empire, fontName, MAIN_TIP_POINT_SIZE);

    DduiTextDef_t style;
    std::memset(&style, 0, sizeof(style));
    style.colour = (int32_t)colour;
    style.flags = MAIN_TIP_SIZE_FIELD;
    // The precision cuts a name that is too long and leaves room for the terminator: a field of 32
    // bytes would take at most 31 characters.
    std::snprintf(style.fontName, sizeof(style.fontName), "%.*s", (int)sizeof(style.fontName) - 1, fontName);
    DisplaySetTipStyle(&style);
    dduiTipSetFrameColor(colour);
}

// ---------------------------------------------------------------------------
// Redraw requests

static void _mainRedrawIfNeeded(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    // While an animation mode is set nothing is drawn from here, and the pending request is left
    // as it is.
    if (_mainAnimationMode != 0)
        return;
    // Every request adds a timer, so several can fire one after another. This test keeps a later
    // one from drawing when an earlier refresh has already settled the matter.
    if (DisplayIsRedrawPending() == 1) {
        DisplayRefresh();
        MainSetFpuControlWord();
    }
}

static void _mainRedrawLater(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    DisplayInvalidateAll();
}

void _mainRendererFrame(int32_t arg)
{
    (void)arg;
    // The drawing is put off to a timer callback, so it does not happen inside the display code
    // that made the request.
    TmrAddTimer(0, 0, _mainRedrawIfNeeded, nullptr);
}

// ---------------------------------------------------------------------------
// Activation

intptr_t MainOnActivateApp(OsWindow_t window, uintptr_t wParam, intptr_t lParam)
{
    // An activation message alone is not enough: if the window is not in the foreground at that
    // moment, the application counts as inactive.
    int32_t active = (wParam != 0 && OsWindowIsForeground()) ? 1 : 0;
    // A repeated message changes nothing, which keeps TmrResume and TmrPause, and the mouse's
    // resume and suspend, in step with each other.
    if (active != GAppActive) {
        GAppActive = active;
        if (active) {
            // MainCreateWindow calls this during start-up, when there may be no render context yet
            // and so no surfaces to restore.
            if (DisplayGetRenderContext() != 0)
                DisplayRestoreSurfaces();
            TmrResume();
            DisplayInvalidateAll();
            dduiMouseRestoreSurfaces();
            dduiMouseResume();
            DisplayInvalidateAll();
        } else {
            TmrAddTimer(1, 0, _mainRedrawLater, nullptr);
            TmrPause();
            dduiMouseSuspend();
        }
    }
    return _MainDefaultProc(window, WM_ACTIVATEAPP, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Keys and characters

static void _MainEscape(void)
{
    // One press closes one thing: chat, search, marker, then summary. Only when none of them is up
    // does the key change screens.
    if (ChatWindowIsOpen()) {
        ChatWindowClose();
        return;
    }
    if (SearchWindowIsOpen()) {
        SearchWindowClose();
        return;
    }
    if (MarkerIsShown()) {
        MarkerHide();
        return;
    }
    if (SummaryIsOpen()) {
        SummaryClose();
        return;
    }
    int32_t current = ScreensGetCurrentScreen();
    // A negative number means no usable screen and is kept away from ScreensIsEmpirePrefixed. From
    // an empire's screen the key leads to the main galaxy screen, and from there to the opening
    // screen; other screens go straight to the opening screen, where the key does nothing more.
    if (current >= 0 && ScreensIsEmpirePrefixed(current)) {
        ScreensSwitchTo(current == SCREEN_MAINGAL ? SCREEN_OPENING : SCREEN_MAINGAL, 0);
        return;
    }
    if (current != SCREEN_OPENING)
        ScreensSwitchTo(SCREEN_OPENING, 0);
}

// F9 to F11: debug keys on, a game in progress, a single-player game.
static int _MainDebugKeysAllowed(void)
{
    return GDebugKeys != 0 && GCurrentGame.gameInProgress != 0 && GCurrentGame.multiPlayer == 0;
}

// Returns 1 when the GUI used the key, else 0.
intptr_t MainOnKeyDown(OsWindow_t window, uintptr_t key, intptr_t lParam)
{
    static const int32_t functionScreens[5] = {SCREEN_MAINGAL, SCREEN_SOLARSYS, SCREEN_INTEL, SCREEN_TECH,
                                               SCREEN_DIPLOMACY};
    _MainRecordInput();
    // The GUI has first call on each key. One that it uses does not reach the global keys below,
    // so typing in a field cannot switch screens.
    if (DisplayHandleInput(WM_KEYDOWN, key, lParam) == 1)
        return 1;

    switch (key) {
    case MAIN_VK_SHIFT:
        _mainShiftDown = 1;
        break;
    case MAIN_VK_CONTROL:
        _mainCtrlDown = 1;
        break;
    case MAIN_VK_PAUSE: {
        int32_t current = ScreensGetCurrentScreen();
        // The screen saver is not started during a battle or on the technology screen, nor when it
        // is already showing.
        if (GCurrentGame.battleInProgress == 0 && current != SCREEN_TECH && current != SCREEN_SCRNSAVE)
            ScreensSwitchTo(SCREEN_SCRNSAVE, (intptr_t)&_mainCtrlDown);
        break;
    }
    case MAIN_VK_ESCAPE:
        _MainEscape();
        break;
    // The key codes of F1 to F5 follow one another, so the distance from F1 is the index: F3 gives
    // 2, SCREEN_INTEL. A label added here needs an entry in functionScreens as well.
    case MAIN_VK_F1:
    case MAIN_VK_F1 + 1:
    case MAIN_VK_F1 + 2:
    case MAIN_VK_F1 + 3:
    case MAIN_VK_F5:
        if (_MainGameUnderWay())
            ScreensSwitchTo(functionScreens[key - MAIN_VK_F1], 0);
        break;
    case MAIN_VK_F6:
        // Needs only a game in progress, not the debug keys. The bit is added to the flags and the
        // others stay as they are.
        if (GCurrentGame.gameInProgress != 0)
            GCurrentGame.debugFlags |= GAME_DEBUG_FORCE_EVENT;
        break;
    case MAIN_VK_F9:
        if (_MainDebugKeysAllowed())
            EmpireDebugAddResearch(GCurrentGame.playerEmpire);
        break;
    case MAIN_VK_F10:
        if (_MainDebugKeysAllowed()) {
            EmpireDebugAddCredits(GCurrentGame.playerEmpire);
            // The screen is updated so that it can show the changed credits.
            ScreensUpdate();
        }
        break;
    case MAIN_VK_F11:
        if (_MainDebugKeysAllowed()) {
            if (_mainShiftDown)
                EmpireDebugToggleRevealAll();
            else
                EmpireDebugToggleRevealMap();
        }
        break;
    // Both tests matter: with no debugger to catch it, SIGTRAP ends the process by default.
    case MAIN_VK_F12:
        // A break into the debugger, when one is attached.
        if (_mainDebugBreak && OsDebuggerAttached())
            std::raise(SIGTRAP);
        break;
    // These keys do nothing and are listed to keep them out of the default branch.
    case MAIN_VK_INSERT:
    case MAIN_VK_F8:
    case MAIN_VK_NUMLOCK:
    case MAIN_VK_SCROLL:
        break;
    default:
        if (DisplayHandleInput(WM_KEYDOWN, key, lParam) == 1)
            return 1;
        break;
    }
    return _MainDefaultProc(window, WM_KEYDOWN, key, lParam);
}

static intptr_t _mainOnChar(OsWindow_t window, uintptr_t character, intptr_t lParam)
{
    (void)window;
    (void)lParam;
    // Takes "s" and "S" alike. The cast keeps the value within the range tolower is defined for.
    if (std::tolower((unsigned char)character) != 's' || GCurrentGame.gameInProgress == 0)
        return 0;
    switch (ScreensGetCurrentScreen()) {
    case SCREEN_MAINGAL:
    case SCREEN_SOLARSYS:
    case SCREEN_DIPLOMACY:
    case SCREEN_INTEL:
    case SCREEN_TECH:
        // With the summary already open the key brings it up to date and does not open a second
        // one.
        if (SummaryIsOpen())
            SummaryRefresh();
        else
            SummaryOpen(GDisplayRootWidget, 0);
        break;
    default:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Idle timer

void MainIdleTimerCallback(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    // No screen saver while a turn limit runs or a turn is being processed or awaited, since the
    // player must see what happens. The input time is not touched here.
    if (GCurrentGame.gameInProgress != 0 &&
        (GCurrentGame.turnTimeLimit != 0 || GCurrentGame.turnState == TURN_PROCESS ||
         GCurrentGame.turnState == TURN_WAITING))
        return;
    // An open dialog counts as input, so the idle time starts from zero when the last one closes.
    if (DialogAnyOpen()) {
        _mainLastInputMs = GTmrClockMs;
        return;
    }
    int32_t current = ScreensGetCurrentScreen();
    if (GCurrentGame.battleInProgress != 0 || current == SCREEN_GAMESETUP || current == SCREEN_EMPPICK ||
        current == SCREEN_TECH)
        return;
    // Unsigned subtraction stays right when the clock wraps: last input at 0xFFFFFF00 and now at
    // 0x100 gives 512.
    uint32_t idle = GTmrClockMs - _mainLastInputMs;
    // On the screen saver itself the idle time is used to change the model, and the start test
    // below is not reached.
    if (current == SCREEN_SCRNSAVE) {
        if (idle > MAIN_SCREENSAVER_NEXT_MS)
            ScreenSaverNextModel(1);
        return;
    }
    if (idle > MAIN_SCREENSAVER_MS)
        ScreensSwitchTo(SCREEN_SCRNSAVE, 0);
}

// ---------------------------------------------------------------------------
// Window procedure

intptr_t MainWindowProc(OsWindow_t window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Input goes to the GUI first, and the shell acts on what the GUI leaves. Pointer messages are
    // converted to frame coordinates on the way; key and timer messages keep their lParam.
    switch (message) {
    case WM_DESTROY:
        OsPostQuitMessage(0);
        _MainDefaultProc(window, message, 0, 0);
        return 0;
    case WM_PAINT:
        DisplayRefresh();
        _MainDefaultProc(window, message, 0, 0);
        return 0;
    case WM_SIZE:
        // A new size or full-screen state: the frame is drawn again, whole,
        // into what the window now has.
        KRXPresentRedraw();
        return 0;
    // Says the background is dealt with, so nothing is erased before the frame is drawn.
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        _MainRecordInput();
        dduiMouseHide();
        // Comes back only when the exit path is already running, for instance on a second close
        // during shutdown. There is no message, so a normal close writes no crash-log block.
        MainExit(__FILE_NAME__, __LINE__, nullptr);
        return 0;
    case WM_ACTIVATEAPP:
        MainOnActivateApp(window, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        MainOnKeyDown(window, wParam, lParam);
        return 0;
    // Both kinds of release reach the GUI as WM_KEYUP.
    case WM_KEYUP:
    case WM_SYSKEYUP:
        _MainRecordInput();
        if (DisplayHandleInput(WM_KEYUP, wParam, lParam) == 0) {
            if (wParam == MAIN_VK_SHIFT)
                _mainShiftDown = 0;
            _MainDefaultProc(window, WM_KEYUP, wParam, lParam);
        }
        return 0;
    case WM_CHAR: {
        // Asking the GUI first lets an "s" typed into a text field stay there and not open the
        // summary.
        intptr_t result = DisplayHandleInput(message, wParam, lParam);
        if (result == 0)
            _mainOnChar(window, wParam, lParam);
        return result;
    }
    case WM_MOUSEMOVE:
        _MainRecordInput();
        return DisplayHandleInput(message, wParam, _MainPointerToFrame(lParam));
    // Timers are not recorded as input; their steady arrival would otherwise keep the screen saver
    // from ever starting.
    case WM_TIMER:
        return DisplayHandleInput(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        _MainRecordInput();
        return DisplayHandleInput(message, wParam, _MainPointerToFrame(lParam));
    // These go to the communications layer, and their arrival counts as input for the idle timer.
    case WM_USER:
    case WM_USER + 2:
        _MainRecordInput();
        return CommsDispatchMessage(message, wParam, lParam);
    case WM_USER + 1:
        ScreensSetStateFlag((int32_t)wParam, 0);
        return 1;
    default:
        break;
    }
    // The test for 0 keeps a message numbered 0 from passing as the wheel before registration. The
    // GUI knows only WM_MOUSEWHEEL, so the registered number is replaced by it.
    if (_mainWheelMsg != 0 && message == _mainWheelMsg)
        return DisplayHandleInput(WM_MOUSEWHEEL, wParam, _MainPointerToFrame(lParam));
    return _MainDefaultProc(window, message, wParam, lParam);
}
