// The ship compiler: the committed sources build the five files, and the
// sources it refuses, each with its file and line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/monster.h"
#include "source/game/race.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techformat.h"
#include "tests/support/racefixture.h"
#include "tools/resbuild/racecompile.h"
#include "tools/resbuild/shipcompile.h"

namespace {

// Runs the ship compiler over the committed class and name sources, checking both the bytes it
// produces and the messages it refuses with. Most tests start from BaseMembers, a member list of
// compiled races and a made-up technology tree, and hand it to ShipCompileTexts, which appends its
// files there and returns 1, or returns 0 and fills the error list. Good output is looked up with
// Find and decoded record by record. Bad sources are made in memory by editing the committed text,
// one row of kBad at a time, so rewording classes.txt or names.txt can break a row whose search
// text it held.
std::string ShipSource(const char *name) { return RaceFixtureReadSource(std::string("ships/") + name); }

// A technology tree of every field and level, as the tech compiler writes
// its records (only index, field and level are read here).
std::vector<uint8_t> Tree()
{
    // The zero fill gives every field not written below a fixed value.
    std::vector<uint8_t> tree((size_t)TECH_RECORD_COUNT * sizeof(TechTreeRecord_t), 0);
    for (int i = 0; i < TECH_RECORD_COUNT; i++) {
        uint8_t *r = tree.data() + (size_t)i * sizeof(TechTreeRecord_t);
        LeWrite16(r + offsetof(TechTreeRecord_t, index), (uint16_t)i);
        // Records run field by field, so the quotient is the field and the remainder the level.
        // With 11 levels to a field, record 63 is field 5, level 8.
        r[offsetof(TechTreeRecord_t, techField)] = (uint8_t)(i / TECH_LEVEL_COUNT);
        r[offsetof(TechTreeRecord_t, techLevel)] = (uint8_t)(i % TECH_LEVEL_COUNT);
    }
    return tree;
}

// The members the ship compiler reads: the tree and the committed races.
std::vector<ResMember_t> BaseMembers(const std::vector<uint8_t> &tree = Tree())
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one. A failure here is recorded and the calling test goes on.
    EXPECT_EQ(RaceCompileTexts("races", RaceFixtureReadSource("races/races.csv"),
                               RaceFixtureReadSource("races/racedesc.txt"),
                               RaceFixtureReadSource("races/provinces.csv"), &members, &errors),
              1)
        << RaceFixtureJoined(errors);
    // The tree joins the race files in the same list, as the compiler looks for its inputs in the
    // list it also appends to.
    members.push_back(ResMember_t{TECH_TREE_FILE, tree});
    return members;
}

// Returns a pointer into the list, or null when no member has the name. Adding to the list can
// move its members, so look files up only after the compile that appends them.
const std::vector<uint8_t> *Find(const std::vector<ResMember_t> &members, const char *name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m.data;
    return nullptr;
}

TEST(ShipCompile, TheCommittedSourcesBuildTheFiveFiles)
{
    std::vector<ResMember_t> members = BaseMembers();
    // The list already holds the race files and the tree, so the five new files are counted from
    // here.
    const size_t before = members.size();
    std::vector<std::string> errors;
    ASSERT_EQ(ShipCompileTexts("ships", ShipSource("classes.txt"), ShipSource("names.txt"), &members, &errors), 1)
        << RaceFixtureJoined(errors);
    EXPECT_EQ(members.size(), before + 5);
    const std::vector<uint8_t> *list = Find(members, SHIP_CLASS_LIST_FILE);
    const std::vector<uint8_t> *tech = Find(members, SHIP_CLASS_TECH_FILE);
    const std::vector<uint8_t> *race = Find(members, SHIP_CLASS_RACE_FILE);
    const std::vector<uint8_t> *desc = Find(members, SHIP_CLASS_DESC_FILE);
    const std::vector<uint8_t> *names = Find(members, SHIP_NAME_FILE);
    // The size checks below dereference all five pointers, so a missing file has to end the test
    // here.
    ASSERT_TRUE(list && tech && race && desc && names);
    // The sizes are asserted because the loops below read at computed offsets: 125 classes of 288
    // and of 16 bytes, and 35 races of 4 bytes.
    ASSERT_EQ(list->size(), 125u * 288u);
    ASSERT_EQ(tech->size(), 125u * 16u);
    ASSERT_EQ(race->size(), 35u * 4u);
    for (int32_t id = 0; id < 125; id++) {
        ShipClassRecord_t r{};
        ShipTechRecord_t t{};
        // A class id is also its position in both files: class 2 starts at byte 576 of the class
        // list and at byte 32 of the technology file.
        FieldTableDecode(&GShipClassTable, list->data() + id * 288, &r);
        FieldTableDecode(&GShipTechTable, tech->data() + id * 16, &t);
        EXPECT_EQ(r.classId, id);
        EXPECT_EQ(t.classId, id);
        // The race is stored in both files, and the two copies must agree.
        EXPECT_EQ(r.ownerRace, t.race) << id;
        // Read from the raw record rather than the decoded one: these four bytes must be zero in
        // the file, while the text itself is reached through descOffset.
        EXPECT_EQ(LeRead32(list->data() + id * 288 + 80), 0u) << "the description slot";
        // Asserted because the next line reads text at this offset. The length check then refuses
        // an empty description.
        ASSERT_LT(r.descOffset, desc->size());
        EXPECT_GT(std::strlen((const char *)desc->data() + r.descOffset), 0u) << id;
    }
    // Each race's first class, -1 for a race without ships.
    for (int32_t r = 0; r < 35; r++) {
        // The word is read unsigned and cast, so 0xFFFFFFFF becomes -1.
        int32_t first = (int32_t)LeRead32(race->data() + r * 4);
        if (first < 0) {
            // No negative value other than -1 may mark a race without ships.
            EXPECT_EQ(first, -1);
            continue;
        }
        ShipTechRecord_t t{};
        FieldTableDecode(&GShipTechTable, tech->data() + first * 16, &t);
        EXPECT_EQ(t.race, r);
        // A race's classes stand together, so looking one class back is enough to prove this is
        // the first. Class 0 has nothing before it, and the test keeps the read from starting
        // ahead of the file.
        if (first > 0) {
            FieldTableDecode(&GShipTechTable, tech->data() + (first - 1) * 16, &t);
            EXPECT_NE(t.race, r) << "the first class has no class of its race before it";
        }
    }
    EXPECT_EQ((int32_t)LeRead32(race->data() + 0), 0);
    EXPECT_EQ((int32_t)LeRead32(race->data() + 5 * 4), -1) << "the Tessaline build no ships";
    // The names: 62 counts, the first record's offset, 44 bytes a name.
    ASSERT_GE(names->size(), (size_t)SHIP_NAME_HEADER_SIZE);
    size_t total = 0;
    for (int32_t l = 0; l < SHIP_NAME_LIST_COUNT; l++) {
        int32_t n = (int32_t)LeRead32(names->data() + l * 4);
        // The compiler refuses lists of 0, 2 and 3 names, as rows of kBad show, so a committed
        // list has one name or at least four.
        EXPECT_TRUE(n == 1 || n >= 4) << l;
        total += (size_t)n;
    }
    // 62 counts of 4 bytes fill bytes 0 to 247, so the offset stands at 248. It must point
    // straight behind the header.
    EXPECT_EQ(LeRead32(names->data() + 248), (uint32_t)SHIP_NAME_HEADER_SIZE);
    // Header and names account for the whole file, so padding or a count that disagrees with the
    // records would show here.
    EXPECT_EQ(names->size(), SHIP_NAME_HEADER_SIZE + total * 44);
    // A name's text starts 4 bytes into its 44-byte record. The first record is the first name of
    // list 0.
    EXPECT_STREQ((const char *)names->data() + SHIP_NAME_HEADER_SIZE + 4, "Meridian Station");
}

// The first occurrence of what in text replaced (the text must hold it).
std::string Replaced(std::string text, const std::string &what, const std::string &with)
{
    // Only the first occurrence changes, so the search text must be long enough to hit the
    // intended class first. Text that is no longer in the source is reported and returned
    // unedited, as replacing at npos would throw.
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// Takes a whole source and returns a changed copy. The type holds Swap's closures, a pair joined
// by Both, a plain function or a lambda alike, so one table can mix them.
typedef std::function<std::string(const std::string &)> Edit;

// The strings are captured by value because the edit runs long after the arguments, often
// temporaries of the table's initializer, are gone.
Edit Swap(const std::string &what, const std::string &with)
{
    return [what, with](const std::string &text) { return Replaced(text, what, with); };
}

// The first 18 classes (empire 0) all need level 1 of construction.
std::string EveryEmpireClassNeedsOneTech(const std::string &text)
{
    std::string out = text;
    // Carries the search position from one class to the next, so that each round finds the
    // following tech line.
    size_t at = 0;
    for (int n = 0; n < 18; n++) {
        // "\n    tech " and its six levels "0 0 0 0 0 0" or the like.
        at = out.find("\n    tech ", at);
        EXPECT_NE(at, std::string::npos);
        // The marker is 10 characters and six one-digit levels with their blanks are 11, so 21
        // characters give way to 21. A two-digit level among these classes would leave a stray
        // digit behind. The 1 stands third, which is field 2 counted from 0.
        out.replace(at, 10 + 11, "\n    tech 0 0 1 0 0 0");
        // Steps past the marker just handled; otherwise the next search would find the same line
        // again.
        at += 10;
    }
    return out;
}

// Both edits, one after the other.
Edit Both(Edit a, Edit b)
{
    // The second edit sees the first one's result. Empire 0 has two classes of role 7, so both
    // must change before it is left without a starbase.
    return [a, b](const std::string &text) { return b(a(text)); };
}

// List 0 made of count names.
std::string ListZeroOf(const std::string &text, int count)
{
    // The numbered names all differ, so the check for a repeated name cannot be what refuses the
    // list.
    std::string names;
    for (int i = 0; i < count; i++)
        names += "    Station " + std::to_string(i) + "\n";
    size_t at = text.find("list 0\n");
    // A list ends at the blank line behind it. This finds the newline of its last name, and
    // copying resumes one character later so that the blank line stays. With a count of 0 the
    // header is followed directly by that blank line.
    size_t end = text.find("\n\n", at);
    EXPECT_NE(at, std::string::npos);
    return text.substr(0, at) + "list 0\n" + names + text.substr(end + 1);
}

// One broken source. The edit is applied to one of the two texts while the other stays as
// committed, and message and where must both fit the same error.
struct BadSource {
    const char *what;
    bool names;            // the edit is of names.txt, not classes.txt
    Edit edit;
    const char *message;   // a part of some message
    const char *where;     // "file:line" the message begins with ("" when the file's name alone)
};

// One edit can break several rules, so a row asks only that its own message be among those
// reported. Giving a class of race 8 to race 5 serves two rows, one for each race, and turning
// list 61 into a second list 60 serves three. Many values sit just past a limit: level 11, cost
// 65536, list 62, rating 15869. The two rows with a lower-case copy of an existing name show that
// names are compared without regard to case. When adding a row, check that its search text first
// occurs where you mean it to.
const BadSource kBad[] = {
    {"a class id twice", false, Swap("class 1 \"Far Delta\"", "class 0 \"Far Delta\""), "class 0 again",
     "ships/classes.txt:"},
    {"a class id past the table", false, Swap("class 124 \"Siren Bloom\"", "class 125 \"Siren Bloom\""),
     "out of range (0 to 124)", "ships/classes.txt:"},
    {"a class missing", false, Swap("class 124 \"Siren Bloom\"", "class 123 \"Siren Bloom\""), "missing: 124",
     "ships/classes.txt: "},
    {"a class line without its name", false, Swap("class 2 \"Riverguard\"", "class 2"), "a class begins with",
     "ships/classes.txt:"},
    {"a race's classes apart", false, Swap("race 0  role 2  names 3  picture k06", "race 1  role 2  names 3  picture k06"),
     "stands apart", "ships/classes.txt:"},
    {"an empire without a starbase", false,
     Both(Swap("role 7  names 7  picture k17", "role 6  names 7  picture k17"),
          Swap("role 7  names 7  picture k18", "role 6  names 7  picture k18")),
     "empire 0 has no class of role 7", ""},
    {"an empire's first scout needs a tech", false,
     Swap("picture k01\n    tech 0 0 0 0 0 0", "picture k01\n    tech 0 0 0 0 1 0"),
     "empire 0 needs a class of role 0 that needs no technology", ""},
    {"a race that builds ships has none", false,
     Swap("race 8  role 4  names 42", "race 5  role 4  names 42"), "race 8 builds ships", ""},
    {"a race that builds no ships has one", false,
     Swap("race 8  role 4  names 42", "race 5  role 4  names 42"), "race 5 has classes but builds no ships", ""},
    {"a monster class out of its place", false, Swap("race 36  role 8", "race 37  role 8"),
     "class 115 is the class of monster race 36", ""},
    {"role 8 on an empire's class", false, Swap("role 2  names 3  picture k04", "role 8  names 3  picture k04"),
     "role 8 is the monsters'", "ships/classes.txt:"},
    {"a monster of another role", false, Swap("race 36  role 8", "race 36  role 1"), "a monster's class has role 8",
     "ships/classes.txt:"},
    {"an outpost of a minor race", false, Swap("race 6  role 3", "race 6  role 6"), "only the empires",
     "ships/classes.txt:"},
    {"a starbase of a minor race", false, Swap("race 6  role 3", "race 6  role 7"), "only the empires",
     "ships/classes.txt:"},
    {"role 8 on a minor race's class", false, Swap("race 8  role 4", "race 8  role 8"), "role 8 is the monsters'",
     "ships/classes.txt:"},
    {"a level past the tree", false, Swap("tech 0 6 7 7 6 8", "tech 0 6 7 7 6 11"), "out of range (0 to 10)",
     "ships/classes.txt:"},
    {"fifteen classes of one tech", false, EveryEmpireClassNeedsOneTech,
     "18 classes need level 1 of field 2; one technology may bring a race at most 14", ""},
    {"a replacement of another race", false, Swap("replaces 18", "replaces 0"), "of another race",
     "ships/classes.txt:"},
    {"a starbase replacing a ship", false, Swap("replaces 16", "replaces 12"),
     "ships replace ships and starbases starbases", "ships/classes.txt:"},
    {"a replacement that needs less", false, Swap("tech 0 1 2 1 2 2  replaces 2", "tech 0 1 2 1 2 2  replaces 5"),
     "which needs more of field", "ships/classes.txt:"},
    {"a replacement that comes back", false,
     Swap("picture k03\n    tech 0 0 0 0 0 0", "picture k03\n    tech 0 0 0 0 0 0  replaces 4"), "comes back to it",
     "ships/classes.txt:"},
    {"a class replacing itself", false, Swap("replaces 18", "replaces 19"), "replaces itself", "ships/classes.txt:"},
    {"a colony level past 8", false, Swap("capacity 8", "capacity 9"), "0 to 8", "ships/classes.txt:"},
    {"a troop ship without capacity", false, Swap("  capacity 100", ""), "a troop ship needs a capacity",
     "ships/classes.txt:"},
    {"a warship with a capacity", false, Swap("picture k03", "picture k03  capacity 5"),
     "only colony and troop ships", "ships/classes.txt:"},
    {"a hull of 0", false, Swap("hull 20 ", "hull 0 "), "hull points: 0 is out of range", "ships/classes.txt:"},
    {"a cost of 0", false, Swap("cost 60 ", "cost 0 "), "cost: 0 is out of range", "ships/classes.txt:"},
    {"a cost past 16 bits", false, Swap("cost 60 ", "cost 65536 "), "out of range (1 to 65535)",
     "ships/classes.txt:"},
    {"beams of count 0 with values", false, Swap("beams 1 38 2 1 0 60.0 200", "beams 0 38 2 1 0 60.0 200"),
     "beams with a count of 0 has values", "ships/classes.txt:"},
    {"beams without a range", false, Swap("beams 1 38 2 1 0 60.0 200", "beams 1 38 2 1 0 60.0 0"),
     "the combat engine gives the class none", "ships/classes.txt:"},
    {"torpedoes without a speed", false, Swap("torpedoes 1 50 20 1 30 500", "torpedoes 1 50 20 1 0 500"),
     "torpedoes need", "ships/classes.txt:"},
    {"a picture stem past 8.3", false, Swap("picture k01", "picture k001"), "must be 1 to 3",
     "ships/classes.txt:"},
    {"a picture stem in capitals", false, Swap("picture k01", "picture K01"), "lower-case", "ships/classes.txt:"},
    {"a class name past 39 bytes", false,
     Swap("\"Reedskimmer\"", "\"Reedskimmer of the Long Delta and Far Shore\""), "1 to 39 bytes",
     "ships/classes.txt:"},
    {"a class name twice", false, Swap("class 1 \"Far Delta\"", "class 1 \"reedskimmer\""), "already class 0's",
     "ships/classes.txt:"},
    {"a class without its description", false,
     Swap("    about \"A light, long-legged", "    \"A light, long-legged"), "has no 'about'", "ships/classes.txt:"},
    {"an unknown key", false, Swap("scan 4\n", "scan 4  stealth\n"), "unknown key 'stealth'", "ships/classes.txt:"},
    {"a key twice", false, Swap("cost 60  upkeep 4", "cost 60  cost 61"), "cost again (first on line",
     "ships/classes.txt:"},
    {"a key short of values", false, Swap("shield 1 10 1\n", "shield 1 10\n"), "shield takes 3 values",
     "ships/classes.txt:"},
    {"race 35", false, Swap("race 0  role 0  names 1", "race 35  role 0  names 1"), "race 35 stands for no race",
     "ships/classes.txt:"},
    {"an attack rating past its scale", false, Swap("rating 300 80", "rating 15869 80"),
     "out of range (0 to 15868)", "ships/classes.txt:"},
    {"a name list past 61", false, Swap("names 1  picture k01", "names 62  picture k01"),
     "out of range (0 to 61)", "ships/classes.txt:"},
    {"a text the code page lacks", false, Swap("\"Reedskimmer\"", "\"Reed\xe2\x86\x92skimmer\""), "code page",
     "ships/classes.txt:"},
    // names.txt
    {"a list of two names", true, [](const std::string &t) { return ListZeroOf(t, 2); }, "list 0 has 2 names",
     "ships/names.txt:"},
    {"a list of three names", true, [](const std::string &t) { return ListZeroOf(t, 3); }, "list 0 has 3 names",
     "ships/names.txt:"},
    {"a list without names", true, [](const std::string &t) { return ListZeroOf(t, 0); }, "list 0 has 0 names",
     "ships/names.txt:"},
    {"a list too long to walk", true, [](const std::string &t) { return ListZeroOf(t, 999); },
     "list 0 has 999 names", "ships/names.txt:"},
    {"a name past 37 characters", true, Swap("    Meridian Station\n", "    Meridian Station of the Farthest Outer Rim\n"),
     "a ship name has at most 37", "ships/names.txt:"},
    {"a name twice in its list", true, Swap("    Far Anchorage\n", "    meridian station\n"), "is already in list 0",
     "ships/names.txt:"},
    {"a doubled blank", true, Swap("    Far Anchorage\n", "    Far  Anchorage\n"), "a doubled blank",
     "ships/names.txt:"},
    {"a list twice", true, Swap("list 61    # 34 Rhovanni", "list 60"), "list 60 again", "ships/names.txt:"},
    {"a list missing", true, Swap("list 61    # 34 Rhovanni", "list 60"), "missing: 61", "ships/names.txt: "},
    {"a class naming a missing list", true, Swap("list 61    # 34 Rhovanni", "list 60"),
     "names its ships from list 61, which ships/names.txt does not have", "ships/classes.txt:"},
    {"a list header with a name", true, Swap("list 1\n", "list 1 Kelvaar\n"), "a name list begins with",
     "ships/names.txt:"},
    {"a list past 61", true, Swap("list 61    # 34 Rhovanni", "list 62"), "out of range (0 to 61)",
     "ships/names.txt:"},
};

TEST(ShipCompile, BadSourcesAreRefusedWithTheirFileAndLine)
{
    // Each row edits these unchanged copies, so edits never pile up from row to row.
    const std::string classes = ShipSource("classes.txt");
    const std::string names = ShipSource("names.txt");
    for (const BadSource &c : kBad) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so that no row sees what an earlier compile did to the list.
        std::vector<ResMember_t> members = BaseMembers();
        const size_t before = members.size();
        std::vector<std::string> errors;
        const std::string classText = c.names ? classes : c.edit(classes);
        const std::string nameText = c.names ? c.edit(names) : names;
        // An ASSERT inside the loop: the first row that compiles ends the test, and the rows after
        // it do not run.
        ASSERT_EQ(ShipCompileTexts("ships", classText, nameText, &members, &errors), 0);
        EXPECT_EQ(members.size(), before) << "nothing is added";
        // The two conditions must hold for one message together. Searching backwards from position
        // 0 tests whether the message begins with where. A where that ends in a blank after the
        // colon asks for a message without a line number.
        bool found = false;
        for (const std::string &e : errors)
            found = found || (e.find(c.message) != std::string::npos && e.rfind(c.where, 0) == 0);
        EXPECT_TRUE(found) << RaceFixtureJoined(errors);
    }
}

TEST(ShipCompile, TheMonsterClassesAreTheGamesAndStandInTheCommittedClasses)
{
    // The builder asks of each monster race the class the game makes it with.
    for (int32_t race = 0; race < 50; race++)
        EXPECT_EQ(ShipCompileMonsterClass(race), MonsterClassOfRace(race)) << race;
    // Compiles the committed sources again, so that the mapping is checked against real records
    // and not only against the game's functions.
    std::vector<ResMember_t> members = BaseMembers();
    std::vector<std::string> errors;
    ASSERT_EQ(ShipCompileTexts("ships", ShipSource("classes.txt"), ShipSource("names.txt"), &members, &errors), 1)
        << RaceFixtureJoined(errors);
    const std::vector<uint8_t> *list = Find(members, SHIP_CLASS_LIST_FILE);
    ASSERT_NE(list, nullptr);
    // These nine races are the monsters, and their classes lie among ids 115 to 124. Race 36, for
    // one, has class 115.
    for (int32_t race = 36; race <= 44; race++) {
        const int32_t id = ShipCompileMonsterClass(race);
        // The id is used as an index into the class list below, so its range is settled first.
        ASSERT_GE(id, 115) << race;
        ASSERT_LE(id, 124) << race;
        ShipClassRecord_t r{};
        FieldTableDecode(&GShipClassTable, list->data() + id * 288, &r);
        EXPECT_EQ(r.ownerRace, race) << id;
        EXPECT_EQ(r.role, 8) << id;
        // The way back from class to race must give the same race, which also means that no two
        // monster races share a class.
        EXPECT_EQ(MonsterRaceOfClass(id), race) << id;
    }
    // The minor races' classes are of roles 0-5 and 9 only.
    for (int32_t id = 0; id < 125; id++) {
        ShipClassRecord_t r{};
        FieldTableDecode(&GShipClassTable, list->data() + id * 288, &r);
        // Races below 5 are the empires and races from 36 on the monsters. Roles 6 and 7 belong to
        // the empires and role 8 to the monsters, so none of the three may turn up here.
        if (r.ownerRace >= 5 && r.ownerRace < 35) {
            EXPECT_TRUE((r.role >= 0 && r.role <= 5) || r.role == 9) << id << " role " << r.role;
        }
    }
}

TEST(ShipCompile, LevelsAreCheckedAgainstTheTree)
{
    // The change below hits record 5 * 11 + 8 = 63. Afterwards no record is field 5, level 8, and
    // level 9 of that field stands twice.
    std::vector<uint8_t> tree = Tree();
    // The tree's record of weaponry level 8 says another level.
    tree[(size_t)(5 * 11 + 8) * sizeof(TechTreeRecord_t) + offsetof(TechTreeRecord_t, techLevel)] = 9;
    std::vector<ResMember_t> members = BaseMembers(tree);
    std::vector<std::string> errors;
    // The sources are unedited, so the refusal comes from the tree alone: a committed class with
    // the levels 0 6 7 7 6 8 needs level 8 of field 5.
    ASSERT_EQ(ShipCompileTexts("ships", ShipSource("classes.txt"), ShipSource("names.txt"), &members, &errors), 0);
    bool found = false;
    for (const std::string &e : errors)
        found = found || e.find("the technology tree has no level 8 in field 5") != std::string::npos;
    EXPECT_TRUE(found) << RaceFixtureJoined(errors);
}

TEST(ShipCompile, WithoutTheTreeAndRacesThoseChecksAreLeftOut)
{
    // Left empty on purpose: with no tree and no race files to check against, the same sources
    // must still compile.
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(ShipCompileTexts("ships", ShipSource("classes.txt"), ShipSource("names.txt"), &members, &errors), 1)
        << RaceFixtureJoined(errors);
    // The list started empty, so it holds the compiler's own five files and nothing else.
    EXPECT_EQ(members.size(), 5u);
}

}  // namespace
