// The abstract resolution of a battle.
#include "lib/tactical/tcabs.h"

#include "lib/tactical/tc.h"
#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcmodel.h"
#include "lib/tactical/weapons/energy.h"
#include "lib/tactical/weapons/weapons.h"
#include "platform/os/osassert.h"
#include "source/game/empireids.h"
#include "source/system/memory.h"
#include "source/util/random.h"

// Fights a battle in passes until no actor finds a target or the pass limit is reached. Each pass
// shuffles the entities, renews the orders and lets each active entity fire in turn, then settles
// the flags. The steps share the entity array: a kill clears the active flag at once, so it counts
// for actors later in the same pass, while an escape only takes effect at the end of the pass. The
// random draws must keep their number and order, since each one shifts those after it.
#define TC_ABS_MODULE "tcabs"

// The caller's line number goes to the generator with the module name, so callers pass __LINE__
// from the place of the draw.
static int32_t _TcAbsDraw(int line)
{
    return RandomCombatInt(TC_ABS_MODULE, line);
}

// floor(draw x range / 2^31).
static int32_t _TcAbsScale(int32_t draw, int32_t range)
{
    // The product is formed in 64 bits because it can exceed 32. For a draw from 0 to 2^31 - 1 the
    // result lies in 0 to range - 1: a draw of 2^30 with range 1000 gives 500. A range of 0 gives
    // 0.
    return (int32_t)(((uint64_t)(uint32_t)draw * (uint64_t)(uint32_t)range) >> 31);
}

// Missile slots share the entity array with the units, so a scan for targets has to filter them
// out.
static int32_t _TcAbsIsUnit(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE ||
           entity->type == TC_ENTITY_MONSTER;
}

// The cloak of the task forces: ships and monsters cloaked in theirs hide
// until the first pass is over.
static void _TcAbsCloak(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        // Cleared for every entity first, so that only the flag in the ship record decides who
        // starts hidden. A cloaked unit may still fire in the first pass, but _TcAbsTargets does
        // not list it.
        entity->pfs.cloaked = 0;
        if (entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER)
            if (TcEntityShipRecord(entity)->flags & TC_SHIP_CLOAKED)
                entity->pfs.cloaked = 1;
    }
}

// Fills order with 0 to n - 1 and mixes it in place, using n - 1 draws. With n of 0 or 1 nothing
// is drawn.
static void _TcAbsShuffle(int32_t *order, int32_t n)
{
    for (int32_t j = 0; j < n; j++)
        order[j] = j;
    for (int32_t j = 0; j + 1 < n; j++) {
        // The partner comes from the places after j: with n = 4 and j = 1 the range is 2, so k is
        // 2 or 3. The loop stops one short of the end because the last place has none after it.
        int32_t k = j + 1 + _TcAbsScale(_TcAbsDraw(__LINE__), n - 1 - j);
        int32_t swap = order[j];
        order[j] = order[k];
        order[k] = swap;
    }
}

// The orders of a pass: the battle AI for every group led by a ship without
// orders, assault for every ship still without, the monster AI for every
// group a monster leads.
static void _TcAbsOrders(void)
{
    // Orders last for one pass. Without this reset the ships would still carry the flag from the
    // pass before, and both steps below would skip them.
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (entity->type == TC_ENTITY_SHIP && (entity->flags & TC_FLAG_ACTIVE))
            entity->ship.shipData.flags &= (uint8_t)~(TC_SHIP_ORDERS_GIVEN | TC_SHIP_OUT_OF_FIGHT);
    }
    for (int32_t g = 0; g < GTcGroupCount; g++) {
        const int32_t leader = GTcGroup[g].leader;
        // A group can be without a leader (-1), which must be tested before the index is used.
        // Groups led by a monster wait for the last loop.
        if (leader < 0 || GTcEntity[leader].type != TC_ENTITY_SHIP)
            continue;
        if ((GTcEntity[leader].ship.shipData.flags & TC_SHIP_ORDERS_GIVEN) == 0)
            TcModelBattleAIGiveOrders(leader, GOrderOfBattle);
    }
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (entity->type != TC_ENTITY_SHIP || (entity->flags & TC_FLAG_ACTIVE) == 0)
            continue;
        Ship_t *record = &entity->ship.shipData;
        if (record->flags & TC_SHIP_ORDERS_GIVEN)
            continue;
        // This must follow the battle AI, as it catches the ships the AI left without orders. The
        // out-of-fight bit is cleared in the same step, so a ship given this order takes part.
        record->flags = (uint8_t)((record->flags | TC_SHIP_ORDERS_GIVEN) & ~TC_SHIP_OUT_OF_FIGHT);
        record->order = TACTIC_CLOSE_ASSAULT;
    }
    for (int32_t g = 0; g < GTcGroupCount; g++) {
        const int32_t leader = GTcGroup[g].leader;
        if (leader >= 0 && GTcEntity[leader].type == TC_ENTITY_MONSTER)
            TcModelBattleAIMonsterOrders(leader);
    }
}

// The targets of an actor: every other active, uncloaked ship, monster or
// starbase of another side, but none of an empire the actor's empire is
// allied with. The count.
static int32_t _TcAbsTargets(int32_t actor, int32_t side, int32_t *list)
{
    const int32_t owner = TcEntityOwner(&GTcEntity[actor]);
    // Alliances are looked up only between two major races. Against any other owner the difference
    // of sides alone decides.
    const int32_t empire = IS_MAJOR_RACE(owner);
    int32_t count = 0;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        // The actor itself is skipped, so the count stays below GTcEntityCount and a list with one
        // place per entity is large enough.
        if (i == actor || (entity->flags & TC_FLAG_ACTIVE) == 0 || entity->pfs.cloaked || !_TcAbsIsUnit(entity))
            continue;
        if (TcEntitySide(entity) == side)
            continue;
        const int32_t other = TcEntityOwner(entity);
        if (empire && IS_MAJOR_RACE(other) && TcModelEmpiresAllied(owner, other))
            continue;
        list[count++] = i;
    }
    return count;
}

// The actor's fire at drawn targets: the beams, then the torpedoes.
// Destroyed targets leave the list and a new one is drawn.
static void _TcAbsFire(TcBeamWeapon_t *beam, TcTorpedoLauncher_t *launcher, int32_t *list, int32_t count,
                       double range)
{
    // Needs count above 0, which _TcAbsAct checks before calling. The drawn target is kept for
    // both weapons until it is destroyed.
    int32_t slot = _TcAbsScale(_TcAbsDraw(__LINE__), count);
    for (int32_t weapon = 0; weapon < 2 && count > 0; weapon++) {
        if (weapon == 0 ? beam == NULL : launcher == NULL)
            continue;
        for (;;) {
            // The counter lives in the weapon record and runs on from target to target. With 5
            // shots, if the second destroys its target, the remaining 3 go to the next one.
            int32_t *spent = weapon == 0 ? &beam->shotsFired : &launcher->fired;
            const int32_t total = weapon == 0 ? beam->shots : launcher->torpedoes;
            if (*spent >= total)
                break;
            TcEntity_t *target = &GTcEntity[list[slot]];
            TcHull_t *hull = TcEntityHull(target);
            // Worked out once per target and weapon, then used for each shot of that run.
            const int32_t chance =
                weapon == 0 ? WeaponsBeamHitChance(beam, hull, range) : WeaponsTorpedoHitChance(launcher, hull);
            int32_t destroyed = 0;
            while (*spent < total) {
                *spent += 1;
                // The roll is 0 to 999 and the chance is in tenths of a percent. A chance of 350
                // hits on rolls 0 to 349, which is 35 percent.
                int32_t roll = _TcAbsScale(_TcAbsDraw(__LINE__), 1000);
                if (roll >= chance)
                    continue;
                if (weapon == 0)
                    WeaponsApplyDamage(hull, WeaponsBeamDamageAtRange(beam, range), beam->multiplier,
                                       beam->penetration);
                else
                    WeaponsApplyDamage(hull, launcher->damage, launcher->multiplier, 0);
                if (hull->hitPoints <= 0) {
                    destroyed = 1;
                    break;
                }
            }
            // Leaving the inner loop without a kill means the shots are used up, so this weapon is
            // done.
            if (!destroyed)
                break;
            // Set at once, not at the end of the pass: a unit destroyed before its turn no longer
            // fires, and later actors do not list it.
            target->flags = (uint16_t)((target->flags & ~TC_FLAG_ACTIVE) | TC_FLAG_DESTROYED);
            // The last entry fills the gap, so the list stays dense. With 3 targets and slot 0,
            // entry 2 moves to place 0 and the count becomes 2.
            list[slot] = list[--count];
            // No target is left for the remaining shots or for the torpedoes, and a draw from an
            // empty list would leave a stale slot.
            if (count == 0)
                return;
            slot = _TcAbsScale(_TcAbsDraw(__LINE__), count);
        }
    }
}

// One actor's turn in a pass: 1 when it had targets.
static int32_t _TcAbsAct(int32_t actor, int32_t *list, double range)
{
    TcEntity_t *entity = &GTcEntity[actor];
    TcBeamWeapon_t *beam = NULL;
    TcTorpedoLauncher_t *launcher = NULL;
    switch (entity->type) {
    case TC_ENTITY_MONSTER:
        // Only monsters are tested for this flag here, since _TcAbsOrders clears it for ships.
        // Such a monster neither fires nor counts as having had a target.
        if (entity->monster.monsterData.flags & TC_SHIP_OUT_OF_FIGHT)
            return 0;
        [[fallthrough]];
    case TC_ENTITY_SHIP: {
        // Only the main bank is used; a ship's fixed forward bank takes no part in these passes.
        beam = TcInfoGetBeamWeapon(entity, 0);
        launcher = TcInfoGetTorpedoLauncher(entity);
        // A weapon without shots becomes null, so that the next test can recognise an unarmed unit
        // and _TcAbsFire skips the weapon.
        beam = beam->shots != 0 ? beam : NULL;
        launcher = launcher->torpedoes != 0 ? launcher : NULL;
        if ((beam == NULL && launcher == NULL) || TcEntityShipRecord(entity)->order == TACTIC_RETREAT) {
            // The active flag stays until _TcAbsEndPass, so a fleeing unit can still be hit and
            // destroyed by actors that come later in this pass.
            entity->flags |= TC_FLAG_ESCAPED;
            return 0;
        }
        break;
    }
    case TC_ENTITY_STARBASE:
        // A starbase cannot escape, so its weapons are not tested for shots. One with none simply
        // ends its firing loop at once.
        beam = &entity->base.beam;
        launcher = &entity->base.launcher;
        break;
    default:
        GASSERT_MSG(0, "0");
        return 0;
    }
    // The counters still hold the previous pass's shots; without the reset the unit could not fire
    // again.
    if (beam != NULL)
        beam->shotsFired = 0;
    if (launcher != NULL)
        launcher->fired = 0;
    int32_t count = _TcAbsTargets(actor, TcEntitySide(entity), list);
    if (count > 0)
        _TcAbsFire(beam, launcher, list, count, range);
    // Runs for each unit that reaches this point, whether or not it found a target.
    TcEnergyStep(entity);
    // Having a target is what counts, not hitting it: a pass in which every shot misses still
    // keeps the battle going.
    return count > 0;
}

// The end of a pass: the destroyed are not escaped, the escaped not active;
// no cloak and no shields down.
static void _TcAbsEndPass(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        // Destruction takes precedence over escape, so a unit that fled and was then hit fatally
        // ends as destroyed only.
        if (entity->flags & TC_FLAG_DESTROYED)
            entity->flags &= (uint16_t)~TC_FLAG_ESCAPED;
        if (entity->flags & TC_FLAG_ESCAPED)
            entity->flags &= (uint16_t)~TC_FLAG_ACTIVE;
        // Clears the cloak for good, as _TcAbsCloak runs only once. From the second pass on, the
        // units that began cloaked can be targeted.
        entity->pfs.cloaked = 0;
        if (entity->type == TC_ENTITY_SHIP)
            entity->ship.hull.hullFlags &= ~TC_HULL_SHIELDS_DOWN;
    }
}

// 1 when the race has an entry in the side (a minor race by owning a ship
// or the starbase of the minor races' entry).
static int32_t _TcAbsSideHoldsRace(const OobSide_t *side, int32_t race)
{
    for (uint32_t r = 0; r < side->numberOfRaces; r++) {
        const OobRace_t *entry = &side->race[r];
        if (entry->id == race)
            return 1;
        // A minor race is not found by the entry's id, because one entry stands for all of them.
        // Its ships and starbase are searched for the owner instead.
        if (entry->id != OOB_MINOR_RACE_ENTRY)
            continue;
        for (int32_t g = 0; g < MAX_SHIPGROUPS; g++)
            for (uint32_t s = 0; s < entry->group[g].numberOfShips; s++)
                if (entry->group[g].ship[s]->owner == race)
                    return 1;
        if (entry->starbase != NULL && entry->starbase->owner == race)
            return 1;
    }
    return 0;
}

// After the last pass one side keeps the field: the first side with a
// starbase when a starbase still stands, else a drawn one. Every other
// ship and monster escapes.
static void _TcAbsChooseSide(void)
{
    const OrderOfBattle_t *orderOfBattle = GOrderOfBattle;
    int32_t chosen = -1;
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++) {
        int32_t holdsBase = 0;
        for (uint32_t r = 0; r < orderOfBattle->side[s].numberOfRaces; r++)
            holdsBase |= orderOfBattle->side[s].race[r].starbase != NULL;
        if (!holdsBase)
            continue;
        for (int32_t i = 0; i < GTcEntityCount; i++)
            if (GTcEntity[i].type == TC_ENTITY_STARBASE && (GTcEntity[i].flags & TC_FLAG_ACTIVE))
                chosen = (int32_t)s;
        // Only the first side with a starbase entry is considered. If no starbase is still active,
        // chosen stays -1 and the draw below decides.
        break;
    }
    if (chosen < 0)
        chosen = _TcAbsScale(_TcAbsDraw(__LINE__), (int32_t)orderOfBattle->numberOfSides);
    const OobSide_t *side = &orderOfBattle->side[chosen];
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if ((entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_MONSTER) ||
            (entity->flags & TC_FLAG_ACTIVE) == 0)
            continue;
        // Active is cleared here directly because _TcAbsEndPass has already run for the last pass.
        // Starbases are left as they are.
        if (!_TcAbsSideHoldsRace(side, TcEntityOwner(entity)))
            entity->flags = (uint16_t)((entity->flags & ~TC_FLAG_ACTIVE) | TC_FLAG_ESCAPED);
    }
}

int32_t TcAbsResolveBattle(void)
{
    if (!GASSERT(GTcEntity != NULL && GOrderOfBattle != NULL))
        return 1;
    // The count includes the missile slots, so both arrays have room for every index of the entity
    // array.
    const int32_t n = GTcEntityCount;
    int32_t *order = (int32_t *)MemoryAllocTactical(sizeof(int32_t) * (size_t)n);
    int32_t *targets = (int32_t *)MemoryAllocTactical(sizeof(int32_t) * (size_t)n);
    _TcAbsCloak();
    for (int32_t pass = 0;; pass++) {
        // The pass number doubles as the combat turn while the battle runs.
        GTcCombatTurn = pass;
        const double range = pass == 0 ? TC_ABS_RANGE_FIRST : pass == 1 ? TC_ABS_RANGE_SECOND : TC_ABS_RANGE_LATER;
        _TcAbsShuffle(order, n);
        _TcAbsOrders();
        int32_t exchange = 0;
        for (int32_t j = 0; j < n; j++) {
            const TcEntity_t *entity = &GTcEntity[order[j]];
            // Tested when the unit's turn comes, since an earlier actor may have destroyed it in
            // this same pass.
            if ((entity->flags & TC_FLAG_ACTIVE) == 0)
                continue;
            exchange |= _TcAbsAct(order[j], targets, range);
        }
        // Must come before the exits below, so that escapes and kills of the final pass are
        // settled too.
        _TcAbsEndPass();
        if (!exchange)
            break;
        if (pass + 1 >= TC_ABS_MAX_PASSES) {
            _TcAbsChooseSide();
            break;
        }
    }
    // The pass that ends the fight for want of targets is not counted: if the last fire fell in
    // pass 2, the loop ends in pass 3 and 2 is reported. A battle without any exchange stays at 0.
    if (GTcCombatTurn != 0)
        GTcCombatTurn--;
    MemoryFree(order);
    MemoryFree(targets);
    return 1;
}
