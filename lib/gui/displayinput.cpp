// The display's input routing: window messages turned into GUI events and
// sent through the modal stack to the widget under the pointer, with enter,
// leave and hover.
#include "lib/gui/display.h"

#include "lib/containers/gdllist.h"
#include "lib/gui/displaypriv.h"
#include "lib/gui/mouse.h"
#include "lib/gui/winmsg.h"
#include "platform/os/osassert.h"
#include "source/system/tmr.h"

// Turns window messages into GUI events and delivers each to one widget. DisplayHandleInput fills
// an event, passes it to the key or the mouse routing and frees it afterwards. Both routings let
// the top modal widget override the widget under the pointer and convert the position to the
// receiver's coordinates. Mouse routing also tracks changes of the pointer widget, sends enter and
// leave, and starts the timer that begins a hover. The destroy queue shares the pointer and hover
// state and resets it when the pointer widget is queued.
GdlList_t *_displayModalStack = nullptr;
DduiWidget_t *_displayPointerWidget = nullptr;
int32_t _displayHoverTimer = 0;
int32_t _displayHoverActive = 0;
// Shift and Control for the events' modifier: the shell's query, or what the
// key messages said.
static DisplayKeyStateFunc_t _displayKeyStateFunc = nullptr;
// Followed even while a key state function is set, but read only without one.
static int32_t _displayShiftDown = 0;
static int32_t _displayControlDown = 0;

// ---------------------------------------------------------------------------
// Input and modal stack

static void _DisplayFollowModifierKeys(uint32_t message, uintptr_t wParam)
{
    if (message != WM_KEYDOWN && message != WM_KEYUP)
        return;
    int32_t down = message == WM_KEYDOWN ? 1 : 0;
    if (wParam == VK_SHIFT)
        _displayShiftDown = down;
    else if (wParam == VK_CONTROL)
        _displayControlDown = down;
}

static int32_t _DisplayModifierDown(void)
{
    // With a function set, its answer alone counts and the followed keys are ignored.
    if (_displayKeyStateFunc != nullptr)
        return (_displayKeyStateFunc(VK_SHIFT) != 0 || _displayKeyStateFunc(VK_CONTROL) != 0) ? 1 : 0;
    return (_displayShiftDown || _displayControlDown) ? 1 : 0;
}

static int32_t _DisplayLimit(int32_t value, int32_t max)
{
    return value > max ? max : value;
}

// Moves a screen point into the coordinates inside widget: the rectangles
// (position plus scroll) of the widget and of each ancestor come off.
static void _DisplayMakeRelative(DduiWidget_t *widget, int32_t *x, int32_t *y)
{
    // For a widget at 10, 20 in a parent at 100, 50, the screen point 130, 90 becomes 20, 20. A
    // null widget leaves the point unchanged.
    for (DduiWidget_t *w = widget; w != nullptr; w = w->parent) {
        DduiRect_t rect;
        dduiWidgetGetRect(w, &rect);
        *x -= rect.left;
        *y -= rect.top;
    }
}

// The receiver of input while a modal widget is on top: the modal widget's
// descendant under the (screen) point, or the modal widget itself.
static DduiWidget_t *_DisplayModalTarget(DduiWidget_t *modal, int32_t x, int32_t y)
{
    // Without mouseToChildren the modal widget receives the input itself, wherever the point lies.
    if (!modal->mouseToChildren)
        return modal;
    // Starts at the parent, so the point given to the hit test still includes the modal widget's
    // own position.
    _DisplayMakeRelative(modal->parent, &x, &y);
    DduiWidget_t *hit = dduiWidgetHitTest(modal, x, y);
    return hit != nullptr ? hit : modal;
}

// Sends an event of its own (enter, leave, hover, hover end) to a widget.
static void _DisplaySendEvent(DduiWidget_t *widget, int32_t kind, int32_t x, int32_t y)
{
    DduiEvent_t *event = dduiEventAlloc();
    // Without an event the notification is dropped and the caller goes on.
    if (event == nullptr)
        return;
    event->kind = kind;
    event->x = x;
    event->y = y;
    dduiWidgetDispatchEvent(widget, event);
    // The event lives only for the dispatch, so a receiver must not keep the pointer.
    dduiEventFree(event);
}

void _DisplayCancelHoverTimer(void)
{
    if (_displayHoverTimer != 0) {
        TmrCancelTimer(_displayHoverTimer);
        // Zero means no timer runs, which makes a second cancel harmless and lets
        // DisplayHoverTimer turn down an old id.
        _displayHoverTimer = 0;
    }
}

static int32_t DisplayRouteMouse(DduiEvent_t *event, intptr_t lParam)
{
    // The message carries the cursor image's corner; the pointer is its hot
    // spot.
    int32_t hotX, hotY, maxX, maxY;
    dduiMouseGetHotSpot(&hotX, &hotY);
    dduiMouseGetMaxPos(&maxX, &maxY);
    int32_t x = WinMsgPointX(lParam) + hotX;
    int32_t y = WinMsgPointY(lParam) + hotY;
    // The stored pointer keeps the mouse's own limits; the hit test below uses a limit of its own,
    // which DisplayRouteKey applies again to the stored values.
    GDisplayPointerX = _DisplayLimit(x, maxX);
    GDisplayPointerY = _DisplayLimit(y, maxY);
    x = _DisplayLimit(x, DISPLAY_HIT_MAX_X);
    y = _DisplayLimit(y, DISPLAY_HIT_MAX_Y);

    // Kept because the hit test overwrites the pointer widget, and the old one still has to get
    // its leave event.
    DduiWidget_t *oldPointer = _displayPointerWidget;
    _displayPointerWidget = dduiWidgetHitTest(GDisplayRootWidget, x, y);
    if (_displayPointerWidget == nullptr)
        return 0;

    DduiWidget_t *modal = DisplayModalTop();
    // The pointer widget comes from the whole tree, even under a modal widget; only the receiver
    // of the event changes.
    DduiWidget_t *target = modal != nullptr ? _DisplayModalTarget(modal, x, y) : _displayPointerWidget;
    event->x = x;
    event->y = y;
    _DisplayMakeRelative(target, &event->x, &event->y);

    if (_displayPointerWidget != oldPointer) {
        if (oldPointer != nullptr) {
            if (_displayHoverActive) {
                // Cleared before the event goes out, so a callback that asks DisplayIsHoverActive
                // already gets 0.
                _displayHoverActive = 0;
                _DisplaySendEvent(oldPointer, DDUI_EVENT_HOVER_END, event->x, event->y);
            }
            _DisplaySendEvent(oldPointer, DDUI_EVENT_LEAVE, event->x, event->y);
        }
        // A hover belongs to the widget it started on, and so does its timer.
        _displayHoverActive = 0;
        // Must come before a new timer is stored, or the old id would be lost and its timer could
        // no longer be cancelled.
        _DisplayCancelHoverTimer();
        // The callbacks may have destroyed or hidden the new pointer widget.
        if (_displayPointerWidget != nullptr)
            _DisplaySendEvent(_displayPointerWidget, DDUI_EVENT_ENTER, event->x, event->y);
        // A hoverDelay of 0 means the widget gets no hover.
        if (_displayPointerWidget != nullptr && _displayPointerWidget->hoverDelay != 0)
            _displayHoverTimer = TmrAddTimer(_displayPointerWidget->hoverDelay, 0, DisplayHoverTimer, nullptr);
    }

    // Moves inside the same widget keep the hover; a button or the wheel ends it. A new hover
    // timer then starts only when the pointer changes widget.
    if (event->kind != DDUI_EVENT_MOVE && _displayHoverActive) {
        _displayHoverActive = 0;
        if (_displayPointerWidget != nullptr)
            _DisplaySendEvent(_displayPointerWidget, DDUI_EVENT_HOVER_END, event->x, event->y);
    }
    return dduiWidgetDispatchEvent(target, event);
}

static int32_t DisplayRouteKey(DduiEvent_t *event)
{
    // Keys carry no position, so the last stored pointer position decides who gets them.
    int32_t x = _DisplayLimit(GDisplayPointerX, DISPLAY_HIT_MAX_X);
    int32_t y = _DisplayLimit(GDisplayPointerY, DISPLAY_HIT_MAX_Y);
    DduiWidget_t *target;
    DduiWidget_t *modal = DisplayModalTop();
    if (modal != nullptr) {
        // DisplayModalPush sets the pointer widget, so a newly pushed modal widget gets keys
        // before the mouse moves.
        if (_displayPointerWidget == nullptr)
            return 0;
        target = _DisplayModalTarget(modal, x, y);
    } else {
        // The pointer widget may have been cleared, for example when it was queued for
        // destruction; it is then looked up again.
        if (_displayPointerWidget == nullptr)
            _displayPointerWidget = dduiWidgetHitTest(GDisplayRootWidget, x, y);
        target = _displayPointerWidget;
        if (target == nullptr)
            return 0;
    }
    event->x = x;
    event->y = y;
    _DisplayMakeRelative(target, &event->x, &event->y);
    return dduiWidgetDispatchEvent(target, event);
}

int32_t DisplayHandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Comes before the root test so that Shift and Control stay right while there is no widget
    // tree.
    _DisplayFollowModifierKeys(message, wParam);
    if (GDisplayRootWidget == nullptr)
        return 0;
    DduiEvent_t *event = dduiEventAlloc();
    if (event == nullptr)
        return 0;
    event->modifier = _DisplayModifierDown();
    // The low word is read as signed: 0x0001 gives 1, 0xFFFF gives -1. Only key and character
    // events use it, as mouse messages hold the position in lParam.
    const int32_t repeat = (int16_t)(uint16_t)((uint32_t)lParam & 0xFFFF);
    int32_t result = 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        event->kind = message == WM_KEYDOWN ? DDUI_EVENT_KEY_DOWN : DDUI_EVENT_KEY_UP;
        event->keyCode = (int32_t)wParam;
        event->repeat = repeat;
        result = DisplayRouteKey(event);
        break;
    case WM_CHAR:
        event->kind = DDUI_EVENT_CHAR;
        event->character = (uint8_t)(wParam & 0xFF);
        event->repeat = repeat;
        result = DisplayRouteKey(event);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        switch (message) {
        case WM_MOUSEMOVE:
            event->kind = DDUI_EVENT_MOVE;
            break;
        case WM_LBUTTONUP:
            event->kind = DDUI_EVENT_LBUTTON_UP;
            break;
        case WM_RBUTTONUP:
            event->kind = DDUI_EVENT_RBUTTON_UP;
            break;
        case WM_LBUTTONDOWN:
        // A double click arrives as an ordinary button press with doubleClick set, so a widget
        // that handles only presses still reacts.
        case WM_LBUTTONDBLCLK:
            event->kind = DDUI_EVENT_LBUTTON_DOWN;
            event->doubleClick = message == WM_LBUTTONDBLCLK ? 1 : 0;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            event->kind = DDUI_EVENT_RBUTTON_DOWN;
            event->doubleClick = message == WM_RBUTTONDBLCLK ? 1 : 0;
            break;
        default:
            event->kind = DDUI_EVENT_WHEEL;
            event->wheelDelta = (int16_t)(uint16_t)(wParam & 0xFFFF);
            break;
        }
        result = DisplayRouteMouse(event, lParam);
        break;
    default:
        break;
    }
    dduiEventFree(event);
    return result;
}

void DisplayHoverTimer(int32_t timerId, void *userData)
{
    (void)userData;
    // Only the timer now on record counts; one cancelled or replaced has a different id.
    if (timerId == 0 || timerId != _displayHoverTimer)
        return;
    // One-shot: it is out of the queue already.
    _displayHoverTimer = 0;
    // Set before the event, so the receiver already sees the hover as active.
    _displayHoverActive = 1;
    if (_displayPointerWidget != nullptr) {
        // Copies, because _DisplayMakeRelative changes its arguments and the stored position must
        // stay in screen coordinates.
        int32_t x = GDisplayPointerX, y = GDisplayPointerY;
        _DisplayMakeRelative(_displayPointerWidget, &x, &y);
        _DisplaySendEvent(_displayPointerWidget, DDUI_EVENT_HOVER, x, y);
    }
}

int32_t DisplayIsHoverActive(void)
{
    return _displayHoverActive;
}

void DisplaySetKeyStateFunc(DisplayKeyStateFunc_t func)
{
    // Null goes back to the keys followed from the messages.
    _displayKeyStateFunc = func;
}

void DisplayModalPush(DduiWidget_t *widget)
{
    if (_displayModalStack == nullptr)
        _displayModalStack = _DisplayListCreate();
    DduiWidget_t **item = (DduiWidget_t **)GdlListAllocItem(_displayModalStack, sizeof(DduiWidget_t *));
    if (!GASSERT(item != NULL))
        return;
    *item = widget;
    // The first item is the top of the stack, which is where DisplayModalTop looks.
    GdlListPrepend(_displayModalStack, item);
    _displayPointerWidget = widget;
}

void DisplayModalRemove(DduiWidget_t *widget)
{
    if (_displayModalStack == nullptr)
        return;
    DduiWidget_t **item = (DduiWidget_t **)GdlListGetFirst(_displayModalStack);
    while (item != nullptr) {
        // Fetched before the item may be freed. The loop runs to the end, so a widget pushed twice
        // loses both entries.
        DduiWidget_t **next = (DduiWidget_t **)GdlListGetNext(item);
        if (*item == widget) {
            GdlListRemove(_displayModalStack, item);
            GdlListFreeItem(_displayModalStack, item);
        }
        item = next;
    }
}

DduiWidget_t *DisplayModalTop(void)
{
    if (_displayModalStack == nullptr)
        return nullptr;
    DduiWidget_t **item = (DduiWidget_t **)GdlListGetFirst(_displayModalStack);
    return item != nullptr ? *item : nullptr;
}

DduiWidget_t *DisplayGetPointerWidget(void)
{
    return _displayPointerWidget;
}

void DisplaySetPointerWidget(DduiWidget_t *widget)
{
    // Sends no enter or leave event and leaves the hover timer alone.
    _displayPointerWidget = widget;
}
