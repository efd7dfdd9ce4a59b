/*
 * Turns a failed check into a crash-log block and ends the process. SysAssertInstall makes
 * AssertFailed the assertion handler. It passes the failure to the exit handler when one is set;
 * otherwise it appends the block itself and exits. SysCrashLogAppend holds one lock over the log
 * path and the whole report, so reports from two threads don't mix. The information provider runs
 * under that lock, so it must not call SysCrashLogAppend or SysCrashLogSetPath.
 */
#include "source/system/sysassert.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/os/osassert.h"

static SysCrashInfoProvider_t _sysCrashInfoProvider;
static std::atomic<SysExitHandler_t> _sysExitHandler{nullptr};
// Goes from 0 to 1 at the first failure that finds no exit handler, and is not set back here.
static std::atomic<int> _sysExiting{0};
static std::mutex _sysCrashLogLock;
// Where SysCrashLogAppend appends (guarded by the lock).
static char _sysCrashLogPath[SYS_CRASH_LOG_PATH_SIZE] = SYS_CRASH_LOG_NAME;

void SysSetCrashInfoProvider(SysCrashInfoProvider_t provider)
{
    _sysCrashInfoProvider = provider;
}

void SysSetExitHandler(SysExitHandler_t handler)
{
    _sysExitHandler.store(handler);
}

void SysAssertInstall(void)
{
    OsAssertSetHandler(AssertFailed);
}

void SysLogWriteBanner(FILE *file)
{
    time_t now = time(nullptr);
    char stamp[64];
    struct tm local;
    // ctime's text: weekday, month, day, time and year, ending in a line feed.
    if (localtime_r(&now, &local) == nullptr || asctime_r(&local, stamp) == nullptr)
        snprintf(stamp, sizeof(stamp), "?\n");
    fprintf(file, "\n-------------------------------------\n");
    // The stamp carries its own line feed, so the one in the format leaves an empty line after the
    // date.
    fprintf(file, "HV:VKR %s\n", stamp);
}

void SysCrashLogWriteBlock(FILE *file, const char *sourceFile, int line, const char *message)
{
    // Starts all zero, so without a provider the block still prints, with zeros and without the
    // two turn lines.
    SysCrashInfo_t info = {};
    if (_sysCrashInfoProvider != nullptr)
        _sysCrashInfoProvider(&info);
    SysLogWriteBanner(file);
    fprintf(file, "Version Under Test: %d\n", SYS_BUILD_NUMBER);
    fprintf(file, "File: %s, Line: %d, %s\n", sourceFile ? sourceFile : "", line, message ? message : "");
    fprintf(file, "Initialize State: %d\n", info.initState);
    fprintf(file, "Player Empire: %d\tStarting Seed: %ld\n", info.playerEmpire, (long)info.startingSeed);
    fprintf(file, "Galaxy shape: %d\tGalaxy Size: %d\n", info.galaxyShape, info.galaxySize);
    if (info.turnState != 0) {
        fprintf(file, "Turn State: %d\n", info.turnState);
        fprintf(file, "Turn Number: %d\n", info.turnNumber);
    }
}

void SysCrashLogSetPath(const char *path)
{
    std::lock_guard<std::mutex> guard(_sysCrashLogLock);
    const char *chosen = path != nullptr && *path != '\0' ? path : SYS_CRASH_LOG_NAME;
    // A path of 1023 characters still fits with its ending NUL. A longer one is replaced as a
    // whole, since a shortened path would name a different file.
    if (strlen(chosen) >= sizeof(_sysCrashLogPath))
        chosen = SYS_CRASH_LOG_NAME;
    snprintf(_sysCrashLogPath, sizeof(_sysCrashLogPath), "%s", chosen);
}

void SysCrashLogWriteMessage(FILE *file, const char *sourceFile, int line, const char *message)
{
    const char *text = message ? message : "";
    size_t length = strlen(text);
    // The length test comes first, because an empty text has no last character to look at. "bad
    // slot" gets a line feed added, "bad slot\n" does not.
    fprintf(file, "HV:VKR: File: %s, Line: %d, %s%s", sourceFile ? sourceFile : "", line, text,
            length > 0 && text[length - 1] == '\n' ? "" : "\n");
}

void SysCrashLogAppend(const char *sourceFile, int line, const char *message)
{
    std::lock_guard<std::mutex> guard(_sysCrashLogLock);
    // A person sees the reason at once, also when the log cannot be written.
    SysCrashLogWriteMessage(stderr, sourceFile, line, message);
    // Append mode keeps earlier blocks and creates the log when there is none.
    FILE *file = fopen(_sysCrashLogPath, "a+");
    if (file == nullptr) {
        fprintf(stderr, "HV:VKR: the crash log %s cannot be written: %s\n", _sysCrashLogPath, strerror(errno));
        fflush(stderr);
        return;
    }
    SysCrashLogWriteBlock(file, sourceFile, line, message);
    fclose(file);
    fprintf(stderr, "HV:VKR: the report is in %s\n", _sysCrashLogPath);
    fflush(stderr);
}

int AssertFailed(const char *file, int line, const char *text)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread changes the
    // handler in between.
    SysExitHandler_t handler = _sysExitHandler.load();
    if (handler != nullptr) {
        handler(file, line, text);
        return 0;
    }
    // No exit path yet: the first failure writes its block and ends the
    // process; a failure while that runs returns so the ending goes on.
    if (_sysExiting.exchange(1) != 0)
        return 0;
    SysCrashLogAppend(file, line, text);
    // _Exit neither flushes the C streams nor runs exit handlers, so buffered output would be lost
    // without this call.
    fflush(nullptr);
    std::_Exit(-1);
}
