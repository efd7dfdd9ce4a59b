// The resource builder's checks that every race can start a new game: the
// real sources pass them, and sources that would stop a new game are
// refused with a message that says why.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/resbuild/civcheck.h"
#include "tools/resbuild/edifcompile.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/planetcompile.h"
#include "tools/resbuild/racecompile.h"

namespace {

// A missing file leaves the stream empty, so the EXPECT fails the test and names the path while
// the caller goes on with an empty string. An ASSERT cannot stand here, because it needs a
// function that returns void. Binary mode keeps the line ends as the file has them.
std::string ReadData(const std::string &path)
{
    std::ifstream in(std::string(HV_DATA_DIR) + "/" + path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    EXPECT_FALSE(all.str().empty()) << path;
    return all.str();
}

// The member initialisers read the files each time an object is made, so a test case can change
// its own copy and the next one starts from the real texts again.
struct StructureTexts {
    std::string table = ReadData("structures/edifice.csv");
    std::string desc = ReadData("structures/edifdesc.txt");
    std::string benefits = ReadData("structures/edifbnft.csv");
    std::string sets = ReadData("structures/bldset.csv");
};

// The table's row of structure id, cell column (0: the id) set to value.
void SetCell(std::string *table, int id, int column, const std::string &value)
{
    // The table is rebuilt line by line in out and replaces the old text only at the end. Lines
    // other than the wanted row pass through with their text unchanged.
    std::istringstream in(*table);
    std::string line, out;
    bool found = false;
    while (std::getline(in, line)) {
        // The comma belongs to the match: without it id 9 would also hit the rows 90 to 99.
        if (line.rfind(std::to_string(id) + ",", 0) == 0) {
            // Cells split at commas outside quotes.
            std::vector<std::string> cells(1);
            bool quoted = false;
            for (char c : line) {
                if (c == '"')
                    quoted = !quoted;
                if (c == ',' && !quoted)
                    cells.emplace_back();
                else
                    cells.back() += c;
            }
            // The column must exist in the row, and the value goes in as it is: one holding a
            // comma would have to bring its own quotes.
            cells[(size_t)column] = value;
            line.clear();
            for (size_t i = 0; i < cells.size(); i++)
                line += (i ? "," : "") + cells[i];
            found = true;
        }
        // getline takes the newline off, so it is put back here. A last line that had none gains
        // one.
        out += line + "\n";
    }
    // Without this check a wrong id would leave the table as it was, and the case would test the
    // real sources.
    EXPECT_TRUE(found) << "no row " << id;
    *table = out;
}

// The line must match whole, with a newline on both sides, so the first line of a text cannot be
// dropped this way. The erase starts after the leading newline and takes the line with its own
// newline, which leaves the neighbours on separate lines.
void DropLine(std::string *text, const std::string &line)
{
    const size_t at = text->find("\n" + line + "\n");
    ASSERT_NE(at, std::string::npos) << line;
    text->erase(at + 1, line.size() + 1);
}

// Puts the messages into one string, so that a test can search for its message whatever its place
// among the errors, and can print them together when it fails.
std::string Joined(const std::vector<std::string> &errors)
{
    std::string all;
    for (const std::string &e : errors)
        all += e + "\n";
    return all;
}

// Columns of edifice.csv.
const int kTechField = 5;
const int kTechLevel = 6;
const int kRaces = 8;
const int kBenefit = 11;

TEST(CivCheck, TheRealStructuresPass)
{
    StructureTexts t;
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(EdifCompileTexts("data/structures", t.table, t.desc, t.benefits, t.sets, &members, &errors), 1)
        << Joined(errors);
}

TEST(CivCheck, StructuresANewGameCannotStartFromAreRefused)
{
    // Each case makes one kind of change to otherwise real texts. The message is only a part of
    // the expected error text, so the wording around it may change freely.
    struct Refusal {
        const char *what;
        std::function<void(StructureTexts *)> change;
        const char *message;
    } refusals[] = {
        {"no farm at level 0",
         [](StructureTexts *t) {
             // These five ids lie 46 apart, from 98 to 282. They move up together, because one
             // farm left at level 0 could still serve a race that may build it.
             for (int id : {98, 144, 190, 236, 282})
                 SetCell(&t->table, id, kTechLevel, "1");
         },
         "no farm (tech field 0, build type 0 to 5) that race 5 may build at tech level 0"},
        {"a shipyard before any power plant",
         [](StructureTexts *t) { DropLine(&t->sets, "1,0,116,3"); },
         "empire 0's shipyard 21 needs 3 energy when it is built, and the power plants set 1 lists before it give 0"},
        {"a farm in the factories' family",
         [](StructureTexts *t) { SetCell(&t->table, 90, kBenefit, "0"); },
         "structure 90 lies in family 1 of the minor races' home worlds"},
        {"the fallback farm kept from the minor races",
         [](StructureTexts *t) { SetCell(&t->table, 144, kRaces, "1"); },
         "every minor race needs it"},
        {"a tech bringing too many structures",
         [](StructureTexts *t) {
             // Sixteen structures are moved to the same field and level. The comma operator keeps
             // both SetCell calls inside the loop body, which has no braces. The expected message
             // stops before the number of structures, so the case does not depend on the exact
             // count.
             for (int id : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 16, 17, 18, 19, 22})
                 SetCell(&t->table, id, kTechField, "2"), SetCell(&t->table, id, kTechLevel, "5");
         },
         "the tech of field 2 level 5 brings race 0"},
    };
    for (const Refusal &r : refusals) {
        StructureTexts t;
        r.change(&t);
        std::vector<ResMember_t> members;
        std::vector<std::string> errors;
        EXPECT_EQ(EdifCompileTexts("data/structures", t.table, t.desc, t.benefits, t.sets, &members, &errors), 0)
            << r.what;
        // Other errors may be reported beside the expected one, so the message is searched for in
        // the joined text and not compared with it.
        EXPECT_NE(Joined(errors).find(r.message), std::string::npos) << r.what << ":\n" << Joined(errors);
    }
}

// The built planet members and the dictionary's words.
struct Content {
    std::vector<ResMember_t> members;
    std::vector<LexWordDef_t> words;
};

// The change is made after the texts are read and before they are compiled. It must leave sources
// that PlanetCompileTexts still accepts, since the compile is expected to succeed and the refusal
// is to come from CivCheckContent alone.
Content BuildContent(const std::function<void(PlanetSourceTexts_t *)> &change)
{
    Content c;
    std::vector<std::string> errors;
    // The races and the planets go into the same member list, so that CivCheckContent can see both
    // at once.
    EXPECT_EQ(RaceCompileFolder(std::string(HV_DATA_DIR) + "/races", "data/races", &c.members, &errors), 1);
    PlanetSourceTexts_t t;
    t.catalogue = ReadData("planets/catalogue.txt");
    t.environ = ReadData("planets/environ.txt");
    t.homes = ReadData("planets/homes.txt");
    t.space = ReadData("planets/space.txt");
    t.bonus = ReadData("planets/bonus.txt");
    t.habit = ReadData("planets/habit.txt");
    t.growth = ReadData("planets/growth.txt");
    change(&t);
    EXPECT_EQ(PlanetCompileTexts("data/planets", t, &c.members, &errors), 1) << Joined(errors);
    SrcFile_t file;
    EXPECT_EQ(SrcFileFromText("data/lexicon/civtech.txt", ReadData("lexicon/civtech.txt"), &file, &errors), 1);
    EXPECT_EQ(LexParseSource(file, &c.words, &errors), 1) << Joined(errors);
    return c;
}

// A word can carry several symbols, and the text belongs to the word, so the new name holds for
// its other symbols too.
void SetSpecialName(Content *c, const std::string &name)
{
    for (LexWordDef_t &w : c->words)
        for (const std::string &s : w.symbols)
            if (s == "WORD_CIV_SPECIAL_PLANET")
                w.text = name;
}

TEST(CivCheck, SolsAnimationsAndTheSpecialPlanetsName)
{
    {
        // The unchanged content must pass first. Otherwise a refusal further down might come from
        // the real sources and not from the change of its case.
        Content c = BuildContent([](PlanetSourceTexts_t *) {});
        std::vector<std::string> errors;
        EXPECT_EQ(CivCheckContent("data", c.members, c.words, &errors), 1) << Joined(errors);
    }
    // Here a case has two hooks: planets edits the source texts before they are compiled, words
    // edits the dictionary afterwards. The length cases lie just outside the allowed 1 to 39
    // bytes, with 40 bytes and with none.
    struct Refusal {
        const char *what;
        std::function<void(PlanetSourceTexts_t *)> planets;
        std::function<void(Content *)> words;
        const char *message;
    } refusals[] = {
        {"no planet shows the earth animation",
         [](PlanetSourceTexts_t *t) {
             // The spaces and the opening quote in the search text pick a catalogue entry followed
             // by a name, not some other mention of the file. Both animation names have 8
             // characters, so the columns after them stay in place.
             const size_t at = t->catalogue.find("eart.ani   \"");
             ASSERT_NE(at, std::string::npos);
             t->catalogue.replace(at, 8, "trom.ani");
         },
         [](Content *) {}, "no planet shows the animation eart.ani, which Sol's planets replace by trol.ani"},
        {"the special name is a catalogue planet's", [](PlanetSourceTexts_t *) {},
         [](Content *c) { SetSpecialName(c, "Rimeglass"); }, "is a catalogue planet's too"},
        {"the special name is too long", [](PlanetSourceTexts_t *) {},
         [](Content *c) { SetSpecialName(c, std::string(40, 'x')); }, "must be 1 to 39 bytes"},
        {"the special name is empty", [](PlanetSourceTexts_t *) {}, [](Content *c) { SetSpecialName(c, ""); },
         "must be 1 to 39 bytes"},
        {"no special name", [](PlanetSourceTexts_t *) {},
         [](Content *c) {
             // Renaming the symbol makes the lookup by symbol fail while the word itself stays in
             // the list with its text.
             for (LexWordDef_t &w : c->words)
                 for (std::string &s : w.symbols)
                     if (s == "WORD_CIV_SPECIAL_PLANET")
                         s = "WORD_SOMETHING_ELSE";
         },
         "no word WORD_CIV_SPECIAL_PLANET"},
    };
    for (const Refusal &r : refusals) {
        Content c = BuildContent(r.planets);
        r.words(&c);
        std::vector<std::string> errors;
        EXPECT_EQ(CivCheckContent("data", c.members, c.words, &errors), 0) << r.what;
        EXPECT_NE(Joined(errors).find(r.message), std::string::npos) << r.what << ":\n" << Joined(errors);
    }
    // Content without planets is not the set-up's business.
    std::vector<std::string> errors;
    // With no members and no words the check returns 1, although the special planet's word is
    // missing here as well. The class tests below rely on this when they pass no words.
    EXPECT_EQ(CivCheckContent("data", {}, {}, &errors), 1);
    EXPECT_TRUE(errors.empty());
}

// Class tech records: n classes of race at field 2 level 3, one of race 1.
ResMember_t ShipTech(int race, int n)
{
    std::vector<uint8_t> data;
    // The loop runs up to and including n, so there are n + 1 records of 16 bytes. The last one
    // belongs to race 1 and must not be counted for the race under test: ShipTech(0, 14) gives 15
    // records, 14 of them for race 0.
    for (int id = 0; id <= n; id++) {
        uint8_t record[16] = {};
        record[0] = (uint8_t)(id < n ? race : 1);
        record[4] = (uint8_t)id;
        record[6] = 0xFF;
        record[7] = 0xFF;
        // The levels begin at byte 8 with one byte for each field, so byte 10 holds the level of
        // field 2.
        record[8 + 2] = 3;
        data.insert(data.end(), record, record + 16);
    }
    return ResMember_t{"shiptech.sst", data};
}

TEST(CivCheck, ATechBringsAtMostFourteenClasses)
{
    // 14 and 15 classes stand on the two sides of the limit, and race 4 shows that it also holds
    // for the last empire.
    struct Case {
        int race;
        int classes;
        int accepted;
    } cases[] = {{0, 14, 1}, {0, 15, 0}, {4, 15, 0}, {7, 20, 1}};  // a minor race's techs are not reported
    for (const Case &c : cases) {
        std::vector<std::string> errors;
        EXPECT_EQ(CivCheckContent("data", {ShipTech(c.race, c.classes)}, {}, &errors), c.accepted)
            << "race " << c.race << ", " << c.classes << " classes";
        if (!c.accepted) {
            // The number in the message shows that the count goes by race: for 15 classes the
            // member holds 16 records, and the extra one of race 1 must not turn up.
            EXPECT_NE(Joined(errors).find("the tech of field 2 level 3 brings race " + std::to_string(c.race) + " " +
                                          std::to_string(c.classes) + " ship classes"),
                      std::string::npos)
                << Joined(errors);
        }
    }
}

}  // namespace
