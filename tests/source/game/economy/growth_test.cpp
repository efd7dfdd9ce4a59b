// Growth and starvation over the planet space, bonus and habitability
// tables of the aliens fixture.
#include <gtest/gtest.h>

#include <vector>

#include "source/game/economy/econresult.h"
#include "source/game/economy/population.h"
#include "source/util/random.h"
#include "tests/support/aliensfixture.h"

namespace {

// Grows system 0 of the aliens fixture once per case and checks the growth, the new population and
// the starvation results left behind. Room comes first and gives the system planets, so that lack
// of space does not decide the outcome. The food, the need and the suspension then go into the
// system record, and SolarGrow works on the actual output. Starving counts in the shared result
// list, so it has to run before the fixture is rebuilt.
class GrowthTest : public AliensTest {
protected:
    // Large planets of each climate in turn until the system has room for
    // 200 people; its maximum population.
    static int32_t Room(int16_t id)
    {
        // The vector keeps its earlier planets, so each pass hands Planets the whole set so far
        // and not just the new one.
        std::vector<TestPlanet> planets;
        for (uint8_t climate = 0; climate < 8; climate++) {
            planets.push_back({climate, 2, 0, 0});
            Planets(id, planets);
            if (SolarGetPlanetSpace(id) / 10 >= 200)
                break;
        }
        // Ten units of space hold one person. The climates can run out before the space reaches
        // 2000, so callers assert on the value returned.
        return (int32_t)(SolarGetPlanetSpace(id) / 10);
    }

    static size_t Starving()
    {
        size_t n = 0;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            n += r->resultClass == RESULT_ECONOMY && r->detail >> RESULT_DETAIL_SHIFT == 15;
        return n;
    }
};

TEST_F(GrowthTest, StarvationAndGrowth)
{
    struct Case {
        const char *what;
        uint32_t population;
        int32_t food, needed, suspended;
        int32_t growth;  // -1000: at least 1
        size_t starving;
    } cases[] = {
        {"a small shortage changes nothing", 10, 5, 10, 0, 0, 0},
        {"nothing produced takes a tenth", 100, 0, 10, 0, -10, 1},
        {"half the food takes some", 100, 5, 10, 0, -7, 1},
        {"food enough grows", 20, 50, 10, 0, -1000, 0},
        {"suspended growth waits a turn", 20, 50, 10, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Own(1, 0);
        SolarSystem_t *system = GalaxyGetSystem(0);
        system->inhabitants = 1;
        system->population = c.population;
        ASSERT_GE(Room(0), 200);
        SolarOutput_t *out = &system->output[SOLAR_MODE_ACTUAL];
        out->food = c.food;
        out->foodNeeded = (int16_t)c.needed;
        system->growthSuspended = c.suspended;
        // Seeded anew in each case, so draws made by an earlier case cannot shift this one.
        RandomSeedGame(5, 1);
        SolarGrow(0, SOLAR_MODE_ACTUAL);
        if (c.growth == -1000) {
            EXPECT_GE(out->growth, 1);
        } else {
            EXPECT_EQ(out->growth, c.growth);
        }
        EXPECT_EQ(system->population, (uint32_t)((int32_t)c.population + out->growth));
        EXPECT_EQ(system->growthSuspended, 0);
        EXPECT_EQ(out->foodSurplus, c.food);
        EXPECT_EQ(Starving(), c.starving);
        TearDown();
        SetUp();
    }
}

TEST_F(GrowthTest, APopulationAtItsMaximumDoesNotGrow)
{
    Own(1, 0);
    SolarSystem_t *system = GalaxyGetSystem(0);
    system->inhabitants = 1;
    const int32_t room = Room(0);
    ASSERT_GE(room, 200);
    system->population = (uint32_t)room;
    // Food far above the need rules out a shortage, which leaves the full system as the reason for
    // zero growth.
    system->output[SOLAR_MODE_ACTUAL].food = 5000;
    system->output[SOLAR_MODE_ACTUAL].foodNeeded = 10;
    RandomSeedGame(5, 1);
    SolarGrow(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].growth, 0);
    EXPECT_EQ(system->population, (uint32_t)room);
}

}  // namespace
