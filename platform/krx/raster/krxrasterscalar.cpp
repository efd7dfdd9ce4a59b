// The reference forms of the rasteriser: every feature tested per pixel,
// the form of any mode at every instruction set, drawn where no faster form
// applies and by a build without vector code.
#include "platform/krx/raster/krxrasterpriv.h"

namespace krxraster_detail {
namespace {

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

template <bool TEX, bool GOUR>
int32_t SpanReference(const Span_t &k, uint16_t *row, int64_t x0, int64_t x1, const int64_t *cf, const TexRow_t &tr)
{
    return DrawSpan<TEX, GOUR>(*k.shade, row, x0, x1, cf, k.dc, tr);
}

}   // namespace

RowsFunc_t RasterReferenceRows(int textured, int gouraud)
{
    return textured ? (gouraud ? DrawRows<SpanReference<true, true>, 1> : DrawRows<SpanReference<true, false>, 1>)
                    : (gouraud ? DrawRows<SpanReference<false, true>, 0> : DrawRows<SpanReference<false, false>, 0>);
}

}   // namespace krxraster_detail
