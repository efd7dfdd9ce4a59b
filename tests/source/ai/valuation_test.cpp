// The valuations the diplomatic evaluation calls: the empire's allotments
// and alliances, its trade with a partner, the empire diplomacy's credit
// and attitude conversions and the minor races' prices.
#include <cstring>

#include "source/ai/aiempdip.h"
#include "source/ai/aiempire.h"
#include "source/ai/aiminor.h"
#include "source/game/alien.h"
#include "source/game/trade.h"
#include "tests/source/ai/aiworld.h"
#include "tests/source/ai/evalworld.h"

namespace {

class ValuationTest : public EvalWorld {
protected:
    static void SetPersonality(AIAgent_t *minor, int32_t personality)
    {
        std::memcpy((uint8_t *)minor->data + 4, &personality, sizeof(personality));
    }
};

TEST_F(ValuationTest, AllottedAvailableIsWhatADrawWouldTake)
{
    // Korrathi spends on categories 1, 4, 3 in that order.
    struct Case {
        int32_t category, minimum, maximum;
        int32_t available;
    };
    const Case cases[] = {
        {1, 120, 120, 120},   // own 50, savings 40, third 20, second 10 of 30
        {1, 150, 150, 0},     // the chain holds 140
        {1, 100, 150, 140},
        {1, 0, 50, 50},       // the own allotment covers it
        {4, 0, 200, 90},      // own 30, savings 40, third 20
        {3, 0, 200, 60},      // own 20, savings 40
        {3, 61, 200, 0},
        {2, 0, 10, 0},        // not among the empire's categories
    };
    for (const Case &c : cases) {
        int32_t *allot = agent->treasury.creditAllotments;
        allot[AI_EXPENDITURE_SAVINGS] = 40;
        allot[1] = 50;
        allot[4] = 30;
        allot[3] = 20;
        allot[2] = 0;
        EXPECT_EQ(AIEmpireAllottedAvailable(agent, c.category, c.minimum, c.maximum), c.available) << c.category;
        EXPECT_EQ(allot[AI_EXPENDITURE_SAVINGS] + allot[1] + allot[4] + allot[3], 140);   // nothing taken
        EXPECT_EQ(AIEmpireDrawCredits(agent, c.category, c.minimum, c.maximum), c.available) << c.category;
        EXPECT_EQ(allot[AI_EXPENDITURE_SAVINGS] + allot[1] + allot[4] + allot[3], 140 - c.available);
    }
}

TEST_F(ValuationTest, AlliancesCountAlliesAndWarmPeace)
{
    Relation(0, 1, EMPIRE_RELATION_ALLIANCE);
    Peace(0, 2, TREATY_PEACE_FRIENDSHIP);
    Peace(0, 3, TREATY_PEACE_NON_AGGRESSION);
    Peace(0, 4, TREATY_PEACE_AFFILIATION);
    EXPECT_EQ(AIEmpireCountAlliances(agent), 3);
    Relation(0, 4, EMPIRE_RELATION_WAR);
    EXPECT_EQ(AIEmpireCountAlliances(agent), 2);
    EXPECT_TRUE(EvalAsserts().empty());
    // A peace without its standing treaty is an invariant broken.
    DiploShutdown();
    DiploInit();
    EXPECT_EQ(AIEmpireCountAlliances(agent), 1);
    EXPECT_TRUE(Asserted("treatyId != INVALID_TREATY_ID"));
}

TEST_F(ValuationTest, EmpireDiplomacyConversions)
{
    struct Case {
        int32_t income;
        int32_t points;     // AIEmpDipAmountWeight
        int32_t weight;
        int32_t credits;    // AIEmpDipAttitudeForCredits
        int32_t bought;
    };
    const Case cases[] = {
        {200, 40, 1000, 1000, 40},
        {30, 40, 250, 250, 40},   // an income under 50 counts 50
        {50, 10, 15, 0, 0},
        {200, 0, 0, 10, 4},
        {200, 4, 10, -5, 0},
    };
    for (const Case &c : cases) {
        GEmpires[0].tally[1].income = c.income;
        EXPECT_EQ(AIEmpDipAmountWeight(agent, c.points), c.weight) << c.income << " " << c.points;
        EXPECT_EQ(AIEmpDipAttitudeForCredits(agent, c.credits), c.bought) << c.income << " " << c.credits;
    }
    struct Payment {
        int32_t income, credits, duration;
        int32_t points;
    };
    const Payment payments[] = {
        {100, 10, 25, 0},   {100, 10, 50, 50},  {100, 10, 75, 50},
        {100, 10, 100, 100}, {100, 10, TREATY_DURATION_UNLIMITED, 150}, {20, 10, 50, 100},
    };
    for (const Payment &p : payments) {
        GEmpires[0].tally[1].income = p.income;
        EXPECT_EQ(AIEmpDipPaymentValue(agent, p.credits, p.duration), p.points) << p.income << " " << p.duration;
    }
}

TEST_F(ValuationTest, MinorRacePricesOfAttitude)
{
    // No research state: the average level is 0, so a price is x 0.8 and a
    // gift x 1.25 before the personality. The home system (5) is worth 500.
    AIAgent_t *minor = AIGetOrCreateRaceAgent(ALIENS_MINOR_A);
    ASSERT_NE(minor, nullptr);
    GalaxyGetSystem(5)->homeWorth = 500;
    struct Case {
        const char *name;
        int32_t personality;
        int32_t empire;
        int32_t status, state;   // diplomacy status, treaty state with the empire
        int32_t points, price;
        int32_t credits, gained;
    };
    const Case cases[] = {
        {"careful, empire 1 pays half", 3, 1, 0, 0, 10, 80, 100, 9},
        {"proud", 0, 0, 0, 0, 10, 266, 100, 3},
        {"proud and bound", 0, 0, 2, 0, 10, 900, 1000, 25},
        {"bound, gift under the worth", 0, 0, 2, 0, 10, 900, 400, 0},
        {"a member of this empire is not bound", 0, 0, 2, 3, 10, 266, 100, 3},
        {"trader", 2, 0, 0, 0, 10, 160, 1000, 62},
        {"trader bound", 2, 0, 2, 1, 10, 700, 1000, 50},
        {"loyal", 4, 0, 0, 0, 10, 200, 1000, 50},
        {"loyal bound", 4, 0, 2, 0, 10, 766, 1000, 37},
    };
    for (const Case &c : cases) {
        SetPersonality(minor, c.personality);
        GAliens[ALIENS_MINOR_A].diplomacyStatus = c.status;
        GAliens[ALIENS_MINOR_A].treatyState[c.empire] = c.state;
        EXPECT_EQ(AIMinorPersonalityValue(minor, c.empire, c.points), c.price) << c.name;
        EXPECT_EQ(AIMinorAmountWanted(minor, c.empire, c.credits), c.gained) << c.name;
    }
    EXPECT_TRUE(EvalAsserts().empty());
    SetPersonality(minor, 5);
    EXPECT_EQ(AIMinorPersonalityValue(minor, 0, 10), 0);
    EXPECT_TRUE(Asserted("Invalid minor race personality encountered"));
}

// Trade needs the empires' route tables of the AI world.
class TradeValueTest : public AIEmpireWorld {};

TEST_F(TradeValueTest, APartnerAddsWhatItsSystemsEarnOnFreeRoutes)
{
    // Empire 0 trades from system 0 (population 1000) and may send routes
    // to empire 1 (system 1, 2000); the candidate empire 2 holds system 2
    // (3000). A route earns 0.05 x 1000 + 0.1 x the destination's people.
    const uint32_t populations[3] = {1000, 2000, 3000};
    for (int16_t id = 0; id < 3; id++) {
        EmpireAddSystem(id, id);
        GalaxyGetSystem(id)->population = populations[id];
        GalaxyGetSystem(id)->inhabitants = (uint16_t)id;
    }
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        GEmpires[0].tradePermission[e] = e == 1;
    struct Case {
        const char *name;
        int32_t routes;
        bool friendlyMinor;
        int32_t value;
    };
    const Case cases[] = {
        {"two free routes", 2, false, 350},        // 250 before; 350 + 250 after
        {"one kept for a minor race", 2, true, 100},
        {"no free route", 1, true, 0},
        {"one route", 1, false, 100},
    };
    for (const Case &c : cases) {
        while (EmpireGetTradeRouteCount(0) > c.routes) {
            const TradeRoute_t *route = (const TradeRoute_t *)HashTableGetFirst(GEmpires[0].tradeRoutes);
            EmpireDeleteTradeRoute(0, TRADE_ROUTE_KEY(0, route->routeId));
        }
        while (EmpireGetTradeRouteCount(0) < c.routes)
            ASSERT_GE(EmpireCreateTradeRoute(0, 0, -1), 0);
        GEmpires[0].racesMet = RaceSet{};
        GAliens[5].treatyState[0] = ALIEN_TREATY_NONE;
        if (c.friendlyMinor) {
            RaceSetAdd(&GEmpires[0].racesMet, 5);
            GAliens[5].treatyState[0] = ALIEN_TREATY_FRIENDSHIP;
        }
        EXPECT_EQ(AIEmpireTradePartnerValue(agent, 0, 2), c.value) << c.name;
    }
    // The list now holds systems 2 and 1: one pair, or both.
    ASSERT_EQ(EmpireGetTradeRouteCount(0), 1);
    ASSERT_GE(EmpireCreateTradeRoute(0, 0, -1), 0);
    EXPECT_EQ(AIEmpireTradeRouteValue(agent, 0, 1), 350);
    EXPECT_EQ(AIEmpireTradeRouteValue(agent, 0, 2), 600);
    EXPECT_EQ(AIEmpireTradeRouteValue(agent, 0, 5), 600);
}

}  // namespace
