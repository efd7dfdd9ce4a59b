// The diplomacy results' texts (every detail with every treaty type and
// peace level, with their arguments in order), the three event reports, and
// the fourteen diplomacy text files, over the dictionary and texts the build
// made.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/diplo/diplo.h"
#include "source/game/diplo/diplotext.h"
#include "source/game/gameinfo.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/lexicon/textdb.h"
#include "source/system/memory.h"
#include "tests/support/gamefixture.h"

namespace {

// The races of the results: A and B of the order copy, R the result's race,
// P the payload's race.
const int32_t kA = 0, kB = 1, kR = 3, kP = 4, kMinor = 9;

std::string Name(int32_t race) { return LexiconGetRaceName(race); }

// Builds the expected text apart from the code under test: the dictionary word is the format, the
// two race names fill it, and a first letter from a to z is raised to a capital. The names come
// from the loaded lexicon, so it works only after SetUp.
std::string Expect(int32_t word, int32_t first, int32_t second)
{
    char text[LARGE_STRING_BUFFER];
    d_charFormat(text, LexiconGetWord(word), {Name(first).c_str(), Name(second).c_str()});
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = (char)(text[0] - 'a' + 'A');
    return text;
}

// Opens the archive and loads the lexicon for each test and makes results by hand, without running
// a turn. The results in made belong to the fixture: TearDown frees them first, while the lists
// and the memory system are still up, and MemoryShutdown comes last.
class DiploTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        GameFixtureReset();
        GameFixtureStartTurnModule();
        DiploRegister();
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        ASSERT_EQ(LexiconLoad(), 1);
    }

    void TearDown() override
    {
        for (Result_t *r : made)
            ResultsFree(r);
        LexiconFree();
        UnzipCloseArchive();
        GameFixtureReset();
        ResultsShutdown();
        OrdersShutdown();
        MemoryShutdown();
    }

    // A diplomacy result about R: with an order copy holding the treaty when
    // withOrder, the payload's race P, type and level.
    Result_t *Make(uint32_t detail, int32_t type, int32_t level, bool withOrder, int32_t a = kA, int32_t b = kB)
    {
        Order_t *order = OrdersNew(ORDER_DIPLOMACY, a);
        DiploOrder_t *d = DiploOrderGetData(order);
        d->subType = DIPLO_PROPOSE;
        d->treaty.type = type;
        d->treaty.peaceLevel = level;
        // The parties, the result's race and the payload's race are 0, 1, 3 and 4 by default, all
        // different, so a text that takes a name from the wrong place cannot pass by chance.
        d->treaty.partyA = (int16_t)a;
        d->treaty.partyB = (int16_t)b;
        Result_t *r = ResultsNew(RESULT_DIPLOMACY, withOrder ? order : nullptr);
        // The result holds its own copy of the order, so the source is freed here on both paths,
        // also when no order was passed on.
        OrdersFree(order);
        r->race = (uint16_t)kR;
        ResultsSetDetail(r, detail);
        DiploResult_t *p = DiploResultData(r);
        p->race = (int16_t)kP;
        p->treatyType = type;
        p->peaceLevel = level;
        made.push_back(r);
        return r;
    }

    // Takes over the string that DiploResultText allocates and frees it, and turns a null into
    // "(none)" so that a missing text can be compared like any other.
    std::string Text(const Result_t *r)
    {
        char *text = DiploResultText(r);
        std::string s = text != nullptr ? text : "(none)";
        if (text != nullptr)
            MemoryFree(text);
        return s;
    }

    std::vector<Result_t *> made;
};

// The columns: peace at levels 0, 1, 2, then types 2 to 9.
struct Column {
    int32_t type, level;
};
// The level matters for type 1 only, which takes three columns; types 2 to 9 take one each, so
// type 7 is at index 8. The words of each row below follow this order.
const Column kColumns[11] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};

// One detail with its expected word per column and the races its text names, in order. With
// fromOrder the names come from the parties in the order copy; without it they come from the
// result's race and the payload's race, and no order is attached.
struct Row {
    const char *name;
    uint32_t detail;
    int32_t words[11];   // -1: none
    int32_t first, second;
    bool fromOrder;
};

// Where types 5 and 6 have a word it is the one of peace levels 1 and 2: an accepted type 5 gives
// 380, as level 1 does. The order of the names is part of the meaning, so accepted names party B
// first and received names party A first.
const Row kRows[] = {
    {"accepted", DIPLO_RESULT_TREATY_ACCEPTED, {863, 380, 7, 20, 1430, 222, 380, 7, 637, -1, 102}, kB, kA, true},
    {"rejected", DIPLO_RESULT_REJECTED, {868, 386, 12, 25, 1433, 225, 386, 12, 636, -1, 105}, kB, kA, true},
    {"void", DIPLO_RESULT_VOID, {870, 389, 16, 31, 1434, 226, 389, 16, 640, 415, 106}, kA, kB, true},
    {"unanswered", DIPLO_RESULT_UNANSWERED, {866, 384, 10, 23, 1431, 223, 384, 10, 634, -1, 103}, kB, kA, true},
    {"received", DIPLO_RESULT_PROPOSAL_RECEIVED, {867, 385, 11, 24, 1432, 224, 385, 11, 635, -1, 104}, kA, kB, true},
    {"ended", DIPLO_RESULT_TREATY_ENDED, {864, 382, 8, 21, -1, -1, 382, 8, 633, -1, -1}, kP, kR, false},
    {"expired", DIPLO_RESULT_PEACE_EXPIRED, {865, 383, 9, -1, -1, -1, -1, -1, -1, -1, -1}, kR, kP, false},
    {"war", DIPLO_RESULT_WAR_DECLARED, {1421, 1421, 1421, 1421, 1421, 1421, 1421, 1421, 1421, 1421, 1421}, kR, kP,
     false},
    {"statement", DIPLO_RESULT_STATEMENT, {1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180}, kP, kR,
     false},
    {"enacted", DIPLO_RESULT_ENACTED, {413, 413, 413, 413, 413, 413, 413, 413, 413, 413, 413}, kA, kB, true},
};

TEST_F(DiploTextTest, EveryDetailAndTypeHasItsWordWithItsArguments)
{
    for (const Row &row : kRows)
        for (int32_t c = 0; c < 11; c++) {
            SCOPED_TRACE(testing::Message() << row.name << " type " << kColumns[c].type << " level "
                                            << kColumns[c].level);
            const Result_t *r = Make(row.detail, kColumns[c].type, kColumns[c].level, row.fromOrder);
            int32_t first = -1, second = -1;
            EXPECT_EQ(DiploResultWord(r, &first, &second), row.words[c]);
            if (row.words[c] < 0) {
                EXPECT_EQ(Text(r), "(none)") << "a pair without a word gives no text";
                continue;
            }
            // An empty dictionary word would make the expected and the actual text both empty, and
            // the comparison below would pass without testing anything.
            EXPECT_FALSE(std::string(LexiconGetWord(row.words[c])).empty()) << "word " << row.words[c];
            EXPECT_EQ(first, row.first);
            EXPECT_EQ(second, row.second);
            EXPECT_EQ(Text(r), Expect(row.words[c], row.first, row.second));
        }
}

// Accepted texts otherwise name party B and then party A. With parties 0 and 9 that already puts
// the minor race 9 first; with 9 and 0 it would put the empire first, so there the names must be
// swapped.
TEST_F(DiploTextTest, AMembershipNamesTheMinorRaceFirstWhoeverProposed)
{
    const Result_t *byEmpire = Make(DIPLO_RESULT_TREATY_ACCEPTED, TREATY_MEMBERSHIP, 0, true, kA, kMinor);
    const Result_t *byMinor = Make(DIPLO_RESULT_TREATY_ACCEPTED, TREATY_MEMBERSHIP, 0, true, kMinor, kA);
    EXPECT_EQ(Text(byEmpire), Expect(637, kMinor, kA));
    EXPECT_EQ(Text(byMinor), Text(byEmpire));
}

TEST_F(DiploTextTest, ResultsWithoutAWordGiveNoTextAndGoOn)
{
    struct Case {
        const char *name;
        uint32_t detail;
        int32_t type, level;
        bool withOrder;
    };
    // The cases step just outside the valid ranges, levels 0 to 2 and types 1 to 9, and also leave
    // out the order copy for a detail that takes its names from it.
    const Case cases[] = {
        {"a received gift", DIPLO_RESULT_PROPOSAL_RECEIVED, TREATY_GIFT, 0, true},
        {"peace level 3", DIPLO_RESULT_REJECTED, TREATY_PEACE, 3, true},
        {"peace level -1", DIPLO_RESULT_PEACE_EXPIRED, TREATY_PEACE, -1, false},
        {"type 0", DIPLO_RESULT_VOID, 0, 0, true},
        {"type 10", DIPLO_RESULT_VOID, 10, 0, true},
        {"an unknown detail", 0x188000u, TREATY_PEACE, 0, true},
        {"no order copy", DIPLO_RESULT_VOID, TREATY_PEACE, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result_t *r = Make(c.detail, c.type, c.level, c.withOrder);
        EXPECT_EQ(Text(r), "(none)");
        DiploReport_t report;
        // The report is never read here, since a return of 0 means that none was composed.
        EXPECT_EQ(DiploComposeReport(r, &report), 0);
    }
}

TEST_F(DiploTextTest, TheThreeReports)
{
    struct Case {
        const char *name;
        uint32_t detail;
        int32_t type, level;
        int32_t a, b;
        int32_t title, text, first, second;
        const char *picture;
    };
    // The picture follows party A: K for race 0 and V for race 1, which is why the non-aggression
    // case swaps the parties. War has no order and follows the result's race, 3, with D. The names
    // follow another rule: peace reports name party B first, the alliance names party A first, and
    // war names the result's race first.
    const Case cases[] = {
        {"war", DIPLO_RESULT_WAR_DECLARED, 0, 0, kA, kB, 1422, 1421, kR, kP, "ev_Dicn.tga"},
        {"alliance", DIPLO_RESULT_TREATY_ACCEPTED, TREATY_ALLIANCE, 0, kA, kB, 27, 26, kA, kB, "ev_Kicn.tga"},
        {"non-aggression", DIPLO_RESULT_TREATY_ACCEPTED, TREATY_PEACE, 0, kB, kA, 487, 869, kA, kB, "ev_Vicn.tga"},
        {"friendship", DIPLO_RESULT_TREATY_ACCEPTED, TREATY_PEACE, 1, kA, kB, 487, 387, kB, kA, "ev_Kicn.tga"},
        {"affiliation", DIPLO_RESULT_TREATY_ACCEPTED, TREATY_PEACE, 2, kA, kB, 487, 13, kB, kA, "ev_Kicn.tga"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result_t *r = Make(c.detail, c.type, c.level, c.detail != DIPLO_RESULT_WAR_DECLARED, c.a, c.b);
        DiploReport_t report;
        ASSERT_EQ(DiploComposeReport(r, &report), 1);
        char title[DIPLO_REPORT_TITLE_SIZE];
        // The title is formatted with the same two names as the text, but its first letter is not
        // raised, so Expect cannot be used for it.
        d_charFormat(title, LexiconGetWord(c.title), {Name(c.first).c_str(), Name(c.second).c_str()});
        EXPECT_STREQ(report.title, title);
        EXPECT_EQ(std::string(report.text), Expect(c.text, c.first, c.second));
        EXPECT_STRCASEEQ(report.picture, c.picture);
        EXPECT_NE(UnzipFileExists(report.picture), 0) << "the picture is in the archive";
    }
    // A minor race's war shows the player's emblem; other acceptances have
    // no report.
    GCurrentGame.playerEmpire = 4;
    // Make gives the result race 3, an empire with its own emblem, so the race is replaced by the
    // minor one before the report is composed.
    Result_t *minorWar = Make(DIPLO_RESULT_WAR_DECLARED, 0, 0, false);
    minorWar->race = (uint16_t)kMinor;
    DiploReport_t report;
    ASSERT_EQ(DiploComposeReport(minorWar, &report), 1);
    EXPECT_STRCASEEQ(report.picture, "ev_Sicn.tga");
    EXPECT_EQ(DiploComposeReport(Make(DIPLO_RESULT_TREATY_ACCEPTED, TREATY_GIFT, 0, true), &report), 0);
    EXPECT_EQ(DiploComposeReport(Make(DIPLO_RESULT_REJECTED, TREATY_PEACE, 0, true), &report), 0);
}

TEST_F(DiploTextTest, EveryRaceHasADiplomacyTextFileThatLoads)
{
    const char *const names[] = {"kdiplomt.tdb", "vdiplomt.tdb", "pdiplomt.tdb", "ddiplomt.tdb", "sdiplomt.tdb"};
    for (int32_t e = 0; e < 5; e++)
        EXPECT_STRCASEEQ(DiploTextDBName(e), names[e]);
    // The position in the list gives the file number: race 17 is in the third group and so has
    // minor3.tdb. The nine groups together hold each race from 5 to 34 once, so a race moved to
    // another file must be moved here too.
    const std::vector<std::vector<int32_t>> minors = {
        {5, 7, 12, 13, 14, 15, 16, 18, 20, 21, 22, 30, 31, 32}, {6, 10, 19, 27, 28, 33, 34}, {17, 23}, {8, 11}, {9},
        {24}, {25}, {26}, {29}};
    for (size_t f = 0; f < minors.size(); f++)
        for (int32_t race : minors[f])
            EXPECT_EQ(std::string(DiploTextDBName(race)), "minor" + std::to_string(f + 1) + ".tdb") << race;
    // Races run from 0 to 34, and the numbers just outside get no name instead of a default file.
    EXPECT_EQ(DiploTextDBName(35), nullptr);
    EXPECT_EQ(DiploTextDBName(-1), nullptr);
    std::set<std::string> loaded;
    for (int32_t race = 0; race < 35; race++) {
        SCOPED_TRACE(race);
        TextDB_t *db = DiploTextDBLoad(race);
        ASSERT_NE(db, nullptr);
        // Each file must answer keys 1 to 5 with more than ten characters, so an empty or stub
        // entry fails as a missing one does.
        for (uint32_t key = 1; key <= 5; key++) {
            const char *text = TextDBGetText(db, key);
            ASSERT_NE(text, nullptr) << "key " << key;
            EXPECT_GT(std::strlen(text), 10u);
        }
        loaded.insert(DiploTextDBName(race));
        TextDBFree(db);
    }
    // Five empire files and nine minor race files make 14; the set counts each name once however
    // many races share it.
    EXPECT_EQ(loaded.size(), 14u) << "fourteen different files";
}

}  // namespace
