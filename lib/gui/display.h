// The display: owner of the screen.
//
// DisplayInit starts the rendering library, chooses a driver and device from
// the "3D" preference, opens the device at the resolution of the mode (the
// program passes 2, 800 x 600), creates the primary surface with one back
// buffer and the render context, and keeps the root of the widget tree. All
// GUI drawing goes into the back buffer. The display keeps one dirty area
// (cleared to black and redrawn) and one overlay area (redrawn over what the
// back buffer holds), each the bounding rectangle of everything added since
// the last redraw; DisplayRefresh redraws them through the widget tree and
// flips. Since the buffers flip, every change is drawn twice: once into each
// buffer, the second time from the areas remembered from the first.
//
// The module also routes the input messages into the widget tree (through
// the modal stack to the widget under the pointer, with enter, leave and
// hover), keeps the modal stack and the deferred destruction of widgets,
// the 3D glue through which the main loop drives the command buffer of the
// 3D layer (one T3DRec_t), and the glue of the full-screen movie.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/draw.h"
#include "lib/gui/widget.h"
#include "lib/render/contextkrx.h"
#include "platform/krx/krx.h"

#define DISPLAY_NAME_SIZE 24

// Resolution modes of DisplayInit.
#define DISPLAY_MODE_640X480 1
#define DISPLAY_MODE_800X600 2
#define DISPLAY_MODE_1024X768 3

// 3D states.
#define DISPLAY_3D_NONE 0        // no context
#define DISPLAY_3D_CONTEXT 1     // the command buffer is set up
#define DISPLAY_3D_RESOURCES 2   // the 3D resources are loaded

// ---------------------------------------------------------------------------
// Drivers, devices and resolutions, as the rendering library lists them

typedef struct DisplayResolution_t {
    int32_t values[KRX_RESOLUTION_VALUES];  // width, height, then the library's own values
    int32_t modeId;                         // driver << 16 | device << 8 | resolution
} DisplayResolution_t;

typedef struct DisplayDevice_t {
    DisplayResolution_t *resolutions;
    int32_t resolutionCount;
    char name[DISPLAY_NAME_SIZE];           // upper-cased
} DisplayDevice_t;

typedef struct DisplayDriver_t {
    DisplayDevice_t *devices;
    int32_t deviceCount;
    char name[DISPLAY_NAME_SIZE];           // upper-cased
} DisplayDriver_t;

typedef struct DisplayDriverTable_t {
    int32_t driverCount;
    DisplayDriver_t *drivers;
} DisplayDriverTable_t;

// ---------------------------------------------------------------------------
// The 3D glue

// Draws the 3D scene of a frame; takes and returns the frame pointer.
typedef void *(*Display3DSceneCallback_t)(void *frame);

struct T3DRec_t {
    ContextKRX context;                    // the 3D command buffer
    KRXSurface_t *frontSurface;            // the target of DisplayFlip
    KRXSurface_t *backSurface;
    int32_t clearFlag;                     // non-zero: every frame begins with a clear
    Display3DSceneCallback_t sceneCallback;
};

// The services of the 3D layer that load and free its resources: the
// texture and palette lists, the colour table and the 3D item database.
// The 3D layer hands them to the display when it starts; until then (or
// when a member is NULL) loading the resources fails and freeing them is a
// no-op.
typedef struct Display3DResourceFuncs_t {
    // (render context, texture list, palette list): non-zero on success.
    int32_t (*render3DStartup)(int32_t context, const char *textureList, const char *paletteList);
    void (*render3DShutdown)(void);
    // (colour list): 0 on success.
    int32_t (*objListLoadColorTable)(const char *colourList);
    // (item count): 1 on success.
    int32_t (*i3ddbInit)(uint16_t count);
    void (*i3ddbFreeAll)(void);
} Display3DResourceFuncs_t;

// ---------------------------------------------------------------------------
// Display state shared with the rest of the toolkit

extern DduiWidget_t *GDisplayRootWidget;   // the root of the widget tree, sized to the screen
extern DduiRect_t GDisplayScreenRect;      // {0, 0, width, height} of the resolution mode
extern KRXSurface_t *GDisplayFrontSurface; // the primary surface
extern KRXSurface_t *GDisplayBackSurface;  // its back buffer
extern int32_t GDisplayDevice;             // the device handle of the rendering library
extern int32_t GDisplayPointerX;           // the pointer in screen coordinates
extern int32_t GDisplayPointerY;

typedef void (*DisplayRedrawCallback_t)(int32_t arg);

// ---------------------------------------------------------------------------
// Start-up and shut-down

// window: the shell's window (kept; the rendering library's backend makes
// its own). mode: DISPLAY_MODE_... (others mean 640 x 480). driverPreference:
// the text of the "3D" preference or NULL. language: 0 English, 1 German, 2
// Spanish. The redraw callback is called with its argument whenever a redraw
// is wanted; it must lead to one DisplayRefresh soon after. Returns 1, or 0
// when no primary surface could be made.
int32_t DisplayInit(void *window, uint8_t mode, const char *driverPreference, int32_t language,
                    DisplayRedrawCallback_t redrawCallback, int32_t redrawArg);
void DisplayShutdown(void);

// A new table of every driver, device and resolution the library lists.
DisplayDriverTable_t *DisplayEnumDrivers(void);
void DisplayFreeDrivers(DisplayDriverTable_t *table);
// 1 when driver index of the display's table is there with at least one
// device under its expected name ("SOFTWARE" 0, "DIRECT3D" 1, "GLIDE" 2).
int32_t DisplayDriverAvailable(int32_t index);
// The same for any table.
int32_t DisplayDriverAvailableIn(const DisplayDriverTable_t *table, int32_t index);
// The choice of driver and device for a "3D" preference text (NULL allowed)
// among the drivers of table.
void DisplayChooseDriver(const DisplayDriverTable_t *table, const char *preference, int32_t *driverIndex,
                         int32_t *deviceIndex);
// The driver and device chosen by the first DisplayInit (-1 before).
int32_t DisplayGetDriverIndex(void);
int32_t DisplayGetDeviceIndex(void);

// The scratch-surface list, the screen rectangle, the primary surface with
// its back buffer, the render context and the pixel format.
void DisplayCreateSurfaces(void);
// After the display was lost: restores both buffers and every scratch
// surface with its refill. Returns 1.
int32_t DisplayRestoreSurfaces(void);
// The render context handle (0 when none).
int32_t DisplayGetRenderContext(void);
void *DisplayGetWindow(void);

// ---------------------------------------------------------------------------
// Redraw

// Adds the widget's visible screen rectangle to the dirty area and asks for
// a redraw.
void DisplayInvalidateWidget(DduiWidget_t *widget);
// Asks for a redraw and adds the widget's visible screen rectangle to the
// overlay area.
void DisplayAddOverlayWidget(DduiWidget_t *widget);
// Adds the widget's visible screen rectangle to the dirty area, without
// asking for a redraw; nothing once the dirty area covers the screen.
void DisplayAddDirtyWidget(DduiWidget_t *widget);
// Unites a screen rectangle with the dirty area, without asking.
void DisplayAddDirtyRect(const DduiRect_t *rect);
// The whole screen becomes dirty and a redraw is asked for, unless one is
// pending already (or there is no root yet).
void DisplayInvalidateAll(void);
int32_t DisplayIsRedrawPending(void);
// The redraw of the strategic screens: the dirty area is cleared and drawn,
// the overlay area drawn over it, and the buffers flip.
void DisplayRefresh(void);
// The redraw of an animation frame over the 3D scene just rendered into the
// back buffer (nothing is cleared), then the flip. frame is not used.
void DisplayRefreshFrame(void *frame);
// Presents the back buffer.
void DisplayFlip(void);
// 1 when the rectangles overlap (strictly, on both axes).
int32_t DisplayRectsOverlap(DduiRect_t a, DduiRect_t b);
// The colour 0x00BBGGRR with every component (0..255) scaled to its
// channel's maximum: component x maximum / 255.
uint32_t DisplayScaleColor(int32_t r, int32_t g, int32_t b);
// The areas of the coming and of the previous redraw.
void DisplayGetDirtyRect(DduiRect_t *outRect);
void DisplayGetOverlayRect(DduiRect_t *outRect);
void DisplayGetPrevDirtyRect(DduiRect_t *outRect);
void DisplayGetPrevOverlayRect(DduiRect_t *outRect);

// ---------------------------------------------------------------------------
// Input, modal stack and deferred destruction

// The limits of the point that pointer and keys hit-test at.
#define DISPLAY_HIT_MAX_X 799
#define DISPLAY_HIT_MAX_Y 599

// Turns a window message (lib/gui/winmsg.h) into a GUI event and routes it:
// keys and characters to the widget under the pointer, pointer messages to
// the widget under the pointer after sending leave, enter and hover end as
// the pointer moves between widgets. The top of the modal stack takes all
// of it: itself, or (with its mouseToChildren flag) its descendant under the
// pointer. 1 when a widget consumed the event; 0 when none did, for
// messages the GUI does not take and before the root widget exists.
int32_t DisplayHandleInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
// The hover timer's callback: once the pointer has rested on a widget for
// its hover delay, that widget is sent the hover event.
void DisplayHoverTimer(int32_t timerId, void *userData);
// 1 while the pointer widget is hovered (between its hover and hover end).
int32_t DisplayIsHoverActive(void);
// The state of Shift and Control for the events' modifier: asked of a
// virtual-key code, non-zero while that key is down. The shell installs
// the platform's query; without one (NULL) the display follows the
// WM_KEYDOWN and WM_KEYUP messages of VK_SHIFT and VK_CONTROL it is given.
typedef int32_t (*DisplayKeyStateFunc_t)(int32_t virtualKey);
void DisplaySetKeyStateFunc(DisplayKeyStateFunc_t func);
// Puts the widget on top of the modal stack and makes it the pointer widget.
void DisplayModalPush(DduiWidget_t *widget);
// Removes every entry of the widget from the modal stack.
void DisplayModalRemove(DduiWidget_t *widget);
// The top of the modal stack, NULL when it is empty.
DduiWidget_t *DisplayModalTop(void);
// The widget under the pointer as last found, NULL when none.
DduiWidget_t *DisplayGetPointerWidget(void);
void DisplaySetPointerWidget(DduiWidget_t *widget);
// Queues a destroyed widget; it is freed in the next pass of the software
// timers (or at DisplayShutdown).
void DisplayQueueDestroy(DduiWidget_t *widget);
// The destroy timer's callback: frees every queued widget in order.
void DisplayDestroyPending(int32_t timerId, void *userData);

// ---------------------------------------------------------------------------
// 3D glue (main thread only)

// Sets up the command buffer on the render context; remembers the surfaces
// and clears the clear flag and scene callback. 1 on success.
int32_t Display3DInit(int32_t renderContext, KRXSurface_t *frontSurface, KRXSurface_t *backSurface);
// Installs the 3D layer's resource services (copied; NULL removes them).
void Display3DSetResourceFuncs(const Display3DResourceFuncs_t *funcs);
// Loads the textures, palettes and colour table. 1 or 0.
int32_t Display3DLoadResources(const char *textureList, const char *colourList, const char *paletteList);
// Creates the 3D item database for count models once the resources are
// loaded. 1 or 0.
int32_t Display3DCreateModelDb(int32_t count);
// Frees the resources; the state returns to "context ready".
void Display3DUnload(void);
// Frees the resources and the command buffer; the state becomes 0.
void Display3DShutdown(void);
int32_t Display3DGetState(void);
ContextKRX *Display3DGetContext(void);
// The three steps of one rendered frame. BeginFrame appends the begin-frame
// packet (and the clear option when the clear flag is set) and returns the
// frame pointer for DrawScene; EndFrame appends the end-frame packet, flushes
// and returns the frame pointer for DisplayRefreshFrame. Nothing is
// appended while there is no context.
void *Display3DBeginFrame(void);
// Calls the scene callback with frame and returns its result; without one,
// returns frame.
void *Display3DDrawScene(void *frame);
void *Display3DEndFrame(void);
void Display3DSetDrawCallback(Display3DSceneCallback_t callback);
void Display3DSetClearFlag(int32_t flag);

// ---------------------------------------------------------------------------
// Movie glue. The movie player comes with the movies; until then no player
// can be set up and no movie ever plays.

// Remembers the movie parameter and whether movies play silently. 1 when
// the movie player was set up.
int32_t DisplayMovieInit(uint8_t movieParameter, int32_t soundOn, void *sample, void *driver);
// Clears both surfaces and plays a movie full screen on the front surface;
// 1 when a player was obtained.
int32_t DisplayMoviePlay(const char *movieFile, const char *soundFile);
int32_t DisplayMovieIsPlaying(void);
// The parameter given to DisplayMovieInit, and 1 when movies play silently.
uint8_t DisplayMovieGetParameter(void);
int32_t DisplayMovieIsSilent(void);
// Stops and closes the display's movie; returns the close result.
int32_t DisplayMovieStop(void);
