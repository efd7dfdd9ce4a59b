// The military evaluation's answers.
#include "source/ai/aimileval.h"

#include <cmath>
#include <cstdint>

#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aidipeval.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimap.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathfind.h"
#include "source/game/military/mileval.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/tech/techresult.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// A task force this close to a system (sectors, exclusive) defends it.
#define _AI_MILEVAL_DEFENCE_DISTANCE 4
// A system with this threat value or more is on the front.
#define _AI_MILEVAL_FRONT_THREAT 30.0
// A shipyard system above this population needs a starbase on the front.
#define _AI_MILEVAL_GUARDED_POPULATION 100
// A war base this close (sectors, exclusive) needs a starbase at home.
#define _AI_MILEVAL_WAR_BASE_NEAR 4
// The share of a rival's military statistic that threatens the home front,
// for each empire.
static const double _aiHomeRivalFactor[MAX_EMPIRES] = {0.6, 0.6, 0.6, 0.6, 0.6};
// The share of a war enemy's military statistic that the offensive must pass.
#define _AI_MILEVAL_OFFENSIVE_FACTOR 0.75
// The attacker needs twice the defence. The strike test and the search for an offensive's target
// share this bound.
#define _AI_MILEVAL_STRIKE_RATIO 2.0
// Lies above the strike bound, so an undefended system qualifies as soon as any fighting strength
// can reach it.
#define _AI_MILEVAL_NO_DEFENCE_RATIO 4.0
#define _AI_MILEVAL_SCORE_LEAD 2.0
// The square root meets these bounds when the own average is 0.36 times the hostile one and when
// it is 4 times as high.
#define _AI_MILEVAL_FACTOR_MIN 0.6
#define _AI_MILEVAL_FACTOR_MAX 2.0
#define _AI_MILEVAL_EXPERIENCE_STEP 0.05

static int32_t _AIMilEvalIsEmpire(int32_t raceId) { return raceId >= 0 && raceId < MAX_EMPIRES; }
static int32_t _AIMilEvalIsMinor(int32_t raceId) { return raceId >= MAX_EMPIRES && raceId < RACE_MAX; }
static int32_t _AIMilEvalIsMonster(int32_t raceId) { return raceId > RACE_NONE; }
// A race 0-34 with a live record.
static int32_t _AIMilEvalAlive(int32_t raceId) { return AlienGetLive(raceId) != NULL; }

// Strength throughout this evaluation is build cost, so sums for ships and starbases can be
// compared and added directly.
static int32_t _AIMilEvalClassStrength(int32_t classId) { return ShipClassBuildCost(classId); }

static int32_t _AIMilEvalSamePos(SectorPos_t a, SectorPos_t b) { return a.row == b.row && a.col == b.col; }

static SectorPos_t _AIMilEvalSystemPos(int16_t systemId)
{
    SectorPos_t at;
    SectorPosOfSystem(systemId, &at);
    return at;
}

static TaskForce_t *_AIMilEvalFirstTaskForce(void)
{
    return GTForceList != NULL ? (TaskForce_t *)GHeapGetFirst(GTForceList) : NULL;
}

// The element after the task force in the heap's array: what GHeapGetNext
// gives for an element of the array, without its division (the walks here
// run for every ship and task of an allocation).
static TaskForce_t *_AIMilEvalNextTaskForce(const TaskForce_t *taskForce)
{
    // Steps by the element size from a pointer into the heap's own array, so task forces must not
    // be added or removed while a walk is under way.
    const uint8_t *next = (const uint8_t *)taskForce + GTForceList->elementSize;
    const int32_t count = GTForceList->curSize > 0 ? GTForceList->curSize : 0;
    const uint8_t *end = GTForceList->elements + (size_t)count * GTForceList->elementSize;
    return next < end ? (TaskForce_t *)next : NULL;
}

static const GdlList_t *_AIMilEvalProvinces(int32_t empireId)
{
    return _AIMilEvalIsEmpire(empireId) ? GEmpires[empireId].provinceList : NULL;
}

// ---------------------------------------------------------------------------
// Ships and fleets

// The flags of a class by its role and ability flags.
static uint16_t _AIMilEvalClassFlags(int32_t classId, int32_t role, uint32_t abilityFlags)
{
    uint16_t flags = 0;
    // These roles count as armed without a look at their combat value. Colony and troop ships are
    // armed only when their class has a combat value above 0.
    if ((role >= 0 && role <= 4) || role == SHIP_ROLE_MONSTER)
        flags = AI_SHIP_COMBAT | AI_SHIP_WARSHIP | AI_SHIP_ARMED;
    else if (role == SHIP_ROLE_COLONY)
        flags = (uint16_t)(AI_SHIP_COLONIZER | (MilEvalClassCombatValue(classId) > 0 ? AI_SHIP_ARMED : 0));
    else if (role == SHIP_ROLE_TROOPS)
        flags = (uint16_t)(AI_SHIP_TRANSPORT | (MilEvalClassCombatValue(classId) > 0 ? AI_SHIP_ARMED : 0));
    else {
        // For a role outside these groups the flags are 0, so the ship matches no mask and adds no
        // strength anywhere.
        GASSERT_MSG(0, "Invalid ship type encountered");
        return 0;
    }
    if (abilityFlags & SHIP_CLASS_ABILITY_CLOAK)
        flags |= AI_SHIP_SPECIAL;
    return flags;
}

uint16_t AIMilEvalShipFlags(int32_t owner, const ShipClassRecord_t *record)
{
    (void)owner;
    if (record == NULL)
        return 0;
    return _AIMilEvalClassFlags(record->classId, record->role, record->abilityFlags);
}

// Read from the class file's record in place (a ship's flags are asked for
// very often).
static uint16_t _AIMilEvalFlagsOf(const Ship_t *ship)
{
    int32_t role = 0;
    uint32_t abilityFlags = 0;
    // A missing ship also gives 0, which lets callers test the flags first and use the ship only
    // after a match.
    if (ship == NULL || !ShipClassGetRoleAndAbilities(ship->classId, &role, &abilityFlags))
        return 0;
    return _AIMilEvalClassFlags(ship->classId, role, abilityFlags);
}

uint16_t AIMilEvalShipIdFlags(int32_t shipId) { return _AIMilEvalFlagsOf(ShipGet(shipId)); }

// Joins the flags of all ships, so one armed ship makes the whole force armed. Strength is
// therefore summed with a second test for each ship.
static uint16_t _AIMilEvalForceFlags(const TaskForce_t *taskForce)
{
    uint16_t flags = 0;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++)
        flags |= AIMilEvalShipIdFlags(taskForce->ships[i]);
    return flags;
}

uint16_t AIMilEvalTaskForceFlags(int32_t taskForceId, int32_t working)
{
    const TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, working);
    return taskForce != NULL ? _AIMilEvalForceFlags(taskForce) : 0;
}

// One ship on an explore task is enough to make the whole force count as exploring.
static int32_t _AIMilEvalForceExploring(const TaskForce_t *taskForce)
{
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const AIShipUnit_t *unit = AIUnitGetShipUnit((int16_t)taskForce->ships[i]);
        if (unit != NULL && unit->taskId >= 0 && AITaskGetType(unit->taskId) == AI_TASK_EXPLORE)
            return 1;
    }
    return 0;
}

int32_t AIMilEvalTaskForceExploring(int32_t taskForceId, int32_t working)
{
    const TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, working);
    return taskForce != NULL ? _AIMilEvalForceExploring(taskForce) : 0;
}

// Walks the whole ship list and asks for more than AI_MILEVAL_FLEET_SHIPS fighting ships; exactly
// that number is not yet a fleet.
int32_t AIMilEvalHasFleet(int32_t raceId)
{
    if (GShipList == NULL)
        return 0;
    int32_t count = 0;
    for (const Ship_t *ship = (const Ship_t *)GHeapGetFirst(GShipList); ship != NULL;
         ship = (const Ship_t *)GHeapGetNext(GShipList, ship))
        if (ship->owner == raceId && (AIMilEvalShipIdFlags(ship->shipId) & AI_SHIP_FIGHTING))
            count++;
    return count > AI_MILEVAL_FLEET_SHIPS;
}

static int32_t _AIMilEvalShipStrength(int16_t shipId)
{
    const Ship_t *ship = ShipGet(shipId);
    return ship != NULL ? _AIMilEvalClassStrength(ship->classId) : 0;
}

// Weighs the own sum by the quality of the average ship. Four ships of 100 against two unseasoned
// ones of 200 give a factor of sqrt(0.5), about 0.71, so 400 counts as 282. With no opponent at
// all the plain sum is returned.
int32_t AIMilEvalEffectiveStrength(GHeap_t *ownShips, GHeap_t *hostileShips, int32_t starBaseId)
{
    if (ownShips == NULL || GHeapGetSize(ownShips) == 0)
        return 0;
    int32_t own = 0;
    for (const int16_t *id = (const int16_t *)GHeapGetFirst(ownShips); id != NULL;
         id = (const int16_t *)GHeapGetNext(ownShips, id))
        own += _AIMilEvalShipStrength(*id);
    // The size is known to be above 0 here because an empty heap has already returned.
    const int32_t ownAverage = own / GHeapGetSize(ownShips);
    const int32_t n = (hostileShips != NULL ? GHeapGetSize(hostileShips) : 0) + (starBaseId >= 0 ? 1 : 0);
    if (n == 0)
        return own;
    // Each ship's experience raises the whole sum so far, so a large
    // seasoned fleet grows it past any bound: it stops at INT32_MAX.
    int64_t hostile = 0;
    if (hostileShips != NULL)
        for (const int16_t *id = (const int16_t *)GHeapGetFirst(hostileShips); id != NULL;
             id = (const int16_t *)GHeapGetNext(hostileShips, id)) {
            const Ship_t *ship = ShipGet(*id);
            if (ship == NULL)
                continue;
            const double experience = 1.0 + _AI_MILEVAL_EXPERIENCE_STEP * (double)ship->experienceLevel;
            // The factor also applies to the ships summed before this one, so order matters. For
            // two ships of 100, level 2 first gives 110 and then 210; level 2 last gives 220.
            hostile = DetDoubleToInt32Trunc((double)(hostile + _AIMilEvalClassStrength(ship->classId)) * experience);
        }
    if (starBaseId >= 0) {
        const StarBase_t *base = ShipStarbaseGet(starBaseId);
        // A starbase adds its strength after the loop, without any experience factor, and only
        // once it is complete.
        if (base != NULL && ShipStarbaseIsComplete(base))
            hostile += _AIMilEvalClassStrength(base->classId);
    }
    // The starbase can carry the 64-bit sum beyond what 32 bits hold, so it is limited before the
    // division and the cast.
    const int32_t hostileAverage = (int32_t)((hostile < INT32_MAX ? hostile : INT32_MAX) / n);
    // Integer division can bring an average down to 0; this keeps a zero out of the divisor and
    // returns the sum unweighted.
    if (ownAverage == 0 || hostileAverage == 0)
        return own;
    double f = std::sqrt((double)ownAverage / (double)hostileAverage);
    if (f > _AI_MILEVAL_FACTOR_MAX)
        f = _AI_MILEVAL_FACTOR_MAX;
    if (f < _AI_MILEVAL_FACTOR_MIN)
        f = _AI_MILEVAL_FACTOR_MIN;
    return (int32_t)(f * (double)own);
}

// ---------------------------------------------------------------------------
// Presence and strength at a sector

static int32_t _AIMilEvalRace(const AIAgent_t *agent) { return agent != NULL ? (int32_t)agent->raceId : -1; }

// A task force of another race that threatens the agent; explorers count
// only when noExplorers is 0 (monsters are never explorers).
static int32_t _AIMilEvalForceHostile(AIAgent_t *agent, const TaskForce_t *taskForce, int32_t noExplorers)
{
    if (taskForce->owner == _AIMilEvalRace(agent) || !AIDipEvalIsThreat(agent, taskForce->owner))
        return 0;
    // Monsters skip the explorer test altogether, so they stay hostile whatever their ships are
    // doing.
    if (noExplorers && !_AIMilEvalIsMonster(taskForce->owner) && _AIMilEvalForceExploring(taskForce))
        return 0;
    return 1;
}

// The starbase in the sector when the agent finds it hostile, else NULL.
static const StarBase_t *_AIMilEvalHostileBase(AIAgent_t *agent, SectorPos_t sector)
{
    // The position is not checked here: callers first make sure with _AIMilEvalInGrid that it lies
    // in the galaxy.
    const Sector_t *record = GalaxyGetSector(sector);
    if (record == NULL || record->starBaseId < 0)
        return NULL;
    const StarBase_t *base = ShipStarbaseGet(record->starBaseId);
    if (base == NULL || base->owner == _AIMilEvalRace(agent) || !AIDipEvalIsThreat(agent, base->owner))
        return NULL;
    return base;
}

static int32_t _AIMilEvalInGrid(SectorPos_t sector)
{
    return sector.row >= 0 && sector.col >= 0 && sector.row < GalaxyGetNumRows() && sector.col < GalaxyGetNumCols() &&
           GGalaxy.sectors != NULL;
}

// The strength of the ships of the task force whose flags meet the mask;
// with a heap, their ids go into it.
static int32_t _AIMilEvalForceShips(const TaskForce_t *taskForce, uint16_t mask, GHeap_t *ships)
{
    int32_t strength = 0;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const int32_t shipId = taskForce->ships[i];
        const Ship_t *ship = ShipGet(shipId);
        // A ship that no longer exists has no flags and is dropped here, so its class can be read
        // below without a NULL test.
        if (!(_AIMilEvalFlagsOf(ship) & mask))
            continue;
        strength += _AIMilEvalClassStrength(ship->classId);
        if (ships != NULL) {
            // The heap receives 16-bit ids, the form in which AIMilEvalEffectiveStrength reads its
            // ship heaps.
            const int16_t id = (int16_t)shipId;
            GHeapInsert(ships, &id);
        }
    }
    return strength;
}

int32_t AIMilEvalFriendlyArmedAt(AIAgent_t *agent, SectorPos_t sector, int32_t *sum)
{
    if (sum != NULL)
        *sum = 0;
    int32_t found = 0;
    for (TaskForce_t *tf = _AIMilEvalFirstTaskForce(); tf != NULL; tf = _AIMilEvalNextTaskForce(tf)) {
        if (!_AIMilEvalSamePos(tf->sectorPos, sector) || !(_AIMilEvalForceFlags(tf) & AI_SHIP_ARMED) ||
            !AIDipEvalIsFriendly(_AIMilEvalRace(agent), tf->owner))
            continue;
        found = 1;
        // A caller that wants no sum needs only the first match, which ends the walk early.
        if (sum == NULL)
            return 1;
        *sum += _AIMilEvalForceShips(tf, AI_SHIP_ARMED, NULL);
    }
    return found;
}

// Looks at the starbase first, since that is a single lookup, and walks the task forces only when
// there is none.
int32_t AIMilEvalHostilePresenceAt(AIAgent_t *agent, SectorPos_t sector)
{
    if (!_AIMilEvalInGrid(sector))
        return 0;
    if (_AIMilEvalHostileBase(agent, sector) != NULL)
        return 1;
    for (TaskForce_t *tf = _AIMilEvalFirstTaskForce(); tf != NULL; tf = _AIMilEvalNextTaskForce(tf))
        if (_AIMilEvalSamePos(tf->sectorPos, sector) && _AIMilEvalForceHostile(agent, tf, 1))
            return 1;
    return 0;
}

// The hostile task forces in the sector (explorers excepted): 1 when there
// is one; their fighting ships' strength added to *strength and their ids
// into the heap.
static int32_t _AIMilEvalHostileForcesAt(AIAgent_t *agent, SectorPos_t sector, int32_t *strength, GHeap_t *ships)
{
    int32_t found = 0;
    for (TaskForce_t *tf = _AIMilEvalFirstTaskForce(); tf != NULL; tf = _AIMilEvalNextTaskForce(tf)) {
        if (!_AIMilEvalSamePos(tf->sectorPos, sector) || !_AIMilEvalForceHostile(agent, tf, 1))
            continue;
        // Set before any strength is counted, so a hostile force of unarmed ships is still
        // reported, with a strength of 0.
        found = 1;
        if (strength == NULL && ships == NULL)
            return 1;
        const int32_t add = _AIMilEvalForceShips(tf, AI_SHIP_FIGHTING, ships);
        if (strength != NULL)
            *strength += add;
    }
    return found;
}

// The sum includes a hostile starbase, but the result speaks only of task forces: a starbase alone
// puts its cost into the sum and still returns 0.
int32_t AIMilEvalHostileStrengthAt(AIAgent_t *agent, SectorPos_t sector, int32_t *strength)
{
    int32_t total = 0;
    if (!_AIMilEvalInGrid(sector)) {
        if (strength != NULL)
            *strength = 0;
        return 0;
    }
    const StarBase_t *base = _AIMilEvalHostileBase(agent, sector);
    if (base != NULL)
        total += _AIMilEvalClassStrength(base->classId);
    const int32_t found = _AIMilEvalHostileForcesAt(agent, sector, &total, NULL);
    if (strength != NULL)
        *strength = total;
    return found;
}

// Adds to whatever the heap already holds and does not clear it. A hostile starbase is not part of
// the collection.
int32_t AIMilEvalCollectHostileShips(AIAgent_t *agent, SectorPos_t sector, GHeap_t *ships)
{
    return _AIMilEvalHostileForcesAt(agent, sector, NULL, ships);
}

// The turns a task force needs to the sector by a trial path (removed
// again); -1 when it has none.
static int32_t _AIMilEvalTurnsTo(const TaskForce_t *taskForce, SectorPos_t sector)
{
    if (_AIMilEvalSamePos(taskForce->sectorPos, sector))
        return 0;
    // The trial path avoids nothing and uses the force's own range. It is entered under the owner,
    // so it has to be removed once the turns have been read.
    const int32_t path =
        PathFindFindPath(taskForce->sectorPos, sector, (int32_t)taskForce->range, taskForce->owner, 0);
    if (path == 0)
        return -1;
    const int32_t turns = PathFindTurnsForPath(path, taskForce->owner, taskForce->speed);
    PathListRemove(taskForce->owner, path);
    return turns;
}

// Whether the task force takes part in the reach walk towards the filter.
static int32_t _AIMilEvalReachQualifies(AIAgent_t *agent, const TaskForce_t *taskForce, int32_t raceFilter)
{
    // Forces of the filter race qualify without a hostility test. Other hostile forces join them
    // only when the agent's race is at war with the filter race; without a filter, every hostile
    // force that is not exploring qualifies.
    const int32_t owner = taskForce->owner;
    if (raceFilter >= 0 && owner == raceFilter)
        return 1;
    if (!_AIMilEvalForceHostile(agent, taskForce, 1))
        return 0;
    if (raceFilter < 0)
        return 1;
    const int32_t race = _AIMilEvalRace(agent);
    return _AIMilEvalIsEmpire(race) && _AIMilEvalIsEmpire(raceFilter) &&
           GEmpires[race].relation[raceFilter] == EMPIRE_RELATION_WAR;
}

// Whether the task force counts as reaching the sector within turns.
static int32_t _AIMilEvalForceReaches(const TaskForce_t *taskForce, SectorPos_t sector, int32_t turns)
{
    // Only empires are tested by travel time. Monsters count just where they stand, and a minor
    // race counts at the system it inhabits, wherever its force is at the moment.
    const int32_t owner = taskForce->owner;
    if (_AIMilEvalIsMonster(owner))
        return _AIMilEvalSamePos(taskForce->sectorPos, sector);
    if (_AIMilEvalIsMinor(owner)) {
        const Sector_t *record = GalaxyGetSector(sector);
        const SolarSystem_t *system = record != NULL && record->systemId >= 0 ? AISystemGet(record->systemId) : NULL;
        return system != NULL && system->inhabitants == owner;
    }
    const int32_t need = _AIMilEvalTurnsTo(taskForce, sector);
    return need >= 0 && need <= turns;
}

// The walk behind the reaching ships and the threat strength.
static int32_t _AIMilEvalReachWalk(AIAgent_t *agent, SectorPos_t sector, int32_t raceFilter, int32_t turns,
                                   GHeap_t *ships)
{
    // The tests run from cheap to dear: the last one may search a trial path, so forces that are
    // harmless or unarmed are sorted out before it.
    int32_t strength = 0;
    if (!_AIMilEvalInGrid(sector))
        return 0;
    for (TaskForce_t *tf = _AIMilEvalFirstTaskForce(); tf != NULL; tf = _AIMilEvalNextTaskForce(tf)) {
        if (!_AIMilEvalReachQualifies(agent, tf, raceFilter))
            continue;
        // Monsters go on without an armed ship, though only armed ships add to the sum below.
        if (!(_AIMilEvalForceFlags(tf) & AI_SHIP_ARMED) && !_AIMilEvalIsMonster(tf->owner))
            continue;
        if (!_AIMilEvalForceReaches(tf, sector, turns))
            continue;
        strength += _AIMilEvalForceShips(tf, AI_SHIP_ARMED, ships);
    }
    return strength;
}

void AIMilEvalCollectReachingShips(AIAgent_t *agent, SectorPos_t sector, int32_t raceFilter, int32_t turns,
                                   GHeap_t *ships)
{
    // The strength is not needed here; the call is made for the ids it puts into the heap.
    _AIMilEvalReachWalk(agent, sector, raceFilter, turns, ships);
}

int32_t AIMilEvalThreatStrength(AIAgent_t *agent, SectorPos_t sector, int32_t raceFilter, int32_t turns)
{
    if (!_AIMilEvalInGrid(sector))
        return 0;
    const StarBase_t *base = _AIMilEvalHostileBase(agent, sector);
    // The starbase is counted here because the walk below sees task forces only. It counts at
    // once, whatever the number of turns.
    const int32_t strength = base != NULL ? _AIMilEvalClassStrength(base->classId) : 0;
    return strength + _AIMilEvalReachWalk(agent, sector, raceFilter, turns, NULL);
}

// Transports are a threat here even when unarmed. Monsters are left out, and minor races are
// judged by travel time, unlike in the walk above. The first force that arrives in time ends the
// search.
int32_t AIMilEvalThreatReaches(AIAgent_t *agent, SectorPos_t sector, int32_t turns)
{
    if (!_AIMilEvalInGrid(sector))
        return 0;
    for (TaskForce_t *tf = _AIMilEvalFirstTaskForce(); tf != NULL; tf = _AIMilEvalNextTaskForce(tf)) {
        if (tf->owner > RACE_NONE || !_AIMilEvalForceHostile(agent, tf, 1))
            continue;
        if (!(_AIMilEvalForceFlags(tf) & (AI_SHIP_ARMED | AI_SHIP_TRANSPORT)))
            continue;
        const int32_t need = _AIMilEvalTurnsTo(tf, sector);
        if (need >= 0 && need <= turns)
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Comparisons

double AIMilEvalSystemStrengthRatio(int32_t raceId, int16_t systemId)
{
    if (!GASSERT_MSG(_AIMilEvalAlive(raceId), "alien!=NULL"))
        return 0.0;
    const SolarSystem_t *system = AISystemGet(systemId);
    if (system == NULL)
        return 0.0;
    // The defender: the owner, or the inhabitants of a system no empire
    // owns; one without a live record has no defenders.
    int32_t opponent = system->owner != SOLAR_OWNER_NONE ? (int32_t)system->owner : (int32_t)system->inhabitants;
    // No task force of a living race matches -1, so such a system is treated as undefended.
    if (!_AIMilEvalAlive(opponent))
        opponent = -1;
    const SectorPos_t at = _AIMilEvalSystemPos(systemId);
    int32_t attack = 0;
    int32_t defence = 0;
    for (TaskForce_t *tf = _AIMilEvalFirstTaskForce(); tf != NULL; tf = _AIMilEvalNextTaskForce(tf)) {
        const int32_t owner = tf->owner;
        if (owner != raceId && owner != opponent)
            continue;
        // Both sides need the system within the force's range. A defender must also be close by,
        // since range alone would count fleets tied up far away.
        if (!PathFindInTaskForceRange(tf, at))
            continue;
        if (owner == raceId)
            attack += _AIMilEvalForceShips(tf, AI_SHIP_FIGHTING, NULL);
        else if (SolarSectorDistance(tf->sectorPos.row, tf->sectorPos.col, at.row, at.col) <
                 _AI_MILEVAL_DEFENCE_DISTANCE)
            defence += _AIMilEvalForceShips(tf, AI_SHIP_FIGHTING, NULL);
    }
    // An attack of 600 against a defence of 200 gives 3. Without a defence any attack gives the
    // fixed 4, and no attack gives 0, which callers read as no chance.
    if (defence != 0)
        return (double)attack / (double)defence;
    return attack != 0 ? _AI_MILEVAL_NO_DEFENCE_RATIO : 0.0;
}

// Keeps the first of equal ratios in the order of the province list. When nothing can be attacked,
// the result is 0 and the id is -1.
double AIMilEvalBestTargetSystem(int32_t raceA, int32_t empireB, int16_t *systemId)
{
    double best = 0.0;
    int16_t bestId = -1;
    const GdlList_t *provinces = _AIMilEvalProvinces(empireB);
    if (provinces != NULL)
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id)) {
            const double ratio = AIMilEvalSystemStrengthRatio(raceA, *id);
            if (ratio != 0.0 && ratio > best) {
                best = ratio;
                bestId = *id;
            }
        }
    if (systemId != NULL)
        *systemId = bestId;
    return best;
}

int32_t AIMilEvalCanStrikeSystem(AIAgent_t *agent, int16_t systemId)
{
    const int32_t race = _AIMilEvalRace(agent);
    if (!_AIMilEvalIsEmpire(race) || AISystemGet(systemId) == NULL)
        return 0;
    // Strength in range is only half the answer: a friendly armed force must also stand in the
    // system's sector already.
    if (AIMilEvalSystemStrengthRatio(race, systemId) < _AI_MILEVAL_STRIKE_RATIO)
        return 0;
    return AIMilEvalFriendlyArmedAt(agent, _AIMilEvalSystemPos(systemId), NULL);
}

// The empire's actual-mode industry over the systems that put workers to it.
static int32_t _AIMilEvalIndustry(int32_t empireId)
{
    int32_t industry = 0;
    const GdlList_t *provinces = _AIMilEvalProvinces(empireId);
    if (provinces != NULL)
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id)) {
            const SolarSystem_t *system = AISystemGet(*id);
            // A system without a share of its workers in industry is left out, whatever output it
            // has on record.
            if (system != NULL && system->output[1].industryPct > 0)
                industry += system->output[1].industry;
        }
    return industry;
}

static int32_t _AIMilEvalMilitaryStatistic(int32_t empireId)
{
    return _AIMilEvalIsEmpire(empireId) ? GCurrentGame.stats.power1[empireId] : 0;
}

static int32_t _AIMilEvalScoreGain(int32_t empireId)
{
    return _AIMilEvalIsEmpire(empireId) ? GCurrentGame.stats.lastScoreGain[empireId] : 0;
}

// a over b with the divisor taken as 1 when it is 1 or less.
static double _AIMilEvalRatio(double a, double b) { return a / (b <= 1.0 ? 1.0 : b); }

double AIMilEvalPowerRatio(int32_t empireA, int32_t empireB)
{
    // When neither side has a fleet, the statistics say nothing about a fight and the two count as
    // equal.
    if (!AIMilEvalHasFleet(empireA) && !AIMilEvalHasFleet(empireB))
        return 1.0;
    // Industry is added to the military statistic, so an empire that can build quickly weighs more
    // than its present fleet. An opponent with nothing divides by 1, which makes the ratio the
    // plain sum of the other side.
    const double a = (double)_AIMilEvalMilitaryStatistic(empireA) + (double)_AIMilEvalIndustry(empireA);
    const double b = (double)_AIMilEvalMilitaryStatistic(empireB) + (double)_AIMilEvalIndustry(empireB);
    return _AIMilEvalRatio(a, b);
}

double AIMilEvalScoreRatio(int32_t empireA, int32_t empireB)
{
    if (!AIMilEvalHasFleet(empireA) && !AIMilEvalHasFleet(empireB))
        return 1.0;
    return _AIMilEvalRatio((double)_AIMilEvalScoreGain(empireA), (double)_AIMilEvalScoreGain(empireB));
}

int32_t AIMilEvalScoreGainLeading(int32_t empireId)
{
    // Starting from 0 means that losses never set the top.
    int32_t top = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (_AIMilEvalScoreGain(e) > top)
            top = _AIMilEvalScoreGain(e);
    // An empire leads when it has at least half the top gain: against a top of 100, a gain of 50
    // passes and 49 does not.
    return (double)top <= _AI_MILEVAL_SCORE_LEAD * (double)_AIMilEvalScoreGain(empireId);
}

// ---------------------------------------------------------------------------
// Empire state

// The live empires the race has met, as a set.
static RaceSet _AIMilEvalMet(int32_t raceId)
{
    RaceSet met;
    AlienGetRacesMet(raceId, &met);
    return met;
}

static double _AIMilEvalThreatAt(AIAgent_t *agent, SectorPos_t sector)
{
    AIMap_t *map = AIEmpireGetThreatMap(agent);
    GridMap_t *grid = map != NULL ? AIMapGetGrid(map) : NULL;
    // Without a threat map the threat is 0, and no system is then taken to be on the front.
    return grid != NULL ? GridMapGetClipped(grid, sector.row, sector.col) : 0.0;
}

// The starbase in the sector, NULL when none.
static const StarBase_t *_AIMilEvalBaseAt(SectorPos_t sector)
{
    const Sector_t *record = GalaxyGetSector(sector);
    return record != NULL && record->starBaseId >= 0 ? ShipStarbaseGet(record->starBaseId) : NULL;
}

// A front system is guarded: a starbase, of role 7 when one is buildable.
static int32_t _AIMilEvalGuarded(SectorPos_t sector, int32_t starbaseBuildable)
{
    const StarBase_t *base = _AIMilEvalBaseAt(sector);
    return base != NULL && (!starbaseBuildable || base->role == SHIP_ROLE_STARBASE);
}

// Fails at the first gap, in two stages: first a front system that needs a starbase and lacks it,
// then a met rival whose military outweighs the race's own. A race that is no empire has no home
// to lose and gets 1.
int32_t AIMilEvalHomeSecure(AIAgent_t *agent)
{
    const int32_t race = _AIMilEvalRace(agent);
    if (!_AIMilEvalIsEmpire(race))
        return 1;
    // Once the race can build a starbase of that role, lesser bases no longer guard a front
    // system. The answer is the same for all systems, so it is asked only once.
    const int32_t starbaseBuildable = TechResultShipOfRole(race, SHIP_ROLE_STARBASE) != TECH_SHIP_NO_CLASS;
    const GdlList_t *provinces = _AIMilEvalProvinces(race);
    if (provinces != NULL)
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id)) {
            const SolarSystem_t *system = AISystemGet(*id);
            const SectorPos_t at = _AIMilEvalSystemPos(*id);
            if (system == NULL || _AIMilEvalThreatAt(agent, at) < _AI_MILEVAL_FRONT_THREAT)
                continue;
            if (SolarHasShipyard(*id) && system->population > _AI_MILEVAL_GUARDED_POPULATION &&
                !_AIMilEvalGuarded(at, starbaseBuildable))
                return 0;
            // No war base gives -1, which has to be ruled out first because it would pass the
            // distance test.
            const int32_t warBase = AIMilEvalNearestWarBase(agent, at);
            if (warBase != -1 && warBase < _AI_MILEVAL_WAR_BASE_NEAR && !_AIMilEvalGuarded(at, starbaseBuildable))
                return 0;
        }
    const RaceSet met = _AIMilEvalMet(race);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (!RaceSetHas(&met, e))
            continue;
        // Reach is not the same both ways, so a rival matters when either side can get at the
        // other.
        if (!AIMilEvalCanReach(race, e) && !AIMilEvalCanReach(e, race))
            continue;
        if (!AIMilEvalHasFleet(race) && !AIMilEvalHasFleet(e))
            continue;
        if (AIDipEvalIsTrustedPartner(agent, e))
            continue;
        // At a factor of 0.6, a rival with 1000 asks for at least 600 of the race's own. The
        // factor is picked by the race that defends, not by the rival.
        if (_aiHomeRivalFactor[race] * (double)_AIMilEvalMilitaryStatistic(e) >
            (double)_AIMilEvalMilitaryStatistic(race))
            return 0;
    }
    return 1;
}

// 1 when the agent holds an invade task whose destination lies in the
// empire's territory.
static int32_t _AIMilEvalInvades(AIAgent_t *agent, int32_t empireId)
{
    // The ids are a snapshot that has to be freed, so the loop stops through its condition and not
    // by a return.
    AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
    int32_t found = 0;
    for (int32_t i = 0; i < tasks.count && !found; i++) {
        const AITask_t *task = AITaskGet(tasks.ids[i]);
        // A task without a destination inside the galaxy is skipped here, because the sector is
        // used below without a NULL test.
        if (task == NULL || task->type != AI_TASK_INVADE || !_AIMilEvalInGrid(task->destination))
            continue;
        found = (GalaxyGetSector(task->destination)->territoryMask >> empireId) & 1u;
    }
    AIIdSnapshotFree(&tasks);
    return found;
}

// Favourable odds against one invaded war enemy decide at once for the offensive. An invasion with
// poorer odds goes on only while the home is secure, and a monster menace overrules both.
int32_t AIMilEvalWarOffensive(AIAgent_t *agent)
{
    const int32_t race = _AIMilEvalRace(agent);
    if (!_AIMilEvalIsEmpire(race) || AIMilEvalMonsterMenace(race))
        return 0;
    const RaceSet met = _AIMilEvalMet(race);
    int32_t invasion = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (!RaceSetHas(&met, e) || AIAgentGetStance(agent->id, e) != AI_STANCE_WAR || !_AIMilEvalInvades(agent, e))
            continue;
        const double m = AIMilEvalBestTargetSystem(race, e, NULL);
        // An enemy statistic of 1000 asks for more than 750 of the race's own; exactly 750 is not
        // enough.
        if (m >= _AI_MILEVAL_STRIKE_RATIO && (double)_AIMilEvalMilitaryStatistic(e) * _AI_MILEVAL_OFFENSIVE_FACTOR <
                                                 (double)_AIMilEvalMilitaryStatistic(race))
            return 1;
        invasion = 1;
    }
    return invasion ? AIMilEvalHomeSecure(agent) : 0;
}

int32_t AIMilEvalSystemsThreatened(AIAgent_t *agent)
{
    const int32_t race = _AIMilEvalRace(agent);
    if (!_AIMilEvalIsEmpire(race))
        return 0;
    const RaceSet met = _AIMilEvalMet(race);
    const GdlList_t *provinces = _AIMilEvalProvinces(race);
    if (provinces == NULL)
        return 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (!RaceSetHas(&met, e))
            continue;
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id)) {
            // The range zone is looked up first, so the walk over all task forces is made only for
            // systems the rival has in short or medium range.
            const int32_t zone = PathFindGetRangeZone(e, _AIMilEvalSystemPos(*id));
            if ((zone == PATHFIND_ZONE_SHORT || zone == PATHFIND_ZONE_MEDIUM) &&
                AIMilEvalSystemStrengthRatio(e, *id) > 1.0)
                return 1;
        }
    }
    return 0;
}

// One shipyard system free of hostile forces is enough to avoid a crisis, so an empire without any
// shipyard is in one. An empty virellium stock decides before the systems are looked at.
int32_t AIMilEvalEmpireInCrisis(AIAgent_t *agent)
{
    if (agent == NULL || agent->kind != AI_KIND_EMPIRE || !_AIMilEvalIsEmpire(agent->raceId))
        return 0;
    if (agent->treasury.virellium == 0)
        return 1;
    const GdlList_t *provinces = _AIMilEvalProvinces(agent->raceId);
    if (provinces != NULL)
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
             id = (const int16_t *)GdlListGetNext(id))
            if (SolarHasShipyard(*id) && !AIMilEvalHostilePresenceAt(agent, _AIMilEvalSystemPos(*id)))
                return 0;
    return 1;
}

int32_t AIMilEvalMonsterMenace(int32_t empireId)
{
    if (!_AIMilEvalIsEmpire(empireId) || GGalaxy.monsters == NULL)
        return 0;
    int32_t count = 0;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(GGalaxy.monsters); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        const TaskForce_t *tf = ShipTaskForceFind(*id, 0);
        if (tf == NULL || tf->shipCount < 1)
            continue;
        // The force is judged by its first ship alone, so a menace ship in any later place does
        // not count.
        const Ship_t *first = ShipGet(tf->ships[0]);
        if (first == NULL || first->classId != AI_MILEVAL_MENACE_CLASS)
            continue;
        count++;
        // One such force in the empire's territory is a menace by itself; elsewhere it takes
        // AI_MILEVAL_MENACE_COUNT of them.
        if (_AIMilEvalInGrid(tf->sectorPos) && ((GalaxyGetSector(tf->sectorPos)->territoryMask >> empireId) & 1u))
            return 1;
    }
    return count >= AI_MILEVAL_MENACE_COUNT;
}

int32_t AIMilEvalHasColonizeTask(AIAgent_t *agent)
{
    if (agent == NULL)
        return 0;
    AIIdSnapshot_t tasks = AIIdListSnapshot(agent->tasks);
    int32_t found = 0;
    for (int32_t i = 0; i < tasks.count && !found; i++)
        found = AITaskGetType(tasks.ids[i]) == AI_TASK_COLONIZE;
    AIIdSnapshotFree(&tasks);
    return found;
}

// Gives the bits of all empires that share the highest influence: values of 5, 5 and 3 set the
// first two. A sector where nobody has influence above 0 gives an empty mask.
uint8_t AIMilEvalInfluenceOwners(int32_t row, int32_t col)
{
    double best = 0.0;
    uint8_t mask = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        AIMap_t *map = AIInfluencePrev(e);
        GridMap_t *grid = map != NULL ? AIMapGetGrid(map) : NULL;
        if (grid == NULL || row < 0 || col < 0 || row >= grid->numRow || col >= grid->numCol)
            continue;
        const double value = GridMapGetClipped(grid, row, col);
        // A new highest value replaces the whole mask, which drops earlier ties at a lower value.
        if (value > best) {
            best = value;
            mask = (uint8_t)(1u << e);
        } else if (value == best && value > 0.0)
            mask |= (uint8_t)(1u << e);
    }
    return mask;
}

// ---------------------------------------------------------------------------
// Reach

static SectorPos_t _AIMilEvalHomePos(int32_t raceId)
{
    SectorPos_t none = {-1, -1};
    // The race is checked before it indexes the home table. A row of -1 is the sign for no
    // position that callers test.
    if (!_AIMilEvalAlive(raceId))
        return none;
    const int16_t home = GRaceHomeSystem[raceId];
    if (home == GALAXY_NO_HOME || AISystemGet(home) == NULL)
        return none;
    return _AIMilEvalSystemPos(home);
}

SectorPos_t AIMilEvalStagingPos(int32_t raceId, SectorPos_t sector)
{
    // An empire stages from its base nearest to the sector, a minor race from its home whatever
    // the sector is. Any other race has no position.
    if (_AIMilEvalIsEmpire(raceId))
        return AIMapGetNearestBasePos(AIRangeMap(raceId), sector.row, sector.col);
    if (_AIMilEvalIsMinor(raceId))
        return _AIMilEvalHomePos(raceId);
    SectorPos_t none = {-1, -1};
    return none;
}

// One system of an empire that raceA has a staging position for is enough; a minor race is judged
// by its home alone. Two races that are both no empires never reach each other.
int32_t AIMilEvalCanReach(int32_t raceA, int32_t raceB)
{
    if (!_AIMilEvalIsEmpire(raceA) && !_AIMilEvalIsEmpire(raceB))
        return 0;
    if (_AIMilEvalIsEmpire(raceB)) {
        const GdlList_t *provinces = _AIMilEvalProvinces(raceB);
        if (provinces != NULL)
            for (const int16_t *id = (const int16_t *)GdlListGetFirst(provinces); id != NULL;
                 id = (const int16_t *)GdlListGetNext(id))
                if (AIMilEvalStagingPos(raceA, _AIMilEvalSystemPos(*id)).row >= 0)
                    return 1;
        return 0;
    }
    const SectorPos_t home = _AIMilEvalHomePos(raceB);
    return home.row >= 0 && AIMilEvalStagingPos(raceA, home).row >= 0;
}

int32_t AIMilEvalNearestWarBase(AIAgent_t *agent, SectorPos_t sector)
{
    const int32_t race = _AIMilEvalRace(agent);
    if (!_AIMilEvalIsEmpire(race))
        return -1;
    const RaceSet met = _AIMilEvalMet(race);
    int32_t nearest = -1;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (!RaceSetHas(&met, e) || GEmpires[race].relation[e] != EMPIRE_RELATION_WAR)
            continue;
        // Enemies without a staging position for the sector are left out, so -1 remains when no
        // war enemy can get there.
        const SectorPos_t base = AIMilEvalStagingPos(e, sector);
        if (base.row < 0)
            continue;
        const int32_t distance = SolarSectorDistance(sector.row, sector.col, base.row, base.col);
        if (nearest == -1 || distance < nearest)
            nearest = distance;
    }
    return nearest;
}

int32_t AIMilEvalInRangeZone(AIAgent_t *agent, SectorPos_t sector, int32_t zone)
{
    const int32_t found = PathFindGetRangeZone(_AIMilEvalRace(agent), sector);
    // The value for no zone is ruled out on its own, so the comparison by size cannot let it pass.
    return found != PATHFIND_ZONE_NONE && found <= zone;
}

void AIMilEvalCollectSquare(SectorPos_t sector, int32_t radius)
{
    // The result goes into the heap that AIPosHeap hands out and replaces its contents, so a
    // caller must be done with one square before it asks for the next.
    GHeap_t *heap = AIPosHeap();
    if (heap == NULL)
        return;
    GHeapClear(heap);
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    // The square is cut at the edges: row 1 with a radius of 3 covers rows 0 to 4, and a corner
    // sector with a radius of 1 gives at most four sectors.
    const int32_t r0 = sector.row - radius > 0 ? sector.row - radius : 0;
    const int32_t r1 = sector.row + radius < rows - 1 ? sector.row + radius : rows - 1;
    const int32_t c0 = sector.col - radius > 0 ? sector.col - radius : 0;
    const int32_t c1 = sector.col + radius < cols - 1 ? sector.col + radius : cols - 1;
    for (int32_t r = r0; r <= r1; r++)
        for (int32_t c = c0; c <= c1; c++) {
            const SectorPos_t at = {r, c};
            GHeapInsert(heap, &at);
        }
}

// ---------------------------------------------------------------------------
// Paths

uint32_t AIMilEvalAvoidMask(AIAgent_t *agent, uint32_t flags)
{
    // Only met empires with no relation or at war are avoided, so every other relation leaves the
    // way open. A race that is no empire avoids none of them.
    uint32_t empires = 0;
    const int32_t race = _AIMilEvalRace(agent);
    if (_AIMilEvalIsEmpire(race)) {
        const RaceSet met = _AIMilEvalMet(race);
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            const int32_t state = GEmpires[race].relation[e];
            if (RaceSetHas(&met, e) && AIAgentGetRelation(agent, e) != NULL &&
                (state == EMPIRE_RELATION_NONE || state == EMPIRE_RELATION_WAR))
                empires |= 1u << e;
        }
    }
    // The same set of empires is shifted into one field for each kind of avoidance. Empires 1 and
    // 3 form the set 10, and each chosen flag places that 10 at its own offset.
    uint32_t mask = 0;
    if (flags & AI_AVOID_TERRITORY)
        mask |= empires << PATHFIND_MASK_TERRITORY;
    if (flags & AI_AVOID_TASKFORCES)
        mask |= empires << PATHFIND_MASK_TASKFORCE;
    if (flags & AI_AVOID_STARBASES)
        mask |= empires << PATHFIND_MASK_STARBASE;
    if (flags & AI_AVOID_SYSTEMS)
        mask |= empires << PATHFIND_MASK_SYSTEM;
    // Hazards belong to no empire, so they take a single bit and apply to every race.
    if (flags & AI_AVOID_HAZARDS)
        mask |= 1u << PATHFIND_MASK_STELLAR;
    return mask;
}

int32_t AIMilEvalPathExists(AIAgent_t *agent, SectorPos_t start, SectorPos_t goal, int32_t rangeClass,
                            uint32_t flags)
{
    return PathFindPathExists(start, goal, rangeClass, _AIMilEvalRace(agent), AIMilEvalAvoidMask(agent, flags)) ? 1
                                                                                                                 : 0;
}

// The order in which the preferred avoidances are tried.
static const uint8_t _aiPreferredBits[] = {10, 11, 12, 13, 14, 5, 6, 7, 8, 9, 21, 0, 1, 2, 3, 4, 15, 16, 17, 18, 19};

int32_t AIMilEvalFindPath(AIAgent_t *agent, SectorPos_t start, SectorPos_t goal, int32_t rangeClass,
                          uint32_t preferred, uint32_t required)
{
    const int32_t race = _AIMilEvalRace(agent);
    uint32_t mask = AIMilEvalAvoidMask(agent, required);
    // The required avoidances are never relaxed: if they block every way, there is no path, and
    // the preferred ones are not tried.
    if (!PathFindPathExists(start, goal, rangeClass, race, mask))
        return 0;
    const uint32_t wanted = AIMilEvalAvoidMask(agent, preferred);
    for (uint32_t i = 0; i < sizeof(_aiPreferredBits); i++) {
        const uint32_t bit = 1u << _aiPreferredBits[i];
        // Passes over bits nobody asked for and those already in force, which saves a path search
        // for each.
        if (!(wanted & bit) || (mask & bit))
            continue;
        // A bit is kept only if a way remains along with all bits kept so far. When two avoidances
        // work alone but not together, the one earlier in the table wins and the later one is
        // dropped.
        if (PathFindPathExists(start, goal, rangeClass, race, mask | bit))
            mask |= bit;
    }
    // The mask has been tested as a whole at each step, so the path is sought only with avoidances
    // that leave a way.
    return PathFindFindPath(start, goal, rangeClass, race, mask);
}

int32_t AIMilEvalFindTaskForcePath(AIAgent_t *agent, int32_t workingTaskForceId, SectorPos_t goal,
                                   uint32_t preferred, uint32_t required)
{
    const TaskForce_t *taskForce = ShipTaskForceFind(workingTaskForceId, 1);
    if (taskForce == NULL)
        return 0;
    // The start and the range come from the working copy of the task force, so the path fits its
    // state there.
    return AIMilEvalFindPath(agent, taskForce->sectorPos, goal, (int32_t)taskForce->range, preferred, required);
}
