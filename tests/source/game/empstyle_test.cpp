// The empire styles: the authored source compiles to the rows the game
// starts with, the loader takes a built member, the compiler refuses what
// the game cannot use, and the accessors pack and guard the colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/system/memory.h"
#include "tests/support/gamefixture.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/empstylecompile.h"

namespace {

// Exercises the empire style rows from three sides: the compiler that turns styles.txt into an
// archive member, the loader that swaps such a member in, and the accessors that read the current
// rows. The rows are global state, so the fixture resets them before and after each test and
// closes the archive a test may have opened. Tests that need an image start from the default rows
// and alter bytes, while compiler tests start from a valid text and alter one piece.
class Styles : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        // With no handler installed a failed assertion ends the process, which the exit tests on
        // bad empire ids depend on.
        OsAssertSetHandler(nullptr);
        UnzipCloseArchive();
        GameFixtureReset();
        GCurrentGame.playerEmpire = GAME_EMPIRE_NONE;
        EmpireStylesReset();
    }
    void TearDown() override
    {
        UnzipCloseArchive();
        EmpireStylesReset();
        GameFixtureReset();
        // Comes last, after the archive, the styles and the game state have been released or
        // reset.
        MemoryShutdown();
    }

    // Joins the current rows in empire order, which is the member's layout. It reads the live
    // rows, so it gives the defaults only while no other member has been loaded.
    static std::vector<uint8_t> DefaultImage()
    {
        std::vector<uint8_t> image;
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            const uint8_t *row = (const uint8_t *)EmpireGetStyle(e);
            image.insert(image.end(), row, row + sizeof(EmpireStyle_t));
        }
        return image;
    }
};

// Each row has 15 columns: empire number, letter, cursor file, font name and eleven RRGGBB
// colours. The comment and the blank line are there to be skipped by the compiler.
std::string ValidSource()
{
    return "# comment\n"
           "0 K Kempire.cur kelv 009A72 FFD392 A078FF 300830 400C40 659461 0089AB FF8B43 62DA93 4CCBBE E641FF\n"
           "1 V Vempire.cur vasr 2068C0 FF9613 204BAF 000828 002060 A77D21 6A4DBA FE7B29 B0E37B 2068C0 46E1FF\n"
           "\n"
           "2 P Pempire.cur pell FF7517 B1C84E FF6040 202000 404000 9EA500 DE2343 A53EED FFB8FF FF554A FFE63C\n"
           "3 D Dempire.cur drav 6F89FF CAAFFF AF826E 300808 500808 CF7742 FF1922 8953CB AEE47E 81A5D6 FF463C\n"
           "4 S Sempire.cur sula 596AFF EFB8CA 62D293 102008 204008 8AB584 00A69F 22C760 E0CEFF A077FF 28BE82\n";
}

TEST_F(Styles, TheAuthoredSourceBuildsTheRowsTheGameStartsWith)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(EmpStyleCompileFolder(HV_DATA_DIR "/empires", "data/empires", &members, &errors), 1)
        << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, EMPIRE_STYLE_FILE);
    // A byte for byte comparison, so a colour changed in the text but not in the built-in rows, or
    // the other way round, fails here.
    EXPECT_EQ(members[0].data, DefaultImage());
}

TEST_F(Styles, LoadingAMemberReplacesTheRows)
{
    std::vector<uint8_t> image = DefaultImage();
    // The rows are edited in place inside the byte image, which is then stored as the archive
    // member.
    EmpireStyle_t *rows = (EmpireStyle_t *)image.data();
    rows[3].letter = 'X';
    rows[3].colour6[0] = 0x12;
    std::snprintf(rows[3].fontName, sizeof(rows[3].fontName), "test");
    ASSERT_NE(TestArchiveOpen("styles_test.res", {{EMPIRE_STYLE_FILE, image}}), "");
    ASSERT_EQ(EmpireStylesLoad(EMPIRE_STYLE_FILE), 1);
    EXPECT_EQ(EmpireGetLetter(3), 'X');
    // colour6[0] is the red byte, which the packed colour holds in its lowest eight bits.
    EXPECT_EQ(EmpireGetPaletteColor6(3) & 0xFF, 0x12u);
    char name[EMPIRE_FONT_FILE_NAME_SIZE];
    EmpireGetFontFileName(3, name, 28);
    // The file name is the row's font name, the requested size and the extension: test, 28, .fnt.
    EXPECT_STREQ(name, "test28.fnt");
    EXPECT_EQ(EmpireGetLetter(2), 'P');
    EXPECT_EQ(EmpireStylesLoad("missing.bin"), 0);
    EXPECT_EQ(EmpireGetLetter(3), 'X') << "a failed load keeps the rows";
}

TEST_F(Styles, AMemberOfTheWrongSizeIsRefused)
{
    std::vector<uint8_t> image = DefaultImage();
    // One byte short is enough to be refused. The altered byte 19 lies in row 0, whose letter is
    // read afterwards to show that nothing was taken over.
    image.pop_back();
    image[19] = 'Q';
    ASSERT_NE(TestArchiveOpen("styles_short.res", {{EMPIRE_STYLE_FILE, image}}), "");
    EXPECT_EQ(EmpireStylesLoad(EMPIRE_STYLE_FILE), 0);
    EXPECT_EQ(EmpireGetLetter(0), 'K');
}

TEST_F(Styles, TheCompilerRefusesWhatTheGameCannotUse)
{
    struct Case {
        const char *what;
        std::string from;
        std::string to;
        const char *message;
    };
    // Each case makes one edit and names a part of the expected message. For example,
    // Sempire.cursor has 14 characters where 12 are allowed, and E641FG spoils the last of empire
    // 0's colours, number 10 counting from 0. Turning the last row into a comment leaves four
    // empires.
    const Case cases[] = {
        {"an empire out of order", "3 D Dempire", "4 D Dempire", "expected the row of empire 3"},
        {"a lower-case letter", "1 V V", "1 v V", "must be one of A-Z"},
        {"a letter twice", "2 P P", "2 K P", "taken by another empire"},
        {"a long cursor name", "Sempire.cur", "Sempire.cursor", "must be 1 to 12"},
        {"a bad colour", "E641FF", "E641FG", "colour 10 'E641FG'"},
        {"a missing colour", " 28BE82\n", "\n", "holds 15 columns"},
        {"a shared font", "sula", "kelv", "share a cursor or font name"},
        {"a missing empire", "4 S Sempire.cur sula", "# S Sempire.cur sula", "holds 4 empires"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = ValidSource();
        const size_t at = text.find(c.from);
        // Guards the replace below, which would throw on npos, and catches a case whose search
        // text no longer occurs in the source.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        EXPECT_EQ(EmpStyleCompileText("data/empires", text, &members, &errors), 0);
        // A refused text must yield no member at all, not a partial one.
        EXPECT_TRUE(members.empty());
        std::string all;
        for (const std::string &e : errors)
            all += e + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
        EXPECT_NE(all.find("data/empires/styles.txt"), std::string::npos) << all;
    }
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // The unedited text compiles, so each refusal above comes from its edit alone.
    EXPECT_EQ(EmpStyleCompileText("data/empires", ValidSource(), &members, &errors), 1);
}

TEST_F(Styles, ColoursArePackedBlueGreenRed)
{
    // The source writes RRGGBB and the packed value is 0x00BBGGRR: 009A72 becomes 0x00729A00.
    EXPECT_EQ(EmpireGetPaletteColor0(0), 0x00729A00u);
    EXPECT_EQ(EmpireGetPaletteColor2(2), 0x004060FFu);
    EXPECT_EQ(EmpireGetPaletteColor10(4), 0x0082BE28u);
    uint8_t r, g, b;
    EmpireGetPaletteColor2Components(1, &r, &g, &b);
    EXPECT_EQ(r, 0x20);
    EXPECT_EQ(g, 0x4B);
    EXPECT_EQ(b, 0xAF);
    const char letters[] = "KVPDS";
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EXPECT_EQ(EmpireGetLetter(e), letters[e]);
}

TEST_F(Styles, IdsAboveFourStandForThePlayer)
{
    // Ids 7, 9 and 8 resolve to empire 3 below, hence its font drav and its letter D.
    GCurrentGame.playerEmpire = 3;
    char name[EMPIRE_FONT_FILE_NAME_SIZE];
    EmpireGetFontFileName(7, name, 20);
    EXPECT_STREQ(name, "drav20.fnt");
    EXPECT_EQ(EmpireGetLetter(9), 'D');
    EXPECT_EQ(EmpireGetPaletteColor6(8), EmpireGetPaletteColor6(3)) << "colours 5 to 9 are not checked";
    // The failing call runs in a child process; both the exit code 255 and the assertion text on
    // stderr must match.
    EXPECT_EXIT(EmpireGetPaletteColor10(5), testing::ExitedWithCode(255), "empireId < MAX_EMPIRES");
    EXPECT_EXIT(EmpireGetPaletteColor3(5), testing::ExitedWithCode(255), "empireId < MAX_EMPIRES");
}

}  // namespace
