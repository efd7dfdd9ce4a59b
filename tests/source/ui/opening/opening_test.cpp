// The opening menu: its load from "opening.wdf" and the binding of its nine
// buttons, a failed load, which buttons activation leaves enabled (game,
// battle, autosave, lobby and the screens that are there), where each button
// leads, the multiplayer-continue question, the music after the opening
// movie, and a picture of the menu for a person to look at.
//
// The fixture archive holds the real pictures, fonts, layouts and dictionary
// of the data folder; the other screens are stand-ins that only record that
// they were shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lexwords.h"
#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "lib/containers/stack.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/mouse.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/textbox.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "platform/os/osclock.h"
#include "source/archive/loadsave.h"
#include "source/comms/conninit.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/lexicon/lexicon.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/tmr.h"
#include "source/ui/countdown.h"
#include "source/ui/dialog.h"
#include "source/ui/gcursor.h"
#include "source/ui/opening/opening.h"
#include "source/ui/screens.h"
#include "source/ui/screenstest.h"
#include "tests/support/gamefixture.h"
#include "tests/support/guifixture.h"
#include "tests/support/testarchive.h"
#include "tests/support/uifixture.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/tdbcompile.h"
#include "tools/resbuild/wdfcompile.h"

namespace fs = std::filesystem;

namespace {

// Built on first use and kept for the whole run, so the suite set-up that writes the archive and
// each SetUp that opens it use the same path.
const std::string &ArchivePath()
{
    static const std::string path = TestWorkPath("opening_fixture.res");
    return path;
}

// Button indices of the record, in its order.
enum { CONT, NEWG, MULT, LOAD, SAVE, CRED, FAME, OPTN, POWR };

// In the same order as the enum above, so one index fits both. The names only label failures and
// traces.
const char *const kButtonNames[OPENING_NUM_BUTTONS] = {"continue", "new game", "multiplayer", "load", "save",
                                                       "credits", "hall of fame", "options", "power graph"};

// A layout that lacks the power-graph button.
const char *const kBrokenLayout =
    "screen 800 600 opening.tga\n"
    "button 10001 475 158 280 46 out=ob_cont.tga in=ob_conti.tga\n"
    "button 10002 475 220 280 46 out=ob_newg.tga in=ob_newgi.tga\n"
    "button 10003 475 282 280 46 out=ob_mult.tga in=ob_multi.tga\n"
    "button 10004 475 344 280 46 out=ob_load.tga in=ob_loadi.tga\n"
    "button 10005 475 406 280 46 out=ob_save.tga in=ob_savei.tga\n"
    "button 10006 30 520 176 38 out=ob_cred.tga in=ob_credi.tga\n"
    "button 10007 218 520 176 38 out=ob_fame.tga in=ob_famei.tga\n"
    "button 10008 406 520 176 38 out=ob_optn.tga in=ob_optni.tga\n";

// ---------------------------------------------------------------------------
// Stand-in screens: they record what was shown with which parameter.

struct Shown {
    int32_t screen;
    // Kept raw. The hall of fame gets an address here, which its test reads as an int32_t; the
    // other buttons tested for it pass 0.
    intptr_t param;
};
// In the order of activation. SetUp and the end of ShowMenu clear it, so after a click it holds
// just what that click showed.
std::vector<Shown> gShown;
// Set to zero only in SetUp, not by ShowMenu. A test that loops over cases must compare with a
// count taken before its click.
int32_t gDefaultPresses = 0;

template <int Id>
void StandInLoad(const char *)
{
}
// One function per screen: the id has to be a template argument because the handler's own
// parameters carry only the widget and the parameter.
template <int Id>
void StandInActivate(DduiWidget_t *, intptr_t param)
{
    gShown.push_back({Id, param});
}
void StandInVoid()
{
}

template <int Id>
void InstallStandIn()
{
    // Zeroed first, so the handlers not set below are null rather than stack garbage.
    ScreenDesc_t h = {};
    h.loadHandler = StandInLoad<Id>;
    h.unloadHandler = StandInVoid;
    h.activateHandler = StandInActivate<Id>;
    h.deactivateHandler = StandInVoid;
    ScreensSetHandlers(Id, &h);
}

// Installs a stand-in into every row in ids.
void InstallStandIns(const std::vector<int32_t> &ids)
{
    for (int32_t id : ids) {
        // A template argument must be a constant, so the switch turns the run-time id into one.
        // There is no case 10: a new screen id needs a case here and an entry in
        // kEveryOtherScreen.
        switch (id) {
        case 0: InstallStandIn<0>(); break;
        case 1: InstallStandIn<1>(); break;
        case 2: InstallStandIn<2>(); break;
        case 3: InstallStandIn<3>(); break;
        case 4: InstallStandIn<4>(); break;
        case 5: InstallStandIn<5>(); break;
        case 6: InstallStandIn<6>(); break;
        case 7: InstallStandIn<7>(); break;
        case 8: InstallStandIn<8>(); break;
        case 9: InstallStandIn<9>(); break;
        case 11: InstallStandIn<11>(); break;
        case 12: InstallStandIn<12>(); break;
        case 13: InstallStandIn<13>(); break;
        case 14: InstallStandIn<14>(); break;
        case 15: InstallStandIn<15>(); break;
        case 16: InstallStandIn<16>(); break;
        case 17: InstallStandIn<17>(); break;
        case 18: InstallStandIn<18>(); break;
        case 19: InstallStandIn<19>(); break;
        case 20: InstallStandIn<20>(); break;
        case 21: InstallStandIn<21>(); break;
        // FAIL returns from this function only. The test is marked as failed but its caller goes
        // on, with the ids after the bad one not installed.
        default: FAIL() << "no stand-in for screen " << id;
        }
    }
}

// Ids 0 to 21 without 10, matching the cases of InstallStandIns one for one. With this list no
// button is disabled for want of its screen, so only the game's state decides.
const std::vector<int32_t> kEveryOtherScreen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// SetUp makes this the default press callback before any menu is loaded. The tests use it in two
// ways: by its count, and by comparing a button's pressCallback with its address.
void CountPress(PushButton_t *, void *)
{
    gDefaultPresses++;
}

// The answer the idle pass gives to a question, and the question's text.
int32_t gAnswer = 0;
// Keeps the last text until it is cleared, so a test clears it before the click that should ask.
std::string gQuestion;

// Gives null both before a dialog stack exists and when it is empty. The null test comes first
// because the stack is then passed on.
Dialog_t *TopDialog()
{
    Stack_t *stack = DialogGetStack();
    if (stack == nullptr || StackIsEmpty(stack))
        return nullptr;
    // StackTop gives the address of the stored element, and the elements are themselves dialog
    // pointers, hence the double pointer and the dereference.
    return *(Dialog_t **)StackTop(stack);
}

// Stands in for the person at a question: installed with DialogSetIdleFunc, it lets a little time
// pass, notes the text of the top dialog and clicks the button chosen by gAnswer. Without a dialog
// it only runs the timers.
void IdlePass()
{
    // The manual clock stands still by itself. It moves 10 ms before the timers are served, so
    // that those falling due in that time run in this same pass.
    OsClockAdvance(10);
    TmrServiceTimers();
    Dialog_t *dialog = TopDialog();
    if (dialog == nullptr)
        return;
    // The text is read before the click below, because the answer may close the dialog and take
    // its text box along.
    if (dialog->messageText != nullptr) {
        char *text = dduiTextBoxGetText(dialog->messageText);
        gQuestion = text != nullptr ? text : "";
        // dduiTextBoxGetText hands over memory that the caller must free; gQuestion already has
        // its own copy.
        if (text != nullptr)
            MemoryFree(text);
    }
    // The index is the number of the answer's bit: 1 << 10 is 1024 and 1 << 11 is 2048. Whatever
    // is not DIALOG_ANSWER_YES presses button 11, also the 0 that SetUp leaves in gAnswer.
    const int32_t index = gAnswer == DIALOG_ANSWER_YES ? 10 : 11;  // bits 1024 and 2048
    ASSERT_NE(dialog->buttons[index], nullptr);
    GuiTestClickWidget(dduiPushButtonGetWidget(dialog->buttons[index]));
}

// ---------------------------------------------------------------------------
// Fixture

class Opening : public testing::Test {
protected:
    GuiTestDisplay_t display = {.fontCount = 25};

    // Runs once for all the tests. The compilers fill one shared member list, to which the
    // dictionary, the tips and the broken layout are added, and the archive is written last from
    // the whole list.
    static void SetUpTestSuite()
    {
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        const std::string data = HV_DATA_DIR;
        ASSERT_EQ(PicCompileFolder(data + "/pictures", "data/pictures", &members, &errors), 1) << errors[0];
        ASSERT_EQ(FontCompileFolder(data + "/fonts", "data/fonts", &members, &errors), 1) << errors[0];
        ASSERT_EQ(WdfCompileFolder(data + "/layouts", "data/layouts", &members, &errors), 1) << errors[0];

        std::vector<LexWordDef_t> words;
        // The files come in no fixed order, so nothing here may depend on which word source is
        // read first.
        for (const fs::directory_entry &e : fs::directory_iterator(fs::path(data) / "lexicon")) {
            if (e.path().extension() != ".txt")
                continue;
            SrcFile_t file;
            ASSERT_EQ(SrcFileRead(e.path().string(), e.path().filename().string(), &file, &errors), 1);
            ASSERT_EQ(LexParseSource(file, &words, &errors), 1) << errors[0];
        }
        // Runs when the words of all the files are together, and before the dictionary is built
        // from them.
        ASSERT_EQ(LexCheckWords(&words, &errors), 1) << errors[0];
        members.push_back(ResMember_t{"lexicon.dic", LexBuildDictionary(words)});

        // Only two buttons get a tip. The tooltip test needs at least one without: it expects none
        // on the load button.
        std::vector<TdbEntryDef_t> tips = {{OPENING_ID_CONTINUE, "Takes up the last game", "tips", 1},
                                           {OPENING_ID_OPTIONS, "Sound, pictures and rules", "tips", 2}};
        std::vector<uint8_t> tdb;
        ASSERT_EQ(TdbBuildDatabase("teachtip", &tips, &tdb, &errors), 1);
        members.push_back(ResMember_t{SCREENS_TEACHTIP_DB, tdb});

        SrcFile_t broken;
        // The broken layout lies in the archive under its own name, beside the real one. It has to
        // compile without error, so that loading it gets as far as the binding and fails there,
        // for want of the ninth button.
        ASSERT_EQ(SrcFileFromText("obroken.txt", kBrokenLayout, &broken, &errors), 1);
        WdfLayoutImage_t layout;
        ASSERT_EQ(WdfParseSource(broken, 0, &layout, &errors), 1) << errors[0];
        members.push_back(ResMember_t{"obroken.wdf", layout.bytes});

        ASSERT_EQ(TestArchiveWrite(ArchivePath(), members), 1);
    }

    // Brings the global state to a known start: archive and display, then the modules, the screen
    // table and the game, then the preferences, and the menu's handlers last. No menu is loaded
    // yet; each test does that after its own changes.
    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(UnzipOpenArchiveChecked(ArchivePath().c_str()), 0);
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        // Reads "lexicon.dic" from the open archive, so the archive must be opened before this.
        ASSERT_EQ(LexiconLoad(), 1);
        UiTestResetModules();
        ScreensStartup();
        GameFixtureReset();
        // Preferences are global and some tests change them, so each test starts from these: no
        // sound, tips on, no lobby.
        GPreferences.soundOn = 0;
        GPreferences.toolTips = 1;
        GPreferences.lobby = 0;
        GPreferences.screenVolatile = 1;
        // Activation looks for this file. One left by an aborted run would enable the continue
        // button in tests that expect no autosave.
        std::remove(LOADSAVE_AUTOSAVE_FILE);
        gShown.clear();
        gDefaultPresses = 0;
        gAnswer = 0;
        gQuestion.clear();
        // Set before a menu is loaded, because the buttons without a sound of their own are
        // expected to hold this callback once they are bound.
        dduiPushButtonSetDefaultPressCallback(CountPress);
        OpeningScreenInstall();
    }

    void TearDown() override
    {
        // Tests end with the menu shown, loaded but hidden, or gone. If a record is left, the root
        // is taken off the screen before it is freed.
        if (OpeningScreenGet() != nullptr) {
            OpeningScreenDeactivate();
            OpeningScreenUnload();
        }
        DialogCloseAll();
        dduiPushButtonSetDefaultPressCallback(nullptr);
        UiTestResetModules();
        GCursorShutdown();
        // Served while the pools and the display still exist, so that releases left to the timer
        // queue are done before the services stop.
        TmrServiceTimers();
        dduiFontMgrShutdown();
        LexiconFree();
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GameFixtureReset();
        GuiTestStopServices();
        std::remove(LOADSAVE_AUTOSAVE_FILE);
    }

    // The screen table as at start-up, with the menu installed.
    static void ResetScreens()
    {
        ScreensTestReset();
        ScreensStartup();
        OpeningScreenInstall();
    }

    // The menu shown, after the screen from when from is not SCREEN_NONE
    // (its unload timers run).
    static void ShowMenu(int32_t from = SCREEN_NONE)
    {
        // Makes from the screen that the menu follows. The music and the battle sounds depend on
        // it.
        if (from != SCREEN_NONE)
            ScreensSwitchTo(from, 0);
        ScreensSwitchTo(SCREEN_OPENING, 0);
        // Volatile screens are unloaded by the timer queue, not by the switch itself, so from is
        // still loaded until this runs.
        TmrServiceTimers();
        // Forgets the activation of from; otherwise a test's count of one shown screen would be
        // two.
        gShown.clear();
    }

    // A bit per button (1 << index) that is enabled.
    static uint32_t EnabledMask()
    {
        // For example, continue (0), hall of fame (6) and options (7) give 1 + 64 + 128 = 0xC1,
        // and all nine buttons give 0x1FF. A button that is null leaves its bit clear.
        uint32_t mask = 0;
        for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++) {
            PushButton_t *b = OpeningScreenGetButton(i);
            if (b != nullptr && dduiPushButtonIsEnabled(b))
                mask |= 1u << i;
        }
        return mask;
    }

    // Writes "auto.sav" holding only a game record.
    static void WriteAutoSave(int32_t multiPlayer, uint8_t playerEmpire = 2, int32_t timeLimit = 0)
    {
        static GameInfo_t record;
        // The record is static and keeps the values of the previous call, so it is cleared each
        // time.
        std::memset(&record, 0, sizeof(record));
        record.multiPlayer = multiPlayer;
        record.playerEmpire = playerEmpire;
        // A marker: a test that finds turn 17 in GCurrentGame knows that this record was taken
        // over, and one that does not knows that it was not.
        record.turn = 17;
        record.turnTimeLimit = timeLimit;
        ASSERT_EQ(LoadSaveWriteGameInfo(LOADSAVE_AUTOSAVE_SLOT, &record), 1);
        // Checks that the slot written above and the autosave the menu looks for are the same
        // file.
        ASSERT_EQ(LoadSaveAutoSaveExists(), 1);
    }

    // Goes through the widget's input rather than calling the button's handler, so a disabled
    // button can be clicked and must ignore it. The handler has run by the time this returns. A
    // missing button fails the test and ends only this helper.
    static void Click(int32_t index)
    {
        PushButton_t *b = OpeningScreenGetButton(index);
        ASSERT_NE(b, nullptr) << kButtonNames[index];
        GuiTestClickWidget(dduiPushButtonGetWidget(b));
    }
};

std::string ReadFile(const char *path)
{
    // Binary mode keeps each byte as it is, which the comparison of damaged files needs. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The expected side of EnabledMask, with the same bit per index: Bits({CONT, SAVE}) is 1 | 16 =
// 0x11.
uint32_t Bits(std::initializer_list<int> indices)
{
    uint32_t mask = 0;
    for (int i : indices)
        mask |= 1u << i;
    return mask;
}

// ---------------------------------------------------------------------------
// Load and unload

TEST_F(Opening, LoadBindsTheNineButtonsInTheirOrderOverTheWholeScreen)
{
    ShowMenu();
    OpeningScreen_t *screen = OpeningScreenGet();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_OPENING);
    DduiWidget_t *root = screen->rootWidget;
    ASSERT_NE(root, nullptr);
    // The root is hung under the display's root by activation, so this checks that the menu is
    // shown and not merely loaded.
    EXPECT_EQ(root->parent, GDisplayRootWidget);
    EXPECT_EQ(root->x, 0);
    EXPECT_EQ(root->y, 0);
    EXPECT_EQ(root->width, 800);
    EXPECT_EQ(root->height, 600);
    EXPECT_EQ(root->eventCallback, nullptr) << "the root takes no events of its own";
    ASSERT_GE(root->currentImage, 0) << "the backdrop";

    // Each field holds the button of its instance id (the layout places
    // them so).
    struct Place {
        PushButton_t *button;
        int32_t x, y;
    };
    // Five plates stand in a column at x 475, 62 pixels apart from y 158 to 406, and four in a row
    // at y 520, 188 pixels apart from x 30 to 594. Two fields bound to each other's button would
    // therefore show up as a wrong position.
    const Place places[OPENING_NUM_BUTTONS] = {
        {screen->continueButton, 475, 158}, {screen->newGameButton, 475, 220},  {screen->multiplayerButton, 475, 282},
        {screen->loadButton, 475, 344},     {screen->saveButton, 475, 406},     {screen->creditsButton, 30, 520},
        {screen->hallOfFameButton, 218, 520}, {screen->optionsButton, 406, 520}, {screen->powerGraphButton, 594, 520},
    };
    for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++) {
        ASSERT_NE(places[i].button, nullptr) << kButtonNames[i];
        // The record's fields and the getter's index must agree, since the other tests reach the
        // buttons by index only.
        EXPECT_EQ(OpeningScreenGetButton(i), places[i].button) << kButtonNames[i];
        DduiWidget_t *w = dduiPushButtonGetWidget(places[i].button);
        EXPECT_EQ(w->parent, root) << kButtonNames[i];
        EXPECT_EQ(w->x, places[i].x) << kButtonNames[i];
        EXPECT_EQ(w->y, places[i].y) << kButtonNames[i];
        // The plates' cut corners are key colour, yet the whole rectangle
        // reacts.
        EXPECT_EQ(dduiWidgetHitTest(GDisplayRootWidget, places[i].x, places[i].y), w) << kButtonNames[i];
    }
    // The hall of fame has the menu's own press sound; the others keep the
    // default click.
    EXPECT_EQ(screen->hallOfFameButton->pressCallback, OpeningMenuButtonPress);
    for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++) {
        if (i != FAME) {
            EXPECT_EQ(OpeningScreenGetButton(i)->pressCallback, CountPress) << kButtonNames[i];
        }
    }
}

TEST_F(Opening, TooltipsComeFromTheTeachingTipsWhenTheyAreOn)
{
    ShowMenu();
    EXPECT_STREQ(dduiWidgetGetTip(dduiPushButtonGetWidget(OpeningScreenGetButton(CONT))), "Takes up the last game");
    EXPECT_STREQ(dduiWidgetGetTip(dduiPushButtonGetWidget(OpeningScreenGetButton(OPTN))),
                 "Sound, pictures and rules");
    EXPECT_EQ(dduiWidgetGetTip(dduiPushButtonGetWidget(OpeningScreenGetButton(LOAD))), nullptr) << "no text: no tip";
    // The tips are given to the buttons at load, so the changed preference needs a fresh load to
    // show.
    OpeningScreenDeactivate();
    OpeningScreenUnload();

    GPreferences.toolTips = 0;
    OpeningScreenLoad("opening.wdf");
    ASSERT_NE(OpeningScreenGet(), nullptr);
    EXPECT_EQ(dduiWidgetGetTip(dduiPushButtonGetWidget(OpeningScreenGetButton(CONT))), nullptr);
}

TEST_F(Opening, AMissingFileOrBindingLeavesTheScreenWithoutARecord)
{
    // Taken before any load, as the level to which each failed load must return.
    const uint32_t blocks = HeapPoolBlockCount(MemUIPool);
    // Two depths of failure: the first file does not exist, while the second loads and then lacks
    // a button, so what was already made has to be undone.
    for (const char *file : {"nothere.wdf", "obroken.wdf"}) {
        OpeningScreenLoad(file);
        EXPECT_EQ(OpeningScreenGet(), nullptr) << file;
        // Releases may wait in the timer queue, so the blocks are counted only after it has run.
        TmrServiceTimers();
        EXPECT_EQ(HeapPoolBlockCount(MemUIPool), blocks) << file << ": everything is freed";
        // The other handlers then do nothing.
        const int32_t children = GDisplayRootWidget->numChildren;
        // No record exists here, so activation must not hang anything under the display's root,
        // and the two calls after it must get by without one.
        OpeningScreenActivate(GDisplayRootWidget, 0);
        EXPECT_EQ(GDisplayRootWidget->numChildren, children) << file;
        OpeningScreenDeactivate();
        OpeningScreenUnload();
    }
}

TEST_F(Opening, UnloadFreesTheRecordAndLeavingTheMenuUnloadsIt)
{
    InstallStandIns({SCREEN_OPTIONS});
    GPreferences.toolTips = 0;  // the tip texts stay loaded for the program's run
    // Twice through the menu: the first pass leaves the display's and the
    // timers' own tables grown, the second must leave nothing.
    uint32_t blocks = 0;
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        ShowMenu();
        ASSERT_NE(OpeningScreenGet(), nullptr);
        // Kept because the record is gone after the timer run below. The pointer itself may be
        // used only until then, which is why the parent is checked before the timers are served.
        DduiWidget_t *root = OpeningScreenGet()->rootWidget;
        Click(OPTN);
        ASSERT_EQ(ScreensGetCurrentScreen(), SCREEN_OPTIONS);
        EXPECT_EQ(root->parent, nullptr) << "deactivation takes the root off the screen";
        TmrServiceTimers();
        EXPECT_EQ(OpeningScreenGet(), nullptr) << "the menu is a volatile screen";
        // A second run, for releases that the unload itself may have put in the queue; the blocks
        // are counted after it.
        TmrServiceTimers();
        if (pass == 0)
            blocks = HeapPoolBlockCount(MemUIPool);
        else
            EXPECT_EQ(HeapPoolBlockCount(MemUIPool), blocks);
    }
}

// ---------------------------------------------------------------------------
// Which buttons activation enables

enum AutoSave { NO_SAVE, SINGLE_SAVE, MULTI_SAVE };

// One state of the game, the autosave, the lobby and the installed screens, with the buttons that
// must be enabled in it.
struct EnableCase {
    const char *what;
    int32_t inProgress;
    int32_t battle;
    AutoSave autoSave;
    int32_t lobby;
    std::vector<int32_t> screens;  // the other screens that are there
    // One bit per button index, built with Bits; 0x1FF is all nine.
    uint32_t enabled;
};

TEST_F(Opening, ActivationEnablesWhatCanDoItsJob)
{
    const std::vector<int32_t> &all = kEveryOtherScreen;
    // The later cases show that a button depends on the screen it would lead to now. A
    // single-player autosave needs the galaxy, screen 0, but a multiplayer one needs the set-up,
    // 8, or in a lobby the pick, 7, so with screen 0 alone it leaves continue off. In a lobby the
    // multiplayer button needs both 6 and 7, as a host goes to one and a client to the other.
    const EnableCase cases[] = {
        {"no autosave, no game", 0, 0, NO_SAVE, 0, all, Bits({NEWG, MULT, LOAD, CRED, FAME, OPTN})},
        {"a single-player autosave", 0, 0, SINGLE_SAVE, 0, all, Bits({CONT, NEWG, MULT, LOAD, CRED, FAME, OPTN})},
        {"a multiplayer autosave", 0, 0, MULTI_SAVE, 0, all, Bits({CONT, NEWG, MULT, LOAD, CRED, FAME, OPTN})},
        {"a game in progress", 1, 0, NO_SAVE, 0, all, 0x1FF},
        {"a fought battle", 1, 1, SINGLE_SAVE, 0, all, Bits({CONT, FAME, OPTN})},
        {"lobby, no autosave", 0, 0, NO_SAVE, 1, all, Bits({MULT, LOAD, CRED, FAME, OPTN})},
        {"lobby, single-player autosave", 0, 0, SINGLE_SAVE, 1, all, Bits({MULT, LOAD, CRED, FAME, OPTN})},
        {"lobby, multiplayer autosave", 0, 0, MULTI_SAVE, 1, all, Bits({CONT, MULT, LOAD, CRED, FAME, OPTN})},
        // Buttons whose screen is not there are disabled as well.
        {"only the menu", 1, 0, SINGLE_SAVE, 0, {}, 0},
        {"only the menu, battle", 1, 1, SINGLE_SAVE, 0, {}, 0},
        {"galaxy and save screen, game", 1, 0, NO_SAVE, 0, {0, 16}, Bits({CONT, SAVE})},
        {"battle screen, battle", 1, 1, NO_SAVE, 0, {1, 14}, Bits({CONT, FAME})},
        {"galaxy, single-player autosave", 0, 0, SINGLE_SAVE, 0, {0}, Bits({CONT})},
        {"galaxy, multiplayer autosave", 0, 0, MULTI_SAVE, 0, {0}, 0},
        {"multiplayer set-up, multiplayer autosave", 0, 0, MULTI_SAVE, 0, {8}, Bits({CONT, MULT})},
        {"empire pick, lobby, multiplayer autosave", 0, 0, MULTI_SAVE, 1, {7}, Bits({CONT})},
        {"game set-up, lobby", 0, 0, NO_SAVE, 1, {6}, 0},
        {"game set-up and empire pick, lobby", 0, 0, NO_SAVE, 1, {6, 7}, Bits({MULT})},
    };
    for (const EnableCase &c : cases) {
        SCOPED_TRACE(c.what);
        ResetScreens();
        InstallStandIns(c.screens);
        // The previous case may have written one, and a case with NO_SAVE writes nothing over it.
        std::remove(LOADSAVE_AUTOSAVE_FILE);
        if (c.autoSave != NO_SAVE)
            WriteAutoSave(c.autoSave == MULTI_SAVE);
        // Comes before the flags are set, as it would clear them again.
        GameClearInfo();
        GCurrentGame.gameInProgress = c.inProgress;
        GCurrentGame.battleInProgress = c.battle;
        GPreferences.lobby = c.lobby;
        // Activation decides from the globals and the file, so all of them have to be in place
        // before this line.
        ShowMenu();
        EXPECT_EQ(EnabledMask(), c.enabled);
        // Taken down by hand, because the next case resets the screen table and would otherwise
        // start with this menu still loaded.
        OpeningScreenDeactivate();
        OpeningScreenUnload();
    }
}

TEST_F(Opening, ActivationEnablesAgainWhatAnEarlierActivationDisabled)
{
    // A menu kept loaded between two activations (as a resident screen is).
    InstallStandIns(kEveryOtherScreen);
    GCurrentGame.gameInProgress = 1;
    GCurrentGame.battleInProgress = 1;
    // Loaded directly and not by a screen switch, so that no unload is queued when the menu is
    // deactivated.
    OpeningScreenLoad("opening.wdf");
    ASSERT_NE(OpeningScreenGet(), nullptr);
    OpeningScreenActivate(GDisplayRootWidget, 0);
    EXPECT_EQ(EnabledMask(), Bits({CONT, FAME, OPTN}));
    OpeningScreenDeactivate();
    EXPECT_EQ(OpeningScreenGet()->rootWidget->parent, nullptr);
    // Only this flag changes between the two activations: the mask must grow from 0xC1 to 0x1FF,
    // so activation has to enable buttons as well as disable them.
    GCurrentGame.battleInProgress = 0;
    OpeningScreenActivate(GDisplayRootWidget, 0);
    EXPECT_EQ(EnabledMask(), 0x1FFu);
    EXPECT_EQ(OpeningScreenGet()->rootWidget->parent, GDisplayRootWidget);
}

// An autosave whose game record cannot be read is a lobby start without one:
// continue is off, the rest as with no autosave at all, and the file is left
// byte for byte as it was.
TEST_F(Opening, ALobbyStartWithAnUnreadableAutosaveGoesOnWithoutIt)
{
    // A real multiplayer autosave, to be cut short.
    WriteAutoSave(1, 4);
    // The samples are all made at the autosave's own path: written, read into memory and removed,
    // so that each case below can put its bytes there.
    const std::string good = ReadFile(LOADSAVE_AUTOSAVE_FILE);
    // The directory's position is read from the header next, so the whole header has to be there.
    ASSERT_GE(good.size(), (size_t)ARC_HEADER_SIZE);
    // What matters ends with the directory; zero bytes fill the last chunk.
    const size_t directoryEnd = LeRead32((const uint8_t *)good.data() + offsetof(ArcHeader_t, directoryOffset)) +
                                (size_t)ARC_DIR_ENTRY_SIZE *
                                    LeRead32((const uint8_t *)good.data() + offsetof(ArcHeader_t, entryCount));
    // The directory ends at its offset plus entryCount times the entry size. Cutting one byte
    // before that point damages the last entry, whereas cutting one byte off the file might take
    // only padding.
    ASSERT_LE(directoryEnd, good.size());
    std::remove(LOADSAVE_AUTOSAVE_FILE);
    // Another program's file: a ZIP archive.
    ASSERT_EQ(TestArchiveWrite(LOADSAVE_AUTOSAVE_FILE, std::vector<TestArchiveMember_t>{{"gameinfo", {1, 2, 3, 4}, 0}}),
              1);
    const std::string zip = ReadFile(LOADSAVE_AUTOSAVE_FILE);
    std::remove(LOADSAVE_AUTOSAVE_FILE);
    // A block archive of this game's kind whose record has another size (a
    // file of another version).
    ASSERT_EQ(ArcOpen(LOADSAVE_AUTOSAVE_FILE, "wb"), 1);
    // Four bytes short of a real record, so the archive itself is sound and only the size of the
    // block can give it away.
    static uint8_t shortRecord[GAME_INFO_SIZE - 4];
    ASSERT_GE(ArcWriteBlock(shortRecord, "gameInfo", (int32_t)sizeof(shortRecord)), 0);
    // Closed before it is read back, so that the sample holds the finished archive.
    ASSERT_EQ(ArcClose(LOADSAVE_AUTOSAVE_FILE), 1);
    const std::string otherVersion = ReadFile(LOADSAVE_AUTOSAVE_FILE);
    std::remove(LOADSAVE_AUTOSAVE_FILE);

    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"damaged: text", "this is no saved game"},
        {"damaged: one byte", std::string(1, '\x7F')},
        {"truncated in the directory", good.substr(0, directoryEnd - 1)},
        {"truncated in the record", good.substr(0, ARC_HEADER_SIZE + 8)},
        {"foreign: a ZIP archive", zip},
        {"foreign: a record of another size", otherVersion},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ResetScreens();
        InstallStandIns(kEveryOtherScreen);
        {
            // The inner block closes the stream, so the bytes are on disk before the file is
            // looked for.
            std::ofstream out(LOADSAVE_AUTOSAVE_FILE, std::ios::binary);
            out << c.bytes;
        }
        // The file must still count as present. Otherwise the case would only repeat the one
        // without an autosave.
        ASSERT_EQ(LoadSaveAutoSaveExists(), 1);
        GameClearInfo();
        GPreferences.lobby = 1;
        ShowMenu();
        ASSERT_EQ(ScreensGetCurrentScreen(), SCREEN_OPENING);
        EXPECT_EQ(EnabledMask(), Bits({MULT, LOAD, CRED, FAME, OPTN}));
        // The button's target agrees with its disabled state: there is no screen to go to.
        EXPECT_EQ(OpeningScreenGetButtonTarget(CONT), SCREEN_NONE);
        Click(CONT);
        EXPECT_TRUE(gShown.empty());
        EXPECT_EQ(GCurrentGame.multiPlayer, 0) << "nothing was prepared";
        EXPECT_EQ(ReadFile(LOADSAVE_AUTOSAVE_FILE), c.bytes) << "the file is left alone";
        OpeningScreenDeactivate();
        OpeningScreenUnload();
    }
}

// ---------------------------------------------------------------------------
// Where the buttons lead

TEST_F(Opening, ButtonsLeadToTheirScreens)
{
    struct Case {
        int32_t button;
        // Save, power graph and continue are enabled here only by a running game; the other three
        // are tried without one.
        int32_t inProgress;
        int32_t screen;
    };
    const Case cases[] = {
        {LOAD, 0, SCREEN_LOADGAME}, {SAVE, 1, SCREEN_SAVEGAME}, {CRED, 0, SCREEN_CREDITS},
        {OPTN, 0, SCREEN_OPTIONS},  {POWR, 1, SCREEN_POWER},    {CONT, 1, SCREEN_MAINGAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kButtonNames[c.button]);
        ResetScreens();
        InstallStandIns(kEveryOtherScreen);
        GameClearInfo();
        GCurrentGame.gameInProgress = c.inProgress;
        if (c.inProgress)
            ScreensInitialize(0);  // a running game's screens are set up
        ShowMenu();
        // The counter runs on through the cases, so the click is measured against its value just
        // before.
        const int32_t presses = gDefaultPresses;
        Click(c.button);
        ASSERT_EQ(gShown.size(), 1u);
        EXPECT_EQ(gShown[0].screen, c.screen);
        EXPECT_EQ(gShown[0].param, 0);
        EXPECT_EQ(gDefaultPresses, presses + 1) << "the default click";
        // The switch has queued the unload of the menu. Running it here leaves nothing loaded for
        // the next case, so no unload by hand is needed.
        TmrServiceTimers();
        EXPECT_EQ(OpeningScreenGet(), nullptr);
    }
}

TEST_F(Opening, TheHallOfFameGetsNoNewScoreAndTheMenuSound)
{
    InstallStandIns(kEveryOtherScreen);
    ShowMenu();
    const int32_t presses = gDefaultPresses;
    Click(FAME);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].screen, SCREEN_FAME);
    // The parameter is an address, so it is checked before it is read; the 0 stored there says
    // that no new score comes with it.
    ASSERT_NE(gShown[0].param, 0);
    EXPECT_EQ(*(const int32_t *)gShown[0].param, 0);
    // SetUp has turned the sound off, yet the request is still recorded, so this works without
    // anything being played.
    EXPECT_EQ(SoundGetLastEffectRequest(), SOUND_EFFECT_MENU_BUTTON);
    // The button's own press callback replaces the default one, so the count must not move.
    EXPECT_EQ(gDefaultPresses, presses);
}

TEST_F(Opening, ADisabledButtonDoesNothing)
{
    InstallStandIns(kEveryOtherScreen);
    ShowMenu();  // no game: save and power graph are disabled
    Click(SAVE);
    Click(POWR);
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(gDefaultPresses, 0);
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_OPENING);
}

TEST_F(Opening, NewGameEndsTheRunningGameAndClearsMultiplayer)
{
    InstallStandIns(kEveryOtherScreen);
    // Both flags start set, so that the zeros checked after the click can only come from the
    // button.
    GCurrentGame.gameInProgress = 1;
    GCurrentGame.multiPlayer = 1;
    ShowMenu();
    Click(NEWG);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].screen, SCREEN_GAMESETUP);
    EXPECT_EQ(GCurrentGame.gameInProgress, 0) << "the game was ended";
    EXPECT_EQ(GCurrentGame.multiPlayer, 0);
}

TEST_F(Opening, MultiplayerPreparesANewGameAndGoesByTheLobby)
{
    struct Case {
        const char *what;
        int32_t lobby;
        int32_t host;
        int32_t screen;
    };
    const Case cases[] = {
        {"no lobby", 0, 0, SCREEN_MPSETUP},
        {"lobby, host", 1, 1, SCREEN_GAMESETUP},
        {"lobby, client", 1, 0, SCREEN_EMPPICK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetScreens();
        InstallStandIns(kEveryOtherScreen);
        GameClearInfo();
        GPreferences.lobby = c.lobby;
        GCurrentGame.isHost = c.host;
        // Any value but GAME_EMPIRE_NONE would do: it has to be seen to change.
        GCurrentGame.playerEmpire = 3;
        ShowMenu();
        Click(MULT);
        ASSERT_EQ(gShown.size(), 1u);
        EXPECT_EQ(gShown[0].screen, c.screen);
        EXPECT_NE(GCurrentGame.multiPlayer, 0);
        EXPECT_EQ(GCurrentGame.playerEmpire, GAME_EMPIRE_NONE);
        // Five set bits, one for each of the five empires: all are free to be picked.
        EXPECT_EQ(GCurrentGame.freeEmpireMask, 0x1F);
        // The click has left the menu but no timer has run since, so its record is still loaded
        // and is freed here.
        OpeningScreenDeactivate();
        OpeningScreenUnload();
    }
}

TEST_F(Opening, ContinueGoesBackToARunningBattleWithItsSounds)
{
    InstallStandIns(kEveryOtherScreen);
    GCurrentGame.gameInProgress = 1;
    GCurrentGame.battleInProgress = 1;
    SoundTacticalStopLoops();
    ShowMenu(SCREEN_TACTICAL);
    // Makes sure that the loops are paused while the menu shows, so that the 0 after the click is
    // the work of the continue button.
    ASSERT_EQ(SoundTacticalLoopsPaused(), 1);
    Click(CONT);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].screen, SCREEN_TACTICAL);
    EXPECT_EQ(SoundTacticalLoopsPaused(), 0) << "the ambience loops run again";
}

// An autosave that holds only the game record is no whole game: the load
// refuses it and the menu stays, with no game started.
TEST_F(Opening, ContinueOfAnIncompleteAutosaveKeepsTheMenu)
{
    InstallStandIns(kEveryOtherScreen);
    WriteAutoSave(0);
    GameClearInfo();
    ShowMenu();
    // The game record alone is readable, which is enough to enable the button. That the rest of
    // the game is missing comes out only at the click.
    ASSERT_TRUE(EnabledMask() & Bits({CONT}));
    Click(CONT);
    EXPECT_EQ(GCurrentGame.gameInProgress, 0);
    EXPECT_NE(GCurrentGame.turn, 17) << "nothing of the file was taken";
    EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_OPENING);
    EXPECT_NE(ScreensGetState(), SCREENS_RUNNING);
}

TEST_F(Opening, ContinueOfAMultiplayerAutosaveAsksFirst)
{
    for (int32_t answer : {DIALOG_ANSWER_NO, DIALOG_ANSWER_YES}) {
        SCOPED_TRACE(answer == DIALOG_ANSWER_YES ? "yes" : "no");
        ResetScreens();
        InstallStandIns(kEveryOtherScreen);
        // Has to be set before the click: the answer to the question comes from this function.
        DialogSetIdleFunc(IdlePass);
        WriteAutoSave(1, 4);
        GameClearInfo();
        ShowMenu();
        // Compared after a "no", which must leave the menu just as it was.
        const uint32_t before = EnabledMask();
        gAnswer = answer;
        gQuestion.clear();
        Click(CONT);
        EXPECT_EQ(gQuestion, LexiconGetWord(WORD_MENU_CONTINUE_MULTIPLAYER));
        if (answer == DIALOG_ANSWER_NO) {
            EXPECT_TRUE(gShown.empty());
            EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_OPENING);
            EXPECT_EQ(GCurrentGame.multiPlayer, 0) << "nothing was prepared";
            EXPECT_EQ(EnabledMask(), before);
            EXPECT_NE(OpeningScreenGet(), nullptr);
        } else {
            ASSERT_EQ(gShown.size(), 1u);
            // There is no lobby here, so the game goes on by way of the multiplayer set-up.
            EXPECT_EQ(gShown[0].screen, SCREEN_MPSETUP);
            EXPECT_EQ(GCurrentGame.multiPlayer, 1);
            EXPECT_EQ(GCurrentGame.isHost, 1);
            EXPECT_EQ(GCurrentGame.turn, 17) << "the autosave's record";
            EXPECT_EQ(ConnInitGetSaveSlot(), LOADSAVE_AUTOSAVE_SLOT);
        }
        // After "no" the menu is still shown; after "yes" it is left but may still be loaded.
        // Either way it must be gone before the next case resets the screens.
        if (OpeningScreenGet() != nullptr) {
            OpeningScreenDeactivate();
            OpeningScreenUnload();
        }
        // Removed, so that it cannot answer a dialog of a later test.
        DialogSetIdleFunc(nullptr);
        TmrServiceTimers();
    }
}

// No idle function is installed, as no question is expected in a lobby: the click must lead
// straight to the pick.
TEST_F(Opening, ContinueOfAMultiplayerAutosaveFromALobbyGoesToThePick)
{
    InstallStandIns(kEveryOtherScreen);
    WriteAutoSave(1, 4);
    GPreferences.lobby = 1;
    ShowMenu();
    Click(CONT);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].screen, SCREEN_EMPPICK);
    EXPECT_EQ(GCurrentGame.multiPlayer, 1);
    EXPECT_EQ(GCurrentGame.turn, 17);
    EXPECT_EQ(ConnInitGetSaveSlot(), LOADSAVE_AUTOSAVE_SLOT);
}

// ---------------------------------------------------------------------------
// Music

TEST_F(Opening, MusicFadesInOnlyAfterTheMovieWithSoundOn)
{
    struct Case {
        const char *what;
        int32_t soundOn;
        int32_t from;
        int32_t fades;
    };
    const Case cases[] = {
        {"after the movie", 1, SCREEN_MOVIE, 1},
        {"after the options", 1, SCREEN_OPTIONS, 0},
        {"the first screen", 1, SCREEN_NONE, 0},
        {"after the movie, sound off", 0, SCREEN_MOVIE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetScreens();
        InstallStandIns(kEveryOtherScreen);
        // Forgets the fade of the case before, so that SOUND_FADE_NONE_ASKED really means that
        // this case asked for none.
        UiTestResetSound();
        GPreferences.soundOn = (uint8_t)c.soundOn;
        // A marker mood: it must become 0 where the music is started and stay 7 where it is not.
        MusicSetMood(7);
        ShowMenu(c.from);
        int32_t kind = 0, percent = 0, ms = 0;
        SoundGetLastFade(&kind, &percent, &ms);
        if (c.fades) {
            EXPECT_EQ(kind, 2);
            // Full volume, reached over two seconds.
            EXPECT_EQ(percent, 100);
            EXPECT_EQ(ms, 2000);
            EXPECT_EQ(MusicGetCurrentMood(), 0);
        } else {
            EXPECT_EQ(kind, SOUND_FADE_NONE_ASKED);
            EXPECT_EQ(MusicGetCurrentMood(), 7);
        }
        OpeningScreenDeactivate();
        OpeningScreenUnload();
    }
}

// ---------------------------------------------------------------------------
// A picture of the menu

// The average of the three channels over a rectangle of the last frame.
double Brightness(int32_t x0, int32_t y0, int32_t w, int32_t h)
{
    const uint16_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    // Without a captured frame the result is -1, which no real average can be.
    if (!KRXCaptureGetFrame(&pixels, &width, &height))
        return -1;
    double sum = 0;
    for (int32_t y = y0; y < y0 + h; y++)
        for (int32_t x = x0; x < x0 + w; x++) {
            // The frame is stored row by row, 16 bits a pixel. The rectangle is not clipped, so it
            // has to lie inside the frame and must not be empty.
            const uint16_t p = pixels[(size_t)y * width + x];
            // Five bits of red, six of green and five of blue are each shifted up to the scale of
            // 8 bits. White, 0xFFFF, gives 248 + 252 + 248 = 748, an average of about 249.
            sum += ((p >> 11) << 3) + (((p >> 5) & 63) << 2) + ((p & 31) << 3);
        }
    return sum / (3.0 * w * h);
}

TEST_F(Opening, APictureOfTheMenuIsWritten)
{
    InstallStandIns(kEveryOtherScreen);
    // Enables continue without a running game, so the picture holds enabled plates together with
    // two disabled ones, save and power graph.
    WriteAutoSave(0);
    ShowMenu();
    ASSERT_EQ(EnabledMask(), Bits({CONT, NEWG, MULT, LOAD, CRED, FAME, OPTN}));
    ASSERT_EQ(Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface), 1);
    // Marks everything for drawing, so that the frame holds the whole menu and not just what
    // changed last.
    DisplayInvalidateAll();
    DisplayRefresh();
    TmrServiceTimers();
    // A second pass, so that what the timers changed after the first one is also in the captured
    // frame.
    DisplayRefresh();
    const std::string path = TestWorkPath("opening_menu.png");
    ASSERT_EQ(KRXCaptureWritePng(path.c_str()), 1);
    std::printf("the opening menu is written to %s\n", path.c_str());

    // The captions: light ink in the caption area of the enabled plates
    // (right of the icon well), none of it on the disabled ones.
    const int32_t captionColour[3] = {0xE8, 0xEE, 0xF6};
    // Skips a square as wide as the plate is high, where the icon sits. For the load plate, 280 by
    // 46 at x 475, it counts from x 521 over a width of 234.
    auto ink = [&](int32_t index) {
        DduiWidget_t *w = dduiPushButtonGetWidget(OpeningScreenGetButton(index));
        return GuiTestCountNear(w->x + w->height, w->y, w->width - w->height, w->height, captionColour[0],
                         captionColour[1], captionColour[2], 24);
    };
    for (int32_t i : {CONT, NEWG, MULT, LOAD, CRED, FAME, OPTN})
        EXPECT_GT(ink(i), 40) << kButtonNames[i];
    // The threshold is exactly none: a disabled caption must not come within 24 of the light ink.
    EXPECT_EQ(ink(SAVE), 0);
    EXPECT_EQ(ink(POWR), 0);
    // A disabled plate is drawn dimmed.
    EXPECT_LT(Brightness(475 + 50, 406 + 8, 200, 30), 0.6 * Brightness(475 + 50, 344 + 8, 200, 30));
    // The backdrop: the gold of the name at the top, the dark panels.
    EXPECT_GT(GuiTestCountNear(140, 20, 520, 72, 0xE0, 0xB0, 0x60, 48), 1000);
    // Ends what Display3DInit began, before TearDown stops the display under it.
    Display3DShutdown();
}

}  // namespace
