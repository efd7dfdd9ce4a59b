// The rendering library: drivers and devices, 16-bit surfaces, blits and
// fills, the flip chain of the primary surface, render contexts and the
// presentation of frames.
//
// Everything is drawn in software into RGB565 surfaces. One driver is
// listed, "SOFTWARE", with one device and three resolutions. Presenting
// hands the visible surface to the backend chosen when the device opens
// (platform/krx/krxpresent.h): an SDL window, or the capture sink that
// keeps the last frame for tests and can write it as a PNG picture.
//
// Return values: functions that return int32_t give 1 when the call was
// valid (also when clipping leaves nothing to draw) and 0 when it was
// refused (a NULL or lost surface, a bad handle or index).
//
// Threads: the device, the render contexts, surface creation and release
// and presenting belong to the main thread (presenting and device open and
// close assert it, since they talk to SDL). Blits, fills, colour keys,
// lock and unlock and the description touch only the surfaces they are
// given and may run on any thread; two threads that use the same surface
// must agree on a lock of their own (the display's cursor lock guards the
// visible surface).
#pragma once

#include <cstdint>

#include "platform/krx/krx3d.h"
#include "platform/krx/krxpresent.h"
#include "platform/krx/krxsurface.h"

// ---------------------------------------------------------------------------
// Start and end

// Starts the library; language is the game's language preference (0 English,
// 1 German, 2 Spanish), kept for KRXGetLanguage. Returns 1.
int32_t KRXInitialize(int32_t language);
// Ends the library: closes the device when it is still open (releasing its
// render contexts) and frees every surface that is still alive.
void KRXTerminate(void);
int32_t KRXGetLanguage(void);

// ---------------------------------------------------------------------------
// Drivers, devices and resolutions

#define KRX_NAME_SIZE 24           // the longest name with its terminator
#define KRX_RESOLUTION_VALUES 6    // the values KRXGetDeviceResolution reports

// Copies the name of driver `index` into buffer (at most size - 1 characters
// and a terminating NUL; size counts the whole buffer). Returns 1, or 0
// (buffer untouched) when there is no such driver. Driver 0 is "SOFTWARE".
int32_t KRXGetDriverName(int32_t index, char *buffer, int32_t size);
// The same for device `device` of a driver. The software driver has one.
int32_t KRXGetDeviceName(int32_t driver, int32_t device, char *buffer, int32_t size);
// The resolution `index` of a device into values[0..5]: width, height, bits
// per pixel (16), red, green and blue mask. Returns 1, or 0 (values
// untouched) when there is no such resolution. The software device lists
// 640 x 480, 800 x 600 and 1024 x 768 in this order.
int32_t KRXGetDeviceResolution(int32_t driver, int32_t device, int32_t index, int32_t *values);

// ---------------------------------------------------------------------------
// The device

// flags of KRXOpenDevice.
#define KRX_DEVICE_FULLSCREEN 1    // a full-screen window (unless HVVKR_WINDOWED=1)

// Opens device `device` of the named driver (compared without regard to
// case) at resolution `resolution` and starts the presentation backend.
// Returns the device handle (non-zero), or 0 when the driver, device or
// resolution does not exist, a device is already open, or the backend
// cannot start. Main thread only.
int32_t KRXOpenDevice(const char *driverName, int32_t device, int32_t resolution, int32_t flags);
// Releases the render contexts of the device and stops the backend.
// Surfaces stay valid (they are plain memory) but can no longer be
// presented. Returns 1, or 0 for a handle that is not the open device.
int32_t KRXCloseDevice(int32_t device);
// The open device's handle, 0 when none is open.
int32_t KRXGetOpenDevice(void);
// The width and height of the open device's resolution; 0 when none is open.
int32_t KRXGetDeviceWidth(void);
int32_t KRXGetDeviceHeight(void);

// ---------------------------------------------------------------------------
// Surfaces

// type of KRXCreateSurface.
#define KRX_SURFACE_OFFSCREEN 0    // an off-screen surface
#define KRX_SURFACE_PRIMARY 2      // the visible surface, with its flip chain
// caps of KRXCreateSurface: accepted and kept for the caller's sake; every
// surface here lives in system memory and can be flipped when it is primary.
#define KRX_CAPS_VIDEOMEMORY 1
#define KRX_CAPS_FLIPPABLE 2
#define KRX_CAPS_SYSTEMMEMORY 4

#define KRX_MAX_SURFACE_SIZE 4096  // the largest width or height

// What the pixels of a surface hold after a loss, until the owner refills
// them (KRXTestMarkAllLost).
#define KRX_LOST_PIXEL 0xF81Fu

// The description of a surface, seven int32 in this order.
typedef struct KRXSurfaceDesc_t {
    int32_t height;
    int32_t width;
    int32_t pitch;          // bytes from one row to the next
    int32_t bitsPerPixel;   // 16
    int32_t redMask;        // 0xF800
    int32_t greenMask;      // 0x07E0
    int32_t blueMask;       // 0x001F
} KRXSurfaceDesc_t;

// A rectangle: right and bottom are exclusive. Empty when right <= left or
// bottom <= top; such a rectangle draws nothing.
typedef struct KRXRect_t {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} KRXRect_t;

// A new surface of width x height pixels on the open device, cleared to 0,
// NULL on failure (no such device, a size outside 1..KRX_MAX_SURFACE_SIZE,
// no memory, a second primary surface, an unknown type or back buffer
// count). The pitch is at least 16 bytes more than 2 x width, a multiple of
// 16. A primary surface (type KRX_SURFACE_PRIMARY) gets backBuffers back
// buffers (0 or 1) of the same size; window is the shell's window, not used
// here (the backend has its own). reserved is 0.
KRXSurface_t *KRXCreateSurface(int32_t device, int32_t width, int32_t height, int32_t type, int32_t caps,
                               void *window, int32_t reserved, int32_t backBuffers);
// Frees a surface (a primary with its back buffer); render contexts attached
// to it lose their target. A back buffer on its own, or an address that is
// no live surface, is refused (0).
int32_t KRXReleaseSurface(KRXSurface_t *surface);
// The back buffer of a primary surface; NULL for any other surface.
KRXSurface_t *KRXGetBackbuffer(KRXSurface_t *primary);
// Fills desc; 0 (desc untouched) for a NULL surface.
int32_t KRXGetSurfaceDescription(KRXSurface_t *surface, KRXSurfaceDesc_t *desc);

// The address of row 0 of the pixels; the rows follow at the pitch (stored
// into *pitch when pitch is not NULL). Locks nest: each lock needs an
// unlock. NULL for a NULL or lost surface. A primary surface cannot be
// flipped while it or its back buffer is locked.
void *KRXLockSurface(KRXSurface_t *surface, int32_t *pitch);
// Returns 1, or 0 when the surface is not locked.
int32_t KRXUnlockSurface(KRXSurface_t *surface);

// Sets the colour key: the pixel value that transparent blits from this
// surface skip. bits is the width of the value and must be 16.
int32_t KRXSetChromaKey(KRXSurface_t *surface, uint32_t key, int32_t bits);
// Removes the colour key; transparent blits then copy every pixel.
int32_t KRXClearChromaKey(KRXSurface_t *surface);
// 1 and the key in *key when the surface has one, else 0.
int32_t KRXGetChromaKey(KRXSurface_t *surface, uint16_t *key);

// Surface loss: a lost surface refuses blits, fills and locks until it is
// restored; its pixels are then whatever the loss left (the owner refills
// them). Restoring clears the mark (it never fails here). A primary's back
// buffer is restored with its own call.
int32_t KRXRestoreSurface(KRXSurface_t *surface);
int32_t KRXIsSurfaceLost(KRXSurface_t *surface);
// The number of live surfaces (a primary and its back buffer count as one),
// for leak checks.
int32_t KRXGetSurfaceCount(void);

// ---------------------------------------------------------------------------
// Blits and fills
//
// Every blit and fill is clipped against both surfaces: only pixels whose
// source and destination both lie inside their surfaces are written. A
// NULL rectangle means the whole surface. Empty or inverted rectangles
// draw nothing. Source and destination may be the same surface, even with
// overlapping rectangles (the result is that of copying the source first).

// Copies srcRect of source to dstRect of target. When the sizes differ the
// source is stretched by nearest sampling: destination pixel i of a span of
// n takes source pixel (2i + 1) x m / (2n) of the source span of m, in exact
// integer arithmetic.
int32_t KRXBlt(KRXSurface_t *target, KRXSurface_t *source, const KRXRect_t *srcRect, const KRXRect_t *dstRect);
// The same, skipping every source pixel equal to the source's colour key
// (a source without key copies everything).
int32_t KRXBltTransparent(KRXSurface_t *target, KRXSurface_t *source, const KRXRect_t *srcRect,
                          const KRXRect_t *dstRect);
// Fills rect of the surface with the pixel value color; bits must be 16.
int32_t KRXBltFill(KRXSurface_t *surface, const KRXRect_t *rect, uint32_t color, int32_t bits);

// Every write into a primary (visible) surface - a blit, a fill, an unlock -
// raises this counter, so that the main thread can see that a worker (the
// mouse cursor) has drawn on the screen between flips and present it again
// (KRXPresentFront).
uint32_t KRXGetFrontWriteCount(void);

// ---------------------------------------------------------------------------
// Render contexts and presenting

#define KRX_MAX_CONTEXTS 8
#define KRX_ATTACH_BACKBUFFER 128   // the flags value the display attaches with

// A render context on the open device: the target of the 3D command
// buffers. Returns its handle (non-zero), 0 on failure.
int32_t KRXCreateContext(int32_t device);
// Makes surface the context's drawing target (the primary's back buffer);
// flags are kept (KRXContextGetFlags). Returns 1 or 0.
int32_t KRXAttachSurface(int32_t context, KRXSurface_t *surface, int32_t flags);
// Releases the context (the release hook runs first). Returns 1 or 0.
int32_t KRXReleaseContext(int32_t context);
// The attached target of a live context; NULL when none is attached or the
// handle is not live.
KRXSurface_t *KRXContextGetTarget(int32_t context);
int32_t KRXContextGetFlags(int32_t context);
// A slot for the 3D half of the library: per-context state of its own.
int32_t KRXContextSetData3D(int32_t context, void *data);
void *KRXContextGetData3D(int32_t context);
// Called with the handle and the 3D slot just before a context is released
// (also when the device closes or the library ends). NULL removes the hook.
typedef void (*KRXContextReleaseHook_t)(int32_t context, void *data3D);
void KRXSetContextReleaseHook(KRXContextReleaseHook_t hook);

// Flips the chain of the primary surface front and presents it: the pixel
// buffers of the front and its back buffer change places, so the front then
// shows what the back buffer held and the back buffer holds the former
// front (the caller redraws it). The records, and so every handle, stay
// where they are. Refused (0, nothing flipped) for a context that is not
// live, a surface that is not primary, a lost or locked surface or a closed
// device. Main thread only.
int32_t KRXPresent(int32_t context, KRXSurface_t *front);
// Presents the primary surface as it stands, without flipping: shows what
// workers have drawn on it since the last present. Main thread only; the
// caller holds whatever lock guards the front surface.
int32_t KRXPresentFront(KRXSurface_t *front);

// Flips the chain of a primary surface without presenting it (KRXPresent
// flips and presents). Refused as KRXPresent refuses.
int32_t KRXFlipSurface(KRXSurface_t *front);
// Frees every live surface (the end of the library).
void KRXReleaseAllSurfaces(void);

// ---------------------------------------------------------------------------
// Used inside the library only.

// Detaches every render context whose target is surface (it is being freed).
void KRXContextForgetSurface(KRXSurface_t *surface);
// The 3D half keeps what the buffers of a frame draw until the frame ends
// (krx3d.h); every function here that reads or changes a surface's pixels,
// or frees one, first calls KRXDrawKept, which runs the hook (the 3D half's
// own: it draws what it kept when called on the thread that keeps it).
typedef void (*KRXKeptDrawingHook_t)(void);
void KRXSetKeptDrawingHook(KRXKeptDrawingHook_t hook);
void KRXDrawKept(void);
