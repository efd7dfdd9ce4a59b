// Energy allocation: the power state. The turn step is not built yet.
#include "source/game/economy/energy.h"

#include <cstring>

#include "lib/containers/gdllist.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/turn/orders.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

#define ENERGY_NO_INHABITANTS 0xFFFF

// The owner's pending energy order for the structure of the system, copied
// into out; 0 when there is none.
static int32_t _EnergyFindPendingOrder(int32_t owner, int16_t systemId, int32_t structureId, EnergyOrder_t *out)
{
    Order_t *query = OrdersNew(ORDER_ENERGY, owner);
    if (!GASSERT(query != NULL))
        return 0;
    GdlList_t *orders = OrdersQuery(query);
    OrdersFree(query);
    int32_t found = 0;
    for (const Order_t *order = (const Order_t *)GdlListGetFirst(orders); order != NULL && !found;
         order = (const Order_t *)GdlListGetNext(order)) {
        const EnergyOrder_t *data = (const EnergyOrder_t *)order->data;
        if (data != NULL && order->size >= sizeof(EnergyOrder_t) && data->systemId == systemId &&
            data->structureId == structureId) {
            *out = *data;
            found = 1;
        }
    }
    OrdersFreeQuery(orders);
    return found;
}

int32_t EnergyPowerState(int16_t systemId, int32_t structureId, EnergyOrder_t *out)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (_EnergyFindPendingOrder(system->owner, systemId, structureId, out))
        return out->powered != 0 ? ENERGY_STATE_ORDER_ON : ENERGY_STATE_ORDER_OFF;
    const SolarStructure_t *entry = SolarFindStructure(systemId, (StructureId)structureId);
    if (entry == NULL)
        return ENERGY_STATE_NO_STRUCTURE;
    out->systemId = systemId;
    out->structureId = (int16_t)structureId;
    if (system->owner >= MAX_EMPIRES && system->inhabitants != ENERGY_NO_INHABITANTS)
        out->powered = entry->count;
    else
        out->powered = entry->powered;
    return out->powered != 0 ? ENERGY_STATE_POWERED : ENERGY_STATE_UNPOWERED;
}

void EnergyProcessTurn(void) {}
