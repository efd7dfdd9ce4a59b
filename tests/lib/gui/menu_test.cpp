// Pop-up menus through real input: items in id order with hidden ones
// leaving no gap, a menu opened at a fixed point or around the pointer, an
// item chosen by click, a greyed item refusing, closing by an outside click
// and by Escape, and a menu made from a screen-description record and its
// menu description file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/menu.h"
#include "lib/gui/mouse.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/srctext.h"

namespace {

std::string DataFolder()
{
    return HV_DATA_DIR;
}

// One of the menu's pictures, drawn from its source under data/pictures.
std::vector<uint8_t> Picture(const std::string &name)
{
    SrcFile_t file;
    std::vector<std::string> errors;
    PicPicture_t picture;
    // The checks are EXPECT and not ASSERT because gtest's ASSERT macros need a function returning
    // void. After a failure the test therefore goes on with whatever the picture holds.
    EXPECT_EQ(SrcFileRead(DataFolder() + "/pictures/" + name + ".txt", name, &file, &errors), 1);
    EXPECT_EQ(PicParseSource(file, &picture, &errors), 1) << (errors.empty() ? "" : errors[0]);
    return PicBuildFile(picture);
}

MnuItem_t Item(int32_t id, const char *text, int32_t state, const char *icon = "none")
{
    // Clearing the record first keeps the text terminated, since the copy below leaves its last
    // byte alone. It also gives unused bytes a fixed value, which matters because SetUp writes
    // these records byte for byte into the description file.
    MnuItem_t item = {};
    item.itemId = id;
    std::strncpy(item.iconImage, icon, sizeof(item.iconImage));
    std::strncpy(item.text, text, sizeof(item.text) - 1);
    item.state = state;
    return item;
}

// Both styles of a menu use the same colour bytes and font; only colourGiven tells the normal
// style (0) from the highlight style (1).
WdfTextStyle_t Style(int32_t colourGiven)
{
    WdfTextStyle_t style = {};
    style.red = 0xE0;
    style.green = 0xD0;
    style.blue = 0x80;
    style.colourGiven = colourGiven;
    std::strcpy(style.fontName, "menu.fnt");
    return style;
}

// The menu callbacks append here in the order they run, so a test can compare the whole sequence
// at once. Its address is also the menu's user data, which OnSelect checks on arrival.
std::vector<std::string> gLog;

void OnSelect(Menu_t *, int32_t id, void *data)
{
    EXPECT_EQ(data, &gLog);
    gLog.push_back("select " + std::to_string(id));
}
void OnEnter(Menu_t *, int32_t id, void *) { gLog.push_back("enter " + std::to_string(id)); }
void OnLeave(Menu_t *, void *) { gLog.push_back("leave"); }
void OnClose(Menu_t *, void *) { gLog.push_back("close"); }

// The display headless on the manual clock with a one-pixel cursor, and an
// archive of the font "menu.fnt" (10 rows), the menu frame pictures (top
// and bottom 100 x 5, the sides 4 x 14, the highlight 92 x 14) and the
// description "lbtest.mnu". The test menu holds ids 30, 10, 20 (greyed) and
// 40 (hidden): 100 x 52, rows 14 high from y 5, items from x 4.
class Menu : public testing::Test {
protected:
    uint32_t uiBlocks = 0;
    GuiTestDisplay_t display = {.cursor = 1};
    Menu_t *menu = nullptr;

    void SetUp() override
    {
        GuiTestStartServices();
        std::vector<TestArchiveMember_t> members = {{"menu.fnt", GuiTestPlainFont(0)}};
        for (const char *name : {"menutop", "menubot", "menuleft", "menurite", "menuhi"})
            members.push_back({std::string(name) + ".tga", Picture(name)});
        // The description file is the header followed by the raw item records. The 2 in the header
        // must match the number of items appended below. They are stored as 7 then 3, out of id
        // order, so that a menu made from the file has to sort them.
        std::vector<uint8_t> mnu(sizeof(MnuHeader_t));
        MnuHeader_t header = {MNU_VERSION, 2};
        std::memcpy(mnu.data(), &header, sizeof(header));
        for (const MnuItem_t &item : {Item(7, "Scrap", 1), Item(3, "Refit", 2)}) {
            const uint8_t *bytes = (const uint8_t *)&item;
            mnu.insert(mnu.end(), bytes, bytes + sizeof(item));
        }
        members.push_back({"lbtest.mnu", mnu});
        ASSERT_NE(TestArchiveOpen("menu_test.res", members), "");
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        dduiFontMgrInit(8);
        // The first menu drawn loads the font and the display's caches,
        // which stay.
        menu = Make();
        dduiMenuSetPosition(menu, 0, 200, 100);
        dduiMenuOpen(menu);
        // With the menu at (200, 100) the first row covers y 105 to 118, so this move lands on
        // item 10 and the refresh draws highlighted text as well as normal text.
        Post(WM_MOUSEMOVE, 250, 112);
        DisplayRefresh();
        dduiMenuClose(menu);
        dduiMenuDestroy(menu);
        // The pointer is parked away from the places where the tests open their menus, so that the
        // first "enter" in a log comes from a move the test itself posts.
        Post(WM_MOUSEMOVE, 700, 500);
        Settle();
        // The baseline is taken after the warm-up menu is gone and before the test's own menu
        // exists. TearDown can therefore demand the same count once that menu is destroyed. Moving
        // it below Make() would count the test menu's blocks too.
        uiBlocks = HeapPoolBlockCount(MemUIPool);
        // The warm-up menu used the same callbacks, so its entries must go before a test compares
        // the log.
        gLog.clear();
        menu = Make();
    }

    void TearDown() override
    {
        // Closing a menu that is already closed does nothing, so a test may leave its menu in
        // either state. The block count is compared only after Settle has run the timers and a
        // refresh, and while the display is still up.
        dduiMenuClose(menu);
        dduiMenuDestroy(menu);
        Settle();
        EXPECT_EQ(HeapPoolBlockCount(MemUIPool), uiBlocks) << "blocks of the UI pool left behind";
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    static Menu_t *Make(const char *leftFrame = "menuleft.tga")
    {
        WdfTextStyle_t normal = Style(0), highlight = Style(1);
        // The items are deliberately not in id order, so the row order the tests see comes from
        // the menu's own sorting.
        const MnuItem_t items[] = {Item(30, "Third", 1), Item(10, "First", 1), Item(20, "Second", 2),
                                   Item(40, "Fourth", 0)};
        Menu_t *m = dduiMenuCreate(&normal, &highlight, leftFrame, "menutop.tga", "menurite.tga", "menubot.tga",
                                   "menuhi.tga", "none", items, 4);
        if (m != nullptr) {
            dduiMenuSetSelectCallback(m, OnSelect);
            dduiMenuSetEnterCallback(m, OnEnter);
            dduiMenuSetLeaveCallback(m, OnLeave);
            dduiMenuSetCloseCallback(m, OnClose);
            dduiMenuSetUserData(m, &gLog);
        }
        return m;
    }

    // Finds hidden items too, because they stay in the menu's list; null means no item has that
    // id.
    MenuItem_t *ItemOf(int32_t id)
    {
        for (int32_t n = 0; n < GHeapGetSize(menu->items); n++) {
            MenuItem_t *item;
            // The heap's elements are themselves item pointers, so the pointer is copied out of
            // the element's bytes.
            std::memcpy(&item, GHeapGetElement(menu->items, n), sizeof(item));
            if (item->id == id)
                return item;
        }
        return nullptr;
    }
    // The y of each shown item in the menu, in id order.
    std::vector<int32_t> Rows()
    {
        std::vector<std::pair<int32_t, int32_t>> shown;
        // An item counts as shown when its widget hangs under the menu's widget. Only these four
        // ids are looked up, so an item a test adds with another id does not appear in the result.
        for (int32_t id : {10, 20, 30, 40})
            if (ItemOf(id) != nullptr && ItemOf(id)->widget->parent == menu->widget)
                shown.push_back({dduiWidgetGetPos(ItemOf(id)->widget).y, id});
        // Sorting by y gives the rows from top to bottom, so ids standing in the wrong order show
        // up as a wrong sequence.
        std::sort(shown.begin(), shown.end());
        std::vector<int32_t> ids;
        for (auto &s : shown)
            ids.push_back(s.second * 1000 + s.first);
        return ids;
    }

    static int32_t Post(uint32_t message, int32_t x, int32_t y, uintptr_t wParam = 0)
    {
        return DisplayHandleInput(message, wParam, WinMsgMakePoint(x, y));
    }
    static void Click(int32_t x, int32_t y)
    {
        // The move comes before the press, so a click on an item not yet under the pointer also
        // logs its "enter".
        Post(WM_MOUSEMOVE, x, y);
        Post(WM_LBUTTONDOWN, x, y);
        Post(WM_LBUTTONUP, x, y);
    }
    static void Settle()
    {
        // The manual clock stands still unless it is advanced, so timers need this step before
        // they can fall due.
        OsClockAdvance(20);
        TmrServiceTimers();
        DisplayRefresh();
    }
    void OpenAt(int32_t x, int32_t y)
    {
        // Setting a position also makes the menu a fixed one, which it stays until its fixed field
        // is cleared.
        dduiMenuSetPosition(menu, DDUI_MENU_ANCHOR_TOP_LEFT, x, y);
        dduiMenuOpen(menu);
    }
    bool IsOpen() const
    {
        return menu->open == 1 && menu->widget->parent == GDisplayRootWidget && DisplayModalTop() == menu->widget;
    }
    bool IsClosed() const
    {
        // This is stricter than !IsOpen(): the flag, the widget's parent and the modal stack must
        // all be undone. A half-closed menu fails both checks.
        return menu->open == 0 && menu->widget->parent == nullptr && DisplayModalTop() == nullptr;
    }
};

typedef std::vector<std::string> Log;

TEST_F(Menu, ItemsStandInIdOrderAndHiddenOnesLeaveNoGap)
{
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->itemHeight, 14);
    EXPECT_EQ(menu->itemWidth, 92);
    EXPECT_EQ(menu->visibleCount, 3);
    EXPECT_EQ(dduiWidgetGetWidth(menu->widget), 100);
    // Three rows of 14 between a top and a bottom of 5 give 5 + 42 + 5 = 52, with the rows at y 5,
    // 19 and 33.
    EXPECT_EQ(dduiWidgetGetHeight(menu->widget), 52);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{10005, 20019, 30033}));
    EXPECT_EQ(dduiWidgetGetPos(ItemOf(10)->widget).x, 4);

    dduiMenuSetItemState(menu, 20, MNU_STATE_HIDDEN);
    // Item 30 moves up from 33 to 19, and the height falls by one row to 38.
    EXPECT_EQ(Rows(), (std::vector<int32_t>{10005, 30019}));
    EXPECT_EQ(dduiWidgetGetHeight(menu->widget), 38);
    dduiMenuSetItemState(menu, 20, 2);
    dduiMenuSetItemState(menu, 40, MNU_STATE_ENABLED);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{10005, 20019, 30033, 40047}));
    EXPECT_EQ(dduiWidgetGetHeight(menu->widget), 66);
    dduiMenuSetItemState(menu, 99, MNU_STATE_ENABLED);   // no such item
    EXPECT_EQ(menu->visibleCount, 4);

    MnuItem_t added = Item(5, "Zeroth", 1);
    dduiMenuAddItem(menu, &added);
    EXPECT_EQ(dduiWidgetGetPos(ItemOf(5)->widget).y, 5);
    // The lowest id goes to the top and pushes item 10 down to y 19. Rows() does not look for id
    // 5, so its first entry is still item 10.
    EXPECT_EQ(Rows().front(), 10019);
    dduiMenuSetItemData(menu, 30, 1234);
    EXPECT_EQ(dduiMenuGetItemData(menu, 30), 1234);
    EXPECT_EQ(dduiMenuGetItemData(menu, 10), 0);
    dduiMenuClear(menu);
    EXPECT_EQ(GHeapGetSize(menu->items), 0);
}

TEST_F(Menu, AClickOnAnEnabledItemChoosesItAndClosesTheMenu)
{
    OpenAt(200, 100);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(dduiWidgetGetPos(menu->widget).x, 200);
    Post(WM_MOUSEMOVE, 250, 110);   // over 10
    EXPECT_EQ(ItemOf(10)->highlighted, 1);
    DisplayRefresh();
    Click(250, 140);                // leaves 10, chooses 30
    // The old item's "leave" comes before the new one's "enter", and "select" before "close".
    // Closing clears the highlight of item 30 but logs no further "leave".
    EXPECT_EQ(gLog, (Log{"enter 10", "leave", "enter 30", "select 30", "close"}));
    EXPECT_TRUE(IsClosed());
    EXPECT_EQ(ItemOf(30)->highlighted, 0);
}

TEST_F(Menu, AGreyedItemHighlightsButRefusesTheClick)
{
    OpenAt(200, 100);
    // With the menu's top at 100, item 20 covers y 119 to 132. The press and release add nothing
    // to the log, and the highlight stays.
    Click(250, 126);   // 20, greyed
    EXPECT_EQ(gLog, (Log{"enter 20"}));
    EXPECT_EQ(ItemOf(20)->highlighted, 1);
    DisplayRefresh();   // the greyed highlighted text
    EXPECT_TRUE(IsOpen());
}

TEST_F(Menu, OutsideClicksAndEscapeClose)
{
    struct Case {
        const char *name;
        uint32_t message;
        int32_t x, y;
        uintptr_t key;
        bool closes;
    };
    const Case cases[] = {
        {"left click outside", WM_LBUTTONDOWN, 600, 400, 0, true},
        {"right click outside", WM_RBUTTONDOWN, 600, 400, 0, false},
        {"left click on the frame", WM_LBUTTONDOWN, 201, 101, 0, false},
        {"escape", WM_KEYDOWN, 600, 400, 27, true},
        {"another key", WM_KEYDOWN, 600, 400, 'A', false},
    };
    for (const Case &c : cases) {
        gLog.clear();
        OpenAt(200, 100);
        Post(WM_MOUSEMOVE, c.x, c.y);
        // A key message carries the key in wParam and no point in its last argument, so it does
        // not go through Post.
        if (c.message == WM_KEYDOWN)
            DisplayHandleInput(WM_KEYDOWN, c.key, 1);
        else
            Post(c.message, c.x, c.y);
        EXPECT_EQ(IsClosed(), c.closes) << c.name;
        EXPECT_EQ(gLog == Log{"close"}, c.closes) << c.name;
        // Needed for the cases that leave the menu open: the next OpenAt would otherwise close it
        // first and put a stray "close" into the log just cleared.
        dduiMenuClose(menu);
    }
}

TEST_F(Menu, OpeningPlacesTheMenu)
{
    struct Case {
        const char *name;
        int32_t fixed, anchor, x, y;   // the fixed point, or the pointer
        int32_t atX, atY;
    };
    // The menu is 100 x 52 on an 800 x 600 screen. Around the pointer it is centred: 400 - 50 =
    // 350 and 300 - 26 = 274. When it would cross a side edge, x is limited to 0 or 700 and the
    // top goes to the pointer's y, itself limited to 600 - 52 = 548. A fixed point is not limited,
    // so the right anchor gives 50 - 100 = -50, and an unknown anchor acts as top-left.
    const Case cases[] = {
        {"centred on the pointer", 0, 0, 400, 300, 350, 274},
        {"near the right edge: top at the pointer", 0, 0, 790, 300, 700, 300},
        {"near the left edge", 0, 0, 10, 300, 0, 300},
        {"right edge and bottom", 0, 0, 790, 590, 700, 548},
        {"near the top", 0, 0, 400, 5, 350, 0},
        {"fixed top-left", 1, 0, 50, 30, 50, 30},
        {"fixed right", 1, 1, 50, 30, -50, 30},
        {"fixed bottom", 1, 2, 50, 30, 50, -22},
        {"fixed bottom-right", 1, 3, 50, 30, -50, -22},
        {"fixed other anchor", 1, 7, 50, 30, 50, 30},
    };
    for (const Case &c : cases) {
        // A fixed case leaves this set, so clearing it keeps a pointer case independent of its
        // place in the table.
        menu->fixed = 0;
        if (c.fixed)
            dduiMenuSetPosition(menu, c.anchor, c.x, c.y);
        else
            Post(WM_MOUSEMOVE, c.x, c.y);
        dduiMenuOpen(menu);
        EXPECT_EQ(dduiWidgetGetPos(menu->widget).x, c.atX) << c.name;
        EXPECT_EQ(dduiWidgetGetPos(menu->widget).y, c.atY) << c.name;
        dduiMenuClose(menu);
    }
}

TEST_F(Menu, OpeningAnOpenMenuClosesItOnceFirst)
{
    OpenAt(200, 100);
    OpenAt(300, 200);
    // The second opening closes the menu itself, which logs the one "close"; the menu then stands
    // at the new point.
    EXPECT_EQ(gLog, (Log{"close"}));
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(dduiWidgetGetPos(menu->widget).x, 300);
    dduiMenuClose(menu);
    dduiMenuClose(menu);   // closed already
    EXPECT_EQ(gLog, (Log{"close", "close"}));
}

// A missing picture ends the program in the picture loader, so only the
// "none" names are tried here.
TEST_F(Menu, NoneNamesGiveNoPictureAndIconsSitAtTheRightEnd)
{
    WdfTextStyle_t style = Style(0);
    const MnuItem_t items[] = {Item(1, "Plain", 1), Item(2, "With icon", 1, "menuleft.tga")};
    // The highlight is "nonehi" and the item background "none.tga", and both give no picture, so a
    // name need not be exactly "none" to count as such.
    Menu_t *m = dduiMenuCreate(&style, &style, "menuleft.tga", "menutop.tga", "menurite.tga", "menubot.tga",
                               "nonehi", "none.tga", items, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->highlightImage, nullptr);
    EXPECT_EQ(m->itemBackground, nullptr);
    EXPECT_EQ(m->visibleCount, 2);
    MenuItem_t *first, *second;
    std::memcpy(&first, GHeapGetElement(m->items, 0), sizeof(first));
    std::memcpy(&second, GHeapGetElement(m->items, 1), sizeof(second));
    // The test does not depend on the order in which the heap holds the two items.
    if (first->id != 1)
        std::swap(first, second);
    EXPECT_EQ(first->icon, nullptr);
    ASSERT_NE(second->icon, nullptr);
    // The text block leaves the icon's width free at the right end (before
    // the creation measured the texts, so look at a later item).
    MnuItem_t added = Item(3, "Added", 1, "menuleft.tga");
    dduiMenuAddItem(m, &added);
    std::memcpy(&first, GHeapGetElement(m->items, 0), sizeof(first));
    for (int32_t n = 0; n < GHeapGetSize(m->items); n++) {
        MenuItem_t *item;
        std::memcpy(&item, GHeapGetElement(m->items, n), sizeof(item));
        if (item->id == 3) {
            // The icon is the 4-pixel-wide side picture, so the text ends at 88 of the item's 92
            // pixels. The width is still 92 without a highlight picture.
            EXPECT_EQ(item->normalDef.rect.right, 92 - 4);
            EXPECT_EQ(item->normalDef.rect.top, 2);   // (14 - 10) / 2
        }
    }
    dduiMenuOpen(m);
    DisplayRefresh();   // icons, no highlight picture, no background
    dduiMenuClose(m);
    dduiMenuDestroy(m);
    // The frames are required.
    EXPECT_EQ(dduiMenuCreate(&style, &style, "menuleft.tga", "none", "menurite.tga", "menubot.tga", "none", "none",
                             items, 2),
              nullptr);
}

TEST_F(Menu, MadeFromARecordAndItsDescription)
{
    WdfMenu_t record = {};
    record.props.typeId = WDF_TYPE_MENU;
    record.props.instanceId = 201;
    std::strcpy(record.props.backgroundImage, "none");
    record.openAtPointer = 0;
    record.anchor = 3;
    record.fixedX = 500;
    record.fixedY = 400;
    record.normalStyle = Style(0);
    record.highlightStyle = Style(1);
    std::strcpy(record.menuFile, "lbtest.mnu");
    std::strcpy(record.leftFrameImage, "menuleft.tga");
    std::strcpy(record.topFrameImage, "menutop.tga");
    std::strcpy(record.rightFrameImage, "menurite.tga");
    std::strcpy(record.bottomFrameImage, "menubot.tga");
    std::strcpy(record.highlightImage, "menuhi.tga");
    Menu_t *made = dduiMenuCreateFromWdf(GDisplayRootWidget, &record);
    ASSERT_NE(made, nullptr);
    // The menu is made detached although the root is passed in; it gets a parent only while open.
    EXPECT_EQ(made->widget->parent, nullptr);
    EXPECT_EQ(made->visibleCount, 2);
    EXPECT_EQ(made->fixed, 1);
    dduiMenuSetSelectCallback(made, OnSelect);
    dduiMenuSetUserData(made, &gLog);
    dduiMenuOpen(made);
    // 100 x 38 with its bottom-right corner at (500, 400): item 3 then 7.
    EXPECT_EQ(dduiWidgetGetPos(made->widget).x, 400);
    EXPECT_EQ(dduiWidgetGetPos(made->widget).y, 362);
    // With the top at 362, item 3 covers y 367 to 380 and item 7 covers 381 to 394. Only the
    // select callback is set here, so the log holds no "enter" or "close".
    Click(450, 370);   // 3, greyed
    Click(450, 385);   // 7
    EXPECT_EQ(gLog, (Log{"select 7"}));
    EXPECT_EQ(made->open, 0);
    // TearDown destroys only the fixture's own menu, so this one must go here or the block count
    // would not match.
    dduiMenuDestroy(made);
}

}  // namespace
