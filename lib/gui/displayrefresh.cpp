// The display's redraws: the dirty and overlay areas drawn through the
// widget tree, the cursor, and the flip.
#include "lib/gui/display.h"

#include "lib/gui/displaypriv.h"
#include "lib/gui/gdc.h"
#include "lib/gui/mouse.h"

// ---------------------------------------------------------------------------
// Refresh and flip

// Steps shared by both redraws: the areas of the previous redraw join the
// current ones (so the other buffer catches up), and overlapping dirty and
// overlay areas become one dirty area.
static void _DisplayMergeAreas(void)
{
    DduiRect_t remembered = _displayPrevDirtyRect;
    _displayPrevDirtyRect = _displayDirtyRect;
    if (!_DisplayRectIsEmpty(remembered))
        _DisplayRectUnite(&_displayDirtyRect, remembered);

    remembered = _displayPrevOverlayRect;
    _displayPrevOverlayRect = _displayOverlayRect;
    if (!_DisplayRectIsEmpty(remembered))
        _DisplayRectUnite(&_displayOverlayRect, remembered);

    if (!_DisplayRectIsEmpty(_displayDirtyRect) && !_DisplayRectIsEmpty(_displayOverlayRect) &&
        DisplayRectsOverlap(_displayDirtyRect, _displayOverlayRect)) {
        _DisplayRectUnite(&_displayDirtyRect, _displayOverlayRect);
        _displayOverlayRect = _displayNoRect;
    }
}

// Draws the tree over the dirty area and then over the overlay area of the
// back buffer, each clipped to its area, and clears both.
static void _DisplayDrawAreas(void)
{
    DduiGdc_t *gdc = dduiGdcCreate(GDisplayBackSurface);
    if (gdc == nullptr)
        return;
    if (!_DisplayRectIsEmpty(_displayDirtyRect)) {
        dduiGdcSetClip(gdc, _displayDirtyRect);
        dduiWidgetDraw(GDisplayRootWidget, gdc);
        _displayDirtyRect = _displayNoRect;
    }
    if (!_DisplayRectIsEmpty(_displayOverlayRect)) {
        dduiGdcSetClip(gdc, _displayOverlayRect);
        dduiWidgetDraw(GDisplayRootWidget, gdc);
        _displayOverlayRect = _displayNoRect;
    }
    dduiGdcDestroy(gdc);
}

// The end of both redraws: nothing left when the previous redraw had
// nothing to draw; else the other buffer still needs the same areas.
static void _DisplayFinishRedraw(void)
{
    if (_DisplayRectIsEmpty(_displayPrevDirtyRect) && _DisplayRectIsEmpty(_displayPrevOverlayRect)) {
        _displayRedrawPending = 0;
    } else if (_displayRedrawCallback != nullptr) {
        _displayRedrawCallback(_displayRedrawArg);
    }
}

void DisplayRefresh(void)
{
    if (GDisplayRootWidget == nullptr)
        return;
    dduiMouseLock();
    _DisplayMergeAreas();
    dduiDrawClear(GDisplayBackSurface, _displayDirtyRect.left, _displayDirtyRect.top,
                  _displayDirtyRect.right - _displayDirtyRect.left, _displayDirtyRect.bottom - _displayDirtyRect.top);
    _DisplayDrawAreas();
    // The cursor goes into the back buffer before the flip, and its old
    // image leaves the new back buffer after it.
    if (dduiMouseIsDrawn())
        dduiMouseDrawToBackBuffer(1);
    DisplayFlip();
    if (dduiMouseIsDrawn())
        dduiMouseRestoreBackBuffer();
    _DisplayFinishRedraw();
    dduiMouseUnlock();
}

void DisplayRefreshFrame(void *frame)
{
    (void)frame;
    if (GDisplayRootWidget == nullptr)
        return;
    dduiMouseLock();
    _DisplayMergeAreas();
    _DisplayDrawAreas();
    if (dduiMouseIsDrawn())
        dduiMouseDrawToBackBuffer(0);
    DisplayFlip();
    // The widgets under the cursor are drawn again over the next two frames,
    // so the cursor image left in the buffers goes.
    if (dduiMouseGetCursor() != nullptr) {
        int32_t x, y;
        DduiRect_t cursor;
        dduiMouseGetPos(&x, &y);
        dduiMouseGetCursorRect(&cursor);
        const DduiRect_t rect = {x, y, x + cursor.right, y + cursor.bottom};
        _DisplayRectUnite(&_displayDirtyRect, rect);
    }
    _DisplayFinishRedraw();
    dduiMouseUnlock();
}

void DisplayFlip(void)
{
    KRXPresent(_displayRenderContext, _display3D.frontSurface);
}
