// The game record: preparation, seeding, team pairs, the image that leaves
// the machine, and the "gameInfo" block of a saved game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "source/game/game.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/turntimer.h"
#include "source/system/pref.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/fieldtabtest.h"
#include "tests/support/gamefixture.h"

namespace {

// Each test works on process-wide state: the current game record, the random generator and the
// preferences. The record and the generator are reset on both sides of a test so that neither an
// earlier test nor a later one sees leftovers. Preferences are reset only on the way in, so what a
// test writes there lasts until the next SetUp.
class GameRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameFixtureReset();
        RandomReset();
        PrefSetDefaults();
    }
    void TearDown() override
    {
        GameFixtureReset();
        RandomReset();
    }
};

// Looks at raw bytes, so padding between fields counts as well as the fields themselves. A length
// of 0 gives true.
bool AllZero(const void *p, size_t n)
{
    const uint8_t *b = (const uint8_t *)p;
    for (size_t i = 0; i < n; i++)
        if (b[i] != 0)
            return false;
    return true;
}

// A file that can't be opened gives an empty string. The callers search the text for an expected
// line, so a missing file fails their check instead of passing unnoticed.
std::string ReadFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(GameRecordTest, ClearInfoZeroesEveryByte)
{
    // The record starts full of a nonzero pattern, so a byte that the clearing skips keeps 0x5A
    // and is caught.
    memset(&GCurrentGame, 0x5A, sizeof(GCurrentGame));
    GameClearInfo();
    EXPECT_TRUE(AllZero(&GCurrentGame, sizeof(GCurrentGame)));
}

TEST_F(GameRecordTest, ResetInfoPreparesANewGame)
{
    // The mask has one bit per empire. In single player the expected value is the old mask with 1
    // << playerEmpire added: empire 3 gives 0x08, and empire 4 on top of 0x08 gives 0x18. In
    // multiplayer the mask must not depend on playerEmpire, which the row with 255 shows.
    struct Case {
        int32_t multiPlayer;
        uint8_t playerEmpire;
        uint8_t humanMaskBefore;
        uint8_t humanMaskAfter;
    } cases[] = {
        {0, 0, 0x00, 0x01},  // single player: exactly the player's bit
        {0, 3, 0x00, 0x08},
        {0, 4, 0x08, 0x18},  // a bit already there stays
        {1, 2, 0x05, 0x05},  // multiplayer: as the session set it
        {1, 255, 0x03, 0x03},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "multiPlayer " << c.multiPlayer << " empire " << (int)c.playerEmpire);
        GameClearInfo();
        // Every field that the reset must clear first gets a nonzero value. On a freshly cleared
        // record the zero checks below would pass even if GameResetInfo did nothing.
        strcpy(GCurrentGame.saveFileName, "auto.sav");
        strcpy(GCurrentGame.saveTitle, "old title");
        GCurrentGame.turn = 42;
        GCurrentGame.turnState = 1;
        GCurrentGame.debugFlags = 7;
        GCurrentGame.incidentFlags = 5;
        GCurrentGame.monstersSpawned = 0x30;
        RaceSetAdd(&GCurrentGame.deadRaces, 3);
        RaceSetAdd(&GCurrentGame.racesStarted, 40);
        RaceSetAdd(&GCurrentGame.racesInGame, 7);
        GCurrentGame.seed = 99;
        GCurrentGame.difficulty = 4;
        GCurrentGame.multiPlayer = c.multiPlayer;
        GCurrentGame.playerEmpire = c.playerEmpire;
        GCurrentGame.humanMask = c.humanMaskBefore;

        GameResetInfo();

        EXPECT_EQ(GCurrentGame.humanMask, c.humanMaskAfter);
        EXPECT_EQ(GCurrentGame.saveFileName[0], '\0');
        EXPECT_EQ(GCurrentGame.saveTitle[0], '\0');
        EXPECT_EQ(GCurrentGame.turn, 0);
        EXPECT_EQ(GCurrentGame.turnState, 0);
        EXPECT_EQ(GCurrentGame.debugFlags, 0);
        EXPECT_EQ(GCurrentGame.incidentFlags, 0);
        EXPECT_EQ(GCurrentGame.monstersSpawned, 0);
        EXPECT_TRUE(AllZero(&GCurrentGame.deadRaces, sizeof(RaceSet)));
        EXPECT_TRUE(AllZero(&GCurrentGame.racesStarted, sizeof(RaceSet)));
        // The choices stay.
        EXPECT_TRUE(RaceSetHas(&GCurrentGame.racesInGame, 7));
        EXPECT_EQ(GCurrentGame.seed, 99);
        EXPECT_EQ(GCurrentGame.difficulty, 4);
        EXPECT_EQ(GCurrentGame.playerEmpire, c.playerEmpire);
    }
}

TEST_F(GameRecordTest, SeedComesFromTheStartingSeedRuleOrTheHost)
{
    // Single player with the fixed-seed switch: the stored starting seed.
    RandomSetStartingSeed(4242);
    RandomUseStartingSeed();
    // A value unlike 4242, so the check below proves that the call copies the seed it chose into
    // the preferences.
    GPreferences.startingSeed = 17;
    GameSeedAndWritePrefs();
    EXPECT_EQ(GCurrentGame.seed, 4242);
    EXPECT_EQ(GPreferences.startingSeed, 4242);
    EXPECT_EQ(RandomGetSeed(), 4242);
    // The newline in the searched text ends the number, so a longer one such as 42421 would not
    // match.
    EXPECT_NE(ReadFile(PREF_FILE_NAME).find("STARTINGSEED=4242\n"), std::string::npos);

    // A multiplayer client takes the host's seed, even with the fixed-seed
    // switch still on.
    GameClearInfo();
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.isHost = 0;
    GCurrentGame.seed = 31337;
    GameSeedAndWritePrefs();
    EXPECT_EQ(GCurrentGame.seed, 31337);
    EXPECT_EQ(RandomGetSeed(), 31337);
    EXPECT_NE(ReadFile(PREF_FILE_NAME).find("STARTINGSEED=31337\n"), std::string::npos);

    // The host follows the rule of a single-player game.
    RandomSetStartingSeed(4242);
    GameClearInfo();
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.isHost = 1;
    // Here the record's own seed 555 must lose to the starting seed 4242, whereas the client above
    // kept the 31337 in its record. Only isHost tells the two multiplayer cases apart.
    GCurrentGame.seed = 555;
    GameSeedAndWritePrefs();
    EXPECT_EQ(GCurrentGame.seed, 4242);
    EXPECT_EQ(GameIsHost(), 1);
}

// Each team byte is a mask of empires. 0x18 in team 0 has bits 3 and 4, giving (3,4), and 0x03 in
// team 1 gives (0,1) after it, although its empires have lower numbers. A full team 0x1F gives 5 x
// 4 / 2 = 10 pairs.
TEST_F(GameRecordTest, TeamPairsComeInTeamThenEmpireOrder)
{
    struct Case {
        uint8_t teams[5];
        std::vector<std::pair<int32_t, int32_t>> pairs;
    } cases[] = {
        {{0x07, 0, 0, 0, 0}, {{0, 1}, {0, 2}, {1, 2}}},
        {{0x18, 0x03, 0, 0, 0}, {{3, 4}, {0, 1}}},
        {{0, 0, 0x11, 0, 0x01}, {{0, 4}}},  // a team of one makes no pair
        {{0x03, 0x03, 0, 0, 0}, {{0, 1}, {0, 1}}},  // twice in two teams: twice
        {{0x1F, 0, 0, 0, 0}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
        {{0, 0, 0, 0, 0}, {}},
    };
    for (const Case &c : cases) {
        memcpy(GCurrentGame.teams, c.teams, 5);
        int32_t firsts[GAME_MAX_TEAM_PAIRS], seconds[GAME_MAX_TEAM_PAIRS];
        int32_t n = GameListTeamPairs(firsts, seconds, GAME_MAX_TEAM_PAIRS);
        // Only the first n entries are read, as the arrays start uninitialised. Comparing whole
        // vectors checks the count, the order and the values at once.
        std::vector<std::pair<int32_t, int32_t>> got;
        for (int32_t i = 0; i < n; i++)
            got.push_back({firsts[i], seconds[i]});
        EXPECT_EQ(got, c.pairs) << "teams " << (int)c.teams[0] << "," << (int)c.teams[1] << ","
                                << (int)c.teams[2];
    }
    // A short buffer takes the first pairs only.
    memset(GCurrentGame.teams, 0, 5);
    // Three empires make the pairs (0,1), (0,2) and (1,2). With room for two the last is dropped,
    // and the result is the number stored, 2, not the number that exists.
    GCurrentGame.teams[0] = 0x07;
    int32_t firsts[2], seconds[2];
    ASSERT_EQ(GameListTeamPairs(firsts, seconds, 2), 2);
    EXPECT_EQ(firsts[1], 0);
    EXPECT_EQ(seconds[1], 2);
}

// Writes GCurrentGame as a saved game's "gameInfo" block and reads the
// stored bytes back raw.
std::vector<uint8_t> WriteInfoBlock(const char *path)
{
    // The checks here are EXPECT and not ASSERT because a fatal gtest assertion can only be used
    // in a function returning void. The callers therefore assert the size of the result before
    // they index into it.
    EXPECT_EQ(ArcOpen(path, "wb"), 1);
    EXPECT_GT(GameWriteInfo(), 0);
    EXPECT_EQ(ArcClose(path), 1);
    EXPECT_EQ(ArcOpen(path, "rb"), 1);
    std::vector<uint8_t> bytes((size_t)ArcGetBlockSize(GAME_INFO_BLOCK_NAME));
    // A block of size 0 is not read, since data() of an empty vector may be null. The caller then
    // sees an empty result.
    if (!bytes.empty()) {
        EXPECT_GE(ArcReadBlock(bytes.data(), GAME_INFO_BLOCK_NAME), 0);
    }
    EXPECT_EQ(ArcClose(path), 1);
    return bytes;
}

TEST_F(GameRecordTest, PasswordNeverLeavesTheMachine)
{
    GCurrentGame.turn = 9;
    GameSetSessionPassword("open sesame");
    EXPECT_STREQ(GameGetSessionPassword(), "open sesame");
    std::vector<uint8_t> bytes = WriteInfoBlock("password.sav");
    ASSERT_EQ(bytes.size(), (size_t)GAME_INFO_SIZE);
    EXPECT_TRUE(AllZero(&bytes[160], GAME_PASSWORD_SIZE));
    // The turn is stored from byte 64 with its low byte first. Finding 9 there shows that the
    // block holds real data, so the zeroes at the password are not just those of an empty image.
    EXPECT_EQ(bytes[64], 9);

    // At most 23 characters are kept.
    GameSetSessionPassword("abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(GameGetSessionPassword(), "abcdefghijklmnopqrstuvw");
    GameClearInfo();
    EXPECT_STREQ(GameGetSessionPassword(), "");
}

// The bytes of the image that hold no field of the record: the password, the
// two pointer words and the paddings, those of the five player rows included.
bool IsZeroInTheImage(size_t at)
{
    const struct {
        size_t from, to;
    } zeroes[] = {{160, 184}, {194, 196}, {285, 288}, {589, 592}, {601, 604},
                  {623, 624}, {648, 656}, {3198, 3200}, {3514, 3516}};
    for (const auto &z : zeroes)
        if (at >= z.from && at < z.to)
            return true;
    // Five player rows of 52 bytes run from 288 to 548. The last field of a row is the empire at
    // offset 44, so offsets 45 to 51 are padding. Byte 332 is (332 - 288) % 52 = 44, a field,
    // while 333 gives 45 and must be zero.
    return at >= 288 && at < 548 && (at - 288) % 52 >= 45;
}

TEST_F(GameRecordTest, InfoBlockHoldsZeroWhereTheRecordHasNoField)
{
    // Padding and pointers in memory get the pattern too, so a plain copy of the record into the
    // file would fail. Because all fields hold the same byte, this test can't notice two fields
    // swapped; the layout test below covers their positions.
    memset(&GCurrentGame, 0xA5, sizeof(GCurrentGame));
    std::vector<uint8_t> bytes = WriteInfoBlock("info.sav");
    ASSERT_EQ(bytes.size(), (size_t)GAME_INFO_SIZE);
    for (size_t i = 0; i < bytes.size(); i++)
        ASSERT_EQ(bytes[i], IsZeroInTheImage(i) ? 0 : 0xA5) << "byte " << i;
}

TEST_F(GameRecordTest, InfoTablesMatchTheImage)
{
    // These offsets are the saved-game format, so moving a field breaks the reading of existing
    // saves. The rows fit together: 288 + 5 x 52 = 548, where newPlayers begins.
    FieldTabExpectLayout(GGameInfoTable, 3520,
                         {{"turn", 64},
                          {"password", 160},
                          {"pInfo", 288},
                          {"newPlayers.waiting", 548},
                          {"teams", 584},
                          {"playerEmpire", 594},
                          {"seed", 604},
                          {"racesInGame.words", 624},
                          {"prevTurnResults", 648},
                          {"tacticalMode", 656},
                          {"stats.scoreHistory", 696},
                          {"stats.lastSampleTurn", 3200},
                          {"stats.systemsStatusBit3", 3504},
                          {"victory", 3516}});
    FieldTabExpectLayout(GPlayerInfoTable, 52, {{"playerId", 40}, {"empire", 44}});
    FieldTabExpectRoundTrip(GGameInfoTable);
}

TEST_F(GameRecordTest, ReadInfoKeepsTheLocalEmpireOnlyInMultiplayer)
{
    // The saved empire is always 3. A multiplayer load must ignore it and keep the local one, as
    // every player may load the same save under a different empire.
    struct Case {
        int32_t multiPlayer;
        uint8_t localEmpire;
        uint8_t expected;
    } cases[] = {{0, 1, 3}, {1, 1, 1}, {1, 4, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "multiPlayer " << c.multiPlayer);
        GameClearInfo();
        GCurrentGame.multiPlayer = c.multiPlayer;
        GCurrentGame.playerEmpire = 3;
        GCurrentGame.turn = 57;
        GCurrentGame.turnState = 1;
        GCurrentGame.gameInProgress = 1;
        GCurrentGame.seed = 1234;
        GCurrentGame.stats.scoreHistory[2][100] = -7;
        GCurrentGame.victory = 2;
        WriteInfoBlock("read.sav");

        GameClearInfo();
        // Clearing has set the local multiPlayer to 0, so the choice between saved and local
        // empire has to follow the value in the block.
        GCurrentGame.playerEmpire = c.localEmpire;
        ASSERT_EQ(ArcOpen("read.sav", "rb"), 1);
        EXPECT_EQ(GameReadInfo(), 1);
        ArcClose("read.sav");
        EXPECT_EQ(GCurrentGame.playerEmpire, c.expected);
        EXPECT_EQ(GCurrentGame.turn, 57);
        // Saved as 1 but 0 after loading: the turn state does not survive a load, unlike the turn
        // number.
        EXPECT_EQ(GCurrentGame.turnState, 0);
        EXPECT_EQ(GCurrentGame.seed, 1234);
        EXPECT_EQ(GCurrentGame.stats.scoreHistory[2][100], -7);
        EXPECT_EQ(GCurrentGame.victory, 2);
        EXPECT_EQ(GCurrentGame.multiPlayer, c.multiPlayer);
        EXPECT_EQ(TurnTimerQueueExists(), 1);
        // Loading created the queue. It is destroyed here so that the next case can't pass on a
        // queue left by this one.
        TurnTimerDestroyQueue();
    }
}

TEST_F(GameRecordTest, ReadInfoOfAGameNotStartedMakesAnEmptyResultLog)
{
    struct Case {
        int32_t gameInProgress;
        bool freshLog;
    } cases[] = {{0, true}, {1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "gameInProgress " << c.gameInProgress);
        // The old log is freed before the pointer is cleared, or it would be lost. Starting from
        // NULL means that a log found after the load was made by GameReadInfo.
        ResultLogFree(ResultLogGetPlayerLog());
        ResultLogSetPlayerLog(NULL);
        GameClearInfo();
        GCurrentGame.gameInProgress = c.gameInProgress;
        WriteInfoBlock("log.sav");
        ASSERT_EQ(ArcOpen("log.sav", "rb"), 1);
        EXPECT_EQ(GameReadInfo(), 1);
        ArcClose("log.sav");
        EXPECT_EQ(ResultLogGetPlayerLog() != nullptr, c.freshLog);
        TurnTimerDestroyQueue();
    }
    ResultLogFree(ResultLogGetPlayerLog());
    ResultLogSetPlayerLog(NULL);
}

TEST_F(GameRecordTest, ReadInfoRefusesAMissingOrWrongSizedBlock)
{
    // Of the 3520 bytes expected only 100 exist, but they reach past the turn at byte 64. A
    // partial copy into the record would thus turn the 5 below into 0x11111111 and be noticed.
    uint8_t shortBlock[100];
    memset(shortBlock, 0x11, sizeof(shortBlock));
    ASSERT_EQ(ArcOpen("bad.sav", "wb"), 1);
    ASSERT_GE(ArcWriteBlock(shortBlock, "other", (int32_t)sizeof(shortBlock)), 0);
    ASSERT_EQ(ArcClose("bad.sav"), 1);

    GCurrentGame.turn = 5;
    GCurrentGame.playerEmpire = 2;
    ASSERT_EQ(ArcOpen("bad.sav", "rb"), 1);
    EXPECT_EQ(GameReadInfo(), 0);
    ArcClose("bad.sav");
    EXPECT_EQ(GCurrentGame.turn, 5);

    // The second archive has the right block name, so this time only the size can be the reason
    // for refusing it.
    ASSERT_EQ(ArcOpen("bad.sav", "wb"), 1);
    ASSERT_GE(ArcWriteBlock(shortBlock, GAME_INFO_BLOCK_NAME, (int32_t)sizeof(shortBlock)), 0);
    ASSERT_EQ(ArcClose("bad.sav"), 1);
    ASSERT_EQ(ArcOpen("bad.sav", "rb"), 1);
    EXPECT_EQ(GameReadInfo(), 0);
    ArcClose("bad.sav");
    EXPECT_EQ(GCurrentGame.turn, 5);
    EXPECT_EQ(GCurrentGame.playerEmpire, 2);
}

}  // namespace
