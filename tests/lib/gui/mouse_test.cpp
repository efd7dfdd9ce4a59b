// The software cursor and the tooltip: cursors drawn by the resource builder
// and made current on a headless display; the hot spot kept across cursors,
// the screen edges, animation frames by the clock, still cursors, hiding and
// showing with the pixels under the cursor put back, the flip hand-over of
// both refreshes, the pump that presents what the cursor drew; the mouse
// thread started, following the system cursor, paused and stopped; and the
// tooltip shown after the hover delay, placed next to the pointer, drawn in
// its style and hidden again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/displaytest.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/guifile.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scratch.h"
#include "lib/gui/textdef.h"
#include "lib/gui/tip.h"
#include "lib/gui/widget.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxtest.h"
#include "platform/os/osclock.h"
#include "platform/os/osthread.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/srctext.h"

namespace {

using Bytes = std::vector<uint8_t>;

#define MOUSE_ARCHIVE_PATH "mouse_test.res"

const uint16_t PAPER = 0x1234;   // what the screen holds under the cursor
const uint16_t RED = 0xF800;
const uint16_t BLUE = 0x001F;
const uint16_t WHITE = 0xFFDF;

// The cursors. Column 0 is black, the key colour (the top-left pixel), so it
// is never drawn; the rest of each frame has one colour.
//   arrow: 8 x 8, hot spot (0, 0), red.
//   mark:  8 x 8, hot spot (3, 3), green.
//   cross: 16 x 16, hot spot (8, 8), blue.
//   spin:  8 x 32, four frames of 8 rows, 100 ms each, frame f in AnimColour(f).
//   odd:   8 x 13 in bands of 4 rows (red, blue, white) and a green row 12;
//          the builder writes it as one frame, the tests give it three.
//   wide:  16 x 8, hot spot (4, 2), white.
const char *const kArrow = "size 8 8\ncursor 0 0 1 100\nrect 1 0 7 8 #ff0000\n";
const char *const kMark = "size 8 8\ncursor 3 3 1 100\nrect 1 0 7 8 #00ff00\n";
const char *const kCross = "size 16 16\ncursor 8 8 1 100\nrect 1 0 15 16 #0000ff\n";
const char *const kWide = "size 16 8\ncursor 4 2 1 100\nrect 1 0 15 8 #ffffff\n";
const char *const kOdd =
    "size 8 13\ncursor 0 0 1 50\n"
    "rect 1 0 7 4 #ff0000\nrect 1 4 7 4 #0000ff\nrect 1 8 7 4 #ffffff\nrect 1 12 7 1 #00ff00\n";

const uint32_t kAnimRgb[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};

std::string SpinSource()
{
    std::string s = "size 8 32\ncursor 0 0 4 100\n";
    const char *colours[4] = {"#ff0000", "#00ff00", "#0000ff", "#ffffff"};
    for (int f = 0; f < 4; f++)
        s += "frame " + std::to_string(f) + "\nrect 1 0 7 8 " + colours[f] + "\n";
    return s;
}

uint16_t AnimColour(int f)
{
    return PicColourToPixel(kAnimRgb[f]);
}

Bytes Compile(const std::string &text)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    PicPicture_t picture;
    EXPECT_EQ(SrcFileFromText("cursor.txt", text, &file, &errors), 1);
    EXPECT_EQ(PicParseSource(file, &picture, &errors), 1) << (errors.empty() ? "" : errors[0]);
    return PicBuildFile(picture);
}

// A plain font 10 rows high in which every glyph is 4 pixels wide, so a text
// of n characters measures 4 n + 2; ink red.
Bytes TipFont()
{
    FontImage_t image;
    image.height = 10;
    image.spacing = 1;
    image.spaceWidth = 4;
    image.lineGap = 2;
    image.colourable = 0;
    image.widths.assign(FONT_GLYPH_COUNT, 4);
    for (int g : {10, 36, 62, 94})
        image.widths[(size_t)g] = 3;
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, image.height);
    for (const FontCell_t &c : cells)
        image.sheetWidth = std::max(image.sheetWidth, c.x + 1 + c.drawnWidth);
    image.sheetHeight = FONT_SHEET_ROWS * image.height;
    image.sheet.assign((size_t)image.sheetWidth * image.sheetHeight, FONT_BACKGROUND_PLAIN);
    for (const FontCell_t &c : cells)
        for (int row = 1; row < image.height; row++)
            for (int x = c.x + 1; x < c.x + 1 + c.drawnWidth; x++)
                image.sheet[(size_t)(c.y + row) * image.sheetWidth + x] = RED;
    return FontEncodeFile(image);
}

// A pixel of a surface the mouse thread may draw on: read under the lock.
uint16_t Px(KRXSurface_t *s, int32_t x, int32_t y)
{
    dduiMouseLock();
    uint16_t v = *KRXSurfacePixel(s, x, y);
    dduiMouseUnlock();
    return v;
}

uint16_t Front(int32_t x, int32_t y)
{
    return Px(GDisplayFrontSurface, x, y);
}

uint16_t Back(int32_t x, int32_t y)
{
    return Px(GDisplayBackSurface, x, y);
}

// 1 when the 8 x rows area at (x, y) shows the cursor's colour in columns 1-7
// and the background in column 0 (the key column).
bool ShowsCursorAt(KRXSurface_t *s, int32_t x, int32_t y, uint16_t colour, int32_t rows = 8,
                   uint16_t background = PAPER)
{
    for (int32_t r = 0; r < rows; r++) {
        if (Px(s, x, y + r) != background)
            return false;
        for (int32_t c = 1; c < 8; c++)
            if (Px(s, x + c, y + r) != colour)
                return false;
    }
    return true;
}

// 1 when nothing but the background lies in {x0, y0, x1, y1}.
bool AllPaper(KRXSurface_t *s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t background = PAPER)
{
    for (int32_t y = y0; y < y1; y++)
        for (int32_t x = x0; x < x1; x++)
            if (Px(s, x, y) != background)
                return false;
    return true;
}

void FillAll(KRXSurface_t *s, uint16_t v)
{
    dduiMouseLock();
    KRXBltFill(s, nullptr, v, 16);
    dduiMouseUnlock();
}

std::pair<int32_t, int32_t> Pos()
{
    int32_t x, y;
    dduiMouseGetPos(&x, &y);
    return {x, y};
}

std::pair<int32_t, int32_t> SystemPos()
{
    int32_t x, y;
    dduiMouseGetSystemPos(&x, &y);
    return {x, y};
}

using XY = std::pair<int32_t, int32_t>;

// Every test starts the display headless at 800 x 600 as the shell does (with
// the mouse thread running), an archive of the cursors and the tooltip font,
// paper on both buffers and a manual clock; everything is shut down again and
// nothing may stay behind.
class MouseTest : public testing::Test {
protected:
    GuiTestDisplay_t display = {.start3D = 1, .fontCount = 8};
    DduiMouseCursor_t arrow = {}, mark = {}, cross = {}, spin = {}, odd = {}, wide = {};

    void SetUp() override
    {
        MemoryInit();
        OsClockSetManual(1);
        OsClockSet(1000000);
        TmrInit(nullptr, 10);
        ASSERT_NE(TestArchiveOpen(MOUSE_ARCHIVE_PATH, {{"ARROW.CUR", Compile(kArrow)},
                                                       {"MARK.CUR", Compile(kMark)},
                                                       {"CROSS.CUR", Compile(kCross)},
                                                       {"SPIN.CUR", Compile(SpinSource())},
                                                       {"ODD.CUR", Compile(kOdd)},
                                                       {"WIDE.CUR", Compile(kWide)},
                                                       {"tip.fnt", TipFont()}}),
                  "");
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        ASSERT_EQ(dduiMouseThreadIsRunning(), 1);
        FillAll(GDisplayFrontSurface, PAPER);
        FillAll(GDisplayBackSurface, PAPER);
        dduiMouseSetSystemPos(0, 0);
    }

    void TearDown() override
    {
        for (DduiMouseCursor_t *c : {&arrow, &mark, &cross, &spin, &odd, &wide})
            dduiMouseCursorFree(c);
        GuiTestStopDisplay(&display);
        DisplayTestForgetDriverChoice();
        UnzipCloseArchive();
        TmrShutdown();
        OsClockSetManual(0);
        MemoryShutdown();
    }

    void LoadAll()
    {
        ASSERT_NE(dduiMouseCursorLoad("ARROW.CUR", &arrow), 0);
        ASSERT_NE(dduiMouseCursorLoad("MARK.CUR", &mark), 0);
        ASSERT_NE(dduiMouseCursorLoad("CROSS.CUR", &cross), 0);
        ASSERT_NE(dduiMouseCursorLoad("SPIN.CUR", &spin), 0);
        ASSERT_NE(dduiMouseCursorLoad("ODD.CUR", &odd), 0);
        odd.header.frameCount = 3;
        ASSERT_NE(dduiMouseCursorLoad("WIDE.CUR", &wide), 0);
    }
};

// The single-threaded tests drive the cursor's steps themselves.
class MouseCursor : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        dduiMouseStopThread();
        LoadAll();
    }
};

// ---------------------------------------------------------------------------
// Cursors

TEST_F(MouseCursor, LoadingFillsTheRecordAndFreeingEmptiesIt)
{
    EXPECT_STREQ(spin.curFile, "SPIN.CUR");
    EXPECT_EQ(spin.header.frameCount, 4);
    EXPECT_EQ(spin.header.frameDelay, 100);
    EXPECT_EQ(spin.header.height, 32);
    ASSERT_NE(spin.scratch, nullptr);
    EXPECT_EQ(spin.surface, dduiScratchGetSurface(spin.scratch));

    // Freeing the current cursor first makes no cursor current.
    dduiMouseSetCursor(&spin);
    const int32_t scratchCount = dduiScratchGetCount();
    dduiMouseCursorFree(&spin);
    EXPECT_EQ(dduiMouseGetCursor(), nullptr);
    EXPECT_EQ(dduiMouseIsDrawn(), 0);
    EXPECT_EQ(spin.curFile, nullptr);
    EXPECT_EQ(spin.scratch, nullptr);
    EXPECT_EQ(spin.surface, nullptr);
    EXPECT_EQ(dduiScratchGetCount(), scratchCount - 3) << "the cursor's surface and both save-unders";
    EXPECT_TRUE(AllPaper(GDisplayFrontSurface, 0, 0, 16, 16));
    dduiMouseCursorFree(nullptr);
}

TEST_F(MouseCursor, MakingACursorCurrentDrawsItAndKeepsTheHotSpotInPlace)
{
    dduiMouseSetSystemPos(100, 50);
    EXPECT_EQ(dduiMouseSetCursor(&arrow), nullptr);
    EXPECT_EQ(dduiMouseGetCursor(), &arrow);
    EXPECT_EQ(dduiMouseIsDrawn(), 1);
    EXPECT_EQ(Pos(), XY(100, 50));
    EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 100, 50, RED));
    int32_t mx, my;
    dduiMouseGetMaxPos(&mx, &my);
    EXPECT_EQ(XY(mx, my), XY(800 - 8, 600 - 8));

    // Hot spot (8, 8) after (0, 0): the image moves 8 up and left, the old
    // one is erased, and the system cursor follows.
    EXPECT_EQ(dduiMouseSetCursor(&cross), &arrow);
    EXPECT_EQ(Pos(), XY(92, 42));
    EXPECT_EQ(SystemPos(), XY(92, 42));
    EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 92, 42, BLUE));
    int32_t mx2, my2;
    dduiMouseGetMaxPos(&mx2, &my2);
    EXPECT_EQ(XY(mx2, my2), XY(800 - 16, 600 - 16));
    int32_t hx, hy;
    dduiMouseGetHotSpot(&hx, &hy);
    EXPECT_EQ(XY(hx, hy), XY(8, 8));

    // Back to (0, 0) and near the top-left corner: limited to 0.
    dduiMouseSetCursor(&arrow);
    EXPECT_EQ(Pos(), XY(100, 50));
    EXPECT_TRUE(AllPaper(GDisplayFrontSurface, 92, 42, 100, 58)) << "the cross is erased";
    dduiMouseSetSystemPos(3, 5);
    dduiMouseSetCursor(&cross);
    EXPECT_EQ(Pos(), XY(0, 0));
}

TEST_F(MouseCursor, SettingTheCurrentCursorAgainChangesNothing)
{
    dduiMouseSetSystemPos(40, 40);
    dduiMouseSetCursor(&spin);
    OsClockAdvance(150);
    dduiMouseUpdate();
    const int32_t frame = dduiMouseGetFrame();
    const uint32_t writes = KRXGetFrontWriteCount();
    const int32_t scratchCount = dduiScratchGetCount();
    dduiMouseSetSystemPos(60, 60);   // not yet followed
    EXPECT_EQ(dduiMouseSetCursor(&spin), &spin);
    EXPECT_EQ(KRXGetFrontWriteCount(), writes);
    EXPECT_EQ(SystemPos(), XY(60, 60));
    EXPECT_EQ(Pos(), XY(40, 40));
    EXPECT_EQ(dduiMouseGetFrame(), frame);
    EXPECT_EQ(dduiScratchGetCount(), scratchCount);
}

TEST_F(MouseCursor, LikeSizedCursorsKeepTheSaveUnders)
{
    dduiMouseSetCursor(&arrow);
    const int32_t scratchCount = dduiScratchGetCount();
    dduiMouseSetCursor(&mark);    // 8 x 8 as well
    EXPECT_EQ(dduiScratchGetCount(), scratchCount);
    dduiMouseSetCursor(&wide);    // 16 x 8: new ones
    EXPECT_EQ(dduiScratchGetCount(), scratchCount);
    DduiRect_t r;
    dduiMouseGetCursorRect(&r);
    EXPECT_EQ(r.right, 16);
    EXPECT_EQ(r.bottom, 8);
    dduiMouseSetCursor(nullptr);
    EXPECT_EQ(dduiScratchGetCount(), scratchCount - 2);
}

TEST_F(MouseCursor, TheCursorFollowsTheSystemCursorAndStaysOnTheScreen)
{
    dduiMouseSetCursor(&arrow);
    struct Case {
        int32_t sx, sy, x, y;
    } cases[] = {
        {10, 20, 10, 20}, {799, 300, 792, 300}, {400, 599, 400, 592}, {5000, 5000, 792, 592}, {0, 0, 0, 0},
    };
    XY last = Pos();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + ", " + std::to_string(c.sy));
        dduiMouseSetSystemPos(c.sx, c.sy);
        dduiMouseUpdate();
        EXPECT_EQ(Pos(), XY(c.x, c.y));
        EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, c.x, c.y, RED));
        EXPECT_TRUE(AllPaper(GDisplayFrontSurface, last.first, last.second, last.first + 8, last.second + 8))
            << "the old place is erased";
        last = {c.x, c.y};
    }

    // Neither moved nor animated: the step draws nothing at all.
    const uint32_t writes = KRXGetFrontWriteCount();
    OsClockAdvance(1000);
    dduiMouseUpdate();
    EXPECT_EQ(KRXGetFrontWriteCount(), writes) << "a cursor of one frame is never redrawn in place";
}

TEST_F(MouseCursor, TheFrameShownFollowsTheClock)
{
    dduiMouseSetSystemPos(200, 100);
    OsClockSet(4000);   // a multiple of the 400 ms cycle
    dduiMouseSetCursor(&spin);
    EXPECT_EQ(dduiMouseGetFrame(), 0);
    EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 200, 100, AnimColour(0)));
    const struct {
        uint32_t t;
        int32_t frame;
    } cases[] = {{4099, 0}, {4100, 1}, {4250, 2}, {4399, 3}, {4400, 0}, {4730, 3}, {5010, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        OsClockSet(c.t);
        const uint32_t writes = KRXGetFrontWriteCount();
        const int32_t before = dduiMouseGetFrame();
        dduiMouseUpdate();
        EXPECT_EQ(dduiMouseGetFrame(), c.frame);
        EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 200, 100, AnimColour(c.frame)));
        // In place: one blit onto the screen, and only when the frame changed.
        EXPECT_EQ(KRXGetFrontWriteCount() - writes, before != c.frame ? 1u : 0u);
    }
    // The same timing gives every such cursor the same frame.
    OsClockSet(4730);
    dduiMouseSetCursor(&arrow);
    dduiMouseSetCursor(&spin);
    EXPECT_EQ(dduiMouseGetFrame(), 3);
}

TEST_F(MouseCursor, RowsBelowTheLastWholeFrameAreNeverShown)
{
    dduiMouseSetSystemPos(300, 596);
    OsClockSet(100);   // (100 mod 150) / 50 = frame 2
    dduiMouseSetCursor(&odd);
    DduiRect_t r;
    dduiMouseGetCursorRect(&r);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(Pos(), XY(300, 596));   // the limit is 600 - 4
    EXPECT_EQ(dduiMouseGetFrame(), 2);
    EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 300, 596, AnimColour(3), 4));
    // The green row 12 of the picture is never drawn.
    dduiMouseSetSystemPos(300, 200);
    dduiMouseUpdate();
    EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 300, 200, AnimColour(3), 4));
    EXPECT_TRUE(AllPaper(GDisplayFrontSurface, 300, 204, 308, 214));
}

// A header without frames or without a delay gives one still frame.
TEST_F(MouseCursor, ACursorWithoutFramesOrDelayIsOneStillFrame)
{
    const struct {
        int16_t frameCount, frameDelay;
        int32_t frameHeight;
    } cases[] = {{0, 100, 32}, {4, 0, 8}, {0, 0, 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.frameCount) + " frames of " + std::to_string(c.frameDelay) + " ms");
        DduiMouseCursor_t still = {};
        ASSERT_NE(dduiMouseCursorLoad("SPIN.CUR", &still), 0);
        still.header.frameCount = c.frameCount;
        still.header.frameDelay = c.frameDelay;
        dduiMouseSetSystemPos(50, 50);
        OsClockSet(4250);
        dduiMouseSetCursor(&still);
        DduiRect_t r;
        dduiMouseGetCursorRect(&r);
        EXPECT_EQ(r.bottom, c.frameHeight);
        EXPECT_EQ(dduiMouseGetFrame(), 0);
        EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 50, 50, AnimColour(0)));
        const uint32_t writes = KRXGetFrontWriteCount();
        for (uint32_t t = 4251; t < 5000; t += 37) {
            OsClockSet(t);
            dduiMouseUpdate();
        }
        EXPECT_EQ(dduiMouseGetFrame(), 0);
        EXPECT_EQ(KRXGetFrontWriteCount(), writes);
        dduiMouseCursorFree(&still);
        EXPECT_TRUE(AllPaper(GDisplayFrontSurface, 50, 50, 58, 82));
    }
}

TEST_F(MouseCursor, HidingPutsThePixelsBackOnce)
{
    // Show without a cursor draws nothing.
    uint32_t writes = KRXGetFrontWriteCount();
    dduiMouseShow();
    EXPECT_EQ(KRXGetFrontWriteCount(), writes);
    EXPECT_EQ(dduiMouseIsDrawn(), 0);

    // Something under the cursor that is not paper.
    dduiMouseLock();
    KRXRect_t spot = {122, 62, 124, 64};
    KRXBltFill(GDisplayFrontSurface, &spot, WHITE, 16);
    dduiMouseUnlock();
    dduiMouseSetSystemPos(120, 60);
    dduiMouseSetCursor(&arrow);
    EXPECT_EQ(Front(122, 62), RED);

    dduiMouseHide();
    EXPECT_EQ(dduiMouseIsDrawn(), 0);
    EXPECT_EQ(Front(122, 62), WHITE);
    EXPECT_EQ(Front(121, 60), PAPER);
    writes = KRXGetFrontWriteCount();
    dduiMouseHide();
    EXPECT_EQ(KRXGetFrontWriteCount(), writes) << "a second hide erases nothing";

    // Hidden, the step does nothing even when the system cursor moves.
    dduiMouseSetSystemPos(300, 300);
    dduiMouseUpdate();
    EXPECT_EQ(KRXGetFrontWriteCount(), writes);
    EXPECT_EQ(Pos(), XY(120, 60));

    dduiMouseShow();
    EXPECT_EQ(Front(122, 62), RED);
    dduiMouseSetCursor(nullptr);
    EXPECT_EQ(dduiMouseIsDrawn(), 0);
    EXPECT_EQ(Front(122, 62), WHITE);
    EXPECT_EQ(Front(121, 60), PAPER);
}

// DisplayRefresh: the cursor goes into the back buffer before the flip and
// leaves the new back buffer after it; the mouse thread then erases it with
// the pixels of the new screen.
TEST_F(MouseCursor, RefreshHandsTheCursorOverAtTheFlip)
{
    dduiMouseSetSystemPos(30, 30);
    dduiMouseSetCursor(&arrow);
    // A new screen: white in the back buffer.
    FillAll(GDisplayBackSurface, WHITE);
    DisplayRefresh();
    EXPECT_EQ(Front(31, 30), RED) << "visible without a gap";
    EXPECT_EQ(Front(30, 30), WHITE);
    EXPECT_EQ(Back(31, 30), PAPER) << "the old image left the new back buffer";
    EXPECT_EQ(dduiMouseGetLockCount(), 0);

    dduiMouseSetSystemPos(200, 200);
    dduiMouseUpdate();
    EXPECT_EQ(Front(31, 30), WHITE) << "erased with the pixels of the new screen";
    EXPECT_EQ(Front(201, 200), RED);
}

// DisplayRefreshFrame: slot 0, no restore, and the cursor's rectangle joins
// the dirty area.
TEST_F(MouseCursor, RefreshFrameDrawsTheCursorAndMarksItsPlaceDirty)
{
    dduiMouseSetSystemPos(60, 70);
    dduiMouseSetCursor(&wide);   // hot spot (4, 2)
    ASSERT_EQ(Pos(), XY(56, 68));
    FillAll(GDisplayBackSurface, BLUE);   // the rendered frame
    DisplayRefreshFrame(nullptr);
    EXPECT_EQ(Front(57, 68), AnimColour(3));
    EXPECT_EQ(Front(56, 68), BLUE);
    DduiRect_t dirty;
    DisplayGetDirtyRect(&dirty);
    EXPECT_EQ(dirty.left, 56);
    EXPECT_EQ(dirty.top, 68);
    EXPECT_EQ(dirty.right, 72);
    EXPECT_EQ(dirty.bottom, 76);
    dduiMouseSetSystemPos(300, 300);
    dduiMouseUpdate();
    EXPECT_EQ(Front(57, 68), BLUE) << "the save-under holds the rendered frame";
}

TEST_F(MouseCursor, ThePumpPresentsOnlyWhatTheCursorDrew)
{
    dduiMouseSetCursor(&arrow);
    EXPECT_EQ(DisplayPumpCursor(), 1);
    EXPECT_EQ(DisplayPumpCursor(), 0);
    dduiMouseUpdate();   // not moved
    EXPECT_EQ(DisplayPumpCursor(), 0);
    dduiMouseSetSystemPos(10, 10);
    dduiMouseUpdate();
    EXPECT_EQ(DisplayPumpCursor(), 1);
    EXPECT_EQ(DisplayPumpCursor(), 0);
}

TEST_F(MouseCursor, SurfacesAreRestoredAfterALoss)
{
    dduiMouseSetCursor(&arrow);
    KRXTestMarkAllLost();
    EXPECT_EQ(KRXIsSurfaceLost(arrow.surface), 1);
    dduiMouseRestoreSurfaces();
    EXPECT_EQ(KRXIsSurfaceLost(arrow.surface), 0);
    DisplayRestoreSurfaces();
    EXPECT_EQ(dduiScratchGetSurface(arrow.scratch), arrow.surface);
}

// ---------------------------------------------------------------------------
// The thread

template <typename F>
bool WaitFor(F done)
{
    for (int i = 0; i < 2000; i++) {
        if (done())
            return true;
        OsSleepMs(1);
    }
    return done();
}

class MouseThread : public MouseTest {};

TEST_F(MouseThread, StartsDrawsPausesAndStops)
{
    LoadAll();
    dduiMouseSetSystemPos(100, 100);
    dduiMouseSetCursor(&spin);
    ASSERT_EQ(Pos(), XY(100, 100));

    // It follows the system cursor while the main thread refreshes.
    dduiMouseSetSystemPos(300, 200);
    for (int i = 0; i < 20; i++) {
        DisplayInvalidateAll();
        DisplayRefresh();
        DisplayPumpCursor();
    }
    ASSERT_TRUE(WaitFor([] { return Pos() == XY(300, 200); }));
    // It animates: the clock moves to frame 2.
    OsClockAdvance(250);
    ASSERT_TRUE(WaitFor([] { return dduiMouseGetFrame() == 2; }));
    // The refreshes cleared the screen to black.
    dduiMouseLock();
    EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 300, 200, AnimColour(2), 8, 0));
    EXPECT_TRUE(AllPaper(GDisplayFrontSurface, 100, 100, 108, 108, 0));
    EXPECT_TRUE(AllPaper(GDisplayBackSurface, 300, 200, 308, 208, 0)) << "the back buffer holds no cursor";
    dduiMouseUnlock();
    EXPECT_EQ(DisplayPumpCursor(), 1);

    // Paused, it neither follows nor animates.
    dduiMouseSuspend();
    ASSERT_TRUE(WaitFor([] { return dduiMouseThreadIsParked() == 1; }));
    dduiMouseSetSystemPos(500, 400);
    OsClockAdvance(100);
    OsSleepMs(4 * MOUSE_STEP_MS);
    EXPECT_EQ(Pos(), XY(300, 200));
    EXPECT_EQ(dduiMouseGetFrame(), 2);
    EXPECT_EQ(dduiMouseThreadIsParked(), 1);

    // Resumed, the cursor is drawn where the system cursor is now and the
    // thread goes on.
    dduiMouseResume();
    EXPECT_EQ(Pos(), XY(500, 400));
    ASSERT_TRUE(WaitFor([] { return dduiMouseThreadIsParked() == 0; }));
    ASSERT_TRUE(WaitFor([] { return dduiMouseGetFrame() == 3; }));
    dduiMouseSetSystemPos(20, 30);
    ASSERT_TRUE(WaitFor([] { return Pos() == XY(20, 30); }));
    EXPECT_TRUE(ShowsCursorAt(GDisplayFrontSurface, 20, 30, AnimColour(3), 8, 0));

    // Stopped while paused: it is let go, ends, and only then are its
    // surfaces released (TearDown shuts the display down and checks that
    // nothing stays).
    dduiMouseSuspend();
    ASSERT_TRUE(WaitFor([] { return dduiMouseThreadIsParked() == 1; }));
    dduiMouseStopThread();
    EXPECT_EQ(dduiMouseThreadIsRunning(), 0);
    EXPECT_EQ(dduiMouseThreadIsParked(), 0);
    dduiMouseSuspend();   // nothing without a thread
    dduiMouseResume();
    // A new thread for the shut-down to stop.
    ASSERT_EQ(dduiMouseStartThread(), 1);
    EXPECT_EQ(dduiMouseStartThread(), 1) << "a running thread is kept";
    dduiMouseSetSystemPos(40, 50);
    ASSERT_TRUE(WaitFor([] { return Pos() == XY(40, 50); }));
}

// ---------------------------------------------------------------------------
// The tooltip

class Tooltip : public MouseTest {
protected:
    DduiTip_t *tip = nullptr;

    void SetUp() override
    {
        MouseTest::SetUp();
        dduiMouseStopThread();
        LoadAll();
        dduiTipSetFrameColor(0x00FF00);   // green
        DduiTextDef_t style = {};
        style.colour = 0x0000FF;
        style.flags = DDUI_TEXT_COLOUR;
        std::strcpy(style.fontName, "tip.fnt");
        DisplaySetTipStyle(&style);
        tip = DisplayGetTip();
        ASSERT_NE(tip, nullptr);
    }

    // The pointer at (x, y) with the arrow (8 x 8, hot spot (0, 0)).
    static void Point(int32_t x, int32_t y)
    {
        GDisplayPointerX = x;
        GDisplayPointerY = y;
    }

    static void Settle()
    {
        for (int i = 0; i < 4 && DisplayIsRedrawPending(); i++)
            DisplayRefresh();
        // No redraw callback: refresh twice more so both buffers hold it.
        DisplayInvalidateAll();
        DisplayRefresh();
        DisplayInvalidateAll();
        DisplayRefresh();
    }
};

TEST_F(Tooltip, ANewTooltipIsHiddenInTheStyleOfItsTemplate)
{
    EXPECT_EQ(tip->text, nullptr);
    EXPECT_EQ(tip->widget->parent, nullptr);
    EXPECT_EQ(tip->widget->depth, DDUI_TIP_DEPTH);
    EXPECT_EQ(tip->textDef.colour, 0x0000FF);
    EXPECT_EQ(tip->textDef.flags, DDUI_TEXT_COLOUR);
    EXPECT_STREQ(tip->textDef.fontName, "tip.fnt");
    EXPECT_EQ(tip->textDef.linePtrs, nullptr);
    dduiTipHideCurrent();   // nothing shows: nothing happens
    EXPECT_EQ(tip->text, nullptr);

    // A template with a text gives a tooltip holding a copy of it.
    DduiTextDef_t withText = tip->textDef;
    char text[] = "hello";
    withText.text = text;
    DduiTip_t *other = dduiTipCreate(&withText);
    ASSERT_NE(other->text, nullptr);
    EXPECT_NE(other->text, text);
    EXPECT_STREQ(other->text, "hello");
    dduiTipFree(other);
    dduiTipFree(nullptr);
}

TEST_F(Tooltip, ItIsMeasuredAndPlacedNextToThePointer)
{
    dduiMouseSetSystemPos(100, 100);
    dduiMouseSetCursor(&arrow);
    // "abcdefghij": 10 glyphs of 4 pixels, 10 rows: {0, 0, 42, 10}, a widget of
    // 46 x 14.
    const struct {
        const char *what;
        int32_t px, py, x, y;
    } cases[] = {
        {"below and right of the pointer", 100, 100, 100, 108},
        {"near the right edge: to the left, by the text's width only", 760, 100, 718, 100 + 8},
        {"just clear of the right edge", 749, 100, 749, 108},
        {"near the bottom edge: above", 100, 590, 100, 580},
        {"just clear of the bottom edge", 100, 582, 100, 590},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Point(c.px, c.py);
        dduiTipShow(tip, "abcdefghij");
        EXPECT_EQ(tip->textDef.rect.right, 42);
        EXPECT_EQ(tip->textDef.rect.bottom, 10);
        EXPECT_EQ(tip->widget->width, 46);
        EXPECT_EQ(tip->widget->height, 14);
        EXPECT_EQ(tip->widget->x, c.x);
        EXPECT_EQ(tip->widget->y, c.y);
        EXPECT_EQ(tip->widget->parent, GDisplayRootWidget);
        EXPECT_EQ(GDisplayRootWidget->numChildren, 1) << "shown again, it moves";
    }

    // With a hot spot, above the pointer means above the hot spot's row too.
    dduiMouseSetCursor(&wide);   // 16 x 8, hot spot (4, 2)
    Point(100, 595);
    dduiTipShow(tip, "abcdefghij");
    EXPECT_EQ(tip->widget->y, 595 - 10 - 2);
    Point(100, 100);
    dduiTipShow(tip, "ab\nabcd");   // two lines: 16 + 2 wide, 10 + 2 + 10 high
    EXPECT_EQ(tip->widget->width, 18 + 4);
    EXPECT_EQ(tip->widget->height, 22 + 4);
    EXPECT_EQ(tip->widget->y, 108);
}

TEST_F(Tooltip, ItShowsAfterTheHoverDelayIsDrawnInItsStyleAndHides)
{
    dduiMouseSetSystemPos(100, 100);
    dduiMouseSetCursor(&arrow);
    dduiMouseHide();   // keep the cursor out of the pictures below
    Point(100, 100);

    // The hover timer of a widget with a tip shows it after the delay.
    static DduiTip_t *sTip;
    sTip = tip;
    const int32_t timer = TmrAddTimer(DDUI_WIDGET_DEFAULT_HOVER_DELAY, 0,
                                      [](int32_t, void *) { dduiTipShow(sTip, "abc"); }, nullptr);
    ASSERT_NE(timer, 0);
    OsClockAdvance(DDUI_WIDGET_DEFAULT_HOVER_DELAY * 10 - 1);
    TmrServiceTimers();
    EXPECT_EQ(tip->text, nullptr) << "not before the delay";
    EXPECT_EQ(tip->widget->parent, nullptr);
    OsClockAdvance(1);
    TmrServiceTimers();
    ASSERT_NE(tip->text, nullptr);
    EXPECT_STREQ(tip->text, "abc");
    EXPECT_EQ(tip->widget->parent, GDisplayRootWidget);

    // Drawn: a black box {0, 0, w - 1, h - 4} framed in green, the text from
    // (2, 2) in the font's ink. "abc": {0, 0, 14, 10}, the widget 18 x 14 at
    // (100, 108).
    Settle();
    const uint16_t green = (uint16_t)dduiDrawRgbToPixel(0x00FF00);
    EXPECT_EQ(Front(100, 108), green);   // top-left corner of the frame
    EXPECT_EQ(Front(110, 108), green);   // top edge
    EXPECT_EQ(Front(100, 115), green);   // left edge
    EXPECT_EQ(Front(101, 109), 0) << "the box is black";
    int32_t ink = 0;
    for (int32_t y = 110; y < 120; y++)
        for (int32_t x = 102; x < 114; x++)
            ink += Front(x, y) != 0 && Front(x, y) != green && Front(x, y) != PAPER;
    EXPECT_GT(ink, 0) << "the text is drawn";
    EXPECT_EQ(Front(118, 108), 0) << "nothing right of the widget";

    // Hiding takes it off the screen: the whole screen is drawn again.
    dduiTipHideCurrent();
    EXPECT_EQ(tip->text, nullptr);
    EXPECT_EQ(tip->widget->parent, nullptr);
    FillAll(GDisplayFrontSurface, WHITE);
    FillAll(GDisplayBackSurface, WHITE);
    Settle();
    EXPECT_EQ(Front(100, 108), 0) << "the root draws nothing: the area is cleared";
    EXPECT_EQ(Front(101, 109), 0);

    // A new style replaces the tooltip, hidden first when it shows.
    dduiTipShow(tip, "abc");
    DduiTextDef_t style = tip->textDef;
    style.colour = 0x00FFFF;
    style.text = nullptr;   // the shell's template has no text
    DisplaySetTipStyle(&style);
    EXPECT_EQ(GDisplayRootWidget->numChildren, 0);
    ASSERT_NE(DisplayGetTip(), nullptr);
    EXPECT_EQ(DisplayGetTip()->textDef.colour, 0x00FFFF);
    EXPECT_EQ(DisplayGetTip()->text, nullptr);
    TmrServiceTimers();   // frees the old tooltip's widget
}

}  // namespace
