// State the shell's own files share (main.cpp, mainexit.cpp, mainwin.cpp);
// nothing outside source/main includes this.
#pragma once

#include <cstdint>

#include "source/main/mainexit.h"

// main.cpp
extern int32_t _mainInitState;
extern int32_t _mainAnimationMode;
extern int32_t _mainAfterMovieAction;
extern int32_t _mainDatabasesLoaded;
extern const uint16_t _mainFpuControlWord;
// A start-up that cannot go on: the text (printf format, ending in a line
// feed) goes to the standard error and is appended to the start-up log
// beside the crash log.
void MainLogStartFailure(const char *format, ...) __attribute__((format(printf, 1, 2)));

// mainexit.cpp: the command-line results.
extern int32_t _mainHostSwitch;
extern int32_t _mainJoinSwitch;
extern char _mainHostAddress[MAIN_HOST_ADDRESS_MAX + 1];
extern int32_t _mainDebugBreak;

// mainwin.cpp
extern uint32_t _mainLastInputMs;
// The display's redraw request (handed to DisplayInit).
void _mainRendererFrame(int32_t arg);
