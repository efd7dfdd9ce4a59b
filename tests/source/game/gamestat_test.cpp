// Statistics and victory: ranks, the score history, the final score and
// every kind of victory in a small galaxy of ten systems.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/osassert.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/gamestat.h"
#include "source/game/view.h"
#include "source/system/pref.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"

namespace {

int gAsked;
int gLastWord;
int32_t gAnswer;

int32_t Ask(int32_t word)
{
    gAsked++;
    gLastWord = word;
    // Yes is 1 and no is 2, the same values that the domination and alliance getters report
    // afterwards.
    return gAnswer ? 1 : 2;
}

// The default world is single player: empire 0 is the only human, ten systems exist and nobody
// owns one until a test hands them out.
class GameStatWorld : public ::testing::Test {
protected:
    static constexpr int16_t kSystems = 10;

    void SetUp() override
    {
        // Memory comes up before the modules and, in TearDown, goes down after them.
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        GameFixtureReset();
        GameFixtureStartTurnModule();
        DiploInit();
        DiploInit();
        ASSERT_EQ(GameFixtureMakeSystemRow(kSystems), 1);
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.humanMask = 1;
        // The first turn on which the domination test runs; on turn 60 it is still skipped.
        GCurrentGame.turn = 61;
        // Besides setting the kind of victory, this forgets the answers given earlier, which would
        // otherwise silence the questions of the next test.
        GameStatResetVictory(GAME_VICTORY_KILLALL);
        ViewServices_t view;
        // All other services stay null, so the question is the only one the view offers here.
        std::memset(&view, 0, sizeof(view));
        view.statAskYesNo = Ask;
        ViewSetServices(&view);
        gAsked = 0;
        gLastWord = 0;
        gAnswer = 1;
    }

    void TearDown() override
    {
        ViewSetServices(nullptr);
        GameStatResetVictory(GAME_VICTORY_KILLALL);
        GameFixtureReset();
        ResultsShutdown();
        OrdersShutdown();
        RandomReset();
        MemoryShutdown();
    }

    // Ownership is kept twice, in the system and in the empire's list, and both must agree. A
    // system that already belongs to someone has to be taken out with EmpireRemoveSystem first, as
    // this only adds. The id must lie in the row of kSystems.
    static void Give(int32_t empire, int16_t id, uint32_t population, uint16_t race)
    {
        SolarSystem_t *system = GalaxyGetSystem(id);
        system->owner = (uint8_t)empire;
        system->inhabitants = race;
        system->population = population;
        EmpireAddSystem(empire, id);
    }

    // Systems first..first+count-1 go to the empire, each with population.
    static void GiveRange(int32_t empire, int16_t first, int16_t count, uint32_t population)
    {
        // The race equals the empire number, so these systems never count as held minor races.
        for (int16_t id = first; id < first + count; id++)
            Give(empire, id, population, (uint16_t)empire);
    }

    static std::string EndScript(uint8_t winners)
    {
        char name[32];
        GameStatGetEndScript(winners, name, sizeof(name));
        return name;
    }
};

}  // namespace

// Rank 1 is the highest value. In {5, 9, 5, 9, 1} empires 1 and 3 share 9 and get 1 and 2, empires
// 0 and 2 share 5 and get 3 and 4, and empire 4 is last. Ranks are never shared.
TEST(GameStatRanks, TiesGoToTheLowerId)
{
    struct Case {
        int32_t values[MAX_EMPIRES];
        uint16_t ranks[MAX_EMPIRES];
    };
    const Case cases[] = {
        {{50, 40, 30, 20, 10}, {1, 2, 3, 4, 5}},
        {{10, 20, 30, 40, 50}, {5, 4, 3, 2, 1}},
        {{7, 7, 7, 7, 7}, {1, 2, 3, 4, 5}},
        {{5, 9, 5, 9, 1}, {3, 1, 4, 2, 5}},
        {{0, 3, 3, 0, 8}, {4, 2, 3, 5, 1}},
    };
    for (const Case &c : cases) {
        // Zero is no valid rank, so an entry left unwritten shows up.
        uint16_t ranks[MAX_EMPIRES] = {};
        GameStatRankValues(c.values, ranks);
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EXPECT_EQ(ranks[e], c.ranks[e]) << "empire " << e << " of case starting " << c.values[0];
    }
}

TEST_F(GameStatWorld, ScoreHistoryHalvesAtTwoHundredFiftySamples)
{
    GameStatistics_t *stats = &GCurrentGame.stats;
    std::memset(stats, 0, sizeof(*stats));
    uint32_t scores[MAX_EMPIRES] = {100, 200, 300, 400, 500};
    // The first sample, at turn 0, becomes the baseline and is itself stored as 0.
    GCurrentGame.turn = 0;
    GameStatRecordScores(scores);
    EXPECT_EQ(stats->startScore[2], 300);
    EXPECT_EQ(stats->scoreHistory[2][0], 0);
    // Turn t scores baseline + t for empire 0, below the baseline for empire 4.
    for (int32_t turn = 1; turn < 250; turn++) {
        GCurrentGame.turn = turn;
        scores[0] = 100 + (uint32_t)turn;
        scores[4] = 400;
        GameStatRecordScores(scores);
    }
    EXPECT_EQ(stats->scoreWritePos, 125);
    EXPECT_EQ(stats->historyHalvings, 1);
    EXPECT_EQ(stats->lastSampleTurn, 249u);
    // Turn 1 rebased the baseline to 101, so sample at turn t holds t - 1
    // (and turn 0's sample holds 0); entry j took entry 2j.
    EXPECT_EQ(stats->scoreHistory[0][0], 0);
    for (int32_t j = 1; j < 125; j++)
        ASSERT_EQ(stats->scoreHistory[0][j], 2 * j - 1) << "entry " << j;
    EXPECT_EQ(stats->scoreHistory[4][10], 0);
    // The gain is taken at turn 249: 349 - 101 = 248. It is newer than the last kept history
    // entry, as the halving dropped the sample of turn 249.
    EXPECT_EQ(stats->lastScoreGain[0], 248);

    // The next sample waits two turns.
    GCurrentGame.turn = 250;
    scores[0] = 1000;
    GameStatRecordScores(scores);
    EXPECT_EQ(stats->scoreWritePos, 125);
    EXPECT_EQ(stats->lastSampleTurn, 249u);
    GCurrentGame.turn = 251;
    GameStatRecordScores(scores);
    EXPECT_EQ(stats->scoreWritePos, 126);
    EXPECT_EQ(stats->lastSampleTurn, 251u);
    EXPECT_EQ(stats->scoreHistory[0][125], 1000 - 101);
}

TEST_F(GameStatWorld, FinalScoreByDifficultyAndTerms)
{
    // Each division truncates by itself, so E / 10 is 2 for 25. At turn 0 the sum is 100 + 10 + 50
    // + 30 + 2 + 5 = 197, and at turn 35 it is 97 + 10 + 50 + 30 + 2 + 12 = 201.
    struct Case {
        int16_t difficulty;
        int32_t turn;
        uint8_t otherCiv;
        uint32_t expected;
    };
    // S = T + P/10 + M + 10R + E/10 + A: at turn 0 T = 100, P = 100, M = 50,
    // R = 3, E = 25, A = 10 / 2: 197. At turn 3 T = 100 and A = avg(4, 8, 12) / 2 = 4.
    const Case cases[] = {
        {5, 0, 0, 84 * 197 * 100 / 10000},          // 165
        {1, 0, 0, 140},                             // 84 x 197 x 85 / 10000 = 140.6
        {3, 0, 0, 84 * 197 * 93 / 10000},           // 153.9
        {5, 0, 1, 88 * 197 * 100 / 10000},          // the others one level ahead: C = 88
        {5, 3, 0, 84 * 196 * 100 / 10000},          // 164.6
        {5, 35, 0, 84 * 201 * 100 / 10000},         // T = 97, A = avg(4, 8, 12, 100, 0) / 2 = 12
    };
    // The first system supplies P with the empire's own race, the second supplies M with another
    // race. The 999 of empire 1 must not enter the score of empire 0.
    Give(0, 0, 100, 0);
    Give(0, 1, 50, 12);
    Give(1, 2, 999, 1);
    for (const Case &c : cases) {
        GameStatistics_t *stats = &GCurrentGame.stats;
        std::memset(stats, 0, sizeof(*stats));
        stats->power3[0] = 3;
        stats->power2[0] = 25;
        stats->power1[0] = 10;
        stats->power1History[0][0] = 4;
        stats->power1History[0][1] = 8;
        stats->power1History[0][2] = 12;
        // This large entry shows how far the average reaches: at turn 3 only the first three
        // entries count and it must stay out, at turn 35 five count and it raises the average to
        // 124 / 5 = 24.
        stats->power1History[0][3] = 100;
        GCurrentGame.difficulty = c.difficulty;
        GCurrentGame.turn = c.turn;
        for (int32_t e = 1; e < MAX_EMPIRES; e++)
            GCurrentGame.civLevel[e] = c.otherCiv;
        GCurrentGame.civLevel[0] = 0;
        EXPECT_EQ(FameComputeScore(0), c.expected) << "difficulty " << c.difficulty << " turn " << c.turn;
    }
}

TEST_F(GameStatWorld, StatisticsCountSystemsAndRankThem)
{
    // Systems with a minor race count twice, among the three owned and among the two held minors.
    // Race 0 is the empire's own and is not a minor one.
    Give(0, 0, 100, 0);
    Give(0, 1, 40, 7);     // a minor race
    Give(0, 2, 40, 35);    // the last minor race id
    Give(2, 3, 100, 2);
    GalaxyGetSystem(3)->flags |= 0x800;
    GCurrentGame.turn = 0;
    GameUpdateStatistics();
    const GameStatistics_t *stats = &GCurrentGame.stats;
    EXPECT_EQ(stats->systemsOwned[0], 3);
    EXPECT_EQ(stats->systemsOwned[2], 1);
    EXPECT_EQ(stats->systemsOwned[1], 0);
    EXPECT_EQ(stats->minorSystemsHeld[0], 2);
    EXPECT_EQ(stats->minorSystemsHeld[2], 0);
    EXPECT_EQ(stats->systemsStatusBit3[2], 1);
    EXPECT_EQ(stats->systemsStatusBit3[0], 0);
    EXPECT_EQ(stats->scoreWritePos, 1);
    // Every rank is a permutation of 1 to 5.
    int seen = 0;
    // Each rank sets its own bit, so ranks 1 to 5 give 2 + 4 + 8 + 16 + 32 = 0x3E. A repeated rank
    // would leave a bit unset.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        seen |= 1 << stats->gainRank[e];
    EXPECT_EQ(seen, 0x3E);
}

TEST_F(GameStatWorld, SixtyOnePercentWithSixtyPercentOfSystemsDoesNotDominate)
{
    // Population is well past its limit, but 6 of 10 systems is exactly 60 percent and the share
    // must be above that. Both conditions are needed.
    GiveRange(0, 0, 6, 61);
    GiveRange(1, 6, 4, 10);   // 40 of 406: empire 0 holds 366, above trunc(0.6 x 406) = 243
    EXPECT_EQ(victoryCheck(), 0);
    EXPECT_EQ(gAsked, 0);
    // A seventh system makes it dominate: the player is asked word 247.
    EmpireRemoveSystem(1, 6);
    Give(0, 6, 10, 0);
    EXPECT_EQ(victoryCheck(), 0x01);
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(gLastWord, 247);
    EXPECT_EQ(GameStatGetDominationAnswer(), 1);
    EXPECT_EQ(GameStatIsWinner(0), 1);
    EXPECT_EQ(EndScript(0x01), "Keogdomi.scr");
}

TEST_F(GameStatWorld, ADeclinedDominationIsNotOfferedAgain)
{
    GiveRange(0, 0, 7, 100);
    GiveRange(1, 7, 3, 10);
    // With this alliance a second kind of victory is within reach, so the test also shows that a
    // refusal does not lead on to the alliance question.
    GEmpires[0].relation[1] = EMPIRE_RELATION_ALLIANCE;
    gAnswer = 0;
    EXPECT_EQ(victoryCheck(), 0);
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(GameStatGetDominationAnswer(), 2);
    // From here the reply would be yes, so a repeated question would show in the result as well as
    // in the count.
    gAnswer = 1;
    for (int32_t turn = 62; turn < 65; turn++) {
        GCurrentGame.turn = turn;
        EXPECT_EQ(victoryCheck(), 0);
    }
    EXPECT_EQ(gAsked, 1);   // neither domination nor the alliance is asked
    // A new game asks again.
    GameStatResetVictory(GAME_VICTORY_KILLALL);
    // The result is 0x01 and not 0x03: when both could apply, domination is settled first and its
    // winner stands alone.
    EXPECT_EQ(victoryCheck(), 0x01);
    EXPECT_EQ(gAsked, 2);
}

TEST_F(GameStatWorld, AComputerEmpireDominatingEndsNothing)
{
    // Empire 1 meets both conditions with 7 of 10 systems and 700 of 730 people, but its bit is
    // not in humanMask, so there is neither a question nor a winner.
    GiveRange(1, 0, 7, 100);
    GiveRange(0, 7, 3, 10);
    EXPECT_EQ(victoryCheck(), 0);
    EXPECT_EQ(gAsked, 0);
    // Before turn 61 the domination test does not run at all.
    GCurrentGame.turn = 60;
    EXPECT_EQ(victoryCheck(), 0);
}

TEST_F(GameStatWorld, AnAllianceNeedsMoreThanSixtySevenPercent)
{
    // Empires 0 and 1 allied, 3 systems each; empire 2 holds the rest.
    struct Case {
        uint32_t allyPopulation;   // per system of the allies
        uint8_t expected;
    };
    // Allies 6 x p against 4 x 30 = 120: total 6p + 120; p = 40 gives 240
    // of 360, trunc(0.67 x 360) = 241: no; p = 41 gives 246 of 366 (245): yes.
    const Case cases[] = {{40, 0}, {41, 0x03}};
    for (const Case &c : cases) {
        // Each case needs a fresh galaxy, as the systems of the previous one still have owners.
        // The reset also wipes the settings from SetUp, so they are repeated.
        GameFixtureReset();
        DiploInit();
        ASSERT_EQ(GameFixtureMakeSystemRow(kSystems), 1);
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.humanMask = 1;
        GCurrentGame.turn = 61;
        GameStatResetVictory(GAME_VICTORY_BUDDYKILL);
        gAsked = 0;
        GiveRange(0, 0, 3, c.allyPopulation);
        GiveRange(1, 3, 3, c.allyPopulation);
        GiveRange(2, 6, 4, 30);
        // Only empire 1's side of the relation is set, and that is enough for the pair to count as
        // allied.
        GEmpires[1].relation[0] = EMPIRE_RELATION_ALLIANCE;
        EXPECT_EQ(victoryCheck(), c.expected) << "population " << c.allyPopulation;
        EXPECT_EQ(gAsked, c.expected ? 1 : 0);
        if (c.expected) {
            EXPECT_EQ(gLastWord, 30);
            EXPECT_EQ(GameStatGetAllianceAnswer(), 1);
            EXPECT_EQ(EndScript(c.expected), "Keogalli.scr");
        }
    }
}

TEST_F(GameStatWorld, DesignatedEnemiesWithOneAndTwoWinners)
{
    GameStatResetVictory(GAME_VICTORY_KILL5);
    GCurrentGame.victory = GAME_VICTORY_KILL5;
    GCurrentGame.playerEmpire = 2;
    // Bit 2, the mask of player empire 2.
    GCurrentGame.humanMask = 4;
    Give(0, 0, 10, 0);
    Give(2, 2, 10, 2);
    Give(4, 4, 10, 4);
    EXPECT_EQ(victoryCheck(), 0x01);   // 3 and 1 hold nothing
    EXPECT_EQ(EndScript(0x01), "Keogdomi.scr");
    EmpireRemoveSystem(0, 0);
    EmpireRemoveSystem(4, 4);
    // Empire 0 stays a winner although it has just lost its last system: what counts is that its
    // designated enemies hold nothing.
    EXPECT_EQ(victoryCheck(), 0x03);   // 0 and 4 too
    EXPECT_EQ(EndScript(0x03), "Veogalli.scr");
    // The player a loser: its own loss script.
    GCurrentGame.lostMask = 4;
    EXPECT_EQ(EndScript(0x03), "Peogloss.scr");
    // The player among the winners.
    GCurrentGame.lostMask = 0;
    EXPECT_EQ(EndScript(0x04), "Peogdomi.scr");
    EmpireRemoveSystem(2, 2);
    // With no system left the player has lost, and this result takes the place of any winner mask.
    EXPECT_EQ(victoryCheck(), GAMESTAT_LOST);
}

TEST_F(GameStatWorld, TheLastEmpireWins)
{
    // Turn 10 lies before the domination test starts, which shows that winning as the last empire
    // doesn't wait for turn 61.
    GCurrentGame.turn = 10;
    Give(0, 0, 10, 0);
    Give(3, 3, 10, 3);
    EXPECT_EQ(victoryCheck(), 0);
    EmpireRemoveSystem(3, 3);
    EXPECT_EQ(victoryCheck(), 0x01);
    EXPECT_EQ(EndScript(0x01), "Keoganni.scr");
    // The same world with a winner mask that lacks the player's bit gives the loss script.
    EXPECT_EQ(EndScript(0x02), "Keogloss.scr");
    EmpireRemoveSystem(0, 0);
    EXPECT_EQ(victoryCheck(), GAMESTAT_LOST);
    EXPECT_EQ(GameStatIsWinner(0), 0);
}

namespace {

int32_t gScreen;
std::string gScreenParam;
int32_t gFadeKind;

// The parameter is an integer that carries either 0 or the address of a C string. The text is
// copied at once, so the check does not depend on how long the caller keeps it.
void RecordSwitch(int32_t screenId, intptr_t param)
{
    gScreen = screenId;
    gScreenParam = param != 0 ? (const char *)param : "";
}

// Packs the three arguments into one number for a single comparison: 1, 100 and 2500 become
// 2002500.
void RecordFade(int32_t kind, int32_t percent, int32_t milliseconds)
{
    gFadeKind = kind * 1000000 + percent * 10000 + milliseconds;
}

}  // namespace

TEST_F(GameStatWorld, TheEndScreenShowsTheSlideshowOrTheScores)
{
    // Replaces the services from SetUp, including the yes/no question, which is null during this
    // test.
    ViewServices_t services = {};
    services.screensSwitchTo = RecordSwitch;
    services.soundThreadStartFade = RecordFade;
    ViewSetServices(&services);
    // This fixture never resets the preferences, so the old value is kept here and put back at the
    // end for the tests that follow.
    const uint8_t movieOn = GPreferences.movieOn;
    Give(0, 0, 10, 0);
    struct Case {
        uint8_t movieOn;
        int32_t screen;
        const char *param;
    };
    const Case cases[] = {{1, SCREEN_SLIDESHOW, "Keoganni.scr"}, {0, SCREEN_POWER, ""}};
    for (const Case &c : cases) {
        GPreferences.movieOn = c.movieOn;
        // Cleared for each case so that a screen or fade recorded by the previous one can't
        // satisfy the checks.
        gScreen = -1;
        gFadeKind = 0;
        GameStatShowEndScreen(0x01);
        EXPECT_EQ(gScreen, c.screen);
        EXPECT_EQ(gScreenParam, c.param);
        EXPECT_EQ(gFadeKind, 1 * 1000000 + 100 * 10000 + 2500);   // fade out, 100 %, 2500 ms
    }
    GPreferences.movieOn = movieOn;
    ViewSetServices(nullptr);
}
