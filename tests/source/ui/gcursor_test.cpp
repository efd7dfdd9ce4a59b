// The game cursors and the turn countdowns.
//
// The game cursors, loaded from the cursor files the resource builder makes
// of data/pictures: the five shared ones at start, the four of an empire
// when it is known, switched by id (the mouse's cursor and hot spot follow,
// as the pointer of the next window message shows), and released at exit.
// The countdowns tick on the manual clock through the timer queue, count
// down in a text box, warn, end the phase themselves at expiry, and let go
// of a box whose screen unloads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/mouse.h"
#include "lib/gui/textbox.h"
#include "lib/gui/wdf.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krx.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "lexwords.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "source/ui/countdown.h"
#include "source/ui/countdowntest.h"
#include "source/ui/gcursor.h"
#include "source/ui/screens.h"
#include "source/ui/screenstest.h"
#include "tests/support/guifixture.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/piccompile.h"

#define CURSOR_ARCHIVE "gcursor_test.res"

namespace {

std::string DataFolder()
{
    return HV_DATA_DIR;
}

// The headless display and an archive of every picture of data/pictures.
class GameCursor : public testing::Test {
protected:
    GuiTestDisplay_t display = {};

    static void SetUpTestSuite()
    {
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        ASSERT_EQ(PicCompileFolder(DataFolder() + "/pictures", "data/pictures", &members, &errors), 1)
            << (errors.empty() ? "" : errors[0]);
        ASSERT_EQ(TestArchiveWrite(CURSOR_ARCHIVE, members), 1);
    }

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        ASSERT_EQ(UnzipOpenArchiveChecked(CURSOR_ARCHIVE), 0);
    }

    void TearDown() override
    {
        GCursorShutdown();
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    // Where a window message at (x, y) puts the GUI's pointer: the cursor
    // image's corner plus the current cursor's hot spot.
    static DduiPoint_t PointerAfterMove(int32_t x, int32_t y)
    {
        DisplayHandleInput(WM_MOUSEMOVE, 0, WinMsgMakePoint(x, y));
        return DduiPoint_t{GDisplayPointerX, GDisplayPointerY};
    }
};

TEST_F(GameCursor, SharedCursorsLoadAtStartAndEachBecomesTheMouseCursor)
{
    GCursorInitialize();
    const char *const files[] = {"generic.cur", "shipmove.cur", "buildq.cur", "tactical.cur", "starget.cur"};
    for (int32_t i = 0; i < GC_NUM_CURSORS; i++) {
        SCOPED_TRACE(i);
        if (i < GC_FIRST_EMPIRE_CURSOR) {
            ASSERT_NE(GCursorGet(i)->curFile, nullptr);
            EXPECT_STREQ(GCursorGet(i)->curFile, files[i]);
        } else {
            EXPECT_EQ(GCursorGet(i)->curFile, nullptr) << "empire cursors wait for the empire";
        }
    }
    // Each switch changes the mouse's cursor, and its hot spot moves the
    // pointer that the same window message gives.
    const struct {
        int32_t id;
        int32_t hot;
    } table[] = {{GC_GENERIC, 1}, {GC_SHIPMOVE, 10}, {GC_BUILDQ, 1}, {GC_TACTICAL, 9}, {GC_STARGET, 10}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.id);
        GCursorSet(row.id);
        EXPECT_EQ(dduiMouseGetCursor(), GCursorGet(row.id));
        int32_t hx = -1, hy = -1;
        dduiMouseGetHotSpot(&hx, &hy);
        EXPECT_EQ(hx, row.hot);
        EXPECT_EQ(hy, row.hot);
        DduiPoint_t p = PointerAfterMove(200, 100);
        EXPECT_EQ(p.x, 200 + row.hot);
        EXPECT_EQ(p.y, 100 + row.hot);
    }
    GCursorShutdown();
    EXPECT_EQ(dduiMouseGetCursor(), nullptr);
    for (int32_t i = 0; i < GC_NUM_CURSORS; i++)
        EXPECT_EQ(GCursorGet(i)->curFile, nullptr);
}

TEST_F(GameCursor, EmpireCursorsAreLoadedPerEmpireAndReplacedForAnother)
{
    GCursorInitialize();
    GCursorLoadEmpireCursors(0);
    EXPECT_EQ(dduiMouseGetCursor(), GCursorGet(GC_EMPIRE));
    EXPECT_STREQ(GCursorGet(GC_EMPIRE_TACT)->curFile, "Ktact.cur");
    EXPECT_STREQ(GCursorGet(GC_EMPIRE_TARGET)->curFile, "Ktarget.cur");
    EXPECT_STREQ(GCursorGet(GC_EMPIRE)->curFile, "Kempire.cur");
    EXPECT_STREQ(GCursorGet(GC_EMPIRE_WAIT)->curFile, "Kwait.cur");
    EXPECT_EQ(GCursorGet(GC_EMPIRE_WAIT)->header.frameCount, 4) << "the busy cursor is animated";

    GCursorSet(GC_EMPIRE_WAIT);
    EXPECT_EQ(dduiMouseGetCursor(), GCursorGet(GC_EMPIRE_WAIT));
    const uint32_t before = HeapPoolBlockCount(MemUIPool);
    const char letters[] = "KVPDS";
    for (int32_t empire = 1; empire < 5; empire++) {
        SCOPED_TRACE(empire);
        GCursorLoadEmpireCursors(empire);
        EXPECT_EQ(dduiMouseGetCursor(), GCursorGet(GC_EMPIRE)) << "cursor 7 selected after the reload";
        const std::string wait = std::string(1, letters[empire]) + "wait.cur";
        EXPECT_STREQ(GCursorGet(GC_EMPIRE_WAIT)->curFile, wait.c_str());
        EXPECT_STREQ(GCursorGet(GC_GENERIC)->curFile, "generic.cur") << "shared cursors stay";
        EXPECT_EQ(HeapPoolBlockCount(MemUIPool), before) << "the old empire's cursors are released";
    }
}

TEST_F(GameCursor, SelectingAnUnknownOrUnloadedSlotAsserts)
{
    GCursorInitialize();
    EXPECT_EXIT(GCursorSet(GC_NUM_CURSORS), testing::ExitedWithCode(255), "cid >= 0 && cid < GC_NUM_CURSORS");
    EXPECT_EXIT(GCursorSet(-1), testing::ExitedWithCode(255), "cid >= 0 && cid < GC_NUM_CURSORS");
    EXPECT_EXIT(GCursorSet(GC_EMPIRE), testing::ExitedWithCode(255), "_cursor\\[ cid\\].curFile != 0");
}

}  // namespace

// ---------------------------------------------------------------------------
// Turn countdowns

namespace {

struct FakeGame {
    int32_t turn = 4;
    int32_t player = 0;
    uint8_t humans = 1;
    int tacticalEnds = 0;
    int turnEnds = 0;
};
FakeGame gGame;

const uint32_t kNormal = 0x40A0E0;  // the player's empire text colour in these tests

const TimeLimitGame_t kGame = {
    [] { return gGame.turn; },          [] { return gGame.player; }, [] { return gGame.humans; },
    [] { return kNormal; },             [] { gGame.turnEnds++; },    [] { gGame.tacticalEnds++; },
};

// The display and a text box of the current screen, with the manual clock
// driving the countdowns' timer; a small dictionary holds the word "Turn".
class Countdown : public GameCursor {
protected:
    TextBox_t *box = nullptr;
    TextBox_t *other = nullptr;

    static void SetUpTestSuite()
    {
        GameCursor::SetUpTestSuite();
        std::vector<LexWordDef_t> words = {{WORD_TIMELIMIT_TURN, {"WORD_TEST_TURN"}, "Turn", "test", 1}};
        ASSERT_EQ(TestArchiveWrite("countdown_test.res", {{"lexicon.dic", LexBuildDictionary(words)}}), 1);
    }

    void SetUp() override
    {
        GameCursor::SetUp();
        UnzipCloseArchive();
        ASSERT_EQ(UnzipOpenArchiveChecked("countdown_test.res"), 0);
        ASSERT_EQ(LexiconLoad(), 1);
        gGame = FakeGame();
        TimeLimitTestReset();
        TimeLimitSetGame(&kGame);
        box = MakeBox();
        other = MakeBox();
    }

    void TearDown() override
    {
        TimeLimitTestReset();
        dduiTextBoxDestroy(box);
        dduiTextBoxDestroy(other);
        TmrServiceTimers();
        LexiconFree();
        GameCursor::TearDown();
    }

    static TextBox_t *MakeBox()
    {
        WdfTextBox_t record = {};
        record.props.typeId = WDF_TYPE_TEXT_BOX;
        record.props.width = 80;
        record.props.height = 20;
        record.textRight = 80;
        record.textBottom = 20;
        std::memcpy(record.props.backgroundImage, "none", 4);
        std::memcpy(record.fontName, "none", 4);
        TextBox_t *made = dduiTextBoxCreateFromWdf(GDisplayRootWidget, &record);
        EXPECT_NE(made, nullptr);
        return made;
    }

    static std::string Text(TextBox_t *textBox)
    {
        char *text = dduiTextBoxGetText(textBox);
        std::string out = text != nullptr ? text : "";
        if (text != nullptr)
            MemoryFree(text);
        return out;
    }
    static uint32_t Colour(TextBox_t *textBox) { return (uint32_t)dduiTextBoxGetTextDef(textBox)->colour; }

    // One second of the timer queue.
    static void Tick(int n = 1)
    {
        for (int i = 0; i < n; i++) {
            OsClockAdvance(1000);
            TmrServiceTimers();
        }
    }
};

TEST_F(Countdown, TacticalPhaseWarnsTurnsRedAndEndsThreeSecondsAfterZero)
{
    TimeLimitTacticalSetTextBox(box);
    TimeLimitTacticalStart(90);
    const TimeLimitState_t *s = TimeLimitTacticalGetState();
    EXPECT_EQ(s->timerCreated, 1);
    EXPECT_EQ(s->limit, 9000);
    EXPECT_EQ(Text(box), "01:30");
    EXPECT_EQ(Colour(box), kNormal);
    Tick(84);
    EXPECT_EQ(Text(box), "00:06");
    EXPECT_EQ(Colour(box), kNormal);
    EXPECT_EQ(s->warned, 0);
    Tick();
    EXPECT_EQ(Text(box), "00:05");
    EXPECT_EQ(Colour(box), TIMELIMIT_WARNING_COLOUR);
    EXPECT_EQ(s->red, 1);
    EXPECT_EQ(s->warned, 1) << "the warning sound, once";
    Tick(5);
    EXPECT_EQ(Text(box), "00:00");
    Tick(2);
    EXPECT_EQ(gGame.tacticalEnds, 0);
    EXPECT_EQ(Text(box), "00:00") << "the display stays at zero";
    Tick();
    EXPECT_EQ(gGame.tacticalEnds, 1) << "the only human player ends 3 ticks after 00:00";
    EXPECT_EQ(s->paused, 1);
    EXPECT_EQ(s->remaining, 9000);
    EXPECT_EQ(s->red, 0);
    EXPECT_EQ(Colour(box), kNormal);
    Tick(200);
    EXPECT_EQ(gGame.tacticalEnds, 1) << "paused until the caller resumes";
    TimeLimitTacticalReset(10);
    EXPECT_EQ(Text(box), "00:10");
    TimeLimitTacticalResume();
    Tick();
    EXPECT_EQ(Text(box), "00:09");
    TimeLimitTacticalStop();
    EXPECT_EQ(s->timerCreated, 0);
    EXPECT_EQ(s->limit, 0);
    Tick(30);
    EXPECT_EQ(Text(box), "00:09") << "no ticks after Stop";
}

TEST_F(Countdown, StrategicTurnEndsLaterForEachHumanEmpireBeforeThePlayer)
{
    const struct {
        int32_t player;
        uint8_t humans;
        int ticksAfterZero;
    } cases[] = {{0, 0x01, 3}, {2, 0x05, 4}, {4, 0x1B, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.player);
        TimeLimitTestReset();
        TimeLimitSetGame(&kGame);
        gGame.player = c.player;
        gGame.humans = c.humans;
        gGame.turnEnds = 0;
        TimeLimitStrategicSetTextBox(box);
        TimeLimitStrategicStart(2);
        const TimeLimitState_t *s = TimeLimitStrategicGetState();
        EXPECT_EQ(Text(box), "02:00");
        Tick(74);
        EXPECT_EQ(Text(box), "00:46");
        EXPECT_EQ(Colour(box), kNormal);
        Tick();
        EXPECT_EQ(Text(box), "00:45");
        EXPECT_EQ(Colour(box), TIMELIMIT_WARNING_COLOUR);
        EXPECT_EQ(s->warned, 0);
        Tick(29);
        EXPECT_EQ(Text(box), "00:16");
        EXPECT_EQ(s->warned, 0);
        Tick();
        EXPECT_EQ(Text(box), "00:15");
        EXPECT_EQ(s->warned, 1);
        Tick(15);
        EXPECT_EQ(Text(box), "00:00");
        EXPECT_EQ(s->voicePlayed, 0);
        Tick();
        EXPECT_EQ(s->voicePlayed, 1) << "the time-up line on the tick after 00:00";
        Tick(c.ticksAfterZero - 2);
        EXPECT_EQ(gGame.turnEnds, 0);
        Tick();
        EXPECT_EQ(gGame.turnEnds, 1);
        EXPECT_EQ(s->voicePlayed, 0);
        EXPECT_EQ(s->paused, 1);
    }
}

TEST_F(Countdown, TurnEndedByThePlayerIsNotEndedAgainAtExpiry)
{
    TimeLimitStrategicSetTextBox(box);
    TimeLimitStrategicStart(1);
    Tick(50);  // 00:10: red, warned
    EXPECT_EQ(Colour(box), TIMELIMIT_WARNING_COLOUR);
    TimeLimitStrategicSetDone();
    const TimeLimitState_t *s = TimeLimitStrategicGetState();
    EXPECT_EQ(s->done, 1);
    EXPECT_EQ(s->red, 0);
    EXPECT_EQ(Colour(box), kNormal);
    Tick(40);
    EXPECT_EQ(s->voicePlayed, 1) << "the line is still said";
    EXPECT_EQ(gGame.turnEnds, 0);
    EXPECT_LT(s->remaining, -2000) << "keeps falling until the next reset";
    EXPECT_EQ(s->paused, 0);
}

TEST_F(Countdown, WithoutALimitTheDisplaysShowTheTurnNumber)
{
    TimeLimitTacticalStart(0);
    TimeLimitStrategicStart(0);
    EXPECT_EQ(TimeLimitTacticalGetState()->timerCreated, 0) << "0 changes nothing";
    EXPECT_EQ(TimeLimitStrategicGetState()->timerCreated, 0);
    TimeLimitTacticalSetTextBox(box);
    TimeLimitStrategicSetTextBox(other);
    TimeLimitTacticalRedraw();
    TimeLimitStrategicRedraw();
    EXPECT_EQ(Text(box), "TURN 5");
    EXPECT_EQ(Text(other), "TURN 5") << "the dictionary's word in capitals";
    gGame.turn = 11;
    TimeLimitStrategicStart(3);
    TimeLimitStrategicReset(0);
    EXPECT_EQ(Text(other), "TURN 12");
}

TEST_F(Countdown, SecondStartKeepsTheTimerAndThePauseAndBoxesChangeColour)
{
    TimeLimitTacticalSetTextBox(box);
    TimeLimitTacticalStart(10);
    const int32_t timer = TimeLimitTacticalGetState()->timerId;
    TimeLimitTacticalPause();
    TimeLimitTacticalStart(20);
    EXPECT_EQ(TimeLimitTacticalGetState()->timerId, timer);
    EXPECT_EQ(TimeLimitTacticalGetState()->paused, 1);
    Tick(5);
    EXPECT_EQ(Text(box), "00:20") << "still paused";
    TimeLimitTacticalResume();
    Tick(16);
    EXPECT_EQ(Colour(box), TIMELIMIT_WARNING_COLOUR);
    // Moving the display while red: the old box gets its colour back, the new
    // one turns red; a reset does not clear the red state.
    TimeLimitTacticalReset(30);
    TimeLimitTacticalSetTextBox(other);
    EXPECT_EQ(Colour(box), kNormal);
    EXPECT_EQ(Colour(other), TIMELIMIT_WARNING_COLOUR);
}

// A stand-in screen whose load makes a text box that its activation hands to
// the strategic countdown, and whose unload destroys it; and a plain one to
// switch to.
TextBox_t *gScreenBox = nullptr;

void BoxScreenLoad(const char *)
{
    WdfTextBox_t record = {};
    record.props.typeId = WDF_TYPE_TEXT_BOX;
    record.textRight = 80;
    record.textBottom = 20;
    std::memcpy(record.props.backgroundImage, "none", 4);
    std::memcpy(record.fontName, "none", 4);
    gScreenBox = dduiTextBoxCreateFromWdf(GDisplayRootWidget, &record);
}
void BoxScreenUnload()
{
    dduiTextBoxDestroy(gScreenBox);
    gScreenBox = nullptr;
}
void BoxScreenActivate(DduiWidget_t *, intptr_t)
{
    TimeLimitStrategicSetTextBox(gScreenBox);
}
void PlainLoad(const char *)
{
}
void PlainActivate(DduiWidget_t *, intptr_t)
{
}
void PlainVoid()
{
}

TEST_F(Countdown, ACountdownLetsGoOfItsBoxWhenTheBoxesScreenUnloads)
{
    ScreensTestReset();
    const ScreenDesc_t boxScreen = {nullptr, 0, 0, 0, BoxScreenLoad, BoxScreenUnload, BoxScreenActivate, PlainVoid,
                                    nullptr, nullptr, nullptr};
    const ScreenDesc_t plain = {nullptr, 0, 0, 0, PlainLoad, PlainVoid, PlainActivate, PlainVoid,
                                nullptr, nullptr, nullptr};
    ScreensSetHandlers(SCREEN_OPTIONS, &boxScreen);
    ScreensSetHandlers(SCREEN_FAME, &plain);

    TimeLimitTacticalSetTextBox(box);  // given outside any screen
    ScreensSwitchTo(SCREEN_OPTIONS, 0);
    ASSERT_NE(gScreenBox, nullptr);
    TimeLimitStrategicStart(1);
    EXPECT_EQ(TimeLimitStrategicGetState()->textBox, gScreenBox);
    EXPECT_EQ(Text(gScreenBox), "01:00");

    // The options screen is volatile: leaving it unloads it on the next
    // timer run, and its box goes with it.
    ScreensSwitchTo(SCREEN_FAME, 0);
    EXPECT_NE(TimeLimitStrategicGetState()->textBox, nullptr) << "still loaded until the timer runs";
    TmrServiceTimers();
    EXPECT_EQ(gScreenBox, nullptr);
    EXPECT_EQ(TimeLimitStrategicGetState()->textBox, nullptr);
    EXPECT_EQ(TimeLimitTacticalGetState()->textBox, box) << "the other screen's box stays";

    // Ticks far from the end draw nothing without a box; a colour change
    // without one is the text box's assertion, and so is a NULL box.
    Tick(10);
    EXPECT_EQ(TimeLimitStrategicGetState()->remaining, 5000);
    EXPECT_EXIT(Tick(20), testing::ExitedWithCode(255), "textBox != NULL");
    EXPECT_EXIT(TimeLimitStrategicSetTextBox(nullptr), testing::ExitedWithCode(255), "textBox != NULL");
    ScreensTestReset();
}

}  // namespace
