// Input routing: real window messages through DisplayHandleInput reach the
// widget under the pointer (depth order, hidden widgets and refused points
// skipped, scroll offsets, the cursor's hot spot and the screen limits), turn
// into the right events, bubble to the parents, produce enter, leave, hover
// and hover end on the software timers, give way to the modal stack, and let
// a widget destroy itself (or its screen) from its own callback.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scratch.h"
#include "lib/gui/textdef.h"
#include "lib/gui/tip.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krx.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"

namespace {

// What a widget is given, as "name:kind@x,y".
std::vector<std::string> gLog;

struct Probe {
    std::string name;
    int32_t consume = 1;          // the event callback's result
    int32_t destroySelf = 0;      // on a left button down: destroy the widget ...
    int32_t destroyParent = 0;    // ... or its parent (the screen) with all below
    int32_t flagAfterDestroy = -1;
    int hovers = 0;
    int hoverEnds = 0;
    int frees = 0;
    DduiEvent_t last = {};
};

const char *KindName(int32_t kind)
{
    switch (kind) {
    case DDUI_EVENT_LBUTTON_DOWN: return "ldown";
    case DDUI_EVENT_LBUTTON_UP: return "lup";
    case DDUI_EVENT_RBUTTON_DOWN: return "rdown";
    case DDUI_EVENT_RBUTTON_UP: return "rup";
    case DDUI_EVENT_MOVE: return "move";
    case DDUI_EVENT_ENTER: return "enter";
    case DDUI_EVENT_LEAVE: return "leave";
    case DDUI_EVENT_KEY_UP: return "keyup";
    case DDUI_EVENT_KEY_DOWN: return "keydown";
    case DDUI_EVENT_CHAR: return "char";
    case DDUI_EVENT_HOVER: return "hover";
    case DDUI_EVENT_HOVER_END: return "hoverend";
    case DDUI_EVENT_WHEEL: return "wheel";
    default: return "?";
    }
}

int32_t ProbeEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    Probe *p = (Probe *)userData;
    p->last = *event;
    gLog.push_back(p->name + ":" + KindName(event->kind) + "@" + std::to_string(event->x) + "," +
                   std::to_string(event->y));
    if (event->kind == DDUI_EVENT_LBUTTON_DOWN && p->destroySelf) {
        dduiWidgetDestroy(widget);
        // The record must outlive the call that destroyed it.
        p->flagAfterDestroy = widget->destroyed;
    }
    if (event->kind == DDUI_EVENT_LBUTTON_DOWN && p->destroyParent) {
        DduiWidget_t *screen = widget->parent;
        dduiWidgetDestroyChildren(screen);
        dduiWidgetDestroy(screen);
        p->flagAfterDestroy = widget->destroyed + (widget->parent == nullptr ? 10 : 0);
    }
    return p->consume;
}

void ProbeHover(DduiWidget_t *, void *userData)
{
    ((Probe *)userData)->hovers++;
}

void ProbeHoverEnd(DduiWidget_t *, void *userData)
{
    ((Probe *)userData)->hoverEnds++;
}

void ProbeFree(DduiWidget_t *, void *userData)
{
    ((Probe *)userData)->frees++;
}

// Refuses the left part of its rectangle (parent coordinates).
int32_t RefuseLeft(DduiWidget_t *widget, int32_t x, int32_t, void *)
{
    return x >= widget->x + 20 ? 1 : 0;
}

int32_t _controlDown = 0;
int32_t ControlState(int32_t key)
{
    return key == VK_CONTROL ? _controlDown : 0;
}

// The display started headless with the timers on the manual clock, a
// cursor of one pixel (hot spot 0, 0: the pointer reaches 799, 599) and a
// screen:
//
//   panel (100,100) 300x200
//     a        (10,10) 50x20 depth 1           screen 110..160 x 110..130
//     b        (40,20) 50x20 depth 2           screen 140..190 x 120..140
//     hidden   (200,100) 50x50 with a child    screen 300..350 x 200..250
//     under    (100,150) 40x40 depth 3         screen 200..240 x 250..290
//     refuser  (100,150) 40x40 depth 4, refuses its left 20 columns
//     scrolled (150,10) 60x30 scrolled by (20,5) screen 270..330 x 115..145
//   edge (790,0) 10x20 on the root
//   dialog (300,320) 200x100 depth 10, hidden until a test shows it
//     ok (20,20) 40x20                         screen 320..360 x 340..360
class Route : public testing::Test {
protected:
    GuiTestDisplay_t display = {};
    std::deque<Probe> probes;
    DduiWidget_t *panel = nullptr, *a = nullptr, *b = nullptr, *hidden = nullptr, *under = nullptr,
                 *refuser = nullptr, *scrolled = nullptr, *edge = nullptr, *dialog = nullptr, *ok = nullptr;
    DduiMouseCursor_t cursor = {};

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        SetCursor(1, 1, 0, 0);
        gLog.clear();

        panel = Make(GDisplayRootWidget, "panel", 100, 100, 300, 200, 0);
        a = Make(panel, "a", 10, 10, 50, 20, 1);
        b = Make(panel, "b", 40, 20, 50, 20, 2);
        hidden = Make(panel, "hidden", 200, 100, 50, 50, 0);
        Make(hidden, "hiddenChild", 0, 0, 50, 50, 0);
        dduiWidgetSetHidden(hidden, 1);
        under = Make(panel, "under", 100, 150, 40, 40, 3);
        refuser = Make(panel, "refuser", 100, 150, 40, 40, 4);
        dduiWidgetSetHitTestCallback(refuser, RefuseLeft);
        scrolled = Make(panel, "scrolled", 150, 10, 60, 30, 0);
        dduiWidgetSetScroll(scrolled, 20, 5);
        edge = Make(GDisplayRootWidget, "edge", 790, 0, 10, 20, 0);
        dialog = Make(GDisplayRootWidget, "dialog", 300, 320, 200, 100, 10);
        ok = Make(dialog, "ok", 20, 20, 40, 20, 0);
        dduiWidgetSetHidden(dialog, 1);
    }

    void TearDown() override
    {
        dduiMouseSetCursor(nullptr);
        dduiScratchRelease(cursor.scratch);
        DisplaySetKeyStateFunc(nullptr);
        GuiTestStopDisplay(&display);
        GuiTestStopServices();
    }

    void SetCursor(int16_t width, int16_t height, int16_t hotX, int16_t hotY)
    {
        dduiMouseSetCursor(nullptr);
        if (cursor.scratch != nullptr)
            dduiScratchRelease(cursor.scratch);
        cursor = {};
        cursor.header = {hotX, hotY, 1, 0, width, height, 0, 0};
        cursor.scratch = dduiScratchCreate(width, height, nullptr, nullptr);
        cursor.surface = dduiScratchGetSurface(cursor.scratch);
        ASSERT_NE(cursor.surface, nullptr);
        dduiMouseSetCursor(&cursor);
    }

    DduiWidget_t *Make(DduiWidget_t *parent, const char *name, int32_t x, int32_t y, int32_t w, int32_t h,
                       int32_t depth)
    {
        probes.emplace_back();
        Probe *p = &probes.back();
        p->name = name;
        DduiWidget_t *widget = dduiWidgetCreate(ProbeEvent, nullptr, p);
        dduiWidgetSetPos(widget, x, y);
        dduiWidgetSetSize(widget, w, h);
        dduiWidgetSetDepth(widget, depth);
        dduiWidgetSetHoverCallback(widget, ProbeHover);
        dduiWidgetSetHoverEndCallback(widget, ProbeHoverEnd);
        dduiWidgetSetDestroyCallback(widget, ProbeFree);
        dduiWidgetAddChild(parent, widget);
        return widget;
    }

    static Probe &P(DduiWidget_t *widget) { return *(Probe *)widget->userData; }

    static int32_t Post(uint32_t message, int32_t x, int32_t y, uintptr_t wParam = 0)
    {
        return DisplayHandleInput(message, wParam, WinMsgMakePoint(x, y));
    }

    static int32_t Key(uint32_t message, uintptr_t wParam, intptr_t lParam = 1)
    {
        return DisplayHandleInput(message, wParam, lParam);
    }

    static void Wait(uint32_t ms)
    {
        OsClockAdvance(ms);
        TmrServiceTimers();
    }

    // The entries of the log of one event kind.
    static std::vector<std::string> Only(const char *kind)
    {
        std::vector<std::string> out;
        for (const std::string &e : gLog)
            if (e.find(std::string(":") + kind + "@") != std::string::npos)
                out.push_back(e);
        return out;
    }
};

using Log = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Where a click goes

TEST_F(Route, ClickGoesToTheDeepestWidgetUnderThePointer)
{
    struct Case {
        int32_t x, y;
        const char *expected;   // the left-button-down entry, NULL: nobody
    } cases[] = {
        {115, 115, "a:ldown@5,5"},
        {150, 125, "b:ldown@10,5"},          // a and b overlap: the higher depth
        {145, 112, "a:ldown@35,2"},          // a above b's top
        {310, 210, "panel:ldown@210,110"},   // the hidden widget and its child are skipped
        {210, 260, "under:ldown@10,10"},     // refused by the deeper sibling: falls through
        {230, 260, "refuser:ldown@30,10"},
        {275, 120, "scrolled:ldown@5,5"},    // the scroll offset moves the rectangle
        {265, 120, "panel:ldown@165,20"},    // where the scrolled widget would be without it
        {799, 10, "edge:ldown@9,10"},
        {50, 50, nullptr},                   // the root: no callback, nothing consumed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        gLog.clear();
        int32_t result = Post(WM_LBUTTONDOWN, c.x, c.y);
        if (c.expected == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Only("ldown"), Log{});
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Only("ldown"), Log{c.expected});
        }
    }
}

TEST_F(Route, UnconsumedEventsBubbleToTheParentsInTheirCoordinates)
{
    P(a).consume = 0;
    EXPECT_EQ(Post(WM_LBUTTONDOWN, 115, 116), 1);
    EXPECT_EQ(Only("ldown"), (Log{"a:ldown@5,6", "panel:ldown@15,16"}));

    P(panel).consume = 0;
    gLog.clear();
    EXPECT_EQ(Post(WM_RBUTTONDOWN, 115, 116), 0);   // nobody: the shell may act on it
    EXPECT_EQ(Only("rdown"), (Log{"a:rdown@5,6", "panel:rdown@15,16"}));
}

TEST_F(Route, HotSpotMovesThePointerAndTheHitTestStopsAtTheScreenEdge)
{
    SetCursor(16, 16, 6, 4);   // the cursor's corner goes up to 784, 584
    // The message carries the cursor's corner: 797 + 6 = 803 is hit-tested at 799.
    EXPECT_EQ(Post(WM_LBUTTONDOWN, 797, 10), 1);
    EXPECT_EQ(Only("ldown"), Log{"edge:ldown@9,14"});
    EXPECT_EQ(GDisplayPointerX, 784);
    EXPECT_EQ(GDisplayPointerY, 14);

    gLog.clear();
    EXPECT_EQ(Post(WM_LBUTTONDOWN, 109, 106), 1);
    EXPECT_EQ(Only("ldown"), Log{"a:ldown@5,0"});
    EXPECT_EQ(GDisplayPointerX, 115);
    EXPECT_EQ(GDisplayPointerY, 110);
}

// ---------------------------------------------------------------------------
// What each message becomes

TEST_F(Route, EveryMessageBecomesItsEvent)
{
    struct Case {
        const char *name;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;   // pointer messages: the point; keys: the repeat word
        int32_t kind, doubleClick, wheel, keyCode, character, repeat;
    } cases[] = {
        {"ldown", WM_LBUTTONDOWN, 0, 0, DDUI_EVENT_LBUTTON_DOWN, 0, 0, 0, 0, 0},
        {"ldbl", WM_LBUTTONDBLCLK, 0, 0, DDUI_EVENT_LBUTTON_DOWN, 1, 0, 0, 0, 0},
        {"lup", WM_LBUTTONUP, 0, 0, DDUI_EVENT_LBUTTON_UP, 0, 0, 0, 0, 0},
        {"rdown", WM_RBUTTONDOWN, 0, 0, DDUI_EVENT_RBUTTON_DOWN, 0, 0, 0, 0, 0},
        {"rdbl", WM_RBUTTONDBLCLK, 0, 0, DDUI_EVENT_RBUTTON_DOWN, 1, 0, 0, 0, 0},
        {"rup", WM_RBUTTONUP, 0, 0, DDUI_EVENT_RBUTTON_UP, 0, 0, 0, 0, 0},
        {"move", WM_MOUSEMOVE, 0, 0, DDUI_EVENT_MOVE, 0, 0, 0, 0, 0},
        {"wheel", WM_MOUSEWHEEL, 0xFF88, 0, DDUI_EVENT_WHEEL, 0, -120, 0, 0, 0},
        {"keydown", WM_KEYDOWN, 0x41, 3, DDUI_EVENT_KEY_DOWN, 0, 0, 0x41, 0, 3},
        {"keyup", WM_KEYUP, 0x41, 0x2FFFF, DDUI_EVENT_KEY_UP, 0, 0, 0x41, 0, -1},
        {"char", WM_CHAR, 0x161, 1, DDUI_EVENT_CHAR, 0, 0, 0, 0x61, 1},
    };
    Post(WM_MOUSEMOVE, 115, 116);   // the pointer rests on a
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gLog.clear();
        intptr_t lParam = c.message >= WM_MOUSEMOVE ? WinMsgMakePoint(115, 116) : c.lParam;
        EXPECT_EQ(DisplayHandleInput(c.message, c.wParam, lParam), 1);
        ASSERT_EQ(gLog.size(), 1u);
        const DduiEvent_t &e = P(a).last;
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.x, 5);
        EXPECT_EQ(e.y, 6);
        EXPECT_EQ(e.doubleClick, c.doubleClick);
        EXPECT_EQ(e.wheelDelta, c.wheel);
        EXPECT_EQ(e.keyCode, c.keyCode);
        EXPECT_EQ(e.character, c.character);
        EXPECT_EQ(e.repeat, c.repeat);
        EXPECT_EQ(e.modifier, 0);
    }
    gLog.clear();
    EXPECT_EQ(DisplayHandleInput(0x0112, 0, WinMsgMakePoint(115, 116)), 0);   // not one of ours
    EXPECT_EQ(gLog, Log{});
}

TEST_F(Route, ShiftOrControlSetTheModifier)
{
    Post(WM_MOUSEMOVE, 115, 116);
    struct Step {
        uint32_t message;
        uintptr_t key;
        int32_t modifier;   // of a click that follows
    } steps[] = {
        {WM_KEYDOWN, VK_SHIFT, 1},
        {WM_KEYDOWN, VK_CONTROL, 1},
        {WM_KEYUP, VK_SHIFT, 1},
        {WM_KEYUP, VK_CONTROL, 0},
        {WM_KEYDOWN, 0x41, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.key) + (s.message == WM_KEYDOWN ? " down" : " up"));
        Key(s.message, s.key);
        Post(WM_LBUTTONDOWN, 115, 116);
        EXPECT_EQ(P(a).last.modifier, s.modifier);
    }
    // The shell's own query wins over the messages.
    DisplaySetKeyStateFunc(ControlState);
    Key(WM_KEYDOWN, VK_SHIFT);
    Post(WM_LBUTTONDOWN, 115, 116);
    EXPECT_EQ(P(a).last.modifier, 0);
    _controlDown = 1;
    Post(WM_LBUTTONDOWN, 115, 116);
    EXPECT_EQ(P(a).last.modifier, 1);
    _controlDown = 0;
    DisplaySetKeyStateFunc(nullptr);
    Key(WM_KEYUP, VK_SHIFT);
}

// ---------------------------------------------------------------------------
// Enter, leave and hover

TEST_F(Route, EnterLeaveHoverAndHoverEndFollowThePointerAndTheClock)
{
    dduiWidgetSetHoverDelay(panel, 0);   // the panel is never hovered
    struct Step {
        const char *what;
        char action;          // 'm' move, 'c' click, 'w' wait
        int32_t x, y;         // the point, or (x) the milliseconds to wait
        Log expected;
    } steps[] = {
        {"onto a", 'm', 115, 115, {"a:enter@5,5", "a:move@5,5"}},
        {"almost the delay", 'w', 749, 0, {}},
        {"the delay: 75 units of 10 ms", 'w', 1, 0, {"a:hover@5,5"}},
        {"moving on a keeps the hover", 'm', 118, 117, {"a:move@8,7"}},
        {"one hover only", 'w', 3000, 0, {}},
        {"a click ends it first", 'c', 118, 117, {"a:hoverend@8,7", "a:ldown@8,7"}},
        {"no hover end twice", 'c', 118, 117, {"a:ldown@8,7"}},
        {"onto b", 'm', 170, 135, {"a:leave@30,15", "b:enter@30,15", "b:move@30,15"}},
        {"b hovers", 'w', 750, 0, {"b:hover@30,15"}},
        {"back to a", 'm', 115, 115, {"b:hoverend@5,5", "b:leave@5,5", "a:enter@5,5", "a:move@5,5"}},
        {"onto the panel before a hovers", 'm', 350, 150, {"a:leave@250,50", "panel:enter@250,50",
                                                          "panel:move@250,50"}},
        {"a's timer went with it; the panel has none", 'w', 5000, 0, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        gLog.clear();
        if (s.action == 'm')
            Post(WM_MOUSEMOVE, s.x, s.y);
        else if (s.action == 'c')
            Post(WM_LBUTTONDOWN, s.x, s.y);
        else
            Wait((uint32_t)s.x);
        EXPECT_EQ(gLog, s.expected);
    }
    EXPECT_EQ(P(a).hovers, 1);
    EXPECT_EQ(P(a).hoverEnds, 1);
    EXPECT_EQ(P(b).hovers, 1);
    EXPECT_EQ(P(b).hoverEnds, 1);
    EXPECT_EQ(P(panel).hovers, 0);
}

TEST_F(Route, UnconsumedHoverRunsTheParentsHoverCallbacksToo)
{
    P(a).consume = 0;
    Post(WM_MOUSEMOVE, 115, 115);
    Wait(750);
    EXPECT_EQ(DisplayIsHoverActive(), 1);
    EXPECT_EQ(Only("hover"), (Log{"a:hover@5,5", "panel:hover@15,15"}));
    EXPECT_EQ(P(a).hovers, 1);
    EXPECT_EQ(P(panel).hovers, 1);
    Post(WM_MOUSEWHEEL, 115, 115, 120);
    EXPECT_EQ(DisplayIsHoverActive(), 0);
    EXPECT_EQ(P(a).hoverEnds, 1);
    EXPECT_EQ(P(panel).hoverEnds, 1);
}

// ---------------------------------------------------------------------------
// The modal stack

TEST_F(Route, ModalWidgetTakesAllPointerAndKeyInput)
{
    dduiWidgetSetHidden(dialog, 0);
    DisplayModalPush(dialog);
    EXPECT_EQ(DisplayModalTop(), dialog);
    EXPECT_EQ(DisplayGetPointerWidget(), dialog);

    struct Case {
        int32_t mouseToChildren;
        int32_t x, y;
        const char *click;   // the left-button-down entry
        const char *key;     // the key-down entry with the pointer left there
    } cases[] = {
        {0, 115, 115, "dialog:ldown@-185,-205", "dialog:keydown@-185,-205"},   // outside: negative
        {0, 330, 345, "dialog:ldown@30,25", "dialog:keydown@30,25"},           // over its child
        {1, 330, 345, "ok:ldown@10,5", "ok:keydown@10,5"},
        {1, 310, 330, "dialog:ldown@10,10", "dialog:keydown@10,10"},
        {1, 115, 115, "dialog:ldown@-185,-205", "dialog:keydown@-185,-205"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mouseToChildren) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        dduiWidgetSetMouseToChildren(dialog, c.mouseToChildren);
        gLog.clear();
        EXPECT_EQ(Post(WM_LBUTTONDOWN, c.x, c.y), 1);
        EXPECT_EQ(Key(WM_KEYDOWN, 0x0D), 1);
        EXPECT_EQ(Only("ldown"), Log{c.click});
        EXPECT_EQ(Only("keydown"), Log{c.key});
    }

    // A second modal widget on top takes over until it is removed.
    DisplayModalPush(ok);
    gLog.clear();
    Post(WM_LBUTTONDOWN, 115, 115);
    EXPECT_EQ(Only("ldown"), Log{"ok:ldown@-205,-225"});
    DisplayModalRemove(ok);
    EXPECT_EQ(DisplayModalTop(), dialog);

    // With no widget under the pointer a key goes nowhere, modal or not.
    DisplaySetPointerWidget(nullptr);
    gLog.clear();
    EXPECT_EQ(Key(WM_CHAR, 'x'), 0);
    EXPECT_EQ(gLog, Log{});

    // Hiding the top modal widget takes it off the stack: input is free again.
    dduiWidgetSetHidden(dialog, 1);
    EXPECT_EQ(DisplayModalTop(), nullptr);
    gLog.clear();
    Post(WM_LBUTTONDOWN, 115, 115);
    EXPECT_EQ(Only("ldown"), Log{"a:ldown@5,5"});
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(Route, KeysGoToTheWidgetUnderThePointer)
{
    Post(WM_MOUSEMOVE, 150, 125);
    gLog.clear();
    EXPECT_EQ(Key(WM_CHAR, 'x'), 1);
    EXPECT_EQ(gLog, Log{"b:char@10,5"});
    EXPECT_EQ(P(b).last.character, 'x');

    // Hiding the widget under the pointer: the next key finds the one then
    // under the pointer.
    dduiWidgetSetHidden(b, 1);
    EXPECT_EQ(DisplayGetPointerWidget(), nullptr);
    gLog.clear();
    EXPECT_EQ(Key(WM_KEYDOWN, 0x20), 1);
    EXPECT_EQ(gLog, Log{"a:keydown@40,15"});
    EXPECT_EQ(DisplayGetPointerWidget(), a);

    // A screen may make its own widget the receiver before the pointer moves.
    DisplaySetPointerWidget(edge);
    gLog.clear();
    Key(WM_KEYUP, 0x20);
    EXPECT_EQ(gLog, Log{"edge:keyup@-640,125"});
}

// ---------------------------------------------------------------------------
// Deferred destruction

TEST_F(Route, WidgetDestroyingItselfInItsCallbackIsFreedAtTheNextTimerPass)
{
    Probe &probe = P(a);   // a's record goes at the timer pass; its probe stays
    Post(WM_MOUSEMOVE, 115, 115);
    Wait(750);   // a hovers
    probe.destroySelf = 1;
    EXPECT_EQ(Post(WM_LBUTTONDOWN, 115, 115), 1);

    // The callback still read its own record after destroying it, and so can
    // we: nothing is freed before the timers run.
    EXPECT_EQ(probe.flagAfterDestroy, 1);
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(probe.frees, 0);
    EXPECT_EQ(DisplayGetPointerWidget(), nullptr);
    EXPECT_EQ(DisplayIsHoverActive(), 0);
    // It is out of the tree: the same point now hits the panel.
    gLog.clear();
    EXPECT_EQ(Post(WM_LBUTTONDOWN, 115, 115), 1);
    EXPECT_EQ(Only("ldown"), Log{"panel:ldown@15,15"});
    EXPECT_EQ(probe.frees, 0);

    TmrServiceTimers();   // the destroy timer has no delay
    EXPECT_EQ(probe.frees, 1);
    Wait(1000);
    EXPECT_EQ(probe.frees, 1);
}

TEST_F(Route, WidgetDestroyingItsWholeScreenFromItsCallback)
{
    P(b).destroyParent = 1;
    P(b).consume = 0;   // the event then tries to bubble from a detached widget
    EXPECT_EQ(Post(WM_LBUTTONDOWN, 170, 135), 0);
    EXPECT_EQ(P(b).flagAfterDestroy, 11);
    EXPECT_EQ(Only("ldown"), Log{"b:ldown@30,15"});
    EXPECT_EQ(P(panel).frees, 0);
    EXPECT_EQ(P(b).frees, 0);
    EXPECT_EQ(GDisplayRootWidget->numChildren, 2);   // edge and dialog remain

    std::vector<Probe *> screen;
    for (DduiWidget_t *w : {panel, a, b, hidden, under, refuser, scrolled})
        screen.push_back(&P(w));
    TmrServiceTimers();
    for (Probe *p : screen)
        EXPECT_EQ(p->frees, 1) << p->name;
    EXPECT_EQ(P(edge).frees, 0);
    gLog.clear();
    EXPECT_EQ(Post(WM_LBUTTONDOWN, 170, 135), 0);   // the root now
    EXPECT_EQ(gLog, Log{});
}

// ---------------------------------------------------------------------------
// Tooltips

class RouteTip : public Route {
protected:
    DduiTip_t *tip = nullptr;

    void SetUp() override
    {
        Route::SetUp();
        ASSERT_NE(TestArchiveOpen("route_test.res", {{"tip.fnt", GuiTestPlainFont(0)}}), "");
        dduiFontMgrInit(8);
        DduiTextDef_t style = {};
        style.flags = DDUI_TEXT_COLOUR;
        std::strcpy(style.fontName, "tip.fnt");
        DisplaySetTipStyle(&style);
        tip = DisplayGetTip();
        ASSERT_NE(tip, nullptr);
    }
    void TearDown() override
    {
        Route::TearDown();
        UnzipCloseArchive();
    }

    bool Showing(const char *text) const
    {
        return tip->text != nullptr && std::strcmp(tip->text, text) == 0 &&
               tip->widget->parent == GDisplayRootWidget;
    }
    bool Hidden() const { return tip->text == nullptr && tip->widget->parent == nullptr; }
};

TEST_F(RouteTip, HoveringAWidgetShowsItsTipUntilTheHoverEnds)
{
    dduiWidgetSetTip(a, "Fire");
    dduiWidgetSetTip(b, "Hold");
    Post(WM_MOUSEMOVE, 115, 115);
    Wait(749);
    EXPECT_TRUE(Hidden());
    Wait(1);
    EXPECT_TRUE(Showing("Fire"));
    EXPECT_EQ(tip->widget->y, 116);   // below the cursor image
    Post(WM_MOUSEMOVE, 120, 112);     // moving on a, above the tip
    EXPECT_TRUE(Showing("Fire"));
    gLog.clear();
    Post(WM_LBUTTONDOWN, 120, 112);   // a click ends the hover and the tip
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(gLog, (Log{"a:hoverend@10,2", "a:ldown@10,2"}));

    Post(WM_MOUSEMOVE, 170, 135);
    Wait(750);
    EXPECT_TRUE(Showing("Hold"));
    Post(WM_MOUSEMOVE, 115, 115);     // leaving b takes its tip away
    EXPECT_TRUE(Hidden());
    Wait(750);
    EXPECT_TRUE(Showing("Fire"));
}

TEST(RouteWithoutDisplay, NothingIsRoutedBeforeTheRootExists)
{
    ASSERT_EQ(GDisplayRootWidget, nullptr);
    EXPECT_EQ(DisplayHandleInput(WM_LBUTTONDOWN, 0, WinMsgMakePoint(10, 10)), 0);
    EXPECT_EQ(DisplayHandleInput(WM_KEYDOWN, 0x41, 1), 0);
}

}  // namespace
