// The widget tree: everything on the screen is a widget below the display's
// root widget (GDisplayRootWidget, lib/gui/display.h).
//
// A widget is a rectangle relative to its parent with a depth that orders it
// among its siblings (higher depths are drawn later, on top), up to eight
// images of which one is current, any number of children, a tooltip text and
// a set of optional callbacks that give it its behaviour. Positions are
// relative to the parent's top-left corner plus the widget's own scroll
// offset.
//
// Destroying a widget only marks it, detaches it and queues it with the
// display; the display's destroy timer frees it in the next pass of the
// software timers (dduiWidgetFree), so a widget may destroy itself from
// inside its own callback.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/draw.h"
#include "lib/gui/gdc.h"

struct DduiImage_t;

#define DDUI_WIDGET_MAX_IMAGES 8
#define DDUI_WIDGET_FIRST_CHILDREN 8   // capacity of the children array when the first child comes
#define DDUI_WIDGET_DEFAULT_HOVER_DELAY 75

// Kinds of input events.
#define DDUI_EVENT_LBUTTON_DOWN 1
#define DDUI_EVENT_LBUTTON_UP 2
#define DDUI_EVENT_RBUTTON_DOWN 3
#define DDUI_EVENT_RBUTTON_UP 4
#define DDUI_EVENT_MOVE 5
#define DDUI_EVENT_ENTER 6
#define DDUI_EVENT_LEAVE 7
#define DDUI_EVENT_KEY_UP 8
#define DDUI_EVENT_KEY_DOWN 9
#define DDUI_EVENT_CHAR 10
#define DDUI_EVENT_HOVER 13
#define DDUI_EVENT_HOVER_END 14
#define DDUI_EVENT_WHEEL 15

// One input event; its position is relative to the widget that receives it.
typedef struct DduiEvent_t {
    int32_t kind;          // DDUI_EVENT_...
    int32_t x;
    int32_t y;
    int32_t doubleClick;   // 1 for a button-down of a double click
    int16_t wheelDelta;
    uint8_t character;     // of a character event
    int32_t keyCode;       // virtual-key code of a key event
    int32_t repeat;        // repeat count of a key or character event
    int32_t modifier;      // 1 when Shift or Control was held
} DduiEvent_t;

// A new event with every field 0 (asserts "event != NULL"); events are
// built, dispatched and freed within one call of the display.
DduiEvent_t *dduiEventAlloc(void);
// NULL is ignored.
void dduiEventFree(DduiEvent_t *event);

typedef struct DduiWidget_t DduiWidget_t;

// Callbacks receive the widget first and the widget's user data last.
typedef void (*DduiWidgetDestroyCallback_t)(DduiWidget_t *widget, void *userData);
// 1 consumes the event; anything else lets it bubble to the parent.
typedef int32_t (*DduiWidgetEventCallback_t)(DduiWidget_t *widget, DduiEvent_t *event, void *userData);
// Draws the widget (its image and children included) in place of the
// default drawing; gdc has its origin at the widget's top-left corner.
typedef void (*DduiWidgetDrawCallback_t)(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData);
// Called with 1 when the widget goes on screen, 0 when it goes off.
typedef void (*DduiWidgetShowCallback_t)(DduiWidget_t *widget, int32_t shown, void *userData);
typedef void (*DduiWidgetHoverCallback_t)(DduiWidget_t *widget, void *userData);
// For a point inside the widget's rectangle (parent coordinates); 0 refuses it.
typedef int32_t (*DduiWidgetHitTestCallback_t)(DduiWidget_t *widget, int32_t x, int32_t y, void *userData);

struct DduiWidget_t {
    DduiWidget_t *parent;      // NULL for the root and a detached widget
    int32_t x;                 // top-left corner in the parent's coordinates
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t scrollX;           // added to the position wherever the widget is placed
    int32_t scrollY;
    int32_t depth;             // sort key among siblings, ascending
    int32_t onScreen;          // attached to the root and neither it nor an ancestor hidden
    int32_t hidden;
    int32_t destroyed;         // queued for freeing
    uint16_t hoverDelay;       // timer units before the hover event; 0: no hover
    char *tip;                 // owned copy, or NULL
    int32_t mouseToChildren;   // as top of the modal stack: events to the child under the pointer (1)
    DduiWidget_t **children;   // owned array (not the children themselves)
    int32_t maxChildren;
    int32_t numChildren;
    DduiImage_t **images;      // owned array of DDUI_WIDGET_MAX_IMAGES, owned images
    int32_t numImages;
    int32_t currentImage;      // -1: none
    DduiWidgetDestroyCallback_t destroyCallback;
    DduiWidgetEventCallback_t eventCallback;
    DduiWidgetDrawCallback_t drawCallback;
    DduiWidgetShowCallback_t showCallback;
    DduiWidgetHoverCallback_t hoverCallback;
    DduiWidgetHoverCallback_t hoverEndCallback;
    DduiWidgetHitTestCallback_t hitTestCallback;
    void *userData;            // handed to every callback, never interpreted
};

// ---------------------------------------------------------------------------
// Creation and destruction

// A new detached widget: position, size, scroll and depth 0, visible, not on
// screen, hover delay 75, mouseToChildren 1, no tip, no children, no image.
DduiWidget_t *dduiWidgetCreate(DduiWidgetEventCallback_t eventCallback, DduiWidgetDrawCallback_t drawCallback,
                               void *userData);
// Marks the widget destroyed, queues it for freeing, detaches its children
// (they live on, detached) and detaches it from its parent. NULL and
// destroyed widgets are ignored.
void dduiWidgetDestroy(DduiWidget_t *widget);
// Destroys the whole subtree below the widget, depth first; the widget stays.
void dduiWidgetDestroyChildren(DduiWidget_t *widget);
// Frees a widget (the display's destroy timer calls it): forgets it as the
// pointer widget and on the modal stack, calls its destroy callback, destroys
// its images and frees its arrays, tip and record. NULL is ignored.
void dduiWidgetFree(DduiWidget_t *widget);
// The number of widgets created and not yet freed (the tests' leak check).
int32_t dduiWidgetGetLiveCount(void);

// ---------------------------------------------------------------------------
// Tree

// Detaches child from its previous parent, appends it to parent's children
// (kept sorted by depth), marks its subtree on screen when parent is the
// root or on screen, and invalidates parent.
void dduiWidgetAddChild(DduiWidget_t *parent, DduiWidget_t *child);
// Removes child from parent's children (the others keep their order), marks
// its subtree off screen when parent is the root or on screen, clears its
// parent link and invalidates parent.
void dduiWidgetRemoveChild(DduiWidget_t *parent, DduiWidget_t *child);
DduiWidget_t *dduiWidgetGetParent(DduiWidget_t *widget);
// Sets the depth, re-sorts the parent's children and invalidates the widget.
void dduiWidgetSetDepth(DduiWidget_t *widget, int32_t depth);
int32_t dduiWidgetGetDepth(DduiWidget_t *widget);
// The order of the children arrays: ascending depth (-1, 0, 1), taking two
// pointers to widget pointers.
int dduiWidgetCompareDepth(const void *a, const void *b);

// ---------------------------------------------------------------------------
// Geometry (no invalidation unless said)

void dduiWidgetSetPos(DduiWidget_t *widget, int32_t x, int32_t y);
DduiPoint_t dduiWidgetGetPos(DduiWidget_t *widget);
void dduiWidgetSetSize(DduiWidget_t *widget, int32_t width, int32_t height);
int32_t dduiWidgetGetWidth(DduiWidget_t *widget);
int32_t dduiWidgetGetHeight(DduiWidget_t *widget);
// The rectangle in the parent's coordinates, scroll offset included.
void dduiWidgetGetRect(DduiWidget_t *widget, DduiRect_t *outRect);
// Position and size from a screen-description object record: its third to
// sixth int32 (bytes 8 to 23, little-endian) are x, y, width and height.
void dduiWidgetSetGeometry(DduiWidget_t *widget, const void *objectRecord);
// The sum of the positions of the widget and all its ancestors, scroll
// offsets left out.
DduiPoint_t dduiWidgetGetScreenPos(DduiWidget_t *widget);
// Sets, or adds to, the scroll offset; both invalidate the widget.
void dduiWidgetSetScroll(DduiWidget_t *widget, int32_t x, int32_t y);
void dduiWidgetScroll(DduiWidget_t *widget, int32_t dx, int32_t dy);
int32_t dduiWidgetGetScrollX(DduiWidget_t *widget);
int32_t dduiWidgetGetScrollY(DduiWidget_t *widget);

// ---------------------------------------------------------------------------
// Visibility, callbacks and images

// Hides (the subtree goes off screen) or shows (on screen again when the
// parent is the root or on screen); both invalidate. Nothing when the flag
// already has that value.
void dduiWidgetSetHidden(DduiWidget_t *widget, int32_t hidden);
int32_t dduiWidgetIsHidden(DduiWidget_t *widget);
void dduiWidgetSetEventCallback(DduiWidget_t *widget, DduiWidgetEventCallback_t callback);
void dduiWidgetSetDrawCallback(DduiWidget_t *widget, DduiWidgetDrawCallback_t callback);
void dduiWidgetSetDestroyCallback(DduiWidget_t *widget, DduiWidgetDestroyCallback_t callback);
void dduiWidgetSetShowCallback(DduiWidget_t *widget, DduiWidgetShowCallback_t callback);
void dduiWidgetSetHoverCallback(DduiWidget_t *widget, DduiWidgetHoverCallback_t callback);
void dduiWidgetSetHoverEndCallback(DduiWidget_t *widget, DduiWidgetHoverCallback_t callback);
void dduiWidgetSetHitTestCallback(DduiWidget_t *widget, DduiWidgetHitTestCallback_t callback);
void dduiWidgetSetUserData(DduiWidget_t *widget, void *userData);
void *dduiWidgetGetUserData(DduiWidget_t *widget);
// As top of the modal stack: pointer and key events go to the descendant
// under the pointer (1) or to the widget itself (0).
void dduiWidgetSetMouseToChildren(DduiWidget_t *widget, int32_t flag);
int32_t dduiWidgetGetMouseToChildren(DduiWidget_t *widget);
// Timer units (10 ms) the pointer must rest on the widget before it is
// hovered; 0: never.
void dduiWidgetSetHoverDelay(DduiWidget_t *widget, uint16_t units);
uint16_t dduiWidgetGetHoverDelay(DduiWidget_t *widget);
// Stores a copy of text as the tooltip text (NULL: no tip), freeing the old.
void dduiWidgetSetTip(DduiWidget_t *widget, const char *text);
const char *dduiWidgetGetTip(DduiWidget_t *widget);

// Images (at most DDUI_WIDGET_MAX_IMAGES, owned by the widget).
// With room left, creates an image from the resource archive (or from a
// ".TGA" file on disk) and appends it; returns its index, 0 when nothing
// was added.
int32_t dduiWidgetAddImageByName(DduiWidget_t *widget, const char *name);
int32_t dduiWidgetAddImageFromDisk(DduiWidget_t *widget, const char *path);
// Appends an image the widget then owns (NULL, or a ninth image, is ignored).
void dduiWidgetAddImage(DduiWidget_t *widget, DduiImage_t *image);
// Takes the first entry of image out (the others keep their order) without
// destroying it. Removing the current image leaves none current; otherwise
// the current index stays as it is.
void dduiWidgetRemoveImage(DduiWidget_t *widget, DduiImage_t *image);
// Destroys every image; the count becomes 0.
void dduiWidgetDestroyImages(DduiWidget_t *widget);
// Makes the entry holding image current and sizes the widget to the image's
// scaled size; NULL selects no image; an image the widget does not hold
// changes nothing.
void dduiWidgetSelectImage(DduiWidget_t *widget, DduiImage_t *image);
// The first image named exactly name becomes current and the widget takes
// the size of its current frame rectangle (unscaled). 1, or 0 when no image
// has that name.
int32_t dduiWidgetSelectImageByName(DduiWidget_t *widget, const char *name);
// The current image, NULL when none is current.
DduiImage_t *dduiWidgetGetImage(DduiWidget_t *widget);
// The image at index, NULL when index is not below the count.
DduiImage_t *dduiWidgetGetImageAt(DduiWidget_t *widget, int32_t index);
int32_t dduiWidgetGetImageCount(DduiWidget_t *widget);

// ---------------------------------------------------------------------------
// Drawing and invalidation

// Draws the widget and its subtree; gdc is the parent's context. Hidden
// widgets and widgets outside gdc's clip draw nothing.
void dduiWidgetDraw(DduiWidget_t *widget, DduiGdc_t *gdc);
// The current image at the context's origin (the default drawing).
void dduiWidgetDrawImage(DduiWidget_t *widget, DduiGdc_t *gdc);
// dduiWidgetDraw for every child in array order (ascending depth).
void dduiWidgetDrawChildren(DduiWidget_t *widget, DduiGdc_t *gdc);
// 1 when the widget's rectangle (placed through gdc, which is the parent's
// context) does not overlap gdc's clip; an empty widget is always outside.
int32_t dduiWidgetIsOutsideClip(DduiWidget_t *widget, DduiGdc_t *gdc);
// The widget's visible rectangle becomes dirty (DisplayInvalidateWidget) or
// part of the overlay (DisplayAddOverlayWidget).
void dduiWidgetInvalidate(DduiWidget_t *widget);
void dduiWidgetInvalidateOverlay(DduiWidget_t *widget);

// ---------------------------------------------------------------------------
// Input

// The deepest widget of the subtree that takes the point (x, y in the
// widget's parent's coordinates), or NULL. Hidden widgets and widgets whose
// hit-test callback refuses the point are not hit, nor are their children;
// children are tried from the highest depth down.
DduiWidget_t *dduiWidgetHitTest(DduiWidget_t *widget, int32_t x, int32_t y);
// Delivers an event (x, y relative to widget) to the widget and, while no
// event callback consumes it, to each ancestor in turn with the position
// moved into the ancestor's coordinates. Hover and hover end also run the
// hover callbacks and show or hide the display's tooltip at every level they
// reach. 1 when some widget consumed the event, else 0. A hidden widget
// takes nothing (0).
int32_t dduiWidgetDispatchEvent(DduiWidget_t *widget, DduiEvent_t *event);
