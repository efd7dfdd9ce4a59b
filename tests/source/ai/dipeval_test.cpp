// The diplomatic evaluation: the runaway leader, friends, trusted partners,
// hostility and threats (monsters 40 and 42 among them), the war score and
// every empire's prices of non-aggression and peace.
#include "source/ai/aidipeval.h"

#include <functional>

#include "source/ai/aiempire.h"
#include "source/game/alien.h"
#include "tests/source/ai/evalworld.h"

namespace {

// Holds the score helper that the tests below share. The judging agent, the relation helpers, the
// fleets and the map come from EvalWorld; agent plays empire 0, which is why setups that cannot
// name it fetch AIAgentGetByRace(0) instead.
class DipEvalTest : public EvalWorld {
protected:
    // Scores and places are written independently, so a case can pair scores with places that do
    // not follow from them. Both vectors need an entry for each of the MAX_EMPIRES empires,
    // because operator[] does not check its index, and the values are cut to 16 unsigned bits.
    // Places count from 1 for the first.
    void SetScores(const std::vector<int32_t> &scores, const std::vector<int32_t> &places)
    {
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            GCurrentGame.stats.lastScoreGain[e] = (uint16_t)scores[e];
            GCurrentGame.stats.gainRank[e] = (uint16_t)places[e];
        }
    }
};

TEST_F(DipEvalTest, TheRunawayLeader)
{
    // leader is an empire number, not a place: in the fourth case empire 1 holds place 1 and is
    // the answer, although empire 0 is listed first.
    struct Case {
        std::vector<int32_t> scores, places;
        int32_t leader;
        bool asserted;
    };
    // The leader must score at least 1.5 times the second place: 100 / 60 = 1.67 and 90 / 60 = 1.5
    // name empire 0, while 100 / 70 = 1.43 names nobody. A second place with 0 points still yields
    // a leader. Places {1, 3, 3, 4, 5} leave nobody second, which trips the assertion and returns
    // INVALID_EMPIRE_ID.
    const Case cases[] = {
        {{100, 60, 50, 40, 30}, {1, 2, 3, 4, 5}, 0, false},
        {{100, 70, 50, 40, 30}, {1, 2, 3, 4, 5}, INVALID_EMPIRE_ID, false},   // 1.43 times
        {{90, 60, 50, 40, 30}, {1, 2, 3, 4, 5}, 0, false},                   // exactly 1.5
        {{30, 90, 0, 0, 0}, {2, 1, 3, 4, 5}, 1, false},                      // 3 times, empire 1 first
        {{5, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, 0, false},                        // second place scores 0
        {{100, 100, 100, 100, 100}, {1, 3, 3, 4, 5}, INVALID_EMPIRE_ID, true},   // no second place
    };
    for (const Case &c : cases) {
        // Recorded assertions pile up across calls, so they are dropped first; what Asserted finds
        // afterwards then belongs to this case. The text looked for must match the asserted
        // condition, so rewording that condition means changing the string here too.
        EvalAsserts().clear();
        SetScores(c.scores, c.places);
        EXPECT_EQ(AIDipEvalGetLeadingEmpire(), c.leader) << c.scores[0] << " " << c.scores[1];
        EXPECT_EQ(Asserted("firstPlace != INVALID_EMPIRE_ID && secondPlace != INVALID_EMPIRE_ID"), c.asserted);
    }
}

TEST_F(DipEvalTest, Friendliness)
{
    // The setups are lambdas without captures, so they can reach globals and static helpers but
    // not the fixture's agent. They are stored in the table and run later, after the loop has
    // reset the world.
    struct Case {
        const char *name;
        int32_t a, b;
        std::function<void()> setup;
        int32_t friendly;
    };
    // Contact comes before friendship: the same alliance answers 0 before Meet and 1 after it.
    // Among treaties, affiliation is enough and friendship is not, for empires and minor races
    // alike. A dead minor race is no friend even with its membership still recorded.
    const Case cases[] = {
        {"itself", 0, 0, [] {}, 1},
        {"an ally never met", 0, 1, [] { Relation(0, 1, EMPIRE_RELATION_ALLIANCE); }, 0},
        {"a met ally", 0, 1, [] { Meet(0, 1); Relation(0, 1, EMPIRE_RELATION_ALLIANCE); }, 1},
        {"affiliation treaty", 0, 1, [] { Meet(0, 1); Peace(0, 1, TREATY_PEACE_AFFILIATION); }, 1},
        {"friendship treaty", 0, 1, [] { Meet(0, 1); Peace(0, 1, TREATY_PEACE_FRIENDSHIP); }, 0},
        {"at war", 0, 1, [] { Meet(0, 1); Relation(0, 1, EMPIRE_RELATION_WAR); }, 0},
        {"affiliated minor", 0, ALIENS_MINOR_A,
         [] { Meet(0, ALIENS_MINOR_A); GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_AFFILIATION; }, 1},
        {"member minor", 0, ALIENS_MINOR_A,
         [] { Meet(0, ALIENS_MINOR_A); GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_MEMBERSHIP; }, 1},
        {"friendly minor", 0, ALIENS_MINOR_A,
         [] { Meet(0, ALIENS_MINOR_A); GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_FRIENDSHIP; }, 0},
        {"dead minor", 0, ALIENS_MINOR_A,
         [] {
             Meet(0, ALIENS_MINOR_A);
             GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_MEMBERSHIP;
             Kill(ALIENS_MINOR_A);
         },
         0},
        {"no empire", 0, RACE_NONE, [] { Meet(0, RACE_NONE); }, 0},
        {"a monster", 0, 42, [] { Meet(0, 42); }, 0},
    };
    // Contacts, deaths, treaties and relations outlive a case, so each is put back before the next
    // setup. Without this the met ally of the third case would still be met, and perhaps allied,
    // in the cases after it.
    for (const Case &c : cases) {
        GEmpires[0].racesMet = RaceSet{};
        GCurrentGame.deadRaces = RaceSet{};
        GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_NONE;
        Relation(0, 1, EMPIRE_RELATION_NONE);
        DiploShutdown();
        DiploInit();
        c.setup();
        EXPECT_EQ(AIDipEvalIsFriendly(c.a, c.b), c.friendly) << c.name;
    }
}

TEST_F(DipEvalTest, TrustedPartners)
{
    // The treaty ends in the table are read against this turn: an end at 25 leaves 5 turns and is
    // too short to trust, an end at 26 leaves 6 and is enough.
    GCurrentGame.turn = 20;
    struct Case {
        const char *name;
        int32_t level;      // peace level, -1 alliance
        int32_t ends;       // turn the treaty ends, 0 unlimited
        int32_t trust;
        int32_t stance;
        int32_t trusted;
    };
    // Trust passes from 750 upwards, and an alliance or a friendship treaty is needed besides;
    // non-aggression fails even at trust 1000. A cold war stance spoils the partnership, a jihad
    // stance does not.
    const Case cases[] = {
        {"alliance", -1, 0, 1000, AI_STANCE_PEACE, 1},
        {"unlimited friendship", 1, 0, 1000, AI_STANCE_PEACE, 1},
        {"friendship ending in 5", 1, 25, 1000, AI_STANCE_PEACE, 0},
        {"friendship ending in 6", 1, 26, 1000, AI_STANCE_PEACE, 1},
        {"non-aggression", 0, 0, 1000, AI_STANCE_PEACE, 0},
        {"trust 749", -1, 0, 749, AI_STANCE_PEACE, 0},
        {"trust 750", -1, 0, 750, AI_STANCE_PEACE, 1},
        {"cold war", -1, 0, 1000, AI_STANCE_COLDWAR, 0},
        {"jihad is no hostile stance here", -1, 0, 1000, AI_STANCE_JIHAD, 1},
    };
    for (const Case &c : cases) {
        DiploShutdown();
        DiploInit();
        // The level -1 stands for an alliance, which is a relation and no timed treaty. Otherwise
        // the treaty starts on turn 10 and its duration has to agree with its end: an end at 25
        // gives 25 - 10 = 15 turns, and an end of 0 becomes the unlimited duration.
        if (c.level < 0)
            Relation(0, 1, EMPIRE_RELATION_ALLIANCE);
        else
            Peace(0, 1, c.level, c.ends == 0 ? TREATY_DURATION_UNLIMITED : c.ends - 10, 10, c.ends);
        // Relations are not initialised again in this loop, so both fields are written in every
        // case, or the trust of 749 would leak into later rows.
        Rel(agent, 1)->trust = (int16_t)c.trust;
        Rel(agent, 1)->stance = c.stance;
        EXPECT_EQ(AIDipEvalIsTrustedPartner(agent, 1), c.trusted) << c.name;
    }
}

TEST_F(DipEvalTest, HostilityOnStanceNeedsAnEmpireOtherThanOne)
{
    // Every empire judges its neighbour in turn, with empire 4 wrapping round to empire 0. A cold
    // war stance is hostility enough for all judges but empire 1, which answers 1 only once the
    // relation itself is war.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIAgent_t *judge = AIGetOrCreateRaceAgent(e);
        const int32_t other = (e + 1) % MAX_EMPIRES;
        Meet(e, other);
        Rel(judge, other)->stance = AI_STANCE_COLDWAR;
        EXPECT_EQ(AIDipEvalIsHostile(judge, other), e == 1 ? 0 : 1) << e;
        Relation(e, other, EMPIRE_RELATION_WAR);
        EXPECT_EQ(AIDipEvalIsHostile(judge, other), 1) << e;
        Relation(e, other, EMPIRE_RELATION_NONE);
    }
    EXPECT_EQ(AIDipEvalIsHostile(agent, 3), 0);   // never met
}

TEST_F(DipEvalTest, Threats)
{
    struct Case {
        const char *name;
        int32_t race;
        std::function<void()> setup;
        int32_t threat;
    };
    // An empire is judged by war, stance, trust and attitude: 350 is the lowest attitude of level
    // 3 and no threat, 349 falls to level 2 and is one. An ally counts as a threat once its trust
    // drops to 100. Monster 42 is harmless while race 18 is alive and affiliated with us or a
    // member; a mere friendship, or the death of race 18, makes it a threat again.
    const Case cases[] = {
        {"itself", 0, [] {}, 0},
        {"at war", 1, [] { Relation(0, 1, EMPIRE_RELATION_WAR); }, 1},
        {"cold war stance", 1, [] { Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR; }, 1},
        {"trusted ally", 1, [] { Relation(0, 1, EMPIRE_RELATION_ALLIANCE); }, 0},
        {"untrusted ally", 1, [] { Relation(0, 1, EMPIRE_RELATION_ALLIANCE); Rel(AIAgentGetByRace(0), 1)->trust = 100; }, 1},
        {"neutral at level 3", 1, [] { Rel(AIAgentGetByRace(0), 1)->attitude = 350; }, 0},
        {"neutral at level 2", 1, [] { Rel(AIAgentGetByRace(0), 1)->attitude = 349; }, 1},
        {"minor race at war", ALIENS_MINOR_A, [] { GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_WAR; }, 1},
        {"minor race at peace", ALIENS_MINOR_A, [] {}, 0},
        {"no empire", RACE_NONE, [] {}, 0},
        {"monster 40", 40, [] {}, 0},
        {"monster 42", 42, [] {}, 1},
        {"monster 42 tamed by an affiliate", 42,
         [] { GAliens[18].treatyState[0] = ALIEN_TREATY_AFFILIATION; }, 0},
        {"monster 42 tamed by a member", 42, [] { GAliens[18].treatyState[0] = ALIEN_TREATY_MEMBERSHIP; }, 0},
        {"monster 42, friend of 18 only", 42, [] { GAliens[18].treatyState[0] = ALIEN_TREATY_FRIENDSHIP; }, 1},
        {"monster 42, its tamer dead", 42,
         [] {
             GAliens[18].treatyState[0] = ALIEN_TREATY_MEMBERSHIP;
             Kill(18);
         },
         1},
        {"another monster", 37, [] {}, 1},
    };
    // Race 18 is the tamer in the monster 42 cases. It is set up once here, since the loop
    // afterwards resets just its treaty and its death.
    AlienInit(18);
    for (const Case &c : cases) {
        GCurrentGame.deadRaces = RaceSet{};
        GAliens[18].treatyState[0] = ALIEN_TREATY_NONE;
        GAliens[ALIENS_MINOR_A].treatyState[0] = ALIEN_TREATY_NONE;
        Relation(0, 1, EMPIRE_RELATION_NONE);
        // Gives back the starting trust, attitude and stance towards empire 1. The trusted ally
        // case sets no trust of its own and so depends on the starting trust being high enough.
        AIRelationInit(Rel(agent, 1), 1);
        c.setup();
        EXPECT_EQ(AIDipEvalIsThreat(agent, c.race), c.threat) << c.name;
    }
    // A minor race fears empires it has no treaty with, or is at war with.
    AIAgent_t *minor = AIGetOrCreateRaceAgent(ALIENS_MINOR_A);
    // Read in step with the threat array below: states[i] is the minor race's treaty with empire 2
    // and threat[i] the answer expected for it. An entry added to one needs its partner in the
    // other and a new loop bound.
    const int32_t states[] = {ALIEN_TREATY_NONE, ALIEN_TREATY_FRIENDSHIP, ALIEN_TREATY_AFFILIATION,
                              ALIEN_TREATY_MEMBERSHIP, ALIEN_TREATY_WAR};
    const int32_t threat[] = {1, 0, 0, 0, 1};
    for (int32_t i = 0; i < 5; i++) {
        GAliens[ALIENS_MINOR_A].treatyState[2] = states[i];
        EXPECT_EQ(AIDipEvalIsThreat(minor, 2), threat[i]) << states[i];
    }
    EXPECT_EQ(AIDipEvalIsThreat(minor, 36), 0);
}

TEST_F(DipEvalTest, SectorsUnclaimedAndOpen)
{
    // Bit n of the mask is the claim of empire n, so 0x01 is our own claim, 0x04 that of empire 2
    // and 0x06 those of empires 1 and 2.
    struct Case {
        uint8_t mask;
        int32_t warWith2;
        int32_t unclaimed, open;
    };
    // Our own claim never stands in the way: 0x01 is still unclaimed. A foreign claim ends that,
    // but the sector stays open as long as every foreign claimant is at war with us. With war
    // against empire 2, 0x05 is therefore open, while 0x06 is closed by the claim of empire 1.
    const Case cases[] = {
        {0x00, 0, 1, 1}, {0x01, 0, 1, 1}, {0x04, 0, 0, 0}, {0x04, 1, 0, 1}, {0x05, 1, 0, 1}, {0x06, 1, 0, 0},
    };
    for (const Case &c : cases) {
        GalaxyGetSector(At(1, 1))->territoryMask = c.mask;
        Relation(0, 2, c.warWith2 ? EMPIRE_RELATION_WAR : EMPIRE_RELATION_NONE);
        EXPECT_EQ(AIDipEvalIsSectorUnclaimed(agent, At(1, 1)), c.unclaimed) << (int)c.mask;
        EXPECT_EQ(AIDipEvalIsSectorOpen(agent, At(1, 1)), c.open) << (int)c.mask;
    }
}

TEST_F(DipEvalTest, WarScoreStartsFromTheLeaderTerm)
{
    // Attitude 500 and trust 1000 add 0.02 x 500; a military ratio of 1
    // adds 2; nothing else is shared, held or remembered.
    struct Case {
        const char *name;
        std::vector<int32_t> scores, places;
        bool humanOne, fleetOne;
        double score;
    };
    // The even case is 0.02 x 500 + 2 = 12. A target leading by 200 to 100 adds 50 if the computer
    // plays it and 200 if a person does. A target with a fleet and at most half our score adds
    // 100: 50 of 100 counts, 51 does not. In those rows we lead the field ourselves, which adds
    // nothing.
    const Case cases[] = {
        {"even", {100, 100, 100, 100, 100}, {1, 2, 3, 4, 5}, false, false, 12.0},
        {"computer leader", {100, 200, 50, 50, 50}, {2, 1, 3, 4, 5}, false, false, 62.0},
        {"human leader", {100, 200, 50, 50, 50}, {2, 1, 3, 4, 5}, true, false, 212.0},
        {"far behind us", {100, 40, 30, 20, 10}, {1, 2, 3, 4, 5}, false, true, 112.0},
        {"exactly half of us", {100, 50, 30, 20, 10}, {1, 2, 3, 4, 5}, false, true, 112.0},
        {"more than half of us", {100, 51, 30, 20, 10}, {1, 2, 3, 4, 5}, false, true, 12.0},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        SetScores(c.scores, c.places);
        // An empire without an agent counts as played by a person. The agent is destroyed in each
        // case and created again for the computer-played rows, so the order of the rows does not
        // matter.
        AIDestroyRaceAgent(1);
        if (!c.humanOne) {
            ASSERT_NE(AIGetOrCreateRaceAgent(1), nullptr);
        }
        if (c.fleetOne)
            Fleet(1, 6, 100);
        // Equal statistics keep the military ratio at 1 with or without the fleet, so the fleet
        // changes the score term and leaves the 2 points of the ratio alone.
        GCurrentGame.stats.power1[0] = GCurrentGame.stats.power1[1] = 50;
        EXPECT_DOUBLE_EQ(AIDipEvalWarScore(agent, 1), c.score) << c.name;
    }
    // Remembered deeds of the last 10 turns, and shared sectors.
    GHeapClear(GShipList);
    // Equal scores, no fleet and the equal statistics left by the loop bring the score back to the
    // base of 12, on which the memory and territory terms are then measured.
    SetScores({100, 100, 100, 100, 100}, {1, 2, 3, 4, 5});
    GCurrentGame.turn = 30;
    // At turn 30 a deed of turn 20 is exactly 10 turns old and still counts, the one of turn 19 is
    // too old. One deed therefore adds 2, not two deeds 4.
    Rel(agent, 1)->memoryTurns[0] = 20;
    Rel(agent, 1)->memoryTurns[3] = 19;
    // Mask 0x3 sets the bits of empires 0 and 1, which makes the sector shared between them. This
    // sector and the next together are worth 160.
    GalaxyGetSector(At(9, 0))->territoryMask = 0x3;   // holds system 0
    GalaxyGetSector(At(0, 0))->territoryMask = 0x3;
    EXPECT_DOUBLE_EQ(AIDipEvalSharedTerritoryValue(0, 1), 160.0);
    // 12 from the base, 2 for the one deed remembered and 0.005 x 160 = 0.8 for the shared sectors
    // make 14.8.
    EXPECT_DOUBLE_EQ(AIDipEvalWarScore(agent, 1), 12.0 + 2.0 + 0.005 * 160.0);
    EXPECT_EQ(AIDipEvalWarScore(agent, 44), 0.0);   // no relation
}

// Every empire's answers to a treaty at a military ratio, by duration 25,
// 50, 100 and unlimited.
struct PriceRow {
    int32_t empire;
    int32_t ownStatistic;   // against 100 for a target with a fleet; -1: no fleets, ratio 1
    // Index d of answer and points goes with durations[d] in Check. The points are compared for
    // refusals as well, and a refusal is expected to report 0.
    int32_t answer[4];
    int32_t points[4];
};

// Runs tables of PriceRow against the four treaty evaluations. Arrange builds the world for a row
// and Check asks about four durations in it, so a new test needs just its rows and the function to
// call.
class DipEvalPriceTest : public DipEvalTest {
protected:
    // Agent e facing empire (e + 1) % 5 at the row's ratio.
    AIAgent_t *Arrange(const PriceRow &row)
    {
        // The fleet of an earlier row has to go, because a row with statistic -1 relies on there
        // being no fleets, which fixes the ratio at 1 whatever the statistics say.
        GHeapClear(GShipList);
        const int32_t target = (row.empire + 1) % MAX_EMPIRES;
        AIAgent_t *judge = AIGetOrCreateRaceAgent(row.empire);
        // Everyone starts at 100, which also wipes the statistic the previous row gave its judge.
        // A row value of 50 then means 50 / 100 = 0.5 and one of 200 means 2.0.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GCurrentGame.stats.power1[e] = 100;
        if (row.ownStatistic >= 0) {
            // The target's fleet is what makes the statistics count; the judge needs no ships of
            // its own for this.
            Fleet(target, 6, 100);
            GCurrentGame.stats.power1[row.empire] = (uint16_t)row.ownStatistic;
        }
        return judge;
    }

    // The evaluation comes in as a function pointer taking the agent, the other empire, the
    // duration and an output for the points, so offers and acceptances of both treaties go through
    // the same loop.
    void Check(const std::vector<PriceRow> &rows,
               int32_t (*test)(AIAgent_t *, int32_t, int32_t, int32_t *), const char *what)
    {
        const int32_t durations[4] = {25, 50, 100, TREATY_DURATION_UNLIMITED};
        for (const PriceRow &row : rows) {
            // Set up once per row, not once per duration: the four calls share one world, so an
            // evaluation that changed its agent or the relation could upset the later durations.
            AIAgent_t *judge = Arrange(row);
            for (int32_t d = 0; d < 4; d++) {
                // No row expects -1, so an evaluation that leaves the points unwritten fails here,
                // even when it refuses.
                int32_t points = -1;
                EXPECT_EQ(test(judge, (row.empire + 1) % MAX_EMPIRES, durations[d], &points), row.answer[d])
                    << what << " empire " << row.empire << " statistic " << row.ownStatistic << " duration "
                    << durations[d];
                EXPECT_EQ(points, row.points[d]) << what << " empire " << row.empire << " statistic "
                                                 << row.ownStatistic << " duration " << durations[d];
            }
        }
    }
};

TEST_F(DipEvalPriceTest, OfferNonAggression)
{
    // The weaker the agent, the longer the treaties it offers. At 0.5 all five empires offer every
    // duration and add 40 points for 50 turns. At 1.0 they differ: empire 4 stops at 25 turns,
    // empire 0 at 50, empires 1 and 2 at 100, and empire 3 offers nothing. At 2.0 just the 25
    // turns remain, again without empire 3.
    const std::vector<PriceRow> rows = {
        // ratio 0.5
        {0, 50, {1, 1, 1, 1}, {0, 40, 40, 0}},
        {1, 50, {1, 1, 1, 1}, {0, 40, 40, 0}},
        {2, 50, {1, 1, 1, 1}, {0, 40, 40, 0}},
        {3, 50, {1, 1, 1, 1}, {0, 40, 0, 0}},
        {4, 50, {1, 1, 1, 1}, {0, 40, 40, 0}},
        // ratio 1.0 (no fleets)
        {0, -1, {1, 1, 0, 0}, {0, 0, 0, 0}},
        {1, -1, {1, 1, 1, 0}, {0, 0, 0, 0}},
        {2, -1, {1, 1, 1, 0}, {0, 0, 0, 0}},
        {3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {4, -1, {1, 0, 0, 0}, {0, 0, 0, 0}},
        // ratio 2.0
        {0, 200, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {1, 200, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {2, 200, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {3, 200, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {4, 200, {1, 0, 0, 0}, {0, 0, 0, 0}},
    };
    Check(rows, AIDipEvalOfferNonAggression, "offer non-aggression");
}

TEST_F(DipEvalPriceTest, AcceptNonAggression)
{
    // Nobody refuses in these rows; what varies is the price. Empires 0 and 1 ask nothing even at
    // ratio 2.0, while empire 3 wants 40 for as little as 25 turns. At 1.0 empire 2 charges for
    // the unlimited treaty alone, but empires 3 and 4 ask the same as at 2.0. At 0.5 the treaty is
    // free.
    const std::vector<PriceRow> rows = {
        {0, 200, {1, 1, 1, 1}, {0, 0, 0, 0}},   {1, 200, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {2, 200, {1, 1, 1, 1}, {0, 40, 60, 80}}, {3, 200, {1, 1, 1, 1}, {40, 40, 60, 80}},
        {4, 200, {1, 1, 1, 1}, {0, 40, 60, 80}},
        {2, -1, {1, 1, 1, 1}, {0, 0, 0, 80}},   {3, -1, {1, 1, 1, 1}, {40, 40, 60, 80}},
        {4, -1, {1, 1, 1, 1}, {0, 40, 60, 80}},
        {2, 50, {1, 1, 1, 1}, {0, 0, 0, 0}},    {3, 50, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {4, 50, {1, 1, 1, 1}, {0, 0, 0, 0}},
    };
    Check(rows, AIDipEvalAcceptNonAggression, "accept non-aggression");
}

TEST_F(DipEvalPriceTest, OfferPeace)
{
    // Peace is offered from weakness. At 0.1 every empire offers all durations and pays up to 160
    // points. At 0.5 the unlimited peace is gone, and empires 0 and 3 stop after 50 turns. At 0.75
    // there is a free offer of 25 turns, except from empire 3, and at 1.0 the two empires tested
    // offer none.
    const std::vector<PriceRow> rows = {
        // ratio 0.1: far weaker
        {0, 10, {1, 1, 1, 1}, {40, 80, 160, 160}},
        {1, 10, {1, 1, 1, 1}, {40, 80, 160, 160}},
        {2, 10, {1, 1, 1, 1}, {40, 80, 160, 160}},
        {3, 10, {1, 1, 1, 1}, {40, 80, 160, 160}},
        {4, 10, {1, 1, 1, 1}, {40, 80, 160, 160}},
        // ratio 0.5
        {0, 50, {1, 1, 0, 0}, {40, 0, 0, 0}},
        {1, 50, {1, 1, 1, 0}, {40, 80, 160, 0}},
        {2, 50, {1, 1, 1, 0}, {40, 80, 160, 0}},
        {3, 50, {1, 1, 0, 0}, {40, 0, 0, 0}},
        {4, 50, {1, 1, 1, 0}, {40, 80, 160, 0}},
        // ratio 0.55: empire 2 offers at its bound 3 of 0.6
        {2, 55, {1, 1, 1, 0}, {40, 80, 160, 0}},
        // ratio 0.75
        {0, 75, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {1, 75, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {2, 75, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {3, 75, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {4, 75, {1, 0, 0, 0}, {0, 0, 0, 0}},
        // ratio 1.0
        {0, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    Check(rows, AIDipEvalOfferPeace, "offer peace");
}

TEST_F(DipEvalPriceTest, AcceptPeace)
{
    // The mirror of the offers: the price climbs with the agent's strength, from nothing at 0.1 to
    // 160 for every duration at 2.0. Empire 3 asks the full 160 already at 0.75. The ratio 0.55 is
    // used in both peace tables because it lies between the two bounds of empire 2, under 0.6 for
    // offering and over 0.5 for accepting.
    const std::vector<PriceRow> rows = {
        {0, 10, {1, 1, 1, 1}, {0, 0, 0, 0}},     {3, 10, {1, 1, 1, 1}, {0, 0, 0, 0}},
        // ratio 0.5
        {0, 50, {1, 1, 1, 1}, {0, 0, 40, 40}},   {1, 50, {1, 1, 1, 1}, {0, 0, 0, 40}},
        {2, 50, {1, 1, 1, 1}, {0, 0, 0, 40}},    {3, 50, {1, 1, 1, 1}, {0, 0, 40, 40}},
        {4, 50, {1, 1, 1, 1}, {0, 0, 0, 40}},
        // ratio 0.55: empire 2 accepts with its bound 3 of 0.5
        {2, 55, {1, 1, 1, 1}, {0, 0, 40, 40}},
        // ratio 0.75
        {0, 75, {1, 1, 1, 1}, {0, 40, 80, 160}}, {1, 75, {1, 1, 1, 1}, {0, 40, 80, 160}},
        {2, 75, {1, 1, 1, 1}, {0, 40, 80, 160}}, {3, 75, {1, 1, 1, 1}, {160, 160, 160, 160}},
        {4, 75, {1, 1, 1, 1}, {0, 40, 80, 160}},
        // ratio 2.0: far stronger
        {0, 200, {1, 1, 1, 1}, {160, 160, 160, 160}}, {1, 200, {1, 1, 1, 1}, {160, 160, 160, 160}},
        {2, 200, {1, 1, 1, 1}, {160, 160, 160, 160}}, {3, 200, {1, 1, 1, 1}, {160, 160, 160, 160}},
        {4, 200, {1, 1, 1, 1}, {160, 160, 160, 160}},
    };
    Check(rows, AIDipEvalAcceptPeace, "accept peace");
}

TEST_F(DipEvalPriceTest, AFarStrongerAgentInJihadRefusesPeace)
{
    // Arrange reads the empire and the statistic and nothing else, so the answers and points of
    // this row are fillers and the expectations stand below.
    const PriceRow row = {0, 200, {0, 0, 0, 0}, {0, 0, 0, 0}};
    AIAgent_t *judge = Arrange(row);
    // The stance is the one difference from the row of empire 0 at ratio 2.0 in the acceptance
    // table, where 25 turns are granted for 160 points. In jihad no price is named at all.
    Rel(judge, 1)->stance = AI_STANCE_JIHAD;
    int32_t points = -1;
    EXPECT_EQ(AIDipEvalAcceptPeace(judge, 1, 25, &points), 0);
    EXPECT_EQ(points, 0);
}

TEST_F(DipEvalTest, CreditsForAttitudeStopAtAThousand)
{
    // Korrathi draws diplomacy (its third category) from its own allotment,
    // then the savings. The receiver's income is under 50, so a gain of p
    // points costs trunc(2.5 x (p / 4)^2).
    AIAgent_t *receiver = AIGetOrCreateRaceAgent(1);
    // lo and hi bound the attitude points to be bought, own and savings are the two purses, and
    // credits is the sum to be given, 0 if the purchase is off.
    struct Case {
        const char *name;
        int32_t attitude;
        int32_t lo, hi;
        int32_t own, savings;
        int32_t credits;
    };
    // At attitude 950 just 50 points are left to gain: 2.5 x 12.5^2 = 390.6, cut to 390. That
    // price has to be met in full, so 100 + 200 = 300 buys nothing there. Elsewhere the budget may
    // fall between the prices of lo and hi: 40 points cost 2.5 x 10^2 = 250 and 160 points cost
    // 4000, so 1000 or 300 credits are given whole and 200 are refused. With hi at 80 the price is
    // 2.5 x 20^2 = 1000.
    const Case cases[] = {
        {"priced for 50 points", 950, 40, 160, 1000, 0, 390},
        {"50 points out of reach", 950, 40, 160, 100, 200, 0},
        {"what the budget gives", 500, 40, 160, 1000, 0, 1000},
        {"the minimum is 250", 500, 40, 160, 100, 100, 0},
        {"savings help", 500, 40, 160, 100, 200, 300},
        {"full price", 500, 40, 80, 1000, 0, 1000},
    };
    for (const Case &c : cases) {
        Rel(receiver, 0)->attitude = (int16_t)c.attitude;
        agent->treasury.creditAllotments[AI_EXPENDITURE_DIPLOMACY] = c.own;
        agent->treasury.creditAllotments[AI_EXPENDITURE_SAVINGS] = c.savings;
        EXPECT_EQ(AIDipEvalCreditsForAttitude(agent, 1, c.lo, c.hi), c.credits) << c.name;
        // Pricing must not spend: the allotment has to be the same after the call as before it.
        EXPECT_EQ(agent->treasury.creditAllotments[AI_EXPENDITURE_DIPLOMACY], c.own) << c.name;
    }
    // A human receiver is priced at the agent's own rate, unclipped.
    AIDestroyRaceAgent(2);
    // The allotment lies above the expected 4000, so the price decides the result and not the
    // purse. The rate of 2.5 used above is the same 0.05 times an income of 50.
    agent->treasury.creditAllotments[AI_EXPENDITURE_DIPLOMACY] = 5000;
    GEmpires[0].tally[1].income = 200;
    EXPECT_EQ(AIDipEvalCreditsForAttitude(agent, 2, 40, 80), 4000);   // 0.05 x 200 x 20^2
}

TEST_F(DipEvalTest, KeepingATreaty)
{
    // The ages and remainders in the table are counted from this turn: a start at 47 is three
    // turns ago, an end at 60 is ten turns away and one at 55 five.
    GCurrentGame.turn = 50;
    Meet(0, 2);
    struct Case {
        const char *name;
        bool treaty;
        int32_t started, duration, ends;
        int32_t trust, grudge;
        bool allyAtWar;
        int32_t keeps;
    };
    // A treaty three turns old is kept despite trust 100 and a grudge of 9, and one with five
    // turns left is kept at a trust that breaks it with ten left. In between, trust 900 is too
    // little where 1000 will do, and a grudge of 3 or an ally at war with the partner ends the
    // treaty even at full trust.
    const Case cases[] = {
        {"no treaty", false, 0, 0, 0, 1000, 0, false, 0},
        {"three turns old", true, 47, TREATY_DURATION_UNLIMITED, 0, 100, 9, false, 1},
        {"warm enough", true, 40, TREATY_DURATION_UNLIMITED, 0, 1000, 0, false, 1},
        {"trust short of the bound", true, 40, TREATY_DURATION_UNLIMITED, 0, 900, 0, false, 0},
        {"ten turns left", true, 40, 20, 60, 900, 0, false, 0},
        {"five turns left", true, 40, 15, 55, 900, 0, false, 1},
        {"a grudge", true, 40, TREATY_DURATION_UNLIMITED, 0, 1000, 3, false, 0},
        {"our ally is at war with them", true, 40, TREATY_DURATION_UNLIMITED, 0, 1000, 0, true, 0},
    };
    for (const Case &c : cases) {
        DiploShutdown();
        DiploInit();
        Relation(0, 1, EMPIRE_RELATION_NONE);
        Relation(0, 2, EMPIRE_RELATION_NONE);
        Relation(1, 2, EMPIRE_RELATION_NONE);
        if (c.treaty)
            Peace(0, 1, TREATY_PEACE_NON_AGGRESSION, c.duration, c.started, c.ends);
        // Empire 2 is made our ally and the enemy of empire 1. Both relations are cleared at the
        // top of the loop so that they cannot reach a later case.
        if (c.allyAtWar) {
            Relation(0, 2, EMPIRE_RELATION_ALLIANCE);
            Relation(2, 1, EMPIRE_RELATION_WAR);
        }
        Rel(agent, 1)->trust = (int16_t)c.trust;
        Rel(agent, 1)->grudge = (int16_t)c.grudge;
        EXPECT_EQ(AIDipEvalKeepsTreaty(agent, 1), c.keeps) << c.name;
    }
}

TEST_F(DipEvalTest, WarPactPrice)
{
    // Agent 0 asked by empire 2 to fight empire 1, whose fleet makes the
    // score ratios count. Strengths: agent 100, proposer 50, target 150.
    struct Case {
        const char *name;
        std::function<void()> setup;
        int32_t joint;
        int32_t answer, price;
    };
    // The price is the target's strength over the strength that fights it, times 80; a joint pact
    // adds the proposer's 50 to our 100. Warmth towards the target raises the 120 to 420. A target
    // at half our score, or one leading by 200 to 100, is fought for nothing. Our own strength is
    // the divisor, and 0 there is met with a refusal.
    const Case cases[] = {
        {"a plain pact", [] {}, 0, 1, 120},   // 150 / 100 x 80
        {"a joint pact", [] {}, 1, 1, 80},    // 150 / 150 x 80
        {"warmer towards the target", [] { Rel(AIAgentGetByRace(0), 1)->attitude = 700; }, 0, 1, 420},
        {"at war with the proposer", [] { Relation(0, 2, EMPIRE_RELATION_WAR); }, 0, 0, 0},
        {"already at war, joint", [] { Relation(0, 1, EMPIRE_RELATION_WAR); }, 1, 1, 0},
        {"a treaty kept", [] { Peace(0, 1, TREATY_PEACE_NON_AGGRESSION, 25, 0, 25); }, 0, 0, 0},
        {"a weak target", [] { GCurrentGame.stats.lastScoreGain[1] = 50; }, 0, 1, 0},
        {"a runaway target",
         [] {
             GCurrentGame.stats.lastScoreGain[1] = 200;
             GCurrentGame.stats.gainRank[0] = 2;
             GCurrentGame.stats.gainRank[1] = 1;
         },
         0, 1, 0},
        {"an untrusted proposer", [] { Rel(AIAgentGetByRace(0), 2)->trust = 749; }, 0, 0, 0},
        {"a cold proposer", [] { Rel(AIAgentGetByRace(0), 2)->stance = AI_STANCE_COLDWAR; }, 0, 0, 0},
        {"no strength of our own", [] { GCurrentGame.stats.power1[0] = 0; }, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // The setups overwrite scores, places, strengths, treaties and relations, so all of these
        // are rebuilt first. c.setup has to run after them, or its changes would be lost.
        GHeapClear(GShipList);
        Fleet(1, 6, 100);
        DiploShutdown();
        DiploInit();
        SetScores({100, 100, 100, 100, 100}, {1, 2, 3, 4, 5});
        for (int32_t e : {1, 2}) {
            Relation(0, e, EMPIRE_RELATION_NONE);
            AIRelationInit(Rel(agent, e), e);
        }
        GCurrentGame.stats.power1[0] = 100;
        GCurrentGame.stats.power1[2] = 50;
        GCurrentGame.stats.power1[1] = 150;
        c.setup();
        // Starts at -1 so that a refusal is seen to write a price of 0.
        int32_t price = -1;
        EXPECT_EQ(AIDipEvalWarPactPrice(agent, 2, 1, c.joint, &price), c.answer) << c.name;
        EXPECT_EQ(price, c.price) << c.name;
    }
}

TEST_F(DipEvalTest, WarWish)
{
    Meet(0, 1);
    Meet(0, 2);
    struct Case {
        const char *name;
        bool fleet;
        int32_t attitude;
        int32_t own;   // military statistic against the race's 100
        std::function<void()> setup;
        int32_t wants;
    };
    // Without a fleet there is no war, however cold the attitude. With one, attitude 300 is reason
    // enough even at a tenth of the target's strength, and it overrides an alliance. At attitude
    // 500 strength decides: 100 against 100 suffices, 40 against 100 does not. A war with empire 2
    // already under way rules out another with empire 1.
    const Case cases[] = {
        {"no fleet", false, 300, 100, [] {}, 0},
        {"cold attitude", true, 300, 10, [] {}, 1},
        {"strong enough", true, 500, 100, [] {}, 1},
        {"too weak", true, 500, 40, [] {}, 0},
        {"already at war", true, 300, 100, [] { Relation(0, 2, EMPIRE_RELATION_WAR); }, 0},
        {"a friend", true, 500, 100, [] { Relation(0, 1, EMPIRE_RELATION_ALLIANCE); }, 0},
        {"a cold friend", true, 300, 100, [] { Relation(0, 1, EMPIRE_RELATION_ALLIANCE); }, 1},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        Relation(0, 1, EMPIRE_RELATION_NONE);
        Relation(0, 2, EMPIRE_RELATION_NONE);
        if (c.fleet)
            Fleet(0, 6, 100);
        Rel(agent, 1)->attitude = (int16_t)c.attitude;
        GCurrentGame.stats.power1[0] = (uint16_t)c.own;
        GCurrentGame.stats.power1[1] = 100;
        c.setup();
        EXPECT_EQ(AIDipEvalWantsWar(agent, 1), c.wants) << c.name;
    }
    // Empire 1 wants no war at attitude level 4 whatever its strength.
    AIAgent_t *vessarine = AIGetOrCreateRaceAgent(1);
    GHeapClear(GShipList);
    Fleet(1, 6, 100);
    // 500 against 100 is a ratio of 5, so strength cannot be what holds the war back. Attitude 450
    // is the lowest of level 4 and prevents it, 449 lets it happen.
    GCurrentGame.stats.power1[1] = 500;
    GCurrentGame.stats.power1[2] = 100;
    Rel(vessarine, 2)->attitude = 450;
    EXPECT_EQ(AIDipEvalWantsWar(vessarine, 2), 0);
    Rel(vessarine, 2)->attitude = 449;
    EXPECT_EQ(AIDipEvalWantsWar(vessarine, 2), 1);
}

TEST_F(DipEvalTest, DemandsOfTheWeak)
{
    // The gift turns are measured from here: a gift of turn 20 is 10 turns old and still counts,
    // one of turn 19 no longer does.
    GCurrentGame.turn = 30;
    Own(1, 2);
    struct Case {
        const char *name;
        int32_t own;        // against 100
        int32_t giftTurn;   // 0 none
        bool strikeForce;   // a force of 30 over system 2, undefended
        int32_t farWeaker, demand;
    };
    // The two answers are separate tests, not opposites: at 61 of 100, or after a recent gift,
    // both are 0, and with a system to strike both are 1. The far weaker agent may then demand
    // although its statistic is just 50, where otherwise 140 was enough.
    const Case cases[] = {
        {"far weaker", 50, 0, false, 1, 0},
        {"just not far weaker", 61, 0, false, 0, 0},
        {"strong enough to demand", 140, 0, false, 0, 1},
        {"a recent gift", 50, 20, false, 0, 0},
        {"a gift long ago", 50, 19, false, 1, 0},
        {"a system to strike", 50, 0, true, 1, 1},
    };
    for (const Case &c : cases) {
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        // The target needs a fleet for the statistics to be compared, as in the price tables.
        Fleet(1, 6, 100);
        GCurrentGame.stats.power1[0] = (uint16_t)c.own;
        GCurrentGame.stats.power1[1] = 100;
        Rel(agent, 1)->proposalTurns[7] = (int16_t)c.giftTurn;
        // The force belongs to empire 0 and stands at row 9, column 4, where the system 2 given to
        // empire 1 above lies.
        if (c.strikeForce)
            Force(1, 0, At(9, 4), {30}, 200);
        EXPECT_EQ(AIDipEvalIsFarWeaker(agent, 1), c.farWeaker) << c.name;
        EXPECT_EQ(AIDipEvalCanMakeDemand(agent, 1), c.demand) << c.name;
    }
}

TEST_F(DipEvalTest, MinorsInReachAndPeacefulGrowth)
{
    // Every minor race lives in system 5 (row 9, column 10).
    struct Case {
        const char *name;
        int32_t statusA, statusShips;   // diplomacy status of races 5 and 6
        double influence1;              // empire 1's influence at their home
        int32_t free, open;
        int32_t grow[5];
    };
    // Status 0 counts as free and as open, status 2 as open alone, status 1 as neither. grow[e] is
    // the answer for empire e: an open minor race lets empires 1, 2 and 4 grow, while 0 and 3 do
    // not even then. Influence 5 of empire 1 at the shared home closes it to the others.
    const Case cases[] = {
        {"one free, one subjugated", 0, 1, 0.0, 1, 1, {0, 1, 1, 0, 1}},
        {"one free, one member", 0, 2, 0.0, 1, 2, {0, 1, 1, 0, 1}},
        {"none free", 1, 2, 0.0, 0, 1, {0, 1, 1, 0, 1}},
        {"none open", 1, 1, 0.0, 0, 0, {0, 0, 0, 0, 0}},
        {"empire 1's sphere", 0, 2, 5.0, 0, 0, {0, 1, 0, 0, 0}},   // open to empire 1 alone
    };
    AIAgent_t *agents[5];
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        agents[e] = AIGetOrCreateRaceAgent(e);
        Meet(e, ALIENS_MINOR_A);
        Meet(e, ALIENS_MINOR_SHIPS);
    }
    for (const Case &c : cases) {
        GAliens[ALIENS_MINOR_A].diplomacyStatus = c.statusA;
        GAliens[ALIENS_MINOR_SHIPS].diplomacyStatus = c.statusShips;
        // The third minor race stays subjugated in every case, so the counts come from the two
        // races the table varies.
        GAliens[ALIENS_MINOR_C].diplomacyStatus = 1;
        GridMapSetClipped(AIMapGetGrid(AIInfluencePrev(1)), c.influence1, 9, 10);
        EXPECT_EQ(AIDipEvalCountFreeMinorsInReach(agent), c.free) << c.name;
        EXPECT_EQ(AIDipEvalCountOpenMinorsInReach(agent), c.open) << c.name;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EXPECT_EQ(AIDipEvalCanGrowPeacefully(agents[e]), c.grow[e]) << c.name << " empire " << e;
    }
    // A runaway leader stops everyone's peaceful growth.
    GridMapSetClipped(AIMapGetGrid(AIInfluencePrev(1)), 0.0, 9, 10);
    // With the influence back at 0, the statuses left by the last case would let empires 1, 2 and
    // 4 grow, as in the second row. The lead of 300 to 100 is what stops them.
    SetScores({300, 100, 100, 100, 100}, {1, 2, 3, 4, 5});
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EXPECT_EQ(AIDipEvalCanGrowPeacefully(agents[e]), 0) << e;
}

TEST_F(DipEvalTest, AlliancesOfferedAndAccepted)
{
    // Race 1 is played by the computer unless the case hands it to a
    // person; equal scores make every empire a contender.
    struct Case {
        const char *name;
        bool human;
        std::function<void()> setup;
        int32_t wants, accepts;
    };
    // A computer-played empire is wanted when it has fallen behind without our holding a grudge,
    // and accepted when we trail or another empire runs away with the lead. A person is wanted
    // with a friendship treaty and goodwill from 20 up, even when leading. A person is accepted at
    // attitude 750 and goodwill 20 without any treaty.
    const Case cases[] = {
        {"computer contender", false, [] {}, 0, 0},
        {"computer behind", false, [] { GCurrentGame.stats.lastScoreGain[1] = 40; }, 1, 0},
        {"computer behind with a grudge", false,
         [] {
             GCurrentGame.stats.lastScoreGain[1] = 40;
             Rel(AIAgentGetByRace(0), 1)->grudge = 4;
         },
         0, 0},
        {"we trail the field", false, [] { GCurrentGame.stats.lastScoreGain[0] = 40; }, 0, 1},
        {"a leader elsewhere",
         false,
         [] {
             GCurrentGame.stats.lastScoreGain[2] = 200;
             GCurrentGame.stats.gainRank[2] = 1;
             GCurrentGame.stats.gainRank[0] = 3;
         },
         0, 1},
        {"already allied", false,
         [] {
             // Both empires are put at 40, which would otherwise give reasons for wanting and for
             // accepting. The alliance with empire 2 has to override the two of them.
             GCurrentGame.stats.lastScoreGain[1] = 40;
             GCurrentGame.stats.lastScoreGain[0] = 40;
             Relation(0, 2, EMPIRE_RELATION_ALLIANCE);
         },
         0, 0},
        {"accepted an alliance this turn", false,
         [] {
             GCurrentGame.stats.lastScoreGain[1] = 40;
             // The mark is set on the relation with empire 3, while the question is about empire
             // 1: an alliance accepted from anyone this turn holds back the next.
             Rel(AIAgentGetByRace(0), 3)->proposalsIn = 0x10;
         },
         0, 0},
        {"trusted person of goodwill", true,
         [] {
             Peace(0, 1, TREATY_PEACE_FRIENDSHIP);
             Rel(AIAgentGetByRace(0), 1)->goodwill = 20;
         },
         1, 0},
        {"person short of goodwill", true,
         [] {
             Peace(0, 1, TREATY_PEACE_FRIENDSHIP);
             Rel(AIAgentGetByRace(0), 1)->goodwill = 19;
         },
         0, 0},
        {"untrusted person", true, [] { Rel(AIAgentGetByRace(0), 1)->goodwill = 20; }, 0, 0},
        {"person in the lead", true,
         [] {
             Peace(0, 1, TREATY_PEACE_FRIENDSHIP);
             GCurrentGame.stats.lastScoreGain[1] = 200;
             GCurrentGame.stats.gainRank[1] = 1;
             GCurrentGame.stats.gainRank[0] = 2;
         },
         1, 0},
        {"warm person", true,
         [] {
             Rel(AIAgentGetByRace(0), 1)->attitude = 750;
             Rel(AIAgentGetByRace(0), 1)->goodwill = 20;
         },
         0, 1},
        {"not warm enough", true,
         [] {
             Rel(AIAgentGetByRace(0), 1)->attitude = 749;
             Rel(AIAgentGetByRace(0), 1)->goodwill = 20;
         },
         0, 0},
    };
    for (const Case &c : cases) {
        DiploShutdown();
        DiploInit();
        SetScores({100, 100, 100, 100, 100}, {1, 2, 3, 4, 5});
        // All relations of the agent are renewed, not just the one with empire 1, because some
        // cases write to empires 2 and 3.
        for (int32_t e = 1; e < MAX_EMPIRES; e++) {
            Relation(0, e, EMPIRE_RELATION_NONE);
            AIRelationInit(Rel(agent, e), e);
        }
        AIDestroyRaceAgent(1);
        if (!c.human) {
            ASSERT_NE(AIGetOrCreateRaceAgent(1), nullptr);
        }
        c.setup();
        EXPECT_EQ(AIDipEvalWantsAlliance(agent, 1), c.wants) << c.name;
        EXPECT_EQ(AIDipEvalAcceptsAlliance(agent, 1), c.accepts) << c.name;
    }
}

TEST_F(DipEvalTest, FriendshipCandidates)
{
    // Nobody trades here, so only empires 1 and 2, or a common enemy, make
    // a friend.
    AIAgent_t *judges[5];
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        judges[e] = AIGetOrCreateRaceAgent(e);
    struct Case {
        const char *name;
        int32_t judge, race;
        std::function<void()> setup;
        int32_t wants;
    };
    // Empires 1 and 2 befriend a race without further reason, down to attitude 350 and not when
    // insulted or in a cold war. Others need a common enemy, which a hostile stance on both sides
    // or an attitude of 200 on both sides provides. The two Drovakh cases differ in the scores
    // alone, which shows that the alliance with empire 4 was what filled the limit.
    const Case cases[] = {
        {"Vessarine", 1, 0, [] {}, 1},
        {"Pellaquin", 2, 1, [] {}, 1},
        {"Korrathi", 0, 1, [] {}, 0},
        {"cool Vessarine", 1, 0, [] { Rel(AIAgentGetByRace(1), 0)->attitude = 350; }, 1},
        {"cold Vessarine", 1, 0, [] { Rel(AIAgentGetByRace(1), 0)->attitude = 349; }, 0},
        {"insulted Vessarine", 1, 0, [] { Rel(AIAgentGetByRace(1), 0)->memoryWeights[4] = 2.5; }, 0},
        {"Vessarine in a cold war", 1, 0, [] { Rel(AIAgentGetByRace(1), 0)->stance = AI_STANCE_COLDWAR; }, 0},
        {"Korrathi with a common enemy", 0, 1,
         [] {
             Meet(0, 2);
             Rel(AIAgentGetByRace(0), 2)->stance = AI_STANCE_COLDWAR;
             Rel(AIAgentGetByRace(1), 2)->stance = AI_STANCE_WAR;
         },
         1},
        {"Drovakh at its partner limit", 3, 1,
         [] {
             Meet(3, 2);
             Rel(AIAgentGetByRace(3), 2)->attitude = 200;
             Rel(AIAgentGetByRace(1), 2)->attitude = 200;
             Relation(3, 4, EMPIRE_RELATION_ALLIANCE);
         },
         0},
        {"Drovakh last, its limit raised", 3, 1,
         [] {
             Meet(3, 2);
             Rel(AIAgentGetByRace(3), 2)->attitude = 200;
             Rel(AIAgentGetByRace(1), 2)->attitude = 200;
             Relation(3, 4, EMPIRE_RELATION_ALLIANCE);
             // Empires 3 and 4 swap places so that the places stay distinct once empire 3 has
             // become last.
             GCurrentGame.stats.lastScoreGain[3] = 50;
             GCurrentGame.stats.gainRank[3] = 5;
             GCurrentGame.stats.gainRank[4] = 4;
         },
         1},
    };
    for (const Case &c : cases) {
        SetScores({100, 100, 100, 100, 100}, {1, 2, 3, 4, 5});
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            GEmpires[e].racesMet = RaceSet{};
            for (int32_t o = 0; o < MAX_EMPIRES; o++) {
                // Each direction is cleared on its own here, as the loops visit every pair twice.
                // An empire has no relation to itself to initialise.
                GEmpires[e].relation[o] = EMPIRE_RELATION_NONE;
                if (o != e)
                    AIRelationInit(Rel(judges[e], o), o);
            }
        }
        c.setup();
        EXPECT_EQ(AIDipEvalWantsFriendship(judges[c.judge], c.race), c.wants) << c.name;
    }
}

TEST_F(DipEvalTest, SubjectSystemsInReach)
{
    // Empire 1 holds system 2 (row 9, column 4).
    Own(1, 2);
    struct Case {
        const char *name;
        int32_t inhabitants;
        uint8_t status;
        double zone;   // empire 0's range there
        int32_t count;
    };
    // A system counts when its inhabitants are not the owner's own people, it is conquered rather
    // than colonised, and it lies in our short or medium range. The last three rows each break one
    // of these conditions.
    const Case cases[] = {
        {"a conquered people", ALIENS_MINOR_A, SOLAR_STATUS_CONQUERED, PATHFIND_CELL_SHORT, 1},
        {"in medium range", ALIENS_MINOR_A, SOLAR_STATUS_CONQUERED, PATHFIND_CELL_MEDIUM, 1},
        {"in long range only", ALIENS_MINOR_A, SOLAR_STATUS_CONQUERED, PATHFIND_CELL_LONG, 0},
        {"a colony of another people", ALIENS_MINOR_A, SOLAR_STATUS_COLONY, PATHFIND_CELL_SHORT, 0},
        {"its own people", 1, SOLAR_STATUS_CONQUERED, PATHFIND_CELL_SHORT, 0},
    };
    for (const Case &c : cases) {
        SolarSystem_t *system = GalaxyGetSystem(2);
        system->inhabitants = (uint16_t)c.inhabitants;
        system->status = c.status;
        // Writes the range of empire 0 at the cell of system 2, since reach is judged from the
        // asking agent's side and not from the owner's.
        GridMapSetClipped(PathFindGetRangeGrid(0), c.zone, 9, 4);
        EXPECT_EQ(AIDipEvalCountSubjectSystemsInReach(agent, 1), c.count) << c.name;
    }
    EXPECT_EQ(AIDipEvalCountSubjectSystemsInReach(AIGetOrCreateRaceAgent(ALIENS_MINOR_A), 1), 0);
}

TEST_F(DipEvalTest, AffiliationsOfferedAndAccepted)
{
    // Agent 0 and the computer-played empire 1 under a friendship treaty,
    // both of strength 100 and the others of none, for 50 turns.
    AIAgent_t *other = AIGetOrCreateRaceAgent(1);
    struct Case {
        const char *name;
        std::function<void()> setup;
        int32_t wants, accepts;
    };
    // Wanting takes goodwill of at least 1, accepting is content with 0, and -1 spoils both.
    // Outsiders at 150 turn the idea down although the partners together have 200; a foe both are
    // cold towards brings it back. Non-aggression is too little, but monsters in our own territory
    // make us accept even without peace.
    const Case cases[] = {
        {"friends stronger than the rest", [] {}, 1, 1},
        {"no peace", [] { DiploShutdown(); DiploInit(); Relation(0, 1, EMPIRE_RELATION_NONE); }, 0, 0},
        {"no goodwill", [] { Rel(AIAgentGetByRace(0), 1)->goodwill = 0; }, 0, 1},
        {"ill will", [] { Rel(AIAgentGetByRace(0), 1)->goodwill = -1; }, 0, 0},
        {"a grudge", [] { Rel(AIAgentGetByRace(0), 1)->grudge = 3; }, 0, 0},
        {"lukewarm", [] { Rel(AIAgentGetByRace(0), 1)->attitude = 449; }, 0, 0},
        {"the rest stronger", [] { GCurrentGame.stats.power1[2] = 150; }, 0, 0},
        {"the rest stronger, a shared foe",
         [] {
             GCurrentGame.stats.power1[2] = 150;
             Meet(0, 2);
             Meet(1, 2);
             Rel(AIAgentGetByRace(0), 2)->stance = AI_STANCE_COLDWAR;
             Rel(AIAgentGetByRace(1), 2)->stance = AI_STANCE_COLDWAR;
         },
         1, 1},
        {"only non-aggression",
         [] {
             DiploShutdown();
             DiploInit();
             Peace(0, 1, TREATY_PEACE_NON_AGGRESSION);
         },
         0, 0},
        {"monsters, no peace",
         [] {
             DiploShutdown();
             DiploInit();
             Relation(0, 1, EMPIRE_RELATION_NONE);
             // The monsters case needs three things to agree: mask 0x1 makes the sector ours,
             // force 9 stands in it, and the number 9 is entered in the galaxy's list of monsters.
             GalaxyGetSector(At(9, 0))->territoryMask = 0x1;
             Force(9, 38, At(9, 0), {115}, 200);
             // The entry is allocated through the list and then handed over to it, so the list
             // frees it when the next case destroys the list.
             int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
             *item = 9;
             GdlListAppend(GGalaxy.monsters, item);
         },
         0, 1},
    };
    for (const Case &c : cases) {
        DiploShutdown();
        DiploInit();
        GHeapClear(GShipList);
        GHeapClear(GTForceList);
        // The list holds force numbers, so it is replaced together with the cleared force heap; an
        // old entry would otherwise name a force that is gone.
        GdlListDestroy(GGalaxy.monsters);
        GGalaxy.monsters = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            GEmpires[e].racesMet = RaceSet{};
            GCurrentGame.stats.power1[e] = e < 2 ? 100 : 0;
        }
        for (int32_t e = 2; e < MAX_EMPIRES; e++) {
            AIRelationInit(Rel(agent, e), e);
            AIRelationInit(Rel(other, e), e);
        }
        AIRelationInit(Rel(agent, 1), 1);
        // Set after AIRelationInit, which would overwrite it. A goodwill of 1 is just enough for
        // the first case to want the affiliation.
        Rel(agent, 1)->goodwill = 1;
        Peace(0, 1, TREATY_PEACE_FRIENDSHIP);
        c.setup();
        EXPECT_EQ(AIDipEvalWantsAffiliation(agent, 1, 50), c.wants) << c.name;
        EXPECT_EQ(AIDipEvalAcceptsAffiliation(agent, 1, 50), c.accepts) << c.name;
    }
}

TEST_F(DipEvalTest, InvadingNeedsAnInvasionUnderWay)
{
    Own(1, 2);
    AITask_t *invade = AITaskCreate(agent, AI_TASK_INVADE, 0, NULL, NULL);
    ASSERT_NE(invade, nullptr);
    // The invaded empire is found through the destination: row 9, column 4 is system 2, which
    // belongs to empire 1.
    invade->destination = At(9, 4);
    EXPECT_EQ(AIDipEvalIsInvading(agent, 1), 0);   // not gathering yet
    // The task alone is no invasion; the same destination turns from 0 to 1 once the troops are
    // gathering. Empire 2 still answers 0, since the system is not its own.
    invade->state = AI_TASK_STATE_GATHERING;
    EXPECT_EQ(AIDipEvalIsInvading(agent, 1), 1);
    EXPECT_EQ(AIDipEvalIsInvading(agent, 2), 0);
    invade->destination = At(9, 5);                 // no system there
    EXPECT_EQ(AIDipEvalIsInvading(agent, 1), 0);
}

}  // namespace
