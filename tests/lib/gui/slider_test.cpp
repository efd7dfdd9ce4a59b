// Sliders and scroll bars driven by real window messages through
// DisplayHandleInput: cells chosen by a click and by dragging with the
// callback on press, every move and release; the nearest cell for a set
// value; the scroll bar's steps, its thumb dragged and the track paged, with
// the callback receiving the new value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/image.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scrollbar.h"
#include "lib/gui/slider.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"

// The tests post window messages through DisplayHandleInput to one slider or scroll bar, whose
// callback appends to gCalls; they then compare that list and the widget's own fields with values
// worked out from the picture sizes. The fixture puts a 400 x 300 parent widget at screen (100,
// 100), so an expected pointer position is that offset plus the widget's position plus a local
// one. Pictures are found by name in a small archive, which has to be open before a slider or bar
// is created.
#define ARCHIVE_PATH "slider_test.res"

namespace {

// Name and drawing script of each picture. The sizes fix the numbers in the tests: a cell is 10
// wide, the bar pictures are ten cells wide, the marker is 6 x 12 and the thumb 20 x 10. Changing
// one shifts the expected margins, travel and pointer positions.
const char *const kPictures[][2] = {
    {"cellon", "size 10 8\nfill #00f800\n"},
    {"celloff", "size 10 8\nfill #003800\n"},
    {"baron", "size 100 8\nfill #00f800\n"},
    {"baroff", "size 100 8\nfill #003800\n"},
    {"markon", "size 6 12\nfill #000000\nrect 1 0 5 12 #f8f8f8\n"},
    {"markoff", "size 6 12\nfill #000000\nrect 1 0 5 12 #808080\n"},
    {"thumbon", "size 20 10\nfill #f8f800\n"},
    {"thumboff", "size 20 10\nfill #808000\n"},
};

struct Call {
    int32_t value;
    int32_t kind;  // of the event; -1 for none
};
// Shared by both callbacks and global to the program, so SetUp empties it, and a test clears it
// again before a step whose calls it counts from zero.
std::vector<Call> gCalls;

// A null event is recorded as -1, which tells a change made by a function call from one made by
// the mouse.
void RecordSlider(Slider_t *, int32_t value, DduiEvent_t *event, void *)
{
    gCalls.push_back({value, event != nullptr ? event->kind : -1});
}

void RecordScroll(ScrollBar_t *, int32_t value, DduiEvent_t *event, void *)
{
    gCalls.push_back({value, event != nullptr ? event->kind : -1});
}

class SliderTest : public testing::Test {
protected:
    GuiTestDisplay_t display = {.cursor = 1};
    DduiWidget_t *screen = nullptr;

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        OpenArchive();
        screen = dduiWidgetCreate(nullptr, nullptr, nullptr);
        dduiWidgetSetPos(screen, 100, 100);
        dduiWidgetSetSize(screen, 400, 300);
        dduiWidgetAddChild(GDisplayRootWidget, screen);
        gCalls.clear();
        // Parks the pointer at the corner, outside the parent widget, so that each test starts
        // with it over no control.
        Post(WM_MOUSEMOVE, 0, 0);
    }

    // Undoes SetUp in reverse: the widgets go while the display still runs, and the archive and
    // services are closed after it.
    void TearDown() override
    {
        dduiWidgetDestroyChildren(screen);
        dduiWidgetDestroy(screen);
        TmrServiceTimers();
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    void OpenArchive()
    {
        std::vector<TestArchiveMember_t> members;
        for (const auto &pic : kPictures)
            members.push_back(GuiTestPicture(pic[0], pic[1]));
        ASSERT_NE(TestArchiveOpen(ARCHIVE_PATH, members), "");
    }

    // Ten cells of 10 pixels for 0 ... 100, at (20, 40) of the screen: the
    // cells span screen x 123 ... 223 (a margin of 3 for the marker).
    Slider_t *MakeSlider(int32_t type)
    {
        // Type 1 draws each cell from its own 10-pixel picture, the other from one 100-pixel bar
        // picture. Both give ten cells of 10 pixels, so the same expected positions hold for
        // either.
        Slider_t *s = type == 1 ? dduiSliderCreate(1, 0, "cellon.tga", "celloff.tga", "markon.tga", "markoff.tga",
                                                   100, 0, 10, 0, RecordSlider, nullptr)
                                : dduiSliderCreate(DDUI_SLIDER_SINGLE_CELL, 0, "baron.tga", "baroff.tga",
                                                   "markon.tga", "markoff.tga", 100, 0, 10, 0, RecordSlider,
                                                   nullptr);
        EXPECT_NE(s, nullptr);
        dduiWidgetSetPos(s->widget, 20, 40);
        dduiWidgetAddChild(screen, s->widget);
        return s;
    }

    static int32_t Post(uint32_t message, int32_t x, int32_t y)
    {
        return DisplayHandleInput(message, 0, WinMsgMakePoint(x, y));
    }
    // The move comes first so that the pointer is already over the target when the button goes
    // down. It adds no entry to gCalls, as nothing is being dragged yet.
    static void Press(int32_t x, int32_t y)
    {
        Post(WM_MOUSEMOVE, x, y);
        Post(WM_LBUTTONDOWN, x, y);
    }
};

TEST_F(SliderTest, LayoutCentresTheCellsOnTheMarker)
{
    for (int32_t type : {0, 1}) {
        Slider_t *s = MakeSlider(type);
        EXPECT_EQ(s->cellWidth, 10);
        // Half the 6-pixel marker, so that it can be centred on either end of the cells. With a
        // margin on both sides the width is 100 + 2 * 3 = 106, and the 8-pixel cells sit (12 - 8)
        // / 2 = 2 down in the marker's height.
        EXPECT_EQ(s->leftMargin, 3);
        EXPECT_EQ(s->valuePerCell, 10);
        EXPECT_EQ(dduiWidgetGetWidth(s->widget), 106);
        EXPECT_EQ(dduiWidgetGetHeight(s->widget), 12);
        EXPECT_EQ(s->cellsYOffset, 2);
        dduiSliderDestroy(s);
    }
}

TEST_F(SliderTest, SetValueLightsTheNearestCell)
{
    Slider_t *s = MakeSlider(1);
    const struct {
        // Halves round up: 14 gives 1 cell and 15 gives 2. Values outside 0 ... 100 are limited,
        // so -5 lights none and 250 all ten. The value read back is that of the cell, not the one
        // set.
        int32_t set, cells, value;
    } cases[] = {{14, 1, 10}, {15, 2, 20}, {0, 0, 0}, {-5, 0, 0}, {95, 10, 100}, {100, 10, 100}, {250, 10, 100},
                 {44, 4, 40}};
    for (const auto &c : cases) {
        dduiSliderSetValue(s, c.set);
        EXPECT_EQ(s->cellIndex, c.cells) << c.set;
        EXPECT_EQ(dduiSliderGetValue(s), c.value) << c.set;
    }
    EXPECT_TRUE(gCalls.empty()) << "setting the value does not call back";
    dduiSliderSetValue(s, 30);
    EXPECT_EQ(dduiSliderGetPercent(s), 30);
    dduiSliderDestroy(s);
}

TEST_F(SliderTest, AClickChoosesTheCellsUnderThePointer)
{
    Slider_t *s = MakeSlider(1);
    // local x = screen x - 120; cells = (local - 3 + 5) / 10
    const struct {
        // The pairs sit at the rounding edges: 217 is local 97, (97 - 3 + 5) / 10 = 9, while 218
        // gives 100 / 10 = 10. 121 and 225 lie in the margins and still choose the first and last
        // positions.
        int32_t x, cells;
    } cases[] = {{121, 0}, {125, 0}, {128, 1}, {150, 3}, {172, 5}, {217, 9}, {218, 10}, {225, 10}};
    for (const auto &c : cases) {
        gCalls.clear();
        Press(c.x, 145);
        Post(WM_LBUTTONUP, c.x, 145);
        EXPECT_EQ(s->cellIndex, c.cells) << c.x;
        EXPECT_EQ(dduiSliderGetValue(s), c.cells * 10) << c.x;
        ASSERT_EQ(gCalls.size(), 2u) << c.x << " cells " << s->cellIndex;
        EXPECT_EQ(gCalls[0].kind, DDUI_EVENT_LBUTTON_DOWN);
        EXPECT_EQ(gCalls[1].kind, DDUI_EVENT_LBUTTON_UP);
        EXPECT_EQ(s->dragging, 0);
    }
    dduiSliderDestroy(s);
}

TEST_F(SliderTest, DraggingCallsBackOnEveryMoveAndHoldsThePointer)
{
    Slider_t *s = MakeSlider(0);
    Press(150, 145);
    EXPECT_EQ(s->dragging, 1);
    // While dragging, the slider is the top modal widget, which is how it goes on receiving moves
    // made outside its area.
    EXPECT_EQ(DisplayModalTop(), s->widget);
    Post(WM_MOUSEMOVE, 151, 145);            // the same cell: still called
    Post(WM_MOUSEMOVE, 190, 200);            // far below the slider: still its move
    Post(WM_LBUTTONUP, 190, 200);
    ASSERT_EQ(gCalls.size(), 4u);
    EXPECT_EQ(gCalls[0].value, 30);
    EXPECT_EQ(gCalls[1].value, 30);
    EXPECT_EQ(gCalls[1].kind, DDUI_EVENT_MOVE);
    EXPECT_EQ(gCalls[2].value, 70);
    EXPECT_EQ(gCalls[3].kind, DDUI_EVENT_LBUTTON_UP);
    EXPECT_NE(DisplayModalTop(), s->widget);
    EXPECT_EQ(dduiSliderGetValue(s), 70);

    // Disabled: the events are taken without effect.
    dduiSliderEnable(s, 0);
    gCalls.clear();
    // Enabled, this press would choose 8 cells, so an unchanged 70 shows that it was ignored.
    Press(200, 145);
    Post(WM_LBUTTONUP, 200, 145);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(dduiSliderGetValue(s), 70);
    dduiSliderDestroy(s);
}

// A vertical bar 0 ... 100 with a 20 x 10 thumb on a 20 x 210 track: 200
// pixels of travel, at (50, 20) of the screen (screen 150..170 x 120..330).
class ScrollBarTest : public SliderTest {
protected:
    // Builds the bar from a zeroed record, so fields not set here are 0. Unlike MakeSlider it
    // needs no dduiWidgetAddChild, since the parent is passed to the creating call.
    ScrollBar_t *MakeBar()
    {
        WdfScrollBar_t record;
        std::memset(&record, 0, sizeof(record));
        record.props.typeId = WDF_TYPE_SCROLL_BAR;
        record.props.x = 50;
        record.props.y = 20;
        record.props.width = 20;
        record.props.height = 210;
        std::strcpy(record.props.backgroundImage, "none");
        record.horizontal = 0;
        std::strcpy(record.thumbOnImage, "thumbon.tga");
        std::strcpy(record.thumbOffImage, "thumboff.tga");
        record.minValue = 0;
        record.maxValue = 100;
        ScrollBar_t *bar = dduiScrollBarCreateFromWdf(screen, &record);
        EXPECT_NE(bar, nullptr);
        dduiScrollBarSetCallback(bar, RecordScroll);
        return bar;
    }
};

TEST_F(ScrollBarTest, StepsFollowTheTravel)
{
    ScrollBar_t *bar = MakeBar();
    // Track height less thumb height, 210 - 10. The page and line steps below are amounts of
    // value, not pixels: a line adds 8 and a page 40.
    EXPECT_EQ(bar->travel, 200);
    EXPECT_EQ(bar->pageStep, 40);
    EXPECT_EQ(bar->lineStep, 8);
    EXPECT_EQ(dduiScrollBarStep(bar, SCROLLBAR_FORWARD, 0), 8);
    EXPECT_EQ(dduiScrollBarPage(bar, SCROLLBAR_FORWARD, 1), 48);
    // 48 of 100 over 200 pixels of travel is 96.
    EXPECT_EQ(bar->thumbOffset, 96);
    EXPECT_EQ(dduiWidgetGetPos(bar->thumbWidget).y, 96);
    EXPECT_EQ(dduiScrollBarPage(bar, SCROLLBAR_FORWARD, 1), 88);
    EXPECT_EQ(dduiScrollBarPage(bar, SCROLLBAR_FORWARD, 1), 100) << "limited to the maximum";
    ASSERT_EQ(gCalls.size(), 3u) << "only the notifying calls call back";
    EXPECT_EQ(gCalls[2].value, 100);
    EXPECT_EQ(gCalls[2].kind, -1);
    dduiScrollBarDestroy(bar);
}

TEST_F(ScrollBarTest, ADraggedThumbChangesTheValueWithTheCallback)
{
    ScrollBar_t *bar = MakeBar();
    // Grab the thumb 4 pixels below its top.
    Press(160, 124);
    EXPECT_EQ(bar->dragging, 1);
    // The grab point within the thumb is kept through the drag: at y = 224 the thumb's top is 224
    // - 120 - 4 = 100, half the travel, so the value is 50.
    EXPECT_EQ(bar->dragAnchor, 4);
    EXPECT_EQ(dduiWidgetGetImage(bar->thumbWidget), bar->thumbOnImage);
    EXPECT_EQ(DisplayModalTop(), bar->trackWidget);

    Post(WM_MOUSEMOVE, 160, 224);  // thumb at 100: the middle
    EXPECT_EQ(bar->value, 50);
    EXPECT_EQ(bar->thumbOffset, 100);
    Post(WM_MOUSEMOVE, 400, 500);  // far outside: still the drag, clamped
    EXPECT_EQ(bar->value, 100);
    Post(WM_LBUTTONUP, 400, 500);
    EXPECT_EQ(bar->dragging, 0);
    EXPECT_EQ(dduiWidgetGetImage(bar->thumbWidget), bar->thumbOffImage);
    EXPECT_NE(DisplayModalTop(), bar->trackWidget);
    // One call for each move; unlike the slider, neither the press on the thumb nor the release
    // calls back.
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].value, 50);
    EXPECT_EQ(gCalls[1].value, 100);

    // The thumb now sits at 200; a click on the track above it pages back.
    gCalls.clear();
    // Local y is 80, above the thumb's top at 200, so the value drops by one page, 100 - 40 = 60.
    // The press alone makes the call.
    Press(160, 200);
    Post(WM_LBUTTONUP, 160, 200);
    EXPECT_EQ(bar->value, 60);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].value, 60);
    dduiScrollBarDestroy(bar);
}

TEST_F(ScrollBarTest, ANewRangeMovesTheThumbButKeepsTheValue)
{
    ScrollBar_t *bar = MakeBar();
    dduiScrollBarSetValue(bar, 50, 0);
    // The value 50 stood at offset 100 in the range 0 ... 100; in 0 ... 200 it is a quarter of the
    // way, 50 * 200 / 200 = 50 pixels.
    dduiScrollBarSetRange(bar, 0, 200);
    EXPECT_EQ(bar->value, 50);
    EXPECT_EQ(bar->thumbOffset, 50);
    EXPECT_TRUE(gCalls.empty());
    dduiScrollBarDestroy(bar);
}

}  // namespace
