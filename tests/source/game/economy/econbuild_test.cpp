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

// Puts build, buy and upgrade orders through the economy code and checks the treasury, the
// structures and ships, the results and the orders left in the list. A test gives a system to an
// empire, submits orders, sets industry and credits, and then processes a copy of the first
// matching order as one turn's work. The second fixture builds on the first and adds ship classes
// and fleet heaps for ship builds and fleet upkeep. Game state is global, so most case loops tear
// the world down and set it up again between cases.
enum : uint16_t {
    HALL = 1,     // build cost 10
    MILL = 2,     // build cost 100
    PALACE = 3,   // build cost 40000, the upgrade of MILL
    UNREST = 27,  // empire 0's unrest structure, worth 15
};

// Supplies the structure table and short helpers to the tests. The helpers work on the global
// order list, result list and empire tallies, so the order of calls in a test matters.
class EconBuildTest : public EconomyWorld {
protected:
    std::vector<EconFixtureStructure> Structures() const override
    {
        EconFixtureStructure hall = EconStructure(HALL, 25, 1);
        EconFixtureStructure mill = EconStructure(MILL, 25, 1);
        // Two costs are raised over the fixture's default. The distance between mill and palace
        // makes an upgrade need more points than 16 bits can hold.
        mill.buildCost = 100;
        EconFixtureStructure palace = EconStructure(PALACE, 25, 1);
        palace.buildCost = 40000;
        return {hall, mill, palace, EconStructure(UNREST, 25, 15)};
    }

    // EconomyOrderInit fills the order first, so fields a test does not name keep its starting
    // values instead of stack contents.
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

    // Stands for one turn of the first build order in the list.
    static void ProcessFirstBuild()
    {
        // Works on a copy because processing may take the order out of the list or put another in
        // its place. The copy belongs to this helper and is freed here.
        Order_t *copy = OrdersCopyNew(First(ECON_BUILD));
        ASSERT_NE(copy, nullptr);
        EconomyProcessBuild(copy);
        OrdersFree(copy);
    }

    // Returns a reference, so a test can set the credits through it as well as read them.
    static int32_t &Treasury(int32_t e) { return GEmpires[e].tally[SOLAR_MODE_ACTUAL].credits; }

    static size_t Built()
    {
        size_t n = 0;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            n += r->detail >> RESULT_DETAIL_SHIFT == ECON_RESULT_BUILT;
        return n;
    }
};

// A structure costs what is left of its build cost, but at least 1: hall 10 - 8 = 2, 10 - 9 = 1.
// Progress of 10 or 30 still gives 1 and not zero or a negative price.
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
    // Two mills stand in the system, and the upgrade price counts both.
    Build(0, MILL, 2);
    for (const Case &c : cases) {
        Build_t b;
        std::memset(&b, 0, sizeof(b));
        b.type = c.type;
        b.structureId = (int16_t)c.structureId;
        b.upgradeTo = (int16_t)c.upgradeTo;
        b.progress = (uint16_t)c.progress;
        // The upgrade row's own expected value is not read. Its price is the cost difference times
        // the mills standing: 39900 x 2 = 79800.
        const int32_t expected = c.type == BUILD_UPGRADE ? (40000 - 100) * 2 : c.expected;
        EXPECT_EQ(SolarGetBuyCost(0, &b), expected) << c.progress;
    }
}

// The hall costs 10 and is bought if credits less this turn's upkeep cover it: 100 - 90 = 10 is
// enough, 100 - 91 = 9 is not.
TEST_F(EconBuildTest, AStructureBuyIsRefusedByTheTurnsExpenses)
{
    struct Case {
        int32_t credits, upkeep;
        int32_t bought;
    } cases[] = {{100, 0, 1}, {100, 91, 0}, {100, 90, 1}, {5, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.upkeep);
        Give(0, 0);
        // No industry, so the hall cannot be finished by production and a finished hall proves the
        // purchase.
        GalaxyGetSystem(0)->output[SOLAR_MODE_ACTUAL].industry = 0;
        Submit(ORDER_ECONOMY, 0, BuildOf(0, HALL));
        Submit(ORDER_ECONOMY, 0, Fresh(ECON_BUY, 0));
        Treasury(0) = c.credits;
        GEmpires[0].tally[SOLAR_MODE_ACTUAL].upkeep = c.upkeep;
        ProcessFirstBuild();
        // The buy order is used up whether it succeeded or not, so a refused one is not tried
        // again in a later turn.
        EXPECT_EQ(First(ECON_BUY), nullptr);
        EXPECT_EQ(SolarGetStructureCount(0, HALL), c.bought);
        // Only the price leaves the treasury. The upkeep limits what may be spent but is not
        // deducted by the purchase.
        EXPECT_EQ(Treasury(0), c.bought ? c.credits - 10 : c.credits);
        EXPECT_EQ(Built(), (size_t)c.bought);
        TearDown();
        SetUp();
    }
}

// The system belongs to empire 0 and the order to buy comes from empire 3. The credits of 100
// would cover the hall's 10, so the refusal is due to who sent it.
TEST_F(EconBuildTest, AnotherEmpiresBuyOrderIsRefused)
{
    Give(0, 0);
    Submit(ORDER_ECONOMY, 0, BuildOf(0, HALL));
    Submit(ORDER_ECONOMY, 3, Fresh(ECON_BUY, 0));
    Treasury(0) = 100;
    // Capturing starts just before the processing, so the text found can come from nothing else.
    // The order is refused with a message and dropped.
    testing::internal::CaptureStderr();
    ProcessFirstBuild();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the buy order"), std::string::npos) << said;
    EXPECT_EQ(SolarGetStructureCount(0, HALL), 0);
    EXPECT_EQ(Treasury(0), 100);
    EXPECT_EQ(First(ECON_BUY), nullptr);
}

// The sign of the treasury decides where the industry goes: into progress at 0, into credits below
// 0.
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
        // Once finished, the current build has been replaced and its old progress is gone, so
        // progress is compared only for the unfinished cases.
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

// The first two turns leave morale at 60, then each adds the structure's worth of 15: 75, 90, and
// 105 held to 100.
TEST_F(EconBuildTest, EmpireZerosUnrestMeasureRaisesMoraleFromItsThirdTurn)
{
    SolarSystem_t *system = Give(0, 0);
    // The starting morale lies below the base, leaving room for the rise. With both at 100 the
    // measure would show nothing.
    system->baseMorale = 100;
    system->output[SOLAR_MODE_ACTUAL].morale = 60;
    Submit(ORDER_ECONOMY, 0, BuildOf(0, UNREST, BUILD_UNREST));
    const int32_t expected[] = {60, 60, 75, 90, 100};
    for (int32_t turn = 0; turn < 5; turn++) {
        ProcessFirstBuild();
        EXPECT_EQ(system->output[SOLAR_MODE_ACTUAL].morale, expected[turn]) << turn;
    }
    // With morale back at 100 the measure is over and another build has taken its place.
    EXPECT_NE(system->currentBuild.type, BUILD_UNREST);
}

// Four turns of 30000 give 120000, enough for the 119700 points; three give 90000, which is still
// short but already above 65535.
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
    // The limit of ten turns ends the loop if the upgrade does not finish, as it would if its
    // progress wrapped at 16 bits. The turn count is then wrong and the test fails instead of
    // hanging.
    while (SolarGetStructureCount(0, PALACE) == 0 && turns < 10) {
        Order_t *copy = OrdersCopyNew(First(ECON_UPGRADE));
        ASSERT_NE(copy, nullptr);
        EconomyProcessUpgrade(copy);
        OrdersFree(copy);
        turns++;
        if (turns == 3) {
            // Read through EconomyUpgradeProgress and not from the progress field, which is 16
            // bits wide and cannot hold 90000.
            EXPECT_EQ(EconomyUpgradeProgress(&system->currentBuild), 90000);
        }
    }
    EXPECT_EQ(turns, 4);
    // One upgrade order changes all three mills together and leaves one result, not one for every
    // structure.
    EXPECT_EQ(SolarGetStructureCount(0, PALACE), 3);
    EXPECT_EQ(Built(), 1u);
}

}  // namespace

// Ship builds: the launch of a finished ship, training, buying a ship, the
// missing shipyard slot and the upkeep of the fleet.
#include "source/game/alien.h"
#include "source/game/economy/econturn.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "tests/source/game/military/fleetclasses.h"

namespace {

enum : int16_t {
    kWarship = 1,    // role 0, cost 50, upkeep 30
    kColony = 2,     // role 5, cost 50, upkeep 20
    kTransport = 3,  // role 9, cost 50
    kOutpost = 4,    // role 6, upkeep 25
};

enum : uint16_t {
    ACADEMY = 60,   // benefit type 16, energy upkeep 5
};

// Ship builds need more of the world than structures do: classes, fleet heaps and an academy. They
// are set up after the economy world and taken down before it.
class EconShipBuildTest : public EconBuildTest {
protected:
    // Replaces the table of the base fixture. The hall stays for comparing a structure purchase
    // with a ship purchase, and the academy is given an energy upkeep so that it can stand
    // unpowered.
    std::vector<EconFixtureStructure> Structures() const override
    {
        return {EconStructure(HALL, 25, 1), EconStructure(ACADEMY, 16, 1, 5)};
    }

    void SetUp() override
    {
        // The economy world comes first, then the classes, then the fleets that use them.
        EconBuildTest::SetUp();
        FleetClass warship;
        // The warship keeps the default name list, the other two built classes get lists of their
        // own, so the launched names tell them apart.
        warship.id = kWarship, warship.role = 0, warship.buildCost = 50, warship.upkeep = 30;
        FleetClass colony;
        colony.id = kColony, colony.role = 5, colony.buildCost = 50, colony.upkeep = 20, colony.capacity = 8;
        colony.nameList = 50;   // a list without letters
        FleetClass transport;
        transport.id = kTransport, transport.role = 9, transport.buildCost = 50, transport.nameList = 7;
        FleetClass outpost;
        outpost.id = kOutpost, outpost.role = 6, outpost.upkeep = 25;
        FleetOpenClasses({warship, colony, transport, outpost});
        FleetStartFleets();
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the classes go while the base world is still
        // there.
        FleetFreeClasses();
        EconBuildTest::TearDown();
    }

    static EconOrder_t ShipBuild(int16_t systemId, int16_t shipClass)
    {
        EconOrder_t o;
        EconomyOrderInit(&o);
        o.typeId = ECON_BUILD;
        o.systemId = systemId;
        o.buildType = BUILD_SHIP;
        o.shipClass = shipClass;
        return o;
    }

    static EmpireTally_t &Tally(int32_t e) { return GEmpires[e].tally[SOLAR_MODE_ACTUAL]; }

    static std::vector<const Result_t *> EconResults(int32_t detail)
    {
        // The pointers refer to the stored results, nothing is copied. They are not to be used
        // after the world has been torn down.
        std::vector<const Result_t *> out;
        for (const Result_t *r : Stored(RESULT_ECONOMY))
            if ((int32_t)(r->detail >> RESULT_DETAIL_SHIFT) == detail)
                out.push_back(r);
        return out;
    }

    // A system of the empire with a free shipyard slot and industry enough
    // to finish a ship of cost 50 in one turn.
    static SolarSystem_t *Yard(int32_t empire, int16_t id, int32_t industry = 60)
    {
        SolarSystem_t *system = Give(empire, id);
        system->output[SOLAR_MODE_ACTUAL].industry = (int16_t)industry;
        // A ship build needs a slot in the tally. With exactly one, a launch is visible as the
        // count falling to 0.
        Tally(empire).shipyardSlots = 1;
        return system;
    }
};

// Follows a launch through every place that records it: ship list, task force, sector, the
// empire's own list, slots, next build and result. An id missing from one of them would leave the
// fleet unreachable from there.
TEST_F(EconShipBuildTest, AFinishedShipLaunchesInATaskForceOfItsOwn)
{
    const struct {
        int16_t shipClass;
        int32_t mission;
        const char *name;
    } cases[] = {{kWarship, 6, "Name 1 A"}, {kColony, 5, "Name 50"}, {kTransport, 5, "Name 7 A"}};
    // The default yard has 60 industry against a cost of 50, so a single processed order finishes
    // the ship.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shipClass);
        Yard(0, 1);
        Submit(ORDER_ECONOMY, 0, ShipBuild(1, c.shipClass));
        ProcessFirstBuild();
        ASSERT_EQ(GHeapGetSize(GShipList), 1);
        const Ship_t *ship = (const Ship_t *)GHeapGetElement(GShipList, 0);
        EXPECT_EQ(ship->classId, c.shipClass);
        EXPECT_EQ(ship->owner, 0);
        EXPECT_STREQ(ship->name, c.name);
        EXPECT_EQ(ship->experience, 0);
        ASSERT_EQ(GHeapGetSize(GTForceList), 1);
        const TaskForce_t *taskForce = ShipTaskForceGet(ship->taskForce, 0);
        ASSERT_NE(taskForce, nullptr);
        EXPECT_EQ(taskForce->shipCount, 1);
        EXPECT_EQ(taskForce->ships[0], ship->shipId);
        EXPECT_EQ(taskForce->mission, c.mission);
        EXPECT_EQ(taskForce->owner, 0);
        EXPECT_EQ(taskForce->ownerKind, TASKFORCE_OWNER_EMPIRE);
        // System 1 corresponds to row 0, column 1 here, which is also the sector examined next.
        EXPECT_EQ(taskForce->sectorPos.row, 0);
        EXPECT_EQ(taskForce->sectorPos.col, 1);
        const Sector_t *ext = &GGalaxy.sectors[SectorIndex(0, 1)];
        ASSERT_NE(ext->taskForces, nullptr);
        // These lists hold 16-bit task force ids and not pointers, so the element is read as a
        // number and compared with the id.
        EXPECT_EQ(*(const int16_t *)GdlListGetFirst(ext->taskForces), taskForce->taskForceId);
        ASSERT_NE(ext->workingTaskForces, nullptr);
        EXPECT_EQ(*(const int16_t *)GdlListGetFirst(AlienGetTaskForceList(0)), taskForce->taskForceId);
        EXPECT_EQ(Tally(0).shipyardSlots, 0);
        // The ship order is gone; the next build turns production into credits.
        ASSERT_NE(First(ECON_BUILD), nullptr);
        EXPECT_EQ(((const EconOrder_t *)First(ECON_BUILD)->data)->buildType, BUILD_CREDITS);
        const std::vector<const Result_t *> built = EconResults(ECON_RESULT_BUILT);
        ASSERT_EQ(built.size(), 1u);
        // The result names the ship by its id, which lets a report find the ship that was
        // launched.
        EXPECT_EQ(((const EconResult_t *)built[0]->data)->value, ship->shipId);
        TearDown();
        SetUp();
    }
}

// A powered academy gives 700 experience and an unpowered one gives none. Empire 3 starts its
// ships at 350 without an academy, but the two do not add up: with one it is 700, not 1050.
TEST_F(EconShipBuildTest, PoweredTrainingGivesExperienceAndEmpireThreeItsVeterans)
{
    const struct {
        int32_t empire;
        int32_t academies, powered;
        int32_t experience, level;
    } cases[] = {{0, 1, 1, 700, 1}, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {3, 0, 0, 350, 0}, {3, 1, 1, 700, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.empire * 10 + c.powered);
        Yard(c.empire, 2);
        if (c.academies > 0)
            Build(2, ACADEMY, c.academies, c.powered);
        // Called directly, without order or production, so that training is the only thing tested.
        // A negative return means no ship, hence the check before the id is used.
        const int32_t shipId = SolarBuildShip(2, kWarship);
        ASSERT_GE(shipId, 0);
        const Ship_t *ship = ShipGet(shipId);
        EXPECT_EQ(ship->experience, c.experience);
        EXPECT_EQ(ship->experienceLevel, c.level);
        EXPECT_EQ(ship->experienceBonus[0], 5 * c.level);
        EXPECT_EQ(ship->owner, c.empire);
        TearDown();
        SetUp();
    }
}

// After expenses 100 - 95 = 5 is left, too little even for the hall's 10. The ship at 50 is still
// bought because its price is measured against the 100 credits without the expenses, leaving 50.
TEST_F(EconShipBuildTest, AShipBuySucceedsWhereAStructureBuyFails)
{
    // The same purse: 100 credits with 95 of expenses this turn.
    const struct {
        int32_t ship;
        int32_t cost;
    } cases[] = {{0, 10}, {1, 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ship);
        // Zero industry again, so whatever is finished has been paid for.
        Yard(0, 0, 0);
        EconOrder_t build = ShipBuild(0, kWarship);
        if (!c.ship) {
            build.buildType = BUILD_STRUCTURE;
            build.structureId = HALL;
        }
        Submit(ORDER_ECONOMY, 0, build);
        Submit(ORDER_ECONOMY, 0, Fresh(ECON_BUY, 0));
        Tally(0).credits = 100;
        Tally(0).upkeep = 95;
        ProcessFirstBuild();
        if (c.ship) {
            EXPECT_EQ(GHeapGetSize(GShipList), 1);
            EXPECT_EQ(Tally(0).credits, 100 - c.cost);
        } else {
            EXPECT_EQ(SolarGetStructureCount(0, HALL), 0);
            EXPECT_EQ(Tally(0).credits, 100);
        }
        TearDown();
        SetUp();
    }
}

// The yard has 60 industry, enough for the ship in one turn, so the missing slot is all that holds
// it back.
TEST_F(EconShipBuildTest, WithoutAShipyardSlotAShipNeverProgresses)
{
    SolarSystem_t *system = Yard(0, 1);
    Tally(0).shipyardSlots = 0;
    Submit(ORDER_ECONOMY, 0, ShipBuild(1, kWarship));
    for (int32_t turn = 1; turn <= 3; turn++) {
        ProcessFirstBuild();
        // The results pile up over the loop, as nothing clears them: one more after every turn.
        // The order stays in the list, and the build goes on waiting for a slot.
        EXPECT_EQ(EconResults(ECON_RESULT_NO_SHIPYARD_SLOT).size(), (size_t)turn);
        EXPECT_EQ(system->currentBuild.type, BUILD_SHIP);
        EXPECT_EQ(system->currentBuild.progress, 0);
        EXPECT_NE(First(ECON_BUILD), nullptr);
    }
    EXPECT_EQ(GHeapGetSize(GShipList), 0);
    const EconResult_t *payload = (const EconResult_t *)EconResults(ECON_RESULT_NO_SHIPYARD_SLOT)[0]->data;
    EXPECT_EQ(payload->systemId, 1);
}

// Fleet upkeep is free up to 85, and only the excess is charged: three warships 90 - 85 = 5, ships
// and outposts 50 + 50 - 85 = 15. The allowance reads 85 while the fleet stays within it and 0
// once it is passed.
TEST_F(EconShipBuildTest, UpkeepAboveTheAllowanceReachesTheTally)
{
    Give(0, 0, 100);   // free upkeep trunc(0.85 x 100) = 85
    Give(1, 1, 100);
    const struct {
        std::vector<int16_t> ships;   // empire 0's
        int32_t starbases;            // empire 0's outposts
        int32_t upkeep, allowance;
    } cases[] = {
        {{}, 0, 0, 85},
        {{kWarship, kColony}, 0, 0, 85},              // 50 of 85
        {{kWarship, kWarship, kColony}, 0, 0, 85},    // exactly 80
        {{kWarship, kWarship, kWarship}, 0, 5, 0},    // 90
        {{kWarship, kColony}, 2, 15, 0},              // 50 + 2 x 25
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ships.size() * 10 + c.starbases);
        // This loop keeps its world and replaces only the fleet, so the ships of the case before
        // are cleared here and the starbases further down.
        MilitaryInitHeaps();
        for (int16_t classId : c.ships) {
            Ship_t ship;
            ShipInit(&ship);
            // The owner is set before the class is applied and the ship is stored last, when it is
            // complete.
            ship.owner = 0;
            ShipInitFromClass(&ship, classId);
            ShipCreate(&ship);
        }
        // A warship of empire 1 is present in every case. Counted by mistake, its 30 would lift
        // the third case from 80 to 110 and past the allowance.
        Ship_t foreign;
        ShipInit(&foreign);
        foreign.owner = 1;
        ShipInitFromClass(&foreign, kWarship);
        ShipCreate(&foreign);
        // Takes the first starbase until none is left. Index 0 stays valid as the list shrinks,
        // which a rising index would not.
        while (ShipStarbaseCount() > 0)
            ShipStarbaseRemove(ShipStarbaseAt(0)->starBaseId);
        for (int32_t n = 0; n < c.starbases; n++) {
            StarBase_t starBase;
            ShipStarbaseInit(&starBase);
            starBase.owner = 0;
            // Every outpost gets a column of its own in row 2, so no two share a sector.
            starBase.sectorPos = SectorPos_t{2, n};
            ShipStarbaseSetClass(&starBase, kOutpost);
            ShipStarbaseAdd(&starBase);
        }
        EmpireTally_t &tally = GEmpires[0].tally[SOLAR_MODE_PROJECTION];
        // The upkeep starts at 0 so that the value compared is this call's charge alone.
        tally.upkeep = 0;
        // The population is put into the projection tally itself, the one passed to the charge
        // below; it is the 100 from which the allowance of 85 follows.
        tally.population = 100;
        EconomyChargeUpkeep(0, SOLAR_MODE_PROJECTION);
        EXPECT_EQ(tally.upkeep, c.upkeep);
        EXPECT_EQ(tally.fleetAllowance, c.allowance);
    }
}

}  // namespace
