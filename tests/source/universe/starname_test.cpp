// The star name catalogue: loading, checking damaged files, drawing names
// without repeats by the game generator.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/universe/starname.h"
#include "tests/support/starsfixture.h"

namespace {

// A catalogue image of the names; flags 1 unless given.
std::vector<uint8_t> Catalogue(const std::vector<std::string> &names, const std::vector<int32_t> &flags = {})
{
    // Four bytes of count come first, then 24 bytes per entry: 20 for the name and 4 for the flag.
    // Two names give 52 bytes, with entry 1 at 28 and its flag at 48. The zero fill ends each
    // name, so a name must stay under 20 characters.
    std::vector<uint8_t> out(4 + 24 * names.size(), 0);
    LeWrite32(out.data(), (uint32_t)names.size());
    for (size_t i = 0; i < names.size(); i++) {
        std::memcpy(out.data() + 4 + 24 * i, names[i].data(), names[i].size());
        LeWrite32(out.data() + 4 + 24 * i + 20, (uint32_t)(i < flags.size() ? flags[i] : 1));
    }
    return out;
}

class StarName : public StarsTest {};

TEST_F(StarName, LoadsTheBuiltCatalogueFromTheArchive)
{
    OpenArchive();
    ASSERT_EQ(StarNameLoad(STARNAME_FILE_NAME), 1);
    std::vector<uint8_t> image = StarsMemberData(STARNAME_FILE_NAME);
    // The count comes from the raw image, so the test follows the built catalogue whatever its
    // length.
    const int32_t count = (int32_t)LeRead32(image.data());
    ASSERT_EQ(StarNameCount(), count);
    for (int32_t i = 0; i < count; i++) {
        ASSERT_STREQ(StarNameDraw(i), (const char *)image.data() + 4 + 24 * i) << i;
        ASSERT_EQ(StarNameIsAvailable(i), 1);
    }
    EXPECT_EQ(StarNameDraw(count), nullptr);
    // -1 asks for a random draw, so -2 is the nearest negative index that has to be refused.
    EXPECT_EQ(StarNameDraw(-2), nullptr);
    StarNameRelease();
    EXPECT_EQ(StarNameIsLoaded(), 0);
    EXPECT_EQ(StarNameDraw(0), nullptr);
}

TEST_F(StarName, DrawTakesTheEntryTheGeneratorNamesAndMarksItUsed)
{
    const std::vector<std::string> names = {"Ael", "Brin", "Cass", "Dorn", "Esk", "Fal", "Gorm"};
    std::vector<uint8_t> image = Catalogue(names);
    ASSERT_EQ(StarNameLoadImage(image.data(), (int32_t)image.size()), 1);
    for (int32_t seed : {1, 77, 123456, 2000000000}) {
        SCOPED_TRACE(seed);
        // A load over a loaded catalogue changes nothing, so without this release the second seed
        // would start with every name already used.
        StarNameRelease();
        ASSERT_EQ(StarNameLoadImage(image.data(), (int32_t)image.size()), 1);
        RandomSeedGame(seed, 1);
        // Replay: the first draw whose entry is still free decides.
        StarsDrawReplay replay;
        std::vector<bool> used(names.size(), false);
        std::vector<std::string> expected;
        for (size_t k = 0; k < names.size(); k++) {
            for (;;) {
                // The draw is reduced modulo the count: with 7 names a draw of 100 gives entry 2.
                // A used entry costs its draw and the loop draws again.
                int32_t n = RandomInt("starname", 160) % (int32_t)names.size();
                if (!used[(size_t)n]) {
                    used[(size_t)n] = true;
                    expected.push_back(names[(size_t)n]);
                    break;
                }
            }
        }
        replay.Finish();
        std::set<std::string> drawn;
        for (size_t k = 0; k < names.size(); k++) {
            std::string name = StarNameDraw(-1);
            EXPECT_EQ(name, expected[k]) << k;
            drawn.insert(name);
        }
        // The final generator state matches only if StarNameDraw spent as many draws as the
        // replay, rejected ones included.
        EXPECT_TRUE(replay.MatchesCurrent());
        EXPECT_EQ(drawn.size(), names.size());
        for (int32_t i = 0; i < (int32_t)names.size(); i++)
            EXPECT_EQ(StarNameIsAvailable(i), 0);
    }
}

TEST_F(StarName, AfterEveryNameIsTakenADrawGivesUpAfter125Tries)
{
    // Flag 0 marks both names as taken from the start, so each random try fails. The draw then
    // returns an empty string, not null, after spending exactly STARNAME_DRAW_TRIES numbers.
    std::vector<uint8_t> image = Catalogue({"Ael", "Brin"}, {0, 0});
    ASSERT_EQ(StarNameLoadImage(image.data(), (int32_t)image.size()), 1);
    StarsDrawReplay replay;
    for (int i = 0; i < STARNAME_DRAW_TRIES; i++)
        RandomInt("starname", 160);
    replay.Finish();
    EXPECT_STREQ(StarNameDraw(-1), "");
    EXPECT_TRUE(replay.MatchesCurrent());
}

TEST_F(StarName, AnEmptyCatalogueDrawsNothing)
{
    std::vector<uint8_t> image = Catalogue({});
    ASSERT_EQ(StarNameLoadImage(image.data(), (int32_t)image.size()), 1);
    // With no entries there is nothing to reduce a draw by, so the random draw must return before
    // it touches the generator. Index 0 is out of range here and gives null instead of the empty
    // string.
    const int32_t before = RandomGetSeed();
    EXPECT_STREQ(StarNameDraw(-1), "");
    EXPECT_EQ(RandomGetSeed(), before);
    EXPECT_EQ(StarNameDraw(0), nullptr);
}

TEST_F(StarName, ASecondLoadKeepsTheFirst)
{
    std::vector<uint8_t> first = Catalogue({"Ael"});
    std::vector<uint8_t> second = Catalogue({"Brin", "Cass"});
    ASSERT_EQ(StarNameLoadImage(first.data(), (int32_t)first.size()), 1);
    // The second load also reports 1, although its two names are ignored; the count and entry 0
    // below still come from the first.
    ASSERT_EQ(StarNameLoadImage(second.data(), (int32_t)second.size()), 1);
    EXPECT_EQ(StarNameCount(), 1);
    EXPECT_STREQ(StarNameDraw(0), "Ael");
}

struct DamagedCase {
    const char *what;
    std::vector<uint8_t> image;
    const char *expected;
};

TEST(StarNameImage, DamagedImagesAreRefused)
{
    std::vector<uint8_t> good = Catalogue({"Ael", "Brin"});
    std::vector<uint8_t> unterminated = good;
    // Entry 1 begins at 4 + 24 = 28. Filling its 20 name bytes leaves no zero in them, while its
    // flag stays intact.
    std::memset(unterminated.data() + 4 + 24, 'x', 20);
    std::vector<uint8_t> negative = good;
    // Read as a signed count, these four bytes are -1.
    LeWrite32(negative.data(), 0xFFFFFFFFu);
    std::vector<uint8_t> shortOne = good;
    shortOne.pop_back();
    const DamagedCase cases[] = {
        {"too short for its count", {1, 0}, "too short for its count"},
        {"a name not terminated", unterminated, "name 1 is not terminated"},
        {"a negative count", negative, "-1 names do not fill"},
        {"a truncated entry", shortOne, "2 names do not fill its 51 bytes"},
    };
    char message[200];
    EXPECT_EQ(StarNameCheckImage(good.data(), (int32_t)good.size(), message, (int32_t)sizeof(message)), 1);
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that a case which writes no message can't pass on the text of the case before
        // it.
        message[0] = 0;
        EXPECT_EQ(StarNameCheckImage(c.image.data(), (int32_t)c.image.size(), message, (int32_t)sizeof(message)), 0);
        EXPECT_NE(std::string(message).find(c.expected), std::string::npos) << message;
    }
}

using StarNameDeathTest = StarName;

TEST_F(StarNameDeathTest, AMissingFileIsFatal)
{
    ASSERT_TRUE(StarsWriteArchive("stars_empty.res", {}));
    ASSERT_EQ(UnzipOpenArchiveChecked("stars_empty.res"), 0);
    // EXPECT_EXIT runs the call in a child process, so the exit leaves this process alive to close
    // its archive.
    EXPECT_EXIT(StarNameLoad(STARNAME_FILE_NAME), testing::ExitedWithCode(255), "Cannot retrieve the star name file");
    UnzipCloseArchive();
}

}  // namespace
