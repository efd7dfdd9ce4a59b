// The AVX2 forms of the rasteriser and the choice among them: sixteen
// pixels a register, eight texels a gather. They are compiled for AVX2
// function by function (the build itself stays baseline x86-64) and chosen
// at run time when the processor has it; where they have no form of their
// own, the SSE2 forms draw.
#include "platform/krx/raster/krxrastersse2.h"

#if defined(KRX_RASTER_AVX2)
#include <immintrin.h>

namespace krxraster_detail {
namespace {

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

}   // namespace

// The wide colour forms' row walks take what does not change from row to
// row once (SpansOf).
template <>
struct SpansOf<SpanColourWide<false>> {
    using type = ColourWideSpans_t<false>;
};

template <>
struct SpansOf<SpanColourWide<true>> {
    using type = ColourWideSpans_t<true>;
};

namespace {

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

template <SpanFunc_t SPAN, int NL, int NR>
RASTER_AVX2 __attribute__((flatten)) int32_t DrawConvexRowsWide(const Span_t &k, uint8_t *rowBase, intptr_t pitch, const EdgeStep_t *left,
                                       const EdgeStep_t *right, int64_t rowFirst, int64_t rowLast, int64_t clipLo,
                                       int64_t clipHi)
{
    return DrawConvexRowsOf<SPAN, NL, NR>(k, rowBase, pitch, left, right, rowFirst, rowLast, clipLo, clipHi);
}

template <SpanFunc_t SPAN>
struct ConvexRowsWide_t {
    template <int NL, int NR>
    struct Form_t {
        static constexpr ConvexRowsFunc_t rows = DrawConvexRowsWide<SPAN, NL, NR>;
    };
};

// PERSP: the wide forms' perspective mapping (the others test it as they go).
template <bool PERSP>
struct TextureRowsWide_t {
    template <bool FILT, bool KEY, bool MOD, bool GOUR, bool BLEND, bool QUADS>
    struct Form_t {
        static constexpr RowsFunc_t rows = DrawTexRowsWide<FILT, KEY, MOD, GOUR, BLEND, QUADS, PERSP>;
    };
};

}   // namespace

void RasterAvx2Resolve(Span_t *k, const Shade_t &s)
{
    const int blend = s.blend != 0;
    const int gouraud = s.gouraud != 0;
    if (s.textured && (blend || s.modulate || s.filter)) {
        const int quads = k->quads != nullptr;
        k->fast = s.perspective ? SpanTextureOf<TextureRowsWide_t<true>::Form_t, true>(s, quads)
                                : SpanTextureOf<TextureRowsWide_t<false>::Form_t, true>(s, quads);
        return;
    }
    RasterSse2Resolve(k, s);
    if (s.textured)
        return;
    if (!gouraud && !blend) {
        k->fast = DrawColourRowsWide<SpanFillWide>;
        k->flatRows = ConvexRowsOf<ConvexRowsWide_t<SpanFillWide>::Form_t>;
        return;
    }
    // Opaque Gouraud rows take eight pixels a register.
    if (blend)
        k->fast = gouraud ? DrawColourRowsWide<SpanColourWide<true>> : DrawColourRowsWide<SpanColourWide<false>>;
    else {
        k->fast = DrawGouraudRowsWide<true>;
        k->inRange = DrawGouraudRowsWide<false>;
    }
    if (!gouraud)
        k->flatRows = ConvexRowsOf<ConvexRowsWide_t<SpanColourWide<false>>::Form_t>;
}

}   // namespace krxraster_detail
#endif
