// The military turn.
#include "source/game/military/milturn.h"

#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/gheap.h"
#include "lib/detmath/detmath.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/map/pathfind.h"
#include "source/game/map/pathlist.h"
#include "source/game/military/attack.h"
#include "source/game/military/battle.h"
#include "source/game/military/mileval.h"
#include "source/game/military/milheap.h"
#include "source/game/military/milorder.h"
#include "source/game/military/milresult.h"
#include "source/game/military/mission.h"
#include "source/game/military/shipclass.h"
#include "source/game/monster.h"
#include "source/game/race.h"
#include "source/game/raceset.h"
#include "source/game/ship.h"
#include "source/game/shipfleet.h"
#include "source/game/starbase.h"
#include "source/game/tech/research.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/game/view.h"
#include "source/game/viewids.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/random.h"

// Marks a system without inhabitants in the field that otherwise holds a race number.
// MilitaryExploreSector has to test for it before it hands the value on as a race.
#define MILTURN_NO_INHABITANTS 0xFFFF
// Percentage points, not a factor: a catch chance of 75 falls to 25 against a cloaked mover.
#define MILTURN_CLOAK_PENALTY 50
#define MILTURN_EXPLORED_BONUS 20      // a known sector's hazard is smaller by this
#define MILTURN_SAFE_MOVE 2.0          // classes this fast cross a kind-0 object unharmed
#define MILTURN_DARK_DAMAGE 225        // damage of a kind-3 object to every ship

// The empires already told this turn that a race entered their territory:
// entry e holds the races reported to empire e.
static RaceSet _territoryWarned[MAX_EMPIRES];
// One mark per entry of the interceptor set: it caught a mover this turn.
static std::vector<uint8_t> _interceptorUsed;

// ---------------------------------------------------------------------------
// Helpers

static int32_t _MilIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

// A race that is not an empire gives 0, so the result can be ORed into a visibility mask without
// effect, and the shift never gets a negative count.
static uint8_t _MilEmpireBit(int32_t race) { return _MilIsEmpire(race) ? (uint8_t)(1u << race) : 0; }

// The empire test must come first, since a race number outside the empires would make the shift
// below invalid.
static int32_t _MilIsHuman(int32_t race)
{
    return _MilIsEmpire(race) && ((GCurrentGame.humanMask >> race) & 1) != 0;
}

static int32_t _MilInGrid(SectorPos_t p)
{
    return GGalaxy.sectors != NULL && p.row >= 0 && p.col >= 0 && p.row < GalaxyGetNumRows() &&
           p.col < GalaxyGetNumCols();
}

static Sector_t *_MilSector(SectorPos_t p)
{
    return _MilInGrid(p) ? &GGalaxy.sectors[SectorIndex(p.row, p.col)] : NULL;
}

// Takes NULL and gives NULL, so it can be wrapped around _MilSector without a test in between.
// NULL therefore means either no such sector or a sector without a system.
static SolarSystem_t *_MilSystemOf(const Sector_t *sector)
{
    if (sector == NULL || sector->systemId < 0 || sector->systemId >= (int32_t)GGalaxy.systemCount)
        return NULL;
    return GalaxyGetSystem(sector->systemId);
}

// A class without a record gives -1, which _MilLossChance treats as a role that hazards spare.
static int32_t _MilClassRole(int32_t classId)
{
    ShipClassRecord_t record;
    std::memset(&record, 0, sizeof(record));
    return ShipClassGet(classId, &record) ? record.role : -1;
}

// Many task forces may stand in one sector, yet it must be in the set once: MilitaryApplyHazards
// works through the set entry by entry, and a second entry would strike the same ships twice.
static void _MilEngage(SectorPos_t position)
{
    GHeap_t *engaged = MilitaryEngagedSectors();
    if (engaged != NULL && _MilInGrid(position))
        GHeapInsertUnique(engaged, &position);
}

// A treaty between two owners: AlienHasTreaty where it has an answer, none
// for monsters, "no empire" or two minor races.
static int32_t _MilHasTreaty(int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= RACE_MAX || b >= RACE_MAX || (!_MilIsEmpire(a) && !_MilIsEmpire(b)))
        return 0;
    return AlienHasTreaty(a, b);
}

// A template military order that lives on the stack: the kind and task
// force as given (-1 any), every other field "any".
typedef struct _MilTemplate_t {
    Order_t order;
    MilitaryOrder_t data;
} _MilTemplate_t;

// order.data points at the data member of the same object. An initialised template must therefore
// not be copied or returned by value, and it must outlive the query or kill that uses it.
static void _MilTemplateInit(_MilTemplate_t *templ, int32_t kind, int32_t taskForceId)
{
    std::memset(templ, 0, sizeof(*templ));
    // Sets the wildcard values, so it has to run before the particular fields below are filled in.
    MilitaryOrderAllocData(&templ->data, MILITARY_ORDER_ANY);
    templ->data.typeId = kind;
    templ->data.taskForceId = (int16_t)taskForceId;
    templ->data.starBaseId = -1;
    templ->order.typeId = ORDER_MILITARY;
    templ->order.empire = ORDER_EMPIRE_ANY;
    templ->order.data = &templ->data;
    templ->order.size = ORDER_MILITARY_SIZE;
}

// The orders of the kind, as references into the order list (the caller
// destroys the list).
static GdlList_t *_MilOrderRefs(int32_t kind)
{
    _MilTemplate_t templ;
    _MilTemplateInit(&templ, kind, -1);
    // References reach the orders themselves, so a path id written through them stays with the
    // order. OrdersQuery, used elsewhere here, gives copies instead, which remain readable after
    // the order has been killed.
    return OrdersQueryRefs(&templ.order);
}

// The order a copy was made of leaves the list.
static void _MilRemoveOrder(const Order_t *copy) { OrdersKill(copy, 0); }

// Every pending military order naming the task force leaves the list.
static void _MilRemoveTaskForceOrders(int32_t taskForceId)
{
    _MilTemplate_t templ;
    // With the kind left open and the task force named, moves and missions are matched alike.
    _MilTemplateInit(&templ, MILITARY_ORDER_ANY, taskForceId);
    OrdersKill(&templ.order, 1);
}

// The speed as a whole number of sectors per turn, which is also the number of movement passes the
// task force takes part in. A speed of 2.9 gives 2, and a negative one gives 0.
int32_t MilitaryMoveSpeed(const TaskForce_t *taskForce)
{
    const int32_t speed = DetDoubleToInt32Trunc(taskForce->speed);
    return speed > 0 ? speed : 0;
}

// ---------------------------------------------------------------------------
// Stored paths of the move orders

// The range class a move order's path is found with: the task force's own,
// or the order's when it is narrower.
static int32_t _MilMoveRangeClass(const MilitaryOrder_t *data, const TaskForce_t *taskForce)
{
    const int32_t own = DetDoubleToInt32Trunc(taskForce->range);
    // With an own range of 4, an order's 2 gives 2, while -1 (no limit) or 6 gives 4. An order can
    // narrow the range but never widen it.
    return data->param >= 0 && data->param < own ? data->param : own;
}

// The order's stored path is this machine's own (not one plotted on the
// machine of another human player).
static int32_t _MilPathIsLocal(const Order_t *order)
{
    // In a single-player game, and for owners that are not human, every path counts as local. A
    // path id from another player's machine belongs to that machine's path list, so removing it
    // here could strike a different path.
    return !GCurrentGame.multiPlayer || !_MilIsHuman(order->empire) || order->empire == GCurrentGame.playerEmpire;
}

// Works in two rounds over the same order references: the first frees the old paths, the second
// searches new ones from where each task force stands now. working chooses the list the task
// forces are looked up in, 0 for GTForceList and 1 for GWTForce.
static void _MilRecomputePaths(int32_t working)
{
    GdlList_t *refs = _MilOrderRefs(MILITARY_ORDER_MOVE);
    // The old paths go first, so that a path found below is never taken
    // for an old one.
    for (Order_t **ref = (Order_t **)GdlListGetFirst(refs); ref != NULL; ref = (Order_t **)GdlListGetNext(ref)) {
        MilitaryOrder_t *data = MilitaryOrderGetData(*ref);
        TaskForce_t *taskForce = data != NULL ? ShipTaskForceFind(data->taskForceId, working) : NULL;
        if (taskForce == NULL || taskForce->owner != (*ref)->empire)
            continue;
        if (taskForce->path != 0)
            PathListRemove(taskForce->owner, taskForce->path);
        // Order and task force usually share one path id. The comparison with taskForce->path
        // keeps that path from being removed a second time, so the task force's id must not be
        // zeroed before this test.
        if (data->pathList != 0 && data->pathList != taskForce->path && _MilPathIsLocal(*ref))
            PathListRemove(taskForce->owner, data->pathList);
        taskForce->path = 0;
    }
    for (Order_t **ref = (Order_t **)GdlListGetFirst(refs); ref != NULL; ref = (Order_t **)GdlListGetNext(ref)) {
        MilitaryOrder_t *data = MilitaryOrderGetData(*ref);
        if (data == NULL)
            continue;
        TaskForce_t *taskForce = ShipTaskForceFind(data->taskForceId, working);
        // The order stays in the list without a path. When moves are processed, _MilMoveRefusal
        // turns it down for the same reason and it is removed there.
        if (taskForce == NULL || taskForce->owner != (*ref)->empire) {
            data->pathList = 0;
            continue;
        }
        const int32_t pathId = PathFindFindPath(taskForce->sectorPos, data->sectorPos,
                                                _MilMoveRangeClass(data, taskForce), taskForce->owner, 0);
        data->pathList = pathId;
        // The task force is looked up afresh, so the write does not rest on a pointer obtained
        // before the path search.
        ShipTaskForceFind(data->taskForceId, working)->path = pathId;
    }
    GdlListDestroy(refs);
}

void MilitaryRecomputeMovePaths(void)
{
    if (GTForceList != NULL && PathListExists())
        _MilRecomputePaths(0);
}

// Works on the same move orders as MilitaryRecomputeMovePaths, so their stored path ids are
// replaced here too and then belong to the task forces of the working list.
void MilitaryRecomputeWorkingPaths(void)
{
    if (GWTForce != NULL && PathListExists())
        _MilRecomputePaths(1);
}

// ---------------------------------------------------------------------------
// Exploration and contact

// The met set of a race, NULL (after the assertion) for a live race without
// its record.
static RaceSet *_MilMetSet(int32_t race, const char *assertion)
{
    // Empires keep their met set in GEmpires, every other race in its alien record, which is there
    // only while the race is live.
    if (_MilIsEmpire(race))
        return &GEmpires[race].racesMet;
    AlienInfo_t *alien = AlienGetLive(race);
    if (!GASSERT_MSG(alien != NULL, assertion))
        return NULL;
    return &alien->racesMet;
}

// The result goes to one side only, so a mutual first contact takes two calls. For a race that is
// not an empire the mask is 0 and nobody sees the result.
static void _MilPostContact(int32_t race, int32_t other, SectorPos_t position)
{
    MilitaryResult_t *data =
        MilitaryPostResult(race, _MilEmpireBit(race), MIL_RESULT_FIRST_CONTACT, MIL_RESULT_FLAG_CONTACT);
    if (!GASSERT(data != NULL))
        return;
    // The result is already in the list, and the payload returned is the one it holds, so it is
    // completed in place.
    data->otherRace = (int16_t)other;
    data->sectorPos = position;
    data->actor = (uint8_t)race;
    RaceGetName(other, data->name, sizeof(data->name));
}

// Both met sets are fetched before anything is changed, so a missing record leaves both races as
// they were. The arguments are not interchangeable: raceB is the one tested for being dead, and
// MilitaryExploreSector passes the arriving race as raceA.
void MilitaryRacesMeet(int32_t raceA, int32_t raceB, SectorPos_t position)
{
    if (raceA == raceB || raceA < 0 || raceB < 0 || raceA >= RACE_MAX || raceB >= RACE_MAX || RACE_DEAD(raceB))
        return;
    RaceSet *metA = _MilMetSet(raceA, "ownerAlien!=NULL");
    RaceSet *metB = _MilMetSet(raceB, "otherAlien!=NULL");
    if (metA == NULL || metB == NULL)
        return;
    // A missing entry is what marks a first contact, so the results must be posted before the sets
    // are updated below. The sides are judged separately: if A already knows B but B does not know
    // A, only B gets a result.
    if (!RaceSetHas(metA, raceB))
        _MilPostContact(raceA, raceB, position);
    if (!RaceSetHas(metB, raceA))
        _MilPostContact(raceB, raceA, position);
    RaceSetAdd(metA, raceB);
    RaceSetAdd(metB, raceA);
}

// Records a visit by an empire and makes it meet whoever is there. Holders of the territory are
// met on every visit. After that a sector without a system marks its stellar object as visited,
// and one with a system marks the system as explored. Minor races and monsters leave no trace
// here.
void MilitaryExploreSector(int32_t race, SectorPos_t position)
{
    Sector_t *sector = _MilSector(position);
    if (sector == NULL || !_MilIsEmpire(race))
        return;
    // Repeating this on each visit does no harm, because MilitaryRacesMeet posts only for races
    // not yet met.
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != race && (sector->territoryMask >> e) & 1u)
            MilitaryRacesMeet(race, e, position);
    SolarSystem_t *system = _MilSystemOf(sector);
    if (system == NULL) {
        const int32_t index = sector->stellarIndex;
        if (index < 0 || index >= (int32_t)GGalaxy.stellarCount)
            return;
        StellarObject_t *object = GalaxyGetStellarObject(index);
        if ((object->visitedBy >> race) & 1u)
            return;
        object->visitedBy |= 1u << race;
        // Labels belong to the map on this machine, so only the local player's discoveries add
        // one.
        if (race == GCurrentGame.playerEmpire)
            ViewMainGalAddNameLabel(index, 0);
        return;
    }
    const int32_t owner = system->owner;
    const int32_t inhabitants = system->inhabitants;
    // The owner may have changed since the system was explored, so a return visit still meets the
    // present one. The inhabitants were dealt with on the first visit.
    if ((system->exploredBy >> race) & 1u) {
        if (owner != RACE_NONE)
            MilitaryRacesMeet(race, owner, position);
        return;
    }
    system->exploredBy |= _MilEmpireBit(race);
    if (race == GCurrentGame.playerEmpire)
        ViewMainGalAddNameLabel(sector->systemId, MAINGAL_LABEL_SYSTEM);
    if (inhabitants != MILTURN_NO_INHABITANTS)
        MilitaryRacesMeet(race, inhabitants, position);
    // A system may be held by a race other than the one living there, and then both are met. The
    // comparison avoids a second call when they are the same.
    if (owner != RACE_NONE && owner != inhabitants)
        MilitaryRacesMeet(race, owner, position);
}

// A race entering the territory of empires that have no treaty state with
// it: each such empire is told once per turn.
static void _MilWarnTerritory(int32_t race, const Sector_t *sector)
{
    // A race that holds a share of the sector itself gives no warning. With a mask of 5 (empires 0
    // and 2), race 2 enters unannounced, while race 1 may be reported to both 0 and 2.
    const uint8_t mask = sector->territoryMask;
    if (mask == 0 || !_MilIsEmpire(race) || ((mask >> race) & 1u) != 0)
        return;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (((mask >> e) & 1u) == 0 || RACE_DEAD(e) || RaceSetHas(&_territoryWarned[e], race) ||
            GAliens[e].treatyState[race] != ALIEN_TREATY_NONE)
            continue;
        // The mask lets the warned empire, the entering race and every other holder of the sector
        // see the result.
        MilitaryResult_t *data =
            MilitaryPostResult(e, (uint8_t)(_MilEmpireBit(e) | _MilEmpireBit(race) | mask), MIL_RESULT_TERRITORY_ENTERED, 0);
        if (GASSERT(data != NULL)) {
            data->otherRace = (int16_t)race;
            data->actor = (uint8_t)race;
            data->sectorPos = sector->sectorPos;
        }
        // Set even when no result could be made, so the same warning is not tried again this turn.
        // MilitaryProcessTurn clears the marks.
        RaceSetAdd(&_territoryWarned[e], race);
    }
}

// ---------------------------------------------------------------------------
// Movement

typedef struct _MilMover_t {
    const Order_t *copy;     // the order's copy (in the query list)
    int32_t taskForceId;
    int32_t owner;
    int32_t moving;          // still in the list
    int32_t held;            // a monster waiting for its next sector to clear
} _MilMover_t;

// A mover keeps the id and not a pointer, so a task force that has gone since the last phase shows
// up as NULL.
static TaskForce_t *_MilMoverTaskForce(const _MilMover_t *mover) { return ShipTaskForceFind(mover->taskForceId, 0); }

// The stored path of the mover's task force, NULL when it has none.
static GdlList_t *_MilMoverPath(const TaskForce_t *taskForce)
{
    return taskForce->path != 0 ? PathListGet(taskForce->owner, taskForce->path) : NULL;
}

// Removes the path and then clears the id. An id left behind would make a later call ask for the
// removal of a path already gone.
static void _MilDropPath(TaskForce_t *taskForce)
{
    if (taskForce->path != 0)
        PathListRemove(taskForce->owner, taskForce->path);
    taskForce->path = 0;
}

// The copy leaves the list; with removeOrder its move order goes too, and
// with it the task force's stored path.
static void _MilLeave(_MilMover_t *mover, int32_t removeOrder)
{
    mover->moving = 0;
    // Without removeOrder the order and the rest of the path stay, and the task force goes on with
    // its journey next turn.
    if (!removeOrder)
        return;
    _MilRemoveOrder(mover->copy);
    TaskForce_t *taskForce = _MilMoverTaskForce(mover);
    if (taskForce != NULL)
        _MilDropPath(taskForce);
}

// First phase of a pass: puts the mover into its next sector. A path is stored with the
// destination at the front and the next sector at the end, so the last item is read. It stays on
// the path until _MilEndCheck takes it off, because a held monster needs it again.
static void _MilMoveStep(_MilMover_t *mover, int32_t pass)
{
    TaskForce_t *taskForce = _MilMoverTaskForce(mover);
    // Passes count from 1, so a task force of speed 0 loses its order in the first pass without
    // moving.
    if (taskForce == NULL || MilitaryMoveSpeed(taskForce) < pass) {
        _MilLeave(mover, 1);
        return;
    }
    GdlList_t *path = _MilMoverPath(taskForce);
    const SectorPos_t *last = path != NULL ? (const SectorPos_t *)GdlListGetLast(path) : NULL;
    Sector_t *sector = last != NULL ? _MilSector(*last) : NULL;
    if (sector == NULL) {
        _MilLeave(mover, 1);
        return;
    }
    const SectorPos_t next = *last;
    // The held monster keeps its place and its path. It is left out of this pass's encounters, and
    // _MilEndCheck decides whether it may try again.
    if (taskForce->ownerKind == TASKFORCE_OWNER_MONSTER && MonsterAtSectorPos(next)) {
        mover->held = 1;
        return;
    }
    // _MilCenterHazard reads this set later to lower the risk for races that know the sector.
    RaceSetAdd(&sector->explored, mover->owner);
    MilitaryExploreSector(mover->owner, next);
    _MilWarnTerritory(mover->owner, sector);
    // _MilEncounter looks at the sector the task force stands in, so the position has to change
    // before that phase.
    _MilMoverTaskForce(mover)->sectorPos = next;
}

// The chance of the interceptor to catch a mover on a standing mission in
// the sector, -1 when it cannot.
static int32_t _MilCatchChance(const TaskForce_t *interceptor, const TaskForce_t *mover, const Sector_t *sector)
{
    // Example: an intercept value of 40 against a cloaked mover, with a scan strength of 25 in the
    // sector, gives 40 - 50 + 25 = 15 per cent.
    int32_t chance = MilitaryInterceptValue(interceptor);
    if (mover->cloaked)
        chance -= MILTURN_CLOAK_PENALTY;
    const int32_t owner = interceptor->owner;
    if (_MilIsEmpire(owner)) {
        // An empire needs scan strength in the sector and must be its only holder: for empire 1
        // the mask has to be exactly 2, and a shared 3 fails. Interceptors of other races skip
        // both tests and get no scan bonus.
        if (sector->scanStrength[owner] <= 0 || sector->territoryMask != _MilEmpireBit(owner))
            return -1;
        chance += sector->scanStrength[owner];
    }
    return chance;
}

// The interceptors in reach catch the mover in the sector and jump there:
// 1 when at least one did.
static int32_t _MilIntercept(const TaskForce_t *mover, const Sector_t *sector)
{
    // The set holds copies taken before movement began. Reach is therefore measured from where an
    // interceptor stood then, and only the real task force, looked up below, is moved.
    GHeap_t *interceptors = MilitaryInterceptors();
    const TaskForce_t moverCopy = *mover;
    const int32_t standing = moverCopy.mission == TF_MISSION_STANDBY || moverCopy.mission == TF_MISSION_ENGAGE;
    int32_t caught = 0;
    for (int32_t i = 0; interceptors != NULL && i < GHeapGetSize(interceptors); i++) {
        const TaskForce_t *interceptor = (const TaskForce_t *)GHeapGetElement(interceptors, i);
        // Passed over are the mover's own race, interceptors that have already made their catch
        // this turn, and those farther away than their speed.
        if (interceptor->owner == moverCopy.owner || (i < (int32_t)_interceptorUsed.size() && _interceptorUsed[i]) ||
            PathFindOctileDistance(interceptor->sectorPos, sector->sectorPos) > interceptor->speed)
            continue;
        // Only movers on standby or engage get a chance to slip through. On another mission the
        // mover is caught by every interceptor in reach, without a draw.
        if (standing) {
            const int32_t chance = _MilCatchChance(interceptor, &moverCopy, sector);
            // A chance of 30 succeeds on the draws 0 to 29. When the chance is negative no number
            // is drawn, so reordering these tests would shift all later draws of the sequence.
            if (chance < 0 || RandomInt("military", 2513) % 100 >= chance)
                continue;
        }
        TaskForce_t *real = ShipTaskForceFind(interceptor->taskForceId, 0);
        if (real == NULL)
            continue;
        real->sectorPos = sector->sectorPos;
        // The marks run parallel to the interceptor set by index. The vector grows here if it is
        // shorter than the set.
        if (i >= (int32_t)_interceptorUsed.size())
            _interceptorUsed.resize((size_t)i + 1, 0);
        _interceptorUsed[i] = 1;
        // The loop goes on after a catch, so several interceptors can converge on one mover.
        caught = 1;
    }
    return caught;
}

// Second phase of a pass, run after every mover has stepped. Outside all territory nothing stops a
// move. Inside it, a stopped task force stays in the sector it has just entered, the sector is put
// down for battle, and the order is dropped with the rest of the path.
static void _MilEncounter(_MilMover_t *mover)
{
    TaskForce_t *taskForce = _MilMoverTaskForce(mover);
    const Sector_t *sector = taskForce != NULL ? _MilSector(taskForce->sectorPos) : NULL;
    if (sector == NULL || sector->territoryMask == 0)
        return;
    int32_t stop = 0;
    const StarBase_t *starBase = sector->starBaseId >= 0 ? ShipStarbaseGet(sector->starBaseId) : NULL;
    // A foreign starbase without a treaty stops the mover outright, and the interceptors are not
    // asked, so they stay free for another mover. A starbase of the mover's own race or of a
    // treaty partner leaves the matter to them.
    if (starBase != NULL && starBase->owner != (uint16_t)mover->owner && !_MilHasTreaty(starBase->owner, mover->owner))
        stop = 1;
    else
        stop = _MilIntercept(taskForce, sector);
    if (!stop)
        return;
    _MilEngage(_MilMoverTaskForce(mover)->sectorPos);
    _MilLeave(mover, 1);
}

// The move is complete: the path goes, and so do the copy and the order.
static void _MilArrive(_MilMover_t *mover, const TaskForce_t *taskForce)
{
    _MilEngage(taskForce->sectorPos);
    _MilLeave(mover, 1);
}

// Third phase of a pass: takes the sector just entered off the path and decides whether the mover
// goes on in the next pass, has arrived, or rests until next turn.
static void _MilEndCheck(_MilMover_t *mover, int32_t pass)
{
    TaskForce_t *taskForce = _MilMoverTaskForce(mover);
    const int32_t speed = taskForce != NULL ? MilitaryMoveSpeed(taskForce) : 0;
    if (mover->held) {
        // A monster that waited: at its last move of the turn it stays
        // where it stands, its order kept.
        mover->held = 0;
        // Waiting uses up passes. A monster of speed 3 held in pass 1 tries the same sector again
        // in passes 2 and 3, and if it is still held in pass 3 it leaves the movement with its
        // order and path intact.
        if (taskForce != NULL && pass >= speed) {
            _MilEngage(taskForce->sectorPos);
            _MilLeave(mover, 0);
        }
        return;
    }
    GdlList_t *path = taskForce != NULL ? _MilMoverPath(taskForce) : NULL;
    if (path == NULL || speed < pass || GdlListGetCount(path) == 0) {
        _MilLeave(mover, 1);
        return;
    }
    SectorPos_t *last = (SectorPos_t *)GdlListGetLast(path);
    // The item is freed two lines down, so its position has to be copied out first.
    taskForce->sectorPos = *last;
    GdlListRemove(path, last);
    GdlListFreeItem(path, last);
    // Example: with three sectors on the path and speed 2, pass 1 leaves two and pass 2 leaves
    // one, so the journey continues next turn.
    const int32_t arrived = GdlListGetCount(path) == 0;
    // With passes left, only arrival ends the move. A sector merely passed through is not put down
    // as engaged here.
    if (pass < speed) {
        if (arrived)
            _MilArrive(mover, taskForce);
        return;
    }
    // The last move of this turn.
    _MilEngage(taskForce->sectorPos);
    if (arrived) {
        _MilArrive(mover, taskForce);
        return;
    }
    const int32_t empire = mover->copy->empire;
    if (GCurrentGame.multiPlayer && _MilIsHuman(empire) && empire != GCurrentGame.playerEmpire) {
        // Its owner's machine plots it again.
        _MilLeave(mover, 1);
        return;
    }
    // The order and the remaining path are kept for the next turn.
    _MilLeave(mover, 0);
}

// Why a move order may not move its task force, NULL when it may.
static const char *_MilMoveRefusal(const Order_t *order, const MilitaryOrder_t *data,
                                   const std::vector<_MilMover_t> &movers)
{
    const TaskForce_t *taskForce = ShipTaskForceFind(data->taskForceId, 0);
    if (taskForce == NULL)
        return "no task force has its id";
    if (taskForce->owner != order->empire)
        return "the task force is another race's";
    // The first valid order in the list wins. Two movers for one task force would move it twice in
    // each pass and take two sectors off the same path.
    for (const _MilMover_t &mover : movers)
        if (mover.taskForceId == data->taskForceId)
            return "the task force has another move order";
    return NULL;
}

// All movement runs in passes of one sector each, and every phase is finished for all movers
// before the next begins. Task forces thus advance side by side, and a fast one cannot complete
// its journey before a slow one has started. It works on copies of the orders, so the orders
// themselves can be removed on the way.
void MilitaryProcessMoveOrders(void)
{
    _MilTemplate_t templ;
    _MilTemplateInit(&templ, MILITARY_ORDER_MOVE, -1);
    GdlList_t *copies = OrdersQuery(&templ.order);
    std::vector<_MilMover_t> movers;
    for (const Order_t *copy = (const Order_t *)GdlListGetFirst(copies); copy != NULL;
         copy = (const Order_t *)GdlListGetNext(copy)) {
        const MilitaryOrder_t *data = MilitaryOrderGetData(copy);
        if (data == NULL)
            continue;
        const char *reason = _MilMoveRefusal(copy, data, movers);
        if (reason != NULL) {
            MilitaryReportRefusedOrder("move", copy, reason);
            _MilRemoveOrder(copy);
            continue;
        }
        movers.push_back(_MilMover_t{copy, data->taskForceId, copy->empire, 1, 0});
    }
    int32_t pass = 1;
    // The loop is sure to end, because _MilEndCheck releases a mover no later than the pass that
    // equals its speed.
    for (int32_t any = !movers.empty(); any; pass++) {
        ShipDumpTaskForces("ProcessingMoveSingleSector");
        for (_MilMover_t &mover : movers)
            if (mover.moving)
                _MilMoveStep(&mover, pass);
        ShipDumpTaskForces("CheckTForceEncounter");
        for (_MilMover_t &mover : movers)
            if (mover.moving && !mover.held)
                _MilEncounter(&mover);
        ShipDumpTaskForces("ChckEndMovement");
        // Counted anew after the end check, so movers released in this pass do not call for
        // another.
        any = 0;
        for (_MilMover_t &mover : movers) {
            if (mover.moving)
                _MilEndCheck(&mover, pass);
            any |= mover.moving;
        }
    }
    // The movers point into this list, so it can be freed only after the last pass.
    OrdersFreeQuery(copies);
}

// ---------------------------------------------------------------------------
// Stranding and the interceptors

void MilitaryStrandTaskForces(void)
{
    // Halts travelling task forces of human empires that are on standby or engage and stand
    // outside their supply range. They lose path and move order and stay where they are. It must
    // run before the move orders are collected, or the order would still be carried out.
    for (int32_t i = 0; GTForceList != NULL && i < GHeapGetSize(GTForceList); i++) {
        TaskForce_t *taskForce = (TaskForce_t *)GHeapGetElement(GTForceList, i);
        if (!_MilIsHuman(taskForce->owner) || taskForce->ownerKind != TASKFORCE_OWNER_EMPIRE ||
            taskForce->path == 0 ||
            (taskForce->mission != TF_MISSION_STANDBY && taskForce->mission != TF_MISSION_ENGAGE) ||
            PathFindInTaskForceRange(taskForce, taskForce->sectorPos))
            continue;
        const int32_t id = taskForce->taskForceId;
        // The path is dropped along with the order, as in _MilLeave, so no task force keeps a path
        // that nothing will follow.
        _MilDropPath(taskForce);
        _MilTemplate_t templ;
        _MilTemplateInit(&templ, MILITARY_ORDER_MOVE, id);
        OrdersKill(&templ.order, 1);
    }
}

// Takes a snapshot of the task forces on the intercept mission. MilitaryProcessTurn empties the
// set first; otherwise last turn's entries would remain beside the new ones.
static void _MilCollectInterceptors(void)
{
    GHeap_t *interceptors = MilitaryInterceptors();
    if (interceptors == NULL || GTForceList == NULL)
        return;
    for (int32_t i = 0; i < GHeapGetSize(GTForceList); i++) {
        const TaskForce_t *taskForce = (const TaskForce_t *)GHeapGetElement(GTForceList, i);
        if (taskForce->mission == TF_MISSION_INTERCEPT)
            GHeapInsert(interceptors, taskForce);
    }
    // Entry i of the marks belongs to entry i of the set, so the set must not be sorted or
    // shortened until movement is over.
    _interceptorUsed.assign((size_t)GHeapGetSize(interceptors), 0);
}

// ---------------------------------------------------------------------------
// Retreats

// The sector the escaped ships go to: a neighbour of the start within the
// race's range class when there is one, else any neighbour.
static int32_t _MilRetreatSector(int32_t race, SectorPos_t start, int32_t rangeClass, SectorPos_t *out)
{
    std::vector<SectorPos_t> inRange, any;
    for (int32_t row = start.row - 1; row <= start.row + 1; row++) {
        for (int32_t col = start.col - 1; col <= start.col + 1; col++) {
            const SectorPos_t p = {row, col};
            if (!_MilInGrid(p) || (row == start.row && col == start.col))
                continue;
            // Holds every neighbour in the grid, eight at most and three in a corner. It is drawn
            // from only when none is in range.
            any.push_back(p);
            const int32_t zone = PathFindGetRangeZone(race, p);
            if (zone != PATHFIND_ZONE_NONE && zone <= rangeClass)
                inRange.push_back(p);
        }
    }
    // Either branch makes exactly one draw, so the random sequence advances by the same amount
    // whichever is taken.
    if (!inRange.empty()) {
        *out = inRange[(size_t)(RandomInt("military", 2030) % (int32_t)inRange.size())];
        return 1;
    }
    if (!any.empty()) {
        *out = any[(size_t)(RandomInt("military", 2076) % (int32_t)any.size())];
        return 1;
    }
    // Reached only when no neighbour of the start lies in the grid.
    GASSERT_MSG(0, "There HAS to be a valid sector here!\n");
    return 0;
}

static int32_t _MilOwnerKind(int32_t owner)
{
    // Relies on the order of race numbers: empires first, then minor races below RACE_NONE.
    // RACE_NONE itself and everything above it counts as a monster.
    if (_MilIsEmpire(owner))
        return TASKFORCE_OWNER_EMPIRE;
    return owner < RACE_NONE ? TASKFORCE_OWNER_MINOR : TASKFORCE_OWNER_MONSTER;
}

// A new task force of the ships in the sector: its id, -1 when none was made.
static int32_t _MilRegroup(const std::vector<int32_t> &ships, int32_t owner, SectorPos_t position)
{
    const int32_t id = MilitaryTakeTaskForceId();
    if (id < 0)
        return -1;
    TaskForce_t fresh;
    ShipTaskForceInit(&fresh);
    fresh.taskForceId = (int16_t)id;
    fresh.owner = (uint16_t)owner;
    fresh.mission = TF_MISSION_STANDBY;
    fresh.sectorPos = position;
    fresh.ownerKind = _MilOwnerKind(owner);
    // The list keeps its own copy, and it must be there before ships are added, since
    // ShipTaskForceAddShip names the task force by id. Later changes to fresh would not reach it.
    GHeapInsert(GTForceList, &fresh);
    for (int32_t shipId : ships) {
        const Ship_t *ship = ShipGet(shipId);
        if (ship == NULL || ship->taskForce == id)
            continue;
        // A ship leaves its old task force before it joins the new one, so that it is never listed
        // in two.
        if (ship->taskForce >= 0)
            ShipTaskForceRemoveShip(ship->taskForce, shipId);
        ShipTaskForceAddShip(id, shipId);
    }
    TaskForce_t *taskForce = ShipTaskForceGet(id, 0);
    // All the ships may have been lost in the meantime. The empty task force is then taken out
    // again, before its owner or its sector has heard of it.
    if (taskForce->shipCount == 0) {
        GHeapRemove(GTForceList, taskForce);
        return -1;
    }
    // The default mission is worked out from the task force, so this has to wait until the ships
    // are in it.
    taskForce->mission = ShipTaskForceDefaultMission(taskForce);
    if (fresh.ownerKind != TASKFORCE_OWNER_MONSTER)
        AlienAddTaskForce(owner, (int16_t)id);
    ShipTaskForceAddToSector(taskForce);
    return id;
}

// Moves the ships named by one retreat result to a neighbouring sector. Where they fled from, and
// their range, come from the task force of the first ship listed. If that ship or its task force
// is gone, nothing is done.
static void _MilPlaceRetreat(Result_t *result)
{
    MilitaryResult_t *data = MilitaryResultData(result);
    if (data == NULL || data->shipCount <= 0)
        return;
    const Ship_t *first = ShipGet(data->shipIds[0]);
    const TaskForce_t *taskForce = first != NULL ? ShipTaskForceFind(first->taskForce, 0) : NULL;
    if (taskForce == NULL)
        return;
    SectorPos_t retreat;
    if (!_MilRetreatSector(result->race, taskForce->sectorPos, DetDoubleToInt32Trunc(taskForce->range), &retreat))
        return;
    const int32_t owner = first->owner;
    // Removes moves and missions alike, as the ships named in the result are about to leave this
    // task force.
    _MilRemoveTaskForceOrders(taskForce->taskForceId);
    MilitaryExploreSector(owner, retreat);
    std::vector<int32_t> ships;
    // The payload has room for nine ids while the count may be higher: of 12 ships, the first 9
    // are regrouped.
    const int32_t count = data->shipCount < MIL_RESULT_SHIP_IDS ? data->shipCount : MIL_RESULT_SHIP_IDS;
    for (int32_t i = 0; i < count; i++)
        ships.push_back(data->shipIds[i]);
    // A human's ships stay together in one new task force, whose id goes into the result for its
    // text to name.
    if (_MilIsHuman(owner)) {
        const int32_t id = _MilRegroup(ships, owner, retreat);
        if (id >= 0)
            data->taskForceId = (int16_t)id;
        return;
    }
    // For other owners each ship becomes a task force of its own. Of three ships, the result ends
    // up with the id of the last task force made.
    for (int32_t shipId : ships) {
        const int32_t id = _MilRegroup(std::vector<int32_t>{shipId}, owner, retreat);
        if (id >= 0)
            data->taskForceId = (int16_t)id;
    }
}

void MilitaryPlaceRetreats(void)
{
    if (GTForceList == NULL)
        return;
    // Retreats are gathered before any is handled, because placing one explores a sector and that
    // can add contact results to the very list being walked.
    std::vector<Result_t *> retreats;
    for (Result_t *r = (Result_t *)GdlListGetFirst(ResultsGetList()); r != NULL; r = (Result_t *)GdlListGetNext(r))
        if (r->resultClass == RESULT_MILITARY && MilitaryResultSubKind(r) == MIL_RESULT_RETREAT)
            retreats.push_back(r);
    for (Result_t *r : retreats)
        _MilPlaceRetreat(r);
}

// Drops the attack orders due after combat whose target system already belongs to the attacker's
// race. It has to run before MilitaryResolveMissionStage(1).
void MilitaryDropMetAttackOrders(void)
{
    _MilTemplate_t templ;
    _MilTemplateInit(&templ, MILITARY_ORDER_MISSION, -1);
    templ.data.mission = MISSION_ATTACK;
    templ.data.afterCombat = 1;
    GdlList_t *copies = OrdersQuery(&templ.order);
    for (const Order_t *copy = (const Order_t *)GdlListGetFirst(copies); copy != NULL;
         copy = (const Order_t *)GdlListGetNext(copy)) {
        const MilitaryOrder_t *data = MilitaryOrderGetData(copy);
        TaskForce_t *taskForce = data != NULL ? ShipTaskForceFind(data->taskForceId, 0) : NULL;
        const SolarSystem_t *system = data != NULL ? _MilSystemOf(_MilSector(data->sectorPos)) : NULL;
        if (taskForce == NULL || system == NULL || taskForce->owner != system->owner)
            continue;
        // The mission is reset as well, so the task force does not stand there as an attacker
        // without an order.
        taskForce->mission = ShipTaskForceDefaultMission(taskForce);
        _MilRemoveOrder(copy);
    }
    OrdersFreeQuery(copies);
}

// ---------------------------------------------------------------------------
// Hazards

// The chance in per cent that a kind-0 object destroys a ship of the role,
// 0 for a role it spares.
static int32_t _MilLossChance(int32_t role)
{
    switch (role) {
    case 0: return 95;
    case 1: return 80;
    case 2: return 15;
    case 3: return 10;
    case 4: return 5;
    case SHIP_ROLE_COLONY: return 50;
    case SHIP_ROLE_TROOPS: return 70;
    // Also takes the -1 that _MilClassRole gives for a class without a record.
    default: return 0;
    }
}

// Counts for one sector, indexed by empire. Ships of other races are struck too but not counted,
// since only empires get a report.
typedef struct _MilHazardTally_t {
    int32_t lost[MAX_EMPIRES];
    int32_t damaged[MAX_EMPIRES];
} _MilHazardTally_t;

// The task forces in the sector (ids), owners up to "no empire".
static std::vector<int32_t> _MilHazardTaskForces(SectorPos_t position)
{
    // The ids are copied out because destroying ships may change the sector's own list during the
    // walk. The caller must already have checked the position and that the list exists.
    std::vector<int32_t> ids;
    const Sector_t *ext = &GGalaxy.sectors[SectorIndex(position.row, position.col)];
    for (const int16_t *item = (const int16_t *)GdlListGetFirst(ext->taskForces); item != NULL;
         item = (const int16_t *)GdlListGetNext(item)) {
        const TaskForce_t *taskForce = ShipTaskForceFind(*item, 0);
        if (taskForce != NULL && taskForce->owner <= RACE_NONE)
            ids.push_back(*item);
    }
    return ids;
}

// Copied for the same reason: the ship array of a task force changes as its ships are destroyed.
static std::vector<int32_t> _MilShipsOf(int32_t taskForceId)
{
    std::vector<int32_t> ships;
    const TaskForce_t *taskForce = ShipTaskForceFind(taskForceId, 0);
    for (int32_t i = 0; taskForce != NULL && i < taskForce->shipCount && i < MAX_SHIPS_PER_TASKFORCE; i++)
        ships.push_back(taskForce->ships[i]);
    return ships;
}

static void _MilCenterHazard(const Sector_t *sector, _MilHazardTally_t *tally)
{
    for (int32_t taskForceId : _MilHazardTaskForces(sector->sectorPos)) {
        for (int32_t shipId : _MilShipsOf(taskForceId)) {
            const Ship_t *ship = ShipGet(shipId);
            if (ship == NULL || ShipClassGetMove(ship->classId) >= MILTURN_SAFE_MOVE)
                continue;
            const int32_t owner = ship->owner;
            int32_t chance = _MilLossChance(_MilClassRole(ship->classId));
            // Must stand before the bonus below, whose lower limit of 1 would otherwise put spared
            // roles at risk.
            if (chance == 0)
                continue;
            // Role 1 goes from 80 to 60 in a sector its race has explored. Role 4 would go from 5
            // to -15 and is kept at 1, so knowing the sector never removes the danger altogether.
            if (RaceSetHas(&sector->explored, owner)) {
                chance -= MILTURN_EXPLORED_BONUS;
                if (chance < 1)
                    chance = 1;
            }
            if (RandomInt("military", 1531) % 100 >= chance)
                continue;
            ShipTaskForceDestroyShip(taskForceId, shipId);
            if (_MilIsEmpire(owner))
                tally->lost[owner]++;
        }
    }
}

// Works without a draw: each ship in the sector takes the same damage, and its classValue and hull
// together decide what is left of it.
static void _MilDarkHazard(const Sector_t *sector, _MilHazardTally_t *tally)
{
    for (int32_t taskForceId : _MilHazardTaskForces(sector->sectorPos)) {
        for (int32_t shipId : _MilShipsOf(taskForceId)) {
            Ship_t *ship = ShipGet(shipId);
            if (ship == NULL)
                continue;
            const int32_t owner = ship->owner;
            // A ship with classValue 50 and hull 100 has 150 against 225 and is destroyed.
            if (ship->classValue + ship->hull < MILTURN_DARK_DAMAGE) {
                ShipTaskForceDestroyShip(taskForceId, shipId);
                if (_MilIsEmpire(owner))
                    tally->lost[owner]++;
            } else if (ship->classValue < MILTURN_DARK_DAMAGE) {
                // classValue absorbs its share without being used up, and the hull bears the rest:
                // with classValue 100 and hull 200, the hull loses 125 and 75 remain. A ship whose
                // classValue is 225 or more is untouched.
                ship->hull -= MILTURN_DARK_DAMAGE - ship->classValue;
                if (_MilIsEmpire(owner))
                    tally->damaged[owner]++;
            }
        }
    }
}

// Each empire with losses or damage in the sector gets its own result, visible to it alone and
// holding only its own figures.
static void _MilPostHazards(const _MilHazardTally_t *tally, int32_t subKind, SectorPos_t position)
{
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (tally->lost[e] == 0 && tally->damaged[e] == 0)
            continue;
        MilitaryResult_t *data = MilitaryPostResult(e, _MilEmpireBit(e), subKind, MIL_RESULT_FLAG_REPORT);
        if (!GASSERT(data != NULL))
            continue;
        data->shipCount = tally->lost[e];
        if (subKind == MIL_RESULT_HAZARD_DAMAGED)
            data->transportsLost = tally->damaged[e];
        data->sectorPos = position;
    }
}

// Works on the engaged set, so it must run after movement and after _MilEngageEveryTaskForce. The
// latter adds the sectors of task forces that did not move, which puts them at risk every turn
// they stay.
void MilitaryApplyHazards(void)
{
    GHeap_t *engaged = MilitaryEngagedSectors();
    if (engaged == NULL || GGalaxy.sectors == NULL)
        return;
    std::vector<SectorPos_t> sectors;
    for (int32_t i = 0; i < GHeapGetSize(engaged); i++)
        sectors.push_back(*(const SectorPos_t *)GHeapGetElement(engaged, i));
    for (const SectorPos_t &position : sectors) {
        const Sector_t *sector = _MilSector(position);
        if (sector == NULL || sector->stellarIndex < 0 || sector->stellarIndex >= (int32_t)GGalaxy.stellarCount ||
            GGalaxy.sectors[SectorIndex(position.row, position.col)].taskForces == NULL)
            continue;
        // A fresh tally for each sector, so an empire struck in two places gets two results.
        _MilHazardTally_t tally;
        std::memset(&tally, 0, sizeof(tally));
        switch (GalaxyGetStellarObject(sector->stellarIndex)->kind) {
        case STELLAR_KIND_SECTOR_CENTRE:
            _MilCenterHazard(sector, &tally);
            _MilPostHazards(&tally, MIL_RESULT_HAZARD_LOST, position);
            break;
        case STELLAR_KIND_DARK:
            _MilDarkHazard(sector, &tally);
            _MilPostHazards(&tally, MIL_RESULT_HAZARD_DAMAGED, position);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Repair and scrapped starbases

double MilitaryRepairRate(SectorPos_t position)
{
    // The best source alone counts: a system with a starbase beside it still gives 0.1. The owner
    // of either plays no part.
    const Sector_t *sector = _MilSector(position);
    if (_MilSystemOf(sector) != NULL)
        return 0.1;
    if (sector != NULL && sector->starBaseId >= 0 && ShipStarbaseGet(sector->starBaseId) != NULL)
        return 0.05;
    return 0.01;
}

void MilitaryRepairTaskForces(void)
{
    for (int32_t i = 0; GTForceList != NULL && i < GHeapGetSize(GTForceList); i++) {
        TaskForce_t *taskForce = (TaskForce_t *)GHeapGetElement(GTForceList, i);
        ShipTaskForceRecalculate(taskForce);
        const double rate = MilitaryRepairRate(taskForce->sectorPos);
        for (int32_t slot = 0; slot < taskForce->shipCount && slot < MAX_SHIPS_PER_TASKFORCE; slot++) {
            Ship_t *ship = ShipGet(taskForce->ships[slot]);
            ShipClassRecord_t record;
            std::memset(&record, 0, sizeof(record));
            if (ship == NULL || !ShipClassGet(ship->classId, &record) || ship->hull >= record.hull)
                continue;
            // A ship of a class with hull 200 that is down to 80 reaches 100 in a system, 90 at a
            // starbase and 82 in open space. The fraction is dropped, so a class with a hull below
            // 100 gains nothing in open space.
            const int32_t hull = DetDoubleToInt32Trunc((double)record.hull * rate + (double)ship->hull);
            ship->hull = hull < record.hull ? hull : record.hull;
            // Restored in full at the first repair, while the hull comes back step by step.
            ship->classValue = record.classValue;
        }
    }
}

void MilitaryScrapStarbases(void)
{
    _MilTemplate_t templ;
    _MilTemplateInit(&templ, MILITARY_ORDER_SCRAP_BASE, -1);
    GdlList_t *copies = OrdersQuery(&templ.order);
    for (const Order_t *copy = (const Order_t *)GdlListGetFirst(copies); copy != NULL;
         copy = (const Order_t *)GdlListGetNext(copy)) {
        const MilitaryOrder_t *data = MilitaryOrderGetData(copy);
        const StarBase_t *starBase = data != NULL ? ShipStarbaseGet(data->starBaseId) : NULL;
        // The starbase may have been lost earlier in the turn; its order is then passed over
        // without a report.
        if (starBase == NULL)
            continue;
        if (starBase->owner != copy->empire) {
            MilitaryReportRefusedOrder("scrap", copy, "the starbase is another race's");
            continue;
        }
        ShipStarbaseRemove(data->starBaseId);
    }
    OrdersFreeQuery(copies);
    // Clears all scrap orders together, including the refused and the passed over, so none comes
    // up again next turn.
    OrdersKill(&templ.order, 1);
}

// ---------------------------------------------------------------------------
// The turn step

static void _MilEngageEveryTaskForce(void)
{
    // Adds the sectors of task forces that stood still, so that arrivals and residents of a sector
    // are considered together.
    for (int32_t i = 0; GTForceList != NULL && i < GHeapGetSize(GTForceList); i++)
        _MilEngage(((const TaskForce_t *)GHeapGetElement(GTForceList, i))->sectorPos);
}

// The set is emptied when MilitaryProcessTurn starts, so a sector counts only if it is added
// during the turn and before _MilAttackSystems runs.
void MilitaryAddAttackSector(SectorPos_t position)
{
    GHeap_t *attacks = MilitaryAttackSectors();
    if (attacks != NULL)
        GHeapInsertUnique(attacks, &position);
}

// Every attacked sector in sector order, its system attacked by the task
// forces on the attack mission there.
static void _MilAttackSystems(void)
{
    GHeap_t *attacks = MilitaryAttackSectors();
    if (attacks == NULL)
        return;
    // Sorting fixes the order of the attacks, whatever order the sectors were added in.
    GHeapSort(attacks, SectorPosCompare);
    for (int32_t i = 0; i < GHeapGetSize(attacks); i++) {
        const SectorPos_t position = *(const SectorPos_t *)GHeapGetElement(attacks, i);
        MilitaryAttackSystem(position);
    }
}

// Runs the whole military step in a fixed order: paths, missions, movement, battles, retreats,
// attacks on systems, hazards, repair and scrapping. Most steps use what the one before left
// behind, chiefly the sets of interceptors, engaged sectors and attacked sectors. The orders are
// read from the order list and not from the argument. Without a task force list nothing is done,
// and the result is 1 either way.
int32_t MilitaryProcessTurn(GdlList_t *militaryOrders)
{
    (void)militaryOrders;
    if (GTForceList == NULL)
        return 1;
    for (RaceSet &warned : _territoryWarned)
        RaceSetClear(&warned);
    ShipDumpTaskForces("Start of Military");
    GHeapClear(MilitaryInterceptors());
    GHeapClear(MilitaryAttackSectors());
    // Goes with the interceptor set cleared above, as the two are matched by index.
    _interceptorUsed.clear();

    ShipDumpTaskForces("PreProcessMoveOrders");
    MilitaryRecomputeMovePaths();

    ShipDumpTaskForces("ProcessMissionOrders");
    MilitaryResolveMissionStage(0);
    // Follows the first mission stage, so that the missions are read as that stage leaves them.
    _MilCollectInterceptors();

    ShipDumpTaskForces("Detect And Strand Ships");
    MilitaryStrandTaskForces();
    // Must be emptied before movement, which starts filling it again through _MilEngage.
    GHeapClear(MilitaryEngagedSectors());
    // Movement changes positions without touching the sectors' task force lists. They are thrown
    // away here and rebuilt afterwards, and until then nothing may read them.
    ShipSectorTaskForceListsFree();

    ShipDumpTaskForces("ProcessMoveOrders");
    // The flag suspends movement only. Battles, attacks, hazards and repairs still take place,
    // with the task forces where they stand.
    if ((GCurrentGame.incidentFlags & MILITARY_INCIDENT_NO_MOVEMENT) == 0)
        MilitaryProcessMoveOrders();
    ShipSectorTaskForceListsRebuild();
    ShipCheckMonsterTaskForces();

    ShipDumpTaskForces("Setup Engagement");
    _MilEngageEveryTaskForce();
    GHeapSort(MilitaryEngagedSectors(), SectorPosCompare);
    ShipDumpTaskForces("Setup Engagement");
    BattleProcessTurn();
    ShipCheckMonsterTaskForces();
    // Reads the retreat results, so it has to come after the battles.
    MilitaryPlaceRetreats();
    MilitaryDropMetAttackOrders();

    ShipDumpTaskForces("Retreat Combat");
    MilitaryResolveMissionStage(1);

    ShipDumpTaskForces("Attack System Orders");
    _MilAttackSystems();

    ShipDumpTaskForces("Process Terrain");
    MilitaryApplyHazards();

    ShipDumpTaskForces("Repair");
    ShipCheckMonsterTaskForces();
    // Comes after the hazards, so damage taken this turn already gets its first repair.
    MilitaryRepairTaskForces();

    ShipDumpTaskForces("Scrap Base");
    // Last of all, so a starbase due to be scrapped still stops movers and still gives its repair
    // rate this turn.
    MilitaryScrapStarbases();

    ShipDumpTaskForces("End Military Turn");
    return 1;
}

// Each level in field 5 adds a tenth to the race's own combat factor: level 3 with a factor of 2
// gives 1.3 * 2 = 2.6. A race without a record gives 0.0, so a caller must not divide by the
// result unchecked.
double MilitaryRaceStrengthFactor(int32_t raceId)
{
    if (!RaceRecordsLoaded() || raceId < 0 || raceId >= RACE_MAX)
        return 0.0;
    const RaceDef_t *record = RaceRecord(raceId);
    if (record == NULL)
        return 0.0;
    return ((double)ResearchFieldLevel(raceId, 5) * 0.1 + 1.0) * (double)record->combatFactor;
}
