// The morale table as the game reads it from the resource archive, its
// event texts, and the morale levels with their names.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/game/economy/morale.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "tests/support/techfixture.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/moralecompile.h"
#include "tools/resbuild/srctext.h"

namespace {

// Checks the division of morale values into levels, the lexicon word behind each event and empire,
// and the table of event values read from an archive. The level tests need no data, while the
// table tests open an archive, call MoraleLoad and close the archive again. Memory is started once
// for the whole suite and not for each test. Where a call is meant to fail, a TechAssertRecorder
// catches the assertion so that its count and message can be checked.
class MoraleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MemoryInit(); }
    static void TearDownTestSuite() { MemoryShutdown(); }
};

TEST_F(MoraleTest, ValuesFallIntoTheirBands)
{
    // Lists the first and last value of each band. The bands hold 25 values except next to the
    // middle: 76 to 99 is level -1 and 100 to 125 is level 0, so 100 already belongs to level 0.
    struct Case {
        int32_t value;
        int32_t level;
    } cases[] = {{1, -4},  {25, -4},  {26, -3},  {50, -3},  {51, -2},  {75, -2},  {76, -1},  {99, -1},
                 {100, 0}, {125, 0},  {126, 1},  {150, 1},  {151, 2},  {175, 2},  {176, 3},  {200, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(MoraleLevel(c.value), c.level) << "value " << c.value;
}

TEST_F(MoraleTest, ValuesOutsideOneToTwoHundredFail)
{
    for (int32_t value : {0, 201, -5}) {
        // Made anew for each value, so its count starts from zero. The returned -1 is also the
        // real level of 76 to 99, so only the assertion tells a failure apart.
        TechAssertRecorder recorder;
        EXPECT_EQ(MoraleLevel(value), -1) << value;
        EXPECT_EQ(recorder.Count(), 1) << value;
        EXPECT_NE(recorder.Last().find("Illegal Morale value"), std::string::npos) << recorder.Last();
    }
}

TEST_F(MoraleTest, LowestValueAndNameOfEachLevel)
{
    // Levels 4 and -5 lie just outside the range and share one fallback, the value 25 and the word
    // 1393.
    struct Case {
        int32_t level;
        int32_t lowest;
        int32_t word;
    } cases[] = {
        {-4, 1, 767},   {-3, 26, 762},  {-2, 51, 763},  {-1, 76, 760}, {0, 101, 761},
        {1, 126, 766},  {2, 151, 765},  {3, 176, 764},  {4, 25, 1393}, {-5, 25, 1393},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MoraleLevelValue(c.level), c.lowest) << "level " << c.level;
        EXPECT_EQ(SolarGetMoraleLevelName(c.level), c.word) << "level " << c.level;
    }
    // The lowest value of each level lies in that level.
    for (int32_t level = -4; level <= 3; level++)
        EXPECT_EQ(MoraleLevel(MoraleLevelValue(level)), level) << level;
}

TEST_F(MoraleTest, EventWordsFollowTheEmpireOrder)
{
    // Event 2 of empire 1 is word 790, of empire 2 word 789.
    EXPECT_EQ(MoraleEventWord(1, 2), 790);
    EXPECT_EQ(MoraleEventWord(2, 2), 789);
    EXPECT_EQ(MoraleEventWord(0, 16), 668);
    EXPECT_EQ(MoraleEventWord(4, 2), 792);
    // Empire 5 and event 23 are the first ones past the end, and each gives -1 instead of a word.
    EXPECT_EQ(MoraleEventWord(5, 0), -1);
    EXPECT_EQ(MoraleEventWord(0, 23), -1);
    // 115 distinct words, none of them a level name.
    std::vector<int32_t> seen;
    // Five empires with 23 events make 115 words. The range 668 to 792 holds 125, of which eight
    // are level names, so two words in it are neither.
    for (int32_t e = 0; e < MORALE_MAX_ENTRIES; e++)
        for (int32_t k = 0; k < 5; k++) {
            int32_t word = MoraleEventWord(k, e);
            EXPECT_TRUE(word >= 668 && word <= 792) << word;
            EXPECT_FALSE(word >= 760 && word <= 767) << word;
            for (int32_t other : seen)
                EXPECT_NE(other, word);
            seen.push_back(word);
        }
}

// The archive the build made: its table is the compiled data source, and
// every event has a text that names its argument.
TEST_F(MoraleTest, TheBuiltArchiveHoldsTheAuthoredTable)
{
    std::string text;
    std::vector<std::string> errors;
    ASSERT_EQ(SrcReadWhole(HV_DATA_DIR "/morale/morale.txt", "morale.txt", &text, &errors), 1);
    std::vector<ResMember_t> members;
    ASSERT_EQ(MoraleCompileText("data/morale", text, &members, &errors), 1) << TechFixtureJoined(errors);
    ASSERT_EQ(members.size(), 1u);
    // 23 events times 5 empires times 4 bytes make 460.
    ASSERT_EQ(members[0].data.size(), 460u);

    // The archive has to be open before MoraleLoad, which takes the table from it. The lexicon is
    // needed too, since the event texts are looked up there.
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    ASSERT_EQ(LexiconLoad(), 1);
    MoraleLoad();
    for (int32_t e = 0; e < MORALE_MAX_ENTRIES; e++)
        for (int32_t k = 0; k < 5; k++) {
            // The table is stored event by event with five little-endian 32-bit values each. Event
            // 2 of empire 1 is entry 2 * 5 + 1 = 11 and starts at byte 44.
            EXPECT_EQ(MoraleEventValue(k, e), LeReadI32(&members[0].data[(size_t)(e * 5 + k) * 4]))
                << "event " << e << " empire " << k;
            const char *eventText = MoraleEventText(k, e);
            EXPECT_STREQ(eventText, LexiconGetWord(MoraleEventWord(k, e)));
            EXPECT_NE(std::strstr(eventText, "%1"), nullptr) << "event " << e << " empire " << k;
        }
    for (int32_t level = -4; level <= 4; level++)
        EXPECT_GT(std::strlen(LexiconGetWord(SolarGetMoraleLevelName(level))), 0u) << level;
    EXPECT_NE(std::strstr(LexiconGetWord(WORD_TECH_FUTURE_LEVEL), "%d1"), nullptr);
    LexiconFree();
    UnzipCloseArchive();
}

TEST_F(MoraleTest, ATableOfAnotherSizeStopsTheStart)
{
    // One byte short, one byte long and empty: the size must be exactly 460, so a longer table is
    // refused as well.
    for (size_t size : {459u, 461u, 0u}) {
        ASSERT_NE(TestArchiveOpen("morale.res", std::vector<TestArchiveMember_t>{
                                                    TestArchiveMember_t("morale.bin", std::vector<uint8_t>(size, 1))}),
                  "");
        TechAssertRecorder recorder;
        MoraleLoad();
        EXPECT_EQ(recorder.Count(), 1) << size;
        EXPECT_NE(recorder.Last().find("size == sizeof(_moraleTable)"), std::string::npos) << recorder.Last();
        UnzipCloseArchive();
    }
    // This archive opens properly but has no morale.bin, which gives a different message from a
    // table of the wrong size.
    ASSERT_NE(TestArchiveOpen("nomorale.res", std::vector<TestArchiveMember_t>{
                                                  TestArchiveMember_t("other.bin", std::vector<uint8_t>(4, 0))}),
              "");
    TechAssertRecorder recorder;
    MoraleLoad();
    EXPECT_EQ(recorder.Count(), 1);
    EXPECT_NE(recorder.Last().find("Cannot retrieve the morale table"), std::string::npos) << recorder.Last();
    UnzipCloseArchive();
}

TEST_F(MoraleTest, EventLookupsCheckTheirArguments)
{
    struct Case {
        int32_t empire;
        int32_t event;
        const char *text;
    } cases[] = {{5, 0, "id < MAX_EMPIRES"}, {0, 23, "moraleEvent < MORALE_MAX_ENTRIES"}};
    for (const Case &c : cases) {
        TechAssertRecorder recorder;
        EXPECT_EQ(MoraleEventValue(c.empire, c.event), 0);
        EXPECT_STREQ(MoraleEventText(c.empire, c.event), "");
        // Each of the two lookups asserts once. They still return something usable, 0 and an empty
        // string, so a caller gets no null text.
        EXPECT_EQ(recorder.Count(), 2);
        EXPECT_NE(recorder.Last().find(c.text), std::string::npos) << recorder.Last();
    }
}

}  // namespace
