// Push buttons, picture boxes and text buttons driven by real window
// messages through DisplayHandleInput: press, release, drag off and back,
// auto-repeat and glow on the manual clock, roll-over and toggle, disabling,
// the pixel hit test, creation from screen-description records, and the
// picture box in both of its modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/gdc.h"
#include "lib/gui/image.h"
#include "lib/gui/mouse.h"
#include "lib/gui/picbox.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/textbox.h"
#include "lib/gui/txtbtn.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krx.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"

#define ARCHIVE_PATH "button_test.res"

namespace {

// 40 x 20 pictures whose left ten columns are the key colour (black): the
// released one red, the pressed one blue.
const char *const kPictures[][2] = {
    {"btnout", "size 40 20\nfill #000000\nrect 10 0 30 20 #f80000\n"},
    {"btnin", "size 40 20\nfill #000000\nrect 10 0 30 20 #0000f8\n"},
    {"picone", "size 30 30\nfill #00f800\n"},
    {"pictwo", "size 16 16\nfill #f8f800\n"},
};

// The two counts are filled by different routes: actions through the data pointer handed over when
// a button is created, presses through gPressCounts.
struct Counts {
    int actions = 0;
    int presses = 0;
};

void CountAction(PushButton_t *, void *data)
{
    ((Counts *)data)->actions++;
}

// The default press callback is registered without a data pointer, so CountPress finds the running
// test's counts here. It is null between tests, and a press is then not counted.
Counts *gPressCounts = nullptr;
void CountPress(PushButton_t *, void *)
{
    if (gPressCounts != nullptr)
        gPressCounts->presses++;
}

// A plain widget that records the kinds it is given.
std::vector<int32_t> gUnderKinds;
// The catcher lies under the buttons, so whatever lands in gUnderKinds is an event that no button
// kept for itself. Tests read the list to tell a consumed event from one passed through.
int32_t UnderEvent(DduiWidget_t *, DduiEvent_t *event, void *)
{
    gUnderKinds.push_back(event->kind);
    return 1;
}

// Failed assertions while a test allows them: recorded, and the code goes on.
std::vector<std::string> gAsserts;
int RecordAssert(const char *, int, const char *text)
{
    gAsserts.push_back(text);
    return 0;
}

// Gives each test its own display, archive, parent widget and catcher. The services start first
// and stop last, since the display and the archive are used in between.
class Button : public testing::Test {
protected:
    GuiTestDisplay_t display = {.cursor = 1};
    DduiWidget_t *screen = nullptr;
    DduiWidget_t *under = nullptr;
    Counts counts;

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        OpenArchive();
        // screen (100,100) 300x200; below the buttons a catcher at (0,0) 300x200
        screen = dduiWidgetCreate(nullptr, nullptr, nullptr);
        dduiWidgetSetPos(screen, 100, 100);
        dduiWidgetSetSize(screen, 300, 200);
        dduiWidgetAddChild(GDisplayRootWidget, screen);
        under = dduiWidgetCreate(UnderEvent, nullptr, nullptr);
        dduiWidgetSetSize(under, 300, 200);
        // The depth, not the order of adding, keeps the catcher beneath the buttons, which are
        // added to the same parent later.
        dduiWidgetSetDepth(under, -1);
        dduiWidgetAddChild(screen, under);
        // The list is a global and would still hold the kinds from the test before.
        gUnderKinds.clear();
        gPressCounts = &counts;
        // A new button takes over the default callback, as the creation test checks, so it has to
        // be set before the first Make.
        dduiPushButtonSetDefaultPressCallback(CountPress);
        // Parks the pointer at the display's corner, outside the parent widget that begins at
        // (100, 100), so that a test's first move onto a button counts as entering it.
        Move(0, 0);
    }

    void TearDown() override
    {
        // The defaults outlive the fixture, so both are cleared for every test, although just one
        // test sets the picture box's. gPressCounts has to go as well, because it points at a
        // member of this fixture.
        dduiPushButtonSetDefaultPressCallback(nullptr);
        dduiPictureBoxSetDefaultPressCallback(nullptr);
        gPressCounts = nullptr;
        // The catcher has no destroy call of its own and goes here with the children, before their
        // parent.
        dduiWidgetDestroyChildren(screen);
        dduiWidgetDestroy(screen);
        TmrServiceTimers();
        dduiPushButtonReleaseGlow();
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

    // A button at (50, 50) of the screen: screen 150..190 x 150..170, its
    // picture opaque from x = 160.
    PushButton_t *Make(int32_t type, int32_t autoRepeat = 0, int32_t period = 0)
    {
        // The period is given in tens of milliseconds: the auto-repeat test passes 5 and sees one
        // action every 50 ms. The address of counts becomes the data argument of CountAction.
        PushButton_t *b = dduiPushButtonCreate("btnout.tga", "btnin.tga", type, autoRepeat, period, CountAction,
                                               &counts);
        EXPECT_NE(b, nullptr);
        dduiWidgetSetPos(b->widget, 50, 50);
        dduiWidgetAddChild(screen, b->widget);
        return b;
    }

    // The point is in display coordinates. With a button from Make, (170, 160) is column 20, row
    // 10 of its picture.
    static int32_t Post(uint32_t message, int32_t x, int32_t y)
    {
        return DisplayHandleInput(message, 0, WinMsgMakePoint(x, y));
    }
    static void Move(int32_t x, int32_t y) { Post(WM_MOUSEMOVE, x, y); }
    // Advancing the manual clock runs no callback by itself; the timers fire when they are
    // serviced. Tests that follow single ticks therefore call this once per period.
    static void Wait(uint32_t ms)
    {
        OsClockAdvance(ms);
        TmrServiceTimers();
    }
    // Turns the up state into exactly 0 or 1, which lets the toggle test compare it with i % 2.
    static int32_t Held(PushButton_t *b) { return dduiPushButtonIsUp(b) ? 0 : 1; }
};

// ---------------------------------------------------------------------------
// Push buttons

TEST_F(Button, CreationLoadsBothPicturesAndFailsCleanlyOnAMissingOne)
{
    PushButton_t *b = Make(DDUI_BUTTON_PUSH);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(dduiWidgetGetImage(b->widget), b->outImage);
    EXPECT_EQ(dduiWidgetGetImageCount(b->widget), 2);
    EXPECT_EQ(dduiWidgetGetWidth(b->widget), 40);
    EXPECT_EQ(dduiImageIsTransparent(b->inImage), 1);
    EXPECT_EQ(dduiImageIsTransparent(b->outImage), 1);
    EXPECT_EQ(b->pressCallback, CountPress);
    EXPECT_EQ(b->enabled, 1);
    EXPECT_EQ(b->glowEnabled, 1);
    dduiPushButtonDestroy(b);

    // gAsserts keeps its entries from one test to the next, so it is emptied before the calls
    // whose messages are compared.
    gAsserts.clear();
    OsAssertSetHandler(RecordAssert);
    // The missing picture is tried in either position. Each call returns null and reports once,
    // which makes the two equal entries expected below.
    EXPECT_EQ(dduiPushButtonCreate("btnout.tga", "nothere.tga", 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(dduiPushButtonCreate("nothere.tga", "btnin.tga", 0, 0, 0, nullptr, nullptr), nullptr);
    OsAssertSetHandler(nullptr);
    const std::string missing = "nothere.tga: missing picture: not in the resource archive";
    EXPECT_EQ(gAsserts, (std::vector<std::string>{missing, missing})) << "the loader names the file";
    // Both "none" and "none.tga" stand for no picture at all: the button is created with null
    // images and nothing is asserted, unlike a name that the archive lacks.
    PushButton_t *bare = dduiPushButtonCreate("none", "none.tga", 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->outImage, nullptr);
    EXPECT_EQ(bare->inImage, nullptr);
    dduiPushButtonDestroy(bare);
    dduiPushButtonDestroy(nullptr);
}

TEST_F(Button, PushActsOnReleaseOverTheButtonOnly)
{
    struct Case {
        const char *name;
        // All steps share y = 160, inside the button's rows 150 to 170. x = 170 and 175 are on its
        // opaque part, and 250 is beside it but still over the catcher.
        std::vector<std::pair<uint32_t, int32_t>> steps;  // message, x (y is 160)
        int actions;
    };
    const Case cases[] = {
        {"click", {{WM_MOUSEMOVE, 170}, {WM_LBUTTONDOWN, 170}, {WM_LBUTTONUP, 170}}, 1},
        {"drag off and release", {{WM_MOUSEMOVE, 170}, {WM_LBUTTONDOWN, 170}, {WM_MOUSEMOVE, 250},
                                  {WM_LBUTTONUP, 250}}, 0},
        {"off and back on", {{WM_MOUSEMOVE, 170}, {WM_LBUTTONDOWN, 170}, {WM_MOUSEMOVE, 250},
                             {WM_MOUSEMOVE, 175}, {WM_LBUTTONUP, 175}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        counts = {};
        PushButton_t *b = Make(DDUI_BUTTON_PUSH);
        for (const auto &step : c.steps) {
            Post(step.first, step.second, 160);
            // While held, the button is the modal widget. This is how it still receives the
            // release at x = 250, where the catcher would otherwise get it.
            if (step.first == WM_LBUTTONDOWN) {
                EXPECT_EQ(Held(b), 1);
                EXPECT_EQ(b->mouseDown, 1);
                EXPECT_EQ(dduiWidgetGetImage(b->widget), b->inImage);
                EXPECT_EQ(DisplayModalTop(), b->widget);
                EXPECT_EQ(counts.actions, 0) << "no action on the press";
            }
        }
        EXPECT_EQ(counts.actions, c.actions);
        // The press callback runs once in all three cases, even when dragging off cancels the
        // action, so the two counts can differ.
        EXPECT_EQ(counts.presses, 1);
        EXPECT_EQ(Held(b), 0);
        EXPECT_EQ(b->mouseDown, 0);
        EXPECT_EQ(dduiWidgetGetImage(b->widget), b->outImage);
        EXPECT_EQ(DisplayModalTop(), nullptr);
        EXPECT_TRUE(gUnderKinds.empty() || gUnderKinds.back() != DDUI_EVENT_LBUTTON_UP)
            << "the release belongs to the button";
        // Takes the pointer away before the button is destroyed, so the next case's new button is
        // entered afresh.
        Move(0, 0);
        dduiPushButtonDestroy(b);
    }
}

TEST_F(Button, AutoRepeatFiresAtThePressThenEveryPeriodWhileHeldOnTheButton)
{
    PushButton_t *b = Make(DDUI_BUTTON_PUSH, 1, 5);  // 50 ms
    Move(170, 160);
    Post(WM_LBUTTONDOWN, 170, 160);
    EXPECT_EQ(counts.actions, 1);
    Wait(50);
    EXPECT_EQ(counts.actions, 2);
    Wait(50);
    EXPECT_EQ(counts.actions, 3);
    Move(250, 160);  // off: the repetition stops
    // A repeatTimer of 0 means that no timer is running. The 200 ms that follow would be time for
    // four more periods, yet the count stays at 3.
    EXPECT_EQ(b->repeatTimer, 0);
    Wait(200);
    EXPECT_EQ(counts.actions, 3);
    // Leaving stopped the timer but did not end the hold, so coming back needs no new press: the
    // count goes to 4 at once and to 5 one period later.
    Move(175, 160);  // back on with the button still down: once more, then again every period
    EXPECT_EQ(counts.actions, 4);
    Wait(50);
    EXPECT_EQ(counts.actions, 5);
    Post(WM_LBUTTONUP, 175, 160);
    EXPECT_EQ(counts.actions, 5) << "the release does not act";
    EXPECT_EQ(b->repeatTimer, 0);
    Wait(200);
    EXPECT_EQ(counts.actions, 5);
    dduiPushButtonDestroy(b);
}

TEST_F(Button, RollOverActsOnLeftAndRightReleaseNeverOnPress)
{
    PushButton_t *b = Make(DDUI_BUTTON_ROLLOVER);
    Move(170, 160);
    // For this type the pressed picture means that the pointer is over the button; no mouse button
    // is down yet.
    EXPECT_EQ(Held(b), 1) << "rolled over";
    EXPECT_EQ(dduiWidgetGetImage(b->widget), b->inImage);
    Post(WM_LBUTTONDOWN, 170, 160);
    EXPECT_EQ(counts.actions, 0);
    EXPECT_EQ(counts.presses, 0);
    Post(WM_LBUTTONUP, 170, 160);
    EXPECT_EQ(counts.actions, 1);
    EXPECT_EQ(counts.presses, 1);
    // The left release puts the button up although the pointer has not left it.
    EXPECT_EQ(Held(b), 0);
    Move(171, 160);
    Post(WM_RBUTTONDOWN, 171, 160);
    EXPECT_EQ(counts.actions, 1);
    Post(WM_RBUTTONUP, 171, 160);
    EXPECT_EQ(counts.actions, 2);
    EXPECT_EQ(counts.presses, 1) << "no click sound on the right button";
    // The argument tells whether the button is up, so 0 puts it down. This gives the move off the
    // button a held state to roll back, and no action is counted for it.
    dduiPushButtonSetUp(b, 0);
    EXPECT_EQ(Held(b), 1);
    Move(250, 160);
    EXPECT_EQ(Held(b), 0) << "leaving rolls back";
    EXPECT_EQ(counts.actions, 2);
    dduiPushButtonDestroy(b);
}

TEST_F(Button, ToggleActsOnEveryLeftPressAlternatingItsPicture)
{
    PushButton_t *b = Make(DDUI_BUTTON_TOGGLE);
    Move(170, 160);
    for (int i = 1; i <= 4; i++) {
        Post(WM_LBUTTONDOWN, 170, 160);
        EXPECT_EQ(counts.actions, i);
        EXPECT_EQ(counts.presses, i);
        // Odd presses leave the button down and even ones up: presses 1 and 3 show inImage, 2 and
        // 4 show outImage. After the fourth it is up, so the SetUp call below really changes its
        // state.
        EXPECT_EQ(Held(b), i % 2);
        EXPECT_EQ(dduiWidgetGetImage(b->widget), i % 2 ? b->inImage : b->outImage);
        Post(WM_LBUTTONUP, 170, 160);
        EXPECT_EQ(counts.actions, i) << "the release does nothing";
    }
    dduiPushButtonSetUp(b, 0);
    EXPECT_EQ(Held(b), 1);
    dduiPushButtonSetUp(b, 1);
    EXPECT_EQ(Held(b), 0);
    EXPECT_EQ(counts.actions, 4) << "setting up or down does not act";
    dduiPushButtonDestroy(b);
}

TEST_F(Button, DisabledButtonConsumesClicksSilentlyAndIsDrawnAtFortyPercent)
{
    PushButton_t *b = Make(DDUI_BUTTON_PUSH);
    dduiPushButtonEnable(b, 0);
    EXPECT_EQ(dduiPushButtonIsEnabled(b), 0);
    // Only the released picture is dimmed. A disabled button stays up when clicked, so this is the
    // picture that shows.
    EXPECT_EQ(dduiImageGetBlend(b->outImage), 40);
    EXPECT_EQ(dduiImageGetBlend(b->inImage), 100);
    Move(170, 160);
    Post(WM_LBUTTONDOWN, 170, 160);
    Post(WM_LBUTTONUP, 170, 160);
    EXPECT_EQ(counts.actions, 0);
    EXPECT_EQ(counts.presses, 0);
    EXPECT_EQ(Held(b), 0);
    EXPECT_EQ(dduiPushButtonGetGlowing(), nullptr);
    EXPECT_TRUE(gUnderKinds.empty()) << "consumed, not passed to the widget beneath";
    dduiPushButtonEnable(b, 1);
    EXPECT_EQ(dduiImageGetBlend(b->outImage), 100);
    // The pointer has not moved since the button was disabled, so enabling takes effect without
    // leaving and entering again.
    Post(WM_LBUTTONDOWN, 170, 160);
    Post(WM_LBUTTONUP, 170, 160);
    EXPECT_EQ(counts.actions, 1);
    dduiPushButtonDestroy(b);
}

TEST_F(Button, TransparentPixelsReachTheWidgetBeneathUntilTheHitTestIsCleared)
{
    PushButton_t *b = Make(DDUI_BUTTON_PUSH);
    // x = 155 is column 5 of the picture, within the ten key-coloured columns, so the pointer
    // counts as being over the catcher. The single move gives it both an enter and a move event.
    Move(155, 160);  // the key-coloured left columns
    Post(WM_LBUTTONDOWN, 155, 160);
    Post(WM_LBUTTONUP, 155, 160);
    EXPECT_EQ(counts.presses, 0);
    EXPECT_EQ(gUnderKinds, (std::vector<int32_t>{DDUI_EVENT_ENTER, DDUI_EVENT_MOVE, DDUI_EVENT_LBUTTON_DOWN,
                                                 DDUI_EVENT_LBUTTON_UP}));
    // From here on the whole rectangle counts as the button: x = 156 is column 6, still
    // key-coloured, and yet the click acts.
    dduiPushButtonClearHitTest(b);
    Move(156, 160);
    Post(WM_LBUTTONDOWN, 156, 160);
    Post(WM_LBUTTONUP, 156, 160);
    EXPECT_EQ(counts.actions, 1);
    dduiPushButtonDestroy(b);
}

// ---------------------------------------------------------------------------
// Text buttons

std::vector<std::string> gTextLog;
// The click, character and end callbacks write to one log, so a single comparison checks both
// which of them ran and in what order.
void TextClick(TextButton_t *, DduiEvent_t *)
{
    gTextLog.push_back("click");
}
void TextEditEnd(TextButton_t *, DduiEvent_t *)
{
    gTextLog.push_back("end");
}
int32_t TextChar(TextBox_t *, DduiEvent_t *event)
{
    gTextLog.push_back(std::string("char:") + (char)event->character);
    return 1;
}

TEST_F(Button, TextButtonEditsOnPressAndHandsAPressOutsideOnAfterEnding)
{
    // With a toggle the button's held state shows whether an edit is going on: the press that
    // starts it puts the button down, and ending it brings the button up.
    PushButton_t *b = Make(DDUI_BUTTON_TOGGLE);
    WdfTextBox_t record = {};
    record.props.x = 50;
    record.props.y = 50;
    record.textRight = 40;
    record.textBottom = 20;
    record.editable = 1;
    // Four bytes are copied without a terminator. The record was zeroed above, so the name still
    // ends properly.
    std::memcpy(record.props.backgroundImage, "none", 4);
    std::memcpy(record.fontName, "none", 4);
    TextBox_t *box = dduiTextBoxCreateFromWdf(screen, &record);
    ASSERT_NE(box, nullptr);
    dduiTextBoxSetCharCallback(box, TextChar);
    TextButton_t *tb = dduiTextButtonCreate(screen, b, box);
    ASSERT_NE(tb, nullptr);
    // The text button covers the same rectangle as the push button and must lie above it to get
    // the press first.
    EXPECT_GT(dduiWidgetGetDepth(tb->widget), dduiWidgetGetDepth(b->widget));
    EXPECT_EQ(tb->widget->x, 50);
    EXPECT_EQ(tb->widget->width, 40);
    dduiTextButtonSetClickCallback(tb, TextClick);
    dduiTextButtonSetEditEndCallback(tb, TextEditEnd);
    gTextLog.clear();

    Move(170, 160);
    Post(WM_LBUTTONDOWN, 170, 160);  // starts editing
    EXPECT_EQ(Held(b), 1);
    EXPECT_EQ(DisplayModalTop(), tb->widget);
    EXPECT_EQ(counts.presses, 1);
    DisplayHandleInput(WM_CHAR, 'a', 1);
    // The text button is modal during the edit, so this second press goes to it and does not
    // toggle the button beneath.
    Post(WM_LBUTTONDOWN, 175, 165);  // inside: nothing
    EXPECT_EQ(Held(b), 1);
    gUnderKinds.clear();
    // (120, 120) is over the catcher and outside the button's 150 to 190. The list was emptied
    // just before, so its last entry can only come from this press or what followed it.
    Post(WM_LBUTTONDOWN, 120, 120);  // outside: ends editing, the press reaches the widget there
    EXPECT_EQ(Held(b), 0);
    EXPECT_EQ(DisplayModalTop(), nullptr);
    ASSERT_FALSE(gUnderKinds.empty());
    EXPECT_EQ(gUnderKinds.back(), DDUI_EVENT_LBUTTON_DOWN);
    DisplayHandleInput(WM_CHAR, 'b', 1);  // no longer editing
    EXPECT_EQ(gTextLog, (std::vector<std::string>{"click", "char:a", "end"}));

    dduiTextButtonSetEditable(tb, 0);
    gTextLog.clear();
    Move(170, 160);
    Post(WM_LBUTTONDOWN, 170, 160);
    EXPECT_EQ(gTextLog, (std::vector<std::string>{"click"})) << "not editable: a click, passed to the button";
    EXPECT_EQ(Held(b), 1);
    // The click just made may already have counted a press, so the number is taken here and only
    // the increase is checked.
    const int pressesBefore = counts.presses;
    dduiTextButtonEndEdit(tb);
    EXPECT_EQ(counts.presses, pressesBefore + 1) << "the click sound at the end of an edit";
    // Destroying the text button leaves the push button and the text box alive, so the test
    // destroys those two itself afterwards.
    dduiTextButtonDestroy(tb);
    EXPECT_EQ(dduiTextBoxGetWidget(box)->parent, screen) << "the text box stays its owner's";
    dduiTextBoxDestroy(box);
    dduiPushButtonDestroy(b);
}

// The pixel the screen shows at (x, y) after a redraw of the button.
uint16_t DrawnPixel(PushButton_t *b, int32_t x, int32_t y)
{
    // The widget is drawn at its position within its parent, so a button at (50, 50) fits on this
    // 100 x 100 surface, and x and y are parent coordinates: (70, 60) is opaque, (55, 60)
    // transparent.
    KRXSurface_t *target =
        KRXCreateSurface(GDisplayDevice, 100, 100, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    // The surface is cleared to 0, so a transparent pixel reads back as 0.
    dduiDrawClear(target, 0, 0, 100, 100);
    DduiGdc_t *gdc = dduiGdcCreate(target);
    dduiWidgetDraw(b->widget, gdc);
    dduiGdcDestroy(gdc);
    int32_t pitch = 0;
    uint8_t *rows = (uint8_t *)KRXLockSurface(target, &pitch);
    uint16_t pixel = 0;
    // The pitch is the length of a row in bytes and comes from the lock, as it need not equal the
    // width times 2. Each pixel takes two bytes.
    std::memcpy(&pixel, rows + (size_t)y * (size_t)pitch + (size_t)x * 2, 2);
    KRXUnlockSurface(target);
    KRXReleaseSurface(target);
    return pixel;
}

TEST_F(Button, GlowCrossFadesThePicturesWhileThePointerRestsOnTheButton)
{
    PushButton_t *b = Make(DDUI_BUTTON_PUSH);
    PushButton_t *other = Make(DDUI_BUTTON_PUSH);
    // Make puts every button in the same place, so the second is moved aside. It now covers
    // display x = 250 to 290 and is opaque from 260.
    dduiWidgetSetPos(other->widget, 150, 50);
    // Taken before the pointer arrives, as the reference for the picture without glow.
    const uint16_t red = DrawnPixel(b, 70, 60);
    Move(170, 160);
    EXPECT_EQ(dduiPushButtonGetGlowing(), b);
    EXPECT_EQ(b->glowing, 1);
    EXPECT_EQ(dduiPushButtonGetGlowLevel(), 90);
    std::vector<int32_t> levels;
    // The level moves by 10 every 100 ms and turns at 10 and at 90: eight steps down, eight up,
    // and the seventeenth goes down again to 80.
    for (int i = 0; i < 17; i++) {
        Wait(100);
        levels.push_back(dduiPushButtonGetGlowLevel());
    }
    EXPECT_EQ(levels, (std::vector<int32_t>{80, 70, 60, 50, 40, 30, 20, 10, 20, 30, 40, 50, 60, 70, 80, 90, 80}));
    const uint16_t glow = DrawnPixel(b, 70, 60);  // composed at level 90: mostly blue, some red
    EXPECT_NE(glow, red);
    // In a 16-bit 565 pixel the low five bits are blue and the top five red. Neither picture has
    // both colours, so finding both proves a blend.
    EXPECT_NE(glow & 0x001F, 0) << "blue of the pressed picture";
    EXPECT_NE(glow & 0xF800, 0) << "red of the released picture";
    EXPECT_EQ(DrawnPixel(b, 55, 60), 0) << "transparent columns stay transparent";

    Move(270, 160);  // onto the other button: the glow moves
    EXPECT_EQ(b->glowing, 0);
    EXPECT_EQ(dduiPushButtonGetGlowing(), other);
    EXPECT_EQ(DrawnPixel(b, 70, 60), red);
    Post(WM_LBUTTONDOWN, 270, 160);  // a press ends it
    EXPECT_EQ(dduiPushButtonGetGlowing(), nullptr);
    Post(WM_LBUTTONUP, 270, 160);
    dduiPushButtonSetGlow(b, 0);
    Move(170, 160);
    EXPECT_EQ(dduiPushButtonGetGlowing(), nullptr) << "glow switched off for the button";
    dduiPushButtonSetGlow(b, 1);
    // Glow begins when the pointer enters, so it has to leave first. x = 250 is on the other
    // button's key-coloured edge, which keeps that one from glowing instead.
    Move(250, 160);
    Move(170, 160);
    EXPECT_EQ(dduiPushButtonGetGlowing(), b);
    dduiPushButtonDestroy(b);  // destroying the glowing button ends the glow
    EXPECT_EQ(dduiPushButtonGetGlowing(), nullptr);
    // Lets the time of three glow steps pass, so a timer still tied to the destroyed button would
    // fire here.
    Wait(300);
    dduiPushButtonDestroy(other);
}

TEST_F(Button, CreatedFromARecordAtItsRectangle)
{
    WdfPushButton_t record = {};
    record.props.typeId = WDF_TYPE_PUSH_BUTTON;
    record.props.x = 7;
    record.props.y = 9;
    record.props.width = 40;
    record.props.height = 20;
    record.buttonType = DDUI_BUTTON_TOGGLE;
    record.autoRepeat = 0;
    std::strcpy(record.outImage, "btnout.tga");
    std::strcpy(record.inImage, "btnin.tga");
    PushButton_t *b = dduiPushButtonCreateFromWdf(screen, &record);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->widget->parent, screen);
    EXPECT_EQ(b->widget->x, 7);
    EXPECT_EQ(b->widget->y, 9);
    EXPECT_EQ(b->buttonType, DDUI_BUTTON_TOGGLE);
    std::strcpy(record.inImage, "gone.tga");
    OsAssertSetHandler(RecordAssert);
    EXPECT_EQ(dduiPushButtonCreateFromWdf(screen, &record), nullptr);
    OsAssertSetHandler(nullptr);
    // The two children are the catcher and the first button.
    EXPECT_EQ(screen->numChildren, 2) << "a failed button adds nothing";

    // A null name leaves that picture as it is, so the button still has two pictures and only the
    // released one changes.
    dduiPushButtonSetImages(b, "btnin.tga", nullptr);
    EXPECT_EQ(dduiWidgetGetImageCount(b->widget), 2);
    EXPECT_STREQ(dduiImageGetName(dduiWidgetGetImage(b->widget)), "btnin.tga");
    dduiPushButtonDestroy(b);
}

TEST_F(Button, ReplacingAPictureWithAMissingOneEndsTheProgram)
{
    PushButton_t *b = Make(DDUI_BUTTON_PUSH);
    // The call runs in a child process that has to exit with code 255 and name the file in its
    // error output. The button in this process is untouched and is destroyed normally below.
    EXPECT_EXIT(dduiPushButtonSetImages(b, "gone.tga", nullptr), testing::ExitedWithCode(255), "gone.tga");
    // Should the assertions return, the button is gone and both are reported.
    const char *const cases[][3] = {{"gone.tga", nullptr, "Cannot set the pushButton out image\n"},
                                    {nullptr, "gone.tga", "Cannot set the pushButton in image\n"}};
    dduiPushButtonDestroy(b);
    for (const auto &c : cases) {
        PushButton_t *victim = Make(DDUI_BUTTON_PUSH);
        // Counted after Make, so the victim is included: 2 before the call and 1 after it.
        const int32_t children = screen->numChildren;
        gAsserts.clear();
        OsAssertSetHandler(RecordAssert);
        // The call itself destroys the victim, so the pointer must not be used or destroyed again
        // afterwards.
        dduiPushButtonSetImages(victim, c[0], c[1]);
        OsAssertSetHandler(nullptr);
        const std::string missing = "gone.tga: missing picture: not in the resource archive";
        // The order matters: the loader reports the missing file first, then the button reports
        // which of its pictures could not be set.
        EXPECT_EQ(gAsserts, (std::vector<std::string>{missing, c[2]}));
        EXPECT_EQ(screen->numChildren, children - 1) << "the button was destroyed";
    }
}

// ---------------------------------------------------------------------------
// Picture boxes

struct BoxLog {
    std::vector<std::string> entries;
};
BoxLog gBoxLog;

void BoxClick(PictureBox_t *, void *arg, int32_t clicked)
{
    // The meaning of arg depends on clicked: when it is nonzero, arg is the data given at
    // creation, here a string; when it is zero, arg points to the event. The cast has to follow
    // the flag.
    if (clicked)
        gBoxLog.entries.push_back("click:" + std::string((const char *)arg));
    else
        gBoxLog.entries.push_back("event:" + std::to_string(((DduiEvent_t *)arg)->kind));
}

void BoxPress(PictureBox_t *, void *)
{
    gBoxLog.entries.push_back("press");
}

TEST_F(Button, PictureBoxInButtonModeCallsBackOnlyOnLeftRelease)
{
    static char tag[] = "box";
    // Set before the box is created, because the box takes the default over at that moment.
    dduiPictureBoxSetDefaultPressCallback(BoxPress);
    PictureBox_t *box = dduiPictureBoxCreate(BoxClick, tag);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pressCallback, BoxPress);
    dduiPictureBoxSetImage(box, "picone.tga");
    EXPECT_EQ(dduiWidgetGetWidth(box->widget), 30);
    dduiWidgetSetPos(box->widget, 10, 10);  // screen 110..140
    dduiWidgetAddChild(screen, box->widget);
    dduiPictureBoxSetButtonMode(box, 1);

    gBoxLog.entries.clear();
    Move(120, 120);
    Post(WM_LBUTTONDOWN, 120, 120);
    EXPECT_TRUE(gBoxLog.entries.empty());
    Post(WM_LBUTTONUP, 120, 120);
    Move(0, 0);
    // The press callback runs before the click callback, and both wait for the release.
    EXPECT_EQ(gBoxLog.entries, (std::vector<std::string>{"press", "click:box"}));

    // With button mode off, the same callback gets the events themselves, and the default press
    // callback stays silent.
    dduiPictureBoxSetButtonMode(box, 0);
    gBoxLog.entries.clear();
    Move(120, 120);
    Post(WM_LBUTTONUP, 120, 120);
    Move(0, 0);
    EXPECT_EQ(gBoxLog.entries, (std::vector<std::string>{"event:6", "event:2", "event:7"}))
        << "enter, left up and leave, no press sound";
    EXPECT_TRUE(gUnderKinds.empty() || gUnderKinds.back() == DDUI_EVENT_ENTER) << "all consumed";
    dduiPictureBoxDestroy(box);
}

TEST_F(Button, PictureBoxPicturesAreReplacedReselectedAndRemoved)
{
    PictureBox_t *box = dduiPictureBoxCreate(nullptr, nullptr);
    dduiWidgetAddChild(screen, box->widget);
    // Despite its name, this function returns the picture's name as a string, or null when the box
    // has no picture.
    EXPECT_EQ(dduiPictureBoxGetImageSurface(box), nullptr);
    dduiPictureBoxSetImage(box, "picone.tga");
    DduiImage_t *first = dduiPictureBoxGetImage(box);
    ASSERT_NE(first, nullptr);
    dduiPictureBoxSetImage(box, "picone.tga");
    // The same pointer shows that the picture was kept and not replaced by an equal one.
    EXPECT_EQ(dduiPictureBoxGetImage(box), first) << "the same name is not loaded again";
    EXPECT_EQ(dduiWidgetGetImageCount(box->widget), 1);
    dduiPictureBoxSetImage(box, "pictwo.tga");
    EXPECT_EQ(dduiWidgetGetImageCount(box->widget), 1) << "the old picture is released";
    EXPECT_STREQ(dduiPictureBoxGetImageSurface(box), "pictwo.tga");
    EXPECT_EQ(dduiWidgetGetWidth(box->widget), 16);
    dduiPictureBoxSetTransparent(box);
    EXPECT_EQ(dduiImageIsTransparent(dduiPictureBoxGetImage(box)), 1);
    // A null name removes the picture and leaves the box itself usable.
    dduiPictureBoxSetImage(box, nullptr);
    EXPECT_EQ(dduiPictureBoxGetImage(box), nullptr);
    EXPECT_EQ(dduiWidgetGetImage(box->widget), nullptr);
    EXPECT_EQ(dduiPictureBoxGetImage(nullptr), nullptr);
    dduiPictureBoxSetImage(nullptr, "picone.tga");
    dduiPictureBoxDestroy(box);
    dduiPictureBoxDestroy(nullptr);

    WdfPictureBox_t record = {};
    record.props.x = 3;
    record.props.y = 4;
    record.props.width = 50;
    record.props.height = 12;
    std::memcpy(record.props.backgroundImage, "picone.tgaXY", 12);  // normalised to picone.tga
    PictureBox_t *made = dduiPictureBoxCreateFromWdf(screen, &record);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->widget->parent, screen);
    EXPECT_STREQ(dduiPictureBoxGetImageSurface(made), "picone.tga");
    // The picture is 30 x 30. Setting it by hand sized the boxes above to their pictures, whereas
    // a box made from a record keeps the 50 x 12 given there.
    EXPECT_EQ(dduiWidgetGetWidth(made->widget), 50) << "the record's size wins";
    EXPECT_EQ(dduiWidgetGetHeight(made->widget), 12);
    dduiPictureBoxDestroy(made);
}

}  // namespace
