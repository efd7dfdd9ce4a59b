// Surfaces of the rendering library: creation and release, description,
// lock, colour key, loss and restore, the flip of the primary, and the
// blitters and fills.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/heap/heap.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxtest.h"
#include "platform/krx/krxraster.h"

// The live surfaces that were created (a primary stands for its back buffer
// too), for the loss hook, the release check and the end of the library.
static std::mutex _krxSurfaceLock;
static std::vector<KRXSurface_t *> _krxSurfaces;
static KRXSurface_t *_krxPrimary = nullptr;

static std::atomic<uint32_t> _krxFrontWrites{0};

// The source and destination spans of one blit, in 64 bits so that any
// int32 rectangle is safe.
typedef struct KRXRect64_t {
    int64_t left, top, right, bottom;
} KRXRect64_t;

// Rows of a surface are padded: the pitch is at least 16 bytes more than
// the pixels need, so that code that takes 2 x width for the pitch shows
// its fault at once.
static int32_t _krxPitchFor(int32_t width)
{
    return ((2 * width + 15) & ~15) + 16;
}

static KRXSurface_t *_krxSurfaceMake(int32_t width, int32_t height)
{
    KRXSurface_t *s = (KRXSurface_t *)HeapGeneralAlloc(sizeof(KRXSurface_t));
    if (s == nullptr)
        return nullptr;
    std::memset(s, 0, sizeof(*s));
    s->width = width;
    s->height = height;
    s->pitch = _krxPitchFor(width);
    size_t bytes = (size_t)s->pitch * (size_t)height;
    s->pixels = (uint16_t *)HeapGeneralAlloc(bytes);
    if (s->pixels == nullptr) {
        HeapGeneralFree(s);
        return nullptr;
    }
    std::memset(s->pixels, 0, bytes);
    s->ownsPixels = 1;
    return s;
}

static void _krxSurfaceFree(KRXSurface_t *s)
{
    if (s == nullptr)
        return;
    if (s->ownsPixels)
        HeapGeneralFree(s->pixels);
    HeapGeneralFree(s);
}

// A surface and its back buffer, and every context that draws into them.
static void _krxSurfaceDestroy(KRXSurface_t *s)
{
    KRXContextForgetSurface(s);
    if (s->backBuffer != nullptr) {
        KRXContextForgetSurface(s->backBuffer);
        _krxSurfaceFree(s->backBuffer);
    }
    _krxSurfaceFree(s);
}

KRXSurface_t *KRXCreateSurface(int32_t device, int32_t width, int32_t height, int32_t type, int32_t caps,
                               void *window, int32_t reserved, int32_t backBuffers)
{
    (void)caps;
    (void)window;
    (void)reserved;
    if (device == 0 || device != KRXGetOpenDevice())
        return nullptr;
    if (width < 1 || height < 1 || width > KRX_MAX_SURFACE_SIZE || height > KRX_MAX_SURFACE_SIZE)
        return nullptr;
    if (type != KRX_SURFACE_OFFSCREEN && type != KRX_SURFACE_PRIMARY)
        return nullptr;
    int32_t primary = type == KRX_SURFACE_PRIMARY;
    if (backBuffers < 0 || backBuffers > (primary ? 1 : 0))
        return nullptr;

    std::lock_guard<std::mutex> guard(_krxSurfaceLock);
    if (primary && _krxPrimary != nullptr)
        return nullptr;
    KRXSurface_t *s = _krxSurfaceMake(width, height);
    if (s == nullptr)
        return nullptr;
    if (backBuffers == 1) {
        s->backBuffer = _krxSurfaceMake(width, height);
        if (s->backBuffer == nullptr) {
            _krxSurfaceFree(s);
            return nullptr;
        }
    }
    s->isPrimary = primary;
    _krxSurfaces.push_back(s);
    if (primary)
        _krxPrimary = s;
    return s;
}

int32_t KRXReleaseSurface(KRXSurface_t *surface)
{
    KRXDrawKept();
    {
        std::lock_guard<std::mutex> guard(_krxSurfaceLock);
        auto it = std::find(_krxSurfaces.begin(), _krxSurfaces.end(), surface);
        if (surface == nullptr || it == _krxSurfaces.end())
            return 0;
        _krxSurfaces.erase(it);
        if (_krxPrimary == surface)
            _krxPrimary = nullptr;
    }
    _krxSurfaceDestroy(surface);
    return 1;
}

void KRXReleaseAllSurfaces(void)
{
    KRXDrawKept();
    std::vector<KRXSurface_t *> all;
    {
        std::lock_guard<std::mutex> guard(_krxSurfaceLock);
        all.swap(_krxSurfaces);
        _krxPrimary = nullptr;
    }
    for (KRXSurface_t *s : all)
        _krxSurfaceDestroy(s);
}

int32_t KRXGetSurfaceCount(void)
{
    std::lock_guard<std::mutex> guard(_krxSurfaceLock);
    return (int32_t)_krxSurfaces.size();
}

KRXSurface_t *KRXGetBackbuffer(KRXSurface_t *primary)
{
    if (primary == nullptr || !primary->isPrimary)
        return nullptr;
    return primary->backBuffer;
}

int32_t KRXGetSurfaceDescription(KRXSurface_t *surface, KRXSurfaceDesc_t *desc)
{
    if (surface == nullptr || desc == nullptr)
        return 0;
    desc->height = surface->height;
    desc->width = surface->width;
    desc->pitch = surface->pitch;
    desc->bitsPerPixel = KRX_BITS_PER_PIXEL;
    desc->redMask = (int32_t)KRX_RED_MASK;
    desc->greenMask = (int32_t)KRX_GREEN_MASK;
    desc->blueMask = (int32_t)KRX_BLUE_MASK;
    return 1;
}

// ---------------------------------------------------------------------------
// Lock, colour key, loss

static void _krxNoteWrite(const KRXSurface_t *s)
{
    if (s->isPrimary)
        _krxFrontWrites.fetch_add(1, std::memory_order_relaxed);
}

uint32_t KRXGetFrontWriteCount(void)
{
    return _krxFrontWrites.load(std::memory_order_relaxed);
}

void *KRXLockSurface(KRXSurface_t *surface, int32_t *pitch)
{
    KRXDrawKept();
    if (surface == nullptr || surface->lost)
        return nullptr;
    std::atomic_ref<int32_t>(surface->lockCount).fetch_add(1);
    if (pitch != nullptr)
        *pitch = surface->pitch;
    return surface->pixels;
}

int32_t KRXUnlockSurface(KRXSurface_t *surface)
{
    if (surface == nullptr)
        return 0;
    std::atomic_ref<int32_t> count(surface->lockCount);
    int32_t now = count.load();
    do {
        if (now <= 0)
            return 0;
    } while (!count.compare_exchange_weak(now, now - 1));
    _krxNoteWrite(surface);
    return 1;
}

int32_t KRXSetChromaKey(KRXSurface_t *surface, uint32_t key, int32_t bits)
{
    if (surface == nullptr || bits != KRX_BITS_PER_PIXEL)
        return 0;
    surface->colorKey = (uint16_t)key;
    surface->hasColorKey = 1;
    return 1;
}

int32_t KRXClearChromaKey(KRXSurface_t *surface)
{
    if (surface == nullptr)
        return 0;
    surface->hasColorKey = 0;
    surface->colorKey = 0;
    return 1;
}

int32_t KRXGetChromaKey(KRXSurface_t *surface, uint16_t *key)
{
    if (surface == nullptr || !surface->hasColorKey)
        return 0;
    if (key != nullptr)
        *key = surface->colorKey;
    return 1;
}

int32_t KRXRestoreSurface(KRXSurface_t *surface)
{
    KRXDrawKept();
    if (surface == nullptr)
        return 0;
    surface->lost = 0;
    return 1;
}

int32_t KRXIsSurfaceLost(KRXSurface_t *surface)
{
    return surface != nullptr && surface->lost ? 1 : 0;
}

static void _krxLose(KRXSurface_t *s)
{
    for (int32_t y = 0; y < s->height; y++)
        std::fill_n(KRXSurfacePixel(s, 0, y), s->width, (uint16_t)KRX_LOST_PIXEL);
    s->lost = 1;
}

void KRXTestMarkAllLost(void)
{
    KRXDrawKept();
    std::lock_guard<std::mutex> guard(_krxSurfaceLock);
    for (KRXSurface_t *s : _krxSurfaces) {
        _krxLose(s);
        if (s->backBuffer != nullptr)
            _krxLose(s->backBuffer);
    }
}

int32_t KRXFlipSurface(KRXSurface_t *front)
{
    KRXDrawKept();
    if (front == nullptr || !front->isPrimary || front->lost)
        return 0;
    KRXSurface_t *back = front->backBuffer;
    if (std::atomic_ref<int32_t>(front->lockCount).load() > 0)
        return 0;
    if (back != nullptr) {
        if (back->lost || std::atomic_ref<int32_t>(back->lockCount).load() > 0)
            return 0;
        std::swap(front->pixels, back->pixels);
        std::swap(front->ownsPixels, back->ownsPixels);
    }
    _krxNoteWrite(front);
    return 1;
}

// ---------------------------------------------------------------------------
// Blits and fills

static KRXRect64_t _krxRectOf(const KRXSurface_t *s, const KRXRect_t *r)
{
    if (r == nullptr)
        return KRXRect64_t{0, 0, s->width, s->height};
    return KRXRect64_t{r->left, r->top, r->right, r->bottom};
}

static bool _krxRectEmpty(const KRXRect64_t &r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Where the pixels of a blit's source are read: the surface itself, or a
// copy of the part that is read when the source is also the target of a
// stretch. Source row y starts at base + (y - originY) x pitch; the column
// table counts from the view's first column.
typedef struct KRXSourceView_t {
    const uint8_t *base;
    int64_t pitch;
    int64_t originY;
} KRXSourceView_t;

static inline const uint16_t *_krxViewRow(const KRXSourceView_t &v, int64_t y)
{
    return (const uint16_t *)(v.base + (y - v.originY) * v.pitch);
}

// Destination pixel i of a span of n takes source pixel (2i + 1) m / (2n)
// of a span of m: nearest sampling at the centre of each pixel.
static inline int64_t _krxStretchIndex(int64_t i, int64_t m, int64_t n)
{
    return (int64_t)(((__int128)(2 * i + 1) * m) / (2 * (__int128)n));
}

// One row of a keyed copy running rightwards: every source pixel but the
// key replaces its destination. A block of pixels is read before any of
// them is written, which keeps a copy within one row right when the
// destination lies to the left of the source.
#if defined(__SSE2__)
// Sixteen pixels at a time where the machine has AVX2; the pixels it
// leaves (fewer than sixteen) are for the caller.
__attribute__((target("avx2"))) static int64_t _krxKeyedRowWide(uint16_t *d, const uint16_t *s, int64_t w,
                                                                uint16_t key)
{
    int64_t i = 0;
    const __m256i k = _mm256_set1_epi16((short)key);
    for (; i + 16 <= w; i += 16) {
        __m256i p = _mm256_loadu_si256((const __m256i *)(s + i));
        __m256i o = _mm256_loadu_si256((const __m256i *)(d + i));
        _mm256_storeu_si256((__m256i *)(d + i), _mm256_blendv_epi8(p, o, _mm256_cmpeq_epi16(p, k)));
    }
    return i;
}
#endif

static void _krxKeyedRow(uint16_t *d, const uint16_t *s, int64_t w, uint16_t key)
{
    int64_t i = 0;
#if defined(__SSE2__)
    if (KRXRasterGetSimdLevelAvailable() >= KRX_RASTER_SIMD_AVX2)
        i = _krxKeyedRowWide(d, s, w, key);
    const __m128i k = _mm_set1_epi16((short)key);
    for (; i + 8 <= w; i += 8) {
        __m128i p = _mm_loadu_si128((const __m128i *)(s + i));
        __m128i o = _mm_loadu_si128((const __m128i *)(d + i));
        __m128i isKey = _mm_cmpeq_epi16(p, k);
        __m128i r = _mm_or_si128(_mm_and_si128(isKey, o), _mm_andnot_si128(isKey, p));
        _mm_storeu_si128((__m128i *)(d + i), r);
    }
#endif
    for (; i < w; i++) {
        uint16_t p = s[i];
        d[i] = p != key ? p : d[i];
    }
}

// The copy of a blit without scaling; rows and pixels run in the direction
// that keeps an overlapping copy within one surface right.
static void _krxBltUnscaled(KRXSurface_t *dst, const KRXSurface_t *src, int64_t x0, int64_t y0, int64_t sx0,
                            int64_t sy0, int64_t w, int64_t h, bool keyed, uint16_t key)
{
    bool upwards = dst == src && y0 > sy0;
    bool leftwards = dst == src && y0 == sy0 && x0 > sx0;
    for (int64_t r = 0; r < h; r++) {
        int64_t row = upwards ? h - 1 - r : r;
        uint16_t *d = KRXSurfacePixel(dst, (int32_t)x0, (int32_t)(y0 + row));
        const uint16_t *s = KRXSurfacePixel((KRXSurface_t *)src, (int32_t)sx0, (int32_t)(sy0 + row));
        if (!keyed) {
            std::memmove(d, s, (size_t)w * sizeof(uint16_t));
        } else if (!leftwards) {
            _krxKeyedRow(d, s, w, key);
        } else {
            for (int64_t i = w - 1; i >= 0; i--)
                if (s[i] != key)
                    d[i] = s[i];
        }
    }
}

// A row of n pixels that takes every pixel of s twice.
static void _krxDoubledRow(uint16_t *d, const uint16_t *s, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        __m128i p = _mm_loadu_si128((const __m128i *)(s + i / 2));
        _mm_storeu_si128((__m128i *)(d + i), _mm_unpacklo_epi16(p, p));
        _mm_storeu_si128((__m128i *)(d + i + 8), _mm_unpackhi_epi16(p, p));
    }
#endif
    for (; i < n; i++)
        d[i] = s[i / 2];
}

static int32_t _krxBltCore(KRXSurface_t *dst, KRXSurface_t *src, const KRXRect_t *srcRect,
                           const KRXRect_t *dstRect, bool transparent)
{
    if (dst == nullptr || src == nullptr || dst->lost || src->lost)
        return 0;
    KRXRect64_t s = _krxRectOf(src, srcRect);
    KRXRect64_t d = _krxRectOf(dst, dstRect);
    if (_krxRectEmpty(s) || _krxRectEmpty(d))
        return 1;
    bool keyed = transparent && src->hasColorKey;
    uint16_t key = src->colorKey;
    int64_t sw = s.right - s.left, sh = s.bottom - s.top;
    int64_t dw = d.right - d.left, dh = d.bottom - d.top;

    // The destination clipped to its surface.
    int64_t x0 = std::max<int64_t>(d.left, 0), x1 = std::min<int64_t>(d.right, dst->width);
    int64_t y0 = std::max<int64_t>(d.top, 0), y1 = std::min<int64_t>(d.bottom, dst->height);

    if (sw == dw && sh == dh) {
        // And to the source surface, moved by the offset between the two.
        int64_t ox = d.left - s.left, oy = d.top - s.top;
        x0 = std::max<int64_t>(x0, std::max<int64_t>(s.left, 0) + ox);
        x1 = std::min<int64_t>(x1, std::min<int64_t>(s.right, src->width) + ox);
        y0 = std::max<int64_t>(y0, std::max<int64_t>(s.top, 0) + oy);
        y1 = std::min<int64_t>(y1, std::min<int64_t>(s.bottom, src->height) + oy);
        if (x0 < x1 && y0 < y1) {
            _krxBltUnscaled(dst, src, x0, y0, x0 - ox, y0 - oy, x1 - x0, y1 - y0, keyed, key);
            _krxNoteWrite(dst);
        }
        return 1;
    }

    // Stretch: the source column of every destination column inside the
    // destination, trimmed to the columns whose source lies inside the
    // source surface (the mapping only rises, so they are one run).
    if (x0 >= x1 || y0 >= y1)
        return 1;
    thread_local std::vector<int32_t> columns;
    columns.clear();
    int64_t firstX = x1;
    for (int64_t x = x0; x < x1; x++) {
        int64_t sx = s.left + _krxStretchIndex(x - d.left, sw, dw);
        if (sx < 0)
            continue;
        if (sx >= src->width)
            break;
        if (columns.empty())
            firstX = x;
        columns.push_back((int32_t)sx);
    }
    // The rows likewise.
    int64_t firstY = y1, lastY = y0;
    for (int64_t y = y0; y < y1; y++) {
        int64_t sy = s.top + _krxStretchIndex(y - d.top, sh, dh);
        if (sy < 0)
            continue;
        if (sy >= src->height)
            break;
        if (firstY == y1)
            firstY = y;
        lastY = y + 1;
    }
    if (columns.empty() || firstY >= lastY)
        return 1;

    KRXSourceView_t view = {(const uint8_t *)src->pixels, src->pitch, 0};
    thread_local std::vector<uint16_t> copy;
    if (src == dst) {
        // Read from a copy of the part of the source that is used.
        int64_t cx0 = columns.front(), cx1 = (int64_t)columns.back() + 1;
        int64_t cy0 = s.top + _krxStretchIndex(firstY - d.top, sh, dh);
        int64_t cy1 = s.top + _krxStretchIndex(lastY - 1 - d.top, sh, dh) + 1;
        int64_t cw = cx1 - cx0;
        copy.resize((size_t)(cw * (cy1 - cy0)));
        for (int64_t y = cy0; y < cy1; y++)
            std::memcpy(copy.data() + (y - cy0) * cw, KRXSurfacePixel(src, (int32_t)cx0, (int32_t)y),
                        (size_t)cw * sizeof(uint16_t));
        view = KRXSourceView_t{(const uint8_t *)copy.data(), cw * (int64_t)sizeof(uint16_t), cy0};
        for (int32_t &c : columns)
            c -= (int32_t)cx0;
    }

    size_t n = columns.size();
    const int32_t *cols = columns.data();
    // A stretch to twice the width takes every source column twice from the
    // first one; those rows are drawn eight source pixels at a time.
    bool doubled = !keyed;
    for (size_t i = 0; doubled && i < n; i++)
        doubled = cols[i] == cols[0] + (int32_t)(i / 2);
    const uint16_t *lastSrow = nullptr;
    const uint16_t *lastDrow = nullptr;
    for (int64_t y = firstY; y < lastY; y++) {
        const uint16_t *srow = _krxViewRow(view, s.top + _krxStretchIndex(y - d.top, sh, dh));
        uint16_t *drow = KRXSurfacePixel(dst, (int32_t)firstX, (int32_t)y);
        if (!keyed && srow == lastSrow) {
            // The same source row as the row above: its pixels again (the
            // source is never the target here, see the copy above).
            std::memcpy(drow, lastDrow, n * sizeof(uint16_t));
            continue;
        }
        lastSrow = srow;
        lastDrow = drow;
        if (doubled) {
            _krxDoubledRow(drow, srow + cols[0], n);
        } else if (keyed) {
            for (size_t i = 0; i < n; i++) {
                uint16_t p = srow[cols[i]];
                if (p != key)
                    drow[i] = p;
            }
        } else {
            for (size_t i = 0; i < n; i++)
                drow[i] = srow[cols[i]];
        }
    }
    _krxNoteWrite(dst);
    return 1;
}

int32_t KRXBlt(KRXSurface_t *target, KRXSurface_t *source, const KRXRect_t *srcRect, const KRXRect_t *dstRect)
{
    KRXDrawKept();
    return _krxBltCore(target, source, srcRect, dstRect, false);
}

int32_t KRXBltTransparent(KRXSurface_t *target, KRXSurface_t *source, const KRXRect_t *srcRect,
                          const KRXRect_t *dstRect)
{
    KRXDrawKept();
    return _krxBltCore(target, source, srcRect, dstRect, true);
}

int32_t KRXBltFill(KRXSurface_t *surface, const KRXRect_t *rect, uint32_t color, int32_t bits)
{
    KRXDrawKept();
    if (surface == nullptr || surface->lost || bits != KRX_BITS_PER_PIXEL)
        return 0;
    KRXRect64_t r = _krxRectOf(surface, rect);
    int64_t x0 = std::max<int64_t>(r.left, 0), x1 = std::min<int64_t>(r.right, surface->width);
    int64_t y0 = std::max<int64_t>(r.top, 0), y1 = std::min<int64_t>(r.bottom, surface->height);
    if (x0 >= x1 || y0 >= y1)
        return 1;
    // The first row pixel by pixel, the others copied from it.
    uint16_t pixel = (uint16_t)color;
    size_t n = (size_t)(x1 - x0);
    uint16_t *first = KRXSurfacePixel(surface, (int32_t)x0, (int32_t)y0);
    for (size_t i = 0; i < n; i++)
        first[i] = pixel;
    for (int64_t y = y0 + 1; y < y1; y++)
        std::memcpy(KRXSurfacePixel(surface, (int32_t)x0, (int32_t)y), first, n * sizeof(uint16_t));
    _krxNoteWrite(surface);
    return 1;
}
