// Window-side services of the platform layer: one instance per install
// folder and message boxes (headless form prints).
#pragma once

#include <cstdint>

// The results of OsInstanceLock.
#define OS_INSTANCE_LOCKED 1    // this process is the only instance
#define OS_INSTANCE_HELD 0      // another process holds the lock
#define OS_INSTANCE_FAILED (-1) // the lock file cannot be made, opened or locked
// The name of the lock file in the folder.
#define OS_INSTANCE_LOCK_FILE "hvvkr.lock"

// Takes an exclusive lock (flock) on the lock file in folder, making it when
// it is missing. A lock held by another process gives OS_INSTANCE_HELD; a
// file that cannot be made or opened (a read-only folder, another user's
// file, a folder of that name) or locked gives OS_INSTANCE_FAILED, and
// OsInstanceLockGetError then names the file and the reason. Locked again
// by its holder: OS_INSTANCE_LOCKED.
int OsInstanceLock(const char *folder);
// Why the last OsInstanceLock failed: "<lock file> cannot be opened for
// writing: <reason>" or "... cannot be locked: <reason>", "" after a lock
// taken or found held.
const char *OsInstanceLockGetError(void);
// Drops the lock taken by OsInstanceLock.
void OsInstanceUnlock(void);
// Headless form: prints caption and text to stderr; returns 1.
int OsMessageBox(const char *caption, const char *text);

// SDL2 backend. The shell hands over the SDL window; SDL events are turned
// into window messages by OsPumpSdlEvents, which peek/get/wait call. A size
// change (and the window shown, restored or maximised) becomes WM_SIZE with
// the size SDL reports in lParam (width low, height high), an exposure
// WM_PAINT.
void OsWindowAttachSdl(void *sdlWindow);
void OsPumpSdlEvents(void);
// Wheel message name; its number comes from OsRegisterWindowMessage.
#define OS_WHEEL_MSG_NAME "MSWHEEL_ROLLMSG"
int OsGetCursorPos(int32_t *x, int32_t *y);
int OsIsKeyDown(int32_t vk);
void OsFlashWindow(void);
// Shows (non-zero) or hides the system's own pointer over the window. The
// wish is kept and applied to a window attached later.
void OsShowCursor(int show);
// 1 while the attached window has the input focus and is not minimised;
// also 1 while no window is attached (headless).
int OsWindowIsForeground(void);
// 1 when a debugger is tracing this process.
int OsDebuggerAttached(void);
// Game code page character for a Unicode code point; -1 when none.
int32_t OsCodePointTo8Bit(uint32_t cp);
// Virtual-key code for an SDL keycode; 0 when unmapped.
int32_t OsSdlKeyToVk(int32_t sdlKey);
