// A full-screen redraw of the GUI: a background picture, 48 panels with an
// outline, a darkened icon and a line of text each, and the flip; measured
// as the refresh a screen change costs (DisplayInvalidateAll, then the two
// refreshes that bring both buffers up to date) and as one refresh alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/image.h"
#include "lib/gui/textdef.h"
#include "lib/gui/widget.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/tgawrite.h"
#include "tools/resbuild/zipwrite.h"

namespace {

// Draws a synthetic 800 x 600 screen through the real widget, image, font and display code and
// times its refreshes. Screen first writes a temporary archive with generated pictures and a
// rasterised font, then starts the display and builds the widget tree from it. Both benchmarks
// share that one instance through TheScreen and skip when its ok flag is false. The 8 x 6 panels
// with their gaps end at x 798 and y 592, just inside the screen.
const int PANELS_X = 8, PANELS_Y = 6;
const int PANEL_W = 96, PANEL_H = 92;

// Passed to DrawPanel as the widget's user data, so it has to stay at the same address as long as
// the widget is drawn.
struct Panel {
    DduiTextDef_t def;
    char text[32];
};

// The order sets what lies on top: fill, outline and rule first, then the icon as a child widget,
// and the text last. Coordinates are relative to the panel. The rule lies at height - 24, which is
// 68, just above the text that starts at 70.
void DrawPanel(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    Panel *panel = (Panel *)userData;
    dduiGdcFillRect(gdc, DduiRect_t{2, 2, widget->width - 2, widget->height - 2}, 0x2104);
    dduiGdcDrawRect(gdc, DduiRect_t{1, 1, widget->width - 2, widget->height - 2}, 0xC0C0C0);
    dduiGdcDrawLine(gdc, 2, 2, 4, widget->height - 24, widget->width - 4, widget->height - 24, 0x00FFFF);
    dduiWidgetDrawChildren(widget, gdc);
    dduiTextDefDraw(panel->text, &panel->def, gdc);
}

// The display with its screen, set up once for all runs.
struct Screen {
    std::string archive;
    // Given its full size here and never resized, because the widgets keep pointers to the
    // elements.
    std::vector<Panel> panels = std::vector<Panel>(PANELS_X * PANELS_Y);
    // Set only at the end of the constructor, so any early return leaves it false.
    bool ok = false;

    Screen()
    {
        MemoryInit();
        TmrInit(nullptr, 10);
        // Chosen before DisplayInit, so the display comes up without a window.
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        // The archive must be open before the images and the font below are asked for by name.
        if (!MakeArchive())
            return;
        if (DisplayInit(nullptr, DISPLAY_MODE_800X600, "SOFTWARE", 0, nullptr, 0) != 1)
            return;
        Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface);
        dduiFontMgrInit(4);

        DduiWidget_t *background = dduiWidgetCreate(nullptr, nullptr, nullptr);
        DduiImage_t *picture = dduiImageCreate("back.tga");
        if (picture == nullptr)
            return;
        dduiWidgetAddImage(background, picture);
        dduiWidgetSelectImage(background, picture);
        dduiWidgetAddChild(GDisplayRootWidget, background);
        for (int i = 0; i < PANELS_X * PANELS_Y; i++) {
            Panel &panel = panels[(size_t)i];
            // Clears the fields that are not set below.
            std::memset(&panel.def, 0, sizeof(panel.def));
            std::strcpy(panel.def.fontName, "bench15.fnt");
            panel.def.flags = DDUI_TEXT_COLOUR | DDUI_TEXT_CENTRE;
            panel.def.colour = 0x40E0FF;
            panel.def.rect = {4, PANEL_H - 22, PANEL_W - 4, PANEL_H - 4};
            panel.def.x = 4;
            panel.def.y = PANEL_H - 22;
            std::snprintf(panel.text, sizeof(panel.text), "Panel %d", i + 1);
            if (dduiTextDefSetup(&panel.def) != 1)
                return;
            DduiWidget_t *w = dduiWidgetCreate(nullptr, DrawPanel, &panel);
            // i % 8 is the column and i / 8 the row: panel 10 is in column 2 of row 1, at x 16 + 2
            // * 98 = 212 and y 10 + 98 = 108.
            dduiWidgetSetPos(w, 16 + (i % PANELS_X) * (PANEL_W + 2), 10 + (i / PANELS_X) * (PANEL_H + 6));
            dduiWidgetSetSize(w, PANEL_W, PANEL_H);
            DduiWidget_t *icon = dduiWidgetCreate(nullptr, nullptr, nullptr);
            DduiImage_t *image = dduiImageCreate("icon.tga");
            // Neighbouring panels alternate between two blend values, so a redraw does not repeat
            // a single one.
            dduiImageSetBlend(image, i % 2 ? 60 : 100);
            dduiWidgetAddImage(icon, image);
            dduiWidgetSelectImage(icon, image);
            dduiWidgetSetPos(icon, 16, 6);
            dduiWidgetAddChild(w, icon);
            dduiWidgetAddChild(background, w);
        }
        ok = true;
    }
    // Runs at process exit, as the instance is static. It shuts down the fonts and display before
    // the archive, and memory last, since the others were set up after it. The temporary file is
    // deleted once the archive is closed.
    ~Screen()
    {
        dduiFontMgrShutdown();
        Display3DShutdown();
        DisplayShutdown();
        UnzipCloseArchive();
        std::remove(archive.c_str());
        TmrShutdown();
        MemoryShutdown();
    }

    // Makes the pictures in memory, rasterises the font from an installed TrueType file, and packs
    // all three into an archive that it then opens. Returns false at the first step that fails.
    bool MakeArchive()
    {
        std::vector<uint16_t> back(800 * 600), icon(64 * 56);
        // Packs RGB565 stripes: red from x, green from y and blue from the diagonal, each 0 to 31.
        // Green is shifted by 6, into the upper five of its six bits. At x 40, y 100 the parts are
        // 10, 10 and 17, giving 0x5291.
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                back[(size_t)y * 800 + x] = (uint16_t)((x / 4 % 32) << 11 | (y / 10 % 32) << 6 | ((x + y) / 8 % 32));
        for (int y = 0; y < 56; y++)
            for (int x = 0; x < 64; x++) {
                int dx = x - 32, dy = y - 28;
                // A disc of radius 26 around (32, 28), with 0 outside it. From y 32 on the shifted
                // row reaches bit 11, which full red has already set, so green starts again from 0
                // and red is unchanged.
                icon[(size_t)y * 64 + x] = dx * dx + dy * dy < 26 * 26 ? (uint16_t)(0xF800 | (y << 6) | x / 2) : 0;
            }
        FontDef_t def;
        def.member = "bench15.fnt";
        def.family = "DejaVuSans";
        def.pixelSize = 15;
        def.colourable = 1;
        def.ttfPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        FontImage_t font;
        std::string error;
        if (!FontRasterise(def, &font, &error)) {
            std::fprintf(stderr, "font: %s\n", error.c_str());
            return false;
        }
        std::vector<uint8_t> fontFile = FontEncodeFile(font);
        std::vector<uint8_t> backFile = TgaEncode16(800, 600, back.data());
        std::vector<uint8_t> iconFile = TgaEncode16(64, 56, icon.data());
        const char *tmp = std::getenv("TMPDIR");
        // The process id keeps benchmarks running at the same time from overwriting each other's
        // archive.
        archive = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench_gui_" + std::to_string(getpid()) + ".res";
        ZipWriter_t *zip = ZipWriterOpen(archive.c_str(), &error);
        if (zip == nullptr)
            return false;
        int added = ZipWriterAdd(zip, "back.tga", backFile.data(), backFile.size(), 0, &error) &&
                    ZipWriterAdd(zip, "icon.tga", iconFile.data(), iconFile.size(), 0, &error) &&
                    ZipWriterAdd(zip, "bench15.fnt", fontFile.data(), fontFile.size(), 0, &error);
        // The close is tested first so that it runs even when an add failed.
        if (!ZipWriterClose(zip, &error) || !added)
            return false;
        return UnzipOpenArchiveChecked(archive.c_str()) == 0;
    }
};

// The static is built on the first call, so the setup happens once and before the caller's timed
// loop.
Screen &TheScreen()
{
    static Screen screen;
    return screen;
}

// A screen change: the whole screen invalidated and both buffers redrawn.
void BM_FullScreenChange(benchmark::State &state)
{
    Screen &s = TheScreen();
    if (!s.ok) {
        state.SkipWithError("the screen could not be set up");
        return;
    }
    for (auto _ : state) {
        DisplayInvalidateAll();
        // Refreshing until nothing is pending makes each iteration a complete change and leaves no
        // work over for the next.
        while (DisplayIsRedrawPending())
            DisplayRefresh();
    }
    state.counters["changes_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenChange)->Unit(benchmark::kMillisecond);

// One full-screen refresh: clear, the whole tree drawn, the flip.
void BM_FullScreenRefresh(benchmark::State &state)
{
    Screen &s = TheScreen();
    if (!s.ok) {
        state.SkipWithError("the screen could not be set up");
        return;
    }
    for (auto _ : state) {
        // Passes a local copy, so the global rectangle stays as it is whatever the call does with
        // its argument.
        DduiRect_t all = GDisplayScreenRect;
        DisplayAddDirtyRect(&all);
        DisplayRefresh();
    }
    // Finishes redraws still pending after the last iteration, off the clock, so that they do not
    // fall to a later benchmark.
    while (DisplayIsRedrawPending())
        DisplayRefresh();
    state.counters["frames_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
