// Window message queue: a thread-safe queue of window messages with the
// message numbers the game's code uses, plus a dispatch hook.
#pragma once

#include <cstdint>

// Message numbers; identical values to lib/gui/winmsg.h, each guarded so
// either header may come first.
#ifndef WM_NULL
#define WM_NULL 0x0000
#endif
#ifndef WM_DESTROY
#define WM_DESTROY 0x0002
#endif
#ifndef WM_SIZE
#define WM_SIZE 0x0005
#endif
#ifndef WM_PAINT
#define WM_PAINT 0x000F
#endif
#ifndef WM_CLOSE
#define WM_CLOSE 0x0010
#endif
#ifndef WM_QUIT
#define WM_QUIT 0x0012
#endif
#ifndef WM_ACTIVATEAPP
#define WM_ACTIVATEAPP 0x001C
#endif
#ifndef WM_KEYDOWN
#define WM_KEYDOWN 0x100
#endif
#ifndef WM_KEYUP
#define WM_KEYUP 0x101
#endif
#ifndef WM_CHAR
#define WM_CHAR 0x102
#endif
#ifndef WM_MOUSEMOVE
#define WM_MOUSEMOVE 0x200
#endif
#ifndef WM_LBUTTONDOWN
#define WM_LBUTTONDOWN 0x201
#endif
#ifndef WM_LBUTTONUP
#define WM_LBUTTONUP 0x202
#endif
#ifndef WM_LBUTTONDBLCLK
#define WM_LBUTTONDBLCLK 0x203
#endif
#ifndef WM_RBUTTONDOWN
#define WM_RBUTTONDOWN 0x204
#endif
#ifndef WM_RBUTTONUP
#define WM_RBUTTONUP 0x205
#endif
#ifndef WM_RBUTTONDBLCLK
#define WM_RBUTTONDBLCLK 0x206
#endif
#ifndef WM_MOUSEWHEEL
#define WM_MOUSEWHEEL 0x20A
#endif
#ifndef WM_USER
#define WM_USER 0x0400
#endif

#define OS_PM_NOREMOVE 0
#define OS_PM_REMOVE 1
#define OS_REGISTERED_MSG_FIRST 0xC000u
#define OS_REGISTERED_MSG_LAST 0xFFFFu

typedef void *OsWindow_t;

struct OsMsg_t {
  OsWindow_t hwnd;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  uint32_t time;
};

typedef intptr_t (*OsWindowProc_t)(OsWindow_t hwnd, uint32_t message,
                                   uintptr_t wParam, intptr_t lParam);
// Called from peek/get/wait on the main thread to feed the queue (the SDL
// backend installs its event pump here); NULL for the headless form.
typedef void (*OsMsgPump_t)(void);

// Any thread; wakes a thread waiting in OsGetMessage/OsWaitMessage.
int OsPostMessage(OsWindow_t hwnd, uint32_t message, uintptr_t wParam,
                  intptr_t lParam);
// Returns 1 and fills msg when a message is queued; removes it with
// OS_PM_REMOVE.
int OsPeekMessage(OsMsg_t *msg, int removeFlag);
// Blocks until a message arrives; returns 0 for WM_QUIT, 1 otherwise.
int OsGetMessage(OsMsg_t *msg);
// Blocks until the queue holds a message (or the timeout in ms passes, if
// timeoutMs >= 0); returns 1 when a message is waiting.
int OsWaitMessage(int32_t timeoutMs);
void OsPostQuitMessage(int32_t exitCode);
// Stable number per name (case-sensitive), from 0xC000 up; 0 when full.
uint32_t OsRegisterWindowMessage(const char *name);
void OsSetWindowProc(OsWindowProc_t proc);
intptr_t OsDispatchMessage(const OsMsg_t *msg);
void OsSetMessagePump(OsMsgPump_t pump);
// Empties the queue and forgets registered names, pump and proc (tests).
void OsMsgReset(void);
