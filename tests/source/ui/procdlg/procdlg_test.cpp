// The processing dialog on the headless display, with the game's own dialog
// layouts, fonts and the turn's words compiled in-process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/textbox.h"
#include "lib/gui/winmsg.h"
#include "platform/krx/krxpresent.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "source/game/view.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turn.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "source/ui/dialog.h"
#include "source/ui/procdlg/procdlg.h"
#include "source/ui/screens.h"
#include "tests/support/testarchive.h"
#include "tests/support/uifixture.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/wdfcompile.h"

namespace {

// HV_DATA_DIR has to be defined by the build. SetUpTestSuite appends "/pictures", "/fonts",
// "/layouts" and "/lexicon/turn.txt" to it.
std::string DataDir()
{
    return HV_DATA_DIR;
}

const char *ARCHIVE = "procdlg.res";

// Counts calls of the view's mainModalIdle service. SetUp zeroes it, so a test reads just the
// passes made since its own start.
int32_t gIdlePasses = 0;
int32_t CountIdle()
{
    gIdlePasses++;
    return 1;
}

// The stack stores dialog pointers, so StackTop gives the address of a slot and has to be
// dereferenced once more. Null covers both a stack that was not created and an empty one.
Dialog_t *TopDialog()
{
    Stack_t *stack = DialogGetStack();
    if (stack == nullptr || StackIsEmpty(stack))
        return nullptr;
    return *(Dialog_t **)StackTop(stack);
}

class ProcessingDialog : public testing::Test {
protected:
    GuiTestDisplay_t display = {.fontCount = 25};

    // Runs once for the suite, because compiling pictures, fonts and layouts is the slow part;
    // each SetUp merely opens the finished archive. The errors[0] operands are evaluated only when
    // their assertion fails.
    static void SetUpTestSuite()
    {
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        const std::string data = DataDir();
        ASSERT_EQ(PicCompileFolder(data + "/pictures", "data/pictures", &members, &errors), 1) << errors[0];
        ASSERT_EQ(FontCompileFolder(data + "/fonts", "data/fonts", &members, &errors), 1) << errors[0];
        ASSERT_EQ(WdfCompileFolder(data + "/layouts", "data/layouts", &members, &errors), 1) << errors[0];
        // The dictionary of the turn's own words.
        SrcFile_t source;
        ASSERT_EQ(SrcFileRead(data + "/lexicon/turn.txt", "data/lexicon/turn.txt", &source, &errors), 1);
        std::vector<LexWordDef_t> words;
        ASSERT_EQ(LexParseSource(source, &words, &errors), 1) << errors[0];
        ASSERT_EQ(LexCheckWords(&words, &errors), 1) << errors[0];
        members.push_back({"lexicon.dic", LexBuildDictionary(words)});
        ASSERT_EQ(TestArchiveWrite(ARCHIVE, members), 1);
    }

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(UnzipOpenArchiveChecked(ARCHIVE), 0);
        ASSERT_EQ(LexiconLoad(), 1);
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        UiTestResetModules();
        ScreensStartup();
        // The record only: the model's lists of the other suites lived in
        // pools this suite's teardowns shut down.
        GameClearInfo();
        // Set after GameClearInfo, which would otherwise clear it again.
        GCurrentGame.playerEmpire = 2;
        gIdlePasses = 0;
        ViewServices_t view;
        std::memset(&view, 0, sizeof(view));
        view.mainModalIdle = CountIdle;
        ViewSetServices(&view);
    }
    // Timers are serviced after the dialogs close and again after the module reset, so work that
    // either step left to a timer runs while the display and services still exist.
    void TearDown() override
    {
        TurnCloseProcessingDialog();
        ViewSetServices(NULL);
        DialogCloseAllStacked();
        TmrServiceTimers();
        UiTestResetModules();
        TmrServiceTimers();
        GuiTestStopDisplay(&display);
        LexiconFree();
        UnzipCloseArchive();
        GuiTestStopServices();
    }
};

TEST_F(ProcessingDialog, ShowsTheUpperCasedWordAndIgnoresEscAndEnter)
{
    TurnOpenProcessingDialog();
    ASSERT_TRUE(TurnProcessingDialogIsOpen());
    Dialog_t *dialog = TopDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->attached, 1);
    EXPECT_EQ(dialog->parent, GDisplayRootWidget);
    // Opening the dialog runs the idle service exactly twice before it returns, with no further
    // call from the test.
    EXPECT_EQ(gIdlePasses, 2);
    ASSERT_NE(dialog->messageText, nullptr);
    const char *text = dialog->messageText->textDef.text;
    ASSERT_NE(text, nullptr);
    // A run in the empire's style: flags 0x42, then the word in capitals.
    EXPECT_EQ(std::strncmp(text, "{66 ", 4), 0) << text;
    // The dollar sign before the word and the closing brace after it are part of the expected run.
    // What stands between "{66 " and the dollar sign is left open. The 66 is 0x42 in decimal: 4 *
    // 16 + 2.
    EXPECT_NE(std::strstr(text, "$PROCESSING TURN, PLEASE WAIT}"), nullptr) << text;

    // Key codes 27 and 13 are Esc and Enter. Both the press and the release are sent, since a
    // dialog could react to either.
    DisplayHandleInput(WM_KEYDOWN, 27, 1);
    DisplayHandleInput(WM_KEYUP, 27, 1);
    DisplayHandleInput(WM_KEYDOWN, 13, 1);
    DisplayHandleInput(WM_KEYUP, 13, 1);
    EXPECT_EQ(TopDialog(), dialog);
    EXPECT_EQ(dialog->attached, 1);

    TurnCloseProcessingDialog();
    EXPECT_FALSE(TurnProcessingDialogIsOpen());
    EXPECT_EQ(TopDialog(), nullptr);
}

TEST_F(ProcessingDialog, OpeningItTwiceIsAnInvariant)
{
    TurnOpenProcessingDialog();
    // The statement runs in a child process, where clearing the handler lets the assertion end the
    // process with code 255. The parent keeps its one open dialog, which TearDown closes.
    EXPECT_EXIT(
        {
            OsAssertSetHandler(NULL);
            TurnOpenProcessingDialog();
        },
        testing::ExitedWithCode(255), "_textDialog==NULL");
}

TEST(ProcessingDialogHeadless, ProcessingDialogCopesWithNoDisplay)
{
    // No fixture here, so this test starts no display. The first open leaves no dialog behind,
    // which is why the second one does not trip the "_textDialog==NULL" assertion, and closing
    // with nothing open is accepted.
    TurnOpenProcessingDialog();
    EXPECT_FALSE(TurnProcessingDialogIsOpen());
    TurnOpenProcessingDialog();
    TurnCloseProcessingDialog();
    EXPECT_FALSE(TurnProcessingDialogIsOpen());
}

}  // namespace
