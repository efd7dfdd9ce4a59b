// The SSE2 forms of the rasteriser: spans eight pixels a register, and the
// blocks of eight the AVX2 forms take as well (krxrasteravx2.cpp). Every
// x86-64 has them; a build with KRX_RASTER_NO_SIMD has none.
#pragma once

#include "platform/krx/raster/krxrasterpriv.h"

#if defined(KRX_RASTER_SIMD)
namespace krxraster_detail {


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


// One colour, opaque. In line in the row walks (a call per row cost as
// much as the row's stores).
RASTER_INLINE int32_t SpanFill(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *,
                               const TexRow_t &)
{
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
}

// The texture row walks of a mode: FORM<FILT, KEY, MOD, GOUR, BLEND,
// QUADS>::rows for its choices. WIDE: the AVX2 forms, whose nearest forms
// read a texel's colour (and key flag) from the table as well.
template <template <bool, bool, bool, bool, bool, bool> class FORM, bool WIDE, bool FILT, bool KEY, bool MOD,
          bool GOUR>
RowsFunc_t SpanTextureOf(int blend, int quads)
{
    if (quads && (FILT ? !KEY : WIDE))
        return blend ? FORM<FILT, KEY, MOD, GOUR, true, FILT ? !KEY : WIDE>::rows
                     : FORM<FILT, KEY, MOD, GOUR, false, FILT ? !KEY : WIDE>::rows;
    return blend ? FORM<FILT, KEY, MOD, GOUR, true, false>::rows : FORM<FILT, KEY, MOD, GOUR, false, false>::rows;
}

template <template <bool, bool, bool, bool, bool, bool> class FORM, bool WIDE, bool FILT, bool KEY, bool MOD>
RowsFunc_t SpanTextureOf(int gouraud, int blend, int quads)
{
    return gouraud ? SpanTextureOf<FORM, WIDE, FILT, KEY, MOD, true>(blend, quads)
                   : SpanTextureOf<FORM, WIDE, FILT, KEY, MOD, false>(blend, quads);
}

template <template <bool, bool, bool, bool, bool, bool> class FORM, bool WIDE, bool FILT, bool KEY>
RowsFunc_t SpanTextureOf(int modulate, int gouraud, int blend, int quads)
{
    return modulate ? SpanTextureOf<FORM, WIDE, FILT, KEY, true>(gouraud, blend, quads)
                    : SpanTextureOf<FORM, WIDE, FILT, KEY, false>(gouraud, blend, quads);
}

template <template <bool, bool, bool, bool, bool, bool> class FORM, bool WIDE>
RowsFunc_t SpanTextureOf(int filter, int key, int modulate, int gouraud, int blend, int quads)
{
    if (filter)
        return key ? SpanTextureOf<FORM, WIDE, true, true>(modulate, gouraud, blend, quads)
                   : SpanTextureOf<FORM, WIDE, true, false>(modulate, gouraud, blend, quads);
    return key ? SpanTextureOf<FORM, WIDE, false, true>(modulate, gouraud, blend, quads)
               : SpanTextureOf<FORM, WIDE, false, false>(modulate, gouraud, blend, quads);
}

// The textured mode's row walks (its texture repeats and is a power of
// two on each side). Without modulation the colour serves only the opacity.
template <template <bool, bool, bool, bool, bool, bool> class FORM, bool WIDE>
RowsFunc_t SpanTextureOf(const Shade_t &s, int quads)
{
    int mod = s.modulate != 0;
    int gour = s.gouraud && (mod || s.blend);
    return SpanTextureOf<FORM, WIDE>(s.filter, s.key, mod, gour, s.blend != 0, quads);
}

}   // namespace krxraster_detail
#endif
