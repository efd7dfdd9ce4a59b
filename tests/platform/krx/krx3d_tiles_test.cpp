// Frames drawn in tiles: every primitive drawn clip by clip gives, pixel
// for pixel, the image drawn whole; the command buffers' frames over a
// pool of workers are the images of one worker; the pool runs every tile
// once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/raster_scene.h"
#include "platform/krx/krxtiles.h"
#include "tests/platform/krx/krx3d_raster_modes.h"
#include "tests/support/krx3d_testutil.h"

namespace {

using krx3dtest::Buffer;
using krx3dtest::Rgb;

// A primitive of the mixed scene below.
struct Shape {
    int32_t kind;   // 0 polygon, 1 lines, 2 polyline, 3 points
    std::vector<KRXRasterVertex_t> v;
};

// Pixels written by drawing the shapes inside a clip (NULL: whole).
int64_t DrawShapes(KRXSurface_t *s, const KRXRasterClip_t *clip, const KRXRasterMode_t &m,
                   const std::vector<Shape> &shapes)
{
    int64_t written = 0;
    for (const Shape &sh : shapes) {
        const KRXRasterVertex_t *v = sh.v.data();
        int32_t n = (int32_t)sh.v.size();
        if (sh.kind == 0)
            written += KRXRasterPolygonIn(s, clip, &m, v, n);
        else if (sh.kind == 1)
            for (int32_t i = 0; i + 1 < n; i += 2)
                written += KRXRasterLineIn(s, clip, &m, &v[i], &v[i + 1], 1);
        else if (sh.kind == 2)
            for (int32_t i = 0; i + 1 < n; i++)
                written += KRXRasterLineIn(s, clip, &m, &v[i], &v[i + 1], i + 2 == n);
        else
            for (int32_t i = 0; i < n; i++)
                written += KRXRasterPointIn(s, clip, &m, &v[i]);
    }
    return written;
}

// Every drawing mode (each combination of the shading, texture, blending,
// key, filter, perspective and wrap features, three blend set-ups, a
// power-of-two texture and another) over polygons of three to six corners
// (some reaching past every side of the surface, some overlapping), lines,
// polylines and points: drawn whole and drawn tile by tile over tiles of
// an odd size, the images are the same and so are the pixel counts (the
// power-of-two texture with its table of four colours per texel).
TEST(KrxTiles, EveryModeDrawnClipByClipIsTheWholeImage)
{
    const int32_t W = 203, H = 157, TW = 41, TH = 29;
    std::vector<uint16_t> whole((size_t)(W * H)), tiled((size_t)(W * H));
    auto surface = [&](std::vector<uint16_t> &px) {
        KRXSurface_t s{};
        s.width = W;
        s.height = H;
        s.pitch = W * 2;
        s.pixels = px.data();
        return s;
    };
    KRXSurface_t sw = surface(whole), st = surface(tiled);
    int32_t modes = 0;
    int64_t total = 0;
    for (int32_t pow2 = 0; pow2 < 2; pow2++) {
        int32_t tw = pow2 ? 32 : 20, th = pow2 ? 16 : 12;
        rastermodes::Random rnd{7 + (uint32_t)pow2};
        rastermodes::Texture tex(tw, th, 5, rnd, true);
        auto vertex = [&](float x, float y) {
            return KRXRasterVertex_t{x,
                                     y,
                                     (float)rnd(101) / 100.0f,
                                     (float)rnd(101) / 100.0f,
                                     (float)rnd(101) / 100.0f,
                                     (float)rnd(101) / 100.0f,
                                     ((float)rnd(400) - 100.0f) / 100.0f,
                                     ((float)rnd(400) - 100.0f) / 100.0f,
                                     0.5f + (float)rnd(50) / 10.0f};
        };
        std::vector<Shape> shapes;
        for (int32_t p = 0; p < 14; p++) {   // convex polygons around a centre, up to 70 pixels across
            Shape sh{0, {}};
            float cx = (float)rnd(W + 60) - 30, cy = (float)rnd(H + 60) - 30;
            int32_t n = 3 + (int32_t)rnd(4);
            for (int32_t i = 0; i < n; i++) {
                float a = 6.2831853f * ((float)i + (float)rnd(50) / 100.0f) / (float)n;
                float r = 6.0f + (float)rnd(30) + (float)rnd(256) / 256.0f;
                sh.v.push_back(vertex(cx + r * __builtin_cosf(a), cy + r * __builtin_sinf(a)));
            }
            shapes.push_back(sh);
        }
        Shape lines{1, {}}, poly{2, {}}, points{3, {}};
        for (int32_t i = 0; i < 8; i++) {
            lines.v.push_back(vertex((float)rnd(W + 40) - 20, (float)rnd(H + 40) - 20));
            lines.v.push_back(vertex((float)rnd(W + 40) - 20, (float)rnd(H + 40) - 20));
            poly.v.push_back(vertex((float)rnd(W * 256) / 256.0f, (float)rnd(H * 256) / 256.0f));
        }
        for (int32_t i = 0; i < 20; i++)   // on and around the tiles' edges
            points.v.push_back(vertex((float)(TW * (int32_t)rnd(6)) - 1.0f + (float)rnd(3),
                                      (float)(TH * (int32_t)rnd(6)) - 1.0f + (float)rnd(3)));
        shapes.push_back(lines);
        shapes.push_back(poly);
        shapes.push_back(points);
        for (uint32_t m = 0; m < rastermodes::MODES; m++)
            for (uint32_t bs = 0; bs < rastermodes::BLENDS; bs++) {
                KRXRasterMode_t mode = rastermodes::Mode(m, bs, &tex.t);
                for (int32_t i = 0; i < W * H; i++)
                    whole[(size_t)i] = tiled[(size_t)i] = (uint16_t)(((uint32_t)i * 2654435761u) >> 9);
                int64_t n = DrawShapes(&sw, nullptr, mode, shapes), nt = 0;
                for (int32_t y = 0; y < H; y += TH)
                    for (int32_t x = 0; x < W; x += TW) {
                        KRXRasterClip_t clip = {x, y, x + TW, y + TH};
                        nt += DrawShapes(&st, &clip, mode, shapes);
                    }
                ASSERT_EQ(nt, n) << "mode " << m << " blend " << bs << " pow2 " << pow2;
                ASSERT_EQ(tiled, whole) << "mode " << m << " blend " << bs << " pow2 " << pow2;
                total += n;
                modes++;
            }
    }
    EXPECT_EQ(modes, 1536);
    EXPECT_GT(total, (int64_t)1536 * 2000);   // the scene draws in every mode
}

TEST(KrxTiles, AClipKeepsItsPixelsAndLeavesTheRest)
{
    std::vector<uint16_t> px(64 * 48, 0x1234);
    KRXSurface_t s{};
    s.width = 64;
    s.height = 48;
    s.pitch = 128;
    s.pixels = px.data();
    KRXRasterMode_t m{};
    m.features = KRX_FEAT_WRITE;
    m.cull = KRX_CULL_NONE;
    m.color = 0xFF00FF00;
    KRXRasterVertex_t v[4] = {{-5, -5, 1, 1, 1, 1, 0, 0, 1}, {70, -5, 1, 1, 1, 1, 0, 0, 1},
                              {70, 60, 1, 1, 1, 1, 0, 0, 1}, {-5, 60, 1, 1, 1, 1, 0, 0, 1}};
    struct {
        KRXRasterClip_t clip;
        int32_t x0, y0, x1, y1;   // the pixels expected written
    } cases[] = {
        {{10, 5, 20, 9}, 10, 5, 20, 9},
        {{-10, -10, 3, 2}, 0, 0, 3, 2},        // reaching past the surface
        {{60, 40, 100, 100}, 60, 40, 64, 48},
        {{30, 30, 30, 40}, 0, 0, 0, 0},        // empty
        {{40, 10, 20, 30}, 0, 0, 0, 0},        // inside out
    };
    for (auto &c : cases) {
        std::fill(px.begin(), px.end(), (uint16_t)0x1234);
        int32_t expected = (c.x1 - c.x0) * (c.y1 - c.y0);
        EXPECT_EQ(KRXRasterPolygonIn(&s, &c.clip, &m, v, 4), expected) << c.clip.x0 << "," << c.clip.y0;
        KRXRasterClearIn(&s, &c.clip, 0x00FF);
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++) {
                bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(px[(size_t)(y * 64 + x)], inside ? 0x00FF : 0x1234) << x << "," << y;
            }
    }
}

// The benchmark's seven scenes at 800 x 600 through the command buffer:
// with eight workers on the default tiles and with three on tiles of an
// odd size, every frame is the one-worker frame, byte for byte.
TEST(KrxTilesWorkers, TheBenchmarkScenesAreTheImagesOfOneWorker)
{
    rasterscene::Scene scene;
    struct {
        int32_t workers, tileWidth, tileHeight;
    } setups[] = {{8, 0, 0}, {3, 37, 23}, {16, 800, 1}};
    for (const rasterscene::Kind_t &kind : rasterscene::KINDS) {
        KRX3DSetWorkers(1, 0, 0);
        scene.Frame(kind);
        std::vector<uint16_t> one = scene.Pixels();
        int32_t drawn = 0;
        for (uint16_t p : one)
            drawn += p != 0;
        EXPECT_GT(drawn, rasterscene::WIDTH * rasterscene::HEIGHT / 2) << kind.name;
        for (auto &setup : setups) {
            KRX3DSetWorkers(setup.workers, setup.tileWidth, setup.tileHeight);
            EXPECT_EQ(KRX3DGetWorkers(), setup.workers);
            KRXRasterClear(scene.target, 0xFFFF);
            scene.Frame(kind);
            ASSERT_EQ(scene.Pixels(), one) << kind.name << " workers " << setup.workers;
        }
    }
    KRX3DSetWorkers(1, 0, 0);
    EXPECT_EQ(KRXTilesGetThreadCount(), 0);
}

class KrxTilesWorkersExec : public krx3dtest::Device {};

// A hand-made buffer on the 64 x 48 target crossing tiles of 5 x 3: a clear
// in the middle, translucent overlapping polygons cut by the frame's
// edges, lines, a polyline and points; and a buffer stopped by a bad packet
// after some drawing. Over four workers each leaves the image one worker
// leaves.
TEST_F(KrxTilesWorkersExec, BuffersDrawTheirPointsLinesClearsAndPolygonsInOrder)
{
    auto translucent = [&](Buffer &b, uint32_t color) {
        b.State(KRX_STA_ENABLE, KRX_FEAT_BLEND).State(KRX_STA_FG_COLOR, color);
    };
    Buffer good(context);
    good.State(KRX_STA_CLEAR_COLOR, 0x804020);
    good.State(KRX_STA_FG_COLOR, 0xFF0000FF).Flat(KRX_PRM_POLYGON, {-10, -10, 30, -4, 20, 30});
    good.Option(KRX_OPT_CLEAR);   // clears what came before it
    translucent(good, 0x8000FF00);
    good.Flat(KRX_PRM_POLYGON, {-7.3f, 2.1f, 50.6f, -3.2f, 70.2f, 30.4f, 12.5f, 55.8f});
    translucent(good, 0x60FF0000);
    good.Flat(KRX_PRM_POLYGON, {5.5f, 5.5f, 60.25f, 10.75f, 40.5f, 47.9f});
    good.Flat(KRX_PRM_POLYGON, {30, -20, 90, 20, 30, 70});
    good.State(KRX_STA_DISABLE, KRX_FEAT_BLEND).State(KRX_STA_FG_COLOR, 0xFFFFFFFF);
    good.Flat(KRX_PRM_LINES, {-5, 2.5f, 70, 44.5f, 3.5f, 47.5f, 3.5f, -1, 10, 9, 55, 9});
    good.State(KRX_STA_FG_COLOR, 0xFF00FFFF).Flat(KRX_PRM_POLYLINE, {1, 1, 62.5f, 5.5f, 33, 46, 2.5f, 20});
    good.State(KRX_STA_FG_COLOR, 0xFFFF00FF).Flat(KRX_PRM_POINTS, {0, 0, 4.5f, 2.5f, 5, 3, 63.9f, 47.9f, 20, 20});
    // A NaN corner drops its own point, line or segment and no other.
    good.Flat(KRX_PRM_POINTS, {NAN, 1, 30.5f, 30.5f, 45.5f, 12.5f});
    good.Flat(KRX_PRM_LINES, {1, 40, 60, 44, NAN, 3, 9, 9});
    good.Flat(KRX_PRM_POLYLINE, {2, 30, 30, 33, NAN, 20, 61, 2, 40, 6});
    Buffer bad(context);
    translucent(bad, 0x90FFFFFF);
    bad.Flat(KRX_PRM_POLYGON, {2, 2, 61, 7, 33, 45});
    bad.Word(99);   // no such packet
    struct {
        const Buffer *buffer;
        int32_t result;
    } runs[] = {{&good, KRX3D_OK}, {&bad, KRX3D_ERR_OPCODE}};
    for (auto &run : runs) {
        std::vector<std::vector<uint16_t>> images;
        for (int32_t workers : {1, 4}) {
            KRX3DSetWorkers(workers, 5, 3);
            Fill(Rgb(10, 20, 30));
            EXPECT_EQ(Run(run.buffer->Finish()), run.result);
            std::vector<uint16_t> image;
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++)
                    image.push_back(Pixel(x, y));
            images.push_back(image);
        }
        EXPECT_EQ(images[1], images[0]) << "result " << run.result;
        EXPECT_GT(CountNot(Rgb(10, 20, 30)), W * H / 4);
    }
    KRX3DSetWorkers(1, 0, 0);
}

// A frame of four buffers, two of them holding a clear and nothing else:
// handed to the workers while the frame goes on, a clear alone is a batch
// of its own. Over four workers the frame is the image of one.
TEST_F(KrxTilesWorkersExec, BuffersOfAFrameThatOnlyClearAreDrawnInTheirPlace)
{
    Buffer first(context), second(context), third(context), fourth(context);
    first.Word(KRX_PKT_BEGIN_FRAME).Word(0);
    first.State(KRX_STA_CLEAR_COLOR, 0x204080).Option(KRX_OPT_CLEAR);
    second.State(KRX_STA_FG_COLOR, 0xFF00C0FF).Flat(KRX_PRM_POLYGON, {-5, -5, 50, 3, 30, 52});
    third.State(KRX_STA_CLEAR_COLOR, 0x80FF40).Option(KRX_OPT_CLEAR);
    fourth.State(KRX_STA_ENABLE, KRX_FEAT_BLEND).State(KRX_STA_FG_COLOR, 0x80FF0000);
    fourth.Flat(KRX_PRM_POLYGON, {10, 40, 70, 20, 20, -8});
    fourth.Word(KRX_PKT_END_FRAME).Word(0);
    std::vector<std::vector<uint16_t>> images;
    for (int32_t workers : {1, 4}) {
        KRX3DSetWorkers(workers, 7, 5);
        Fill(Rgb(10, 20, 30));
        for (const Buffer *b : {&first, &second, &third, &fourth})
            ASSERT_EQ(Run(b->Finish()), KRX3D_OK);
        std::vector<uint16_t> image;
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++)
                image.push_back(Pixel(x, y));
        images.push_back(image);
    }
    EXPECT_EQ(images[1], images[0]);
    EXPECT_EQ(CountNot(Rgb(10, 20, 30)), W * H);   // the clears reach every pixel
    KRX3DSetWorkers(1, 0, 0);
}

// A frame of two buffers on the 64 x 48 target, textured and translucent
// quads crossing tiles of 7 x 5, with something else done between the two
// buffers on the thread that runs them: a fill of the target, a lock that
// reads and writes it, the texture reloaded, its palette refilled, the
// texture released (the second buffer then draws none), the workers
// changed. Over four workers every frame is the image of one, and the lock
// sees what the first buffer drew.
TEST_F(KrxTilesWorkersExec, WhatComesBetweenAFramesBuffersSeesAndChangesWhatOneWorkerWould)
{
    std::vector<uint8_t> texels(16), others(16);
    for (int32_t i = 0; i < 16; i++) {
        texels[(size_t)i] = (uint8_t)(1 + i % 4);
        others[(size_t)i] = (uint8_t)(4 - i % 3);
    }
    std::vector<uint8_t> colours = krx3dtest::PaletteBytes({0, 0x2040F0, 0x30E020, 0xE03030, 0xF0F0F0});
    std::vector<uint8_t> recoloured = krx3dtest::PaletteBytes({0, 0xF0F000, 0x00F0F0, 0x8080FF, 0x101010});
    int32_t palette = 0, texture = 0;
    auto quad = [&](Buffer &b, float x0, float y0, float x1, float y1) {
        b.State(KRX_STA_TEX_ID, (uint32_t)texture);
        b.Word(KRX_PRM_POLYGON).Word(4).Word(KRX_VTX_COLOR | KRX_VTX_TEXTURE).Word(36);
        const float corner[4][4] = {{x0, y0, 0, 0}, {x1, y0 + 3, 1, 0}, {x1 - 2, y1, 1, 1}, {x0, y1 - 1, 0, 1}};
        for (auto &c : corner)
            b.Float(c[0]).Float(c[1]).Float(0.9f).Float(0.7f).Float(0.8f).Float(0.75f).Float(c[2]).Float(c[3]).Float(1);
    };
    auto modes = [](Buffer &b) {
        b.State(KRX_STA_DISABLE, 0xFFFFFFFF).State(KRX_STA_ENABLE, KRX_FEAT_WRITE | KRX_FEAT_TEXTURE | KRX_FEAT_BLEND);
    };
    enum { NOTHING, FILL, LOCK, RELOAD, REFILL, RELEASE, WORKERS };
    for (int between : {NOTHING, FILL, LOCK, RELOAD, REFILL, RELEASE, WORKERS}) {
        std::vector<std::vector<uint16_t>> images;
        std::vector<uint16_t> locked;
        for (int32_t workers : {1, 4}) {
            KRX3DSetWorkers(workers, 7, 5);
            palette = KRX3DCreatePalette(context, 32, 256);
            texture = KRX3DCreateTexture(context, 160, 8, 4, 4);
            ASSERT_EQ(KRX3DFillPalette(context, palette, 0, 32, 0, 5, colours.data()), 1);
            ASSERT_EQ(KRX3DLoadTexture(context, 8, 0, 4, 4, 4, texture, 0, texels.data()), 1);
            ASSERT_EQ(KRX3DAttachPalette(context, texture, palette), 1);
            Fill(Rgb(10, 20, 30));
            Buffer first(context), second(context);
            first.Word(KRX_PKT_BEGIN_FRAME).Word(0);
            modes(first);
            quad(first, -3, 2, 40, 30);
            quad(first, 20, 10, 66, 50);
            modes(second);
            quad(second, 5, 12, 58, 44);
            second.Word(KRX_PKT_END_FRAME).Word(0);
            ASSERT_EQ(Run(first.Finish()), KRX3D_OK);
            KRXRect_t band = {0, 20, 64, 26};
            int32_t pitch = 0;
            switch (between) {
            case FILL:
                ASSERT_EQ(KRXBltFill(target, &band, Rgb(200, 0, 200), 16), 1);
                break;
            case LOCK: {
                uint16_t *p = (uint16_t *)KRXLockSurface(target, &pitch);
                ASSERT_NE(p, nullptr);
                locked.push_back(p[15 * (pitch / 2) + 10]);
                locked.push_back(p[30 * (pitch / 2) + 40]);
                p[25 * (pitch / 2) + 30] = 0xFFFF;
                KRXUnlockSurface(target);
                break;
            }
            case RELOAD:
                ASSERT_EQ(KRX3DLoadTexture(context, 8, 0, 4, 4, 4, texture, 0, others.data()), 1);
                break;
            case REFILL:
                ASSERT_EQ(KRX3DFillPalette(context, palette, 0, 32, 0, 5, recoloured.data()), 1);
                break;
            case RELEASE:
                ASSERT_EQ(KRX3DReleaseTexture(context, texture), 1);
                texture = 0;
                break;
            case WORKERS:
                KRX3DSetWorkers(workers == 1 ? 3 : 1, 5, 9);
                break;
            }
            ASSERT_EQ(Run(second.Finish()), between == RELEASE ? KRX3D_ERR_TEXTURE : KRX3D_OK);
            std::vector<uint16_t> image;
            for (int32_t y = 0; y < H; y++)
                for (int32_t x = 0; x < W; x++)
                    image.push_back(Pixel(x, y));
            images.push_back(image);
            KRX3DReleaseTexture(context, texture);
            KRX3DReleasePalette(context, palette);
        }
        EXPECT_EQ(images[1], images[0]) << "between the buffers: " << between;
        EXPECT_GT(CountNot(Rgb(10, 20, 30)), W * H / 2) << between;
        if (between == LOCK) {
            ASSERT_EQ(locked.size(), 4u);
            EXPECT_NE(locked[0], Rgb(10, 20, 30));
            EXPECT_EQ(locked[2], locked[0]);
            EXPECT_EQ(locked[3], locked[1]);
        }
    }
    KRX3DSetWorkers(1, 0, 0);
}

TEST(KrxTilesWorkers, ThePoolRunsEveryTileOnceWhateverTheirNumber)
{
    struct Count {
        std::vector<std::atomic<int32_t>> seen;
        explicit Count(int32_t n) : seen((size_t)n) {}
    };
    for (int32_t workers : {1, 2, 7, 64})
        for (int32_t tiles : {1, 3, 100, 1000}) {
            Count c(tiles);
            KRXTilesRun(workers, tiles, [](void *data, int32_t tile) {
                ((Count *)data)->seen[(size_t)tile].fetch_add(1, std::memory_order_relaxed);
            }, &c);
            for (int32_t t = 0; t < tiles; t++)
                ASSERT_EQ(c.seen[(size_t)t].load(), 1) << workers << " workers, tile " << t << " of " << tiles;
            EXPECT_LE(KRXTilesGetThreadCount(), workers - 1);
        }
    KRXTilesStop();
    EXPECT_EQ(KRXTilesGetThreadCount(), 0);
}

// A started job runs while the caller goes on, every tile once, and ends
// before the next job begins, started or run.
TEST(KrxTilesWorkers, AStartedJobRunsBesideTheCallerAndEndsBeforeTheNext)
{
    struct Jobs {
        int32_t tiles = 0;
        std::atomic<int32_t> first{0}, second{0}, early{0};
        std::atomic<int> release{0};
    };
    auto first = [](void *data, int32_t) { ((Jobs *)data)->first.fetch_add(1); };
    auto second = [](void *data, int32_t) {
        Jobs &k = *(Jobs *)data;
        if (k.first.load() != k.tiles)
            k.early.fetch_add(1);
        k.second.fetch_add(1);
    };
    for (int32_t threads : {0, 1, 3, 8})
        for (int32_t tiles : {1, 5, 200})
            for (int run : {0, 1}) {
                Jobs j;
                j.tiles = tiles;
                KRXTilesStart(threads, tiles, first, &j);
                if (run)
                    KRXTilesRun(4, tiles, second, &j);
                else {
                    KRXTilesStart(3, tiles, second, &j);
                    KRXTilesWait();
                }
                EXPECT_EQ(KRXTilesIdle(), 1);
                EXPECT_EQ(j.first.load(), tiles) << threads << " threads, " << tiles << " tiles";
                EXPECT_EQ(j.second.load(), tiles);
                EXPECT_EQ(j.early.load(), 0) << "the next job began before the started one ended";
            }
    // While its tile has not ended the job is not idle, and waiting ends it.
    Jobs j;
    KRXTilesStart(2, 1, [](void *data, int32_t) {
        while (((Jobs *)data)->release.load() == 0)
            std::this_thread::yield();
        ((Jobs *)data)->first.fetch_add(1);
    }, &j);
    EXPECT_EQ(KRXTilesIdle(), 0);
    j.release.store(1);
    KRXTilesWait();
    EXPECT_EQ(KRXTilesIdle(), 1);
    EXPECT_EQ(j.first.load(), 1);
    KRXTilesStop();
    EXPECT_EQ(KRXTilesGetThreadCount(), 0);
}

}  // namespace
