// Labour allocation: the order and its routines, the turn step with its
// refusals, and the refits after population changes and growth.
#include <gtest/gtest.h>

#include <string>

#include "source/game/economy/labor.h"
#include "tests/support/economyworld.h"

namespace {

// Follows a labour order from its making through the pending state to the turn step, which applies
// or refuses it, and then checks how assignments are refitted when the population changes. The
// fixture offers one structure for each kind of worker and a second farm, and Colony gives system
// 0 to empire 2 with three of each of the five kinds. Records are compared as five counts in the
// order industry, energy, food, research, intelligence. Orders and systems are shared game state,
// so loops over cases rebuild the fixture after each one.
enum : uint16_t { FACTORY = 1, POWER = 2, FARM = 3, LAB = 4, SPY = 5, FARM2 = 6 };

class LaborTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        // FARM2 has the same effect as FARM under another id, so one system can hold two kinds of
        // farm whose workers are counted together.
        return {
            EconStructure(FACTORY, SB_INDUSTRY_INCREMENTAL, 5, 0, 0, 10),
            EconStructure(POWER, SB_ENERGY_INCREMENTAL, 5, 0, 0, 10),
            EconStructure(FARM, SB_FOOD_INCREMENTAL, 5, 0, 0, 10),
            EconStructure(LAB, SB_GEN_RESEARCH_INCREMENTAL, 5, 0, 0, 10),
            EconStructure(SPY, SB_INTEL_STRENGTH_INCREMENTAL, 5, 0, 0, 10),
            EconStructure(FARM2, SB_FOOD_INCREMENTAL, 7, 0, 0, 10),
        };
    }

    static LaborOrder_t Labor(int16_t id, int32_t industry, int32_t energy, int32_t food, int32_t research,
                              int32_t intel)
    {
        LaborOrder_t l;
        // Clears whatever is not assigned below, padding included, because the whole record is
        // passed on as order data.
        std::memset(&l, 0, sizeof(l));
        l.systemId = id;
        l.industry = industry;
        l.energy = energy;
        l.food = food;
        l.research = research;
        l.intel = intel;
        return l;
    }

    // The system id is left out, so a test that cares about it checks it separately.
    static std::vector<int32_t> Words(const LaborOrder_t &l)
    {
        return {l.industry, l.energy, l.food, l.research, l.intel};
    }

    // System 0 of empire 2 with three structures of every worker kind.
    SolarSystem_t *Colony(uint32_t population)
    {
        SolarSystem_t *system = Give(2, 0, population);
        for (uint16_t s : {FACTORY, POWER, FARM, LAB, SPY})
            Build(0, s, 3);
        return system;
    }
};

TEST_F(LaborTest, AFreshOrderNamesAnySystemAndMatchesByItsSystem)
{
    Order_t *order = OrdersNew(ORDER_LABOR, 1);
    ASSERT_NE(order, nullptr);
    const LaborOrder_t *data = (const LaborOrder_t *)order->data;
    EXPECT_EQ(data->systemId, -1);
    EXPECT_EQ(Words(*data), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    LaborOrder_t a = Labor(3, 10, 0, 0, 0, 0), b = Labor(2, 10, 0, 0, 0, 0), any = Labor(-1, 0, 0, 0, 0, 0);
    // The first argument is the template: system -1 in it matches an order for any system, while 2
    // does not match an order for 3.
    EXPECT_EQ(LaborOrderMatches(&any, &a), 1);
    EXPECT_EQ(LaborOrderMatches(&a, &a), 1);
    EXPECT_EQ(LaborOrderMatches(&b, &a), 0);
    LaborSetOrderData(order, &a);
    LaborOrderSetSystem(order, 2);
    EXPECT_EQ(data->systemId, 2);
    EXPECT_EQ(data->industry, 10);
    Order_t *other = OrdersNew(ORDER_LABOR, 1);
    EXPECT_EQ(LaborOrderDiffers(other, order), 0);   // the template of any system differs from none
    LaborOrderSetSystem(other, 3);
    EXPECT_EQ(LaborOrderDiffers(other, order), 1);
    Order_t *energy = OrdersNew(ORDER_ENERGY, 1);
    // Orders of two types differ whatever their data holds.
    EXPECT_EQ(LaborOrderDiffers(order, energy), 1);
    OrdersFree(energy);
    OrdersFree(other);
    OrdersFree(order);
}

TEST_F(LaborTest, SettingLabourReplacesThePendingOrderForTheSystem)
{
    Colony(100);
    LaborOrder_t first = Labor(0, 10, 10, 10, 10, 10);
    LaborOrder_t second = Labor(7, 30, 0, 20, 0, 0);   // the system id is set to the system
    ASSERT_EQ(SolarSetLabor(0, &first), 1);
    ASSERT_EQ(SolarSetLabor(0, &second), 1);
    EXPECT_EQ(OrderCount(ORDER_LABOR), 1);
    // Both orders add up to 50, so this total shows that they were not summed to 100. Which of the
    // two stayed is seen from the words read at the end.
    EXPECT_EQ(LaborTotalAssigned(0), 50);
    LaborOrder_t seen;
    // Without laborPending the system's own record is what the screens see.
    EXPECT_EQ(SolarGetLabor(0, &seen), 0);
    EXPECT_EQ(Words(seen), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    // The flag is set by hand here. With it the query returns 1 and reads the pending order, whose
    // system id has become 0 instead of the 7 passed in.
    GalaxyGetSystem(0)->laborPending = 1;
    EXPECT_EQ(SolarGetLabor(0, &seen), 1);
    EXPECT_EQ(seen.systemId, 0);
    EXPECT_EQ(Words(seen), (std::vector<int32_t>{30, 0, 20, 0, 0}));
}

TEST_F(LaborTest, TheTurnStepReplacesAllFiveAssignmentsAtOnce)
{
    SolarSystem_t *system = Colony(100);
    system->labor = Labor(0, 10, 20, 30, 0, 10);
    system->laborPending = 1;
    // Only industry is named. The 20 energy, 30 food and 10 intelligence workers of the old record
    // must drop to zero and not be carried over.
    LaborOrder_t order = Labor(0, 40, 0, 0, 0, 0);
    ASSERT_EQ(SolarSetLabor(0, &order), 1);
    LaborProcessTurn();
    EXPECT_EQ(Words(system->labor), (std::vector<int32_t>{40, 0, 0, 0, 0}));
    EXPECT_EQ(system->labor.systemId, 0);
    EXPECT_EQ(system->laborPending, 0);
    EXPECT_EQ(OrderCount(ORDER_LABOR), 0);
}

// Orders from other machines or saved games that name no system of the
// galaxy, another empire's system, or negative workers are killed with a
// line of their own and leave every system as a run without them.
TEST_F(LaborTest, ForgedLabourOrdersAreRefused)
{
    // The payload with negative workers still adds up to 40, which fits the population of 100, so
    // the sign of each count has to be checked and not just the total.
    struct Case {
        const char *what;
        int32_t empire;
        LaborOrder_t payload;
        const char *reason;
    } cases[] = {
        {"system -1", 2, Labor(-1, 10, 0, 0, 0, 0), "names no star system of the galaxy"},
        {"past the galaxy", 2, Labor(kSystems, 10, 0, 0, 0, 0), "names no star system of the galaxy"},
        {"another empire's system", 3, Labor(0, 10, 0, 0, 0, 0), "is not its empire's"},
        {"negative workers", 2, Labor(0, 50, 0, 0, -10, 0), "a negative number of workers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Colony(100);
        system->labor = Labor(0, 10, 20, 30, 0, 10);
        // Taken after the labour is set and before the order is submitted, so the byte comparison
        // below covers every field of the system.
        const SolarSystem_t before = *system;
        // Submitted directly, because SolarSetLabor would replace the payload's system id with the
        // system it is called for.
        Submit(ORDER_LABOR, c.empire, c.payload);
        const std::string said = Said(LaborProcessTurn);
        EXPECT_NE(said.find("the labour order"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(std::memcmp(system, &before, sizeof(before)), 0);
        EXPECT_EQ(OrderCount(ORDER_LABOR), 0);
        // A good order of the same turn still applies.
        LaborOrder_t good = Labor(0, 0, 0, 50, 0, 0);
        SolarSetLabor(0, &good);
        // The bad order is queued behind the good one, and refusing it must not undo or block the
        // other. The 50 food workers stand although three farms employ 30: the turn step takes the
        // counts as ordered.
        Submit(ORDER_LABOR, c.empire, c.payload);
        Said(LaborProcessTurn);
        EXPECT_EQ(Words(system->labor), (std::vector<int32_t>{0, 0, 50, 0, 0}));
        TearDown();
        SetUp();
    }
}

TEST_F(LaborTest, CapacitiesAreTenPerStructureUpToThePopulation)
{
    Colony(45);
    Build(0, FARM2, 2);
    LaborOrder_t capacity;
    LaborCapacities(0, &capacity);
    EXPECT_EQ(capacity.systemId, 0);
    // Three of each kind give 30; five farms 50, cut to the population of 45.
    EXPECT_EQ(Words(capacity), (std::vector<int32_t>{30, 30, 45, 30, 30}));
}

TEST_F(LaborTest, TheFirstStructureOfAKindLimitsItsWorkers)
{
    Colony(200);
    LaborOrder_t record = Labor(0, 30, 50, 20, 30, 0);
    // Three power structures employ 30, so 50 energy workers are cut to 30 and the call returns 1.
    // The second call finds nothing to cut and returns 0.
    EXPECT_EQ(SolarCountLaborCapacity(0, &record), 1);
    EXPECT_EQ(Words(record), (std::vector<int32_t>{30, 30, 20, 30, 0}));
    EXPECT_EQ(SolarCountLaborCapacity(0, &record), 0);
}

TEST_F(LaborTest, AShortfallIsTakenFromResearchFirst)
{
    // Workers leave in tens, so the total can end below the population. The second case has 70
    // assigned for 45 people and is 25 short: intelligence, energy and industry give 10 each, and
    // 40 remain.
    struct Case {
        LaborOrder_t before;
        uint32_t population;
        std::vector<int32_t> after;
    } cases[] = {
        // 5 short: 10 from research.
        {Labor(0, 20, 10, 30, 20, 10), 85, {20, 10, 30, 10, 10}},
        // No research: intelligence, then energy, industry and food.
        {Labor(0, 20, 10, 30, 0, 10), 45, {10, 0, 30, 0, 0}},
    };
    for (const Case &c : cases) {
        SolarSystem_t *system = Colony(c.population);
        system->labor = c.before;
        SolarFitLaborToPopulation(0);
        EXPECT_EQ(Words(system->labor), c.after);
        TearDown();
        SetUp();
    }
}

TEST_F(LaborTest, FreePopulationGoesToFoodFirstWithinTheCapacities)
{
    SolarSystem_t *system = Colony(150);
    // The 30 assigned and 120 free people make 150, exactly the five capacities of 30, so every
    // kind ends at its limit.
    system->labor = Labor(0, 10, 0, 20, 0, 0);
    // 120 free: food 10 more (to its 30), industry 20, energy 30, intelligence 30, research 30.
    SolarFitLaborToPopulation(0);
    EXPECT_EQ(Words(system->labor), (std::vector<int32_t>{30, 30, 30, 30, 30}));
}

// After growth: 3 unassigned place nobody; a growth of 7 with 15 unassigned
// places 10; 17 with 25 places 20 (7 + 25 - 17 = 15 exceeds 10); 17 with 15
// places 10.
TEST_F(LaborTest, GrowthPlacesWorkersByItsOwnRule)
{
    // The last two cases show that no growth or a loss places nobody, even with 40 people
    // unassigned. For a growth of 17 with 15 unassigned the sum is 7 + 15 - 17 = 5, not above 10,
    // so only 10 are placed.
    struct Case {
        int16_t growth;
        uint32_t unassigned;
        int32_t placed;
    } cases[] = {{3, 3, 0}, {7, 15, 10}, {17, 25, 20}, {17, 15, 10}, {0, 40, 0}, {-5, 40, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.growth);
        SolarSystem_t *system = Colony(50 + c.unassigned);
        system->labor = Labor(0, 10, 10, 10, 10, 10);
        // The growth is read from the actual output, so it is written there directly and SolarGrow
        // need not run.
        system->output[SOLAR_MODE_ACTUAL].growth = c.growth;
        SolarFitLaborAfterGrowth(0);
        EXPECT_EQ(LaborTotalAssigned(0), 50 + c.placed);
        TearDown();
        SetUp();
    }
}

TEST_F(LaborTest, AfterGrowthAShortfallSparesEnergyBeforeIndustry)
{
    SolarSystem_t *system = Colony(25);
    // There are 30 assigned for 25 people, so one ten has to go. Industry gives it and energy
    // keeps its workers, the reverse of the order SolarFitLaborToPopulation uses.
    system->labor = Labor(0, 10, 10, 10, 0, 0);
    SolarFitLaborAfterGrowth(0);
    EXPECT_EQ(Words(system->labor), (std::vector<int32_t>{0, 10, 10, 0, 0}));
}

}  // namespace
