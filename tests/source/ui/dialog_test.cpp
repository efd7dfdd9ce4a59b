// The dialog boxes, built from the game's own dialog layouts (data/layouts,
// compiled in-process) on the headless display, and driven through real
// input events: clicks and keys posted through DisplayHandleInput, most of
// them from inside the idle pass that the waiting dialogs run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "source/ui/dialog.h"
#include "source/ui/screens.h"
#include "tests/support/testarchive.h"
#include "tests/support/uifixture.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/wdfcompile.h"

namespace {

// The repository's data folder, found from this file's own path.
std::string DataDir()
{
    return HV_DATA_DIR;
}

// A relative name, written once by SetUpTestSuite and opened again by every SetUp, so both must
// run with the same working directory.
const char *ARCHIVE = "dialog_test.res";

// What the recorded services saw and answer.
int32_t gInProgress = 0;
int32_t gPlayerEmpire = 0;
int32_t gMarkerShown = 0;
int32_t gAnimation = 0;
int32_t gCursor = -1;
// Services with a visible effect append here in call order, so a test can check the sequence as
// well as the final state. Plain queries leave no entry.
std::vector<std::string> gLog;

// The initialisers are positional: each entry must stay in the order of the fields in
// DialogServices_t, and the comments only name them. Captureless lambdas convert to the plain
// function pointers the table holds, which is why their state lives in globals.
const DialogServices_t kServices = {
    /* gameInProgress */ [] { return gInProgress; },
    /* playerEmpire */ [] { return gPlayerEmpire; },
    /* playerPaletteColor7 */ []() -> uint32_t { return 0x00a0e0f0; },
    /* mainGetAnimationMode */ [] { return gAnimation; },
    /* mainClearAnimationMode */ [] { gAnimation = 0; gLog.push_back("animation off"); },
    /* mainSetAnimationMode */ [] { gAnimation = 1; gLog.push_back("animation on"); },
    /* cursorSet */ [](int32_t id) { gCursor = id; },
    /* markerIsShown */ [] { return gMarkerShown; },
    /* markerHide */ [] { gMarkerShown = 0; gLog.push_back("marker hidden"); },
    /* incidentGetVoiceTimer */ nullptr,
    /* incidentClearVoiceTimer */ nullptr,
    /* summaryIsOpen */ nullptr,
    /* summaryClose */ nullptr,
    /* chatWindowIsOpen */ nullptr,
    /* chatWindowClose */ nullptr,
    /* meetRaceIsOpen */ nullptr,
    /* meetRaceClose */ nullptr,
    /* solarSysIsNumberDialogOpen */ nullptr,
    /* solarSysCloseNumberDialog */ [] { gLog.push_back("number dialog closed"); },
};

// The idle pass the waiting dialogs run: the test's step for that pass, then
// the timers. A wait that goes on too long is ended by closing everything.
std::function<void(int32_t pass)> gIdleStep;
// Counts passes begun, while the step gets the number before the increment. A step that ends the
// wait in pass 3 therefore leaves 4 here. Tests that wait more than once set it back to 0
// themselves.
int32_t gIdlePasses = 0;

void IdlePass()
{
    // The step runs before the clock moves and the timers fire, so a dialog closed by the step can
    // be destroyed within the same pass. A Dialog_t pointer taken in one pass must not be relied
    // on in the next.
    int32_t pass = gIdlePasses++;
    if (gIdleStep)
        gIdleStep(pass);
    OsClockAdvance(10);
    TmrServiceTimers();
    // With the counter past 200 the dialogs are closed on this and every later pass. A step that
    // never answers then shows up as a failed expectation instead of a hanging test.
    if (gIdlePasses > 200)
        DialogCloseAll();
}

Dialog_t *TopDialog()
{
    Stack_t *stack = DialogGetStack();
    if (stack == nullptr || StackIsEmpty(stack))
        return nullptr;
    // StackTop gives the address of the stack slot, and the slot holds the Dialog_t pointer, hence
    // the extra level of indirection.
    return *(Dialog_t **)StackTop(stack);
}

// A left click in the middle of a dialog button, as the window delivers it.
void ClickButton(Dialog_t *dialog, int32_t bit)
{
    // Turns the button's bit into its index in buttons: 32 gives 5. The bit must be a single set
    // bit, since the loop ends only on an exact match.
    int32_t i = 0;
    while ((1 << i) != bit)
        i++;
    // A fatal assertion in a helper returns from the helper alone. The caller carries on without a
    // click, and a waiting question then runs until the pass limit in IdlePass closes it.
    ASSERT_NE(dialog->buttons[i], nullptr);
    DduiWidget_t *w = dduiPushButtonGetWidget(dialog->buttons[i]);
    // Input events carry screen coordinates, so the button's screen position is needed here rather
    // than its position within the dialog.
    DduiPoint_t p = dduiWidgetGetScreenPos(w);
    int32_t x = p.x + w->width / 2, y = p.y + w->height / 2;
    DisplayHandleInput(WM_MOUSEMOVE, 0, WinMsgMakePoint(x, y));
    DisplayHandleInput(WM_LBUTTONDOWN, 0, WinMsgMakePoint(x, y));
    DisplayHandleInput(WM_LBUTTONUP, 0, WinMsgMakePoint(x, y));
}

void PressKey(uintptr_t key)
{
    DisplayHandleInput(WM_KEYDOWN, key, 1);
    DisplayHandleInput(WM_KEYUP, key, 1);
}

class Dialogs : public testing::Test {
protected:
    GuiTestDisplay_t display = {.fontCount = 25};

    // Googletest runs this once before the first test of the suite, so the compile work is shared.
    // Each compiler adds to the same members list, which then becomes one archive.
    static void SetUpTestSuite()
    {
        // The pictures, fonts and layouts of the data folder, as the
        // resource builder packs them.
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        const std::string data = DataDir();
        // The streamed text is evaluated only when the check fails, so errors[0] is not touched
        // while the list is empty after a successful compile.
        ASSERT_EQ(PicCompileFolder(data + "/pictures", "data/pictures", &members, &errors), 1) << errors[0];
        ASSERT_EQ(FontCompileFolder(data + "/fonts", "data/fonts", &members, &errors), 1) << errors[0];
        ASSERT_EQ(WdfCompileFolder(data + "/layouts", "data/layouts", &members, &errors), 1) << errors[0];
        ASSERT_EQ(TestArchiveWrite(ARCHIVE, members), 1);
    }

    void SetUp() override
    {
        // TearDown undoes these steps in reverse: display, archive, services. If an assertion here
        // fails, the test body is skipped but TearDown still runs.
        GuiTestStartServices();
        ASSERT_EQ(UnzipOpenArchiveChecked(ARCHIVE), 0);
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        UiTestResetModules();
        ScreensStartup();
        DialogSetServices(&kServices);
        DialogSetIdleFunc(IdlePass);
        // The recorded state is global and outlives each fixture object, so it is reset here.
        // Counters declared beside individual tests are not included; those tests clear them on
        // their own.
        gInProgress = 0;
        gPlayerEmpire = 0;
        gMarkerShown = 0;
        gAnimation = 0;
        gCursor = -1;
        gLog.clear();
        // Drops the previous test's step, whose lambda may hold references to local variables that
        // no longer exist.
        gIdleStep = nullptr;
        gIdlePasses = 0;
    }
    void TearDown() override
    {
        // Closing only schedules the destruction of dialogs that destroy themselves, so the timers
        // must run afterwards, while the display and the heap still exist. They run again after
        // the module reset, before the display stops.
        DialogCloseAllStacked();
        TmrServiceTimers();
        UiTestResetModules();
        TmrServiceTimers();
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }
};

TEST_F(Dialogs, EveryTypeLoadsItsLayoutWithExactlyItsObjects)
{
    const uint32_t types[] = {DIALOG_TYPE_WAIT, DIALOG_TYPE_MESSAGE, DIALOG_TYPE_BUY,   DIALOG_TYPE_GO,
                              DIALOG_TYPE_STOP, DIALOG_TYPE_BATTLE,  DIALOG_TYPE_YESNO, DIALOG_TYPE_INCIDENT};
    for (uint32_t type : types) {
        SCOPED_TRACE(testing::Message() << std::hex << type);
        Dialog_t *d = DialogCreate(type, 0, nullptr);
        ASSERT_NE(d, nullptr);
        // The low bits of a type are its button map: bit i set means buttons[i] must exist, and a
        // clear bit means it must be null. A type containing 16 must have buttons[4].
        for (int32_t i = 0; i < DIALOG_MAX_BUTTONS; i++)
            EXPECT_EQ(d->buttons[i] != nullptr, (type >> i & 1) != 0) << "button bit " << (1 << i);
        EXPECT_EQ(d->pictureBox != nullptr, (type & DIALOG_MASK_PICTURE) != 0);
        EXPECT_EQ(d->messageText != nullptr, (type & DIALOG_MASK_MESSAGE) != 0);
        EXPECT_EQ(d->titleText != nullptr, (type & DIALOG_MASK_TITLE) != 0);
        EXPECT_EQ(dduiWidgetGetDepth(d->widget), 1);
        EXPECT_GT(dduiWidgetGetWidth(d->widget), 0);
        // Creating a dialog does not show it; attached becomes 1 only through a show.
        EXPECT_EQ(d->attached, 0);
        DialogDestroy(d);
    }
    TmrServiceTimers();
}

TEST_F(Dialogs, TheLayoutCarriesThePlayersEmpireLetterDuringAGame)
{
    char name[32];
    ASSERT_EQ(DialogGetLayoutName(DIALOG_TYPE_YESNO, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "Vyndlg.wdf");
    gInProgress = 1;
    gPlayerEmpire = 3;
    // The first letter depends on the services: V without a game, D for empire 3 during one. The
    // rest of the name comes from the type.
    ASSERT_EQ(DialogGetLayoutName(DIALOG_TYPE_YESNO, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "Dyndlg.wdf");
    EXPECT_EQ(DialogGetLayoutName(0x40000002u, name, sizeof(name)), 0);
}

TEST_F(Dialogs, YesNoIsAnsweredByItsButtonsFromTheIdlePass)
{
    const struct {
        int32_t bit;
        int32_t answer;
    } cases[] = {{DIALOG_BUTTON_YES, DIALOG_ANSWER_YES}, {DIALOG_BUTTON_NO, DIALOG_ANSWER_NO}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bit);
        // The step compares pass numbers, so the count must start from 0 for each case or the
        // click would never come at pass 3.
        gIdlePasses = 0;
        // The click comes a few passes into the wait, as a player's would.
        gIdleStep = [&](int32_t pass) {
            if (pass == 3)
                ClickButton(TopDialog(), c.bit);
        };
        EXPECT_EQ(DialogAskYesNo(nullptr, -1, -1, "Abandon the colony?"), c.answer);
        // Pass 3 is the fourth pass, so 4 means the wait ended in the very pass that clicked.
        EXPECT_EQ(gIdlePasses, 4);
        EXPECT_EQ(DialogAnyOpen(), 0);
        EXPECT_EQ(DisplayModalTop(), nullptr);
    }
}

TEST_F(Dialogs, YesNoClosedByEscapeOrEnterAnswersNo)
{
    // The virtual key codes for Escape and Enter. Enter does not pick yes: both keys close the box
    // without a button, and that counts as no.
    for (uintptr_t key : {(uintptr_t)27, (uintptr_t)13}) {
        SCOPED_TRACE(key);
        gIdlePasses = 0;
        gIdleStep = [&](int32_t pass) {
            if (pass == 1)
                PressKey(key);
        };
        EXPECT_EQ(DialogAskYesNo(nullptr, 100, 80, "Scrap the design?"), DIALOG_ANSWER_NO);
        EXPECT_EQ(gIdlePasses, 2);
        EXPECT_EQ(DialogAnyOpen(), 0);
    }
}

TEST_F(Dialogs, AScreenChangeDuringTheQuestionAnswersNo)
{
    gIdleStep = [](int32_t pass) {
        if (pass == 2)
            DialogCloseAll();
    };
    EXPECT_EQ(DialogAskYesNo(nullptr, -1, -1, "Declare war?"), DIALOG_ANSWER_NO);
    EXPECT_EQ(gIdlePasses, 3);
    // DialogCloseAll reaches the number dialog service even though the matching "is open" entry is
    // null. No animation or marker lines appear because both flags are 0 in this test.
    EXPECT_EQ(gLog, std::vector<std::string>{"number dialog closed"});
}

TEST_F(Dialogs, WithoutAnIdlePassTheQuestionIsAnsweredNoAtOnce)
{
    // Without an idle pass nothing could deliver a click or close the dialog, so the question has
    // to return by itself. SetUp installs the pass again for the next test.
    DialogSetIdleFunc(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DialogAskYesNo(nullptr, -1, -1, "Quit?"), DIALOG_ANSWER_NO);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Dialog: no idle pass to wait with, question answered no\n");
    EXPECT_EQ(DialogAnyOpen(), 0);
}

TEST_F(Dialogs, TheWaitingMessageBoxReturnsClosedOnceOkIsPressed)
{
    gIdleStep = [](int32_t pass) {
        if (pass == 2)
            ClickButton(TopDialog(), DIALOG_BUTTON_OK);
    };
    // The dialog handed back may be gone already: the pass that pressed OK
    // also ran the timer that destroys it.
    EXPECT_NE(DialogMessageBoxWait(nullptr, -1, -1, "The treaty is signed."), nullptr);
    EXPECT_EQ(gIdlePasses, 3);
    EXPECT_EQ(DialogAnyOpen(), 0);
    EXPECT_EQ(DisplayModalTop(), nullptr);
}

// Global because the close callback is a plain function pointer and its lambda cannot capture.
int32_t gRefusedClosed = 0;

TEST_F(Dialogs, ASeventhDialogIsRefusedAndTheSixStayIntact)
{
    // Made before the sixth was shown: one that destroys itself on close is
    // destroyed when its show is refused (its close callback told), one the
    // caller keeps stays the caller's.
    Dialog_t *early = DialogCreate(DIALOG_TYPE_MESSAGE, 1, nullptr);
    ASSERT_NE(early, nullptr);
    DialogSetCloseCallback(early, [](Dialog_t *, void *) { gRefusedClosed++; });
    Dialog_t *kept = DialogCreate(DIALOG_TYPE_WAIT, 0, nullptr);
    ASSERT_NE(kept, nullptr);
    gRefusedClosed = 0;

    Dialog_t *open[DIALOG_STACK_SIZE];
    for (int32_t i = 0; i < DIALOG_STACK_SIZE; i++) {
        // The offsets tell the dialogs apart: the sixth lands at 50, 50, which the top position
        // check below relies on.
        open[i] = DialogMessageBox(nullptr, 10 * i, 10 * i, "one of six");
        ASSERT_NE(open[i], nullptr);
    }
    // Taken with early and kept already allocated, so it is the baseline both for "nothing new was
    // made" and for the later drop when early is destroyed.
    const uint32_t blocksWithSix = HeapPoolBlockCount(MemUIPool);
    testing::internal::CaptureStdout();
    // These five calls fail before any dialog is made, giving the five "not created" lines. The
    // two DialogShow calls on existing dialogs give the "not shown" lines.
    EXPECT_EQ(DialogMessageBox(nullptr, 70, 70, "the seventh"), nullptr);
    EXPECT_EQ(DialogCreate(DIALOG_TYPE_WAIT, 1, nullptr), nullptr);
    EXPECT_EQ(DialogCreate(DIALOG_TYPE_YESNO, 0, nullptr), nullptr);
    EXPECT_EQ(DialogAskYesNo(nullptr, -1, -1, "a question too many"), DIALOG_ANSWER_NO);
    EXPECT_EQ(DialogShowWait(nullptr, -1, -1, "a wait too many"), nullptr);
    EXPECT_EQ(HeapPoolBlockCount(MemUIPool), blocksWithSix) << "nothing made for the refused ones";
    DialogShow(early, nullptr, 0, 0, DIALOG_NO_SOUND, "refused, destroyed");
    DialogShow(kept, nullptr, 0, 0, DIALOG_NO_SOUND, "refused, kept");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Dialog: 6 dialogs are open already, dialog not created\n"
                   "Dialog: 6 dialogs are open already, dialog not created\n"
                   "Dialog: 6 dialogs are open already, dialog not created\n"
                   "Dialog: 6 dialogs are open already, dialog not created\n"
                   "Dialog: 6 dialogs are open already, dialog not created\n"
                   "Dialog: 6 dialogs are open already, dialog not shown\n"
                   "Dialog: 6 dialogs are open already, dialog not shown\n");
    // The refused dialog is only marked for destruction, so its fields can still be read until the
    // timers run. Its close callback has already been called once by then.
    EXPECT_EQ(early->attached, 0);
    EXPECT_EQ(early->destroyOnClose, DIALOG_DESTROY_PENDING);
    EXPECT_EQ(gRefusedClosed, 1);
    EXPECT_EQ(kept->attached, 0);
    EXPECT_EQ(kept->destroyOnClose, 0);
    Dialog_t *raw = kept;
    TmrServiceTimers();  // the refused one is destroyed
    EXPECT_LT(HeapPoolBlockCount(MemUIPool), blocksWithSix);
    EXPECT_EQ(DialogGetStackCount(), DIALOG_STACK_SIZE);
    EXPECT_EQ(DisplayModalTop(), open[5]->widget);
    DduiPoint_t top;
    ASSERT_EQ(DialogGetTopPosition(&top), 1);
    EXPECT_EQ(top.x, 50);
    EXPECT_EQ(top.y, 50);
    // The refused show left ownership with the caller, so the test has to destroy this one itself.
    DialogDestroy(raw);

    // Closing one in the middle takes it off the stack; the others close in
    // order from the top.
    DialogClose(open[2]);
    EXPECT_EQ(DialogGetStackCount(), DIALOG_STACK_SIZE - 1);
    DialogCloseAllStacked();
    EXPECT_EQ(DialogGetStackCount(), 0);
    EXPECT_EQ(DialogGetTopPosition(&top), 0);
    EXPECT_EQ(DisplayModalTop(), nullptr);
    TmrServiceTimers();
}

int32_t gButtonCalls = 0;
int32_t gCloseCalls = 0;

TEST_F(Dialogs, EscapeAndEnterCloseWithoutAnyButtonCallback)
{
    for (uintptr_t key : {(uintptr_t)27, (uintptr_t)13}) {
        gButtonCalls = 0;
        gCloseCalls = 0;
        Dialog_t *d = DialogCreate(DIALOG_TYPE_BUY, 1, nullptr);
        // Buttons are named by bit, not index, and the last argument 1 asks for the dialog to
        // close on a press. Both callbacks are set so that a key wrongly routed to a button would
        // be counted.
        DialogSetButtonCallback(d, 16, [](PushButton_t *, void *) { gButtonCalls++; }, 1);
        DialogSetButtonCallback(d, 2, [](PushButton_t *, void *) { gButtonCalls++; }, 1);
        DialogSetCloseCallback(d, [](Dialog_t *, void *) { gCloseCalls++; });
        DialogShow(d, nullptr, 40, 40, DIALOG_NO_SOUND, "Buy the shipyard?");
        PressKey(key);
        EXPECT_EQ(gButtonCalls, 0);
        EXPECT_EQ(gCloseCalls, 1);
        // A second close does nothing more.
        DialogClose(d);
        EXPECT_EQ(gCloseCalls, 1);
        EXPECT_EQ(DialogAnyOpen(), 0);
        // Until this runs, d is still valid memory, which is what makes the second DialogClose
        // above possible.
        TmrServiceTimers();  // destroys it
    }
}

TEST_F(Dialogs, AButtonWithoutCloseOnPressKeepsTheDialogOpen)
{
    gButtonCalls = 0;
    Dialog_t *d = DialogCreate(DIALOG_TYPE_GO, 1, nullptr);
    // The callback gets its dialog as the second argument and stores 77 as the button's data. The
    // final 0 means that a press leaves the dialog open.
    DialogSetButtonCallback(d, 32, [](PushButton_t *, void *dialog) {
        gButtonCalls++;
        DialogSetButtonData((Dialog_t *)dialog, 32, 77);
    }, 0);
    DialogShow(d, nullptr, 40, 40, DIALOG_NO_SOUND, "Send the fleet?");
    ClickButton(d, 32);
    EXPECT_EQ(gButtonCalls, 1);
    EXPECT_EQ(DialogGetButtonData(d, 32), 77);
    EXPECT_EQ(d->attached, 1);
    ClickButton(d, 2);  // cancel has no function: nothing happens
    EXPECT_EQ(d->attached, 1);
    DialogClose(d);
}

TEST_F(Dialogs, AKeepDialogIsShownAgainAndNeverCallsItsCloseCallback)
{
    gCloseCalls = 0;
    // Starts with the animation on, so that showing has something to switch off and closing
    // something to restore. With 0 neither service would be logged.
    gAnimation = 1;
    Dialog_t *d = DialogCreate(DIALOG_TYPE_MESSAGE, 0, nullptr);
    DialogSetCloseCallback(d, [](Dialog_t *, void *) { gCloseCalls++; });
    for (int round = 0; round < 2; round++) {
        DialogShow(d, nullptr, 5, 5, DIALOG_NO_SOUND, "again");
        EXPECT_EQ(d->attached, 1);
        EXPECT_EQ(gAnimation, 0);
        DialogClose(d);
        EXPECT_EQ(d->attached, 0);
        EXPECT_EQ(gAnimation, 1);
        // Run between the rounds to show that closing left no pending destruction: the same dialog
        // must still be usable for the next show.
        TmrServiceTimers();
    }
    EXPECT_EQ(gCloseCalls, 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"animation off", "animation on", "animation off", "animation on"}));
    DialogDestroy(d);
}

TEST_F(Dialogs, MinusOneCentresOnTheScreenAndShowingHidesTheMarker)
{
    gInProgress = 1;
    gMarkerShown = 1;
    Dialog_t *d = DialogMessageBox(nullptr, -1, -1, "Centred");
    ASSERT_NE(d, nullptr);
    DduiPoint_t p = dduiWidgetGetPos(d->widget);
    // The two halves are divided separately, which matters for odd sizes: a width of 301 gives 400
    // - 150 = 250, while (800 - 301) / 2 would give 249.
    EXPECT_EQ(p.x, 800 / 2 - dduiWidgetGetWidth(d->widget) / 2);
    EXPECT_EQ(p.y, 600 / 2 - dduiWidgetGetHeight(d->widget) / 2);
    EXPECT_EQ(gMarkerShown, 0);
    EXPECT_EQ(gCursor, DIALOG_CURSOR_EMPIRE);
    EXPECT_EQ(DialogAnyOpen(), 1);
    DialogClose(d);
}

TEST_F(Dialogs, TheWaitBoxStaysModalUntilItsOwnerClosesIt)
{
    Dialog_t *d = DialogShowWait(nullptr, -1, -1, "Processing the turn...");
    ASSERT_NE(d, nullptr);
    // A null parent is replaced by the display's root widget.
    EXPECT_EQ(d->parent, GDisplayRootWidget);
    EXPECT_EQ(DisplayModalTop(), d->widget);
    PressKey(27);  // Escape closes it like any dialog
    EXPECT_EQ(DisplayModalTop(), nullptr);
    EXPECT_EQ(DialogAnyOpen(), 0);
}

TEST_F(Dialogs, TheQuestionOnScreenIsWrittenForAPersonToSee)
{
    // While the question waits, the screen is refreshed and written as
    // "dialog_yesno.png"; then yes is clicked.
    uint16_t corner = 1, panel = 0;
    // The capture below needs a rendered frame, so this test starts the 3D side itself and shuts
    // it down at the end.
    ASSERT_EQ(Display3DInit(DisplayGetRenderContext(), GDisplayFrontSurface, GDisplayBackSurface), 1);
    gIdleStep = [&](int32_t pass) {
        if (pass != 0)
            return;
        Dialog_t *d = TopDialog();
        ASSERT_NE(d, nullptr);
        DisplayRefresh();
        ASSERT_EQ(KRXCaptureWritePng("dialog_yesno.png"), 1);
        const uint16_t *pixels = nullptr;
        int32_t width = 0, height = 0;
        ASSERT_EQ(KRXCaptureGetFrame(&pixels, &width, &height), 1);
        DduiPoint_t p = dduiWidgetGetScreenPos(d->widget);
        // The frame is stored row by row, so a pixel is at y * width + x. With the dialog at 300,
        // 200 on an 800 wide frame, the corner is index 160300 and the panel sample, 10 right and
        // 20 down, is 176310.
        corner = pixels[(size_t)p.y * width + p.x];                // the key: the screen behind
        panel = pixels[(size_t)(p.y + 20) * width + p.x + 10];     // the panel
        ClickButton(d, DIALOG_BUTTON_YES);
    };
    EXPECT_EQ(DialogAskYesNo(nullptr, -1, -1, "Raise the tax rate to fund the new shipyards?"), DIALOG_ANSWER_YES);
    // The starting values, corner 1 and panel 0, are both failing ones. If the step returns early
    // without sampling, these checks fail rather than pass by accident.
    EXPECT_EQ(corner, 0) << "the dialog's key colour was drawn";
    EXPECT_NE(panel, 0);
    Display3DShutdown();
}

TEST_F(Dialogs, ABadButtonBitAsserts)
{
    Dialog_t *d = DialogCreate(DIALOG_TYPE_MESSAGE, 0, nullptr);
    // EXPECT_EXIT runs its block in a child process, so clearing the assert handler and exiting
    // there leave this process, and d, untouched. The value 3 has two bits set and so matches no
    // single button.
    EXPECT_EXIT(
        {
            OsAssertSetHandler(nullptr);
            DialogEnableButton(d, 3, 0);
        },
        testing::ExitedWithCode(255), "buttonIndex != -1");
    EXPECT_EXIT(
        {
            OsAssertSetHandler(nullptr);
            DialogCreate(0x40000002u, 0, nullptr);
        },
        testing::ExitedWithCode(255), "0");
    DialogDestroy(d);
}

}  // namespace
