// The capture: the last frame presented, kept for every backend, written as
// PNG on request; and the capture sink, the backend that shows nothing else.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/krx/krxpng.h"
#include "platform/krx/krxpresent.h"
#include "platform/krx/present/krxpresentpriv.h"

// The last frame, packed.
static std::vector<uint16_t> _krxCapture;
static int32_t _krxCaptureWidth = 0;
static int32_t _krxCaptureHeight = 0;
// Also tells whether a frame is held: 0 makes the getter and the PNG writer fail.
static uint32_t _krxCaptureFrames = 0;
static std::string _krxAutoPng;

// The automatic PNG path is not cleared, so it outlasts closing and reopening the device.
void KRXCaptureReset(void)
{
    _krxCapture.clear();
    _krxCaptureWidth = 0;
    _krxCaptureHeight = 0;
    _krxCaptureFrames = 0;
}

// Copies row by row to drop padding: with width 3 and pitch 8, row 1 is read from byte 8 and
// stored at pixel 3. Sizes are not checked here; KRXPresentFrame has already refused bad ones.
void KRXCaptureKeep(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch)
{
    _krxCapture.resize((size_t)width * (size_t)height);
    for (int32_t y = 0; y < height; y++)
        std::memcpy(_krxCapture.data() + (size_t)y * (size_t)width,
                    (const uint8_t *)pixels + (size_t)y * (size_t)pitch, (size_t)width * sizeof(uint16_t));
    _krxCaptureWidth = width;
    _krxCaptureHeight = height;
    // Must come before the automatic write, which would refuse the first frame at a count of 0.
    _krxCaptureFrames++;
    if (!_krxAutoPng.empty()) {
        // Written beside the target and then renamed over it, so a reader of the path does not
        // meet a half-written picture. A failed write leaves the earlier picture in place.
        std::string temporary = _krxAutoPng + ".tmp";
        if (KRXCaptureWritePng(temporary.c_str()))
            std::rename(temporary.c_str(), _krxAutoPng.c_str());
    }
}

void KRXCaptureSetAutoPng(const char *path)
{
    // Null or an empty path turns the automatic writing off.
    _krxAutoPng = path != nullptr ? path : "";
}

// Hands out the capture's own buffer, not a copy: the pointer holds only until the next frame is
// kept or the capture is reset. Outputs passed as null are skipped.
int32_t KRXCaptureGetFrame(const uint16_t **pixels, int32_t *width, int32_t *height)
{
    if (_krxCaptureFrames == 0)
        return 0;
    if (pixels != nullptr)
        *pixels = _krxCapture.data();
    if (width != nullptr)
        *width = _krxCaptureWidth;
    if (height != nullptr)
        *height = _krxCaptureHeight;
    return 1;
}

uint32_t KRXCaptureGetFrameCount(void)
{
    return _krxCaptureFrames;
}

int32_t KRXCaptureWritePng(const char *path)
{
    if (_krxCaptureFrames == 0)
        return 0;
    return KRXPngWrite565(path, _krxCapture.data(), _krxCaptureWidth, _krxCaptureHeight,
                          _krxCaptureWidth * (int32_t)sizeof(uint16_t));
}

// ---------------------------------------------------------------------------
// The capture sink: no window; the frame is kept and nothing more.

static int32_t _krxCaptureOpen(int32_t, int32_t, int32_t, int32_t)
{
    return 1;
}

static void _krxCaptureClose(void)
{
}

static int32_t _krxCaptureFrame(const uint16_t *, int32_t, int32_t, int32_t)
{
    // Nothing is left to do, as KRXPresentFrame has already kept the frame.
    return 1;
}

static SDL_Window *_krxCaptureWindow(void)
{
    return nullptr;
}

// Coordinates stay as the caller gave them.
static void _krxCaptureWindowToFrame(int32_t *, int32_t *)
{
}

static int32_t _krxCaptureRedraw(void)
{
    return 0;
}

// Width and height are not written, so callers must check the result before using them.
static int32_t _krxCaptureReadWindow(uint32_t *, int32_t, int32_t *, int32_t *)
{
    return 0;
}

const KRXPresentBackend_t _krxPresentCapture = {
    .id = KRX_BACKEND_HEADLESS,
    .open = _krxCaptureOpen,
    .close = _krxCaptureClose,
    .frame = _krxCaptureFrame,
    .window = _krxCaptureWindow,
    .windowToFrame = _krxCaptureWindowToFrame,
    .redraw = _krxCaptureRedraw,
    .readWindow = _krxCaptureReadWindow,
};
