// Intelligence in a real game: every area's actions by grade with the
// fallback, the reports with their texts and results, the copies for
// allies, framing with its notice, the event report and a hundred turn
// steps of five empires. The game is made from the build's resource
// archive (its dictionary, table and texts).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "source/ai/ai.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/shipfleet.h"
#include "source/game/starbase.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/view.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/dist.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/source/game/intel/intelfixture.h"
#include "tests/support/aigamefixture.h"
#include "tests/support/gamefixture.h"

namespace {

// Plays intelligence actions between the empires of a live computer game and checks what each
// leaves behind. Each test starts from a game rebuilt with seed 4242. It then calls one action,
// area or whole turn step and reads the effect from the shared globals: treasuries, systems,
// ships, report rings and the results list. Framing tests also pass orders through the order
// queue, where a submitted order takes effect only if it matches an attempt noted beforehand.
// Since the state is global, tests measure differences or clear it first, and put back what they
// change between runs.
const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIGameEnvironment);

class IntelGameTest : public AIGameSuiteTest {
protected:
    // The random state is reset before the game is made, so a test gets the same galaxy, owners
    // and fleets whatever ran before it. The texts come last because the tests look up report keys
    // and wording from their first action on.
    void SetUp() override
    {
        PrefSetDefaults();
        RandomReset();
        GameFixtureReset();
        NewGame(4242);
        IntelTextLoad();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the texts go before the game, and the random state is left
        // reset for the next test.
        IntelTextRelease();
        GameEnd();
        RandomReset();
    }

    // An all-computer game of difficulty 3 in which every empire has met
    // every other.
    static void NewGame(int32_t seed)
    {
        // The settings are written after the clear, which would otherwise wipe them, and before
        // GameNew, which builds the galaxy from them.
        GameClearInfo();
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.difficulty = 3;
        GCurrentGame.galaxySize = 1;
        GCurrentGame.galaxyShape = 1;
        GCurrentGame.minorRaces = 2;
        // The seed has to be in force before GameNew. Two calls with the same seed must give the
        // same game, or the repeatability test has nothing to compare.
        RandomSetStartingSeed(seed);
        RandomUseStartingSeed();
        GameSetAllComputer(1);
        GameNew();
        IntelRegister();
        RandomSeedGame(seed, 1);
        // Fills in the meetings that a young game would lack, so no action depends on who has
        // found whom. The inner loop does not skip o == e, so an empire is in its own set too.
        for (int32_t e = 0; e < INTEL_EMPIRES; e++)
            for (int32_t o = 0; o < INTEL_EMPIRES; o++)
                RaceSetAdd(&GEmpires[e].racesMet, o);
    }

    // Returns the ids as a copy, so callers can change populations and structures without holding
    // a position in the province list. The order is that of the list, and element 0 is used as the
    // "first system".
    static std::vector<int16_t> Systems(int32_t e)
    {
        std::vector<int16_t> ids;
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(GEmpires[e].provinceList); item != NULL;
             item = (const int16_t *)GdlListGetNext(item))
            ids.push_back(*item);
        return ids;
    }

    // IntelReportNext is the slot the next post will fill, so the newest report is one before it.
    // Adding INTEL_RING first keeps the sum from going negative: with 40 slots and next at 0, (0 +
    // 39) % 40 gives slot 39. It returns a slot even when nothing was posted, so check
    // IntelReportCount where that matters.
    static const IntelReport_t *Last(int32_t e)
    {
        return IntelReportSlot(e, (IntelReportNext(e) + INTEL_RING - 1) % INTEL_RING);
    }

    // Adds up the ships of roles 0 to 9, so a ship that changes hands shows as one less here and
    // one more there, whatever its role.
    static int32_t ShipTotal(int32_t e)
    {
        int32_t n = 0;
        for (int32_t role = 0; role <= 9; role++)
            n += ShipCountOfRole(e, role);
        return n;
    }

    // The intelligence results of an owner in this turn, in id order.
    static std::vector<IntelResult_t> Results(int32_t owner)
    {
        // The payloads are copied out before the query is freed, so the returned vector stays
        // usable after later posts or a ResultsClear.
        std::vector<IntelResult_t> out;
        GdlList_t *list = ResultsQuery(RESULTS_KEY(owner, RESULT_SUBKIND_ANY, RESULT_INTEL, 0));
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(list); r != NULL;
             r = (const Result_t *)GdlListGetNext(r))
            out.push_back(*(const IntelResult_t *)r->data);
        ResultsFreeQuery(list);
        return out;
    }
};

TEST_F(IntelGameTest, TheTableAndTextsComeFromTheArchive)
{
    const IntelTable_t *table = IntelGetTable();
    EXPECT_EQ(table->value[0][0], 120);
    EXPECT_EQ(table->value[2][1], 175);
    // Ties a record to the table: entry 1 of empire 1's relation costs must be column 21 of the
    // table's row 1.
    EXPECT_EQ(IntelGetRecord(1)->relationCost[1], table->value[1][21]);
    // SetUp has loaded the texts already, so this also checks that a second load leaves them in
    // place.
    IntelTextLoad();
    for (int32_t c = 0; c < INTEL_TEXT_CATEGORIES; c++)
        EXPECT_TRUE(IntelTextIsLoaded(c)) << "category " << c;
    const uint32_t key = IntelTextFind(INTEL_TEXT_SPECIFIC, INTEL_KEY_MORALE);
    ASSERT_NE(key, INTEL_KEY_NONE);
    EXPECT_TRUE(IntelTextKeysMatch(key, INTEL_KEY_MORALE));
    EXPECT_NE(IntelTextGet(INTEL_TEXT_SPECIFIC, key), nullptr);
    EXPECT_EQ(IntelTextFind(INTEL_TEXT_SPECIFIC, 0x7FFFFFFu), INTEL_KEY_NONE) << "a key without a text";
    // TearDown releases the texts once more, so the release has to cope with texts that are
    // already gone.
    IntelTextRelease();
    for (int32_t c = 0; c < INTEL_TEXT_CATEGORIES; c++)
        EXPECT_FALSE(IntelTextIsLoaded(c));
    // The event report's pictures, one per empire letter.
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        char name[32];
        std::snprintf(name, sizeof(name), INTEL_PICTURE_FORMAT, EmpireGetLetter(e));
        EXPECT_TRUE(UnzipFileExists(name)) << name;
    }
}

// Actions that always find something to act on at the game's start, by
// area, side, bit and grade: each takes place and posts one report to
// each side.
TEST_F(IntelGameTest, EachAreaActionTakesPlaceAndPostsBothReports)
{
    struct Case {
        int32_t area, side, action, grade;
        uint32_t key;   // the attacker's key, 0 when it depends on a draw
    };
    // Cases with key 0 have a subject that is drawn at random, so just the presence of a key is
    // checked for them. The others name the attacker's key, and the victim's is that key plus one.
    const Case cases[] = {
        {INTEL_AREA_GENERAL, INTEL_SIDE_ESPIONAGE, 4, 0, INTEL_KEY_MORALE},
        {INTEL_AREA_GENERAL, INTEL_SIDE_SABOTAGE, 1, 0, INTEL_KEY_KILL},
        {INTEL_AREA_ECONOMY, INTEL_SIDE_ESPIONAGE, 0, 1, 0},
        {INTEL_AREA_ECONOMY, INTEL_SIDE_SABOTAGE, 0, 2, INTEL_KEY_STEAL_CREDITS},
        {INTEL_AREA_ECONOMY, INTEL_SIDE_SABOTAGE, 1, 3, INTEL_KEY_DESTROY_CREDITS},
        {INTEL_AREA_SCIENCE, INTEL_SIDE_ESPIONAGE, 0, 0, 0},
        {INTEL_AREA_MILITARY, INTEL_SIDE_ESPIONAGE, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " side " << c.side << " bit " << c.action << " grade "
                                        << c.grade);
        // Refilled on each pass, because the kill, steal and destroy cases use up people and
        // credits that later cases need to find.
        EmpireAddCredits(3, 1000);
        for (int16_t id : Systems(3))
            GalaxyGetSystem(id)->population = 500;
        // The counts are taken inside the loop, since each case adds to the same two rings.
        const int32_t mine = IntelReportCount(1), theirs = IntelReportCount(3);
        ASSERT_EQ(IntelTryAction(c.area, c.side, c.action, 1, 3, c.grade), 1);
        EXPECT_EQ(IntelReportCount(1), mine + 1);
        EXPECT_EQ(IntelReportCount(3), theirs + 1);
        EXPECT_EQ(Last(1)->culprit, 1);
        EXPECT_EQ(Last(1)->race, 3);
        EXPECT_EQ(Last(1)->area, c.area);
        EXPECT_EQ(Last(3)->area, 255) << "a victim's report has no area";
        EXPECT_EQ(Last(3)->race, 3);
        if (c.key != 0) {
            EXPECT_TRUE(IntelTextKeysMatch(Last(1)->specificKey, c.key));
            EXPECT_TRUE(IntelTextKeysMatch(Last(3)->specificKey, c.key + 1));
        }
        EXPECT_NE(Last(1)->specificKey, INTEL_KEY_NONE);
        EXPECT_NE(Last(1)->introKey, INTEL_KEY_NONE);
    }
}

TEST_F(IntelGameTest, CreditsStolenFromAComputerEmpireAtDifficultyFive)
{
    GCurrentGame.difficulty = 5;
    // Adds the difference to the present balance, so the treasury is exactly 1000 whatever the
    // game began with. The theft then moves 100: the victim drops to 900 and the attacker gains
    // the same 100.
    EmpireAddCredits(3, 1000 - EmpireGetCredits(3));
    const int32_t before = EmpireGetCredits(1);
    ASSERT_EQ(IntelTryAction(INTEL_AREA_ECONOMY, INTEL_SIDE_SABOTAGE, 0, 1, 3, 0), 1);
    EXPECT_EQ(EmpireGetCredits(3), 900);
    EXPECT_EQ(EmpireGetCredits(1), before + 100);
    EXPECT_STREQ(Last(1)->arg[0], "100");
    // A treasury too small to take from: nothing happens, nothing is posted.
    EmpireAddCredits(3, -EmpireGetCredits(3));
    // An action that finds nothing returns 0 and must not post. The return value is what lets an
    // area run go on to something else.
    const int32_t reports = IntelReportCount(1);
    EXPECT_EQ(IntelTryAction(INTEL_AREA_ECONOMY, INTEL_SIDE_SABOTAGE, 0, 1, 3, 0), 0);
    EXPECT_EQ(IntelReportCount(1), reports);
}

TEST_F(IntelGameTest, PopulationKilledInAColony)
{
    struct Case {
        uint32_t population;
        int32_t grade, status;
        uint32_t left;
    };
    // The people lost are 22, 29, 18, 15 and 150. With 30 people at grade 0, a colony keeps 1
    // while a home system keeps 15, so the status limits the loss as well as the grade.
    const Case cases[] = {
        {30, 2, SOLAR_STATUS_COLONY, 8}, {30, 0, SOLAR_STATUS_COLONY, 1}, {25, 2, SOLAR_STATUS_COLONY, 7},
        {30, 0, SOLAR_STATUS_HOME, 15}, {1000, 0, SOLAR_STATUS_HOME, 850},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.population << " grade " << c.grade << " status " << c.status);
        // The action picks the system itself, so the victim's systems are all made alike and the
        // outcome does not depend on which one is drawn.
        for (int16_t id : Systems(2)) {
            GalaxyGetSystem(id)->population = c.population;
            GalaxyGetSystem(id)->status = (uint8_t)c.status;
        }
        ASSERT_EQ(IntelTryAction(INTEL_AREA_GENERAL, INTEL_SIDE_SABOTAGE, 1, 0, 2, c.grade), 1);
        // Systems left alone still hold the starting number, which differs from c.left in each
        // case, so a match marks exactly the system that was hit.
        int32_t hit = 0;
        for (int16_t id : Systems(2))
            hit += GalaxyGetSystem(id)->population == c.left;
        EXPECT_EQ(hit, 1) << "one system loses its people";
        // Argument 3 of the victim's report carries the loss as text, for example "22" when 30
        // people become 8.
        EXPECT_STREQ(Last(2)->arg[3], std::to_string(c.population - c.left).c_str());
    }
    // Two people cannot be killed below the smallest loss.
    for (int16_t id : Systems(2))
        GalaxyGetSystem(id)->population = 2;
    EXPECT_EQ(IntelTryAction(INTEL_AREA_GENERAL, INTEL_SIDE_SABOTAGE, 1, 0, 2, 2), 0);
}

TEST_F(IntelGameTest, StructureSabotageRemovesByGrade)
{
    // Thirty informant networks (military, family 107-115) in the victim's
    // first system; no other structure of the military sets anywhere.
    const int16_t home = Systems(4)[0];
    // The family's id is shifted by 46 for each empire number, so for empire 4 it is 107 + 184 =
    // 291.
    const StructureId network = (StructureId)(107 + 4 * 46);
    // Tells whether a structure is in a military set of either side at any grade from 0 to 4. Both
    // sides are covered because the test spies on the structures after sabotaging them.
    auto military = [](int32_t s) {
        for (int32_t side = 0; side <= 1; side++)
            for (int32_t g = 0; g <= 4; g++)
                if (IntelStructureSetHas(side, INTEL_AREA_MILITARY, g, s))
                    return true;
        return false;
    };
    // Any other military structure left in the victim's systems could be picked instead of the
    // networks, and the counts below would no longer follow.
    for (int16_t id : Systems(4))
        for (int32_t s = 0; s < 318; s++)
            if (military(s))
                while (SolarHasStructure(id, (StructureId)s))
                    SolarRemoveStructures(id, (StructureId)s, SolarGetStructureCount(id, (StructureId)s));
    for (int32_t k = 0; k < 30; k++)
        SolarAddStructure(home, network);
    ASSERT_EQ(SolarGetStructureCount(home, network), 30);
    // A quarter of 30 is 7.5, cut to 7, which is above the minimum of 5, so 23 remain. The grade 3
    // sabotage further down then takes 2 of those 23.
    ASSERT_EQ(IntelTryAction(INTEL_AREA_MILITARY, INTEL_SIDE_SABOTAGE, 2, 0, 4, 0), 1);
    EXPECT_EQ(SolarGetStructureCount(home, network), 23) << "grade 0 takes a quarter, at least 5";
    EXPECT_STREQ(Last(0)->arg[3], "7");
    EXPECT_TRUE(IntelTextKeysMatch(Last(0)->specificKey, IntelStructureKey(INTEL_AREA_MILITARY, 1, 0)));
    ASSERT_EQ(IntelTryAction(INTEL_AREA_MILITARY, INTEL_SIDE_SABOTAGE, 2, 0, 4, 3), 1);
    EXPECT_EQ(SolarGetStructureCount(home, network), 21);
    // Espionage of the structures leaves them and reports the count.
    ASSERT_EQ(IntelTryAction(INTEL_AREA_MILITARY, INTEL_SIDE_ESPIONAGE, 3, 0, 4, 3), 1);
    EXPECT_EQ(SolarGetStructureCount(home, network), 21);
    // The count equals what still stands, because the espionage before it removed nothing.
    EXPECT_STREQ(Last(0)->arg[3], "21");
}

// Ships are destroyed at grades 0 and 1 and stolen (or destroyed) at grade
// 0; at other grades the ship actions change nothing and post nothing.
TEST_F(IntelGameTest, ShipsAreDestroyedOrTaken)
{
    // Both totals serve as the base for the whole test. Two ships are lost along the way, which is
    // why the victim must start with more than one.
    const int32_t victimShips = ShipTotal(3), attackerShips = ShipTotal(1);
    ASSERT_GT(victimShips, 1) << "the empires start with ships";
    struct Refused {
        int32_t action, grade;
    };
    // Bit 3 is the theft and bit 4 the destruction. The pairs sit outside the grades each one
    // works at, so the call must return 0 and leave both the ring and the fleet as they were.
    for (const Refused &c : {Refused{3, 1}, Refused{3, 4}, Refused{4, 2}, Refused{4, 4}}) {
        const int32_t mine = IntelReportCount(1);
        EXPECT_EQ(IntelTryAction(INTEL_AREA_MILITARY, INTEL_SIDE_SABOTAGE, c.action, 1, 3, c.grade), 0)
            << "bit " << c.action << " grade " << c.grade;
        EXPECT_EQ(IntelReportCount(1), mine);
    }
    EXPECT_EQ(ShipTotal(3), victimShips);
    ASSERT_EQ(IntelTryAction(INTEL_AREA_MILITARY, INTEL_SIDE_SABOTAGE, 4, 1, 3, 1), 1);
    EXPECT_EQ(ShipTotal(3), victimShips - 1) << "grade 1 destroys one ship";
    EXPECT_EQ(ShipTotal(1), attackerShips);
    EXPECT_EQ(Last(1)->title, std::string(Last(1)->arg[2])) << "the title is the sector";
    // The theft may come to nothing on a given call, so it is tried up to 20 times. The loop stops
    // at the first success, so just one more ship can be lost.
    int32_t took = 0;
    for (int32_t k = 0; k < 20 && !took; k++)
        took = IntelTryAction(INTEL_AREA_MILITARY, INTEL_SIDE_SABOTAGE, 3, 1, 3, 0);
    ASSERT_EQ(took, 1);
    // One ship went to the grade 1 destruction and one to this action. The attacker gains a ship
    // if it was taken and none if it was destroyed, so two totals are accepted.
    EXPECT_EQ(ShipTotal(3), victimShips - 2);
    EXPECT_GE(ShipTotal(1), attackerShips);
    EXPECT_LE(ShipTotal(1), attackerShips + 1) << "a ship taken over joins the attacker";
}

TEST_F(IntelGameTest, AnAreaWithNothingToDoEndsInTheFallback)
{
    // Military sabotage at grade 4 may only sabotage structures, and its set
    // is empty; general espionage at grade 4 only spies on structure 29.
    struct Case {
        int32_t area, index;
    };
    // The last argument of IntelTargetIndex is 2 for the sabotage case and 1 for the espionage
    // case, so the index carries the side as well as the victim.
    const Case cases[] = {{INTEL_AREA_MILITARY, IntelTargetIndex(1, 2, 2)}, {INTEL_AREA_GENERAL, IntelTargetIndex(1, 2, 1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area);
        // Clears the one structure that grade 4 general espionage could spy on, id 29 + 92 = 121
        // for empire 2. With one left, the area would act and the fallback would not be reached.
        for (int16_t id : Systems(2))
            while (SolarHasStructure(id, 29 + 2 * 46))
                SolarRemoveStructures(id, 29 + 2 * 46, 1);
        // The run still returns 1: the fallback counts as an outcome and posts to both sides.
        EXPECT_EQ(IntelRunArea(1, c.index, 4, c.area), 1);
        EXPECT_TRUE(IntelTextKeysMatch(Last(1)->specificKey, INTEL_KEY_FALLBACK));
        EXPECT_TRUE(IntelTextKeysMatch(Last(2)->specificKey, INTEL_KEY_FALLBACK + 1));
    }
    // A human victim's systems lose a point of morale.
    GCurrentGame.humanMask = 1u << 2;
    const int16_t id = Systems(2)[0];
    const int32_t morale = GalaxyGetSystem(id)->output[1].morale;
    IntelFallbackAction(1, 2);
    EXPECT_EQ(GalaxyGetSystem(id)->output[1].morale, morale - 1);
    GCurrentGame.humanMask = 0;
}

TEST_F(IntelGameTest, ReportsTextsAndResults)
{
    // Drops results already in the list, so the sizes of 1 below count just this action.
    ResultsClear();
    // A harmful sabotage: the victim's result is urgent and owner-only.
    ASSERT_EQ(IntelTryAction(INTEL_AREA_GENERAL, INTEL_SIDE_SABOTAGE, 1, 0, 2, 0), 1);
    const std::vector<IntelResult_t> attacker = Results(0), victim = Results(2);
    ASSERT_EQ(attacker.size(), 1u);
    ASSERT_EQ(victim.size(), 1u);
    EXPECT_EQ(attacker[0].urgency, 0);
    EXPECT_EQ(victim[0].urgency, 4);
    EXPECT_EQ(attacker[0].category, 2);
    // The result names the ring slot of its report, and this link is how the full text is found
    // later. Plain subtraction is enough here because the ring has not wrapped this early in the
    // game.
    EXPECT_EQ(victim[0].slot, IntelGetRecord(2)->reportNext - 1);
    EXPECT_GT(std::strlen(victim[0].text), 0u);
    EXPECT_LT(std::strlen(victim[0].text), 100u);
    GdlList_t *flagged = ResultsQueryFlagged(2);
    EXPECT_EQ(GdlListGetCount(flagged), 1) << "a harmful event is flagged for its owner";
    ResultsFreeQuery(flagged);
    // Being reported about goes with the victim: empire 2 counts, while empire 1, which had no
    // part in the action, does not.
    EXPECT_TRUE(IntelReportPostedAbout(2));
    EXPECT_FALSE(IntelReportPostedAbout(1));

    // The text on the intelligence screen: intro, body, blame.
    char onIntel[4096], elsewhere[4096];
    const int32_t slot = (IntelReportNext(2) + INTEL_RING - 1) % INTEL_RING;
    // The same report is written for two screens. The intelligence screen gets several indented
    // lines, and any other screen gets a shorter text without line breaks.
    IntelReportTextOn(2, slot, INTEL_SCREEN_INTEL, onIntel, (int32_t)sizeof(onIntel));
    IntelReportTextOn(2, slot, 0, elsewhere, (int32_t)sizeof(elsewhere));
    const std::string intel(onIntel), other(elsewhere);
    EXPECT_NE(intel.find("\n          "), std::string::npos) << intel;
    EXPECT_EQ(other.find('\n'), std::string::npos) << other;
    EXPECT_NE(intel.find(IntelReportSlot(2, slot)->arg[3]), std::string::npos) << "the body names the dead";
    EXPECT_LT(other.size(), intel.size());
    // Slots run from 0 to 39. The buffer still holds the earlier text, so this also shows that a
    // bad slot empties it rather than leaving it alone.
    IntelReportTextOn(2, 40, INTEL_SCREEN_INTEL, onIntel, (int32_t)sizeof(onIntel));
    EXPECT_STREQ(onIntel, "") << "a slot past the ring shows nothing";

    // The event report.
    GdlList_t *list = ResultsQuery(RESULTS_KEY(2, RESULT_SUBKIND_ANY, RESULT_INTEL, 0));
    // The result belongs to the query list, so the list must stay unfreed until the last use of
    // this pointer, including the slot change near the end.
    const Result_t *result = (const Result_t *)GdlListGetFirst(list);
    ASSERT_NE(result, nullptr);
    IntelEventReport_t report;
    ASSERT_EQ(IntelComposeResultReport(result, &report), 1);
    char picture[32];
    // The picture follows the player's empire, which is 0 here, and not empire 2, whose report it
    // is.
    std::snprintf(picture, sizeof(picture), INTEL_PICTURE_FORMAT, EmpireGetLetter(GCurrentGame.playerEmpire));
    EXPECT_STREQ(report.picture, picture);
    EXPECT_STREQ(report.title, LexiconGetWord(485));
    // A reverse search that starts at position 0 can match only there, so this checks that the
    // text begins with the word.
    EXPECT_EQ(std::string(report.text).rfind(LexiconGetWord(1163), 0), 0u) << report.text;
    // The line is allocated for the caller, who has to free it.
    char *line = ResultsGetText(result);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, victim[0].text);
    MemoryFree(line);
    ((IntelResult_t *)result->data)->slot = 45;
    EXPECT_EQ(IntelComposeResultReport(result, &report), 0) << "a result naming a slot past the ring";
    ResultsFreeQuery(list);
}

TEST_F(IntelGameTest, TitlesAreCutToNineteenAndArgumentsToThirtyNine)
{
    // The array is as large as the name field, so the copy below fills the field, with zeros after
    // the text.
    const char name[SOLAR_NAME_SIZE] = "The Very Long Name Of A Far Colony Worl";   // 39 characters
    ASSERT_EQ(std::strlen(name), 39u);
    // Each of the victim's systems gets the long name, because the action chooses which one to
    // strike.
    for (int16_t id : Systems(2)) {
        std::memcpy(GalaxyGetSystem(id)->name, name, sizeof(name));
        GalaxyGetSystem(id)->population = 400;
    }
    ASSERT_EQ(IntelTryAction(INTEL_AREA_GENERAL, INTEL_SIDE_SABOTAGE, 1, 0, 2, 0), 1);
    // The title field is 20 bytes, so 19 characters and the terminator fit. The arguments have
    // room for the 39-character name uncut.
    EXPECT_EQ(std::strlen(Last(0)->title), 19u);
    EXPECT_EQ(std::string(Last(0)->title), std::string(name).substr(0, 19));
    EXPECT_EQ(std::strlen(Last(0)->arg[1]), 39u);
    EXPECT_EQ(std::strlen(Last(2)->arg[1]), 39u);
}

TEST_F(IntelGameTest, AlliesGetCopiesOfSharedReports)
{
    // The alliance is set in both directions, since each empire keeps its own view of the
    // relation.
    GEmpires[1].relation[4] = EMPIRE_RELATION_ALLIANCE;
    GEmpires[4].relation[1] = EMPIRE_RELATION_ALLIANCE;
    // A turn number that sets the refreshed view stamps apart from what a new game would hold.
    GCurrentGame.turn = 30;
    const int32_t allyReports = IntelReportCount(4), otherReports = IntelReportCount(0);
    // Sets the grade of the attempt under way, which the turn step would normally do. It is
    // cleared straight after the action so that it does not colour later reports.
    IntelSetAttempt(1, INTEL_NO_EMPIRE);
    ASSERT_EQ(IntelTryAction(INTEL_AREA_GENERAL, INTEL_SIDE_ESPIONAGE, 4, 1, 3, 1), 1);
    IntelSetAttempt(INTEL_GRADE_NONE, INTEL_NO_EMPIRE);
    EXPECT_EQ(IntelReportCount(4), allyReports + 1);
    EXPECT_EQ(IntelReportCount(0), otherReports) << "no copy for an empire that is not allied";
    const IntelReport_t *copy = Last(4);
    EXPECT_EQ(copy->culprit, 1) << "the copy names the attacker";
    EXPECT_EQ(copy->race, 3);
    EXPECT_STREQ(copy->arg[0], Last(1)->arg[0]);
    EXPECT_EQ(INTEL_KEY_EVENT(copy->introKey), 42u + 1u) << "the intro of an ally's copy";
    // The views are kept per viewing empire and the stamps per empire watched: views[4] with
    // stamp[3] is what empire 4 knows about empire 3, dated with the turn.
    EXPECT_EQ(IntelGetState()->views[4].group[INTEL_VIEW_MORALE].stamp[3], 30) << "the ally's view is refreshed";
    EXPECT_EQ(IntelGetState()->views[1].group[INTEL_VIEW_MORALE].stamp[3], 30);
    // A sabotage is never shared.
    const int32_t before = IntelReportCount(4);
    // The treasury is filled so that the sabotage certainly takes place. Otherwise an unchanged
    // count could simply mean that nothing happened.
    EmpireAddCredits(3, 1000);
    ASSERT_EQ(IntelTryAction(INTEL_AREA_ECONOMY, INTEL_SIDE_SABOTAGE, 1, 1, 3, 1), 1);
    EXPECT_EQ(IntelReportCount(4), before);
}

TEST_F(IntelGameTest, AFramedAttemptNamesTheBlamedAndTellsThem)
{
    // The attempt 1 -> 3 was set aside for framing on 4; its order runs once,
    // in the next turn step.
    IntelNoteFraming(1, 3, 3, 2, INTEL_AREA_GENERAL, 1u << 4);
    const IntelOrder_t framed = IntelFixtureFramedOrder(INTEL_AREA_GENERAL);
    Order_t *order = OrdersNew(ORDER_INTEL, 1);
    // The order's data is the plain payload, so it is filled by copying bytes. The order is freed
    // right after it is submitted, and the queue still delivers it in the turn step.
    std::memcpy(order->data, &framed, sizeof(framed));
    ASSERT_EQ(OrdersSubmit(order), 1);
    OrdersFree(order);
    // With nothing allocated, the empires make no attempts of their own, and the reports and
    // results counted below come from the framed order.
    for (int32_t e = 0; e < INTEL_EMPIRES; e++)
        std::memset(IntelGetRecord(e)->allocation, 0, sizeof(IntelGetRecord(e)->allocation));
    ResultsClear();
    GCurrentGame.turn = 6;
    const int32_t blamedReports = IntelReportCount(4);
    IntelProcessTurn();
    ASSERT_EQ(IntelReportCount(4), blamedReports + 1);
    const IntelReport_t *notice = Last(4);
    // The notice to the blamed empire names no culprit. It has the blamed empire as its race and
    // puts the victim's name in argument 0.
    EXPECT_EQ(notice->introKey, INTEL_KEY_FRAMING_NOTICE);
    EXPECT_EQ(notice->culprit, INTEL_NO_EMPIRE);
    EXPECT_EQ(notice->race, 4);
    EXPECT_STREQ(notice->arg[0], LexiconGetRaceName(3));
    const std::vector<IntelResult_t> results = Results(4);
    ASSERT_EQ(results.size(), 1u);
    // Category -1 sets the notice apart from the results of actions. The result's race is the
    // victim, 3, while the report's race is 4.
    EXPECT_EQ(results[0].category, -1);
    EXPECT_EQ(results[0].race, 3);
    EXPECT_NE(std::string(results[0].text).find(LexiconGetRaceName(3)), std::string::npos);
    char text[1024];
    IntelReportTextOn(4, IntelGetRecord(4)->reportNext - 1, INTEL_SCREEN_INTEL, text, (int32_t)sizeof(text));
    // The full text must begin with the summary, so the summary is a cut of it and not separate
    // wording.
    EXPECT_EQ(std::string(text).rfind(results[0].text, 0), 0u) << "the summary is the notice cut to 99";
    EXPECT_EQ(std::strlen(results[0].text), 99u);
    // The victim's report names the blamed empire, and its blame text says so.
    EXPECT_EQ(Last(3)->culprit, 4);
    EXPECT_EQ(INTEL_KEY_EVENT(Last(3)->blameKey), 6u) << "the culprit event of empire 4";
    EXPECT_EQ(INTEL_KEY_KIND(Last(1)->blameKey), 5u) << "the attacker's own report knows it was framed";
    // The blamed empire is set only while the framed order runs. If it stayed set, later reports
    // would name empire 4 as well.
    EXPECT_EQ(IntelGetFramingCulprit(), INTEL_NO_EMPIRE);
}

TEST_F(IntelGameTest, FailuresAreReportedToBothSides)
{
    ResultsClear();
    // The posting call reads the current attempt, so grade 9 is set around it and cleared again
    // afterwards.
    IntelSetAttempt(9, INTEL_NO_EMPIRE);
    IntelPostFailureReports(2, IntelTargetIndex(2, 0, 2), 9);
    IntelSetAttempt(INTEL_GRADE_NONE, INTEL_NO_EMPIRE);
    // As with successes, the victim's key is the agents' own key plus one.
    EXPECT_TRUE(IntelTextKeysMatch(Last(2)->specificKey, IntelFailureKeyOf(1, 9)));
    EXPECT_TRUE(IntelTextKeysMatch(Last(0)->specificKey, IntelFailureKeyOf(1, 9) + 1));
    EXPECT_EQ(Last(0)->culprit, 2) << "caught agents name their masters";
    EXPECT_NE(Last(0)->blameKey, INTEL_KEY_NONE);
    EXPECT_EQ(INTEL_KEY_EVENT(Last(0)->blameKey), 3u) << "the culprit event of empire 2";
    EXPECT_STREQ(Last(0)->arg[1], LexiconGetEmpireShortName(2));
    ASSERT_EQ(Results(0).size(), 1u);
    EXPECT_EQ(Results(0)[0].urgency, 4);
    EXPECT_EQ(Results(2)[0].category, 2);
}

// What the blame dialog was asked, and its answer.
struct BlameDialog {
    uint32_t askingAndVictim = 0, candidates = 0;
    int32_t count = 0, answer = 255, closed = 0, opened = 0;
    std::string question;
};
// The dialog lambdas below capture nothing, so what they were asked and what they answer pass
// through this global.
BlameDialog gBlame;

TEST_F(IntelGameTest, ThePlayerIsAskedWhomToBlame)
{
    ViewServices_t view = {};
    view.blameAsk = [](uint32_t askingAndVictim, int32_t count, uint32_t candidates, const char *question) {
        gBlame.askingAndVictim = askingAndVictim;
        gBlame.count = count;
        gBlame.candidates = candidates;
        gBlame.question = question;
        return gBlame.answer;
    };
    view.turnCloseProcessingDialog = []() { gBlame.closed++; };
    view.turnOpenProcessingDialog = []() { gBlame.opened++; };
    ViewSetServices(&view);
    struct Case {
        int32_t answer, blamed;
    };
    // Empire 0 spied on 2 in the economy; 3 and 4 may be blamed.
    const Case cases[] = {{4, 4}, {3, 3}, {255, 255}, {1, 255}, {0xFFFF, 255}};
    for (const Case &c : cases) {
        // Starts each case from zero, so that closed and opened must each be exactly 1 for a
        // single question.
        gBlame = BlameDialog();
        gBlame.answer = c.answer;
        EXPECT_EQ(IntelAskBlame(0, 2, IntelTargetIndex(0, 2, 1), INTEL_AREA_ECONOMY, (1u << 3) | (1u << 4)), c.blamed)
            << "answer " << c.answer;
        // The asking empire is in the low byte and the victim in the next: 0 | 2 << 8 = 0x0200.
        // The candidates are packed the same way, lowest first: 3 | 4 << 8 = 0x0403.
        EXPECT_EQ(gBlame.askingAndVictim, 0x0200u);
        EXPECT_EQ(gBlame.count, 2);
        EXPECT_EQ(gBlame.candidates, 0x0403u);
        EXPECT_NE(gBlame.question.find(LexiconGetEmpireShortName(2)), std::string::npos) << gBlame.question;
        EXPECT_NE(gBlame.question.find("economy"), std::string::npos) << gBlame.question;
        // The processing dialog has to make way for the question and come back afterwards,
        // whatever the answer was.
        EXPECT_EQ(gBlame.closed, 1);
        EXPECT_EQ(gBlame.opened, 1);
    }
    ViewSetServices(nullptr);
    EXPECT_EQ(IntelAskBlame(0, 2, 1, INTEL_AREA_ECONOMY, 1u << 3), INTEL_NO_EMPIRE) << "no dialog: nobody";
}

// Five computer empires with fixed allocations play 100 turn steps; the
// per-turn image of the state and the framing orders left for the next step.
struct IntelRun {
    std::vector<std::vector<uint8_t>> states;
    int32_t areaDraws[INTEL_AREAS] = {};
    int32_t framedOrders = 0;
    int32_t actions = 0;        // reports of actions other than the fallback
    int32_t fallbacks = 0;
};

// Plays the turns on the game that is current, so the caller must rebuild that game before a
// second run. Allocations and income are set by hand, which leaves the random draws as the source
// of variety.
static IntelRun _RunFixedGame(void)
{
    IntelInit();
    IntelRun run;
    for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
        int32_t *a = IntelGetRecord(e)->allocation;
        // Entry 0 gets 20 and each of the other eight gets 10, which makes 100 in all. No target
        // is left at zero, so each can be attempted.
        a[0] = 20;
        for (int32_t j = 1; j < INTEL_TARGETS; j++)
            a[j] = 10;
        // The remainders keep both index and area in range while giving the empires different
        // focuses.
        IntelGetRecord(e)->areaFocus[e % INTEL_RIVALS] = e % INTEL_AREAS;
    }
    // One template matches intelligence orders of any empire and serves the query of each turn.
    Order_t *templateOrder = OrdersNew(ORDER_INTEL, ORDER_EMPIRE_ANY);
    for (int32_t turn = 1; turn <= 100; turn++) {
        GCurrentGame.turn = turn;
        // Incomes of 60, 80, 100, 120 and 140 make the empires progress at different rates. They
        // are written again before each step.
        for (int32_t e = 0; e < INTEL_EMPIRES; e++)
            GEmpires[e].tally[1].intel = 60 + 20 * e;
        ResultsClear();
        IntelProcessTurn();
        // Orders still queued after the step are those it submitted for the next one. Counting the
        // framed ones shows that the computer empires do frame.
        GdlList_t *left = OrdersQuery(templateOrder);
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(left); o != NULL;
             o = (const Order_t *)GdlListGetNext(o))
            run.framedOrders += ((const IntelOrder_t *)o->data)->kind == INTEL_ORDER_FRAMED;
        OrdersFreeQuery(left);
        for (int32_t e = 0; e < INTEL_EMPIRES; e++) {
            const IntelRecord_t *r = IntelGetRecord(e);
            for (int32_t k = 0; k < r->reportCount; k++) {
                // The ring is read from its oldest report, and the index wraps at its end: with
                // first at 35 and k at 7, the slot is 42 % 40 = 2.
                const IntelReport_t *p = &r->reports[(r->reportFirst + k) % INTEL_RING];
                // Rings keep reports of earlier turns, which would otherwise be counted again each
                // turn. The culprit test drops copies received from allies, and the side and
                // outcome tests leave the attacker's own successes.
                if (p->turn != turn || p->culprit != e || INTEL_KEY_SIDE(p->specificKey) != 0 ||
                    p->specificKey == INTEL_KEY_NONE || INTEL_KEY_OUTCOME(p->specificKey) != 2)
                    continue;
                if (IntelTextKeysMatch(p->specificKey, INTEL_KEY_FALLBACK))
                    run.fallbacks++;
                else
                    run.actions++;
            }
        }
        // Takes the state as raw bytes, so a field that differs between runs shows up without
        // being named here.
        const uint8_t *p = (const uint8_t *)IntelGetState();
        run.states.emplace_back(p, p + sizeof(IntelState_t));
    }
    OrdersFree(templateOrder);
    for (int32_t a = 0; a < INTEL_AREAS; a++)
        run.areaDraws[a] = IntelAreaDrawCount(a);
    return run;
}

TEST_F(IntelGameTest, AFixedGameOfFiveEmpiresIsRepeatable)
{
    const IntelRun first = _RunFixedGame();
    for (int32_t a = 0; a < INTEL_AREAS; a++)
        EXPECT_GT(first.areaDraws[a], 0) << "area " << a;
    EXPECT_GT(first.framedOrders, 0) << "computer empires frame some of their successes";
    EXPECT_GT(first.actions, first.fallbacks) << "most successes act; the fallback is the exception";
    // Adds 1 for each target with an attempt on record. Entry 0 is not a target, so five empires
    // with eight targets each must reach 40.
    int32_t attempted = 0;
    for (int32_t e = 0; e < INTEL_EMPIRES; e++)
        for (int32_t j = 1; j < INTEL_TARGETS; j++)
            attempted += IntelGetRecord(e)->target[j].lastAttemptTurn > 0;
    EXPECT_EQ(attempted, INTEL_EMPIRES * (INTEL_TARGETS - 1)) << "every target was tried";
    // Framing orders of turn 100 are still queued and would leak into the second run. The rest
    // repeats the part of SetUp that makes the game.
    OrdersClear();
    GameEnd();
    RandomReset();
    GameFixtureReset();
    NewGame(4242);
    const IntelRun second = _RunFixedGame();
    ASSERT_EQ(second.states.size(), first.states.size());
    // Compares turn by turn, so a failure names the first turn that went astray. Using == inside
    // ASSERT_TRUE keeps a mismatch from printing two large byte vectors.
    for (size_t t = 0; t < first.states.size(); t++)
        ASSERT_TRUE(first.states[t] == second.states[t]) << "turn " << t + 1;
    for (int32_t a = 0; a < INTEL_AREAS; a++)
        EXPECT_EQ(second.areaDraws[a], first.areaDraws[a]);
    EXPECT_EQ(second.actions, first.actions);
}

TEST_F(IntelGameTest, AComputerFramingRunsTheNextTurn)
{
    // The attempt 1 -> 3 was set aside for framing on 4; its order runs once.
    IntelNoteFraming(1, 3, 3, 2, INTEL_AREA_SCIENCE, 1u << 4);
    const IntelOrder_t framed = IntelFixtureFramedOrder(INTEL_AREA_SCIENCE);
    // The same order is submitted twice. A match does not use up the note within a step, so both
    // copies run.
    for (int32_t k = 0; k < 2; k++) {
        Order_t *order = OrdersNew(ORDER_INTEL, 1);
        std::memcpy(order->data, &framed, sizeof(framed));
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }
    GCurrentGame.turn = 5;
    IntelProcessTurn();
    EXPECT_EQ(IntelAreaDrawCount(INTEL_AREA_SCIENCE), 2) << "both copies matched the attempt set aside";
    // The third copy has the same bytes as the first two, so what differs is that a turn step has
    // passed since the note was made.
    Order_t *order = OrdersNew(ORDER_INTEL, 1);
    std::memcpy(order->data, &framed, sizeof(framed));
    ASSERT_EQ(OrdersSubmit(order), 1);
    OrdersFree(order);
    IntelProcessTurn();
    EXPECT_EQ(IntelAreaDrawCount(INTEL_AREA_SCIENCE), 2) << "a replay a turn later is dropped";
}

TEST_F(IntelGameTest, AFramingSetAsideGoesThroughASave)
{
    // Turn 4's step set the attempt 1 -> 3 aside for framing on 4 and
    // submitted its order; the game is saved and loaded before turn 5's
    // step. The order runs only when its attempt was made in the last step.
    const IntelOrder_t framed = IntelFixtureFramedOrder(INTEL_AREA_SCIENCE);
    // Turn 5's step accepts a framing whose attempt was made in turn 4. With 3 on record, the same
    // note and order survive the save but do nothing.
    const struct {
        int32_t lastAttemptTurn;
        int32_t runs;
    } cases[] = {{4, 1}, {3, 0}};
    for (const auto &c : cases) {
        // Removes what the previous case left, since both cases use the same attempt and the same
        // file.
        OrdersClear();
        IntelClearFramings();
        GCurrentGame.turn = 4;
        IntelGetRecord(1)->target[3].lastAttemptTurn = c.lastAttemptTurn;
        IntelNoteFraming(1, 3, 3, 2, INTEL_AREA_SCIENCE, IntelFramingCandidates(1, 3));
        Order_t *order = OrdersNew(ORDER_INTEL, 1);
        std::memcpy(order->data, &framed, sizeof(framed));
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
        GCurrentGame.turn = 5;
        ASSERT_EQ(ArcOpen("framing.sav", "wb"), 1);
        // Orders go into the archive before the intelligence state, and the load below must read
        // them back in the same order.
        ASSERT_EQ(OrdersSave(), 1);
        ASSERT_EQ(IntelSave(), 1);
        ArcClose("framing.sav");
        // Empties the queue and the notes after saving, so that whatever runs in the next step can
        // only have come from the file.
        OrdersClear();
        IntelClearFramings();
        ASSERT_EQ(ArcOpen("framing.sav", "rb"), 1);
        ASSERT_EQ(OrdersLoad(), 1);
        ASSERT_EQ(IntelLoad(), 1);
        ArcClose("framing.sav");
        // The draw counter carries over from one case to the next, so the difference is checked
        // and not the total.
        const int32_t before = IntelAreaDrawCount(INTEL_AREA_SCIENCE);
        IntelProcessTurn();
        EXPECT_EQ(IntelAreaDrawCount(INTEL_AREA_SCIENCE) - before, c.runs)
            << "last attempt in turn " << c.lastAttemptTurn;
    }
    std::remove("framing.sav");
}

}  // namespace
