// The rasteriser's own records, helpers and row walks, shared by the files
// of its instruction sets: krxraster.cpp (polygons, lines, points and the
// choice of forms), krxrasterscalar.cpp (the reference forms),
// krxrastersse2.cpp and krxrasteravx2.cpp. Every file is compiled for
// baseline x86-64; the AVX2 forms are compiled for that instruction set
// function by function.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/krx/krxraster.h"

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
#define RASTER_AVX2 __attribute__((target("avx2")))
#endif

namespace krxraster_detail {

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

inline TexLocal_t TexLocalOf(const Shade_t &s)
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

inline void FactorOf(uint32_t factor, int32_t *mul, int32_t *add)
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

inline Blend_t BlendOf(const Shade_t &s)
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

// ---------------------------------------------------------------------------
// Spans as the hot loops take them: the mode's choices made once per
// polygon (template arguments), what they read held in one record.

struct Span_t;
struct Rows_t;
struct EdgeStep_t;
typedef int32_t (*SpanFunc_t)(const Span_t &, uint16_t *, int64_t, int64_t, const int64_t *, const TexRow_t &);
typedef int32_t (*RowsFunc_t)(const Span_t &, const Rows_t &);
// The rows of a whole convex polygon between its left and right edges.
typedef int32_t (*ConvexRowsFunc_t)(const Span_t &, uint8_t *, intptr_t, const EdgeStep_t *, const EdgeStep_t *,
                                    int64_t, int64_t, int64_t, int64_t);
// The row walk of nl left and nr right edges (1 <= nl, nr <= 3).
typedef ConvexRowsFunc_t (*ConvexRowsOfFunc_t)(int nl, int nr);

struct Span_t {
    const Shade_t *shade;
    RowsFunc_t func;        // the rows of a triangle drawn with the form chosen for it
    RowsFunc_t fast;        // with the fast form of the mode (or the reference)
    RowsFunc_t inRange;     // the fast form for colours that need no clamp, or NULL
    RowsFunc_t reference;   // with DrawSpan
    ConvexRowsOfFunc_t flatRows;   // a flat mode's row walks of whole polygons, or NULL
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

// The row walks of NL left and NR right edges, FORM<NL, NR>::rows, by the
// number of edges (1 <= nl, nr <= 3).
template <template <int, int> class FORM>
ConvexRowsFunc_t ConvexRowsOf(int nl, int nr)
{
    static const ConvexRowsFunc_t rows[3][3] = {{FORM<1, 1>::rows, FORM<1, 2>::rows, FORM<1, 3>::rows},
                                                {FORM<2, 1>::rows, FORM<2, 2>::rows, FORM<2, 3>::rows},
                                                {FORM<3, 1>::rows, FORM<3, 2>::rows, FORM<3, 3>::rows}};
    return rows[nl - 1][nr - 1];
}

// The row walks of whole polygons with the span form in line.
template <SpanFunc_t SPAN>
struct ConvexRows_t {
    template <int NL, int NR>
    struct Form_t {
        static constexpr ConvexRowsFunc_t rows = DrawConvexRows<SPAN, NL, NR>;
    };
};

// ---------------------------------------------------------------------------
// The forms of each instruction set, in files of their own

// The reference row walks, every feature tested per pixel
// (krxrasterscalar.cpp): the form of any mode, at every instruction set.
RowsFunc_t RasterReferenceRows(int textured, int gouraud);

#if defined(KRX_RASTER_SIMD)
// The SSE2 forms (krxrastersse2.cpp). The fast row walks of a mode drawn
// by them, and its flat row walks; the record's fields are left as they are
// for a mode they do not draw.
void RasterSse2Resolve(Span_t *k, const Shade_t &s);
// ColourPlanes two channels a lane pair, with the same doubles.
void RasterSse2ColourPlanes(const double *ca, const double *cb, const double *cc, const double *geo, double x,
                            double y, int64_t *dc, int64_t *dr, int64_t *co);
// The fast forms' colour lanes and steps from the record's dc.
void RasterSse2Lanes(Span_t *k);
// Pixels x0 <= x < x1 of a row set to pixel.
void RasterSse2FillRow(uint16_t *row, int32_t x0, int32_t x1, uint16_t pixel);
#endif

#if defined(KRX_RASTER_AVX2)
// The AVX2 forms (krxrasteravx2.cpp), over the SSE2 ones where they have
// none.
void RasterAvx2Resolve(Span_t *k, const Shade_t &s);
#endif

}   // namespace krxraster_detail
