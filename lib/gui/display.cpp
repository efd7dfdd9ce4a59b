// The display: the screen, its redraw, the modal stack, deferred
// destruction and the 3D and movie glue.
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"

#include <cctype>
#include <cstring>

#include "lib/containers/gdllist.h"
#include "lib/gui/font.h"
#include "lib/gui/gdc.h"
#include "lib/gui/guifile.h"
#include "lib/gui/scratch.h"
#include "platform/os/osassert.h"
#include "platform/os/ossync.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"

DduiWidget_t *GDisplayRootWidget = nullptr;
DduiRect_t GDisplayScreenRect = {0, 0, 0, 0};
KRXSurface_t *GDisplayFrontSurface = nullptr;
KRXSurface_t *GDisplayBackSurface = nullptr;
int32_t GDisplayDevice = 0;
int32_t GDisplayPointerX = 0;
int32_t GDisplayPointerY = 0;

static void *_displayWindow = nullptr;
static int32_t _displayWidth = 0;
static int32_t _displayHeight = 0;

static DduiRect_t _displayDirtyRect = {0, 0, 0, 0};
static DduiRect_t _displayPrevDirtyRect = {0, 0, 0, 0};
static DduiRect_t _displayOverlayRect = {0, 0, 0, 0};
static DduiRect_t _displayPrevOverlayRect = {0, 0, 0, 0};

static int32_t _displayRedrawPending = 0;
static DisplayRedrawCallback_t _displayRedrawCallback = nullptr;
static int32_t _displayRedrawArg = 0;

static int32_t _displayRenderContext = 0;
static DisplayDriverTable_t *_displayDriverTable = nullptr;
static int32_t _displayDriverIndex = -1;
static int32_t _displayDeviceIndex = -1;
static int32_t _displayDriverChosen = 0;

// Input routing, modal stack and deferred destruction.
static GdlList_t *_displayModalStack = nullptr;
static GdlList_t *_displayDestroyList = nullptr;
static int32_t _displayDestroyTimer = 0;
static DduiWidget_t *_displayPointerWidget = nullptr;
static int32_t _displayHoverTimer = 0;
static int32_t _displayHoverActive = 0;

// The display lock: held from the first area drawn through the flip, so
// that nothing else draws on the visible surface while the buffers change
// places. It is entered through a nesting counter.
static OsCriticalSection_t _displayLockSection;
static int32_t _displayLockCount = 0;

// The 3D glue.
static T3DRec_t _display3D;
static int32_t _display3DState = DISPLAY_3D_NONE;
static Display3DResourceFuncs_t _display3DFuncs = {};

// The movie glue.
static int32_t _displayMoviePlayer = -1;
static uint8_t _displayMovieParameter = 0;
static int32_t _displayMovieSilent = 0;

static const DduiRect_t _displayNoRect = {0, 0, 0, 0};

// ---------------------------------------------------------------------------
// Helpers

static void _DisplayLock(void)
{
    if (_displayLockCount++ == 0)
        OsCriticalSectionEnter(&_displayLockSection);
}

static void _DisplayUnlock(void)
{
    if (_displayLockCount > 0 && --_displayLockCount == 0)
        OsCriticalSectionLeave(&_displayLockSection);
}

// Empty: both extents zero (the cleared state is all zero).
static int32_t _DisplayRectIsEmpty(const DduiRect_t &r)
{
    return (r.left == r.right && r.top == r.bottom) ? 1 : 0;
}

static void _DisplayRectUnite(DduiRect_t *area, const DduiRect_t &r)
{
    if (_DisplayRectIsEmpty(r))
        return;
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
    _displayRedrawPending = 1;
    if (_displayRedrawCallback != nullptr)
        _displayRedrawCallback(_displayRedrawArg);
}

// The part of a widget that shows on the screen, in screen coordinates:
// clipped by every ancestor's area. 0 when the widget is not on the screen
// (outside an ancestor, detached from the root) or nothing of it shows.
static int32_t _DisplayWidgetScreenRect(DduiWidget_t *widget, DduiRect_t *out)
{
    int32_t x0 = 0, y0 = 0, x1 = widget->width, y1 = widget->height;
    for (DduiWidget_t *w = widget; w != nullptr; w = w->parent) {
        DduiRect_t rect;
        dduiWidgetGetRect(w, &rect);
        int32_t clipWidth, clipHeight;
        if (w->parent != nullptr) {
            clipWidth = w->parent->width;
            clipHeight = w->parent->height;
        } else {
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

static void _DisplayScreenSize(uint8_t mode, int32_t *width, int32_t *height)
{
    switch (mode) {
    case DISPLAY_MODE_800X600:
        *width = 800;
        *height = 600;
        break;
    case DISPLAY_MODE_1024X768:
        *width = 1024;
        *height = 768;
        break;
    default:
        *width = 640;
        *height = 480;
        break;
    }
}

static void _DisplayCopyUpper(char *out, const char *in)
{
    int32_t i = 0;
    for (; i < DISPLAY_NAME_SIZE - 1 && in[i] != '\0'; i++)
        out[i] = (char)std::toupper((unsigned char)in[i]);
    out[i] = '\0';
}

static void _DisplayFreeDestroyList(void)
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

static GdlList_t *_DisplayListCreate(void)
{
    return GdlListCreate(MemoryAllocUI, MemoryFree);
}

// ---------------------------------------------------------------------------
// Drivers

DisplayDriverTable_t *DisplayEnumDrivers(void)
{
    DisplayDriverTable_t *table = (DisplayDriverTable_t *)MemoryAllocUI(sizeof(DisplayDriverTable_t));
    if (!GASSERT(table != NULL))
        return nullptr;
    char buffer[KRX_NAME_SIZE];
    int32_t values[KRX_RESOLUTION_VALUES];
    table->driverCount = 0;
    table->drivers = nullptr;
    while (KRXGetDriverName(table->driverCount, buffer, 23))
        table->driverCount++;
    if (table->driverCount == 0)
        return table;
    table->drivers = (DisplayDriver_t *)MemoryAllocUI((size_t)table->driverCount * sizeof(DisplayDriver_t));
    if (!GASSERT(table->drivers != NULL)) {
        table->driverCount = 0;
        return table;
    }
    for (int32_t d = 0; d < table->driverCount; d++) {
        DisplayDriver_t *driver = &table->drivers[d];
        std::memset(driver, 0, sizeof(*driver));
        KRXGetDriverName(d, buffer, 23);
        _DisplayCopyUpper(driver->name, buffer);
        while (KRXGetDeviceName(d, driver->deviceCount, buffer, 23))
            driver->deviceCount++;
        if (driver->deviceCount == 0)
            continue;
        driver->devices = (DisplayDevice_t *)MemoryAllocUI((size_t)driver->deviceCount * sizeof(DisplayDevice_t));
        if (!GASSERT(driver->devices != NULL)) {
            driver->deviceCount = 0;
            continue;
        }
        for (int32_t v = 0; v < driver->deviceCount; v++) {
            DisplayDevice_t *device = &driver->devices[v];
            std::memset(device, 0, sizeof(*device));
            KRXGetDeviceName(d, v, buffer, 23);
            _DisplayCopyUpper(device->name, buffer);
            while (KRXGetDeviceResolution(d, v, device->resolutionCount, values))
                device->resolutionCount++;
            if (device->resolutionCount == 0)
                continue;
            device->resolutions = (DisplayResolution_t *)MemoryAllocUI((size_t)device->resolutionCount *
                                                                       sizeof(DisplayResolution_t));
            if (!GASSERT(device->resolutions != NULL)) {
                device->resolutionCount = 0;
                continue;
            }
            for (int32_t r = 0; r < device->resolutionCount; r++) {
                DisplayResolution_t *res = &device->resolutions[r];
                std::memset(res, 0, sizeof(*res));
                KRXGetDeviceResolution(d, v, r, res->values);
                res->modeId = d << 16 | v << 8 | r;
            }
        }
    }
    return table;
}

void DisplayFreeDrivers(DisplayDriverTable_t *table)
{
    if (table == nullptr)
        return;
    for (int32_t d = 0; d < table->driverCount; d++) {
        DisplayDriver_t *driver = &table->drivers[d];
        for (int32_t v = 0; v < driver->deviceCount; v++) {
            if (driver->devices[v].resolutions != nullptr)
                MemoryFree(driver->devices[v].resolutions);
        }
        if (driver->devices != nullptr)
            MemoryFree(driver->devices);
    }
    if (table->drivers != nullptr)
        MemoryFree(table->drivers);
    MemoryFree(table);
}

int32_t DisplayDriverAvailableIn(const DisplayDriverTable_t *table, int32_t index)
{
    static const char *const names[3] = {"SOFTWARE", "DIRECT3D", "GLIDE"};
    if (table == nullptr || index < 0 || index > 2 || index >= table->driverCount)
        return 0;
    const DisplayDriver_t *driver = &table->drivers[index];
    if (driver->deviceCount < 1)
        return 0;
    return std::strcmp(driver->name, names[index]) == 0 ? 1 : 0;
}

int32_t DisplayDriverAvailable(int32_t index)
{
    return DisplayDriverAvailableIn(_displayDriverTable, index);
}

void DisplayChooseDriver(const DisplayDriverTable_t *table, const char *preference, int32_t *driverIndex,
                         int32_t *deviceIndex)
{
    int32_t driver = 0, device = 0;
    if (preference != nullptr) {
        if (std::strcmp(preference, "3DFX") == 0) {
            if (DisplayDriverAvailableIn(table, 2))
                driver = 2;
            else if (DisplayDriverAvailableIn(table, 1))
                driver = 1;
        } else if (std::strcmp(preference, "DIRECT3D") == 0) {
            if (DisplayDriverAvailableIn(table, 1))
                driver = 1;
        } else if (std::strcmp(preference, "DIRECT3D1") == 0) {
            if (DisplayDriverAvailableIn(table, 1)) {
                driver = 1;
                if (table->driverCount > 1 && table->drivers[1].deviceCount > 1)
                    device = 1;
            }
        }
    }
    *driverIndex = driver;
    *deviceIndex = device;
}

int32_t DisplayGetDriverIndex(void)
{
    return _displayDriverIndex;
}

int32_t DisplayGetDeviceIndex(void)
{
    return _displayDeviceIndex;
}

void DisplayTestForgetDriverChoice(void)
{
    _displayDriverChosen = 0;
    _displayDriverIndex = -1;
    _displayDeviceIndex = -1;
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

int32_t DisplayInit(void *window, uint8_t mode, const char *driverPreference, int32_t language,
                    DisplayRedrawCallback_t redrawCallback, int32_t redrawArg)
{
    _displayWindow = window;
    KRXInitialize(language);
    DisplayFreeDrivers(_displayDriverTable);
    _displayDriverTable = DisplayEnumDrivers();
    if (!_displayDriverChosen) {
        DisplayChooseDriver(_displayDriverTable, driverPreference, &_displayDriverIndex, &_displayDeviceIndex);
        _displayDriverChosen = 1;
    }

    _DisplayScreenSize(mode, &_displayWidth, &_displayHeight);
    int32_t resolution = 0;
    const char *driverName = "";
    if (_displayDriverTable != nullptr && _displayDriverIndex < _displayDriverTable->driverCount) {
        const DisplayDriver_t *driver = &_displayDriverTable->drivers[_displayDriverIndex];
        driverName = driver->name;
        if (_displayDeviceIndex < driver->deviceCount) {
            const DisplayDevice_t *device = &driver->devices[_displayDeviceIndex];
            for (int32_t r = 0; r < device->resolutionCount; r++) {
                if (device->resolutions[r].values[0] == _displayWidth &&
                    device->resolutions[r].values[1] == _displayHeight) {
                    resolution = r;
                    break;
                }
            }
        }
    }
    GDisplayDevice = KRXOpenDevice(driverName, _displayDeviceIndex, resolution, KRX_DEVICE_FULLSCREEN);

    GDisplayRootWidget = dduiWidgetCreate(nullptr, nullptr, nullptr);
    _displayPointerWidget = nullptr;
    _displayHoverActive = 0;
    _displayHoverTimer = 0;
    _displayRedrawPending = 0;
    _displayRedrawCallback = redrawCallback;
    _displayRedrawArg = redrawArg;
    if (_displayModalStack == nullptr)
        _displayModalStack = _DisplayListCreate();
    if (_displayDestroyList == nullptr)
        _displayDestroyList = _DisplayListCreate();
    _displayDirtyRect = _displayNoRect;
    _displayPrevDirtyRect = _displayNoRect;
    _displayOverlayRect = _displayNoRect;
    _displayPrevOverlayRect = _displayNoRect;

    DisplayCreateSurfaces();
    if (GDisplayFrontSurface == nullptr) {
        dduiWidgetDestroy(GDisplayRootWidget);
        GDisplayRootWidget = nullptr;
        return 0;
    }
    dduiWidgetSetSize(GDisplayRootWidget, _displayWidth, _displayHeight);
    return 1;
}

void DisplayCreateSurfaces(void)
{
    dduiScratchInitialize();
    GDisplayScreenRect = {0, 0, _displayWidth, _displayHeight};
    GDisplayFrontSurface = KRXCreateSurface(GDisplayDevice, _displayWidth, _displayHeight, KRX_SURFACE_PRIMARY,
                                            KRX_CAPS_VIDEOMEMORY | KRX_CAPS_FLIPPABLE, _displayWindow, 0, 1);
    if (GDisplayFrontSurface == nullptr)
        return;
    GDisplayBackSurface = KRXGetBackbuffer(GDisplayFrontSurface);
    _displayRenderContext = KRXCreateContext(GDisplayDevice);
    KRXAttachSurface(_displayRenderContext, GDisplayBackSurface, KRX_ATTACH_BACKBUFFER);
    KRXSetChromaKey(GDisplayFrontSurface, 0, 16);
    dduiGuiFileGetPixelFormat(GDisplayFrontSurface, &GDisplayPixelFormat);
}

void DisplayShutdown(void)
{
    if (GDisplayRootWidget != nullptr) {
        dduiWidgetDestroyChildren(GDisplayRootWidget);
        dduiWidgetDestroy(GDisplayRootWidget);
        GDisplayRootWidget = nullptr;
    }
    // Every widget still waiting is freed now, whether or not its timer was
    // ever started.
    if (_displayDestroyList != nullptr) {
        while (GdlListGetCount(_displayDestroyList) > 0)
            _DisplayFreeDestroyList();
    }
    if (_displayDestroyTimer != 0) {
        TmrCancelTimer(_displayDestroyTimer);
        _displayDestroyTimer = 0;
    }
    if (_displayHoverTimer != 0) {
        TmrCancelTimer(_displayHoverTimer);
        _displayHoverTimer = 0;
    }
    _displayHoverActive = 0;
    _displayPointerWidget = nullptr;
    GdlListDestroy(_displayModalStack);
    _displayModalStack = nullptr;
    GdlListDestroy(_displayDestroyList);
    _displayDestroyList = nullptr;
    _displayWindow = nullptr;

    dduiGdcReleaseScratch();
    dduiFontMgrShutdown();
    dduiScratchReleaseAll();
    if (_displayRenderContext != 0) {
        KRXReleaseContext(_displayRenderContext);
        _displayRenderContext = 0;
    }
    if (GDisplayFrontSurface != nullptr) {
        KRXReleaseSurface(GDisplayFrontSurface);
        GDisplayFrontSurface = nullptr;
        GDisplayBackSurface = nullptr;
    }
    // The 3D record no longer has surfaces to present.
    _display3D.frontSurface = nullptr;
    _display3D.backSurface = nullptr;
    if (GDisplayDevice != 0) {
        KRXCloseDevice(GDisplayDevice);
        GDisplayDevice = 0;
    }
    DisplayFreeDrivers(_displayDriverTable);
    _displayDriverTable = nullptr;
    KRXTerminate();

    _displayRedrawPending = 0;
    _displayRedrawCallback = nullptr;
    _displayDirtyRect = _displayNoRect;
    _displayPrevDirtyRect = _displayNoRect;
    _displayOverlayRect = _displayNoRect;
    _displayPrevOverlayRect = _displayNoRect;
}

int32_t DisplayRestoreSurfaces(void)
{
    KRXRestoreSurface(GDisplayFrontSurface);
    KRXRestoreSurface(GDisplayBackSurface);
    dduiScratchRestoreAll();
    return 1;
}

int32_t DisplayGetRenderContext(void)
{
    return _displayRenderContext;
}

void *DisplayGetWindow(void)
{
    return _displayWindow;
}

// ---------------------------------------------------------------------------
// Redraw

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
    _DisplayRequestRedraw();
    DduiRect_t rect;
    if (_DisplayWidgetScreenRect(widget, &rect))
        _DisplayRectUnite(&_displayOverlayRect, rect);
}

void DisplayAddDirtyWidget(DduiWidget_t *widget)
{
    if (GDisplayRootWidget == nullptr || widget == nullptr)
        return;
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
    _DisplayLock();
    _DisplayMergeAreas();
    dduiDrawClear(GDisplayBackSurface, _displayDirtyRect.left, _displayDirtyRect.top,
                  _displayDirtyRect.right - _displayDirtyRect.left, _displayDirtyRect.bottom - _displayDirtyRect.top);
    _DisplayDrawAreas();
    DisplayFlip();
    _DisplayFinishRedraw();
    _DisplayUnlock();
}

void DisplayRefreshFrame(void *frame)
{
    (void)frame;
    if (GDisplayRootWidget == nullptr)
        return;
    _DisplayLock();
    _DisplayMergeAreas();
    _DisplayDrawAreas();
    DisplayFlip();
    _DisplayFinishRedraw();
    _DisplayUnlock();
}

void DisplayFlip(void)
{
    KRXPresent(_displayRenderContext, _display3D.frontSurface);
}

int32_t DisplayRectsOverlap(DduiRect_t a, DduiRect_t b)
{
    return (a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right) ? 1 : 0;
}

uint32_t DisplayScaleColor(int32_t r, int32_t g, int32_t b)
{
    uint32_t red = (uint32_t)r * GDisplayPixelFormat.redMax / 255;
    uint32_t green = (uint32_t)g * GDisplayPixelFormat.greenMax / 255;
    uint32_t blue = (uint32_t)b * GDisplayPixelFormat.blueMax / 255;
    return red | green << 8 | blue << 16;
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

// ---------------------------------------------------------------------------
// Input, modal stack and deferred destruction

int32_t DisplayHandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
}

void DisplayModalPush(DduiWidget_t *widget)
{
    if (_displayModalStack == nullptr)
        _displayModalStack = _DisplayListCreate();
    DduiWidget_t **item = (DduiWidget_t **)GdlListAllocItem(_displayModalStack, sizeof(DduiWidget_t *));
    if (!GASSERT(item != NULL))
        return;
    *item = widget;
    GdlListPrepend(_displayModalStack, item);
    _displayPointerWidget = widget;
}

void DisplayModalRemove(DduiWidget_t *widget)
{
    if (_displayModalStack == nullptr)
        return;
    DduiWidget_t **item = (DduiWidget_t **)GdlListGetFirst(_displayModalStack);
    while (item != nullptr) {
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
    _displayPointerWidget = widget;
}

void DisplayQueueDestroy(DduiWidget_t *widget)
{
    if (widget == nullptr)
        return;
    if (_displayPointerWidget == widget) {
        _displayPointerWidget = nullptr;
        if (_displayHoverTimer != 0) {
            TmrCancelTimer(_displayHoverTimer);
            _displayHoverTimer = 0;
        }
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

// ---------------------------------------------------------------------------
// 3D glue

int32_t Display3DInit(int32_t renderContext, KRXSurface_t *frontSurface, KRXSurface_t *backSurface)
{
    // A second set-up first lets go of the first.
    if (_display3DState != DISPLAY_3D_NONE)
        Display3DShutdown();
    _display3D.clearFlag = 0;
    _display3D.sceneCallback = nullptr;
    _display3D.frontSurface = frontSurface;
    _display3D.backSurface = backSurface;
    if (_display3D.context.Setup(renderContext) == 0)
        return 0;
    _display3DState = DISPLAY_3D_CONTEXT;
    return 1;
}

void Display3DSetResourceFuncs(const Display3DResourceFuncs_t *funcs)
{
    if (funcs != nullptr)
        _display3DFuncs = *funcs;
    else
        _display3DFuncs = Display3DResourceFuncs_t{};
}

int32_t Display3DLoadResources(const char *textureList, const char *colourList, const char *paletteList)
{
    if (_display3DState == DISPLAY_3D_NONE)
        return 0;
    if (_display3DFuncs.render3DStartup == nullptr ||
        !_display3DFuncs.render3DStartup(_display3D.context.rc, textureList, paletteList))
        return 0;
    if (_display3DFuncs.objListLoadColorTable == nullptr || _display3DFuncs.objListLoadColorTable(colourList) != 0)
        return 0;
    _display3DState = DISPLAY_3D_RESOURCES;
    return 1;
}

int32_t Display3DCreateModelDb(int32_t count)
{
    if (_display3DState != DISPLAY_3D_RESOURCES || _display3DFuncs.i3ddbInit == nullptr)
        return 0;
    return _display3DFuncs.i3ddbInit((uint16_t)count) == 1 ? 1 : 0;
}

void Display3DUnload(void)
{
    if (_display3DState == DISPLAY_3D_RESOURCES) {
        if (_display3DFuncs.render3DShutdown != nullptr)
            _display3DFuncs.render3DShutdown();
        if (_display3DFuncs.i3ddbFreeAll != nullptr)
            _display3DFuncs.i3ddbFreeAll();
    }
    if (_display3DState != DISPLAY_3D_NONE)
        _display3DState = DISPLAY_3D_CONTEXT;
}

void Display3DShutdown(void)
{
    if (_display3DState == DISPLAY_3D_RESOURCES && _display3DFuncs.render3DShutdown != nullptr)
        _display3DFuncs.render3DShutdown();
    if (_display3DState != DISPLAY_3D_NONE) {
        if (_display3DFuncs.i3ddbFreeAll != nullptr)
            _display3DFuncs.i3ddbFreeAll();
        _display3D.context.Cleanup();
    }
    _display3DState = DISPLAY_3D_NONE;
}

int32_t Display3DGetState(void)
{
    return _display3DState;
}

ContextKRX *Display3DGetContext(void)
{
    return &_display3D.context;
}

void *Display3DBeginFrame(void)
{
    if (_display3DState != DISPLAY_3D_NONE) {
        _display3D.context.BeginFrame();
        if (_display3D.clearFlag)
            _display3D.context.PutOption(1);
    }
    return &_display3D;
}

void *Display3DDrawScene(void *frame)
{
    if (_display3D.sceneCallback == nullptr)
        return frame;
    return _display3D.sceneCallback(frame);
}

void *Display3DEndFrame(void)
{
    if (_display3DState != DISPLAY_3D_NONE)
        _display3D.context.EndFrame(0);
    return &_display3D;
}

void Display3DSetDrawCallback(Display3DSceneCallback_t callback)
{
    _display3D.sceneCallback = callback;
}

void Display3DSetClearFlag(int32_t flag)
{
    _display3D.clearFlag = flag;
}

// ---------------------------------------------------------------------------
// Movie glue

int32_t DisplayMovieInit(uint8_t movieParameter, int32_t soundOn, void *sample, void *driver)
{
    (void)sample;
    (void)driver;
    _displayMovieParameter = movieParameter;
    if (!soundOn)
        _displayMovieSilent = 1;
    _displayMoviePlayer = -1;
    // No movie player exists in this build: nothing was set up.
    return 0;
}

int32_t DisplayMoviePlay(const char *movieFile, const char *soundFile)
{
    (void)movieFile;
    (void)soundFile;
    dduiDrawClear(GDisplayFrontSurface, 0, 0, 800, 600);
    dduiDrawClear(GDisplayBackSurface, 0, 0, 800, 600);
    // Without a movie player no player index is obtained.
    return _displayMoviePlayer >= 0 ? 1 : 0;
}

int32_t DisplayMovieIsPlaying(void)
{
    return 0;
}

uint8_t DisplayMovieGetParameter(void)
{
    return _displayMovieParameter;
}

int32_t DisplayMovieIsSilent(void)
{
    return _displayMovieSilent;
}

int32_t DisplayMovieStop(void)
{
    _displayMoviePlayer = -1;
    return 0;
}
