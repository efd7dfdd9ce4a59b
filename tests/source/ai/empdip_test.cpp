// The empire agent's diplomacy step: the conversions' range, the
// statements and their reasons, the offers' gating and terms, war
// declarations, the envy, the stances and the relation upkeep.
#include "source/ai/aiempdip.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiemppro.h"
#include "source/ai/aiinvade.h"
#include "source/game/alien.h"
#include "source/game/diplo/diplo.h"
#include "source/game/economy/economy.h"
#include "source/game/empire.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/turntimer.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "tests/source/ai/evalworld.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/tdbcompile.h"

namespace {

// The turn the fixture sets as current. At 50, stamps written as TURN minus a few turns stay above
// 0, which the gating test uses for a statement that was never made; its longest look back, 18
// turns, gives 32.
#define TURN 50

// Every statement key the diplomacy forms (part | topic | reason); the two
// that name a race hold %1.
const uint32_t kKeys[] = {0x0018, 0x0620, 0x0039, 0x0041, 0x2A7A, 0x297A, 0x287A, 0x1E72, 0x1D72, 0x2672,
                          0x2272, 0x2572, 0x2472, 0x6A72, 0x2772, 0x2172, 0x2072, 0x1C72, 0x0D52, 0x615A,
                          0x4B2A, 0x5C52, 0x5B2A, 0x622A, 0x1352, 0x1552};

// The default text of a key is its own number, so a joined statement shows which parts were picked
// and in what order: 0x0018, 0x4B2A and 0x0039 give "s0018s4B2As0039". The two keys with a
// placeholder also show where the race name lands.
std::string KeyText(uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof(text), "s%04X", (unsigned)key);
    return key == 0x0D52 || key == 0x1552 ? text + std::string(" %1") : text;
}

// The three fields occupy separate bits, so OR-ing them gives the number used in kKeys: 0x70 | 2 |
// 0x1C00 is 0x1C72. A reason added to the diplomacy needs its combined key in that table as well,
// or the test archive holds no text for it.
uint32_t KeyOf(const AIEmpDipKey_t &key) { return key.part | key.topic | key.reason; }

// A small galaxy where empire 0 is played by the inherited agent and empire 1 by a second one,
// while the other empires have no agent unless a test makes one. Tests put values into the
// relations and game statistics, run one part of the diplomacy step and read back the queued
// orders, the relation fields and the state of the random generator.
class EmpDipTest : public EvalWorld {
protected:
    // Empire 1's agent. Offers to an empire with an agent are weighed by that agent first, which
    // is why empires 1 and 2 behave differently in the peace test.
    AIAgent_t *other = nullptr;

    // Some tests call this again after TearDown to get a new world in the middle of a loop, so
    // whatever is set up here has to be undone there. The archive goes in after the base set-up
    // because OpenTexts works on the agent made by it.
    void SetUp() override
    {
        EvalWorld::SetUp();
        OpenTexts({});
        other = AIGetOrCreateRaceAgent(1);
        ASSERT_NE(other, nullptr);
        EconomyRegisterOrderTypes();
        TurnTimerCreateQueue();
        GCurrentGame.turn = TURN;
        // Meetings are entered in both directions, but just between empire 0 and the others. A
        // test that needs two other empires to know each other, such as 1 and 3, has to call Meet
        // itself.
        for (int32_t e = 1; e < MAX_EMPIRES; e++) {
            Meet(0, e);
            Meet(e, 0);
        }
        // A fixed seed makes the draws, and with them the loops that wait for a lucky one, the
        // same on each run. Another seed or an extra draw in the step shifts every later result.
        RandomSeedGame(777, 1);
    }

    void TearDown() override
    {
        TurnTimerDestroyQueue();
        EvalWorld::TearDown();
    }

    // Empire 0's diplomatic texts: each key's text names it, unless given.
    void OpenTexts(const std::map<uint32_t, std::string> &texts)
    {
        std::vector<TdbEntryDef_t> entries;
        // One entry is made per key in kKeys, whatever the map holds. A text given under a number
        // that is not in kKeys is therefore ignored without an error.
        for (uint32_t key : kKeys) {
            const auto given = texts.find(key);
            entries.push_back({AI_STATEMENT_BIT_BASE | key, given != texts.end() ? given->second : KeyText(key), "k", 1});
        }
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        ASSERT_EQ(TdbBuildDatabase("kdiplomt", &entries, &image, &errors), 1);
        // The agent's loaded database is dropped before the archive is replaced, so that a second
        // call within one test takes effect: the next statement has to read its texts from the new
        // archive. The ship list goes into the new archive too, since it takes the place of the
        // one opened before.
        AIAgentFreeDipTextDB(agent);
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("empdip.res", {TestArchiveMember_t("shiplist.sst", EvalShipClasses()),
                                                 TestArchiveMember_t("kdiplomt.tdb", image)}),
                  "");
    }

    // Empties the order list, so that a test counts just the orders of the step that follows.
    // Restarting the orders is paired with registering the economy's types again, as SetUp does.
    // The relations keep what earlier steps wrote, including pending bits and statement turns.
    static void ResetOrders()
    {
        OrdersShutdown();
        OrdersInit();
        EconomyRegisterOrderTypes();
    }

    // The diplomacy orders of empire 0 in the order list.
    static std::vector<DiploOrder_t> Orders() { return EvalDiploOrders(0); }

    // The step run again and again (its draws of the statement chance
    // differ) until it submits an order, the relations' proposal words
    // cleared before each run; the orders of the first run that made any.
    std::vector<DiploOrder_t> UntilSubmitted(const std::function<void()> &step, int32_t runs = 80)
    {
        for (int32_t i = 0; i < runs; i++) {
            ResetOrders();
            for (int32_t e = 1; e < MAX_EMPIRES; e++) {
                Rel(agent, e)->proposalsOut = Rel(agent, e)->proposalsOut2 = 0;
                // The statement turns are zeroed along with the proposal words, since a statement
                // made too few turns ago would hold back the same kind even with no proposal
                // pending.
                std::memset(Rel(agent, e)->statementTurns, 0, sizeof(Rel(agent, e)->statementTurns));
            }
            step();
            const std::vector<DiploOrder_t> orders = Orders();
            if (!orders.empty())
                return orders;
        }
        return {};
    }

    // The next draws of the game generator, the generator left as it was.
    static std::vector<int32_t> NextInts(int32_t count)
    {
        SeedInfo_t state;
        RandomCopyState(&state);
        std::vector<int32_t> ints;
        for (int32_t i = 0; i < count; i++)
            ints.push_back(RANDOM_INT());
        RandomRestoreState(&state);
        return ints;
    }

    // More than five armed ships for the empire (its power and scores then
    // count).
    static void FleetOf(int32_t empire) { Fleet(empire, 6, (int16_t)(100 + 10 * empire)); }

    static void War(int32_t a, int32_t b) { Relation(a, b, EMPIRE_RELATION_WAR); }
};

// ---------------------------------------------------------------------------
// Conversions

TEST_F(EmpDipTest, TheConversionsHoldTheir32BitRange)
{
    struct Case {
        const char *what;
        int32_t income;
        std::function<int32_t()> run;
        int32_t value;
    } cases[] = {
        {"40 points at the least income", 0, [&] { return AIEmpDipAmountWeight(agent, 40); }, 250},
        {"160 points at 1,000,000", 1000000, [&] { return AIEmpDipAmountWeight(agent, 160); }, 80000000},
        {"200,000 points", 50, [&] { return AIEmpDipAmountWeight(agent, 200000); }, INT32_MAX},
        {"-200,000 points", 50, [&] { return AIEmpDipAmountWeight(agent, -200000); }, INT32_MAX},
        {"a lump sum of 50", 50, [&] { return AIEmpDipAttitudeForCredits(agent, 50); }, 17},
        {"the largest lump sum", 50, [&] { return AIEmpDipAttitudeForCredits(agent, INT32_MAX); }, 117234},
        {"no lump sum", 50, [&] { return AIEmpDipAttitudeForCredits(agent, -9); }, 0},
        {"6 a turn for 50 turns", 50, [&] { return AIEmpDipPaymentValue(agent, 6, 50); }, 60},
        {"6 a turn for 25 turns", 50, [&] { return AIEmpDipPaymentValue(agent, 6, 25); }, 0},
        {"10,000,000 a turn, unlimited", 50,
         [&] { return AIEmpDipPaymentValue(agent, 10000000, TREATY_DURATION_UNLIMITED); }, 300000000},
        {"100,000,000 a turn, unlimited", 50,
         [&] { return AIEmpDipPaymentValue(agent, 100000000, TREATY_DURATION_UNLIMITED); }, INT32_MAX},
        {"the most a turn, unlimited", 50,
         [&] { return AIEmpDipPaymentValue(agent, INT32_MAX, TREATY_DURATION_UNLIMITED); }, INT32_MAX},
        {"the least a turn, unlimited", 50,
         [&] { return AIEmpDipPaymentValue(agent, INT32_MIN, TREATY_DURATION_UNLIMITED); }, INT32_MIN},
        {"millions a turn at a large income", 2000000,
         [&] { return AIEmpDipPaymentValue(agent, 3000000, 100); }, 1500},
    };
    // The payment cases fit amount over income times a factor set by the duration: 500 for 50
    // turns, 1000 for 100, 1500 for unlimited and 0 for 25. So 6 a turn at income 50 for 50 turns
    // is 60. In the last case 3,000,000 x 1000 is beyond 32 bits although the result, 1500, is
    // small, so the order and width of the arithmetic matter.
    for (const Case &c : cases) {
        GEmpires[0].tally[1].income = c.income;
        EXPECT_EQ(c.run(), c.value) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Statements

TEST_F(EmpDipTest, TheReasonsComeFromTheMostRecentMemoryOfTheLastTenTurns)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int32_t, int32_t>> stamps;  // kind, turns ago
        std::function<void()> set;
        // The reason bits expected for the same memory in two sayings, cancelling a treaty and
        // declaring war. They differ because several memories share one cancel reason: raids and
        // lost battles both give 0x2A00 there, but 0x1E00 and 0x1D00 for war.
        uint32_t cancel, war;
    } cases[] = {
        {"no memory", {}, nullptr, 0x2800, 0x1C00},
        {"raids", {{0, 0}}, nullptr, 0x2A00, 0x1E00},
        {"lost battles", {{2, 3}}, nullptr, 0x2A00, 0x1D00},
        {"a broken treaty", {{4, 1}}, nullptr, 0x2800, 0x2600},
        {"trespass", {{5, 10}}, nullptr, 0x2800, 0x2200},
        {"espionage", {{6, 2}}, nullptr, 0x2900, 0x2500},
        {"sabotage", {{7, 2}}, nullptr, 0x2900, 0x2400},
        {"another kind", {{3, 1}}, nullptr, 0x2800, 0x1C00},
        {"the demands", {{11, 1}}, nullptr, 0x2800, 0x1C00},
        {"eleven turns ago", {{6, 11}}, nullptr, 0x2800, 0x1C00},
        {"stamped ahead", {{6, -2}}, nullptr, 0x2800, 0x1C00},
        {"the most recent of two", {{6, 5}, {2, 3}}, nullptr, 0x2A00, 0x1D00},
        {"a tie goes to the lower kind", {{7, 4}, {0, 4}}, nullptr, 0x2A00, 0x1E00},
        {"a tie with an unlisted kind", {{3, 4}, {6, 4}}, nullptr, 0x2800, 0x1C00},
        {"shared claimed sectors", {},
         [] { GalaxyGetSector(SectorPos_t{1, 1})->territoryMask = 0x03; }, 0x2800, 0x2700},
        {"outscored", {},
         [] { FleetOf(1), GCurrentGame.stats.lastScoreGain[0] = 70; }, 0x2800, 0x2100},
        {"outscoring", {},
         [] { FleetOf(1), GCurrentGame.stats.lastScoreGain[0] = 151; }, 0x2800, 0x2000},
        {"memory before territory", {{4, 1}},
         [] { GalaxyGetSector(SectorPos_t{1, 1})->territoryMask = 0x03; }, 0x2800, 0x2600},
    };
    for (const Case &c : cases) {
        // A new world for each case, since stamps, territory bits, ships and scores from one case
        // would decide the reason in the next. Tearing down first keeps the calls paired with the
        // framework's own set-up before the test and tear-down after it.
        TearDown();
        SetUp();
        if (c.set)
            c.set();
        // Stamps are written after the case's own changes, straight into the memory turns. The
        // weights stay as the set-up left them, so the choice here rests on the turn of each
        // stamp.
        for (const auto &stamp : c.stamps)
            Rel(agent, 1)->memoryTurns[stamp.first] = TURN - stamp.second;
        AIEmpDipKey_t keys[AI_EMPDIP_STATEMENT_PARTS];
        int32_t named = 0;
        ASSERT_EQ(AIEmpDipStatementKeys(agent, AI_EMPDIP_SAY_CANCEL, 1, nullptr, keys, &named), 1) << c.what;
        EXPECT_EQ(KeyOf(keys[0]), 0x78u | 2u | c.cancel) << c.what;
        ASSERT_EQ(AIEmpDipStatementKeys(agent, AI_EMPDIP_SAY_WAR, 1, nullptr, keys, &named), 1) << c.what;
        EXPECT_EQ(KeyOf(keys[0]), 0x70u | 2u | c.war) << c.what;
        // Neither saying names a race in its text, and -1 reports that there is no placeholder to
        // fill.
        EXPECT_EQ(named, -1);
    }
}

// The saying, not the state of the relation, selects the parts: the peace case yields the wording
// used at war although no war was set up. The caller therefore has to choose between the peace and
// non-aggression sayings itself. A gift changes the opening part up to 10 turns later and no
// longer.
TEST_F(EmpDipTest, TheStatementsJoinTheirParts)
{
    const std::string name2 = LexiconGetRaceName(2);
    struct Case {
        const char *what;
        int32_t saying;
        std::function<void()> set;
        std::string text;
    } cases[] = {
        {"friendship", AI_EMPDIP_SAY_FRIENDSHIP, nullptr, "s0018s4B2As0039"},
        {"friendship after a gift 10 turns ago", AI_EMPDIP_SAY_FRIENDSHIP,
         [&] { Rel(agent, 1)->proposalTurns[7] = TURN - 10; }, "s0620s4B2As0039"},
        {"friendship after a gift 11 turns ago", AI_EMPDIP_SAY_FRIENDSHIP,
         [&] { Rel(agent, 1)->proposalTurns[7] = TURN - 11; }, "s0018s4B2As0039"},
        {"affiliation", AI_EMPDIP_SAY_AFFILIATION, nullptr, "s0018s5B2As0039"},
        {"non-aggression", AI_EMPDIP_SAY_NON_AGGRESSION, nullptr, "s0018s622As0039"},
        {"peace at war", AI_EMPDIP_SAY_PEACE, nullptr, "s622As0041"},
        {"demand", AI_EMPDIP_SAY_DEMAND, nullptr, "s615A"},
        {"alliance", AI_EMPDIP_SAY_ALLIANCE, nullptr, "s0018s1352"},
        {"alliance against the runaway leader", AI_EMPDIP_SAY_ALLIANCE,
         [] {
             // Empire 2 is ranked first and its gain of 300 puts it far ahead, so the alliance
             // text opens by naming it. The next part follows the name directly, because the join
             // adds no separator of its own.
             const uint16_t ranks[MAX_EMPIRES] = {2, 3, 1, 4, 5};
             for (int32_t e = 0; e < MAX_EMPIRES; e++)
                 GCurrentGame.stats.gainRank[e] = ranks[e];
             GCurrentGame.stats.lastScoreGain[2] = 300;
         },
         "s1552 " + name2 + "s1352"},
        {"war pact", AI_EMPDIP_SAY_WAR_PACT, nullptr, "s0D52 " + name2},
        {"a declaration", AI_EMPDIP_SAY_WAR, nullptr, "s1C72"},
    };
    for (const Case &c : cases) {
        // The case functions reach the agent through the fixture when they run, not when the table
        // is built, so after this restart they change the new agent's relations.
        TearDown();
        SetUp();
        if (c.set)
            c.set();
        Treaty_t treaty = AIEmpDipTreaty(agent, 1, 1, TREATY_WAR_PACT, 0);
        // The war pact text takes the race it names from the treaty, so the target has to be set
        // before the statement is formed. It is set for the other sayings too, and the expected
        // texts show that it does not leak into them.
        treaty.targetRace = 2;
        char text[DIPLO_STATEMENT_SIZE];
        AIEmpDipFormStatement(agent, c.saying, 1, &treaty, text, sizeof(text));
        EXPECT_EQ(std::string(text), c.text) << c.what;
        EXPECT_TRUE(EvalAsserts().empty()) << c.what;
    }
}

// A statement field holds 1024 bytes with its terminator, so 1023 bytes of text remain. Of three
// parts of 600 the first fits whole, the second is cut after 1023 - 600 = 423 bytes and the third
// adds nothing.
TEST_F(EmpDipTest, AStatementOfManyLongPartsIsCutAt1023Bytes)
{
    // Three parts of 600 bytes each.
    OpenTexts({{0x0018, std::string(600, 'a')}, {0x4B2A, std::string(600, 'b')}, {0x0039, std::string(600, 'c')}});
    AIEmpDipProposeFriendship(agent, 1);
    const std::vector<DiploOrder_t> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].hasStatement, 1);
    // The length is bounded by the field size, so a missing terminator would show up as a wrong
    // text and not as a read past the field.
    const std::string text(orders[0].statement, strnlen(orders[0].statement, DIPLO_STATEMENT_SIZE));
    EXPECT_EQ(text, std::string(600, 'a') + std::string(423, 'b'));
    EXPECT_EQ(orders[0].reserved1160, 0);

    // The join never writes past its buffer, nor past its terminator.
    char buffer[40];
    // The buffer is larger than the size passed to the join, and the '#' fill beyond it reveals a
    // stray write. The empty string at the front is needed because the join continues from the end
    // of the text already there.
    std::memset(buffer, '#', sizeof(buffer));
    buffer[0] = '\0';
    for (int32_t i = 0; i < 5; i++)
        AIEmpDipAppendStatement(buffer, 16, "0123456789");
    // With a size of 16 there is room for 15 characters: the first call adds ten, the second five,
    // and the other three find the buffer full and leave it unchanged.
    EXPECT_EQ(std::string(buffer), "012345678901234");
    for (size_t i = 16; i < sizeof(buffer); i++)
        EXPECT_EQ(buffer[i], '#') << i;
    // A race name fills the placeholder within the bound too.
    OpenTexts({{0x0D52, std::string(1020, 'w') + " %1"}});
    Treaty_t treaty = AIEmpDipTreaty(agent, 1, 1, TREATY_WAR_PACT, 0);
    treaty.targetRace = 2;
    char text2[DIPLO_STATEMENT_SIZE + 8];
    std::memset(text2, '#', sizeof(text2));
    AIEmpDipFormStatement(agent, AI_EMPDIP_SAY_WAR_PACT, 1, &treaty, text2, DIPLO_STATEMENT_SIZE);
    EXPECT_EQ(strnlen(text2, DIPLO_STATEMENT_SIZE), (size_t)(DIPLO_STATEMENT_SIZE - 1));
    for (size_t i = DIPLO_STATEMENT_SIZE; i < sizeof(text2); i++)
        EXPECT_EQ(text2[i], '#') << i;
}

// ---------------------------------------------------------------------------
// Offers

TEST_F(EmpDipTest, AKindIsNotRepeatedWhileUnansweredNorWithinItsGap)
{
    // Empire 1 trails in score gain: the agent would ally with it. Empire 2
    // plays no agent and out-powers the agent by far: a demand is in order.
    GCurrentGame.stats.lastScoreGain[1] = 10;
    FleetOf(2);
    GCurrentGame.stats.power1[0] = 100;
    GCurrentGame.stats.power1[2] = 1000;
    // Both conditions are asserted up front, so that an offer which fails to appear below can be
    // put down to the gating and not to an agent that had no wish to make it.
    ASSERT_TRUE(AIDipEvalWantsAlliance(agent, 1));
    ASSERT_TRUE(AIDipEvalIsFarWeaker(agent, 2));
    struct Case {
        const char *what;
        std::function<void()> step;
        int32_t race, kind;
        // The two kinds keep their pending bit in different words, so one of these masks is 0 for
        // each case. The checks against a zero mask hold trivially and the other mask carries the
        // test.
        uint8_t out, out2;     // the pending bits tried
        int32_t gap;
        int32_t type;
    } cases[] = {
        {"alliance", [&] { AIEmpDipOfferAlliance(agent); }, 1, 4, AI_PROPOSAL_ALLIANCE, 0, 10, TREATY_ALLIANCE},
        {"demand", [&] { AIEmpDipMakeDemands(agent); }, 2, 9, 0, AI_PROPOSAL2_DEMAND, 18, TREATY_DEMAND},
    };
    for (const Case &c : cases) {
        struct Try {
            int32_t ago;   // the last statement of the kind, turns ago (-1 never)
            bool pending;
            bool made;
        } tries[] = {{-1, false, true}, {-1, true, false}, {c.gap - 1, false, false}, {c.gap, false, true}};
        for (const Try &t : tries) {
            int32_t made = 0;
            // An offer also depends on a random statement chance, so a single run without one
            // proves nothing. Sixty runs are allowed, and the first offer ends them, which leaves
            // the relation just as that run wrote it for the checks below.
            for (int32_t run = 0; run < 60 && made == 0; run++) {
                ResetOrders();
                AIRelation_t *r = Rel(agent, c.race);
                r->proposalsOut = t.pending ? c.out : 0;
                r->proposalsOut2 = t.pending ? c.out2 : 0;
                // The locks are set afresh in every run, because a run may change them. A stamp of
                // 0 stands for a kind never stated.
                r->statementTurns[c.kind] = (int16_t)(t.ago < 0 ? 0 : TURN - t.ago);
                c.step();
                for (const DiploOrder_t &o : Orders())
                    made += o.subType == DIPLO_PROPOSE && o.treaty.type == c.type && o.treaty.partyB == c.race;
            }
            EXPECT_EQ(made != 0, t.made) << c.what << " " << t.ago << (t.pending ? " pending" : "");
            if (made != 0) {
                EXPECT_EQ(Rel(agent, c.race)->proposalsOut & c.out, c.out) << c.what;
                EXPECT_EQ(Rel(agent, c.race)->proposalsOut2 & c.out2, c.out2) << c.what;
                EXPECT_EQ(Rel(agent, c.race)->statementTurns[c.kind], TURN) << c.what;
            }
        }
    }
}

// An empire played by an agent gets the offer when that agent values it at 0.3 or more, while one
// without an agent is not asked. Since the agent makes one peace offer at a time, the recipient
// shows the outcome: empire 1 if it accepts the value, otherwise empire 2.
TEST_F(EmpDipTest, PeaceOffersToComputerEmpiresNeedTheirValueOf03)
{
    // The agent is at war with empires 1 (a computer player) and 2 (none);
    // two wars make it offer a 25-turn peace with a sweetener of 40.
    FleetOf(0), FleetOf(1);
    GCurrentGame.stats.power1[0] = GCurrentGame.stats.power1[1] = 100;
    agent->treasury.credits = 1000;
    War(0, 1), War(0, 2);
    Rel(agent, 1)->stance = Rel(agent, 2)->stance = AI_STANCE_WAR;
    // Empire 1's second war is to be with empire 3, and SetUp has introduced them just to empire
    // 0.
    Meet(1, 3);
    // The same 25-turn peace without the sweetener, valued by empire 1's agent. It confirms that
    // the war with empire 3 is what moves the value across 0.3, before the offer itself is tried.
    Treaty_t bare = AIEmpDipTreaty(agent, 1, 1, TREATY_PEACE, 0);
    bare.duration = 25;
    struct Case {
        const char *what;
        bool theirSecondWar;
        int32_t recipient;
    } cases[] = {
        // Empire 1 at war with the agent alone wants a price: the offer goes
        // to the empire nobody plays, which is asked nothing.
        {"empire 1 values it 0", false, 2},
        // At two wars empire 1 takes a short peace for nothing.
        {"empire 1 values it 1.0", true, 1},
    };
    for (const Case &c : cases) {
        Relation(1, 3, c.theirSecondWar ? EMPIRE_RELATION_WAR : EMPIRE_RELATION_NONE);
        const double theirs = AIEmpProEvaluateProposal(other, &bare);
        EXPECT_EQ(theirs >= 0.3, c.recipient == 1) << c.what << " " << theirs;
        const std::vector<DiploOrder_t> orders = UntilSubmitted([&] { AIEmpDipOfferPeace(agent); });
        ASSERT_EQ(orders.size(), 1u) << c.what;
        const Treaty_t &t = orders[0].treaty;
        EXPECT_EQ(orders[0].subType, DIPLO_PROPOSE);
        EXPECT_EQ(orders[0].turnCreated, TURN);
        EXPECT_EQ(t.partyB, c.recipient) << c.what;
        EXPECT_EQ(t.type, TREATY_PEACE);
        EXPECT_EQ(t.peaceLevel, 0);
        EXPECT_EQ(t.status, 1);
        if (c.recipient == 1) {
            EXPECT_EQ(t.duration, 25);
            EXPECT_EQ(t.pays[0], 1);
            // The sweetener of 40 points at income 50, converted to a lump sum: 1600 x 50 / 320 =
            // 250. The treasury of 1000 can bear it, so it is paid at once and not turn by turn.
            EXPECT_EQ(t.amount[0], 250);
            EXPECT_EQ(t.paymentMode[0], 0);
        }
        EXPECT_STREQ(orders[0].statement, "s622As0041") << c.what;
        EXPECT_NE(Rel(agent, c.recipient)->proposalsOut & AI_PROPOSAL_PEACE0, 0);
    }
    // A peace already asked of anyone holds every other back.
    Rel(agent, 3)->proposalsOut = AI_PROPOSAL_PEACE0;
    ResetOrders();
    for (int32_t i = 0; i < 40; i++)
        AIEmpDipOfferPeace(agent);
    EXPECT_TRUE(Orders().empty());
}

// The sweetener is tried as shared sectors, then as a lump sum, then as a payment each turn. A
// lump sum needs more than a quarter of the sum in the treasury and is cut to half of it: with 250
// asked, 63 credits pay 31, while 62 lead to payments. Those are 4 a turn over 50 turns or 8 over
// 25. At income 23 the 8 exceeds a third, 7, and the peace goes out with nothing added.
TEST_F(EmpDipTest, ThePeacesSweetener)
{
    struct Case {
        const char *what;
        int32_t duration, sweetener, credits, income;
        uint8_t sharedMask;   // territory of sector a1 (no system)
        int32_t pays, cedes, amount, mode;
    } cases[] = {
        {"a lump sum", 50, 40, 1000, 50, 0, 1, 0, 250, 0},
        {"half the treasury", 50, 40, 63, 50, 0, 1, 0, 31, 0},
        {"a quarter of the lump sum: a payment each turn", 50, 40, 62, 50, 0, 1, 0, 4, 1},
        {"each turn of 25", 25, 40, 0, 50, 0, 1, 0, 8, 1},
        {"each turn of 100: nothing", 100, 40, 0, 50, 0, 0, 0, 0, 0},
        {"each turn, unlimited: nothing", TREATY_DURATION_UNLIMITED, 40, 0, 50, 0, 0, 0, 0, 0},
        {"a lump sum, unlimited", TREATY_DURATION_UNLIMITED, 40, 1000, 50, 0, 1, 0, 250, 0},
        {"each turn, beyond a third of the income", 25, 40, 0, 23, 0, 0, 0, 0, 0},
        {"the shared sectors worth the sweetener", 50, 40, 1000, 50, 0x03, 0, 1, 0, 0},
        {"the shared sectors worth less", 50, 30, 1000, 50, 0x03, 1, 0, 140, 0},
        {"no sweetener", 50, 0, 1000, 50, 0x03, 0, 0, 0, 0},
    };
    // The proposal is called directly, which passes by the pending and gap checks of the offering
    // step. That is why every case submits one order although the relation still carries the marks
    // of the case before.
    for (const Case &c : cases) {
        ResetOrders();
        agent->treasury.credits = c.credits;
        GEmpires[0].tally[1].income = c.income;
        GalaxyGetSector(SectorPos_t{1, 1})->territoryMask = c.sharedMask;
        AIEmpDipProposePeace(agent, 1, 0, c.duration, c.sweetener);
        const std::vector<DiploOrder_t> orders = Orders();
        ASSERT_EQ(orders.size(), 1u) << c.what;
        const Treaty_t &t = orders[0].treaty;
        EXPECT_EQ(t.duration, c.duration) << c.what;
        EXPECT_EQ(t.pays[0], c.pays) << c.what;
        EXPECT_EQ(t.cedes[0], c.cedes) << c.what;
        EXPECT_EQ(t.amount[0], c.amount) << c.what;
        EXPECT_EQ(t.paymentMode[0], c.mode) << c.what;
        // Index 0 is the agent's side of the treaty and index 1 the other party's. A sweetener is
        // given by the agent, so the other side must owe nothing.
        EXPECT_EQ(t.pays[1] | t.cedes[1] | t.amount[1], 0) << c.what;
        // The relation is not at war, so the same peace treaty goes out with the non-aggression
        // wording and not the one seen in the offer to end a war.
        EXPECT_STREQ(orders[0].statement, "s0018s622As0039") << c.what;
        EXPECT_EQ(Rel(agent, 1)->statementTurns[3], TURN);
    }
}

TEST_F(EmpDipTest, ATerritoryDemandNeedsSharedSectorsAndAnEvenDraw)
{
    // Without shared sectors the demand is of 5 x income credits, no draw.
    const int32_t seed = RandomGetSeed();
    AIEmpDipMakeDemand(agent, 2);
    EXPECT_EQ(RandomGetSeed(), seed);
    std::vector<DiploOrder_t> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].treaty.type, TREATY_DEMAND);
    // In a demand the obligations lie on index 1, the empire addressed, the reverse of a peace
    // sweetener. The 250 is 5 times the income of 50.
    EXPECT_EQ(orders[0].treaty.cedes[1], 0);
    EXPECT_EQ(orders[0].treaty.pays[1], 1);
    EXPECT_EQ(orders[0].treaty.amount[1], 250);
    EXPECT_EQ(orders[0].treaty.pays[0], 0);
    EXPECT_STREQ(orders[0].statement, "s615A");
    EXPECT_EQ(Rel(agent, 2)->proposalsOut2 & AI_PROPOSAL2_DEMAND, AI_PROPOSAL2_DEMAND);
    EXPECT_EQ(Rel(agent, 2)->statementTurns[9], TURN);
    // With them, an even draw asks for the sectors, an odd one for credits.
    GalaxyGetSector(SectorPos_t{1, 1})->territoryMask = 0x05;
    int32_t territory = 0, credits = 0;
    for (int32_t i = 0; i < 40; i++) {
        ResetOrders();
        const bool even = NextInts(1)[0] % 2 == 0;
        AIEmpDipMakeDemand(agent, 2);
        orders = Orders();
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].treaty.cedes[1], even ? 1 : 0);
        EXPECT_EQ(orders[0].treaty.amount[1], even ? 0 : 250);
        (even ? territory : credits)++;
    }
    // Both counts have to be above zero, or the loop would have tested just one side of the
    // choice.
    EXPECT_GT(territory, 0);
    EXPECT_GT(credits, 0);
}

// The search for a partner needs a target the agent is hostile to or fighting. When the partner is
// already at war with that target a pact would add nothing, so the agent declares war itself.
TEST_F(EmpDipTest, NoWarPactWithoutAWarOrAHostileStance)
{
    // Empire 1 is well liked and has met empire 2, which is worth a war.
    Rel(agent, 1)->attitude = 700;
    Meet(1, 2);
    struct Case {
        const char *what;
        int32_t stance;       // towards empire 2
        bool partnerAtWar;    // empire 1 already at war with 2
        int32_t orderType;    // what is submitted, -1 nothing
    } cases[] = {
        {"at peace with everyone", AI_STANCE_PEACE, false, -1},
        {"a cold war", AI_STANCE_COLDWAR, false, DIPLO_PROPOSE},
        {"a cold war, the partner already fighting", AI_STANCE_COLDWAR, true, DIPLO_DECLARE_WAR},
    };
    for (const Case &c : cases) {
        Rel(agent, 2)->stance = c.stance;
        Relation(1, 2, c.partnerAtWar ? EMPIRE_RELATION_WAR : EMPIRE_RELATION_NONE);
        if (c.orderType < 0) {
            // One run is enough for the case without a target: the unchanged seed shows that the
            // search ended before its chance was drawn, so no luck is involved.
            const int32_t seed = RandomGetSeed();
            ResetOrders();
            AIEmpDipSeekWarPact(agent);
            EXPECT_EQ(RandomGetSeed(), seed) << c.what;
            EXPECT_TRUE(Orders().empty()) << c.what;
            continue;
        }
        ASSERT_GT(AIDipEvalWarScore(agent, 2), 0.0);
        const std::vector<DiploOrder_t> orders = UntilSubmitted([&] { AIEmpDipSeekWarPact(agent); });
        ASSERT_EQ(orders.size(), 1u) << c.what;
        EXPECT_EQ(orders[0].subType, c.orderType) << c.what;
        if (c.orderType == DIPLO_PROPOSE) {
            const Treaty_t &t = orders[0].treaty;
            EXPECT_EQ(t.type, TREATY_WAR_PACT);
            EXPECT_EQ(t.partyB, 1);
            EXPECT_EQ(t.targetRace, 2);
            EXPECT_EQ(t.joinsWar[0], 1);
            EXPECT_EQ(t.joinsWar[1], 1);
            EXPECT_EQ(t.duration, 0);
            // The price is compared with the evaluation function, not a fixed number, since it
            // depends on the partner's attitude, set to 700 above, and lies within the bounds
            // passed in.
            EXPECT_EQ(t.amount[0], AIDipEvalCreditsForAttitude(agent, 1, 40, 160));
            EXPECT_EQ(std::string(orders[0].statement), "s0D52 " + std::string(LexiconGetRaceName(2)));
        } else {
            EXPECT_EQ(orders[0].targetRace, 2);
        }
    }
}

// Race 5 comes before race 6 in the scan. Once race 5 is affiliated with another empire, the
// friendship and affiliation scans end there and race 6 is not considered, although its own state
// would allow the offer. The membership scan passes over race 5 and reaches race 6.
TEST_F(EmpDipTest, TheMinorFriendshipScansStopAtAnAffiliatedRaceAndMembershipGoesOn)
{
    // Two independent minor races met by the agent, each played by an agent.
    for (int32_t race = 5; race <= 6; race++) {
        RaceSetAdd(&GCurrentGame.racesInGame, race);
        GAliens[race].present = 1;
        ASSERT_NE(AIGetOrCreateRaceAgent(race), nullptr);
        // A relation may already exist by the time the race's agent has been made, so one is
        // created just where it is missing.
        if (Rel(agent, race) == nullptr) {
            ASSERT_NE(AIAgentCreateRelation(agent->id, race), nullptr);
        }
        Meet(0, race);
    }
    struct Case {
        const char *what;
        bool affiliated;   // race 5 affiliated with empire 3, which it met
        int32_t state6;    // race 6's treaty with the agent's empire: the offer's
        std::function<void()> step;
        // Whether the statement chance was drawn is the sign that a scan found a candidate. Orders
        // cannot serve for this, because none result in any of these cases.
        bool draws;        // the statement chance is drawn
    } cases[] = {
        {"friendship", false, ALIEN_TREATY_NONE, [&] { AIEmpDipOfferMinorFriendships(agent); }, true},
        {"friendship, race 5 affiliated", true, ALIEN_TREATY_NONE, [&] { AIEmpDipOfferMinorFriendships(agent); },
         false},
        {"affiliation", false, ALIEN_TREATY_FRIENDSHIP, [&] { AIEmpDipOfferMinorAffiliations(agent); }, true},
        {"affiliation, race 5 affiliated", true, ALIEN_TREATY_FRIENDSHIP,
         [&] { AIEmpDipOfferMinorAffiliations(agent); }, false},
        {"membership, race 5 affiliated", true, ALIEN_TREATY_AFFILIATION, [&] { AIEmpDipOfferMemberships(agent); },
         true},
    };
    for (const Case &c : cases) {
        GAliens[6].treatyState[0] = c.state6;
        // The affiliation is cleared again for the cases without it, since the table switches back
        // and forth in the same world.
        GAliens[5].treatyState[3] = c.affiliated ? ALIEN_TREATY_AFFILIATION : ALIEN_TREATY_NONE;
        if (c.affiliated)
            RaceSetAdd(&GAliens[5].racesMet, 3);
        ResetOrders();
        bool drew = false;
        for (int32_t i = 0; i < 20; i++) {
            const int32_t seed = RandomGetSeed();
            c.step();
            drew = drew || RandomGetSeed() != seed;
        }
        EXPECT_EQ(drew, c.draws) << c.what;
        // The minor races weigh no proposal yet: none is made.
        EXPECT_TRUE(Orders().empty()) << c.what;
    }
}

// ---------------------------------------------------------------------------
// War

TEST_F(EmpDipTest, AStandingTreatyIsCancelledOnlyUnderAHostileStance)
{
    const int32_t ours = Peace(0, 1, TREATY_PEACE_NON_AGGRESSION);
    Peace(2, 3, TREATY_PEACE_NON_AGGRESSION);
    Rel(agent, 2)->stance = Rel(agent, 3)->stance = AI_STANCE_WAR;
    // A grudge: the agent would not keep its treaty with empire 1.
    Rel(agent, 1)->grudge = 3;
    ASSERT_EQ(AIDipEvalKeepsTreaty(agent, 1), 0);
    const int32_t stances[] = {AI_STANCE_PEACE, AI_STANCE_JIHAD, AI_STANCE_COLDWAR, AI_STANCE_WAR};
    for (int32_t stance : stances) {
        // A cancellation is just queued, not carried out. Dropping the order leaves the treaty in
        // force, so the next stance is tried on the same treaty.
        ResetOrders();
        Rel(agent, 1)->stance = stance;
        AIEmpDipCancelTreaties(agent);
        const std::vector<DiploOrder_t> orders = Orders();
        const bool hostile = stance == AI_STANCE_COLDWAR || stance == AI_STANCE_WAR;
        ASSERT_EQ(orders.size(), hostile ? 1u : 0u) << stance;
        if (!hostile)
            continue;
        EXPECT_EQ(orders[0].subType, DIPLO_CANCEL_TREATY);
        EXPECT_EQ(orders[0].treatyId, ours);
        EXPECT_EQ(orders[0].turnCreated, TURN);
        EXPECT_STREQ(orders[0].statement, "s287A");
    }
}

// A war stance alone declares nothing; an invade task against that empire has to have got past
// gathering its ships. The gathering case comes first because a declaration leaves lasting marks:
// the attitude drops from 480 to 100 at once, and the relation notes the declaration and its turn.
TEST_F(EmpDipTest, AWarIsDeclaredWithAnAttackUnderWay)
{
    // An invade task aimed at a system of empire 1.
    AISystemGet(2)->owner = 1;
    AITask_t *task = AIInvadeTaskCreate(agent, 2);
    ASSERT_NE(task, nullptr);
    Rel(agent, 1)->stance = AI_STANCE_WAR;
    Rel(agent, 1)->attitude = 480;
    struct Case {
        const char *what;
        int32_t state;
        bool declared;
    } cases[] = {{"still gathering", AI_TASK_STATE_GATHERING, false}, {"assembled", AI_TASK_STATE_ASSEMBLED, true}};
    for (const Case &c : cases) {
        ResetOrders();
        task->state = c.state;
        EXPECT_EQ(AIEmpDipHasAttackUnderWay(agent, 1), c.declared ? 1 : 0) << c.what;
        EXPECT_EQ(AIEmpDipHasAttackUnderWay(agent, 3), 0) << c.what;
        AIEmpDipDeclareWars(agent);
        const std::vector<DiploOrder_t> orders = Orders();
        ASSERT_EQ(orders.size(), c.declared ? 1u : 0u) << c.what;
        if (!c.declared) {
            EXPECT_EQ(Rel(agent, 1)->attitude, 480);
            continue;
        }
        EXPECT_EQ(orders[0].subType, DIPLO_DECLARE_WAR);
        EXPECT_EQ(orders[0].targetRace, 1);
        EXPECT_EQ(orders[0].turnCreated, TURN);
        EXPECT_STREQ(orders[0].statement, "s1C72");
        EXPECT_EQ(Rel(agent, 1)->attitude, 100);
        EXPECT_EQ(Rel(agent, 1)->proposalsOut & AI_PROPOSAL_WAR_DECLARED, AI_PROPOSAL_WAR_DECLARED);
        EXPECT_EQ(Rel(agent, 1)->statementTurns[5], TURN);
    }
    // Already at war: nothing more to declare.
    ResetOrders();
    War(0, 1);
    AIEmpDipDeclareWars(agent);
    EXPECT_TRUE(Orders().empty());
}

// The ratio is a whole-number division: 199 / 100 gives 1 and is not enough, 200 / 100 gives 2 and
// is. The chance is drawn only after the ratio and the absence of war have been checked, so the
// other cases must leave the generator untouched.
TEST_F(EmpDipTest, EnvyNeedsATruncatedRatioOf2AndFiresOnceIn50)
{
    FleetOf(1);
    struct Case {
        const char *what;
        int32_t score;   // empire 1's, the agent's 100
        bool atWar;
        bool envious;
    } cases[] = {
        {"a ratio of 1.99", 199, false, false},
        {"a ratio of 2", 200, false, true},
        {"a ratio of 3 at war", 300, true, false},
    };
    for (const Case &c : cases) {
        GCurrentGame.stats.lastScoreGain[1] = c.score;
        Relation(0, 1, c.atWar ? EMPIRE_RELATION_WAR : EMPIRE_RELATION_NONE);
        int32_t fired = 0;
        for (int32_t i = 0; i < 400; i++) {
            // Both values are put back in each round, so that one firing can be told from none: it
            // takes 160 off the attitude, 500 to 340, and 100 off the trust, 500 to 400.
            Rel(agent, 1)->attitude = 500;
            Rel(agent, 1)->trust = 500;
            const int32_t seed = RandomGetSeed();
            const bool due = c.envious && NextInts(1)[0] % 50 == 0;
            AIEmpDipEnvyTimerCallback(agent);
            if (!c.envious) {
                EXPECT_EQ(RandomGetSeed(), seed) << c.what;
            }
            EXPECT_EQ(Rel(agent, 1)->attitude, due ? 340 : 500) << c.what;
            EXPECT_EQ(Rel(agent, 1)->trust, due ? 400 : 500) << c.what;
            fired += due;
        }
        if (c.envious) {
            // With one chance in 50, 400 rounds fire about 8 times on average. The bounds are
            // wide, since the exact rounds are already checked against the predicted draw.
            EXPECT_GT(fired, 0);
            EXPECT_LT(fired, 30);
        }
    }
    // The step's timer runs it in the turn's timer step.
    const int32_t timers = TurnTimerCount();
    AIEmpDipProcessTurn(agent);
    EXPECT_EQ(TurnTimerCount(), timers + 1);
    TurnTimerUpdate();
    EXPECT_EQ(TurnTimerCount(), timers);
}

// ---------------------------------------------------------------------------
// Stances

TEST_F(EmpDipTest, JihadOnlyAtWarForASimilarEnemyDistrustedOrResented)
{
    FleetOf(0), FleetOf(1);
    War(0, 1);
    struct Case {
        int32_t own;   // the agent's power, empire 1's 100
        int32_t trust, grudge;
        int32_t stance;
    } cases[] = {
        {50, 499, 0, AI_STANCE_JIHAD},  {100, 499, 0, AI_STANCE_JIHAD}, {75, 600, 3, AI_STANCE_JIHAD},
        {75, 500, 2, AI_STANCE_WAR},    {49, 0, 9, AI_STANCE_WAR},      {101, 0, 9, AI_STANCE_WAR},
    };
    GCurrentGame.stats.power1[1] = 100;
    for (const Case &c : cases) {
        GCurrentGame.stats.power1[0] = (uint16_t)c.own;
        Rel(agent, 1)->trust = (int16_t)c.trust;
        Rel(agent, 1)->grudge = (int16_t)c.grudge;
        // Empire 2 starts each case in a cold war so that its return to peace shows the update
        // working on it, and not a value left from the round before.
        Rel(agent, 2)->stance = AI_STANCE_COLDWAR;
        AIEmpDipUpdateStances(agent);
        EXPECT_EQ(Rel(agent, 1)->stance, c.stance) << c.own << " " << c.trust << " " << c.grudge;
        EXPECT_EQ(Rel(agent, 2)->stance, AI_STANCE_PEACE);
    }
    // At peace the same enemy is no Jihad.
    Relation(0, 1, EMPIRE_RELATION_PEACE);
    AIEmpDipUpdateStances(agent);
    EXPECT_NE(Rel(agent, 1)->stance, AI_STANCE_JIHAD);
}

// ---------------------------------------------------------------------------
// Relation upkeep

TEST_F(EmpDipTest, TheUpkeepsTargetAndMemoryDecay)
{
    AIRelation_t *r = Rel(agent, 1);
    for (int32_t k = 0; k < AI_MEMORY_KINDS; k++)
        r->memoryWeights[k] = 3.0;
    // Marks kind 5 as touched this turn. It alone skips its decay and stays at 3.0, although its
    // usual step is 0.1, as the direct query of the decay below still reports.
    r->memoryTouched = 1u << 5;
    r->trust = 600;
    AIEmpDipRelationUpkeep(agent, 1);
    // Empire 1 fights nobody: the target follows the trust.
    EXPECT_EQ(r->targetAttitude, 300);
    for (int32_t k = 0; k < AI_MEMORY_KINDS; k++) {
        const double decay = k == 5 ? 0.0 : k == 4 ? 0.04 : k == 12 ? 0.06 : k <= 11 ? 0.1 : 0.0;
        EXPECT_DOUBLE_EQ(r->memoryWeights[k], 3.0 - decay) << "kind " << k;
        EXPECT_DOUBLE_EQ(AIEmpDipMemoryDecay(1, k), k == 4 ? 0.04 : k == 12 ? 0.06 : k <= 11 ? 0.1 : 0.0);
    }
    EXPECT_DOUBLE_EQ(AIEmpDipMemoryDecay(5, 0), 0.0);
    // A weight never falls below 1.0.
    r->memoryWeights[11] = 1.05;
    AIEmpDipRelationUpkeep(agent, 1);
    EXPECT_DOUBLE_EQ(r->memoryWeights[11], 1.0);
    // Fighting two others, the target rises by 200 up to 1000.
    War(1, 2), War(1, 3);
    r->targetAttitude = 900;
    AIEmpDipRelationUpkeep(agent, 1);
    EXPECT_EQ(r->targetAttitude, 1000);
    // At war with the agent too: the trust sets it again.
    War(1, 0);
    AIEmpDipRelationUpkeep(agent, 1);
    EXPECT_EQ(r->targetAttitude, 300);
}

// An untouched relation draws first against the gap to the target, then one in four, then for the
// trust. At attitude 200 the gap is 100, so the first draw passes for remainders 101 to 499, and
// about one round in five moves 5 points. The closer the attitude, the likelier the drift. A
// touched relation takes no draw and keeps both values.
TEST_F(EmpDipTest, TheAttitudeDriftsAndTrustRisesOnlyUntouched)
{
    AIRelation_t *r = Rel(agent, 1);
    r->trust = 600;   // the target 300
    struct Case {
        int16_t attitude;
        uint32_t touched;
    } cases[] = {{200, 0}, {480, 0}, {300, 0}, {295, 0}, {700, 0}, {200, 1u << 3}};
    int32_t moved = 0;
    for (const Case &c : cases) {
        for (int32_t i = 0; i < 300; i++) {
            // The trust is restored along with the attitude because the target depends on it; a
            // trust grown to 602 would shift the target away from the 300 used in the prediction.
            r->attitude = c.attitude;
            r->trust = 600;
            r->memoryTouched = c.touched;
            const std::vector<int32_t> next = NextInts(3);
            const int32_t seed = RandomGetSeed();
            AIEmpDipRelationUpkeep(agent, 1);
            if (c.touched != 0) {
                EXPECT_EQ(RandomGetSeed(), seed);
                EXPECT_EQ(r->attitude, c.attitude);
                EXPECT_EQ(r->trust, 600);
                continue;
            }
            const int32_t gap = std::abs(c.attitude - 300);
            const bool drifts = next[0] % 500 > gap && next[1] % 4 == 0;
            const int32_t step = !drifts || c.attitude == 300 ? 0 : c.attitude < 300 ? 5 : -5;
            EXPECT_EQ(r->attitude, c.attitude + step) << c.attitude;
            // The second draw is taken only past the gap.
            const int32_t trustDraw = next[next[0] % 500 > gap ? 2 : 1];
            EXPECT_EQ(r->trust, trustDraw % 1000 < 600 ? 602 : 600) << c.attitude;
            moved += step != 0;
        }
    }
    // Guards against a loop in which the predicted drift never occurred and the comparisons held
    // for nothing.
    EXPECT_GT(moved, 0);
}

// ---------------------------------------------------------------------------
// The step

TEST_F(EmpDipTest, TheStepPassesADeadMetRaceOver)
{
    Kill(2);
    // Both relations get the same unusual values, so that a difference after the step can come
    // just from empire 2 being dead.
    for (int32_t e = 1; e <= 2; e++) {
        AIRelation_t *r = Rel(agent, e);
        r->memoryTouched = 0x10;
        r->proposalsIn = 0x08;
        r->targetAttitude = 123;
        r->receptivenessCounter = 3;
        r->stance = AI_STANCE_COLDWAR;
    }
    AIEmpDipProcessTurn(agent);
    // The living empire's turn words are reset and its relation kept up.
    EXPECT_EQ(Rel(agent, 1)->proposalsIn, 0u);
    EXPECT_EQ(Rel(agent, 1)->receptivenessCounter, 2);
    EXPECT_NE(Rel(agent, 1)->targetAttitude, 123);
    // The dead one's relation is left as it was.
    const AIRelation_t *dead = Rel(agent, 2);
    EXPECT_EQ(dead->memoryTouched, 0x10u);
    EXPECT_EQ(dead->proposalsIn, 0x08u);
    EXPECT_EQ(dead->targetAttitude, 123);
    EXPECT_EQ(dead->receptivenessCounter, 3);
    EXPECT_EQ(dead->stance, AI_STANCE_COLDWAR);
    for (const DiploOrder_t &o : Orders())
        EXPECT_FALSE(o.treaty.partyB == 2 || o.targetRace == 2);
    // The agent lets go of its text database by the end of the step, so a later statement has to
    // load it again.
    EXPECT_EQ(agent->dipTextDB, nullptr);
    // The first recorded assertion is read for the message just when the check fails, so calling
    // front() on the empty list does not happen in a passing run.
    EXPECT_TRUE(EvalAsserts().empty()) << EvalAsserts().front();
    // Without its own race record the step ends at once.
    Kill(0);
    AIEmpDipProcessTurn(agent);
    EXPECT_TRUE(Asserted("alien!=NULL"));
}

}  // namespace
