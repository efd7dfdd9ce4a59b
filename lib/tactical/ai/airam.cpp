// The ram manoeuvre.
#include "lib/tactical/ai/airam.h"

#include <cstring>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aimanoeuvre.h"
#include "lib/tactical/ai/aiutil.h"
#include "lib/tactical/tcmath/vector.h"
#include "lib/tactical/weapons/weapons.h"
#include "platform/os/osassert.h"
#include "source/game/monsterkind.h"

// The approach turns on this many own radii.
#define RAM_TURN_RADII 1.5
// The search for the moment of contact gives up after this many steps.
#define RAM_MAX_CONTACT_STEPS 64

static int32_t _RamIndexOf(const TcEntity_t *entity)
{
    return (int32_t)(entity - GTcEntity);
}

void RamPlanApproach(TcEntity_t *ship, const TcVector_t *position)
{
    GSpline->numWayPoints = 0;
    const double speed = RAM_SPEED_FACTOR * ship->maxSpeed;
    const double turn = RAM_TURN_RADII * ship->radius;
    TcVector_t centre = {0.0, 0.0, 0.0};
    double angle = 0.0;
    // The arc is the one from the ship's own state in both cases.
    AiutilFinalArc(&ship->pfs, position, turn, &centre, &angle);
    const double chord = AiutilChordDistance(&ship->pfs, position, turn);
    if (chord > TC_EPSILON) {
        AiutilPathAddStraight(ship, chord, speed);
        AiutilPathAddArc(ship, turn, &centre, angle, speed);
    } else {
        AiutilPathAddArc(ship, turn, &centre, angle, speed);
        const TCPfs_t *last =
            GSpline->numWayPoints > 0 ? &GSpline->wayPoints[GSpline->numWayPoints - 1].state : &ship->pfs;
        const double remaining = VectorDistance(&last->position, position);
        if (remaining > TC_EPSILON)
            AiutilPathAddStraight(ship, remaining, speed);
    }
    if (GSpline->numWayPoints < 2) {
        // Already there: nothing to fly.
        AiutilPathReset(ship);
        ship->pathEndTime = ManoeuvreNow();
        return;
    }
    AiutilBuildPath(ship, 1);
}

// 1 for a target that holds still: a starbase, or a monster of the races
// that do not move.
static int32_t _RamTargetIsStatic(const TcEntity_t *target)
{
    if (target->type == TC_ENTITY_STARBASE)
        return 1;
    if (target->type != TC_ENTITY_MONSTER)
        return 0;
    return MonsterKindDoes(target->monster.monsterData.owner, MONSTER_KIND_HOLDS_STILL);
}

// Moves the target to the moment within the plan at which an approach
// reaches where it is then.
static void _RamIntercept(TcEntity_t *ship, TcEntity_t *target, double now, double planEnd)
{
    double best = -1.0;
    double bestGap = 0.0;
    for (int32_t i = 1;; i++) {
        const double tau = now + RAM_SEARCH_STEP * i;
        if (!(tau < planEnd))
            break;
        AigenMoveEntityTo(target, tau);
        RamPlanApproach(ship, &target->pfs.position);
        const double gap = REAL_ABS(tau - ship->pathEndTime);
        if (best < 0.0 || gap < bestGap) {
            best = tau;
            bestGap = gap;
        }
    }
    if (best >= 0.0)
        AigenMoveEntityTo(target, best);
}

// The moment the two bodies touch on the recorded approach, found by
// stepping back from its end: 1 with *contact, or 0 when they never touch
// after now.
static int32_t _RamContact(TcEntity_t *ship, TcEntity_t *target, double now, double *contact)
{
    const double touching = ship->radius + target->radius;
    const double accuracy = ship->radius / 2.0;
    const double speed = RAM_SPEED_FACTOR * ship->maxSpeed;
    double t1 = ship->pathEndTime;
    AigenMoveEntityTo(ship, t1);
    AigenMoveEntityTo(target, t1);
    if (VectorDistance(&ship->pfs.position, &target->pfs.position) >= touching)
        return 0;
    double delta = 0.0;
    for (int32_t step = 0; step < RAM_MAX_CONTACT_STEPS; step++) {
        const double gap = VectorDistance(&ship->pfs.position, &target->pfs.position) - touching;
        if (gap > accuracy)
            return 0;
        if (REAL_ABS(gap) < accuracy) {
            *contact = t1;
            return 1;
        }
        delta += gap / speed;
        t1 = ship->pathEndTime + delta;
        if (t1 - now <= TC_EPSILON)
            return 0;
        AigenMoveEntityTo(ship, t1);
        AigenMoveEntityTo(target, t1);
    }
    return 0;
}

// One party's outcome of the ram: its shields and hit points when its copy
// survives, else the flag and its state half its radius back along its
// heading.
static void _RamOutcome(const TcEntity_t *entity, const TcHull_t *copy, uint32_t destroyedFlag, TCRam_t *ram,
                        TcOutcome_t *outcome)
{
    std::memset(outcome, 0, sizeof(*outcome));
    if (copy->hitPoints >= 1) {
        outcome->damage.shields = copy->shields;
        outcome->damage.hitPoints = copy->hitPoints;
        return;
    }
    ram->flags |= destroyedFlag;
    TCPfs_t state = entity->pfs;
    TcVector_t heading;
    VectorFromAngles(&state.angles, &heading);
    const double back = entity->radius / 2.0;
    state.position.x -= back * heading.x;
    state.position.y -= back * heading.y;
    state.position.z -= back * heading.z;
    outcome->finalState = state;
}

// Records the ram at the moment of contact.
static void _RamRecord(TcEntity_t *ship, TcEntity_t *target, double contact)
{
    const TcHull_t *shipHull = TcEntityHull(ship);
    const TcHull_t *targetHull = TcEntityHull(target);
    if (!GASSERT(shipHull != nullptr && targetHull != nullptr))
        return;
    TCRam_t ram;
    std::memset(&ram, 0, sizeof(ram));
    ram.rammer = _RamIndexOf(ship);
    ram.rammed = _RamIndexOf(target);
    TcHull_t shipCopy = *shipHull;
    TcHull_t targetCopy = *targetHull;
    const int32_t damage =
        shipHull->hitPointMax < targetHull->hitPointMax ? shipHull->hitPointMax : targetHull->hitPointMax;
    WeaponsApplyHullDamage(&shipCopy, damage);
    WeaponsApplyHullDamage(&targetCopy, damage);
    ram.rammerDamage = damage;
    ram.rammedDamage = damage;
    VectorFromAngles(&ship->pfs.angles, &ram.heading);
    _RamOutcome(ship, &shipCopy, TC_RAM_RAMMER_DESTROYED, &ram, &ram.rammerOutcome);
    _RamOutcome(target, &targetCopy, TC_RAM_RAMMED_DESTROYED, &ram, &ram.rammedOutcome);
    TcEventArgs_t args = {ram.rammer, 0, 0, &ram};
    TcEventRecordAt(ManoeuvreTickOf(contact), TC_EVENT_RAM, &args);
}

int32_t RamPlanPath(TcEntity_t *ship, double budget)
{
    if (!GASSERT_MSG(TcShipIsValid(ship), "TcShipIsValid( entity)"))
        return 1;
    const double now = ManoeuvreNow();
    const double planEnd = now + budget;
    const Ship_t *record = TcEntityShipRecord(ship);
    if (record->target == -1) {
        AiutilFlyStraight(ship, ship->maxSpeed);
        return 1;
    }
    const int32_t index = ManoeuvreTargetIndex(record);
    if (index < 0)
        return 1;
    TcEntity_t *other = &GTcEntity[index];
    AigenMoveEntityTo(ship, now);
    if (!_RamTargetIsStatic(other))
        _RamIntercept(ship, other, now, planEnd);
    const TcVector_t aim = other->pfs.position;
    RamPlanApproach(ship, &aim);
    if (GSpline->numWayPoints < 2)
        return 1;
    AiutilBuildPath(ship, 0);
    AigenRecordPath(ship);
    double contact = 0.0;
    if (!_RamContact(ship, other, now, &contact) || contact >= planEnd)
        return 1;
    _RamRecord(ship, other, contact);
    return 1;
}
