// The display's dirty and overlay areas: what the next redraw draws, and
// the request for it.
#include "lib/gui/display.h"

#include "lib/gui/displaypriv.h"

// Gathers what the next redraw must draw into two growing screen rectangles, one for dirty widgets
// and one for overlay widgets, and asks for that redraw through a callback. A widget is first cut
// down to its visible part by a walk up its parents, then united into the matching rectangle. The
// redraw code remembers both areas as the previous ones, merges, draws and clears them. While
// there is no root widget, the calls that take a widget do nothing.
DduiRect_t _displayDirtyRect = {0, 0, 0, 0};
DduiRect_t _displayPrevDirtyRect = {0, 0, 0, 0};
DduiRect_t _displayOverlayRect = {0, 0, 0, 0};
DduiRect_t _displayPrevOverlayRect = {0, 0, 0, 0};

// Set by the first request and cleared at the end of a redraw whose previous areas are both empty,
// so it can stay 1 over more than one redraw.
int32_t _displayRedrawPending = 0;
DisplayRedrawCallback_t _displayRedrawCallback = nullptr;
int32_t _displayRedrawArg = 0;

const DduiRect_t _displayNoRect = {0, 0, 0, 0};

// ---------------------------------------------------------------------------
// Helpers

// Empty: both extents zero (the cleared state is all zero).
int32_t _DisplayRectIsEmpty(const DduiRect_t &r)
{
    return (r.left == r.right && r.top == r.bottom) ? 1 : 0;
}

void _DisplayRectUnite(DduiRect_t *area, const DduiRect_t &r)
{
    if (_DisplayRectIsEmpty(r))
        return;
    // An empty area is replaced, not widened: its zero corner would otherwise stay in, and uniting
    // {100, 50, 200, 80} would give {0, 0, 200, 80}.
    if (_DisplayRectIsEmpty(*area)) {
        *area = r;
        return;
    }
    if (r.left < area->left)
        area->left = r.left;
    if (r.top < area->top)
        area->top = r.top;
    if (r.right > area->right)
        area->right = r.right;
    if (r.bottom > area->bottom)
        area->bottom = r.bottom;
}

static void _DisplayRequestRedraw(void)
{
    if (_displayRedrawPending)
        return;
    // Set before the callback runs, so a request made from inside the callback returns at the test
    // above.
    _displayRedrawPending = 1;
    if (_displayRedrawCallback != nullptr)
        _displayRedrawCallback(_displayRedrawArg);
}

// The part of a widget that shows on the screen, in screen coordinates:
// clipped by every ancestor's area. 0 when the widget is not on the screen
// (outside an ancestor, detached from the root) or nothing of it shows.
static int32_t _DisplayWidgetScreenRect(DduiWidget_t *widget, DduiRect_t *out)
{
    // Starts in the widget's own coordinates; each step up shifts the rectangle into the parent's
    // and clips it there. A widget 50 wide at left -10 in a parent 100 wide goes from 0..50 to
    // 0..40.
    int32_t x0 = 0, y0 = 0, x1 = widget->width, y1 = widget->height;
    for (DduiWidget_t *w = widget; w != nullptr; w = w->parent) {
        DduiRect_t rect;
        dduiWidgetGetRect(w, &rect);
        int32_t clipWidth, clipHeight;
        if (w->parent != nullptr) {
            clipWidth = w->parent->width;
            clipHeight = w->parent->height;
        } else {
            // A chain that ends anywhere but at the root belongs to a detached widget.
            if (w != GDisplayRootWidget)
                return 0;
            clipWidth = w->width;
            clipHeight = w->height;
        }
        x0 += rect.left;
        if (x0 < 0)
            x0 = 0;
        if (x0 > clipWidth)
            return 0;
        x1 += rect.left;
        if (x1 > clipWidth)
            x1 = clipWidth;
        y0 += rect.top;
        if (y0 < 0)
            y0 = 0;
        if (y0 >= clipHeight)
            return 0;
        y1 += rect.top;
        if (y1 > clipHeight)
            y1 = clipHeight;
    }
    // A widget wholly left of or above an ancestor's area shows nothing.
    if (x1 <= x0 || y1 <= y0)
        return 0;
    *out = {x0, y0, x1, y1};
    return 1;
}

// ---------------------------------------------------------------------------
// Dirty and overlay areas

void DisplayInvalidateWidget(DduiWidget_t *widget)
{
    if (GDisplayRootWidget == nullptr || widget == nullptr)
        return;
    DisplayAddDirtyWidget(widget);
    _DisplayRequestRedraw();
}

void DisplayAddOverlayWidget(DduiWidget_t *widget)
{
    if (GDisplayRootWidget == nullptr || widget == nullptr)
        return;
    // The redraw is requested even when nothing of the widget shows; only the area depends on the
    // visible part.
    _DisplayRequestRedraw();
    DduiRect_t rect;
    if (_DisplayWidgetScreenRect(widget, &rect))
        _DisplayRectUnite(&_displayOverlayRect, rect);
}

void DisplayAddDirtyWidget(DduiWidget_t *widget)
{
    if (GDisplayRootWidget == nullptr || widget == nullptr)
        return;
    // An area as large as the screen needs no more widgets, so the walk up the tree is saved.
    if (_displayDirtyRect.right - _displayDirtyRect.left == GDisplayScreenRect.right &&
        _displayDirtyRect.bottom - _displayDirtyRect.top == GDisplayScreenRect.bottom)
        return;
    DduiRect_t rect;
    if (_DisplayWidgetScreenRect(widget, &rect))
        _DisplayRectUnite(&_displayDirtyRect, rect);
}

void DisplayAddDirtyRect(const DduiRect_t *rect)
{
    if (rect != nullptr)
        _DisplayRectUnite(&_displayDirtyRect, *rect);
}

void DisplayInvalidateAll(void)
{
    if (GDisplayRootWidget == nullptr || _displayRedrawPending)
        return;
    _displayDirtyRect = GDisplayScreenRect;
    _DisplayRequestRedraw();
}

int32_t DisplayIsRedrawPending(void)
{
    return _displayRedrawPending;
}

int32_t DisplayRectsOverlap(DduiRect_t a, DduiRect_t b)
{
    // Strict comparisons: areas that only share an edge, such as {0, 0, 10, 10} and {10, 0, 20,
    // 10}, do not overlap.
    return (a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right) ? 1 : 0;
}

void DisplayGetDirtyRect(DduiRect_t *outRect)
{
    *outRect = _displayDirtyRect;
}

void DisplayGetOverlayRect(DduiRect_t *outRect)
{
    *outRect = _displayOverlayRect;
}

void DisplayGetPrevDirtyRect(DduiRect_t *outRect)
{
    *outRect = _displayPrevDirtyRect;
}

void DisplayGetPrevOverlayRect(DduiRect_t *outRect)
{
    *outRect = _displayPrevOverlayRect;
}
