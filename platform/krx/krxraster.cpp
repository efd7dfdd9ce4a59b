// The software rasteriser: see krxraster.h for the rules it keeps.
#include "platform/krx/krxraster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#define RASTER_INLINE inline __attribute__((always_inline))

namespace {

// ---------------------------------------------------------------------------
// Colour conversion tables

struct RasterTables_t {
    uint8_t to5[256];
    uint8_t to6[256];
    uint8_t from5[32];
    uint8_t from6[64];
};

constexpr RasterTables_t RasterMakeTables()
{
    RasterTables_t t{};
    for (int v = 0; v < 256; v++) {
        t.to5[v] = (uint8_t)((v * 31 + 127) / 255);
        t.to6[v] = (uint8_t)((v * 63 + 127) / 255);
    }
    for (int v = 0; v < 32; v++)
        t.from5[v] = (uint8_t)((v << 3) | (v >> 2));
    for (int v = 0; v < 64; v++)
        t.from6[v] = (uint8_t)((v << 2) | (v >> 4));
    return t;
}

constexpr RasterTables_t _rasterTables = RasterMakeTables();

const int64_t SUB = 1 << KRX_RASTER_SUBPIXEL_BITS;   // fixed units per pixel
const int64_t HALF = SUB / 2;
const double COLOR_GRADIENT_LIMIT = 16777216.0;       // 0..255 units per pixel
const double TEXEL_LIMIT = 1073741824.0;              // 2^30 texels

RASTER_INLINE uint16_t RasterPack(uint32_t r, uint32_t g, uint32_t b)
{
    return (uint16_t)((_rasterTables.to5[r] << 11) | (_rasterTables.to6[g] << 5) | _rasterTables.to5[b]);
}

// Rounded product of two 0..255 values: (t c) / 255 to the nearest integer.
RASTER_INLINE uint32_t RasterMul255(uint32_t t, uint32_t c)
{
    uint32_t x = t * c + 128;
    return (x + (x >> 8)) >> 8;
}

// ---------------------------------------------------------------------------
// Integer helpers

inline int64_t FloorDiv(int64_t n, int64_t d)   // d > 0
{
    int64_t q = n / d;
    if ((n % d) != 0 && n < 0)
        q--;
    return q;
}

inline int64_t CeilDiv(int64_t n, int64_t d)    // d > 0
{
    return -FloorDiv(-n, d);
}

inline double ClampD(double x, double limit)
{
    if (x != x)
        return 0.0;
    if (x > limit)
        return limit;
    if (x < -limit)
        return -limit;
    return x;
}

// floor(x) of a value already limited to well inside the int64 range.
RASTER_INLINE int64_t Floor64(double x)
{
    int64_t i = (int64_t)x;
    return i - (int64_t)(x < (double)i);
}

inline int64_t RoundFix16(double x, double limit)
{
    return Floor64(ClampD(x, limit) * 65536.0 + 0.5);
}

inline uint32_t ClampByte(int64_t v)
{
    return v < 0 ? 0u : v > 255 ? 255u : (uint32_t)v;
}

// A 0..1 float to 0..255 (not rounded), NaN as 0.
inline double Unit255(float f)
{
    double d = (double)f;
    if (!(d > 0.0))
        return 0.0;
    if (d > 1.0)
        return 255.0;
    return d * 255.0;
}

inline uint32_t Round255(double c)
{
    return ClampByte(Floor64(c + 0.5));
}

// A screen position in fixed units; 0 for NaN (the caller drops the primitive).
inline int ToFixed(float f, int64_t *out)
{
    if (f != f)
        return 0;
    double d = (double)f;
    if (d > (double)KRX_RASTER_COORD_LIMIT)
        d = (double)KRX_RASTER_COORD_LIMIT;
    if (d < -(double)KRX_RASTER_COORD_LIMIT)
        d = -(double)KRX_RASTER_COORD_LIMIT;
    *out = Floor64(d * (double)SUB + 0.5);
    return 1;
}

// ---------------------------------------------------------------------------
// What a primitive draws with, resolved once from the mode.

struct Shade_t {
    int textured;
    int gouraud;
    int blend;
    int modulate;
    int key;
    int filter;
    int wrap;
    int perspective;
    uint32_t blendSrc;
    uint32_t blendDst;
    uint32_t cutoff;
    uint32_t flat[4];      // r, g, b, a of a flat primitive
    uint16_t flatPixel;
    const KRXRasterTexture_t *tex;
    int texPow2W;
    int texPow2H;
};

// One vertex in rasteriser units.
struct Vtx_t {
    int64_t X, Y;       // fixed units
    double c[4];        // r, g, b, a in 0..255
    double s, t, q;     // texel coordinates (times q) and q = 1/w (1 when affine)
};

inline int IsPow2(int32_t n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

void ShadeResolve(Shade_t *s, const KRXRasterMode_t *mode, const KRXRasterVertex_t *first)
{
    uint32_t f = mode->features;
    const KRXRasterTexture_t *tex = mode->texture;
    s->textured = (f & KRX_FEAT_TEXTURE) && mode->vertexTexture && tex != nullptr && tex->width > 0 &&
                  tex->height > 0 && tex->texels != nullptr && tex->colors != nullptr &&
                  tex->pixels != nullptr && tex->keyed != nullptr;
    s->gouraud = (f & KRX_FEAT_GOURAUD) && mode->vertexColors;
    s->blend = (f & KRX_FEAT_BLEND) != 0;
    s->modulate = (f & KRX_FEAT_MODULATE) != 0;
    s->key = (f & KRX_FEAT_COLORKEY) != 0;
    s->filter = (f & KRX_FEAT_FILTER) != 0;
    s->wrap = (f & KRX_FEAT_WRAP) != 0;
    s->perspective = (f & KRX_FEAT_PERSPECTIVE) != 0;
    s->blendSrc = mode->blendSrc;
    s->blendDst = mode->blendDst;
    s->cutoff = mode->alphaCutoff;
    if (mode->vertexColors) {
        s->flat[0] = Round255(Unit255(first->r));
        s->flat[1] = Round255(Unit255(first->g));
        s->flat[2] = Round255(Unit255(first->b));
        s->flat[3] = Round255(Unit255(first->a));
    } else {
        s->flat[0] = mode->color & 0xFF;
        s->flat[1] = (mode->color >> 8) & 0xFF;
        s->flat[2] = (mode->color >> 16) & 0xFF;
        s->flat[3] = mode->color >> 24;
    }
    s->flatPixel = RasterPack(s->flat[0], s->flat[1], s->flat[2]);
    s->tex = s->textured ? tex : nullptr;
    s->texPow2W = s->textured && IsPow2(tex->width);
    s->texPow2H = s->textured && IsPow2(tex->height);
}

RASTER_INLINE int32_t TexCoord(int64_t i, int32_t n, int pow2, int wrap)
{
    if (wrap) {
        if (pow2)
            return (int32_t)(i & (int64_t)(n - 1));
        int64_t m = i % n;
        return (int32_t)(m < 0 ? m + n : m);
    }
    return i < 0 ? 0 : i >= n ? n - 1 : (int32_t)i;
}

// Limits a texel coordinate (never NaN here) without branches.
RASTER_INLINE double LimitTexel(double x)
{
    return std::max(std::min(x, TEXEL_LIMIT), -TEXEL_LIMIT);
}

// What a span reads of its texture, held in locals: the program is built
// without strict aliasing, so fields read through pointers would be read
// again after every pixel store.
struct TexLocal_t {
    const uint8_t *texels;
    const uint32_t *colors;
    const uint16_t *pixels;
    const uint8_t *keyed;
    int32_t width, height;
    int pow2W, pow2H, wrap, key, filter;
};

TexLocal_t TexLocalOf(const Shade_t &s)
{
    TexLocal_t t;
    t.texels = s.tex->texels;
    t.colors = s.tex->colors;
    t.pixels = s.tex->pixels;
    t.keyed = s.tex->keyed;
    t.width = s.tex->width;
    t.height = s.tex->height;
    t.pow2W = s.texPow2W;
    t.pow2H = s.texPow2H;
    t.wrap = s.wrap;
    t.key = s.key;
    t.filter = s.filter;
    return t;
}

// The texel colour at texel coordinates (S, T) in 1/65536 texel; 0 when
// the pixel is keyed out. *index gets the nearest texel's index.
RASTER_INLINE int TexSample(const TexLocal_t &tex, int64_t S, int64_t T, uint32_t *rgb, uint32_t *index)
{
    int32_t in = TexCoord(S >> 16, tex.width, tex.pow2W, tex.wrap);
    int32_t jn = TexCoord(T >> 16, tex.height, tex.pow2H, tex.wrap);
    uint32_t idx = tex.texels[(size_t)jn * (size_t)tex.width + (size_t)in];
    *index = idx;
    if (tex.key && tex.keyed[idx])
        return 0;
    uint32_t cn = tex.colors[idx];
    if (!tex.filter) {
        *rgb = cn;
        return 1;
    }
    int64_t S2 = S - 32768;
    int64_t T2 = T - 32768;
    uint32_t fx = (uint32_t)((S2 >> 8) & 0xFF);
    uint32_t fy = (uint32_t)((T2 >> 8) & 0xFF);
    int32_t i0 = TexCoord(S2 >> 16, tex.width, tex.pow2W, tex.wrap);
    int32_t i1 = TexCoord((S2 >> 16) + 1, tex.width, tex.pow2W, tex.wrap);
    int32_t j0 = TexCoord(T2 >> 16, tex.height, tex.pow2H, tex.wrap);
    int32_t j1 = TexCoord((T2 >> 16) + 1, tex.height, tex.pow2H, tex.wrap);
    const uint8_t *row0 = tex.texels + (size_t)j0 * (size_t)tex.width;
    const uint8_t *row1 = tex.texels + (size_t)j1 * (size_t)tex.width;
    uint32_t t00 = row0[i0], t10 = row0[i1], t01 = row1[i0], t11 = row1[i1];
    uint32_t c00 = (tex.key && tex.keyed[t00]) ? cn : tex.colors[t00];
    uint32_t c10 = (tex.key && tex.keyed[t10]) ? cn : tex.colors[t10];
    uint32_t c01 = (tex.key && tex.keyed[t01]) ? cn : tex.colors[t01];
    uint32_t c11 = (tex.key && tex.keyed[t11]) ? cn : tex.colors[t11];
    uint64_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    // Each channel is sum(c x w) / 65536 rounded; red and blue ride in two
    // 32-bit lanes of one product (every lane sum stays below 2^25).
    auto rb = [](uint32_t c) { return (uint64_t)(c & 0xFF) | ((uint64_t)(c & 0xFF0000) << 16); };
    uint64_t RB = rb(c00) * w00 + rb(c10) * w10 + rb(c01) * w01 + rb(c11) * w11 + 0x0000800000008000ull;
    uint64_t G = ((c00 >> 8) & 0xFF) * w00 + ((c10 >> 8) & 0xFF) * w10 + ((c01 >> 8) & 0xFF) * w01 +
                 ((c11 >> 8) & 0xFF) * w11 + 32768;
    *rgb = (uint32_t)((RB >> 16) & 0xFF) | (uint32_t)(((G >> 16) & 0xFF) << 8) | (uint32_t)(((RB >> 48) & 0xFF) << 16);
    return 1;
}

// How fragments are written, held in locals (see TexLocal_t).
// A blend factor as mul x a + add.
struct Blend_t {
    int blend;
    int32_t srcMul, srcAdd, dstMul, dstAdd;
    uint32_t cutoff;
};

void FactorOf(uint32_t factor, int32_t *mul, int32_t *add)
{
    switch (factor) {
    case KRX_BLEND_ALPHA:
        *mul = 1, *add = 0;
        return;
    case KRX_BLEND_INV_ALPHA:
        *mul = -1, *add = 255;
        return;
    case KRX_BLEND_ONE:
        *mul = 0, *add = 255;
        return;
    default:
        *mul = 0, *add = 0;
        return;
    }
}

Blend_t BlendOf(const Shade_t &s)
{
    Blend_t b;
    b.blend = s.blend;
    b.cutoff = s.cutoff;
    FactorOf(s.blendSrc, &b.srcMul, &b.srcAdd);
    FactorOf(s.blendDst, &b.dstMul, &b.dstAdd);
    return b;
}

// Writes one fragment; 1 when a pixel was written.
RASTER_INLINE int PutFragment(const Blend_t &s, uint16_t *dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    if (s.blend) {
        if (a < s.cutoff)
            return 0;
        uint16_t d = *dst;
        uint32_t dr = _rasterTables.from5[d >> 11];
        uint32_t dg = _rasterTables.from6[(d >> 5) & 0x3F];
        uint32_t db = _rasterTables.from5[d & 0x1F];
        uint32_t fs = (uint32_t)(s.srcMul * (int32_t)a + s.srcAdd);
        uint32_t fd = (uint32_t)(s.dstMul * (int32_t)a + s.dstAdd);
        r = (r * fs + dr * fd + 127) / 255;
        g = (g * fs + dg * fd + 127) / 255;
        b = (b * fs + db * fd + 127) / 255;
        if (r > 255)
            r = 255;
        if (g > 255)
            g = 255;
        if (b > 255)
            b = 255;
    }
    *dst = RasterPack(r, g, b);
    return 1;
}

inline uint16_t *RowOf(KRXSurface_t *t, int64_t y)
{
    return (uint16_t *)((uint8_t *)t->pixels + (intptr_t)y * t->pitch);
}

// The interpolants of a triangle: value = base + dx * (x - x0) + dy * (y - y0).
struct Plane_t {
    double base, dx, dy;
};

Plane_t PlaneOf(double fa, double fb, double fc, const double *geo)
{
    // geo: xa, ya, xb - xa, yb - ya, xc - xa, yc - ya, det
    double d1 = fb - fa;
    double d2 = fc - fa;
    Plane_t p;
    p.base = fa;
    p.dx = (d1 * geo[5] - d2 * geo[3]) / geo[6];
    p.dy = (d2 * geo[2] - d1 * geo[4]) / geo[6];
    return p;
}

inline double PlaneAt(const Plane_t &p, const double *geo, double x, double y)
{
    return p.base + p.dx * (x - geo[0]) + p.dy * (y - geo[1]);
}

RASTER_INLINE uint32_t FixByte(int64_t v)
{
    v = (v + 32768) >> 16;
    v = v < 0 ? 0 : v;
    return (uint32_t)(v > 255 ? 255 : v);
}

// Textured spans are exact at every KRX_RASTER_TEXTURE_SPAN-th pixel
// counted from the triangle's own start of the row (before any cut by the
// surface, so what a pixel shows does not depend on clipping): there u/w,
// v/w and 1/w are divided; in between the texel coordinates step linearly
// in 1/65536 texel.
#define KRX_RASTER_TEXTURE_SPAN 16

// The texture interpolants of a row at the pixel centre of its unclipped
// first pixel, and their change per pixel.
struct TexRow_t {
    int64_t start;     // the unclipped first pixel of the row
    int64_t end;       // the unclipped last pixel
    double q, sq, tq;
    double dq, dsq, dtq;
};

// Texel coordinates (1/65536 texel) at pixel x of a row.
RASTER_INLINE void TexAt(const TexRow_t &t, int perspective, int64_t x, int64_t *S, int64_t *T)
{
    double n = (double)(x - t.start);
    double su = t.sq + t.dsq * n;
    double tv = t.tq + t.dtq * n;
    if (perspective) {
        // q is positive inside the triangle; a rounding that takes it to 0
        // or below gives a huge coordinate, which is then limited.
        double inv = 1.0 / std::max(t.q + t.dq * n, 1e-300);
        su *= inv;
        tv *= inv;
    }
    *S = Floor64(LimitTexel(su) * 65536.0);
    *T = Floor64(LimitTexel(tv) * 65536.0);
}

// One span of a triangle: pixels x0..x1 of a row.
template <bool TEX, bool GOUR>
int32_t DrawSpan(const Shade_t &s, uint16_t *row, int64_t x0, int64_t x1, int64_t *cf, const int64_t *dc,
                 const TexRow_t &tr)
{
    int32_t written = 0;
    uint32_t r = s.flat[0], g = s.flat[1], b = s.flat[2], a = s.flat[3];
    const bool blend = s.blend != 0;
    if (!TEX && !GOUR && !blend) {
        uint16_t pixel = s.flatPixel;
        for (int64_t x = x0; x <= x1; x++)
            row[x] = pixel;
        return (int32_t)(x1 - x0 + 1);
    }
    const int perspective = s.perspective;
    const bool modulate = s.modulate != 0;
    // A nearest texel that is neither shaded nor blended is written as the
    // texture's own RGB565 value.
    const bool direct = TEX && !blend && !modulate && !s.filter;
    const TexLocal_t tex = TEX ? TexLocalOf(s) : TexLocal_t{};
    const Blend_t bl = BlendOf(s);
    int64_t c0 = cf[0], c1 = cf[1], c2 = cf[2], c3 = cf[3];
    const int64_t d0 = dc[0], d1 = dc[1], d2 = dc[2], d3 = dc[3];
    // The texture span being stepped: its last pixel, the coordinates of
    // the current pixel and their step.
    int64_t S = 0, T = 0, dS = 0, dT = 0, spanLast = x0 - 1;
    for (int64_t x = x0; x <= x1; x++) {
        if (TEX && x > spanLast) {
            int64_t first = tr.start + (x - tr.start) / KRX_RASTER_TEXTURE_SPAN * KRX_RASTER_TEXTURE_SPAN;
            int64_t last = std::min(first + KRX_RASTER_TEXTURE_SPAN - 1, tr.end);
            int64_t S1, T1;
            TexAt(tr, perspective, first, &S, &T);
            TexAt(tr, perspective, last, &S1, &T1);
            int64_t n = last - first;
            dS = n > 0 ? (S1 - S) / n : 0;
            dT = n > 0 ? (T1 - T) / n : 0;
            S += dS * (x - first);
            T += dT * (x - first);
            spanLast = last;
        }
        if (GOUR) {
            r = FixByte(c0);
            g = FixByte(c1);
            b = FixByte(c2);
            c0 += d0;
            c1 += d1;
            c2 += d2;
            if (blend) {   // the opacity matters only when blending
                a = FixByte(c3);
                c3 += d3;
            }
        }
        if (TEX) {
            uint32_t texel, index;
            int keep = TexSample(tex, S, T, &texel, &index);
            S += dS;
            T += dT;
            if (!keep)
                continue;
            if (direct) {
                row[x] = tex.pixels[index];
                written++;
                continue;
            }
            uint32_t tr8 = texel & 0xFF, tg8 = (texel >> 8) & 0xFF, tb8 = (texel >> 16) & 0xFF;
            if (modulate) {
                tr8 = RasterMul255(tr8, r);
                tg8 = RasterMul255(tg8, g);
                tb8 = RasterMul255(tb8, b);
            }
            written += PutFragment(bl, &row[x], tr8, tg8, tb8, a);
        } else {
            written += PutFragment(bl, &row[x], r, g, b, a);
        }
    }
    return written;
}

typedef int32_t (*SpanFunc_t)(const Shade_t &, uint16_t *, int64_t, int64_t, int64_t *, const int64_t *,
                              const TexRow_t &);

struct Edge_t {
    int64_t A, B, C, bias;
};

// The bound an edge puts on the pixels of successive rows, stepped exactly:
// for an edge that bounds on the left, the first pixel x with
// K x + M >= 0 (K > 0) is ceil(-M / K); on the right (K < 0) the last is
// floor(M / -K); M grows by B x SUB per row. The quotient and remainder are
// carried from row to row, so there is no division per row.
struct EdgeStep_t {
    int kind;          // 1 left bound, -1 right bound, 0 horizontal
    int64_t q, r;      // N = q d + r, 0 <= r < d
    int64_t dq, dr;    // the step of N per row, likewise
    int64_t d;
    int64_t M, dM;     // horizontal edges: the value itself
};

void EdgeStepStart(EdgeStep_t *e, const Edge_t &edge, int64_t row)
{
    int64_t K = edge.A * SUB;
    int64_t M = edge.A * HALF + edge.B * (row * SUB + HALF) + edge.C - edge.bias;
    int64_t dM = edge.B * SUB;
    e->M = M;
    e->dM = dM;
    if (K == 0) {
        e->kind = 0;
        return;
    }
    int64_t N, E;
    if (K > 0) {
        e->kind = 1;
        e->d = K;
        N = -M;
        E = -dM;
    } else {
        e->kind = -1;
        e->d = -K;
        N = M;
        E = dM;
    }
    e->q = FloorDiv(N, e->d);
    e->r = N - e->q * e->d;
    e->dq = FloorDiv(E, e->d);
    e->dr = E - e->dq * e->d;
}

RASTER_INLINE void EdgeStepNext(EdgeStep_t *e)
{
    if (e->kind == 0) {
        e->M += e->dM;
        return;
    }
    // Without a branch: the carry is as likely as not.
    int64_t r = e->r + e->dr;
    int64_t carry = (int64_t)(r >= e->d);
    e->q += e->dq + carry;
    e->r = r - carry * e->d;
}

// One triangle whose vertices run clockwise on the screen (area2 > 0).
int32_t DrawTriangle(KRXSurface_t *target, const Shade_t &s, const Vtx_t *va, const Vtx_t *vb, const Vtx_t *vc,
                     int64_t area2)
{
    const Vtx_t *v[3] = {va, vb, vc};
    Edge_t e[3];
    for (int i = 0; i < 3; i++) {
        const Vtx_t *p0 = v[i];
        const Vtx_t *p1 = v[(i + 1) % 3];
        e[i].A = p0->Y - p1->Y;
        e[i].B = p1->X - p0->X;
        e[i].C = -(e[i].A * p0->X + e[i].B * p0->Y);
        int topLeft = e[i].A > 0 || (e[i].A == 0 && e[i].B > 0);
        e[i].bias = topLeft ? 0 : 1;
    }
    int64_t ymin = va->Y, ymax = va->Y;
    for (int i = 1; i < 3; i++) {
        if (v[i]->Y < ymin)
            ymin = v[i]->Y;
        if (v[i]->Y > ymax)
            ymax = v[i]->Y;
    }
    int64_t rowFirst = CeilDiv(ymin - HALF, SUB);
    int64_t rowLast = FloorDiv(ymax - HALF, SUB);
    if (rowFirst < 0)
        rowFirst = 0;
    if (rowLast > target->height - 1)
        rowLast = target->height - 1;
    if (rowFirst > rowLast)
        return 0;

    // Interpolation planes in pixel units.
    double geo[7];
    double xa = (double)va->X / (double)SUB, ya = (double)va->Y / (double)SUB;
    geo[0] = xa;
    geo[1] = ya;
    geo[2] = (double)vb->X / (double)SUB - xa;
    geo[3] = (double)vb->Y / (double)SUB - ya;
    geo[4] = (double)vc->X / (double)SUB - xa;
    geo[5] = (double)vc->Y / (double)SUB - ya;
    geo[6] = (double)area2 / (double)(SUB * SUB);
    Plane_t ps = {0, 0, 0}, pt = {0, 0, 0}, pq = {1, 0, 0};
    // Colours in 1/65536 units, stepped exactly: value at pixel (x, y) =
    // co + dc (x - ox) + dr (y - oy), anchored at the first vertex's pixel.
    int64_t dc[4] = {0, 0, 0, 0}, dr[4] = {0, 0, 0, 0}, co[4] = {0, 0, 0, 0};
    int64_t ox = FloorDiv(va->X, SUB), oy = FloorDiv(va->Y, SUB);
    if (s.gouraud) {
        for (int k = 0; k < 4; k++) {
            Plane_t pc = PlaneOf(va->c[k], vb->c[k], vc->c[k], geo);
            pc.dx = ClampD(pc.dx, COLOR_GRADIENT_LIMIT);
            pc.dy = ClampD(pc.dy, COLOR_GRADIENT_LIMIT);
            dc[k] = RoundFix16(pc.dx, COLOR_GRADIENT_LIMIT);
            dr[k] = RoundFix16(pc.dy, COLOR_GRADIENT_LIMIT);
            co[k] = RoundFix16(PlaneAt(pc, geo, (double)ox + 0.5, (double)oy + 0.5), 1073741824.0);
        }
    }
    if (s.textured) {
        ps = PlaneOf(va->s, vb->s, vc->s, geo);
        pt = PlaneOf(va->t, vb->t, vc->t, geo);
        if (s.perspective)
            pq = PlaneOf(va->q, vb->q, vc->q, geo);
    }
    SpanFunc_t span = s.textured ? (s.gouraud ? DrawSpan<true, true> : DrawSpan<true, false>)
                                 : (s.gouraud ? DrawSpan<false, true> : DrawSpan<false, false>);

    int32_t written = 0;
    int64_t width = target->width;
    EdgeStep_t step[3];
    for (int i = 0; i < 3; i++)
        EdgeStepStart(&step[i], e[i], rowFirst);
    for (int64_t py = rowFirst; py <= rowLast; py++) {
        // The row of the triangle, then the part of it on the surface.
        int64_t loRaw = INT64_MIN / 4, hiRaw = INT64_MAX / 4;
        int empty = 0;
        for (int i = 0; i < 3; i++) {
            const EdgeStep_t &t = step[i];
            if (t.kind > 0) {
                int64_t b = t.q + (t.r != 0);
                loRaw = b > loRaw ? b : loRaw;
            } else if (t.kind < 0) {
                hiRaw = t.q < hiRaw ? t.q : hiRaw;
            } else if (t.M < 0) {
                empty = 1;
            }
        }
        for (int i = 0; i < 3; i++)
            EdgeStepNext(&step[i]);
        int64_t lo = loRaw > 0 ? loRaw : 0, hi = hiRaw < width - 1 ? hiRaw : width - 1;
        if (empty || lo > hi)
            continue;
        double cy = (double)py + 0.5;
        int64_t cf[4] = {0, 0, 0, 0};
        if (s.gouraud)
            for (int k = 0; k < 4; k++)
                cf[k] = co[k] + dc[k] * (lo - ox) + dr[k] * (py - oy);
        TexRow_t tr = {loRaw, hiRaw, 1.0, 0.0, 0.0, 0.0, ps.dx, pt.dx};
        if (s.textured) {
            double rx = (double)loRaw + 0.5;
            tr.sq = PlaneAt(ps, geo, rx, cy);
            tr.tq = PlaneAt(pt, geo, rx, cy);
            if (s.perspective) {
                tr.q = PlaneAt(pq, geo, rx, cy);
                tr.dq = pq.dx;
            }
        }
        written += span(s, RowOf(target, py), lo, hi, cf, dc, tr);
    }
    return written;
}

int TargetUsable(KRXSurface_t *target, const KRXRasterMode_t *mode)
{
    return target != nullptr && mode != nullptr && target->pixels != nullptr && target->width > 0 &&
           target->height > 0 && (mode->features & KRX_FEAT_WRITE) != 0;
}

}  // namespace

uint16_t KRXRasterPack565(uint32_t r, uint32_t g, uint32_t b)
{
    return RasterPack(r & 0xFF, g & 0xFF, b & 0xFF);
}

void KRXRasterUnpack565(uint16_t pixel, uint32_t *r, uint32_t *g, uint32_t *b)
{
    *r = _rasterTables.from5[pixel >> 11];
    *g = _rasterTables.from6[(pixel >> 5) & 0x3F];
    *b = _rasterTables.from5[pixel & 0x1F];
}

uint16_t KRXRasterPixelOfColor(uint32_t color)
{
    return RasterPack(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void KRXRasterClear(KRXSurface_t *target, uint16_t pixel)
{
    if (target == nullptr || target->pixels == nullptr)
        return;
    for (int32_t y = 0; y < target->height; y++) {
        uint16_t *row = RowOf(target, y);
        for (int32_t x = 0; x < target->width; x++)
            row[x] = pixel;
    }
}

int32_t KRXRasterPoint(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v)
{
    if (!TargetUsable(target, mode) || v == nullptr)
        return 0;
    int64_t X, Y;
    if (!ToFixed(v->x, &X) || !ToFixed(v->y, &Y))
        return 0;
    int64_t px = FloorDiv(X, SUB), py = FloorDiv(Y, SUB);
    if (px < 0 || py < 0 || px >= target->width || py >= target->height)
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, v);
    return PutFragment(BlendOf(s), RowOf(target, py) + px, s.flat[0], s.flat[1], s.flat[2], s.flat[3]);
}

int32_t KRXRasterLine(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *a,
                      const KRXRasterVertex_t *b, int32_t drawLast)
{
    if (!TargetUsable(target, mode) || a == nullptr || b == nullptr)
        return 0;
    int64_t P0[2], P1[2];
    if (!ToFixed(a->x, &P0[0]) || !ToFixed(a->y, &P0[1]) || !ToFixed(b->x, &P1[0]) || !ToFixed(b->y, &P1[1]))
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, a);
    double ca[4] = {Unit255(a->r), Unit255(a->g), Unit255(a->b), Unit255(a->a)};
    double cb[4] = {Unit255(b->r), Unit255(b->g), Unit255(b->b), Unit255(b->a)};

    int64_t d0 = P1[0] - P0[0], d1 = P1[1] - P0[1];
    int major = (d0 < 0 ? -d0 : d0) >= (d1 < 0 ? -d1 : d1) ? 0 : 1;
    int minor = 1 - major;
    int64_t limit[2] = {target->width, target->height};
    int64_t dM = P1[major] - P0[major], dm = P1[minor] - P0[minor];
    int64_t pa = FloorDiv(P0[major], SUB), pb = FloorDiv(P1[major], SUB);
    int64_t step = pb >= pa ? 1 : -1;
    int64_t n = pb >= pa ? pb - pa : pa - pb;
    int64_t last = drawLast ? n : n - 1;
    // Only the steps whose pixel lies inside the target along the major axis.
    int64_t iFirst = 0, iLast = last;
    if (step > 0) {
        if (pa < 0)
            iFirst = -pa;
        if (pa + iLast > limit[major] - 1)
            iLast = limit[major] - 1 - pa;
    } else {
        if (pa > limit[major] - 1)
            iFirst = pa - (limit[major] - 1);
        if (pa - iLast < 0)
            iLast = pa;
    }
    int64_t lo = P0[major] < P1[major] ? P0[major] : P1[major];
    int64_t hi = P0[major] < P1[major] ? P1[major] : P0[major];
    int32_t written = 0;
    for (int64_t i = iFirst; i <= iLast; i++) {
        int64_t pM = pa + i * step;
        int64_t cM = pM * SUB + HALF;
        if (cM < lo)
            cM = lo;
        if (cM > hi)
            cM = hi;
        int64_t pm;
        double t = 0.0;
        if (dM == 0) {
            pm = FloorDiv(P0[minor], SUB);
        } else {
            int64_t num = P0[minor] * dM + dm * (cM - P0[major]);
            int64_t den = dM * SUB;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            pm = FloorDiv(num, den);
            t = (double)(cM - P0[major]) / (double)dM;
        }
        if (pm < 0 || pm >= limit[minor])
            continue;
        int64_t px = major == 0 ? pM : pm, py = major == 0 ? pm : pM;
        uint32_t c[4] = {s.flat[0], s.flat[1], s.flat[2], s.flat[3]};
        if (s.gouraud)
            for (int k = 0; k < 4; k++)
                c[k] = Round255(ca[k] + (cb[k] - ca[k]) * t);
        written += PutFragment(BlendOf(s), RowOf(target, py) + px, c[0], c[1], c[2], c[3]);
    }
    return written;
}

int32_t KRXRasterPolygon(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v,
                         int32_t count)
{
    if (!TargetUsable(target, mode) || v == nullptr || count < 3)
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, &v[0]);
    if (s.textured && s.perspective) {
        for (int32_t i = 0; i < count; i++) {
            double w = (double)v[i].w;
            if (!(w > 0.0 && w < 1e30)) {
                s.perspective = 0;   // no usable w: affine mapping
                break;
            }
        }
    }
    // Winding from the signed area, relative to the first vertex.
    int64_t X0, Y0;
    if (!ToFixed(v[0].x, &X0) || !ToFixed(v[0].y, &Y0))
        return 0;
    double area = 0.0;
    int64_t px = 0, py = 0;
    for (int32_t i = 1; i < count; i++) {
        int64_t X, Y;
        if (!ToFixed(v[i].x, &X) || !ToFixed(v[i].y, &Y))
            return 0;
        X -= X0;
        Y -= Y0;
        area += (double)(px * Y - X * py);
        px = X;
        py = Y;
    }
    if (area == 0.0)
        return 0;
    uint32_t cull = mode->cull;
    if ((cull == KRX_CULL_CLOCKWISE && area > 0.0) || (cull == KRX_CULL_ANTICLOCKWISE && area < 0.0))
        return 0;

    double texW = s.textured ? (double)s.tex->width : 0.0;
    double texH = s.textured ? (double)s.tex->height : 0.0;
    auto convert = [&](const KRXRasterVertex_t &in, Vtx_t *out) {
        ToFixed(in.x, &out->X);
        ToFixed(in.y, &out->Y);
        out->c[0] = Unit255(in.r);
        out->c[1] = Unit255(in.g);
        out->c[2] = Unit255(in.b);
        out->c[3] = Unit255(in.a);
        out->q = 1.0;
        out->s = 0.0;
        out->t = 0.0;
        if (s.textured) {
            double q = s.perspective ? 1.0 / (double)in.w : 1.0;
            out->q = q;
            out->s = ClampD((double)in.u * texW, TEXEL_LIMIT) * q;
            out->t = ClampD((double)in.v * texH, TEXEL_LIMIT) * q;
        }
    };
    Vtx_t a, b, c;
    convert(v[0], &a);
    convert(v[1], &b);
    int32_t written = 0;
    for (int32_t i = 2; i < count; i++) {
        convert(v[i], &c);
        int64_t area2 = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
        if (area2 > 0)
            written += DrawTriangle(target, s, &a, &b, &c, area2);
        else if (area2 < 0)
            written += DrawTriangle(target, s, &a, &c, &b, -area2);
        b = c;
    }
    return written;
}
