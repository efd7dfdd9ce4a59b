// Treaty proposals to a computer empire: the values of the kinds, the
// answer drawn against the value, the answer orders and their statements,
// the bookkeeping of an acceptance, proposals that are malformed, and the
// offer-proposal task with its saved data.
#include "source/ai/aiemppro.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempdip.h"
#include "source/ai/aimindip.h"
#include "source/ai/aiminor.h"
#include "source/game/diplo/diplo.h"
#include "source/game/economy/economy.h"
#include "source/game/turn/orders.h"
#include "source/lexicon/lexicon.h"
#include "source/util/random.h"
#include "tests/source/ai/aisavefile.h"
#include "tests/source/ai/evalworld.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/tdbcompile.h"

namespace {

// The statement keys of the answers (part | topic | reason).
const uint32_t kAnswerKeys[] = {0x002B, 0x002C, 0x5B2B, 0x5B2C, 0x5C53, 0x5C54, 0x1353, 0x1354,
                                0x0D53, 0x0D54, 0x605B, 0x605C, 0x5F5B, 0x5F5C, 0x0104};

// Turns a statement key into the text stored for it, so comparing an answer's statement also shows
// which key was looked up: 0x5B2C becomes "s5B2C" and 0x0104 becomes "s0104", padded to four hex
// digits.
std::string KeyText(uint32_t key)
{
    // Room for the letter, the eight hex digits a 32-bit key can take at most, and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "s%04X", (unsigned)key);
    return text;
}

// The fixture for an empire 0 that receives proposals from empire 1. A test sets the relation,
// treasury or met races, passes a treaty to Deliver or straight to an evaluation, then reads the
// reaction from the relation and the answer from the order list. The order list and the relation
// outlive a single delivery, so tests that loop over cases reset what they count.
class ProposalTest : public EvalWorld {
protected:
    AIAgent_t *other = nullptr;

    void SetUp() override
    {
        EvalWorld::SetUp();
        // Empire 0's diplomatic texts: each answer's text names its key; the
        // war pact's acceptance names its target.
        std::vector<TdbEntryDef_t> entries;
        // The key 0x0D53 gets a text with a placeholder instead of its own name, because the
        // acceptance of a war pact has to fill in the target race. Tests that expect this
        // statement must compare it with the expanded text.
        for (uint32_t key : kAnswerKeys)
            entries.push_back({AI_STATEMENT_BIT_BASE | key, key == 0x0D53 ? "against %1" : KeyText(key), "k", 1});
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        ASSERT_EQ(TdbBuildDatabase("kdiplomt", &entries, &image, &errors), 1);
        // The archive open until now is closed first, so the one opened next has to carry the ship
        // list as well as the texts.
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("emppro.res", {TestArchiveMember_t("shiplist.sst", EvalShipClasses()),
                                                 TestArchiveMember_t("kdiplomt.tdb", image)}),
                  "");
        // Empire 0 trails in score gain (an alliance is then worth its
        // attitude to it); no runaway leader.
        GCurrentGame.stats.lastScoreGain[0] = 40;
        // Gives empire 0 the last rank, MAX_EMPIRES, and every other empire its own index: empire
        // 1 is first, empire 2 second. No two empires share a rank.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GCurrentGame.stats.gainRank[e] = (uint16_t)(e == 0 ? MAX_EMPIRES : e);
        other = AIGetOrCreateRaceAgent(1);
        ASSERT_NE(other, nullptr);
        EconomyRegisterOrderTypes();
        // A constant seed makes the sequence of draws the same in each run, which the
        // acceptance-rate test relies on to give a repeatable count.
        RandomSeedGame(4242, 1);
    }

    // An empty order list.
    static void ResetOrders()
    {
        // The order types are registered again after the list is rebuilt, just as in SetUp; the
        // test of malformed proposals creates an economy order after such a reset.
        OrdersShutdown();
        OrdersInit();
        EconomyRegisterOrderTypes();
    }

    // Builds a treaty from empire 1 to empire 0 unless told otherwise. Index 0 of the pays,
    // amount, paymentMode, cedes and joinsWar arrays belongs to partyA and index 1 to partyB, so
    // with the defaults index 0 is the proposer's side and index 1 the agent's. The duration of 50
    // turns is exactly one block when a payment per turn is valued.
    static Treaty_t Make(int32_t type, int32_t level = 0, int32_t proposer = 1, int32_t recipient = 0)
    {
        Treaty_t treaty;
        TreatyInit(&treaty);
        treaty.type = type;
        treaty.peaceLevel = level;
        treaty.partyA = (int16_t)proposer;
        treaty.partyB = (int16_t)recipient;
        treaty.duration = 50;
        return treaty;
    }

    // The proposal delivered to the agent, answered.
    int32_t Deliver(const Treaty_t &treaty)
    {
        // The order needs an empire from 0 to 4 even when the treaty names a bad proposer. With
        // partyA 40 the order is created for empire 1 while the treaty inside still says 40, so it
        // is the treaty's party that the handler has to check.
        Order_t *order = OrdersNew(ORDER_DIPLOMACY, treaty.partyA >= 0 && treaty.partyA < 5 ? treaty.partyA : 1);
        EXPECT_NE(order, nullptr);
        // ASSERT_NE returns without a value and cannot be used in a function that returns one,
        // hence the check by hand and the -1, which no caller expects as an answer.
        if (order == nullptr)
            return -1;
        DiploOrder_t *data = DiploOrderGetData(order);
        data->subType = DIPLO_PROPOSE;
        TreatyCopy(&treaty, &data->treaty);
        // The result does not tell acceptance from refusal for every kind: a refused demand
        // returns 1 too. Tests read the subType of the submitted order for that. The proposal is
        // freed here after the call.
        const int32_t answer = AIEmpProHandleProposal(agent, order);
        OrdersFree(order);
        return answer;
    }

    // The diplomacy orders of the empire in the order list.
    static std::vector<DiploOrder_t> Submitted(int32_t empire = 0) { return EvalDiploOrders(empire); }

    // The next RandomReal draw, the generator left as it was.
    static float NextDraw()
    {
        // Peeks at the draw the code under test will make next. Restoring the state is essential:
        // otherwise that code would get the following number and the prediction would not match.
        SeedInfo_t state;
        RandomCopyState(&state);
        const float draw = RANDOM_REAL();
        RandomRestoreState(&state);
        return draw;
    }

    // What the answering agent holds about the proposer. Tests write attitude, stance and
    // receptiveness here before a delivery and read the marks and penalties from the same relation
    // afterwards.
    AIRelation_t *ToOther() { return Rel(agent, 1); }

    // Empire 2, met, is in a cold war with the agent and at war with
    // empire 1.
    static void CommonEnemy()
    {
        // Static, and reaching the agents by race, so that the case lambdas can call it without
        // capturing the fixture.
        Meet(0, 2);
        Rel(AIAgentGetByRace(0), 2)->stance = AI_STANCE_COLDWAR;
        Rel(AIAgentGetByRace(1), 2)->stance = AI_STANCE_WAR;
    }
};

// ---------------------------------------------------------------------------
// The answer rule

TEST_F(ProposalTest, TheValueIsPlayedAgainstOneDrawOnlyWhenAboveZero)
{
    // An alliance is worth (attitude - 750) / 250 to the agent.
    struct Case {
        // 700 gives -50 / 250 = -0.2, 950 gives 200 / 250 = 0.8 and 1000 gives 1.0. 750 sits
        // exactly on zero and belongs with the refusals that make no draw.
        int16_t attitude;
        double value;
    } cases[] = {{700, -0.2}, {750, 0.0}, {950, 0.8}, {1000, 1.0}};
    for (const Case &c : cases) {
        ToOther()->attitude = c.attitude;
        // Clears the mark an acceptance leaves, so that one round's result cannot influence the
        // next.
        ToOther()->proposalsIn = 0;
        const Treaty_t treaty = Make(TREATY_ALLIANCE);
        EXPECT_NEAR(AIEmpProEvaluateProposal(agent, &treaty), c.value, 1e-12) << c.attitude;
        const float draw = NextDraw();
        // Taken after NextDraw has put the generator back, so any later difference comes from the
        // answer itself.
        const int32_t seed = RandomGetSeed();
        const int32_t accepted = AIEmpProAnswerAlliance(agent, &treaty);
        if (c.value <= 0.0) {
            EXPECT_EQ(RandomGetSeed(), seed) << "no draw at " << c.attitude;
            EXPECT_EQ(accepted, 0);
        } else {
            EXPECT_NE(RandomGetSeed(), seed) << "a draw at " << c.attitude;
            // The comparison is inclusive, and the draw is widened to double as here before it is
            // compared. A draw equal to the value still accepts.
            EXPECT_EQ(accepted, (double)draw <= c.value ? 1 : 0) << c.attitude;
        }
    }
    EXPECT_TRUE(EvalAsserts().empty());
}

TEST_F(ProposalTest, AValueOf08AcceptsFourTimesInFive)
{
    ToOther()->attitude = 950;
    const Treaty_t treaty = Make(TREATY_ALLIANCE);
    // With 4000 runs about 3200 acceptances are expected. The standard error is sqrt(0.8 x 0.2 /
    // 4000), about 0.0063, so the tolerance of 0.025 is roughly four of them and admits counts
    // from 3100 to 3300.
    const int32_t runs = 4000;
    int32_t accepted = 0;
    for (int32_t i = 0; i < runs; i++) {
        ToOther()->proposalsIn = 0;
        accepted += AIEmpProAnswerAlliance(agent, &treaty);
    }
    EXPECT_NEAR((double)accepted / runs, 0.8, 0.025);
    // A value of 1.0 never refuses.
    ToOther()->attitude = 1000;
    for (int32_t i = 0; i < 200; i++) {
        ToOther()->proposalsIn = 0;
        EXPECT_EQ(AIEmpProAnswerAlliance(agent, &treaty), 1);
    }
}

TEST_F(ProposalTest, TheOfferedPriceRule)
{
    // A price of zero or less is met by anything, and an offer at or above the price is worth 1.0.
    // In between the value is offered / price, but only from 80 percent up: 32 of 40 is 0.8, while
    // 31 of 40 would be 0.775 and drops to 0.
    struct Case {
        int32_t offered, price;
        double value;
    } cases[] = {
        {0, 0, 1.0},     {0, -5, 1.0},  {100, 100, 1.0}, {150, 100, 1.0}, {80, 100, 0.8},
        {79, 100, 0.0},  {90, 100, 0.9}, {32, 40, 0.8},  {31, 40, 0.0},   {0, 80, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AIEmpProPriceValue(c.offered, c.price), c.value) << c.offered << " of " << c.price;
}

TEST_F(ProposalTest, TheOfferedValueCountsAmountsWithinTheWantedRange)
{
    // At the least income of 50: 10 points a turn per 50-turn block, or
    // trunc(4 x sqrt(20 x credits / 50)) for a lump sum; 1.25 times that.
    struct Case {
        // Six credits a turn for 50 turns make 6 x 10 = 60, times 1.25 = 75. 25 turns hold no
        // whole block and count 0; an unlimited duration counts as three blocks, 225. A lump sum
        // of 10 gives 4 x sqrt(4) = 8, then 10. The two largest amounts per turn give the same
        // 1228762, since an amount counts as 32767 at most: 32767 x 30 x 1.25, fraction dropped.
        // The lump sum follows the same cap: 457 x 1.25 gives 571.
        int32_t amount, mode, duration;
        int32_t value;
    } cases[] = {
        {6, 1, 50, 75},
        {6, 1, 25, 0},
        {6, 1, TREATY_DURATION_UNLIMITED, 225},
        {6, 1, -50, 0},
        {-6, 1, 50, 0},
        {10, 0, 50, 10},
        {-10, 0, 50, 0},
        {32767, 1, TREATY_DURATION_UNLIMITED, 1228762},
        {2147483647, 1, TREATY_DURATION_UNLIMITED, 1228762},
        {2147483647, 0, 50, 571},
    };
    for (const Case &c : cases) {
        Treaty_t treaty = Make(TREATY_PEACE);
        // The pays flag is left alone on purpose of the check: the amount and its mode are enough
        // for the offer to count.
        treaty.amount[0] = c.amount, treaty.paymentMode[0] = c.mode, treaty.duration = c.duration;
        EXPECT_EQ(AIEmpProOfferedValue(agent, &treaty, 0), c.value) << c.amount << " " << c.duration;
    }
}

TEST_F(ProposalTest, AClosedEmpireIsRefusedWithoutAnEvaluation)
{
    // At 1000 the alliance would be worth 1.0 and could not be refused by a draw, so the refusal
    // below can only come from the closed receptiveness.
    ToOther()->attitude = 1000;
    ToOther()->receptiveness = AI_RECEPTIVE_CLOSED;
    const int32_t seed = RandomGetSeed();
    EXPECT_EQ(Deliver(Make(TREATY_ALLIANCE)), 0);
    // An unchanged seed shows that the refusal came before any draw.
    EXPECT_EQ(RandomGetSeed(), seed);
    EXPECT_EQ(ToOther()->receptiveness, AI_RECEPTIVE_CLOSED);
    EXPECT_EQ(ToOther()->proposalsIn, 0u);
    const std::vector<DiploOrder_t> orders = Submitted();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].subType, DIPLO_REJECT);
    EXPECT_EQ(orders[0].hasStatement, 1);
    EXPECT_STREQ(orders[0].statement, "s0104");
    EXPECT_EQ(orders[0].treaty.type, TREATY_ALLIANCE);
}

TEST_F(ProposalTest, AnOutstandingProposalOfTheAgentsOwnLeavesTheProposalUnanswered)
{
    ToOther()->attitude = 1000;
    // Either field with a bit set is enough to block the answer, including the bit named as
    // unused, so the check is for a nonzero value and not for known kinds. The alliance itself is
    // worth 1.0 here and would otherwise be accepted.
    struct Case {
        uint8_t out, out2;
    } cases[] = {{AI_PROPOSAL_ALLIANCE, 0}, {0, AI_PROPOSAL2_DEMAND}, {AI_PROPOSAL_UNUSED, 0}};
    for (const Case &c : cases) {
        ToOther()->proposalsOut = c.out;
        ToOther()->proposalsOut2 = c.out2;
        // Set anew for each case so that a reaction would show: an answered proposal moves the
        // receptiveness from wary to open, an unanswered one must leave it.
        ToOther()->receptiveness = AI_RECEPTIVE_WARY;
        EXPECT_EQ(Deliver(Make(TREATY_ALLIANCE)), 0);
        EXPECT_EQ(ToOther()->receptiveness, AI_RECEPTIVE_WARY);
    }
    EXPECT_TRUE(Submitted().empty());
    // Without one the proposal is answered and the agent opens up.
    ToOther()->proposalsOut = ToOther()->proposalsOut2 = 0;
    EXPECT_EQ(Deliver(Make(TREATY_ALLIANCE)), 1);
    EXPECT_EQ(ToOther()->receptiveness, AI_RECEPTIVE_OPEN);
    ASSERT_EQ(Submitted().size(), 1u);
    EXPECT_EQ(Submitted()[0].subType, DIPLO_ACCEPT);
    EXPECT_STREQ(Submitted()[0].statement, "s1353");
}

// ---------------------------------------------------------------------------
// The evaluations

TEST_F(ProposalTest, TheKindsValues)
{
    // Each set function shapes both the treaty and the world around it. The loop below resets the
    // parts the cases touch, so a case states only what differs from a non-aggression offer
    // between two empires that have met.
    struct Case {
        const char *what;
        std::function<void(Treaty_t *)> set;
        double value;
    };
    // The attitude that 50 credits are worth to this agent. The threshold cases build their
    // attitude from it, so they stay exactly on the limit whatever the scale of the conversion.
    const int32_t demandWorth = AIEmpDipAttitudeForCredits(agent, 50);
    const Case cases[] = {
        // Non-aggression while the agent holds a cold war: a price of 80.
        // Credits every turn for 50 turns are worth 10 points each at the
        // least income; the offer counts 1.25 times that.
        {"non-aggression, nothing offered",
         [](Treaty_t *t) { (void)t; Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR; }, 0.0},
        {"non-aggression, 62 of 80",
         [](Treaty_t *t) {
             Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR;
             // 5 x 10 x 1.25 is 62.5, cut to 62. That is 0.775 of the price, below the 80 percent
             // an offer must reach, so the value is 0 and not the ratio.
             t->pays[0] = 1, t->amount[0] = 5, t->paymentMode[0] = 1;
         },
         0.0},
        {"non-aggression, 75 of 80",
         [](Treaty_t *t) {
             Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR;
             // 75 of 80 is 0.9375, above the 80 percent limit, so here the ratio itself is the
             // value.
             t->pays[0] = 1, t->amount[0] = 6, t->paymentMode[0] = 1;
         },
         75.0 / 80.0},
        {"non-aggression, 87 of 80",
         [](Treaty_t *t) {
             Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR;
             t->pays[0] = 1, t->amount[0] = 7, t->paymentMode[0] = 1;
         },
         1.0},
        {"non-aggression, the amount counts whatever the flag",
         [](Treaty_t *t) {
             Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR;
             t->amount[0] = 7, t->paymentMode[0] = 1;
         },
         1.0},
        {"non-aggression, a negative amount counts 0",
         [](Treaty_t *t) {
             Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR;
             t->pays[0] = 1, t->amount[0] = -700, t->paymentMode[0] = 1;
         },
         0.0},
        // Friendship: (c - 500) / 150 with c the offer and the attitude,
        // nothing below level 4. Empire 1, with a common enemy, is one the
        // agent would befriend here; the two share no territory.
        {"friendship at 600", [](Treaty_t *t) { t->peaceLevel = 1, CommonEnemy(), Rel(AIAgentGetByRace(0), 1)->attitude = 600; },
         100.0 / 150.0},
        {"friendship at 400 for 10 a turn",
         [](Treaty_t *t) {
             // Ten a turn are worth 125 points, which lift the attitude of 400 to 525; 25 points
             // above 500 remain, divided by 150. Without the offer the same attitude stays below
             // 500 and gives 0, as the next case shows. At 800 the result is 2.0: friendship
             // values are not cut at 1.
             t->peaceLevel = 1, t->amount[0] = 10, t->paymentMode[0] = 1, CommonEnemy();
             Rel(AIAgentGetByRace(0), 1)->attitude = 400;
         },
         25.0 / 150.0},
        {"friendship at 400, nothing offered",
         [](Treaty_t *t) { t->peaceLevel = 1, CommonEnemy(), Rel(AIAgentGetByRace(0), 1)->attitude = 400; }, 0.0},
        {"friendship at 800", [](Treaty_t *t) { t->peaceLevel = 1, CommonEnemy(), Rel(AIAgentGetByRace(0), 1)->attitude = 800; },
         2.0},
        {"friendship at war", [](Treaty_t *t) { t->peaceLevel = 1, t->amount[0] = 30000, Relation(0, 1, 1); }, 0.0},
        {"affiliation at war", [](Treaty_t *t) { t->peaceLevel = 2, t->amount[0] = 30000, Relation(0, 1, 1); }, 0.0},
        {"alliance at 875", [](Treaty_t *t) { t->type = TREATY_ALLIANCE, Rel(AIAgentGetByRace(0), 1)->attitude = 875; },
         0.5},
        {"alliance, credits play no part",
         [](Treaty_t *t) {
             t->type = TREATY_ALLIANCE, t->pays[0] = 1, t->amount[0] = 30000;
             Rel(AIAgentGetByRace(0), 1)->attitude = 750;
         },
         0.0},
        {"alliance, a grudge",
         [](Treaty_t *t) {
             t->type = TREATY_ALLIANCE;
             // Without the grudge this attitude would give 1.0, so the grudge alone brings the
             // value to 0.
             Rel(AIAgentGetByRace(0), 1)->attitude = 1000, Rel(AIAgentGetByRace(0), 1)->grudge = 4;
         },
         0.0},
        // War pacts: the target must be met, at war with the agent and
        // fought jointly for a price of 0.
        {"war pact, met, at war, joint",
         [](Treaty_t *t) { t->type = TREATY_WAR_PACT, t->targetRace = 2, t->joinsWar[0] = 1, Relation(0, 2, 1); }, 1.0},
        {"war pact, target not met",
         [](Treaty_t *t) {
             // Race 3 is at war with the agent and would be fought jointly, but the loop marks
             // only races 1 and 2 as met.
             t->type = TREATY_WAR_PACT, t->targetRace = 3, t->joinsWar[0] = 1, Relation(0, 3, 1);
         },
         0.0},
        {"war pact, target 35", [](Treaty_t *t) { t->type = TREATY_WAR_PACT, t->targetRace = 35; }, 0.0},
        {"war pact, target -1", [](Treaty_t *t) { t->type = TREATY_WAR_PACT, t->targetRace = -1; }, 0.0},
        {"war pact, target 40", [](Treaty_t *t) { t->type = TREATY_WAR_PACT, t->targetRace = 40; }, 0.0},
        // Demands of 50 credits: the reserve is the credits less ten turns
        // of expenses; the agent gives in while its attitude less the
        // worth stays above 500.
        {"demand, reserve 50 of 50, attitude 600",
         [](Treaty_t *t) {
             t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = 50;
             // 100 credits less ten turns at 5 leave 50, which just covers the demand. The next
             // case has one credit less and fails with 49.
             GEmpires[0].tally[1].credits = 100, GEmpires[0].tally[1].upkeep = 5;
             Rel(AIAgentGetByRace(0), 1)->attitude = 600;
         },
         1.0},
        {"demand, reserve 49 of 50",
         [](Treaty_t *t) {
             t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = 50;
             GEmpires[0].tally[1].credits = 99, GEmpires[0].tally[1].upkeep = 5;
             Rel(AIAgentGetByRace(0), 1)->attitude = 600;
         },
         0.0},
        {"demand of nothing, a negative reserve",
         [](Treaty_t *t) {
             t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = 0;
             // The reserve is 10 - 50 = -40. Even a demand for nothing is refused then, because 0
             // is more than the reserve.
             GEmpires[0].tally[1].credits = 10, GEmpires[0].tally[1].upkeep = 5;
             Rel(AIAgentGetByRace(0), 1)->attitude = 600;
         },
         0.0},
        {"demand, a negative amount counts 0",
         [](Treaty_t *t) {
             t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = -5000;
             // The amount counts as 0 and the reserve is 0 as well, since the loop has cleared the
             // upkeep. Equality is enough, so the demand is granted.
             GEmpires[0].tally[1].credits = 0;
             Rel(AIAgentGetByRace(0), 1)->attitude = 600;
         },
         1.0},
        {"demand, attitude level 2",
         [](Treaty_t *t) { t->type = TREATY_DEMAND, Rel(AIAgentGetByRace(0), 1)->attitude = 349; }, 0.0},
        {"demand, pressed to the ceiling",
         [](Treaty_t *t) {
             t->type = TREATY_DEMAND, Rel(AIAgentGetByRace(0), 1)->attitude = 900;
             // The attitude of 900 and a demand of nothing would pass the other conditions; the
             // demand memory at its ceiling of 4.0 refuses by itself.
             Rel(AIAgentGetByRace(0), 1)->memoryWeights[AI_MEMORY_DEMAND] = 4.0;
         },
         0.0},
        {"demand, attitude at the threshold",
         [demandWorth](Treaty_t *t) {
             t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = 50;
             GEmpires[0].tally[1].credits = 1000;
             // The attitude less the worth is exactly 500. It must be above that, so the limit
             // itself refuses.
             Rel(AIAgentGetByRace(0), 1)->attitude = (int16_t)(500 + demandWorth);
         },
         0.0},
        {"demand, at the threshold but engaged in two wars",
         [demandWorth](Treaty_t *t) {
             t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = 50;
             GEmpires[0].tally[1].credits = 1000;
             AIAgent_t *a = AIAgentGetByRace(0);
             Rel(a, 1)->attitude = (int16_t)(500 + demandWorth);
             // The same attitude and the same 50 credits as in the case before, but with wars
             // against races 2 and 3 the agent gives in. Race 3 has to be met here because the
             // loop meets only 1 and 2.
             Meet(0, 2), Meet(0, 3), Rel(a, 2)->stance = AI_STANCE_WAR, Rel(a, 3)->stance = AI_STANCE_WAR;
         },
         1.0},
        {"demand, engaged but in a cold war with the proposer",
         [demandWorth](Treaty_t *t) {
             t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = 50;
             GEmpires[0].tally[1].credits = 1000;
             AIAgent_t *a = AIAgentGetByRace(0);
             // Again the attitude on the limit. The cold war with the proposer itself keeps the
             // agent from giving in, although it is also engaged with two others.
             Rel(a, 1)->attitude = (int16_t)(500 + demandWorth), Rel(a, 1)->stance = AI_STANCE_COLDWAR;
             Meet(0, 2), Meet(0, 3), Rel(a, 2)->stance = AI_STANCE_COLDWAR, Rel(a, 3)->stance = AI_STANCE_COLDWAR;
         },
         0.0},
        {"minor friendship", [](Treaty_t *t) { t->type = TREATY_MINOR_FRIENDSHIP; }, 1.0},
        {"minor affiliation", [](Treaty_t *t) { t->type = TREATY_MINOR_AFFILIATION; }, 1.0},
        {"membership", [](Treaty_t *t) { t->type = TREATY_MEMBERSHIP; }, 1.0},
        {"no type", [](Treaty_t *t) { t->type = TREATY_NONE; }, 0.0},
        {"a gift", [](Treaty_t *t) { t->type = TREATY_GIFT; }, 0.0},
        {"type 10", [](Treaty_t *t) { t->type = 10; }, 0.0},
        {"peace level 3", [](Treaty_t *t) { t->peaceLevel = 3; }, 0.0},
        {"peace level -1", [](Treaty_t *t) { t->peaceLevel = -1; }, 0.0},
        {"membership from race 40", [](Treaty_t *t) { t->type = TREATY_MEMBERSHIP, t->partyA = 40; }, 0.0},
        {"membership from race -1", [](Treaty_t *t) { t->type = TREATY_MEMBERSHIP, t->partyA = -1; }, 0.0},
        {"membership from the agent's race", [](Treaty_t *t) { t->type = TREATY_MEMBERSHIP, t->partyA = 0; }, 0.0},
    };
    // The friendship values above are worked out from attitude and offer alone. Shared territory
    // worth anything would shift them, so this is checked before the cases run.
    ASSERT_EQ(AIDipEvalSharedTerritoryValue(1, 0), 0);
    for (const Case &c : cases) {
        Treaty_t treaty = Make(TREATY_PEACE);
        // Cases write to relations, the tally and the met races, which all belong to the shared
        // world, so each round starts them afresh. Race 1 has no relation to itself, hence the
        // skip for the other agent.
        for (int32_t r = 1; r < 5; r++) {
            AIRelationInit(Rel(agent, r), r);
            if (r != 1)
                AIRelationInit(Rel(other, r), r);
            Relation(0, r, EMPIRE_RELATION_NONE);
        }
        GEmpires[0].tally[1] = EmpireTally_t{};
        // Emptied before races 1 and 2 are met again, so that race 3, which some cases meet, is
        // unknown once more in the next round.
        RaceSetClear(&GEmpires[0].racesMet);
        Meet(0, 1);
        Meet(0, 2);
        // Has to come after the resets, which would otherwise wipe what the case sets up.
        c.set(&treaty);
        EXPECT_NEAR(AIEmpProEvaluateProposal(agent, &treaty), c.value, 1e-12) << c.what;
    }
    // The streamed message is evaluated only when the expectation fails, that is when the list has
    // a first entry, so front() is not called on an empty list.
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
}

TEST_F(ProposalTest, AMinorRaceWeighsProposalsThroughItsOwnEvaluation)
{
    AIAgent_t *minor = AIGetOrCreateRaceAgent(ALIENS_MINOR_A);
    ASSERT_NE(minor, nullptr);
    // Attitude 500 (level 4) and no credits: a quarter of the way from 450
    // to 650.
    AIRelation_t *relation = AIAgentGetRelation(minor, 0);
    ASSERT_NE(relation, nullptr);
    relation->attitude = 500;
    // The parties are the other way round from the default: empire 0 proposes and the minor race
    // answers.
    Treaty_t treaty = Make(TREATY_MINOR_FRIENDSHIP, 0, 0, ALIENS_MINOR_A);
    // The general evaluation must hand a minor race over to the minor evaluation unchanged, so
    // equality is exact. The value is (500 - 450) / (650 - 450) = 0.25, which a double holds
    // exactly.
    EXPECT_EQ(AIEmpProEvaluateProposal(minor, &treaty), AIMinDipEvaluateProposal(minor, &treaty));
    EXPECT_EQ(AIEmpProEvaluateProposal(minor, &treaty), 0.25);
}

// ---------------------------------------------------------------------------
// Acceptances

TEST_F(ProposalTest, AnAcceptanceMarksTheRelationAndCommitsThePayment)
{
    struct Case {
        const char *what;
        int32_t type, level;
        uint32_t bit;
        // The slot of proposalTurns that receives the current turn, which is 0 here. Only the
        // non-aggression and alliance acceptances use one; the others leave every slot at -1.
        int32_t turnIndex;   // -1 none
        // Whether the 30 credits of the agent's side are taken from its free credits. They are for
        // non-aggression and the war pact; for the other kinds the amounts in the treaty have no
        // effect.
        int32_t paid;        // the agent's payment committed
        const char *statement;
    } cases[] = {
        {"non-aggression", TREATY_PEACE, 0, AI_PROPOSAL_PEACE0, 3, 1, "s002B"},
        {"alliance", TREATY_ALLIANCE, 0, AI_PROPOSAL_ALLIANCE, 4, 0, "s1353"},
        {"war pact", TREATY_WAR_PACT, 0, AI_PROPOSAL_WAR_PACT, -1, 1, "against "},
        {"minor friendship", TREATY_MINOR_FRIENDSHIP, 0, AI_PROPOSAL_PEACE1, -1, 0, nullptr},
        {"minor affiliation", TREATY_MINOR_AFFILIATION, 0, AI_PROPOSAL_PEACE2, -1, 0, nullptr},
        {"membership", TREATY_MEMBERSHIP, 0, AI_PROPOSAL_MEMBERSHIP, -1, 0, nullptr},
    };
    Meet(0, 1);
    Meet(0, 2);
    Relation(0, 2, EMPIRE_RELATION_WAR);
    for (const Case &c : cases) {
        // The count of exactly one order below holds only if the answers of earlier cases are
        // gone.
        ResetOrders();
        AIRelationInit(ToOther(), 1);
        // Together with the terms below this makes each kind worth 1.0 or more, so no draw can
        // refuse: the alliance through the attitude, non-aggression through 87 points against 80,
        // the war pact through a met enemy fought jointly.
        ToOther()->attitude = 1000;
        ToOther()->stance = AI_STANCE_COLDWAR;  // a non-aggression price of 80
        // The turn is 0 in this test, so the slots start at -1 to make a recorded turn visible.
        for (int16_t &turn : ToOther()->proposalTurns)
            turn = -1;
        agent->treasury.freeCredits = 100;
        agent->treasury.freePerTurn = 20;
        Treaty_t treaty = Make(c.type, c.level);
        treaty.pays[0] = 1, treaty.amount[0] = 7, treaty.paymentMode[0] = 1;  // worth 87
        treaty.targetRace = 2, treaty.joinsWar[0] = 1;
        treaty.pays[1] = 1, treaty.amount[1] = 30, treaty.paymentMode[1] = 0;
        EXPECT_EQ(Deliver(treaty), 1) << c.what;
        EXPECT_EQ(ToOther()->proposalsIn, c.bit) << c.what;
        for (int32_t k = 0; k < AI_STATEMENT_KINDS; k++)
            EXPECT_EQ(ToOther()->proposalTurns[k], k == c.turnIndex ? 0 : -1) << c.what << " " << k;
        // 100 less the lump sum of 30 is 70. The per-turn figure must not move, since the payment
        // is not a recurring one.
        EXPECT_EQ(agent->treasury.freeCredits, c.paid ? 70 : 100) << c.what;
        EXPECT_EQ(agent->treasury.freePerTurn, 20) << c.what;
        const std::vector<DiploOrder_t> orders = Submitted();
        ASSERT_EQ(orders.size(), 1u) << c.what;
        EXPECT_EQ(orders[0].subType, DIPLO_ACCEPT) << c.what;
        EXPECT_EQ(orders[0].treaty.type, c.type) << c.what;
        EXPECT_EQ(orders[0].hasStatement, c.statement != nullptr ? 1 : 0) << c.what;
        if (c.statement != nullptr && c.type != TREATY_WAR_PACT) {
            EXPECT_STREQ(orders[0].statement, c.statement) << c.what;
        }
        if (c.type == TREATY_WAR_PACT) {
            // The target's name takes the place of %1, so the expected text is built from the
            // lexicon and not from a key.
            EXPECT_EQ(std::string(orders[0].statement), std::string("against ") + LexiconGetRaceName(2));
        }
    }
    // A payment every turn comes out of the free per-turn credits.
    AIRelationInit(ToOther(), 1);
    ToOther()->stance = AI_STANCE_COLDWAR;
    // Fewer than the 12 a turn the treaty costs: 5 - 12 = -7. The acceptance goes through anyway,
    // so the free figures can turn negative and code reading them has to cope with that.
    agent->treasury.freePerTurn = 5;
    Treaty_t treaty = Make(TREATY_PEACE);
    treaty.amount[0] = 7, treaty.paymentMode[0] = 1;
    treaty.pays[1] = 1, treaty.amount[1] = 12, treaty.paymentMode[1] = 1;
    EXPECT_EQ(Deliver(treaty), 1);
    EXPECT_EQ(agent->treasury.freePerTurn, -7);
    // The free figures have no floor but the 32-bit one.
    AIRelationInit(ToOther(), 1);
    ToOther()->stance = AI_STANCE_COLDWAR;
    // The sum would be -4000000000, outside 32 bits, and stops at INT32_MIN instead of wrapping to
    // a positive number. The payment is taken in full here, without the 32767 limit that applies
    // when an offer is valued.
    agent->treasury.freeCredits = -2000000000;
    treaty.amount[1] = 2000000000, treaty.paymentMode[1] = 0;
    EXPECT_EQ(Deliver(treaty), 1);
    EXPECT_EQ(agent->treasury.freeCredits, INT32_MIN);
}

TEST_F(ProposalTest, ARefusalCarriesTheRefusalStatementAndMarksNothing)
{
    // Non-aggression and friendship share one refusal text, while affiliation has its own. The low
    // attitude and the war make all of these proposals fail.
    struct Case {
        int32_t type, level;
        const char *statement;
    } cases[] = {
        {TREATY_PEACE, 0, "s002C"},
        {TREATY_PEACE, 1, "s002C"},
        {TREATY_PEACE, 2, "s5B2C"},
        {TREATY_ALLIANCE, 0, "s1354"},
        {TREATY_WAR_PACT, 0, "s0D54"},
        {TREATY_DEMAND, 0, "s5F5C"},
    };
    for (const Case &c : cases) {
        ResetOrders();
        AIRelationInit(ToOther(), 1);
        ToOther()->attitude = 100;
        Relation(0, 1, EMPIRE_RELATION_WAR);
        Treaty_t treaty = Make(c.type, c.level);
        treaty.targetRace = 2;
        const int32_t answer = Deliver(treaty);
        // A demand counts as handled even when refused, so its result is 1 where the other kinds
        // give 0. The order's subType is still a rejection.
        EXPECT_EQ(answer, c.type == TREATY_DEMAND ? 1 : 0) << c.statement;
        EXPECT_EQ(ToOther()->proposalsIn, 0u) << c.statement;
        const std::vector<DiploOrder_t> orders = Submitted();
        ASSERT_EQ(orders.size(), 1u) << c.statement;
        EXPECT_EQ(orders[0].subType, DIPLO_REJECT);
        EXPECT_STREQ(orders[0].statement, c.statement);
    }
}

TEST_F(ProposalTest, EveryDemandCostsGoodwillAndAttitudeByTheDemandMemory)
{
    GEmpires[0].tally[1].credits = 1000;
    // The attitude falls by 50 times the weight before the demand: 900 - 50 = 850 at weight 1, 900
    // - 150 = 750 at 3, 300 - 100 = 200 at 2. The weight then rises by one and stops at 4.
    // Refusing costs the same as granting, and goodwill drops by 3 either way.
    struct Case {
        const char *what;
        int16_t attitude;
        double weight;
        int32_t cedes;
        int32_t granted;
        int16_t attitudeAfter;
        double weightAfter;
        const char *statement;
    } cases[] = {
        {"granted, first demand", 900, 1.0, 0, 1, 850, 2.0, "s5F5B"},
        {"granted, third demand", 900, 3.0, 1, 1, 750, 4.0, "s605B"},
        {"refused, at the ceiling", 900, 4.0, 0, 0, 700, 4.0, "s5F5C"},
        {"refused, cold", 300, 2.0, 1, 0, 200, 3.0, "s605C"},
    };
    for (const Case &c : cases) {
        ResetOrders();
        AIRelationInit(ToOther(), 1);
        ToOther()->attitude = c.attitude;
        ToOther()->goodwill = 10;
        ToOther()->memoryWeights[AI_MEMORY_DEMAND] = c.weight;
        ToOther()->memoryTurns[AI_MEMORY_DEMAND] = -1;
        ToOther()->receptiveness = AI_RECEPTIVE_WARY;
        Treaty_t treaty = Make(TREATY_DEMAND);
        // Whether the agent's side would cede something picks the statement: 605B or 605C with it,
        // 5F5B or 5F5C without.
        treaty.cedes[1] = c.cedes;
        EXPECT_EQ(Deliver(treaty), 1) << c.what;
        EXPECT_EQ(ToOther()->receptiveness, AI_RECEPTIVE_OPEN) << c.what;
        EXPECT_EQ(ToOther()->goodwill, 7) << c.what;
        EXPECT_EQ(ToOther()->attitude, c.attitudeAfter) << c.what;
        EXPECT_EQ(ToOther()->memoryWeights[AI_MEMORY_DEMAND], c.weightAfter) << c.what;
        // The turn of the memory is recorded only when the weight stands at the ceiling
        // afterwards, so the third demand sets it and the first does not.
        EXPECT_EQ(ToOther()->memoryTurns[AI_MEMORY_DEMAND], c.weightAfter >= 4.0 ? 0 : -1) << c.what;
        // proposalsIn holds two groups of bits, and the demand belongs to the second, hence the
        // shift by 8. Only a granted demand leaves the mark.
        EXPECT_EQ(ToOther()->proposalsIn, c.granted ? (uint32_t)AI_PROPOSAL2_DEMAND << 8 : 0u) << c.what;
        const std::vector<DiploOrder_t> orders = Submitted();
        ASSERT_EQ(orders.size(), 1u) << c.what;
        EXPECT_EQ(orders[0].subType, c.granted ? DIPLO_ACCEPT : DIPLO_REJECT) << c.what;
        EXPECT_STREQ(orders[0].statement, c.statement) << c.what;
    }
    // Goodwill does not go below 0.
    AIRelationInit(ToOther(), 1);
    // A demand takes 3, so 1 would become -2 without the floor.
    ToOther()->goodwill = 1;
    Deliver(Make(TREATY_DEMAND));
    EXPECT_EQ(ToOther()->goodwill, 0);
}

// ---------------------------------------------------------------------------
// Malformed proposals

TEST_F(ProposalTest, MalformedProposalsAreRefusedOrPassedOver)
{
    // Two outcomes are told apart. A bad type, level, target or amount from a real empire gets a
    // refusal; a proposer outside the races, or the agent itself, gets no order at all, since
    // there is nobody to answer.
    struct Case {
        const char *what;
        std::function<void(Treaty_t *)> set;
        int32_t answers;     // orders submitted
        int32_t subType;     // of the answer
    };
    const Case cases[] = {
        {"no type", [](Treaty_t *t) { t->type = TREATY_NONE; }, 1, DIPLO_REJECT},
        {"a gift proposed", [](Treaty_t *t) { t->type = TREATY_GIFT; }, 1, DIPLO_REJECT},
        {"a bribe proposed to an empire", [](Treaty_t *t) { t->type = TREATY_BRIBE; }, 1, DIPLO_REJECT},
        {"type 99", [](Treaty_t *t) { t->type = 99; }, 1, DIPLO_REJECT},
        {"type -3", [](Treaty_t *t) { t->type = -3; }, 1, DIPLO_REJECT},
        {"peace level 3", [](Treaty_t *t) { t->peaceLevel = 3; }, 1, DIPLO_REJECT},
        {"peace level -7", [](Treaty_t *t) { t->peaceLevel = -7; }, 1, DIPLO_REJECT},
        {"from race -1", [](Treaty_t *t) { t->partyA = -1; }, 0, 0},
        {"from race 35", [](Treaty_t *t) { t->partyA = 35; }, 0, 0},
        {"from monster 40", [](Treaty_t *t) { t->partyA = 40; }, 0, 0},
        {"from race 32767", [](Treaty_t *t) { t->partyA = 32767; }, 0, 0},
        {"from the agent itself", [](Treaty_t *t) { t->partyA = 0; }, 0, 0},
        {"a demand from race 40", [](Treaty_t *t) { t->type = TREATY_DEMAND, t->partyA = 40; }, 0, 0},
        {"war pact against race 35", [](Treaty_t *t) { t->type = TREATY_WAR_PACT, t->targetRace = 35; }, 1,
         DIPLO_REJECT},
        {"war pact against race -5", [](Treaty_t *t) { t->type = TREATY_WAR_PACT, t->targetRace = -5; }, 1,
         DIPLO_REJECT},
        {"peace for negative credits",
         [](Treaty_t *t) {
             Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR;
             // A negative lump sum counts as nothing offered against the price of 80. It must
             // neither reach the square root nor turn into a gain.
             t->pays[0] = 1, t->amount[0] = -2147483647, t->paymentMode[0] = 0;
         },
         1, DIPLO_REJECT},
        {"peace for negative credits a turn, negative duration",
         [](Treaty_t *t) {
             Rel(AIAgentGetByRace(0), 1)->stance = AI_STANCE_COLDWAR;
             t->pays[0] = 1, t->amount[0] = -9, t->paymentMode[0] = 1, t->duration = -400;
         },
         1, DIPLO_REJECT},
        {"a demand of negative credits",
         [](Treaty_t *t) { t->type = TREATY_DEMAND, t->pays[1] = 1, t->amount[1] = -1000000; }, 1, DIPLO_REJECT},
        {"friendship for a huge sum", [](Treaty_t *t) { t->peaceLevel = 1, t->amount[0] = 2147483647; }, 1,
         DIPLO_REJECT},
    };
    for (const Case &c : cases) {
        ResetOrders();
        AIRelationInit(ToOther(), 1);
        // Low enough that a demand for negative credits, which counts as a demand for nothing, is
        // still refused on attitude.
        ToOther()->attitude = 100;
        ToOther()->goodwill = 10;
        agent->treasury.freeCredits = 50;
        Treaty_t treaty = Make(TREATY_PEACE);
        c.set(&treaty);
        // The returned value is left out because it is 1 for a refused demand and 0 for the other
        // refusals; the order list decides.
        Deliver(treaty);
        const std::vector<DiploOrder_t> orders = Submitted();
        ASSERT_EQ((int32_t)orders.size(), c.answers) << c.what;
        if (c.answers > 0) {
            EXPECT_EQ(orders[0].subType, c.subType) << c.what;
        }
        if (c.answers == 0) {
            // No answer and no reaction.
            EXPECT_EQ(ToOther()->goodwill, 10) << c.what;
            EXPECT_EQ(ToOther()->receptiveness, AI_RECEPTIVE_OPEN) << c.what;
        }
        // No malformed treaty may commit a payment, nor add credits through a negative amount.
        EXPECT_EQ(agent->treasury.freeCredits, 50) << c.what;
    }
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();

    // An order that carries no diplomacy payload is no proposal.
    ResetOrders();
    // An order of another type has no diplomacy data to read, so the handler has to check the type
    // before it looks for a treaty. Missing orders and a missing agent give 0 in the same way.
    Order_t *economy = OrdersNew(ORDER_ECONOMY, 1);
    ASSERT_NE(economy, nullptr);
    EXPECT_EQ(AIEmpProHandleProposal(agent, economy), 0);
    OrdersFree(economy);
    EXPECT_EQ(AIEmpProHandleProposal(agent, nullptr), 0);
    EXPECT_EQ(AIEmpProHandleProposal(nullptr, nullptr), 0);
    EXPECT_TRUE(Submitted().empty());
}

// ---------------------------------------------------------------------------
// The offer task

TEST_F(ProposalTest, TheOfferTaskWaitsForItsCreditsAndSubmitsOnce)
{
    // An offer needs its own kind of credits: 50 lump-sum credits do not make up for the one
    // missing from 10 a turn. A gift is enacted at once, as it needs no consent, while the other
    // kinds go out as proposals.
    struct Case {
        const char *what;
        int32_t type;
        int32_t amount, mode;
        int32_t allotCredits, allotPerTurn;
        int32_t submitted;
        int32_t subType;
    } cases[] = {
        {"a gift of 100, funded", TREATY_GIFT, 100, 0, 100, 0, 1, DIPLO_ENACT},
        {"a gift of 100, 60 allotted", TREATY_GIFT, 100, 0, 60, 0, 0, 0},
        {"an alliance for 10 a turn, funded", TREATY_ALLIANCE, 10, 1, 0, 10, 1, DIPLO_PROPOSE},
        {"an alliance for 10 a turn, 9 allotted", TREATY_ALLIANCE, 10, 1, 50, 9, 0, 0},
        {"a demand, nothing to pay", TREATY_DEMAND, 0, 0, 0, 0, 1, DIPLO_PROPOSE},
    };
    for (const Case &c : cases) {
        ResetOrders();
        // Starts the committed figures at zero, so that they show only what this task holds.
        agent->treasury = AITreasury_t{};
        Treaty_t treaty = Make(c.type, 0, 0, 1);
        treaty.pays[0] = c.amount > 0, treaty.amount[0] = c.amount, treaty.paymentMode[0] = c.mode;
        AITask_t *task = AIProposeCreateOfferTask(agent, &treaty);
        ASSERT_NE(task, nullptr) << c.what;
        const int16_t id = task->id;
        EXPECT_EQ(task->type, AI_TASK_OFFER_PROPOSAL);
        EXPECT_EQ(task->expenditure, AI_TASK_EXPENDITURE_DIPLOMACY);
        EXPECT_EQ(task->parentId, -1);
        const AIOfferProposalData_t *data = (const AIOfferProposalData_t *)task->data;
        EXPECT_EQ(data->task, id);
        EXPECT_EQ(data->sent, 0);
        EXPECT_EQ(std::memcmp(&data->treaty, &treaty, sizeof(treaty)), 0) << c.what;
        const int32_t index = c.mode == 1 ? AI_RESOURCE_PER_TURN : AI_RESOURCE_CREDITS;
        EXPECT_EQ(task->resources[index].numWanted, c.amount) << c.what;
        // The sum of the two indices less the one in use is the other one, which must want
        // nothing.
        EXPECT_EQ(task->resources[AI_RESOURCE_CREDITS + AI_RESOURCE_PER_TURN - index].numWanted, 0) << c.what;
        EXPECT_EQ(AITaskIsFinished(task), 0);
        EXPECT_EQ(AITaskAllotCredits(task, c.allotCredits, c.allotPerTurn), 1);
        EXPECT_EQ(agent->treasury.committedCredits, c.allotCredits) << c.what;
        AITaskExecute(task);
        // One execution ends the task whether or not it was funded. With 60 of 100 allotted it is
        // marked as sent and finished, yet no order is submitted and there is no second try.
        EXPECT_EQ(data->sent, 1);
        EXPECT_EQ(AITaskIsFinished(task), 1);
        const std::vector<DiploOrder_t> orders = Submitted();
        ASSERT_EQ((int32_t)orders.size(), c.submitted) << c.what;
        if (c.submitted) {
            EXPECT_EQ(orders[0].subType, c.subType) << c.what;
            EXPECT_EQ(std::memcmp(&orders[0].treaty, &treaty, sizeof(treaty)), 0) << c.what;
            EXPECT_EQ(orders[0].hasStatement, 0);
        }
        // The next turn's sweep drops it and returns what it holds.
        AIAgentDestroyFinishedTasks(agent->id);
        EXPECT_EQ(AITaskGet(id), nullptr) << c.what;
        // Credits are committed when they are allotted and released when the task is destroyed. A
        // figure left over here would shrink the treasury for good.
        EXPECT_EQ(agent->treasury.committedCredits, 0) << c.what;
        EXPECT_EQ(agent->treasury.committedPerTurn, 0) << c.what;
    }
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
}

TEST_F(ProposalTest, TheOfferTasksAmountIsHeldToWhatItCanWant)
{
    struct Case {
        int32_t amount, mode;
        int32_t wanted;
    } cases[] = {{32767, 0, 32767}, {32768, 0, 32767}, {2147483647, 0, 32767}, {70000, 1, 32767}, {-40, 0, 0}};
    // The limit applies to the stored treaty as well as to the wanted resource. If only the
    // resource were held at 32767, a gift of 70000 would be paid with less than it hands over.
    for (const Case &c : cases) {
        Treaty_t treaty = Make(TREATY_GIFT, 0, 0, 1);
        treaty.pays[0] = 1, treaty.amount[0] = c.amount, treaty.paymentMode[0] = c.mode;
        // The other party's amount is checked too: a negative one becomes 0.
        treaty.amount[1] = -3;
        AITask_t *task = AIProposeCreateOfferTask(agent, &treaty);
        ASSERT_NE(task, nullptr);
        const int32_t index = c.mode == 1 ? AI_RESOURCE_PER_TURN : AI_RESOURCE_CREDITS;
        EXPECT_EQ(task->resources[index].numWanted, c.wanted) << c.amount;
        const AIOfferProposalData_t *data = (const AIOfferProposalData_t *)task->data;
        // What is enacted is what was paid for.
        EXPECT_EQ(data->treaty.amount[0], c.wanted) << c.amount;
        EXPECT_EQ(data->treaty.amount[1], 0) << c.amount;
        AITaskDestroy(task->id);
    }
    // The agent as the second party pays its own share.
    Treaty_t treaty = Make(TREATY_PEACE, 0, 2, 0);
    // The agent is partyB, so its payment is at index 1 and that is what the task wants. The
    // amount of race 2 at index 0 stays at 40000, because the limit concerns only what the agent
    // has to fund.
    treaty.pays[1] = 1, treaty.amount[1] = 40000, treaty.paymentMode[1] = 0;
    treaty.pays[0] = 1, treaty.amount[0] = 40000;
    AITask_t *task = AIProposeCreateOfferTask(agent, &treaty);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->resources[AI_RESOURCE_CREDITS].numWanted, 32767);
    EXPECT_EQ(((const AIOfferProposalData_t *)task->data)->treaty.amount[0], 40000);
    // A treaty of two other races is an error of the caller.
    Treaty_t foreign = Make(TREATY_GIFT, 0, 2, 3);
    // The ten credits belong to race 2 and not to the agent. The task is still created after the
    // assert, but it wants nothing.
    foreign.pays[0] = 1, foreign.amount[0] = 10;
    task = AIProposeCreateOfferTask(agent, &foreign);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(Asserted("Treaty Task: Treaty does not involve race\n"));
    EXPECT_EQ(task->resources[AI_RESOURCE_CREDITS].numWanted, 0);
}

TEST_F(ProposalTest, TheTasksDescribeThemselves)
{
    struct Case {
        int32_t type, level;
        const char *name;
    } cases[] = {
        {TREATY_PEACE, 0, "nonaggression"}, {TREATY_PEACE, 1, "empfriend"},    {TREATY_PEACE, 2, "empaffil"},
        {TREATY_PEACE, 7, "empaffil"},      {TREATY_ALLIANCE, 0, "alliance"},  {TREATY_WAR_PACT, 0, "warpact"},
        {TREATY_DEMAND, 0, "demand"},       {TREATY_MINOR_FRIENDSHIP, 0, "minorfriend"},
        {TREATY_MINOR_AFFILIATION, 0, "minoraffil"}, {TREATY_MEMBERSHIP, 0, "member"},
        {TREATY_GIFT, 0, "gift"},           {TREATY_BRIBE, 0, "bribe"},        {TREATY_NONE, 0, "Unknown"},
        {12, 0, "Unknown"},
    };
    for (const Case &c : cases) {
        Treaty_t treaty = Make(c.type, c.level, 0, 1);
        treaty.pays[0] = 1, treaty.amount[0] = 25;
        AITask_t *task = AIProposeCreateOfferTask(agent, &treaty);
        ASSERT_NE(task, nullptr);
        // Two per-turn credits are allotted although the treaty wants none, which shows that the
        // text reports wanted and allotted amounts separately: MINNCR stays 0 while NCRALLOC is 2.
        AITaskAllotCredits(task, 5, 2);
        char text[AI_PROPOSE_DESCRIBE_SIZE];
        AITaskDescribe(task, text);
        EXPECT_EQ(std::string(text), std::string("Offer Proposal TYPE=") + c.name +
                                         " MINCR=25 CRALLOC=5 MINNCR=0 NCRALLOC=2");
        AITaskDestroy(task->id);
    }
    AITask_t *accept = AITaskCreate(agent, AI_TASK_ACCEPT_PROPOSAL, AI_TASK_EXPENDITURE_DIPLOMACY, nullptr, nullptr);
    ASSERT_NE(accept, nullptr);
    char text[AI_PROPOSE_DESCRIBE_SIZE];
    AITaskDescribe(accept, text);
    EXPECT_STREQ(text, "Accept Proposal");
    // For this task type the call returns 0, yet the 7 credits are assigned. Executing it does
    // nothing: it stays unfinished and submits no order.
    EXPECT_EQ(AITaskAllotCredits(accept, 7, 0), 0);
    EXPECT_EQ(accept->resources[AI_RESOURCE_CREDITS].numAssigned, 7);
    AITaskExecute(accept);
    EXPECT_EQ(AITaskIsFinished(accept), 0);
    EXPECT_TRUE(Submitted().empty());
}

TEST_F(ProposalTest, TheOfferTaskComesBackFromASaveAndDamagedDataIsRefused)
{
    Treaty_t treaty = Make(TREATY_GIFT, 0, 0, 3);
    treaty.pays[0] = 1, treaty.amount[0] = 250;
    AITask_t *task = AIProposeCreateOfferTask(agent, &treaty);
    ASSERT_NE(task, nullptr);
    const int16_t id = task->id;
    // Less than the 250 wanted, so the two figures cannot be mixed up unnoticed after the load.
    AITaskAllotCredits(task, 120, 0);
    AITask_t *accept = AITaskCreate(agent, AI_TASK_ACCEPT_PROPOSAL, AI_TASK_EXPENDITURE_DIPLOMACY, nullptr, nullptr);
    ASSERT_NE(accept, nullptr);
    const int16_t acceptId = accept->id;
    // The accept task's data is filled by hand here, with race 2 as the proposer to recognise
    // after the load.
    AIAcceptProposalData_t *acceptData = (AIAcceptProposalData_t *)accept->data;
    acceptData->task = acceptId;
    acceptData->treaty = Make(TREATY_ALLIANCE, 0, 2, 0);

    const std::string path = "emppro_ai.sav";  // in the test's own work folder
    ASSERT_EQ(AISaveFileWrite(path.c_str()), 1);
    AIOfferProposalData_t *data = (AIOfferProposalData_t *)task->data;
    data->task = 999;  // set again by the load
    ASSERT_EQ(AISaveFileRead(path.c_str()), 1);
    // The tasks are looked up again by id, since a load can replace the objects and the pointers
    // from before must not be used afterwards.
    task = AITaskGet(id);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->type, AI_TASK_OFFER_PROPOSAL);
    data = (AIOfferProposalData_t *)task->data;
    EXPECT_EQ(data->task, id);
    EXPECT_EQ(data->sent, 0);
    EXPECT_EQ(std::memcmp(&data->treaty, &treaty, sizeof(treaty)), 0);
    EXPECT_EQ(task->resources[AI_RESOURCE_CREDITS].numWanted, 250);
    EXPECT_EQ(task->resources[AI_RESOURCE_CREDITS].numAssigned, 120);
    // Function pointers mean nothing outside the running program, so the load has to attach the
    // methods again according to the task's type.
    EXPECT_EQ(task->methods.execute, &AIProposeOfferExecute);
    accept = AITaskGet(acceptId);
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(((AIAcceptProposalData_t *)accept->data)->treaty.partyA, 2);
    EXPECT_EQ(accept->methods.describe, &AIProposeAcceptDescribe);

    // A damaged block is refused, and the running AI stays.
    AISaveBlocks_t blocks = AISaveFileBlocks(path.c_str());
    bool damaged = false;
    for (auto &block : blocks) {
        // Picks the offer task's block by its name, by its size of a task record plus 124 bytes of
        // data, and by the type at offset 4. The accept task's data is 4 bytes shorter and does
        // not match.
        if (block.first.rfind("AITask", 0) != 0 || block.second.size() != AI_TASK_RECORD_SIZE + 124 ||
            LeReadI32(block.second.data() + 4) != AI_TASK_OFFER_PROPOSAL)
            continue;
        // Only 0 and 1 are valid for sent, so 7 makes the block unacceptable while its size and
        // everything else still fit.
        LeWrite32(block.second.data() + AI_TASK_RECORD_SIZE + offsetof(AIOfferProposalData_t, sent), 7);
        damaged = true;
    }
    // Without a changed block the file would load normally and the refusal below would prove
    // nothing.
    ASSERT_TRUE(damaged);
    const std::string bad = "emppro_bad.sav";
    ASSERT_EQ(AISaveFileWriteBlocks(bad.c_str(), blocks), 1);
    EXPECT_EQ(AISaveFileRead(bad.c_str()), 0);
    // The task from the first load is still there, so a refused file must not have emptied the
    // running AI before its blocks were checked.
    EXPECT_NE(AITaskGet(id), nullptr);
    std::remove(path.c_str());
    std::remove(bad.c_str());

    // The checks, field by field.
    struct Case {
        const char *what;
        // The offer's data is a task id of 4 bytes, the treaty, and sent at offset 120, 124 in
        // all. The accept task has the same start without sent, so 120 bytes are right for it and
        // a bad sent value does not concern it. Types 0 and 10 are refused, and parties must lie
        // in 0 to 34.
        uint32_t size;
        uint32_t sent;
        int32_t type;
        int16_t partyA, partyB;
        int32_t offer, accept;
    } cases[] = {
        {"sound", 124, 1, TREATY_GIFT, 0, 3, 1, 1},
        {"sent 0", 124, 0, TREATY_PEACE, 4, 34, 1, 1},
        {"sent 2", 124, 2, TREATY_GIFT, 0, 3, 0, 1},
        {"sent -1", 124, 0xFFFFFFFFu, TREATY_GIFT, 0, 3, 0, 1},
        {"type 0", 124, 0, TREATY_NONE, 0, 3, 0, 0},
        {"type 10", 124, 0, 10, 0, 3, 0, 0},
        {"first party -1", 124, 0, TREATY_GIFT, -1, 3, 0, 0},
        {"second party 35", 124, 0, TREATY_GIFT, 0, 35, 0, 0},
        {"short", 123, 0, TREATY_GIFT, 0, 3, 0, 0},
        {"the accept task's size", 120, 0, TREATY_GIFT, 0, 3, 0, 1},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes(124, 0);
        LeWrite32(bytes.data() + 4 + offsetof(Treaty_t, type), (uint32_t)c.type);
        LeWrite16(bytes.data() + 4 + offsetof(Treaty_t, partyA), (uint16_t)c.partyA);
        LeWrite16(bytes.data() + 4 + offsetof(Treaty_t, partyB), (uint16_t)c.partyB);
        LeWrite32(bytes.data() + 120, c.sent);
        EXPECT_EQ(AITaskCheckTypeData(AI_TASK_OFFER_PROPOSAL, bytes.data(), c.size), c.offer) << c.what;
        // A full-size case is cut to the accept task's 120 bytes, so both checks see the same
        // treaty. The 123-byte case is passed as it is and fits neither task.
        EXPECT_EQ(AITaskCheckTypeData(AI_TASK_ACCEPT_PROPOSAL, bytes.data(), c.size == 124 ? 120 : c.size),
                  c.size == 123 ? 0 : c.accept)
            << c.what;
    }
}

}  // namespace
