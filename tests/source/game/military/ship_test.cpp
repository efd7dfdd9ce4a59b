// Ships and task forces: adding and removing ships, the derived values, the
// missions, the planned ids, refits, changes of owner, withdrawal and the
// lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "source/game/military/mileval.h"
#include "source/game/starbase.h"
#include "source/universe/solarsys.h"
#include "tests/source/game/military/fleetworld.h"

namespace {

// Small ids for the class records that Classes() builds below. The tests name ships by these ids,
// so an id used here without a record there would leave NewShip() and NewTaskForce() nothing to
// work from.
enum : int16_t {
    kWarship = 1,     // role 0
    kColonyA = 2,     // role 5, capacity 30
    kColonyB = 3,     // role 5, capacity 30
    kTransport = 4,   // role 9, capacity 40
    kRaider = 5,      // role 1
    kCloaker = 6,     // role 0, can cloak
    kRefit = 7,       // role 0, replaces the warship
    kOddRole = 8,     // role 8
    kStarbase = 9,    // role 6
};

class ShipTest : public FleetWorld {
protected:
    // Supplies the class table for the tests. One local record is reused, and assigning
    // FleetClass() between entries restores the defaults; without that, a tech value or a capacity
    // would leak into the next class.
    std::vector<FleetClass> Classes() const override
    {
        std::vector<FleetClass> list;
        FleetClass c;
        c.id = kWarship, c.role = 0, c.move = 3.5, c.range = 2.0, c.scanRange = 3, c.tech[1] = 2, c.tech[4] = 3,
        c.tech[5] = 1;
        list.push_back(c);
        c = FleetClass();
        c.id = kColonyA, c.role = 5, c.capacity = 30, c.move = 4.0, c.range = 1.0, c.scanRange = 5;
        list.push_back(c);
        // Only the id changes, so this class shares kColonyA's capacity of 30.
        // EqualCapacitiesKeepTheFirstShip needs that tie.
        c.id = kColonyB;
        list.push_back(c);
        c = FleetClass();
        c.id = kTransport, c.role = 9, c.capacity = 40, c.tech[2] = 3;
        list.push_back(c);
        c = FleetClass();
        c.id = kRaider, c.role = 1, c.tech[1] = 1;
        list.push_back(c);
        c = FleetClass();
        c.id = kCloaker, c.role = 0, c.abilityFlags = SHIP_CLASS_ABILITY_CLOAK, c.tech[1] = 1;
        list.push_back(c);
        c = FleetClass();
        // A hull of 80 against the warship's default of 50 lets ARefitKeepsDamagedHulls see the
        // refit in the hull as well as in the class id.
        c.id = kRefit, c.role = 0, c.hull = 80;
        list.push_back(c);
        c = FleetClass();
        c.id = kOddRole, c.role = 8;
        list.push_back(c);
        c = FleetClass();
        c.id = kStarbase, c.role = 6;
        list.push_back(c);
        return list;
    }

    // Walks the whole results list and keeps the military entries whose detail equals subKind
    // shifted into place. The order of the list is kept, so back() is the latest match when
    // results are appended. The pointers still belong to the list and are not to be freed or held
    // past a change to it.
    static std::vector<const Result_t *> MilitaryResults(int32_t subKind)
    {
        std::vector<const Result_t *> out;
        for (const Result_t *r = (const Result_t *)GdlListGetFirst(ResultsGetList()); r != nullptr;
             r = (const Result_t *)GdlListGetNext(r))
            if (r->resultClass == RESULT_MILITARY && ResultsGetDetail(r) == ((uint32_t)subKind << RESULT_DETAIL_SHIFT))
                out.push_back(r);
        return out;
    }

    // Both readers take a little-endian 16-bit value from the result's data, the task force id at
    // byte 8 and the ship id at byte 10. The cast to int16_t keeps negative ids negative.
    static int16_t ResultShipId(const Result_t *r) { return (int16_t)LeRead16((const uint8_t *)r->data + 10); }
    static int16_t ResultTaskForceId(const Result_t *r) { return (int16_t)LeRead16((const uint8_t *)r->data + 8); }
};

TEST_F(ShipTest, NineShipsFitATenthIsRefused)
{
    // Eight ships go in through the fixture so that the ninth, added by hand, lands in slot 8, the
    // last one a task force has.
    const int32_t id = NewTaskForce(0, At(1, 1), {kWarship, kWarship, kWarship, kWarship, kWarship, kWarship,
                                                  kWarship, kWarship});
    ASSERT_EQ(ShipTaskForceGet(id, 0)->shipCount, 8);
    const int32_t ninth = NewShip(0, kWarship);
    ShipTaskForceAddShip(id, ninth);
    const TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    EXPECT_EQ(taskForce->shipCount, 9);
    EXPECT_EQ(taskForce->ships[8], ninth);
    EXPECT_EQ(ShipGet(ninth)->taskForce, id);

    const int32_t tenth = NewShip(0, kWarship);
    // The recorder starts after the ninth ship has been added, so the single report it must hold
    // can come from the tenth alone.
    DbDamageRecorder assertions;
    ShipTaskForceAddShip(id, tenth);
    ASSERT_EQ(assertions.All().size(), 1u);
    EXPECT_EQ(assertions.All()[0], "Tried to add a ship to a full task force");
    EXPECT_EQ(ShipTaskForceGet(id, 0)->shipCount, 9);
    // A refused ship must not point at the task force either: its back reference stays -1, or ship
    // and task force would disagree about membership.
    EXPECT_EQ(ShipGet(tenth)->taskForce, -1);
}

TEST_F(ShipTest, RemovingTheOnlyShipDeletesTheTaskForceNotTheShip)
{
    const SectorPos_t where = At(2, 3);
    const int32_t id = NewTaskForce(0, where, {kWarship});
    // The ship's id is read before the removal, because the task force record that holds it is
    // gone afterwards.
    const int32_t shipId = ShipTaskForceGet(id, 0)->ships[0];
    ASSERT_TRUE(InList(AlienGetTaskForceList(0), id));
    ASSERT_TRUE(InList(RealList(where), id));

    // The removal returns the ship itself, already detached. Emptying the task force deletes it
    // and takes its id out of the empire's list and the sector's list, while the ship record lives
    // on.
    Ship_t *ship = ShipTaskForceRemoveShip(id, shipId);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->shipId, shipId);
    EXPECT_EQ(ship->taskForce, -1);
    EXPECT_EQ(ShipTaskForceFind(id, 0), nullptr);
    EXPECT_NE(ShipGet(shipId), nullptr);
    EXPECT_FALSE(InList(AlienGetTaskForceList(0), id));
    EXPECT_EQ(RealList(where), nullptr);
    // The ship survives, so no loss may be posted; what is posted is the deletion of the task
    // force. Its mask of 1 is 1 << 0, so it is visible to empire 0 alone.
    EXPECT_TRUE(MilitaryResults(SHIP_RESULT_SHIP_LOST).empty());
    const std::vector<const Result_t *> deleted = MilitaryResults(SHIP_RESULT_TF_DELETED);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(ResultTaskForceId(deleted[0]), id);
    EXPECT_EQ(deleted[0]->visibleMask, 1u);
}

TEST_F(ShipTest, RemovingOneOfTwoShipsMovesTheLaterUpAndRecalculates)
{
    // The colony ship goes into slot 0 so that its removal has to shift the warship from slot 1 to
    // slot 0 and fill the freed slot with -1.
    const int32_t id = NewTaskForce(0, At(1, 1), {kColonyA, kWarship});
    const TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    const int32_t colony = taskForce->ships[0], warship = taskForce->ships[1];
    EXPECT_EQ(taskForce->capacityShip, colony);

    ShipTaskForceRemoveShip(id, colony);
    taskForce = ShipTaskForceGet(id, 0);
    EXPECT_EQ(taskForce->shipCount, 1);
    EXPECT_EQ(taskForce->ships[0], warship);
    EXPECT_EQ(taskForce->ships[1], -1);
    // The colony ship was the carrier with the greatest capacity. With it gone, no ship has any
    // capacity, so both the carrier and the colony ability must be cleared by the recalculation
    // that follows the removal.
    EXPECT_EQ(taskForce->capacityShip, -1);
    EXPECT_EQ(taskForce->abilityMask & TF_ABILITY_COLONY, 0);
}

TEST_F(ShipTest, DeletingATaskForceDestroysItsShips)
{
    const int32_t id = NewTaskForce(1, At(4, 4), {kWarship, kRaider});
    // Both ids are copied out first, since the delete removes the task force and, unlike
    // ShipTaskForceRemoveShip(), its ships as well.
    const int32_t a = ShipTaskForceGet(id, 0)->ships[0], b = ShipTaskForceGet(id, 0)->ships[1];
    ShipTaskForceDelete(id);
    EXPECT_EQ(ShipTaskForceFind(id, 0), nullptr);
    EXPECT_EQ(ShipGet(a), nullptr);
    EXPECT_EQ(ShipGet(b), nullptr);
    const std::vector<const Result_t *> lost = MilitaryResults(SHIP_RESULT_SHIP_LOST);
    ASSERT_EQ(lost.size(), 2u);
    // Losses are posted in slot order, so the first result names the ship from slot 0. The mask is
    // the bit of the owner, empire 1.
    EXPECT_EQ(ResultShipId(lost[0]), a);
    EXPECT_EQ(lost[0]->visibleMask, 1u << 1);
}

TEST_F(ShipTest, AnEmptyTaskForceRecalculatesToItsBareValues)
{
    TaskForce_t taskForce;
    // Filling the record with 0x5A makes a field that the recalculation fails to write show up as
    // garbage instead of passing as zero. The two assignments below are its inputs and so have to
    // be real values.
    std::memset(&taskForce, 0x5A, sizeof(taskForce));
    taskForce.shipCount = 0;
    taskForce.ownerKind = TASKFORCE_OWNER_EMPIRE;
    ShipTaskForceRecalculate(&taskForce);
    // 0x0480 is 0x0400 together with 0x0080. In the mask table further down, 0x0080 disappears as
    // soon as one ship cannot cloak, so a task force without ships keeps it. Range 10 and speed 5
    // are likewise starting values that no ship has lowered.
    EXPECT_EQ(taskForce.abilityMask, 0x0480);
    EXPECT_EQ((double)taskForce.range, 10.0);
    EXPECT_EQ((double)taskForce.speed, 5.0);
    EXPECT_EQ(taskForce.capacityShip, -1);
    EXPECT_EQ(taskForce.reserved72, -1);
    EXPECT_EQ(taskForce.maxCapacity, 0);
    EXPECT_EQ(taskForce.scanRange, 0);
}

TEST_F(ShipTest, EqualCapacitiesKeepTheFirstShip)
{
    const int32_t id = NewTaskForce(0, At(1, 2), {kWarship, kColonyA, kColonyB});
    const TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    // Speed and range take the lowest value of the ships, scan range the highest. Here speed is
    // the least of 3.5, 4 and 4, range the least of 2, 1 and 1, and scan range the greatest of 3,
    // 5 and 5.
    EXPECT_EQ(taskForce->maxCapacity, 30);
    // Slots 1 and 2 both carry 30. The earlier one stays the carrier, so a later ship has to
    // exceed the maximum, not just equal it, to take over.
    EXPECT_EQ(taskForce->capacityShip, taskForce->ships[1]);
    EXPECT_EQ((double)taskForce->speed, 3.5);
    EXPECT_EQ((double)taskForce->range, 1.0);
    EXPECT_EQ(taskForce->scanRange, 5);
    EXPECT_EQ(taskForce->abilityMask & 0x0041, 0x0041);
}

TEST_F(ShipTest, TheAbilityMaskFollowsTheShipsAndTheCloak)
{
    struct Case {
        std::vector<int32_t> classes;
        int32_t cloaked;
        uint16_t mask;
    };
    // The table pairs a cloak request with the mask that must result. A lone cloaker that is
    // cloaked loses 0x0800. Adding a warship breaks the cloak for the whole group, so 0x0800
    // returns and 0x0080, present when all ships can cloak, goes away.
    const Case cases[] = {
        {{kWarship}, 0, 0x0400 | 0x0010 | 0x0002 | 0x0800},
        {{kRaider}, 0, 0x0400 | 0x0012 | 0x0800},
        {{kTransport}, 0, 0x0400 | 0x0300 | 0x0004},
        {{kTransport}, 1, 0x0400 | 0x0300 | 0x0004},   // a class that cannot cloak drops the cloak first
        {{kCloaker}, 0, 0x0480 | 0x0010 | 0x0002 | 0x0800},
        {{kCloaker}, 1, 0x0480 | 0x0010 | 0x0002},
        {{kCloaker, kWarship}, 1, 0x0400 | 0x0010 | 0x0002 | 0x0800},
        {{kOddRole}, 0, 0x0400},
    };
    for (const Case &c : cases) {
        TaskForce_t taskForce;
        ShipTaskForceInit(&taskForce);
        taskForce.cloaked = c.cloaked;
        // The slots are filled directly instead of through ShipTaskForceAddShip(), because this
        // local record was never created as a real task force and has no id to look up.
        for (int32_t classId : c.classes)
            taskForce.ships[taskForce.shipCount++] = NewShip(0, classId);
        ShipTaskForceRecalculate(&taskForce);
        EXPECT_EQ(taskForce.abilityMask, c.mask) << "first class " << c.classes[0] << " cloaked " << c.cloaked;
        // The recalculation may have cleared the cloak, so the expected value is read from the
        // record afterwards, not from the case. The ships' flags must agree with it. The direct
        // comparison relies on SHIP_FLAG_CLOAKED being the lowest bit.
        for (int32_t i = 0; i < taskForce.shipCount; i++)
            EXPECT_EQ(ShipGet(taskForce.ships[i])->flags & SHIP_FLAG_CLOAKED, taskForce.cloaked & 1);
    }
}

TEST_F(ShipTest, AMonstersTaskForceCountsItsFirstShipOnly)
{
    TaskForce_t taskForce;
    ShipTaskForceInit(&taskForce);
    taskForce.ownerKind = TASKFORCE_OWNER_MONSTER;
    taskForce.cloaked = 1;
    taskForce.ships[taskForce.shipCount++] = NewShip(40, kCloaker);
    // The colony ship is put second on purpose: in an empire's task force it would set the colony
    // ability, but for a monster owner the slots after the first add nothing.
    taskForce.ships[taskForce.shipCount++] = NewShip(40, kColonyA);
    ShipTaskForceRecalculate(&taskForce);
    EXPECT_EQ(taskForce.abilityMask & TF_ABILITY_COLONY, 0);
    EXPECT_EQ((double)taskForce.speed, 3.0);
    // The first ship could cloak and the record asks for it, yet the ship's flag stays clear when
    // the owner is a monster.
    EXPECT_EQ(ShipGet(taskForce.ships[0])->flags & SHIP_FLAG_CLOAKED, 0);
}

TEST_F(ShipTest, ShipsTakeTheirValuesFromTheClass)
{
    // These are local records that never enter the ship heap. ShipInit() comes first to give them
    // defaults, then ShipInitFromClass() writes the values that depend on the class.
    Ship_t warship, transport;
    ShipInit(&warship);
    ShipInitFromClass(&warship, kWarship);
    EXPECT_EQ(warship.classId, kWarship);
    EXPECT_EQ(warship.hull, 50);
    EXPECT_EQ(warship.classValue, 20);
    EXPECT_EQ(warship.techValue, 2 + 3 + 8);
    // The sum is 16.5, so the conversion to an integer decides the result: cutting off the
    // fraction gives 16 where rounding up would give 17.
    EXPECT_EQ(warship.combatValue, 16);   // 13 + 3.5, truncated
    EXPECT_EQ(warship.combatValue2, 2 + 1);
    EXPECT_EQ(warship.supportValue, 0);
    EXPECT_EQ(warship.cargoValue, 0);
    ShipInit(&transport);
    ShipInitFromClass(&transport, kTransport);
    EXPECT_EQ(transport.techValue, 1);
    EXPECT_EQ(transport.combatValue, 0);
    EXPECT_EQ(transport.combatValue2, 0);
    EXPECT_EQ(transport.supportValue, 150);
    EXPECT_EQ(transport.cargoValue, 4);
}

TEST_F(ShipTest, AMissionTheShipsCannotFlyFallsBackToTheDefault)
{
    struct Case {
        int32_t classId;
        int32_t mission;
        int32_t allowed;
        int32_t after;
    };
    // Each row gives a class, the mission asked for, whether it is allowed and the mission left
    // afterwards. An allowed mission stays as it was. A refused one is overwritten with a default
    // that depends on the ships: 5 for the colony ship, 6 for the odd role. The transport may fly
    // 14 on its cargo value of 4 alone, since its second combat value is 0.
    const Case cases[] = {
        {kColonyA, 14, 0, 5},   // no cargo, no second combat value
        {kOddRole, 14, 0, 6},
        {kTransport, 14, 1, 14},
        {kRaider, 3, 1, 3},
        {kColonyA, 3, 0, 5},
        {kOddRole, 4, 0, 6},
        {kOddRole, 9, 1, 9},
        {kColonyA, 2, 1, 2},
    };
    for (const Case &c : cases) {
        const int32_t id = NewTaskForce(0, At(3, 3), {c.classId});
        TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
        taskForce->mission = c.mission;
        // Validation both answers and repairs: the return value tells whether the mission was
        // allowed, and the record itself is changed when it was not.
        EXPECT_EQ(ShipTaskForceValidateMission(taskForce) != 0, c.allowed != 0) << c.classId << " " << c.mission;
        EXPECT_EQ(taskForce->mission, c.after) << c.classId << " " << c.mission;
    }
}

TEST_F(ShipTest, EmpireZerosPlannedIdsRunDownAndStartAgain)
{
    ShipWorkingTaskForceIdsReset();
    EXPECT_EQ(ShipNewWorkingTaskForceId(0), -2);
    int32_t last = -2;
    // Empire 0 starts at -2, leaving -1 free as the mark for no task force. With -2 already taken,
    // this loop draws the other 4996 ids down to -4998, which makes the next call wrap around to
    // -2.
    for (int32_t expected = -3; expected >= -4998; expected--) {
        last = ShipNewWorkingTaskForceId(0);
        ASSERT_EQ(last, expected);
    }
    EXPECT_EQ(last, -4998);
    EXPECT_EQ(ShipNewWorkingTaskForceId(0), -2);
    EXPECT_EQ(ShipNewWorkingTaskForceId(0), -3);
    // Empire 1 starts at 1 * -5000. The same step for owner 7 would give -35000, which does not
    // fit the 16-bit task force id, so 7 and 40 draw from one shared range that starts at -25000.
    EXPECT_EQ(ShipNewWorkingTaskForceId(1), -5000);
    EXPECT_EQ(ShipNewWorkingTaskForceId(7), -25000);
    EXPECT_EQ(ShipNewWorkingTaskForceId(40), -25001);
    ShipWorkingTaskForceIdsReset();
    EXPECT_EQ(ShipNewWorkingTaskForceId(0), -2);
    EXPECT_EQ(ShipNewWorkingTaskForceId(40), -25000);
}

TEST_F(ShipTest, TheLastRangesEndIsNeverHandedOut)
{
    ShipWorkingTaskForceIdsReset();
    int32_t lowest = 0;
    // Empire 4 has the 4999 ids from -20000 to -24998. Five thousand calls therefore use them all
    // and wrap once, so an id of -24999 would show itself here.
    for (int32_t n = 0; n < 5000; n++) {
        const int32_t id = ShipNewWorkingTaskForceId(4);
        ASSERT_LE(id, -20000);
        ASSERT_GT(id, -24999);
        if (id < lowest)
            lowest = id;
    }
    EXPECT_EQ(lowest, -24998);
}

TEST_F(ShipTest, ARefitKeepsDamagedHulls)
{
    const int32_t id = NewTaskForce(0, At(1, 1), {kWarship, kWarship});
    const int32_t whole = ShipTaskForceGet(id, 0)->ships[0], damaged = ShipTaskForceGet(id, 0)->ships[1];
    // Lowering the hull to 30 marks this ship as damaged, as it is now below the 50 of its class.
    ShipGet(damaged)->hull = 30;
    const int32_t other = NewTaskForce(1, At(1, 2), {kWarship});
    const int32_t othersShip = ShipTaskForceGet(other, 0)->ships[0];

    // The change covers the ships of empire 0 that have the old class. A ship at full hull moves
    // to the new full value, 50 to 80, while a damaged one takes the class but keeps its 30, so a
    // refit is no repair.
    ShipChangeClass(0, kWarship, kRefit);
    EXPECT_EQ(ShipGet(whole)->classId, kRefit);
    EXPECT_EQ(ShipGet(whole)->hull, 80);
    EXPECT_EQ(ShipGet(damaged)->classId, kRefit);
    EXPECT_EQ(ShipGet(damaged)->hull, 30);
    EXPECT_EQ(ShipGet(othersShip)->classId, kWarship);
    EXPECT_EQ(ShipGet(othersShip)->hull, 50);
}

TEST_F(ShipTest, WithdrawalGoesToANearerStarbase)
{
    // Empire 0 holds system 0 in sector (0, 0); its starbase stands at (6, 8).
    GalaxyGetSystem(0)->owner = 0;
    // Setting the system's owner does not put it on the empire's own list, so both steps are made
    // before the withdrawal looks for a haven.
    EmpireAddSystem(0, 0);
    StarBase_t starBase;
    ShipStarbaseInit(&starBase);
    starBase.owner = 0;
    starBase.sectorPos = At(6, 8);
    ShipStarbaseSetClass(&starBase, kStarbase);
    ShipStarbaseAdd(&starBase);
    // One task force in empire 1's territory alone, one in empty space.
    GGalaxy.sectors[SectorIndex(6, 6)].territoryMask = 1u << 1;
    // Sector (7, 7) has the bits of empires 1 and 2, a mask of 6. It is not empire 1's alone, so
    // the task force there is not made to leave.
    GGalaxy.sectors[SectorIndex(7, 7)].territoryMask = (1u << 1) | (1u << 2);
    const int32_t leaving = NewTaskForce(0, At(6, 6), {kColonyA});
    const int32_t staying = NewTaskForce(0, At(7, 7), {kWarship});
    TaskForce_t *taskForce = ShipTaskForceGet(leaving, 0);
    // Mission, mission data and path get values that differ from the reset ones, so the checks
    // below prove that the withdrawal clears the old orders.
    taskForce->mission = 14;
    taskForce->missionData = 77;
    taskForce->path = 5;
    // The working copies have to exist before the withdrawal, because the test then requires the
    // copy to match the real record byte for byte.
    EmpireWorkingTaskForceHeapUpdate();

    ShipTaskForcesWithdraw(0, 1);
    taskForce = ShipTaskForceGet(leaving, 0);
    // From (6, 6) the starbase at (6, 8) is two columns away and the system at (0, 0) six rows and
    // six columns, so the starbase wins.
    EXPECT_EQ(taskForce->sectorPos.row, 6);
    EXPECT_EQ(taskForce->sectorPos.col, 8);
    EXPECT_EQ(taskForce->mission, 5);
    EXPECT_EQ(taskForce->missionData, -1);
    EXPECT_EQ(taskForce->path, 0);
    EXPECT_TRUE(InList(RealList(At(6, 8)), leaving));
    EXPECT_EQ(RealList(At(6, 6)), nullptr);
    // Arriving in the haven also marks its sector as explored by the empire that withdrew.
    EXPECT_TRUE(RaceSetHas(&GGalaxy.sectors[SectorIndex(6, 8)].explored, 0));
    EXPECT_EQ(std::memcmp(ShipTaskForceGet(leaving, 1), taskForce, sizeof(TaskForce_t)), 0);
    EXPECT_EQ(ShipTaskForceGet(staying, 0)->sectorPos.row, 7);
    EXPECT_EQ(ShipTaskForceGet(staying, 0)->sectorPos.col, 7);
}

TEST_F(ShipTest, WithdrawalWithoutAHavenLeavesTheTaskForceWhereItIs)
{
    GGalaxy.sectors[SectorIndex(6, 6)].territoryMask = 1u << 1;
    const int32_t id = NewTaskForce(0, At(6, 6), {kWarship});
    // Without a system or starbase to go to, the position stays, but the orders are still reset:
    // mission 3 becomes 6.
    ShipTaskForceGet(id, 0)->mission = 3;
    ShipTaskForcesWithdraw(0, 1);
    EXPECT_EQ(ShipTaskForceGet(id, 0)->sectorPos.row, 6);
    EXPECT_EQ(ShipTaskForceGet(id, 0)->sectorPos.col, 6);
    EXPECT_EQ(ShipTaskForceGet(id, 0)->mission, 6);
}

TEST_F(ShipTest, AMissingTaskForceIsAnErrorForTheLookupAndNoneForTheOperations)
{
    const int32_t id = NewTaskForce(0, At(1, 1), {kWarship});
    {
        DbDamageRecorder assertions;
        // ShipTaskForceGet() treats an unknown id as an internal error and reports it.
        // ShipTaskForceFind() and the operations in the next block take it as a normal case: they
        // return null or 0, or do nothing, and stay silent.
        EXPECT_EQ(ShipTaskForceGet(id + 1, 0), nullptr);
        ASSERT_EQ(assertions.All().size(), 1u);
        EXPECT_EQ(assertions.All()[0], "taskForce != NULL");
    }
    {
        DbDamageRecorder assertions;
        EXPECT_EQ(ShipTaskForceFind(id + 1, 0), nullptr);
        // The real task force exists, but EmpireWorkingTaskForceHeapUpdate() has not run, so it
        // has no working copy to find.
        EXPECT_EQ(ShipTaskForceFind(id, 1), nullptr);
        EXPECT_EQ(ShipTaskForceRemoveShip(id + 1, 0), nullptr);
        EXPECT_EQ(ShipTaskForceChangeOwner(id + 1, 2), 0);
        EXPECT_EQ(ShipTaskForceRelocate(id + 1, At(2, 2)), 0);
        ShipTaskForceDelete(id + 1);
        ShipWorkingTaskForceDelete(id + 1);
        EXPECT_TRUE(assertions.All().empty());
    }
    EXPECT_EQ(ShipTaskForceGet(id, 0)->taskForceId, id);

    // A sector list naming a task force that is gone is an internal error
    // of the sector's count too; the real ones still count.
    SectorAddTaskForceId(SectorIndex(1, 1), (int16_t)(id + 7));
    DbDamageRecorder assertions;
    EXPECT_EQ(SectorOwnerShipCount(At(1, 1), 0), 1);
    ASSERT_EQ(assertions.All().size(), 1u);
    EXPECT_EQ(assertions.All()[0], "taskForce != NULL");
}

TEST_F(ShipTest, ATaskForceChangesOwnerWithItsShips)
{
    const int32_t id = NewTaskForce(0, At(2, 2), {kWarship, kRaider});
    // The owner kind is set to a minor race so that its return to TASKFORCE_OWNER_EMPIRE is
    // visible after the change.
    ShipTaskForceGet(id, 0)->ownerKind = TASKFORCE_OWNER_MINOR;
    ShipTaskForceGet(id, 0)->mission = 3;
    // Empire 0 already owns the task force, so nothing is done and 0 is returned; a real change
    // returns 1.
    EXPECT_EQ(ShipTaskForceChangeOwner(id, 0), 0);
    EXPECT_EQ(ShipTaskForceChangeOwner(id, 2), 1);
    const TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    EXPECT_EQ(taskForce->owner, 2);
    EXPECT_EQ(taskForce->mission, 5);
    EXPECT_EQ(taskForce->ownerKind, TASKFORCE_OWNER_EMPIRE);
    for (int32_t i = 0; i < 2; i++)
        EXPECT_EQ(ShipGet(taskForce->ships[i])->owner, 2);
    EXPECT_FALSE(InList(AlienGetTaskForceList(0), id));
    EXPECT_TRUE(InList(AlienGetTaskForceList(2), id));
    EXPECT_EQ(MilitaryResults(SHIP_RESULT_SHIP_LOST).size(), 2u);
    // Creating the ships has posted gains too, so the one from the change of owner is taken from
    // the end of the matches.
    EXPECT_EQ(MilitaryResults(SHIP_RESULT_SHIP_GAINED).back()->visibleMask, 1u << 2);
}

TEST_F(ShipTest, AShipThatChangesSidesGoesToTheNearestSystemOfItsNewEmpire)
{
    GalaxyGetSystem(3)->owner = 1;
    EmpireAddSystem(1, 3);
    const int32_t id = NewTaskForce(0, At(5, 5), {kWarship, kColonyA});
    const int32_t turning = ShipTaskForceGet(id, 0)->ships[1];
    // Working copies are built first so that the change can be checked in both heaps: the new task
    // force must appear in each, and the old one must shrink in each.
    EmpireWorkingTaskForceHeapUpdate();

    EXPECT_EQ(ShipChangeOwner(turning, 0), 0);
    EXPECT_EQ(ShipChangeOwner(turning, 1), 1);
    const Ship_t *ship = ShipGet(turning);
    EXPECT_EQ(ship->owner, 1);
    // A ship cannot stay in a task force of another empire. It gets a new one of its own, placed
    // at (0, 3), the sector of the only system empire 1 holds.
    ASSERT_NE(ship->taskForce, id);
    const TaskForce_t *fresh = ShipTaskForceGet(ship->taskForce, 0);
    EXPECT_EQ(fresh->owner, 1);
    EXPECT_EQ(fresh->shipCount, 1);
    EXPECT_EQ(fresh->mission, 5);
    EXPECT_EQ(fresh->sectorPos.row, 0);
    EXPECT_EQ(fresh->sectorPos.col, 3);
    EXPECT_TRUE(InList(AlienGetTaskForceList(1), fresh->taskForceId));
    EXPECT_TRUE(InList(RealList(At(0, 3)), fresh->taskForceId));
    EXPECT_TRUE(InList(WorkingList(At(0, 3)), fresh->taskForceId));
    EXPECT_NE(ShipTaskForceFind(fresh->taskForceId, 1), nullptr);
    const TaskForce_t *old = ShipTaskForceGet(id, 0);
    EXPECT_EQ(old->shipCount, 1);
    EXPECT_EQ(old->mission, 6);
    EXPECT_EQ(ShipTaskForceGet(id, 1)->shipCount, 1);
}

TEST_F(ShipTest, RaidAndInterceptionValues)
{
    const int32_t id = NewTaskForce(2, At(1, 1), {kRaider, kWarship, kOddRole});
    TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    ShipGet(taskForce->ships[0])->experienceLevel = 2;
    ShipGet(taskForce->ships[1])->experienceLevel = 1;
    ShipGet(taskForce->ships[2])->experienceLevel = 4;
    // The terms add up to 15 + 30 + 20 = 65, the figure that the mission text prints as a
    // percentage below. The interception sum is 20 + 60 + 10 = 90.
    EXPECT_EQ(MilitaryRaidValue(taskForce), 5 * 3 + 30 + 10 * 2);
    EXPECT_EQ(MilitaryInterceptValue(taskForce), 20 + 3 * 20 + 2 * 5);
    taskForce->mission = 3;
    char text[64];
    ShipTaskForceMissionText(taskForce, text, sizeof(text));
    EXPECT_STREQ(text, "RAID 65%");
    taskForce->owner = 7;
    // The ships are unchanged and only the owner differs, yet the value drops from 65 to 40, so
    // the owner counts as well.
    EXPECT_EQ(MilitaryRaidValue(taskForce), 40);
}

TEST_F(ShipTest, NewRecordsPostTheirResultsAndJoinTheLists)
{
    const int32_t shipId = NewShip(3, kWarship);
    const std::vector<const Result_t *> gained = MilitaryResults(SHIP_RESULT_SHIP_GAINED);
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(ResultShipId(gained[0]), shipId);
    EXPECT_EQ(gained[0]->visibleMask, 0u);
    EXPECT_EQ(gained[0]->race, 3);

    TaskForce_t monster;
    ShipTaskForceInit(&monster);
    monster.owner = 40;
    monster.ownerKind = TASKFORCE_OWNER_MONSTER;
    const int32_t id = ShipTaskForceCreate(&monster);
    // This is the first task force created in the test, so its id is 0, and 0 is therefore a valid
    // id.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(MilitaryResults(SHIP_RESULT_TF_CREATED).back()->visibleMask, 0u);
    // A monster's task force is not entered in the list of any empire.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        EXPECT_FALSE(InList(AlienGetTaskForceList(e), id));
}

TEST_F(ShipTest, WorkingCopiesFollowTheRealTaskForcesAndTheirSectors)
{
    const int32_t a = NewTaskForce(0, At(1, 1), {kWarship});
    const int32_t b = NewTaskForce(1, At(1, 2), {kWarship});
    EmpireWorkingTaskForceHeapUpdate();
    ASSERT_EQ(GHeapGetSize(GWTForce), 2);
    EXPECT_EQ(std::memcmp(ShipTaskForceGet(a, 1), ShipTaskForceGet(a, 0), sizeof(TaskForce_t)), 0);

    TaskForce_t planned;
    ShipTaskForceCopy(ShipTaskForceGet(b, 0), &planned);
    // The copy still carries the id of the real task force, so it is given a planned id, which is
    // negative and cannot collide with a real one.
    planned.taskForceId = (int16_t)ShipNewWorkingTaskForceId(1);
    planned.sectorPos = At(2, 2);
    ShipWorkingTaskForceAdd(&planned);
    EXPECT_TRUE(InList(WorkingList(At(2, 2)), planned.taskForceId));
    ShipWorkingTaskForceDelete(planned.taskForceId);
    EXPECT_EQ(ShipTaskForceFind(planned.taskForceId, 1), nullptr);
    EXPECT_FALSE(InList(WorkingList(At(2, 2)), planned.taskForceId));

    TaskForce_t state;
    ShipTaskForceInit(&state);
    state.mission = 9;
    state.owner = 4;
    TaskForce_t *target = ShipTaskForceGet(a, 1);
    const int32_t firstShip = target->ships[0];
    // Copying the state moves orders, owner and position but leaves the target its id and ships.
    // The row of -1 comes from ShipTaskForceInit(), which shows that the position is overwritten
    // too.
    ShipTaskForceCopyState(&state, target);
    EXPECT_EQ(target->taskForceId, a);
    EXPECT_EQ(target->shipCount, 1);
    EXPECT_EQ(target->ships[0], firstShip);
    EXPECT_EQ(target->mission, 9);
    EXPECT_EQ(target->owner, 4);
    EXPECT_EQ(target->sectorPos.row, -1);
}

TEST_F(ShipTest, DroppingAShipFromARecordTouchesNoShip)
{
    const int32_t id = NewTaskForce(0, At(1, 1), {kWarship, kRaider, kColonyA});
    TaskForce_t copy;
    ShipTaskForceCopy(ShipTaskForceGet(id, 0), &copy);
    const int32_t first = copy.ships[0], second = copy.ships[1], third = copy.ships[2];
    // Dropping works on the record alone. The later ships move up one slot and the last slot
    // becomes -1, while the ships keep their back references and the real task force its three
    // ships.
    ShipTaskForceDropShipAt(&copy, 0);
    EXPECT_EQ(copy.shipCount, 2);
    EXPECT_EQ(copy.ships[0], second);
    EXPECT_EQ(copy.ships[1], third);
    EXPECT_EQ(copy.ships[8], -1);
    ShipTaskForceDropShipId(&copy, third);
    EXPECT_EQ(copy.shipCount, 1);
    EXPECT_EQ(copy.ships[1], -1);
    // An id that is not in the record changes nothing.
    ShipTaskForceDropShipId(&copy, 999);
    EXPECT_EQ(copy.shipCount, 1);
    EXPECT_EQ(ShipGet(first)->taskForce, id);
    EXPECT_EQ(ShipTaskForceGet(id, 0)->shipCount, 3);
}

TEST_F(ShipTest, TheMonsterListMustNameRealTaskForces)
{
    TaskForce_t monster;
    ShipTaskForceInit(&monster);
    monster.owner = 40;
    monster.ownerKind = TASKFORCE_OWNER_MONSTER;
    const int16_t id = (int16_t)ShipTaskForceCreate(&monster);
    // The list holds bare 16-bit ids, not task force records, so an entry can outlive the task
    // force it names.
    int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
    *item = id;
    GdlListAppend(GGalaxy.monsters, item);
    DbDamageRecorder assertions;
    ShipCheckMonsterTaskForces();
    EXPECT_TRUE(assertions.All().empty());
    int16_t *stale = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
    *stale = (int16_t)(id + 5);
    GdlListAppend(GGalaxy.monsters, stale);
    ShipCheckMonsterTaskForces();
    // One recorder spans both checks. The first left it empty, so this report belongs to the stale
    // entry. Its text has no spaces around the operator, unlike the report from
    // ShipTaskForceGet().
    ASSERT_EQ(assertions.All().size(), 1u);
    EXPECT_EQ(assertions.All()[0], "taskForce!=NULL");
}

}  // namespace
