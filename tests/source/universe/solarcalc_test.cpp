// The output formulas of a star system, worked by hand: industry, research,
// credits, intelligence, food and energy; halted systems; the projection's
// pending labour, scrap and credits builds; the evaluations.
#include <gtest/gtest.h>

#include <cstring>

#include "source/game/economy/econresult.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/labor.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/trade.h"
#include "tests/support/economyworld.h"
#include "tests/support/techfixture.h"

namespace {

enum : uint16_t {
    FACTORY = 1,     // industry, 10 per structure, 10 jobs
    DRILL = 2,       // industry needing 3 energy
    LAB = 3,         // research, 7
    SPY = 4,         // intelligence, 20
    FARM = 5,        // food, 12, build type 0
    POWER = 6,       // energy, 9, build type 12
    BANK = 7,        // system credit bonus 50 %, maintenance 3
    EXCHANGE = 8,    // empire credit bonus 10 %, maintenance 2
    YARD = 9,        // shipyard slots 2
    BARE_FARM = 10,  // food worth nothing to empire 3
    SILO = 11,       // flat food 40
    HARBOUR = 12,    // flat energy 6 (benefit type 38)
    INSTITUTE = 13,  // research bonus of every field (bonus word 4)
};

EconFixtureStructure With(EconFixtureStructure s, uint8_t buildType)
{
    s.buildType = buildType;
    return s;
}

class SolarCalc : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        EconFixtureStructure bare = EconStructure(BARE_FARM, SB_FOOD_INCREMENTAL, 0, 0, 0, 10);
        bare.values = {5, 5, 5, 0, 5, 5};
        return {
            EconStructure(FACTORY, SB_INDUSTRY_INCREMENTAL, 10, 0, 1, 10),
            EconStructure(DRILL, SB_INDUSTRY_INCREMENTAL, 10, 3, 1, 10),
            EconStructure(LAB, SB_GEN_RESEARCH_INCREMENTAL, 7, 0, 1, 10),
            EconStructure(SPY, SB_INTEL_STRENGTH_INCREMENTAL, 20, 0, 1, 10),
            With(EconStructure(FARM, SB_FOOD_INCREMENTAL, 12, 0, 0, 10), 0),
            With(EconStructure(POWER, SB_ENERGY_INCREMENTAL, 9, 0, 0, 10), 12),
            EconStructure(BANK, 5, 50, 0, 3),
            EconStructure(EXCHANGE, 6, 10, 0, 2),
            EconStructure(YARD, SB_SHIPYARD_SLOTS, 2),
            bare,
            EconStructure(SILO, 42, 40),
            EconStructure(HARBOUR, 38, 6),
            EconStructure(INSTITUTE, 9, 25),
        };
    }

    static LaborOrder_t Labor(int16_t id, int32_t industry, int32_t energy, int32_t food, int32_t research,
                              int32_t intel)
    {
        LaborOrder_t l = {id, 0, industry, energy, food, research, intel};
        return l;
    }

    // A system of the empire, its actual and projected morale m.
    SolarSystem_t *Colony(int32_t empire, int16_t id, uint32_t population, int16_t morale = 100)
    {
        SolarSystem_t *system = Give(empire, id, population);
        system->output[0].morale = morale;
        system->output[1].morale = morale;
        return system;
    }

    // The steps of the projection or the actual turn for one system, in the
    // economy's order.
    static void Run(int16_t id, int32_t mode)
    {
        const int32_t owner = GalaxyGetSystem(id)->owner;
        EmpireClearOutputSums(owner, mode);
        SolarClearOutputs(id, mode);
        SolarSumBenefits(id, mode);
        SolarCalcManning(id, mode);
        SolarCalcEnergyOutput(id, mode, 0);
        SolarCalcEnergyDemand(id, mode);
        SolarCalcEnergyBalance(id, mode);
        SolarCalcShipyardSlots(id, mode);
        SolarCalcShipOrdered(id, mode);
        SolarCalcIndustry(id, mode, 0);
        SolarCalcFood(id, mode, 0);
        SolarCalcFoodNeeded(id, mode);
        SolarCalcFoodSurplus(id, mode);
        SolarCalcMaintenance(id, mode);
        SolarCalcCredits(id, mode);
        SolarCalcResearch(id, mode);
        SolarCalcIntel(id, mode);
    }

    static int32_t S(int16_t id, int32_t mode, int32_t offset)
    {
        return GalaxyGetSystem(id)->benefits[mode].slot[offset / 4];
    }

    static void OrderScrap(int32_t empire, int16_t id, uint16_t structure, int32_t count)
    {
        Order_t *order = OrdersNew(ORDER_ECONOMY, empire);
        EconOrder_t *data = EconomyOrderData(order);
        data->typeId = ECON_SCRAP;
        data->systemId = id;
        data->structureId = structure;
        data->count = count;
        ASSERT_EQ(OrdersSubmit(order), 1);
        OrdersFree(order);
    }
};

// The hand-worked systems of the formulas.
TEST_F(SolarCalc, HandWorkedSystems)
{
    struct Case {
        const char *what;
        int32_t empire;
        uint16_t inhabitants;
        uint32_t population;
        int16_t morale;
        std::vector<std::pair<uint16_t, int32_t>> structures;   // id, count (all powered)
        LaborOrder_t labor;
        int32_t industry, research, credits, intel;
    } cases[] = {
        // Share 50 (15 workers for 30 jobs) of S[16] = 30 at morale 100: 15.
        {"industry at share 50", 0, 0, 100, 100, {{FACTORY, 3}}, Labor(0, 15, 0, 0, 0, 0), 15, 0, 16, 0},
        // Morale 150 adds half: ceil(0.5 x 1.5 x 30) = 23.
        {"industry at morale 150", 0, 0, 100, 150, {{FACTORY, 3}}, Labor(0, 15, 0, 0, 0, 0), 23, 0, 23, 0},
        // Morale 50 halves the base before the share: trunc(1 x trunc(0.5 x 21)) = 10.
        {"research at morale 50", 2, 2, 100, 50, {{LAB, 3}}, Labor(0, 0, 0, 0, 30, 0), 5, 10, 13, 0},
        // An empire-0 system of race 0: +15 % intelligence, trunc(1.15 x 20).
        {"empire 0's own people", 0, 0, 100, 100, {{SPY, 1}}, Labor(0, 0, 0, 0, 0, 10), 5, 0, 16, 23},
        {"empire 1 holding them", 1, 0, 100, 100, {{SPY, 1}}, Labor(0, 0, 0, 0, 0, 10), 5, 0, 23, 20},
        {"empire 0, other people", 0, 3, 100, 100, {{SPY, 1}}, Labor(0, 0, 0, 0, 0, 10), 5, 0, 16, 20},
        // Credits of a plain system at population 100 and morale 100: the
        // 32-bit factors of empires 0 and 4 lie just above 0.15 and 0.2.
        {"credits of empire 0", 0, 0, 100, 100, {}, Labor(0, 0, 0, 0, 0, 0), 5, 0, 16, 0},
        {"credits of empire 1", 1, 1, 100, 100, {}, Labor(0, 0, 0, 0, 0, 0), 5, 0, 23, 0},
        {"credits of empire 2", 2, 2, 100, 100, {}, Labor(0, 0, 0, 0, 0, 0), 5, 0, 25, 0},
        {"credits of empire 3", 3, 3, 100, 100, {}, Labor(0, 0, 0, 0, 0, 0), 5, 0, 18, 0},
        {"credits of empire 4", 4, 4, 100, 100, {}, Labor(0, 0, 0, 0, 0, 0), 5, 0, 21, 0},
        // A system bonus of 50 % and an empire bonus of 10 %: ceil(1.1 x 1.5 x 25).
        {"credit bonuses", 2, 2, 100, 100, {{BANK, 1}, {EXCHANGE, 1}}, Labor(0, 0, 0, 0, 0, 0), 5, 0, 42, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Colony(c.empire, 0, c.population, c.morale);
        system->inhabitants = c.inhabitants;
        for (const auto &s : c.structures)
            Build(0, s.first, s.second, s.second);
        system->labor = c.labor;
        Run(0, SOLAR_MODE_ACTUAL);
        const SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
        EXPECT_EQ(out->industry, c.industry);
        EXPECT_EQ(out->research, c.research);
        EXPECT_EQ(out->credits, c.credits);
        EXPECT_EQ(out->intel, c.intel);
        TearDown();
        SetUp();
    }
}

TEST_F(SolarCalc, OnlyUnpoweredIndustryGivesTheFloorOfFive)
{
    SolarSystem_t *system = Colony(1, 0, 100);
    Build(0, DRILL, 3, 0);
    system->labor = Labor(0, 30, 0, 0, 0, 0);
    Run(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(S(0, 1, 16), 0);
    EXPECT_EQ(system->output[1].industryPct, 100);
    EXPECT_EQ(system->output[1].industry, 5);
    // Powered, the three count.
    SolarFindStructure(0, DRILL)->powered = 1;
    system->output[1].energy = 20;
    Run(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(S(0, 1, 16), 30);
    EXPECT_EQ(system->output[1].industry, 30);
}

TEST_F(SolarCalc, HaltedSystemsStillGrowFoodAndMakeEnergy)
{
    SolarSystem_t *system = Colony(3, 0, 100);
    for (uint16_t s : {FACTORY, LAB, SPY, FARM, POWER})
        Build(0, s, 2, 2);
    system->labor = Labor(0, 20, 20, 20, 20, 20);
    Run(0, SOLAR_MODE_ACTUAL);
    const SolarOutput_t before = system->output[1];
    EXPECT_GT(before.industry, 5);
    EXPECT_GT(before.research, 0);
    EXPECT_GT(before.intel, 0);
    // The halt flags are set by the morale step, between the sums and the outputs.
    SolarOutput_t *out = &system->output[1];
    out->industryHalted = out->creditsHalted = out->researchHalted = out->intelHalted = 1;
    SolarCalcEnergyOutput(0, 1, 0);
    SolarCalcIndustry(0, 1, 0);
    SolarCalcFood(0, 1, 0);
    SolarCalcCredits(0, 1);
    SolarCalcResearch(0, 1);
    SolarCalcIntel(0, 1);
    EXPECT_EQ(out->industry, 0);
    EXPECT_EQ(out->credits, 0);
    EXPECT_EQ(out->research, 0);
    EXPECT_EQ(out->intel, 0);
    EXPECT_EQ(out->food, before.food);
    EXPECT_EQ(out->energy, before.energy);
    EXPECT_EQ(out->food, 24);     // ceil(1 x 1 x 24)
    EXPECT_EQ(out->energy, 18);
    // Clearing the outputs lifts the flags again.
    SolarClearOutputs(0, 1);
    EXPECT_EQ(out->industryHalted + out->creditsHalted + out->researchHalted + out->intelHalted, 0);
}

TEST_F(SolarCalc, FoodEnergyAndTheirFlatSupplies)
{
    struct Case {
        const char *what;
        std::vector<std::pair<uint16_t, int32_t>> structures;
        LaborOrder_t labor;
        int32_t foodTech, energyTech;
        int32_t food, energy;
        int16_t foodSurplus;
    } cases[] = {
        {"half-manned farms", {{FARM, 2}}, Labor(0, 0, 0, 10, 0, 0), 0, 0, 12, 0, -138},
        // Tech level 5 in field 0: +10 %, ceil(1 x 1.1 x 24) = 27.
        {"farms and technology", {{FARM, 2}}, Labor(0, 0, 0, 20, 0, 0), 5, 0, 27, 0, -123},
        {"a silo", {{FARM, 1}, {SILO, 1}}, Labor(0, 0, 0, 10, 0, 0), 0, 0, 52, 0, -98},
        // Energy: ceil(1 x 1.2 x 18) = 22 at tech level 10, plus 6 flat.
        {"power and a harbour", {{POWER, 2}, {HARBOUR, 1}}, Labor(0, 0, 20, 0, 0, 0), 0, 10, 0, 28, -150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Colony(2, 0, 150);
        for (const auto &s : c.structures)
            Build(0, s.first, s.second, s.second);
        system->labor = c.labor;
        SolarClearOutputs(0, 1);
        SolarSumBenefits(0, 1);
        SolarCalcManning(0, 1);
        SolarCalcEnergyOutput(0, 1, c.energyTech);
        SolarCalcFood(0, 1, c.foodTech);
        SolarCalcFoodNeeded(0, 1);
        SolarCalcFoodSurplus(0, 1);
        EXPECT_EQ(system->output[1].food, c.food);
        EXPECT_EQ(system->output[1].energy, c.energy);
        EXPECT_EQ(system->output[1].foodNeeded, 150);
        EXPECT_EQ(system->output[1].foodForGrowth, 300);
        EXPECT_EQ(system->output[1].foodSurplus, c.foodSurplus);
        TearDown();
        SetUp();
    }
}

TEST_F(SolarCalc, ManningSharesAndFreePopulation)
{
    SolarSystem_t *system = Colony(0, 0, 100);
    Build(0, FACTORY, 3, 3);
    Build(0, FARM, 2, 2);
    system->labor = Labor(0, 10, 0, 20, 5, 0);
    SolarCalcManning(0, 1);
    EXPECT_EQ(system->output[1].industryPct, 33);   // trunc(1000 / 30)
    EXPECT_EQ(system->output[1].foodPct, 100);
    EXPECT_EQ(system->output[1].researchPct, 0);    // no jobs
    EXPECT_EQ(system->output[1].freePopulation, 50);
    // The projection reads the pending labour order.
    LaborOrder_t pending = Labor(0, 30, 0, 0, 0, 0);
    SolarSetLabor(0, &pending);
    SolarCalcManning(0, 0);
    EXPECT_EQ(system->output[0].industryPct, 100);
    EXPECT_EQ(system->output[0].foodPct, 0);
    SolarCalcManning(0, 1);
    EXPECT_EQ(system->output[1].industryPct, 33);
}

// A pending scrap order: the projection leaves the scrapped structures out
// of the sums and the maintenance at once; the actual mode still has them.
TEST_F(SolarCalc, TheProjectionSeesAPendingScrapOrder)
{
    struct Case {
        const char *what;
        uint16_t structure;
        int32_t built;
        LaborOrder_t labor;
        int32_t scrapped;
        int32_t offset;        // the benefit slot
        int32_t projected;     // the slot in the projection
        int32_t actual;
        int16_t maintenance;   // projected
    } cases[] = {
        {"two of three banks", BANK, 3, Labor(0, 0, 0, 0, 0, 0), 2, 40, 50, 150, 3},
        {"more than stand", BANK, 3, Labor(0, 0, 0, 0, 0, 0), 5, 40, 0, 150, 0},
        // The projection takes out only the manned structures a scrap
        // order reaches, the unmanned ones going first: the sum stays.
        {"unmanned factories", FACTORY, 3, Labor(0, 10, 0, 0, 0, 0), 2, 16, 30, 30, 1},
        // Scrapping all three takes the manned one too: one less.
        {"manned factories", FACTORY, 3, Labor(0, 10, 0, 0, 0, 0), 3, 16, 20, 30, 0},
        // Labour above the jobs left leaves none unmanned (no assertion):
        // every scrapped one counts out.
        {"more workers than jobs", FACTORY, 3, Labor(0, 50, 0, 0, 0, 0), 1, 16, 20, 30, 2},
        // Farms are never taken out of the sums.
        {"farms", FARM, 2, Labor(0, 0, 0, 0, 0, 0), 2, 0, 24, 24, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Colony(1, 0, 100);
        Build(0, c.structure, c.built, c.built);
        system->labor = c.labor;
        OrderScrap(1, 0, c.structure, c.scrapped);
        Run(0, SOLAR_MODE_PROJECTION);
        Run(0, SOLAR_MODE_ACTUAL);
        EXPECT_EQ(S(0, 0, c.offset), c.projected);
        EXPECT_EQ(S(0, 1, c.offset), c.actual);
        EXPECT_EQ(system->output[0].maintenance, c.maintenance);
        TearDown();
        SetUp();
    }
}

TEST_F(SolarCalc, AProjectedCreditsBuildAddsTheRootOfTheIndustry)
{
    SolarSystem_t *system = Colony(2, 0, 100);
    Build(0, FACTORY, 5, 5);
    system->labor = Labor(0, 50, 0, 0, 0, 0);
    Order_t *order = OrdersNew(ORDER_ECONOMY, 2);
    EconomySetCreditsBuildOrder(order, 0);
    OrdersSubmit(order);
    OrdersFree(order);
    Run(0, SOLAR_MODE_PROJECTION);
    Run(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(system->output[0].industry, 50);
    EXPECT_EQ(system->output[1].credits, 25);
    EXPECT_EQ(system->output[0].credits, 25 + 8);   // ceil(sqrt(50))
    Build_t pending;
    SolarGetPendingBuild(0, &pending);
    EXPECT_EQ(pending.type, BUILD_CREDITS);
    SolarGetPendingBuild(1, &pending);
    EXPECT_EQ(pending.type, 0);
    EXPECT_EQ(pending.structureId, 0x7FFF);
}

// Trade income: the source earns 5 % of its population and 10 % of the
// destination's, the destination 5 % of the source's; the projection counts
// the outgoing routes only, and a trade embargo (incident bit 0) none.
TEST_F(SolarCalc, TradeRoutesEarnAtBothEnds)
{
    Colony(0, 0, 100);
    Colony(1, 1, 200);
    Colony(1, 2, 50);
    const int32_t key = EmpireCreateTradeRoute(0, 0, 1);
    const int32_t idle = EmpireCreateTradeRoute(0, 0, -1);
    ASSERT_GE(key, 0);
    EXPECT_EQ(SolarCalcRouteIncome(0, key), 25);
    EXPECT_EQ(SolarCalcRouteIncome(1, key), 5);
    EXPECT_EQ(EmpireGetTradeRoute(0, key)->sourceValue, 25);
    EXPECT_EQ(EmpireGetTradeRoute(0, key)->destinationValue, 5);
    EXPECT_EQ(SolarCalcRouteIncome(0, idle), 0);
    {
        TechAssertRecorder recorder;
        EXPECT_EQ(SolarCalcRouteIncome(2, key), 0);
        EXPECT_NE(recorder.Last().find("System is not dest or source of trade route"), std::string::npos);
    }
    struct Case {
        int16_t system;
        int32_t mode;
        int32_t incidents;
        int32_t credits;
    } cases[] = {
        {0, 1, 0, 41}, {0, 0, 0, 41},   // ceil(25 + 15.0000006)
        {1, 1, 0, 50}, {1, 0, 0, 45},   // ceil(5 + 44.9999988)
        {0, 1, 1, 16}, {1, 1, 1, 45},
    };
    for (const Case &c : cases) {
        GCurrentGame.incidentFlags = c.incidents;
        SolarCalcCredits(c.system, c.mode);
        EXPECT_EQ(GalaxyGetSystem(c.system)->output[c.mode].credits, c.credits)
            << "system " << c.system << " mode " << c.mode << " incidents " << c.incidents;
    }
}

TEST_F(SolarCalc, RoundedSquareRoots)
{
    const int32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {50, 8}, {81, 9}, {82, 10}, {-3, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(EconomyRoundedSqrt(c[0]), c[1]) << c[0];
}

TEST_F(SolarCalc, TheEmpireWordsAndShipyards)
{
    SolarSystem_t *system = Colony(4, 0, 100);
    Build(0, EXCHANGE, 2, 2);
    Build(0, INSTITUTE, 1, 1);
    Build(0, YARD, 1, 1);
    GEmpires[4].bonusWords[1][EMPIRE_KEPT_BONUS_WORD] = 7;
    GEmpires[4].bonusWords[1][EMPIRE_INDUSTRY_BONUS_WORD] = 9;
    Order_t *order = OrdersNew(ORDER_ECONOMY, 4);
    EconomySetBuildShipOrder(order, 0, 12);
    OrdersSubmit(order);
    OrdersFree(order);
    Run(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(GEmpires[4].bonusWords[1][EMPIRE_CREDIT_BONUS_WORD], 20);
    EXPECT_EQ(GEmpires[4].bonusWords[1][EMPIRE_FIELD_BONUS_WORD], 25);
    EXPECT_EQ(GEmpires[4].bonusWords[1][EMPIRE_KEPT_BONUS_WORD], 7);
    EXPECT_EQ(GEmpires[4].bonusWords[1][EMPIRE_INDUSTRY_BONUS_WORD], 0);
    EXPECT_EQ(system->output[1].shipyardSlots, 2);
    EXPECT_EQ(system->output[1].shipOrdered, 1);
    Build_t pending;
    SolarGetPendingBuild(0, &pending);
    EXPECT_EQ(pending.type, BUILD_SHIP);
    EXPECT_EQ(pending.shipClass, 12);
}

TEST_F(SolarCalc, ANegativeBalanceSwitchesOffAndTellsTheOwner)
{
    SolarSystem_t *system = Colony(0, 0, 100);
    Build(0, DRILL, 2, 2);
    system->labor = Labor(0, 20, 0, 0, 0, 0);
    Run(0, SOLAR_MODE_PROJECTION);
    EXPECT_EQ(system->output[0].energyBalance, -6);
    EXPECT_TRUE(Stored(RESULT_ECONOMY).empty());
    Run(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(system->output[1].energyDemand, 6);
    EXPECT_EQ(system->output[1].energyBalance, -6);
    EXPECT_EQ(Powered(0, DRILL), 0);
    std::vector<const Result_t *> results = Stored(RESULT_ECONOMY);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(ResultsGetDetail(results[0]) >> RESULT_DETAIL_SHIFT, 74u);
    EXPECT_EQ(ResultsGetDetail(results[1]) >> RESULT_DETAIL_SHIFT, 13u);
    EXPECT_EQ(((const EconResult_t *)results[1]->data)->systemId, 0);
}

TEST_F(SolarCalc, NothingForASystemOfNoEmpire)
{
    SolarSystem_t *system = GalaxyGetSystem(1);
    system->population = 100;
    system->inhabitants = 9;
    Build(1, FACTORY, 2, 2);
    Run(1, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(S(1, 1, 16), 0);
    EXPECT_EQ(system->output[1].industry, 0);
    EXPECT_EQ(system->output[1].credits, 0);
    EXPECT_EQ(SolarEstimateIndustry(1, 1), 0);
    EXPECT_EQ(SolarCalcFoodWorkersNeeded(1, 1), 0);
}

TEST_F(SolarCalc, Evaluations)
{
    SolarSystem_t *system = Colony(3, 0, 100);
    Build(0, FACTORY, 4, 4);
    Build(0, FARM, 1, 1);
    Build(0, POWER, 1, 1);
    Build(0, DRILL, 2, 2);
    system->labor = Labor(0, 10, 10, 10, 0, 0);
    Run(0, SOLAR_MODE_ACTUAL);
    // Full capacity: 60, whatever the manning.
    EXPECT_EQ(SolarEstimateIndustry(0, 1), 60);
    // 100 food: ceil(100 / 12) farms; 125 %: ceil(125 / 12); half-way to
    // growth: ceil(150 / 12).
    EXPECT_EQ(SolarCalcFoodStructuresNeeded(0, 0, 1), 9);
    EXPECT_EQ(SolarCalcFoodStructuresNeeded(0, 1, 1), 11);
    EXPECT_EQ(SolarCalcFoodStructuresNeeded(0, 2, 1), 13);
    // A demand of 6 over 9 per plant: 1.
    EXPECT_EQ(SolarCalcEnergyStructuresNeeded(0, 1), 1);
    // Workers: no bonus at tech level 0 divides by 1 (and is no fault):
    // ceil(100 / 12) = 9 farms of 10 jobs.
    EXPECT_EQ(SolarCalcFoodWorkersNeeded(0, 1), 90);
    EXPECT_EQ(SolarCalcEnergyWorkersNeeded(0, 1), 10);
}

TEST_F(SolarCalc, AWorkerStructureWorthNothingNeedsNoWorkers)
{
    Colony(3, 0, 100);
    Build(0, BARE_FARM, 2, 2);
    EXPECT_EQ(SolarCalcFoodWorkersNeeded(0, 1), 0);
    // Another owner gets 5 from it: ceil(100 / 5) structures of 10 jobs.
    TearDown();
    SetUp();
    Colony(2, 0, 100);
    Build(0, BARE_FARM, 2, 2);
    EXPECT_EQ(SolarCalcFoodWorkersNeeded(0, 1), 200);
}

}  // namespace
