// Ship and system units.
#include "source/ai/aiunit.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aitask.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"

AIShipUnit_t *AIUnitCreateShipUnit(int16_t shipId)
{
    const Ship_t *ship = ShipGet(shipId);
    if (!GASSERT_MSG(ship != NULL, "ship != NULL"))
        return NULL;
    const int32_t role = ShipClassGetRole(ship->classId);
    if (!GASSERT_MSG(role >= 0, "retval != FALSE"))
        return NULL;
    HashTable_t *table = AIShipUnitTable();
    if (!GASSERT(table != NULL))
        return NULL;
    AIShipUnit_t *unit = (AIShipUnit_t *)HashTableAllocItem(table, sizeof(AIShipUnit_t));
    if (!GASSERT(unit != NULL))
        return NULL;
    std::memset(unit, 0, sizeof(*unit));
    unit->shipId = shipId;
    unit->role = (int16_t)role;
    unit->previousTask = -1;
    unit->taskId = -1;
    unit->reserved8 = -1;
    unit->goal.row = unit->goal.col = -1;
    HashTableInsert(table, unit);
    return unit;
}

AIShipUnit_t *AIUnitGetShipUnit(int16_t shipId)
{
    HashTable_t *table = AIShipUnitTable();
    return table != NULL ? (AIShipUnit_t *)HashTableFind(table, &shipId) : NULL;
}

void AIUnitDestroyShipUnit(AIShipUnit_t *unit)
{
    if (unit == NULL)
        return;
    if (unit->taskId != -1) {
        AITask_t *task = AITaskGet(unit->taskId);
        if (task != NULL)
            AITaskReleaseShip(task, unit->shipId);
    }
    HashTable_t *table = AIShipUnitTable();
    if (table != NULL && HashTableRemove(table, unit))
        HashTableFreeItem(table, unit);
}

int32_t AIUnitRoleHasResource(int32_t role) { return (role >= 0 && role <= 5) || role == AI_ROLE_TRANSPORT; }

int32_t AIUnitGetResourceType(int16_t shipId)
{
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (!GASSERT_MSG(unit != NULL, "shipUnit != NULL"))
        return 1;
    if (unit->role >= 0 && unit->role <= 5)
        return unit->role + 1;
    if (unit->role == AI_ROLE_TRANSPORT)
        return 7;
    GASSERT_MSG(0, "Invalid AI resource type encountered");
    return 1;
}

AISystemUnit_t *AIUnitCreateSystemUnit(int16_t systemId)
{
    HashTable_t *table = AISystemUnitTable();
    if (!GASSERT(table != NULL))
        return NULL;
    AISystemUnit_t *unit = (AISystemUnit_t *)HashTableAllocItem(table, sizeof(AISystemUnit_t));
    if (!GASSERT(unit != NULL))
        return NULL;
    std::memset(unit, 0, sizeof(*unit));
    unit->systemId = systemId;
    unit->taskId = -1;
    unit->ownerTaskId = -1;
    HashTableInsert(table, unit);
    return unit;
}

AISystemUnit_t *AIUnitGetSystemUnit(int16_t systemId)
{
    HashTable_t *table = AISystemUnitTable();
    return table != NULL ? (AISystemUnit_t *)HashTableFind(table, &systemId) : NULL;
}

void AIUnitDestroySystemUnit(AISystemUnit_t *unit)
{
    if (unit == NULL)
        return;
    if (unit->taskId != -1) {
        AITask_t *task = AITaskGet(unit->taskId);
        if (task != NULL)
            AITaskReleaseSystem(task, unit->systemId);
    }
    if (unit->ownerTaskId != -1) {
        AITask_t *task = AITaskGet(unit->ownerTaskId);
        if (task != NULL)
            AITaskReleaseSystem(task, unit->systemId);
    }
    HashTable_t *table = AISystemUnitTable();
    if (table != NULL && HashTableRemove(table, unit))
        HashTableFreeItem(table, unit);
}
