// The software rasteriser: see krxraster.h for the rules it keeps.
#include "platform/krx/krxraster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The SSE2 forms (every x86-64 has them); KRX_RASTER_NO_SIMD builds the
// scalar forms alone, which draw the same pixels.
#if defined(__SSE2__) && !defined(KRX_RASTER_NO_SIMD)
#define KRX_RASTER_SIMD 1
#include <emmintrin.h>
#endif

#define RASTER_INLINE inline __attribute__((always_inline))

// The AVX2 forms, compiled for that instruction set function by function
// (the build itself stays baseline x86-64) and chosen at run time when the
// processor has it.
#if defined(KRX_RASTER_SIMD) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KRX_RASTER_AVX2 1
#include <immintrin.h>
#define RASTER_AVX2 __attribute__((target("avx2")))
#endif

#include <atomic>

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

// Texel coordinates are worked out at every pixel, in single precision,
// from a row's values at its unclipped first pixel (so that clipping never
// changes what a pixel shows) and their steps per pixel: at the n-th pixel
// after it, s = s0 + ds n, t = t0 + dt n and q = q0 + dq n, s and t then
// multiplied by 1 / max(q, TEX_Q_LEAST) when perspective-correct, limited to
// TEX_LOW .. TEX_HIGH and floored. Every form does these operations in this
// order, so every form finds the same texels.
const double TEX_FLOAT_LIMIT = 0x1p100;              // a row's values and steps as floats
const float TEX_Q_LEAST = 0x1p-100f;
const float TEX_LOW = -2147483648.0f;                // -2^31: -32768 texels in 1/65536 texel
const float TEX_HIGH = 2147483520.0f;                // the largest float below 2^31

// A row's interpolant or step as a float: limited first, so that no sum or
// product of them is ever NaN.
inline float TexFloat(double x)
{
    return (float)ClampD(x, TEX_FLOAT_LIMIT);
}

// What a row's texel coordinates start from.
struct TexRow_t {
    int64_t start;     // the unclipped first pixel of the row
    float q, s, t;     // there: 1/w (1 when affine) and u W / w, v H / w in 1/65536 texel
    float unused;      // (the wide forms store q, s and t as four floats)
    float dq, ds, dt;  // their steps per pixel
};
static_assert(offsetof(TexRow_t, s) == offsetof(TexRow_t, q) + 4 && offsetof(TexRow_t, t) == offsetof(TexRow_t, q) + 8 &&
                  offsetof(TexRow_t, dq) == offsetof(TexRow_t, q) + 16,
              "a row's q, s and t are stored at once");

// floor of a value inside TEX_LOW .. TEX_HIGH (an integer when it is 2^23
// or more, so the truncated value is a float again).
RASTER_INLINE int32_t FloorTexel(float x)
{
    int32_t i = (int32_t)x;
    return i - (int32_t)((float)i > x);
}

// Texel coordinates (1/65536 texel) at pixel x of a row.
RASTER_INLINE void TexAt(const TexRow_t &t, int perspective, int64_t x, int32_t *S, int32_t *T)
{
    float n = (float)(x - t.start);
    float s = t.s + t.ds * n;
    float v = t.t + t.dt * n;
    if (perspective) {
        float inv = 1.0f / std::max(t.q + t.dq * n, TEX_Q_LEAST);
        s = s * inv;
        v = v * inv;
    }
    *S = FloorTexel(std::min(std::max(s, TEX_LOW), TEX_HIGH));
    *T = FloorTexel(std::min(std::max(v, TEX_LOW), TEX_HIGH));
}

#if defined(KRX_RASTER_SIMD)
// TexAt at four pixels at once (the lanes' n), in SSE2.
RASTER_INLINE void TexAt4(const TexRow_t &t, int perspective, __m128 n, __m128i *S, __m128i *T)
{
    __m128 s = _mm_add_ps(_mm_set1_ps(t.s), _mm_mul_ps(_mm_set1_ps(t.ds), n));
    __m128 v = _mm_add_ps(_mm_set1_ps(t.t), _mm_mul_ps(_mm_set1_ps(t.dt), n));
    if (perspective) {
        __m128 q = _mm_add_ps(_mm_set1_ps(t.q), _mm_mul_ps(_mm_set1_ps(t.dq), n));
        __m128 inv = _mm_div_ps(_mm_set1_ps(1.0f), _mm_max_ps(q, _mm_set1_ps(TEX_Q_LEAST)));
        s = _mm_mul_ps(s, inv);
        v = _mm_mul_ps(v, inv);
    }
    const __m128 low = _mm_set1_ps(TEX_LOW), high = _mm_set1_ps(TEX_HIGH);
    s = _mm_min_ps(_mm_max_ps(s, low), high);
    v = _mm_min_ps(_mm_max_ps(v, low), high);
    // floor: truncated, one less where that went up.
    __m128i is = _mm_cvttps_epi32(s), iv = _mm_cvttps_epi32(v);
    *S = _mm_add_epi32(is, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(is), s)));
    *T = _mm_add_epi32(iv, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(iv), v)));
}

// The texel coordinates of pixels x .. x + 7 of a row.
RASTER_INLINE void TexAt8(const TexRow_t &t, int perspective, int64_t x, int32_t *S, int32_t *T)
{
    __m128 n = _mm_add_ps(_mm_set1_ps((float)(x - t.start)), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f));
    __m128i s0, t0, s1, t1;
    TexAt4(t, perspective, n, &s0, &t0);
    TexAt4(t, perspective, _mm_add_ps(n, _mm_set1_ps(4.0f)), &s1, &t1);
    _mm_storeu_si128((__m128i *)S, s0);
    _mm_storeu_si128((__m128i *)(S + 4), s1);
    _mm_storeu_si128((__m128i *)T, t0);
    _mm_storeu_si128((__m128i *)(T + 4), t1);
}
#else
RASTER_INLINE void TexAt8(const TexRow_t &t, int perspective, int64_t x, int32_t *S, int32_t *T)
{
    for (int i = 0; i < 8; i++)
        TexAt(t, perspective, x + i, &S[i], &T[i]);
}
#endif

// One span of a triangle, pixels x0..x1 of a row, every feature tested per
// pixel: the reference form, drawn where no faster form applies.
template <bool TEX, bool GOUR>
int32_t DrawSpan(const Shade_t &s, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf, const int64_t *dc,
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
    for (int64_t x = x0; x <= x1; x++) {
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
            int32_t S, T;
            TexAt(tr, perspective, x, &S, &T);
            uint32_t texel, index;
            if (!TexSample(tex, S, T, &texel, &index))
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

// ---------------------------------------------------------------------------
// Spans as the hot loops take them: the mode's choices made once per
// polygon (template arguments), what they read held in one record.

struct Span_t;
struct Rows_t;
typedef int32_t (*SpanFunc_t)(const Span_t &, uint16_t *, int64_t, int64_t, const int64_t *, const TexRow_t &);
typedef int32_t (*RowsFunc_t)(const Span_t &, const Rows_t &);

struct Span_t {
    const Shade_t *shade;
    RowsFunc_t func;        // the rows of a triangle drawn with the form chosen for it
    RowsFunc_t fast;        // with the fast form of the mode (or the reference)
    RowsFunc_t inRange;     // the fast form for colours that need no clamp, or NULL
    RowsFunc_t reference;   // with DrawSpan
    SpanFunc_t flatSpan;    // a flat mode's span form for whole polygons, or NULL
    int64_t dc[4];          // the triangle's colour steps per pixel
    TexLocal_t tex;
    const uint32_t *quads;  // the texture's table of four colours per texel, or NULL
    const uint32_t *firsts; // and its first colour of each texel (after the four), or NULL
    uint32_t maskW, maskH, shiftW;
    Blend_t bl;
#if defined(KRX_RASTER_SIMD)
    // The colours of eight pixels from the first one's (c + lane x dc), and
    // their step per eight pixels, in 32-bit lanes.
    __m128i lane[4][2], step8[4];
#endif
};

template <bool TEX, bool GOUR>
int32_t SpanReference(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf, const TexRow_t &tr)
{
    return DrawSpan<TEX, GOUR>(*k.shade, row, x0, x1, cf, k.dc, tr);
}

#if defined(KRX_RASTER_SIMD)

// Bilinear weights of a fraction f (0..255): (256 - f) in four 16-bit
// lanes, then f in four.
struct alignas(16) Weights_t {
    uint16_t w[256][8];
};

constexpr Weights_t RasterMakeWeights()
{
    Weights_t t{};
    for (int f = 0; f < 256; f++)
        for (int i = 0; i < 8; i++)
            t.w[f][i] = (uint16_t)(i < 4 ? 256 - f : f);
    return t;
}

alignas(16) constexpr Weights_t _rasterWeights = RasterMakeWeights();

RASTER_INLINE __m128i WeightsOf(uint32_t f)
{
    return _mm_load_si128((const __m128i *)_rasterWeights.w[f]);
}

// The four texels' mix as 0x00BBGGRR: sum(c w) / 65536 rounded, done as
// (256 - fy) (c00 (256 - fx) + c10 fx) + fy (c01 (256 - fx) + c11 fx),
// which is the same integer.
RASTER_INLINE uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)c00), _mm_cvtsi32_si128((int)c10));
    __m128i bot = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)c01), _mm_cvtsi32_si128((int)c11));
    __m128i wx = WeightsOf(fx);
    __m128i t = _mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wx);   // each at most 255 x 256
    __m128i b = _mm_mullo_epi16(_mm_unpacklo_epi8(bot, zero), wx);
    __m128i h = _mm_add_epi16(_mm_unpacklo_epi64(t, b), _mm_unpackhi_epi64(t, b));   // the sums stay below 2^16
    __m128i wy = WeightsOf(fy);
    __m128i lo = _mm_mullo_epi16(h, wy), hi = _mm_mulhi_epu16(h, wy);
    __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32768)), 16);
    sum = _mm_packs_epi32(sum, sum);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
}

// The same from a texel's four colours c00, c10, c01, c11 in a row.
RASTER_INLINE uint32_t BilinearQuad(const uint32_t *q, uint32_t fx, uint32_t fy)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i c = _mm_loadu_si128((const __m128i *)q);
    __m128i wx = WeightsOf(fx);
    __m128i t = _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), wx);
    __m128i b = _mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), wx);
    __m128i h = _mm_add_epi16(_mm_unpacklo_epi64(t, b), _mm_unpackhi_epi64(t, b));
    __m128i wy = WeightsOf(fy);
    __m128i lo = _mm_mullo_epi16(h, wy), hi = _mm_mulhi_epu16(h, wy);
    __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32768)), 16);
    sum = _mm_packs_epi32(sum, sum);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)) & 0xFFFFFFu;
}

// Eight pixels at a time, one channel per register in 16-bit lanes.

// (v x 31 + 127) / 255 and (v x 63 + 127) / 255 for v in 0..255 are
// (v + 4) x 7971 / 65536 and (v + 2) x 16192 / 65536, rounded down.
#define RASTER_TO5_ADD 4
#define RASTER_TO5_MUL 7971
#define RASTER_TO6_ADD 2
#define RASTER_TO6_MUL 16192

constexpr bool RasterPackByMultiplyHolds()
{
    for (uint32_t v = 0; v < 256; v++)
        if (((v + RASTER_TO5_ADD) * RASTER_TO5_MUL) >> 16 != _rasterTables.to5[v] ||
            ((v + RASTER_TO6_ADD) * RASTER_TO6_MUL) >> 16 != _rasterTables.to6[v])
            return false;
    return true;
}
static_assert(RasterPackByMultiplyHolds(), "the packing's multiplications round as the tables do");

// Constants of the vector forms kept in memory and read through a pointer
// the compiler cannot see through, so that each is an operand read by the
// instruction that uses it. Built as values, they would be kept in
// registers, and a loop short of registers builds them anew at every block.
struct alignas(32) RasterVectorConstants_t {
    int16_t to5Add[16], to6Add[16], to5Mul[16], to6Mul[16];
    int32_t round128[8];
    int32_t byte[8], half[8], whole[8];   // 255, 32768 and 256
    int32_t bytePairs[8];                  // 0x00FF00FF
    int32_t mul257[8];                     // 257 in the low half of each lane
    int16_t rgAdd[16], rgMul[16], rgShift[16];   // the packing's for red (low four) and green (high four)
    // Byte shuffles of four 0x??BBGGRR colours a 128-bit half: a channel
    // in the low byte of each 32-bit lane, and red then green in 16-bit
    // lanes (a colour's top byte, a key flag, is never taken).
    int8_t red[32], green[32], blue[32], redGreen[32];
    int16_t below[9][8];   // row n: all ones in the lanes below n
};

constexpr RasterVectorConstants_t RasterMakeVectorConstants()
{
    RasterVectorConstants_t c{};
    for (int i = 0; i < 16; i++) {
        c.to5Add[i] = RASTER_TO5_ADD;
        c.to6Add[i] = RASTER_TO6_ADD;
        c.to5Mul[i] = RASTER_TO5_MUL;
        c.to6Mul[i] = RASTER_TO6_MUL;
    }
    for (int i = 0; i < 8; i++) {
        c.round128[i] = 128;
        c.byte[i] = 255;
        c.half[i] = 32768;
        c.whole[i] = 256;
        c.bytePairs[i] = 0x00FF00FF;
        c.mul257[i] = 257;
    }
    for (int i = 0; i < 16; i++) {
        const bool red = i % 8 < 4;
        c.rgAdd[i] = red ? RASTER_TO5_ADD : RASTER_TO6_ADD;
        c.rgMul[i] = red ? RASTER_TO5_MUL : RASTER_TO6_MUL;
        c.rgShift[i] = red ? 2048 : 32;
    }
    for (int i = 0; i < 32; i++) {
        const int byte = i % 16, lane = byte / 4, pixel = byte % 8 / 2;
        c.red[i] = (int8_t)(byte % 4 == 0 ? 4 * lane : -1);
        c.green[i] = (int8_t)(byte % 4 == 0 ? 4 * lane + 1 : -1);
        c.blue[i] = (int8_t)(byte % 4 == 0 ? 4 * lane + 2 : -1);
        c.redGreen[i] = (int8_t)(byte % 2 == 0 ? 4 * pixel + (byte >= 8) : -1);
    }
    for (int n = 0; n <= 8; n++)
        for (int i = 0; i < 8; i++)
            c.below[n][i] = (int16_t)(i < n ? -1 : 0);
    return c;
}

constexpr RasterVectorConstants_t _rasterVectorConstants = RasterMakeVectorConstants();

RASTER_INLINE const RasterVectorConstants_t &RasterVectorConstants()
{
    const RasterVectorConstants_t *p = &_rasterVectorConstants;
    __asm__("" : "+r"(p));
    return *p;
}

// Eight 16-bit or four 32-bit lanes of the constants above.
RASTER_INLINE __m128i VectorConstant(const void *lanes)
{
    return _mm_load_si128((const __m128i *)lanes);
}

// RGB565 of channels that carry those additions already (v + 4, v + 2).
RASTER_INLINE __m128i Pack565Raisedx8(__m128i r, __m128i g, __m128i b)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    const __m128i m5 = VectorConstant(vc.to5Mul), m6 = VectorConstant(vc.to6Mul);
    __m128i r5 = _mm_mulhi_epu16(r, m5), g6 = _mm_mulhi_epu16(g, m6), b5 = _mm_mulhi_epu16(b, m5);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r5, 11), _mm_slli_epi16(g6, 5)), b5);
}

// The channels rounded to 5, 6 and 5 bits and packed as RGB565.
RASTER_INLINE __m128i Pack565x8(__m128i r, __m128i g, __m128i b)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    const __m128i k5 = VectorConstant(vc.to5Add), k6 = VectorConstant(vc.to6Add);
    return Pack565Raisedx8(_mm_add_epi16(r, k5), _mm_add_epi16(g, k6), _mm_add_epi16(b, k5));
}

// RGB565 read back as 8-bit channels by bit replication.
RASTER_INLINE void Unpack565x8(__m128i d, __m128i *r, __m128i *g, __m128i *b)
{
    __m128i r5 = _mm_srli_epi16(d, 11);
    __m128i g6 = _mm_and_si128(_mm_srli_epi16(d, 5), _mm_set1_epi16(63));
    __m128i b5 = _mm_and_si128(d, _mm_set1_epi16(31));
    *r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
    *g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    *b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
}

// The rounded product of two 0..255 channels (RasterMul255).
// With x = t c + 128 (below 2^16), (x + (x >> 8)) >> 8 is (x 257) >> 16:
// for x = 256 a + b the two are a + floor((a + b) / 256) and a +
// floor((a + b) / 256 + b / 65536), and b / 65536 is less than the 1/256 that
// separates (a + b) / 256 from the next integer.
RASTER_INLINE __m128i Mul255x8(__m128i t, __m128i c)
{
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(t, c), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(x, _mm_set1_epi16(257));
}

// min(255, (x + y + 127) / 255) for products x, y of two 0..255 values:
// each is split into q 255 + r (q = (x + 1) 257 / 65536 is exact there),
// and the remainders' sum with 127 adds 0, 1 or 2.
RASTER_INLINE __m128i BlendSum255x8(__m128i x, __m128i y)
{
    const __m128i one = _mm_set1_epi16(1), k257 = _mm_set1_epi16(257), k255 = _mm_set1_epi16(255);
    __m128i xq = _mm_mulhi_epu16(_mm_add_epi16(x, one), k257);
    __m128i yq = _mm_mulhi_epu16(_mm_add_epi16(y, one), k257);
    __m128i xr = _mm_sub_epi16(x, _mm_mullo_epi16(xq, k255));
    __m128i yr = _mm_sub_epi16(y, _mm_mullo_epi16(yq, k255));
    __m128i t = _mm_add_epi16(_mm_add_epi16(xr, yr), _mm_set1_epi16(127));
    __m128i q = _mm_add_epi16(xq, yq);
    q = _mm_sub_epi16(q, _mm_cmpgt_epi16(t, _mm_set1_epi16(254)));
    q = _mm_sub_epi16(q, _mm_cmpgt_epi16(t, _mm_set1_epi16(509)));
    return _mm_min_epi16(q, k255);
}

// 16.16 values of two 32-bit vectors, truncated to 16-bit lanes and
// clamped to low .. high.
RASTER_INLINE __m128i Clamp8(__m128i lo, __m128i hi, __m128i low, __m128i high)
{
    __m128i v = _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
    return _mm_min_epi16(_mm_max_epi16(v, low), high);
}

// A colour channel of eight pixels from its 1/65536 values in two 32-bit
// vectors (FixByte).
RASTER_INLINE __m128i FixByte8(__m128i lo, __m128i hi)
{
    const __m128i half = _mm_set1_epi32(32768);
    return Clamp8(_mm_add_epi32(lo, half), _mm_add_epi32(hi, half), _mm_setzero_si128(), _mm_set1_epi16(255));
}

// The Gouraud colours of a row, eight pixels per step.
struct Gouraud8_t {
    __m128i lo[4], hi[4], step[4];
};

// Channel by channel written out, so that the colours stay in registers.
RASTER_INLINE void Gouraud8StartOne(Gouraud8_t *g, const Span_t &k, const int64_t *cf, int i)
{
    __m128i c = _mm_set1_epi32((int32_t)cf[i]);
    g->lo[i] = _mm_add_epi32(c, k.lane[i][0]);
    g->hi[i] = _mm_add_epi32(c, k.lane[i][1]);
    g->step[i] = k.step8[i];
}

RASTER_INLINE void Gouraud8Start(Gouraud8_t *g, const Span_t &k, const int64_t *cf, int channels)
{
    Gouraud8StartOne(g, k, cf, 0);
    Gouraud8StartOne(g, k, cf, 1);
    Gouraud8StartOne(g, k, cf, 2);
    if (channels > 3)
        Gouraud8StartOne(g, k, cf, 3);
}

RASTER_INLINE void Gouraud8NextOne(Gouraud8_t *g, int i)
{
    g->lo[i] = _mm_add_epi32(g->lo[i], g->step[i]);
    g->hi[i] = _mm_add_epi32(g->hi[i], g->step[i]);
}

RASTER_INLINE void Gouraud8Next(Gouraud8_t *g, int channels)
{
    Gouraud8NextOne(g, 0);
    Gouraud8NextOne(g, 1);
    Gouraud8NextOne(g, 2);
    if (channels > 3)
        Gouraud8NextOne(g, 3);
}

// The colours of the eight pixels (RGB: red, green and blue, ALPHA: the
// opacity), then on to the next eight.
template <bool RGB, bool ALPHA>
RASTER_INLINE void Gouraud8Take(Gouraud8_t *gc, __m128i *r, __m128i *g, __m128i *b, __m128i *a)
{
    if (RGB) {
        *r = FixByte8(gc->lo[0], gc->hi[0]);
        *g = FixByte8(gc->lo[1], gc->hi[1]);
        *b = FixByte8(gc->lo[2], gc->hi[2]);
    }
    if (ALPHA)
        *a = FixByte8(gc->lo[3], gc->hi[3]);
    Gouraud8Next(gc, ALPHA ? 4 : 3);
}

// The pixels written of eight lanes: the count of set bits of a byte.
struct BitCounts_t {
    uint8_t n[256];
};

constexpr BitCounts_t RasterMakeBitCounts()
{
    BitCounts_t t{};
    for (int i = 0; i < 256; i++)
        for (int b = 0; b < 8; b++)
            t.n[i] = (uint8_t)(t.n[i] + ((i >> b) & 1));
    return t;
}

constexpr BitCounts_t _rasterBitCounts = RasterMakeBitCounts();

// The first n (1..7) pixels of a row into the low lanes, and back, in
// two reads or writes of 4 (2) pixels that meet or overlap (the lanes at
// n and above are read as they come). The pixels are put together in two
// 64-bit words, not in memory (a vector read of smaller stores just made
// waits for them to land).
RASTER_INLINE __m128i LoadPartial(const uint16_t *p, int n)
{
    uint64_t lo, hi = 0;
    if (n >= 4) {
        uint64_t tail;
        std::memcpy(&lo, p, 8);
        std::memcpy(&tail, p + n - 4, 8);
        hi = (tail >> (16 * (8 - n) - 1)) >> 1;   // pixels 4 .. n - 1
    } else if (n >= 2) {
        uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 2, 4);
        lo = head | ((uint64_t)(tail >> 16) << 32);   // pixel 2 when n is 3
    } else {
        lo = p[0];
    }
    return _mm_unpacklo_epi64(_mm_cvtsi64_si128((long long)lo), _mm_cvtsi64_si128((long long)hi));
}

RASTER_INLINE void StorePartial(uint16_t *p, int n, __m128i v)
{
    uint64_t lo = (uint64_t)_mm_cvtsi128_si64(v);
    if (n >= 4) {
        uint64_t hi = (uint64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v));
        uint64_t tail = (uint64_t)((((unsigned __int128)hi << 64) | lo) >> (16 * (n - 4)));
        std::memcpy(p, &lo, 8);
        std::memcpy(p + n - 4, &tail, 8);
    } else if (n >= 2) {
        uint32_t head = (uint32_t)lo, tail = (uint32_t)(lo >> (16 * (n - 2)));
        std::memcpy(p, &head, 4);
        std::memcpy(p + n - 2, &tail, 4);
    } else {
        p[0] = (uint16_t)lo;
    }
}

// The channels of eight 0x00BBGGRR colours.
RASTER_INLINE void Channels8(__m128i v0, __m128i v1, __m128i *r, __m128i *g, __m128i *b)
{
    const __m128i m = _mm_set1_epi32(0xFF);
    *r = _mm_packs_epi32(_mm_and_si128(v0, m), _mm_and_si128(v1, m));
    *g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(v0, 8), m), _mm_and_si128(_mm_srli_epi32(v1, 8), m));
    *b = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(v0, 16), m), _mm_and_si128(_mm_srli_epi32(v1, 16), m));
}

// Eight pixels out written where keep is set and d (the pixels read)
// elsewhere; n (1..8) of them lie on the row. Returns the pixels written.
RASTER_INLINE int32_t KeepPut8(uint16_t *dst, int n, __m128i out, __m128i d, __m128i keep)
{
    out = _mm_or_si128(_mm_and_si128(keep, out), _mm_andnot_si128(keep, d));
    uint32_t bits = (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(keep, _mm_setzero_si128())) & ((1u << n) - 1u);
    if (n == 8)
        _mm_storeu_si128((__m128i *)dst, out);
    else
        StorePartial(dst, n, out);
    return _rasterBitCounts.n[bits];
}

// Eight opaque RGB565 pixels written (where keep is set, MASKED), n (1..8)
// of them on the row. Returns the pixels written.
template <bool MASKED>
RASTER_INLINE int32_t PutPacked8(uint16_t *dst, int n, __m128i out, __m128i keep)
{
    if (MASKED) {
        __m128i d = n == 8 ? _mm_loadu_si128((const __m128i *)dst) : LoadPartial(dst, n);
        return KeepPut8(dst, n, out, d, keep);
    }
    if (n == 8)
        _mm_storeu_si128((__m128i *)dst, out);
    else
        StorePartial(dst, n, out);
    return n;
}

// Eight fragments r, g, b, a (16-bit lanes) written where keep is set;
// n (1..8) of them lie on the row. Returns the pixels written.
template <bool BLEND, bool MASKED>
RASTER_INLINE int32_t Put8(const Blend_t &bl, uint16_t *dst, int n, __m128i r, __m128i g, __m128i b, __m128i a,
                           __m128i keep)
{
    if (!BLEND)
        return PutPacked8<MASKED>(dst, n, Pack565x8(r, g, b), keep);
    __m128i d = n == 8 ? _mm_loadu_si128((const __m128i *)dst) : LoadPartial(dst, n);
    if (BLEND) {
        keep = _mm_andnot_si128(_mm_cmpgt_epi16(_mm_set1_epi16((int16_t)std::min<uint32_t>(bl.cutoff, 256)), a), keep);
        __m128i fs = _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16((int16_t)bl.srcMul)),
                                   _mm_set1_epi16((int16_t)bl.srcAdd));
        __m128i fd = _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16((int16_t)bl.dstMul)),
                                   _mm_set1_epi16((int16_t)bl.dstAdd));
        __m128i dr, dg, db;
        Unpack565x8(d, &dr, &dg, &db);
        r = BlendSum255x8(_mm_mullo_epi16(r, fs), _mm_mullo_epi16(dr, fd));
        g = BlendSum255x8(_mm_mullo_epi16(g, fs), _mm_mullo_epi16(dg, fd));
        b = BlendSum255x8(_mm_mullo_epi16(b, fs), _mm_mullo_epi16(db, fd));
    }
    return KeepPut8(dst, n, Pack565x8(r, g, b), d, keep);
}

// Untextured spans with Gouraud colours, opaque or blended.

template <bool GOUR, bool BLEND>
int32_t SpanColour(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf, const TexRow_t &tr)
{
    const Shade_t &s = *k.shade;
    const Blend_t bl = k.bl;
    __m128i r = _mm_set1_epi16((int16_t)s.flat[0]), g = _mm_set1_epi16((int16_t)s.flat[1]);
    __m128i b = _mm_set1_epi16((int16_t)s.flat[2]), a = _mm_set1_epi16((int16_t)s.flat[3]);
    const __m128i all = _mm_set1_epi16(-1);
    Gouraud8_t gc;
    if (GOUR)
        Gouraud8Start(&gc, k, cf, BLEND ? 4 : 3);
    int32_t written = 0;
    for (int64_t x = x0; x <= x1; x += 8) {
        int n = (int)std::min<int64_t>(8, x1 - x + 1);
        if (GOUR)
            Gouraud8Take<true, BLEND>(&gc, &r, &g, &b, &a);
        written += Put8<BLEND, false>(bl, row + x, n, r, g, b, a, all);
    }
    return written;
}

// Opaque Gouraud spans. The colours of a pixel are the same integers
// whichever block of eight they are worked out in (32-bit lanes, wrapping),
// so a row of eight or more is written in whole blocks, the last one ending
// at the row's last pixel over some written already.
RASTER_INLINE int32_t SpanGouraud(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf,
                                  const TexRow_t &)
{
    const int64_t n = x1 - x0 + 1;
    // The channels come out of the lanes rounded, clamped and raised for
    // the packing (Pack565Raisedx8): the lanes carry the half for the
    // rounding and the raise, the clamp is to raise .. 255 + raise.
    __m128i cr = _mm_set1_epi32((int32_t)(cf[0] + 32768 + (RASTER_TO5_ADD << 16)));
    __m128i cg = _mm_set1_epi32((int32_t)(cf[1] + 32768 + (RASTER_TO6_ADD << 16)));
    __m128i cb = _mm_set1_epi32((int32_t)(cf[2] + 32768 + (RASTER_TO5_ADD << 16)));
    __m128i rlo = _mm_add_epi32(cr, k.lane[0][0]), rhi = _mm_add_epi32(cr, k.lane[0][1]);
    __m128i glo = _mm_add_epi32(cg, k.lane[1][0]), ghi = _mm_add_epi32(cg, k.lane[1][1]);
    __m128i blo = _mm_add_epi32(cb, k.lane[2][0]), bhi = _mm_add_epi32(cb, k.lane[2][1]);
    const __m128i low5 = _mm_set1_epi16(RASTER_TO5_ADD), high5 = _mm_set1_epi16(255 + RASTER_TO5_ADD);
    const __m128i low6 = _mm_set1_epi16(RASTER_TO6_ADD), high6 = _mm_set1_epi16(255 + RASTER_TO6_ADD);
    auto pixels = [&]() __attribute__((always_inline)) {
        return Pack565Raisedx8(Clamp8(rlo, rhi, low5, high5), Clamp8(glo, ghi, low6, high6),
                               Clamp8(blo, bhi, low5, high5));
    };
    uint16_t *p = row + x0;
    if (n < 8) {
        StorePartial(p, (int)n, pixels());
        return (int32_t)n;
    }
    const __m128i sr = k.step8[0], sg = k.step8[1], sb = k.step8[2];
    uint16_t *last = row + x1 - 7;
    for (;;) {
        _mm_storeu_si128((__m128i *)p, pixels());
        if (p + 8 > last)
            break;
        p += 8;
        rlo = _mm_add_epi32(rlo, sr), rhi = _mm_add_epi32(rhi, sr);
        glo = _mm_add_epi32(glo, sg), ghi = _mm_add_epi32(ghi, sg);
        blo = _mm_add_epi32(blo, sb), bhi = _mm_add_epi32(bhi, sb);
    }
    if (p != last) {
        // Back to the last eight.
        int64_t m = last - p;
        __m128i dr = _mm_set1_epi32((int32_t)(k.dc[0] * m)), dg = _mm_set1_epi32((int32_t)(k.dc[1] * m));
        __m128i db = _mm_set1_epi32((int32_t)(k.dc[2] * m));
        rlo = _mm_add_epi32(rlo, dr), rhi = _mm_add_epi32(rhi, dr);
        glo = _mm_add_epi32(glo, dg), ghi = _mm_add_epi32(ghi, dg);
        blo = _mm_add_epi32(blo, db), bhi = _mm_add_epi32(bhi, db);
        _mm_storeu_si128((__m128i *)last, pixels());
    }
    return (int32_t)n;
}

// The colour k of a keyed texel (flag not 0), else its own c.
RASTER_INLINE uint32_t KeyedOr(uint8_t flag, uint32_t k, uint32_t c)
{
    uint32_t m = 0u - (uint32_t)(flag != 0);
    return (k & m) | (c & ~m);
}

// The lanes to write of eight pixels from their texels' key flags, one
// byte each (pixel i in byte i): 0xFFFF where the flag is 0. The flags are
// gathered in a register, not in memory: a vector read of smaller stores
// just made waits for them to land.
RASTER_INLINE __m128i KeepOf(uint64_t flags)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_cmpeq_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128((long long)flags), zero), zero);
}

// Eight texel colours (0x00BBGGRR, four in each of v0 and v1) shaded with
// the span's colours, taken from gc (then on to the next eight), and
// written where keep is set; n of them lie on the row.
template <bool KEY, bool MOD, bool GOUR, bool BLEND>
RASTER_INLINE int32_t TexelsPut8(const Blend_t &bl, Gouraud8_t *gc, uint16_t *dst, int n, __m128i v0, __m128i v1,
                                 __m128i *r, __m128i *g, __m128i *b, __m128i *a, __m128i keep)
{
    __m128i tr8, tg8, tb8;
    Channels8(v0, v1, &tr8, &tg8, &tb8);
    if (GOUR)
        Gouraud8Take<MOD, BLEND>(gc, r, g, b, a);
    if (MOD) {
        tr8 = Mul255x8(tr8, *r);
        tg8 = Mul255x8(tg8, *g);
        tb8 = Mul255x8(tb8, *b);
    }
    return Put8<BLEND, KEY>(bl, dst, n, tr8, tg8, tb8, *a, keep);
}

// Textured spans over a repeating texture of power-of-two sides. Each
// block of eight pixels is sampled one pixel at a time (texel colours and
// which are keyed), then shaded, blended and written
// eight at a time. QUADS: a filtered texel's four colours come from the
// texture's table of them in one read.
template <bool FILT, bool KEY, bool MOD, bool GOUR, bool BLEND, bool QUADS>
int32_t SpanTexture(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf, const TexRow_t &tr)
{
    const Shade_t &s = *k.shade;
    const int perspective = s.perspective;
    const Blend_t bl = k.bl;
    const uint8_t *texels = k.tex.texels;
    const uint32_t *colors = k.tex.colors;
    const uint32_t *quads = k.quads;
    const uint8_t *keyed = k.tex.keyed;
    const uint32_t mw = k.maskW, mh = k.maskH, sw = k.shiftW;
    __m128i r = _mm_set1_epi16((int16_t)s.flat[0]), g = _mm_set1_epi16((int16_t)s.flat[1]);
    __m128i b = _mm_set1_epi16((int16_t)s.flat[2]), a = _mm_set1_epi16((int16_t)s.flat[3]);
    const __m128i all = _mm_set1_epi16(-1);
    Gouraud8_t gc;
    const int channels = BLEND ? 4 : 3;
    if (GOUR)
        Gouraud8Start(&gc, k, cf, channels);
    int32_t written = 0;
    for (int64_t x = x0; x <= x1; x += 8) {
        int n = (int)std::min<int64_t>(8, x1 - x + 1);
        uint64_t flags = 0;   // the key flags of the nearest texels, pixel i in byte i
        // Past the row's end the lanes are sampled and not written.
        int32_t S[8], T[8];
        TexAt8(tr, perspective, x, S, T);
        auto sample = [&](int i) __attribute__((always_inline)) {
            uint32_t c;
            if (FILT) {
                int32_t S2 = S[i] - 32768, T2 = T[i] - 32768;
                uint32_t fx = (uint32_t)(S2 >> 8) & 0xFF, fy = (uint32_t)(T2 >> 8) & 0xFF;
                uint32_t i0 = (uint32_t)(S2 >> 16) & mw, j0 = (uint32_t)(T2 >> 16) & mh;
                if (QUADS) {
                    c = BilinearQuad(quads + (size_t)((j0 << sw) + i0) * 4, fx, fy);
                } else {
                    uint32_t i1 = (i0 + 1) & mw, j1 = (j0 + 1) & mh;
                    const uint8_t *row0 = texels + (j0 << sw), *row1 = texels + (j1 << sw);
                    uint32_t t00 = row0[i0], t10 = row0[i1], t01 = row1[i0], t11 = row1[i1];
                    uint32_t c00 = colors[t00], c10 = colors[t10], c01 = colors[t01], c11 = colors[t11];
                    if (KEY) {
                        uint32_t idx = texels[((((uint32_t)(T[i] >> 16) & mh)) << sw) + ((uint32_t)(S[i] >> 16) & mw)];
                        uint32_t cn = colors[idx];
                        // Without branches: keyed texels come as they will.
                        flags |= (uint64_t)keyed[idx] << (8 * i);
                        c00 = KeyedOr(keyed[t00], cn, c00);
                        c10 = KeyedOr(keyed[t10], cn, c10);
                        c01 = KeyedOr(keyed[t01], cn, c01);
                        c11 = KeyedOr(keyed[t11], cn, c11);
                    }
                    c = Bilinear(c00, c10, c01, c11, fx, fy);
                }
            } else {
                uint32_t idx = texels[((((uint32_t)(T[i] >> 16) & mh)) << sw) + ((uint32_t)(S[i] >> 16) & mw)];
                c = colors[idx];
                if (KEY)
                    flags |= (uint64_t)keyed[idx] << (8 * i);
            }
            return c;
        };
        uint32_t c0 = sample(0), c1 = sample(1), c2 = sample(2), c3 = sample(3);
        uint32_t c4 = sample(4), c5 = sample(5), c6 = sample(6), c7 = sample(7);
        __m128i v0 = _mm_set_epi32((int)c3, (int)c2, (int)c1, (int)c0);
        __m128i v1 = _mm_set_epi32((int)c7, (int)c6, (int)c5, (int)c4);
        written += TexelsPut8<KEY, MOD, GOUR, BLEND>(bl, &gc, row + x, n, v0, v1, &r, &g, &b, &a,
                                                   KEY ? KeepOf(flags) : all);
    }
    return written;
}

#if defined(KRX_RASTER_AVX2)
// The offsets in the texels of texel columns i and rows j.
RASTER_AVX2 RASTER_INLINE __m256i TexelOffsets8(__m256i i, __m256i j, __m256i mw, __m256i mh, __m128i sw)
{
    return _mm256_add_epi32(_mm256_sll_epi32(_mm256_and_si256(j, mh), sw), _mm256_and_si256(i, mw));
}

// The 32-bit words at the byte offsets o[0..7] of base, lane i o[i]'s:
// each half put together by a chain of inserts.
RASTER_AVX2 RASTER_INLINE __m256i Words8(const uint8_t *base, const uint32_t *o)
{
    auto word = [&](int i) __attribute__((always_inline, target("avx2"))) {
        int32_t w;
        std::memcpy(&w, base + o[i], 4);
        return w;
    };
    __m128i lo = _mm_cvtsi32_si128(word(0)), hi = _mm_cvtsi32_si128(word(4));
    lo = _mm_insert_epi32(lo, word(1), 1);
    hi = _mm_insert_epi32(hi, word(5), 1);
    lo = _mm_insert_epi32(lo, word(2), 2);
    hi = _mm_insert_epi32(hi, word(6), 2);
    lo = _mm_insert_epi32(lo, word(3), 3);
    hi = _mm_insert_epi32(hi, word(7), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The four colours of the texels at offsets lo and hi of the table of four
// colours per texel, in the low and high halves.
// The offsets come as bytes (16 a texel), unsigned: each is then a load's
// index as it stands.
RASTER_AVX2 RASTER_INLINE __m256i Quads2(const uint32_t *quads, uint32_t lo, uint32_t hi)
{
    const uint8_t *base = (const uint8_t *)quads;
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128((const __m128i *)(base + lo))),
                                   _mm_loadu_si128((const __m128i *)(base + hi)), 1);
}

// The bilinear mix of eight pixels (BilinearQuad lane by lane): the four
// texels' colours of each pixel, pixel i in lane i, and the fractions. A
// channel's two texels of a row ride as a 16-bit pair in each 32-bit lane,
// so that one multiply-add of them by the pair (256 - fx, fx) is the
// horizontal sum c00 (256 - fx) + c10 fx; the vertical one is taken as top
// 256 + (bottom - top) fy, the same integer. The channels come out in
// 32-bit lanes, pixel i in lane i.
RASTER_AVX2 RASTER_INLINE void Bilinear8(__m256i c00, __m256i c10, __m256i c01, __m256i c11, __m256i fx,
                                         __m256i fy, __m256i *r, __m256i *g, __m256i *b)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    const __m256i half = _mm256_load_si256((const __m256i *)vc.half);
    const __m256i bytes = _mm256_load_si256((const __m256i *)vc.bytePairs);
    __m256i wx = _mm256_or_si256(_mm256_sub_epi32(_mm256_load_si256((const __m256i *)vc.whole), fx),
                                 _mm256_slli_epi32(fx, 16));
    // The red, green and blue pairs of texels a (low) and b (high); the top
    // byte of a colour (a key flag) is masked off.
    auto pairs = [&](__m256i a, __m256i b, __m256i *pr, __m256i *pg, __m256i *pb)
                     __attribute__((always_inline, target("avx2"))) {
        __m256i rg = _mm256_blend_epi16(a, _mm256_slli_epi32(b, 16), 0xAA);
        *pr = _mm256_and_si256(rg, bytes);
        *pg = _mm256_srli_epi16(rg, 8);
        *pb = _mm256_and_si256(_mm256_blend_epi16(_mm256_srli_epi32(a, 16), b, 0xAA), bytes);
    };
    __m256i tr, tg, tb, br, bg, bb;
    pairs(c00, c10, &tr, &tg, &tb);
    pairs(c01, c11, &br, &bg, &bb);
    auto mix = [&](__m256i top, __m256i bot) __attribute__((always_inline, target("avx2"))) {
        __m256i ht = _mm256_madd_epi16(top, wx), hb = _mm256_madd_epi16(bot, wx);
        __m256i v = _mm256_add_epi32(_mm256_slli_epi32(ht, 8), _mm256_mullo_epi32(_mm256_sub_epi32(hb, ht), fy));
        return _mm256_srli_epi32(_mm256_add_epi32(v, half), 16);
    };
    *r = mix(tr, br);
    *g = mix(tg, bg);
    *b = mix(tb, bb);
}

// TexelsPut8 with the eight pixels' channels in 32-bit lanes (pixel i in
// lane i): the same integers, in fewer registers and steps than in 16-bit
// halves, narrowed to 16-bit lanes only to be packed and written.

// The channels of eight 0x00BBGGRR colours.
RASTER_AVX2 RASTER_INLINE void Channels8W(__m256i c, __m256i *r, __m256i *g, __m256i *b)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    *r = _mm256_shuffle_epi8(c, _mm256_load_si256((const __m256i *)vc.red));
    *g = _mm256_shuffle_epi8(c, _mm256_load_si256((const __m256i *)vc.green));
    *b = _mm256_shuffle_epi8(c, _mm256_load_si256((const __m256i *)vc.blue));
}

// The Gouraud colours of a row (Gouraud8_t's, one register per channel),
// FixByte's half added once at the start: the same bits at every pixel.
struct Gouraud8W_t {
    __m256i c[4];
    const __m256i *step;   // the triangle's steps per eight pixels
};

// What the AVX2 textured blocks of a triangle read at every block, worked
// out once for the triangle: a local record the pixel stores cannot reach,
// so the compiler keeps its fields in registers or reads them as operands
// instead of building them anew at every row.
struct TexWide_t {
    __m256i mw, mh;
    __m128i sw;
    __m256i mwBytes, mhBytes;   // the masks of a texel's column and row in bytes of four a texel
    __m128i swBytes;            // and the shift of its row
    __m256i flat[4];      // the flat colour's channels and opacity
    __m256i lanes[4];     // a channel's colour at pixel i less the first pixel's, FixByte's half added
    __m256i step[4];      // and its step per eight pixels
    const uint8_t *texels;
    const uint32_t *colors;
    const uint32_t *quads;
    const uint32_t *firsts;
    const uint8_t *keyed;
    Blend_t bl;
    __m256 dq, ds, dt;    // the texel coordinates' steps per pixel (TexRow_t's)
};

// channels: the Gouraud channels the blocks step (the lanes are set only
// for a Gouraud triangle).
RASTER_AVX2 RASTER_INLINE void TexWideOf(const Span_t &k, int channels, TexWide_t *c)
{
    const Shade_t &s = *k.shade;
    c->mw = _mm256_set1_epi32((int32_t)k.maskW);
    c->mh = _mm256_set1_epi32((int32_t)k.maskH);
    c->sw = _mm_cvtsi32_si128((int)k.shiftW);
    // (Only a texture with the table reads them: at most 65536 texels.)
    const bool firsts = k.firsts != nullptr;
    c->mwBytes = _mm256_set1_epi32(firsts ? (int32_t)(k.maskW << 2) : 0);
    c->mhBytes = _mm256_set1_epi32(firsts ? (int32_t)(k.maskH << (k.shiftW + 2)) : 0);
    c->swBytes = _mm_cvtsi32_si128(firsts ? (int)k.shiftW + 2 : 0);
    for (int i = 0; i < 4; i++)
        c->flat[i] = _mm256_set1_epi32((int32_t)s.flat[i]);
    for (int i = 0; i < channels; i++) {
        __m256i lanes = _mm256_inserti128_si256(_mm256_castsi128_si256(k.lane[i][0]), k.lane[i][1], 1);
        c->lanes[i] = _mm256_add_epi32(lanes, _mm256_set1_epi32(32768));
        c->step[i] = _mm256_broadcastsi128_si256(k.step8[i]);
    }
    c->texels = k.tex.texels;
    c->colors = k.tex.colors;
    c->quads = k.quads;
    c->firsts = k.firsts;
    c->keyed = k.tex.keyed;
    c->bl = k.bl;
}

// The texel coordinates (1/65536 texel) of eight pixels of a row, TexAt
// lane by lane: q, s and t the row's values at its first pixel, n the
// pixels counted from it. Their low 32 bits are every bit a repeating
// texture of power-of-two sides reads. PERSP: the mapping is perspective.
template <bool PERSP>
RASTER_AVX2 RASTER_INLINE void TexCoords8(const TexWide_t &c, __m256 q, __m256 s, __m256 t, __m256 n, __m256i *S,
                                          __m256i *T)
{
    s = _mm256_add_ps(s, _mm256_mul_ps(c.ds, n));
    t = _mm256_add_ps(t, _mm256_mul_ps(c.dt, n));
    if (PERSP) {
        q = _mm256_add_ps(q, _mm256_mul_ps(c.dq, n));
        __m256 inv = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(q, _mm256_set1_ps(TEX_Q_LEAST)));
        s = _mm256_mul_ps(s, inv);
        t = _mm256_mul_ps(t, inv);
    }
    const __m256 low = _mm256_set1_ps(TEX_LOW), high = _mm256_set1_ps(TEX_HIGH);
    s = _mm256_min_ps(_mm256_max_ps(s, low), high);
    t = _mm256_min_ps(_mm256_max_ps(t, low), high);
    *S = _mm256_cvtps_epi32(_mm256_round_ps(s, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    *T = _mm256_cvtps_epi32(_mm256_round_ps(t, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

// The integer parts of 16.16 values, limited to low .. high.
RASTER_AVX2 RASTER_INLINE __m256i FixedIn8W(__m256i v, __m256i low, __m256i high)
{
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), low), high);
}

// FixByte of a channel that carries the half already (packing to 16 bits
// with saturation, then clamping to 0..255, is the same clamp).
RASTER_AVX2 RASTER_INLINE __m256i FixByteRaised8W(__m256i v)
{
    return FixedIn8W(v, _mm256_setzero_si256(), _mm256_set1_epi32(255));
}

// Mul255x8 in 32-bit lanes: both 0..255, so one multiply-add of the low
// halves is the product, and x stays in the low half of its lane (the
// high halves multiply 0 by 0).
RASTER_AVX2 RASTER_INLINE __m256i Mul255x8W(__m256i t, __m256i c)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    __m256i x = _mm256_add_epi32(_mm256_madd_epi16(t, c), _mm256_load_si256((const __m256i *)vc.round128));
    return _mm256_mulhi_epu16(x, _mm256_load_si256((const __m256i *)vc.mul257));
}

// Eight 0..65535 lanes as 16-bit lanes, in order.
RASTER_AVX2 RASTER_INLINE __m128i Narrow8W(__m256i v)
{
    return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// RGB565 of sixteen pixels' channels in 16-bit lanes (Pack565Raisedx8's
// and Pack565x8's).
RASTER_AVX2 RASTER_INLINE __m256i Pack565Raisedx16(__m256i r, __m256i g, __m256i b)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    const __m256i m5 = _mm256_load_si256((const __m256i *)vc.to5Mul), m6 = _mm256_load_si256((const __m256i *)vc.to6Mul);
    __m256i r5 = _mm256_mulhi_epu16(r, m5), g6 = _mm256_mulhi_epu16(g, m6), b5 = _mm256_mulhi_epu16(b, m5);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r5, 11), _mm256_slli_epi16(g6, 5)), b5);
}

RASTER_AVX2 RASTER_INLINE __m256i Pack565x16(__m256i r, __m256i g, __m256i b)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    const __m256i k5 = _mm256_load_si256((const __m256i *)vc.to5Add), k6 = _mm256_load_si256((const __m256i *)vc.to6Add);
    return Pack565Raisedx16(_mm256_add_epi16(r, k5), _mm256_add_epi16(g, k6), _mm256_add_epi16(b, k5));
}

// Pack565x8 of channels in 32-bit lanes (0..255): packed as 16-bit lanes,
// a lane's high half (0) gives 0, since 0 + 4 and 0 + 2 are too small for
// the multiplications to reach the high half of their product.
static_assert(RASTER_TO5_ADD * RASTER_TO5_MUL < 65536 && RASTER_TO6_ADD * RASTER_TO6_MUL < 65536,
              "a zero half packs to zero");
RASTER_AVX2 RASTER_INLINE __m128i Pack565x8W(__m256i r, __m256i g, __m256i b)
{
    return Narrow8W(Pack565x16(r, g, b));
}

// Put8's blend in 32-bit lanes. A channel's two products come from one
// multiply-add of (fragment, surface) pairs by (source, target factor)
// pairs, all 0..255; min(255, (s + 127) / 255) of their sum s is then
// min(255, (v + (v >> 8) + 1) >> 8) with v = s + 127: exact below
// 65535, and at least 255 from there on.
RASTER_AVX2 RASTER_INLINE __m256i BlendSum255x8W(__m256i c, __m256i d, __m256i f)
{
    __m256i v = _mm256_add_epi32(_mm256_madd_epi16(_mm256_or_si256(c, _mm256_slli_epi32(d, 16)), f),
                                 _mm256_set1_epi32(127));
    v = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_srli_epi32(v, 8)), _mm256_set1_epi32(1)), 8);
    return _mm256_min_epi32(v, _mm256_set1_epi32(255));
}

// The lanes below n (0..8) all ones.
RASTER_INLINE __m128i LanesBelow(int n)
{
    return _mm_load_si128((const __m128i *)RasterVectorConstants().below[n]);
}

// PutPacked8 of eight opaque pixels out, n (1..8) of them on the row at
// dst. whole: the eight lie inside the clip, so that without a key those
// past the row are read and written back as they are (by this thread
// alone: a clip is one worker's), in one read and one write instead of a
// write in parts.
template <bool KEY>
RASTER_AVX2 RASTER_INLINE int32_t PutOpaque8W(uint16_t *dst, int n, bool whole, __m128i out,
                                              __m128i keep = _mm_set1_epi16(-1))
{
    if (KEY || !whole)
        return PutPacked8<KEY>(dst, n, out, keep);
    _mm_storeu_si128((__m128i *)dst, _mm_blendv_epi8(_mm_loadu_si128((const __m128i *)dst), out, LanesBelow(n)));
    return n;
}

RASTER_AVX2 RASTER_INLINE int32_t BlendPut8W(const Blend_t &bl, uint16_t *dst, int n, bool whole, __m256i r, __m256i g,
                                             __m256i b, __m256i a, __m128i keep)
{
    __m128i d = n == 8 || whole ? _mm_loadu_si128((const __m128i *)dst) : LoadPartial(dst, n);
    __m128i a16 = Narrow8W(a);
    keep = _mm_andnot_si128(_mm_cmpgt_epi16(_mm_set1_epi16((int16_t)std::min<uint32_t>(bl.cutoff, 256)), a16), keep);
    // Both factors at once: a (srcMul + 65536 dstMul) + srcAdd + 65536
    // dstAdd is fs + 65536 fd, each of them 0..255.
    __m256i f = _mm256_add_epi32(_mm256_mullo_epi32(a, _mm256_set1_epi32(bl.srcMul + bl.dstMul * 65536)),
                                 _mm256_set1_epi32(bl.srcAdd + bl.dstAdd * 65536));
    // The surface's channels by bit replication (Unpack565x8).
    __m256i d32 = _mm256_cvtepu16_epi32(d);
    __m256i r5 = _mm256_srli_epi32(d32, 11);
    __m256i g6 = _mm256_and_si256(_mm256_srli_epi32(d32, 5), _mm256_set1_epi32(63));
    __m256i b5 = _mm256_and_si256(d32, _mm256_set1_epi32(31));
    __m256i dr = _mm256_or_si256(_mm256_slli_epi32(r5, 3), _mm256_srli_epi32(r5, 2));
    __m256i dg = _mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4));
    __m256i db = _mm256_or_si256(_mm256_slli_epi32(b5, 3), _mm256_srli_epi32(b5, 2));
    __m128i out = Pack565x8W(BlendSum255x8W(r, dr, f), BlendSum255x8W(g, dg, f), BlendSum255x8W(b, db, f));
    if (whole) {
        keep = _mm_and_si128(keep, LanesBelow(n));
        _mm_storeu_si128((__m128i *)dst, _mm_blendv_epi8(d, out, keep));
        return __builtin_popcount((uint32_t)_mm_movemask_epi8(keep)) >> 1;
    }
    return KeepPut8(dst, n, out, d, keep);
}

// The texel channels tr, tg, tb (32-bit lanes) times the Gouraud colours
// and packed as RGB565 (then the colours stepped): the integers of
// Mul255x8W, FixByteRaised8W and Pack565x8W. Red and green go side by
// side in 16-bit lanes, red in the low four of each half and green in the
// high four: FixByte's clamp of v >> 16 to 0..255 is (v >> 8, saturated to
// 0..65535) >> 8, a product of two channels and a packed channel stay
// within 16 bits, and the packing's shifts are taken as products. Each
// half's two quarters are then put together, and blue added.
// trg: the texels' red and green in 16-bit lanes as above, tb their blue
// in 32-bit lanes.
RASTER_AVX2 RASTER_INLINE __m128i ModulatedPackPairs8W(Gouraud8W_t *gc, __m256i trg, __m256i tb)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    __m256i crg = _mm256_srli_epi16(
        _mm256_packus_epi32(_mm256_srai_epi32(gc->c[0], 8), _mm256_srai_epi32(gc->c[1], 8)), 8);
    __m256i rg = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(trg, crg), _mm256_set1_epi16(128)),
                                    _mm256_set1_epi16(257));
    rg = _mm256_mulhi_epu16(_mm256_add_epi16(rg, _mm256_load_si256((const __m256i *)vc.rgAdd)),
                            _mm256_load_si256((const __m256i *)vc.rgMul));
    rg = _mm256_mullo_epi16(rg, _mm256_load_si256((const __m256i *)vc.rgShift));
    rg = _mm256_or_si256(rg, _mm256_shuffle_epi32(rg, 0x4E));
    __m256i b = Mul255x8W(tb, FixByteRaised8W(gc->c[2]));
    __m256i b5 = _mm256_mulhi_epu16(_mm256_add_epi32(b, _mm256_set1_epi32(RASTER_TO5_ADD)),
                                    _mm256_load_si256((const __m256i *)vc.to5Mul));
    __m256i out = _mm256_or_si256(rg, _mm256_packus_epi32(b5, b5));
    gc->c[0] = _mm256_add_epi32(gc->c[0], gc->step[0]);
    gc->c[1] = _mm256_add_epi32(gc->c[1], gc->step[1]);
    gc->c[2] = _mm256_add_epi32(gc->c[2], gc->step[2]);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(out, 0x08));
}

RASTER_AVX2 RASTER_INLINE __m128i ModulatedPack8W(Gouraud8W_t *gc, __m256i tr, __m256i tg, __m256i tb)
{
    return ModulatedPackPairs8W(gc, _mm256_packus_epi32(tr, tg), tb);
}

// Of eight texels' 0x??BBGGRR colours.
RASTER_AVX2 RASTER_INLINE __m128i ModulatedPackColours8W(Gouraud8W_t *gc, __m256i cs)
{
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    return ModulatedPackPairs8W(gc, _mm256_shuffle_epi8(cs, _mm256_load_si256((const __m256i *)vc.redGreen)),
                                _mm256_shuffle_epi8(cs, _mm256_load_si256((const __m256i *)vc.blue)));
}

// TexelsPut8 of the texel channels tr, tg, tb: flat holds the flat colour's
// channels and opacity in 32-bit lanes.
template <bool KEY, bool MOD, bool GOUR, bool BLEND>
RASTER_AVX2 RASTER_INLINE int32_t TexelsPut8W(const Blend_t &bl, Gouraud8W_t *gc, const __m256i *flat,
                                              uint16_t *dst, int n, bool whole, __m256i tr, __m256i tg, __m256i tb,
                                              __m128i keep)
{
    if (MOD && GOUR && !BLEND)
        return PutOpaque8W<KEY>(dst, n, whole, ModulatedPack8W(gc, tr, tg, tb), keep);
    if (MOD) {
        tr = Mul255x8W(tr, GOUR ? FixByteRaised8W(gc->c[0]) : flat[0]);
        tg = Mul255x8W(tg, GOUR ? FixByteRaised8W(gc->c[1]) : flat[1]);
        tb = Mul255x8W(tb, GOUR ? FixByteRaised8W(gc->c[2]) : flat[2]);
    }
    __m256i a = flat[3];
    if (GOUR) {
        if (BLEND)
            a = FixByteRaised8W(gc->c[3]);
        gc->c[0] = _mm256_add_epi32(gc->c[0], gc->step[0]);
        gc->c[1] = _mm256_add_epi32(gc->c[1], gc->step[1]);
        gc->c[2] = _mm256_add_epi32(gc->c[2], gc->step[2]);
        if (BLEND)
            gc->c[3] = _mm256_add_epi32(gc->c[3], gc->step[3]);
    }
    if (BLEND)
        return BlendPut8W(bl, dst, n, whole, tr, tg, tb, a, keep);
    return PutOpaque8W<KEY>(dst, n, whole, Pack565x8W(tr, tg, tb), keep);
}

// Eight opaque pixels out written but where the colour cs of their texel
// carries a key flag (bit 31), n (1..8) of them on the row at dst: the
// others keep the pixels read. whole as above. Returns the pixels written.
RASTER_AVX2 RASTER_INLINE int32_t KeyedPut8W(uint16_t *dst, int n, bool whole, __m128i out, __m256i cs)
{
    const uint32_t keyed = (uint32_t)_mm256_movemask_ps(_mm256_castsi256_ps(cs));
    const __m256i flags = _mm256_srai_epi32(cs, 31);
    const __m128i drop = _mm_packs_epi32(_mm256_castsi256_si128(flags), _mm256_extracti128_si256(flags, 1));
    if (whole) {
        const __m128i put = _mm_andnot_si128(drop, LanesBelow(n));
        _mm_storeu_si128((__m128i *)dst, _mm_blendv_epi8(_mm_loadu_si128((const __m128i *)dst), out, put));
        return n - __builtin_popcount(keyed & ((1u << n) - 1u));
    }
    if (n == 8) {
        _mm_storeu_si128((__m128i *)dst, _mm_blendv_epi8(out, _mm_loadu_si128((const __m128i *)dst), drop));
        return 8 - __builtin_popcount(keyed);
    }
    StorePartial(dst, n, _mm_blendv_epi8(out, LoadPartial(dst, n), drop));
    return n - __builtin_popcount(keyed & ((1u << n) - 1u));
}

// One block of eight pixels of a textured row in AVX2, n of them on the
// row at dst: SpanTexture's with the texel coordinates S, T, the texel
// addresses and the bilinear mix of the eight at once; the texels
// themselves are read lane by lane, and the shading and writing are those
// of SpanTexture. The Gouraud colours gc are stepped to the next block.
template <bool FILT, bool KEY, bool MOD, bool GOUR, bool BLEND, bool QUADS>
RASTER_AVX2 RASTER_INLINE int32_t TexBlockWide(const TexWide_t &c, uint16_t *dst, int n, bool whole, __m256i S,
                                               __m256i T, Gouraud8W_t *gc)
{
    const Blend_t &bl = c.bl;
    const uint8_t *texels = c.texels;
    const uint32_t *colors = c.colors;
    const uint32_t *quads = c.quads;
    const uint8_t *keyed = c.keyed;
    const __m256i mw = c.mw, mh = c.mh;
    const __m128i sw = c.sw;
    const RasterVectorConstants_t &vc = RasterVectorConstants();
    const __m256i byte = _mm256_load_si256((const __m256i *)vc.byte);
    const __m256i halfTexel = _mm256_load_si256((const __m256i *)vc.half);
    const __m256i *flat = c.flat;
    const __m128i all = _mm_set1_epi16(-1);
    // The nearest texel of each lane (its offset in the texels).
    alignas(32) uint32_t near[8];
    if (!FILT && QUADS) {
        // In bytes of the table of first colours: the column is S >> 16
        // masked, four bytes a texel, so S >> 14 masked by its mask in
        // bytes; the row likewise shifted up first (bits shifted past the
        // top lie outside the mask: the table has at most 65536 texels).
        __m256i i = _mm256_and_si256(_mm256_srli_epi32(S, 14), c.mwBytes);
        __m256i j = _mm256_and_si256(_mm256_sll_epi32(_mm256_srli_epi32(T, 16), c.swBytes), c.mhBytes);
        _mm256_store_si256((__m256i *)near, _mm256_add_epi32(i, j));
    } else if (!FILT || KEY) {
        _mm256_store_si256((__m256i *)near,
                           TexelOffsets8(_mm256_srli_epi32(S, 16), _mm256_srli_epi32(T, 16), mw, mh, sw));
    }
    uint64_t flags = 0;   // the key flags of the nearest texels, pixel i in byte i
    __m128i keep = all;   // from the table of four colours per texel: the pixels kept
    __m256i tr8, tg8, tb8;
    if (FILT) {
        __m256i S2 = _mm256_sub_epi32(S, halfTexel), T2 = _mm256_sub_epi32(T, halfTexel);
        __m256i fx = _mm256_and_si256(_mm256_srli_epi32(S2, 8), byte);
        __m256i fy = _mm256_and_si256(_mm256_srli_epi32(T2, 8), byte);
        // The texel columns and rows, repeated by TexelOffsets8.
        __m256i i0 = _mm256_srli_epi32(S2, 16), j0 = _mm256_srli_epi32(T2, 16);
        alignas(32) uint32_t o00[8];
        __m256i c00, c10, c01, c11;
        if (QUADS) {
            _mm256_store_si256((__m256i *)o00, _mm256_slli_epi32(TexelOffsets8(i0, j0, mw, mh, sw), 4));
            __m256i q04 = Quads2(quads, o00[0], o00[4]), q15 = Quads2(quads, o00[1], o00[5]);
            __m256i q26 = Quads2(quads, o00[2], o00[6]), q37 = Quads2(quads, o00[3], o00[7]);
            __m256i t0 = _mm256_unpacklo_epi32(q04, q15), t1 = _mm256_unpackhi_epi32(q04, q15);
            __m256i t2 = _mm256_unpacklo_epi32(q26, q37), t3 = _mm256_unpackhi_epi32(q26, q37);
            c00 = _mm256_unpacklo_epi64(t0, t2);
            c10 = _mm256_unpackhi_epi64(t0, t2);
            c01 = _mm256_unpacklo_epi64(t1, t3);
            c11 = _mm256_unpackhi_epi64(t1, t3);
        } else {
            alignas(32) uint32_t o10[8], o01[8], o11[8];
            const __m256i one = _mm256_set1_epi32(1);
            _mm256_store_si256((__m256i *)o00, TexelOffsets8(i0, j0, mw, mh, sw));
            __m256i i1 = _mm256_add_epi32(i0, one), j1 = _mm256_add_epi32(j0, one);
            _mm256_store_si256((__m256i *)o10, TexelOffsets8(i1, j0, mw, mh, sw));
            _mm256_store_si256((__m256i *)o01, TexelOffsets8(i0, j1, mw, mh, sw));
            _mm256_store_si256((__m256i *)o11, TexelOffsets8(i1, j1, mw, mh, sw));
            // The colours are put together in registers (see KeepOf); a
            // keyed texel takes its pixel's nearest texel's colour.
            uint32_t cn[8] = {};
            if (KEY) {
                for (int i = 0; i < 8; i++) {
                    uint32_t idx = texels[near[i]];
                    cn[i] = colors[idx];
                    flags |= (uint64_t)keyed[idx] << (8 * i);
                }
            }
            auto texel = [&](const uint32_t *o, int i) __attribute__((always_inline)) {
                uint32_t e = texels[o[i]];
                return (int)(KEY ? KeyedOr(keyed[e], cn[i], colors[e]) : colors[e]);
            };
#define RASTER_TEXEL_LANES(o)                                                                                 \
_mm256_setr_epi32(texel(o, 0), texel(o, 1), texel(o, 2), texel(o, 3), texel(o, 4), texel(o, 5), texel(o, 6), \
                  texel(o, 7))
            c00 = RASTER_TEXEL_LANES(o00);
            c10 = RASTER_TEXEL_LANES(o10);
            c01 = RASTER_TEXEL_LANES(o01);
            c11 = RASTER_TEXEL_LANES(o11);
#undef RASTER_TEXEL_LANES
        }
        Bilinear8(c00, c10, c01, c11, fx, fy, &tr8, &tg8, &tb8);
    } else if (QUADS) {
        // The texel's colour is the first of its four, kept alone after
        // them (a quarter of the memory to read from), its key flag in
        // bit 31.
        __m256i cs = Words8((const uint8_t *)c.firsts, near);
        if (KEY && MOD && GOUR && !BLEND)
            return KeyedPut8W(dst, n, whole, ModulatedPackColours8W(gc, cs), cs);
        if (KEY) {
            const __m128i bits = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
            __m128i mask = _mm_set1_epi16((int16_t)_mm256_movemask_ps(_mm256_castsi256_ps(cs)));
            keep = _mm_cmpeq_epi16(_mm_and_si128(mask, bits), _mm_setzero_si128());
        }
        if (MOD && GOUR && !BLEND)
            return PutOpaque8W<KEY>(dst, n, whole, ModulatedPackColours8W(gc, cs), keep);
        Channels8W(cs, &tr8, &tg8, &tb8);
    } else {
        // In registers, as above.
        auto texel = [&](int i) __attribute__((always_inline)) {
            uint32_t idx = texels[near[i]];
            if (KEY)
                flags |= (uint64_t)keyed[idx] << (8 * i);
            return (int)colors[idx];
        };
        __m256i cs = _mm256_setr_epi32(texel(0), texel(1), texel(2), texel(3), texel(4), texel(5), texel(6), texel(7));
        if (MOD && GOUR && !BLEND)
            return PutOpaque8W<KEY>(dst, n, whole, ModulatedPackColours8W(gc, cs), KEY ? KeepOf(flags) : keep);
        Channels8W(cs, &tr8, &tg8, &tb8);
    }
    return TexelsPut8W<KEY, MOD, GOUR, BLEND>(bl, gc, flat, dst, n, whole, tr8, tg8, tb8,
                                              KEY && !(QUADS && !FILT) ? KeepOf(flags) : keep);
}

// Sixteen pixels at a time, one channel per register in 16-bit lanes: the
// same integers as the eight-pixel forms above.

RASTER_AVX2 RASTER_INLINE void Unpack565x16(__m256i d, __m256i *r, __m256i *g, __m256i *b)
{
    __m256i r5 = _mm256_srli_epi16(d, 11);
    __m256i g6 = _mm256_and_si256(_mm256_srli_epi16(d, 5), _mm256_set1_epi16(63));
    __m256i b5 = _mm256_and_si256(d, _mm256_set1_epi16(31));
    *r = _mm256_or_si256(_mm256_slli_epi16(r5, 3), _mm256_srli_epi16(r5, 2));
    *g = _mm256_or_si256(_mm256_slli_epi16(g6, 2), _mm256_srli_epi16(g6, 4));
    *b = _mm256_or_si256(_mm256_slli_epi16(b5, 3), _mm256_srli_epi16(b5, 2));
}

RASTER_AVX2 RASTER_INLINE __m256i BlendSum255x16(__m256i x, __m256i y)
{
    const __m256i one = _mm256_set1_epi16(1), k257 = _mm256_set1_epi16(257), k255 = _mm256_set1_epi16(255);
    __m256i xq = _mm256_mulhi_epu16(_mm256_add_epi16(x, one), k257);
    __m256i yq = _mm256_mulhi_epu16(_mm256_add_epi16(y, one), k257);
    __m256i xr = _mm256_sub_epi16(x, _mm256_mullo_epi16(xq, k255));
    __m256i yr = _mm256_sub_epi16(y, _mm256_mullo_epi16(yq, k255));
    __m256i t = _mm256_add_epi16(_mm256_add_epi16(xr, yr), _mm256_set1_epi16(127));
    __m256i q = _mm256_add_epi16(xq, yq);
    q = _mm256_sub_epi16(q, _mm256_cmpgt_epi16(t, _mm256_set1_epi16(254)));
    q = _mm256_sub_epi16(q, _mm256_cmpgt_epi16(t, _mm256_set1_epi16(509)));
    return _mm256_min_epi16(q, k255);
}

// A colour channel of sixteen pixels from its 1/65536 values, lo holding
// pixels 0-3 and 8-11, hi 4-7 and 12-15 (so that the packing, which works
// in halves, puts them in order).
RASTER_AVX2 RASTER_INLINE __m256i FixByte16(__m256i lo, __m256i hi)
{
    const __m256i half = _mm256_set1_epi32(32768);
    __m256i v = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, half), 16),
                                   _mm256_srai_epi32(_mm256_add_epi32(hi, half), 16));
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

// The first n (1..16) pixels of a row into the low lanes, and back.
RASTER_AVX2 RASTER_INLINE __m256i LoadPartial16(const uint16_t *p, int n)
{
    if (n == 16)
        return _mm256_loadu_si256((const __m256i *)p);
    if (n > 8)
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128((const __m128i *)p)),
                                       LoadPartial(p + 8, n - 8), 1);
    __m128i lo = n == 8 ? _mm_loadu_si128((const __m128i *)p) : LoadPartial(p, n);
    return _mm256_inserti128_si256(_mm256_setzero_si256(), lo, 0);
}

RASTER_AVX2 RASTER_INLINE void StorePartial16(uint16_t *p, int n, __m256i v)
{
    if (n == 16) {
        _mm256_storeu_si256((__m256i *)p, v);
        return;
    }
    __m128i lo = _mm256_castsi256_si128(v);
    if (n >= 8) {
        _mm_storeu_si128((__m128i *)p, lo);
        if (n > 8)
            StorePartial(p + 8, n - 8, _mm256_extracti128_si256(v, 1));
    } else {
        StorePartial(p, n, lo);
    }
}

// Put8 for sixteen blended fragments, all kept but for the cut-off.
RASTER_AVX2 RASTER_INLINE int32_t Put16(const Blend_t &bl, uint16_t *dst, int n, __m256i r, __m256i g, __m256i b,
                                        __m256i a)
{
    __m256i d = LoadPartial16(dst, n);
    __m256i drop = _mm256_cmpgt_epi16(_mm256_set1_epi16((int16_t)std::min<uint32_t>(bl.cutoff, 256)), a);
    __m256i fs = _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_set1_epi16((int16_t)bl.srcMul)),
                                  _mm256_set1_epi16((int16_t)bl.srcAdd));
    __m256i fd = _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_set1_epi16((int16_t)bl.dstMul)),
                                  _mm256_set1_epi16((int16_t)bl.dstAdd));
    __m256i dr, dg, db;
    Unpack565x16(d, &dr, &dg, &db);
    r = BlendSum255x16(_mm256_mullo_epi16(r, fs), _mm256_mullo_epi16(dr, fd));
    g = BlendSum255x16(_mm256_mullo_epi16(g, fs), _mm256_mullo_epi16(dg, fd));
    b = BlendSum255x16(_mm256_mullo_epi16(b, fs), _mm256_mullo_epi16(db, fd));
    __m256i out = _mm256_blendv_epi8(Pack565x16(r, g, b), d, drop);
    StorePartial16(dst, n, out);
    uint32_t dropped = (uint32_t)_mm256_movemask_epi8(drop);
    if (n < 16)
        dropped &= (1u << (2 * n)) - 1u;
    return n - (int32_t)(__builtin_popcount(dropped) >> 1);
}

// SpanColour of Gouraud colours sixteen pixels at a time, blended: bl, the
// blend; dc, the colours' steps per pixel.
RASTER_AVX2 RASTER_INLINE int32_t SpanGouraudBlendWide(const Blend_t &bl, const int64_t *dc, uint16_t *row,
                                                       int64_t x0, int64_t x1, const int64_t *cf)
{
    __m256i lo[4], hi[4], step[4];
    const __m256i lanesLo = _mm256_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11);
    const __m256i lanesHi = _mm256_setr_epi32(4, 5, 6, 7, 12, 13, 14, 15);
    for (int i = 0; i < 4; i++) {
        __m256i c = _mm256_set1_epi32((int32_t)cf[i]), d = _mm256_set1_epi32((int32_t)dc[i]);
        lo[i] = _mm256_add_epi32(c, _mm256_mullo_epi32(d, lanesLo));
        hi[i] = _mm256_add_epi32(c, _mm256_mullo_epi32(d, lanesHi));
        step[i] = _mm256_slli_epi32(d, 4);
    }
    int32_t written = 0;
    for (int64_t x = x0; x <= x1; x += 16) {
        int n = (int)std::min<int64_t>(16, x1 - x + 1);
        __m256i r = FixByte16(lo[0], hi[0]), g = FixByte16(lo[1], hi[1]);
        __m256i b = FixByte16(lo[2], hi[2]), a = FixByte16(lo[3], hi[3]);
        for (int i = 0; i < 4; i++) {
            lo[i] = _mm256_add_epi32(lo[i], step[i]);
            hi[i] = _mm256_add_epi32(hi[i], step[i]);
        }
        written += Put16(bl, row + x, n, r, g, b, a);
    }
    return written;
}

// A flat colour blended over a surface pixel gives, channel by channel, a
// result that only the pixel's own channel varies: Put16 works the three
// results out once for every value a channel can hold, over pixels whose
// red and blue are i mod 32 and green i (i = 0 .. 63), and a span then looks
// them up. The tables are pshufb's, sixteen bytes in each half: red's
// values 0-15 and 16-31, green's four sixteens, blue's two. dropped: the
// cut-off drops the colour.
struct FlatBlend_t {
    __m256i table[8];
    bool dropped;
};

// The 32 bytes of a's and b's 16-bit lanes (0 .. 255), in order.
RASTER_AVX2 RASTER_INLINE __m256i Bytes32(__m256i a, __m256i b)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
}

RASTER_AVX2 RASTER_INLINE void FlatBlendOf(const Blend_t &bl, const __m256i *flat, FlatBlend_t *fb)
{
    alignas(32) uint16_t px[64];
    const __m256i m5 = _mm256_set1_epi16(31), m6 = _mm256_set1_epi16(63);
    __m256i p[4];
    int32_t kept = 0;
    for (int j = 0; j < 4; j++) {
        __m256i i = _mm256_add_epi16(_mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                     _mm256_set1_epi16((int16_t)(16 * j)));
        __m256i rb = _mm256_and_si256(i, m5);
        _mm256_store_si256((__m256i *)(px + 16 * j),
                           _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(rb, 11), _mm256_slli_epi16(i, 5)), rb));
        kept += Put16(bl, px + 16 * j, 16, flat[0], flat[1], flat[2], flat[3]);
        p[j] = _mm256_load_si256((const __m256i *)(px + 16 * j));
    }
    fb->dropped = kept == 0;
    __m256i r = Bytes32(_mm256_srli_epi16(p[0], 11), _mm256_srli_epi16(p[1], 11));
    __m256i b = Bytes32(_mm256_and_si256(p[0], m5), _mm256_and_si256(p[1], m5));
    __m256i g01 = Bytes32(_mm256_and_si256(_mm256_srli_epi16(p[0], 5), m6), _mm256_and_si256(_mm256_srli_epi16(p[1], 5), m6));
    __m256i g23 = Bytes32(_mm256_and_si256(_mm256_srli_epi16(p[2], 5), m6), _mm256_and_si256(_mm256_srli_epi16(p[3], 5), m6));
    fb->table[0] = _mm256_permute2x128_si256(r, r, 0x00);
    fb->table[1] = _mm256_permute2x128_si256(r, r, 0x11);
    fb->table[2] = _mm256_permute2x128_si256(g01, g01, 0x00);
    fb->table[3] = _mm256_permute2x128_si256(g01, g01, 0x11);
    fb->table[4] = _mm256_permute2x128_si256(g23, g23, 0x00);
    fb->table[5] = _mm256_permute2x128_si256(g23, g23, 0x11);
    fb->table[6] = _mm256_permute2x128_si256(b, b, 0x00);
    fb->table[7] = _mm256_permute2x128_si256(b, b, 0x11);
}

// Entry i (0 .. 31, a 16-bit lane) of the two sixteens t[0], t[1]. pshufb
// takes an index byte's low four bits and gives 0 for one with its top bit
// set: the high byte of every lane is set so, so each lane gets its entry.
RASTER_AVX2 RASTER_INLINE __m256i FlatBlendLookup32(const __m256i *t, __m256i i)
{
    const __m256i x = _mm256_or_si256(i, _mm256_set1_epi16((int16_t)0x8000));
    return _mm256_blendv_epi8(_mm256_shuffle_epi8(t[0], x), _mm256_shuffle_epi8(t[1], x),
                              _mm256_cmpgt_epi16(i, _mm256_set1_epi16(15)));
}

// The blended colour of sixteen surface pixels d.
RASTER_AVX2 RASTER_INLINE __m256i FlatBlendLookup16(const FlatBlend_t &fb, __m256i d)
{
    const __m256i k31 = _mm256_set1_epi16(31);
    __m256i r = FlatBlendLookup32(fb.table, _mm256_srli_epi16(d, 11));
    __m256i b = FlatBlendLookup32(fb.table + 6, _mm256_and_si256(d, k31));
    __m256i ig = _mm256_and_si256(_mm256_srli_epi16(d, 5), _mm256_set1_epi16(63));
    __m256i g = _mm256_blendv_epi8(FlatBlendLookup32(fb.table + 2, _mm256_and_si256(ig, k31)),
                                   FlatBlendLookup32(fb.table + 4, _mm256_and_si256(ig, k31)),
                                   _mm256_cmpgt_epi16(ig, k31));
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
}

// SpanColour of a flat colour, blended, sixteen pixels at a time from its
// tables.
RASTER_AVX2 RASTER_INLINE int32_t SpanFlatBlendWide(const FlatBlend_t &fb, uint16_t *row, int64_t x0, int64_t x1)
{
    if (fb.dropped)
        return 0;   // every pixel as it was
    for (int64_t x = x0; x <= x1; x += 16) {
        int n = (int)std::min<int64_t>(16, x1 - x + 1);
        StorePartial16(row + x, n, FlatBlendLookup16(fb, LoadPartial16(row + x, n)));
    }
    return (int32_t)(x1 - x0 + 1);
}

// What the blended colour spans read, taken once for a polygon: a local
// record the pixel stores cannot reach, so that the row walks keep what
// does not change from row to row out of their loops (a flat colour's
// tables, or the blend and the Gouraud steps).
template <bool GOUR>
struct ColourWideSpans_t {
    Blend_t bl;
    int64_t dc[4];
    FlatBlend_t fb;

    RASTER_AVX2 explicit ColourWideSpans_t(const Span_t &k) : bl(k.bl)
    {
        for (int i = 0; i < 4; i++)
            dc[i] = k.dc[i];
        if (!GOUR) {
            __m256i flat[4];
            for (int i = 0; i < 4; i++)
                flat[i] = _mm256_set1_epi16((int16_t)k.shade->flat[i]);
            FlatBlendOf(bl, flat, &fb);
        }
    }

    // In line where the row walk is flattened (a walk not compiled for AVX2
    // on its own could not take it in line otherwise).
    RASTER_AVX2 inline int32_t operator()(const Span_t &, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf,
                                          const TexRow_t &) const
    {
        if (!GOUR)
            return SpanFlatBlendWide(fb, row, x0, x1);
        return SpanGouraudBlendWide(bl, dc, row, x0, x1, cf);
    }
};

template <bool GOUR>
RASTER_AVX2 int32_t SpanColourWide(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf,
                                   const TexRow_t &tr)
{
    return ColourWideSpans_t<GOUR>(k)(k, row, x0, x1, cf, tr);
}
#endif   // KRX_RASTER_AVX2
#endif   // KRX_RASTER_SIMD

// One colour, opaque. In line in the row walks (a call per row cost as
// much as the row's stores).
RASTER_INLINE int32_t SpanFill(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *,
                               const TexRow_t &)
{
#if defined(KRX_RASTER_SIMD)
    const __m128i p = _mm_set1_epi16((int16_t)k.shade->flatPixel);
    int64_t n = x1 - x0 + 1;
    if (n < 8) {
        // Two stores that meet or overlap in the middle.
        uint16_t *q = row + x0;
        if (n >= 4) {
            _mm_storel_epi64((__m128i *)q, p);
            _mm_storel_epi64((__m128i *)(q + n - 4), p);
        } else if (n >= 2) {
            uint32_t w = (uint32_t)_mm_cvtsi128_si32(p);
            std::memcpy(q, &w, 4);
            std::memcpy(q + n - 2, &w, 4);
        } else {
            q[0] = k.shade->flatPixel;
        }
        return (int32_t)n;
    }
    for (int64_t x = x0; x + 7 <= x1; x += 8)
        _mm_storeu_si128((__m128i *)(row + x), p);
    _mm_storeu_si128((__m128i *)(row + x1 - 7), p);   // the last eight, over some written already
    return (int32_t)n;
#else
    const uint16_t pixel = k.shade->flatPixel;
    for (int64_t x = x0; x <= x1; x++)
        row[x] = pixel;
    return (int32_t)(x1 - x0 + 1);
#endif
}

#if defined(KRX_RASTER_AVX2)
// SpanFill sixteen pixels a store (in line where its row walk is flattened).
RASTER_AVX2 inline int32_t SpanFillWide(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf,
                                        const TexRow_t &tr)
{
    int64_t n = x1 - x0 + 1;
    if (n < 16)
        return SpanFill(k, row, x0, x1, cf, tr);
    const __m256i p = _mm256_set1_epi16((int16_t)k.shade->flatPixel);
    for (int64_t x = x0; x + 15 <= x1; x += 16)
        _mm256_storeu_si256((__m256i *)(row + x), p);
    _mm256_storeu_si256((__m256i *)(row + x1 - 15), p);   // the last sixteen, over some written already
    return (int32_t)n;
}
#endif

// Nearest texels neither shaded nor blended: the texture's own RGB565.
int32_t SpanDirect(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *, const TexRow_t &tr)
{
    const int perspective = k.shade->perspective;
    const uint8_t *texels = k.tex.texels;
    const uint16_t *pixels = k.tex.pixels;
    const uint8_t *keyed = k.tex.keyed;
    const int key = k.tex.key;
    const uint32_t mw = k.maskW, mh = k.maskH, sw = k.shiftW;
    int32_t written = 0;
    for (int64_t x = x0; x <= x1; x += 8) {
        int n = (int)std::min<int64_t>(8, x1 - x + 1);
        int32_t S[8], T[8];
        TexAt8(tr, perspective, x, S, T);
        for (int i = 0; i < n; i++) {
            uint32_t idx = texels[((((uint32_t)(T[i] >> 16) & mh)) << sw) + ((uint32_t)(S[i] >> 16) & mw)];
            if (key && keyed[idx])
                continue;
            row[x + i] = pixels[idx];
            written++;
        }
    }
    return written;
}



// ---------------------------------------------------------------------------
// The rows of a triangle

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
};

// What the rows of one triangle need: its edges (e[0] bounds on the left,
// e[2] on the right, e[1] on the side e1Left says), its rows inside the
// clip, and the interpolants.
struct Rows_t {
    EdgeStep_t e[3];
    int e1Left;
    int64_t rowFirst, rowLast, clipLo, clipHi;
    int64_t co[4], dr[4], ox, oy;
    Plane_t ps, pt, pq;
    float qStep, sStep, tStep;   // TexRow_t's steps
    double geo[7];
    uint8_t *rowBase;
    intptr_t pitch;
};

// A span form as a row walk draws it: made once for the polygon, then
// called row by row. The blended colour forms take what does not change
// from row to row once.
template <SpanFunc_t SPAN>
struct SpanCall_t {
    explicit SpanCall_t(const Span_t &) {}
    RASTER_INLINE int32_t operator()(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf,
                                     const TexRow_t &tr) const
    {
        return SPAN(k, row, x0, x1, cf, tr);
    }
};

template <SpanFunc_t SPAN>
struct SpansOf {
    using type = SpanCall_t<SPAN>;
};

#if defined(KRX_RASTER_AVX2)
template <>
struct SpansOf<SpanColourWide<false>> {
    using type = ColourWideSpans_t<false>;
};

template <>
struct SpansOf<SpanColourWide<true>> {
    using type = ColourWideSpans_t<true>;
};
#endif

// TEX: the span form takes texture rows.
template <SpanFunc_t SPAN, int TEX>
RASTER_INLINE int32_t DrawRowsOf(const Span_t &k, const Rows_t &t)
{
    const Shade_t &s = *k.shade;
    int64_t q0 = t.e[0].q, r0 = t.e[0].r, q1 = t.e[1].q, r1 = t.e[1].r, q2 = t.e[2].q, r2 = t.e[2].r;
    const int64_t dq0 = t.e[0].dq, dr0 = t.e[0].dr, d0 = t.e[0].d;
    const int64_t dq1 = t.e[1].dq, dr1 = t.e[1].dr, d1 = t.e[1].d;
    const int64_t dq2 = t.e[2].dq, dr2 = t.e[2].dr, d2 = t.e[2].d;
    const int64_t clipLo = t.clipLo, clipHi = t.clipHi;
    const bool e1Left = t.e1Left != 0;
    int64_t py = t.rowFirst;
    // The next row with pixels inside the clip: its number, its part inside
    // and its unclipped first pixel. 0 past the last row.
    struct Row_t {
        int64_t y, lo, hi, loRaw;
    };
    auto next = [&](Row_t *row) __attribute__((always_inline)) {
        for (; py <= t.rowLast; py++) {
            int64_t c0 = q0 + (r0 != 0), c1 = q1 + (r1 != 0);
            int64_t loRaw = e1Left ? std::max(c0, c1) : c0;
            int64_t hiRaw = e1Left ? q2 : std::min(q1, q2);
            // The carries, without a branch: they are as likely as not.
            r0 += dr0;
            int64_t k0 = (int64_t)(r0 >= d0);
            q0 += dq0 + k0;
            r0 -= k0 * d0;
            r1 += dr1;
            int64_t k1 = (int64_t)(r1 >= d1);
            q1 += dq1 + k1;
            r1 -= k1 * d1;
            r2 += dr2;
            int64_t k2 = (int64_t)(r2 >= d2);
            q2 += dq2 + k2;
            r2 -= k2 * d2;
            int64_t lo = std::max(loRaw, clipLo), hi = std::min(hiRaw, clipHi);
            if (lo <= hi) {
                *row = Row_t{py, lo, hi, loRaw};
                py++;
                return 1;
            }
        }
        return 0;
    };
    auto prepare = [&](const Row_t &row, TexRow_t *tr) __attribute__((always_inline)) {
        double cy = (double)row.y + 0.5;
        double rx = (double)row.loRaw + 0.5;
        tr->start = row.loRaw;
        tr->q = s.perspective ? TexFloat(PlaneAt(t.pq, t.geo, rx, cy)) : 1.0f;
        tr->s = TexFloat(PlaneAt(t.ps, t.geo, rx, cy) * 65536.0);
        tr->t = TexFloat(PlaneAt(t.pt, t.geo, rx, cy) * 65536.0);
        tr->unused = 0.0f;
        tr->dq = t.qStep;
        tr->ds = t.sStep;
        tr->dt = t.tStep;
    };
    int32_t written = 0;
    int64_t cf[4] = {0, 0, 0, 0};
    // The colours at column 0 of the row drawn, stepped from row to row.
    int64_t c0[4];
    for (int i = 0; i < 4; i++)
        c0[i] = t.co[i] - k.dc[i] * t.ox + t.dr[i] * (t.rowFirst - t.oy);
    int64_t c0Row = t.rowFirst;
    auto colours = [&](const Row_t &cur) __attribute__((always_inline)) {
        if (s.gouraud) {
            // Written out channel by channel, so that they stay in registers.
            const int64_t dy = cur.y - c0Row;
            c0[0] += t.dr[0] * dy;
            c0[1] += t.dr[1] * dy;
            c0[2] += t.dr[2] * dy;
            c0[3] += t.dr[3] * dy;
            cf[0] = c0[0] + k.dc[0] * cur.lo;
            cf[1] = c0[1] + k.dc[1] * cur.lo;
            cf[2] = c0[2] + k.dc[2] * cur.lo;
            cf[3] = c0[3] + k.dc[3] * cur.lo;
            c0Row = cur.y;
        }
    };
    // A blended row's pixels are asked for while the row before it is
    // drawn: the blend reads them, and rows far apart in the surface are
    // rarely in the cache.
    auto ask = [&](const Row_t &row) __attribute__((always_inline)) {
        if (s.blend) {
            const uint8_t *p = t.rowBase + (intptr_t)row.y * t.pitch;
            __builtin_prefetch(p + row.lo * 2, 1);
            __builtin_prefetch(p + row.hi * 2, 1);
        }
    };
    // Each row is prepared one row ahead of the one being drawn.
    Row_t cur = {0, 0, 0, 0}, after;
    TexRow_t tr = {}, trAfter = {};
    int have = 0;
    for (;;) {
        int haveAfter = next(&after);
        if (haveAfter)
            ask(after);
        if (haveAfter && TEX && s.textured)
            prepare(after, &trAfter);
        if (have) {
            colours(cur);
            written += SPAN(k, (uint16_t *)(t.rowBase + (intptr_t)cur.y * t.pitch), cur.lo, cur.hi, cf, tr);
        }
        if (!haveAfter)
            break;
        cur = after;
        if (TEX)
            tr = trAfter;
        have = 1;
    }
    return written;
}

template <SpanFunc_t SPAN, int TEX>
int32_t DrawRows(const Span_t &k, const Rows_t &t)
{
    return DrawRowsOf<SPAN, TEX>(k, t);
}

#if defined(KRX_RASTER_AVX2)
// A triangle's three edges stepped side by side, lane i edge i (the
// fourth lane steps nothing): N = q d + r, 0 <= r < d, and the step
// likewise.
struct EdgesWide_t {
    __m256i q, r, stepQ, stepR, d, dLess;
    bool e1Left;
};

RASTER_AVX2 RASTER_INLINE void EdgesWideStart(EdgesWide_t *w, const Rows_t &t)
{
    w->q = _mm256_setr_epi64x(t.e[0].q, t.e[1].q, t.e[2].q, 0);
    w->r = _mm256_setr_epi64x(t.e[0].r, t.e[1].r, t.e[2].r, 0);
    w->stepQ = _mm256_setr_epi64x(t.e[0].dq, t.e[1].dq, t.e[2].dq, 0);
    w->stepR = _mm256_setr_epi64x(t.e[0].dr, t.e[1].dr, t.e[2].dr, 0);
    w->d = _mm256_setr_epi64x(t.e[0].d, t.e[1].d, t.e[2].d, 1);
    w->dLess = _mm256_sub_epi64(w->d, _mm256_set1_epi64x(1));
    w->e1Left = t.e1Left != 0;
}

// The unclipped bounds of the row reached, then a step to the next row.
RASTER_AVX2 RASTER_INLINE void EdgesWideRow(EdgesWide_t *w, int64_t *loRaw, int64_t *hiRaw)
{
    // An edge's first pixel on the left is q + (r != 0), on the right q.
    __m256i ceil = _mm256_sub_epi64(w->q, _mm256_cmpgt_epi64(w->r, _mm256_setzero_si256()));
    int64_t e0 = _mm256_extract_epi64(ceil, 0), e1 = _mm256_extract_epi64(ceil, 1);
    int64_t f1 = _mm256_extract_epi64(w->q, 1), f2 = _mm_cvtsi128_si64(_mm256_extracti128_si256(w->q, 1));
    *loRaw = w->e1Left ? std::max(e0, e1) : e0;
    *hiRaw = w->e1Left ? f2 : std::min(f1, f2);
    // The carries (all ones where r reaches d).
    w->r = _mm256_add_epi64(w->r, w->stepR);
    __m256i carry = _mm256_cmpgt_epi64(w->r, w->dLess);
    w->q = _mm256_sub_epi64(_mm256_add_epi64(w->q, w->stepQ), carry);
    w->r = _mm256_sub_epi64(w->r, _mm256_and_si256(w->d, carry));
}

// The row reached inside the clip (lo .. hi, 0 when it has no pixel
// there) and its unclipped first pixel, then a step to the next row.
RASTER_AVX2 RASTER_INLINE int EdgesWideClipped(EdgesWide_t *w, const Rows_t &t, int64_t *loRaw, int64_t *lo,
                                               int64_t *hi)
{
    int64_t hiRaw;
    EdgesWideRow(w, loRaw, &hiRaw);
    *lo = std::max(*loRaw, t.clipLo);
    *hi = std::min(hiRaw, t.clipHi);
    return *lo <= *hi;
}

// The colours of a row's first pixel x, c0 + dr (y - rowFirst) + dc x: the
// spans take their low 32 bits, which these give in 32-bit lanes.
struct ColoursWide_t {
    __m128i c0, dr, dc;
};

RASTER_AVX2 RASTER_INLINE void ColoursWideStart(ColoursWide_t *c, const Span_t &k, const Rows_t &t)
{
    int32_t c0[4];
    for (int i = 0; i < 4; i++)
        c0[i] = (int32_t)(t.co[i] - k.dc[i] * t.ox + t.dr[i] * (t.rowFirst - t.oy));
    c->c0 = _mm_loadu_si128((const __m128i *)c0);
    c->dr = _mm_setr_epi32((int32_t)t.dr[0], (int32_t)t.dr[1], (int32_t)t.dr[2], (int32_t)t.dr[3]);
    c->dc = _mm_setr_epi32((int32_t)k.dc[0], (int32_t)k.dc[1], (int32_t)k.dc[2], (int32_t)k.dc[3]);
}

RASTER_AVX2 RASTER_INLINE __m128i ColoursWideAt(const ColoursWide_t &c, int64_t dy, int64_t x)
{
    return _mm_add_epi32(_mm_add_epi32(c.c0, _mm_mullo_epi32(c.dr, _mm_set1_epi32((int32_t)dy))),
                         _mm_mullo_epi32(c.dc, _mm_set1_epi32((int32_t)x)));
}

// The colours of a row's first eight pixels, a channel a register: at +
// dr (y - rowFirst) + dc x in 32-bit lanes for row y from pixel x, at
// carrying the lanes' steps (TexWide_t's, with FixByte's half) and raise.
// Worked out by products in each register, not spread from the four
// channels of one (a chain of lane crossings that costs more).
struct RowColoursW_t {
    __m256i at[4], dr[4], dc[4];
};

RASTER_AVX2 RASTER_INLINE void RowColoursWStart(RowColoursW_t *rc, const TexWide_t &c, const ColoursWide_t &colours,
                                                const Span_t &k, const Rows_t &t, __m128i raise, int channels)
{
    alignas(16) int32_t c0[4];
    _mm_store_si128((__m128i *)c0, _mm_add_epi32(colours.c0, raise));
    for (int i = 0; i < channels; i++) {
        rc->at[i] = _mm256_add_epi32(_mm256_set1_epi32(c0[i]), c.lanes[i]);
        rc->dr[i] = _mm256_set1_epi32((int32_t)t.dr[i]);
        rc->dc[i] = _mm256_set1_epi32((int32_t)k.dc[i]);
    }
}

// down: y - rowFirst in every lane, across: x.
RASTER_AVX2 RASTER_INLINE __m256i RowColourW(const RowColoursW_t &rc, int i, __m256i down, __m256i across)
{
    return _mm256_add_epi32(_mm256_add_epi32(rc.at[i], _mm256_mullo_epi32(rc.dr[i], down)),
                            _mm256_mullo_epi32(rc.dc[i], across));
}

// The rows of an untextured triangle with the edges and the colours as
// above; the span form takes the colours as their low 32 bits.
template <SpanFunc_t SPAN>
RASTER_AVX2 __attribute__((flatten)) int32_t DrawColourRowsWide(const Span_t &k, const Rows_t &t)
{
    EdgesWide_t w;
    EdgesWideStart(&w, t);
    ColoursWide_t colours;
    ColoursWideStart(&colours, k, t);
    const TexRow_t tr = {};
    const typename SpansOf<SPAN>::type span(k);
    const bool blend = k.shade->blend != 0;
    int32_t written = 0;
    for (int64_t py = t.rowFirst; py <= t.rowLast; py++) {
        int64_t loRaw, lo, hi;
        if (!EdgesWideClipped(&w, t, &loRaw, &lo, &hi))
            continue;
        if (blend) {
            // The blend reads the row's pixels: asked for a row ahead.
            const uint8_t *p = t.rowBase + (intptr_t)(py + 1) * t.pitch;
            __builtin_prefetch(p + lo * 2, 1);
            __builtin_prefetch(p + hi * 2, 1);
        }
        alignas(16) int32_t c32[4];
        _mm_store_si128((__m128i *)c32, ColoursWideAt(colours, py - t.rowFirst, lo));
        const int64_t cf[4] = {c32[0], c32[1], c32[2], c32[3]};
        written += span(k, (uint16_t *)(t.rowBase + (intptr_t)py * t.pitch), lo, hi, cf, tr);
    }
    return written;
}

// The rows of an opaque Gouraud triangle in AVX2: SpanGouraud's pixels,
// a channel's eight in one register (the lanes carry the half and the
// packing's raise, and the clamp is to raise .. 255 + raise, as there).
// Without CLAMP, for a triangle whose colours all lie in 0 .. 255 (the
// clamp would change nothing).
template <bool CLAMP>
RASTER_AVX2 __attribute__((flatten)) int32_t DrawGouraudRowsWide(const Span_t &k, const Rows_t &t)
{
    TexWide_t c;
    TexWideOf(k, 3, &c);
    EdgesWide_t w;
    EdgesWideStart(&w, t);
    ColoursWide_t colours;
    ColoursWideStart(&colours, k, t);
    const __m128i raise = _mm_setr_epi32(RASTER_TO5_ADD << 16, RASTER_TO6_ADD << 16, RASTER_TO5_ADD << 16, 0);
    const __m256i low5 = _mm256_set1_epi32(RASTER_TO5_ADD), high5 = _mm256_set1_epi32(255 + RASTER_TO5_ADD);
    const __m256i low6 = _mm256_set1_epi32(RASTER_TO6_ADD), high6 = _mm256_set1_epi32(255 + RASTER_TO6_ADD);
    RowColoursW_t rc;
    RowColoursWStart(&rc, c, colours, k, t, raise, 3);
    int32_t written = 0;
    // The rows with pixels inside the clip, each found a row ahead of the
    // one drawn: its bounds are ready before that one ends.
    int64_t py = t.rowFirst;
    auto next = [&](int64_t *y, int64_t *lo, int64_t *hi) __attribute__((always_inline, target("avx2"))) {
        for (; py <= t.rowLast; py++) {
            int64_t loRaw;
            if (EdgesWideClipped(&w, t, &loRaw, lo, hi)) {
                *y = py++;
                return true;
            }
        }
        return false;
    };
    int64_t yNext, loNext, hiNext;
    bool haveNext = next(&yNext, &loNext, &hiNext);
    while (haveNext) {
        const int64_t y = yNext, lo = loNext, hi = hiNext;
        haveNext = next(&yNext, &loNext, &hiNext);
        const __m256i down = _mm256_set1_epi32((int32_t)(y - t.rowFirst)), across = _mm256_set1_epi32((int32_t)lo);
        const __m256i r0 = RowColourW(rc, 0, down, across), g0 = RowColourW(rc, 1, down, across);
        const __m256i b0 = RowColourW(rc, 2, down, across);
        __m256i r = r0, g = g0, b = b0;
        auto pixels = [&]() __attribute__((always_inline, target("avx2"))) {
            // Packed as 16-bit lanes, a lane's high half (0) gives 0 (Pack565x8W).
            if (!CLAMP)
                return Narrow8W(Pack565Raisedx16(_mm256_srai_epi32(r, 16), _mm256_srai_epi32(g, 16),
                                                 _mm256_srai_epi32(b, 16)));
            return Narrow8W(Pack565Raisedx16(FixedIn8W(r, low5, high5), FixedIn8W(g, low6, high6),
                                             FixedIn8W(b, low5, high5)));
        };
        uint16_t *row = (uint16_t *)(t.rowBase + (intptr_t)y * t.pitch);
        uint16_t *p = row + lo;
        const int64_t n = hi - lo + 1;
        written += (int32_t)n;
        if (n < 8) {
            StorePartial(p, (int)n, pixels());
            continue;
        }
        // The blocks from the first pixel, then the last eight (over
        // pixels written already, with their own values).
        uint16_t *last = row + hi - 7;
        _mm_storeu_si128((__m128i *)p, pixels());
        for (p += 8; p < last; p += 8) {
            r = _mm256_add_epi32(r, c.step[0]);
            g = _mm256_add_epi32(g, c.step[1]);
            b = _mm256_add_epi32(b, c.step[2]);
            _mm_storeu_si128((__m128i *)p, pixels());
        }
        const __m256i ahead = _mm256_set1_epi32((int32_t)(n - 8));
        r = _mm256_add_epi32(r0, _mm256_mullo_epi32(rc.dc[0], ahead));
        g = _mm256_add_epi32(g0, _mm256_mullo_epi32(rc.dc[1], ahead));
        b = _mm256_add_epi32(b0, _mm256_mullo_epi32(rc.dc[2], ahead));
        _mm_storeu_si128((__m128i *)last, pixels());
    }
    return written;
}

// The rows of a textured triangle in the AVX2 forms: the edges stepped
// side by side, a row's q, s and t worked out at once (TexRow_t's, lane by
// lane: the operations of DrawRowsOf's), then its pixels.
template <bool FILT, bool KEY, bool MOD, bool GOUR, bool BLEND, bool QUADS, bool PERSP>
RASTER_AVX2 __attribute__((flatten)) int32_t DrawTexRowsWide(const Span_t &k, const Rows_t &t)
{
    TexWide_t c;
    TexWideOf(k, GOUR ? (BLEND ? 4 : 3) : 0, &c);
    c.dq = _mm256_set1_ps(t.qStep);
    c.ds = _mm256_set1_ps(t.sStep);
    c.dt = _mm256_set1_ps(t.tStep);
    EdgesWide_t w;
    EdgesWideStart(&w, t);
    ColoursWide_t colours;
    ColoursWideStart(&colours, k, t);
    // The planes of q, s and t, a lane each (q as 1 when affine).
    const Plane_t pq = PERSP ? t.pq : Plane_t{1.0, 0.0, 0.0};
    const __m256d planeBase = _mm256_setr_pd(pq.base, t.ps.base, t.pt.base, 0.0);
    const __m256d planeDx = _mm256_setr_pd(pq.dx, t.ps.dx, t.pt.dx, 0.0);
    const __m256d planeDy = _mm256_setr_pd(pq.dy, t.ps.dy, t.pt.dy, 0.0);
    const __m256d scale = _mm256_setr_pd(1.0, 65536.0, 65536.0, 0.0);
    const __m256d limit = _mm256_set1_pd(TEX_FLOAT_LIMIT), low = _mm256_set1_pd(-TEX_FLOAT_LIMIT);
    // The rows' blocks in one loop: the coordinates of each block are
    // worked out while the block before it is drawn (the next row found
    // for them while the last block of a row is), so that its texel reads
    // need not wait for them.
    struct RowAt_t {
        int64_t y, lo, hi;
        __m256 q, s, t;   // TexRow_t's, in every lane
        __m256 at;        // the pixels of the block counted from the row's unclipped first
    };
    int64_t py = t.rowFirst;
    auto find = [&](RowAt_t *row) __attribute__((always_inline, target("avx2"))) {
        for (; py <= t.rowLast; py++) {
            int64_t loRaw, lo, hi;
            if (!EdgesWideClipped(&w, t, &loRaw, &lo, &hi))
                continue;
            if (BLEND) {
                // The blend reads the row's pixels: asked for before it is drawn.
                const uint8_t *p = t.rowBase + (intptr_t)py * t.pitch;
                __builtin_prefetch(p + lo * 2, 1);
                __builtin_prefetch(p + hi * 2, 1);
            }
            __m256d rx = _mm256_set1_pd((double)loRaw + 0.5 - t.geo[0]);
            __m256d cy = _mm256_set1_pd((double)py + 0.5 - t.geo[1]);
            __m256d v =
                _mm256_add_pd(_mm256_add_pd(planeBase, _mm256_mul_pd(planeDx, rx)), _mm256_mul_pd(planeDy, cy));
            __m128 f = _mm256_cvtpd_ps(_mm256_min_pd(_mm256_max_pd(_mm256_mul_pd(v, scale), low), limit));
            row->q = _mm256_broadcastss_ps(f);
            row->s = _mm256_broadcastss_ps(_mm_shuffle_ps(f, f, 0x55));
            row->t = _mm256_broadcastss_ps(_mm_shuffle_ps(f, f, 0xAA));
            row->at = _mm256_add_ps(_mm256_set1_ps((float)(lo - loRaw)),
                                    _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
            row->y = py;
            row->lo = lo;
            row->hi = hi;
            py++;
            return 1;
        }
        return 0;
    };
    constexpr int CHANNELS = GOUR ? (BLEND ? 4 : 3) : 0;
    RowColoursW_t rc;
    if (GOUR)
        RowColoursWStart(&rc, c, colours, k, t, _mm_setzero_si128(), CHANNELS);
    auto start = [&](const RowAt_t &row, Gouraud8W_t *gc) __attribute__((always_inline, target("avx2"))) {
        if (GOUR) {
            const __m256i down = _mm256_set1_epi32((int32_t)(row.y - t.rowFirst));
            const __m256i across = _mm256_set1_epi32((int32_t)row.lo);
            for (int i = 0; i < CHANNELS; i++)
                gc->c[i] = RowColourW(rc, i, down, across);
            gc->step = c.step;
        }
    };
    // The row after the one drawn is found as soon as that one starts, so
    // that its bounds and coordinates are ready long before its first block.
    RowAt_t row, after;
    if (!find(&row))
        return 0;
    int have = find(&after);
    Gouraud8W_t gc;
    start(row, &gc);
    uint16_t *dst = (uint16_t *)(t.rowBase + (intptr_t)row.y * t.pitch);
    int64_t x = row.lo;
    __m256i S, T;
    TexCoords8<PERSP>(c, row.q, row.s, row.t, row.at, &S, &T);
    int32_t written = 0;
    for (;;) {
        const int n = (int)std::min<int64_t>(8, row.hi - x + 1);
        const __m256i blockS = S, blockT = T;
        const bool more = x + 8 <= row.hi;
        if (more) {
            row.at = _mm256_add_ps(row.at, _mm256_set1_ps(8.0f));
            TexCoords8<PERSP>(c, row.q, row.s, row.t, row.at, &S, &T);
        } else if (have) {
            TexCoords8<PERSP>(c, after.q, after.s, after.t, after.at, &S, &T);
        }
        written += TexBlockWide<FILT, KEY, MOD, GOUR, BLEND, QUADS>(c, dst + x, n, x + 7 <= t.clipHi, blockS, blockT,
                                                                    &gc);
        if (more) {
            x += 8;
            continue;
        }
        if (!have)
            break;
        row = after;
        have = find(&after);
        start(row, &gc);
        dst = (uint16_t *)(t.rowBase + (intptr_t)row.y * t.pitch);
        x = row.lo;
    }
    return written;
}
#endif

#if defined(KRX_RASTER_SIMD)
// WIDE: the AVX2 forms.
// PERSP: the wide forms' perspective mapping (the others test it as they go).
template <bool WIDE, bool PERSP, bool FILT, bool KEY, bool MOD, bool GOUR, bool BLEND, bool QUADS>
RowsFunc_t SpanTextureForm()
{
#if defined(KRX_RASTER_AVX2)
    if (WIDE)
        return DrawTexRowsWide<FILT, KEY, MOD, GOUR, BLEND, QUADS, PERSP>;
#endif
    return DrawRows<SpanTexture<FILT, KEY, MOD, GOUR, BLEND, QUADS>, 1>;
}

template <bool WIDE, bool PERSP, bool FILT, bool KEY, bool MOD, bool GOUR>
RowsFunc_t SpanTextureOf(int blend, int quads)
{
    // The AVX2 nearest forms read a texel's colour (and key flag) from the
    // table as well.
    if (quads && (FILT ? !KEY : WIDE))
        return blend ? SpanTextureForm<WIDE, PERSP, FILT, KEY, MOD, GOUR, true, FILT ? !KEY : WIDE>()
                     : SpanTextureForm<WIDE, PERSP, FILT, KEY, MOD, GOUR, false, FILT ? !KEY : WIDE>();
    return blend ? SpanTextureForm<WIDE, PERSP, FILT, KEY, MOD, GOUR, true, false>()
                 : SpanTextureForm<WIDE, PERSP, FILT, KEY, MOD, GOUR, false, false>();
}

template <bool WIDE, bool PERSP, bool FILT, bool KEY, bool MOD>
RowsFunc_t SpanTextureOf(int gouraud, int blend, int quads)
{
    return gouraud ? SpanTextureOf<WIDE, PERSP, FILT, KEY, MOD, true>(blend, quads)
                   : SpanTextureOf<WIDE, PERSP, FILT, KEY, MOD, false>(blend, quads);
}

template <bool WIDE, bool PERSP, bool FILT, bool KEY>
RowsFunc_t SpanTextureOf(int modulate, int gouraud, int blend, int quads)
{
    return modulate ? SpanTextureOf<WIDE, PERSP, FILT, KEY, true>(gouraud, blend, quads)
                    : SpanTextureOf<WIDE, PERSP, FILT, KEY, false>(gouraud, blend, quads);
}

template <bool WIDE, bool PERSP>
RowsFunc_t SpanTextureOf(int filter, int key, int modulate, int gouraud, int blend, int quads)
{
    if (filter)
        return key ? SpanTextureOf<WIDE, PERSP, true, true>(modulate, gouraud, blend, quads)
                   : SpanTextureOf<WIDE, PERSP, true, false>(modulate, gouraud, blend, quads);
    return key ? SpanTextureOf<WIDE, PERSP, false, true>(modulate, gouraud, blend, quads)
               : SpanTextureOf<WIDE, PERSP, false, false>(modulate, gouraud, blend, quads);
}
#endif

// The instruction sets: the highest the build and the processor have, and
// the one asked for (-1 until first asked).
int32_t RasterSimdAvailable()
{
#if defined(KRX_RASTER_AVX2)
    static const int32_t level = [] {
        __builtin_cpu_init();   // may be asked before the constructors have run
        return __builtin_cpu_supports("avx2") ? KRX_RASTER_SIMD_AVX2 : KRX_RASTER_SIMD_SSE2;
    }();
    return level;
#elif defined(KRX_RASTER_SIMD)
    return KRX_RASTER_SIMD_SSE2;
#else
    return KRX_RASTER_SIMD_NONE;
#endif
}

std::atomic<int32_t> _rasterSimdLevel{-1};

int32_t RasterSimdLevel()
{
    int32_t level = _rasterSimdLevel.load(std::memory_order_relaxed);
    return level >= 0 ? level : RasterSimdAvailable();
}

inline uint32_t Log2Of(int32_t n)   // n a power of two
{
    uint32_t k = 0;
    while ((1 << k) < n)
        k++;
    return k;
}

// The span forms of a polygon's mode.
void SpanResolve(Span_t *k, const Shade_t &s)
{
    k->shade = &s;
    k->bl = BlendOf(s);
    for (int i = 0; i < 4; i++)
        k->dc[i] = 0;
    if (s.textured) {
        k->tex = TexLocalOf(s);
    } else {
        // Field by field: clearing the record whole compiles to a slow string store.
        k->tex.texels = nullptr;
        k->tex.colors = nullptr;
        k->tex.pixels = nullptr;
        k->tex.keyed = nullptr;
        k->tex.width = k->tex.height = 0;
        k->tex.pow2W = k->tex.pow2H = k->tex.wrap = k->tex.key = k->tex.filter = 0;
    }
    k->reference = s.textured
                       ? (s.gouraud ? DrawRows<SpanReference<true, true>, 1> : DrawRows<SpanReference<true, false>, 1>)
                       : (s.gouraud ? DrawRows<SpanReference<false, true>, 0>
                                    : DrawRows<SpanReference<false, false>, 0>);
    k->func = k->fast = k->reference;
    k->inRange = nullptr;
    k->flatSpan = nullptr;
    int repeatPow2 = s.textured && s.wrap && s.texPow2W && s.texPow2H;
    int blend = s.blend != 0;
    int gouraud = s.gouraud != 0;
    k->quads = k->firsts = nullptr;
    if (s.textured) {
        k->quads = s.tex->quads;
        if (k->quads != nullptr)
            k->firsts = k->quads + (size_t)s.tex->width * (size_t)s.tex->height * 4;
        k->maskW = (uint32_t)s.tex->width - 1;
        k->maskH = (uint32_t)s.tex->height - 1;
        k->shiftW = s.texPow2W ? Log2Of(s.tex->width) : 0;
    }
    const int32_t level = RasterSimdLevel();
    if ((s.textured && !repeatPow2) || level == KRX_RASTER_SIMD_NONE)
        return;
    if (s.textured && !blend && !s.modulate && !s.filter) {
        k->fast = DrawRows<SpanDirect, 1>;
    } else if (!s.textured && !gouraud && !blend) {
        k->fast = DrawRows<SpanFill, 0>;
        k->flatSpan = SpanFill;
#if defined(KRX_RASTER_AVX2)
        if (level >= KRX_RASTER_SIMD_AVX2) {
            k->fast = DrawColourRowsWide<SpanFillWide>;
            k->flatSpan = SpanFillWide;
        }
#endif
    } else {
#if defined(KRX_RASTER_SIMD)
        if (!s.textured) {
            k->fast = gouraud ? (blend ? DrawRows<SpanColour<true, true>, 0> : DrawRows<SpanGouraud, 0>)
                              : (blend ? DrawRows<SpanColour<false, true>, 0>
                                       : DrawRows<SpanColour<false, false>, 0>);
            if (!gouraud)
                k->flatSpan = SpanColour<false, true>;
#if defined(KRX_RASTER_AVX2)
            if (level >= KRX_RASTER_SIMD_AVX2) {
                // Opaque Gouraud rows take eight pixels a register.
                if (blend)
                    k->fast = gouraud ? DrawColourRowsWide<SpanColourWide<true>>
                                      : DrawColourRowsWide<SpanColourWide<false>>;
                else if (gouraud) {
                    k->fast = DrawGouraudRowsWide<true>;
                    k->inRange = DrawGouraudRowsWide<false>;
                }
                if (!gouraud)
                    k->flatSpan = SpanColourWide<false>;
            }
#endif
        } else {
            int mod = s.modulate != 0;
            // Without modulation the colour serves only the opacity.
            int gour = gouraud && (mod || blend);
            int quads = k->quads != nullptr;
            if (level < KRX_RASTER_SIMD_AVX2)
                k->fast = SpanTextureOf<false, false>(s.filter, s.key, mod, gour, blend, quads);
            else if (s.perspective)
                k->fast = SpanTextureOf<true, true>(s.filter, s.key, mod, gour, blend, quads);
            else
                k->fast = SpanTextureOf<true, false>(s.filter, s.key, mod, gour, blend, quads);
        }
#endif
    }
}

// ---------------------------------------------------------------------------
// Triangles

struct Edge_t {
    int64_t A, B, C, bias;
};

// The edge from (x0, y0) to (x1, y1) of a clockwise polygon: A x + B y + C
// is positive inside; a centre on it is inside on a top or left edge.
inline Edge_t EdgeOf(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    Edge_t e;
    e.A = y0 - y1;
    e.B = x1 - x0;
    e.C = -(e.A * x0 + e.B * y0);
    e.bias = (e.A > 0 || (e.A == 0 && e.B > 0)) ? 0 : 1;
    return e;
}

// A horizontal edge keeps the rows whose centres lie on its inner side
// (M >= 0, M changing by dM per row): the rows first .. last are cut to
// them. 0 for an edge of no length.
inline int HorizontalRows(const Edge_t &e, int64_t *rowFirst, int64_t *rowLast)
{
    int64_t M = e.B * (*rowFirst * SUB + HALF) + e.C - e.bias;
    int64_t dM = e.B * SUB;
    if (dM > 0)
        *rowFirst += std::max(CeilDiv(-M, dM), (int64_t)0);
    else if (dM < 0)
        *rowLast = std::min(*rowLast, *rowFirst + FloorDiv(M, -dM));
    else
        return 0;
    return 1;
}

// floor(n / d) and the remainder for d > 0 and |n| < 2^52: the quotient
// of the doubles is off by at most a little, and the remainder puts it
// right (a division in doubles costs far less than one in 64-bit integers).
RASTER_INLINE void FloorDivRem(int64_t n, int64_t d, int64_t *q, int64_t *r)
{
    int64_t k = Floor64((double)n / (double)d);
    int64_t m = n - k * d;
    while (m < 0) {
        k--;
        m += d;
    }
    while (m >= d) {
        k++;
        m -= d;
    }
    *q = k;
    *r = m;
}

void EdgeStepStart(EdgeStep_t *e, const Edge_t &edge, int64_t row)
{
    int64_t K = edge.A * SUB;
    int64_t M = edge.A * HALF + edge.B * (row * SUB + HALF) + edge.C - edge.bias;
    int64_t dM = edge.B * SUB;
    e->q = e->r = e->dq = e->dr = 0;
    e->d = 1;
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
    FloorDivRem(N, e->d, &e->q, &e->r);
    FloorDivRem(E, e->d, &e->dq, &e->dr);
}


// A triangle's colour planes in 1/65536 units (see DrawTriangle): the
// steps per pixel dc and per row dr, and the value co at pixel centre
// (x, y). The corners' colours are 0..255 and the area is positive, so
// nothing here is NaN.
void ColourPlanes(const double *ca, const double *cb, const double *cc, const double *geo, double x, double y,
                  int64_t *dc, int64_t *dr, int64_t *co)
{
#if defined(KRX_RASTER_SIMD)
    // Two channels a lane pair, the same operations in the same order as
    // the per-channel form below (so the same doubles); floor to integers
    // by adding 1.5 x 2^52, exact for the magnitudes here (below 2^47).
    const __m128d g2 = _mm_set1_pd(geo[2]), g3 = _mm_set1_pd(geo[3]), g4 = _mm_set1_pd(geo[4]);
    const __m128d g5 = _mm_set1_pd(geo[5]), g6 = _mm_set1_pd(geo[6]);
    const __m128d rx = _mm_set1_pd(x - geo[0]), ry = _mm_set1_pd(y - geo[1]);
    const __m128d hi = _mm_set1_pd(COLOR_GRADIENT_LIMIT), lo = _mm_set1_pd(-COLOR_GRADIENT_LIMIT);
    const __m128d hiC = _mm_set1_pd(1073741824.0), loC = _mm_set1_pd(-1073741824.0);
    const __m128d unit = _mm_set1_pd(65536.0), half = _mm_set1_pd(0.5);
    const __m128d magic = _mm_set1_pd(6755399441055744.0);   // 1.5 x 2^52
    auto floorFix = [&](__m128d v, int64_t *out) __attribute__((always_inline)) {
        __m128d f = _mm_add_pd(_mm_mul_pd(v, unit), half);
        __m128d r = _mm_add_pd(f, magic);
        __m128d above = _mm_cmpgt_pd(_mm_sub_pd(r, magic), f);   // rounded up: one less
        __m128i i = _mm_sub_epi64(_mm_castpd_si128(r), _mm_castpd_si128(magic));
        _mm_storeu_si128((__m128i *)out, _mm_add_epi64(i, _mm_castpd_si128(above)));
    };
    for (int j = 0; j < 4; j += 2) {
        __m128d fa = _mm_loadu_pd(ca + j), fb = _mm_loadu_pd(cb + j), fc = _mm_loadu_pd(cc + j);
        __m128d d1 = _mm_sub_pd(fb, fa), d2 = _mm_sub_pd(fc, fa);
        __m128d px = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(d1, g5), _mm_mul_pd(d2, g3)), g6);
        __m128d py = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(d2, g2), _mm_mul_pd(d1, g4)), g6);
        px = _mm_min_pd(_mm_max_pd(px, lo), hi);
        py = _mm_min_pd(_mm_max_pd(py, lo), hi);
        floorFix(px, dc + j);
        floorFix(py, dr + j);
        __m128d at = _mm_add_pd(_mm_add_pd(fa, _mm_mul_pd(px, rx)), _mm_mul_pd(py, ry));
        floorFix(_mm_min_pd(_mm_max_pd(at, loC), hiC), co + j);
    }
    return;
#endif
    // The per-channel form, for the build without vector code (compiled in
    // every build).
    for (int i = 0; i < 4; i++) {
        Plane_t pc = PlaneOf(ca[i], cb[i], cc[i], geo);
        pc.dx = ClampD(pc.dx, COLOR_GRADIENT_LIMIT);
        pc.dy = ClampD(pc.dy, COLOR_GRADIENT_LIMIT);
        dc[i] = RoundFix16(pc.dx, COLOR_GRADIENT_LIMIT);
        dr[i] = RoundFix16(pc.dy, COLOR_GRADIENT_LIMIT);
        co[i] = RoundFix16(PlaneAt(pc, geo, x, y), 1073741824.0);
    }
}

// Where a triangle's three edges go in Rows_t by the signs of their A
// (-1, 0, 1; positive bounds on the left): the first left edge bounds the
// left, the first right edge the right, a third edge that is not
// horizontal the side it bounds (else the left edge serves twice); not ok
// without an edge of each side.
struct EdgeOrder_t {
    int8_t ok, left, middle, right, e1Left;
};

struct EdgeOrders_t {
    EdgeOrder_t o[3][3][3];
};

constexpr EdgeOrders_t MakeEdgeOrders()
{
    EdgeOrders_t t{};
    for (int a = 0; a < 27; a++) {
        const int kind[3] = {a / 9 - 1, a / 3 % 3 - 1, a % 3 - 1};
        EdgeOrder_t r = {0, -1, -1, -1, 1};
        for (int i = 0; i < 3; i++) {
            if (kind[i] > 0 && r.left < 0)
                r.left = (int8_t)i;
            else if (kind[i] < 0 && r.right < 0)
                r.right = (int8_t)i;
            else if (kind[i] != 0) {
                r.middle = (int8_t)i;
                r.e1Left = (int8_t)(kind[i] > 0);
            }
        }
        r.ok = r.left >= 0 && r.right >= 0;
        if (r.middle < 0)
            r.e1Left = 1;
        t.o[a / 9][a / 3 % 3][a % 3] = r;
    }
    return t;
}

constexpr EdgeOrders_t _edgeOrders = MakeEdgeOrders();

// Whether every pixel of the triangle has colour channels r, g and b in
// 0 .. 255 (their 16.16 values in 0 .. 2^24 - 1), so that clamping them
// changes nothing. A pixel's value co + dc (x - ox) + dr (y - oy) is that
// of a plane at its centre, which lies inside the triangle: so it lies
// between the plane's values at the corners, which are checked, exactly,
// in 1/SUB of those units (steps below 2^24 and positions below 2^24
// sub-pixels keep the products well inside 64 bits).
bool ColoursInRange(const int64_t *dc, const int64_t *dr, const int64_t *co, const Vtx_t *const *v, int64_t ox,
                    int64_t oy)
{
    int64_t dx[3], dy[3];
    for (int j = 0; j < 3; j++) {
        dx[j] = v[j]->X - HALF - SUB * ox;
        dy[j] = v[j]->Y - HALF - SUB * oy;
    }
    const int64_t high = SUB * (((int64_t)1 << 24) - 1);
    bool in = true;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            int64_t c = SUB * co[i] + dc[i] * dx[j] + dr[i] * dy[j];
            in = in && c >= 0 && c <= high;
        }
    return in;
}

// One triangle whose vertices run clockwise on the screen (area2 > 0),
// drawn inside the clip (pixels clip[0] <= x < clip[2], clip[1] <= y <
// clip[3], within the target).
int32_t DrawTriangle(KRXSurface_t *target, const int32_t *clip, Span_t &k, const Vtx_t *va, const Vtx_t *vb,
                     const Vtx_t *vc, int64_t area2)
{
    const Shade_t &s = *k.shade;
    const Vtx_t *v[3] = {va, vb, vc};
    Edge_t e[3];
    for (int i = 0; i < 3; i++)
        e[i] = EdgeOf(v[i]->X, v[i]->Y, v[(i + 1) % 3]->X, v[(i + 1) % 3]->Y);
    int64_t ymin = std::min(va->Y, std::min(vb->Y, vc->Y));
    int64_t ymax = std::max(va->Y, std::max(vb->Y, vc->Y));
    int64_t xmin = std::min(va->X, std::min(vb->X, vc->X));
    int64_t xmax = std::max(va->X, std::max(vb->X, vc->X));
    int64_t rowFirst = std::max(CeilDiv(ymin - HALF, SUB), (int64_t)clip[1]);
    int64_t rowLast = std::min(FloorDiv(ymax - HALF, SUB), (int64_t)clip[3] - 1);
    if (rowFirst > rowLast || FloorDiv(xmax - HALF, SUB) < clip[0] || CeilDiv(xmin - HALF, SUB) > clip[2] - 1)
        return 0;

    // Horizontal edges bound the rows, the others the columns.
    for (int i = 0; i < 3; i++)
        if (e[i].A == 0 && !HorizontalRows(e[i], &rowFirst, &rowLast))
            return 0;
    if (rowFirst > rowLast)
        return 0;
    // The edges' places from the signs of their A (a lookup, not a branch
    // an edge: which edge bounds which side is as likely as not).
    const EdgeOrder_t &order =
        _edgeOrders.o[(e[0].A > 0) - (e[0].A < 0) + 1][(e[1].A > 0) - (e[1].A < 0) + 1][(e[2].A > 0) - (e[2].A < 0) + 1];
    if (!order.ok)
        return 0;
    Rows_t t;
    EdgeStepStart(&t.e[0], e[order.left], rowFirst);
    EdgeStepStart(&t.e[2], e[order.right], rowFirst);
    if (order.middle >= 0)
        EdgeStepStart(&t.e[1], e[order.middle], rowFirst);
    else   // one edge was horizontal
        t.e[1] = t.e[0];
    t.e1Left = order.e1Left;
    t.rowFirst = rowFirst;
    t.rowLast = rowLast;
    t.clipLo = clip[0];
    t.clipHi = clip[2] - 1;
    t.rowBase = (uint8_t *)target->pixels;
    t.pitch = target->pitch;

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
    Span_t &kt = k;
    kt.func = kt.fast;
    int64_t dr[4] = {0, 0, 0, 0}, co[4] = {0, 0, 0, 0};
    int64_t ox = FloorDiv(va->X, SUB), oy = FloorDiv(va->Y, SUB);
    if (s.gouraud) {
        ColourPlanes(va->c, vb->c, vc->c, geo, (double)ox + 0.5, (double)oy + 0.5, kt.dc, dr, co);
        // The fast forms step colours in 32-bit lanes, eight or sixteen
        // pixels at once: the colours over the triangle's rows and columns
        // (and a block past them) must stay well inside them. Being linear,
        // they are largest at the corners, and at most |co| + |dc| dx +
        // |dr| dy there, dx and dy the corners' farthest columns and rows
        // from the first vertex's pixel (the rest are drawn by the
        // reference, with the same pixels).
        const int64_t colFirst = std::max(CeilDiv(xmin - HALF, SUB), (int64_t)clip[0]);
        const int64_t colLast = FloorDiv(xmax - HALF, SUB) + 16;
        const int64_t dx = std::max(std::abs(colFirst - ox), std::abs(colLast - ox));
        const int64_t dy = std::max(std::abs(rowFirst - oy), std::abs(rowLast - oy));
        const int64_t LIMIT = (int64_t)1 << 30, STEPS = (int64_t)1 << 24;
        bool lanes = true;
        for (int i = 0; i < 4; i++)
            lanes = lanes && std::abs(kt.dc[i]) < STEPS && std::abs(dr[i]) < STEPS &&
                    std::abs(co[i]) + std::abs(kt.dc[i]) * dx + std::abs(dr[i]) * dy < LIMIT;
        if (!lanes)
            kt.func = kt.reference;
        else if (kt.inRange != nullptr && ColoursInRange(kt.dc, dr, co, v, ox, oy))
            kt.func = kt.inRange;
#if defined(KRX_RASTER_SIMD)
        if (kt.func != kt.reference) {
            // The multiples of the four channels' steps side by side, then
            // turned into a channel a register (steps below 2^24: no wrap).
            const __m128i d1 = _mm_set_epi32((int32_t)kt.dc[3], (int32_t)kt.dc[2], (int32_t)kt.dc[1], (int32_t)kt.dc[0]);
            const __m128i d2 = _mm_add_epi32(d1, d1), d3 = _mm_add_epi32(d2, d1), d4 = _mm_add_epi32(d2, d2);
            const __m128i d5 = _mm_add_epi32(d4, d1), d6 = _mm_add_epi32(d4, d2), d7 = _mm_add_epi32(d4, d3);
            const __m128i d8 = _mm_add_epi32(d4, d4);
            auto transpose = [](__m128i a, __m128i b, __m128i c, __m128i d, __m128i *out, int half) {
                __m128i ab0 = _mm_unpacklo_epi32(a, b), cd0 = _mm_unpacklo_epi32(c, d);
                __m128i ab1 = _mm_unpackhi_epi32(a, b), cd1 = _mm_unpackhi_epi32(c, d);
                out[0 * 2 + half] = _mm_unpacklo_epi64(ab0, cd0);
                out[1 * 2 + half] = _mm_unpackhi_epi64(ab0, cd0);
                out[2 * 2 + half] = _mm_unpacklo_epi64(ab1, cd1);
                out[3 * 2 + half] = _mm_unpackhi_epi64(ab1, cd1);
            };
            transpose(_mm_setzero_si128(), d1, d2, d3, &kt.lane[0][0], 0);
            transpose(d4, d5, d6, d7, &kt.lane[0][0], 1);
            kt.step8[0] = _mm_shuffle_epi32(d8, 0x00);
            kt.step8[1] = _mm_shuffle_epi32(d8, 0x55);
            kt.step8[2] = _mm_shuffle_epi32(d8, 0xAA);
            kt.step8[3] = _mm_shuffle_epi32(d8, 0xFF);
        }
#endif
    }
    if (s.textured) {
        ps = PlaneOf(va->s, vb->s, vc->s, geo);
        pt = PlaneOf(va->t, vb->t, vc->t, geo);
        if (s.perspective)
            pq = PlaneOf(va->q, vb->q, vc->q, geo);
    }
    t.ps = ps;
    t.pt = pt;
    t.pq = pq;
    t.qStep = s.perspective ? TexFloat(pq.dx) : 0.0f;
    t.sStep = TexFloat(ps.dx * 65536.0);
    t.tStep = TexFloat(pt.dx * 65536.0);
    for (int i = 0; i < 7; i++)
        t.geo[i] = geo[i];
    for (int i = 0; i < 4; i++) {
        t.co[i] = co[i];
        t.dr[i] = dr[i];
    }
    t.ox = ox;
    t.oy = oy;
    return kt.func(kt, t);
}

// The rows of a whole convex polygon of a flat mode: the first pixel of a
// row is the largest of the NL left edges' bounds, the last the smallest of
// the NR right edges'.
template <SpanFunc_t SPAN, int NL, int NR>
RASTER_INLINE int32_t DrawConvexRowsOf(const Span_t &k, uint8_t *rowBase, intptr_t pitch, const EdgeStep_t *left,
                                       const EdgeStep_t *right, int64_t rowFirst, int64_t rowLast, int64_t clipLo,
                                       int64_t clipHi)
{
    EdgeStep_t l[NL], r[NR];
    for (int i = 0; i < NL; i++)
        l[i] = left[i];
    for (int i = 0; i < NR; i++)
        r[i] = right[i];
    const TexRow_t tr = {};
    const int64_t cf[4] = {0, 0, 0, 0};
    const typename SpansOf<SPAN>::type span(k);
    int32_t written = 0;
    for (int64_t py = rowFirst; py <= rowLast; py++) {
        int64_t lo = clipLo, hi = clipHi;
        for (int i = 0; i < NL; i++) {
            lo = std::max(lo, l[i].q + (l[i].r != 0));
            int64_t rr = l[i].r + l[i].dr, carry = (int64_t)(rr >= l[i].d);
            l[i].q += l[i].dq + carry;
            l[i].r = rr - carry * l[i].d;
        }
        for (int i = 0; i < NR; i++) {
            hi = std::min(hi, r[i].q);
            int64_t rr = r[i].r + r[i].dr, carry = (int64_t)(rr >= r[i].d);
            r[i].q += r[i].dq + carry;
            r[i].r = rr - carry * r[i].d;
        }
        if (lo <= hi)
            written += span(k, (uint16_t *)(rowBase + (intptr_t)py * pitch), lo, hi, cf, tr);
    }
    return written;
}

template <SpanFunc_t SPAN, int NL, int NR>
int32_t DrawConvexRows(const Span_t &k, uint8_t *rowBase, intptr_t pitch, const EdgeStep_t *left,
                       const EdgeStep_t *right, int64_t rowFirst, int64_t rowLast, int64_t clipLo, int64_t clipHi)
{
    return DrawConvexRowsOf<SPAN, NL, NR>(k, rowBase, pitch, left, right, rowFirst, rowLast, clipLo, clipHi);
}

#if defined(KRX_RASTER_AVX2)
template <SpanFunc_t SPAN, int NL, int NR>
RASTER_AVX2 __attribute__((flatten)) int32_t DrawConvexRowsWide(const Span_t &k, uint8_t *rowBase, intptr_t pitch, const EdgeStep_t *left,
                                       const EdgeStep_t *right, int64_t rowFirst, int64_t rowLast, int64_t clipLo,
                                       int64_t clipHi)
{
    return DrawConvexRowsOf<SPAN, NL, NR>(k, rowBase, pitch, left, right, rowFirst, rowLast, clipLo, clipHi);
}
#endif

typedef int32_t (*ConvexRowsFunc_t)(const Span_t &, uint8_t *, intptr_t, const EdgeStep_t *, const EdgeStep_t *,
                                    int64_t, int64_t, int64_t, int64_t);

// The row walk of NL left and NR right edges with the span form in line
// (WIDE: compiled for AVX2).
template <SpanFunc_t SPAN, bool WIDE, int NL, int NR>
constexpr ConvexRowsFunc_t ConvexRowsForm()
{
#if defined(KRX_RASTER_AVX2)
    if constexpr (WIDE)
        return DrawConvexRowsWide<SPAN, NL, NR>;
    else
#endif
        return DrawConvexRows<SPAN, NL, NR>;
}

template <SpanFunc_t SPAN, bool WIDE>
ConvexRowsFunc_t ConvexRowsOf(int nl, int nr)   // 1 <= nl, nr <= 3
{
    static const ConvexRowsFunc_t rows[3][3] = {
        {ConvexRowsForm<SPAN, WIDE, 1, 1>(), ConvexRowsForm<SPAN, WIDE, 1, 2>(), ConvexRowsForm<SPAN, WIDE, 1, 3>()},
        {ConvexRowsForm<SPAN, WIDE, 2, 1>(), ConvexRowsForm<SPAN, WIDE, 2, 2>(), ConvexRowsForm<SPAN, WIDE, 2, 3>()},
        {ConvexRowsForm<SPAN, WIDE, 3, 1>(), ConvexRowsForm<SPAN, WIDE, 3, 2>(), ConvexRowsForm<SPAN, WIDE, 3, 3>()}};
    return rows[nl - 1][nr - 1];
}

// The row walk of the polygon's flat span form.
ConvexRowsFunc_t ConvexRowsOfSpan(SpanFunc_t span, int nl, int nr)
{
#if defined(KRX_RASTER_SIMD)
    if (span == SpanColour<false, true>)
        return ConvexRowsOf<SpanColour<false, true>, false>(nl, nr);
#endif
#if defined(KRX_RASTER_AVX2)
    if (span == SpanColourWide<false>)
        return ConvexRowsOf<SpanColourWide<false>, true>(nl, nr);
#endif
#if defined(KRX_RASTER_AVX2)
    if (span == SpanFillWide)
        return ConvexRowsOf<SpanFillWide, true>(nl, nr);
#endif
    return ConvexRowsOf<SpanFill, false>(nl, nr);
}

// A strictly convex polygon of up to 8 corners, drawn in a flat mode as one
// piece: its pixels are those of the fan of triangles the fill rule gives
// (a centre on an inner edge of the fan belongs to one of its triangles,
// and on an outer edge the rule is the same), found with one row per row.
// -1 when the polygon is not one (the fan then draws it).
int32_t DrawConvexFlat(KRXSurface_t *target, const int32_t *clip, const Span_t &k, const int64_t *X,
                       const int64_t *Y, int32_t n, double area)
{
    if (k.flatSpan == nullptr || n > 8)
        return -1;
    // Corners clockwise on the screen, the first two again after the last
    // (so that corner i + 1 and i + 2 need no remainder).
    int64_t px[10], py[10];
    for (int32_t i = 0; i < n; i++) {
        int32_t j = area > 0.0 ? i : n - 1 - i;
        px[i] = X[j];
        py[i] = Y[j];
    }
    for (int32_t i = 0; i < 2; i++) {
        px[n + i] = px[i];
        py[n + i] = py[i];
    }
    // Every turn the same way, and the edges going down then up only once.
    for (int32_t i = 0; i < n; i++) {
        int32_t i1 = i + 1, i2 = i + 2;
        int64_t cross = (px[i1] - px[i]) * (py[i2] - py[i1]) - (py[i1] - py[i]) * (px[i2] - px[i1]);
        if (cross <= 0)
            return -1;
    }
    int dirs[8], m = 0, changes = 0;
    for (int32_t i = 0; i < n; i++) {
        int64_t dy = py[i + 1] - py[i];
        if (dy != 0)
            dirs[m++] = dy > 0 ? 1 : -1;
    }
    for (int i = 0; i < m; i++)
        changes += dirs[i] != dirs[i + 1 < m ? i + 1 : 0];
    if (changes != 2)
        return -1;

    int64_t ymin = py[0], ymax = py[0], xmin = px[0], xmax = px[0];
    for (int32_t i = 1; i < n; i++) {
        ymin = std::min(ymin, py[i]);
        ymax = std::max(ymax, py[i]);
        xmin = std::min(xmin, px[i]);
        xmax = std::max(xmax, px[i]);
    }
    int64_t rowFirst = std::max(CeilDiv(ymin - HALF, SUB), (int64_t)clip[1]);
    int64_t rowLast = std::min(FloorDiv(ymax - HALF, SUB), (int64_t)clip[3] - 1);
    if (rowFirst > rowLast || FloorDiv(xmax - HALF, SUB) < clip[0] || CeilDiv(xmin - HALF, SUB) > clip[2] - 1)
        return 0;
    Edge_t e[8];
    for (int32_t i = 0; i < n; i++) {
        e[i] = EdgeOf(px[i], py[i], px[i + 1], py[i + 1]);
        if (e[i].A == 0 && !HorizontalRows(e[i], &rowFirst, &rowLast))
            return -1;
    }
    if (rowFirst > rowLast)
        return 0;
    EdgeStep_t left[8], right[8];
    int nl = 0, nr = 0;
    for (int32_t i = 0; i < n; i++) {
        if (e[i].A == 0)
            continue;
        EdgeStepStart(e[i].A > 0 ? &left[nl++] : &right[nr++], e[i], rowFirst);
    }
    if (nl == 0 || nr == 0 || nl > 3 || nr > 3)
        return nl == 0 || nr == 0 ? 0 : -1;
    return ConvexRowsOfSpan(k.flatSpan, nl, nr)(k, (uint8_t *)target->pixels, target->pitch, left, right, rowFirst,
                                                rowLast, clip[0], clip[2] - 1);
}

int TargetUsable(KRXSurface_t *target, const KRXRasterMode_t *mode)
{
    return target != nullptr && mode != nullptr && target->pixels != nullptr && target->width > 0 &&
           target->height > 0 && (mode->features & KRX_FEAT_WRITE) != 0;
}

// The clip as pixel bounds x0, y0, x1, y1 (exclusive) inside the target;
// 0 when nothing of the target is left.
int ClipOf(const KRXSurface_t *target, const KRXRasterClip_t *clip, int32_t *out)
{
    out[0] = 0;
    out[1] = 0;
    out[2] = target->width;
    out[3] = target->height;
    if (clip != nullptr) {
        out[0] = std::max(out[0], clip->x0);
        out[1] = std::max(out[1], clip->y0);
        out[2] = std::min(out[2], clip->x1);
        out[3] = std::min(out[3], clip->y1);
    }
    return out[0] < out[2] && out[1] < out[3];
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

void KRXRasterSetSimdLevel(int32_t level)
{
    _rasterSimdLevel.store(std::max<int32_t>(KRX_RASTER_SIMD_NONE, std::min(level, RasterSimdAvailable())),
                           std::memory_order_relaxed);
}

int32_t KRXRasterGetSimdLevel(void)
{
    return RasterSimdLevel();
}

int32_t KRXRasterGetSimdLevelAvailable(void)
{
    return RasterSimdAvailable();
}

int32_t KRXRasterQuadsSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || (width & (width - 1)) != 0 || (height & (height - 1)) != 0 ||
        (int64_t)width * height > KRX_RASTER_QUADS_MAX_TEXELS)
        return 0;
    return width * height * 5;
}

void KRXRasterBuildQuads(int32_t width, int32_t height, const uint8_t *texels, const uint32_t *colors,
                         const uint8_t *keyed, uint32_t *quads)
{
    for (int32_t j = 0; j < height; j++)
        for (int32_t i = 0; i < width; i++) {
            int32_t i1 = (i + 1) & (width - 1), j1 = (j + 1) & (height - 1);
            uint32_t *q = quads + (size_t)(j * width + i) * 4;
            uint8_t t = texels[j * width + i];
            q[0] = (colors[t] & 0xFFFFFFu) | (keyed != nullptr && keyed[t] ? 0x80000000u : 0u);
            q[1] = colors[texels[j * width + i1]] & 0xFFFFFFu;
            q[2] = colors[texels[j1 * width + i]] & 0xFFFFFFu;
            q[3] = colors[texels[j1 * width + i1]] & 0xFFFFFFu;
            quads[(size_t)width * (size_t)height * 4 + (size_t)(j * width + i)] = q[0];
        }
}

uint16_t KRXRasterPixelOfColor(uint32_t color)
{
    return RasterPack(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void KRXRasterClearIn(KRXSurface_t *target, const KRXRasterClip_t *clip, uint16_t pixel)
{
    int32_t c[4];
    if (target == nullptr || target->pixels == nullptr || !ClipOf(target, clip, c))
        return;
    for (int32_t y = c[1]; y < c[3]; y++) {
        uint16_t *row = RowOf(target, y);
#if defined(KRX_RASTER_SIMD)
        const __m128i p = _mm_set1_epi16((int16_t)pixel);
        int32_t x = c[0];
        for (; x + 8 <= c[2]; x += 8)
            _mm_storeu_si128((__m128i *)(row + x), p);
        for (; x < c[2]; x++)
            row[x] = pixel;
#else
        for (int32_t x = c[0]; x < c[2]; x++)
            row[x] = pixel;
#endif
    }
}

void KRXRasterClear(KRXSurface_t *target, uint16_t pixel)
{
    KRXRasterClearIn(target, nullptr, pixel);
}

int32_t KRXRasterPointIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                         const KRXRasterVertex_t *v)
{
    int32_t cl[4];
    if (!TargetUsable(target, mode) || v == nullptr || !ClipOf(target, clip, cl))
        return 0;
    int64_t X, Y;
    if (!ToFixed(v->x, &X) || !ToFixed(v->y, &Y))
        return 0;
    int64_t px = FloorDiv(X, SUB), py = FloorDiv(Y, SUB);
    if (px < cl[0] || py < cl[1] || px >= cl[2] || py >= cl[3])
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, v);
    return PutFragment(BlendOf(s), RowOf(target, py) + px, s.flat[0], s.flat[1], s.flat[2], s.flat[3]);
}

int32_t KRXRasterPoint(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v)
{
    return KRXRasterPointIn(target, nullptr, mode, v);
}

int32_t KRXRasterLineIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                        const KRXRasterVertex_t *a, const KRXRasterVertex_t *b, int32_t drawLast)
{
    int32_t cl[4];
    if (!TargetUsable(target, mode) || a == nullptr || b == nullptr || !ClipOf(target, clip, cl))
        return 0;
    int64_t P0[2], P1[2];
    if (!ToFixed(a->x, &P0[0]) || !ToFixed(a->y, &P0[1]) || !ToFixed(b->x, &P1[0]) || !ToFixed(b->y, &P1[1]))
        return 0;
    Shade_t s;
    ShadeResolve(&s, mode, a);
    const Blend_t bl = BlendOf(s);
    double ca[4] = {Unit255(a->r), Unit255(a->g), Unit255(a->b), Unit255(a->a)};
    double cb[4] = {Unit255(b->r), Unit255(b->g), Unit255(b->b), Unit255(b->a)};

    int64_t d0 = P1[0] - P0[0], d1 = P1[1] - P0[1];
    int major = (d0 < 0 ? -d0 : d0) >= (d1 < 0 ? -d1 : d1) ? 0 : 1;
    int minor = 1 - major;
    int64_t lower[2] = {cl[0], cl[1]}, upper[2] = {cl[2], cl[3]};   // pixels lower <= p < upper
    int64_t dM = P1[major] - P0[major], dm = P1[minor] - P0[minor];
    int64_t pa = FloorDiv(P0[major], SUB), pb = FloorDiv(P1[major], SUB);
    int64_t step = pb >= pa ? 1 : -1;
    int64_t n = pb >= pa ? pb - pa : pa - pb;
    int64_t last = drawLast ? n : n - 1;
    // Only the steps whose pixel lies inside the clip along the major axis.
    int64_t iFirst = 0, iLast = last;
    if (step > 0) {
        if (pa < lower[major])
            iFirst = lower[major] - pa;
        if (pa + iLast > upper[major] - 1)
            iLast = upper[major] - 1 - pa;
    } else {
        if (pa > upper[major] - 1)
            iFirst = pa - (upper[major] - 1);
        if (pa - iLast < lower[major])
            iLast = pa - lower[major];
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
        if (pm < lower[minor] || pm >= upper[minor])
            continue;
        int64_t px = major == 0 ? pM : pm, py = major == 0 ? pm : pM;
        uint32_t c[4] = {s.flat[0], s.flat[1], s.flat[2], s.flat[3]};
        if (s.gouraud)
            for (int k = 0; k < 4; k++)
                c[k] = Round255(ca[k] + (cb[k] - ca[k]) * t);
        written += PutFragment(bl, RowOf(target, py) + px, c[0], c[1], c[2], c[3]);
    }
    return written;
}

int32_t KRXRasterLine(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *a,
                      const KRXRasterVertex_t *b, int32_t drawLast)
{
    return KRXRasterLineIn(target, nullptr, mode, a, b, drawLast);
}

int32_t KRXRasterPolygonIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                           const KRXRasterVertex_t *v, int32_t count)
{
    int32_t cl[4];
    if (!TargetUsable(target, mode) || v == nullptr || count < 3 || !ClipOf(target, clip, cl))
        return 0;
    // Winding from the signed area, relative to the first vertex.
    int64_t X0, Y0;
    if (!ToFixed(v[0].x, &X0) || !ToFixed(v[0].y, &Y0))
        return 0;
    double area = 0.0;
    int64_t px = 0, py = 0;
    int64_t xmin = X0, xmax = X0, ymin = Y0, ymax = Y0;
    // Only the first count (at most 8) are read: left as they are, not cleared.
    int64_t corners[2][8];
    corners[0][0] = X0;
    corners[1][0] = Y0;
    for (int32_t i = 1; i < count; i++) {
        int64_t X, Y;
        if (!ToFixed(v[i].x, &X) || !ToFixed(v[i].y, &Y))
            return 0;
        if (i < 8) {
            corners[0][i] = X;
            corners[1][i] = Y;
        }
        xmin = std::min(xmin, X);
        xmax = std::max(xmax, X);
        ymin = std::min(ymin, Y);
        ymax = std::max(ymax, Y);
        X -= X0;
        Y -= Y0;
        area += (double)(px * Y - X * py);
        px = X;
        py = Y;
    }
    if (area == 0.0)
        return 0;
    // No pixel centre of the clip inside the corners' bounds (a band of a
    // tiled frame the polygon only comes near): nothing to set up.
    if (CeilDiv(ymin - HALF, SUB) > (int64_t)cl[3] - 1 || FloorDiv(ymax - HALF, SUB) < (int64_t)cl[1] ||
        CeilDiv(xmin - HALF, SUB) > (int64_t)cl[2] - 1 || FloorDiv(xmax - HALF, SUB) < (int64_t)cl[0])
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
    // A flat fragment below the cut-off is never drawn.
    if (s.blend && !s.gouraud && s.flat[3] < s.cutoff)
        return 0;
    uint32_t cull = mode->cull;
    if ((cull == KRX_CULL_CLOCKWISE && area > 0.0) || (cull == KRX_CULL_ANTICLOCKWISE && area < 0.0))
        return 0;

    Span_t k;
    SpanResolve(&k, s);
    if (k.flatSpan != nullptr && count <= 8) {
        int32_t whole = DrawConvexFlat(target, cl, k, corners[0], corners[1], count, area);
        if (whole >= 0)
            return whole;
    }
    double texW = s.textured ? (double)s.tex->width : 0.0;
    double texH = s.textured ? (double)s.tex->height : 0.0;
    // The first eight corners' positions were converted above.
    auto convert = [&](int32_t i, Vtx_t *out) {
        const KRXRasterVertex_t &in = v[i];
        if (i < 8) {
            out->X = corners[0][i];
            out->Y = corners[1][i];
        } else {
            ToFixed(in.x, &out->X);
            ToFixed(in.y, &out->Y);
        }
        out->q = 1.0;
        out->s = 0.0;
        out->t = 0.0;
        if (s.gouraud) {
            out->c[0] = Unit255(in.r);
            out->c[1] = Unit255(in.g);
            out->c[2] = Unit255(in.b);
            out->c[3] = Unit255(in.a);
        } else {
            out->c[0] = out->c[1] = out->c[2] = out->c[3] = 0.0;
        }
        if (s.textured) {
            double q = s.perspective ? 1.0 / (double)in.w : 1.0;
            out->q = q;
            out->s = ClampD((double)in.u * texW, TEXEL_LIMIT) * q;
            out->t = ClampD((double)in.v * texH, TEXEL_LIMIT) * q;
        }
    };
    // Every field is set by convert (clearing the records whole compiles to
    // a slow string store).
    // The fan's last two corners take turns in two records (a copy of a
    // record compiles to a slow string move).
    Vtx_t a, pair[2];
    Vtx_t *b = &pair[0], *c = &pair[1];
    convert(0, &a);
    convert(1, b);
    int32_t written = 0;
    for (int32_t i = 2; i < count; i++) {
        convert(i, c);
        int64_t area2 = (b->X - a.X) * (c->Y - a.Y) - (b->Y - a.Y) * (c->X - a.X);
        if (area2 > 0)
            written += DrawTriangle(target, cl, k, &a, b, c, area2);
        else if (area2 < 0)
            written += DrawTriangle(target, cl, k, &a, c, b, -area2);
        Vtx_t *next = b;
        b = c;
        c = next;
    }
    return written;
}

int32_t KRXRasterPolygon(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v,
                         int32_t count)
{
    return KRXRasterPolygonIn(target, nullptr, mode, v, count);
}
