// The software mouse cursor and the thread that keeps it on the screen.
//
// The system's own pointer is hidden; the GUI draws a cursor of its own, an
// image with a hot spot and any number of animation frames stacked from top
// to bottom, read from a cursor file (lib/gui/guifile.h). A mouse thread keeps
// it on the visible (front) surface between the display's refreshes: every
// MOUSE_STEP_MS it looks at the system cursor position and, when the cursor
// moved, restores the pixels under the old image from save-under 0, saves the
// pixels under the new place and draws the current frame there; when only the
// animation frame changed it composes the new frame in save-under 1 and puts
// it on the screen in one blit, so the cursor never shows half drawn.
//
// The system cursor position, like the position the window messages carry,
// is the top-left corner of the cursor image; the GUI's pointer is that corner
// plus the hot spot. Here the system cursor is a position the shell feeds
// (dduiMouseSetSystemPos) from the pointer motion it receives, and that
// dduiMouseSetCursor moves when the hot spot changes.
//
// Locking: the display lock is the cursor lock, one recursive critical
// section. The main thread enters it through a nesting counter
// (dduiMouseLock / dduiMouseUnlock) and holds it across a refresh's drawing,
// flip and cursor hand-over; the mouse thread enters it directly once per
// step and never nests. Every access to the cursor state and to the visible
// surface under the cursor happens inside it, so the main thread takes the
// lock too before it reads the front surface's pixels.
//
// Pausing: the thread is never stopped from outside. dduiMouseSuspend raises
// its pause flag; the thread parks at the top of its next pass, where it
// holds no lock. dduiMouseResume lets it go on.
//
// Presenting: the mouse thread only writes into the front surface's memory;
// the main thread makes that visible (DisplayPumpCursor, called by the
// message pump), since presenting belongs to the main thread.
//
// Main thread only, except the thread's own step (dduiMouseUpdate) and
// dduiMouseSetSystemPos / dduiMouseGetSystemPos, which any thread may call.
#pragma once

#include <cstdint>

#include "lib/gui/draw.h"
#include "lib/gui/guifile.h"

#define MOUSE_STEP_MS 16                  // the thread's pause between steps
#define MOUSE_INITIAL_CURSOR_WIDTH 640    // the cursor rectangle before any cursor
#define MOUSE_INITIAL_CURSOR_HEIGHT 480

// ---------------------------------------------------------------------------
// The lock (main thread)

void dduiMouseLock(void);
void dduiMouseUnlock(void);
// The main thread's nesting count of the lock.
int32_t dduiMouseGetLockCount(void);

// ---------------------------------------------------------------------------
// Cursors

// Fills the caller's record from the named cursor file of the resource
// archive (dduiGuiFileLoadCursor): curFile becomes a copy of the name, the
// scratch surface is created and the frames read. A missing file ends the
// program through the assertion path with the name as the message. Returns
// non-zero, 0 when the loader refused the file.
int32_t dduiMouseCursorLoad(const char *fileName, DduiMouseCursor_t *cursor);
// Makes no cursor current first when it is the current one, then frees
// curFile and releases the scratch surface. NULL is ignored.
void dduiMouseCursorFree(DduiMouseCursor_t *cursor);
// Makes a cursor (or none) current and returns the previous one. The hot
// spot stays on the same screen point; the image stays wholly on the screen.
// A cursor whose header has no frames or no frame delay is shown as one
// still frame (frame 0).
DduiMouseCursor_t *dduiMouseSetCursor(DduiMouseCursor_t *cursor);
DduiMouseCursor_t *dduiMouseGetCursor(void);

// Draws the cursor onto the visible surface (nothing without a current
// cursor), saving the pixels under it first.
void dduiMouseShow(void);
// Erases it again (nothing when it is not drawn).
void dduiMouseHide(void);
// 1 while the cursor image stands on the visible surface (or has been put
// into the back buffer that is about to become visible).
int32_t dduiMouseIsDrawn(void);

// The flip hand-over, called by the display with the lock held: the back
// buffer's pixels under the cursor go into save-under slot (0 or 1) and the
// current frame is drawn into the back buffer; after the flip of a
// DisplayRefresh (slot 1), RestoreBackBuffer removes the old image from the
// new back buffer and makes slot 1 the save-under of the visible surface.
void dduiMouseDrawToBackBuffer(int32_t slot);
void dduiMouseRestoreBackBuffer(void);
// After the display was lost: restores the cursor's surface and both
// save-unders, under the lock. Nothing when the thread was never started.
void dduiMouseRestoreSurfaces(void);

// The cursor state the display and the tooltip read.
// The current cursor position (top-left of the image on the screen).
void dduiMouseGetPos(int32_t *x, int32_t *y);
void dduiMouseGetHotSpot(int32_t *x, int32_t *y);
// The largest cursor position: screen size minus cursor width and frame height.
void dduiMouseGetMaxPos(int32_t *x, int32_t *y);
// {0, 0, cursor width, frame height}.
void dduiMouseGetCursorRect(DduiRect_t *outRect);
// The frame on the screen.
int32_t dduiMouseGetFrame(void);
// The state DisplayInit starts with: no cursor, the cursor rectangle
// {0, 0, 640, 480}, hot spot, positions and drawn flag 0.
void dduiMouseResetState(void);

// The system cursor (top-left of the image); any thread.
void dduiMouseSetSystemPos(int32_t x, int32_t y);
void dduiMouseGetSystemPos(int32_t *x, int32_t *y);

// ---------------------------------------------------------------------------
// The thread

// Initialises the lock (count 0) and starts the thread at the highest
// priority level. 1, or 0 when no thread could be made. A running thread is
// kept (1).
int32_t dduiMouseStartThread(void);
// Asks the thread to stop and waits until it has ended, so that nothing it
// touches is released under it. Called without the lock held. Nothing when
// no thread runs.
void dduiMouseStopThread(void);
// Application deactivated: the thread parks at the top of its next pass.
void dduiMouseSuspend(void);
// Application activated: the cursor position is read again from the system
// cursor, the cursor drawn there and the thread let go.
void dduiMouseResume(void);
// 1 while a thread runs (started and not stopped).
int32_t dduiMouseThreadIsRunning(void);
// 1 while the thread is parked by dduiMouseSuspend.
int32_t dduiMouseThreadIsParked(void);
// One step of the thread (it enters the critical section itself): follows the
// system cursor and the animation. Tests call it directly.
void dduiMouseUpdate(void);

// ---------------------------------------------------------------------------
// The display's side (lib/gui/display.cpp)

// Main thread, from the message pump: presents the front surface when the
// mouse thread has drawn on it since the last look. Returns 1 when it
// presented.
int32_t DisplayPumpCursor(void);
