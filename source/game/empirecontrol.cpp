// Who plays an empire: its elimination, and the hand-over between a human
// player and the computer with the production queues that go with it.
#include "source/game/empire.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empirepriv.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"
#include "source/game/turn/orders.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// ---------------------------------------------------------------------------
// Elimination and hand-over

// Kills every order of the empire that matches a template of the type.
static void _EmpireKillOrders(int32_t empireId, int32_t typeId)
{
    // The template, built by OrdersNew for this type and empire, says what to match; it is this
    // function's own, freed once the kill is done. Passing 1 kills all matches in a single call,
    // where EmpireEliminate passes 0 to take ship updates one at a time.
    Order_t *templateOrder = OrdersNew(typeId, empireId);
    if (templateOrder == NULL)
        return;
    OrdersKill(templateOrder, 1);
    OrdersFree(templateOrder);
}

// Takes the empire apart in a fixed order: ship updates, task forces, starbases, remaining orders,
// then who plays it, and last the morale, alien and intel follow-ups. The result is 0 on both the
// refused and the finished path, so it tells the caller nothing.
int32_t EmpireEliminate(int32_t empireId)
{
    if (!GASSERT(empireId < MAX_EMPIRES) || empireId < 0)
        return 0;

    // Pending ship updates, one by one (a template without payload matches
    // each of them).
    Order_t shipUpdates;
    // Zeroing leaves the payload empty and sets just the empire and type to match on. Being a
    // local, this template needs no OrdersFree.
    std::memset(&shipUpdates, 0, sizeof(shipUpdates));
    shipUpdates.empire = (uint16_t)empireId;
    shipUpdates.typeId = ORDER_MP_SHIP_UPDATE;
    // The query serves only to count the matches; its list is freed before the first kill, and the
    // count then bounds the loop, which also ends early when a kill returns 0.
    GdlList_t *pending = OrdersQuery(&shipUpdates);
    const int32_t count = pending != NULL ? GdlListGetCount(pending) : 0;
    if (pending != NULL)
        OrdersFreeQuery(pending);
    for (int32_t n = 0; n < count; n++)
        if (!OrdersKill(&shipUpdates, 0))
            break;

    // The task forces go while the race is still alive.
    GdlList_t *taskForces = AlienGetTaskForceList(empireId);
    const int32_t forceCount = taskForces != NULL ? GdlListGetCount(taskForces) : 0;
    if (forceCount > 0) {
        // The ids are copied out first, so the walk over the task force list is finished before
        // the first ShipTaskForceDelete runs.
        int16_t *ids = (int16_t *)MemoryAllocStrategic((size_t)forceCount * sizeof(int16_t));
        if (GASSERT(ids != NULL)) {
            int32_t n = 0;
            for (int16_t *item = (int16_t *)GdlListGetFirst(taskForces); item != NULL && n < forceCount;
                 item = (int16_t *)GdlListGetNext(item))
                ids[n++] = *item;
            for (int32_t i = 0; i < n; i++)
                ShipTaskForceDelete(ids[i]);
            MemoryFree(ids);
        }
    }

    ShipStarbaseRemoveOwner(empireId);

    _EmpireKillOrders(empireId, ORDER_MILITARY);
    _EmpireKillOrders(empireId, ORDER_ECONOMY);
    _EmpireKillOrders(empireId, ORDER_INVALID);

    // One bit per empire: empire 3 gives 8, so a humanMask of 0x0B becomes 0x03 and lostMask gains
    // 8. The range check at the top keeps the shift within 0 to 4, which fits the byte.
    const uint8_t bit = (uint8_t)(1u << empireId);
    if (GCurrentGame.humanMask & bit) {
        // Only an empire a human was playing is entered in lostMask; a computer empire has its
        // race agent destroyed instead.
        GCurrentGame.humanMask &= (uint8_t)~bit;
        GCurrentGame.lostMask |= bit;
    } else {
        GameAIDestroyRaceAgent(empireId);
    }
    // The people of the fallen empire lose heart wherever they live.
    for (int32_t id = 0; GGalaxy.systems != NULL && id < (int32_t)GGalaxy.systemCount; id++)
        if (GalaxyGetSystem(id)->inhabitants == (uint16_t)empireId)
            SolarReduceMorale((int16_t)id, EMPIRE_ELIMINATION_MORALE);
    AlienEliminate(empireId);
    IntelEmpireEliminated(empireId);
    return 0;
}

// The agent is fetched or created first, then the empire's orders are dropped, and only then are
// builds chosen, so what EconomyChooseBuild sets up is not swept away by OrdersRemoveEmpire.
void EmpireHandToAI(int32_t empireId)
{
    if (!_EmpireIsValid(empireId))
        return;
    GameAIGetOrCreateRaceAgent(empireId);
    OrdersRemoveEmpire(empireId);
    if (GEmpires[empireId].provinceList != NULL) {
        for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpires[empireId].provinceList); item != NULL;
             item = (int16_t *)GdlListGetNext(item)) {
            GalaxyGetSystem(*item)->controlKind = SOLAR_CONTROL_COMPUTER;
            // The old queue goes before the new choice; in the other order the fresh build would
            // be freed with it.
            ProductionQueueFree(*item);
            EconomyChooseBuild(*item);
        }
    }
    if (GWTForce != NULL) {
        for (int32_t i = 0; i < GWTForce->curSize; i++) {
            // Elements are stored by value in one byte array, so entry i starts at i *
            // elementSize. The walk covers the task forces of all empires and picks this one's by
            // owner.
            TaskForce_t *taskForce = (TaskForce_t *)(GWTForce->elements + (size_t)i * GWTForce->elementSize);
            if (taskForce->owner == (uint16_t)empireId) {
                taskForce->mission = 5;
                taskForce->path = 0;
            }
        }
    }
}

// Systems under computer control are skipped, so controlKind must be set before this is called.
void EmpireUpdateProductionQueues(int32_t empireId)
{
    if (!_EmpireIsValid(empireId) || GEmpires[empireId].provinceList == NULL)
        return;
    for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpires[empireId].provinceList); item != NULL;
         item = (int16_t *)GdlListGetNext(item)) {
        if (GalaxyGetSystem(*item)->controlKind == SOLAR_CONTROL_HUMAN)
            ProductionQueueUpdate(*item);
    }
}

void EmpireHandToPlayer(int32_t empireId)
{
    if (!_EmpireIsValid(empireId))
        return;
    // Reverses EmpireHandToAI for the agent and the control kind; orders and task force missions
    // are left as they are.
    GameAIDestroyRaceAgent(empireId);
    if (GEmpires[empireId].provinceList != NULL)
        for (int16_t *item = (int16_t *)GdlListGetFirst(GEmpires[empireId].provinceList); item != NULL;
             item = (int16_t *)GdlListGetNext(item))
            GalaxyGetSystem(*item)->controlKind = SOLAR_CONTROL_HUMAN;
    // Has to follow the loop above: before it, the systems still marked for the computer would be
    // passed over and their queues not updated.
    EmpireUpdateProductionQueues(empireId);
}
