/*
 * Runs a scroll bar whose value is the master state and whose thumb offset is computed from it.
 * Clicks on the track, drags, steps and dduiScrollBarSetValue all end in _scrollBarChange, which
 * limits the value, tells the callback if asked to, and then places the thumb. A drag is shared
 * between two handlers: the thumb's starts it and makes the track modal, and the track's follows
 * the pointer and ends it. Both widgets carry the same ScrollBar_t as user data, so the record has
 * to outlive them.
 */
#include "lib/gui/scrollbar.h"

#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/draw.h"
#include "lib/gui/gdc.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Maps the value to a pixel offset, rounded to nearest: with range 100 and travel 50, a value 33
// above minValue gives (1650 + 50) / 100 = 17. A range of 0 or less would break the division, so
// the thumb then stays where it is.
static void _scrollBarPlaceThumb(ScrollBar_t *scrollBar)
{
    if (scrollBar->range <= 0)
        return;
    // The product is taken in 64 bits, since a large range times the travel can exceed 32.
    const int64_t offset = ((int64_t)(scrollBar->value - scrollBar->minValue) * scrollBar->travel +
                            scrollBar->range / 2) / scrollBar->range;
    if ((int32_t)offset != scrollBar->thumbOffset) {
        scrollBar->thumbOffset = (int32_t)offset;
        if (scrollBar->horizontal)
            dduiWidgetSetPos(scrollBar->thumbWidget, scrollBar->thumbOffset, 0);
        else
            dduiWidgetSetPos(scrollBar->thumbWidget, 0, scrollBar->thumbOffset);
        // The track is redrawn rather than the thumb alone, so the place the thumb has left is
        // painted over too.
        DisplayInvalidateWidget(scrollBar->trackWidget);
    }
}

// Compares the request before limiting it, so at a maxValue of 100 a request for 120 still reaches
// the callback, as 100.
static void _scrollBarChange(ScrollBar_t *scrollBar, int32_t value, int32_t notify)
{
    if (value != scrollBar->value) {
        if (value < scrollBar->minValue)
            value = scrollBar->minValue;
        if (value > scrollBar->maxValue)
            value = scrollBar->maxValue;
        // Stored before the callback runs, so a callback that reads the value sees the new one.
        scrollBar->value = value;
        if (notify && scrollBar->callback != NULL)
            scrollBar->callback(scrollBar, value, NULL, scrollBar->userData);
    }
    // Works from the stored value, so a value set inside the callback is the one shown. The scroll
    // bar is used here after the callback, which therefore must not destroy it.
    _scrollBarPlaceThumb(scrollBar);
}

// The inverse of _scrollBarPlaceThumb, also rounded to nearest. Positions before or past the
// travel give values outside the range, which _scrollBarChange limits. Without travel there is
// nothing to divide by, and minValue is the answer.
static int32_t _scrollBarValueAt(ScrollBar_t *scrollBar, int32_t position)
{
    if (scrollBar->travel <= 0)
        return scrollBar->minValue;
    return (int32_t)(((int64_t)position * scrollBar->range + scrollBar->travel / 2) / scrollBar->travel) +
           scrollBar->minValue;
}

static void _scrollBarDragTo(ScrollBar_t *scrollBar, int32_t position)
{
    // Rounding does not always lead back: with range 100 and travel 50, value 33 sits at pixel 17,
    // but pixel 17 reads as 34. Skipping an unchanged position keeps a press without movement from
    // altering the value.
    if (position != scrollBar->thumbOffset)
        _scrollBarChange(scrollBar, _scrollBarValueAt(scrollBar, position), 1);
}

static int32_t _scrollBarThumbEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    (void)widget;
    ScrollBar_t *scrollBar = (ScrollBar_t *)userData;
    if (event->kind != DDUI_EVENT_LBUTTON_DOWN)
        return 0;
    // A second press during a drag is consumed but keeps the first anchor and does not push the
    // track again.
    if (!scrollBar->dragging) {
        scrollBar->dragAnchor = scrollBar->horizontal ? event->x : event->y;
        scrollBar->dragging = 1;
        // Paired with the DisplayModalRemove at the button's release, or in dduiScrollBarDestroy
        // if the bar goes away in mid-drag.
        DisplayModalPush(scrollBar->trackWidget);
        dduiWidgetSelectImage(scrollBar->thumbWidget, scrollBar->thumbOnImage);
        DisplayInvalidateWidget(scrollBar->trackWidget);
    }
    return 1;
}

static int32_t _scrollBarTrackEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    ScrollBar_t *scrollBar = (ScrollBar_t *)userData;
    const int32_t along = scrollBar->horizontal ? event->x : event->y;
    switch (event->kind) {
    case DDUI_EVENT_LBUTTON_DOWN:
        // Pages towards the click: before the thumb's offset goes back, anything else forward.
        if (!scrollBar->dragging)
            dduiScrollBarPage(scrollBar, along < scrollBar->thumbOffset ? SCROLLBAR_BACK : SCROLLBAR_FORWARD, 1);
        return 1;
    case DDUI_EVENT_MOVE:
        // Subtracting the anchor keeps the grabbed point under the pointer: a thumb held 6 pixels
        // in, with the pointer at 46 on the track, goes to 40.
        if (scrollBar->dragging)
            _scrollBarDragTo(scrollBar, along - scrollBar->dragAnchor);
        return 1;
    case DDUI_EVENT_WHEEL:
        // wheelDelta counts as pixels of thumb travel here, not as line steps.
        if (scrollBar->dragging)
            _scrollBarDragTo(scrollBar, scrollBar->thumbOffset + event->wheelDelta);
        return 1;
    case DDUI_EVENT_LBUTTON_UP:
        // A release that ends no drag, such as the one after a page click, is only consumed.
        if (scrollBar->dragging) {
            scrollBar->dragging = 0;
            DisplayModalRemove(widget);
            dduiWidgetSelectImage(scrollBar->thumbWidget, scrollBar->thumbOffImage);
            DisplayInvalidateWidget(widget);
        }
        return 1;
    default:
        return 0;
    }
}

static void _scrollBarTrackDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    ScrollBar_t *scrollBar = (ScrollBar_t *)userData;
    DduiImage_t *image = dduiWidgetGetImage(widget);
    if (image != NULL)
        dduiGdcDrawImage(gdc, 0, 0, image);
    else
        dduiGdcFillRect(gdc, DduiRect_t{0, 0, dduiWidgetGetWidth(widget), dduiWidgetGetHeight(widget)},
                        scrollBar->trackColour);
    // The children come after the background, otherwise it would cover the thumb.
    dduiWidgetDrawChildren(widget, gdc);
}

ScrollBar_t *dduiScrollBarCreate(int32_t horizontal, const char *thumbOnImageName, const char *thumbOffImageName,
                                 int32_t minValue, int32_t maxValue, void *data)
{
    ScrollBar_t *scrollBar = (ScrollBar_t *)MemoryAllocUI(sizeof(ScrollBar_t));
    if (!GASSERT(scrollBar != NULL))
        return NULL;
    // Travel, steps and callback start at 0. dduiScrollBarCreateFromWdf works out travel and steps
    // from the layout; on a bar made here alone, paging and stepping move nothing until
    // dduiScrollBarSetSteps is called.
    std::memset(scrollBar, 0, sizeof(*scrollBar));
    scrollBar->horizontal = horizontal;
    scrollBar->minValue = minValue;
    scrollBar->maxValue = maxValue;
    scrollBar->range = maxValue - minValue;
    scrollBar->value = minValue;
    scrollBar->userData = data;
    scrollBar->thumbOnImage = dduiImageCreate(thumbOnImageName);
    scrollBar->thumbOffImage = dduiImageCreate(thumbOffImageName);
    if (!GASSERT(scrollBar->thumbOnImage != NULL) || !GASSERT(scrollBar->thumbOffImage != NULL)) {
        // Either picture may have failed, so one that did load is given back along with the
        // record.
        dduiImageDestroy(scrollBar->thumbOnImage);
        dduiImageDestroy(scrollBar->thumbOffImage);
        MemoryFree(scrollBar);
        return NULL;
    }
    dduiImageSetTransparent(scrollBar->thumbOnImage);
    dduiImageSetTransparent(scrollBar->thumbOffImage);
    scrollBar->trackWidget = dduiWidgetCreate(_scrollBarTrackEvent, _scrollBarTrackDraw, scrollBar);
    scrollBar->thumbWidget = dduiWidgetCreate(_scrollBarThumbEvent, NULL, scrollBar);
    dduiWidgetAddChild(scrollBar->trackWidget, scrollBar->thumbWidget);
    // The thumb holds both pictures from here on, and they go when dduiScrollBarDestroy destroys
    // the track's children.
    dduiWidgetAddImage(scrollBar->thumbWidget, scrollBar->thumbOnImage);
    dduiWidgetAddImage(scrollBar->thumbWidget, scrollBar->thumbOffImage);
    dduiWidgetSelectImage(scrollBar->thumbWidget, scrollBar->thumbOffImage);
    return scrollBar;
}

ScrollBar_t *dduiScrollBarCreateFromWdf(DduiWidget_t *parent, const WdfScrollBar_t *props)
{
    // Both thumb pictures are required; only the track may be "none", and is then filled with
    // trackColour.
    if (!GASSERT(strncmp( props->thumbOnImage, "none", 4) != 0) ||
        !GASSERT(strncmp( props->thumbOffImage, "none", 4) != 0))
        return NULL;
    char thumbOn[WDF_NAME_SIZE + 1];
    char thumbOff[WDF_NAME_SIZE + 1];
    char track[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(thumbOn, props->thumbOnImage);
    dduiWdfCopyImageName(thumbOff, props->thumbOffImage);
    dduiWdfCopyImageName(track, props->props.backgroundImage);
    ScrollBar_t *scrollBar =
        dduiScrollBarCreate(props->horizontal != 0, thumbOn, thumbOff, props->minValue, props->maxValue, NULL);
    if (!GASSERT(scrollBar != NULL))
        return NULL;
    dduiWidgetSetPos(scrollBar->trackWidget, props->props.x, props->props.y);
    dduiWidgetSetSize(scrollBar->trackWidget, props->props.width, props->props.height);
    if (std::strncmp(track, "none", 4) != 0) {
        DduiImage_t *image = dduiImageCreate(track);
        // A track picture that cannot be loaded is not fatal: the track falls back to the plain
        // fill.
        if (image != NULL) {
            dduiWidgetAddImage(scrollBar->trackWidget, image);
            dduiWidgetSelectImage(scrollBar->trackWidget, image);
            // Set again so that the record's size holds whatever selecting the picture did to it.
            dduiWidgetSetSize(scrollBar->trackWidget, props->props.width, props->props.height);
            dduiImageSetTransparent(image);
        }
    }
    // Needs the thumb's size, so it comes after its picture was selected in dduiScrollBarCreate. A
    // track 200 long with a thumb of 20 leaves a travel of 180.
    scrollBar->travel = scrollBar->horizontal ? props->props.width - dduiWidgetGetWidth(scrollBar->thumbWidget)
                                              : props->props.height - dduiWidgetGetHeight(scrollBar->thumbWidget);
    dduiWidgetSetPos(scrollBar->thumbWidget, 0, 0);
    scrollBar->thumbOffset = 0;
    // Default steps, at least 1 each: a travel of 180 gives a page of 36 and a line of 7.
    // _scrollBarMove adds them to the value.
    scrollBar->pageStep = scrollBar->travel / 5 > 1 ? scrollBar->travel / 5 : 1;
    scrollBar->lineStep = scrollBar->pageStep / 5 > 1 ? scrollBar->pageStep / 5 : 1;
    if (parent != NULL)
        dduiWidgetAddChild(parent, scrollBar->trackWidget);
    return scrollBar;
}

// Takes the track off the modal stack before the widgets go, and frees the record last because
// both handlers point to it.
void dduiScrollBarDestroy(ScrollBar_t *scrollBar)
{
    if (scrollBar == NULL)
        return;
    DisplayModalRemove(scrollBar->trackWidget);
    dduiWidgetDestroyChildren(scrollBar->trackWidget);  // the thumb and its pictures
    dduiWidgetDestroy(scrollBar->trackWidget);
    MemoryFree(scrollBar);
}

void dduiScrollBarSetValue(ScrollBar_t *scrollBar, int32_t value, int32_t notify)
{
    _scrollBarChange(scrollBar, value, notify);
}

void dduiScrollBarSetRange(ScrollBar_t *scrollBar, int32_t minValue, int32_t maxValue)
{
    // Refusing an empty or reversed range keeps the divisor in _scrollBarPlaceThumb above 0.
    if (!GASSERT(minValue < maxValue))
        return;
    scrollBar->minValue = minValue;
    scrollBar->maxValue = maxValue;
    scrollBar->range = maxValue - minValue;
    _scrollBarPlaceThumb(scrollBar);
}

void dduiScrollBarSetSteps(ScrollBar_t *scrollBar, int32_t lineStep, int32_t pageStep)
{
    scrollBar->lineStep = lineStep;
    scrollBar->pageStep = pageStep;
}

// Returns the value after limiting: from 90 with a maxValue of 100, a page of 36 forward returns
// 100. An unknown direction asserts and leaves the value alone.
static int32_t _scrollBarMove(ScrollBar_t *scrollBar, int32_t direction, int32_t step, int32_t notify)
{
    if (direction == SCROLLBAR_FORWARD)
        _scrollBarChange(scrollBar, scrollBar->value + step, notify);
    else if (GASSERT_MSG(direction == SCROLLBAR_BACK, "direction == 0 || direction == 1"))
        _scrollBarChange(scrollBar, scrollBar->value - step, notify);
    return scrollBar->value;
}

int32_t dduiScrollBarPage(ScrollBar_t *scrollBar, int32_t direction, int32_t notify)
{
    return _scrollBarMove(scrollBar, direction, scrollBar->pageStep, notify);
}

int32_t dduiScrollBarStep(ScrollBar_t *scrollBar, int32_t direction, int32_t notify)
{
    return _scrollBarMove(scrollBar, direction, scrollBar->lineStep, notify);
}

void dduiScrollBarSetCallback(ScrollBar_t *scrollBar, ScrollBarCallback_t fn) { scrollBar->callback = fn; }
void dduiScrollBarSetUserData(ScrollBar_t *scrollBar, void *data) { scrollBar->userData = data; }
void dduiScrollBarSetHidden(ScrollBar_t *scrollBar, int32_t hidden)
{
    // The thumb is drawn as the track's child, so hiding the track is enough.
    dduiWidgetSetHidden(scrollBar->trackWidget, hidden);
}
DduiWidget_t *dduiScrollBarGetWidget(ScrollBar_t *scrollBar) { return scrollBar->trackWidget; }
