// Research over the build's technology files: the start of a game, the
// research orders and their refusals, the empires' advance with its decay,
// momentum, costs, the combined field and future levels, the minor races,
// the intelligence operations, the standings and the block "techinfo".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/util/random.h"
#include "tests/support/gamefixture.h"
#include "tests/source/game/tech/techgame.h"

namespace {

// The gap between 6 and 9 makes race number and record slot differ: race 9 gets slot 7, while race
// 7 is not in the game at all.
const int32_t kMinors[] = {5, 6, 9};

// Each test starts from a new game with five empires and three minor races. The helpers write
// straight into the live research state, so a test sets exactly the values it needs and then lets
// one turn run.
class ResearchTest : public TechBuiltGameTest {
protected:
    void SetUp() override
    {
        StartGame(4711, {kMinors[0], kMinors[1], kMinors[2]}, 3);
        // The bound up to which minor races advance is this difficulty plus the highest level of
        // the empires.
        GCurrentGame.difficulty = 3;
        ResearchInit();
        ASSERT_EQ(ResearchRecordCount(), 8);
        // The turn takes the research output and the field bonuses from tally[1]. Cleared here,
        // they add nothing until a test sets them, so the expected points can be worked out by
        // hand.
        for (int32_t e = 0; e < 5; e++)
            std::memset(&GEmpires[e].tally[1], 0, sizeof(GEmpires[e].tally[1]));
    }

    static ResearchFieldEntry_t *Fields(int32_t race) { return ResearchFieldEntries(race); }

    // Sets as many fields as the list has values and leaves the rest alone. The points go to 0, so
    // a test must fill them in after this call, not before.
    static void SetLevels(int32_t race, const std::vector<int32_t> &levels)
    {
        for (size_t f = 0; f < levels.size(); f++) {
            Fields(race)[f].level = (uint16_t)levels[f];
            Fields(race)[f].points = 0;
        }
    }

    // Writes the shares directly, past the checks that an order goes through, so nothing here
    // makes sure that they add up to 100.
    static void SetShares(int32_t empire, const std::vector<int16_t> &shares)
    {
        for (size_t f = 0; f < shares.size(); f++)
            ResearchAllocation(empire)->shares[f] = shares[f];
    }

    // Keeps every minor race from drawing: they stand at the top level.
    static void HoldMinors()
    {
        for (int32_t race : kMinors)
            ResearchMinor(race)->level = RESEARCH_MINOR_TOP_LEVEL;
    }

    // The list must hold six values, since only its data pointer is handed on. The order is freed
    // as soon as it is submitted, so the turn must not depend on this object.
    static void SubmitShares(int32_t empire, const std::vector<int32_t> &shares)
    {
        Order_t *order = OrdersNew(ORDER_TECH, empire);
        ASSERT_NE(order, nullptr);
        TechResultSetOrderShares(order, shares.data());
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }

    // Returns a copy, so shares taken before a turn can still be compared after it.
    static std::vector<int16_t> Shares(int32_t empire)
    {
        const ResearchAllocation_t *a = ResearchAllocation(empire);
        return std::vector<int16_t>(a->shares, a->shares + 6);
    }

    // The pointers lead into the results list itself, so they should be used before another turn
    // is processed.
    static std::vector<const Result_t *> TechResults()
    {
        std::vector<const Result_t *> out;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_TECH)
                out.push_back(r);
        return out;
    }
};

TEST_F(ResearchTest, ANewGameGivesEveryRaceItsStartRecord)
{
    // The start records are read from the technology file, so it must be open for the
    // RaceTechGetStart calls in both loops below.
    RaceTechOpen(RACETECH_FILE);
    for (int32_t race = 0; race < 5; race++) {
        EXPECT_EQ(ResearchIndexTable()[race], race);
        ResearchRecord_t start;
        ASSERT_EQ(RaceTechGetStart(race, 1, &start), 1);
        // The comparison covers the whole record, with its reserved bytes and the set of
        // structures, and not just the levels.
        EXPECT_EQ(std::memcmp(ResearchGetRecord(race), &start, sizeof(start)), 0) << race;
        EXPECT_EQ(Shares(race), (std::vector<int16_t>{17, 17, 17, 17, 16, 16}));
    }
    for (int32_t i = 0; i < 3; i++) {
        const int32_t race = kMinors[i];
        // Minor races take the slots behind the five empires in the order of kMinors: 5, 6 and 9
        // get 5, 6 and 7.
        EXPECT_EQ(ResearchIndexTable()[race], 5 + i);
        const MinorResearch_t *m = ResearchMinor(race);
        // (draw % 3) - 1 + 3.
        EXPECT_GE(m->level, 2);
        EXPECT_LE(m->level, 4);
        ResearchRecord_t start;
        ASSERT_EQ(RaceTechGetStart(race, m->level, &start), 1);
        EXPECT_EQ(std::memcmp(ResearchGetRecord(race), &start, sizeof(start)), 0) << race;
        const RaceDef_t *def = RaceRecord(race);
        EXPECT_EQ(m->base, def->researchBase);
        EXPECT_EQ(m->increment, def->researchIncrement);
        // At level 3 the factor is 2, so the chance is twice the base. At level 2 a base of 10
        // gives 16.67, and the cast cuts it to 16.
        EXPECT_EQ(m->chance, (int16_t)(int32_t)(((double)m->level * (1.0 / 3.0) + 1.0) * def->researchBase));
    }
    RaceTechClose();
    EXPECT_EQ(ResearchIndexTable()[7], RESEARCH_NO_SLOT);
    EXPECT_EQ(ResearchFieldLevel(7, 0), 0);     // not in the game
    EXPECT_EQ(ResearchFieldLevel(40, 0), 0);    // a monster
    // The highest level: fields 0-4 of the empires.
    uint16_t highest = 0;
    for (int32_t e = 0; e < 5; e++)
        for (int32_t f = 0; f < 5; f++)
            highest = std::max(highest, Fields(e)[f].level);
    EXPECT_EQ(ResearchHighestLevel(), highest);
}

TEST_F(ResearchTest, LevelsAboveTenCostMultiplesOfLevelTen)
{
    for (int32_t f = 0; f < 7; f++) {
        TechTreeRecord_t ten;
        ASSERT_EQ(TechTreeGet(f, 10, &ten), 1);
        // With a cost of 0 every product below would be 0, and the factors would go untested.
        ASSERT_GT(ten.cost, 0u);
        // Above level 10 the factor for level 10 + n is n * (n + 1): 1 * 2 = 2 for level 11, 2 * 3
        // = 6 for level 12, up to 4 * 5 = 20 for level 14.
        const uint32_t factors[][2] = {{10, 1}, {11, 2}, {12, 6}, {13, 12}, {14, 20}};
        for (const auto &c : factors)
            EXPECT_EQ(ResearchLevelCost(f, (int32_t)c[0]), c[1] * ten.cost) << "field " << f << " level " << c[0];
        TechTreeRecord_t three;
        ASSERT_EQ(TechTreeGet(f, 3, &three), 1);
        EXPECT_EQ(ResearchLevelCost(f, 3), three.cost);
    }
}

TEST_F(ResearchTest, OrdersSetTheSharesAndForgedOnesAreRefused)
{
    HoldMinors();
    // The negative share and the share above 100 sit in orders that do add up to 100, as 60 + 50 +
    // 10 - 20 does. The sum alone would let them pass, so the range of the single shares must be
    // checked too.
    struct Case {
        const char *what;
        std::vector<int32_t> shares;
        const char *reason;   // nullptr: applied
    } cases[] = {
        {"a sound order", {50, 10, 10, 10, 10, 10}, nullptr},
        {"not adding up", {50, 10, 10, 10, 10, 0}, "do not add up to 100"},
        {"a negative share", {60, 50, 10, -20, 0, 0}, "outside 0 to 100"},
        {"a share above 100", {110, -10, 0, 0, 0, 0}, "outside 0 to 100"},
        {"all zero", {0, 0, 0, 0, 0, 0}, "do not add up to 100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The shares are set anew for each case, because the sound order changes them and a
        // refused one is judged by what stood before it.
        SetShares(2, {17, 17, 17, 17, 16, 16});
        const std::vector<int16_t> before = Shares(2);
        SubmitShares(2, c.shares);
        // Only the turn itself runs under the capture, so the text holds what processing the order
        // said and nothing from the set-up.
        testing::internal::CaptureStderr();
        ResearchTechProcessTurn();
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.reason == nullptr) {
            EXPECT_EQ(Shares(2), std::vector<int16_t>(c.shares.begin(), c.shares.end()));
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(Shares(2), before);
            EXPECT_NE(said.find("the research order"), std::string::npos) << said;
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        }
        // Applied or refused, the order is gone from the list after the turn and cannot act again
        // in the next case.
        EXPECT_EQ(GdlListGetCount(OrdersGetList()), 0);
    }
    // A later order of the same empire wins.
    SubmitShares(1, {100, 0, 0, 0, 0, 0});
    SubmitShares(1, {0, 100, 0, 0, 0, 0});
    ResearchTechProcessTurn();
    EXPECT_EQ(Shares(1), (std::vector<int16_t>{0, 100, 0, 0, 0, 0}));
}

TEST_F(ResearchTest, PointsDecayWithoutAShareAndGrowWithOne)
{
    HoldMinors();
    // Momentum is a tenth of the points already gathered but at most the new points, and the bonus
    // raises the new points only. In the last case 20 % of 200 gives 40, the bonus makes it 60,
    // and momentum adds 10 to the 100 gathered.
    struct Case {
        const char *what;
        int16_t share;
        int32_t output;
        int32_t bonus;
        uint32_t before;
        uint32_t after;
    } cases[] = {
        // A share of 0 loses 5 per cent, rounded: 40 falls to 38.
        {"decay", 0, 500, 0, 40, 38},
        {"decay rounded up", 0, 500, 0, 50, 47},     // 2.5 rounds to 3
        {"decay rounded down", 0, 500, 0, 49, 47},   // 2.45 rounds to 2
        // No output, no gain, whatever is gathered already.
        {"no output", 20, 0, 0, 900, 900},
        // 20 % of 200 = 40 new points, momentum min(40, 10) = 10: 100 + 50.
        {"momentum from the points", 20, 200, 0, 100, 150},
        // Momentum at most the new points: 40 + min(40, 90) = 80 more.
        {"momentum at most the new points", 20, 200, 0, 900, 980},
        // A bonus of 50 % on the new points: 1.5 x 40 + 10.
        {"bonus", 20, 200, 50, 100, 170},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetLevels(0, {6, 6, 6, 6, 6, 6, 6});
        // The last field takes what field 0 leaves of 20, so the shares add up to 100 in every
        // case: with 0 for field 0, it gets 20.
        SetShares(0, {c.share, 20, 20, 20, 20, (int16_t)(20 - c.share)});
        Fields(0)[0].points = c.before;
        GEmpires[0].tally[1].research = c.output;
        GEmpires[0].tally[1].fieldBonus[0] = c.bonus;
        // Level 7 of field 0 is out of reach for these points.
        ASSERT_GT(ResearchLevelCost(0, 7), 1000u);
        ResearchTechProcessTurn();
        EXPECT_EQ(Fields(0)[0].points, c.after);
        EXPECT_EQ(Fields(0)[0].level, 6);
    }
}

TEST_F(ResearchTest, ReachingALevelStartsTheNextFromNothing)
{
    HoldMinors();
    SetLevels(3, {2, 2, 2, 2, 2, 2, 2});
    SetShares(3, {100, 0, 0, 0, 0, 0});
    const uint32_t cost = ResearchLevelCost(0, 3);
    // Ten points short of the level, the field gains more than it needs. The surplus is not
    // carried over, as the 0 points below show.
    Fields(3)[0].points = cost - 10;
    GEmpires[3].tally[1].research = 100;   // 100 new points and 100 momentum at most
    // The other fields have neither points nor a share, so only field 0 can advance, and a single
    // tech result is expected.
    ResearchTechProcessTurn();
    EXPECT_EQ(Fields(3)[0].level, 3);
    EXPECT_EQ(Fields(3)[0].points, 0u);
    EXPECT_TRUE(ResearchFieldAdvanced(3, 0));
    EXPECT_FALSE(ResearchFieldAdvanced(3, 1));
    // The tech result of the empire names the tech reached.
    std::vector<const Result_t *> results = TechResults();
    ASSERT_EQ(results.size(), 1u);
    TechTreeRecord_t tech;
    ASSERT_EQ(TechTreeGet(0, 3, &tech), 1);
    const TechResult_t *data = (const TechResult_t *)results[0]->data;
    EXPECT_STREQ(data->text, tech.name);
    EXPECT_EQ(data->field, 0);
    EXPECT_EQ(data->race, 3);
    EXPECT_EQ(results[0]->race, 3);
    // Only the bit of empire 3 is set, so the result is shown to the empire that made the advance
    // and to no other.
    EXPECT_EQ(results[0]->visibleMask, 1u << 3);
    EXPECT_EQ(results[0]->detail, 0x8000u);
    EXPECT_EQ(results[0]->flags, 2048u);
    EXPECT_EQ(ResearchHighestLevel() >= 3, true);
}

// Field 6 rises by one when every field 0-5 stands at least at the lowest
// level reached this turn, and field 6 below it.
TEST_F(ResearchTest, TheCombinedFieldFollowsTheLowestNewLevel)
{
    HoldMinors();
    // In the first case fields 4 and 5 reach 5 and 7. The lowest new level is 5, no field from 0
    // to 5 is below it, and field 6 goes from 4 to 5. In the third, field 3 still stands at 3, so
    // field 6 stays. In the fourth the new level is 8, yet field 6 rises only from 2 to 3.
    struct Case {
        const char *what;
        std::vector<int32_t> levels;      // fields 0-6
        std::vector<int32_t> advancing;   // fields whose points reach their next level
        int32_t combinedAfter;
    } cases[] = {
        {"two fields reach 5 and 7", {5, 5, 5, 5, 4, 6, 4}, {4, 5}, 5},
        {"field 6 is there already", {5, 5, 5, 5, 4, 6, 5}, {4, 5}, 5},
        {"a field lags behind", {5, 5, 5, 3, 4, 6, 4}, {4, 5}, 4},
        {"one level at a time", {8, 8, 8, 8, 7, 8, 2}, {4}, 3},
        {"nothing reached", {5, 5, 5, 5, 5, 5, 4}, {}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetLevels(1, c.levels);
        SetShares(1, {17, 17, 17, 17, 16, 16});
        // Without output the points do not grow, so the fields to advance are given exactly the
        // cost of their next level. Reaching the cost is enough; it need not be exceeded.
        GEmpires[1].tally[1].research = 0;
        for (int32_t f : c.advancing)
            Fields(1)[f].points = ResearchLevelCost(f, c.levels[(size_t)f] + 1);
        ResearchTechProcessTurn();
        EXPECT_EQ(Fields(1)[6].level, c.combinedAfter);
        // A rise of the combined field is marked as an advance in the same way as one of the
        // researched fields.
        EXPECT_EQ(ResearchFieldAdvanced(1, 6), c.combinedAfter != c.levels[6]);
        for (int32_t f : c.advancing)
            EXPECT_EQ(Fields(1)[f].level, c.levels[(size_t)f] + 1) << f;
    }
}

TEST_F(ResearchTest, AFutureLevelIsReachedWhenEveryFieldStandsThere)
{
    HoldMinors();
    // Field 0 is the only one still at level 10. When it reaches 11, all fields stand one level
    // above the tree, which makes future level 1.
    SetLevels(4, {10, 11, 11, 11, 11, 11, 11});
    SetShares(4, {17, 17, 17, 17, 16, 16});
    Fields(4)[0].points = ResearchLevelCost(0, 11);
    ResearchTechProcessTurn();
    EXPECT_EQ(Fields(4)[0].level, 11);
    EXPECT_EQ(ResearchAllocation(4)->futureReached, 1);
    EXPECT_EQ(ResearchAllocation(4)->futureLevel, 1);
    // No result for a level beyond the tree; one for the future level, field 6.
    std::vector<const Result_t *> results = TechResults();
    ASSERT_EQ(results.size(), 1u);
    const TechResult_t *data = (const TechResult_t *)results[0]->data;
    EXPECT_STREQ(data->text, "Future Technology 1");
    EXPECT_EQ(data->field, 6);
    // The next turn clears the mark.
    ResearchTechProcessTurn();
    EXPECT_EQ(ResearchAllocation(4)->futureReached, 0);
}

TEST_F(ResearchTest, MinorRacesAdvanceWithinTheirBound)
{
    const int32_t bound = GCurrentGame.difficulty + ResearchHighestLevel();
    // Keeps bound + 1 below the top level 9. Otherwise the race above the bound might wait because
    // it stands at the top, and the case would not test the bound.
    ASSERT_LT(bound, 8);
    struct Case {
        const char *what;
        int16_t level;
        int16_t chance;
        int16_t levelAfter;
    } cases[] = {
        {"at the bound, sure to advance", (int16_t)bound, 100, (int16_t)(bound + 1)},
        {"above the bound it waits", (int16_t)(bound + 1), 100, (int16_t)(bound + 1)},
        {"the top level never advances", 9, 100, 9},
        {"no chance", 2, -200, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All three minor races are held first and then race 5 alone is released, so a changed
        // seed can only come from its draw.
        HoldMinors();
        MinorResearch_t *m = ResearchMinor(5);
        m->level = c.level;
        m->chance = c.chance;
        m->increment = 3;
        const int32_t seedBefore = RandomGetSeed();
        ResearchTechProcessTurn();
        EXPECT_EQ(m->level, c.levelAfter);
        // A race that waits draws nothing.
        const bool waits = c.level >= 9 || c.level > bound;
        EXPECT_EQ(RandomGetSeed() == seedBefore, waits);
        if (c.levelAfter != c.level) {
            // After an advance the chance is worked out anew from the new level and the base, so
            // increments gathered before do not carry over.
            EXPECT_EQ(m->chance, (int16_t)(int32_t)(((double)m->level * (1.0 / 3.0) + 1.0) * m->base));
            RaceTechOpen(RACETECH_FILE);
            ResearchRecord_t start;
            ASSERT_EQ(RaceTechGetStart(5, c.levelAfter, &start), 1);
            RaceTechClose();
            // The race does not keep its old record: the start record of the new level replaces it
            // whole.
            EXPECT_EQ(std::memcmp(ResearchGetRecord(5), &start, sizeof(start)), 0);
        } else if (!waits) {
            // A failed draw raises the chance by the increment for the next turn, here from -200
            // to -197.
            EXPECT_EQ(m->chance, c.chance + 3);
        } else {
            EXPECT_EQ(m->chance, c.chance);
        }
    }
}

TEST_F(ResearchTest, TheftAndSabotageMoveRoundedShares)
{
    // For a single field the points held decide: 49 are too few, yet 400 at 10 % give up 40. For
    // field 6, which stands for fields 0 to 5 together, the sum taken decides: 6 * 4 = 24 is too
    // little, 6 * 9 = 54 is enough. Rounding is done field by field, so 85 points at 10 % lose 9
    // in each field and not 51 in all.
    struct Case {
        const char *what;
        bool theft;
        int32_t field;
        int32_t percent;
        uint32_t victimPoints;   // in each of fields 0-5
        int32_t moved;           // 0: nothing moves
        uint32_t perField;       // taken from each field concerned
    } cases[] = {
        // 40 in each field at 10 %: 4 each, 24 in all, not above 50.
        {"theft of field 6 at 40 each", true, 6, 10, 40, 0, 0},
        {"theft of field 6 at 600 each", true, 6, 10, 600, 360, 60},
        {"one field below 50", true, 2, 50, 49, 0, 0},
        {"one field of 400", true, 2, 10, 400, 40, 40},
        {"sabotage of one field", false, 3, 25, 90, 23, 23},   // 22.5 rounds to 23
        {"sabotage of all at 51 in all", false, 6, 10, 85, 54, 9},   // 8.5 rounds to 9
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t f = 0; f < 6; f++) {
            // Race 0 is the victim and race 1 the thief. The thief's 5 points show that stolen
            // points are added and that sabotage gives nothing.
            Fields(0)[f].points = c.victimPoints;
            Fields(1)[f].points = 5;
        }
        // Starts at -1, so the expected 0 proves that the amount is written even when nothing
        // moves.
        int32_t amount = -1;
        const int32_t moved =
            c.theft ? ResearchSteal(1, 0, c.field, c.percent, &amount) : ResearchSabotage(0, c.field, c.percent, &amount);
        EXPECT_EQ(moved, c.moved != 0);
        EXPECT_EQ(amount, c.moved);
        for (int32_t f = 0; f < 6; f++) {
            const bool concerned = c.moved != 0 && (c.field == 6 || c.field == f);
            EXPECT_EQ(Fields(0)[f].points, c.victimPoints - (concerned ? c.perField : 0)) << f;
            EXPECT_EQ(Fields(1)[f].points, 5 + (concerned && c.theft ? c.perField : 0)) << f;
        }
    }
}

TEST_F(ResearchTest, StandingsCompareLevelsAndThenPoints)
{
    // With equal levels and no points nobody is ahead, so the differences below come only from the
    // values set after this.
    for (int32_t e = 0; e < 5; e++)
        SetLevels(e, {3, 3, 3, 3, 3, 3, 3});
    Fields(0)[1].level = 5;   // +2
    // Points count as a part of a level, measured against the cost of the level the field stands
    // at. The full cost counts as 1, which with the two levels above makes 3.
    Fields(0)[2].points = ResearchLevelCost(2, 3);   // +1 within the level
    EXPECT_EQ(ResearchStanding(0, 1), 3);
    EXPECT_EQ(ResearchStanding(1, 0), -3);
    Fields(1)[4].points = ResearchLevelCost(4, 3) / 2;   // half a level
    EXPECT_EQ(ResearchStanding(2, 1), 0);     // -0.5 is cut toward zero
    EXPECT_EQ(ResearchStanding(0, 7), 0);     // no empire
    EXPECT_EQ(ResearchIsBehindRivals(0), 0);
    EXPECT_EQ(ResearchIsBehindRivals(1), 0);  // -3 / 4 is 0
    // Empire 1 now trails every rival, not only empire 0, so the average no longer falls to 0.
    Fields(1)[0].level = 0;                    // 3 levels down on everybody
    EXPECT_EQ(ResearchIsBehindRivals(1), 1);
    // The levels still differ, but a dead race is not compared, so the standing falls to 0.
    RaceSetAdd(&GCurrentGame.deadRaces, 0);
    EXPECT_EQ(ResearchStanding(0, 1), 0);
}

TEST_F(ResearchTest, TheDebugKeyAddsToEveryField)
{
    // A different start value in each field shows that the 1000 points are added to what is there
    // and do not replace it.
    for (int32_t f = 0; f < 7; f++)
        Fields(2)[f].points = (uint32_t)f;
    EmpireDebugAddResearch(2);
    for (int32_t f = 0; f < 7; f++)
        EXPECT_EQ(Fields(2)[f].points, 1000u + (uint32_t)f) << f;
}

// The lowest available structure of a build type above tech level 0.
TEST_F(ResearchTest, TheAvailableStructureOfABuildType)
{
    // Empire 0's farm track: 98 at tech level 0, 99 and 100 above it.
    StructureDef_t def;
    // The cases below rest on these three structures. The checks stop the test here if the data
    // files give them another build type or tech level.
    ASSERT_EQ(EdificeGet(98, &def), 1);
    ASSERT_EQ(def.buildType, 0);
    ASSERT_EQ(def.techLevel, 0);
    ASSERT_EQ(EdificeGet(99, &def), 1);
    ASSERT_EQ(def.buildType, 0);
    ASSERT_GT(def.techLevel, 0);
    uint32_t *set = ResearchStructureSet(0);
    // The value 0x7FFF means that nothing was found. Structure 98 alone gives this because it
    // stands at tech level 0, and the order in which the bits are set does not matter: 100 and 99
    // still give 99.
    struct Case {
        std::vector<int32_t> available;
        int32_t buildType;
        int32_t found;
    } cases[] = {
        {{98, 99, 100}, 0, 99},
        {{100, 99}, 0, 99},
        {{98}, 0, 0x7FFF},
        {{98, 99}, 6, 0x7FFF},
        {{}, 0, 0x7FFF},
    };
    for (const Case &c : cases) {
        // The set is the live one of empire 0, so what it held at the start of the game or in the
        // last case must go first.
        RaceTechClearAll(set);
        for (int32_t id : c.available)
            RaceTechSetBit(set, id);
        EXPECT_EQ(EmpireFindAvailableStructureByBuildType(0, c.buildType), c.found);
    }
    // Race 5 is a minor race and no empire, so the search finds nothing for it.
    EXPECT_EQ(EmpireFindAvailableStructureByBuildType(5, 0), 0x7FFF);
}

TEST_F(ResearchTest, TheBlockRoundTripsAndDamageIsRefused)
{
    // One value is changed in each part of the block: a race record, a minor race's entry and an
    // allocation. That way each part is seen to be saved and loaded.
    Fields(0)[3].points = 777;
    ResearchMinor(6)->chance = 42;
    SetShares(2, {50, 10, 10, 10, 10, 10});
    ASSERT_EQ(ArcOpen("research.sav", "wb"), 1);
    ASSERT_EQ(TechSaveBlock(), 1);
    ASSERT_EQ(ArcClose("research.sav"), 1);
    ASSERT_EQ(ArcOpen("research.sav", "rb"), 1);
    const int32_t size = ArcGetBlockSize(RESEARCH_BLOCK);
    // 8 records: 172 bytes of count, index and allocations, 3 minor races, 8 records.
    ASSERT_EQ(size, 172 + 8 * 3 + 108 * 8);
    // The first 172 bytes are 2 for the count, 35 index entries of 2 bytes and 5 allocations of 20
    // bytes. With 24 for the minor races and 864 for the records the block has 1060 bytes.
    ASSERT_EQ(RESEARCH_BLOCK_SIZE(8), size);
    std::vector<uint8_t> image((size_t)size);
    ASSERT_GE(ArcReadBlock(image.data(), RESEARCH_BLOCK), 0);
    ArcClose("research.sav");
    EXPECT_EQ(ResearchCheckBlock(image.data(), size), nullptr);
    // The values stand where the block's layout puts them.
    EXPECT_EQ(LeRead16(image.data()), 8);
    // Allocations begin at 72, and their shares lie 6 bytes in: for empire 2 that is 72 + 40 + 6 =
    // 118.
    EXPECT_EQ(LeRead16(image.data() + 72 + 20 * 2 + 6), 50);
    const int32_t minorSlot = ResearchIndexTable()[6];
    // The entries of the minor races begin at 172 in slot order, counted from slot 5. Race 6 has
    // slot 6, so its chance is at 172 + 8 + 2 = 182.
    EXPECT_EQ(LeRead16(image.data() + 172 + 8 * (minorSlot - 5) + 2), 42);
    const int32_t empireSlot = ResearchIndexTable()[0];
    // The records follow at 196. Within a record the points of field 3 lie at 4 + 8 * 3 + 4 = 32,
    // so for slot 0 they are at 228.
    EXPECT_EQ(LeRead32(image.data() + 172 + 8 * 3 + 108 * empireSlot + 8 + 8 * 3), 777u);

    // Loaded into a fresh state, the block gives it all back.
    const std::vector<uint8_t> saved = image;
    // The live values are overwritten, so they can only return by way of the loaded block.
    Fields(0)[3].points = 1;
    ResearchMinor(6)->chance = 1;
    SetShares(2, {17, 17, 17, 17, 16, 16});
    ASSERT_EQ(ArcOpen("research.sav", "rb"), 1);
    EXPECT_EQ(TechLoadBlock(), 1);
    ArcClose("research.sav");
    EXPECT_EQ(Fields(0)[3].points, 777u);
    EXPECT_EQ(ResearchMinor(6)->chance, 42);
    EXPECT_EQ(Shares(2), (std::vector<int16_t>{50, 10, 10, 10, 10, 10}));

    // The index entry of a race lies at 2 + 2 * race. With 8 records the slots run from 0 to 7, so
    // an entry of 8 is already one too far. A count of 9 lies in the allowed range but calls for
    // 1176 bytes, and the block has 1060.
    struct Case {
        const char *what;
        std::function<void(std::vector<uint8_t> *)> damage;
        const char *reason;
    } cases[] = {
        {"cut short", [](std::vector<uint8_t> *b) { b->pop_back(); }, "its size is not the one"},
        {"count of 4", [](std::vector<uint8_t> *b) { LeWrite16(b->data(), 4); }, "outside 5 to 35"},
        {"count of 36", [](std::vector<uint8_t> *b) { LeWrite16(b->data(), 36); }, "outside 5 to 35"},
        {"count not the records'", [](std::vector<uint8_t> *b) { LeWrite16(b->data(), 9); }, "its size is not"},
        {"an index past the count", [](std::vector<uint8_t> *b) { LeWrite16(b->data() + 2 + 2 * 9, 8); },
         "names no record"},
        {"a negative index", [](std::vector<uint8_t> *b) { LeWrite16(b->data() + 2 + 2 * 6, 0xFFFF); },
         "names no record"},
        {"a minor race in an empire's slot", [](std::vector<uint8_t> *b) { LeWrite16(b->data() + 2 + 2 * 6, 1); },
         "a minor race's index entry"},
        {"a minor level of 10", [](std::vector<uint8_t> *b) { LeWrite16(b->data() + 172 + 8 * 1, 10); },
         "outside 0 to 9"},
        {"a minor level of -1", [](std::vector<uint8_t> *b) { LeWrite16(b->data() + 172 + 8 * 2, 0xFFFF); },
         "outside 0 to 9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = saved;
        c.damage(&damaged);
        const char *reason = ResearchCheckBlock(damaged.data(), (int32_t)damaged.size());
        // This must be an ASSERT, because the next line builds a string from the pointer.
        ASSERT_NE(reason, nullptr);
        EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
        // Through the saved game: refused, the state as it was.
        ASSERT_EQ(ArcOpen("damaged.sav", "wb"), 1);
        // The damaged image is written directly as a block, because TechSaveBlock would write the
        // sound state of the game.
        ASSERT_GE(ArcWriteBlock(damaged.data(), RESEARCH_BLOCK, (int32_t)damaged.size()), 0);
        ASSERT_EQ(ArcClose("damaged.sav"), 1);
        // The saved block holds 777 here, so a load that copied the records before refusing the
        // block would be noticed.
        Fields(0)[3].points = 5;
        ASSERT_EQ(ArcOpen("damaged.sav", "rb"), 1);
        EXPECT_EQ(TechLoadBlock(), 0);
        ArcClose("damaged.sav");
        EXPECT_EQ(Fields(0)[3].points, 5u);
        // The count in use stays at 8 as well, even where the damaged block names 4, 9 or 36
        // records.
        EXPECT_EQ(ResearchRecordCount(), 8);
    }
}

TEST_F(ResearchTest, TheResearchOrderPayload)
{
    Order_t *order = OrdersNew(ORDER_TECH, 3);
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->size, sizeof(TechOrder_t));
    // The pointer leads into the order itself, so the shares set further down can be read through
    // it without fetching it again.
    const TechOrder_t *data = TechOrderData(order);
    for (int32_t f = 0; f < 6; f++)
        EXPECT_EQ(data->shares[f], 0);
    const int32_t values[6] = {10, 20, 30, 40, 0, 0};
    TechResultSetOrderShares(order, values);
    EXPECT_EQ(data->shares[3], 40);
    // A first share of -1 matches an order with any shares, whatever stands in the other five.
    // Without it the six values must agree one by one, so moving the 40 from the fourth share to
    // the fifth makes a difference.
    TechOrder_t any = {{-1, 5, 5, 5, 5, 5}}, same = {{10, 20, 30, 40, 0, 0}}, other = {{10, 20, 30, 0, 40, 0}};
    EXPECT_EQ(TechResultOrderEqual(&any, data), 1);
    EXPECT_EQ(TechResultOrderEqual(&same, data), 1);
    EXPECT_EQ(TechResultOrderEqual(&other, data), 0);
    Order_t *copy = OrdersCopyNew(order);
    EXPECT_EQ(TechResultOrderDiffers(copy, order), 0);
    // The shares are still the same here, so the difference found comes from the empire alone. It
    // is set back afterwards, so that the next check depends only on the changed share.
    copy->empire = 2;
    EXPECT_EQ(TechResultOrderDiffers(copy, order), 1);
    copy->empire = 3;
    ((TechOrder_t *)copy->data)->shares[5] = 1;
    EXPECT_EQ(TechResultOrderDiffers(copy, order), 1);
    int16_t out[6];
    // Copies the shares from 32-bit to 16-bit values, with the target as the first argument.
    TechResultGetShares(out, values);
    EXPECT_EQ(out[2], 30);
    OrdersFree(copy);
    OrdersFree(order);
}

}  // namespace
