// Failed assertions and the crash log.
//
// Every assertion of the program reaches AssertFailed, which appends a block
// to "crash.log" and ends the process. The block's message line goes to the
// standard error as well, so the reason is seen also where nobody looks at
// the log (or the log cannot be written). The program shell takes the ending
// over with its exit path (SysSetExitHandler); until a handler is set the
// process ends here with exit code -1.
#pragma once

#include <cstdint>
#include <cstdio>

// The build number printed as "Version Under Test".
#define SYS_BUILD_NUMBER 53
// The crash log's name, in the current folder unless SysCrashLogSetPath
// names another file.
#define SYS_CRASH_LOG_NAME "crash.log"
#define SYS_CRASH_LOG_PATH_SIZE 1024

// What the crash log tells about the running program; the shell and the game
// record fill it in through the provider. All zero while no provider is set.
struct SysCrashInfo_t {
    int32_t initState;       // start-up progress flags
    int32_t playerEmpire;
    int32_t startingSeed;
    int32_t galaxyShape;
    int32_t galaxySize;
    int32_t turnState;       // the turn driver's processing state; 0: not in a turn
    int32_t turnNumber;
};

typedef void (*SysCrashInfoProvider_t)(SysCrashInfo_t *out);
// The exit path: receives the failure and ends the program; it returns only
// when the exit path is already running.
typedef void (*SysExitHandler_t)(const char *file, int line, const char *message);

void SysSetCrashInfoProvider(SysCrashInfoProvider_t provider);
void SysSetExitHandler(SysExitHandler_t handler);
// Makes AssertFailed the handler of every GASSERT in the program.
void SysAssertInstall(void);

// Hands a failed check (source file, line, expression or message text) to the
// exit path. Returns 0, which happens only while the exit path is running.
int AssertFailed(const char *file, int line, const char *text);

// The banner that begins every block of the crash log and the turn log: an
// empty line, 37 dashes, then "HV:VKR " with the local time and an empty line.
void SysLogWriteBanner(FILE *file);
// Appends one crash-log block to an open file.
void SysCrashLogWriteBlock(FILE *file, const char *sourceFile, int line, const char *message);
// Writes the block's message line to file as the standard error gets it:
// "HV:VKR: File: %s, Line: %d, %s", ended by a line feed when the message has
// none of its own.
void SysCrashLogWriteMessage(FILE *file, const char *sourceFile, int line, const char *message);
// Writes the message line to the standard error and appends one crash-log
// block to the crash log ("crash.log" in the current folder unless set
// otherwise), then names the log on the standard error; a log that cannot be
// opened is skipped, with its reason on the standard error.
void SysCrashLogAppend(const char *sourceFile, int line, const char *message);
// Makes path (a file name, relative to the current folder or absolute) the
// crash log; NULL, an empty path or one longer than the limit is "crash.log".
void SysCrashLogSetPath(const char *path);
