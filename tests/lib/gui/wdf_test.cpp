// The screen-description and menu-description readers, on files the layout
// compiler writes from the real layout sources (data/layouts): loading,
// lookup and binding by type and instance id, image name normalisation, and
// a damaged file of every kind refused with its message.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>


#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/image.h"
#include "lib/gui/listbox.h"
#include "lib/gui/menu.h"
#include "lib/gui/picbox.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/scrollbar.h"
#include "lib/gui/slider.h"
#include "lib/gui/textbox.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"
#include "platform/krx/krx.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/wdfcompile.h"

// The tests compile the layout sources into archive members, add fonts and hand-altered files, and
// load screen and menu descriptions from the resulting archive. A load gives the parent widget its
// size and background, makes the controls, and fills an index that lookups and bindings search.
// Bound controls belong to the screen record, dduiWdfFree leaves controls alive, and
// dduiWdfDestroyUnbound destroys those no record took. SetUp only prepares the members, so a test
// calls Open before it loads anything. Strict mode is shared by all loaded files and decides
// whether looking up an unknown id ends the program.
#define ARCHIVE_PATH "wdf_test.res"

namespace {

typedef std::vector<uint8_t> Bytes;

// The repository's data folder, found from this file's own path.
std::string DataFolder()
{
    return HV_DATA_DIR;
}

// The archive the builder makes of the real pictures and layouts, with a
// plain font under each font name the layouts use.
std::vector<ResMember_t> BuildMembers()
{
    // Pictures, fonts and layouts all go into this one list. The checks are EXPECT and not ASSERT
    // because an ASSERT can't be used in a function that returns a value.
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(PicCompileFolder(DataFolder() + "/pictures", "data/pictures", &members, &errors), 1);
    const std::vector<uint8_t> font = GuiTestPlainFont(1);
    for (const char *name : {"kelv15.fnt", "kelv20.fnt", "pell15.fnt", "pell20.fnt"})
        members.push_back({name, font});
    EXPECT_EQ(WdfCompileFolder(DataFolder() + "/layouts", "data/layouts", &members, &errors), 1)
        << (errors.empty() ? "" : errors[0]);
    return members;
}

// The reference points into members, so it holds only while that vector is unchanged; a test that
// wants to alter the bytes copies them first. For an unknown name the test is marked as failed and
// a static empty array is returned, which outlives the call.
const Bytes &Member(const std::vector<ResMember_t> &members, const std::string &name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return m.data;
    static const Bytes none;
    ADD_FAILURE() << "no member " << name;
    return none;
}

// A screen record as a screen module keeps it.
struct TestScreen_t {
    // Stands ahead of the slots as a guard: a binding that wrote to offset 0 instead of its slot's
    // offset would change it.
    int32_t before;
    PushButton_t *button;
    Menu_t *menu;
    Slider_t *slider;
    ScrollBar_t *scrollBar;
    ListBox_t *listBox;
    PictureBox_t *picture;
    TextBox_t *text;
};

// A control's widget sits at x, y with the size w x h, a child of parent.
void ExpectGeometry(DduiWidget_t *widget, DduiWidget_t *parent, int32_t x, int32_t y, int32_t w, int32_t h,
                    const char *what)
{
    // A null widget ends the helper here, before the calls below would use it. ASSERT leaves only
    // this function, and the calling test goes on.
    ASSERT_NE(widget, nullptr) << what;
    EXPECT_EQ(dduiWidgetGetParent(widget), parent) << what;
    DduiPoint_t pos = dduiWidgetGetPos(widget);
    EXPECT_EQ(pos.x, x) << what;
    EXPECT_EQ(pos.y, y) << what;
    EXPECT_EQ(dduiWidgetGetWidth(widget), w) << what;
    EXPECT_EQ(dduiWidgetGetHeight(widget), h) << what;
}

// Each entry gives a type, an instance id and the offset of the slot that receives the control's
// pointer. The ids have to match those in the testscr layout. The same table later tells
// dduiWdfDestroyObjects which slots to destroy and clear.
const WdfBinding_t kBindings[] = {
    {WDF_TYPE_PUSH_BUTTON, 101, (int32_t)offsetof(TestScreen_t, button)},
    {WDF_TYPE_MENU, 201, (int32_t)offsetof(TestScreen_t, menu)},
    {WDF_TYPE_SLIDER, 301, (int32_t)offsetof(TestScreen_t, slider)},
    {WDF_TYPE_SCROLL_BAR, 401, (int32_t)offsetof(TestScreen_t, scrollBar)},
    {WDF_TYPE_LIST_BOX, 501, (int32_t)offsetof(TestScreen_t, listBox)},
    {WDF_TYPE_PICTURE_BOX, 601, (int32_t)offsetof(TestScreen_t, picture)},
    {WDF_TYPE_TEXT_BOX, 701, (int32_t)offsetof(TestScreen_t, text)},
};
const int32_t kBindingCount = (int32_t)(sizeof(kBindings) / sizeof(kBindings[0]));

// The memory pools, the display headless on the manual clock with its font
// manager, and an archive of the members a test names.
class Wdf : public testing::Test {
protected:
    std::vector<ResMember_t> members;
    GuiTestDisplay_t display = {.fontCount = 8};

    void SetUp() override
    {
        // Services come first, as the display runs on them; the members are built last and stay
        // unopened.
        GuiTestStartServices();
        dduiWdfSetStrict(1);
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        members = BuildMembers();
    }

    void TearDown() override
    {
        // Some tests switch strict mode off and may stop at a failed ASSERT before they restore
        // it, so it is set back here for whatever runs next.
        dduiWdfSetStrict(1);
        TmrServiceTimers();
        dduiPushButtonReleaseGlow();
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    void Open(const std::vector<ResMember_t> &extra = {})
    {
        // Closing first lets a test call Open again with other members.
        UnzipCloseArchive();
        // The extra members go into a copy, so the fixture's own list stays as it was built.
        std::vector<ResMember_t> all = members;
        all.insert(all.end(), extra.begin(), extra.end());
        ASSERT_NE(TestArchiveOpen(ARCHIVE_PATH, all), "");
    }
};

}  // namespace

TEST_F(Wdf, BuiltScreenLoadsAndBindsEveryControlByTypeAndId)
{
    Open();
    DduiWidget_t *parent = dduiWidgetCreate(nullptr, nullptr, nullptr);
    WdfFile_t *wdf = dduiWdfLoad("testscr.wdf", parent);
    ASSERT_NE(wdf, nullptr) << dduiWdfGetError();
    EXPECT_STREQ(dduiWdfGetError(), "");
    // The window's size and background go to the parent.
    EXPECT_EQ(dduiWidgetGetWidth(parent), 640);
    EXPECT_EQ(dduiWidgetGetHeight(parent), 480);
    ASSERT_NE(dduiWidgetGetImage(parent), nullptr);
    EXPECT_STREQ(dduiImageGetName(dduiWidgetGetImage(parent)), "testcard.tga");
    // One entry for each of the seven controls, the pop-up menu included, although the menu adds
    // no child to the parent.
    EXPECT_EQ(wdf->indexCount, 7);

    TestScreen_t screen;
    // Zeroed so that a slot the binding does not fill stays null.
    std::memset(&screen, 0, sizeof(screen));
    screen.before = 12345;
    ASSERT_EQ(dduiWdfBind(wdf, kBindings, kBindingCount, &screen), 1);
    // The unary + hands EXPECT_EQ a copy of the value; without it the macro would bind a reference
    // to the field itself.
    EXPECT_EQ(+screen.before, 12345);
    EXPECT_EQ(dduiWdfGetObject(wdf, WDF_TYPE_SLIDER, 301), screen.slider);
    EXPECT_EQ(parent->numChildren, 6) << "every control but the pop-up menu";
    dduiWdfFree(wdf);  // the bound objects stay with the screen
    // The six are the button, the slider, the scroll bar's track, the list box, the picture and
    // the text box. The thumb hangs on the track and is not counted here.
    EXPECT_EQ(parent->numChildren, 6);

    // Each control at the layout's rectangle, a child of the parent.
    ASSERT_NE(screen.button, nullptr);
    ExpectGeometry(screen.button->widget, parent, 20, 20, 96, 64, "button");
    // The widget's user data leads back from the widget to the control that owns it.
    EXPECT_EQ(dduiWidgetGetUserData(screen.button->widget), screen.button);
    EXPECT_EQ(+screen.button->buttonType, DDUI_BUTTON_TOGGLE);
    EXPECT_EQ(+screen.button->autoRepeat, 1);
    EXPECT_EQ(+screen.button->repeatPeriod, 5);
    ASSERT_NE(screen.button->outImage, nullptr);
    EXPECT_STREQ(dduiImageGetName(screen.button->outImage), "testcard.tga");
    ASSERT_NE(screen.menu, nullptr);
    EXPECT_EQ(+screen.menu->anchor, 1);
    EXPECT_EQ(+screen.menu->fixed, 1);
    EXPECT_EQ(+screen.menu->x, 100);
    EXPECT_EQ(+screen.menu->y, 40);
    // Loading makes the menu but leaves it closed.
    EXPECT_EQ(+screen.menu->open, 0);
    EXPECT_EQ(dduiWdfStyleColour(&screen.menu->normalStyle), 0xa0d0e0u);
    EXPECT_STREQ(screen.menu->normalStyle.fontName, "kelv15.fnt");
    EXPECT_STREQ(screen.menu->highlightStyle.fontName, "kelv15.fnt");
    const std::pair<DduiImage_t *, const char *> frames[] = {
        {screen.menu->leftFrame, "menuleft.tga"},  {screen.menu->topFrame, "menutop.tga"},
        {screen.menu->rightFrame, "menurite.tga"}, {screen.menu->bottomFrame, "menubot.tga"},
        {screen.menu->highlightImage, "menuhi.tga"},
    };
    for (const auto &frame : frames) {
        // Stops before dduiImageGetName is asked about a missing picture.
        ASSERT_NE(frame.first, nullptr) << frame.second;
        EXPECT_STREQ(dduiImageGetName(frame.first), frame.second);
    }
    ASSERT_NE(screen.slider, nullptr);
    ExpectGeometry(screen.slider->widget, parent, 20, 100, 200, 16, "slider");
    EXPECT_EQ(+screen.slider->numCell, 10);
    EXPECT_EQ(+screen.slider->maxValue, 100);
    EXPECT_EQ(+screen.slider->value, 40);
    ASSERT_NE(screen.scrollBar, nullptr);
    ExpectGeometry(screen.scrollBar->trackWidget, parent, 600, 20, 16, 400, "scroll bar");
    EXPECT_EQ(dduiWidgetGetParent(screen.scrollBar->thumbWidget), screen.scrollBar->trackWidget);
    EXPECT_EQ(+screen.scrollBar->horizontal, 0);
    EXPECT_EQ(+screen.scrollBar->minValue, 0);
    EXPECT_EQ(+screen.scrollBar->maxValue, 50);
    ASSERT_NE(screen.scrollBar->thumbOnImage, nullptr);
    // An animation can serve as a thumb picture just as a still one can.
    EXPECT_STREQ(dduiImageGetName(screen.scrollBar->thumbOnImage), "spinner.ani");
    ASSERT_NE(screen.listBox, nullptr);
    ExpectGeometry(screen.listBox->widget, parent, 240, 100, 300, 200, "list box");
    ASSERT_EQ(+screen.listBox->columnCount, 4);
    EXPECT_EQ(screen.listBox->columnWidths[0], 120);
    EXPECT_EQ(screen.listBox->columnWidths[3], 60);
    ASSERT_NE(screen.picture, nullptr);
    ExpectGeometry(screen.picture->widget, parent, 20, 140, 96, 64, "picture");
    ASSERT_NE(screen.picture->image, nullptr);
    EXPECT_STREQ(dduiImageGetName(screen.picture->image), "testcard.tga");
    ASSERT_NE(screen.text, nullptr);
    ExpectGeometry(screen.text->widget, parent, 20, 220, 200, 40, "text box");

    // Destroys each bound control and sets its slot to null. The parent is freed only afterwards,
    // once it has no children left.
    dduiWdfDestroyObjects(kBindings, kBindingCount, &screen);
    EXPECT_EQ(+screen.button, nullptr);
    EXPECT_EQ(+screen.text, nullptr);
    EXPECT_EQ(parent->numChildren, 0);
    dduiWidgetFree(parent);
}

TEST_F(Wdf, LookupsByTypeAndInstanceId)
{
    Open();
    // A load works without a parent widget too; the controls are then made without one.
    WdfFile_t *wdf = dduiWdfLoad("testscr.wdf", nullptr);
    ASSERT_NE(wdf, nullptr) << dduiWdfGetError();
    // The instance id decides; another type of it is null, silently, even
    // in strict mode.
    EXPECT_EQ(dduiWdfGetObject(wdf, WDF_TYPE_MENU, 101), nullptr);
    EXPECT_NE(dduiWdfGetObject(wdf, WDF_TYPE_PUSH_BUTTON, 101), nullptr);

    // Has to be off from here on: no control has the id 999, and in strict mode such a lookup ends
    // the program.
    dduiWdfSetStrict(0);
    EXPECT_EQ(dduiWdfGetObject(wdf, WDF_TYPE_PICTURE_BOX, 999), nullptr);
    // Binding stops at the first missing entry; those before it stay stored.
    const WdfBinding_t partial[] = {
        {WDF_TYPE_PUSH_BUTTON, 101, (int32_t)offsetof(TestScreen_t, button)},
        {WDF_TYPE_PICTURE_BOX, 999, (int32_t)offsetof(TestScreen_t, picture)},
        {WDF_TYPE_TEXT_BOX, 701, (int32_t)offsetof(TestScreen_t, text)},
    };
    TestScreen_t screen;
    std::memset(&screen, 0, sizeof(screen));
    // Entry 0 is stored, entry 1 fails, and entry 2 is not tried although control 701 exists, so
    // the result is 0 and only the button's slot is set.
    EXPECT_EQ(dduiWdfBind(wdf, partial, 3, &screen), 0);
    EXPECT_NE(screen.button, nullptr);
    EXPECT_EQ(+screen.picture, nullptr);
    EXPECT_EQ(+screen.text, nullptr);
    // Destroys the six controls that no slot took. The button was bound, so it survives this and
    // is destroyed through the screen record below.
    dduiWdfDestroyUnbound(wdf);
    dduiWdfFree(wdf);
    dduiWdfDestroyObjects(partial, 3, &screen);  // null slots are passed over
    // Both calls accept null, so clean-up code needs no check after a failed load.
    dduiWdfDestroyUnbound(nullptr);
    dduiWdfFree(nullptr);
}

TEST_F(Wdf, StrictModeEndsTheProgramForAMissingObject)
{
    Open();
    WdfFile_t *wdf = dduiWdfLoad("testscr.wdf", nullptr);
    ASSERT_NE(wdf, nullptr);
    // The exit happens in a child process, so wdf is still alive here and has to be cleaned up.
    // Control 701 exists but 702 does not, which makes this an unknown id and not merely a wrong
    // type.
    EXPECT_EXIT(dduiWdfGetObject(wdf, WDF_TYPE_TEXT_BOX, 702), testing::ExitedWithCode(255),
                "Cannot retrieve Object typeId = 14, instanceId = 702 not found in testscr.wdf");
    dduiWdfDestroyUnbound(wdf);
    dduiWdfFree(wdf);
}

TEST_F(Wdf, PerEmpireDialogNamesItsOwnMenu)
{
    Open();
    // Each letter has a dialog and a menu file of its own, named by putting the letter in front of
    // "testdlg.wdf" and "testmnu.mnu".
    for (char letter : std::string(EMPIRE_LETTERS)) {
        const std::string name = std::string(1, letter) + "testdlg.wdf";
        DduiWidget_t *parent = dduiWidgetCreate(nullptr, nullptr, nullptr);
        WdfFile_t *wdf = dduiWdfLoad(name.c_str(), parent);
        ASSERT_NE(wdf, nullptr) << name << ": " << dduiWdfGetError();
        EXPECT_EQ(dduiWidgetGetWidth(parent), 320);
        EXPECT_EQ(dduiWidgetGetImage(parent), nullptr) << "background none";
        PictureBox_t *picture = (PictureBox_t *)dduiWdfGetObject(wdf, WDF_TYPE_PICTURE_BOX, 1);
        ASSERT_NE(picture, nullptr);
        ExpectGeometry(picture->widget, parent, 0, 0, 320, 200, name.c_str());
        PushButton_t *button = (PushButton_t *)dduiWdfGetObject(wdf, WDF_TYPE_PUSH_BUTTON, 2);
        ASSERT_NE(button, nullptr);
        ExpectGeometry(button->widget, parent, 120, 150, 80, 32, name.c_str());
        // The dialog's menu has no frame pictures, so no menu is made: the
        // entry is there, without an object.
        dduiWdfSetStrict(0);
        // Strict mode is off for this one lookup only, because null is the expected answer.
        EXPECT_EQ(dduiWdfGetObject(wdf, WDF_TYPE_MENU, 3), nullptr);
        dduiWdfSetStrict(1);
        const std::string menuFile = std::string(1, letter) + "testmnu.mnu";
        MnuFile_t *mnu = dduiMnuOpen(menuFile.c_str());
        MnuItem_t *items = nullptr;
        // Starts at -1 so that a call that left it alone could not pass for an empty menu.
        int32_t count = -1;
        dduiMnuGetItems(mnu, &items, &count);
        // An ASSERT, because the lines below index items 0 and 1.
        ASSERT_EQ(count, 2) << dduiWdfGetError();
        EXPECT_EQ(items[0].itemId, 10);
        EXPECT_STREQ(items[1].text, "Decline");
        dduiMnuFree(mnu);
        // The picture and the button; the menu that was not made adds nothing.
        EXPECT_EQ(parent->numChildren, 2);
        // Nothing bound: the controls stay with their parent, and whoever
        // took them destroys them.
        dduiWdfFree(wdf);
        ASSERT_EQ(parent->numChildren, 2) << name;
        EXPECT_EQ(dduiWidgetGetParent(picture->widget), parent);
        EXPECT_EQ(dduiWidgetGetParent(button->widget), parent);
        // Destroying each control also takes its widget off the parent, which is why the parent
        // ends up empty.
        dduiPushButtonDestroy(button);
        dduiPictureBoxDestroy(picture);
        EXPECT_EQ(parent->numChildren, 0) << name;
        dduiWidgetFree(parent);
    }
}

TEST_F(Wdf, MenuDescriptionReadsItsItems)
{
    Open();
    MnuFile_t *mnu = dduiMnuOpen("testmenu.mnu");
    ASSERT_NE(mnu, nullptr);
    MnuItem_t *items = nullptr;
    int32_t count = 0;
    // The items are read while mnu is open and not used after dduiMnuFree.
    dduiMnuGetItems(mnu, &items, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(mnu->version, 1);
    EXPECT_EQ(items[1].itemId, 2);
    EXPECT_STREQ(items[1].iconImage, "testcard.tga");
    EXPECT_STREQ(items[1].text, "Load a game");
    EXPECT_EQ(items[1].state, 2);
    EXPECT_EQ(items[2].state, MNU_STATE_HIDDEN);
    dduiMnuFree(mnu);

    // A missing one gives a menu without items.
    mnu = dduiMnuOpen("nosuch.mnu");
    // items still holds the address from the menu freed above, so finding null afterwards shows
    // that the call wrote it.
    dduiMnuGetItems(mnu, &items, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(items, nullptr);
    dduiMnuFree(mnu);
    dduiMnuFree(nullptr);
}

TEST_F(Wdf, EmptyFileStillSizesAndDressesTheParent)
{
    // Just the 105-byte header, with no records. Its fields are written by offset: the version at
    // 0, the window's properties from 4, with width at 20, height at 24 and the 13-byte picture
    // name from 28 to 40. The total count at 41 and the 15 counts by type from 45 stay 0.
    Bytes file(105, 0);
    LeWrite32(file.data(), 2);
    LeWrite32(file.data() + 4 + 16, 200);
    LeWrite32(file.data() + 4 + 20, 100);
    // The 13 characters fill the name field to its last byte, so the reader has to stop at the
    // field's end and also cut the "X" behind ".tga".
    std::memcpy(file.data() + 4 + 24, "testcard.tgaX", 13);  // no NUL, junk behind the extension
    Open({{"empty.wdf", file}});
    DduiWidget_t *parent = dduiWidgetCreate(nullptr, nullptr, nullptr);
    WdfFile_t *wdf = dduiWdfLoad("empty.wdf", parent);
    ASSERT_NE(wdf, nullptr) << dduiWdfGetError();
    EXPECT_EQ(wdf->indexCount, 0);
    EXPECT_EQ(dduiWidgetGetWidth(parent), 200);
    EXPECT_EQ(dduiWidgetGetHeight(parent), 100);
    ASSERT_NE(dduiWidgetGetImage(parent), nullptr);
    EXPECT_STREQ(dduiImageGetName(dduiWidgetGetImage(parent)), "testcard.tga");
    dduiWdfFree(wdf);
    dduiWidgetFree(parent);
}

TEST_F(Wdf, IndexHoldsNoMoreThanTheTotalCount)
{
    // A copy, because the next line changes it and the member list must stay intact.
    Bytes file = Member(members, "testscr.wdf");
    LeWrite32(file.data() + 41, 2);  // seven records, room for two
    Open({{"short.wdf", file}});
    DduiWidget_t *parent = dduiWidgetCreate(nullptr, nullptr, nullptr);
    WdfFile_t *wdf = dduiWdfLoad("short.wdf", parent);
    ASSERT_NE(wdf, nullptr) << dduiWdfGetError();
    // Records are read in order of type, so the two places go to button 101 and menu 201. Slider
    // 301 comes third and can't be looked up, although it exists.
    EXPECT_EQ(wdf->indexCount, 2);
    EXPECT_NE(dduiWdfGetObject(wdf, WDF_TYPE_MENU, 201), nullptr);
    dduiWdfSetStrict(0);
    EXPECT_EQ(dduiWdfGetObject(wdf, WDF_TYPE_SLIDER, 301), nullptr);
    // Every control was made, those past the index too, and the clean-up of
    // a failed load destroys them all.
    EXPECT_EQ(wdf->objectCount, 7);
    EXPECT_EQ(parent->numChildren, 6);
    dduiWdfDestroyUnbound(wdf);
    EXPECT_EQ(parent->numChildren, 0);
    // The index entry no longer leads to the destroyed menu. Strict mode is still off here, so the
    // lookup gives null.
    EXPECT_EQ(dduiWdfGetObject(wdf, WDF_TYPE_MENU, 201), nullptr) << "no longer found";
    dduiWdfDestroyUnbound(wdf);  // a second time finds nothing to destroy
    dduiWdfFree(wdf);
    dduiWidgetFree(parent);
}

TEST(WdfNames, FixImageName)
{
    struct Case {
        const char *in;
        const char *out;
        int32_t result;
    };
    // A name that starts with "none" becomes "none". Otherwise the first dot decides, and at most
    // three characters after it are kept: "a.b.c.d" is cut to "a.b.c", while "pic." has nothing to
    // cut. Both cases give 1. Without a dot the name stays as it is and the result is 0.
    // "None.tga" shows that the match with "none" depends on case.
    const Case cases[] = {
        {"none", "none", 1},          {"noneXYZ", "none", 1},         {"nonesuch.tga", "none", 1},
        {"pic.tga", "pic.tga", 1},    {"pic.tgaXYZ", "pic.tga", 1},   {"a.b.c.d", "a.b.c", 1},
        {"pic.", "pic.", 1},          {"picture", "picture", 0},      {"", "", 0},
        {"None.tga", "None.tga", 1},  {"non", "non", 0},
    };
    for (const Case &c : cases) {
        // The function changes the name in place, so each case needs a writable copy.
        char name[32];
        std::strcpy(name, c.in);
        EXPECT_EQ(dduiWdfFixImageName(name), c.result) << c.in;
        EXPECT_STREQ(name, c.out) << c.in;
    }
    // A full field without a NUL is read in a bounded copy.
    char out[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(out, "abcdefghijklm");
    EXPECT_STREQ(out, "abcdefghijklm");
}

TEST_F(Wdf, DamagedFilesAreRefusedWithTheirReason)
{
    const Bytes good = Member(members, "testscr.wdf");
    // Record group offsets of the built screen: push button, menu, slider,
    // scroll bar, list box, picture box, text box.
    const size_t button = 105, menu = button + 76, slider = menu + 227, scroll = slider + 119,
                 list = scroll + 75, picture = list + 181, text = picture + 41;
    // 824 + 101 = 925 bytes. If the testscr layout gains or loses a control, the offsets above no
    // longer fit, and the test stops here instead of altering the wrong bytes.
    ASSERT_EQ(good.size(), text + 101);
    struct Case {
        const char *name;
        Bytes bytes;
        const char *message;
    };
    // Keeps the first size bytes. Cutting one byte before the end of a record makes that record's
    // type the first to run past the end, so the message names it although the later records are
    // gone too.
    auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + (long)size); };
    // Overwrites four bytes in a copy of the good file. The count of type n is at 45 + 4 * (n -
    // 1), so type 14 is at 97 and type 7 at 69.
    auto with = [&](size_t at, int32_t value) {
        Bytes b = good;
        LeWrite32(b.data() + at, (uint32_t)value);
        return b;
    };
    // One case for each check of the reader. In huge.wdf, 2147483647 records of 101 bytes come to
    // more than 32 bits can hold, so the size check must not wrap around. The column count is in
    // the last four bytes of the list box record, at 177 of 181; 11 and -1 lie just outside 0 to
    // 10. nosuch.wdf has no bytes and stands for a file that is absent.
    std::vector<Case> cases = {
        {"header.wdf", cut(104), "header.wdf: damaged file: 104 bytes, shorter than the 105-byte header"},
        {"version.wdf", with(0, 3), "version.wdf: version 3, not 2"},
        {"button.wdf", cut(button + 75),
         "button.wdf: damaged file: 1 records of type 2 (76 bytes each from offset 105) run past the end (180 bytes)"},
        {"menu.wdf", cut(menu + 226),
         "menu.wdf: damaged file: 1 records of type 5 (227 bytes each from offset 181) run past the end (407 bytes)"},
        {"slider.wdf", cut(slider + 118),
         "slider.wdf: damaged file: 1 records of type 7 (119 bytes each from offset 408) run past the end (526 "
         "bytes)"},
        {"scroll.wdf", cut(scroll + 74),
         "scroll.wdf: damaged file: 1 records of type 8 (75 bytes each from offset 527) run past the end (601 "
         "bytes)"},
        {"list.wdf", cut(list + 180),
         "list.wdf: damaged file: 1 records of type 12 (181 bytes each from offset 602) run past the end (782 "
         "bytes)"},
        {"picture.wdf", cut(picture + 40),
         "picture.wdf: damaged file: 1 records of type 13 (41 bytes each from offset 783) run past the end (823 "
         "bytes)"},
        {"text.wdf", cut(text + 100),
         "text.wdf: damaged file: 1 records of type 14 (101 bytes each from offset 824) run past the end (924 "
         "bytes)"},
        {"huge.wdf", with(45 + 4 * 13, 0x7fffffff),
         "huge.wdf: damaged file: 2147483647 records of type 14 (101 bytes each from offset 824) run past the end "
         "(925 bytes)"},
        {"negative.wdf", with(45 + 4 * 6, -1), "negative.wdf: damaged file: type 7 has a count of -1"},
        {"total.wdf", with(41, -7), "total.wdf: damaged file: total object count -7"},
        {"type1.wdf", with(45, 1), "type1.wdf: damaged file: 1 records of type 1, which has none"},
        {"columns.wdf", with(list + 177, 11), "columns.wdf: damaged file: list box 501 has 11 columns (0 to 10)"},
        {"colneg.wdf", with(list + 177, -1), "colneg.wdf: damaged file: list box 501 has -1 columns (0 to 10)"},
        {"cells.wdf", with(slider + 43, 0), "cells.wdf: damaged file: slider 301 has 0 cells (at least 1)"},
        {"nosuch.wdf", {}, "nosuch.wdf: not in the resource archive"},
    };
    std::vector<ResMember_t> extra;
    // A case without bytes is left out of the archive, so that loading it finds no member.
    for (const Case &c : cases)
        if (!c.bytes.empty())
            extra.push_back({c.name, c.bytes});

    const Bytes goodMenu = Member(members, "testmenu.mnu");
    // An 8-byte header and three items of 88 bytes make 272, the size named in the messages below.
    ASSERT_EQ(goodMenu.size(), 8u + 3 * 88);
    struct MenuCase {
        const char *name;
        Bytes bytes;
        const char *message;
    };
    auto menuWith = [&](size_t at, int32_t value) {
        Bytes b = goodMenu;
        LeWrite32(b.data() + at, (uint32_t)value);
        return b;
    };
    // The item count is at offset 4. With 4 items the file would need 8 + 4 * 88 = 360 bytes but
    // has 272. A negative count is refused with the same message as one that is too large.
    std::vector<MenuCase> menuCases = {
        {"past.mnu", menuWith(4, 4),
         "past.mnu: damaged file: 4 menu items (88 bytes each from offset 8) run past the end (272 bytes)"},
        {"cut.mnu", Bytes(goodMenu.begin(), goodMenu.end() - 1),
         "cut.mnu: damaged file: 3 menu items (88 bytes each from offset 8) run past the end (271 bytes)"},
        {"huge.mnu", menuWith(4, 0x7fffffff),
         "huge.mnu: damaged file: 2147483647 menu items (88 bytes each from offset 8) run past the end (272 bytes)"},
        {"neg.mnu", menuWith(4, -2),
         "neg.mnu: damaged file: -2 menu items (88 bytes each from offset 8) run past the end (272 bytes)"},
        {"short.mnu", Bytes(goodMenu.begin(), goodMenu.begin() + 7),
         "short.mnu: damaged file: 7 bytes, shorter than the 8-byte header"},
        {"version.mnu", menuWith(0, 2), "version.mnu: version 2, not 1"},
    };
    for (const MenuCase &c : menuCases)
        extra.push_back({c.name, c.bytes});
    // Opened once, after both lists have added their files, so one archive serves all the cases.
    Open(extra);

    for (const Case &c : cases) {
        DduiWidget_t *parent = dduiWidgetCreate(nullptr, nullptr, nullptr);
        EXPECT_EQ(dduiWdfLoad(c.name, parent), nullptr) << c.name;
        EXPECT_STREQ(dduiWdfGetError(), c.message) << c.name;
        // A new widget has a width of 0 and no picture, so both checks show that the parent is
        // touched only once the whole file has passed, even where the damage is in the last
        // record.
        EXPECT_EQ(dduiWidgetGetWidth(parent), 0) << c.name << ": nothing applied";
        EXPECT_EQ(dduiWidgetGetImage(parent), nullptr) << c.name;
        dduiWidgetFree(parent);
    }
    for (const MenuCase &c : menuCases) {
        // Unlike dduiWdfLoad, a refused menu file still gives an object that can be queried and
        // has to be freed; it holds no items.
        MnuFile_t *mnu = dduiMnuOpen(c.name);
        // Checked before the other calls on mnu, while the text is still the one left by
        // dduiMnuOpen.
        EXPECT_STREQ(dduiWdfGetError(), c.message) << c.name;
        MnuItem_t *items = nullptr;
        int32_t count = -1;
        dduiMnuGetItems(mnu, &items, &count);
        EXPECT_EQ(count, 0) << c.name;
        EXPECT_EQ(items, nullptr) << c.name;
        // Reading the refused file again fails again and does not fall back on an empty success.
        EXPECT_EQ(dduiMnuRead(mnu), 0) << c.name;
        dduiMnuFree(mnu);
    }
    // The good ones still load after all that.
    WdfFile_t *wdf = dduiWdfLoad("testscr.wdf", nullptr);
    EXPECT_NE(wdf, nullptr);
    // Nothing was bound, so this destroys all the controls before the file itself is freed.
    dduiWdfDestroyUnbound(wdf);
    dduiWdfFree(wdf);
}
