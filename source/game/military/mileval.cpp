// The military evaluation: the matchup table and the strength estimates.
#include "source/game/military/mileval.h"

#include <cstdio>
#include <cstdlib>

#include "lib/containers/gheap.h"
#include "source/game/dbfile.h"
#include "source/game/empire.h"
#include "source/game/map/gridmap.h"
#include "source/game/military/milturn.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"

// Estimates military strength from ship classes, research levels and system data, and holds a
// checked table of class matchups beside those estimates. MilEvalLoad sets the role ranks and
// tries to load the table, which is then read through MilEvalTableEntry until MilEvalFree drops
// it. The ranks feed MilEvalCompareShips, so it needs MilEvalLoad to have run; the other estimates
// use neither ranks nor table. The fleet and troop estimates yield ratios capped at 1.0, the task
// force and system ratings yield whole numbers, and the paint functions add values to a caller's
// grid map.
#define _MILEVAL_ATTACK_NORM 15868
#define _MILEVAL_SECOND_NORM 5862
#define _MILEVAL_FIELD_WEAPONS 2
#define _MILEVAL_FIELD_GROUND 5
// The defence rating's parts.
#define _MILEVAL_DEFENCE_BENEFIT 19
#define _MILEVAL_DEFENCE_BENEFIT_BONUS 15
#define _MILEVAL_DEFENCE_SCANNER_FACTOR 3
#define _MILEVAL_DEFENCE_STARBASE_BONUS 20

static DbFile_t _milEvalFile;
// All zero until MilEvalLoad runs; with equal zeros, MilEvalCompareShips would order ships by
// their values alone.
static int32_t _milEvalRoleRank[10];

int32_t MilEvalCheckTable(const uint8_t *data, int32_t size, char *message, int32_t messageSize)
{
    if (size != MILEVAL_TABLE_SIZE) {
        std::snprintf(message, (size_t)messageSize, "%d bytes, not %d", size, MILEVAL_TABLE_SIZE);
        return 0;
    }
    // The index runs row by row, so a bad entry at i = 130 is reported as entry 5 of row 1.
    for (int32_t i = 0; i < MILEVAL_CLASSES * MILEVAL_CLASSES; i++) {
        const uint8_t *p = data + 4 * i;
        // Four 0xFF bytes are -1 in two's complement, so the test needs no aligned 32-bit read and
        // no byte order.
        if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF) {
            std::snprintf(message, (size_t)messageSize, "entry %d of row %d is -1", i % MILEVAL_CLASSES,
                          i / MILEVAL_CLASSES);
            return 0;
        }
    }
    // With a message size of 0 the buffer must not be touched, even to end an empty string.
    if (messageSize > 0)
        message[0] = 0;
    return 1;
}

int32_t MilEvalLoad(void)
{
    static const int32_t rank[10] = {3, 4, 5, 10, 15, 1, 8, 20, 30, 2};
    // The ranks are set before the file is looked at, so they hold even when no table can be
    // loaded.
    for (int32_t role = 0; role < 10; role++)
        _milEvalRoleRank[role] = rank[role];
    // The loaded test comes first, so a repeated call returns without reading the file again.
    if (DbFileIsLoaded(&_milEvalFile) || DbFileLoad(&_milEvalFile, MILEVAL_FILE) == 0)
        return 10;
    char reason[80];
    if (MilEvalCheckTable((const uint8_t *)_milEvalFile.data, _milEvalFile.size, reason, sizeof(reason)) == 0) {
        // The file is released before the refusal is reported, so MilEvalIsLoaded does not go on
        // answering for a rejected table.
        DbFileFree(&_milEvalFile);
        DbFileRefuse("MilEvalLoad: bad table", MILEVAL_FILE, reason);
    }
    return 10;
}

int32_t MilEvalTableEntry(int32_t rowClass, int32_t colClass)
{
    // An answer of 0 does not tell a missing table or a bad class from a stored 0.
    if (!DbFileIsLoaded(&_milEvalFile) || rowClass < 0 || rowClass >= MILEVAL_CLASSES || colClass < 0 ||
        colClass >= MILEVAL_CLASSES)
        return 0;
    // Row 2, column 3 is entry 2 * 125 + 3 = 253, at byte 1012. The bytes are joined low byte
    // first as unsigned values, which gives the same result on any host and keeps the top byte's
    // shift out of signed arithmetic.
    const uint8_t *p = (const uint8_t *)_milEvalFile.data + 4 * (rowClass * MILEVAL_CLASSES + colClass);
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int32_t MilEvalRoleRank(int32_t role) { return role >= 0 && role < 10 ? _milEvalRoleRank[role] : 0; }

int32_t MilEvalClassCombatValue(int32_t classId)
{
    if (classId < 0 || classId >= MILEVAL_CLASSES)
        return 0;
    return ShipClassGetWeaponBaseSum(classId);
}

// The race whose research levels stand for the system: its empire owner,
// else its inhabitants.
static int32_t _MilEvalSystemRace(const SolarSystem_t *system)
{
    return system->owner < MAX_EMPIRES ? system->owner : system->inhabitants;
}

double MilEvalFleetAgainstSystem(GHeap_t *ships, int16_t systemId)
{
    if (ships == NULL || GHeapGetSize(ships) == 0)
        return 0.0;
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    const int32_t n = SolarCountGroundDefenseStructures(systemId);
    // This comes before the ships are examined, so even a fleet with no armed ship scores 1.0
    // against a system without defence structures.
    if (system == NULL || n == 0)
        return 1.0;
    double sum = 0.0;
    int32_t armed = 0;
    for (const int16_t *id = (const int16_t *)GHeapGetFirst(ships); id != NULL;
         id = (const int16_t *)GHeapGetNext(ships, id)) {
        const Ship_t *ship = ShipGet(*id);
        if (ship == NULL)
            continue;
        const int32_t role = ShipClassGetRole(ship->classId);
        if (role >= 0 && role <= 4) {
            sum += MilEvalClassCombatValue(ship->classId);
            armed++;
        }
    }
    if (armed == 0)
        return 0.0;
    const double rating = SolarGetGroundDefenseRating(systemId);
    const int32_t race = _MilEvalSystemRace(system);
    // With 2 structures, a rating of 10 and levels 3 and 2, the defence is 3 * 2 * (30 + 20) =
    // 300; a combat sum of 150 then gives 0.5.
    const double defence = 3.0 * n *
                           (rating * ResearchFieldLevel(race, _MILEVAL_FIELD_GROUND) +
                            rating * ResearchFieldLevel(race, _MILEVAL_FIELD_WEAPONS));
    if (defence <= 0.0)
        return 1.0;
    const double result = sum / defence;
    return result > 1.0 ? 1.0 : result;
}

double MilEvalTroopsAgainstSystem(GHeap_t *ships, int16_t systemId)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system == NULL || system->population == 0 || ships == NULL || GHeapGetSize(ships) == 0)
        return 0.0;
    const int16_t *first = (const int16_t *)GHeapGetFirst(ships);
    const Ship_t *lead = first != NULL ? ShipGet(*first) : NULL;
    // The first ship's owner sets the research level for the whole heap, whether or not that ship
    // carries troops; if it cannot be found the level is 0 and the factor below is 1.0.
    const int32_t t = lead != NULL ? ResearchFieldLevel(lead->owner, _MILEVAL_FIELD_GROUND) : 0;
    float sum = 0.0f;
    int32_t troops = 0;
    for (const int16_t *id = first; id != NULL; id = (const int16_t *)GHeapGetNext(ships, id)) {
        const Ship_t *ship = ShipGet(*id);
        if (ship == NULL || ShipClassGetRole(ship->classId) != SHIP_ROLE_TROOPS)
            continue;
        const float troopValue = (float)(ShipClassGetCapacity(ship->classId) / 10);
        // The casts round each step to single precision; removing them can change the last digits
        // of the sum. A capacity of 100 at level 5 adds 10 * 50 * 1.5 = 750.
        sum = (float)(sum + (float)((float)(troopValue * 50.0f) * (float)(t * 0.1 + 1.0)));
        troops++;
    }
    if (troops == 0)
        return 0.0;
    const double defence = MilitaryRaceStrengthFactor(system->inhabitants) * (double)system->population;
    if (defence <= 0.0)
        return 1.0;
    // Squaring punishes a weak landing: 750 against a defence of 1500 gives 0.25, not 0.5.
    const double result = ((double)sum * sum) / (defence * defence);
    return result > 1.0 ? 1.0 : result;
}

int MilEvalCompareValues(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The differences are taken in 64 bits because two distant 32-bit values could overflow a
    // 32-bit subtraction.
    const int64_t dx = (int64_t)x1 - x2;
    const int64_t dy = (int64_t)y1 - y2;
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t ay = dy < 0 ? -dy : dy;
    if (dx > 0 && dy > 0)
        return 1;
    if (dx < 0 && dy < 0)
        return -1;
    if (dx == 0 && dy == 0)
        return 0;
    if (dx > 0)
        return dy == 0 ? -1 : (ax <= ay ? 1 : -1);
    if (dx < 0)
        return dy == 0 ? 1 : (ax > ay ? 1 : -1);
    return -1;
}

int MilEvalCompareShips(int32_t shipA, int32_t shipB)
{
    const Ship_t *a = ShipGet(shipA);
    const Ship_t *b = ShipGet(shipB);
    ShipClassRecord_t ra;
    ShipClassRecord_t rb;
    // A missing ship or class makes the pair compare as equal.
    if (a == NULL || b == NULL || ShipClassGet(a->classId, &ra) == 0 || ShipClassGet(b->classId, &rb) == 0)
        return 0;
    const int32_t rankA = MilEvalRoleRank(ra.role);
    const int32_t rankB = MilEvalRoleRank(rb.role);
    // The lower rank yields 1 and the higher -1; ratings and experience count only between equal
    // ranks.
    if (rankA < rankB)
        return 1;
    if (rankA > rankB)
        return -1;
    // Each rating becomes a whole percentage of its norm, and experience raises both values alike:
    // an attack rating of 7934 at experience level 2 gives 50 + 20 = 70.
    return MilEvalCompareValues(ra.attackRating * 100 / _MILEVAL_ATTACK_NORM + a->experienceLevel * 10,
                                ra.secondRating * 100 / _MILEVAL_SECOND_NORM + a->experienceLevel * 10,
                                rb.attackRating * 100 / _MILEVAL_ATTACK_NORM + b->experienceLevel * 10,
                                rb.secondRating * 100 / _MILEVAL_SECOND_NORM + b->experienceLevel * 10);
}

// Both amount functions must keep this signature, including the radius that the halving one
// ignores.
typedef double (*_MilEvalPaintFunc_t)(int32_t dc, int32_t dr, int32_t radius, double value);

static void _MilEvalPaint(GridMap_t *map, int32_t col, int32_t row, int32_t radius, double value,
                          _MilEvalPaintFunc_t amount)
{
    const int32_t c0 = col - radius > 0 ? col - radius : 0;
    const int32_t c1 = col + radius < map->numCol - 1 ? col + radius : map->numCol - 1;
    for (int32_t c = c0; c <= c1; c++) {
        const int32_t dc = std::abs(c - col);
        // The row span shrinks by one at each end for every two columns from the centre: with
        // radius 4 it is row - 4 to row + 4 in the centre column and row - 2 to row + 2 four
        // columns away.
        const int32_t h = dc / 2;
        const int32_t r0 = row + h - radius > 0 ? row + h - radius : 0;
        const int32_t r1 = row + radius - h < map->numRow - 1 ? row + radius - h : map->numRow - 1;
        for (int32_t r = r0; r <= r1; r++) {
            const int32_t dr = std::abs(r - row);
            // Amounts are added to what the cell holds, so overlapping paints accumulate. The map
            // calls take the row before the column, unlike this function's own parameters.
            GridMapSet(map, GridMapGet(map, r, c) + amount(dc, dr, radius, value), r, c);
        }
    }
}

static int32_t _MilEvalDistance(int32_t dc, int32_t dr)
{
    // One straight step counts 2 and one diagonal step 3, so distances are in half steps.
    return 2 * (dc > dr ? dc : dr) + (dc < dr ? dc : dr);
}

static double _MilEvalHalvingAmount(int32_t dc, int32_t dr, int32_t radius, double value)
{
    (void)radius;
    const int32_t d = _MilEvalDistance(dc, dr);
    double divisor = 1.0;
    // The centre already gets half: a value of 80 adds 40 there, 10 one straight step away and 5
    // one diagonal step away. The 1100 limit bounds the loop; the divisor is infinite by then and
    // the result is the floor of 1.0.
    for (int32_t i = 0; i < d + 1 && i < 1100; i++)
        divisor *= 2.0;
    const double amount = value / divisor;
    return amount > 1.0 ? amount : 1.0;
}

static double _MilEvalLinearAmount(int32_t dc, int32_t dr, int32_t radius, double value)
{
    // With radius 4 and value 80 the centre gains 80 and a straight neighbour 60; from distance 7
    // outwards f stays at 1 and the gain at 10.
    double f = 2.0 * radius - _MilEvalDistance(dc, dr);
    if (f < 1.0)
        f = 1.0;
    const double amount = radius > 0 ? value * f / (2.0 * radius) : value;
    return amount > 1.0 ? amount : 1.0;
}

void MilEvalPaintHalving(GridMap_t *map, int32_t col, int32_t row, int32_t radius, double value)
{
    _MilEvalPaint(map, col, row, radius, value, _MilEvalHalvingAmount);
}

void MilEvalPaintLinear(GridMap_t *map, int32_t col, int32_t row, int32_t radius, double value)
{
    _MilEvalPaint(map, col, row, radius, value, _MilEvalLinearAmount);
}

// The role ranks stay set; only the table goes.
void MilEvalFree(void) { DbFileFree(&_milEvalFile); }

int32_t MilEvalIsLoaded(void) { return DbFileIsLoaded(&_milEvalFile); }

int32_t MilitaryInterceptValue(const TaskForce_t *taskForce)
{
    static const int32_t weight[5] = {5, 20, 3, 2, 1};
    int32_t value = 20;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship == NULL)
            continue;
        const int32_t role = ShipClassGetRole(ship->classId);
        // A ship of role 1 at experience level 2 adds 3 * 20 = 60. The role test also keeps the
        // index inside the five weights.
        if (role >= 0 && role <= 4)
            value += (ship->experienceLevel + 1) * weight[role];
    }
    return value;
}

int32_t MilitaryRaidValue(const TaskForce_t *taskForce)
{
    static const int32_t raidBase[MAX_EMPIRES] = {10, 5, 30, 20, 15};
    // Must precede the raidBase lookup, which has entries for empires only.
    if (taskForce->owner >= MAX_EMPIRES)
        return 40;
    // Empire 2 with 4 ships starts at 20 + 30 = 50; one role 1 ship at experience level 3 brings
    // it to 80.
    int32_t value = 5 * taskForce->shipCount + raidBase[taskForce->owner];
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship != NULL && ShipClassGetRole(ship->classId) == 1)
            value += 10 * ship->experienceLevel;
    }
    return value;
}

int32_t MilitarySystemDefence(int16_t systemId)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system == NULL)
        return 0;
    // Four powered batteries, the benefit structure, a scanner range of 2 and a starbase make 4 +
    // 15 + 6 + 20 = 45.
    int32_t rating = SolarGetPoweredDefenseCount(systemId);
    if (SolarHasStructureBenefit(systemId, _MILEVAL_DEFENCE_BENEFIT))
        rating += _MILEVAL_DEFENCE_BENEFIT_BONUS;
    rating += _MILEVAL_DEFENCE_SCANNER_FACTOR * SolarGetScannerRange(systemId);
    SectorPos_t at;
    SectorPosOfSystem(systemId, &at);
    const Sector_t *sector = GalaxyGetSector(at);
    // A negative starbase id means the sector has none, while id 0 counts as a starbase.
    if (sector != NULL && sector->starBaseId >= 0)
        rating += _MILEVAL_DEFENCE_STARBASE_BONUS;
    return rating;
}
