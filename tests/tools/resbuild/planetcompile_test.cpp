// The planet compiler: the real sources build, and sources that break what
// the game relies on are refused with a message that says why.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/planetsfixture.h"

namespace {

// Reads the whole file unchanged. A file that cannot be opened gives an empty text here, without a
// message; it shows only when the text is compiled.
std::string ReadSource(const char *file)
{
    std::ifstream in(std::string(HV_DATA_DIR) + "/planets/" + file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Gives each test its own copy of all seven sources, so one may be spoiled without touching the
// others.
PlanetSourceTexts_t RealTexts()
{
    PlanetSourceTexts_t t;
    t.catalogue = ReadSource(PLANETCOMPILE_CATALOGUE);
    t.environ = ReadSource(PLANETCOMPILE_ENVIRON);
    t.homes = ReadSource(PLANETCOMPILE_HOMES);
    t.space = ReadSource(PLANETCOMPILE_SPACE);
    t.bonus = ReadSource(PLANETCOMPILE_BONUS);
    t.habit = ReadSource(PLANETCOMPILE_HABIT);
    t.growth = ReadSource(PLANETCOMPILE_GROWTH);
    return t;
}

// The race compiler's members, as the resource builder has them before the
// planet compiler runs.
std::vector<ResMember_t> RaceMembers()
{
    std::vector<ResMember_t> m;
    std::vector<std::string> errors;
    // An EXPECT, as the function returns a value. If the race sources fail to build, the planet
    // tests still run, but with whatever members there are.
    EXPECT_EQ(RaceCompileFolder(std::string(HV_DATA_DIR) + "/races", "data/races", &m, &errors), 1);
    return m;
}

// Changes only the first place where from occurs. The blanks between columns are part of the
// match, so realigning a table under data/planets can make a case fail here. ASSERT leaves only
// this helper, not the test that called it, though that test is marked as failed.
void Replace(std::string *text, const std::string &from, const std::string &to)
{
    size_t at = text->find(from);
    ASSERT_NE(at, std::string::npos) << "the source has no '" << from << "'";
    text->replace(at, from.size(), to);
}

// Drops every line holding needle.
void DropLines(std::string *text, const std::string &needle)
{
    // Unlike Replace, this does not complain when nothing matches; the text then stays good and
    // the refusal test fails because the compile succeeds.
    std::istringstream in(*text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find(needle) == std::string::npos)
            out += line + "\n";
    *text = out;
}

// Builds from the real texts and runs the game's own image check on each resulting file, so
// compiler and game must agree on the formats.
TEST(PlanetCompile, RealSourcesBuildEveryFile)
{
    // The compiler finds the race records in this list and adds its own files to it.
    std::vector<ResMember_t> members = RaceMembers();
    std::vector<std::string> errors;
    ASSERT_EQ(PlanetCompileTexts("data/planets", RealTexts(), &members, &errors), 1);
    // A success must come without messages too; each one is shown as its own failure.
    for (const std::string &e : errors)
        ADD_FAILURE() << e;
    const char *names[] = {PLANET_CATALOGUE_FILE, PLANET_ENVIRON_FILE, PLANET_MAJOR_FILE, PLANET_SPACE_FILE,
                           PLANET_BONUS_FILE,     HABIT_FILE,          POP_GROWTH_FILE};
    char message[160];
    for (const char *name : names) {
        // Stays null if no member has the name, which the ASSERT below reports before the data is
        // used.
        const ResMember_t *found = nullptr;
        for (const ResMember_t &m : members)
            if (m.name == name)
                found = &m;
        ASSERT_NE(found, nullptr) << name;
        const uint8_t *d = found->data.data();
        const int32_t n = (int32_t)found->data.size();
        // Each format has its own check. The space and bonus files share one record layout and so
        // the last branch. For these two and the habitability file the number of records, 24 or
        // 40, is compared as well.
        int32_t good = 0;
        if (found->name == PLANET_CATALOGUE_FILE)
            good = PlanetCheckCatalogueImage(d, n, message, sizeof(message));
        else if (found->name == PLANET_ENVIRON_FILE)
            good = EnvironCheckImage(d, n, message, sizeof(message));
        else if (found->name == PLANET_MAJOR_FILE)
            good = MajorPlanetsCheckImage(d, n, message, sizeof(message));
        else if (found->name == HABIT_FILE)
            good = HabitCheckImage(d, n, message, sizeof(message)) && n == 40 * HABIT_RECORD_SIZE;
        else if (found->name == POP_GROWTH_FILE)
            good = PopGrowthCheckImage(d, n, message, sizeof(message));
        else
            good = PlanetValueCheckImage(d, n, message, sizeof(message)) && n == 24 * PLANET_VALUE_RECORD_SIZE;
        EXPECT_EQ(good, 1) << name << ": " << message;
    }
}

// One way to spoil a good set of sources, with the refusal it must lead to.
struct Refusal {
    const char *what;
    // Changes the texts in place; it is given a fresh copy each time.
    std::function<void(PlanetSourceTexts_t *)> breakIt;
    // A part of the expected message, found anywhere in it.
    const char *message;
};

// Each entry breaks a single rule in texts that otherwise compile. The first two differ in what
// they drop: rows with '-' as home race, so that only home planets of the climate remain, or every
// row of the climate. Raising 0.13 to 0.23 brings the sum to 1.1000. "Snow" shows that a home
// planet is looked up by the beginning of its name, and that finding a longer name is refused.
// "arctic    small " ends in a blank so that the columns keep their places.
const Refusal kRefusals[] = {
    {"a climate without planets to draw", [](PlanetSourceTexts_t *t) { DropLines(&t->catalogue, "-    vto"); },
     "no planet of climate volcanic to draw"},
    {"a climate without planets at all", [](PlanetSourceTexts_t *t) { DropLines(&t->catalogue, "volcanic "); },
     "no planet of climate volcanic"},
    {"a name twice", [](PlanetSourceTexts_t *t) { Replace(&t->catalogue, "\"Snowveil\"", "\"Rimeglass\""); },
     "is given on line"},
    {"a race without a home planet", [](PlanetSourceTexts_t *t) { DropLines(&t->catalogue, "\"Ulmarra\""); },
     "race 7 has no home planet"},
    {"two home planets of one race", [](PlanetSourceTexts_t *t) { Replace(&t->catalogue, "   8    tro", "   7    tro"); },
     "race 7 has a home planet on line"},
    {"a gas giant home", [](PlanetSourceTexts_t *t) { Replace(&t->catalogue, "oceanic   large   humid        310  310    7",
                                                            "gasgiant  large   humid        310  310    7"); },
     "a home planet cannot be a gas giant"},
    {"a bonus key of its own", [](PlanetSourceTexts_t *t) { Replace(&t->catalogue, "thin           0    0    -    atos.ani",
                                                                  "thin         100    0    -    atos.ani"); },
     "a bonus key is 0, 310 or 620"},
    {"an unknown climate", [](PlanetSourceTexts_t *t) { Replace(&t->catalogue, "arctic    small   thin", "jungle    small   thin"); },
     "unknown climate 'jungle'"},
    {"a race id beyond the races", [](PlanetSourceTexts_t *t) { Replace(&t->catalogue, "   7    jro", "  35    jro"); },
     "home race 35 is out of range"},
    {"an unquoted planet name", [](PlanetSourceTexts_t *t) { Replace(&t->catalogue, "\"Snowveil\"", "Snowveil"); },
     "the planet name must be a quoted text"},
    {"the gas giant renamed", [](PlanetSourceTexts_t *t) { Replace(&t->environ, "\"gas giant\"", "\"cloud giant\""); },
     "climate 3 is the gas giant"},
    {"a second gas giant", [](PlanetSourceTexts_t *t) { Replace(&t->environ, "\"tundra\"", "\"gas giant\""); },
     "only climate 3 may be named"},
    {"probabilities that do not add up", [](PlanetSourceTexts_t *t) { Replace(&t->environ, "0.13", "0.23"); },
     "add up to 1.1000, not 1"},
    {"an environment type missing", [](PlanetSourceTexts_t *t) { DropLines(&t->environ, "\"humid\""); },
     "environment type 12 is missing"},
    {"a probability for an atmosphere", [](PlanetSourceTexts_t *t) { Replace(&t->environ, "\"thin\"         -", "\"thin\" 0.1"); },
     "an atmosphere has no draw probability"},
    {"a home planet not in the catalogue", [](PlanetSourceTexts_t *t) { Replace(&t->homes, "\"Oruun\"", "\"Nowhere\""); },
     "no planet \"Nowhere\" in the catalogue"},
    {"a home planet name that begins another",
     [](PlanetSourceTexts_t *t) { Replace(&t->homes, "\"Oruun\"", "\"Snow\""); },
     "whose name begins with \"Snow\" is \"Snowveil\""},
    {"an empire without its home planet", [](PlanetSourceTexts_t *t) { DropLines(&t->homes, "\"Kelvara\""); },
     "the home planet of empire 0 is not among its planets"},
    {"another race's home planet", [](PlanetSourceTexts_t *t) { Replace(&t->homes, "\"Oruun\"", "\"Ulmarra\""); },
     "is the home planet of race 7"},
    {"an empire missing", [](PlanetSourceTexts_t *t) { Replace(&t->homes, "empire 4", "empire 3"); },
     "empire 3 is given on line"},
    {"a race name the race records do not have",
     [](PlanetSourceTexts_t *t) { Replace(&t->homes, "\"Kelvaar\"", "\"Kelvaran\""); },
     "in the race records, not \"Kelvaran\""},
    {"a level beyond 10", [](PlanetSourceTexts_t *t) { Replace(&t->homes, "\"Oruun\"            2", "\"Oruun\" 11"); },
     "level 11 is out of range"},
    {"a space record missing", [](PlanetSourceTexts_t *t) { DropLines(&t->space, "terran    large"); },
     "no record for terran large"},
    {"a space value out of range", [](PlanetSourceTexts_t *t) { Replace(&t->space, "arctic    small     20", "arctic    small   9999"); },
     "value 9999 is out of range"},
    {"a bonus record twice", [](PlanetSourceTexts_t *t) { Replace(&t->bonus, "arctic    medium", "arctic    small "); },
     "arctic small is given on line"},
    {"a habitability record missing", [](PlanetSourceTexts_t *t) { DropLines(&t->habit, "desert    humid"); },
     "no record for desert humid"},
    {"a habitability above 20", [](PlanetSourceTexts_t *t) { Replace(&t->habit, "arctic    caustic      0", "arctic    caustic     21"); },
     "habitability 21 is out of range"},
    {"a gap between growth steps", [](PlanetSourceTexts_t *t) { Replace(&t->growth, "  100    300", "  120    300"); },
     "not where the step on line"},
    {"growth from above 0", [](PlanetSourceTexts_t *t) { Replace(&t->growth, "    0    100", "    5    100"); },
     "the first step begins at population 0"},
    {"a growth step of no range", [](PlanetSourceTexts_t *t) { Replace(&t->growth, " 4000  32000", " 4000   4000"); },
     "the step must end above where it begins"},
};

// GoogleTest finds this through the type of its argument and shows the description for a case
// instead of its raw bytes. It must stay in the namespace of Refusal to be found.
void PrintTo(const Refusal &r, std::ostream *os) { *os << r.what; }

// Needs no set-up of its own; it only carries the parameter.
class PlanetCompileRefusal : public testing::TestWithParam<Refusal> {};

// Runs once for each entry of kRefusals: spoils a copy, compiles it and checks the result, the
// member list and the messages.
TEST_P(PlanetCompileRefusal, RefusedWithItsReason)
{
    const Refusal &r = GetParam();
    PlanetSourceTexts_t texts = RealTexts();
    r.breakIt(&texts);
    std::vector<ResMember_t> members = RaceMembers();
    // The race members are in the list already, so a refusal is checked against this number and
    // not against zero: no planet file may be added, not even one whose own source is good.
    const size_t before = members.size();
    std::vector<std::string> errors;
    EXPECT_EQ(PlanetCompileTexts("data/planets", texts, &members, &errors), 0) << r.what;
    EXPECT_EQ(members.size(), before);
    // Other messages may come along, as one change can break several rules.
    bool found = false;
    for (const std::string &e : errors)
        found = found || e.find(r.message) != std::string::npos;
    EXPECT_TRUE(found) << r.what << ": no message with '" << r.message << "'";
    // Position 0 means that the message starts with the folder's name, so whoever reads it knows
    // which source to open.
    for (const std::string &e : errors)
        EXPECT_EQ(e.rfind("data/planets/", 0), 0u) << e;
}

INSTANTIATE_TEST_SUITE_P(Sources, PlanetCompileRefusal, testing::ValuesIn(kRefusals));

// Here the planet sources are good and the race record is spoiled, to show that the check runs
// from the races to the planets too.
TEST(PlanetCompile, RaceKeysMustNameHomePlanets)
{
    std::vector<ResMember_t> members = RaceMembers();
    for (ResMember_t &m : members)
        if (m.name == RACE_RECORD_FILE) {
            // A key that no home planet in the catalogue has.
            int16_t key = 40;
            // Overwrites just this field of race 9, at an offset taken from the record's
            // description. The copy goes byte by byte because the data need not be aligned for a
            // 16-bit write.
            std::memcpy(m.data.data() + RaceRecordFileOffset(9, "homePlanetKey"), &key, sizeof(key));
        }
    std::vector<std::string> errors;
    EXPECT_EQ(PlanetCompileTexts("data/planets", RealTexts(), &members, &errors), 0);
    // Exactly one message: the other races keep their valid keys. It must be an ASSERT, as
    // errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("race 9"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("home-planet key 40 names no home planet"), std::string::npos) << errors[0];
}

// Makes the same change of name that kRefusals expects to be refused, but leaves the race members
// out. With nothing to compare the name with, the compile succeeds.
TEST(PlanetCompile, WithoutRaceRecordsTheNamesAreNotChecked)
{
    PlanetSourceTexts_t texts = RealTexts();
    Replace(&texts.homes, "\"Kelvaar\"", "\"Kelvaran\"");
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(PlanetCompileTexts("data/planets", texts, &members, &errors), 1);
    // The list started empty, so these are the seven planet files alone.
    EXPECT_EQ(members.size(), 7u);
}

}  // namespace
