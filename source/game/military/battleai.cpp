// The battle AI: sides' decisions, ship orders, monster orders, the retreat
// test of an abstract battle and the default tactics.
#include "source/game/military/battleai.h"

#include <cstring>

#include "lib/tactical/tc.h"
#include "lib/tactical/tcinfo.h"
#include "lib/tactical/tcmodel.h"
#include "lib/tactical/weapons/weapons.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/military/mileval.h"
#include "source/game/monster.h"
#include "source/game/race.h"
#include "source/game/raceset.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"

#define BATTLEAI_MODULE "battleai"

// The simulated exchanges of a decision.
#define BATTLEAI_SIM_EXCHANGES 50
// Exchanges a unit must be predicted to survive not to count as lost soon.
#define BATTLEAI_SURVIVAL_EXCHANGES 3
// The bounds of the target choice.
#define BATTLEAI_NO_HIT_POINTS 100000
// Far below any real strength, so a kill worth 0 still beats having found no kill at all.
#define BATTLEAI_NO_STRENGTH (-1000000)
// The Thrennel bonds on a draw below this percentage.
#define BATTLEAI_BOND_PERCENT 20

// The fields of an aggression row that the decisions read.
#define BATTLEAI_AGGRESSION_RETREAT 1
// Used from both ends: the decider's own readiness to hail in _BattleAIWantsToHail, and in
// BattleAICanRetreat the opposing owner's readiness to let a race go.
#define BATTLEAI_AGGRESSION_HAIL 4
#define BATTLEAI_AGGRESSION_VALUES 5

// The minor races' row follows the empires'.
static const int32_t _BattleAIAggressionRows[MAX_EMPIRES + 1][BATTLEAI_AGGRESSION_VALUES] = {
    {25, 60, 80, 50, 50},
    {50, 55, 75, 50, 85},
    {25, 40, 20, 25, 75},
    {80, 85, 25, 85, 25},
    {15, 50, 75, 50, 75},
    {50, 50, 50, 50, 50},
};

// Tactic and weight in percent.
typedef struct BattleAITacticWeight_t {
    int32_t tactic;
    // Relative to the sum of the pairs in use, so a row need not add up to 100.
    int32_t weight;
} BattleAITacticWeight_t;

#define BATTLEAI_TACTIC_PAIRS 4
#define BATTLEAI_TACTIC_SHOOTERS 3
#define BATTLEAI_TACTIC_ROWS 3

// By the shooter's group kind and the target's row (0, 1, then 2 for rows
// 2-4).
static const BattleAITacticWeight_t
    _BattleAITactics[BATTLEAI_TACTIC_SHOOTERS][BATTLEAI_TACTIC_ROWS][BATTLEAI_TACTIC_PAIRS] = {
        {{{3, 50}, {1, 30}, {5, 15}, {7, 5}}, {{1, 35}, {5, 40}, {3, 25}, {7, 5}}, {{3, 30}, {5, 40}, {1, 25}, {7, 5}}},
        {{{4, 45}, {2, 40}, {6, 15}, {7, 0}}, {{4, 40}, {2, 40}, {6, 20}, {7, 0}}, {{4, 35}, {2, 40}, {6, 25}, {7, 0}}},
        {{{3, 40}, {5, 35}, {1, 25}, {7, 0}}, {{1, 60}, {5, 25}, {3, 15}, {7, 0}}, {{5, 35}, {2, 35}, {3, 30}, {7, 0}}},
};

// The default tactics of ship group kinds 0-2.
static const int32_t _BattleAIDefaultTactics[BATTLEAI_TACTIC_SHOOTERS][3] = {
    {TACTIC_CLOSE_ORBIT, TACTIC_CLOSE_FLYBY, TACTIC_CLOSE_ASSAULT},
    {TACTIC_FAR_ORBIT, TACTIC_WIDE_FLYBY, TACTIC_STANDOFF_ASSAULT},
    {TACTIC_CLOSE_ORBIT, TACTIC_CLOSE_FLYBY, TACTIC_CLOSE_ASSAULT},
};

// One unit of a decision.
typedef struct BattleAIUnit_t {
    // Index into GTcEntity. Targets written into ship records are these indexes, not positions in
    // _unit.
    int32_t entity;
    int16_t task;             // of the ship's AI ship unit, -1 none
    uint8_t pad6[2];
    TcHull_t predicted;       // worn down by the simulation
    int32_t side;
    int32_t enemySide;        // -1 none
    // Simulated exchanges finished with hit points left. The simulation can stop early, so a low
    // count alone does not mean the unit was lost; read it together with predicted.hitPoints.
    int32_t passesSurvived;
    // For a ship the combat value of its class times experience level plus one, otherwise the
    // class value of the hull. It ranks simulated kills and sums up the losses behind _posture.
    int32_t strength;
    int32_t kills;
    int32_t interest;
    // Taken from the live hull before the simulation wears down predicted, and also 1 for a unit
    // that has no shields at all.
    int32_t shieldsDown;
    int32_t cloaked;
} BattleAIUnit_t;

// Scratch array that lives from BattleAICreate to BattleAIFree. Each decision refills it from the
// start, so nothing in it carries over from one side's decision to the next.
static BattleAIUnit_t *_unit;
static int32_t _unitCount;
// The firing order of a simulated exchange, as many entries as _unit.
static int32_t *_order;
// The values of the decision being made.
static const int32_t *_aggression;
// Highest hostility of the deciding owner towards the owner of any unit on another side. At
// BATTLEAI_HOSTILITY_MAX doomed ships ram instead of retreating.
static int32_t _maxHostility;
// How much the deciding side wants to stay: 4 for a human owner, otherwise the highest value among
// the tasks of its ships, and at least 0.
static int32_t _interest;
// Simulated result for the deciding side: 0 wiped out without a kill of any worth, 1 wiped out but
// with enemy losses, 2 both or neither survive, 3 won with losses, 4 won without.
static int32_t _posture;

// ---------------------------------------------------------------------------
// Small helpers

static int32_t _BattleAIDraw(int line)
{
    // All random numbers of this file come through here, from the combat generator. Since every
    // machine has to reach the same outcome, adding, dropping or reordering a draw changes all
    // results that follow it.
    return RandomCombatInt(BATTLEAI_MODULE, line);
}

// A draw scaled to 0 .. range - 1: (r x 2 x range) / 2^32.
static int32_t _BattleAIScale(int32_t draw, int32_t range)
{
    // The doubling fits draws of 31 bits. A draw of 2^30 with range 100 gives 2^30 x 200 / 2^32 =
    // 50, and the largest draw gives 99. The 64-bit product keeps the multiplication from
    // overflowing.
    return (int32_t)(((uint64_t)(uint32_t)draw * 2u * (uint64_t)(uint32_t)range) >> 32);
}

static int32_t _BattleAIIsHuman(int32_t race)
{
    // The major race test comes first so that the shift count stays within the empires.
    return IS_MAJOR_RACE(race) && (GCurrentGame.humanMask & (1u << race)) != 0;
}

static int32_t _BattleAIIsMinor(int32_t race)
{
    return race >= MAX_EMPIRES && race < RACE_MAX;
}

static int32_t _BattleAIIsMonsterRace(int32_t race)
{
    return race >= RACE_MONSTER_FIRST && race <= RACE_MONSTER_LAST;
}

static int32_t _BattleAIIsUnitType(const TcEntity_t *entity)
{
    return entity->type == TC_ENTITY_SHIP || entity->type == TC_ENTITY_STARBASE ||
           entity->type == TC_ENTITY_MONSTER;
}

static int32_t _BattleAIIsActive(const TcEntity_t *entity)
{
    return (entity->flags & TC_FLAG_ACTIVE) != 0;
}

static int32_t _BattleAIShipHasOrders(const TcEntity_t *entity)
{
    return (entity->ship.shipData.flags & TC_SHIP_ORDERS_GIVEN) != 0;
}

static int32_t _BattleAIBaseHasOrders(const TcEntity_t *entity)
{
    return (entity->base.baseFlags & TC_BASE_ORDERS_GIVEN) != 0;
}

// The agent of the race's computer player, -1 none.
static int16_t _BattleAIAgentId(int32_t race)
{
    return GameAIAgentGetId(GameAIAgentGetByRace(race));
}

// The attitude level of the race's computer player towards another race.
static int32_t _BattleAIAttitudeLevel(int32_t race, int32_t towards)
{
    return GameAIAgentGetAttitudeLevel(_BattleAIAgentId(race), towards);
}

// 1 when the empires are both major and the first is at war with the second.
static int32_t _BattleAIAtWar(int32_t race, int32_t other)
{
    // One-directional: only the first empire's own relation entry is read, so the order of the
    // arguments matters.
    return IS_MAJOR_RACE(race) && IS_MAJOR_RACE(other) && GEmpires[race].relation[other] == EMPIRE_RELATION_WAR;
}

// 1 when an order of 1-9 of the ship aims at the monster: locked on the
// monster, or on its group.
static int32_t _BattleAIShipAttacks(const TcEntity_t *ship, int32_t monster)
{
    const Ship_t *record = &ship->ship.shipData;
    if (record->order < TACTIC_CLOSE_ASSAULT || record->order > TACTIC_RAM)
        return 0;
    // The same field holds an entity index or a group index, and this flag tells which. Comparing
    // without it could match a group whose number happens to equal the monster's index.
    if (record->flags & TC_SHIP_TARGET_IS_ENTITY)
        return record->target == monster;
    return record->target == GTcEntity[monster].group;
}

// 1 when every active ship has been given orders.
static int32_t _BattleAIEveryShipOrdered(void)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (entity->type == TC_ENTITY_SHIP && _BattleAIIsActive(entity) && !_BattleAIShipHasOrders(entity))
            return 0;
    }
    // Also the answer when there is no active ship, so a monster that waits for orders does not
    // wait for nobody.
    return 1;
}

// 1 when some active ship attacks the monster.
static int32_t _BattleAIMonsterAttacked(int32_t monster)
{
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (entity->type == TC_ENTITY_SHIP && _BattleAIIsActive(entity) && _BattleAIShipAttacks(entity, monster))
            return 1;
    }
    return 0;
}

static void _BattleAISetHoldFire(Ship_t *record, int32_t holdFire)
{
    // Monsters keep their orders in a Ship_t as well, so the ship flag serves as their hold-fire
    // switch. Only this bit changes; the other flags stay as they are.
    if (holdFire)
        record->flags |= TC_SHIP_OUT_OF_FIGHT;
    else
        record->flags &= (uint8_t)~TC_SHIP_OUT_OF_FIGHT;
}

static void _BattleAIGiveOrder(Ship_t *record, int32_t order)
{
    record->order = order;
    record->flags |= TC_SHIP_ORDERS_GIVEN;
}

const int32_t *BattleAIAggression(int32_t race)
{
    // Anything that is not a major race, monsters included, gets the last row, so the index stays
    // inside the table.
    return _BattleAIAggressionRows[IS_MAJOR_RACE(race) ? race : MAX_EMPIRES];
}

// ---------------------------------------------------------------------------
// Lifecycle

void BattleAICreate(void)
{
    // A second create without a free would leak both arrays, so it is refused and the existing
    // ones stay in use.
    if (!GASSERT_MSG(_unit == 0, "_unit == 0"))
        return;
    // One slot for each entity present now, which is the most _BattleAIBuildUnits can fill.
    // Entities must therefore not be added between this call and the last decision. An empty
    // battle still gets one slot, which avoids an allocation of size 0.
    size_t size = sizeof(BattleAIUnit_t) * (size_t)(GTcEntityCount > 0 ? GTcEntityCount : 1);
    _unit = (BattleAIUnit_t *)MemoryAllocTactical(size);
    if (_unit != NULL)
        std::memset(_unit, 0, size);
    size_t orderSize = sizeof(int32_t) * (size_t)(GTcEntityCount > 0 ? GTcEntityCount : 1);
    _order = (int32_t *)MemoryAllocTactical(orderSize);
    if (_order != NULL)
        std::memset(_order, 0, orderSize);
    _unitCount = 0;
}

void BattleAIFree(void)
{
    if (!GASSERT_MSG(_unit != 0, "_unit != 0"))
        return;
    MemoryFree(_unit);
    MemoryFree(_order);
    // Cleared so that the next BattleAICreate passes its check and a late BattleAIGiveOrders is
    // stopped by its own.
    _unit = NULL;
    _order = NULL;
    _unitCount = 0;
}

// ---------------------------------------------------------------------------
// Hostility

int32_t BattleAIHostility(int32_t ourRace, int32_t theirRace)
{
    // Monsters are settled by their race number alone, before the human test, so human and
    // computer empires see them alike.
    if (theirRace >= RACE_MONSTER_FIRST) {
        switch (theirRace) {
        case 36:
        case 37:
        case 39:
        case 43:
        case 44:
            return 4;
        default:
            return 0;
        }
    }
    if (_BattleAIIsHuman(ourRace)) {
        if (IS_MAJOR_RACE(theirRace)) {
            int32_t relation = GEmpires[ourRace].relation[theirRace];
            // For a human empire there is no scale in between: alliance or peace gives 0, every
            // other relation 4.
            return relation == EMPIRE_RELATION_ALLIANCE || relation == EMPIRE_RELATION_PEACE ? 0 : 4;
        }
        if (!GASSERT_MSG(_BattleAIIsMinor(theirRace), "IS_MINOR_RACE(toRace)"))
            return 0;
        int32_t treaty = GAliens[theirRace].treatyState[ourRace];
        return treaty >= ALIEN_TREATY_FRIENDSHIP && treaty <= ALIEN_TREATY_MEMBERSHIP ? 0 : 4;
    }
    // A computer player feels no hostility towards minor races; the graded scale below is for
    // major races only.
    if (!IS_MAJOR_RACE(theirRace))
        return 0;
    const AIAgent_t *agent = GameAIAgentGetByRace(ourRace);
    int32_t hostility;
    // The attitude gives the base value and the stance then raises it. Attitude level 3 gives 2,
    // which a cold war makes 3 and a war makes 4.
    switch (GameAIAgentGetAttitudeLevel(GameAIAgentGetId(agent), theirRace)) {
    case 0:
    case 1:
        hostility = 4;
        break;
    case 2:
        hostility = 3;
        break;
    case 3:
        hostility = 2;
        break;
    case 5:
        hostility = 1;
        break;
    default:
        hostility = 0;
        break;
    }
    switch (GameAIAgentGetStance(agent, theirRace)) {
    case GAMEAI_STANCE_COLDWAR:
        hostility = hostility + 1 < 4 ? hostility + 1 : 4;
        break;
    case GAMEAI_STANCE_WAR:
        // War adds two but stops at 4: a base of 2 becomes 4, and a base of 3 or 4 also ends at 4.
        hostility = hostility < 3 ? hostility + 2 : 4;
        break;
    case GAMEAI_STANCE_JIHAD:
        // Jihad overrides the attitude completely, however friendly the level was.
        hostility = BATTLEAI_HOSTILITY_MAX;
        break;
    default:
        break;
    }
    return hostility;
}

// The hostility of our race towards a race entry: its id, or for the minor
// races' entry the highest towards the owner of any of its ships; -1 when
// the entry names nobody.
static int32_t _BattleAIEntryHostility(int32_t ourRace, const OobRace_t *entry)
{
    if (entry->id != OOB_MINOR_RACE_ENTRY)
        return BattleAIHostility(ourRace, entry->id);
    // The minor races share one entry, so the owners have to be read from the individual ships and
    // the starbase. An entry with neither leaves -1, which callers must keep apart from a
    // hostility of 0.
    int32_t best = -1;
    for (int32_t g = 0; g < MAX_SHIPGROUPS; g++)
        for (uint32_t s = 0; s < entry->group[g].numberOfShips; s++) {
            int32_t h = BattleAIHostility(ourRace, entry->group[g].ship[s]->owner);
            if (h > best)
                best = h;
        }
    if (entry->starbase != NULL) {
        int32_t h = BattleAIHostility(ourRace, entry->starbase->owner);
        if (h > best)
            best = h;
    }
    return best;
}

// ---------------------------------------------------------------------------
// Orders of a whole side

void BattleAISetSideOrder(int32_t side, int32_t order, int32_t target)
{
    // Only units without orders are touched, so orders given earlier in the turn survive.
    // Everything touched is marked as ordered, which makes a second call for the same side in that
    // turn change nothing.
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleAIIsActive(entity) || TcEntitySide(entity) != side)
            continue;
        if (entity->type == TC_ENTITY_SHIP && !_BattleAIShipHasOrders(entity)) {
            // The tactic belongs to the whole group, so it changes even when other ships of the
            // group already have orders of their own.
            GROUP(entity)->tactic = order;
            entity->ship.shipData.target = target;
            _BattleAIGiveOrder(&entity->ship.shipData, order);
        } else if (entity->type == TC_ENTITY_STARBASE && !_BattleAIBaseHasOrders(entity)) {
            // A starbase has no tactic. Hailing is expressed by holding fire, and every other
            // order, retreat included, lets it shoot.
            if (order == TACTIC_HAIL)
                entity->base.baseFlags |= TC_BASE_HOLD_FIRE;
            else
                entity->base.baseFlags &= ~TC_BASE_HOLD_FIRE;
            entity->base.target = -1;
            entity->base.baseFlags |= TC_BASE_ORDERS_GIVEN;
        }
    }
}

// A computer ally follows the hail or retreat of the other human empires'
// units in its side: 1 when it did.
static int32_t _BattleAIFollowHumanAlly(int32_t entityIndex, int32_t side)
{
    const TcEntity_t *decider = &GTcEntity[entityIndex];
    const int32_t owner = TcEntityOwner(decider);
    // Only computer units follow; a human empire's units are not steered by what its human allies
    // do.
    if (decider->type == TC_ENTITY_MONSTER || _BattleAIIsHuman(owner))
        return 0;
    int32_t count = 0, allHail = 1, allRetreat = 1;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleAIIsActive(entity) || TcEntitySide(entity) != side)
            continue;
        const int32_t other = TcEntityOwner(entity);
        if (other == owner || !_BattleAIIsHuman(other))
            continue;
        if (entity->type == TC_ENTITY_SHIP) {
            const int32_t order = entity->ship.shipData.order;
            // A ramming ship says nothing about what its empire wants, so it neither counts nor
            // spoils an otherwise unanimous hail or retreat.
            if (order == TACTIC_RAM)
                continue;
            count++;
            allHail &= order == TACTIC_HAIL;
            allRetreat &= order == TACTIC_RETREAT;
        } else if (entity->type == TC_ENTITY_STARBASE) {
            count++;
            allHail &= (entity->base.baseFlags & TC_BASE_HOLD_FIRE) != 0;
            // A starbase that belongs to a human ally rules out following a retreat, but it can
            // still join in a hail.
            allRetreat = 0;
        }
    }
    // Without a counted human unit both flags are still 1 from their start values, so the count
    // has to be tested too.
    if (count == 0 || (!allHail && !allRetreat))
        return 0;
    BattleAISetSideOrder(side, allHail ? TACTIC_HAIL : TACTIC_RETREAT, -1);
    return 1;
}

// ---------------------------------------------------------------------------
// The simulated exchange of fire

// The shooter's volley against the damage record: every beam of the main
// bank, then of the second bank, then every torpedo, the first skip shots
// passed over. The number of shots through the one that brought the record
// to 0 hit points or below; 0 when it still has hit points.
static int32_t _BattleAISimShots(int32_t skip, TcEntity_t *shooter, TcHull_t *hull)
{
    // Runs across both beam banks and the torpedoes, so that a volley can resume in the middle.
    // With banks of 4 and 2 beams, skip 5 passes over the first bank and one beam of the second.
    int32_t shot = 0;
    for (int32_t bank = 0; bank < 2; bank++) {
        // The second bank is asked for ships only; starbases and monsters fire one bank here.
        const TcBeamWeapon_t *beam =
            bank == 0 || shooter->type == TC_ENTITY_SHIP ? TcInfoGetBeamWeapon(shooter, bank) : NULL;
        if (beam == NULL)
            continue;
        for (int32_t i = 0; i < beam->shots; i++, shot++) {
            // Skipped shots make no draw: they were already rolled against the previous target.
            if (shot < skip)
                continue;
            // The roll is 0 to 999 against a chance in thousandths, so a chance of 250 hits on 0
            // to 249. Range is taken as 0 throughout the simulation.
            int32_t roll = _BattleAIScale(_BattleAIDraw(__LINE__), 1000);
            if (roll >= WeaponsBeamHitChance(beam, hull, 0.0))
                continue;
            WeaponsApplyDamage(hull, WeaponsBeamDamageAtRange(beam, 0.0), beam->multiplier, beam->penetration);
            // Returning the count rather than the index keeps 0 free for "not destroyed" and gives
            // the caller the skip value for its next target directly.
            if (hull->hitPoints <= 0)
                return shot + 1;
        }
    }
    const TcTorpedoLauncher_t *launcher = TcInfoGetTorpedoLauncher(shooter);
    for (int32_t i = 0; i < launcher->torpedoes; i++, shot++) {
        if (shot < skip)
            continue;
        int32_t roll = _BattleAIScale(_BattleAIDraw(__LINE__), 1000);
        if (roll >= WeaponsTorpedoHitChance(launcher, hull))
            continue;
        WeaponsApplyDamage(hull, launcher->damage, launcher->multiplier, 0);
        if (hull->hitPoints <= 0)
            return shot + 1;
    }
    return 0;
}

// 1 when the candidate is one the unit may choose: of its enemy side (or of
// any other side).
static int32_t _BattleAIIsCandidate(const BattleAIUnit_t *unit, const BattleAIUnit_t *other, int32_t enemyOnly)
{
    if (enemyOnly)
        return unit->enemySide >= 0 && other->side == unit->enemySide;
    // Wider than the other mode: it takes in every foreign side, the enemy side too. Callers use
    // it as a fallback when the enemy side offers no target.
    return other->side != unit->side;
}

// The simulated target: the strongest candidate the unit's full volley
// would destroy (tried on a copy), failing that the one whose shields and
// hit points it would lower most; -1 none.
static int32_t _BattleAISimTarget(const BattleAIUnit_t *unit, int32_t enemyOnly, int32_t firstExchange)
{
    int32_t bestKill = -1, bestKillStrength = BATTLEAI_NO_STRENGTH;
    int32_t bestHarm = -1, bestHarmAmount = -1;
    for (int32_t i = 0; i < _unitCount; i++) {
        const BattleAIUnit_t *other = &_unit[i];
        if (other->predicted.hitPoints <= 0 || !_BattleAIIsCandidate(unit, other, enemyOnly))
            continue;
        // A cloaked unit cannot be picked in the first exchange but can from the second on, so in
        // the simulation a cloak buys one exchange without being shot at.
        if (firstExchange && other->cloaked)
            continue;
        TcHull_t copy = other->predicted;
        // The trial always uses the full volley, even when the shooter has already spent part of
        // it on an earlier kill. Its hits are rolled separately from the real volley, so a
        // predicted kill can still fail.
        int32_t killed = _BattleAISimShots(0, &GTcEntity[unit->entity], &copy);
        if (killed != 0 && other->strength > bestKillStrength) {
            bestKill = i;
            bestKillStrength = other->strength;
        }
        // Starting from -1, even a volley that would do no harm gives a target, so -1 comes back
        // only when there is no candidate.
        int32_t harm = other->predicted.shields + other->predicted.hitPoints - copy.shields - copy.hitPoints;
        if (harm > bestHarmAmount) {
            bestHarm = i;
            bestHarmAmount = harm;
        }
    }
    // Any likely kill goes before any amount of damage.
    return bestKill >= 0 ? bestKill : bestHarm;
}

// 1 when some unit of the side (own) or of the other sides (not own) has
// hit points.
static int32_t _BattleAISideAlive(int32_t side, int32_t own)
{
    for (int32_t i = 0; i < _unitCount; i++)
        if (_unit[i].predicted.hitPoints > 0 && (_unit[i].side == side) == (own != 0))
            return 1;
    return 0;
}

// Fights the battle out on the predicted hulls only; the live entities are read for weapons and
// never damaged. It leaves kills, passesSurvived and the worn hulls for the posture, target and
// ship order decisions. _BattleAIBuildUnits and _BattleAIEnemySides must have run before it.
static void _BattleAISimulate(int32_t side)
{
    int32_t *order = _order;
    for (int32_t exchange = 0; exchange < BATTLEAI_SIM_EXCHANGES; exchange++) {
        for (int32_t i = 0; i < _unitCount; i++)
            order[i] = i;
        // Each unit acts once per exchange in random order, drawn without replacement. The entry
        // picked is overwritten by the last one still waiting: with 4 left and pick 1, entry 3
        // moves to slot 1 and the next draw is out of 3.
        for (int32_t remaining = _unitCount; remaining > 0; remaining--) {
            int32_t pick = _BattleAIScale(_BattleAIDraw(__LINE__), remaining);
            BattleAIUnit_t *unit = &_unit[order[pick]];
            order[pick] = order[remaining - 1];
            // Damage counts at once, so a unit destroyed before its turn in the exchange does not
            // fire back.
            if (unit->predicted.hitPoints <= 0)
                continue;
            int32_t skip = 0;
            for (;;) {
                // The loop carries the rest of a volley over to new targets. It ends because each
                // kill raises skip, and a volley with no shots left destroys nothing and returns
                // 0.
                int32_t target = _BattleAISimTarget(unit, 1, exchange == 0);
                if (target < 0)
                    target = _BattleAISimTarget(unit, 0, exchange == 0);
                if (target < 0)
                    break;
                int32_t used = _BattleAISimShots(skip, &GTcEntity[unit->entity], &_unit[target].predicted);
                if (used == 0)
                    break;
                unit->kills++;
                skip = used;
            }
        }
        // Counted before the early exit below, so the units still standing after the deciding
        // exchange get credit for it.
        for (int32_t i = 0; i < _unitCount; i++)
            if (_unit[i].predicted.hitPoints > 0)
                _unit[i].passesSurvived++;
        if (!_BattleAISideAlive(side, 1) || !_BattleAISideAlive(side, 0))
            break;
    }
}

// ---------------------------------------------------------------------------
// Targets and tactics

int32_t BattleRandomTactic(int32_t kind)
{
    // Kind 3 always withdraws and makes no draw.
    if (kind == 3)
        return TACTIC_RETREAT;
    if (!GASSERT_MSG(kind >= 0 && kind < BATTLEAI_TACTIC_SHOOTERS, "kind >= 0 && kind <= 3"))
        return TACTIC_HOLD;
    int32_t draw = _BattleAIDraw(__LINE__);
    // Three choices through the same scaling as _BattleAIScale, 2 x 3 = 6. A draw of 2^30 gives 6
    // x 2^30 / 2^32 = 1, the middle tactic.
    int32_t index = (int32_t)(((uint64_t)(uint32_t)draw * 6u) >> 32);
    return _BattleAIDefaultTactics[kind][index];
}

// Picks a tactic from the shooter's group kind and the nature of its target. A starbase has a
// fixed answer per kind; ships and monsters go through the weighted table. No target means hold,
// and a kind or target type outside the tables falls back to evade.
int32_t BattleAIChooseTactic(int32_t kind, int32_t target, int32_t cloaked)
{
    if (target < 0)
        return TACTIC_HOLD;
    const TcEntity_t *entity = &GTcEntity[target];
    if (entity->type == TC_ENTITY_STARBASE) {
        switch (kind) {
        case 0:
            return TACTIC_CLOSE_FLYBY;
        case 1:
            return TACTIC_STANDOFF_ASSAULT;
        case 2:
            return TACTIC_CLOSE_ASSAULT;
        default:
            GASSERT_MSG(0, "0");
            return TACTIC_EVADE;
        }
    }
    int32_t row;
    if (entity->type == TC_ENTITY_MONSTER) {
        int32_t race = TcEntityOwner(entity);
        // Drones and raiders are met like ships of kind 0, all other monsters with the row shared
        // by the higher ship kinds.
        row = race == MONSTER_RACE_DRONE || race == MONSTER_RACE_RAIDER ? 0 : 2;
    } else if (entity->type == TC_ENTITY_SHIP) {
        row = GTcGroup[entity->group].kind;
    } else {
        GASSERT_MSG(0, "0");
        return TACTIC_EVADE;
    }
    // Ship kinds above 2 share the last row; without the clamp they would index past the table.
    if (row >= BATTLEAI_TACTIC_ROWS)
        row = BATTLEAI_TACTIC_ROWS - 1;
    if (!GASSERT_MSG(kind >= 0 && kind < BATTLEAI_TACTIC_SHOOTERS, "0"))
        return TACTIC_EVADE;
    const BattleAITacticWeight_t *pairs = _BattleAITactics[kind][row];
    // A cloaked shooter loses the fourth pair. Because the total is summed over the pairs in use,
    // the remaining weights keep their proportions.
    const int32_t pairCount = cloaked ? BATTLEAI_TACTIC_PAIRS - 1 : BATTLEAI_TACTIC_PAIRS;
    int32_t total = 0;
    for (int32_t i = 0; i < pairCount; i++)
        total += pairs[i].weight;
    // For kind 0, row 0 and a cloaked shooter the total is 50 + 30 + 15 = 95. A roll of 60 passes
    // the first sum, 50, and stops at the second, 80, which gives tactic 1.
    int32_t v = _BattleAIScale(_BattleAIDraw(__LINE__), total);
    int32_t sum = 0;
    for (int32_t i = 0; i < pairCount; i++) {
        sum += pairs[i].weight;
        if (sum > v)
            return pairs[i].tactic;
    }
    return TACTIC_EVADE;
}

// The unit's target among its enemy side (or any other side), in three
// passes each taking the first best: a unit destroyed in the first
// simulated exchange with the highest class value; one with its shields up
// and the fewest hit points; the one that survives the fewest exchanges.
// Cloaked units are never chosen. The entity, -1 none.
static int32_t _BattleAIChooseTarget(const BattleAIUnit_t *unit, int32_t enemyOnly)
{
    int32_t best = -1, bestValue = -1;
    for (int32_t i = 0; i < _unitCount; i++) {
        const BattleAIUnit_t *other = &_unit[i];
        if (!_BattleAIIsCandidate(unit, other, enemyOnly) || other->cloaked)
            continue;
        // Both tests are needed: passesSurvived is 0 for a unit lost in the first exchange, and
        // predicted.hitPoints confirms that it was really lost.
        if (other->passesSurvived == 0 && other->predicted.hitPoints < 1 &&
            other->predicted.classValue > bestValue) {
            best = i;
            bestValue = other->predicted.classValue;
        }
    }
    if (best >= 0)
        return _unit[best].entity;
    // Reached only with best still -1, so each pass starts clean and a later pass cannot override
    // an earlier one.
    int32_t bound = BATTLEAI_NO_HIT_POINTS;
    for (int32_t i = 0; i < _unitCount; i++) {
        const BattleAIUnit_t *other = &_unit[i];
        if (!_BattleAIIsCandidate(unit, other, enemyOnly) || other->cloaked || other->shieldsDown)
            continue;
        // Read from the live hull, because predicted has been worn down by the simulation and
        // would make every lost unit look equally weak.
        int32_t hitPoints = TcEntityHull(&GTcEntity[other->entity])->hitPoints;
        if (hitPoints < bound) {
            best = i;
            bound = hitPoints;
        }
    }
    if (best >= 0)
        return _unit[best].entity;
    // In practice the pass for candidates whose shields are all down, since any visible unit with
    // shields up and fewer than BATTLEAI_NO_HIT_POINTS has already been taken.
    int32_t fewest = BATTLEAI_NO_HIT_POINTS;
    for (int32_t i = 0; i < _unitCount; i++) {
        const BattleAIUnit_t *other = &_unit[i];
        if (!_BattleAIIsCandidate(unit, other, enemyOnly) || other->cloaked)
            continue;
        if (other->passesSurvived < fewest) {
            best = i;
            fewest = other->passesSurvived;
        }
    }
    return best >= 0 ? _unit[best].entity : -1;
}

// ---------------------------------------------------------------------------
// Ship orders

static int32_t _BattleAIHasWeapons(TcEntity_t *ship)
{
    return TcInfoGetBeamWeapon(ship, 0)->shots > 0 || TcInfoGetBeamWeapon(ship, 1)->shots > 0 ||
           TcInfoGetTorpedoLauncher(ship)->torpedoes > 0;
}

// A ship's own order without target; its group takes it as tactic when the
// ship leads (or always).
static void _BattleAIShipOrderAlone(TcEntity_t *ship, int32_t entityIndex, int32_t order, int32_t always)
{
    TcGroup_t *group = GROUP(ship);
    // The group's tactic normally follows its leader, so one ship that breaks away does not pull
    // the others along.
    if (always || group->leader == entityIndex)
        group->tactic = order;
    Ship_t *record = &ship->ship.shipData;
    record->target = -1;
    // The flag has to go together with the target, or a target of -1 would be read as an entity
    // index.
    record->flags &= (uint8_t)~TC_SHIP_TARGET_IS_ENTITY;
    ship->ship.shipFlags &= ~TC_SHIPFLAG_HAS_TARGET;
    _BattleAIGiveOrder(record, order);
}

// Turns the simulated fate of one ship into its order. Group kind 3 is settled first and never
// given a target; any other ship leaves the battle if it is doomed and allowed to, or picks a
// target and a tactic. It relies on _aggression, _maxHostility and _interest set by
// BattleAIGiveOrders.
static void _BattleAIShipOrders(BattleAIUnit_t *unit, int32_t retreatAllowed)
{
    TcEntity_t *ship = &GTcEntity[unit->entity];
    TcGroup_t *group = GROUP(ship);
    // Lost within the first three simulated exchanges. The hit points are tested as well, because
    // a battle decided after one exchange leaves its survivors with a count of only 1.
    const int32_t dyingSoon =
        unit->predicted.hitPoints < 1 && unit->passesSurvived < BATTLEAI_SURVIVAL_EXCHANGES;
    const int32_t ram = _maxHostility >= BATTLEAI_HOSTILITY_MAX;
    // Handled before retreatAllowed is looked at, so ships of this kind may still retreat in the
    // second pass of BattleAIGiveOrders.
    if (group->kind == 3) {
        if (!_BattleAIHasWeapons(ship)) {
            // An unarmed ship has no other use in the fight. The 1 makes its whole group take the
            // tactic, whoever leads it.
            _BattleAIShipOrderAlone(ship, unit->entity, ram ? TACTIC_RAM : TACTIC_RETREAT, 1);
            return;
        }
        int32_t order;
        if (dyingSoon)
            order = ram ? TACTIC_RAM : TACTIC_RETREAT;
        else
            order = unit->kills > 0 ? TACTIC_STANDOFF_ASSAULT : TACTIC_EVADE;
        _BattleAIShipOrderAlone(ship, unit->entity, order, 0);
        return;
    }
    if (retreatAllowed && dyingSoon) {
        if (ram) {
            _BattleAIShipOrderAlone(ship, unit->entity, TACTIC_RAM, 0);
            return;
        }
        // With a retreat value of 40, the ship leaves while hostility plus interest is 5 or less:
        // 100 - 40 - 50 = 10. At 6 the result is 0 and it stays. With 85 it leaves only up to a
        // sum of 1.
        if (100 - _aggression[BATTLEAI_AGGRESSION_RETREAT] - (_maxHostility + _interest) * 10 > 0) {
            _BattleAIShipOrderAlone(ship, unit->entity, TACTIC_RETREAT, 0);
            return;
        }
    }
    int32_t target = _BattleAIChooseTarget(unit, 1);
    // The enemy side may consist only of cloaked units, which cannot be chosen; any other side is
    // then better than no target.
    if (target < 0)
        target = _BattleAIChooseTarget(unit, 0);
    Ship_t *record = &ship->ship.shipData;
    record->target = target;
    if (target < 0) {
        record->flags &= (uint8_t)~TC_SHIP_TARGET_IS_ENTITY;
        ship->ship.shipFlags &= ~TC_SHIPFLAG_HAS_TARGET;
    } else {
        record->flags |= TC_SHIP_TARGET_IS_ENTITY;
        ship->ship.shipFlags |= TC_SHIPFLAG_HAS_TARGET;
    }
    record->flags |= TC_SHIP_ORDERS_GIVEN;
    const int32_t tactic = BattleAIChooseTactic(group->kind, target, unit->cloaked);
    group->tactic = tactic;
    // Group mates with the same cloak state take the tactic, as the choice depended on the cloak.
    // They are not marked as ordered, so a mate still without orders gets its own turn and target
    // later.
    int32_t member = group->firstEntity;
    for (int32_t n = 0; n < group->numberOfShips && member >= 0; n++) {
        TcEntity_t *mate = &GTcEntity[member];
        if (mate->type == TC_ENTITY_SHIP && (mate->pfs.cloaked != 0) == (unit->cloaked != 0))
            mate->ship.shipData.order = tactic;
        member = mate->next;
        // The member list may be a ring, so the walk stops on coming back to its start, besides
        // the ship count and the -1 end.
        if (member == group->firstEntity)
            break;
    }
    // Set directly too, so the ship has its order even if the walk did not reach it.
    record->order = tactic;
}

// ---------------------------------------------------------------------------
// The decision of a side

// Fills the units from every active entity with a side.
static void _BattleAIBuildUnits(void)
{
    _unitCount = 0;
    // Units follow entity order. That order settles ties in the target searches and which monster
    // is met first, so it must be the same on every machine.
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleAIIsActive(entity) || !_BattleAIIsUnitType(entity) || TcEntitySide(entity) < 0)
            continue;
        BattleAIUnit_t *unit = &_unit[_unitCount++];
        std::memset(unit, 0, sizeof(*unit));
        unit->entity = i;
        unit->task = -1;
        // A copy, so the simulation can wear it down without touching the real hull.
        unit->predicted = *TcEntityHull(entity);
        unit->side = TcEntitySide(entity);
        unit->enemySide = -1;
        if (entity->type == TC_ENTITY_SHIP) {
            const Ship_t *record = &entity->ship.shipData;
            unit->task = GameAIShipGetTask(record->shipId);
            // The plus one keeps a ship of level 0 at its full class value; a value of 100 at
            // level 2 counts 300.
            unit->strength = MilEvalClassCombatValue(record->classId) * (record->experienceLevel + 1);
        } else {
            unit->strength = unit->predicted.classValue;
        }
        unit->shieldsDown = unit->predicted.shields == 0;
        unit->cloaked = entity->pfs.cloaked != 0;
    }
}

// The enemy side of every unit.
static void _BattleAIEnemySides(const OrderOfBattle_t *orderOfBattle)
{
    for (int32_t i = 0; i < _unitCount; i++) {
        BattleAIUnit_t *unit = &_unit[i];
        const TcEntity_t *entity = &GTcEntity[unit->entity];
        const int32_t owner = TcEntityOwner(entity);
        int32_t best = -1;
        for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++) {
            if ((int32_t)s == unit->side)
                continue;
            // A monster takes the first side other than its own, without weighing hostility.
            if (entity->type == TC_ENTITY_MONSTER) {
                unit->enemySide = (int32_t)s;
                break;
            }
            const OobSide_t *side = &orderOfBattle->side[s];
            for (uint32_t r = 0; r < side->numberOfRaces; r++) {
                int32_t h = _BattleAIEntryHostility(owner, &side->race[r]);
                // Best starts at -1, so a side with hostility 0 is still accepted when nobody
                // worse is present. Between equals the earlier side stays, and an entry that names
                // nobody is passed over.
                if (h >= 0 && h > best) {
                    best = h;
                    unit->enemySide = (int32_t)s;
                }
            }
        }
    }
}

// The all-hail test of a computer side.
static int32_t _BattleAIWantsToHail(int32_t owner, int32_t side)
{
    int32_t allHail = 1;
    const int16_t agent = _BattleAIAgentId(owner);
    for (int32_t i = 0; i < _unitCount; i++) {
        const BattleAIUnit_t *unit = &_unit[i];
        if (unit->side == side)
            continue;
        const TcEntity_t *entity = &GTcEntity[unit->entity];
        const int32_t other = TcEntityOwner(entity);
        // War, seen from the other empire, or a very poor attitude towards it ends the idea of
        // hailing at once, whatever the other units do.
        if (IS_MAJOR_RACE(other) &&
            (_BattleAIAtWar(other, owner) || GameAIAgentGetAttitudeLevel(agent, other) < 2))
            return 0;
        if (entity->type == TC_ENTITY_SHIP) {
            if (entity->ship.shipData.order != TACTIC_HAIL)
                allHail = 0;
        } else if (entity->type == TC_ENTITY_STARBASE) {
            // A starbase without orders only makes the hail less than unanimous, while one ordered
            // to fire settles the matter as a refusal.
            if (!_BattleAIBaseHasOrders(entity))
                allHail = 0;
            else if ((entity->base.baseFlags & TC_BASE_HOLD_FIRE) == 0)
                return 0;
        } else if (entity->type == TC_ENTITY_MONSTER) {
            // A monster decides the answer on the spot: these three are hailed, any other is not,
            // and the units after it are not looked at.
            return other == MONSTER_RACE_LANTERN || other == MONSTER_RACE_THRENNEL ||
                   other == MONSTER_RACE_BLOOM;
        }
    }
    int32_t chance;
    if (allHail && _interest < 4) {
        // When everyone else hails, a side that the simulation wipes out always joins in.
        if (_posture <= 1)
            return 1;
        chance = _posture == 2 ? 30 : 0;
    } else if (GTcCombatTurn == 0 && _maxHostility <= 4) {
        chance = 0;
    } else {
        return 0;
    }
    int32_t roll = _BattleAIScale(_BattleAIDraw(__LINE__), 100);
    // With a hail value of 25, chance 0 and hostility 4 the limit is 25 - 20 = 5, so 5 rolls in
    // 100 hail. With 85, chance 30 and hostility 2 it is 105, which every roll passes.
    return roll < chance + _aggression[BATTLEAI_AGGRESSION_HAIL] - _maxHostility * 5;
}

// Decides for the whole side of the given entity, not just for that unit. The order of steps
// matters: fixed answers to monsters and allies come first, then the simulation, then the posture,
// hostility and interest read from it, and only after these the orders of single ships.
void BattleAIGiveOrders(int32_t entityIndex, OrderOfBattle_t *orderOfBattle)
{
    if (!GASSERT_MSG(_unit != 0, "_unit != 0") || !GASSERT(TcEntityIndexIsValid(entityIndex)))
        return;
    const TcEntity_t *decider = &GTcEntity[entityIndex];
    const int32_t side = TcEntitySide(decider);
    const int32_t owner = TcEntityOwner(decider);
    _aggression = BattleAIAggression(owner);

    _BattleAIBuildUnits();
    int32_t others = 0;
    for (int32_t i = 0; i < _unitCount; i++)
        others += _unit[i].side != side;
    // Nobody to fight, so the side holds, and the simulation with its draws is skipped.
    if (others == 0) {
        BattleAISetSideOrder(side, TACTIC_HOLD, -1);
        return;
    }
    for (int32_t i = 0; i < _unitCount; i++) {
        const TcEntity_t *entity = &GTcEntity[_unit[i].entity];
        if (entity->type != TC_ENTITY_MONSTER)
            continue;
        const int32_t kind = TcEntityOwner(entity);
        if (kind == MONSTER_RACE_LANTERN) {
            BattleAISetSideOrder(side, TACTIC_RETREAT, -1);
            return;
        }
        if (kind == MONSTER_RACE_THRENNEL || kind == MONSTER_RACE_BLOOM) {
            BattleAISetSideOrder(side, TACTIC_HAIL, -1);
            return;
        }
        // Only the first monster among the units is considered; any other kind leads on to the
        // normal decision.
        break;
    }
    if (_BattleAIFollowHumanAlly(entityIndex, side))
        return;
    _BattleAIEnemySides(orderOfBattle);
    _BattleAISimulate(side);

    int32_t ownSurvivors = 0, enemySurvivors = 0, ownLosses = 0, enemyLosses = 0;
    for (int32_t i = 0; i < _unitCount; i++) {
        const BattleAIUnit_t *unit = &_unit[i];
        const int32_t own = unit->side == side;
        // Losses are sums of strength, not counts, so a destroyed unit of strength 0 does not show
        // up as a loss.
        if (unit->predicted.hitPoints >= 1)
            (own ? ownSurvivors : enemySurvivors)++;
        else
            (own ? ownLosses : enemyLosses) += unit->strength;
    }
    if (ownSurvivors && enemySurvivors)
        _posture = 2;
    else if (ownSurvivors)
        _posture = ownLosses ? 3 : 4;
    else if (!enemySurvivors)
        _posture = 2;
    else if (enemyLosses)
        _posture = 1;
    else {
        _posture = 0;
        // The function goes on from here, but each ship and starbase of the side is now marked as
        // ordered, so the later steps find nothing left to change. They may still draw random
        // numbers.
        BattleAISetSideOrder(side, TACTIC_RETREAT, -1);
    }

    _maxHostility = 0;
    for (int32_t i = 0; i < _unitCount; i++) {
        if (_unit[i].side == side)
            continue;
        int32_t h = BattleAIHostility(owner, TcEntityOwner(&GTcEntity[_unit[i].entity]));
        if (h > _maxHostility)
            _maxHostility = h;
    }

    // For a human owner neither a hail nor a general retreat is decided here; the units simply get
    // battle orders as if much were at stake.
    if (_BattleAIIsHuman(owner)) {
        _interest = 4;
    } else {
        _interest = 0;
        for (int32_t i = 0; i < _unitCount; i++) {
            BattleAIUnit_t *unit = &_unit[i];
            const TcEntity_t *entity = &GTcEntity[unit->entity];
            if (unit->side != side || (entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_STARBASE))
                continue;
            // Starbases and ships without an AI task keep this value; only a task can raise the
            // side's interest.
            int32_t interest = GAMEAI_BATTLE_INTEREST_NONE;
            if (entity->type == TC_ENTITY_SHIP && unit->task >= 0)
                interest = GameAIBattleEvaluateTask(owner, unit->task, orderOfBattle->sector);
            unit->interest = interest;
            if (interest > _interest)
                _interest = interest;
        }
        if (_BattleAIWantsToHail(owner, side)) {
            BattleAISetSideOrder(side, TACTIC_HAIL, -1);
            return;
        }
        // Nothing at stake, and either losses are expected or nobody here is an enemy, so the
        // whole side leaves.
        if (_interest == 0 && (ownLosses != 0 || _maxHostility == 0)) {
            BattleAISetSideOrder(side, TACTIC_RETREAT, -1);
            return;
        }
    }

    int32_t retreats = 0, fights = 0;
    for (int32_t i = 0; i < _unitCount; i++) {
        BattleAIUnit_t *unit = &_unit[i];
        TcEntity_t *entity = &GTcEntity[unit->entity];
        if (unit->side != side)
            continue;
        if (entity->type == TC_ENTITY_SHIP && !_BattleAIShipHasOrders(entity)) {
            _BattleAIShipOrders(unit, 1);
            const int32_t order = entity->ship.shipData.order;
            // Read back from the record, because _BattleAIShipOrders does not return its choice.
            // Ramming ships count on neither side.
            retreats += order == TACTIC_RETREAT;
            fights += order != TACTIC_RETREAT && order != TACTIC_RAM;
        } else if (entity->type == TC_ENTITY_STARBASE && !_BattleAIBaseHasOrders(entity)) {
            entity->base.baseFlags &= ~TC_BASE_HOLD_FIRE;
            entity->base.target = -1;
            entity->base.baseFlags |= TC_BASE_ORDERS_GIVEN;
        }
    }
    // A side leaves together or fights together. Only when some ships retreat while others fight
    // are the retreating ones ordered again, this time without the retreat for doomed ships.
    if (retreats == 0 || fights == 0)
        return;
    for (int32_t i = 0; i < _unitCount; i++) {
        BattleAIUnit_t *unit = &_unit[i];
        TcEntity_t *entity = &GTcEntity[unit->entity];
        if (unit->side == side && entity->type == TC_ENTITY_SHIP && entity->ship.shipData.order == TACTIC_RETREAT)
            _BattleAIShipOrders(unit, 0);
    }
}

// ---------------------------------------------------------------------------
// Monsters

// 1 once the monster has taken damage in this battle.
static int32_t _BattleAIMonsterEngaged(const TcEntity_t *monster)
{
    // Judged by the hull being below its maximum, so damage brought along from earlier would count
    // just as well.
    const TcHull_t *hull = &monster->monster.hull;
    return hull->hitPoints < hull->hitPointMax || hull->shields < hull->shieldMax;
}

// The system the guardians keep: the home of RACE_GUARDED; null when there is none.
static SolarSystem_t *_BattleAIGuardedSystem(void)
{
    // The system list is checked along with the index, so the lookup is made only for a system
    // that exists.
    const int32_t home = GRaceHomeSystem[RACE_GUARDED];
    if (home == GALAXY_NO_HOME || home < 0 || home >= GGalaxy.systemCount || GGalaxy.systems == NULL)
        return NULL;
    return GalaxyGetSystem(home);
}

// 1 when some active ship or starbase of another empire is at war with the
// race the guardians keep.
static int32_t _BattleAIGuardianProvoked(int32_t monsterIndex, int32_t guarded)
{
    const int32_t side = TcEntitySide(&GTcEntity[monsterIndex]);
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleAIIsActive(entity) || TcEntitySide(entity) == side ||
            (entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_STARBASE))
            continue;
        const int32_t owner = TcEntityOwner(entity);
        if (!GASSERT_MSG(!_BattleAIIsMonsterRace(owner), "0"))
            continue;
        // Minor races cannot provoke the guardians; only major empires have the relations tested
        // below.
        if (!IS_MAJOR_RACE(owner))
            continue;
        // A major owner of the system is judged by the attacking empire's relation to it, a
        // guarded minor race by its own treaty with that empire.
        if (IS_MAJOR_RACE(guarded) ? _BattleAIAtWar(owner, guarded)
                                   : GAliens[RACE_GUARDED].treatyState[owner] == ALIEN_TREATY_WAR)
            return 1;
    }
    return 0;
}

// The Thrennel's answer once every ship has orders.
static void _BattleAIThrennelOrders(int32_t monsterIndex, Ship_t *record)
{
    int32_t attacked = 0, retreating = 0, hailers = 0, hailEmpire = -1, oneEmpire = 1;
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (entity->type != TC_ENTITY_SHIP || !_BattleAIIsActive(entity))
            continue;
        const int32_t order = entity->ship.shipData.order;
        attacked |= _BattleAIShipAttacks(entity, monsterIndex);
        // Drifting ships are treated like retreating ones.
        retreating |= order == TACTIC_RETREAT || order == TACTIC_DRIFT;
        if (order == TACTIC_HAIL) {
            const int32_t owner = TcEntityOwner(entity);
            // The first hailer sets the empire; a later one of another empire spoils the bond, as
            // it can go to one empire only.
            if (hailers++ == 0)
                hailEmpire = owner;
            else if (owner != hailEmpire)
                oneEmpire = 0;
        }
    }
    _BattleAISetHoldFire(record, 1);
    // Under attack, or with ships leaving, it stays where it is, still holding fire.
    if (attacked || retreating) {
        _BattleAIGiveOrder(record, TACTIC_HOLD);
        return;
    }
    const int32_t unbonded = record->bondValue == -1 && (record->flags & BATTLEAI_MONSTER_BOND_PENDING) == 0;
    // The draw stands last, so it is made only when a bond is possible. Rolls 0 to 19 of 100
    // succeed.
    if (unbonded && hailers > 0 && oneEmpire && IS_MAJOR_RACE(hailEmpire) &&
        _BattleAIScale(_BattleAIDraw(__LINE__), 100) < BATTLEAI_BOND_PERCENT) {
        record->flags |= BATTLEAI_MONSTER_BOND_PENDING;
        record->bondValue = hailEmpire;
        _BattleAIGiveOrder(record, TACTIC_HAIL);
        return;
    }
    _BattleAIGiveOrder(record, TACTIC_RETREAT);
}

void BattleAIMonsterOrders(int32_t entityIndex)
{
    if (!GASSERT(TcEntityIndexIsValid(entityIndex)))
        return;
    TcEntity_t *monster = &GTcEntity[entityIndex];
    if (!GASSERT_MSG(monster->type == TC_ENTITY_MONSTER, "entity->type == TC_ENTITY_MONSTER"))
        return;
    Ship_t *record = &monster->monster.monsterData;
    switch (TcEntityOwner(monster)) {
    case MONSTER_RACE_LANTERN:
        if (!_BattleAIMonsterEngaged(monster) && GTcCombatTurn < 3) {
            // Returning without an order leaves the monster undecided until a later call, when the
            // ships' orders show whether it is being attacked.
            if (!_BattleAIEveryShipOrdered())
                return;
            _BattleAISetHoldFire(record, !_BattleAIMonsterAttacked(entityIndex));
        }
        break;
    case MONSTER_RACE_THRENNEL:
        if (_BattleAIEveryShipOrdered())
            _BattleAIThrennelOrders(entityIndex, record);
        return;
    case MONSTER_RACE_BLOOM:
        _BattleAISetHoldFire(record, 1);
        _BattleAIGiveOrder(record, TACTIC_HAIL);
        return;
    case MONSTER_RACE_GUARDIANS: {
        const SolarSystem_t *system = _BattleAIGuardedSystem();
        // With no home to guard, or once hurt, the guardians fight without asking who provoked
        // them.
        if (system == NULL || _BattleAIMonsterEngaged(monster)) {
            _BattleAISetHoldFire(record, 0);
            break;
        }
        const int32_t guarded = system->owner < MAX_EMPIRES ? system->owner : RACE_GUARDED;
        // Updated before the wait below, so the fire decision follows the ships' orders even while
        // some are missing.
        _BattleAISetHoldFire(record, !_BattleAIGuardianProvoked(entityIndex, guarded) &&
                                         !_BattleAIMonsterAttacked(entityIndex));
        if (!_BattleAIEveryShipOrdered())
            return;
        break;
    }
    case MONSTER_RACE_DRONE:
        _BattleAIGiveOrder(record, TACTIC_CLOSE_FLYBY);
        return;
    case MONSTER_RACE_RAIDER:
        _BattleAIGiveOrder(record, TACTIC_CLOSE_ASSAULT);
        return;
    default:
        break;
    }
    _BattleAIGiveOrder(record, TACTIC_HOLD);
}

// ---------------------------------------------------------------------------
// Retreat from an abstract battle, friends of the player, default tactics

// The first side holding the race's entry (the minor races' entry for a
// minor race); -1 none.
static int32_t _BattleAISideOfRace(const OrderOfBattle_t *orderOfBattle, int32_t race)
{
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++)
        for (uint32_t r = 0; r < orderOfBattle->side[s].numberOfRaces; r++) {
            const int32_t id = orderOfBattle->side[s].race[r].id;
            if (id == race || (_BattleAIIsMinor(race) && id == OOB_MINOR_RACE_ENTRY))
                return (int32_t)s;
        }
    return -1;
}

// The attitude penalty of the retreat test by attitude level 0-8.
static int32_t _BattleAIRetreatAttitude(int32_t level)
{
    static const int32_t values[9] = {-100, -80, -40, -5, 0, 50, 75, 100, 100};
    // Levels outside the table count as neutral, 0.
    return level >= 0 && level < 9 ? values[level] : 0;
}

// Asks every opposing ship and starbase in turn, and a single refusal is enough to deny the
// retreat. Side -1 means the side is looked up from the race in GOrderOfBattle, which must be set.
int32_t BattleAICanRetreat(int32_t race, int32_t side)
{
    if (!GASSERT(GOrderOfBattle != NULL))
        return 0;
    if (side == -1) {
        side = _BattleAISideOfRace(GOrderOfBattle, race);
        if (!GASSERT_MSG(side != -1, "friendlySide != (ulong)-1"))
            return 0;
    }
    const Sector_t *sector = GOrderOfBattle->sector;
    const SolarSystem_t *system = NULL;
    if (sector != NULL && sector->systemId >= 0 && sector->systemId < GGalaxy.systemCount &&
        GGalaxy.systems != NULL)
        system = GalaxyGetSystem(sector->systemId);
    for (int32_t i = 0; i < GTcEntityCount; i++) {
        const TcEntity_t *entity = &GTcEntity[i];
        if (!_BattleAIIsActive(entity))
            continue;
        const int32_t owner = TcEntityOwner(entity);
        // The first active monster reached ends the test: it lets ships go only if its race lies
        // in this range. Units listed before it may already have refused.
        if (entity->type == TC_ENTITY_MONSTER)
            return owner >= MONSTER_RACE_THRENNEL && owner <= MONSTER_RACE_GUARDIANS;
        if ((entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_STARBASE) || TcEntitySide(entity) == side)
            continue;
        if (_BattleAIAtWar(race, owner))
            return 0;
        const int32_t level = _BattleAIAttitudeLevel(owner, race);
        int32_t e;
        if (_BattleAIIsMinor(owner))
            e = system == NULL || system->inhabitants == owner ? 0 : 50;
        else
            e = sector != NULL && owner < 8 && (sector->territoryMask & (1u << owner)) != 0 ? 0 : 15;
        // For an empire with a hail value of 25 outside its territory, attitude level 2 gives 15 -
        // 40 + 25 = 0, a sure refusal, and level 4 gives 40, which refuses on rolls above 40.
        const int32_t g = e + _BattleAIRetreatAttitude(level) + BattleAIAggression(owner)[BATTLEAI_AGGRESSION_HAIL];
        if (g <= 0)
            return 0;
        // From 100 on the unit agrees without a draw.
        if (g < 100 && _BattleAIScale(_BattleAIDraw(__LINE__), 100) > g)
            return 0;
    }
    return 1;
}

int32_t BattleAIIsPlayerFriend(int32_t entityIndex)
{
    if (!TcEntityIndexIsValid(entityIndex))
        return 0;
    const TcEntity_t *entity = &GTcEntity[entityIndex];
    if (entity->type != TC_ENTITY_SHIP && entity->type != TC_ENTITY_STARBASE)
        return 0;
    const int32_t owner = TcEntityOwner(entity);
    const int32_t player = GCurrentGame.playerEmpire;
    if (owner == player)
        return 1;
    if (!IS_MAJOR_RACE(player))
        return 0;
    // The relation is read from the other empire's side, and only an alliance makes a friend;
    // peace is not enough.
    if (IS_MAJOR_RACE(owner))
        return GEmpires[owner].relation[player] == EMPIRE_RELATION_ALLIANCE;
    if (_BattleAIIsMinor(owner)) {
        const int32_t treaty = GAliens[owner].treatyState[player];
        return treaty >= ALIEN_TREATY_FRIENDSHIP && treaty <= ALIEN_TREATY_MEMBERSHIP;
    }
    return 0;
}

void BattleSetDefaultTactics(OrderOfBattle_t *orderOfBattle, int32_t all)
{
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++) {
        OobSide_t *side = &orderOfBattle->side[s];
        for (uint32_t r = 0; r < side->numberOfRaces; r++)
            for (int32_t g = 0; g < TC_SHIP_GROUP_KINDS; g++) {
                OobGroup_t *group = &side->race[r].group[g];
                if (group->numberOfShips == 0)
                    continue;
                // One draw per group that has ships, made even if none of them takes the tactic,
                // so the number of draws does not depend on the orders already given.
                const int32_t tactic = BattleRandomTactic(g);
                for (uint32_t k = 0; k < group->numberOfShips; k++)
                    if (all || group->ship[k]->order == TACTIC_HOLD)
                        group->ship[k]->order = tactic;
            }
    }
    // Runs after the ships have their orders, since each group copies the tactic of its leader.
    for (int32_t i = 0; i < GTcGroupCount; i++) {
        TcGroup_t *group = &GTcGroup[i];
        // Groups without a leader have nothing to copy, and the leader of a monster group is not a
        // ship record.
        if (group->leader < 0 || group->kind == TC_GROUP_KIND_MONSTER)
            continue;
        if (all || group->tactic == TACTIC_HOLD)
            group->tactic = GTcEntity[group->leader].ship.shipData.order;
    }
}

// ---------------------------------------------------------------------------
// What the combat engine asks of the model

static char _BattleAIPlayerLetter(void)
{
    return EmpireGetLetter(GCurrentGame.playerEmpire);
}

static int32_t _BattleAIGameTurn(void)
{
    return GCurrentGame.turn;
}

static int32_t _BattleAIEmpiresAllied(int32_t empire, int32_t other)
{
    return GEmpires[empire].relation[other] == EMPIRE_RELATION_ALLIANCE;
}

void BattleAIInstallHooks(void)
{
    // The initializers are matched by position, so they must stay in the order of the members of
    // TcModelHooks_t.
    static const TcModelHooks_t hooks = {
        BattleAIGiveOrders,   BattleAIMonsterOrders,  _BattleAIPlayerLetter,      _BattleAIGameTurn,
        _BattleAIEmpiresAllied, RaceName,             MonsterRace42Present,       MonsterRace42IsHostileTo,
    };
    TcModelSetHooks(&hooks);
}
