// Builds and buying: buy costs, a buy refused by the turn's expenses, debt
// turning builds into credits, an unrest measure and upgrades past 16 bits
// of progress.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "source/game/economy/econbuild.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/prodqueue.h"
#include "tests/support/economyworld.h"

namespace {

enum : uint16_t {
    HALL = 1,     // build cost 10
    MILL = 2,     // build cost 100
    PALACE = 3,   // build cost 40000, the upgrade of MILL
    UNREST = 27,  // empire 0's unrest structure, worth 15
};

class EconBuildTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        EconFixtureStructure hall = EconStructure(HALL, 25, 1);
        EconFixtureStructure mill = EconStructure(MILL, 25, 1);
        mill.buildCost = 100;
        EconFixtureStructure palace = EconStructure(PALACE, 25, 1);
        palace.buildCost = 40000;
        return {hall, mill, palace, EconStructure(UNREST, 25, 15)};
    }

    static EconOrder_t Fresh(int32_t typeId, int16_t systemId)
    {
        EconOrder_t o;
        EconomyOrderInit(&o);
        o.typeId = typeId;
        o.systemId = systemId;
        return o;
    }

    static EconOrder_t BuildOf(int16_t systemId, uint16_t structureId, int32_t buildType = BUILD_STRUCTURE)
    {
        EconOrder_t o = Fresh(ECON_BUILD, systemId);
        o.buildType = buildType;
        o.structureId = structureId;
        return o;
    }

    // The first economy order of the list of the kind.
    static const Order_t *First(int32_t typeId)
    {
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            if (o->typeId == ORDER_ECONOMY && ((const EconOrder_t *)o->data)->typeId == typeId)
                return o;
        return nullptr;
    }

    static void ProcessFirstBuild()
    {
        Order_t *copy = OrdersCopyNew(First(ECON_BUILD));
        ASSERT_NE(copy, nullptr);
        EconomyProcessBuild(copy);
        OrdersFree(copy);
    }

    static int32_t &Treasury(int32_t e) { return GEmpires[e].tally[SOLAR_MODE_ACTUAL].credits; }

    static size_t Built()
    {
        size_t n = 0;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            n += r->detail >> RESULT_DETAIL_SHIFT == ECON_RESULT_BUILT;
        return n;
    }
};

TEST_F(EconBuildTest, BuyCosts)
{
    Give(0, 0);
    struct Case {
        int32_t type;
        uint16_t structureId, upgradeTo;
        int32_t progress, expected;
    } cases[] = {
        {BUILD_STRUCTURE, HALL, 0, 9, 1},  {BUILD_STRUCTURE, HALL, 0, 8, 2},  {BUILD_STRUCTURE, HALL, 0, 0, 10},
        {BUILD_STRUCTURE, HALL, 0, 10, 1}, {BUILD_STRUCTURE, HALL, 0, 30, 1}, {BUILD_UPGRADE, MILL, PALACE, 0, 0},
    };
    Build(0, MILL, 2);
    for (const Case &c : cases) {
        Build_t b;
        std::memset(&b, 0, sizeof(b));
        b.type = c.type;
        b.structureId = (int16_t)c.structureId;
        b.upgradeTo = (int16_t)c.upgradeTo;
        b.progress = (uint16_t)c.progress;
        const int32_t expected = c.type == BUILD_UPGRADE ? (40000 - 100) * 2 : c.expected;
        EXPECT_EQ(SolarGetBuyCost(0, &b), expected) << c.progress;
    }
}

TEST_F(EconBuildTest, AStructureBuyIsRefusedByTheTurnsExpenses)
{
    struct Case {
        int32_t credits, upkeep;
        int32_t bought;
    } cases[] = {{100, 0, 1}, {100, 91, 0}, {100, 90, 1}, {5, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.upkeep);
        Give(0, 0);
        GalaxyGetSystem(0)->output[SOLAR_MODE_ACTUAL].industry = 0;
        Submit(ORDER_ECONOMY, 0, BuildOf(0, HALL));
        Submit(ORDER_ECONOMY, 0, Fresh(ECON_BUY, 0));
        Treasury(0) = c.credits;
        GEmpires[0].tally[SOLAR_MODE_ACTUAL].upkeep = c.upkeep;
        ProcessFirstBuild();
        EXPECT_EQ(First(ECON_BUY), nullptr);
        EXPECT_EQ(SolarGetStructureCount(0, HALL), c.bought);
        EXPECT_EQ(Treasury(0), c.bought ? c.credits - 10 : c.credits);
        EXPECT_EQ(Built(), (size_t)c.bought);
        TearDown();
        SetUp();
    }
}

TEST_F(EconBuildTest, AnotherEmpiresBuyOrderIsRefused)
{
    Give(0, 0);
    Submit(ORDER_ECONOMY, 0, BuildOf(0, HALL));
    Submit(ORDER_ECONOMY, 3, Fresh(ECON_BUY, 0));
    Treasury(0) = 100;
    testing::internal::CaptureStderr();
    ProcessFirstBuild();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the buy order"), std::string::npos) << said;
    EXPECT_EQ(SolarGetStructureCount(0, HALL), 0);
    EXPECT_EQ(Treasury(0), 100);
    EXPECT_EQ(First(ECON_BUY), nullptr);
}

TEST_F(EconBuildTest, ProgressFinishesAStructureAndDebtTurnsItIntoCredits)
{
    struct Case {
        int32_t credits;
        int32_t industry;
        int32_t built, treasury;
        uint16_t progress;
    } cases[] = {
        {0, 6, 0, 0, 6},     // not finished
        {0, 12, 1, 0, 12},   // finished
        {-1, 12, 0, 3, 0},   // in debt: ceil(sqrt(12)) = 4 credits, no progress
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.credits * 100 + c.industry);
        SolarSystem_t *system = Give(0, 0);
        system->output[SOLAR_MODE_ACTUAL].industry = c.industry;
        Submit(ORDER_ECONOMY, 0, BuildOf(0, HALL));
        Treasury(0) = c.credits;
        ProcessFirstBuild();
        EXPECT_EQ(SolarGetStructureCount(0, HALL), c.built);
        EXPECT_EQ(Treasury(0), c.treasury);
        EXPECT_EQ(Built(), (size_t)c.built);
        if (c.built) {
            // The next build is chosen: production turned into credits.
            EXPECT_EQ(system->currentBuild.type, BUILD_CREDITS);
        } else {
            EXPECT_EQ(system->currentBuild.progress, c.progress);
            EXPECT_NE(First(ECON_BUILD), nullptr);  // the order stays
        }
        TearDown();
        SetUp();
    }
}

TEST_F(EconBuildTest, EmpireZerosUnrestMeasureRaisesMoraleFromItsThirdTurn)
{
    SolarSystem_t *system = Give(0, 0);
    system->baseMorale = 100;
    system->output[SOLAR_MODE_ACTUAL].morale = 60;
    Submit(ORDER_ECONOMY, 0, BuildOf(0, UNREST, BUILD_UNREST));
    const int32_t expected[] = {60, 60, 75, 90, 100};
    for (int32_t turn = 0; turn < 5; turn++) {
        ProcessFirstBuild();
        EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].morale, expected[turn]) << turn;
    }
    EXPECT_NE(system->currentBuild.type, BUILD_UNREST);
}

TEST_F(EconBuildTest, AnUpgradePastSixteenBitsFinishes)
{
    SolarSystem_t *system = Give(0, 0);
    Build(0, MILL, 3);  // (40000 - 100) x 3 = 119700 points
    system->output[SOLAR_MODE_ACTUAL].industry = 30000;
    EconOrder_t upgrade = Fresh(ECON_UPGRADE, 0);
    upgrade.buildType = BUILD_UPGRADE;
    upgrade.structureType = 0;
    upgrade.structureId = MILL;
    upgrade.upgradeId = PALACE;
    Submit(ORDER_ECONOMY, 0, upgrade);
    int32_t turns = 0;
    while (SolarGetStructureCount(0, PALACE) == 0 && turns < 10) {
        Order_t *copy = OrdersCopyNew(First(ECON_UPGRADE));
        ASSERT_NE(copy, nullptr);
        EconomyProcessUpgrade(copy);
        OrdersFree(copy);
        turns++;
        if (turns == 3) {
            EXPECT_EQ(EconomyUpgradeProgress(&system->currentBuild), 90000);
        }
    }
    EXPECT_EQ(turns, 4);
    EXPECT_EQ(SolarGetStructureCount(0, PALACE), 3);
    EXPECT_EQ(Built(), 1u);
}

}  // namespace
