// The SSE2 forms of the rasteriser and the choice among them
// (krxrastersse2.h).
#include "platform/krx/raster/krxrastersse2.h"

#if defined(KRX_RASTER_SIMD)
namespace krxraster_detail {
namespace {

// Nearest texels neither shaded nor blended: the texture's own RGB565.
int32_t SpanDirect(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *, const TexRow_t &tr)
{
    const int perspective = k.shade->perspective;
    const uint8_t *texels = k.tex.texels;
    const uint16_t *pixels = k.tex.pixels;
    const uint8_t *keyed = k.tex.keyed;
    const int key = k.tex.key;
    // The masks wrap a coordinate into the texture, which works because its sides are powers of
    // two: with a mask of 63, column 70 reads 6 and column -1 reads 63.
    const uint32_t mw = k.maskW, mh = k.maskH, sw = k.shiftW;
    int32_t written = 0;
    for (int64_t x = x0; x <= x1; x += 8) {
        // TexAt8 fills all eight coordinates even at the row's end; n keeps the loop below from
        // touching pixels past x1.
        int n = (int)std::min<int64_t>(8, x1 - x + 1);
        int32_t S[8], T[8];
        TexAt8(tr, perspective, x, S, T);
        for (int i = 0; i < n; i++) {
            uint32_t idx = texels[((((uint32_t)(T[i] >> 16) & mh)) << sw) + ((uint32_t)(S[i] >> 16) & mw)];
            // A keyed texel leaves the pixel as it was and is not counted in the return value.
            if (key && keyed[idx])
                continue;
            row[x + i] = pixels[idx];
            written++;
        }
    }
    return written;
}

// SpanTextureOf takes a class template as its FORM, and a function template cannot be passed
// there, so this type carries the row walk.
template <bool FILT, bool KEY, bool MOD, bool GOUR, bool BLEND, bool QUADS>
struct TextureRows_t {
    static constexpr RowsFunc_t rows = DrawRows<SpanTexture<FILT, KEY, MOD, GOUR, BLEND, QUADS>, 1>;
};

}   // namespace

// Reads k->quads, so that must be set before the call. k->flatRows is assigned only for untextured
// single-colour modes and is otherwise left as the caller had it.
void RasterSse2Resolve(Span_t *k, const Shade_t &s)
{
    const int blend = s.blend != 0;
    const int gouraud = s.gouraud != 0;
    if (s.textured && !blend && !s.modulate && !s.filter) {
        k->fast = DrawRows<SpanDirect, 1>;
    } else if (!s.textured && !gouraud && !blend) {
        k->fast = DrawRows<SpanFill, 0>;
        k->flatRows = ConvexRowsOf<ConvexRows_t<SpanFill>::Form_t>;
    } else if (!s.textured) {
        k->fast = gouraud ? (blend ? DrawRows<SpanColour<true, true>, 0> : DrawRows<SpanGouraud, 0>)
                          : (blend ? DrawRows<SpanColour<false, true>, 0> : DrawRows<SpanColour<false, false>, 0>);
        // Flat opaque spans were taken by the branch above, so without Gouraud the mode here is
        // blended, hence the fixed <false, true>.
        if (!gouraud)
            k->flatRows = ConvexRowsOf<ConvexRows_t<SpanColour<false, true>>::Form_t>;
    } else {
        k->fast = SpanTextureOf<TextureRows_t, false>(s, k->quads != nullptr);
    }
}

void RasterSse2ColourPlanes(const double *ca, const double *cb, const double *cc, const double *geo, double x,
                            double y, int64_t *dc, int64_t *dr, int64_t *co)
{
    // Two channels a lane pair, the same operations in the same order as
    // the per-channel form below (so the same doubles); floor to integers
    // by adding 1.5 x 2^52, exact for the magnitudes here (below 2^47).
    const __m128d g2 = _mm_set1_pd(geo[2]), g3 = _mm_set1_pd(geo[3]), g4 = _mm_set1_pd(geo[4]);
    const __m128d g5 = _mm_set1_pd(geo[5]), g6 = _mm_set1_pd(geo[6]);
    const __m128d rx = _mm_set1_pd(x - geo[0]), ry = _mm_set1_pd(y - geo[1]);
    const __m128d hi = _mm_set1_pd(COLOR_GRADIENT_LIMIT), lo = _mm_set1_pd(-COLOR_GRADIENT_LIMIT);
    // The limit is 2^30, which times 65536 gives 2^46.
    const __m128d hiC = _mm_set1_pd(1073741824.0), loC = _mm_set1_pd(-1073741824.0);
    const __m128d unit = _mm_set1_pd(65536.0), half = _mm_set1_pd(0.5);
    const __m128d magic = _mm_set1_pd(6755399441055744.0);   // 1.5 x 2^52
    auto floorFix = [&](__m128d v, int64_t *out) __attribute__((always_inline)) {
        // Adding the half before the floor rounds to nearest: a scaled value of 3.25 becomes 3.75,
        // the magic sum rounds it to 4, and the correction below brings it back to 3.
        __m128d f = _mm_add_pd(_mm_mul_pd(v, unit), half);
        __m128d r = _mm_add_pd(f, magic);
        __m128d above = _mm_cmpgt_pd(_mm_sub_pd(r, magic), f);   // rounded up: one less
        // Between 2^52 and 2^53 neighbouring doubles differ by 1, so subtracting the bit patterns
        // gives the integer, negative ones included. The comparison mask is -1 as an integer, so
        // adding it takes one off.
        __m128i i = _mm_sub_epi64(_mm_castpd_si128(r), _mm_castpd_si128(magic));
        _mm_storeu_si128((__m128i *)out, _mm_add_epi64(i, _mm_castpd_si128(above)));
    };
    for (int j = 0; j < 4; j += 2) {
        __m128d fa = _mm_loadu_pd(ca + j), fb = _mm_loadu_pd(cb + j), fc = _mm_loadu_pd(cc + j);
        __m128d d1 = _mm_sub_pd(fb, fa), d2 = _mm_sub_pd(fc, fa);
        __m128d px = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(d1, g5), _mm_mul_pd(d2, g3)), g6);
        __m128d py = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(d2, g2), _mm_mul_pd(d1, g4)), g6);
        // Clamped before use, so the start value below follows the same slopes as the stored
        // steps. Operand order matters: _mm_max_pd returns its second operand for a NaN, which
        // thus becomes the low limit.
        px = _mm_min_pd(_mm_max_pd(px, lo), hi);
        py = _mm_min_pd(_mm_max_pd(py, lo), hi);
        floorFix(px, dc + j);
        floorFix(py, dr + j);
        __m128d at = _mm_add_pd(_mm_add_pd(fa, _mm_mul_pd(px, rx)), _mm_mul_pd(py, ry));
        floorFix(_mm_min_pd(_mm_max_pd(at, loC), hiC), co + j);
    }
}

// Needs k->dc filled in first. Gouraud8Start and SpanGouraud add these lanes to a row's start
// colour, and step8 moves them on by eight pixels.
void RasterSse2Lanes(Span_t *k)
{
    // The multiples of the four channels' steps side by side, then
    // turned into a channel a register (steps below 2^24: no wrap).
    const __m128i d1 = _mm_set_epi32((int32_t)k->dc[3], (int32_t)k->dc[2], (int32_t)k->dc[1], (int32_t)k->dc[0]);
    // Built by additions, as SSE2 has no 32-bit low multiply.
    const __m128i d2 = _mm_add_epi32(d1, d1), d3 = _mm_add_epi32(d2, d1), d4 = _mm_add_epi32(d2, d2);
    const __m128i d5 = _mm_add_epi32(d4, d1), d6 = _mm_add_epi32(d4, d2), d7 = _mm_add_epi32(d4, d3);
    const __m128i d8 = _mm_add_epi32(d4, d4);
    // Inputs are pixels holding four channels; each output is one channel of four pixels. half
    // picks pixels 0..3 or 4..7 within a channel's pair of registers.
    auto transpose = [](__m128i a, __m128i b, __m128i c, __m128i d, __m128i *out, int half) {
        __m128i ab0 = _mm_unpacklo_epi32(a, b), cd0 = _mm_unpacklo_epi32(c, d);
        __m128i ab1 = _mm_unpackhi_epi32(a, b), cd1 = _mm_unpackhi_epi32(c, d);
        out[0 * 2 + half] = _mm_unpacklo_epi64(ab0, cd0);
        out[1 * 2 + half] = _mm_unpackhi_epi64(ab0, cd0);
        out[2 * 2 + half] = _mm_unpacklo_epi64(ab1, cd1);
        out[3 * 2 + half] = _mm_unpackhi_epi64(ab1, cd1);
    };
    transpose(_mm_setzero_si128(), d1, d2, d3, &k->lane[0][0], 0);
    transpose(d4, d5, d6, d7, &k->lane[0][0], 1);
    k->step8[0] = _mm_shuffle_epi32(d8, 0x00);
    k->step8[1] = _mm_shuffle_epi32(d8, 0x55);
    k->step8[2] = _mm_shuffle_epi32(d8, 0xAA);
    k->step8[3] = _mm_shuffle_epi32(d8, 0xFF);
}

// Here x1 is exclusive, unlike in the spans, and x1 <= x0 writes nothing.
void RasterSse2FillRow(uint16_t *row, int32_t x0, int32_t x1, uint16_t pixel)
{
    const __m128i p = _mm_set1_epi16((int16_t)pixel);
    int32_t x = x0;
    // From 3 to 21, blocks start at 3 and 11, and pixels 19 and 20 are written singly.
    for (; x + 8 <= x1; x += 8)
        _mm_storeu_si128((__m128i *)(row + x), p);
    for (; x < x1; x++)
        row[x] = pixel;
}

}   // namespace krxraster_detail
#endif
