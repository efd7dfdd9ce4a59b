// Weight tables: the reader, its refusals, the built tables; the
// development classes and plans of star systems.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/aiweight.h"
#include "source/game/planval.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "tests/support/gamefixture.h"
#include "tests/support/planetsfixture.h"
#include "tests/support/testarchive.h"
#include "tests/source/ai/aiworld.h"
#include "tools/resbuild/aicompile.h"

namespace {

// Checks weight tables from image to value, then the two computations on star systems that stand
// beside them: development classes with their plans, and the worth of a colony site. Table images
// are built in memory, damaged where a refusal is wanted, and opened with stderr captured so that
// the reader's report can be compared as well as its result. The system tests write planets,
// inhabitants and bonuses straight into the galaxy's records and compare the outcome with sums
// worked out by hand. The fixtures bring the memory system up before anything else and take it
// down last, after archives and loaded tables are released.
typedef std::vector<uint8_t> Bytes;

// Columns come first, then rows, and the values run row by row: "Default" holds Food 1.5 and
// Energy -2.0, "Other" holds 3.25 and 4.0. All four differ, so a swapped row or column shows up as
// a wrong number.
Bytes SmallTable()
{
    return AiBuildWeightTable({"Food", "Energy"}, {"Default", "Other"}, {1.5, -2.0, 3.25, 4.0});
}

// Opens an image; what the reader said goes to *said.
AIWeightTable_t *OpenImage(const Bytes &image, std::string *said)
{
    // The capture has to end before the caller's first assertion; otherwise a failure message sent
    // to stderr would end up in the captured text. Callers may pass a temporary image, whose bytes
    // are gone by the time they read values from the table.
    testing::internal::CaptureStderr();
    AIWeightTable_t *table = AIWeightTableOpenImage("test.wtf", image.data(), (int32_t)image.size());
    *said = testing::internal::GetCapturedStderr();
    return table;
}

// The archive is closed before the memory system shuts down, also after tests that opened none.
class AIWeight : public ::testing::Test {
protected:
    void SetUp() override { MemoryInit(); }
    void TearDown() override
    {
        UnzipCloseArchive();
        MemoryShutdown();
    }
};

TEST_F(AIWeight, ValuesByRowAndColumnName)
{
    std::string said;
    AIWeightTable_t *table = OpenImage(SmallTable(), &said);
    ASSERT_NE(table, nullptr) << said;
    EXPECT_EQ(said, "");
    EXPECT_EQ(table->numRows, 2);
    EXPECT_EQ(table->numCols, 2);
    EXPECT_EQ(AIWeightTableGetValue(table, "Default", "Food"), 1.5);
    EXPECT_EQ(AIWeightTableGetValue(table, "Default", "Energy"), -2.0);
    EXPECT_EQ(AIWeightTableGetValue(table, "Other", "Food"), 3.25);
    EXPECT_EQ(AIWeightTableGetValue(table, "Other", "Energy"), 4.0);
    // A failed lookup gives 0.0 and no error, so a caller cannot tell a misspelt name from a
    // weight that really is 0.
    EXPECT_EQ(AIWeightTableGetValue(table, "default", "Food"), 0.0) << "names are case-sensitive";
    EXPECT_EQ(AIWeightTableGetValue(table, "Default", "food"), 0.0);
    EXPECT_EQ(AIWeightTableGetValue(table, "Default", "Distance"), 0.0) << "a missing column reads 0";
    EXPECT_EQ(AIWeightTableGetValue(nullptr, "Default", "Food"), 0.0) << "a missing table reads as empty";

    // A row is a handle of its own with its own free call. It is released here while its table is
    // still open, an order the other tests keep too.
    AIWeightRow_t *row = AIWeightTableGetRow(table, "Other");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(AIWeightRowGetValue(row, "Food"), 3.25);
    EXPECT_EQ(AIWeightRowGetValue(row, "Energy"), 4.0);
    EXPECT_EQ(AIWeightRowGetValue(row, "Near_Minor"), 0.0);
    AIWeightRowFree(row);
    EXPECT_EQ(AIWeightTableGetRow(table, "Missing"), nullptr);
    // Null is accepted by the row read and by both release calls, which lets callers pass on a
    // failed open or lookup without a test. The fixtures below rely on it.
    EXPECT_EQ(AIWeightRowGetValue(nullptr, "Food"), 0.0);
    AIWeightRowFree(nullptr);
    AIWeightTableClose(table);
    AIWeightTableClose(nullptr);
}

TEST_F(AIWeight, NamesOfThirtyTwoCharactersAndNoMore)
{
    // The second lookup uses 33 characters that begin with the stored 32. A comparison that
    // stopped at the field's length would match it and read 7.0 instead of 0.0.
    const std::string longest(32, 'n');
    std::string said;
    AIWeightTable_t *table = OpenImage(AiBuildWeightTable({longest}, {"Row"}, {7.0}), &said);
    ASSERT_NE(table, nullptr) << said;
    EXPECT_EQ(AIWeightTableGetValue(table, "Row", longest.c_str()), 7.0);
    EXPECT_EQ(AIWeightTableGetValue(table, "Row", (longest + "n").c_str()), 0.0);
    AIWeightTableClose(table);
}

TEST_F(AIWeight, TheFirstOfTwoEqualNamesIsRead)
{
    std::string said;
    // The rows are {1, 2} and {3, 4}. Taking the last column would read 2, the last row 3 and both
    // 4, so a result of 1 proves that the first match wins on both axes.
    AIWeightTable_t *table = OpenImage(AiBuildWeightTable({"A", "A"}, {"R", "R"}, {1, 2, 3, 4}), &said);
    ASSERT_NE(table, nullptr) << said;
    EXPECT_EQ(AIWeightTableGetValue(table, "R", "A"), 1.0);
    AIWeightRow_t *row = AIWeightTableGetRow(table, "R");
    EXPECT_EQ(AIWeightRowGetValue(row, "A"), 1.0);
    AIWeightRowFree(row);
    AIWeightTableClose(table);
}

// One damaged image, with the label that names it in a failure and the text its report must
// contain.
struct Malformed {
    const char *what;
    Bytes image;
    const char *said;  // a part of the report
};

// The image is taken by value, so the shared good table stays intact for the next case. The offset
// must lie inside the image, as nothing checks it.
Bytes With(Bytes image, size_t at, uint8_t value)
{
    image[at] = value;
    return image;
}

// Cuts the image or lengthens it with zero bytes; the counts in its header stay as they were and
// so disagree with the new size.
Bytes Resized(Bytes image, size_t size)
{
    image.resize(size, 0);
    return image;
}

TEST_F(AIWeight, MalformedTablesAreRefused)
{
    const Bytes good = SmallTable();
    // NV one short of NR x NC, the size matching that NV.
    Bytes fewValues = AiBuildWeightTable({"A", "B"}, {"R", "S"}, {1, 2, 3});
    Bytes unterminatedColumn = good;
    // Filling the whole name field leaves no zero byte in it, so the name has no end within its
    // own field.
    std::memset(&unterminatedColumn[AI_WEIGHT_HEADER_SIZE], 'c', AI_WEIGHT_NAME_SIZE);
    Bytes unterminatedRow = good;
    // The names follow the header, columns before rows. Skipping three of them (two columns and
    // row 0) lands on row name 1, the one the report has to give.
    std::memset(&unterminatedRow[AI_WEIGHT_HEADER_SIZE + 3 * AI_WEIGHT_NAME_SIZE], 'r', AI_WEIGHT_NAME_SIZE);
    // Offset 0 holds the version and offset 6 the row count. Setting the latter to 3 asks for 3 x
    // 2 = 6 values where the table has 4. Cutting 8 bytes removes exactly one value.
    const Malformed cases[] = {
        {"version 2", With(good, 0, 2), "version 2"},
        {"version 0", With(good, 0, 0), "version 0"},
        {"one byte short", Resized(good, good.size() - 1), "bytes where"},
        {"one byte too long", Resized(good, good.size() + 1), "bytes where"},
        {"a value more than its size holds", Resized(good, good.size() - 8), "bytes where"},
        {"fewer values than rows x columns", fewValues, "3 values for 2 rows of 2 columns"},
        {"more rows than its size holds", With(good, 6, 3), "values for 3 rows"},
        {"a column name without its end", unterminatedColumn, "column name 0"},
        {"a row name without its end", unterminatedRow, "row name 1"},
        {"a header cut short", Resized(good, AI_WEIGHT_HEADER_SIZE - 1), "header"},
        {"empty", Bytes(), "header"},
    };
    for (const Malformed &c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        AIWeightTable_t *table = OpenImage(c.image, &said);
        EXPECT_EQ(table, nullptr);
        // Does nothing after a refusal; if a damaged table was accepted by mistake, it is released
        // and the remaining cases still run.
        AIWeightTableClose(table);
        EXPECT_NE(said.find("test.wtf"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The check on its own must reach the same verdict as the open, which shows that the
        // refusal does not depend on how the table is loaded.
        char reason[AI_WEIGHT_MESSAGE_SIZE];
        EXPECT_EQ(AIWeightCheckImage(c.image.data(), (int32_t)c.image.size(), reason, sizeof(reason)), 0);
    }
}

TEST_F(AIWeight, AMissingMemberReadsAsEmptyAndIsReported)
{
    // The archive holds a single member, so opening the other name has to fail although an archive
    // is open.
    ASSERT_NE(TestArchiveOpen("weight.res", {TestArchiveMember_t("other.wtf", SmallTable())}), "");
    testing::internal::CaptureStderr();
    AIWeightTable_t *table = AIWeightTableOpen("Kcolval.wtf");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(table, nullptr);
    EXPECT_NE(said.find("Kcolval.wtf"), std::string::npos) << said;
    EXPECT_EQ(AIWeightTableGetValue(table, AI_WEIGHT_COLVAL_ROW, AI_COLVAL_FOOD), 0.0);
    // The failed open must leave the archive usable for the next member.
    table = AIWeightTableOpen("other.wtf");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(AIWeightTableGetValue(table, "Default", "Food"), 1.5);
    AIWeightTableClose(table);
}

TEST_F(AIWeight, TheBuiltTablesLoad)
{
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    for (const char *letter : {"K", "V", "P", "D", "S"}) {
        SCOPED_TRACE(letter);
        const std::string name = std::string(letter) + AI_WEIGHT_COLVAL_SUFFIX;
        AIWeightTable_t *table = AIWeightTableOpen(name.c_str());
        ASSERT_NE(table, nullptr);
        // A column missing from the file would read 0 and pass the range checks below, so the
        // count is compared separately.
        EXPECT_EQ(table->numCols, AI_COLVAL_COLUMNS);
        AIWeightRow_t *row = AIWeightTableGetRow(table, AI_WEIGHT_COLVAL_ROW);
        ASSERT_NE(row, nullptr);
        double weight = 0.0;
        for (const char *column : GAIColonyValueColumns) {
            const double w = AIWeightRowGetValue(row, column);
            EXPECT_GE(w, -1.0) << column;
            EXPECT_LE(w, 1.0) << column;
            // Negative weights count against the sum, so a table passes only if its positive
            // weights outweigh them.
            weight += w;
        }
        EXPECT_GT(AIWeightRowGetValue(row, AI_COLVAL_DISTANCE), 0.0) << "nearer sites are worth more";
        EXPECT_GT(weight, 0.0);
        AIWeightRowFree(row);
        AIWeightTableClose(table);
    }
    AIWeightTable_t *minor = AIWeightTableOpen(AI_WEIGHT_MINOR_FILE);
    ASSERT_NE(minor, nullptr);
    EXPECT_EQ(minor->numRows, 30);
    EXPECT_EQ(minor->numCols, AI_MINOR_COLUMNS);
    // Values are fetched by row name, not by index; with two rows of one name, the first would be
    // read twice.
    for (int32_t r = 0; r < minor->numRows; r++) {
        SCOPED_TRACE(minor->rowNames[r]);
        const double personality = AIWeightTableGetValue(minor, minor->rowNames[r], AI_MINOR_PERSONALITY);
        EXPECT_GE(personality, 0.0);
        EXPECT_LE(personality, 4.0);
        for (const char *column : GAIMinorHostilityColumns) {
            const double level = AIWeightTableGetValue(minor, minor->rowNames[r], column);
            EXPECT_GE(level, 0.0);
            EXPECT_LE(level, 8.0);
        }
    }
    EXPECT_NE(AIWeightTableGetRow(minor, "Tessaline"), nullptr);
    AIWeightRowFree(AIWeightTableGetRow(minor, "Tessaline"));
    AIWeightTableClose(minor);
}

// ---------------------------------------------------------------------------
// Development classes and plans

// Planets of medium size whose climate c has the space of kSpace[c] (the
// planet space a planet gives is ten times its table value) and whose
// habitability byte is kHabit[c] for every race: the habitability of a
// planet is byte / 10 x space / 1000.
constexpr int32_t kClimates = 8;
// Climate 4 as an example: 250 gives a space of 2500, and its byte 14 gives 14 / 10 x 2500 / 1000
// = 3.5 habitability. Climates 0, 3 and 7 give no space at all.
constexpr int32_t kSpace[kClimates] = {0, 100, 250, 0, 250, 300, 140, 0};
constexpr uint8_t kHabit[kClimates] = {0, 10, 10, 0, 14, 14, 10, 0};
// The habitability records and the planets must carry the same atmosphere, or the lookup would not
// find the bytes set up here.
constexpr int32_t kAtmosphere = 8;

// What a planet still needs is need minus progress: 300 with 100 done leaves 200.
struct PlanetDef {
    int32_t climate;
    uint16_t need;      // terraforming still needed when progress is 0
    uint16_t progress;
};

class AIDevelopment : public ::testing::Test {
protected:
    static constexpr int16_t kSystem = 0;

    void SetUp() override
    {
        MemoryInit();
        GameFixtureReset();
        ASSERT_EQ(GameFixtureMakeSystemRow(2), 1);
        std::vector<PlanetsValueRow_t> space;
        Bytes habit;
        for (int32_t c = 0; c < kClimates; c++) {
            // The row is keyed by climate and size class 1, the class that Planets() gives every
            // planet. All its values are equal, so the column that is read makes no difference.
            PlanetsValueRow_t row = {c, 1, {}};
            for (int32_t &v : row.values)
                v = kSpace[c];
            space.push_back(row);
            // A record is 8 bytes: climate, atmosphere, then six habitability bytes, which are all
            // the same so that the choice of race does not matter.
            uint8_t record[8] = {(uint8_t)c, (uint8_t)kAtmosphere};
            for (int k = 0; k < 6; k++)
                record[2 + k] = kHabit[c];
            habit.insert(habit.end(), record, record + 8);
        }
        ASSERT_NE(TestArchiveOpen("develop.res", {TestArchiveMember_t("planspac.bin", PlanetsValueImage(space)),
                                                  TestArchiveMember_t("habit.bin", habit)}),
                  "");
        // Both loads name members of the archive opened just above, so they cannot come before it.
        ASSERT_EQ(PlanetSpaceLoad("planspac.bin"), 1);
        ASSERT_EQ(HabitLoad("habit.bin"), 1);
    }

    void TearDown() override
    {
        HabitFree();
        PlanetSpaceFree();
        UnzipCloseArchive();
        GameFixtureReset();
        MemoryShutdown();
    }

    // The system's planets, uninhabited unless a race is given.
    static void Planets(const std::vector<PlanetDef> &planets, int32_t inhabitants = -1, int16_t bonus = 0)
    {
        // Runs once per case on the same system, so the planets of the case before are released
        // first.
        SolarSystem_t *ext = GalaxyGetSystem(kSystem);
        if (ext->planets != nullptr)
            MemoryFree(ext->planets);
        // Cleared before the early return below, so that a system without planets keeps no pointer
        // to freed memory.
        ext->planets = nullptr;
        SolarSystem_t *system = GalaxyGetSystem(kSystem);
        system->planetCount = (uint16_t)planets.size();
        // Race 0 is a valid inhabitant, which is why "nobody" is passed as a negative number and
        // not as 0.
        system->inhabitants = inhabitants < 0 ? SOLAR_INHABITANTS_NONE : (uint16_t)inhabitants;
        system->specialBonus = bonus;
        if (planets.empty())
            return;
        ext->planets = (Planet_t *)MemoryAllocStrategic(planets.size() * sizeof(Planet_t));
        // Fields that are not set below have to be 0 rather than whatever the allocation held.
        std::memset(ext->planets, 0, planets.size() * sizeof(Planet_t));
        for (size_t p = 0; p < planets.size(); p++) {
            ext->planets[p].climate = (uint8_t)planets[p].climate;
            ext->planets[p].atmosphere = (uint8_t)kAtmosphere;
            ext->planets[p].sizeClass = 1;
            ext->planets[p].terraformCost = planets[p].need;
            ext->planets[p].terraformProgress = planets[p].progress;
        }
    }
};

struct ClassCase {
    const char *what;
    std::vector<PlanetDef> planets;
    int16_t bonus;
    int32_t expected;
};

TEST_F(AIDevelopment, ClassesBySpaceHabitabilityAndDeposit)
{
    // Class 1 needs only a deposit, class 2 a space of 1500, class 3 a habitability of 3 and class
    // 4 a space of 3000 as well. In the case with a planet in need, counting it would give space
    // 3500 and habitability 3.5, hence class 4; leaving it out gives 2500 and 2.5, hence class 2.
    const ClassCase cases[] = {
        {"space 1400, no deposit", {{6, 0, 0}}, 0, 0},
        {"space 1400 with a deposit", {{6, 0, 0}}, 1, 1},
        {"space 2500, habitability 2.5", {{2, 0, 0}}, 0, 2},
        {"space 2500, habitability 3.5", {{4, 0, 0}}, 0, 3},
        {"space 3000, habitability 4.2", {{5, 0, 0}}, 0, 4},
        {"space 5000, habitability 6.0", {{2, 0, 0}, {4, 0, 0}}, 0, 4},
        {"a planet still in need counts for neither", {{2, 0, 0}, {1, 50, 0}}, 0, 2},
        {"no planet", {}, 1, 1},
    };
    for (const ClassCase &c : cases) {
        SCOPED_TRACE(c.what);
        Planets(c.planets, -1, c.bonus);
        EXPECT_EQ(AISystemClassify(kSystem, 0), c.expected);
    }
}

// Entry p of plans is the terraforming left before plan p is met: 0 means met already, -1 out of
// reach.
struct PlanCase {
    const char *what;
    std::vector<PlanetDef> planets;
    int32_t inhabitants;
    int16_t bonus;
    int32_t plans[AI_SYSDEV_PLANS];
};

TEST_F(AIDevelopment, PlansAreTheTerraformingStillNeeded)
{
    // The entries stand for a first settlement, a deposit, capacity 1500, habitability 3 and
    // capacity 3000, in that order. An inhabited system has its first entry at 0 even though its
    // planet still needs 200, and its space of 1000 leaves the last three out of reach.
    const PlanCase cases[] = {
        // A: space 1000, habitability 1.0, 200 left; B: space 2500,
        // habitability 2.5, 500 left. Capacity 1500 takes both (A first),
        // habitability 3 as well, which then also meets capacity 3000.
        {"nothing settled yet", {{1, 300, 100}, {2, 500, 0}}, -1, 0, {200, -1, 700, 700, 700}},
        {"the same with a deposit", {{1, 300, 100}, {2, 500, 0}}, -1, 1, {200, 200, 700, 700, 700}},
        // A habitable 2500-space planet (habitability 2.5) is enough for the
        // capacity 1500; habitability 3 needs A (200) too, then space 3500.
        {"one planet ready", {{2, 0, 0}, {1, 300, 100}}, -1, 0, {0, -1, 0, 200, 200}},
        {"inhabited", {{1, 300, 100}}, 0, 0, {0, -1, -1, -1, -1}},
        {"no planet at all", {}, -1, 0, {AI_SYSDEV_NO_CANDIDATE, -1, -1, -1, -1}},
        {"class 4 already", {{5, 0, 0}}, -1, 0, {0, -1, 0, 0, 0}},
        {"a cheap planet brings habitability 3 and space 3000", {{2, 0, 0}, {1, 40, 0}}, -1, 0, {0, -1, 0, 40, 40}},
        {"habitability 3 out of reach", {{2, 0, 0}}, -1, 0, {0, -1, 0, -1, -1}},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.what);
        Planets(c.planets, c.inhabitants, c.bonus);
        int32_t plans[AI_SYSDEV_PLANS];
        AISysDevEvaluatePlans(kSystem, 0, plans);
        for (int32_t p = 0; p < AI_SYSDEV_PLANS; p++)
            EXPECT_EQ(plans[p], c.plans[p]) << "plan " << p;
    }
}

// ---------------------------------------------------------------------------
// The colony-site value

// Empire 0 at home in system 0 of the row (system n lies n sectors east);
// a minor race's world in system 5, out of the empire's reach. Weights:
// distance 1, a minor race near 0.5, a food bonus 0.25; the systems have no
// planets, so no development plan can be reached.
class AIColonySite : public AIEmpireWorld {
protected:
    // Null until SetUp() fills them. TearDown() also runs after a failed assertion there, and then
    // hands these nulls to the release calls.
    AIWeightTable_t *table = nullptr;
    AIWeightRow_t *row = nullptr;

    void SetUp() override
    {
        AIEmpireWorld::SetUp();
        GRaceHomeSystem[0] = 0;
        SolarSystem_t *minor = GalaxyGetSystem(5);
        // No owner, but inhabitants and a population: together they make this a minor race's world
        // and not an empire's system.
        minor->owner = SOLAR_OWNER_NONE;
        minor->inhabitants = 7;
        minor->population = 50;
        testing::internal::CaptureStderr();
        // Only three columns are given; the others read 0, so no further term can enter the sums
        // below.
        const Bytes image = AiBuildWeightTable({AI_COLVAL_DISTANCE, AI_COLVAL_NEAR_MINOR, AI_COLVAL_FOOD},
                                               {AI_WEIGHT_COLVAL_ROW}, {1.0, 0.5, 0.25});
        table = AIWeightTableOpenImage("Kcolval.wtf", image.data(), (int32_t)image.size());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_NE(table, nullptr);
        row = AIWeightTableGetRow(table, AI_WEIGHT_COLVAL_ROW);
        ASSERT_NE(row, nullptr);
    }

    void TearDown() override
    {
        AIWeightRowFree(row);
        AIWeightTableClose(table);
        AIEmpireWorld::TearDown();
    }
};

TEST_F(AIColonySite, DistanceMinorRaceAndFoodTerms)
{
    for (int16_t id = 0; id < kSystems; id++)
        GalaxyGetSystem(id)->planetCount = 0;
    // Distance gives (25 - sectors) x 8 at weight 1: 3 sectors make 22 x 8 = 176. The minor race
    // adds 50 at weight 0.5 and food 25 at weight 0.25. System 2 lies 3 sectors from the minor
    // race and gets nothing for it, system 3 lies 2 away and does. The sum 200 becomes 200 x 100 /
    // 1100, about 18.18.
    const struct {
        int16_t system;
        int32_t foodBonus;
        double sum;  // before the rescale from 0-1100
    } cases[] = {
        {0, 0, 200.0},             // at home: (25 - 0) x 4 x 2
        {2, 0, 184.0},             // 2 sectors out
        {3, 0, 176.0 + 50.0},      // and 2 sectors from the minor race
        {3, 60, 176.0 + 50.0 + 25.0},
        {3, 50, 176.0 + 50.0},     // a bonus of 50 is not above 50
        {5, 0, 160.0 + 50.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system);
        // The bonus is put back to 0 after the check, because system 3 appears in several cases
        // and each must start from the same state.
        SolarSystem_t *system = GalaxyGetSystem(c.system);
        *SolarBenefitSum(&system->benefits[SOLAR_MODE_ACTUAL], 1) = c.foodBonus;
        EXPECT_NEAR(AIColonySiteValue(agent, c.system, row), c.sum * 100.0 / 1100.0, 1e-9);
        *SolarBenefitSum(&system->benefits[SOLAR_MODE_ACTUAL], 1) = 0;
    }
    // Without a row every weight is 0.
    EXPECT_EQ(AIColonySiteValue(agent, 3, nullptr), 0.0);
}

}  // namespace
