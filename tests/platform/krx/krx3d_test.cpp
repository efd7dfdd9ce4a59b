// Command buffers executed by the library: buffers written through the
// game's ContextKRX and checked against expected pixels, the predefined
// states, captured states, and malformed buffers that must stop cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/render/contextkrx.h"
#include "platform/os/osbytes.h"
#include "tests/support/krx3d_testutil.h"
#include "platform/krx/krxtest.h"

namespace {

using krx3dtest::Buffer;
using krx3dtest::PaletteBytes;
using krx3dtest::Rgb;

// Fixture whose tests record through `ctx` or run hand-made buffers on the same `context`. Both
// routes change one drawing state, so what one leaves behind is what the other starts from.
class Krx3DExec : public krx3dtest::Device {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the `context` that `ctx.Setup` takes.
        krx3dtest::Device::SetUp();
        ASSERT_EQ(ctx.Setup(context), 1);
    }
    void TearDown() override
    {
        // googletest calls TearDown even after a fatal failure in SetUp, so Cleanup depends on
        // this test. It runs before the base TearDown, while the context that `ctx` was set up on
        // still exists.
        if (ctx.rc != 0)
            ctx.Cleanup();
        krx3dtest::Device::TearDown();
    }

    // A texture of the library with its palette attached.
    int32_t MakeTexture(int32_t w, int32_t h, const std::vector<uint8_t> &texels, const std::vector<uint32_t> &colors,
                        uint32_t key)
    {
        // Each texel is an index into `colors`, whose entries hold red in the low byte, so
        // 0x0000FF is red. `key` is a colour in the same layout, not an index. Only the texture
        // handle is returned; the palette stays reachable through the attachment alone.
        int32_t t = KRX3DCreateTexture(context, 160, 8, w, h);
        int32_t pal = KRX3DCreatePalette(context, 32, 256);
        std::vector<uint8_t> bytes = PaletteBytes(colors);
        EXPECT_EQ(KRX3DFillPalette(context, pal, 128, 32, 0, 256, bytes.data()), 1);
        EXPECT_EQ(KRX3DLoadTexture(context, 8, 0, w, h, w, t, key, texels.data()), 1);
        EXPECT_EQ(KRX3DAttachPalette(context, t, pal), 1);
        return t;
    }

    // The vertices carry only a position, 8 bytes each, so the rectangle takes the foreground
    // colour in force. A pixel is covered when its centre lies inside: with whole-number corners,
    // x0 is drawn and x1 is not.
    void FlatRect(float x0, float y0, float x1, float y1)
    {
        KRXVertexFlat_t v[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        ctx.PutPrimitive(KRX_PRM_POLYGON, 0, 4, sizeof(KRXVertexFlat_t), v);
    }

    // A rectangle with vertex colours and texture coordinates written in
    // place, the way the render routines write them.
    void TexRect(float x0, float y0, float x1, float y1, float shade, float opacity, float u1, float wl, float wr)
    {
        // The 36 bytes are nine floats: position, four colour values, u, v and w. An ASSERT in a
        // helper leaves only the helper, so the calling test would carry on without this
        // rectangle.
        ASSERT_EQ(ctx.BeginPrimitive(KRX_PRM_POLYGON, KRX_VTX_COLOR | KRX_VTX_TEXTURE, 4, 36), 1);
        KRXVertexTexture_t v[4] = {{x0, y0, shade, shade, shade, opacity, 0, 0, wl},
                                   {x1, y0, shade, shade, shade, opacity, u1, 0, wr},
                                   {x1, y1, shade, shade, shade, opacity, u1, 1, wr},
                                   {x0, y1, shade, shade, shade, opacity, 0, 1, wl}};
        // The copy and the advance must both be the 144 bytes (4 vertices of 36) announced to
        // BeginPrimitive, or the next packet would not start where this one ends.
        std::memcpy(ctx.p, v, sizeof(v));
        ctx.p += sizeof(v);
    }

    ContextKRX ctx;
};

TEST_F(Krx3DExec, AFlatPolygonSentThroughTheContextLandsOnItsPixels)
{
    Fill(Rgb(0, 0, 255));
    ctx.BeginFrame();
    ctx.SelectState(0);
    ctx.SetForegroundColor(0xFF00FF00);
    FlatRect(4, 4, 20, 12);
    ctx.EndFrame(0);
    // Columns 4..19 and rows 4..11 are covered. The centre of column 20 is at 20.5, beyond the
    // right edge at 20, which is why pixel (20, 11) must still be blue.
    EXPECT_EQ(CountNot(Rgb(0, 0, 255)), 16 * 8);
    EXPECT_EQ(Pixel(4, 4), Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(19, 11), Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(20, 11), Rgb(0, 0, 255));
    EXPECT_EQ(KRX3DGetFramesBegun(context), 1u);
    EXPECT_EQ(KRX3DGetFramesEnded(context), 1u);
}

TEST_F(Krx3DExec, BothWindingsAreDrawnAndAFanSharesItsEdgesWithItsNeighbour)
{
    // Two triangles of opposite windings sharing the diagonal, drawn
    // additively: every pixel of the square exactly once.
    ctx.SelectState(10);
    // With both factors ONE, a pixel drawn twice along the diagonal would read 16 instead of 8,
    // and a gap would read 0. This relies on the target starting out black, as the test does not
    // fill it.
    ctx.SetState(KRX_STA_BLEND_SRC, KRX_BLEND_ONE);
    ctx.SetState(KRX_STA_BLEND_DST, KRX_BLEND_ONE);
    ctx.SetForegroundColor(0xFF000008);
    // On a screen with y pointing down, `a` runs clockwise and `b` counterclockwise, so culling of
    // either winding would leave half of the rectangle empty.
    KRXVertexFlat_t a[3] = {{2.3f, 3.1f}, {40.6f, 3.1f}, {40.6f, 30.7f}};
    KRXVertexFlat_t b[3] = {{2.3f, 3.1f}, {2.3f, 30.7f}, {40.6f, 30.7f}};
    ctx.PutPrimitive(KRX_PRM_POLYGON, 0, 3, 8, a);
    ctx.PutPrimitive(KRX_PRM_POLYGON, 0, 3, 8, b);
    ctx.EndFrame(0);
    int32_t covered = 0;
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            bool inside = x >= 2 && x < 41 && y >= 3 && y < 31;   // centres 2.5..40.5, 3.5..30.5
            ASSERT_EQ(Pixel(x, y), inside ? Rgb(8, 0, 0) : 0) << x << "," << y;
            covered += inside;
        }
    // Columns 2..40 make 39 and rows 3..30 make 28.
    EXPECT_EQ(covered, 39 * 28);
}

TEST_F(Krx3DExec, GouraudAndTranslucentStatesShadeAsTheirPacketsSay)
{
    Fill(Rgb(0, 0, 255));
    ctx.SelectState(1);
    // The left and right edges sit on the centres of columns 0 and 63, so column x is exactly x /
    // 63 of the way from green to red. At column 62, red is 255 * 62 / 63 = 251 and green is 255 /
    // 63 = 4.
    KRXVertexColor_t g[4] = {{0.5f, 0, 0, 1, 0, 1}, {63.5f, 0, 1, 0, 0, 1}, {63.5f, 8, 1, 0, 0, 1}, {0.5f, 8, 0, 1, 0, 1}};
    ctx.PutPrimitive(KRX_PRM_POLYGON, KRX_VTX_COLOR, 4, 24, g);
    ctx.SelectState(10);
    ctx.SetForegroundColor(0x800000FF);   // red at half opacity
    FlatRect(0, 10, 64, 20);
    ctx.EndFrame(0);
    EXPECT_EQ(Pixel(0, 4), Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(62, 4), Rgb(251, 4, 0));   // (62 / 63) of the way
    // Alpha 0x80 is 128 / 255, so red becomes 128 and the blue background keeps 255 * 127 / 255 =
    // 127.
    EXPECT_EQ(Pixel(30, 15), Rgb(128, 0, 127));
    EXPECT_EQ(Pixel(30, 25), Rgb(0, 0, 255));
}

TEST_F(Krx3DExec, TexturedStatesUseTheCurrentTextureWithItsColourKey)
{
    uint16_t back = Rgb(0, 0, 255);
    Fill(back);
    // 4 x 1: key magenta, white, red, green.
    int32_t t = MakeTexture(4, 1, {0, 1, 2, 3}, {0xFF00FF, 0xFFFFFF, 0x0000FF, 0x00FF00}, 0xFF00FF);
    ctx.SetTexture(t);
    ctx.SelectState(5);   // unlit, nearest, colour-keyed
    // u runs from 0 to 1 over 64 pixels and the texture has four texels, so each texel covers 16
    // columns and column x shows texel x / 16. With w equal at all corners the mapping stays
    // linear.
    TexRect(0, 0, 64, 8, 1, 1, 1, 1, 1);
    ctx.SelectState(3);   // unlit, nearest, no key
    TexRect(0, 10, 64, 18, 1, 1, 1, 1, 1);
    ctx.SelectState(7);   // lit, nearest
    TexRect(0, 20, 64, 28, 0.5f, 1, 1, 1, 1);
    ctx.EndFrame(0);
    uint16_t texel[4] = {Rgb(255, 0, 255), Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(0, 255, 0)};
    for (int32_t x = 0; x < 64; x++) {
        // In the keyed state the magenta texel is skipped and the blue background shows through in
        // columns 0..15; the state without a key draws the same texel as magenta.
        EXPECT_EQ(Pixel(x, 4), x < 16 ? back : texel[x / 16]) << x;
        EXPECT_EQ(Pixel(x, 14), texel[x / 16]) << x;
    }
    // Lit at intensity 0.5: the magenta texel at half strength.
    EXPECT_EQ(Pixel(0, 21), Rgb(128, 0, 128));
    // Column 20 falls in the white texel: 255 * 0.5 rounds to 128 in every channel.
    EXPECT_EQ(Pixel(20, 21), Rgb(128, 128, 128));
}

// Every predefined state gives the drawing mode its packets describe:
// the same scene drawn by the rasteriser with that mode gives the same
// pixels.
TEST_F(Krx3DExec, EveryPredefinedStateDrawsWithTheModeOfItsPackets)
{
    // These masks are combined into the expected table below, where the position of an entry is
    // the state number passed to SelectState. A change in the order of the predefined states needs
    // the same change in the table.
    const uint32_t base = KRX_FEAT_WRITE | KRX_FEAT_FILTER;
    const uint32_t tex = base | KRX_FEAT_TEXTURE | KRX_FEAT_PERSPECTIVE | KRX_FEAT_WRAP;
    const uint32_t lit = KRX_FEAT_GOURAUD | KRX_FEAT_MODULATE;
    const uint32_t blendTex = tex | KRX_FEAT_BLEND | KRX_FEAT_MODULATE;
    struct {
        uint32_t features, cutoff;
    } expected[NUM_PREDEFINED_STATES] = {
        {base, 10},
        {base | KRX_FEAT_GOURAUD, 10},
        {tex, 1},
        {tex & ~KRX_FEAT_FILTER, 1},
        {tex | KRX_FEAT_COLORKEY, 1},
        {(tex & ~KRX_FEAT_FILTER) | KRX_FEAT_COLORKEY, 1},
        {tex | lit, 1},
        {(tex & ~KRX_FEAT_FILTER) | lit, 1},
        {tex | lit | KRX_FEAT_COLORKEY, 1},
        {(tex & ~KRX_FEAT_FILTER) | lit | KRX_FEAT_COLORKEY, 1},
        {base | KRX_FEAT_BLEND, 10},
        {base | KRX_FEAT_BLEND | KRX_FEAT_GOURAUD, 10},
        {blendTex, 1},
        {blendTex & ~KRX_FEAT_FILTER, 1},
        {blendTex | KRX_FEAT_COLORKEY, 1},
        {(blendTex & ~KRX_FEAT_FILTER) | KRX_FEAT_COLORKEY, 1},
        {blendTex | KRX_FEAT_GOURAUD, 1},
        {(blendTex & ~KRX_FEAT_FILTER) | KRX_FEAT_GOURAUD, 1},
        {blendTex | KRX_FEAT_GOURAUD | KRX_FEAT_COLORKEY, 1},
        {(blendTex & ~KRX_FEAT_FILTER) | KRX_FEAT_GOURAUD | KRX_FEAT_COLORKEY, 1},
    };
    std::vector<uint8_t> texels(16);
    std::vector<uint32_t> colors(16);
    for (uint32_t k = 0; k < 16; k++) {
        // 7 and 16 share no factor, so k * 7 % 16 visits each of the 16 palette entries exactly
        // once (0, 7, 14, 5, 12, 3, ...) and neighbouring texels differ strongly. Filtering and
        // nearest sampling therefore give different pixels.
        texels[k] = (uint8_t)((k * 7) % 16);
        colors[k] = 0x101010u * k + 0x000040u;
    }
    // This is the key colour. The grey ramp above never produces it, so entry 3 is the only keyed
    // one and, as each entry is used once, exactly one texel is transparent.
    colors[3] = 0x00FF00;
    int32_t t = MakeTexture(4, 4, texels, colors, 0x00FF00);
    // The library's view of the same texture, for the rasteriser.
    std::vector<uint16_t> pixels(256, 0);
    // The rasteriser's tables have 256 entries although the texels only use 0..15; the rest are
    // black and never looked up.
    std::vector<uint32_t> all(256, 0);
    std::vector<uint8_t> keyed(256, 0);
    for (size_t i = 0; i < 256; i++) {
        all[i] = i < 16 ? colors[i] : 0;
        // The key is compared as a full colour here, before the conversion to a 16-bit pixel, so a
        // colour that merely rounds to the same pixel is not treated as keyed.
        keyed[i] = all[i] == 0x00FF00;
        pixels[i] = KRXRasterPixelOfColor(all[i]);
    }
    // `rt` only points into the vectors above, so they must neither be resized nor go out of scope
    // while the loop draws.
    KRXRasterTexture_t rt = {4, 4, texels.data(), all.data(), pixels.data(), keyed.data(), nullptr};

    // The reference picture has the size of the target and no padding between rows: the pitch is
    // in bytes, two per pixel, and the comparison indexes it as y * W + x.
    std::vector<uint16_t> want((size_t)W * H);
    KRXSurface_t mine{};
    mine.width = W;
    mine.height = H;
    mine.pitch = W * 2;
    mine.pixels = want.data();
    for (int32_t n = 0; n < NUM_PREDEFINED_STATES; n++) {
        // Flags 0 sends bare positions, so even the textured and shaded states must cope with
        // vertices that have neither colours nor texture coordinates.
        for (int32_t flags : {0, KRX_VTX_COLOR | KRX_VTX_TEXTURE}) {
            Fill(Rgb(40, 80, 120));
            // Both pictures need the same background, since the blended states read it and pixels
            // outside the polygon are compared too.
            KRXRasterClear(&mine, Rgb(40, 80, 120));
            ctx.SelectState(n);
            ctx.SetTexture(t);
            ctx.SetForegroundColor(0x9930C0F0);
            // The corners lie off the pixel grid, u leaves 0..1 on both sides (-0.2 to 2.3) to
            // need wrapping, and w differs per corner (1 to 4) so that perspective matters. The
            // alphas differ as well, for the blended states.
            KRXVertexTexture_t v[4] = {{1.3f, 2.2f, 0.9f, 0.3f, 0.6f, 0.7f, -0.2f, 0.1f, 1.0f},
                                       {60.1f, 5.7f, 0.2f, 1.0f, 0.4f, 0.9f, 2.3f, 0.0f, 2.5f},
                                       {55.4f, 44.9f, 1.0f, 0.1f, 0.8f, 0.2f, 1.9f, 1.7f, 4.0f},
                                       {4.8f, 40.2f, 0.5f, 0.5f, 0.5f, 1.0f, 0.1f, 1.2f, 1.5f}};
            KRXVertexFlat_t f[4];
            for (int i = 0; i < 4; i++)
                f[i] = {v[i].x, v[i].y};
            if (flags == 0)
                ctx.PutPrimitive(KRX_PRM_POLYGON, 0, 4, 8, f);
            else
                ctx.PutPrimitive(KRX_PRM_POLYGON, (uint16_t)flags, 4, 36, v);
            // The recorded commands have to be executed before the target is read below.
            ctx.Flush();

            KRXRasterMode_t m{};
            m.features = expected[n].features;
            // The blend factors are the same for all states, including those without the BLEND
            // feature; only the features and the alpha cutoff come from the table.
            m.blendSrc = KRX_BLEND_ALPHA;
            m.blendDst = KRX_BLEND_INV_ALPHA;
            m.alphaCutoff = expected[n].cutoff;
            m.cull = KRX_CULL_NONE;
            m.color = 0x9930C0F0;
            m.vertexColors = flags != 0;
            m.vertexTexture = flags != 0;
            m.texture = &rt;
            KRXRasterVertex_t rv[4];
            for (int i = 0; i < 4; i++)
                rv[i] = {v[i].x, v[i].y, v[i].r, v[i].g, v[i].b, v[i].a, v[i].u, v[i].v, v[i].w};
            // A count above zero proves that the reference really drew something; otherwise two
            // untouched backgrounds could match and the state would pass without being tested.
            ASSERT_GT(KRXRasterPolygon(&mine, &m, rv, 4), 0);
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++)
                    ASSERT_EQ(Pixel(x, y), want[(size_t)(y * W + x)])
                        << "state " << n << " flags " << flags << " at " << x << "," << y;
        }
    }
}

TEST_F(Krx3DExec, SelectingACapturedStateRestoresTheModeButNotColourOrTexture)
{
    // A mode changed by hand after a selection is undone by selecting again.
    ctx.SelectState(10);
    // Only the mode changes here; the foreground colour keeps its alpha of 0x80. The first
    // rectangle is therefore full red 255, while the second, blended over black, gives 128.
    ctx.SetState(KRX_STA_DISABLE, KRX_FEAT_BLEND);
    ctx.SetForegroundColor(0x800000FF);
    FlatRect(0, 0, 8, 8);        // opaque: blending was switched off
    ctx.SelectState(0);
    ctx.SelectState(10);
    FlatRect(0, 10, 8, 18);      // translucent again, same colour
    ctx.EndFrame(0);
    EXPECT_EQ(Pixel(4, 4), Rgb(255, 0, 0));
    EXPECT_EQ(Pixel(4, 14), Rgb(128, 0, 0));

    // A state captured by hand from raw packets.
    Buffer b(context);
    // The raw packets change the mode that `ctx` left in the context, and the capture then records
    // the mode as it stands after Run.
    b.State(KRX_STA_ENABLE, KRX_FEAT_BLEND).State(KRX_STA_BLEND_SRC, KRX_BLEND_ONE).State(KRX_STA_BLEND_DST, KRX_BLEND_ONE);
    ASSERT_EQ(Run(b.Finish()), KRX3D_OK);
    int32_t additive = KRX3DCaptureState(context);
    ASSERT_NE(additive, 0);
    Fill(Rgb(16, 0, 0));
    Buffer c(context);
    c.Select(ctx.StateTable[0]).State(KRX_STA_FG_COLOR, 0xFF000010);
    c.Flat(KRX_PRM_POLYGON, {0, 0, 8, 0, 8, 8, 0, 8});
    // The colour set for the first rectangle must survive this selection. When the state was
    // captured the colour was 0x800000FF, so a capture that restored it would add 255 of red here
    // instead of 16.
    c.Select(additive).Flat(KRX_PRM_POLYGON, {10, 0, 18, 0, 18, 8, 10, 8});
    ASSERT_EQ(Run(c.Finish()), KRX3D_OK);
    EXPECT_EQ(Pixel(4, 4), Rgb(16, 0, 0));    // replaced
    EXPECT_EQ(Pixel(14, 4), Rgb(32, 0, 0));   // added
    EXPECT_EQ(KRX3DReleaseState(context, additive), 1);
    // A handle can be released once: the second call returns 0, and selecting the handle
    // afterwards is refused.
    EXPECT_EQ(KRX3DReleaseState(context, additive), 0);
    Buffer d(context);
    d.Select(additive);
    EXPECT_EQ(Run(d.Finish()), KRX3D_ERR_STATE_HANDLE);
}

TEST_F(Krx3DExec, TheClearOptionFillsTheTargetWithTheClearColour)
{
    Fill(Rgb(1, 2, 3));
    ctx.BeginFrame();
    ctx.PutOption(1);
    ctx.EndFrame(0);
    // Until a clear colour is set, the target is cleared to 0.
    EXPECT_EQ(CountNot(0), 0);
    // Colours are packed with blue above green above red, so 0x00FF8000 means red 0, green 0x80,
    // blue 0xFF.
    ctx.SetState(KRX_STA_CLEAR_COLOR, 0x00FF8000);
    ctx.BeginFrame();
    ctx.PutOption(1);
    ctx.EndFrame(0);
    EXPECT_EQ(CountNot(Rgb(0, 0x80, 0xFF)), 0);
    // 6 sets bits 1 and 2 but not bit 0, the one used for clearing above.
    ctx.PutOption(6);   // other bits: no clearing
    FlatRect(0, 0, 2, 2);
    ctx.EndFrame(0);
    EXPECT_EQ(CountNot(Rgb(0, 0x80, 0xFF)), 4);
}

TEST_F(Krx3DExec, PointsLinesAndPolylinesFromTheBuffer)
{
    ctx.SelectState(0);
    ctx.SetForegroundColor(0xFFFFFFFF);
    KRXVertexFlat_t pt = {5.5f, 6.5f};
    ctx.DrawPoint(&pt);
    ctx.SelectState(1);
    // Both ends lie on pixel centres, and the loop below expects all 64 columns to be lit, the
    // last one included.
    KRXVertexColor_t line[2] = {{0.5f, 20.5f, 1, 0, 0, 1}, {63.5f, 20.5f, 1, 0, 0, 1}};
    ctx.PutPrimitive(KRX_PRM_LINES, KRX_VTX_COLOR, 2, 24, line);
    ctx.SelectState(10);
    ctx.SetState(KRX_STA_BLEND_SRC, KRX_BLEND_ONE);
    ctx.SetState(KRX_STA_BLEND_DST, KRX_BLEND_ONE);
    ctx.SetForegroundColor(0xFF000800);
    KRXVertexFlat_t poly[4] = {{10.5f, 30.5f}, {30.5f, 30.5f}, {30.5f, 45.5f}, {12.5f, 45.5f}};
    ctx.PutPrimitive(KRX_PRM_POLYLINE, 0, 4, 8, poly);
    ctx.EndFrame(0);
    EXPECT_EQ(Pixel(5, 6), Rgb(255, 255, 255));
    for (int32_t x = 0; x < 64; x++)
        EXPECT_EQ(Pixel(x, 20), Rgb(255, 0, 0));
    // The polyline: every pixel drawn once, its joints included.
    int32_t lit = 0;
    // Rows above 25 are skipped because the point (row 6) and the red line (row 20) are there.
    // Blending is additive, so a joint drawn by both of its segments would read 16 and fail the
    // comparison with 8.
    for (int32_t y = 25; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            uint16_t p = Pixel(x, y);
            if (p != 0) {
                ASSERT_EQ(p, Rgb(0, 8, 0)) << x << "," << y;
                lit++;
            }
        }
    EXPECT_EQ(Pixel(10, 30), Rgb(0, 8, 0));
    EXPECT_EQ(Pixel(30, 30), Rgb(0, 8, 0));
    EXPECT_EQ(Pixel(30, 45), Rgb(0, 8, 0));
    EXPECT_EQ(Pixel(12, 45), Rgb(0, 8, 0));
    // The segments are 20, 15 and 18 steps long. Each draws its start but leaves its end to the
    // next one; only the last segment also draws its end, hence 19.
    EXPECT_EQ(lit, 20 + 15 + 19);
}

TEST_F(Krx3DExec, ALostOrMissingTargetDrawsNothingButKeepsTheState)
{
    KRXTestMarkAllLost();
    ctx.SelectState(10);
    ctx.SetForegroundColor(0xFFFFFFFF);
    FlatRect(0, 0, 64, 48);
    ctx.EndFrame(0);
    // Executing the buffer must leave the lost target's marker pixels alone, while the state and
    // colour packets in it still count for the rectangle drawn after the restore.
    EXPECT_EQ(CountNot(KRX_LOST_PIXEL), 0);
    KRXRestoreSurface(target);
    Fill(0);
    FlatRect(0, 0, 64, 48);    // still state 10 and white: blended at full opacity
    ctx.EndFrame(0);
    EXPECT_EQ(CountNot(Rgb(255, 255, 255)), 0);

    // This context never gets a target. Its buffer is still executed to the end and reported as
    // OK.
    int32_t bare = KRXCreateContext(device);
    ASSERT_NE(bare, 0);
    Buffer b(bare);
    b.State(KRX_STA_ENABLE, KRX_FEAT_GOURAUD).Flat(KRX_PRM_POLYGON, {0, 0, 9, 0, 0, 9});
    std::vector<uint8_t> bytes = b.Finish();
    EXPECT_EQ(KRX3DExecute(bare, (int32_t)bytes.size(), bytes.data(), 0, nullptr), KRX3D_OK);
    EXPECT_EQ(KRXReleaseContext(bare), 1);
    // The same bytes, valid a moment ago, are refused once the context they name is gone, and a
    // capture from it yields the null handle 0.
    EXPECT_EQ(KRX3DExecute(bare, (int32_t)bytes.size(), bytes.data(), 0, nullptr), KRX3D_ERR_CONTEXT);
    EXPECT_EQ(KRX3DCaptureState(bare), 0);
}

TEST_F(Krx3DExec, AReleasedTextureStopsTheBufferThatWouldDrawWithIt)
{
    int32_t t = MakeTexture(1, 1, {1}, {0, 0xFFFFFF}, 0);
    ctx.SelectState(2);
    ctx.SetTexture(t);
    TexRect(0, 0, 8, 8, 1, 1, 1, 1, 1);
    ctx.EndFrame(0);
    EXPECT_EQ(Pixel(3, 3), Rgb(255, 255, 255));
    // The texture is released while it is still the current one in the context, so the next
    // textured draw finds a handle that no longer exists.
    ASSERT_EQ(KRX3DReleaseTexture(context, t), 1);
    Buffer b(context);
    b.Word(KRX_PRM_POLYGON).Word(3).Word(6).Word(36);
    for (int i = 0; i < 27; i++)
        b.Float(i % 9 < 2 ? (float)(i * 3 % 20) : 1.0f);
    uint32_t stop = 0;
    EXPECT_EQ(Run(b.Finish(), &stop), KRX3D_ERR_TEXTURE);
    // The header takes 12 bytes, so the polygon, as the first packet, starts at 12.
    EXPECT_EQ(stop, 12u);
    Buffer c(context);
    c.State(KRX_STA_TEX_ID, (uint32_t)t);
    EXPECT_EQ(Run(c.Finish(), &stop), KRX3D_ERR_TEXTURE);
    Buffer d(context);
    // 0 is accepted as a texture id, unlike a released handle, and takes the dead texture out of
    // the state so that drawing works again.
    d.State(KRX_STA_TEX_ID, 0).Word(KRX_PRM_POLYGON).Word(3).Word(6).Word(36);
    for (int i = 0; i < 27; i++)
        d.Float(1.0f);
    EXPECT_EQ(Run(d.Finish()), KRX3D_OK);   // no texture: drawn untextured
}

// ---------------------------------------------------------------------------
// Malformed buffers

// Offsets of a hand-made buffer: header 0..11, then the packets.
TEST_F(Krx3DExec, MalformedBuffersStopAtTheirFirstBadPacket)
{
    const uint32_t tail[] = {KRX_PKT_END, 0};
    // Wraps packet words in a header: code, size in bytes, context. An override of 0 means the
    // fixture's own context, and `sizeDelta` makes the size word lie by that many bytes.
    auto withHeader = [&](std::vector<uint32_t> body, int32_t ctxOverride = 0, int32_t sizeDelta = 0) {
        std::vector<uint32_t> w = {KRX_PKT_HEADER, 0, (uint32_t)(ctxOverride ? ctxOverride : context)};
        w.insert(w.end(), body.begin(), body.end());
        // The size can only be filled in now that the body has been added, since it counts the
        // header as well.
        w[1] = (uint32_t)((int32_t)(w.size() * 4) + sizeDelta);
        std::vector<uint8_t> bytes(w.size() * 4);
        std::memcpy(bytes.data(), w.data(), bytes.size());
        return bytes;
    };
    uint32_t one = std::bit_cast<uint32_t>(1.0f);
    // `stop` is the offset of the refused packet, or 0 when the buffer fails before its first
    // packet. A missing terminator is reported where the packets run out: 12 + 4 * 4 = 28. The
    // overflowing count gives 0x20000001 * 8 = 0x100000008, which is 8 in 32 bits and would seem
    // to fit. Two points with data for one swallow the terminator as the second vertex, so reading
    // ends at 12 + 16 + 16 = 44.
    struct {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t expected;
        uint32_t stop;
    } cases[] = {
        {"empty", {}, KRX3D_ERR_SIZE, 0},
        {"header only", withHeader({}), KRX3D_ERR_SIZE, 0},
        {"odd size", [&] { auto b = withHeader({tail[0], tail[1]}); b.push_back(0); return b; }(), KRX3D_ERR_SIZE, 0},
        {"bad header code", [&] { auto b = withHeader({tail[0], tail[1]}); b[0] = 6; return b; }(), KRX3D_ERR_HEADER, 0},
        {"size word too small", withHeader({tail[0], tail[1]}, 0, -4), KRX3D_ERR_HEADER, 0},
        {"size word too large", withHeader({tail[0], tail[1]}, 0, 4), KRX3D_ERR_HEADER, 0},
        {"other context", withHeader({tail[0], tail[1]}, context + 256), KRX3D_ERR_HEADER, 0},
        {"no terminator", withHeader({KRX_PKT_BEGIN_FRAME, 0, KRX_PKT_END_FRAME, 0}), KRX3D_ERR_TRUNCATED, 28},
        {"terminator not at the end", withHeader({tail[0], tail[1], KRX_PKT_BEGIN_FRAME, 0}), KRX3D_ERR_TERMINATOR, 12},
        {"terminator with a value", withHeader({KRX_PKT_END, 1}), KRX3D_ERR_TERMINATOR, 12},
        {"unknown code", withHeader({6, 0, tail[0], tail[1]}), KRX3D_ERR_OPCODE, 12},
        {"unknown code after a good packet", withHeader({KRX_PKT_OPTION, 0, 11, 0, tail[0], tail[1]}), KRX3D_ERR_OPCODE, 20},
        {"unknown state id", withHeader({KRX_PKT_STATE, 10, 0, tail[0], tail[1]}), KRX3D_ERR_STATE, 12},
        {"state id 0", withHeader({KRX_PKT_STATE, 0, 0, tail[0], tail[1]}), KRX3D_ERR_STATE, 12},
        {"texture that does not exist", withHeader({KRX_PKT_STATE, KRX_STA_TEX_ID, 0x10010005, tail[0], tail[1]}), KRX3D_ERR_TEXTURE, 12},
        {"select of no state", withHeader({KRX_PKT_SELECT_STATE, 0, 0, tail[0], tail[1]}), KRX3D_ERR_STATE_HANDLE, 12},
        {"select of a texture-like handle", withHeader({KRX_PKT_SELECT_STATE, 0, 0x10010000, tail[0], tail[1]}), KRX3D_ERR_STATE_HANDLE, 12},
        {"state packet cut", withHeader({KRX_PKT_STATE, 7}), KRX3D_ERR_TRUNCATED, 12},
        {"primitive header cut", withHeader({KRX_PRM_POLYGON, 3, 0}), KRX3D_ERR_TRUNCATED, 12},
        {"polygon of 2", withHeader({KRX_PRM_POLYGON, 2, 0, 8, one, one, one, one, tail[0], tail[1]}), KRX3D_ERR_PRIMITIVE, 12},
        {"line of 1", withHeader({KRX_PRM_LINES, 1, 0, 8, one, one, tail[0], tail[1]}), KRX3D_ERR_PRIMITIVE, 12},
        {"lines of 3", withHeader({KRX_PRM_LINES, 3, 0, 8, one, one, one, one, one, one, tail[0], tail[1]}), KRX3D_ERR_PRIMITIVE, 12},
        {"polyline of 1", withHeader({KRX_PRM_POLYLINE, 1, 0, 8, one, one, tail[0], tail[1]}), KRX3D_ERR_PRIMITIVE, 12},
        {"no points", withHeader({KRX_PRM_POINTS, 0, 0, 8, tail[0], tail[1]}), KRX3D_ERR_PRIMITIVE, 12},
        {"vertex size not that of the flags", withHeader({KRX_PRM_POINTS, 1, 2, 8, one, one, tail[0], tail[1]}), KRX3D_ERR_PRIMITIVE, 12},
        {"unknown flags", withHeader({KRX_PRM_POINTS, 1, 4, 8, one, one, tail[0], tail[1]}), KRX3D_ERR_PRIMITIVE, 12},
        {"vertices past the end", withHeader({KRX_PRM_POINTS, 3, 0, 8, one, one, tail[0], tail[1]}), KRX3D_ERR_TRUNCATED, 12},
        {"count that overflows 32 bits", withHeader({KRX_PRM_POINTS, 0x20000001, 0, 8, one, one, tail[0], tail[1]}), KRX3D_ERR_TRUNCATED, 12},
        {"count that eats the terminator", withHeader({KRX_PRM_POINTS, 2, 0, 8, one, one, tail[0], tail[1]}), KRX3D_ERR_TRUNCATED, 44},
    };
    // All cases run on the same context, so a refused buffer must not keep the next one from being
    // judged by its own contents.
    for (auto &c : cases) {
        // The start value matches no expected offset, so a call that leaves `stop` unwritten fails
        // even where 0 is expected.
        uint32_t stop = 0xFFFFFFFF;
        EXPECT_EQ(Run(c.bytes, &stop), c.expected) << c.what;
        EXPECT_EQ(stop, c.stop) << c.what;
    }
    // A null buffer with a size is refused too.
    EXPECT_EQ(KRX3DExecute(context, 100, nullptr, 0, nullptr), KRX3D_ERR_SIZE);
    // A negative size must be caught as such and not be read as a huge unsigned one.
    EXPECT_EQ(KRX3DExecute(context, -8, nullptr, 0, nullptr), KRX3D_ERR_SIZE);
}

TEST_F(Krx3DExec, PacketsBeforeABadOneTakeEffectAndThoseAfterItDoNot)
{
    Buffer b(context);
    b.State(KRX_STA_FG_COLOR, 0xFFFFFFFF).Flat(KRX_PRM_POLYGON, {0, 0, 8, 0, 8, 8, 0, 8});
    b.Word(99).Word(0);
    b.Flat(KRX_PRM_POLYGON, {10, 0, 18, 0, 18, 8, 10, 8});
    uint32_t stop = 0;
    EXPECT_EQ(Run(b.Finish(), &stop), KRX3D_ERR_OPCODE);
    // Header 12, state packet 12, primitive header 16 and four vertices of 8 bytes: the unknown
    // code stands at 72.
    EXPECT_EQ(stop, 12u + 12u + 16u + 32u);
    // Only the first rectangle, 8 x 8, has been drawn.
    EXPECT_EQ(CountNot(0), 64);
    EXPECT_EQ(Pixel(14, 4), 0);
}

// The same scene cut at every length (with the header telling the truth
// about the cut), and with single words overwritten: never a read or write
// outside the buffer or the target (the sanitizer build watches), and every
// cut one is refused.
TEST_F(Krx3DExec, CutAndScrambledBuffersNeverOverrun)
{
    int32_t t = MakeTexture(2, 2, {0, 1, 2, 3}, {0xFF00FF, 0xFFFFFF, 0x00FF00, 0x0000FF}, 0xFF00FF);
    std::vector<uint8_t> full;
    KRX3DSetExecuteHook(nullptr);
    {
        // Build the scene through the context and catch the buffer it sends.
        static std::vector<uint8_t> *_caught;
        // The hook is a plain function pointer, so its lambda cannot capture `full` and reaches it
        // through this static pointer instead. It is set on every run because `full` is a local of
        // the test.
        _caught = &full;
        // assign replaces the earlier contents, so only the last buffer sent is kept. The whole
        // scene has to go out in one buffer, at EndFrame.
        KRX3DSetExecuteHook([](int32_t, int32_t size, const void *buffer) {
            _caught->assign((const uint8_t *)buffer, (const uint8_t *)buffer + size);
        });
        ctx.BeginFrame();
        ctx.PutOption(1);
        ctx.SelectState(8);
        ctx.SetTexture(t);
        // The rectangle sticks out of the target on the left, top and right, so the scene needs
        // clipping even before it is scrambled.
        TexRect(-5, -5, 70, 30, 0.8f, 1, 3, 1, 2);
        ctx.SelectState(11);
        KRXVertexColor_t lines[4] = {{0, 0, 1, 1, 1, 1}, {63, 47, 0, 0, 0, 0}, {63, 0, 1, 0, 0, 1}, {0, 47, 0, 1, 0, 1}};
        ctx.PutPrimitive(KRX_PRM_LINES, KRX_VTX_COLOR, 4, 24, lines);
        ctx.SelectState(0);
        KRXVertexFlat_t pts[3] = {{1, 1}, {2, 2}, {3, 3}};
        ctx.PutPrimitive(KRX_PRM_POINTS, 0, 3, 8, pts);
        ctx.EndFrame(0);
        // With the hook removed, no buffer executed later can overwrite `full`, and the pointer to
        // it is not used after the test.
        KRX3DSetExecuteHook(nullptr);
    }
    // If nothing was caught, the loop below would have no cuts to try and would pass without
    // testing anything.
    ASSERT_GT(full.size(), 200u);
    for (size_t cut = 0; cut < full.size(); cut++) {
        std::vector<uint8_t> part(full.begin(), full.begin() + (ptrdiff_t)cut);
        // The size word occupies bytes 4..7, so a shorter piece has no room for it. From 8 on it
        // is corrected, so that a cut at a word boundary gets past the size check and has to be
        // found while the packets are read.
        if (cut >= 8)
            LeWrite32(part.data() + 4, (uint32_t)cut);
        ASSERT_NE(Run(part), KRX3D_OK) << "cut at " << cut;
    }
    // A fixed seed gives the same 3000 buffers on each run, so a failing round can be repeated.
    uint32_t seed = 99;
    for (int round = 0; round < 3000; round++) {
        std::vector<uint8_t> scrambled(full);
        for (int k = 0; k < 1 + round % 3; k++) {
            seed = seed * 1664525u + 1013904223u;
            // Counting starts at word 3 to leave the header intact; a damaged header would be
            // refused at once and the packet code would not be reached.
            size_t word = 3 + (seed >> 8) % (scrambled.size() / 4 - 3);
            seed = seed * 1664525u + 1013904223u;
            // The values mix random words with likely trouble: small numbers that can pass as
            // codes or counts, the largest signed and unsigned values, zero, 36 as a real vertex
            // size, and a float far outside the target.
            uint32_t values[] = {seed, seed & 0xFF, 0x7FFFFFFF, 0xFFFFFFFF, 0, 36, 6, std::bit_cast<uint32_t>(1e30f)};
            LeWrite32(scrambled.data() + word * 4, values[(seed >> 4) % 8]);
        }
        // The result is not checked, because a changed coordinate or colour can still make a valid
        // buffer. The state left by one round carries over into the next.
        Run(scrambled);
    }
}

}  // namespace
