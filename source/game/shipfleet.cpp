// Fleet queries, display words and diagnostics.
#include "source/game/shipfleet.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/archive/crc16.h"
#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/turn/turn.h"
#include "source/lexicon/lexicon.h"
#include "source/system/pref.h"
#include "source/universe/sector.h"
#include "source/util/random.h"

// Answers fleet questions from the real task forces and the ship heap, picks lexicon words for
// ships, weapons and tactics, and produces checksums and a text dump of the fleets. Strength, role
// counts and random picks share one walk: a list of task-force ids leads to the records, and their
// slots lead to the ships. Class data supplies role and build cost. The word functions yield
// lexicon numbers, and their text counterparts look those numbers up. The checksum and dump code
// reads the heaps directly, and the dump keeps its numbering in file-level counters between calls.
static int32_t _FleetRaceDead(int32_t race) { return race < 0 || race >= RACE_MAX || RACE_DEAD(race); }

// Calls visit(ship) for every ship in the task forces of a list of ids that
// the race owns, in list and slot order.
template <class Visit>
static void _FleetEachShipIn(const GdlList_t *list, int32_t race, Visit visit)
{
    // The walk holds a pointer into the list while visit runs, so visit must not create, delete or
    // move task forces.
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
        // A sector's list can mix owners, so this test keeps other races' ships out of the result.
        // The cast matches the unsigned 16-bit owner field. An id without a record is skipped
        // silently.
        if (taskForce == NULL || taskForce->owner != (uint16_t)race)
            continue;
        // The second bound keeps the index inside the nine slots even if shipCount were larger.
        for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
            const Ship_t *ship = ShipGet(taskForce->ships[i]);
            if (ship != NULL)
                visit(ship);
        }
    }
}

// The same over the race's own list.
template <class Visit>
static void _FleetEachShip(int32_t race, Visit visit)
{
    _FleetEachShipIn(AlienGetTaskForceList(race), race, visit);
}

// The build cost of a ship that counts in fleet strength.
static int32_t _FleetShipStrength(const Ship_t *ship)
{
    // Colony and troop ships contribute 0, so a fleet made up of them alone has strength 0.
    const int32_t role = ShipClassGetRole(ship->classId);
    return role == SHIP_ROLE_COLONY || role == SHIP_ROLE_TROOPS ? 0 : ShipClassBuildCost(ship->classId);
}

// Adds up the build costs afresh on every call and stores nothing; a dead or out-of-range race
// gives 0.
int32_t ShipFleetStrength(int32_t race)
{
    if (_FleetRaceDead(race))
        return 0;
    int32_t sum = 0;
    _FleetEachShip(race, [&](const Ship_t *ship) { sum += _FleetShipStrength(ship); });
    return sum;
}

// Grades from 0 to 3 how much of an empire's strength stands in one sector. The share is measured
// against the stored fleetStrength, not a new sum, so it is only as current as that field.
int32_t ShipSectorStrengthClass(int32_t owner, SectorPos_t position)
{
    if (GGalaxy.sectors == NULL || owner < 0 || owner >= MAX_EMPIRES)
        return 0;
    const int32_t total = GEmpires[owner].fleetStrength;
    const GdlList_t *list = GGalaxy.sectors[SectorIndex(position.row, position.col)].taskForces;
    int32_t sum = 0;
    _FleetEachShipIn(list, owner, [&](const Ship_t *ship) { sum += _FleetShipStrength(ship); });
    if (total == 0)
        return 0;
    // Widened to 64 bits because sum * 100 would overflow 32 bits once sum passes 21,474,836. The
    // division truncates: 50 out of 10,000 becomes 0 percent and grades 0 although ships are
    // present.
    const int64_t percent = (int64_t)sum * 100 / total;
    if (percent == 0)
        return 0;
    // Tested before the absolute minimum below, so a small fleet gathered in one place still
    // grades 3: 600 of 1,000 is 60 percent.
    if (percent > 50)
        return 3;
    // Grade 2 needs both 6 percent and a strength of 1,000. For example, 3,000 of 40,000 is 7
    // percent and grades 2, while 900 of 9,000 is 10 percent but grades 1.
    if (percent < 6 || sum < 1000)
        return 1;
    return 2;
}

// Collects ids rather than pointers, in list and slot order; the count and the random pick both
// build on it.
static std::vector<int32_t> _FleetShipsOfRole(int32_t race, int32_t role)
{
    std::vector<int32_t> ids;
    _FleetEachShip(race, [&](const Ship_t *ship) {
        if (ShipClassGetRole(ship->classId) == role)
            ids.push_back(ship->shipId);
    });
    return ids;
}

int32_t ShipCountOfRole(int32_t race, int32_t role)
{
    return _FleetRaceDead(race) ? 0 : (int32_t)_FleetShipsOfRole(race, role).size();
}

int32_t ShipRandomOfRole(int32_t race, int32_t role)
{
    if (_FleetRaceDead(race))
        return -1;
    const std::vector<int32_t> ids = _FleetShipsOfRole(race, role);
    // Must come before the pick, since the modulo below would otherwise divide by zero.
    if (ids.empty())
        return -1;
    // The unsigned casts keep the index within the vector even when the random value is negative.
    return ids[(size_t)((uint32_t)RANDOM_INT() % (uint32_t)ids.size())];
}

// Thresholds are checked from the top down and are inclusive: 1,500 points give level 2, 1,499
// give level 1. Negative points give 0.
int32_t ShipExperienceLevel(int32_t points)
{
    if (points >= 8000)
        return 4;
    if (points >= 5000)
        return 3;
    if (points >= 1500)
        return 2;
    if (points >= 700)
        return 1;
    return 0;
}

int32_t ShipExperienceWord(const Ship_t *ship)
{
    // Indexed by level 0-4; the lexicon numbers do not follow level order, so they cannot be
    // computed from the level.
    static const int32_t words[5] = {200, 202, 203, 198, 201};
    return words[ShipExperienceLevel(ship->experience)];
}

const char *ShipExperienceText(const Ship_t *ship) { return LexiconGetWord(ShipExperienceWord(ship)); }

// Groups class roles into categories 0-4; -1 means either that the class lookup failed or that the
// role has no category.
int32_t ShipBattleCategory(const Ship_t *ship)
{
    ShipClassRecord_t record;
    if (!ShipClassGet(ship->classId, &record))
        return -1;
    switch (record.role) {
    case 0:
    case 1: return 0;
    case 3: return 1;
    case 2:
    case 4: return 2;
    case SHIP_ROLE_COLONY:
    case SHIP_ROLE_TROOPS: return 3;
    case 8: return 4;
    default: return -1;
    }
}

// The monster classes and their beam and projectile words.
typedef struct _FleetMonsterWords_t {
    int16_t classId;
    int16_t beam;
    int16_t torpedo;
} _FleetMonsterWords_t;

static const _FleetMonsterWords_t _fleetMonsterWords[] = {
    {115, 76, 945}, {116, 77, 946}, {117, 78, 947}, {118, 79, 931}, {119, 80, 948},
    {120, 81, 949}, {121, 83, 950}, {122, 84, 951}, {124, 86, 954},
};

static int32_t _FleetMonsterWord(const ShipClassRecord_t *record, int32_t torpedo)
{
    // Searched by classId because the ids in the table have a gap and cannot serve as an index.
    for (const _FleetMonsterWords_t &m : _fleetMonsterWords)
        if (m.classId == record->classId)
            return torpedo ? m.torpedo : m.beam;
    GASSERT_MSG(0, "0");
    return -1;
}

// Level bands differ by race. For race 3, level 1 gives 65, levels 2-3 give 69, 4-5 give 73 and 6
// upwards 75; race 2 has one word for all levels. A class without beams gets 87 before its race is
// considered.
int32_t ShipBeamWeaponWord(int32_t level, const ShipClassRecord_t *record)
{
    if (record->beamCount == 0)
        return 87;
    switch (record->ownerRace) {
    case 0: return level < 3 ? 63 : (level > 4 ? 71 : 67);
    case 1: return level < 3 ? 64 : (level > 4 ? 72 : 68);
    case 2: return 82;
    case 3: return level < 2 ? 65 : (level < 4 ? 69 : (level > 5 ? 75 : 73));
    case 4: return level < 3 ? 66 : (level > 5 ? 74 : 70);
    default: break;
    }
    // Owners outside both the switch and this range fall through to the monster table, where the
    // class rather than the level decides the word.
    if (record->ownerRace >= RACE_MINOR_FIRST && record->ownerRace <= RACE_NONE)
        return 85;
    return _FleetMonsterWord(record, 0);
}

int32_t ShipTorpedoWeaponWord(int32_t level, const ShipClassRecord_t *record)
{
    if (record->torpedoCount == 0)
        return 955;
    switch (record->ownerRace) {
    case 0: return level > 5 ? 939 : 935;
    case 1: return level > 4 ? 941 : 937;
    case 2: return level < 4 ? 936 : (level > 6 ? 943 : 940);
    case 3: return 952;
    case 4: return level < 3 ? 938 : (level > 5 ? 944 : 942);
    default: break;
    }
    if (record->ownerRace >= RACE_MINOR_FIRST && record->ownerRace <= RACE_NONE)
        return 953;
    return _FleetMonsterWord(record, 1);
}

// Turns the -1 of a failed word lookup into empty text, so the lexicon is not asked for a negative
// number.
static const char *_FleetWordText(int32_t word) { return word >= 0 ? LexiconGetWord(word) : ""; }

const char *ShipBeamWeaponName(int32_t level, const ShipClassRecord_t *record)
{
    return _FleetWordText(ShipBeamWeaponWord(level, record));
}

const char *ShipTorpedoWeaponName(int32_t level, const ShipClassRecord_t *record)
{
    return _FleetWordText(ShipTorpedoWeaponWord(level, record));
}

const char *ShipOwnerName(int32_t owner)
{
    return owner == RACE_NONE ? LexiconGetWord(646) : RaceName(owner);
}

int32_t ShipTacticWord(int32_t tactic)
{
    // Slot 0 is a filler so that tactics 1-13 index directly; several neighbouring tactics share a
    // word.
    static const int16_t words[14] = {-1, 46, 46, 161, 161, 364, 364, 295, 162, 974, 1055, 1055, 429, 436};
    if (tactic < 1 || tactic > 13) {
        GASSERT_MSG(0, "0");
        return -1;
    }
    return words[tactic];
}

const char *ShipTacticName(int32_t tactic) { return _FleetWordText(ShipTacticWord(tactic)); }

// ---------------------------------------------------------------------------
// Diagnostics

static std::vector<uint8_t> _fleetTaskForceBuffer;

// Encodes the records in heap order, so two machines get equal values only if their heaps agree in
// order as well as content.
void ShipHeartbeatCrc(uint32_t *taskForceCrc, uint32_t *shipCrc, uint32_t *sectorCrc)
{
    const int32_t forces = GTForceList != NULL ? GTForceList->curSize : 0;
    const size_t forceBytes = (size_t)forces * TASKFORCE_FILE_SIZE;
    // The buffer is kept between calls and only grows. The checksum covers forceBytes, so
    // leftovers from a larger earlier fleet do not count.
    if (_fleetTaskForceBuffer.size() < forceBytes)
        _fleetTaskForceBuffer.assign(forceBytes, 0);
    for (int32_t i = 0; i < forces; i++) {
        TaskForce_t copy = *(const TaskForce_t *)GHeapGetElement(GTForceList, i);
        // The path is machine-local and would make equal games differ; it is cleared in a copy,
        // leaving the heap record untouched.
        copy.path = 0;
        FieldTableEncode(&GTaskForceTable, &copy, &_fleetTaskForceBuffer[(size_t)i * TASKFORCE_FILE_SIZE]);
    }
    *taskForceCrc = Crc16(_fleetTaskForceBuffer.data(), (int32_t)forceBytes);

    const int32_t ships = GShipList != NULL ? GShipList->curSize : 0;
    std::vector<uint8_t> shipBuffer((size_t)ships * SHIP_FILE_SIZE);
    for (int32_t i = 0; i < ships; i++) {
        Ship_t copy = *(const Ship_t *)GHeapGetElement(GShipList, i);
        // Names are blanked in the copy, so a difference in ship names alone does not change the
        // checksum.
        std::memset(copy.name, 0, sizeof(copy.name));
        FieldTableEncode(&GShipTable, &copy, &shipBuffer[(size_t)i * SHIP_FILE_SIZE]);
    }
    *shipCrc = Crc16(shipBuffer.data(), (int32_t)shipBuffer.size());
    *sectorCrc = MilitaryEngagedSectorsCrc();
}

static int32_t _fleetDumpTurn = -1;
static int32_t _fleetDumpNumber;
static int32_t _fleetDumpMilitaryCalls;

void ShipDumpTaskForces(const char *label)
{
    if (!GCurrentGame.multiPlayer || !GPreferences.turnStatus)
        return;
    // The first dump of a new turn restarts both counters, so file numbers begin at 1 again and
    // reuse the names of earlier turns.
    if (_fleetDumpTurn != GCurrentGame.turn) {
        _fleetDumpTurn = GCurrentGame.turn;
        _fleetDumpNumber = 0;
        _fleetDumpMilitaryCalls = 0;
    }
    char fileName[32];
    // The number advances before the file is opened, so a failed open still uses one up.
    std::snprintf(fileName, sizeof(fileName), SHIP_DUMP_FILE, EmpireGetLetter(GCurrentGame.playerEmpire),
                  (int)++_fleetDumpNumber);
    FILE *file = std::fopen(fileName, "w");
    if (file == NULL)
        return;
    std::fprintf(file, "Task Force Summary for Turn %d\n", (int)GCurrentGame.turn);
    std::fprintf(file, "Turn State: %d\n", (int)GTurnProgress);
    // Counts the dumps written in turn state 5 during this turn; dumps in other states leave it
    // unchanged.
    if (GTurnProgress == 5)
        std::fprintf(file, "Military Turn Call: %d\n", (int)++_fleetDumpMilitaryCalls);
    if (label != NULL)
        std::fprintf(file, "%s\n", label);
    for (int32_t i = 0; GTForceList != NULL && i < GTForceList->curSize; i++) {
        const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetElement(GTForceList, i);
        std::fprintf(file, "TaskForce: %d\n", (int)taskForce->taskForceId);
        if (taskForce->owner <= 34)
            std::fprintf(file, "\towner: %s\n", RaceName(taskForce->owner));
        else
            std::fprintf(file, "\towner: %d\n", (int)taskForce->owner);
        std::fprintf(file, "\tSectorPos: %d, %d\n", (int)taskForce->sectorPos.row, (int)taskForce->sectorPos.col);
        char mission[128];
        ShipTaskForceMissionText(taskForce, mission, sizeof(mission));
        std::fprintf(file, "\tMission: %s (%d)\n", mission, (int)taskForce->mission);
        std::fprintf(file, "\tMissionData: %d\n", (int)taskForce->missionData);
        // Any value other than -1 is printed as a sector index, whatever the mission is.
        if (taskForce->missionData != -1) {
            SectorPos_t dest;
            SectorPosOfIndex((int16_t)taskForce->missionData, &dest);
            std::fprintf(file, "\tMove Dest: %d, %d\n", (int)dest.row, (int)dest.col);
        }
        std::fprintf(file, "\t%d Ships: ", (int)taskForce->shipCount);
        for (int32_t s = 0; s < taskForce->shipCount && s < MAX_SHIPS_PER_TASKFORCE; s++) {
            const Ship_t *ship = ShipGet(taskForce->ships[s]);
            std::fprintf(file, "%s ", ship != NULL ? ShipClassGetName(ship->classId) : "");
            // Breaks the row after the fifth ship, so a full task force prints as five and four.
            if (s == 4)
                std::fprintf(file, "\n\t\t");
        }
        std::fprintf(file, "\n");
        // Printed as a signed 16-bit number, so a mask with its top bit set would appear negative.
        std::fprintf(file, "\tAbilityMask: %d\n", (int)(int16_t)taskForce->abilityMask);
    }
    std::fclose(file);
}
