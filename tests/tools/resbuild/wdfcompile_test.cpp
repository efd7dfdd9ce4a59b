// The layout compiler: the bytes it writes (read back at the offsets of the
// file layout, not through the shared records), the faults it refuses with
// file and line, and the per-empire expansion of one source into five files.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/gui/wdf.h"
#include "platform/os/osbytes.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/wdfcompile.h"
#include "tests/support/testwork.h"

namespace fs = std::filesystem;

namespace {

// The archive as the pictures and fonts steps leave it.
std::vector<ResMember_t> Archive()
{
    // The contents are single filler bytes, because these tests only need the names to exist. No
    // menu description is among them, so a test that needs one has to add it.
    return {{"testcard.tga", {1}}, {"spinner.ani", {1}}, {"kelv15.fnt", {1}}, {"kelv20.fnt", {1}}};
}

// Reads, parses and checks the names, and stops at the first step that fails. The letter 0 stands
// for a source that belongs to no empire. The names are checked against the fixed archive above,
// so a text with a menu cannot pass here unless its description is in that list.
int Compile(const std::string &text, WdfLayoutImage_t *layout, std::vector<std::string> *errors, char letter = 0)
{
    SrcFile_t file;
    if (!SrcFileFromText("data/layouts/t.txt", text, &file, errors))
        return 0;
    if (!WdfParseSource(file, letter, layout, errors))
        return 0;
    return WdfCheckNames(file.name, *layout, Archive(), errors);
}

// Cuts a fixed-size field at its first zero byte. A field without one comes back in full length
// and the read does not run on. The offset is not checked, so callers assert the size of the
// buffer first.
std::string Field(const std::vector<uint8_t> &b, size_t at, size_t size = WDF_NAME_SIZE)
{
    std::string s((const char *)b.data() + at, size);
    return s.substr(0, s.find('\0'));
}

// Reads the number from its bytes, so the offset need not be aligned; many offsets in this format
// are odd.
int32_t I32(const std::vector<uint8_t> &b, size_t at)
{
    return LeReadI32(b.data() + at);
}

// Holds each control type once and a second picture after the text box, which shows whether
// records are grouped by type or left in source order.
const char *const kScreen =
    "screen 640 480 testcard.tga\n"
    "button 101 1 2 3 4 out=testcard.tga in=none style=rollover repeat=7\n"
    "menu 201 0 0 0 0 items=m.mnu at=5,6 anchor=3 pointer text=kelv15.fnt,#102030 hilite=kelv20.fnt "
    "frame=a.tga,b.tga,c.tga,d.tga\n"
    "slider 301 0 0 10 10 cells=4 max=9 value=3 kind=percell marker=2\n"
    "scrollbar 401 0 0 16 100 thumbon=spinner.ani thumboff=testcard.tga min=-5 max=5 horizontal\n"
    "listbox 501 0 0 50 50 item=kelv20.fnt,#ff0000 columns=10,20,30\n"
    "picture 601 7 8 9 10 image=testcard.tga\n"
    "textbox 701 11 12 0 0 rect=1,2,30,40 font=kelv15.fnt colour=#a0b0c0 right editable box\n"
    "picture 602 0 0 1 1\n";

}  // namespace

TEST(WdfCompile, WritesTheRecordsAtTheirOffsets)
{
    // The menu's frame pictures are checked too: only name the known ones.
    std::string text = kScreen;
    // The 23 is the length of the four names with their commas. Two of the new names are "none",
    // which needs no member in the archive.
    text.replace(text.find("a.tga,b.tga,c.tga,d.tga"), 23, "testcard.tga,none,none,testcard.tga");
    WdfLayoutImage_t layout;
    std::vector<std::string> errors;
    std::vector<ResMember_t> archive = Archive();
    // The steps are run one by one here, not through the helper, because the archive needs this
    // menu description in addition.
    archive.push_back({"m.mnu", {}});
    SrcFile_t file;
    ASSERT_EQ(SrcFileFromText("data/layouts/t.txt", text, &file, &errors), 1);
    ASSERT_EQ(WdfParseSource(file, 0, &layout, &errors), 1) << errors[0];
    ASSERT_EQ(WdfCheckNames(file.name, layout, archive, &errors), 1) << errors[0];
    ASSERT_EQ(layout.isMenu, 0);
    const std::vector<uint8_t> &b = layout.bytes;
    // The sum lists the header and then the records in file order: button, menu, slider, scroll
    // bar, list box, two pictures, text box. It comes to 966, and the exact match lets the reads
    // below use fixed offsets.
    ASSERT_EQ(b.size(), 105u + 76 + 227 + 119 + 75 + 181 + 41 * 2 + 101);
    EXPECT_EQ(I32(b, 0), 2);
    EXPECT_EQ(I32(b, 4 + 16), 640);
    EXPECT_EQ(I32(b, 4 + 20), 480);
    EXPECT_EQ(Field(b, 4 + 24), "testcard.tga");
    // The total of all controls stands in front of the counts per type. The 15 counts start at
    // byte 45 and end at 105, where the first record begins.
    EXPECT_EQ(I32(b, 41), 8);
    // Slot i counts type i + 1: the button is type 2 and the menu type 5, and the 2 in slot 12 is
    // the pair of pictures. The sum is the 8 of the line above.
    const int32_t counts[15] = {0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 2, 1, 0};
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(I32(b, 45 + 4 * (size_t)i), counts[i]) << "type " << i + 1;

    // From here "at" is the start of the current record and grows by the size of each one. A wrong
    // size moves every later read, so the first failure is the one to look at.
    size_t at = 105;  // push button
    EXPECT_EQ(I32(b, at), 2);
    EXPECT_EQ(I32(b, at + 4), 101);
    EXPECT_EQ(I32(b, at + 8), 1);
    EXPECT_EQ(I32(b, at + 20), 4);
    // The source gives the button no image option, and a picture that is not given is written as
    // the word "none", not as an empty field.
    EXPECT_EQ(Field(b, at + 24), "none");
    EXPECT_EQ(b[at + 41], 1);
    EXPECT_EQ(I32(b, at + 42), 1);
    EXPECT_EQ(I32(b, at + 46), 7);
    EXPECT_EQ(Field(b, at + 50), "testcard.tga");
    EXPECT_EQ(Field(b, at + 63), "none");
    at += 76;  // menu
    EXPECT_EQ(I32(b, at), 5);
    EXPECT_EQ(I32(b, at + 37), 1);
    EXPECT_EQ(I32(b, at + 41), 3);
    EXPECT_EQ(I32(b, at + 45), 5);
    EXPECT_EQ(I32(b, at + 49), 6);
    // A font block starts here and takes 48 bytes: the colour first, a flag at 31 that says
    // whether a colour was given, and the name at 35. The colour #102030 is stored as 10, 30, 20.
    EXPECT_EQ(b[at + 53], 0x10);       // red
    EXPECT_EQ(b[at + 53 + 1], 0x30);   // blue
    EXPECT_EQ(b[at + 53 + 2], 0x20);   // green
    EXPECT_EQ(I32(b, at + 53 + 31), 1);
    EXPECT_EQ(Field(b, at + 53 + 35), "kelv15.fnt");
    // The highlight font was given without a colour, so its flag is 0.
    EXPECT_EQ(I32(b, at + 101 + 31), 0);
    EXPECT_EQ(Field(b, at + 101 + 35), "kelv20.fnt");
    EXPECT_EQ(Field(b, at + 149), "m.mnu");
    // The four frame pictures follow each other in steps of 13 bytes, from 162 to 201. The name at
    // 214 was not given in the source.
    EXPECT_EQ(Field(b, at + 162), "testcard.tga");
    EXPECT_EQ(Field(b, at + 175), "none");
    EXPECT_EQ(Field(b, at + 201), "testcard.tga");
    EXPECT_EQ(Field(b, at + 214), "none");
    at += 227;  // slider
    // Kind and marker take one byte each, which puts the numbers after them on odd offsets.
    EXPECT_EQ(b[at + 37], 1);
    EXPECT_EQ(b[at + 38], 2);
    EXPECT_EQ(I32(b, at + 39), 9);
    EXPECT_EQ(I32(b, at + 43), 4);
    EXPECT_EQ(I32(b, at + 51), 3);
    EXPECT_EQ(Field(b, at + 55), "none");
    at += 119;  // scroll bar
    EXPECT_EQ(I32(b, at + 4), 401);
    EXPECT_EQ(I32(b, at + 37), 1);
    EXPECT_EQ(Field(b, at + 41), "spinner.ani");
    EXPECT_EQ(Field(b, at + 54), "testcard.tga");
    // A negative bound has to survive as a signed 32-bit number.
    EXPECT_EQ(I32(b, at + 67), -5);
    EXPECT_EQ(I32(b, at + 71), 5);
    at += 75;  // list box
    // The list box has two font blocks, at 41 and at 89. Only the item font was given, so the
    // first one is named "none".
    EXPECT_EQ(Field(b, at + 41 + 35), "none");
    EXPECT_EQ(b[at + 89], 0xff);
    EXPECT_EQ(I32(b, at + 89 + 31), 1);
    EXPECT_EQ(Field(b, at + 89 + 35), "kelv20.fnt");
    // There is room for ten widths, 40 bytes from 137, and the number in use follows at 177.
    EXPECT_EQ(I32(b, at + 137), 10);
    EXPECT_EQ(I32(b, at + 137 + 8), 30);
    EXPECT_EQ(I32(b, at + 177), 3);
    at += 181;  // picture boxes, in source order
    EXPECT_EQ(I32(b, at + 4), 601);
    EXPECT_EQ(I32(b, at + 8), 7);
    EXPECT_EQ(Field(b, at + 24), "testcard.tga");
    // Picture 602 directly follows 601 although a text box stands between them in the source.
    EXPECT_EQ(I32(b, at + 41 + 4), 602);
    EXPECT_EQ(Field(b, at + 41 + 24), "none");
    at += 82;  // text box
    EXPECT_EQ(I32(b, at + 8), 11);
    EXPECT_EQ(I32(b, at + 37), 1);
    EXPECT_EQ(I32(b, at + 49), 40);
    // The colour #a0b0c0 shows the same order as in the menu: red, blue, green.
    EXPECT_EQ(b[at + 53], 0xa0);
    EXPECT_EQ(b[at + 54], 0xc0);
    EXPECT_EQ(b[at + 55], 0xb0);
    // The source sets right, editable, box and a colour, which are flags 0, 2, 6 and 7. The last
    // one is the colour flag of the font block that starts at 53: 53 + 31 = 56 + 4 x 7.
    const int32_t flags[8] = {1, 0, 1, 0, 0, 0, 1, 1};  // right, centred, editable, ... colour
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(I32(b, at + 56 + 4 * (size_t)i), flags[i]) << "flag " << i;
    EXPECT_EQ(Field(b, at + 88), "kelv15.fnt");
}

TEST(WdfCompile, WritesAMenuDescription)
{
    WdfLayoutImage_t layout;
    std::vector<std::string> errors;
    ASSERT_EQ(Compile("# items\nmenu\nitem 4 enabled none \"Save # not a comment\"\n"
                      "item 9 greyed testcard.tga \"Caf\xc3\xa9\"\nitem 2 hidden none \"\"\n",
                      &layout, &errors),
              1)
        << errors[0];
    ASSERT_EQ(layout.isMenu, 1);
    const std::vector<uint8_t> &b = layout.bytes;
    // A menu file is 8 bytes of header and 88 per item, so the items start at 8, 96 and 184.
    ASSERT_EQ(b.size(), 8u + 3 * 88);
    EXPECT_EQ(I32(b, 0), 1);
    EXPECT_EQ(I32(b, 4), 3);
    EXPECT_EQ(I32(b, 8), 4);
    EXPECT_EQ(Field(b, 8 + 4), "none");
    // Inside quotes a # belongs to the text, while at the start of a line it opens a comment.
    EXPECT_EQ(Field(b, 8 + 17, 67), "Save # not a comment");
    EXPECT_EQ(I32(b, 8 + 84), 1);
    EXPECT_EQ(Field(b, 96 + 4), "testcard.tga");
    EXPECT_EQ(Field(b, 96 + 17, 67), "Caf\xe9");  // the code page's e acute
    EXPECT_EQ(I32(b, 96 + 84), 2);
    // The state is the last number of the item: 0 for hidden, 1 for enabled, 2 for greyed.
    EXPECT_EQ(I32(b, 184 + 84), 0);
}

TEST(WdfCompile, RefusesBadSourcesWithFileAndLine)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"screen 10 10\npicture 1 0 0 1 1 image=nosuch.tga\n",
         "data/layouts/t.txt:2: unknown picture 'nosuch.tga': the archive has no such member"},
        {"screen 10 10 missing.tga\n",
         "data/layouts/t.txt:1: unknown picture 'missing.tga': the archive has no such member"},
        {"screen 10 10\n\ntextbox 1 0 0 0 0 rect=0,0,1,1 font=nosuch.fnt\n",
         "data/layouts/t.txt:3: unknown font 'nosuch.fnt': the archive has no such member"},
        {"screen 10 10\nlistbox 1 0 0 1 1 item=testcard.tga\n",
         "data/layouts/t.txt:2: 'testcard.tga': not a font name (.fnt)"},
        {"screen 10 10\npicture 5 0 0 1 1\nbutton 5 0 0 1 1\n",
         "data/layouts/t.txt:3: duplicate instance id 5 (first on line 2)"},
        {"screen 10 10\nknob 5 0 0 1 1\n",
         "data/layouts/t.txt:2: 'knob': not a control type (button, menu, slider, scrollbar, listbox, picture, "
         "textbox)"},
        {"screen 10 10\nmenu 1 0 0 0 0 items=nosuch.mnu text=kelv15.fnt hilite=kelv15.fnt\n",
         "data/layouts/t.txt:2: unknown menu description 'nosuch.mnu': the archive has no such member"},
        {"screen 10 10\n\nmenu 3 0 0 0 0 items=m.mnu pointer text=kelv15.fnt\n",
         "data/layouts/t.txt:3: menu 3 needs a highlight font: hilite=FONT (the menu measures every item in both "
         "fonts)"},
        {"screen 10 10\nmenu 4 0 0 0 0 items=m.mnu text=kelv15.fnt hilite=none,#ffffff\n",
         "data/layouts/t.txt:2: menu 4 needs a highlight font: hilite=FONT (the menu measures every item in both "
         "fonts)"},
        {"screen 10 10\nmenu 5 0 0 0 0 items=m.mnu hilite=kelv15.fnt\n",
         "data/layouts/t.txt:2: menu 5 needs a text font: text=FONT (the menu measures every item in both fonts)"},
        {"screen 10 10\nslider 1 0 0 1 1 cells=0\n", "data/layouts/t.txt:2: cells=0: a slider has at least 1 cell"},
        {"screen 10 10\nlistbox 1 0 0 1 1 columns=1,2,3,4,5,6,7,8,9,10,11\n",
         "data/layouts/t.txt:2: 'columns=1,2,3,4,5,6,7,8,9,10,11': 1 to 10 widths, comma-separated"},
        {"screen 10 10\nscrollbar 1 0 0 1 1 thumbon=testcard.tga thumboff=testcard.tga min=4 max=4\n",
         "data/layouts/t.txt:2: max=4 must be greater than min=4"},
        {"screen 10 10\npicture 1 0 0 1 1 image=@card.tga\n",
         "data/layouts/t.txt:2: '@card.tga': the empire letter placeholder '@' belongs in per-empire sources (a "
         "name beginning with '@')"},
        {"screen 10 10\npicture 1 0 0 1 1 image=averyverylongname.tga\n",
         "data/layouts/t.txt:2: 'averyverylongname.tga': a name is 1 to 12 characters"},
        {"screen 10 10\npicture 1 0 0 1\n",
         "data/layouts/t.txt:2: a control is: picture <id> <x> <y> <width> <height> [options]"},
        {"screen 10 10\nbutton 1 0 0 1 1 colour=#ffffff\n",
         "data/layouts/t.txt:2: 'colour': not an option of button (image out in style repeat )"},
        {"# nothing\n",
         "data/layouts/t.txt: empty: a layout begins with 'screen <width> <height> [picture]' or 'menu'"},
        {"menu\nitem 1 enabled none \"a\"\nitem 1 enabled none \"b\"\n",
         "data/layouts/t.txt:3: duplicate item id 1 (first on line 2)"},
        {"menu\nitem 1 lit none \"a\"\n", "data/layouts/t.txt:2: 'lit': an item's state is hidden, enabled or greyed"},
        {"menu\nitem 1 enabled none \"" + std::string(67, 'x') + "\"\n",
         "data/layouts/t.txt:2: the item text is 67 bytes; at most 66"},
    };
    for (const Case &c : cases) {
        WdfLayoutImage_t layout;
        std::vector<std::string> errors;
        EXPECT_EQ(Compile(c.text, &layout, &errors), 0) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        // Only the first message is compared, but in full; further ones may follow it.
        EXPECT_EQ(errors[0], c.message) << c.text;
    }
}

TEST(WdfCompile, PerEmpireSourceMakesFiveFilesWithTheirLetters)
{
    // The real layouts of the data folder, built with its pictures and fonts
    // as the builder builds them.
    std::vector<ResMember_t> members;
    std::string header;
    std::vector<std::string> errors;
    ASSERT_EQ(ResBuildCompile(HV_DATA_DIR, &members, &header, &errors), 1) << errors[0];
    const std::string letters = EMPIRE_LETTERS;
    for (char letter : letters) {
        const ResMember_t *dialog = nullptr;
        const ResMember_t *menu = nullptr;
        // Looks for the two files by the empire's letter in front of a common name.
        for (const ResMember_t &m : members) {
            if (m.name == std::string(1, letter) + "testdlg.wdf")
                dialog = &m;
            if (m.name == std::string(1, letter) + "testmnu.mnu")
                menu = &m;
        }
        ASSERT_NE(dialog, nullptr) << letter;
        ASSERT_NE(menu, nullptr) << letter;
        // The dialog's menu (the third record group: picture boxes come
        // after push buttons and menus) names this empire's menu file.
        const std::vector<uint8_t> &b = dialog->data;
        // Slot 4 holds the count of type 5, the menus.
        ASSERT_EQ(I32(b, 45 + 4 * 4), 1);  // one menu
        // The place of the menu record follows from one push button of 76 bytes after the 105-byte
        // header. Another button in the real dialog would move it, and this offset would have to
        // follow.
        size_t menuAt = 105 + 76;
        EXPECT_EQ(Field(b, menuAt + 149), std::string(1, letter) + "testmnu.mnu");
        // The number at byte 4 of a menu file is its item count.
        EXPECT_EQ(I32(menu->data, 4), 2);
    }
    // A layout without an empire letter must come out of the same build under its plain name.
    bool screen = false;
    for (const ResMember_t &m : members)
        screen = screen || m.name == "testscr.wdf";
    EXPECT_TRUE(screen);
}

TEST(WdfCompile, FolderRefusesSourcesByName)
{
    const fs::path dir = fs::path(TestWorkPath("wdfcompile_test"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [&](const char *name, const char *text) { std::ofstream(dir / name) << text; };
    write("Bad.txt", "screen 1 1\n");
    write("@toolongx.txt", "screen 1 1\n");
    write("notes.md", "sketch\n");
    // This screen uses the menu that b.txt produces. Its name is in neither the archive nor the
    // folder as such, so it can be known only from the sources compiled along with it.
    write("a.txt", "screen 1 1\nmenu 1 0 0 0 0 items=b.mnu text=kelv15.fnt hilite=kelv15.fnt\n");
    write("b.txt", "menu\nitem 1 enabled none \"x\"\n");
    std::vector<ResMember_t> members = Archive();
    std::vector<std::string> errors;
    // All three faulty names have to be reported in one run, next to two sources that are fine.
    EXPECT_EQ(WdfCompileFolder(dir.string(), "data/layouts", &members, &errors), 0);
    std::string all;
    for (const std::string &e : errors)
        all += e + "\n";
    EXPECT_NE(all.find("data/layouts/Bad.txt: the layout name 'Bad' must be"), std::string::npos) << all;
    EXPECT_NE(all.find("data/layouts/@toolongx.txt: the layout name '@toolongx' must be"), std::string::npos) << all;
    EXPECT_NE(all.find("data/layouts/notes.md: not a layout source"), std::string::npos) << all;
    EXPECT_EQ(members.size(), Archive().size()) << "nothing is added on failure";

    // Without the faulty ones, the menu description of the folder counts as
    // known to the screen that names it.
    fs::remove(dir / "Bad.txt");
    fs::remove(dir / "@toolongx.txt");
    fs::remove(dir / "notes.md");
    errors.clear();
    EXPECT_EQ(WdfCompileFolder(dir.string(), "data/layouts", &members, &errors), 1) << errors[0];
    // The two new members are the screen from a.txt and the menu description from b.txt.
    EXPECT_EQ(members.size(), Archive().size() + 2);
    fs::remove_all(dir);
}
