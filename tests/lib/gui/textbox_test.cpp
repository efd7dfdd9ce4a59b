// Text boxes driven by real window messages through DisplayHandleInput:
// taking the focus by a click, typing, backspace, the caret following the
// text, the edit buffer's limits for typed and pasted text, markup typed into
// a field kept as text, runs keeping their closing mark, Esc and a click
// outside ending the edit, scrolling calls, and creation from a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/image.h"
#include "lib/gui/mouse.h"
#include "lib/gui/scratch.h"
#include "lib/gui/textbox.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"
#include "lib/gui/winmsg.h"
#include "platform/heap/heap.h"
#include "platform/krx/krx.h"
#include "platform/os/osclock.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "tests/support/guifixture.h"
#include "tools/resbuild/fontcompile.h"

// Each test makes a text box on a 400 x 300 screen widget, drives it with window messages or
// direct calls, and reads the result from the box, its caret widget or drawn pixels. The fixture
// starts services, display, font manager and archive before it makes a widget, and puts a
// recording widget under the boxes. gUnderKinds and gEditEnds carry what the callbacks saw, and
// SetUp clears both for each test. Characters reach a box only while it has the focus, so a test
// clicks it or calls dduiTextBoxSetFocus before typing.
#define ARCHIVE_PATH "textbox_test.res"

namespace {

// Red in 5-6-5 pixels, so it stands out from the pure blue 0x001F that the drawing test fills its
// surface with.
const uint16_t INK = 0xF800;

// A plain font: glyphs 3 pixels wide plus 1 of spacing, 7 high, ink in red.
std::vector<uint8_t> FieldFont()
{
    FontImage_t image;
    image.height = 7;
    image.spacing = 1;
    image.spaceWidth = 4;
    image.lineGap = 2;
    image.colourable = 0;
    image.widths.resize(FONT_GLYPH_COUNT);
    for (int g = 0; g < FONT_GLYPH_COUNT; g++) {
        // Four glyphs are 3 wide instead of 4, so expected caret positions come from
        // dduiFontGetStringWidth and not from 4 times the number of characters.
        bool rowStart = g == 10 || g == 36 || g == 62 || g == 94;
        image.widths[(size_t)g] = (int16_t)(rowStart ? 3 : 4);
    }
    std::vector<FontCell_t> cells = FontLayoutCells(image.widths, image.height);
    // The sheet must reach the end of the rightmost cell: its left edge, one blank column, then
    // the drawn width.
    for (const FontCell_t &c : cells)
        image.sheetWidth = std::max(image.sheetWidth, c.x + 1 + c.drawnWidth);
    image.sheetHeight = FONT_SHEET_ROWS * image.height;
    image.sheet.assign((size_t)image.sheetWidth * image.sheetHeight, FONT_BACKGROUND_PLAIN);
    // Ink starts one row down and one column in, which leaves the cell's top row and left column
    // as background. With a height of 7, rows 1 to 6 are inked, and each glyph is a solid block.
    for (const FontCell_t &c : cells)
        for (int row = 1; row < image.height; row++)
            for (int x = c.x + 1; x < c.x + 1 + c.drawnWidth; x++)
                image.sheet[(size_t)(c.y + row) * image.sheetWidth + x] = INK;
    return FontEncodeFile(image);
}

const char *const kPictures[][2] = {
    {"caret", "size 2 7\nfill #f8f8f8\n"},
};

std::vector<int32_t> gUnderKinds;
// Returns 1 for each event after noting its kind; the test of a press outside the box searches the
// list for it.
int32_t UnderEvent(DduiWidget_t *, DduiEvent_t *event, void *)
{
    gUnderKinds.push_back(event->kind);
    return 1;
}

int gEditEnds = 0;
// Make installs this on each box, so the counter adds up the ended edits of all of a test's boxes.
void CountEditEnd(TextBox_t *, DduiEvent_t *)
{
    gEditEnds++;
}

class TextBoxTest : public testing::Test {
protected:
    GuiTestDisplay_t display = {.cursor = 1};
    DduiWidget_t *screen = nullptr;
    DduiWidget_t *under = nullptr;
    // Boxes that TearDown destroys. A test that creates one without Make has to add it here
    // itself.
    std::vector<TextBox_t *> boxes;

    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
        dduiFontMgrInit(4);
        OpenArchive();
        screen = dduiWidgetCreate(nullptr, nullptr, nullptr);
        dduiWidgetSetPos(screen, 100, 100);
        dduiWidgetSetSize(screen, 400, 300);
        dduiWidgetAddChild(GDisplayRootWidget, screen);
        under = dduiWidgetCreate(UnderEvent, nullptr, nullptr);
        dduiWidgetSetSize(under, 400, 300);
        // The depth of -1 keeps this widget beneath the boxes that join the same parent later.
        dduiWidgetSetDepth(under, -1);
        dduiWidgetAddChild(screen, under);
        gUnderKinds.clear();
        gEditEnds = 0;
        // The pointer starts outside the screen widget, which begins at (100, 100), so no box is
        // under it until a test moves it there.
        Post(WM_MOUSEMOVE, 0, 0);
    }

    void TearDown() override
    {
        // The boxes go first, while the widgets they point to still exist; after that the other
        // children and the screen can go. The services stop last, since everything before them was
        // started on top of them.
        for (TextBox_t *box : boxes)
            dduiTextBoxDestroy(box);
        dduiWidgetDestroyChildren(screen);
        dduiWidgetDestroy(screen);
        TmrServiceTimers();
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }

    void OpenArchive()
    {
        std::vector<TestArchiveMember_t> members;
        for (const auto &pic : kPictures)
            members.push_back(GuiTestPicture(pic[0], pic[1]));
        members.push_back({"field.fnt", FieldFont()});
        ASSERT_NE(TestArchiveOpen(ARCHIVE_PATH, members), "");
    }

    // A box at (20, 30) of the screen, 120 x 20 (screen 120..240 x 130..150).
    TextBox_t *Make(int32_t flags, int32_t width = 120, int32_t height = 20)
    {
        DduiTextDef_t def;
        std::memset(&def, 0, sizeof(def));
        std::strcpy(def.fontName, "field.fnt");
        // The rectangle starts at (0, 0) because the box's place on the screen is given to its
        // widget further down.
        def.rect = DduiRect_t{0, 0, width, height};
        def.width = width;
        def.flags = flags;
        def.colour = 0xFFFFFF;
        TextBox_t *box = dduiTextBoxCreate(def, nullptr, nullptr, nullptr);
        EXPECT_NE(box, nullptr);
        boxes.push_back(box);
        dduiWidgetSetPos(box->widget, 20, 30);
        dduiWidgetAddChild(screen, box->widget);
        dduiTextBoxSetCursorImage(box, "caret.tga");
        dduiTextBoxSetEditEndCallback(box, CountEditEnd);
        return box;
    }

    static int32_t Post(uint32_t message, int32_t x, int32_t y)
    {
        return DisplayHandleInput(message, 0, WinMsgMakePoint(x, y));
    }
    // The move comes first so that the pointer is already over the target when the button goes
    // down.
    static void Click(int32_t x, int32_t y)
    {
        Post(WM_MOUSEMOVE, x, y);
        Post(WM_LBUTTONDOWN, x, y);
        Post(WM_LBUTTONUP, x, y);
    }
    static void Type(const std::string &text)
    {
        // The cast to uint8_t keeps a char above 127 from being sign-extended into a huge message
        // parameter.
        for (char c : text)
            DisplayHandleInput(WM_CHAR, (uint8_t)c, 0);
    }
    static std::string Text(TextBox_t *box)
    {
        char *t = dduiTextBoxGetText(box);
        std::string s = t != nullptr ? t : "<none>";
        if (t != nullptr)
            MemoryFree(t);
        return s;
    }
    // Reads the box's own buffer, markup included; the pointer stays the box's and is not freed
    // here.
    static std::string Raw(TextBox_t *box)
    {
        return box->textDef.text != nullptr ? box->textDef.text : "<none>";
    }
};

TEST_F(TextBoxTest, AClickGivesTheFocusThenTypingBackspaceAndTheCaretFollow)
{
    TextBox_t *box = Make(TEXTBOX_FLAG_EDITABLE);
    Click(130, 140);
    EXPECT_EQ(DisplayModalTop(), box->widget) << "a release inside takes the focus";
    EXPECT_NE(box->blinkTimer, 0);

    Type("Abc");
    EXPECT_EQ(Text(box), "Abc");
    DduiPoint_t caret;
    dduiTextBoxGetCaretPos(box, &caret);
    // The caret's x is the width of the text before it on its line.
    EXPECT_EQ(caret.x, dduiFontGetStringWidth(box->textDef.font, "Abc"));
    EXPECT_EQ(caret.y, 0);
    EXPECT_EQ(dduiWidgetGetPos(box->cursorWidget).x, caret.x) << "each character moves the caret";

    DisplayHandleInput(WM_CHAR, 8, 0);
    EXPECT_EQ(Text(box), "Ab");
    dduiTextBoxGetCaretPos(box, &caret);
    EXPECT_EQ(dduiWidgetGetPos(box->cursorWidget).x, dduiFontGetStringWidth(box->textDef.font, "Ab"));

    // The caret always stands after the text: Delete finds nothing after it
    // and goes on to the other widgets.
    DisplayHandleInput(WM_KEYDOWN, 0x2E, 0);
    EXPECT_EQ(Text(box), "Ab");

    // These two remove "Ab". The text is then "" and does not go back to null.
    Type(std::string(2, '\b'));
    EXPECT_EQ(Text(box), "");
    DisplayHandleInput(WM_CHAR, 8, 0);
    EXPECT_EQ(Text(box), "") << "backspace in an empty box changes nothing";

    // The caret blinks on the timer.
    const int32_t hidden = dduiWidgetIsHidden(box->cursorWidget);
    // The clock moves without any waiting; the blink itself happens in the TmrServiceTimers call
    // that follows.
    OsClockAdvance(300);
    TmrServiceTimers();
    EXPECT_NE(dduiWidgetIsHidden(box->cursorWidget), hidden);

    // Esc (27) ends the whole edit: the callback runs once, the box leaves the top of the modal
    // stack, the timer stops, and the caret is hidden whatever its blink phase was.
    DisplayHandleInput(WM_KEYDOWN, 27, 0);
    EXPECT_EQ(gEditEnds, 1);
    EXPECT_NE(DisplayModalTop(), box->widget);
    EXPECT_EQ(box->blinkTimer, 0);
    EXPECT_EQ(dduiWidgetIsHidden(box->cursorWidget), 1);
}

TEST_F(TextBoxTest, CaretWrapsToTheNextLineAtTheBoxWidth)
{
    // 40 pixels: ten glyphs of 4 reach the width.
    TextBox_t *box = Make(TEXTBOX_FLAG_EDITABLE, 40, 40);
    dduiTextBoxSetFocus(box);
    // At 4 pixels a character, "abcd " takes 20 and "efghijk" 28, together 48 against a width of
    // 40. The line breaks at the space, and the caret is measured from the start of "efghijk".
    Type("abcd efghijk");
    DduiPoint_t caret;
    dduiTextBoxGetCaretPos(box, &caret);
    EXPECT_EQ(caret.y, dduiFontGetHeight(box->textDef.font)) << "the word moved to the second line";
    EXPECT_EQ(caret.x, dduiFontGetStringWidth(box->textDef.font, "efghijk"));
    dduiTextBoxKillFocus(box);
}

TEST_F(TextBoxTest, TypedAndPastedTextNeverPassesTheEditBuffer)
{
    TextBox_t *box = Make(TEXTBOX_FLAG_EDITABLE);
    dduiTextBoxSetFocus(box);
    // Typing stops at its own limit: of the 1100 characters, those past TEXTBOX_EDIT_APPEND_LIMIT
    // are dropped.
    Type(std::string(1100, 'x'));
    EXPECT_EQ(dduiTextBoxGetTextLength(box), TEXTBOX_EDIT_APPEND_LIMIT);

    // A pasted text longer than the buffer is cut to what it holds, and
    // typing after it appends nothing.
    dduiTextBoxSetText(box, std::string(5000, 'y').c_str());
    // One byte of the buffer is kept for the closing NUL.
    EXPECT_EQ((int32_t)std::strlen(box->textDef.text), TEXTBOX_EDIT_BUFFER_SIZE - 1);
    Type("zz");
    EXPECT_EQ((int32_t)std::strlen(box->textDef.text), TEXTBOX_EDIT_BUFFER_SIZE - 1);
    // Backspace still works on a full buffer, although typing no longer does.
    DisplayHandleInput(WM_CHAR, 8, 0);
    EXPECT_EQ((int32_t)std::strlen(box->textDef.text), TEXTBOX_EDIT_BUFFER_SIZE - 2);

    // A run keeps its " }" inside the buffer too.
    dduiTextBoxSetText(box, ("{0 0 $ " + std::string(3000, 'r') + " }").c_str());
    EXPECT_LE((int32_t)std::strlen(box->textDef.text), TEXTBOX_EDIT_BUFFER_SIZE - 1);
    Type("q");
    const std::string raw = Raw(box);
    EXPECT_LE((int32_t)raw.size(), TEXTBOX_EDIT_BUFFER_SIZE - 1);
    // The mark must still be last after the extra character, or the run would be left open.
    EXPECT_EQ(raw.substr(raw.size() - 2), " }");

    // A box that is not editable keeps a long text whole.
    TextBox_t *label = Make(0);
    dduiTextBoxSetText(label, std::string(5000, 'y').c_str());
    EXPECT_EQ(dduiTextBoxGetTextLength(label), 5000);
    dduiTextBoxKillFocus(box);
}

// What a player types, and what the box then holds and hands back: the
// run's markup characters never get in, so a typed line can never be read
// as a styled run where it is drawn elsewhere.
TEST_F(TextBoxTest, TypingRefusesTheMarkupCharacters)
{
    // Both readers must give text. "{1 255 $ hi }" loses three characters but keeps the spaces on
    // both sides of "$", hence two spaces in "1 255  hi ". Where every character is refused,
    // nothing is stored and the text stays null.
    const struct {
        const char *typed;
        const char *text;
    } cases[] = {
        {"{", "<none>"},
        {"$", "<none>"},
        {"}", "<none>"},
        {"{1 255 $ hi }", "1 255  hi "},
        {"{0 0 font $ Name }", "0 0 font  Name "},
        {"Cost: $5 {or} less", "Cost: 5 or less"},
        {"a}b{c$d", "abcd"},
        {"plain", "plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case has a box of its own and drops the focus at its end, so the next case's
        // characters go to the next box.
        TextBox_t *box = Make(TEXTBOX_FLAG_EDITABLE, 200);
        dduiTextBoxSetFocus(box);
        Type(c.typed);
        EXPECT_EQ(Raw(box), c.text);
        EXPECT_EQ(Text(box), c.text);
        dduiTextBoxKillFocus(box);
    }
}

TEST_F(TextBoxTest, AColourForNoBoxIsAnAssertion)
{
    // EXPECT_EXIT runs the call in a child process, so the exit there leaves this one running;
    // both the exit code and the text on stderr are checked.
    EXPECT_EXIT(dduiTextBoxSetColour(nullptr, 0x0000FF), testing::ExitedWithCode(255), "textBox != NULL");
}

TEST_F(TextBoxTest, MarkupSetIntoAFieldIsKeptAndDrawnAsText)
{
    TextBox_t *box = Make(TEXTBOX_FLAG_EDITABLE, 200);
    const std::string typed = "{1 255 $hi}";
    dduiTextBoxSetText(box, typed.c_str());
    EXPECT_EQ(Text(box), typed);

    // Drawn: every typed character inks, so the ink reaches the end of the
    // whole text (as formatting only "hi" would be drawn).
    ScratchSurface_t *scratch = dduiScratchCreate(200, 20, nullptr, nullptr);
    KRXSurface_t *surface = dduiScratchGetSurface(scratch);
    ASSERT_NE(surface, nullptr);
    KRXBltFill(surface, nullptr, 0x001F, 16);
    DduiGdc_t *gdc = dduiGdcCreate(surface);
    // At (0, 0) the surface's columns can be compared directly with text widths.
    dduiWidgetSetPos(box->widget, 0, 0);
    dduiWidgetDraw(box->widget, gdc);
    dduiGdcDestroy(gdc);
    int32_t right = -1;
    for (int32_t x = 0; x < 200; x++)
        for (int32_t y = 0; y < 20; y++)
            if (*KRXSurfacePixel(surface, x, y) != 0x001F)
                right = std::max(right, x);
    const int32_t width = dduiFontGetStringWidth(box->textDef.font, typed.c_str());
    // Eleven characters of about 4 pixels are some 44 wide, with the last ink near column 42, as a
    // blank column follows each glyph. Drawn as a run, "hi" would end near column 6, well below
    // the second bound of about 12.
    EXPECT_GE(right, width - 3);
    EXPECT_GT(right, dduiFontGetStringWidth(box->textDef.font, "hi") + 4);
    dduiScratchRelease(scratch);
}

TEST_F(TextBoxTest, ARunKeepsItsClosingMarkWhileEditing)
{
    TextBox_t *box = Make(TEXTBOX_FLAG_EDITABLE);
    dduiTextBoxSetText(box, "{0 255 $ Hello }");
    EXPECT_EQ(Text(box), "Hello");
    dduiTextBoxSetFocus(box);
    // The character goes in before the closing " }", not at the end of the buffer.
    Type("!");
    EXPECT_EQ(Raw(box), "{0 255 $ Hello! }");
    Type("{}$");
    EXPECT_EQ(Raw(box), "{0 255 $ Hello! }") << "markup inside a run would break it";
    // Six backspaces remove "Hello!"; the seventh finds the run empty and must not eat into its
    // markup.
    Type(std::string(7, '\b'));
    EXPECT_EQ(Raw(box), "{0 255 $  }");
    Type("\b");
    EXPECT_EQ(Raw(box), "{0 255 $  }") << "an empty run loses nothing";
    EXPECT_EQ(Text(box), "");
    dduiTextBoxKillFocus(box);
}

TEST_F(TextBoxTest, APressOutsideEndsTheEditAndReachesTheWidgetUnderIt)
{
    TextBox_t *box = Make(TEXTBOX_FLAG_EDITABLE);
    Click(130, 140);
    ASSERT_EQ(DisplayModalTop(), box->widget);
    // Drops what the click left behind, so a press found later can only be the one outside the
    // box.
    gUnderKinds.clear();
    // (300, 300) lies on the screen widget, which covers 100..500 x 100..400, but clear of the
    // box.
    Post(WM_MOUSEMOVE, 300, 300);
    Post(WM_LBUTTONDOWN, 300, 300);
    EXPECT_EQ(gEditEnds, 1);
    EXPECT_NE(DisplayModalTop(), box->widget);
    EXPECT_NE(std::find(gUnderKinds.begin(), gUnderKinds.end(), DDUI_EVENT_LBUTTON_DOWN), gUnderKinds.end())
        << "the press is posted again to the widget under the pointer";
    // Not editing any more: characters go elsewhere.
    Post(WM_LBUTTONUP, 300, 300);
    Type("x");
    EXPECT_EQ(Raw(box), "<none>");
}

TEST_F(TextBoxTest, ScrollingFollowsTheLineTableOnlyInScrollingBoxes)
{
    TextBox_t *plain = Make(0, 40, 20);
    dduiTextBoxSetText(plain, "aaaa bbbb cccc dddd eeee ffff gggg");
    dduiTextBoxScrollDown(plain);
    EXPECT_EQ(dduiTextBoxGetTopLine(plain), 0);
    EXPECT_EQ(dduiTextBoxGetMaxTopLine(plain), 0);

    TextBox_t *box = Make(TEXTBOX_FLAG_SCROLLING, 40, 20);
    dduiTextBoxSetText(box, "aaaa bbbb cccc dddd eeee ffff gggg");
    // The text must overflow by more than one line, or the largest top line would be 0 and the
    // calls below would show nothing.
    ASSERT_GT(box->textDef.lineCount, box->textDef.viewableLines + 1);
    const int32_t top = dduiTextBoxGetMaxTopLine(box);
    EXPECT_EQ(top, box->textDef.lineCount - box->textDef.viewableLines - 1);
    EXPECT_EQ(dduiTextBoxCanScroll(box), 1);
    // ScrollTo stops at the maximum, while ScrollDown may pass it by one. With 6 lines of which 2
    // show, top is 6 - 2 - 1 = 3: ScrollTo(99) gives 3, ScrollDown gives 4, and a second
    // ScrollDown stays at 4.
    dduiTextBoxScrollTo(box, 99);
    EXPECT_EQ(dduiTextBoxGetTopLine(box), top);
    dduiTextBoxScrollDown(box);
    EXPECT_EQ(dduiTextBoxGetTopLine(box), top + 1) << "scrolling down reaches one line further";
    dduiTextBoxScrollDown(box);
    EXPECT_EQ(dduiTextBoxGetTopLine(box), top + 1);
    dduiTextBoxScrollUp(box);
    EXPECT_EQ(dduiTextBoxGetTopLine(box), top);
    dduiTextBoxScrollTop(box);
    EXPECT_EQ(dduiTextBoxGetTopLine(box), 0);
}

TEST_F(TextBoxTest, CreatedFromARecordWithItsFlagsColourAndPlace)
{
    WdfTextBox_t record;
    // props.width and props.height stay 0, so the size of 90 x 18 checked below comes from the
    // text rectangle.
    std::memset(&record, 0, sizeof(record));
    record.props.typeId = WDF_TYPE_TEXT_BOX;
    record.props.x = 10;
    record.props.y = 12;
    std::strcpy(record.props.backgroundImage, "none");
    record.textLeft = 0;
    record.textTop = 0;
    record.textRight = 90;
    record.textBottom = 18;
    record.red = 0x11;
    record.green = 0x22;
    record.blue = 0x33;
    record.editable = 1;
    record.singleLine = 1;
    std::strcpy(record.fontName, "field.fnt");
    TextBox_t *box = dduiTextBoxCreateFromWdf(screen, &record);
    ASSERT_NE(box, nullptr);
    boxes.push_back(box);
    EXPECT_EQ(box->textDef.flags, 0x88);
    // Red is the lowest byte: 0x11 + (0x22 << 8) + (0x33 << 16) = 0x332211.
    EXPECT_EQ(box->textDef.colour, 0x332211);
    EXPECT_NE(box->textDef.font, nullptr);
    EXPECT_EQ(dduiWidgetGetWidth(box->widget), 90);
    EXPECT_EQ(dduiWidgetGetHeight(box->widget), 18);
    EXPECT_EQ(dduiWidgetGetPos(box->widget).x, 10);
    EXPECT_EQ(dduiWidgetGetParent(box->widget), screen);
}

}  // namespace
