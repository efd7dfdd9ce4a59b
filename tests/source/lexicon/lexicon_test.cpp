/*
 * Tests the dictionary loader and its word accessors against generated dictionaries in which word
 * n reads "w" followed by n. A test puts an image into an archive as lexicon.dic, loads it, and
 * compares what the accessors return with LexiconGetWord for the expected number. Failures are
 * observed in two ways: a death test checks the message and exit code 255 under the default
 * handler, while a LexAssertRecorder lets the call return so that its result can be checked. The
 * loaded dictionary is state shared by the whole program, so the fixture frees it and closes the
 * archive after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/lexicon/lexformat.h"
#include "source/lexicon/lexicon.h"
#include "tests/source/lexicon/lexfixture.h"

namespace {

// Must stay above 1450, the highest word number in the accessor tables below. The expected
// messages and "w1499" spell the value out, so they change with it.
constexpr int32_t kWordCount = 1500;

// The text gives away the number, so a wrong lookup shows which word was fetched instead: word 12
// is "w12".
std::vector<std::string> Words(int32_t count = kWordCount)
{
    std::vector<std::string> words;
    for (int32_t n = 0; n < count; n++)
        words.push_back("w" + std::to_string(n));
    return words;
}

class LexiconTest : public ::testing::Test {
protected:
    // Also runs when a fatal assertion cuts a test short, so the next test starts with no
    // dictionary loaded. Some tests have already freed the dictionary themselves by then.
    void TearDown() override
    {
        LexiconFree();
        LexFixtureCloseArchive();
    }
    // A fatal assertion leaves only this helper, not the test that called it.
    void Open(const std::vector<uint8_t> &dictionary)
    {
        ASSERT_NE(TestArchiveOpen("lexicon.zip", {{"lexicon.dic", dictionary}}), "");
    }
    void Load()
    {
        Open(LexFixtureDictionary(Words()));
        ASSERT_EQ(LexiconLoad(), 1);
    }
};

TEST_F(LexiconTest, WordsComeFromTheTableWhereverItStands)
{
    // At 4 the table follows the offset field directly; 100 and 4000 leave a gap of zeros, which a
    // loader that assumed a fixed table position would read as the table.
    for (uint32_t tableOffset : {4u, 100u, 4000u}) {
        SCOPED_TRACE(tableOffset);
        std::vector<std::string> words = Words(300);
        words[7] = "";   // an empty word is a word
        Open(LexFixtureDictionary(words, tableOffset));
        ASSERT_EQ(LexiconLoad(), 1);
        ASSERT_EQ(LexiconGetWordCount(), 300);
        for (int32_t n = 0; n < 300; n++)
            ASSERT_EQ(std::string(LexiconGetWord(n)), words[n]) << n;
        // Needed inside the loop: while a dictionary is loaded, LexiconLoad returns 1 without
        // reading the archive, so the next offset would go untested.
        LexiconFree();
        LexFixtureCloseArchive();
    }
}

TEST_F(LexiconTest, LoadIsOnceAndFreeAllowsAFreshLoad)
{
    Load();
    const char *first = LexiconGetWord(12);
    EXPECT_EQ(LexiconLoad(), 1);
    // Compares addresses, not texts. A second load into new memory would normally give another
    // pointer even though the word is the same.
    EXPECT_EQ(LexiconGetWord(12), first);   // not loaded again
    LexiconFree();
    EXPECT_EQ(LexiconGetWordCount(), 0);
    // The archive is still open, so the load can read the file again. The pointer in first is
    // stale from the free onwards and is not used again.
    ASSERT_EQ(LexiconLoad(), 1);
    EXPECT_STREQ(LexiconGetWord(12), "w12");
}

TEST_F(LexiconTest, WordAtTheCountEndsTheProgram)
{
    Load();
    EXPECT_STREQ(LexiconGetWord(kWordCount - 1), "w1499");
    // The first number past the end is the word count itself. The call runs in a child process, so
    // the exit does not end the test program.
    EXPECT_EXIT(LexiconGetWord(kWordCount), ::testing::ExitedWithCode(255),
                "The index is greater than the total # of words in the dictionary max words 1500: index: 1500\n");
}

TEST_F(LexiconTest, WordOutsideTheDictionaryIsReportedWithItsNumbers)
{
    Load();
    LexAssertRecorder recorder;
    struct Case {
        int32_t n;
        const char *text;
    } cases[] = {
        {1500, "The index is greater than the total # of words in the dictionary max words 1500: index: 1500\n"},
        {65535, "The index is greater than the total # of words in the dictionary max words 1500: index: 65535\n"},
        {-1, "The index is greater than the total # of words in the dictionary max words 1500: index: -1\n"},
    };
    // With the recorder in place the lookup returns after its report, and must then give an empty
    // string rather than a null pointer. The case -1 shows that the index is printed and checked
    // as a signed number.
    for (const Case &c : cases) {
        recorder.Clear();
        EXPECT_STREQ(LexiconGetWord(c.n), "");
        EXPECT_EQ(recorder.Count(), 1);
        EXPECT_EQ(recorder.Last(), c.text);
    }
    LexiconFree();
    recorder.Clear();
    // After the free the count is 0, so even word 0 is out of range, and the message reports a
    // maximum of 0.
    EXPECT_STREQ(LexiconGetWord(0), "");
    EXPECT_EQ(recorder.Last(),
              "The index is greater than the total # of words in the dictionary max words 0: index: 0\n");
}

// One accessor with the dictionary numbers it should map its arguments to.
struct AccessorCase {
    const char *name;
    const char *(*accessor)(int32_t);
    // Element i is the word number expected for argument i; a negative element marks an argument
    // that has no word.
    std::vector<int> words;   // by argument value
};

// These accessors do not assert on an unknown empire. No recorder is installed, so a failed
// assertion would end the test program under the default handler.
TEST_F(LexiconTest, EmpireAccessorsFallBackToTheUnknownEmpire)
{
    Load();
    const AccessorCase cases[] = {
        {"short", LexiconGetEmpireShortName, {122, 320, 324, 560, 1060}},
        {"name", LexiconGetEmpireName, {124, 322, 326, 562, 1062}},
        {"people", LexiconGetEmpirePeopleName, {1295, 1303, 1307, 1311, 1327}},
        {"race", LexiconGetEmpireRaceName, {1297, 1305, 1309, 1313, 1329}},
    };
    for (const AccessorCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < (int32_t)c.words.size(); i++) {
            // Both sides are char pointers, so this compares addresses: the accessor has to return
            // the dictionary's own string, not a copy of it.
            EXPECT_EQ(c.accessor(i), LexiconGetWord(c.words[i]));
            EXPECT_EQ(c.accessor(0x100 + i), LexiconGetWord(c.words[i]));   // low byte only
        }
        // Only the low byte counts, so -1 is looked up as 255 and 1000 as 232; neither is an
        // empire, and both end at word 797.
        for (int32_t bad : {5, 7, 35, 255, -1, 1000})
            EXPECT_EQ(c.accessor(bad), LexiconGetWord(797)) << bad;
    }
    EXPECT_STREQ(LexiconGetEmpireName(7), "w797");
}

// Unlike the empire names, these accessors have no substitute word: an argument outside the table
// gives one assertion and an empty string.
TEST_F(LexiconTest, CheckedAccessorsFollowTheirTablesAndReportTheRest)
{
    Load();
    struct CheckedCase {
        AccessorCase table;
        // Arguments that must be reported. For membership this includes 7 and 8, the two holes
        // inside its table, as well as 12, the first number after it.
        std::vector<int32_t> invalid;
        const char *text;
    };
    const CheckedCase cases[] = {
        {{"sabotage", LexiconGetSabotageFrameText, {374, 376, 375, 377, 378}},
         {5, 255, -1},
         "Invalid empire id to get sabotage frame text\n"},
        {{"espionage", LexiconGetEspionageFrameText, {369, 371, 370, 372, 373}},
         {5, 200},
         "Invalid empire id to get espionage frame text\n"},
        {{"field", LexiconGetTechFieldName, {391, 393, 394, 396, 398, 402}}, {6, 7, 255},
         "Invalid tech field for dictionary\n"},
        {{"resource", LexiconGetStructureResourceName,
          {38, 56, 230, 410, 559, 878, 1260, 1415, 871, 47, 48, 239, 1447, 970, 1450}},
         {15, 255},
         "Invalid structure required resource\n"},
        {{"membership", LexiconGetStructureMembershipName, {437, 800, 862, 1188, 6, 527, 184, -1, -1, 35, 979, 277}},
         {7, 8, 12, 255},
         "Invalid structure membership\n"},
        {{"limit", LexiconGetStructureLimitName, {795, 884, 883}}, {3, 255}, "Invalid structure limit\n"},
    };
    LexAssertRecorder recorder;
    for (const CheckedCase &c : cases) {
        SCOPED_TRACE(c.table.name);
        recorder.Clear();
        for (int32_t i = 0; i < (int32_t)c.table.words.size(); i++) {
            // The holes are tested through the invalid list instead; looking them up here would
            // add a report and spoil the zero count below.
            if (c.table.words[i] < 0)
                continue;
            EXPECT_EQ(c.table.accessor(i), LexiconGetWord(c.table.words[i])) << i;
            // 0x300 + i has i as its low byte, so the higher bits must make no difference.
            EXPECT_EQ(c.table.accessor(0x300 + i), LexiconGetWord(c.table.words[i])) << i;
        }
        // The recorder was cleared before the loop, so zero means that no valid argument was
        // reported.
        EXPECT_EQ(recorder.Count(), 0);
        for (int32_t bad : c.invalid) {
            recorder.Clear();
            EXPECT_STREQ(c.table.accessor(bad), "") << bad;
            EXPECT_EQ(recorder.Count(), 1) << bad;
            EXPECT_EQ(recorder.Last(), c.text) << bad;
        }
    }
}

TEST_F(LexiconTest, RaceNamesCoverEmpiresMinorRacesAndMonsters)
{
    Load();
    // Indexed by race number. The first five words are the same ones LexiconGetEmpireRaceName
    // gives for empires 0 to 4.
    const int expected[44] = {
        1297, 1305, 1309, 1313, 1329,                                           // empires 0-4
        1271, 1273, 1275, 1277, 1279, 1281, 1283, 1285, 1287, 1289, 1291, 1293, // 5-16
        1299, 1301,                                                             // 17, 18
        1315, 1317, 1319, 1321, 1323, 1325,                                     // 19-24
        1331, 1333, 1335, 1337, 1339, 1341, 1343, 1345, 1347, 1349,             // 25-34
        -1,                                                                     // 35: no empire
        98, 205, 159, 115, 418, 1250, 262, 648,                                 // monsters 36-43
    };
    LexAssertRecorder recorder;
    for (int32_t race = 0; race < 44; race++) {
        if (expected[race] < 0)
            continue;
        EXPECT_EQ(LexiconGetRaceName(race), LexiconGetWord(expected[race])) << race;
        // Race numbers are cut to 16 bits, not to a byte: 0x10000 + race finds the same word.
        EXPECT_EQ(LexiconGetRaceName(0x10000 + race), LexiconGetWord(expected[race])) << race;   // 16 bits
    }
    EXPECT_EQ(recorder.Count(), 0);
    // 256 + 5 would be the valid race 5 if only the low byte were used, so its rejection shows
    // that the upper byte counts. 35 is the hole in the table and 44 the first number past it.
    for (int32_t bad : {35, 44, 255, 256 + 5, 0xFFFF}) {
        recorder.Clear();
        EXPECT_STREQ(LexiconGetRaceName(bad), "") << bad;
        EXPECT_EQ(recorder.Last(), "Invalid race Id encountered\n") << bad;
    }
}

// Empires 0 to 4 have one text each, whoever the player is. For races 5 to 34 each of the five
// players has a run of 30 consecutive words.
TEST_F(LexiconTest, MeetRaceTextDependsOnThePlayerOnlyForMinorRaces)
{
    Load();
    const int empireWords[5] = {123, 321, 325, 561, 1061};
    const int minorBase[5] = {126, 446, 327, 564, 1064};
    for (int32_t race = 0; race < 5; race++) {
        // 9 and 200 are not valid players, yet they must not matter when the race is an empire.
        for (int32_t player : {0, 3, 4, 9, 200})
            EXPECT_EQ(LexiconGetMeetRaceText(player, race), LexiconGetWord(empireWords[race])) << race;
    }
    for (int32_t player = 0; player < 5; player++) {
        for (int32_t race = 5; race <= 34; race++)
            EXPECT_EQ(LexiconGetMeetRaceText(player, race), LexiconGetWord(minorBase[player] + race - 5))
                << player << " " << race;
    }
    // Worked through for player 1 and race 34: 446 + 34 - 5 = 475, the last word of that player's
    // run.
    EXPECT_STREQ(LexiconGetMeetRaceText(1, 34), "w475");
    struct Pair {
        int32_t player, race;
    } none[] = {{5, 5}, {9, 20}, {0, 35}, {0, 36}, {2, 44}, {0, 300}};
    // A pair without a text gives a null pointer, not an empty string and not an assertion, so
    // callers have to test for it.
    for (const Pair &p : none)
        EXPECT_EQ(LexiconGetMeetRaceText(p.player, p.race), nullptr) << p.player << " " << p.race;
}

// A damaged dictionary, made from a sound one by a change of its bytes.
struct DamagedDictionary {
    const char *name;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. Each call builds a new image, so damage does not carry over between cases.
    std::vector<uint8_t> (*make)();
    const char *text;   // part of the assertion text
};

// Small enough that word 19 is the last one, which the cases at the end of the file rely on.
std::vector<uint8_t> SoundDictionary()
{
    return LexFixtureDictionary(Words(20));
}

// Has to equal the default table offset of LexFixtureDictionary, since SoundDictionary does not
// pass one.
const uint32_t kTable = 4;

// Position in the file of the field that holds word n's text offset, for overwriting it in place.
uint32_t EntryAt(uint32_t n)
{
    return kTable + LEX_TABLE_ENTRIES + LEX_ENTRY_SIZE * n + LEX_ENTRY_TEXT_OFFSET;
}

const DamagedDictionary kDamagedDictionaries[] = {
    {"empty file", [] { return std::vector<uint8_t>(); }, "too short for its header"},
    {"shorter than the header", [] { return std::vector<uint8_t>{4, 0}; }, "too short for its header"},
    {"table offset negative",
     [] {
         auto d = SoundDictionary();
         // Read as a signed 32-bit number this is -16, the value the message must show.
         LeWrite32(d.data(), 0xFFFFFFF0u);
         return d;
     },
     "word table (at -16) lies outside the file"},
    {"table offset past the end",
     [] {
         auto d = SoundDictionary();
         LeWrite32(d.data(), (uint32_t)d.size());
         return d;
     },
     "lies outside the file"},
    {"word count field cut off",
     [] {
         auto d = SoundDictionary();
         // The table begins inside the file, but only five bytes are left from there on.
         LeWrite32(d.data(), (uint32_t)d.size() - 5);
         return d;
     },
     "lies outside the file"},
    {"table offset near 2^31",
     [] {
         auto d = SoundDictionary();
         // The largest positive 32-bit value: adding a field offset to it in 32 bits would
         // overflow, so a careless bounds check could pass.
         LeWrite32(d.data(), 0x7FFFFFFFu);
         return d;
     },
     "lies outside the file"},
    {"word count too large for the file",
     [] {
         auto d = SoundDictionary();
         LeWrite16(d.data() + kTable + LEX_TABLE_COUNT, 0xFFFF);
         return d;
     },
     "runs past the end of the file"},
    {"word offset negative",
     [] {
         auto d = SoundDictionary();
         LeWrite32(d.data() + EntryAt(3), 0x80000000u);
         return d;
     },
     "text of word 3 (at -2147483648) lies outside the file"},
    {"word offset at the end",
     [] {
         auto d = SoundDictionary();
         // An offset equal to the file size is the first one outside the file.
         LeWrite32(d.data() + EntryAt(19), (uint32_t)d.size());
         return d;
     },
     "text of word 19"},
    {"last word not terminated",
     [] {
         auto d = SoundDictionary();
         d.back() = 'x';   // the final NUL of word 19
         return d;
     },
     "text of word 19 (at"},
    {"word pointing past the last zero",
     [] {
         auto d = SoundDictionary();
         d.push_back('a');
         d.push_back('b');
         // Word 5 now starts at the appended 'a', which is inside the file, but no zero byte
         // follows it. The other words are still terminated, so only this one can cause the
         // refusal.
         LeWrite32(d.data() + EntryAt(5), (uint32_t)d.size() - 2);
         return d;
     },
     "is not terminated inside the file"},
};

TEST_F(LexiconTest, DamagedDictionariesAreRefusedAtLoad)
{
    for (const DamagedDictionary &c : kDamagedDictionaries) {
        SCOPED_TRACE(c.name);
        Open(c.make());
        {
            // The inner block limits the recorder to the load, and the default handler is back
            // before the next case.
            LexAssertRecorder recorder;
            EXPECT_EQ(LexiconLoad(), 0);
            // Exactly one report is expected: the loader stops at the first damage it finds.
            EXPECT_EQ(recorder.Count(), 1);
            EXPECT_NE(recorder.Last().find("Damaged dictionary"), std::string::npos) << recorder.Last();
            EXPECT_NE(recorder.Last().find(c.text), std::string::npos) << recorder.Last();
            EXPECT_EQ(LexiconGetWordCount(), 0);
        }
        LexFixtureCloseArchive();
    }
    // The sound original loads.
    Open(SoundDictionary());
    // Loading succeeds after all the refusals, so a failed load leaves nothing behind that blocks
    // a later one.
    EXPECT_EQ(LexiconLoad(), 1);
    EXPECT_STREQ(LexiconGetWord(19), "w19");
}

TEST_F(LexiconTest, DamagedDictionaryEndsTheProgram)
{
    auto d = SoundDictionary();
    LeWrite16(d.data() + kTable + LEX_TABLE_COUNT, 0xFFFF);
    Open(d);
    // Under the default handler the same kind of damage ends the process with code 255. The
    // expected text is only the start of the message.
    EXPECT_EXIT(LexiconLoad(), ::testing::ExitedWithCode(255), "Damaged dictionary: the word table of 65535 words");
}

TEST_F(LexiconTest, MissingDictionaryCannotBeRetrieved)
{
    ASSERT_NE(TestArchiveOpen("nodic.zip", {{"other.dic", {1, 2, 3, 4}}}), "");
    // Comes before the recorder is installed, since with the recorder the failure would return and
    // the child process would not exit with 255.
    EXPECT_EXIT(LexiconLoad(), ::testing::ExitedWithCode(255), "Cannot retrieve binary dictionary data\n");
    LexAssertRecorder recorder;
    EXPECT_EQ(LexiconLoad(), 0);
    EXPECT_EQ(recorder.Last(),
              "Cannot retrieve binary dictionary data\nlexicon.dic: the resource archive holds no such member\n");
}

}  // namespace
