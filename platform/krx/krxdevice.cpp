// The rendering library's start and end, its one driver and device, the
// render contexts and presenting.
#include <strings.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/krx/krx.h"
#include "platform/os/osassert.h"
#include "platform/os/osthread.h"

typedef struct KRXResolution_t {
    int32_t width;
    int32_t height;
} KRXResolution_t;

static const char _krxDriverName[] = "SOFTWARE";
static const char _krxDeviceName[] = "SOFTWARE RGB565";
// The position in this table is the resolution number that KRXOpenDevice and
// KRXGetDeviceResolution take, so reordering the entries changes what a caller's stored number
// means.
static const KRXResolution_t _krxResolutions[] = {{640, 480}, {800, 600}, {1024, 768}};
#define KRX_RESOLUTION_COUNT ((int32_t)(sizeof(_krxResolutions) / sizeof(_krxResolutions[0])))

static int32_t _krxLanguage = 0;

// The open device: its handle (0 when none), and its resolution.
static int32_t _krxDevice = 0;
// Counts the opened devices and supplies their handles, so the handle of a closed device does not
// match the one opened next.
static int32_t _krxDeviceSerial = 0;
static int32_t _krxDeviceWidth = 0;
static int32_t _krxDeviceHeight = 0;

// A slot borrows its target: releasing the context does not free the surface, and
// KRXContextForgetSurface clears the pointer when a surface goes away. The 3D data is held as a
// plain pointer and handed to the release hook, which is where its owner can free it.
typedef struct KRXContext_t {
    int32_t handle;     // 0 while the slot is free
    int32_t device;
    KRXSurface_t *target;
    int32_t flags;
    void *data3D;
} KRXContext_t;

// A context handle is its slot + 1 in the low byte and a creation count
// above, so that a released handle is not taken for a later context.
static std::recursive_mutex _krxContextLock;
// Guarded by the context lock. The lock is recursive because the release hook runs while it is
// held and may call functions here that take it again.
static KRXContext_t _krxContexts[KRX_MAX_CONTEXTS];
static int32_t _krxContextSerial = 0;
static KRXContextReleaseHook_t _krxContextReleaseHook = nullptr;
// Atomic because KRXDrawKept reads it without taking the context lock.
static std::atomic<KRXKeptDrawingHook_t> _krxKeptDrawingHook{nullptr};

// ---------------------------------------------------------------------------
// Start and end

int32_t KRXInitialize(int32_t language)
{
    _krxLanguage = language;
    return 1;
}

void KRXTerminate(void)
{
    // Kept primitives may still need their target, textures and palettes, so they are drawn before
    // anything is freed. Closing the device then releases its contexts, and the 3D tables and the
    // surfaces go last.
    KRXDrawKept();
    if (_krxDevice != 0)
        KRXCloseDevice(_krxDevice);
    KRX3DShutdown();
    KRXReleaseAllSurfaces();
}

int32_t KRXGetLanguage(void)
{
    return _krxLanguage;
}

// ---------------------------------------------------------------------------
// Enumeration

static int32_t _krxCopyName(const char *name, char *buffer, int32_t size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    size_t n = std::strlen(name);
    // A name that does not fit is cut and still counts as success: with size 5, "SOFTWARE" is
    // copied as "SOFT" and its terminating zero.
    if (n > (size_t)size - 1)
        n = (size_t)size - 1;
    std::memcpy(buffer, name, n);
    buffer[n] = '\0';
    return 1;
}

int32_t KRXGetDriverName(int32_t index, char *buffer, int32_t size)
{
    if (index != 0)
        return 0;
    return _krxCopyName(_krxDriverName, buffer, size);
}

int32_t KRXGetDeviceName(int32_t driver, int32_t device, char *buffer, int32_t size)
{
    if (driver != 0 || device != 0)
        return 0;
    return _krxCopyName(_krxDeviceName, buffer, size);
}

int32_t KRXGetDeviceResolution(int32_t driver, int32_t device, int32_t index, int32_t *values)
{
    if (driver != 0 || device != 0 || index < 0 || index >= KRX_RESOLUTION_COUNT || values == nullptr)
        return 0;
    // The caller's array must hold six values: width, height, bits per pixel and the red, green
    // and blue masks.
    values[0] = _krxResolutions[index].width;
    values[1] = _krxResolutions[index].height;
    values[2] = KRX_BITS_PER_PIXEL;
    values[3] = (int32_t)KRX_RED_MASK;
    values[4] = (int32_t)KRX_GREEN_MASK;
    values[5] = (int32_t)KRX_BLUE_MASK;
    return 1;
}

// ---------------------------------------------------------------------------
// The device

int32_t KRXOpenDevice(const char *driverName, int32_t device, int32_t resolution, int32_t flags)
{
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    if (driverName == nullptr || strcasecmp(driverName, _krxDriverName) != 0 || device != 0)
        return 0;
    // One device can be open at a time; a second open fails and leaves the first as it was.
    if (resolution < 0 || resolution >= KRX_RESOLUTION_COUNT || _krxDevice != 0)
        return 0;
    const KRXResolution_t &res = _krxResolutions[resolution];
    // The presentation is opened before any device variable changes, so a failure here leaves the
    // state at "no device".
    if (!KRXPresentOpen(res.width, res.height, (flags & KRX_DEVICE_FULLSCREEN) != 0))
        return 0;
    if (++_krxDeviceSerial <= 0)
        _krxDeviceSerial = 1;
    _krxDevice = _krxDeviceSerial;
    _krxDeviceWidth = res.width;
    _krxDeviceHeight = res.height;
    return _krxDevice;
}

int32_t KRXCloseDevice(int32_t device)
{
    KRXDrawKept();
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    if (device == 0 || device != _krxDevice)
        return 0;
    for (int32_t i = 0; i < KRX_MAX_CONTEXTS; i++) {
        int32_t handle;
        {
            // The lock covers just the reading of the slot. It is dropped before
            // KRXReleaseContext, whose KRXDrawKept call then runs the drawing hook without this
            // loop holding the lock. Free slots never match, since their device is 0 and the one
            // being closed is not.
            std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
            handle = _krxContexts[i].device == device ? _krxContexts[i].handle : 0;
        }
        if (handle != 0)
            KRXReleaseContext(handle);
    }
    // The contexts are gone by now, so no render context outlives the presentation it was made
    // for.
    KRXPresentClose();
    _krxDevice = 0;
    _krxDeviceWidth = 0;
    _krxDeviceHeight = 0;
    return 1;
}

int32_t KRXGetOpenDevice(void)
{
    return _krxDevice;
}

int32_t KRXGetDeviceWidth(void)
{
    return _krxDeviceWidth;
}

int32_t KRXGetDeviceHeight(void)
{
    return _krxDeviceHeight;
}

// ---------------------------------------------------------------------------
// Render contexts

// The live context of a handle, NULL for any other value; the caller holds
// the context lock.
static KRXContext_t *_krxContextFind(int32_t handle)
{
    // Handle 0x0302 gives slot 1, and a low byte of 0 gives slot -1, which is refused. The full
    // comparison below then rejects a handle whose slot has since been freed or reused, because
    // the creation count differs.
    int32_t slot = (handle & 0xFF) - 1;
    if (handle == 0 || slot < 0 || slot >= KRX_MAX_CONTEXTS)
        return nullptr;
    KRXContext_t *c = &_krxContexts[slot];
    return c->handle == handle ? c : nullptr;
}

int32_t KRXCreateContext(int32_t device)
{
    if (device == 0 || device != _krxDevice)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    for (int32_t i = 0; i < KRX_MAX_CONTEXTS; i++) {
        KRXContext_t *c = &_krxContexts[i];
        if (c->handle != 0)
            continue;
        // The count keeps 23 bits so that, shifted by 8, it never reaches the sign bit. The first
        // context gets count 1 and slot 0, thus handle 0x101. When the count wraps to 0 the handle
        // is still not 0, because its low byte is at least 1.
        _krxContextSerial = (_krxContextSerial + 1) & 0x7FFFFF;
        std::memset(c, 0, sizeof(*c));
        c->handle = (_krxContextSerial << 8) | (i + 1);
        c->device = device;
        return c->handle;
    }
    return 0;
}

int32_t KRXAttachSurface(int32_t context, KRXSurface_t *surface, int32_t flags)
{
    // Primitives kept so far were meant for the old target, so they are drawn before it is
    // replaced.
    KRXDrawKept();
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    KRXContext_t *c = _krxContextFind(context);
    if (c == nullptr || surface == nullptr)
        return 0;
    c->target = surface;
    c->flags = flags;
    return 1;
}

int32_t KRXReleaseContext(int32_t context)
{
    KRXDrawKept();
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    KRXContext_t *c = _krxContextFind(context);
    if (c == nullptr)
        return 0;
    // The hook runs while the slot is still filled, so looking up the handle from inside it still
    // finds the context. Clearing the slot first would lose the data pointer the hook is given.
    if (_krxContextReleaseHook != nullptr)
        _krxContextReleaseHook(context, c->data3D);
    std::memset(c, 0, sizeof(*c));
    return 1;
}

KRXSurface_t *KRXContextGetTarget(int32_t context)
{
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    KRXContext_t *c = _krxContextFind(context);
    return c != nullptr ? c->target : nullptr;
}

int32_t KRXContextGetFlags(int32_t context)
{
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    KRXContext_t *c = _krxContextFind(context);
    return c != nullptr ? c->flags : 0;
}

int32_t KRXContextSetData3D(int32_t context, void *data)
{
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    KRXContext_t *c = _krxContextFind(context);
    if (c == nullptr)
        return 0;
    c->data3D = data;
    return 1;
}

void *KRXContextGetData3D(int32_t context)
{
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    KRXContext_t *c = _krxContextFind(context);
    return c != nullptr ? c->data3D : nullptr;
}

void KRXSetContextReleaseHook(KRXContextReleaseHook_t hook)
{
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    _krxContextReleaseHook = hook;
}

void KRXSetKeptDrawingHook(KRXKeptDrawingHook_t hook)
{
    // Pairs with the acquire load in KRXDrawKept: a thread that sees the hook also sees what was
    // written before it was set.
    _krxKeptDrawingHook.store(hook, std::memory_order_release);
}

void KRXDrawKept(void)
{
    KRXKeptDrawingHook_t hook = _krxKeptDrawingHook.load(std::memory_order_acquire);
    if (hook != nullptr)
        hook();
}

void KRXContextForgetSurface(KRXSurface_t *surface)
{
    // Drawing comes first because kept primitives may still go to this surface; afterwards every
    // live context that targets it is left without a target.
    KRXDrawKept();
    if (surface == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
    for (KRXContext_t &c : _krxContexts)
        if (c.handle != 0 && c.target == surface)
            c.target = nullptr;
}

// ---------------------------------------------------------------------------
// Presenting

int32_t KRXPresent(int32_t context, KRXSurface_t *front)
{
    KRXDrawKept();
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    {
        // The block ends the lock before the flip and the presenting, so other threads can use
        // contexts while the frame goes out.
        std::lock_guard<std::recursive_mutex> guard(_krxContextLock);
        KRXContext_t *c = _krxContextFind(context);
        if (c == nullptr || c->device != _krxDevice)
            return 0;
    }
    // The flip comes before the presenting, and a failed flip shows nothing.
    if (_krxDevice == 0 || !KRXFlipSurface(front))
        return 0;
    return KRXPresentFront(front);
}

int32_t KRXPresentFront(KRXSurface_t *front)
{
    KRXDrawKept();
    if (!GASSERT(OsThreadCurrentIsMain()))
        return 0;
    // Only a primary surface that is not lost can be shown; this entry shows it as it stands,
    // without a flip.
    if (_krxDevice == 0 || front == nullptr || !front->isPrimary || front->lost)
        return 0;
    return KRXPresentFrame(front->pixels, front->width, front->height, front->pitch);
}
