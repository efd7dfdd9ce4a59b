// The planet value tables: lookups at their edges, over tables the tests
// write, and the loaders' refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/planetsfixture.h"

namespace {

// A macro and not a constant, so that a test can add a suffix by joining literals: VALUES_ARCHIVE
// "2" is another archive name than the one SetUp opens.
#define VALUES_ARCHIVE "planval_test.res"

// The nine values belong to the key pairs in the order (0, 0), (0, 310), (0, 620), (310, 0) and so
// on. Each Terran value is its index plus one, so a wrong result shows which index was read, and a
// 90 shows that the second record was.
const PlanetsValueRow_t kSpaceRows[] = {
    {PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    // A second record of the same climate and size is never read.
    {PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, {90, 90, 90, 90, 90, 90, 90, 90, 90}},
    {PLANET_CLIMATE_BARREN, PLANET_SIZE_SMALL, {11, 12, 13, 14, 15, 16, 17, 18, 19}},
};
// Runs from negative to positive, so that a value read as unsigned would show. The default pair,
// index 4, holds 1.
const PlanetsValueRow_t kBonusRows[] = {
    {PLANET_CLIMATE_VOLCANIC, PLANET_SIZE_MEDIUM, {-3, -2, -1, 0, 1, 2, 3, 4, 5}},
};

// Takes the records' bytes in memory as the file's layout, so HabitRecord_t must have no padding:
// 8 bytes, two keys and six columns.
std::vector<uint8_t> HabitImage(const std::vector<HabitRecord_t> &records)
{
    std::vector<uint8_t> image(records.size() * sizeof(HabitRecord_t));
    std::memcpy(image.data(), records.data(), image.size());
    return image;
}

// Terran breathable: columns K V P D S minor. Barren thin: every column 0.
const std::vector<HabitRecord_t> kHabit = {
    {PLANET_CLIMATE_TERRAN, PLANET_ATMOSPHERE_BREATHABLE, {10, 1, 2, 3, 4, 5}},
    {PLANET_CLIMATE_TERRAN, PLANET_ATMOSPHERE_BREATHABLE, {0, 0, 0, 0, 0, 0}},
    {PLANET_CLIMATE_BARREN, PLANET_ATMOSPHERE_THIN, {0, 0, 0, 0, 0, 0}},
    {PLANET_CLIMATE_DESERT, PLANET_ATMOSPHERE_THIN, {3, 3, 3, 3, 3, 3}},
};

// Does the same for 12-byte growth steps. Their fields are wider than a byte and go in with the
// host's byte order, which has to be that of the file.
std::vector<uint8_t> GrowthImage(const std::vector<PopGrowthRecord_t> &records)
{
    std::vector<uint8_t> image(records.size() * sizeof(PopGrowthRecord_t));
    std::memcpy(image.data(), records.data(), image.size());
    return image;
}

// The real race records with minor race 5's habitability factor changed.
std::vector<uint8_t> RacesWithFactor(float factor)
{
    std::vector<uint8_t> races = PlanetsRealMember(RACE_RECORD_FILE);
    // The offset is asked for by field name, so the test does not carry the record's layout
    // itself.
    size_t at = RaceRecordFileOffset(5, "habitFactor");
    // If the file is too short for the field it stays unchanged; the test that uses the factor
    // asserts it first and would stop there.
    if (races.size() >= at + sizeof(float))
        std::memcpy(races.data() + at, &factor, sizeof(factor));
    return races;
}

// Each test starts with the four tables loaded from the small images above. The altered race
// records are in the archive but not loaded: the test that needs them calls PlanetsLoadAllRaces.
class PlanetValues : public testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        std::vector<uint8_t> space = PlanetsValueImage({std::begin(kSpaceRows), std::end(kSpaceRows)});
        std::vector<uint8_t> bonus = PlanetsValueImage({std::begin(kBonusRows), std::end(kBonusRows)});
        std::vector<uint8_t> habit = HabitImage(kHabit);
        // Populations are in hundredths and rates in ten-thousandths: 150 is read back as 1.5 and
        // 900 as 0.09. The second step has to begin at 150, where the first ends, or the loader
        // refuses the table.
        std::vector<uint8_t> growth = GrowthImage({{0, 150, 900, 1}, {150, 4000, 250, 0}});
        std::vector<uint8_t> races = RacesWithFactor(0.25f);
        ASSERT_TRUE(PlanetsOpenArchive(VALUES_ARCHIVE, PlanetsMembersWith({{PLANET_SPACE_FILE, &space},
                                                                           {PLANET_BONUS_FILE, &bonus},
                                                                           {HABIT_FILE, &habit},
                                                                           {POP_GROWTH_FILE, &growth},
                                                                           {RACE_RECORD_FILE, &races}})));
        // A failed ASSERT in SetUp keeps the test body from running, so no test looks up values in
        // a table that is not there.
        ASSERT_EQ(PlanetSpaceLoad(PLANET_SPACE_FILE), 1);
        ASSERT_EQ(PlanetBonusLoad(PLANET_BONUS_FILE), 1);
        ASSERT_EQ(HabitLoad(HABIT_FILE), 1);
        ASSERT_EQ(PopGrowthLoad(POP_GROWTH_FILE), 1);
    }
    void TearDown() override
    {
        // Tables go first, while the memory system that was started in SetUp is still up.
        PlanetsReleaseAll();
        MemoryShutdown();
    }
};

// The record is chosen by climate and size, then the value by the pair. The first key counts in
// threes and the second in ones: (310, 620) is index 3 x 1 + 2 = 5, which holds 6.
TEST_F(PlanetValues, SpaceValuePicksTheFirstRecordByKeyPair)
{
    struct Case {
        int bonusA, bonusB, value;
    } cases[] = {
        {0, 0, 1}, {0, 310, 2}, {0, 620, 3}, {310, 0, 4}, {310, 310, 5}, {310, 620, 6}, {620, 0, 7}, {620, 310, 8},
        {620, 620, 9},
        // Any other pair takes the (310, 310) value.
        {100, 0, 5}, {0, 311, 5}, {-310, 620, 5}, {930, 930, 5}, {620, -1, 5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlanetSpaceValue(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, c.bonusA, c.bonusB), c.value)
            << c.bonusA << "," << c.bonusB;
        // The largest population is ten times the table's value, so the pair (620, 620) with 9
        // gives 90.
        EXPECT_EQ(PlanetSpaceMaxPopulation(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, c.bonusA, c.bonusB), 10 * c.value);
    }
    // The Barren record stands behind both Terran ones, so the search has to go past records that
    // do not match.
    EXPECT_EQ(PlanetSpaceValue(PLANET_CLIMATE_BARREN, PLANET_SIZE_SMALL, 620, 620), 19);
}

TEST_F(PlanetValues, NoMatchingRecordGivesZero)
{
    // Climate and size must both match. Here the climate has a record but not at this size; the
    // next line asks for a climate that has only the other size.
    EXPECT_EQ(PlanetSpaceMaxPopulation(PLANET_CLIMATE_TERRAN, PLANET_SIZE_SMALL, 0, 0), 0);
    EXPECT_EQ(PlanetSpaceMaxPopulation(PLANET_CLIMATE_BARREN, PLANET_SIZE_LARGE, 310, 310), 0);
    // Keys outside their range are not an error for a lookup; they match no record and give 0.
    EXPECT_EQ(PlanetSpaceValue(-1, 0, 0, 0), 0);
    EXPECT_EQ(PlanetSpaceValue(PLANET_CLIMATE_TERRAN, 3, 0, 0), 0);
    EXPECT_EQ(PlanetBonus(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 0, 0), 0);
}

TEST_F(PlanetValues, BonusIsFiveTimesItsValueEitherSign)
{
    EXPECT_EQ(PlanetBonusValue(PLANET_CLIMATE_VOLCANIC, PLANET_SIZE_MEDIUM, 0, 0), -3);
    EXPECT_EQ(PlanetBonus(PLANET_CLIMATE_VOLCANIC, PLANET_SIZE_MEDIUM, 0, 0), -15);
    EXPECT_EQ(PlanetBonus(PLANET_CLIMATE_VOLCANIC, PLANET_SIZE_MEDIUM, 620, 620), 25);
    // 7 is not a key, so the pair falls back to (310, 310): index 4 holds 1, and 5 x 1 = 5.
    EXPECT_EQ(PlanetBonus(PLANET_CLIMATE_VOLCANIC, PLANET_SIZE_MEDIUM, 7, 7), 5);
}

TEST_F(PlanetValues, HabitabilityByColumnAndSize)
{
    struct Case {
        int race, atmosphere, climate, size, maxPopulation;
        float expected;
    } cases[] = {
        // Empire 0's column: 10, a perfect world.
        {0, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_SMALL, 400, 0.2f},
        {0, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_MEDIUM, 400, 0.4f},
        {0, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 400, 0.6f},
        {0, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, 7, 4000, 4.0f},
        // Empire 4's column (4) against empire 0's (10) on the same planet.
        {4, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_MEDIUM, 5000, 2.0f},
        // A tiny value still yields the floor of its size once not 0.
        {1, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_SMALL, 10, 0.1f},
        {1, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_MEDIUM, 10, 0.2f},
        {1, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 10, 0.4f},
        {1, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, 3, 10, 0.0f},
        // Habitability 0 gives 0 whatever the size.
        {0, PLANET_ATMOSPHERE_THIN, PLANET_CLIMATE_BARREN, PLANET_SIZE_SMALL, 5000, 0.0f},
        {0, PLANET_ATMOSPHERE_THIN, PLANET_CLIMATE_BARREN, PLANET_SIZE_MEDIUM, 5000, 0.0f},
        {0, PLANET_ATMOSPHERE_THIN, PLANET_CLIMATE_BARREN, PLANET_SIZE_LARGE, 5000, 0.0f},
        // No record for the pair: habitability -1, so the floor of the size.
        {2, PLANET_ATMOSPHERE_HUMID, PLANET_CLIMATE_ARCTIC, PLANET_SIZE_SMALL, 5000, 0.1f},
        {2, PLANET_ATMOSPHERE_HUMID, PLANET_CLIMATE_ARCTIC, PLANET_SIZE_MEDIUM, 5000, 0.2f},
        {2, PLANET_ATMOSPHERE_HUMID, PLANET_CLIMATE_ARCTIC, PLANET_SIZE_LARGE, 5000, 0.4f},
        // A monster kind reads the minor-race column (5) with factor 1.
        {40, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_MEDIUM, 1000, 0.5f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(HabitPlanetValue(c.race, c.atmosphere, c.climate, c.size, c.maxPopulation), c.expected)
            << "race " << c.race << " climate " << c.climate << " atmosphere " << c.atmosphere << " size " << c.size;
    // A missing record and a stored 0 are different answers: the first leads to the floor of the
    // size, the second to 0.
    EXPECT_EQ(HabitGetByte(2, PLANET_ATMOSPHERE_HUMID, PLANET_CLIMATE_ARCTIC), HABIT_NO_RECORD);
    EXPECT_EQ(HabitGetByte(3, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN), 3);
    // Races 0 to 4 have columns of their own, while race 20 reads the last one. The byte comes
    // back as stored, without the race's factor.
    EXPECT_EQ(HabitGetByte(20, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN), 5);
}

TEST_F(PlanetValues, MinorRaceFactorScalesAndCanTruncateToZero)
{
    // The factor comes from the race record, so the records must be loaded before the values are
    // asked for.
    PlanetsLoadAllRaces();
    // Proves that the patched bytes are this field. With another factor the results below would
    // mean nothing.
    ASSERT_FLOAT_EQ(RaceRecord(5)->habitFactor, 0.25f);
    // Race 5: minor column 5 x 0.25 = 1.25, truncated to 1.
    EXPECT_FLOAT_EQ(HabitPlanetValue(5, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN, PLANET_SIZE_MEDIUM, 8000),
                    0.8f);
    // Race 5 on desert: 3 x 0.25 truncates to 0, whatever the size.
    for (int size = 0; size < PLANET_SIZE_COUNT; size++)
        EXPECT_FLOAT_EQ(HabitPlanetValue(5, PLANET_ATMOSPHERE_THIN, PLANET_CLIMATE_DESERT, size, 8000), 0.0f);
}

// Two steps have three limits: the beginnings 0 and 1.5 and the end of the last step, 40. Index 3
// lies past them and gives 0.
TEST_F(PlanetValues, GrowthStepsLoadIntoTheirArrays)
{
    ASSERT_EQ(PopGrowthGetCount(), 2);
    EXPECT_FLOAT_EQ(PopGrowthGetRange(0), 0.0f);
    EXPECT_FLOAT_EQ(PopGrowthGetRange(1), 1.5f);
    EXPECT_FLOAT_EQ(PopGrowthGetRange(2), 40.0f);
    EXPECT_FLOAT_EQ(PopGrowthGetRange(3), 0.0f);
    EXPECT_FLOAT_EQ(PopGrowthGetPercentage(0), 0.09f);
    EXPECT_FLOAT_EQ(PopGrowthGetPercentage(1), 0.025f);
    EXPECT_EQ(PopGrowthGetMultiplierStatus(0), 1);
    EXPECT_EQ(PopGrowthGetMultiplierStatus(1), 0);
    // Index 2 is a limit but not a step, so it has a range and no percentage.
    EXPECT_FLOAT_EQ(PopGrowthGetPercentage(2), 0.0f);
}

// Opens a second archive whose space table is all zeros, which makes it visible which of the two
// tables answers a lookup.
TEST_F(PlanetValues, SecondLoadKeepsTheFirstAndFreeReleases)
{
    std::vector<uint8_t> other = PlanetsValueImage({{PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, {0}}});
    ASSERT_TRUE(PlanetsOpenArchive(VALUES_ARCHIVE "2", PlanetsMembersWith({{PLANET_SPACE_FILE, &other}})));
    // Answers 1 although the new file is not taken over; the next line still finds the first
    // table's 1.
    EXPECT_EQ(PlanetSpaceLoad(PLANET_SPACE_FILE), 1);
    EXPECT_EQ(PlanetSpaceValue(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 0, 0), 1);
    PlanetSpaceFree();
    PopGrowthFree();
    HabitFree();
    EXPECT_EQ(PlanetSpaceValue(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 0, 0), 0);
    EXPECT_EQ(PopGrowthGetCount(), 0);
    EXPECT_EQ(HabitGetByte(0, PLANET_ATMOSPHERE_BREATHABLE, PLANET_CLIMATE_TERRAN), HABIT_NO_RECORD);
    // After the free the same call does read the new archive: the pair (310, 310) gives 0, where
    // the first table held 5.
    ASSERT_EQ(PlanetSpaceLoad(PLANET_SPACE_FILE), 1);
    EXPECT_EQ(PlanetSpaceValue(PLANET_CLIMATE_TERRAN, PLANET_SIZE_LARGE, 310, 310), 0);
}

// Needs no fixture, as the index is worked out from the two keys alone.
TEST(PlanetValueKeys, IndexOfEveryPair)
{
    const int keys[3] = {0, 310, 620};
    for (int a = 0; a < 3; a++)
        for (int b = 0; b < 3; b++)
            EXPECT_EQ(PlanetValueKeyIndex(keys[a], keys[b]), 3 * a + b);
    EXPECT_EQ(PlanetValueKeyIndex(309, 0), PLANET_VALUE_DEFAULT_PAIR);
    // One good key is not enough: 620 with 621 takes the default pair and does not keep the row of
    // 620.
    EXPECT_EQ(PlanetValueKeyIndex(620, 621), PLANET_VALUE_DEFAULT_PAIR);
}

// A loader of a missing or broken table ends the program with its text.
typedef int32_t (*Loader_t)(const char *);

struct LoaderCase {
    const char *member;
    Loader_t load;
    // EXPECT_EXIT uses this as a regular expression on the error output, so a special character in
    // it would need escaping.
    const char *text;
};

const LoaderCase kLoaders[] = {
    {PLANET_SPACE_FILE, PlanetSpaceLoad, "Cannot retrieve planet space binary file"},
    {PLANET_BONUS_FILE, PlanetBonusLoad, "Cannot retrieve planet bonus binary file"},
    {HABIT_FILE, HabitLoad, "Cannot retrieve habitability binary file"},
    {POP_GROWTH_FILE, PopGrowthLoad, "Cannot retrieve population growth binary file"},
};

// Loads nothing in SetUp, unlike PlanetValues. A table already held makes a second load return 1
// without reading the archive, and the refusals could not be seen.
class PlanetValueLoaders : public testing::TestWithParam<LoaderCase> {
protected:
    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override
    {
        PlanetsReleaseAll();
        MemoryShutdown();
    }
};

TEST_P(PlanetValueLoaders, MissingTableIsFatal)
{
    const LoaderCase &c = GetParam();
    ASSERT_TRUE(PlanetsOpenArchive(VALUES_ARCHIVE "m", PlanetsMembersWith({{c.member, nullptr}})));
    // The load runs in a child process, so its exit does not end the test run. The child must end
    // with code 255 and print the loader's text.
    EXPECT_EXIT(c.load(c.member), testing::ExitedWithCode(255), c.text);
}

TEST_P(PlanetValueLoaders, BrokenTableIsFatal)
{
    const LoaderCase &c = GetParam();
    std::vector<uint8_t> broken = PlanetsRealMember(c.member);
    // One byte more is enough: records are 40, 8 or 12 bytes long, so the size is no longer a
    // whole number of them.
    broken.push_back(0);
    ASSERT_TRUE(PlanetsOpenArchive(VALUES_ARCHIVE "b", PlanetsMembersWith({{c.member, &broken}})));
    EXPECT_EXIT(c.load(c.member), testing::ExitedWithCode(255), c.text);
}

TEST_P(PlanetValueLoaders, RealTableLoads)
{
    const LoaderCase &c = GetParam();
    ASSERT_TRUE(PlanetsOpenArchive(VALUES_ARCHIVE "r", PlanetsRealMembers()));
    EXPECT_EQ(c.load(c.member), 1);
}

// Runs the three tests above for each of the four rows, twelve in total. A new row in kLoaders is
// covered without further code.
INSTANTIATE_TEST_SUITE_P(Tables, PlanetValueLoaders, testing::ValuesIn(kLoaders));

// Calls the image checks directly, without an archive or a process that ends. They return 0 with a
// reason in the message, or 1 for a good image.
TEST(PlanetValueImages, BrokenImagesAreRefusedWithReasons)
{
    char message[160];
    // Step 0 ends at 100 and step 1 begins at 120, so populations between them would belong to no
    // step.
    std::vector<uint8_t> growth = GrowthImage({{0, 100, 1, 0}, {120, 200, 1, 0}});
    EXPECT_EQ(PopGrowthCheckImage(growth.data(), (int32_t)growth.size(), message, sizeof(message)), 0);
    EXPECT_NE(std::strstr(message, "not where step 0 ends"), nullptr) << message;
    // A step must end above its beginning; from 50 to 50 it covers nothing.
    growth = GrowthImage({{50, 50, 1, 0}});
    EXPECT_EQ(PopGrowthCheckImage(growth.data(), (int32_t)growth.size(), message, sizeof(message)), 0);
    // PLANET_CLIMATE_COUNT is the first number past the last climate, the nearest one that must be
    // refused.
    std::vector<uint8_t> space = PlanetsValueImage({{PLANET_CLIMATE_COUNT, 0, {0}}});
    EXPECT_EQ(PlanetValueCheckImage(space.data(), (int32_t)space.size(), message, sizeof(message)), 0);
    // Atmosphere 7 is refused and 8, the first valid one, is accepted, which fixes the lower limit
    // from both sides.
    std::vector<uint8_t> habit = HabitImage({{0, 7, {0}}});
    EXPECT_EQ(HabitCheckImage(habit.data(), (int32_t)habit.size(), message, sizeof(message)), 0);
    habit = HabitImage({{0, 8, {0}}});
    EXPECT_EQ(HabitCheckImage(habit.data(), (int32_t)habit.size(), message, sizeof(message)), 1);
}

}  // namespace
