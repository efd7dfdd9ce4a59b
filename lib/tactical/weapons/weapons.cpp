// The weapons phase: beams, torpedoes, the living ship's pulse, the damage
// resolution and the torpedo flight.
#include "lib/tactical/weapons/weapons.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcmath/vector.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "platform/os/osassert.h"
#include "source/game/monsterkind.h"
#include "source/util/random.h"

// The module name of the weapons' draws in the combat draw log.
#define WEAPONS_MODULE "weapons"

// ---------------------------------------------------------------------------
// Small helpers

static uint32_t _WeaponsTick(double seconds)
{
    // Adding 0.5 before the floor rounds to the nearest tick: 0.05 s is 3276.8 ticks and becomes
    // 3277. Negative times end at tick 0.
    int32_t tick = DetDoubleToInt32Floor(seconds * TC_TICKS_PER_SECOND + 0.5);
    return tick > 0 ? (uint32_t)tick : 0;
}

static double _WeaponsSeconds(uint32_t tick)
{
    // The factor is a power of two, so the conversion is exact and _WeaponsTick turns the result
    // back into the same tick.
    return tick * (1.0 / TC_TICKS_PER_SECOND);
}

static int32_t _WeaponsIsActive(const TcEntity_t *entity)
{
    return (entity->flags & TC_FLAG_ACTIVE) != 0;
}

static int32_t _WeaponsIsUnit(const TcEntity_t *entity)
{
    // These are the types with a hull, beam banks and a launcher. Missiles are left out, so
    // callers must test this before asking for weapons.
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER ||
           entity->type == TC_ENTITY_STARBASE;
}

static int32_t _WeaponsIsHidden(const TcEntity_t *entity)
{
    // The flag keeps an entity hidden for the turn even when its current movement state is no
    // longer cloaked.
    return entity->pfs.cloaked != 0 || (entity->flags & TC_FLAG_CLOAKED_THIS_TURN) != 0;
}

// The distance between the two bodies' surfaces, at least 0.
static double _WeaponsSurfaceDistance(const TcEntity_t *a, const TcEntity_t *b)
{
    // Centres 100 apart with radii 10 and 20 give 70. Overlapping bodies would come out negative
    // and count as 0.
    double d = VectorDistance(&a->pfs.position, &b->pfs.position) - a->radius - b->radius;
    return d > 0.0 ? d : 0.0;
}

static int32_t _WeaponsDraw(int32_t line)
{
    // Draws come from the one combat generator, whose seed goes into the beam events. Adding,
    // dropping or reordering a draw therefore changes every later roll of the battle.
    return RandomCombatInt(WEAPONS_MODULE, line);
}

// The state of an entity at t. An entity that follows no path stays where
// it is, so its state is its current one.
static void _WeaponsStateAt(TcEntity_t *entity, double t, TCPfs_t *out)
{
    if (entity->pathKind == TC_PATH_NONE) {
        *out = entity->pfs;
        return;
    }
    TcOrientedPfs_t state;
    AigenStateAt(entity, t, &state);
    *out = state.pfs;
}

// Brings an entity to t; one that follows no path stays where it is.
static void _WeaponsMoveTo(TcEntity_t *entity, double t)
{
    if (entity->pathKind != TC_PATH_NONE)
        AigenMoveEntityTo(entity, t);
}

// The side whose damage counter a firer's damage goes to; -1 for monsters
// and everything else.
static int32_t _WeaponsDamageSide(TcEntity_t *firer)
{
    if (firer->type != TC_ENTITY_SHIP && firer->type != TC_ENTITY_STARBASE)
        return -1;
    return TcEntitySide(firer);
}

static void _WeaponsAddSideDamage(TcEntity_t *firer, int32_t amount)
{
    int32_t side = _WeaponsDamageSide(firer);
    // Without an order of battle, or for a firer that has no side here, the damage is simply not
    // counted.
    if (side >= 0 && GOrderOfBattle != nullptr)
        OobAddSideDamage(GOrderOfBattle, side, amount);
}

// A damaged party's outcome: its final state when destroyed, else its
// shields and hit points.
static void _WeaponsOutcome(const TcHull_t *hull, const TCPfs_t *finalState, TcOutcome_t *out)
{
    // The whole union is copied into an event payload, so the bytes behind the two damage fields
    // must be zero and not leftovers from the stack.
    std::memset(out, 0, sizeof(*out));
    if (hull->hitPoints < 1) {
        out->finalState = *finalState;
    } else {
        out->damage.shields = hull->shields;
        out->damage.hitPoints = hull->hitPoints;
    }
}

// What a shot or hit computed on a copy did: the shields-down bit when it
// knocked out shields that were up, the destroyed bit, and the outcome (the
// target's state when destroyed).
static void _WeaponsReport(const TcHull_t *before, const TcHull_t *after, const TCPfs_t *state, uint32_t shieldsBit,
                           uint32_t destroyedBit, uint32_t *flags, TcOutcome_t *outcome)
{
    // Both hulls are needed here: shields already at 0 before the shot do not count as knocked out
    // by it.
    if (before->shields > 0 && after->shields <= 0)
        *flags |= shieldsBit;
    if (after->hitPoints < 1)
        *flags |= destroyedBit;
    _WeaponsOutcome(after, state, outcome);
}

// ---------------------------------------------------------------------------
// Weapon mounts

static const uint8_t _weaponsAllRoundMount[1] = {WEAPONS_MOUNT_ALL_ROUND};
// With this view installed a firer has a single mount, so the masks built by WeaponsMountMask can
// only be 0 or 1.
static const TcViewObject_t _weaponsStandInView = {1, _weaponsAllRoundMount};

static const TcViewObject_t *_WeaponsStandInViewObject(int32_t viewObject)
{
    (void)viewObject;
    return &_weaponsStandInView;
}

static TcObjViewGetObject_t _weaponsObjViewGetObject = _WeaponsStandInViewObject;

void WeaponsSetObjViewGetObject(TcObjViewGetObject_t objViewGetObject)
{
    _weaponsObjViewGetObject = objViewGetObject != nullptr ? objViewGetObject : _WeaponsStandInViewObject;
}

const TcViewObject_t *WeaponsGetViewObject(int32_t viewObject)
{
    return _weaponsObjViewGetObject(viewObject);
}

// Headings of the low four bits of a mount code; -1 defines none (the mount
// points forward).
static const double _weaponsMountHeading[16] = {
    -1.0, 0.0, TC_PI, -1.0, 1.5 * TC_PI, 1.75 * TC_PI, 1.25 * TC_PI, -1.0,
    0.5 * TC_PI, 0.25 * TC_PI, 0.75 * TC_PI, -1.0, -1.0, -1.0, -1.0, -1.0,
};

// Splits a mount code into a unit direction in the firer's own frame and the cosine that bounds
// its arc. Bits 0-3 give the heading, bits 4-5 the pitch and bits 6-7 the width. Code 69 (64 + 4 +
// 1) gives heading 1.75 pi, pitch 0 and cosine 0.866.
double WeaponsMountArc(int32_t code, TcVector_t *out)
{
    // This code must be caught before the bit fields are read, as it stands for a whole and is not
    // made of them.
    if (code == WEAPONS_MOUNT_ALL_ROUND) {
        *out = TcVector_t{1.0, 0.0, 0.0};
        return -1.0;
    }
    TcAngles_t angles = {0.0, 0.0, 0.0};
    // With no heading bits set, the pitch bits mean straight along the vertical axis. With heading
    // bits they mean only a 45 degree tilt, so code 17 points ahead at pitch 0.25 pi.
    if ((code & 63) == 16) {
        angles.pitch = TC_HALF_PI;
    } else if ((code & 63) == 32) {
        angles.pitch = -TC_HALF_PI;
    } else {
        double heading = _weaponsMountHeading[code & 15];
        // The table's -1 is a marker and not an angle, so it has to be replaced by 0 before the
        // direction is built.
        angles.heading = heading >= 0.0 ? heading : 0.0;
        if ((code & 48) == 16)
            angles.pitch = 0.25 * TC_PI;
        else if ((code & 48) == 32)
            angles.pitch = -0.25 * TC_PI;
    }
    VectorFromAngles(&angles, out);
    // A larger cosine is a narrower arc: 0.866 is about 30 degrees to either side, 0.5 is 60 and
    // 0.0 is 90. Both remaining bit patterns, 0 and 192, take 0.5.
    switch (code & 192) {
    case 64:
        return 0.866;
    case 128:
        return 0.0;
    default:
        return 0.5;
    }
}

// Returns one bit per mount that bears on the target, bit k for mount k. 0 means that no mount
// bears, which makes WeaponsBeamTrack find no solution and WeaponsBeamFire hold its shots.
uint32_t WeaponsMountMask(const TcEntity_t *firer, const TcEntity_t *target)
{
    const TcViewObject_t *view = WeaponsGetViewObject(firer->viewObject);
    if (view == nullptr || view->mounts == nullptr)
        return 0;
    TcVector_t toTarget = {target->pfs.position.x - firer->pfs.position.x,
                           target->pfs.position.y - firer->pfs.position.y,
                           target->pfs.position.z - firer->pfs.position.z};
    double d = _WeaponsSurfaceDistance(firer, target);
    // Each mount needs its own bit in a 32-bit mask, so the count is capped before the shifts
    // below.
    int32_t count = view->numMounts < WEAPONS_MAX_MOUNTS ? view->numMounts : WEAPONS_MAX_MOUNTS;
    uint32_t mask = 0;
    for (int32_t k = 0; k < count; k++) {
        TcVector_t direction;
        double arcCos = WeaponsMountArc(view->mounts[k], &direction);
        TcVector_t turned;
        // Mount directions are fixed to the hull. Turning them by the firer's current angles makes
        // the arcs follow its heading, pitch and roll.
        VectorRotateByAngles(&direction, &firer->pfs.angles, &turned);
        if (VectorDot(&turned, &toTarget) >= arcCos * d)
            mask |= 1u << k;
    }
    return mask;
}

// ---------------------------------------------------------------------------
// Damage and chances

int32_t WeaponsApplyHullDamage(TcHull_t *hull, int32_t amount)
{
    // The mark is set even for an amount of 0, which is how WeaponsApplyDamage records a hit that
    // the shields took. WeaponsThrennelPulse reads this flag.
    hull->hullFlags |= TC_HULL_HIT;
    // Conductance only softens damage below the remaining hit points; anything at or above them
    // destroys outright. With 100 points and conductance 50, an amount of 60 costs 30 and leaves
    // 70, while an amount of 100 leaves 0.
    if (amount < hull->hitPoints) {
        GASSERT_MSG(hull->damageConductance <= 100, "hull->damageConductance <= 100");
        // The product is formed in 64 bits so that a large amount cannot overflow. The division
        // drops fractions: amount 1 at conductance 50 costs nothing.
        int32_t loss = (int32_t)((int64_t)amount * hull->damageConductance / 100);
        hull->hitPoints -= loss;
        return loss;
    }
    hull->hitPoints = 0;
    return amount;
}

// Takes damage through the shields into the hull and returns what the hull step reports, so 0 also
// covers a shot that cost only shields. Shields 20, threshold 20, penetration 5, damage 30,
// multiplier 2: 15 is absorbed, 30 is taken off, shields end at 0 and 10 reach the hull.
int32_t WeaponsApplyDamage(TcHull_t *hull, int32_t damage, int32_t multiplier, int32_t penetration)
{
    if ((hull->hullFlags & TC_HULL_SHIELDS_DOWN) != 0)
        return WeaponsApplyHullDamage(hull, damage * multiplier);
    int32_t absorbed = 0;
    // The threshold works only while shields are up. Penetration lowers it but never below 0, so
    // surplus penetration adds no damage.
    if (hull->shields > 0) {
        absorbed = hull->shieldThreshold - penetration;
        if (absorbed < 0)
            absorbed = 0;
    }
    // A shot that does not exceed the threshold leaves the hull record untouched, without even the
    // hit mark.
    if (damage - absorbed <= 0)
        return 0;
    hull->shields -= (damage - absorbed) * multiplier;
    if (hull->shields >= 0)
        return WeaponsApplyHullDamage(hull, 0);
    // Shields went below 0 by exactly the part they could not take. That part goes to the hull,
    // and shields are stored as 0, never negative.
    int32_t overflow = -hull->shields;
    hull->shields = 0;
    return WeaponsApplyHullDamage(hull, overflow);
}

// Returns the chance in thousandths, comparable with WeaponsRollThousandths. Each accuracy point
// is worth 10, and each 100 units of range cost one point, rounded. Accuracy 90, defence 10 and
// range 250 give (90 - 10 - 3) * 10 = 770. There is no upper cap, so tactic bonuses are added to
// the full value.
int32_t WeaponsBeamHitChance(const TcBeamWeapon_t *beam, const TcHull_t *hull, double range)
{
    int32_t chance = (beam->accuracy - hull->defence - DetDoubleToInt32Trunc(range * 0.01 + 0.5)) * 10;
    return chance > 0 ? chance : 0;
}

// Damage is full up to half the range and then falls in a straight line to 0 at the full range.
// With range 1000 and damage 40, a shot at 750 does 20. The two parts meet at half range, where
// the formula still gives 40.
int32_t WeaponsBeamDamageAtRange(const TcBeamWeapon_t *beam, double range)
{
    // A range of 0 or less means there is no usable beam, and testing it first also keeps the
    // division below from dividing by 0.
    if (beam->range <= 0.0 || range > beam->range)
        return 0;
    if (range <= 0.5 * beam->range)
        return beam->damage;
    return DetDoubleToInt32Trunc((2.0 - 2.0 * range / beam->range) * beam->damage + 0.5);
}

// Same scale as the beam chance but without a range term: accuracy 70 against defence 20 gives
// 500.
int32_t WeaponsTorpedoHitChance(const TcTorpedoLauncher_t *launcher, const TcHull_t *hull)
{
    int32_t chance = (launcher->accuracy - hull->defence) * 10;
    return chance > 0 ? chance : 0;
}

// Table A: by group kind and order, the firer's attack and the target's
// defence; the first matching row counts.
typedef struct _WeaponsKindBonus_t {
    // Compared with the kind of the ship's group, so a ship outside any group matches no row.
    int32_t kind;
    int32_t order;
    // Thousandths added to the chance when a ship of this row fires.
    int32_t attack;
    // Thousandths taken off the chance when a ship of this row is the target. A negative value
    // therefore helps the firer.
    int32_t defence;
} _WeaponsKindBonus_t;

// Row {2, 10, 0, -100} gives nothing to such a ship when it fires, but raises the chance of anyone
// firing at it by 100.
static const _WeaponsKindBonus_t _weaponsKindBonus[] = {
    {0, 5, 150, 0},  {0, 3, 100, 0},  {0, 7, 0, 150}, {0, 10, 0, -50}, {2, 5, 100, 0},
    {2, 1, 150, 0},  {2, 7, 0, 100},  {2, 10, 0, -100}, {1, 4, 150, 0}, {1, 2, 150, 0},
    {1, 7, 0, 100},  {1, 10, 0, -100}, {3, 7, 0, 50},  {3, 10, 0, -150},
};

// Table B: one order against another.
typedef struct _WeaponsOrderBonus_t {
    int32_t orderA;
    int32_t orderB;
    // Added when the firer has orderA and the target orderB.
    int32_t bonus;
    // Subtracted in the opposite case, when the firer has orderB and the target orderA.
    int32_t malus;
} _WeaponsOrderBonus_t;

// Order 5 firing at order 1 gains 250, while order 1 firing at order 5 loses 200. No row pairs an
// order with itself, and no pair appears twice, so the first match is the only one.
static const _WeaponsOrderBonus_t _weaponsOrderBonus[] = {
    {5, 1, 250, 200}, {5, 2, 250, 100}, {6, 1, 250, 200}, {6, 2, 250, 100}, {1, 3, 250, 200}, {1, 4, 250, 100},
    {2, 3, 250, 200}, {2, 4, 250, 200}, {3, 5, 250, 100}, {3, 6, 250, 200}, {4, 5, 250, 200}, {4, 6, 250, 200},
};

static const _WeaponsKindBonus_t *_WeaponsKindRow(const TcEntity_t *ship)
{
    // The group index is checked before it is used; without a valid group there is no kind to look
    // up.
    if (ship->group < 0 || ship->group >= GTcGroupCount)
        return nullptr;
    int32_t kind = GTcGroup[ship->group].kind;
    int32_t order = ship->ship.shipData.order;
    for (const _WeaponsKindBonus_t &row : _weaponsKindBonus)
        if (row.kind == kind && row.order == order)
            return &row;
    return nullptr;
}

// Sums the firer's attack, the target's defence and the pairing of their orders, in thousandths. A
// ship of kind 0 with order 5 firing at one of kind 2 with order 1 gets 150 - 0 + 250 = 400.
// Starbases and monsters add nothing on their side, and the pairing needs two ships.
int32_t WeaponsTacticBonus(const TcEntity_t *firer, const TcEntity_t *target)
{
    int32_t bonus = 0;
    int32_t firerIsShip = firer->type == TC_ENTITY_SHIP;
    int32_t targetIsShip = target->type == TC_ENTITY_SHIP;
    if (firerIsShip) {
        const _WeaponsKindBonus_t *row = _WeaponsKindRow(firer);
        if (row != nullptr)
            bonus += row->attack;
    }
    if (targetIsShip) {
        const _WeaponsKindBonus_t *row = _WeaponsKindRow(target);
        if (row != nullptr)
            bonus -= row->defence;
    }
    if (firerIsShip && targetIsShip) {
        int32_t a = firer->ship.shipData.order;
        int32_t b = target->ship.shipData.order;
        for (const _WeaponsOrderBonus_t &row : _weaponsOrderBonus) {
            // Each row is read both ways round, which is why the table lists a pair of orders only
            // once.
            if (row.orderA == a && row.orderB == b) {
                bonus += row.bonus;
                break;
            }
            if (row.orderA == b && row.orderB == a) {
                bonus -= row.malus;
                break;
            }
        }
    }
    return bonus;
}

// Scales a draw from 0 to 2147483647 evenly onto 0 to 999 without a modulo. Draw 1073741824 is
// doubled to 2^31, and 2^31 * 1000 shifted right by 32 is 500.
int32_t WeaponsRollThousandths(int32_t draw)
{
    // The 64-bit type holds the doubled draw times 1000, which would overflow 32 bits.
    uint64_t twice = 2u * (uint64_t)(uint32_t)draw;
    return (int32_t)((twice * 1000u) >> 32);
}

// ---------------------------------------------------------------------------
// The phase's set-up

int32_t WeaponsStarbaseMayFire(void)
{
    // Decides once for all starbases, from the first active one and the run of ships of one side
    // just before it in the entity array. They hold fire when that run is on the base's own side
    // and no ship in it had an assault order. Ships of sides 0, 0, 1 without such orders stop a
    // base of side 1 but not one of side 0. The result depends on the array order.
    int32_t hold = 0;
    int32_t lastSide = -1;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_WeaponsIsActive(entity) || entity->type == TC_ENTITY_MONSTER || entity->type == TC_ENTITY_MISSILE)
            continue;
        if (entity->type == TC_ENTITY_STARBASE) {
            // The base's own hold flag wins over anything the ships' orders suggested.
            if ((entity->base.baseFlags & TC_BASE_HOLD_FIRE) != 0)
                hold = 1;
            else
                hold = hold && entity->base.side == lastSide;
            break;
        }
        int32_t side = TcEntitySide(entity);
        int32_t order = entity->ship.shipData.order;
        // This compares a range, so the tactics numbered from TACTIC_CLOSE_ASSAULT to TACTIC_RAM
        // must stay together.
        if (order >= TACTIC_CLOSE_ASSAULT && order <= TACTIC_RAM)
            hold = 0;
        else if (side != lastSide)
            hold = 1;
        lastSide = side;
    }
    return !hold;
}

static void _WeaponsClearBeam(TcBeamWeapon_t *beam)
{
    if (beam == nullptr)
        return;
    // A chance of 0 means "no solution yet" to WeaponsBeamTrack and WeaponsBeamFire. The matching
    // times need no reset, because they are written together with their chances.
    beam->firstChance = 0;
    beam->bestChance = 0;
    beam->lastChance = 0;
    beam->elapsed = 0;
}

void WeaponsClearSolutions(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_WeaponsIsActive(entity) || !_WeaponsIsUnit(entity))
            continue;
        _WeaponsClearBeam(TcInfoGetBeamWeapon(entity, 0));
        if (entity->type == TC_ENTITY_SHIP)
            _WeaponsClearBeam(TcInfoGetBeamWeapon(entity, 1));
        TcInfoGetTorpedoLauncher(entity)->fireTime = 0.0;
    }
}

// 1 when the ship or monster is out of the fight this turn.
static int32_t _WeaponsOutOfFight(TcEntity_t *entity)
{
    Ship_t *record = TcEntityShipRecord(entity);
    // An entity without a ship record cannot be marked out of the fight and counts as taking part.
    return record != nullptr && (record->flags & TC_SHIP_OUT_OF_FIGHT) != 0;
}

// 1 when the entity takes part in this turn's fire: an active ship or
// monster not out of the fight, or an active starbase while starbases fire.
static int32_t _WeaponsMayFire(TcEntity_t *entity, int32_t starbasesFire)
{
    if (!_WeaponsIsActive(entity))
        return 0;
    if (entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER)
        return !_WeaponsOutOfFight(entity);
    return entity->type == TC_ENTITY_STARBASE && starbasesFire;
}

// ---------------------------------------------------------------------------
// Beams

void WeaponsBeamSteps(uint32_t startTick, uint32_t endTick, int32_t starbasesFire)
{
    // The end tick itself is included. Units fire in array order within a step, so this order also
    // fixes the order of the random draws.
    for (uint32_t tick = startTick; tick <= endTick; tick += WEAPONS_STEP_TICKS) {
        double t = _WeaponsSeconds(tick);
        // Puts every entity where it is at t, with the events recorded by earlier steps applied.
        // Ranges, arcs and targets below all rely on it.
        TcEventListPlayTo(t, nullptr, nullptr);
        int32_t any = 0;
        for (int32_t i = 0; i < GTcEntityCount; i++) {
            if (!_WeaponsMayFire(&GTcEntity[i], starbasesFire))
                continue;
            // The target must be chosen before WeaponsEntityFire, which only reads it from the
            // base.
            if (GTcEntity[i].type == TC_ENTITY_STARBASE)
                WeaponsStarbaseFire(i);
            // The bitwise or keeps every unit's turn to fire. The steps end early once no unit
            // reports both a target it can fire at and shots left.
            any |= WeaponsEntityFire(i, t);
        }
        if (!any)
            break;
    }
}

// Returns the base's target, choosing it only when there is none: the first visible active ship or
// monster of another side in array order, not the nearest. -1 means nobody qualifies, and the next
// step tries again.
int32_t WeaponsStarbaseFire(int32_t starbase)
{
    TcEntity_t *base = &GTcEntity[starbase];
    if (base->base.target != -1)
        return base->base.target;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_WeaponsIsActive(entity) || _WeaponsIsHidden(entity))
            continue;
        if (entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_MONSTER)
            continue;
        if (TcEntitySide(entity) != base->base.side) {
            base->base.target = i;
            return i;
        }
    }
    return -1;
}

// A unit's banks (second null for starbases and monsters), its launcher,
// its patience and its target.
typedef struct _WeaponsArms_t {
    // A null entry means the unit lacks that bank, and loops over the banks skip it.
    TcBeamWeapon_t *bank[2];
    TcTorpedoLauncher_t *launcher;
    // Seconds a bank may track its target while waiting for a better chance.
    double patience;
    // Taken as an entity index; WeaponsEntityFire checks it before use.
    int32_t target;
} _WeaponsArms_t;

static void _WeaponsArmsOf(TcEntity_t *entity, _WeaponsArms_t *arms)
{
    arms->bank[0] = TcInfoGetBeamWeapon(entity, 0);
    arms->bank[1] = entity->type == TC_ENTITY_SHIP ? TcInfoGetBeamWeapon(entity, 1) : nullptr;
    arms->launcher = TcInfoGetTorpedoLauncher(entity);
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        arms->patience = entity->ship.shipData.experienceLevel;
        arms->target = entity->ship.shipData.target;
        break;
    case TC_ENTITY_MONSTER:
        arms->patience = WEAPONS_MONSTER_PATIENCE;
        arms->target = entity->monster.monsterData.target;
        break;
    default:
        // With a patience of 0 the tracking time can never be below it, so starbases never hold
        // fire for a better chance.
        arms->patience = 0.0;
        arms->target = entity->base.target;
        break;
    }
}

static int32_t _WeaponsHasShotsLeft(const _WeaponsArms_t *arms)
{
    for (const TcBeamWeapon_t *beam : arms->bank)
        if (beam != nullptr && beam->shotsFired < beam->shots)
            return 1;
    // Unfired torpedoes count too, so a unit with empty banks can still keep the beam steps
    // running.
    return arms->launcher->fired < arms->launcher->torpedoes;
}

// Runs one step for both banks of a unit: advance the clock, update the firing solution, then try
// to fire. Returns 1 while shots remain and the target can be fired at. With no such target it
// returns 0 before the clocks are touched, so those banks gain no firing time in this step.
int32_t WeaponsEntityFire(int32_t firer, double t)
{
    TcEntity_t *entity = &GTcEntity[firer];
    _WeaponsArms_t arms;
    _WeaponsArmsOf(entity, &arms);
    // Patience never reaches past the turn. At 5.0 s with patience 3 and the turn ending at 6.0,
    // it becomes 1, and it shrinks towards 0 so that waiting banks fire before the end.
    if (t + arms.patience > GTcTurnEnd)
        arms.patience = GTcTurnEnd - t;
    if (!TcEntityIndexIsValid(arms.target))
        return 0;
    TcEntity_t *target = &GTcEntity[arms.target];
    if (!_WeaponsIsActive(target) || !_WeaponsIsUnit(target) || _WeaponsIsHidden(target))
        return 0;
    double d = _WeaponsSurfaceDistance(entity, target);
    for (int32_t bank = 0; bank < 2; bank++) {
        TcBeamWeapon_t *beam = arms.bank[bank];
        if (beam == nullptr)
            continue;
        // The clock is in ticks and advances even while the target is out of range or arc, so a
        // bank can be ready when the target comes in.
        beam->elapsed += (int32_t)WEAPONS_STEP_TICKS;
        if (beam->shotsFired < beam->shots) {
            // Tracking comes first, because firing rolls against the chance and stamps the event
            // with the time stored here.
            WeaponsBeamTrack(entity, beam, target, d, t);
            WeaponsBeamFire(firer, beam, bank, arms.target, arms.patience);
        }
    }
    return _WeaponsHasShotsLeft(&arms);
}

// Keeps the first, best and latest firing solution of a bank. Chances of 300, 500 and 400 in turn
// leave first 300, best 500 and last 400. When the target is touching, out of range, outside all
// arcs or the chance is not positive, the stored solution stays as it was.
void WeaponsBeamTrack(const TcEntity_t *firer, TcBeamWeapon_t *beam, TcEntity_t *target, double d, double t)
{
    if (d <= TC_EPSILON || d > beam->range)
        return;
    if (WeaponsMountMask(firer, target) == 0)
        return;
    int32_t chance = WeaponsBeamHitChance(beam, TcEntityHull(target), d);
    int32_t c = chance + WeaponsTacticBonus(firer, target);
    // Only positive chances are stored, so a stored solution can never be mistaken for the empty
    // value 0.
    if (c <= 0)
        return;
    if (beam->firstChance == 0) {
        beam->firstTime = t;
        beam->firstChance = c;
    }
    // Only a strictly better chance replaces the best one, so equal chances keep the earliest
    // time.
    if (beam->bestChance == 0 || beam->bestChance < c) {
        beam->bestTime = t;
        beam->bestChance = c;
    }
    beam->lastTime = t;
    beam->lastChance = c;
}

// 1 when the bank waits for a better chance: the target would survive a
// full volley, the chance is below 90 percent and not getting worse, the
// firer is healthy, nothing was fired yet and the target has been tracked
// for less than the patience.
static int32_t _WeaponsHoldsFire(TcEntity_t *firer, const TcBeamWeapon_t *beam, const TcHull_t *targetHull,
                                 double patience)
{
    // Strength is the firer's shields and hit points as a percentage of their maximum: 80 + 40 out
    // of 100 + 100 is 60. A maximum of 0 counts as strength 0, which means no waiting.
    const TcHull_t *own = TcEntityHull(firer);
    int64_t full = (int64_t)own->shieldMax + own->hitPointMax;
    int64_t strength = full > 0 ? ((int64_t)own->hitPoints + own->shields) * 100 / full : 0;
    // The volley is tried on a copy, so asking whether to wait changes nothing on the target.
    TcHull_t volley = *targetHull;
    WeaponsApplyDamage(&volley, beam->damage * beam->shots, beam->multiplier, beam->penetration);
    // As every condition must hold, one failing is enough to fire. A chance that drops below the
    // best so far ends the wait at once.
    return volley.hitPoints > 0 && beam->lastChance < WEAPONS_HOLD_CHANCE && strength > WEAPONS_HOLD_STRENGTH &&
           beam->shotsFired == 0 && beam->lastTime - beam->firstTime < patience &&
           beam->lastChance >= beam->bestChance;
}

// Fires as many shots as the clock allows and records them as one event. Damage is worked out on a
// copy of the target's hull; WeaponsResolveDamage later puts the event's total on the real one.
// The returns before the loop use no random draw.
void WeaponsBeamFire(int32_t firer, TcBeamWeapon_t *beam, int32_t bank, int32_t target, double patience)
{
    // A bank that found no firing solution this turn has nothing to fire at.
    if (beam->bestChance <= 0 || beam->elapsed < beam->interval)
        return;
    TcEntity_t *entity = &GTcEntity[firer];
    TcEntity_t *aimed = &GTcEntity[target];
    TcHull_t *real = TcEntityHull(aimed);
    if (_WeaponsHoldsFire(entity, beam, real, patience))
        return;
    double d = _WeaponsSurfaceDistance(entity, aimed);
    // Successive shots of the burst wear down this copy, so the loop can stop when the target
    // would be destroyed.
    TcHull_t copy = *real;
    uint32_t mask = WeaponsMountMask(entity, aimed);
    if (mask == 0)
        return;
    int32_t hits = 0, misses = 0, total = 0;
    do {
        // Each shot, hit or miss, pays one interval. An elapsed time of 10 with interval 4 allows
        // two shots and keeps 2 for later.
        beam->elapsed -= beam->interval;
        beam->shotsFired += 1;
        int32_t roll = WeaponsRollThousandths(_WeaponsDraw(WEAPONS_DRAW_BEAM_SHOT));
        // Rolls run from 0 to 999 and a roll equal to the chance still hits: chance 500 hits on 0
        // to 500. From 999 upwards no shot can miss.
        if (roll > beam->lastChance) {
            misses++;
            // In a do loop this jumps to the condition, so a miss still faces the tests for time
            // and remaining shots.
            continue;
        }
        hits++;
        int32_t damage = WeaponsBeamDamageAtRange(beam, d);
        if (damage > 0) {
            total += damage * beam->multiplier;
            WeaponsApplyDamage(&copy, damage, beam->multiplier, beam->penetration);
            // The real record gets only the hit mark here, since the damage itself stays on the
            // copy.
            real->hullFlags |= copy.hullFlags & TC_HULL_HIT;
        }
    } while (copy.hitPoints > 0 && beam->elapsed >= beam->interval && beam->shotsFired < beam->shots);

    TCBeamFired_t fired;
    // The record is copied whole into the event list, so every byte must be set.
    std::memset(&fired, 0, sizeof(fired));
    fired.firer = firer;
    fired.target = target;
    fired.hits = hits;
    fired.misses = misses;
    fired.damage = total;
    fired.mountMask = mask;
    // Read after the loop, so it is the state the burst's draws left behind.
    fired.seed = RandomGetCombatSeed();
    if (bank == 1)
        fired.flags |= TC_BEAM_FROM_BANK_1;
    _WeaponsReport(real, &copy, &aimed->pfs, TC_BEAM_SHIELDS_DOWN, TC_BEAM_DESTROYED, &fired.flags, &fired.outcome);
    TcEventArgs_t args = {0, 0, 0, &fired};
    TcEventRecordAt(_WeaponsTick(beam->lastTime), TC_EVENT_BEAM_FIRED, &args);
    // The counter gets the full total of the hits, including what the target's shields absorbed.
    _WeaponsAddSideDamage(entity, total);
}

// ---------------------------------------------------------------------------
// Torpedoes

// The entity a unit's torpedoes are aimed at; -1 none.
static int32_t _WeaponsTorpedoTarget(TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP: {
        const Ship_t *record = &entity->ship.shipData;
        // A ship's target number is an entity or a group depending on this flag. For a group the
        // torpedoes go for its leader, or its first entity when it has no leader.
        if ((record->flags & TC_SHIP_TARGET_IS_ENTITY) != 0)
            return record->target;
        if (record->target < 0 || record->target >= GTcGroupCount)
            return -1;
        const TcGroup_t *group = &GTcGroup[record->target];
        return group->leader != -1 ? group->leader : group->firstEntity;
    }
    case TC_ENTITY_MONSTER:
        return entity->monster.monsterData.target;
    case TC_ENTITY_STARBASE:
        return entity->base.target;
    default:
        return -1;
    }
}

// Fills the list with the target first and then the other active units of its group in array
// order, so the ordered target is preferred. The list needs room for GTcEntityCount entries. The
// target is added without a test; WeaponsTorpedoDecide drops it if it is inactive.
int32_t WeaponsTorpedoCandidates(int32_t target, int32_t *list)
{
    int32_t count = 0;
    list[count++] = target;
    int32_t group = GTcEntity[target].group;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (i != target && _WeaponsIsActive(entity) && _WeaponsIsUnit(entity) && entity->group == group)
            list[count++] = i;
    }
    return count;
}

// The launcher's hit chance against the entity, at most 1000.
static int32_t _WeaponsTorpedoChance(const TcTorpedoLauncher_t *launcher, TcEntity_t *entity)
{
    int32_t c = (launcher->accuracy - TcEntityHull(entity)->defence) * 10;
    // The cap keeps the needed-damage sum meaningful, as more than certain would understate it.
    // There is no lower bound, so callers must reject values below 1.
    return c < 1000 ? c : 1000;
}

// Searches for launches by trying each launch time t and then looking ahead, time by time, for a
// candidate whose distance from the launch point matches the torpedo's flight. A match launches at
// once, at most one per launch time. The replay view moves during the search, so entity states
// belong to whatever time was sought last.
void WeaponsTorpedoDecide(int32_t launcherEntity, double start, double end)
{
    TcEntity_t *entity = &GTcEntity[launcherEntity];
    TcTorpedoLauncher_t *launcher = TcInfoGetTorpedoLauncher(entity);
    if (launcher->range <= 0.0 || launcher->fired >= launcher->torpedoes)
        return;
    int32_t target = _WeaponsTorpedoTarget(entity);
    if (!TcEntityIndexIsValid(target) || !_WeaponsIsUnit(&GTcEntity[target]))
        return;

    std::vector<int32_t> list((size_t)GTcEntityCount);
    // Indexed by entity and not by place in the list, because the list is reordered and rebuilt
    // below.
    std::vector<int32_t> need((size_t)GTcEntityCount, 0);
    int32_t count = WeaponsTorpedoCandidates(target, list.data());
    for (int32_t k = 0; k < count; k++) {
        TcEntity_t *q = &GTcEntity[list[k]];
        int32_t c = _WeaponsTorpedoChance(launcher, q);
        if (c > 0) {
            const TcHull_t *hull = TcEntityHull(q);
            // Damage to send at a candidate: one and a half times its strength, divided by the
            // chance. Shields and hit points of 200 in total need 300 at chance 1000 and 600 at
            // chance 500.
            need[(size_t)list[k]] = (int32_t)(((int64_t)hull->shields + hull->hitPoints) * 1500 / c);
        }
    }

    // The index of the last event applied, which lets the next seek go on from there instead of
    // replaying the turn.
    uint32_t seek = 0;
    for (int32_t step = 0;; step++) {
        // Computed from the step number and not summed up, so rounding errors do not build up.
        double t = start + WEAPONS_TORPEDO_STEP * step;
        if (t > end)
            break;
        seek = TcEventListSeek(t, seek, nullptr, nullptr);
        if (!_WeaponsIsActive(entity))
            break;
        // Position and heading at launch are copied now, because the look-ahead moves the launcher
        // along with everything else.
        TcVector_t from = entity->pfs.position;
        TcVector_t heading;
        VectorFromAngles(&entity->pfs.angles, &heading);
        // The look-ahead of the previous launch time struck out candidates, so the list is built
        // anew.
        count = WeaponsTorpedoCandidates(target, list.data());
        int32_t launched = 0;
        for (int32_t ahead = 1; count > 0 && !launched; ahead++) {
            double tau = t + WEAPONS_TORPEDO_STEP * ahead;
            if (tau > end)
                break;
            double flight = WEAPONS_TORPEDO_SPEED * (tau - t - WEAPONS_TORPEDO_STEP);
            seek = TcEventListSeek(tau, seek, nullptr, nullptr);
            int32_t k = 0;
            while (k < count) {
                int32_t index = list[(size_t)k];
                TcEntity_t *q = &GTcEntity[index];
                TcVector_t toward = {q->pfs.position.x - from.x, q->pfs.position.y - from.y,
                                     q->pfs.position.z - from.z};
                double distance = VectorLength(&toward);
                double radii = q->radius + entity->radius;
                TcVector_t unit = toward;
                VectorNormalize(&unit);
                // These tests rule a candidate out for the rest of this launch time: inactive, no
                // chance to hit, enough damage already sent, too near, too far or outside the
                // forward arc.
                if (!_WeaponsIsActive(q) || _WeaponsTorpedoChance(launcher, q) < 1 || need[(size_t)index] < 1 ||
                    distance < radii + launcher->launchDistance || distance > launcher->range + radii ||
                    VectorDot(&unit, &heading) < WEAPONS_TORPEDO_ARC_COS) {
                    // The last entry takes the freed place and k stays, so the moved entry is
                    // examined next.
                    list[(size_t)k] = list[(size_t)(count - 1)];
                    count--;
                    continue;
                }
                double off = distance - flight;
                // The torpedo must be within one target radius of the target's centre distance;
                // otherwise the candidate stays listed for a later time.
                if ((off < 0.0 ? -off : off) > q->radius) {
                    k++;
                    continue;
                }
                // WeaponsTorpedoLaunch reads the launch time and the meeting point from the
                // launcher, so both must be set before the call.
                launcher->fireTime = t;
                launcher->firePoint = q->pfs.position;
                // A launcher's missile slots follow directly behind it in the entity array: entity
                // 10 with 2 torpedoes fired uses slot 13. The count may only go up after the
                // launch.
                int32_t missile = launcherEntity + launcher->fired + 1;
                WeaponsTorpedoLaunch(launcherEntity, launcher, missile, index);
                // Once the need falls below 1 the candidate is struck out, which spreads later
                // torpedoes over the rest of the group.
                need[(size_t)index] -= launcher->damage * launcher->multiplier;
                launcher->fired += 1;
                launched = 1;
                break;
            }
        }
        // The launch inserted events in time order, so an index kept from before may now name a
        // different event.
        if (launched) {
            if (launcher->fired >= launcher->torpedoes)
                break;
            // The next step replays from the start of the list.
            seek = 0;
        }
    }
}

// Prepares the missile slot, rolls for a hit, picks an aim point and records the launch. A torpedo
// that hits is also followed to its impact here, while a miss gets no hit event. The draws come in
// the order hit, offset (only for a hit), angle.
void WeaponsTorpedoLaunch(int32_t launcherEntity, TcTorpedoLauncher_t *launcher, int32_t missile, int32_t target)
{
    if (!GASSERT_MSG(TcEntityIndexIsValid(missile) && GTcEntity[missile].type == TC_ENTITY_MISSILE,
                     "missile->type == TC_ENTITY_MISSILE"))
        return;
    TcEntity_t *firer = &GTcEntity[launcherEntity];
    TcEntity_t *slot = &GTcEntity[missile];
    TcEntity_t *aimed = &GTcEntity[target];
    double t = launcher->fireTime;
    slot->pathKind = TC_PATH_NONE;
    slot->pathStartTime = t;
    slot->maxSpeed = WEAPONS_TORPEDO_SPEED;
    slot->missile.target = target;
    // The slot keeps its own copy of the launcher, from which WeaponsTorpedoHit takes the damage.
    slot->missile.warhead = *launcher;
    // A reused slot must lose this mark, or WeaponsMissileGuide would not record a path for the
    // new torpedo.
    slot->missile.missileFlags &= ~TC_MISSILE_PATH_RECORDED;

    int32_t chance = WeaponsTorpedoHitChance(launcher, TcEntityHull(aimed));
    int32_t hit = WeaponsRollThousandths(_WeaponsDraw(WEAPONS_DRAW_TORPEDO_HIT)) <= chance;
    // A miss aims 1.1 radii beside the meeting point and a hit less than 0.9 radii. For radius 50
    // that is 55 against a value from 0 to under 45.
    double offset = 1.1 * aimed->radius;
    if (hit)
        offset = _WeaponsDraw(WEAPONS_DRAW_TORPEDO_OFFSET) * (1.0 / 2147483648.0) * 0.9 * aimed->radius;
    // Dividing by 2^31 brings the draw into 0 to just under 1, so the angle covers one full turn
    // around the line of fire.
    double angle = _WeaponsDraw(WEAPONS_DRAW_TORPEDO_ANGLE) * (1.0 / 2147483648.0) * TC_TWO_PI;
    TcAngles_t line;
    VectorAnglesTo(&firer->pfs.position, &launcher->firePoint, &line);
    TcVector_t across;
    VectorLateralFromAngles(&line, angle, &across);
    TcVector_t aim = {launcher->firePoint.x + across.x * offset, launcher->firePoint.y + across.y * offset,
                      launcher->firePoint.z + across.z * offset};

    TCProjFired_t fired;
    std::memset(&fired, 0, sizeof(fired));
    fired.firer = launcherEntity;
    fired.target = target;
    fired.missile = missile;
    fired.flags = 0;
    fired.aimPoint = aim;
    TcEventArgs_t args = {0, 0, 0, &fired};
    TcEventRecordAt(_WeaponsTick(t), TC_EVENT_PROJ_FIRED, &args);

    TCPfs_t state;
    std::memset(&state, 0, sizeof(state));
    state.position = firer->pfs.position;
    VectorAnglesTo(&state.position, &aim, &state.angles);
    state.speed = WEAPONS_TORPEDO_SPEED;
    state.cloaked = 0;
    // WeaponsMissileLinePath starts from planState, and _WeaponsResetForPass restores pfs from it,
    // so both must hold the launch state.
    slot->planState = state;
    slot->pfs = state;
    slot->missile.aimPoint = aim;
    slot->missile.launchTime = t;
    slot->missile.launcher = launcherEntity;
    if (!hit)
        return;

    // A torpedo that hits is flown at once along its line.
    TcVector_t direction = {aim.x - state.position.x, aim.y - state.position.y, aim.z - state.position.z};
    VectorNormalize(&direction);
    double stepLength = WEAPONS_TORPEDO_SPEED * WEAPONS_TORPEDO_STEP;
    for (int32_t k = 1;; k++) {
        double s = t + WEAPONS_TORPEDO_STEP * k;
        // A torpedo that has not reached its target by the end of the turn records no hit, even if
        // the roll was a hit.
        if (s > GTcTurnEnd)
            break;
        // The target itself is moved and not put back; the caller's next seek starts over and
        // restores it.
        _WeaponsMoveTo(aimed, s);
        TcVector_t at = {state.position.x + direction.x * stepLength * k,
                         state.position.y + direction.y * stepLength * k,
                         state.position.z + direction.z * stepLength * k};
        slot->pfs.position = at;
        // The test is against the target's moving body, so the impact time is the first step that
        // finds the torpedo inside its radius.
        if (VectorDistance(&at, &aimed->pfs.position) <= aimed->radius) {
            WeaponsTorpedoHit(missile, target, s);
            break;
        }
    }
    // The steps above overwrote the position, so the slot is returned to its launch state.
    slot->pfs = state;
}

// Records the impact and credits the damage to the launcher's side. As with beams, the damage is
// tried on a copy, and the event carries it to WeaponsResolveDamage.
void WeaponsTorpedoHit(int32_t missile, int32_t target, double time)
{
    TcEntity_t *slot = &GTcEntity[missile];
    TcEntity_t *aimed = &GTcEntity[target];
    slot->missile.hitTime = time;
    const TcTorpedoLauncher_t *warhead = &slot->missile.warhead;
    TcHull_t *real = TcEntityHull(aimed);
    TcHull_t copy = *real;
    WeaponsApplyDamage(&copy, warhead->damage, warhead->multiplier, 0);
    // The target counts as hit even when its shields absorbed everything.
    real->hullFlags |= TC_HULL_HIT;

    TCProjHit_t hit;
    std::memset(&hit, 0, sizeof(hit));
    hit.target = target;
    hit.missile = missile;
    VectorFromAngles(&slot->planState.angles, &hit.impact);
    // The flight direction is reversed, so the vector points from the target back towards where
    // the torpedo came from.
    hit.impact = TcVector_t{-hit.impact.x, -hit.impact.y, -hit.impact.z};
    hit.damage = warhead->damage * warhead->multiplier;
    _WeaponsReport(real, &copy, &aimed->pfs, TC_HIT_SHIELDS_DOWN, TC_HIT_DESTROYED, &hit.flags, &hit.outcome);
    TcEventArgs_t args = {0, 0, 0, &hit};
    TcEventRecordAt(_WeaponsTick(time), TC_EVENT_PROJ_HITS, &args);
    if (TcEntityIndexIsValid(slot->missile.launcher))
        _WeaponsAddSideDamage(&GTcEntity[slot->missile.launcher], hit.damage);
}

// ---------------------------------------------------------------------------
// The living ship's pulse

void WeaponsThrennelPulse(int32_t monster, uint32_t endTick)
{
    TcEntity_t *entity = &GTcEntity[monster];
    if (entity->monster.monsterData.order == TACTIC_RETREAT)
        return;
    // Milliseconds become ticks, 1000 giving 65536. The 64-bit product avoids an overflow before
    // the division.
    uint32_t span = (uint32_t)((uint64_t)WEAPONS_PULSE_MILLISECONDS * 65536u / 1000u);
    // The ticks are unsigned, so without this test the subtraction below would wrap round to a
    // huge start time.
    if (endTick < span)
        return;
    uint32_t startTick = endTick - span;
    // Only the monster is brought to the start of the pulse, which is enough to see whether it is
    // still active then.
    TcEventListReplayEntity(monster, startTick);
    TcHull_t *own = TcEntityHull(entity);
    // The monster pulses only after it has been hit.
    if (!_WeaponsIsActive(entity) || (own->hullFlags & TC_HULL_HIT) == 0)
        return;
    TcEventArgs_t pulse = {monster, 0, 0, nullptr};
    TcEventRecordAt(startTick, TC_EVENT_THRENNEL_PULSE, &pulse);

    const TcBeamWeapon_t *beam = &entity->monster.beam;
    // Marks entities the front has reached, so that each is dealt with at most once.
    std::vector<uint8_t> struck((size_t)GTcEntityCount, 0);
    double start = _WeaponsSeconds(startTick);
    double seconds = WEAPONS_PULSE_MILLISECONDS / 1000.0;
    int32_t steps = DetDoubleToInt32Floor(seconds / WEAPONS_TORPEDO_STEP + 0.5);
    for (int32_t k = 1; k <= steps; k++) {
        double s = start + WEAPONS_TORPEDO_STEP * k;
        TcEventListPlayTo(s, nullptr, nullptr);
        // The front grows evenly and reaches the beam's range at the end of the pulse: for range
        // 1000 it stands at 500 halfway through.
        double front = beam->range * (WEAPONS_TORPEDO_STEP * k) / seconds;
        int32_t waiting = 0;
        for (int32_t i = 0; i < GTcEntityCount; i++) {
            TcEntity_t *other = &GTcEntity[i];
            if (i == monster || struck[(size_t)i] || !_WeaponsIsActive(other))
                continue;
            if (other->type != TC_ENTITY_SHIP && other->type != TC_ENTITY_STARBASE)
                continue;
            double distance = VectorDistance(&other->pfs.position, &entity->pfs.position);
            if (distance > front) {
                // Counts those the front has not reached yet. When a step finds none, the later
                // steps have nothing to do.
                waiting++;
                continue;
            }
            // Marked before the damage is known, so a target that takes none is not tried again as
            // the front moves on.
            struck[(size_t)i] = 1;
            int32_t damage = WeaponsBeamDamageAtRange(beam, distance);
            TcHull_t *real = TcEntityHull(other);
            TcHull_t copy = *real;
            if (WeaponsApplyDamage(&copy, damage, 1, 0) == 0)
                continue;
            real->hullFlags |= TC_HULL_HIT;
            TCThrennelHit_t hit;
            std::memset(&hit, 0, sizeof(hit));
            hit.monster = monster;
            hit.target = i;
            hit.direction = TcVector_t{entity->pfs.position.x - other->pfs.position.x,
                                       entity->pfs.position.y - other->pfs.position.y,
                                       entity->pfs.position.z - other->pfs.position.z};
            VectorNormalize(&hit.direction);
            hit.damage = damage;
            _WeaponsReport(real, &copy, &other->pfs, TC_HIT_SHIELDS_DOWN, TC_HIT_DESTROYED, &hit.flags, &hit.outcome);
            TcEventArgs_t args = {0, 0, 0, &hit};
            TcEventRecordAt(_WeaponsTick(s), TC_EVENT_THRENNEL_HITS, &args);
        }
        if (waiting == 0)
            break;
    }
}

// ---------------------------------------------------------------------------
// Damage resolution

// Rewrites a damaged party's flags and outcome after its real record took
// the damage: the shields-down and destroyed bits, the final state at time.
static void _WeaponsRewrite(TcEntity_t *entity, int32_t shieldsBefore, double time, uint32_t *flags,
                            uint32_t shieldsBit, uint32_t destroyedBit, TcOutcome_t *outcome)
{
    // The bits set at recording came from a hull copy of that moment. They are cleared and set
    // again, because earlier events may have changed what this damage does.
    const TcHull_t *hull = TcEntityHull(entity);
    *flags &= ~(shieldsBit | destroyedBit);
    if (shieldsBefore > 0 && hull->shields == 0)
        *flags |= shieldsBit;
    TCPfs_t finalState;
    std::memset(&finalState, 0, sizeof(finalState));
    if (hull->hitPoints < 1) {
        *flags |= destroyedBit;
        // The destroyed entity's state must be that of the event's time, which is what the outcome
        // keeps in place of shields and hit points.
        _WeaponsStateAt(entity, time, &finalState);
    }
    _WeaponsOutcome(hull, &finalState, outcome);
}

// A hit's damage on its target's real record, its event rewritten.
static void _WeaponsResolveHit(int32_t target, int32_t damage, double time, uint32_t *flags, uint32_t shieldsBit,
                               uint32_t destroyedBit, TcOutcome_t *outcome)
{
    TcEntity_t *entity = &GTcEntity[target];
    TcHull_t *hull = TcEntityHull(entity);
    int32_t before = hull->shields;
    // The damage in the event already includes the multiplier, so 1 is passed to avoid counting it
    // twice.
    WeaponsApplyDamage(hull, damage, 1, 0);
    _WeaponsRewrite(entity, before, time, flags, shieldsBit, destroyedBit, outcome);
}

static int32_t _WeaponsPartyActive(int32_t index)
{
    return TcEntityIndexIsValid(index) && _WeaponsIsActive(&GTcEntity[index]) && TcEntityHull(&GTcEntity[index]) != nullptr;
}

// A torpedo's or the pulse's hit: its target at targetOffset, its damage,
// flags and outcome where both records keep them. whenInactive: the result
// for a target no longer active.
static_assert(offsetof(TCThrennelHit_t, damage) == offsetof(TCProjHit_t, damage));
static_assert(offsetof(TCThrennelHit_t, flags) == offsetof(TCProjHit_t, flags));
static_assert(offsetof(TCThrennelHit_t, outcome) == offsetof(TCProjHit_t, outcome));

// Applies a hit to the real hull and writes new flags and outcome into the payload. The fields are
// copied in and out one by one, so either record type can be handled through the same offsets. An
// inactive target leaves the payload unchanged.
static int32_t _WeaponsResolveHitPayload(uint8_t *payload, size_t targetOffset, double time, int32_t whenInactive)
{
    int32_t target = 0, damage = 0;
    uint32_t flags = 0;
    TcOutcome_t outcome;
    std::memcpy(&target, payload + targetOffset, sizeof(target));
    if (!_WeaponsPartyActive(target))
        return whenInactive;
    std::memcpy(&damage, payload + offsetof(TCProjHit_t, damage), sizeof(damage));
    std::memcpy(&flags, payload + offsetof(TCProjHit_t, flags), sizeof(flags));
    _WeaponsResolveHit(target, damage, time, &flags, TC_HIT_SHIELDS_DOWN, TC_HIT_DESTROYED, &outcome);
    std::memcpy(payload + offsetof(TCProjHit_t, flags), &flags, sizeof(flags));
    std::memcpy(payload + offsetof(TCProjHit_t, outcome), &outcome, sizeof(outcome));
    return 1;
}

// The damage of one event; 0 when the event is skipped.
static int32_t _WeaponsResolveEvent(const TcEvent_t *event, uint8_t *payload)
{
    double time = _WeaponsSeconds(event->time);
    switch (event->type) {
    case TC_EVENT_BEAM_FIRED: {
        TCBeamFired_t beam;
        std::memcpy(&beam, payload, sizeof(beam));
        // Both sides must still be active: a beam does nothing if its firer was destroyed by an
        // earlier event.
        if (!_WeaponsPartyActive(beam.firer) || !_WeaponsPartyActive(beam.target))
            return 0;
        _WeaponsResolveHit(beam.target, beam.damage, time, &beam.flags, TC_BEAM_SHIELDS_DOWN, TC_BEAM_DESTROYED,
                           &beam.outcome);
        std::memcpy(payload, &beam, sizeof(beam));
        return 1;
    }
    case TC_EVENT_PROJ_FIRED: {
        TCProjFired_t fired;
        std::memcpy(&fired, payload, sizeof(fired));
        // A launch depends only on its firer; whether the target still exists matters when the hit
        // is resolved.
        return TcEntityIndexIsValid(fired.firer) && _WeaponsIsActive(&GTcEntity[fired.firer]);
    }
    case TC_EVENT_PROJ_HITS:
        // A hit on a lost target is skipped for a torpedo, but for the pulse below it is still
        // passed on to be applied.
        return _WeaponsResolveHitPayload(payload, offsetof(TCProjHit_t, target), time, 0);
    case TC_EVENT_THRENNEL_HITS:
        return _WeaponsResolveHitPayload(payload, offsetof(TCThrennelHit_t, target), time, 1);
    case TC_EVENT_RAM: {
        TCRam_t ram;
        std::memcpy(&ram, payload, sizeof(ram));
        if (!_WeaponsPartyActive(ram.rammer) || !_WeaponsPartyActive(ram.rammed))
            return 0;
        TcEntity_t *rammer = &GTcEntity[ram.rammer];
        TcEntity_t *rammed = &GTcEntity[ram.rammed];
        int32_t rammerShields = TcEntityHull(rammer)->shields;
        int32_t rammedShields = TcEntityHull(rammed)->shields;
        // Ramming goes straight to the hull and leaves the shields as they are. Both parties take
        // their damage before either result is written.
        WeaponsApplyHullDamage(TcEntityHull(rammer), ram.rammerDamage);
        WeaponsApplyHullDamage(TcEntityHull(rammed), ram.rammedDamage);
        // A shields bit of 0 means that no such flag is cleared or set for a ram.
        _WeaponsRewrite(rammer, rammerShields, time, &ram.flags, 0, TC_RAM_RAMMER_DESTROYED, &ram.rammerOutcome);
        _WeaponsRewrite(rammed, rammedShields, time, &ram.flags, 0, TC_RAM_RAMMED_DESTROYED, &ram.rammedOutcome);
        std::memcpy(payload, &ram, sizeof(ram));
        return 1;
    }
    default:
        return 1;
    }
}

static void _WeaponsResetForPass(TcEntity_t *entity)
{
    // Starts the entity again from its turn-start state. The stored trigonometry belongs to the
    // old angles and must be renewed with them, and dropping the path keeps it in place until a
    // path event is applied.
    entity->pfs = entity->planState;
    VectorNormalizeAngle(entity->pfs.angles.heading, &entity->headingTrig);
    VectorNormalizeAngle(entity->pfs.angles.pitch, &entity->pitchTrig);
    VectorNormalizeAngle(entity->pfs.angles.roll, &entity->rollTrig);
    entity->pathKind = TC_PATH_NONE;
}

// Walks the list in time order, puts each event's damage on the real hulls and writes the true
// result back into the list. Since destruction takes effect as the walk goes on, later events of a
// lost entity are skipped here.
void WeaponsResolveDamage(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        _WeaponsResetForPass(entity);
        entity->stateTime = -1.0;
        entity->eventTick = -1;
    }
    for (uint32_t index = 0; index < GEventIndex; index++) {
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(index, &event, &payload);
        if (event.type == TC_EVENT_NOEVENT)
            continue;
        uint8_t *writable = payload != nullptr && event.data != 0 ? GEventList + event.data : nullptr;
        // The payload is rewritten in place before it is applied, so this pass and later replays
        // use the same result.
        if (writable != nullptr && !_WeaponsResolveEvent(&event, writable))
            continue;
        TcEventApply(&event, payload);
    }
}

// ---------------------------------------------------------------------------
// Torpedo flight

void WeaponsMissileLinePath(int32_t missile)
{
    // The LINE event takes its path from this buffer, so without it there is nothing to record.
    if (!GASSERT(GSpline != nullptr))
        return;
    TcEntity_t *slot = &GTcEntity[missile];
    const TCPfs_t *launch = &slot->planState;
    double distance = VectorDistance(&launch->position, &slot->missile.aimPoint);
    double startSpeed = launch->speed;
    double endSpeed = launch->speed;
    double launchTime = slot->missile.launchTime;
    std::memset(GSpline->wayPoints, 0, 2 * sizeof(TCWayPoint_t));
    GSpline->wayPoints[0].state = *launch;
    GSpline->wayPoints[0].time = launchTime;
    GSpline->wayPoints[1].state = *launch;
    GSpline->wayPoints[1].state.position = slot->missile.aimPoint;
    GSpline->wayPoints[1].state.speed = endSpeed;
    GSpline->wayPoints[1].arcLength = distance;
    double speeds = startSpeed + endSpeed;
    // Distance over mean speed: 600 units at 300 throughout take 1200 / 600 = 2 seconds. The
    // arrival may lie after the end of the turn. Two speeds of 0 give no flight time instead of a
    // division by 0.
    GSpline->wayPoints[1].time = launchTime + (speeds > 0.0 ? 2.0 * distance / speeds : 0.0);
    // Two way-points and no control points describe a straight line, and the counts must be set
    // before the event is recorded.
    GSpline->numWayPoints = 2;
    GSpline->numControlPoints = 0;
    GSpline->totalLength = distance;
    TcEventArgs_t args = {missile, 0, 0, nullptr};
    // The launch event already holds this tick, so the list places the LINE after it.
    TcEventRecordAt(_WeaponsTick(launchTime), TC_EVENT_LINE, &args);
}

void WeaponsMissileGuide(int32_t missile)
{
    TcEntity_t *slot = &GTcEntity[missile];
    // The mark makes this safe to repeat in every pass over the missiles; a second call for the
    // same launch records nothing.
    if ((slot->missile.missileFlags & TC_MISSILE_PATH_RECORDED) != 0)
        return;
    WeaponsMissileLinePath(missile);
    slot->missile.missileFlags |= TC_MISSILE_PATH_RECORDED;
}

static void _WeaponsGuideActiveMissiles(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (entity->type == TC_ENTITY_MISSILE && _WeaponsIsActive(entity) &&
            (entity->missile.missileFlags & TC_MISSILE_PATH_RECORDED) == 0)
            WeaponsMissileGuide(i);
    }
}

void WeaponsMissileFlight(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (entity->type != TC_ENTITY_MISSILE)
            continue;
        _WeaponsResetForPass(entity);
        // Missiles start inactive, so one gets a path only after an applied event has made it
        // active again.
        entity->flags &= (uint16_t)~TC_FLAG_ACTIVE;
        entity->stateTime = 0.0;
    }
    // Guiding records events, so the count is read afresh each round and may grow during the loop.
    for (uint32_t index = 0; index < GEventIndex; index++) {
        // Runs before the event is read, so a missile launched by the previous event has its path
        // in the list in time.
        _WeaponsGuideActiveMissiles();
        // A LINE just recorded may have landed at this index: take the
        // event here afresh.
        TcEvent_t event;
        const uint8_t *payload;
        TcEventGet(index, &event, &payload);
        TcEventApply(&event, payload);
    }
    // A missile launched by the very last event has had no further round to receive its path.
    _WeaponsGuideActiveMissiles();
    uint32_t end = _WeaponsTick(GTcTurnEnd);
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (entity->type != TC_ENTITY_MISSILE || !_WeaponsIsActive(entity))
            continue;
        TcEventArgs_t args = {i, 0, 0, nullptr};
        // Missiles still flying at the end all ask for the same tick; the list moves each one past
        // the last, so the stamps stay unique.
        TcEventRecordAt(end, TC_EVENT_IS_IN_COMBAT, &args);
    }
}

// ---------------------------------------------------------------------------
// The phase

void WeaponsStep(uint32_t startTick, uint32_t endTick)
{
    // Runs the phase in a fixed order. Beams come first, so the torpedo search replays a turn that
    // already contains them, and the pulse follows both. Damage is resolved once all shots are
    // recorded, validation then turns events of lost entities into NOEVENT, and the flight pass
    // comes last so that it works on the validated launches.
    int32_t starbasesFire = WeaponsStarbaseMayFire();
    // Must come before the beam steps, or solutions left from the previous turn would be taken as
    // found in this one.
    WeaponsClearSolutions();
    WeaponsBeamSteps(startTick, endTick, starbasesFire);
    double start = _WeaponsSeconds(startTick);
    double end = _WeaponsSeconds(endTick);
    for (int32_t i = 0; i < GTcEntityCount; i++)
        if (_WeaponsMayFire(&GTcEntity[i], starbasesFire))
            WeaponsTorpedoDecide(i, start, end);
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (entity->type == TC_ENTITY_MONSTER &&
            MonsterKindDoes(entity->monster.monsterData.owner, MONSTER_KIND_PULSE)) {
            WeaponsThrennelPulse(i, endTick);
            // At most one monster pulses in a turn: the first of that kind in the array.
            break;
        }
    }
    WeaponsResolveDamage();
    TcEventListValidate();
    WeaponsMissileFlight();
}
