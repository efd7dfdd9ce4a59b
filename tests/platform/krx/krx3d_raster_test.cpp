// The software rasteriser on its own: coverage and the fill rule, windings,
// shading, texturing, blending, points and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/krx/krxraster.h"
#include "tests/platform/krx/krx3d_raster_modes.h"

namespace {

// Packs 8-bit channels with the rasteriser's own packing, so tests can state expected pixels as
// 8-bit colours. Each channel rounds to the nearest 5- or 6-bit step: red 8 becomes 1 of 31,
// because 8 * 31 / 255 is 0.97.
uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return KRXRasterPack565(r, g, b);
}

// A surface of our own, with a pitch wider than its rows.
struct Canvas {
    // Owns the pixels; s.pixels points into this buffer. Pass a Canvas by reference, since a
    // copy's surface would still point at the memory of the one it was copied from.
    std::vector<uint16_t> memory;
    KRXSurface_t s{};
    Canvas(int32_t w, int32_t h, uint16_t fill = 0)
    {
        // Eight spare pixels follow each row. A canvas 64 wide has a stride of 72 pixels and a
        // pitch of 144 bytes, so code that takes the width for the pitch lands on the wrong
        // pixels.
        int32_t stride = w + 8;
        // The whole buffer gets the marker first and the clear below then overwrites the visible
        // part. The marker survives just in the padding, so a clear that ran past the width would
        // show up in PaddingIntact as well.
        memory.assign((size_t)stride * (size_t)h, 0xBEEF);
        s.width = w;
        s.height = h;
        s.pitch = stride * 2;
        s.pixels = memory.data();
        KRXRasterClear(&s, fill);
    }
    // The pitch is in bytes and pixels are two bytes, hence the halving: pixel (3, 2) of a canvas
    // 64 wide is element 2 * 72 + 3 = 147. The coordinates are not checked and must lie on the
    // surface.
    uint16_t At(int32_t x, int32_t y) const { return memory[(size_t)y * (size_t)(s.pitch / 2) + (size_t)x]; }
    // Counts visible pixels that differ from the background. Compared with the count a draw call
    // returns, it exposes pixels written outside the expected set. A fragment that happens to
    // write the background colour is not counted.
    int32_t CountNot(uint16_t background) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < s.height; y++)
            for (int32_t x = 0; x < s.width; x++)
                n += At(x, y) != background;
        return n;
    }
    // The padding behind every row is never written.
    bool PaddingIntact() const
    {
        for (int32_t y = 0; y < s.height; y++)
            for (int32_t x = s.width; x < s.pitch / 2; x++)
                if (memory[(size_t)y * (size_t)(s.pitch / 2) + (size_t)x] != 0xBEEF)
                    return false;
        return true;
    }
};

// The write bit is always added, as nothing is drawn without it; a test that wants it off clears
// it afterwards. vertexColors, vertexTexture and texture stay zero, so a test using vertex colours
// or a texture must set them itself. The colour holds red in its lowest byte, then green, blue and
// opacity: 0xFF0000FF is opaque red.
KRXRasterMode_t Mode(uint32_t features, uint32_t color = 0xFFFFFFFF)
{
    KRXRasterMode_t m{};
    m.features = features | KRX_FEAT_WRITE;
    m.blendSrc = KRX_BLEND_ALPHA;
    m.blendDst = KRX_BLEND_INV_ALPHA;
    m.alphaCutoff = 0;
    m.cull = KRX_CULL_NONE;
    m.color = color;
    return m;
}

// Every fragment adds one to the red channel (5 bits): red 8 added with
// factors one and one.
KRXRasterMode_t Counting()
{
    // Over a black canvas the result reads as a tally: 0 is a gap, Rgb(8, 0, 0) one visit, and a
    // higher red means that a pixel was drawn more than once. An opaque overwrite could not show
    // the overlap.
    KRXRasterMode_t m = Mode(KRX_FEAT_BLEND, 0xFF000008);
    m.blendSrc = KRX_BLEND_ONE;
    m.blendDst = KRX_BLEND_ONE;
    return m;
}

// The defaults give an opaque white vertex at the texture's origin with w 1. The arguments run
// position, colour, opacity, texture coordinates, w, in the order of the vertex's own fields.
KRXRasterVertex_t V(float x, float y, float r = 1, float g = 1, float b = 1, float a = 1, float u = 0, float v = 0,
                    float w = 1)
{
    return KRXRasterVertex_t{x, y, r, g, b, a, u, v, w};
}

// The corners run clockwise as seen on the screen, where y grows downwards. Reversing the list
// gives the anticlockwise rectangle.
std::vector<KRXRasterVertex_t> Rect(float x0, float y0, float x1, float y1)
{
    return {V(x0, y0), V(x1, y0), V(x1, y1), V(x0, y1)};
}

// Returns the rasteriser's own count of pixels drawn. Tests hold it against the expected area and,
// separately, against the pixels in the canvas, so a wrong count and a wrong picture are told
// apart.
int32_t Draw(Canvas &c, const KRXRasterMode_t &m, const std::vector<KRXRasterVertex_t> &v)
{
    return KRXRasterPolygon(&c.s, &m, v.data(), (int32_t)v.size());
}

// ---------------------------------------------------------------------------
// Colour conversion

TEST(KrxRaster, PixelsSurviveUnpackAndPackAndChannelsRoundToNearest)
{
    // Runs through all 65536 pixel values. The counter is 32 bits wide because a 16-bit one would
    // wrap to 0 and never end the loop.
    for (uint32_t p = 0; p < 65536; p++) {
        uint32_t r, g, b;
        KRXRasterUnpack565((uint16_t)p, &r, &g, &b);
        ASSERT_EQ(Rgb(r, g, b), p);
    }
    struct {
        // The values sit on both sides of rounding steps. For five bits, 4 * 31 / 255 = 0.49 gives
        // 0 and 5 gives 0.61, so 1. For six bits, 131 gives 32.36, so 32, and 132 gives 32.61, so
        // 33.
        uint32_t v, five, six;
    } cases[] = {{0, 0, 0}, {4, 0, 1}, {5, 1, 1}, {128, 16, 32}, {131, 16, 32}, {132, 16, 33}, {255, 31, 63}};
    for (auto &c : cases) {
        EXPECT_EQ(Rgb(c.v, 0, 0), c.five << 11) << c.v;
        EXPECT_EQ(Rgb(0, c.v, 0), c.six << 5) << c.v;
        EXPECT_EQ(Rgb(0, 0, c.v), c.five) << c.v;
    }
    // Fixes the byte order of a colour word: the lowest byte is red, 0x80 in the third byte is
    // blue, and the opacity in the top byte has no influence on the pixel.
    EXPECT_EQ(KRXRasterPixelOfColor(0xFF8000FF), Rgb(0xFF, 0, 0x80));
}

// ---------------------------------------------------------------------------
// Coverage

TEST(KrxRaster, RectanglesCoverThePixelsWhoseCentresTheyHoldTopLeftIncluded)
{
    struct {
        float x0, y0, x1, y1;
        // A pixel's centre lies at its index plus a half. In the third case x runs from 10.25 to
        // 20.25 and holds the centres 10.5 to 19.5, so columns 10 to 19. There y starts at 10.75,
        // past the centre 10.5, so the rows are 11 to 20.
        int32_t px0, py0, px1, py1;   // covered pixels [px0, px1) x [py0, py1)
    } cases[] = {
        {10, 10, 20, 20, 10, 10, 20, 20},
        {10.5f, 10.5f, 20.5f, 20.5f, 10, 10, 20, 20},    // centres on the left and top edges count
        {10.25f, 10.75f, 20.25f, 20.75f, 10, 11, 20, 21},
        {5.4f, 5.4f, 5.6f, 5.6f, 5, 5, 6, 6},            // holds one centre
        {5.6f, 5.6f, 6.4f, 6.4f, 0, 0, 0, 0},            // holds none
        {-10, -10, 3, 2, 0, 0, 3, 2},                    // cut by the surface
        {60, 40, 90, 90, 60, 40, 64, 48},
    };
    for (auto &c : cases) {
        for (int reversed = 0; reversed < 2; reversed++) {
            Canvas canvas(64, 48);
            std::vector<KRXRasterVertex_t> v = Rect(c.x0, c.y0, c.x1, c.y1);
            // The braces copy the four vertices before v is overwritten, so the reversal does not
            // read its own output. Both windings must cover the same pixels, as Counting draws
            // without culling.
            if (reversed)
                v = {v[3], v[2], v[1], v[0]};
            // The area is that of the visible part only: the rectangle from (-10, -10) to (3, 2)
            // counts 3 * 2 = 6. The empty case has equal bounds and yields 0.
            int32_t expected = (c.px1 - c.px0) * (c.py1 - c.py0);
            EXPECT_EQ(Draw(canvas, Counting(), v), expected) << c.x0 << "," << c.y0 << " reversed " << reversed;
            for (int32_t y = 0; y < 48; y++)
                for (int32_t x = 0; x < 64; x++) {
                    // Checks every pixel and not just the total, so a rectangle of the right size
                    // in the wrong place fails too.
                    bool inside = x >= c.px0 && x < c.px1 && y >= c.py0 && y < c.py1;
                    ASSERT_EQ(canvas.At(x, y), inside ? Rgb(8, 0, 0) : 0) << x << "," << y;
                }
            EXPECT_TRUE(canvas.PaddingIntact());
        }
    }
}

// A jittered grid of triangles that reaches past the surface on every side,
// half of them anticlockwise, must cover every pixel exactly once.
TEST(KrxRaster, SharedEdgesOfAMeshCoverEveryPixelExactlyOnce)
{
    // Twelve by twelve cells of 8 x 6 pixels need 13 x 13 grid points. Unjittered they span x -12
    // to 84 and y -12 to 60. The jitter stays below 2 pixels, so the outer points remain off the
    // surface and no cell folds over.
    const int32_t N = 12;
    // A fixed seed makes the mesh the same on every run, so a failure at a given pixel can be
    // reproduced.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        // The low eight bits are dropped because the low bits of such a generator repeat after
        // short periods, and the small remainders taken below would show it.
        return (seed >> 8) & 0xFFFF;
    };
    for (int pass = 0; pass < 3; pass++) {
        std::vector<KRXRasterVertex_t> grid((N + 1) * (N + 1));
        for (int32_t j = 0; j <= N; j++)
            for (int32_t i = 0; i <= N; i++) {
                float x = (float)(i * 8 - 12), y = (float)(j * 6 - 12);
                // Offsets of 0, 0.5 or 1 put vertices and edges exactly on pixel centres, where
                // just the fill rule decides which of two neighbours owns the pixel.
                if (pass == 1) {         // positions on pixel centres and edges
                    x += (float)(next() % 3) * 0.5f;
                    y += (float)(next() % 3) * 0.5f;
                } else if (pass == 2) {  // arbitrary 1/256 positions
                    x += (float)(next() % 512) / 256.0f;
                    y += (float)(next() % 512) / 256.0f;
                }
                grid[(size_t)(j * (N + 1) + i)] = V(x, y);
            }
        Canvas canvas(64, 48);
        KRXRasterMode_t m = Counting();
        int32_t total = 0;
        for (int32_t j = 0; j < N; j++)
            for (int32_t i = 0; i < N; i++) {
                // The corners of a cell are a top left, b top right, c bottom right and d bottom
                // left. Neighbouring cells read the same grid entries, so a shared edge has
                // bit-identical ends in both triangles.
                KRXRasterVertex_t a = grid[(size_t)(j * (N + 1) + i)], b = grid[(size_t)(j * (N + 1) + i + 1)];
                KRXRasterVertex_t c = grid[(size_t)((j + 1) * (N + 1) + i + 1)], d = grid[(size_t)((j + 1) * (N + 1) + i)];
                // The diagonal alternates like a chessboard: even cells are split along a-c and
                // odd ones along b-d. In odd cells both triangles run clockwise, so shared edges
                // are met in the same and in opposite directions.
                if ((i + j) % 2 == 0) {
                    std::vector<KRXRasterVertex_t> t1 = {a, b, c}, t2 = {a, d, c};   // second one anticlockwise
                    total += Draw(canvas, m, t1) + Draw(canvas, m, t2);
                } else {
                    std::vector<KRXRasterVertex_t> t1 = {b, d, a}, t2 = {b, c, d};
                    total += Draw(canvas, m, t1) + Draw(canvas, m, t2);
                }
            }
        // The total alone could hide a gap made up for by an overlap elsewhere, so the loop below
        // also checks every pixel.
        EXPECT_EQ(total, 64 * 48) << "pass " << pass;
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++)
                ASSERT_EQ(canvas.At(x, y), Rgb(8, 0, 0)) << "pass " << pass << " at " << x << "," << y;
    }
}

// The octagon goes through the polygon call in one piece, while its neighbours are triangles. The
// slanted edges have the same end points on both sides and must split the pixels between them with
// no gap and no overlap.
TEST(KrxRaster, AConvexPolygonCoversLikeItsTriangulationAndMeetsNeighboursWithoutGaps)
{
    // An octagon and the four triangles that fill the rest of its bounding box.
    std::vector<KRXRasterVertex_t> oct = {V(20.3f, 10), V(40.7f, 10), V(50, 20.2f), V(50, 30.9f),
                                          V(40.7f, 40), V(20.3f, 40), V(10, 30.9f), V(10, 20.2f)};
    Canvas canvas(64, 48);
    KRXRasterMode_t m = Counting();
    int32_t total = Draw(canvas, m, oct);
    total += Draw(canvas, m, {V(10, 10), V(20.3f, 10), V(10, 20.2f)});
    total += Draw(canvas, m, {V(40.7f, 10), V(50, 10), V(50, 20.2f)});
    total += Draw(canvas, m, {V(50, 30.9f), V(50, 40), V(40.7f, 40)});
    total += Draw(canvas, m, {V(20.3f, 40), V(10, 40), V(10, 30.9f)});
    // The five pieces tile the box from (10, 10) to (50, 40), which holds 40 * 30 = 1200 pixel
    // centres.
    EXPECT_EQ(total, 40 * 30);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++) {
            bool inside = x >= 10 && x < 50 && y >= 10 && y < 40;
            ASSERT_EQ(canvas.At(x, y), inside ? Rgb(8, 0, 0) : 0) << x << "," << y;
        }
}

// The cull value names the winding that is dropped, not the one that is kept: KRX_CULL_CLOCKWISE
// leaves the anticlockwise triangle. A value outside the known ones, here 7, culls nothing.
TEST(KrxRaster, CullModesChooseTheWindingsDrawn)
{
    std::vector<KRXRasterVertex_t> cw = {V(2, 2), V(30, 2), V(2, 30)};   // clockwise on the screen
    std::vector<KRXRasterVertex_t> acw = {V(2, 2), V(2, 30), V(30, 2)};
    struct {
        uint32_t cull;
        bool drawsClockwise, drawsAnticlockwise;
    } cases[] = {{KRX_CULL_NONE, true, true},
                 {KRX_CULL_CLOCKWISE, false, true},
                 {KRX_CULL_ANTICLOCKWISE, true, false},
                 {7, true, true}};
    for (auto &c : cases) {
        KRXRasterMode_t m = Mode(0, 0xFF0000FF);
        m.cull = c.cull;
        Canvas a(64, 48), b(64, 48);
        int32_t na = Draw(a, m, cw), nb = Draw(b, m, acw);
        EXPECT_EQ(na > 0, c.drawsClockwise) << c.cull;
        EXPECT_EQ(nb > 0, c.drawsAnticlockwise) << c.cull;
        // Where both windings are drawn they must agree pixel by pixel. The comparison covers the
        // whole buffer, padding included.
        if (na > 0 && nb > 0) {
            EXPECT_EQ(na, nb);
            EXPECT_EQ(a.memory, b.memory);
        }
    }
}

// The calls that must draw nothing come first and share one canvas, which is checked to be empty
// before the huge triangle fills it. Adding an empty case after that point would need a canvas of
// its own.
TEST(KrxRaster, DegenerateAndWildVerticesDrawNothingOrClampWithoutOverrun)
{
    Canvas canvas(64, 48);
    KRXRasterMode_t m = Mode(0, 0xFFFFFFFF);
    EXPECT_EQ(Draw(canvas, m, {V(1, 1), V(20, 20), V(40, 40)}), 0);           // collinear
    EXPECT_EQ(Draw(canvas, m, {V(5, 5), V(5, 5), V(5, 5), V(5, 5)}), 0);       // a point
    // One NaN coordinate drops the whole polygon, not just the vertex. Infinite and huge values
    // are instead clamped and still drawn, as the filled surface below shows.
    EXPECT_EQ(Draw(canvas, m, {V(NAN, 1), V(20, 20), V(1, 40)}), 0);
    // A null vertex pointer is accepted even with a count of 3 and draws nothing.
    EXPECT_EQ(KRXRasterPolygon(&canvas.s, &m, nullptr, 3), 0);
    EXPECT_EQ(canvas.CountNot(0), 0);
    // The triangle encloses the whole surface, so after the clamping each of the 64 * 48 = 3072
    // pixels must still be drawn.
    EXPECT_EQ(Draw(canvas, m, {V(-1e9f, -1e9f), V(1e30f, -1e9f), V(0, INFINITY)}), 64 * 48);
    EXPECT_TRUE(canvas.PaddingIntact());
    KRXRasterMode_t off = m;
    // Mode sets the write bit itself, so it has to be cleared on the finished mode. The return
    // value must be 0 too: pixels that are covered but not written do not count.
    off.features &= ~KRX_FEAT_WRITE;
    Canvas other(64, 48);
    EXPECT_EQ(Draw(other, off, Rect(0, 0, 64, 48)), 0);
    EXPECT_EQ(other.CountNot(0), 0);
}

// ---------------------------------------------------------------------------
// Shading

TEST(KrxRaster, GouraudColoursFollowTheVerticesExactly)
{
    // Vertices on pixel centres 0.5 and 255.5: pixel x gets x / 255.
    Canvas canvas(256, 4);
    KRXRasterMode_t m = Mode(KRX_FEAT_GOURAUD);
    // Makes the rasteriser read the colours of the vertices instead of m.color; the Gouraud bit
    // then decides whether they are interpolated.
    m.vertexColors = 1;
    std::vector<KRXRasterVertex_t> v = {V(0.5f, 0, 0, 1, 0.5f), V(255.5f, 0, 1, 0, 0.5f), V(255.5f, 4, 1, 0, 0.5f),
                                        V(0.5f, 4, 0, 1, 0.5f)};
    // The centre of column 0 lies on the left edge and counts, while that of column 255 lies on
    // the right edge and does not, which leaves 255 columns in 4 rows. Blue is 0.5 throughout, and
    // 127.5 rounds up to 128.
    EXPECT_EQ(Draw(canvas, m, v), 255 * 4);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 255; x++)
            ASSERT_EQ(canvas.At(x, y), Rgb((uint32_t)x, 255 - (uint32_t)x, 128)) << x;
    // Without the Gouraud bit the polygon takes its first vertex's colour.
    Canvas flat(256, 4);
    KRXRasterMode_t f = Mode(0);
    f.vertexColors = 1;
    // Starts the list at v[1], which keeps the winding but makes a red vertex the first one. The
    // expected flat colour is therefore red 1, green 0, blue 0.5.
    Draw(flat, f, {v[1], v[2], v[3], v[0]});
    for (int32_t x = 0; x < 255; x++)
        ASSERT_EQ(flat.At(x, 1), Rgb(255, 0, 128));
}

TEST(KrxRaster, TranslucentPixelsBlendWithTheSurfaceAndTheCutOffDropsFaintOnes)
{
    // For the first case opacity 0x80 is 128 of 255: red 255 * 128 / 255 = 128 and the blue behind
    // it 255 * 127 / 255 = 127. The cut-off drops opacities below it and keeps an equal one: 5
    // against 10 leaves the blue, 10 against 10 draws. Without the cut-off, opacity 5 would
    // already raise red to 1 of 31, so the case can tell the difference.
    uint16_t blue = Rgb(0, 0, 255);
    struct {
        uint32_t color, src, dst, cutoff;
        uint16_t expected;
    } cases[] = {
        {0x800000FF, KRX_BLEND_ALPHA, KRX_BLEND_INV_ALPHA, 0, Rgb(128, 0, 127)},   // half red over blue
        {0xFF0000FF, KRX_BLEND_ALPHA, KRX_BLEND_INV_ALPHA, 0, Rgb(255, 0, 0)},
        {0x000000FF, KRX_BLEND_ALPHA, KRX_BLEND_INV_ALPHA, 0, blue},
        {0x20FFFFFF, KRX_BLEND_ONE, KRX_BLEND_ONE, 0, Rgb(255, 255, 255)},         // additive, saturated
        {0x05FFFFFF, KRX_BLEND_ALPHA, KRX_BLEND_INV_ALPHA, 10, blue},               // below the cut-off
        {0x0AFFFFFF, KRX_BLEND_ALPHA, KRX_BLEND_INV_ALPHA, 10, Rgb(10, 10, 255)},
        {0x800000FF, KRX_BLEND_ZERO, KRX_BLEND_ONE, 0, blue},
        {0x800000FF, 9, KRX_BLEND_ONE, 0, blue},                                    // unknown factor: zero
    };
    for (auto &c : cases) {
        Canvas canvas(16, 16, blue);
        KRXRasterMode_t m = Mode(KRX_FEAT_BLEND, c.color);
        m.blendSrc = c.src;
        m.blendDst = c.dst;
        m.alphaCutoff = c.cutoff;
        Draw(canvas, m, Rect(0, 0, 16, 16));
        EXPECT_EQ(canvas.At(7, 7), c.expected) << std::hex << c.color;
    }
    // Per-vertex opacity is interpolated with the colours.
    Canvas canvas(256, 2, blue);
    KRXRasterMode_t m = Mode(KRX_FEAT_BLEND | KRX_FEAT_GOURAUD);
    m.vertexColors = 1;
    // Opacity runs from 0 at the centre of column 0 to 1 at that of column 255, so column x has
    // opacity x / 255. Column 0 keeps the blue and column 128 mixes 128 to 127.
    Draw(canvas, m, {V(0.5f, 0, 1, 0, 0, 0), V(255.5f, 0, 1, 0, 0, 1), V(255.5f, 2, 1, 0, 0, 1), V(0.5f, 2, 1, 0, 0, 0)});
    EXPECT_EQ(canvas.At(0, 0), blue);
    EXPECT_EQ(canvas.At(128, 0), Rgb(128, 0, 127));
    // The blue left at opacity 254 is 255 * 1 / 255, written here with the rounding to nearest:
    // (255 + 127) / 255 = 1.
    EXPECT_EQ(canvas.At(254, 0), Rgb(254, 0, (255 + 127) / 255));
}

// ---------------------------------------------------------------------------
// Texturing

struct Texture {
    int32_t w, h;
    // These vectors own what t points to, so the texture must outlive every mode that refers to t,
    // and a copy's t would still point into the original.
    std::vector<uint8_t> texels;
    std::vector<uint32_t> colors;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> keyed;
    KRXRasterTexture_t t{};
    // Indices must number width * height and the palette at most 256 entries; neither is checked.
    // Palette entries not given stay black. A negative keyIndex keys nothing.
    Texture(int32_t width, int32_t height, std::vector<uint8_t> indices, std::vector<uint32_t> palette,
            int32_t keyIndex = -1)
        : w(width), h(height), texels(std::move(indices)), colors(256, 0), pixels(256, 0), keyed(256, 0)
    {
        for (size_t i = 0; i < palette.size(); i++)
            colors[i] = palette[i];
        for (size_t i = 0; i < 256; i++) {
            pixels[i] = KRXRasterPixelOfColor(colors[i]);
            // Keys by colour and not by index, so every entry with the key's colour is
            // transparent. When the key is black, the unused black entries are keyed as well.
            keyed[i] = keyIndex >= 0 && colors[i] == colors[(size_t)keyIndex];
        }
        // The table of four colours per texel is left out, so textures made here take the path
        // that reads the palette texel by texel.
        t = KRXRasterTexture_t{w, h, texels.data(), colors.data(), pixels.data(), keyed.data(), nullptr};
    }
};

// A textured rectangle: u runs u0..u1 left to right, v 0..1, w wl on the
// left and wr on the right.
std::vector<KRXRasterVertex_t> TexRect(float x0, float y0, float x1, float y1, float u0, float u1, float wl = 1,
                                       float wr = 1, float shade = 1)
{
    // The corners run clockwise as in Rect. The shade goes to all three colour channels and
    // opacity stays 1. Unequal wl and wr tilt the rectangle in depth, which shows only with the
    // perspective bit set.
    return {V(x0, y0, shade, shade, shade, 1, u0, 0, wl), V(x1, y0, shade, shade, shade, 1, u1, 0, wr),
            V(x1, y1, shade, shade, shade, 1, u1, 1, wr), V(x0, y1, shade, shade, shade, 1, u0, 1, wl)};
}

KRXRasterMode_t TexMode(const Texture &tex, uint32_t features)
{
    // The mode keeps a pointer to tex.t, so the texture must stay alive and in place until the
    // drawing is done.
    KRXRasterMode_t m = Mode(KRX_FEAT_TEXTURE | features);
    m.vertexColors = 1;
    m.vertexTexture = 1;
    m.texture = &tex.t;
    return m;
}

uint32_t Colour(uint32_t k)
{
    // Gives sixteen colours that remain distinct as 565 pixels, as red moves by 16 per step, about
    // two 5-bit levels. Colour 3 has red 48, green 207 and blue 111. k must stay below 16, since
    // 255 - k * 16 would wrap below zero.
    return (k * 16) | ((255 - k * 16) << 8) | (((k * 37) & 0xFF) << 16);
}

TEST(KrxRaster, NearestTexelsMapBlockByBlock)
{
    std::vector<uint8_t> idx(16);
    std::vector<uint32_t> pal(16);
    for (uint32_t k = 0; k < 16; k++) {
        idx[k] = (uint8_t)k;
        pal[k] = Colour(k);
    }
    Texture tex(4, 4, idx, pal);
    Canvas canvas(64, 64);
    // Each of the 4 x 4 texels covers 16 x 16 pixels: pixel (37, 20) shows texel 2 + 4 * 1 = 6.
    // With w 1 at every corner the perspective division must leave the plain mapping unchanged.
    EXPECT_EQ(Draw(canvas, TexMode(tex, KRX_FEAT_PERSPECTIVE), TexRect(0, 0, 64, 64, 0, 1)), 64 * 64);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++)
            ASSERT_EQ(canvas.At(x, y), KRXRasterPixelOfColor(Colour((uint32_t)(x / 16 + 4 * (y / 16))))) << x << "," << y;
}

// Perspective: u/w and v/w divided by 1/w at every pixel; the texel of
// every pixel is that of the true mapping
// except within a hair of a texel boundary. Affine mapping is linear in x.
TEST(KrxRaster, PerspectiveTexturingFollowsTheTrueMappingAndAffineDoesNot)
{
    std::vector<uint8_t> idx(8);
    std::vector<uint32_t> pal(8);
    for (uint32_t k = 0; k < 8; k++) {
        idx[k] = (uint8_t)k;
        pal[k] = Colour(k);
    }
    Texture tex(8, 1, idx, pal);
    for (int perspective = 0; perspective < 2; perspective++) {
        Canvas canvas(256, 4);
        Draw(canvas, TexMode(tex, perspective ? KRX_FEAT_PERSPECTIVE : 0), TexRect(0, 0, 256, 4, 0, 1, 1, 3));
        int32_t checked = 0, differs = 0;
        for (int32_t x = 0; x < 256; x++) {
            double f = (x + 0.5) / 256.0;
            // u / w goes from 0 to 1/3 and 1 / w from 1 to 1/3, both linear in f. Halfway, u is
            // (1/6) / (1/2 + 1/6) = 0.25, which is texel 2, where affine mapping shows texel 4.
            double u = perspective ? (f / 3.0) / ((1.0 - f) + f / 3.0) : f;
            double s = u * 8.0;
            // Next to a texel boundary rounding may pick either side, so those pixels are not
            // judged. In the affine pass a pixel is 1/32 of a texel, and the two pixels around a
            // boundary lie 1/64 = 0.016 from it, so 16 of the 256 are skipped.
            if (std::fabs(s - std::round(s)) < 0.02)
                continue;
            ASSERT_EQ(canvas.At(x, 2), KRXRasterPixelOfColor(Colour((uint32_t)std::floor(s))))
                << "perspective " << perspective << " x " << x;
            checked++;
            // Counts the pixels where the true mapping and the affine one pick different texels.
            // It stays 0 in the affine pass and must pass 100 in the other, which proves that the
            // scene can tell the two apart.
            differs += std::floor(s) != std::floor(f * 8.0);
        }
        EXPECT_GT(checked, 220);
        EXPECT_EQ(differs > 100, perspective == 1);
    }
    // A w that is not positive falls back to affine mapping.
    Canvas a(256, 4), b(256, 4);
    // Only the two left vertices have w 0, yet the whole polygon must come out as the affine one
    // does.
    Draw(a, TexMode(tex, KRX_FEAT_PERSPECTIVE), TexRect(0, 0, 256, 4, 0, 1, 0, 3));
    Draw(b, TexMode(tex, 0), TexRect(0, 0, 256, 4, 0, 1, 0, 3));
    EXPECT_EQ(a.memory, b.memory);
}

// A textured, shaded, blended polygon cut by the surface's left edge shows
// on the remaining pixels exactly what it shows uncut.
TEST(KrxRaster, ClippingByTheSurfaceLeavesThePixelsAsTheyWouldBe)
{
    std::vector<uint8_t> idx(64);
    std::vector<uint32_t> pal(64);
    for (uint32_t k = 0; k < 64; k++) {
        // 13 has no factor in common with 64, so each index occurs exactly once, but in scattered
        // order.
        idx[k] = (uint8_t)((k * 13) % 64);
        // The shifted k alters the top six bits of blue, which separates the four entries that
        // share a base colour; all 64 colours differ.
        pal[k] = Colour(k % 16) ^ (k << 18);
    }
    Texture tex(8, 8, idx, pal);
    KRXRasterMode_t m = TexMode(tex, KRX_FEAT_PERSPECTIVE | KRX_FEAT_FILTER | KRX_FEAT_WRAP | KRX_FEAT_MODULATE |
                                         KRX_FEAT_GOURAUD | KRX_FEAT_BLEND);
    // The same quadrilateral moved by dx. A shift of 64 whole pixels keeps every vertex in the
    // same place relative to the pixel centres, and x from 26.7 to 114.6 lies fully inside the
    // surface that is 128 wide.
    auto poly = [](float dx) {
        return std::vector<KRXRasterVertex_t>{V(-37.3f + dx, 3.2f, 1, 0.5f, 0.2f, 0.9f, 0, 0, 1),
                                              V(50.6f + dx, 1.7f, 0.3f, 1, 0.5f, 0.7f, 3.1f, 0.2f, 4),
                                              V(41.2f + dx, 30.4f, 0.6f, 0.2f, 1, 0.5f, 2.7f, 2.2f, 2.5f),
                                              V(-20.9f + dx, 28.8f, 0.9f, 0.9f, 0.9f, 1, 0.3f, 1.9f, 1.5f)};
    };
    // Both canvases need the same background, because the blend mixes it into the result.
    Canvas cut(64, 32, Rgb(20, 40, 60)), whole(128, 32, Rgb(20, 40, 60));
    Draw(cut, m, poly(0));
    Draw(whole, m, poly(64));
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 64; x++)
            ASSERT_EQ(cut.At(x, y), whole.At(x + 64, y)) << x << "," << y;
    // Without this the comparison would also pass if neither canvas had been drawn on.
    EXPECT_GT(cut.CountNot(Rgb(20, 40, 60)), 1000);
}

// u runs to 2 over a texture two texels wide, so 64 pixels cross four texels of 16 pixels each.
// Repeating gives red, blue, red, blue; clamping holds the last texel and stays blue from column
// 16 on.
TEST(KrxRaster, CoordinatesRepeatOrClampAtTheEdge)
{
    Texture tex(2, 1, {0, 1}, {0x0000FF, 0xFF0000});
    uint16_t red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
    Canvas wrap(64, 2), clamp(64, 2);
    Draw(wrap, TexMode(tex, KRX_FEAT_WRAP), TexRect(0, 0, 64, 2, 0, 2));
    Draw(clamp, TexMode(tex, 0), TexRect(0, 0, 64, 2, 0, 2));
    for (int32_t x = 0; x < 64; x++) {
        EXPECT_EQ(wrap.At(x, 0), (x / 16) % 2 == 0 ? red : blue) << x;
        EXPECT_EQ(clamp.At(x, 0), x < 16 ? red : blue) << x;
    }
    // Negative coordinates repeat too, also for sizes that are no power of two.
    Texture three(3, 1, {0, 1, 2}, {0x0000FF, 0x00FF00, 0xFF0000});
    Canvas neg(48, 2);
    // u from -1 to 1 crosses six texels of 8 pixels each. At column 0 the texel position is about
    // -2.94, which floors to -3 and must repeat as texel 0. Truncating towards zero or taking a
    // plain signed remainder would break this.
    Draw(neg, TexMode(three, KRX_FEAT_WRAP), TexRect(0, 0, 48, 2, -1, 1));
    for (int32_t x = 0; x < 48; x++)
        EXPECT_EQ(neg.At(x, 0), KRXRasterPixelOfColor(three.colors[(size_t)((x / 8) % 3)])) << x;
}

// Keyed texels are skipped only with the colour key bit set; the plain canvas shows the same
// texture with its key colours drawn. The row of indices is 0, 1, 3, 2, so the blocks at columns 0
// and 32 are the transparent ones.
TEST(KrxRaster, ColourKeyedTexelsLeaveTheSurfaceAndNeverBleedIntoFilteredEdges)
{
    uint16_t back = Rgb(0, 0, 255);
    // Index 3 has the key colour too, so it is transparent as well.
    Texture tex(4, 1, {0, 1, 3, 2}, {0xFF00FF, 0xFFFFFF, 0x0000FF, 0xFF00FF}, 0);
    Canvas keyed(64, 2, back), plain(64, 2, back);
    Draw(keyed, TexMode(tex, KRX_FEAT_COLORKEY), TexRect(0, 0, 64, 2, 0, 1));
    Draw(plain, TexMode(tex, 0), TexRect(0, 0, 64, 2, 0, 1));
    for (int32_t x = 0; x < 64; x++) {
        uint16_t drawn = KRXRasterPixelOfColor(tex.colors[tex.texels[(size_t)(x / 16)]]);
        EXPECT_EQ(keyed.At(x, 0), (x / 16 == 0 || x / 16 == 2) ? back : drawn) << x;
        EXPECT_EQ(plain.At(x, 0), drawn) << x;
    }
    // Filtered: a keyed texel next to white gives no pink pixels.
    Texture edge(2, 1, {0, 1}, {0xFF00FF, 0xFFFFFF}, 0);
    Canvas f(64, 2, back);
    Draw(f, TexMode(edge, KRX_FEAT_COLORKEY | KRX_FEAT_FILTER), TexRect(0, 0, 64, 2, 0, 1));
    // The nearest texel decides whether a pixel is drawn at all, and a drawn one leaves the keyed
    // neighbour out of its mix. At column 32 the keyed texel would otherwise weigh almost a half
    // and tint the white.
    for (int32_t x = 0; x < 64; x++)
        EXPECT_EQ(f.At(x, 0), x < 32 ? back : Rgb(255, 255, 255)) << x;
}

// Texel centres lie at x 64 and x 192. Up to the first and from the second on, clamping repeats
// the edge texel, so columns 63 and 192 already show pure colours. Column 128 lies 128.5 / 128 -
// 0.5 = 0.504 of the way, which gives 128.
TEST(KrxRaster, BilinearSamplingMixesNeighbouringTexels)
{
    Texture tex(2, 1, {0, 1}, {0x000000, 0xFFFFFF});
    Canvas canvas(256, 2);
    Draw(canvas, TexMode(tex, KRX_FEAT_FILTER), TexRect(0, 0, 256, 2, 0, 1));
    EXPECT_EQ(canvas.At(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(canvas.At(63, 0), Rgb(0, 0, 0));
    EXPECT_EQ(canvas.At(128, 0), Rgb(128, 128, 128));
    EXPECT_EQ(canvas.At(192, 0), Rgb(255, 255, 255));
    EXPECT_EQ(canvas.At(255, 0), Rgb(255, 255, 255));
    // Brightness must never fall from left to right, which catches errors in the weights between
    // the sampled columns.
    for (int32_t x = 1; x < 256; x++)
        ASSERT_GE(canvas.At(x, 0), canvas.At(x - 1, 0)) << x;
}

// Without the modulate bit the shade of 0.5 is ignored and the white texel appears unchanged.
// Opacity follows another rule: it comes from the vertices even without the modulate and Gouraud
// bits, and half-opaque white over black gives 128.
TEST(KrxRaster, ModulatedTexelsTakeTheVertexColourAndOpacityComesFromTheVertices)
{
    Texture tex(1, 1, {0}, {0xFFFFFF});
    Canvas lit(8, 8), plain(8, 8);
    Draw(lit, TexMode(tex, KRX_FEAT_MODULATE | KRX_FEAT_GOURAUD), TexRect(0, 0, 8, 8, 0, 1, 1, 1, 0.5f));
    Draw(plain, TexMode(tex, 0), TexRect(0, 0, 8, 8, 0, 1, 1, 1, 0.5f));
    EXPECT_EQ(lit.At(4, 4), Rgb(128, 128, 128));
    EXPECT_EQ(plain.At(4, 4), Rgb(255, 255, 255));
    Canvas glass(8, 8, Rgb(0, 0, 0));
    std::vector<KRXRasterVertex_t> v = TexRect(0, 0, 8, 8, 0, 1);
    for (auto &x : v)
        x.a = 0.5f;
    Draw(glass, TexMode(tex, KRX_FEAT_BLEND), v);
    EXPECT_EQ(glass.At(4, 4), Rgb(128, 128, 128));
}

// ---------------------------------------------------------------------------
// Points and lines

TEST(KrxRaster, APointLightsThePixelThatHoldsIt)
{
    struct {
        float x, y;
        // The pixel is found by rounding down, so x -0.1 lies outside and must not be truncated to
        // column 0. The right and bottom limits, 64 and 48, are outside as well.
        int32_t px, py;   // -1: nothing
    } cases[] = {{3.7f, 4.2f, 3, 4}, {0, 0, 0, 0}, {63.99f, 47.99f, 63, 47}, {-0.1f, 3, -1, -1},
                 {64, 3, -1, -1},    {3, 48, -1, -1}, {NAN, 3, -1, -1}};
    for (auto &c : cases) {
        Canvas canvas(64, 48);
        KRXRasterMode_t m = Mode(0, 0xFF00FF00);
        KRXRasterVertex_t v = V(c.x, c.y);
        EXPECT_EQ(KRXRasterPoint(&canvas.s, &m, &v), c.px >= 0 ? 1 : 0) << c.x << "," << c.y;
        // Counting the whole canvas also proves that a rejected point left no mark anywhere.
        EXPECT_EQ(canvas.CountNot(0), c.px >= 0 ? 1 : 0);
        if (c.px >= 0) {
            EXPECT_EQ(canvas.At(c.px, c.py), Rgb(0, 255, 0));
        }
    }
}

// One pixel is drawn per column or per row, whichever the line crosses more of. In the fifth case
// y rises by 1/4 per column: at the centre 2.5 it is exactly 1.0 and belongs to row 1. The second
// case is the first one reversed and must light the same pixels, and a line too short to reach a
// pixel centre still lights one.
TEST(KrxRaster, LinesStepTheirMajorAxisAndTakeTheMinorAtPixelCentres)
{
    struct {
        float x0, y0, x1, y1;
        std::vector<std::pair<int32_t, int32_t>> pixels;
    } cases[] = {
        {2.5f, 3.5f, 6.5f, 3.5f, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {6.5f, 3.5f, 2.5f, 3.5f, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {1.5f, 1.5f, 1.5f, 4.5f, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {0.5f, 0.5f, 3.5f, 3.5f, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0.5f, 0.5f, 8.5f, 2.5f, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}}},
        {5.2f, 5.2f, 5.4f, 5.3f, {{5, 5}}},
    };
    for (auto &c : cases) {
        Canvas canvas(64, 48);
        KRXRasterMode_t m = Counting();
        KRXRasterVertex_t a = V(c.x0, c.y0), b = V(c.x1, c.y1);
        // The last argument, 1, asks for the end pixel to be drawn as well.
        EXPECT_EQ(KRXRasterLine(&canvas.s, &m, &a, &b, 1), (int32_t)c.pixels.size()) << c.x0 << "," << c.y0;
        for (auto &px : c.pixels)
            EXPECT_EQ(canvas.At(px.first, px.second), Rgb(8, 0, 0)) << px.first << "," << px.second;
        EXPECT_EQ(canvas.CountNot(0), (int32_t)c.pixels.size());
    }
}

// A line cut by the surface must keep the slope and phase of the whole one. The diagonal starts
// far outside and still hits each (i, i), 48 pixels in all because the surface is 48 high.
TEST(KrxRaster, ClippedLinesKeepThePixelsOfTheWholeLineAndJointsAreDrawnOnce)
{
    Canvas canvas(64, 48);
    KRXRasterMode_t m = Counting();
    KRXRasterVertex_t a = V(-50.5f, -50.5f), b = V(100.5f, 100.5f);
    EXPECT_EQ(KRXRasterLine(&canvas.s, &m, &a, &b, 1), 48);
    for (int32_t i = 0; i < 48; i++)
        EXPECT_EQ(canvas.At(i, i), Rgb(8, 0, 0));
    EXPECT_TRUE(canvas.PaddingIntact());
    // Almost horizontal and about 2e30 pixels long: the line must be cut to the 64 visible columns
    // before any stepping, as walking its full length would never end.
    KRXRasterVertex_t far0 = V(-1e30f, 10), far1 = V(1e30f, 10.5f);
    Canvas wide(64, 48);
    EXPECT_EQ(KRXRasterLine(&wide.s, &m, &far0, &far1, 1), 64);

    Canvas joint(64, 48);
    KRXRasterVertex_t p[3] = {V(2.5f, 2.5f), V(20.5f, 9.5f), V(5.5f, 30.5f)};
    // The first line leaves out its end pixel and the second draws it as its start. The returned
    // counts add up to the number of lit pixels only if no pixel was drawn twice, and the joint at
    // (20, 9) must hold a single visit.
    int32_t n = KRXRasterLine(&joint.s, &m, &p[0], &p[1], 0) + KRXRasterLine(&joint.s, &m, &p[1], &p[2], 1);
    EXPECT_EQ(n, joint.CountNot(0));
    EXPECT_EQ(joint.At(20, 9), Rgb(8, 0, 0));
}

// Unlike the polygon with the same end points, the line includes its end pixel and gives 256
// columns. Column x takes red x / 255, so the last one reaches the full 255.
TEST(KrxRaster, GouraudLinesInterpolateAlongTheMajorAxis)
{
    Canvas canvas(256, 2);
    KRXRasterMode_t m = Mode(KRX_FEAT_GOURAUD);
    m.vertexColors = 1;
    KRXRasterVertex_t a = V(0.5f, 0.5f, 0, 0, 1), b = V(255.5f, 0.5f, 1, 0, 1);
    EXPECT_EQ(KRXRasterLine(&canvas.s, &m, &a, &b, 1), 256);
    for (int32_t x = 0; x < 256; x++)
        ASSERT_EQ(canvas.At(x, 0), Rgb((uint32_t)x, 0, 255)) << x;
}

// Every drawing mode (each combination of the shading, texture, blending,
// key, filter, perspective and wrap features, with three blend set-ups, over
// a power-of-two texture and another) drawing the same scene of polygons
// that cross every edge of the surface: the hash of each image folded into
// one value, pinned. Any change of a pixel in any mode changes it. With
// quads, the power-of-two texture carries its table of four colours per
// texel, which must change no pixel.
uint64_t RasterModesHash(int32_t *distinct, bool quads)
{
    // Neither side is a multiple of eight, so rows that span the surface do not divide into whole
    // blocks of eight pixels. Here the rows lie back to back with no padding, and the hash below
    // runs over the buffer in one go.
    const int32_t W = 203, H = 157;
    std::vector<uint16_t> px((size_t)(W * H));
    KRXSurface_t s{};
    s.width = W;
    s.height = H;
    s.pitch = W * 2;
    s.pixels = px.data();
    // Each value is folded in by exclusive-or and a multiplication, so the order counts too: the
    // same images in another sequence give another result.
    uint64_t all = 1469598103934665603ull;
    std::vector<uint64_t> seen;
    for (int32_t pow2 = 0; pow2 < 2; pow2++) {
        int32_t tw = pow2 ? 64 : 24, th = pow2 ? 32 : 20;
        // Created once per texture and run on through all modes, so the polygons of a mode depend
        // on every draw made before it. Adding, removing or reordering a call to rnd, or a mode,
        // changes the pinned value even if the rasteriser is untouched.
        rastermodes::Random rnd{99};
        rastermodes::Texture tex(tw, th, 7, rnd, quads);
        // Only the 64 x 32 texture has a table of quads; for 24 x 20 its size is zero.
        EXPECT_EQ(tex.quads.empty(), pow2 == 0);
        for (uint32_t m = 0; m < rastermodes::MODES; m++)
            for (uint32_t bs = 0; bs < rastermodes::BLENDS; bs++) {
                KRXRasterMode_t mode = rastermodes::Mode(m, bs, &tex.t);
                // Every mode starts from the same varied background, so blending and skipped
                // pixels show up in the hash.
                for (int32_t i = 0; i < W * H; i++)
                    px[(size_t)i] = (uint16_t)(((uint32_t)i * 2654435761u) >> 7);
                uint64_t written = 0;
                for (int32_t p = 0; p < 60; p++) {
                    // A quadrilateral with a corner in each quarter around its centre.
                    KRXRasterVertex_t v[4];
                    // Centres reach up to 30 pixels beyond the surface and corners up to almost 45
                    // further, so polygons are cut at every edge and some miss the surface
                    // entirely.
                    float cx = (float)rnd(W + 60) - 30, cy = (float)rnd(H + 60) - 30;
                    const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
                    for (int32_t i = 0; i < 4; i++) {
                        v[i].x = cx + sx[i] * (float)(5 + rnd(40)) + (float)rnd(256) / 256.0f;
                        v[i].y = cy + sy[i] * (float)(5 + rnd(40)) + (float)rnd(256) / 256.0f;
                        v[i].r = (float)rnd(101) / 100.0f;
                        v[i].g = (float)rnd(101) / 100.0f;
                        v[i].b = (float)rnd(101) / 100.0f;
                        v[i].a = (float)rnd(101) / 100.0f;
                        // Coordinates run from -1 to 2.99, outside 0 to 1 on both sides, so
                        // repeating and clamping both have work to do. w stays between 0.5 and
                        // 5.4, always positive, so the fall-back to affine mapping is not taken.
                        v[i].u = ((float)rnd(400) - 100.0f) / 100.0f;
                        v[i].v = ((float)rnd(400) - 100.0f) / 100.0f;
                        v[i].w = 0.5f + (float)rnd(50) / 10.0f;
                    }
                    written += (uint64_t)KRXRasterPolygon(&s, &mode, v, 4);
                }
                // The number of pixels reported goes into the hash too, so a wrong return value
                // fails even when the image is right.
                uint64_t h = 1469598103934665603ull ^ written;
                for (uint16_t q : px)
                    h = (h ^ q) * 1099511628211ull;
                seen.push_back(h);
                all = (all ^ h) * 1099511628211ull;
            }
    }
    // Sorting puts equal hashes side by side, which the unique step needs because it drops only
    // adjacent repeats. The folded value is complete by now and does not depend on this order.
    std::sort(seen.begin(), seen.end());
    *distinct = (int32_t)(std::unique(seen.begin(), seen.end()) - seen.begin());
    return all;
}
TEST(KrxRaster, EveryModeKeepsItsPinnedPixels)
{
    // Both rounds must give the same value, since the table of quads is a faster source of the
    // same colours.
    for (bool quads : {false, true}) {
        int32_t distinct = 0;
        uint64_t hash = RasterModesHash(&distinct, quads);
        // The same constant is expected in the test of the instruction sets below; an intended
        // change of pixels has to update both.
        EXPECT_EQ(hash, 0xde13f74bd7446993ull) << "quads " << quads;
        // 2 textures times 256 feature combinations times 3 blend set-ups.
        EXPECT_EQ(distinct, 1536);   // every mode draws its own picture
    }
}

// Every instruction set the build and the processor have draws the pinned
// pixels of every mode: the per-pixel forms alone, the SSE2 forms and the
// AVX2 ones are twins.
TEST(KrxRaster, EveryInstructionSetDrawsThePinnedPixels)
{
    const int32_t available = KRXRasterGetSimdLevelAvailable();
    for (int32_t level = KRX_RASTER_SIMD_NONE; level <= available; level++) {
        // The level is a setting of the whole process, not of a surface or mode, so a test that
        // changes it must set it back for those that follow.
        KRXRasterSetSimdLevel(level);
        ASSERT_EQ(KRXRasterGetSimdLevel(), level);
        for (bool quads : {false, true}) {
            int32_t distinct = 0;
            uint64_t hash = RasterModesHash(&distinct, quads);
            EXPECT_EQ(hash, 0xde13f74bd7446993ull) << "level " << level << " quads " << quads;
            EXPECT_EQ(distinct, 1536);
        }
    }
    // Asking for too much is not an error but is lowered, which also leaves the highest level in
    // force for the tests that follow.
    KRXRasterSetSimdLevel(available + 1);   // lowered to what there is
    EXPECT_EQ(KRXRasterGetSimdLevel(), available);
}

// A row of every length from 1 to 40 pixels, starting at every column of a
// block of eight, writes exactly its own pixels, with the same values at
// every instruction set: the fast forms write a row's last block over
// pixels written already and short rows in pieces that overlap.
TEST(KrxRaster, RowsOfEveryLengthWriteTheirOwnPixelsAlikeAtEveryInstructionSet)
{
    // Shaded and flat rows, each opaque and blended, since these may run through different row
    // writers.
    const uint32_t modes[] = {KRX_FEAT_GOURAUD, KRX_FEAT_GOURAUD | KRX_FEAT_BLEND, KRX_FEAT_BLEND, 0};
    const int32_t available = KRXRasterGetSimdLevelAvailable();
    auto pattern = [](int32_t x, int32_t y) {
        // A background that changes from pixel to pixel: a stray write would have to hit the exact
        // value in place to go unnoticed.
        return (uint16_t)(((uint32_t)x * 40503u + (uint32_t)y * 9973u) ^ 0x5A5Au);
    };
    for (uint32_t features : modes)
        for (int32_t length = 1; length <= 40; length++)
            for (int32_t start = 3; start < 11; start++) {
                std::vector<uint16_t> reference;
                for (int32_t level = KRX_RASTER_SIMD_NONE; level <= available; level++) {
                    KRXRasterSetSimdLevel(level);
                    Canvas c(64, 5);
                    // Fills just the visible pixels, so that the padding keeps its marker for the
                    // check below.
                    for (int32_t y = 0; y < 5; y++)
                        for (int32_t x = 0; x < 64; x++)
                            c.memory[(size_t)(y * (c.s.pitch / 2) + x)] = pattern(x, y);
                    KRXRasterMode_t m = Mode(features);
                    m.vertexColors = 1;
                    // Whole-number bounds hold exactly length centres, and y from 2 to 3 holds
                    // those of row 2 alone. The longest row ends at column 49, well within the 64.
                    const float x0 = (float)start, x1 = (float)(start + length);
                    std::vector<KRXRasterVertex_t> v = {
                        V(x0, 2, 0.1f, 0.9f, 0.3f, 0.7f), V(x1, 2, 0.95f, 0.2f, 0.6f, 0.4f),
                        V(x1, 3, 0.95f, 0.2f, 0.6f, 0.4f), V(x0, 3, 0.1f, 0.9f, 0.3f, 0.7f)};
                    EXPECT_EQ(Draw(c, m, v), length);
                    // Splits the surface in two: the row's own pixels are collected for comparison
                    // between levels, and all others must still show the pattern.
                    int32_t strays = 0;
                    std::vector<uint16_t> row;
                    for (int32_t y = 0; y < 5; y++)
                        for (int32_t x = 0; x < 64; x++) {
                            if (y == 2 && x >= start && x < start + length)
                                row.push_back(c.At(x, y));
                            else
                                strays += c.At(x, y) != pattern(x, y);
                        }
                    EXPECT_EQ(strays, 0) << "features " << features << " length " << length << " start " << start
                                         << " level " << level;
                    EXPECT_TRUE(c.PaddingIntact());
                    // The plain level runs first in the loop and supplies the reference, so the
                    // loop must keep starting with it.
                    if (level == KRX_RASTER_SIMD_NONE)
                        reference = row;
                    else
                        EXPECT_EQ(row, reference) << "features " << features << " length " << length << " start "
                                                  << start << " level " << level;
                }
            }
    KRXRasterSetSimdLevel(available);
}

// Opaque Gouraud triangles whose corners take the ends of the colour range
// and beyond, slivers among them, triangles reaching far off the surface
// and long slivers with steep steps (the fast forms skip the clamp where a
// triangle's colours cannot leave the range): every instruction set draws
// them alike.
TEST(KrxRaster, GouraudColoursAtTheEndsOfTheirRangeAreAlikeAtEveryInstructionSet)
{
    // Includes values outside 0 to 1, which need the clamp, and 0.0005 and 0.9995 just inside,
    // where a small error in the steps could carry a colour over the end.
    const float ends[] = {0.0f, 1.0f, 0.0005f, 0.9995f, -0.3f, 1.4f, 0.5f};
    const int32_t available = KRXRasterGetSimdLevelAvailable();
    std::vector<uint16_t> reference;
    for (int32_t level = KRX_RASTER_SIMD_NONE; level <= available; level++) {
        KRXRasterSetSimdLevel(level);
        // Seeded anew for each level, so that every level draws the same sequence of triangles.
        rastermodes::Random rnd{17};
        Canvas c(96, 80);
        KRXRasterMode_t m = Mode(KRX_FEAT_GOURAUD);
        m.vertexColors = 1;
        int32_t drawn = 0;
        for (int32_t i = 0; i < 400; i++) {
            std::vector<KRXRasterVertex_t> v;
            for (int32_t j = 0; j < 3; j++)
                v.push_back(V((float)rnd(96 * 16) / 16.0f, (float)rnd(80 * 16) / 16.0f, ends[rnd(7)], ends[rnd(7)],
                              ends[rnd(7)]));
            if (i % 2 != 0) {
                // A sliver: the third corner a sixteenth of a pixel off the
                // middle of the first two, so the colours' steps are steep.
                v[2].x = (v[0].x + v[1].x) / 2 + 0.0625f;
                v[2].y = (v[0].y + v[1].y) / 2;
            }
            drawn += Draw(c, m, v);
        }
        // Corners far off the surface: the colours of its pixels are
        // stepped over tens of thousands of pixels from the first corner.
        for (int32_t i = 0; i < 40; i++) {
            float far = 20000.0f + (float)rnd(20000);
            std::vector<KRXRasterVertex_t> v = {
                V(far, (float)rnd(80), 1, 0.5f, 0.9995f),
                V((float)rnd(96 * 16) / 16.0f - 48.0f, -far, 0, 0.0005f, 0),
                V((float)rnd(96 * 16) / 16.0f - 48.0f, far, 0, 1, 0.0005f)};
            drawn += Draw(c, m, v);
        }
        // Long slivers crossing the surface aslant, dark on one side and
        // light on the other: steep steps over rows and columns thousands
        // of pixels long.
        for (int32_t i = 0; i < 40; i++) {
            float off = (float)rnd(60) - 30.0f, width = 0.3f + (float)rnd(20) / 10.0f;
            std::vector<KRXRasterVertex_t> v = {V(-9000.0f, -9000.0f + off, 0, 0, 0), V(9000.0f, 9000.0f + off, 1, 1, 1),
                                                V(9000.0f, 9000.0f + off + width, 0, 0.5f, 1)};
            drawn += Draw(c, m, v);
        }
        // More pixels than the surface holds must have been drawn in total, so the comparison
        // cannot pass on an almost empty canvas.
        EXPECT_GT(drawn, 96 * 80);
        if (level == KRX_RASTER_SIMD_NONE)
            reference = c.memory;
        else
            EXPECT_EQ(c.memory, reference) << "level " << level;
    }
    KRXRasterSetSimdLevel(available);
}

// Rows of every length from 1 to 40 pixels whose texture coordinates are
// large, run over the texel limit in part of the row, or lie far beyond
// it: every instruction set draws them alike.
TEST(KrxRaster, TexturedRowsOfTheLargestCoordinatesAreAlikeAtEveryInstructionSet)
{
    // One texture serves all levels, with its table of quads, so that the levels differ in nothing
    // but the code that samples it.
    rastermodes::Random rnd{5};
    rastermodes::Texture tex(64, 32, 9, rnd, true);
    const uint32_t modes[] = {KRX_FEAT_FILTER, 0, KRX_FEAT_FILTER | KRX_FEAT_MODULATE | KRX_FEAT_GOURAUD};
    const int32_t available = KRXRasterGetSimdLevelAvailable();
    int32_t drawn = 0;
    for (uint32_t features : modes)
        for (int32_t length = 1; length <= 40; length++)
            for (float spread : {3e2f, 3e3f, 2e7f}) {
                // On a texture 64 texels wide, a u of 300 is texel 19,200 and a u of 2e7 is texel
                // 1.28 billion. The spreads thus go from large to extreme coordinates.
                std::vector<uint16_t> reference;
                for (int32_t level = KRX_RASTER_SIMD_NONE; level <= available; level++) {
                    KRXRasterSetSimdLevel(level);
                    Canvas c(64, 6);
                    KRXRasterMode_t m = Mode(features | KRX_FEAT_TEXTURE | KRX_FEAT_WRAP | KRX_FEAT_PERSPECTIVE);
                    m.vertexColors = 1;
                    m.vertexTexture = 1;
                    m.texture = &tex.t;
                    // Starting at 3.25 still takes in the centre 3.5, so each row has exactly
                    // length pixels from column 3 on, but the first centre lies a quarter pixel
                    // inside the edge.
                    const float x0 = 3.25f, x1 = 3.25f + (float)length;
                    // All four corners differ in w and in their coordinates, so each of the four
                    // rows has its own steps and its own stretch of large values.
                    std::vector<KRXRasterVertex_t> v = {V(x0, 1, 0.2f, 0.9f, 0.4f, 1, -spread, spread * 0.7f, 1.0f),
                                                        V(x1, 1, 0.9f, 0.3f, 0.6f, 1, spread, -spread, 3.7f),
                                                        V(x1, 5, 0.5f, 0.1f, 0.8f, 1, spread * 0.9f, spread, 2.3f),
                                                        V(x0, 5, 0.7f, 0.6f, 0.2f, 1, -spread * 0.3f, -spread, 1.3f)};
                    drawn += Draw(c, m, v);
                    if (level == KRX_RASTER_SIMD_NONE)
                        reference = c.memory;
                    else
                        EXPECT_EQ(c.memory, reference) << "features " << features << " length " << length
                                                       << " spread " << spread << " level " << level;
                }
            }
    // Guards against every level agreeing merely because nothing was drawn.
    EXPECT_GT(drawn, 0);
    KRXRasterSetSimdLevel(available);
}
}  // namespace
