// The race records: loading the records of a game's races, finding them,
// their names and descriptions, and the race-set queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/race.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "tests/support/racefixture.h"

namespace {

// The set is an uninitialised local, so RaceSetClear has to run before the first add. Ids without
// a race record, such as 36 or 40, go in like the others, and the tests below rely on that.
RaceSet SetOf(std::initializer_list<int32_t> races)
{
    RaceSet set;
    RaceSetClear(&set);
    for (int32_t r : races)
        RaceSetAdd(&set, r);
    return set;
}

// Memory is set up first and shut down last, so the archive, the lexicon and the race tables are
// released while the memory system is still up.
class RaceRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        // With no handler installed a failed assertion ends the process with exit code 255, which
        // the fatal tests wait for.
        OsAssertSetHandler(nullptr);
        RaceFixtureOpenArchive(RaceFixtureMembers());
        ASSERT_EQ(LexiconLoad(), 1);
    }
    void TearDown() override
    {
        // The frees also run when nothing was loaded in this process: the test of the broken files
        // calls RaceLoad only inside EXPECT_EXIT, that is, in a child process.
        RaceFree();
        RaceDescriptionFree();
        LexiconFree();
        RaceFixtureCloseArchive();
        MemoryShutdown();
    }
};

TEST_F(RaceRecords, TheGameHoldsItsRacesInIdOrder)
{
    RaceSet set = SetOf({0, 4, 17, 34, 40});   // 40 is no race with a record
    // Starting at -1 shows that RaceLoad itself wrote the count.
    int32_t count = -1;
    RaceLoad(&set, &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(RaceRecordsLoaded(), 1);
    EXPECT_STREQ(RaceRecord(0)->name, "Kelvaar");
    EXPECT_STREQ(RaceRecord(4)->name, "Sulann");
    EXPECT_STREQ(RaceRecord(17)->name, "Eshari");
    EXPECT_STREQ(RaceRecord(34)->name, "Rhovanni");
    // The figures of a record as the table gives them.
    const RaceDef_t *obran = nullptr;
    RaceSet one = SetOf({18});
    RaceLoad(&one, &count);   // the earlier array goes
    EXPECT_EQ(count, 1);
    // The record is fetched after the second load, because a pointer from before it would point
    // into the array that has gone.
    obran = RaceRecord(18);
    ASSERT_NE(obran, nullptr);
    EXPECT_STREQ(obran->name, "Obran");
    EXPECT_STREQ(obran->pictureName, "obran");
    EXPECT_EQ(obran->homePlanetKey, 18);
    EXPECT_EQ(obran->startPopulation, 100);
    EXPECT_EQ(obran->hasShips, 1);
    EXPECT_EQ(obran->baseMorale, 35);
    EXPECT_EQ(obran->moraleAdjust[3], 75);
    EXPECT_EQ(obran->researchBase, 5);
    EXPECT_EQ(obran->researchIncrement, 2);
    EXPECT_FLOAT_EQ(obran->habitFactor, 1.0f);
    EXPECT_FLOAT_EQ(obran->combatFactor, 1.1f);
    // This compares addresses, not characters: the record points at the very text that the offset
    // leads to.
    EXPECT_EQ(obran->description, RaceDescriptionText(obran->descriptionOffset)) << "the record holds its text";
    EXPECT_NE(std::string(RaceDescription(18)).find("Stone Warden"), std::string::npos);
    EXPECT_STREQ(RaceDescription(18), RaceDescriptionText(obran->descriptionOffset));
    RaceDef_t copy;
    EXPECT_EQ(RaceGet(18, &copy), 1);
    // memcmp covers padding bytes too, so the copy has to match the record byte for byte.
    EXPECT_EQ(std::memcmp(&copy, obran, sizeof(copy)), 0);
}

TEST_F(RaceRecords, EveryRaceHasItsOwnDescription)
{
    RaceSet all;
    RaceSetClear(&all);
    for (int32_t r = 0; r < RACE_MAX; r++)
        RaceSetAdd(&all, r);
    int32_t count = 0;
    RaceLoad(&all, &count);
    ASSERT_EQ(count, RACE_MAX);
    for (int32_t r = 0; r < RACE_MAX; r++) {
        std::string text = RaceDescription(r);
        EXPECT_GT(text.size(), 80u) << r;
        // Each text speaks of its own race.
        std::string name = RaceRecord(r)->name;
        EXPECT_NE(text.find(name), std::string::npos) << r << " " << name;
        // Comparing with the earlier races only takes each pair once, which makes 35 * 34 / 2 =
        // 595 pairs.
        for (int32_t o = 0; o < r; o++)
            EXPECT_NE(RaceRecord(o)->descriptionOffset, RaceRecord(r)->descriptionOffset);
    }
    // The texts follow the description file, loaded or freed after the records.
    RaceDescriptionFree();
    // The records are still loaded here; a missing text reads as an empty string, not as null.
    EXPECT_STREQ(RaceDescription(7), "");
    EXPECT_EQ(RaceDescriptionLoad(RACE_DESCRIPTION_FILE), 1);
    EXPECT_NE(std::string(RaceDescription(7)).find("Ulmaren"), std::string::npos);
}

TEST_F(RaceRecords, NamesComeFromRecordsMonstersAndTheDictionary)
{
    // Without records: the empires and monsters from the dictionary.
    struct Case {
        int32_t race;
        const char *name;   // nullptr: none
    } before[] = {
        {0, "Kelvaar"}, {3, "Dravhen"}, {4, "Sulann"},      {5, nullptr},
        {34, nullptr},  {35, nullptr},  {36, "Blightmaw"}, {42, "Stone Warden"},
        {43, "Derelict Warmind"},       {44, "Ossuan Raider"}, {45, nullptr}, {-1, nullptr},
    };
    // Races 5 and 34 have no name yet because theirs come from the records alone; race 9 below
    // gets its name once it is loaded.
    for (const Case &c : before) {
        const char *name = RaceName(c.race);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.race;
        } else {
            EXPECT_STREQ(name, c.name) << c.race;
        }
    }
    RaceSet set = SetOf({2, 9});
    int32_t count = 0;
    RaceLoad(&set, &count);
    EXPECT_STREQ(RaceName(9), "Zethrani");
    // An address comparison again: the name is the record's own string, not a copy.
    EXPECT_EQ(RaceName(9), RaceRecord(9)->name);
    EXPECT_STREQ(RaceName(1), "Vasrin");   // not in the game: the dictionary
    EXPECT_EQ(RaceName(10), nullptr);
    // Eight bytes hold seven letters and the terminator, so "Zethrani" becomes "Zethran", and the
    // call still returns 1. A race without a name returns 0 and empties the buffer, which still
    // held the earlier name.
    char buffer[8];
    EXPECT_EQ(RaceGetName(9, buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "Zethran");   // cut to fit
    EXPECT_EQ(RaceGetName(10, buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(RaceRecords, LookupsOutsideTheGameAreFatal)
{
    // EXPECT_EXIT runs its statement in a child process, so the exit neither stops the test run
    // nor changes the state here. Without records the check on the array fails first; with records
    // loaded, an id that is not in the game fails another one.
    EXPECT_EXIT(RaceRecord(0), testing::ExitedWithCode(255), "race_arry != NULL");
    RaceSet set = SetOf({1, 6});
    int32_t count = 0;
    RaceLoad(&set, &count);
    EXPECT_EXIT(RaceRecord(5), testing::ExitedWithCode(255), "0");
    RaceDef_t out;
    EXPECT_EXIT(RaceGet(35, &out), testing::ExitedWithCode(255), "0");
}

TEST_F(RaceRecords, AFileWithoutExactly35RecordsIsFatal)
{
    std::vector<uint8_t> image;
    for (const ResMember_t &m : RaceFixtureMembers())
        if (m.name == RACE_RECORD_FILE)
            image = m.data;
    // An image that was not found would be empty and stop here, before its header is written to.
    ASSERT_EQ(image.size(), (size_t)(RACE_FILE_HEADER_SIZE + RACE_MAX * RACE_RECORD_SIZE));
    std::vector<uint8_t> fewer = image;
    // The count at the start of the header now says 34 while the bytes of 35 records follow. The
    // other image keeps the right count but lacks its last byte, so both the count and the size
    // are tested.
    LeWrite16(fewer.data(), 34);
    std::vector<uint8_t> cut(image.begin(), image.end() - 1);
    RaceSet set = SetOf({0});
    int32_t count = 0;
    for (const auto &broken : {fewer, cut}) {
        // The archive opened by SetUp, or by the previous round, is closed before the next one
        // opens; TearDown closes the last.
        RaceFixtureCloseArchive();
        RaceFixtureOpenArchive(RaceFixtureReplaced(RACE_RECORD_FILE, broken));
        EXPECT_EXIT(RaceLoad(&set, &count), testing::ExitedWithCode(255),
                    "the total number of binary records does not correspond to max # of races");
    }
}

TEST(RaceSets, CountAndSingleMember)
{
    // Only ids 0 to 34 count, so {5, 6, 7, 40} gives 3. Ids 31 and 32 lie on the two sides of a
    // 32-bit boundary.
    struct Case {
        std::initializer_list<int32_t> members;
        int32_t count;
    } cases[] = {
        {{}, 0}, {{0}, 1}, {{34}, 1}, {{35, 36, 44, 63}, 0}, {{0, 31, 32, 34}, 4}, {{5, 6, 7, 40}, 3},
    };
    for (const Case &c : cases) {
        RaceSet set = SetOf(c.members);
        EXPECT_EQ(RaceSetCount(&set), c.count);
    }
    for (int32_t race : {0, 4, 31, 32, 34}) {
        RaceSet set = SetOf({race, 40});   // ids above 34 do not count
        int32_t out = -1;
        EXPECT_EQ(RaceSetSingleMember(&set, &out), 1);
        EXPECT_EQ(out, race);
    }
}

TEST(RaceSets, SingleMemberOfNoneOrManyIsFatal)
{
    // This test does not use the fixture, so it has to clear the handler itself.
    OsAssertSetHandler(nullptr);
    // The set is not empty, but its one member is above 34 and so it is treated as holding no
    // race.
    RaceSet none = SetOf({36});
    RaceSet two = SetOf({3, 33});
    int32_t out = 0;
    EXPECT_EXIT(RaceSetSingleMember(&none, &out), testing::ExitedWithCode(255), "There are no race in the RaceSet");
    EXPECT_EXIT(RaceSetSingleMember(&two, &out), testing::ExitedWithCode(255),
                "There are more than one race in the RaceSet");
}

}  // namespace
