// The way out of the program (MainExit), the crash log's view of the running
// program, the command line and the install folder.
#include "source/main/mainexit.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lib/gui/display.h"
#include "platform/os/osmsg.h"
#include "platform/os/ospath.h"
#include "platform/os/osthread.h"
#include "platform/os/window/oswindow.h"
#include "source/comms/multiplayer.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/gamestat.h"
#include "source/game/tech/research.h"
#include "source/game/turn/turn.h"
#include "source/main/main.h"
#include "source/main/mainpriv.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/sysassert.h"
#include "source/system/tmr.h"
#include "source/ui/gcursor.h"
#include "source/ui/screens.h"
#include "source/util/random.h"

// The build stops here when the two headers disagree, so a new build number has to be entered in
// both.
static_assert(MAIN_BUILD_NUMBER == SYS_BUILD_NUMBER, "one build number for the crash log");

// The re-entry guard: the first way out wins, every later call returns.
static std::atomic<int32_t> _mainExiting{0};
static MainExitTraceFunc_t _mainExitTrace;

// The parser only sets these results and does not clear them first; a second parse adds to the
// first unless MainResetCommandLine runs in between.
int32_t _mainHostSwitch;
int32_t _mainJoinSwitch;
// The extra byte is for the terminator: an address of 16 characters fills places 0 to 15 and the
// zero goes to place 16.
char _mainHostAddress[MAIN_HOST_ADDRESS_MAX + 1];
int32_t _mainDebugBreak;
uint8_t GDebugKeys;

// ---------------------------------------------------------------------------
// Exit path

static void _MainExitStep(const char *step)
{
    // The name is reported before its step runs, so the last name traced is the step that was
    // under way.
    if (_mainExitTrace != nullptr)
        _mainExitTrace(step);
}

static void _MainCrashInfo(SysCrashInfo_t *out)
{
    out->initState = _mainInitState;
    out->playerEmpire = GCurrentGame.playerEmpire;
    out->startingSeed = GCurrentGame.seed;
    out->galaxyShape = GCurrentGame.galaxyShape;
    out->galaxySize = GCurrentGame.galaxySize;
    // The crash log takes the turn state from GTurnProgress, not from GCurrentGame.turnState,
    // which the random-number context uses.
    out->turnState = GTurnProgress;
    out->turnNumber = GCurrentGame.turn;
}

void MainExitInstall(void)
{
    // The provider and the handler are in place before SysAssertInstall, so an assertion that
    // arrives through it finds both.
    SysSetCrashInfoProvider(_MainCrashInfo);
    SysSetExitHandler(MainExit);
    SysAssertInstall();
}

void MainExitSetTrace(MainExitTraceFunc_t trace)
{
    _mainExitTrace = trace;
}

int32_t MainIsExiting(void)
{
    // Becomes 1 in MainExit's exchange and is never set back.
    return _mainExiting.load();
}

[[noreturn]] static void _MainEndProcess(void)
{
    // _Exit runs no atexit handlers and no static destructors, and need not flush the streams, so
    // buffered output is flushed by hand first. A POSIX parent sees the low eight bits of -1,
    // which is 255.
    std::fflush(nullptr);
    std::_Exit(MAIN_EXIT_CODE);
}

void MainExit(const char *file, int line, const char *message)
{
    // The exchange reads and sets in one step, so of two threads arriving together exactly one
    // sees 0. A load followed by a store could let both through. The same test stops a shutdown
    // step whose own failure leads back here.
    if (_mainExiting.exchange(1) != 0)
        return;

    // A message goes to the crash log, which says it on the standard error
    // too (the log is in the install folder, where a player may not look).
    // A worker thread only reports: the services belong to the main thread.
    if (!OsThreadCurrentIsMain()) {
        // With no message a worker ends the process without a log block. _MainEndProcess does not
        // return, so everything below runs on the main thread only.
        if (message != nullptr)
            SysCrashLogAppend(file, line, message);
        _MainEndProcess();
    }

    if (message != nullptr) {
        // The block is written before any service goes down and before GameEnd, while
        // _MainCrashInfo can still read the game as it was at the failure.
        _MainExitStep("crash.log");
        SysCrashLogAppend(file, line, message);
    }
    // The preferences are written ahead of GameEnd, while the game record that _MainGameSettings
    // copies from still describes the game being left.
    _MainExitStep("PrefWrite");
    PrefWrite(PREF_FILE_NAME);
    _MainExitStep("ScreensShutdown");
    ScreensShutdown();
    if (GCurrentGame.gameInProgress == 1) {
        _MainExitStep("GameEnd");
        GameEnd();
    }
    _MainExitStep("TmrPause");
    TmrPause();
    // From here a test stands before each service that start-up may not have reached. A failure
    // before the sound is up skips SoundShutdown, yet still passes through the untested steps such
    // as MovieShutdown and TmrShutdown.
    if (_mainDatabasesLoaded) {
        _MainExitStep("MainFreeDatabases");
        MainFreeDatabases();
    }
    _MainExitStep("MovieShutdown");
    MovieShutdown();
    if (_mainInitState & MAIN_INIT_SOUND) {
        _MainExitStep("SoundShutdown");
        SoundShutdown();
    }
    if (MultiPlayerIsConnected()) {
        _MainExitStep("MultiPlayerShutdown");
        MultiPlayerShutdown();
    }
    if (ResearchIsAllocated()) {
        _MainExitStep("ResearchFree");
        ResearchFree();
    }
    // The renderer goes down before the display, and inside the display's own block the pointer
    // goes before the display.
    if (_mainInitState & MAIN_INIT_RENDER) {
        _MainExitStep("Display3DShutdown");
        Display3DShutdown();
    }
    if (_mainInitState & MAIN_INIT_DISPLAY) {
        _MainExitStep("GCursorShutdown");
        GCursorShutdown();
        _MainExitStep("DisplayShutdown");
        DisplayShutdown();
    }
    // Undoes the hiding of the system pointer in MainCreateWindow.
    _MainExitStep("ShowCursor");
    OsShowCursor(1);
    _MainExitStep("TmrShutdown");
    TmrShutdown();
    // Memory is the last service to go, so the steps above can still give blocks back.
    _MainExitStep("MemoryShutdown");
    MemoryShutdown();
    _MainExitStep("exit");
    _MainEndProcess();
}

// ---------------------------------------------------------------------------
// Signals

static sigset_t _mainCloseSignals;

// sigwait takes the signal on an ordinary thread, so the post is not made inside a signal handler,
// where few functions may be called. MainWindowProc answers the posted WM_CLOSE with MainExit. A
// failing sigwait posts nothing and the loop waits again.
static int _MainSignalThread(void *arg)
{
    (void)arg;
    for (;;) {
        int signal = 0;
        if (sigwait(&_mainCloseSignals, &signal) == 0)
            OsPostMessage(nullptr, WM_CLOSE, 0, 0);
    }
    return 0;
}

void MainExitCatchSignals(void)
{
    // The set is filled before the thread starts, because the thread reads it. The signals must be
    // blocked for sigwait to collect them; if the thread cannot be made, unblocking gives them
    // their earlier effect again.
    sigemptyset(&_mainCloseSignals);
    sigaddset(&_mainCloseSignals, SIGTERM);
    sigaddset(&_mainCloseSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &_mainCloseSignals, nullptr);
    // It waits until the process ends; its record is never joined.
    if (OsThreadCreate(_MainSignalThread, nullptr, "signals") == nullptr)
        pthread_sigmask(SIG_UNBLOCK, &_mainCloseSignals, nullptr);
}

// ---------------------------------------------------------------------------
// Command line

static int _MainIsBlank(char c)
{
    // The six characters isspace accepts in the C locale, tested without regard to the current
    // locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The rest of a word option must be the whole rest of the command line.
static int _MainWordMatches(const char *rest, const char *word, int ignoreCase)
{
    return ignoreCase ? strcasecmp(rest, word) == 0 : std::strcmp(rest, word) == 0;
}

void MainParseCommandLine(const char *text)
{
    // Both are set before the early return, so they hold with no command line too.
    GPreferences.soundOn = 1;
    GCurrentGame.playerEmpire = 1;
    if (text == nullptr || text[0] != '-')
        return;

    const char *p = text;
    // Each pass takes one option and then skips blanks. In "-h -n" the first pass leaves p at the
    // second dash; "-h-n" works the same way. Parsing stops at the first other character, so in
    // "-h x -n" the "-n" is not read.
    while (*p == '-') {
        char letter = p[1];
        // For a dash at the very end p[1] is the terminator, and p + 2 would point beyond the
        // string.
        if (letter == '\0')
            break;
        const char *rest = p + 2;
        p = rest;
        switch (letter) {
        case 'c':
        case 'C':
            _mainJoinSwitch = 1;
            break;
        case 'i': {
            // One separator, then the address: a run of digits and dots. It
            // is taken only after "-c", and only when it fits.
            if (*p != '\0')
                p++;
            const char *start = p;
            while ((*p >= '0' && *p <= '9') || *p == '.')
                p++;
            // A run of 17 characters is dropped whole, not cut, and the stored address stays as it
            // was. p has already passed the run, so later options are still read.
            size_t length = (size_t)(p - start);
            if (_mainJoinSwitch && length <= MAIN_HOST_ADDRESS_MAX) {
                std::memcpy(_mainHostAddress, start, length);
                _mainHostAddress[length] = '\0';
            }
            break;
        }
        case 'h':
        case 'H':
            _mainHostSwitch = 1;
            break;
        case 'L':
            PrefSetLobbyLaunched(1);
            break;
        case 'n':
            RandomUseStartingSeed();
            break;
        case 'd':
        case 'D':
            _mainDebugBreak = 1;
            break;
        case 'Z':
            // "-Zeph" and "-ZEPH" match, but "-Zeph -h" does not, since the rest is then "eph -h".
            // p still stands at the "e" in that case, which also ends the parsing.
            if (_MainWordMatches(rest, "eph", 1))
                GDebugKeys = 1;
            break;
        case 'W':
        case 'w':
            if (_MainWordMatches(rest, "elso", 0))
                GameStatSetTestSwitch('w');
            break;
        case 'F':
        case 'f':
            if (_MainWordMatches(rest, "asp", 0))
                GameStatSetTestSwitch('f');
            break;
        case 'O':
        case 'o':
            if (_MainWordMatches(rest, "ltane", 0))
                GameStatSetTestSwitch('o');
            break;
        case 'Y':
        case 'y':
            if (_MainWordMatches(rest, "eth", 0))
                GameStatSetTestSwitch('y');
            break;
        default:
            break;
        }
        while (_MainIsBlank(*p))
            p++;
    }
}

int32_t MainGetHostSwitch(void)
{
    return _mainHostSwitch;
}

int32_t MainGetJoinSwitch(void)
{
    return _mainJoinSwitch;
}

const char *MainGetHostAddress(void)
{
    return _mainHostAddress;
}

int32_t MainGetDebugBreak(void)
{
    return _mainDebugBreak;
}

void MainResetCommandLine(void)
{
    _mainHostSwitch = 0;
    _mainJoinSwitch = 0;
    std::memset(_mainHostAddress, 0, sizeof(_mainHostAddress));
    _mainDebugBreak = 0;
    GDebugKeys = 0;
}

// ---------------------------------------------------------------------------
// Install folder

int32_t MainReadInstallPath(void)
{
    // An empty value counts as unset, and the current folder is then left alone.
    const char *folder = std::getenv(MAIN_INSTALL_PATH_ENV);
    if (folder == nullptr || folder[0] == '\0')
        return 0;
    return OsSetCurrentDirectory(folder) ? 1 : 0;
}
