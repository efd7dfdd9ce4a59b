// The planet catalogue, the environments and the empires' home planets,
// loaded from the real sources or from images the tests write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/planetsfixture.h"

namespace {

// OpenReal and OpenWith share this name, so a test that calls both works on the members given
// last.
#define CATALOGUE_ARCHIVE "planet_test.res"

// Opens and loads nothing by itself. A test first opens an archive with OpenReal or OpenWith, then
// loads the tables it needs from it, and TearDown releases whatever is still loaded.
class PlanetDb : public testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        // The exit tests need a failed check to end the process with code 255 and its message, so
        // no handler set elsewhere may step in.
        OsAssertSetHandler(nullptr);
    }
    void TearDown() override
    {
        // The tables have to be released while the memory manager is still running.
        PlanetsReleaseAll();
        MemoryShutdown();
    }
    void OpenReal() { ASSERT_TRUE(PlanetsOpenArchive(CATALOGUE_ARCHIVE, PlanetsRealMembers())); }
    // Each replacement pairs a member name with a pointer to an image, so the image must stay
    // alive until the archive has been opened.
    void OpenWith(std::initializer_list<PlanetsReplacement_t> replacements)
    {
        ASSERT_TRUE(PlanetsOpenArchive(CATALOGUE_ARCHIVE, PlanetsMembersWith(replacements)));
    }
};

TEST_F(PlanetDb, RealCatalogueIsGroupedByClimate)
{
    OpenReal();
    ASSERT_EQ(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), 1);
    PlanetCatalogueHeader_t header;
    PlanetCatalogueHeader(&header);
    // Holds the index at which the next climate must begin. If climate 0 has 3 records, climate 1
    // has to start at 3, so the blocks follow each other without gaps or overlaps.
    int32_t total = 0;
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        EXPECT_GT(header.climates[c].count, 0) << "climate " << c;
        EXPECT_EQ(header.climates[c].first, total);
        for (int n = 0; n < header.climates[c].count; n++) {
            Planet_t p;
            ASSERT_EQ(PlanetByClimate(c, n, &p), 1);
            EXPECT_EQ(p.climate, c);
            Planet_t q;
            ASSERT_EQ(PlanetByIndex(total + n, &q), 1);
            // Neither struct is initialised, and memcmp compares padding too, so both lookups must
            // copy the whole record.
            EXPECT_EQ(std::memcmp(&p, &q, sizeof(p)), 0);
        }
        Planet_t none;
        // The count itself is the first number past the climate's block. The lookup must refuse it
        // and not run on into the next climate.
        EXPECT_EQ(PlanetByClimate(c, header.climates[c].count, &none), 0);
        total += header.climates[c].count;
    }
    EXPECT_EQ(header.count, total);
    Planet_t none;
    EXPECT_EQ(PlanetByClimate(PLANET_CLIMATE_COUNT, 0, &none), 0);
    EXPECT_EQ(PlanetByIndex(total, &none), 0);
}

TEST_F(PlanetDb, CatalogueLoadFailures)
{
    OpenReal();
    ASSERT_EQ(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), 1);
    // Loading over a loaded catalogue ends the process. EXPECT_EXIT runs the call in a child
    // process, so the catalogue here stays loaded and has to be freed before the next checks.
    EXPECT_EXIT(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), testing::ExitedWithCode(255), "planetMem is not NULL");
    PlanetFreeCatalogue();
    EXPECT_EQ(PlanetCatalogueLoaded(), 0);
    Planet_t p;
    // A lookup with no catalogue is fatal, unlike a number out of range, which merely returns 0.
    EXPECT_EXIT(PlanetByClimate(0, 0, &p), testing::ExitedWithCode(255), "Cannot read the file; planetMem is null");
    // This message has two spaces and a capital P where the one above has not, and the pattern
    // must match it as it is.
    EXPECT_EXIT(PlanetOfRace(7, &p), testing::ExitedWithCode(255), "Cannot read the file;  PlanetMem is null");
    EXPECT_EXIT(PlanetLoadCatalogue("nosuch.pst"), testing::ExitedWithCode(255), "Cannot retrieve planet binary file");
    // A header that counts one record more than the file holds.
    std::vector<uint8_t> broken = PlanetsRealMember(PLANET_CATALOGUE_FILE);
    broken.resize(broken.size() - PLANET_RECORD_SIZE);
    OpenWith({{PLANET_CATALOGUE_FILE, &broken}});
    // A file that is too short fails with the same message as one that does not exist.
    EXPECT_EXIT(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), testing::ExitedWithCode(255),
                "Cannot retrieve planet binary file");
}

TEST_F(PlanetDb, ByNameTakesTheFirstRecordBeginningWithTheName)
{
    std::vector<uint8_t> image = PlanetsCatalogueImage({
        PlanetsMake("Alpha Major", PLANET_CLIMATE_DESERT, 1, 9),
        PlanetsMake("Alpha", PLANET_CLIMATE_DESERT, 2, 9),
        PlanetsMake("Beta", PLANET_CLIMATE_ARCTIC, 0, 8),
    });
    OpenWith({{PLANET_CATALOGUE_FILE, &image}});
    ASSERT_EQ(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), 1);
    Planet_t p = {};
    // The struct carries the wanted name in and the found record out. "Alpha" begins the first
    // record's name, so "Alpha Major" wins although an exact match stands second; the order of the
    // catalogue decides.
    std::strcpy(p.name, "Alpha");
    ASSERT_EQ(PlanetByName(&p), 1);
    EXPECT_STREQ(p.name, "Alpha Major");
    EXPECT_EQ(p.sizeClass, 1);
    std::strcpy(p.name, "Bet");
    ASSERT_EQ(PlanetByName(&p), 1);
    EXPECT_STREQ(p.name, "Beta");
    Planet_t q = {};
    std::strcpy(q.name, "Gamma");
    q.sizeClass = 2;
    // A miss returns 0 and leaves the caller's struct as it was, with both the name and the size
    // class kept.
    EXPECT_EQ(PlanetByName(&q), 0);
    EXPECT_STREQ(q.name, "Gamma");
    EXPECT_EQ(q.sizeClass, 2);
}

TEST_F(PlanetDb, HomePlanetOfEveryRace)
{
    OpenReal();
    ASSERT_EQ(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), 1);
    // PlanetOfRace finds the planet by the key in the race record, so the races must be loaded as
    // well as the catalogue.
    PlanetsLoadAllRaces();
    for (int race = 0; race < RACE_MAX; race++) {
        Planet_t p = {};
        ASSERT_EQ(PlanetOfRace(race, &p), 1) << race;
        EXPECT_EQ(p.raceLink, RaceRecord(race)->homePlanetKey);
        // What PlanetOfRace returns carries a mark in the cost field, not a price.
        EXPECT_EQ(p.terraformCost, PLANET_HOME_MARK);
        EXPECT_NE(p.climate, PLANET_CLIMATE_GAS_GIANT);
    }
    // A catalogue without race 7's key.
    std::vector<uint8_t> image = PlanetsCatalogueImage({PlanetsMake("Lone", PLANET_CLIMATE_DESERT, 1, 9, 0, 0, 3)});
    // Without this the next load would end the process because a catalogue is still in memory.
    PlanetFreeCatalogue();
    OpenWith({{PLANET_CATALOGUE_FILE, &image}});
    ASSERT_EQ(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), 1);
    Planet_t p;
    EXPECT_EXIT(PlanetOfRace(7, &p), testing::ExitedWithCode(255), "Cannot find the planet specified by race");
}

TEST_F(PlanetDb, EnvironmentsAndTheirFailures)
{
    OpenReal();
    EnvironRecord_t record;
    EXPECT_EXIT(EnvironGet(0, &record), testing::ExitedWithCode(255), "environMem is NULL");
    int16_t count = 0;
    float probabilities[PLANET_CLIMATE_COUNT] = {};
    // The count and the probabilities are optional outputs; other callers here pass nullptr for
    // both.
    ASSERT_EQ(EnvironLoad(PLANET_ENVIRON_FILE, &count, probabilities), 1);
    EXPECT_EQ(count, ENVIRON_TYPE_COUNT);
    float sum = 0.0f;
    for (float p : probabilities) {
        // Checked one by one, because a negative value could be hidden by the others in a sum that
        // still comes to 1.
        EXPECT_GE(p, 0.0f);
        sum += p;
    }
    // The tolerance allows for float rounding in the addition.
    EXPECT_NEAR(sum, 1.0f, 0.001f);
    // Environments are looked up by climate number, and each record's type repeats that number.
    ASSERT_EQ(EnvironGet(PLANET_CLIMATE_GAS_GIANT, &record), 1);
    EXPECT_STREQ(record.name, ENVIRON_GAS_GIANT_NAME);
    EXPECT_EQ(record.type, PLANET_CLIMATE_GAS_GIANT);
    // Atmospheres share the table with the climates, and the kind field tells them apart.
    ASSERT_EQ(EnvironGet(PLANET_ATMOSPHERE_LAST, &record), 1);
    EXPECT_EQ(record.kind, ENVIRON_KIND_ATMOSPHERE);
    EXPECT_EQ(EnvironGet(ENVIRON_TYPE_COUNT, &record), 0);
    EXPECT_EXIT(EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr), testing::ExitedWithCode(255),
                "environMem is not NULL");
    // With the table still loaded, the next call would stop on that and never reach the missing
    // file.
    EnvironFree();
    EXPECT_EXIT(EnvironLoad("nosuch.est", nullptr, nullptr), testing::ExitedWithCode(255),
                "Cannot retrieve environment binary file");
}

// PlanetFinish over a space table where every planet has maximum population
// 500 and the real environments (or ones where tundra is named a gas giant).
class PlanetFinishTest : public PlanetDb {
protected:
    void SetUp() override
    {
        PlanetDb::SetUp();
        std::vector<PlanetsValueRow_t> rows;
        // Every climate and size gets the same row, so differences in cost can come only from
        // climate and atmosphere.
        for (int c = 0; c < PLANET_CLIMATE_COUNT; c++)
            for (int s = 0; s < PLANET_SIZE_COUNT; s++)
                rows.push_back({c, s, {50, 50, 50, 50, 50, 50, 50, 50, 50}});
        std::vector<uint8_t> space = PlanetsValueImage(rows);
        std::vector<uint8_t> environ = PlanetsRealMember(PLANET_ENVIRON_FILE);
        _renamed = environ;
        // Only the name field of the tundra record changes. It is cleared first, so no tail of the
        // old name remains behind the new one.
        std::memset(_renamed.data() + ENVIRON_RECORDS_OFFSET + PLANET_CLIMATE_TUNDRA * ENVIRON_RECORD_SIZE, 0,
                    ENVIRON_NAME_SIZE);
        std::strcpy((char *)_renamed.data() + ENVIRON_RECORDS_OFFSET + PLANET_CLIMATE_TUNDRA * ENVIRON_RECORD_SIZE,
                    ENVIRON_GAS_GIANT_NAME);
        // The archive holds the even space table and the real environments; the renamed image
        // waits in _renamed for the test that opens it.
        OpenWith({{PLANET_SPACE_FILE, &space}});
        ASSERT_EQ(PlanetSpaceLoad(PLANET_SPACE_FILE), 1);
        ASSERT_EQ(EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr), 1);
    }
    std::vector<uint8_t> _renamed;
};

TEST_F(PlanetFinishTest, CostByClimateAndAtmosphere)
{
    // The cost is a climate figure plus an atmosphere figure, times 50, with the fraction cut off.
    // Volcanic alone is 12 and gives 600; reducing air adds 1.25, and 13.25 x 50 = 662.5 becomes
    // 662. A sum below zero costs nothing: terran with breathable air comes to -1.5 and gives 0.
    struct Case {
        int climate, atmosphere;
        uint16_t cost;
    } cases[] = {
        {PLANET_CLIMATE_ARCTIC, PLANET_ATMOSPHERE_THIN, 450},          // (8 + 1) x 50
        {PLANET_CLIMATE_BARREN, PLANET_ATMOSPHERE_CAUSTIC, 575},       // (10 + 1.5) x 50
        {PLANET_CLIMATE_DESERT, PLANET_ATMOSPHERE_BREATHABLE, 275},    // (7 - 1.5) x 50
        {PLANET_CLIMATE_OCEANIC, PLANET_ATMOSPHERE_HUMID, 250},        // (6 - 1) x 50
        {PLANET_CLIMATE_TUNDRA, PLANET_ATMOSPHERE_REDUCING, 262},      // (4 + 1.25) x 50 = 262.5
        {PLANET_CLIMATE_TERRAN, PLANET_ATMOSPHERE_BREATHABLE, 0},      // 0 - 1.5, not below 0
        {PLANET_CLIMATE_TERRAN, PLANET_ATMOSPHERE_HUMID, 0},           // 0 - 1, not below 0
        {PLANET_CLIMATE_TERRAN, PLANET_ATMOSPHERE_THIN, 50},           // 0 + 1
        {PLANET_CLIMATE_VOLCANIC, PLANET_ATMOSPHERE_REDUCING, 662},    // 13.25 x 50 = 662.5
        {PLANET_CLIMATE_VOLCANIC, 13, 600},                            // another atmosphere adds nothing
        {PLANET_CLIMATE_GAS_GIANT, PLANET_ATMOSPHERE_CAUSTIC, 0},      // the gas giant by its name
    };
    for (const Case &c : cases) {
        Planet_t p = PlanetsMake("Test", c.climate, PLANET_SIZE_MEDIUM, c.atmosphere);
        // A value other than zero, so that the check below shows PlanetFinish resetting the
        // progress.
        p.terraformProgress = 77;
        PlanetFinish(&p);
        EXPECT_EQ(p.terraformCost, c.cost) << "climate " << c.climate << " atmosphere " << c.atmosphere;
        EXPECT_EQ(p.terraformProgress, 0);
    }
    // A home planet ends terraformed.
    Planet_t home = PlanetsMake("Home", PLANET_CLIMATE_VOLCANIC, PLANET_SIZE_MEDIUM, PLANET_ATMOSPHERE_CAUSTIC, 0, 0, 9);
    // By climate and air alone this planet would cost (12 + 1.5) x 50 = 675, so the 0 comes from
    // its being a home.
    PlanetFinish(&home);
    EXPECT_EQ(home.terraformCost, 0);
}

TEST_F(PlanetFinishTest, AnyClimateNamedGasGiantNeedsNoTerraforming)
{
    // SetUp has already loaded the real environments, and loading over them would end the process.
    EnvironFree();
    OpenWith({{PLANET_ENVIRON_FILE, &_renamed}});
    ASSERT_EQ(EnvironLoad(PLANET_ENVIRON_FILE, nullptr, nullptr), 1);
    // Under the real names the same planet costs 262, as in the cases above, so a cost of 0 can
    // come only from the changed name.
    Planet_t p = PlanetsMake("Test", PLANET_CLIMATE_TUNDRA, PLANET_SIZE_MEDIUM, PLANET_ATMOSPHERE_REDUCING);
    PlanetFinish(&p);
    EXPECT_EQ(p.terraformCost, 0);
}

TEST_F(PlanetDb, EmpireHomePlanetsByRaceName)
{
    OpenReal();
    ASSERT_EQ(PlanetLoadCatalogue(PLANET_CATALOGUE_FILE), 1);
    ASSERT_EQ(MajorPlanetsLoad(PLANET_MAJOR_FILE), 1);
    PlanetsLoadAllRaces();
    for (int e = 0; e < MAX_EMPIRES; e++) {
        int32_t count = MajorPlanetCount(e);
        ASSERT_GE(count, 1);
        // Must stand before the copy, because the array below has room for just this many records.
        ASSERT_LE(count, PLANET_MAX_PER_SYSTEM);
        MajorPlanetRecord_t records[PLANET_MAX_PER_SYSTEM];
        ASSERT_EQ(MajorPlanetsCopy(e, records), 1);
        Planet_t home;
        // The empire number serves as the race number too.
        ASSERT_EQ(PlanetOfRace(e, &home), 1);
        bool hasHome = false;
        for (int p = 0; p < count; p++) {
            Planet_t planet = {};
            // Copying one byte less than the field leaves the last byte at the zero set by the
            // initialiser, so the name always ends.
            std::memcpy(planet.name, records[p].name, sizeof(planet.name) - 1);
            ASSERT_EQ(PlanetByName(&planet), 1) << records[p].name;
            // PlanetByName accepts a record that merely begins with the name, so the full
            // comparison rules out a longer one found first.
            EXPECT_STREQ(planet.name, records[p].name);
            EXPECT_GE(records[p].level, 0);
            EXPECT_LE(records[p].level, MAJOR_LEVEL_ALWAYS);
            hasHome = hasHome || std::strcmp(planet.name, home.name) == 0;
        }
        EXPECT_TRUE(hasHome) << "empire " << e;
    }
}

TEST_F(PlanetDb, EmpireWithoutHeaderIsRefusedAtLoad)
{
    // One header only, for empire 0's race name.
    OpenReal();
    // The load checks for one header per race name, so the races have to be in memory before it.
    PlanetsLoadAllRaces();
    // Headers and planets share one record layout: the first record is the header with its planet
    // count, the second the planet it announces.
    std::vector<uint8_t> image(2 * MAJOR_RECORD_SIZE, 0);
    MajorPlanetRecord_t header = {};
    std::snprintf(header.name, sizeof(header.name), "%s", RaceName(0));
    header.planetCount = 1;
    MajorPlanetRecord_t planet = {};
    std::strcpy(planet.name, "Anywhere");
    std::memcpy(image.data(), &header, sizeof(header));
    std::memcpy(image.data() + MAJOR_RECORD_SIZE, &planet, sizeof(planet));
    OpenWith({{PLANET_MAJOR_FILE, &image}});
    // Empire 0 has its header, so the first gap reported is empire 1. The reason follows the
    // general message on a line of its own.
    EXPECT_EXIT(MajorPlanetsLoad(PLANET_MAJOR_FILE), testing::ExitedWithCode(255),
                "Cannot retrieve major empire binary file\nmeplanet.bin: no header for empire 1");
    // Without race records nothing says which headers the file needs.
    RaceFree();
    ASSERT_EQ(MajorPlanetsLoad(PLANET_MAJOR_FILE), 1);
    // Headers are found by race name, so the races must be back before any count is asked for.
    PlanetsLoadAllRaces();
    EXPECT_EQ(MajorPlanetCount(0), 1);
    // The gap that the load let pass now surfaces at the first lookup, and there it is fatal.
    EXPECT_EXIT(MajorPlanetCount(1), testing::ExitedWithCode(255), "planetNumber>=0");
    // A header that promises more planets than the file holds is refused.
    MajorPlanetsFree();
    std::vector<uint8_t> broken = image;
    // The header now announces two planets while a single record follows it.
    header.planetCount = 2;
    std::memcpy(broken.data(), &header, sizeof(header));
    OpenWith({{PLANET_MAJOR_FILE, &broken}});
    EXPECT_EXIT(MajorPlanetsLoad(PLANET_MAJOR_FILE), testing::ExitedWithCode(255),
                "Cannot retrieve major empire binary file");
}

}  // namespace
