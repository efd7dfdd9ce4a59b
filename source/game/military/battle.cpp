// The battle phase: detection, decision, abstract resolution, the outcome's
// records and their application to the game.
#include "source/game/military/battle.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/gheap.h"
#include "lib/containers/gsort.h"
#include "lib/tactical/tc.h"
#include "lib/tactical/tcabs.h"
#include "lib/tactical/tcradius.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/battleai.h"
#include "source/game/military/battlefight.h"
#include "source/game/military/battlemp.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milresult.h"
#include "source/game/military/oob.h"
#include "source/game/ship.h"
#include "source/game/shipfleet.h"
#include "source/game/starbase.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"

// Takes one turn's battles from detection to their effect on the game, all through one shared
// phase state. BattleProcessTurn builds an order of battle for the engaged sectors, keeps the
// hostile ones and resolves them in order, by the abstract resolver or, if the local player so
// chooses, as a fought battle. The write-back then turns the tactical entities into flat records.
// Records read from messages join the local ones, and the sorted array is applied in passes that
// post results, remove destroyed units and store hull and experience. A processed flag on the
// ships keeps a later pass or a repeated record from handling a ship again, so it has to be
// cleared before the records are applied.
#define _BATTLE_UNBONDED (-1)
#define _BATTLE_OWNER_BITS 64
#define _BATTLE_NO_KILL_RACE RESULT_RACE_ANY   // a loss no one is credited with
// The escape credit: a hundredth of five times shields and hull, rounded up.
#define _BATTLE_ESCAPE_CREDIT_PERCENT 5

// Set from BattleStartup to BattleShutdown, so that a second shutdown does not delete the lock
// again.
static int32_t _battleStarted;
// The arrays exist only while BattleProcessTurn runs. battleCount, failed and outcome keep their
// last values after the arrays are freed, so they say nothing about the phase between turns.
static BattlePhase_t _battlePhase;

// Clearing the phase overwrites its array pointers without freeing them, so this must not run
// while a phase is being processed.
void BattleStartup(void)
{
    _battlePhase = BattlePhase_t{};
    BattleLockCreate();
    _battleStarted = 1;
}

void BattleShutdown(void)
{
    if (!_battleStarted)
        return;
    BattleLockDelete();
    _battlePhase = BattlePhase_t{};
    _battleStarted = 0;
}

int32_t BattleIsStarted(void) { return _battleStarted; }

BattlePhase_t *BattleGetPhase(void) { return &_battlePhase; }

// ---------------------------------------------------------------------------
// Small helpers

static int32_t _BattleIsHuman(int32_t empire)
{
    // The range test comes first because it keeps the shift within the bits of the human mask;
    // minor races and monsters end here.
    return IS_MAJOR_RACE(empire) && (GCurrentGame.humanMask & (1u << empire)) != 0;
}

static int32_t _BattleHumanCount(void)
{
    int32_t count = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        count += _BattleIsHuman(e);
    return count;
}

// Sets the race's bit in a 64-bit set kept as two words: race 40 goes to word 1, bit 8. A race
// outside 0 to 63, such as a negative owner, is ignored rather than written past the array.
static void _BattleMaskAdd(uint32_t mask[2], int32_t race)
{
    if (race >= 0 && race < _BATTLE_OWNER_BITS)
        mask[race / 32] |= 1u << (race % 32);
}

static void _BattleMaskRemove(uint32_t mask[2], int32_t race)
{
    if (race >= 0 && race < _BATTLE_OWNER_BITS)
        mask[race / 32] &= ~(1u << (race % 32));
}

static int32_t _BattleMaskHas(const uint32_t mask[2], int32_t race)
{
    return race >= 0 && race < _BATTLE_OWNER_BITS && (mask[race / 32] & (1u << (race % 32))) != 0;
}

static int32_t _BattleMaskEmpty(const uint32_t mask[2]) { return mask[0] == 0 && mask[1] == 0; }

static int32_t _BattleIsUnit(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE || entity->type == TC_ENTITY_MONSTER;
}

// Relation of empire a towards empire b.
static int32_t _BattleRelation(int32_t a, int32_t b) { return GEmpires[a].relation[b]; }

// A minor race outside the alien table counts as having no treaty, which the hostility tests below
// take as hostile.
static int32_t _BattleTreaty(int32_t minor, int32_t empire)
{
    if (minor < 0 || minor >= RACE_MAX)
        return ALIEN_TREATY_NONE;
    return GAliens[minor].treatyState[empire];
}

// ---------------------------------------------------------------------------
// Detection

// An empire entry hostile to an empire entry of an earlier side.
static int32_t _BattleEmpireHostile(const OrderOfBattle_t *oob, uint32_t sideIndex, int32_t race)
{
    // Only earlier sides are searched. BattleIsHostile walks the sides in ascending order, so a
    // pair of sides is met once, when the later one is tested, and the relation read is that of
    // the earlier empire towards the later one.
    for (uint32_t s = 0; s < sideIndex; s++)
        for (uint32_t r = 0; r < oob->side[s].numberOfRaces; r++) {
            const int32_t other = oob->side[s].race[r].id;
            if (!IS_MAJOR_RACE(other))
                continue;
            const int32_t relation = _BattleRelation(other, race);
            // No relation at all counts as hostile, just like war; any other relation lets the two
            // share a sector without a battle.
            if (relation == EMPIRE_RELATION_NONE || relation == EMPIRE_RELATION_WAR)
                return 1;
        }
    return 0;
}

// The minor races' entry: some minor race without a treaty, or at war, with
// an empire entry of an earlier side.
static int32_t _BattleMinorsHostile(const OrderOfBattle_t *oob, uint32_t sideIndex, const OobRace_t *entry)
{
    // The minor races share one entry of a side, so the entry's id does not tell who is present.
    // The owner has to be read from each ship of the ship groups.
    for (int32_t g = 0; g < MAX_SHIPGROUPS; g++)
        for (uint32_t n = 0; n < entry->group[g].numberOfShips; n++) {
            const int32_t minor = entry->group[g].ship[n]->owner;
            for (uint32_t s = 0; s < sideIndex; s++)
                for (uint32_t r = 0; r < oob->side[s].numberOfRaces; r++) {
                    const int32_t other = oob->side[s].race[r].id;
                    if (!IS_MAJOR_RACE(other))
                        continue;
                    const int32_t treaty = _BattleTreaty(minor, other);
                    if (treaty == ALIEN_TREATY_NONE || treaty == ALIEN_TREATY_WAR)
                        return 1;
                }
        }
    return 0;
}

// The guardians: hostile to the earlier-side empires that have no alliance
// with the system's owner, or no friendship with the minor race they keep.
static int32_t _BattleGuardiansHostile(const OrderOfBattle_t *oob, uint32_t sideIndex)
{
    const Sector_t *sector = oob->sector;
    if (sector == NULL || sector->systemId < 0 || sector->systemId >= GGalaxy.systemCount)
        return 0;
    const SolarSystem_t *system = GalaxyGetSystem(sector->systemId);
    const int32_t owner = system->owner;
    // Without an empire as owner, guardians care only about a system inhabited by RACE_GUARDED;
    // elsewhere they start no battle.
    if (!IS_MAJOR_RACE(owner) && system->inhabitants != RACE_GUARDED)
        return 0;
    for (uint32_t s = 0; s < sideIndex; s++)
        for (uint32_t r = 0; r < oob->side[s].numberOfRaces; r++) {
            const int32_t other = oob->side[s].race[r].id;
            if (!IS_MAJOR_RACE(other))
                continue;
            if (IS_MAJOR_RACE(owner)) {
                const int32_t relation = _BattleRelation(other, owner);
                // Peace is not enough here, unlike between two empires: an empire at peace with
                // the system's owner still meets hostile guardians.
                if (relation == EMPIRE_RELATION_NONE || relation == EMPIRE_RELATION_WAR ||
                    relation == EMPIRE_RELATION_PEACE)
                    return 1;
            } else {
                const int32_t treaty = _BattleTreaty(RACE_GUARDED, other);
                // The same stricter rule for the minor race: a friendship treaty does not satisfy
                // the guardians either.
                if (treaty == ALIEN_TREATY_NONE || treaty == ALIEN_TREATY_FRIENDSHIP || treaty == ALIEN_TREATY_WAR)
                    return 1;
            }
        }
    return 0;
}

// The Thrennel: -1 undecided (hostile), 0 the whole test answers 0, 1
// hostile.
static int32_t _BattleThrennelHostile(const OrderOfBattle_t *oob, uint32_t sideIndex, const OobRace_t *entry)
{
    const OobGroup_t *group = &entry->group[SHIPGROUP_MONSTER];
    if (group->numberOfShips == 0)
        return 1;
    const int32_t bonded = group->ship[0]->bondValue;
    // An unbonded Thrennel fights whoever is there, so the earlier sides need no look.
    if (bonded == _BATTLE_UNBONDED)
        return 1;
    for (uint32_t s = 0; s < sideIndex; s++)
        for (uint32_t r = 0; r < oob->side[s].numberOfRaces; r++) {
            const int32_t other = oob->side[s].race[r].id;
            // A bonded one tolerates its own empire and the minor races' entry. With a bond to
            // empire 2, earlier sides holding only empire 2 give 0, while empire 2 together with
            // empire 3 gives 1.
            if (other != OOB_MINOR_RACE_ENTRY && other != bonded)
                return 1;
        }
    return 0;
}

// Walks the sides in order and tests each entry against the sides before it, stopping at the first
// hostile pair. The answer therefore depends on the order of the sides: monsters must come after
// empires and minor races, or they would be judged before their opponents were seen.
int32_t BattleIsHostile(const OrderOfBattle_t *oob)
{
    int32_t monsterSeen = 0;
    for (uint32_t s = 0; s < oob->numberOfSides && s < OOB_MAX_SIDES; s++) {
        const OobSide_t *side = &oob->side[s];
        for (uint32_t r = 0; r < side->numberOfRaces && r < OOB_MAX_RACES; r++) {
            const OobRace_t *entry = &side->race[r];
            const int32_t id = entry->id;
            // An id beyond the last monster race ends the test as not hostile, so the sector gets
            // no battle.
            if (!GASSERT(id <= RACE_MONSTER_LAST))
                return 0;
            // Guards the required order: an empire or minor race entry after a monster ends the
            // test with 0.
            if (id < RACE_MONSTER_FIRST && !GASSERT(!monsterSeen))
                return 0;
            if (IS_MAJOR_RACE(id)) {
                if (_BattleEmpireHostile(oob, s, id))
                    return 1;
            } else if (id == OOB_MINOR_RACE_ENTRY) {
                if (_BattleMinorsHostile(oob, s, entry))
                    return 1;
            } else if (id >= RACE_MONSTER_FIRST) {
                monsterSeen = 1;
                if (id == MONSTER_RACE_THRENNEL) {
                    // The Thrennel's answer is final both ways. A 0 ends the whole test, so
                    // entries after it are not looked at.
                    if (_BattleThrennelHostile(oob, s, entry) == 0)
                        return 0;
                    return 1;
                }
                if (id == MONSTER_RACE_GUARDIANS) {
                    if (_BattleGuardiansHostile(oob, s))
                        return 1;
                    // Guardians without a quarrel leave the question open, and the entries after
                    // them are still tested.
                    continue;
                }
                // Any other monster is hostile to everyone, without a look at relations.
                return 1;
            }
        }
    }
    return 0;
}

// Fills the next free slot of the phase and keeps it only if the sector really has a battle.
// battleCount moves on at the end, so a rejected sector leaves its slot to the next one; that is
// why the entry is cleared first and the order of battle freed on rejection.
void BattleCreate(Sector_t *sector)
{
    BattlePhase_t *phase = &_battlePhase;
    if (!GASSERT(phase->battleCount < phase->battleCapacity))
        return;
    BattleEntry_t *battle = &phase->battle[phase->battleCount];
    OrderOfBattle_t *oob = &phase->orderOfBattle[phase->battleCount];
    std::memset(battle, 0, sizeof(*battle));
    battle->sectorRow = sector->sectorPos.row;
    battle->sectorCol = sector->sectorPos.col;
    OobBuild(sector, oob, (uint32_t)phase->battleCount);
    for (uint32_t s = 0; s < oob->numberOfSides; s++)
        for (uint32_t r = 0; r < oob->side[s].numberOfRaces; r++) {
            const int32_t id = oob->side[s].race[r].id;
            // An empire can have entries on more than one side. The mask test counts it once, so
            // humanCount is a number of empires, not of entries.
            if (!IS_MAJOR_RACE(id) || (battle->empireMask & (1u << id)) != 0)
                continue;
            battle->empireMask = (uint8_t)(battle->empireMask | (1u << id));
            battle->empireMaskCopy = battle->empireMask;
            battle->humanCount += _BattleIsHuman(id);
        }
    // Hostility needs at least two sides; a sector with a single side is dropped without a test.
    if (oob->numberOfSides > 1 && BattleIsHostile(oob))
        phase->battleCount++;
    else
        OobFree(oob);
}

// ---------------------------------------------------------------------------
// Decision and abstract resolution

void BattleResolveAbstract(BattleEntry_t *battle, OrderOfBattle_t *orderOfBattle, int32_t retreat)
{
    BattleAIInstallHooks();
    TcSetupBattle(orderOfBattle);
    TcGiveRadii();
    BattleAICreate();
    // A wish to retreat counts only if the battle AI allows it for the player's empire; otherwise
    // the battle is resolved like any other.
    if (retreat && BattleAICanRetreat(GCurrentGame.playerEmpire, -1)) {
        for (int32_t i = 0; i < GTcEntityCount; i++)
            if (GTcEntity[i].type == TC_ENTITY_SHIP)
                GTcEntity[i].ship.shipData.order = TACTIC_HAIL;
        // With a quiet outcome nothing is resolved and inactive units are not counted as lost. The
        // summary's lost mask stays empty, so the battle has no effect on morale.
        _battlePhase.outcome = BATTLE_OUTCOME_QUIET;
    } else {
        TcAbsResolveBattle();
        BattleCheckEnd(0);
    }
    // The write-back reads the tactical entities, so it has to come before the cleanup below.
    BattleWriteBack(battle);
    BattleSayOutcome(1);
    BattleAIFree();
    TcCleanupBattle();
}

// Lets the local player choose how a battle is resolved. If the player's empire takes no part,
// nothing is resolved here and the battle gets no records from this call. The order of battle is
// freed in every case, so the caller must not use it afterwards.
void BattleDecide(BattleEntry_t *battle, OrderOfBattle_t *orderOfBattle)
{
    const int32_t player = GCurrentGame.playerEmpire;
    if (IS_MAJOR_RACE(player) && (battle->empireMask & (1u << player)) != 0) {
        int32_t answer = BATTLE_CHOICE_ABSTRACT;
        // Quick battles are resolved as abstract ones.
        if (GCurrentGame.tacticalMode == BATTLE_MODE_DETAILED) {
            ViewTurnSetCursor(GC_EMPIRE);
            // The processing dialog makes room for the choice and is opened again below under the
            // same condition; the two tests must stay alike, or the dialog is left closed or
            // opened twice.
            ViewTurnCloseProcessingDialog();
            answer = ViewComDlgBattleChoice(battle->empireMaskCopy, orderOfBattle);
        }
        if (answer == BATTLE_CHOICE_FIGHT)
            BattleFight(battle, orderOfBattle);
        else
            BattleResolveAbstract(battle, orderOfBattle, answer == BATTLE_CHOICE_RETREAT);
        if (GCurrentGame.tacticalMode == BATTLE_MODE_DETAILED)
            ViewTurnOpenProcessingDialog();
    }
    OobFree(orderOfBattle);
}

// ---------------------------------------------------------------------------
// Write-back

void BattleAddRecord(const BattleRecord_t *record)
{
    BattlePhase_t *phase = &_battlePhase;
    // A full array drops the record after the assertion, and the unit then keeps its state from
    // before the battle. The capacity set in BattleProcessTurn has to cover all records of the
    // phase.
    if (!GASSERT_MSG(phase->record != NULL && phase->recordCount < phase->recordCapacity,
                     "_battleRecordCount * sizeof(_BattleRecord_t) <= _msize(_battleRecord)"))
        return;
    phase->record[phase->recordCount] = *record;
    // The battle index is stamped here from currentBattle, so callers can leave it zero, but they
    // must add their records while their battle is the current one.
    phase->record[phase->recordCount].battleIndex = phase->currentBattle;
    phase->recordCount++;
}

// The race credited with a loss: the owner of the entity that destroyed this one. If there is no
// valid destroyer, or it has no owner, the loss is credited to no one.
static int32_t _BattleKillRace(const TcEntity_t *entity)
{
    if (TcEntityIndexIsValid(entity->destroyedBy)) {
        const int32_t owner = TcEntityOwner(&GTcEntity[entity->destroyedBy]);
        if (owner >= 0)
            return owner;
    }
    return _BATTLE_NO_KILL_RACE;
}

static int32_t _BattleUnitId(const TcEntity_t *entity)
{
    if (entity->type == TC_ENTITY_STARBASE)
        return entity->base.baseData.starBaseId;
    // Ships and monsters share the ship record, so a monster's id is a ship id and is later looked
    // up with ShipGet. The cast is there only because the accessor takes a non-const entity.
    return TcEntityShipRecord((TcEntity_t *)entity)->shipId;
}

static int32_t _BattleRecordKind(const TcEntity_t *entity)
{
    switch (entity->type) {
    case TC_ENTITY_SHIP: return BATTLE_RECORD_SHIP;
    case TC_ENTITY_STARBASE: return BATTLE_RECORD_STARBASE;
    // Everything that is neither ship nor starbase counts as a monster; the caller has already
    // filtered out entities that are no units.
    default: return BATTLE_RECORD_MONSTER;
    }
}

// The four masks of the summary.
static void _BattleSummaryMasks(BattleRecord_t *summary)
{
    const int32_t outcome = _battlePhase.outcome;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleIsUnit(entity))
            continue;
        const int32_t owner = TcEntityOwner(entity);
        // First pass: one inactive unit is enough to mark its owner as losing. The second pass
        // takes the mark back if the owner still has an active unit.
        if ((entity->flags & TC_FLAG_ACTIVE) == 0 && outcome != BATTLE_OUTCOME_QUIET)
            _BattleMaskAdd(summary->lostMask, owner);
        // Destroyed monsters are left out of this mask; their loss is told by their own records.
        if ((entity->flags & TC_FLAG_DESTROYED) && entity->type != TC_ENTITY_MONSTER)
            _BattleMaskAdd(summary->destroyedMask, owner);
    }
    // Past the turn limit no one counts as a survivor. The survivors' mask stays empty, so
    // BattleApplyMorale does nothing and no escape is cancelled.
    if (GTcCombatTurn > BATTLE_MAX_COMBAT_TURNS)
        return;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleIsUnit(entity) || (entity->flags & TC_FLAG_ACTIVE) == 0)
            continue;
        _BattleMaskAdd(summary->survivorsMask, TcEntityOwner(entity));
        // Survival outweighs loss: an empire with one ship gone and one still active ends up in
        // the survivors' mask only.
        _BattleMaskRemove(summary->lostMask, TcEntityOwner(entity));
    }
}

// Escapes of a side that stayed count as presence; the others credit the
// sides they escaped from.
static void _BattleEscapes(BattleRecord_t *summary)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (entity->type != TC_ENTITY_SHIP || (entity->flags & TC_FLAG_DESTROYED))
            continue;
        // If its owner held the field, a ship that fled has not retreated. The flag is cleared on
        // the entity itself because the record loop in BattleWriteBack reads it again.
        if (_BattleMaskHas(summary->survivorsMask, TcEntityOwner(entity)))
            entity->flags &= (uint16_t)~TC_FLAG_ESCAPED;
        if ((entity->flags & TC_FLAG_ESCAPED) == 0)
            continue;
        _BattleMaskAdd(summary->retreatedMask, TcEntityOwner(entity));
        const TcHull_t *hull = TcEntityHull(entity);
        // Rounded up, so that even a small ship gives some credit: with shields of 60 and a hull
        // of 150 this is (5 * 210 + 99) / 100 = 11. The maxima are used, so damage already taken
        // does not lower the credit.
        const int32_t credit =
            (_BATTLE_ESCAPE_CREDIT_PERCENT * (hull->shieldMax + hull->hitPointMax) + 99) / 100;
        OobAddDamageToOtherSides(GOrderOfBattle, TcEntitySide(entity), credit);
    }
}

// Each side's damage shared as experience among its ships that are not
// destroyed and not in a group of kind 3.
static void _BattleExperience(void)
{
    for (uint32_t s = 0; s < GOrderOfBattle->numberOfSides; s++) {
        const int32_t damage = GOrderOfBattle->side[s].damage;
        if (damage == 0)
            continue;
        std::vector<int32_t> ships;
        for (int32_t i = 0; i < GTcEntityCount; i++) {
            const TcEntity_t *entity = &GTcEntity[i];
            // Escaped ships take their share too; only destruction and the group kind shut a ship
            // out.
            if (entity->type == TC_ENTITY_SHIP && (entity->flags & TC_FLAG_DESTROYED) == 0 &&
                TcEntitySide(entity) == (int32_t)s && GROUP(entity)->kind != 3)
                ships.push_back(i);
        }
        // A side with damage but no ship to credit gains nothing.
        const int32_t k = (int32_t)ships.size();
        if (k == 0)
            continue;
        // The share is rounded up: 100 damage among 3 ships gives (100 + 2) / 3 = 34 each. It is
        // added to the entity's ship data, from which BattleWriteBack copies it into the record.
        for (int32_t i : ships)
            GTcEntity[i].ship.shipData.experience += (damage + k - 1) / k;
    }
}

// The sector's unfinished starbase, outside the battle: destroyed when only
// ships of others remain.
static void _BattleUnfinishedStarbase(const BattleEntry_t *battle)
{
    const Sector_t *sector = GalaxyGetSector(SectorPos_t{battle->sectorRow, battle->sectorCol});
    if (sector == NULL || sector->starBaseId < 0)
        return;
    const StarBase_t *base = ShipStarbaseGet(sector->starBaseId);
    if (base == NULL || ShipStarbaseIsComplete(base))
        return;
    const int32_t owner = base->owner;
    int32_t defended = 0, killer = -1;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        // Only active ships matter here, so monsters neither defend the starbase nor destroy it.
        if (entity->type != TC_ENTITY_SHIP || (entity->flags & TC_FLAG_ACTIVE) == 0)
            continue;
        const int32_t shipOwner = TcEntityOwner(entity);
        const int32_t friendly =
            shipOwner == owner || (IS_MAJOR_RACE(shipOwner) && IS_MAJOR_RACE(owner) &&
                                   _BattleRelation(shipOwner, owner) == EMPIRE_RELATION_ALLIANCE);
        // An escaped friendly ship neither defends the starbase nor threatens it. The flag is
        // reliable only after _BattleEscapes has cleared it for owners who stayed.
        if (friendly && (entity->flags & TC_FLAG_ESCAPED) == 0)
            defended = 1;
        else if (!friendly)
            killer = shipOwner;
    }
    if (defended || killer < 0)
        return;
    BattleRecord_t record;
    std::memset(&record, 0, sizeof(record));
    record.kind = BATTLE_RECORD_STARBASE;
    record.flags = BATTLE_RECORD_DESTROYED;
    record.unitId = (uint16_t)base->starBaseId;
    record.race = (uint16_t)killer;
    record.empireMask = battle->empireMask;
    BattleAddRecord(&record);
}

// Turns the finished battle into records: one summary, then one for each ship, starbase and
// monster. The game's own ships are not touched here; that happens in BattleApplyRecords, after
// the records of all battles are in.
void BattleWriteBack(BattleEntry_t *battle)
{
    BattleRecord_t summary;
    std::memset(&summary, 0, sizeof(summary));
    summary.kind = BATTLE_RECORD_SUMMARY;
    summary.empireMask = battle->empireMask;
    // These three steps depend on each other. The escapes need the survivors' mask, and their
    // credit raises the sides' damage, which must be complete before it is shared out as
    // experience.
    _BattleSummaryMasks(&summary);
    _BattleEscapes(&summary);
    _BattleExperience();
    // The summary is copied on adding, so it may go in only now that the escapes have filled the
    // retreated mask.
    BattleAddRecord(&summary);
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleIsUnit(entity))
            continue;
        BattleRecord_t record;
        std::memset(&record, 0, sizeof(record));
        record.kind = _BattleRecordKind(entity);
        record.unitId = (uint16_t)_BattleUnitId(entity);
        if (entity->flags & TC_FLAG_DESTROYED) {
            record.flags = BATTLE_RECORD_DESTROYED;
            record.race = (uint16_t)_BattleKillRace(entity);
            record.empireMask = battle->empireMask;
            BattleAddRecord(&record);
            // A destroyed unit's record carries no hull or experience, and the apply passes do not
            // read them for it.
            continue;
        }
        record.hull = TcEntityHull(entity)->hitPoints;
        // A starbase is never recorded as escaped, whatever its flags say.
        if (entity->flags & TC_FLAG_ESCAPED && entity->type != TC_ENTITY_STARBASE)
            record.flags = BATTLE_RECORD_ESCAPED;
        if (entity->type == TC_ENTITY_SHIP) {
            record.experience = entity->ship.shipData.experience;
        } else if (entity->type == TC_ENTITY_MONSTER) {
            const Ship_t *monster = &entity->monster.monsterData;
            // A bond made during the battle travels in the race field, which otherwise names the
            // destroyer. The bonded flag tells the two meanings apart.
            if (monster->owner == MONSTER_RACE_THRENNEL && (monster->flags & BATTLEAI_MONSTER_BOND_PENDING)) {
                record.flags |= BATTLE_RECORD_BONDED;
                record.race = (uint16_t)monster->bondValue;
                record.empireMask = battle->empireMask;
            }
        }
        BattleAddRecord(&record);
    }
    _BattleUnfinishedStarbase(battle);
}

// ---------------------------------------------------------------------------
// Applying the records

int32_t BattleExperienceLevel(int32_t experience)
{
    if (experience > BATTLE_EXPERIENCE_LEVEL_4)
        return 4;
    if (experience > BATTLE_EXPERIENCE_LEVEL_3)
        return 3;
    if (experience > BATTLE_EXPERIENCE_LEVEL_2)
        return 2;
    if (experience > BATTLE_EXPERIENCE_LEVEL_1)
        return 1;
    return 0;
}

// Derives level and bonuses from the ship's experience, so it has to be called after each change
// of that value. All three bonuses are the same multiple of the level.
void BattleSetExperienceLevel(Ship_t *ship)
{
    ship->experienceLevel = BattleExperienceLevel(ship->experience);
    for (int32_t i = 0; i < 3; i++)
        ship->experienceBonus[i] = ship->experienceLevel * BATTLE_EXPERIENCE_BONUS_PER_LEVEL;
}

// Orders records by battle, then kind, then unit, whatever order they arrived in. Two records of
// the same unit in the same battle compare equal, so their order among themselves is not settled
// here.
int BattleRecordCompare(const void *a, const void *b)
{
    const BattleRecord_t *l = (const BattleRecord_t *)a;
    const BattleRecord_t *r = (const BattleRecord_t *)b;
    if (l->battleIndex != r->battleIndex)
        return l->battleIndex < r->battleIndex ? -1 : 1;
    if (l->kind != r->kind)
        return l->kind < r->kind ? -1 : 1;
    if (l->unitId != r->unitId)
        return l->unitId < r->unitId ? -1 : 1;
    return 0;
}

// Applies morale only if the battle had both survivors and losers. The event depends on the
// empire's strength class, taken before the fight.
void BattleApplyMorale(const BattleRecord_t *summary)
{
    // Indexed by strength class 1 to 3; entry 0 is a filler. An empire of class 3 gets event 1 if
    // it survived and event 4 if it lost, one of class 1 gets event 3 or 6.
    static const int32_t wonEvent[4] = {0, 3, 2, 1};
    static const int32_t lostEvent[4] = {0, 6, 5, 4};
    if (_BattleMaskEmpty(summary->survivorsMask) || _BattleMaskEmpty(summary->lostMask))
        return;
    const BattlePhase_t *phase = &_battlePhase;
    if (summary->battleIndex < 0 || summary->battleIndex >= phase->battleCount)
        return;
    const BattleEntry_t *battle = &phase->battle[summary->battleIndex];
    // The events carry the battle's sector in place of another race.
    const int32_t sector = SectorIndex(battle->sectorRow, battle->sectorCol);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const int32_t s = battle->strengthClass[e];
        // Empires outside the battle were given class 0 in _BattleResolveAll and are skipped here.
        if (s < 1 || s > 3)
            continue;
        if (_BattleMaskHas(summary->survivorsMask, e))
            EmpireApplyMoraleEvent(e, wonEvent[s], -1, sector);
        else if (_BattleMaskHas(summary->lostMask, e))
            EmpireApplyMoraleEvent(e, lostEvent[s], -1, sector);
    }
}

// The sector of a record's battle; 0 when the record names no battle of
// the phase.
static int32_t _BattleRecordSector(const BattleRecord_t *record, SectorPos_t *position)
{
    const BattlePhase_t *phase = &_battlePhase;
    if (record->battleIndex < 0 || record->battleIndex >= phase->battleCount)
        return 0;
    position->row = phase->battle[record->battleIndex].sectorRow;
    position->col = phase->battle[record->battleIndex].sectorCol;
    return 1;
}

static uint8_t _BattleEmpireBit(int32_t race) { return IS_MAJOR_RACE(race) ? (uint8_t)(1u << race) : 0; }

// A ship of a record that still exists and was not processed in this phase.
static Ship_t *_BattleRecordShip(const BattleRecord_t *record)
{
    Ship_t *ship = ShipGet(record->unitId);
    // The processed flag makes the first matching record win; a later one for the same ship finds
    // nothing to do.
    return ship != NULL && (ship->flags & SHIP_FLAG_PROCESSED) == 0 ? ship : NULL;
}

static void _BattleApplySummaries(void)
{
    BattlePhase_t *phase = &_battlePhase;
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        SectorPos_t position;
        // A battle is reported once. A second summary of the same battle is skipped, and morale is
        // not changed twice.
        if (record->kind != BATTLE_RECORD_SUMMARY || !_BattleRecordSector(record, &position) ||
            phase->battle[record->battleIndex].reported)
            continue;
        MilitaryResult_t *data = MilitaryPostResult(RESULT_RACE_ANY, record->empireMask, MIL_RESULT_BATTLE, 0);
        if (data != NULL) {
            data->sectorPos = position;
            std::memcpy(&data->battleSides[0], record->survivorsMask, sizeof(data->battleSides[0]));
            std::memcpy(&data->battleSides[1], record->lostMask, sizeof(data->battleSides[1]));
            const uint32_t *masks[4] = {record->survivorsMask, record->lostMask, record->destroyedMask,
                                        record->retreatedMask};
            // For this result the name field is no text: it holds the four masks as raw bytes, 8
            // each at offsets 0, 8, 16 and 24. The field must hold at least 32 bytes, and whoever
            // reads it must use the same order.
            for (int32_t m = 0; m < 4; m++)
                std::memcpy(data->name + m * 2 * sizeof(uint32_t), masks[m], 2 * sizeof(uint32_t));
        }
        // Morale and the reported mark do not depend on the post: they are done even if no result
        // could be created.
        BattleApplyMorale(record);
        phase->battle[record->battleIndex].reported = 1;
    }
}

static void _BattleApplyDestroyedShips(void)
{
    BattlePhase_t *phase = &_battlePhase;
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        SectorPos_t position;
        if (record->kind != BATTLE_RECORD_SHIP || (record->flags & BATTLE_RECORD_DESTROYED) == 0 ||
            !_BattleRecordSector(record, &position))
            continue;
        Ship_t *ship = _BattleRecordShip(record);
        if (ship == NULL)
            continue;
        // The result is posted and filled first, because owner and name are read from the ship
        // that is destroyed below.
        MilitaryResult_t *data = MilitaryPostResult(record->race, record->empireMask, MIL_RESULT_SHIP_DESTROYED, 0);
        if (data != NULL) {
            data->sectorPos = position;
            data->shipId = ship->shipId;
            RaceSetAdd(&data->raceSet, ship->owner);
            std::snprintf(data->name, sizeof(data->name), "%s", ship->name);
        }
        // A ship in an existing task force is destroyed through that force, any other one
        // directly.
        if (ship->taskForce >= 0 && ShipTaskForceFind(ship->taskForce, 0) != NULL)
            ShipTaskForceDestroyShip(ship->taskForce, ship->shipId);
        else
            ShipDestroy(ship->shipId);
    }
}

// Escaped (flag BATTLE_RECORD_ESCAPED) or withdrawn ships: their state, and
// a result per owner listing up to nine of them.
static void _BattleApplyLeavingShips(uint8_t flag, int32_t subKind)
{
    BattlePhase_t *phase = &_battlePhase;
    MilitaryResult_t *result = NULL;
    int32_t resultOwner = -1;
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        if (record->kind != BATTLE_RECORD_SHIP || (record->flags & BATTLE_RECORD_DESTROYED) ||
            (record->flags & flag) == 0)
            continue;
        Ship_t *ship = _BattleRecordShip(record);
        if (ship == NULL)
            continue;
        ship->hull = record->hull;
        ship->experience = record->experience;
        BattleSetExperienceLevel(ship);
        ship->flags |= SHIP_FLAG_PROCESSED;
        // A new result starts with the first ship, on a change of owner and when the id list is
        // full. Records are sorted by battle and unit, not by owner, so an owner whose ships
        // alternate with another's gets several results. The task force shown is that of the first
        // ship listed.
        if (result == NULL || resultOwner != ship->owner || result->shipCount == MIL_RESULT_SHIP_IDS) {
            if (result != NULL)
                GASSERT_MSG(result->shipCount != 0, "militaryResult->shipCount != 0");
            result = MilitaryPostResult(ship->owner, _BattleEmpireBit(ship->owner), subKind, 0);
            resultOwner = ship->owner;
            if (result != NULL)
                result->taskForceId = (int16_t)ship->taskForce;
        }
        // If the post failed, the ship has still been updated above, and the next ship tries to
        // post again.
        if (result != NULL)
            result->shipIds[result->shipCount++] = ship->shipId;
    }
}

// Stores hull and experience of the surviving ships left over. It must follow the two passes for
// leaving ships: it does not look at their flags and would mark them processed, and they would
// then get no retreat or withdrawal result.
static void _BattleApplyOtherShips(void)
{
    BattlePhase_t *phase = &_battlePhase;
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        if (record->kind != BATTLE_RECORD_SHIP || (record->flags & BATTLE_RECORD_DESTROYED))
            continue;
        Ship_t *ship = _BattleRecordShip(record);
        if (ship == NULL)
            continue;
        ship->hull = record->hull;
        ship->experience = record->experience;
        BattleSetExperienceLevel(ship);
        ship->flags |= SHIP_FLAG_PROCESSED;
    }
}

// The monster's entry leaves the galaxy's monster list.
static void _BattleDropMonster(int32_t taskForceId)
{
    int16_t *found = NULL;
    for (int16_t *item = (int16_t *)GdlListGetFirst(GGalaxy.monsters); item != NULL;
         item = (int16_t *)GdlListGetNext(item))
        if (*item == taskForceId) {
            // The list is changed only after the walk has ended; the item is unlinked first and
            // then freed.
            found = item;
            break;
        }
    if (!GASSERT_MSG(found != NULL, "monsterIdPtr != NULL"))
        return;
    GdlListRemove(GGalaxy.monsters, found);
    GdlListFreeItem(GGalaxy.monsters, found);
}

// Handles monsters in three passes: the destroyed, the withdrawn, and those that stayed, which may
// have been bonded. They get no experience, unlike ships.
static void _BattleApplyMonsters(void)
{
    BattlePhase_t *phase = &_battlePhase;
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        SectorPos_t position;
        if (record->kind != BATTLE_RECORD_MONSTER || !_BattleRecordSector(record, &position))
            continue;
        Ship_t *ship = _BattleRecordShip(record);
        if (ship == NULL || (record->flags & BATTLE_RECORD_DESTROYED) == 0)
            continue;
        MilitaryResult_t *data = MilitaryPostResult(record->race, record->empireMask, MIL_RESULT_MONSTER_DESTROYED, 0);
        if (data != NULL) {
            data->sectorPos = position;
            data->shipId = ship->shipId;
        }
        // Kept in a local because the ship may not be read any more once it is destroyed.
        const int32_t taskForceId = ship->taskForce;
        _BattleDropMonster(taskForceId);
        if (taskForceId >= 0 && ShipTaskForceFind(taskForceId, 0) != NULL)
            ShipTaskForceDestroyShip(taskForceId, ship->shipId);
        else
            ShipDestroy(ship->shipId);
    }
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        if (record->kind != BATTLE_RECORD_MONSTER || (record->flags & BATTLE_RECORD_WITHDRAWN) == 0 ||
            (record->flags & BATTLE_RECORD_DESTROYED))
            continue;
        Ship_t *ship = _BattleRecordShip(record);
        if (ship == NULL)
            continue;
        ship->hull = record->hull;
        ship->flags |= SHIP_FLAG_PROCESSED;
        MilitaryResult_t *data = MilitaryPostResult(ship->owner, 0, MIL_RESULT_MONSTER_WITHDRAWN, 0);
        if (data != NULL)
            data->shipId = ship->shipId;
    }
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        SectorPos_t position;
        if (record->kind != BATTLE_RECORD_MONSTER ||
            (record->flags & (BATTLE_RECORD_DESTROYED | BATTLE_RECORD_ESCAPED | BATTLE_RECORD_WITHDRAWN)) ||
            !_BattleRecordSector(record, &position))
            continue;
        Ship_t *ship = _BattleRecordShip(record);
        if (ship == NULL)
            continue;
        ship->hull = record->hull;
        ship->flags |= SHIP_FLAG_PROCESSED;
        // Only a Thrennel with a bonded record goes on; for the other monsters that stayed,
        // storing the hull is all there is to do.
        if (ship->owner != MONSTER_RACE_THRENNEL || (record->flags & BATTLE_RECORD_BONDED) == 0)
            continue;
        ship->flags &= (uint8_t)~BATTLEAI_MONSTER_BOND_PENDING;
        // From the next detection on, _BattleThrennelHostile reads this value and spares the new
        // owner.
        ship->bondValue = record->race;
        MilitaryResult_t *data = MilitaryPostResult(record->race, record->empireMask, MIL_RESULT_MONSTER_BONDED, 0);
        if (data != NULL) {
            data->sectorPos = position;
            data->shipId = ship->shipId;
            data->otherRace = (int16_t)record->race;
            std::snprintf(data->name, sizeof(data->name), "%s", ship->name);
        }
    }
}

static void _BattleApplyStarbases(void)
{
    BattlePhase_t *phase = &_battlePhase;
    // Starbases have no processed flag in this code, so the ids already handled are kept here; a
    // repeated record is skipped.
    std::vector<int32_t> processed;
    for (int32_t i = 0; i < phase->recordCount; i++) {
        const BattleRecord_t *record = &phase->record[i];
        SectorPos_t position;
        if (record->kind != BATTLE_RECORD_STARBASE || !_BattleRecordSector(record, &position))
            continue;
        StarBase_t *base = ShipStarbaseGet(record->unitId);
        int32_t seen = 0;
        for (int32_t id : processed)
            seen |= id == record->unitId;
        if (base == NULL || seen)
            continue;
        processed.push_back(record->unitId);
        if ((record->flags & BATTLE_RECORD_DESTROYED) == 0) {
            base->hull = record->hull;
            continue;
        }
        MilitaryResult_t *data = MilitaryPostResult(record->race, record->empireMask, MIL_RESULT_STARBASE_DESTROYED, 0);
        if (data != NULL) {
            data->sectorPos = position;
            data->starBaseId = base->starBaseId;
            std::snprintf(data->name, sizeof(data->name), "%s", base->name);
        }
        const Sector_t *sector = GalaxyGetSector(base->sectorPos);
        // The sector must point back to this starbase before it is removed; on a mismatch it stays
        // in place, although its loss has already been posted.
        if (!GASSERT_MSG(sector != NULL && sector->starBaseId == base->starBaseId,
                         "sector->starBaseId == starBase->starBaseId"))
            continue;
        ShipStarbaseRemove(base->starBaseId);
    }
}

// Sorts the records and applies them in a fixed order of passes, then empties the array. The
// processed flags must be clear on entry, or ships still marked are passed over.
void BattleApplyRecords(void)
{
    BattlePhase_t *phase = &_battlePhase;
    if (phase->record != NULL && phase->recordCount > 1)
        GSort(phase->record, (size_t)phase->recordCount, sizeof(BattleRecord_t), BattleRecordCompare);
    _BattleApplySummaries();
    _BattleApplyDestroyedShips();
    _BattleApplyLeavingShips(BATTLE_RECORD_ESCAPED, MIL_RESULT_RETREAT);
    _BattleApplyLeavingShips(BATTLE_RECORD_WITHDRAWN, MIL_RESULT_QUIET_30);
    _BattleApplyOtherShips();
    _BattleApplyMonsters();
    _BattleApplyStarbases();
    phase->recordCount = 0;
}

// ---------------------------------------------------------------------------
// The phase

static void _BattleClearProcessed(void)
{
    // The list is tested before its size is asked for, so a game without a ship list passes
    // through.
    for (int32_t i = 0; GShipList != NULL && i < GHeapGetSize(GShipList); i++) {
        Ship_t *ship = (Ship_t *)GHeapGetElement(GShipList, i);
        ship->flags &= (uint8_t)~SHIP_FLAG_PROCESSED;
    }
}

// Releases what the phase allocated and clears the pointers, which the next BattleProcessTurn
// asserts to be null. failed and screenResident are left alone, since the caller reads them
// afterwards.
static void _BattleFreePhase(void)
{
    BattlePhase_t *phase = &_battlePhase;
    // A failed phase resolved nothing: its orders of battle are still built.
    if (phase->failed)
        for (int32_t i = 0; i < phase->battleCount; i++)
            OobFree(&phase->orderOfBattle[i]);
    MemoryFree(phase->record);
    phase->record = NULL;
    phase->recordCapacity = 0;
    phase->recordCount = 0;
    BattleMpFree();
    MemoryFree(phase->orderOfBattle);
    phase->orderOfBattle = NULL;
    MemoryFree(phase->battle);
    phase->battle = NULL;
    phase->battleCapacity = 0;
    BattleMpSetExpectedRecords(0);
}

// Resolves every battle of the phase in order.
static void _BattleResolveAll(void)
{
    BattlePhase_t *phase = &_battlePhase;
    for (phase->currentBattle = 0; phase->currentBattle < phase->battleCount; phase->currentBattle++) {
        BattleEntry_t *battle = &phase->battle[phase->currentBattle];
        OrderOfBattle_t *oob = &phase->orderOfBattle[phase->currentBattle];
        // The draw is made for every battle, also for one this machine does not resolve, so the
        // sequence of draws here does not depend on who plays where.
        RandomSeedCombat(RandomInt("battle", __LINE__), 1);
        const SectorPos_t position = {battle->sectorRow, battle->sectorCol};
        phase->battleSector = GalaxyGetSector(position);
        phase->outcome = 0;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            battle->strengthClass[e] = 0;
        // Taken before the fight, while the sector's ships are all still there; BattleApplyMorale
        // uses it after the losses.
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            if (battle->empireMask & (1u << e))
                battle->strengthClass[e] = ShipSectorStrengthClass(e, position);
        int32_t human = 0;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            human |= (battle->empireMaskCopy & (1u << e)) != 0 && _BattleIsHuman(e);
        // A battle with any human in it goes to BattleDecide, which does nothing but free the
        // order of battle if that human is not the local player. Battles without humans are
        // resolved right here on whichever machine runs the phase.
        if (human) {
            BattleDecide(battle, oob);
        } else {
            BattleResolveAbstract(battle, oob, 0);
            OobFree(oob);
        }
    }
    phase->battleSector = NULL;
}

// Returns 1 when the phase ran and 0 when the multiplayer check failed; in that case no battle is
// resolved and no record applied.
int32_t BattleProcessTurn(void)
{
    BattlePhase_t *phase = &_battlePhase;
    GCurrentGame.battleInProgress = 1;
    GASSERT_MSG(phase->battle == NULL, "_battle == 0");
    GASSERT_MSG(phase->orderOfBattle == NULL, "_orderOfBattle == 0");
    GASSERT_MSG(phase->record == NULL, "_battleRecord == 0");
    GHeap_t *engaged = MilitaryEngagedSectors();
    const int32_t engagements = engaged != NULL ? GHeapGetSize(engaged) : 0;
    const int32_t ships = GShipList != NULL ? GHeapGetSize(GShipList) : 0;
    // At least one slot, so that a turn without engagements still allocates valid arrays.
    const int32_t capacity = engagements > 0 ? engagements : 1;
    phase->battle = (BattleEntry_t *)MemoryAllocStrategicZeroed((size_t)capacity * sizeof(BattleEntry_t));
    phase->orderOfBattle =
        (OrderOfBattle_t *)MemoryAllocStrategicZeroed((size_t)capacity * sizeof(OrderOfBattle_t));
    phase->battleCapacity = capacity;
    phase->battleCount = 0;
    phase->failed = 0;
    phase->screenResident = 0;
    BattleMpAllocate(ships + 2);
    for (int32_t i = 0; i < engagements; i++) {
        const SectorPos_t position = *(const SectorPos_t *)GHeapGetElement(engaged, i);
        Sector_t *sector = GalaxyGetSector(position);
        if (sector != NULL)
            BattleCreate(sector);
    }
    const int32_t humans = _BattleHumanCount();
    const int32_t factor = GCurrentGame.multiPlayer && humans > 0 ? humans : 1;
    // Room for one summary per battle and one record per starbase and ship, multiplied by the
    // human players in a multiplayer game. With 2 battles, 3 starbases, 40 ships and 2 humans that
    // is (2 + 3 + 40) * 2 = 90.
    phase->recordCapacity = (phase->battleCount + ShipStarbaseCount() + ships) * factor;
    phase->record = (BattleRecord_t *)MemoryAllocStrategicZeroed(
        (size_t)(phase->recordCapacity > 0 ? phase->recordCapacity : 1) * sizeof(BattleRecord_t));
    phase->recordCount = 0;
    // The local player's own records are already in the array, so only the other humans are
    // counted.
    BattleMpSetExpectedRecords(humans > 0 ? humans - 1 : 0);
    // The check has to come before any battle is resolved; once it fails, the orders of battle are
    // still built and _BattleFreePhase releases them.
    if (GCurrentGame.multiPlayer && !BattleCheckListCrc())
        phase->failed = 1;
    if (!phase->failed) {
        _BattleResolveAll();
        BattleExchangeRecords();
        // Flags left from earlier processing would make _BattleRecordShip pass over ships, so they
        // are cleared before the records are applied.
        _BattleClearProcessed();
        // Reads until no message is left; only then is the array complete enough to be sorted and
        // applied.
        while (BattleReadRecordMessage())
            ;
        BattleApplyRecords();
    }
    _BattleFreePhase();
    // The switch back to the main galaxy screen waits until the phase's arrays are gone.
    if (phase->screenResident) {
        ViewScreensSetVolatile(SCREEN_TACTICAL, 1);
        ViewTimeLimitStrategicResume();
        ViewScreensSwitchTo(SCREEN_MAINGAL, 0);
        phase->screenResident = 0;
    }
    GCurrentGame.battleInProgress = 0;
    return phase->failed ? 0 : 1;
}
