// The SDL backend: one window with SDL's software renderer and a streaming
// texture of the frame's size, the frame scaled into the window's drawable
// with its aspect ratio kept (krxpresent.h).
#include <SDL.h>
#include <SDL_syswm.h>
#include <strings.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/krx/krxpng.h"
#include "platform/krx/krxpresent.h"
#include "platform/krx/present/krxpresentpriv.h"

static SDL_Window *_krxWindow = nullptr;
static SDL_Renderer *_krxRenderer = nullptr;
static SDL_Texture *_krxTexture = nullptr;
static int32_t _krxTextureWidth = 0;
static int32_t _krxTextureHeight = 0;
// Where the last present put the frame, in the drawable of that size.
static SDL_Rect _krxShown = {0, 0, 0, 0};
static int32_t _krxDrawableWidth = 0;
static int32_t _krxDrawableHeight = 0;

static int _krxEnvFlag(const char *name)
{
    const char *v = std::getenv(name);
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

// SDL's drivers that open no window anyone can see. The program never takes
// them for a display; a test that asks for the SDL backend by name may.
static int _krxSdlDriverShowsNothing(const char *driver)
{
    return driver == nullptr || strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0 ||
           strcasecmp(driver, "evdev") == 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X11 side of the window, when SDL runs on X11.
static int _krxSdlX11(Display **display, Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (_krxWindow == nullptr || !SDL_GetWindowWMInfo(_krxWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return 1;
}

// 1 when a window manager announces itself on the root window.
static int _krxSdlX11HasManager(Display *display)
{
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    int found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                   &format, &count, &after, &data) == Success &&
                type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}
#endif

// The pixels the window really has: the renderer's output, cut to the X
// window's own size. SDL sizes its output for the desktop as soon as it has
// asked for full screen, while the window keeps its size until the window
// manager grants the request, late or never. So the size is asked of the
// window system at every present.
static void _krxSdlDrawableSize(int *width, int *height)
{
    SDL_GetRendererOutputSize(_krxRenderer, width, height);
#if defined(SDL_VIDEO_DRIVER_X11)
    Display *display;
    Window window;
    if (!_krxSdlX11(&display, &window))
        return;
    Window root;
    int x, y;
    unsigned int w, h, border, depth;
    if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth))
        return;
    if ((int)w < *width)
        *width = (int)w;
    if ((int)h < *height)
        *height = (int)h;
#endif
}

// Makes the window (still hidden) full screen on its display. A desktop
// with no window manager grants no full-screen request (SDL would wait for
// the answer and then take it as granted while the window kept its size):
// there the window is simply laid over the whole display, without a border.
static void _krxSdlFullScreen(void)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display *display;
    Window window;
    SDL_Rect bounds;
    if (_krxSdlX11(&display, &window) && !_krxSdlX11HasManager(display) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_krxWindow), &bounds) == 0) {
        SDL_SetWindowBordered(_krxWindow, SDL_FALSE);
        SDL_SetWindowPosition(_krxWindow, bounds.x, bounds.y);
        SDL_SetWindowSize(_krxWindow, bounds.w, bounds.h);
        return;
    }
#endif
    SDL_SetWindowFullscreen(_krxWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

static void _krxSdlClose(void)
{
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
    _krxShown = SDL_Rect{0, 0, 0, 0};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static int32_t _krxSdlOpen(int32_t width, int32_t height, int32_t fullscreen, int32_t byName)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "krx: cannot start the video: %s\n", SDL_GetError());
        return 0;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!byName && _krxSdlDriverShowsNothing(driver)) {
        std::fprintf(stderr,
                     "krx: no display to open a window on (SDL found only its \"%s\" driver); "
                     "HVVKR_VIDEO=headless runs without a window\n",
                     driver != nullptr ? driver : "");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 0;
    }
    // An 800 x 600 frame needs no GL: on X11 the window's own shared-memory
    // image takes the software renderer's output (SDL would otherwise start
    // a GL driver just to see whether it is fast).
    if (driver != nullptr && strcasecmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (_krxEnvFlag("HVVKR_WINDOWED"))
        fullscreen = 0;
    _krxWindow = SDL_CreateWindow("HVVKR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (_krxWindow != nullptr) {
        if (fullscreen)
            _krxSdlFullScreen();
        _krxRenderer = SDL_CreateRenderer(_krxWindow, -1, SDL_RENDERER_SOFTWARE);
        // A window system without a frame for software output (Wayland):
        // whatever renderer it has.
        if (_krxRenderer == nullptr)
            _krxRenderer = SDL_CreateRenderer(_krxWindow, -1, 0);
    }
    if (_krxRenderer == nullptr) {
        std::fprintf(stderr, "krx: cannot open the window: %s\n", SDL_GetError());
        _krxSdlClose();
        return 0;
    }
    SDL_ShowWindow(_krxWindow);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetRenderDrawColor(_krxRenderer, 0, 0, 0, 255);
    SDL_RenderClear(_krxRenderer);
    SDL_RenderPresent(_krxRenderer);
    return 1;
}

void KRXPresentFit(int32_t windowWidth, int32_t windowHeight, int32_t frameWidth, int32_t frameHeight,
                   int32_t *x, int32_t *y, int32_t *width, int32_t *height)
{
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
    if (w == 0) {
        *x = 0;
        *y = 0;
    }
}

// Draws the texture letterboxed into the whole drawable (not presented) and
// keeps where the frame went. The viewport is set to the renderer's present
// output every time: the renderer itself follows a resize only once the
// shell has pumped the window's events.
static void _krxSdlDraw(void)
{
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_krxRenderer, &ow, &oh);
    SDL_Rect all = {0, 0, ow, oh};
    SDL_RenderSetViewport(_krxRenderer, &all);
    int dw = 0, dh = 0;
    _krxSdlDrawableSize(&dw, &dh);
    SDL_Rect dst;
    KRXPresentFit(dw, dh, _krxTextureWidth, _krxTextureHeight, &dst.x, &dst.y, &dst.w, &dst.h);
    SDL_SetRenderDrawColor(_krxRenderer, 0, 0, 0, 255);
    SDL_RenderClear(_krxRenderer);
    if (_krxTexture != nullptr && dst.w > 0 && dst.h > 0)
        SDL_RenderCopy(_krxRenderer, _krxTexture, nullptr, &dst);
    _krxShown = dst;
    _krxDrawableWidth = dw;
    _krxDrawableHeight = dh;
}

// The frame goes into the texture as 32-bit pixels, each channel widened as
// the PNG pictures widen it, so that scaling is a plain copy for SDL.
static int32_t _krxSdlFrame(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch)
{
    if (_krxTexture == nullptr || _krxTextureWidth != width || _krxTextureHeight != height) {
        if (_krxTexture != nullptr)
            SDL_DestroyTexture(_krxTexture);
        _krxTexture = SDL_CreateTexture(_krxRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                        height);
        _krxTextureWidth = _krxTexture != nullptr ? width : 0;
        _krxTextureHeight = _krxTexture != nullptr ? height : 0;
        if (_krxTexture == nullptr) {
            std::fprintf(stderr, "krx: cannot make the frame texture: %s\n", SDL_GetError());
            return 0;
        }
    }
    void *texels = nullptr;
    int texelPitch = 0;
    if (SDL_LockTexture(_krxTexture, nullptr, &texels, &texelPitch) != 0)
        return 0;
    for (int32_t y = 0; y < height; y++) {
        const uint16_t *in = (const uint16_t *)((const uint8_t *)pixels + (size_t)y * (size_t)pitch);
        uint32_t *out = (uint32_t *)((uint8_t *)texels + (size_t)y * (size_t)texelPitch);
        for (int32_t x = 0; x < width; x++) {
            uint8_t r, g, b;
            KRXPngExpand565(in[x], &r, &g, &b);
            out[x] = (uint32_t)r << 16 | (uint32_t)g << 8 | b;
        }
    }
    SDL_UnlockTexture(_krxTexture);
    _krxSdlDraw();
    SDL_RenderPresent(_krxRenderer);
    return 1;
}

static SDL_Window *_krxSdlWindow(void)
{
    return _krxWindow;
}

static void _krxSdlWindowToFrame(int32_t *x, int32_t *y)
{
    if (_krxWindow == nullptr || _krxTextureWidth <= 0 || _krxTextureHeight <= 0 || _krxShown.w <= 0 ||
        _krxShown.h <= 0)
        return;
    int64_t px = ((int64_t)*x - _krxShown.x) * _krxTextureWidth / _krxShown.w;
    int64_t py = ((int64_t)*y - _krxShown.y) * _krxTextureHeight / _krxShown.h;
    *x = (int32_t)(px < 0 ? 0 : px >= _krxTextureWidth ? _krxTextureWidth - 1 : px);
    *y = (int32_t)(py < 0 ? 0 : py >= _krxTextureHeight ? _krxTextureHeight - 1 : py);
}

static int32_t _krxSdlRedraw(void)
{
    if (_krxTexture == nullptr)
        return 0;
    _krxSdlDraw();
    SDL_RenderPresent(_krxRenderer);
    return 1;
}

static int32_t _krxSdlReadWindow(uint32_t *out, int32_t capacity, int32_t *width, int32_t *height)
{
    if (_krxTexture == nullptr)
        return 0;
    _krxSdlDraw();
    *width = _krxDrawableWidth;
    *height = _krxDrawableHeight;
    if (out == nullptr || (int64_t)_krxDrawableWidth * _krxDrawableHeight > capacity)
        return 0;
    SDL_Rect drawable = {0, 0, _krxDrawableWidth, _krxDrawableHeight};
    return SDL_RenderReadPixels(_krxRenderer, &drawable, SDL_PIXELFORMAT_RGB888, out, _krxDrawableWidth * 4) == 0
               ? 1
               : 0;
}

const KRXPresentBackend_t _krxPresentSdl = {
    .id = KRX_BACKEND_SDL,
    .open = _krxSdlOpen,
    .close = _krxSdlClose,
    .frame = _krxSdlFrame,
    .window = _krxSdlWindow,
    .windowToFrame = _krxSdlWindowToFrame,
    .redraw = _krxSdlRedraw,
    .readWindow = _krxSdlReadWindow,
};
