// The program shell: start-up in its fixed order, the message loop and its
// idle pass, the modal waits, the game databases and the main loop's flags.
#include "source/main/main.h"

#include <algorithm>
#include <cfenv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "lib/archive/unzip.h"
#include "lib/detmath/detmath.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/mouse.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"
#include "platform/krx/krx3d.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osmsg.h"
#include "platform/os/osthread.h"
#include "platform/os/window/oswindow.h"
#include "source/game/economy/economy.h"
#include "source/game/military/milorder.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battle.h"
#include "source/game/turn/turn.h"
#include "source/main/mainexit.h"
#include "source/main/mainhooks.h"
#include "source/main/mainpriv.h"
#include "source/main/mainwin.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/tmr.h"
#include "source/ui/credits/credits.h"
#include "source/ui/gcursor.h"
#include "source/ui/opening/opening.h"
#include "source/ui/screens.h"
#include "source/ui/tactical/tactical.h"
#include "source/ui/techscrn/techscrn.h"
#include "source/ui/view3d/view3d.h"
#include "source/util/random.h"

int32_t _mainInitState;
int32_t _mainAnimationMode;
int32_t _mainAfterMovieAction;
int32_t _mainDatabasesLoaded;
const uint16_t _mainFpuControlWord = MAIN_FPU_CONTROL_WORD;

// The parameter of the opening movie lives as long as the program.
static char _mainMoviePath[PREF_PATH_SIZE + 32];
static char _mainSoundPath[PREF_PATH_SIZE + 32];
static MainMovieParam_t _mainMovieParam;

// The log of the start-ups that cannot go on, beside the crash log.
#define MAIN_START_LOG "display.log"
static void _MainShowScreen(int32_t screenId, intptr_t param);

// The longest sleep of an idle pass.
#define MAIN_IDLE_WAIT_MAX_MS MOUSE_STEP_MS

// ---------------------------------------------------------------------------
// Flags

void MainSetAnimationMode(void)
{
    _mainAnimationMode = 1;
}

void MainClearAnimationMode(void)
{
    _mainAnimationMode = 0;
}

int32_t MainGetAnimationMode(void)
{
    return _mainAnimationMode;
}

void MainSetAfterMovieAction(int32_t code)
{
    _mainAfterMovieAction = code;
}

void MainClearAfterMovieAction(void)
{
    _mainAfterMovieAction = MAIN_AFTER_MOVIE_NONE;
}

int32_t MainGetAfterMovieAction(void)
{
    return _mainAfterMovieAction;
}

int32_t MainGetInitState(void)
{
    return _mainInitState;
}

int32_t MainGetDatabasesLoaded(void)
{
    return _mainDatabasesLoaded;
}

void MainSetFpuControlWord(void)
{
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t word = _mainFpuControlWord;
    _FPU_SETCW(word);
#endif
    // The SSE unit does the double arithmetic: round to nearest, every
    // exception masked, denormals kept.
    DetSetFloatState();
}

// ---------------------------------------------------------------------------
// Idle pass and message pumps

// Nothing animates: the pass sleeps until a message arrives or the next
// timer is due, but never longer than a step of the mouse thread, whose
// drawing on the screen the message loop presents (DisplayPumpCursor).
int32_t MainRenderWorkers(void)
{
    const char *text = std::getenv(MAIN_RENDER_WORKERS_ENV);
    if (text != nullptr && text[0] != '\0') {
        char *end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (*end == '\0' && value >= 1 && value <= KRX3D_MAX_WORKERS)
            return (int32_t)value;
        std::fprintf(stderr, "%s=%s is not a worker count of 1 to %d; the default is used\n", MAIN_RENDER_WORKERS_ENV,
                     text, KRX3D_MAX_WORKERS);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return (int32_t)std::clamp<unsigned>(cores, 1u, MAIN_RENDER_WORKERS_DEFAULT_MAX);
}

static void _MainIdleWait(void)
{
    int32_t due = TmrGetNextDueMs();
    if (due == 0)
        return;
    int32_t wait = MAIN_IDLE_WAIT_MAX_MS;
    if (due > 0 && due < wait)
        wait = due;
    OsWaitMessage(wait);
}

void MainIdle(void)
{
    TmrServiceTimers();

    if (_mainAfterMovieAction != MAIN_AFTER_MOVIE_NONE && DisplayMovieIsPlaying() == 0) {
        int32_t action = _mainAfterMovieAction;
        _mainAfterMovieAction = MAIN_AFTER_MOVIE_NONE;
        if (action == MAIN_AFTER_MOVIE_START_GAME)
            GameStart();
        else
            _MainShowScreen(SCREEN_OPENING, 0);
    }

    if (_mainAnimationMode != 0) {
        switch (ScreensGetCurrentScreen()) {
        case SCREEN_TACTICAL:
            TacticalScreenUpdate();
            break;
        case SCREEN_TECH:
            TechScreenAnimate();
            break;
        case SCREEN_SCRNSAVE:
            View3DAnimate();
            break;
        default:
            break;
        }
        Display3DDrawScene(Display3DBeginFrame());
        DisplayRefreshFrame(Display3DEndFrame());
        MainSetFpuControlWord();
        // An animation runs at full speed: the next frame follows at once.
        OsThreadYield();
        return;
    }

    _MainIdleWait();
}

int32_t MainPumpMessages(void)
{
    OsMsg_t msg;
    for (;;) {
        DisplayPumpCursor();
        if (OsPeekMessage(&msg, OS_PM_NOREMOVE)) {
            if (OsGetMessage(&msg) != 1)
                return 0;
            OsDispatchMessage(&msg);
            continue;
        }
        if (GAppActive == 1)
            return 1;
        OsWaitMessage(-1);
    }
}

static void _mainWaitDone(int32_t timerId, void *userData)
{
    (void)timerId;
    *static_cast<int32_t *>(userData) = 0;
}

void MainWait(int32_t milliseconds)
{
    int32_t waiting = 1;
    int32_t timer = TmrAddTimer(milliseconds / MAIN_TIMER_UNIT_MS, 0, _mainWaitDone, &waiting);
    // Without the timers nothing would ever end the wait.
    if (timer == 0)
        return;
    OsMsg_t msg;
    for (;;) {
        DisplayPumpCursor();
        if (OsPeekMessage(&msg, OS_PM_NOREMOVE)) {
            if (OsGetMessage(&msg) != 1) {
                TmrCancelTimer(timer);
                return;
            }
            OsDispatchMessage(&msg);
        } else if (GAppActive == 1) {
            MainIdle();
            if (waiting == 0)
                return;
        } else {
            OsWaitMessage(-1);
        }
    }
}

// The main loop: dispatch what is queued, else an idle pass (or, while the
// application is inactive, sleep until the next message).
static int _MainMessageLoop(void)
{
    OsMsg_t msg;
    for (;;) {
        DisplayPumpCursor();
        if (OsPeekMessage(&msg, OS_PM_NOREMOVE)) {
            if (OsGetMessage(&msg) != 1)
                return (int)msg.wParam;
            OsDispatchMessage(&msg);
        } else if (GAppActive) {
            MainIdle();
        } else {
            OsWaitMessage(-1);
        }
    }
}

// ---------------------------------------------------------------------------
// Game databases

void MainLoadDatabases(void)
{
    GameLoadDatabases();
    _mainDatabasesLoaded = 1;
}

void MainFreeDatabases(void)
{
    if (!_mainDatabasesLoaded)
        return;
    GameFreeDatabases();
    _mainDatabasesLoaded = 0;
}

// ---------------------------------------------------------------------------
// Start-up

int32_t MainChooseFirstScreen(intptr_t *param, MainMovieParam_t *movie, char *moviePath, char *soundPath,
                              int32_t bufferSize)
{
    *param = 0;
    if (_mainHostSwitch)
        return SCREEN_MPSETUP;
    if (_mainJoinSwitch) {
        *param = (intptr_t)_mainHostAddress;
        return SCREEN_MPSETUP;
    }
    // Without the movie screen there is no opening movie to show.
    if (GPreferences.movieOn && ScreensIsAvailable(SCREEN_MOVIE)) {
        std::snprintf(moviePath, (size_t)bufferSize, GPreferences.language == 0 ? "%sEnglish\\%s" : "%sGerman\\%s",
                      GPreferences.cdPath, "open.avi");
        std::snprintf(soundPath, (size_t)bufferSize, "%s%s", GPreferences.hdPath, "intro.wav");
        movie->moviePath = moviePath;
        movie->soundPath = soundPath;
        *param = (intptr_t)movie;
        return SCREEN_MOVIE;
    }
    return SCREEN_OPENING;
}

void MainLogStartFailure(const char *format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::fputs(text, stderr);
    FILE *log = std::fopen(MAIN_START_LOG, "a");
    if (log != nullptr) {
        std::fputs(text, log);
        std::fclose(log);
    }
}

// The display could not start: no system-information tool here, so the
// failure goes to the standard error and the start-up log.
static void _MainLogDisplayFailure(void)
{
    MainLogStartFailure("HV:VKR: the display could not be started (3D driver \"%s\")\n", GPreferences.driver3D);
}

// Why the screen just switched to showed nothing.
static void _MainScreenFailure(int32_t screenId, char *reason, size_t size)
{
    const ScreenDesc_t *desc = ScreensGetDesc(screenId);
    const char *file = desc != nullptr ? desc->wdfFileName : "";
    if (!ScreensIsAvailable(screenId))
        std::snprintf(reason, size, "%s: the screen is not part of this build", file);
    else if (dduiWdfGetError()[0] != '\0')
        std::snprintf(reason, size, "%s", dduiWdfGetError());
    else
        std::snprintf(reason, size, "%s: the screen could not be built from it (its controls are not all there)",
                      file);
}

// Switches to a screen the shell itself shows (the first screen, the
// opening menu after the movie). A screen that builds nothing - its
// description missing or damaged, its controls not all there, the screen
// not part of this build - ends the program through the exit path with the
// file and the reason, instead of leaving a black screen.
static void _MainShowScreen(int32_t screenId, intptr_t param)
{
    std::vector<DduiWidget_t *> before;
    if (GDisplayRootWidget != nullptr)
        before.assign(GDisplayRootWidget->children, GDisplayRootWidget->children + GDisplayRootWidget->numChildren);
    ScreensSwitchTo(screenId, param);
    if (GDisplayRootWidget == nullptr)
        return;
    for (int32_t i = 0; i < GDisplayRootWidget->numChildren; i++)
        if (std::find(before.begin(), before.end(), GDisplayRootWidget->children[i]) == before.end())
            return;
    char reason[WDF_ERROR_SIZE + 64];
    _MainScreenFailure(screenId, reason, sizeof(reason));
    char message[sizeof(reason) + 64];
    std::snprintf(message, sizeof(message), "screen %d cannot be shown: %s", (int)screenId, reason);
    MainExit(__FILE_NAME__, __LINE__, message);
}

int WinMain(void *instance, void *prevInstance, const char *commandLine, int32_t showCommand)
{
    (void)prevInstance;
    OsThreadMarkMain();
    MainExitInstall();
    MainInstallHooks();

    MainParseCommandLine(commandLine);
    MainRegisterWheelMessage();
    MemoryInit();
    MainReadInstallPath();
    PrefSetDefaults();
    PrefRead();
    RandomSetStartingSeed(GPreferences.startingSeed);

    char archive[PREF_PATH_SIZE + 16];
    std::snprintf(archive, sizeof(archive), "%s\\%s", GPreferences.hdPath, MAIN_RESOURCE_FILE);
    UnzipOpenArchive(archive);

    if (!MainCreateWindow(instance, showCommand)) {
        MainDestroyWindow();
        return 0;
    }
    _mainInitState |= MAIN_INIT_WINDOW;
    // The window system's quit arrives as a close; without one the signals
    // are turned into it here, before any worker thread starts.
    if (KRXPresentGetBackend() == KRX_BACKEND_HEADLESS)
        MainExitCatchSignals();
    TmrInit(GMainWindow, MAIN_TIMER_UNIT_MS);

    if (!DisplayInit(GMainWindow, DISPLAY_MODE_800X600, GPreferences.driver3D, GPreferences.language,
                     _mainRendererFrame, 0)) {
        DisplayShutdown();
        MainDestroyWindow();
        _MainLogDisplayFailure();
        return 0;
    }
    // The rendering library made the window: its events become our messages.
    OsWindowAttachSdl(KRXPresentGetWindow());

    _mainInitState |= MAIN_INIT_DISPLAY;
    if (!Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface)) {
        DisplayShutdown();
        MainDestroyWindow();
        return 0;
    }
    MainSetFpuControlWord();
    KRX3DSetWorkers(MainRenderWorkers(), 0, 0);

    _mainInitState |= MAIN_INIT_RENDER;
    dduiFontMgrInit(MAIN_FONT_COUNT);
    SoundStartup(GMainWindow);
    void *movieSample = SoundGetMovieSample();
    void *soundDriver = SoundGetDriver();
    _mainInitState |= MAIN_INIT_SOUND;
    DisplayMovieInit(0, GPreferences.soundOn ? 1 : 0, movieSample, soundDriver);

    SoundVoiceSay('%', '%', 0, 0, nullptr);

    GCurrentGame.gameInProgress = 0;
    GCurrentGame.battleInProgress = 0;

    MainLoadDatabases();

    TurnModuleInit();
    EconomyRegisterOrderTypes();
    MilitaryRegisterOrderTypes();
    BattleStartup();
    ScreensStartup();
    OpeningScreenInstall();
    CreditsScreenInstall();
    WinLoseScreenInstall();

    MainSetPlayerFont();

    GCursorInitialize();
    GCursorSet(GC_GENERIC);

    intptr_t param = 0;
    int32_t first = MainChooseFirstScreen(&param, &_mainMovieParam, _mainMoviePath, _mainSoundPath,
                                          (int32_t)sizeof(_mainMoviePath));
    _MainShowScreen(first, param);

    dduiMouseShow();

    MainSetLastInputMs(GTmrClockMs);
    _mainInitState |= MAIN_INIT_COMPLETE;
    TmrAddTimer(MAIN_IDLE_TIMER_UNITS, 1, MainIdleTimerCallback, nullptr);

    MainSetFpuControlWord();
    return _MainMessageLoop();
}
