// Frames per second of the software 3D path at 800 x 600: a scene of some
// thousands of polygons written through the command buffer, executed and
// rasterised, with the frame cleared first as the display does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lib/render/contextkrx.h"
#include "platform/krx/krx.h"
#include "platform/krx/krx3d.h"

namespace {

const int32_t WIDTH = 800;
const int32_t HEIGHT = 600;
const int32_t QUADS = 3000;

struct Scene {
    int32_t device = 0;
    int32_t context = 0;
    KRXSurface_t *target = nullptr;
    int32_t texture = 0;
    ContextKRX ctx;
    std::vector<KRXVertexTexture_t> vertices;   // 4 per quad

    Scene()
    {
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        KRXInitialize(0);
        device = KRXOpenDevice("SOFTWARE", 0, 1, 0);
        context = KRXCreateContext(device);
        target = KRXCreateSurface(device, WIDTH, HEIGHT, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
        KRXAttachSurface(context, target, KRX_ATTACH_BACKBUFFER);
        ctx.Setup(context);

        // A 64 x 64 texture of bands and a palette of 256 colours, index 0
        // the key colour.
        texture = KRX3DCreateTexture(context, 160, 8, 64, 64);
        std::vector<uint8_t> texels(64 * 64);
        for (int32_t y = 0; y < 64; y++)
            for (int32_t x = 0; x < 64; x++)
                texels[(size_t)(y * 64 + x)] = (uint8_t)(((x / 8 + y / 8) % 2) ? (x * 4 + y) & 0xFF : 0);
        std::vector<uint32_t> colors(256);
        for (uint32_t i = 0; i < 256; i++)
            colors[i] = i == 0 ? 0xFF00FFu : (i | ((255 - i) << 8) | (((i * 5) & 0xFF) << 16));
        int32_t palette = KRX3DCreatePalette(context, 32, 256);
        KRX3DFillPalette(context, palette, 128, 32, 0, 256, colors.data());
        KRX3DLoadTexture(context, 8, 0, 64, 64, 64, texture, 0xFF00FF, texels.data());
        KRX3DAttachPalette(context, texture, palette);

        // Quads of 12 to 44 pixels across, somewhat turned, with depth.
        uint32_t seed = 2024;
        auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (float)((seed >> 8) % range);
        };
        vertices.reserve(QUADS * 4);
        for (int32_t q = 0; q < QUADS; q++) {
            float cx = next(WIDTH + 40) - 20, cy = next(HEIGHT + 40) - 20;
            float sx = 6 + next(16), sy = 6 + next(16), skew = next(9) - 4;
            float wl = 1 + next(40) / 10.0f, wr = 1 + next(40) / 10.0f;
            float shade = 0.3f + next(70) / 100.0f;
            float u1 = 1 + next(2);
            vertices.push_back({cx - sx, cy - sy + skew, shade, shade, shade, 0.8f, 0, 0, wl});
            vertices.push_back({cx + sx, cy - sy - skew, 1, shade, shade, 0.8f, u1, 0, wr});
            vertices.push_back({cx + sx + skew, cy + sy, shade, 1, shade, 0.6f, u1, 1, wr});
            vertices.push_back({cx - sx + skew, cy + sy, shade, shade, 1, 0.9f, 0, 1, wl});
        }
    }

    ~Scene()
    {
        ctx.Cleanup();
        KRX3DShutdown();
        KRXTerminate();
    }

    void Frame(int32_t state, uint16_t flags)
    {
        uint16_t size = flags == 0 ? 8 : flags == KRX_VTX_COLOR ? 24 : 36;
        ctx.BeginFrame();
        ctx.PutOption(1);
        ctx.SelectState(state);
        ctx.SetTexture(texture);
        ctx.SetForegroundColor(0xC040A0E0);
        for (int32_t q = 0; q < QUADS; q++) {
            if (!ctx.BeginPrimitive(KRX_PRM_POLYGON, flags, 4, size))
                break;
            for (int32_t i = 0; i < 4; i++) {
                std::memcpy(ctx.p, &vertices[(size_t)(q * 4 + i)], size);
                ctx.p += size;
            }
        }
        ctx.EndFrame(0);
    }
};

void Run(benchmark::State &state, int32_t predefined, uint16_t flags)
{
    Scene scene;
    for (auto _ : state) {
        scene.Frame(predefined, flags);
        benchmark::DoNotOptimize(scene.target->pixels[0]);
    }
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["polygons"] = QUADS;
}

void BM_FlatScene(benchmark::State &state) { Run(state, 0, 0); }
void BM_GouraudScene(benchmark::State &state) { Run(state, 1, KRX_VTX_COLOR); }
void BM_FlatTranslucentScene(benchmark::State &state) { Run(state, 10, 0); }
void BM_TexturedLitFilteredScene(benchmark::State &state) { Run(state, 6, KRX_VTX_COLOR | KRX_VTX_TEXTURE); }
void BM_TexturedLitNearestScene(benchmark::State &state) { Run(state, 7, KRX_VTX_COLOR | KRX_VTX_TEXTURE); }
void BM_TexturedKeyedScene(benchmark::State &state) { Run(state, 9, KRX_VTX_COLOR | KRX_VTX_TEXTURE); }
void BM_TexturedTranslucentScene(benchmark::State &state) { Run(state, 16, KRX_VTX_COLOR | KRX_VTX_TEXTURE); }

BENCHMARK(BM_FlatScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GouraudScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTranslucentScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedLitFilteredScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedLitNearestScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedKeyedScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedTranslucentScene)->Unit(benchmark::kMillisecond);

}  // namespace
