// The order-of-battle text of the battle dialogs, over the dictionary the
// build made: the heading, a line per side with its names and its counted
// groups and starbase, and the cut at the buffer's size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lexwords.h"
#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/military/oob.h"
#include "source/game/race.h"
#include "source/game/starbase.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"

namespace {

// The race id that the monster cases put in a side. Its name comes from RaceName, while the other
// sides take theirs from the lexicon's empire names.
constexpr int32_t kMonster = 36;

// Each case adds sides to oob_ through Side, may name a star system through InSystem, and compares
// Describe with a string built from W, Empire and Ships. oob_ holds pointers to sector_ and to any
// starbase a case declares, so those must outlive the call to Describe.
class OobDescribeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // TearDown releases these in the reverse order. A failed ASSERT here skips the test body,
        // but TearDown still runs.
        MemoryInit();
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        ASSERT_EQ(LexiconLoad(), 1);
        std::memset(&oob_, 0, sizeof(oob_));
        std::memset(&sector_, 0, sizeof(sector_));
        // Both values count from zero: the second, 2, gives the letter c, and the first, 1, gives
        // the number 2.
        sector_.sectorPos = {1, 2};  // "c2"
        sector_.systemId = SECTOR_NONE;
        oob_.sector = &sector_;
    }

    void TearDown() override
    {
        // The galaxy is global and may point at system_, which dies with the fixture, so it is put
        // back even when InSystem was never called.
        GGalaxy.systems = savedSystems_;
        GGalaxy.systemCount = savedSystemCount_;
        LexiconFree();
        UnzipCloseArchive();
        MemoryShutdown();
    }

    // A side of race entries (ids), every group empty.
    OobSide_t *Side(std::vector<uint16_t> ids)
    {
        // The side lives inside oob_, so the returned pointer stays good while later sides are
        // added. The caller keeps within the fixed side and race arrays.
        OobSide_t *side = &oob_.side[oob_.numberOfSides++];
        side->numberOfRaces = (uint32_t)ids.size();
        for (size_t r = 0; r < ids.size(); r++)
            side->race[r].id = ids[r];
        return side;
    }

    // The sector lies in a star system of that name.
    void InSystem(const char *name)
    {
        savedSystems_ = GGalaxy.systems;
        savedSystemCount_ = GGalaxy.systemCount;
        std::memset(&system_, 0, sizeof(system_));
        std::snprintf(system_.name, sizeof(system_.name), "%s", name);
        GGalaxy.systems = &system_;
        GGalaxy.systemCount = 1;
        // Index 0 of the one-entry system list set above; it replaces the SECTOR_NONE from SetUp.
        sector_.systemId = 0;
    }

    std::string Describe(size_t size = OOB_DESCRIBE_SIZE, int32_t *length = nullptr)
    {
        // Eight spare bytes follow the size that OobDescribe is told, so buffer[size] is the first
        // byte it must leave as '#'. Size must be at least 1 here: with 0 no terminator is written
        // and the string below would have no end.
        std::vector<char> buffer(size + 8, '#');
        const int32_t written = OobDescribe(&oob_, buffer.data(), size);
        if (length != nullptr)
            *length = written;
        EXPECT_EQ(buffer[size], '#') << "written past the buffer";
        return std::string(buffer.data());
    }

    static std::string W(int32_t word) { return LexiconGetWord(word); }
    static std::string Empire(int32_t e) { return LexiconGetEmpireShortName(e); }
    static std::string Ships() { return " " + W(WORD_MIL_SHIPS) + ":"; }

    OrderOfBattle_t oob_;
    Sector_t sector_;
    SolarSystem_t system_;
    // Read at construction, so TearDown has the right values for cases that leave the galaxy
    // alone.
    SolarSystem_t *savedSystems_ = GGalaxy.systems;
    uint16_t savedSystemCount_ = GGalaxy.systemCount;
};

TEST_F(OobDescribeTest, TheWordsOfTheTextAreInTheDictionary)
{
    // What the authored words read, so that the cases below read plainly.
    EXPECT_EQ(W(WORD_OOB_HEADING), "Battle at %1");
    // The first count on a line opens with a space and later ones with a comma, which gives " 4
    // cruisers, 3 ships of the line".
    EXPECT_EQ(W(WORD_OOB_FIRST_COUNT), " %d1 %2");
    EXPECT_EQ(W(WORD_OOB_NEXT_COUNT), ", %d1 %2");
    for (int32_t word : {WORD_OOB_INDEPENDENTS, WORD_OOB_CRUISERS, WORD_OOB_LINE_SHIPS, WORD_OOB_PICKETS,
                         WORD_OOB_TRANSPORTS, WORD_OOB_OUTPOST, WORD_OOB_STARBASE, WORD_BATTLE_PLAYER_WAIT})
        EXPECT_STRNE(LexiconGetWord(word), "") << word;
}

TEST_F(OobDescribeTest, AlliedEmpiresShareALineWithTheirGroupsCountedInOrder)
{
    InSystem("Vega");
    OobSide_t *allies = Side({0, 3});
    // Counts are summed over the side's races: 2 here and 1 from the other race read as 3. Group 2
    // is printed before group 0, so the text does not follow the index order.
    allies->race[0].group[0].numberOfShips = 2;  // ships of the line
    allies->race[1].group[0].numberOfShips = 1;
    allies->race[1].group[2].numberOfShips = 4;  // cruisers
    allies->race[0].group[3].numberOfShips = 1;  // transports
    OobSide_t *enemy = Side({1});
    enemy->race[0].group[1].numberOfShips = 5;   // pickets
    EXPECT_EQ(Describe(), "Battle at Vega\n" + Empire(0) + " and " + Empire(3) + Ships() +
                              " 4 cruisers, 3 ships of the line, 1 transports\n" + Empire(1) + Ships() +
                              " 5 pickets");
}

TEST_F(OobDescribeTest, WithoutAStarSystemTheSectorNamesTheBattle)
{
    Side({2});
    EXPECT_EQ(Describe(), "Battle at c2\n" + Empire(2) + Ships());
}

TEST_F(OobDescribeTest, ALoneMonsterSideShowsOnlyTheMonstersName)
{
    Side({4})->race[0].group[0].numberOfShips = 1;
    Side({kMonster})->race[0].group[SHIPGROUP_MONSTER].numberOfShips = 3;
    const std::string monster = RaceName(kMonster);
    // An empty name would let the comparison below pass with the monster missing from the text.
    ASSERT_NE(monster, "");
    EXPECT_EQ(Describe(), "Battle at c2\n" + Empire(4) + Ships() + " 1 ships of the line\n" + monster);
}

TEST_F(OobDescribeTest, EmptyGroupsWithoutStarbaseShowOnlyTheNamesAndTheColon)
{
    // The minor race entry stands among the race ids but prints the independents' word. Names are
    // joined by commas, with "and" before the last.
    Side({0, 1, OOB_MINOR_RACE_ENTRY});
    EXPECT_EQ(Describe(),
              "Battle at c2\n" + Empire(0) + ", " + Empire(1) + " and " + W(WORD_OOB_INDEPENDENTS) + Ships());
}

TEST_F(OobDescribeTest, TheSidesLastStarbaseEndsItsLineByItsRole)
{
    StarBase_t outpost = {};
    outpost.role = 6;
    StarBase_t fortress = {};
    fortress.role = 7;
    OobSide_t *held = Side({0});
    held->race[0].starbase = &outpost;
    OobSide_t *both = Side({1, 2});
    // Both races hold a base, yet one is printed: the later entry's, role 7, which reads as
    // starbase where role 6 reads as outpost.
    both->race[0].starbase = &outpost;
    both->race[1].starbase = &fortress;
    both->race[1].group[2].numberOfShips = 2;
    EXPECT_EQ(Describe(), "Battle at c2\n" + Empire(0) + Ships() + " 1 outpost\n" + Empire(1) + " and " + Empire(2) +
                              Ships() + " 2 cruisers, 1 starbase");
}

TEST_F(OobDescribeTest, TheTextIsCutAtTheBuffersSize)
{
    Side({0})->race[0].group[0].numberOfShips = 7;
    Side({kMonster});
    const std::string whole = Describe();
    ASSERT_GT(whole.size(), 20u);
    const struct {
        size_t size;
        // The length is size - 1, leaving room for the terminator, and stops at the whole text.
        // Size 12 keeps the 11 characters "Battle at c"; whole.size() still loses the last
        // character, and one more byte fits it all.
        size_t length;
    } cases[] = {{1, 0}, {2, 1}, {12, 11}, {whole.size(), whole.size() - 1}, {whole.size() + 1, whole.size()},
                 {OOB_DESCRIBE_SIZE, whole.size()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        int32_t length = -1;
        const std::string cut = Describe(c.size, &length);
        EXPECT_EQ(cut, whole.substr(0, c.length));
        EXPECT_EQ(length, (int32_t)c.length);
    }
}

TEST_F(OobDescribeTest, ANullBufferOrSizeZeroWritesNothing)
{
    Side({0});
    char buffer[4] = {'x', 'y', 'z', '\0'};
    // Not even a terminator is stored, so the first byte keeps its 'x'.
    EXPECT_EQ(OobDescribe(&oob_, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(OobDescribe(&oob_, nullptr, 16), 0);
}

}  // namespace
