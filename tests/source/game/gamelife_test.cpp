// The new-game sequence and the teardown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/game/building/edifice.h"
#include "source/game/diplo/treaty.h"
#include "source/game/game.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/turn/turn.h"
#include "source/game/turn/turntimer.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/galaxy.h"
#include "source/util/dist.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"

namespace {

// The memory pools, the order and result lists and the AI's entry points,
// for every suite of this program.
class GameEnvironment : public ::testing::Environment {
public:
    // Runs once, before the first suite. The pools come first, and they stay up between tests, so
    // each test has to give back its own game through GameEnd.
    void SetUp() override
    {
        MemoryInit();
        GameFixtureStartTurnModule();
        AIInstallHooks();
    }
};
// The initialiser runs before main, early enough for the test runner to see the environment.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new GameEnvironment);

// Compares raw bytes, so for a struct the padding has to be zero too. A length of 0 counts as all
// zero.
bool AllZero(const void *p, size_t n)
{
    const uint8_t *b = (const uint8_t *)p;
    for (size_t i = 0; i < n; i++)
        if (b[i] != 0)
            return false;
    return true;
}

// A callback for a timer that only has to sit in the queue when the game ends.
void NoOpTimer(int32_t, void *) {}

class GameLifeTest : public ::testing::Test {
public:
    // A new game makes its galaxy from the databases of the resource archive,
    // opened once for the suite and closed after it (other suites of this
    // program open archives of their own).
    static void SetUpTestSuite()
    {
        // 0 means the archive opened. It has to be open before the loads below, which take their
        // data from its members by name.
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        LexiconLoad();
        EdificeLoad("edifice.bst");
        PlanetLoadCatalogue("planet.pst");
        HabitLoad("habit.bin");
        PlanetBonusLoad("planboni.bin");
        PlanetSpaceLoad("planspac.bin");
        PopGrowthLoad("ppgrowth.bin");
        RaceDescriptionLoad("racedesc.rst");
        MathInitLogFactorials();
    }
    static void TearDownTestSuite()
    {
        // Frees in the reverse order of loading and closes the archive last.
        RaceDescriptionFree();
        PopGrowthFree();
        PlanetSpaceFree();
        PlanetBonusFree();
        HabitFree();
        PlanetFreeCatalogue();
        EdificeFree();
        LexiconFree();
        UnzipCloseArchive();
    }

protected:
    void SetUp() override
    {
        PrefSetDefaults();
        RandomReset();
        GameFixtureReset();
        GameSetScreensSuspended(0);
    }
    void TearDown() override
    {
        // Also runs after tests that have already ended their game, so GameEnd must cope with
        // being called twice in a row.
        GameEnd();
        // GameEndIfRunning leaves the screens suspended, and this flag would otherwise carry over
        // into the next test.
        GameSetScreensSuspended(0);
        RandomReset();
    }
    // A single-player set-up as the set-up screens leave it.
    static void FillSetUp(uint8_t playerEmpire, int16_t difficulty, int32_t size)
    {
        // Comes first, so that the fields set below are not cleared again and nothing from an
        // earlier set-up in the same test remains.
        GameClearInfo();
        GCurrentGame.playerEmpire = playerEmpire;
        GCurrentGame.difficulty = difficulty;
        GCurrentGame.galaxySize = size;
        GCurrentGame.galaxyShape = 1;
        GCurrentGame.minorRaces = 2;
        GCurrentGame.randomEvents = 1;
        // The fixed seed makes the galaxies repeatable and gives the tests a known number, 777, to
        // look for in the game and galaxy records.
        RandomSetStartingSeed(777);
        RandomUseStartingSeed();
    }
};

TEST_F(GameLifeTest, NewSinglePlayerGame)
{
    FillSetUp(2, 3, 1);
    // The file name and the turn are left over from a supposed earlier game; GameNew has to clear
    // both.
    strcpy(GCurrentGame.saveFileName, "game3.sav");
    GCurrentGame.turn = 12;
    GameNew();

    // In single-player the mask is built from the player's empire: 1 << 2 = 0x04.
    EXPECT_EQ(GCurrentGame.humanMask, 0x04);
    EXPECT_EQ(GCurrentGame.seed, 777);
    EXPECT_EQ(GCurrentGame.turn, 0);
    EXPECT_EQ(GCurrentGame.saveFileName[0], '\0');
    EXPECT_EQ(TurnTimerQueueExists(), 1);
    // The log must exist before its count is read, so a null ends the test here.
    ASSERT_NE(ResultLogGetPlayerLog(), nullptr);
    EXPECT_EQ(ResultLogGetCount(ResultLogGetPlayerLog()), 0);
    EXPECT_EQ(GGalaxy.seed, 777);
    EXPECT_EQ(GGalaxy.shape, 1);
    EXPECT_EQ(GGalaxy.size, 1);
    // The computer plays every empire but the player's.
    for (int32_t empire = 0; empire < 5; empire++)
        EXPECT_EQ(AIAgentGetByRace(empire) != nullptr, empire != 2) << "empire " << empire;
    // Not in progress until the start callback says so.
    EXPECT_EQ(GCurrentGame.gameInProgress, 0);
}

TEST_F(GameLifeTest, MultiplayerKeepsTheSessionsHumanMask)
{
    FillSetUp(1, 3, 1);
    GCurrentGame.multiPlayer = 1;
    GCurrentGame.isHost = 1;
    // Bits 1 and 3: this machine's empire and one other human. Had the mask been rebuilt from
    // playerEmpire as in single-player, it would be 0x02 and empire 3 would wrongly get a computer
    // agent.
    GCurrentGame.humanMask = 0x0A;
    GCurrentGame.newPlayers.waiting = 1;
    GameNew();
    EXPECT_EQ(GCurrentGame.humanMask, 0x0A);
    EXPECT_EQ(GCurrentGame.newPlayers.waiting, 0);  // the host started the game
    for (int32_t empire = 0; empire < 5; empire++)
        EXPECT_EQ(AIAgentGetByRace(empire) != nullptr, empire != 1 && empire != 3) << "empire " << empire;
}

TEST_F(GameLifeTest, AllComputerGameHasNoHuman)
{
    FillSetUp(0, 3, 1);
    GameSetAllComputer(1);
    GameNew();
    // Empire 0 is the playerEmpire here, which would normally give mask 0x01; the all-computer
    // flag overrides that, so empire 0 gets an agent as well.
    EXPECT_EQ(GCurrentGame.humanMask, 0);
    for (int32_t empire = 0; empire < 5; empire++)
        EXPECT_NE(AIAgentGetByRace(empire), nullptr) << "empire " << empire;
    GameEnd();
    // The flag ends with the game, so the next game has a human player again unless it is set
    // anew.
    EXPECT_EQ(GameGetAllComputer(), 0);
}

TEST_F(GameLifeTest, MinorTechLevelFollowsDifficultyAndSize)
{
    // The expected levels all fit difficulty + 1 - size: difficulty 5 on size 0 gives 6, and
    // difficulty 1 on size 2 gives 0, the lowest value in the table. A larger galaxy thus lowers
    // the level.
    struct Case {
        int16_t difficulty;
        int32_t size;
        uint8_t level;
    } cases[] = {{3, 1, 3}, {5, 0, 6}, {1, 2, 0}, {1, 0, 2}, {5, 2, 4}};
    for (const Case &c : cases) {
        FillSetUp(0, c.difficulty, c.size);
        GameNew();
        EXPECT_EQ(GCurrentGame.minorTechLevel, c.level) << "difficulty " << c.difficulty << " size " << c.size;
        // Each pass starts a whole game, so it is ended before the next set-up overwrites the
        // record.
        GameEnd();
    }
}

TEST_F(GameLifeTest, TeamGameAlliesEachPairOnce)
{
    FillSetUp(0, 3, 1);
    GCurrentGame.victory = GAME_VICTORY_BUDDYKILL;
    // One bit per empire. A team of three makes three pairs and a team of two makes one, hence
    // four treaties.
    GCurrentGame.teams[0] = 0x07;  // empires 0, 1, 2
    GCurrentGame.teams[1] = 0x18;  // empires 3, 4
    GameNew();
    ASSERT_EQ(TreatyGetCount(), 4);
    // The order matters as well: ids run from 0, the first team comes first, and the lower empire
    // is partyA.
    const int16_t expected[4][2] = {{0, 1}, {0, 2}, {1, 2}, {3, 4}};
    for (int32_t id = 0; id < 4; id++) {
        const Treaty_t *treaty = TreatyGet(id);
        ASSERT_NE(treaty, nullptr) << "treaty " << id;
        EXPECT_EQ(treaty->partyA, expected[id][0]) << "treaty " << id;
        EXPECT_EQ(treaty->partyB, expected[id][1]) << "treaty " << id;
        EXPECT_EQ(treaty->type, TREATY_ALLIANCE);
        EXPECT_EQ(treaty->status, 1);
        EXPECT_EQ(treaty->duration, TREATY_DURATION_UNLIMITED);
    }
    // Empires of different teams get no treaty.
    EXPECT_EQ(TreatyFindBetween(3, 0), -1);

    // Without the team victory no alliance is made.
    GameEnd();
    FillSetUp(0, 3, 1);
    // The team mask is filled in but the victory type is not, so the mask alone must not create
    // alliances.
    GCurrentGame.teams[0] = 0x07;
    GameNew();
    EXPECT_EQ(TreatyGetCount(), 0);
}

TEST_F(GameLifeTest, GameEndLeavesEveryByteZero)
{
    // The set-up and the lines below put non-zero data into as many parts of the game as possible,
    // so that anything GameEnd forgets shows up.
    FillSetUp(4, 5, 2);
    GCurrentGame.multiPlayer = 0;
    strcpy(GCurrentGame.playerName, "Somebody");
    GameSetSessionPassword("secret");
    GameNew();
    GCurrentGame.gameInProgress = 1;
    GCurrentGame.turn = 31;
    GCurrentGame.stats.scoreHistory[4][249] = 12;
    // Needs the timer queue that GameNew creates, so it cannot move above that call.
    TurnTimerAdd(5, 1, NoOpTimer, NULL);
    Order_t *order = OrdersNew(ORDER_TECH, 4);
    ASSERT_EQ(OrdersSubmit(order), 1);
    // The test still frees its own order after submitting it, whereas the result below is handed
    // to the list and not freed here.
    OrdersFree(order);
    ResultsAdd(ResultsNew(RESULT_ECONOMY, NULL));

    GameEnd();

    EXPECT_TRUE(AllZero(&GCurrentGame, sizeof(GCurrentGame)));
    // 0 is also a valid empire id, so after GameEnd this field cannot tell whether a game exists.
    EXPECT_EQ(GCurrentGame.playerEmpire, 0);
    EXPECT_EQ(TurnTimerQueueExists(), 0);
    EXPECT_EQ(ResultLogGetPlayerLog(), nullptr);
    EXPECT_EQ(GdlListGetCount(OrdersGetList()), 0);
    EXPECT_EQ(GdlListGetCount(ResultsGetList()), 0);
    // Submitting an order used this empire's numbering; it must be back at its start value for the
    // next game.
    EXPECT_EQ(OrdersGetNextSeqno(4), ORDER_SEQNO_START4);
    EXPECT_EQ(TreatyGetCount(), 0);
    EXPECT_TRUE(AllZero(&GGalaxy, sizeof(GGalaxy)));
    for (int32_t race = 0; race < 5; race++)
        EXPECT_EQ(AIAgentGetByRace(race), nullptr);
    EXPECT_STREQ(GameGetSessionPassword(), "");
}

TEST_F(GameLifeTest, EndIfRunningOnlyEndsARunningGame)
{
    FillSetUp(0, 3, 1);
    GameNew();
    // GameNew leaves gameInProgress at 0, so the queue, the seed and the screens must be untouched
    // by this call.
    GameEndIfRunning();  // not in progress yet: nothing happens
    EXPECT_EQ(GameGetScreensSuspended(), 0);
    EXPECT_EQ(TurnTimerQueueExists(), 1);
    EXPECT_EQ(GCurrentGame.seed, 777);

    GCurrentGame.gameInProgress = 1;
    GameEndIfRunning();
    // Unlike a plain GameEnd, this path also suspends the screens.
    EXPECT_EQ(GameGetScreensSuspended(), 1);
    EXPECT_TRUE(AllZero(&GCurrentGame, sizeof(GCurrentGame)));
    EXPECT_EQ(TurnTimerQueueExists(), 0);
}

// Returns -1 when the file cannot be opened, so a result of 0 means that it exists and is empty.
long FileSize(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (f == NULL)
        return -1;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);
    return size;
}

TEST_F(GameLifeTest, EndAndClearAutoSaveTruncatesTheAutosaveGameOrNot)
{
    for (int running = 0; running < 2; running++) {
        SCOPED_TRACE(running ? "game running" : "no game");
        {
            // The inner block closes the stream, which puts the text on disk before the size is
            // read.
            std::ofstream out("auto.sav", std::ios::binary);
            out << "an old autosave";
        }
        ASSERT_GT(FileSize("auto.sav"), 0);
        if (running) {
            FillSetUp(0, 3, 1);
            GameNew();
            GCurrentGame.gameInProgress = 1;
        }
        GameEndAndClearAutoSave();
        // The autosave is emptied but not deleted, whether or not a game was running.
        EXPECT_EQ(FileSize("auto.sav"), 0);
        EXPECT_EQ(GCurrentGame.gameInProgress, 0);
        EXPECT_EQ(TurnTimerQueueExists(), 0);
    }
}

}  // namespace
