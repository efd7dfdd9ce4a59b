// Target selection and group leaders.
#include "lib/tactical/ai/aitarget.h"

#include <vector>

#include "lib/tactical/tcmodel.h"
#include "platform/os/osassert.h"
#include "source/game/empireids.h"
#include "source/game/raceset.h"
#include "source/util/random.h"

// The crew level a ship must pass to lead, and the class value it must
// reach, before any candidate was found.
#define AIUTIL_NO_LEVEL (-99999)


// Decides whom each active entity aims at and who leads a group, working in place on the global
// entity and group tables. AiutilChooseTargets builds one sorted candidate list and passes it to
// the chooser for the entity's type; a ship holding a group target first tries to resolve it to
// one member. When an entity drops out, AiutilEntityLost renews the leader if needed, then
// AiutilRetarget builds a fresh list and chooses again for those that aimed at it. Entities are
// named by table index, with -1 for none, and a group's members form a ring linked through next.
static TcEntity_t *_AiutilEntity(int32_t index)
{
    return &GTcEntity[index];
}

static int32_t _AiutilIsHidden(const TcEntity_t *entity)
{
    return entity->pfs.cloaked != 0 || (entity->flags & TC_FLAG_CLOAKED_THIS_TURN) != 0;
}

static int32_t _AiutilIsActive(const TcEntity_t *entity)
{
    return (entity->flags & TC_FLAG_ACTIVE) != 0;
}

static int32_t _AiutilHitPointMax(int32_t index)
{
    const TcHull_t *hull = TcEntityHull(_AiutilEntity(index));
    return hull != nullptr ? hull->hitPointMax : 0;
}

// An insertion sort in one pass over the entity table: the type decides where an entity goes, and
// the tail moves up to make room. Ships 1, 2 and 3 with maxima of 50, 80 and 50 end up as 2, 1, 3.
int32_t AiutilSortTargets(int32_t *list, int32_t skipHidden)
{
    int32_t count = 0;
    for (int32_t index = 0; index < GTcEntityCount; index++) {
        const TcEntity_t *entity = _AiutilEntity(index);
        if (!_AiutilIsActive(entity) || (skipHidden && _AiutilIsHidden(entity)))
            continue;
        int32_t at = 0;
        switch (entity->type) {
        case TC_ENTITY_MONSTER:
            // Inserting at the front is what reverses the order: monsters 4 and 9 are listed as 9,
            // 4.
            at = 0;
            break;
        case TC_ENTITY_STARBASE:
            // The scan stops at the first entry that is not a monster, so a later starbase lands
            // ahead of an earlier one.
            while (at < count && _AiutilEntity(list[at])->type == TC_ENTITY_MONSTER)
                at++;
            break;
        case TC_ENTITY_SHIP: {
            int32_t strength = _AiutilHitPointMax(index);
            at = count;
            // The strict comparison keeps equal ships in index order, and the type test stops a
            // strong ship from moving ahead of starbases and monsters.
            while (at > 0 && _AiutilEntity(list[at - 1])->type == TC_ENTITY_SHIP &&
                   _AiutilHitPointMax(list[at - 1]) < strength)
                at--;
            break;
        }
        default:
            continue;
        }
        // The shift runs from the end down so that no entry is overwritten before it is copied.
        for (int32_t move = count; move > at; move--)
            list[move] = list[move - 1];
        list[at] = index;
        count++;
    }
    return count;
}

int32_t AiutilIsHostile(const TcEntity_t *chooser, const TcEntity_t *target)
{
    switch (target->type) {
    case TC_ENTITY_SHIP:
    case TC_ENTITY_STARBASE:
        return TcEntitySide(target) != TcEntitySide(chooser);
    case TC_ENTITY_MONSTER:
        if (target->monster.monsterData.owner != MONSTER_RACE_GUARDIANS)
            return 1;
        // The model is asked about the chooser's owner, whereas ships and starbases are compared
        // by side.
        return TcModelGuardiansHostileTo(TcEntityOwner(chooser));
    default:
        return 0;
    }
}

int32_t AiutilShipTarget(TcEntity_t *entity, const int32_t *list, int32_t count)
{
    if (!GASSERT_MSG(entity->type == TC_ENTITY_SHIP, "entity->type == TC_ENTITY_SHIP"))
        return -1;
    // List order is the order of preference, so a hostile monster is taken before a starbase, and
    // a starbase before a ship.
    for (int32_t i = 0; i < count; i++)
        if (AiutilIsHostile(entity, _AiutilEntity(list[i])))
            return list[i];
    return -1;
}

int32_t AiutilStarbaseTarget(TcEntity_t *entity, const int32_t *list, int32_t count)
{
    if (!GASSERT_MSG(entity->type == TC_ENTITY_STARBASE, "entity->type == TC_ENTITY_STARBASE"))
        return -1;
    for (int32_t i = 0; i < count; i++) {
        const TcEntity_t *candidate = _AiutilEntity(list[i]);
        if (candidate->type != TC_ENTITY_STARBASE && AiutilIsHostile(entity, candidate))
            return list[i];
    }
    return -1;
}

// 1 when a listed ship or starbase fires at the monster: a ship by its
// entity target or by a group target of the monster's group; a starbase by
// its target, unless it holds fire.
static int32_t _AiutilAimsAt(const TcEntity_t *candidate, const TcEntity_t *monster, int32_t monsterIndex)
{
    if (candidate->type == TC_ENTITY_SHIP) {
        const Ship_t *ship = &candidate->ship.shipData;
        // The flag tells how to read target: the value 3 is entity 3 when it is set and group 3
        // when it is not.
        if (ship->flags & TC_SHIP_TARGET_IS_ENTITY)
            return ship->target == monsterIndex;
        return ship->target == monster->group;
    }
    if (candidate->type == TC_ENTITY_STARBASE)
        return candidate->base.target == monsterIndex && (candidate->base.baseFlags & TC_BASE_HOLD_FIRE) == 0;
    return 0;
}

int32_t AiutilMonsterTarget(TcEntity_t *entity, const int32_t *list, int32_t count)
{
    if (!GASSERT_MSG(entity->type == TC_ENTITY_MONSTER, "entity->type == TC_ENTITY_MONSTER"))
        return -1;
    // These monsters take the first candidate that is not a monster, with no hostility test and no
    // random draw.
    if (entity->monster.monsterData.owner != MONSTER_RACE_GUARDIANS || !TcModelGuardiansPresent()) {
        for (int32_t i = 0; i < count; i++)
            if (_AiutilEntity(list[i])->type != TC_ENTITY_MONSTER)
                return list[i];
        return -1;
    }
    int32_t self = (int32_t)(entity - GTcEntity);
    std::vector<int32_t> pool;
    pool.reserve((size_t)count);
    for (int32_t i = 0; i < count; i++) {
        const TcEntity_t *candidate = _AiutilEntity(list[i]);
        if (candidate->type != TC_ENTITY_SHIP && candidate->type != TC_ENTITY_STARBASE)
            continue;
        // Whoever already aims at this monster joins the pool whatever its owner, so the owner
        // tests below are skipped.
        if (_AiutilAimsAt(candidate, entity, self)) {
            pool.push_back(list[i]);
            continue;
        }
        int32_t owner = TcEntityOwner(candidate);
        // Owners in this range get into the pool only by aiming at the monster. Skipping them here
        // keeps them away from the major-race assertion and the model query.
        if (owner >= MAX_EMPIRES && owner <= RACE_NONE)
            continue;
        if (!GASSERT_MSG(IS_MAJOR_RACE(owner), "IS_MAJOR_RACE(owner)"))
            continue;
        if (TcModelGuardiansHostileTo(owner))
            pool.push_back(list[i]);
    }
    // An empty pool returns before the draw, so the combat generator does not advance.
    if (pool.empty())
        return -1;
    // The mask leaves 31 bits, and the product shifted down by 31 scales them to the pool, always
    // below its size: with 4 entries a draw of 0x60000000 gives index 3. The product needs 64
    // bits, as 32 would overflow.
    uint32_t draw = (uint32_t)RANDOM_COMBAT_INT() & 0x7FFFFFFFu;
    return pool[(size_t)(((uint64_t)draw * pool.size()) >> 31)];
}

// Calls visit for every member of a ring from start, once each; a ring that
// does not close within the entity count ends the walk.
template <typename Visit> static void _AiutilWalkRing(int32_t start, Visit visit)
{
    int32_t index = start;
    // An invalid start index visits nothing, and the step limit bounds a walk over a ring that
    // never returns to its start.
    for (int32_t steps = 0; steps < GTcEntityCount && TcEntityIndexIsValid(index); steps++) {
        // A visitor that returns 0 ends the walk early.
        if (!visit(index))
            return;
        index = _AiutilEntity(index)->next;
        if (index == start)
            return;
    }
}

// 1 when a member of the group may be aimed at: active and visible.
static int32_t _AiutilIsEligible(const TcEntity_t *member)
{
    return _AiutilIsActive(member) && member->pfs.cloaked == 0 && (member->flags & TC_FLAG_CLOAKED_THIS_TURN) == 0;
}

// Three walks: count the eligible members, count how many of the chooser's own group aim at each
// enemy ship, then take the lowest count. The entity must be a ship, since its ship record is
// written; a return of 0 leaves that record unchanged.
int32_t AiutilTargetInGroup(TcEntity_t *entity, const TcGroup_t *group)
{
    if (!GASSERT_MSG(GROUP(entity)->side != group->side, "GROUP(entity)->side != group->side"))
        return 0;
    int32_t eligible = 0;
    _AiutilWalkRing(group->firstEntity, [&](int32_t index) {
        eligible += _AiutilIsEligible(_AiutilEntity(index));
        return 1;
    });
    if (eligible == 0)
        return 0;
    Ship_t *ship = &entity->ship.shipData;
    if (group->kind == TC_GROUP_KIND_MONSTER) {
        ship->target = group->leader;
        ship->flags |= TC_SHIP_TARGET_IS_ENTITY;
        return 1;
    }
    int32_t groupId = (int32_t)(group - GTcGroup);
    std::vector<int32_t> attackers((size_t)(group->numberOfShips > 0 ? group->numberOfShips : 1), 0);
    // Only the chooser's own ring is counted, so attackers from other groups do not raise a ship's
    // count.
    _AiutilWalkRing((int32_t)(entity - GTcEntity), [&](int32_t index) {
        const TcEntity_t *member = _AiutilEntity(index);
        const Ship_t *aim = &member->ship.shipData;
        // Members still holding a group number are passed over. As ships resolve one after
        // another, each choice raises a count for the next: three ships sent at a group of two, A
        // and B, pick A, B, A.
        if (member->type != TC_ENTITY_SHIP || (aim->flags & TC_SHIP_TARGET_IS_ENTITY) == 0 ||
            !TcEntityIndexIsValid(aim->target))
            return 1;
        const TcEntity_t *target = _AiutilEntity(aim->target);
        if (target->type != TC_ENTITY_SHIP || target->group != groupId)
            return 1;
        if (!GASSERT_MSG(target->group < GTcGroupCount, "target->group < GTcGroupCount") ||
            !GASSERT_MSG(target->ship.groupIndex < group->numberOfShips,
                         "target->ship.groupIndex < group->numberOfShips"))
            return 1;
        attackers[(size_t)target->ship.groupIndex]++;
        return 1;
    });
    int32_t best = -1;
    int32_t fewest = 0;
    _AiutilWalkRing(group->firstEntity, [&](int32_t index) {
        const TcEntity_t *member = _AiutilEntity(index);
        if (member->type != TC_ENTITY_SHIP || !_AiutilIsEligible(member) || member->ship.groupIndex < 0 ||
            member->ship.groupIndex >= group->numberOfShips)
            return 1;
        int32_t count = attackers[(size_t)member->ship.groupIndex];
        // The strict comparison leaves a tie with the ship met first in the ring.
        if (best < 0 || count < fewest) {
            best = index;
            fewest = count;
        }
        return 1;
    });
    // The eligible count above takes in members of other types or with a groupIndex out of range,
    // so there may still be no ship to pick.
    if (best < 0)
        return 0;
    ship->target = best;
    ship->flags |= TC_SHIP_TARGET_IS_ENTITY;
    entity->ship.shipFlags |= TC_SHIPFLAG_HAS_TARGET;
    return 1;
}

// The three writes belong together: the first flag makes target an entity index, and the second
// marks the choice as made.
static void _AiutilSetShipTarget(TcEntity_t *entity, int32_t target)
{
    entity->ship.shipData.target = target;
    entity->ship.shipData.flags |= TC_SHIP_TARGET_IS_ENTITY;
    entity->ship.shipFlags |= TC_SHIPFLAG_HAS_TARGET;
}

static void _AiutilDropShipTarget(TcEntity_t *entity)
{
    entity->ship.shipData.target = -1;
    entity->ship.shipFlags &= ~TC_SHIPFLAG_HAS_TARGET;
}

// The target is stored twice and both copies must agree: AiutilRetarget compares targetSlot, while
// the monster's record holds it in the same form as a ship's.
static void _AiutilSetMonsterTarget(TcEntity_t *entity, int32_t target)
{
    entity->monster.targetSlot = target;
    entity->monster.monsterData.target = target;
    entity->monster.monsterData.flags |= TC_SHIP_TARGET_IS_ENTITY;
}

static void _AiutilChooseShipTarget(TcEntity_t *entity, const int32_t *list, int32_t count)
{
    Ship_t *ship = &entity->ship.shipData;
    if (ship->target != -1 && (ship->flags & TC_SHIP_TARGET_IS_ENTITY) == 0) {
        // The range test must precede the call, because the group number comes from the record and
        // indexes GTcGroup.
        int32_t resolved = ship->target >= 0 && ship->target < GTcGroupCount &&
                           AiutilTargetInGroup(entity, &GTcGroup[ship->target]);
        // Dropping the unresolved group target lets the choice fall through to the candidate list.
        if (!resolved)
            _AiutilDropShipTarget(entity);
    }
    if ((entity->ship.shipFlags & TC_SHIPFLAG_HAS_TARGET) != 0 && ship->target != -1)
        return;
    int32_t target = AiutilShipTarget(entity, list, count);
    if (target != -1)
        _AiutilSetShipTarget(entity, target);
}

void AiutilChooseTargets(void)
{
    std::vector<int32_t> list((size_t)(GTcEntityCount > 0 ? GTcEntityCount : 1));
    // One list serves the whole pass, since choosing targets changes none of what it was built
    // from: type, activity, cloaking and hit point maximum.
    int32_t count = AiutilSortTargets(list.data(), 1);
    for (int32_t index = 0; index < GTcEntityCount; index++) {
        TcEntity_t *entity = _AiutilEntity(index);
        if (!_AiutilIsActive(entity))
            continue;
        switch (entity->type) {
        case TC_ENTITY_SHIP:
            _AiutilChooseShipTarget(entity, list.data(), count);
            break;
        case TC_ENTITY_STARBASE:
            // A starbase keeps a target it already has; only an empty slot is filled.
            if (entity->base.target == -1) {
                int32_t target = AiutilStarbaseTarget(entity, list.data(), count);
                if (target != -1)
                    entity->base.target = target;
            }
            break;
        case TC_ENTITY_MONSTER: {
            // A monster chooses afresh on each call, and clearing first leaves it without a target
            // when no candidate is found. A draw from the pool reads live targets, so it sees the
            // new choices of lower indices but the previous ones of higher indices.
            entity->monster.targetSlot = -1;
            entity->monster.monsterData.target = -1;
            int32_t target = AiutilMonsterTarget(entity, list.data(), count);
            if (target != -1)
                _AiutilSetMonsterTarget(entity, target);
            break;
        }
        default:
            break;
        }
    }
}

// The lost entity should no longer be active when this is called. The list and the group search
// filter by activity and cloaking but do not exclude it by index, so it could otherwise be chosen
// again.
void AiutilRetarget(int32_t lost)
{
    if (!GASSERT_MSG(TcEntityIndexIsValid(lost), "entity < GTcEntityCount"))
        return;
    const TcEntity_t *gone = _AiutilEntity(lost);
    std::vector<int32_t> list((size_t)GTcEntityCount);
    int32_t count = AiutilSortTargets(list.data(), 1);
    for (int32_t index = 0; index < GTcEntityCount; index++) {
        TcEntity_t *entity = _AiutilEntity(index);
        if (index == lost || !_AiutilIsActive(entity))
            continue;
        switch (entity->type) {
        case TC_ENTITY_SHIP: {
            const Ship_t *ship = &entity->ship.shipData;
            // A ship whose target is a group number is left alone, even when that number equals
            // the lost index.
            if (ship->target != lost || (ship->flags & TC_SHIP_TARGET_IS_ENTITY) == 0)
                break;
            if (gone->type == TC_ENTITY_SHIP) {
                // The old target goes first, so the ship ends with none if neither the group nor
                // the list offers another.
                _AiutilDropShipTarget(entity);
                // A replacement from the same enemy group is preferred to the list. The side test
                // comes before the call because AiutilTargetInGroup asserts that the two groups
                // are on different sides.
                if (TcEntitySide(entity) != TcEntitySide(gone) && gone->group >= 0 && gone->group < GTcGroupCount &&
                    AiutilTargetInGroup(entity, &GTcGroup[gone->group]))
                    break;
            }
            int32_t target = AiutilShipTarget(entity, list.data(), count);
            if (target != -1)
                _AiutilSetShipTarget(entity, target);
            break;
        }
        case TC_ENTITY_STARBASE:
            if (entity->base.target == lost) {
                int32_t target = AiutilStarbaseTarget(entity, list.data(), count);
                if (target != -1)
                    entity->base.target = target;
            }
            break;
        case TC_ENTITY_MONSTER:
            if (entity->monster.targetSlot == lost) {
                int32_t target = AiutilMonsterTarget(entity, list.data(), count);
                if (target != -1)
                    _AiutilSetMonsterTarget(entity, target);
            }
            break;
        default:
            break;
        }
    }
}

// One walk of the ring, so the result can depend on where it starts. With level and class value
// (3,5), (4,4), (4,6), the second fails on value and the third wins; starting from (4,4), that
// ship stays best, because (4,6) does not exceed its level.
int32_t AiutilElectLeader(TcGroup_t *group)
{
    int32_t best = -1;
    int32_t bestLevel = AIUTIL_NO_LEVEL;
    int32_t bestValue = 0;
    int32_t monster = -1;
    _AiutilWalkRing(group->firstEntity, [&](int32_t index) {
        TcEntity_t *member = _AiutilEntity(index);
        if (!GASSERT_MSG(member->type == TC_ENTITY_SHIP || member->type == TC_ENTITY_MONSTER,
                         "entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_MONSTER"))
            return 0;
        if (!_AiutilIsActive(member))
            return 1;
        if (member->type == TC_ENTITY_MONSTER) {
            monster = index;
            // An active monster ends the walk and outranks any ship found before it.
            return 0;
        }
        int32_t level = member->ship.shipData.experienceLevel;
        int32_t value = member->ship.hull.classValue;
        if (level > bestLevel && value >= bestValue) {
            best = index;
            bestLevel = level;
            bestValue = value;
        }
        return 1;
    });
    group->leader = monster >= 0 ? monster : best;
    return group->leader;
}

void AiutilEntityLost(int32_t entity)
{
    if (!GASSERT_MSG(TcEntityIndexIsValid(entity), "entity < GTcEntityCount"))
        return;
    const TcEntity_t *lost = _AiutilEntity(entity);
    // Electing first means that a leader read while targets are chosen again is already the new
    // one. The lost entity must be inactive by now, or it could be elected again.
    if ((lost->type == TC_ENTITY_SHIP || lost->type == TC_ENTITY_MONSTER) && lost->group >= 0 &&
        lost->group < GTcGroupCount && GTcGroup[lost->group].leader == entity)
        AiutilElectLeader(&GTcGroup[lost->group]);
    AiutilRetarget(entity);
}
