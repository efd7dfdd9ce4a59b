/*
 * Works out who fights whom in a sector and sorts the fighting ships into sides, races and ship
 * groups. OobBuild collects the sector's task forces in id order, decides which races attack or
 * are drawn in, then places empires, the starbase, minor races and monsters, in that order. A race
 * entry holds arrays of ship pointers by group and perhaps a starbase. The structure owns those
 * arrays but not the ships, so OobFree has to follow when it is no longer needed. OobDescribe
 * turns a built structure into text without changing it.
 */
#include "source/game/military/oob.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lexwords.h"

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/diplo/treaty.h"
#include "source/game/empire.h"
#include "source/game/military/milturn.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/system/memory.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#define _OOB_OWNER_BITS 64
// The starbase role the text calls an outpost.
#define _OOB_OUTPOST_ROLE 6
#define _OOB_DESCRIBE_ITEM_SIZE 160

static int32_t _OobIsMajor(int32_t race)
{
    return IS_MAJOR_RACE(race);
}

// An id outside 0 to 63 gives an empty set, which also avoids an undefined shift; such a race
// never counts as present or attacking.
static uint64_t _OobBit(int32_t race)
{
    return race >= 0 && race < _OOB_OWNER_BITS ? (uint64_t)1 << race : 0;
}

// Sorts ids upwards, so the order in which sides are opened depends on the ids and not on the
// order of the sector's list.
int OobCompareTaskForceId(const void *a, const void *b)
{
    const int16_t left = *(const int16_t *)a;
    const int16_t right = *(const int16_t *)b;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Files the task force's ships under their role groups. It can be called repeatedly for one entry;
// new ships go behind those already there.
void OobAddShips(OobRace_t *race, const TaskForce_t *taskForce)
{
    for (int32_t slot = 0; slot < taskForce->shipCount && slot < MAX_SHIPS_PER_TASKFORCE; slot++) {
        Ship_t *ship = ShipGet(taskForce->ships[slot]);
        if (ship == NULL)
            continue;
        ShipClassRecord_t record;
        if (!GASSERT(ShipClassGet(ship->classId, &record)))
            continue;
        // The cloak flag is taken afresh from bit 0 of the task force's value, so a flag left from
        // earlier is cleared.
        ship->flags = (uint8_t)((ship->flags & ~SHIP_FLAG_CLOAKED) | (taskForce->cloaked & 1 ? SHIP_FLAG_CLOAKED : 0));
        // A role without a group wraps to a large index.
        const uint32_t g = (uint32_t)OobGroupOfRole(record.role);
        if (!GASSERT(g < MAX_SHIPGROUPS))
            continue;
        OobGroup_t *group = &race->group[g];
        group->kind = g;
        if (group->numberOfShips == group->capacity) {
            // Grows by the size of the task force, which is at least 1 inside this loop: a full
            // array of 6 becomes 10 for a force of 4.
            const uint32_t capacity = group->capacity + (uint32_t)taskForce->shipCount;
            Ship_t **grown = group->ship == NULL
                                 ? (Ship_t **)MemoryAllocTactical(capacity * sizeof(Ship_t *))
                                 : (Ship_t **)MemoryRealloc(group->ship, capacity * sizeof(Ship_t *));
            if (!GASSERT(grown != NULL))
                return;
            // Stored only after the allocation succeeded. On failure the group keeps its count and
            // capacity, and the rest of the task force's ships are not added.
            group->ship = grown;
            group->capacity = capacity;
        }
        group->ship[group->numberOfShips++] = ship;
    }
}

// The entry of the race, appended when the side has none.
static OobRace_t *_OobAppendRace(OobSide_t *side, uint16_t id)
{
    if (!GASSERT(side->numberOfRaces < OOB_MAX_RACES))
        return NULL;
    // Apart from the id, the entry relies on the zeroes from OobBuild's memset: no ships, no
    // arrays and no starbase.
    OobRace_t *race = &side->race[side->numberOfRaces++];
    race->id = id;
    return race;
}

OobRace_t *OobAddRace(OobSide_t *side, const TaskForce_t *taskForce)
{
    const int32_t owner = taskForce->owner;
    // Minor races share one entry under OOB_MINOR_RACE_ENTRY, while empires and monsters keep
    // their own id.
    const int32_t minor = owner >= MAX_EMPIRES && owner < OOB_MINOR_RACE_ENTRY;
    const uint16_t id = (uint16_t)(minor ? OOB_MINOR_RACE_ENTRY : owner);
    for (uint32_t r = 1; r < side->numberOfRaces; r++) {
        if (side->race[r].id == owner || side->race[r].id == OOB_MINOR_RACE_ENTRY) {
            OobAddShips(&side->race[r], taskForce);
            return &side->race[r];
        }
    }
    OobRace_t *race = _OobAppendRace(side, id);
    if (race != NULL)
        OobAddShips(race, taskForce);
    return race;
}

OobSide_t *OobAddSide(OrderOfBattle_t *orderOfBattle, const TaskForce_t *taskForce)
{
    if (!GASSERT(orderOfBattle->numberOfSides < OOB_MAX_SIDES))
        return NULL;
    OobSide_t *side = &orderOfBattle->side[orderOfBattle->numberOfSides++];
    if (!GASSERT(side->numberOfRaces == 0))
        return NULL;
    OobAddRace(side, taskForce);
    return side;
}

// The owner's relation state towards the other empire is alliance, or peace
// with a standing peace treaty of affiliation level.
static int32_t _OobFriendly(int32_t owner, int32_t other)
{
    // Only empires have relations here, so a minor race or a monster is never friendly in this
    // sense.
    if (!_OobIsMajor(owner) || !_OobIsMajor(other))
        return 0;
    const int32_t relation = GEmpires[owner].relation[other];
    if (relation == EMPIRE_RELATION_ALLIANCE)
        return 1;
    if (relation != EMPIRE_RELATION_PEACE)
        return 0;
    const Treaty_t *treaty = TreatyGet(TreatyFindBetween(owner, other));
    return treaty != NULL && treaty->type == TREATY_PEACE && treaty->peaceLevel == TREATY_PEACE_AFFILIATION;
}

// Joins a side whose members are all friendly to the owner, or opens a new one. One friend is not
// enough: if 0 and 1 are allied, and 1 and 2, but not 0 and 2, then placed in that order 0 and 1
// share a side and 2 opens another.
static void _OobPlaceEmpire(OrderOfBattle_t *orderOfBattle, const TaskForce_t *taskForce)
{
    const int32_t owner = taskForce->owner;
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++) {
        OobSide_t *side = &orderOfBattle->side[s];
        int32_t allFriendly = 1;
        for (uint32_t r = 0; r < side->numberOfRaces && allFriendly; r++) {
            const int32_t id = side->race[r].id;
            if (id == owner) {
                OobAddShips(&side->race[r], taskForce);
                return;
            }
            allFriendly = _OobIsMajor(id) && _OobFriendly(owner, id);
        }
        if (allFriendly) {
            OobAddRace(side, taskForce);
            return;
        }
    }
    OobAddSide(orderOfBattle, taskForce);
}

// The starbase is attached to the first entry that is its owner's or a friendly empire's. Without
// one it opens a side whose only entry has no ships.
static void _OobPlaceStarbase(OrderOfBattle_t *orderOfBattle, StarBase_t *starBase)
{
    const int32_t owner = starBase->owner;
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++) {
        OobSide_t *side = &orderOfBattle->side[s];
        for (uint32_t r = 0; r < side->numberOfRaces; r++) {
            const int32_t id = side->race[r].id;
            if (id == owner || (_OobIsMajor(id) && _OobFriendly(owner, id))) {
                side->race[r].starbase = starBase;
                return;
            }
        }
    }
    if (!GASSERT(orderOfBattle->numberOfSides < OOB_MAX_SIDES))
        return;
    OobSide_t *side = &orderOfBattle->side[orderOfBattle->numberOfSides++];
    OobRace_t *race = _OobAppendRace(side, (uint16_t)owner);
    if (race != NULL)
        race->starbase = starBase;
}

// The minor race's treaty state with the empire is friendship, affiliation
// or membership.
static int32_t _OobMinorBound(int32_t minor, int32_t empire)
{
    const AlienInfo_t *alien = AlienGetLive(minor);
    if (alien == NULL || !_OobIsMajor(empire))
        return 0;
    const int32_t state = alien->treatyState[empire];
    // Depends on the treaty states from friendship to membership being consecutive values.
    return state >= ALIEN_TREATY_FRIENDSHIP && state <= ALIEN_TREATY_MEMBERSHIP;
}

// First looks for a side with an empire the minor race is bound to. The others gather on one side,
// recognised by the shared minor entry in first place; on an empire's side that entry comes after
// the empire and is not mistaken for it.
static void _OobPlaceMinor(OrderOfBattle_t *orderOfBattle, const TaskForce_t *taskForce)
{
    const int32_t owner = taskForce->owner;
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++) {
        OobSide_t *side = &orderOfBattle->side[s];
        for (uint32_t r = 0; r < side->numberOfRaces; r++) {
            if (_OobIsMajor(side->race[r].id) && _OobMinorBound(owner, side->race[r].id)) {
                OobAddRace(side, taskForce);
                return;
            }
        }
    }
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides; s++) {
        OobSide_t *side = &orderOfBattle->side[s];
        if (side->numberOfRaces > 0 && side->race[0].id == OOB_MINOR_RACE_ENTRY) {
            OobAddShips(&side->race[0], taskForce);
            return;
        }
    }
    OobAddSide(orderOfBattle, taskForce);
}

// Without an aggressor the result has 0 sides, meaning no battle. A structure still holding ship
// arrays must go through OobFree before it is reused, since the memset drops the pointers.
void OobBuild(Sector_t *sector, OrderOfBattle_t *orderOfBattle, uint32_t battleNumber)
{
    std::memset(orderOfBattle, 0, sizeof(*orderOfBattle));
    orderOfBattle->sector = sector;
    orderOfBattle->battleNumber = battleNumber;

    Sector_t *ext = &GGalaxy.sectors[SectorIndex(sector->sectorPos.row, sector->sectorPos.col)];
    GdlList_t *list = ext != NULL ? ext->taskForces : NULL;
    std::vector<TaskForce_t *> taskForces;
    if (list != NULL) {
        GdlListSort(list, OobCompareTaskForceId);
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != NULL;
             item = (const int16_t *)GdlListGetNext(item)) {
            // Ids without a task force are dropped here, so the loops below need no NULL test.
            TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
            if (taskForce != NULL)
                taskForces.push_back(taskForce);
        }
    }

    // present gathers empires and minor races for the meetings below; monsters enter only
    // aggressors and so take no part in them.
    uint64_t present = 0;
    uint64_t aggressors = 0;
    int32_t attackingMonster = 0;
    int32_t scanStrength[MAX_EMPIRES] = {0, 0, 0, 0, 0};
    for (const TaskForce_t *taskForce : taskForces) {
        const int32_t owner = taskForce->owner;
        if (owner >= RACE_MONSTER_FIRST) {
            aggressors |= _OobBit(owner);
            // With one of these monsters in the sector, cloaking no longer keeps a task force out
            // of the battle.
            if ((owner >= MONSTER_RACE_BLIGHT && owner <= MONSTER_RACE_THRENNEL) || owner == MONSTER_RACE_GUARDIANS)
                attackingMonster = 1;
            continue;
        }
        present |= _OobBit(owner);
        const int32_t mission = taskForce->mission;
        if (mission == TF_MISSION_INTERCEPT || mission == TF_MISSION_ENGAGE || mission == TF_MISSION_LAST) {
            aggressors |= _OobBit(owner);
            // Scan strength is taken only for attacking empires; for the others it stays 0 and
            // reveals nobody.
            if (_OobIsMajor(owner))
                scanStrength[owner] = sector->scanStrength[owner];
        }
    }

    StarBase_t *starBase = NULL;
    if (sector->starBaseId >= 0) {
        StarBase_t *candidate = ShipStarbaseGet(sector->starBaseId);
        const int32_t race = candidate != NULL ? candidate->owner : -1;
        // A starbase still under construction takes no part. A complete one counts as an aggressor
        // even when its owner has no task force here.
        if (candidate != NULL && ShipStarbaseIsComplete(candidate) && GASSERT(IS_MAJOR_RACE(race))) {
            starBase = candidate;
            present |= _OobBit(starBase->owner);
            aggressors |= _OobBit(starBase->owner);
            scanStrength[starBase->owner] = sector->scanStrength[starBase->owner];
        }
    }

    // Stands before the return below, so races also meet when no battle follows. Two empires meet
    // in both directions, an empire and a minor race once.
    for (int32_t i = 0; i < MAX_EMPIRES; i++)
        for (int32_t j = 0; j < OOB_MINOR_RACE_ENTRY; j++)
            if (i != j && (present & _OobBit(i)) && (present & _OobBit(j)))
                MilitaryRacesMeet(i, j, sector->sectorPos);

    if (aggressors == 0)
        return;

    // Decided by race, not by task force: one uncloaked task force brings in all its owner's
    // forces here. A cloaked force of a race that is not attacking stays out unless another
    // attacking empire scans above 30: 31 reveals it, 30 does not.
    uint64_t fighters = aggressors;
    for (const TaskForce_t *taskForce : taskForces) {
        const int32_t owner = taskForce->owner;
        int32_t joins = taskForce->cloaked == 0 || attackingMonster;
        for (int32_t e = 0; e < MAX_EMPIRES && !joins; e++)
            joins = e != owner && (aggressors & _OobBit(e)) != 0 && scanStrength[e] > 30;
        if (joins)
            fighters |= _OobBit(owner);
    }

    // Empires go first because the starbase and the minor races look for entries the empires have
    // already made.
    for (const TaskForce_t *taskForce : taskForces)
        if (taskForce->ownerKind == TASKFORCE_OWNER_EMPIRE && (fighters & _OobBit(taskForce->owner)))
            _OobPlaceEmpire(orderOfBattle, taskForce);
    if (starBase != NULL)
        _OobPlaceStarbase(orderOfBattle, starBase);
    for (const TaskForce_t *taskForce : taskForces)
        if (taskForce->ownerKind == TASKFORCE_OWNER_MINOR && (fighters & _OobBit(taskForce->owner)))
            _OobPlaceMinor(orderOfBattle, taskForce);
    // A monster task force gets a side of its own; once OOB_MAX_SIDES is reached, the remaining
    // ones are left out.
    for (const TaskForce_t *taskForce : taskForces)
        if (taskForce->ownerKind == TASKFORCE_OWNER_MONSTER && orderOfBattle->numberOfSides < OOB_MAX_SIDES)
            OobAddSide(orderOfBattle, taskForce);
}

// Releases the ship arrays and leaves the ships alone. Pointers and counts are cleared, so a
// second call finds nothing to free.
void OobFree(OrderOfBattle_t *orderOfBattle)
{
    GASSERT(orderOfBattle->numberOfSides <= MAX_EMPIRES + 2);
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides && s < OOB_MAX_SIDES; s++) {
        OobSide_t *side = &orderOfBattle->side[s];
        GASSERT(orderOfBattle->side[s].numberOfRaces > 0);
        GASSERT(orderOfBattle->side[s].numberOfRaces <= MAX_EMPIRES + 1);
        for (uint32_t r = 0; r < side->numberOfRaces && r < OOB_MAX_RACES; r++) {
            for (int32_t g = 0; g < MAX_SHIPGROUPS; g++) {
                OobGroup_t *group = &side->race[r].group[g];
                // An array exists exactly when it holds a ship, because OobAddShips allocates it
                // just before storing the first one.
                GASSERT((group->ship != NULL) == (group->numberOfShips > 0));
                if (group->ship != NULL)
                    MemoryFree(group->ship);
                group->ship = NULL;
                group->numberOfShips = 0;
                group->capacity = 0;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The order-of-battle text

// The counted groups in the order the text lists them, with their words.
static const struct {
    int32_t group;
    int32_t word;
} _oobDescribedGroups[] = {
    {2, WORD_OOB_CRUISERS}, {0, WORD_OOB_LINE_SHIPS}, {1, WORD_OOB_PICKETS}, {3, WORD_OOB_TRANSPORTS}};

// One counted item of a side's line: the first with its own format.
static void _OobDescribeCount(std::string *text, int32_t *items, int32_t count, int32_t word)
{
    char item[_OOB_DESCRIBE_ITEM_SIZE];
    d_charFormat(item, LexiconGetWord(*items == 0 ? WORD_OOB_FIRST_COUNT : WORD_OOB_NEXT_COUNT),
                 {count, LexiconGetWord(word)});
    *text += item;
    (*items)++;
}

static void _OobDescribeSide(std::string *text, const OobSide_t *side)
{
    const uint32_t races = std::min<uint32_t>(side->numberOfRaces, OOB_MAX_RACES);
    *text += '\n';
    // A monster side holds a single race, so its first entry names the whole side and no list is
    // built.
    if (races > 0 && side->race[0].id >= RACE_MONSTER_FIRST) {
        const char *name = RaceName(side->race[0].id);
        *text += name != NULL ? name : "";
    } else {
        const char *names[OOB_MAX_RACES];
        for (uint32_t r = 0; r < races; r++) {
            const int32_t id = side->race[r].id;
            const char *name = id == OOB_MINOR_RACE_ENTRY ? LexiconGetWord(WORD_OOB_INDEPENDENTS)
                                                          : (_OobIsMajor(id) ? LexiconGetEmpireShortName(id) : NULL);
            names[r] = name != NULL ? name : "";
        }
        char list[_OOB_DESCRIBE_ITEM_SIZE * OOB_MAX_RACES];
        d_charExpandList(list, LexiconGetWord(WORD_LIST_TEMPLATE), (int32_t)races, names);
        *text += list;
        *text += ' ';
        *text += LexiconGetWord(WORD_MIL_SHIPS);
        *text += ':';
    }
    // Shared by the groups and the starbase, so the first-item format is used once per side, even
    // if the starbase is the only item.
    int32_t items = 0;
    for (const auto &counted : _oobDescribedGroups) {
        // Counted over the races of the side: 3 cruisers of one and 2 of another are listed as 5.
        // Empty groups are left out.
        uint32_t count = 0;
        for (uint32_t r = 0; r < races; r++)
            count += side->race[r].group[counted.group].numberOfShips;
        if (count > 0)
            _OobDescribeCount(text, &items, (int32_t)count, counted.word);
    }
    const StarBase_t *base = NULL;
    for (uint32_t r = 0; r < races; r++)
        if (side->race[r].starbase != NULL)
            base = side->race[r].starbase;
    if (base != NULL)
        _OobDescribeCount(text, &items, 1, base->role == _OOB_OUTPOST_ROLE ? WORD_OOB_OUTPOST : WORD_OOB_STARBASE);
}

// Builds the whole text first and then copies what fits. Without a buffer nothing is written;
// without an order of battle the buffer gets an empty string.
int32_t OobDescribe(const OrderOfBattle_t *orderOfBattle, char *buffer, size_t size)
{
    if (buffer == NULL || size == 0)
        return 0;
    buffer[0] = '\0';
    if (orderOfBattle == NULL)
        return 0;
    char location[SOLAR_NAME_SIZE + 1] = "";
    const Sector_t *sector = orderOfBattle->sector;
    if (sector != NULL && sector->systemId >= 0 && sector->systemId < GGalaxy.systemCount &&
        GGalaxy.systems != NULL) {
        const char *name = GalaxyGetSystem(sector->systemId)->name;
        // The length is bounded because a name may fill its field without a terminator. location
        // is zeroed and one byte longer, so the copy stays terminated.
        std::memcpy(location, name, strnlen(name, SOLAR_NAME_SIZE));
    } else if (sector != NULL) {
        SectorName(sector->sectorPos.row, sector->sectorPos.col, location);
    }
    char heading[_OOB_DESCRIBE_ITEM_SIZE];
    d_charFormat(heading, LexiconGetWord(WORD_OOB_HEADING), {location});
    std::string text = heading;
    for (uint32_t s = 0; s < orderOfBattle->numberOfSides && s < OOB_MAX_SIDES; s++)
        _OobDescribeSide(&text, &orderOfBattle->side[s]);
    // One byte is kept for the terminator: a buffer of 10 takes at most 9 characters. The return
    // value is the copied length, not that of the full text.
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return (int32_t)length;
}
