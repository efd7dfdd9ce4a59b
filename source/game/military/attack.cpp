// The attack on a star system: orbital fight, bombardment, invasion and its
// outcome.
#include "source/game/military/attack.h"

#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/economy/morale.h"
#include "source/game/economy/population.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milresult.h"
#include "source/game/military/mission.h"
#include "source/game/military/milturn.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/turn/orders.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

// The constants of the attack.
#define ATTACK_POPULATION_WEIGHT 0.1     // structures' share of hits: N / (0.1 x population + N)
#define ATTACK_STRUCTURE_BASE 0.005      // structure chance per point of excess fire
// At defender level 4 the chance is 0.005 - 0.001 = 0.004 per point, so 100 points of excess fire
// destroy a structure with chance 0.4. At level 20 it reaches zero.
#define ATTACK_STRUCTURE_STEP 0.00025    // ... less per defender level in field 2
#define ATTACK_KILL_BASE 0.01            // people killed per point of fire on the population
// Level 4 leaves 0.008 killed per point. This factor also reaches zero at level 20 and is negative
// above it, which the bombardment catches by clamping the dead at 0.
#define ATTACK_KILL_STEP 0.0005          // ... less per defender level in field 2
#define ATTACK_INVASION_SCALE 0.01
#define ATTACK_LOSS_STEP 0.05            // share lost per round of ground combat
// Reached after 18 rounds, 18 x 0.05.
#define ATTACK_LOSS_CAP 0.9
// Added before a cast to integer, which drops the fraction, so values that are not negative round
// to the nearest whole number.
#define ATTACK_ROUNDING 0.5
// Ground combat never runs longer than this many rounds (the losses stop
// growing long before), so a generator stuck below the chance still ends.
#define ATTACK_ROUNDS_MAX 1000

// The tech fields the attack reads.
#define ATTACK_FIELD_DEFENSE 2
#define ATTACK_FIELD_WEAPONS 5
// The owner's bonus word of ground combat.
#define ATTACK_BONUS_WORD_GROUND 12
// A class with a beam arc frightens the people of the system.
#define ATTACK_FEAR_CHANCE 4
#define ATTACK_FEAR_DRAW 1
// The defence battery that return fire destroys.
#define ATTACK_BATTERY_ID 5

// Morale events of the attack.
#define ATTACK_EVENT_FEAR 16
#define ATTACK_EVENT_CONQUEROR 8
#define ATTACK_EVENT_RETAKEN 11
#define ATTACK_EVENT_MINOR_LOST 14
#define ATTACK_EVENT_COLONY_LOST 13
#define ATTACK_EVENT_HOME_LOST 12
#define ATTACK_EVENT_LIBERATOR 10
#define ATTACK_EVENT_BASE 0
#define ATTACK_HOME_BLOW 10
#define ATTACK_RETAKEN_MORALE 15
#define ATTACK_CONQUERED_MORALE 20

// The diplomacy status of a minor race whose system was conquered, and of
// one set free.
#define ATTACK_MINOR_SUBJECT 1
#define ATTACK_MINOR_FREE 0

// ---------------------------------------------------------------------------
// Helpers

static int32_t _AttackIsEmpire(int32_t race)
{
    return race >= 0 && race < MAX_EMPIRES;
}

// A race that is no empire gives an empty mask, so callers can OR in any owner without a test of
// their own.
static uint8_t _AttackBit(int32_t race)
{
    return _AttackIsEmpire(race) ? (uint8_t)(1u << race) : 0;
}

// The ids of a sector list (real or working task forces), copied, so that
// ships and task forces can be destroyed while they are walked.
static std::vector<int32_t> _AttackListIds(const GdlList_t *list)
{
    std::vector<int32_t> ids;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != NULL;
         item = (const int16_t *)GdlListGetNext(item))
        ids.push_back(*item);
    return ids;
}

// Gives NULL when SectorIndex returns a negative index; the callers here then work with an empty
// list or do nothing.
static Sector_t *_AttackSector(SectorPos_t sectorPos)
{
    int32_t index = SectorIndex(sectorPos.row, sectorPos.col);
    return index >= 0 ? &GGalaxy.sectors[index] : NULL;
}

static std::vector<int32_t> _AttackWorkingIds(SectorPos_t sectorPos)
{
    Sector_t *ext = _AttackSector(sectorPos);
    return ext != NULL ? _AttackListIds(ext->workingTaskForces) : std::vector<int32_t>();
}

// The task forces of the sector's working list on the attack mission, in list
// order; a task force destroyed since is skipped.
static std::vector<int32_t> _AttackAttackers(SectorPos_t sectorPos)
{
    // The list is built afresh at each call, so a call after the orbital fight no longer holds the
    // task forces lost in it.
    std::vector<int32_t> attackers;
    for (int32_t id : _AttackWorkingIds(sectorPos)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        if (taskForce != NULL && taskForce->mission == ATTACK_MISSION)
            attackers.push_back(id);
    }
    return attackers;
}

// Copies the ship ids, at most as many as the array holds, because callers destroy ships of the
// task force while they loop over them.
static std::vector<int32_t> _AttackShipIds(const TaskForce_t *taskForce)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++)
        ids.push_back(taskForce->ships[i]);
    return ids;
}

// Returns -1 for a missing ship or an unknown class, which cannot match the troop role.
static int32_t _AttackShipRole(const Ship_t *ship)
{
    ShipClassRecord_t record;
    return ship != NULL && ShipClassGet(ship->classId, &record) ? record.role : -1;
}

// The fire of a class is the product of three record fields: 2 torpedoes of damage 30 with salvo 4
// give 240. The cast on the first factor makes the whole product 64-bit. An unknown class counts
// as 0.
int64_t MilitaryClassFireValue(int32_t classId)
{
    ShipClassRecord_t record;
    if (!ShipClassGet(classId, &record))
        return 0;
    return (int64_t)record.torpedoCount * record.torpedoDamage * record.torpedoSalvo;
}

int MilitaryShipFireCompare(const Ship_t *a, const Ship_t *b)
{
    int64_t fa = MilitaryClassFireValue(a->classId);
    int64_t fb = MilitaryClassFireValue(b->classId);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
}

// The mission orders of the attack end: for every task force of the sector's
// real list, its owner's first pending military order of the attack mission
// in its sector goes, and the task force takes its default mission.
static void _AttackCancelSectorMissions(SectorPos_t sectorPos)
{
    Sector_t *ext = _AttackSector(sectorPos);
    if (ext == NULL)
        return;
    int32_t mission = ATTACK_MISSION;
    for (int32_t id : _AttackListIds(ext->taskForces)) {
        int16_t taskForceId = (int16_t)id;
        MilitaryCancelSectorMission(&taskForceId, &mission);
    }
}

// One shot of a battery at a ship's values: 1 when the ship is destroyed,
// else its shield or hull takes the shot.
static int32_t _AttackShoot(int32_t power, int32_t *shield, int32_t *hull)
{
    // Both comparisons are strict. Against shield 30 and hull 20, a power of 50 brings the hull to
    // 0 and the ship lives, while 51 destroys it. A shot that gets through takes only the part
    // above the shield from the hull and leaves the shield value as it was; a weaker one lowers
    // the shield alone.
    if (power > *shield) {
        if (power - *shield > *hull)
            return 1;
        *hull -= power - *shield;
    } else {
        *shield -= power;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The orbital fight

void MilitaryOrbitalFight(SectorPos_t sectorPos, int16_t systemId, int32_t *orbitalDefense, RaceSet *attackers,
                          Result_t *result)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    MilitaryResult_t *data = MilitaryResultData(result);
    if (!GASSERT(data != NULL))
        return;
    const int32_t batteries = SolarGetPoweredDefenseCount(systemId);
    int32_t otherRace = system->inhabitants;
    if (_AttackIsEmpire(system->owner)) {
        result->visibleMask = _AttackBit(system->owner);
        otherRace = system->owner;
    }

    // One flag serves the whole attack: a single ship with a beam arc makes each attacking empire
    // draw for the fear event.
    int32_t arc = 0;
    for (int32_t id : _AttackAttackers(sectorPos)) {
        // Needs no NULL test, since the list was built from task forces just found and this loop
        // destroys nothing.
        const TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        RaceSetAdd(attackers, taskForce->owner);
        for (int32_t shipId : _AttackShipIds(taskForce)) {
            const Ship_t *ship = ShipGet(shipId);
            ShipClassRecord_t record;
            if (ship != NULL && ShipClassGet(ship->classId, &record) && record.beamArc != 0.0)
                arc = 1;
        }
    }
    for (int32_t empire = 0; empire < MAX_EMPIRES; empire++) {
        if (!RaceSetHas(attackers, empire))
            continue;
        // The flag is tested first, so without a beam arc no random number is used up.
        if (arc && RANDOM_INT() % ATTACK_FEAR_CHANCE == ATTACK_FEAR_DRAW)
            EmpireApplyMoraleEvent(empire, ATTACK_EVENT_FEAR, systemId, otherRace);
        result->visibleMask = (uint8_t)(result->visibleMask | _AttackBit(empire));
        // Overwritten for each attacker in turn, so the highest-numbered attacking empire stays in
        // the result.
        result->race = (uint16_t)empire;
    }
    // Without powered batteries nobody shoots, and the orbital defence stays whole for the
    // bombardment to wear down. The fear events and the visibility mask are done by then, as they
    // do not depend on batteries.
    if (batteries == 0)
        return;

    const int32_t weapons = ResearchFieldLevel(system->owner, ATTACK_FIELD_WEAPONS);
    const int32_t defense = ResearchFieldLevel(system->owner, ATTACK_FIELD_DEFENSE);
    const int32_t rating = SolarGetGroundDefenseRating(systemId);
    // Power is the force of one shot and strength is what one battery withstands. A rating of 10
    // with weapons level 3 and defence level 2 gives shots of 30 and batteries of 20.
    const int32_t power = rating * weapons;
    const int64_t strength = (int64_t)rating * defense;
    int64_t remaining = strength;
    // Each battery has one shot for the whole fight. The number is fixed here, so batteries
    // destroyed later still fire.
    int32_t shots = batteries;
    int32_t lost = 0;
    int32_t destroyed = 0;
    // The ships that fired back, weakest fire first (a newer copy before an
    // equal one).
    std::vector<Ship_t> survivors;

    for (int32_t id : _AttackAttackers(sectorPos)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        if (taskForce == NULL)
            continue;
        RaceSetAdd(attackers, taskForce->owner);
        for (int32_t shipId : _AttackShipIds(taskForce)) {
            Ship_t *ship = ShipGet(shipId);
            if (ship == NULL)
                continue;
            // The first shots go one to each ship in list order and change the real ship through
            // the pointers. A ship destroyed here is skipped before it can fire back.
            if (shots > 0) {
                shots--;
                if (_AttackShoot(power, &ship->classValue, &ship->hull)) {
                    ShipTaskForceDestroyShip(id, shipId);
                    lost++;
                    continue;
                }
            }
            size_t at = 0;
            while (at < survivors.size() && MilitaryShipFireCompare(&survivors[at], ship) < 0)
                at++;
            // The copy is taken after the shot, so it carries the damage the ship has just
            // suffered.
            survivors.insert(survivors.begin() + (std::ptrdiff_t)at, *ship);
            const int64_t fire = MilitaryClassFireValue(ship->classId);
            // Return fire wears down the orbital defence first, and only what exceeds it reaches
            // the batteries. Against a defence of 100, three ships of fire 60 leave 40, then 0
            // with an excess of 20, then the full 60 as excess.
            if (fire < *orbitalDefense) {
                *orbitalDefense -= (int32_t)fire;
                continue;
            }
            const int64_t excess = fire - *orbitalDefense;
            *orbitalDefense = 0;
            // Excess adds up across ships until it breaks a battery. With strength 50, an excess
            // of 20 leaves 30, and a following 60 destroys one battery and sets the value back to
            // 50. What is left over of the 60 is dropped, so one ship destroys at most one
            // battery. Once as many have fallen as there were at the start, further excess changes
            // nothing.
            if (excess > remaining) {
                if (destroyed < batteries) {
                    SolarRemoveStructures(systemId, ATTACK_BATTERY_ID, 1);
                    destroyed++;
                    remaining = strength;
                }
            } else {
                remaining -= excess;
            }
        }
    }

    // The shots left fall on the copies, weakest fire first; only a copy's
    // destruction reaches its ship.
    size_t current = 0;
    // The same copy is hit until it is destroyed, and only then does the next one become the
    // target. With 5 batteries against 2 ships, 2 shots went out above and the other 3 start on
    // the ship with the weakest fire.
    while (shots > 0 && current < survivors.size()) {
        shots--;
        Ship_t *copy = &survivors[current];
        if (_AttackShoot(power, &copy->classValue, &copy->hull)) {
            ShipTaskForceDestroyShip(copy->taskForce, copy->shipId);
            lost++;
            current++;
        }
    }
    data->defensesDestroyed = destroyed;
    data->shipCount = lost;
}

// ---------------------------------------------------------------------------
// Transports

int32_t MilitaryLoseTransports(SectorPos_t sectorPos, int32_t count)
{
    // Destroys troop ships of the attacking task forces in list order until count is reached and
    // returns how many really went, which is fewer when there are not enough of them.
    int32_t destroyed = 0;
    for (int32_t id : _AttackWorkingIds(sectorPos)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        if (taskForce == NULL || taskForce->mission != ATTACK_MISSION)
            continue;
        for (int32_t shipId : _AttackShipIds(taskForce)) {
            // Tested before each ship, so a count of 0 destroys nothing.
            if (destroyed >= count)
                return destroyed;
            if (_AttackShipRole(ShipGet(shipId)) != ATTACK_TROOP_ROLE)
                continue;
            ShipTaskForceDestroyShip(id, shipId);
            destroyed++;
        }
    }
    return destroyed;
}

// ---------------------------------------------------------------------------
// Conquest and liberation

// The actual morale, kept within the morale table's range.
static int16_t _AttackMorale(int32_t value)
{
    return (int16_t)(value < MORALE_MIN ? MORALE_MIN : value > MORALE_MAX ? MORALE_MAX : value);
}

// The level is derived from the actual morale, so this has to run after the last change to that
// morale. The projection gets the same two values and does not keep those from before the
// conquest.
static void _AttackCopyMoraleLevel(SolarSystem_t *system)
{
    SolarOutput_t *actual = &system->output[SOLAR_MODE_ACTUAL];
    actual->moraleLevel = (int16_t)MoraleLevel(actual->morale);
    system->output[SOLAR_MODE_PROJECTION].morale = actual->morale;
    system->output[SOLAR_MODE_PROJECTION].moraleLevel = actual->moraleLevel;
}

// The morale of the inhabitants' race towards the new owner (0 without a
// race record).
static int32_t _AttackMoraleTowards(int32_t inhabitants, int32_t newOwner)
{
    // The owner check protects the index into moraleAdjust, which is read per empire.
    if (inhabitants < 0 || inhabitants >= RACE_MAX || !_AttackIsEmpire(newOwner) || !RaceRecordsLoaded())
        return 0;
    const RaceDef_t *record = RaceRecord(inhabitants);
    return record != NULL ? record->moraleAdjust[newOwner] : 0;
}

static void _AttackSetDiplomacyStatus(int32_t race, int32_t status)
{
    // Only living minor races with an alien record have this status; for empires and races outside
    // the table the call does nothing.
    if (race >= MAX_EMPIRES && race < ALIEN_RECORD_COUNT && !RACE_DEAD(race))
        GAliens[race].diplomacyStatus = status;
}

static void _AttackConquer(SectorPos_t sectorPos, int16_t systemId, int32_t newOwner, int32_t invader,
                           int32_t defender, Result_t *result)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t inhabitants = system->inhabitants;
    // The conqueror's event comes while the system still has its old owner; the ownership changes
    // on the next line, and the status and morale are worked out after that.
    EmpireApplyMoraleEvent(newOwner, ATTACK_EVENT_CONQUEROR, systemId, inhabitants);
    SolarChangeOwner(systemId, newOwner);
    const int32_t morale = _AttackMoraleTowards(inhabitants, newOwner);
    if (newOwner == inhabitants) {
        // An empire takes back a system of its own people.
        if (system->status == SOLAR_STATUS_HOME_CONQUERED) {
            system->status = SOLAR_STATUS_HOME;
            // The conquest of a home system may have moved this entry to another system, so taking
            // the home back points it here again.
            GRaceHomeSystem[newOwner] = systemId;
        } else {
            system->status = SOLAR_STATUS_COLONY;
        }
        EmpireApplyMoraleEvent(invader, ATTACK_EVENT_RETAKEN, systemId, inhabitants);
        system->baseMorale = (uint16_t)morale;
        // A race morale of 70 towards the owner starts the retaken system at 85, unless the
        // table's upper bound is lower.
        system->output[SOLAR_MODE_ACTUAL].morale = _AttackMorale(morale + ATTACK_RETAKEN_MORALE);
    } else {
        // Three cases for foreign people: a minor race, an empire's colony and an empire's home
        // system. The status set here decides which branch runs if the inhabitants' empire later
        // takes the system back.
        if (inhabitants >= MAX_EMPIRES) {
            _AttackSetDiplomacyStatus(inhabitants, ATTACK_MINOR_SUBJECT);
            system->status = SOLAR_STATUS_CONQUERED;
            // For a system without an empire as owner the defender is the minor race itself, so no
            // empire takes the blow of losing it.
            if (_AttackIsEmpire(defender))
                EmpireApplyMoraleEvent(defender, ATTACK_EVENT_MINOR_LOST, systemId, newOwner);
        } else if (system->status != SOLAR_STATUS_HOME) {
            system->status = SOLAR_STATUS_CONQUERED;
            EmpireApplyMoraleEvent(inhabitants, ATTACK_EVENT_COLONY_LOST, systemId, newOwner);
        } else {
            system->status = SOLAR_STATUS_HOME_CONQUERED;
            EmpireApplyMoraleEvent(inhabitants, ATTACK_EVENT_HOME_LOST, systemId, newOwner);
            // With no system left the empire keeps its home entry.
            if (!RACE_DEAD(inhabitants))
                SolarReassignHomeSystem(inhabitants, systemId);
        }
        system->baseMorale = (uint16_t)morale;
        // The mirror of the retaken case: a race morale of 70 starts at 50 under a foreign
        // conqueror, within the table's range.
        system->output[SOLAR_MODE_ACTUAL].morale = _AttackMorale(morale - ATTACK_CONQUERED_MORALE);
        // The extra blow falls once per fallen empire, since the home entry is then set to
        // ATTACK_HOME_DONE and fails this test at a later conquest. It comes before
        // _AttackCopyMoraleLevel, which reads the morale as it stands.
        if (_AttackIsEmpire(inhabitants) && RACE_DEAD(inhabitants) &&
            GRaceHomeSystem[inhabitants] != ATTACK_HOME_DONE) {
            SolarReduceMorale(systemId, MoraleEventValue(newOwner, ATTACK_EVENT_BASE) + ATTACK_HOME_BLOW);
            GRaceHomeSystem[inhabitants] = ATTACK_HOME_DONE;
        }
        _AttackCopyMoraleLevel(system);
    }
    MilitaryResultSetSystemTaken(result, systemId, newOwner, defender, sectorPos, MIL_RESULT_SYSTEM_CONQUERED);
    _AttackCancelSectorMissions(sectorPos);
}

static void _AttackLiberate(SectorPos_t sectorPos, int16_t systemId, int32_t liberator, int32_t defender,
                            Result_t *result)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t inhabitants = system->inhabitants;
    // Only minor races, up to and including RACE_NONE, become independent and bring the liberator
    // its morale event. Where an empire's people live, the system just goes back to them below.
    if (inhabitants >= MAX_EMPIRES && inhabitants <= RACE_NONE) {
        _AttackSetDiplomacyStatus(inhabitants, ATTACK_MINOR_FREE);
        system->status = SOLAR_STATUS_INDEPENDENT;
        EmpireApplyMoraleEvent(liberator, ATTACK_EVENT_LIBERATOR, systemId, inhabitants);
    }
    _AttackCancelSectorMissions(sectorPos);
    MilitaryResultSetSystemTaken(result, systemId, liberator, defender, sectorPos, MIL_RESULT_SYSTEM_LIBERATED);
    // The inhabitants become the owner, not the liberator. Unlike in _AttackConquer, the change
    // comes last, after the missions are cancelled and the result is filled in.
    SolarChangeOwner(systemId, inhabitants);
}

// ---------------------------------------------------------------------------
// The attack

// What the bombardment leaves for the invasion.
typedef struct AttackBombardment_t {
    // The sum of cargoValue over the attacking ships; 0 means there is nothing to land.
    int64_t troops;
    // 1 when the bombardment left no people, in which case the system is depopulated and not taken
    // over.
    int32_t emptied;
    int32_t lastOwner;     // owner of the last attacker in list order
    int32_t visitedOwner;  // owner of the last task force of the list
    RaceSet landing;       // owners of attackers carrying role-9 ships
} AttackBombardment_t;

// The landing: 1 when the troops win.
static int32_t _AttackLand(SectorPos_t sectorPos, int16_t systemId, const AttackBombardment_t *b,
                           MilitaryResult_t *data, Result_t *result)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t invader = b->visitedOwner;
    const double bonus =
        _AttackIsEmpire(invader) ? (double)GEmpires[invader].bonusWords[SOLAR_MODE_ACTUAL][ATTACK_BONUS_WORD_GROUND]
                                 : 0.0;
    const double q = MilitaryRaceStrengthFactor(invader) * (double)b->troops;
    // Both sides count with the square of their strength, and the bonus works as a percentage on
    // top of 100. With factor 1, bonus 0 and 30 troops the attack is 100 x 900 x 0.01 = 900;
    // against a ground strength of 20, squared to 400, the chance is 900 / 1300, about 0.69.
    const double attack = (bonus + 100.0) * q * q * ATTACK_INVASION_SCALE;
    const double ground = (double)SolarGetGroundForceStrength(systemId);
    const double total = attack + ground * ground;
    // Two sides of zero strength would divide zero by zero; the chance is then 0 and the landing
    // fails.
    const float chance = total > 0.0 ? (float)(attack / total) : 0.0f;

    const int32_t won = !(RANDOM_REAL() >= chance);
    // The odds are the probability of the outcome that did not happen, so a likely result ends
    // quickly and a surprising one drags on. A win at chance 0.69 goes on for another round with
    // probability 0.31.
    const float odds = won ? 1.0f - chance : chance;
    int32_t rounds = 0;
    do {
        rounds++;
    } while (RANDOM_REAL() < odds && rounds < ATTACK_ROUNDS_MAX);
    // The winner's losses in transports: odds of 0.31 over 2 rounds give 0.62, which rounds to 1.
    const int32_t w = (int32_t)((double)odds * rounds + ATTACK_ROUNDING);
    double share = ATTACK_LOSS_STEP * rounds;
    if (share > ATTACK_LOSS_CAP)
        share = ATTACK_LOSS_CAP;

    // A failed landing costs all the transports. A successful one costs at least one, even when
    // the formula gives 0.
    const int32_t transports = !won ? ATTACK_ALL_TRANSPORTS : w > 0 ? w : 1;
    data->transportsLost = MilitaryLoseTransports(sectorPos, transports);
    result->visibleMask = (uint8_t)(result->visibleMask | _AttackBit(b->lastOwner));

    // Two rounds give a share of 0.1, so 50 people lose 5; a product below 1 is raised to 1.
    double killed = (double)system->population * share;
    if (killed < 1.0)
        killed = 1.0;
    const uint32_t k = (uint32_t)killed;
    // Added and not assigned, because the bombardment has already stored its own dead in this
    // field.
    data->populationKilled += (int32_t)k;
    system->population = k > system->population ? 1 : system->population - k;

    const HashTable_t *structures = GalaxyGetSystem(systemId)->structures;
    const int32_t entries = structures != NULL ? HashTableGetSize(structures) : 0;
    // Makes as many random draws as the table had entries at the start, so one kind of structure
    // can be hit twice and another not at all.
    for (int32_t i = 0; i < entries; i++) {
        SolarStructure_t *entry = SolarRandomStructure(systemId);
        // With a share of 0.1 an entry of 8 structures gives 0.8 and is spared, while one of 25
        // loses 2. The NULL test covers a table that earlier draws have emptied.
        if (entry == NULL || (double)entry->count * share < 1.0)
            continue;
        const int32_t n = (int32_t)((double)entry->count * share);
        if (SolarRemoveStructures(systemId, entry->structureId, n))
            data->structuresDestroyed += n;
    }
    return won;
}

// Runs one turn of the attack in fixed stages: the orbital fight, the bombardment, the landing,
// then conquest or liberation. The orbital defence is one running value that the fight lowers and
// the bombardment goes on lowering, and troops land only once it is 0. Does nothing for a sector
// without a system or a system without planets.
void MilitaryAttackSystem(SectorPos_t sectorPos)
{
    const Sector_t *sector = GalaxyGetSector(sectorPos);
    if (sector == NULL || sector->systemId < 0)
        return;
    const int16_t systemId = sector->systemId;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (GalaxyGetSystem(systemId)->planets == NULL)
        return;

    // An unowned system, or one whose owner is no empire, is defended by its inhabitants.
    const int32_t defender = _AttackIsEmpire(system->owner) ? system->owner : system->inhabitants;
    Result_t *result = MilitaryResultNew(NULL, MIL_RESULT_SYSTEM_ATTACKED, MIL_RESULT_FLAG_REPORT);
    if (!GASSERT(result != NULL))
        return;
    result->race = system->inhabitants;
    MilitaryResult_t *data = MilitaryResultData(result);
    data->shipCount = 0;
    data->systemId = systemId;
    data->sectorPos = sectorPos;
    std::memset(data->shipIds, 0, sizeof(data->shipIds));
    data->otherRace = (int16_t)defender;

    int32_t orbital = SolarGetOrbitalDefenseRating(systemId);
    RaceSet attackers;
    RaceSetClear(&attackers);
    MilitaryOrbitalFight(sectorPos, systemId, &orbital, &attackers, result);

    // Taken after the fight, so only task forces that survived it count from here on.
    const std::vector<int32_t> attacking = _AttackAttackers(sectorPos);
    int32_t conquest = -1;
    for (int32_t id : attacking) {
        const TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        // The last attacker in list order that carries troops decides between conquest and
        // liberation through its missionData; without one the value stays -1.
        if (ShipTaskForceHasRole(taskForce, ATTACK_TROOP_ROLE))
            conquest = taskForce->missionData;
    }
    result->visibleMask = (uint8_t)(result->visibleMask | _AttackBit(system->owner));
    // All attackers were lost, so the report holds the orbital fight alone and the surface is
    // untouched.
    if (attacking.empty()) {
        ResultsAdd(result);
        return;
    }

    // The bombardment.
    const int32_t defense = ResearchFieldLevel(system->owner, ATTACK_FIELD_DEFENSE);
    HashTable_t *structures = GalaxyGetSystem(systemId)->structures;
    // Counts the entries of the table, not the structures within each entry. With a population of
    // 100 and 10 entries the weight is 20, so half of the shots that get through aim at
    // structures.
    const double entries = structures != NULL ? (double)HashTableGetSize(structures) : 0.0;
    const double weight = ATTACK_POPULATION_WEIGHT * (double)system->population + entries;
    // A system with neither people nor structures has no structures to hit.
    const double split = weight > 0.0 ? entries / weight : 0.0;
    const float structureChance = (float)(ATTACK_STRUCTURE_BASE - ATTACK_STRUCTURE_STEP * defense);
    float fire = 0.0f;
    int32_t hits = 0;
    AttackBombardment_t b;
    std::memset(&b, 0, sizeof(b));
    // The list is not empty here and nothing has been destroyed since it was built, so its last id
    // still names a task force.
    b.lastOwner = ShipTaskForceFind(attacking.back(), 0)->owner;
    for (int32_t id : _AttackWorkingIds(sectorPos)) {
        TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        if (taskForce == NULL)
            continue;
        b.visitedOwner = taskForce->owner;
        if (taskForce->mission != ATTACK_MISSION)
            continue;
        if (ShipTaskForceHasRole(taskForce, ATTACK_TROOP_ROLE)) {
            RaceSetAdd(&b.landing, taskForce->owner);
            result->race = taskForce->owner;
        }
        // Attacking gives a cloaked force away: the cloak is dropped here for the task force and
        // below for each ship, and the owner joins those visible in the result.
        taskForce->cloaked = 0;
        result->visibleMask = (uint8_t)(result->visibleMask | _AttackBit(taskForce->owner));
        RaceSetAdd(&attackers, taskForce->owner);
        for (int32_t shipId : _AttackShipIds(taskForce)) {
            Ship_t *ship = ShipGet(shipId);
            if (ship == NULL)
                continue;
            ship->flags = (uint8_t)(ship->flags & ~SHIP_FLAG_CLOAKED);
            // A ship with cargo only adds its troops and does not fire.
            if (ship->cargoValue != 0) {
                b.troops += ship->cargoValue;
                continue;
            }
            if (ship->combatValue2 == 0)
                continue;
            const int64_t f = MilitaryClassFireValue(ship->classId);
            // The same wearing down as in the orbital fight, going on from whatever defence that
            // left.
            if (f < orbital) {
                orbital -= (int32_t)f;
                continue;
            }
            const int64_t excess = f - orbital;
            orbital = 0;
            // The first draw picks the target. With a split of 0.5, half the shots add their whole
            // excess to the fire on the population; the others get a second draw and destroy at
            // most one structure, however large the excess. With a split of 0 everything goes to
            // the population.
            if ((double)RANDOM_REAL() >= split)
                fire = (float)((double)fire + (double)excess);
            else if ((double)RANDOM_REAL() < (double)excess * (double)structureChance)
                hits++;
        }
    }

    // Set for each attack that gets this far, even if no shot reached the surface.
    system->growthSuspended = 1;
    // A fire of 500 at defence level 4 gives 0.008 x 500 + 0.5 = 4.5, so 4 people die.
    int32_t killed = (int32_t)((ATTACK_KILL_BASE - ATTACK_KILL_STEP * defense) * (double)fire + ATTACK_ROUNDING);
    if (killed < 0)
        killed = 0;
    int32_t razed = 0;
    // Draws a new entry for each hit, as the removal before may have used up an entry. Only
    // removals that succeed are counted.
    for (int32_t i = 0; i < hits; i++) {
        SolarStructure_t *entry = SolarRandomStructure(systemId);
        if (entry != NULL && SolarRemoveStructures(systemId, entry->structureId, 1))
            razed++;
    }
    data->structuresDestroyed = razed;
    // As many dead as there are people empties the system, and so does a population that was 0
    // already. The cast to unsigned is sound because the dead were clamped at 0 above.
    if (system->population != 0 && system->population > (uint32_t)killed) {
        system->population -= (uint32_t)killed;
        data->populationKilled = killed;
    } else {
        // Reports the people who were really there and not the larger number the fire could have
        // killed.
        data->populationKilled = (int32_t)system->population;
        system->population = 0;
        b.emptied = 1;
    }

    // A landing needs both troops and an orbital defence brought down to 0.
    if (b.troops == 0 || orbital != 0) {
        // A siege or a bombardment: the attack goes on next turn unless
        // nobody is left.
        ResultsAdd(result);
        if (b.emptied) {
            SolarDepopulate(systemId);
            _AttackCancelSectorMissions(sectorPos);
        }
        return;
    }

    if (!_AttackLand(sectorPos, systemId, &b, data, result)) {
        // The result was created as a plain attack on a system, so its detail is changed before it
        // is added.
        ResultsSetDetail(result, (uint32_t)MIL_RESULT_INVASION_REPELLED << RESULT_DETAIL_SHIFT);
        ResultsSetFlags(result, MIL_RESULT_FLAG_REPORT);
        ResultsAdd(result);
        return;
    }
    // The flag from the bombardment decides and not the population, which _AttackLand has changed
    // in the meantime. With the people gone nobody takes the system over.
    if (b.emptied) {
        SolarDepopulate(systemId);
        _AttackCancelSectorMissions(sectorPos);
        ResultsSetDetail(result, (uint32_t)MIL_RESULT_SYSTEM_ATTACKED << RESULT_DETAIL_SHIFT);
        ResultsAdd(result);
        return;
    }
    // The last attacker's owner gets the system if it brought troops. Otherwise the loop leaves
    // the highest-numbered empire that did: with empires 1 and 3 landing and a last attacker of
    // empire 2, it goes to 3.
    int32_t newOwner = b.lastOwner;
    if (!RaceSetHas(&b.landing, newOwner)) {
        for (int32_t empire = 0; empire < MAX_EMPIRES; empire++)
            if (RaceSetHas(&b.landing, empire))
                newOwner = empire;
    }
    if (conquest == 1)
        _AttackConquer(sectorPos, systemId, newOwner, b.visitedOwner, defender, result);
    else
        _AttackLiberate(sectorPos, systemId, newOwner, defender, result);
}
