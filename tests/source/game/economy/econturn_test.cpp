// The economy's turn: free upkeep, shipyard slots, credit transfers, the
// projection's tallies and the refusal of forged economy orders by the two
// phases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/osbytes.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/econturn.h"
#include "source/game/economy/prodqueue.h"
#include "tests/support/economyworld.h"

namespace {

// The ids name the two rows that Structures() supplies. The maintenance figures matter: the upkeep
// sums expected further down are worked out from them by hand.
enum : uint16_t {
    MINE = 1,    // maintenance 3
    DEPOT = 2,   // maintenance 1
};

// Tests that run several cases in one body call TearDown and then SetUp at the end of each pass,
// which keeps the pair balanced with the calls gtest makes around the body.
class EconTurnTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        // The last argument is the maintenance per structure, 3 for MINE and 1 for DEPOT. Changing
        // either one shifts the expected upkeep and treasury values in several tests.
        return {EconStructure(MINE, 25, 1, 0, 3), EconStructure(DEPOT, 25, 1, 0, 1)};
    }

    // Starts from EconomyOrderInit so that fields a test leaves alone hold the defaults of an
    // order instead of stack garbage. The kind has to be set after the init call, not before it.
    static EconOrder_t Fresh(int32_t typeId)
    {
        EconOrder_t o;
        EconomyOrderInit(&o);
        o.typeId = typeId;
        return o;
    }

    // Takes the values as given, without checking them, so the same helper builds both the good
    // order and the forged ones. The system id is signed, which lets a case pass -1.
    static EconOrder_t Scrap(int16_t systemId, uint16_t structureId, int32_t count)
    {
        EconOrder_t o = Fresh(ECON_SCRAP);
        o.systemId = systemId;
        o.structureId = structureId;
        o.count = count;
        return o;
    }

    static EconOrder_t Transfer(uint16_t race, int32_t amount)
    {
        EconOrder_t o = Fresh(ECON_CREDIT_TRANSFER);
        o.targetRace = race;
        o.amount = amount;
        return o;
    }

    // Returns a reference, so a test can set the balance before a phase and read it back
    // afterwards through the same call. It is the actual treasury, not the projected one.
    static int32_t &Treasury(int32_t empire) { return GEmpires[empire].tally[SOLAR_MODE_ACTUAL].credits; }
};

TEST_F(EconTurnTest, FreeUpkeepAtAPopulationOfAThousand)
{
    // Indexed by empire: the same population of 1000 earns each empire a different free upkeep.
    const int32_t expected[MAX_EMPIRES] = {850, 774, 750, 824, 800};
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        SCOPED_TRACE(e);
        EXPECT_EQ(EconomyFreeUpkeep(e, 1000), expected[e]);
        // The charge reads the population from the tally of the mode it is given, so the
        // projection's tally is filled here. No structure is built, which is why the upkeep must
        // come out as 0 while the free amount lands in fleetAllowance.
        GEmpires[e].tally[SOLAR_MODE_PROJECTION].population = 1000;
        GEmpires[e].tally[SOLAR_MODE_PROJECTION].upkeep = 0;
        EconomyChargeUpkeep(e, SOLAR_MODE_PROJECTION);
        EXPECT_EQ(GEmpires[e].tally[SOLAR_MODE_PROJECTION].fleetAllowance, expected[e]);
        EXPECT_EQ(GEmpires[e].tally[SOLAR_MODE_PROJECTION].upkeep, 0);
    }
}

TEST_F(EconTurnTest, TheActualUpkeepPaysMaintenanceAndWhatAttacksTook)
{
    Give(1, 0);
    Build(0, MINE, 2);
    Build(0, DEPOT, 3);
    Treasury(1) = 100;
    // The extra cost is paid from the treasury but is not part of the upkeep figure. Two mines at
    // 3 and three depots at 1 give an upkeep of 9, and the treasury ends at 100 - 9 - 7 = 84.
    GEmpires[1].extraCost = 7;
    EconomyChargeUpkeep(1, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(GEmpires[1].tally[SOLAR_MODE_ACTUAL].upkeep, 9);
    EXPECT_EQ(Treasury(1), 100 - 9 - 7);
    // The projection does not touch the treasury.
    GEmpires[1].tally[SOLAR_MODE_PROJECTION].credits = 100;
    EconomyChargeUpkeep(1, SOLAR_MODE_PROJECTION);
    EXPECT_EQ(GEmpires[1].tally[SOLAR_MODE_PROJECTION].credits, 100);
}

TEST_F(EconTurnTest, TheFirstSystemsOfTheProvinceListAreGrantedTheSlots)
{
    // The slots of all systems are pooled and then handed out one per system from the front of the
    // list, wherever they came from. In the first case system 2 yields both slots, yet systems 0
    // and 1 receive them. In the last case 3 + 2 = 5 slots meet four systems, so each gets one and
    // the fifth is left over.
    struct Case {
        int32_t slots[kSystems];
        int32_t granted[kSystems];
    } cases[] = {
        {{0, 0, 2, 0}, {1, 1, 0, 0}},
        {{1, 1, 1, 0}, {1, 1, 1, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{3, 0, 2, 0}, {1, 1, 1, 1}},
    };
    // The expected grants run from index 0 upwards, the order in which the systems are given to
    // the empire here. Giving them in another order would call for a new look at the granted
    // columns.
    for (int16_t s = 0; s < kSystems; s++)
        Give(2, s);
    // The cases share one world without a reset between them. The totals are compared exactly, so
    // each call must compute its tallies and grants afresh: after 3 slots in the second case, the
    // third must report 0 and withdraw the earlier grants.
    for (const Case &c : cases) {
        int32_t total = 0;
        for (int16_t s = 0; s < kSystems; s++) {
            GalaxyGetSystem(s)->output[SOLAR_MODE_ACTUAL].shipyardSlots = c.slots[s];
            total += c.slots[s];
        }
        // A current build of type 3 counts as one ship build. The count stays 1 in the case with
        // no slots at all, so it does not depend on a slot being granted.
        GalaxyGetSystem(1)->currentBuild.type = 3;
        EconomyGrantShipyardSlots(2, SOLAR_MODE_ACTUAL);
        EXPECT_EQ(GEmpires[2].tally[SOLAR_MODE_ACTUAL].shipyardSlots, total);
        EXPECT_EQ(GEmpires[2].tally[SOLAR_MODE_ACTUAL].shipBuilds, 1);
        for (int16_t s = 0; s < kSystems; s++)
            EXPECT_EQ(GalaxyGetSystem(s)->output[SOLAR_MODE_ACTUAL].shipyardSlotGranted, c.granted[s]) << s;
    }
}

TEST_F(EconTurnTest, CreditTransfers)
{
    // Credits sent to a minor race leave the issuer without reaching empire 3, and still produce a
    // result. Zero and negative amounts are refused alike: if -50 were applied, the transfer would
    // take credits from the target and pay the issuer.
    struct Case {
        const char *what;
        EconOrder_t payload;
        int32_t issuer, target;  // treasuries afterwards (issuer 0, empire 3)
        size_t results;
        const char *said;
    } cases[] = {
        {"to an empire", Transfer(3, 40), 60, 40, 1, ""},
        {"to a minor race", Transfer(12, 40), 60, 0, 1, ""},
        {"of nothing", Transfer(3, 0), 100, 0, 0, "transfers no credits"},
        {"of a negative amount", Transfer(3, -50), 100, 0, 0, "transfers no credits"},
        {"to no race", Transfer(35, 40), 100, 0, 0, "names no race"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No system is given to an empire in this test, so income and maintenance do not blur the
        // balances and a refused transfer must leave exactly 100.
        Treasury(0) = 100;
        Treasury(3) = 0;
        Submit(ORDER_ECONOMY, 0, c.payload);
        const std::string said = Said(EconomyResolvePhase2);
        EXPECT_EQ(Treasury(0), c.issuer);
        EXPECT_EQ(Treasury(3), c.target);
        // The order leaves the list whether it was carried out or refused, so it cannot be
        // resolved again next turn.
        EXPECT_EQ(OrderCount(ORDER_ECONOMY), 0);
        size_t transfers = 0;
        // The part of the detail above RESULT_DETAIL_SHIFT tells the kind of result, and 1 marks a
        // transfer. Other economy results may be stored as well, so they are skipped, not counted
        // as an error.
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            if (r->detail >> RESULT_DETAIL_SHIFT == 1) {
                transfers++;
                ASSERT_NE(r->order, nullptr);
                EXPECT_EQ(r->race, 0);
                EXPECT_EQ(((const EconResult_t *)r->data)->value, 40);
            }
        EXPECT_EQ(transfers, c.results);
        if (*c.said != '\0')
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        else
            EXPECT_EQ(said.find("refused"), std::string::npos) << said;
        // A fresh world for the next case, since the results stored by this one would otherwise be
        // counted again.
        TearDown();
        SetUp();
    }
}

TEST_F(EconTurnTest, ForgedScrapOrdersAreRefused)
{
    // A count is valid from 1 up to the number standing. With three mines built, 2 is accepted,
    // while 0 and 4 are refused. kSystems is the first index past the end of the galaxy, so it
    // tests the upper bound exactly.
    struct Case {
        const char *what;
        int32_t empire;
        EconOrder_t payload;
        const char *reason;  // NULL: applied
    } cases[] = {
        {"a good order", 0, Scrap(1, MINE, 2), nullptr},
        {"system -1", 0, Scrap(-1, MINE, 1), "names no star system of the galaxy"},
        {"past the galaxy", 0, Scrap(kSystems, MINE, 1), "names no star system of the galaxy"},
        {"another empire's system", 4, Scrap(1, MINE, 1), "is not its empire's"},
        {"no structure", 0, Scrap(1, 318, 1), "names no structure"},
        {"a count of 0", 0, Scrap(1, MINE, 0), "not of the structures present"},
        {"more than stand", 0, Scrap(1, MINE, 4), "not of the structures present"},
        {"a structure absent", 0, Scrap(1, DEPOT, 1), "not of the structures present"},
        {"no kind", 0, Fresh(5), "of no economy kind"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Give(0, 1);
        Room(1);
        Build(1, MINE, 3);
        EconOrder_t payload = c.payload;
        // An order of no known kind gets the owned system 1 and a count of 1, so neither of those
        // fields gives a ground for turning it away.
        if (payload.typeId == 5) {
            payload.systemId = 1;
            payload.count = 1;
        }
        Submit(ORDER_ECONOMY, c.empire, payload);
        const std::string said = Said(EconomyResolvePhase2);
        if (c.reason == nullptr) {
            // Scrapping 2 of the 3 mines leaves 1. In the refused cases all 3 must still stand.
            EXPECT_EQ(SolarGetStructureCount(1, MINE), 1);
            EXPECT_EQ(said.find("refused"), std::string::npos) << said;
            EXPECT_EQ(OrderCount(ORDER_ECONOMY), 0);
        } else {
            EXPECT_EQ(SolarGetStructureCount(1, MINE), 3);
            if (payload.typeId == ECON_SCRAP) {
                EXPECT_NE(said.find("the scrap order"), std::string::npos) << said;
                EXPECT_NE(said.find(c.reason), std::string::npos) << said;
                EXPECT_EQ(OrderCount(ORDER_ECONOMY), 0);
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(EconTurnTest, ATradeRouteOfAnotherEmpireIsRefused)
{
    Give(0, 0);
    EconOrder_t payload = Fresh(ECON_TRADE_ROUTE);
    payload.systemId = 2;
    LeWrite32(payload.routeKey, 0x00010001u);  // empire 1's route 1
    Submit(ORDER_ECONOMY, 0, payload);
    // Trade route orders are resolved in phase 1, whereas the scrap, transfer and build orders of
    // the other tests go through phase 2.
    const std::string said = Said(EconomyResolvePhase1);
    EXPECT_NE(said.find("the trade route order"), std::string::npos) << said;
    EXPECT_NE(said.find("not its empire's"), std::string::npos) << said;
    EXPECT_EQ(OrderCount(ORDER_ECONOMY), 0);
}

TEST_F(EconTurnTest, TheProjectionStartsFromTheTreasuryAndSumsTheSystems)
{
    Give(4, 0, 100);
    Give(4, 2, 200);
    Build(0, MINE, 1);
    Build(2, DEPOT, 2);
    GalaxyGetSystem(0)->output[SOLAR_MODE_ACTUAL].morale = 100;
    GalaxyGetSystem(2)->output[SOLAR_MODE_ACTUAL].morale = 150;
    Treasury(4) = 500;
    GEmpires[4].tally[SOLAR_MODE_ACTUAL].population = 300;
    // Stale values are planted so that the update has to replace them. Adding to the old tally
    // would leave an income above 12345 and a balance that does not match the treasury.
    GEmpires[4].tally[SOLAR_MODE_PROJECTION].credits = -1;
    GEmpires[4].tally[SOLAR_MODE_PROJECTION].income = 12345;
    EconomyUpdateProjection(4);
    const EmpireTally_t &t = GEmpires[4].tally[SOLAR_MODE_PROJECTION];
    EXPECT_EQ(t.population, 300);
    EXPECT_EQ(t.upkeep, 3 + 2);  // free upkeep 240 covers the (no) ships
    // In line with the first test, where empire 4 gets 800 for a population of 1000: 300 * 800 /
    // 1000 = 240.
    EXPECT_EQ(t.fleetAllowance, 240);
    // The empire's income is the gross sum over its systems. Maintenance is kept apart in the
    // upkeep and is taken off per system only in netCredits, as for system 2, whose two depots
    // cost 2.
    const int32_t income = GalaxyGetSystem(0)->output[SOLAR_MODE_PROJECTION].credits +
                           GalaxyGetSystem(2)->output[SOLAR_MODE_PROJECTION].credits;
    EXPECT_GT(income, 0);
    EXPECT_EQ(t.income, income);
    EXPECT_EQ(t.credits, 500);  // the projection never adds to the treasury
    EXPECT_EQ(GalaxyGetSystem(2)->output[SOLAR_MODE_PROJECTION].morale, 150);
    EXPECT_EQ(GalaxyGetSystem(2)->output[SOLAR_MODE_PROJECTION].netCredits,
              GalaxyGetSystem(2)->output[SOLAR_MODE_PROJECTION].credits - 2);
    EXPECT_EQ(t.reportValue & 0xFFFF, 0);  // average 125: level 0
    EXPECT_EQ(Treasury(4), 500);
}

TEST_F(EconTurnTest, TheActualPhasePaysIncomeLessUpkeepIntoTheTreasury)
{
    Give(4, 0, 100);
    Room(0);
    Build(0, MINE, 1);
    GalaxyGetSystem(0)->output[SOLAR_MODE_ACTUAL].morale = 100;
    Treasury(4) = 500;
    GEmpires[4].tally[SOLAR_MODE_ACTUAL].population = 100;
    Said(EconomyResolvePhase2);
    const EmpireTally_t &t = GEmpires[4].tally[SOLAR_MODE_ACTUAL];
    EXPECT_EQ(t.upkeep, 3);
    EXPECT_GT(t.income, 0);
    EXPECT_EQ(t.income, GalaxyGetSystem(0)->output[SOLAR_MODE_ACTUAL].credits);
    // Here, unlike in the projection, the money really moves. Income is again gross, so the 3 for
    // the mine has to be subtracted separately.
    EXPECT_EQ(Treasury(4), 500 - 3 + t.income);
}

// A build order in the order list is worked on by the actual phase: its
// progress takes the system's industry, and the finished structure stands.
TEST_F(EconTurnTest, TheActualPhaseWorksOnTheBuildOrdersOfTheList)
{
    Give(4, 0, 100);
    Room(0);
    GalaxyGetSystem(0)->output[SOLAR_MODE_ACTUAL].morale = 100;
    Treasury(4) = 500;
    EconOrder_t build = Fresh(ECON_BUILD);
    build.systemId = 0;
    build.buildType = BUILD_STRUCTURE;
    build.structureId = MINE;
    Submit(ORDER_ECONOMY, 4, build);
    // The limit of 30 turns ends the loop if the structure is never finished, and the count check
    // after it then reports the failure.
    int32_t turns = 0;
    while (SolarGetStructureCount(0, MINE) == 0 && turns < 30) {
        Said(EconomyResolvePhase2);
        turns++;
        if (SolarGetStructureCount(0, MINE) == 0) {
            EXPECT_EQ(OrderCount(ORDER_ECONOMY), 1) << "the order stays until the structure is built";
            EXPECT_GT(GalaxyGetSystem(0)->currentBuild.progress, 0) << turns;
        }
    }
    // Exactly one structure stands: the order builds a single mine. More than one turn must have
    // passed, or the checks inside the loop would never have run.
    EXPECT_EQ(SolarGetStructureCount(0, MINE), 1) << "after " << turns << " turns";
    EXPECT_GT(turns, 1);
}

TEST_F(EconTurnTest, AnEmpireInDebtIsTold)
{
    Treasury(2) = -5;
    Said(EconomyResolvePhase2);
    // Exactly one notice of kind 37 is expected, addressed to empire 2, so no other empire may be
    // told that it is in debt.
    int32_t notices = 0;
    for (const Result_t *r : Stored(RESULT_ECONOMY))
        if (r->detail >> RESULT_DETAIL_SHIFT == 37) {
            EXPECT_EQ(r->race, 2);
            notices++;
        }
    EXPECT_EQ(notices, 1);
}

}  // namespace

namespace {

TEST_F(EconTurnTest, TheProjectedTreasuryFallsByEachPendingBuy)
{
    Give(1, 0);
    GalaxyGetSystem(0)->output[SOLAR_MODE_ACTUAL].morale = 100;
    GalaxyGetSystem(0)->currentBuild.type = 1;
    GalaxyGetSystem(0)->currentBuild.structureId = MINE;
    GalaxyGetSystem(0)->currentBuild.progress = 8;  // build cost 10: 2 left
    EconOrder_t build = Fresh(ECON_BUILD);
    build.systemId = 0;
    build.buildType = 1;
    build.structureId = MINE;
    Submit(ORDER_ECONOMY, 1, build);
    // The buy order names only a system. What is bought, and at what price, follows from the build
    // under way there, so the build state and the build order are set up first.
    EconOrder_t buy = Fresh(ECON_BUY);
    buy.systemId = 0;
    Submit(ORDER_ECONOMY, 1, buy);
    Treasury(1) = 50;
    EconomyUpdateProjection(1);
    // The 2 points still to be built cost 2 credits: 50 - 2 = 48. Projected income is not added to
    // this balance.
    EXPECT_EQ(GEmpires[1].tally[SOLAR_MODE_PROJECTION].credits, 48);
}

}  // namespace
