// Population and morale: the morale drift, celebration and riot draws, a
// rebellion, starvation, and the trade routes a population allows.
#include <gtest/gtest.h>

#include "source/game/economy/econresult.h"
#include "source/game/economy/population.h"
#include "source/util/random.h"
#include "tests/support/economyworld.h"

namespace {

class PopulationTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        return {EconStructure(1, 25, 1), EconStructure(2, 25, 1), EconStructure(3, 25, 1)};
    }

    // A game seed whose first draw gives r (mod 100).
    static int32_t SeedFor(int32_t r)
    {
        for (int32_t seed = 1; seed < 100000; seed++) {
            RandomSeedGame(seed, 1);
            if (RandomInt("test", 0) % 100 == r)
                return seed;
        }
        ADD_FAILURE() << "no seed draws " << r;
        return 1;
    }

    static std::vector<uint32_t> Details()
    {
        std::vector<uint32_t> out;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            out.push_back(r->detail >> RESULT_DETAIL_SHIFT);
        return out;
    }
};

TEST_F(PopulationTest, MoraleDrifts)
{
    struct Case {
        const char *what;
        int32_t morale, base, controlKind, status, expected;
    } cases[] = {
        {"above its base", 150, 100, 1, SOLAR_STATUS_COLONY, 147},
        {"below its base", 100, 160, 1, SOLAR_STATUS_COLONY, 103},
        {"a human-run conquered system", 100, 100, SOLAR_CONTROL_HUMAN, SOLAR_STATUS_CONQUERED, 99},
        {"a human-run conquered home", 100, 100, SOLAR_CONTROL_HUMAN, SOLAR_STATUS_HOME_CONQUERED, 98},
        {"a human-run colony below its base", 100, 160, SOLAR_CONTROL_HUMAN, SOLAR_STATUS_COLONY, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Give(1, 0);
        system->baseMorale = (uint16_t)c.base;
        system->controlKind = (uint8_t)c.controlKind;
        system->status = (uint8_t)c.status;
        system->eventCooldown = 1000;
        system->output[SOLAR_MODE_ACTUAL].morale = (int16_t)c.morale;
        SolarUpdateMorale(0, SOLAR_MODE_ACTUAL);
        EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].morale, c.expected);
        EXPECT_EQ(system->eventCooldown, 1000 - 5);
        TearDown();
        SetUp();
    }
}

TEST_F(PopulationTest, CelebrationDraws)
{
    struct Case {
        int32_t h, r;
        int32_t credits;  // the windfall, 0 when nothing happens
        uint32_t detail;  // 0: no result
    } cases[] = {
        {190, 5, 100, 61}, {190, 39, 0, 58}, {190, 45, 0, 0}, {160, 5, 100, 61}, {160, 10, 0, 0}, {160, 15, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h * 1000 + c.r);
        SolarSystem_t *system = Give(2, 0, 100);
        system->output[SOLAR_MODE_ACTUAL].morale = 190;
        RandomSeedGame(SeedFor(c.r), 1);
        const int32_t cooldown = system->eventCooldown;
        SolarCelebrate(0, c.h);
        EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].credits, c.credits);
        const std::vector<uint32_t> details = Details();
        if (c.detail == 0) {
            EXPECT_TRUE(details.empty());
            EXPECT_EQ(system->eventCooldown, cooldown + 50);
        } else {
            ASSERT_EQ(details.size(), 1u);
            EXPECT_EQ(details[0], c.detail);
        }
        if (c.detail == 58) {
            EXPECT_EQ(system->population, 110u);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PopulationTest, ARiotOf43InAOneSystemEmpireDestroysTwoStructures)
{
    SolarSystem_t *system = Give(0, 0, 200);
    Build(0, 1, 2);
    Build(0, 2, 2);
    system->output[SOLAR_MODE_ACTUAL].morale = 10;
    RandomSeedGame(SeedFor(43), 1);
    SolarRiot(0, 10);
    EXPECT_EQ(system->owner, 0);
    EXPECT_EQ(SolarGetStructureCount(0, 1) + SolarGetStructureCount(0, 2), 2);
    EXPECT_EQ(system->population, 180u);
    const std::vector<uint32_t> details = Details();
    EXPECT_EQ(details, (std::vector<uint32_t>{53, 53, 55}));
}

TEST_F(PopulationTest, ARiotOf43WithTwoSystemsIsARebellion)
{
    SolarSystem_t *system = Give(0, 0, 200);
    Give(0, 1, 200);
    system->output[SOLAR_MODE_ACTUAL].morale = 10;
    RandomSeedGame(SeedFor(43), 1);
    SolarRiot(0, 10);
    EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
    EXPECT_EQ(system->status, SOLAR_STATUS_REBELLED);
    EXPECT_EQ(GdlListGetCount(GEmpiresExt[0].provinceList), 1);
    bool rebellion = false;
    for (const Result_t *r : Stored(RESULT_ECONOMY))
        rebellion |= r->detail >> RESULT_DETAIL_SHIFT == 56 && (r->flags & 0x1000000u) != 0;
    EXPECT_TRUE(rebellion);
}

TEST_F(PopulationTest, TradeRouteAllowance)
{
    struct Case {
        int32_t owner;
        uint32_t population;
        int32_t allowance;
    } cases[] = {{2, 300, 2}, {0, 300, 1}, {3, 370, 2}, {4, 174, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.owner);
        Give(c.owner, 0, c.population);
        EXPECT_EQ(SolarTradeRouteAllowance(0), c.allowance);
        TearDown();
        SetUp();
    }
}

TEST_F(PopulationTest, TheProjectionOfGrowthOnlyCopiesTheFood)
{
    SolarSystem_t *system = Give(1, 0, 50);
    system->output[SOLAR_MODE_PROJECTION].food = 33;
    system->output[SOLAR_MODE_PROJECTION].foodSurplus = -4;
    SolarGrow(0, SOLAR_MODE_PROJECTION);
    EXPECT_EQ(system->output[SOLAR_MODE_PROJECTION].foodSurplus, 33);
    EXPECT_EQ(system->population, 50u);
}

}  // namespace
