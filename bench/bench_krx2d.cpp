// Full-screen work of the rendering library's 2D half: the 800 x 600 fills
// and blits that a screen redraw costs, and one flip with its capture.
#include <benchmark/benchmark.h>

#include "platform/krx/krx.h"

namespace {

struct Screen {
    int32_t device = 0;
    int32_t context = 0;
    KRXSurface_t *front = nullptr;
    KRXSurface_t *back = nullptr;
    KRXSurface_t *picture = nullptr;

    Screen()
    {
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        KRXInitialize(0);
        device = KRXOpenDevice("SOFTWARE", 0, 1, 0);
        front = KRXCreateSurface(device, 800, 600, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
        back = KRXGetBackbuffer(front);
        context = KRXCreateContext(device);
        KRXAttachSurface(context, back, KRX_ATTACH_BACKBUFFER);
        picture = KRXCreateSurface(device, 800, 600, KRX_SURFACE_OFFSCREEN, 4, nullptr, 0, 0);
        // Every fourth pixel is the key, so keyed blits branch both ways.
        for (int32_t y = 0; y < 600; y++)
            for (int32_t x = 0; x < 800; x++)
                *KRXSurfacePixel(picture, x, y) = (x & 3) == 0 ? 0 : (uint16_t)(x * 31 + y);
        KRXSetChromaKey(picture, 0, 16);
    }
    ~Screen() { KRXTerminate(); }
};

void BM_Fill800x600(benchmark::State &state)
{
    Screen s;
    uint32_t colour = 0;
    for (auto _ : state) {
        KRXBltFill(s.back, nullptr, colour++, 16);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_Fill800x600);

void BM_Blit800x600(benchmark::State &state)
{
    Screen s;
    for (auto _ : state) {
        KRXBlt(s.back, s.picture, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_Blit800x600);

void BM_TransparentBlit800x600(benchmark::State &state)
{
    Screen s;
    for (auto _ : state) {
        KRXBltTransparent(s.back, s.picture, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_TransparentBlit800x600);

// A 400 x 300 picture stretched over the whole screen.
void BM_StretchBlit800x600(benchmark::State &state)
{
    Screen s;
    KRXRect_t quarter = {0, 0, 400, 300};
    for (auto _ : state) {
        KRXBlt(s.back, s.picture, &quarter, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(BM_StretchBlit800x600);

// The flip and the copy of the frame into the capture sink.
void BM_Present800x600(benchmark::State &state)
{
    Screen s;
    for (auto _ : state)
        KRXPresent(s.context, s.front);
}
BENCHMARK(BM_Present800x600);

}  // namespace
