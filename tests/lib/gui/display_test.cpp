// The display: start-up with every "3D" preference, the driver choice, the
// dirty and overlay areas with their unions, the two refreshes of every
// change, drawing of the widget tree inside the dirty area only, the flip,
// restoring after a loss, deferred destruction, the modal stack, and the 3D
// and movie glue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/gui/display.h"
#include "lib/gui/displaytest.h"
#include "lib/gui/draw.h"
#include "lib/gui/gdc.h"
#include "lib/gui/guifile.h"
#include "lib/gui/scratch.h"
#include "lib/gui/widget.h"
#include "lib/render/contextkrx.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxtest.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"

namespace {

// Painted over a surface before a step so that the result can be read back: a pixel still holding
// 0x1234 was left alone, one holding 0 was cleared. No painter in these tests uses this value.
const uint16_t JUNK = 0x1234;

// SetUp zeroes both, but building a test's widgets can already ask for redraws, so tests that
// check the count zero it again after settling.
int _redrawRequests = 0;
int32_t _redrawArg = 0;

// Counts and records only. It does not refresh, so a pending redraw stays pending until the test
// itself calls DisplayRefresh, which lets the state between two refreshes be examined.
void CountRedraw(int32_t arg)
{
    _redrawRequests++;
    _redrawArg = arg;
}

// Compares the four edges exactly. Right and bottom are exclusive throughout: a 50 x 40 widget at
// (100, 100) gives {100, 100, 150, 140}.
bool Equal(const DduiRect_t &a, const DduiRect_t &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Spells a rectangle out for failure messages, because a failed EXPECT_TRUE on Equal would
// otherwise show only "false".
std::string Str(const DduiRect_t &r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

DduiRect_t Dirty()
{
    DduiRect_t r;
    DisplayGetDirtyRect(&r);
    return r;
}

DduiRect_t Overlay()
{
    DduiRect_t r;
    DisplayGetOverlayRect(&r);
    return r;
}

// The pixel address is dereferenced unchecked, so x and y must lie inside the surface.
uint16_t Px(KRXSurface_t *s, int32_t x, int32_t y)
{
    return *KRXSurfacePixel(s, x, y);
}

void FillAll(KRXSurface_t *s, uint16_t v)
{
    KRXBltFill(s, nullptr, v, 16);
}

// A widget that fills its whole area with a display pixel and counts its
// draws.
struct Painter {
    uint16_t pixel = 0;
    int draws = 0;
};

// The rectangle starts at 0, 0 because the gdc works in the widget's own coordinates. The fill
// comes before the children, otherwise it would paint over them.
void PaintDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    Painter *p = (Painter *)userData;
    p->draws++;
    dduiGdcFillRect(gdc, DduiRect_t{0, 0, widget->width, widget->height}, p->pixel);
    dduiWidgetDrawChildren(widget, gdc);
}

// Every test starts the display headless at 800 x 600 with a counting
// redraw callback, as the shell does, and shuts everything down again.
class Display : public testing::Test {
protected:
    // Baseline taken in SetUp and compared in TearDown, so whatever a test creates outside the
    // widget tree has to be released before the test ends.
    GuiTestDisplay_t leaks = {};

    // The leak baseline is taken after the services start, and TearDown compares before they stop,
    // so what the services themselves hold is in both counts. The backend has to be chosen before
    // a test starts the display.
    void SetUp() override
    {
        GuiTestStartServices();
        GuiTestNoteLeakStart(&leaks);
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        _redrawRequests = 0;
        _redrawArg = 0;
    }
    // The 3D glue goes first because it was given the display's context and surfaces. Tests that
    // already shut down, or whose start failed, come through here too, so both shut-down calls
    // must bear being repeated. Forgetting the driver choice keeps one test's preference from
    // deciding the next one's driver.
    void TearDown() override
    {
        Display3DShutdown();
        DisplayShutdown();
        GuiTestExpectNoLeaks(&leaks);
        EXPECT_EQ(GDisplayRootWidget, nullptr);
        DisplayTestForgetDriverChoice();
        Display3DSetResourceFuncs(nullptr);
        GuiTestStopServices();
        KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    }

    // Display3DInit takes the context and surfaces that DisplayInit creates, so the order is
    // fixed. The 7 is the argument handed to CountRedraw and is checked later. A failing ASSERT
    // leaves only this helper, not the test that called it.
    void Start(const char *preference = "SOFTWARE", uint8_t mode = DISPLAY_MODE_800X600)
    {
        ASSERT_EQ(DisplayInit(nullptr, mode, preference, 0, CountRedraw, 7), 1);
        ASSERT_EQ(Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface), 1);
    }

    // Refreshes until nothing is pending (each change costs two); returns
    // the number of refreshes.
    static int Settle()
    {
        // The limit of 10 ends the loop if a refresh keeps asking for another one. With nothing
        // pending no refresh is made and the result is 0.
        int n = 0;
        while (DisplayIsRedrawPending() && n < 10) {
            DisplayRefresh();
            n++;
        }
        return n;
    }

    // A widget of the given geometry under parent (the root by default).
    static DduiWidget_t *Add(int32_t x, int32_t y, int32_t w, int32_t h, DduiWidget_t *parent = nullptr,
                             Painter *painter = nullptr)
    {
        // Without a painter the widget gets no draw callback at all. The painter is passed by
        // pointer and written on every draw, so it must outlive the refreshes. A widget attached
        // under the root is freed by DisplayShutdown; one left under a detached parent is the
        // test's to destroy.
        DduiWidget_t *widget = dduiWidgetCreate(nullptr, painter != nullptr ? PaintDraw : nullptr, painter);
        dduiWidgetSetPos(widget, x, y);
        dduiWidgetSetSize(widget, w, h);
        dduiWidgetAddChild(parent != nullptr ? parent : GDisplayRootWidget, widget);
        return widget;
    }
};

// ---------------------------------------------------------------------------
// Start-up

TEST_F(Display, EveryPreferenceFallsBackToTheSoftwareDriver)
{
    // Only the software driver exists here, so names of other drivers, a lower-case spelling, an
    // empty string and no preference at all must each end at driver 0, device 0.
    const char *preferences[] = {nullptr, "SOFTWARE", "SOFTWARE1", "P2", "3DFX", "DIRECT3D", "DIRECT3D1", "direct3d", ""};
    for (const char *preference : preferences) {
        SCOPED_TRACE(preference != nullptr ? preference : "(none)");
        // The choice is remembered across shut-downs. Without this only the first preference in
        // the list would really be evaluated.
        DisplayTestForgetDriverChoice();
        Start(preference);
        EXPECT_EQ(DisplayGetDriverIndex(), 0);
        EXPECT_EQ(DisplayGetDeviceIndex(), 0);
        EXPECT_EQ(DisplayDriverAvailable(0), 1);
        EXPECT_EQ(DisplayDriverAvailable(1), 0);
        EXPECT_EQ(DisplayDriverAvailable(2), 0);
        EXPECT_NE(GDisplayDevice, 0);
        EXPECT_EQ(KRXGetDeviceWidth(), 800);
        EXPECT_EQ(KRXGetDeviceHeight(), 600);
        // Stops here if there is no front surface, since the following lines pass it on to the
        // library.
        ASSERT_NE(GDisplayFrontSurface, nullptr);
        EXPECT_EQ(GDisplayBackSurface, KRXGetBackbuffer(GDisplayFrontSurface));
        KRXSurfaceDesc_t desc;
        ASSERT_EQ(KRXGetSurfaceDescription(GDisplayBackSurface, &desc), 1);
        EXPECT_EQ(desc.width, 800);
        EXPECT_EQ(desc.height, 600);
        // The display's render context must draw into the back buffer, the one that the next flip
        // shows.
        EXPECT_EQ(KRXContextGetTarget(DisplayGetRenderContext()), GDisplayBackSurface);
        EXPECT_EQ(KRXContextGetFlags(DisplayGetRenderContext()), KRX_ATTACH_BACKBUFFER);
        ASSERT_NE(GDisplayRootWidget, nullptr);
        EXPECT_EQ(GDisplayRootWidget->width, 800);
        EXPECT_EQ(GDisplayRootWidget->height, 600);
        EXPECT_TRUE(Equal(GDisplayScreenRect, DduiRect_t{0, 0, 800, 600}));
        // The 16-bit format has five bits of red on top, six of green and five of blue: red is
        // shifted by 11, green reaches 63, and blue loses the lower 3 of its 8 bits.
        EXPECT_EQ(GDisplayPixelFormat.redShift, 11);
        EXPECT_EQ(GDisplayPixelFormat.greenMax, 63);
        EXPECT_EQ(GDisplayPixelFormat.blueLoss, 3);
        Display3DShutdown();
        DisplayShutdown();
        // Checked inside the loop so that a surface left behind is reported with the preference
        // that caused it.
        EXPECT_EQ(KRXGetSurfaceCount(), 0);
    }
}

TEST_F(Display, TheResolutionModeGivesTheScreenSize)
{
    // Modes 1 to 3 select the three sizes. Values outside that range, here 0 and 9, fall back to
    // 640 x 480 instead of failing the start.
    struct Case {
        uint8_t mode;
        int32_t width, height;
    } cases[] = {{1, 640, 480}, {2, 800, 600}, {3, 1024, 768}, {0, 640, 480}, {9, 640, 480}};
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.mode);
        // Each case needs a full start and shut-down, because the size is settled when the device
        // is opened and the root widget takes it over.
        Start("SOFTWARE", c.mode);
        EXPECT_EQ(KRXGetDeviceWidth(), c.width);
        EXPECT_TRUE(Equal(GDisplayScreenRect, DduiRect_t{0, 0, c.width, c.height}));
        EXPECT_EQ(GDisplayRootWidget->width, c.width);
        EXPECT_EQ(GDisplayRootWidget->height, c.height);
        Display3DShutdown();
        DisplayShutdown();
    }
}

TEST_F(Display, TheDriverTableListsWhatTheLibraryOffers)
{
    // The display is not started in this test, so the library is initialised and terminated by
    // hand around the enumeration.
    KRXInitialize(0);
    DisplayDriverTable_t *table = DisplayEnumDrivers();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->driverCount, 1);
    EXPECT_STREQ(table->drivers[0].name, "SOFTWARE");
    ASSERT_EQ(table->drivers[0].deviceCount, 1);
    const DisplayDevice_t &device = table->drivers[0].devices[0];
    ASSERT_EQ(device.resolutionCount, 3);
    // The mode ids count from 0 in this order, while the display's own resolution modes count from
    // 1: 800 x 600 is mode id 1 here but mode 2 for DisplayInit.
    const int32_t sizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (int32_t r = 0; r < 3; r++) {
        EXPECT_EQ(device.resolutions[r].values[0], sizes[r][0]);
        EXPECT_EQ(device.resolutions[r].values[1], sizes[r][1]);
        EXPECT_EQ(device.resolutions[r].values[2], 16);
        EXPECT_EQ(device.resolutions[r].modeId, r);
    }
    DisplayFreeDrivers(table);
    // Freeing a null table must be accepted.
    DisplayFreeDrivers(nullptr);
    KRXTerminate();
}

// A table as a machine with more drivers would list them.
struct FakeTable {
    DisplayResolution_t resolution = {};
    DisplayDevice_t devices[3][2] = {};
    DisplayDriver_t drivers[3] = {};
    DisplayDriverTable_t table = {};

    // Only the first count entries are read from the two arrays; later drivers keep an empty name
    // and no devices. The table points into this object's own members, so a copy must have its
    // pointers set again before it is used.
    FakeTable(int32_t count, const char *names[3], const int32_t deviceCounts[3])
    {
        for (int32_t d = 0; d < count; d++) {
            std::strcpy(drivers[d].name, names[d]);
            drivers[d].deviceCount = deviceCounts[d];
            drivers[d].devices = devices[d];
            // Both device slots are always given a resolution. How many of them exist for the
            // chooser is decided by deviceCount alone.
            for (int32_t v = 0; v < 2; v++) {
                devices[d][v].resolutions = &resolution;
                devices[d][v].resolutionCount = 1;
            }
        }
        table.driverCount = count;
        table.drivers = drivers;
    }
};

TEST_F(Display, TheDriverChoiceFollowsThePreferenceWithItsFallBacks)
{
    // The two name lists differ only in the middle driver, which shows that DIRECT3D is looked up
    // by name and not taken from position 1.
    const char *full[3] = {"SOFTWARE", "DIRECT3D", "GLIDE"};
    const char *odd[3] = {"SOFTWARE", "OPENGL", "GLIDE"};
    // Device counts per driver, in table order. A driver with 0 devices is listed but cannot be
    // used.
    const int32_t all[3] = {1, 2, 1};
    const int32_t oneD3d[3] = {1, 1, 1};
    const int32_t noDevices[3] = {1, 2, 0};
    const int32_t noD3d[3] = {1, 0, 1};
    const int32_t softwareOnly[3] = {1, 0, 0};
    // The fall-backs step down one at a time. "3DFX" with a GLIDE driver that has no device goes
    // to driver 1, and with no device there either to driver 0. "DIRECT3D1" asks for the second
    // device: with two devices it gets device 1, with one it stays on the same driver and takes
    // device 0.
    struct Case {
        const char *what;
        FakeTable table;
        const char *preference;
        int32_t driver, device;
    } cases[] = {
        {"3dfx with glide", FakeTable(3, full, all), "3DFX", 2, 0},
        {"3DFX driver without a device", FakeTable(3, full, noDevices), "3DFX", 1, 0},
        {"3dfx, neither", FakeTable(3, full, softwareOnly), "3DFX", 0, 0},
        {"3dfx, software only", FakeTable(1, full, all), "3DFX", 0, 0},
        {"direct3d", FakeTable(3, full, all), "DIRECT3D", 1, 0},
        {"direct3d without device", FakeTable(3, full, noD3d), "DIRECT3D", 0, 0},
        {"direct3d under another name", FakeTable(3, odd, all), "DIRECT3D", 0, 0},
        {"direct3d1, two devices", FakeTable(3, full, all), "DIRECT3D1", 1, 1},
        {"direct3d1, one device", FakeTable(3, full, oneD3d), "DIRECT3D1", 1, 0},
        {"direct3d1 without driver", FakeTable(1, full, all), "DIRECT3D1", 0, 0},
        {"case matters", FakeTable(3, full, all), "Direct3D", 0, 0},
        {"software", FakeTable(3, full, all), "SOFTWARE", 0, 0},
        {"p2", FakeTable(3, full, all), "P2", 0, 0},
        {"none", FakeTable(3, full, all), nullptr, 0, 0},
    };
    for (Case &c : cases) {
        // The table's pointers refer into the case itself.
        c.table.table.drivers = c.table.drivers;
        for (int32_t d = 0; d < 3; d++) {
            c.table.drivers[d].devices = c.table.devices[d];
            for (int32_t v = 0; v < 2; v++)
                c.table.devices[d][v].resolutions = &c.table.resolution;
        }
        // Starting both at -1 shows that the chooser writes both results even when it falls back
        // to 0, 0.
        int32_t driver = -1, device = -1;
        DisplayChooseDriver(&c.table.table, c.preference, &driver, &device);
        EXPECT_EQ(driver, c.driver) << c.what;
        EXPECT_EQ(device, c.device) << c.what;
    }
    FakeTable table(3, full, all);
    // Valid indices run from 0 to driverCount - 1, so 3 is just past the end of this table. A
    // negative index and a missing table also count as not available.
    EXPECT_EQ(DisplayDriverAvailableIn(&table.table, 3), 0);
    EXPECT_EQ(DisplayDriverAvailableIn(&table.table, -1), 0);
    EXPECT_EQ(DisplayDriverAvailableIn(nullptr, 0), 0);
}

TEST_F(Display, TheChoiceIsMadeOncePerProcess)
{
    Start("SOFTWARE");
    Display3DShutdown();
    DisplayShutdown();
    // A later start keeps the first choice whatever it is given.
    Start("DIRECT3D1");
    EXPECT_EQ(DisplayGetDriverIndex(), 0);
    EXPECT_EQ(DisplayGetDeviceIndex(), 0);
}

TEST_F(Display, WithoutAPrimarySurfaceStartUpFails)
{
    // A device that is already open cannot be opened again, so no surface
    // can be made.
    KRXInitialize(0);
    ASSERT_NE(KRXOpenDevice("SOFTWARE", 0, 1, 0), 0);
    // A failed start must report 0 and leave neither a root widget nor a front surface behind,
    // since the globals are what the rest of the display tests for.
    EXPECT_EQ(DisplayInit(nullptr, DISPLAY_MODE_800X600, "SOFTWARE", 0, CountRedraw, 0), 0);
    EXPECT_EQ(GDisplayRootWidget, nullptr);
    EXPECT_EQ(GDisplayFrontSurface, nullptr);
    // Invalidations and input before a root exists are ignored.
    DisplayInvalidateAll();
    EXPECT_EQ(DisplayIsRedrawPending(), 0);
    EXPECT_EQ(_redrawRequests, 0);
    EXPECT_EQ(DisplayHandleInput(0x0201, 0, 0), 0);
    // There is nothing to assert: a refresh without root and surfaces simply has to return.
    DisplayRefresh();
}

// ---------------------------------------------------------------------------
// Dirty and overlay areas

TEST_F(Display, AWidgetAddsTheVisiblePartOfItsRectangle)
{
    Start();
    // Covers {100, 50, 300, 150} on the screen; the expected rectangles of the panel cases follow
    // from it.
    DduiWidget_t *panel = Add(100, 50, 200, 100);
    // Positions add up along the parents, the widget's own scroll is added, and the result is
    // clipped to each ancestor. Scrolled: 100 + 10 - 5 = 105 and 50 + 20 + 3 = 73. Half outside:
    // 280 to 330 is cut at the panel's right edge 300, and 130 to 180 at its bottom 150. "Below"
    // starts at 150, the exclusive bottom edge, so nothing remains.
    struct Case {
        const char *what;
        int32_t x, y, w, h;
        int32_t scrollX, scrollY;
        bool inPanel;
        bool added;
        DduiRect_t rect;
    } cases[] = {
        {"inside the root", 10, 20, 30, 40, 0, 0, false, true, {10, 20, 40, 60}},
        {"inside the panel", 10, 20, 30, 40, 0, 0, true, true, {110, 70, 140, 110}},
        {"scrolled", 10, 20, 30, 40, -5, 3, true, true, {105, 73, 135, 113}},
        {"half outside the panel", 180, 80, 50, 50, 0, 0, true, true, {280, 130, 300, 150}},
        {"at a negative position", -10, -20, 30, 40, 0, 0, true, true, {100, 50, 120, 70}},
        {"half outside the screen", 780, 590, 50, 50, 0, 0, false, true, {780, 590, 800, 600}},
        {"right of the panel", 201, 10, 5, 5, 0, 0, true, false, {}},
        {"below the panel", 10, 100, 5, 5, 0, 0, true, false, {}},
        {"wholly left of the panel", -40, 10, 20, 5, 0, 0, true, false, {}},
        {"of no size", 10, 10, 0, 0, 0, 0, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DduiWidget_t *widget = Add(c.x, c.y, c.w, c.h, c.inPanel ? panel : nullptr);
        widget->scrollX = c.scrollX;
        widget->scrollY = c.scrollY;
        // Attaching the widget may itself have marked areas. They are refreshed away first, so
        // that the rectangle read below comes from the one call under test.
        Settle();
        ASSERT_TRUE(Equal(Dirty(), DduiRect_t{0, 0, 0, 0})) << Str(Dirty());
        DisplayAddDirtyWidget(widget);
        if (c.added)
            EXPECT_TRUE(Equal(Dirty(), c.rect)) << Str(Dirty());
        else
            EXPECT_TRUE(Equal(Dirty(), DduiRect_t{0, 0, 0, 0})) << Str(Dirty());
        // DisplayAddDirtyWidget only enlarges the area; the invalidate calls are the ones that
        // also request a redraw.
        EXPECT_EQ(DisplayIsRedrawPending(), 0) << "adding asks for nothing";
        Settle();
        dduiWidgetDestroy(widget);
        // The timer pass frees the destroyed widget, so that no case leaves anything behind for
        // the next.
        TmrServiceTimers();
        Settle();
    }
}

TEST_F(Display, DetachedWidgetsAddNothing)
{
    Start();
    DduiWidget_t *loose = dduiWidgetCreate(nullptr, nullptr, nullptr);
    dduiWidgetSetSize(loose, 50, 50);
    // The child has a parent, but the chain ends at the loose widget and not at the root, so it
    // has no place on the screen and must add nothing either.
    DduiWidget_t *child = Add(5, 5, 10, 10, loose);
    Settle();
    DisplayAddDirtyWidget(loose);
    DisplayAddDirtyWidget(child);
    DisplayAddOverlayWidget(child);
    EXPECT_TRUE(Equal(Dirty(), DduiRect_t{0, 0, 0, 0}));
    EXPECT_TRUE(Equal(Overlay(), DduiRect_t{0, 0, 0, 0}));
    // Widgets outside the tree are not freed with the root, so the test destroys them itself.
    // Without a timer pass they stay queued until the shut-down.
    dduiWidgetDestroy(child);
    dduiWidgetDestroy(loose);
}

TEST_F(Display, AreasUniteIntoTheirBoundingRectangle)
{
    Start();
    // a covers {10, 10, 30, 30} and b {300, 200, 310, 205}. Their union keeps the smallest left
    // and top and the largest right and bottom: {10, 10, 310, 205}.
    DduiWidget_t *a = Add(10, 10, 20, 20);
    DduiWidget_t *b = Add(300, 200, 10, 5);
    Settle();
    _redrawRequests = 0;
    DisplayAddDirtyWidget(a);
    DisplayAddDirtyWidget(b);
    EXPECT_TRUE(Equal(Dirty(), DduiRect_t{10, 10, 310, 205})) << Str(Dirty());
    // An empty rectangle changes nothing.
    DduiRect_t empty = {40, 40, 40, 40};
    DisplayAddDirtyRect(&empty);
    // This one lies outside the area. If it were united like a real rectangle, the left and top
    // edges would be pulled from 10 to 0.
    DduiRect_t cleared = {0, 0, 0, 0};
    DisplayAddDirtyRect(&cleared);
    EXPECT_TRUE(Equal(Dirty(), DduiRect_t{10, 10, 310, 205}));
    DduiRect_t far = {700, 500, 720, 590};
    DisplayAddDirtyRect(&far);
    EXPECT_TRUE(Equal(Dirty(), DduiRect_t{10, 10, 720, 590}));
    EXPECT_EQ(DisplayIsRedrawPending(), 0);

    // The overlay area asks for a redraw and unites the same way.
    DisplayAddOverlayWidget(b);
    DisplayAddOverlayWidget(a);
    EXPECT_TRUE(Equal(Overlay(), DduiRect_t{10, 10, 310, 205})) << Str(Overlay());
    EXPECT_EQ(DisplayIsRedrawPending(), 1);
    EXPECT_EQ(_redrawRequests, 1);
    EXPECT_EQ(_redrawArg, 7);
}

TEST_F(Display, InvalidationsAskForOneRedrawUntilItIsDone)
{
    Start();
    DduiWidget_t *a = Add(10, 10, 20, 20);
    Settle();
    // Zeroed only after settling, so that requests made while the widget was added are not
    // counted.
    _redrawRequests = 0;
    dduiWidgetInvalidate(a);
    dduiWidgetInvalidate(a);
    DisplayInvalidateWidget(a);
    EXPECT_EQ(_redrawRequests, 1);
    EXPECT_EQ(DisplayIsRedrawPending(), 1);
    // The whole screen is not made dirty while a redraw is pending.
    DisplayInvalidateAll();
    EXPECT_TRUE(Equal(Dirty(), DduiRect_t{10, 10, 30, 30}));
    Settle();
    // Now that nothing is pending, the same call that was ignored above covers the whole screen.
    DisplayInvalidateAll();
    EXPECT_TRUE(Equal(Dirty(), DduiRect_t{0, 0, 800, 600}));
    EXPECT_EQ(_redrawRequests, 3);   // the first refresh asked again, then this one
}

TEST_F(Display, OneChangeCostsTwoRefreshesOnePerBuffer)
{
    Start();
    Painter painter{0x07E0, 0};
    DduiWidget_t *w = Add(100, 100, 50, 40, nullptr, &painter);
    Settle();
    // Filled after settling, so that only the refreshes below can replace the junk.
    FillAll(GDisplayFrontSurface, JUNK);
    FillAll(GDisplayBackSurface, JUNK);
    _redrawRequests = 0;
    painter.draws = 0;

    dduiWidgetInvalidate(w);
    EXPECT_EQ(_redrawRequests, 1);
    // Draws into the back buffer and flips. The flip exchanges the contents, so the back buffer
    // now holds the old front, which is still junk.
    DisplayRefresh();
    // The front shows the widget; the other buffer still has to follow.
    EXPECT_EQ(Px(GDisplayFrontSurface, 100, 100), 0x07E0);
    EXPECT_EQ(Px(GDisplayBackSurface, 100, 100), JUNK);
    EXPECT_EQ(DisplayIsRedrawPending(), 1);
    EXPECT_EQ(_redrawRequests, 2);
    DduiRect_t prev;
    // The area just drawn is kept as the previous one. That is how the second refresh knows what
    // to draw into the other buffer although nothing new was invalidated.
    DisplayGetPrevDirtyRect(&prev);
    EXPECT_TRUE(Equal(prev, DduiRect_t{100, 100, 150, 140}));

    DisplayRefresh();
    // (149, 139) is the last pixel inside, as the area ends before 150 and 140.
    EXPECT_EQ(Px(GDisplayFrontSurface, 149, 139), 0x07E0);
    EXPECT_EQ(Px(GDisplayBackSurface, 149, 139), 0x07E0);
    EXPECT_EQ(Px(GDisplayFrontSurface, 150, 139), JUNK) << "outside the dirty area nothing changes";
    EXPECT_EQ(DisplayIsRedrawPending(), 0);
    // The second refresh repeats an old change and must not ask again, otherwise the redraws would
    // go on for ever.
    EXPECT_EQ(_redrawRequests, 2);
    EXPECT_EQ(painter.draws, 2);
    EXPECT_EQ(Settle(), 0);
}

TEST_F(Display, RefreshDrawsOnlyTheWidgetsInsideTheDirtyArea)
{
    Start();
    Painter pa{0x001F, 0}, pb{0xF800, 0};
    DduiWidget_t *a = Add(10, 10, 100, 100, nullptr, &pa);
    DduiWidget_t *b = Add(400, 300, 100, 100, nullptr, &pb);
    DisplayInvalidateAll();
    Settle();
    EXPECT_EQ(Px(GDisplayFrontSurface, 50, 50), 0x001F);
    EXPECT_EQ(Px(GDisplayFrontSurface, 450, 350), 0xF800);
    EXPECT_EQ(Px(GDisplayFrontSurface, 300, 200), 0) << "the root draws nothing: black";

    // Both colours change but only a is invalidated. The pixel in b must therefore keep its old
    // red, even though a new draw would turn it white.
    pa.draws = pb.draws = 0;
    pa.pixel = 0x07E0;
    pb.pixel = 0xFFFF;
    dduiWidgetInvalidate(a);
    Settle();
    EXPECT_EQ(pa.draws, 2);
    EXPECT_EQ(pb.draws, 0) << "outside the clip, never drawn";
    EXPECT_EQ(Px(GDisplayFrontSurface, 50, 50), 0x07E0);
    EXPECT_EQ(Px(GDisplayBackSurface, 50, 50), 0x07E0);
    EXPECT_EQ(Px(GDisplayFrontSurface, 450, 350), 0xF800);

    // A part of a widget: only that part is drawn new.
    DduiRect_t part = {20, 20, 30, 30};
    pa.pixel = 0x0010;
    DisplayAddDirtyRect(&part);
    DisplayInvalidateWidget(b);   // b becomes dirty too: the union covers both
    // Set after the invalidation and still seen on the screen, because drawing happens in the
    // refresh and not in the call that marks the area.
    pb.pixel = 0x0001;
    Settle();
    EXPECT_EQ(Px(GDisplayFrontSurface, 25, 25), 0x0010);
    EXPECT_EQ(Px(GDisplayFrontSurface, 15, 15), 0x07E0);
    EXPECT_EQ(Px(GDisplayFrontSurface, 450, 350), 0x0001);
}

TEST_F(Display, TheDirtyAreaIsClearedAndTheTreeDrawnInDepthOrder)
{
    Start();
    Painter low{0x001F, 0}, high{0xF800, 0}, inner{0xFFFF, 0};
    // Added in the opposite order: depth decides.
    DduiWidget_t *top = Add(50, 50, 100, 100, nullptr, &high);
    dduiWidgetSetDepth(top, 5);
    DduiWidget_t *under = Add(100, 100, 100, 100, nullptr, &low);
    dduiWidgetSetDepth(under, 1);
    DduiWidget_t *plain = Add(300, 300, 20, 20);   // no drawing of its own
    // A child drawn clipped to its parent's area, at a negative position.
    Add(-10, 90, 30, 30, top, &inner);
    // Children are held in ascending depth and drawn from the first to the last, so the last one
    // ends on top. The plain widget keeps its initial depth and sorts before depth 1.
    ASSERT_EQ(GDisplayRootWidget->numChildren, 3);
    EXPECT_EQ(GDisplayRootWidget->children[0], plain);
    EXPECT_EQ(GDisplayRootWidget->children[1], under);
    EXPECT_EQ(GDisplayRootWidget->children[2], top);
    Settle();
    FillAll(GDisplayFrontSurface, JUNK);
    FillAll(GDisplayBackSurface, JUNK);
    DisplayInvalidateAll();
    Settle();
    // (120, 120) lies in both squares, {50, 50, 150, 150} and {100, 100, 200, 200}. (160, 160)
    // lies only in the lower one.
    EXPECT_EQ(Px(GDisplayFrontSurface, 120, 120), 0xF800) << "the higher depth on top";
    EXPECT_EQ(Px(GDisplayFrontSurface, 160, 160), 0x001F);
    EXPECT_EQ(Px(GDisplayFrontSurface, 310, 310), 0) << "cleared to black";
    // The child covers {40, 140, 70, 170} on the screen, and clipping to its parent leaves {50,
    // 140, 70, 150}. So (50, 145) is white, while (49, 145) and (50, 150) stay black.
    EXPECT_EQ(Px(GDisplayFrontSurface, 50, 145), 0xFFFF) << "the child";
    EXPECT_EQ(Px(GDisplayFrontSurface, 49, 145), 0) << "the child clipped to its parent";
    EXPECT_EQ(Px(GDisplayFrontSurface, 50, 150), 0);

    // Moving a widget in depth re-sorts and redraws it.
    dduiWidgetSetDepth(under, 9);
    // The order changes at once, before any refresh; the pixels follow only after settling.
    EXPECT_EQ(GDisplayRootWidget->children[2], under);
    Settle();
    EXPECT_EQ(Px(GDisplayFrontSurface, 120, 120), 0x001F);

    // Hidden widgets and their subtrees draw nothing.
    dduiWidgetSetHidden(top, 1);
    Settle();
    EXPECT_EQ(Px(GDisplayFrontSurface, 60, 60), 0);
    EXPECT_EQ(Px(GDisplayFrontSurface, 50, 145), 0);
    // Hiding also clears the on-screen state. The widget stays attached, so showing it again
    // brings back its child as well.
    EXPECT_EQ(top->onScreen, 0);
    dduiWidgetSetHidden(top, 0);
    Settle();
    EXPECT_EQ(Px(GDisplayFrontSurface, 60, 60), 0xF800);
    EXPECT_EQ(Px(GDisplayFrontSurface, 50, 145), 0xFFFF);
}

TEST_F(Display, TheOverlayIsDrawnOverTheBufferAndMergesWithAnOverlappingDirtyArea)
{
    Start();
    Painter dot{0xF800, 0};
    // A widget that draws only a 2 x 2 dot in its corner.
    DduiWidget_t *w = dduiWidgetCreate(nullptr,
                                       [](DduiWidget_t *, DduiGdc_t *gdc, void *data) {
                                           Painter *p = (Painter *)data;
                                           p->draws++;
                                           dduiGdcFillRect(gdc, DduiRect_t{0, 0, 2, 2}, p->pixel);
                                       },
                                       &dot);
    // The widget is 20 x 20 but paints only 2 x 2, so (205, 205) lies in its area without being
    // drawn. That pixel tells whether the area was cleared first.
    dduiWidgetSetPos(w, 200, 200);
    dduiWidgetSetSize(w, 20, 20);
    dduiWidgetAddChild(GDisplayRootWidget, w);
    Settle();
    FillAll(GDisplayFrontSurface, JUNK);
    FillAll(GDisplayBackSurface, JUNK);

    dduiWidgetInvalidateOverlay(w);
    EXPECT_EQ(DisplayIsRedrawPending(), 1);
    Settle();
    EXPECT_EQ(Px(GDisplayFrontSurface, 200, 200), 0xF800);
    EXPECT_EQ(Px(GDisplayFrontSurface, 205, 205), JUNK) << "the overlay is not cleared first";
    EXPECT_EQ(Px(GDisplayBackSurface, 200, 200), 0xF800);
    EXPECT_EQ(Px(GDisplayBackSurface, 205, 205), JUNK);

    // Overlapping dirty and overlay areas become one dirty area: cleared.
    DduiRect_t near = {210, 210, 230, 230};
    DisplayAddDirtyRect(&near);
    dduiWidgetInvalidateOverlay(w);
    dot.draws = 0;
    // One refresh only, so that the draw count shows the widget is not drawn a second time for the
    // overlay.
    DisplayRefresh();
    EXPECT_EQ(dot.draws, 1) << "drawn once, as dirty";
    EXPECT_EQ(Px(GDisplayFrontSurface, 205, 205), 0);
    EXPECT_EQ(Px(GDisplayFrontSurface, 229, 229), 0);
    EXPECT_EQ(Px(GDisplayFrontSurface, 230, 230), JUNK);
    EXPECT_TRUE(Equal(Overlay(), DduiRect_t{0, 0, 0, 0}));
    // The merged area has to reach the other buffer too, cleared in the same way.
    Settle();
    EXPECT_EQ(Px(GDisplayBackSurface, 205, 205), 0);
}

TEST_F(Display, RefreshFrameDrawsOverTheRenderedFrameWithoutClearing)
{
    Start();
    Painter p{0x07E0, 0};
    DduiWidget_t *w = dduiWidgetCreate(nullptr,
                                       [](DduiWidget_t *, DduiGdc_t *gdc, void *data) {
                                           dduiGdcFillRect(gdc, DduiRect_t{0, 0, 4, 4}, ((Painter *)data)->pixel);
                                       },
                                       &p);
    dduiWidgetSetPos(w, 10, 10);
    dduiWidgetSetSize(w, 40, 40);
    dduiWidgetAddChild(GDisplayRootWidget, w);
    // The frame: a 3D buffer that clears the back buffer to nothing, then
    // some junk drawn into it as a scene would.
    FillAll(GDisplayBackSurface, JUNK);
    void *frame = Display3DEndFrame();
    DisplayRefreshFrame(frame);
    EXPECT_EQ(Px(GDisplayFrontSurface, 10, 10), 0x07E0);
    // Inside the widget's {10, 10, 50, 50} but outside its 4 x 4 dot, so a cleared area would show
    // here as black.
    EXPECT_EQ(Px(GDisplayFrontSurface, 20, 20), JUNK) << "nothing cleared";
    EXPECT_EQ(DisplayIsRedrawPending(), 1) << "the other buffer follows";
    // After the flip the back buffer holds the former front, so the next frame is rendered anew. A
    // null frame passed to the refresh is accepted as well.
    FillAll(GDisplayBackSurface, JUNK);
    DisplayRefreshFrame(nullptr);
    EXPECT_EQ(Px(GDisplayFrontSurface, 10, 10), 0x07E0);
    EXPECT_EQ(DisplayIsRedrawPending(), 0);
}

// ---------------------------------------------------------------------------
// Flip and restore

TEST_F(Display, FlipPresentsTheBackBuffer)
{
    Start();
    // Makes neighbouring pixels differ, so that a shifted or wrongly strided copy is noticed. The
    // largest value, 799 * 7 + 599 * 13 = 13380, fits in 16 bits.
    for (int32_t y = 0; y < 600; y++)
        for (int32_t x = 0; x < 800; x++)
            *KRXSurfacePixel(GDisplayBackSurface, x, y) = (uint16_t)(x * 7 + y * 13);
    // Copied before the flip, because afterwards the back buffer no longer holds this picture.
    std::vector<uint16_t> drawn(800 * 600);
    for (int32_t y = 0; y < 600; y++)
        for (int32_t x = 0; x < 800; x++)
            drawn[(size_t)y * 800 + x] = Px(GDisplayBackSurface, x, y);
    uint32_t frames = KRXCaptureGetFrameCount();
    DisplayFlip();
    EXPECT_EQ(KRXCaptureGetFrameCount(), frames + 1);
    const uint16_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    ASSERT_EQ(KRXCaptureGetFrame(&pixels, &width, &height), 1);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    // The captured frame has to be 800 x 600 pixels of two bytes with no gap between the rows, as
    // the copy is.
    EXPECT_EQ(std::memcmp(pixels, drawn.data(), drawn.size() * 2), 0);
    // A coarse grid is enough for the front surface, as the captured frame was already compared in
    // full.
    for (int32_t y = 0; y < 600; y += 37)
        for (int32_t x = 0; x < 800; x += 41)
            ASSERT_EQ(Px(GDisplayFrontSurface, x, y), drawn[(size_t)y * 800 + x]);
}

int _refills = 0;
void *_refillData = nullptr;

// Scratch contents cannot be recovered after a loss, so the owner paints them again here. The
// distinct value proves that this ran and that the surface can be written to.
void CountRefill(ScratchSurface_t *scratch, void *data)
{
    _refills++;
    _refillData = data;
    KRXBltFill(dduiScratchGetSurface(scratch), nullptr, 0x0F0F, 16);
}

TEST_F(Display, RestoringAfterALossRunsTheRefills)
{
    Start();
    _refills = 0;
    // Only its address matters: the refill has to receive exactly this pointer.
    int data = 0;
    ScratchSurface_t *scratch = dduiScratchCreate(16, 16, CountRefill, &data);
    ASSERT_NE(scratch, nullptr);
    KRXTestMarkAllLost();
    EXPECT_EQ(KRXIsSurfaceLost(GDisplayFrontSurface), 1);
    EXPECT_EQ(KRXIsSurfaceLost(GDisplayBackSurface), 1);
    EXPECT_EQ(DisplayRestoreSurfaces(), 1);
    EXPECT_EQ(KRXIsSurfaceLost(GDisplayFrontSurface), 0);
    EXPECT_EQ(KRXIsSurfaceLost(GDisplayBackSurface), 0);
    EXPECT_EQ(KRXIsSurfaceLost(dduiScratchGetSurface(scratch)), 0);
    // The count was zeroed before the scratch was created, so 1 also shows that creating it did
    // not call the refill.
    EXPECT_EQ(_refills, 1);
    EXPECT_EQ(_refillData, &data);
    EXPECT_EQ(Px(dduiScratchGetSurface(scratch), 3, 3), 0x0F0F);
    // The whole screen is drawn again: no lost pixels remain.
    DisplayInvalidateAll();
    Settle();
    EXPECT_EQ(Px(GDisplayFrontSurface, 400, 300), 0);
    EXPECT_EQ(Px(GDisplayBackSurface, 400, 300), 0);
    // The scratch surface is not part of the widget tree, so it is released here, ahead of the
    // leak check in TearDown.
    dduiScratchRelease(scratch);
}

// ---------------------------------------------------------------------------
// Deferred destruction and the modal stack

int _freed = 0;
// Runs when the widget is really freed, not when dduiWidgetDestroy is called. The tests rely on
// that to see the delay.
void CountFree(DduiWidget_t *, void *)
{
    _freed++;
}

TEST_F(Display, DestroyedWidgetsAreFreedByTheNextTimerPass)
{
    Start();
    _freed = 0;
    Painter p{0xF800, 0};
    DduiWidget_t *parent = Add(10, 10, 100, 100, nullptr, &p);
    dduiWidgetSetDestroyCallback(parent, CountFree);
    DduiWidget_t *children[5];
    for (DduiWidget_t *&child : children) {
        child = Add(0, 0, 5, 5, parent);
        dduiWidgetSetDestroyCallback(child, CountFree);
    }
    Settle();
    EXPECT_EQ(parent->onScreen, 1);
    EXPECT_EQ(children[0]->onScreen, 1);
    p.draws = 0;

    dduiWidgetDestroy(parent);
    dduiWidgetDestroy(parent);   // twice: nothing more
    // The memory is still valid after the destroy call, which is why the fields of the parent can
    // be read below. Callers may thus destroy a widget from within its own callbacks.
    EXPECT_EQ(_freed, 0);
    EXPECT_EQ(parent->destroyed, 1);
    EXPECT_EQ(parent->parent, nullptr);
    EXPECT_EQ(GDisplayRootWidget->numChildren, 0);
    // The children leave the screen with their parent but stay usable, and whoever holds them must
    // destroy them, as is done further down.
    for (DduiWidget_t *child : children) {
        EXPECT_EQ(child->parent, nullptr) << "the children are detached, not destroyed";
        EXPECT_EQ(child->destroyed, 0);
        EXPECT_EQ(child->onScreen, 0);
    }
    Settle();
    EXPECT_EQ(p.draws, 0) << "no longer drawn";
    EXPECT_EQ(Px(GDisplayFrontSurface, 50, 50), 0);
    TmrServiceTimers();
    // One callback in spite of two destroy calls: the widget was queued only once.
    EXPECT_EQ(_freed, 1);
    for (DduiWidget_t *child : children)
        dduiWidgetDestroy(child);
    TmrServiceTimers();
    // The parent and its five children.
    EXPECT_EQ(_freed, 6);
}

TEST_F(Display, DestroyingChildrenQueuesTheWholeSubtree)
{
    Start();
    _freed = 0;
    DduiWidget_t *screen = Add(0, 0, 800, 600);
    DduiWidget_t *window = Add(10, 10, 100, 100, screen);
    DduiWidget_t *button = Add(1, 1, 10, 10, window);
    dduiWidgetSetDestroyCallback(window, CountFree);
    dduiWidgetSetDestroyCallback(button, CountFree);
    dduiWidgetSetDestroyCallback(screen, CountFree);
    // Unlike destroying a single widget, this goes all the way down: the button inside the window
    // is queued as well. The screen itself is kept and only emptied.
    dduiWidgetDestroyChildren(screen);
    EXPECT_EQ(screen->numChildren, 0);
    EXPECT_EQ(screen->destroyed, 0);
    EXPECT_EQ(window->destroyed, 1);
    EXPECT_EQ(button->destroyed, 1);
    EXPECT_EQ(window->parent, nullptr);
    EXPECT_EQ(button->parent, nullptr);
    EXPECT_EQ(_freed, 0);
    TmrServiceTimers();
    EXPECT_EQ(_freed, 2);
    // What is still queued at shut-down is freed there.
    dduiWidgetDestroy(screen);
    Display3DShutdown();
    DisplayShutdown();
    EXPECT_EQ(_freed, 3);
}

TEST_F(Display, ShutDownFreesTheWholeTree)
{
    Start();
    _freed = 0;
    // Three widgets at two levels, none destroyed by hand; being attached under the root is enough
    // to have them freed.
    DduiWidget_t *a = Add(0, 0, 100, 100);
    dduiWidgetSetDestroyCallback(a, CountFree);
    dduiWidgetSetDestroyCallback(Add(0, 0, 10, 10, a), CountFree);
    dduiWidgetSetDestroyCallback(Add(0, 0, 10, 10), CountFree);
    Display3DShutdown();
    DisplayShutdown();
    EXPECT_EQ(_freed, 3);
}

int _shows = 0, _hides = 0;
// One callback serves both directions; the flag tells showing from hiding.
void CountShow(DduiWidget_t *, int32_t shown, void *)
{
    (shown ? _shows : _hides)++;
}

TEST_F(Display, TheModalStack)
{
    Start();
    DduiWidget_t *a = Add(0, 0, 10, 10);
    DduiWidget_t *b = Add(20, 0, 10, 10);
    EXPECT_EQ(DisplayModalTop(), nullptr);
    DisplayModalPush(a);
    EXPECT_EQ(DisplayGetPointerWidget(), a);
    DisplayModalPush(b);
    // The same widget may be on the stack more than once: it now holds a, b, a. Removing a takes
    // out both entries and leaves b on top.
    DisplayModalPush(a);
    EXPECT_EQ(DisplayModalTop(), a);
    DisplayModalRemove(a);   // every entry
    EXPECT_EQ(DisplayModalTop(), b);
    // Removing a widget that is not on the stack changes nothing.
    DisplayModalRemove(a);
    EXPECT_EQ(DisplayModalTop(), b);
    // Hiding the top modal widget takes it off the stack.
    dduiWidgetSetHidden(b, 1);
    EXPECT_EQ(DisplayModalTop(), nullptr);
    // Freeing a widget takes every entry of it off.
    DisplayModalPush(a);
    // b is still hidden from the step above. Hiding removes a widget from the stack, but being
    // hidden does not keep it from being pushed.
    DisplayModalPush(b);
    dduiWidgetDestroy(a);
    EXPECT_EQ(DisplayGetPointerWidget(), b);
    // Frees a and drops its entry. If the entry stayed, removing b below would uncover a pointer
    // to a freed widget.
    TmrServiceTimers();
    DisplayModalRemove(b);
    EXPECT_EQ(DisplayModalTop(), nullptr);
    EXPECT_EQ(DisplayHandleInput(0x0201, 0, 0), 0);
}

TEST_F(Display, ShowCallbacksFollowAttachmentAndVisibility)
{
    Start();
    _shows = _hides = 0;
    DduiWidget_t *panel = dduiWidgetCreate(nullptr, nullptr, nullptr);
    DduiWidget_t *child = dduiWidgetCreate(nullptr, nullptr, nullptr);
    dduiWidgetSetShowCallback(panel, CountShow);
    dduiWidgetSetShowCallback(child, CountShow);
    dduiWidgetAddChild(panel, child);
    EXPECT_EQ(_shows, 0) << "not under the root";
    dduiWidgetAddChild(GDisplayRootWidget, panel);
    // Attaching the panel reaches the whole subtree: one call for the panel and one for its child.
    EXPECT_EQ(_shows, 2);
    EXPECT_EQ(child->onScreen, 1);
    dduiWidgetSetHidden(panel, 1);
    EXPECT_EQ(_hides, 2);
    // Hiding what is already hidden is no change, so no callback runs.
    dduiWidgetSetHidden(panel, 1);
    EXPECT_EQ(_hides, 2);
    dduiWidgetSetHidden(panel, 0);
    EXPECT_EQ(_shows, 4);
    dduiWidgetRemoveChild(GDisplayRootWidget, panel);
    EXPECT_EQ(_hides, 4);
    EXPECT_EQ(panel->parent, nullptr);
    // Removing the panel only detached it, so neither widget is freed with the tree any more and
    // the test destroys both.
    dduiWidgetDestroy(child);
    dduiWidgetDestroy(panel);
}

// ---------------------------------------------------------------------------
// Small helpers

TEST_F(Display, RectsOverlapStrictlyAndColoursScale)
{
    struct Case {
        DduiRect_t a, b;
        int32_t overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, 1},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0},   // sharing an edge is not overlapping
        {{0, 0, 10, 10}, {0, 10, 10, 20}, 0},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, 1},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DisplayRectsOverlap(c.a, c.b), c.overlap) << Str(c.a) << Str(c.b);
        // Asked both ways round, since the answer must not depend on the order of the arguments.
        EXPECT_EQ(DisplayRectsOverlap(c.b, c.a), c.overlap);
    }
    // The scaling depends on the display's pixel format, which is known only after a start.
    Start();
    // Red is in the lowest byte, green in the next and blue in the third, each scaled to its own
    // maximum: 31, 63, 31 or hex 1F, 3F, 1F.
    EXPECT_EQ(DisplayScaleColor(255, 255, 255), 0x001F3F1Fu);
    // Scaled by maximum / 255 and cut off: 128 * 31 / 255 = 15.6 gives 15, and 128 * 63 / 255 =
    // 31.6 gives 31. A plain bit shift would give 16 and 32 instead.
    EXPECT_EQ(DisplayScaleColor(128, 128, 128), 15u | 31u << 8 | 15u << 16);
    EXPECT_EQ(DisplayScaleColor(255, 0, 0), 31u);
}

// ---------------------------------------------------------------------------
// 3D glue

struct Calls {
    std::vector<std::string> log;
    int32_t startupResult = 1;
    int32_t colourResult = 0;
    int32_t context = 0;
    // 16 bits wide, like the parameter of FakeDbInit, so a larger count arrives here already cut
    // off.
    uint16_t count = 0;
} _calls;

int32_t FakeStartup(int32_t context, const char *textures, const char *palettes)
{
    _calls.context = context;
    _calls.log.push_back(std::string("startup ") + textures + " " + palettes);
    return _calls.startupResult;
}
void FakeShutdown(void)
{
    _calls.log.push_back("shutdown");
}
// Its result has the opposite sense to the startup function's: 0 means success here.
int32_t FakeColours(const char *colours)
{
    _calls.log.push_back(std::string("colours ") + colours);
    return _calls.colourResult;
}
// Refuses a count of 0, which is how a request for 65536 models becomes a failure.
int32_t FakeDbInit(uint16_t count)
{
    _calls.count = count;
    _calls.log.push_back("dbinit");
    return count != 0 ? 1 : 0;
}
void FakeDbFree(void)
{
    _calls.log.push_back("dbfree");
}

TEST_F(Display, TheThreeDStatesAndTheirResources)
{
    _calls = Calls();
    Display3DResourceFuncs_t funcs = {FakeStartup, FakeShutdown, FakeColours, FakeDbInit, FakeDbFree};
    // Started without the fixture's helper, which would also bring up the 3D glue, so that the
    // state before it can be checked.
    ASSERT_EQ(DisplayInit(nullptr, DISPLAY_MODE_800X600, "SOFTWARE", 0, CountRedraw, 0), 1);
    EXPECT_EQ(Display3DGetState(), DISPLAY_3D_NONE);
    EXPECT_EQ(Display3DLoadResources("texture.lst", "color.lst", "palette.lst"), 0);
    ASSERT_EQ(Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface), 1);
    EXPECT_EQ(Display3DGetState(), DISPLAY_3D_CONTEXT);
    EXPECT_EQ(Display3DGetContext()->rc, DisplayGetRenderContext());

    // Without the 3D layer's services nothing can be loaded.
    EXPECT_EQ(Display3DLoadResources("texture.lst", "color.lst", "palette.lst"), 0);
    Display3DSetResourceFuncs(&funcs);
    EXPECT_EQ(Display3DCreateModelDb(10), 0) << "not before the resources";
    // Each loading step is made to fail in turn, first the startup with 0 and then the colours
    // with 1. The state must stay at the context level after both.
    _calls.startupResult = 0;
    EXPECT_EQ(Display3DLoadResources("texture.lst", "color.lst", "palette.lst"), 0);
    _calls.startupResult = 1;
    _calls.colourResult = 1;
    EXPECT_EQ(Display3DLoadResources("texture.lst", "color.lst", "palette.lst"), 0);
    EXPECT_EQ(Display3DGetState(), DISPLAY_3D_CONTEXT);
    _calls.colourResult = 0;
    // Drops the entries of the failed attempts, so that the log compared at the end begins with
    // the first successful load.
    _calls.log.clear();
    EXPECT_EQ(Display3DLoadResources("texture.lst", "color.lst", "palette.lst"), 1);
    EXPECT_EQ(Display3DGetState(), DISPLAY_3D_RESOURCES);
    EXPECT_EQ(_calls.context, DisplayGetRenderContext());
    // The count is cut to 16 bits: 70000 - 65536 = 4464, which is accepted, while 65536 becomes 0
    // and is refused.
    EXPECT_EQ(Display3DCreateModelDb(70000), 1);
    EXPECT_EQ(_calls.count, (uint16_t)70000);
    EXPECT_EQ(Display3DCreateModelDb(65536), 0);
    Display3DUnload();
    EXPECT_EQ(Display3DGetState(), DISPLAY_3D_CONTEXT);
    // With no resources loaded this does nothing, so the log shows only one shutdown and dbfree
    // pair for the two calls.
    Display3DUnload();
    EXPECT_EQ(Display3DLoadResources("texture.lst", "color.lst", "palette.lst"), 1);
    // Shutting down with resources loaded unloads them first. The model database is freed even
    // though none was created after the second load; the repeated shut-down adds nothing.
    Display3DShutdown();
    EXPECT_EQ(Display3DGetState(), DISPLAY_3D_NONE);
    Display3DShutdown();
    EXPECT_EQ(_calls.log, (std::vector<std::string>{"startup texture.lst palette.lst", "colours color.lst", "dbinit",
                                                    "dbinit", "shutdown", "dbfree",
                                                    "startup texture.lst palette.lst", "colours color.lst",
                                                    "shutdown", "dbfree"}));
    EXPECT_EQ(Display3DGetContext()->bufferStart, nullptr);
}

// Returns an address one byte further on, so that the callback's result can be told from the frame
// passed in. It is only compared, not dereferenced.
void *DoubleFrame(void *frame)
{
    return (char *)frame + 1;
}

TEST_F(Display, FramesGoThroughTheCommandBuffer)
{
    Start();
    int32_t rc = DisplayGetRenderContext();
    // The counters are compared with their values from here, so frames counted earlier do not
    // matter.
    uint32_t begun = KRX3DGetFramesBegun(rc), ended = KRX3DGetFramesEnded(rc);
    FillAll(GDisplayBackSurface, JUNK);

    // Without the clear flag the frame keeps what the buffer held.
    void *frame = Display3DBeginFrame();
    EXPECT_EQ(Display3DDrawScene(frame), frame) << "no scene callback";
    frame = Display3DEndFrame();
    EXPECT_EQ(KRX3DGetFramesBegun(rc), begun + 1);
    EXPECT_EQ(KRX3DGetFramesEnded(rc), ended + 1);
    EXPECT_EQ(Px(GDisplayBackSurface, 400, 300), JUNK);

    // With it every frame starts cleared.
    Display3DSetClearFlag(1);
    Display3DSetDrawCallback(DoubleFrame);
    frame = Display3DBeginFrame();
    EXPECT_EQ(Display3DDrawScene(frame), (char *)frame + 1);
    Display3DEndFrame();
    EXPECT_EQ(Px(GDisplayBackSurface, 400, 300), 0);

    // A polygon sent through the display's context lands in the back buffer.
    ContextKRX *context = Display3DGetContext();
    Display3DBeginFrame();
    context->SetForegroundColor(0xFF0000FFu);   // opaque red
    // Covers x 100 to 200 and y 100 to 150, so (150, 120) is inside and (250, 120) keeps the
    // cleared black.
    KRXVertexFlat_t quad[4] = {{100, 100}, {200, 100}, {200, 150}, {100, 150}};
    EXPECT_EQ(context->PutPrimitive(KRX_PRM_POLYGON, 0, 4, sizeof(KRXVertexFlat_t), quad), 1);
    Display3DEndFrame();
    EXPECT_EQ(Px(GDisplayBackSurface, 150, 120), 0xF800);
    EXPECT_EQ(Px(GDisplayBackSurface, 250, 120), 0);
    // Flips the frame, so the polygon moves on to the front surface.
    DisplayRefreshFrame(nullptr);
    EXPECT_EQ(Px(GDisplayFrontSurface, 150, 120), 0xF800);

    // Re-initialising starts from scratch.
    ASSERT_EQ(Display3DInit(rc, GDisplayFrontSurface, GDisplayBackSurface), 1);
    FillAll(GDisplayBackSurface, JUNK);
    Display3DEndFrame();
    EXPECT_EQ(Px(GDisplayBackSurface, 0, 0), JUNK) << "the clear flag is off again";
    // With the callback still set the result would be one byte past null instead of null.
    EXPECT_EQ(Display3DDrawScene(nullptr), nullptr);

    // Without a context nothing is sent.
    Display3DShutdown();
    uint32_t endedNow = KRX3DGetFramesEnded(rc);
    // Beginning and ending a frame without a context must return quietly, leaving the library's
    // counter unchanged.
    Display3DBeginFrame();
    Display3DEndFrame();
    EXPECT_EQ(KRX3DGetFramesEnded(rc), endedNow);
}

// ---------------------------------------------------------------------------
// Movie glue

TEST_F(Display, WithoutAMoviePlayerNoMoviePlays)
{
    Start();
    // Even though the start reports 0, the parameter and the sound setting are kept. The second
    // argument switches sound on, so 1 gives not silent and 0 gives silent.
    EXPECT_EQ(DisplayMovieInit(5, 1, nullptr, nullptr), 0);
    EXPECT_EQ(DisplayMovieGetParameter(), 5);
    EXPECT_EQ(DisplayMovieIsSilent(), 0);
    EXPECT_EQ(DisplayMovieInit(3, 0, nullptr, nullptr), 0);
    EXPECT_EQ(DisplayMovieIsSilent(), 1);
    // Junk in both surfaces makes the clearing visible, which takes place even though no movie can
    // be played.
    FillAll(GDisplayFrontSurface, JUNK);
    FillAll(GDisplayBackSurface, JUNK);
    EXPECT_EQ(DisplayMoviePlay("intro.avi", nullptr), 0);
    EXPECT_EQ(Px(GDisplayFrontSurface, 799, 599), 0) << "both surfaces cleared first";
    EXPECT_EQ(Px(GDisplayBackSurface, 0, 0), 0);
    EXPECT_EQ(DisplayMovieIsPlaying(), 0);
    // Stopping with nothing playing is allowed and reports 0.
    EXPECT_EQ(DisplayMovieStop(), 0);
}

}  // namespace
