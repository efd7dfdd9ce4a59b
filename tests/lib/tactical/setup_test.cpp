// The battle's set-up and clean-up over the fixture battle: entity order
// with missile slots, rings and leaders, the weapons and damage records the
// classes and crews give, the order of battle reaching the entities' copies,
// the validity test, the accessors and the replay of events on entities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/archive/unzip.h"
#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcutil/tcfile.h"
#include "source/game/race.h"
#include "source/lexicon/lexicon.h"
#include "tests/lib/tactical/battlefixture.h"

// Sets up the fixture battle and reads back the global entity and group arrays that TcSetupBattle
// fills, then plays recorded events on them. Later tests drive the engine by hand: events go into
// the list in tick order, 65536 ticks to the second, and TcEventListPlayTo applies them up to a
// time in seconds. Everything lives in globals such as GTcEntity, GTcGroup, GSpline and the event
// list, so a live battle must be cleaned up before a test sets up another. Expected refusals are
// checked as process deaths.
static const ::testing::Environment *const gBattleEnvironment =
    ::testing::AddGlobalTestEnvironment(new BattleEnvironment);

// The array interleaves units with their missile slots, one slot for each torpedo: two behind A
// and behind B, none behind C, one behind each of the others. Fifteen entities result, and every
// index expected below depends on this packing.
TEST_F(BattleTest, EntitiesStandInOrderWithTheirMissileSlots)
{
    // A fatal check, because the loops below index the arrays by fixed numbers and would read past
    // the end of a shorter one.
    ASSERT_EQ(GTcEntityCount, kEntityCount);
    ASSERT_EQ(GTcGroupCount, 4);
    struct Row {
        int32_t index;
        int32_t type;
        int32_t next;
        int32_t previous;
        int32_t group;
    };
    // Ships of one group form a closed ring through next and previous, so with two ships both
    // links name the other one. Entities without a group carry -1 and link to themselves, which
    // lets a walk round any ring end where it began.
    const Row rows[] = {
        {kShipA, TC_ENTITY_SHIP, kShipB, kShipB, kGroupAB},
        {1, TC_ENTITY_MISSILE, 1, 1, -1},
        {2, TC_ENTITY_MISSILE, 2, 2, -1},
        {kShipB, TC_ENTITY_SHIP, kShipA, kShipA, kGroupAB},
        {4, TC_ENTITY_MISSILE, 4, 4, -1},
        {5, TC_ENTITY_MISSILE, 5, 5, -1},
        {kShipC, TC_ENTITY_SHIP, kShipC, kShipC, kGroupC},
        {kStarbase, TC_ENTITY_STARBASE, kStarbase, kStarbase, -1},
        {8, TC_ENTITY_MISSILE, 8, 8, -1},
        {kShipD, TC_ENTITY_SHIP, kShipE, kShipE, kGroupDE},
        {10, TC_ENTITY_MISSILE, 10, 10, -1},
        {kShipE, TC_ENTITY_SHIP, kShipD, kShipD, kGroupDE},
        {12, TC_ENTITY_MISSILE, 12, 12, -1},
        {kMonster, TC_ENTITY_MONSTER, kMonster, kMonster, kGroupMonster},
        {14, TC_ENTITY_MISSILE, 14, 14, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        const TcEntity_t *e = E(row.index);
        EXPECT_EQ(e->type, row.type);
        EXPECT_EQ(e->next, row.next);
        EXPECT_EQ(e->previous, row.previous);
        EXPECT_EQ(e->group, row.group);
        EXPECT_EQ(e->viewObject, -1);
        // Set-up leaves the radius at 0. Radii are given in a step of their own after it, as Start
        // in fleetfixture.h does.
        EXPECT_EQ(Value(e->radius), 0.0);
        // A slot begins inactive and without a target, but its speed is already in place, so a
        // launch has only to activate and aim it.
        if (row.type == TC_ENTITY_MISSILE) {
            EXPECT_EQ(e->flags, 0);
            EXPECT_EQ(Value(e->maxSpeed), 425.0);
            EXPECT_EQ(Value(e->pfs.speed), 425.0);
            EXPECT_EQ(e->missile.target, -1);
        } else {
            EXPECT_EQ(e->flags, TC_FLAG_ACTIVE);
        }
    }
    // Each slot follows the unit that fires it.
    for (int32_t slot : {1, 2})
        EXPECT_EQ(E(slot)->missile.launcher, kShipA);
    EXPECT_EQ(E(5)->missile.launcher, kShipB);
    EXPECT_EQ(E(8)->missile.launcher, kStarbase);
    EXPECT_EQ(E(14)->missile.launcher, kMonster);
}

// The leader need not be the first ship of the ring. In both groups of two it is the ship with the
// higher crew level: B at 4 over A at 0, and E at 3 over D at 1.
TEST_F(BattleTest, GroupsAndTheirFirstLeaders)
{
    struct Row {
        int32_t group;
        int32_t kind;
        int32_t side;
        int32_t ships;
        int32_t first;
        int32_t leader;
        double slowest;
    };
    // The monster's group has a slowest speed of 0 although the monster's own top speed is 200.
    // The three ship groups have the speed of their kind.
    const Row rows[] = {
        {kGroupAB, 0, 0, 2, kShipA, kShipB, 150.0},
        {kGroupC, 1, 0, 1, kShipC, kShipC, 50.0},
        {kGroupDE, 2, 1, 2, kShipD, kShipE, 100.0},
        {kGroupMonster, 4, 2, 1, kMonster, kMonster, 0.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.group);
        const TcGroup_t *g = &GTcGroup[row.group];
        EXPECT_EQ(g->kind, row.kind);
        EXPECT_EQ(g->side, row.side);
        EXPECT_EQ(g->raceSlot, 0);
        EXPECT_EQ(g->numberOfShips, row.ships);
        EXPECT_EQ(g->firstEntity, row.first);
        EXPECT_EQ(g->leader, row.leader);
        EXPECT_EQ(g->tactic, TACTIC_UNSET);
        EXPECT_EQ(Value(g->slowestSpeed), row.slowest);
        EXPECT_EQ(Value(g->centre.x), 0.0);
    }
    // Each battle group points back to its place in the order of battle, found by side, race and
    // kind. The addresses are compared, so an equal copy would not pass.
    EXPECT_EQ(GTcGroup[kGroupAB].original, &world.oob.side[0].race[0].group[0]);
    EXPECT_EQ(GTcGroup[kGroupMonster].original, &world.oob.side[2].race[0].group[4]);
    // Top speeds by group kind.
    EXPECT_EQ(Value(E(kShipA)->maxSpeed), 150.0);
    EXPECT_EQ(Value(E(kShipC)->maxSpeed), 50.0);
    EXPECT_EQ(Value(E(kShipD)->maxSpeed), 100.0);
    EXPECT_EQ(Value(E(kMonster)->maxSpeed), 200.0);
    EXPECT_EQ(Value(E(kStarbase)->maxSpeed), 0.0);
}

TEST_F(BattleTest, CrewLevelFourFiresEveryStepAndTakesAQuarterOfTheDamage)
{
    const TcShip_t &green = E(kShipA)->ship;
    const TcShip_t &veteran = E(kShipB)->ship;
    // Level 0: four seconds divided by the shots; conductance 100.
    EXPECT_EQ(green.beamBank0.interval, 4 * 65536 / 4);
    // In ticks, four seconds are 262144. Bank 0 with 4 shots waits 65536 ticks, one second, and
    // bank 1 with 2 shots waits 131072.
    EXPECT_EQ(green.beamBank1.interval, 4 * 65536 / 2);
    EXPECT_EQ(green.hull.damageConductance, 100);
    // Level 4: interval 0, conductance 25.
    EXPECT_EQ(veteran.beamBank0.interval, 0);
    EXPECT_EQ(veteran.beamBank1.interval, 0);
    EXPECT_EQ(veteran.hull.damageConductance, 25);
    // Levels 1 and 3 on the other side.
    EXPECT_EQ(E(kShipD)->ship.hull.damageConductance, 90);
    EXPECT_EQ(E(kShipE)->ship.hull.damageConductance, 60);
    // The division is in integers, so level 3 waits 21845 ticks, with the remainder dropped.
    EXPECT_EQ(E(kShipE)->ship.beamBank0.interval, 65536 / 3);
}

TEST_F(BattleTest, WeaponsAndDamageRecordsComeFromTheClassAndTheCrew)
{
    // The bonus of 20 is added to the accuracy of both beam banks, to the launcher's accuracy and
    // to the hull's defence. Ranges, shots and damage are expected without it.
    const TcShip_t &b = E(kShipB)->ship;   // level 4: bonuses 20
    // Arcs are held as the cosine of half the angle: 45 degrees to either side here and 22.5 for
    // bank 1. The value goes through a cosine, so it is compared with a tolerance, while the
    // ranges must match exactly.
    EXPECT_DOUBLE_EQ(Value(b.beamBank0.cosHalfArc), std::cos(45.0 * M_PI / 180.0));
    EXPECT_EQ(Value(b.beamBank0.range), 300.0);
    EXPECT_EQ(b.beamBank0.accuracy, 10 + 20);
    EXPECT_EQ(b.beamBank0.shots, 4);
    EXPECT_EQ(b.beamBank0.multiplier, 2);
    EXPECT_EQ(b.beamBank0.damage, 5);
    EXPECT_EQ(b.beamBank0.penetration, 1);
    EXPECT_DOUBLE_EQ(Value(b.beamBank1.cosHalfArc), std::cos(M_PI / 8.0));
    EXPECT_EQ(Value(b.beamBank1.range), 150.0);
    EXPECT_EQ(b.beamBank1.accuracy, 7 + 20);
    EXPECT_EQ(b.beamBank1.shots, 2);
    EXPECT_EQ(b.beamBank1.multiplier, 1);
    EXPECT_EQ(b.beamBank1.penetration, 2);
    EXPECT_EQ(Value(b.launcher.launchDistance), 40.0);
    EXPECT_EQ(Value(b.launcher.range), 500.0);
    EXPECT_EQ(b.launcher.accuracy, 8 + 20);
    EXPECT_EQ(b.launcher.torpedoes, 2);
    EXPECT_EQ(b.launcher.multiplier, 3);
    EXPECT_EQ(b.launcher.damage, 20);
    EXPECT_EQ(b.launcher.salvo, 1);
    EXPECT_EQ(b.launcher.reload, 0);
    EXPECT_EQ(b.hull.shieldMax, 100);
    EXPECT_EQ(b.hull.shields, 100);
    EXPECT_EQ(b.hull.shieldThreshold, 5);
    EXPECT_EQ(b.hull.shieldRecharge, 10);
    // Current and maximum hit points are separate values: B starts at 169 of 200, while its
    // shields start full at 100.
    EXPECT_EQ(b.hull.hitPoints, 180 - 11);
    EXPECT_EQ(b.hull.hitPointMax, 200);
    EXPECT_EQ(b.hull.defence, 12 + 20);
    EXPECT_EQ(b.hull.classValue, 300);
    EXPECT_STREQ(b.hull.className, "Lancer");
    // This is the ship's place within its own group, counted from 0, and not its index in the
    // entity array.
    EXPECT_EQ(b.groupIndex, 1);
    EXPECT_EQ(E(kShipA)->ship.groupIndex, 0);
    // The ship record copy: shields from the class, no target, orders given
    // and out of the fight cleared, the entity flag kept.
    EXPECT_EQ(b.shipData.classValue, 100);
    // The copy starts without a target even though the flag that says how to read a target is
    // kept.
    EXPECT_EQ(b.shipData.target, -1);
    EXPECT_EQ(b.shipData.flags, TC_SHIP_TARGET_IS_ENTITY);
    EXPECT_STREQ(b.shipData.name, "Bellwether");
    // Role 4 marks the command ships.
    EXPECT_EQ(E(kShipD)->ship.shipFlags, TC_SHIPFLAG_COMMAND);
    EXPECT_EQ(b.shipFlags, 0u);
}

TEST_F(BattleTest, AClassWithoutTorpedoRangeGetsNoSlotsNorTorpedoes)
{
    const TcEntity_t *c = E(kShipC);
    // The torpedo count is forced to 0 when the range is 0. Slots follow that count, so the
    // starbase comes directly after C.
    EXPECT_EQ(c->ship.launcher.torpedoes, 0);
    EXPECT_EQ(Value(c->ship.launcher.range), 0.0);
    EXPECT_EQ(E(kShipC + 1)->type, TC_ENTITY_STARBASE) << "no missile slot behind it";
    // A beam bank without range gets no shots.
    EXPECT_EQ(c->ship.beamBank0.shots, 0);
    EXPECT_EQ(c->ship.beamBank1.shots, 0);
    // Its cloak from the ship record, with the shields down.
    EXPECT_EQ(c->pfs.cloaked, 1);
    // Cloak and shields go together: a cloaked ship starts with its shields down, and the replay's
    // uncloaking event has to clear both.
    EXPECT_EQ(c->ship.hull.hullFlags, TC_HULL_SHIELDS_DOWN);
    EXPECT_EQ(E(kShipA)->pfs.cloaked, 0);
    EXPECT_EQ(E(kShipA)->ship.hull.hullFlags, 0u);
}

TEST_F(BattleTest, TheStarbaseAndTheMonster)
{
    const TcEntity_t *base = E(kStarbase);
    // A cosine of -1 means a half arc of 180 degrees, so the starbase's beam bears in every
    // direction.
    EXPECT_EQ(Value(base->base.beam.cosHalfArc), -1.0);
    EXPECT_EQ(base->base.beam.accuracy, 15);
    // Eight shots in four seconds leave 32768 ticks, half a second, between shots.
    EXPECT_EQ(base->base.beam.interval, 262144 / 8);
    EXPECT_EQ(base->base.launcher.accuracy, 11);
    EXPECT_EQ(base->base.hull.hitPoints, 900);
    EXPECT_EQ(base->base.hull.defence, 30);
    EXPECT_EQ(base->base.hull.damageConductance, 100);
    EXPECT_EQ(base->base.hull.hullFlags, 0u);
    EXPECT_EQ(base->base.target, -1);
    EXPECT_EQ(base->base.baseFlags, 0u);
    EXPECT_EQ(base->base.side, 0);
    EXPECT_EQ(base->base.raceSlot, 0);
    EXPECT_EQ(base->pfs.cloaked, 0);
    // The order of battle keeps pointing at the strategic starbase.
    EXPECT_EQ(world.oob.side[0].race[0].starbase, &world.starbase);

    const TcEntity_t *monster = E(kMonster);
    // The monster's interval is a single tick and is not four seconds divided by its 2 shots,
    // which would be 131072.
    EXPECT_EQ(monster->monster.beam.interval, 1);
    EXPECT_EQ(monster->monster.beam.shots, 2);
    EXPECT_EQ(monster->monster.launcher.torpedoes, 1);
    EXPECT_EQ(monster->monster.hull.damageConductance, 100);
    EXPECT_EQ(monster->monster.side, 2);
    EXPECT_EQ(monster->monster.raceSlot, 0);
    EXPECT_EQ(monster->monster.targetSlot, -1);
}

// Set-up redirects the ship pointers in the order of battle to the records inside the entities, so
// there is one live record for each unit with two ways to reach it. The starbase pointer is not
// redirected.
TEST_F(BattleTest, TheOrderOfBattleReachesTheEntitiesCopies)
{
    struct Row {
        int32_t side, group, slot, entity;
    };
    // The group column is the kind's place in the race's array and not an index into GTcGroup,
    // which is why the monster has 4 in a battle of only four groups.
    const Row rows[] = {{0, 0, 0, kShipA}, {0, 0, 1, kShipB}, {0, 1, 0, kShipC},
                        {1, 2, 0, kShipD}, {1, 2, 1, kShipE}, {2, 4, 0, kMonster}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entity);
        Ship_t *seen = world.oob.side[row.side].race[0].group[row.group].ship[row.slot];
        EXPECT_EQ(seen, S(row.entity));
    }
    // An order given to the entity is what the order of battle reads, and
    // the other way round; the strategic record stays as it was.
    S(kShipB)->order = TACTIC_RAM;
    EXPECT_EQ(world.oob.side[0].race[0].group[0].ship[1]->order, TACTIC_RAM);
    world.oob.side[1].race[0].group[2].ship[0]->flags |= TC_SHIP_OUT_OF_FIGHT;
    EXPECT_NE(S(kShipD)->flags & TC_SHIP_OUT_OF_FIGHT, 0);
    EXPECT_EQ(world.ships[1].order, 0);
}

TEST_F(BattleTest, TheEngineStartsAfresh)
{
    EXPECT_EQ(GOrderOfBattle, &world.oob);
    // The list has no memory until the first event is recorded, so a null list together with index
    // 0 is the normal empty state.
    EXPECT_EQ(GEventList, nullptr);
    EXPECT_EQ(GEventIndex, 0u);
    EXPECT_EQ(GTcCombatTurn, 0);
    EXPECT_EQ(GTcViewTurn, 0);
    EXPECT_EQ(GTcSpectatorTurn, 0);
    ASSERT_NE(GSpline, nullptr);
    EXPECT_EQ(GSpline->numWayPoints, 0u);
    // The event list keeps entity and group counts of its own, which must agree with the arrays
    // its events index.
    EXPECT_EQ(TcEventListEntityCount(), kEntityCount);
    EXPECT_EQ(TcEventListGroupCount(), 4);
}

static bool FileExists(const char *name)
{
    // Opening for reading cannot create the file, so the check leaves the folder as it found it. A
    // file that cannot be opened counts as absent.
    FILE *file = std::fopen(name, "rb");
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

static void TouchFile(const char *name)
{
    // This mode creates the file empty and would cut an existing one to nothing.
    FILE *file = std::fopen(name, "wb");
    // A fatal check in a helper returns only from the helper, so the calling test goes on after a
    // failure here.
    ASSERT_NE(file, nullptr) << name;
    std::fclose(file);
}

TEST_F(BattleTest, CleanUpAndASecondSetUp)
{
    // One event has to be recorded first, since the list does not exist before that and the file
    // write below needs something to store.
    TcEventRecord(TC_EVENT_TURNINITEND, nullptr);
    ASSERT_NE(GEventList, nullptr);
    char turn1[TC_EVENT_FILE_NAME_SIZE];
    TcEventFileName(1, turn1);
    EXPECT_EQ(turn1[0], EmpireGetLetter(0)) << "the player's letter";
    ASSERT_EQ(TcEventFileWrite(1), 1);
    ASSERT_TRUE(FileExists(turn1));
    EXPECT_EQ(TcCleanupBattle(), 1);
    EXPECT_FALSE(FileExists(turn1)) << "the battle's files are deleted";
    EXPECT_EQ(GTcEntity, nullptr);
    EXPECT_EQ(GTcGroup, nullptr);
    EXPECT_EQ(GSpline, nullptr);
    EXPECT_EQ(GEventList, nullptr);
    // A count above 0 is therefore no sign of a live battle. The null entity pointer is.
    EXPECT_EQ(GTcEntityCount, kEntityCount) << "the counts stay until the next set-up";

    // A second battle: a single race with only its starbase and one ship.
    BattleWorld second;
    BattleMakeWorld(&second);
    second.oob.numberOfSides = 1;
    second.oob.side[0].race[0].group[0].numberOfShips = 1;
    // A group with no ships is passed over altogether and takes no entry in GTcGroup, so the count
    // below is 1.
    second.oob.side[0].race[0].group[1].numberOfShips = 0;
    char old[TC_EVENT_FILE_NAME_SIZE];
    // This stands for a turn file left by an earlier battle. The second file's name does not come
    // from TcEventFileName, so the deletion must spare it.
    TcEventFileName(4, old);
    TouchFile(old);
    TouchFile("notes.tac");
    ASSERT_EQ(TcSetupBattle(&second.oob), 1);
    EXPECT_FALSE(FileExists(old)) << "the set-up deletes the old files";
    EXPECT_TRUE(FileExists("notes.tac"));
    std::remove("notes.tac");
    // Three units' worth of slots are gone: ship A with its two slots and the starbase with its
    // one make five, which puts the starbase at index 3.
    EXPECT_EQ(GTcEntityCount, 3 + 2);
    EXPECT_EQ(GTcGroupCount, 1);
    EXPECT_EQ(E(0)->next, 0) << "a group of one is a ring of one";
    EXPECT_EQ(E(0)->previous, 0);
    EXPECT_EQ(E(3)->type, TC_ENTITY_STARBASE);
    EXPECT_EQ(E(3)->group, -1);
    EXPECT_EQ(GTcGroup[0].leader, 0);
    EXPECT_EQ(second.oob.side[0].race[0].group[0].ship[0], S(0));
}

TEST_F(BattleTest, ABattleOfOnlyAStarbaseIsRefused)
{
    // The fixture's battle is still live here. Without the clean-up the check for a live battle
    // would stop the set-up first, and the expected message would not appear.
    TcCleanupBattle();
    BattleWorld lone;
    BattleMakeWorld(&lone);
    lone.oob.numberOfSides = 1;
    lone.oob.side[0].race[0].group[0].numberOfShips = 0;
    lone.oob.side[0].race[0].group[1].numberOfShips = 0;
    // A starbase belongs to no group, so with both ship groups empty the group count stays 0. The
    // death check runs the call in a child process, and this process carries on unchanged. The
    // text is matched as a pattern against the child's error output.
    EXPECT_DEATH(TcSetupBattle(&lone.oob), "GTcGroupCount > 0");
}

TEST_F(BattleTest, ASetUpOverALiveBattleIsRefused)
{
    // There is no clean-up before this call on purpose: the battle made by the fixture is what has
    // to trip the check.
    EXPECT_DEATH(TcSetupBattle(&world.oob), "GTcEntity == 0");
}

TEST_F(BattleTest, AnUnreadableClassIsRefused)
{
    TcCleanupBattle();
    BattleWorld broken;
    BattleMakeWorld(&broken);
    // The first ship gets a class number that cannot be read. The failure must stop the set-up
    // with a message that names the lookup.
    broken.ships[0].classId = 200;
    EXPECT_DEATH(TcSetupBattle(&broken.oob), "ShipClassGet");
}

TEST_F(BattleTest, ShipIsValidChecksAgainstTheEntityArray)
{
    EXPECT_EQ(TcShipIsValid(E(kShipA)), 1);
    EXPECT_EQ(TcShipIsValid(E(kMonster)), 1);
    EXPECT_EQ(TcShipIsValid(E(kStarbase)), 0) << "not a ship or monster";
    EXPECT_EQ(TcShipIsValid(E(1)), 0) << "a missile";
    EXPECT_EQ(TcShipIsValid(nullptr), 0);
    // The copy has valid contents, so only its address can give it away.
    TcEntity_t outside = *E(kShipA);
    EXPECT_EQ(TcShipIsValid(&outside), 0) << "a copy outside the array";
    EXPECT_EQ(TcShipIsValid(GTcEntity + GTcEntityCount), 0) << "one past the end";
    // This address is inside the array but 8 bytes into an entity, so a test of the array's bounds
    // alone would accept it.
    const TcEntity_t *skewed = (const TcEntity_t *)((const uint8_t *)E(kShipA) + 8);
    EXPECT_EQ(TcShipIsValid(skewed), 0) << "not at the start of an entity";
    // The count is the first index out of range, the smallest bad link upwards.
    E(kShipB)->next = GTcEntityCount;
    EXPECT_EQ(TcShipIsValid(E(kShipB)), 0);
    // The good link is restored before the other one is broken, so the last check can fail only
    // through previous.
    E(kShipB)->next = kShipA;
    E(kShipB)->previous = -1;
    EXPECT_EQ(TcShipIsValid(E(kShipB)), 0);
}

TEST_F(BattleTest, AccessorsByEntityType)
{
    EXPECT_EQ(TcInfoGetOwner(E(kShipD)), 1);
    EXPECT_EQ(TcInfoGetOwner(E(kStarbase)), 0);
    EXPECT_EQ(TcInfoGetOwner(E(kMonster)), 40);
    // A missile has no race of its own, and 0xFFFF stands for no owner.
    EXPECT_EQ(TcInfoGetOwner(E(1)), 0xFFFF);
    EXPECT_EQ(TcInfoGetShipRecord(E(kShipA)), &E(kShipA)->ship.shipData);
    EXPECT_EQ(TcInfoGetShipRecord(E(kMonster)), &E(kMonster)->monster.monsterData);
    EXPECT_EQ(TcInfoGetHull(E(kStarbase)), &E(kStarbase)->base.hull);
    // Accessors refuse in two ways that callers must tell apart. Asking for a missile's hull or a
    // starbase's second beam gives null, while asking for a starbase's ship record or for a
    // missile's launcher or name stops the program.
    EXPECT_EQ(TcInfoGetHull(E(1)), nullptr);
    EXPECT_EQ(TcInfoGetBeamWeapon(E(kShipA), 0), &E(kShipA)->ship.beamBank0);
    EXPECT_EQ(TcInfoGetBeamWeapon(E(kShipA), 1), &E(kShipA)->ship.beamBank1);
    EXPECT_EQ(TcInfoGetBeamWeapon(E(kStarbase), 1), nullptr);
    EXPECT_EQ(TcInfoGetBeamWeapon(E(kMonster), 0), &E(kMonster)->monster.beam);
    EXPECT_EQ(TcInfoGetTorpedoLauncher(E(kStarbase)), &E(kStarbase)->base.launcher);
    ShipClassRecord_t record;
    ASSERT_EQ(TcInfoGetClassData(E(kStarbase), &record), 1);
    EXPECT_STREQ(record.name, "Bastion");
    EXPECT_STREQ(TcInfoGetClassName(E(kShipD)), "Flag Cruiser");
    EXPECT_STREQ(TcInfoGetName(E(kShipE)), "Ember");
    EXPECT_STREQ(TcInfoGetName(E(kStarbase)), "unnamed starbase");
    // The role selects the fallback text while the starbase has no name. The change is made on the
    // entity's copy.
    E(kStarbase)->base.baseData.role = 6;
    EXPECT_STREQ(TcInfoGetName(E(kStarbase)), "unnamed outpost");
    // The role is still 6 here, so this also shows that a name of its own comes before the
    // fallback.
    std::snprintf(E(kStarbase)->base.baseData.name, STARBASE_NAME_SIZE, "Keystone");
    EXPECT_STREQ(TcInfoGetName(E(kStarbase)), "Keystone");
    EXPECT_STREQ(TcInfoGetKindName(E(1)), "");
    EXPECT_DEATH(TcInfoGetShipRecord(E(kStarbase)), "tcinfo");
    EXPECT_DEATH(TcInfoGetTorpedoLauncher(E(1)), "tcinfo");
    EXPECT_DEATH(TcInfoGetName(E(1)), "tcinfo");
}

// No fixture is needed, as the answer depends on the order number alone. Orders 8, 10, 11, 13 and
// 14 must give 0, as must 0 and -1.
TEST(TcInfo, AttackingOrdersMakeACloakedShipDecloak)
{
    for (int32_t order = -1; order <= 14; order++) {
        int32_t attacking = (order >= 1 && order <= 7) || order == 9 || order == 12;
        EXPECT_EQ(TcInfoIsManoeuvreOrder(order), attacking) << order;
    }
}

// ---------------------------------------------------------------------------
// The replay of events on the entities

class BattleReplayTest : public BattleTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the battle that the clock values and the
        // first event below belong to.
        BattleTest::SetUp();
        GTcTurnStart = 0.0;
        GTcTurnEnd = GTcTurnLength;
        // A view time before the turn's start leaves events at tick 0 still to be played.
        GTcViewTime = -1.0;
        // This event takes index 0 of the list, so the first event a test records has index 1.
        TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);
    }

    // Simple events use entity, value and hit points, while events with a larger payload pass a
    // pointer to their record. The payload is taken when the call is made, so a test may change
    // and reuse the same record afterwards.
    static void Record(uint32_t tick, uint32_t code, int32_t entity, int32_t value, int32_t hitPoints = 0,
                       const void *record = nullptr)
    {
        TcEventArgs_t args = {entity, value, hitPoints, record};
        TcEventRecordAt(tick, code, &args);
    }
};

TEST_F(BattleReplayTest, StatusTacticsLeadersCloakAndCombat)
{
    Record(100, TC_EVENT_SHIP_STATUS, kShipD, 33, 44);
    // For group events the entity argument holds a group index.
    Record(200, TC_EVENT_GROUP_TACTIC, kGroupAB, TACTIC_CLOSE_ORBIT);
    Record(300, TC_EVENT_TACTIC, kShipA, TACTIC_EVADE);
    Record(400, TC_EVENT_GROUP_LEADER, kGroupDE, kShipD);
    // C starts cloaked, so a value of 0 is a real change: it uncloaks the ship and brings its
    // shields back.
    Record(500, TC_EVENT_CLOAK, kShipC, 0);
    Record(600, TC_EVENT_IS_IN_COMBAT, kShipE, 0);
    // One second is tick 65536, well past the last event at 600, so all six are applied.
    ASSERT_EQ(TcEventListPlayTo(1.0, nullptr, nullptr), 1);
    EXPECT_EQ(E(kShipD)->ship.hull.shields, 33);
    EXPECT_EQ(E(kShipD)->ship.hull.hitPoints, 44);
    EXPECT_EQ(GTcGroup[kGroupAB].tactic, TACTIC_CLOSE_ORBIT);
    EXPECT_EQ(S(kShipB)->order, TACTIC_CLOSE_ORBIT) << "every ship of the ring";
    EXPECT_EQ(S(kShipA)->order, TACTIC_EVADE) << "its own order recorded after the group's";
    EXPECT_EQ(GTcGroup[kGroupDE].leader, kShipD);
    EXPECT_EQ(E(kShipC)->pfs.cloaked, 0);
    EXPECT_EQ(E(kShipC)->ship.hull.hullFlags & TC_HULL_SHIELDS_DOWN, 0u);
    EXPECT_EQ(E(kShipE)->flags & TC_FLAG_ACTIVE, 0);
    EXPECT_EQ(E(kShipE)->eventTick, -1) << "an inactive entity is not moved";
    EXPECT_EQ(E(kShipA)->eventTick, 65536) << "active entities take the replay's tick";
}

TEST_F(BattleReplayTest, AStateAndALineSetTheMovement)
{
    TCPfs_t state = {{10.0, 20.0, 30.0}, {1.0, 0.5, 0.25}, 42.0, 0};
    Record(100, TC_EVENT_PFS, kShipA, 0, 0, &state);
    // Path events have no record argument and take their way-points from this shared buffer, so it
    // must be filled before Record is called. Clearing it keeps values of an earlier path out of
    // the event.
    std::memset(GSpline, 0, sizeof(*GSpline));
    GSpline->numWayPoints = 3;
    GSpline->wayPoints[0].state.angles = {7.0, 0.0, 0.0};
    GSpline->wayPoints[0].state.speed = 12.0;
    GSpline->wayPoints[1].arcLength = 5.0;
    GSpline->wayPoints[2].arcLength = 6.5;
    GSpline->wayPoints[0].time = 200.0 / 65536.0;
    GSpline->wayPoints[1].time = 1.0;
    GSpline->wayPoints[2].time = 2.0;
    Record(200, TC_EVENT_LINE, kShipD, 0);
    // Played to the line's own tick, where the movement stands at the line's
    // start.
    ASSERT_EQ(TcEventListPlayTo(200.0 / 65536.0, nullptr, nullptr), 1);
    EXPECT_EQ(Value(E(kShipA)->pfs.position.y), 20.0);
    EXPECT_EQ(Value(E(kShipA)->pfs.speed), 42.0);
    // The sine is stored beside the angle and must be renewed whenever a state sets the heading.
    EXPECT_DOUBLE_EQ(Value(E(kShipA)->headingTrig.sine), std::sin(1.0));
    EXPECT_EQ(E(kShipD)->pathKind, TC_PATH_LINE);
    // The length is the sum of the arcs that end at way-points 1 and 2: 5 + 6.5 = 11.5.
    EXPECT_EQ(Value(E(kShipD)->pathLength), 11.5);
    EXPECT_DOUBLE_EQ(Value(E(kShipD)->pfs.angles.heading), 7.0 - 2.0 * M_PI) << "reduced to 0 .. 2 pi";
    EXPECT_EQ(Value(E(kShipD)->pfs.speed), 12.0);
    EXPECT_EQ(Value(E(kShipD)->pathStartTime), 200.0 / 65536.0);
}

TEST_F(BattleReplayTest, ATorpedoLaunchAndItsHit)
{
    // The launch position comes from the missile's planned state and not from the fired record, so
    // it has to be in place before the event is played.
    E(2)->planState.position = {1.0, 2.0, 3.0};
    TCProjFired_t fired;
    std::memset(&fired, 0, sizeof(fired));
    fired.firer = kShipA;
    fired.target = kShipD;
    fired.missile = 2;
    fired.aimPoint = {5.0, 6.0, 7.0};
    Record(100, TC_EVENT_PROJ_FIRED, 0, 0, 0, &fired);
    // 0.01 seconds is about tick 655, past the launch at 100 but before the hit that is recorded
    // later at 2000.
    ASSERT_EQ(TcEventListPlayTo(0.01, nullptr, nullptr), 1);
    const TcEntity_t *missile = E(2);
    EXPECT_NE(missile->flags & TC_FLAG_ACTIVE, 0);
    EXPECT_EQ(missile->missile.target, kShipD);
    EXPECT_EQ(Value(missile->missile.aimPoint.y), 6.0);
    // The fired record holds no damage, so the 20 is filled in by the replay itself.
    EXPECT_EQ(missile->missile.warhead.damage, 20);
    EXPECT_EQ(Value(missile->pfs.position.z), 3.0) << "its launch state";

    TCProjHit_t hit;
    std::memset(&hit, 0, sizeof(hit));
    hit.target = kShipD;
    hit.missile = 2;
    hit.damage = 60;
    hit.outcome.damage.shields = 0;
    // The outcome holds final values and not differences. D ends at exactly 99 whatever the damage
    // of 60 would have left.
    hit.outcome.damage.hitPoints = 99;
    Record(2000, TC_EVENT_PROJ_HITS, 0, 0, 0, &hit);
    ASSERT_EQ(TcEventListPlayTo(1.0, nullptr, nullptr), 1);
    EXPECT_EQ(E(2)->flags & TC_FLAG_ACTIVE, 0);
    EXPECT_EQ(E(kShipD)->ship.hull.hitPoints, 99);
    EXPECT_NE(E(kShipD)->flags & TC_FLAG_ACTIVE, 0);
}

TEST_F(BattleReplayTest, ABeamWithoutDamageChangesNothing)
{
    TCBeamFired_t beam;
    std::memset(&beam, 0, sizeof(beam));
    beam.firer = kShipD;
    beam.target = kShipA;
    // The record claims a destroyed target and its outcome is all zeros. With damage 0 none of
    // that may be applied, or A would lose its 170 hit points.
    beam.flags = TC_BEAM_DESTROYED;
    Record(100, TC_EVENT_BEAM_FIRED, 0, 0, 0, &beam);
    ASSERT_EQ(TcEventListPlayTo(1.0, nullptr, nullptr), 1);
    EXPECT_EQ(E(kShipA)->flags, TC_FLAG_ACTIVE);
    EXPECT_EQ(E(kShipA)->ship.hull.hitPoints, 180 - 10);
}

TEST_F(BattleReplayTest, ARetreatAndARamTakeUnitsOutOfTheFight)
{
    // The replay stamps units that leave the fight with the current combat turn, so a value other
    // than 0 is needed to see it.
    GTcCombatTurn = 2;
    Record(100, TC_EVENT_RETREATS, kShipE, 0);
    TCRam_t ram;
    std::memset(&ram, 0, sizeof(ram));
    ram.rammer = kShipD;
    ram.rammed = kMonster;
    // Only the rammer is marked destroyed, so the monster takes the hit points of its outcome and
    // D takes the final position of its wreck.
    ram.flags = TC_RAM_RAMMER_DESTROYED;
    ram.rammerOutcome.finalState.position = {9.0, 8.0, 7.0};
    ram.rammedOutcome.damage.shields = 5;
    ram.rammedOutcome.damage.hitPoints = 700;
    Record(200, TC_EVENT_RAM, 0, 0, 0, &ram);
    ASSERT_EQ(TcEventListPlayTo(1.0, nullptr, nullptr), 1);
    // The comparison is with the whole flag word, so it also proves that the active flag is gone.
    EXPECT_EQ(E(kShipE)->flags, TC_FLAG_ESCAPED);
    EXPECT_EQ(E(kShipE)->destroyedTurn, 2);
    EXPECT_EQ(E(kShipD)->flags, TC_FLAG_DESTROYED);
    EXPECT_EQ(E(kShipD)->destroyedBy, 1) << "the rammer's owner race";
    EXPECT_EQ(Value(E(kShipD)->pfs.position.x), 9.0);
    EXPECT_EQ(E(kShipD)->ship.hull.hitPoints, 0);
    EXPECT_EQ(E(kMonster)->monster.hull.hitPoints, 700);
    // E has retreated and D is destroyed, so the search for a new leader finds nobody and leaves
    // -1.
    EXPECT_EQ(GTcGroup[kGroupDE].leader, -1) << "no member of the group is left";
}

// ---------------------------------------------------------------------------
// Kind names, with the dictionary of the build's archive

class BattleNamesTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // The fixture's archive is closed first so that the dictionary loads from the build's
        // archive opened next.
        UnzipCloseArchive();
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        ASSERT_EQ(LexiconLoad(), 1);
    }

    void TearDown() override
    {
        // The dictionary is released before the base fixture is taken down, the reverse of the
        // order in which they were set up.
        LexiconFree();
        BattleTest::TearDown();
    }

    // Returning a string makes the comparisons below compare text and not addresses.
    static std::string Word(int32_t n) { return LexiconGetWord(n); }
};

TEST_F(BattleNamesTest, UnitsAndGroupsAreNamedByTheirKind)
{
    EXPECT_EQ(TcInfoGetKindName(E(kShipA)), Word(1141));
    EXPECT_EQ(TcInfoGetKindName(E(kStarbase)), Word(1174));
    E(kStarbase)->base.baseData.role = 6;
    EXPECT_EQ(TcInfoGetKindName(E(kStarbase)), Word(893));
    struct Monster {
        int16_t owner;
        std::string name;
    };
    // Owners 36, 38, 41 and 43 take dictionary words, while 37, 39, 40 and 42 take the name of
    // their race. Owners 44 and 3 fall outside both sets and must give an empty name.
    const Monster monsters[] = {{36, Word(207)}, {38, Word(1141)}, {41, Word(1141)}, {43, Word(235)},
                                {37, RaceName(37)}, {39, RaceName(39)}, {40, RaceName(40)}, {42, RaceName(42)},
                                {44, ""}, {3, ""}};
    for (const Monster &m : monsters) {
        // One monster serves for all rows, since the name follows the owner in its record.
        S(kMonster)->owner = m.owner;
        EXPECT_EQ(TcInfoGetKindName(E(kMonster)), m.name) << m.owner;
        // If the race names were missing, both sides of the comparison above would be empty and
        // still match. This check makes that case fail.
        EXPECT_FALSE(m.owner >= 37 && m.owner <= 42 && m.name.empty()) << "a race name for " << m.owner;
    }
    // The words for kinds 2 and 3 are not in number order, so the word cannot be worked out as
    // 1137 plus the kind.
    const int32_t groupWords[] = {1137, 1138, 1140, 1139};
    for (int32_t kind = 0; kind < 4; kind++) {
        // The kind is changed on a copy, which leaves the battle's own group intact for the checks
        // that follow.
        TcGroup_t group = GTcGroup[kGroupAB];
        group.kind = kind;
        EXPECT_EQ(TcInfoGetGroupKindName(&group), Word(groupWords[kind])) << kind;
        EXPECT_NE(Word(groupWords[kind]), "") << kind;
    }
    S(kMonster)->owner = 40;
    EXPECT_STREQ(TcInfoGetGroupKindName(&GTcGroup[kGroupMonster]), RaceName(40));
    // A monster group is named through its leader, so losing the leader must give an empty name
    // and not a read at index -1.
    GTcGroup[kGroupMonster].leader = -1;
    EXPECT_STREQ(TcInfoGetGroupKindName(&GTcGroup[kGroupMonster]), "") << "the race name of no race";
    TcGroup_t odd = GTcGroup[kGroupAB];
    odd.kind = 5;
    EXPECT_DEATH(TcInfoGetGroupKindName(&odd), "tcinfo");
}

TEST_F(BattleReplayTest, ASplineAndAPivotSetThePath)
{
    std::memset(GSpline, 0, sizeof(*GSpline));
    GSpline->numWayPoints = 2;
    GSpline->numControlPoints = 2;
    GSpline->wayPoints[1].time = 3.5;
    // Two control points make one segment, so only row 0 of the arc lengths counts. Its pieces of
    // 1.5 add up to the path length of 15 expected below.
    for (int32_t i = 0; i < TC_ARC_PIECES; i++)
        GSpline->arcLengths[0][i] = 1.5;
    Record(100, TC_EVENT_SPLINE, kShipA, 0);
    // The buffer is changed after the spline was recorded. A's path must still end at 3.5 and not
    // at the pivot's 2.25, which shows that each event keeps its own way-points.
    GSpline->wayPoints[0].state.angles = {0.5, 0.25, 0.0};
    GSpline->wayPoints[0].state.speed = 9.0;
    GSpline->wayPoints[1].time = 2.25;
    Record(200, TC_EVENT_PIVOT, kShipD, 0);
    // Played to the pivot's own tick, where the turn has not begun.
    ASSERT_EQ(TcEventListPlayTo(200.0 / 65536.0, nullptr, nullptr), 1);
    const TcEntity_t *a = E(kShipA);
    EXPECT_EQ(a->pathKind, TC_PATH_SPLINE);
    EXPECT_DOUBLE_EQ(Value(a->pathLength), 15.0);
    EXPECT_EQ(Value(a->pathEndTime), 3.5);
    EXPECT_EQ(Value(a->pathStartTime), 100.0 / 65536.0);
    // The entity holds only references into the event list, and these calls unpack them.
    TcWayPointInfo_t info;
    TcEventGetWayPoints(a->pathWayPoints, &info);
    EXPECT_EQ(info.numWayPoints, 2u);
    TcControlInfo_t controls;
    TcEventGetControlData(a->pathControlData, &controls);
    EXPECT_EQ(controls.numControlPoints, 2u);
    const TcEntity_t *d = E(kShipD);
    EXPECT_EQ(d->pathKind, TC_PATH_PIVOT);
    EXPECT_EQ(Value(d->pathEndTime), 2.25);
    EXPECT_EQ(Value(d->pfs.angles.pitch), 0.25);
    // The way-point gave a speed of 9, which a pivot overrides.
    EXPECT_EQ(Value(d->pfs.speed), 0.0) << "a turn on the spot";
    // A NILPATH ends the path.
    Record(300, TC_EVENT_NILPATH, kShipA, 0);
    // The second play goes on from tick 200 and picks up the event added since.
    ASSERT_EQ(TcEventListPlayTo(2.0, nullptr, nullptr), 1);
    EXPECT_EQ(E(kShipA)->pathKind, TC_PATH_NONE);
    EXPECT_EQ(Value(E(kShipA)->pathStartTime), 300.0 / 65536.0);
}

TEST_F(BattleReplayTest, ValidationCancelsTheShotOfADestroyedFirer)
{
    Record(100, TC_EVENT_DESTROYED, kShipD, 0);
    TCBeamFired_t beam;
    std::memset(&beam, 0, sizeof(beam));
    beam.firer = kShipD;
    beam.target = kShipA;
    // The damage must be above 0, because a beam without damage changes nothing and E's shot could
    // not be told from a cancelled one.
    beam.damage = 10;
    beam.outcome.damage.hitPoints = 1;
    Record(200, TC_EVENT_BEAM_FIRED, 0, 0, 0, &beam);
    beam.firer = kShipE;
    Record(300, TC_EVENT_BEAM_FIRED, 0, 0, 0, &beam);
    // Validation applies the events as it goes, so the entities are changed below without any call
    // to play the list.
    TcEventListValidate();
    TcEvent_t event;
    // Index 0 is the turn's opening event and 1 the destruction, so D's shot is at 2 and E's at 3.
    TcEventGet(2, &event, nullptr);
    EXPECT_EQ(event.type, (uint32_t)TC_EVENT_NOEVENT);
    // A cancelled event keeps its place and its tick and only changes type, so the indices of
    // later events do not shift.
    EXPECT_EQ(event.time, 200u);
    TcEventGet(3, &event, nullptr);
    EXPECT_EQ(event.type, (uint32_t)TC_EVENT_BEAM_FIRED);
    EXPECT_EQ(E(kShipD)->flags, TC_FLAG_DESTROYED);
    EXPECT_EQ(E(kShipD)->destroyedBy, -1);
    EXPECT_EQ(E(kShipA)->ship.hull.hitPoints, 1) << "E's shot applied";
    // Validation applies effects but does not move the entities, so A, though active, has no
    // replay tick.
    EXPECT_EQ(E(kShipA)->eventTick, -1);
}
