// The combat records: the battle's set-up from the order of battle, its
// clean-up, and what each event of the list does to the entities when the
// list is replayed.
#include "lib/tactical/tc.h"

#include <cstring>
#include <limits>

#include "lib/detmath/detmath.h"
#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/ai/aitarget.h"
#include "lib/tactical/tcmath/vector.h"
#include "lib/tactical/tcmodel.h"
#include "lib/tactical/tcutil/tcfile.h"
#include "platform/os/osassert.h"
#include "source/game/military/shipclass.h"
#include "source/system/memory.h"

// All units of the battle stand in this one block, each directly followed by its own missile
// slots, and an entity is named everywhere by its index here. Events carry the same indexes, so
// the order in which _TcFill lays units out must not change while a recorded list is in use. The
// pointer is null between battles, and TcSetupBattle refuses to start when it is not.
TcEntity_t *GTcEntity;
int32_t GTcEntityCount;
// Holds a record for each group that has ships; empty groups of the order of battle get none, so
// an index here is not a group kind.
TcGroup_t *GTcGroup;
int32_t GTcGroupCount;
// Set-up changes what this points to: its ship pointers are redirected to the record copies inside
// GTcEntity, so the entity block must not move while the order of battle is being read.
OrderOfBattle_t *GOrderOfBattle;
const double GTcUnitDistance = 20.0;
double GTcHalfUnitDistance = 10.0;
TcVector_t GTcBattleCentre;
TcVector_t GTcStarbasePosition;
int32_t GTcCombatTurn;
int32_t GTcViewTurn;
int32_t GTcSpectatorTurn;
// Indexed by crew level: level 0 gives 100 and level 4 gives 25. Monsters and starbases do not use
// the table and are given 100.
const int32_t GTcDamageConductance[TC_CREW_LEVELS] = {100, 90, 75, 60, 25};
// Indexed by group kind and used as a ship's maximum speed. The monster kind never indexes it,
// because _TcFillGroup sends monsters to _TcMakeMonster.
const double GTcShipGroupSpeed[TC_SHIP_GROUP_KINDS] = {150.0, 50.0, 100.0, 37.5};

#define TC_PI 3.14159265358979323846
// The fixed forward bank's arc: 45 degrees.
#define TC_FIXED_BANK_HALF_ARC (TC_PI / 8.0)
// A starbase spreads its shots over 4 seconds.
#define TC_STARBASE_SHOT_SPAN 262144

// ---------------------------------------------------------------------------
// The class figures the set-up reads, by their place in the class record:
//   main beam     arc beamArc, range beamRange, accuracy beamBase, shots
//                 beamShots, multiplier beamCount (the beams fired together),
//                 damage beamDamage, penetration beamPenetration
//   second beam   range thirdRange, accuracy thirdBase, shots thirdShots,
//                 multiplier thirdCount, damage thirdDamage, penetration
//                 thirdPenetration (the fixed forward bank)
//   launcher      launch distance torpedoSpeed, range torpedoRange, accuracy
//                 torpedoBase, torpedoes torpedoCount (one per launcher),
//                 multiplier torpedoSalvo, damage torpedoDamage
//   damage record shield strength classValue, threshold shieldRating,
//                 recharge shieldRecharge, hit points hull, defence defence,
//                 class value buildCost

typedef struct _TcBeamFigures_t {
    // A range of 0 means the class has no such bank: _TcMakeBeam then gives it no shots, whatever
    // the shots figure says.
    double range;
    int32_t accuracy;
    int32_t shots;
    int32_t multiplier;
    int32_t damage;
    int32_t penetration;
} _TcBeamFigures_t;

// The values are matched to the fields of _TcBeamFigures_t by position. Five of them are plain
// integers, so a swapped pair would compile without complaint; reordering the struct means
// reordering this and _TcSecondBeam.
static _TcBeamFigures_t _TcMainBeam(const ShipClassRecord_t *c)
{
    return {c->beamRange, c->beamBase, c->beamShots, c->beamCount, c->beamDamage, c->beamPenetration};
}

static _TcBeamFigures_t _TcSecondBeam(const ShipClassRecord_t *c)
{
    return {c->thirdRange, c->thirdBase, c->thirdShots, c->thirdCount, c->thirdDamage, c->thirdPenetration};
}

// The missile slots a unit of the class reserves behind it.
static int32_t _TcMissileSlots(const ShipClassRecord_t *c)
{
    // Both the counting pass and the filling pass take their slot number from here, which keeps
    // the array size and the layout in step. A class with torpedoCount 3 but range 0 reserves
    // nothing, and a count below 1 gives 0 rather than a negative step.
    return c->torpedoRange > 0.0 && c->torpedoCount >= 1 ? c->torpedoCount : 0;
}

// A class that cannot be read becomes a record of zeros after the assertion, so the set-up goes on
// with a unit that has no weapons and no missile slots instead of with uninitialised figures.
static void _TcReadClass(int32_t classId, ShipClassRecord_t *out)
{
    int32_t ok = ShipClassGet(classId, out);
    GASSERT_MSG(ok, "ShipClassGet( classId, &shipClass)");
    if (!ok)
        std::memset(out, 0, sizeof(*out));
}

static int32_t _TcCrewLevel(const Ship_t *ship)
{
    int32_t level = ship->experienceLevel;
    // Keeps the level usable as an index into GTcDamageConductance and keeps the firing span in
    // _TcMakeShip from going negative: -1 becomes 0, and 7 becomes 4.
    if (!GASSERT_MSG(level >= 0 && level < TC_CREW_LEVELS, "experienceLevel <= 4"))
        return level < 0 ? 0 : TC_CREW_LEVELS - 1;
    return level;
}

// A beam bank: shots 0 when its range is 0; interval = span / shots.
static void _TcMakeBeam(TcBeamWeapon_t *beam, const _TcBeamFigures_t *figures, double cosHalfArc, int32_t bonus,
                        int32_t span)
{
    std::memset(beam, 0, sizeof(*beam));
    beam->cosHalfArc = cosHalfArc;
    beam->range = figures->range;
    beam->accuracy = figures->accuracy + bonus;
    beam->shots = figures->range == 0.0 ? 0 : figures->shots;
    beam->multiplier = figures->multiplier;
    beam->damage = figures->damage;
    beam->penetration = figures->penetration;
    // Guards the division; with no shots the interval stays 0 from the memset. The division drops
    // the remainder: a span of 262144 ticks gives 65536 for 4 shots and 87381 for 3.
    if (figures->shots != 0)
        beam->interval = span / figures->shots;
}

static void _TcMakeLauncher(TcTorpedoLauncher_t *launcher, const ShipClassRecord_t *c, int32_t bonus)
{
    std::memset(launcher, 0, sizeof(*launcher));
    launcher->launchDistance = c->torpedoSpeed;
    launcher->range = c->torpedoRange;
    launcher->accuracy = c->torpedoBase + bonus;
    // Zero range disarms the launcher by leaving it no torpedoes, in line with _TcMissileSlots,
    // which reserves no slots for it.
    launcher->torpedoes = c->torpedoRange == 0.0 ? 0 : c->torpedoCount;
    launcher->multiplier = c->torpedoSalvo;
    launcher->damage = c->torpedoDamage;
    launcher->salvo = 1;
}

// Shields start full at the class figure, while hit points come from the caller, so a unit that
// enters damaged keeps its damage: a ship with 40 left of a class hull of 100 gets hitPoints 40
// and hitPointMax 100.
static void _TcMakeHull(TcHull_t *hull, const ShipClassRecord_t *c, int32_t hitPoints, int32_t defenceBonus,
                        int32_t conductance)
{
    std::memset(hull, 0, sizeof(*hull));
    hull->shieldMax = c->classValue;
    hull->shields = c->classValue;
    hull->shieldThreshold = c->shieldRating;
    hull->shieldRecharge = c->shieldRecharge;
    hull->hitPoints = hitPoints;
    hull->hitPointMax = c->hull;
    hull->defence = c->defence + defenceBonus;
    hull->damageConductance = conductance;
    hull->classValue = c->buildCost;
    // Copies the full field width whatever the length of the name, then forces the last byte to
    // zero so that a name filling the field still ends.
    std::memcpy(hull->className, c->name, TC_CLASS_NAME_SIZE);
    hull->className[TC_CLASS_NAME_SIZE - 1] = '\0';
}

// What every unit shares before its variant is filled.
static void _TcMakeCommon(TcEntity_t *entity, int32_t type, double maxSpeed)
{
    // Wipes the whole entity, so this has to come before any other field is set. The fields set to
    // -1 below need it because 0 is a valid entity index and a valid tick.
    std::memset(entity, 0, sizeof(*entity));
    entity->type = type;
    entity->maxSpeed = maxSpeed;
    entity->viewObject = -1;
    entity->eventTick = -1;
    entity->destroyedBy = -1;
}

// The ship or monster record copy: shields from the class, no target,
// orders-given and out-of-the-fight cleared.
static void _TcCopyShipRecord(Ship_t *copy, const Ship_t *ship, const ShipClassRecord_t *c)
{
    *copy = *ship;
    // From here on the copy's classValue is the class's shield strength, the same figure
    // _TcMakeHull uses for the shields; the value the ship record came with is dropped.
    copy->classValue = c->classValue;
    copy->target = -1;
    copy->flags &= (uint8_t) ~(TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT);
}

// Builds a ship in a fixed order: the common part clears the entity, the record is copied, and the
// weapons and hull are then made from the class figures plus the ship's own experience bonuses.
// Bonus 0 goes to both beam banks, 1 to the launcher and 2 to the defence.
static void _TcMakeShip(TcEntity_t *entity, const Ship_t *ship, const ShipClassRecord_t *c, int32_t kind,
                        int32_t group, int32_t groupIndex)
{
    // The kind is used as an index without a check here, so the caller must pass a ship group kind
    // below TC_SHIP_GROUP_KINDS.
    _TcMakeCommon(entity, TC_ENTITY_SHIP, GTcShipGroupSpeed[kind]);
    entity->flags = TC_FLAG_ACTIVE;
    TcShip_t *s = &entity->ship;
    _TcCopyShipRecord(&s->shipData, ship, c);
    entity->pfs.cloaked = ship->flags & TC_SHIP_CLOAKED;
    entity->group = group;
    s->groupIndex = groupIndex;
    int32_t level = _TcCrewLevel(ship);
    // Better crews fire their shots closer together. At 65536 ticks to the second, level 0 spreads
    // them over 4 seconds and level 2 over 2, so 4 shots at level 2 come 32768 ticks apart. Level
    // 4 gives span 0 and interval 0: the shots fall together.
    int32_t span = (4 - level) * 65536;
    _TcBeamFigures_t second = _TcSecondBeam(c);
    _TcMakeBeam(&s->beamBank1, &second, DetCos(TC_FIXED_BANK_HALF_ARC), ship->experienceBonus[0], span);
    _TcBeamFigures_t main = _TcMainBeam(c);
    // beamArc is the full arc in degrees, so it is halved and turned into radians before the
    // cosine. An arc of 90 becomes 45 degrees, with a cosine of about 0.707; a wider arc gives a
    // smaller cosine.
    _TcMakeBeam(&s->beamBank0, &main, DetCos(c->beamArc * 0.5 * TC_PI / 180.0), ship->experienceBonus[0], span);
    _TcMakeLauncher(&s->launcher, c, ship->experienceBonus[1]);
    _TcMakeHull(&s->hull, c, ship->hull, ship->experienceBonus[2], GTcDamageConductance[level]);
    // A ship that enters cloaked keeps its shield strength but has its shields marked as down. The
    // cloak event clears the mark when the ship decloaks.
    if (entity->pfs.cloaked)
        s->hull.hullFlags |= TC_HULL_SHIELDS_DOWN;
    if (c->role == 4)
        s->shipFlags |= TC_SHIPFLAG_COMMAND;
}

// Differs from a ship in having one beam bank, full damage conductance whatever the crew, and its
// side and race kept on the entity itself, where TcEntitySide reads the side without going through
// the group.
static void _TcMakeMonster(TcEntity_t *entity, const Ship_t *ship, const ShipClassRecord_t *c, int32_t group,
                           int32_t side, int32_t raceSlot)
{
    _TcMakeCommon(entity, TC_ENTITY_MONSTER, TC_MONSTER_SPEED);
    entity->flags = TC_FLAG_ACTIVE;
    TcMonster_t *m = &entity->monster;
    _TcCopyShipRecord(&m->monsterData, ship, c);
    entity->pfs.cloaked = ship->flags & TC_SHIP_CLOAKED;
    entity->group = group;
    _TcBeamFigures_t main = _TcMainBeam(c);
    _TcMakeBeam(&m->beam, &main, DetCos(c->beamArc * 0.5 * TC_PI / 180.0), ship->experienceBonus[0], 0);
    // The zero span passed above would leave an interval of 0, so it is replaced by one tick, even
    // when the monster has no shots.
    m->beam.interval = 1;
    _TcMakeLauncher(&m->launcher, c, ship->experienceBonus[1]);
    _TcMakeHull(&m->hull, c, ship->hull, ship->experienceBonus[2], 100);
    if (entity->pfs.cloaked)
        m->hull.hullFlags |= TC_HULL_SHIELDS_DOWN;
    m->targetSlot = -1;
    m->side = side;
    m->raceSlot = raceSlot;
}

static void _TcMakeStarbase(TcEntity_t *entity, int32_t index, const StarBase_t *base, const ShipClassRecord_t *c,
                            int32_t side, int32_t raceSlot)
{
    _TcMakeCommon(entity, TC_ENTITY_STARBASE, TC_STARBASE_SPEED);
    TcStarbase_t *b = &entity->base;
    b->baseData = *base;
    // A starbase belongs to no group. Its links point back to itself, a ring of one, so that they
    // are still valid indexes and a walk along them ends at once.
    entity->group = -1;
    entity->next = index;
    entity->previous = index;
    entity->flags = TC_FLAG_ACTIVE;
    _TcBeamFigures_t main = _TcMainBeam(c);
    // A cosine of -1 stands for a half arc of 180 degrees, so the bank bears in all directions.
    // The accuracy bonus is 0 because no crew experience is applied to a starbase.
    _TcMakeBeam(&b->beam, &main, -1.0, 0, TC_STARBASE_SHOT_SPAN);
    _TcMakeLauncher(&b->launcher, c, 0);
    _TcMakeHull(&b->hull, c, base->hull, 0, 100);
    b->target = -1;
    b->side = side;
    b->raceSlot = raceSlot;
}

// The missile slots behind the unit at owner: owner + 1 .. owner + count.
static void _TcMakeMissiles(int32_t owner, int32_t count)
{
    // For an owner at 5 with 2 launchers this fills slots 6 and 7; a count of 0 fills none. The
    // slots are left without TC_FLAG_ACTIVE, and _TcApplyLaunch sets it when the missile is fired.
    for (int32_t i = 1; i <= count; i++) {
        int32_t index = owner + i;
        TcEntity_t *missile = &GTcEntity[index];
        _TcMakeCommon(missile, TC_ENTITY_MISSILE, TC_MISSILE_SPEED);
        missile->pfs.speed = TC_MISSILE_SPEED;
        missile->next = index;
        missile->previous = index;
        missile->group = -1;
        missile->missile.target = -1;
        // The launcher is the owner's index, already known before a shot; a launch event writes it
        // again from its own payload.
        missile->missile.launcher = owner;
    }
}

// ---------------------------------------------------------------------------
// Set-up

// Walks the order of battle; counts the entities and groups.
static void _TcCount(const OrderOfBattle_t *oob, int32_t *entities, int32_t *groups)
{
    // The totals are added to, not cleared, so the caller must pass zeros. This walk has to accept
    // the same sides, races, groups and starbases as _TcFill, since the arrays are sized from it.
    ShipClassRecord_t c;
    for (uint32_t s = 0; s < oob->numberOfSides && s < OOB_MAX_SIDES; s++) {
        const OobSide_t *side = &oob->side[s];
        for (uint32_t r = 0; r < side->numberOfRaces && r < OOB_MAX_RACES; r++) {
            const OobRace_t *race = &side->race[r];
            for (int32_t g = 0; g < MAX_SHIPGROUPS; g++) {
                const OobGroup_t *group = &race->group[g];
                if (group->numberOfShips == 0)
                    continue;
                *groups += 1;
                // A unit costs one entity plus its missile slots. Three ships with 2, 0 and 1
                // launchers add 3 + 3 = 6 entities and one group.
                for (uint32_t i = 0; i < group->numberOfShips; i++) {
                    _TcReadClass(group->ship[i]->classId, &c);
                    *entities += 1 + _TcMissileSlots(&c);
                }
            }
            // A starbase adds entities but no group.
            if (race->starbase != nullptr) {
                _TcReadClass(race->starbase->classId, &c);
                *entities += 1 + _TcMissileSlots(&c);
            }
        }
    }
}

// Makes the entities and the group of one order-of-battle group.
static void _TcFillGroup(OobGroup_t *original, int32_t g, int32_t s, int32_t r, int32_t *entity, int32_t *group)
{
    // Needs at least one ship: with none, previous would still be -1 when it is used as an index
    // to close the ring. _TcFill checks this before the call.
    ShipClassRecord_t c;
    int32_t first = *entity;
    int32_t previous = -1;
    // Starts above any real speed so that the first ship always replaces it. Monsters never lower
    // it, which is why their group stores 0 instead.
    double slowest = std::numeric_limits<double>::infinity();
    for (uint32_t i = 0; i < original->numberOfShips; i++) {
        Ship_t *ship = original->ship[i];
        _TcReadClass(ship->classId, &c);
        int32_t index = *entity;
        TcEntity_t *unit = &GTcEntity[index];
        int32_t slots = _TcMissileSlots(&c);
        if (g == SHIPGROUP_MONSTER) {
            _TcMakeMonster(unit, ship, &c, *group, s, r);
            // The order of battle now points to the copy in the entity, so what replay writes to
            // the record, such as its order, is seen through the order of battle too.
            original->ship[i] = &unit->monster.monsterData;
        } else {
            _TcMakeShip(unit, ship, &c, g, *group, (int32_t)i);
            original->ship[i] = &unit->ship.shipData;
            if (unit->maxSpeed < slowest)
                slowest = unit->maxSpeed;
        }
        // The link steps over the missile slots to where the next unit will stand. With a first
        // unit at 10 that has 2 slots, the next stands at 13.
        unit->next = index + slots + 1;
        unit->previous = previous;
        previous = index;
        _TcMakeMissiles(index, slots);
        *entity = index + slots + 1;
    }
    // The last unit's next points past the group until this closes the ring. With units at 10 and
    // 13, 13 now leads to 10 and 10 leads back to 13, so a walk may start at any member.
    GTcEntity[previous].next = first;
    GTcEntity[first].previous = previous;

    TcGroup_t *made = &GTcGroup[*group];
    std::memset(made, 0, sizeof(*made));
    made->original = original;
    made->slowestSpeed = g == SHIPGROUP_MONSTER ? 0.0 : slowest;
    // Checks that the group's place in the race array agrees with the kind stored in it. The
    // result is not used; the place decides.
    GASSERT_MSG((uint32_t)g == original->kind, "g == GOrderOfBattle->side[s].race[r].group[g].type");
    made->kind = g;
    made->side = s;
    made->raceSlot = r;
    made->numberOfShips = (int32_t)original->numberOfShips;
    made->firstEntity = first;
    // No leader yet. The election below runs last, when the ring is closed and the group record is
    // filled.
    made->leader = -1;
    made->tactic = TACTIC_UNSET;
    *group += 1;
    AiutilElectLeader(made);
}

// Lays out entities in order of side, race and group kind, with a race's starbase after its
// groups. Neither running index is compared with the counts, so this relies on _TcCount having
// walked the same way.
static void _TcFill(OrderOfBattle_t *oob)
{
    ShipClassRecord_t c;
    int32_t entity = 0;
    int32_t group = 0;
    for (uint32_t s = 0; s < oob->numberOfSides && s < OOB_MAX_SIDES; s++) {
        OobSide_t *side = &oob->side[s];
        for (uint32_t r = 0; r < side->numberOfRaces && r < OOB_MAX_RACES; r++) {
            OobRace_t *race = &side->race[r];
            for (int32_t g = 0; g < MAX_SHIPGROUPS; g++)
                if (race->group[g].numberOfShips > 0)
                    _TcFillGroup(&race->group[g], g, (int32_t)s, (int32_t)r, &entity, &group);
            if (race->starbase != nullptr) {
                _TcReadClass(race->starbase->classId, &c);
                _TcMakeStarbase(&GTcEntity[entity], entity, race->starbase, &c, (int32_t)s, (int32_t)r);
                int32_t slots = _TcMissileSlots(&c);
                _TcMakeMissiles(entity, slots);
                entity += 1 + slots;
            }
        }
    }
}

// Returns 1 when the battle is ready and 0 when it cannot start. A failure can come after some
// blocks are allocated; these stay in the globals, where TcCleanupBattle finds and frees them. It
// must run before another attempt, because the set-up insists on null pointers.
int32_t TcSetupBattle(OrderOfBattle_t *orderOfBattle)
{
    GOrderOfBattle = orderOfBattle;
    GTcEntityCount = 0;
    GTcGroupCount = 0;
    // The list pointer is only forgotten here, not freed; releasing a previous battle's list is
    // the work of TcCleanupBattle.
    GEventList = nullptr;
    GEventData = 0;
    GEventIndex = 0;
    GEventMax = 0;
    GTcCombatTurn = 0;
    GTcViewTurn = 0;
    GTcSpectatorTurn = 0;
    GTcHalfUnitDistance = 10.0;
    GTcBattleCentre = TcVector_t{0.0, 0.0, 0.0};
    GTcStarbasePosition = TcVector_t{0.0, 0.0, 0.0};

    _TcCount(orderOfBattle, &GTcEntityCount, &GTcGroupCount);
    // The count is checked before the allocation so that an empty battle stops here. A pointer
    // that is not null means the previous battle was not cleaned up, and allocating over it would
    // lose that block.
    if (!GASSERT_MSG(GTcEntityCount > 0, "GTcEntityCount > 0") || !GASSERT_MSG(GTcEntity == 0, "GTcEntity == 0"))
        return 0;
    GTcEntity = (TcEntity_t *)MemoryAllocTactical(sizeof(TcEntity_t) * (size_t)GTcEntityCount);
    // Starbases make no groups, so an order of battle holding nothing else stops here.
    if (!GASSERT_MSG(GTcGroupCount > 0, "GTcGroupCount > 0") || !GASSERT_MSG(GTcGroup == 0, "GTcGroup == 0"))
        return 0;
    GTcGroup = (TcGroup_t *)MemoryAllocTactical(sizeof(TcGroup_t) * (size_t)GTcGroupCount);
    if (!GASSERT_MSG(GSpline == 0, "GSpline == 0"))
        return 0;
    GSpline = (TcSpline_t *)MemoryAllocTactical(sizeof(TcSpline_t));
    if (!GASSERT(GTcEntity != nullptr && GTcGroup != nullptr && GSpline != nullptr))
        return 0;
    // Only the spline is cleared as a block. Entities and groups are cleared one at a time as
    // _TcFill makes them, so they hold nothing meaningful until then.
    std::memset(GSpline, 0, sizeof(*GSpline));

    TcEventListSetCounts(GTcEntityCount, GTcGroupCount);
    TcEventListSetReplayHooks(TcReplayHooks());
    TcEventFileSetBattle(TcModelPlayerLetter(), (uint32_t)TcModelGameTurn(), orderOfBattle->battleNumber);
    _TcFill(orderOfBattle);
    TcEventFilesDelete();
    return 1;
}

// Each pointer is tested and then set to null, so this works after a set-up that stopped halfway
// and does nothing harmful when called twice. The event list is released first, while the entities
// and the replay hooks are still in place.
int32_t TcCleanupBattle(void)
{
    if (GEventList != nullptr)
        TcEventListFree();
    GEventList = nullptr;
    if (GSpline != nullptr)
        MemoryFree(GSpline);
    GSpline = nullptr;
    if (GTcGroup != nullptr)
        MemoryFree(GTcGroup);
    GTcGroup = nullptr;
    if (GTcEntity != nullptr)
        MemoryFree(GTcEntity);
    GTcEntity = nullptr;
    // No entity is left for the event list to replay on.
    TcEventListSetReplayHooks(nullptr);
    TcEventFilesDelete();
    return 1;
}

// ---------------------------------------------------------------------------
// Entities

int32_t TcEntityIndexIsValid(int32_t index)
{
    // The null test is needed as well as the range: clean-up frees the array but leaves
    // GTcEntityCount at its old value.
    return GTcEntity != nullptr && index >= 0 && index < GTcEntityCount;
}

// Tells whether a pointer is really a ship or monster of this battle. It must lie inside the
// entity array and exactly on an element, and this is settled before anything is read through it.
// Missiles and starbases give 0.
int32_t TcShipIsValid(const TcEntity_t *entity)
{
    if (GTcEntity == nullptr || entity == nullptr)
        return 0;
    // The addresses are compared as integers because the language does not define an order between
    // pointers into different blocks.
    uintptr_t at = (uintptr_t)entity;
    uintptr_t first = (uintptr_t)GTcEntity;
    uintptr_t end = (uintptr_t)(GTcEntity + GTcEntityCount);
    if (at < first || at >= end || (at - first) % sizeof(TcEntity_t) != 0)
        return 0;
    if (!TcEntityIndexIsValid(entity->next) || !TcEntityIndexIsValid(entity->previous))
        return 0;
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER;
}

// Null for starbases and missiles, which have no ship record; callers must test for it.
Ship_t *TcEntityShipRecord(TcEntity_t *entity)
{
    if (entity->type == TC_ENTITY_SHIP)
        return &entity->ship.shipData;
    if (entity->type == TC_ENTITY_MONSTER)
        return &entity->monster.monsterData;
    return nullptr;
}

// Null for missiles, which have no hull; callers that may meet one have to test for it.
TcHull_t *TcEntityHull(TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return &entity->ship.hull;
    case TC_ENTITY_MONSTER:
        return &entity->monster.hull;
    case TC_ENTITY_STARBASE:
        return &entity->base.hull;
    default:
        return nullptr;
    }
}

int32_t TcEntityOwner(const TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return entity->ship.shipData.owner;
    case TC_ENTITY_MONSTER:
        return entity->monster.monsterData.owner;
    case TC_ENTITY_STARBASE:
        return entity->base.baseData.owner;
    default:
        return -1;
    }
}

// A ship finds its side through its group, while monsters and starbases carry their own. Missiles,
// and ships whose group index is out of range, give -1.
int32_t TcEntitySide(const TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return entity->group >= 0 && entity->group < GTcGroupCount ? GTcGroup[entity->group].side : -1;
    case TC_ENTITY_MONSTER:
        return entity->monster.side;
    case TC_ENTITY_STARBASE:
        return entity->base.side;
    default:
        return -1;
    }
}

// The common end for each unit destroyed in replay. The entity keeps its slot and its links, so
// indexes and group rings stay valid and walks still pass through it; only its flags show that it
// is gone.
void TcEntityDestroy(int32_t index, double time, int32_t destroyedBy)
{
    if (!GASSERT_MSG(TcEntityIndexIsValid(index), "entity < GTcEntityCount"))
        return;
    TcEntity_t *entity = &GTcEntity[index];
    TcHull_t *hull = TcEntityHull(entity);
    if (hull != nullptr) {
        hull->shields = 0;
        hull->hitPoints = 0;
    }
    entity->flags = (uint16_t)((entity->flags & ~(TC_FLAG_ACTIVE | TC_FLAG_DESTROYED)) | TC_FLAG_DESTROYED);
    entity->destroyedTurn = GTcCombatTurn;
    // Dropping the path leaves the entity at its present pfs. A caller with a final state must
    // therefore store it first, as _TcApplyOutcome does.
    entity->pathKind = TC_PATH_NONE;
    entity->pathStartTime = time;
    entity->destroyedBy = (int16_t)destroyedBy;
    // Comes last, so that the entity is already inactive and marked as destroyed when the call is
    // made.
    AiutilEntityLost(index);
}

// ---------------------------------------------------------------------------
// Replay: what each event does to the entities

static double _TcEventSeconds(const TcEvent_t *event)
{
    // Event times are whole ticks and path times are seconds: at 65536 ticks to the second, 98304
    // becomes 1.5.
    return event->time * (1.0 / TC_TICKS_PER_SECOND);
}

// Recomputes the sines and cosines after pfs has been overwritten as a whole. The reduced angles
// that come back are ignored, so the recorded angles stay exactly as stored, unlike in
// _TcSetAngles.
static void _TcRefreshTrig(TcEntity_t *entity)
{
    VectorNormalizeAngle(entity->pfs.angles.heading, &entity->headingTrig);
    VectorNormalizeAngle(entity->pfs.angles.pitch, &entity->pitchTrig);
    VectorNormalizeAngle(entity->pfs.angles.roll, &entity->rollTrig);
}

// The angles reduced to 0 .. 2 pi with their sines and cosines.
static void _TcSetAngles(TcEntity_t *entity, const TcAngles_t *angles)
{
    entity->pfs.angles.heading = VectorNormalizeAngle(angles->heading, &entity->headingTrig);
    entity->pfs.angles.pitch = VectorNormalizeAngle(angles->pitch, &entity->pitchTrig);
    entity->pfs.angles.roll = VectorNormalizeAngle(angles->roll, &entity->rollTrig);
}

// The entity a payload names at offset; null (after the assertion) when out
// of range.
static TcEntity_t *_TcPayloadEntity(const uint8_t *payload, uint32_t offset)
{
    int32_t index = 0;
    TcEventReadData(&index, payload + offset, 4);
    if (!GASSERT_MSG(TcEntityIndexIsValid(index), "entity < GTcEntityCount"))
        return nullptr;
    return &GTcEntity[index];
}

// The group index is the first field of the payload. As with entities, a bad one gives null after
// the assertion and the event is then skipped.
static TcGroup_t *_TcPayloadGroup(const uint8_t *payload)
{
    int32_t index = 0;
    TcEventReadData(&index, payload, 4);
    if (!GASSERT_MSG(GTcGroup != nullptr && index >= 0 && index < GTcGroupCount, "id < GTcGroupCount"))
        return nullptr;
    return &GTcGroup[index];
}

// In payloads that open with an entity or group index, the event's own values start at offset 4.
static int32_t _TcPayloadI32(const uint8_t *payload, uint32_t offset)
{
    int32_t value = 0;
    TcEventReadData(&value, payload + offset, 4);
    return value;
}

// Valid only for a pointer into GTcEntity, as the result is a difference between array elements.
static int32_t _TcIndexOf(const TcEntity_t *entity)
{
    return (int32_t)(entity - GTcEntity);
}

static void _TcSetDamage(TcEntity_t *entity, const TcDamageOutcome_t *damage)
{
    TcHull_t *hull = TcEntityHull(entity);
    if (!GASSERT_MSG(hull != nullptr, "0"))
        return;
    // The event holds the values that remain, not the loss, so replay sets them outright. Applying
    // the same event twice gives the same result.
    hull->shields = damage->shields;
    hull->hitPoints = damage->hitPoints;
}

// A party of a hit or ram: destroyed with its final state, or its shields
// and hit points set.
static void _TcApplyOutcome(TcEntity_t *entity, int32_t destroyed, const TcOutcome_t *outcome, double time,
                            int32_t destroyedBy)
{
    if (destroyed) {
        // The final state has to be in place before TcEntityDestroy ends the path, so that the
        // wreck rests where the event put it. The damage figures are not needed in this case,
        // because destruction sets shields and hit points to 0.
        entity->pfs = outcome->finalState;
        _TcRefreshTrig(entity);
        TcEntityDestroy(_TcIndexOf(entity), time, destroyedBy);
    } else {
        _TcSetDamage(entity, &outcome->damage);
    }
}

static void _TcApplySpline(TcEntity_t *entity, const TcEvent_t *event)
{
    // Payload positions are kept as offsets into the event data, not as pointers. The first 4
    // bytes are the entity index, so with data at 100 the way-point block starts at 104.
    uint32_t wayPoints = event->data + 4;
    TcWayPointInfo_t info;
    TcEventGetWayPoints(wayPoints, &info);
    // The control block follows the way points directly: a 4-byte count, then the points
    // themselves. With the block at 104 and 3 points, it starts at 108 plus three times the size
    // of TCWayPoint_t.
    uint32_t control = wayPoints + 4 + info.numWayPoints * (uint32_t)sizeof(TCWayPoint_t);
    TcControlInfo_t controls;
    TcEventGetControlData(control, &controls);
    entity->pathKind = TC_PATH_SPLINE;
    entity->pathWayPoints = wayPoints;
    entity->pathControlData = control;
    entity->pathParameter = 0.0;
    entity->pathStartTime = _TcEventSeconds(event);
    double length = 0.0;
    // There is one stretch fewer than there are control points, each measured in TC_ARC_PIECES
    // pieces: 4 points give 3 times that many. The test for zero matters because the count is
    // unsigned and 0 - 1 would wrap to a huge number.
    uint32_t pieces = controls.numControlPoints > 0 ? (controls.numControlPoints - 1) * TC_ARC_PIECES : 0;
    for (uint32_t i = 0; i < pieces; i++) {
        double piece = 0.0;
        TcEventReadData(&piece, controls.arcLengths + i * sizeof(double), sizeof(double));
        length += piece;
    }
    entity->pathLength = length;
    // Without this test the index of the last point would wrap in the same way. With no way points
    // the end time is left as it was.
    if (info.numWayPoints > 0) {
        TCWayPoint_t last;
        TcEventReadData(&last, info.wayPoints + (info.numWayPoints - 1) * sizeof(TCWayPoint_t), sizeof(last));
        entity->pathEndTime = last.time;
    }
}

static void _TcApplyLine(TcEntity_t *entity, const TcEvent_t *event)
{
    uint32_t wayPoints = event->data + 4;
    TcWayPointInfo_t info;
    TcEventGetWayPoints(wayPoints, &info);
    entity->pathKind = TC_PATH_LINE;
    entity->pathWayPoints = wayPoints;
    entity->pathParameter = 0.0;
    entity->pathStartTime = _TcEventSeconds(event);
    double length = 0.0;
    TCWayPoint_t point;
    // Starts at 1 because a point's arcLength belongs to the leg that arrives at it, and no leg
    // arrives at the first. Three points thus add up two legs.
    for (uint32_t i = 1; i < info.numWayPoints; i++) {
        TcEventReadData(&point, info.wayPoints + i * sizeof(TCWayPoint_t), sizeof(point));
        length += point.arcLength;
    }
    entity->pathLength = length;
    if (info.numWayPoints > 0) {
        // A line is flown on a fixed heading at a fixed speed, so both are taken once from the
        // first point.
        TcEventReadData(&point, info.wayPoints, sizeof(point));
        _TcSetAngles(entity, &point.state.angles);
        entity->pfs.speed = point.state.speed;
    }
}

static void _TcApplyPivot(TcEntity_t *entity, const TcEvent_t *event)
{
    uint32_t wayPoints = event->data + 4;
    TcWayPointInfo_t info;
    TcEventGetWayPoints(wayPoints, &info);
    entity->pathKind = TC_PATH_PIVOT;
    entity->pathWayPoints = wayPoints;
    entity->pathParameter = 0.0;
    entity->pathStartTime = _TcEventSeconds(event);
    if (!GASSERT_MSG(info.numWayPoints == 2, "numWayPoints == 2"))
        return;
    TCWayPoint_t point;
    // The two points share one variable: the second is read for the end time, then the first
    // replaces it to give the angles the turn starts from.
    TcEventReadData(&point, info.wayPoints + sizeof(TCWayPoint_t), sizeof(point));
    entity->pathEndTime = point.time;
    TcEventReadData(&point, info.wayPoints, sizeof(point));
    _TcSetAngles(entity, &point.state.angles);
    entity->pfs.speed = 0.0;
}

static void _TcApplyLaunch(const TcEvent_t *event, const uint8_t *payload)
{
    TCProjFired_t fired;
    TcEventReadData(&fired, payload, sizeof(fired));
    // Both indexes are checked before anything is changed, so a bad event leaves the missile slot
    // as it was.
    if (!GASSERT_MSG(TcEntityIndexIsValid(fired.missile) && TcEntityIndexIsValid(fired.firer),
                     "entity < GTcEntityCount"))
        return;
    TcEntity_t *missile = &GTcEntity[fired.missile];
    TcEntity_t *firer = &GTcEntity[fired.firer];
    if (!GASSERT_MSG(missile->type == TC_ENTITY_MISSILE, "missile->type == TC_ENTITY_MISSILE"))
        return;
    // The weapon figures come from the firer, whose type decides where its launcher is kept. A
    // missile cannot be a firer and ends in the assertion.
    const TcTorpedoLauncher_t *launcher = nullptr;
    switch (firer->type) {
    case TC_ENTITY_SHIP:
        launcher = &firer->ship.launcher;
        break;
    case TC_ENTITY_MONSTER:
        launcher = &firer->monster.launcher;
        break;
    case TC_ENTITY_STARBASE:
        launcher = &firer->base.launcher;
        break;
    default:
        GASSERT_MSG(0, "0");
        return;
    }
    double time = _TcEventSeconds(event);
    missile->maxSpeed = TC_MISSILE_SPEED;
    missile->pathKind = TC_PATH_NONE;
    missile->flags |= TC_FLAG_ACTIVE;
    missile->missile.target = fired.target;
    missile->missile.launcher = fired.firer;
    // A copy, so the missile keeps the figures it was fired with whatever later happens to the
    // firer's launcher.
    missile->missile.warhead = *launcher;
    missile->missile.launchTime = time;
    missile->stateTime = time;
    // The bits are carried over by mask without translation, so the TC_MISSILE_ flags must have
    // the same values as the matching flags of the event.
    missile->missile.missileFlags = fired.flags & (TC_MISSILE_WILL_MISS | TC_MISSILE_HOMING);
    // A homing missile follows its target, so its aimPoint is left alone.
    if ((fired.flags & TC_PROJ_HOMING) == 0)
        missile->missile.aimPoint = fired.aimPoint;
    // The event gives no starting position. The missile starts from its planState, which must
    // therefore be filled before the launch is replayed.
    missile->pfs = missile->planState;
    _TcRefreshTrig(missile);
}

// A torpedo or living-ship hit: the target and who destroyed it.
static void _TcApplyHit(const TCProjHit_t *hit, double time, int32_t destroyedBy)
{
    if (!GASSERT_MSG(TcEntityIndexIsValid(hit->target), "entity < GTcEntityCount"))
        return;
    _TcApplyOutcome(&GTcEntity[hit->target], (hit->flags & TC_HIT_DESTROYED) != 0, &hit->outcome, time,
                    destroyedBy);
}

static void _TcApplyRam(const uint8_t *payload, double time)
{
    TCRam_t ram;
    TcEventReadData(&ram, payload, sizeof(ram));
    // Both parties are checked before either is changed, so a ram is applied to both or to
    // neither. Each has its own destroyed flag, which allows one, both or neither to be lost.
    if (!GASSERT_MSG(TcEntityIndexIsValid(ram.rammer) && TcEntityIndexIsValid(ram.rammed), "entity < GTcEntityCount"))
        return;
    TcEntity_t *rammer = &GTcEntity[ram.rammer];
    int32_t owner = TcEntityOwner(rammer);
    _TcApplyOutcome(rammer, (ram.flags & TC_RAM_RAMMER_DESTROYED) != 0, &ram.rammerOutcome, time, owner);
    _TcApplyOutcome(&GTcEntity[ram.rammed], (ram.flags & TC_RAM_RAMMED_DESTROYED) != 0, &ram.rammedOutcome, time,
                    owner);
}

// An escaped unit leaves the fight with its hull untouched. It shares destroyedTurn with destroyed
// units, so the flags must be read to tell which of the two happened.
static void _TcApplyEscape(TcEntity_t *entity, double time)
{
    entity->flags = (uint16_t)((entity->flags & ~TC_FLAG_ACTIVE) | TC_FLAG_ESCAPED);
    entity->destroyedTurn = GTcCombatTurn;
    // The state is worked out while the path is still set and becomes the entity's own before the
    // path is dropped; the other way round, the unit would stop at an older position.
    TcOrientedPfs_t state;
    AigenStateAt(entity, time, &state);
    AigenSetState(&state.pfs, entity);
    entity->pathStartTime = time;
    entity->pathKind = TC_PATH_NONE;
    AiutilEntityLost(_TcIndexOf(entity));
}

static void _TcApplyGroupTactic(const uint8_t *payload)
{
    TcGroup_t *group = _TcPayloadGroup(payload);
    if (group == nullptr)
        return;
    int32_t tactic = _TcPayloadI32(payload, 4);
    group->tactic = tactic;
    // A group without a leader has -1 there, so the walk starts from its first entity. Either
    // start reaches the same members, since the links form a ring.
    int32_t start = group->leader >= 0 ? group->leader : group->firstEntity;
    if (!GASSERT_MSG(TcEntityIndexIsValid(start), "entity < GTcEntityCount"))
        return;
    int32_t index = start;
    // The body runs before the test, so a group of one ship, linked to itself, is still given its
    // order. A member that is not a ship, as in a monster group, stops the walk at the assertion.
    do {
        TcEntity_t *ship = &GTcEntity[index];
        if (!GASSERT_MSG(ship->type == TC_ENTITY_SHIP, "ship->type == TC_ENTITY_SHIP"))
            return;
        ship->ship.shipData.order = tactic;
        index = ship->next;
    } while (index != start && TcEntityIndexIsValid(index));
}

// Applies one event. The outcome was settled when the event was recorded, so the cases copy stored
// results and compute no hits or damage of their own.
static void _TcApplyEvent(const TcEvent_t *event, const uint8_t *payload)
{
    double time = _TcEventSeconds(event);
    TcEntity_t *entity = nullptr;
    // For these types the payload opens with the entity index, which is resolved once here. The
    // cases below that use entity without a test depend on TcEventIsOfOneEntity accepting their
    // type.
    if (TcEventIsOfOneEntity(event->type)) {
        entity = _TcPayloadEntity(payload, 0);
        if (entity == nullptr)
            return;
    }
    switch (event->type) {
    case TC_EVENT_SPLINE:
        _TcApplySpline(entity, event);
        break;
    case TC_EVENT_PFS:
        TcEventReadData(&entity->pfs, payload + 4, sizeof(TCPfs_t));
        _TcRefreshTrig(entity);
        break;
    case TC_EVENT_LINE:
        _TcApplyLine(entity, event);
        break;
    case TC_EVENT_BEAM_FIRED: {
        TCBeamFired_t beam;
        TcEventReadData(&beam, payload, sizeof(beam));
        // A shot that did no damage changes nothing, so its outcome is not applied and its target
        // is not even checked.
        if (beam.damage == 0)
            break;
        if (!GASSERT_MSG(TcEntityIndexIsValid(beam.target), "entity < GTcEntityCount"))
            break;
        _TcApplyOutcome(&GTcEntity[beam.target], (beam.flags & TC_BEAM_DESTROYED) != 0, &beam.outcome, time,
                        beam.firer);
        break;
    }
    case TC_EVENT_PROJ_FIRED:
        _TcApplyLaunch(event, payload);
        break;
    case TC_EVENT_PROJ_HITS: {
        TCProjHit_t hit;
        TcEventReadData(&hit, payload, sizeof(hit));
        if (!GASSERT_MSG(TcEntityIndexIsValid(hit.missile), "entity < GTcEntityCount"))
            break;
        // The missile is spent whether or not the target index proves good. The hit is credited to
        // the unit that launched it, or to -1 when the slot named is not a missile.
        TcEntity_t *missile = &GTcEntity[hit.missile];
        missile->flags &= (uint16_t)~TC_FLAG_ACTIVE;
        _TcApplyHit(&hit, time, missile->type == TC_ENTITY_MISSILE ? missile->missile.launcher : -1);
        break;
    }
    case TC_EVENT_THRENNEL_HITS: {
        TCThrennelHit_t pulse;
        TcEventReadData(&pulse, payload, sizeof(pulse));
        TCProjHit_t hit;
        // The pulse is rewritten as a projectile hit so that both go through _TcApplyHit. This
        // needs the destroyed flag to be the same bit in both events; the missile field stays 0
        // and is not read there.
        std::memset(&hit, 0, sizeof(hit));
        hit.target = pulse.target;
        hit.flags = pulse.flags;
        hit.outcome = pulse.outcome;
        _TcApplyHit(&hit, time, pulse.monster);
        break;
    }
    case TC_EVENT_IS_IN_COMBAT:
        // A value of 1 puts the unit back into the fight by undoing an earlier loss or escape, but
        // restores no hit points. Other values only take it out, without marking it as destroyed
        // or escaped.
        if (_TcPayloadI32(payload, 4) == 1) {
            entity->flags = (uint16_t)((entity->flags & ~(TC_FLAG_DESTROYED | TC_FLAG_ESCAPED)) | TC_FLAG_ACTIVE);
        } else {
            entity->flags &= (uint16_t)~TC_FLAG_ACTIVE;
            entity->pathKind = TC_PATH_NONE;
        }
        break;
    case TC_EVENT_SHIP_STATUS: {
        TcDamageOutcome_t damage;
        std::memset(&damage, 0, sizeof(damage));
        // The shields left are at offset 4 and the hit points left at 8; the remaining fields of
        // the record are cleared and not used.
        damage.shields = _TcPayloadI32(payload, 4);
        damage.hitPoints = _TcPayloadI32(payload, 8);
        _TcSetDamage(entity, &damage);
        break;
    }
    case TC_EVENT_DESTROYED:
        // This event names no one responsible, hence -1.
        TcEntityDestroy(_TcIndexOf(entity), time, -1);
        break;
    case TC_EVENT_GROUP_TACTIC:
        _TcApplyGroupTactic(payload);
        break;
    case TC_EVENT_TACTIC: {
        // Changes the order of this one unit and leaves the group's tactic alone. Starbases and
        // missiles have no ship record and are stopped by the assertion.
        Ship_t *record = TcEntityShipRecord(entity);
        if (GASSERT_MSG(record != nullptr, "0"))
            record->order = _TcPayloadI32(payload, 4);
        break;
    }
    case TC_EVENT_RAM:
        _TcApplyRam(payload, time);
        break;
    case TC_EVENT_RETREATS:
        _TcApplyEscape(entity, time);
        break;
    case TC_EVENT_CLOAK:
        entity->pfs.cloaked = _TcPayloadI32(payload, 4) == 1;
        if (entity->pfs.cloaked) {
            // Units aiming at this one may no longer be able to, so targets are looked at again
            // once the cloaked state is stored.
            AiutilRetarget(_TcIndexOf(entity));
        } else {
            TcHull_t *hull = TcEntityHull(entity);
            if (hull != nullptr)
                hull->hullFlags &= ~TC_HULL_SHIELDS_DOWN;
        }
        break;
    case TC_EVENT_PIVOT:
        _TcApplyPivot(entity, event);
        break;
    case TC_EVENT_NILPATH:
        // The entity stays active but stands at its current pfs until another path event arrives.
        entity->pathParameter = 0.0;
        entity->pathKind = TC_PATH_NONE;
        entity->pathStartTime = time;
        break;
    case TC_EVENT_GROUP_LEADER: {
        TcGroup_t *group = _TcPayloadGroup(payload);
        // The new leader is stored as it comes; -1 means none, and _TcApplyGroupTactic then falls
        // back on the first entity.
        if (group != nullptr)
            group->leader = _TcPayloadI32(payload, 4);
        break;
    }
    default:
        // Types without a case leave the entities unchanged.
        break;
    }
}

// Takes an entity back to its planned starting state and drops its path. Flags, hull and orders
// are not rewound here.
static void _TcResetEntity(int32_t index, int32_t forValidation)
{
    if (!TcEntityIndexIsValid(index))
        return;
    TcEntity_t *entity = &GTcEntity[index];
    entity->pfs = entity->planState;
    _TcRefreshTrig(entity);
    entity->pathKind = TC_PATH_NONE;
    // Validation also forgets how far the entity had been brought, with -1 as a time and a tick
    // before any event.
    if (forValidation) {
        entity->stateTime = -1.0;
        entity->eventTick = -1;
    }
}

static int32_t _TcIsActive(int32_t index)
{
    return TcEntityIndexIsValid(index) && (GTcEntity[index].flags & TC_FLAG_ACTIVE) != 0;
}

static uint32_t _TcGetEventTick(int32_t index)
{
    // An entity with no event yet holds -1, which converts to UINT32_MAX, the same answer as for a
    // bad index. _TcSetEventTick converts it back to -1, so the value survives the round trip.
    return TcEntityIndexIsValid(index) ? (uint32_t)GTcEntity[index].eventTick : UINT32_MAX;
}

static void _TcSetEventTick(int32_t index, uint32_t tick)
{
    if (TcEntityIndexIsValid(index))
        GTcEntity[index].eventTick = (int32_t)tick;
}

// The entries are matched by position, so their order must follow TcReplayHooks_t. Movement is the
// one hook that comes from elsewhere, AigenReplayMoveEntityTo.
static const TcReplayHooks_t _tcReplayHooks = {
    _TcResetEntity, _TcApplyEvent, _TcIsActive, AigenReplayMoveEntityTo, _TcGetEventTick, _TcSetEventTick,
};

// The table is static and constant, so the event list may keep the pointer for as long as it
// likes; clean-up withdraws it because the functions have no entities to work on afterwards.
const TcReplayHooks_t *TcReplayHooks(void)
{
    return &_tcReplayHooks;
}
