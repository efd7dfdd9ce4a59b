// Frames of the software 3D path at 800 x 600 (bench/raster_scene.h): the
// scene written through the command buffer, executed and rasterised, with
// one worker and with eight (in bands of 16 rows and of 32); and the same
// scene through the software OpenGL renderer the bench is built against
// (the peer), with one thread and with all of the machine's, in the same
// run.
//
// The peer picks its thread count once per process, so each count runs in
// a child process of its own, started before anything else: the parent
// asks it for a frame of a scene and gets back the time the frame took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>
#include <sys/wait.h>

#include "bench/raster_scene.h"

#if defined(HV_BENCH_PEER)
#include <GL/osmesa.h>

#include <chrono>
#endif

namespace {

using rasterscene::KINDS;

void RunOurs(benchmark::State &state, int32_t kind)
{
    rasterscene::Scene scene;
    KRX3DSetWorkers((int32_t)state.range(0), 0, (int32_t)state.range(1));
    for (auto _ : state) {
        scene.Frame(KINDS[kind]);
        benchmark::DoNotOptimize(scene.target->pixels[0]);
    }
    KRX3DSetWorkers(1, 0, 0);
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["polygons"] = rasterscene::QUADS;
    state.counters["threads"] = (double)state.range(0);
}

#if defined(HV_BENCH_PEER)
// ---------------------------------------------------------------------------
// The peer: the scene in the fixed-function pipeline, into an RGB565 buffer.

struct Peer {
    OSMesaContext gl = nullptr;
    std::vector<uint16_t> buffer;
    GLuint texture = 0;
    std::vector<float> xyzw, rgba, st;   // the quads as vertex arrays, w carried for perspective

    int Start()
    {
        gl = OSMesaCreateContextExt(OSMESA_RGB_565, 0, 0, 0, nullptr);
        if (gl == nullptr)
            return 0;
        buffer.assign((size_t)(rasterscene::WIDTH * rasterscene::HEIGHT), 0);
        if (!OSMesaMakeCurrent(gl, buffer.data(), GL_UNSIGNED_SHORT_5_6_5, rasterscene::WIDTH, rasterscene::HEIGHT))
            return 0;
        OSMesaPixelStore(OSMESA_Y_UP, 0);
        glViewport(0, 0, rasterscene::WIDTH, rasterscene::HEIGHT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, rasterscene::WIDTH, rasterscene::HEIGHT, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        // The texture with the key colour as opacity 0.
        std::vector<uint8_t> texels = rasterscene::SceneTexels();
        std::vector<uint32_t> colors = rasterscene::SceneColors();
        std::vector<uint8_t> rgbaTexels(texels.size() * 4);
        for (size_t i = 0; i < texels.size(); i++) {
            uint32_t c = colors[texels[i]];
            rgbaTexels[i * 4 + 0] = (uint8_t)(c & 0xFF);
            rgbaTexels[i * 4 + 1] = (uint8_t)((c >> 8) & 0xFF);
            rgbaTexels[i * 4 + 2] = (uint8_t)((c >> 16) & 0xFF);
            rgbaTexels[i * 4 + 3] = (c & 0xFFFFFF) == 0xFF00FF ? 0 : 255;
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rasterscene::TEXTURE_SIZE, rasterscene::TEXTURE_SIZE, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgbaTexels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        for (const KRXVertexTexture_t &v : rasterscene::SceneVertices()) {
            xyzw.insert(xyzw.end(), {v.x * v.w, v.y * v.w, 0.0f, v.w});
            rgba.insert(rgba.end(), {v.r, v.g, v.b, v.a});
            st.insert(st.end(), {v.u, v.v});
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, xyzw.data());
        glTexCoordPointer(2, GL_FLOAT, 0, st.data());
        glColorPointer(4, GL_FLOAT, 0, rgba.data());
        glFinish();
        return 1;
    }

    // The drawing mode of a scene, as the predefined states of the same
    // number draw (lib/render/contextkrx.cpp).
    void Mode(const rasterscene::Kind_t &k)
    {
        bool textured = (k.flags & KRX_VTX_TEXTURE) != 0;
        bool blended = k.state >= 10;
        bool keyed = k.state == 9;
        bool nearest = k.state == 7 || k.state == 9;
        if (k.flags & KRX_VTX_COLOR) {
            glEnableClientState(GL_COLOR_ARRAY);
        } else {
            glDisableClientState(GL_COLOR_ARRAY);
            uint32_t c = rasterscene::FOREGROUND;
            glColor4ub((GLubyte)(c & 0xFF), (GLubyte)(c >> 8), (GLubyte)(c >> 16), (GLubyte)(c >> 24));
        }
        glShadeModel(k.state == 1 || textured ? GL_SMOOTH : GL_FLAT);
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        } else {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        if (keyed || blended) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(keyed ? GL_GREATER : GL_GEQUAL, keyed ? 0.0f : (textured ? 1.0f : 10.0f) / 255.0f);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
    }

    double Frame(const rasterscene::Kind_t &k)
    {
        auto t0 = std::chrono::steady_clock::now();
        Mode(k);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, rasterscene::QUADS * 4);
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

// A child process drawing the peer's frames with one thread count.
struct PeerProcess {
    pid_t pid = -1;
    int ask = -1, answer = -1;
    int threads = 0;

    void Start(int count)
    {
        threads = count;
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            setenv("LP_NUM_THREADS", std::to_string(count).c_str(), 1);
            setenv("GALLIUM_DRIVER", "llvmpipe", 1);
            Peer peer;
            int ok = peer.Start();
            int32_t kind;
            while (read(down[0], &kind, sizeof(kind)) == (ssize_t)sizeof(kind) && kind >= 0) {
                double t = ok ? peer.Frame(KINDS[kind]) : -1.0;
                if (write(up[1], &t, sizeof(t)) != (ssize_t)sizeof(t))
                    break;
            }
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        ask = down[1];
        answer = up[0];
    }

    // The time of one frame, or a negative value when the peer cannot draw.
    double Frame(int32_t kind)
    {
        double t = -1.0;
        if (pid <= 0 || write(ask, &kind, sizeof(kind)) != (ssize_t)sizeof(kind) ||
            read(answer, &t, sizeof(t)) != (ssize_t)sizeof(t))
            return -1.0;
        return t;
    }

    void Stop()
    {
        if (pid <= 0)
            return;
        int32_t quit = -1;
        if (write(ask, &quit, sizeof(quit)) != (ssize_t)sizeof(quit)) {
        }
        close(ask);
        close(answer);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

PeerProcess _peerOne, _peerAll;

void RunPeer(benchmark::State &state, int32_t kind)
{
    PeerProcess &p = state.range(0) == 1 ? _peerOne : _peerAll;
    // The first frames of a mode build its programs: not timed.
    for (int i = 0; i < 3; i++)
        p.Frame(kind);
    double total = 0.0;
    for (auto _ : state) {
        double t = p.Frame(kind);
        if (t < 0) {
            state.SkipWithError("the peer cannot draw");
            break;
        }
        state.SetIterationTime(t);
        total += t;
    }
    state.counters["fps"] = total > 0.0 ? (double)state.iterations() / total : 0.0;
    state.counters["polygons"] = rasterscene::QUADS;
    state.counters["threads"] = p.threads;
}
#endif

}  // namespace

// The console report, and after the runs each scene's times side by side
// with the peer's over ours (the medians of a scene's repetitions).
class SceneReporter : public benchmark::ConsoleReporter {
public:
    SceneReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                _times[r.run_name.function_name + "/" + r.run_name.args].push_back(r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios(int all) const
    {
        const std::string rows = "/rows:" + std::to_string(KRX3D_DEFAULT_TILE_HEIGHT);
        const std::string allThreads = "Peer/threads:" + std::to_string(all);
        std::printf("\n%-22s %9s %9s %9s %9s %11s %11s\n", "ms a frame (median)", "ours, 1", "ours, 8", "peer, 1",
                    ("peer, " + std::to_string(all)).c_str(), "peer/ours 1", "peer/ours 8");
        for (const rasterscene::Kind_t &kind : KINDS) {
            const std::string name = std::string("BM_") + kind.name + "Scene";
            const double t[4] = {Median(name + "/workers:1" + rows), Median(name + "/workers:8" + rows),
                                 Median(name + "Peer/threads:1"), Median(name + allThreads)};
            if (t[0] < 0 && t[1] < 0 && t[2] < 0 && t[3] < 0)
                continue;
            std::printf("%-22s", kind.name);
            for (double v : t)
                Print(v, "%10.3f");
            Print(t[0] > 0 && t[2] > 0 ? t[2] / t[0] : -1.0, "%12.1f");
            Print(t[1] > 0 && t[3] > 0 ? t[3] / t[1] : -1.0, "%12.1f");
            std::printf("\n");
        }
    }

private:
    // -1 for a run not made (filtered out).
    double Median(const std::string &key) const
    {
        auto it = _times.find(key);
        if (it == _times.end() || it->second.empty())
            return -1.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }

    static void Print(double v, const char *format)
    {
        if (v < 0)
            std::printf("%*s", std::atoi(format + 1), "-");
        else
            std::printf(format, v);
    }

    std::map<std::string, std::vector<double>> _times;
};

int main(int argc, char **argv)
{
    int all = (int)std::thread::hardware_concurrency();
    // HV_BENCH_SIMD=0/1/2 draws with the per-pixel, SSE2 or AVX2 spans (at
    // most what the processor has); by default the best it has.
    if (const char *simd = std::getenv("HV_BENCH_SIMD"))
        KRXRasterSetSimdLevel((int32_t)std::atoi(simd));
    std::printf("bench_raster: spans of instruction-set level %d\n", (int)KRXRasterGetSimdLevel());
#if defined(HV_BENCH_PEER)
    _peerOne.Start(1);
    _peerAll.Start(all > 0 ? all : 1);
#else
    std::printf("bench_raster: built without the software OpenGL peer (libosmesa6-dev not found); "
                "only our rasteriser is timed\n");
#endif
    for (int32_t k = 0; k < (int32_t)(sizeof(KINDS) / sizeof(KINDS[0])); k++) {
        std::string name = std::string("BM_") + KINDS[k].name + "Scene";
        benchmark::RegisterBenchmark(name.c_str(), [k](benchmark::State &s) { RunOurs(s, k); })
            ->ArgNames({"workers", "rows"})
            ->Args({1, KRX3D_DEFAULT_TILE_HEIGHT})
            ->Args({8, KRX3D_DEFAULT_TILE_HEIGHT})
            ->Args({8, 2 * KRX3D_DEFAULT_TILE_HEIGHT})
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
#if defined(HV_BENCH_PEER)
        benchmark::RegisterBenchmark((name + "Peer").c_str(), [k](benchmark::State &s) { RunPeer(s, k); })
            ->ArgName("threads")
            ->Arg(1)
            ->Arg(all > 0 ? all : 1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
#endif
    }
    // The table follows the console's report; another format asked for is
    // shown as the library writes it.
    bool console = true;
    for (int i = 1; i < argc; i++)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            console = std::strcmp(argv[i] + 19, "console") == 0;
    benchmark::Initialize(&argc, argv);
    if (console) {
        SceneReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios(all > 0 ? all : 1);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
#if defined(HV_BENCH_PEER)
    _peerOne.Stop();
    _peerAll.Stop();
#endif
    return 0;
}
