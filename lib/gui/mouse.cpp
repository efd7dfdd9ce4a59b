// The software mouse cursor: its state, the lock it shares with the display,
// the flip hand-over and the mouse thread.
#include "lib/gui/mouse.h"

#include <atomic>

#include "lib/gui/display.h"
#include "lib/gui/scratch.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "platform/os/ossync.h"
#include "platform/os/osthread.h"
#include "source/system/memory.h"

// The current cursor and its geometry.
static DduiMouseCursor_t *_mouseCursor = nullptr;
// The right and bottom fields are the width and the height of a single frame, not of the whole
// cursor picture.
static DduiRect_t _mouseCursorRect = {0, 0, MOUSE_INITIAL_CURSOR_WIDTH, MOUSE_INITIAL_CURSOR_HEIGHT};
static int32_t _mouseFrameHeight = 0;
static int32_t _mouseFrameDelay = 0;   // 0: a still cursor
static int32_t _mousePeriod = 0;       // one animation cycle in ms, 0 for a still cursor
static int32_t _mouseFrame = 0;
// The current frame's part of the cursor picture.
static DduiRect_t _mouseFrameRect = {0, 0, 0, 0};
static int32_t _mouseHotSpotX = 0;
static int32_t _mouseHotSpotY = 0;
// Largest position of the cursor's top left corner that keeps all of it on the screen.
static int32_t _mouseMaxX = 0;
static int32_t _mouseMaxY = 0;
// Top left corner of the cursor, not its hot spot.
static int32_t _mousePosX = 0;
static int32_t _mousePosY = 0;
static int32_t _mouseDrawn = 0;

// Save-under 0 holds the visible pixels under the drawn cursor, taken at the
// save position; save-under 1 is the composition surface of the animation and
// the hand-over surface of a flip.
static ScratchSurface_t *_mouseSaveUnder0Scratch = nullptr;
// Belongs to the scratch surface beside it and must be dropped together with it.
static KRXSurface_t *_mouseSaveUnder0 = nullptr;
static ScratchSurface_t *_mouseSaveUnder1Scratch = nullptr;
static KRXSurface_t *_mouseSaveUnder1 = nullptr;
// Kept apart from the cursor position, since erasing must hit the old place after the position has
// already moved on.
static int32_t _mouseSavePosX = 0;
static int32_t _mouseSavePosY = 0;
static int32_t _mouseSave1PosX = 0;
static int32_t _mouseSave1PosY = 0;

static OsCriticalSection_t _mouseLock;
// Nesting depth of dduiMouseLock. It is a plain integer, so the counted lock is for one thread;
// the mouse thread enters the critical section directly.
static int32_t _mouseLockCount = 0;

static OsThread_t *_mouseThread = nullptr;
static OsEvent_t *_mouseWake = nullptr;   // cuts the thread's pause short when it is to stop
static std::atomic<int32_t> _mouseRun{0}; // 1 run, 0 asked to stop, -1 stopped
static int32_t _mouseThreadStarted = 0;   // the thread was started at least once

// The system cursor, x in the low and y in the high 32 bits.
static std::atomic<uint64_t> _mouseSystemPos{0};

// ---------------------------------------------------------------------------
// Helpers (the lock is held)

static int32_t _MouseClamp(int32_t v, int32_t max)
{
    // The upper limit is applied first, so a cursor larger than the screen, with a negative limit,
    // ends at 0: 50 with limit -8 becomes -8, then 0.
    if (v > max)
        v = max;
    if (v < 0)
        v = 0;
    return v;
}

// The frame the animation shows at this moment.
static int32_t _MouseFrameNow(void)
{
    if (_mousePeriod <= 0 || _mouseFrameDelay <= 0)
        return 0;
    // Taken from the clock rather than counted, so late steps do not slow the animation. With 4
    // frames of 100 ms the period is 400, and at 1350 ms the remainder 150 gives frame 1.
    return (int32_t)(OsClockMs() % (uint32_t)_mousePeriod) / _mouseFrameDelay;
}

static void _MouseSetFrame(int32_t frame)
{
    _mouseFrame = frame;
    // Frames lie one below the other: with a height of 32, frame 2 covers rows 64 to 96. The
    // cursor rectangle and frame height must be set before this runs.
    const int32_t top = frame * _mouseFrameHeight;
    _mouseFrameRect = {0, top, _mouseCursorRect.right, top + _mouseFrameHeight};
}

// Copies the pixels of surface under the cursor at (x, y) into a save-under.
static void _MouseSave(KRXSurface_t *saveUnder, KRXSurface_t *surface, int32_t x, int32_t y)
{
    DduiRect_t rect = {x, y, x + _mouseCursorRect.right, y + _mouseCursorRect.bottom};
    dduiDrawBlit(saveUnder, 0, 0, surface, rect, 0);
}

// Puts save-under 0 back onto the visible surface at the save position.
static void _MouseErase(void)
{
    // Uses the save position, so callers may change the cursor position first.
    dduiDrawBlit(GDisplayFrontSurface, _mouseSavePosX, _mouseSavePosY, _mouseSaveUnder0, _mouseCursorRect, 0);
}

static void _MouseDrawFrame(KRXSurface_t *surface, int32_t x, int32_t y)
{
    if (_mouseCursor != nullptr)
        dduiDrawBlit(surface, x, y, _mouseCursor->surface, _mouseFrameRect, 1);
}

static void _MouseReleaseSaveUnders(void)
{
    dduiScratchRelease(_mouseSaveUnder0Scratch);
    dduiScratchRelease(_mouseSaveUnder1Scratch);
    _mouseSaveUnder0Scratch = nullptr;
    _mouseSaveUnder0 = nullptr;
    _mouseSaveUnder1Scratch = nullptr;
    _mouseSaveUnder1 = nullptr;
}

// ---------------------------------------------------------------------------
// The lock

void dduiMouseLock(void)
{
    // Only the outermost call enters the critical section; nested calls, such as dduiMouseShow
    // within dduiMouseSetCursor, just raise the count.
    if (_mouseLockCount++ == 0)
        OsCriticalSectionEnter(&_mouseLock);
}

void dduiMouseUnlock(void)
{
    // An unlock without a matching lock is ignored rather than driving the count below 0.
    if (_mouseLockCount > 0 && --_mouseLockCount == 0)
        OsCriticalSectionLeave(&_mouseLock);
}

int32_t dduiMouseGetLockCount(void)
{
    return _mouseLockCount;
}

// ---------------------------------------------------------------------------
// Cursors

int32_t dduiMouseCursorLoad(const char *fileName, DduiMouseCursor_t *cursor)
{
    if (!GASSERT(cursor != NULL))
        return 0;
    return dduiGuiFileLoadCursor(fileName, cursor);
}

void dduiMouseCursorFree(DduiMouseCursor_t *cursor)
{
    if (cursor == nullptr)
        return;
    // Taken out of use first, so the mouse thread cannot draw from a surface that is about to be
    // released.
    if (cursor == _mouseCursor)
        dduiMouseSetCursor(nullptr);
    if (cursor->curFile != nullptr)
        MemoryFree(cursor->curFile);
    // The record itself stays with the caller; only what it points to is given up.
    cursor->curFile = nullptr;
    dduiScratchRelease(cursor->scratch);
    cursor->scratch = nullptr;
    cursor->surface = nullptr;
}

DduiMouseCursor_t *dduiMouseSetCursor(DduiMouseCursor_t *cursor)
{
    DduiMouseCursor_t *previous = _mouseCursor;
    if (cursor == previous)
        return previous;
    // Held over the whole change, so that the thread does not draw with a mixture of old and new
    // geometry.
    dduiMouseLock();
    // Must happen before anything is replaced: erasing needs the old size, save-under and save
    // position.
    if (_mouseDrawn)
        dduiMouseHide();

    // Like-sized cursors keep the save-unders.
    const int32_t reuse = cursor != nullptr && cursor->header.width == _mouseCursorRect.right &&
                          cursor->header.height == _mouseCursorRect.bottom;
    // The test above compares the new picture's full height with the present frame height: a 32 x
    // 128 strip of four frames following a 32 x 32 cursor does not count as like-sized and gets
    // new save-unders.
    if (!reuse && _mouseCursor != nullptr) {
        _MouseReleaseSaveUnders();
        _mouseCursor = nullptr;
    }
    if (cursor == nullptr) {
        _mouseCursor = nullptr;
        dduiMouseUnlock();
        return previous;
    }

    const int32_t previousHotX = previous != nullptr ? previous->header.hotSpotX : 0;
    const int32_t previousHotY = previous != nullptr ? previous->header.hotSpotY : 0;

    // No frames or no delay: one still frame.
    const DduiCursorHeader_t &h = cursor->header;
    const int32_t animated = h.frameCount >= 1 && h.frameDelay >= 1;
    const int32_t frames = h.frameCount >= 1 ? h.frameCount : 1;
    // Rounded down: 3 frames in 100 rows are 33 high each. More frames than rows would give 0, and
    // the full height is used then.
    _mouseFrameHeight = h.height / frames;
    if (_mouseFrameHeight < 1)
        _mouseFrameHeight = h.height;
    _mouseFrameDelay = animated ? h.frameDelay : 0;
    _mousePeriod = animated ? h.frameCount * h.frameDelay : 0;
    _mouseCursor = cursor;
    // Set before _MouseSetFrame, which takes the frame's width from it.
    _mouseCursorRect = {0, 0, h.width, _mouseFrameHeight};
    _MouseSetFrame(_MouseFrameNow());
    _mouseHotSpotX = h.hotSpotX;
    _mouseHotSpotY = h.hotSpotY;

    // Both are made together or not at all, at the size of one frame.
    if (_mouseSaveUnder0Scratch == nullptr || _mouseSaveUnder1Scratch == nullptr) {
        _MouseReleaseSaveUnders();
        _mouseSaveUnder0Scratch = dduiScratchCreate(h.width, _mouseFrameHeight, nullptr, nullptr);
        _mouseSaveUnder1Scratch = dduiScratchCreate(h.width, _mouseFrameHeight, nullptr, nullptr);
        _mouseSaveUnder0 = dduiScratchGetSurface(_mouseSaveUnder0Scratch);
        _mouseSaveUnder1 = dduiScratchGetSurface(_mouseSaveUnder1Scratch);
        if (_mouseSaveUnder0 == nullptr || _mouseSaveUnder1 == nullptr) {
            // The library refused the surfaces (an image of no size): no cursor.
            _MouseReleaseSaveUnders();
            _mouseCursor = nullptr;
            dduiMouseUnlock();
            return previous;
        }
    }

    // On an 800 x 600 screen a 32 x 32 cursor gets the limits 768 and 568.
    _mouseMaxX = GDisplayScreenRect.right - h.width;
    _mouseMaxY = GDisplayScreenRect.bottom - _mouseFrameHeight;

    // The hot spot stays on the same screen point.
    int32_t x, y;
    dduiMouseGetSystemPos(&x, &y);
    // The stored system position is the corner of the picture: at 100 with the old hot spot at 0
    // and the new one at 16, the corner moves to 84 and the hot spot remains at 100. Clamping at a
    // screen edge can shift it.
    x = _MouseClamp(x + previousHotX - h.hotSpotX, _mouseMaxX);
    y = _MouseClamp(y + previousHotY - h.hotSpotY, _mouseMaxY);
    // Written back, otherwise the next dduiMouseUpdate would see the old corner and move the
    // cursor there.
    dduiMouseSetSystemPos(x, y);
    _mousePosX = x;
    _mousePosY = y;

    dduiMouseShow();
    dduiMouseUnlock();
    return previous;
}

DduiMouseCursor_t *dduiMouseGetCursor(void)
{
    return _mouseCursor;
}

void dduiMouseShow(void)
{
    if (_mouseCursor == nullptr)
        return;
    dduiMouseLock();
    _mouseDrawn = 1;
    // Saved before drawing, or the cursor would become part of its own background. For the same
    // reason it must not already be on the visible surface when this is called.
    _MouseSave(_mouseSaveUnder0, GDisplayFrontSurface, _mousePosX, _mousePosY);
    _mouseSavePosX = _mousePosX;
    _mouseSavePosY = _mousePosY;
    _MouseDrawFrame(GDisplayFrontSurface, _mousePosX, _mousePosY);
    dduiMouseUnlock();
}

void dduiMouseHide(void)
{
    if (!_mouseDrawn)
        return;
    dduiMouseLock();
    _MouseErase();
    _mouseDrawn = 0;
    dduiMouseUnlock();
}

int32_t dduiMouseIsDrawn(void)
{
    return _mouseDrawn;
}

void dduiMouseDrawToBackBuffer(int32_t slot)
{
    if (_mouseCursor == nullptr)
        return;
    // Takes no lock although it changes state that dduiMouseUpdate uses, so the caller has to hold
    // it.
    _mouseDrawn = 1;
    // Slot 1 leaves save-under 0 alone, which still describes the cursor on the visible surface.
    // Any other slot overwrites save-under 0 and its position.
    if (slot == 1) {
        _MouseSave(_mouseSaveUnder1, GDisplayBackSurface, _mousePosX, _mousePosY);
        _mouseSave1PosX = _mousePosX;
        _mouseSave1PosY = _mousePosY;
    } else {
        _MouseSave(_mouseSaveUnder0, GDisplayBackSurface, _mousePosX, _mousePosY);
        _mouseSavePosX = _mousePosX;
        _mouseSavePosY = _mousePosY;
    }
    _MouseDrawFrame(GDisplayBackSurface, _mousePosX, _mousePosY);
}

void dduiMouseRestoreBackBuffer(void)
{
    if (_mouseCursor == nullptr)
        return;
    // Counterpart of a slot 1 draw once the surfaces have changed places: the former visible
    // surface still carries the cursor that save-under 0 describes, so it is erased there first.
    // Only then may save-under 1 and its position take over as save-under 0; the other order would
    // lose the pixels needed for erasing. The caller must hold the lock here too.
    dduiDrawBlit(GDisplayBackSurface, _mouseSavePosX, _mouseSavePosY, _mouseSaveUnder0, _mouseCursorRect, 0);
    dduiDrawBlit(_mouseSaveUnder0, 0, 0, _mouseSaveUnder1, _mouseCursorRect, 0);
    _mouseSavePosX = _mouseSave1PosX;
    _mouseSavePosY = _mouseSave1PosY;
}

void dduiMouseRestoreSurfaces(void)
{
    // The critical section is first initialised in dduiMouseStartThread, so before that the lock
    // must not be taken.
    if (!_mouseThreadStarted)
        return;
    dduiMouseLock();
    if (_mouseCursor != nullptr && _mouseCursor->surface != nullptr)
        KRXRestoreSurface(_mouseCursor->surface);
    if (_mouseSaveUnder0 != nullptr)
        KRXRestoreSurface(_mouseSaveUnder0);
    if (_mouseSaveUnder1 != nullptr)
        KRXRestoreSurface(_mouseSaveUnder1);
    dduiMouseUnlock();
}

void dduiMouseGetPos(int32_t *x, int32_t *y)
{
    // Locked so that x and y come from the same update. Add the hot spot to get the point the
    // cursor indicates.
    dduiMouseLock();
    *x = _mousePosX;
    *y = _mousePosY;
    dduiMouseUnlock();
}

void dduiMouseGetHotSpot(int32_t *x, int32_t *y)
{
    *x = _mouseHotSpotX;
    *y = _mouseHotSpotY;
}

void dduiMouseGetMaxPos(int32_t *x, int32_t *y)
{
    *x = _mouseMaxX;
    *y = _mouseMaxY;
}

void dduiMouseGetCursorRect(DduiRect_t *outRect)
{
    *outRect = _mouseCursorRect;
}

int32_t dduiMouseGetFrame(void)
{
    dduiMouseLock();
    const int32_t frame = _mouseFrame;
    dduiMouseUnlock();
    return frame;
}

void dduiMouseResetState(void)
{
    dduiMouseLock();
    // The cursor is forgotten without being hidden, so no pixels are put back on the visible
    // surface.
    _mouseCursor = nullptr;
    _mouseCursorRect = {0, 0, MOUSE_INITIAL_CURSOR_WIDTH, MOUSE_INITIAL_CURSOR_HEIGHT};
    _mouseFrameHeight = 0;
    _mouseFrameDelay = 0;
    _mousePeriod = 0;
    _mouseFrame = 0;
    _mouseFrameRect = {0, 0, 0, 0};
    _mouseHotSpotX = 0;
    _mouseHotSpotY = 0;
    _mouseMaxX = 0;
    _mouseMaxY = 0;
    _mousePosX = 0;
    _mousePosY = 0;
    _mouseDrawn = 0;
    // Surfaces of an earlier display went with its scratch list.
    _mouseSaveUnder0Scratch = nullptr;
    _mouseSaveUnder0 = nullptr;
    _mouseSaveUnder1Scratch = nullptr;
    _mouseSaveUnder1 = nullptr;
    _mouseSavePosX = 0;
    _mouseSavePosY = 0;
    _mouseSave1PosX = 0;
    _mouseSave1PosY = 0;
    dduiMouseUnlock();
}

void dduiMouseSetSystemPos(int32_t x, int32_t y)
{
    // Both halves travel in one atomic value, so a reader cannot get x from one move and y from
    // another. The cast to uint32_t keeps a negative x from spreading its sign bits over y.
    _mouseSystemPos.store((uint64_t)(uint32_t)y << 32 | (uint32_t)x, std::memory_order_relaxed);
}

void dduiMouseGetSystemPos(int32_t *x, int32_t *y)
{
    // Relaxed order is enough, as no other data is published through this value.
    const uint64_t v = _mouseSystemPos.load(std::memory_order_relaxed);
    *x = (int32_t)(uint32_t)v;
    *y = (int32_t)(uint32_t)(v >> 32);
}

// ---------------------------------------------------------------------------
// The thread

void dduiMouseUpdate(void)
{
    // Entered directly and not through dduiMouseLock: if the other thread held the lock, the count
    // would not be 0, and this thread would go on without waiting.
    OsCriticalSectionEnter(&_mouseLock);
    if (_mouseDrawn == 1 && _mouseCursor != nullptr) {
        int32_t x, y;
        dduiMouseGetSystemPos(&x, &y);
        // The system position may lie outside the screen; only the drawn position is limited.
        x = _MouseClamp(x, _mouseMaxX);
        y = _MouseClamp(y, _mouseMaxY);
        const int32_t moved = x != _mousePosX || y != _mousePosY;
        const int32_t frame = _MouseFrameNow();
        if (moved) {
            _mousePosX = x;
            _mousePosY = y;
            // The order matters: erase at the old save position, then save at the new place, then
            // draw. Saving first would pick up the old cursor wherever the two places overlap.
            _MouseErase();
            _MouseSave(_mouseSaveUnder0, GDisplayFrontSurface, x, y);
            _mouseSavePosX = x;
            _mouseSavePosY = y;
            _MouseSetFrame(frame);
            _MouseDrawFrame(GDisplayFrontSurface, x, y);
        } else if (frame != _mouseFrame) {
            _MouseSetFrame(frame);
            // A cursor that stands still is composed off screen, background first and frame on
            // top, then copied in one go, so the bare background does not flash between frames.
            // Save-under 0 is unchanged and remains valid for erasing.
            dduiDrawBlit(_mouseSaveUnder1, 0, 0, _mouseSaveUnder0, _mouseCursorRect, 0);
            _MouseDrawFrame(_mouseSaveUnder1, 0, 0);
            dduiDrawBlit(GDisplayFrontSurface, _mousePosX, _mousePosY, _mouseSaveUnder1, _mouseCursorRect, 0);
        }
    }
    OsCriticalSectionLeave(&_mouseLock);
}

static int _MouseThreadMain(void *arg)
{
    (void)arg;
    while (_mouseRun.load() != 0) {
        // Parks here while suspended, holding no lock.
        OsThreadCheckPause();
        // Asked again because the stop request may have come while the thread was parked.
        if (_mouseRun.load() == 0)
            break;
        dduiMouseUpdate();
        // Sets the pace of cursor updates; the event ends the wait early when the thread is to
        // stop.
        OsEventWait(_mouseWake, MOUSE_STEP_MS);
    }
    _mouseRun.store(-1);
    return 0;
}

int32_t dduiMouseStartThread(void)
{
    if (_mouseThread != nullptr)
        return 1;
    _mouseLockCount = 0;
    OsCriticalSectionInit(&_mouseLock);
    _mouseWake = OsEventCreate(0, 0);
    if (_mouseWake == nullptr)
        return 0;
    // Set before the thread exists, since its loop would end at once on finding 0.
    _mouseRun.store(1);
    _mouseThread = OsThreadCreate(_MouseThreadMain, nullptr, "mouse");
    if (_mouseThread == nullptr) {
        // Undoes the earlier steps, so that a later call can start afresh.
        _mouseRun.store(-1);
        OsEventDestroy(_mouseWake);
        _mouseWake = nullptr;
        return 0;
    }
    OsThreadSetPriority(_mouseThread, OS_THREAD_PRIORITY_HIGHEST);
    _mouseThreadStarted = 1;
    return 1;
}

void dduiMouseStopThread(void)
{
    if (_mouseThread == nullptr)
        return;
    // The thread may be waiting for the lock: joining while holding it would
    // never end.
    if (!GASSERT_MSG(_mouseLockCount == 0, "the mouse thread is stopped with the cursor lock held"))
        return;
    // Set before the event, so that the woken thread finds the request when it checks.
    _mouseRun.store(0);
    OsEventSet(_mouseWake);
    // Waits for the end (a parked thread is let go first), so that nothing the
    // thread draws with is released while it runs.
    OsThreadJoin(_mouseThread);
    _mouseThread = nullptr;
    OsEventDestroy(_mouseWake);
    _mouseWake = nullptr;
}

void dduiMouseSuspend(void)
{
    if (_mouseThread == nullptr)
        return;
    // With the lock held, no cursor update is in progress at the moment the pause is requested.
    dduiMouseLock();
    OsThreadPause(_mouseThread);
    dduiMouseUnlock();
}

void dduiMouseResume(void)
{
    if (_mouseThread == nullptr)
        return;
    dduiMouseLock();
    int32_t x, y;
    dduiMouseGetSystemPos(&x, &y);
    // Takes up the position reached while the thread was suspended, and draws the cursor there
    // before the thread goes on. dduiMouseShow saves the background anew, so the old cursor must
    // be gone from the visible surface by now.
    _mousePosX = _MouseClamp(x, _mouseMaxX);
    _mousePosY = _MouseClamp(y, _mouseMaxY);
    dduiMouseShow();
    OsThreadResume(_mouseThread);
    dduiMouseUnlock();
}

int32_t dduiMouseThreadIsRunning(void)
{
    return _mouseThread != nullptr ? 1 : 0;
}

int32_t dduiMouseThreadIsParked(void)
{
    return _mouseThread != nullptr ? OsThreadIsParked(_mouseThread) : 0;
}
