// The software rasteriser of the rendering library: points, lines and convex
// polygons drawn into RGB565 surfaces, flat or Gouraud shaded, textured from
// 8-bit paletted textures (perspective-correct, colour-keyed, nearest or
// bilinear), opaque or blended over what the surface holds.
//
// Everything here is exact integer or IEEE double or single arithmetic in
// a fixed order, so the same primitives give the same pixels on every
// machine:
//
// Coverage. Screen positions are pixels; pixel (i, j) is the square
// [i, i + 1) x [j, j + 1) and is sampled at its centre (i + 0.5, j + 0.5).
// Positions are rounded to 1/256 pixel (KRX_RASTER_SUBPIXEL_BITS) and
// limited to +-KRX_RASTER_COORD_LIMIT; a NaN position drops the primitive.
// A polygon is cut into a fan of triangles around its first vertex. A pixel
// belongs to a triangle when its centre lies inside it, computed with 64-bit
// edge functions; a centre exactly on an edge belongs to the triangle only
// when that is a top edge (horizontal, the triangle below it) or a left
// edge (the triangle to its right). So two triangles that share an edge
// cover every pixel along it exactly once, and so do the fan's own inner
// edges. There is no depth buffer: primitives land in the order drawn.
//
// Windings. A polygon runs clockwise on the screen (y down) when its signed
// area sum(x[i] y[i+1] - x[i+1] y[i]) is positive. The cull mode decides
// which windings are drawn (KRX_CULL_...); a polygon of zero area draws
// nothing.
//
// Colours. Vertex colours and opacities are 0..1 (clamped, NaN as 0) and
// are taken to 0..255 by x 255; they are interpolated linearly in screen
// space (Gouraud) or taken from the polygon's first vertex (flat), and
// rounded to the nearest integer at each pixel. A packed colour is
// 0xAABBGGRR (red in the low byte, opacity in the top byte). Products of two
// 0..255 values (texel x colour) are rounded to nearest: (t c + 127) / 255
// to the nearest integer. An 8-bit channel goes to 5 (6) bits by
// (v x 31 + 127) / 255 ((v x 63 + 127) / 255) in integers, i.e. rounded to
// nearest; a 5 (6) bit channel of the surface is read back as 8 bits by bit
// replication ((v << 3) | (v >> 2), (v << 2) | (v >> 4)), so a pixel read
// and written back unchanged stays the same.
//
// Blending (KRX_FEAT_BLEND). result = (src x Fs + dst x Fd + 127) / 255 per
// 8-bit channel, at most 255, with the factors of the mode (KRX_BLEND_...)
// taken from the fragment's opacity a (0..255). A fragment whose opacity is
// below the mode's cut-off is not drawn at all.
//
// Texturing. u and v are normalised: (0, 0) is the top-left corner of the
// texture's first texel, (1, 1) the bottom-right corner of its last; texel
// (i, j) covers [i/W, (i+1)/W) x [j/H, (j+1)/H). The texel coordinates are
// worked out at every pixel, in single precision: at each row of a
// triangle, s = u W/w and t = v H/w (in 1/65536 texel) and q = 1/w are
// taken at the centre of the triangle's own first pixel of that row (before
// the surface cuts it, so clipping never changes a pixel) from planes in
// doubles, limited to +-2^100 and rounded to floats, and so are their steps
// per pixel (ds, dt, dq); at the n-th pixel after it, s0 + ds n and t0 +
// dt n are multiplied by 1 / max(q0 + dq n, 2^-100) with
// KRX_FEAT_PERSPECTIVE and a positive finite w at every vertex (otherwise
// they are used as they are: u and v interpolated linearly, affine), then
// limited to -2^31 .. 2^31 - 128 (about +-32768 texels) and floored, each
// operation a float one in that order. Coordinates outside 0..1
// repeat (KRX_FEAT_WRAP) or clamp to the edge texel. Nearest sampling takes
// the texel that contains (u W, v H); bilinear sampling (KRX_FEAT_FILTER)
// mixes the four texels around (u W - 0.5, v H - 0.5) with 8-bit weights,
// rounded to nearest. With the colour key (KRX_FEAT_COLORKEY) a pixel whose
// nearest texel is keyed is not drawn; in a bilinear mix a keyed one of the
// four texels counts as the nearest texel's colour, so the key colour never
// bleeds into the edges. The texel colour is used as it is, or multiplied
// by the pixel's colour (KRX_FEAT_MODULATE); the opacity always comes from
// the vertices (or the packed colour), never from the texture.
#pragma once

#include <cstdint>

#include "platform/krx/krxsurface.h"

#define KRX_RASTER_SUBPIXEL_BITS 8
#define KRX_RASTER_COORD_LIMIT 16384.0f

// Feature bits of a drawing mode. They are the values of render states 1
// (KRX_STA_ENABLE sets bits) and 2 (KRX_STA_DISABLE clears them) of the
// command buffers (platform/krx/krx3d.h). Bits not named here are kept and
// have no effect.
#define KRX_FEAT_GOURAUD 0x00000001u      // per-vertex colours interpolated (else the first vertex's)
#define KRX_FEAT_TEXTURE 0x00000002u      // textured from the current texture
#define KRX_FEAT_MODULATE 0x00000004u     // texel x colour (else the texel as it is)
#define KRX_FEAT_BLEND 0x00000400u        // translucent: blended over the surface
#define KRX_FEAT_PERSPECTIVE 0x00002000u  // perspective-correct texture coordinates
#define KRX_FEAT_COLORKEY 0x00004000u     // texels of the texture's key colour are not drawn
#define KRX_FEAT_FILTER 0x00200000u       // bilinear texture sampling (else nearest)
#define KRX_FEAT_WRITE 0x01000000u        // primitives write pixels (else they draw nothing)
#define KRX_FEAT_WRAP 0x10000000u         // texture coordinates repeat (else clamp to the edge)

// Blend factors (render states 3 for the source, 4 for the destination).
// Values above 3 act as KRX_BLEND_ZERO.
#define KRX_BLEND_ALPHA 0       // a
#define KRX_BLEND_INV_ALPHA 1   // 255 - a
#define KRX_BLEND_ONE 2         // 255
#define KRX_BLEND_ZERO 3        // 0

// Cull modes (render state 6). Values above 2 act as KRX_CULL_NONE.
#define KRX_CULL_CLOCKWISE 0      // clockwise polygons are not drawn
#define KRX_CULL_ANTICLOCKWISE 1  // anticlockwise polygons are not drawn
#define KRX_CULL_NONE 2           // both windings are drawn

// A vertex as the command buffers carry it (the fields a primitive's format
// does not carry are ignored).
typedef struct KRXRasterVertex_t {
    float x, y;        // screen position, pixels
    float r, g, b, a;  // colour and opacity, 0..1
    float u, v, w;     // texture coordinates and the homogeneous w (> 0)
} KRXRasterVertex_t;

// An 8-bit texture ready for drawing.
typedef struct KRXRasterTexture_t {
    int32_t width;
    int32_t height;
    const uint8_t *texels;    // width x height indices, row 0 first, no padding
    const uint32_t *colors;   // 256 colours 0x00BBGGRR
    const uint16_t *pixels;   // the same 256 colours as RGB565 (rounded as above)
    const uint8_t *keyed;     // 256 flags: 1 for an index of the key colour
    // Optional (NULL: not given): for texel (i, j) of a texture of
    // power-of-two sides, the colours of texels (i, j), (i + 1, j),
    // (i, j + 1) and (i + 1, j + 1), repeating, four per texel
    // (KRXRasterBuildQuads), the first with the texel's key flag in bit 31;
    // then each texel's first colour again, one per texel, for nearest
    // texels.
    // Only read; repeating drawing takes a texel's colours from it at once,
    // with the same pixels.
    const uint32_t *quads;
} KRXRasterTexture_t;

typedef struct KRXRasterMode_t {
    uint32_t features;        // KRX_FEAT_...
    uint32_t blendSrc;        // KRX_BLEND_...
    uint32_t blendDst;
    uint32_t alphaCutoff;     // blended fragments with opacity below it are dropped
    uint32_t cull;            // KRX_CULL_...
    uint32_t color;           // packed 0xAABBGGRR, for vertices without colour
    int32_t vertexColors;     // 1 when the vertices' r, g, b, a are given
    int32_t vertexTexture;    // 1 when the vertices' u, v, w are given
    const KRXRasterTexture_t *texture;  // NULL: untextured
} KRXRasterMode_t;

// A rectangle of pixels x0 <= x < x1, y0 <= y < y1. Drawing inside a clip
// writes exactly the pixels of the clip that drawing without it writes,
// with the same values: no pixel's colour or texel depends on the clip (so
// a frame drawn clip by clip is the same image). Pixels of the clip near a
// primitive may be read and written back unchanged on the way (a block of
// eight written whole), so one clip is drawn by one thread at a time; other
// threads may draw meanwhile into clips of the same target that do not
// overlap it.
typedef struct KRXRasterClip_t {
    int32_t x0, y0, x1, y1;
} KRXRasterClip_t;

// Each returns the number of pixels written. A NULL target or mode, a
// target without pixels and a mode without KRX_FEAT_WRITE draw nothing.
// The ...In forms draw only inside the clip (NULL: the whole target).

// The pixel that contains the point.
int32_t KRXRasterPoint(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v);
int32_t KRXRasterPointIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                         const KRXRasterVertex_t *v);
// A one-pixel line from a to b: along its major axis (x when |dx| >= |dy|)
// one pixel per column (row) from the pixel of a to the pixel of b, each
// with the minor coordinate of the line at the pixel's centre. The pixel of
// b is drawn when drawLast is 1 (a polyline leaves it to its next segment).
// Colours are interpolated along the major axis (Gouraud) or a's (flat).
// Untextured.
int32_t KRXRasterLine(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *a,
                      const KRXRasterVertex_t *b, int32_t drawLast);
int32_t KRXRasterLineIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                        const KRXRasterVertex_t *a, const KRXRasterVertex_t *b, int32_t drawLast);
// A convex polygon of count (>= 3) vertices.
int32_t KRXRasterPolygon(KRXSurface_t *target, const KRXRasterMode_t *mode, const KRXRasterVertex_t *v,
                         int32_t count);
int32_t KRXRasterPolygonIn(KRXSurface_t *target, const KRXRasterClip_t *clip, const KRXRasterMode_t *mode,
                           const KRXRasterVertex_t *v, int32_t count);
// Fills the whole surface (the clip) with one pixel value.
void KRXRasterClear(KRXSurface_t *target, uint16_t pixel);
void KRXRasterClearIn(KRXSurface_t *target, const KRXRasterClip_t *clip, uint16_t pixel);

// RGB565 from 8-bit channels (rounded to nearest), and back (replicated).
uint16_t KRXRasterPack565(uint32_t r, uint32_t g, uint32_t b);
void KRXRasterUnpack565(uint16_t pixel, uint32_t *r, uint32_t *g, uint32_t *b);
// RGB565 of a packed colour 0x..BBGGRR.
uint16_t KRXRasterPixelOfColor(uint32_t color);

// The instruction sets the span forms use: every level draws the same
// pixels. KRX_RASTER_SIMD_NONE draws with the per-pixel forms alone;
// KRX_RASTER_SIMD_SSE2 with eight pixels at a time in SSE2; with
// KRX_RASTER_SIMD_AVX2 textured spans also sample eight pixels at a time,
// and blended untextured spans draw sixteen at a time, in AVX2. The start
// is the highest the build and the processor have; a level asked for above
// that is lowered to it. Set it between frames only.
#define KRX_RASTER_SIMD_NONE 0
#define KRX_RASTER_SIMD_SSE2 1
#define KRX_RASTER_SIMD_AVX2 2
void KRXRasterSetSimdLevel(int32_t level);
int32_t KRXRasterGetSimdLevel(void);
// The highest level the build and the processor have.
int32_t KRXRasterGetSimdLevelAvailable(void);

// The table of four colours per texel and of the first ones alone after
// them (five words a texel in all): its length in words for a texture
// of the size (0 when the sides are not powers of two or it has more than
// KRX_RASTER_QUADS_MAX_TEXELS texels), and the table itself (keyed: the 256
// key flags, or NULL for none).
#define KRX_RASTER_QUADS_MAX_TEXELS 65536
int32_t KRXRasterQuadsSize(int32_t width, int32_t height);
void KRXRasterBuildQuads(int32_t width, int32_t height, const uint8_t *texels, const uint32_t *colors,
                         const uint8_t *keyed, uint32_t *quads);
