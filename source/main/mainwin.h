// The main window and its input: the window procedure, which hands input to
// the widget tree first; the global keys no widget takes; activation and
// deactivation; redraws scheduled on zero-delay timers; the idle timer that
// starts the screen saver after twenty minutes without input; the tooltip
// style of the player's empire.
//
// The window itself is the rendering library's (it appears when the display
// starts); here it is the handle GMainWindow that messages are posted to, and
// one instance per install folder is enforced by a lock file.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/os/osmsg.h"

// Messages the window procedure knows beyond those of platform/os/osmsg.h.
#ifndef WM_ERASEBKGND
#define WM_ERASEBKGND 0x0014
#endif
#ifndef WM_SYSKEYDOWN
#define WM_SYSKEYDOWN 0x0104
#endif
#ifndef WM_SYSKEYUP
#define WM_SYSKEYUP 0x0105
#endif
#ifndef WM_TIMER
#define WM_TIMER 0x0113
#endif
#ifndef WM_MBUTTONDOWN
#define WM_MBUTTONDOWN 0x0207
#endif

// Virtual-key codes of the global keys.
#define MAIN_VK_SHIFT 0x10
#define MAIN_VK_CONTROL 0x11
#define MAIN_VK_PAUSE 0x13
#define MAIN_VK_ESCAPE 0x1B
#define MAIN_VK_INSERT 0x2D
#define MAIN_VK_F1 0x70
#define MAIN_VK_F5 0x74
#define MAIN_VK_F6 0x75
#define MAIN_VK_F8 0x77
#define MAIN_VK_F9 0x78
#define MAIN_VK_F10 0x79
#define MAIN_VK_F11 0x7A
#define MAIN_VK_F12 0x7B
#define MAIN_VK_NUMLOCK 0x90
#define MAIN_VK_SCROLL 0x91

#define MAIN_WINDOW_CLASS "Velkaro"
#define MAIN_SCREENSAVER_MS 1200000u     // no input this long: the screen saver
#define MAIN_SCREENSAVER_NEXT_MS 120000u // on the screen saver: the next model
#define MAIN_TIP_SIZE_FIELD 64
#define MAIN_TIP_POINT_SIZE 15
#define MAIN_TIP_PALETTE_INDEX 6

extern OsWindow_t GMainWindow;
extern int32_t GAppActive;

// Creates the window (takes the instance lock of the current folder): 1, or
// 0 when another instance runs in this folder, or when the lock cannot be
// taken at all (a read-only folder, another user's lock file), which is
// reported first on the standard error and in the start-up log.
int32_t MainCreateWindow(void *instance, int32_t showCommand);
// Forgets the window (the lock is dropped).
void MainDestroyWindow(void);
intptr_t MainWindowProc(OsWindow_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Posts WM_CLOSE to the main window.
void MainPostClose(void);
int32_t MainGetShiftState(void);
void MainClearShiftState(void);
int32_t MainGetCtrlState(void);
// The tooltip text style of the player's empire (empire 1 while start-up is
// not complete).
void MainSetPlayerFont(void);

// The pieces of the window procedure.
intptr_t MainOnKeyDown(OsWindow_t window, uintptr_t key, intptr_t lParam);
intptr_t MainOnActivateApp(OsWindow_t window, uintptr_t wParam, intptr_t lParam);
// The repeating 120-second timer.
void MainIdleTimerCallback(int32_t timerId, void *userData);

// The number of the registered wheel message (0 before it is registered).
uint32_t MainRegisterWheelMessage(void);
uint32_t MainGetWheelMessage(void);
// The timer clock at the last user input.
uint32_t MainGetLastInputMs(void);
void MainSetLastInputMs(uint32_t ms);
