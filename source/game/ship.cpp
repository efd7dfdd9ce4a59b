// Ships and task forces.
#include "source/game/ship.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/gheap.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/game/alien.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/mileval.h"
#include "source/game/military/milheap.h"
#include "source/game/military/shipclass.h"
#include "source/game/starbase.h"
#include "source/game/turn/mporders.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/sector.h"
#include "source/universe/stellar.h"
#include "source/universe/sysquery.h"

// Creates, changes and removes ships and task forces, which are kept in heaps and found by 16-bit
// id. A ship names its task force and the task force lists the ship in a slot, so both sides have
// to change together. Adding or removing a ship then recomputes the task force's speed, range,
// scan range and ability bits. A task force can exist twice: the real record in GTForceList and a
// working copy in GWTForce, with separate id lists in the sectors. Before a record goes, pending
// orders naming it are killed and a military result is posted from its last state. Pointers are
// fetched again by id after calls that may change a heap.
#define SHIP_ID_HINTS 65536  // every 16-bit id

// Starting value of the nearest-haven search, so a place 1000 or more sectors away counts as no
// destination.
#define SHIP_NO_DESTINATION 1000

// ---------------------------------------------------------------------------
// The file images

static const FieldDesc_t _shipFields[] = {
    FT_BYTES(Ship_t, name, 0),
    FT_INT(Ship_t, owner, 40),
    FT_INT(Ship_t, shipId, 42),
    FT_INTS(Ship_t, experienceBonus, 44),
    FT_INT(Ship_t, classValue, 56),
    FT_INT(Ship_t, hull, 60),
    FT_INT(Ship_t, experience, 64),
    FT_INT(Ship_t, experienceLevel, 68),
    FT_INT(Ship_t, order, 72),
    FT_INT(Ship_t, target, 76),
    FT_INT(Ship_t, taskForce, 80),
    FT_INT(Ship_t, classId, 82),
    FT_PAD("reserved84", 84, 4),
    FT_INT(Ship_t, flags, 88),
    FT_PAD("pad89", 89, 3),
    FT_INT(Ship_t, techValue, 92),
    FT_INT(Ship_t, combatValue, 96),
    FT_INT(Ship_t, combatValue2, 100),
    FT_INT(Ship_t, bondValue, 104),
    FT_INT(Ship_t, supportValue, 108),
    FT_INT(Ship_t, cargoValue, 112),
};
// The numbers are byte offsets in the file record, with pads for bytes no field owns: flags takes
// byte 88 alone and 89 to 91 are padding, so techValue starts at 92. Moving a field here changes
// the file format.
const FieldTable_t GShipTable = FT_TABLE(Ship_t, "Ship_t", SHIP_FILE_SIZE, _shipFields);

// The ships array fills bytes 8 to 43, so a change of the slot count would shift mission and the
// fields after it.
static const FieldDesc_t _taskForceFields[] = {
    FT_INT(TaskForce_t, taskForceId, 0),
    FT_PAD("pad2", 2, 2),
    FT_INT(TaskForce_t, shipCount, 4),
    FT_INTS(TaskForce_t, ships, 8),
    FT_INT(TaskForce_t, mission, 44),
    FT_INT(TaskForce_t, missionData, 48),
    FT_INT(TaskForce_t, owner, 52),
    FT_PAD("pad54", 54, 2),
    FT_INT(TaskForce_t, sectorPos.row, 56),
    FT_INT(TaskForce_t, sectorPos.col, 60),
    FT_INT(TaskForce_t, abilityMask, 64),
    FT_PAD("pad66", 66, 2),
    FT_INT(TaskForce_t, capacityShip, 68),
    FT_INT(TaskForce_t, reserved72, 72),
    FT_INT(TaskForce_t, ownerKind, 76),
    FT_INT(TaskForce_t, maxCapacity, 80),
    FT_INT(TaskForce_t, scanRange, 82),
    FT_INT(TaskForce_t, path, 84),
    FT_DOUBLE(TaskForce_t, range, 88),
    FT_DOUBLE(TaskForce_t, speed, 96),
    FT_INT(TaskForce_t, cloaked, 104),
};
// Derived values such as range, speed and abilityMask are stored too, so a loaded task force has
// them before ShipTaskForceRecalculate runs.
const FieldTable_t GTaskForceTable = FT_TABLE(TaskForce_t, "TaskForce_t", TASKFORCE_FILE_SIZE, _taskForceFields);

// ---------------------------------------------------------------------------
// Small helpers

static int32_t _ShipIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

// One bit per empire, so empire 2 gives 4. Other races give 0, which also keeps the shift away
// from negative or large counts.
static uint8_t _ShipEmpireMask(int32_t race) { return _ShipIsEmpire(race) ? (uint8_t)(1u << race) : 0; }

// The empire test comes first because it bounds the shift, and callers also rely on it before they
// index GEmpires.
static int32_t _ShipIsHuman(int32_t race)
{
    return _ShipIsEmpire(race) && ((GCurrentGame.humanMask >> race) & 1) != 0;
}

// Guards the direct indexing of GGalaxy.sectors: it fails for the unset position (-1, -1) and also
// while no sectors are allocated.
static int32_t _ShipInGrid(SectorPos_t position)
{
    return GGalaxy.sectors != NULL && position.row >= 0 && position.col >= 0 &&
           position.row < GalaxyGetNumRows() && position.col < GalaxyGetNumCols();
}

// The class record, zeroed when the class cannot be read: 1 when read.
static int32_t _ShipClass(int32_t classId, ShipClassRecord_t *record)
{
    // Cleared before the read so that a caller which ignores the return value does not work with
    // leftover stack data.
    std::memset(record, 0, sizeof(*record));
    return ShipClassGet(classId, record);
}

// A military result of the fleet records: the fresh payload with the task
// force, ship, position and name it names.
static void _ShipPostResult(int32_t subKind, int32_t race, uint8_t visibleMask, int32_t taskForceId,
                            int32_t shipId, SectorPos_t position, const char *name)
{
    // The payload is written by byte offset in little-endian form, so the offsets below are the
    // record's layout and must agree with its readers.
    Result_t *result = ResultsNew(RESULT_MILITARY, NULL);
    if (!GASSERT(result != NULL))
        return;
    uint8_t *p = (uint8_t *)result->data;
    std::memset(p, 0, RESULT_MILITARY_SIZE);
    p[0] = 255;                                    // actor
    for (int32_t i = 0; i < 3; i++)
        LeWrite16(p + 2 + 2 * i, 0xFFFF);          // reserved
    // An id of -1 becomes 0xFFFF, the same mark the unused id fields get, so callers pass -1 for
    // "no ship".
    LeWrite16(p + 8, (uint16_t)taskForceId);
    LeWrite16(p + 10, (uint16_t)shipId);
    LeWrite16(p + 12, 0xFFFF);                     // starBaseId
    LeWrite16(p + 14, 0xFFFF);                     // systemId
    LeWrite16(p + 44, 0xFFFF);                     // otherRace
    LeWrite32(p + 48, (uint32_t)position.row);
    LeWrite32(p + 52, (uint32_t)position.col);
    // A longer name is cut to SHIP_NAME_SIZE - 1 characters. Without a name the field stays empty
    // from the clearing above.
    if (name != NULL)
        std::snprintf((char *)p + 116, SHIP_NAME_SIZE, "%s", name);
    result->race = (uint16_t)race;
    result->visibleMask = visibleMask;
    // The sub-kind sits in the upper bits of the detail word, above RESULT_DETAIL_SHIFT.
    ResultsSetDetail(result, (uint32_t)subKind << RESULT_DETAIL_SHIFT);
    ResultsAdd(result);
}

// Reads the position from the ship's current task force, so it has to run before the ship is taken
// out of it; afterwards the result would carry (-1, -1).
static void _ShipPostShipResult(int32_t subKind, const Ship_t *ship, int32_t race, uint8_t visibleMask)
{
    const TaskForce_t *taskForce = ShipTaskForceFind(ship->taskForce, 0);
    SectorPos_t position = {-1, -1};
    if (taskForce != NULL)
        position = taskForce->sectorPos;
    _ShipPostResult(subKind, race, visibleMask, ship->taskForce, ship->shipId, position, ship->name);
}

// Only the race itself sees the result; for a race that is no empire the mask is 0.
static void _ShipPostTaskForceResult(int32_t subKind, const TaskForce_t *taskForce, int32_t race)
{
    _ShipPostResult(subKind, race, _ShipEmpireMask(race), taskForce->taskForceId, -1, taskForce->sectorPos, NULL);
}

// A template military order of the owner naming a task force or a ship (-1
// for any), every other field "any".
static Order_t *_ShipMilitaryTemplate(int32_t owner, int32_t taskForceId, int32_t shipId)
{
    // The caller owns the returned order and must release it with OrdersFree.
    Order_t *order = OrdersNew(ORDER_MILITARY, owner);
    if (!GASSERT(order != NULL))
        return NULL;
    uint8_t *p = (uint8_t *)order->data;
    // A payload that is absent or too short is left as it came, since the writes below reach up to
    // byte 51.
    if (p == NULL || order->size < ORDER_MILITARY_SIZE)
        return order;
    std::memset(p, 0, ORDER_MILITARY_SIZE);
    LeWrite32(p + 0, 0xFFFFFFFFu);                 // any kind
    for (int32_t i = 0; i < 4; i++)
        LeWrite32(p + 4 + 4 * i, 0xFFFFFFFFu);     // sectorPos, startPos
    LeWrite32(p + 24, 0xFFFFFFFFu);                // afterCombat
    // -1 is stored as 0xFFFF, the "any" mark, so a template can name a task force with any ship or
    // a ship with any task force.
    LeWrite16(p + 28, (uint16_t)taskForceId);
    LeWrite16(p + 30, (uint16_t)shipId);
    LeWrite16(p + 32, 0xFFFF);                     // starBaseId
    LeWrite32(p + 44, 0xFFFFFFFFu);                // param
    LeWrite32(p + 48, 0xFFFFFFFFu);                // speed
    return order;
}

// Kills the owner's military orders naming the task force or ship: every one
// (mode 1) or the first (mode 0). With sendKill, a human owner of a
// multiplayer game first tells the other machines. Returns how many were
// pending.
static int32_t _ShipKillMilitaryOrders(int32_t owner, int32_t taskForceId, int32_t shipId, int32_t every,
                                       int32_t sendKill)
{
    Order_t *templ = _ShipMilitaryTemplate(owner, taskForceId, shipId);
    if (templ == NULL)
        return 0;
    // The query only counts the matches, and its list is released before the kill changes the
    // orders it was drawn from.
    GdlList_t *pending = OrdersQuery(templ);
    const int32_t count = pending != NULL ? GdlListGetCount(pending) : 0;
    if (pending != NULL)
        OrdersFreeQuery(pending);
    if (count > 0) {
        // Sent while the template still exists and before the local kill. Callers pass sendKill 0
        // where the other machines are not to be told from here.
        if (sendKill && GCurrentGame.multiPlayer && _ShipIsHuman(owner))
            OrdersSendKill(templ);
        OrdersKill(templ, every ? 1 : 0);
    }
    OrdersFree(templ);
    // The count covers all matches found, even in mode 0 where a single order is killed: with
    // three pending it returns 3 and two remain.
    return count;
}

// ---------------------------------------------------------------------------
// Lookups

static int _ShipCompareIds(int16_t a, int16_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Reads nothing but the id, which is why the lookups can pass a key record with its other fields
// unset. An id must not change while its record is in the heap.
int ShipIdCompare(const void *a, const void *b)
{
    return _ShipCompareIds(((const Ship_t *)a)->shipId, ((const Ship_t *)b)->shipId);
}

// The same rule as for ships: only taskForceId is compared, so editing any other field in place
// leaves the heap's order intact.
int ShipTaskForceIdCompare(const void *a, const void *b)
{
    return _ShipCompareIds(((const TaskForce_t *)a)->taskForceId, ((const TaskForce_t *)b)->taskForceId);
}

// For lists whose items are bare 16-bit ids; the key passed to the search must be an int16_t as
// well, not an int32_t.
int ShipTaskForceIdListCompare(const void *a, const void *b)
{
    return _ShipCompareIds(*(const int16_t *)a, *(const int16_t *)b);
}

// Ships and task forces are looked up by id far more often than their heaps
// change: each id keeps the index where it was found last, tried first.
static int32_t _shipFindHints[SHIP_ID_HINTS];
// The first index is 0 for real task forces and 1 for working copies, because the same id can sit
// at different places in the two heaps.
static int32_t _shipTaskForceFindHints[2][SHIP_ID_HINTS];

// Returns NULL for an unknown id or before the list exists. The pointer leads into the heap's own
// record, so changes through it are lasting.
Ship_t *ShipGet(int32_t shipId)
{
    Ship_t key;
    key.shipId = (int16_t)shipId;
    // The cast to uint16_t turns negative ids into valid indexes: -2 uses hint 65534.
    return GShipList != NULL ? (Ship_t *)GHeapFindHinted(GShipList, &key, &_shipFindHints[(uint16_t)key.shipId])
                             : NULL;
}

// Finding nothing is a normal answer here; callers that regard a missing task force as an error
// use ShipTaskForceGet.
TaskForce_t *ShipTaskForceFind(int32_t taskForceId, int32_t working)
{
    GHeap_t *heap = working ? GWTForce : GTForceList;
    TaskForce_t key;
    key.taskForceId = (int16_t)taskForceId;
    int32_t *hint = &_shipTaskForceFindHints[working ? 1 : 0][(uint16_t)key.taskForceId];
    return heap != NULL ? (TaskForce_t *)GHeapFindHinted(heap, &key, hint) : NULL;
}

// Asserts that the task force exists but can still return NULL, so callers that go on after a
// failed assert must test the pointer.
TaskForce_t *ShipTaskForceGet(int32_t taskForceId, int32_t working)
{
    TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, working);
    GASSERT(taskForce != NULL);
    return taskForce;
}

// ---------------------------------------------------------------------------
// Ships

void ShipInit(Ship_t *ship)
{
    std::memset(ship, 0, sizeof(*ship));
    ship->owner = -1;
    ship->shipId = -1;
    ship->taskForce = -1;
    ship->classId = -1;
}

// A fixed tech bonus by role that goes into techValue, and through it into the combat value of
// roles 0 to 4.
static int32_t _ShipRoleTechBonus(int32_t role)
{
    switch (role) {
    case 0: return 8;
    case 1: return 10;
    case 2: return 6;
    case 3: return 2;
    case 4: return 4;
    case SHIP_ROLE_TROOPS: return 1;
    default: return 0;
    }
}

// Fills just the values that follow from the class. Owner, ids, name and orders are left alone, so
// a new record goes through ShipInit first.
void ShipInitFromClass(Ship_t *ship, int32_t classId)
{
    ShipClassRecord_t record;
    ShipTechRecord_t tech;
    _ShipClass(classId, &record);
    std::memset(&tech, 0, sizeof(tech));
    ShipClassGetTech(classId, &tech);
    ship->classId = (int16_t)classId;
    ship->classValue = record.classValue;
    ship->hull = record.hull;
    ship->bondValue = 0;
    // With tech levels 3 and 2 and role 1 this gives 3 + 2 + 10 = 15.
    ship->techValue = tech.techLevel[1] + tech.techLevel[4] + _ShipRoleTechBonus(record.role);
    const int32_t combat = record.role >= 0 && record.role <= 4;
    // The class's move is added before the fraction is cut: a techValue of 15 and a move of 2.5
    // give 17. DetDoubleToInt32Trunc is used in place of a plain cast.
    ship->combatValue = combat ? DetDoubleToInt32Trunc((double)ship->techValue + record.move) : 0;
    ship->combatValue2 = combat ? tech.techLevel[1] + tech.techLevel[5] : 0;
    ship->supportValue = record.role == SHIP_ROLE_TROOPS ? 50 * tech.techLevel[2] : 0;
    // Integer division drops the rest: a capacity of 45 gives a cargoValue of 4.
    ship->cargoValue = record.role == SHIP_ROLE_TROOPS ? record.capacity / 10 : 0;
}

// Takes the next free id, writes it into the caller's record as well and returns it, or -1 when no
// id is left. The ship is in no task force until ShipTaskForceAddShip.
int32_t ShipCreate(Ship_t *ship)
{
    const int32_t id = MilitaryTakeShipId();
    if (id < 0 || !GASSERT(GShipList != NULL))
        return -1;
    ship->shipId = (int16_t)id;
    _ShipPostShipResult(SHIP_RESULT_SHIP_GAINED, ship, ship->owner, 0);
    GHeapInsert(GShipList, ship);
    return id;
}

// Does not clear the ship's slot in its task force. ShipTaskForceDestroyShip therefore removes it
// first, while ShipTaskForceDelete drops the whole task force afterwards.
void ShipDestroy(int32_t shipId)
{
    Ship_t *ship = ShipGet(shipId);
    if (!GASSERT(ship != NULL))
        return;
    const int32_t owner = ship->owner;
    _ShipKillMilitaryOrders(owner, -1, shipId, 0, 0);
    // Fetched again because the pointer from before is not relied on across the killing of orders.
    ship = ShipGet(shipId);
    // Posted before the removal, since the result copies the ship's name, id and task force out of
    // the record.
    _ShipPostShipResult(SHIP_RESULT_SHIP_LOST, ship, owner, _ShipEmpireMask(owner));
    GHeapRemove(GShipList, ship);
}

// A pending ship build of the owner for the system and the old class is
// killed and submitted again with the new class.
static void _ShipResubmitBuild(int32_t owner, int16_t systemId, int32_t oldClass, int32_t newClass)
{
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(OrdersGetList()); order != NULL;
         order = (const Order_t *)GdlListGetNext(order)) {
        // The size test comes before the payload is read as an EconOrder_t, so economy orders of
        // another size are passed over.
        if (order->typeId != ORDER_ECONOMY || order->empire != owner || order->data == NULL ||
            order->size != sizeof(EconOrder_t))
            continue;
        const EconOrder_t *data = (const EconOrder_t *)order->data;
        if (data->systemId != systemId || data->typeId != ECON_BUILD || data->buildType != BUILD_SHIP ||
            data->shipClass != oldClass)
            continue;
        // The copy has to be made first, because the original cannot be read once it is killed.
        Order_t *copy = OrdersCopyNew(order);
        if (!GASSERT(copy != NULL))
            return;
        OrdersKill(copy, 0);
        ((EconOrder_t *)copy->data)->shipClass = (int16_t)newClass;
        OrdersSubmit(copy);
        OrdersFree(copy);
        // Stops after one order: the kill has taken away the item the loop stands on, so the walk
        // could not go on from it.
        return;
    }
}

// Works in two parts: existing ships get the new class at once, then a human empire's production
// queues and pending build orders are switched system by system.
void ShipChangeClass(int32_t owner, int32_t oldClass, int32_t newClass)
{
    ShipClassRecord_t oldRecord, newRecord;
    _ShipClass(oldClass, &oldRecord);
    _ShipClass(newClass, &newRecord);
    for (int32_t i = 0; GShipList != NULL && i < GShipList->curSize; i++) {
        Ship_t *ship = (Ship_t *)GHeapGetElement(GShipList, i);
        if (ship->owner != owner || ship->classId != oldClass)
            continue;
        ship->classId = (int16_t)newClass;
        // Only an undamaged ship gets the new full hull. With an old hull of 100 and a new one of
        // 150, a ship at 100 goes to 150 while one at 60 stays at 60.
        if (ship->hull == oldRecord.hull)
            ship->hull = newRecord.hull;
    }
    // The human test also proves that owner is a valid index before GEmpires[owner] is read.
    if (!_ShipIsHuman(owner) || GEmpires[owner].provinceList == NULL)
        return;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(GEmpires[owner].provinceList); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        ProductionQueueReplaceShipClass(*item, oldClass, newClass);
        _ShipResubmitBuild(owner, *item, oldClass, newClass);
    }
}

// The position of the nearest destination of the race (its systems and its
// starbases) from a position: 1 when one lies nearer than 1000 sectors.
static int32_t _ShipNearestHaven(int32_t race, SectorPos_t from, SectorPos_t *out)
{
    int32_t best = SHIP_NO_DESTINATION;
    int32_t found = 0;
    // The comparison is strict, so the first of several equally near places wins, and systems are
    // looked at before starbases. When nothing is found, out is not written.
    const auto consider = [&](SectorPos_t to) {
        const int32_t d = SolarSectorDistance(from.row, from.col, to.row, to.col);
        if (d < best) {
            best = d;
            *out = to;
            found = 1;
        }
    };
    if (_ShipIsEmpire(race) && GEmpires[race].provinceList != NULL)
        for (const int16_t *item = (const int16_t *)GdlListGetFirst(GEmpires[race].provinceList);
             item != NULL; item = (const int16_t *)GdlListGetNext(item)) {
            SectorPos_t to;
            SectorPosOfSystem(*item, &to);
            consider(to);
        }
    // Starbases are searched for a race that is no empire too; such a race has no system list to
    // walk here.
    for (int32_t i = 0; i < ShipStarbaseCount(); i++) {
        const StarBase_t *starBase = ShipStarbaseAt(i);
        if (starBase->owner == (uint16_t)race)
            consider(starBase->sectorPos);
    }
    return found;
}

// Overwrites the working copy of the task force, when there is one.
static void _ShipRefreshWorkingCopy(const TaskForce_t *taskForce)
{
    // A task force without a working copy is left without one; ShipWorkingTaskForceAdd is what
    // creates it.
    TaskForce_t *working = ShipTaskForceFind(taskForce->taskForceId, 1);
    if (working != NULL)
        ShipTaskForceCopy(taskForce, working);
}

// Moves one ship to another race: it leaves its old task force, gets a new one of its own and is
// sent to the new owner's nearest haven. Returns 0 when the ship is unknown or already owned by
// that race.
int32_t ShipChangeOwner(int32_t shipId, int32_t newEmpire)
{
    Ship_t *ship = ShipGet(shipId);
    if (ship == NULL || ship->owner == newEmpire)
        return 0;
    const int32_t oldOwner = ship->owner;
    const int32_t oldId = ship->taskForce;
    const TaskForce_t *old = ShipTaskForceFind(oldId, 0);
    TaskForce_t fresh;
    // The position is saved now because removing the last ship deletes the old task force, after
    // which the old pointer must not be read.
    ShipTaskForceInit(&fresh);
    fresh.mission = TF_MISSION_STANDBY;
    fresh.owner = (uint16_t)newEmpire;
    if (old != NULL)
        fresh.sectorPos = old->sectorPos;

    // Posted while the ship is still in its old task force, so that the result shows where it was
    // lost.
    _ShipPostShipResult(SHIP_RESULT_SHIP_LOST, ship, oldOwner, _ShipEmpireMask(oldOwner));
    ShipTaskForceRemoveShip(oldId, shipId);
    // Looked up again to see whether the task force outlived the removal. If it did, its default
    // mission may differ now, since the ship taken away could have been its only colony or troop
    // ship.
    TaskForce_t *remaining = ShipTaskForceFind(oldId, 0);
    if (remaining != NULL) {
        remaining->mission = ShipTaskForceDefaultMission(remaining);
        _ShipRefreshWorkingCopy(remaining);
    } else {
        // ShipTaskForceDelete has removed the real record but not the working copy, so that is
        // deleted here.
        ShipWorkingTaskForceDelete(oldId);
    }
    ShipGet(shipId)->owner = (int16_t)newEmpire;
    _ShipKillMilitaryOrders(oldOwner, oldId, -1, 1, 0);

    const int32_t id = MilitaryTakeTaskForceId();
    // Without a free task force id the change of owner still stands and 1 is returned, but the
    // ship then belongs to no task force.
    if (id < 0)
        return 1;
    fresh.taskForceId = (int16_t)id;
    GHeapInsert(GTForceList, &fresh);
    _ShipPostTaskForceResult(SHIP_RESULT_TF_CREATED, &fresh, newEmpire);
    AlienAddTaskForce(newEmpire, (int16_t)id);
    ShipTaskForceAddShip(id, shipId);
    // From here on the heap's record is used, because ShipTaskForceAddShip changed that one and
    // not the local fresh.
    TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    if (_ShipInGrid(taskForce->sectorPos))
        ShipTaskForceAddToSector(taskForce);
    // Posted before the relocation, so it names the sector where the ship changed hands and not
    // the haven.
    _ShipPostShipResult(SHIP_RESULT_SHIP_GAINED, ShipGet(shipId), newEmpire, _ShipEmpireMask(newEmpire));

    // The mission is chosen after the ship has been added, because it depends on the roles found
    // in the task force.
    ShipTaskForceRecalculate(taskForce);
    taskForce->mission = ShipTaskForceDefaultMission(taskForce);
    SectorPos_t haven;
    if (_ShipNearestHaven(newEmpire, taskForce->sectorPos, &haven)) {
        ShipTaskForceRelocate(id, haven);
        taskForce = ShipTaskForceGet(id, 0);
        // It stands in the new sector's lists like every real task force.
        SectorAddTaskForceId(SectorIndex(haven.row, haven.col), (int16_t)id);
    }
    // Comes last so that the working copy starts with the final position and mission.
    ShipWorkingTaskForceAdd(taskForce);
    return 1;
}

// ---------------------------------------------------------------------------
// Task forces

void ShipTaskForceInit(TaskForce_t *taskForce)
{
    // Zero would be a valid id, slot or sector, so those fields are set to -1 or the invalid id
    // after the clearing.
    std::memset(taskForce, 0, sizeof(*taskForce));
    taskForce->taskForceId = INVALID_TASKFORCE_ID;
    for (int32_t i = 0; i < MAX_SHIPS_PER_TASKFORCE; i++)
        taskForce->ships[i] = -1;
    taskForce->missionData = -1;
    taskForce->sectorPos.row = -1;
    taskForce->sectorPos.col = -1;
    taskForce->capacityShip = -1;
    taskForce->reserved72 = -1;
    taskForce->ownerKind = TASKFORCE_OWNER_EMPIRE;
    // Range 10 and speed 5 are also the upper limits from which ShipTaskForceRecalculate works
    // down.
    taskForce->range = 10.0;
    taskForce->speed = 5.0;
}

// Enters the record in the heap and in the owner's task force list, but not in any sector list;
// ShipTaskForceAddToSector does that.
int32_t ShipTaskForceCreate(TaskForce_t *taskForce)
{
    const int32_t id = MilitaryTakeTaskForceId();
    if (id < 0 || !GASSERT(GTForceList != NULL))
        return -1;
    taskForce->taskForceId = (int16_t)id;
    GHeapInsert(GTForceList, taskForce);
    _ShipPostTaskForceResult(SHIP_RESULT_TF_CREATED, taskForce, taskForce->owner);
    // Monster task forces are in no race's list, and ShipTaskForceDelete makes the same exception.
    if (taskForce->ownerKind != TASKFORCE_OWNER_MONSTER)
        AlienAddTaskForce(taskForce->owner, (int16_t)id);
    return id;
}

// Destroys the ships still in the task force along with it. Called for an emptied one, as
// ShipTaskForceRemoveShip does, it destroys none and the removed ship lives on.
void ShipTaskForceDelete(int32_t taskForceId)
{
    TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
    if (taskForce == NULL)
        return;
    const int32_t owner = taskForce->owner;
    _ShipKillMilitaryOrders(owner, taskForceId, -1, 1, 0);
    taskForce = ShipTaskForceFind(taskForceId, 0);
    // The ids are copied out first, so the loop that destroys ships does not depend on a task
    // force record that could change under it.
    int32_t ships[MAX_SHIPS_PER_TASKFORCE];
    const int32_t count = taskForce->shipCount < MAX_SHIPS_PER_TASKFORCE ? taskForce->shipCount : MAX_SHIPS_PER_TASKFORCE;
    for (int32_t i = 0; i < count; i++)
        ships[i] = taskForce->ships[i];
    for (int32_t i = 0; i < count; i++)
        if (ShipGet(ships[i]) != NULL)
            ShipDestroy(ships[i]);
    // Fetched again after the ships are gone; the result, the owner's list and the sector list all
    // need the record before it leaves the heap.
    taskForce = ShipTaskForceFind(taskForceId, 0);
    _ShipPostTaskForceResult(SHIP_RESULT_TF_DELETED, taskForce, owner);
    if (taskForce->ownerKind != TASKFORCE_OWNER_MONSTER && AlienGetLive(owner) != NULL)
        AlienRemoveTaskForce(owner, (int16_t)taskForceId);
    if (_ShipInGrid(taskForce->sectorPos))
        SectorRemoveTaskForce(taskForce);
    GHeapRemove(GTForceList, taskForce);
}

// Does not take the ship out of an earlier task force: the caller removes it there first, or two
// task forces would list it.
void ShipTaskForceAddShip(int32_t taskForceId, int32_t shipId)
{
    TaskForce_t *taskForce = ShipTaskForceGet(taskForceId, 0);
    if (taskForce == NULL)
        return;
    // Checked before the write because a full task force has no free slot, and the next index
    // would lie outside the array.
    if (!GASSERT_MSG(taskForce->shipCount < MAX_SHIPS_PER_TASKFORCE, "Tried to add a ship to a full task force"))
        return;
    taskForce->ships[taskForce->shipCount++] = shipId;
    Ship_t *ship = ShipGet(shipId);
    if (ship != NULL)
        ship->taskForce = taskForce->taskForceId;
    ShipTaskForceRecalculate(taskForce);
}

// The slot holding the id, -1 when none.
static int32_t _ShipSlotOf(const TaskForce_t *taskForce, int32_t shipId)
{
    // Slots are 32 bits wide but ids have 16, so both sides are cut to 16 bits before they are
    // compared.
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++)
        if ((int16_t)taskForce->ships[i] == (int16_t)shipId)
            return i;
    return -1;
}

// Returns the ship, now without a task force, or NULL when the task force or the slot is not
// found. A caller's pointer to the task force may be dead afterwards, as losing its last ship
// deletes it.
Ship_t *ShipTaskForceRemoveShip(int32_t taskForceId, int32_t shipId)
{
    TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
    if (taskForce == NULL)
        return NULL;
    if (!GASSERT_MSG(taskForce->shipCount > 0, "Tried to remove a ship to an empty task force"))
        return NULL;
    const int32_t slot = _ShipSlotOf(taskForce, shipId);
    if (slot < 0)
        return NULL;
    ShipTaskForceDropShipAt(taskForce, slot);
    if (taskForce->shipCount == 0)
        ShipTaskForceDelete(taskForceId);
    else
        ShipTaskForceRecalculate(taskForce);
    Ship_t *ship = ShipGet(shipId);
    if (ship != NULL)
        ship->taskForce = -1;
    return ship;
}

void ShipTaskForceDestroyShip(int32_t taskForceId, int32_t shipId)
{
    // The slot goes first, so no task force is left naming a ship that no longer exists.
    ShipTaskForceRemoveShip(taskForceId, shipId);
    if (ShipGet(shipId) != NULL)
        ShipDestroy(shipId);
}

// Hands over the whole task force under its old id and at its old place, so its sector entries
// stay valid. Returns 0 when it is unknown or already belongs to that race.
int32_t ShipTaskForceChangeOwner(int32_t taskForceId, int32_t newRace)
{
    TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
    if (taskForce == NULL || taskForce->owner == (uint16_t)newRace)
        return 0;
    const int32_t oldOwner = taskForce->owner;
    _ShipKillMilitaryOrders(oldOwner, taskForceId, -1, 1, 0);
    taskForce = ShipTaskForceFind(taskForceId, 0);
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship == NULL)
            continue;
        // Both results are posted before the owner field changes, the loss to the old owner and
        // then the gain to the new one.
        _ShipPostShipResult(SHIP_RESULT_SHIP_LOST, ship, oldOwner, _ShipEmpireMask(oldOwner));
        _ShipPostShipResult(SHIP_RESULT_SHIP_GAINED, ship, newRace, _ShipEmpireMask(newRace));
        ship->owner = (int16_t)newRace;
    }
    // Set before the test below, so a monster task force taken by an empire is entered in that
    // empire's list.
    if (_ShipIsEmpire(newRace))
        taskForce->ownerKind = TASKFORCE_OWNER_EMPIRE;
    if (taskForce->ownerKind != TASKFORCE_OWNER_MONSTER) {
        if (AlienGetLive(oldOwner) != NULL)
            AlienRemoveTaskForce(oldOwner, (int16_t)taskForceId);
        AlienAddTaskForce(newRace, (int16_t)taskForceId);
    }
    taskForce->mission = TF_MISSION_STANDBY;
    taskForce->owner = (uint16_t)newRace;
    return 1;
}

// Rebuilds the derived values from the ships: the slowest move, the shortest range, the widest
// scan and the combined abilities. Has to run after each change of the ship list; without ships
// the starting limits remain.
void ShipTaskForceRecalculate(TaskForce_t *taskForce)
{
    // The cloak ability starts as present and is struck out by the first ship that lacks it,
    // whereas the role abilities are added by single ships.
    uint32_t mask = TF_ABILITY_ALWAYS | TF_ABILITY_CLOAK;
    taskForce->capacityShip = -1;
    taskForce->reserved72 = -1;
    taskForce->maxCapacity = 0;
    taskForce->scanRange = 0;
    taskForce->range = 10.0;
    taskForce->speed = 5.0;
    const int32_t monster = taskForce->ownerKind == TASKFORCE_OWNER_MONSTER;
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        ShipClassRecord_t record;
        if (ship == NULL || !_ShipClass(ship->classId, &record))
            continue;
        if ((record.abilityFlags & SHIP_CLASS_ABILITY_CLOAK) == 0) {
            // One ship without a cloak also uncloaks the task force, and the loop at the end
            // passes that on to the others.
            taskForce->cloaked = 0;
            mask &= ~(uint32_t)TF_ABILITY_CLOAK;
        }
        switch (record.role) {
        case 0:
        case 2: mask |= TF_ABILITY_INTERCEPT; break;
        case 1: mask |= TF_ABILITY_INTERCEPT | TF_ABILITY_RAID; break;
        case SHIP_ROLE_COLONY:
            mask |= TF_ABILITY_COLONY | TF_ABILITY_COLONIZE;
            // The comparison is strict, so the first of equals stays: capacities of 30, 50 and 50
            // select the second ship.
            if (record.capacity > taskForce->maxCapacity) {
                taskForce->maxCapacity = record.capacity;
                taskForce->capacityShip = ship->shipId;
            }
            break;
        case SHIP_ROLE_TROOPS: mask |= TF_ABILITY_SPECIAL | TF_ABILITY_SPECIAL2; break;
        default: break;
        }
        // Moves of 4 and 2.5 give a speed of 2.5, while a ship with a move of 8 alone stays at the
        // limit of 5.
        if (record.move < taskForce->speed)
            taskForce->speed = record.move;
        if (record.rangeClass < taskForce->range)
            taskForce->range = record.rangeClass;
        if (ship->combatValue > 0)
            mask |= TF_ABILITY_RAID;
        if (ship->combatValue2 > 0 && taskForce->cloaked == 0)
            mask |= TF_ABILITY_COMBAT2;
        if (ship->cargoValue > 0 && taskForce->cloaked == 0)
            mask |= TF_ABILITY_CARGO;
        if (record.scanRange > taskForce->scanRange)
            taskForce->scanRange = record.scanRange;
        // A monster is described by its first ship whose class can be read; further ones do not
        // count.
        if (monster)
            break;
    }
    taskForce->abilityMask = (uint16_t)mask;
    if (monster)
        return;
    // The ships share the task force's cloak.
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship != NULL)
            ship->flags = (uint8_t)((ship->flags & ~SHIP_FLAG_CLOAKED) | (taskForce->cloaked & SHIP_FLAG_CLOAKED));
    }
}

// The ability bits of which a mission needs one; 0 for a mission that needs
// nothing.
static uint32_t _ShipMissionNeeds(int32_t mission)
{
    switch (mission) {
    case 1: return TF_ABILITY_COLONY;
    case 2: return TF_ABILITY_COLONIZE;
    case TF_MISSION_RAID: return TF_ABILITY_RAID;
    case TF_MISSION_INTERCEPT: return TF_ABILITY_INTERCEPT;
    case 7: return TF_ABILITY_SPECIAL;
    case 8: return TF_ABILITY_SPECIAL2;
    case TF_MISSION_LAST: return TF_ABILITY_CARGO | TF_ABILITY_COMBAT2;
    default: return 0;
    }
}

// Keeps the mission when the task force has at least one of the abilities it needs and returns 1.
// Otherwise it sets the default mission and returns 0. It reads abilityMask, so that must be up to
// date.
int32_t ShipTaskForceValidateMission(TaskForce_t *taskForce)
{
    const uint32_t needs = _ShipMissionNeeds(taskForce->mission);
    if (needs == 0 || (taskForce->abilityMask & needs) != 0)
        return 1;
    taskForce->mission = ShipTaskForceDefaultMission(taskForce);
    return 0;
}

int32_t ShipTaskForceHasRole(const TaskForce_t *taskForce, int32_t role)
{
    for (int32_t i = 0; i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++) {
        const Ship_t *ship = ShipGet(taskForce->ships[i]);
        ShipClassRecord_t record;
        if (ship != NULL && _ShipClass(ship->classId, &record) && record.role == role)
            return 1;
    }
    return 0;
}

// Standby as soon as one ship has the colony or troop role, otherwise engage, also for an empty
// task force. It looks at the ships themselves, so it does not depend on abilityMask.
int32_t ShipTaskForceDefaultMission(const TaskForce_t *taskForce)
{
    return ShipTaskForceHasRole(taskForce, SHIP_ROLE_COLONY) || ShipTaskForceHasRole(taskForce, SHIP_ROLE_TROOPS)
               ? TF_MISSION_STANDBY
               : TF_MISSION_ENGAGE;
}

// Lexicon word numbers by mission. Raid and intercept are handled by the caller, because their
// texts contain a computed value.
static int32_t _ShipMissionWord(int32_t mission)
{
    switch (mission) {
    case 1: return 662;
    case 2: return 655;
    case TF_MISSION_STANDBY: return 651;
    case TF_MISSION_ENGAGE: return 657;
    case 7: return 652;
    case 8: return 653;
    case 9: return 663;
    case 10: return 664;
    case 12: return 661;
    case 13: return 656;
    case TF_MISSION_LAST: return 650;
    default: return 659;
    }
}

void ShipTaskForceMissionText(const TaskForce_t *taskForce, char *text, size_t size)
{
    // With no room even for the closing zero, the buffer is not touched.
    if (size == 0)
        return;
    if (taskForce->mission == TF_MISSION_RAID) {
        std::snprintf(text, size, "RAID %d%%", (int)MilitaryRaidValue(taskForce));
        return;
    }
    const char *word = LexiconGetWord(taskForce->mission == TF_MISSION_INTERCEPT ? 658
                                                                                  : _ShipMissionWord(taskForce->mission));
    // A word the lexicon does not have gives an empty text, as a null pointer must not reach the
    // formatting.
    if (word == NULL)
        word = "";
    // The intercept word is itself a format string that takes the value, so it goes through
    // d_charFormat, not through "%s".
    if (taskForce->mission == TF_MISSION_INTERCEPT)
        d_charFormat(text, size, word, {MilitaryInterceptValue(taskForce)});
    else
        std::snprintf(text, size, "%s", word);
}

void ShipTaskForceSetMissionData(TaskForce_t *taskForce, int32_t value) { taskForce->missionData = value; }

// Copies the id and the ship list too; memmove also allows both arguments to be the same record.
void ShipTaskForceCopy(const TaskForce_t *source, TaskForce_t *destination)
{
    std::memmove(destination, source, sizeof(*destination));
}

// Saves the destination's id, ship count and slots around a full copy, so mission, position and
// the other fields come from the source while its ships remain its own.
void ShipTaskForceCopyState(const TaskForce_t *source, TaskForce_t *destination)
{
    const int16_t id = destination->taskForceId;
    const int32_t count = destination->shipCount;
    int32_t ships[MAX_SHIPS_PER_TASKFORCE];
    std::memcpy(ships, destination->ships, sizeof(ships));
    std::memmove(destination, source, sizeof(*destination));
    destination->taskForceId = id;
    destination->shipCount = count;
    std::memcpy(destination->ships, ships, sizeof(ships));
}

// Closes the gap so that used slots stay in front: dropping slot 1 of 5, 8, 9 leaves 5, 9 and a
// count of 2. The derived values and the ship's own taskForce field are left to the caller.
void ShipTaskForceDropShipAt(TaskForce_t *taskForce, int32_t slot)
{
    if (slot < 0 || slot >= taskForce->shipCount || slot >= MAX_SHIPS_PER_TASKFORCE)
        return;
    for (int32_t i = slot; i + 1 < MAX_SHIPS_PER_TASKFORCE; i++)
        taskForce->ships[i] = taskForce->ships[i + 1];
    taskForce->ships[MAX_SHIPS_PER_TASKFORCE - 1] = -1;
    taskForce->shipCount--;
}

void ShipTaskForceDropShipId(TaskForce_t *taskForce, int32_t shipId)
{
    // An id that is not found gives slot -1, which ShipTaskForceDropShipAt ignores.
    ShipTaskForceDropShipAt(taskForce, _ShipSlotOf(taskForce, shipId));
}

// Puts a task force straight into another sector without travel and kills its orders. It does not
// enter the new sector's lists; callers do so afterwards. Returns the number of orders that were
// pending.
int32_t ShipTaskForceRelocate(int32_t taskForceId, SectorPos_t position)
{
    TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
    if (taskForce == NULL)
        return 0;
    // Done before the position is overwritten, while sectorPos still names the sector whose lists
    // hold the id.
    if (_ShipInGrid(taskForce->sectorPos))
        SectorRemoveTaskForce(taskForce);
    taskForce->sectorPos = position;
    const int32_t owner = taskForce->owner;
    if (_ShipInGrid(position)) {
        Sector_t *sector = &GGalaxy.sectors[SectorIndex(position.row, position.col)];
        // Arriving counts as exploring the sector, and for an empire also as visiting a star that
        // lies in it.
        RaceSetAdd(&sector->explored, owner);
        if (sector->stellarIndex >= 0 && sector->stellarIndex < GGalaxy.stellarCount && _ShipIsEmpire(owner))
            GGalaxy.stellarObjects[sector->stellarIndex].visitedBy |= 1u << owner;
    }
    return _ShipKillMilitaryOrders(owner, taskForceId, -1, 1, 1);
}

// Sends the empire's task forces out of sectors held by the other party alone, to the nearest own
// system or starbase.
void ShipTaskForcesWithdraw(int32_t empire, int32_t otherParty)
{
    GdlList_t *list = AlienGetTaskForceList(empire);
    if (list == NULL || !_ShipIsEmpire(otherParty) || GGalaxy.sectors == NULL)
        return;
    // Ids are gathered first and moved in a second pass, so the owner's list is not walked while
    // task forces are being changed.
    std::vector<int16_t> leaving;
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(list); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
        if (taskForce == NULL || !_ShipInGrid(taskForce->sectorPos))
            continue;
        const Sector_t *sector = &GGalaxy.sectors[SectorIndex(taskForce->sectorPos.row, taskForce->sectorPos.col)];
        // The mask must be exactly that one bit: for party 2 a mask of 4 matches, but 6, shared
        // with party 1, does not.
        if (sector->territoryMask == (uint8_t)(1u << otherParty))
            leaving.push_back(*item);
    }
    for (int16_t id : leaving) {
        TaskForce_t *taskForce = ShipTaskForceFind(id, 0);
        // The old mission, its data and the path belonged to the place being left, so they are
        // reset even when no haven is found and the task force stays.
        taskForce->mission = ShipTaskForceDefaultMission(taskForce);
        taskForce->missionData = -1;
        taskForce->path = 0;
        SectorPos_t haven;
        if (_ShipNearestHaven(empire, taskForce->sectorPos, &haven)) {
            ShipTaskForceRelocate(id, haven);
            taskForce = ShipTaskForceFind(id, 0);
            ShipTaskForceAddToSector(taskForce);
        }
        // Runs in both cases, since the reset mission has to reach the working copy too.
        _ShipRefreshWorkingCopy(taskForce);
    }
}

// A consistency check that changes nothing: each id in the galaxy's monster list has to be found
// among the real task forces.
void ShipCheckMonsterTaskForces(void)
{
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(GGalaxy.monsters); item != NULL;
         item = (const int16_t *)GdlListGetNext(item))
        GASSERT_MSG(ShipTaskForceFind(*item, 0) != NULL, "taskForce!=NULL");
}

// ---------------------------------------------------------------------------
// Working copies

static const int32_t _shipWorkingStart[SHIP_WORKING_RANGES] = {-2, -5000, -10000, -15000, -20000, -25000};
// Working ids are negative and count down. The end value is the first id not handed out, so empire
// 0 uses -2 to -4998; -1 is left free as the mark for no task force.
static const int32_t _shipWorkingEnd[SHIP_WORKING_RANGES] = {-4999, -9999, -14999, -19999, -24999, -29999};
static int32_t _shipWorkingNext[SHIP_WORKING_RANGES] = {-2, -5000, -10000, -15000, -20000, -25000};

void EmpireWorkingTaskForceHeapUpdate(void)
{
    if (GWTForce == NULL || GTForceList == NULL)
        return;
    // Working task forces without a real counterpart disappear here, because the heap is refilled
    // from the real ones alone. The sector lists are not touched.
    GHeapClear(GWTForce);
    for (int32_t i = 0; i < GTForceList->curSize; i++)
        GHeapInsert(GWTForce, GHeapGetElement(GTForceList, i));
}

// Each empire draws from its own range and other races share the last one, so ids made for
// different empires cannot collide.
int32_t ShipNewWorkingTaskForceId(int32_t owner)
{
    const int32_t range = _ShipIsEmpire(owner) ? owner : SHIP_WORKING_RANGES - 1;
    // After -4998 the counter of empire 0 stands at -4999, the end, so the next call starts again
    // at -2.
    if (_shipWorkingNext[range] == _shipWorkingEnd[range])
        _shipWorkingNext[range] = _shipWorkingStart[range];
    return _shipWorkingNext[range]--;
}

int32_t ShipWorkingTaskForceIdInRange(int32_t owner, int32_t taskForceId)
{
    const int32_t range = _ShipIsEmpire(owner) ? owner : SHIP_WORKING_RANGES - 1;
    // The start is included and the end is not, which matches the ids ShipNewWorkingTaskForceId
    // hands out.
    return taskForceId <= _shipWorkingStart[range] && taskForceId > _shipWorkingEnd[range];
}

void ShipWorkingTaskForceIdsReset(void)
{
    std::memcpy(_shipWorkingNext, _shipWorkingStart, sizeof(_shipWorkingNext));
}

// Takes the id from the record as given, and writes only the working side: the sector's working
// list and GWTForce.
void ShipWorkingTaskForceAdd(const TaskForce_t *taskForce)
{
    if (_ShipInGrid(taskForce->sectorPos))
        SectorAddWorkingTaskForceId(SectorIndex(taskForce->sectorPos.row, taskForce->sectorPos.col),
                                    taskForce->taskForceId);
    if (GASSERT(GWTForce != NULL))
        GHeapInsert(GWTForce, taskForce);
}

// Removes the working copy only; a real task force with the same id stays in its heap and in the
// sector's real list.
void ShipWorkingTaskForceDelete(int32_t taskForceId)
{
    TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 1);
    if (taskForce == NULL)
        return;
    if (_ShipInGrid(taskForce->sectorPos)) {
        Sector_t *ext = &GGalaxy.sectors[SectorIndex(taskForce->sectorPos.row, taskForce->sectorPos.col)];
        // Must be 16 bits wide, because the list's comparison reads its key as an int16_t.
        const int16_t key = (int16_t)taskForceId;
        void *item = ext->workingTaskForces != NULL
                         ? GdlListFind(ext->workingTaskForces, &key, ShipTaskForceIdListCompare)
                         : NULL;
        if (item != NULL) {
            // Unlinked first and freed second, since the list must not keep pointing at a freed
            // item.
            GdlListRemove(ext->workingTaskForces, item);
            GdlListFreeItem(ext->workingTaskForces, item);
        }
    }
    // Unlike most kills here this one is sent to the other machines of a multiplayer game when the
    // owner is human.
    _ShipKillMilitaryOrders(taskForce->owner, taskForceId, -1, 1, 1);
    taskForce = ShipTaskForceFind(taskForceId, 1);
    GHeapRemove(GWTForce, taskForce);
}

// ---------------------------------------------------------------------------
// Sector lists

void ShipTaskForceAddToSector(const TaskForce_t *taskForce)
{
    // A task force outside the grid has no sector to be listed in and is skipped without an error.
    if (!_ShipInGrid(taskForce->sectorPos))
        return;
    const int32_t index = SectorIndex(taskForce->sectorPos.row, taskForce->sectorPos.col);
    SectorAddTaskForceId(index, taskForce->taskForceId);
    SectorAddWorkingTaskForceId(index, taskForce->taskForceId);
}

// Enters each real task force in both lists of its sector, which fits when the working copies
// stand where the real ones do. Existing entries are not cleared first.
void ShipSectorTaskForceListsRebuild(void)
{
    for (int32_t i = 0; GTForceList != NULL && i < GTForceList->curSize; i++)
        ShipTaskForceAddToSector((const TaskForce_t *)GHeapGetElement(GTForceList, i));
}

// Fills the two lists from their own heaps, so a working copy that has moved, or that has no real
// counterpart, is listed where it stands.
void ShipSectorTaskForceListsRestore(void)
{
    for (int32_t i = 0; GTForceList != NULL && i < GTForceList->curSize; i++) {
        const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetElement(GTForceList, i);
        if (_ShipInGrid(taskForce->sectorPos))
            SectorAddTaskForceId(SectorIndex(taskForce->sectorPos.row, taskForce->sectorPos.col),
                                 taskForce->taskForceId);
    }
    for (int32_t i = 0; GWTForce != NULL && i < GWTForce->curSize; i++) {
        const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetElement(GWTForce, i);
        if (_ShipInGrid(taskForce->sectorPos))
            SectorAddWorkingTaskForceId(SectorIndex(taskForce->sectorPos.row, taskForce->sectorPos.col),
                                        taskForce->taskForceId);
    }
}

void ShipSectorTaskForceListsFree(void)
{
    if (GGalaxy.sectors == NULL)
        return;
    for (int32_t i = 0; i < GGalaxy.sectorCount; i++) {
        Sector_t *ext = &GGalaxy.sectors[i];
        GdlListDestroy(ext->taskForces);
        GdlListDestroy(ext->workingTaskForces);
        // Set to NULL so that later code finds no freed list; ShipWorkingTaskForceDelete, for one,
        // tests for NULL before it searches.
        ext->taskForces = NULL;
        ext->workingTaskForces = NULL;
    }
}
