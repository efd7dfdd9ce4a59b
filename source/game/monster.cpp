// Monsters: making them, their turn and the index of the galaxy's monsters.
#include "source/game/monster.h"

#include <cstdio>
#include <cstring>

#include "lib/containers/gdllist.h"
#include "lib/containers/gheap.h"
#include "platform/os/osassert.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/population.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/shipclass.h"
#include "source/game/monsterkind.h"
#include "source/game/ship.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/planets.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

#include "lexwords.h"

// Creates monsters, lets them feed on the systems they stand in and decides when another one is
// due. The list GGalaxy.monsters holds task force ids and drives the turn; the sorted index and
// the blight count are derived from it by MonsterIndexRebuild, which MonsterProcessTurn calls at
// its end. Between rebuilds MonsterCreate raises the blight count itself, and both breeding and
// MonsterIncidentDue read that count. The draw state carries the name counters and the turn of the
// last incident, and can be copied out and set again.
#define _MONSTER_INDEX_CAPACITY 10
#define _MONSTER_BLIGHT_NAME_NUMBER 502412
#define _MONSTER_LANTERN_FIRST_ODDS 6    // the lantern's first name: one in six
#define _MONSTER_SHIP_FLAG_BONDED 0x20
#define _MONSTER_GAS_GIANT 3
#define _MONSTER_BARREN 1
#define _MONSTER_FLEET_MARGIN 1.25

// The blight's breeding chance by difficulty 1-5: one in o, while fewer than
// m blights exist.
static const int32_t _monsterBreedOdds[5] = {6, 4, 3, 2, 2};
static const int32_t _monsterBreedLimit[5] = {2, 3, 4, 8, 16};
// MonsterIncidentDue by difficulty 1-5: the turns between two monsters and
// the most blights there may be (difficulty 5: no limit).
static const int32_t _monsterDueInterval[5] = {400, 300, 200, 100, 50};
static const int32_t _monsterDueBlights[4] = {1, 2, 4, 8};

// NULL until MonsterIndexCreate; the rebuild then only zeroes the blight count, and the lookups
// answer as for an empty index.
static GHeap_t *_monsterIndex;
static int32_t _monsterBlightCount;
static MonsterDrawState_t _monsterDraw = {0, MONSTER_BLIGHT_SERIAL_START, MONSTER_DRONE_COUNTER_START};

int32_t MonsterRaceOfClass(int32_t classId)
{
    const MonsterKind_t *kind = MonsterKindOfClass(classId);
    return kind != NULL ? kind->race : -1;
}

int32_t MonsterClassOfRace(int32_t race)
{
    const MonsterKind_t *kind = MonsterKindOfRace(race);
    return kind != NULL ? kind->classId : -1;
}

// A difficulty outside 1-5 is treated as 3, so the result is a valid index into the five-entry
// tables.
static int32_t _MonsterDifficultyIndex(void)
{
    const int32_t difficulty = GCurrentGame.difficulty;
    return difficulty >= 1 && difficulty <= 5 ? difficulty - 1 : 2;
}

// ---------------------------------------------------------------------------
// Names

// The lantern's word holds two names, "first|second".
static void _MonsterPickOfTwo(const char *names, int32_t first, char *name)
{
    // A word without a bar is used whole, and the caller's draw then has no effect.
    const char *bar = std::strchr(names, '|');
    if (bar == NULL) {
        std::snprintf(name, SHIP_NAME_SIZE, "%s", names);
        return;
    }
    if (first)
        std::snprintf(name, SHIP_NAME_SIZE, "%.*s", (int)(bar - names), names);
    else
        std::snprintf(name, SHIP_NAME_SIZE, "%s", bar + 1);
}

// Naming changes the draw state: a blight raises the serial by 1 to 5, a drone raises its counter
// by 1. This happens even when the word is empty, and before the ship is created, so a creation
// that fails afterwards still uses up a number.
static void _MonsterName(const MonsterKind_t *kind, char *name)
{
    // Without a dictionary (the model's tests) the name stays empty.
    const char *word = kind->nameWord < LexiconGetWordCount() ? LexiconGetWord(kind->nameWord) : NULL;
    if (word == NULL)
        word = "";
    switch (kind->race) {
    case MONSTER_RACE_BLIGHT:
        d_charFormat(name, SHIP_NAME_SIZE, word, {_monsterDraw.blightSerial, _MONSTER_BLIGHT_NAME_NUMBER});
        _monsterDraw.blightSerial += RandomInt("monster", 121) % 5 + 1;
        break;
    case MONSTER_RACE_LANTERN:
        _MonsterPickOfTwo(word, RandomInt("monster", 131) % _MONSTER_LANTERN_FIRST_ODDS == 0, name);
        break;
    case MONSTER_RACE_DRONE:
        d_charFormat(name, SHIP_NAME_SIZE, word, {_monsterDraw.droneCounter});
        _monsterDraw.droneCounter++;
        break;
    default: std::snprintf(name, SHIP_NAME_SIZE, "%s", word); break;
    }
}

// ---------------------------------------------------------------------------
// Making a monster

int32_t MonsterCreate(int32_t row, int32_t col, int32_t race)
{
    const MonsterKind_t *kind = MonsterKindOfRace(race);
    if (!GASSERT_MSG(kind != NULL, "Not a monster I've heard of\n"))
        return -1;
    Ship_t ship;
    ShipInit(&ship);
    ShipInitFromClass(&ship, kind->classId);
    ship.owner = kind->race;
    _MonsterName(kind, ship.name);
    // This has to follow ShipInitFromClass, so that it overrides whatever bond the class set-up
    // left in the ship.
    if (race == MONSTER_RACE_THRENNEL) {
        ship.bondValue = -1;
        ship.flags = (uint8_t)(ship.flags & ~_MONSTER_SHIP_FLAG_BONDED);
    }
    const int32_t shipId = ShipCreate(&ship);
    if (shipId < 0)
        return -1;

    TaskForce_t fresh;
    ShipTaskForceInit(&fresh);
    fresh.mission = TF_MISSION_ENGAGE;
    fresh.ownerKind = TASKFORCE_OWNER_MONSTER;
    fresh.owner = (uint16_t)kind->race;
    fresh.sectorPos.row = row;
    fresh.sectorPos.col = col;
    const int32_t id = ShipTaskForceCreate(&fresh);
    if (id < 0)
        return -1;
    ShipTaskForceAddShip(id, shipId);
    // The record is fetched by id after the ship has been added, because the calls below need the
    // stored task force and not the local template.
    TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    if (taskForce == NULL)
        return -1;
    ShipTaskForceAddToSector(taskForce);
    ShipWorkingTaskForceAdd(taskForce);
    // Counted at once, so that a second blight breeding in the same turn already sees this one
    // against the limits.
    if (race == MONSTER_RACE_BLIGHT)
        _monsterBlightCount++;
    return id;
}

// ---------------------------------------------------------------------------
// The monster turn

// The owner is the one before the feeding (a system that dies out has none).
static void _MonsterPostAttack(int32_t owner, int16_t systemId, int32_t race, int32_t killed)
{
    // Only owners numbered below MAX_EMPIRES are sent a result.
    if (owner >= MAX_EMPIRES)
        return;
    EconResult_t *data =
        EconomyPostResult(owner, MONSTER_RESULT_ATTACK, MONSTER_RESULT_FLAGS, systemId, race, killed);
    if (data != NULL)
        data->kind = race;
}

// Population p falls by trunc(p x factor) while at least floor remain;
// below it the system dies out. Returns the people killed.
static int32_t _MonsterFeed(int16_t systemId, double factor, uint32_t floor)
{
    // The system is not tested for NULL here; _MonsterTurn has done so before calling.
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    const uint32_t p = system->population;
    if (p < floor) {
        SolarDepopulate(systemId);
        return (int32_t)p;
    }
    // With factor 0.3, a population of 52 loses 15 and keeps 37, while 7 falls to 5, then to 4,
    // and dies out on the next feeding. With 0.15, populations of 5 and 6 lose nobody, since the
    // product truncates to 0.
    const int32_t k = (int32_t)((double)p * factor);
    system->population = p - (uint32_t)k;
    return k;
}

// The neighbouring row (or column) of a blight's offspring.
static int32_t _MonsterNeighbour(int32_t at, int32_t last)
{
    // Odd positions and 0 step up, the last and the other even ones step down. With last = 9,
    // position 0 gives 1, 3 gives 4, 4 gives 3 and 9 gives 8. For last of at least 1 the result
    // stays within 0 to last.
    if (at == last || (at % 2 == 0 && at != 0))
        return at - 1;
    return at + 1;
}

static void _MonsterBreed(SectorPos_t at)
{
    // At the overall limit the function leaves before drawing, so no random number is used.
    if (_monsterBlightCount >= MONSTER_BLIGHT_BREED_LIMIT)
        return;
    const int32_t d = _MonsterDifficultyIndex();
    // The draw comes first and is used up even when the difficulty's limit then stops the
    // breeding. At difficulty 1 a remainder of 1 out of 6 succeeds, and only while fewer than 2
    // blights exist, the parent included.
    if (RandomInt("monster", 412) % _monsterBreedOdds[d] != 1 || _monsterBlightCount >= _monsterBreedLimit[d])
        return;
    GCurrentGame.monstersSpawned |= 0x10;
    // Row and column both move, so the offspring stands diagonally next to its parent.
    const int32_t row = _MonsterNeighbour(at.row, GalaxyGetNumRows() - 1);
    const int32_t col = _MonsterNeighbour(at.col, GalaxyGetNumCols() - 1);
    const int32_t id = MonsterCreate(row, col, MONSTER_RACE_BLIGHT);
    if (id < 0)
        return;
    int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
    *item = (int16_t)id;
    GdlListPrepend(GGalaxy.monsters, item);
}

// The blight with nobody left to feed on: the planets turn to ash.
static void _MonsterBlightWorld(int16_t systemId)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    Planet_t *planets = GalaxyGetSystem(systemId)->planets;
    for (int32_t i = 0; planets != NULL && i < system->planetCount; i++) {
        Planet_t *planet = &planets[i];
        // Gas giants keep both their climate and their animation.
        if (planet->climate == _MONSTER_GAS_GIANT)
            continue;
        SolarChangePlanetClimate(planet, _MONSTER_BARREN, 0, 0, NULL);
        // The whole field is cleared first, so no bytes of a longer old name stay behind the new
        // text.
        std::memset(planet->animation, 0, sizeof(planet->animation));
        std::snprintf(planet->animation, sizeof(planet->animation), "%s",
                      MonsterAshAnimations[planet->sizeClass <= 2 ? planet->sizeClass : 2]);
    }
}

static void _MonsterTurn(const TaskForce_t *taskForce)
{
    // Negative coordinates are turned away before they can reach the sector lookup.
    if (taskForce->shipCount < 1 || taskForce->sectorPos.row < 0 || taskForce->sectorPos.col < 0)
        return;
    const Ship_t *ship = ShipGet(taskForce->ships[0]);
    const Sector_t *sector = GalaxyGetSector(taskForce->sectorPos);
    if (ship == NULL || sector == NULL || sector->systemId < 0)
        return;
    const int16_t systemId = sector->systemId;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system == NULL || system->inhabitants > RACE_NONE)
        return;
    const int32_t owner = system->owner;
    // The first ship alone decides what kind of monster the task force is.
    const MonsterKind_t *kind = MonsterKindOfClass(ship->classId);
    if (kind == NULL || (kind->behaviour & MONSTER_KIND_FEEDS) == 0)
        return;
    const int32_t race = kind->race;
    int32_t killed;
    switch (race) {
    case MONSTER_RACE_BLIGHT: {
        const uint32_t p = system->population;
        // Half the people die, but when that half is below 20 exactly 9 die instead. From 100 the
        // blight takes 50, from 40 it takes 20, from 39 it takes 9 and leaves 30, and from 10 it
        // takes 9 and leaves 1. The bound of 10 keeps the unsigned subtraction from wrapping.
        if (p >= 10) {
            killed = (int32_t)((double)p * 0.5);
            if (killed < 20)
                killed = 9;
            system->population = p - (uint32_t)killed;
        } else {
            // Below 10 everybody dies, and a population of 0 takes this branch too. Only here do
            // the planets turn to ash and may the blight breed.
            killed = (int32_t)p;
            SolarDepopulate(systemId);
            _MonsterBlightWorld(systemId);
            _MonsterBreed(taskForce->sectorPos);
        }
        break;
    }
    case MONSTER_RACE_WRAITH:
        killed = _MonsterFeed(systemId, 0.3, 5);
        break;
    case MONSTER_RACE_BLOOM:
        killed = _MonsterFeed(systemId, 0.15, 5);
        break;
    // A feeding kind without a case of its own changes nothing and posts no result.
    default: return;
    }
    _MonsterPostAttack(owner, systemId, race, killed);
}

void MonsterProcessTurn(void)
{
    if (GGalaxy.monsters != NULL) {
        // A blight that breeds puts its offspring at the head of the list,
        // behind this walk.
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(GGalaxy.monsters); item != NULL;
             item = (const int16_t *)GdlListGetNext(item)) {
            const TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
            if (taskForce != NULL) {
                // The turn works on a copy, so it does not depend on this pointer staying valid
                // while a breeding blight creates another task force.
                TaskForce_t copy = *taskForce;
                _MonsterTurn(&copy);
            }
        }
    }
    // Rebuilt after the walk, so that offspring enter the index and task forces that no longer
    // exist drop out.
    MonsterIndexRebuild();
}

// Walks the monster list itself and not the index, so the answer also covers monsters added since
// the last rebuild.
int32_t MonsterAtSectorPos(SectorPos_t position)
{
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(GGalaxy.monsters); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
        if (taskForce != NULL && GalaxySectorPosEqual(taskForce->sectorPos, position))
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The index

static int _MonsterEntryCompare(const void *a, const void *b)
{
    const MonsterEntry_t *x = (const MonsterEntry_t *)a;
    const MonsterEntry_t *y = (const MonsterEntry_t *)b;
    if (x->race != y->race)
        return x->race < y->race ? -1 : 1;
    if (x->taskForceId != y->taskForceId)
        return x->taskForceId < y->taskForceId ? -1 : 1;
    return 0;
}

void MonsterIndexCreate(void)
{
    // An index still held is destroyed first, so calling this twice does not leak it.
    MonsterIndexFree();
    _monsterIndex = GHeapCreate(_MonsterEntryCompare, MemoryAllocStrategic, MemoryRealloc, MemoryFree,
                                (uint32_t)sizeof(MonsterEntry_t), _MONSTER_INDEX_CAPACITY, GHEAP_GROWABLE);
    // Only the incident turn is cleared; the name counters stay. A saved draw state therefore has
    // to be set after this call, or its lastSentTurn is lost.
    _monsterDraw.lastSentTurn = 0;
    MonsterIndexRebuild();
}

void MonsterIndexRebuild(void)
{
    _monsterBlightCount = 0;
    if (_monsterIndex == NULL)
        return;
    GHeapClear(_monsterIndex);
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(GGalaxy.monsters); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
        // A missing task force, or one without ships, gives no ship and is left out of the index.
        const Ship_t *ship = taskForce != NULL && taskForce->shipCount > 0 ? ShipGet(taskForce->ships[0]) : NULL;
        if (ship == NULL)
            continue;
        MonsterEntry_t entry;
        entry.race = (int16_t)MonsterRaceOfClass(ship->classId);
        entry.taskForceId = *item;
        // MonsterRaceOfClass gives -1 for a class that belongs to no monster kind, and such an
        // entry is kept out.
        if (!GASSERT_MSG(entry.race >= 0, "Not a monster I've heard of\n"))
            continue;
        if (entry.race == MONSTER_RACE_BLIGHT)
            _monsterBlightCount++;
        GHeapInsertUnique(_monsterIndex, &entry);
    }
    // MonsterIndexGet reads by position, so the sort is what makes entries of one race stand
    // together.
    GHeapSort(_monsterIndex, NULL);
}

void MonsterIndexFree(void)
{
    if (_monsterIndex != NULL)
        GHeapDestroy(_monsterIndex);
    _monsterIndex = NULL;
    _monsterBlightCount = 0;
}

int32_t MonsterIndexExists(void) { return _monsterIndex != NULL; }

int32_t MonsterIndexCount(void) { return _monsterIndex != NULL ? GHeapGetSize(_monsterIndex) : 0; }

// The entry belongs to the index and the next rebuild clears it, so callers should not keep the
// pointer across turns.
const MonsterEntry_t *MonsterIndexGet(int32_t n)
{
    if (_monsterIndex == NULL || n < 0 || n >= GHeapGetSize(_monsterIndex))
        return NULL;
    return (const MonsterEntry_t *)GHeapGetElement(_monsterIndex, n);
}

int32_t MonsterBlightCount(void) { return _monsterBlightCount; }

// ---------------------------------------------------------------------------
// Timing and the saved draw state

int32_t MonsterIncidentDue(void)
{
    const int32_t d = _MonsterDifficultyIndex();
    // The test d < 4 also keeps difficulty 5 from indexing past the four-entry table. At
    // difficulty 1 a single blight still allows an incident, and two prevent it.
    if (d < 4 && _monsterBlightCount > _monsterDueBlights[d])
        return 0;
    // With a build cost of 400 the limit is 500, and some empire's fleet strength must lie above
    // it.
    const double limit = _MONSTER_FLEET_MARGIN * (double)ShipClassBuildCost(MonsterClassOfRace(MONSTER_RACE_BLIGHT));
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if ((double)GEmpires[e].fleetStrength <= limit)
            continue;
        // A lastSentTurn of 0 means none has been sent, so no waiting time applies. At difficulty
        // 3 an incident in turn 150 makes the next one possible from turn 350.
        if (_monsterDraw.lastSentTurn == 0 || GCurrentGame.turn >= _monsterDraw.lastSentTurn + _monsterDueInterval[d]) {
            _monsterDraw.lastSentTurn = GCurrentGame.turn;
            return 1;
        }
        // The waiting time is the same for every empire, so the first one over the limit settles
        // the answer.
        return 0;
    }
    return 0;
}

void MonsterResetDrawState(void)
{
    _monsterDraw.lastSentTurn = 0;
    _monsterDraw.blightSerial = MONSTER_BLIGHT_SERIAL_START;
    _monsterDraw.droneCounter = MONSTER_DRONE_COUNTER_START;
}

void MonsterGetDrawState(MonsterDrawState_t *out) { *out = _monsterDraw; }

void MonsterSetDrawState(const MonsterDrawState_t *state) { _monsterDraw = *state; }

// ---------------------------------------------------------------------------
// Race 42

MonsterRace42_t GMonsterRace42;

int32_t MonsterRace42Present(void)
{
    return !RACE_DEAD(MONSTER_RACE_GUARDIANS);
}

int32_t MonsterRace42IsHostileTo(int32_t race)
{
    // When race 42 is not present, every race gets 1, whatever the treaties say.
    if (!MonsterRace42Present())
        return 1;
    const int32_t home = GMonsterRace42.homeSystem;
    SolarSystem_t *system = NULL;
    // The home id is checked against the system count before the lookup; without a valid home the
    // assertion fails and the answer is 0.
    if (home >= 0 && home < GGalaxy.systemCount && GGalaxy.systems != NULL)
        system = GalaxyGetSystem(home);
    if (!GASSERT_MSG(system != NULL, "system != 0"))
        return 0;
    // While an empire owns the home system, that empire's relation to the race decides and the
    // treaty states are not consulted. A race id outside the table in use gives 0.
    if (system->owner < MAX_EMPIRES)
        return race >= 0 && race < MAX_EMPIRES && GEmpires[system->owner].relation[race] == EMPIRE_RELATION_WAR;
    return race >= 0 && race < MONSTER_RACE42_RACES && GMonsterRace42.treatyState[race] == MONSTER_RACE42_HOSTILE;
}
