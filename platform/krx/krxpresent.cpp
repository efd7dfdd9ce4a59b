// The presentation backends: an SDL window with a streaming texture, or the
// capture sink alone. Both keep the last frame.
#include "platform/krx/krxpresent.h"

#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/krx/krxpng.h"
#include "platform/os/osassert.h"
#include "platform/os/osthread.h"

// The choice is read when a device opens; changing it later does not affect the backend already
// active.
static int32_t _krxBackendChoice = KRX_BACKEND_DEFAULT;
static int32_t _krxBackendActive = 0;   // 0 while no device is open

static SDL_Window *_krxWindow = nullptr;
static SDL_Renderer *_krxRenderer = nullptr;
static SDL_Texture *_krxTexture = nullptr;
// Both are 0 while there is no texture, which makes KRXPresentFit return an empty rectangle and
// KRXPresentWindowToFrame leave its point alone.
static int32_t _krxTextureWidth = 0;
static int32_t _krxTextureHeight = 0;

// The capture: the last frame, packed.
static std::vector<uint16_t> _krxCapture;
static int32_t _krxCaptureWidth = 0;
static int32_t _krxCaptureHeight = 0;
// Frames since the last open; 0 also tells the capture functions that there is no picture to give.
static uint32_t _krxCaptureFrames = 0;
static std::string _krxAutoPng;

static int32_t _krxBackendResolve(void)
{
    // An explicit choice wins over the environment; otherwise HVVKR_VIDEO=headless, in any letter
    // case, selects the capture alone and anything else the window.
    if (_krxBackendChoice != KRX_BACKEND_DEFAULT)
        return _krxBackendChoice;
    const char *video = std::getenv("HVVKR_VIDEO");
    if (video != nullptr && strcasecmp(video, "headless") == 0)
        return KRX_BACKEND_HEADLESS;
    return KRX_BACKEND_SDL;
}

static int _krxEnvFlag(const char *name)
{
    const char *v = std::getenv(name);
    // Unset, empty and "0" mean off; any other text, "no" included, means on.
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

void KRXPresentSetBackend(int32_t backend)
{
    if (backend == KRX_BACKEND_DEFAULT || backend == KRX_BACKEND_SDL || backend == KRX_BACKEND_HEADLESS)
        _krxBackendChoice = backend;
}

int32_t KRXPresentGetBackend(void)
{
    return _krxBackendActive != 0 ? _krxBackendActive : _krxBackendResolve();
}

SDL_Window *KRXPresentGetWindow(void)
{
    return _krxWindow;
}

// ---------------------------------------------------------------------------
// SDL

static void _krxSdlClose(void)
{
    // Taken down in the reverse order of creation, since the texture belongs to the renderer and
    // the renderer to the window. The null checks let _krxSdlOpen use this to undo a partly
    // finished open.
    if (_krxTexture != nullptr)
        SDL_DestroyTexture(_krxTexture);
    if (_krxRenderer != nullptr)
        SDL_DestroyRenderer(_krxRenderer);
    if (_krxWindow != nullptr)
        SDL_DestroyWindow(_krxWindow);
    _krxTexture = nullptr;
    _krxRenderer = nullptr;
    _krxWindow = nullptr;
    _krxTextureWidth = 0;
    _krxTextureHeight = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static int32_t _krxSdlOpen(int32_t width, int32_t height, int32_t fullscreen)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "krx: cannot start the video: %s\n", SDL_GetError());
        return 0;
    }
    if (_krxEnvFlag("HVVKR_WINDOWED"))
        fullscreen = 0;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _krxWindow = SDL_CreateWindow("HVVKR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (_krxWindow != nullptr) {
        // SDL's own choice of renderer is tried first, and the software renderer is the fallback
        // when that fails.
        _krxRenderer = SDL_CreateRenderer(_krxWindow, -1, 0);
        if (_krxRenderer == nullptr)
            _krxRenderer = SDL_CreateRenderer(_krxWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (_krxRenderer == nullptr) {
        std::fprintf(stderr, "krx: cannot open the window: %s\n", SDL_GetError());
        _krxSdlClose();
        return 0;
    }
    // SDL reads this hint when a texture is created, so it has to be set before _krxSdlFrame makes
    // the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetRenderDrawColor(_krxRenderer, 0, 0, 0, 255);
    SDL_RenderClear(_krxRenderer);
    SDL_RenderPresent(_krxRenderer);
    return 1;
}

void KRXPresentFit(int32_t windowWidth, int32_t windowHeight, int32_t frameWidth, int32_t frameHeight,
                   int32_t *x, int32_t *y, int32_t *width, int32_t *height)
{
    // The products are taken in 64 bits. A 640x480 frame in a 1920x1080 window compares 921600
    // with 691200 and takes the last branch: width 1080 * 640 / 480 = 1440, height 1080, at x 240.
    // In a 600x800 window it gets the full width, height 450, at y 175.
    int64_t w = windowWidth, h = windowHeight;
    if (windowWidth <= 0 || windowHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) {
        w = 0;
        h = 0;
    } else if ((int64_t)windowWidth * frameHeight <= (int64_t)windowHeight * frameWidth) {
        // Narrower than the frame: full width, bars above and below.
        h = (int64_t)windowWidth * frameHeight / frameWidth;
    } else {
        w = (int64_t)windowHeight * frameWidth / frameHeight;
    }
    *width = (int32_t)w;
    *height = (int32_t)h;
    *x = (int32_t)((windowWidth - w) / 2);
    *y = (int32_t)((windowHeight - h) / 2);
    // An empty rectangle is put at the origin instead of the window's centre.
    if (w == 0) {
        *x = 0;
        *y = 0;
    }
}

// Draws the texture letterboxed into the whole window (not presented). The
// viewport is set to the window's present size every time: the renderer
// itself follows a resize only once the shell has pumped the window's
// events.
static void _krxSdlDraw(void)
{
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_krxRenderer, &ow, &oh);
    SDL_Rect all = {0, 0, ow, oh};
    SDL_RenderSetViewport(_krxRenderer, &all);
    SDL_Rect dst;
    KRXPresentFit(ow, oh, _krxTextureWidth, _krxTextureHeight, &dst.x, &dst.y, &dst.w, &dst.h);
    SDL_SetRenderDrawColor(_krxRenderer, 0, 0, 0, 255);
    SDL_RenderClear(_krxRenderer);
    if (_krxTexture != nullptr && dst.w > 0 && dst.h > 0)
        SDL_RenderCopy(_krxRenderer, _krxTexture, nullptr, &dst);
}

static int32_t _krxSdlFrame(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch)
{
    // The texture is reused while the frame size stays the same and rebuilt when it changes. If
    // the creation fails, the stored size goes back to 0 and the next frame tries again.
    if (_krxTexture == nullptr || _krxTextureWidth != width || _krxTextureHeight != height) {
        if (_krxTexture != nullptr)
            SDL_DestroyTexture(_krxTexture);
        _krxTexture = SDL_CreateTexture(_krxRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width,
                                        height);
        _krxTextureWidth = _krxTexture != nullptr ? width : 0;
        _krxTextureHeight = _krxTexture != nullptr ? height : 0;
        if (_krxTexture == nullptr) {
            std::fprintf(stderr, "krx: cannot make the frame texture: %s\n", SDL_GetError());
            return 0;
        }
    }
    if (SDL_UpdateTexture(_krxTexture, nullptr, pixels, pitch) != 0)
        return 0;
    _krxSdlDraw();
    SDL_RenderPresent(_krxRenderer);
    return 1;
}

// ---------------------------------------------------------------------------
// Backend entry points

int32_t KRXPresentOpen(int32_t width, int32_t height, int32_t fullscreen)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    if (_krxBackendActive != 0)
        return 0;
    int32_t backend = _krxBackendResolve();
    // The backend is marked active only after its window is open, so a failed open can simply be
    // tried again.
    if (backend == KRX_BACKEND_SDL && !_krxSdlOpen(width, height, fullscreen))
        return 0;
    _krxBackendActive = backend;
    // The capture is reset here and not in KRXPresentClose, so the last frame can still be read
    // after the device is closed.
    _krxCapture.clear();
    _krxCaptureWidth = 0;
    _krxCaptureHeight = 0;
    _krxCaptureFrames = 0;
    const char *autoPng = std::getenv("HVVKR_CAPTURE_PNG");
    // A path in the environment replaces one set earlier by KRXCaptureSetAutoPng; without it the
    // earlier path stays in force.
    if (autoPng != nullptr && autoPng[0] != '\0')
        KRXCaptureSetAutoPng(autoPng);
    return 1;
}

void KRXPresentClose(void)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return;
    if (_krxBackendActive == KRX_BACKEND_SDL)
        _krxSdlClose();
    _krxBackendActive = 0;
}

int32_t KRXPresentFrame(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    if (_krxBackendActive == 0 || pixels == nullptr || width < 1 || height < 1 || pitch < 2 * width)
        return 0;
    // Rows are copied one by one to drop the padding: the capture's pitch is exactly 2 * width,
    // whatever the source's is.
    _krxCapture.resize((size_t)width * (size_t)height);
    for (int32_t y = 0; y < height; y++)
        std::memcpy(_krxCapture.data() + (size_t)y * (size_t)width,
                    (const uint8_t *)pixels + (size_t)y * (size_t)pitch, (size_t)width * sizeof(uint16_t));
    _krxCaptureWidth = width;
    _krxCaptureHeight = height;
    _krxCaptureFrames++;
    if (!_krxAutoPng.empty()) {
        // Written under a temporary name and then renamed, so a program watching the path does not
        // read a half-written picture. The frame count is raised before this because
        // KRXCaptureWritePng refuses to write while it is 0. A failure here does not change the
        // result.
        std::string temporary = _krxAutoPng + ".tmp";
        if (KRXCaptureWritePng(temporary.c_str()))
            std::rename(temporary.c_str(), _krxAutoPng.c_str());
    }
    // The capture is already stored at this point, so it holds the frame even when the window
    // fails and 0 is returned.
    if (_krxBackendActive == KRX_BACKEND_SDL)
        return _krxSdlFrame(pixels, width, height, pitch);
    return 1;
}

void KRXCaptureSetAutoPng(const char *path)
{
    // NULL becomes the empty path, which turns the automatic picture off.
    _krxAutoPng = path != nullptr ? path : "";
}

void KRXPresentWindowToFrame(int32_t *x, int32_t *y)
{
    if (_krxBackendActive != KRX_BACKEND_SDL || _krxWindow == nullptr || _krxTextureWidth <= 0 ||
        _krxTextureHeight <= 0)
        return;
    int ww = 0, wh = 0;
    // Uses the window's size and not the renderer's output size, because the point is given in
    // window coordinates and the two can differ on high-density displays.
    SDL_GetWindowSize(_krxWindow, &ww, &wh);
    int32_t fx, fy, fw, fh;
    KRXPresentFit(ww, wh, _krxTextureWidth, _krxTextureHeight, &fx, &fy, &fw, &fh);
    if (fw <= 0 || fh <= 0)
        return;
    // With a 640x480 frame in a 1920x1080 window, point (960, 540) maps to (320, 240). A point in
    // the left bar, x 100, gives -62 and is clamped to 0, so the result always lies inside the
    // frame.
    int64_t px = ((int64_t)*x - fx) * _krxTextureWidth / fw;
    int64_t py = ((int64_t)*y - fy) * _krxTextureHeight / fh;
    *x = (int32_t)(px < 0 ? 0 : px >= _krxTextureWidth ? _krxTextureWidth - 1 : px);
    *y = (int32_t)(py < 0 ? 0 : py >= _krxTextureHeight ? _krxTextureHeight - 1 : py);
}

int32_t KRXPresentReadWindow(uint32_t *out, int32_t capacity, int32_t *width, int32_t *height)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    if (_krxBackendActive != KRX_BACKEND_SDL || _krxTexture == nullptr)
        return 0;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_krxRenderer, &ow, &oh);
    *width = ow;
    *height = oh;
    // The size is stored before this check, so a call with a null buffer returns 0 but still tells
    // how many pixels are needed.
    if (out == nullptr || (int64_t)ow * oh > capacity)
        return 0;
    // Drawn again because the back buffer's content is not defined once it has been presented.
    _krxSdlDraw();
    return SDL_RenderReadPixels(_krxRenderer, nullptr, SDL_PIXELFORMAT_RGB888, out, ow * 4) == 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Capture

int32_t KRXCaptureGetFrame(const uint16_t **pixels, int32_t *width, int32_t *height)
{
    if (_krxCaptureFrames == 0)
        return 0;
    // The pointer leads into the capture itself, not a copy; the next presented frame overwrites
    // it and may move it. Any of the three outputs may be NULL.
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
