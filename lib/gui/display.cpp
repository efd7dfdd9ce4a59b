// The display: the screen, its redraw, the modal stack, deferred
// destruction and the 3D and movie glue.
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/pushbtn.h"

#include <cctype>
#include <cstring>

#include "lib/containers/gdllist.h"
#include "lib/gui/font.h"
#include "lib/gui/gdc.h"
#include "lib/gui/guifile.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scratch.h"
#include "lib/gui/tip.h"
#include "lib/gui/winmsg.h"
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
// Shift and Control for the events' modifier: the shell's query, or what the
// key messages said.
static DisplayKeyStateFunc_t _displayKeyStateFunc = nullptr;
static int32_t _displayShiftDown = 0;
static int32_t _displayControlDown = 0;

// The tooltip, and the front surface's write count when the pump last
// presented what the mouse thread drew.
static DduiTip_t *_displayTip = nullptr;
static uint32_t _displayCursorWrites = 0;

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
    dduiMouseResetState();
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
    _displayCursorWrites = KRXGetFrontWriteCount();
    if (!dduiMouseStartThread())
        return 0;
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
    // The thread has ended before anything it draws with is released.
    dduiMouseStopThread();
    dduiMouseSetCursor(nullptr);
    if (_displayTip != nullptr) {
        dduiTipFree(_displayTip);
        _displayTip = nullptr;
    }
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
    dduiPushButtonReleaseGlow();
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

int32_t DisplayPumpCursor(void)
{
    if (GDisplayFrontSurface == nullptr)
        return 0;
    dduiMouseLock();
    const uint32_t writes = KRXGetFrontWriteCount();
    int32_t presented = 0;
    if (writes != _displayCursorWrites) {
        KRXPresentFront(GDisplayFrontSurface);
        _displayCursorWrites = writes;
        presented = 1;
    }
    dduiMouseUnlock();
    return presented;
}

// ---------------------------------------------------------------------------
// Tooltip

void DisplaySetTipStyle(const DduiTextDef_t *templateDef)
{
    if (_displayTip != nullptr) {
        if (_displayTip->text != nullptr)
            dduiTipHide(_displayTip);
        dduiTipFree(_displayTip);
    }
    _displayTip = dduiTipCreate(templateDef);
}

DduiTip_t *DisplayGetTip(void)
{
    return _displayTip;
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
    if (!modal->mouseToChildren)
        return modal;
    _DisplayMakeRelative(modal->parent, &x, &y);
    DduiWidget_t *hit = dduiWidgetHitTest(modal, x, y);
    return hit != nullptr ? hit : modal;
}

// Sends an event of its own (enter, leave, hover, hover end) to a widget.
static void _DisplaySendEvent(DduiWidget_t *widget, int32_t kind, int32_t x, int32_t y)
{
    DduiEvent_t *event = dduiEventAlloc();
    if (event == nullptr)
        return;
    event->kind = kind;
    event->x = x;
    event->y = y;
    dduiWidgetDispatchEvent(widget, event);
    dduiEventFree(event);
}

static void _DisplayCancelHoverTimer(void)
{
    if (_displayHoverTimer != 0) {
        TmrCancelTimer(_displayHoverTimer);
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
    GDisplayPointerX = _DisplayLimit(x, maxX);
    GDisplayPointerY = _DisplayLimit(y, maxY);
    x = _DisplayLimit(x, DISPLAY_HIT_MAX_X);
    y = _DisplayLimit(y, DISPLAY_HIT_MAX_Y);

    DduiWidget_t *oldPointer = _displayPointerWidget;
    _displayPointerWidget = dduiWidgetHitTest(GDisplayRootWidget, x, y);
    if (_displayPointerWidget == nullptr)
        return 0;

    DduiWidget_t *modal = DisplayModalTop();
    DduiWidget_t *target = modal != nullptr ? _DisplayModalTarget(modal, x, y) : _displayPointerWidget;
    event->x = x;
    event->y = y;
    _DisplayMakeRelative(target, &event->x, &event->y);

    if (_displayPointerWidget != oldPointer) {
        if (oldPointer != nullptr) {
            if (_displayHoverActive) {
                _displayHoverActive = 0;
                _DisplaySendEvent(oldPointer, DDUI_EVENT_HOVER_END, event->x, event->y);
            }
            _DisplaySendEvent(oldPointer, DDUI_EVENT_LEAVE, event->x, event->y);
        }
        // A hover belongs to the widget it started on, and so does its timer.
        _displayHoverActive = 0;
        _DisplayCancelHoverTimer();
        // The callbacks may have destroyed or hidden the new pointer widget.
        if (_displayPointerWidget != nullptr)
            _DisplaySendEvent(_displayPointerWidget, DDUI_EVENT_ENTER, event->x, event->y);
        if (_displayPointerWidget != nullptr && _displayPointerWidget->hoverDelay != 0)
            _displayHoverTimer = TmrAddTimer(_displayPointerWidget->hoverDelay, 0, DisplayHoverTimer, nullptr);
    }

    if (event->kind != DDUI_EVENT_MOVE && _displayHoverActive) {
        _displayHoverActive = 0;
        if (_displayPointerWidget != nullptr)
            _DisplaySendEvent(_displayPointerWidget, DDUI_EVENT_HOVER_END, event->x, event->y);
    }
    return dduiWidgetDispatchEvent(target, event);
}

static int32_t DisplayRouteKey(DduiEvent_t *event)
{
    int32_t x = _DisplayLimit(GDisplayPointerX, DISPLAY_HIT_MAX_X);
    int32_t y = _DisplayLimit(GDisplayPointerY, DISPLAY_HIT_MAX_Y);
    DduiWidget_t *target;
    DduiWidget_t *modal = DisplayModalTop();
    if (modal != nullptr) {
        if (_displayPointerWidget == nullptr)
            return 0;
        target = _DisplayModalTarget(modal, x, y);
    } else {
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
    _DisplayFollowModifierKeys(message, wParam);
    if (GDisplayRootWidget == nullptr)
        return 0;
    DduiEvent_t *event = dduiEventAlloc();
    if (event == nullptr)
        return 0;
    event->modifier = _DisplayModifierDown();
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
    if (timerId == 0 || timerId != _displayHoverTimer)
        return;
    // One-shot: it is out of the queue already.
    _displayHoverTimer = 0;
    _displayHoverActive = 1;
    if (_displayPointerWidget != nullptr) {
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
