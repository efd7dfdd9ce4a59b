// Missions: terraforming, colonies, raids, starbases, training, scrapping,
// wormholes and attacks, and the mission orders that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/game/building/edifformat.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/gridmap.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/mileval.h"
#include "source/game/military/milresult.h"
#include "source/game/military/mission.h"
#include "source/game/race.h"
#include "source/game/raceset.h"
#include "source/game/shipfleet.h"
#include "source/game/starbase.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"
#include "tests/source/game/military/milordertest.h"

namespace {

// Ids of the ship classes that Classes() builds. The colony classes must stay contiguous, because
// tests reach them as kColony0 + level: level 3 is id 13, and level 8 is id 18.
enum : int16_t {
    kWarship = 1,     // role 0, cost 400, hull 50
    kTerraformer = 2, // role 9, capacity 2
    kBuilder = 3,     // role 9, capacity 100
    kOutpost = 4,     // role 6 of empire 0, cost 250
    kFortress = 5,    // role 7 of empire 0, cost 1000, name list 3
    kRaider = 6,      // role 0 of empire 2
    kColony0 = 10,    // role 5, capacity 0 to 8 (ids 10 to 18)
};

// Structure ids the tests place or count. Each has its entry in Structures(), so an id added here
// needs one there as well.
constexpr uint16_t kFarm = EDIF_FARM_TRACK_0;
constexpr uint16_t kFactory = EDIF_FACTORY_TRACK_0;
constexpr uint16_t kBattery = 5;
constexpr uint16_t kShield = 20;
constexpr uint16_t kEliteGround = 43;
constexpr uint16_t kTrainingGround = 45;

// The usual path of a test is to place systems and task forces with the base fixture's helpers,
// queue a mission with Order(), run it with Resolve(), then read the system, ship and task force
// records, the orders still pending and the results produced. The order count and the task force's
// mission are checked apart, since a task force can be back on standby while its order is still
// queued for the next turn.
class MissionTest : public MilOrderWorld {
protected:
    // The expected numbers in the tests come straight from this table: a warship refunds 400, an
    // outpost completes at 250, and a builder adds its capacity of 100 each turn.
    std::vector<FleetClass> Classes() const override
    {
        std::vector<FleetClass> list;
        FleetClass c;
        c.id = kWarship, c.role = 0, c.buildCost = 400, c.hull = 50;
        list.push_back(c);
        c = FleetClass();
        c.id = kTerraformer, c.role = 9, c.capacity = 2;
        list.push_back(c);
        // c is not reset here, so the builder keeps role 9 from the terraformer and differs just
        // in id and capacity.
        c.id = kBuilder, c.capacity = 100;
        list.push_back(c);
        // The reset drops the capacity of 100, which would otherwise carry over into the starbase
        // classes.
        c = FleetClass();
        c.id = kOutpost, c.role = 6, c.buildCost = 250, c.nameList = 2;
        list.push_back(c);
        // Every field set for the outpost is set again here, so nothing of the outpost leaks into
        // the fortress despite the shared variable.
        c.id = kFortress, c.role = 7, c.buildCost = 1000, c.nameList = 3;
        list.push_back(c);
        c = FleetClass();
        c.id = kRaider, c.role = 0, c.ownerRace = 2;
        list.push_back(c);
        // One class per colony level, with the level stored as the capacity. The level 0 class
        // therefore has capacity 0 and must still be able to found a colony.
        for (int16_t level = 0; level <= MAX_COLONIZE_LEVEL; level++) {
            c = FleetClass();
            c.id = (int16_t)(kColony0 + level), c.role = 5, c.capacity = (uint16_t)level;
            list.push_back(c);
        }
        return list;
    }

    // The third argument of the two training grounds, 600 and 300, is the experience per turn that
    // the training test expects. Changing it here means changing the gains there.
    std::vector<EconFixtureStructure> Structures() const override
    {
        EconFixtureStructure farm = EconStructure(kFarm, 0, 5);
        farm.buildType = 0;
        EconFixtureStructure factory = EconStructure(kFactory, 13, 5);
        factory.buildType = 6;
        factory.techField = 2;
        return {farm,
                factory,
                EconStructure(kBattery, 17, 10, 2),
                EconStructure(kShield, 19, 10),
                EconStructure(kEliteGround, 16, 600, 4),
                EconStructure(kTrainingGround, 16, 300, 3)};
    }

    // The base world has to exist first, and PathFindInit must run before the range grids are
    // asked for and filled.
    void SetUp() override
    {
        MilOrderWorld::SetUp();
        // Bit 0 marks empire 0 as human, which is why its new colonies are expected to be under
        // human control.
        GCurrentGame.humanMask = 1;
        GCurrentGame.playerEmpire = 0;
        GCurrentGame.turnState = TURN_PROCESS;
        PathFindInit();
        // Every cell is within short range for every empire, so range does not stop a mission
        // unless a test changes a cell itself, as one raid case does.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GridMapFill(PathFindGetRangeGrid(e), PATHFIND_CELL_SHORT);
    }

    // Released in the reverse order of SetUp: path finding first, then the world it was set up on.
    void TearDown() override
    {
        PathFindFree();
        MilOrderWorld::TearDown();
    }

    // A mission order of the task force's owner submitted, and resolved as
    // the military step resolves its copy.
    static void Order(int32_t taskForceId, int32_t mission, int32_t param = -1)
    {
        // The order is submitted in the name of the task force's owner, so the task force must
        // exist. Tests that need a different submitter call Submit directly.
        Submit(ShipTaskForceGet(taskForceId, 0)->owner, MissionOrder(taskForceId, mission, param));
    }
    // Runs stage 1 for all queued missions, not just one task force's. Orders left by an earlier
    // case would be resolved again, which is why looping tests clear them.
    static void Resolve() { MilitaryResolveMissionStage(1); }

    // Zero means the mission has ended and its order was removed; one means it will be tried again
    // next turn.
    static size_t PendingMissions(int32_t taskForceId) { return Pending(MILITARY_ORDER_MISSION, taskForceId).size(); }

    // The powered count is written once, after the loop, to the record that holds all structures
    // of this id. The count must be at least 1, because the record that is looked up is
    // dereferenced straight away.
    static void AddStructures(int16_t systemId, uint16_t id, int32_t count, int32_t powered)
    {
        for (int32_t i = 0; i < count; i++)
            SolarAddStructure(systemId, id);
        SolarFindStructure(systemId, id)->powered = powered;
    }

    // Reads a little-endian field at a byte offset of the raw result data. The cast to int16_t
    // extends the sign, so a stored 0xFFFF comes back as -1. In these tests offset 8 holds the
    // task force id, 12 the starbase id and 14 the system id.
    static int32_t Word16(const Result_t *r, size_t at) { return (int16_t)LeRead16((const uint8_t *)r->data + at); }
    static int32_t Word32(const Result_t *r, size_t at) { return (int32_t)LeRead32((const uint8_t *)r->data + at); }
};

// ---------------------------------------------------------------------------
// Terraforming

TEST_F(MissionTest, ThreeShipsOfCapacityTwoTerraformSixHundredATurnAndReportTheLast)
{
    // Three ships of capacity 2 give 6 points, and each point is worth 100 a turn, so a cost of
    // 1500 takes three turns: 600, 1200, then 1800, which passes the cost.
    Room(1);
    GalaxyGetSystem(1)->planets[0].terraformCost = 1500;
    const int32_t t = NewTaskForce(0, At(0, 1), {kTerraformer, kTerraformer, kTerraformer});
    Order(t, MISSION_TERRAFORM, 0);

    // The first two turns leave the planet unfinished: progress adds up, the order stays queued,
    // and missionData keeps the planet index 0 for the next turn.
    for (int32_t progress : {600, 1200}) {
        Resolve();
        EXPECT_EQ(GalaxyGetSystem(1)->planets[0].terraformProgress, progress);
        EXPECT_EQ(PendingMissions(t), 1u);
        EXPECT_EQ(ShipTaskForceGet(t, 0)->missionData, 0);
        EXPECT_TRUE(MilitaryResults(MIL_RESULT_TERRAFORMED).empty());
    }
    Resolve();
    // Completion clears both cost and progress. The surplus of 300 (1800 - 1500) is not kept.
    EXPECT_EQ(GalaxyGetSystem(1)->planets[0].terraformCost, 0);
    EXPECT_EQ(GalaxyGetSystem(1)->planets[0].terraformProgress, 0);
    EXPECT_EQ(PendingMissions(t), 0u);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_STANDBY);
    // The planet index is dropped with the mission; -1 stands for no target, since 0 is a real
    // planet.
    EXPECT_EQ(ShipTaskForceGet(t, 0)->missionData, -1);
    const std::vector<const Result_t *> done = MilitaryResults(MIL_RESULT_TERRAFORMED);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(Word16(done[0], 8), t);
    EXPECT_EQ(Word16(done[0], 14), 1);
    EXPECT_EQ(done[0]->race, 0);
    EXPECT_EQ(done[0]->flags, 0u);
    // This result carries the order that caused it, unlike the starbase completion result, whose
    // order is null.
    ASSERT_NE(done[0]->order, nullptr);
}

TEST_F(MissionTest, TerraformingEndsOrRepeatsWhenThereIsNothingToDo)
{
    // The two ways of having nothing to do differ. A valid planet with cost 0 gives one result and
    // keeps the order, while an index outside the system removes the order without a result.
    const struct {
        const char *what;
        int32_t planet;
        uint16_t cost;
        size_t ordersLeft;
        size_t nothingResults;
    } cases[] = {
        {"a habitable planet: reported, and tried again", 0, 0, 1, 1},
        {"a planet index outside the system", 3, 900, 0, 0},
        {"a negative planet index", -1, 900, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one world, so orders and results of the previous case must go or the
        // counts below would include them.
        OrdersClear();
        ResultsClear();
        Room(1);
        GalaxyGetSystem(1)->planets[0].terraformCost = c.cost;
        const int32_t t = NewTaskForce(0, At(0, 1), {kTerraformer});
        Order(t, MISSION_TERRAFORM, c.planet);
        Resolve();
        EXPECT_EQ(PendingMissions(t), c.ordersLeft);
        EXPECT_EQ(MilitaryResults(MIL_RESULT_NOTHING_TO_TERRAFORM).size(), c.nothingResults);
        EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_STANDBY);
        // Planet 0 keeps its cost in each case, so a bad index is not redirected to the first
        // planet.
        EXPECT_EQ(GalaxyGetSystem(1)->planets[0].terraformCost, c.cost);
    }
}

TEST_F(MissionTest, TerraformingWithoutASystemEnds)
{
    // No system was set up at (3, 3), so there is no planet to look up. The order has to end there
    // rather than wait.
    const int32_t t = NewTaskForce(0, At(3, 3), {kTerraformer});
    Order(t, MISSION_TERRAFORM, 0);
    Resolve();
    EXPECT_EQ(PendingMissions(t), 0u);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_STANDBY);
}

// ---------------------------------------------------------------------------
// Colonies

class MissionColonyTest : public MissionTest, public ::testing::WithParamInterface<int32_t> {};

// Runs once for each colony level. The expected population, farms and factories are read from the
// level table, so this checks that resolving follows the table; the test after it pins the table's
// own numbers at both ends.
TEST_P(MissionColonyTest, AColonyShipFoundsAColonyOfItsLevel)
{
    const int32_t level = GetParam();
    const MissionColonyLevel_t *row = MilitaryColonizeLevel(level);
    ASSERT_NE(row, nullptr);
    Room(2);
    // The warship keeps the task force alive once the colony ship is used up, so its mission and
    // ship count can still be checked.
    const int32_t t = NewTaskForce(0, At(0, 2), {(int32_t)(kColony0 + level), kWarship});
    // The id must be taken now, because the ship is gone from the task force after resolving.
    const int32_t colonyShip = ShipTaskForceGet(t, 0)->ships[0];
    Order(t, MISSION_COLONIZE);
    Resolve();

    const SolarSystem_t *system = GalaxyGetSystem(2);
    EXPECT_EQ(system->owner, 0);
    EXPECT_EQ(system->inhabitants, 0);
    EXPECT_EQ(system->status, SOLAR_STATUS_COLONY);
    EXPECT_EQ(system->controlKind, SOLAR_CONTROL_HUMAN);
    EXPECT_EQ(system->population, (uint32_t)row->population);
    EXPECT_EQ(SolarGetStructureCount(2, kFarm), row->farms);
    EXPECT_EQ(SolarGetStructureCount(2, kFactory), row->factories);
    EXPECT_EQ(system->labor.systemId, 2);
    // The whole new population starts on food. At level 8 that is 50 on food, and the other four
    // kinds of labour add up to 0.
    EXPECT_EQ(system->labor.food, row->population);
    EXPECT_EQ(system->labor.industry + system->labor.energy + system->labor.research + system->labor.intel, 0);
    // Founding consumes the colony ship itself, and just the warship remains of the two.
    EXPECT_EQ(ShipGet(colonyShip), nullptr);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->shipCount, 1);
    EXPECT_EQ(PendingMissions(t), 0u);
    const std::vector<const Result_t *> founded = MilitaryResults(MIL_RESULT_COLONY_FOUNDED);
    ASSERT_EQ(founded.size(), 1u);
    EXPECT_EQ(founded[0]->flags, 256u);
    EXPECT_EQ(founded[0]->race, 0);
    EXPECT_EQ(Word16(founded[0], 8), t);
    EXPECT_EQ(Word16(founded[0], 14), 2);
}

// The end of Range is exclusive, so the + 1 is needed to include the top level.
INSTANTIATE_TEST_SUITE_P(Levels, MissionColonyTest, ::testing::Range(0, MAX_COLONIZE_LEVEL + 1));

TEST_F(MissionTest, TheColonyLevelsRiseToFiftyPeopleFiveFarmsAndFourFactories)
{
    // Level 8 is the last row, so 9 must give null rather than a row past the end. Callers have to
    // check for null before using the row.
    const MissionColonyLevel_t *top = MilitaryColonizeLevel(8);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->population, 50);
    EXPECT_EQ(top->farms, 5);
    EXPECT_EQ(top->factories, 4);
    EXPECT_EQ(MilitaryColonizeLevel(0)->population, 10);
    EXPECT_EQ(MilitaryColonizeLevel(0)->farms, 1);
    EXPECT_EQ(MilitaryColonizeLevel(0)->factories, 0);
    EXPECT_EQ(MilitaryColonizeLevel(9), nullptr);
}

TEST_F(MissionTest, AColonyOrderWaitsAtAnInhabitedSystem)
{
    Room(2);
    // Empire 1 now owns the system, so it cannot be settled. The order is kept for a later turn
    // even though the task force itself shows standby.
    Give(1, 2);
    const int32_t t = NewTaskForce(0, At(0, 2), {kColony0 + 8});
    Order(t, MISSION_COLONIZE);
    Resolve();
    EXPECT_EQ(GalaxyGetSystem(2)->owner, 1);
    EXPECT_EQ(PendingMissions(t), 1u);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_STANDBY);
}

// ---------------------------------------------------------------------------
// Raids

// A seed whose next draws (modulo 100) pass the test.
static int32_t SeedFor(const std::function<bool(const std::vector<int32_t> &)> &fits, int32_t draws)
{
    // Tries seeds in rising order, takes the wanted number of draws from each and hands them to
    // the predicate. The first seed that fits is used, so a test gets the same seed on each run.
    for (int32_t seed = 1; seed < 100000; seed++) {
        RandomSeedGame(seed, 1);
        std::vector<int32_t> values;
        for (int32_t i = 0; i < draws; i++)
            values.push_back(RandomInt("test", 1) % 100);
        if (fits(values)) {
            // Seeding again rewinds the generator: the draws just examined are the ones the code
            // under test will get. Nothing may draw between this call and Resolve().
            RandomSeedGame(seed, 1);
            return seed;
        }
    }
    // This marks the test as failed but does not stop it; the caller goes on with whatever seed
    // was tried last.
    ADD_FAILURE() << "no seed found";
    return 0;
}

TEST_F(MissionTest, ARaidReportsItsMarginForChanceFortyAndDrawTwelve)
{
    Give(0, 1);
    // Bit 2 says that empire 2 has explored the system. Without it the raid would be passed over,
    // as a later test shows.
    GalaxyGetSystem(1)->exploredBy = 1u << 2;
    // Empire 2's raid base 30, and 5 a ship: 40.
    const int32_t t = NewTaskForce(2, At(1, 1), {kRaider, kRaider});
    ASSERT_EQ(MilitaryRaidValue(ShipTaskForceGet(t, 0)), 40);
    Order(t, TF_MISSION_RAID);
    // Fixes the single draw at 12, so the margin below is 40 - 12 = 28.
    SeedFor([](const std::vector<int32_t> &d) { return d[0] == 12; }, 1);
    Resolve();
    const std::vector<const Result_t *> raids = MilitaryResults(MIL_RESULT_RAID);
    ASSERT_EQ(raids.size(), 1u);
    EXPECT_EQ(Word32(raids[0], 72), 28);
    EXPECT_EQ(((const uint8_t *)raids[0]->data)[0], 2);   // the raider
    EXPECT_EQ(Word16(raids[0], 14), 1);
    EXPECT_EQ(Word16(raids[0], 8), t);
    EXPECT_EQ(Word32(raids[0], 40), 0);
    EXPECT_EQ(raids[0]->flags, 512u);
    // Bit 2 for the raider and bit 0 for the raided owner: both sides see the result.
    EXPECT_EQ(raids[0]->visibleMask, (1u << 2) | 1u);
    RaceSet races;
    // Copied out rather than read through a cast pointer, since the race set sits at byte 16 of
    // raw data with no promise about its alignment.
    std::memcpy(&races, (const uint8_t *)raids[0]->data + 16, sizeof(races));
    EXPECT_TRUE(RaceSetHas(&races, 0));
    EXPECT_EQ(PendingMissions(t), 1u);   // the raid goes on
}

TEST_F(MissionTest, RaidDefencesStaySubtractedInWalkOrder)
{
    // The 3 x 3 walk from (1, 1) meets systems 0, 1 and 2 in that order.
    Give(2, 0);                              // the raiders' own: a shield
    // The shield has no power and still counts for 15 points, while the batteries below are
    // powered and count 1 each.
    AddStructures(0, kShield, 1, 0);
    Give(0, 1);
    AddStructures(1, kBattery, 3, 3);        // three powered batteries
    Give(0, 2);
    // System 0 needs no exploring because it belongs to the raiders. It is not raided, but its
    // shield still lowers the chance.
    for (int16_t id : {1, 2})
        GalaxyGetSystem(id)->exploredBy = 1u << 2;
    EXPECT_EQ(MilitaryRaidDefenseValue(0), 15);
    EXPECT_EQ(MilitaryRaidDefenseValue(1), 3);
    EXPECT_EQ(MilitaryRaidDefenseValue(2), 0);

    const int32_t t = NewTaskForce(2, At(1, 1), {kRaider, kRaider});
    Order(t, TF_MISSION_RAID);
    std::vector<int32_t> draws;
    // The predicate also saves its argument. The search stops at the first fit, so draws ends up
    // holding the accepted pair. Both must be below 22 for both raids to succeed; that holds for
    // about one pair in twenty.
    SeedFor(
        [&draws](const std::vector<int32_t> &d) {
            draws = d;
            return d[0] < 22 && d[1] < 22;
        },
        2);
    Resolve();
    const std::vector<const Result_t *> raids = MilitaryResults(MIL_RESULT_RAID);
    ASSERT_EQ(raids.size(), 2u);
    // 40 - 15 (the own shield) - 3 (the batteries) = 22 for both later systems.
    EXPECT_EQ(Word16(raids[0], 14), 1);
    EXPECT_EQ(Word32(raids[0], 72), 22 - draws[0]);
    EXPECT_EQ(Word16(raids[1], 14), 2);
    // System 2 has no defences of its own, yet its chance is 22 and not 40. What earlier systems
    // took off is not given back as the walk goes on. A draw of 5, for example, leaves a margin of
    // 17.
    EXPECT_EQ(Word32(raids[1], 72), 22 - draws[1]);
    for (const Result_t *r : raids) {
        EXPECT_EQ(Word32(r, 60), 1);   // the shield was sighted
        EXPECT_EQ(Word32(r, 56), 0);   // field 1 level 0: no defences counted
    }
}

TEST_F(MissionTest, RaidsPassOverWhatTheyMayNotRaid)
{
    // Each case takes the same raidable system and breaks one condition. The changes go to system
    // 1, to the relation, to the range grid of empire 2 or to the claim on sector (1, 1).
    const struct {
        const char *what;
        std::function<void()> arrange;
    } cases[] = {
        {"an unexplored system", [] { GalaxyGetSystem(1)->exploredBy = 0; }},
        {"a system out of range",
         [] { GridMapSet(PathFindGetRangeGrid(2), PATHFIND_CELL_OUT, 0, 1); }},
        {"a system at peace with the raiders",
         [] { GEmpires[0].relation[2] = GEmpires[2].relation[0] = EMPIRE_RELATION_PEACE; }},
        {"a system of an empire outside the raiders' claimed sector",
         [] { GalaxyGetSector(SectorPos_t{1, 1})->territoryMask = 1u << 3; }},
        {"an empty system",
         [] {
             GalaxyGetSystem(1)->owner = SOLAR_OWNER_NONE;
             GalaxyGetSystem(1)->inhabitants = SOLAR_INHABITANTS_NONE;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrdersClear();
        ResultsClear();
        // Starting the heaps afresh drops the raiders of the previous case, so one task force is
        // at work in each.
        MilitaryFreeHeaps();
        MilitaryInitHeaps();
        GridMapFill(PathFindGetRangeGrid(2), PATHFIND_CELL_SHORT);
        // The baseline below makes the system a valid target again and undoes what the last case
        // changed. It must be complete, because a leftover obstacle would let a later case pass
        // for the wrong reason.
        GEmpires[0].relation[2] = GEmpires[2].relation[0] = EMPIRE_RELATION_WAR;
        GalaxyGetSector(SectorPos_t{1, 1})->territoryMask = 0;
        GalaxyGetSystem(1)->owner = 0;
        GalaxyGetSystem(1)->inhabitants = 0;
        GalaxyGetSystem(1)->exploredBy = 1u << 2;
        // Has to run after the baseline, which would otherwise overwrite the one condition under
        // test.
        c.arrange();
        const int32_t t = NewTaskForce(2, At(1, 1), {kRaider, kRaider});
        Order(t, TF_MISSION_RAID);
        RandomSeedGame(5, 1);
        const int32_t seedBefore = RandomGetSeed();
        Resolve();
        EXPECT_TRUE(MilitaryResults(MIL_RESULT_RAID).empty());
        // The target is ruled out before the chance is rolled. A wasted draw would shift all later
        // random numbers of the turn even though no raid took place.
        EXPECT_EQ(RandomGetSeed(), seedBefore);   // no draw
    }
}

// ---------------------------------------------------------------------------
// Starbases

TEST_F(MissionTest, UpgradingAnOutpostStartsTheNewClassAtAQuarter)
{
    // The base starts out finished at the outpost's cost of 250, which is the credit the upgrade
    // carries over.
    const int32_t id = NewBase(0, At(2, 2), kOutpost, true);

    const int32_t t = NewTaskForce(0, At(2, 2), {kBuilder, kWarship});
    Order(t, MISSION_UPGRADE_STARBASE);
    Resolve();
    const StarBase_t *upgraded = ShipStarbaseGet(id);
    EXPECT_EQ(upgraded->role, 7);
    EXPECT_EQ(upgraded->classId, kFortress);
    // The 250 already built counts towards the fortress, a quarter of its cost of 1000. The
    // builder's capacity of 100 is added in the same turn, giving 350.
    EXPECT_DOUBLE_EQ(upgraded->built, 250.0 + 100.0);
    // rfind with position 0 can match at the start alone, so this is a prefix test; the rest of
    // the name is left open.
    EXPECT_EQ(std::string(upgraded->name).rfind("Name 3 ", 0), 0u);   // from the new class's list
    EXPECT_EQ(PendingMissions(t), 1u);
    Resolve();
    EXPECT_DOUBLE_EQ(ShipStarbaseGet(id)->built, 450.0);
    // The second turn adds 100 more and must not start the upgrade over; a restart would show as
    // 350 again instead of 450.
    EXPECT_EQ(ShipStarbaseGet(id)->classId, kFortress);
}

TEST_F(MissionTest, BuildingAStarbaseCompletesAndCallsOffTheOtherBuilders)
{
    const int32_t t = NewTaskForce(0, At(2, 2), {kWarship, kBuilder});
    const int32_t builder = ShipTaskForceGet(t, 0)->ships[1];
    // This second task force has no builder. It stands for others working on the same base, whose
    // orders are to be called off at completion.
    const int32_t other = NewTaskForce(0, At(2, 2), {kWarship});
    Order(t, MISSION_BUILD_STARBASE);
    Submit(0, MissionOrder(other, MISSION_UPGRADE_STARBASE));
    // Set by hand, because its order is queued but not resolved in this test, and resolving is
    // what would set the mission.
    ShipTaskForceGet(other, 0)->mission = MISSION_UPGRADE_STARBASE;

    // Resolve only the builder's order, turn after turn.
    auto resolveBuilder = [t] {
        for (const Order_t *o = (const Order_t *)GdlListGetFirst(OrdersGetList()); o != nullptr;
             o = (const Order_t *)GdlListGetNext(o)) {
            if (o->typeId == ORDER_MILITARY && MilitaryOrderGetData(o)->taskForceId == t) {
                // A copy is resolved because resolving may remove the original from the list. The
                // function returns right after, so the walk does not continue from a node that may
                // be gone.
                Order_t *copy = OrdersCopyNew(o);
                MilitaryResolveMission(copy, nullptr);
                OrdersFree(copy);
                return;
            }
        }
    };
    resolveBuilder();
    // Read after the first turn, since it is that turn which creates the base and enters it in the
    // sector.
    const int32_t id = GalaxyGetSector(At(2, 2))->starBaseId;
    const StarBase_t *made = ShipStarbaseGet(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->owner, 0);
    EXPECT_EQ(made->classId, kOutpost);
    EXPECT_EQ(std::string(made->name).rfind("Name 2 ", 0), 0u);
    EXPECT_DOUBLE_EQ(made->built, 100.0);
    resolveBuilder();
    EXPECT_DOUBLE_EQ(ShipStarbaseGet(id)->built, 200.0);
    EXPECT_TRUE(MilitaryResults(MIL_RESULT_STARBASE_COMPLETED).empty());
    resolveBuilder();

    // The outpost costs 250, so turns at 100 and 200 leave it open and the third completes it. The
    // surplus stays: built is 300, not cut back to 250.
    EXPECT_DOUBLE_EQ(ShipStarbaseGet(id)->built, 300.0);
    const std::vector<const Result_t *> done = MilitaryResults(MIL_RESULT_STARBASE_COMPLETED);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]->race, 0);
    EXPECT_EQ(done[0]->visibleMask, 1u);
    EXPECT_EQ(done[0]->order, nullptr);
    EXPECT_EQ(Word16(done[0], 12), id);
    EXPECT_EQ(((const uint8_t *)done[0]->data)[0], 0);
    // Completion uses up the builder and leaves the warship, which returns to its default mission.
    EXPECT_EQ(ShipGet(builder), nullptr);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->shipCount, 1);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, ShipTaskForceDefaultMission(ShipTaskForceGet(t, 0)));
    EXPECT_EQ(PendingMissions(t), 0u);
    // The other task force's order goes too, although it was not itself resolved, and its mission
    // is changed along with it.
    EXPECT_EQ(PendingMissions(other), 0u);
    EXPECT_EQ(ShipTaskForceGet(other, 0)->mission, 6);
}

TEST_F(MissionTest, AnotherRacesStarbaseEndsTheBuild)
{
    NewBase(1, At(2, 2), kOutpost);
    const int32_t t = NewTaskForce(0, At(2, 2), {kBuilder});
    Order(t, MISSION_BUILD_STARBASE);
    Resolve();
    EXPECT_EQ(PendingMissions(t), 0u);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_STANDBY);
    // Empire 1's base gains nothing from the foreign builder: the ownership check comes before any
    // work is added.
    EXPECT_DOUBLE_EQ(ShipStarbaseGet(GalaxyGetSector(At(2, 2))->starBaseId)->built, 0.0);
}

TEST_F(MissionTest, TheClassOfARoleIsTheRacesFirstReachedOne)
{
    EXPECT_EQ(MilitaryClassOfRole(0, 6), kOutpost);
    EXPECT_EQ(MilitaryClassOfRole(0, 7), kFortress);
    // Empire 2 has no class of this role, which gives -1 and not another race's class. Callers
    // must test for it before using the id.
    EXPECT_EQ(MilitaryClassOfRole(2, 6), -1);
    EXPECT_EQ(MilitaryClassOfRole(2, 0), kRaider);
}

// ---------------------------------------------------------------------------
// Training

TEST_F(MissionTest, TrainingAtAPoweredGroundInTheTaskForcesSector)
{
    // Each case has its own system in row 0, with the column equal to the system id, so the
    // grounds of earlier cases cannot train a later task force.
    const struct {
        const char *what;
        int16_t system;
        uint16_t ground;
        int32_t powered;
        SectorPos_t taskForceAt;
        int32_t gain;
    } cases[] = {
        {"an elite ground", 0, kEliteGround, 1, {0, 0}, 600},
        {"a training ground", 1, kTrainingGround, 1, {0, 1}, 300},
        {"an unpowered ground", 2, kTrainingGround, 0, {0, 2}, 0},
        {"a task force away from the ground", 3, kEliteGround, 1, {1, 3}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Give(0, c.system);
        AddStructures(c.system, c.ground, 1, c.powered);
        const int32_t t = NewTaskForce(0, c.taskForceAt, {kWarship, kWarship});
        for (int32_t i = 0; i < 2; i++)
            ShipGet(ShipTaskForceGet(t, 0)->ships[i])->experience = 1200;
        MilitaryOrder_t order = MissionOrder(t, MISSION_TRAIN);
        // The order names the ground's sector. In the last case that is (0, 3) while the ships are
        // at (1, 3), so naming the right sector is not enough; the task force must be there.
        order.sectorPos = At(0, c.system);
        Submit(0, order);
        Resolve();
        for (int32_t i = 0; i < 2; i++) {
            const Ship_t *ship = ShipGet(ShipTaskForceGet(t, 0)->ships[i]);
            EXPECT_EQ(ship->experience, 1200 + c.gain);
            if (c.gain > 0) {
                // The level must be updated together with the points, for example to the level of
                // 1800 after an elite ground's 600.
                EXPECT_EQ(ship->experienceLevel, ShipExperienceLevel(1200 + c.gain));
            }
        }
        // Training goes on for as long as it brings something. A turn without gain ends the order
        // and puts the task force on standby.
        EXPECT_EQ(PendingMissions(t), c.gain > 0 ? 1u : 0u);
        if (c.gain == 0) {
            EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, TF_MISSION_STANDBY);
        }
        // Successful cases leave their order pending, and it would be resolved again with the next
        // case.
        OrdersClear();
    }
}

// ---------------------------------------------------------------------------
// Scrapping

TEST_F(MissionTest, ScrappingCreditsOnlyUndamagedShipsInAnOwnSystem)
{
    // Two warships cost 800, but just 400 comes back in an own system, because the damaged one
    // brings nothing. Outside an own system neither brings anything.
    const struct {
        const char *what;
        SectorPos_t at;
        int32_t credits;
    } cases[] = {{"in an own system", {0, 1}, 400}, {"elsewhere", {1, 1}, 0}};
    Give(0, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrdersClear();
        MilitaryFreeHeaps();
        MilitaryInitHeaps();
        // Set anew in each case so that the refund of the first does not carry into the second.
        GEmpires[0].tally[1].credits = 1000;
        const int32_t t = NewTaskForce(0, c.at, {kWarship, kWarship});
        const int32_t whole = ShipTaskForceGet(t, 0)->ships[0];
        const int32_t damaged = ShipTaskForceGet(t, 0)->ships[1];
        // One point below the full hull of 50 is already enough to lose the refund.
        ShipGet(damaged)->hull = 49;
        Order(t, MISSION_SCRAP);
        Resolve();
        EXPECT_EQ(GEmpires[0].tally[1].credits, 1000 + c.credits);
        // Both ships are removed with or without a refund, and the emptied task force goes with
        // them.
        EXPECT_EQ(ShipTaskForceFind(t, 0), nullptr);
        EXPECT_EQ(ShipGet(whole), nullptr);
        EXPECT_EQ(ShipGet(damaged), nullptr);
        EXPECT_EQ(PendingMissions(t), 0u);
    }
}

// ---------------------------------------------------------------------------
// Wormholes

class MissionWormholeTest : public MissionTest {
protected:
    // Two wormholes: object 0 over sector (1, 2), object 1 with its first
    // corner at cell (x, y); linked when link is set.
    void Wormholes(int32_t x, int32_t y, bool link)
    {
        // The assertion leaves this helper alone, not the calling test, so the test would go on
        // without its wormholes.
        ASSERT_EQ(GalaxySetStellarCount(2), 1);
        for (int32_t i = 0; i < 2; i++) {
            StellarObject_t *object = GalaxyGetStellarObject(i);
            std::memset(object, 0, sizeof(*object));
            object->kind = STELLAR_KIND_WORMHOLE;
            // Must be set after the memset: 0 is a valid partner index, so a zeroed link would
            // point to object 0.
            object->link = STELLAR_NO_LINK;
        }
        // A sector is 5 cells wide, so cell (12, 7) lies in column 2 and row 1, the sector (1, 2)
        // registered below.
        GalaxyGetStellarObject(0)->x1 = 12;
        GalaxyGetStellarObject(0)->y1 = 7;
        GalaxyGetStellarObject(1)->x1 = x;
        GalaxyGetStellarObject(1)->y1 = y;
        if (link) {
            GalaxyGetStellarObject(0)->link = 1;
            GalaxyGetStellarObject(1)->link = 0;
        }
        // The sector's index is what leads from a task force to its wormhole. Object 1 is entered
        // in no sector, since the partner is reached through the link.
        GalaxyGetSector(At(1, 2))->stellarIndex = 0;
    }
};

TEST_F(MissionWormholeTest, ALinkedWormholeTakesTheTaskForceToTheSectorOfItsPartnersCorner)
{
    // The partner's corner (37, 23) decides the exit: 37 / 5 = 7 is the column and 23 / 5 = 4 the
    // row. Note that x gives the column, while sector positions put the row first.
    Wormholes(37, 23, true);
    const int32_t t = NewTaskForce(1, At(1, 2), {kWarship, kWarship});
    Order(t, MISSION_WORMHOLE);
    MilitaryResolveMissionStage(1);
    const TaskForce_t *moved = ShipTaskForceGet(t, 0);
    EXPECT_EQ(moved->sectorPos.row, 4);
    EXPECT_EQ(moved->sectorPos.col, 7);
    EXPECT_EQ(moved->mission, TF_MISSION_STANDBY);
    EXPECT_EQ(moved->shipCount, 2);
    // The position in the record and the task force lists of the two sectors must change together,
    // or the task force would be found in the wrong place.
    EXPECT_TRUE(InList(RealList(At(4, 7)), t));
    EXPECT_FALSE(InList(RealList(At(1, 2)), t));
    EXPECT_NE(GalaxyGetStellarObject(0)->visitedBy & (1u << 1), 0u);
    EXPECT_EQ(PendingMissions(t), 0u);
    EXPECT_TRUE(MilitaryResults(MIL_RESULT_WORMHOLE_LOST).empty());
}

TEST_F(MissionWormholeTest, AWormholeWithoutAPartnerDestroysTheTaskForce)
{
    // Without the link the same wormhole is fatal: ships, task force and order all go, and one
    // result tells the owner.
    Wormholes(37, 23, false);
    const int32_t t = NewTaskForce(1, At(1, 2), {kWarship, kWarship});
    const int32_t ship = ShipTaskForceGet(t, 0)->ships[0];
    Order(t, MISSION_WORMHOLE);
    MilitaryResolveMissionStage(1);
    EXPECT_EQ(ShipTaskForceFind(t, 0), nullptr);
    EXPECT_EQ(ShipGet(ship), nullptr);
    const std::vector<const Result_t *> lost = MilitaryResults(MIL_RESULT_WORMHOLE_LOST);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0]->race, 1);
    EXPECT_EQ(lost[0]->flags, 0x80000000u);
    EXPECT_EQ(Word16(lost[0], 8), t);
    EXPECT_EQ(Word32(lost[0], 40), 2);
    // Offsets 48 and 52 hold the row and column where the task force was lost, here (1, 2).
    EXPECT_EQ(Word32(lost[0], 48), 1);
    EXPECT_EQ(Word32(lost[0], 52), 2);
    EXPECT_EQ(PendingMissions(t), 0u);
}

TEST_F(MissionWormholeTest, NoWormholeInTheSectorEndsTheOrder)
{
    // The wormholes exist and are linked, so it is just the sector (3, 3), which has none, that
    // ends the order.
    Wormholes(37, 23, true);
    const int32_t t = NewTaskForce(1, At(3, 3), {kWarship});
    Order(t, MISSION_WORMHOLE);
    MilitaryResolveMissionStage(1);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->sectorPos.row, 3);
    EXPECT_EQ(PendingMissions(t), 0u);
}

TEST_F(MissionTest, TheSectorOfACellIsClampedToTheGrid)
{
    const int32_t rows = GalaxyGetNumRows(), cols = GalaxyGetNumCols();
    // Cells map to sectors by dividing by 5, with y giving the row: (5, 9) becomes (1, 1).
    // Negative cells fall to row or column 0, and cells beyond the far edge to the last one, so
    // the result can be used as an index without a further check.
    const struct {
        int32_t x, y;
        SectorPos_t expected;
    } cases[] = {
        {0, 0, {0, 0}},
        {4, 4, {0, 0}},
        {5, 9, {1, 1}},
        {37, 23, {4, 7}},
        {-3, -8, {0, 0}},
        {cols * 5 + 40, rows * 5 + 40, {rows - 1, cols - 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const SectorPos_t p = MilitarySectorOfCell(c.x, c.y);
        EXPECT_EQ(p.row, c.expected.row);
        EXPECT_EQ(p.col, c.expected.col);
    }
}

// ---------------------------------------------------------------------------
// Attacks and the standing missions

TEST_F(MissionTest, AnAttackWithTroopsTakesTheOrdersTarget)
{
    // The builder's role 9 and capacity supply the troops here. The two task forces differ in
    // nothing else, so it alone decides whether target 1 is stored in missionData or -1 is.
    const int32_t withTroops = NewTaskForce(0, At(0, 1), {kWarship, kBuilder});
    const int32_t without = NewTaskForce(0, At(0, 1), {kWarship});
    Order(withTroops, MISSION_ATTACK, 1);
    Order(without, MISSION_ATTACK, 1);
    Resolve();
    EXPECT_EQ(ShipTaskForceGet(withTroops, 0)->missionData, 1);
    EXPECT_EQ(ShipTaskForceGet(without, 0)->missionData, -1);
    EXPECT_EQ(PendingMissions(withTroops), 1u);
    EXPECT_EQ(PendingMissions(without), 1u);
    EXPECT_EQ(ShipTaskForceGet(without, 0)->mission, MISSION_ATTACK);
}

TEST_F(MissionTest, StandingMissionsStayAndTheOthersAreRemoved)
{
    // For each mission number, left says whether the order survives: 4, 5 and 6 are applied once
    // and removed, 10 and 11 stay queued. The task force takes on the mission in both cases.
    const struct {
        int32_t mission;
        size_t left;
    } cases[] = {{4, 0}, {5, 0}, {6, 0}, {10, 1}, {11, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mission);
        OrdersClear();
        const int32_t t = NewTaskForce(0, At(2, 2), {kWarship});
        MilitaryOrder_t order = MissionOrder(t, c.mission);
        // The order is marked to run before combat, so this test resolves stage 0 and not stage 1
        // like the others.
        order.afterCombat = 0;
        Submit(0, order);
        MilitaryResolveMissionStage(0);
        EXPECT_EQ(PendingMissions(t), c.left);
        EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, c.mission);
    }
}

// ---------------------------------------------------------------------------
// Refused mission orders

TEST_F(MissionTest, ForgedAndStaleMissionOrdersAreRemovedWithTheStateUntouched)
{
    // Each case submits one order that must be dropped whole: a wrong owner, a task force that
    // does not exist, or a mission number out of range on either side.
    const struct {
        const char *what;
        std::function<void(int32_t mine, int32_t theirs)> forge;
    } cases[] = {
        {"a mission for another empire's task force",
         [](int32_t mine, int32_t) {
             MilitaryOrder_t order = MissionOrder(mine, MISSION_SCRAP);
             Submit(1, order);
         }},
        {"a mission for a missing task force",
         [](int32_t, int32_t) {
             MilitaryOrder_t order = Payload(MILITARY_ORDER_MISSION, 300);
             order.mission = MISSION_SCRAP;
             order.afterCombat = 1;
             Submit(0, order);
         }},
        {"a mission above 14",
         [](int32_t mine, int32_t) { Submit(0, MissionOrder(mine, 15)); }},
        {"a negative mission", [](int32_t mine, int32_t) { Submit(0, MissionOrder(mine, -4)); }},
        {"a wormhole order of another empire",
         [](int32_t, int32_t theirs) { Submit(0, MissionOrder(theirs, MISSION_WORMHOLE)); }},
    };
    Give(0, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrdersClear();
        ResultsClear();
        MilitaryFreeHeaps();
        MilitaryInitHeaps();
        const int32_t mine = NewTaskForce(0, At(0, 1), {kWarship});
        const int32_t theirs = NewTaskForce(1, At(0, 1), {kWarship});
        // The fleet state, credits and result count are taken before the order exists, so a change
        // made at any point of its handling would show.
        const std::vector<uint8_t> before = FleetPicture();
        const int32_t credits = GEmpires[0].tally[1].credits;
        const int32_t results = GdlListGetCount(ResultsGetList());
        // Created after the setup, so it records what the refused order causes and nothing from
        // before.
        DbDamageRecorder recorder;
        c.forge(mine, theirs);
        MilitaryResolveMissionStage(1);
        EXPECT_TRUE(recorder.All().empty());
        EXPECT_EQ(FleetPicture(), before);
        EXPECT_EQ(GEmpires[0].tally[1].credits, credits);
        EXPECT_EQ(GdlListGetCount(ResultsGetList()), results);
        // A refused order is removed rather than left behind to be tried again each turn.
        EXPECT_EQ(GdlListGetCount(OrdersGetList()), 0);
    }
}

TEST_F(MissionTest, AColonyOrderAfterTheColonyShipWasLostEnds)
{
    Room(2);
    const int32_t t = NewTaskForce(0, At(0, 2), {kColony0 + 8, kWarship});
    const int32_t colonyShip = ShipTaskForceGet(t, 0)->ships[0];
    Order(t, MISSION_COLONIZE);
    // The order was valid when submitted, so the resolver must look for the colony ship again and
    // not rely on the earlier check.
    ShipTaskForceDestroyShip(t, colonyShip);   // lost in the turn's battles
    const SolarSystem_t before = *GalaxyGetSystem(2);
    DbDamageRecorder recorder;
    Resolve();
    EXPECT_TRUE(recorder.All().empty());
    // Compares the whole record, so that not even one field of a half-founded colony may be left
    // behind.
    EXPECT_EQ(std::memcmp(GalaxyGetSystem(2), &before, sizeof(before)), 0);
    EXPECT_EQ(PendingMissions(t), 0u);
    EXPECT_EQ(ShipTaskForceGet(t, 0)->mission, ShipTaskForceDefaultMission(ShipTaskForceGet(t, 0)));
    EXPECT_TRUE(MilitaryResults(MIL_RESULT_COLONY_FOUNDED).empty());
}

}  // namespace
