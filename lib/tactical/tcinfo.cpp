// The accessors of the combat entities.
#include "lib/tactical/tcinfo.h"

#include "lexwords.h"
#include "lib/tactical/tcmodel.h"
#include "platform/os/osassert.h"
#include "source/game/monsterkind.h"
#include "source/lexicon/lexicon.h"

// A part the entity's type does not have.
static int32_t _TcInfoNoPart(void)
{
    // The condition is a constant 0, so each call raises the assertion. Callers still return a
    // null, zero or empty result of their own afterwards.
    return GASSERT_MSG(0, "0");
}

uint16_t TcInfoGetOwner(const TcEntity_t *entity)
{
    // The sign is tested before the cast, because the result is unsigned and a negative owner
    // could no longer be recognised in it. A missile thus yields TC_INFO_NO_OWNER without an
    // assertion.
    int32_t owner = TcEntityOwner(entity);
    return owner < 0 ? (uint16_t)TC_INFO_NO_OWNER : (uint16_t)owner;
}

Ship_t *TcInfoGetShipRecord(TcEntity_t *entity)
{
    Ship_t *record = TcEntityShipRecord(entity);
    // A starbase or missile has no ship record. That raises the assertion, and null is still
    // returned.
    if (record == nullptr)
        _TcInfoNoPart();
    return record;
}

TcHull_t *TcInfoGetHull(TcEntity_t *entity)
{
    // Unlike the ship record accessor, this one raises no assertion for a missile; the caller gets
    // null and has to test for it.
    return TcEntityHull(entity);
}

TcTorpedoLauncher_t *TcInfoGetTorpedoLauncher(TcEntity_t *entity)
{
    // The result points into the entity itself, so writing through it, as the abstract battle does
    // when it counts launches, changes the live launcher.
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return &entity->ship.launcher;
    case TC_ENTITY_STARBASE:
        return &entity->base.launcher;
    case TC_ENTITY_MONSTER:
        return &entity->monster.launcher;
    default:
        _TcInfoNoPart();
        return nullptr;
    }
}

// Any nonzero secondary asks for the second bank, which only ships have. Starbases and monsters
// answer null without an assertion, so a caller asking for it must test the result.
TcBeamWeapon_t *TcInfoGetBeamWeapon(TcEntity_t *entity, int32_t secondary)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return secondary ? &entity->ship.beamBank1 : &entity->ship.beamBank0;
    case TC_ENTITY_STARBASE:
        return secondary ? nullptr : &entity->base.beam;
    case TC_ENTITY_MONSTER:
        return secondary ? nullptr : &entity->monster.beam;
    default:
        _TcInfoNoPart();
        return nullptr;
    }
}

int32_t TcInfoGetClassData(const TcEntity_t *entity, ShipClassRecord_t *out)
{
    // The class id sits in a different record for each type. The result is that of ShipClassGet;
    // for a missile it is 0 and out is not written.
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return ShipClassGet(entity->ship.shipData.classId, out);
    case TC_ENTITY_STARBASE:
        return ShipClassGet(entity->base.baseData.classId, out);
    case TC_ENTITY_MONSTER:
        return ShipClassGet(entity->monster.monsterData.classId, out);
    default:
        _TcInfoNoPart();
        return 0;
    }
}

const char *TcInfoGetClassName(const TcEntity_t *entity)
{
    // The cast is needed because TcEntityHull takes a mutable entity; nothing is written through
    // it here. The returned text lies inside the entity and lasts only as long as the entity
    // array.
    const TcHull_t *hull = TcEntityHull(const_cast<TcEntity_t *>(entity));
    if (hull == nullptr) {
        _TcInfoNoPart();
        return nullptr;
    }
    return hull->className;
}

const char *TcInfoGetName(const TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return entity->ship.shipData.name;
    case TC_ENTITY_MONSTER:
        return entity->monster.monsterData.name;
    case TC_ENTITY_STARBASE:
        // A starbase may have an empty name, so a fixed text chosen by its role takes its place.
        // Ship and monster names are returned as they are, even when empty.
        if (entity->base.baseData.name[0] != '\0')
            return entity->base.baseData.name;
        return entity->base.baseData.role == SHIP_ROLE_OUTPOST ? "unnamed outpost" : "unnamed starbase";
    default:
        _TcInfoNoPart();
        return nullptr;
    }
}

// A race's name, an empty text when it has none.
static const char *_TcInfoRaceName(int32_t race)
{
    const char *name = TcModelRaceName(race);
    // Turns null into an empty text, so the callers can pass the result on untested.
    return name != nullptr ? name : "";
}

const char *TcInfoGetKindName(const TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP:
        return LexiconGetWord(WORD_MIL_SHIPS);
    case TC_ENTITY_STARBASE:
        return LexiconGetWord(entity->base.baseData.role == SHIP_ROLE_OUTPOST ? WORD_SHIP_ROLE_NAME_6
                                                                              : WORD_SHIP_ROLE_NAME_7);
    case TC_ENTITY_MONSTER: {
        const MonsterKind_t *kind = MonsterKindOfRace(entity->monster.monsterData.owner);
        // kindWord can hold two special values besides a real word. Both must be handled before
        // the lexicon lookup, as they are not words to look up.
        if (kind == nullptr || kind->kindWord == MONSTER_KIND_NO_WORD)
            return "";
        if (kind->kindWord == MONSTER_KIND_RACE_NAME)
            return _TcInfoRaceName(kind->race);
        return LexiconGetWord(kind->kindWord);
    }
    default:
        // A missile gets an empty text here, without the assertion that TcInfoGetName raises.
        return "";
    }
}

const char *TcInfoGetGroupKindName(const TcGroup_t *group)
{
    // Indexed by the group kind, so the order of the words must follow kinds 0 to 3.
    static const int32_t words[TC_SHIP_GROUP_KINDS] = {WORD_COMBAT_GROUP_LINE, WORD_COMBAT_GROUP_PATROL,
                                                       WORD_COMBAT_GROUP_CRUISER, WORD_COMBAT_GROUP_CONVOY};
    if (group->kind >= 0 && group->kind < TC_SHIP_GROUP_KINDS)
        return LexiconGetWord(words[group->kind]);
    if (group->kind != TC_GROUP_KIND_MONSTER) {
        _TcInfoNoPart();
        return "";
    }
    // The leader is -1 when the group has none, so the index is checked before the array is read.
    if (TcEntityIndexIsValid(group->leader)) {
        const TcEntity_t *leader = &GTcEntity[group->leader];
        if (leader->type == TC_ENTITY_SHIP || leader->type == TC_ENTITY_STARBASE || leader->type == TC_ENTITY_MONSTER)
            return _TcInfoRaceName(TcEntityOwner(leader));
    }
    // Without a usable leader race -1 is looked up, which gives an empty text if it has no name.
    return _TcInfoRaceName(-1);
}

int32_t TcInfoIsManoeuvreOrder(int32_t order)
{
    // The first test relies on the numeric order of the codes: it covers 1 to 7, close assault to
    // evade. Cloaked evasion (8), retreat (10), drift (11) and hold (13) give 0, as do the invalid
    // and unset values 0 and -1.
    return (order >= TACTIC_CLOSE_ASSAULT && order <= TACTIC_EVADE) || order == TACTIC_RAM || order == TACTIC_HAIL;
}
