// The battle phase's dialogs on the headless display, with the build's
// resource archive: the battle choice and its answers, the fight-only choice
// of a battle shared with another human, the shown-only battle of others,
// and the waiting dialog; Esc and Enter close neither.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/textbox.h"
#include "lib/gui/winmsg.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/military/oob.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "source/ui/combat/comdlg.h"
#include "source/ui/tactical/tactical.h"
#include "source/ui/dialog.h"
#include "source/ui/screens.h"
#include "source/universe/sector.h"
#include "tests/support/uifixture.h"

namespace {

// The idle pass the waits run: the test's step for that pass, then the
// timers. A wait that goes on too long is ended by closing everything.
std::function<void(int32_t pass)> gIdleStep;
// Counts passes from 0 and outlives a test, so SetUp clears it, and a test that waits more than
// once clears it again before the next wait.
int32_t gIdlePasses = 0;

// Drives a modal wait from inside: the dialog call blocks, and the step in gIdleStep sends input
// or looks at the open dialog. The step gets the number of the pass before it is counted, so the
// first is 0. The clock moves on after the step, so timers due within 10 ms of the input run in
// the same pass.
int32_t IdlePass()
{
    const int32_t pass = gIdlePasses++;
    if (gIdleStep)
        gIdleStep(pass);
    OsClockAdvance(10);
    TmrServiceTimers();
    // Stops a test whose dialog gets no answer from hanging: from pass number 200, the 201st,
    // everything is closed, and the checks after the wait can then fail normally.
    if (gIdlePasses > 200)
        DialogCloseAll();
    return 1;
}

Dialog_t *TopDialog()
{
    Stack_t *stack = DialogGetStack();
    if (stack == nullptr || StackIsEmpty(stack))
        return nullptr;
    // The stack stores dialog pointers and StackTop gives the address of the top entry, hence the
    // extra dereference.
    return *(Dialog_t **)StackTop(stack);
}

// Turns a button flag into its place in the dialog's button array: 1 gives 0, 8 gives 3. The flag
// must have exactly one bit set, since no other value ever matches the shifted 1.
int32_t IndexOfBit(int32_t bit)
{
    int32_t i = 0;
    while ((1 << i) != bit)
        i++;
    return i;
}

// A left click in the middle of a dialog button, as the window delivers it.
void ClickButton(Dialog_t *dialog, int32_t bit)
{
    // A failed ASSERT leaves this helper only; the step that called it carries on, and the wait
    // then ends by its answer or by the pass limit.
    ASSERT_NE(dialog, nullptr);
    PushButton_t *button = dialog->buttons[IndexOfBit(bit)];
    ASSERT_NE(button, nullptr);
    DduiWidget_t *w = dduiPushButtonGetWidget(button);
    DduiPoint_t p = dduiWidgetGetScreenPos(w);
    const int32_t x = p.x + w->width / 2, y = p.y + w->height / 2;
    DisplayHandleInput(WM_MOUSEMOVE, 0, WinMsgMakePoint(x, y));
    DisplayHandleInput(WM_LBUTTONDOWN, 0, WinMsgMakePoint(x, y));
    DisplayHandleInput(WM_LBUTTONUP, 0, WinMsgMakePoint(x, y));
}

void PressKey(uintptr_t key)
{
    DisplayHandleInput(WM_KEYDOWN, key, 1);
    DisplayHandleInput(WM_KEYUP, key, 1);
}

// The dialog must exist and hold this button; neither is checked here.
bool Enabled(Dialog_t *dialog, int32_t bit)
{
    return dduiPushButtonIsEnabled(dialog->buttons[IndexOfBit(bit)]) != 0;
}

// Returns a copy, so the text can still be compared after the dialog and its text box are gone. A
// missing dialog, box or text gives an empty string.
std::string MessageOf(Dialog_t *dialog)
{
    if (dialog == nullptr || dialog->messageText == nullptr || dialog->messageText->textDef.text == nullptr)
        return "";
    return dialog->messageText->textDef.text;
}

class CombatDialogs : public testing::Test {
protected:
    GuiTestDisplay_t display = {.fontCount = 25};

    void SetUp() override
    {
        GuiTestStartServices();
        // This call reports success with 0, while the loads below report it with 1. The archive
        // has to be open before the dictionary is loaded from it.
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        ASSERT_EQ(LexiconLoad(), 1);
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        UiTestResetModules();
        ScreensStartup();
        GameClearInfo();
        GCurrentGame.playerEmpire = 0;
        // One bit per empire: only empire 0, the player's, is human. Tests that need a second
        // human set the mask again.
        GCurrentGame.humanMask = 0x01;
        gIdleStep = nullptr;
        gIdlePasses = 0;
        // Both hooks end in the same pass function and share one counter. The lambda is there
        // because this hook returns nothing, while the view's hook takes the pass's result.
        DialogSetIdleFunc([] { IdlePass(); });
        ViewServices_t view = {};
        view.mainModalIdle = IdlePass;
        ViewSetServices(&view);
        // A battle of empires 0 and 1 in sector c2.
        std::memset(&oob_, 0, sizeof(oob_));
        std::memset(&sector_, 0, sizeof(sector_));
        sector_.sectorPos = {1, 2};
        sector_.systemId = SECTOR_NONE;
        // Only a pointer is kept, so the sector is a fixture member too and lives as long as the
        // battle that refers to it.
        oob_.sector = &sector_;
        oob_.numberOfSides = 2;
        oob_.side[0].numberOfRaces = 1;
        oob_.side[0].race[0].id = 0;
        oob_.side[0].race[0].group[0].numberOfShips = 2;
        oob_.side[1].numberOfRaces = 1;
        oob_.side[1].race[0].id = 1;
    }

    void TearDown() override
    {
        // Does nothing when no waiting dialog is open, so every test may end here, also one that
        // leaves the dialog up.
        ComDlgClosePlayerWait();
        ViewSetServices(NULL);
        DialogSetIdleFunc(NULL);
        DialogCloseAllStacked();
        // Timers already due get their run while the display and the dictionary still exist; the
        // same is done again after the modules are reset.
        TmrServiceTimers();
        UiTestResetModules();
        TmrServiceTimers();
        GuiTestStopDisplay(&display);
        LexiconFree();
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    // The expected text comes from the same describing function, so the tests check that the
    // dialog shows the battle's description, not how it is worded.
    std::string Description() const
    {
        char text[OOB_DESCRIBE_SIZE];
        OobDescribe(&oob_, text, sizeof(text));
        return text;
    }

    OrderOfBattle_t oob_;
    Sector_t sector_;
};

TEST_F(CombatDialogs, EachButtonOfTheChoiceGivesItsAnswer)
{
    const struct {
        int32_t bit;
        int32_t answer;
    } cases[] = {{COMDLG_BUTTON_FIGHT, COMDLG_FIGHT},
                 {COMDLG_BUTTON_RESOLVE, COMDLG_RESOLVE},
                 {COMDLG_BUTTON_RETREAT, COMDLG_RETREAT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bit);
        std::string shown;
        // The step acts on pass 0 only; without the reset the second case would never click.
        gIdlePasses = 0;
        gIdleStep = [&](int32_t pass) {
            if (pass != 0)
                return;
            shown = MessageOf(TopDialog());
            ClickButton(TopDialog(), c.bit);
        };
        EXPECT_EQ(ComDlgBattleChoice(0x03, &oob_), c.answer);
        EXPECT_EQ(shown, Description());
        // The stack is checked only after a timer pass, so the test does not demand that the
        // dialog is gone the moment the answer returns.
        TmrServiceTimers();
        EXPECT_EQ(TopDialog(), nullptr);
    }
}

TEST_F(CombatDialogs, ABattleWithAnotherHumanCanOnlyBeFought)
{
    // The battle mask is 0x03, empires 0 and 1. Humans 0x03 in a multiplayer game put a second
    // human into the battle, so only fighting is left. Humans 0x05 are empires 0 and 2, and 2 is
    // not in the battle. In the last case multiPlayer is 0, so the second human does not count.
    const struct {
        int32_t multiPlayer;
        uint8_t humanMask;
        bool othersEnabled;
    } cases[] = {{1, 0x03, false}, {1, 0x05, true}, {0, 0x03, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiPlayer << " " << (int)c.humanMask);
        GCurrentGame.multiPlayer = c.multiPlayer;
        GCurrentGame.humanMask = c.humanMask;
        gIdlePasses = 0;
        gIdleStep = [&](int32_t pass) {
            Dialog_t *dialog = TopDialog();
            if (pass == 0) {
                EXPECT_TRUE(Enabled(dialog, COMDLG_BUTTON_FIGHT));
                EXPECT_EQ(Enabled(dialog, COMDLG_BUTTON_RESOLVE), c.othersEnabled);
                EXPECT_EQ(Enabled(dialog, COMDLG_BUTTON_RETREAT), c.othersEnabled);
                if (!c.othersEnabled) {
                    // A disabled button does nothing.
                    ClickButton(dialog, COMDLG_BUTTON_RETREAT);
                    ClickButton(dialog, COMDLG_BUTTON_RESOLVE);
                }
            } else if (pass == 1) {
                ClickButton(dialog, COMDLG_BUTTON_FIGHT);
            }
        };
        EXPECT_EQ(ComDlgBattleChoice(0x03, &oob_), COMDLG_FIGHT);
        // Two passes show that the clicks on the disabled buttons in pass 0 did not end the wait;
        // the click on the fight button in pass 1 did.
        EXPECT_EQ(gIdlePasses, 2);
        TmrServiceTimers();
    }
}

TEST_F(CombatDialogs, EscAndEnterDoNotCloseTheChoice)
{
    Dialog_t *dialog = nullptr;
    gIdleStep = [&](int32_t pass) {
        if (pass == 0) {
            dialog = TopDialog();
            PressKey(27);
            PressKey(13);
            PressKey('A');
        } else if (pass == 1) {
            // Looked at one pass later, so a close that a key had started through a timer would
            // show here too.
            EXPECT_EQ(TopDialog(), dialog);
            EXPECT_EQ(dialog->attached, 1);
            ClickButton(dialog, COMDLG_BUTTON_RETREAT);
        }
    };
    EXPECT_EQ(ComDlgBattleChoice(0x01, &oob_), COMDLG_RETREAT);
    EXPECT_EQ(gIdlePasses, 2);
}

TEST_F(CombatDialogs, ABattleWithoutThePlayerIsShownAndFought)
{
    std::string shown;
    bool seen = false, choice = false;
    gIdleStep = [&](int32_t pass) {
        if (pass != 0)
            return;
        // Read while it is open: the box is destroyed when it closes.
        Dialog_t *dialog = TopDialog();
        // Leaves only the lambda when it fails. Then seen stays false and the check after the wait
        // reports it; without that flag, choice would pass with its starting value.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        shown = MessageOf(dialog);
        choice = dialog->buttons[IndexOfBit(COMDLG_BUTTON_FIGHT)] != nullptr;
        ClickButton(dialog, DIALOG_BUTTON_OK);
    };
    // Mask 0x06 is empires 1 and 2, without the player's empire 0. The battle itself still lists
    // empire 0, so it is the mask that decides which dialog appears.
    EXPECT_EQ(ComDlgBattleChoice(0x06, &oob_), COMDLG_FIGHT);
    EXPECT_EQ(shown, Description());
    EXPECT_TRUE(seen);
    EXPECT_FALSE(choice) << "a message box, not the choice";
}

TEST_F(CombatDialogs, WithoutAnIdlePassThePlayerFights)
{
    // Takes away the pass that a wait would run, so no click can arrive and the call has to answer
    // by itself.
    ViewSetServices(NULL);
    EXPECT_EQ(ComDlgBattleChoice(0x01, &oob_), COMDLG_FIGHT);
    TmrServiceTimers();
    EXPECT_EQ(TopDialog(), nullptr);
}

TEST_F(CombatDialogs, TheWaitingDialogShowsTheUpperCasedWordAndIgnoresEscAndEnter)
{
    ComDlgShowPlayerWait();
    ASSERT_TRUE(ComDlgPlayerWaitIsOpen());
    Dialog_t *dialog = TopDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->attached, 1);
    EXPECT_EQ(dialog->parent, GDisplayRootWidget);
    // Opening the dialog runs two idle passes before it returns, although nothing waits for an
    // answer.
    EXPECT_EQ(gIdlePasses, 2);
    const std::string text = MessageOf(dialog);
    // The upper-cased copy belongs to the caller, so it is put into a string and freed before the
    // checks that could fail.
    char *upper = d_charStrDupUpper(LexiconGetWord(WORD_BATTLE_PLAYER_WAIT));
    ASSERT_NE(upper, nullptr);
    const std::string word = upper;
    MemoryFree(upper);
    // A run in the empire's style: flags 66, then the word in capitals.
    EXPECT_EQ(text.rfind("{66 ", 0), 0u) << text;
    EXPECT_NE(text.find("$" + word + "}"), std::string::npos) << text;
    // Makes sure the dictionary's word is not in capitals already, or the check above would prove
    // nothing.
    EXPECT_NE(word, LexiconGetWord(WORD_BATTLE_PLAYER_WAIT));

    PressKey(27);
    PressKey(13);
    EXPECT_EQ(TopDialog(), dialog);
    EXPECT_EQ(dialog->attached, 1);

    ComDlgClosePlayerWait();
    EXPECT_FALSE(ComDlgPlayerWaitIsOpen());
    EXPECT_EQ(TopDialog(), nullptr);
    // Closing with nothing open must be harmless, as TearDown relies on it.
    ComDlgClosePlayerWait();
}

TEST_F(CombatDialogs, OpeningTheWaitingDialogTwiceIsAnInvariant)
{
    ComDlgShowPlayerWait();
    // The block runs in a child process, where the default assertion handler ends the program with
    // 255 and the failed condition is matched in its error output. In the test's own process the
    // first dialog stays open until TearDown.
    EXPECT_EXIT(
        {
            OsAssertSetHandler(NULL);
            ComDlgShowPlayerWait();
        },
        testing::ExitedWithCode(255), "_playerWaitDialog==NULL");
}

// The text dialogs of a fought battle (the wait while the player watches,
// the cloak notice) swallow every key-down, so neither Esc nor Enter closes
// them; other events pass on to the dialog.
TEST(CombatDialogsKeys, TheFoughtBattlesTextDialogsSwallowEveryKeyDown)
{
    // The filter takes nothing but the event's kind, so the test needs neither a display nor the
    // fixture.
    const struct {
        int32_t kind;
        int32_t swallowed;
    } cases[] = {
        {DDUI_EVENT_KEY_DOWN, 1}, {DDUI_EVENT_KEY_UP, 0},      {DDUI_EVENT_LBUTTON_DOWN, 0},
        {DDUI_EVENT_LBUTTON_UP, 0}, {DDUI_EVENT_MOVE, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TacticalDialogKeyFilter(c.kind), c.swallowed) << c.kind;
}

TEST(CombatDialogsHeadless, WithoutADisplayNothingIsShownAndThePlayerFights)
{
    // The dictionary without a display, as a game without a screen has it.
    MemoryInit();
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    ASSERT_EQ(LexiconLoad(), 1);
    OrderOfBattle_t oob = {};
    ComDlgShowPlayerWait();
    // Showing the dialog had no effect, so the close after it also covers closing what was never
    // opened.
    EXPECT_FALSE(ComDlgPlayerWaitIsOpen());
    ComDlgClosePlayerWait();
    EXPECT_EQ(ComDlgBattleChoice(0x01, &oob), COMDLG_FIGHT);
    LexiconFree();
    UnzipCloseArchive();
    MemoryShutdown();
}

}  // namespace
