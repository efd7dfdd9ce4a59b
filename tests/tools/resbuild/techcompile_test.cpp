// The technology compiler: the real sources build; broken sources are
// refused with a message that names the fault; start sets follow the advance
// rule.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/osbytes.h"
#include "source/game/building/edifformat.h"
#include "tests/support/techfixture.h"
#include "tools/resbuild/techcompile.h"
#include "tests/support/testwork.h"

namespace {

// Exercises the technology compiler on the real sources, on sources or structure databases with
// one fault, on a folder, and on the rule that turns field levels into a set of known structures.
// The tests build a small structure database from fixture records, compile it together with the
// three source texts and look the results up by member name. The lookup returns a pointer into the
// member list, or null when the name is absent, so the pointer must not be used after the list has
// grown. The set rule is first tested directly and then through the bytes of the race file, which
// must agree.
const ResMember_t *FindMember(const std::vector<ResMember_t> &members, const std::string &name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

TEST(TechCompile, RealSourcesBuildTheFourFiles)
{
    // The fixture also hands back a description buffer; the compiler call takes only the structure
    // database.
    std::vector<uint8_t> desc;
    std::vector<uint8_t> edifice = TechFixtureEdifice(TechFixtureAllStructures(), &desc);
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(TechFixtureCompile(TechFixtureSourceText("techtree.txt"), TechFixtureSourceText("tecfield.txt"),
                                 TechFixtureSourceText("racetech.txt"), &edifice, &members, &errors),
              1)
        << TechFixtureJoined(errors);
    const ResMember_t *tree = FindMember(members, "techtree.tec");
    const ResMember_t *field = FindMember(members, "tecfield.tec");
    const ResMember_t *race = FindMember(members, "racetech.tec");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(FindMember(members, "techdesc.tec"), nullptr);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(race, nullptr);
    // 7 fields with 11 levels each make 77 technologies, one record of 72 bytes for each.
    EXPECT_EQ(tree->data.size(), 77u * 72u);
    // The count in the first two bytes is read on the next line, so the size is asserted first.
    ASSERT_GE(field->data.size(), 2u);
    EXPECT_EQ(field->data.size(), 2u + 41u * LeRead16(field->data.data()));
    // The file opens with 325 offsets of 4 bytes, which is 1300, followed by 325 records of 108
    // bytes.
    EXPECT_EQ(race->data.size(), 1300u + 325u * 108u);
}

// A fault put into one source, and a part of the message it must give.
enum { TREE, FIELDS, RACE };
// Selects the structure database that goes with the sources, since some faults only show when the
// two are compared.
enum { DB_FULL, DB_NONE, DB_WITHOUT_100, DB_NAMED_LIKE_A_TECH };
// A null replacement leaves the source as it is, for cases whose fault lies in the database alone.
// The prefix must still be found in that case.
struct BrokenCase {
    const char *what;
    int source;
    const char *linePrefix;   // the line changed (the first that begins so)
    const char *replacement;  // its new text ("" drops it)
    int dropAfter;            // 1: every line after it is dropped too
    int db;
    const char *expected;
};

// An index must be field x 11 + level: technology 40 is 3 x 11 + 7, and index 5 with level 6 would
// have to be 6. Many rows sit exactly on a limit: a name of 40 characters where 39 fit, field id
// 256, structure 318, level 11, points of 220 against a cost of 220. The combined field may not
// exceed the lowest of fields 0 to 5, so a level 1 there fails while one of them is at 0. A race
// line has 17 words: race, level, 7 field levels, 7 point values and the structures.
const BrokenCase kBroken[] = {
    {"a missing technology", TREE, "40  3  7", "", 0, DB_FULL, "technology 40 (field 3, level 7) is missing"},
    {"a name twice when upper-cased", TREE, "5   0  5", "5   0  5   1980  tbio05  \"cellular regrowth\"", 0, DB_FULL,
     "is the name of technology 4"},
    {"an index that is not field x 11 + level", TREE, "5   0  5", "5   0  6   1980  tbio05  \"Symbiotic Habitats\"",
     0, DB_FULL, "must have index field x 11 + level = 6"},
    {"a field out of range", TREE, "5   0  5", "5   7  5   1980  tbio05  \"Symbiotic Habitats\"", 0, DB_FULL,
     "field 7 is out of range"},
    {"a cost that does not rise", TREE, "5   0  5", "5   0  5   1300  tbio05  \"Symbiotic Habitats\"", 0, DB_FULL,
     "the cost 1300 of level 5 must be above the cost 1300"},
    {"a name of 40 characters", TREE, "5   0  5",
     "5   0  5   1980  tbio05  \"Symbiotic Habitats of Very Great Length!\"", 0, DB_FULL, "1 to 39 characters"},
    {"a picture stem with upper case", TREE, "5   0  5", "5   0  5   1980  tBio05  \"Symbiotic Habitats\"", 0,
     DB_FULL, "the picture stem 'tBio05'"},
    {"a technology without description", TREE, "76  6 10", "76  6 10  11200  tcnv10  \"Apex Synthesis\"", 1,
     DB_FULL, "technology 76 has no description"},
    {"an unterminated name", TREE, "5   0  5", "5   0  5   1980  tbio05  \"Symbiotic Habitats", 0, DB_FULL,
     "unterminated text"},
    {"a description line before any technology", TREE, "# Field 0", "    \"Stray words.\"", 0, DB_FULL,
     "must follow a technology line"},
    {"a tech name that a structure has", TREE, "0   0  0", nullptr, 0, DB_NAMED_LIKE_A_TECH,
     "is also the name of structure 3"},
    {"a tech field without a name", FIELDS, "3  ", "", 0, DB_FULL, "tech field 3 has no name"},
    {"a field id named twice", FIELDS, "13 ", "5  \"Again\"", 0, DB_FULL, "id 5 is named twice"},
    {"a field id above 255", FIELDS, "13 ", "256 \"Too far\"", 0, DB_FULL, "id 256 is out of range"},
    {"a missing start record", RACE, "17   4 ", "", 0, DB_FULL,
     "the start record of minor race 17 at level 4 is missing"},
    {"a start record given twice", RACE, "17   4 ",
     "17   4       4  4  4  4  5  3  3      0    0    0    0    0    0    0  levels\n"
     "17   4       4  4  4  4  5  3  3      0    0    0    0    0    0    0  levels",
     0, DB_FULL, "minor race 17 at level 4 is given twice"},
    {"an empire at civilisation level 5", RACE, "0    4 ",
     "0    5       8  8  7  7  7  7  7      0    0    0    0    0    0    0  levels", 0, DB_FULL,
     "civilisation level is 0 to 4"},
    {"a field level above 10", RACE, "5    9 ",
     "5    9       9 11  9  9  8  9  8      0    0    0    0    0    0    0  levels", 0, DB_FULL,
     "field level 11 is out of range"},
    {"the combined field above the others", RACE, "5    0 ",
     "5    0       0  1  0  0  0  0  1      0    0    0    0    0    0    0  levels", 0, DB_FULL,
     "the combined field's level 1 is above the lowest level of fields 0-5 (0)"},
    {"a level lower than at the level below", RACE, "6    3 ",
     "6    3       2  2  2  2  2  2  2      0    0    0    0    0    0    0  levels", 0, DB_FULL,
     "field 2 is lower (2) than at level 2 (3)"},
    {"points that reach the next level", RACE, "0    0 ",
     "0    0       0  0  0  0  0  0  0    220    0    0    0    0    0    0  levels", 0, DB_FULL,
     "the points 220 of field 0 reach the cost of its next level (220)"},
    {"a structure id above 317", RACE, "0    0 ",
     "0    0       0  0  0  0  0  0  0      0    0    0    0    0    0    0  0-318", 0, DB_FULL,
     "'0-318' is not a range of structure ids 0 to 317"},
    {"a malformed structure list", RACE, "0    0 ",
     "0    0       0  0  0  0  0  0  0      0    0    0    0    0    0    0  1,,2", 0, DB_FULL,
     "structures: expected"},
    {"a listed structure that does not exist", RACE, "0    0 ",
     "0    0       0  0  0  0  0  0  0      0    0    0    0    0    0    0  99-101", 0, DB_WITHOUT_100,
     "structure 100 does not exist"},
    {"derived sets without a structure database", RACE, "0    0 ", nullptr, 0, DB_NONE, "none is built"},
    {"a line with a column missing", RACE, "0    0 ", "0    0       0  0  0  0  0  0  0      0    0  levels", 0,
     DB_FULL, "(17 words)"},
};

// GoogleTest finds this overload by the type of its argument and uses it to print the parameter,
// which then shows as the case's description.
void PrintTo(const BrokenCase &c, std::ostream *os) { *os << c.what; }

class TechBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(TechBroken, IsRefusedWithItsMessage)
{
    const BrokenCase &c = GetParam();
    // The order must match the enum TREE, FIELDS, RACE, because the case's source number is used
    // as the index.
    std::string texts[3] = {TechFixtureSourceText("techtree.txt"), TechFixtureSourceText("tecfield.txt"),
                            TechFixtureSourceText("racetech.txt")};
    std::string &text = texts[c.source];
    int line = TechFixtureFindLine(text, c.linePrefix);
    // Stops here when the real source no longer has the line, as there would be nothing to
    // replace.
    ASSERT_GT(line, 0) << c.linePrefix;
    if (c.replacement != nullptr)
        text = TechFixtureReplaceLine(text, line, c.replacement);
    // Finds the replacement text and cuts after the newline that ends it. This works only for a
    // case with a replacement, so dropAfter must not be combined with a null one. For technology
    // 76 it removes the description lines that follow.
    if (c.dropAfter)
        text = text.substr(0, text.find('\n', text.find(c.replacement)) + 1);

    // Leaves structure 100 out, so the range 99-101 has both ends present and a gap in the middle.
    std::vector<TechFixtureStructure> list =
        TechFixtureAllStructures(c.db == DB_WITHOUT_100 ? std::vector<int>{100} : std::vector<int>{});
    // Index 3 is structure 3 in the complete list. The name is written in capitals, so the clash
    // with technology 0 has to be found without regard to case.
    if (c.db == DB_NAMED_LIKE_A_TECH)
        list[3].name = "CULTIVATED BIOMES";
    std::vector<uint8_t> desc;
    std::vector<uint8_t> edifice = TechFixtureEdifice(list, &desc);

    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // The null pointer stands for having no structure database at all, which is different from one
    // without structures.
    EXPECT_EQ(TechFixtureCompile(texts[0], texts[1], texts[2], c.db == DB_NONE ? nullptr : &edifice, &members,
                                 &errors),
              0)
        << c.what;
    // A refused build may not hand over the files that were fine; the list has to stay empty.
    EXPECT_TRUE(members.empty()) << c.what;
    EXPECT_NE(TechFixtureJoined(errors).find(c.expected), std::string::npos)
        << c.what << ": expected \"" << c.expected << "\" in:\n"
        << TechFixtureJoined(errors);
}

INSTANTIATE_TEST_SUITE_P(Sources, TechBroken, ::testing::ValuesIn(kBroken));

TEST(TechCompile, FolderRefusesAStrayFile)
{
    namespace fs = std::filesystem;
    fs::path dir = TestWorkPath("stray-tech");
    // Removes what an earlier run may have left, since the compiler looks at all files in the
    // folder and a leftover could change the result.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Binary mode keeps the line ends of the source texts as they are.
    for (const char *name : {"techtree.txt", "tecfield.txt", "racetech.txt"})
        std::ofstream(dir / name, std::ios::binary) << TechFixtureSourceText(name);
    std::ofstream(dir / "techtre.txt") << "# a misnamed copy\n";

    std::vector<uint8_t> desc;
    // The folder compiler gets the structure database through the member list, so it has to be in
    // there before the call.
    std::vector<ResMember_t> members{{"edifice.bst", TechFixtureEdifice(TechFixtureAllStructures(), &desc)}};
    std::vector<std::string> errors;
    EXPECT_EQ(TechCompileFolder(dir.string(), "tech", &members, &errors), 0);
    EXPECT_NE(TechFixtureJoined(errors).find("tech/techtre.txt: not a technology source"), std::string::npos)
        << TechFixtureJoined(errors);
    // Only the database put in beforehand remains, so nothing was added by the failed run.
    EXPECT_EQ(members.size(), 1u);

    // The same folder and member list then build without the stray file, which shows that it was
    // the sole reason for the refusal.
    fs::remove(dir / "techtre.txt");
    errors.clear();
    EXPECT_EQ(TechCompileFolder(dir.string(), "tech", &members, &errors), 1) << TechFixtureJoined(errors);
    EXPECT_NE(FindMember(members, "racetech.tec"), nullptr);
}

// Start sets: which structures of a small database a race knows at given
// levels.
struct DeriveCase {
    const char *what;
    int race;
    // One level per field, with the field number as the index.
    int levels[TECH_FIELD_COUNT];
    std::vector<int> known;
};

// Of every race unless said: 0: field 0 level 0; 1: field 0 level 2; 2: field
// 1 level 1, empires 1 and 3 excluded; 3: field 6 level 1; 4: minor race 7's
// own, field 0 level 0; 5: field 2 level 0, kept by empire 0; 6: field 2
// level 1, replaces 5; 7: field 2 level 0, kept by empire 2, itself
// replacing 8; 8: field 2 level 0; 9: field 2 level 2, replaces 7; 10: field
// 0 level 0, of races 0 and 7 only.
std::vector<TechFixtureStructure> DeriveStructures()
{
    // The arguments after id, field and level are a bit mask of excluded empires, the id of the
    // structure replaced, a bit mask of empires that keep the replaced one, and the races allowed.
    // In the mask 0x0A bits 1 and 3 are set, for empires 1 and 3. 0x7FFF fills the place of the
    // replaced id where nothing is replaced.
    std::vector<TechFixtureStructure> s = {
        TechStructure(0, 0, 0),
        TechStructure(1, 0, 2),
        TechStructure(2, 1, 1, 0x0A),
        TechStructure(3, 6, 1),
        TechStructure(4, 0, 0, 0, 0x7FFF, 0, {7}),
        TechStructure(5, 2, 0, 0, 0x7FFF, 0x01),
        TechStructure(6, 2, 1, 0, 5),
        TechStructure(7, 2, 0, 0, 8, 0x04),
        TechStructure(8, 2, 0),
        TechStructure(9, 2, 2, 0, 7),
        TechStructure(10, 0, 0, 0, 0x7FFF, 0, {0, 7}),
    };
    return s;
}

// With field 2 at level 2, structures 5 to 9 are all within reach. For empire 4, 6 removes 5, 9
// removes 7 and 7 removes 8, which leaves 6 and 9: 8 goes although 7 goes too. Empire 2 keeps 7,
// and 8 is still removed. Empire 0 at level 1 keeps 5 beside its successor 6, while 7 takes the
// place of 8.
const DeriveCase kDerive[] = {
    {"nothing above the levels, nothing of other races", 5, {0, 0, 0, 0, 0, 0, 0}, {0, 5, 7}},
    {"the minor race's own building, not another's", 7, {0, 0, 0, 0, 0, 0, 0}, {0, 4, 5, 7, 10}},
    {"replacements remove for a minor race", 5, {2, 1, 2, 0, 0, 0, 1}, {0, 1, 2, 3, 6, 9}},
    {"an excluded empire lacks the structure", 1, {2, 1, 0, 0, 0, 0, 0}, {0, 1, 5, 7}},
    {"the exclusion does not touch minor races", 6, {0, 1, 0, 0, 0, 0, 0}, {0, 2, 5, 7}},
    {"a kept structure stays; its chain ends", 0, {0, 0, 1, 0, 0, 0, 0}, {0, 5, 6, 7, 10}},
    {"a kept structure stays; the next one down goes", 2, {0, 0, 2, 0, 0, 0, 0}, {0, 6, 7, 9}},
    {"an empire without the keep loses it", 4, {0, 0, 2, 0, 0, 0, 0}, {0, 6, 9}},
};

void PrintTo(const DeriveCase &c, std::ostream *os) { *os << c.what; }

class TechDerive : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(TechDerive, KnowsWhatTheLevelsBring)
{
    const DeriveCase &c = GetParam();
    std::vector<uint8_t> desc;
    std::vector<uint8_t> edifice = TechFixtureEdifice(DeriveStructures(), &desc);
    uint32_t set[TECH_SET_WORDS];
    // Fills the set with ones first, so a word that the function does not write, or only adds bits
    // to, shows up as a difference.
    std::memset(set, 0xFF, sizeof(set));
    std::string error;
    ASSERT_EQ(TechDeriveStructureSet(edifice, c.race, c.levels, set, &error), 1) << error;
    uint32_t expected[TECH_SET_WORDS] = {};
    // Structure n is bit n % 32 of word n / 32; structure 10 is bit 10 of word 0.
    for (int id : c.known)
        expected[id / 32] |= 1u << (id % 32);
    for (int w = 0; w < TECH_SET_WORDS; w++)
        EXPECT_EQ(set[w], expected[w]) << c.what << ", word " << w;
}

INSTANTIATE_TEST_SUITE_P(Sets, TechDerive, ::testing::ValuesIn(kDerive));

TEST(TechCompile, DerivedSetsReachTheStartRecords)
{
    std::vector<uint8_t> desc;
    std::vector<uint8_t> edifice = TechFixtureEdifice(DeriveStructures(), &desc);
    std::string race = TechFixtureSourceText("racetech.txt");
    int line = TechFixtureFindLine(race, "6    0 ");
    ASSERT_GT(line, 0);
    // The last column lists ids here in place of the word "levels", so this record must take 3, 8
    // and 9 as they stand. By its levels alone the race would get 0, 5 and 7.
    race = TechFixtureReplaceLine(race, line,
                                  "6    0       0  0  0  0  0  0  0      0    0    0    0    0    0    0  3,8-9");
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    ASSERT_EQ(TechFixtureCompile(TechFixtureSourceText("techtree.txt"), TechFixtureSourceText("tecfield.txt"), race,
                                 &edifice, &members, &errors),
              1)
        << TechFixtureJoined(errors);
    const ResMember_t *file = FindMember(members, "racetech.tec");
    ASSERT_NE(file, nullptr);
    // Entry of minor race 6 at level 0: the listed ids. Entry of minor race 7
    // at level 0: derived, with its own building 4.
    const uint8_t *p = file->data.data();
    const int entries[2] = {RaceTechEntryIndex(6, 0), RaceTechEntryIndex(7, 0)};
    // The second word is the set that the table above expects for race 7 with all levels at 0.
    const uint32_t words[2] = {(1u << 3) | (1u << 8) | (1u << 9), (1u << 0) | (1u << 4) | (1u << 5) | (1u << 7) | (1u << 10)};
    for (int i = 0; i < 2; i++) {
        // The front of the file is a table of 4-byte offsets, counted from the start of the file,
        // that lead to the records.
        uint32_t at = LeRead32(p + 4 * entries[i]);
        // Checks that the whole record lies inside the file before its fields are read.
        ASSERT_LE(at + 108u, file->data.size());
        EXPECT_EQ(LeRead16(p + at), i == 0 ? 6 : 7);
        // The structure set starts at byte 60 of the record.
        EXPECT_EQ(LeRead32(p + at + 60), words[i]) << "entry " << entries[i];
        // The small database has ids up to 10, so all bits fall into word 0 and the others must be
        // zero.
        for (int w = 1; w < TECH_SET_WORDS; w++)
            EXPECT_EQ(LeRead32(p + at + 60 + 4 * w), 0u);
    }
}

}  // namespace
