// The display: start-up and shut-down, the screen's surfaces, the colour
// scaling, the presenting of the cursor and the tooltip, with the state that
// the display's other files share (displaypriv.h). Beside it:
// displaydriver.cpp (drivers and the driver choice), displayarea.cpp (dirty
// and overlay areas), displayrefresh.cpp (refresh and flip),
// displayinput.cpp (input routing and the modal stack), displaydestroy.cpp
// (deferred destruction), display3d.cpp (3D glue) and displaymovie.cpp
// (movie glue).
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/pushbtn.h"

#include "lib/containers/gdllist.h"
#include "lib/gui/displaypriv.h"
#include "lib/gui/gdc.h"
#include "lib/gui/guifile.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scratch.h"
#include "lib/gui/tip.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"

// Brings the screen up and takes it down, and holds the handles that GUI drawing depends on.
// DisplayInit opens the device, makes the root widget and resets the input and redraw state, then
// has DisplayCreateSurfaces make the surfaces before the mouse thread starts. DisplayShutdown
// stops that thread first, then lets go of widgets and timers, and ends with surfaces, device and
// library. In between, DisplayPumpCursor presents what the mouse thread drew, which it notices by
// a changed write count.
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

int32_t _displayRenderContext = 0;

// The tooltip, and the front surface's write count when the pump last
// presented what the mouse thread drew.
static DduiTip_t *_displayTip = nullptr;
static uint32_t _displayCursorWrites = 0;

// ---------------------------------------------------------------------------
// Helpers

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
    // DISPLAY_MODE_640X480 has no case of its own and lands here with the unknown modes.
    default:
        *width = 640;
        *height = 480;
        break;
    }
}

GdlList_t *_DisplayListCreate(void)
{
    return GdlListCreate(MemoryAllocUI, MemoryFree);
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

int32_t DisplayInit(void *window, uint8_t mode, const char *driverPreference, int32_t language,
                    DisplayRedrawCallback_t redrawCallback, int32_t redrawArg)
{
    _displayWindow = window;
    KRXInitialize(language);
    // A repeated start replaces the old table. After DisplayShutdown the pointer is null here.
    DisplayFreeDrivers(_displayDriverTable);
    _displayDriverTable = DisplayEnumDrivers();
    // The choice is made once and outlives DisplayShutdown, so a later start ignores
    // driverPreference and applies the same indices to the newly listed table.
    if (!_displayDriverChosen) {
        DisplayChooseDriver(_displayDriverTable, driverPreference, &_displayDriverIndex, &_displayDeviceIndex);
        _displayDriverChosen = 1;
    }

    _DisplayScreenSize(mode, &_displayWidth, &_displayHeight);
    // Index 0 stands when the chosen device lists no entry of the wanted size.
    int32_t resolution = 0;
    const char *driverName = "";
    if (_displayDriverTable != nullptr && _displayDriverIndex < _displayDriverTable->driverCount) {
        const DisplayDriver_t *driver = &_displayDriverTable->drivers[_displayDriverIndex];
        driverName = driver->name;
        if (_displayDeviceIndex < driver->deviceCount) {
            const DisplayDevice_t *device = &driver->devices[_displayDeviceIndex];
            for (int32_t r = 0; r < device->resolutionCount; r++) {
                // Only width and height are compared and the first match wins: for 800 x 600 in a
                // list of 640 x 480, 800 x 600, 800 x 600 the result is 1, whatever else the
                // entries hold.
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
    // The lists may still exist if an earlier start failed, so they are made only when missing.
    if (_displayModalStack == nullptr)
        _displayModalStack = _DisplayListCreate();
    if (_displayDestroyList == nullptr)
        _displayDestroyList = _DisplayListCreate();
    // Current and previous areas are emptied together, or the first redraws would repeat areas
    // left from an earlier session.
    _displayDirtyRect = _displayNoRect;
    _displayPrevDirtyRect = _displayNoRect;
    _displayOverlayRect = _displayNoRect;
    _displayPrevOverlayRect = _displayNoRect;

    DisplayCreateSurfaces();
    // DisplayCreateSurfaces returns nothing, so the front surface tells whether it succeeded. The
    // device, the lists and the driver table stay for DisplayShutdown to release.
    if (GDisplayFrontSurface == nullptr) {
        dduiWidgetDestroy(GDisplayRootWidget);
        GDisplayRootWidget = nullptr;
        return 0;
    }
    // Taken before the thread starts, so that its very first drawing already changes the count and
    // the next DisplayPumpCursor presents it.
    _displayCursorWrites = KRXGetFrontWriteCount();
    if (!dduiMouseStartThread())
        return 0;
    dduiWidgetSetSize(GDisplayRootWidget, _displayWidth, _displayHeight);
    return 1;
}

// Needs the device open and the screen size set. When the primary surface cannot be made it
// returns early, leaving the back buffer, render context and pixel format as they were.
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
    // Rendering through the context goes to the back buffer and reaches the screen only with a
    // flip.
    KRXAttachSurface(_displayRenderContext, GDisplayBackSurface, KRX_ATTACH_BACKBUFFER);
    KRXSetChromaKey(GDisplayFrontSurface, 0, 16);
    // DisplayScaleColor divides by these channel maxima's scale, so its results fit the screen
    // only after this call.
    dduiGuiFileGetPixelFormat(GDisplayFrontSurface, &GDisplayPixelFormat);
}

// Users go before what they use, so the order of the steps matters. Handles are tested before
// release and zeroed after it, which lets this also tidy up after a DisplayInit that stopped
// halfway.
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
        // Done before the destroy list is drained, so that any widget these calls queue is freed
        // below as well.
        dduiWidgetDestroyChildren(GDisplayRootWidget);
        dduiWidgetDestroy(GDisplayRootWidget);
        GDisplayRootWidget = nullptr;
    }
    // Every widget still waiting is freed now, whether or not its timer was
    // ever started.
    if (_displayDestroyList != nullptr) {
        // Repeated until the count is 0, because freeing one widget may queue another.
        while (GdlListGetCount(_displayDestroyList) > 0)
            _DisplayFreeDestroyList();
    }
    // Timer id 0 means none is running. Both timers are cancelled before the lists go, so no late
    // callback can reach a destroyed list.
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

    // These caches are released while the device is still open and the library still running.
    dduiGdcReleaseScratch();
    dduiPushButtonReleaseGlow();
    dduiFontMgrShutdown();
    dduiScratchReleaseAll();
    if (_displayRenderContext != 0) {
        KRXReleaseContext(_displayRenderContext);
        _displayRenderContext = 0;
    }
    if (GDisplayFrontSurface != nullptr) {
        // Only the front surface is released. The back buffer was obtained from it by
        // KRXGetBackbuffer, so its pointer is merely dropped.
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

// Multiplies before dividing, since 128 / 255 alone would already be 0. With maxima 31, 63 and 31,
// the grey 128, 128, 128 gives 15, 31 and 15, packed as 0x000F1F0F. Components must not be
// negative: the cast would turn them into huge values.
uint32_t DisplayScaleColor(int32_t r, int32_t g, int32_t b)
{
    uint32_t red = (uint32_t)r * GDisplayPixelFormat.redMax / 255;
    uint32_t green = (uint32_t)g * GDisplayPixelFormat.greenMax / 255;
    uint32_t blue = (uint32_t)b * GDisplayPixelFormat.blueMax / 255;
    return red | green << 8 | blue << 16;
}

// ---------------------------------------------------------------------------
// Cursor

int32_t DisplayPumpCursor(void)
{
    if (GDisplayFrontSurface == nullptr)
        return 0;
    // The lock spans both the reading of the count and the presenting, so the count remembered
    // belongs to the picture shown.
    dduiMouseLock();
    const uint32_t writes = KRXGetFrontWriteCount();
    int32_t presented = 0;
    // Tested for difference, not for greater, so a count that wraps from 0xFFFFFFFF to 0 is still
    // noticed. Several writes since the last call cost one present.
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
    // The old tip is freed and a new one made, so a pointer got earlier from DisplayGetTip must
    // not be used after this call. A tip that still has text is hidden first, while its record
    // exists.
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
