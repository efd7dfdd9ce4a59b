// List boxes through real input: rows selected by click and by hover, header
// columns clicked, scrolling by the operations and by the wheel, the '|'
// columns of a row, selection by code, the header taken away, and a list
// made from a screen-description record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/listbox.h"
#include "lib/gui/mouse.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"

namespace {

// Builds one style for items and headers alike. Only `colourGiven` and the font name vary; the
// three colour bytes are fixed.
WdfTextStyle_t Style(const char *font, int32_t colourGiven = 0)
{
    WdfTextStyle_t style = {};
    style.red = 0x20;
    style.green = 0x40;
    style.blue = 0x60;
    style.colourGiven = colourGiven;
    // The copy stops one short of the array and the struct starts zeroed, so the name keeps its
    // terminating zero even when the font name is too long.
    std::strncpy(style.fontName, font, WDF_NAME_SIZE - 1);
    return style;
}

// One callback as it was received. `hadEvent` separates a call caused by real input from one
// caused by selecting in code, where the event pointer is null.
struct Call {
    int32_t index;
    bool hadEvent;
};

// Globals, because the callbacks are plain functions with no fixture to reach. They outlive a
// test, so SetUp has to empty them.
std::vector<Call> gClicks, gHeaders, gHovers;

// The address of `gClicks` doubles as the user data, so each call also checks that the pointer
// given at registration comes back unchanged. Register this callback with `&gClicks` or the check
// fails.
void OnClick(ListBox_t *, int32_t index, DduiEvent_t *event, void *data)
{
    EXPECT_EQ(data, &gClicks);
    gClicks.push_back({index, event != nullptr});
}
void OnHeader(ListBox_t *, int32_t index, DduiEvent_t *event, void *) { gHeaders.push_back({index, event != nullptr}); }
void OnHover(ListBox_t *, int32_t index, DduiEvent_t *event, void *) { gHovers.push_back({index, event != nullptr}); }

// The display headless on the manual clock, a one-pixel cursor, the font
// "list.fnt" (10 rows), and a list box of three columns (60, 80, 60) at
// (100, 100), 200 x 64: a header row 10 high, rows 10 high, five visible.
// Row k shows at screen y = 110 + 10 * (k - top).
class ListBox : public testing::Test {
protected:
    // The pool's block count with no list alive, taken in SetUp after the warm-up list is gone.
    // TearDown compares against it to find leaks.
    uint32_t uiBlocks = 0;
    GuiTestDisplay_t display = {.cursor = 1};
    ListBox_t *list = nullptr;
    // Passed to the list at creation and used again to work out the expected column positions, so
    // the two cannot drift apart.
    const int32_t widths[3] = {60, 80, 60};

    void SetUp() override
    {
        // The order matters: services first, then the archive holding the font, then the display,
        // and the font manager before any list is made. TearDown undoes it in reverse.
        GuiTestStartServices();
        ASSERT_NE(TestArchiveOpen("listbox_test.res", {{"list.fnt", GuiTestPlainFont(0)}}), "");
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        dduiFontMgrInit(8);
        // The first list drawn loads the font and the display's caches,
        // which stay.
        list = Make(GDisplayRootWidget);
        Fill(8);
        // One row selected and another hovered before the refresh, so the warm-up draws both
        // states. Whatever they load for good is then part of the baseline and not counted as a
        // leak.
        dduiListBoxSelectItem(list, 0, 0);
        Post(WM_MOUSEMOVE, 150, RowY(1));
        DisplayRefresh();
        // Takes the pointer off the list, which covers x 100 to 300 and y 100 to 164, so the next
        // list does not start with a row under it.
        Post(WM_MOUSEMOVE, 700, 500);
        dduiListBoxDestroy(list);
        // Destroying only schedules the freeing. Counting before this would include the warm-up
        // list's blocks and make the baseline too high.
        Settle();
        uiBlocks = HeapPoolBlockCount(MemUIPool);
        gClicks.clear();
        gHeaders.clear();
        gHovers.clear();
        // Made after the count on purpose: TearDown destroys this list and expects to be back at
        // exactly that number.
        list = Make(GDisplayRootWidget);
    }

    void TearDown() override
    {
        dduiListBoxDestroy(list);
        Settle();
        EXPECT_EQ(HeapPoolBlockCount(MemUIPool), uiBlocks) << "blocks of the UI pool left behind";
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    // Makes a list at the fixed place the screen coordinates in the tests rely on. The caller must
    // destroy it; TearDown does so only for the one in `list`.
    ListBox_t *Make(DduiWidget_t *parent)
    {
        WdfTextStyle_t item = Style("list.fnt"), header = Style("list.fnt", 1);
        ListBox_t *l = dduiListBoxCreate(&item, &header, 200, 64, widths, "Name|Size|Owner", 3);
        EXPECT_NE(l, nullptr);
        dduiWidgetSetPos(l->widget, 100, 100);
        dduiWidgetAddChild(parent, l->widget);
        return l;
    }

    // Adds to whatever `list` points at, so that must be set first. Texts restart at "row 0|0" on
    // each call and carry two fields for three columns.
    void Fill(int32_t count)
    {
        for (int32_t i = 0; i < count; i++)
            dduiListBoxAddItem(list, ("row " + std::to_string(i) + "|" + std::to_string(i * 10)).c_str());
    }

    static int32_t Post(uint32_t message, int32_t x, int32_t y, uintptr_t wParam = 0)
    {
        return DisplayHandleInput(message, wParam, WinMsgMakePoint(x, y));
    }
    // Moves the pointer there first, as a real mouse would, so a click also passes through the
    // hover handling before the button goes down.
    static void Click(int32_t x, int32_t y)
    {
        Post(WM_MOUSEMOVE, x, y);
        Post(WM_LBUTTONDOWN, x, y);
        Post(WM_LBUTTONUP, x, y);
    }
    static void Wheel(int32_t x, int32_t y, int16_t delta)
    {
        Post(WM_MOUSEMOVE, x, y);
        // The delta travels in the low 16 bits of `wParam`. Going through `uint16_t` stops the
        // sign from filling the upper bits: -120 is sent as 0xFF88.
        Post(WM_MOUSEWHEEL, x, y, (uintptr_t)(uint16_t)delta);
    }
    // Screen y of the middle of the visible row line (0 the first visible).
    static int32_t RowY(int32_t line) { return 115 + 10 * line; }
    // The destroy timer frees the widgets; a redraw empties the dirty list.
    static void Settle()
    {
        Wait(20);
        DisplayRefresh();
    }
    static void Wait(uint32_t ms)
    {
        // The clock is manual, so it must be advanced before the timers are serviced; otherwise
        // none of them would have come due.
        OsClockAdvance(ms);
        TmrServiceTimers();
    }
};

TEST_F(ListBox, CreationMeasuresRowsAndKeepsNoSelection)
{
    EXPECT_EQ(list->rowHeight, 10);
    EXPECT_EQ(list->headerHeight, 10);
    // The header takes 10 of the 64 pixels; the remaining 54 hold five whole rows, and the 4 left
    // over do not count as a row.
    EXPECT_EQ(dduiListBoxGetVisibleCount(list), 5);
    EXPECT_EQ(dduiListBoxGetSelection(list), DDUI_LISTBOX_NO_SELECTION);
    // The item style was made with `colourGiven` 0, so its own 0x20, 0x40, 0x60 do not appear in
    // these colours.
    EXPECT_EQ(list->highlightColour, 0xFFFFFF);
    EXPECT_EQ(list->textColour, 0x0000FF);
    EXPECT_EQ(list->hoverFrame, 1);
    EXPECT_EQ(dduiListBoxCanScroll(list), 0);
    Fill(6);
    EXPECT_EQ(dduiListBoxGetCount(list), 6);
    EXPECT_EQ(dduiListBoxCanScroll(list), 1);
    EXPECT_EQ(dduiListBoxGetMaxTopItem(list), 1);
    // Item texts are numbered from 1, unlike selections and callbacks, which count from 0. With
    // six rows, 6 is the last and 7 gives null.
    EXPECT_STREQ(dduiListBoxGetItemText(list, 1), "row 0|0");
    EXPECT_STREQ(dduiListBoxGetItemText(list, 6), "row 5|50");
    EXPECT_EQ(dduiListBoxGetItemText(list, 7), nullptr);
}

TEST_F(ListBox, ClickingARowSelectsAndReportsIt)
{
    Fill(8);
    dduiListBoxSetClickCallback(list, OnClick, &gClicks);
    Click(150, RowY(2));
    EXPECT_EQ(dduiListBoxGetSelection(list), 2);
    // x 290 lies in the third column, so a row can be picked through any part of it, not just its
    // first field.
    Click(290, RowY(4));
    EXPECT_EQ(dduiListBoxGetSelection(list), 4);
    ASSERT_EQ(gClicks.size(), 2u);
    EXPECT_EQ(gClicks[0].index, 2);
    EXPECT_EQ(gClicks[1].index, 4);
    EXPECT_TRUE(gClicks[1].hadEvent);
    // Only one row is selected at a time.
    int32_t selected = 0;
    for (ListBoxItem_t *item = (ListBoxItem_t *)GdlListGetFirst(list->items); item != nullptr;
         item = (ListBoxItem_t *)GdlListGetNext(item))
        selected += item->selected;
    EXPECT_EQ(selected, 1);
    // The header row selects nothing; its columns report their index.
    dduiListBoxSetHeaderCallback(list, OnHeader, &gClicks);
    Click(105, 105);
    // Columns start at x 100, 160 and 240, so x 245 is five pixels into the third one, index 2.
    Click(100 + 60 + 80 + 5, 105);
    EXPECT_EQ(dduiListBoxGetSelection(list), 4);
    ASSERT_EQ(gHeaders.size(), 2u);
    EXPECT_EQ(gHeaders[0].index, 0);
    EXPECT_EQ(gHeaders[1].index, 2);
    EXPECT_EQ(gClicks.size(), 2u);
}

TEST_F(ListBox, ClickBelowTheLastRowSelectsNothing)
{
    Fill(2);
    dduiListBoxSetClickCallback(list, OnClick, &gClicks);
    // Two rows end at y 130 and this click is at y 145: inside the list's view, but with no row
    // under it.
    Click(150, RowY(3));
    EXPECT_EQ(dduiListBoxGetSelection(list), DDUI_LISTBOX_NO_SELECTION);
    EXPECT_TRUE(gClicks.empty());
}

TEST_F(ListBox, PointerOverARowFramesItAndHoverSelectionSelectsIt)
{
    Fill(8);
    Post(WM_MOUSEMOVE, 150, RowY(1));
    EXPECT_EQ(list->hoveredIndex, 1);
    EXPECT_EQ(dduiListBoxGetSelection(list), DDUI_LISTBOX_NO_SELECTION);   // no hover callback
    DisplayRefresh();   // draws the frame round the hovered row
    Post(WM_MOUSEMOVE, 500, 500);
    EXPECT_EQ(list->hoveredIndex, -1);

    dduiListBoxSetHoverCallback(list, OnHover);
    Post(WM_MOUSEMOVE, 150, RowY(3));
    Post(WM_MOUSEMOVE, 160, RowY(3));   // moving within the row is no new entry
    Post(WM_MOUSEMOVE, 150, RowY(0));
    EXPECT_EQ(dduiListBoxGetSelection(list), 0);
    // Three moves but two calls: only entering a different row counts, so the move from x 150 to
    // 160 adds none.
    ASSERT_EQ(gHovers.size(), 2u);
    EXPECT_EQ(gHovers[0].index, 3);
    EXPECT_EQ(gHovers[1].index, 0);
    EXPECT_TRUE(gHovers[0].hadEvent);
    Post(WM_MOUSEMOVE, 700, 500);
}

// Each step: an operation, the top row after it, the row a click on the
// first visible line then selects.
TEST_F(ListBox, ScrollingMovesTheRowsByWholeRows)
{
    Fill(8);   // top at most 3
    // `op` is a plain function pointer. The lambdas in the table capture nothing, so they convert
    // to it and supply the extra argument of `dduiListBoxScrollTo`.
    struct Step {
        const char *name;
        void (*op)(ListBox_t *);
        int32_t top;
    };
    const Step steps[] = {
        {"down", dduiListBoxScrollDown, 1},
        {"down", dduiListBoxScrollDown, 2},
        {"down", dduiListBoxScrollDown, 3},
        {"down at the end", dduiListBoxScrollDown, 3},
        {"up", dduiListBoxScrollUp, 2},
        {"home", dduiListBoxScrollHome, 0},
        {"up at the top", dduiListBoxScrollUp, 0},
        {"end", dduiListBoxScrollEnd, 3},
        {"to 1", [](ListBox_t *l) { dduiListBoxScrollTo(l, 1); }, 1},
        {"to past the end", [](ListBox_t *l) { dduiListBoxScrollTo(l, 20); }, 3},
        {"to before the start", [](ListBox_t *l) { dduiListBoxScrollTo(l, -5); }, 0},
    };
    // The steps build on each other: each starts from the top row the previous one left, so
    // reordering the table changes the expected values.
    for (const Step &s : steps) {
        s.op(list);
        EXPECT_EQ(dduiListBoxGetTopItem(list), s.top) << s.name;
        EXPECT_EQ(dduiWidgetGetScrollY(list->stackWidget), -10 * s.top) << s.name;
        Click(150, RowY(0));
        EXPECT_EQ(dduiListBoxGetSelection(list), s.top) << s.name;
        // The fifth visible line must follow as well. With top 3 it is row 7, the last of the
        // eight.
        Click(150, RowY(4));
        EXPECT_EQ(dduiListBoxGetSelection(list), s.top + 4) << s.name;
    }
}

// Top and bottom from wherever the list stands: the rows a list shows, the
// rows scrolled down before, the operation and the top row after it.
TEST_F(ListBox, ScrollTopAndBottomFromAnyRow)
{
    struct Case {
        int32_t rows;
        int32_t downs;
        bool bottom;
        int32_t top;
    };
    const Case cases[] = {
        {8, 0, false, 0}, {8, 2, false, 0}, {8, 3, false, 0},  // five rows show: top at most 3
        {8, 0, true, 3},  {8, 1, true, 3},  {8, 3, true, 3},
        {12, 4, true, 7}, {12, 7, false, 0},
        // A list that does not scroll: scrolled down one row at a time
        // (until only its last row shows), bottom leaves it, top brings it back.
        {3, 2, true, 2},  {3, 2, false, 0}, {3, 0, true, 0},  {5, 0, true, 0},
        {0, 0, true, 0},  {0, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.downs) + " down, " +
                     (c.bottom ? "bottom" : "top"));
        // Clearing also returns the top row to 0, which makes each case independent of the one
        // before.
        dduiListBoxClear(list);
        Fill(c.rows);
        for (int32_t i = 0; i < c.downs; i++)
            dduiListBoxScrollDown(list);
        // Checks the starting position, so a wrong result below can be blamed on the operation and
        // not on the scrolling before it.
        ASSERT_EQ(dduiListBoxGetTopItem(list), c.downs);
        if (c.bottom)
            dduiListBoxScrollBottom(list);
        else
            dduiListBoxScrollTop(list);
        EXPECT_EQ(dduiListBoxGetTopItem(list), c.top);
        EXPECT_EQ(dduiWidgetGetScrollY(list->stackWidget), -10 * c.top) << "the rows moved with it";
        if (c.rows > 0) {
            Click(150, RowY(0));
            EXPECT_EQ(dduiListBoxGetSelection(list), c.top);
        }
    }
}

TEST_F(ListBox, TheWheelScrollsOneRowPerNotch)
{
    Fill(8);
    const struct {
        int16_t delta;
        int32_t top;
    } notches[] = {{-120, 1}, {-240, 3}, {-120, 3}, {119, 3}, {120, 2}, {360, 0}, {-1200, 3}};
    // The top row carries over between entries. A delta of 119 is short of a notch and moves
    // nothing, 360 from row 2 stops at 0, and -1200 stops at 3.
    for (const auto &n : notches) {
        Wheel(150, RowY(2), n.delta);
        EXPECT_EQ(dduiListBoxGetTopItem(list), n.top) << n.delta;
    }
    // Over the header row as well: the wheel reaches the list's own widget.
    Wheel(150, 105, 120);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 2);
}

TEST_F(ListBox, AShortListScrollsUntilOnlyItsLastRowShows)
{
    Fill(3);
    dduiListBoxScrollDown(list);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 1);
    Wheel(150, RowY(0), -120);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 2);
    Wheel(150, RowY(0), -120);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 2);
    Click(150, RowY(0));
    EXPECT_EQ(dduiListBoxGetSelection(list), 2);
    // Home and end want at least a view of rows.
    dduiListBoxScrollHome(list);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 2);
    // Unlike home, scrolling to a given row works on a list shorter than the view.
    dduiListBoxScrollTo(list, 0);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 0);
}

TEST_F(ListBox, FieldsFillTheColumnsSkippingEmptyOnes)
{
    // Fields fill columns from the left and empty ones take no column: in "a||b" the "b" lands in
    // column 1. A fourth field has no column and is dropped.
    const struct {
        const char *text;
        const char *columns[3];
    } cases[] = {
        {"a|b|c", {"a", "b", "c"}},
        {"a||b", {"a", "b", ""}},
        {"|x", {"x", "", ""}},
        {"one|two|three|four", {"one", "two", "three"}},
        {"", {"", "", ""}},
    };
    for (const auto &c : cases)
        dduiListBoxAddItem(list, c.text);
    int32_t n = 0;
    for (ListBoxItem_t *item = (ListBoxItem_t *)GdlListGetFirst(list->items); item != nullptr;
         item = (ListBoxItem_t *)GdlListGetNext(item), n++) {
        // The row keeps its full text, separators and dropped fields included; only the columns
        // hold the split pieces.
        EXPECT_STREQ(item->text, cases[n].text);
        ASSERT_EQ(item->columnCount, 3);
        int32_t x = 0;
        for (int32_t col = 0; col < 3; col++) {
            EXPECT_STREQ(item->columnDefs[col].text, cases[n].columns[col]) << cases[n].text << " column " << col;
            EXPECT_EQ(item->columnDefs[col].x, x);
            x += widths[col];
        }
        EXPECT_EQ(dduiWidgetGetPos(item->widget).y, n * 10);
    }
    EXPECT_EQ(dduiWidgetGetHeight(list->stackWidget), 50);
    dduiListBoxSetTextColour(list, 0x00FF00);
    // The last argument 0 selects without calling the click callback. The selected row takes the
    // highlight colour while the other keeps the new text colour.
    dduiListBoxSelectItem(list, 1, 0);
    DisplayRefresh();
    ListBoxItem_t *first = (ListBoxItem_t *)GdlListGetFirst(list->items);
    ListBoxItem_t *second = (ListBoxItem_t *)GdlListGetNext(first);
    EXPECT_EQ(first->columnDefs[0].colour, 0x00FF00);
    EXPECT_EQ(second->columnDefs[0].colour, 0xFFFFFF);
}

TEST_F(ListBox, SelectingByCodeBringsTheRowIntoView)
{
    dduiListBoxSelectItem(list, 0, 1);   // an empty list: nothing
    EXPECT_EQ(dduiListBoxGetSelection(list), DDUI_LISTBOX_NO_SELECTION);
    Fill(8);
    dduiListBoxSetClickCallback(list, OnClick, &gClicks);
    // The last argument 1 asks for the click callback, which gets a null event because no input
    // caused it.
    dduiListBoxSelectItem(list, DDUI_LISTBOX_LAST_ITEM, 1);
    EXPECT_EQ(dduiListBoxGetSelection(list), 7);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 3);   // fewer than five rows follow it
    ASSERT_EQ(gClicks.size(), 1u);
    EXPECT_EQ(gClicks[0].index, 7);
    EXPECT_FALSE(gClicks[0].hadEvent);
    dduiListBoxSelectItem(list, 5, 0);   // already in view
    EXPECT_EQ(dduiListBoxGetTopItem(list), 3);
    dduiListBoxSelectItem(list, 1, 0);   // above the view: becomes the first
    EXPECT_EQ(dduiListBoxGetTopItem(list), 1);
    EXPECT_EQ(gClicks.size(), 1u);
    dduiListBoxSetHoverCallback(list, OnHover);
    // The view shows rows 1 to 5, so row 6 is below it. It would become the first row, but the top
    // cannot pass 3.
    dduiListBoxSelectItemNotifyHover(list, 6, 1);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 3);
    ASSERT_EQ(gHovers.size(), 1u);
    EXPECT_EQ(gHovers[0].index, 6);
    dduiListBoxSelectItem(list, DDUI_LISTBOX_NO_SELECTION, 1);
    EXPECT_EQ(dduiListBoxGetSelection(list), DDUI_LISTBOX_NO_SELECTION);
    // Removing the selection reports nothing, even with notification asked for, and the hover
    // variant did not call the click callback either.
    EXPECT_EQ(gClicks.size(), 1u);

    dduiListBoxClear(list);
    EXPECT_EQ(dduiListBoxGetCount(list), 0);
    EXPECT_EQ(dduiListBoxGetTopItem(list), 0);
    EXPECT_EQ(dduiWidgetGetScrollY(list->stackWidget), 0);
    EXPECT_EQ(dduiListBoxGetSelection(list), DDUI_LISTBOX_NO_SELECTION);
}

TEST_F(ListBox, SelectingPastTheEndAsserts)
{
    Fill(3);
    // The statement runs in a child process that is expected to end there, so the handler change
    // and the failed call leave this process and its list untouched.
    EXPECT_EXIT(
        {
            OsAssertSetHandler(nullptr);
            dduiListBoxSelectItem(list, 3, 0);
        },
        testing::ExitedWithCode(255), "itemNum < listBox->numItems");
}

TEST_F(ListBox, WithoutAHeaderTheRowsTakeItsPlace)
{
    Fill(8);
    dduiListBoxSetHeader(list, nullptr);
    // Without the header all 64 pixels go to rows, which gives six, and the first row now starts
    // at y 100, where the header was.
    EXPECT_EQ(dduiListBoxGetVisibleCount(list), 6);
    Click(150, 105);
    EXPECT_EQ(dduiListBoxGetSelection(list), 0);
    dduiListBoxSetHeader(list, "New|Header");
    ASSERT_NE(list->headerItem.widget, nullptr);
    EXPECT_STREQ(list->headerItem.columnDefs[1].text, "Header");
    EXPECT_FALSE(list->headerItem.selectable);
}

TEST_F(ListBox, MadeFromARecordAtItsRectangle)
{
    WdfListBox_t record = {};
    record.props.typeId = WDF_TYPE_LIST_BOX;
    record.props.instanceId = 501;
    record.props.x = 400;
    record.props.y = 300;
    record.props.width = 120;
    record.props.height = 40;
    record.itemStyle = Style("list.fnt");
    record.headerStyle = Style("list.fnt");
    record.columnWidths[0] = 70;
    record.columnWidths[1] = 50;
    record.columnCount = 2;
    // Takes position, size and parent from its arguments, so no separate placing or adding to the
    // parent is needed, unlike in `Make`.
    ListBox_t *made = dduiListBoxCreateFromWdf(GDisplayRootWidget, &record);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dduiListBoxGetWidget(made)->parent, GDisplayRootWidget);
    EXPECT_EQ(dduiWidgetGetPos(made->widget).x, 400);
    EXPECT_EQ(dduiWidgetGetWidth(made->widget), 120);
    // The header text is empty, yet its row still takes 10 of the 40 pixels, leaving three rows.
    // The first spans y 310 to 320, which is why the click goes to y 315.
    EXPECT_EQ(dduiListBoxGetVisibleCount(made), 3);
    EXPECT_STREQ(made->headerText, "");
    dduiListBoxAddItem(made, "left|right");
    dduiListBoxSetClickCallback(made, OnClick, &gClicks);
    Click(480, 315);
    EXPECT_EQ(dduiListBoxGetSelection(made), 0);
    dduiListBoxSetTip(made, "Pick one", 30);
    EXPECT_STREQ(dduiWidgetGetTip(made->widget), "Pick one");
    EXPECT_EQ(dduiWidgetGetHoverDelay(made->widget), 30);
    // TearDown destroys only `list`, so this one must be destroyed here. Its blocks are freed by
    // the settling in TearDown, before the count is compared.
    dduiListBoxDestroy(made);
}

}  // namespace
