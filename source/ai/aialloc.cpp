// The allocation of an empire agent's resources to its tasks.
#include "source/ai/aialloc.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/ai/aiempire.h"
#include "source/ai/aimileval.h"
#include "source/ai/aisysdev.h"
#include "source/ai/aitask.h"
#include "source/ai/aiunit.h"
#include "source/ai/aipatrol.h"
#include "source/game/economy/econbuild.h"
#include "source/game/economy/economy.h"
#include "source/game/military/shipclass.h"
#include "source/game/ship.h"
#include "source/game/turn/orders.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"

// Shares out an agent's per-turn credits, Virellium, star systems and ships among its tasks, then
// spends its credit allotments. AIAllocate drives it: tasks are planned, a funding list is built
// and walked, a ship list replaces it for the ship sweeps, and the funding list is built again for
// spending. The agent's priority list, candidate systems and free ships are shared working lists
// that the steps refill, so a step sees what the last builder left there. The refusal value below
// is compared exactly, so evaluators must return it as the bare constant.
#define AI_EVAL_NOT_WANTED (-1.0)

// Rows are indexed by empire id, so their order matters. Within a row, a category further left is
// served first by AIAllocSpendAllotments.
static const int32_t _aiExpenditureOrder[MAX_EMPIRES][3] = {
    {AI_EXPENDITURE_SHIPS, AI_EXPENDITURE_STRUCTURES, AI_EXPENDITURE_DIPLOMACY},
    {AI_EXPENDITURE_DIPLOMACY, AI_EXPENDITURE_STRUCTURES, AI_EXPENDITURE_SHIPS},
    {AI_EXPENDITURE_STRUCTURES, AI_EXPENDITURE_DIPLOMACY, AI_EXPENDITURE_SHIPS},
    {AI_EXPENDITURE_SHIPS, AI_EXPENDITURE_STRUCTURES, AI_EXPENDITURE_DIPLOMACY},
    {AI_EXPENDITURE_STRUCTURES, AI_EXPENDITURE_SHIPS, AI_EXPENDITURE_DIPLOMACY},
};
static const int32_t _aiCrisisOrder[3] = {AI_EXPENDITURE_DIPLOMACY, AI_EXPENDITURE_SHIPS, AI_EXPENDITURE_STRUCTURES};

const int32_t *AIAllocExpenditureOrder(int32_t empireId)
{
    if (empireId < 0 || empireId >= MAX_EMPIRES)
        return _aiCrisisOrder;
    return _aiExpenditureOrder[empireId];
}

const int32_t *AIAllocCrisisOrder(void) { return _aiCrisisOrder; }

// ---------------------------------------------------------------------------
// The priority list

// The types whose holders keep their ships while assembled and ready.
static int32_t _AIAllocHoldsWhenReady(const AITask_t *task)
{
    switch (task->type) {
    case AI_TASK_EXPLORE:
    case AI_TASK_COLONIZE:
    case AI_TASK_BUILD_BASE:
    case AI_TASK_INVADE:
    case AI_TASK_ATTACK:
        return 1;
    // A patrol is the one type whose answer depends on more than its type: an unengaged patrol
    // lets its ships be reassigned even when it is ready.
    case AI_TASK_PATROL:
        return AIPatrolIsEngaged((AITask_t *)task);
    default:
        return 0;
    }
}

// Must agree with _AIAllocHoldsWhenReady: a ready holder stays off the ship list, so AIAllocShips
// can neither offer it more ships nor drop it, while AIAllocCollectFreeShips keeps its ships off
// the free list.
int32_t AIAllocTypeInPass(const AITask_t *root, int32_t pass)
{
    AITask_t *task = (AITask_t *)root;
    switch (root->type) {
    case AI_TASK_EXPLORE:
    case AI_TASK_COLONIZE:
    case AI_TASK_INVADE:
    case AI_TASK_ATTACK:
        if (pass == AI_ALLOC_PASS_FUNDING)
            return 0;
        // Being ready is not enough; a root still in state 0 is listed and may be given ships.
        return !(root->state != 0 && AITaskIsReady(task));
    case AI_TASK_BUILD_BASE:
        if (pass == AI_ALLOC_PASS_FUNDING)
            return 1;
        return !(root->state != 0 && AITaskIsReady(task));
    case AI_TASK_PATROL:
        if (pass == AI_ALLOC_PASS_FUNDING)
            return 1;
        return !(AIPatrolIsEngaged(task) && root->state != 0 && AITaskIsReady(task));
    case AI_TASK_RAID:
    case AI_TASK_TERRAFORM:
    case AI_TASK_TRAIN:
    case AI_TASK_REPAIR:
    case AI_TASK_HARASS:
        return 1;
    case AI_TASK_SYSTEM_DEVELOPMENT:
    case AI_TASK_BUILD_SHIP:
    case AI_TASK_ACCEPT_PROPOSAL:
    case AI_TASK_OFFER_PROPOSAL:
    case AI_TASK_BUILD_WONDER:
        return pass == AI_ALLOC_PASS_FUNDING;
    default:
        GASSERT_MSG(0, "Invalid task type encountered");
        return 0;
    }
}

void AIAllocBuildPriorityList(AIAgent_t *agent, int32_t pass)
{
    if (agent == NULL)
        return;
    AIAgentClearPriorityList(agent->id);
    AIIdSnapshot_t ids = AIIdListSnapshot(agent->tasks);
    for (int32_t i = 0; i < ids.count; i++) {
        AITask_t *root = AITaskGet(ids.ids[i]);
        if (root == NULL || root->parentId != -1 || !AIAllocTypeInPass(root, pass))
            continue;
        // Only roots are considered, so a tree of tasks yields one entry at most. The entry pairs
        // the active task's id with the root's priority, and a subtask therefore competes with its
        // root's weight.
        AIAgentAddPriorityEntry(agent->id, AITaskActive(root)->id, root->priority);
    }
    AIIdSnapshotFree(&ids);
}

// ---------------------------------------------------------------------------
// Funding

void AIAllocReclaimPerTurnCredits(AIAgent_t *agent, const AIPriorityEntry_t *entry)
{
    for (const AIPriorityEntry_t *other = (const AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList);
         other != NULL; other = (const AIPriorityEntry_t *)GdlListGetNext(other)) {
        // Strictly lower priority only: tasks of equal priority never take credits from each
        // other, and the entry never takes from itself.
        if (other->priority >= entry->priority)
            continue;
        AITask_t *task = AITaskGet(other->taskId);
        if (task == NULL)
            continue;
        AIResource_t *perTurn = &task->resources[AI_RESOURCE_PER_TURN];
        if (perTurn->numAssigned == 0)
            continue;
        // A task that has a system and its full per-turn amount is already at work and keeps it.
        // With a system but 2 of 3 credits, or with 3 of 3 and no system, it loses all it holds.
        if (task->resources[AI_RESOURCE_SYSTEM].numAssigned > 0 && perTurn->numAssigned >= perTurn->numWanted)
            continue;
        AIAgentReleaseCredits(agent->id, 0, perTurn->numAssigned);
        perTurn->numAssigned = 0;
    }
}

void AIAllocCollectCandidateSystems(AIAgent_t *agent, const AIPriorityEntry_t *entry)
{
    AITask_t *task = AITaskGet(entry->taskId);
    if (task == NULL)
        return;
    AIIdSnapshot_t ids = AIIdListSnapshot(agent->systemUnits);
    for (int32_t i = 0; i < ids.count; i++) {
        const AISystemUnit_t *unit = AIUnitGetSystemUnit(ids.ids[i]);
        if (unit == NULL || unit->taskId != -1)
            continue;
        // ownerTaskId is a looser claim than taskId: the system is still offered unless that other
        // task exists and has a planned build there. The entry's own task is not held back by its
        // own claim.
        if (unit->ownerTaskId != -1 && unit->ownerTaskId != task->id) {
            AITask_t *own = AITaskGet(unit->ownerTaskId);
            if (own != NULL && AISysDevHasPlannedBuild(own, unit->systemId))
                continue;
        }
        const double value = AITaskEvaluateSystem(task, unit->systemId);
        if (value != AI_EVAL_NOT_WANTED)
            AIAgentAddCandidateSystem(agent->id, unit->systemId, value);
    }
    AIIdSnapshotFree(&ids);
}

void AIAllocFundTask(AIAgent_t *agent, const AIPriorityEntry_t *entry)
{
    AITask_t *task = AITaskGet(entry->taskId);
    if (agent == NULL || task == NULL)
        return;
    AIAgentClearCandidateSystems(agent->id);

    // Per-turn credits.
    const AIResource_t *perTurn = &task->resources[AI_RESOURCE_PER_TURN];
    // Assigned 1 of 5 wanted gives a need of 4. With 3 free even after reclaiming, the task is
    // allotted those 3 and goes no further, so it neither takes Virellium nor ties up a system it
    // could not pay for. The partial sum stays with it.
    const int32_t need = perTurn->numWanted - perTurn->numAssigned;
    if (perTurn->numAssigned < perTurn->numWanted && agent->treasury.freePerTurn < need)
        AIAllocReclaimPerTurnCredits(agent, entry);
    int32_t amount = 0;
    // When need is 0 and freePerTurn is negative, amount stays 0 and the task still moves on to
    // Virellium and systems.
    if (need <= agent->treasury.freePerTurn)
        amount = need;
    else if (agent->treasury.freePerTurn > 0)
        amount = agent->treasury.freePerTurn;
    AITaskAllotCredits(task, 0, amount);
    if (amount < need)
        return;

    // Virellium.
    const AIResource_t *virellium = &task->resources[AI_RESOURCE_VIRELLIUM];
    if (virellium->numAssigned < virellium->numWanted) {
        const int32_t missing = virellium->numWanted - virellium->numAssigned;
        // Virellium is all or nothing, unlike the per-turn credits: a task short of it takes none
        // and gets no system.
        if (agent->treasury.freeVirellium < missing)
            return;
        AITaskAllotVirellium(task, missing);
    }

    // Systems, best candidate first.
    const AIResource_t *systems = &task->resources[AI_RESOURCE_SYSTEM];
    if (systems->numAssigned < systems->numWanted) {
        AIAllocCollectCandidateSystems(agent, entry);
        for (const AICandidateSystem_t *c = (const AICandidateSystem_t *)GdlListGetFirst(agent->candidateSystems);
             c != NULL && systems->numAssigned < systems->numWanted; c = (const AICandidateSystem_t *)GdlListGetNext(c))
            AITaskAssignSystem(task, c->systemId);
    }
}

// ---------------------------------------------------------------------------
// Ships

void AIAllocCollectFreeShips(AIAgent_t *agent)
{
    AIAgentClearFreeShips(agent->id);
    AIIdSnapshot_t ids = AIIdListSnapshot(agent->shipUnits);
    for (int32_t i = 0; i < ids.count; i++) {
        AIShipUnit_t *unit = AIUnitGetShipUnit(ids.ids[i]);
        if (unit == NULL)
            continue;
        // Recorded for each unit before anything else is skipped, because evaluators such as
        // _AIBuildBaseEvaluateShip use it during the sweeps to recognise ships a task held when
        // the allocation began.
        unit->previousTask = unit->taskId;
        if (unit->givenUp != 0)
            continue;
        AITask_t *held = unit->taskId != -1 ? AITaskGet(unit->taskId) : NULL;
        if (held != NULL && _AIAllocHoldsWhenReady(held) && held->state != 0 && AITaskIsReady(held))
            continue;
        AIAgentAddFreeShip(agent->id, unit->shipId);
    }
    AIIdSnapshotFree(&ids);
}

static int32_t _AISectorSet(SectorPos_t pos) { return pos.row != -1 && pos.col != -1; }

int16_t AIAllocBestTaskForShip(AIAgent_t *agent, int16_t shipId)
{
    const AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
    if (unit == NULL || !AIUnitRoleHasResource(unit->role))
        return -1;
    const Ship_t *ship = ShipGet(shipId);
    if (!GASSERT_MSG(ship != NULL && ShipClassGetRole(ship->classId) >= 0, "success == TRUE"))
        return -1;
    int16_t best = -1;
    double bestValue = 0.0;
    for (const AIPriorityEntry_t *e = (const AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList); e != NULL;
         e = (const AIPriorityEntry_t *)GdlListGetNext(e)) {
        AITask_t *task = AITaskGet(e->taskId);
        // A task needs both its location and its destination before it can take ships, which is
        // one reason why planning comes first in AIAllocate.
        if (task == NULL || !(task->roleMask & (1u << unit->role)) || !_AISectorSet(task->location) ||
            !_AISectorSet(task->destination))
            continue;
        const double value = AITaskEvaluateShip(task, shipId);
        if (value == AI_EVAL_NOT_WANTED)
            continue;
        // The comparison is strict, so on equal values the task earlier in the priority list wins.
        // The test for -1 lets a first value of 0.0 or less count.
        if (best == -1 || value > bestValue) {
            best = task->id;
            bestValue = value;
        }
    }
    return best;
}

static void _AIAllocDropEntry(AIAgent_t *agent, AITask_t *task)
{
    // Both steps belong together: if the entry stayed, the next sweep could hand the same ships
    // straight back to a task that could not be completed with them.
    AITaskReleaseAllShips(task->id);
    AIAgentRemovePriorityEntry(agent->id, task->id);
}

// Clears out less important tasks so that their colony ships or transports can go elsewhere. The
// walk runs from the tail and stops at the first preemptible task of equal or higher priority,
// which relies on the list being sorted with the highest priority first. A task that wants neither
// role frees nothing.
void AIAllocFreeLowerTasks(AIAgent_t *agent, const AITask_t *task)
{
    const uint32_t wantsColony = task->roleMask & (1u << AI_ROLE_COLONY);
    const uint32_t wantsTransport = task->roleMask & (1u << AI_ROLE_TRANSPORT);
    AIPriorityEntry_t *e = (AIPriorityEntry_t *)GdlListGetLast(agent->priorityList);
    while (e != NULL) {
        AIPriorityEntry_t *prev = (AIPriorityEntry_t *)GdlListGetPrev(e);
        AITask_t *other = AITaskGet(e->taskId);
        if (other != NULL && other->preemptible) {
            if (other->priority >= task->priority)
                break;
            if ((wantsColony && (other->roleMask & (1u << AI_ROLE_COLONY))) ||
                (wantsTransport && (other->roleMask & (1u << AI_ROLE_TRANSPORT))))
                _AIAllocDropEntry(agent, other);
        }
        e = prev;
    }
}

// 1 when a ship of the free-ship list holds no task.
static int32_t _AIAllocFreeShipIdle(const AIAgent_t *agent)
{
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(agent->freeShips); id != NULL;
         id = (const int16_t *)GdlListGetNext(id)) {
        const AIShipUnit_t *unit = AIUnitGetShipUnit(*id);
        if (unit != NULL && unit->taskId == -1)
            return 1;
    }
    return 0;
}

// One sweep over the free ships; 1 when a ship changed task.
static int32_t _AIAllocSweep(AIAgent_t *agent)
{
    int32_t changed = 0;
    int16_t *item = (int16_t *)GdlListGetFirst(agent->freeShips);
    while (item != NULL) {
        int16_t *next = (int16_t *)GdlListGetNext(item);
        const int16_t shipId = *item;
        const int16_t best = AIAllocBestTaskForShip(agent, shipId);
        AIShipUnit_t *unit = AIUnitGetShipUnit(shipId);
        // A ship that no task wants leaves the list, otherwise an idle one would make
        // _AIAllocFreeShipIdle ask for sweep after sweep until the limit.
        if (best == -1 || unit == NULL) {
            GdlListRemove(agent->freeShips, item);
            GdlListFreeItem(agent->freeShips, item);
        } else if (best != unit->taskId) {
            if (unit->taskId != -1) {
                AITaskReleaseShip(AITaskGet(unit->taskId), shipId);
                // Only a move from one task to another counts as a change. Giving an idle ship its
                // first task does not, so a sweep of such assignments alone lets AIAllocShips go
                // on to drop a task that is not ready.
                changed = 1;
            }
            AITaskAssignShip(AITaskGet(best), shipId);
        }
        item = next;
    }
    return changed;
}

int32_t AIAllocShips(AIAgent_t *agent)
{
    if (agent == NULL)
        return 0;
    AIAllocCollectFreeShips(agent);
    int32_t sweeps = 0;
    int32_t changed;
    do {
        changed = _AIAllocSweep(agent);
        sweeps++;
        // Once no ship moves between tasks, one unready task that still ties up ships is dropped,
        // and its ships are offered again in the next sweep. Dropping one at a time lets them
        // complete another task before that one is judged.
        if (!changed) {
            for (const AIPriorityEntry_t *e = (const AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList);
                 e != NULL; e = (const AIPriorityEntry_t *)GdlListGetNext(e)) {
                AITask_t *task = AITaskGet(e->taskId);
                if (task == NULL || AITaskIsReady(task) || AITaskGetNumShips(task) == 0)
                    continue;
                _AIAllocDropEntry(agent, task);
                AIAllocFreeLowerTasks(agent, task);
                // The drop took e out of the list, so the walk can't go on from it.
                break;
            }
        }
    } while (sweeps < AI_ALLOC_MAX_SWEEPS && (changed || _AIAllocFreeShipIdle(agent)));

    // Tasks that are still unready release whatever they hold; of the tasks on the ship list, only
    // ready ones keep their ships.
    AIPriorityEntry_t *e = (AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList);
    while (e != NULL) {
        AIPriorityEntry_t *next = (AIPriorityEntry_t *)GdlListGetNext(e);
        AITask_t *task = AITaskGet(e->taskId);
        if (task != NULL && !AITaskIsReady(task))
            _AIAllocDropEntry(agent, task);
        e = next;
    }
    return sweeps;
}

// ---------------------------------------------------------------------------
// Spending

// A buy order for the system's current build.
static void _AIAllocSubmitBuy(int32_t empireId, int16_t systemId)
{
    Order_t *order = OrdersNew(ORDER_ECONOMY, empireId);
    if (!GASSERT(order != NULL))
        return;
    EconOrder_t *payload = EconomyOrderData(order);
    if (payload != NULL) {
        payload->typeId = ECON_BUY;
        payload->systemId = systemId;
        OrdersSubmit(order);
    }
    OrdersFree(order);
}

// Buys the current builds of the given types from a category.
static void _AIAllocBuy(AIAgent_t *agent, int32_t category, int32_t typeA, int32_t typeB)
{
    AIIdSnapshot_t ids = AIIdListSnapshot(agent->systemUnits);
    for (int32_t i = 0; i < ids.count; i++) {
        const SolarSystem_t *system = AISystemGet(ids.ids[i]);
        if (system == NULL || (system->currentBuild.type != typeA && system->currentBuild.type != typeB))
            continue;
        const int32_t cost = SolarGetBuyCostBeyondOutput(ids.ids[i], &system->currentBuild);
        if (cost <= 0)
            continue;
        const int32_t got = AIEmpireDrawCredits(agent, category, cost, cost);
        // Only a full draw buys. The order is sent after the treasury has been charged with the
        // same sum.
        if (got != cost)
            continue;
        agent->treasury.freeCredits -= got;
        _AIAllocSubmitBuy(agent->raceId, ids.ids[i]);
    }
    AIIdSnapshotFree(&ids);
}

void AIAllocBuyShips(AIAgent_t *agent) { _AIAllocBuy(agent, AI_EXPENDITURE_SHIPS, SOLAR_BUILD_SHIP, SOLAR_BUILD_SHIP); }

void AIAllocBuyStructures(AIAgent_t *agent) { _AIAllocBuy(agent, AI_EXPENDITURE_STRUCTURES, 1, 2); }

void AIAllocFundTasks(AIAgent_t *agent)
{
    for (const AIPriorityEntry_t *e = (const AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList); e != NULL;
         e = (const AIPriorityEntry_t *)GdlListGetNext(e)) {
        AITask_t *task = AITaskGet(e->taskId);
        if (task == NULL || task->expenditure != AI_TASK_EXPENDITURE_DIPLOMACY)
            continue;
        const AIResource_t *credits = &task->resources[AI_RESOURCE_CREDITS];
        const int32_t missing = credits->numWanted - credits->numAssigned;
        if (missing <= 0)
            continue;
        const int32_t got = AIEmpireDrawCredits(agent, AI_EXPENDITURE_DIPLOMACY, missing, missing);
        if (got > 0)
            AITaskAllotCredits(task, got, 0);
    }
}

void AIAllocSpendAllotments(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    const int32_t *order = AIMilEvalEmpireInCrisis(agent) ? _aiCrisisOrder : AIAllocExpenditureOrder(agent->raceId);
    for (int32_t i = 0; i < 3; i++) {
        switch (order[i]) {
        case AI_EXPENDITURE_SHIPS:
            AIAllocBuyShips(agent);
            break;
        case AI_EXPENDITURE_STRUCTURES:
            AIAllocBuyStructures(agent);
            break;
        case AI_EXPENDITURE_DIPLOMACY:
            AIAllocFundTasks(agent);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// The step

static void _AIAllocPlanActive(AITask_t *task) { AITaskPlan(AITaskActive(task)); }

void AIAllocate(AIAgent_t *agent)
{
    if (agent == NULL)
        return;
    // Planning sets what tasks want and where they gather, and the passes below read that.
    AIAgentForEachTask(agent->id, _AIAllocPlanActive);

    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_FUNDING);
    for (const AIPriorityEntry_t *e = (const AIPriorityEntry_t *)GdlListGetFirst(agent->priorityList); e != NULL;
         e = (const AIPriorityEntry_t *)GdlListGetNext(e))
        AIAllocFundTask(agent, e);

    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_SHIPS);
    AIAllocShips(agent);

    // The ship step has replaced the funding list and removed entries from its own, so
    // AIAllocFundTasks needs a fresh one. Without it the proposal tasks would be absent and get no
    // credits.
    AIAllocBuildPriorityList(agent, AI_ALLOC_PASS_FUNDING);
    AIAllocSpendAllotments(agent);
}
