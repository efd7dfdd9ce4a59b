// The 2D half of the rendering library: enumeration, the device, surfaces,
// blits and fills with their clipping, colour keys, lock, the flip chain,
// render contexts and surface loss.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/krx/krx.h"
#include "platform/krx/krxtest.h"

namespace {

// Every test runs on an open headless device and leaves nothing behind.
class Krx2d : public testing::Test {
protected:
    int32_t device = 0;

    void SetUp() override
    {
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        KRXInitialize(0);
        device = KRXOpenDevice("SOFTWARE", 0, 1, KRX_DEVICE_FULLSCREEN);
        ASSERT_NE(device, 0);
    }
    void TearDown() override
    {
        KRXTerminate();
        EXPECT_EQ(KRXGetSurfaceCount(), 0);
        EXPECT_EQ(KRXGetOpenDevice(), 0);
        KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    }

    KRXSurface_t *Make(int32_t w, int32_t h)
    {
        KRXSurface_t *s = KRXCreateSurface(device, w, h, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
        EXPECT_NE(s, nullptr);
        return s;
    }
};

uint16_t Px(KRXSurface_t *s, int32_t x, int32_t y)
{
    return *KRXSurfacePixel(s, x, y);
}

// A source whose every pixel tells where it came from (never 0).
uint16_t Coded(int32_t x, int32_t y)
{
    return (uint16_t)(y * 64 + x + 1);
}

void FillCoded(KRXSurface_t *s)
{
    for (int32_t y = 0; y < s->height; y++)
        for (int32_t x = 0; x < s->width; x++)
            *KRXSurfacePixel(s, x, y) = Coded(x, y);
}

void FillAll(KRXSurface_t *s, uint16_t value)
{
    for (int32_t y = 0; y < s->height; y++)
        for (int32_t x = 0; x < s->width; x++)
            *KRXSurfacePixel(s, x, y) = value;
}

std::vector<uint16_t> Snapshot(KRXSurface_t *s)
{
    std::vector<uint16_t> v;
    for (int32_t y = 0; y < s->height; y++)
        for (int32_t x = 0; x < s->width; x++)
            v.push_back(Px(s, x, y));
    return v;
}

bool Inside(int64_t v, int64_t lo, int64_t hi)
{
    return v >= lo && v < hi;
}

// ---------------------------------------------------------------------------
// Enumeration and the device

TEST(Krx2dEnum, OneSoftwareDriverWithOneDeviceAndThreeResolutions)
{
    char name[KRX_NAME_SIZE];
    EXPECT_EQ(KRXGetDriverName(0, name, 23), 1);
    EXPECT_STREQ(name, "SOFTWARE");
    EXPECT_EQ(KRXGetDriverName(1, name, 23), 0);
    EXPECT_EQ(KRXGetDriverName(-1, name, 23), 0);

    // The size counts the terminator; a short buffer gets a cut name.
    char small[5];
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(KRXGetDriverName(0, small, sizeof(small)), 1);
    EXPECT_STREQ(small, "SOFT");

    EXPECT_EQ(KRXGetDeviceName(0, 0, name, 23), 1);
    EXPECT_GT(std::strlen(name), 0u);
    EXPECT_EQ(KRXGetDeviceName(0, 1, name, 23), 0);
    EXPECT_EQ(KRXGetDeviceName(1, 0, name, 23), 0);

    const int32_t expected[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    int32_t values[KRX_RESOLUTION_VALUES];
    for (int32_t i = 0; i < 3; i++) {
        ASSERT_EQ(KRXGetDeviceResolution(0, 0, i, values), 1) << i;
        EXPECT_EQ(values[0], expected[i][0]);
        EXPECT_EQ(values[1], expected[i][1]);
        EXPECT_EQ(values[2], 16);
        EXPECT_EQ(values[3], 0xF800);
        EXPECT_EQ(values[4], 0x07E0);
        EXPECT_EQ(values[5], 0x001F);
    }
    EXPECT_EQ(KRXGetDeviceResolution(0, 0, 3, values), 0);
    EXPECT_EQ(KRXGetDeviceResolution(0, 1, 0, values), 0);
    EXPECT_EQ(KRXGetDeviceResolution(1, 0, 0, values), 0);
}

TEST(Krx2dEnum, DeviceOpensOnceByDriverNameAndResolution)
{
    KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
    EXPECT_EQ(KRXOpenDevice("DIRECT3D", 0, 1, 1), 0);
    EXPECT_EQ(KRXOpenDevice("SOFTWARE", 1, 1, 1), 0);
    EXPECT_EQ(KRXOpenDevice("SOFTWARE", 0, 3, 1), 0);
    EXPECT_EQ(KRXOpenDevice(nullptr, 0, 1, 1), 0);
    EXPECT_EQ(KRXGetOpenDevice(), 0);

    int32_t dev = KRXOpenDevice("software", 0, 2, 1);
    ASSERT_NE(dev, 0);
    EXPECT_EQ(KRXGetOpenDevice(), dev);
    EXPECT_EQ(KRXGetDeviceWidth(), 1024);
    EXPECT_EQ(KRXGetDeviceHeight(), 768);
    EXPECT_EQ(KRXPresentGetBackend(), KRX_BACKEND_HEADLESS);
    EXPECT_EQ(KRXOpenDevice("SOFTWARE", 0, 1, 1), 0);   // one at a time
    EXPECT_EQ(KRXCloseDevice(dev + 1), 0);
    EXPECT_EQ(KRXCloseDevice(dev), 1);
    EXPECT_EQ(KRXCloseDevice(dev), 0);

    // Surfaces need the open device; a closed device's handle is refused.
    EXPECT_EQ(KRXCreateSurface(dev, 8, 8, KRX_SURFACE_OFFSCREEN, 4, nullptr, 0, 0), nullptr);
    int32_t again = KRXOpenDevice("SOFTWARE", 0, 1, 1);
    ASSERT_NE(again, 0);
    EXPECT_NE(again, dev);
    EXPECT_EQ(KRXCreateSurface(dev, 8, 8, KRX_SURFACE_OFFSCREEN, 4, nullptr, 0, 0), nullptr);
    KRXTerminate();
    EXPECT_EQ(KRXGetOpenDevice(), 0);
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
}

// ---------------------------------------------------------------------------
// Surfaces

TEST_F(Krx2d, CreationRefusesBadArgumentsAndASecondPrimary)
{
    struct {
        int32_t w, h, type, backBuffers;
    } bad[] = {
        {0, 10, KRX_SURFACE_OFFSCREEN, 0},  {10, 0, KRX_SURFACE_OFFSCREEN, 0},
        {-4, 10, KRX_SURFACE_OFFSCREEN, 0}, {KRX_MAX_SURFACE_SIZE + 1, 10, KRX_SURFACE_OFFSCREEN, 0},
        {10, 10, 1, 0},                     {10, 10, KRX_SURFACE_OFFSCREEN, 1},
        {10, 10, KRX_SURFACE_PRIMARY, 2},   {10, 10, KRX_SURFACE_PRIMARY, -1},
    };
    for (auto &b : bad)
        EXPECT_EQ(KRXCreateSurface(device, b.w, b.h, b.type, 0, nullptr, 0, b.backBuffers), nullptr)
            << b.w << "x" << b.h << " type " << b.type << " back " << b.backBuffers;
    EXPECT_EQ(KRXCreateSurface(0, 10, 10, KRX_SURFACE_OFFSCREEN, 4, nullptr, 0, 0), nullptr);

    KRXSurface_t *front = KRXCreateSurface(device, 800, 600, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(KRXCreateSurface(device, 800, 600, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1), nullptr);
    KRXSurface_t *back = KRXGetBackbuffer(front);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(KRXGetBackbuffer(back), nullptr);
    EXPECT_EQ(back->width, 800);
    EXPECT_EQ(back->height, 600);

    // A back buffer goes only with its primary; a second release is refused.
    EXPECT_EQ(KRXReleaseSurface(back), 0);
    EXPECT_EQ(KRXGetSurfaceCount(), 1);
    EXPECT_EQ(KRXReleaseSurface(front), 1);
    EXPECT_EQ(KRXReleaseSurface(front), 0);
    EXPECT_EQ(KRXReleaseSurface(nullptr), 0);
    EXPECT_EQ(KRXGetSurfaceCount(), 0);
    // Once released, a primary can be made again.
    EXPECT_NE(KRXCreateSurface(device, 640, 480, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1), nullptr);
}

TEST_F(Krx2d, DescriptionAndLockGiveThePaddedPitch)
{
    for (int32_t w : {1, 7, 8, 33, 800}) {
        KRXSurface_t *s = Make(w, 3);
        ASSERT_NE(s, nullptr);
        KRXSurfaceDesc_t d;
        ASSERT_EQ(KRXGetSurfaceDescription(s, &d), 1);
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, 3);
        EXPECT_EQ(d.bitsPerPixel, 16);
        EXPECT_EQ(d.redMask, 0xF800);
        EXPECT_EQ(d.greenMask, 0x07E0);
        EXPECT_EQ(d.blueMask, 0x001F);
        EXPECT_GT(d.pitch, 2 * w) << w;
        EXPECT_EQ(d.pitch % 16, 0) << w;

        int32_t pitch = 0;
        uint8_t *p = (uint8_t *)KRXLockSurface(s, &pitch);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pitch, d.pitch);
        // Written at the pitch, read back through blits of single rows.
        for (int32_t y = 0; y < 3; y++)
            for (int32_t x = 0; x < w; x++)
                ((uint16_t *)(p + y * pitch))[x] = Coded(x % 64, y);
        EXPECT_EQ(KRXUnlockSurface(s), 1);
        EXPECT_EQ(KRXUnlockSurface(s), 0);

        KRXSurface_t *t = Make(w, 3);
        KRXRect_t row = {0, 2, w, 3};
        KRXRect_t top = {0, 0, w, 1};
        ASSERT_EQ(KRXBlt(t, s, &row, &top), 1);
        for (int32_t x = 0; x < w; x++)
            ASSERT_EQ(Px(t, x, 0), Coded(x % 64, 2)) << w << " " << x;
    }
    KRXSurfaceDesc_t d;
    EXPECT_EQ(KRXGetSurfaceDescription(nullptr, &d), 0);
    EXPECT_EQ(KRXLockSurface(nullptr, nullptr), nullptr);
}

TEST_F(Krx2d, LocksNest)
{
    KRXSurface_t *s = Make(4, 4);
    EXPECT_NE(KRXLockSurface(s, nullptr), nullptr);
    EXPECT_NE(KRXLockSurface(s, nullptr), nullptr);
    EXPECT_EQ(KRXUnlockSurface(s), 1);
    EXPECT_EQ(KRXUnlockSurface(s), 1);
    EXPECT_EQ(KRXUnlockSurface(s), 0);
}

// ---------------------------------------------------------------------------
// Fills

TEST_F(Krx2d, FillIsClippedAtEveryEdge)
{
    const int32_t W = 20, H = 12;
    const KRXRect_t rects[] = {
        {2, 3, 7, 9},                          // inside
        {-5, 4, 3, 6},                         // over the left edge
        {15, -4, 18, 2},                       // over the top edge
        {17, 5, 40, 8},                        // over the right edge
        {1, 10, 4, 30},                        // over the bottom edge
        {-100, -100, 100, 100},                // all of it and more
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},  // the largest possible
        {-10, -10, -1, -1},                    // outside
        {W, 0, W + 3, H},                      // just right of it
        {5, 5, 5, 9},                          // empty
        {8, 6, 3, 2},                          // inverted
    };
    KRXSurface_t *s = Make(W, H);
    for (const KRXRect_t &r : rects) {
        FillAll(s, 0x1234);
        ASSERT_EQ(KRXBltFill(s, &r, 0xABCD, 16), 1);
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                bool in = Inside(x, r.left, r.right) && Inside(y, r.top, r.bottom);
                ASSERT_EQ(Px(s, x, y), in ? 0xABCD : 0x1234)
                    << "rect " << r.left << "," << r.top << "," << r.right << "," << r.bottom << " at " << x << ","
                    << y;
            }
    }
    // NULL is the whole surface; the fill never writes the row padding.
    KRXSurface_t *fresh = Make(W, H);
    ASSERT_EQ(KRXBltFill(fresh, nullptr, 0xFFFF, 16), 1);
    for (int32_t y = 0; y < H; y++) {
        const uint8_t *row = (const uint8_t *)fresh->pixels + y * fresh->pitch;
        for (int32_t i = 0; i < W; i++)
            ASSERT_EQ(((const uint16_t *)row)[i], 0xFFFF);
        for (int32_t b = 2 * W; b < fresh->pitch; b++)
            ASSERT_EQ(row[b], 0) << "padding byte " << b << " of row " << y;
    }
    EXPECT_EQ(KRXBltFill(s, nullptr, 0, 8), 0);
    EXPECT_EQ(KRXBltFill(nullptr, nullptr, 0, 16), 0);
}

// ---------------------------------------------------------------------------
// Plain and transparent blits

struct BlitCase {
    KRXRect_t src, dst;
};

// Source 16 x 10, target 12 x 8: every edge of both surfaces is crossed.
const BlitCase _blitCases[] = {
    {{2, 1, 6, 5}, {3, 2, 7, 6}},          // inside both
    {{0, 0, 16, 10}, {0, 0, 16, 10}},      // larger than the target
    {{0, 0, 6, 4}, {-3, 2, 3, 6}},         // target's left edge
    {{0, 0, 6, 4}, {4, -2, 10, 2}},        // target's top edge
    {{0, 0, 6, 4}, {9, 1, 15, 5}},         // target's right edge
    {{0, 0, 6, 4}, {2, 6, 8, 10}},         // target's bottom edge
    {{-3, 2, 3, 6}, {1, 1, 7, 5}},         // source's left edge
    {{4, -2, 10, 2}, {1, 1, 7, 5}},        // source's top edge
    {{13, 3, 19, 7}, {1, 1, 7, 5}},        // source's right edge
    {{5, 8, 11, 12}, {1, 1, 7, 5}},        // source's bottom edge
    {{-2, -2, 18, 12}, {-4, -3, 16, 11}},  // all edges at once
    {{-5, 0, 5, 4}, {-5, 0, 5, 4}},        // both cut on the same side
    {{20, 0, 24, 4}, {0, 0, 4, 4}},        // source wholly outside
    {{0, 0, 4, 4}, {12, 0, 16, 4}},        // target wholly outside
    {{INT_MIN, 0, INT_MIN + 6, 4}, {0, 0, 6, 4}},
    {{0, 0, 6, 4}, {INT_MAX - 6, 0, INT_MAX, 4}},
    {{3, 3, 3, 6}, {0, 0, 0, 3}},          // empty
    {{6, 6, 2, 2}, {6, 6, 2, 2}},          // inverted
};

// What an unscaled blit must leave at (x, y) of the target.
uint16_t ExpectedBlit(const BlitCase &c, KRXSurface_t *src, int64_t x, int64_t y, uint16_t background,
                      bool keyed, uint16_t key)
{
    const KRXRect_t &d = c.dst, &s = c.src;
    if (!Inside(x, d.left, d.right) || !Inside(y, d.top, d.bottom))
        return background;
    int64_t sx = x - ((int64_t)d.left - s.left), sy = y - ((int64_t)d.top - s.top);
    if (!Inside(sx, 0, src->width) || !Inside(sy, 0, src->height))
        return background;
    uint16_t p = Px(src, (int32_t)sx, (int32_t)sy);
    return keyed && p == key ? background : p;
}

TEST_F(Krx2d, BlitIsClippedAgainstBothSurfaces)
{
    KRXSurface_t *src = Make(16, 10);
    KRXSurface_t *dst = Make(12, 8);
    FillCoded(src);
    for (const BlitCase &c : _blitCases) {
        FillAll(dst, 0);
        ASSERT_EQ(KRXBlt(dst, src, &c.src, &c.dst), 1);
        for (int32_t y = 0; y < dst->height; y++)
            for (int32_t x = 0; x < dst->width; x++)
                ASSERT_EQ(Px(dst, x, y), ExpectedBlit(c, src, x, y, 0, false, 0))
                    << "src " << c.src.left << "," << c.src.top << " dst " << c.dst.left << "," << c.dst.top
                    << " at " << x << "," << y;
    }
    // NULL rectangles: the whole source to the whole target (same size here).
    KRXSurface_t *copy = Make(16, 10);
    ASSERT_EQ(KRXBlt(copy, src, nullptr, nullptr), 1);
    EXPECT_EQ(Snapshot(copy), Snapshot(src));
    EXPECT_EQ(KRXBlt(nullptr, src, nullptr, nullptr), 0);
    EXPECT_EQ(KRXBlt(dst, nullptr, nullptr, nullptr), 0);
}

TEST_F(Krx2d, TransparentBlitSkipsTheSourceKeyOnly)
{
    KRXSurface_t *src = Make(16, 10);
    KRXSurface_t *dst = Make(12, 8);
    FillCoded(src);
    // A key that occurs: a cross of key pixels through the source.
    const uint16_t key = 0x07E0;
    for (int32_t x = 0; x < 16; x++)
        *KRXSurfacePixel(src, x, 3) = key;
    for (int32_t y = 0; y < 10; y++)
        *KRXSurfacePixel(src, 4, y) = key;
    ASSERT_EQ(KRXSetChromaKey(src, key, 16), 1);
    uint16_t got = 0;
    EXPECT_EQ(KRXGetChromaKey(src, &got), 1);
    EXPECT_EQ(got, key);
    // The target's key plays no part.
    ASSERT_EQ(KRXSetChromaKey(dst, 0x5555, 16), 1);

    for (const BlitCase &c : _blitCases) {
        FillAll(dst, 0x5555);
        ASSERT_EQ(KRXBltTransparent(dst, src, &c.src, &c.dst), 1);
        for (int32_t y = 0; y < dst->height; y++)
            for (int32_t x = 0; x < dst->width; x++)
                ASSERT_EQ(Px(dst, x, y), ExpectedBlit(c, src, x, y, 0x5555, true, key))
                    << "src " << c.src.left << "," << c.src.top << " at " << x << "," << y;
    }

    // Without a key a transparent blit copies everything; a plain blit
    // ignores the key.
    const KRXRect_t whole = {0, 0, 16, 10};
    FillAll(dst, 0x5555);
    ASSERT_EQ(KRXBlt(dst, src, nullptr, &whole), 1);
    EXPECT_EQ(Px(dst, 4, 0), key);
    ASSERT_EQ(KRXClearChromaKey(src), 1);
    EXPECT_EQ(KRXGetChromaKey(src, &got), 0);
    FillAll(dst, 0x5555);
    ASSERT_EQ(KRXBltTransparent(dst, src, nullptr, &whole), 1);
    EXPECT_EQ(Px(dst, 4, 0), key);
    EXPECT_EQ(KRXSetChromaKey(src, key, 8), 0);
}

TEST_F(Krx2d, BlitWithinOneSurfaceActsAsIfTheSourceWasCopiedFirst)
{
    struct {
        KRXRect_t src, dst;
        bool keyed;
    } cases[] = {
        {{0, 0, 10, 6}, {2, 1, 12, 7}, false},   // down and right
        {{2, 2, 12, 8}, {0, 0, 10, 6}, false},   // up and left
        {{0, 3, 10, 5}, {3, 3, 13, 5}, false},   // along one row, rightwards
        {{3, 3, 13, 5}, {0, 3, 10, 5}, true},    // along one row, leftwards, keyed
        {{0, 3, 10, 5}, {1, 3, 11, 5}, true},    // rightwards by one, keyed
        {{1, 1, 9, 7}, {2, 2, 10, 8}, true},
        {{0, 0, 6, 4}, {3, 2, 15, 10}, false},   // stretched over itself
        {{0, 0, 6, 4}, {3, 2, 15, 10}, true},
        {{2, 2, 14, 10}, {0, 0, 6, 4}, false},   // shrunk over itself
    };
    for (auto &c : cases) {
        KRXSurface_t *s = Make(16, 10);
        KRXSurface_t *ref = Make(16, 10);
        KRXSurface_t *copy = Make(16, 10);
        FillCoded(s);
        const uint16_t key = Coded(5, 3);
        KRXSetChromaKey(s, key, 16);
        KRXSetChromaKey(copy, key, 16);
        FillCoded(ref);
        FillCoded(copy);
        // The reference: the same blit from a separate copy of the source.
        if (c.keyed) {
            ASSERT_EQ(KRXBltTransparent(ref, copy, &c.src, &c.dst), 1);
            ASSERT_EQ(KRXBltTransparent(s, s, &c.src, &c.dst), 1);
        } else {
            ASSERT_EQ(KRXBlt(ref, copy, &c.src, &c.dst), 1);
            ASSERT_EQ(KRXBlt(s, s, &c.src, &c.dst), 1);
        }
        EXPECT_EQ(Snapshot(s), Snapshot(ref)) << c.src.left << "," << c.src.top << " -> " << c.dst.left << ","
                                              << c.dst.top << (c.keyed ? " keyed" : "");
        KRXReleaseSurface(s);
        KRXReleaseSurface(ref);
        KRXReleaseSurface(copy);
    }
}

// ---------------------------------------------------------------------------
// Stretching

// One row of source pixels 0..n-1 (coded by column) stretched into one row;
// the expected source column of every target pixel (-1: left alone).
struct StretchCase {
    int32_t srcLeft, srcRight;
    int32_t dstLeft, dstRight;
    std::vector<int32_t> expect;   // target columns 0..7
};

TEST_F(Krx2d, StretchSamplesTheNearestPixelExactly)
{
    const StretchCase cases[] = {
        {0, 4, 0, 8, {0, 0, 1, 1, 2, 2, 3, 3}},           // doubled
        {0, 8, 0, 4, {1, 3, 5, 7, -1, -1, -1, -1}},       // halved: the centres
        {0, 3, 0, 5, {0, 0, 1, 2, 2, -1, -1, -1}},        // 3 onto 5
        {0, 5, 0, 3, {0, 2, 4, -1, -1, -1, -1, -1}},      // 5 onto 3
        {0, 1, 2, 6, {-1, -1, 0, 0, 0, 0, -1, -1}},       // one pixel widened
        {0, 4, -3, 5, {1, 2, 2, 3, 3, -1, -1, -1}},       // cut by the target's left edge
        {0, 4, 4, 12, {-1, -1, -1, -1, 0, 0, 1, 1}},      // cut by its right edge
        {-2, 2, 0, 8, {-1, -1, -1, -1, 0, 0, 1, 1}},      // source partly left of its surface
        {6, 10, 0, 8, {6, 6, 7, 7, -1, -1, -1, -1}},      // source partly right of it
        {0, 8, 8, 12, {-1, -1, -1, -1, -1, -1, -1, -1}},  // target outside
    };
    KRXSurface_t *src = Make(8, 1);
    KRXSurface_t *dst = Make(8, 1);
    // Noise in the row padding: a column read past the edge shows.
    for (int32_t b = 0; b < src->pitch / 2; b++)
        src->pixels[b] = 0xBEEF;
    FillCoded(src);
    for (const StretchCase &c : cases) {
        FillAll(dst, 0);
        KRXRect_t s = {c.srcLeft, 0, c.srcRight, 1};
        KRXRect_t d = {c.dstLeft, 0, c.dstRight, 1};
        ASSERT_EQ(KRXBlt(dst, src, &s, &d), 1);
        for (int32_t x = 0; x < 8; x++) {
            uint16_t want = c.expect[x] < 0 ? 0 : Coded(c.expect[x], 0);
            EXPECT_EQ(Px(dst, x, 0), want) << c.srcLeft << ".." << c.srcRight << " -> " << c.dstLeft << ".."
                                           << c.dstRight << " at " << x;
        }
    }
}

TEST_F(Krx2d, StretchWorksOnBothAxesAndWithTheKey)
{
    // A movie frame doubled in height, as the movie player draws it.
    KRXSurface_t *frame = Make(6, 4);
    KRXSurface_t *screen = Make(10, 10);
    FillCoded(frame);
    KRXRect_t d = {2, 1, 8, 9};
    ASSERT_EQ(KRXBlt(screen, frame, nullptr, &d), 1);
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 10; x++) {
            bool in = Inside(x, 2, 8) && Inside(y, 1, 9);
            EXPECT_EQ(Px(screen, x, y), in ? Coded(x - 2, (y - 1) / 2) : 0) << x << "," << y;
        }

    // Both axes at once, cut by the bottom edge, keyed.
    KRXSetChromaKey(frame, Coded(1, 1), 16);
    FillAll(screen, 0x4444);
    KRXRect_t big = {0, 4, 12, 12};   // 6 x 4 -> 12 x 8, rows 10 and 11 off
    ASSERT_EQ(KRXBltTransparent(screen, frame, nullptr, &big), 1);
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 10; x++) {
            uint16_t want = 0x4444;
            if (y >= 4) {
                uint16_t p = Coded(x / 2, (y - 4) / 2);
                if (p != Coded(1, 1))
                    want = p;
            }
            EXPECT_EQ(Px(screen, x, y), want) << x << "," << y;
        }

    // Shrinking a large source: the centre sample of each 3 x 3 block.
    KRXSurface_t *large = Make(9, 9);
    KRXSurface_t *small = Make(3, 3);
    FillCoded(large);
    ASSERT_EQ(KRXBlt(small, large, nullptr, nullptr), 1);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 3; x++)
            EXPECT_EQ(Px(small, x, y), Coded(3 * x + 1, 3 * y + 1));
}

// Wide rows, where the blitters take pixels several at a time: every width
// from 1 to 40 and every start within a group of eight, against the rules
// worked out pixel by pixel (nearest source pixel; the key left out).
TEST_F(Krx2d, WideRowsKeepThePixelRulesAtEveryWidthAndOffset)
{
    const uint16_t key = Coded(3, 0);
    KRXSurface_t *src = Make(64, 2);
    KRXSurface_t *dst = Make(128, 2);
    FillCoded(src);
    for (int32_t x = 0; x < 64; x += 5)
        *KRXSurfacePixel(src, x, 0) = key;   // keyed pixels spread over the row
    ASSERT_EQ(KRXSetChromaKey(src, key, 16), 1);
    struct Mode {
        bool transparent;
        int32_t scale;   // destination width per source width
    };
    const Mode modes[] = {{false, 2}, {true, 2}, {true, 1}, {false, 3}};
    for (const Mode &m : modes)
        for (int32_t w = 1; w <= 40; w++)
            for (int32_t off = 0; off < 8; off++) {
                FillAll(dst, 0x7777);
                KRXRect_t s = {off, 0, off + w, 1};
                KRXRect_t d = {off + 3, 1, off + 3 + w * m.scale, 2};
                if (m.transparent)
                    ASSERT_EQ(KRXBltTransparent(dst, src, &s, &d), 1);
                else
                    ASSERT_EQ(KRXBlt(dst, src, &s, &d), 1);
                for (int32_t x = 0; x < 128; x++) {
                    uint16_t want = 0x7777;
                    int64_t i = x - d.left;
                    if (i >= 0 && i < w * m.scale) {
                        uint16_t p = Px(src, (int32_t)(off + (2 * i + 1) * w / (2 * w * m.scale)), 0);
                        want = m.transparent && p == key ? 0x7777 : p;
                    }
                    ASSERT_EQ(Px(dst, x, 1), want) << m.transparent << " x" << m.scale << " width " << w
                                                   << " from " << off << " at " << x;
                    ASSERT_EQ(Px(dst, x, 0), 0x7777);
                }
            }
}

// A keyed copy within one row, to the left and to the right by every
// distance up to 17: the same as copying the source first.
TEST_F(Krx2d, KeyedCopyWithinOneRowActsAsIfTheSourceWasCopiedFirst)
{
    const uint16_t key = Coded(2, 0);
    KRXSurface_t *s = Make(80, 1);
    ASSERT_EQ(KRXSetChromaKey(s, key, 16), 1);
    for (int32_t shift = -17; shift <= 17; shift++) {
        FillCoded(s);
        for (int32_t x = 0; x < 80; x += 7)
            *KRXSurfacePixel(s, x, 0) = key;
        std::vector<uint16_t> before = Snapshot(s);
        KRXRect_t from = {20, 0, 60, 1};
        KRXRect_t to = {20 + shift, 0, 60 + shift, 1};
        ASSERT_EQ(KRXBltTransparent(s, s, &from, &to), 1);
        for (int32_t x = 0; x < 80; x++) {
            uint16_t want = before[(size_t)x];
            int32_t sx = x - shift;
            if (sx >= 20 && sx < 60 && before[(size_t)sx] != key)
                want = before[(size_t)sx];
            ASSERT_EQ(Px(s, x, 0), want) << "shift " << shift << " at " << x;
        }
    }
}

TEST_F(Krx2d, ExtremeStretchRectanglesAreSafe)
{
    KRXSurface_t *src = Make(8, 8);
    KRXSurface_t *dst = Make(8, 8);
    FillCoded(src);
    const KRXRect_t huge = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const KRXRect_t tiny = {3, 3, 4, 4};
    ASSERT_EQ(KRXBlt(dst, src, &tiny, &huge), 1);   // one pixel everywhere
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++)
            ASSERT_EQ(Px(dst, x, y), Coded(3, 3));
    FillAll(dst, 0);
    ASSERT_EQ(KRXBlt(dst, src, &huge, &tiny), 1);   // the centre of the plane is far outside
    EXPECT_EQ(Px(dst, 3, 3), 0);
}

// ---------------------------------------------------------------------------
// The flip chain and presenting

TEST_F(Krx2d, PresentShowsTheBackBufferAndHandsTheFormerFrontBack)
{
    KRXSurface_t *front = KRXCreateSurface(device, 800, 600, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    ASSERT_NE(front, nullptr);
    KRXSurface_t *back = KRXGetBackbuffer(front);
    int32_t rc = KRXCreateContext(device);
    ASSERT_NE(rc, 0);
    ASSERT_EQ(KRXAttachSurface(rc, back, KRX_ATTACH_BACKBUFFER), 1);
    ASSERT_EQ(KRXSetChromaKey(front, 0, 16), 1);

    KRXBltFill(front, nullptr, 0x1111, 16);
    KRXBltFill(back, nullptr, 0x2222, 16);
    KRXRect_t mark = {10, 20, 30, 40};
    KRXBltFill(back, &mark, 0xF800, 16);
    std::vector<uint16_t> drawn = Snapshot(back);

    ASSERT_EQ(KRXPresent(rc, front), 1);
    EXPECT_EQ(Snapshot(front), drawn);
    EXPECT_EQ(Px(back, 0, 0), 0x1111);   // the former front
    EXPECT_EQ(Px(back, 15, 25), 0x1111);
    // The handles stay: the same back buffer, still the context's target.
    EXPECT_EQ(KRXGetBackbuffer(front), back);
    EXPECT_EQ(KRXContextGetTarget(rc), back);

    const uint16_t *frame = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(KRXCaptureGetFrame(&frame, &w, &h), 1);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    EXPECT_EQ(std::vector<uint16_t>(frame, frame + 800 * 600), drawn);
    EXPECT_EQ(KRXCaptureGetFrameCount(), 1u);

    // A second flip brings the first picture back to the front.
    ASSERT_EQ(KRXPresent(rc, front), 1);
    EXPECT_EQ(Px(front, 0, 0), 0x1111);
    EXPECT_EQ(Px(back, 15, 25), 0xF800);
    EXPECT_EQ(KRXCaptureGetFrameCount(), 2u);

    // No flip while a buffer is locked, for a surface that is no primary or
    // a context that is not live.
    ASSERT_NE(KRXLockSurface(back, nullptr), nullptr);
    EXPECT_EQ(KRXPresent(rc, front), 0);
    KRXUnlockSurface(back);
    ASSERT_NE(KRXLockSurface(front, nullptr), nullptr);
    EXPECT_EQ(KRXPresent(rc, front), 0);
    KRXUnlockSurface(front);
    EXPECT_EQ(KRXPresent(rc, back), 0);
    EXPECT_EQ(KRXPresent(rc + 1, front), 0);
    EXPECT_EQ(Px(front, 0, 0), 0x1111);
    EXPECT_EQ(KRXCaptureGetFrameCount(), 2u);
}

TEST_F(Krx2d, WritesToTheFrontAreCountedAndCanBePresentedWithoutFlip)
{
    KRXSurface_t *front = KRXCreateSurface(device, 64, 48, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    ASSERT_NE(front, nullptr);
    KRXSurface_t *back = KRXGetBackbuffer(front);
    KRXSurface_t *cursor = Make(4, 4);
    KRXBltFill(cursor, nullptr, 0xFFFF, 16);

    uint32_t before = KRXGetFrontWriteCount();
    KRXBltFill(back, nullptr, 0x0101, 16);
    KRXRect_t corner = {0, 0, 4, 4};
    KRXBlt(back, cursor, nullptr, &corner);
    EXPECT_EQ(KRXGetFrontWriteCount(), before);

    // The mouse thread draws on the front between flips.
    std::thread worker([&] {
        KRXRect_t at = {5, 6, 9, 10};
        KRXBltTransparent(front, cursor, nullptr, &at);
    });
    worker.join();
    EXPECT_GT(KRXGetFrontWriteCount(), before);
    // So does writing through a lock, counted at the unlock.
    before = KRXGetFrontWriteCount();
    ASSERT_NE(KRXLockSurface(front, nullptr), nullptr);
    EXPECT_EQ(KRXGetFrontWriteCount(), before);
    KRXUnlockSurface(front);
    EXPECT_GT(KRXGetFrontWriteCount(), before);

    ASSERT_EQ(KRXPresentFront(front), 1);
    const uint16_t *frame = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(KRXCaptureGetFrame(&frame, &w, &h), 1);
    EXPECT_EQ(frame[6 * w + 5], 0xFFFF);
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(Px(back, 0, 0), 0xFFFF);   // nothing flipped
    EXPECT_EQ(Px(back, 5, 6), 0x0101);
    EXPECT_EQ(KRXPresentFront(back), 0);
}

TEST_F(Krx2d, PresentAssertsOnAnotherThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KRXSurface_t *front = KRXCreateSurface(device, 64, 48, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
            int32_t rc = KRXCreateContext(device);
            std::thread worker([&] { KRXPresent(rc, front); });
            worker.join();
        },
        testing::ExitedWithCode(255), "OsThreadCurrentIsMain\\(\\)");
}

// ---------------------------------------------------------------------------
// Render contexts

int _hookCalls;
int32_t _hookContext;
void *_hookData;

void CountingHook(int32_t context, void *data)
{
    _hookCalls++;
    _hookContext = context;
    _hookData = data;
}

TEST_F(Krx2d, ContextsAttachReleaseAndForgetFreedTargets)
{
    _hookCalls = 0;
    KRXSetContextReleaseHook(CountingHook);
    EXPECT_EQ(KRXCreateContext(0), 0);
    EXPECT_EQ(KRXCreateContext(device + 1), 0);

    int32_t a = KRXCreateContext(device);
    ASSERT_NE(a, 0);
    EXPECT_EQ(KRXContextGetTarget(a), nullptr);
    KRXSurface_t *front = KRXCreateSurface(device, 32, 32, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    ASSERT_EQ(KRXAttachSurface(a, KRXGetBackbuffer(front), 128), 1);
    EXPECT_EQ(KRXContextGetTarget(a), KRXGetBackbuffer(front));
    EXPECT_EQ(KRXContextGetFlags(a), 128);
    EXPECT_EQ(KRXAttachSurface(a, nullptr, 0), 0);

    int marker = 0;
    ASSERT_EQ(KRXContextSetData3D(a, &marker), 1);
    EXPECT_EQ(KRXContextGetData3D(a), &marker);

    // Releasing the primary leaves the context without a target.
    KRXReleaseSurface(front);
    EXPECT_EQ(KRXContextGetTarget(a), nullptr);

    EXPECT_EQ(KRXReleaseContext(a), 1);
    EXPECT_EQ(_hookCalls, 1);
    EXPECT_EQ(_hookContext, a);
    EXPECT_EQ(_hookData, &marker);
    EXPECT_EQ(KRXReleaseContext(a), 0);
    EXPECT_EQ(KRXContextGetData3D(a), nullptr);

    // A later context in the same slot has another handle.
    int32_t b = KRXCreateContext(device);
    ASSERT_NE(b, 0);
    EXPECT_NE(b, a);
    EXPECT_EQ(KRXContextSetData3D(a, &marker), 0);

    // The table is limited; closing the device releases what is left.
    std::vector<int32_t> more;
    for (int i = 1; i < KRX_MAX_CONTEXTS; i++)
        more.push_back(KRXCreateContext(device));
    for (int32_t h : more)
        EXPECT_NE(h, 0);
    EXPECT_EQ(KRXCreateContext(device), 0);
    _hookCalls = 0;
    KRXCloseDevice(device);
    EXPECT_EQ(_hookCalls, KRX_MAX_CONTEXTS);
    EXPECT_EQ(KRXContextGetTarget(b), nullptr);
    EXPECT_EQ(KRXAttachSurface(b, nullptr, 0), 0);
    KRXSetContextReleaseHook(nullptr);
}

// ---------------------------------------------------------------------------
// Loss and restore

TEST_F(Krx2d, LostSurfacesRefuseWorkUntilRestored)
{
    KRXSurface_t *front = KRXCreateSurface(device, 16, 16, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    KRXSurface_t *back = KRXGetBackbuffer(front);
    KRXSurface_t *scratch = Make(8, 8);
    int32_t rc = KRXCreateContext(device);
    KRXBltFill(scratch, nullptr, 0x1234, 16);
    EXPECT_EQ(KRXIsSurfaceLost(scratch), 0);

    KRXTestMarkAllLost();
    for (KRXSurface_t *s : {front, back, scratch}) {
        EXPECT_EQ(KRXIsSurfaceLost(s), 1);
        EXPECT_EQ(Px(s, 0, 0), KRX_LOST_PIXEL);
        EXPECT_EQ(Px(s, s->width - 1, s->height - 1), KRX_LOST_PIXEL);
        EXPECT_EQ(KRXLockSurface(s, nullptr), nullptr);
        EXPECT_EQ(KRXBltFill(s, nullptr, 0, 16), 0);
    }
    EXPECT_EQ(KRXBlt(back, scratch, nullptr, nullptr), 0);
    EXPECT_EQ(KRXPresent(rc, front), 0);

    // The owner restores and refills; a surface not restored stays refused.
    EXPECT_EQ(KRXRestoreSurface(scratch), 1);
    EXPECT_EQ(KRXRestoreSurface(front), 1);
    EXPECT_EQ(KRXPresent(rc, front), 0);   // the back buffer is still lost
    EXPECT_EQ(KRXRestoreSurface(back), 1);
    EXPECT_EQ(KRXBltFill(scratch, nullptr, 0x1234, 16), 1);
    EXPECT_EQ(KRXBlt(back, scratch, nullptr, nullptr), 1);
    EXPECT_EQ(Px(back, 7, 7), 0x1234);
    EXPECT_EQ(KRXPresent(rc, front), 1);
    EXPECT_EQ(Px(front, 7, 7), 0x1234);
    EXPECT_EQ(KRXRestoreSurface(nullptr), 0);
}

}  // namespace
