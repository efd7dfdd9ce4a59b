// The ram: the damage both parties take, the wreck half a radius back, the
// contact before the turn's end, a target faster than the approach never
// reached, and a group target named by its leader.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/ai/airam.h"
#include "lib/tactical/tcmath/vector.h"
#include "tests/lib/tactical/aifixture.h"

namespace {

class TacticalRam : public AiWorld {
protected:
    void SetHull(TcEntity_t *entity, int32_t hitPoints, int32_t conductance)
    {
        TcHull_t *hull = TcEntityHull(entity);
        hull->hitPoints = hitPoints;
        hull->hitPointMax = hitPoints;
        hull->damageConductance = conductance;
        hull->shields = 7;
    }
    // The ram event's payload and tick: 0 when there is none.
    int32_t RamEvent(TCRam_t *ram, uint32_t *tick)
    {
        for (uint32_t i = 0; i < GEventIndex; i++) {
            TcEvent_t event;
            const uint8_t *payload = nullptr;
            TcEventGet(i, &event, &payload);
            if (event.type == TC_EVENT_RAM) {
                TcEventReadData(ram, payload, sizeof(*ram));
                *tick = event.time;
                return 1;
            }
        }
        return 0;
    }
    // Gives an entity a straight path at speed from now to the turn's end.
    void Fly(TcEntity_t *entity, double speed)
    {
        AiutilPathReset(entity);
        AiutilPathAddStraight(entity, speed * GTcTurnLength, speed);
        AiutilBuildPath(entity, 0);
        AigenRecordPath(entity);
        entity->flags |= 0x80;
    }
};

TEST_F(TacticalRam, TheWeakerBuiltIsDestroyedAndTheOtherLosesAsMuch)
{
    // 50 against 120 hit points at conductance 90: the rammer's record takes
    // all it has, the starbase loses 50 x 90 / 100 = 45.
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_RAM, 1);
    TcEntity_t *base = AddStarbase(1, 1, {300, 0, 0});
    SetHull(ship, 50, 100);
    SetHull(base, 120, 90);
    StartTurn();
    EXPECT_EQ(RamPlanPath(ship, 6.0), 1);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    // No intercept search at a starbase: the approach ends where it stands.
    EXPECT_NEAR(VectorDistance(&spline.wayPoints[spline.numWayPoints - 1].state.position, &base->pfs.position), 0.0,
                1e-6);
    TCRam_t ram;
    uint32_t tick = 0;
    ASSERT_EQ(RamEvent(&ram, &tick), 1);
    EXPECT_EQ(ram.rammer, 0);
    EXPECT_EQ(ram.rammed, 1);
    EXPECT_EQ(ram.rammerDamage, 50);
    EXPECT_EQ(ram.rammedDamage, 50);
    EXPECT_EQ(ram.flags, (uint32_t)TC_RAM_RAMMER_DESTROYED);
    EXPECT_EQ(ram.rammedOutcome.damage.hitPoints, 75);
    EXPECT_EQ(ram.rammedOutcome.damage.shields, 7);
    EXPECT_NEAR(VectorLength(&ram.heading), 1.0, 1e-12);
    // The records themselves are untouched until the event is applied.
    EXPECT_EQ(ship->ship.hull.hitPoints, 50);
    EXPECT_EQ(base->base.hull.hitPoints, 120);
    // At contact the bodies touch within half the rammer's radius; the wreck
    // lies half its radius behind its contact position.
    const double contact = tick / 65536.0;
    EXPECT_LT(contact, 6.0);
    AigenMoveEntityTo(ship, contact);
    EXPECT_NEAR(VectorDistance(&ship->pfs.position, &base->pfs.position), 20.0, 5.0);
    TcVector_t heading;
    VectorFromAngles(&ship->pfs.angles, &heading);
    TcVector_t wreck = ram.rammerOutcome.finalState.position;
    // (The contact's tick is rounded from its time.)
    EXPECT_NEAR(wreck.x + 5.0 * heading.x, ship->pfs.position.x, 1e-2);
    EXPECT_NEAR(wreck.y + 5.0 * heading.y, ship->pfs.position.y, 1e-2);
    EXPECT_NEAR(VectorDistance(&wreck, &ship->pfs.position), 5.0, 1e-2);
}

TEST_F(TacticalRam, TheStrongerRammerSurvivesAndTheTargetIsWrecked)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_RAM, 1);
    TcEntity_t *base = AddStarbase(1, 1, {300, 0, 0});
    SetHull(ship, 120, 90);
    SetHull(base, 50, 100);
    StartTurn();
    RamPlanPath(ship, 6.0);
    TCRam_t ram;
    uint32_t tick = 0;
    ASSERT_EQ(RamEvent(&ram, &tick), 1);
    EXPECT_EQ(ram.flags, (uint32_t)TC_RAM_RAMMED_DESTROYED);
    EXPECT_EQ(ram.rammerOutcome.damage.hitPoints, 75);
    // A starbase's heading is +x: its wreck lies 5 toward -x.
    EXPECT_NEAR(ram.rammedOutcome.finalState.position.x, 295.0, 1e-9);
}

TEST_F(TacticalRam, AMovingTargetIsInterceptedWhereItWillBe)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_RAM, 1);
    TcEntity_t *target = AddShip(1, 1, {300, -300, 0}, AiFixtureHeading(90), 60.0, TACTIC_DRIFT, -1);
    SetHull(ship, 100, 100);
    SetHull(target, 100, 100);
    StartTurn();
    Fly(target, 60.0);
    RamPlanPath(ship, 6.0);
    TCRam_t ram;
    uint32_t tick = 0;
    ASSERT_EQ(RamEvent(&ram, &tick), 1);
    EXPECT_EQ(ram.flags, (uint32_t)(TC_RAM_RAMMER_DESTROYED | TC_RAM_RAMMED_DESTROYED));
    const double contact = tick / 65536.0;
    AigenMoveEntityTo(ship, contact);
    AigenMoveEntityTo(target, contact);
    EXPECT_NEAR(VectorDistance(&ship->pfs.position, &target->pfs.position), 20.0, 5.0);
    EXPECT_GT((double)target->pfs.position.y, -300.0);
}

TEST_F(TacticalRam, ATargetFasterThanTheApproachIsNeverReached)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_RAM, 1);
    TcEntity_t *target = AddShip(1, 1, {200, 0, 0}, 0.0, 300.0, TACTIC_DRIFT, -1);
    target->maxSpeed = 300.0;
    SetHull(ship, 100, 100);
    SetHull(target, 100, 100);
    StartTurn();
    Fly(target, 300.0);
    RamPlanPath(ship, 6.0);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 2);
    EXPECT_EQ(CountEvents(TC_EVENT_RAM), 0);
}

TEST_F(TacticalRam, AGroupTargetIsRammedThroughItsLeader)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 150.0, TACTIC_RAM, 1);
    ship->ship.shipData.flags = 0;  // target: group 1
    AddShip(4, 1, {250, 0, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    AddShip(5, 1, {250, 100, 0}, 0.0, 0.0, TACTIC_DRIFT, -1);
    SetHull(ship, 80, 100);
    SetHull(&entities[4], 80, 100);
    StartTurn();
    RamPlanPath(ship, 6.0);
    TCRam_t ram;
    uint32_t tick = 0;
    ASSERT_EQ(RamEvent(&ram, &tick), 1);
    EXPECT_EQ(ram.rammed, 4);
}

TEST_F(TacticalRam, WithoutATargetTheRammerFliesStraightOnAtFullSpeed)
{
    TcEntity_t *ship = AddShip(0, 0, {0, 0, 0}, 0.0, 40.0, TACTIC_RAM, -1);
    StartTurn();
    RamPlanPath(ship, 6.0);
    EXPECT_EQ(CountEvents(TC_EVENT_SPLINE), 1);
    EXPECT_EQ(CountEvents(TC_EVENT_RAM), 0);
    EXPECT_DOUBLE_EQ(spline.wayPoints[1].state.speed, 150.0);
}

}  // namespace
