// Population and morale: the morale drift, celebration and riot draws, a
// rebellion, starvation, the trade routes a population allows, the change of
// owner of a system and its loss of every inhabitant.
#include <gtest/gtest.h>

#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/econturn.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/population.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/gameai.h"
#include "source/game/starbase.h"
#include "source/util/random.h"
#include "tests/support/economyworld.h"

namespace {

// Takes the population and morale routines through drift, celebration, riot, loss of a system,
// depopulation and growth. A test typically hands out systems with Give, sets fields of the system
// record, calls one routine and reads back the record with the province list, sector, orders and
// stored results. All of these are shared game state, so loops over cases rebuild the fixture
// after each pass. Random outcomes are chosen by seeding with SeedFor directly before the call.
// Many tests give empire 0 a second system, because losing its last one eliminates it.
class PopulationTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        // The three barred kinds differ in their effect, which lets the hand-over test tell apart
        // an ordinary structure, an intelligence structure and one that is worked.
        EconFixtureStructure barred = EconStructure(BARRED, 25, 1);
        // The mask has one bit for each empire. Bit 1 bars empire 1, the new owner in the
        // hand-over test.
        barred.excludedEmpires = 1u << 1;
        EconFixtureStructure barredSpy = EconStructure(BARRED_SPY, SB_INTEL_STRENGTH_INCREMENTAL, 1);
        barredSpy.excludedEmpires = 1u << 1;
        EconFixtureStructure barredMill = EconStructure(BARRED_MILL, SB_INDUSTRY_INCREMENTAL, 1);
        barredMill.excludedEmpires = 1u << 1;
        return {EconStructure(1, 25, 1),
                EconStructure(2, 25, 1),
                EconStructure(3, 25, 1),
                EconStructure(FARM, SB_FOOD_INCREMENTAL, 10),
                EconStructure(PLANT, SB_ENERGY_INCREMENTAL, 10),
                EconStructure(YARD, SB_SHIPYARD, 1),
                barred,
                barredSpy,
                barredMill};
    }

    // Structures can use these names although they are declared below it, because member function
    // bodies see the complete class.
    static constexpr uint16_t FARM = 10, PLANT = 11, YARD = 12, BARRED = 13, BARRED_SPY = 14, BARRED_MILL = 15;

    // Counts economy orders only, so orders of other types for the same empire do not show here.
    static int32_t OrdersOf(int32_t empire)
    {
        int32_t n = 0;
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o))
            n += o->typeId == ORDER_ECONOMY && o->empire == empire;
        return n;
    }

    static void OrderABuild(int32_t empire, int16_t systemId)
    {
        EconOrder_t payload;
        EconomyOrderInit(&payload);
        payload.typeId = ECON_BUILD;
        payload.buildType = BUILD_STRUCTURE;
        payload.systemId = systemId;
        payload.structureId = 1;
        Submit(ORDER_ECONOMY, empire, payload);
    }

    static bool Holds(int32_t empire, int16_t systemId)
    {
        // An empire may have no province list at all, which counts as holding nothing.
        if (GEmpires[empire].provinceList == nullptr)
            return false;
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(GEmpires[empire].provinceList); id != nullptr;
             id = (const int16_t *)GdlListGetNext(id))
            if (*id == systemId)
                return true;
        return false;
    }

    // The detail number sits in the upper bits of the field, so it is shifted down before
    // comparing. The shift binds tighter than the comparison and needs no brackets.
    static int32_t ResultsFor(int32_t empire, uint32_t detail)
    {
        int32_t n = 0;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            n += r->race == empire && r->detail >> RESULT_DETAIL_SHIFT == detail;
        return n;
    }

    // Race 20, at home in the system (system 0), a member of empire 0: the
    // membership treaty's id (the diplomacy started).
    static int32_t JoinMemberRace(SolarSystem_t *home)
    {
        AlienInit(20);
        AlienGetLive(20)->homeSystem = 0;
        home->inhabitants = 20;
        home->status = SOLAR_STATUS_JOINED;
        // Diplomacy has to run before a treaty can be created. It is started here and not by the
        // fixture, so each test that calls this ends with DiploShutdown.
        DiploInit();
        Treaty_t membership;
        TreatyInit(&membership);
        membership.type = TREATY_MEMBERSHIP;
        membership.partyA = 0;
        membership.partyB = 20;
        return TreatyCreate(&membership);
    }

    // A game seed whose first draw gives r (mod 100).
    static int32_t SeedFor(int32_t r)
    {
        // Every try reseeds the game and uses up one draw, so the generator is left past the
        // wanted number. Callers therefore seed again with the result, as in
        // RandomSeedGame(SeedFor(43), 1).
        for (int32_t seed = 1; seed < 100000; seed++) {
            RandomSeedGame(seed, 1);
            if (RandomInt("test", 0) % 100 == r)
                return seed;
        }
        // Marks the test as failed without stopping it, so a seed still has to be returned.
        ADD_FAILURE() << "no seed draws " << r;
        return 1;
    }

    // Keeps the order in which the results were stored, which the riot test compares as well.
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
    // Morale moves 3 toward its base: 150 over 100 becomes 147, and 100 under 160 becomes 103.
    // Under human control a conquered system loses 1 even at its base, a conquered home loses 2,
    // and a colony below its base does not rise.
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
        // High enough that the cooldown is still running after the update, which takes 5 off it.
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
    // The morale handed to SolarCelebrate is h, and r is the draw it will make. A draw of 5 pays
    // 100 credits at both 160 and 190, 39 at 190 brings new people, and the others do nothing.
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
        // Read before the call, because the check below is relative to whatever Give left here.
        const int32_t cooldown = system->eventCooldown;
        SolarCelebrate(0, c.h);
        EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].credits, c.credits);
        const std::vector<uint32_t> details = Details();
        if (c.detail == 0) {
            EXPECT_TRUE(details.empty());
            // A draw that brings nothing still costs something: the cooldown grows by 50.
            EXPECT_EQ(system->eventCooldown, cooldown + 50);
        } else {
            ASSERT_EQ(details.size(), 1u);
            EXPECT_EQ(details[0], c.detail);
        }
        if (c.detail == 58) {
            // A tenth of the 100 people is added.
            EXPECT_EQ(system->population, 110u);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PopulationTest, ARiotOf43InAOneSystemEmpireDestroysTwoStructures)
{
    // The empire has no second system, so the draw of 43 leaves the owner in place and takes two
    // of the four structures and a tenth of the 200 people. With a second system the same draw is
    // a rebellion, as the next test shows.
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
    // This second system is the only difference in the set-up that turns the draw of 43 into a
    // loss of the system.
    Give(0, 1, 200);
    system->output[SOLAR_MODE_ACTUAL].morale = 10;
    RandomSeedGame(SeedFor(43), 1);
    SolarRiot(0, 10);
    EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
    EXPECT_EQ(system->status, SOLAR_STATUS_REBELLED);
    EXPECT_EQ(GdlListGetCount(GEmpires[0].provinceList), 1);
    // The rebellion may be stored among other results, so one entry with detail 56 and the flag
    // bit set is enough.
    bool rebellion = false;
    for (const Result_t *r : Stored(RESULT_ECONOMY))
        rebellion |= r->detail >> RESULT_DETAIL_SHIFT == 56 && (r->flags & 0x1000000u) != 0;
    EXPECT_TRUE(rebellion);
}

TEST_F(PopulationTest, TradeRouteAllowance)
{
    // The allowance depends on the owner as well as on the population: 300 people give empire 2
    // two routes but empire 0 only one.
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
    // A stale value that must be overwritten. The projection sets the surplus to the food of 33
    // but leaves the 50 people alone, since it may not change the real system.
    system->output[SOLAR_MODE_PROJECTION].foodSurplus = -4;
    SolarGrow(0, SOLAR_MODE_PROJECTION);
    EXPECT_EQ(system->output[SOLAR_MODE_PROJECTION].foodSurplus, 33);
    EXPECT_EQ(system->population, 50u);
}

TEST_F(PopulationTest, AChangeOfOwnerHandsTheSystemOver)
{
    SolarSystem_t *system = Give(0, 0, 95);
    // Keeps empire 0 alive after the hand-over, so its elimination does not mix into this test.
    Give(0, 1);
    Build(0, FARM, 3);
    Build(0, PLANT, 3);
    Build(0, YARD, 1);
    Build(0, BARRED, 2);
    Build(0, BARRED_SPY, 1);
    Build(0, BARRED_MILL, 2);
    // An order of the old owner for this system, which must be gone once the system changes hands.
    OrderABuild(0, 0);
    system->currentBuild.type = BUILD_STRUCTURE;
    // The 7, like the cooldown of 3 and the 40 industry workers below, is a mark: if it is still
    // there after the call, the old owner's state was carried over.
    system->currentBuild.progress = 7;
    system->eventCooldown = 3;
    system->labor.industry = 40;

    SolarChangeOwner(0, 1);

    EXPECT_EQ(system->owner, 1);
    EXPECT_FALSE(Holds(0, 0));
    EXPECT_TRUE(Holds(1, 0));
    const Sector_t *sector = SectorOfSystem(0);
    ASSERT_NE(sector, nullptr);
    // The territory mask has one bit for each empire. Of the lowest two, only bit 1 may remain:
    // the old owner's claim is removed and the new owner's is set.
    EXPECT_EQ(sector->territoryMask & 3, 2);
    // What the new owner may not build goes unless it is worked, but not
    // its intelligence structures.
    EXPECT_EQ(SolarGetStructureCount(0, BARRED), 0);
    EXPECT_EQ(SolarGetStructureCount(0, BARRED_SPY), 0);
    EXPECT_EQ(SolarGetStructureCount(0, BARRED_MILL), 2);
    EXPECT_EQ(SolarGetStructureCount(0, FARM), 3);
    EXPECT_EQ(OrdersOf(0), 0);
    EXPECT_EQ(ResultsFor(0, 5), 1);
    // Only a change is checked, because the new owner may already have a build of its own in this
    // place.
    EXPECT_NE(system->currentBuild.progress, 7);
    EXPECT_EQ(system->eventCooldown, 50);
    // Three farms for 90 people, two of them moved to power at the shipyard.
    EXPECT_EQ(system->labor.industry, 0);
    EXPECT_EQ(system->labor.energy, 20);
    EXPECT_EQ(system->labor.food, 10);
}

TEST_F(PopulationTest, AChangeOfOwnerToNobody)
{
    // In none of these cases can the receiver hold a system, so the owner becomes
    // SOLAR_OWNER_NONE. The status tells them apart: a dead empire leaves the system rebelled, a
    // minor race or nobody leaves it independent.
    struct Case {
        const char *what;
        int32_t newOwner;
        bool dead;
        int32_t status;
    } cases[] = {
        {"a minor race", 20, false, SOLAR_STATUS_INDEPENDENT},
        {"nobody", SOLAR_OWNER_NONE, false, SOLAR_STATUS_INDEPENDENT},
        {"a dead empire", 3, true, SOLAR_STATUS_REBELLED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Give(0, 0);
        Give(0, 1);
        // The race has to be in the dead set before the hand-over, since that is what turns empire
        // 3 from an owner into nobody.
        if (c.dead)
            RaceSetAdd(&GCurrentGame.deadRaces, c.newOwner);
        SolarChangeOwner(0, c.newOwner);
        EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
        EXPECT_EQ(system->status, c.status);
        EXPECT_FALSE(Holds(0, 0));
        // Covers the bits of all five empires, so no claim may remain on the sector.
        EXPECT_EQ(SectorOfSystem(0)->territoryMask & 0x1F, 0);
        TearDown();
        SetUp();
    }
}

// Empire 1 receives the system in each case, so bit 1 of the human mask decides the new control:
// 0x3 and 0x2 make it human and give it a queue, 0x1 makes it computer-run without one.
TEST_F(PopulationTest, AChangeOfOwnerKeepsOrFreesTheQueue)
{
    struct Case {
        const char *what;
        int32_t controlKind;
        uint8_t humanMask;
        int32_t controlAfter;
        bool queue;
    } cases[] = {
        {"human to human", SOLAR_CONTROL_HUMAN, 0x3, SOLAR_CONTROL_HUMAN, true},
        {"human to computer", SOLAR_CONTROL_HUMAN, 0x1, SOLAR_CONTROL_COMPUTER, false},
        {"computer to human", SOLAR_CONTROL_COMPUTER, 0x2, SOLAR_CONTROL_HUMAN, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set ahead of Give and the hand-over, so both see the same division into human and
        // computer players.
        GCurrentGame.humanMask = c.humanMask;
        SolarSystem_t *system = Give(0, 0);
        Give(0, 1);
        system->controlKind = c.controlKind;
        // The control kind was written directly, so a queue that is already there has to be freed
        // to match a computer-run system.
        if (c.controlKind != SOLAR_CONTROL_HUMAN && ProductionQueueGet(0) != nullptr)
            ProductionQueueFree(0);
        SolarChangeOwner(0, 1);
        EXPECT_EQ(system->controlKind, c.controlAfter);
        EXPECT_EQ(ProductionQueueGet(0) != nullptr, c.queue);
        if (c.queue) {
            // A fresh queue holding the new owner's first build.
            EXPECT_EQ(ProductionQueueGetCount(0), 1);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PopulationTest, TheLastSystemLostEliminatesTheEmpireButKeepsItsHome)
{
    // The only system empire 0 gets, so its loss ends the empire.
    Give(0, 0);
    GRaceHomeSystem[0] = 0;
    SolarChangeOwner(0, 1);
    EXPECT_TRUE(RACE_DEAD(0));
    // There is no other system the home could move to, so the entry stays. With a system left it
    // moves, as the depopulation test shows.
    EXPECT_EQ(GRaceHomeSystem[0], 0);
    // The conqueror hears of the empire's fall, with the fallen as the other race.
    bool told = false;
    for (const Result_t *r : Stored(RESULT_ECONOMY)) {
        const EconResult_t *data = (const EconResult_t *)r->data;
        told |= r->race == 1 && r->detail >> RESULT_DETAIL_SHIFT == 62 && data->kind == 0 && data->value2 == 0;
    }
    EXPECT_TRUE(told);
}

// The hook is a plain function without a context argument, so what it receives is kept in globals.
// A race of -1 means that it was not called.
static int32_t gAttitudeRace = -1, gAttitudeOther = -1, gAttitudeDelta = 0;
static void RecordAttitude(int32_t race, int32_t other, int32_t delta)
{
    gAttitudeRace = race;
    gAttitudeOther = other;
    gAttitudeDelta = delta;
}

TEST_F(PopulationTest, IndependenceByThePeople)
{
    // The inhabitants decide where a rebelling system goes. The empire's own people leave it
    // rebelled without an owner, people of empire 2 join that empire as a colony, and minor race
    // 20 becomes independent.
    struct Case {
        const char *what;
        uint16_t people;
        int32_t owner, status;
    } cases[] = {
        {"the empire's own", 0, SOLAR_OWNER_NONE, SOLAR_STATUS_REBELLED},
        {"another empire's", 2, 2, SOLAR_STATUS_COLONY},
        {"a minor race", 20, SOLAR_OWNER_NONE, SOLAR_STATUS_INDEPENDENT},
    };
    // Starts with every hook null, so only the change of attitude is recorded.
    GameAIHooks_t hooks = {};
    hooks.aiChangeAttitude = RecordAttitude;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameAISetHooks(&hooks);
        // Reset in each pass, since the value left by an earlier case would look like a call. The
        // other two globals are read only after this one has shown that the hook ran.
        gAttitudeRace = -1;
        SolarSystem_t *system = Give(0, 0, 200);
        Give(0, 1, 200);
        // Empire 2 holds a system of its own, so it is a living empire that can take its people's
        // world.
        Give(2, 2, 200);
        system->inhabitants = c.people;
        system->status = SOLAR_STATUS_COLONY;
        system->baseMorale = 80;
        system->output[SOLAR_MODE_ACTUAL].morale = 10;
        RandomSeedGame(SeedFor(45), 1);
        SolarRiot(0, 10);
        EXPECT_EQ(system->owner, c.owner);
        EXPECT_EQ(system->status, c.status);
        EXPECT_FALSE(Holds(0, 0));
        // The rebellion's result reaches the people's empire too.
        const Result_t *rebellion = nullptr;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            if (r->detail >> RESULT_DETAIL_SHIFT == 56)
                rebellion = r;
        // Stops the test here if there is no such result, because the next line reads through the
        // pointer.
        ASSERT_NE(rebellion, nullptr);
        // One bit for each empire that sees the result: 0x5 is empires 0 and 2, 0x1 is empire 0
        // alone.
        EXPECT_EQ(rebellion->visibleMask, c.owner == 2 ? 0x5 : 0x1);
        if (c.owner == 2) {
            EXPECT_TRUE(Holds(2, 0));
            // The system does not keep the 10 that led to the riot when it joins its own people.
            EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].morale, 95);
        }
        EXPECT_EQ(gAttitudeRace, c.people == 20 ? 20 : -1);
        if (c.people == 20) {
            EXPECT_EQ(gAttitudeOther, 0);
            // The minor race's opinion of the empire it broke away from drops by 400. Neither of
            // the other cases calls the hook.
            EXPECT_EQ(gAttitudeDelta, -400);
        }
        // Takes the recorder out again, so it is not in place for the tests that follow.
        GameAISetHooks(nullptr);
        TearDown();
        SetUp();
    }
}

TEST_F(PopulationTest, ADepopulatedSystemIsEmptied)
{
    SolarSystem_t *system = Give(0, 0, 150);
    // Keeps the empire alive and gives its home somewhere to go.
    Give(0, 1);
    GRaceHomeSystem[0] = 0;
    Build(0, FARM, 2);
    Build(0, YARD, 1);
    OrderABuild(0, 0);
    // This and the next lines put non-zero values into fields of several kinds, so that the checks
    // below show each one being cleared and not merely empty from the start.
    system->output[SOLAR_MODE_ACTUAL].credits = 40;
    system->benefits[SOLAR_MODE_ACTUAL].slot[3] = 9;
    system->incidentFlags = 6;
    system->labor.food = 20;
    system->workerStructure[SOLAR_WORKER_FOOD] = FARM;

    // Called directly, without a riot or starvation before it, so the checks below show the work
    // of this routine alone.
    SolarDepopulate(0);

    EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
    EXPECT_EQ(system->inhabitants, SOLAR_INHABITANTS_NONE);
    EXPECT_EQ(system->population, 0u);
    EXPECT_EQ(system->controlKind, SOLAR_CONTROL_NONE);
    EXPECT_EQ(ProductionQueueGet(0), nullptr);
    EXPECT_EQ(SolarGetStructureCount(0, FARM) + SolarGetStructureCount(0, YARD), 0);
    EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].credits, 0);
    EXPECT_EQ(system->benefits[SOLAR_MODE_ACTUAL].slot[3], 0);
    EXPECT_EQ(system->incidentFlags, 0);
    EXPECT_EQ(system->labor.food, 0);
    EXPECT_EQ(system->workerStructure[SOLAR_WORKER_FOOD], 0x7FFF);
    EXPECT_FALSE(Holds(0, 0));
    EXPECT_EQ(SectorOfSystem(0)->territoryMask & 1, 0);
    EXPECT_EQ(OrdersOf(0), 0);
    EXPECT_EQ(ResultsFor(0, 5), 1);
    // System 0 was the home. The empire still holds system 1, so the home moves there.
    EXPECT_EQ(GRaceHomeSystem[0], 1);
}

TEST_F(PopulationTest, AMinorRaceDiesWithItsSystem)
{
    // No empire is given this system. The race lives in it alone, so its death follows from losing
    // this one place.
    SolarSystem_t *system = GalaxyGetSystem(2);
    AlienInit(20);
    system->inhabitants = 20;
    system->population = 60;
    SolarWipeOut(2);
    EXPECT_TRUE(RACE_DEAD(20));
    EXPECT_EQ(system->inhabitants, SOLAR_INHABITANTS_NONE);
    // The planets go as well as the people: the count is zero and the pointer is null, so neither
    // can be used without the other.
    EXPECT_EQ(system->planetCount, 0);
    EXPECT_EQ(GalaxyGetSystem(2)->planets, nullptr);
}

TEST_F(PopulationTest, ASystemWithoutRoomEmptiesAsItsPeopleDie)
{
    // No planet gives room, so the whole population goes in one turn.
    SolarSystem_t *system = Give(0, 0, 40);
    Give(0, 1);
    // Growth itself carries the loss through to the end: once the 40 people are gone the system
    // also loses its owner and leaves the province list, with no further call by the test.
    SolarGrow(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(system->population, 0u);
    EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
    EXPECT_FALSE(Holds(0, 0));
}

TEST_F(PopulationTest, TheOldOwnersStarbaseGoesWithTheSystem)
{
    // Only a base of the new owner, empire 1, survives the hand-over. One of the old owner goes,
    // and so does one of empire 3, which takes no part in it.
    struct Case {
        int32_t baseOwner;
        bool stays;
    } cases[] = {{0, false}, {3, false}, {1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baseOwner);
        Give(0, 0);
        Give(0, 1);
        StarBase_t base;
        ShipStarbaseInit(&base);
        base.owner = (uint16_t)c.baseOwner;
        SectorPosOfSystem(0, &base.sectorPos);
        const int32_t id = ShipStarbaseAdd(&base);
        ASSERT_GE(id, 0);
        // The link runs both ways: the base holds the position of the sector, and the sector holds
        // the id of the base. The second half is set here by hand.
        SectorOfSystem(0)->starBaseId = (int16_t)id;
        SolarChangeOwner(0, 1);
        EXPECT_EQ(ShipStarbaseGet(id) != nullptr, c.stays);
        // When the base goes, the sector must let go of its id too, or it would name a base that
        // no longer exists.
        EXPECT_EQ(SectorOfSystem(0)->starBaseId, c.stays ? id : SECTOR_NONE);
        TearDown();
        SetUp();
    }
}

TEST_F(PopulationTest, AMemberRaceRisingEndsItsMembership)
{
    SolarSystem_t *system = Give(0, 0, 200);
    Give(0, 1, 200);
    const int32_t id = JoinMemberRace(system);
    ASSERT_NE(id, INVALID_TREATY_ID);
    // Called directly, so no seed is needed. The riot that can lead here is covered by the next
    // test.
    SolarDeclareIndependence(0);
    EXPECT_EQ(TreatyGet(id), nullptr);
    // Looks for any treaty between the two as well as the old id, so a membership under another id
    // would be noticed.
    EXPECT_EQ(TreatyFindBetween(0, 20), INVALID_TREATY_ID);
    EXPECT_EQ(system->owner, SOLAR_OWNER_NONE);
    EXPECT_EQ(system->status, SOLAR_STATUS_INDEPENDENT);
    EXPECT_FALSE(Holds(0, 0));
    // The old owner hears of the loss once from the rebellion and once from
    // the hand-over, not a third time.
    EXPECT_EQ(ResultsFor(0, 5), 2);
    // Ends the diplomacy that JoinMemberRace started.
    DiploShutdown();
}

// A member race's world riots into independence while the empire's morale
// is updated: its membership ends and the empire loses that world as the
// walk over its systems reaches it; the walk goes on over the systems the
// empire still holds (under the sanitizers a walk of the changed list reads
// freed memory).
TEST_F(PopulationTest, AMoraleUpdateThatLosesAMemberWorldGoesOnOverTheSystemsHeld)
{
    SolarSystem_t *member = Give(0, 0, 200);
    Give(0, 1, 200);
    Give(0, 2, 200);
    ASSERT_NE(JoinMemberRace(member), INVALID_TREATY_ID);
    member->output[SOLAR_MODE_ACTUAL].morale = MORALE_MIN;
    // With the base at the minimum too, the drift of the same update cannot lift the morale out of
    // the riot range.
    member->baseMorale = MORALE_MIN;
    // No cooldown is left, so it does not hold back the event in this update.
    member->eventCooldown = 0;
    member->population = 0;
    // A riot draw of 47: the world declares its independence.
    RandomSeedGame(SeedFor(47), 1);
    // Works on the whole empire, not on one system. The loss of system 0 changes the province list
    // during the walk, and systems 1 and 2 must still be held afterwards.
    EconomyUpdateMorale(0, SOLAR_MODE_ACTUAL);
    EXPECT_EQ(member->owner, SOLAR_OWNER_NONE);
    EXPECT_FALSE(Holds(0, 0));
    EXPECT_TRUE(Holds(0, 1));
    EXPECT_TRUE(Holds(0, 2));
    EXPECT_EQ(TreatyFindBetween(0, 20), INVALID_TREATY_ID);
    DiploShutdown();
}

}  // namespace
