// Textures, palettes and captured states of the library: handles, their
// checks, and what a draw sees of them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/krx3d_testutil.h"

namespace {

using krx3dtest::Buffer;
using krx3dtest::PaletteBytes;
using krx3dtest::Rgb;

// Checks how textures, palettes and captured states are created, refused, released and shown by a
// draw. The tests make objects through the library's calls, build a command buffer that names a
// texture by its handle, run it on the fixture's context and read pixels back from the target.
// Results are told apart by colour: vertex grey means the texture was not applied, 0 means its
// palette gave black. The object counts belong to the library, not to one context, so they are
// compared as exact numbers and rely on each test starting with none.
class Krx3DTexture : public krx3dtest::Device {
protected:
    // A textured unlit nearest rectangle over the whole target, u and v 0..1,
    // with vertex colour grey (what an untextured draw shows).
    int32_t DrawTextured(int32_t texture)
    {
        Buffer b(context);
        // Everything is switched off first, so a feature left on by an earlier draw cannot alter
        // this one.
        b.State(KRX_STA_DISABLE, 0xFFFFFFFF).State(KRX_STA_ENABLE, KRX_FEAT_WRITE | KRX_FEAT_TEXTURE);
        b.State(KRX_STA_TEX_ID, (uint32_t)texture);
        // The last word is the vertex size in bytes: nine floats of 4 bytes, 36, which must match
        // what the corner loop writes.
        b.Word(KRX_PRM_POLYGON).Word(4).Word(KRX_VTX_COLOR | KRX_VTX_TEXTURE).Word(36);
        const float corner[4][4] = {{0, 0, 0, 0}, {(float)W, 0, 1, 0}, {(float)W, (float)H, 1, 1}, {0, (float)H, 0, 1}};
        for (auto &c : corner)
            b.Float(c[0]).Float(c[1]).Float(0.5f).Float(0.5f).Float(0.5f).Float(1).Float(c[2]).Float(c[3]).Float(1);
        return Run(b.Finish());
    }
};

TEST_F(Krx3DTexture, CreationChecksItsArguments)
{
    // Each side may run from 1 to 4096, and the bad rows each break one rule. Exactly three rows
    // are good, which the texture count below depends on.
    struct {
        int32_t format, bits, w, h;
        bool ok;
    } cases[] = {{160, 8, 16, 16, true},   {224, 8, 1, 1, true},     {160, 8, 4096, 1, true},
                 {160, 16, 16, 16, false}, {160, 8, 0, 16, false},   {160, 8, 16, -1, false},
                 {160, 8, 4097, 1, false}, {160, 8, 1, 4097, false}};
    for (auto &c : cases)
        EXPECT_EQ(KRX3DCreateTexture(context, c.format, c.bits, c.w, c.h) != 0, c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(KRX3DCreateTexture(context + 256, 160, 8, 4, 4), 0);   // no such context
    // Refused calls must not use up a handle: eight rows and the bad context leave just the three
    // successes.
    EXPECT_EQ(KRX3DGetTextureCount(), 3);
    // Entries must be 32 bits wide and number 1 to 256, so two of the five rows succeed.
    struct {
        int32_t bits, count;
        bool ok;
    } pals[] = {{32, 256, true}, {32, 1, true}, {32, 0, false}, {32, 257, false}, {24, 256, false}};
    for (auto &p : pals)
        EXPECT_EQ(KRX3DCreatePalette(context, p.bits, p.count) != 0, p.ok) << p.bits << "/" << p.count;
    EXPECT_EQ(KRX3DGetPaletteCount(), 2);
    KRX3DShutdown();
    EXPECT_EQ(KRX3DGetTextureCount(), 0);
    EXPECT_EQ(KRX3DGetPaletteCount(), 0);
}

TEST_F(Krx3DTexture, ReleasedHandlesStayInvalidAndKindsDoNotMix)
{
    int32_t t = KRX3DCreateTexture(context, 160, 8, 4, 4);
    int32_t p = KRX3DCreatePalette(context, 32, 256);
    int32_t s = KRX3DCaptureState(context);
    ASSERT_GT(t, 0);
    ASSERT_GT(p, 0);
    ASSERT_GT(s, 0);
    EXPECT_NE(t, p);
    EXPECT_EQ(KRX3DAttachPalette(context, p, t), 0);   // swapped
    EXPECT_EQ(KRX3DReleasePalette(context, t), 0);
    EXPECT_EQ(KRX3DReleaseTexture(context, p), 0);
    EXPECT_EQ(KRX3DReleaseState(context, t), 0);
    // Succeeds only if the mismatched releases above left both objects alive.
    EXPECT_EQ(KRX3DAttachPalette(context, t, p), 1);

    EXPECT_EQ(KRX3DReleaseTexture(context, t), 1);
    EXPECT_EQ(KRX3DReleaseTexture(context, t), 0);
    int32_t again = KRX3DCreateTexture(context, 160, 8, 4, 4);   // takes the same slot
    ASSERT_GT(again, 0);
    EXPECT_NE(again, t);
    // The low 16 bits name the slot and match, while the whole handles differ. That difference is
    // what lets a stale handle be told from the slot's new owner.
    EXPECT_EQ(again & 0xFFFF, t & 0xFFFF);
    EXPECT_EQ(KRX3DAttachPalette(context, t, p), 0);
    std::vector<uint8_t> texels(16, 1);
    // Shape, pitch and pixels all suit a 4 x 4 texture, so the old handle is the one reason to
    // refuse.
    EXPECT_EQ(KRX3DLoadTexture(context, 8, 0, 4, 4, 4, t, 0, texels.data()), 0);
    // A stale texture handle fails the run, whereas a live texture with no palette still draws.
    EXPECT_EQ(DrawTextured(t), KRX3D_ERR_TEXTURE);
    EXPECT_EQ(KRX3DReleasePalette(context, p), 1);
    EXPECT_EQ(KRX3DAttachPalette(context, again, p), 0);
    EXPECT_EQ(KRX3DReleaseState(context, s), 1);
    EXPECT_EQ(KRX3DGetStateCount(), 0);
    // Palette 0 means none, and is accepted even though this texture has no palette attached.
    EXPECT_EQ(KRX3DAttachPalette(context, again, 0), 1);   // detaching is fine
}

TEST_F(Krx3DTexture, LoadingCopiesRowsAtTheirPitchAndChecksTheShape)
{
    int32_t t = KRX3DCreateTexture(context, 160, 8, 2, 2);
    int32_t p = KRX3DCreatePalette(context, 32, 256);
    // The low byte is red: 0x0000FF at index 1 shows as Rgb(255, 0, 0), and 0xFF0000 at index 3 as
    // blue.
    std::vector<uint8_t> pal = PaletteBytes({0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF});
    ASSERT_EQ(KRX3DFillPalette(context, p, 128, 32, 0, 256, pal.data()), 1);
    ASSERT_EQ(KRX3DAttachPalette(context, t, p), 1);
    // Rows of 2 texels 3 bytes apart; the byte between is not a texel.
    std::vector<uint8_t> src = {1, 2, 9, 3, 4, 9};
    // The good load comes first and each later row spoils one argument, for example a pitch of 1
    // for rows of 2 bytes. The draw afterwards thus also shows that refused loads left the texels
    // alone.
    struct {
        int32_t bits, level, w, h, pitch;
        const void *pixels;
        bool ok;
    } cases[] = {{8, 0, 2, 2, 3, src.data(), true},  {8, 0, 2, 2, 1, src.data(), false},
                 {8, 1, 2, 2, 3, src.data(), false}, {16, 0, 2, 2, 3, src.data(), false},
                 {8, 0, 2, 1, 3, src.data(), false}, {8, 0, 2, 2, 3, nullptr, false}};
    for (auto &c : cases)
        EXPECT_EQ(KRX3DLoadTexture(context, c.bits, c.level, c.w, c.h, c.pitch, t, 0x000000, c.pixels) == 1, c.ok);
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);
    // Each of the four texels covers a quarter of the target, so the corner pixels read indices 1,
    // 2, 3 and 4 in turn. Had the pitch been ignored, the 9 would have landed in the second row.
    EXPECT_EQ(Pixel(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(Pixel(W - 1, 0), Rgb(0, 255, 0));
    EXPECT_EQ(Pixel(0, H - 1), Rgb(0, 0, 255));
    EXPECT_EQ(Pixel(W - 1, H - 1), Rgb(255, 255, 255));
    // The caller may free its pixels: the texture keeps its copy.
    src.assign(6, 0);
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);
    EXPECT_EQ(Pixel(W - 1, H - 1), Rgb(255, 255, 255));
}

TEST_F(Krx3DTexture, DrawsSeeTheirPaletteAsItIsNowAndWithoutOneDrawUntextured)
{
    int32_t t = KRX3DCreateTexture(context, 160, 8, 1, 1);
    int32_t p = KRX3DCreatePalette(context, 32, 256);
    std::vector<uint8_t> one = {7};
    ASSERT_EQ(KRX3DLoadTexture(context, 8, 0, 1, 1, 1, t, 0x000000, one.data()), 1);
    uint16_t grey = Rgb(128, 128, 128);
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);   // no palette yet
    EXPECT_EQ(Pixel(5, 5), grey);
    ASSERT_EQ(KRX3DAttachPalette(context, t, p), 1);
    // Black instead of grey shows that the palette is now used, though it has not been filled.
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);   // all colours still 0
    EXPECT_EQ(Pixel(5, 5), 0);
    uint32_t orange = 0x0080FF;
    // Writes entry 7 alone, the one the texel names. The next draw shows it with no new load or
    // attach, and at full strength despite the grey vertices, so the texel replaces the vertex
    // colour here.
    EXPECT_EQ(KRX3DFillPalette(context, p, 128, 32, 7, 1, &orange), 1);
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);
    EXPECT_EQ(Pixel(5, 5), Rgb(255, 128, 0));
    // Ranges past the palette's end are refused whole.
    uint32_t colors[2] = {0xFFFFFF, 0xFFFFFF};
    // Entries 255 and 256 are asked for, but the last valid one is 255.
    EXPECT_EQ(KRX3DFillPalette(context, p, 128, 32, 255, 2, colors), 0);
    EXPECT_EQ(KRX3DFillPalette(context, p, 128, 32, -1, 1, colors), 0);
    // This call and the null one below aim at entry 7 itself, so a partial write would show in the
    // next draw.
    EXPECT_EQ(KRX3DFillPalette(context, p, 128, 24, 7, 1, colors), 0);
    EXPECT_EQ(KRX3DFillPalette(context, p, 128, 32, 7, 1, nullptr), 0);
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);
    EXPECT_EQ(Pixel(5, 5), Rgb(255, 128, 0));
    // A small palette: indices past its count are black.
    int32_t small = KRX3DCreatePalette(context, 32, 4);
    std::vector<uint8_t> white(16, 0xFF);
    EXPECT_EQ(KRX3DFillPalette(context, small, 128, 32, 0, 4, white.data()), 1);
    // Five entries would need 20 bytes and the vector holds 16, so the count must be refused
    // before the colours are read.
    EXPECT_EQ(KRX3DFillPalette(context, small, 128, 32, 0, 5, white.data()), 0);
    ASSERT_EQ(KRX3DAttachPalette(context, t, small), 1);
    // Index 7 lies past the four white entries, so black cannot have come from the palette's
    // contents.
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);
    EXPECT_EQ(Pixel(5, 5), 0);
    // A released palette leaves the texture untextured, never dangling.
    ASSERT_EQ(KRX3DAttachPalette(context, t, p), 1);
    ASSERT_EQ(KRX3DReleasePalette(context, p), 1);
    ASSERT_EQ(DrawTextured(t), KRX3D_OK);
    EXPECT_EQ(Pixel(5, 5), grey);
}

TEST_F(Krx3DTexture, TheColourKeyComparesColoursAndFollowsARefilledPalette)
{
    int32_t t = KRX3DCreateTexture(context, 160, 8, 2, 1);
    int32_t p = KRX3DCreatePalette(context, 32, 256);
    std::vector<uint8_t> texels = {0, 1};
    std::vector<uint8_t> pal = PaletteBytes({0xFF00FF00u /* top byte ignored */, 0x00FFFFFF});
    ASSERT_EQ(KRX3DFillPalette(context, p, 128, 32, 0, 256, pal.data()), 1);
    // The key is given as a colour, not an index. Entry 0 is 0xFF00FF00, which equals 0x0000FF00
    // once the top byte is dropped, so texel 0 is keyed out.
    ASSERT_EQ(KRX3DLoadTexture(context, 8, 0, 2, 1, 2, t, 0x0000FF00, texels.data()), 1);
    ASSERT_EQ(KRX3DAttachPalette(context, t, p), 1);
    uint16_t back = Rgb(0, 0, 255);
    auto draw = [&]() {
        // Repainting first makes a skipped pixel show the background and not the previous draw's
        // result.
        Fill(back);
        Buffer b(context);
        b.State(KRX_STA_DISABLE, 0xFFFFFFFF)
            .State(KRX_STA_ENABLE, KRX_FEAT_WRITE | KRX_FEAT_TEXTURE | KRX_FEAT_COLORKEY)
            .State(KRX_STA_TEX_ID, (uint32_t)t);
        b.Word(KRX_PRM_POLYGON).Word(4).Word(6).Word(36);
        const float corner[4][4] = {{0, 0, 0, 0}, {(float)W, 0, 1, 0}, {(float)W, (float)H, 1, 1}, {0, (float)H, 0, 1}};
        for (auto &c : corner)
            b.Float(c[0]).Float(c[1]).Float(1).Float(1).Float(1).Float(1).Float(c[2]).Float(c[3]).Float(1);
        return Run(b.Finish());
    };
    ASSERT_EQ(draw(), KRX3D_OK);
    EXPECT_EQ(Pixel(0, 0), back);
    EXPECT_EQ(Pixel(W - 1, 0), Rgb(255, 255, 255));
    // The second colour becomes the key colour too.
    uint32_t green = 0x00FF00;
    // The texture is not loaded again, so the key has to be compared with the palette's colours at
    // draw time; a mask made at load would keep the right half visible.
    ASSERT_EQ(KRX3DFillPalette(context, p, 128, 32, 1, 1, &green), 1);
    ASSERT_EQ(draw(), KRX3D_OK);
    EXPECT_EQ(CountNot(back), 0);
}

TEST_F(Krx3DTexture, ReleasingAContextForgetsItsStateButSharedObjectsStay)
{
    int32_t t = KRX3DCreateTexture(context, 160, 8, 1, 1);
    int32_t s = KRX3DCaptureState(context);
    ASSERT_EQ(KRXReleaseContext(context), 1);
    EXPECT_EQ(KRX3DGetTextureCount(), 1);
    EXPECT_EQ(KRX3DGetStateCount(), 1);
    int32_t other = KRXCreateContext(device);
    ASSERT_EQ(KRXAttachSurface(other, target, 0), 1);
    Buffer b(other);
    // Both handles were made through the released context, and the new one must still accept them.
    b.Select(s).State(KRX_STA_TEX_ID, (uint32_t)t);
    std::vector<uint8_t> bytes = b.Finish();
    // Executes directly because the buffer is for the new context, which Run has no argument for.
    EXPECT_EQ(KRX3DExecute(other, (int32_t)bytes.size(), bytes.data(), 0, nullptr), KRX3D_OK);
    EXPECT_EQ(KRX3DGetFramesBegun(context), 0u);
}

}  // namespace
