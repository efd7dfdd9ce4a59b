// One screen with every kind of control on it, for a person to look at: the
// test screen of data/layouts (push button, menu, slider, scroll bar, list
// box, picture box and text box, read through the screen-description
// reader) plus a text button made in code, refreshed on the headless display
// and written as "controls_screen.png" into the test's working folder. The
// test checks some pixels of the frame it wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/listbox.h"
#include "lib/gui/menu.h"
#include "lib/gui/picbox.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/textbox.h"
#include "lib/gui/txtbtn.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/wdfcompile.h"

namespace {

std::string DataDir()
{
    return HV_DATA_DIR;
}

// The screen's controls, bound from the layout (the menu is made in code:
// the layout's menu has no top or right frame).
struct ControlsScreen {
    PushButton_t *button;
    Menu_t *menu;
    void *slider;
    void *scrollBar;
    ListBox_t *listBox;
    PictureBox_t *picture;
    TextBox_t *textBox;
};

const WdfBinding_t kBindings[] = {
    {WDF_TYPE_PUSH_BUTTON, 101, offsetof(ControlsScreen, button)},
    {WDF_TYPE_SLIDER, 301, offsetof(ControlsScreen, slider)},
    {WDF_TYPE_SCROLL_BAR, 401, offsetof(ControlsScreen, scrollBar)},
    {WDF_TYPE_LIST_BOX, 501, offsetof(ControlsScreen, listBox)},
    {WDF_TYPE_PICTURE_BOX, 601, offsetof(ControlsScreen, picture)},
    {WDF_TYPE_TEXT_BOX, 701, offsetof(ControlsScreen, textBox)},
};
const int32_t kBindingCount = (int32_t)(sizeof(kBindings) / sizeof(kBindings[0]));

// A name field of a record.
void Name(char field[WDF_NAME_SIZE], const char *name)
{
    std::memset(field, 0, WDF_NAME_SIZE);
    std::strncpy(field, name, WDF_NAME_SIZE - 1);
}

uint16_t PixelAt(int32_t x, int32_t y)
{
    const uint16_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    if (!KRXCaptureGetFrame(&pixels, &width, &height) || x >= width || y >= height)
        return 0;
    return pixels[(size_t)y * width + x];
}

// RGB565 of 8-bit channels.
uint16_t Rgb(int r, int g, int b)
{
    return (uint16_t)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

TEST(ControlsPng, EveryControlOnOneScreen)
{
    GuiTestStartServices();
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    const std::string data = DataDir();
    ASSERT_EQ(PicCompileFolder(data + "/pictures", "data/pictures", &members, &errors), 1) << errors[0];
    ASSERT_EQ(FontCompileFolder(data + "/fonts", "data/fonts", &members, &errors), 1) << errors[0];
    ASSERT_EQ(WdfCompileFolder(data + "/layouts", "data/layouts", &members, &errors), 1) << errors[0];
    ASSERT_NE(TestArchiveOpen("controls_png.res", members), "");
    GuiTestDisplay_t display = {.start3D = 1, .fontCount = 25};
    ASSERT_EQ(GuiTestStartDisplay(&display), 1);

    // The test screen, under the root at (80, 60).
    DduiWidget_t *screen = dduiWidgetCreate(nullptr, nullptr, nullptr);
    dduiWidgetSetPos(screen, 80, 60);
    WdfFile_t *wdf = dduiWdfLoad("testscr.wdf", screen);
    ASSERT_NE(wdf, nullptr) << dduiWdfGetError();
    ControlsScreen controls = {};
    ASSERT_EQ(dduiWdfBind(wdf, kBindings, kBindingCount, &controls), 1);
    dduiWdfDestroyUnbound(wdf);  // the layout's objects this screen does not take
    dduiWdfFree(wdf);
    dduiWidgetAddChild(GDisplayRootWidget, screen);

    const char *items[] = {"Concord|Home|12|3", "Outer Rim|Colony|4|1", "Deep Reach|Base|1|0",
                           "Far Shore|Colony|6|2"};
    for (const char *item : items)
        dduiListBoxAddItem(controls.listBox, item);
    dduiListBoxSetHeader(controls.listBox, "System|Kind|Pop|Yards");
    dduiListBoxSelectItem(controls.listBox, 1, 0);
    dduiTextBoxSetText(controls.textBox, "Text box: the fleet is ready");

    // A text button: a push button with a text box laid over it, made from
    // records as a layout would give them.
    WdfPushButton_t b = {};
    b.props = {WDF_TYPE_PUSH_BUTTON, 801, 20, 300, 72, 26, {}};
    Name(b.props.backgroundImage, "none");
    Name(b.outImage, "okbtn.tga");
    Name(b.inImage, "okbtnin.tga");
    PushButton_t *labelButton = dduiPushButtonCreateFromWdf(screen, &b);
    ASSERT_NE(labelButton, nullptr);
    WdfTextBox_t t = {};
    t.props = {WDF_TYPE_TEXT_BOX, 802, 100, 304, 0, 0, {}};
    Name(t.props.backgroundImage, "none");
    t.textRight = 200;
    t.textBottom = 20;
    t.red = 0xf0;
    t.green = 0xe0;
    t.blue = 0xa0;
    t.colourGiven = 1;
    t.singleLine = 1;
    Name(t.fontName, "kelv15.fnt");
    TextBox_t *label = dduiTextBoxCreateFromWdf(screen, &t);
    ASSERT_NE(label, nullptr);
    dduiTextBoxSetText(label, "Text button: Commander");
    TextButton_t *textButton = dduiTextButtonCreate(screen, labelButton, label);
    ASSERT_NE(textButton, nullptr);

    // A menu with the test menu's items, open at a point of the screen.
    MnuFile_t *mnu = dduiMnuOpen("testmenu.mnu");
    MnuItem_t *menuItems = nullptr;
    int32_t menuItemCount = 0;
    dduiMnuGetItems(mnu, &menuItems, &menuItemCount);
    WdfTextStyle_t normal = {}, bright = {};
    normal.red = 0xe0, normal.green = 0xd0, normal.blue = 0xa0, normal.colourGiven = 1;
    Name(normal.fontName, "kelv15.fnt");
    bright = normal;
    bright.red = bright.green = bright.blue = 0xff;
    controls.menu = dduiMenuCreate(&normal, &bright, "menuleft.tga", "menutop.tga", "menurite.tga", "menubot.tga",
                                   "menuhi.tga", "none", menuItems, menuItemCount);
    dduiMnuFree(mnu);
    ASSERT_NE(controls.menu, nullptr);
    dduiWidgetAddChild(screen, dduiMenuGetWidget(controls.menu));
    dduiMenuSetPosition(controls.menu, 0, 420, 300);
    dduiMenuOpen(controls.menu);

    DisplayInvalidateAll();
    DisplayRefresh();
    TmrServiceTimers();
    DisplayRefresh();
    ASSERT_EQ(KRXCaptureWritePng("controls_screen.png"), 1);

    std::ifstream png("controls_screen.png", std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    // Outside the screen the display is black; the picture box (at 20, 140
    // in the screen) shows the test card's sky; the push button shows its
    // picture with the key left out at its corner.
    EXPECT_EQ(PixelAt(10, 10), 0);
    EXPECT_NE(PixelAt(80 + 20 + 48, 60 + 140 + 10), 0);
    EXPECT_NE(PixelAt(80 + 20 + 2, 60 + 300 + 2), Rgb(255, 0, 255)) << "the button's key colour was drawn";
    // The list box shows its text somewhere in its rectangle (240, 100,
    // 300 x 200 in the screen).
    uint16_t first = PixelAt(80 + 240, 60 + 100);
    int32_t differing = 0;
    for (int32_t y = 60 + 100; y < 60 + 300; y += 2)
        for (int32_t x = 80 + 240; x < 80 + 540; x += 2)
            differing += PixelAt(x, y) != first;
    EXPECT_GT(differing, 100) << "the list box shows nothing";

    dduiTextButtonDestroy(textButton);
    dduiTextBoxDestroy(label);
    dduiPushButtonDestroy(labelButton);
    dduiMenuDestroy(controls.menu);
    dduiWdfDestroyObjects(kBindings, kBindingCount, &controls);
    dduiWidgetDestroy(screen);
    TmrServiceTimers();
    GuiTestStopDisplay(&display);
    UnzipCloseArchive();
    std::remove("controls_png.res");
    GuiTestStopServices();
}

}  // namespace
