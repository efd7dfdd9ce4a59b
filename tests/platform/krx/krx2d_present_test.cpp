// Presenting: the capture sink and its PNG pictures, the letterbox, and the
// SDL window backend on SDL's dummy video driver.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/krx/krx.h"
#include "platform/krx/krxpng.h"
#include "tests/support/testwork.h"

namespace {

std::string WorkPath(const char *name)
{
    return TestWorkPath(name);
}

uint32_t Get32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// A decoded PNG picture of the kind the writer makes.
struct Png {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colourType = 0, interlace = 0;
    std::vector<uint8_t> rgb;   // width x height x 3
    std::vector<std::string> chunks;
};

// Reads the chunks (checking every CRC), inflates the IDAT data and takes
// off the filter bytes, which must all be 0.
bool Decode(const std::vector<uint8_t> &file, Png *png)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0)
        return false;
    std::vector<uint8_t> idat;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        uint32_t length = Get32(&file[at]);
        if (at + 12 + length > file.size())
            return false;
        std::string type((const char *)&file[at + 4], 4);
        const uint8_t *data = &file[at + 8];
        uLong crc = crc32(0L, &file[at + 4], length + 4);
        if (crc != Get32(&file[at + 8 + length]))
            return false;
        png->chunks.push_back(type);
        if (type == "IHDR" && length == 13) {
            png->width = Get32(data);
            png->height = Get32(data + 4);
            png->depth = data[8];
            png->colourType = data[9];
            png->interlace = data[12];
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        }
        at += 12 + length;
    }
    if (at != file.size() || png->width == 0)
        return false;
    size_t rowBytes = 1 + 3 * (size_t)png->width;
    std::vector<uint8_t> raw(rowBytes * png->height);
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size())
        return false;
    for (uint32_t y = 0; y < png->height; y++) {
        if (raw[y * rowBytes] != 0)
            return false;
        png->rgb.insert(png->rgb.end(), raw.begin() + y * rowBytes + 1, raw.begin() + (y + 1) * rowBytes);
    }
    return true;
}

std::vector<uint8_t> ReadFile(const std::string &path)
{
    std::vector<uint8_t> data;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return data;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return data;
}

TEST(Krx2dPng, ChannelsWidenToTheFullEightBits)
{
    struct {
        uint16_t pixel;
        uint8_t r, g, b;
    } cases[] = {
        {0x0000, 0, 0, 0},       {0xFFFF, 255, 255, 255}, {0xF800, 255, 0, 0},  {0x07E0, 0, 255, 0},
        {0x001F, 0, 0, 255},     {0x8410, 132, 130, 132}, {0x0821, 8, 4, 8},    {0x7BEF, 123, 125, 123},
    };
    for (auto &c : cases) {
        uint8_t r, g, b;
        KRXPngExpand565(c.pixel, &r, &g, &b);
        EXPECT_EQ(r, c.r) << std::hex << c.pixel;
        EXPECT_EQ(g, c.g) << std::hex << c.pixel;
        EXPECT_EQ(b, c.b) << std::hex << c.pixel;
    }
}

TEST(Krx2dPng, PictureDecodesToThePixelsAtTheirPitch)
{
    // 5 x 3 pixels at a pitch of 16 bytes, the padding full of noise.
    const int32_t W = 5, H = 3, pitch = 16;
    std::vector<uint16_t> buf(pitch / 2 * H, 0xDEAD);
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++)
            buf[y * (pitch / 2) + x] = (uint16_t)((x * 6) << 11 | (y * 20) << 5 | (x + y));
    std::vector<uint8_t> file;
    ASSERT_EQ(KRXPngEncode565(buf.data(), W, H, pitch, &file), 1);
    Png png;
    ASSERT_TRUE(Decode(file, &png));
    EXPECT_EQ(png.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 3u);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.colourType, 2);
    EXPECT_EQ(png.interlace, 0);
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            uint8_t r, g, b;
            KRXPngExpand565(buf[y * (pitch / 2) + x], &r, &g, &b);
            const uint8_t *p = &png.rgb[(y * W + x) * 3];
            EXPECT_EQ(p[0], r);
            EXPECT_EQ(p[1], g);
            EXPECT_EQ(p[2], b);
        }

    EXPECT_EQ(KRXPngEncode565(buf.data(), W, H, 2 * W - 2, &file), 0);
    EXPECT_EQ(KRXPngEncode565(buf.data(), 0, H, pitch, &file), 0);
    EXPECT_EQ(KRXPngEncode565(nullptr, W, H, pitch, &file), 0);
    EXPECT_EQ(KRXPngWrite565("/nonexistent-folder/x.png", buf.data(), W, H, pitch), 0);
}

// ---------------------------------------------------------------------------
// The capture sink

TEST(Krx2dCapture, LastFrameIsKeptAndWrittenAsPng)
{
    KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
    int32_t dev = KRXOpenDevice("SOFTWARE", 0, 1, KRX_DEVICE_FULLSCREEN);
    ASSERT_NE(dev, 0);
    EXPECT_EQ(KRXPresentGetWindow(), nullptr);
    EXPECT_EQ(KRXCaptureGetFrame(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(KRXCaptureWritePng(WorkPath("none.png").c_str()), 0);

    KRXSurface_t *front = KRXCreateSurface(dev, 800, 600, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    ASSERT_NE(front, nullptr);
    KRXSurface_t *back = KRXGetBackbuffer(front);
    int32_t rc = KRXCreateContext(dev);
    KRXAttachSurface(rc, back, KRX_ATTACH_BACKBUFFER);

    // A picture for a person: colour bars over a grey field.
    const uint16_t bars[] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF, 0xFFFF, 0x0000};
    KRXBltFill(back, nullptr, 0x8410, 16);
    for (int32_t i = 0; i < 8; i++) {
        KRXRect_t r = {40 + i * 90, 100, 120 + i * 90, 500};
        KRXBltFill(back, &r, bars[i], 16);
    }
    std::vector<uint16_t> drawn;
    for (int32_t y = 0; y < 600; y++)
        for (int32_t x = 0; x < 800; x++)
            drawn.push_back(*KRXSurfacePixel(back, x, y));
    ASSERT_EQ(KRXPresent(rc, front), 1);

    const uint16_t *frame = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(KRXCaptureGetFrame(&frame, &w, &h), 1);
    ASSERT_EQ(w * h, 800 * 600);
    EXPECT_EQ(std::vector<uint16_t>(frame, frame + w * h), drawn);

    std::string path = WorkPath("krx2d_capture.png");
    ASSERT_EQ(KRXCaptureWritePng(path.c_str()), 1);
    Png png;
    ASSERT_TRUE(Decode(ReadFile(path), &png));
    ASSERT_EQ(png.width, 800u);
    ASSERT_EQ(png.height, 600u);
    for (size_t i = 0; i < drawn.size(); i++) {
        uint8_t r, g, b;
        KRXPngExpand565(drawn[i], &r, &g, &b);
        ASSERT_EQ(png.rgb[i * 3], r) << i;
        ASSERT_EQ(png.rgb[i * 3 + 1], g) << i;
        ASSERT_EQ(png.rgb[i * 3 + 2], b) << i;
    }
    // The surface writer gives the same picture.
    std::string direct = WorkPath("krx2d_front.png");
    ASSERT_EQ(KRXPngWriteSurface(direct.c_str(), front), 1);
    EXPECT_EQ(ReadFile(direct), ReadFile(path));

    // The frame outlives the device, and goes with the next open.
    KRXTerminate();
    EXPECT_EQ(KRXCaptureGetFrame(nullptr, nullptr, nullptr), 1);
    dev = KRXOpenDevice("SOFTWARE", 0, 1, 0);
    ASSERT_NE(dev, 0);
    EXPECT_EQ(KRXCaptureGetFrame(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(KRXCaptureGetFrameCount(), 0u);
    KRXTerminate();
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
}

TEST(Krx2dCapture, BackendFollowsTheEnvironmentUnlessSet)
{
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    const char *old = std::getenv("HVVKR_VIDEO");
    std::string saved = old != nullptr ? old : "";
    setenv("HVVKR_VIDEO", "headless", 1);
    EXPECT_EQ(KRXPresentGetBackend(), KRX_BACKEND_HEADLESS);
    setenv("HVVKR_VIDEO", "sdl", 1);
    EXPECT_EQ(KRXPresentGetBackend(), KRX_BACKEND_SDL);
    KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
    EXPECT_EQ(KRXPresentGetBackend(), KRX_BACKEND_HEADLESS);
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    if (old != nullptr)
        setenv("HVVKR_VIDEO", saved.c_str(), 1);
    else
        unsetenv("HVVKR_VIDEO");
}

TEST(Krx2dCapture, LetterboxKeepsTheAspectRatio)
{
    struct {
        int32_t ww, wh, fw, fh;
        int32_t x, y, w, h;
    } cases[] = {
        {800, 600, 800, 600, 0, 0, 800, 600},
        {1920, 1080, 800, 600, 240, 0, 1440, 1080},   // wide screen: bars left and right
        {1024, 1024, 800, 600, 0, 128, 1024, 768},    // square: bars above and below
        {1280, 1024, 800, 600, 0, 32, 1280, 960},
        {641, 480, 640, 480, 0, 0, 640, 480},         // the odd column goes to the right bar
        {0, 600, 800, 600, 0, 0, 0, 0},
    };
    for (auto &c : cases) {
        int32_t x, y, w, h;
        KRXPresentFit(c.ww, c.wh, c.fw, c.fh, &x, &y, &w, &h);
        EXPECT_EQ(x, c.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(y, c.y) << c.ww << "x" << c.wh;
        EXPECT_EQ(w, c.w) << c.ww << "x" << c.wh;
        EXPECT_EQ(h, c.h) << c.ww << "x" << c.wh;
    }
}

// ---------------------------------------------------------------------------
// The SDL backend (SDL's dummy video driver unless the environment names
// another, e.g. x11 under Xvfb)

uint32_t Rgb(uint16_t pixel)
{
    uint8_t r, g, b;
    KRXPngExpand565(pixel, &r, &g, &b);
    return (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

// Each channel within 1 of the other's.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (d < -1 || d > 1)
            return false;
    }
    return true;
}

TEST(Krx2dSdl, WindowOpensPresentsLetterboxedAndCloses)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    KRXPresentSetBackend(KRX_BACKEND_SDL);
    // Windowed at 640 x 480; the primary is wider than 4:3.
    int32_t dev = KRXOpenDevice("SOFTWARE", 0, 0, 0);
    ASSERT_NE(dev, 0);
    EXPECT_EQ(KRXPresentGetBackend(), KRX_BACKEND_SDL);
    ASSERT_NE(KRXPresentGetWindow(), nullptr);

    KRXSurface_t *front = KRXCreateSurface(dev, 800, 400, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    ASSERT_NE(front, nullptr);
    int32_t rc = KRXCreateContext(dev);
    KRXAttachSurface(rc, KRXGetBackbuffer(front), KRX_ATTACH_BACKBUFFER);
    KRXBltFill(KRXGetBackbuffer(front), nullptr, 0x07E0, 16);
    ASSERT_EQ(KRXPresent(rc, front), 1);
    EXPECT_EQ(KRXCaptureGetFrameCount(), 1u);

    std::vector<uint32_t> window(640 * 480);
    int32_t w = 0, h = 0;
    ASSERT_EQ(KRXPresentReadWindow(window.data(), (int32_t)window.size(), &w, &h), 1);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // 800 x 400 in 640 x 480: 640 x 320 at y = 80, black bars above and below.
    const uint32_t green = Rgb(0x07E0);
    for (int32_t y : {0, 40, 78, 82, 240, 397, 402, 479})
        for (int32_t x : {0, 320, 639}) {
            bool bar = y < 80 || y >= 400;
            bool edge = y == 78 || y == 82 || y == 397 || y == 402;
            if (edge)
                continue;
            EXPECT_TRUE(Near(window[y * 640 + x], bar ? 0u : green)) << x << "," << y;
        }
    EXPECT_TRUE(Near(window[90 * 640 + 5], green));
    EXPECT_EQ(window[60 * 640 + 5] & 0xFFFFFF, 0u);

    // Too small a buffer: the size comes back, nothing is read.
    EXPECT_EQ(KRXPresentReadWindow(window.data(), 10, &w, &h), 0);
    EXPECT_EQ(w, 640);

    KRXTerminate();
    EXPECT_EQ(KRXPresentGetWindow(), nullptr);
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
}

TEST(Krx2dSdl, AScaleOfOneShowsTheFrameExactly)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    KRXPresentSetBackend(KRX_BACKEND_SDL);
    int32_t dev = KRXOpenDevice("SOFTWARE", 0, 1, 0);
    ASSERT_NE(dev, 0);
    KRXSurface_t *front = KRXCreateSurface(dev, 800, 600, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    KRXSurface_t *back = KRXGetBackbuffer(front);
    int32_t rc = KRXCreateContext(dev);
    KRXAttachSurface(rc, back, KRX_ATTACH_BACKBUFFER);
    for (int32_t y = 0; y < 600; y++)
        for (int32_t x = 0; x < 800; x++)
            *KRXSurfacePixel(back, x, y) = (uint16_t)(x * 37 + y * 1031);
    ASSERT_EQ(KRXPresent(rc, front), 1);

    std::vector<uint32_t> window(800 * 600);
    int32_t w = 0, h = 0;
    ASSERT_EQ(KRXPresentReadWindow(window.data(), (int32_t)window.size(), &w, &h), 1);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    // SDL widens the 5- and 6-bit channels with its own rounding: allow 1.
    int mismatches = 0;
    for (int32_t y = 0; y < 600; y++)
        for (int32_t x = 0; x < 800; x++)
            if (!Near(window[y * 800 + x], Rgb(*KRXSurfacePixel(front, x, y))) && mismatches++ < 5)
                ADD_FAILURE() << x << "," << y << ": 0x" << std::hex << window[y * 800 + x] << " for 0x"
                              << *KRXSurfacePixel(front, x, y);
    EXPECT_EQ(mismatches, 0);
    KRXTerminate();
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
}

// Sets an environment variable for the life of the object, then puts the
// old value back (or removes it).
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : _name(name)
    {
        const char *old = std::getenv(name);
        _had = old != nullptr;
        if (_had)
            _old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_had)
            setenv(_name.c_str(), _old.c_str(), 1);
        else
            unsetenv(_name.c_str());
    }

private:
    std::string _name, _old;
    bool _had = false;
};

// What the environment chooses is a display a person can see: SDL's drivers
// that show nothing are refused (the program then says it has no display),
// and the video is shut again. Only the capture sink runs without one.
TEST(Krx2dSdl, TheEnvironmentNeverTakesADriverThatShowsNothing)
{
    ScopedEnv video("HVVKR_VIDEO", nullptr);
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    for (const char *driver : {"dummy", "offscreen"}) {
        ScopedEnv sdl("SDL_VIDEODRIVER", driver);
        for (int32_t fullscreen : {0, KRX_DEVICE_FULLSCREEN}) {
            EXPECT_EQ(KRXOpenDevice("SOFTWARE", 0, 1, fullscreen), 0) << driver;
            EXPECT_EQ(KRXPresentGetWindow(), nullptr) << driver;
            EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << driver;
        }
    }
    {
        ScopedEnv headless("HVVKR_VIDEO", "headless");
        int32_t dev = KRXOpenDevice("SOFTWARE", 0, 1, KRX_DEVICE_FULLSCREEN);
        EXPECT_NE(dev, 0);
        EXPECT_EQ(KRXPresentGetBackend(), KRX_BACKEND_HEADLESS);
        KRXTerminate();
    }
}

// A frame of width x height, its left half red and its right half blue,
// presented on the open device.
void PresentHalves(int32_t dev, int32_t width, int32_t height)
{
    KRXSurface_t *front = KRXCreateSurface(dev, width, height, KRX_SURFACE_PRIMARY, 3, nullptr, 0, 1);
    ASSERT_NE(front, nullptr);
    KRXSurface_t *back = KRXGetBackbuffer(front);
    int32_t rc = KRXCreateContext(dev);
    KRXAttachSurface(rc, back, KRX_ATTACH_BACKBUFFER);
    KRXRect_t left = {0, 0, width / 2, height};
    KRXRect_t right = {width / 2, 0, width, height};
    KRXBltFill(back, &left, 0xF800, 16);
    KRXBltFill(back, &right, 0x001F, 16);
    ASSERT_EQ(KRXPresent(rc, front), 1);
}

// The window changes its size after the frame was shown: the redraw puts
// the whole frame, letterboxed, into the new size, and pointer positions
// follow the new place of the frame.
TEST(Krx2dSdl, TheRedrawAfterAResizeFitsTheFrameIntoTheNewSize)
{
    ScopedEnv sdl("SDL_VIDEODRIVER", "dummy");
    KRXPresentSetBackend(KRX_BACKEND_SDL);
    int32_t dev = KRXOpenDevice("SOFTWARE", 0, 0, 0);   // a 640 x 480 window
    ASSERT_NE(dev, 0);
    EXPECT_EQ(KRXPresentRedraw(), 0);                   // nothing shown yet
    PresentHalves(dev, 640, 480);
    const uint32_t red = Rgb(0xF800), blue = Rgb(0x001F);

    struct {
        int32_t width, height;   // the window's new size
        int32_t x, y, w, h;      // where the frame must stand in it
    } cases[] = {
        {1000, 300, 300, 0, 400, 300},    // wide: bars left and right
        {320, 480, 0, 120, 320, 240},     // tall: bars above and below
        {640, 480, 0, 0, 640, 480},       // back to the frame's size
    };
    for (auto &c : cases) {
        SDL_SetWindowSize(KRXPresentGetWindow(), c.width, c.height);
        SDL_PumpEvents();
        ASSERT_EQ(KRXPresentRedraw(), 1);
        std::vector<uint32_t> window((size_t)c.width * c.height);
        int32_t w = 0, h = 0;
        ASSERT_EQ(KRXPresentReadWindow(window.data(), (int32_t)window.size(), &w, &h), 1);
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        auto at = [&](int32_t x, int32_t y) { return window[(size_t)y * c.width + x]; };
        const int32_t midY = c.y + c.h / 2, midX = c.x + c.w / 2;
        EXPECT_TRUE(Near(at(c.x + 2, midY), red)) << c.width << "x" << c.height;
        EXPECT_TRUE(Near(at(c.x + c.w - 3, midY), blue)) << c.width << "x" << c.height;
        EXPECT_TRUE(Near(at(midX - 3, c.y + 1), red)) << c.width << "x" << c.height;
        EXPECT_TRUE(Near(at(midX + 3, c.y + c.h - 2), blue)) << c.width << "x" << c.height;
        if (c.x > 1) {
            EXPECT_EQ(at(c.x - 2, midY) & 0xFFFFFF, 0u) << c.width << "x" << c.height;
            EXPECT_EQ(at(c.x + c.w + 1, midY) & 0xFFFFFF, 0u) << c.width << "x" << c.height;
        }
        if (c.y > 1) {
            EXPECT_EQ(at(midX, c.y - 2) & 0xFFFFFF, 0u) << c.width << "x" << c.height;
            EXPECT_EQ(at(midX, c.y + c.h + 1) & 0xFFFFFF, 0u) << c.width << "x" << c.height;
        }
        // The frame's centre and its top-left corner, in window coordinates;
        // points beyond the frame go to its edges.
        struct {
            int32_t x, y, fx, fy;
        } points[] = {{midX, midY, 320, 240},
                      {c.x, c.y, 0, 0},
                      {-50, -50, 0, 0},
                      {c.width + 50, c.height + 50, 639, 479}};
        for (auto &p : points) {
            int32_t px = p.x, py = p.y;
            KRXPresentWindowToFrame(&px, &py);
            EXPECT_EQ(px, p.fx) << c.width << "x" << c.height << " at " << p.x << "," << p.y;
            EXPECT_EQ(py, p.fy) << c.width << "x" << c.height << " at " << p.x << "," << p.y;
        }
    }
    KRXTerminate();
    KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
    EXPECT_EQ(KRXPresentRedraw(), 0);                   // no window to draw into
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
}

}  // namespace
