// Where the frames of the rendering library go: an SDL window or the
// capture sink, each a backend of its own under present/.
//
// The backend is chosen when the device opens: the one set with
// KRXPresentSetBackend, else the environment variable HVVKR_VIDEO
// ("headless" for the capture sink, "sdl" or unset for the window).
//
// The SDL backend makes one window (full-screen on the desktop, or a
// resizable window of the device's size when the device was opened without
// KRX_DEVICE_FULLSCREEN or HVVKR_WINDOWED=1 is set) with SDL's software
// renderer (no GL driver is loaded where the window system takes software
// output, as X11 does) and a streaming texture of the frame's size. Every
// present draws the whole frame scaled into the drawable the window really
// has at that moment, measured from the window system, with its aspect
// ratio kept (black bars fill the rest): a full-screen request that nobody
// granted (no window manager), that was refused or that arrives late never
// crops the frame. With no window manager to grant a full-screen request,
// the full-screen window is a borderless one laid over its display. It handles no events: the program shell reads them from
// the window it gets here, and calls KRXPresentRedraw after a size change.
//
// The environment's choice never takes SDL's off-screen or dummy video
// drivers for a display: with no window system the open fails (the program
// reports it); only a test that asks for KRX_BACKEND_SDL by name may run on
// SDL_VIDEODRIVER=dummy.
//
// Both backends keep a copy of the last frame presented (the capture), which
// tests read and which can be written as a PNG picture for a person to look
// at. Every function here that touches SDL runs on the main thread
// (asserted).
#pragma once

#include <cstdint>

struct SDL_Window;

#define KRX_BACKEND_DEFAULT 0    // decided by HVVKR_VIDEO at device open
#define KRX_BACKEND_SDL 1
#define KRX_BACKEND_HEADLESS 2

// Chooses the backend for the next device open (KRX_BACKEND_DEFAULT goes
// back to the environment). The device that is open keeps its own.
void KRXPresentSetBackend(int32_t backend);
// The backend of the open device; with no device open, the one the next
// open would take.
int32_t KRXPresentGetBackend(void);
// The SDL window of the open device, NULL with the capture sink or no device.
SDL_Window *KRXPresentGetWindow(void);

// The last frame presented since the device was opened (it stays after the
// device closes, until the next open): its pixels packed row after row
// (pitch 2 x width), valid until the next present. Returns 1, or 0 (outputs
// untouched) when nothing has been presented.
int32_t KRXCaptureGetFrame(const uint16_t **pixels, int32_t *width, int32_t *height);
// The number of frames presented since the device was opened.
uint32_t KRXCaptureGetFrameCount(void);
// Writes the last frame as a PNG file (8-bit RGB). 1, or 0 when there is no
// frame or the file cannot be written.
int32_t KRXCaptureWritePng(const char *path);

// The picture for a person to look at: while a path is set, every frame
// presented is written there as a PNG (through a temporary file beside it,
// so the file always holds one whole frame). KRXPresentOpen takes the path
// from the environment variable HVVKR_CAPTURE_PNG when it is set; NULL or
// "" stops the writing.
void KRXCaptureSetAutoPng(const char *path);

// A point in the SDL window's coordinates (what pointer events carry) in
// those of the frame shown in it, as the last present placed it: the
// letterbox bars are taken off and the scale undone; a point outside the
// frame is clamped to its edge. Unchanged with the capture sink or before
// the first frame.
void KRXPresentWindowToFrame(int32_t *x, int32_t *y);

// Where a frame of frameWidth x frameHeight is drawn in a window of
// windowWidth x windowHeight: as large as fits with its aspect ratio kept,
// centred (all 0 for a size that is not positive).
void KRXPresentFit(int32_t windowWidth, int32_t windowHeight, int32_t frameWidth, int32_t frameHeight,
                   int32_t *x, int32_t *y, int32_t *width, int32_t *height);

// Draws the last frame again, whole, into the window's drawable as it is
// now: after a size, full-screen or exposure change. 1, or 0 with the
// capture sink or before the first frame. Main thread only.
int32_t KRXPresentRedraw(void);

// Test hook for the SDL backend: draws the last frame into the renderer
// again and reads back what the window's drawable shows, as 0x00RRGGBB
// values, row after row, into out (capacity values). Returns 1 with the
// drawable's pixel size in *width and *height, 0 with the capture sink, no
// frame, or too small a buffer (the size is still stored). Main thread only.
int32_t KRXPresentReadWindow(uint32_t *out, int32_t capacity, int32_t *width, int32_t *height);

// ---------------------------------------------------------------------------
// Used by the device and presenting code of the library only.

// Starts the backend for a device of width x height; 1 or 0.
int32_t KRXPresentOpen(int32_t width, int32_t height, int32_t fullscreen);
// Stops it (the capture stays).
void KRXPresentClose(void);
// Shows a frame: RGB565 pixels at pitch bytes per row.
int32_t KRXPresentFrame(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch);
