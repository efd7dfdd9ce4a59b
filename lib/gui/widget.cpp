// The widget tree.
#include "lib/gui/widget.h"

#include <cstring>

#include "lib/containers/gsort.h"
#include "lib/gui/display.h"
#include "lib/gui/image.h"
#include "lib/gui/tip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"

// ---------------------------------------------------------------------------
// Events

DduiEvent_t *dduiEventAlloc(void)
{
    DduiEvent_t *event = (DduiEvent_t *)MemoryAllocUI(sizeof(DduiEvent_t));
    if (!GASSERT(event != NULL))
        return nullptr;
    std::memset(event, 0, sizeof(*event));
    return event;
}

// Pairs with dduiEventAlloc. Only the record itself is freed, since an event holds no pointers of
// its own.
void dduiEventFree(DduiEvent_t *event)
{
    if (event != nullptr)
        MemoryFree(event);
}

// ---------------------------------------------------------------------------
// On-screen marking

static int32_t _WidgetParentShows(DduiWidget_t *parent)
{
    // The root counts as showing whatever its own onScreen flag says, while other parents are
    // judged by the flag. A detached widget has a NULL parent and so gives 0.
    return parent != nullptr && (parent == GDisplayRootWidget || parent->onScreen);
}

// Marks a subtree from the top down but runs the show callbacks from the bottom up, so a widget's
// descendants have already been marked and told when its own callback runs.
static void _WidgetMarkOnScreen(DduiWidget_t *widget)
{
    // A widget already marked is skipped, so its callback does not run twice for one appearance. A
    // hidden widget stops the descent, which leaves everything below it unmarked until
    // dduiWidgetSetHidden shows it.
    if (widget->onScreen || widget->hidden)
        return;
    widget->onScreen = 1;
    for (int32_t i = 0; i < widget->numChildren; i++)
        _WidgetMarkOnScreen(widget->children[i]);
    if (widget->showCallback != nullptr)
        widget->showCallback(widget, 1, widget->userData);
}

static void _WidgetMarkOffScreen(DduiWidget_t *widget)
{
    // Makes repeated calls harmless: dduiWidgetDestroy marks the subtree off screen and then
    // reaches this function again through dduiWidgetRemoveChild, yet the show callback runs with 0
    // only once.
    if (!widget->onScreen)
        return;
    widget->onScreen = 0;
    // The display must not go on treating a widget that has left the screen as the one under the
    // pointer.
    if (DisplayGetPointerWidget() == widget)
        DisplaySetPointerWidget(nullptr);
    // Only the top of the modal stack is taken off here. An entry further down stays until it is
    // the top when marked off screen, or until dduiWidgetFree removes it.
    if (DisplayModalTop() == widget)
        DisplayModalRemove(widget);
    for (int32_t i = 0; i < widget->numChildren; i++)
        _WidgetMarkOffScreen(widget->children[i]);
    if (widget->showCallback != nullptr)
        widget->showCallback(widget, 0, widget->userData);
}

// Widgets created and not yet freed.
static int32_t _widgetLiveCount = 0;

// Has to run after every insertion or depth change, because drawing walks the array upwards and
// hit testing walks it downwards, both relying on ascending depth.
static void _WidgetSortChildren(DduiWidget_t *parent)
{
    if (parent->numChildren > 1)
        GSort(parent->children, (size_t)parent->numChildren, sizeof(DduiWidget_t *), dduiWidgetCompareDepth);
}

// ---------------------------------------------------------------------------
// Creation and destruction

DduiWidget_t *dduiWidgetCreate(DduiWidgetEventCallback_t eventCallback, DduiWidgetDrawCallback_t drawCallback,
                               void *userData)
{
    DduiWidget_t *widget = (DduiWidget_t *)MemoryAllocUI(sizeof(DduiWidget_t));
    if (!GASSERT(widget != NULL))
        return nullptr;
    // Clears every callback, the tip and the children pointer to NULL, which the rest of the code
    // tests before use. Only fields whose starting value is not 0 are set below.
    std::memset(widget, 0, sizeof(*widget));
    widget->hoverDelay = DDUI_WIDGET_DEFAULT_HOVER_DELAY;
    widget->mouseToChildren = 1;
    // 0 would be the index of the first image, so "none" needs a negative value.
    widget->currentImage = -1;
    widget->eventCallback = eventCallback;
    widget->drawCallback = drawCallback;
    widget->userData = userData;
    // The image array gets its full size at once and never grows. The children array is allocated
    // only when the first child is added.
    widget->images = (DduiImage_t **)MemoryAllocUI(DDUI_WIDGET_MAX_IMAGES * sizeof(DduiImage_t *));
    if (!GASSERT(widget->images != NULL)) {
        // The widget has not been counted yet, so it is freed directly. dduiWidgetFree would lower
        // the live count for a widget that never raised it.
        MemoryFree(widget);
        return nullptr;
    }
    std::memset(widget->images, 0, DDUI_WIDGET_MAX_IMAGES * sizeof(DduiImage_t *));
    _widgetLiveCount++;
    return widget;
}

void dduiWidgetDestroy(DduiWidget_t *widget)
{
    if (widget == nullptr || widget->destroyed)
        return;
    // Set before any callback can run, so that a show callback calling dduiWidgetDestroy on the
    // same widget returns at the check above instead of queuing it a second time.
    widget->destroyed = 1;
    DisplayQueueDestroy(widget);
    // The subtree leaves the screen before the children are let go, so that
    // they do not stay marked on screen while detached.
    _WidgetMarkOffScreen(widget);
    for (int32_t i = 0; i < widget->numChildren; i++)
        widget->children[i]->parent = nullptr;
    // Only the count is reset. The array stays allocated until dduiWidgetFree.
    widget->numChildren = 0;
    // Closes the gap in the parent's array, clears the parent link and invalidates the parent.
    if (widget->parent != nullptr)
        dduiWidgetRemoveChild(widget->parent, widget);
}

void dduiWidgetDestroyChildren(DduiWidget_t *widget)
{
    if (widget == nullptr)
        return;
    for (int32_t i = 0; i < widget->numChildren; i++) {
        DduiWidget_t *child = widget->children[i];
        // Going down first means the child has no children left when it is handled itself, so
        // grandchildren are queued before their parent.
        dduiWidgetDestroyChildren(child);
        _WidgetMarkOffScreen(child);
        // The link is cleared by hand because dduiWidgetRemoveChild would shift the array this
        // loop is walking. The count is reset once, after the loop.
        child->parent = nullptr;
        // Keeps a widget that is already queued from being queued again.
        if (!child->destroyed) {
            child->destroyed = 1;
            DisplayQueueDestroy(child);
        }
    }
    if (widget->numChildren > 0) {
        widget->numChildren = 0;
        DisplayInvalidateWidget(widget);
    }
}

void dduiWidgetFree(DduiWidget_t *widget)
{
    if (widget == nullptr)
        return;
    if (DisplayGetPointerWidget() == widget)
        DisplaySetPointerWidget(nullptr);
    // Done without asking whether the widget is the top, unlike in _WidgetMarkOffScreen, because
    // no entry may outlast the record.
    DisplayModalRemove(widget);
    // Runs while the images, tip and user data pointer are still in place, so the callback can
    // read them. It is the last callback the widget gets.
    if (widget->destroyCallback != nullptr)
        widget->destroyCallback(widget, widget->userData);
    for (int32_t i = 0; i < widget->numImages; i++)
        dduiImageDestroy(widget->images[i]);
    widget->numImages = 0;
    MemoryFree(widget->images);
    if (widget->tip != nullptr)
        MemoryFree(widget->tip);
    // NULL when the widget never had a child.
    if (widget->children != nullptr)
        MemoryFree(widget->children);
    MemoryFree(widget);
    _widgetLiveCount--;
}

// Widgets that are destroyed but still waiting in the display's queue count as live, since only
// dduiWidgetFree lowers the number.
int32_t dduiWidgetGetLiveCount(void)
{
    return _widgetLiveCount;
}

// ---------------------------------------------------------------------------
// Tree

void dduiWidgetAddChild(DduiWidget_t *parent, DduiWidget_t *child)
{
    if (parent == nullptr || child == nullptr)
        return;
    DduiWidget_t *widget = parent;
    if (widget->children == nullptr) {
        widget->children = (DduiWidget_t **)MemoryAllocUI(DDUI_WIDGET_FIRST_CHILDREN * sizeof(DduiWidget_t *));
        if (!GASSERT(widget->children != NULL))
            return;
        widget->maxChildren = DDUI_WIDGET_FIRST_CHILDREN;
        widget->numChildren = 0;
    }
    // The child leaves its old parent before the room is checked. Adding a child again to the same
    // full parent therefore needs no growth: 8 of 8 drops to 7, and the child takes the free slot.
    // When it was on screen, its show callback hears 0 here and 1 again below if the new parent
    // shows.
    if (child->parent != nullptr)
        dduiWidgetRemoveChild(child->parent, child);
    if (widget->numChildren >= widget->maxChildren) {
        // Doubling gives capacities of 8, 16, 32 and so on.
        int32_t capacity = widget->maxChildren * 2;
        DduiWidget_t **grown =
            (DduiWidget_t **)MemoryRealloc(widget->children, (size_t)capacity * sizeof(DduiWidget_t *));
        if (!GASSERT(grown != NULL))
            return;
        // The array pointer and the capacity change together, and only once the new block is known
        // to exist.
        widget->children = grown;
        widget->maxChildren = capacity;
    }
    widget->children[widget->numChildren++] = child;
    child->parent = parent;
    _WidgetSortChildren(parent);
    if (_WidgetParentShows(parent))
        _WidgetMarkOnScreen(child);
    DisplayInvalidateWidget(parent);
}

void dduiWidgetRemoveChild(DduiWidget_t *parent, DduiWidget_t *child)
{
    if (parent == nullptr || child == nullptr || parent->children == nullptr)
        return;
    for (int32_t i = 0; i < parent->numChildren; i++) {
        if (parent->children[i] != child)
            continue;
        // Closes the gap while keeping the order. Taking index 1 out of 5 children moves 5 - 1 - 1
        // = 3 pointers down by one.
        std::memmove(&parent->children[i], &parent->children[i + 1],
                     (size_t)(parent->numChildren - i - 1) * sizeof(DduiWidget_t *));
        parent->numChildren--;
        break;
    }
    if (_WidgetParentShows(parent))
        _WidgetMarkOffScreen(child);
    // Cleared after the marking, so a show callback run from here can still reach the parent.
    child->parent = nullptr;
    DisplayInvalidateWidget(parent);
}

DduiWidget_t *dduiWidgetGetParent(DduiWidget_t *widget)
{
    return widget->parent;
}

void dduiWidgetSetDepth(DduiWidget_t *widget, int32_t depth)
{
    widget->depth = depth;
    // Sorting the siblings again changes which of them is drawn on top and which is hit first. A
    // detached widget just keeps the depth for the time it is added somewhere.
    if (widget->parent != nullptr)
        _WidgetSortChildren(widget->parent);
    DisplayInvalidateWidget(widget);
}

int32_t dduiWidgetGetDepth(DduiWidget_t *widget)
{
    return widget->depth;
}

int dduiWidgetCompareDepth(const void *a, const void *b)
{
    // The array elements are themselves pointers, so a and b each point to a widget pointer and
    // need one more dereference.
    const DduiWidget_t *wa = *(DduiWidget_t *const *)a;
    const DduiWidget_t *wb = *(DduiWidget_t *const *)b;
    // Comparing instead of subtracting gives the right sign even for depths so far apart that
    // their difference would overflow an int32.
    if (wa->depth < wb->depth)
        return -1;
    return wa->depth > wb->depth ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Geometry

void dduiWidgetSetPos(DduiWidget_t *widget, int32_t x, int32_t y)
{
    widget->x = x;
    widget->y = y;
}

DduiPoint_t dduiWidgetGetPos(DduiWidget_t *widget)
{
    return DduiPoint_t{widget->x, widget->y};
}

void dduiWidgetSetSize(DduiWidget_t *widget, int32_t width, int32_t height)
{
    widget->width = width;
    widget->height = height;
}

int32_t dduiWidgetGetWidth(DduiWidget_t *widget)
{
    return widget->width;
}

int32_t dduiWidgetGetHeight(DduiWidget_t *widget)
{
    return widget->height;
}

void dduiWidgetGetRect(DduiWidget_t *widget, DduiRect_t *outRect)
{
    // With x 10, scrollX 5 and width 100 the rectangle runs from 15 to 115. The right and bottom
    // edges lie just outside the widget, as dduiWidgetHitTest treats them.
    outRect->left = widget->x + widget->scrollX;
    outRect->top = widget->y + widget->scrollY;
    outRect->right = outRect->left + widget->width;
    outRect->bottom = outRect->top + widget->height;
}

void dduiWidgetSetGeometry(DduiWidget_t *widget, const void *objectRecord)
{
    // The record must hold at least 24 bytes. The scroll offset is left as it was.
    const uint8_t *record = (const uint8_t *)objectRecord;
    widget->x = LeReadI32(record + 8);
    widget->y = LeReadI32(record + 12);
    widget->width = LeReadI32(record + 16);
    widget->height = LeReadI32(record + 20);
}

DduiPoint_t dduiWidgetGetScreenPos(DduiWidget_t *widget)
{
    DduiPoint_t pos = {0, 0};
    // Differs from where the widget is drawn once something is scrolled: a widget at x 10 with
    // scrollX 5, in an unscrolled parent at 100 directly below a root at 0, gives 110 but is drawn
    // at 115.
    for (DduiWidget_t *w = widget; w != nullptr; w = w->parent) {
        pos.x += w->x;
        pos.y += w->y;
    }
    return pos;
}

void dduiWidgetSetScroll(DduiWidget_t *widget, int32_t x, int32_t y)
{
    widget->scrollX = x;
    widget->scrollY = y;
    DisplayInvalidateWidget(widget);
}

void dduiWidgetScroll(DduiWidget_t *widget, int32_t dx, int32_t dy)
{
    // The offset is not held to any range; from 10, a dx of -30 gives -20.
    widget->scrollX += dx;
    widget->scrollY += dy;
    DisplayInvalidateWidget(widget);
}

int32_t dduiWidgetGetScrollX(DduiWidget_t *widget)
{
    return widget->scrollX;
}

int32_t dduiWidgetGetScrollY(DduiWidget_t *widget)
{
    return widget->scrollY;
}

// ---------------------------------------------------------------------------
// Visibility, callbacks and images

void dduiWidgetSetHidden(DduiWidget_t *widget, int32_t hidden)
{
    // Reduced to 0 or 1 so that the comparison below works for any non-zero argument: 5 on a
    // hidden widget counts as no change.
    hidden = hidden ? 1 : 0;
    if (widget->hidden == hidden)
        return;
    // Must be stored before the marking, because _WidgetMarkOnScreen turns away a widget whose
    // hidden flag is still set.
    widget->hidden = hidden;
    if (hidden)
        _WidgetMarkOffScreen(widget);
    else if (_WidgetParentShows(widget->parent))
        _WidgetMarkOnScreen(widget);
    DisplayInvalidateWidget(widget);
}

int32_t dduiWidgetIsHidden(DduiWidget_t *widget)
{
    return widget->hidden;
}

void dduiWidgetSetEventCallback(DduiWidget_t *widget, DduiWidgetEventCallback_t callback)
{
    widget->eventCallback = callback;
}

void dduiWidgetSetDrawCallback(DduiWidget_t *widget, DduiWidgetDrawCallback_t callback)
{
    widget->drawCallback = callback;
}

// The callback runs from dduiWidgetFree and not from dduiWidgetDestroy, so it comes after the
// widget has been detached and taken off screen.
void dduiWidgetSetDestroyCallback(DduiWidget_t *widget, DduiWidgetDestroyCallback_t callback)
{
    widget->destroyCallback = callback;
}

// Setting a callback does not report the present state. On a widget that is already on screen it
// first hears of the next change.
void dduiWidgetSetShowCallback(DduiWidget_t *widget, DduiWidgetShowCallback_t callback)
{
    widget->showCallback = callback;
}

void dduiWidgetSetHoverCallback(DduiWidget_t *widget, DduiWidgetHoverCallback_t callback)
{
    widget->hoverCallback = callback;
}

void dduiWidgetSetHoverEndCallback(DduiWidget_t *widget, DduiWidgetHoverCallback_t callback)
{
    widget->hoverEndCallback = callback;
}

void dduiWidgetSetHitTestCallback(DduiWidget_t *widget, DduiWidgetHitTestCallback_t callback)
{
    widget->hitTestCallback = callback;
}

// The pointer stays the caller's: neither replacing it nor dduiWidgetFree releases it. A destroy
// callback is the place to do that.
void dduiWidgetSetUserData(DduiWidget_t *widget, void *userData)
{
    widget->userData = userData;
}

void *dduiWidgetGetUserData(DduiWidget_t *widget)
{
    return widget->userData;
}

void dduiWidgetSetMouseToChildren(DduiWidget_t *widget, int32_t flag)
{
    widget->mouseToChildren = flag;
}

int32_t dduiWidgetGetMouseToChildren(DduiWidget_t *widget)
{
    return widget->mouseToChildren;
}

void dduiWidgetSetHoverDelay(DduiWidget_t *widget, uint16_t units)
{
    widget->hoverDelay = units;
}

uint16_t dduiWidgetGetHoverDelay(DduiWidget_t *widget)
{
    return widget->hoverDelay;
}

void dduiWidgetSetTip(DduiWidget_t *widget, const char *text)
{
    // The old copy is freed before text is read, so text must not be the pointer dduiWidgetGetTip
    // returned.
    if (widget->tip != nullptr) {
        MemoryFree(widget->tip);
        widget->tip = nullptr;
    }
    if (text == nullptr)
        return;
    // Counts the terminating zero, so "abc" takes 4 bytes.
    size_t size = std::strlen(text) + 1;
    widget->tip = (char *)MemoryAllocUI(size);
    if (!GASSERT(widget->tip != NULL))
        return;
    std::memcpy(widget->tip, text, size);
}

// The pointer is valid only until the next dduiWidgetSetTip or until the widget is freed.
const char *dduiWidgetGetTip(DduiWidget_t *widget)
{
    return widget->tip;
}

// Appends a new image (the caller made sure there is room); its index, 0
// when there is none.
static int32_t _WidgetAppendNewImage(DduiWidget_t *widget, DduiImage_t *image)
{
    if (image == nullptr)
        return 0;
    widget->images[widget->numImages] = image;
    return widget->numImages++;
}

// Since 0 is also the index of the first image, a caller that must know whether one was added can
// compare dduiWidgetGetImageCount before and after.
int32_t dduiWidgetAddImageByName(DduiWidget_t *widget, const char *name)
{
    // Checked before the image is created, so none is made that would have no slot to go into.
    if (widget->numImages >= DDUI_WIDGET_MAX_IMAGES)
        return 0;
    return _WidgetAppendNewImage(widget, dduiImageCreate(name));
}

int32_t dduiWidgetAddImageFromDisk(DduiWidget_t *widget, const char *path)
{
    if (widget->numImages >= DDUI_WIDGET_MAX_IMAGES)
        return 0;
    return _WidgetAppendNewImage(widget, dduiImageCreateFromDisk(path));
}

void dduiWidgetAddImage(DduiWidget_t *widget, DduiImage_t *image)
{
    // An image turned away here is not taken over and remains the caller's.
    if (image == nullptr || widget->numImages >= DDUI_WIDGET_MAX_IMAGES)
        return;
    widget->images[widget->numImages++] = image;
}

void dduiWidgetRemoveImage(DduiWidget_t *widget, DduiImage_t *image)
{
    for (int32_t i = 0; i < widget->numImages; i++) {
        if (widget->images[i] != image)
            continue;
        if (widget->currentImage == i)
            widget->currentImage = -1;
        std::memmove(&widget->images[i], &widget->images[i + 1],
                     (size_t)(widget->numImages - i - 1) * sizeof(DduiImage_t *));
        widget->numImages--;
        // The last slot still holds a copy of the pointer that was moved down, or the removed
        // image itself, so it is cleared.
        widget->images[widget->numImages] = nullptr;
        return;
    }
}

void dduiWidgetDestroyImages(DduiWidget_t *widget)
{
    for (int32_t i = 0; i < widget->numImages; i++) {
        dduiImageDestroy(widget->images[i]);
        widget->images[i] = nullptr;
    }
    // currentImage keeps its value. With a count of 0 dduiWidgetGetImage returns NULL until an
    // image fills that index again.
    widget->numImages = 0;
}

void dduiWidgetSelectImage(DduiWidget_t *widget, DduiImage_t *image)
{
    if (image == nullptr) {
        // The widget keeps the size it had.
        widget->currentImage = -1;
        return;
    }
    for (int32_t i = 0; i < widget->numImages; i++) {
        if (widget->images[i] != image)
            continue;
        // The search goes on after a match, so if the same image was added twice, the later entry
        // becomes the current one.
        widget->currentImage = i;
        widget->width = dduiImageGetScaledWidth(image);
        widget->height = dduiImageGetScaledHeight(image);
    }
}

int32_t dduiWidgetSelectImageByName(DduiWidget_t *widget, const char *name)
{
    for (int32_t i = 0; i < widget->numImages; i++) {
        DduiImage_t *image = widget->images[i];
        // Images without a name are passed over, and the comparison is case-sensitive.
        if (image->name == nullptr || std::strcmp(image->name, name) != 0)
            continue;
        widget->currentImage = i;
        // A frame running from 32 to 64 makes the widget 32 wide.
        widget->width = image->frameRect.right - image->frameRect.left;
        widget->height = image->frameRect.bottom - image->frameRect.top;
        return 1;
    }
    return 0;
}

DduiImage_t *dduiWidgetGetImage(DduiWidget_t *widget)
{
    // The upper bound matters as well as -1, because removing or destroying images can leave
    // currentImage at or beyond the count.
    if (widget->currentImage < 0 || widget->currentImage >= widget->numImages)
        return nullptr;
    return widget->images[widget->currentImage];
}

DduiImage_t *dduiWidgetGetImageAt(DduiWidget_t *widget, int32_t index)
{
    if (index < 0 || index >= widget->numImages)
        return nullptr;
    return widget->images[index];
}

int32_t dduiWidgetGetImageCount(DduiWidget_t *widget)
{
    return widget->numImages;
}

// ---------------------------------------------------------------------------
// Drawing and invalidation

int32_t dduiWidgetIsOutsideClip(DduiWidget_t *widget, DduiGdc_t *gdc)
{
    DduiRect_t r;
    dduiWidgetGetRect(widget, &r);
    // The context's origin already includes the positions of the ancestors, so only this widget's
    // own rectangle has to be moved.
    r.left += gdc->originX;
    r.right += gdc->originX;
    r.top += gdc->originY;
    r.bottom += gdc->originY;
    // Strict overlap: the common part must have an area.
    DduiRect_t common;
    dduiRectIntersect(r, gdc->clip, &common);
    // Touching edges do not count as overlap: a widget ending at 10 and a clip starting at 10
    // share only 10 to 10, which has no width.
    return (common.left < common.right && common.top < common.bottom) ? 0 : 1;
}

void dduiWidgetDraw(DduiWidget_t *widget, DduiGdc_t *gdc)
{
    if (widget == nullptr || gdc == nullptr || widget->hidden)
        return;
    // Skips the whole subtree, including children that reach beyond this widget's edges.
    if (dduiWidgetIsOutsideClip(widget, gdc))
        return;
    // The new context starts at the scrolled position, so the image and the children move along
    // when the widget is scrolled.
    DduiGdc_t *child = dduiGdcCreateChild(gdc, widget->x + widget->scrollX, widget->y + widget->scrollY,
                                          widget->width, widget->height);
    if (child == nullptr)
        return;
    if (widget->drawCallback != nullptr) {
        // A draw callback replaces both steps of the default drawing. To keep them it calls
        // dduiWidgetDrawImage and dduiWidgetDrawChildren with the context it was given.
        widget->drawCallback(widget, child, widget->userData);
    } else {
        // The image goes first so that the children appear on top of it.
        dduiWidgetDrawImage(widget, child);
        dduiWidgetDrawChildren(widget, child);
    }
    // The context lasts only for this call, so a draw callback must not keep the pointer.
    dduiGdcDestroy(child);
}

void dduiWidgetDrawImage(DduiWidget_t *widget, DduiGdc_t *gdc)
{
    DduiImage_t *image = dduiWidgetGetImage(widget);
    if (image != nullptr)
        dduiGdcDrawImage(gdc, 0, 0, image);
}

void dduiWidgetDrawChildren(DduiWidget_t *widget, DduiGdc_t *gdc)
{
    for (int32_t i = 0; i < widget->numChildren; i++)
        dduiWidgetDraw(widget->children[i], gdc);
}

void dduiWidgetInvalidate(DduiWidget_t *widget)
{
    DisplayInvalidateWidget(widget);
}

void dduiWidgetInvalidateOverlay(DduiWidget_t *widget)
{
    DisplayAddOverlayWidget(widget);
}

// ---------------------------------------------------------------------------
// Input

DduiWidget_t *dduiWidgetHitTest(DduiWidget_t *widget, int32_t x, int32_t y)
{
    if (widget == nullptr || widget->hidden)
        return nullptr;
    DduiRect_t rect;
    dduiWidgetGetRect(widget, &rect);
    // The left and top edges belong to the widget and the right and bottom ones do not: at x 20
    // with width 100, points 20 to 119 hit, so neighbours that touch never share a point.
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
        return nullptr;
    if (widget->hitTestCallback != nullptr && widget->hitTestCallback(widget, x, y, widget->userData) == 0)
        return nullptr;
    // The last child is drawn on top, so it is asked first and the first hit is the widget seen at
    // that point.
    for (int32_t i = widget->numChildren - 1; i >= 0; i--) {
        // Moves the point into this widget's coordinates, scroll included. With rect.left 20, an x
        // of 25 reaches the child as 5.
        DduiWidget_t *hit = dduiWidgetHitTest(widget->children[i], x - rect.left, y - rect.top);
        if (hit != nullptr)
            return hit;
    }
    // The point lies inside and no child took it, so the widget itself is hit.
    return widget;
}

int32_t dduiWidgetDispatchEvent(DduiWidget_t *widget, DduiEvent_t *event)
{
    while (widget != nullptr) {
        // Tested again at each level, so a hidden ancestor also ends the bubbling.
        if (widget->hidden)
            return 0;
        // Hover work comes before the event callback at each level. An event callback that returns
        // 1 therefore does not stop its own widget's hover callback or tip, but does keep those of
        // the ancestors from running.
        if (event->kind == DDUI_EVENT_HOVER) {
            if (widget->hoverCallback != nullptr)
                widget->hoverCallback(widget, widget->userData);
            if (widget->tip != nullptr)
                dduiTipShow(DisplayGetTip(), widget->tip);
        } else if (event->kind == DDUI_EVENT_HOVER_END) {
            if (widget->hoverEndCallback != nullptr)
                widget->hoverEndCallback(widget, widget->userData);
            if (widget->tip != nullptr)
                dduiTipHide(DisplayGetTip());
        }
        // The widget may destroy itself in its callback; its record stays
        // until the destroy timer, but its parent link is gone then.
        if (widget->eventCallback != nullptr && widget->eventCallback(widget, event, widget->userData) == 1)
            return 1;
        // Tested before the position is changed, so an event that ends here keeps coordinates
        // relative to the last widget it reached.
        if (widget->parent == nullptr)
            return 0;
        // Undoes the shift made in dduiWidgetHitTest: an x of 3 in a widget at x 10 with scrollX 5
        // is 18 in its parent. The caller's event is changed in place, so its original position is
        // gone once it has bubbled.
        event->x += widget->x + widget->scrollX;
        event->y += widget->y + widget->scrollY;
        widget = widget->parent;
    }
    return 0;
}
