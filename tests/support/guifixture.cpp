/*
 * Runs GUI tests on a display without a window and gives them small pictures, fonts, clicks and
 * pixel counts to work with. Services come up first, because the leak baseline reads the UI memory
 * pool; then the display starts, the test runs, the display stops and the services go last. The
 * GuiTestDisplay_t passed to start and stop carries the baseline and the cursor between them, so
 * both calls need the same one.
 */
#include "tests/support/guifixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/image.h"
#include "lib/gui/scratch.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/srctext.h"

void GuiTestStartServices(void)
{
    MemoryInit();
    OsAssertSetHandler(nullptr);
    OsClockSetManual(1);
    TmrInit(nullptr, 10);
}

void GuiTestStopServices(void)
{
    // The timers stop while the clock is still manual, and the memory pools go last.
    TmrShutdown();
    OsClockSetManual(0);
    MemoryShutdown();
}

void GuiTestNoteLeakStart(GuiTestDisplay_t *display)
{
    // What the suite already holds at this point becomes the baseline and is not reported as a
    // leak later.
    display->uiBlocks = HeapPoolBlockCount(MemUIPool);
    display->liveWidgets = dduiWidgetGetLiveCount();
}

void GuiTestExpectNoLeaks(const GuiTestDisplay_t *display)
{
    EXPECT_EQ(dduiMouseThreadIsRunning(), 0) << "the mouse thread still runs";
    EXPECT_EQ(dduiWidgetGetLiveCount(), display->liveWidgets) << "widgets left alive";
    EXPECT_EQ(dduiImageCacheGetCount(), 0) << "images left in the cache";
    // DisplayShutdown releases forgotten scratch surfaces itself, so they show only in this
    // counter and not as surviving surfaces.
    EXPECT_EQ(dduiScratchGetLeftAtReleaseAll(), 0) << "scratch surfaces nobody released";
    EXPECT_EQ(KRXGetSurfaceCount(), 0) << "surfaces of the rendering library left";
    EXPECT_EQ(HeapPoolBlockCount(MemUIPool), display->uiBlocks) << "blocks of the UI pool left behind";
}

int GuiTestStartDisplay(GuiTestDisplay_t *display)
{
    GuiTestNoteLeakStart(display);
    // The backend has to be chosen before DisplayInit opens the device.
    KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
    if (DisplayInit(nullptr, DISPLAY_MODE_800X600, "SOFTWARE", 0, display->redraw, 0) != 1) {
        ADD_FAILURE() << "the headless display does not start";
        return 0;
    }
    // The 3D layer is given the render context and surfaces that DisplayInit has just made, so it
    // can't start earlier.
    if (display->start3D &&
        Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface) != 1) {
        ADD_FAILURE() << "the display's 3D layer does not start";
        return 0;
    }
    if (display->fontCount > 0)
        dduiFontMgrInit(display->fontCount);
    if (display->cursor) {
        DduiMouseCursor_t *cursor = &display->mouseCursor;
        *cursor = {};
        cursor->header = {0, 0, 1, 0, 1, 1, 0, 0};
        cursor->scratch = dduiScratchCreate(1, 1, nullptr, nullptr);
        cursor->surface = dduiScratchGetSurface(cursor->scratch);
        dduiMouseSetCursor(cursor);
    }
    return 1;
}

void GuiTestStopDisplay(GuiTestDisplay_t *display)
{
    if (display->cursor) {
        // The mouse lets go of the cursor before its surface is released. Both happen ahead of
        // DisplayShutdown, or the fixture's own scratch would be counted as left behind.
        dduiMouseSetCursor(nullptr);
        dduiScratchRelease(display->mouseCursor.scratch);
        display->mouseCursor.scratch = nullptr;
        display->mouseCursor.surface = nullptr;
    }
    Display3DShutdown();
    DisplayShutdown();
    // Checked only after both shutdowns, since surfaces and cached images are expected to exist
    // until then.
    GuiTestExpectNoLeaks(display);
    KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
}

TestArchiveMember_t GuiTestPicture(const std::string &name, const std::string &source)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    PicPicture_t picture;
    // Parsing runs only if the text was read. On a refusal the test is marked failed but goes on,
    // with an empty member that has no extension.
    if (SrcFileFromText(name + ".txt", source, &file, &errors) != 1 || PicParseSource(file, &picture, &errors) != 1) {
        ADD_FAILURE() << "picture " << name << ": " << (errors.empty() ? "refused" : errors[0]);
        return {name, {}};
    }
    return {name + PicExtension(picture), PicBuildFile(picture)};
}

std::vector<uint8_t> GuiTestPlainFont(int colourable)
{
    FontImage_t image;
    image.height = 10;
    image.spacing = 1;
    image.spaceWidth = 4;
    image.lineGap = 2;
    image.colourable = colourable;
    image.widths.assign(FONT_GLYPH_COUNT, 4);
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, image.height);
    // The sheet must reach the right edge of the furthest cell, including the one column left of
    // each glyph: a cell at x 20 with 4 drawn columns needs a width of 25.
    for (const FontCell_t &c : cells)
        image.sheetWidth = std::max(image.sheetWidth, c.x + 1 + c.drawnWidth);
    image.sheetHeight = FONT_SHEET_ROWS * image.height;
    image.sheet.assign((size_t)image.sheetWidth * image.sheetHeight, FONT_BACKGROUND_PLAIN);
    for (const FontCell_t &c : cells)
        for (int row = 1; row < image.height; row++)
            for (int x = c.x + 1; x < c.x + 1 + c.drawnWidth; x++)
                image.sheet[(size_t)(c.y + row) * image.sheetWidth + x] = 0xF800;
    return FontEncodeFile(image);
}

void GuiTestClickWidget(DduiWidget_t *widget)
{
    DduiPoint_t p = dduiWidgetGetScreenPos(widget);
    // A 40 x 20 widget at (100, 50) is clicked at (120, 60).
    const int32_t x = p.x + widget->width / 2, y = p.y + widget->height / 2;
    DisplayHandleInput(WM_MOUSEMOVE, 0, WinMsgMakePoint(x, y));
    DisplayHandleInput(WM_LBUTTONDOWN, 0, WinMsgMakePoint(x, y));
    DisplayHandleInput(WM_LBUTTONUP, 0, WinMsgMakePoint(x, y));
}

int32_t GuiTestCountNear(int32_t x0, int32_t y0, int32_t w, int32_t h, int r, int g, int b, int tolerance)
{
    const uint16_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    // -1 keeps a missing frame apart from a frame with no matching pixel, which gives 0.
    if (!KRXCaptureGetFrame(&pixels, &width, &height))
        return -1;
    int32_t n = 0;
    // The rectangle is not clipped to the frame, so the caller must keep it inside.
    for (int32_t y = y0; y < y0 + h; y++)
        for (int32_t x = x0; x < x0 + w; x++) {
            const uint16_t p = pixels[(size_t)y * width + x];
            // Widening 5-6-5 bits by shifting leaves the low bits zero: white 0xFFFF reads as 248,
            // 252, 248. Looking for 255 in red or blue therefore needs a tolerance of at least 7.
            const int pr = (p >> 11) << 3, pg = ((p >> 5) & 63) << 2, pb = (p & 31) << 3;
            if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance)
                n++;
        }
    return n;
}
