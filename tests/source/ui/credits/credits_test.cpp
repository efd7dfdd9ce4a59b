// The credits and the win/lose screens.
//
// The credits: the page timing read from "credits.txt" (every page for its
// seconds, the page turning on the first tick whose count-down is 0 or
// below, marker words read within their width, a text without pages), what
// ends them (a click, a key, the last page) and what does not, and the
// real credits opened from the opening menu, page by page, with a picture of
// each page for a person to look at. The win/lose screen: its picture, its
// music and Escape. And the whole program: the menu's credits button leads to
// the credits, which end the program through its exit path with 255.
//
// The fixture archives hold the real pictures, fonts, layouts, dictionary
// and credits of the data folder; the timing cases swap in a credits text of
// their own. Time runs on the manual clock; the screen's waits and its close
// request are recorded instead of slept and posted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/mouse.h"
#include "lib/gui/picbox.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/textbox.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "platform/os/osmsg.h"
#include "source/archive/loadsave.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/lexicon/lexicon.h"
#include "source/main/main.h"
#include "source/main/mainexit.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/tmr.h"
#include "source/ui/credits/credits.h"
#include "source/ui/credits/creditsformat.h"
#include "source/ui/dialog.h"
#include "source/ui/opening/opening.h"
#include "source/ui/screens.h"
#include "source/ui/screenstest.h"
#include "tests/source/main/maintestutil.h"
#include "tests/support/guifixture.h"
#include "tests/support/uifixture.h"
#include "tools/resbuild/credcompile.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/wdfcompile.h"

namespace fs = std::filesystem;

namespace {

std::string WorkPath(const std::string &name)
{
    return TestWorkPath(name);
}

// The members every archive of these tests holds: the data folder's
// pictures, fonts, layouts and dictionary.
std::vector<ResMember_t> gData;
// The real credits, as the resource builder makes them.
std::vector<ResMember_t> gCredits;

// What the screen asked of the program.
std::vector<uint32_t> gSleeps;
int32_t gCloses = 0;

const CreditsServices_t kServices = {
    [](uint32_t ms) { gSleeps.push_back(ms); },
    [] { gCloses++; },
};

// What the credits screen alone needs of the data members.
std::vector<ResMember_t> CreditsMembers()
{
    std::vector<ResMember_t> members;
    for (const ResMember_t &m : gData)
        if (m.name == "credits.wdf" || m.name == "credits.tga" || m.name == "kelv15.fnt")
            members.push_back(m);
    return members;
}

// Writes an archive of the data members the credits screen needs, the
// extra members and, unless credits is "<none>", a "credits.txt" holding
// exactly credits; opens it.
void OpenArchive(const std::string &name, const std::string &credits, const std::vector<ResMember_t> &extra = {})
{
    UnzipCloseArchive();
    std::vector<ResMember_t> members = CreditsMembers();
    members.insert(members.end(), extra.begin(), extra.end());
    if (credits != "<none>")
        members.push_back(ResMember_t{CREDITS_TEXT_MEMBER, std::vector<uint8_t>(credits.begin(), credits.end())});
    std::string error;
    const std::string path = WorkPath(name);
    ASSERT_EQ(ResBuildPack(path, members, &error), 1) << error;
    ASSERT_EQ(UnzipOpenArchiveChecked(path.c_str()), 0);
}

// The text of the credits' box as it stands (a styled run included).
std::string ShownPage()
{
    CreditsScreen_t *screen = CreditsScreenGet();
    if (screen == nullptr || screen->textBox == nullptr)
        return "<no box>";
    const char *text = dduiTextBoxGetTextDef(screen->textBox)->text;
    return text != nullptr ? text : "<none>";
}

// One second of the page timer.
void Tick()
{
    OsClockAdvance(1000);
    TmrServiceTimers();
}

// A release of the left button at a point, as the window delivers it.
int32_t Release(int32_t x, int32_t y, uint32_t message = WM_LBUTTONUP)
{
    DisplayHandleInput(WM_MOUSEMOVE, 0, WinMsgMakePoint(x, y));
    return DisplayHandleInput(message, 0, WinMsgMakePoint(x, y));
}

// The fade last asked of the sound thread.
struct Fade {
    int32_t kind, percent, ms;
};
Fade LastFade()
{
    Fade f = {0, 0, 0};
    SoundGetLastFade(&f.kind, &f.percent, &f.ms);
    return f;
}

// The rows of the last frame that hold a pixel brighter than the panel,
// within the text box's columns: the first and the last such row.
void InkRows(int32_t *first, int32_t *last)
{
    const uint16_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    *first = *last = -1;
    if (!KRXCaptureGetFrame(&pixels, &width, &height))
        return;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 100; x < 700; x++) {
            const uint16_t p = pixels[(size_t)y * width + x];
            const int sum = ((p >> 11) << 3) + (((p >> 5) & 63) << 2) + ((p & 31) << 3);
            if (sum > 180 && y > 126 && y < 553) {  // inside the panel's rules
                if (*first < 0)
                    *first = y;
                *last = y;
                break;
            }
        }
}

// ---------------------------------------------------------------------------
// Fixture: the headless display, the manual clock, the screen table with
// the menu, the credits and the win/lose screens.

class Credits : public testing::Test {
protected:
    uint32_t uiBlocks = 0;

    static void SetUpTestSuite()
    {
        std::vector<std::string> errors;
        const std::string data = HV_DATA_DIR;
        gData.clear();
        ASSERT_EQ(PicCompileFolder(data + "/pictures", "data/pictures", &gData, &errors), 1) << errors[0];
        ASSERT_EQ(FontCompileFolder(data + "/fonts", "data/fonts", &gData, &errors), 1) << errors[0];
        ASSERT_EQ(WdfCompileFolder(data + "/layouts", "data/layouts", &gData, &errors), 1) << errors[0];
        std::vector<LexWordDef_t> words;
        for (const fs::directory_entry &e : fs::directory_iterator(fs::path(data) / "lexicon")) {
            SrcFile_t file;
            ASSERT_EQ(SrcFileRead(e.path().string(), e.path().filename().string(), &file, &errors), 1);
            ASSERT_EQ(LexParseSource(file, &words, &errors), 1) << errors[0];
        }
        ASSERT_EQ(LexCheckWords(&words, &errors), 1) << errors[0];
        gData.push_back(ResMember_t{"lexicon.dic", LexBuildDictionary(words)});
        gCredits = gData;
        ASSERT_EQ(CreditsCompileFolder(data + "/credits", "data/credits", &gCredits, &errors), 1) << errors[0];
        gCredits.erase(gCredits.begin(), gCredits.begin() + (long)gData.size());
        ASSERT_EQ(gCredits.size(), 1u);
        // The archive of the real data, opened by every test.
        std::vector<ResMember_t> members = gData;
        members.push_back(gCredits[0]);
        std::string error;
        ASSERT_EQ(ResBuildPack(WorkPath("credits_fixture.res"), members, &error), 1) << error;
    }

    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        OsClockSetManual(1);
        TmrInit(nullptr, 10);
        ASSERT_EQ(UnzipOpenArchiveChecked(WorkPath("credits_fixture.res").c_str()), 0);
        uiBlocks = HeapPoolBlockCount(MemUIPool);
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        ASSERT_EQ(DisplayInit(nullptr, DISPLAY_MODE_800X600, "SOFTWARE", 0, nullptr, 0), 1);
        dduiFontMgrInit(25);
        ASSERT_EQ(LexiconLoad(), 1);
        UiTestResetModules();
        ScreensStartup();
        GameClearInfo();
        GPreferences.soundOn = 1;
        GPreferences.toolTips = 0;
        GPreferences.lobby = 0;
        std::remove(LOADSAVE_AUTOSAVE_FILE);
        OpeningScreenInstall();
        CreditsScreenInstall();
        WinLoseScreenInstall();
        CreditsSetServices(&kServices);
        gSleeps.clear();
        gCloses = 0;
    }

    void TearDown() override
    {
        ScreensTestReset();  // the current screen's unload runs first
        CreditsScreenUnload();
        WinLoseScreenUnload();
        OpeningScreenUnload();
        UiTestResetModules();
        TmrServiceTimers();
        CreditsSetServices(nullptr);
        dduiFontMgrShutdown();
        LexiconFree();
        DisplayShutdown();
        EXPECT_EQ(HeapPoolBlockCount(MemUIPool), uiBlocks) << "blocks of the UI pool left behind";
        UnzipCloseArchive();
        TmrShutdown();
        OsClockSetManual(0);
        MemoryShutdown();
        KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
        GameClearInfo();
    }

    // The screen table as at start-up, with the three screens installed;
    // the credits unloaded first.
    static void ResetScreens()
    {
        CreditsScreenDeactivate();
        CreditsScreenUnload();
        ScreensTestReset();
        ScreensStartup();
        OpeningScreenInstall();
        CreditsScreenInstall();
        WinLoseScreenInstall();
        TmrServiceTimers();
    }

    // The credits shown as the menu shows them, after the menu.
    static void ShowCreditsFromTheMenu()
    {
        ScreensSwitchTo(SCREEN_OPENING, 0);
        TmrServiceTimers();
        PushButton_t *button = OpeningScreenGetButton(5);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(dduiPushButtonIsEnabled(button)) << "the credits are there: their button is enabled";
        GuiTestClickWidget(dduiPushButtonGetWidget(button));
        ASSERT_EQ(ScreensGetCurrentScreen(), SCREEN_CREDITS);
        TmrServiceTimers();  // the menu unloads
    }

    static void Draw()
    {
        DisplayInvalidateAll();
        DisplayRefresh();
    }
};

// ---------------------------------------------------------------------------
// Page timing

struct TimingCase {
    const char *what;
    std::string credits;          // "<none>": no member at all
    std::vector<std::string> shown;  // the page after the load, then after each tick
    int32_t closeAt;              // the tick of the close (0: at load), -1: none within the ticks
};

TEST_F(Credits, PagesTurnOnTheFirstTickWhoseCountDownIsZeroOrBelow)
{
    const std::string m = CREDITS_PAGE_MARKER;
    const TimingCase cases[] = {
        {"a page of 3 seconds is replaced on the third tick",
         m + " 3}one\n" + m + " 2}two\n" + m + " 0}\n", {"one\n", "one\n", "one\n", "two\n", "two\n", "two\n"}, 5},
        {"one second per page", m + " 1}a" + m + " 1}b" + m + " 1}c" + m + " 0}\n", {"a", "b", "c", "c"}, 3},
        {"a fraction of a second turns on the tick after it",
         m + " 1.5}half" + m + " 1}next" + m + " 0}\n", {"half", "half", "next", "next"}, 3},
        {"a time of 0 turns on the next tick", m + " 0}zero" + m + " 2}two" + m + " 0}\n",
         {"zero", "two", "two", "two"}, 3},
        {"a negative time too", m + " -4}minus" + m + " 1}one" + m + " 0}\n", {"minus", "one", "one"}, 2},
        {"marker words are read within 11 characters",
         m + "PAGEPAGEPAGE 3}long" + m + " 1}after" + m + " 0}\n", {"long", "after", "after"}, 2},
        {"a word of exactly 11 characters", "{NEW PAGEPAGEPAG 2}eleven" + m + " 1}after" + m + " 0}\n",
         {"eleven", "eleven", "after", "after"}, 3},
        {"text before the first marker is never shown", "not shown\n" + m + " 2}first" + m + " 0}\n",
         {"first", "first", "first"}, 2},
        {"a styled page is shown as it stands", m + " 1}{64 255 kelv15.fnt $Title}\nline" + m + " 0}\n",
         {"{64 255 kelv15.fnt $Title}\nline", "{64 255 kelv15.fnt $Title}\nline"}, 1},
        {"only the closing marker: no page", m + " 0}\n", {"<none>"}, 0},
        {"an empty text", "", {"<none>"}, 0},
        {"no credits in the archive", "<none>", {"<none>"}, 0},
        {"no marker at all", "just words\n", {"<none>"}, 0},
        {"a marker without its brace", m + " 4", {"<none>"}, 0},
    };
    for (const TimingCase &c : cases) {
        SCOPED_TRACE(c.what);
        OpenArchive("credits_timing.res", c.credits);
        gSleeps.clear();
        gCloses = 0;
        UiTestResetSound();
        ScreensSwitchTo(SCREEN_CREDITS, 0);
        ASSERT_NE(CreditsScreenGet(), nullptr);
        for (size_t tick = 0; tick < c.shown.size(); tick++) {
            SCOPED_TRACE("tick " + std::to_string(tick));
            if (tick > 0)
                Tick();
            EXPECT_EQ(ShownPage(), c.shown[tick]);
            const bool closed = c.closeAt >= 0 && (int32_t)tick >= c.closeAt;
            EXPECT_EQ(gCloses, closed ? 1 : 0);
            EXPECT_EQ(CreditsGetState()->closing, closed ? 1 : 0);
        }
        // The end: a fade of 3 s, the wait for it, then the close request.
        if (c.closeAt >= 0) {
            EXPECT_EQ(LastFade().kind, CREDITS_FADE_KIND_OUT);
            EXPECT_EQ(LastFade().percent, 100);
            EXPECT_EQ(LastFade().ms, CREDITS_END_FADE_MS);
            EXPECT_EQ(gSleeps, std::vector<uint32_t>{CREDITS_END_FADE_MS});
        }
        // Nothing more once the close was asked for.
        for (int i = 0; i < 5; i++)
            Tick();
        EXPECT_EQ(gCloses, c.closeAt >= 0 ? 1 : 0);
        EXPECT_NE(CreditsGetState()->timerId, 0) << "the page timer stays until the program ends";
        ResetScreens();
    }
}

// ---------------------------------------------------------------------------
// What ends the credits

TEST_F(Credits, AClickOrAnyKeyEndsTheCreditsAndOtherEventsDoNot)
{
    struct Case {
        const char *what;
        uint32_t message;
        uintptr_t key;
        bool ends;
    };
    const Case cases[] = {
        {"left release", WM_LBUTTONUP, 0, true},   {"right release", WM_RBUTTONUP, 0, true},
        {"Escape", WM_KEYDOWN, 27, true},          {"a letter", WM_KEYDOWN, 'Q', true},
        {"space", WM_KEYDOWN, ' ', true},          {"left press", WM_LBUTTONDOWN, 0, false},
        {"right press", WM_RBUTTONDOWN, 0, false}, {"a move", WM_MOUSEMOVE, 0, false},
        {"a key's release", WM_KEYUP, 'Q', false}, {"a character", WM_CHAR, 'q', false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gSleeps.clear();
        gCloses = 0;
        UiTestResetSound();
        ScreensSwitchTo(SCREEN_CREDITS, 0);
        ASSERT_EQ(gCloses, 0);
        // Over the text box as well as over the bare backdrop.
        for (DduiPoint_t at : {DduiPoint_t{400, 300}, DduiPoint_t{20, 20}}) {
            DisplayHandleInput(WM_MOUSEMOVE, 0, WinMsgMakePoint(at.x, at.y));
            const intptr_t lParam = c.key != 0 ? 1 : WinMsgMakePoint(at.x, at.y);
            const int32_t consumed = DisplayHandleInput(c.message, c.key, lParam);
            EXPECT_EQ(consumed, c.ends ? 1 : 0);
        }
        EXPECT_EQ(gCloses, c.ends ? 1 : 0) << "once, however often";
        if (c.ends) {
            EXPECT_EQ(LastFade().kind, CREDITS_FADE_KIND_OUT);
            EXPECT_EQ(LastFade().ms, CREDITS_CLICK_FADE_MS);
            EXPECT_EQ(gSleeps, std::vector<uint32_t>{CREDITS_CLICK_FADE_MS});
        } else {
            EXPECT_EQ(LastFade().kind, SOUND_FADE_NONE_ASKED);
            EXPECT_TRUE(gSleeps.empty());
        }
        // Once ended, the pages stop too.
        const int32_t pages = CreditsGetState()->pagesShown;
        for (int i = 0; i < 20; i++)
            Tick();
        EXPECT_EQ(CreditsGetState()->pagesShown > pages, !c.ends);
        ResetScreens();
    }
}

TEST_F(Credits, TheDefaultCloseRequestGoesToTheDisplaysWindow)
{
    CreditsServices_t sleepOnly = {[](uint32_t ms) { gSleeps.push_back(ms); }, nullptr};
    CreditsSetServices(&sleepOnly);
    OsMsg_t msg;
    while (OsPeekMessage(&msg, OS_PM_REMOVE)) {
    }
    ScreensSwitchTo(SCREEN_CREDITS, 0);
    Release(400, 300);
    ASSERT_EQ(OsPeekMessage(&msg, OS_PM_REMOVE), 1);
    EXPECT_EQ(msg.message, (uint32_t)WM_CLOSE);
    EXPECT_EQ(msg.hwnd, DisplayGetWindow());
}

// ---------------------------------------------------------------------------
// The real credits, from the menu

TEST_F(Credits, TheMenuOpensTheCreditsWhichShowEveryPageAndThenClose)
{
    ASSERT_EQ(Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface), 1);
    ShowCreditsFromTheMenu();
    CreditsScreen_t *screen = CreditsScreenGet();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->textBox, nullptr);
    EXPECT_EQ(screen->rootWidget->parent, GDisplayRootWidget);
    EXPECT_EQ((uint32_t)dduiTextBoxGetTextDef(screen->textBox)->colour, EmpireGetPaletteColor0(1));

    // The pages of data/credits, in their order and for their seconds.
    std::vector<double> seconds;
    const std::string text(gCredits[0].data.begin(), gCredits[0].data.end());
    for (size_t at = text.find(CREDITS_PAGE_MARKER); at != std::string::npos;
         at = text.find(CREDITS_PAGE_MARKER, at + 1))
        seconds.push_back(std::atof(text.c_str() + at + std::strlen(CREDITS_PAGE_MARKER)));
    ASSERT_GE(seconds.size(), 4u);
    seconds.pop_back();  // the closing marker
    for (size_t page = 0; page < seconds.size(); page++) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(CreditsGetState()->pagesShown, (int32_t)page + 1);
        const std::string shown = ShownPage();
        if (page == 0) {
            EXPECT_NE(shown.find("THE HV:VKR DEVELOPERS"), std::string::npos) << shown;
        }
        Draw();
        TmrServiceTimers();
        Draw();
        const std::string path = WorkPath("credits_page" + std::to_string(page + 1) + ".png");
        ASSERT_EQ(KRXCaptureWritePng(path.c_str()), 1);
        std::printf("credits page %zu is written to %s\n", page + 1, path.c_str());
        // Every page stays within its panel, and something is written on it.
        int32_t first = 0, last = 0;
        InkRows(&first, &last);
        EXPECT_GE(first, 130);
        EXPECT_LE(last, 550);
        EXPECT_GT(last - first, 60);
        // The headings' gold.
        EXPECT_GT(GuiTestCountNear(100, 130, 600, 420, 0xE8, 0xC8, 0x68, 40), 80);
        EXPECT_EQ(gCloses, 0);
        for (int tick = 0; tick < (int)seconds[page]; tick++)
            Tick();
    }
    EXPECT_EQ(gCloses, 1) << "closed after the last page";
    EXPECT_EQ(LastFade().ms, CREDITS_END_FADE_MS);
    EXPECT_EQ(gSleeps, std::vector<uint32_t>{CREDITS_END_FADE_MS});
    Display3DShutdown();
}

// ---------------------------------------------------------------------------
// The win/lose screen

TEST_F(Credits, WinLoseShowsItsPictureWithTheEmpiresMusicAndLeavesOnEscape)
{
    ASSERT_EQ(Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface), 1);
    const char *const letters = "KVPDS";
    for (int32_t empire = 0; empire < 5; empire++) {
        SCOPED_TRACE(empire);
        GCurrentGame.playerEmpire = (uint8_t)empire;
        UiTestResetSound();
        MusicSetMood(0);
        char name[20];
        std::snprintf(name, sizeof(name), "%c_load.tga", letters[empire]);
        ScreensSwitchTo(SCREEN_WINLOSE, (intptr_t)name);
        TmrServiceTimers();  // the menu left in the last round unloads
        WinLoseScreen_t *screen = WinLoseScreenGet();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->pictBox, nullptr);
        EXPECT_STREQ(screen->pictureName, name);
        ASSERT_NE(dduiPictureBoxGetImage(screen->pictBox), nullptr) << "the empire's loading picture is there";
        EXPECT_EQ(screen->rootWidget->parent, GDisplayRootWidget);
        EXPECT_EQ(MusicGetCurrentMood(), MusicGetMood(empire, 1));
        EXPECT_EQ(LastFade().kind, 2);
        EXPECT_EQ(LastFade().percent, 100);
        EXPECT_EQ(LastFade().ms, 2000);
        Draw();
        const std::string path = WorkPath(std::string(1, (char)(letters[empire] + 'a' - 'A')) + "_load.png");
        ASSERT_EQ(KRXCaptureWritePng(path.c_str()), 1);
        std::printf("the loading picture of empire %d is written to %s\n", empire, path.c_str());

        // Only Escape does anything.
        DisplayHandleInput(WM_MOUSEMOVE, 0, WinMsgMakePoint(400, 300));
        EXPECT_EQ(DisplayHandleInput(WM_KEYDOWN, 'Q', 1), 0);
        Release(400, 300);
        Release(400, 300, WM_RBUTTONUP);
        EXPECT_EQ(DisplayHandleInput(WM_KEYUP, 27, 1), 0);
        EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_WINLOSE);
        EXPECT_EQ(DisplayHandleInput(WM_KEYDOWN, 27, 1), 1);
        EXPECT_EQ(ScreensGetCurrentScreen(), SCREEN_OPENING);
        TmrServiceTimers();
        EXPECT_EQ(WinLoseScreenGet(), nullptr) << "unloaded once left";
    }
    Display3DShutdown();
}

TEST_F(Credits, AWinLoseLayoutWithoutItsPictureIsFatal)
{
    std::vector<std::string> errors;
    SrcFile_t file;
    ASSERT_EQ(SrcFileFromText("nopict.txt", "screen 800 600 none\npicture 465 0 0 10 10\n", &file, &errors), 1);
    WdfLayoutImage_t layout;
    ASSERT_EQ(WdfParseSource(file, 0, &layout, &errors), 1) << errors[0];
    const std::string credits(gCredits[0].data.begin(), gCredits[0].data.end());
    OpenArchive("credits_nopict.res", credits, {ResMember_t{"nopict.wdf", layout.bytes}});
    EXPECT_EXIT(WinLoseScreenLoad("nopict.wdf"), testing::ExitedWithCode(255), "screen->pictBox != NULL");
}

TEST_F(Credits, CreditsWithoutTheirLayoutStillRunAndClose)
{
    // The screen has no objects: the pages run their time unseen.
    const std::string m = CREDITS_PAGE_MARKER;
    OpenArchive("credits_nolayout.res", m + " 2}a" + m + " 0}\n");
    CreditsScreenLoad("nosuch.wdf");
    CreditsScreenActivate(GDisplayRootWidget, 0);
    ASSERT_NE(CreditsScreenGet(), nullptr);
    EXPECT_EQ(CreditsScreenGet()->textBox, nullptr);
    EXPECT_EQ(CreditsGetState()->pagesShown, 1);
    Tick();
    EXPECT_EQ(gCloses, 0);
    Tick();
    EXPECT_EQ(gCloses, 1);
    CreditsScreenDeactivate();
    CreditsScreenUnload();
}

// ---------------------------------------------------------------------------
// The whole program: from the menu to the end

void RecordScreenAtExit(const char *step)
{
    if (std::string(step) != "PrefWrite")
        return;
    FILE *file = std::fopen("screen_at_exit.txt", "w");
    if (file == nullptr)
        return;
    std::fprintf(file, "%d\n", (int)ScreensGetCurrentScreen());
    std::fclose(file);
}

bool WaitForFile(const std::string &path, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!MainTestFileExists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CreditsProgram, TheCreditsButtonLeadsToTheCreditsWhichEndTheProgramWith255)
{
    MainTestFolder folder("credits_program");
    for (const char *name : {"HVVKR.RES", "HVVKR.INI"})
        fs::copy_file(fs::path(HV_TEST_INSTALL_DIR) / name, fs::path(folder.Path()) / name,
                      fs::copy_options::overwrite_existing);
    EXPECT_EXIT(
        {
            setenv("HVVKR_INSTALLPATH", folder.Path().c_str(), 1);
            setenv("HVVKR_VIDEO", "headless", 1);
            setenv("HVVKR_CAPTURE_PNG", (folder.Path() + "/frame.png").c_str(), 1);
            MainExitSetTrace(RecordScreenAtExit);
            // Once the menu is drawn: the credits button (30, 520, 176 x 38),
            // then a click on the first page of the credits.
            const std::string png = folder.Path() + "/frame.png";
            std::thread player([png] {
                WaitForFile(png, 30.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                const intptr_t button = WinMsgMakePoint(118, 539);
                OsPostMessage(nullptr, WM_MOUSEMOVE, 0, button);
                OsPostMessage(nullptr, WM_LBUTTONDOWN, 0, button);
                OsPostMessage(nullptr, WM_LBUTTONUP, 0, button);
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                OsPostMessage(nullptr, WM_LBUTTONUP, 0, WinMsgMakePoint(400, 300));
            });
            player.detach();
            WinMain(nullptr, nullptr, "", 1);
            std::exit(0);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(MainTestReadLines("screen_at_exit.txt"), std::vector<std::string>{"18"})
        << "the program ended from the credits";
    EXPECT_FALSE(MainTestFileExists("crash.log")) << MainTestReadFile("crash.log");
}

}  // namespace
