// The display's deferred destruction of widgets: queued, and freed in the
// next pass of the software timers.
#include "lib/gui/display.h"

#include "lib/containers/gdllist.h"
#include "lib/gui/displaypriv.h"
#include "platform/os/osassert.h"
#include "source/system/tmr.h"

GdlList_t *_displayDestroyList = nullptr;
int32_t _displayDestroyTimer = 0;

// ---------------------------------------------------------------------------
// Deferred destruction

void _DisplayFreeDestroyList(void)
{
    // Only the widgets queued so far: one freed here may queue more, which
    // wait for the timer that queuing starts.
    int32_t count = GdlListGetCount(_displayDestroyList);
    for (int32_t i = 0; i < count; i++) {
        DduiWidget_t **item = (DduiWidget_t **)GdlListGetFirst(_displayDestroyList);
        if (item == nullptr)
            break;
        DduiWidget_t *widget = *item;
        GdlListRemove(_displayDestroyList, item);
        GdlListFreeItem(_displayDestroyList, item);
        dduiWidgetFree(widget);
    }
}

void DisplayQueueDestroy(DduiWidget_t *widget)
{
    if (widget == nullptr)
        return;
    if (_displayPointerWidget == widget) {
        _displayPointerWidget = nullptr;
        _displayHoverActive = 0;
        _DisplayCancelHoverTimer();
    }
    if (_displayDestroyList == nullptr)
        _displayDestroyList = _DisplayListCreate();
    DduiWidget_t **item = (DduiWidget_t **)GdlListAllocItem(_displayDestroyList, sizeof(DduiWidget_t *));
    if (!GASSERT(item != NULL))
        return;
    *item = widget;
    GdlListAppend(_displayDestroyList, item);
    if (_displayDestroyTimer == 0)
        _displayDestroyTimer = TmrAddTimer(0, 0, DisplayDestroyPending, nullptr);
}

void DisplayDestroyPending(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    _displayDestroyTimer = 0;
    if (_displayDestroyList != nullptr)
        _DisplayFreeDestroyList();
}
