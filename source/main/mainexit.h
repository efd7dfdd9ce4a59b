// The one way out of the program, and what runs before everything else.
//
// MainExit is the end of every path out: closing the main window, a failed
// assertion (AssertFailed hands its failure here) and every fatal error. It
// says the message it was given (if any) on the standard error and appends
// its block to "crash.log", writes the preferences back and shuts the
// services down in a fixed order, only those that start-up got to; the
// process then ends with exit code -1. A failure on a worker thread is said
// and writes its block under the crash log's lock and ends the process at
// once; only the main thread runs the whole way out.
//
// The command line and the install folder are read here too.
#pragma once

#include <cstdint>

#define MAIN_BUILD_NUMBER 53            // "Version Under Test"
#define MAIN_HOST_ADDRESS_MAX 16        // characters of the "-i" host address
#define MAIN_INSTALL_PATH_ENV "HVVKR_INSTALLPATH"
#define MAIN_EXIT_CODE (-1)

// Command-line results.
extern uint8_t GDebugKeys;              // "Zeph": debug keys F9 to F11

// Ends the program; returns (at once) only when the exit path is already
// running. message NULL: no crash-log block.
void MainExit(const char *file, int line, const char *message);
// Installs MainExit as the end of every failed assertion and the crash log's
// information about the running program.
void MainExitInstall(void);

// Without a window system (the capture sink) nothing turns SIGTERM and
// SIGINT into a close of the window: from this call on a thread of its own
// waits for them and posts the close, so they end the program through
// MainExit as the window system's quit does. Called by the main thread
// before any other thread starts (the signals are blocked in every thread
// made after it).
void MainExitCatchSignals(void);

// Fills the command-line results (and sets the sound-on preference and the
// game record's player empire to 1 first).
void MainParseCommandLine(const char *text);
int32_t MainGetHostSwitch(void);
int32_t MainGetJoinSwitch(void);
const char *MainGetHostAddress(void);
int32_t MainGetDebugBreak(void);
// Clears every command-line result (tests).
void MainResetCommandLine(void);

// The install folder named by HVVKR_INSTALLPATH becomes the current folder:
// 1 when it is set and the folder could be entered, else 0 (the current
// folder stays).
int32_t MainReadInstallPath(void);

// Test hook: called with the name of each step of the exit path as it runs.
typedef void (*MainExitTraceFunc_t)(const char *step);
void MainExitSetTrace(MainExitTraceFunc_t trace);
// 1 once the exit path has begun.
int32_t MainIsExiting(void);
