// Energy allocation: the order and the power state, the turn step with its
// refusals, and the structures an energy shortage switches off.
#include <gtest/gtest.h>

#include <string>

#include "source/game/economy/econresult.h"
#include "source/game/economy/energy.h"
#include "tests/support/economyworld.h"

namespace {

// The upkeep here is energy per powered structure, not maintenance in credits. The shortage cases
// below compute their demand from these figures.
enum : uint16_t {
    LAMP = 1,       // an ordinary structure of upkeep 2
    LAMP2 = 2,      // another, upkeep 3
    SCANNER = 3,    // benefit type 29, upkeep 5
    TURRET = 4,     // orbital defence, upkeep 4
    YARD = 21,      // empire 0's shipyard, upkeep 6
    FREE = 7,       // needs no energy
};

class EnergyTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        // The second argument is the benefit type, which decides the group a structure falls into
        // when energy runs short. The fourth is its energy upkeep, and FREE leaves it out to get
        // none.
        return {
            EconStructure(LAMP, 25, 1, 2), EconStructure(LAMP2, 25, 1, 3), EconStructure(SCANNER, SB_SCANNER, 1, 5),
            EconStructure(TURRET, SB_ORBITAL_DEFENSE, 1, 4), EconStructure(YARD, SB_SHIPYARD, 1, 6), EconStructure(FREE, 25, 1),
        };
    }

    // Fills the payload directly, without checks, so that forged values such as system -1 or a
    // negative count can be expressed.
    static EnergyOrder_t Energy(int16_t id, int16_t structure, int32_t powered)
    {
        EnergyOrder_t e = {id, structure, powered};
        return e;
    }
};

TEST_F(EnergyTest, AFreshOrderNamesAnythingAndMatchesItsSystemAndStructure)
{
    Order_t *order = OrdersNew(ORDER_ENERGY, 0);
    const EnergyOrder_t *data = (const EnergyOrder_t *)order->data;
    EXPECT_EQ(data->systemId, -1);
    EXPECT_EQ(data->structureId, 0x7FFF);
    EXPECT_EQ(data->powered, 0);
    // The first argument of EnergyOrderMatches is the pattern. System -1 is enough to match on its
    // own: "any" names structure 5 and 0 powered, yet it matches an order for LAMP with 2. Orders
    // b and c differ from a in one field each, which shows that both structure and system are
    // compared.
    EnergyOrder_t a = Energy(1, LAMP, 2), b = Energy(1, LAMP2, 2), c = Energy(2, LAMP, 2), any = Energy(-1, 5, 0);
    EXPECT_EQ(EnergyOrderMatches(&any, &a), 1);
    EXPECT_EQ(EnergyOrderMatches(&a, &a), 1);
    EXPECT_EQ(EnergyOrderMatches(&b, &a), 0);
    EXPECT_EQ(EnergyOrderMatches(&c, &a), 0);
    // This order was made directly with OrdersNew, so the test has to free it itself.
    OrdersFree(order);
}

TEST_F(EnergyTest, ThePowerStateSeesAPendingOrderFirst)
{
    Give(0, 1);
    // The last two numbers are how many stand and how many of them are powered: three lamps, two
    // of them on.
    Build(1, LAMP, 3, 2);
    Build(1, LAMP2, 2, 0);
    EnergyOrder_t out;
    EXPECT_EQ(EnergyPowerState(1, LAMP, &out), ENERGY_STATE_POWERED);
    EXPECT_EQ(out.powered, 2);
    EXPECT_EQ(EnergyPowerState(1, LAMP2, &out), ENERGY_STATE_UNPOWERED);
    EXPECT_EQ(EnergyPowerState(1, SCANNER, &out), ENERGY_STATE_NO_STRUCTURE);
    // From here on, the pending orders contradict the structures: LAMP2 has none powered but is
    // ordered on, and LAMP has two powered but is ordered off. The state must report the order,
    // not what currently runs.
    EnergySetPowered(1, LAMP2, 2);
    EnergySetPowered(1, LAMP, 0);
    EXPECT_EQ(OrderCount(ORDER_ENERGY), 2);
    EXPECT_EQ(EnergyPowerState(1, LAMP2, &out), ENERGY_STATE_ORDER_ON);
    EXPECT_EQ(out.powered, 2);
    EXPECT_EQ(EnergyPowerState(1, LAMP, &out), ENERGY_STATE_ORDER_OFF);
    // A second order for the same structure replaces the first.
    EnergySetPowered(1, LAMP, 1);
    EXPECT_EQ(OrderCount(ORDER_ENERGY), 2);
    EXPECT_EQ(EnergyPowerState(1, LAMP, &out), ENERGY_STATE_ORDER_ON);
    EXPECT_EQ(out.powered, 1);
}

TEST_F(EnergyTest, ANativeSystemRunsAllItsStructures)
{
    SolarSystem_t *system = GalaxyGetSystem(2);
    // With inhabitants set, all 4 lamps count as powered although only 1 is. Once the field is
    // back to none, the answer is 1 again, so the query works this out each time and does not
    // write it to the structure.
    system->inhabitants = 12;
    Build(2, LAMP, 4, 1);
    EnergyOrder_t out;
    EXPECT_EQ(EnergyPowerState(2, LAMP, &out), ENERGY_STATE_POWERED);
    EXPECT_EQ(out.powered, 4);
    system->inhabitants = SOLAR_INHABITANTS_NONE;
    EXPECT_EQ(EnergyPowerState(2, LAMP, &out), ENERGY_STATE_POWERED);
    EXPECT_EQ(out.powered, 1);
}

TEST_F(EnergyTest, TheTurnStepPowersAtMostWhatStands)
{
    SolarSystem_t *system = Give(0, 1);
    Build(1, LAMP, 3, 0);
    Build(1, LAMP2, 2, 2);
    system->energyPending = 1;
    // Asking for 7 when 3 stand is not an error: the step cuts it down to 3. The second order
    // lowers a count, from 2 to 1, so the step sets the number and does not just add to it.
    EnergySetPowered(1, LAMP, 7);
    EnergySetPowered(1, LAMP2, 1);
    EnergyProcessTurn();
    EXPECT_EQ(Powered(1, LAMP), 3);
    EXPECT_EQ(Powered(1, LAMP2), 1);
    EXPECT_EQ(system->energyPending, 0);
    EXPECT_EQ(OrderCount(ORDER_ENERGY), 0);
    // An order for a structure the system no longer has only clears the flag.
    system->energyPending = 1;
    EnergySetPowered(1, SCANNER, 2);
    EnergyProcessTurn();
    EXPECT_EQ(system->energyPending, 0);
    // The step must not create an entry for the missing structure while handling the order.
    EXPECT_EQ(SolarFindStructure(1, SCANNER), nullptr);
}

TEST_F(EnergyTest, ForgedEnergyOrdersAreRefused)
{
    // Too high a count is cut down, but a negative one is refused. The order from empire 4 asks
    // for 3 of 3 lamps, so only its ownership is wrong.
    struct Case {
        const char *what;
        int32_t empire;
        EnergyOrder_t payload;
        const char *reason;
    } cases[] = {
        {"system -1", 0, Energy(-1, LAMP, 1), "names no star system of the galaxy"},
        {"past the galaxy", 0, Energy(kSystems + 3, LAMP, 1), "names no star system of the galaxy"},
        {"another empire's system", 4, Energy(1, LAMP, 3), "is not its empire's"},
        {"a negative count", 0, Energy(1, LAMP, -2), "a negative number of structures"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Give(0, 1);
        Build(1, LAMP, 3, 1);
        system->energyPending = 1;
        // Submit lets the test choose the issuing empire and the raw payload.
        Submit(ORDER_ENERGY, c.empire, c.payload);
        const std::string said = Said(EnergyProcessTurn);
        EXPECT_NE(said.find("the energy order"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(Powered(1, LAMP), 1);
        // A refused order leaves the pending flag set, unlike an accepted order for a structure
        // that is gone, which clears it. The order itself is removed either way.
        EXPECT_EQ(system->energyPending, 1);
        EXPECT_EQ(OrderCount(ORDER_ENERGY), 0);
        TearDown();
        SetUp();
    }
}

// The shortage walk: ordinary kinds first (the one met later in the table
// first), then scanners, defences, and shipyards last.
TEST_F(EnergyTest, AShortageSwitchesOffOrdinaryStructuresBeforeTheScanner)
{
    struct Case {
        const char *what;
        std::vector<std::pair<uint16_t, int32_t>> powered;   // structure, powered (of 4 built)
        int16_t energy;
        std::vector<std::pair<uint16_t, int32_t>> after;
        // The value the result must carry: the shipyard's id if one was switched off, otherwise
        // 0x7FFF. A value of -1 means that no result may be stored at all, as in the last case,
        // where demand 2 * 2 + 6 = 10 equals the supply and is therefore no shortage.
        int32_t named;
        // Counts structures across all groups. For the turret and the yard, demand 4 + 6 = 10
        // against 1 leaves 9 to save; the turret saves 4, the remaining 5 take the yard too, and
        // the total is 2.
        int32_t switchedOff;
    } cases[] = {
        // Demand 2 + 5 = 7 against 6: one ordinary structure goes.
        {"a shortage of 1", {{LAMP, 1}, {SCANNER, 1}}, 6, {{LAMP, 0}, {SCANNER, 1}}, 0x7FFF, 1},
        // Demand 8 + 5 = 13 against 4: 9 excess, 9 / 2 = 4 lamps, then 1
        // scanner for the last 1.
        {"ordinary ones, then the scanner", {{LAMP, 4}, {SCANNER, 1}}, 4, {{LAMP, 0}, {SCANNER, 0}}, 0x7FFF, 5},
        // The shipyard goes last and is named.
        {"the shipyard last", {{TURRET, 1}, {YARD, 1}}, 1, {{TURRET, 0}, {YARD, 0}}, YARD, 2},
        {"no shortage", {{LAMP, 2}, {YARD, 1}}, 10, {{LAMP, 2}, {YARD, 1}}, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SolarSystem_t *system = Give(0, 1);
        // Four of each kind stand, but only the powered ones draw energy: one powered lamp adds 2
        // to the demand, not 8.
        for (const auto &p : c.powered)
            Build(1, p.first, 4, p.second);
        // A structure without energy upkeep also sits in the table. The walk has to pass it
        // without counting it.
        Build(1, FREE, 1, 0);
        system->output[SOLAR_MODE_ACTUAL].energy = c.energy;
        EnergyShortage(1);
        for (const auto &p : c.after)
            EXPECT_EQ(Powered(1, p.first), p.second) << p.first;
        std::vector<const Result_t *> results = Stored(RESULT_ECONOMY);
        if (c.named < 0) {
            EXPECT_TRUE(results.empty());
        } else {
            // One result covers the whole system, however many kinds were switched off. The
            // assertion also guards the access to results[0] below.
            ASSERT_EQ(results.size(), 1u);
            const EconResult_t *r = (const EconResult_t *)results[0]->data;
            EXPECT_EQ(ResultsGetDetail(results[0]) >> RESULT_DETAIL_SHIFT, 74u);
            EXPECT_EQ(results[0]->flags, 0x80000000u);
            EXPECT_EQ(results[0]->race, 0);
            EXPECT_EQ(results[0]->visibleMask, 1);
            EXPECT_EQ(r->systemId, 1);
            EXPECT_EQ(r->value, c.named);
            EXPECT_EQ(r->value2, c.switchedOff);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(EnergyTest, WithinAGroupTheKindMetLaterInTheTableGoesFirst)
{
    SolarSystem_t *system = Give(0, 1);
    Build(1, LAMP, 1, 1);
    Build(1, LAMP2, 1, 1);
    system->output[SOLAR_MODE_ACTUAL].energy = 4;   // demand 5: one must go
    // The iteration order of a hash table need not follow the order of building, so the test reads
    // it from the table instead of assuming it. Either kind alone covers the excess of 1, so only
    // the position in the table decides which one goes.
    std::vector<uint16_t> order;
    HashTable_t *table = GalaxyGetSystem(1)->structures;
    for (auto *e = (SolarStructure_t *)HashTableGetFirst(table); e != nullptr;
         e = (SolarStructure_t *)HashTableGetNext(table, e))
        order.push_back(e->structureId);
    ASSERT_EQ(order.size(), 2u);
    EnergyShortage(1);
    EXPECT_EQ(Powered(1, order[1]), 0);
    EXPECT_EQ(Powered(1, order[0]), 1);
}

}  // namespace
