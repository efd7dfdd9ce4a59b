// The program shell: the entry (WinMain) with its fixed start-up order, the
// message loop with its idle pass, the modal waits every screen and dialog
// builds on (MainIdle, MainPumpMessages, MainWait), the game databases loaded
// at start-up, and the small flags of the main loop (animation mode, the
// action that waits for the end of a movie).
//
// The main window and its input are in source/main/mainwin.h; the way out of
// the program (MainExit), the command line and the install folder in
// source/main/mainexit.h.
//
// Main thread only.
#pragma once

#include <cstdint>

// Start-up progress (_mainInitState), printed as "Initialize State".
#define MAIN_INIT_WINDOW 1     // main window created
#define MAIN_INIT_DISPLAY 2    // display started
#define MAIN_INIT_RENDER 4     // render context started
#define MAIN_INIT_SOUND 8      // sound started
#define MAIN_INIT_COMPLETE 16  // start-up complete

// Double precision, round to nearest, every floating-point exception masked.
#define MAIN_FPU_CONTROL_WORD 0x127F

#define MAIN_FONT_COUNT 25               // fonts of the font registry
#define MAIN_IDLE_TIMER_UNITS 12000      // 120 s at 10 ms per unit
#define MAIN_TIMER_UNIT_MS 10
#define MAIN_RESOURCE_FILE "HVVKR.RES"

// After-movie actions.
#define MAIN_AFTER_MOVIE_NONE 0
#define MAIN_AFTER_MOVIE_START_GAME 1
#define MAIN_AFTER_MOVIE_MENU 2

// The parameter of the movie screen (screen 13) at start-up: the movie and
// its sound file.
typedef struct MainMovieParam_t {
    const char *moviePath;
    const char *soundPath;
} MainMovieParam_t;

// The entry: start-up, then the message loop. Returns the wParam of WM_QUIT,
// or 0 when start-up fails (another instance runs, the display cannot start).
// instance and prevInstance are not used here.
int WinMain(void *instance, void *prevInstance, const char *commandLine, int32_t showCommand);

// One idle pass: the software timers, the after-movie action, the animation
// frame of the current screen, then the rest of the time slice is given up.
void MainIdle(void);
// Dispatches every queued message. 0 when WM_QUIT was retrieved; 1 when the
// queue is empty and the application is active. While it is inactive this
// waits for the next message and goes on dispatching.
int32_t MainPumpMessages(void);
// Keeps the program alive for milliseconds (rounded down to 10 ms units):
// messages are dispatched and idle passes run until a one-shot timer fires,
// or WM_QUIT arrives.
void MainWait(int32_t milliseconds);

// The animation mode: while on, every idle pass renders a 3D frame.
void MainSetAnimationMode(void);
void MainClearAnimationMode(void);
int32_t MainGetAnimationMode(void);
// What the idle pass does once the display's movie has stopped:
// MAIN_AFTER_MOVIE_START_GAME starts the game, any other non-zero value goes
// to the opening menu.
void MainSetAfterMovieAction(int32_t code);
void MainClearAfterMovieAction(void);
int32_t MainGetAfterMovieAction(void);

// Loads the game databases in their fixed order (each loader ends the
// program when its file is missing or damaged) and marks them loaded.
void MainLoadDatabases(void);
int32_t MainGetDatabasesLoaded(void);
// The exit path's counterpart: frees the databases in the order they were
// loaded, when they are loaded, and clears the mark.
void MainFreeDatabases(void);

// Sets the floating-point control word to MAIN_FPU_CONTROL_WORD (pending
// exceptions cleared first) and the SSE state to the same rules.
void MainSetFpuControlWord(void);

// The number of workers that draw a 3D frame together: the environment
// variable MAIN_RENDER_WORKERS_ENV (1 to KRX3D_MAX_WORKERS; 1 draws on the
// calling thread alone), else the machine's hardware threads, at most
// MAIN_RENDER_WORKERS_DEFAULT_MAX. A value out of range is reported and the
// default used.
#define MAIN_RENDER_WORKERS_ENV "HVVKR_RENDER_WORKERS"
#define MAIN_RENDER_WORKERS_DEFAULT_MAX 8u
int32_t MainRenderWorkers(void);

// Start-up progress flags (MAIN_INIT_...); never cleared.
int32_t MainGetInitState(void);

// The first screen of the program and its parameter, by the command-line
// switches and the preferences: the multiplayer set-up for the host or join
// switch, the opening movie when movies are on (and the movie screen is
// there), else the opening menu. The
// movie's paths are written into movie (buffers of bufferSize bytes).
int32_t MainChooseFirstScreen(intptr_t *param, MainMovieParam_t *movie, char *moviePath,
                              char *soundPath, int32_t bufferSize);
