// The surface primitives and the drawing contexts: fills, blits with their
// clipping and colour keys, darkening, blending, masking, lines (solid and
// dashed), circles, the shared scratch surface, images and text through a
// context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/draw.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/guifile.h"
#include "lib/gui/image.h"
#include "lib/gui/scratch.h"
#include "lib/gui/textdef.h"
#include "platform/krx/krx.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/tgawrite.h"

namespace {

// RGB565 values that survive the 5-5-5 picture files unchanged (green's
// lowest bit 0).
const uint16_t KEY = 0xF81F;    // magenta
const uint16_t RED = 0xF800;
const uint16_t GREEN = 0x07C0;
const uint16_t BLUE = 0x001F;
const uint16_t WHITE = 0xFFDF;
const uint16_t JUNK = 0x1234;

// Every test runs on a display started headless at 800 x 600, which gives
// the pixel format, the device and the scratch list.
class Draw : public testing::Test {
protected:
    KRXSurface_t *surface = nullptr;   // 64 x 48, cleared to 0
    GuiTestDisplay_t display = {};

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        surface = Make(64, 48);
        ASSERT_NE(surface, nullptr);
    }
    void TearDown() override
    {
        GuiTestStopDisplay(&display);
        GuiTestStopServices();
    }

    static KRXSurface_t *Make(int32_t w, int32_t h)
    {
        return KRXCreateSurface(GDisplayDevice, w, h, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    }
};

uint16_t Px(KRXSurface_t *s, int32_t x, int32_t y)
{
    return *KRXSurfacePixel(s, x, y);
}

void Set(KRXSurface_t *s, int32_t x, int32_t y, uint16_t v)
{
    *KRXSurfacePixel(s, x, y) = v;
}

void FillAll(KRXSurface_t *s, uint16_t v)
{
    for (int32_t y = 0; y < s->height; y++)
        for (int32_t x = 0; x < s->width; x++)
            Set(s, x, y, v);
}

// A source whose every pixel tells where it came from (never 0 or KEY).
uint16_t Coded(int32_t x, int32_t y)
{
    return (uint16_t)(0x0100 + y * 64 + x);
}

void FillCoded(KRXSurface_t *s)
{
    for (int32_t y = 0; y < s->height; y++)
        for (int32_t x = 0; x < s->width; x++)
            Set(s, x, y, Coded(x, y));
}

// The set pixels (not equal to background) of a surface.
std::vector<std::pair<int32_t, int32_t>> SetPixels(KRXSurface_t *s, uint16_t background = 0)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < s->height; y++)
        for (int32_t x = 0; x < s->width; x++)
            if (Px(s, x, y) != background)
                out.push_back({x, y});
    return out;
}

// An RGB565 pixel of its channels.
uint16_t Pack(int32_t r, int32_t g, int32_t b) { return (uint16_t)(r << 11 | g << 5 | b); }

// ---------------------------------------------------------------------------
// Colours

TEST_F(Draw, RgbToPixelScalesEveryChannelToTheDisplayFormat)
{
    EXPECT_EQ(GDisplayPixelFormat.redMax, 31);
    EXPECT_EQ(GDisplayPixelFormat.greenMax, 63);
    EXPECT_EQ(GDisplayPixelFormat.blueShift, 0);
    struct Case {
        uint32_t rgb;
        uint32_t pixel;
    } cases[] = {
        {0x000000, 0x0000},
        {0x0000FF, 0xF800},   // red is the low byte
        {0x00FF00, 0x07E0},
        {0xFF0000, 0x001F},
        {0xFFFFFF, 0xFFFF},
        // 128 x 31 / 255 = 15, 128 x 63 / 255 = 31 (integer division)
        {0x808080, (15u << 11) | (31u << 5) | 15u},
        {0x000008, 0x0000},   // 8 x 31 / 255 = 0
        {0x000009, 0x0800},   // 9 x 31 / 255 = 1
    };
    for (const Case &c : cases)
        EXPECT_EQ(dduiDrawRgbToPixel(c.rgb), c.pixel) << std::hex << c.rgb;
}

// ---------------------------------------------------------------------------
// Blits and fills

TEST_F(Draw, BlitCopiesTheSourceRectangleOpaqueOrColourKeyed)
{
    KRXSurface_t *src = Make(8, 8);
    FillCoded(src);
    Set(src, 2, 1, KEY);
    KRXSetChromaKey(src, KEY, 16);

    FillAll(surface, JUNK);
    EXPECT_EQ(dduiDrawBlit(surface, 10, 20, src, DduiRect_t{1, 1, 4, 3}, 0), 1);
    EXPECT_EQ(Px(surface, 10, 20), Coded(1, 1));
    EXPECT_EQ(Px(surface, 11, 20), KEY);   // opaque: the key pixel too
    EXPECT_EQ(Px(surface, 12, 21), Coded(3, 2));
    EXPECT_EQ(Px(surface, 13, 20), JUNK);
    EXPECT_EQ(Px(surface, 10, 22), JUNK);

    FillAll(surface, JUNK);
    EXPECT_EQ(dduiDrawBlit(surface, 10, 20, src, DduiRect_t{1, 1, 4, 3}, 1), 1);
    EXPECT_EQ(Px(surface, 10, 20), Coded(1, 1));
    EXPECT_EQ(Px(surface, 11, 20), JUNK);  // keyed out
    EXPECT_EQ(Px(surface, 12, 21), Coded(3, 2));

    // Off the destination's edge: only what lies on the surface.
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiDrawBlit(surface, 62, -1, src, DduiRect_t{0, 0, 4, 4}, 0), 1);
    EXPECT_EQ(Px(surface, 62, 0), Coded(0, 1));
    EXPECT_EQ(Px(surface, 63, 2), Coded(1, 3));
    EXPECT_EQ(Px(surface, 61, 0), JUNK);

    // Nothing at all for a NULL destination or an empty source rectangle.
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiDrawBlit(nullptr, 0, 0, src, DduiRect_t{0, 0, 4, 4}, 0), 0);
    EXPECT_EQ(dduiDrawBlit(surface, 0, 0, src, DduiRect_t{2, 2, 2, 5}, 0), 0);
    EXPECT_EQ(dduiDrawBlit(surface, 0, 0, src, DduiRect_t{2, 5, 4, 5}, 0), 0);
    EXPECT_EQ(dduiDrawBlit(surface, 0, 0, src, DduiRect_t{4, 0, 2, 4}, 0), 0);
    EXPECT_TRUE(SetPixels(surface, JUNK).empty());
}

TEST_F(Draw, StretchScalesBetweenRectangles)
{
    KRXSurface_t *src = Make(2, 2);
    Set(src, 0, 0, RED);
    Set(src, 1, 0, GREEN);
    Set(src, 0, 1, BLUE);
    Set(src, 1, 1, WHITE);
    EXPECT_EQ(dduiDrawStretch(surface, DduiRect_t{10, 10, 14, 14}, src, DduiRect_t{0, 0, 2, 2}), 1);
    EXPECT_EQ(Px(surface, 10, 10), RED);
    EXPECT_EQ(Px(surface, 11, 11), RED);
    EXPECT_EQ(Px(surface, 12, 10), GREEN);
    EXPECT_EQ(Px(surface, 13, 11), GREEN);
    EXPECT_EQ(Px(surface, 10, 13), BLUE);
    EXPECT_EQ(Px(surface, 13, 13), WHITE);
    EXPECT_EQ(Px(surface, 14, 14), 0);
}

TEST_F(Draw, ClearAndFillsCoverExactlyTheirRectangle)
{
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiDrawClear(surface, 4, 5, 3, 2), 1);
    EXPECT_EQ(Px(surface, 4, 5), 0);
    EXPECT_EQ(Px(surface, 6, 6), 0);
    EXPECT_EQ(Px(surface, 7, 5), JUNK);
    EXPECT_EQ(Px(surface, 4, 7), JUNK);
    EXPECT_EQ(SetPixels(surface, JUNK).size(), 6u);
    // Only positive sizes clear.
    EXPECT_EQ(dduiDrawClear(surface, 20, 20, 0, 5), 0);
    EXPECT_EQ(dduiDrawClear(surface, 20, 20, 5, -1), 0);
    EXPECT_EQ(SetPixels(surface, JUNK).size(), 6u);

    DduiRect_t rect = {10, 10, 13, 12};
    EXPECT_EQ(dduiDrawFill(surface, &rect, BLUE), 1);
    EXPECT_EQ(Px(surface, 10, 10), BLUE);
    EXPECT_EQ(Px(surface, 12, 11), BLUE);
    EXPECT_EQ(Px(surface, 13, 11), JUNK);

    // The soft fill writes the same, clipped to the surface.
    DduiRect_t soft = {60, 40, 70, 50};
    EXPECT_EQ(dduiDrawFillSoft(surface, &soft, RED), 1);
    EXPECT_EQ(Px(surface, 60, 40), RED);
    EXPECT_EQ(Px(surface, 63, 47), RED);
    EXPECT_EQ(Px(surface, 59, 40), JUNK);
    DduiRect_t flat = {0, 30, 64, 30};
    EXPECT_EQ(dduiDrawFillSoft(surface, &flat, RED), 0);
    EXPECT_EQ(Px(surface, 0, 30), JUNK);
}

// ---------------------------------------------------------------------------
// Darkening, blending, masking

TEST_F(Draw, DimScalesEveryChannelOfNonKeyPixels)
{
    struct Case {
        int32_t kFilter;
        uint16_t pixel;
        uint16_t expected;
    } cases[] = {
        {50, Pack(31, 63, 31), Pack(15, 31, 15)},   // halved, truncated
        {50, Pack(7, 9, 1), Pack(3, 4, 0)},
        {100, Pack(31, 63, 31), Pack(31, 63, 31)},
        {100, Pack(5, 17, 29), Pack(5, 17, 29)},
        {0, Pack(31, 63, 31), 0},
        // f = 25 x 1024 / 100 = 256: a quarter
        {25, Pack(20, 40, 8), Pack(5, 10, 2)},
    };
    for (const Case &c : cases) {
        FillAll(surface, c.pixel);
        Set(surface, 3, 3, KEY);
        EXPECT_EQ(dduiDrawDim(surface, DduiRect_t{2, 2, 6, 6}, c.kFilter, KEY), 1);
        EXPECT_EQ(Px(surface, 2, 2), c.expected) << c.kFilter;
        EXPECT_EQ(Px(surface, 5, 5), c.expected) << c.kFilter;
        EXPECT_EQ(Px(surface, 3, 3), KEY) << "the key stays";
        EXPECT_EQ(Px(surface, 6, 2), c.pixel) << "outside the rectangle";
        EXPECT_EQ(Px(surface, 2, 6), c.pixel);
    }
    // A rectangle beyond the surface stays on it.
    FillAll(surface, Pack(31, 63, 31));
    EXPECT_EQ(dduiDrawDim(surface, DduiRect_t{-10, -10, 100, 100}, 50, KEY), 1);
    EXPECT_EQ(Px(surface, 0, 0), Pack(15, 31, 15));
    EXPECT_EQ(Px(surface, 63, 47), Pack(15, 31, 15));
}

TEST_F(Draw, BlendMixesTheDestinationIntoTheSourceNonKeyPixels)
{
    KRXSurface_t *src = Make(4, 4);
    const uint16_t s = Pack(30, 60, 2), d = Pack(10, 20, 30);
    struct Case {
        int32_t kFilter;
        uint16_t expected;
    } cases[] = {
        {0, d},     // the destination copied
        {100, s},   // the source as it was
        // a = 0.5, b = 0.5: trunc(s x 0.5 + trunc(d x 0.5))
        {50, Pack(15 + 5, 30 + 10, 1 + 15)},
        // a = 0.75, b = 0.25: 30 x .25 + trunc(10 x .75) = 7.5 + 7
        {25, Pack(14, 15 + 15, 0 + 22)},
    };
    for (const Case &c : cases) {
        FillAll(src, s);
        Set(src, 0, 0, KEY);   // the source's key: its top-left pixel
        Set(src, 2, 1, KEY);
        FillAll(surface, d);
        EXPECT_EQ(dduiDrawBlend(src, surface, DduiRect_t{20, 10, 24, 14}, c.kFilter), 1);
        EXPECT_EQ(Px(src, 1, 0), c.expected) << c.kFilter;
        EXPECT_EQ(Px(src, 3, 3), c.expected) << c.kFilter;
        EXPECT_EQ(Px(src, 2, 1), KEY) << "key pixels are left alone";
        EXPECT_TRUE(SetPixels(surface, d).empty()) << "the destination is not changed";
    }
    // The destination pixel used is that at the rectangle's corner plus the
    // position.
    FillAll(src, s);
    Set(src, 0, 0, KEY);
    FillAll(surface, 0);
    Set(surface, 21, 12, d);
    dduiDrawBlend(src, surface, DduiRect_t{20, 10, 24, 14}, 0);
    EXPECT_EQ(Px(src, 1, 2), d);
    EXPECT_EQ(Px(src, 2, 2), 0);
}

TEST_F(Draw, MaskClearsWhereTheSourceIsNotItsKey)
{
    KRXSurface_t *src = Make(6, 4);
    FillAll(src, KEY);
    Set(src, 3, 1, RED);
    Set(src, 4, 2, GREEN);
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiDrawMask(surface, DduiRect_t{10, 10, 13, 12}, src, DduiRect_t{2, 1, 5, 3}), 1);
    EXPECT_EQ(Px(surface, 11, 10), 0);   // source (3, 1)
    EXPECT_EQ(Px(surface, 12, 11), 0);   // source (4, 2)
    EXPECT_EQ(SetPixels(surface, JUNK).size(), 2u);
}

TEST_F(Draw, KeyPixelHelpersReadTheTopLeftPixel)
{
    FillAll(surface, RED);
    Set(surface, 0, 0, KEY);
    Set(surface, 5, 5, KEY);
    EXPECT_EQ(dduiSurfaceGetCornerPixel(surface), KEY);
    EXPECT_EQ(dduiDrawIsKeyPixel(surface, 5, 5), 1);
    EXPECT_EQ(dduiDrawIsKeyPixel(surface, 6, 5), 0);
    EXPECT_EQ(dduiDrawIsKeyPixel(surface, 64, 5), 0);
    EXPECT_EQ(dduiSurfaceSetKeyFromCorner(surface), 1);
    uint16_t key = 0;
    ASSERT_EQ(KRXGetChromaKey(surface, &key), 1);
    EXPECT_EQ(key, KEY);
}

// ---------------------------------------------------------------------------
// Lines and circles

TEST_F(Draw, LinesStopBeforeTheirEndPoint)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        std::vector<std::pair<int32_t, int32_t>> pixels;   // in row-major order
    } cases[] = {
        {10, 10, 20, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 10}, {16, 10}, {17, 10}, {18, 10}, {19, 10}}},
        {14, 10, 10, 10, {{11, 10}, {12, 10}, {13, 10}, {14, 10}}},
        {5, 3, 5, 7, {{5, 3}, {5, 4}, {5, 5}, {5, 6}}},
        {3, 3, 7, 7, {{3, 3}, {4, 4}, {5, 5}, {6, 6}}},
        // x steps; y advances by 0.5 and is truncated
        {10, 20, 14, 22, {{10, 20}, {11, 20}, {12, 21}, {13, 21}}},
        // y steps; x falls by 0.5
        {10, 20, 8, 16, {{8, 17}, {9, 18}, {9, 19}, {10, 20}}},
        {7, 7, 7, 7, {}},
        // The leftmost column and the top and bottom rows are never drawn.
        {0, 5, 0, 9, {}},
        {2, 0, 9, 0, {}},
        {2, 47, 9, 47, {}},
        {0, 5, 3, 5, {{1, 5}, {2, 5}}},
        {63, 46, 63, 40, {{63, 41}, {63, 42}, {63, 43}, {63, 44}, {63, 45}, {63, 46}}},
    };
    for (const Case &c : cases) {
        FillAll(surface, 0);
        dduiDrawLine(surface, 0, 0, c.x1, c.y1, c.x2, c.y2, 0xFFFFFF);
        EXPECT_EQ(SetPixels(surface), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
    EXPECT_EQ(Px(surface, 63, 46), 0xFFFF);
}

TEST_F(Draw, DashedLinesCountOnlyPositionsOnTheSurface)
{
    FillAll(surface, 0);
    dduiDrawLine(surface, 3, 2, 10, 10, 30, 10, 0x0000FF);
    std::string pattern;
    for (int32_t x = 10; x < 31; x++)
        pattern += Px(surface, x, 10) == RED ? '#' : '.';
    EXPECT_EQ(pattern, "###..###..###..###...");

    // From outside the surface: the count starts with the first used
    // position, x = 1.
    FillAll(surface, 0);
    dduiDrawLine(surface, 3, 2, -5, 10, 12, 10, 0x0000FF);
    pattern.clear();
    for (int32_t x = 0; x < 13; x++)
        pattern += Px(surface, x, 10) == RED ? '#' : '.';
    EXPECT_EQ(pattern, ".###..###..#.");

    // A dotted line: one on, one off.
    FillAll(surface, 0);
    dduiDrawLine(surface, 1, 1, 4, 20, 4, 28, 0x0000FF);
    pattern.clear();
    for (int32_t y = 20; y < 28; y++)
        pattern += Px(surface, 4, y) == RED ? '#' : '.';
    EXPECT_EQ(pattern, "#.#.#.#.");
}

TEST_F(Draw, CirclesPlotTheEightOctantsInsideTheSurface)
{
    FillAll(surface, 0);
    dduiDrawCircle(surface, 32, 24, 10, 0x00FF00);
    std::vector<std::pair<int32_t, int32_t>> pixels = SetPixels(surface);
    ASSERT_FALSE(pixels.empty());
    for (auto [x, y] : pixels) {
        double r = std::sqrt((double)((x - 32) * (x - 32) + (y - 24) * (y - 24)));
        EXPECT_LT(std::fabs(r - 10.0), 1.0) << x << "," << y;
        // Symmetric about both axes and the diagonals.
        EXPECT_EQ(Px(surface, 64 - x, y), 0x07E0);
        EXPECT_EQ(Px(surface, x, 48 - y), 0x07E0);
        EXPECT_EQ(Px(surface, 32 + (y - 24), 24 + (x - 32)), 0x07E0);
    }
    for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{42, 24}, {22, 24}, {32, 34}, {32, 14}})
        EXPECT_EQ(Px(surface, x, y), 0x07E0) << x << "," << y;
    EXPECT_EQ(Px(surface, 32, 24), 0);

    // At a corner only the points on the surface are drawn.
    FillAll(surface, 0);
    dduiDrawCircle(surface, 0, 0, 5, 0xFFFFFF);
    EXPECT_EQ(Px(surface, 5, 0), 0xFFFF);
    EXPECT_EQ(Px(surface, 0, 5), 0xFFFF);
    for (auto [x, y] : SetPixels(surface))
        EXPECT_LT(std::fabs(std::sqrt((double)(x * x + y * y)) - 5.0), 1.0);
}

// ---------------------------------------------------------------------------
// Rectangles

TEST_F(Draw, RectangleHelpers)
{
    DduiRect_t r = {10, 10, 20, 20};
    EXPECT_EQ(dduiRectContainsPoint(r, 15, 15), 1);
    EXPECT_EQ(dduiRectContainsPoint(r, 10, 15), 0);   // edges are out
    EXPECT_EQ(dduiRectContainsPoint(r, 15, 20), 0);
    EXPECT_EQ(dduiRectContainsPoint(r, 19, 19), 1);
    EXPECT_EQ(dduiRectsOverlap(r, DduiRect_t{20, 10, 30, 20}), 1);   // sharing an edge
    EXPECT_EQ(dduiRectsOverlap(r, DduiRect_t{21, 10, 30, 20}), 0);
    EXPECT_EQ(dduiRectsOverlap(r, DduiRect_t{15, 15, 16, 16}), 1);
    DduiRect_t out;
    dduiRectIntersect(r, DduiRect_t{15, 5, 40, 18}, &out);
    EXPECT_EQ(out.left, 15);
    EXPECT_EQ(out.top, 10);
    EXPECT_EQ(out.right, 20);
    EXPECT_EQ(out.bottom, 18);
    dduiRectIntersect(r, DduiRect_t{30, 30, 40, 40}, &out);   // inverted
    EXPECT_EQ(out.left, 30);
    EXPECT_EQ(out.right, 20);
}

TEST_F(Draw, FilterLevelsOutsideTheRangeEndTheProgram)
{
    EXPECT_EXIT(
        {
            OsAssertSetHandler(nullptr);
            dduiDrawDim(surface, DduiRect_t{0, 0, 4, 4}, 101, 0);
        },
        testing::ExitedWithCode(255), "\\(kFilter <= 100\\) && \\(kFilter >= 0\\)");
    EXPECT_EXIT(
        {
            OsAssertSetHandler(nullptr);
            dduiDrawBlend(surface, surface, DduiRect_t{0, 0, 4, 4}, -1);
        },
        testing::ExitedWithCode(255), "\\(kFilter <= 100\\) && \\(kFilter >= 0\\)");
}

// ---------------------------------------------------------------------------
// Contexts

TEST_F(Draw, ContextsPlaceTheirOriginAndNarrowTheClip)
{
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    ASSERT_NE(gdc, nullptr);
    DduiRect_t clip;
    dduiGdcGetClip(gdc, &clip);
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.right, 64);
    EXPECT_EQ(clip.bottom, 48);
    EXPECT_EQ(gdc->width, 0);
    EXPECT_EQ(dduiGdcGetSurface(gdc), surface);

    DduiGdc_t *child = dduiGdcCreateChild(gdc, 50, 10, 30, 20);
    DduiPoint_t origin;
    dduiGdcGetOrigin(child, &origin);
    EXPECT_EQ(origin.x, 50);
    EXPECT_EQ(origin.y, 10);
    dduiGdcGetClip(child, &clip);
    EXPECT_EQ(clip.left, 50);
    EXPECT_EQ(clip.top, 10);
    EXPECT_EQ(clip.right, 64);   // the parent's clip
    EXPECT_EQ(clip.bottom, 30);

    DduiGdc_t *grandchild = dduiGdcCreateChild(child, -5, 2, 10, 4);
    dduiGdcGetOrigin(grandchild, &origin);
    EXPECT_EQ(origin.x, 45);
    EXPECT_EQ(origin.y, 12);
    dduiGdcGetClip(grandchild, &clip);
    EXPECT_EQ(clip.left, 50);
    EXPECT_EQ(clip.right, 55);
    EXPECT_EQ(clip.top, 12);
    EXPECT_EQ(clip.bottom, 16);

    dduiGdcIntersectClip(grandchild, 6, 0, 100, 100);   // context coordinates
    dduiGdcGetClip(grandchild, &clip);
    EXPECT_EQ(clip.left, 51);
    dduiGdcSetClip(grandchild, DduiRect_t{1, 2, 3, 4});
    dduiGdcGetClip(grandchild, &clip);
    EXPECT_EQ(clip.left, 1);
    EXPECT_EQ(clip.bottom, 4);

    // A context outside its parent's clip draws nothing at all.
    DduiGdc_t *outside = dduiGdcCreateChild(child, 100, 100, 10, 10);
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcFillRect(outside, DduiRect_t{0, 0, 10, 10}, RED), 0);
    EXPECT_EQ(dduiGdcDrawLine(outside, 0, 0, 0, 5, 10, 5, 0xFFFFFF), 0);
    EXPECT_TRUE(SetPixels(surface, JUNK).empty());

    dduiGdcDestroy(outside);
    dduiGdcDestroy(grandchild);
    dduiGdcDestroy(child);
    dduiGdcDestroy(gdc);
    dduiGdcDestroy(nullptr);
}

TEST_F(Draw, FillRectIsClippedToTheContext)
{
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    DduiGdc_t *child = dduiGdcCreateChild(gdc, 10, 10, 20, 20);
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcFillRect(child, DduiRect_t{-5, -5, 50, 50}, BLUE), 1);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++) {
            bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            ASSERT_EQ(Px(surface, x, y), inside ? BLUE : JUNK) << x << "," << y;
        }
    // Context coordinates: {2, 3, 4, 5} is {12, 13, 14, 15} on the surface.
    FillAll(surface, 0);
    EXPECT_EQ(dduiGdcFillRect(child, DduiRect_t{2, 3, 4, 5}, RED), 1);
    EXPECT_EQ(SetPixels(surface), (std::vector<std::pair<int32_t, int32_t>>{{12, 13}, {13, 13}, {12, 14}, {13, 14}}));
    dduiGdcDestroy(child);
    dduiGdcDestroy(gdc);
}

TEST_F(Draw, DrawRectLeavesTheFarCornerUnset)
{
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    FillAll(surface, 0);
    EXPECT_EQ(dduiGdcDrawRect(gdc, DduiRect_t{10, 10, 20, 20}, 0xFFFFFF), 1);
    for (int32_t i = 10; i < 20; i++) {
        EXPECT_EQ(Px(surface, i, 10), 0xFFFF);   // top row
        EXPECT_EQ(Px(surface, i, 20), 0xFFFF);   // bottom row
        EXPECT_EQ(Px(surface, 10, i), 0xFFFF);   // left column
        EXPECT_EQ(Px(surface, 20, i), 0xFFFF);   // right column
    }
    EXPECT_EQ(Px(surface, 20, 20), 0);
    EXPECT_EQ(Px(surface, 15, 15), 0);
    EXPECT_EQ(SetPixels(surface).size(), 39u);   // the corner (10, 10) is shared
    dduiGdcDestroy(gdc);
}

TEST_F(Draw, LinesAreClippedToTheContext)
{
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    DduiGdc_t *child = dduiGdcCreateChild(gdc, 10, 10, 20, 20);   // clip {10, 10, 30, 30}
    FillAll(surface, 0);
    // (-10, 5) to (50, 5) in context coordinates: the clipped ends are
    // (10, 15) and (29, 15) on the surface; the end point is not drawn.
    EXPECT_EQ(dduiGdcDrawLine(child, 0, 0, -10, 5, 50, 5, 0xFFFFFF), 1);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t x = 10; x < 29; x++)
        expected.push_back({x, 15});
    EXPECT_EQ(SetPixels(surface), expected);

    int32_t x1 = 0, y1 = 0, x2 = 40, y2 = 40;
    EXPECT_EQ(dduiGdcClipLine(child, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(x2, 29);
    EXPECT_EQ(y2, 29);
    x1 = 0, y1 = 0, x2 = 5, y2 = 40;
    EXPECT_EQ(dduiGdcClipLine(child, &x1, &y1, &x2, &y2), 0);
    // A single point is visible only inside the clip.
    x1 = x2 = 20, y1 = y2 = 20;
    EXPECT_EQ(dduiGdcClipLine(child, &x1, &y1, &x2, &y2), 1);
    x1 = x2 = 30, y1 = y2 = 20;
    EXPECT_EQ(dduiGdcClipLine(child, &x1, &y1, &x2, &y2), 0);
    // A line clipped down to one point draws nothing.
    FillAll(surface, 0);
    EXPECT_EQ(dduiGdcDrawLine(child, 0, 0, 19, -5, 19, 0, 0xFFFFFF), 0);
    EXPECT_TRUE(SetPixels(surface).empty());

    // Circles are clipped to the surface only.
    FillAll(surface, 0);
    EXPECT_EQ(dduiGdcDrawCircle(child, 0, 0, 8, 0xFFFFFF), 1);
    EXPECT_EQ(Px(surface, 2, 10), 0xFFFF);
    dduiGdcDestroy(child);
    dduiGdcDestroy(gdc);
}

TEST_F(Draw, ClipBlitTrimsThePointAndTheSource)
{
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    dduiGdcSetClip(gdc, DduiRect_t{10, 10, 30, 30});
    struct Case {
        int32_t x, y;
        DduiRect_t src;
        int32_t visible;
        int32_t outX, outY;
        DduiRect_t outSrc;
    } cases[] = {
        {15, 15, {0, 0, 5, 5}, 1, 15, 15, {0, 0, 5, 5}},
        // starting left of the clip: cut on the left, the source shifted alike
        {5, 12, {0, 0, 20, 4}, 1, 10, 12, {5, 0, 20, 4}},
        {25, 27, {2, 2, 12, 12}, 1, 25, 27, {2, 2, 7, 5}},
        {8, 6, {0, 0, 30, 30}, 1, 10, 10, {2, 4, 22, 24}},
        {31, 15, {0, 0, 5, 5}, 0, 31, 15, {0, 0, 5, 5}},
        {0, 0, {0, 0, 5, 5}, 0, 0, 0, {0, 0, 5, 5}},
        {15, 31, {0, 0, 5, 5}, 0, 15, 31, {0, 0, 5, 5}},
    };
    for (const Case &c : cases) {
        int32_t x = c.x, y = c.y;
        DduiRect_t src = c.src;
        EXPECT_EQ(dduiGdcClipBlit(gdc, &x, &y, &src), c.visible) << c.x << "," << c.y;
        if (!c.visible)
            continue;
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
        EXPECT_EQ(src.left, c.outSrc.left);
        EXPECT_EQ(src.top, c.outSrc.top);
        EXPECT_EQ(src.right, c.outSrc.right);
        EXPECT_EQ(src.bottom, c.outSrc.bottom);
    }
    dduiGdcDestroy(gdc);
}

TEST_F(Draw, ScratchBlitsAndTheSharedScratch)
{
    ScratchSurface_t *scratch = dduiScratchCreate(6, 4, nullptr, nullptr);
    ASSERT_NE(scratch, nullptr);
    KRXSurface_t *s = dduiScratchGetSurface(scratch);
    FillCoded(s);
    Set(s, 0, 0, KEY);
    Set(s, 3, 2, KEY);
    KRXSetChromaKey(s, KEY, 16);
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    DduiGdc_t *child = dduiGdcCreateChild(gdc, 10, 10, 4, 30);

    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcBlitScratch(child, 0, 0, scratch), 1);   // opaque, clipped to 4 wide
    EXPECT_EQ(Px(surface, 10, 10), KEY);
    EXPECT_EQ(Px(surface, 13, 13), Coded(3, 3));
    EXPECT_EQ(Px(surface, 14, 10), JUNK);

    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcBlitScratchPart(child, 1, 5, scratch, DduiRect_t{2, 1, 5, 3}), 1);   // keyed
    EXPECT_EQ(Px(surface, 11, 15), Coded(2, 1));
    EXPECT_EQ(Px(surface, 12, 16), JUNK);   // (3, 2) is the key
    EXPECT_EQ(Px(surface, 13, 16), Coded(4, 2));
    EXPECT_EQ(Px(surface, 14, 15), JUNK);   // beyond the clip
    EXPECT_EQ(dduiGdcBlitScratchPart(child, 40, 5, scratch, DduiRect_t{2, 1, 5, 3}), 0);
    dduiScratchRelease(scratch);

    // The shared scratch: at least the size asked for, cleared, key 0; it
    // only grows.
    ScratchSurface_t *shared = dduiGdcGetScratch(20, 10);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(dduiScratchGetWidth(shared), 20);
    EXPECT_EQ(dduiScratchGetHeight(shared), 10);
    FillAll(dduiScratchGetSurface(shared), RED);
    shared = dduiGdcGetScratch(5, 5);
    EXPECT_EQ(dduiScratchGetWidth(shared), 20);
    EXPECT_TRUE(SetPixels(dduiScratchGetSurface(shared)).empty());
    uint16_t key = 1;
    ASSERT_EQ(KRXGetChromaKey(dduiScratchGetSurface(shared), &key), 1);
    EXPECT_EQ(key, 0);
    shared = dduiGdcGetScratch(30, 4);
    EXPECT_EQ(dduiScratchGetWidth(shared), 30);
    EXPECT_EQ(dduiScratchGetHeight(shared), 10);
    dduiGdcDestroy(child);
    dduiGdcDestroy(gdc);
}

// ---------------------------------------------------------------------------
// Images and text through a context

// An archive of test pictures and a font, opened as the resource archive.
class DrawArchive : public Draw {
protected:
    std::string path;

    void SetUp() override
    {
        Draw::SetUp();
        path = TestArchiveOpen("draw_fixture.res",
                               {{"pic.tga", TgaEncode16(4, 3, Picture().data())}, {"tiny.fnt", TinyFont()}});
        ASSERT_NE(path, "");
        dduiFontMgrInit(4);
    }
    void TearDown() override
    {
        dduiFontMgrShutdown();
        UnzipCloseArchive();
        Draw::TearDown();
    }

    // 4 x 3: the key at the top-left and once more inside.
    static std::vector<uint16_t> Picture()
    {
        return {KEY, RED, GREEN, BLUE,      //
                WHITE, KEY, RED, GREEN,     //
                BLUE, WHITE, RED, RED};
    }

    // A plain font of height 6: every glyph's file width 4 (drawn 3, the
    // first of rows 1 to 4 drawn 4), the sheet white ink on a black key.
    static std::vector<uint8_t> TinyFont()
    {
        const int32_t height = 6, sheetWidth = 130, sheetHeight = 5 * height;
        std::vector<uint8_t> file(DDUI_FONT_HEADER_SIZE + 2 * DDUI_FONT_MAX_GLYPHS, 0);
        file[0] = height;
        file[1] = 1;   // spacing
        file[2] = 3;   // space width
        file[3] = 1;   // line gap
        LeWrite16(&file[6], DDUI_FONT_MAX_GLYPHS);
        LeWrite16(&file[8], sheetWidth);
        for (int32_t g = 0; g < DDUI_FONT_MAX_GLYPHS; g++)
            LeWrite16(&file[DDUI_FONT_HEADER_SIZE + 2 * g], 4);
        std::vector<uint16_t> sheet((size_t)sheetWidth * sheetHeight, WHITE);
        sheet[0] = 0;
        std::vector<uint8_t> tga = TgaEncode16(sheetWidth, sheetHeight, sheet.data());
        file.insert(file.end(), tga.begin(), tga.end());
        return file;
    }
};

TEST_F(DrawArchive, ImagesDrawPlainTransparentAndClipped)
{
    DduiImage_t *image = dduiImageCreate("pic.tga");
    ASSERT_NE(image, nullptr);
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    DduiGdc_t *child = dduiGdcCreateChild(gdc, 20, 10, 3, 10);   // clip {20, 10, 23, 20}

    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcDrawImage(gdc, 5, 6, image), 1);   // opaque: the key pixels too
    EXPECT_EQ(Px(surface, 5, 6), KEY);
    EXPECT_EQ(Px(surface, 6, 6), RED);
    EXPECT_EQ(Px(surface, 8, 8), RED);
    EXPECT_EQ(Px(surface, 9, 6), JUNK);

    dduiImageSetTransparent(image);
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcDrawImage(gdc, 5, 6, image), 1);
    EXPECT_EQ(Px(surface, 5, 6), JUNK);
    EXPECT_EQ(Px(surface, 6, 7), JUNK);
    EXPECT_EQ(Px(surface, 7, 7), RED);

    // Clipped on the left: the source moves by the same amount.
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcDrawImage(child, -2, 0, image), 1);
    EXPECT_EQ(Px(surface, 20, 10), GREEN);   // source column 2
    EXPECT_EQ(Px(surface, 21, 10), BLUE);
    EXPECT_EQ(Px(surface, 20, 12), RED);
    EXPECT_EQ(Px(surface, 19, 10), JUNK);
    EXPECT_EQ(SetPixels(surface, JUNK).size(), 6u);
    EXPECT_EQ(dduiGdcDrawImage(child, 10, 0, image), 0);

    dduiGdcDestroy(child);
    dduiGdcDestroy(gdc);
    dduiImageDestroy(image);
}

TEST_F(DrawArchive, BlendLevelsDarkenOrBlendThroughTheScratch)
{
    DduiImage_t *image = dduiImageCreate("pic.tga");
    ASSERT_NE(image, nullptr);
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    const uint16_t below = Pack(10, 20, 30);

    // 1 to 99: darkened to the level, the key pixels stay transparent.
    dduiImageSetBlend(image, 50);
    FillAll(surface, below);
    EXPECT_EQ(dduiGdcDrawImage(gdc, 0, 0, image), 1);
    EXPECT_EQ(Px(surface, 0, 0), below);
    EXPECT_EQ(Px(surface, 1, 0), Pack(15, 0, 0));
    EXPECT_EQ(Px(surface, 3, 0), Pack(0, 0, 15));
    EXPECT_EQ(Px(surface, 1, 1), below);

    // 0: blended with weight 0, the picture vanishes into what lies below.
    dduiImageSetBlend(image, 0);
    FillAll(surface, below);
    EXPECT_EQ(dduiGdcDrawImage(gdc, 8, 8, image), 1);
    EXPECT_TRUE(SetPixels(surface, below).empty());

    // -100: blended with weight 100, the picture as it is (keyed).
    dduiImageSetBlend(image, -100);
    FillAll(surface, below);
    EXPECT_EQ(dduiGdcDrawImage(gdc, 8, 8, image), 1);
    EXPECT_EQ(Px(surface, 8, 8), below);
    EXPECT_EQ(Px(surface, 9, 8), RED);
    EXPECT_EQ(Px(surface, 11, 10), RED);

    // -50: half and half.
    dduiImageSetBlend(image, -50);
    FillAll(surface, below);
    dduiGdcDrawImage(gdc, 8, 8, image);
    EXPECT_EQ(Px(surface, 9, 8), Pack(15 + 5, 0 + 10, 0 + 15));

    dduiGdcDestroy(gdc);
    dduiImageDestroy(image);
}

TEST_F(DrawArchive, ImageMaskClearsUnderTheFrame)
{
    DduiImage_t *image = dduiImageCreate("pic.tga");
    ASSERT_NE(image, nullptr);
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    DduiGdc_t *child = dduiGdcCreateChild(gdc, 10, 10, 20, 2);
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcDrawImageMask(child, image, DduiRect_t{1, 0, 5, 3}), 1);
    // Rows 0 and 1 of the picture at (11, 10); the clip keeps row 2 out.
    EXPECT_EQ(Px(surface, 11, 10), JUNK);   // key
    EXPECT_EQ(Px(surface, 12, 10), 0);
    EXPECT_EQ(Px(surface, 14, 10), 0);
    EXPECT_EQ(Px(surface, 11, 11), 0);
    EXPECT_EQ(Px(surface, 12, 11), JUNK);   // key
    EXPECT_EQ(Px(surface, 11, 12), JUNK);   // clipped
    EXPECT_EQ(SetPixels(surface, JUNK).size(), 6u);
    dduiGdcDestroy(child);
    dduiGdcDestroy(gdc);
    dduiImageDestroy(image);
}

TEST_F(DrawArchive, TextThroughAContextIsClippedLikeAnyBlit)
{
    DduiTextDef_t def;
    std::memset(&def, 0, sizeof(def));
    std::strcpy(def.fontName, "tiny.fnt");
    def.rect = {0, 0, 40, 8};
    ASSERT_EQ(dduiTextDefSetup(&def), 1);

    // Unclipped: straight onto the surface.
    KRXSurface_t *whole = Make(64, 48);
    DduiGdc_t *wholeGdc = dduiGdcCreate(whole);
    EXPECT_EQ(dduiGdcDrawTextDef(wholeGdc, &def, "AAAA", 20, 20, 5), 1);
    std::vector<std::pair<int32_t, int32_t>> all = SetPixels(whole);
    // Glyph "A" (the first of its row) is drawn 4 wide, 5 high; the pen
    // advances by 4 + spacing 1.
    ASSERT_EQ(all.size(), 4u * 4u * 5u);
    EXPECT_EQ(Px(whole, 20, 20), WHITE);
    EXPECT_EQ(Px(whole, 24, 20), 0);
    EXPECT_EQ(Px(whole, 25, 24), WHITE);

    // Cut by the clip: the same pixels inside the clip, none outside.
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    DduiGdc_t *child = dduiGdcCreateChild(gdc, 22, 21, 9, 3);
    FillAll(surface, JUNK);
    EXPECT_EQ(dduiGdcDrawTextDef(child, &def, "AAAA", -2, -1, 5), 1);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++) {
            bool inside = x >= 22 && x < 31 && y >= 21 && y < 24;
            uint16_t expected = inside && Px(whole, x, y) != 0 ? WHITE : JUNK;
            ASSERT_EQ(Px(surface, x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(dduiGdcDrawTextDef(child, &def, "AAAA", 50, 0, 5), 0);
    EXPECT_EQ(dduiGdcDrawTextDef(child, &def, nullptr, 0, 0, 5), 0);

    // A whole string ignores the clip.
    FillAll(surface, 0);
    EXPECT_EQ(dduiGdcDrawString(child, &def, "AA", -2, -1), 1);
    EXPECT_EQ(Px(surface, 20, 20), WHITE);
    EXPECT_EQ(Px(surface, 28, 24), WHITE);

    dduiGdcDestroy(child);
    dduiGdcDestroy(gdc);
    dduiGdcDestroy(wholeGdc);
    dduiTextDefFreeLines(&def);
}

}  // namespace
