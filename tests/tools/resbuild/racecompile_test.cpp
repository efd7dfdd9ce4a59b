// The race compiler: the committed sources build, the files it writes, and
// the sources it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/osbytes.h"
#include "source/game/race.h"
#include "source/universe/placement.h"
#include "source/util/fieldtab.h"
#include "tests/support/racefixture.h"
#include "tools/resbuild/racecompile.h"

namespace {

// Checks the race compiler by feeding it source texts and reading back the members it hands out.
// The good texts must compile into members whose bytes are then decoded record by record, and the
// home worths must match their source row by row. The refusal tests break one detail of a good
// text with Replaced and expect a result of 0, no members and a known phrase among the errors.
// Home worths are compiled against finished race records, which CommittedRecords supplies. Edits
// are made on copies, so the good texts stay whole for the next case.
struct Sources {
    std::string table = RaceFixtureReadSource("races/races.csv");
    std::string desc = RaceFixtureReadSource("races/racedesc.txt");
    std::string provinces = RaceFixtureReadSource("races/provinces.csv");
};

// Replaces the first occurrence of what in text (which must hold it).
std::string Replaced(std::string text, const std::string &what, const std::string &with)
{
    // The search text has to occur in the source as committed, so a change to a quoted row in the
    // data files must be repeated in the cases below.
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    // EXPECT_NE does not stop the function, and replace with npos would throw, so a text without
    // the phrase comes back unchanged after the failure is recorded.
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// Returns the first member with that exact name, or nullptr. The pointer leads into the given
// vector and is valid only while that vector lives and is not resized.
const ResMember_t *Find(const std::vector<ResMember_t> &members, const char *name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

TEST(RaceCompile, TheCommittedSourcesBuildTheThreeFiles)
{
    Sources s;
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(RaceCompileTexts("races", s.table, s.desc, s.provinces, &members, &errors), 1)
        << RaceFixtureJoined(errors);
    const ResMember_t *records = Find(members, RACE_RECORD_FILE);
    const ResMember_t *desc = Find(members, RACE_DESCRIPTION_FILE);
    const ResMember_t *provinces = Find(members, PLACE_PROVINCE_FILE);
    // The three pointers are followed from here on, so a missing member has to end the test now.
    ASSERT_TRUE(records && desc && provinces);
    // Two bytes of count and 35 records of 108 bytes make 3782 bytes. The exact size also covers
    // the reads in the race loop, which do no bounds check of their own.
    ASSERT_EQ(records->data.size(), (size_t)(2 + 35 * 108));
    EXPECT_EQ(LeRead16(records->data.data()), 35);
    // Five levels with one 32-bit number each make 20 bytes.
    ASSERT_EQ(provinces->data.size(), 20u);
    // Starting from 0 makes the first comparison reject a negative count at level 0.
    int32_t previous = 0;
    for (int32_t level = 0; level < 5; level++) {
        int32_t n = LeReadI32(provinces->data.data() + level * 4);
        EXPECT_GE(n, previous) << "a higher level starts with no fewer provinces";
        previous = n;
    }
    for (int32_t race = 0; race < 35; race++) {
        RaceDef_t def = {};
        // Record number race starts after the header and race whole records. With the sizes
        // asserted above, race 2 begins at 2 + 2 * 108 = 218.
        FieldTableDecode(&GRaceDefTable, records->data.data() + RACE_FILE_HEADER_SIZE + race * RACE_RECORD_SIZE, &def);
        // Both bounds are asserted before the offset is used as an index into the descriptions.
        // The negative check comes first because the cast to size_t would turn a negative offset
        // into a huge one.
        ASSERT_GE(def.descriptionOffset, 0);
        ASSERT_LT((size_t)def.descriptionOffset, desc->data.size());
        // A zero byte at the offset would mean an empty description.
        EXPECT_NE(desc->data[(size_t)def.descriptionOffset], 0) << race;
        // The records lie in id order and, in the committed table, each race's home planet key
        // equals its id.
        EXPECT_EQ(def.homePlanetKey, race);
        // The description field itself is stored as 0 in the file; the place of the text is
        // carried by descriptionOffset instead.
        EXPECT_EQ(LeRead32(records->data.data() + RaceRecordFileOffset(race, "description")), 0u);
        // An empire's own morale entry is the morale of its home systems.
        if (race < 5) {
            EXPECT_GE(def.moraleAdjust[race], 100) << race;
        }
    }
    // The final zero byte ends the last description, so reading it as a C string stays inside the
    // member.
    EXPECT_EQ(desc->data.back(), 0);
}

TEST(RaceCompile, BrokenSourcesAreRefusedWithTheirFault)
{
    Sources s;
    // Each case spoils one of the three texts and keeps the other two intact, so the expected
    // phrase can be traced to a single edit. Several edits sit just past a limit: id 35 where 34
    // is the last, a name of 56 bytes where 55 fit, a morale of 128 where 127 is the highest.
    // Replaced changes the first match only, so a row ending such as ",1,30,3,1,1.0" alters the
    // first row that has it, whichever race that is.
    struct Case {
        const char *what;
        std::string table, desc, provinces;
        const char *message;
    } cases[] = {
        {"a race missing", Replaced(s.table, "34,Rhovanni,rhovanni,34,90,1.0,55,65,70,60,50,1,30,3,1,1.0\n", ""),
         s.desc, s.provinces, "34 races; the game has exactly 35 (ids 0 to 34), missing: 34"},
        {"an id twice", Replaced(s.table, "34,Rhovanni,rhovanni,34,", "33,Rhovanni,rhovanni,34,"), s.desc,
         s.provinces, "race 33 again"},
        {"an id out of range", Replaced(s.table, "34,Rhovanni,", "35,Rhovanni,"), s.desc, s.provinces,
         "id: 35 is out of range (0 to 34)"},
        {"a name twice", Replaced(s.table, ",Rhovanni,", ",SORVEK,"), s.desc, s.provinces,
         "name 'SORVEK' is already used on line"},
        {"an empty name", Replaced(s.table, ",Rhovanni,", ",,"), s.desc, s.provinces, "name: empty"},
        {"a long name", Replaced(s.table, ",Rhovanni,", "," + std::string(56, 'x') + ","), s.desc, s.provinces,
         "is longer than 55 bytes"},
        {"a bad picture", Replaced(s.table, ",rhovanni,", ",Rhovanni,"), s.desc, s.provinces,
         "picture: 'Rhovanni' must be 1 to 11"},
        {"a shared home planet", Replaced(s.table, ",rhovanni,34,", ",rhovanni,33,"), s.desc, s.provinces,
         "homePlanetKey 33 is another race's home planet"},
        {"a morale out of range", Replaced(s.table, "0,Kelvaar,kelvaar,0,300,1.0,110,", "0,Kelvaar,kelvaar,0,300,1.0,128,"),
         s.desc, s.provinces, "moraleK: 128 is out of range (1 to 127)"},
        {"a population out of range", Replaced(s.table, ",rhovanni,34,90,", ",rhovanni,34,5,"), s.desc, s.provinces,
         "startPopulation: 5 is out of range"},
        {"a factor that is no number", Replaced(s.table, ",1,30,3,1,1.0\n", ",1,30,3,1,strong\n"), s.desc,
         s.provinces, "combatFactor: 'strong' is not a number"},
        {"a minor race without research", Replaced(s.table, ",1,30,3,1,1.0\n", ",1,30,0,1,1.0\n"), s.desc,
         s.provinces, "researchBase: a minor race must have one"},
        {"an empire with research", Replaced(s.table, ",1,110,0,0,1.0\n", ",1,110,2,0,1.0\n"), s.desc,
         s.provinces, "an empire has no research values of its own"},
        {"a short row", Replaced(s.table, ",1,30,3,1,1.0\n", ",1,30,3,1\n"), s.desc, s.provinces,
         "15 cells; a row has 16"},
        {"a wrong header", Replaced(s.table, "id,name,", "id,title,"), s.desc, s.provinces,
         "the header must be: id,name,picture"},
        {"a description missing", s.table, Replaced(s.desc, "34: The Rhovanni", "# 34: The Rhovanni"), s.provinces,
         "race 34 has no description"},
        {"a description twice", s.table, Replaced(s.desc, "34: The Rhovanni", "33: The Rhovanni"), s.provinces,
         "race 33 has a description already"},
        {"a character the code page lacks", s.table, Replaced(s.desc, "34: The Rhovanni", "34: The \xe2\x82\xbd Rhovanni"),
         s.provinces, "racedesc.txt:"},
        {"a level twice", s.table, s.desc, Replaced(s.provinces, "4,3", "3,3"), "level 3 again"},
        {"a level missing", s.table, s.desc, Replaced(s.provinces, "4,3\n", ""), "level 4 has no row"},
        {"too many provinces", s.table, s.desc, Replaced(s.provinces, "4,3", "4,9"),
         "provinces: 9 is out of range (0 to 8)"},
    };
    for (const Case &c : cases) {
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        EXPECT_EQ(RaceCompileTexts("races", c.table, c.desc, c.provinces, &members, &errors), 0) << c.what;
        // A refused source must hand out nothing, not even the members whose own text was fine.
        EXPECT_TRUE(members.empty()) << c.what;
        std::string all = RaceFixtureJoined(errors);
        // The phrase may stand in any of the reported lines, so follow-up errors caused by the
        // same edit do not fail the case.
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ":\n" << all;
    }
}

// The race records of the committed sources (the image of "race.rst").
std::vector<uint8_t> CommittedRecords()
{
    const std::vector<ResMember_t> &members = RaceFixtureMembers();
    const ResMember_t *records = Find(members, RACE_RECORD_FILE);
    // A function that returns a value cannot use the ASSERT macros, so a missing member is
    // recorded here and answered with an empty vector on the next line.
    EXPECT_NE(records, nullptr);
    return records != nullptr ? records->data : std::vector<uint8_t>();
}

TEST(RaceCompile, TheFolderBuildsTheHomeWorthsOfTheMinorRaces)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(RaceCompileFolder(std::string(HV_DATA_DIR) + "/races", "data/races", &members, &errors), 1)
        << RaceFixtureJoined(errors);
    const ResMember_t *worth = Find(members, PLACE_HOME_WORTH_FILE);
    ASSERT_NE(worth, nullptr);
    // One 32-bit figure for each of the 35 races, empires included, so a race's id is its index:
    // race 34 is read at byte 136 of 140.
    ASSERT_EQ(worth->data.size(), 35u * 4u);
    char message[128] = "";
    // The finished image must also pass the check declared with the game's placement code, which
    // puts its complaint in message.
    EXPECT_EQ(PlaceCheckHomeWorthImage(worth->data.data(), (int32_t)worth->data.size(), message, sizeof(message)), 1)
        << message;
    // Every figure as the source gives it, by id; the empires have none.
    const std::string source = RaceFixtureReadSource("races/homeworth.csv");
    for (int32_t race = 0; race < 35; race++) {
        const int32_t figure = LeReadI32(worth->data.data() + race * 4);
        // Ids 0 to 4 are the empires. Their slots exist to keep the indexing by id, and hold 0.
        if (race < 5) {
            EXPECT_EQ(figure, 0) << race;
            continue;
        }
        RaceDef_t def = {};
        FieldTableDecode(&GRaceDefTable,
                         Find(members, RACE_RECORD_FILE)->data.data() + RACE_FILE_HEADER_SIZE + race * RACE_RECORD_SIZE,
                         &def);
        // Rebuilds the source row from compiled data alone: the id, the name decoded from the race
        // record and the figure from the worth image.
        const std::string row = std::to_string(race) + "," + def.name + "," + std::to_string(figure) + "\n";
        // The line breaks on both sides make the match cover a whole row. Without them a row for
        // id 5 could match the end of one for id 15, and a figure of 300 the start of 3000.
        EXPECT_NE(source.find("\n" + row), std::string::npos) << row;
        // A few hundred to a couple of thousand credits.
        EXPECT_GE(figure, 200) << race;
        EXPECT_LE(figure, 2500) << race;
    }
}

TEST(RaceCompile, BrokenHomeWorthsAreRefusedWithTheirFault)
{
    const std::string worth = RaceFixtureReadSource("races/homeworth.csv");
    // The name in each row is compared with the race table, so the compiler needs the compiled
    // race records beside the text.
    const std::vector<uint8_t> records = CommittedRecords();
    // Most edits replace the start of the row of race 34 and leave its figure in place. A 9 put
    // before the figure breaks the limit of 5000 whatever the figure is within the range tested
    // above: 200 becomes 9200 and 2500 becomes 92500. Dropping the name leaves a row of two cells,
    // and a leading # takes the row out, so the race counts as missing.
    const struct {
        const char *what;
        std::string text;
        const char *message;
    } cases[] = {
        {"a wrong header", Replaced(worth, "id,name,worth", "id,name,credits"), "the header must be: id,name,worth"},
        {"a race missing", Replaced(worth, "34,Rhovanni,", "# 34,Rhovanni,"), "minor race 34 has no worth"},
        {"a race twice", Replaced(worth, "34,Rhovanni,", "33,Sorvek,"), "race 33 again"},
        {"an empire", Replaced(worth, "34,Rhovanni,", "4,Sulann,"), "homeworth.csv:"},
        {"an empire's worth", Replaced(worth, "34,Rhovanni,", "4,Sulann,"), "id: 4 is out of range (5 to 34)"},
        {"no such race", Replaced(worth, "34,Rhovanni,", "35,Rhovanni,"), "id: 35 is out of range (5 to 34)"},
        {"another race's name", Replaced(worth, "34,Rhovanni,", "34,Sorvek,"),
         "race 34 is 'Rhovanni' in the race table, not 'Sorvek'"},
        {"a name in the wrong case", Replaced(worth, "34,Rhovanni,", "34,rhovanni,"), "not 'rhovanni'"},
        {"a worth past the limit", Replaced(worth, "34,Rhovanni,", "34,Rhovanni,9"), "worth: 9"},
        {"a negative worth", Replaced(worth, "34,Rhovanni,", "34,Rhovanni,-"), "out of range (0 to 5000)"},
        {"a worth that is no number", Replaced(worth, "34,Rhovanni,", "34,Rhovanni,x"), "is not a whole number"},
        {"a short row", Replaced(worth, "34,Rhovanni,", "34,"), "a row is id,name,worth"},
    };
    for (const auto &c : cases) {
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        EXPECT_EQ(RaceCompileHomeWorthText("races", c.text, records, &members, &errors), 0) << c.what;
        EXPECT_TRUE(members.empty()) << c.what;
        const std::string all = RaceFixtureJoined(errors);
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ":\n" << all;
    }
}

}  // namespace
