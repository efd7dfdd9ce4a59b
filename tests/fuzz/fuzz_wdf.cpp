// The screen descriptions, dialog layouts and menu description files on
// arbitrary files. The input becomes the member "fuzz.wdf" of a resource
// archive that also holds the game's pictures, cursors, strips and menu
// descriptions and a small font under every font name (fuzzgui.h); it is
// read as a screen description under a window of its own, whose controls
// are then drawn, and as a menu description, whose items make a menu that
// opens and closes. Any crash, sanitizer report or undocumented assertion is
// a finding; the documented refusals of the picture and font readers that
// the controls call are listed in fuzzgui.cpp.
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/menu.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"
#include "source/system/tmr.h"
#include "tests/fuzz/fuzzgui.h"

namespace {

std::vector<FuzzMember_t> _fuzzMembers;

void _FuzzScreen(void)
{
    DduiWidget_t *window = dduiWidgetCreate(nullptr, nullptr, nullptr);
    FuzzCheck(window != nullptr, "a window widget");
    dduiWidgetAddChild(GDisplayRootWidget, window);
    WdfFile_t *wdf = dduiWdfLoad("fuzz.wdf", window);
    if (wdf != nullptr) {
        DisplayInvalidateAll();
        DisplayRefresh();
        dduiWdfFree(wdf);
    } else {
        FuzzCheck(dduiWdfGetError()[0] != 0, "a refused file says why");
    }
    dduiWidgetDestroyChildren(window);
    dduiWidgetDestroy(window);
    DisplayDestroyPending(0, nullptr);
}

void _FuzzMenu(void)
{
    MnuFile_t *mnu = dduiMnuOpen("fuzz.wdf");
    FuzzCheck(mnu != nullptr, "a menu handle");
    MnuItem_t *items = nullptr;
    int32_t count = 0;
    dduiMnuGetItems(mnu, &items, &count);
    FuzzCheck(count >= 0 && (count == 0 || items != nullptr), "the items as read");
    WdfTextStyle_t style;
    std::memset(&style, 0, sizeof(style));
    std::memcpy(style.fontName, "kelv15.fnt", sizeof("kelv15.fnt"));
    style.red = 200;
    Menu_t *menu = dduiMenuCreate(&style, &style, "menuleft.tga", "menutop.tga", "menurite.tga", "menubot.tga",
                                  "menuhi.tga", "none", items, count);
    if (menu != nullptr) {
        dduiMenuSetPosition(menu, DDUI_MENU_ANCHOR_TOP_LEFT, 100, 100);
        dduiMenuOpen(menu);
        DisplayInvalidateAll();
        DisplayRefresh();
        dduiMenuClose(menu);
        dduiMenuDestroy(menu);
    }
    dduiMnuFree(mnu);
    DisplayDestroyPending(0, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("wdf");
    FuzzStartGui();
    FuzzInstallAssertHandler(GFuzzGuiTolerated, GFuzzGuiToleratedCount);
    // Absent objects are what the screens bind; the reader itself never asks.
    dduiWdfSetStrict(0);
    _fuzzMembers = FuzzGuiMembers(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!FuzzOpenArchive(_fuzzMembers, "fuzz.wdf", data, size))
        return 0;
    _FuzzScreen();
    _FuzzMenu();
    dduiPushButtonReleaseGlow();
    FuzzTakeToleratedCount();
    return 0;
}
