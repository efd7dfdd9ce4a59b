// What a player sees: the built program on an X server of its own (Xvfb,
// no window manager) at 800 x 600, 1024 x 768 and 1920 x 1080, windowed and
// full screen. The server's own picture of its screen (the root window, which
// Xvfb keeps in a file), cut to where the frame must stand (as large as fits
// with its aspect kept: the whole desktop full screen, the 800 x 600 window
// windowed) and scaled back to 800 x 600, is the frame the program last
// presented (its capture sink's picture), and everything around it is
// black. After the window is made smaller the frame fits into it again.
// Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/krx/krxpng.h"
#include "platform/krx/krxpresent.h"
#include "tests/source/main/maintestutil.h"

namespace fs = std::filesystem;

namespace {

// A picture as 0x00RRGGBB values, row after row.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int32_t x, int32_t y) const { return rgb[(size_t)y * (size_t)width + (size_t)x]; }
};

uint32_t Big32(const std::string &data, size_t at)
{
    return (uint32_t)(uint8_t)data[at] << 24 | (uint32_t)(uint8_t)data[at + 1] << 16 |
           (uint32_t)(uint8_t)data[at + 2] << 8 | (uint32_t)(uint8_t)data[at + 3];
}

// The screen as Xvfb keeps it (-fbdir): an X window dump of 32-bit pixels.
bool ReadScreen(const std::string &path, Picture *out)
{
    std::string d = MainTestReadFile(path);
    if (d.size() < 100)
        return false;
    const uint32_t headerSize = Big32(d, 0), width = Big32(d, 16), height = Big32(d, 20);
    const uint32_t byteOrder = Big32(d, 28), bitsPerPixel = Big32(d, 44), bytesPerLine = Big32(d, 48);
    const uint32_t masks[3] = {Big32(d, 56), Big32(d, 60), Big32(d, 64)};
    const uint32_t colours = Big32(d, 76);
    const size_t pixels = (size_t)headerSize + (size_t)colours * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || d.size() < pixels + (size_t)bytesPerLine * height)
        return false;
    out->width = (int32_t)width;
    out->height = (int32_t)height;
    out->rgb.resize((size_t)width * height);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t *p = (const uint8_t *)d.data() + pixels + (size_t)y * bytesPerLine + (size_t)x * 4;
            uint32_t v = byteOrder == 0 ? (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                                              (uint32_t)p[3] << 24
                                        : (uint32_t)p[3] | (uint32_t)p[2] << 8 | (uint32_t)p[1] << 16 |
                                              (uint32_t)p[0] << 24;
            uint32_t rgb = 0;
            for (uint32_t mask : masks) {
                int shift = mask != 0 ? __builtin_ctz(mask) : 0;
                rgb = rgb << 8 | ((v & mask) >> shift & 0xFF);
            }
            out->rgb[(size_t)y * width + x] = rgb;
        }
    return true;
}

// The capture sink's picture: 8-bit RGB, each row with filter 0, the data in
// one IDAT chunk (krxpng.h).
bool ReadCapture(const std::string &path, Picture *out)
{
    std::string d = MainTestReadFile(path);
    if (d.size() < 33 || d.compare(12, 4, "IHDR") != 0)
        return false;
    const uint32_t width = Big32(d, 16), height = Big32(d, 20);
    std::vector<uint8_t> raw((size_t)height * (1 + (size_t)width * 3));
    for (size_t at = 8; at + 8 <= d.size();) {
        uint32_t length = Big32(d, at);
        if (d.compare(at + 4, 4, "IDAT") == 0) {
            uLongf size = (uLongf)raw.size();
            if (uncompress(raw.data(), &size, (const Bytef *)d.data() + at + 8, length) != Z_OK ||
                size != raw.size())
                return false;
            out->width = (int32_t)width;
            out->height = (int32_t)height;
            out->rgb.resize((size_t)width * height);
            for (uint32_t y = 0; y < height; y++) {
                const uint8_t *row = &raw[(size_t)y * (1 + (size_t)width * 3) + 1];
                for (uint32_t x = 0; x < width; x++)
                    out->rgb[(size_t)y * width + x] =
                        (uint32_t)row[3 * x] << 16 | (uint32_t)row[3 * x + 1] << 8 | row[3 * x + 2];
            }
            return true;
        }
        at += 12 + (size_t)length;
    }
    return false;
}

// The picture written as a PNG file for a person to look at.
void WritePicture(const Picture &picture, const std::string &path)
{
    std::vector<uint16_t> pixels(picture.rgb.size());
    for (size_t i = 0; i < pixels.size(); i++) {
        uint32_t c = picture.rgb[i];
        pixels[i] = (uint16_t)((c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F));
    }
    KRXPngWrite565(path.c_str(), pixels.data(), picture.width, picture.height, picture.width * 2);
}

// The screen's rectangle x, y, w, h scaled back to the frame's size (each
// frame pixel the bilinear sample of the screen at its centre) and held
// against the frame: the mean difference per channel over the whole frame,
// and the largest difference of the means of 10 x 10 blocks (scaling blurs
// single pixels, never a block). Around the rectangle the screen must be
// black. An empty text when it matches, else what differs.
std::string Compare(const Picture &screen, const Picture &frame, int32_t rx, int32_t ry, int32_t rw, int32_t rh)
{
    const double meanLimit = 6.0, blockLimit = 24.0;
    const int32_t block = 10;
    std::ostringstream why;
    if (rw <= 0 || rh <= 0 || rx < 0 || ry < 0 || rx + rw > screen.width || ry + rh > screen.height)
        return "the frame's place lies off the screen";
    auto channel = [](uint32_t c, int k) { return (double)(c >> (16 - 8 * k) & 0xFF); };
    std::vector<double> scaled((size_t)frame.width * frame.height * 3);
    for (int32_t y = 0; y < frame.height; y++)
        for (int32_t x = 0; x < frame.width; x++) {
            double sx = rx + (x + 0.5) * rw / frame.width - 0.5, sy = ry + (y + 0.5) * rh / frame.height - 0.5;
            int32_t x0 = (int32_t)std::floor(sx), y0 = (int32_t)std::floor(sy);
            double fx = sx - x0, fy = sy - y0;
            auto clampX = [&](int32_t v) { return v < rx ? rx : v > rx + rw - 1 ? rx + rw - 1 : v; };
            auto clampY = [&](int32_t v) { return v < ry ? ry : v > ry + rh - 1 ? ry + rh - 1 : v; };
            for (int k = 0; k < 3; k++) {
                double top = channel(screen.At(clampX(x0), clampY(y0)), k) * (1 - fx) +
                             channel(screen.At(clampX(x0 + 1), clampY(y0)), k) * fx;
                double bottom = channel(screen.At(clampX(x0), clampY(y0 + 1)), k) * (1 - fx) +
                                channel(screen.At(clampX(x0 + 1), clampY(y0 + 1)), k) * fx;
                scaled[((size_t)y * frame.width + x) * 3 + k] = top * (1 - fy) + bottom * fy;
            }
        }
    double total = 0, worstBlock = 0;
    for (int32_t by = 0; by < frame.height / block; by++)
        for (int32_t bx = 0; bx < frame.width / block; bx++)
            for (int k = 0; k < 3; k++) {
                double a = 0, b = 0;
                for (int32_t y = by * block; y < (by + 1) * block; y++)
                    for (int32_t x = bx * block; x < (bx + 1) * block; x++) {
                        double s = scaled[((size_t)y * frame.width + x) * 3 + k], f = channel(frame.At(x, y), k);
                        a += s;
                        b += f;
                        total += std::fabs(s - f);
                    }
                worstBlock = std::max(worstBlock, std::fabs(a - b) / (block * block));
            }
    double mean = total / ((double)frame.width * frame.height * 3);
    if (mean > meanLimit || worstBlock > blockLimit)
        why << "the frame differs: mean " << mean << " (limit " << meanLimit << "), worst block " << worstBlock
            << " (limit " << blockLimit << "); ";
    int64_t lit = 0;
    for (int32_t y = 0; y < screen.height; y++)
        for (int32_t x = 0; x < screen.width; x++) {
            bool inside = x >= rx - 1 && x <= rx + rw && y >= ry - 1 && y <= ry + rh;
            uint32_t c = screen.At(x, y);
            if (!inside && ((c >> 16 & 0xFF) > 8 || (c >> 8 & 0xFF) > 8 || (c & 0xFF) > 8))
                lit++;
        }
    if (lit > 0)
        why << lit << " pixels outside the frame are not black; ";
    return why.str();
}

// An X server of its own on a screen of width x height whose picture is
// kept in the file Screen(); black, with no pointer drawn.
class Xvfb {
public:
    Xvfb(int32_t width, int32_t height, const std::string &folder) : _folder(folder)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]), screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-fbdir", folder,
                                         "-br", "-nocursor", "-nolisten", "tcp"};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string log = folder + "/xvfb.log";
        _pid = fork();
        if (_pid == 0) {
            close(fds[0]);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            execvp(argv[0], argv.data());
            _exit(121);
        }
        close(fds[1]);
        std::string number;
        struct pollfd p = {fds[0], POLLIN, 0};
        char c = 0;
        while (_pid > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            _display = ":" + number;
    }
    ~Xvfb()
    {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    const std::string &Display() const { return _display; }
    std::string Screen() const { return _folder + "/Xvfb_screen0"; }

private:
    std::string _folder, _display;
    pid_t _pid = -1;
};

// The program's one window on the server: its place and size. false when
// there is none.
bool FindWindow(::Display *x, Window *window, XWindowAttributes *place)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput) {
            *window = children[i];
            *place = a;
            found = true;
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

struct Desktop {
    int32_t width, height;
    bool windowed;
};

std::string Name(const Desktop &d)
{
    return std::to_string(d.width) + "x" + std::to_string(d.height) + (d.windowed ? "-windowed" : "-full");
}

// Waits until the screen holds the program's last frame at x, y, w, h (the
// menu settles after its first frames); the last difference when it never
// does. The screen is kept as a picture for a person to look at.
std::string WaitForFit(const Xvfb &server, const std::string &capture, int32_t x, int32_t y, int32_t w, int32_t h,
                       const std::string &keep)
{
    std::string why = "no picture of the screen";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Picture screen, frame;
        if (!ReadScreen(server.Screen(), &screen) || !ReadCapture(capture, &frame))
            continue;
        why = Compare(screen, frame, x, y, w, h);
        if (why.empty()) {
            WritePicture(screen, keep);
            return why;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return why;
}

// One desktop: the program shows its menu there, the frame fits, and (in a
// window) fits again after the window is made smaller. What went wrong, or
// an empty text.
std::string CheckDesktop(const Desktop &d, const std::string &base)
{
    const std::string folder = base + "/" + Name(d);
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder + "/screen", error);
    MainTestCopyInstallFolder(folder);
    Xvfb server(d.width, d.height, folder + "/screen");
    if (server.Display().empty())
        return Name(d) + ": Xvfb did not start: " + MainTestReadFile(folder + "/screen/xvfb.log");
    const std::string capture = folder + "/frame.png", log = folder + "/hvvkr.log";
    pid_t game = MainTestStart({HV_TEST_HVVKR}, folder, log, nullptr,
                               {{"DISPLAY", server.Display().c_str()},
                                {"HVVKR_CAPTURE_PNG", capture.c_str()},
                                {"HVVKR_WINDOWED", d.windowed ? "1" : nullptr},
                                {"SDL_VIDEODRIVER", nullptr},
                                {"WAYLAND_DISPLAY", nullptr},
                                {"XAUTHORITY", nullptr}});
    std::string result;
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (d.windowed) {
        x = (d.width - 800) / 2;
        y = (d.height - 600) / 2;
        w = 800;
        h = 600;
    } else {
        KRXPresentFit(d.width, d.height, 800, 600, &x, &y, &w, &h);
    }
    std::string why = MainTestWaitForFile(capture, 20.0)
                          ? WaitForFit(server, capture, x, y, w, h, base + "/screen-" + Name(d) + ".png")
                          : "no frame";
    if (!why.empty())
        result += Name(d) + ": " + why + "\n";

    if (d.windowed && result.empty()) {
        ::Display *display = XOpenDisplay(server.Display().c_str());
        Window window;
        XWindowAttributes place{};
        if (display == nullptr || !FindWindow(display, &window, &place)) {
            result += Name(d) + ": the program's window is not on the screen\n";
        } else {
            const int32_t newWidth = 640, newHeight = 300;
            XResizeWindow(display, window, newWidth, newHeight);
            XSync(display, False);
            KRXPresentFit(newWidth, newHeight, 800, 600, &x, &y, &w, &h);
            why = WaitForFit(server, capture, place.x + x, place.y + y, w, h,
                             base + "/screen-" + Name(d) + "-resized.png");
            if (!why.empty())
                result += Name(d) + " after the resize: " + why + "\n";
        }
        if (display != nullptr)
            XCloseDisplay(display);
    }
    kill(game, SIGTERM);
    int status = MainTestWaitFor(game, 10.0);
    if (status != 255)
        result += Name(d) + ": the program ended with " + std::to_string(status) + "\n";
    if (!result.empty())
        result += MainTestReadFile(log);
    return result;
}

TEST(Screen, UnderXvfbTheWholeFrameFitsEveryDesktopWindowedAndFullScreen)
{
    if (system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    MainTestFolder folder("screen");
    const Desktop desktops[] = {{800, 600, false},  {800, 600, true},    {1024, 768, false},
                                {1024, 768, true},  {1920, 1080, false}, {1920, 1080, true}};
    std::vector<std::string> results(sizeof(desktops) / sizeof(desktops[0]));
    std::vector<std::thread> runs;
    for (size_t i = 0; i < results.size(); i++)
        runs.emplace_back([&, i] { results[i] = CheckDesktop(desktops[i], folder.Path()); });
    for (std::thread &run : runs)
        run.join();
    for (size_t i = 0; i < results.size(); i++)
        EXPECT_EQ(results[i], "") << Name(desktops[i]);
}

}  // namespace
