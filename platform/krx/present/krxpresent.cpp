// The presentation's entry points: the backend record chosen at device open
// (a test's choice, else HVVKR_VIDEO) and the calls handed to it.
#include "platform/krx/krxpresent.h"

#include <strings.h>

#include <cstdlib>

#include "platform/krx/present/krxpresentpriv.h"
#include "platform/os/osassert.h"
#include "platform/os/osthread.h"

// Routes presentation calls to one backend record, resolved when the device opens and held until
// it closes. A new choice is only remembered, so changing it while a device is open waits for the
// next open. Opening clears the last capture, and each accepted frame is captured before the
// backend gets it. Open, close, frame, redraw and read-back must run on the main thread.
static int32_t _krxBackendChoice = KRX_BACKEND_DEFAULT;
static const KRXPresentBackend_t *_krxBackendActive = nullptr;   // NULL while no device is open

static const KRXPresentBackend_t *_krxBackendResolve(void)
{
    if (_krxBackendChoice == KRX_BACKEND_SDL)
        return &_krxPresentSdl;
    if (_krxBackendChoice == KRX_BACKEND_HEADLESS)
        return &_krxPresentCapture;
    // Reached only when no backend was chosen by call. Case is ignored, and an unset or unknown
    // value means SDL.
    const char *video = std::getenv("HVVKR_VIDEO");
    if (video != nullptr && strcasecmp(video, "headless") == 0)
        return &_krxPresentCapture;
    return &_krxPresentSdl;
}

void KRXPresentSetBackend(int32_t backend)
{
    // An unknown value leaves the earlier choice standing.
    if (backend == KRX_BACKEND_DEFAULT || backend == KRX_BACKEND_SDL || backend == KRX_BACKEND_HEADLESS)
        _krxBackendChoice = backend;
}

int32_t KRXPresentGetBackend(void)
{
    // With no device open, this tells what an open would pick now.
    return _krxBackendActive != nullptr ? _krxBackendActive->id : _krxBackendResolve()->id;
}

SDL_Window *KRXPresentGetWindow(void)
{
    return _krxBackendActive != nullptr ? _krxBackendActive->window() : nullptr;
}

int32_t KRXPresentOpen(int32_t width, int32_t height, int32_t fullscreen)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    // A second open fails and leaves the open device as it was.
    if (_krxBackendActive != nullptr)
        return 0;
    const KRXPresentBackend_t *backend = _krxBackendResolve();
    if (!backend->open(width, height, fullscreen, _krxBackendChoice == backend->id))
        return 0;
    // Set only after the backend has opened, so a failed open can be tried again.
    _krxBackendActive = backend;
    KRXCaptureReset();
    const char *autoPng = std::getenv("HVVKR_CAPTURE_PNG");
    // An unset or empty variable keeps a path given earlier through KRXCaptureSetAutoPng.
    if (autoPng != nullptr && autoPng[0] != '\0')
        KRXCaptureSetAutoPng(autoPng);
    return 1;
}

void KRXPresentClose(void)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return;
    if (_krxBackendActive != nullptr)
        _krxBackendActive->close();
    _krxBackendActive = nullptr;
}

int32_t KRXPresentFrame(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    // The pitch is in bytes at two per pixel: 800 pixels need at least 1600.
    if (_krxBackendActive == nullptr || pixels == nullptr || width < 1 || height < 1 || pitch < 2 * width)
        return 0;
    // Kept first, so the capture holds this frame even when the backend fails to show it.
    KRXCaptureKeep(pixels, width, height, pitch);
    return _krxBackendActive->frame(pixels, width, height, pitch);
}

void KRXPresentWindowToFrame(int32_t *x, int32_t *y)
{
    if (_krxBackendActive != nullptr)
        _krxBackendActive->windowToFrame(x, y);
}

int32_t KRXPresentRedraw(void)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    return _krxBackendActive != nullptr ? _krxBackendActive->redraw() : 0;
}

int32_t KRXPresentReadWindow(uint32_t *out, int32_t capacity, int32_t *width, int32_t *height)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    return _krxBackendActive != nullptr ? _krxBackendActive->readWindow(out, capacity, width, height) : 0;
}
