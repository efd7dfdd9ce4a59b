// Failed assertions and the crash log.
//
// Every assertion of the program reaches AssertFailed, which appends a block
// to "crash.log" and ends the process. The program shell takes the ending
// over with its exit path (SysSetExitHandler); until a handler is set the
// process ends here with exit code -1.
#pragma once

#include <cstdint>
#include <cstdio>

// The build number printed as "Version Under Test".
#define SYS_BUILD_NUMBER 53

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
// Appends one crash-log block to "crash.log" in the current folder; a file
// that cannot be opened is skipped.
void SysCrashLogAppend(const char *sourceFile, int line, const char *message);
