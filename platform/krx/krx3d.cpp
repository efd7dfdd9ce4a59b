// The 3D command interface of the rendering library: see krx3d.h.
#include "platform/krx/krx3d.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/krx/krx.h"
#include "platform/krx/krxtiles.h"
#include "platform/os/osbytes.h"

namespace {

// ---------------------------------------------------------------------------
// Handle tables

#define KRX3D_KIND_TEXTURE 1
#define KRX3D_KIND_PALETTE 2
#define KRX3D_KIND_STATE 3
#define KRX3D_MAX_SLOTS 65536
#define KRX3D_MAX_GENERATION 4095

// A handle: kind in bits 28-30, generation (1..4095) in bits 16-27, slot in
// bits 0-15. Positive and never 0.
template <typename T>
struct Table_t {
    struct Slot_t {
        int32_t handle;       // 0 while free
        int32_t generation;   // of the last use
        T *object;
    };
    int32_t kind;
    int32_t live;
    std::vector<Slot_t> slots;
    std::vector<int32_t> freeSlots;   // taken last in, first out

    // A new handle for object, 0 when the table is full.
    int32_t Add(T *object)
    {
        int32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (slots.size() >= KRX3D_MAX_SLOTS)
                return 0;
            slots.push_back(Slot_t{0, 0, nullptr});
            index = (int32_t)slots.size() - 1;
        }
        Slot_t &s = slots[(size_t)index];
        s.generation = s.generation % KRX3D_MAX_GENERATION + 1;
        s.handle = (kind << 28) | (s.generation << 16) | index;
        s.object = object;
        live++;
        return s.handle;
    }

    T *Find(int32_t handle) const
    {
        if (handle <= 0 || (handle >> 28) != kind)
            return nullptr;
        size_t index = (size_t)(handle & 0xFFFF);
        if (index >= slots.size() || slots[index].handle != handle)
            return nullptr;
        return slots[index].object;
    }

    // The object of a live handle, taken out of the table; NULL otherwise.
    T *Remove(int32_t handle)
    {
        T *object = Find(handle);
        if (object == nullptr)
            return nullptr;
        size_t index = (size_t)(handle & 0xFFFF);
        slots[index].handle = 0;
        slots[index].object = nullptr;
        freeSlots.push_back((int32_t)index);
        live--;
        return object;
    }
};

// The drawing mode: render states 1 to 6.
struct Mode_t {
    uint32_t features;
    uint32_t blendSrc;
    uint32_t blendDst;
    uint32_t alphaCutoff;
    uint32_t cull;
};

const Mode_t DEFAULT_MODE = {KRX_FEAT_WRITE | KRX_FEAT_FILTER, KRX_BLEND_ALPHA, KRX_BLEND_INV_ALPHA, 0,
                             KRX_CULL_NONE};

// The 3D state of one render context (its 3D slot).
struct Context3D_t {
    Mode_t mode;
    uint32_t fgColor;
    uint32_t clearColor;
    int32_t texture;
    uint32_t framesBegun;
    uint32_t framesEnded;
    int32_t frameOpen;        // a frame begun and not yet ended
};

struct Palette_t {
    int32_t count;
    uint32_t serial;          // changes with every fill
    uint32_t colors[256];
};

struct Texture_t {
    int32_t format;
    int32_t width;
    int32_t height;
    uint8_t *texels;
    int32_t hasKey;
    uint32_t colorKey;
    int32_t palette;
    uint32_t serial;          // changes with every load and attach
    // The colours as drawn, rebuilt when the palette or the texture changed.
    int32_t cachePalette;
    uint32_t cachePaletteSerial;
    uint32_t cacheSerial;
    uint32_t colors[256];
    uint16_t pixels[256];
    uint8_t keyed[256];
    std::vector<uint32_t> quads;   // four colours per texel, for filtered drawing (empty: none)
};

struct State_t {
    Mode_t mode;
};

Table_t<Texture_t> _krx3DTextures = {KRX3D_KIND_TEXTURE, 0, {}, {}};
Table_t<Palette_t> _krx3DPalettes = {KRX3D_KIND_PALETTE, 0, {}, {}};
Table_t<State_t> _krx3DStates = {KRX3D_KIND_STATE, 0, {}, {}};
uint32_t _krx3DSerial = 0;
int32_t _krx3DHookInstalled = 0;
KRX3DExecuteHook_t _krx3DExecuteHook = nullptr;
std::vector<KRXRasterVertex_t> _krx3DVertices;

// ---------------------------------------------------------------------------
// Frames drawn in tiles: with more than one worker, what the buffers of a
// frame draw is kept in order (each drawing with its mode, texture and
// vertices) and drawn in tiles, every tile by one worker drawing, in that
// order, each primitive that reaches the tile, clipped to it. While the
// frame goes on, what its buffers kept is handed to the pool's threads
// whenever they are free, and the next buffers are kept in a second batch
// meanwhile; what is left is drawn when the frame ends, after the batch
// before it. A buffer outside a frame is drawn when it has run. Whatever else
// reads or changes a surface, a texture or a palette on the thread that
// keeps the drawings draws them first (KRXDrawKept), so that nothing sees
// the target without them or draws them with changed texels.

int32_t _krx3DWorkers = 1;
int32_t _krx3DTileWidth = 0;    // 0: the target's width
int32_t _krx3DTileHeight = KRX3D_DEFAULT_TILE_HEIGHT;

// How a batch's drawings look: one record for a run of drawings alike.
struct Look_t {
    KRXRasterMode_t mode;       // mode.texture is set when drawn
    KRXRasterTexture_t texture;
    int32_t textured;
};

struct Drawing_t {
    uint32_t code;              // a primitive code, or KRX_PKT_OPTION for a clear
    uint32_t first, count;      // vertices in the batch's list
    uint32_t look;              // in the batch's looks
    uint16_t pixel;             // of a clear
};

struct Frame_t;

struct Batch_t {
    const Frame_t *frame = nullptr;
    std::vector<Drawing_t> drawings;
    std::vector<Look_t> looks;
    std::vector<KRXRasterVertex_t> vertices;
    std::vector<std::vector<uint32_t>> bins;   // per tile, the drawings that reach it
    std::vector<int32_t> order;                // the tiles in the order the workers take them
};

struct Frame_t {
    KRXSurface_t *target = nullptr;   // NULL: nothing kept
    int32_t context = 0;
    int32_t columns = 0, rows = 0, tileWidth = 0, tileHeight = 0;
    Batch_t batches[2];
    int32_t kept = 0;     // the batch that drawings are kept in
    int drawing = 0;      // 1 while the other batch is handed to the pool
};

Frame_t _krx3DFrame;
// The thread that keeps drawings (no thread while none are kept): other
// threads never touch the frame.
std::atomic<std::thread::id> _krx3DKeeper{};
// A frame that holds this many vertices is drawn before it grows further.
const size_t KRX3D_KEPT_VERTEX_LIMIT = (size_t)1 << 20;

// The pixels a coordinate may reach, one more on each side.
inline int32_t Krx3DPixelBelow(float f)
{
    double d = std::max(std::min((double)f, (double)KRX_RASTER_COORD_LIMIT), -(double)KRX_RASTER_COORD_LIMIT);
    return (int32_t)std::floor(d) - 1;
}

inline int32_t Krx3DPixelAbove(float f)
{
    double d = std::max(std::min((double)f, (double)KRX_RASTER_COORD_LIMIT), -(double)KRX_RASTER_COORD_LIMIT);
    return (int32_t)std::floor(d) + 1;
}

// The kept batch's look for a drawing: the last one when alike.
uint32_t Krx3DFrameLook(const Look_t &look)
{
    static_assert(std::has_unique_object_representations_v<KRXRasterMode_t> &&
                  std::has_unique_object_representations_v<KRXRasterTexture_t>);   // alike is equal bytes
    std::vector<Look_t> &looks = _krx3DFrame.batches[_krx3DFrame.kept].looks;
    if (looks.empty() || looks.back().textured != look.textured ||
        std::memcmp(&looks.back().mode, &look.mode, sizeof(KRXRasterMode_t)) != 0 ||
        std::memcmp(&looks.back().texture, &look.texture, sizeof(KRXRasterTexture_t)) != 0)
        looks.push_back(look);
    return (uint32_t)(looks.size() - 1);
}

void Krx3DFrameAdd(const Drawing_t &d)
{
    Frame_t &f = _krx3DFrame;
    Batch_t &b = f.batches[f.kept];
    uint32_t index = (uint32_t)b.drawings.size();
    b.drawings.push_back(d);
    int32_t c0 = 0, r0 = 0, c1 = f.columns - 1, r1 = f.rows - 1;
    if (d.code != KRX_PKT_OPTION) {
        // The pixel bounds grow with the position, so they are those of
        // the smallest and largest coordinates.
        float xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
        for (uint32_t i = 0; i < d.count; i++) {
            const KRXRasterVertex_t &v = b.vertices[d.first + i];
            if (v.x != v.x || v.y != v.y)
                continue;   // a NaN position draws nothing itself (nor a polygon it is a corner of)
            xMin = std::min(xMin, v.x);
            xMax = std::max(xMax, v.x);
            yMin = std::min(yMin, v.y);
            yMax = std::max(yMax, v.y);
        }
        if (xMin > xMax)
            return;   // no position at all
        int32_t x0 = Krx3DPixelBelow(xMin), x1 = Krx3DPixelAbove(xMax);
        int32_t y0 = Krx3DPixelBelow(yMin), y1 = Krx3DPixelAbove(yMax);
        if (x1 < 0 || y1 < 0 || x0 >= f.target->width || y0 >= f.target->height)
            return;
        c0 = std::max(x0, 0) / f.tileWidth;
        c1 = std::min(x1, f.target->width - 1) / f.tileWidth;
        r0 = std::max(y0, 0) / f.tileHeight;
        r1 = std::min(y1, f.target->height - 1) / f.tileHeight;
    }
    for (int32_t r = r0; r <= r1; r++)
        for (int32_t c = c0; c <= c1; c++)
            b.bins[(size_t)(r * f.columns + c)].push_back(index);
}

void Krx3DDrawTile(void *data, int32_t job)
{
    const Batch_t &b = *(const Batch_t *)data;
    const Frame_t &f = *b.frame;
    int32_t tile = b.order[(size_t)job];
    int32_t c = tile % f.columns, r = tile / f.columns;
    KRXRasterClip_t clip = {c * f.tileWidth, r * f.tileHeight, (c + 1) * f.tileWidth, (r + 1) * f.tileHeight};
    KRXSurface_t *target = f.target;
    const std::vector<uint32_t> &bin = b.bins[(size_t)tile];
    // The drawings were written by the thread that ran the buffer: the
    // records a few ahead are asked for while this one is drawn.
    const size_t AHEAD = 4;
    for (size_t i = 0; i < std::min(AHEAD, bin.size()); i++)
        __builtin_prefetch(&b.drawings[bin[i]]);
    for (size_t i = 0; i < bin.size(); i++) {
        if (i + AHEAD < bin.size()) {
            __builtin_prefetch(&b.drawings[bin[i + AHEAD]]);
        }
        const Drawing_t &d = b.drawings[bin[i]];
        if (d.code == KRX_PKT_OPTION) {
            KRXRasterClearIn(target, &clip, d.pixel);
            continue;
        }
        // A clear has no look (a batch may hold clears alone).
        const Look_t &look = b.looks[d.look];
        KRXRasterMode_t mode = look.mode;
        mode.texture = look.textured ? &look.texture : nullptr;
        const KRXRasterVertex_t *v = b.vertices.data() + d.first;
        switch (d.code) {
        case KRX_PRM_POINTS:
            for (uint32_t i = 0; i < d.count; i++)
                KRXRasterPointIn(target, &clip, &mode, &v[i]);
            break;
        case KRX_PRM_LINES:
            for (uint32_t i = 0; i + 1 < d.count; i += 2)
                KRXRasterLineIn(target, &clip, &mode, &v[i], &v[i + 1], 1);
            break;
        case KRX_PRM_POLYLINE:
            for (uint32_t i = 0; i + 1 < d.count; i++)
                KRXRasterLineIn(target, &clip, &mode, &v[i], &v[i + 1], i + 2 == d.count);
            break;
        default:
            KRXRasterPolygonIn(target, &clip, &mode, v, (int32_t)d.count);
            break;
        }
    }
}

// The order in which the workers take a batch's tiles: the busiest first,
// so that the last ones taken are short and the workers end together.
void Krx3DBatchOrder(Batch_t &b, int32_t tiles)
{
    b.order.resize((size_t)tiles);
    for (int32_t i = 0; i < tiles; i++)
        b.order[(size_t)i] = i;
    std::sort(b.order.begin(), b.order.end(), [&](int32_t x, int32_t y) {
        size_t nx = b.bins[(size_t)x].size(), ny = b.bins[(size_t)y].size();
        return nx > ny || (nx == ny && x < y);
    });
}

void Krx3DBatchClear(Batch_t &b, int32_t tiles)
{
    b.drawings.clear();
    b.looks.clear();
    b.vertices.clear();
    for (int32_t i = 0; i < tiles; i++)
        b.bins[(size_t)i].clear();
}

// Returns when the batch handed to the pool has been drawn.
void Krx3DFrameWait(void)
{
    Frame_t &f = _krx3DFrame;
    if (!f.drawing)
        return;
    KRXTilesWait();
    Krx3DBatchClear(f.batches[1 - f.kept], f.columns * f.rows);
    f.drawing = 0;
}

// While a frame goes on: what it kept is handed to the pool's threads when
// they are free (the thread that keeps the drawings goes on keeping them
// in the other batch).
void Krx3DFrameHandOn(void)
{
    Frame_t &f = _krx3DFrame;
    Batch_t &b = f.batches[f.kept];
    if (f.target == nullptr || b.drawings.empty() || (f.drawing && !KRXTilesIdle()))
        return;
    Krx3DFrameWait();
    int32_t tiles = f.columns * f.rows;
    Krx3DBatchOrder(b, tiles);
    KRXTilesStart(_krx3DWorkers - 1, tiles, Krx3DDrawTile, &b);
    f.drawing = 1;
    f.kept = 1 - f.kept;
}

// Draws what was kept, tile by tile over the workers; nothing is kept then.
void Krx3DDrawKept(void)
{
    Frame_t &f = _krx3DFrame;
    if (f.target == nullptr)
        return;
    Krx3DFrameWait();
    Batch_t &b = f.batches[f.kept];
    int32_t tiles = f.columns * f.rows;
    if (!b.drawings.empty()) {
        Krx3DBatchOrder(b, tiles);
        KRXTilesRun(_krx3DWorkers, tiles, Krx3DDrawTile, &b);
    }
    Krx3DBatchClear(b, tiles);
    f.target = nullptr;
    f.context = 0;
    _krx3DKeeper.store(std::thread::id(), std::memory_order_release);
}

// KRXDrawKept's work: only the thread that keeps the drawings draws them.
void Krx3DDrawKeptHook(void)
{
    if (_krx3DKeeper.load(std::memory_order_acquire) == std::this_thread::get_id())
        Krx3DDrawKept();
}

// Keeps a buffer's drawings, after those its frame kept before on the same
// target; 0 when it draws at once (one worker, no usable target).
int Krx3DFrameBegin(int32_t context, KRXSurface_t *target)
{
    Frame_t &f = _krx3DFrame;
    if (f.target != nullptr && (f.target != target || f.context != context))
        Krx3DDrawKept();
    if (_krx3DWorkers <= 1 || target == nullptr || target->lost || target->pixels == nullptr ||
        target->width <= 0 || target->height <= 0)
        return 0;
    if (f.target != nullptr)
        return 1;
    f.target = target;
    f.context = context;
    f.tileWidth = _krx3DTileWidth > 0 ? std::min(_krx3DTileWidth, target->width) : target->width;
    f.tileHeight = std::min(_krx3DTileHeight, target->height);
    f.columns = (target->width + f.tileWidth - 1) / f.tileWidth;
    f.rows = (target->height + f.tileHeight - 1) / f.tileHeight;
    size_t tiles = (size_t)f.columns * (size_t)f.rows;
    for (Batch_t &b : f.batches) {
        b.frame = &f;
        if (b.bins.size() < tiles)
            b.bins.resize(tiles);
    }
    if (_krx3DKeeper.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        _krx3DKeeper.store(std::this_thread::get_id(), std::memory_order_release);
        KRXSetKeptDrawingHook(Krx3DDrawKeptHook);
    }
    return 1;
}

// After a buffer has run: what was kept is drawn unless its frame goes on,
// and handed on if it does.
void Krx3DFrameEnd(const Context3D_t *c)
{
    const Frame_t &f = _krx3DFrame;
    if (!c->frameOpen || f.batches[f.kept].vertices.size() >= KRX3D_KEPT_VERTEX_LIMIT)
        Krx3DDrawKept();
    else
        Krx3DFrameHandOn();
}

void Krx3DContextReleased(int32_t context, void *data3D)
{
    (void)context;
    delete (Context3D_t *)data3D;
}

// The 3D state of a live context, made on first use; NULL when the context
// is not live.
Context3D_t *Krx3DContext(int32_t context)
{
    if (context == 0)
        return nullptr;
    Context3D_t *c = (Context3D_t *)KRXContextGetData3D(context);
    if (c != nullptr)
        return c;
    c = new (std::nothrow) Context3D_t;
    if (c == nullptr)
        return nullptr;
    c->mode = DEFAULT_MODE;
    c->fgColor = 0xFFFFFFFFu;
    c->clearColor = 0;
    c->texture = 0;
    c->framesBegun = 0;
    c->framesEnded = 0;
    c->frameOpen = 0;
    if (!_krx3DHookInstalled) {
        KRXSetContextReleaseHook(Krx3DContextReleased);
        _krx3DHookInstalled = 1;
    }
    if (!KRXContextSetData3D(context, c)) {
        delete c;
        return nullptr;
    }
    return c;
}

uint32_t Krx3DNextSerial(void)
{
    _krx3DSerial++;
    return _krx3DSerial;
}

// The texture as the rasteriser takes it; 0 when it has no live palette.
int Krx3DTextureForDraw(Texture_t *t, KRXRasterTexture_t *out)
{
    Palette_t *p = _krx3DPalettes.Find(t->palette);
    if (p == nullptr)
        return 0;
    if (t->cachePalette != t->palette || t->cachePaletteSerial != p->serial || t->cacheSerial != t->serial) {
        uint32_t key = t->colorKey & 0xFFFFFFu;
        for (int32_t i = 0; i < 256; i++) {
            uint32_t c = i < p->count ? (p->colors[i] & 0xFFFFFFu) : 0u;
            t->colors[i] = c;
            t->pixels[i] = KRXRasterPixelOfColor(c);
            t->keyed[i] = (uint8_t)(t->hasKey && c == key);
        }
        t->quads.resize((size_t)KRXRasterQuadsSize(t->width, t->height));
        if (!t->quads.empty())
            KRXRasterBuildQuads(t->width, t->height, t->texels, t->colors, t->keyed, t->quads.data());
        t->cachePalette = t->palette;
        t->cachePaletteSerial = p->serial;
        t->cacheSerial = t->serial;
    }
    out->width = t->width;
    out->height = t->height;
    out->texels = t->texels;
    out->colors = t->colors;
    out->pixels = t->pixels;
    out->keyed = t->keyed;
    out->quads = t->quads.empty() ? nullptr : t->quads.data();
    return 1;
}

inline float ReadFloat(const uint8_t *p)
{
    return std::bit_cast<float>(LeRead32(p));
}

// Reads count vertices of a format into a list from its element first on.
void Krx3DReadVertices(const uint8_t *data, uint32_t count, uint32_t flags, uint32_t vertexSize,
                       std::vector<KRXRasterVertex_t> *list, size_t first)
{
    if (list->size() < first + count)
        list->resize(first + count);
    // The buffer's floats are little-endian, in the order of the list's
    // vertex: on a little-endian machine a textured vertex is its bytes.
    static_assert(sizeof(KRXRasterVertex_t) == sizeof(KRXVertexTexture_t) &&
                  offsetof(KRXRasterVertex_t, r) == offsetof(KRXVertexTexture_t, r) &&
                  offsetof(KRXRasterVertex_t, u) == offsetof(KRXVertexTexture_t, u) &&
                  offsetof(KRXRasterVertex_t, w) == offsetof(KRXVertexTexture_t, w));
    if (std::endian::native == std::endian::little && flags == (KRX_VTX_COLOR | KRX_VTX_TEXTURE) &&
        vertexSize == sizeof(KRXVertexTexture_t)) {
        std::memcpy(list->data() + first, data, (size_t)count * sizeof(KRXVertexTexture_t));
        return;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *v = data + (size_t)i * vertexSize;
        KRXRasterVertex_t &out = (*list)[first + i];
        out.x = ReadFloat(v + offsetof(KRXVertexFlat_t, x));
        out.y = ReadFloat(v + offsetof(KRXVertexFlat_t, y));
        out.r = out.g = out.b = out.a = 1.0f;
        out.u = out.v = 0.0f;
        out.w = 1.0f;
        if (flags & KRX_VTX_COLOR) {
            out.r = ReadFloat(v + offsetof(KRXVertexColor_t, r));
            out.g = ReadFloat(v + offsetof(KRXVertexColor_t, g));
            out.b = ReadFloat(v + offsetof(KRXVertexColor_t, b));
            out.a = ReadFloat(v + offsetof(KRXVertexColor_t, a));
        }
        if (flags & KRX_VTX_TEXTURE) {
            out.u = ReadFloat(v + offsetof(KRXVertexTexture_t, u));
            out.v = ReadFloat(v + offsetof(KRXVertexTexture_t, v));
            out.w = ReadFloat(v + offsetof(KRXVertexTexture_t, w));
        }
    }
}

// Checks a primitive header; KRX3D_OK or the reason it is refused.
int32_t Krx3DCheckPrimitive(uint32_t code, uint32_t count, uint32_t flags, uint32_t vertexSize)
{
    uint32_t expected;
    if (flags == 0)
        expected = sizeof(KRXVertexFlat_t);
    else if (flags == KRX_VTX_COLOR)
        expected = sizeof(KRXVertexColor_t);
    else if (flags == (KRX_VTX_COLOR | KRX_VTX_TEXTURE))
        expected = sizeof(KRXVertexTexture_t);
    else
        return KRX3D_ERR_PRIMITIVE;
    if (vertexSize != expected)
        return KRX3D_ERR_PRIMITIVE;
    switch (code) {
    case KRX_PRM_POINTS:
        return count >= 1 ? KRX3D_OK : KRX3D_ERR_PRIMITIVE;
    case KRX_PRM_LINES:
        return count >= 2 && count % 2 == 0 ? KRX3D_OK : KRX3D_ERR_PRIMITIVE;
    case KRX_PRM_POLYLINE:
        return count >= 2 ? KRX3D_OK : KRX3D_ERR_PRIMITIVE;
    default:   // KRX_PRM_POLYGON
        return count >= 3 ? KRX3D_OK : KRX3D_ERR_PRIMITIVE;
    }
}

// Draws a checked primitive whose vertices are at data.
int32_t Krx3DDrawPrimitive(Context3D_t *c, KRXSurface_t *target, uint32_t code, uint32_t count, uint32_t flags,
                           uint32_t vertexSize, const uint8_t *data)
{
    KRXRasterTexture_t texture;
    KRXRasterMode_t mode;
    mode.features = c->mode.features;
    mode.blendSrc = c->mode.blendSrc;
    mode.blendDst = c->mode.blendDst;
    mode.alphaCutoff = c->mode.alphaCutoff;
    mode.cull = c->mode.cull;
    mode.color = c->fgColor;
    mode.vertexColors = (flags & KRX_VTX_COLOR) != 0;
    mode.vertexTexture = (flags & KRX_VTX_TEXTURE) != 0;
    mode.texture = nullptr;
    if (code == KRX_PRM_POLYGON && mode.vertexTexture && (mode.features & KRX_FEAT_TEXTURE) && c->texture != 0) {
        Texture_t *t = _krx3DTextures.Find(c->texture);
        if (t == nullptr)
            return KRX3D_ERR_TEXTURE;   // released since it was made current
        if (Krx3DTextureForDraw(t, &texture))
            mode.texture = &texture;
    }
    if (target == nullptr || target->lost || target->pixels == nullptr)
        return KRX3D_OK;
    if (_krx3DFrame.target == target) {
        Frame_t &f = _krx3DFrame;
        std::vector<KRXRasterVertex_t> &vertices = f.batches[f.kept].vertices;
        Look_t look;
        look.mode = mode;
        look.mode.texture = nullptr;
        look.textured = mode.texture != nullptr;
        look.texture = look.textured ? texture : KRXRasterTexture_t{};
        Drawing_t d;
        d.code = code;
        d.first = (uint32_t)vertices.size();
        d.count = count;
        d.look = Krx3DFrameLook(look);
        d.pixel = 0;
        Krx3DReadVertices(data, count, flags, vertexSize, &vertices, d.first);
        Krx3DFrameAdd(d);
        return KRX3D_OK;
    }
    Krx3DReadVertices(data, count, flags, vertexSize, &_krx3DVertices, 0);
    const KRXRasterVertex_t *v = _krx3DVertices.data();
    switch (code) {
    case KRX_PRM_POINTS:
        for (uint32_t i = 0; i < count; i++)
            KRXRasterPoint(target, &mode, &v[i]);
        break;
    case KRX_PRM_LINES:
        for (uint32_t i = 0; i + 1 < count; i += 2)
            KRXRasterLine(target, &mode, &v[i], &v[i + 1], 1);
        break;
    case KRX_PRM_POLYLINE:
        for (uint32_t i = 0; i + 1 < count; i++)
            KRXRasterLine(target, &mode, &v[i], &v[i + 1], i + 2 == count);
        break;
    default:
        KRXRasterPolygon(target, &mode, v, (int32_t)count);
        break;
    }
    return KRX3D_OK;
}

void Krx3DClear(KRXSurface_t *target, uint16_t pixel)
{
    if (_krx3DFrame.target != target) {
        KRXRasterClear(target, pixel);
        return;
    }
    Drawing_t d{};
    d.code = KRX_PKT_OPTION;
    d.pixel = pixel;
    Krx3DFrameAdd(d);
}

int32_t Krx3DSetState(Context3D_t *c, uint32_t state, uint32_t value)
{
    switch (state) {
    case KRX_STA_ENABLE:
        c->mode.features |= value;
        return KRX3D_OK;
    case KRX_STA_DISABLE:
        c->mode.features &= ~value;
        return KRX3D_OK;
    case KRX_STA_BLEND_SRC:
        c->mode.blendSrc = value;
        return KRX3D_OK;
    case KRX_STA_BLEND_DST:
        c->mode.blendDst = value;
        return KRX3D_OK;
    case KRX_STA_ALPHA_CUTOFF:
        c->mode.alphaCutoff = value;
        return KRX3D_OK;
    case KRX_STA_CULL:
        c->mode.cull = value;
        return KRX3D_OK;
    case KRX_STA_FG_COLOR:
        c->fgColor = value;
        return KRX3D_OK;
    case KRX_STA_CLEAR_COLOR:
        c->clearColor = value;
        return KRX3D_OK;
    case KRX_STA_TEX_ID:
        if (value != 0 && _krx3DTextures.Find((int32_t)value) == nullptr)
            return KRX3D_ERR_TEXTURE;
        c->texture = (int32_t)value;
        return KRX3D_OK;
    default:
        return KRX3D_ERR_STATE;
    }
}

// Runs a buffer; *stop gets the offset where it stopped.
int32_t Krx3DRun(int32_t context, Context3D_t *c, KRXSurface_t *target, uint32_t size, const uint8_t *buf,
                 uint32_t *stop)
{
    *stop = 0;
    if (buf == nullptr || size < KRX3D_MIN_BUFFER_SIZE || size % 4 != 0)
        return KRX3D_ERR_SIZE;
    if (LeRead32(buf + offsetof(KRXPktHeader_t, code)) != KRX_PKT_HEADER ||
        LeRead32(buf + offsetof(KRXPktHeader_t, size)) != size ||
        LeReadI32(buf + offsetof(KRXPktHeader_t, context)) != context)
        return KRX3D_ERR_HEADER;
    uint32_t off = sizeof(KRXPktHeader_t);
    for (;;) {
        *stop = off;
        uint32_t left = size - off;   // off <= size always holds here
        if (left < 4)
            return KRX3D_ERR_TRUNCATED;
        const uint8_t *pkt = buf + off;
        uint32_t code = LeRead32(pkt);
        int32_t rv = KRX3D_OK;
        switch (code) {
        case KRX_PKT_END:
            if (left < sizeof(KRXPktShort_t))
                return KRX3D_ERR_TRUNCATED;
            if (LeRead32(pkt + offsetof(KRXPktShort_t, value)) != 0 || left != sizeof(KRXPktShort_t))
                return KRX3D_ERR_TERMINATOR;
            *stop = size;
            return KRX3D_OK;
        case KRX_PKT_STATE:
            if (left < sizeof(KRXPktState_t))
                return KRX3D_ERR_TRUNCATED;
            rv = Krx3DSetState(c, LeRead32(pkt + offsetof(KRXPktState_t, state)),
                               LeRead32(pkt + offsetof(KRXPktState_t, value)));
            if (rv != KRX3D_OK)
                return rv;
            off += sizeof(KRXPktState_t);
            break;
        case KRX_PKT_SELECT_STATE: {
            if (left < sizeof(KRXPktSelect_t))
                return KRX3D_ERR_TRUNCATED;
            State_t *s = _krx3DStates.Find(LeReadI32(pkt + offsetof(KRXPktSelect_t, handle)));
            if (s == nullptr)
                return KRX3D_ERR_STATE_HANDLE;
            c->mode = s->mode;
            off += sizeof(KRXPktSelect_t);
            break;
        }
        case KRX_PKT_BEGIN_FRAME:
        case KRX_PKT_END_FRAME:
        case KRX_PKT_OPTION:
            if (left < sizeof(KRXPktShort_t))
                return KRX3D_ERR_TRUNCATED;
            if (code == KRX_PKT_BEGIN_FRAME) {
                c->framesBegun++;
                c->frameOpen = 1;
            } else if (code == KRX_PKT_END_FRAME) {
                c->framesEnded++;
                c->frameOpen = 0;
            }
            else if ((LeRead32(pkt + offsetof(KRXPktShort_t, value)) & KRX_OPT_CLEAR) && target != nullptr &&
                     !target->lost)
                Krx3DClear(target, KRXRasterPixelOfColor(c->clearColor));
            off += sizeof(KRXPktShort_t);
            break;
        case KRX_PRM_POINTS:
        case KRX_PRM_LINES:
        case KRX_PRM_POLYLINE:
        case KRX_PRM_POLYGON: {
            if (left < sizeof(KRXPktPrimitive_t))
                return KRX3D_ERR_TRUNCATED;
            uint32_t count = LeRead32(pkt + offsetof(KRXPktPrimitive_t, count));
            uint32_t flags = LeRead32(pkt + offsetof(KRXPktPrimitive_t, flags));
            uint32_t vertexSize = LeRead32(pkt + offsetof(KRXPktPrimitive_t, vertexSize));
            rv = Krx3DCheckPrimitive(code, count, flags, vertexSize);
            if (rv != KRX3D_OK)
                return rv;
            uint64_t bytes = (uint64_t)count * vertexSize;
            if (bytes > (uint64_t)(left - sizeof(KRXPktPrimitive_t)))
                return KRX3D_ERR_TRUNCATED;
            rv = Krx3DDrawPrimitive(c, target, code, count, flags, vertexSize, pkt + sizeof(KRXPktPrimitive_t));
            if (rv != KRX3D_OK)
                return rv;
            off += sizeof(KRXPktPrimitive_t) + (uint32_t)bytes;
            break;
        }
        default:
            return KRX3D_ERR_OPCODE;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Command buffers and states

int32_t KRX3DExecute(int32_t context, int32_t size, const void *buffer, int32_t resultSize, void *result)
{
    if (_krx3DExecuteHook != nullptr)
        _krx3DExecuteHook(context, size, buffer);
    uint32_t stop = 0;
    int32_t rv;
    Context3D_t *c = Krx3DContext(context);
    if (c == nullptr)
        rv = KRX3D_ERR_CONTEXT;
    else if (size < 0)
        rv = KRX3D_ERR_SIZE;
    else {
        KRXSurface_t *target = KRXContextGetTarget(context);
        Krx3DFrameBegin(context, target);
        rv = Krx3DRun(context, c, target, (uint32_t)size, (const uint8_t *)buffer, &stop);
        Krx3DFrameEnd(c);
    }
    if (result != nullptr && resultSize >= 8) {
        LeWrite32(result, (uint32_t)rv);
        LeWrite32((uint8_t *)result + 4, stop);
    }
    return rv;
}

int32_t KRX3DCaptureState(int32_t context)
{
    Context3D_t *c = Krx3DContext(context);
    if (c == nullptr)
        return 0;
    State_t *s = new (std::nothrow) State_t;
    if (s == nullptr)
        return 0;
    s->mode = c->mode;
    int32_t handle = _krx3DStates.Add(s);
    if (handle == 0)
        delete s;
    return handle;
}

int32_t KRX3DReleaseState(int32_t context, int32_t state)
{
    (void)context;
    State_t *s = _krx3DStates.Remove(state);
    if (s == nullptr)
        return 0;
    delete s;
    return 1;
}

uint32_t KRX3DGetFramesBegun(int32_t context)
{
    Context3D_t *c = (Context3D_t *)KRXContextGetData3D(context);
    return c != nullptr ? c->framesBegun : 0;
}

uint32_t KRX3DGetFramesEnded(int32_t context)
{
    Context3D_t *c = (Context3D_t *)KRXContextGetData3D(context);
    return c != nullptr ? c->framesEnded : 0;
}

void KRX3DSetExecuteHook(KRX3DExecuteHook_t hook)
{
    _krx3DExecuteHook = hook;
}

void KRX3DSetWorkers(int32_t workers, int32_t tileWidth, int32_t tileHeight)
{
    Krx3DDrawKeptHook();
    _krx3DWorkers = std::max(1, std::min(workers, KRX3D_MAX_WORKERS));
    _krx3DTileWidth = std::max(tileWidth, 0);
    _krx3DTileHeight = tileHeight > 0 ? tileHeight : KRX3D_DEFAULT_TILE_HEIGHT;
    if (_krx3DWorkers == 1)
        KRXTilesStop();
}

int32_t KRX3DGetWorkers(void)
{
    return _krx3DWorkers;
}

// ---------------------------------------------------------------------------
// Textures

int32_t KRX3DCreateTexture(int32_t context, int32_t format, int32_t bitsPerPixel, int32_t width, int32_t height)
{
    if (Krx3DContext(context) == nullptr || bitsPerPixel != 8 || width < 1 || height < 1 ||
        width > KRX3D_MAX_TEXTURE_SIZE || height > KRX3D_MAX_TEXTURE_SIZE)
        return 0;
    Texture_t *t = new (std::nothrow) Texture_t{};
    if (t == nullptr)
        return 0;
    t->texels = new (std::nothrow) uint8_t[(size_t)width * (size_t)height]();
    if (t->texels == nullptr) {
        delete t;
        return 0;
    }
    t->format = format;
    t->width = width;
    t->height = height;
    t->serial = Krx3DNextSerial();
    int32_t handle = _krx3DTextures.Add(t);
    if (handle == 0) {
        delete[] t->texels;
        delete t;
    }
    return handle;
}

int32_t KRX3DLoadTexture(int32_t context, int32_t bitsPerPixel, int32_t level, int32_t width, int32_t height,
                         int32_t pitch, int32_t texture, uint32_t colorKey, const void *pixels)
{
    Krx3DDrawKeptHook();
    Texture_t *t = _krx3DTextures.Find(texture);
    if (Krx3DContext(context) == nullptr || t == nullptr || bitsPerPixel != 8 || level != 0 ||
        width != t->width || height != t->height || pitch < width || pixels == nullptr)
        return 0;
    const uint8_t *src = (const uint8_t *)pixels;
    for (int32_t y = 0; y < height; y++)
        std::memcpy(t->texels + (size_t)y * (size_t)width, src + (size_t)y * (size_t)pitch, (size_t)width);
    t->hasKey = 1;
    t->colorKey = colorKey;
    t->serial = Krx3DNextSerial();
    return 1;
}

int32_t KRX3DAttachPalette(int32_t context, int32_t texture, int32_t palette)
{
    Krx3DDrawKeptHook();
    Texture_t *t = _krx3DTextures.Find(texture);
    if (Krx3DContext(context) == nullptr || t == nullptr)
        return 0;
    if (palette != 0 && _krx3DPalettes.Find(palette) == nullptr)
        return 0;
    t->palette = palette;
    t->serial = Krx3DNextSerial();
    return 1;
}

int32_t KRX3DReleaseTexture(int32_t context, int32_t texture)
{
    Krx3DDrawKeptHook();
    (void)context;
    Texture_t *t = _krx3DTextures.Remove(texture);
    if (t == nullptr)
        return 0;
    delete[] t->texels;
    delete t;
    return 1;
}

// ---------------------------------------------------------------------------
// Palettes

int32_t KRX3DCreatePalette(int32_t context, int32_t bitsPerEntry, int32_t count)
{
    if (Krx3DContext(context) == nullptr || bitsPerEntry != 32 || count < 1 || count > 256)
        return 0;
    Palette_t *p = new (std::nothrow) Palette_t;
    if (p == nullptr)
        return 0;
    std::memset(p, 0, sizeof(*p));
    p->count = count;
    p->serial = Krx3DNextSerial();
    int32_t handle = _krx3DPalettes.Add(p);
    if (handle == 0)
        delete p;
    return handle;
}

int32_t KRX3DFillPalette(int32_t context, int32_t palette, int32_t flags, int32_t bitsPerEntry, int32_t first,
                         int32_t count, const void *colors)
{
    Krx3DDrawKeptHook();
    (void)flags;
    Palette_t *p = _krx3DPalettes.Find(palette);
    if (Krx3DContext(context) == nullptr || p == nullptr || bitsPerEntry != 32 || first < 0 || count < 0 ||
        first > p->count || count > p->count - first || (count > 0 && colors == nullptr))
        return 0;
    const uint8_t *src = (const uint8_t *)colors;
    for (int32_t i = 0; i < count; i++)
        p->colors[first + i] = LeRead32(src + (size_t)i * 4);
    p->serial = Krx3DNextSerial();
    return 1;
}

int32_t KRX3DReleasePalette(int32_t context, int32_t palette)
{
    Krx3DDrawKeptHook();
    (void)context;
    Palette_t *p = _krx3DPalettes.Remove(palette);
    if (p == nullptr)
        return 0;
    delete p;
    return 1;
}

// ---------------------------------------------------------------------------
// The end

void KRX3DShutdown(void)
{
    Krx3DDrawKeptHook();
    for (auto &s : _krx3DTextures.slots)
        if (s.handle != 0)
            KRX3DReleaseTexture(0, s.handle);
    for (auto &s : _krx3DPalettes.slots)
        if (s.handle != 0)
            KRX3DReleasePalette(0, s.handle);
    for (auto &s : _krx3DStates.slots)
        if (s.handle != 0)
            KRX3DReleaseState(0, s.handle);
    KRXTilesStop();
}

int32_t KRX3DGetTextureCount(void)
{
    return _krx3DTextures.live;
}

int32_t KRX3DGetPaletteCount(void)
{
    return _krx3DPalettes.live;
}

int32_t KRX3DGetStateCount(void)
{
    return _krx3DStates.live;
}
